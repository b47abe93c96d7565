#pragma once

// The main window. Every user action and every tick of Timer1 arrives here
// as one handler, which first puts the window into a defined state and then
// calls the comparison engine in a fixed order; the engine answers only
// through the Fensteroperationen below, by naming controls.
//
//   event ─▶ handler ─▶ Vergleichszustand ─▶ Fensteroperationen ─▶ widgets
//
// Widgets are built from the stored description by Fenster_Bauen
// (Fensterbau.h); this class binds the handlers to them.

#include "Fensterbau.h"
#include "Fensterbeschreibung.h"
#include "Fensteroperationen.h"
#include "GtkHilfen.h"
#include "Vergleichszustand.h"

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm1 final : public Fensteroperationen {
public:
    // Builds Form1 and runs FormCreate. `beenden` is what BitBtn1 and the
    // title-bar close ask for: ending the event loop. `verfahren` says
    // whether the delete button unlinks or moves to the trash; `schwelle` is
    // the share in percent above which the plausibility guard refuses.
    TForm1(const Fensterbeschreibung& beschreibung, int dpi, std::function<void()> beenden,
           Entfernung verfahren = Entfernung::Loeschen, std::int32_t schwelle = Standardschwelle);
    // Hides the window, runs FormDestroy, then destroys the widgets.
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    void Zeigen();
    GtkWindow* Fenster() const { return GTK_WINDOW(teile_.fenster); }
    bool Timer1_Laeuft() const { return Timer1_.Running(); }

    void Beschriftung_Setzen(Steuerelement element, std::string_view text) override;
    void Aktiviert_Setzen(Steuerelement element, bool aktiviert) override;
    void Sichtbar_Setzen(Steuerelement element, bool sichtbar) override;
    void Meldung_Zeigen(std::string_view titel, std::string_view text) override;

private:
    struct Bindung;

    void FormCreate();
    void FormDestroy();

    void BitBtn1Click();
    void Button_JPGClick();
    void Button_RAWClick();
    void CheckBox_ABCChange();
    void RadioButton_RAWClick();
    void RadioButton_JPGClick();
    void Button_AnzeigenClick();
    void Button_LoeschClick();
    void ListBox_LoeschDblClick();
    void Timer1Timer();

    void Binden(const Objektbeschreibung& objekt);
    // Runs whatever handler the description bound to Timer1's tick.
    void Timer1_Ausloesen();
    void Verzeichnisknopf(Seite seite);
    void Liste_Fuellen();
    void Nach_Entschaerfen_Anhalten();
    static gboolean Maustaste_In_Liste(GtkWidget* liste, GdkEventButton* taste, gpointer bindung);
    static gboolean Schliessen(GtkWidget* fenster, GdkEvent* ereignis, gpointer form);

    GtkWidget* Widget(Steuerelement element) const { return teile_.Widget(element); }

    std::function<void()> beenden_;
    Entfernung verfahren_;
    std::int32_t schwelle_;
    Fensterteile teile_;
    std::vector<std::unique_ptr<Bindung>> bindungen_;

    // The directory last confirmed in the chooser, from either button.
    std::string letzte_wahl_;
    // Whether the list box is on screen, as the program last set it: the
    // delete button refills only a list the user can see.
    bool liste_gezeigt_ = false;
    void (TForm1::*timer_handler_)() = nullptr;
    TimerSource Timer1_;

    std::unique_ptr<Vergleichszustand> zustand_;
};
