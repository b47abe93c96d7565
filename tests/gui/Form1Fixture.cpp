/*
 * Puts the real form on an X display, sends it synthetic pointer and key input, and compares what
 * its widgets then show with expectations. The click and key helpers turn widget positions into
 * screen positions, send the events and drain the GTK queue, so a caller can look at the result at
 * once. SetUp builds the form from its description and starts a poll that hands the front dialog
 * to queued steps. A step has to be queued before the click that opens its dialog, because that
 * click does not return while the dialog's own loop runs. A mark stored on answered dialogs keeps
 * the poll away from them while they close.
 */
#include "Form1Fixture.h"

#include "Bildschirmpunkt.h"
#include "CloseRequest.h"
#include "Dichte.h"
#include "Fensterbeschreibung.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <clocale>
#include <map>

namespace {

Display* X()
{
    return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

const char* const Beantwortet = "rjl-test-beantwortet";

void Als_Beantwortet_Markieren(GtkWidget* dialog)
{
    // The 1 is only a non-null flag. It lives on the dialog object and goes away with it, so a new
    // dialog starts unmarked.
    g_object_set_data(G_OBJECT(dialog), Beantwortet, GINT_TO_POINTER(1));
}

gboolean Wecken(gpointer)
{
    return G_SOURCE_CONTINUE;
}

// Once the server has answered, the input's events are in our queue; they
// are handled before the caller looks at the result.
void Eingabe_Abarbeiten()
{
    // Sends the buffered requests and waits for the server's reply; without it the loop below
    // could find an empty queue and return too early. False keeps the events that arrived instead
    // of discarding them.
    XSync(X(), False);
    // A handler dispatched here may open a modal dialog with its own loop, and then this call
    // lasts until that dialog is closed.
    while (gtk_events_pending())
        gtk_main_iteration();
}

void Zeiger_Nach(int x, int y)
{
    // Screen -1 stands for the screen the pointer is on.
    XTestFakeMotionEvent(X(), -1, x, y, CurrentTime);
}

void Sammeln(GtkWidget* widget, gpointer liste)
{
    static_cast<std::vector<GtkWidget*>*>(liste)->push_back(widget);
}

} // namespace

void Gtk_Starten()
{
    // Set only after a successful start, so a failed attempt is repeated by the next caller
    // instead of being taken for done.
    static bool gestartet = false;
    if (gestartet)
        return;
    std::setlocale(LC_ALL, "");
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display; run under tests/gui/mit-xvfb.sh";
    gestartet = true;
}

bool Warten_Bis(const std::function<bool()>& bedingung, const std::string& was, double sekunden)
{
    // The blocking iteration below returns only when something is dispatched. This timer wakes it
    // about every 10 ms, so condition and deadline are looked at even when no events arrive.
    const guint wecker = g_timeout_add(10, Wecken, nullptr);
    // Monotonic time in microseconds, unaffected by changes to the system clock: 10.0 seconds add
    // 10,000,000.
    const gint64 frist = g_get_monotonic_time() + static_cast<gint64>(sekunden * G_USEC_PER_SEC);
    // Tested before the loop, so a condition that already holds returns without dispatching
    // anything.
    bool erfuellt = bedingung();
    while (!erfuellt && g_get_monotonic_time() < frist) {
        g_main_context_iteration(nullptr, TRUE);
        erfuellt = bedingung();
    }
    g_source_remove(wecker);
    if (!erfuellt)
        ADD_FAILURE() << "gave up waiting after " << sekunden << " s for: " << was;
    return erfuellt;
}

void Klicken(GtkWidget* widget)
{
    GtkAllocation rahmen;
    gtk_widget_get_allocation(widget, &rahmen);
    int x = 0;
    int y = 0;
    Bildschirmpunkt(widget, rahmen.width / 2, rahmen.height / 2, &x, &y);
    // Entering anew, so the button sees the pointer arrive before the press.
    Zeiger_Nach(0, 0);
    Zeiger_Nach(x, y);
    // The last argument is a delay in milliseconds. CurrentTime is 0, so press and release go out
    // at once.
    XTestFakeButtonEvent(X(), 1, True, CurrentTime);
    XTestFakeButtonEvent(X(), 1, False, CurrentTime);
    Eingabe_Abarbeiten();
}

void Doppelklicken(GtkWidget* widget, int x, int y)
{
    int rx = 0;
    int ry = 0;
    Bildschirmpunkt(widget, x, y, &rx, &ry);
    Zeiger_Nach(rx, ry);
    // Both clicks are sent without handling events in between, which keeps the gap between them
    // well below the double-click time.
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(X(), 1, True, CurrentTime);
        XTestFakeButtonEvent(X(), 1, False, CurrentTime);
    }
    Eingabe_Abarbeiten();
}

void Taste(GtkWidget* fokus, guint keysym, guint modifikator)
{
    GtkWidget* oben = gtk_widget_get_toplevel(fokus);
    gtk_window_present(GTK_WINDOW(oben));
    // When the window itself is passed, the focus inside it stays where it is.
    if (fokus != oben)
        gtk_widget_grab_focus(fokus);
    // Keys go to whatever holds the keyboard focus when the server handles them, so nothing is
    // sent before the focus has really arrived.
    Warten_Bis(
        [&] {
            return gtk_window_has_toplevel_focus(GTK_WINDOW(oben)) &&
                   (fokus == oben || gtk_widget_has_focus(fokus));
        },
        "keyboard focus on " + std::string(gtk_widget_get_name(fokus)));
    int x = 0;
    int y = 0;
    Bildschirmpunkt(oben, 5, 5, &x, &y);
    // If the X focus follows the pointer, keys go to the window beneath it, so the pointer is put
    // just inside this one.
    Zeiger_Nach(x, y);
    // 0 is not a valid keycode and can stand for "no modifier". The modifier goes down before the
    // key and up after it, so the key is seen with it held and later input is not affected.
    const KeyCode mod = modifikator != 0 ? XKeysymToKeycode(X(), modifikator) : 0;
    const KeyCode code = XKeysymToKeycode(X(), keysym);
    if (mod != 0)
        XTestFakeKeyEvent(X(), mod, True, CurrentTime);
    XTestFakeKeyEvent(X(), code, True, CurrentTime);
    XTestFakeKeyEvent(X(), code, False, CurrentTime);
    if (mod != 0)
        XTestFakeKeyEvent(X(), mod, False, CurrentTime);
    // A key aimed at the dialog itself counts as its answer. The mark must be set before the
    // events are handled, since the poll can run during that.
    if (GTK_IS_DIALOG(fokus))
        Als_Beantwortet_Markieren(fokus);
    Eingabe_Abarbeiten();
}

void Schliessen_Anfordern(GtkWidget* fenster)
{
    if (GTK_IS_DIALOG(fenster))
        Als_Beantwortet_Markieren(fenster);
    // The X window id comes from the GdkWindow, so the window must be realized. No events are
    // drained here; the caller waits for the effect.
    SendCloseRequest(GDK_WINDOW_XID(gtk_widget_get_window(fenster)), X());
}

GtkWidget* Suchen(GtkWidget* wurzel, const std::string& name)
{
    // Depth first, parent before children, so the first of several equal names wins. A widget that
    // was given no name reports its type name, such as "GtkButton".
    if (name == gtk_widget_get_name(wurzel))
        return wurzel;
    if (!GTK_IS_CONTAINER(wurzel))
        return nullptr;
    std::vector<GtkWidget*> kinder;
    // forall also visits internal children, which foreach would leave out.
    gtk_container_forall(GTK_CONTAINER(wurzel), Sammeln, &kinder);
    for (GtkWidget* kind : kinder)
        if (GtkWidget* gefunden = Suchen(kind, name))
            return gefunden;
    return nullptr;
}

GtkWidget* Label_In(GtkWidget* widget)
{
    // Returns the first label even if it is empty, whereas Beschriftung goes on to the first one
    // with text.
    if (GTK_IS_LABEL(widget))
        return widget;
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    std::vector<GtkWidget*> kinder;
    gtk_container_forall(GTK_CONTAINER(widget), Sammeln, &kinder);
    for (GtkWidget* kind : kinder)
        if (GtkWidget* label = Label_In(kind))
            return label;
    return nullptr;
}

std::string Beschriftung(GtkWidget* widget)
{
    if (GTK_IS_LABEL(widget))
        return gtk_label_get_text(GTK_LABEL(widget));
    if (!GTK_IS_CONTAINER(widget))
        return {};
    std::vector<GtkWidget*> kinder;
    gtk_container_forall(GTK_CONTAINER(widget), Sammeln, &kinder);
    for (GtkWidget* kind : kinder) {
        const std::string text = Beschriftung(kind);
        if (!text.empty())
            return text;
    }
    return {};
}

namespace {

GtkWidget* Modaler_Dialog(bool auch_beantwortete)
{
    GtkWidget* vorne = nullptr;
    GList* fenster = gtk_window_list_toplevels();
    // There is no early exit: if several dialogs qualify, the last in GTK's list is returned.
    for (GList* f = fenster; f != nullptr; f = f->next) {
        GtkWidget* w = GTK_WIDGET(f->data);
        if (GTK_IS_DIALOG(w) && gtk_widget_get_mapped(w) && gtk_window_get_modal(GTK_WINDOW(w)) &&
            (auch_beantwortete || g_object_get_data(G_OBJECT(w), Beantwortet) == nullptr))
            vorne = w;
    }
    // Frees the list cells only; the windows still belong to GTK.
    g_list_free(fenster);
    return vorne;
}

} // namespace

GtkWidget* Offener_Dialog()
{
    return Modaler_Dialog(false);
}

bool Dialog_Offen()
{
    return Modaler_Dialog(true) != nullptr;
}

void Beantworten(GtkWidget* dialog, gint antwort)
{
    // Marked first, because response handlers run inside the next call and must not find this
    // dialog listed as open.
    Als_Beantwortet_Markieren(dialog);
    gtk_dialog_response(GTK_DIALOG(dialog), antwort);
}

std::string Dialogtext(GtkWidget* meldung)
{
    gchar* text = nullptr;
    // g_object_get hands out a copy that has to be freed. A null text becomes an empty string.
    g_object_get(meldung, "text", &text, nullptr);
    std::string ergebnis(text != nullptr ? text : "");
    g_free(text);
    return ergebnis;
}

void Antworten(GtkWidget* dialog, gint antwort)
{
    // Checked before marking: without such a button the function ends here, and the dialog still
    // counts as unanswered for the poll and TearDown.
    GtkWidget* knopf = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), antwort);
    ASSERT_NE(knopf, nullptr) << "the dialog has no button for response " << antwort;
    Als_Beantwortet_Markieren(dialog);
    Klicken(knopf);
}

void Form1Test::SetUp()
{
    Gtk_Starten();
    std::string fehler;
    beschreibung = Beschreibung_Lesen(Form1_Beschreibungstext(), fehler);
    ASSERT_TRUE(beschreibung) << fehler;
    // The callback only raises a counter, so the test process carries on whatever the form asks
    // for.
    form = std::make_unique<TForm1>(*beschreibung, Dpi_Der_Anzeige(gdk_screen_get_default()),
                                    [this] { ++beenden_angefordert; });
    form->Zeigen();
    // The timer sits in the default main context, so the nested loops of modal dialogs run it too.
    // It holds a bare pointer to this fixture and has to be removed before the fixture goes.
    dialog_poll_ = g_timeout_add(20, Dialoge_Bedienen, this);
    GtkWidget* fenster = GTK_WIDGET(form->Fenster());
    Warten_Bis([&] { return gtk_widget_get_mapped(fenster) && gtk_widget_get_mapped(W("Button_JPG")); },
               "Form1 on screen");
    jpg = sandbox.Pfad("JPG");
    raw = sandbox.Pfad("RAW");
    sandbox.Anlegen({Verz("JPG"), Verz("RAW")});
}

void Form1Test::TearDown()
{
    // Whatever a failed test left open is closed, so the next one starts clean.
    while (GtkWidget* dialog = Offener_Dialog())
        Beantworten(dialog, GTK_RESPONSE_DELETE_EVENT);
    // The loop above ends because each answer marks its dialog, not because the dialog is gone.
    // Here the main loop runs until they have left the screen, so the form is not destroyed under
    // a handler that still waits for one.
    Warten_Bis([] { return !Dialog_Offen(); }, "all dialogs closed");
    g_source_remove(dialog_poll_);
    form.reset();
    while (gtk_events_pending())
        gtk_main_iteration();
}

GtkWidget* Form1Test::W(const std::string& name)
{
    GtkWidget* widget = Suchen(GTK_WIDGET(form->Fenster()), name);
    if (widget == nullptr)
        ADD_FAILURE() << "no control named " << name;
    return widget;
}

GtkTreeView* Form1Test::Liste()
{
    return GTK_TREE_VIEW(gtk_bin_get_child(GTK_BIN(W("ListBox_Loesch"))));
}

std::vector<std::string> Form1Test::Zeilen(int spalte)
{
    std::vector<std::string> zeilen;
    GtkTreeModel* modell = gtk_tree_view_get_model(Liste());
    GtkTreeIter zeile;
    for (gboolean da = gtk_tree_model_get_iter_first(modell, &zeile); da; da = gtk_tree_model_iter_next(modell, &zeile)) {
        gchar* text = nullptr;
        gtk_tree_model_get(modell, &zeile, spalte, &text, -1);
        // A null cell still adds an entry, so indexes into the result stay equal to row numbers.
        zeilen.emplace_back(text != nullptr ? text : "");
        g_free(text);
    }
    return zeilen;
}

void Form1Test::Im_Dialog(std::function<bool(GtkWidget*)> schritt)
{
    dialogschritte_.push_back(std::move(schritt));
}

bool Form1Test::Dialogschritte_Erledigt()
{
    return dialogschritte_.empty();
}

gboolean Form1Test::Dialoge_Bedienen(gpointer test)
{
    auto* self = static_cast<Form1Test*>(test);
    GtkWidget* dialog = Offener_Dialog();
    if (dialog == nullptr) {
        self->dialog_seit_ = 0;
        return G_SOURCE_CONTINUE;
    }
    const gint64 jetzt = g_get_monotonic_time();
    // 0 means no unanswered dialog is in front. The 20 seconds count from here or from the last
    // finished step: a dialog first seen at 5 s with no step finished is closed by the first poll
    // after 25 s.
    if (self->dialog_seit_ == 0)
        self->dialog_seit_ = jetzt;
    if (!self->dialogschritte_.empty()) {
        // A step that returns false is asked again on the next poll.
        auto schritt = self->dialogschritte_.front();
        // GLib does not call a source again while its callback is running, so a step that clicks,
        // and thereby runs the main loop, is not entered twice. It also stays in the queue until
        // it returns true, so Dialogschritte_Erledigt is false meanwhile.
        if (schritt(dialog)) {
            self->dialogschritte_.pop_front();
            self->dialog_seit_ = jetzt;
        }
    }
    // A dialog nobody deals with would block the test for ever.
    if (jetzt - self->dialog_seit_ > 20 * G_USEC_PER_SEC) {
        ADD_FAILURE() << "a dialog titled '" << gtk_window_get_title(GTK_WINDOW(dialog))
                      << "' stayed open with nothing to do; closing it";
        Beantworten(dialog, GTK_RESPONSE_DELETE_EVENT);
        self->dialog_seit_ = jetzt;
    }
    return G_SOURCE_CONTINUE;
}

void Form1Test::Verzeichnis_Waehlen_Lassen(const std::string& verzeichnis)
{
    // Shared because the poll calls a copy of the queued step: a flag held by value would be set
    // in that copy and lost by the next poll.
    auto angewaehlt = std::make_shared<bool>(false);
    Im_Dialog([verzeichnis, angewaehlt](GtkWidget* dialog) {
        if (!GTK_IS_FILE_CHOOSER(dialog))
            return false;
        GtkFileChooser* waehler = GTK_FILE_CHOOSER(dialog);
        if (!*angewaehlt) {
            // The chooser loads the folder asynchronously, so the step ends here and later polls
            // check whether it has arrived.
            gtk_file_chooser_set_current_folder(waehler, verzeichnis.c_str());
            *angewaehlt = true;
            return false;
        }
        gchar* ordner = gtk_file_chooser_get_current_folder(waehler);
        // An exact string comparison: the path must be spelled the way the chooser reports it.
        const bool da = ordner != nullptr && verzeichnis == ordner;
        g_free(ordner);
        if (da)
            Antworten(dialog, GTK_RESPONSE_ACCEPT);
        return da;
    });
}

void Form1Test::Verzeichnis_Waehlen(const std::string& knopf, const std::string& verzeichnis)
{
    Verzeichnis_Waehlen_Lassen(verzeichnis);
    Klick(knopf);
    // Both conditions are needed. An empty queue alone can mean the chooser is still closing; no
    // open dialog alone can mean it has not appeared yet.
    Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); },
               "choosing " + verzeichnis + " through " + knopf);
}

void Form1Test::Meldung_Bestaetigen(std::string* titel, std::string* text)
{
    // The two pointers are written later, from the poll, so the caller's strings must live until
    // the step is done.
    Im_Dialog([titel, text](GtkWidget* dialog) {
        if (!GTK_IS_MESSAGE_DIALOG(dialog))
            return false;
        *titel = gtk_window_get_title(GTK_WINDOW(dialog));
        *text = Dialogtext(dialog);
        Antworten(dialog, GTK_RESPONSE_OK);
        return true;
    });
}

bool Form1Test::Liste_Zeigen()
{
    Klick("Button_Anzeigen");
    // The visible flag is set before the window system shows anything; a mapped list can take real
    // clicks.
    return Warten_Bis([&] { return Sichtbar("ListBox_Loesch") && gtk_widget_get_mapped(GTK_WIDGET(Liste())); },
                      "the list shown");
}

void Form1Test::Beide_Waehlen()
{
    Verzeichnis_Waehlen("Button_JPG", jpg);
    Verzeichnis_Waehlen("Button_RAW", raw);
}

bool Form1Test::Beide_Waehlen_Und_Liste_Zeigen()
{
    Beide_Waehlen();
    return Liste_Zeigen();
}

int Textende(GtkWidget* label)
{
    PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(label));
    PangoRectangle tinte;
    PangoRectangle logisch;
    pango_layout_get_pixel_extents(layout, &tinte, &logisch);
    int x = 0;
    int y = 0;
    gtk_label_get_layout_offsets(GTK_LABEL(label), &x, &y);
    // Ink can reach past the logical box, and trailing spaces count only in the logical one, so
    // the larger right edge is used: offset 10 with edges 95 and 93 gives 105.
    return x + std::max(tinte.x + tinte.width, logisch.x + logisch.width);
}


void Form1Test::Entschaerft_Pruefen()
{
    EXPECT_EQ(Text("Label_Loeschen"), "Verzeichnis ersetzt, bitte neu wählen.");
    EXPECT_EQ(Text("Button_Loesch"), "nichts zu löschen");
    EXPECT_FALSE(Aktiv("Button_Loesch"));
    EXPECT_FALSE(Aktiv("Button_Anzeigen"));
    EXPECT_FALSE(Sichtbar("ListBox_Loesch"));
    EXPECT_FALSE(Sichtbar("Label_Doppelklick"));
    EXPECT_FALSE(form->Timer1_Laeuft());

    // The new caption is laid out only once the window has been resized.
    while (gtk_events_pending())
        gtk_main_iteration();
    GtkWidget* satz = Label_In(W("Label_Loeschen"));
    // A wrapped sentence would be narrower and could pass the edge check below without being
    // readable on one line.
    EXPECT_EQ(pango_layout_get_line_count(gtk_label_get_layout(GTK_LABEL(satz))), 1);
    GtkAllocation knopf;
    gtk_widget_get_allocation(W("Button_Anzeigen"), &knopf);
    EXPECT_LE(Textende(satz), knopf.x) << "the sentence runs under Button_Anzeigen";
}

namespace {

// What a label shows of a caption whose '&' marks an access key.
std::string Ohne_Zugriffstaste(const std::string& text)
{
    std::string ergebnis;
    // "&Neu" gives "Neu" and "A && B" gives "A & B"; an '&' at the very end has nothing to mark
    // and is kept.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        ergebnis += text[i];
    }
    return ergebnis;
}

int Schrifthoehe_Px(GtkWidget* label)
{
    gtk_widget_ensure_style(label);   // a hidden label has not been styled yet
    const PangoFontDescription* schrift = gtk_widget_get_style(label)->font_desc;
    // Only an absolute size is in pixels; otherwise it would be in points. Both are scaled by
    // PANGO_SCALE, 1024, so 13312 gives 13.
    EXPECT_TRUE(pango_font_description_get_size_is_absolute(schrift));
    return pango_font_description_get_size(schrift) / PANGO_SCALE;
}

std::vector<std::string> Namen_Der_Fokuskette(GtkWidget* behaelter)
{
    GList* kette = nullptr;
    std::vector<std::string> namen;
    // Returns false when no explicit chain was set, and the result is then empty. The list cells
    // belong to the caller, the widgets do not.
    if (gtk_container_get_focus_chain(GTK_CONTAINER(behaelter), &kette))
        for (GList* k = kette; k != nullptr; k = k->next)
            namen.emplace_back(gtk_widget_get_name(GTK_WIDGET(k->data)));
    g_list_free(kette);
    return namen;
}

} // namespace

void Form1Test::Wie_Beschrieben_Pruefen(int dpi)
{
    ASSERT_TRUE(beschreibung);
    const auto s = [dpi](int wert) { return Skaliert(wert, dpi); };
    GtkWindow* fenster = form->Fenster();
    GtkWidget* flaeche = gtk_bin_get_child(GTK_BIN(fenster));
    EXPECT_EQ(gtk_widget_get_name(GTK_WIDGET(fenster)), beschreibung->name);
    EXPECT_EQ(gtk_window_get_title(fenster), beschreibung->titel);

    std::map<std::string, std::vector<std::pair<int, std::string>>> tabfolgen;
    for (const Objektbeschreibung& objekt : beschreibung->objekte) {
        if (!objekt.element)
            continue;
        SCOPED_TRACE(objekt.name);
        GtkWidget* w = W(objekt.name);
        ASSERT_NE(w, nullptr);
        // A window holds a single child, so objects whose parent is the form are really placed in
        // that child.
        GtkWidget* eltern = objekt.eltern == beschreibung->name ? flaeche : W(objekt.eltern);
        ASSERT_EQ(gtk_widget_get_parent(w), eltern);

        // Where the description puts it, hidden or not; and for what is on
        // screen, where it really is. Panel1 has its own X window, so the
        // radio buttons' allocations are already relative to it.
        int x = -1;
        int y = -1;
        gtk_container_child_get(GTK_CONTAINER(eltern), w, "x", &x, "y", &y, nullptr);
        EXPECT_EQ(x, s(objekt.rahmen.links));
        EXPECT_EQ(y, s(objekt.rahmen.oben));
        // Plain labels take the size of their text, check and radio buttons
        // its width; everything else has its designed box.
        const bool breite_fest = !(objekt.typ == Elementtyp::Label && !objekt.feste_groesse) &&
                                 objekt.typ != Elementtyp::CheckBox && objekt.typ != Elementtyp::RadioButton;
        const bool hoehe_fest = !(objekt.typ == Elementtyp::Label && !objekt.feste_groesse);
        int breite = 0;
        int hoehe = 0;
        // -1 is GTK's value for "no size requested": a plain label expects -1 for both, a check
        // box -1 for the width and its scaled height.
        gtk_widget_get_size_request(w, &breite, &hoehe);
        EXPECT_EQ(breite, breite_fest ? s(objekt.rahmen.breite) : -1);
        EXPECT_EQ(hoehe, hoehe_fest ? s(objekt.rahmen.hoehe) : -1);
        if (objekt.sichtbar) {
            GtkAllocation a;
            gtk_widget_get_allocation(w, &a);
            EXPECT_EQ(a.x, s(objekt.rahmen.links));
            EXPECT_EQ(a.y, s(objekt.rahmen.oben));
            if (breite_fest) {
                EXPECT_EQ(a.width, s(objekt.rahmen.breite));
            }
            if (hoehe_fest) {
                EXPECT_EQ(a.height, s(objekt.rahmen.hoehe));
            }
        }

        if (objekt.typ != Elementtyp::Panel && objekt.typ != Elementtyp::ListBox) {
            EXPECT_EQ(Beschriftung(w), Ohne_Zugriffstaste(objekt.beschriftung));
            // An object without a height of its own takes the form's: 0 under a form height of 13
            // expects 13, scaled.
            const int schrifthoehe = objekt.schrifthoehe > 0 ? objekt.schrifthoehe : beschreibung->schrifthoehe;
            EXPECT_EQ(Schrifthoehe_Px(Label_In(w)), s(schrifthoehe));
        }
        EXPECT_EQ(gtk_widget_get_visible(w) != FALSE, objekt.sichtbar);
        // Sensitivity includes the parents', while the visible flag above is the widget's own. An
        // insensitive parent would make this fail for a child described as enabled.
        EXPECT_EQ(gtk_widget_is_sensitive(w) != FALSE, objekt.aktiviert);
        if (GTK_IS_TOGGLE_BUTTON(w)) {
            EXPECT_EQ(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w)) != FALSE, objekt.angehakt);
        }
        if (objekt.standardknopf) {
            EXPECT_EQ(gtk_window_get_default_widget(fenster), w);
        }
        // A negative tab value keeps the object out of the expected order.
        if (objekt.tab >= 0)
            tabfolgen[objekt.eltern].emplace_back(objekt.tab, objekt.name);
    }

    for (auto& [eltern, folge] : tabfolgen) {
        SCOPED_TRACE("tab order in " + eltern);
        // Pairs sort by tab value, then by name: 2, 0, 1 become 0, 1, 2. The focus chain must
        // match exactly, so an extra widget in it fails as well.
        std::sort(folge.begin(), folge.end());
        std::vector<std::string> namen;
        for (const auto& [tab, name] : folge)
            namen.push_back(name);
        EXPECT_EQ(Namen_Der_Fokuskette(eltern == beschreibung->name ? flaeche : W(eltern)), namen);
    }
}
