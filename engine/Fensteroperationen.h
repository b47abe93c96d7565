#pragma once

#include <cstddef>
#include <string_view>

// The controls of the main window, one row each: its name, its kind in the
// window description (window/Form1.layout) and the handler its event runs,
// if it has one. Everything else that lists the controls is derived from
// this table: the enum below, the description's checks, the events and the
// window's handler bindings. Adding or renaming a control is an edit here
// and its line in the description; a handler named here must exist in
// TForm1, or the window does not compile.
#define RJL_STEUERELEMENTE(ELEMENT)                                  \
    ELEMENT(BitBtn1, BitBtn, BitBtn1Click)                           \
    ELEMENT(Button_Loesch, Button, Button_LoeschClick)               \
    ELEMENT(Button_Anzeigen, Button, Button_AnzeigenClick)           \
    ELEMENT(Button_JPG, Button, Button_JPGClick)                     \
    ELEMENT(Button_RAW, Button, Button_RAWClick)                     \
    ELEMENT(CheckBox_ABC, CheckBox, CheckBox_ABCChange)              \
    ELEMENT(Label1, Label)                                           \
    ELEMENT(Label2, Label)                                           \
    ELEMENT(Label3, Label)                                           \
    ELEMENT(Label4, Label)                                           \
    ELEMENT(Label5, Label)                                           \
    ELEMENT(Label_Loeschen, Label)                                   \
    ELEMENT(Label_Hinweis, Label)                                    \
    ELEMENT(Label_RAW, Label)                                        \
    ELEMENT(Label_JPGZahl, Label)                                    \
    ELEMENT(Label_JPG, Label)                                        \
    ELEMENT(Label_Doppelklick, Label)                                \
    ELEMENT(Label_RAWZahl, Label)                                    \
    ELEMENT(ListBox_Loesch, ListBox, ListBox_LoeschDblClick)         \
    ELEMENT(Panel1, Panel)                                           \
    ELEMENT(RadioButton_RAW, RadioButton, RadioButton_RAWClick)      \
    ELEMENT(RadioButton_JPG, RadioButton, RadioButton_JPGClick)

// The engine touches only captions, enabled and visible state of these,
// through the interface below; the window layer uses the same names for its
// own handlers.
enum class Steuerelement {
#define RJL_ENUMWERT(name, ...) name,
    RJL_STEUERELEMENTE(RJL_ENUMWERT)
#undef RJL_ENUMWERT
};

inline constexpr std::size_t Anzahl_Steuerelemente = 0
#define RJL_EINS(name, ...) +1
    RJL_STEUERELEMENTE(RJL_EINS)
#undef RJL_EINS
    ;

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
