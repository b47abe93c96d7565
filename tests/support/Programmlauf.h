#pragma once

#include <string>
#include <vector>

// A program run to its end with its output collected: what a script that
// calls it would see.
struct Programmlauf {
    // The exit status, or 128 + the signal that ended it; -1 when it could
    // not be started.
    int status = -1;
    std::string ausgabe;   // standard output, byte for byte
    std::string fehler;    // standard error
};

// Runs `befehl` (the program first, no shell) with the environment of this
// process minus the variables named in `ohne`.
Programmlauf Programm_Ausfuehren(const std::vector<std::string>& befehl, const std::vector<std::string>& ohne = {});
