#pragma once

#include "Seite.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The evaluation the window runs once both directories are chosen, without
// a window and without deleting anything: what the delete button would
// remove, for scripts. The same engine decides, with every rule the window
// has (masks, pairing, the plausibility guard, the digit filter), on the
// directories as the window's chooser hands them over: absolute, every
// symbolic link resolved; the paths in `pfade` are such paths too.
struct Probelaufergebnis {
    enum class Ausgang {
        Liste,               // `pfade` is what would go, possibly nothing
        Abgelehnt,           // the guard refused; `meldung` is its text
        Verzeichnis_Fehlt,   // `meldung` names the directory and the reason
    };
    Ausgang ausgang = Ausgang::Liste;
    std::vector<std::string> pfade;
    std::string meldung;
};

Probelaufergebnis Probelauf(std::string_view jpg, std::string_view raw, Seite loeschseite, bool ziffernfilter,
                            std::int32_t schwelle_prozent = 50);
