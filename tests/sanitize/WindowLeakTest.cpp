// One session through the real window, run under LeakSanitizer with full
// stacks: both choosers, the mode and filter switches, the list with a
// double click that starts the viewer and a poll that refills it, the
// guard's warning and the deletion with its result box, then the window
// closed. The check itself happens when the process ends; this test only
// has to reach every handler.

#include "Dateinamen.h"
#include "EnvironmentGuard.h"
#include "FakeOpen.h"
#include "Form1Fixture.h"

#include <string>
#include <unistd.h>

TEST_F(Form1Test, WholeSessionForTheLeakChecker)
{
    Paare_Anlegen(sandbox, 6, 2, 1);
    const FakeOpen fake_open(sandbox, "bin");
    EnvironmentGuard umgebung;
    umgebung.PrependToPath(fake_open.Directory());
    sandbox.Anlegen(Verz("fremd"));
    for (const std::string& name : Nummeriert("DSC_", 0, 3, ".CR3"))
        sandbox.Datei("fremd/" + name);

    Verzeichnis_Waehlen("Button_JPG", jpg);
    Verzeichnis_Waehlen("Button_RAW", raw);
    ASSERT_TRUE(Aktiv("Button_Loesch"));
    Klick("RadioButton_JPG");
    Klick("RadioButton_RAW");
    Klick("CheckBox_ABC");
    Klick("CheckBox_ABC");
    ASSERT_TRUE(Warten_Bis([&] { return Aktiv("Button_Anzeigen"); }, "the list button back"));

    Klick("Button_Anzeigen");
    ASSERT_TRUE(Warten_Bis([&] { return Sichtbar("ListBox_Loesch") && gtk_widget_get_mapped(GTK_WIDGET(Liste())); },
                           "the list shown"));
    GdkRectangle zelle;
    GtkTreePath* pfad = gtk_tree_path_new_from_indices(0, -1);
    gtk_tree_view_get_cell_area(Liste(), pfad, gtk_tree_view_get_column(Liste(), 0), &zelle);
    gtk_tree_path_free(pfad);
    int x = 0;
    int y = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(Liste(), zelle.x + 20, zelle.y + zelle.height / 2, &x, &y);
    Doppelklicken(GTK_WIDGET(Liste()), x, y);
    ASSERT_TRUE(Warten_Bis([&] { return !fake_open.Calls().empty(); }, "open started"));

    // A poll that finds a listed file gone changes the shown list over.
    ASSERT_EQ(unlink(sandbox.Pfad("RAW/IMG_1008.CR3").c_str()), 0);
    ASSERT_TRUE(Warten_Bis([&] { return Zeilen().size() == 1; }, "the list after the poll", 5));

    std::string titel;
    std::string text;
    Meldung_Bestaetigen(&titel, &text);
    Klick("Button_Loesch");
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "the result box", 30));
    EXPECT_EQ(titel, "Ergebnis");

    // Raw files of another camera: every one orphaned, so the guard warns.
    Verzeichnis_Waehlen_Lassen(sandbox.Pfad("fremd"));
    Meldung_Bestaetigen(&titel, &text);
    Klick("Button_RAW");
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "the guard's box", 30));
    EXPECT_EQ(titel, "Fehler");
}
