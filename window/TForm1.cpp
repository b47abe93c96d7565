#include "TForm1.h"

#include "Beschriftungen.h"
#include "Dialoge.h"
#include "Texte.h"
#include "Viewer.h"

#include <cstdlib>

#ifndef RJL_PRIVATE_LIBEXEC_DIR
#error "RJL_PRIVATE_LIBEXEC_DIR must name the program's private directory"
#endif

struct TForm1::Bindung {
    TForm1* form;
    void (TForm1::*handler)();
    void Ausfuehren() const { (form->*handler)(); }
};

TForm1::TForm1(const Fensterbeschreibung& beschreibung, int dpi, std::function<void()> beenden, Entfernung verfahren,
               std::int32_t schwelle)
    : beenden_(std::move(beenden)), verfahren_(verfahren), schwelle_(schwelle), Timer1_([this] { Timer1_Ausloesen(); })
{
    teile_ = Fenster_Bauen(beschreibung, dpi);
    // A raised share lets more go than usual: the user must see that it is
    // in force, not only when the guard speaks.
    if (schwelle_ != Standardschwelle)
        gtk_window_set_title(GTK_WINDOW(teile_.fenster), Texte::Titel_Mit_Schwelle(beschreibung.titel, schwelle_).c_str());
    g_signal_connect(teile_.fenster, "delete-event", G_CALLBACK(Schliessen), this);
    // Handlers are bound last, so building the window runs none of them.
    for (const Objektbeschreibung& objekt : beschreibung.objekte)
        Binden(objekt);
    FormCreate();
}

TForm1::~TForm1()
{
    Timer1_.Stop();
    gtk_widget_hide(teile_.fenster);
    FormDestroy();
    gtk_widget_destroy(teile_.fenster);
}

void TForm1::FormCreate()
{
    zustand_ = std::make_unique<Vergleichszustand>(*this, Systemdienste::Standard(verfahren_), Kennungsnahme::Nebenher);
    zustand_->Schwelle_Prozent = schwelle_;
}

void TForm1::FormDestroy()
{
    zustand_.reset();
}

void TForm1::Zeigen()
{
    gtk_widget_show(teile_.fenster);
}

void TForm1::Binden(const Objektbeschreibung& objekt)
{
    // In the order of the Ereignis enum, built from the same tables.
    using Handler = void (TForm1::*)();
    static constexpr Handler Handler_Des_Ereignisses[] = {
        nullptr,
#define RJL_METHODE(name, typ, ...) __VA_OPT__(&TForm1::__VA_ARGS__, )
        RJL_STEUERELEMENTE(RJL_METHODE)
        RJL_KOMPONENTEN(RJL_METHODE)
#undef RJL_METHODE
    };
    const Handler handler = Handler_Des_Ereignisses[static_cast<std::size_t>(objekt.ereignis)];
    if (handler == nullptr)
        return;
    if (objekt.typ == Elementtyp::Timer) {
        timer_handler_ = handler;
        return;
    }

    bindungen_.push_back(std::make_unique<Bindung>(Bindung{this, handler}));
    Bindung* bindung = bindungen_.back().get();
    GtkWidget* widget = Widget(*objekt.element);
    switch (objekt.typ) {
    case Elementtyp::Button:
    case Elementtyp::BitBtn:
        g_signal_connect(widget, "clicked", G_CALLBACK(+[](GtkButton*, gpointer b) {
                             static_cast<Bindung*>(b)->Ausfuehren();
                         }),
                         bindung);
        break;
    case Elementtyp::CheckBox:
        g_signal_connect(widget, "toggled", G_CALLBACK(+[](GtkToggleButton*, gpointer b) {
                             static_cast<Bindung*>(b)->Ausfuehren();
                         }),
                         bindung);
        break;
    case Elementtyp::RadioButton:
        // A click on the checked button toggles nothing, and of the pair that
        // does toggle only the newly checked one runs its handler.
        g_signal_connect(widget, "toggled", G_CALLBACK(+[](GtkToggleButton* knopf, gpointer b) {
                             if (gtk_toggle_button_get_active(knopf))
                                 static_cast<Bindung*>(b)->Ausfuehren();
                         }),
                         bindung);
        break;
    case Elementtyp::ListBox:
        g_signal_connect(teile_.liste, "button-press-event", G_CALLBACK(Maustaste_In_Liste), bindung);
        break;
    default:
        break;
    }
}

gboolean TForm1::Maustaste_In_Liste(GtkWidget*, GdkEventButton* taste, gpointer bindung)
{
    if (taste->type == GDK_2BUTTON_PRESS && taste->button == 1)
        static_cast<Bindung*>(bindung)->Ausfuehren();
    return FALSE;
}

gboolean TForm1::Schliessen(GtkWidget*, GdkEvent*, gpointer form)
{
    static_cast<TForm1*>(form)->beenden_();
    return TRUE;
}

void TForm1::Beschriftung_Setzen(Steuerelement element, std::string_view text)
{
    GtkLabel* label = teile_.beschriftungen[static_cast<std::size_t>(element)];
    if (label == nullptr)
        return;
    if (teile_.ist_knopf[static_cast<std::size_t>(element)])
        gtk_label_set_text_with_mnemonic(label, Zugriffstaste(text).c_str());
    else
        gtk_label_set_text(label, Anzeigetext(text).c_str());
}

void TForm1::Aktiviert_Setzen(Steuerelement element, bool aktiviert)
{
    gtk_widget_set_sensitive(Widget(element), aktiviert);
}

void TForm1::Sichtbar_Setzen(Steuerelement element, bool sichtbar)
{
    if (element == Steuerelement::ListBox_Loesch)
        liste_gezeigt_ = sichtbar;
    if (sichtbar)
        gtk_widget_show(Widget(element));
    else
        gtk_widget_hide(Widget(element));
}

void TForm1::Meldung_Zeigen(std::string_view titel, std::string_view text)
{
    ::Meldung_Zeigen(Fenster(), titel, text);
}

void TForm1::BitBtn1Click()
{
    beenden_();
}

void TForm1::Verzeichnisknopf(Seite seite)
{
    zustand_->Liste_Verbergen();
    const std::optional<std::string> gewaehlt = Verzeichnis_Waehlen(Fenster(), teile_.dialogtitel, letzte_wahl_);
    if (gewaehlt) {
        letzte_wahl_ = *gewaehlt;
        zustand_->Verzeichnis_Gewaehlt(seite, *gewaehlt);
    } else {
        zustand_->Auswahl_Abgebrochen(seite);
    }
}

void TForm1::Button_JPGClick()
{
    Verzeichnisknopf(Seite::JPG);
}

void TForm1::Button_RAWClick()
{
    Verzeichnisknopf(Seite::RAW);
}

void TForm1::CheckBox_ABCChange()
{
    zustand_->Ziffernfilter_Geaendert(
        gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Widget(Steuerelement::CheckBox_ABC))) != FALSE);
    Nach_Entschaerfen_Anhalten();
}

void TForm1::RadioButton_RAWClick()
{
    zustand_->Modus_Gewaehlt(Seite::RAW);
    Nach_Entschaerfen_Anhalten();
}

void TForm1::RadioButton_JPGClick()
{
    zustand_->Modus_Gewaehlt(Seite::JPG);
    Nach_Entschaerfen_Anhalten();
}

// A disarmed window polls no more: the list it would refresh is gone, and
// the directory at that path is not the one the user was shown.
void TForm1::Nach_Entschaerfen_Anhalten()
{
    if (zustand_->Entschaerft())
        Timer1_.Stop();
}

void TForm1::Liste_Fuellen()
{
    // The rows are a copy of the delete list, taken now and never changed:
    // the engine's list changes with the next poll, what the user sees and
    // double-clicks only with the next refill. The model serves the view
    // only the rows it draws, and a refill that finds a few rows gone tells
    // the view of those alone, however long the list.
    Listenzeilen_Setzen(teile_.liste, std::make_shared<const Loeschlistenzeilen>(zustand_->Loeschliste));
}

void TForm1::Button_AnzeigenClick()
{
    Liste_Fuellen();
    Sichtbar_Setzen(Steuerelement::ListBox_Loesch, true);
    Sichtbar_Setzen(Steuerelement::Label_Doppelklick, true);
    Timer1_.Start(teile_.timer_intervall);
}

void TForm1::Button_LoeschClick()
{
    zustand_->Loeschen();
    Nach_Entschaerfen_Anhalten();
    // Removals that failed and partners lost meanwhile change what the armed
    // button deletes next; a shown list must show that, not the rows of
    // before. The poll would not notice: the count need not have dropped.
    if (liste_gezeigt_ && zustand_->Zahl_Loesch > 0)
        Liste_Fuellen();
}

void TForm1::ListBox_LoeschDblClick()
{
    GtkTreeModel* modell = nullptr;
    GtkTreeIter zeile;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(teile_.liste), &modell, &zeile))
        return;
    gchar* pfad = nullptr;
    gtk_tree_model_get(modell, &zeile, Spalte_Pfad, &pfad, -1);
    const std::string datei(pfad != nullptr ? pfad : "");
    g_free(pfad);
    const std::string viewer = FindViewer(std::getenv("PATH"), RJL_PRIVATE_LIBEXEC_DIR);
    if (!viewer.empty())
        RunViewer(viewer, datei);
}

void TForm1::Timer1_Ausloesen()
{
    if (timer_handler_ != nullptr)
        (this->*timer_handler_)();
}

void TForm1::Timer1Timer()
{
    switch (zustand_->Abfragen()) {
    case Abfrageergebnis::Unveraendert:
        break;
    case Abfrageergebnis::Liste_Neu:
        Liste_Fuellen();
        break;
    case Abfrageergebnis::Nichts_Mehr_Zu_Loeschen:
    case Abfrageergebnis::Verzeichnis_Ersetzt:
        Sichtbar_Setzen(Steuerelement::ListBox_Loesch, false);
        Sichtbar_Setzen(Steuerelement::Label_Doppelklick, false);
        Timer1_.Stop();
        break;
    }
}
