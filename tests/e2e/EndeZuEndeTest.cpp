/*
 * Drives the running program with real mouse and key input and checks what the window shows, what
 * is left on disk and how the process ends. The first test follows one session from choosing
 * directories to the deletion and the exit; the second starts the program once for each way of
 * closing it. Where an effect arrives later, as with the list or the result box, Warten_Bis comes
 * before the checks.
 */
#include "Bildpaare.h"
#include "CloseRequest.h"
#include "Dateinamen.h"
#include "Fernsteuerung.h"
#include "FileContents.h"

#include <algorithm>

TEST_F(EndeZuEnde, TypicalRoadWithRealInput)
{
    // The apostrophe and spaces test that the path reaches the opener as one unsplit argument,
    // which the Calls check below compares.
    const std::string tom = "Tom's Bild 1.CR3";
    // Seven full pairs, IMG_1001 to IMG_1007, and the lone raw file IMG_1008; with the one added
    // next that makes 9 raw files, 2 of them orphans.
    Paare_Anlegen(sandbox, 7, 1);
    sandbox.Datei("RAW/" + tom);
    Starten();

    Verzeichnis_Waehlen("Button_JPG", jpg, "Label_JPG");
    EXPECT_EQ(Text("Label_JPGZahl"), "7");
    EXPECT_EQ(Text("Label_Hinweis"), "bitte Verzeichnisse wählen");
    Verzeichnis_Waehlen("Button_RAW", raw, "Label_RAW");
    EXPECT_EQ(Text("Label_RAWZahl"), "9");
    EXPECT_EQ(Text("Label_Hinweis"), "Mehr RAW Dateien als JPG Dateien");
    EXPECT_EQ(Text("Label_Loeschen"), "Es sind 2 RAW-Dateien zu löschen.");
    EXPECT_EQ(Text("Button_Loesch"), "2 RAW-Dateien löschen");

    Klicken("Button_Anzeigen");
    ASSERT_TRUE(Warten_Bis([](const Bildschirm& b) { return b.zeilen.size() == 2 && b.steuer.at("Label_Doppelklick").sichtbar; },
                           "the list"));
    // The row is looked up by its text, as the double click needs the coordinates it has in the
    // drawn list.
    const auto zeile = std::find_if(bild.zeilen.begin(), bild.zeilen.end(),
                                    [&](const Zeile& z) { return z.text == raw + "/" + tom; });
    ASSERT_NE(zeile, bild.zeilen.end());
    Xdotool({"mousemove", std::to_string(zeile->x), std::to_string(zeile->y), "click", "--repeat", "2", "--delay",
             "80", "1"});
    ASSERT_TRUE(Warten_Bis([&](const Bildschirm&) { return !fake_open.Calls().empty(); }, "open started"));
    EXPECT_EQ(fake_open.Calls(), (std::vector<FakeOpen::Call>{{{raw + "/" + tom}, "/dev/null"}}));

    Klicken("Button_Loesch");
    ASSERT_TRUE(Warten_Bis([](const Bildschirm& b) { return !b.meldungen.empty(); }, "the result box"));
    EXPECT_EQ(bild.meldungen.front(), (std::pair<std::string, std::string>{"Ergebnis", "2 Dateien gelöscht, 0 Fehler"}));
    Fokus("GtkMessageDialog");
    Xdotool({"key", "Return"});   // OK is the default
    // Waits for the caption as well as the closed box, so the checks below do not read the
    // controls before they are updated.
    ASSERT_TRUE(Warten_Bis([](const Bildschirm& b) {
        return b.meldungen.empty() && b.steuer.at("Button_Loesch").text == "nichts zu löschen";
    }, "the result box closed"));
    EXPECT_FALSE(bild.steuer.at("Button_Loesch").aktiv);
    EXPECT_FALSE(bild.steuer.at("ListBox_Loesch").sichtbar);
    EXPECT_EQ(Text("Label_Loeschen"), "Es sind keine Dateien zu löschen");
    EXPECT_EQ(Text("Label_RAWZahl"), "7");
    EXPECT_FALSE(sandbox.Existiert("RAW/IMG_1008.CR3"));
    EXPECT_FALSE(sandbox.Existiert("RAW/" + tom));
    for (const std::string& name : Nummeriert("IMG_", 1001, 1007, "")) {
        EXPECT_TRUE(sandbox.Existiert("RAW/" + name + ".CR3")) << name;
        EXPECT_TRUE(sandbox.Existiert("JPG/" + name + ".JPG")) << name;
    }

    Klicken("BitBtn1");
    EXPECT_EQ(Ende_Abwarten(), 0);
    // Read after the exit, so GLib criticals from the shutdown count too.
    EXPECT_EQ(ReadFile(fehlerausgabe).find("CRITICAL"), std::string::npos) << ReadFile(fehlerausgabe);
}

// Every way out ends the program with status 0.
TEST_F(EndeZuEnde, EndsWithStatusZero)
{
    const struct {
        const char* weg;
        std::function<void(EndeZuEnde&)> beenden;
    } wege[] = {
        {"BitBtn1", [](EndeZuEnde& t) { t.Klicken("BitBtn1"); }},
        {"Alt+O", [](EndeZuEnde& t) {
             t.Fokus("Form1");
             Xdotool({"key", "alt+o"});
         }},
        {"Return on the check box", [](EndeZuEnde& t) {
             t.Klicken("CheckBox_ABC");   // toggles it and takes the focus
             t.Fokus("Form1");
             Xdotool({"key", "Return"});
         }},
        {"title-bar close", [](EndeZuEnde& t) {
             // std::stoul throws on an empty id. A failed ASSERT leaves only this lambda, so
             // Ende_Abwarten still runs.
             ASSERT_FALSE(t.Fenster_Id().empty());
             EXPECT_TRUE(SendCloseRequest(std::stoul(t.Fenster_Id())));
         }},
    };
    for (const auto& w : wege) {
        SCOPED_TRACE(w.weg);
        Starten();
        w.beenden(*this);
        EXPECT_EQ(Ende_Abwarten(), 0);
    }
}
