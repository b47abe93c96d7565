#pragma once

// The main window. Every user action and every tick of Timer1 arrives here
// as one handler, which first puts the window into a defined state and then
// calls the comparison engine in a fixed order; the engine answers only
// through the Fensteroperationen below, by naming controls.
//
//   event ─▶ handler ─▶ Vergleichszustand ─▶ Fensteroperationen ─▶ widgets
//
// Widgets are built from the stored description by one loop that also
// scales them for the display density.

#include "Fensterbeschreibung.h"
#include "Fensteroperationen.h"
#include "GtkHilfen.h"
#include "Vergleichszustand.h"

#include <gtk/gtk.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm1 final : public Fensteroperationen {
public:
    // Builds Form1 and runs FormCreate. `beenden` is what BitBtn1 and the
    // title-bar close ask for: ending the event loop.
    TForm1(const Fensterbeschreibung& beschreibung, int dpi, std::function<void()> beenden);
    // Hides the window, runs FormDestroy, then destroys the widgets.
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    void Zeigen();
    GtkWindow* Fenster() const { return GTK_WINDOW(fenster_); }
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

    enum class Groesse { Fest, Breite_Nach_Inhalt, Nach_Inhalt };
    struct Neues_Element {
        GtkWidget* widget = nullptr;
        GtkWidget* label = nullptr;   // the one showing its caption
        Groesse groesse = Groesse::Fest;
        bool knopf = false;           // captions carry access keys
    };

    void Aufbauen(const Fensterbeschreibung& beschreibung, int dpi);
    Neues_Element Erzeugen(const Objektbeschreibung& objekt, const std::string& schrift, int schrifthoehe, int dpi,
                           GSList*& radiogruppe);
    void Binden(const Objektbeschreibung& objekt);
    void Verzeichnisknopf(bool seite_raw);
    void Liste_Fuellen();
    static gboolean Taste_In_Liste(GtkWidget* liste, GdkEventKey* taste, gpointer form);
    static gboolean Maustaste_In_Liste(GtkWidget* liste, GdkEventButton* taste, gpointer form);
    static gboolean Schliessen(GtkWidget* fenster, GdkEvent* ereignis, gpointer form);

    GtkWidget*& Widget(Steuerelement element) { return widgets_[static_cast<std::size_t>(element)]; }

    static constexpr std::size_t Anzahl_Steuerelemente = static_cast<std::size_t>(Steuerelement::RadioButton_JPG) + 1;

    std::function<void()> beenden_;
    GtkWidget* fenster_ = nullptr;
    std::array<GtkWidget*, Anzahl_Steuerelemente> widgets_{};
    // The GtkLabel that shows a control's caption (the control itself for a
    // plain label); captions of buttons keep their access-key marks.
    std::array<GtkLabel*, Anzahl_Steuerelemente> beschriftungen_{};
    std::array<bool, Anzahl_Steuerelemente> ist_knopf_{};
    GtkTreeView* liste_ = nullptr;
    std::vector<std::unique_ptr<Bindung>> bindungen_;

    std::string dialogtitel_;
    // The directory last confirmed in the chooser, from either button.
    std::string letzte_wahl_;
    guint timer_intervall_ = 1000;
    void (TForm1::*timer_handler_)() = nullptr;
    TimerSource Timer1_;

    std::unique_ptr<Vergleichszustand> zustand_;
};
