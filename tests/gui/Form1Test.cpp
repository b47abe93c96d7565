/*
 * Each test works the window as a user would, through clicks, keys and dialog answers, and then
 * compares captions, visibility, sensitivity and the files on disk with what should have come of
 * it. Most tests lay out paired image files in the sandbox, choose the JPG and RAW directories
 * through the chooser, and go on from the pairing that results. Anything to be done inside a modal
 * dialog is queued before the click that opens it, because the click leads into a nested loop.
 * After a click whose effect is not immediate, a test waits for a visible result before it checks
 * the rest, so the order of queue, click, wait and check has to be kept.
 */
#include "Form1Fixture.h"

#include "Texte.h"

#include <X11/keysym.h>
#include <gdk/gdkkeysyms.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

// One row of the expected start layout. A height of 0 is left unchecked just as a width of 0 is,
// and the position is compared only for widgets expected to be visible.
struct Entwurf {
    const char* name;
    int links, oben, breite, hoehe;   // breite 0: sized to its text
    const char* text;
    bool sichtbar;
    bool aktiv;
};

// Positions relative to the parent's client area (Panel1 for the radio buttons).
const Entwurf Entwuerfe[] = {
    {"BitBtn1", 371, 447, 75, 25, "OK", true, true},
    {"Button_Loesch", 17, 447, 347, 25, "nichts zu löschen", true, false},
    {"Button_Anzeigen", 312, 245, 75, 25, "anzeigen", true, false},
    {"Button_JPG", 192, 16, 75, 25, "wählen", true, true},
    {"Button_RAW", 195, 88, 75, 25, "wählen", true, true},
    {"CheckBox_ABC", 19, 152, 0, 22, "JPG ohne Ziffer am Ende ausschließen", true, true},
    {"Label1", 16, 16, 0, 0, "Verzeichnis für JPG:", true, true},
    {"Label2", 368, 16, 0, 0, "Dateien", true, true},
    {"Label3", 19, 88, 0, 0, "Verzeichnis für RAW", true, true},
    {"Label4", 371, 88, 0, 0, "Dateien", true, true},
    {"Label5", 17, 476, 0, 0, "Version 1.0.0", true, true},
    {"Label_Loeschen", 16, 252, 0, 0, "Es sind keine Dateien zu löschen.", true, true},
    {"Label_Hinweis", 19, 184, 0, 0, "bitte Verzeichnisse wählen", true, true},
    {"Label_RAW", 22, 121, 0, 0, "noch nicht gewählt", true, true},
    {"Label_JPGZahl", 296, 16, 64, 18, "---", true, true},
    {"Label_JPG", 19, 49, 0, 0, "noch nicht gewählt", true, true},
    {"Label_Doppelklick", 16, 416, 0, 0, "Dateien mit Doppelklick anzeigen lassen", false, true},
    {"Label_RAWZahl", 296, 88, 64, 18, "---", true, true},
    {"ListBox_Loesch", 16, 280, 430, 134, "", false, true},
    {"Panel1", 16, 205, 363, 30, "", true, true},
    {"RadioButton_RAW", 8, 3, 0, 22, "RAW löschen", true, true},
    {"RadioButton_JPG", 184, 3, 0, 22, "JPG löschen", true, true},
};

int Schrifthoehe_Px(GtkWidget* label)
{
    // Without this the style of a label that was never shown would not yet carry its own font.
    gtk_widget_ensure_style(label);   // a hidden label has not been styled yet
    const PangoFontDescription* schrift = gtk_widget_get_style(label)->font_desc;
    // The division below yields pixels only for an absolute size: 16 px is stored as 16 * 1024 =
    // 16384 units. A size in points would come out as a number too, but of another unit, so this
    // records a failure.
    EXPECT_TRUE(pango_font_description_get_size_is_absolute(schrift));
    return pango_font_description_get_size(schrift) / PANGO_SCALE;
}

GtkWidget* Label_In(GtkWidget* widget)
{
    // A label stands for itself, so callers can pass a plain label as well as a button or check
    // box.
    if (GTK_IS_LABEL(widget))
        return widget;
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    // The list nodes belong to the caller and are freed below; the child widgets stay owned by
    // their container.
    GList* kinder = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* gefunden = nullptr;
    // Depth first, and the loop ends at the first label found, so the icon beside a button's
    // caption does not matter.
    for (GList* k = kinder; k != nullptr && gefunden == nullptr; k = k->next)
        gefunden = Label_In(GTK_WIDGET(k->data));
    g_list_free(kinder);
    return gefunden;
}

// Reads the tab order that was set explicitly on a container. GTK returns FALSE when none was set,
// and the result is then empty, so a missing chain fails the comparison instead of passing for the
// default order.
std::vector<std::string> Namen_Der_Fokuskette(GtkWidget* behaelter)
{
    GList* kette = nullptr;
    std::vector<std::string> namen;
    if (gtk_container_get_focus_chain(GTK_CONTAINER(behaelter), &kette))
        for (GList* k = kette; k != nullptr; k = k->next)
            namen.emplace_back(gtk_widget_get_name(GTK_WIDGET(k->data)));
    // Frees the list nodes only; a chain that was never filled is null, which g_list_free accepts.
    g_list_free(kette);
    return namen;
}

// Returns the file's bytes unchanged; binary mode and the stream buffer iterators keep white space
// and line ends. A file that cannot be opened gives an empty string.
std::string Lesen(const std::string& pfad)
{
    std::ifstream datei(pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(datei), std::istreambuf_iterator<char>()};
}

} // namespace

TEST_F(Form1Test, StartsInItsDesignedState)
{
    GtkWidget* fenster = GTK_WIDGET(form->Fenster());
    EXPECT_EQ(gtk_window_get_title(form->Fenster()), std::string("RAW oder JPG löschen"));
    EXPECT_STREQ(gtk_widget_get_name(fenster), "Form1");
    EXPECT_TRUE(gtk_window_get_resizable(form->Fenster()));
    int x = 0;
    int y = 0;
    // Root window coordinates of the window's own area, so the two numbers below are a place on
    // the screen.
    gdk_window_get_origin(gtk_widget_get_window(fenster), &x, &y);
    EXPECT_EQ(x, 521);
    EXPECT_EQ(y, 298);
    GtkAllocation flaeche;
    gtk_widget_get_allocation(fenster, &flaeche);
    EXPECT_EQ(flaeche.width, 454);
    EXPECT_EQ(flaeche.height, 498);

    for (const Entwurf& e : Entwuerfe) {
        SCOPED_TRACE(e.name);
        GtkWidget* w = W(e.name);
        // Has to end the test here, since the calls that follow would be made on a null widget.
        ASSERT_NE(w, nullptr);
        GtkAllocation a;
        gtk_widget_get_allocation(w, &a);
        // Panel1 has its own X window, so the radio buttons' allocations
        // are already relative to it.
        if (e.sichtbar) {
            // Checked for visible widgets only: a hidden child gets no allocation from its
            // container, so its numbers would say nothing about the design.
            EXPECT_EQ(a.x, e.links);
            EXPECT_EQ(a.y, e.oben);
            if (e.breite > 0) {
                EXPECT_EQ(a.width, e.breite);
            }
            if (e.hoehe > 0) {
                EXPECT_EQ(a.height, e.hoehe);
            }
        }
        // Panel1 and ListBox_Loesch hold other widgets and have no caption of their own. They are
        // left out of the text check and, below, of the font check, where the search would
        // otherwise descend into Panel1 and find a radio button's label.
        const bool behaelter = GTK_IS_FIXED(w) || GTK_IS_SCROLLED_WINDOW(w);
        if (!behaelter) {
            EXPECT_EQ(Text(e.name), e.text);
        }
        EXPECT_EQ(Sichtbar(e.name), e.sichtbar);
        EXPECT_EQ(Aktiv(e.name), e.aktiv);
        if (GtkWidget* label = behaelter ? nullptr : Label_In(w)) {
            // Label5, the version line, is the one entry with the small font of 11 px; the other
            // captions have 16 px.
            EXPECT_EQ(Schrifthoehe_Px(label), std::string(e.name) == "Label5" ? 11 : 16);
        }
    }

    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(W("CheckBox_ABC"))));
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(W("RadioButton_RAW"))));
    EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(W("RadioButton_JPG"))));
    // Buttons of one group share the same list, so equal pointers show that checking one unchecks
    // the other.
    EXPECT_EQ(gtk_radio_button_get_group(GTK_RADIO_BUTTON(W("RadioButton_RAW"))),
              gtk_radio_button_get_group(GTK_RADIO_BUTTON(W("RadioButton_JPG"))));
    EXPECT_EQ(gtk_tree_selection_get_mode(gtk_tree_view_get_selection(Liste())), GTK_SELECTION_SINGLE);
    EXPECT_FALSE(form->Timer1_Laeuft());

    // BitBtn1: the default button, OK with the O as access key and the stock icon.
    EXPECT_TRUE(gtk_widget_has_default(W("BitBtn1")) || gtk_widget_get_can_default(W("BitBtn1")));
    // GTK reports the access key in lower case, hence GDK_KEY_o although the caption shows a
    // capital O.
    EXPECT_EQ(gtk_label_get_mnemonic_keyval(GTK_LABEL(Label_In(W("BitBtn1")))), static_cast<guint>(GDK_KEY_o));

    EXPECT_EQ(Namen_Der_Fokuskette(gtk_widget_get_parent(W("Button_JPG"))),
              (std::vector<std::string>{"Button_JPG", "Button_RAW", "CheckBox_ABC", "BitBtn1", "Button_Anzeigen",
                                        "ListBox_Loesch", "Panel1", "Button_Loesch"}));
    // The tab order is not the order on screen: RadioButton_JPG comes first although it stands to
    // the right, at x 184 against 8.
    EXPECT_EQ(Namen_Der_Fokuskette(W("Panel1")), (std::vector<std::string>{"RadioButton_JPG", "RadioButton_RAW"}));
}

// The road of a typical use: both directories through the chooser, the list,
// deleting, the result box.
TEST_F(Form1Test, TypicalRoadFromChoosingToDeleting)
{
    // Seven names exist on both sides and three more as RAW only: IMG_1001 to IMG_1007 are pairs,
    // IMG_1008 to IMG_1010 are surplus. That makes 7 JPG and 10 RAW files, and 3 of 10 stays below
    // the 50% at which the plausibility guard steps in.
    Paar_Anlegen(7, 3);

    Verzeichnis_Waehlen("Button_JPG", jpg);
    EXPECT_EQ(Text("Label_JPG"), jpg + "/");
    EXPECT_EQ(Text("Label_JPGZahl"), "7");
    EXPECT_EQ(Text("Label_Hinweis"), "bitte Verzeichnisse wählen");

    // The second opening starts in the parent of the first choice, with it selected.
    std::string ordner_beim_oeffnen;
    std::string auswahl_beim_oeffnen;
    // Queued ahead of the steps that Verzeichnis_Waehlen needs for itself, so the chooser is
    // looked at before another directory is picked in it. The step is repeated until the selection
    // has been loaded, and each pass overwrites what the one before it stored.
    Im_Dialog([&](GtkWidget* dialog) {
        gchar* ordner = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
        gchar* auswahl = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        // Both calls can return null, for which an empty string is stored; the strings they do
        // return belong to the caller.
        ordner_beim_oeffnen = ordner != nullptr ? ordner : "";
        auswahl_beim_oeffnen = auswahl != nullptr ? auswahl : "";
        g_free(ordner);
        g_free(auswahl);
        // Until the parent has been read, the chooser reports the folder itself.
        return auswahl_beim_oeffnen == jpg;
    });
    Verzeichnis_Waehlen("Button_RAW", raw);
    EXPECT_EQ(ordner_beim_oeffnen, sandbox.Wurzel());
    EXPECT_EQ(auswahl_beim_oeffnen, jpg);
    EXPECT_EQ(Text("Label_RAW"), raw + "/");
    EXPECT_EQ(Text("Label_RAWZahl"), "10");
    EXPECT_EQ(Text("Label_Hinweis"), "Mehr RAW Dateien als JPG Dateien");
    EXPECT_EQ(Text("Label_Loeschen"), "Es sind 3 RAW-Dateien zu löschen.");
    EXPECT_EQ(Text("Button_Loesch"), "3 RAW-Dateien löschen");
    EXPECT_TRUE(Aktiv("Button_Loesch"));
    ASSERT_TRUE(Aktiv("Button_Anzeigen"));
    EXPECT_FALSE(Sichtbar("ListBox_Loesch"));

    Klick("Button_Anzeigen");
    ASSERT_TRUE(Warten_Bis([&] { return Sichtbar("ListBox_Loesch"); }, "the list shown"));
    EXPECT_TRUE(Sichtbar("Label_Doppelklick"));
    EXPECT_TRUE(form->Timer1_Laeuft());
    EXPECT_EQ(Zeilen(), (std::vector<std::string>{raw + "/IMG_1008.CR3", raw + "/IMG_1009.CR3", raw + "/IMG_1010.CR3"}));

    std::string titel;
    std::string text;
    GtkMessageType art = GTK_MESSAGE_OTHER;
    bool zentriert = false;
    // Everything is read before the dialog is answered, because the dialog may be gone afterwards.
    // The locals are captured by reference, so they must outlive the step; the wait below sees to
    // that.
    Im_Dialog([&](GtkWidget* dialog) {
        GtkWindowPosition lage = GTK_WIN_POS_NONE;
        g_object_get(dialog, "message-type", &art, "window-position", &lage, nullptr);
        // Both parts are needed: the position setting only has a meaning together with the parent
        // window it refers to.
        zentriert = gtk_window_get_transient_for(GTK_WINDOW(dialog)) == form->Fenster() &&
                    lage == GTK_WIN_POS_CENTER_ON_PARENT;
        titel = gtk_window_get_title(GTK_WINDOW(dialog));
        text = Dialogtext(dialog);
        Antworten(dialog, GTK_RESPONSE_OK);
        return true;
    });
    Klick("Button_Loesch");
    // An empty queue only says that the answer was given. The handler goes on after its nested
    // loop returns, so the labels may be checked only once no dialog is open either.
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "the result box"));
    EXPECT_EQ(titel, "Ergebnis");
    EXPECT_EQ(text, "3 Dateien gelöscht, 0 Fehler");
    EXPECT_EQ(art, GTK_MESSAGE_INFO);
    EXPECT_TRUE(zentriert);
    EXPECT_EQ(Text("Button_Loesch"), "nichts zu löschen");
    EXPECT_FALSE(Aktiv("Button_Loesch"));
    EXPECT_FALSE(Aktiv("Button_Anzeigen"));
    EXPECT_FALSE(Sichtbar("ListBox_Loesch"));
    // Without a full stop, unlike the caption the window starts with. The difference shows that
    // the text was written by the handler and is not left over from the start.
    EXPECT_EQ(Text("Label_Loeschen"), "Es sind keine Dateien zu löschen");
    EXPECT_EQ(Text("Label_RAWZahl"), "7");
    // Only the surplus files may be gone: IMG_1001 to IMG_1007 have to exist still, IMG_1008 to
    // IMG_1010 must not. The loop below then checks that no JPG file was touched.
    for (int i = 1001; i <= 1010; ++i)
        EXPECT_EQ(sandbox.Existiert("RAW/IMG_" + std::to_string(i) + ".CR3"), i <= 1007) << i;
    for (int i = 1001; i <= 1007; ++i)
        EXPECT_TRUE(sandbox.Existiert("JPG/IMG_" + std::to_string(i) + ".JPG")) << i;
}

// Cancelling the chooser after a pairing changes the count label and the
// sentence only, whichever way it is cancelled.
TEST_F(Form1Test, CancellingTheChooserAfterAPairingKeepsTheDirectoryAndTheDeleteButton)
{
    Paar_Anlegen(7, 3);
    Verzeichnis_Waehlen("Button_JPG", jpg);
    Verzeichnis_Waehlen("Button_RAW", raw);
    ASSERT_EQ(Text("Button_Loesch"), "3 RAW-Dateien löschen");

    // Three ways out of the chooser that must all come to the same result: the button's response,
    // a real key press, and the request a window manager sends.
    const struct {
        const char* weg;
        std::function<void(GtkWidget*)> abbrechen;
    } wege[] = {
        {"Cancel button", [](GtkWidget* d) { Antworten(d, GTK_RESPONSE_CANCEL); }},
        {"Escape", [](GtkWidget* d) { Taste(d, XK_Escape); }},
        {"close button", [](GtkWidget* d) { Schliessen_Anfordern(d); }},
    };
    for (const auto& w : wege) {
        SCOPED_TRACE(w.weg);
        // Showing the list first gives each round something that opening the chooser has to hide
        // again.
        Klick("Button_Anzeigen");
        ASSERT_TRUE(Warten_Bis([&] { return Sichtbar("ListBox_Loesch"); }, "the list shown"));
        Im_Dialog([&](GtkWidget* d) {
            // Returning false keeps the step in the queue, so it is tried again until the dialog
            // in front is a chooser.
            if (!GTK_IS_FILE_CHOOSER(d))
                return false;
            w.abbrechen(d);
            return true;
        });
        Klick("Button_JPG");
        ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); },
                               "the chooser cancelled"));
        EXPECT_EQ(Text("Label_JPGZahl"), "---");
        EXPECT_EQ(Text("Label_Loeschen"), "Es sind keine Dateien zu löschen");
        EXPECT_EQ(Text("Label_JPG"), jpg + "/");
        // The pairing itself outlives the cancel: the directory and the three files armed for
        // deletion are kept while the count and the sentence are reset.
        EXPECT_EQ(Text("Button_Loesch"), "3 RAW-Dateien löschen");
        EXPECT_TRUE(Aktiv("Button_Loesch"));
        // Opening the chooser hid the list.
        EXPECT_FALSE(Sichtbar("ListBox_Loesch"));
        EXPECT_FALSE(Aktiv("Button_Anzeigen"));
        // Make the list showable again for the next way.
        Klicken(W("RadioButton_JPG"));
        // The detour through JPG is needed because clicking the button that is already checked
        // runs nothing. Only a real change of mode evaluates the pairing again and enables
        // Button_Anzeigen for the next round.
        Klicken(W("RadioButton_RAW"));
        ASSERT_TRUE(Warten_Bis([&] { return Aktiv("Button_Anzeigen"); }, "the pairing evaluated again"));
    }
    EXPECT_EQ(beenden_angefordert, 0);
}

TEST_F(Form1Test, ModeSwitchEvaluatesTheOtherSideAndClickingTheCheckedButtonRunsNothing)
{
    // The third argument adds a JPG without a RAW partner, IMG_2001.JPG. Each mode thus has a
    // result of its own: 3 files to delete for RAW and 1 for JPG.
    Paar_Anlegen(7, 3, 1);
    Verzeichnis_Waehlen("Button_JPG", jpg);
    Verzeichnis_Waehlen("Button_RAW", raw);
    ASSERT_EQ(Text("Label_Loeschen"), "Es sind 3 RAW-Dateien zu löschen.");
    Klick("Button_Anzeigen");
    ASSERT_TRUE(Warten_Bis([&] { return Sichtbar("ListBox_Loesch"); }, "the list shown"));

    // The handler would hide the list; a click on the checked button must not.
    Klick("RadioButton_RAW");
    // A click that does nothing leaves nothing to wait for. Opening and cancelling the chooser
    // after it gives the test a result it can see.
    Im_Dialog([](GtkWidget* d) {
        Antworten(d, GTK_RESPONSE_CANCEL);
        return true;
    });
    Klick("Button_JPG");
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "chooser"));
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(W("RadioButton_RAW"))));
    EXPECT_EQ(Text("Label_Loeschen"), "Es sind keine Dateien zu löschen");   // from the cancel, not a mode run

    Klick("RadioButton_JPG");
    // A count of one has its own singular wording, here and on the button.
    ASSERT_TRUE(Warten_Bis([&] { return Text("Label_Loeschen") == "Es ist 1 JPG-Datei zu löschen."; }, "JPG mode"));
    EXPECT_EQ(Text("Button_Loesch"), "1 JPG-Datei löschen");
    EXPECT_FALSE(Sichtbar("ListBox_Loesch"));
    EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(W("RadioButton_RAW"))));

    Klick("Button_Anzeigen");
    ASSERT_TRUE(Warten_Bis([&] { return Sichtbar("ListBox_Loesch"); }, "the list shown"));
    EXPECT_EQ(Zeilen(), (std::vector<std::string>{jpg + "/IMG_2001.JPG"}));
    // The first click hits the button that is already checked, the second one changes the mode;
    // only the second leads to the sentence waited for.
    Klick("RadioButton_JPG");
    Klick("RadioButton_RAW");
    ASSERT_TRUE(Warten_Bis([&] { return Text("Label_Loeschen") == "Es sind 3 RAW-Dateien zu löschen."; }, "RAW mode"));
    EXPECT_FALSE(Sichtbar("ListBox_Loesch"));
}

TEST_F(Form1Test, DigitFilterCheckBoxWithAndWithoutAJpgDirectory)
{
    // Four pairs and one RAW without a partner. The copy added below, IMG_1001a.JPG, ends in a
    // letter, so the filter decides whether 5 or 4 JPG files are counted.
    Paar_Anlegen(4, 1);
    sandbox.Datei("JPG/IMG_1001a.JPG");

    // No JPG directory yet: no search, the nothing-to-delete state.
    Klick("CheckBox_ABC");
    ASSERT_TRUE(Warten_Bis([&] { return !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(W("CheckBox_ABC"))); },
                           "check box unticked"));
    EXPECT_EQ(Text("Label_JPGZahl"), "---");
    EXPECT_EQ(Text("Label_Loeschen"), "Es sind keine Dateien zu löschen");
    EXPECT_EQ(Text("Button_Loesch"), "nichts zu löschen");

    Verzeichnis_Waehlen("Button_JPG", jpg);
    EXPECT_EQ(Text("Label_JPGZahl"), "5");   // unticked: the edited copy counts
    Verzeichnis_Waehlen("Button_RAW", raw);
    // The edited copy changes the JPG count but not this result: it has no RAW partner and does
    // not stand in for the one JPG that is missing.
    ASSERT_EQ(Text("Label_Loeschen"), "Es ist 1 RAW-Datei zu löschen.");
    Klick("Button_Anzeigen");
    ASSERT_TRUE(Warten_Bis([&] { return Sichtbar("ListBox_Loesch"); }, "the list shown"));

    Klick("CheckBox_ABC");
    // The handler reads the directory again, so the count falls from 5 to 4 without the directory
    // being chosen a second time.
    ASSERT_TRUE(Warten_Bis([&] { return Text("Label_JPGZahl") == "4"; }, "JPG side read again with the filter"));
    EXPECT_FALSE(Sichtbar("ListBox_Loesch"));
    EXPECT_EQ(Text("Label_Loeschen"), "Es ist 1 RAW-Datei zu löschen.");
    EXPECT_TRUE(Aktiv("Button_Loesch"));
}

// Two unrelated directories: the guard's box, then the warning and no armed
// delete button.
TEST_F(Form1Test, PlausibilityGuardWarnsAndDisarms)
{
    // Six of the ten RAW files have no JPG, which is 60% and so over the limit of 50%.
    Paar_Anlegen(4, 6);
    Verzeichnis_Waehlen("Button_JPG", jpg);
    std::string titel;
    std::string text;
    // The chooser and the guard's box both come from one click on Button_RAW. Both steps are
    // therefore queued first, in the order in which the dialogs appear, and the click is made by
    // hand.
    Verzeichnis_Waehlen_Lassen(raw);
    Im_Dialog([&](GtkWidget* d) {
        // The chooser may still be in front when this step is first tried; only a message box is
        // to be read and closed here.
        if (!GTK_IS_MESSAGE_DIALOG(d))
            return false;
        titel = gtk_window_get_title(GTK_WINDOW(d));
        text = Dialogtext(d);
        Taste(d, XK_Escape);   // counts as OK
        return true;
    });
    Klick("Button_RAW");
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "guard box"));
    EXPECT_EQ(titel, "Fehler");
    EXPECT_EQ(text, "Mehr als 50% der RAW Dateien zu löschen, vermutlich falsches Verzeichnis !");
    EXPECT_EQ(Text("Label_Loeschen"), "offenbar nicht passende Verzeichnisse");
    EXPECT_EQ(Text("Button_Loesch"), "nichts zu löschen");
    EXPECT_FALSE(Aktiv("Button_Loesch"));
    EXPECT_FALSE(Aktiv("Button_Anzeigen"));
}

// Files deleted from outside while the list is shown: the poll rebuilds the
// list, and when the last one goes it hides the list and stops.
TEST_F(Form1Test, PollFollowsFilesRemovedFromOutsideAndStopsWhenNoneIsLeft)
{
    Paar_Anlegen(7, 3);
    Verzeichnis_Waehlen("Button_JPG", jpg);
    Verzeichnis_Waehlen("Button_RAW", raw);
    Klick("Button_Anzeigen");
    ASSERT_TRUE(Warten_Bis([&] { return Sichtbar("ListBox_Loesch"); }, "the list shown"));

    ASSERT_EQ(unlink(sandbox.Pfad("RAW/IMG_1009.CR3").c_str()), 0);
    // Waits on the rows themselves, because the unlink is noticed only at the next poll.
    ASSERT_TRUE(Warten_Bis([&] { return Zeilen().size() == 2; }, "the list without the removed file", 5));
    EXPECT_EQ(Zeilen(), (std::vector<std::string>{raw + "/IMG_1008.CR3", raw + "/IMG_1010.CR3"}));
    // Ten RAW files less the one removed; the counts follow the poll as well as the list.
    EXPECT_EQ(Text("Label_RAWZahl"), "9");
    EXPECT_EQ(Text("Label_Loeschen"), "Es sind 2 RAW-Dateien zu löschen.");
    EXPECT_TRUE(Sichtbar("ListBox_Loesch"));
    EXPECT_TRUE(form->Timer1_Laeuft());

    ASSERT_EQ(unlink(sandbox.Pfad("RAW/IMG_1008.CR3").c_str()), 0);
    ASSERT_EQ(unlink(sandbox.Pfad("RAW/IMG_1010.CR3").c_str()), 0);
    // A poll may fall between the two unlinks and show a single row for a while. The stopped timer
    // is the final state in either case, so it is what the test waits for.
    ASSERT_TRUE(Warten_Bis([&] { return !form->Timer1_Laeuft(); }, "the timer stopped", 5));
    EXPECT_FALSE(Sichtbar("ListBox_Loesch"));
    EXPECT_FALSE(Sichtbar("Label_Doppelklick"));
    EXPECT_EQ(Text("Button_Loesch"), "nichts zu löschen");
    // With the three surplus files gone there are 7 files on each side, and the hint changes from
    // more RAW files to equally many.
    EXPECT_EQ(Text("Label_Hinweis"), "Gleich viele Dateien in JPG und RAW");
}

// The chooser's nested loop keeps the poll going: a file removed while it is
// open shows up in the counts before it closes.
TEST_F(Form1Test, TimerTicksWhileTheChooserIsOpen)
{
    Paar_Anlegen(7, 3);
    Verzeichnis_Waehlen("Button_JPG", jpg);
    Verzeichnis_Waehlen("Button_RAW", raw);
    Klick("Button_Anzeigen");
    ASSERT_TRUE(Warten_Bis([&] { return Sichtbar("ListBox_Loesch"); }, "the list shown"));

    bool entfernt = false;
    bool im_dialog_gezaehlt = false;
    // One step in two stages. The first successful call removes the file and returns false, which
    // keeps the step and the dialog; later calls wait for the new sentence. The chooser is
    // cancelled only after that, so the change must have come from a poll inside its nested loop.
    Im_Dialog([&](GtkWidget* d) {
        if (!entfernt) {
            entfernt = unlink(sandbox.Pfad("RAW/IMG_1008.CR3").c_str()) == 0;
            return false;
        }
        if (Text("Label_Loeschen") != "Es sind 2 RAW-Dateien zu löschen.")
            return false;
        im_dialog_gezaehlt = true;
        Antworten(d, GTK_RESPONSE_CANCEL);
        return true;
    });
    Klick("Button_JPG");
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "the poll", 10));
    // Set only after the new count was read with the chooser still open.
    EXPECT_TRUE(im_dialog_gezaehlt);
    EXPECT_EQ(Text("Label_RAWZahl"), "9");
}

// Return goes to the default button (ending the program) except on a push
// button, which it clicks; Escape does nothing.
TEST_F(Form1Test, KeyboardReturnEscapeAndAccessKey)
{
    Paar_Anlegen(7, 3);
    Verzeichnis_Waehlen("Button_JPG", jpg);
    Verzeichnis_Waehlen("Button_RAW", raw);
    Klick("Button_Anzeigen");
    ASSERT_TRUE(Warten_Bis([&] { return Sichtbar("ListBox_Loesch"); }, "the list shown"));

    // Each row names the widget with the focus, the key, an optional modifier, and how many
    // requests to end the program must follow.
    const struct {
        const char* fokus;
        guint taste;
        guint modifikator;
        int beendet;
    } faelle[] = {
        {"CheckBox_ABC", XK_Return, 0, 1},
        {"RadioButton_RAW", XK_Return, 0, 1},
        {"ListBox_Loesch", XK_Return, 0, 1},
        {"ListBox_Loesch", XK_KP_Enter, 0, 1},
        {"BitBtn1", XK_Return, 0, 1},
        {"CheckBox_ABC", XK_Escape, 0, 0},
        {"ListBox_Loesch", XK_Escape, 0, 0},
        {"CheckBox_ABC", XK_o, XK_Alt_L, 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.fokus) + " key " + std::to_string(f.taste));
        // Reset for each row, so that the counter holds the requests of this key alone.
        beenden_angefordert = 0;
        GtkWidget* ziel = W(f.fokus);
        // The named widget is the scrolled window around the list; the keys have to go to the tree
        // view inside it.
        if (GTK_IS_SCROLLED_WINDOW(ziel))
            ziel = GTK_WIDGET(Liste());
        Taste(ziel, f.taste, f.modifikator);
        // Pressing a button afterwards and seeing its effect shows the key has
        // been handled, whatever it did.
        Taste(W("Button_Anzeigen"), XK_space);
        ASSERT_TRUE(Warten_Bis([&] { return Sichtbar("ListBox_Loesch"); }, "the space press handled"));
        EXPECT_EQ(beenden_angefordert, f.beendet);
        // A request to end is only counted by the fixture, so the window stays and the next row
        // can use it.
        EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(form->Fenster())));
    }

    // Return on a push button clicks that button, not the default one.
    beenden_angefordert = 0;
    Im_Dialog([](GtkWidget* d) {
        Antworten(d, GTK_RESPONSE_CANCEL);
        return true;
    });
    // The chooser opening is the proof that Button_JPG was clicked; had the key gone to BitBtn1,
    // the counter below would be 1.
    Taste(W("Button_JPG"), XK_Return);
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "the chooser"));
    EXPECT_EQ(Text("Label_JPGZahl"), "---");
    EXPECT_EQ(beenden_angefordert, 0);
}

TEST_F(Form1Test, BitBtn1AndTheTitleBarCloseEndTheProgram)
{
    Klick("BitBtn1");
    ASSERT_TRUE(Warten_Bis([&] { return beenden_angefordert == 1; }, "BitBtn1 handled"));
    Schliessen_Anfordern(GTK_WIDGET(form->Fenster()));
    // The counter is not reset in between, so 2 means exactly one further request from the close
    // button.
    ASSERT_TRUE(Warten_Bis([&] { return beenden_angefordert == 2; }, "close handled"));
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(form->Fenster()))) << "the window goes with the loop, not before";
}

// A double click hands the row's exact bytes to `open` from PATH, as one
// argument, and waits for it.
TEST_F(Form1Test, DoubleClickStartsOpenWithTheRowsPath)
{
    // The apostrophe and the spaces would break a command line put together without quoting, and
    // the byte 0xff is not valid UTF-8, so the path cannot pass through a text conversion
    // unchanged.
    const std::string name = "Tom's Bild 1\xff.CR3";
    // Two surplus files and the one added below make 3 of 10 RAW files, which stays under the
    // guard's limit.
    Paar_Anlegen(7, 2);
    sandbox.Datei("RAW/" + name);
    sandbox.Anlegen({Verz("bin")});
    const std::string protokoll = sandbox.Pfad("open.args");
    // One record per start: the argument count, then the first argument.
    sandbox.Datei("bin/open", "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" >> '" + protokoll + "'\n");
    // The search along PATH runs only files that are executable.
    sandbox.Rechte("bin/open", 0755);
    // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
    const std::string alter_path = getenv("PATH");
    // The sandbox directory goes first so that its `open` is found before one of the system. The
    // old entries stay, since the script itself is started in the same environment.
    setenv("PATH", (sandbox.Pfad("bin") + ":" + alter_path).c_str(), 1);

    Verzeichnis_Waehlen("Button_JPG", jpg);
    Verzeichnis_Waehlen("Button_RAW", raw);
    Klick("Button_Anzeigen");
    // The cell areas asked for below need a list that is really on screen, not merely one marked
    // as visible.
    ASSERT_TRUE(Warten_Bis([&] { return Sichtbar("ListBox_Loesch") && gtk_widget_get_mapped(GTK_WIDGET(Liste())); },
                           "the list shown"));
    // Column 1 holds the exact path, column 0 the text shown. The row is looked up by its path
    // because its place in the list is not assumed.
    const std::vector<std::string> pfade = Zeilen(1);
    ASSERT_EQ(pfade.size(), 3u);
    const auto stelle = std::find(pfade.begin(), pfade.end(), raw + "/" + name);
    ASSERT_NE(stelle, pfade.end());
    const int zeile = static_cast<int>(stelle - pfade.begin());
    EXPECT_NE(Zeilen(0)[zeile], raw + "/" + name) << "the row shows a displayable form";

    GdkRectangle zelle;
    GtkTreePath* pfad = gtk_tree_path_new_from_indices(zeile, -1);
    gtk_tree_view_get_cell_area(Liste(), pfad, gtk_tree_view_get_column(Liste(), 0), &zelle);
    gtk_tree_path_free(pfad);
    int bx = 0;
    int by = 0;
    // Cell areas are given relative to the inner window that holds the rows, while the click needs
    // widget coordinates. The point is 20 pixels into the cell and halfway down its height.
    gtk_tree_view_convert_bin_window_to_widget_coords(Liste(), zelle.x + 20, zelle.y + zelle.height / 2, &bx, &by);
    // The viewer is waited for inside the handler, so once the clicks have
    // been handled, any start has happened. Below the rows, with no current
    // entry, nothing starts.
    GtkAllocation flaeche;
    gtk_widget_get_allocation(GTK_WIDGET(Liste()), &flaeche);
    // Eight pixels above the lower edge, where three rows do not reach. It comes before the click
    // on a row because afterwards there would be a current entry.
    Doppelklicken(GTK_WIDGET(Liste()), 20, flaeche.height - 8);
    EXPECT_FALSE(sandbox.Existiert("open.args"));
    Doppelklicken(GTK_WIDGET(Liste()), bx, by);
    // The script appends one record per start, so this exact content shows a single start with a
    // single argument, and every byte of the name kept.
    EXPECT_EQ(Lesen(protokoll), "1\n" + raw + "/" + name + "\n");

    // Without any `open` nothing happens, and the window goes on.
    setenv("PATH", sandbox.Pfad("JPG").c_str(), 1);
    // The old record has to go first, otherwise its presence would look like a new start.
    ASSERT_EQ(unlink(protokoll.c_str()), 0);
    Doppelklicken(GTK_WIDGET(Liste()), bx, by);
    EXPECT_FALSE(sandbox.Existiert("open.args"));
    Klick("RadioButton_JPG");
    EXPECT_FALSE(Sichtbar("ListBox_Loesch")) << "the window goes on";
    setenv("PATH", alter_path.c_str(), 1);
}

// The chooser's answer is the physical directory: the root stays "/", and a
// directory reached through a link is shown and searched under its target.
TEST_F(Form1Test, ChosenDirectoryIsPhysical)
{
    Paar_Anlegen(2, 0);
    sandbox.Anlegen({Link("zu_jpg", "JPG")});

    Verzeichnis_Waehlen("Button_JPG", "/");
    // The label shows the directory with a slash added, so the root, itself a slash, reads as two.
    EXPECT_EQ(Text("Label_JPG"), "//");

    Verzeichnis_Waehlen("Button_JPG", sandbox.Pfad("zu_jpg"));
    // The link's own name, zu_jpg, must not appear; the label is the same as if JPG had been
    // chosen directly.
    EXPECT_EQ(Text("Label_JPG"), jpg + "/");
    EXPECT_EQ(Text("Label_JPGZahl"), "2");
}
