#pragma once

#include "Entfernung.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Papierkorblauf;

// What the engine does to the world besides reading directories; tests hand
// in their own to simulate failures and to skip the real pause.
//
// A deletion pass runs Vorbereiten once, then Entfernen for each file that
// still passes its checks, then Abschliessen once. Unlinking needs only
// Entfernen; the trash pays its syncs in the other two, once per pass
// instead of once per file.
struct Systemdienste {
    // Removes the entry `name` of the open directory `verzeichnis` itself
    // (never a link's target); true on success.
    std::function<bool(int verzeichnis, const std::string& name)> Entfernen;
    // The pause between closing the result box and re-reading the side.
    std::function<void()> Pause_Nach_Loeschen;
    // What Entfernen does, for the words the window uses.
    Entfernung Verfahren = Entfernung::Loeschen;
    // Before the first Entfernen of a pass: the directory and every name
    // that would go now. Unset where Entfernen needs no preparation.
    std::function<void(int verzeichnis, const std::vector<std::string>& namen)> Vorbereiten = {};
    // After the last Entfernen of a pass that was prepared.
    std::function<void()> Abschliessen = {};

    // Unlinking, or with Entfernung::Papierkorb moving to the trash.
    static Systemdienste Standard(Entfernung verfahren = Entfernung::Loeschen);
    // Moving to the trash through `lauf`, which a test may watch.
    static Systemdienste Papierkorb(std::shared_ptr<Papierkorblauf> lauf);
};
