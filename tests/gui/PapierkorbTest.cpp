/*
 * Runs the main window in trash mode, with the home trash redirected into the sandbox. The fixture
 * sets the environment first and then replaces the window it inherited, so both tests work on one
 * built with Entfernung::Papierkorb. One test goes the whole way from choosing directories to the
 * file lying in the trash; the other skips the list, sets the longest texts directly and measures
 * the laid-out labels.
 */
#include "Form1Fixture.h"

#include "Bildpaare.h"
#include "Dichte.h"
#include "EnvironmentGuard.h"
#include "Texte.h"


namespace {

// The window started for the trash, its home trash in the sandbox.
class Papierkorbfenster : public Form1Test {
protected:
    void SetUp() override
    {
        Form1Test::SetUp();
        // The home trash is the Trash folder below this directory, which is why the test looks for
        // daten/Trash. It needs the sandbox, so the base SetUp comes first.
        umgebung.Set("XDG_DATA_HOME", sandbox.Pfad("daten"));
        // Destroys the inherited window before the next is built; assigning alone would have both
        // alive for a moment.
        form.reset();
        form = std::make_unique<TForm1>(*beschreibung, Dpi_Der_Anzeige(gdk_screen_get_default()),
                                        [this] { ++beenden_angefordert; }, Entfernung::Papierkorb);
        form->Zeigen();
        Warten_Bis([&] { return gtk_widget_get_mapped(W("Button_JPG")); }, "Form1 on screen");
    }
    EnvironmentGuard umgebung;
};

TEST_F(Papierkorbfenster, SaysTrashAndMovesThere)
{
    Paare_Anlegen(sandbox, 3, 1);
    Beide_Waehlen();
    EXPECT_EQ(Text("Label_Loeschen"), "Papierkorb: 1 RAW-Datei.");
    EXPECT_EQ(Text("Button_Loesch"), "1 RAW-Datei in den Papierkorb");

    std::string titel, text;
    // Prepared before the click, which brings up the box. Both strings are filled through these
    // pointers and are read only after the wait.
    Meldung_Bestaetigen(&titel, &text);
    Klick("Button_Loesch");
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "the result box"));
    EXPECT_EQ(titel, "Ergebnis");
    EXPECT_EQ(text, "1 Dateien in den Papierkorb verschoben, 0 Fehler");
    EXPECT_FALSE(sandbox.Existiert("RAW/IMG_1004.CR3"));
    // A trashed file has two parts, the file itself and a .trashinfo record of the same name; a
    // plain move would leave only the first.
    EXPECT_TRUE(sandbox.Existiert("daten/Trash/files/IMG_1004.CR3"));
    EXPECT_TRUE(sandbox.Existiert("daten/Trash/info/IMG_1004.CR3.trashinfo"));
    EXPECT_EQ(Text("Button_Loesch"), "nichts zu löschen");
}

// The longest sentence and caption the trash uses, at seven digits: the
// sentence ends before Button_Anzeigen, the caption inside its button, on
// one line each, at whatever density this server has.
TEST_F(Papierkorbfenster, TheLongestTrashTextsFit)
{
    struct Fall {
        Seite seite;
        const char* satz;
        const char* knopf;
    };
    for (const Fall& f : {Fall{Seite::RAW, "Papierkorb: 9999999 RAW-Dateien.", "9999999 RAW-Dateien in den Papierkorb"},
                          Fall{Seite::JPG, "Papierkorb: 9999999 JPG-Dateien.", "9999999 JPG-Dateien in den Papierkorb"}}) {
        // Ties the literals to what the program really produces, so the measurement cannot go on
        // with outdated wording.
        ASSERT_EQ(Texte::Loesch_Satz(9999999, f.seite, Entfernung::Papierkorb), f.satz);
        ASSERT_EQ(Texte::Loesch_Knopf(9999999, f.seite, Entfernung::Papierkorb), f.knopf);
        form->Beschriftung_Setzen(Steuerelement::Label_Loeschen, f.satz);
        form->Beschriftung_Setzen(Steuerelement::Button_Loesch, f.knopf);
        // New captions change layout and allocation only once GTK has handled its pending events.
        while (gtk_events_pending())
            gtk_main_iteration();

        GtkWidget* satz = Label_In(W("Label_Loeschen"));
        // Checked along with the end of the text, since a wrapped sentence could end early enough
        // and still be wrong.
        EXPECT_EQ(pango_layout_get_line_count(gtk_label_get_layout(GTK_LABEL(satz))), 1) << f.satz;
        GtkAllocation anzeigen;
        gtk_widget_get_allocation(W("Button_Anzeigen"), &anzeigen);
        EXPECT_LE(Textende(satz), anzeigen.x) << f.satz << " runs under Button_Anzeigen";

        GtkWidget* beschriftung = Label_In(W("Button_Loesch"));
        GtkAllocation knopf;
        gtk_widget_get_allocation(W("Button_Loesch"), &knopf);
        EXPECT_EQ(pango_layout_get_line_count(gtk_label_get_layout(GTK_LABEL(beschriftung))), 1) << f.knopf;
        EXPECT_LE(Textende(beschriftung), knopf.x + knopf.width) << f.knopf << " leaves its button";
    }
}

} // namespace
