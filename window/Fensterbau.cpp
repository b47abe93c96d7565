#include "Fensterbau.h"

#include "Beschriftungen.h"
#include "Dichte.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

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

// The list box would take Return to activate its row; here Return belongs to
// the default button, as it does on the check box and the radio buttons.
gboolean Taste_In_Liste(GtkWidget* liste, GdkEventKey* taste, gpointer)
{
    switch (taste->keyval) {
    case GDK_Return:
    case GDK_KP_Enter:
    case GDK_ISO_Enter:
        gtk_window_activate_default(GTK_WINDOW(gtk_widget_get_toplevel(liste)));
        return TRUE;
    default:
        return FALSE;
    }
}

enum class Groesse { Fest, Breite_Nach_Inhalt, Nach_Inhalt };

struct Neues_Element {
    GtkWidget* widget = nullptr;
    GtkWidget* label = nullptr;   // the one showing its caption
    GtkTreeView* liste = nullptr;
    Groesse groesse = Groesse::Fest;
    bool knopf = false;           // captions carry access keys
};

// One control of the description as GTK widgets, before it is placed.
Neues_Element Erzeugen(const Objektbeschreibung& objekt, const std::string& schrift, int schrifthoehe, int dpi,
                       GSList*& radiogruppe)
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
        neu.liste = GTK_TREE_VIEW(baum);
        gtk_tree_view_set_headers_visible(neu.liste, FALSE);
        gtk_tree_view_set_enable_search(neu.liste, FALSE);
        gtk_tree_view_insert_column_with_attributes(neu.liste, -1, "", gtk_cell_renderer_text_new(), "text",
                                                    Spalte_Anzeige, nullptr);
        gtk_tree_selection_set_mode(gtk_tree_view_get_selection(neu.liste), GTK_SELECTION_SINGLE);
        g_signal_connect(baum, "key-press-event", G_CALLBACK(Taste_In_Liste), nullptr);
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

} // namespace

Fensterteile Fenster_Bauen(const Fensterbeschreibung& beschreibung, int dpi)
{
    const auto s = [dpi](int wert) { return Skaliert(wert, dpi); };
    Fensterteile teile;

    teile.fenster = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* fenster = GTK_WINDOW(teile.fenster);
    gtk_widget_set_name(teile.fenster, beschreibung.name.c_str());
    gtk_window_set_title(fenster, beschreibung.titel.c_str());
    gtk_window_set_resizable(fenster, TRUE);
    // The screen position is a place on the desktop, not a length to scale.
    gtk_window_move(fenster, beschreibung.rahmen.links, beschreibung.rahmen.oben);
    gtk_window_set_default_size(fenster, s(beschreibung.rahmen.breite), s(beschreibung.rahmen.hoehe));

    GtkWidget* flaeche = gtk_fixed_new();
    // Controls are anchored top-left and never push the window bigger: a
    // long directory name runs off the right edge instead.
    gtk_widget_set_size_request(flaeche, 1, 1);
    gtk_container_add(GTK_CONTAINER(teile.fenster), flaeche);
    gtk_widget_show(flaeche);

    std::map<std::string, GtkWidget*> behaelter{{beschreibung.name, flaeche}};
    std::map<GtkWidget*, std::vector<std::pair<int, GtkWidget*>>> tabfolgen;
    GSList* radiogruppe = nullptr;
    GtkWidget* standardknopf = nullptr;

    for (const Objektbeschreibung& objekt : beschreibung.objekte) {
        if (objekt.art == Art::DirDialog) {
            teile.dialogtitel = objekt.beschriftung;
            continue;
        }
        if (objekt.art == Art::Timer) {
            teile.timer_intervall = static_cast<guint>(objekt.intervall);
            continue;
        }

        const std::size_t index = static_cast<std::size_t>(*objekt.element);
        const std::string& schrift = objekt.schrift.empty() ? beschreibung.schrift : objekt.schrift;
        const int schrifthoehe = s(objekt.schrifthoehe > 0 ? objekt.schrifthoehe : beschreibung.schrifthoehe);
        const Neues_Element neu = Erzeugen(objekt, schrift, schrifthoehe, dpi, radiogruppe);
        GtkWidget* widget = neu.widget;
        if (objekt.art == Art::Panel)
            behaelter[objekt.name] = widget;
        if (neu.liste != nullptr)
            teile.liste = neu.liste;
        teile.ist_knopf[index] = neu.knopf;

        if (neu.label != nullptr) {
            Schrift_Setzen(neu.label, schrift, schrifthoehe);
            teile.beschriftungen[index] = GTK_LABEL(neu.label);
        }
        if (objekt.standardknopf) {
            gtk_widget_set_can_default(widget, TRUE);
            standardknopf = widget;
        }
        teile.widgets[index] = widget;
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
    return teile;
}
