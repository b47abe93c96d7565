#pragma once

#include "Pfadliste.h"
#include "Seite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The evaluation the window runs once both directories are chosen, without
// a window and without deleting anything: what the delete button would
// remove, for scripts. The same engine decides, with every rule the window
// has (masks, pairing, the plausibility guard, the digit filter), on the
// directories as the window's chooser hands them over: absolute, every
// symbolic link resolved; the paths in Pfade() are such paths too.
struct Probelaufergebnis {
    enum class Ausgang {
        Liste,               // Pfade() is what would go, possibly nothing
        Abgelehnt,           // the guard refused; `meldung` is its text
        Verzeichnis_Fehlt,   // `meldung` names the directory and the reason
    };
    Ausgang ausgang = Ausgang::Liste;
    std::string meldung;

    // What would go, read in the evaluation's own delete list, which the
    // result keeps: a million paths are put together only as they are
    // printed, and nothing of them is copied.
    Pfadliste Pfade() const;

    struct Auswertung;
    std::unique_ptr<Auswertung> auswertung;

    Probelaufergebnis();
    Probelaufergebnis(Probelaufergebnis&&) noexcept;
    Probelaufergebnis& operator=(Probelaufergebnis&&) noexcept;
    ~Probelaufergebnis();
};

Probelaufergebnis Probelauf(std::string_view jpg, std::string_view raw, Seite loeschseite, bool ziffernfilter,
                            std::int32_t schwelle_prozent = 50);
