/*
 * Checks the reader of window descriptions from both sides. The first test reads the compiled-in
 * text and compares chosen values from it. The second builds a table of damaged copies, using
 * Ersetzt and Ohne_Zeile, and expects the reader to refuse each with a fitting message. Both
 * helpers record a failure when the text they are to change is absent, so a row that has lost
 * touch with the description shows up by name.
 */
#include "Fensterbeschreibung.h"
#include "Programm.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Replaces the first occurrence only, so `alt` has to be long enough to pick out the intended
// object. `text` is taken by value and the caller's string stays as it was.
std::string Ersetzt(std::string text, const std::string& alt, const std::string& neu)
{
    const std::size_t stelle = text.find(alt);
    EXPECT_NE(stelle, std::string::npos) << alt;
    if (stelle != std::string::npos)
        text.replace(stelle, alt.size(), neu);
    return text;
}

// The description without the line that describes `name`.
std::string Ohne_Zeile(const std::string& text, const std::string& name)
{
    // The newline in front and the space behind tie the match to the start of a line and to the
    // whole name. "Label1" therefore matches neither "Label_JPG" nor a mention inside
    // labelled_by=Label1,Label_JPG. The very first line of the text cannot be found this way.
    const std::size_t anfang = text.find("\n" + name + " ");
    EXPECT_NE(anfang, std::string::npos) << name;
    if (anfang == std::string::npos)
        return text;
    // Keeps the newline before the removed line and goes on after the one that ends it, so the
    // neighbouring lines stay separate. The removed line must itself end in a newline.
    return text.substr(0, anfang + 1) + text.substr(text.find('\n', anfang + 1) + 1);
}

} // namespace

TEST(Fensterbeschreibung, CompiledInDescriptionIsComplete)
{
    std::string fehler;
    const auto fenster = Beschreibung_Lesen(Form1_Beschreibungstext(), fehler);
    // Stops here on failure, because the lines below dereference the result.
    ASSERT_TRUE(fenster) << fehler;
    EXPECT_EQ(fenster->titel, "RAW oder JPG löschen");
    EXPECT_EQ(fenster->rahmen.breite, 454);
    EXPECT_EQ(fenster->schrifthoehe, 16);
    const Objektbeschreibung* timer = fenster->Finden("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->intervall, 1000);
    EXPECT_EQ(timer->ereignis, Ereignis::Timer1Timer);
    EXPECT_EQ(fenster->Finden("SelectDirectoryDialog1")->beschriftung, "Select Directory");
    EXPECT_EQ(fenster->Finden("RadioButton_JPG")->eltern, "Panel1");
    EXPECT_EQ(fenster->Finden("Label_Loeschen")->beschriftung, "Es sind keine Dateien zu löschen.");
    EXPECT_EQ(fenster->Finden("Label5")->beschriftung, "Version 1.0.0");
}

// Each row damages the compiled-in description in one way; every one must be
// refused with a message rather than giving a window with a hole in it.
TEST(Fensterbeschreibung, DamagedDescriptionsAreRefused)
{
    // Every row starts from this intact text, so damage does not add up from row to row. The rows
    // that append an object count on the text ending in a newline; otherwise the new name would
    // join the last line.
    const std::string gut(Form1_Beschreibungstext());
    const struct {
        const char* fall;
        // Holds a string of its own, because the helpers return temporaries that a plain pointer
        // would outlive.
        std::string text;
        // A part of the expected message, enough to show that the refusal came from this damage
        // and not from some other check.
        const char* meldung;
    } faelle[] = {
        {"empty", "", "no form"},
        {"control missing", Ohne_Zeile(gut, "Label_Hinweis"), "'Label_Hinweis' is missing"},
        {"dialog missing", Ohne_Zeile(gut, "SelectDirectoryDialog1"), "'SelectDirectoryDialog1' is missing"},
        {"unknown object", gut + "Label9 kind=label bounds=1,1,1,1\n", "unknown object 'Label9'"},
        {"second timer", gut + "Timer2 kind=timer interval=10 on_tick=Timer1Timer\n", "unknown object 'Timer2'"},
        {"unknown kind", Ersetzt(gut, "kind=listbox", "kind=grid"), "unknown kind 'grid'"},
        {"wrong kind", Ersetzt(gut, "Label2 kind=label", "Label2 kind=button"), "'Label2' has the wrong kind"},
        {"unknown handler", Ersetzt(gut, "on_click=Button_JPGClick", "on_click=Button_JPGKlick"), "unknown handler"},
        {"another control's handler", Ersetzt(gut, "on_click=Button_JPGClick", "on_click=Button_RAWClick"),
         "'Button_JPG' must run 'Button_JPGClick', not 'Button_RAWClick'"},
        {"handler left out", Ersetzt(gut, " on_click=Button_JPGClick", ""), "'Button_JPG' must run 'Button_JPGClick'"},
        {"event the kind lacks", Ersetzt(gut, "on_dblclick=ListBox_LoeschDblClick", "on_click=ListBox_LoeschDblClick"),
         "no event 'on_click'"},
        {"unknown text", Ersetzt(gut, "caption=Texte::Anzeigen", "caption=Texte::Zeigen"), "Texte::<name>"},
        {"bare caption", Ersetzt(gut, "caption=Texte::Anzeigen", "caption=anzeigen"), "Texte::<name>"},
        {"bounds short", Ersetzt(gut, "bounds=371,447,75,25", "bounds=371,447,75"), "exactly four numbers"},
        {"bounds not a number", Ersetzt(gut, "bounds=371,447,75,25", "bounds=371,447,7x,25"), "whole number"},
        {"unterminated text", Ersetzt(gut, "font=\"Arial\"", "font=\"Arial"), "unterminated"},
        {"unknown field", Ersetzt(gut, "caption=Texte::Anzeigen", "colour=\"red\""), "unknown field 'colour'"},
        {"unknown parent", Ersetzt(gut, "parent=Panel1 bounds=8,3", "parent=Panel2 bounds=8,3"), "parent 'Panel2'"},
        {"name twice", gut + "Label1 kind=label bounds=1,1,1,1\n", "used twice"},
        {"tab twice", Ersetzt(gut, "tab=7", "tab=3"), "tab 3 used twice"},
        {"timer without interval", Ersetzt(gut, "interval=1000 ", ""), "interval"},
        {"truncated", gut.substr(0, gut.find("Label_Hinweis")), "missing"},
        {"spoken name written out", Ersetzt(gut, "accessible=Texte::JPG_Verzeichnis_Waehlen", "accessible=\"JPG\""),
         "field 'accessible' needs Texte::<name>, not 'JPG'"},
        {"unknown spoken text", Ersetzt(gut, "description=Texte::Zu_Loeschende_Dateien_Erklaerung",
                                        "description=Texte::Doppelklick"), "field 'description' needs Texte::<name>"},
        {"spoken name on the timer", Ersetzt(gut, "interval=1000", "interval=1000 accessible=Texte::Ok"),
         "takes no accessible"},
        {"labelled by a button", Ersetzt(gut, "labelled_by=Label1,Label_JPG", "labelled_by=Label1,Button_RAW"),
         "'Button_JPG' is labelled by 'Button_RAW', which is no other label"},
        {"labelled by no object", Ersetzt(gut, "labelled_by=Label3,Label_RAW", "labelled_by=Label3,Label_RWA"),
         "labelled by 'Label_RWA'"},
        {"labelled by the same label twice", Ersetzt(gut, "labelled_by=Label1,Label_JPG", "labelled_by=Label1,Label1"),
         "names 'Label1' twice"},
        {"labelled by an empty name", Ersetzt(gut, "labelled_by=Label1,Label_JPG", "labelled_by=Label1,,Label_JPG"),
         "names separated by commas"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // Fresh for each row, so a message left by an earlier row cannot satisfy the search below.
        std::string fehler;
        EXPECT_FALSE(Beschreibung_Lesen(f.text, fehler));
        EXPECT_NE(fehler.find(f.meldung), std::string::npos) << fehler;
    }
}
