#include "EnvironmentGuard.h"
#include "FileContents.h"
#include "Papierkorb.h"
#include "Protokollfenster.h"
#include "Sandbox.h"
#include "Vergleichszustand.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Lesen(const std::string& pfad)
{
    return access(pfad.c_str(), F_OK) == 0 ? ReadFile(pfad) : "(missing: " + pfad + ")";
}

bool Gibt_Es(const std::string& pfad)
{
    struct stat st;
    return lstat(pfad.c_str(), &st) == 0;
}

// The home trash in the sandbox, on the same file system as the pictures.
class Papierkorb : public ::testing::Test {
protected:
    Papierkorb()
    {
        umgebung.Set("XDG_DATA_HOME", sandbox.Pfad("daten"));
        sandbox.Anlegen(Verz("RAW"));
    }

    bool Wegwerfen(const std::string& name)
    {
        const int fd = open(sandbox.Pfad("RAW").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const bool ok = In_Den_Papierkorb(fd, name);
        close(fd);
        return ok;
    }
    std::string Korb(const std::string& relativ) const { return sandbox.Pfad("daten/Trash/" + relativ); }

    Sandbox sandbox;
    EnvironmentGuard umgebung;
};

// Blanks, quotes, a line feed and bytes that are not UTF-8 end up
// percent-encoded in the .trashinfo, so a line never breaks there.
TEST_F(Papierkorb, MovesTheEntryAndRecordsWhereItCameFrom)
{
    struct Fall {
        const char* name;
        const char* kodiert;
    };
    for (const Fall& f : {Fall{"IMG_1.CR3", "IMG_1.CR3"}, Fall{"Bild 2 \"x\".CR3", "Bild%202%20%22x%22.CR3"},
                          Fall{"zwei\nZeilen.CR3", "zwei%0AZeilen.CR3"}, Fall{"Caf\xe9.CR3", "Caf%E9.CR3"}}) {
        sandbox.Datei("RAW/" + std::string(f.name), f.name);
        ASSERT_TRUE(Wegwerfen(f.name)) << Printable(f.name);
        EXPECT_FALSE(Gibt_Es(sandbox.Pfad("RAW/") + f.name));
        EXPECT_EQ(Lesen(Korb("files/") + f.name), f.name);
        const std::string info = Lesen(Korb("info/") + f.name + ".trashinfo");
        EXPECT_THAT(info, ::testing::StartsWith("[Trash Info]\nPath=" + sandbox.Pfad("RAW/") + f.kodiert + "\n"
                                                "DeletionDate="))
            << Printable(f.name);
    }
}

TEST_F(Papierkorb, ALinkGoesAsTheLinkAndTheSameNameTwiceKeepsBoth)
{
    sandbox.Anlegen({Datei("ziel.CR3"), Link("RAW/verweis.CR3", "../ziel.CR3")});
    ASSERT_TRUE(Wegwerfen("verweis.CR3"));
    struct stat st;
    ASSERT_EQ(lstat(Korb("files/verweis.CR3").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(Gibt_Es(sandbox.Pfad("ziel.CR3")));

    sandbox.Datei("RAW/IMG_1.CR3", "erstes");
    ASSERT_TRUE(Wegwerfen("IMG_1.CR3"));
    sandbox.Datei("RAW/IMG_1.CR3", "zweites");
    ASSERT_TRUE(Wegwerfen("IMG_1.CR3"));
    EXPECT_EQ(Lesen(Korb("files/IMG_1.CR3")), "erstes");
    EXPECT_EQ(Lesen(Korb("files/IMG_1.CR3.2")), "zweites");
    EXPECT_TRUE(Gibt_Es(Korb("info/IMG_1.CR3.2.trashinfo")));
    EXPECT_FALSE(Wegwerfen("IMG_1.CR3")) << "nothing left of that name";
}

// What users undo with: the desktop's own restore must find the file and
// put it back where it was.
TEST_F(Papierkorb, TheDesktopPutsItBack)
{
    sandbox.Datei("RAW/IMG 7.CR3", "Bild 7");
    ASSERT_TRUE(Wegwerfen("IMG 7.CR3"));
    const std::string befehl = "XDG_DATA_HOME='" + sandbox.Pfad("daten") +
                               "' dbus-run-session -- gio trash --restore 'trash:///IMG%207.CR3' 2>&1";
    FILE* gio = popen(befehl.c_str(), "r");
    ASSERT_NE(gio, nullptr);
    std::string ausgabe;
    char puffer[256];
    while (std::fgets(puffer, sizeof puffer, gio) != nullptr)
        ausgabe += puffer;
    EXPECT_EQ(pclose(gio), 0) << ausgabe;
    EXPECT_EQ(Lesen(sandbox.Pfad("RAW/IMG 7.CR3")), "Bild 7") << ausgabe;
    EXPECT_FALSE(Gibt_Es(Korb("files/IMG 7.CR3")));
}

// The directory at the path replaced after the list was made: the file
// under the listed name in the new one is not the listed file, and the old
// directory is not at the path any more. Nothing goes anywhere.
TEST_F(Papierkorb, ADirectoryReplacedBeforeTheMoveLosesNothing)
{
    sandbox.Anlegen({Verz("JPG"), Datei("JPG/IMG_1.jpg"), Datei("JPG/IMG_2.jpg")});
    for (const char* name : {"IMG_1.CR3", "IMG_2.CR3", "IMG_3.CR3"})
        sandbox.Datei("RAW/" + std::string(name), name);
    Protokollfenster fenster;
    Systemdienste dienste = Systemdienste::Standard(Entfernung::Papierkorb);
    dienste.Pause_Nach_Loeschen = [] {};
    Vergleichszustand z(fenster, std::move(dienste));
    z.Verzeichnis_Gewaehlt(Seite::JPG, sandbox.Pfad("JPG"));
    z.Verzeichnis_Gewaehlt(Seite::RAW, sandbox.Pfad("RAW"));
    ASSERT_EQ(z.Loeschliste.ToVector(), std::vector<std::string>{sandbox.Pfad("RAW/IMG_3.CR3")});
    EXPECT_EQ(fenster.beschriftung[Steuerelement::Label_Loeschen], "Papierkorb: 1 RAW-Datei.");
    EXPECT_EQ(fenster.beschriftung[Steuerelement::Button_Loesch], "1 RAW-Datei in den Papierkorb");

    ASSERT_EQ(std::rename(sandbox.Pfad("RAW").c_str(), sandbox.Pfad("RAW.alt").c_str()), 0);
    sandbox.Anlegen(Verz("RAW"));
    for (const char* name : {"IMG_1.CR3", "IMG_3.CR3"})
        sandbox.Datei("RAW/" + std::string(name), std::string("neu ") + name);
    z.Loeschen();
    ASSERT_FALSE(fenster.meldungen.empty());
    EXPECT_EQ(fenster.meldungen.front().text, "0 Dateien in den Papierkorb verschoben, 1 Fehler");
    EXPECT_EQ(Lesen(sandbox.Pfad("RAW/IMG_3.CR3")), "neu IMG_3.CR3");
    EXPECT_EQ(Lesen(sandbox.Pfad("RAW.alt/IMG_3.CR3")), "IMG_3.CR3");
    EXPECT_FALSE(Gibt_Es(Korb("files/IMG_3.CR3")));
}

} // namespace
