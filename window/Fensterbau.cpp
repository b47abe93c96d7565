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
    // What a screen reader lands on, where that is not `widget`: the list
    // itself, not the scrolled window around it, and a label, not the box
    // that clips it.
    GtkWidget* vorlesbar = nullptr;
    Groesse groesse = Groesse::Fest;
    bool knopf = false;           // captions carry access keys
};

Neues_Element Textfeld_Erzeugen(const Objektbeschreibung& objekt)
{
    Neues_Element neu;
    neu.label = Beschriftung_Neu(objekt.beschriftung, false);
    if (objekt.feste_groesse) {
        // Its own X window clips text that does not fit the box.
        neu.widget = gtk_event_box_new();
        gtk_container_add(GTK_CONTAINER(neu.widget), neu.label);
        neu.vorlesbar = neu.label;
    } else {
        neu.widget = neu.label;
        neu.groesse = Groesse::Nach_Inhalt;
    }
    return neu;
}

Neues_Element Knopf_Erzeugen(const Objektbeschreibung& objekt, int dpi)
{
    Neues_Element neu;
    GtkWidget* widget = gtk_button_new();
    GtkWidget* label = Beschriftung_Neu(objekt.beschriftung, true);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), widget);
    if (objekt.typ == Elementtyp::BitBtn && !objekt.symbol.empty()) {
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
    neu.widget = widget;
    neu.label = label;
    neu.knopf = true;
    return neu;
}

// A check box or a radio button; the radio buttons of one window form one
// group.
Neues_Element Umschalter_Erzeugen(const Objektbeschreibung& objekt, GSList*& radiogruppe)
{
    Neues_Element neu;
    GtkWidget* widget = nullptr;
    if (objekt.typ == Elementtyp::CheckBox) {
        widget = gtk_check_button_new();
    } else {
        widget = gtk_radio_button_new(radiogruppe);
        radiogruppe = gtk_radio_button_get_group(GTK_RADIO_BUTTON(widget));
    }
    GtkWidget* label = Beschriftung_Neu(objekt.beschriftung, true);
    gtk_container_add(GTK_CONTAINER(widget), label);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), objekt.angehakt);
    // Return there belongs to the default button.
    gtk_widget_set_receives_default(widget, FALSE);
    neu.widget = widget;
    neu.label = label;
    // They size themselves to their text like the labels: the theme's
    // indicator is wider than the one the window was designed with, and a
    // clipped "ausschließen" helps nobody.
    neu.groesse = Groesse::Breite_Nach_Inhalt;
    neu.knopf = true;
    return neu;
}

Neues_Element Panel_Erzeugen()
{
    Neues_Element neu;
    neu.widget = gtk_fixed_new();
    gtk_fixed_set_has_window(GTK_FIXED(neu.widget), TRUE);
    g_signal_connect(neu.widget, "expose-event", G_CALLBACK(Panel_Zeichnen), nullptr);
    return neu;
}

Neues_Element Listenfeld_Erzeugen(const std::string& schrift, int schrifthoehe)
{
    Neues_Element neu;
    neu.widget = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(neu.widget), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(neu.widget), GTK_SHADOW_IN);
    GtkTreeModel* zeilen = Loeschlistenmodell_Neu(nullptr);
    GtkWidget* baum = gtk_tree_view_new_with_model(zeilen);
    g_object_unref(zeilen);
    neu.liste = GTK_TREE_VIEW(baum);
    neu.vorlesbar = baum;
    gtk_tree_view_set_headers_visible(neu.liste, FALSE);
    gtk_tree_view_set_enable_search(neu.liste, FALSE);
    // Rows of one line, all as high as the first: the view takes their
    // height from one row and their width from the column, instead of
    // measuring every row of a list that may hold hundreds of thousands.
    // A row wider than the column, which Listenzeilen_Setzen makes as wide
    // as the longest rows, loses its middle, not the file name at its end.
    GtkCellRenderer* zelle = gtk_cell_renderer_text_new();
    g_object_set(zelle, "single-paragraph-mode", TRUE, "ellipsize", PANGO_ELLIPSIZE_MIDDLE, nullptr);
    GtkTreeViewColumn* spalte = gtk_tree_view_column_new_with_attributes("", zelle, "text", Spalte_Anzeige, nullptr);
    gtk_tree_view_column_set_sizing(spalte, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_append_column(neu.liste, spalte);
    gtk_tree_view_set_fixed_height_mode(neu.liste, TRUE);
    gtk_tree_selection_set_mode(gtk_tree_view_get_selection(neu.liste), GTK_SELECTION_SINGLE);
    g_signal_connect(baum, "key-press-event", G_CALLBACK(Taste_In_Liste), nullptr);
    Schrift_Setzen(baum, schrift, schrifthoehe);
    gtk_container_add(GTK_CONTAINER(neu.widget), baum);
    gtk_widget_show(baum);
    return neu;
}

// One control of the description as GTK widgets, before it is placed.
Neues_Element Erzeugen(const Objektbeschreibung& objekt, const std::string& schrift, int schrifthoehe, int dpi,
                       GSList*& radiogruppe)
{
    switch (objekt.typ) {
    case Elementtyp::Label:
        return Textfeld_Erzeugen(objekt);
    case Elementtyp::Button:
    case Elementtyp::BitBtn:
        return Knopf_Erzeugen(objekt, dpi);
    case Elementtyp::CheckBox:
    case Elementtyp::RadioButton:
        return Umschalter_Erzeugen(objekt, radiogruppe);
    case Elementtyp::Panel:
        return Panel_Erzeugen();
    case Elementtyp::ListBox:
        return Listenfeld_Erzeugen(schrift, schrifthoehe);
    default:
        return {};
    }
}

// Per container, its controls with their places in the tab order.
using Tabfolgen = std::map<GtkWidget*, std::vector<std::pair<int, GtkWidget*>>>;

// What the loop over the objects carries from one control to the next.
struct Baustelle {
    int dpi = 0;
    // The form's client area and the panels, by name, for the controls
    // placed into them.
    std::map<std::string, GtkWidget*> behaelter;
    Tabfolgen tabfolgen;
    GSList* radiogruppe = nullptr;
    GtkWidget* standardknopf = nullptr;
    // Every control by name, as a screen reader reaches it.
    std::map<std::string, GtkWidget*> vorlesbar;

    int Skaliert(int wert) const { return ::Skaliert(wert, dpi); }
};

// The top-level window and its client area, which it returns.
GtkWidget* Hauptfenster_Anlegen(Fensterteile& teile, const Fensterbeschreibung& beschreibung, int dpi)
{
    const auto s = [dpi](int wert) { return Skaliert(wert, dpi); };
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
    return flaeche;
}

// The folder chooser and the timer are no widgets of the window; only their
// settings are kept. Whether `objekt` was one of them.
bool Komponente_Uebernehmen(const Objektbeschreibung& objekt, Fensterteile& teile)
{
    if (objekt.typ == Elementtyp::DirDialog) {
        teile.dialogtitel = objekt.beschriftung;
        return true;
    }
    if (objekt.typ == Elementtyp::Timer) {
        teile.timer_intervall = static_cast<guint>(objekt.intervall);
        return true;
    }
    return false;
}

// Where the handlers and the controls placed later find this one.
void Element_Eintragen(const Objektbeschreibung& objekt, const Neues_Element& neu, Fensterteile& teile,
                       Baustelle& bau)
{
    const std::size_t index = static_cast<std::size_t>(*objekt.element);
    if (objekt.typ == Elementtyp::Panel)
        bau.behaelter[objekt.name] = neu.widget;
    if (neu.liste != nullptr)
        teile.liste = neu.liste;
    bau.vorlesbar[objekt.name] = neu.vorlesbar != nullptr ? neu.vorlesbar : neu.widget;
    teile.ist_knopf[index] = neu.knopf;
    if (neu.label != nullptr)
        teile.beschriftungen[index] = GTK_LABEL(neu.label);
    teile.widgets[index] = neu.widget;
}

void Element_Einrichten(const Objektbeschreibung& objekt, const Neues_Element& neu, const std::string& schrift,
                        int schrifthoehe, Baustelle& bau)
{
    if (neu.label != nullptr)
        Schrift_Setzen(neu.label, schrift, schrifthoehe);
    if (objekt.standardknopf) {
        gtk_widget_set_can_default(neu.widget, TRUE);
        bau.standardknopf = neu.widget;
    }
    gtk_widget_set_name(neu.widget, objekt.name.c_str());
    gtk_widget_set_sensitive(neu.widget, objekt.aktiviert);
    if (neu.groesse != Groesse::Nach_Inhalt) {
        const int breite = neu.groesse == Groesse::Breite_Nach_Inhalt ? -1 : bau.Skaliert(objekt.rahmen.breite);
        gtk_widget_set_size_request(neu.widget, breite, bau.Skaliert(objekt.rahmen.hoehe));
    }
}

void Element_Platzieren(const Objektbeschreibung& objekt, GtkWidget* widget, Baustelle& bau)
{
    GtkWidget* eltern = bau.behaelter.at(objekt.eltern);
    gtk_fixed_put(GTK_FIXED(eltern), widget, bau.Skaliert(objekt.rahmen.links), bau.Skaliert(objekt.rahmen.oben));
    if (objekt.tab >= 0)
        bau.tabfolgen[eltern].emplace_back(objekt.tab, widget);
    gtk_widget_show_all(widget);
    if (!objekt.sichtbar)
        gtk_widget_hide(widget);
}

void Steuerelement_Einsetzen(const Objektbeschreibung& objekt, const Fensterbeschreibung& beschreibung,
                             Fensterteile& teile, Baustelle& bau)
{
    const std::string& schrift = objekt.schrift.empty() ? beschreibung.schrift : objekt.schrift;
    const int schrifthoehe = bau.Skaliert(objekt.schrifthoehe > 0 ? objekt.schrifthoehe : beschreibung.schrifthoehe);
    const Neues_Element neu = Erzeugen(objekt, schrift, schrifthoehe, bau.dpi, bau.radiogruppe);
    Element_Eintragen(objekt, neu, teile, bau);
    Element_Einrichten(objekt, neu, schrift, schrifthoehe, bau);
    Element_Platzieren(objekt, neu.widget, bau);
}

// Once every control exists, since a control may be labelled by a label
// placed after it. Each control's accessible id is its name, as the
// widget's name is: tools that drive the window through the accessibility
// interface find it by that, whatever it says. Each relation is set on
// both sides: ATK keeps a relation with the object it was added to, and a
// screen reader may start from the label as well as from the control.
void Vorlesbar_Machen(const Fensterbeschreibung& beschreibung, const Baustelle& bau)
{
    for (const Objektbeschreibung& objekt : beschreibung.objekte) {
        const auto widget = bau.vorlesbar.find(objekt.name);
        if (widget == bau.vorlesbar.end())
            continue;
        AtkObject* zugang = gtk_widget_get_accessible(widget->second);
        atk_object_set_accessible_id(zugang, objekt.name.c_str());
        if (!objekt.vorlesename.empty())
            atk_object_set_name(zugang, objekt.vorlesename.c_str());
        if (!objekt.vorlesebeschreibung.empty())
            atk_object_set_description(zugang, objekt.vorlesebeschreibung.c_str());
        for (const std::string& label : objekt.beschriftet_von) {
            AtkObject* label_zugang = gtk_widget_get_accessible(bau.vorlesbar.at(label));
            atk_object_add_relationship(zugang, ATK_RELATION_LABELLED_BY, label_zugang);
            atk_object_add_relationship(label_zugang, ATK_RELATION_LABEL_FOR, zugang);
        }
    }
}

void Tabfolgen_Setzen(Tabfolgen& tabfolgen)
{
    for (auto& [eltern, folge] : tabfolgen) {
        std::stable_sort(folge.begin(), folge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        GList* kette = nullptr;
        for (const auto& [tab, widget] : folge)
            kette = g_list_append(kette, widget);
        gtk_container_set_focus_chain(GTK_CONTAINER(eltern), kette);
        g_list_free(kette);
    }
}

// GTK 2 keeps a button's caption a pixel inside its focus line on every
// side. At the designed heights that clips the bottom row of a descender
// (the g of "anzeigen", the p of "Papierkorb"): the caption, centred by its
// line height, sits lower than its letters' middle. Above and below it gets
// that pixel back; it stays where it was drawn and only stops being cut.
// Style properties can be set only through the toolkit's resource strings,
// which hold for the process, so once, for the window's descendants.
void Knopfraender_Setzen(const std::string& fenstername)
{
    static bool gesetzt = false;
    if (gesetzt)
        return;
    gesetzt = true;
    const std::string regel = "style \"rjl-knopf\" { GtkButton::inner-border = { 1, 1, 0, 0 } }\n"
                              "widget \"" + fenstername + ".*\" style \"rjl-knopf\"\n";
    gtk_rc_parse_string(regel.c_str());
}

} // namespace

Fensterteile Fenster_Bauen(const Fensterbeschreibung& beschreibung, int dpi)
{
    Knopfraender_Setzen(beschreibung.name);
    Fensterteile teile;
    Baustelle bau;
    bau.dpi = dpi;
    GtkWidget* flaeche = Hauptfenster_Anlegen(teile, beschreibung, dpi);
    bau.behaelter[beschreibung.name] = flaeche;

    for (const Objektbeschreibung& objekt : beschreibung.objekte)
        if (!Komponente_Uebernehmen(objekt, teile))
            Steuerelement_Einsetzen(objekt, beschreibung, teile, bau);

    Vorlesbar_Machen(beschreibung, bau);
    Tabfolgen_Setzen(bau.tabfolgen);
    if (bau.standardknopf != nullptr)
        gtk_widget_grab_default(bau.standardknopf);
    if (!bau.tabfolgen[flaeche].empty())
        gtk_widget_grab_focus(bau.tabfolgen[flaeche].front().second);
    return teile;
}

namespace {

// How many of the longest paths are measured for the column's width: enough
// that a wide name among names of one length is found, few enough to cost
// the same at any length of the list.
constexpr std::size_t Gemessene_Zeilen = 64;

// Up to how many rows may go or come one at a time before a new model is
// cheaper. A row announced alone costs the view about as much as freeing and
// building twenty rows of a new model (some 5 against 0.25 microseconds
// each), and a screen reader hears of each; small lists keep their place
// and selection anyway.
std::size_t Hoechstens_Einzeln(std::size_t alt, std::size_t neu)
{
    return std::max<std::size_t>(256, (alt + neu) / 64);
}

int Breiteste_Zeile(GtkTreeView* liste, GtkTreeModel* modell, const std::vector<std::size_t>& kandidaten)
{
    GtkTreeViewColumn* spalte = gtk_tree_view_get_column(liste, 0);
    GList* zellen = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(spalte));
    GtkCellRenderer* zelle = GTK_CELL_RENDERER(zellen->data);
    g_list_free(zellen);
    // A renderer that ellipsizes claims the width of three characters; the
    // text's own width is wanted here.
    PangoEllipsizeMode kuerzen = PANGO_ELLIPSIZE_NONE;
    g_object_get(zelle, "ellipsize", &kuerzen, nullptr);
    g_object_set(zelle, "ellipsize", PANGO_ELLIPSIZE_NONE, nullptr);
    gtk_widget_ensure_style(GTK_WIDGET(liste));
    int breite = 0;
    for (const std::size_t index : kandidaten) {
        GtkTreeIter zeile;
        if (!gtk_tree_model_iter_nth_child(modell, &zeile, nullptr, static_cast<gint>(index)))
            continue;
        gtk_tree_view_column_cell_set_cell_data(spalte, modell, &zeile, FALSE, FALSE);
        gint zeilenbreite = 0;
        gtk_tree_view_column_cell_get_size(spalte, nullptr, nullptr, nullptr, &zeilenbreite, nullptr);
        breite = std::max(breite, zeilenbreite);
    }
    g_object_set(zelle, "ellipsize", kuerzen, nullptr);
    // The view puts this much space beside every cell.
    gint trenner = 0;
    gtk_widget_style_get(GTK_WIDGET(liste), "horizontal-separator", &trenner, nullptr);
    return breite + trenner;
}

} // namespace

void Listenzeilen_Setzen(GtkTreeView* liste, std::shared_ptr<const Loeschlistenzeilen> zeilen)
{
    if (!zeilen)
        zeilen = std::make_shared<const Loeschlistenzeilen>();
    const std::vector<std::size_t> kandidaten = zeilen->Laengste(Gemessene_Zeilen);
    GtkTreeModel* modell = gtk_tree_view_get_model(liste);
    const auto bisher = static_cast<std::size_t>(gtk_tree_model_iter_n_children(modell, nullptr));
    if (!Loeschlistenmodell_Ersetzen(modell, zeilen, Hoechstens_Einzeln(bisher, zeilen->Count()))) {
        // The view lets go of the old model, and the old model of its rows.
        modell = Loeschlistenmodell_Neu(std::move(zeilen));
        gtk_tree_view_set_model(liste, modell);
        g_object_unref(modell);
    }
    gtk_tree_view_column_set_fixed_width(gtk_tree_view_get_column(liste, 0),
                                         std::max(1, Breiteste_Zeile(liste, modell, kandidaten)));
}
