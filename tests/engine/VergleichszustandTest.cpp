#include "Dateinamen.h"
#include "FileContents.h"
#include "ListingClockAhead.h"
#include "Paar.h"
#include "Texte.h"
#include "Wiederherstellen.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <gmock/gmock.h>
#include <ostream>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

using S = Steuerelement;
using Meldung = Protokollfenster::Meldung;

struct Auswertung {
    const char* titel;
    std::vector<std::string> jpg;
    std::vector<std::string> raw;
    bool modus_raw;
    std::string hinweis;
    std::vector<std::string> loeschliste;   // file names, in order
    std::string fehlermeldung;              // empty: the guard does not trip
    std::string label_loeschen;
    std::string knopf;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Auswertung& f, std::ostream* os)
{
    *os << f.titel;
}

class Vergleichen : public Paar, public ::testing::WithParamInterface<Auswertung> {};

TEST_P(Vergleichen, HintGuardAndDeleteList)
{
    const Auswertung& f = GetParam();
    Dateien_Anlegen(sandbox, f.jpg, f.raw);
    zustand->Modus_RAW = f.modus_raw;
    Beide_Waehlen();

    EXPECT_EQ(Text(S::Label_Hinweis), f.hinweis);
    std::vector<std::string> pfade;
    for (const auto& n : f.loeschliste)
        pfade.push_back(f.modus_raw ? R(n) : J(n));
    EXPECT_THAT(Loeschliste(), ElementsAreArray(pfade));
    EXPECT_EQ(zustand->Zahl_Loesch, static_cast<int>(pfade.size()));
    if (f.fehlermeldung.empty())
        EXPECT_THAT(fenster.meldungen, IsEmpty());
    else
        EXPECT_THAT(fenster.meldungen, ElementsAre(Protokollfenster::Meldung{"Fehler", f.fehlermeldung}));
    EXPECT_EQ(Text(S::Label_Loeschen), f.label_loeschen);
    EXPECT_EQ(Text(S::Button_Loesch), f.knopf);
    EXPECT_EQ(fenster.aktiviert[S::Button_Loesch], !pfade.empty());
    EXPECT_EQ(fenster.aktiviert[S::Button_Anzeigen], !pfade.empty());
}

const std::string raw_fehler = "Mehr als 50% der RAW Dateien zu löschen, vermutlich falsches Verzeichnis !";
const std::string jpg_fehler = "Mehr als 50% der JPG Dateien zu löschen, vermutlich falsches Verzeichnis !";

INSTANTIATE_TEST_SUITE_P(
    Faelle, Vergleichen,
    ::testing::Values(
        Auswertung{"ThreeOrphansOfTen", Nummeriert("IMG_", 1, 10, ".JPG"),
                   Plus(Nummeriert("IMG_", 1, 7, ".CR3"), {"IMG_97.CR3", "IMG_98.CR3", "IMG_99.CR3"}), true,
                   "Gleich viele Dateien in JPG und RAW", {"IMG_97.CR3", "IMG_98.CR3", "IMG_99.CR3"}, "",
                   "Es sind 3 RAW-Dateien zu löschen.", "3 RAW-Dateien löschen"},
        Auswertung{"NothingOrphaned", Nummeriert("IMG_", 1, 3, ".jpg"), Nummeriert("img_", 1, 3, ".cr3"), true,
                   "Gleich viele Dateien in JPG und RAW", {}, "", "Es sind keine Dateien zu löschen",
                   "nichts zu löschen"},
        Auswertung{"SixOfTenTripsTheGuard", Nummeriert("IMG_", 1, 4, ".JPG"), Nummeriert("IMG_", 1, 10, ".CR3"),
                   true, "Mehr RAW Dateien als JPG Dateien", {}, raw_fehler,
                   "offenbar nicht passende Verzeichnisse", "nichts zu löschen"},
        Auswertung{"ThreeOfSixPasses", Nummeriert("IMG_", 1, 3, ".JPG"), Nummeriert("IMG_", 1, 6, ".CR3"), true,
                   "Mehr RAW Dateien als JPG Dateien", {"IMG_4.CR3", "IMG_5.CR3", "IMG_6.CR3"}, "",
                   "Es sind 3 RAW-Dateien zu löschen.", "3 RAW-Dateien löschen"},
        Auswertung{"FourOfSevenTrips", Nummeriert("IMG_", 1, 3, ".JPG"), Nummeriert("IMG_", 1, 7, ".CR3"), true,
                   "Mehr RAW Dateien als JPG Dateien", {}, raw_fehler, "offenbar nicht passende Verzeichnisse",
                   "nichts zu löschen"},
        Auswertung{"SingleOrphanedRawTrips", {"IMG_1.JPG"}, {"IMG_2.CR3"}, true,
                   "Gleich viele Dateien in JPG und RAW", {}, raw_fehler, "offenbar nicht passende Verzeichnisse",
                   "nichts zu löschen"},
        Auswertung{"JpgModeTwoOfFourPasses", Nummeriert("IMG_", 1, 4, ".jpg"), Nummeriert("IMG_", 1, 2, ".CR3"),
                   false, "Mehr JPG Dateien als RAW Dateien", {"IMG_3.jpg", "IMG_4.jpg"}, "",
                   "Es sind 2 JPG-Dateien zu löschen.", "2 JPG-Dateien löschen"},
        Auswertung{"JpgModeSingular", Nummeriert("IMG_", 1, 3, ".jpg"), Nummeriert("IMG_", 1, 2, ".CR3"), false,
                   "Mehr JPG Dateien als RAW Dateien", {"IMG_3.jpg"}, "", "Es ist 1 JPG-Datei zu löschen.",
                   "1 JPG-Datei löschen"},
        Auswertung{"JpgModeGuard", Nummeriert("IMG_", 1, 3, ".jpg"), {"IMG_1.CR3"}, false,
                   "Mehr JPG Dateien als RAW Dateien", {}, jpg_fehler, "offenbar nicht passende Verzeichnisse",
                   "nichts zu löschen"},
        Auswertung{"PartnersDifferingInCase", {"IMG_1.jpg", "IMG_2.jpg"}, {"img_1.CR3", "Img_2.cr2"}, true,
                   "Gleich viele Dateien in JPG und RAW", {}, "", "Es sind keine Dateien zu löschen",
                   "nichts zu löschen"},
        Auswertung{"CandidateIsAPrefixOfAnotherBaseName", {"IMG_123.JPG", "IMG_124.JPG"},
                   {"IMG_12.CR3", "IMG_123.CR3", "IMG_124.CR3"}, true, "Mehr RAW Dateien als JPG Dateien",
                   {"IMG_12.CR3"}, "", "Es ist 1 RAW-Datei zu löschen.", "1 RAW-Datei löschen"},
        Auswertung{"HiddenFilesPairByTheEmptyBaseName", {".a1.jpg", "IMG_1.jpg"}, {".b.CR3", "IMG_1.CR3"}, true,
                   "Gleich viele Dateien in JPG und RAW", {}, "", "Es sind keine Dateien zu löschen",
                   "nichts zu löschen"},
        Auswertung{"HiddenOrphanIsNeverListed", Nummeriert("IMG_", 1, 3, ".jpg"),
                   Plus(Nummeriert("IMG_", 1, 3, ".CR3"), {".x.CR3"}), true, "Mehr RAW Dateien als JPG Dateien",
                   {}, "", "Es sind keine Dateien zu löschen", "nichts zu löschen"},
        Auswertung{"CandidatesInSortedOrder", Nummeriert("IMG_", 1, 4, ".jpg"),
                   Plus(Nummeriert("IMG_", 1, 4, ".CR3"), {"B_1.CR3", "a_1.CR3", "C_1.CR3"}), true,
                   "Mehr RAW Dateien als JPG Dateien", {"a_1.CR3", "B_1.CR3", "C_1.CR3"}, "",
                   "Es sind 3 RAW-Dateien zu löschen.", "3 RAW-Dateien löschen"},
        // The guard counts files: two raw files per picture, or a JPG and a
        // HIF, must not let a whole side through.
        Auswertung{"TwoRawFilesPerPictureOfAnUnrelatedDirectory", {"DSC_0001.jpg"},
                   Plus(Nummeriert("IMG_", 1, 4, ".CR3"), Nummeriert("IMG_", 1, 4, ".DNG")), true,
                   "Mehr RAW Dateien als JPG Dateien", {}, raw_fehler, "offenbar nicht passende Verzeichnisse",
                   "nichts zu löschen"},
        Auswertung{"JpgAndHifOfAnUnrelatedDirectory", {"IMG_5.jpg", "IMG_5.HIF"}, {"IMG_1.CR3"}, false,
                   "Mehr JPG Dateien als RAW Dateien", {}, jpg_fehler, "offenbar nicht passende Verzeichnisse",
                   "nichts zu löschen"},
        Auswertung{"ThreeOrphanedFilesOfFiveTripThoughTwoNamesWouldPass", {"IMG_1.jpg", "IMG_2.jpg"},
                   {"IMG_1.CR3", "IMG_2.CR3", "IMG_3.CR3", "IMG_3.DNG", "IMG_4.CR3"}, true,
                   "Mehr RAW Dateien als JPG Dateien", {}, raw_fehler, "offenbar nicht passende Verzeichnisse",
                   "nichts zu löschen"},
        Auswertung{"ACaseVariantOfAnOrphanCountsToo", {"A_1.jpg", "A_2.jpg"},
                   {"A_1.CR3", "A_2.CR3", "IMG_1.CR3", "img_1.DNG", "IMG_1.NEF"}, true,
                   "Mehr RAW Dateien als JPG Dateien", {}, raw_fehler, "offenbar nicht passende Verzeichnisse",
                   "nichts zu löschen"},
        Auswertung{"EditedJpgIsNoPartner", {"IMG_1.jpg", "IMG_2.jpg", "IMG_3a.jpg"},
                   {"IMG_1.CR3", "IMG_2.CR3", "IMG_3.CR3"}, true, "Mehr RAW Dateien als JPG Dateien",
                   {"IMG_3.CR3"}, "", "Es ist 1 RAW-Datei zu löschen.", "1 RAW-Datei löschen"},
        // A Mac's "._" twins can never be deleted, so they count on neither
        // side of the guard: six real raw files of twelve entries are all
        // of that side, not half of it.
        Auswertung{"MacTwinsDoNotLowerTheGuard", Plus(Nummeriert("IMG_", 101, 104, ".JPG"), {"._IMG_101.JPG"}),
                   Plus(Nummeriert("DSC_", 1, 6, ".ARW"), Nummeriert("._DSC_", 1, 6, ".ARW")), true,
                   "Mehr RAW Dateien als JPG Dateien", {}, raw_fehler, "offenbar nicht passende Verzeichnisse",
                   "nichts zu löschen"},
        Auswertung{"MacTwinsDoNotLowerTheGuardInJpgMode",
                   Plus(Nummeriert("DSC_", 1, 6, ".JPG"), Nummeriert("._DSC_", 1, 6, ".JPG")),
                   Plus(Nummeriert("IMG_", 101, 104, ".ARW"), {"._IMG_101.ARW"}), false,
                   "Mehr JPG Dateien als RAW Dateien", {}, jpg_fehler, "offenbar nicht passende Verzeichnisse",
                   "nichts zu löschen"},
        Auswertung{"MacTwinsOnOneSideOfAPairedCard", Nummeriert("DSC_", 1, 6, ".JPG"),
                   Plus(Nummeriert("DSC_", 1, 6, ".ARW"), Nummeriert("._DSC_", 1, 6, ".ARW")), true,
                   "Mehr RAW Dateien als JPG Dateien", {}, "", "Es sind keine Dateien zu löschen",
                   "nichts zu löschen"},
        // A pair renamed by hand: its JPG is kept out of the list by the
        // digit filter but still protects its raw file.
        Auswertung{"JpgWithoutADigitStillProtectsItsRawFile", {"IMG_1.jpg", "IMG_2.jpg", "Urlaub.jpg"},
                   {"IMG_1.CR2", "IMG_2.CR2", "Urlaub.CR2", "IMG_9.CR2"}, true, "Mehr RAW Dateien als JPG Dateien",
                   {"IMG_9.CR2"}, "", "Es ist 1 RAW-Datei zu löschen.", "1 RAW-Datei löschen"},
        Auswertung{"JpgWithoutADigitIsStillNeverDeletedInJpgMode", {"IMG_1.jpg", "Portrait_Anna.jpg", "IMG_2.jpg"},
                   {"IMG_1.CR3"}, false, "Mehr JPG Dateien als RAW Dateien", {"IMG_2.jpg"}, "",
                   "Es ist 1 JPG-Datei zu löschen.", "1 JPG-Datei löschen"}),
    [](const auto& info) { return std::string(info.param.titel); });

TEST_F(Paar, OnlyJpgChosenAsksForTheOtherDirectory)
{
    Dateien_Anlegen(sandbox, {"IMG_1.jpg"}, {});
    zustand->Verzeichnis_Gewaehlt(Seite::JPG, Jpg());
    EXPECT_EQ(Text(S::Label_JPG), Jpg() + "/");
    EXPECT_EQ(Text(S::Label_JPGZahl), "1");
    EXPECT_EQ(Text(S::Label_Hinweis), "bitte Verzeichnisse wählen");
    EXPECT_EQ(zustand->Zahl_Kandidaten, 0);
    Erwarte_Nichts_Zu_Loeschen("Es sind keine Dateien zu löschen");

    zustand->Verzeichnis_Gewaehlt(Seite::RAW, Raw());   // no raw file at all
    EXPECT_EQ(Text(S::Label_RAWZahl), "0");
    EXPECT_EQ(Text(S::Label_Hinweis), "bitte Verzeichnisse wählen");
}

TEST_F(Paar, WithinACandidateFilesKeepDirectoryOrder)
{
    Dateien_Anlegen(sandbox, Nummeriert("IMG_", 1, 8, ".jpg"),
                    Plus(Nummeriert("IMG_", 1, 8, ".CR3"), {"X_1.DNG", "X_1.CR2", "X_1.NEF"}));
    Beide_Waehlen();
    std::vector<std::string> erwartet;
    for (std::size_t i = 0; i < zustand->Liste_RAW.Count(); ++i)
        if (zustand->Liste_RAW[i].find("/X_1.") != std::string_view::npos)
            erwartet.emplace_back(zustand->Liste_RAW[i]);
    EXPECT_THAT(Loeschliste(), ElementsAreArray(erwartet));
}

TEST_F(Paar, TwoOrphanedFilesOfOnePictureAreOneCandidateListedOnceEach)
{
    Dateien_Anlegen(sandbox, Nummeriert("IMG_", 2, 5, ".JPG"),
                    {"IMG_2.CR3", "IMG_3.CR3", "IMG_4.CR3", "IMG_5.CR3", "IMG_1.CR2", "IMG_1.DNG"});
    Beide_Waehlen();
    EXPECT_THAT(zustand->Kandidaten.ToVector(), ElementsAre("IMG_1"));
    EXPECT_THAT(Loeschliste(), ::testing::UnorderedElementsAre(R("IMG_1.CR2"), R("IMG_1.DNG")));
    EXPECT_EQ(Text(S::Label_Loeschen), "Es sind 2 RAW-Dateien zu löschen.");
    EXPECT_EQ(Text(S::Button_Loesch), "2 RAW-Dateien löschen");

    zustand->Loeschen();
    EXPECT_EQ(fenster.meldungen.back().text, "2 Dateien gelöscht, 0 Fehler");
}

// An evaluation that stops early drops the list it had armed before.
TEST_F(Paar, GuardDropsTheListOfAnEarlierPair)
{
    Dateien_Anlegen(sandbox, Nummeriert("IMG_", 1, 4, ".jpg"), Nummeriert("IMG_", 1, 5, ".CR3"));
    sandbox.Anlegen(Verz("andere"));
    for (const auto& n : Nummeriert("DSC_", 1, 4, ".ARW"))
        sandbox.Datei("andere/" + n);
    Beide_Waehlen();
    ASSERT_EQ(Loeschliste(), std::vector<std::string>{R("IMG_5.CR3")});

    zustand->Verzeichnis_Gewaehlt(Seite::RAW, sandbox.Pfad("andere"));
    EXPECT_EQ(fenster.meldungen.size(), 1u);
    Erwarte_Nichts_Zu_Loeschen("offenbar nicht passende Verzeichnisse");
}

TEST_F(Paar, EmptySideDropsTheListOfAnEarlierPair)
{
    Dateien_Anlegen(sandbox, Nummeriert("IMG_", 1, 4, ".jpg"), Nummeriert("IMG_", 1, 5, ".CR3"));
    sandbox.Anlegen(Verz("leer"));
    Beide_Waehlen();
    ASSERT_EQ(zustand->Zahl_Loesch, 1);

    zustand->Verzeichnis_Gewaehlt(Seite::JPG, sandbox.Pfad("leer"));
    EXPECT_EQ(Text(S::Label_Hinweis), "bitte Verzeichnisse wählen");
    Erwarte_Nichts_Zu_Loeschen("Es sind keine Dateien zu löschen");
}

TEST_F(Paar, CancelKeepsDirectoryListAndDeleteButton)
{
    Dateien_Anlegen(sandbox, Nummeriert("IMG_", 1, 4, ".jpg"), Nummeriert("IMG_", 1, 5, ".CR3"));
    Beide_Waehlen();
    zustand->Auswahl_Abgebrochen(Seite::JPG);
    EXPECT_EQ(Text(S::Label_JPGZahl), "---");
    EXPECT_EQ(Text(S::Label_Loeschen), "Es sind keine Dateien zu löschen");
    EXPECT_EQ(Text(S::Label_JPG), Jpg() + "/");
    EXPECT_EQ(zustand->Verzeichnis_JPG, Jpg());
    EXPECT_EQ(zustand->Zahl_JPG, 4);
    EXPECT_EQ(Text(S::Button_Loesch), "1 RAW-Datei löschen");
    EXPECT_TRUE(fenster.aktiviert[S::Button_Loesch]);
}

TEST_F(Paar, ModeSwitchRecomputesForTheOtherSide)
{
    Dateien_Anlegen(sandbox, {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_9.jpg"},
                    {"IMG_1.CR3", "IMG_2.CR3", "IMG_3.CR3", "IMG_4.CR3"});
    Beide_Waehlen();
    ASSERT_EQ(Loeschliste(), std::vector<std::string>{R("IMG_4.CR3")});
    fenster.sichtbar[S::ListBox_Loesch] = true;

    zustand->Modus_Gewaehlt(Seite::JPG);
    EXPECT_EQ(Loeschliste(), std::vector<std::string>{J("IMG_9.jpg")});
    EXPECT_EQ(Text(S::Label_Loeschen), "Es ist 1 JPG-Datei zu löschen.");
    EXPECT_EQ(Text(S::Button_Loesch), "1 JPG-Datei löschen");
    EXPECT_FALSE(fenster.sichtbar[S::ListBox_Loesch]);
    EXPECT_TRUE(fenster.aktiviert[S::Button_Anzeigen]);

    zustand->Modus_Gewaehlt(Seite::RAW);
    EXPECT_EQ(Loeschliste(), std::vector<std::string>{R("IMG_4.CR3")});
}

TEST_F(Paar, CheckBoxWithoutJpgFilesShowsNothingToDeleteWithoutSearching)
{
    zustand->Ziffernfilter_Geaendert(false);
    EXPECT_FALSE(zustand->Ziffernfilter);
    EXPECT_EQ(Text(S::Label_JPGZahl), "---") << "no search may run";
    Erwarte_Nichts_Zu_Loeschen("Es sind keine Dateien zu löschen");
}

// The check box changes which JPGs are counted, shown and deletable, never
// which raw files have a partner.
TEST_F(Paar, CheckBoxReReadsTheJpgSide)
{
    Dateien_Anlegen(sandbox, {"IMG_1.jpg", "IMG_2.jpg", "Urlaub.jpg"},
                    {"IMG_1.CR2", "IMG_2.CR2", "Urlaub.CR2", "IMG_9.CR2"});
    Beide_Waehlen();
    ASSERT_EQ(Text(S::Label_JPGZahl), "2");
    ASSERT_EQ(Loeschliste(), std::vector<std::string>{R("IMG_9.CR2")});

    zustand->Ziffernfilter_Geaendert(false);
    EXPECT_EQ(Text(S::Label_JPGZahl), "3");
    EXPECT_EQ(zustand->Zahl_JPG, 3);
    EXPECT_EQ(Loeschliste(), std::vector<std::string>{R("IMG_9.CR2")});
    EXPECT_EQ(Text(S::Button_Loesch), "1 RAW-Datei löschen");
    zustand->Ziffernfilter_Geaendert(true);
    EXPECT_EQ(Text(S::Label_JPGZahl), "2");
    EXPECT_EQ(Loeschliste(), std::vector<std::string>{R("IMG_9.CR2")});
}

// At the boundary: two orphaned files of four pass, in directory order
// within their picture.
TEST_F(Paar, TwoOrphanedFilesOfOnePictureOfFourPass)
{
    Dateien_Anlegen(sandbox, {"IMG_1.jpg", "IMG_2.jpg"}, {"IMG_1.CR3", "IMG_2.CR3", "IMG_3.CR3", "IMG_3.DNG"});
    Beide_Waehlen();
    EXPECT_THAT(fenster.meldungen, IsEmpty());
    EXPECT_THAT(Loeschliste(), ::testing::UnorderedElementsAre(R("IMG_3.CR3"), R("IMG_3.DNG")));
    EXPECT_EQ(Text(S::Button_Loesch), "2 RAW-Dateien löschen");
}

// Files that a poll found after the names were built count as well: the
// count stayed, but two orphaned raw files took the place of paired ones.
TEST_F(Paar, GuardCountsTheFilesAPollListedSinceTheNamesWereBuilt)
{
    Dateien_Anlegen(sandbox, {"IMG_1.jpg", "IMG_2.jpg", "X_8.jpg", "X_9.jpg"},
                    {"IMG_1.CR3", "IMG_2.CR3", "IMG_3.CR3", "X_8.CR3", "X_9.CR3"});
    Beide_Waehlen();
    ASSERT_EQ(Loeschliste(), std::vector<std::string>{R("IMG_3.CR3")});
    std::remove(R("X_8.CR3").c_str());
    std::remove(R("X_9.CR3").c_str());
    sandbox.Datei("RAW/IMG_3.DNG");
    sandbox.Datei("RAW/IMG_3.NEF");
    ASSERT_EQ(zustand->Abfragen(), Abfrageergebnis::Unveraendert);

    zustand->Modus_Gewaehlt(Seite::JPG);
    zustand->Modus_Gewaehlt(Seite::RAW);
    EXPECT_THAT(fenster.meldungen, ElementsAre(Protokollfenster::Meldung{"Fehler", raw_fehler}));
    EXPECT_THAT(Loeschliste(), IsEmpty());
}

// Partners never depend on a locale's special rules (Turkish i) or on a
// locale that is missing (plain C): Unicode upper case pairs them too.
TEST_F(Paar, PartnersHoldInEveryLocale)
{
    Dateien_Anlegen(sandbox, {"img_1.jpg", "img_2.jpg", "IMG_3.JPG", "bild_ä1.jpg"},
                    Plus(Nummeriert("IMG_", 1, 4, ".CR2"), {"BILD_Ä1.CR2"}));
    for (const char* locale : {"tr_TR.UTF-8", "C", "de_DE.UTF-8", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        Gebietsschema gs(locale);
        ASSERT_TRUE(gs.Ok()) << "the test command generates this locale";
        zustand->Modus_RAW = true;
        Beide_Waehlen();
        EXPECT_THAT(Loeschliste(), ElementsAre(R("IMG_4.CR2")));
        zustand->Modus_Gewaehlt(Seite::JPG);
        EXPECT_THAT(Loeschliste(), IsEmpty()) << "every JPG has its raw file";
    }
    Gebietsschema gs("tr_TR.UTF-8");
    ASSERT_TRUE(gs.Ok());
    zustand->Modus_Gewaehlt(Seite::RAW);
    zustand->Loeschen();
    EXPECT_EQ(fenster.meldungen.back().text, "1 Dateien gelöscht, 0 Fehler");
    EXPECT_FALSE(sandbox.Existiert("RAW/IMG_4.CR2"));
    for (const char* bleibt : {"RAW/IMG_1.CR2", "RAW/IMG_2.CR2", "RAW/IMG_3.CR2", "RAW/BILD_Ä1.CR2"})
        EXPECT_TRUE(sandbox.Existiert(bleibt)) << bleibt;
}

// Names that are the same text to a reader pair whatever their bytes:
// composed and decomposed accents (a Mac or an SMB share writes the latter),
// the capital sharp s, ß spelt SS, a ligature. Each JPG stands beside
// IMG_1..3.
TEST_F(Paar, NamesThatReadTheSameArePartners)
{
    const struct {
        const char* jpg;
        const char* raw;
    } paare[] = {
        {"Caf\xc3\xa9_1.jpg", "Cafe\xcc\x81_1.CR2"},   // NFC / NFD
        {"Cafe\xcc\x81_2.jpg", "CAF\xc3\x89_2.CR2"},    // NFD / NFC upper case
        {"Stra\xc3\x9f" "e_1.jpg", "STRA\xe1\xba\x9e" "E_1.CR2"},
        {"Stra\xc3\x9f" "e_2.jpg", "STRASSE_2.CR2"},
        // A ligature folds to plain ASCII letters, which only the
        // ASCII names of the other side can match.
        {"FILE_3.jpg", "\xef\xac\x81le_3.CR2"},
    };
    std::vector<std::string> jpg = Nummeriert("IMG_", 1, 3, ".jpg"), raw = Nummeriert("IMG_", 1, 3, ".CR2");
    for (const auto& paar : paare) {
        jpg.push_back(paar.jpg);
        raw.push_back(paar.raw);
    }
    Dateien_Anlegen(sandbox, jpg, raw);
    for (const char* locale : {"de_DE.UTF-8", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        Gebietsschema gs(locale);
        ASSERT_TRUE(gs.Ok()) << "the test command generates this locale";
        zustand->Modus_RAW = true;
        Beide_Waehlen();
        EXPECT_THAT(Loeschliste(), IsEmpty());
        EXPECT_THAT(fenster.meldungen, IsEmpty());
        zustand->Modus_Gewaehlt(Seite::JPG);
        EXPECT_THAT(Loeschliste(), IsEmpty()) << "JPG mode";
    }
    // The re-check at the button holds them too.
    Gebietsschema gs("C.UTF-8");
    ASSERT_TRUE(gs.Ok());
    zustand->Modus_RAW = true;
    sandbox.Datei("RAW/IMG_4.CR2");
    Beide_Waehlen();
    ASSERT_EQ(Loeschliste(), std::vector<std::string>{R("IMG_4.CR2")});
    zustand->Loeschen();
    EXPECT_EQ(fenster.meldungen.back().text, "1 Dateien gelöscht, 0 Fehler");
    for (const auto& paar : paare)
        EXPECT_TRUE(sandbox.Existiert(std::string("RAW/") + paar.raw)) << paar.raw;
}

// A name that is not UTF-8 has no caseless form; it pairs only as before,
// and a name with only ASCII cannot reach a non-ASCII partner by accident.
TEST_F(Paar, NamesThatOnlyLookAlikeStayOrphans)
{
    Dateien_Anlegen(sandbox, Plus(Nummeriert("IMG_", 1, 6, ".jpg"), {"M\xfcller_1.jpg", "Cafe_1.jpg"}),
                    Plus(Nummeriert("IMG_", 1, 6, ".CR2"), {"M\xc3\xbcller_1.CR2", "Caf\xc3\xa9_1.CR2"}));
    Gebietsschema gs("de_DE.UTF-8");
    ASSERT_TRUE(gs.Ok());
    Beide_Waehlen();
    EXPECT_THAT(Loeschliste(), ElementsAre(R("Caf\xc3\xa9_1.CR2"), R("M\xc3\xbcller_1.CR2")));
}

// A picture in a format no mask lists, in the partner directory, keeps its
// partner; sidecars and a format on the wrong side keep nothing. Each case
// pairs IMG_1 and IMG_2 and asks about IMG_3, whose own side holds it in a
// listed format.
struct Partnerfall {
    std::string titel;
    bool modus_raw;
    // IMG_3's companion in the partner directory: an ending, or a whole entry.
    Sandbox::Eintrag begleiter;
    bool geschuetzt;
    // One folder chosen for both sides (a card's DCIM folder).
    bool ein_ordner = false;
};

void PrintTo(const Partnerfall& f, std::ostream* os)
{
    *os << f.titel;
}

class Partnerformate : public Paar, public ::testing::WithParamInterface<Partnerfall> {};

TEST_P(Partnerformate, KeepTheirPartnerWhateverTheMasksList)
{
    const Partnerfall& f = GetParam();
    const std::string jpg = f.ein_ordner ? "RAW" : "JPG";
    const std::string partner = f.modus_raw ? jpg : "RAW";
    const std::string cleaned = f.modus_raw ? "RAW" : jpg;
    sandbox.Anlegen({Datei(jpg + "/IMG_1.JPG"), Datei(jpg + "/IMG_2.JPG"), Datei("RAW/IMG_1.CR3"),
                     Datei("RAW/IMG_2.CR3"), Datei(cleaned + (f.modus_raw ? "/IMG_3.CR3" : "/IMG_3.JPG"))});
    Sandbox::Eintrag begleiter = f.begleiter;
    begleiter.pfad = partner + "/IMG_3" + begleiter.pfad;
    sandbox.Anlegen(begleiter);
    sandbox.Datei("elsewhere.bin");

    zustand->Modus_RAW = f.modus_raw;
    zustand->Verzeichnis_Gewaehlt(Seite::JPG, sandbox.Pfad(jpg));
    zustand->Verzeichnis_Gewaehlt(Seite::RAW, Raw());
    // The companion is never counted: three files a side.
    EXPECT_EQ(zustand->Zahl_JPG, f.modus_raw ? 2 : 3);
    EXPECT_EQ(zustand->Zahl_RAW, f.modus_raw ? 3 : 2);
    const std::string img3 = sandbox.Pfad(cleaned + (f.modus_raw ? "/IMG_3.CR3" : "/IMG_3.JPG"));
    EXPECT_EQ(Loeschliste(), f.geschuetzt ? std::vector<std::string>{} : std::vector<std::string>{img3});
    EXPECT_THAT(fenster.meldungen, IsEmpty());
}

// The endings a photographer meets: every maker's raw format the mask
// lacks, and the HEIF and other picture formats of cameras and phones; in
// upper and lower case.
std::vector<Partnerfall> Partnerfaelle()
{
    std::vector<Partnerfall> faelle;
    const auto endung = [](const std::string& e) { return Datei("." + e); };
    // Test names allow letters and digits only; the case stays in them.
    const auto titel = [](std::string vorn, const std::string& e) {
        for (const char c : e)
            if (std::isalnum(static_cast<unsigned char>(c)))
                vorn.push_back(c);
        return vorn;
    };
    for (const char* e : {"ORF", "orf", "ORI", "RW2", "rw2", "NRW", "SRW", "IIQ", "X3F", "ERF", "MEF", "MOS", "MRW",
                          "SRF", "SR2", "CRW", "crw", "CAP", "FFF", "GPR", "RWL", "PTX", "K25", "BAY"})
        faelle.push_back({titel("Raw", e), false, endung(e), true});
    for (const char* e : {"HEIC", "heic", "HEIF", "heif", "JPE", "jfif", "JFIF", "tif", "TIFF", "avif", "jxl"})
        faelle.push_back({titel("Jpg", e), true, endung(e), true});
    // Sidecars and other files are no pictures.
    for (const char* e : {"xmp", "XMP", "pp3", "dop", "thm", "THM", "wav", "CR3.xmp", "JPG.xmp", "txt", "png"}) {
        faelle.push_back({titel("RawDirSidecar", e), false, endung(e), false});
        faelle.push_back({titel("JpgDirSidecar", e), true, endung(e), false});
    }
    // A format of the other side's own kind protects nothing in the
    // partner directory: a raw file never keeps a raw file.
    faelle.push_back({"RawFormatInJpgDir", true, endung("ORF"), false});
    faelle.push_back({"JpgFormatInRawDir", false, endung("HEIC"), false});
    // Judged as a listing judges entries.
    faelle.push_back({"DirectoryNamedLikeARaw", false, Verz(".RW2"), false});
    faelle.push_back({"DanglingLink", false, Link(".RW2", "nowhere.RW2"), false});
    faelle.push_back({"LinkToADirectory", false, Link(".ORF", "."), false});
    faelle.push_back({"LinkToAFile", false, Link(".ORF", "../elsewhere.bin"), true});
    // One folder for both sides: its HEIC protects the raw files, its ORF
    // the JPGs, and neither protects a file of its own kind.
    faelle.push_back({"OneFolderHeicKeepsRaw", true, endung("HEIC"), true, true});
    faelle.push_back({"OneFolderOrfKeepsJpg", false, endung("ORF"), true, true});
    faelle.push_back({"OneFolderRw2KeepsNoRaw", true, endung("RW2"), false, true});
    faelle.push_back({"OneFolderHeicKeepsNoJpg", false, endung("HEIC"), false, true});
    return faelle;
}

INSTANTIATE_TEST_SUITE_P(Faelle, Partnerformate, ::testing::ValuesIn(Partnerfaelle()),
                         [](const auto& info) { return info.param.titel; });

// The digit filter hides a JPG but not a HEIC; the re-check right before
// deleting sees a partner that came back as an ORF; a mask's own file and
// a partner format on one side count once.
TEST_F(Paar, PartnerFormatsHoldAtTheButtonAndBesideTheDigitFilter)
{
    Dateien_Anlegen(sandbox, {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg", "Urlaub.HEIC"},
                    {"IMG_1.CR2", "IMG_2.CR2", "IMG_3.CR2", "IMG_4.CR2", "Urlaub.CR2"});
    Beide_Waehlen();
    EXPECT_THAT(Loeschliste(), IsEmpty()) << "a HEIC is no JPG to the digit filter";

    sandbox.Datei("RAW/IMG_5.CR2");
    sandbox.Datei("RAW/IMG_6.CR2");
    zustand->Verzeichnis_Gewaehlt(Seite::RAW, Raw());
    ASSERT_THAT(Loeschliste(), ElementsAre(R("IMG_5.CR2"), R("IMG_6.CR2")));
    sandbox.Datei("JPG/img_6.heif");
    zustand->Loeschen();
    EXPECT_EQ(fenster.meldungen.back().text, "1 Dateien gelöscht, 1 Fehler");
    EXPECT_TRUE(sandbox.Existiert("RAW/IMG_6.CR2"));
    EXPECT_FALSE(sandbox.Existiert("RAW/IMG_5.CR2"));
}

// The guard at the share the user set: orphans × 100 > share × files, in
// whole numbers, counting files (two raw files of one picture count twice)
// in both modes.
struct Schwellenfall {
    const char* titel;
    std::int32_t prozent;
    bool modus_raw;
    int paare;
    int verwaist;
    bool zwei_dateien;   // every picture of the cleaned side twice (CR3 and DNG)
    bool verweigert;
};

void PrintTo(const Schwellenfall& f, std::ostream* os)
{
    *os << f.titel;
}

class Schwelle : public Paar, public ::testing::WithParamInterface<Schwellenfall> {};

TEST_P(Schwelle, RefusesAboveTheShareInForce)
{
    const Schwellenfall& f = GetParam();
    std::vector<std::string> jpg, raw;
    for (int i = 1; i <= f.paare + f.verwaist; ++i) {
        const std::string name = "IMG_" + std::to_string(i);
        const bool beide = i <= f.paare;
        std::vector<std::string>& bereinigt = f.modus_raw ? raw : jpg;
        std::vector<std::string>& partner = f.modus_raw ? jpg : raw;
        bereinigt.push_back(name + (f.modus_raw ? ".CR3" : ".JPG"));
        if (f.zwei_dateien)
            bereinigt.push_back(name + (f.modus_raw ? ".DNG" : ".hif"));
        if (beide)
            partner.push_back(name + (f.modus_raw ? ".JPG" : ".CR3"));
    }
    // The partner side never holds nothing, or nothing would be compared.
    (f.modus_raw ? jpg : raw).push_back(f.modus_raw ? "ANDERES_1.JPG" : "ANDERES_1.CR3");
    Dateien_Anlegen(sandbox, jpg, raw);
    zustand->Schwelle_Prozent = f.prozent;
    zustand->Modus_RAW = f.modus_raw;
    Beide_Waehlen();
    const int dateien = f.verwaist * (f.zwei_dateien ? 2 : 1);
    if (f.verweigert) {
        const std::string seite = f.modus_raw ? "RAW" : "JPG";
        EXPECT_THAT(fenster.meldungen,
                    ElementsAre(Protokollfenster::Meldung{"Fehler", "Mehr als " + std::to_string(f.prozent) + "% der " +
                                                                        seite +
                                                                        " Dateien zu löschen, vermutlich falsches Verzeichnis !"}));
        EXPECT_EQ(zustand->Zahl_Loesch, 0);
    } else {
        EXPECT_THAT(fenster.meldungen, IsEmpty());
        EXPECT_EQ(zustand->Zahl_Loesch, dateien);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, Schwelle,
    ::testing::Values(Schwellenfall{"Usual3Of6Passes", 50, true, 3, 3, false, false},
                      Schwellenfall{"Usual4Of7Trips", 50, true, 3, 4, false, true},
                      Schwellenfall{"Raised8Of10Passes", 80, true, 2, 8, false, false},
                      Schwellenfall{"Raised9Of10Trips", 80, true, 1, 9, false, true},
                      Schwellenfall{"Raised8Of10PassesJpg", 80, false, 2, 8, false, false},
                      Schwellenfall{"Raised9Of10TripsJpg", 80, false, 1, 9, false, true},
                      // 100 × 0.29 is 28.999... in floating point.
                      Schwellenfall{"Exact29Of100Passes", 29, true, 71, 29, false, false},
                      Schwellenfall{"Exact30Of100Trips", 29, false, 70, 30, false, true},
                      Schwellenfall{"Lowered1Of100Passes", 1, false, 99, 1, false, false},
                      Schwellenfall{"Lowered2Of100Trips", 1, true, 98, 2, false, true},
                      Schwellenfall{"Highest99Of100Passes", 99, true, 1, 99, false, false},
                      Schwellenfall{"HighestOneOfOneTrips", 99, false, 0, 1, false, true},
                      // Files, not names: 8 pictures of 10 orphaned are 16
                      // files of 20, yet 9 of 10 are 18 of 20.
                      Schwellenfall{"FilesCount8Of10Passes", 80, true, 2, 8, true, false},
                      Schwellenfall{"FilesCount9Of10Trips", 80, false, 1, 9, true, true}),
    [](const auto& info) { return std::string(info.param.titel); });

// Ten pairs and three orphaned raw files: the usual state before deleting.
class Loeschen : public Paar {
protected:
    void SetUp() override
    {
        Paare_Anlegen(sandbox, 10, 3, 0, {.erste = 1});
        Beide_Waehlen();
        ASSERT_EQ(zustand->Zahl_Loesch, 3);
    }
};

TEST_F(Loeschen, RemovesExactlyTheListedFilesThenReReadsTheSide)
{
    const auto vorher = sandbox.Bestand_Aufnehmen();
    zustand->Loeschen();

    EXPECT_THAT(fenster.meldungen, ElementsAre(Meldung{"Ergebnis", "3 Dateien gelöscht, 0 Fehler"}));
    EXPECT_THAT(pausen, ElementsAre(1u)) << "the pause comes after the box is closed";
    const Unterschied u = Unterschied_Zwischen(vorher, sandbox.Bestand_Aufnehmen());
    EXPECT_THAT(u.weg, ElementsAre("RAW/IMG_11.CR3", "RAW/IMG_12.CR3", "RAW/IMG_13.CR3"));
    EXPECT_THAT(u.neu, IsEmpty());
    EXPECT_THAT(u.geaendert, IsEmpty());
    EXPECT_EQ(Text(S::Label_RAWZahl), "10");
    EXPECT_EQ(Text(S::Label_Hinweis), "Gleich viele Dateien in JPG und RAW");
    Erwarte_Nichts_Zu_Loeschen("Es sind keine Dateien zu löschen");
}

TEST_F(Loeschen, RemovesALinkAndLeavesItsTarget)
{
    sandbox.Anlegen({Verz("woanders"), Datei("woanders/IMG_50.CR3"), Link("RAW/IMG_50.CR3", "../woanders/IMG_50.CR3")});
    zustand->Neu_Einlesen(Seite::RAW);
    ASSERT_EQ(zustand->Zahl_Loesch, 4);

    zustand->Loeschen();
    EXPECT_EQ(fenster.meldungen.back().text, "4 Dateien gelöscht, 0 Fehler");
    EXPECT_FALSE(sandbox.Existiert("RAW/IMG_50.CR3"));
    EXPECT_TRUE(sandbox.Existiert("woanders/IMG_50.CR3"));
}

// Deletion while the tree changes under the shown list is tabled with the
// other faults in tests/faults, which runs without root rights.

TEST_F(Paar, SwappedCardUnderTheSamePathLosesNothing)
{
    Paare_Anlegen(sandbox, 5, 1, 0, {.erste = 1, .raw = ".CR2"});
    Beide_Waehlen();
    ASSERT_EQ(Loeschliste(), std::vector<std::string>{R("IMG_6.CR2")});
    // Listing the old card again while the list is shown changes nothing
    // about which directory the list belongs to.
    ASSERT_EQ(zustand->Abfragen(), Abfrageergebnis::Unveraendert);
    std::rename(Raw().c_str(), (Raw() + ".alt").c_str());
    sandbox.Anlegen({Verz("RAW"), Datei("RAW/IMG_6.CR2")});

    zustand->Loeschen();
    EXPECT_THAT(fenster.meldungen, ElementsAre(Meldung{"Ergebnis", "0 Dateien gelöscht, 1 Fehler"}));
    EXPECT_TRUE(sandbox.Existiert("RAW/IMG_6.CR2"));
    EXPECT_TRUE(sandbox.Existiert("RAW.alt/IMG_6.CR2"));
    // The re-read counts the new directory but carries nothing over to it.
    EXPECT_EQ(Text(S::Label_RAWZahl), "1");
    EXPECT_TRUE(zustand->Entschaerft());
    Erwarte_Nichts_Zu_Loeschen("Verzeichnis ersetzt, bitte neu wählen.");
}

// Another file renamed onto the listed name: the name was shown, that file
// never was. The re-read after the pass finds the listed name holding
// another file and disarms; nothing is evaluated, so no guard box appears.
TEST_F(Paar, ListedNameHoldingAnotherFileStays)
{
    Paare_Anlegen(sandbox, 5, 1, 0, {.erste = 1, .jpg = ".jpg", .raw = ".CR2"});
    Beide_Waehlen();
    ASSERT_EQ(Loeschliste(), std::vector<std::string>{R("IMG_6.CR2")});
    ASSERT_EQ(std::rename(R("IMG_1.CR2").c_str(), R("IMG_6.CR2").c_str()), 0);

    zustand->Loeschen();
    EXPECT_THAT(fenster.meldungen, ElementsAre(Meldung{"Ergebnis", "0 Dateien gelöscht, 1 Fehler"}));
    EXPECT_EQ(ReadFile(R("IMG_6.CR2")), "RAW/IMG_1.CR2");
    EXPECT_TRUE(zustand->Entschaerft());
    EXPECT_EQ(Text(S::Label_RAWZahl), "5");
    EXPECT_EQ(Text(S::Label_Hinweis), "Gleich viele Dateien in JPG und RAW");
    Erwarte_Nichts_Zu_Loeschen("Verzeichnis ersetzt, bitte neu wählen.");

    // Only an evaluation the user starts arms the window again.
    zustand->Modus_Gewaehlt(Seite::JPG);
    EXPECT_FALSE(zustand->Entschaerft());
    EXPECT_EQ(Loeschliste(), std::vector<std::string>{J("IMG_1.jpg")});
}

// Things that leave a listed file's inode number, size and modification
// time as they were and move only its change time: another picture of the
// same size copied over it from a backup with cp -p, which writes into the
// file and then sets the old times on it; a change of permissions, a new
// link or an extended attribute. Each keeps the file, and the re-read after
// the pass finds the listed name holding another file and disarms.
struct Statuswechsel {
    const char* name;
    // 0, or the errno of the step.
    std::function<int(const std::string& pfad, const struct stat& st, Sandbox& sandbox)> tun;
};

void PrintTo(const Statuswechsel& w, std::ostream* os)
{
    *os << w.name;
}

int Fehlernummer(int ergebnis)
{
    return ergebnis == 0 ? 0 : errno;
}

// A person takes longer than one clock tick between listing and pressing the
// button; a kernel that stamps change times once a tick would otherwise give
// a change right after the listing the listed change time.
void Naechsten_Zeitschritt_Abwarten(const struct stat& st)
{
    for (;;) {
        timespec jetzt{};
        clock_gettime(CLOCK_REALTIME_COARSE, &jetzt);
        const timespec& c = st.st_ctim;
        if (jetzt.tv_sec > c.tv_sec || (jetzt.tv_sec == c.tv_sec && jetzt.tv_nsec > c.tv_nsec))
            return;
        const timespec kurz{0, 1'000'000};
        nanosleep(&kurz, nullptr);
    }
}

class Aenderungszeit : public Loeschen, public ::testing::WithParamInterface<Statuswechsel> {};

TEST_P(Aenderungszeit, AListedFileWhoseChangeTimeMovedStays)
{
    const std::string pfad = R("IMG_12.CR3");
    struct stat vorher {};
    ASSERT_EQ(lstat(pfad.c_str(), &vorher), 0);
    Naechsten_Zeitschritt_Abwarten(vorher);
    if (const int fehler = GetParam().tun(pfad, vorher, sandbox); fehler != 0) {
        if (fehler == ENOTSUP)
            GTEST_SKIP() << "the sandbox's file system does not support this: " << std::strerror(fehler);
        FAIL() << std::strerror(fehler);
    }
    // Only the change time may tell it; otherwise the case proves nothing.
    struct stat nachher {};
    ASSERT_EQ(lstat(pfad.c_str(), &nachher), 0);
    ASSERT_EQ(nachher.st_dev, vorher.st_dev);
    ASSERT_EQ(nachher.st_ino, vorher.st_ino);
    ASSERT_EQ(nachher.st_size, vorher.st_size);
    ASSERT_EQ(nachher.st_mtim.tv_sec, vorher.st_mtim.tv_sec);
    ASSERT_EQ(nachher.st_mtim.tv_nsec, vorher.st_mtim.tv_nsec);

    const std::string inhalt = ReadFile(pfad);

    zustand->Loeschen();
    EXPECT_THAT(fenster.meldungen, ElementsAre(Meldung{"Ergebnis", "2 Dateien gelöscht, 1 Fehler"}));
    EXPECT_EQ(ReadFile(pfad), inhalt);
    EXPECT_FALSE(sandbox.Existiert("RAW/IMG_11.CR3"));
    EXPECT_FALSE(sandbox.Existiert("RAW/IMG_13.CR3"));
    EXPECT_TRUE(zustand->Entschaerft());
    EXPECT_EQ(Text(S::Label_RAWZahl), "11");
    Erwarte_Nichts_Zu_Loeschen("Verzeichnis ersetzt, bitte neu wählen.");
}

INSTANTIATE_TEST_SUITE_P(
    Statuswechsel, Aenderungszeit,
    ::testing::Values(
        Statuswechsel{"OverwrittenFromABackup",
                      [](const std::string& pfad, const struct stat& st, Sandbox&) {
                          Wiederherstellen(pfad, std::string(static_cast<std::size_t>(st.st_size), '#'),
                                           Zurueckspielen::Ueberschreiben);
                          return 0;
                      }},
        Statuswechsel{"SamePermissionsSetAgain",
                      [](const std::string& pfad, const struct stat& st, Sandbox&) {
                          return Fehlernummer(chmod(pfad.c_str(), st.st_mode & 07777));
                      }},
        Statuswechsel{"NewHardLink",
                      [](const std::string& pfad, const struct stat&, Sandbox& sandbox) {
                          sandbox.Anlegen(Verz("Sicherung"));
                          return Fehlernummer(link(pfad.c_str(), sandbox.Pfad("Sicherung/IMG_12.CR3").c_str()));
                      }},
        Statuswechsel{"ExtendedAttributeAdded",
                      [](const std::string& pfad, const struct stat&, Sandbox&) {
                          return Fehlernummer(lsetxattr(pfad.c_str(), "user.bewertung", "5", 1, 0));
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// What the rebuild after the check box or a poll finds under a listed name
// must be what was listed; otherwise nothing is carried over.
TEST_F(Loeschen, CheckBoxRebuildWithAListedFileReplacedDisarms)
{
    sandbox.Datei("RAW/IMG_12.CR3", "rewritten, and longer than before");
    zustand->Ziffernfilter_Geaendert(false);
    EXPECT_TRUE(zustand->Entschaerft());
    EXPECT_THAT(fenster.meldungen, IsEmpty());
    Erwarte_Nichts_Zu_Loeschen("Verzeichnis ersetzt, bitte neu wählen.");
    zustand->Loeschen();
    EXPECT_TRUE(sandbox.Existiert("RAW/IMG_12.CR3"));
    EXPECT_EQ(fenster.meldungen.back().text, "0 Dateien gelöscht, 0 Fehler");

    zustand->Ziffernfilter_Geaendert(true);
    EXPECT_FALSE(zustand->Entschaerft());
    EXPECT_EQ(zustand->Zahl_Loesch, 3) << "toggling again starts an evaluation";
}

// Removals that fail and a partner lost meanwhile: the list that stays is
// what the armed button would delete next, in the order the window shows.
TEST_F(Paar, AfterAPartialFailureTheListIsWhatTheButtonDeletes)
{
    Paare_Anlegen(sandbox, 7, 3);
    Beide_Waehlen();
    ASSERT_EQ(Loeschliste(), (std::vector<std::string>{R("IMG_1008.CR3"), R("IMG_1009.CR3"), R("IMG_1010.CR3")}));
    std::remove(J("IMG_1001.JPG").c_str());
    entfernen = [](int verzeichnis, const std::string& name) {
        return name != "IMG_1009.CR3" && Systemdienste::Standard().Entfernen(verzeichnis, name);
    };

    zustand->Loeschen();
    EXPECT_EQ(fenster.meldungen.front(), (Meldung{"Ergebnis", "2 Dateien gelöscht, 1 Fehler"}));
    EXPECT_EQ(Text(S::Label_JPGZahl), "6");
    EXPECT_EQ(Text(S::Label_RAWZahl), "8");
    EXPECT_EQ(Text(S::Label_Loeschen), "Es sind 2 RAW-Dateien zu löschen.");
    EXPECT_EQ(Loeschliste(), (std::vector<std::string>{R("IMG_1001.CR3"), R("IMG_1009.CR3")}));
}

TEST_F(Loeschen, AFailedRemovalDoesNotStopThePass)
{
    std::vector<std::string> versucht;
    entfernen = [&](int verzeichnis, const std::string& name) {
        versucht.push_back(name);
        return versucht.size() != 1 && Systemdienste::Standard().Entfernen(verzeichnis, name);
    };
    zustand->Loeschen();
    EXPECT_THAT(versucht, ElementsAre("IMG_11.CR3", "IMG_12.CR3", "IMG_13.CR3"));
    EXPECT_EQ(fenster.meldungen.front().text, "2 Dateien gelöscht, 1 Fehler");
    EXPECT_TRUE(sandbox.Existiert("RAW/IMG_11.CR3"));
    EXPECT_EQ(Loeschliste(), std::vector<std::string>{R("IMG_11.CR3")}) << "the re-read lists what is left";
    EXPECT_EQ(Text(S::Button_Loesch), "1 RAW-Datei löschen");
}

TEST_F(Loeschen, RescuedPictureIsKeptAndDropsOutOfTheList)
{
    sandbox.Datei("JPG/IMG_12.JPG");
    zustand->Loeschen();
    EXPECT_TRUE(sandbox.Existiert("RAW/IMG_12.CR3"));
    EXPECT_EQ(Text(S::Label_JPGZahl), "11") << "the partner side was read again";
    Erwarte_Nichts_Zu_Loeschen("Es sind keine Dateien zu löschen");
}

TEST_F(Loeschen, VanishedPartnerSideAsksForDirectoriesAgain)
{
    std::rename(sandbox.Pfad("JPG").c_str(), sandbox.Pfad("JPG.weg").c_str());
    zustand->Loeschen();
    EXPECT_EQ(Text(S::Label_JPGZahl), "0");
    EXPECT_EQ(Text(S::Label_Hinweis), "bitte Verzeichnisse wählen");
    Erwarte_Nichts_Zu_Loeschen("Es sind keine Dateien zu löschen");
}

TEST_F(Loeschen, TimerTickInsideTheResultBoxLeavesAConsistentState)
{
    fenster.waehrend_meldung = [this] { zustand->Abfragen(); };
    zustand->Loeschen();
    EXPECT_EQ(zustand->Zahl_RAW, 10);
    Erwarte_Nichts_Zu_Loeschen("Es sind keine Dateien zu löschen");
}

TEST_F(Paar, DeletingEveryFileOfTheCleanedSideAsksForDirectories)
{
    Dateien_Anlegen(sandbox, {"X_1.jpg", "IMG_5.jpg"}, {"IMG_1.CR2", "IMG_1.DNG", "IMG_5.CR2", "IMG_5.DNG"});
    Beide_Waehlen();
    ASSERT_EQ(zustand->Zahl_Loesch, 2);
    // The paired picture goes elsewhere while the list is shown.
    std::remove(R("IMG_5.CR2").c_str());
    std::remove(R("IMG_5.DNG").c_str());
    zustand->Loeschen();
    EXPECT_EQ(fenster.meldungen.back().text, "2 Dateien gelöscht, 0 Fehler");
    EXPECT_EQ(Text(S::Label_RAWZahl), "0");
    EXPECT_EQ(Text(S::Label_Hinweis), "bitte Verzeichnisse wählen");
    Erwarte_Nichts_Zu_Loeschen("Es sind keine Dateien zu löschen");
}

TEST_F(Paar, ReReadingASideNeverSearchedSearchesNothing)
{
    Dateien_Anlegen(sandbox, {"IMG_1.jpg"}, {"IMG_1.CR3"});
    zustand->Neu_Einlesen(Seite::RAW);
    EXPECT_EQ(Text(S::Label_RAWZahl), "---");
    EXPECT_EQ(zustand->Zahl_RAW, 0);
    Erwarte_Nichts_Zu_Loeschen("Es sind keine Dateien zu löschen");
}

class Abfrage : public Loeschen {};

TEST_F(Abfrage, AFileRemovedOutsideRebuildsTheList)
{
    std::remove(sandbox.Pfad("RAW/IMG_12.CR3").c_str());
    EXPECT_EQ(zustand->Abfragen(), Abfrageergebnis::Liste_Neu);
    EXPECT_EQ(Loeschliste(), (std::vector<std::string>{R("IMG_11.CR3"), R("IMG_13.CR3")}));
    EXPECT_EQ(Text(S::Label_RAWZahl), "12");
    EXPECT_EQ(Text(S::Button_Loesch), "2 RAW-Dateien löschen");
}

TEST_F(Abfrage, TheLastListedFileGoneEndsTheList)
{
    fenster.sichtbar[S::ListBox_Loesch] = true;
    fenster.sichtbar[S::Label_Doppelklick] = true;
    for (const char* n : {"RAW/IMG_11.CR3", "RAW/IMG_12.CR3", "RAW/IMG_13.CR3"})
        std::remove(sandbox.Pfad(n).c_str());
    EXPECT_EQ(zustand->Abfragen(), Abfrageergebnis::Nichts_Mehr_Zu_Loeschen);
    Erwarte_Nichts_Zu_Loeschen("Es sind keine Dateien zu löschen");
}

// A folder renamed away and made anew (or anything mounted over it): the
// very next tick disarms, whatever the count, and only the count and the
// hint follow the new directory. The old files and the new stay.
class Ersetzt : public Abfrage, public ::testing::WithParamInterface<int> {};

TEST_P(Ersetzt, ADirectoryReplacedUnderThePathDisarmsAtTheNextTick)
{
    const int neue_dateien = GetParam();
    ASSERT_EQ(std::rename(Raw().c_str(), (Raw() + ".alt").c_str()), 0);
    Dateien_Anlegen(sandbox, {}, Nummeriert("IMG_", 14 - neue_dateien, 13, ".CR3"));

    EXPECT_EQ(zustand->Abfragen(), Abfrageergebnis::Verzeichnis_Ersetzt);
    EXPECT_TRUE(zustand->Entschaerft());
    EXPECT_EQ(Text(S::Label_RAWZahl), std::to_string(neue_dateien));
    EXPECT_EQ(Text(S::Label_Hinweis), neue_dateien > 10 ? "Mehr RAW Dateien als JPG Dateien"
                                                         : "Mehr JPG Dateien als RAW Dateien");
    EXPECT_THAT(fenster.meldungen, IsEmpty());
    Erwarte_Nichts_Zu_Loeschen("Verzeichnis ersetzt, bitte neu wählen.");

    zustand->Loeschen();
    EXPECT_EQ(fenster.meldungen.back().text, "0 Dateien gelöscht, 0 Fehler");
    for (const std::string& name : Nummeriert("IMG_", 11, 13, ".CR3")) {
        EXPECT_TRUE(sandbox.Existiert("RAW.alt/" + name)) << name;
        EXPECT_TRUE(sandbox.Existiert("RAW/" + name)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Anzahl, Ersetzt, ::testing::Values(13, 5),
                         [](const auto& info) { return info.param == 13 ? "AsManyFiles" : "FewerFiles"; });

// A poll that finds fewer files rebuilds the list; a listed name that now
// holds another file (a paired one renamed onto it) stops that rebuild.
TEST_F(Abfrage, AFileRenamedOntoAListedNameDisarms)
{
    ASSERT_EQ(std::rename(R("IMG_1.CR3").c_str(), R("IMG_12.CR3").c_str()), 0);
    EXPECT_EQ(zustand->Abfragen(), Abfrageergebnis::Verzeichnis_Ersetzt);
    EXPECT_EQ(Text(S::Label_RAWZahl), "12");
    Erwarte_Nichts_Zu_Loeschen("Verzeichnis ersetzt, bitte neu wählen.");
    EXPECT_THAT(fenster.meldungen, IsEmpty());
}

TEST_F(Abfrage, NewFilesOnlyChangeTheCounter)
{
    sandbox.Datei("RAW/IMG_14.CR3");
    EXPECT_EQ(zustand->Abfragen(), Abfrageergebnis::Unveraendert);
    EXPECT_EQ(zustand->Zahl_RAW, 14);
    EXPECT_EQ(Text(S::Label_RAWZahl), "13");
    EXPECT_EQ(zustand->Zahl_Loesch, 3);
    EXPECT_THAT(fenster.meldungen, IsEmpty());
}

// ---------------------------------------------------------------------------
// The once-a-second poll of a directory left alone since well before its
// last listing takes that listing instead of reading the directory; the
// clock runs ahead, so the sandbox's directories count as left alone. Any
// change, and anything a change could hide behind, reads it again.

class StillesVerzeichnis : public Paar {
protected:
    struct Abfrage {
        Abfrageergebnis ergebnis;
        bool gelesen;
    };

    Abfrage Abfragen()
    {
        const std::uint64_t vorher = ListingsBegun();
        const Abfrageergebnis ergebnis = zustand->Abfragen();
        return {ergebnis, ListingsBegun() != vorher};
    }

    ListingClockAhead uhr{3};
};

TEST_F(StillesVerzeichnis, AQuietTickReadsNothingAndTheNextNoticesAFileDeletedOutside)
{
    if (const std::string warum = WhyNeverReused(Raw()); !warum.empty())
        GTEST_SKIP() << warum;
    Paare_Anlegen(sandbox, 7, 3);
    Beide_Waehlen();
    ASSERT_EQ(Loeschliste(), (std::vector<std::string>{R("IMG_1008.CR3"), R("IMG_1009.CR3"), R("IMG_1010.CR3")}));
    const Protokollfenster vorher = fenster;

    Abfrage abfrage = Abfragen();
    EXPECT_EQ(abfrage.ergebnis, Abfrageergebnis::Unveraendert);
    EXPECT_FALSE(abfrage.gelesen);
    EXPECT_EQ(fenster.beschriftung, vorher.beschriftung);
    EXPECT_EQ(fenster.aktiviert, vorher.aktiviert);
    EXPECT_EQ(fenster.sichtbar, vorher.sichtbar);

    ASSERT_EQ(unlink(R("IMG_1009.CR3").c_str()), 0);
    abfrage = Abfragen();
    EXPECT_EQ(abfrage.ergebnis, Abfrageergebnis::Liste_Neu);
    EXPECT_TRUE(abfrage.gelesen);
    EXPECT_EQ(Loeschliste(), (std::vector<std::string>{R("IMG_1008.CR3"), R("IMG_1010.CR3")}));
    EXPECT_EQ(Text(S::Label_RAWZahl), "9");
    EXPECT_EQ(Text(S::Label_Loeschen), "Es sind 2 RAW-Dateien zu löschen.");
    EXPECT_EQ(Text(S::Button_Loesch), "2 RAW-Dateien löschen");

    // Read anew, the directory is quiet again.
    abfrage = Abfragen();
    EXPECT_EQ(abfrage.ergebnis, Abfrageergebnis::Unveraendert);
    EXPECT_FALSE(abfrage.gelesen);
}

// What a link names can go, or become a folder, without the directory
// holding the link changing at all.
TEST_F(StillesVerzeichnis, APictureBehindALinkIsLookedAtOnEveryTick)
{
    Paare_Anlegen(sandbox, 7, 2);
    sandbox.Anlegen({Verz("Archiv"), Datei("Archiv/IMG_1010.CR3"), Link("RAW/IMG_1010.CR3", "../Archiv/IMG_1010.CR3")});
    Beide_Waehlen();
    ASSERT_EQ(Loeschliste(), (std::vector<std::string>{R("IMG_1008.CR3"), R("IMG_1009.CR3"), R("IMG_1010.CR3")}));
    EXPECT_TRUE(Abfragen().gelesen);

    ASSERT_EQ(std::remove(sandbox.Pfad("Archiv/IMG_1010.CR3").c_str()), 0);
    ASSERT_EQ(mkdir(sandbox.Pfad("Archiv/IMG_1010.CR3").c_str(), 0755), 0);
    const Abfrage abfrage = Abfragen();
    EXPECT_TRUE(abfrage.gelesen);
    EXPECT_EQ(abfrage.ergebnis, Abfrageergebnis::Liste_Neu);
    EXPECT_EQ(Loeschliste(), (std::vector<std::string>{R("IMG_1008.CR3"), R("IMG_1009.CR3")}));
    EXPECT_EQ(Text(S::Label_RAWZahl), "9");
}

// Only this kernel changes a tmpfs or a local disk; the kernel's own /proc
// stands here for the file systems whose directory times are not trusted
// (cards through FUSE, network shares, overlays): read on every tick,
// however long ago they changed.
TEST_F(StillesVerzeichnis, AFolderOnAFileSystemNotTrustedIsReadOnEveryTick)
{
    const std::string proc = "/proc/sys/kernel";
    if (!DirectoryStateAt(proc).valid)
        GTEST_SKIP() << proc << " cannot be examined here";
    const ListingClockAhead einen_tag_spaeter(24 * 3600);
    zustand->Verzeichnis_Gewaehlt(Seite::RAW, proc);
    EXPECT_TRUE(Abfragen().gelesen);
    EXPECT_TRUE(Abfragen().gelesen);
}

// The JPG side, chosen with the check box ticked, holds no JPG that passes
// the filter; unticking it reads no side that held no file. The poll must
// then read with the filter now in force, as it always has.
TEST_F(StillesVerzeichnis, ThePollReadsWithTheDigitFilterInForceNow)
{
    Dateien_Anlegen(sandbox, {"Urlaub.jpg", "Portrait.jpg"}, {"Urlaub.CR2"});
    zustand->Modus_RAW = false;
    Beide_Waehlen();
    ASSERT_EQ(zustand->Zahl_JPG, 0);
    zustand->Ziffernfilter_Geaendert(false);
    ASSERT_EQ(zustand->Zahl_JPG, 0);

    EXPECT_TRUE(Abfragen().gelesen);
    EXPECT_EQ(zustand->Zahl_JPG, 2);
}

// A folder renamed away and made anew with the same pictures, after a tick
// that read nothing: never cleaned with the list the user saw.
TEST_F(StillesVerzeichnis, AFolderMadeAnewAfterAQuietTickDisarms)
{
    if (const std::string warum = WhyNeverReused(Raw()); !warum.empty())
        GTEST_SKIP() << warum;
    Paare_Anlegen(sandbox, 7, 3);
    Beide_Waehlen();
    ASSERT_FALSE(Abfragen().gelesen);
    const std::vector<std::string> namen = zustand->Liste_RAW.ToVector();
    ASSERT_EQ(rename(Raw().c_str(), (Raw() + ".alt").c_str()), 0);
    ASSERT_EQ(mkdir(Raw().c_str(), 0755), 0);
    for (const std::string& pfad : namen)
        sandbox.Datei("RAW/" + pfad.substr(Raw().size() + 1));

    const Abfrage abfrage = Abfragen();
    EXPECT_TRUE(abfrage.gelesen);
    EXPECT_EQ(abfrage.ergebnis, Abfrageergebnis::Verzeichnis_Ersetzt);
    Erwarte_Nichts_Zu_Loeschen(std::string(Texte::Verzeichnis_Ersetzt));
}

// Without the clock run ahead, a directory changed a moment before its
// listing began: a change made while it was read can carry the very same
// time, so the next poll reads it again.
TEST_F(Paar, APollSoonAfterAChangeReadsTheDirectoryAgain)
{
    Paare_Anlegen(sandbox, 7, 3);
    zustand->Verzeichnis_Gewaehlt(Seite::JPG, Jpg());
    sandbox.Datei("RAW/IMG_1011.CR3");
    zustand->Verzeichnis_Gewaehlt(Seite::RAW, Raw());
    const std::uint64_t vorher = ListingsBegun();
    EXPECT_EQ(zustand->Abfragen(), Abfrageergebnis::Unveraendert);
    EXPECT_EQ(ListingsBegun(), vorher + 1);
}

} // namespace
