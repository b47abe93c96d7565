#include "Form1Fixture.h"

#include "Dichte.h"
#include "HostileTree.h"
#include "Programmlauf.h"

#include <cstdio>

namespace {

std::vector<std::string> Bis_Nul(const std::string& ausgabe)
{
    std::vector<std::string> pfade;
    for (std::size_t anfang = 0, ende; (ende = ausgabe.find('\0', anfang)) != std::string::npos; anfang = ende + 1)
        pfade.push_back(ausgabe.substr(anfang, ende - anfang));
    return pfade;
}

// The dry run and the window decide alike: on hostile random pairs, in both
// modes, with and without the digit filter, the dry run prints exactly the
// rows the window's list shows, in the same order, or both refuse.
TEST_F(Form1Test, TheDryRunPrintsTheWindowsList)
{
    for (const std::uint64_t seed : {11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        sandbox.Anlegen(Verz("baum" + std::to_string(seed)));
        HostileTree baum = MakeHostileTree(sandbox.Pfad("baum" + std::to_string(seed)), seed, 0.3);
        // Both modes, with and without the filter, whatever the seed chose.
        baum.raw_mode = seed % 2 == 0;
        baum.digit_filter = seed % 3 != 0;
        // The chooser is driven by folder name; the names inside stay hostile.
        for (std::string* verzeichnis : {&baum.jpg_dir, &baum.raw_dir}) {
            const std::string schlicht = sandbox.Pfad("baum" + std::to_string(seed)) +
                                         (verzeichnis == &baum.jpg_dir ? "/J" : "/R");
            ASSERT_EQ(std::rename(verzeichnis->c_str(), schlicht.c_str()), 0);
            *verzeichnis = schlicht;
        }
        std::vector<std::string> aufruf = {RJL_PROGRAMM, "--dry-run", "-0"};
        if (!baum.raw_mode)
            aufruf.push_back("--jpg");
        if (!baum.digit_filter)
            aufruf.push_back("--no-digit-filter");
        aufruf.push_back(baum.jpg_dir);
        aufruf.push_back(baum.raw_dir);
        const Programmlauf lauf = Programm_Ausfuehren(aufruf, {"DISPLAY"});
        ASSERT_TRUE(lauf.status == 0 || lauf.status == 1) << lauf.fehler;

        // A window of its own per tree: the previous tree's sides would be
        // paired with this one's while its directories are chosen.
        form.reset();
        form = std::make_unique<TForm1>(*beschreibung, Dpi_Der_Anzeige(gdk_screen_get_default()),
                                        [this] { ++beenden_angefordert; });
        form->Zeigen();
        ASSERT_TRUE(Warten_Bis([&] { return gtk_widget_get_mapped(W("Button_JPG")); }, "Form1 on screen"));
        if (!baum.raw_mode)
            Klick("RadioButton_JPG");
        const bool angehakt = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(W("CheckBox_ABC"))) != FALSE;
        if (angehakt != baum.digit_filter)
            Klick("CheckBox_ABC");
        Verzeichnis_Waehlen("Button_JPG", baum.jpg_dir);
        std::string titel, text;
        Verzeichnis_Waehlen_Lassen(baum.raw_dir);
        if (lauf.status == 1)
            Meldung_Bestaetigen(&titel, &text);
        Klick("Button_RAW");
        ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "the evaluation"));
        if (lauf.status == 1) {
            EXPECT_EQ(lauf.fehler, "raw-oder-jpg-loeschen: " + text + "\n");
            EXPECT_FALSE(Aktiv("Button_Loesch"));
            continue;
        }
        std::vector<std::string> fenster;
        if (Aktiv("Button_Anzeigen")) {
            ASSERT_TRUE(Liste_Zeigen());
            fenster = Zeilen(Spalte_Pfad);
        }
        EXPECT_EQ(Bis_Nul(lauf.ausgabe), fenster);
    }
}

// A link "aktuell" to "2024.05": the chooser hands over the folder the link
// leads to, whose name lets the edited copy through the digit filter; the
// dry run, given the link, lists the same physical path.
TEST_F(Form1Test, TheDryRunJudgesThePathsTheWindowWould)
{
    sandbox.Anlegen({Datei("f/2024.05/J/IMG_0815.jpg"), Datei("f/2024.05/J/IMG_0815a.jpg"),
                     Datei("f/2024.05/J/IMG_0816.jpg"), Datei("f/2024.05/R/IMG_0815.CR2"),
                     Datei("f/2024.05/R/IMG_0816.CR2"), Link("f/aktuell", "2024.05")});
    const std::string kopie = sandbox.Pfad("f/2024.05/J/IMG_0815a.jpg");
    Klick("RadioButton_JPG");
    Verzeichnis_Waehlen("Button_JPG", sandbox.Pfad("f/aktuell/J"));
    Verzeichnis_Waehlen("Button_RAW", sandbox.Pfad("f/aktuell/R"));
    ASSERT_TRUE(Liste_Zeigen());
    EXPECT_EQ(Zeilen(Spalte_Pfad), std::vector<std::string>{kopie});

    const Programmlauf lauf = Programm_Ausfuehren(
        {RJL_PROGRAMM, "--dry-run", "--jpg", sandbox.Pfad("f/aktuell/J"), sandbox.Pfad("f/aktuell/R")}, {"DISPLAY"});
    EXPECT_EQ(lauf.status, 0) << lauf.fehler;
    EXPECT_EQ(lauf.ausgabe, kopie + "\n");
}

} // namespace
