#include "Dateiseite.h"
#include "FileContents.h"
#include "Kennungen_Aufhalten.h"
#include "Loeschauftrag.h"
#include "Paar.h"
#include "Parallel.h"
#include "Sandbox.h"
#include "Uhrtakt.h"
#include "Wiederherstellen.h"

#include <cstdint>
#include <cstdio>
#include <gmock/gmock.h>
#include <linux/magic.h>
#include <set>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

using ::testing::ElementsAre;

namespace {

// What is left of a list must be the same files in the same directory.
TEST(Loeschauftrag, ARebuiltListIsReplacedWhenADirectoryOrAListedFileIsAnotherOne)
{
    Sandbox sandbox;
    sandbox.Anlegen({Verz("RAW"), Datei("RAW/IMG_1.CR3"), Datei("RAW/IMG_2.CR3")});
    Dateiseite seite(Seite::RAW);
    seite.Verzeichnis_Setzen(sandbox.Pfad("RAW"));
    const auto bilden = [&] {
        seite.Auflisten(false);
        std::vector<std::uint32_t> alle(seite.Dateien().Count());
        for (std::uint32_t i = 0; i < alle.size(); ++i)
            alle[i] = i;
        Loeschauftrag auftrag;
        auftrag.Bilden(seite, alle);
        return auftrag;
    };
    const Loeschauftrag vorher = bilden();
    ASSERT_EQ(vorher.Count(), 2u);
    EXPECT_FALSE(vorher.Ersetzt_Durch(bilden())) << "nothing changed";

    ASSERT_EQ(unlink(sandbox.Pfad("RAW/IMG_2.CR3").c_str()), 0);
    EXPECT_FALSE(vorher.Ersetzt_Durch(bilden())) << "what is left of the list";

    sandbox.Datei("RAW/IMG_1.CR3", "anders und laenger");
    EXPECT_TRUE(vorher.Ersetzt_Durch(bilden())) << "a listed name holds another file";

    const Loeschauftrag nachher = bilden();
    ASSERT_EQ(rename(sandbox.Pfad("RAW").c_str(), sandbox.Pfad("alt").c_str()), 0);
    sandbox.Anlegen({Verz("RAW"), Datei("RAW/IMG_1.CR3")});
    EXPECT_TRUE(nachher.Ersetzt_Durch(bilden())) << "another directory at the path";
}


using Meldung = Protokollfenster::Meldung;

struct Nahmefall {
    const char* name;
    Kennungsnahme nahme;
    bool ohne_threads;
    int paare;
    int verwaiste;
    // As a machine with this many processors, in pieces as small as the
    // list allows (0: as it is).
    std::size_t prozessoren = 0;
};

class Kennungen : public Paar, public ::testing::WithParamInterface<Nahmefall> {
protected:
    void TearDown() override
    {
        Threads_Verweigern(false);
        ParallelForTesting(0, 0);
    }
};

// However the identities are taken (a long list in pieces), the button
// deletes exactly what was listed; a list that takes none (the dry run's)
// deletes nothing.
TEST_P(Kennungen, TheButtonDeletesWhatTheListNamesOnlyWithIdentities)
{
    const Nahmefall& fall = GetParam();
    Threads_Verweigern(fall.ohne_threads);
    if (fall.prozessoren != 0)
        ParallelForTesting(fall.prozessoren, 1000);
    Mit_Kennungsnahme(fall.nahme);
    Paare_Anlegen(sandbox, fall.paare, fall.verwaiste, 0, {.erste = 1});
    Beide_Waehlen();
    ASSERT_EQ(zustand->Zahl_Loesch, fall.verwaiste);
    zustand->Dateikennungen_Abwarten();

    const auto vorher = sandbox.Bestand_Aufnehmen();
    zustand->Loeschen();
    const bool geloescht = fall.nahme != Kennungsnahme::Keine;
    const std::string n = std::to_string(fall.verwaiste);
    EXPECT_THAT(fenster.meldungen,
                ElementsAre(Meldung{"Ergebnis", geloescht ? n + " Dateien gelöscht, 0 Fehler"
                                                          : "0 Dateien gelöscht, " + n + " Fehler"}));
    const Unterschied u = Unterschied_Zwischen(vorher, sandbox.Bestand_Aufnehmen());
    std::set<std::string> verwaist;
    for (int i = fall.paare + 1; i <= fall.paare + fall.verwaiste && geloescht; ++i)
        verwaist.insert("RAW/IMG_" + std::to_string(i) + ".CR3");
    EXPECT_EQ(u.weg, verwaist);
    EXPECT_TRUE(u.neu.empty() && u.geaendert.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Nahme, Kennungen,
    ::testing::Values(Nahmefall{"Sofort", Kennungsnahme::Sofort, false, 10, 3},
                      Nahmefall{"Nebenher", Kennungsnahme::Nebenher, false, 10, 3},
                      Nahmefall{"NebenherInStuecken", Kennungsnahme::Nebenher, false, 4500, 4500, 3},
                      Nahmefall{"NebenherOhneThread", Kennungsnahme::Nebenher, true, 10, 3},
                      Nahmefall{"Keine", Kennungsnahme::Keine, false, 10, 3}),
    [](const auto& info) { return std::string(info.param.name); });

bool Zeiten_Vom_Kernel(const std::string& pfad)
{
    struct statfs fs;
    if (statfs(pfad.c_str(), &fs) != 0)
        return false;
    return fs.f_type == EXT4_SUPER_MAGIC || fs.f_type == XFS_SUPER_MAGIC || fs.f_type == BTRFS_SUPER_MAGIC ||
           fs.f_type == TMPFS_MAGIC;
}

enum class Nachher { Ueberschrieben, Neu_Angelegt, Umbenannt, Karte_Getauscht };

struct Nachherfall {
    const char* name;
    Nachher was;
};

class Spaeter : public Paar, public ::testing::WithParamInterface<Nachherfall> {};

// The worker looks at the listed files only after the list was made and the
// button armed. Whatever comes under a listed name in between (a restore
// with cp -p into the file, rsync's new file with the old times, another
// picture renamed onto it, another card at the same path) must not lend it
// its identity: the picture stays.
TEST_P(Spaeter, AFileReplacedBeforeTheWorkerLooksStays)
{
    Mit_Kennungsnahme(Kennungsnahme::Nebenher);
    Paare_Anlegen(sandbox, 5, 1, 0, {.erste = 1});
    const std::string pfad = R("IMG_6.CR3");
    Kennungen_Aufhalten aufgehalten;
    Beide_Waehlen();
    ASSERT_EQ(Loeschliste(), std::vector<std::string>{pfad});
    if (GetParam().was != Nachher::Karte_Getauscht && !Zeiten_Vom_Kernel(pfad))
        GTEST_SKIP() << "the sandbox's file system keeps no change times of the kernel's own";
    // A change within the clock's tick after the list was made carries no
    // later time; whether such a change lends its identity depends on
    // whether the worker looked before it, as without a worker.
    Naechsten_Uhrtakt_Abwarten();

    switch (GetParam().was) {
    case Nachher::Ueberschrieben:
        Wiederherstellen(pfad, std::string(ReadFile(pfad).size(), '#'), Zurueckspielen::Ueberschreiben);
        break;
    case Nachher::Neu_Angelegt:
        Wiederherstellen(pfad, std::string(ReadFile(pfad).size(), '#'), Zurueckspielen::Neu_Anlegen);
        break;
    case Nachher::Umbenannt:
        ASSERT_EQ(std::rename(R("IMG_1.CR3").c_str(), pfad.c_str()), 0);
        break;
    case Nachher::Karte_Getauscht:
        ASSERT_EQ(std::rename(Raw().c_str(), (Raw() + ".alt").c_str()), 0);
        sandbox.Anlegen({Verz("RAW"), Datei("RAW/IMG_6.CR3")});
        break;
    }
    const std::string inhalt = ReadFile(pfad);
    aufgehalten.Freigeben();

    zustand->Loeschen();
    EXPECT_EQ(fenster.meldungen.at(0), (Meldung{"Ergebnis", "0 Dateien gelöscht, 1 Fehler"}));
    EXPECT_TRUE(sandbox.Existiert("RAW/IMG_6.CR3"));
    EXPECT_EQ(ReadFile(pfad), inhalt);
}

INSTANTIATE_TEST_SUITE_P(Nebenher, Spaeter,
                         ::testing::Values(Nachherfall{"WrittenOverInPlace", Nachher::Ueberschrieben},
                                           Nachherfall{"WrittenAnew", Nachher::Neu_Angelegt},
                                           Nachherfall{"AnotherRenamedOntoIt", Nachher::Umbenannt},
                                           Nachherfall{"AnotherCard", Nachher::Karte_Getauscht}),
                         [](const auto& info) { return std::string(info.param.name); });

// The list can be made long after its side was read: the RAW directory
// chosen first, or a mode switch, builds it from the listing there is. A
// picture renamed onto a listed name in between is not what that listing
// saw, whether the identities are taken at once or on the worker.
class Vor_Der_Liste : public Paar, public ::testing::WithParamInterface<Kennungsnahme> {};

TEST_P(Vor_Der_Liste, APictureRenamedOntoAListedNameBeforeTheListIsMadeStays)
{
    Mit_Kennungsnahme(GetParam());
    Paare_Anlegen(sandbox, 5, 1, 0, {.erste = 1});
    if (!Zeiten_Vom_Kernel(Raw()))
        GTEST_SKIP() << "the sandbox's file system keeps no change times of the kernel's own";
    zustand->Verzeichnis_Gewaehlt(Seite::RAW, Raw());
    ASSERT_EQ(zustand->Zahl_Loesch, 0) << "no JPG directory yet";
    Naechsten_Uhrtakt_Abwarten();
    ASSERT_EQ(std::rename(R("IMG_1.CR3").c_str(), R("IMG_6.CR3").c_str()), 0);

    zustand->Verzeichnis_Gewaehlt(Seite::JPG, Jpg());
    ASSERT_EQ(Loeschliste(), std::vector<std::string>{R("IMG_6.CR3")});
    zustand->Loeschen();
    EXPECT_EQ(fenster.meldungen.at(0), (Meldung{"Ergebnis", "0 Dateien gelöscht, 1 Fehler"}));
    EXPECT_EQ(ReadFile(R("IMG_6.CR3")), "RAW/IMG_1.CR3");
}

INSTANTIATE_TEST_SUITE_P(Nahme, Vor_Der_Liste, ::testing::Values(Kennungsnahme::Sofort, Kennungsnahme::Nebenher),
                         [](const auto& info) {
                             return std::string(info.param == Kennungsnahme::Sofort ? "Sofort" : "Nebenher");
                         });

// A newer list throws away what the worker of the older one had not
// finished, and closing the window does not wait for a worker held up: both
// stop it. The newer list's own identities are the ones that delete.
TEST_F(Paar, ANewerListAndTheEndStopAPendingWorker)
{
    Mit_Kennungsnahme(Kennungsnahme::Nebenher);
    Paare_Anlegen(sandbox, 5, 2, 0, {.erste = 1});
    {
        Kennungen_Aufhalten aufgehalten;
        Beide_Waehlen();
        ASSERT_EQ(zustand->Zahl_Loesch, 2);
        zustand->Verzeichnis_Gewaehlt(Seite::RAW, Raw());
        ASSERT_EQ(zustand->Zahl_Loesch, 2);
    }
    zustand->Loeschen();
    EXPECT_EQ(fenster.meldungen.at(0), (Meldung{"Ergebnis", "2 Dateien gelöscht, 0 Fehler"}));

    Paare_Anlegen(sandbox, 0, 1, 0, {.erste = 20});
    Kennungen_Aufhalten aufgehalten;
    zustand->Verzeichnis_Gewaehlt(Seite::RAW, Raw());
    ASSERT_EQ(zustand->Zahl_Loesch, 1);
    zustand.reset();
    EXPECT_TRUE(sandbox.Existiert("RAW/IMG_20.CR3"));
}

} // namespace
