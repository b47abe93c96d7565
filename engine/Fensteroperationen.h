#pragma once

#include <string_view>

// The controls of the main window the program addresses by name. The engine
// touches only captions, enabled and visible state through this interface;
// the window layer uses the same names for its own handlers.
enum class Steuerelement {
    BitBtn1,
    Button_Loesch,
    Button_Anzeigen,
    Button_JPG,
    Button_RAW,
    CheckBox_ABC,
    Label1,
    Label2,
    Label3,
    Label4,
    Label5,
    Label_Loeschen,
    Label_Hinweis,
    Label_RAW,
    Label_JPGZahl,
    Label_JPG,
    Label_Doppelklick,
    Label_RAWZahl,
    ListBox_Loesch,
    Panel1,
    RadioButton_RAW,
    RadioButton_JPG,
};

// Everything the comparison engine may do to the window. The GTK window
// implements it with real widgets, tests with a recorder.
class Fensteroperationen {
public:
    virtual ~Fensteroperationen() = default;

    virtual void Beschriftung_Setzen(Steuerelement element, std::string_view text) = 0;
    virtual void Aktiviert_Setzen(Steuerelement element, bool aktiviert) = 0;
    virtual void Sichtbar_Setzen(Steuerelement element, bool sichtbar) = 0;

    // Modal: returns only after the user has closed the box. Timer ticks may
    // run inside, so the comparison state can change during this call.
    virtual void Meldung_Zeigen(std::string_view titel, std::string_view text) = 0;
};
