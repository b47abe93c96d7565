#include "Dateinamen.h"
#include "EnvironmentGuard.h"
#include "FakeOpen.h"
#include "Form1Fixture.h"
#include "ListingClockAhead.h"

#include <X11/keysym.h>
#include <gdk/gdkkeysyms.h>

TEST_F(Form1Test, StartsAsDescribed)
{
    Wie_Beschrieben_Pruefen(96);
    EXPECT_TRUE(gtk_window_get_resizable(form->Fenster()));
    EXPECT_EQ(gtk_radio_button_get_group(GTK_RADIO_BUTTON(W("RadioButton_RAW"))),
              gtk_radio_button_get_group(GTK_RADIO_BUTTON(W("RadioButton_JPG"))));
    EXPECT_EQ(gtk_tree_selection_get_mode(gtk_tree_view_get_selection(Liste())), GTK_SELECTION_SINGLE);
    EXPECT_FALSE(form->Timer1_Laeuft());
}

// Facts of the designed window checked on their own, so that a wrong
// description cannot pass just because the window follows it faithfully.
TEST_F(Form1Test, StartsInItsDesignedState)
{
    GtkWidget* fenster = GTK_WIDGET(form->Fenster());
    EXPECT_EQ(gtk_window_get_title(form->Fenster()), std::string("RAW oder JPG löschen"));
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gtk_widget_get_window(fenster), &x, &y);
    EXPECT_EQ(x, 521);
    EXPECT_EQ(y, 298);
    GtkAllocation flaeche;
    gtk_widget_get_allocation(fenster, &flaeche);
    EXPECT_EQ(flaeche.width, 454);
    EXPECT_EQ(flaeche.height, 498);

    EXPECT_EQ(Text("Label_Loeschen"), "Es sind keine Dateien zu löschen.");
    EXPECT_EQ(Text("Label_Hinweis"), "bitte Verzeichnisse wählen");
    EXPECT_EQ(Text("Button_Loesch"), "nichts zu löschen");
    EXPECT_FALSE(Aktiv("Button_Loesch"));
    EXPECT_FALSE(Sichtbar("ListBox_Loesch"));
    EXPECT_EQ(Text("Label5"), "Version 1.0.0");
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(W("CheckBox_ABC"))));
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(W("RadioButton_RAW"))));

    // BitBtn1: the window's default button, with O as its access key.
    EXPECT_EQ(gtk_window_get_default_widget(form->Fenster()), W("BitBtn1"));
    EXPECT_EQ(Text("BitBtn1"), "OK");
    EXPECT_EQ(gtk_label_get_mnemonic_keyval(GTK_LABEL(Label_In(W("BitBtn1")))), static_cast<guint>(GDK_KEY_o));

    // The keyboard starts at the JPG side and walks down the window.
    EXPECT_EQ(gtk_window_get_focus(form->Fenster()), W("Button_JPG"));
}

// The road of a typical use: both directories through the chooser, the list,
// deleting, the result box.
TEST_F(Form1Test, TypicalRoadFromChoosingToDeleting)
{
    Paare_Anlegen(sandbox, 7, 3);

    Verzeichnis_Waehlen("Button_JPG", jpg);
    EXPECT_EQ(Text("Label_JPG"), jpg + "/");
    EXPECT_EQ(Text("Label_JPGZahl"), "7");
    EXPECT_EQ(Text("Label_Hinweis"), "bitte Verzeichnisse wählen");

    // The second opening starts in the parent of the first choice, with it selected.
    std::string ordner_beim_oeffnen;
    std::string auswahl_beim_oeffnen;
    Im_Dialog([&](GtkWidget* dialog) {
        gchar* ordner = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
        gchar* auswahl = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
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

    ASSERT_TRUE(Liste_Zeigen());
    EXPECT_TRUE(Sichtbar("Label_Doppelklick"));
    EXPECT_TRUE(form->Timer1_Laeuft());
    EXPECT_EQ(Zeilen(), (std::vector<std::string>{raw + "/IMG_1008.CR3", raw + "/IMG_1009.CR3", raw + "/IMG_1010.CR3"}));

    std::string titel;
    std::string text;
    GtkMessageType art = GTK_MESSAGE_OTHER;
    bool zentriert = false;
    Im_Dialog([&](GtkWidget* dialog) {
        GtkWindowPosition lage = GTK_WIN_POS_NONE;
        g_object_get(dialog, "message-type", &art, "window-position", &lage, nullptr);
        zentriert = gtk_window_get_transient_for(GTK_WINDOW(dialog)) == form->Fenster() &&
                    lage == GTK_WIN_POS_CENTER_ON_PARENT;
        titel = gtk_window_get_title(GTK_WINDOW(dialog));
        text = Dialogtext(dialog);
        Antworten(dialog, GTK_RESPONSE_OK);
        return true;
    });
    Klick("Button_Loesch");
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "the result box"));
    EXPECT_EQ(titel, "Ergebnis");
    EXPECT_EQ(text, "3 Dateien gelöscht, 0 Fehler");
    EXPECT_EQ(art, GTK_MESSAGE_INFO);
    EXPECT_TRUE(zentriert);
    EXPECT_EQ(Text("Button_Loesch"), "nichts zu löschen");
    EXPECT_FALSE(Aktiv("Button_Loesch"));
    EXPECT_FALSE(Aktiv("Button_Anzeigen"));
    EXPECT_FALSE(Sichtbar("ListBox_Loesch"));
    EXPECT_EQ(Text("Label_Loeschen"), "Es sind keine Dateien zu löschen");
    EXPECT_EQ(Text("Label_RAWZahl"), "7");
    for (const std::string& name : Nummeriert("IMG_", 1001, 1007, ".CR3"))
        EXPECT_TRUE(sandbox.Existiert("RAW/" + name)) << name;
    for (const std::string& name : Nummeriert("IMG_", 1008, 1010, ".CR3"))
        EXPECT_FALSE(sandbox.Existiert("RAW/" + name)) << name;
    for (const std::string& name : Nummeriert("IMG_", 1001, 1007, ".JPG"))
        EXPECT_TRUE(sandbox.Existiert("JPG/" + name)) << name;
}

// Cancelling the chooser after a pairing changes the count label and the
// sentence only, whichever way it is cancelled.
TEST_F(Form1Test, CancellingTheChooserAfterAPairingKeepsTheDirectoryAndTheDeleteButton)
{
    Paare_Anlegen(sandbox, 7, 3);
    Beide_Waehlen();
    ASSERT_EQ(Text("Button_Loesch"), "3 RAW-Dateien löschen");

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
        ASSERT_TRUE(Liste_Zeigen());
        Im_Dialog([&](GtkWidget* d) {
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
        EXPECT_EQ(Text("Button_Loesch"), "3 RAW-Dateien löschen");
        EXPECT_TRUE(Aktiv("Button_Loesch"));
        // Opening the chooser hid the list.
        EXPECT_FALSE(Sichtbar("ListBox_Loesch"));
        EXPECT_FALSE(Aktiv("Button_Anzeigen"));
        // Make the list showable again for the next way.
        Klicken(W("RadioButton_JPG"));
        Klicken(W("RadioButton_RAW"));
        ASSERT_TRUE(Warten_Bis([&] { return Aktiv("Button_Anzeigen"); }, "the pairing evaluated again"));
    }
    EXPECT_EQ(beenden_angefordert, 0);
}

TEST_F(Form1Test, ModeSwitchEvaluatesTheOtherSideAndClickingTheCheckedButtonRunsNothing)
{
    Paare_Anlegen(sandbox, 7, 3, 1);
    Beide_Waehlen();
    ASSERT_EQ(Text("Label_Loeschen"), "Es sind 3 RAW-Dateien zu löschen.");
    ASSERT_TRUE(Liste_Zeigen());

    // The handler would hide the list; a click on the checked button must not.
    Klick("RadioButton_RAW");
    Im_Dialog([](GtkWidget* d) {
        Antworten(d, GTK_RESPONSE_CANCEL);
        return true;
    });
    Klick("Button_JPG");
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "chooser"));
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(W("RadioButton_RAW"))));
    EXPECT_EQ(Text("Label_Loeschen"), "Es sind keine Dateien zu löschen");   // from the cancel, not a mode run

    Klick("RadioButton_JPG");
    ASSERT_TRUE(Warten_Bis([&] { return Text("Label_Loeschen") == "Es ist 1 JPG-Datei zu löschen."; }, "JPG mode"));
    EXPECT_EQ(Text("Button_Loesch"), "1 JPG-Datei löschen");
    EXPECT_FALSE(Sichtbar("ListBox_Loesch"));
    EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(W("RadioButton_RAW"))));

    ASSERT_TRUE(Liste_Zeigen());
    EXPECT_EQ(Zeilen(), (std::vector<std::string>{jpg + "/IMG_1011.JPG"}));
    Klick("RadioButton_JPG");
    Klick("RadioButton_RAW");
    ASSERT_TRUE(Warten_Bis([&] { return Text("Label_Loeschen") == "Es sind 3 RAW-Dateien zu löschen."; }, "RAW mode"));
    EXPECT_FALSE(Sichtbar("ListBox_Loesch"));
}

TEST_F(Form1Test, DigitFilterCheckBoxWithAndWithoutAJpgDirectory)
{
    Paare_Anlegen(sandbox, 4, 1);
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
    ASSERT_EQ(Text("Label_Loeschen"), "Es ist 1 RAW-Datei zu löschen.");
    ASSERT_TRUE(Liste_Zeigen());

    Klick("CheckBox_ABC");
    ASSERT_TRUE(Warten_Bis([&] { return Text("Label_JPGZahl") == "4"; }, "JPG side read again with the filter"));
    EXPECT_FALSE(Sichtbar("ListBox_Loesch"));
    EXPECT_EQ(Text("Label_Loeschen"), "Es ist 1 RAW-Datei zu löschen.");
    EXPECT_TRUE(Aktiv("Button_Loesch"));
}

// Two unrelated directories: the guard's box, then the warning and no armed
// delete button.
TEST_F(Form1Test, PlausibilityGuardWarnsAndDisarms)
{
    Paare_Anlegen(sandbox, 4, 6);
    Verzeichnis_Waehlen("Button_JPG", jpg);
    std::string titel;
    std::string text;
    Verzeichnis_Waehlen_Lassen(raw);
    Im_Dialog([&](GtkWidget* d) {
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
    Paare_Anlegen(sandbox, 7, 3);
    ASSERT_TRUE(Beide_Waehlen_Und_Liste_Zeigen());

    ASSERT_EQ(unlink(sandbox.Pfad("RAW/IMG_1009.CR3").c_str()), 0);
    ASSERT_TRUE(Warten_Bis([&] { return Zeilen().size() == 2; }, "the list without the removed file", 5));
    EXPECT_EQ(Zeilen(), (std::vector<std::string>{raw + "/IMG_1008.CR3", raw + "/IMG_1010.CR3"}));
    EXPECT_EQ(Text("Label_RAWZahl"), "9");
    EXPECT_EQ(Text("Label_Loeschen"), "Es sind 2 RAW-Dateien zu löschen.");
    EXPECT_TRUE(Sichtbar("ListBox_Loesch"));
    EXPECT_TRUE(form->Timer1_Laeuft());

    ASSERT_EQ(unlink(sandbox.Pfad("RAW/IMG_1008.CR3").c_str()), 0);
    ASSERT_EQ(unlink(sandbox.Pfad("RAW/IMG_1010.CR3").c_str()), 0);
    ASSERT_TRUE(Warten_Bis([&] { return !form->Timer1_Laeuft(); }, "the timer stopped", 5));
    EXPECT_FALSE(Sichtbar("ListBox_Loesch"));
    EXPECT_FALSE(Sichtbar("Label_Doppelklick"));
    EXPECT_EQ(Text("Button_Loesch"), "nichts zu löschen");
    EXPECT_EQ(Text("Label_Hinweis"), "Gleich viele Dateien in JPG und RAW");
}

// The same with the directory left alone for longer than a listing's start
// could be mistaken by: a tick then takes the last listing instead of
// reading the directory, yet the first tick after a file is removed from
// outside reads it and shows the list without that file.
TEST_F(Form1Test, AQuietPollReadsNothingYetTheNextTickNoticesAFileRemovedOutside)
{
    const ListingClockAhead uhr(3);
    if (const std::string warum = WhyNeverReused(sandbox.Wurzel()); !warum.empty())
        GTEST_SKIP() << warum;
    Paare_Anlegen(sandbox, 7, 3);
    ASSERT_TRUE(Beide_Waehlen_Und_Liste_Zeigen());
    const std::uint64_t anfangs = ListingsReused();
    ASSERT_TRUE(Warten_Bis([&] { return ListingsReused() > anfangs; }, "a tick that read nothing", 5));

    const std::uint64_t vor_dem_entfernen = ListingsReused();
    ASSERT_EQ(unlink(sandbox.Pfad("RAW/IMG_1009.CR3").c_str()), 0);
    ASSERT_TRUE(Warten_Bis([&] { return Zeilen().size() == 2; }, "the list without the removed file", 5));
    EXPECT_EQ(ListingsReused(), vor_dem_entfernen) << "a tick took the listing of before the file was removed";
    EXPECT_EQ(Zeilen(), (std::vector<std::string>{raw + "/IMG_1008.CR3", raw + "/IMG_1010.CR3"}));
    EXPECT_EQ(Text("Label_RAWZahl"), "9");
    EXPECT_EQ(Text("Label_Loeschen"), "Es sind 2 RAW-Dateien zu löschen.");
    EXPECT_EQ(Text("Button_Loesch"), "2 RAW-Dateien löschen");

    const std::uint64_t neu_gelesen = ListingsReused();
    ASSERT_TRUE(Warten_Bis([&] { return ListingsReused() > neu_gelesen; }, "a quiet tick again", 5));
    const std::uint64_t vor_dem_rest = ListingsReused();
    ASSERT_EQ(unlink(sandbox.Pfad("RAW/IMG_1008.CR3").c_str()), 0);
    ASSERT_EQ(unlink(sandbox.Pfad("RAW/IMG_1010.CR3").c_str()), 0);
    ASSERT_TRUE(Warten_Bis([&] { return !form->Timer1_Laeuft(); }, "the timer stopped", 5));
    EXPECT_EQ(ListingsReused(), vor_dem_rest);
    EXPECT_FALSE(Sichtbar("ListBox_Loesch"));
    EXPECT_EQ(Text("Button_Loesch"), "nichts zu löschen");
    EXPECT_EQ(Text("Label_Hinweis"), "Gleich viele Dateien in JPG und RAW");
}

// The chooser's nested loop keeps the poll going: a file removed while it is
// open shows up in the counts before it closes.
TEST_F(Form1Test, TimerTicksWhileTheChooserIsOpen)
{
    Paare_Anlegen(sandbox, 7, 3);
    ASSERT_TRUE(Beide_Waehlen_Und_Liste_Zeigen());

    bool entfernt = false;
    bool im_dialog_gezaehlt = false;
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
    EXPECT_TRUE(im_dialog_gezaehlt);
    EXPECT_EQ(Text("Label_RAWZahl"), "9");
}

// Return goes to the default button (ending the program) except on a push
// button, which it clicks; Escape does nothing.
TEST_F(Form1Test, KeyboardReturnEscapeAndAccessKey)
{
    Paare_Anlegen(sandbox, 7, 3);
    ASSERT_TRUE(Beide_Waehlen_Und_Liste_Zeigen());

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
        beenden_angefordert = 0;
        GtkWidget* ziel = W(f.fokus);
        if (GTK_IS_SCROLLED_WINDOW(ziel))
            ziel = GTK_WIDGET(Liste());
        Taste(ziel, f.taste, f.modifikator);
        // Pressing a button afterwards and seeing its effect shows the key has
        // been handled, whatever it did.
        Taste(W("Button_Anzeigen"), XK_space);
        ASSERT_TRUE(Warten_Bis([&] { return Sichtbar("ListBox_Loesch"); }, "the space press handled"));
        EXPECT_EQ(beenden_angefordert, f.beendet);
        EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(form->Fenster())));
    }

    // Return on a push button clicks that button, not the default one.
    beenden_angefordert = 0;
    Im_Dialog([](GtkWidget* d) {
        Antworten(d, GTK_RESPONSE_CANCEL);
        return true;
    });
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
    ASSERT_TRUE(Warten_Bis([&] { return beenden_angefordert == 2; }, "close handled"));
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(form->Fenster()))) << "the window goes with the loop, not before";
}

// A double click hands the row's exact bytes to `open` from PATH, as one
// argument, and waits for it.
TEST_F(Form1Test, DoubleClickStartsOpenWithTheRowsPath)
{
    const std::string name = "Tom's Bild 1\xff.CR3";
    Paare_Anlegen(sandbox, 7, 2);
    sandbox.Datei("RAW/" + name);
    const FakeOpen fake_open(sandbox, "bin");
    EnvironmentGuard umgebung;
    umgebung.PrependToPath(fake_open.Directory());

    ASSERT_TRUE(Beide_Waehlen_Und_Liste_Zeigen());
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
    gtk_tree_view_convert_bin_window_to_widget_coords(Liste(), zelle.x + 20, zelle.y + zelle.height / 2, &bx, &by);
    // The viewer is waited for inside the handler, so once the clicks have
    // been handled, any start has happened. Below the rows, with no current
    // entry, nothing starts.
    GtkAllocation flaeche;
    gtk_widget_get_allocation(GTK_WIDGET(Liste()), &flaeche);
    Doppelklicken(GTK_WIDGET(Liste()), 20, flaeche.height - 8);
    EXPECT_TRUE(fake_open.Calls().empty());
    Doppelklicken(GTK_WIDGET(Liste()), bx, by);
    EXPECT_EQ(fake_open.Calls(), (std::vector<FakeOpen::Call>{{{raw + "/" + name}, "/dev/null"}}));

    // Without any `open` nothing happens, and the window goes on.
    umgebung.Set("PATH", sandbox.Pfad("JPG"));
    Doppelklicken(GTK_WIDGET(Liste()), bx, by);
    EXPECT_EQ(fake_open.Calls().size(), 1u);
    Klick("RadioButton_JPG");
    EXPECT_FALSE(Sichtbar("ListBox_Loesch")) << "the window goes on";
}

// The chooser's answer is the physical directory: the root stays "/", and a
// directory reached through a link is shown and searched under its target.
TEST_F(Form1Test, ChosenDirectoryIsPhysical)
{
    Paare_Anlegen(sandbox, 2, 0);
    sandbox.Anlegen({Link("zu_jpg", "JPG")});

    Verzeichnis_Waehlen("Button_JPG", "/");
    EXPECT_EQ(Text("Label_JPG"), "//");

    Verzeichnis_Waehlen("Button_JPG", sandbox.Pfad("zu_jpg"));
    EXPECT_EQ(Text("Label_JPG"), jpg + "/");
    EXPECT_EQ(Text("Label_JPGZahl"), "2");
}
