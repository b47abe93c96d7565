// The rules that keep photographs, seen through the real window: the guard
// counts files, deleting happens only in the directory and to the files that
// were listed, a replaced directory disarms the window, a shown list follows
// what the button deletes after a pass, and partners do not depend on the
// locale or on how a name is written.

#include "Bildpaare.h"
#include "Dateinamen.h"
#include "Dichte.h"
#include "FileContents.h"
#include "Form1Fixture.h"
#include "Gebietsschema.h"
#include "Kennungen_Aufhalten.h"
#include "Uhrtakt.h"
#include "Wiederherstellen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <ostream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// How the file came back, by name in failure messages.
void PrintTo(Zurueckspielen art, std::ostream* os)
{
    *os << (art == Zurueckspielen::Neu_Anlegen ? "RemovedAndWrittenAnew" : "WrittenOverInPlace");
}

namespace {

// Nothing below the sandbox went, came or changed since `vorher`.
::testing::AssertionResult Nichts_Veraendert(const Sandbox& sandbox, const Sandbox::Bestand& vorher)
{
    const Unterschied u = Unterschied_Zwischen(vorher, sandbox.Bestand_Aufnehmen());
    if (u.weg.empty() && u.neu.empty() && u.geaendert.empty())
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult fehler = ::testing::AssertionFailure();
    for (const std::string& p : u.weg)
        fehler << "\n  gone: " << Printable(p);
    for (const std::string& p : u.neu)
        fehler << "\n  new: " << Printable(p);
    for (const std::string& p : u.geaendert)
        fehler << "\n  changed: " << Printable(p);
    return fehler;
}

// Lets the main loop run, so that a timer that should have stopped would tick.
void Laufen_Lassen(double sekunden)
{
    const gint64 ende = g_get_monotonic_time() + static_cast<gint64>(sekunden * G_USEC_PER_SEC);
    while (g_get_monotonic_time() < ende) {
        while (gtk_events_pending())
            gtk_main_iteration();
        g_usleep(10'000);
    }
}

// A file nobody can remove, not even root, until the guard goes: what a
// write-protected card or a busy file is to the program.
class Unloeschbar {
public:
    explicit Unloeschbar(const std::string& pfad) : fd_(open(pfad.c_str(), O_RDONLY | O_CLOEXEC))
    {
        int flags = 0;
        if (fd_ < 0 || ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) {
            fehler_ = std::strerror(errno);
            return;
        }
        flags |= FS_IMMUTABLE_FL;
        if (ioctl(fd_, FS_IOC_SETFLAGS, &flags) != 0)
            fehler_ = std::strerror(errno);
        else
            gesetzt_ = true;
    }
    ~Unloeschbar()
    {
        int flags = 0;
        if (gesetzt_ && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0)
            close(fd_);
    }
    Unloeschbar(const Unloeschbar&) = delete;
    Unloeschbar& operator=(const Unloeschbar&) = delete;

    bool Gesetzt() const { return gesetzt_; }
    const std::string& Fehler() const { return fehler_; }

private:
    int fd_;
    bool gesetzt_ = false;
    std::string fehler_;
};

// A directory that does not belong to the other side: more than half of
// the side would go, and the guard says so.
struct Waechterfall {
    const char* titel;
    std::vector<std::string> jpg;
    std::vector<std::string> raw;
    bool jpg_modus;
    std::string meldung;
};

// Names the case in test listings instead of dumping its files.
void PrintTo(const Waechterfall& f, std::ostream* os)
{
    *os << f.titel;
}

class Waechter : public Form1Test, public ::testing::WithParamInterface<Waechterfall> {};

TEST_P(Waechter, RefusesAWrongDirectoryWithItsBoxAndArmsNothing)
{
    const Waechterfall& f = GetParam();
    Dateien_Anlegen(sandbox, f.jpg, f.raw);
    if (f.jpg_modus)
        Klick("RadioButton_JPG");
    Verzeichnis_Waehlen("Button_JPG", jpg);
    std::string titel, text;
    Verzeichnis_Waehlen_Lassen(raw);
    Meldung_Bestaetigen(&titel, &text);
    Klick("Button_RAW");
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "the guard's box"));
    EXPECT_EQ(titel, "Fehler");
    EXPECT_EQ(text, f.meldung);
    EXPECT_EQ(Text("Label_Loeschen"), "offenbar nicht passende Verzeichnisse");
    EXPECT_EQ(Text("Button_Loesch"), "nichts zu löschen");
    EXPECT_FALSE(Aktiv("Button_Loesch"));
}

const std::string raw_meldung = "Mehr als 50% der RAW Dateien zu löschen, vermutlich falsches Verzeichnis !";
const std::string jpg_meldung = "Mehr als 50% der JPG Dateien zu löschen, vermutlich falsches Verzeichnis !";

INSTANTIATE_TEST_SUITE_P(
    Fremdverzeichnis, Waechter,
    ::testing::Values(
        // Two raw files per picture, or a JPG and a HIF, of an unrelated
        // directory: every file of the side would go.
        Waechterfall{"CountsBothRawFilesOfEveryPicture",
                     {"DSC_0001.jpg"},
                     {"IMG_1.CR3", "IMG_1.DNG", "IMG_2.CR3", "IMG_2.DNG", "IMG_3.CR3", "IMG_3.DNG", "IMG_4.CR3",
                      "IMG_4.DNG"},
                     false, raw_meldung},
        Waechterfall{"CountsJpgAndHifOfOnePicture", {"IMG_5.jpg", "IMG_5.HIF"}, {"IMG_1.CR3"}, true, jpg_meldung},
        // A Mac leaves a "._" twin beside every picture it copied. The twins
        // can never be deleted, so they must not dilute the share of
        // pictures that would go: six orphans of six real raw files is a
        // wrong directory, however many twins lie beside them.
        Waechterfall{"MacTwinsDoNotHideAWrongRawDirectory",
                     Plus(Nummeriert("IMG_", 101, 104, ".JPG"), {"._IMG_101.JPG"}),
                     Plus(Nummeriert("DSC_", 1, 6, ".ARW"), Nummeriert("._DSC_", 1, 6, ".ARW")), false, raw_meldung},
        Waechterfall{"MacTwinsDoNotHideAWrongJpgDirectory",
                     Plus(Nummeriert("DSC_", 1, 6, ".JPG"), Nummeriert("._DSC_", 1, 6, ".JPG")),
                     Plus(Nummeriert("IMG_", 101, 104, ".ARW"), {"._IMG_101.ARW"}), true, jpg_meldung}),
    [](const auto& info) { return std::string(info.param.titel); });

// The twins' empty base name has no partner on a side without twins, yet
// nothing of a correctly paired card is to be deleted.
TEST_F(Form1Test, MacTwinsOfAMatchingCardAreNothingToDelete)
{
    Dateien_Anlegen(sandbox, Nummeriert("DSC_", 1, 6, ".JPG"),
                    Plus(Nummeriert("DSC_", 1, 6, ".ARW"), Nummeriert("._DSC_", 1, 6, ".ARW")));
    Beide_Waehlen();
    EXPECT_EQ(Text("Label_RAWZahl"), "12");
    EXPECT_EQ(Text("Label_Loeschen"), "Es sind keine Dateien zu löschen");
    EXPECT_EQ(Text("Button_Loesch"), "nichts zu löschen");
    EXPECT_FALSE(Aktiv("Button_Loesch"));
    EXPECT_FALSE(Aktiv("Button_Anzeigen"));
}

// Something replaced between listing and pressing the button. The re-read
// after the pass must disarm, not evaluate the new state: evaluating it would
// bring the guard's box, so a second box fails the test at once.
class Austausch : public Form1Test {
protected:
    void Loeschen_Ohne_Zweite_Meldung(const std::string& ergebnis)
    {
        std::string titel, text, titel2, text2;
        Meldung_Bestaetigen(&titel, &text);
        Meldung_Bestaetigen(&titel2, &text2);
        Klick("Button_Loesch");
        ASSERT_TRUE(Warten_Bis([&] { return !text.empty() && !Dialog_Offen(); }, "the result box"));
        EXPECT_EQ(titel, "Ergebnis");
        EXPECT_EQ(text, ergebnis);
        EXPECT_EQ(text2, "") << "a second box titled '" << titel2 << "'";
    }
};

// The listed IMG_1006.CR3 of five pairs and one orphan, replaced before the
// button is pressed: the pass removes nothing, and the window does not take
// what it finds now for what the user was shown.
struct Tauschfall {
    const char* titel;
    std::function<void(Sandbox&)> tauschen;
    std::string inhalt;     // what the listed name holds afterwards
    std::string raw_zahl;   // the count of the side as the re-read finds it
};

void PrintTo(const Tauschfall& f, std::ostream* os)
{
    *os << f.titel;
}

class Vertauscht : public Austausch, public ::testing::WithParamInterface<Tauschfall> {};

// The window takes the listed files' identities on a worker after arming
// the button; here the worker looks only after the exchange, the later of
// the two cases (once it has looked, the deletion pass tells the files
// apart by them).
TEST_P(Vertauscht, TheListedNameKeepsWhatItHoldsAndTheWindowDisarms)
{
    const Tauschfall& f = GetParam();
    Paare_Anlegen(sandbox, 5, 1);
    Kennungen_Aufhalten aufgehalten;
    Beide_Waehlen();
    ASSERT_EQ(Text("Button_Loesch"), "1 RAW-Datei löschen");
    // A change within the kernel clock's tick after the list was made
    // carries no later time; such a change lends its identity when the
    // worker looks after it, as it did before there was a worker.
    Naechsten_Uhrtakt_Abwarten();
    ASSERT_NO_FATAL_FAILURE(f.tauschen(sandbox));
    aufgehalten.Freigeben();
    const Sandbox::Bestand vorher = sandbox.Bestand_Aufnehmen();

    Loeschen_Ohne_Zweite_Meldung("0 Dateien gelöscht, 1 Fehler");
    EXPECT_EQ(ReadFile(sandbox.Pfad("RAW/IMG_1006.CR3")), f.inhalt);
    EXPECT_TRUE(Nichts_Veraendert(sandbox, vorher));
    Entschaerft_Pruefen();
    EXPECT_EQ(Text("Label_RAWZahl"), f.raw_zahl);
}

INSTANTIATE_TEST_SUITE_P(
    VorDemKnopf, Vertauscht,
    ::testing::Values(
        // A card swapped in the same reader, or a folder renamed and made
        // anew.
        Tauschfall{"DirectorySwappedUnderTheSamePath",
                   [](Sandbox& sandbox) { RAW_Verzeichnis_Ersetzen(sandbox, {"IMG_1006.CR3"}); }, "RAW/IMG_1006.CR3",
                   "1"},
        // Another file renamed onto the listed name: it is not the picture
        // the user was shown.
        Tauschfall{"ListedNameHoldingAnotherFile",
                   [](Sandbox& sandbox) {
                       ASSERT_EQ(std::rename(sandbox.Pfad("RAW/IMG_1001.CR3").c_str(),
                                             sandbox.Pfad("RAW/IMG_1006.CR3").c_str()),
                                 0);
                   },
                   "RAW/IMG_1001.CR3", "5"}),
    [](const auto& info) { return std::string(info.param.titel); });

// The RAW directory chosen first is read then; the list is made from that
// reading only when the JPG directory follows. A picture renamed onto a
// name in between is not what the reading saw: it stays, although the
// identities are taken after it came.
TEST_F(Austausch, APictureRenamedOntoANameBeforeTheListIsMadeStays)
{
    Paare_Anlegen(sandbox, 5, 1);
    Verzeichnis_Waehlen("Button_RAW", raw);
    ASSERT_EQ(Text("Label_RAWZahl"), "6");
    Naechsten_Uhrtakt_Abwarten();
    ASSERT_EQ(std::rename(sandbox.Pfad("RAW/IMG_1001.CR3").c_str(), sandbox.Pfad("RAW/IMG_1006.CR3").c_str()), 0);
    Verzeichnis_Waehlen("Button_JPG", jpg);
    ASSERT_EQ(Text("Button_Loesch"), "1 RAW-Datei löschen");
    const Sandbox::Bestand vorher = sandbox.Bestand_Aufnehmen();

    Loeschen_Ohne_Zweite_Meldung("0 Dateien gelöscht, 1 Fehler");
    EXPECT_EQ(ReadFile(sandbox.Pfad("RAW/IMG_1006.CR3")), "RAW/IMG_1001.CR3");
    EXPECT_TRUE(Nichts_Veraendert(sandbox, vorher));
}

// A picture restored from a backup under the listed name between listing and
// pressing the button: the old size, the old modification time to the
// nanosecond, and the listed file's inode number where cp -p writes into it
// (and often where ext4 hands the freed number to the new file). Its change
// time tells it from the listed one, so it stays.
class Zurueckgespielt : public Austausch, public ::testing::WithParamInterface<Zurueckspielen> {};

TEST_P(Zurueckgespielt, AFileRestoredUnderTheListedNameStays)
{
    Paare_Anlegen(sandbox, 5, 1);
    Kennungen_Aufhalten aufgehalten;
    Beide_Waehlen();
    ASSERT_EQ(Text("Button_Loesch"), "1 RAW-Datei löschen");
    const std::string pfad = sandbox.Pfad("RAW/IMG_1006.CR3");
    const std::string zurueck(ReadFile(pfad).size(), '#');
    Naechsten_Uhrtakt_Abwarten();
    const struct stat alt = Wiederherstellen(pfad, zurueck, GetParam());
    aufgehalten.Freigeben();
    struct stat neu {};
    ASSERT_EQ(lstat(pfad.c_str(), &neu), 0);
    if (GetParam() == Zurueckspielen::Ueberschreiben) {
        ASSERT_EQ(neu.st_ino, alt.st_ino);
    }
    ASSERT_EQ(neu.st_size, alt.st_size);
    ASSERT_EQ(neu.st_mtim.tv_sec, alt.st_mtim.tv_sec);
    ASSERT_EQ(neu.st_mtim.tv_nsec, alt.st_mtim.tv_nsec);
    const Sandbox::Bestand vorher = sandbox.Bestand_Aufnehmen();

    Loeschen_Ohne_Zweite_Meldung("0 Dateien gelöscht, 1 Fehler");
    EXPECT_EQ(ReadFile(pfad), zurueck);
    EXPECT_TRUE(Nichts_Veraendert(sandbox, vorher));
    Entschaerft_Pruefen();
    EXPECT_EQ(Text("Label_RAWZahl"), "6");
}

INSTANTIATE_TEST_SUITE_P(Sicherung, Zurueckgespielt,
                         ::testing::Values(Zurueckspielen::Neu_Anlegen, Zurueckspielen::Ueberschreiben),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// The poll of a shown list finds another directory at the path. It must not
// carry the list over to it: it disarms, stops, and the button deletes
// nothing until the user chooses the directory again.
TEST_F(Form1Test, APollNeverMovesTheListToAnotherDirectory)
{
    Paare_Anlegen(sandbox, 5, 1);
    ASSERT_TRUE(Beide_Waehlen_Und_Liste_Zeigen());
    ASSERT_EQ(Zeilen(), std::vector<std::string>{raw + "/IMG_1006.CR3"});
    RAW_Verzeichnis_Ersetzen(sandbox, Plus(Nummeriert("IMG_", 1001, 1004, ".CR3"), {"IMG_1006.CR3"}));

    ASSERT_TRUE(Warten_Bis([&] { return Text("Label_Loeschen") == "Verzeichnis ersetzt, bitte neu wählen."; },
                           "the poll noticing the new directory", 5));
    Entschaerft_Pruefen();
    EXPECT_EQ(Text("Label_RAWZahl"), "5");

    const Sandbox::Bestand vorher = sandbox.Bestand_Aufnehmen();
    Klick("Button_Loesch");
    Laufen_Lassen(0.5);
    EXPECT_FALSE(Dialog_Offen());
    EXPECT_TRUE(Nichts_Veraendert(sandbox, vorher));

    // A running poll would count the new directory again.
    ASSERT_EQ(unlink(sandbox.Pfad("RAW/IMG_1001.CR3").c_str()), 0);
    Laufen_Lassen(2.5);
    EXPECT_EQ(Text("Label_RAWZahl"), "5");
    EXPECT_EQ(Text("Label_Loeschen"), "Verzeichnis ersetzt, bitte neu wählen.");
    EXPECT_FALSE(Sichtbar("ListBox_Loesch"));

    // Chosen again, the new directory is evaluated as any other.
    Verzeichnis_Waehlen("Button_RAW", raw);
    EXPECT_EQ(Text("Label_RAWZahl"), "4");
    EXPECT_EQ(Text("Label_Loeschen"), "Es ist 1 RAW-Datei zu löschen.");
    EXPECT_EQ(Text("Button_Loesch"), "1 RAW-Datei löschen");
    EXPECT_TRUE(Aktiv("Button_Loesch"));
    ASSERT_TRUE(Liste_Zeigen());
    EXPECT_EQ(Zeilen(), std::vector<std::string>{raw + "/IMG_1006.CR3"});

    // A replacement holding more files than the listed directory: no count
    // drops, the poll has to see that the directory is another one.
    RAW_Verzeichnis_Ersetzen(sandbox, Nummeriert("IMG_", 1001, 1006, ".CR3"), ".zwei");
    ASSERT_TRUE(Warten_Bis([&] { return Text("Label_Loeschen") == "Verzeichnis ersetzt, bitte neu wählen."; },
                           "the poll noticing the second new directory", 5));
    Entschaerft_Pruefen();
    EXPECT_EQ(Text("Label_RAWZahl"), "6");
}

TEST_F(Form1Test, AfterAPartialFailureTheShownListIsWhatTheButtonDeletes)
{
    Paare_Anlegen(sandbox, 7, 3);
    // Protected before it is listed: setting the flag moves the file's
    // change time, and a listed file changed since would be kept as another
    // file, not fail to go.
    const Unloeschbar schutz(sandbox.Pfad("RAW/IMG_1009.CR3"));
    if (!schutz.Gesetzt())
        GTEST_SKIP() << "cannot make a file undeletable here (needs root on ext4 or the like): " << schutz.Fehler();
    ASSERT_TRUE(Beide_Waehlen_Und_Liste_Zeigen());
    ASSERT_EQ(Zeilen(), (std::vector<std::string>{raw + "/IMG_1008.CR3", raw + "/IMG_1009.CR3", raw + "/IMG_1010.CR3"}));
    ASSERT_EQ(unlink(sandbox.Pfad("JPG/IMG_1001.JPG").c_str()), 0);

    std::string titel, text;
    Meldung_Bestaetigen(&titel, &text);
    Klick("Button_Loesch");
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "the result box"));
    EXPECT_EQ(text, "2 Dateien gelöscht, 1 Fehler");
    EXPECT_EQ(Text("Label_JPGZahl"), "6");
    EXPECT_EQ(Text("Label_RAWZahl"), "8");
    EXPECT_EQ(Text("Label_Loeschen"), "Es sind 2 RAW-Dateien zu löschen.");
    EXPECT_TRUE(Sichtbar("ListBox_Loesch"));
    EXPECT_EQ(Zeilen(), (std::vector<std::string>{raw + "/IMG_1001.CR3", raw + "/IMG_1009.CR3"}));
}

TEST_F(Form1Test, PartnersHoldUnderTurkishRulesAndAMissingLocale)
{
    Dateien_Anlegen(sandbox, {"img_1.jpg", "img_2.jpg", "IMG_3.JPG", "bild_ä1.jpg"},
                    {"IMG_1.CR2", "IMG_2.CR2", "IMG_3.CR2", "IMG_4.CR2", "BILD_Ä1.CR2"});
    for (const char* locale : {"tr_TR.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        const Gebietsschema gs(locale);
        ASSERT_TRUE(gs.Ok()) << "the test command generates this locale";
        Beide_Waehlen();
        EXPECT_EQ(Text("Button_Loesch"), "1 RAW-Datei löschen");
        ASSERT_TRUE(Liste_Zeigen());
        EXPECT_EQ(Zeilen(), std::vector<std::string>{raw + "/IMG_4.CR2"});
    }
}

// One picture, its name written two ways: a camera app's composed accent
// against a desktop's decomposed one, ß against its capital and against SS.
TEST_F(Form1Test, NamesThatReadTheSameArePartners)
{
    Dateien_Anlegen(sandbox,
                    {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "Caf\xc3\xa9_1.jpg", "Stra\xc3\x9f" "e_1.jpg",
                     "Stra\xc3\x9f" "e_2.jpg"},
                    {"IMG_1.CR2", "IMG_2.CR2", "IMG_3.CR2", "Cafe\xcc\x81_1.CR2", "STRA\xe1\xba\x9e" "E_1.CR2",
                     "STRASSE_2.CR2"});
    for (const char* locale : {"de_DE.UTF-8", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        const Gebietsschema gs(locale);
        ASSERT_TRUE(gs.Ok()) << "the test command generates this locale";
        Beide_Waehlen();
        EXPECT_EQ(Text("Label_Loeschen"), "Es sind keine Dateien zu löschen");
        EXPECT_EQ(Text("Button_Loesch"), "nichts zu löschen");
        // Partners both ways round.
        Klick("RadioButton_JPG");
        EXPECT_EQ(Text("Label_Loeschen"), "Es sind keine Dateien zu löschen");
        EXPECT_EQ(Text("Button_Loesch"), "nichts zu löschen");
        Klick("RadioButton_RAW");
    }
}

// A pair renamed by hand (Urlaub.jpg, Urlaub.CR2): the digit filter keeps
// the JPG out of the count, not away from its raw file.
TEST_F(Form1Test, AJpgHiddenByTheDigitFilterStillProtectsItsRawFile)
{
    Dateien_Anlegen(sandbox, {"IMG_1.jpg", "IMG_2.jpg", "Urlaub.jpg"}, {"IMG_1.CR2", "IMG_2.CR2", "Urlaub.CR2", "IMG_9.CR2"});
    ASSERT_TRUE(Beide_Waehlen_Und_Liste_Zeigen());
    EXPECT_EQ(Text("Label_JPGZahl"), "2");
    EXPECT_EQ(Zeilen(), std::vector<std::string>{raw + "/IMG_9.CR2"});

    Klick("CheckBox_ABC");
    ASSERT_TRUE(Warten_Bis([&] { return Text("Label_JPGZahl") == "3"; }, "the JPG side counted without the filter"));
    EXPECT_EQ(Text("Label_RAWZahl"), "4");
    EXPECT_EQ(Text("Label_Loeschen"), "Es ist 1 RAW-Datei zu löschen.");
    EXPECT_EQ(Text("Button_Loesch"), "1 RAW-Datei löschen");
    EXPECT_TRUE(Aktiv("Button_Loesch"));
    ASSERT_TRUE(Liste_Zeigen());
    EXPECT_EQ(Zeilen(), std::vector<std::string>{raw + "/IMG_9.CR2"});

    // Ticked again and deleting: the pass and the reading after it keep the
    // hidden JPG's partner too.
    Klick("CheckBox_ABC");
    ASSERT_TRUE(Warten_Bis([&] { return Text("Label_JPGZahl") == "2"; }, "the JPG side counted with the filter"));
    ASSERT_EQ(Text("Button_Loesch"), "1 RAW-Datei löschen");
    std::string titel, text;
    Meldung_Bestaetigen(&titel, &text);
    Klick("Button_Loesch");
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "the result box"));
    EXPECT_EQ(text, "1 Dateien gelöscht, 0 Fehler");
    EXPECT_FALSE(sandbox.Existiert("RAW/IMG_9.CR2"));
    EXPECT_TRUE(sandbox.Existiert("RAW/Urlaub.CR2"));
    EXPECT_EQ(Text("Label_Loeschen"), "Es sind keine Dateien zu löschen");
    EXPECT_EQ(Text("Button_Loesch"), "nichts zu löschen");
}

// A card shared by a Canon and an Olympus or Panasonic body, a phone's HEIF
// beside raw files, an editor's sidecars: what no mask lists is neither
// counted nor shown, yet a picture in such a format keeps its partner, and
// a sidecar keeps nothing.
TEST_F(Form1Test, PicturesInFormatsNoMaskListsKeepTheirPartners)
{
    const Gebietsschema gs("de_DE.UTF-8");
    ASSERT_TRUE(gs.Ok()) << "the test command generates this locale";
    Dateien_Anlegen(sandbox, Plus(Nummeriert("IMG_", 1, 20, ".jpg"), {"P1010001.JPG", "PA010001.JPG"}),
                    Plus(Nummeriert("IMG_", 1, 20, ".CR2"), {"P1010001.RW2", "PA010001.ORF"}));
    Klick("RadioButton_JPG");
    Beide_Waehlen();
    EXPECT_EQ(Text("Label_JPGZahl"), "22");
    EXPECT_EQ(Text("Label_RAWZahl"), "20");
    EXPECT_EQ(Text("Label_Loeschen"), "Es sind keine Dateien zu löschen");
    EXPECT_EQ(Text("Button_Loesch"), "nichts zu löschen");
    EXPECT_FALSE(Aktiv("Button_Loesch"));

    // The editor left sidecars of IMG_10, whose raw file is gone.
    for (const char* name : {"IMG_10.CR2.xmp", "IMG_10.xmp"})
        sandbox.Datei(std::string("RAW/") + name);
    ASSERT_EQ(std::remove(sandbox.Pfad("RAW/IMG_10.CR2").c_str()), 0);
    Verzeichnis_Waehlen("Button_RAW", raw);
    EXPECT_EQ(Text("Button_Loesch"), "1 JPG-Datei löschen");
    ASSERT_TRUE(Liste_Zeigen());
    EXPECT_EQ(Zeilen(), std::vector<std::string>{jpg + "/IMG_10.jpg"});

    // A phone's HEIF keeps its raw file, at the button too.
    Klick("RadioButton_RAW");
    for (const char* name : {"IMG_21.CR2", "IMG_22.CR2", "IMG_23.CR2"})
        sandbox.Datei(std::string("RAW/") + name);
    sandbox.Datei("JPG/IMG_21.HEIC");
    sandbox.Datei("JPG/IMG_22.heif");
    Beide_Waehlen();
    ASSERT_EQ(Text("Button_Loesch"), "1 RAW-Datei löschen");
    ASSERT_TRUE(Liste_Zeigen());
    EXPECT_EQ(Zeilen(), std::vector<std::string>{raw + "/IMG_23.CR2"});
    sandbox.Datei("JPG/img_23.jxl");
    std::string titel, text;
    Meldung_Bestaetigen(&titel, &text);
    Klick("Button_Loesch");
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "the result box"));
    EXPECT_EQ(text, "0 Dateien gelöscht, 1 Fehler");
    for (const char* name : {"IMG_21.CR2", "IMG_22.CR2", "IMG_23.CR2"})
        EXPECT_TRUE(sandbox.Existiert(std::string("RAW/") + name)) << name;
}

// A card's camera folder chosen for both sides: a raw format beside the raw
// files and a HEIC beside the JPGs protect nothing of their own kind.
TEST_F(Form1Test, OneCameraFolderForBothSides)
{
    const Gebietsschema gs("de_DE.UTF-8");
    ASSERT_TRUE(gs.Ok()) << "the test command generates this locale";
    std::vector<std::string> namen = Plus(Nummeriert("IMG_", 1, 10, ".JPG"), Nummeriert("IMG_", 1, 10, ".CR3"));
    for (const char* name : {"IMG_11.CR3", "IMG_11.RW2", "IMG_12.JPG", "IMG_12.HEIC"})
        namen.push_back(name);
    for (const std::string& name : namen)
        sandbox.Anlegen(Datei("DCIM/" + name));
    const std::string ordner = sandbox.Pfad("DCIM");
    Verzeichnis_Waehlen("Button_JPG", ordner);
    Verzeichnis_Waehlen("Button_RAW", ordner);
    EXPECT_EQ(Text("Label_JPGZahl"), "11");
    EXPECT_EQ(Text("Label_RAWZahl"), "11");
    EXPECT_EQ(Text("Label_Hinweis"), "Gleich viele Dateien in JPG und RAW");
    ASSERT_TRUE(Liste_Zeigen());
    EXPECT_EQ(Zeilen(), std::vector<std::string>{ordner + "/IMG_11.CR3"});
    Klick("RadioButton_JPG");
    ASSERT_TRUE(Liste_Zeigen());
    EXPECT_EQ(Zeilen(), std::vector<std::string>{ordner + "/IMG_12.JPG"});
}

// A heavy cull with the guard's share raised: the title says the share is
// in force, and the guard refuses just above it, in both modes.
TEST_F(Form1Test, ARaisedGuardSaysSoAndRefusesAboveItsShare)
{
    form.reset();
    form = std::make_unique<TForm1>(*beschreibung, Dpi_Der_Anzeige(gdk_screen_get_default()),
                                    [this] { ++beenden_angefordert; }, Entfernung::Loeschen, 80);
    form->Zeigen();
    ASSERT_TRUE(Warten_Bis([&] { return gtk_widget_get_mapped(W("Button_JPG")); }, "Form1 on screen"));
    EXPECT_STREQ(gtk_window_get_title(form->Fenster()), "RAW oder JPG löschen (Prüfgrenze 80%)");

    // 8 of 10 raw files orphaned: 80% is not more than 80%.
    Paare_Anlegen(sandbox, 2, 8);
    Beide_Waehlen();
    EXPECT_EQ(Text("Button_Loesch"), "8 RAW-Dateien löschen");
    EXPECT_TRUE(Aktiv("Button_Loesch"));

    // A ninth: refused, with the share in its words.
    ASSERT_EQ(std::remove(sandbox.Pfad("JPG/IMG_1002.JPG").c_str()), 0);
    std::string titel, text;
    Verzeichnis_Waehlen_Lassen(jpg);
    Meldung_Bestaetigen(&titel, &text);
    Klick("Button_JPG");
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "the guard's box"));
    EXPECT_EQ(titel, "Fehler");
    EXPECT_EQ(text, "Mehr als 80% der RAW Dateien zu löschen, vermutlich falsches Verzeichnis !");
    EXPECT_EQ(Text("Label_Loeschen"), "offenbar nicht passende Verzeichnisse");
    EXPECT_FALSE(Aktiv("Button_Loesch"));

    // JPG mode: 1 raw file for 9 JPGs lets 8 of 9 go (89%): refused; with
    // a second raw file 7 of 9 (78%) pass.
    Klick("RadioButton_JPG");
    for (int i = 1002; i <= 1010; ++i)
        ASSERT_EQ(std::remove(sandbox.Pfad("RAW/IMG_" + std::to_string(i) + ".CR3").c_str()), 0);
    Verzeichnis_Waehlen("Button_RAW", raw);
    for (int i = 1002; i <= 1009; ++i)
        sandbox.Datei("JPG/IMG_" + std::to_string(i) + ".JPG");
    Verzeichnis_Waehlen_Lassen(jpg);
    Meldung_Bestaetigen(&titel, &text);
    Klick("Button_JPG");
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "the guard's box"));
    EXPECT_EQ(text, "Mehr als 80% der JPG Dateien zu löschen, vermutlich falsches Verzeichnis !");
    sandbox.Datei("RAW/IMG_1002.CR3");
    Verzeichnis_Waehlen("Button_RAW", raw);
    EXPECT_EQ(Text("Button_Loesch"), "7 JPG-Dateien löschen");
}

} // namespace
