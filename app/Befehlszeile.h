#pragma once

#include "Entfernung.h"
#include "Schwelle.h"
#include "Seite.h"

#include <cstdint>
#include <string>

// What the command line asks for. Without options the window opens; the
// dry run, --help and --version never touch the display.
struct Aufruf {
    enum class Zweck { Fenster, Probelauf, Hilfe, Version, Fehler };
    Zweck zweck = Zweck::Fenster;
    Entfernung entfernung = Entfernung::Loeschen;
    Seite loeschseite = Seite::RAW;
    bool ziffernfilter = true;
    // Paths end in NUL instead of a line feed.
    bool nul = false;
    // The plausibility guard's share in percent (--guard).
    std::int32_t schwelle = Standardschwelle;
    std::string jpg, raw;
    // Why the command line was not understood.
    std::string fehler;
};

// Exit statuses, as the man pages list them.
namespace Status {
inline constexpr int Erfolg = 0;
inline constexpr int Abgelehnt = 1;
inline constexpr int Aufruffehler = 2;
inline constexpr int Verzeichnis_Fehlt = 3;
inline constexpr int Zeilenende_Im_Pfad = 4;
// Standard output could not be written (a full disk, a closed pipe).
inline constexpr int Schreibfehler = 5;
} // namespace Status

// Whether the command line asks for something that needs no window; then
// the toolkit is never initialised, so no display is needed either.
bool Ohne_Fenster(int argc, char** argv);

// Reads the program's own options. For the window, call it after the
// toolkit has taken its own options out of argv.
Aufruf Aufruf_Lesen(int argc, char** argv);

// Carries out a dry run, --help, --version or a usage error: writes to
// standard output and error and returns the exit status.
int Ohne_Fenster_Ausfuehren(const Aufruf& aufruf);
