#include "Probelauf.h"

#include "Texte.h"
#include "Vergleichszustand.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace {

// Keeps the one thing a window would show that matters here: the guard's
// box.
class Ohne_Fenster : public Fensteroperationen {
public:
    void Beschriftung_Setzen(Steuerelement, std::string_view) override {}
    void Aktiviert_Setzen(Steuerelement, bool) override {}
    void Sichtbar_Setzen(Steuerelement, bool) override {}
    void Meldung_Zeigen(std::string_view titel, std::string_view text) override
    {
        if (titel == Texte::Titel_Fehler)
            fehler.assign(text);
    }
    std::string fehler;
};

// Why a directory cannot be listed, or "" when it can: a side that cannot
// be opened must not look empty, which would leave nothing to say. Its
// entries are read once, by the evaluation itself.
std::string Lesbarkeit(std::string_view verzeichnis)
{
    if (verzeichnis.empty() || verzeichnis.find('\0') != std::string_view::npos)
        return std::strerror(ENOENT);
    const std::string pfad(verzeichnis);
    DIR* dir = opendir(pfad.c_str());
    if (dir == nullptr)
        return std::strerror(errno);
    closedir(dir);
    if (access(pfad.c_str(), X_OK) != 0)
        return std::strerror(errno);
    return {};
}

// The directory as the window's chooser hands it over: absolute, with every
// symbolic link resolved. The digit filter reads the whole path, so a link
// named "aktuell" to "2024.05" must be judged by the name it leads to, as
// the window judges it; "" with the reason in `grund` when it cannot be
// resolved.
std::string Wie_Gewaehlt(std::string_view verzeichnis, std::string& grund)
{
    if (verzeichnis.empty() || verzeichnis.find('\0') != std::string_view::npos) {
        grund = std::strerror(ENOENT);
        return {};
    }
    char* aufgeloest = realpath(std::string(verzeichnis).c_str(), nullptr);
    if (aufgeloest == nullptr) {
        grund = std::strerror(errno);
        return {};
    }
    std::string pfad(aufgeloest);
    std::free(aufgeloest);
    return pfad;
}

} // namespace

struct Probelaufergebnis::Auswertung {
    explicit Auswertung(Systemdienste dienste) : zustand(fenster, std::move(dienste), Kennungsnahme::Keine) {}
    Ohne_Fenster fenster;
    Vergleichszustand zustand;
};

Probelaufergebnis::Probelaufergebnis() = default;
Probelaufergebnis::Probelaufergebnis(Probelaufergebnis&&) noexcept = default;
Probelaufergebnis& Probelaufergebnis::operator=(Probelaufergebnis&&) noexcept = default;
Probelaufergebnis::~Probelaufergebnis() = default;

Pfadliste Probelaufergebnis::Pfade() const
{
    static const std::string wurzel = "/";
    static const StringList nichts;
    if (auswertung == nullptr || ausgang != Ausgang::Liste)
        return Pfadliste(wurzel, nichts);
    return auswertung->zustand.Loeschliste;
}

Probelaufergebnis Probelauf(std::string_view jpg, std::string_view raw, Seite loeschseite, bool ziffernfilter,
                            std::int32_t schwelle_prozent)
{
    Probelaufergebnis ergebnis;
    std::string gewaehlt[2];
    for (const Seite seite : {Seite::JPG, Seite::RAW}) {
        const std::string_view verzeichnis = seite == Seite::JPG ? jpg : raw;
        std::string grund;
        std::string& pfad = gewaehlt[static_cast<std::size_t>(seite)];
        pfad = Wie_Gewaehlt(verzeichnis, grund);
        if (grund.empty())
            grund = Lesbarkeit(pfad);
        if (!grund.empty()) {
            ergebnis.ausgang = Probelaufergebnis::Ausgang::Verzeichnis_Fehlt;
            ergebnis.meldung = Texte::Verzeichnis_Nicht_Lesbar(seite, verzeichnis, grund);
            return ergebnis;
        }
    }

    Systemdienste nichts{[](int, const std::string&) { return false; }, [] {}};
    // Nothing is deleted here, so no file needs to be known as it is.
    ergebnis.auswertung = std::make_unique<Probelaufergebnis::Auswertung>(std::move(nichts));
    const Ohne_Fenster& fenster = ergebnis.auswertung->fenster;
    Vergleichszustand& zustand = ergebnis.auswertung->zustand;
    zustand.Ziffernfilter = ziffernfilter;
    zustand.Modus_RAW = loeschseite == Seite::RAW;
    zustand.Schwelle_Prozent = schwelle_prozent;
    zustand.Verzeichnis_Gewaehlt(Seite::JPG, gewaehlt[static_cast<std::size_t>(Seite::JPG)]);
    zustand.Verzeichnis_Gewaehlt(Seite::RAW, gewaehlt[static_cast<std::size_t>(Seite::RAW)]);
    if (!fenster.fehler.empty()) {
        ergebnis.ausgang = Probelaufergebnis::Ausgang::Abgelehnt;
        ergebnis.meldung = fenster.fehler;
    }
    return ergebnis;
}
