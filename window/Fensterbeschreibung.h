#pragma once

#include "Fensteroperationen.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The main window's stored layout: what the description text says, checked
// for completeness before a single widget is made, so a damaged description
// stops the program at start instead of leaving a half-built window.

enum class Art {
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

// Every handler a description may bind; the window maps each to its method.
enum class Ereignis {
    Keins,
    BitBtn1Click,
    Button_LoeschClick,
    Button_AnzeigenClick,
    Button_JPGClick,
    Button_RAWClick,
    CheckBox_ABCChange,
    RadioButton_RAWClick,
    RadioButton_JPGClick,
    ListBox_LoeschDblClick,
    Timer1Timer,
};

struct Rechteck {
    int links = 0;
    int oben = 0;
    int breite = 0;
    int hoehe = 0;
};

struct Objektbeschreibung {
    std::string name;
    Art art = Art::Label;
    // Set for every control of the window; empty for the dialog and the timer.
    std::optional<Steuerelement> element;
    std::string eltern = "Form1";
    Rechteck rahmen;
    std::string beschriftung;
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
