#include "Dateinamen.h"
#include "FileContents.h"
#include "Paar.h"
#include "Wiederherstellen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using S = Steuerelement;
using Meldung = Protokollfenster::Meldung;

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

} // namespace
