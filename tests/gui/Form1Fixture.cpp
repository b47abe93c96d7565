#include "Form1Fixture.h"

#include "Bildschirmpunkt.h"
#include "Dichte.h"
#include "Fensterbeschreibung.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <clocale>
#include <fstream>

namespace {

Display* X()
{
    return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

const char* const Beantwortet = "rjl-test-beantwortet";

void Als_Beantwortet_Markieren(GtkWidget* dialog)
{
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
    XSync(X(), False);
    while (gtk_events_pending())
        gtk_main_iteration();
}

void Zeiger_Nach(int x, int y)
{
    XTestFakeMotionEvent(X(), -1, x, y, CurrentTime);
}

void Sammeln(GtkWidget* widget, gpointer liste)
{
    static_cast<std::vector<GtkWidget*>*>(liste)->push_back(widget);
}

} // namespace

void Gtk_Starten()
{
    static bool gestartet = false;
    if (gestartet)
        return;
    std::setlocale(LC_ALL, "");
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display; run under tests/gui/mit-xvfb.sh";
    gestartet = true;
}

bool Warten_Bis(const std::function<bool()>& bedingung, const std::string& was, double sekunden)
{
    const guint wecker = g_timeout_add(10, Wecken, nullptr);
    const gint64 frist = g_get_monotonic_time() + static_cast<gint64>(sekunden * G_USEC_PER_SEC);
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
    if (fokus != oben)
        gtk_widget_grab_focus(fokus);
    Warten_Bis(
        [&] {
            return gtk_window_has_toplevel_focus(GTK_WINDOW(oben)) &&
                   (fokus == oben || gtk_widget_has_focus(fokus));
        },
        "keyboard focus on " + std::string(gtk_widget_get_name(fokus)));
    int x = 0;
    int y = 0;
    Bildschirmpunkt(oben, 5, 5, &x, &y);
    Zeiger_Nach(x, y);
    const KeyCode mod = modifikator != 0 ? XKeysymToKeycode(X(), modifikator) : 0;
    const KeyCode code = XKeysymToKeycode(X(), keysym);
    if (mod != 0)
        XTestFakeKeyEvent(X(), mod, True, CurrentTime);
    XTestFakeKeyEvent(X(), code, True, CurrentTime);
    XTestFakeKeyEvent(X(), code, False, CurrentTime);
    if (mod != 0)
        XTestFakeKeyEvent(X(), mod, False, CurrentTime);
    if (GTK_IS_DIALOG(fokus))
        Als_Beantwortet_Markieren(fokus);
    Eingabe_Abarbeiten();
}

void Schliessen_Anfordern(GtkWidget* fenster)
{
    if (GTK_IS_DIALOG(fenster))
        Als_Beantwortet_Markieren(fenster);
    XEvent ereignis{};
    ereignis.xclient.type = ClientMessage;
    ereignis.xclient.window = GDK_WINDOW_XID(gtk_widget_get_window(fenster));
    ereignis.xclient.message_type = XInternAtom(X(), "WM_PROTOCOLS", False);
    ereignis.xclient.format = 32;
    ereignis.xclient.data.l[0] = static_cast<long>(XInternAtom(X(), "WM_DELETE_WINDOW", False));
    ereignis.xclient.data.l[1] = CurrentTime;
    XSendEvent(X(), ereignis.xclient.window, False, NoEventMask, &ereignis);
    XFlush(X());
}

GtkWidget* Suchen(GtkWidget* wurzel, const std::string& name)
{
    if (name == gtk_widget_get_name(wurzel))
        return wurzel;
    if (!GTK_IS_CONTAINER(wurzel))
        return nullptr;
    std::vector<GtkWidget*> kinder;
    gtk_container_forall(GTK_CONTAINER(wurzel), Sammeln, &kinder);
    for (GtkWidget* kind : kinder)
        if (GtkWidget* gefunden = Suchen(kind, name))
            return gefunden;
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
    for (GList* f = fenster; f != nullptr; f = f->next) {
        GtkWidget* w = GTK_WIDGET(f->data);
        if (GTK_IS_DIALOG(w) && gtk_widget_get_mapped(w) && gtk_window_get_modal(GTK_WINDOW(w)) &&
            (auch_beantwortete || g_object_get_data(G_OBJECT(w), Beantwortet) == nullptr))
            vorne = w;
    }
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
    Als_Beantwortet_Markieren(dialog);
    gtk_dialog_response(GTK_DIALOG(dialog), antwort);
}

std::string Dialogtext(GtkWidget* meldung)
{
    gchar* text = nullptr;
    g_object_get(meldung, "text", &text, nullptr);
    std::string ergebnis(text != nullptr ? text : "");
    g_free(text);
    return ergebnis;
}

void Antworten(GtkWidget* dialog, gint antwort)
{
    GtkWidget* knopf = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), antwort);
    ASSERT_NE(knopf, nullptr) << "the dialog has no button for response " << antwort;
    Als_Beantwortet_Markieren(dialog);
    Klicken(knopf);
}

void Form1Test::SetUp()
{
    Gtk_Starten();
    std::string fehler;
    const auto beschreibung = Beschreibung_Lesen(Form1_Beschreibungstext(), fehler);
    ASSERT_TRUE(beschreibung) << fehler;
    form = std::make_unique<TForm1>(*beschreibung, Dpi_Der_Anzeige(gdk_screen_get_default()),
                                    [this] { ++beenden_angefordert; });
    form->Zeigen();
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
    if (self->dialog_seit_ == 0)
        self->dialog_seit_ = jetzt;
    if (!self->dialogschritte_.empty()) {
        // A step that returns false is asked again on the next poll.
        auto schritt = self->dialogschritte_.front();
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
    auto angewaehlt = std::make_shared<bool>(false);
    Im_Dialog([verzeichnis, angewaehlt](GtkWidget* dialog) {
        if (!GTK_IS_FILE_CHOOSER(dialog))
            return false;
        GtkFileChooser* waehler = GTK_FILE_CHOOSER(dialog);
        if (!*angewaehlt) {
            gtk_file_chooser_set_current_folder(waehler, verzeichnis.c_str());
            *angewaehlt = true;
            return false;
        }
        gchar* ordner = gtk_file_chooser_get_current_folder(waehler);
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
    Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); },
               "choosing " + verzeichnis + " through " + knopf);
}

void Form1Test::Meldung_Bestaetigen(std::string* titel, std::string* text)
{
    Im_Dialog([titel, text](GtkWidget* dialog) {
        if (!GTK_IS_MESSAGE_DIALOG(dialog))
            return false;
        *titel = gtk_window_get_title(GTK_WINDOW(dialog));
        *text = Dialogtext(dialog);
        Antworten(dialog, GTK_RESPONSE_OK);
        return true;
    });
}

void Form1Test::Paar_Anlegen(int paare, int verwaiste_raw, int verwaiste_jpg)
{
    for (int i = 1; i <= paare + verwaiste_raw; ++i)
        sandbox.Datei("RAW/IMG_" + std::to_string(1000 + i) + ".CR3");
    for (int i = 1; i <= paare; ++i)
        sandbox.Datei("JPG/IMG_" + std::to_string(1000 + i) + ".JPG");
    for (int i = 1; i <= verwaiste_jpg; ++i)
        sandbox.Datei("JPG/IMG_" + std::to_string(2000 + i) + ".JPG");
}
