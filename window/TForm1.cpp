#include "TForm1.h"

#include "Dialoge.h"
#include "Dichte.h"
#include "Viewer.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#ifndef RJL_PRIVATE_LIBEXEC_DIR
#error "RJL_PRIVATE_LIBEXEC_DIR must name the program's private directory"
#endif

struct TForm1::Bindung {
    TForm1* form;
    void (TForm1::*handler)();
    void Ausfuehren() const { (form->*handler)(); }
};

namespace {

enum Spalte : gint { Spalte_Anzeige, Spalte_Pfad, Anzahl_Spalten };

// '&' marks a button's access key in the description; GTK uses '_'.
std::string Zugriffstaste(std::string_view text)
{
    std::string ergebnis;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ergebnis += text[i + 1] == '&' ? "&" : "_";
            if (text[i + 1] == '&')
                ++i;
        } else if (text[i] == '_') {
            ergebnis += "__";
        } else {
            ergebnis += text[i];
        }
    }
    return ergebnis;
}

// Directory paths are bytes; a label needs UTF-8.
std::string Anzeigetext(std::string_view text)
{
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return std::string(text);
    const std::string bytes(text);
    gchar* anzeige = g_filename_display_name(bytes.c_str());
    std::string ergebnis(anzeige);
    g_free(anzeige);
    return ergebnis;
}

void Schrift_Setzen(GtkWidget* widget, const std::string& familie, int hoehe_px)
{
    PangoFontDescription* schrift = pango_font_description_new();
    pango_font_description_set_family(schrift, familie.c_str());
    pango_font_description_set_absolute_size(schrift, hoehe_px * PANGO_SCALE);
    gtk_widget_modify_font(widget, schrift);
    pango_font_description_free(schrift);
}

GtkWidget* Beschriftung_Neu(const std::string& text, bool zugriffstaste)
{
    GtkWidget* label = zugriffstaste ? gtk_label_new_with_mnemonic(Zugriffstaste(text).c_str())
                                     : gtk_label_new(text.c_str());
    gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
    gtk_label_set_single_line_mode(GTK_LABEL(label), TRUE);
    return label;
}

// A panel draws a raised bevel and places its children relative to itself.
gboolean Panel_Zeichnen(GtkWidget* panel, GdkEventExpose* ereignis, gpointer)
{
    GtkAllocation rahmen;
    gtk_widget_get_allocation(panel, &rahmen);
    gtk_paint_shadow(gtk_widget_get_style(panel), gtk_widget_get_window(panel), GTK_STATE_NORMAL, GTK_SHADOW_OUT,
                     &ereignis->area, panel, "frame", 0, 0, rahmen.width, rahmen.height);
    return FALSE;
}

} // namespace

TForm1::TForm1(const Fensterbeschreibung& beschreibung, int dpi, std::function<void()> beenden)
    : beenden_(std::move(beenden)), Timer1_([this] {
          if (timer_handler_ != nullptr)
              (this->*timer_handler_)();
      })
{
    Aufbauen(beschreibung, dpi);
    FormCreate();
}

TForm1::~TForm1()
{
    Timer1_.Stop();
    gtk_widget_hide(fenster_);
    FormDestroy();
    gtk_widget_destroy(fenster_);
}

void TForm1::FormCreate()
{
    zustand_ = std::make_unique<Vergleichszustand>(*this);
}

void TForm1::FormDestroy()
{
    zustand_.reset();
}

void TForm1::Zeigen()
{
    gtk_widget_show(fenster_);
}

void TForm1::Aufbauen(const Fensterbeschreibung& beschreibung, int dpi)
{
    const auto s = [dpi](int wert) { return Skaliert(wert, dpi); };

    fenster_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(fenster_, beschreibung.name.c_str());
    gtk_window_set_title(GTK_WINDOW(fenster_), beschreibung.titel.c_str());
    gtk_window_set_resizable(GTK_WINDOW(fenster_), TRUE);
    // The screen position is a place on the desktop, not a length to scale.
    gtk_window_move(GTK_WINDOW(fenster_), beschreibung.rahmen.links, beschreibung.rahmen.oben);
    gtk_window_set_default_size(GTK_WINDOW(fenster_), s(beschreibung.rahmen.breite), s(beschreibung.rahmen.hoehe));
    g_signal_connect(fenster_, "delete-event", G_CALLBACK(Schliessen), this);

    GtkWidget* flaeche = gtk_fixed_new();
    // Controls are anchored top-left and never push the window bigger: a
    // long directory name runs off the right edge instead.
    gtk_widget_set_size_request(flaeche, 1, 1);
    gtk_container_add(GTK_CONTAINER(fenster_), flaeche);
    gtk_widget_show(flaeche);

    std::map<std::string, GtkWidget*> behaelter{{beschreibung.name, flaeche}};
    std::map<GtkWidget*, std::vector<std::pair<int, GtkWidget*>>> tabfolgen;
    GSList* radiogruppe = nullptr;
    GtkWidget* standardknopf = nullptr;

    for (const Objektbeschreibung& objekt : beschreibung.objekte) {
        if (objekt.art == Art::DirDialog) {
            dialogtitel_ = objekt.beschriftung;
            continue;
        }
        if (objekt.art == Art::Timer) {
            timer_intervall_ = static_cast<guint>(objekt.intervall);
            Binden(objekt);
            continue;
        }

        const std::size_t index = static_cast<std::size_t>(*objekt.element);
        const std::string& schrift = objekt.schrift.empty() ? beschreibung.schrift : objekt.schrift;
        const int schrifthoehe = s(objekt.schrifthoehe > 0 ? objekt.schrifthoehe : beschreibung.schrifthoehe);
        const Neues_Element neu = Erzeugen(objekt, schrift, schrifthoehe, dpi, radiogruppe);
        GtkWidget* widget = neu.widget;
        GtkWidget* label = neu.label;
        if (objekt.art == Art::Panel)
            behaelter[objekt.name] = widget;
        ist_knopf_[index] = neu.knopf;

        if (label != nullptr) {
            Schrift_Setzen(label, schrift, schrifthoehe);
            beschriftungen_[index] = GTK_LABEL(label);
        }
        if (objekt.standardknopf) {
            gtk_widget_set_can_default(widget, TRUE);
            standardknopf = widget;
        }
        Widget(*objekt.element) = widget;
        gtk_widget_set_name(widget, objekt.name.c_str());
        gtk_widget_set_sensitive(widget, objekt.aktiviert);
        if (neu.groesse != Groesse::Nach_Inhalt) {
            const int breite = neu.groesse == Groesse::Breite_Nach_Inhalt ? -1 : s(objekt.rahmen.breite);
            gtk_widget_set_size_request(widget, breite, s(objekt.rahmen.hoehe));
        }

        GtkWidget* eltern = behaelter.at(objekt.eltern);
        gtk_fixed_put(GTK_FIXED(eltern), widget, s(objekt.rahmen.links), s(objekt.rahmen.oben));
        if (objekt.tab >= 0)
            tabfolgen[eltern].emplace_back(objekt.tab, widget);
        gtk_widget_show_all(widget);
        if (!objekt.sichtbar)
            gtk_widget_hide(widget);
    }

    for (auto& [eltern, folge] : tabfolgen) {
        std::stable_sort(folge.begin(), folge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        GList* kette = nullptr;
        for (const auto& [tab, widget] : folge)
            kette = g_list_append(kette, widget);
        gtk_container_set_focus_chain(GTK_CONTAINER(eltern), kette);
        g_list_free(kette);
    }
    if (standardknopf != nullptr)
        gtk_widget_grab_default(standardknopf);
    if (!tabfolgen[flaeche].empty())
        gtk_widget_grab_focus(tabfolgen[flaeche].front().second);

    // Handlers are bound last, so building the window runs none of them.
    for (const Objektbeschreibung& objekt : beschreibung.objekte)
        if (objekt.art != Art::Timer)
            Binden(objekt);
}

// One control of the description as GTK widgets, before it is placed.
TForm1::Neues_Element TForm1::Erzeugen(const Objektbeschreibung& objekt, const std::string& schrift, int schrifthoehe,
                                       int dpi, GSList*& radiogruppe)
{
    Neues_Element neu;
    GtkWidget*& widget = neu.widget;
    GtkWidget*& label = neu.label;

    switch (objekt.art) {
    case Art::Label:
        label = Beschriftung_Neu(objekt.beschriftung, false);
        if (objekt.feste_groesse) {
            // Its own X window clips text that does not fit the box.
            widget = gtk_event_box_new();
            gtk_container_add(GTK_CONTAINER(widget), label);
        } else {
            widget = label;
            neu.groesse = Groesse::Nach_Inhalt;
        }
        break;
    case Art::Button:
    case Art::BitBtn:
        widget = gtk_button_new();
        label = Beschriftung_Neu(objekt.beschriftung, true);
        gtk_label_set_mnemonic_widget(GTK_LABEL(label), widget);
        if (objekt.art == Art::BitBtn && !objekt.symbol.empty()) {
            GtkWidget* reihe = gtk_hbox_new(FALSE, Skaliert(4, dpi));
            GtkWidget* bild = gtk_image_new_from_stock(objekt.symbol.c_str(), GTK_ICON_SIZE_BUTTON);
            gtk_box_pack_start(GTK_BOX(reihe), bild, FALSE, FALSE, 0);
            gtk_box_pack_start(GTK_BOX(reihe), label, FALSE, FALSE, 0);
            GtkWidget* mitte = gtk_alignment_new(0.5f, 0.5f, 0.0f, 0.0f);
            gtk_container_add(GTK_CONTAINER(mitte), reihe);
            gtk_container_add(GTK_CONTAINER(widget), mitte);
        } else {
            gtk_misc_set_alignment(GTK_MISC(label), 0.5f, 0.5f);
            gtk_container_add(GTK_CONTAINER(widget), label);
        }
        gtk_widget_set_receives_default(widget, TRUE);
        neu.knopf = true;
        break;
    case Art::CheckBox:
    case Art::RadioButton:
        if (objekt.art == Art::CheckBox) {
            widget = gtk_check_button_new();
        } else {
            widget = gtk_radio_button_new(radiogruppe);
            radiogruppe = gtk_radio_button_get_group(GTK_RADIO_BUTTON(widget));
        }
        label = Beschriftung_Neu(objekt.beschriftung, true);
        gtk_container_add(GTK_CONTAINER(widget), label);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), objekt.angehakt);
        // Return there belongs to the default button.
        gtk_widget_set_receives_default(widget, FALSE);
        // They size themselves to their text like the labels: the theme's
        // indicator is wider than the one the window was designed with,
        // and a clipped "ausschließen" helps nobody.
        neu.groesse = Groesse::Breite_Nach_Inhalt;
        neu.knopf = true;
        break;
    case Art::Panel:
        widget = gtk_fixed_new();
        gtk_fixed_set_has_window(GTK_FIXED(widget), TRUE);
        g_signal_connect(widget, "expose-event", G_CALLBACK(Panel_Zeichnen), nullptr);
        break;
    case Art::ListBox: {
        widget = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(widget), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(widget), GTK_SHADOW_IN);
        GtkListStore* zeilen = gtk_list_store_new(Anzahl_Spalten, G_TYPE_STRING, G_TYPE_STRING);
        GtkWidget* baum = gtk_tree_view_new_with_model(GTK_TREE_MODEL(zeilen));
        g_object_unref(zeilen);
        liste_ = GTK_TREE_VIEW(baum);
        gtk_tree_view_set_headers_visible(liste_, FALSE);
        gtk_tree_view_set_enable_search(liste_, FALSE);
        gtk_tree_view_insert_column_with_attributes(liste_, -1, "", gtk_cell_renderer_text_new(), "text",
                                                    Spalte_Anzeige, nullptr);
        gtk_tree_selection_set_mode(gtk_tree_view_get_selection(liste_), GTK_SELECTION_SINGLE);
        g_signal_connect(baum, "key-press-event", G_CALLBACK(Taste_In_Liste), this);
        Schrift_Setzen(baum, schrift, schrifthoehe);
        gtk_container_add(GTK_CONTAINER(widget), baum);
        gtk_widget_show(baum);
        break;
    }
    default:
        break;
    }
    return neu;

}

void TForm1::Binden(const Objektbeschreibung& objekt)
{
    using Handler = void (TForm1::*)();
    static const std::map<Ereignis, Handler> handler{
        {Ereignis::BitBtn1Click, &TForm1::BitBtn1Click},
        {Ereignis::Button_LoeschClick, &TForm1::Button_LoeschClick},
        {Ereignis::Button_AnzeigenClick, &TForm1::Button_AnzeigenClick},
        {Ereignis::Button_JPGClick, &TForm1::Button_JPGClick},
        {Ereignis::Button_RAWClick, &TForm1::Button_RAWClick},
        {Ereignis::CheckBox_ABCChange, &TForm1::CheckBox_ABCChange},
        {Ereignis::RadioButton_RAWClick, &TForm1::RadioButton_RAWClick},
        {Ereignis::RadioButton_JPGClick, &TForm1::RadioButton_JPGClick},
        {Ereignis::ListBox_LoeschDblClick, &TForm1::ListBox_LoeschDblClick},
        {Ereignis::Timer1Timer, &TForm1::Timer1Timer},
    };
    const auto gefunden = handler.find(objekt.ereignis);
    if (gefunden == handler.end())
        return;
    if (objekt.art == Art::Timer) {
        timer_handler_ = gefunden->second;
        return;
    }

    bindungen_.push_back(std::make_unique<Bindung>(Bindung{this, gefunden->second}));
    Bindung* bindung = bindungen_.back().get();
    GtkWidget* widget = Widget(*objekt.element);
    switch (objekt.art) {
    case Art::Button:
    case Art::BitBtn:
        g_signal_connect(widget, "clicked", G_CALLBACK(+[](GtkButton*, gpointer b) {
                             static_cast<Bindung*>(b)->Ausfuehren();
                         }),
                         bindung);
        break;
    case Art::CheckBox:
        g_signal_connect(widget, "toggled", G_CALLBACK(+[](GtkToggleButton*, gpointer b) {
                             static_cast<Bindung*>(b)->Ausfuehren();
                         }),
                         bindung);
        break;
    case Art::RadioButton:
        // A click on the checked button toggles nothing, and of the pair that
        // does toggle only the newly checked one runs its handler.
        g_signal_connect(widget, "toggled", G_CALLBACK(+[](GtkToggleButton* knopf, gpointer b) {
                             if (gtk_toggle_button_get_active(knopf))
                                 static_cast<Bindung*>(b)->Ausfuehren();
                         }),
                         bindung);
        break;
    case Art::ListBox:
        g_signal_connect(liste_, "button-press-event", G_CALLBACK(Maustaste_In_Liste), bindung);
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

// The list box would take Return to activate its row; here Return belongs to
// the default button, as it does on the check box and the radio buttons.
gboolean TForm1::Taste_In_Liste(GtkWidget*, GdkEventKey* taste, gpointer form)
{
    switch (taste->keyval) {
    case GDK_Return:
    case GDK_KP_Enter:
    case GDK_ISO_Enter:
        gtk_window_activate_default(static_cast<TForm1*>(form)->Fenster());
        return TRUE;
    default:
        return FALSE;
    }
}

gboolean TForm1::Schliessen(GtkWidget*, GdkEvent*, gpointer form)
{
    static_cast<TForm1*>(form)->beenden_();
    return TRUE;
}

void TForm1::Beschriftung_Setzen(Steuerelement element, std::string_view text)
{
    GtkLabel* label = beschriftungen_[static_cast<std::size_t>(element)];
    if (label == nullptr)
        return;
    if (ist_knopf_[static_cast<std::size_t>(element)])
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
    if (sichtbar)
        gtk_widget_show(Widget(element));
    else
        gtk_widget_hide(Widget(element));
}

void TForm1::Meldung_Zeigen(std::string_view titel, std::string_view text)
{
    Meldung_Anzeigen(Fenster(), titel, text);
}

void TForm1::BitBtn1Click()
{
    beenden_();
}

void TForm1::Verzeichnisknopf(bool seite_raw)
{
    zustand_->Liste_Verbergen();
    const std::optional<std::string> gewaehlt = Verzeichnis_Waehlen(Fenster(), dialogtitel_, letzte_wahl_);
    if (gewaehlt) {
        letzte_wahl_ = *gewaehlt;
        zustand_->Verzeichnis_Gewaehlt(seite_raw, *gewaehlt);
    } else {
        zustand_->Auswahl_Abgebrochen(seite_raw);
    }
}

void TForm1::Button_JPGClick()
{
    Verzeichnisknopf(false);
}

void TForm1::Button_RAWClick()
{
    Verzeichnisknopf(true);
}

void TForm1::CheckBox_ABCChange()
{
    zustand_->Ziffernfilter_Geaendert(
        gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Widget(Steuerelement::CheckBox_ABC))) != FALSE);
}

void TForm1::RadioButton_RAWClick()
{
    zustand_->Modus_Gewaehlt(true);
}

void TForm1::RadioButton_JPGClick()
{
    zustand_->Modus_Gewaehlt(false);
}

void TForm1::Liste_Fuellen()
{
    // A new model, filled before the view sees it: one redraw for the whole
    // list, however long. The old one goes in one piece when the view lets
    // go of it; clearing it row by row would announce every removed row.
    GtkListStore* neu = gtk_list_store_new(Anzahl_Spalten, G_TYPE_STRING, G_TYPE_STRING);
    const StringList& loeschliste = zustand_->Loeschliste;
    std::string pfad;
    for (std::size_t i = 0; i < loeschliste.Count(); ++i) {
        pfad.assign(loeschliste[i]);
        // Nearly every path is valid UTF-8 and shows as it is; only the rest
        // pays for a conversion.
        gchar* anzeige = nullptr;
        if (!g_utf8_validate(pfad.data(), static_cast<gssize>(pfad.size()), nullptr))
            anzeige = g_filename_display_name(pfad.c_str());
        gtk_list_store_insert_with_values(neu, nullptr, -1, Spalte_Anzeige,
                                          anzeige != nullptr ? anzeige : pfad.c_str(), Spalte_Pfad, pfad.c_str(), -1);
        g_free(anzeige);
    }
    gtk_tree_view_set_model(liste_, GTK_TREE_MODEL(neu));
    g_object_unref(neu);
}

void TForm1::Button_AnzeigenClick()
{
    Liste_Fuellen();
    Sichtbar_Setzen(Steuerelement::ListBox_Loesch, true);
    Sichtbar_Setzen(Steuerelement::Label_Doppelklick, true);
    Timer1_.Start(timer_intervall_);
}

void TForm1::Button_LoeschClick()
{
    zustand_->Loeschen();
}

void TForm1::ListBox_LoeschDblClick()
{
    GtkTreeModel* modell = nullptr;
    GtkTreeIter zeile;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(liste_), &modell, &zeile))
        return;
    gchar* pfad = nullptr;
    gtk_tree_model_get(modell, &zeile, Spalte_Pfad, &pfad, -1);
    const std::string datei(pfad != nullptr ? pfad : "");
    g_free(pfad);
    const std::string viewer = Find_Viewer(std::getenv("PATH"), RJL_PRIVATE_LIBEXEC_DIR);
    if (!viewer.empty())
        Run_Viewer(viewer, datei);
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
        Timer1_.Stop();
        break;
    }
}
