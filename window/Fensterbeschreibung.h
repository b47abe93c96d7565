#pragma once

#include "Fensteroperationen.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The main window's stored layout: what the description text says, checked
// for completeness before a single widget is made, so a damaged description
// stops the program at start instead of leaving a half-built window.

enum class Elementtyp {
    Form,
    Label,
    Button,
    BitBtn,
    CheckBox,
    RadioButton,
    Panel,
    ListBox,
    DirDialog,
    Timer,
};

// The window's parts the engine never addresses, in the form of the table
// of controls in Fensteroperationen.h.
#define RJL_KOMPONENTEN(KOMPONENTE)                 \
    KOMPONENTE(SelectDirectoryDialog1, DirDialog)   \
    KOMPONENTE(Timer1, Timer, Timer1Timer)

// Every handler of the window, from both tables; the window maps each to
// its method.
enum class Ereignis {
    Keins,
#define RJL_EREIGNIS(name, typ, ...) __VA_OPT__(__VA_ARGS__, )
    RJL_STEUERELEMENTE(RJL_EREIGNIS)
    RJL_KOMPONENTEN(RJL_EREIGNIS)
#undef RJL_EREIGNIS
};

struct Rechteck {
    int links = 0;
    int oben = 0;
    int breite = 0;
    int hoehe = 0;
};

struct Objektbeschreibung {
    std::string name;
    Elementtyp typ = Elementtyp::Label;
    // Set for every control of the window; empty for the dialog and the timer.
    std::optional<Steuerelement> element;
    std::string eltern = "Form1";
    Rechteck rahmen;
    std::string beschriftung;   // a named text already looked up
    int tab = -1;
    bool sichtbar = true;
    bool aktiviert = true;
    bool angehakt = false;
    bool standardknopf = false;
    bool feste_groesse = false;
    std::string schrift;    // empty: the form's
    int schrifthoehe = 0;   // 0: the form's
    std::string symbol;
    Ereignis ereignis = Ereignis::Keins;
    int intervall = 0;
    // What a screen reader says for the control in place of its caption,
    // already looked up; empty where the caption says enough.
    std::string vorlesename;
    std::string vorlesebeschreibung;
    // The labels that tell what the control is about, read out with it.
    std::vector<std::string> beschriftet_von;
};

struct Fensterbeschreibung {
    std::string name;
    std::string titel;
    Rechteck rahmen;   // screen position and client size
    std::string schrift;
    int schrifthoehe = 0;
    std::vector<Objektbeschreibung> objekte;   // in declaration order

    const Objektbeschreibung* Finden(std::string_view name) const;
};

// Reads and checks a description. On failure returns nothing and puts a
// message naming the line into `fehler`.
std::optional<Fensterbeschreibung> Beschreibung_Lesen(std::string_view text, std::string& fehler);

// The description compiled into the program.
std::string_view Form1_Beschreibungstext();

// Control name as written in descriptions, for messages and widget names.
std::string_view Name_Von(Steuerelement element);

// A handler's name as written in descriptions; empty for Keins.
std::string_view Name_Von(Ereignis ereignis);
