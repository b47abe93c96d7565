/*
 * Builds the callbacks a deletion pass runs on, either for unlinking or for the trash, where all
 * three work on one Papierkorblauf.
 */
#include "Systemdienste.h"

#include "Loeschauftrag.h"
#include "Papierkorb.h"

#include <cerrno>
#include <ctime>

namespace {

void Pause_250ms()
{
    timespec rest{0, 250'000'000};
    // nanosleep leaves the unslept time in `rest`, so a signal after 100 ms resumes with 150 ms.
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

} // namespace

Systemdienste Systemdienste::Standard(Entfernung verfahren)
{
    if (verfahren == Entfernung::Papierkorb)
        return Papierkorb(std::make_shared<Papierkorblauf>());
    return Systemdienste{Datei_Entfernen, Pause_250ms, verfahren};
}

Systemdienste Systemdienste::Papierkorb(std::shared_ptr<Papierkorblauf> lauf)
{
    // Each lambda holds its own shared_ptr, keeping `lauf` alive as long as any callback.
    Systemdienste dienste{[lauf](int verzeichnis, const std::string& name) { return lauf->Verschieben(verzeichnis, name); },
                          Pause_250ms, Entfernung::Papierkorb};
    dienste.Vorbereiten = [lauf](int verzeichnis, const std::vector<std::string>& namen) {
        lauf->Vorbereiten(verzeichnis, namen);
    };
    dienste.Abschliessen = [lauf] { lauf->Abschliessen(); };
    return dienste;
}
