#include "Programmlauf.h"
#include "Sandbox.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

using ::testing::HasSubstr;

namespace {

// Runs the program as a script would, with no display to fall back on.
Programmlauf Aufrufen(std::vector<std::string> argumente)
{
    argumente.insert(argumente.begin(), RJL_PROGRAMM);
    return Programm_Ausfuehren(argumente, {"DISPLAY", "WAYLAND_DISPLAY"});
}

class Probelauf : public ::testing::Test {
protected:
    Probelauf()
    {
        sandbox.Anlegen({Verz("JPG"), Verz("RAW")});
        // Urlaub.jpg has no digit: still the raw file's partner.
        for (const char* name : {"IMG_1.jpg", "IMG_2.JPG", "IMG_5.jpg", "Urlaub.jpg"})
            sandbox.Datei("JPG/" + std::string(name));
        for (const char* name : {"IMG_1.CR3", "IMG_2.CR3", "IMG_3.CR3", "IMG_5.CR3", "Urlaub.CR2", "IMG_6.DNG"})
            sandbox.Datei("RAW/" + std::string(name));
    }
    std::string Jpg() const { return sandbox.Pfad("JPG"); }
    std::string Raw() const { return sandbox.Pfad("RAW"); }

    Sandbox sandbox;
};

TEST_F(Probelauf, PrintsWhatTheDeleteButtonWouldRemoveAndDeletesNothing)
{
    const auto vorher = sandbox.Bestand_Aufnehmen();
    const Programmlauf lauf = Aufrufen({"--dry-run", Jpg(), Raw()});
    EXPECT_EQ(lauf.status, 0) << lauf.fehler;
    EXPECT_EQ(lauf.fehler, "");
    // The side's order of the orphaned names, not the directory's.
    EXPECT_EQ(lauf.ausgabe, Raw() + "/IMG_3.CR3\n" + Raw() + "/IMG_6.DNG\n");
    EXPECT_EQ(sandbox.Bestand_Aufnehmen(), vorher);

    sandbox.Datei("RAW/IMG_7.jpg");   // not a raw file: never listed
    sandbox.Datei("JPG/IMG_8.jpg");
    const Programmlauf jpg = Aufrufen({"--dry-run", "--jpg", Jpg() + "/", Raw()});
    EXPECT_EQ(jpg.status, 0) << jpg.fehler;
    EXPECT_EQ(jpg.ausgabe, Jpg() + "/IMG_8.jpg\n");

    sandbox.Datei("JPG/IMG_9a.jpg");
    EXPECT_EQ(Aufrufen({"--dry-run", "--jpg", "--no-digit-filter", Jpg(), Raw()}).ausgabe,
              Jpg() + "/IMG_8.jpg\n" + Jpg() + "/IMG_9a.jpg\n");
}

// Scripts tell outcomes apart by the exit status alone.
TEST_F(Probelauf, EachOutcomeHasItsOwnStatus)
{
    struct Fall {
        const char* titel;
        std::vector<std::string> argumente;
        int status;
        const char* ausgabe;   // a part of standard output
        const char* fehler;    // a part of standard error
    };
    const std::string fehlt = sandbox.Pfad("fehlt");
    const Fall faelle[] = {
        {"help", {"--help"}, 0, "--dry-run", ""},
        {"version", {"--version"}, 0, "raw-oder-jpg-loeschen 1.0.0\n", ""},
        {"unknown option", {"--dry-run", "--bunt", Jpg(), Raw()}, 2, "", "unbekannte Option „--bunt“"},
        {"one directory", {"--dry-run", Jpg()}, 2, "", "genau zwei Verzeichnisse"},
        {"trash and dry run", {"--dry-run", "--trash", Jpg(), Raw()}, 2, "", "--trash"},
        {"directories without dry run", {Jpg(), Raw()}, 2, "", "--dry-run"},
        {"missing directory", {"--dry-run", Jpg(), fehlt}, 3, "", "RAW-Verzeichnis „"},
        {"a file for a directory", {"--dry-run", Jpg() + "/IMG_1.jpg", Raw()}, 3, "", "JPG-Verzeichnis „"},
        // As GNU programs read their options: in order, abbreviated where
        // unique, anywhere among the directories.
        {"wrong option before version", {"--bogus", "--version"}, 2, "", "unbekannte Option „--bogus“"},
        {"version before a wrong option", {"--version", "--bogus"}, 0, "raw-oder-jpg-loeschen 1.0.0\n", ""},
        {"abbreviated", {"--dry", "--no-d", Jpg(), Raw()}, 0, "/IMG_3.CR3\n", ""},
        {"options after the directories", {Jpg(), "--dry-run", Raw(), "--no-digit-filter"}, 0, "/IMG_3.CR3\n", ""},
        {"ambiguous", {"--dry-run", "--n", Jpg(), Raw()}, 2, "", "mehrdeutige Option „--n“"},
        {"a value where none belongs", {"--dry-run=ja", Jpg(), Raw()}, 2, "", "„--dry-run“ nimmt keinen Wert"},
        {"unknown short option in a cluster", {"--dry-run", "-0x", Jpg(), Raw()}, 2, "", "unbekannte Option „-x“"},
    };
    for (const Fall& f : faelle) {
        const Programmlauf lauf = Aufrufen(f.argumente);
        EXPECT_EQ(lauf.status, f.status) << f.titel << ": " << lauf.fehler;
        EXPECT_THAT(lauf.ausgabe, HasSubstr(f.ausgabe)) << f.titel;
        EXPECT_THAT(lauf.fehler, HasSubstr(f.fehler)) << f.titel;
        if (f.status != 0) {
            EXPECT_EQ(lauf.ausgabe, "") << f.titel;
        }
    }
}

// A full disk or a closed pipe is no wrong command line, and a script must
// not take what was cut off for the whole list.
TEST_F(Probelauf, AWriteErrorHasItsOwnStatus)
{
    for (const std::vector<std::string>& argumente :
         {std::vector<std::string>{"--help"}, {"--version"}, {"--dry-run", Jpg(), Raw()}}) {
        std::vector<std::string> befehl = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full", RJL_PROGRAMM};
        befehl.insert(befehl.end(), argumente.begin(), argumente.end());
        const Programmlauf lauf = Programm_Ausfuehren(befehl, {"DISPLAY", "WAYLAND_DISPLAY"});
        EXPECT_EQ(lauf.status, 5) << argumente.front() << ": " << lauf.fehler;
        EXPECT_THAT(lauf.fehler, HasSubstr("Schreibfehler")) << argumente.front();
    }
}

TEST_F(Probelauf, TheGuardRefusesWithItsOwnText)
{
    for (const char* name : {"IMG_10.CR3", "IMG_11.CR3", "IMG_12.CR3", "IMG_13.CR3"})
        sandbox.Datei("RAW/" + std::string(name));
    const Programmlauf lauf = Aufrufen({"--dry-run", Jpg(), Raw()});
    EXPECT_EQ(lauf.status, 1);
    EXPECT_EQ(lauf.ausgabe, "");
    EXPECT_EQ(lauf.fehler,
              "raw-oder-jpg-loeschen: Mehr als 50% der RAW Dateien zu löschen, vermutlich falsches Verzeichnis !\n");
}

// --guard sets the share the window and the dry run refuse above, in both
// modes; anything but a whole number from 1 to 99 is a wrong command line.
TEST(ProbelaufSchwelle, RefusesAboveTheShareGiven)
{
    Sandbox sandbox;
    // RAW: 10 raw files, 2 with a JPG; JPG: 10 JPGs, 1 with a raw file.
    sandbox.Anlegen({Verz("J"), Verz("R"), Verz("J2"), Verz("R2")});
    for (int i = 1; i <= 10; ++i) {
        sandbox.Datei("R/IMG_" + std::to_string(i) + ".CR3");
        sandbox.Datei("J2/IMG_" + std::to_string(i) + ".JPG");
    }
    sandbox.Datei("J/IMG_1.JPG");
    sandbox.Datei("J/IMG_2.JPG");
    sandbox.Datei("R2/IMG_1.CR3");
    struct Fall {
        std::vector<std::string> argumente;
        int status;
        const char* fehler;
    };
    const Fall faelle[] = {
        {{"--dry-run", sandbox.Pfad("J"), sandbox.Pfad("R")}, 1,
         "Mehr als 50% der RAW Dateien zu löschen, vermutlich falsches Verzeichnis !"},
        {{"--dry-run", "--guard=80", sandbox.Pfad("J"), sandbox.Pfad("R")}, 0, ""},
        {{"--dry-run", "--guard", "79", sandbox.Pfad("J"), sandbox.Pfad("R")}, 1,
         "Mehr als 79% der RAW Dateien zu löschen, vermutlich falsches Verzeichnis !"},
        {{"--dry-run", "--jpg", "--guard=90", sandbox.Pfad("J2"), sandbox.Pfad("R2")}, 0, ""},
        {{"--dry-run", "--jpg", "--gu=89", sandbox.Pfad("J2"), sandbox.Pfad("R2")}, 1,
         "Mehr als 89% der JPG Dateien zu löschen, vermutlich falsches Verzeichnis !"},
    };
    for (const Fall& f : faelle) {
        const Programmlauf lauf = Aufrufen(f.argumente);
        EXPECT_EQ(lauf.status, f.status) << f.argumente[1] << " " << f.argumente[2] << ": " << lauf.fehler;
        EXPECT_THAT(lauf.fehler, HasSubstr(f.fehler)) << f.argumente[1] << " " << f.argumente[2];
    }
    const std::string ok = Aufrufen({"--dry-run", "--guard=80", sandbox.Pfad("J"), sandbox.Pfad("R")}).ausgabe;
    EXPECT_EQ(std::count(ok.begin(), ok.end(), '\n'), 8);

    const Programmlauf fuehrend = Aufrufen({"--dry-run", "--guard=080", sandbox.Pfad("J"), sandbox.Pfad("R")});
    EXPECT_EQ(fuehrend.status, 0) << "leading zeros are just zeros: " << fuehrend.fehler;
    for (const char* wert : {"0", "000", "100", "0100", "", "50%", "+5", " 5", "5 ", "05x", "abc", "-1", "999",
                             "99999999999999999999"}) {
        const Programmlauf lauf = Aufrufen({"--dry-run", std::string("--guard=") + wert, sandbox.Pfad("J"), sandbox.Pfad("R")});
        EXPECT_EQ(lauf.status, 2) << "„" << wert << "“";
        EXPECT_THAT(lauf.fehler, HasSubstr("--guard braucht eine ganze Zahl von 1 bis 99")) << "„" << wert << "“";
    }
    const Programmlauf ohne_wert = Aufrufen({"--dry-run", sandbox.Pfad("J"), sandbox.Pfad("R"), "--guard"});
    EXPECT_EQ(ohne_wert.status, 2);
    EXPECT_THAT(ohne_wert.fehler, HasSubstr("„--guard“ braucht einen Wert"));
}

// One name must never reach a script as two.
TEST_F(Probelauf, ALineFeedInAPathNeedsNulTerminators)
{
    sandbox.Datei("RAW/zwei\nZeilen_4.CR3");
    const Programmlauf zeilen = Aufrufen({"--dry-run", Jpg(), Raw()});
    EXPECT_EQ(zeilen.status, 4);
    EXPECT_EQ(zeilen.ausgabe, "") << "nothing at all, not the paths before it";
    EXPECT_THAT(zeilen.fehler, HasSubstr("-0"));

    const Programmlauf nul = Aufrufen({"--dry-run", "-0", Jpg(), Raw()});
    EXPECT_EQ(nul.status, 0) << nul.fehler;
    const std::string erwartet = Raw() + "/IMG_3.CR3" + '\0' + Raw() + "/IMG_6.DNG" + '\0' + Raw() + "/zwei\nZeilen_4.CR3" + '\0';
    EXPECT_EQ(nul.ausgabe, erwartet);
}

// The paths are put together as they are printed: a line feed in the
// directory is in every path, as one in a name is in one.
TEST_F(Probelauf, ALineFeedInTheDirectoryIsInEveryPath)
{
    sandbox.Anlegen({Verz("zwei\nZeilen"), Datei("zwei\nZeilen/IMG_3.CR3"), Datei("zwei\nZeilen/IMG_1.CR3")});
    const std::string raw = sandbox.Pfad("zwei\nZeilen");
    const Programmlauf zeilen = Aufrufen({"--dry-run", Jpg(), raw});
    EXPECT_EQ(zeilen.status, 4);
    EXPECT_EQ(zeilen.ausgabe, "");

    const Programmlauf nul = Aufrufen({"--dry-run", "-0", Jpg(), raw});
    EXPECT_EQ(nul.status, 0) << nul.fehler;
    EXPECT_EQ(nul.ausgabe, raw + "/IMG_3.CR3" + '\0');

    sandbox.Datei("JPG/IMG_3.jpg");
    const Programmlauf nichts = Aufrufen({"--dry-run", Jpg(), raw});
    EXPECT_EQ(nichts.status, 0) << "nothing to print, so no path to break";
    EXPECT_EQ(nichts.ausgabe, "");
}

// The window's chooser hands over each directory with every link resolved,
// and the digit filter reads that whole path: a link "aktuell" to "2024.05"
// lets edited copies through there, so the dry run must judge and print the
// same physical paths, also when it is given relative ones.
TEST(ProbelaufPfade, AreThePhysicalPathsTheWindowWouldList)
{
    Sandbox sandbox;
    sandbox.Anlegen({Datei("f/2024.05/J/IMG_0815.jpg"), Datei("f/2024.05/J/IMG_0815a.jpg"),
                     Datei("f/2024.05/J/IMG_0816.jpg"), Datei("f/2024.05/R/IMG_0815.CR2"),
                     Datei("f/2024.05/R/IMG_0816.CR2"), Link("f/aktuell", "2024.05")});
    const std::string erwartet = sandbox.Pfad("f/2024.05/J/IMG_0815a.jpg") + "\n";
    const Programmlauf absolut =
        Aufrufen({"--dry-run", "--jpg", sandbox.Pfad("f/aktuell/J"), sandbox.Pfad("f/aktuell/R")});
    EXPECT_EQ(absolut.status, 0) << absolut.fehler;
    EXPECT_EQ(absolut.ausgabe, erwartet);

    const int zurueck = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(zurueck, 0);
    ASSERT_EQ(chdir(sandbox.Pfad("f").c_str()), 0);
    const Programmlauf relativ = Aufrufen({"--dry-run", "--jpg", "aktuell/J/", "./aktuell/../aktuell/R"});
    EXPECT_EQ(fchdir(zurueck), 0);
    close(zurueck);
    EXPECT_EQ(relativ.status, 0) << relativ.fehler;
    EXPECT_EQ(relativ.ausgabe, erwartet);
}

} // namespace
