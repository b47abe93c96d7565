#include "EnvironmentGuard.h"
#include "FileContents.h"
#include "Papierkorb.h"
#include "Protokollfenster.h"
#include "Sandbox.h"
#include "Vergleichszustand.h"
#include "WriteAll.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/magic.h>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <sys/vfs.h>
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

// Name -> content of every entry of a directory.
std::map<std::string, std::string> Inhalt(const std::string& verzeichnis)
{
    std::map<std::string, std::string> inhalt;
    if (DIR* d = opendir(verzeichnis.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                inhalt[e->d_name] = Lesen(verzeichnis + "/" + e->d_name);
        closedir(d);
    }
    return inhalt;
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

// Off the home trash's file system a file goes only to a trash the desktop
// keeps: none on a tmpfs, none at the top of the root file system, where a
// file would go when the home trash lies elsewhere. The file stays and
// nothing is written, not even a trash directory. Both cases need
// somewhere besides the sandbox; /dev/shm is a tmpfs on most machines.
struct Ohne_Korb {
    const char* name;
    // The file on /dev/shm and the home trash in the sandbox, or the other
    // way round.
    bool datei_auf_tmpfs;
};

void PrintTo(const Ohne_Korb& fall, std::ostream* os)
{
    *os << fall.name;
}

std::uint64_t Mount_Von(const std::string& pfad)
{
    struct statx stx {};
    return statx(AT_FDCWD, pfad.c_str(), 0, STATX_MNT_ID, &stx) == 0 ? stx.stx_mnt_id : 0;
}

// The trash directories at the top of a mount.
std::set<std::string> Koerbe_In(const std::string& wurzel)
{
    std::set<std::string> koerbe;
    if (DIR* d = opendir(wurzel.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name).rfind(".Trash", 0) == 0)
                koerbe.insert(e->d_name);
        closedir(d);
    }
    return koerbe;
}

class Keinen_Korb : public ::testing::TestWithParam<Ohne_Korb> {};

TEST_P(Keinen_Korb, TheFileStaysAndNothingIsWritten)
{
    struct statfs fs;
    if (statfs("/dev/shm", &fs) != 0 || fs.f_type != TMPFS_MAGIC)
        GTEST_SKIP() << "/dev/shm is no tmpfs here";
    Sandbox sandbox;
    std::string shm = "/dev/shm/rjl-korb-XXXXXX";
    if (mkdtemp(shm.data()) == nullptr)
        GTEST_SKIP() << "cannot write to /dev/shm: " << std::strerror(errno);
    const struct Aufraeumen {
        std::string pfad;
        ~Aufraeumen()
        {
            std::error_code egal;
            std::filesystem::remove_all(pfad, egal);
        }
    } aufraeumen{shm};
    const bool tmpfs = GetParam().datei_auf_tmpfs;
    if (!tmpfs && Mount_Von(sandbox.Wurzel()) != Mount_Von("/"))
        GTEST_SKIP() << "the sandbox does not lie on the file system mounted at /";

    const std::string bilder = tmpfs ? shm : sandbox.Pfad("RAW");
    const std::string daten = tmpfs ? sandbox.Pfad("daten") : shm + "/daten";
    const std::string wurzel = tmpfs ? "/dev/shm" : "/";
    EnvironmentGuard umgebung;
    umgebung.Set("XDG_DATA_HOME", daten);
    sandbox.Anlegen(Verz("RAW"));
    const int datei = open((bilder + "/IMG_1.CR3").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(datei, 0) << std::strerror(errno);
    ASSERT_TRUE(WriteAll(datei, "Bild 1"));
    close(datei);
    const std::set<std::string> koerbe = Koerbe_In(wurzel);

    const int fd = open(bilder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    EXPECT_FALSE(In_Den_Papierkorb(fd, "IMG_1.CR3"));
    close(fd);
    EXPECT_EQ(Lesen(bilder + "/IMG_1.CR3"), "Bild 1");
    EXPECT_EQ(Koerbe_In(wurzel), koerbe) << "a trash was made at the top of " << wurzel;
    EXPECT_FALSE(Gibt_Es(daten));
    for (const std::string& neu : Koerbe_In(wurzel))
        if (koerbe.count(neu) == 0) {
            std::error_code egal;
            std::filesystem::remove_all(wurzel + "/" + neu, egal);
        }
}

INSTANTIATE_TEST_SUITE_P(Papierkorb, Keinen_Korb,
                         ::testing::Values(Ohne_Korb{"Tmpfs", true}, Ohne_Korb{"RootFileSystem", false}),
                         [](const ::testing::TestParamInfo<Ohne_Korb>& info) { return std::string(info.param.name); });

// The delete button's pass in trash mode, watched where it syncs the
// trash's file system. IMG_5 to IMG_7 are listed; IMG_7's partner is back
// when the button is pressed, and something happens to IMG_6 while the
// pass syncs its .trashinfo files.
struct Zwischenfall {
    const char* name;
    // Done in the sandbox at the first sync.
    std::function<void(Sandbox&)> beim_sync;
    bool entfernen_scheitert;
};

void PrintTo(const Zwischenfall& fall, std::ostream* os)
{
    *os << fall.name;
}

class Papierkorblauf_Im_Fenster : public Papierkorb, public ::testing::WithParamInterface<Zwischenfall> {};

TEST_P(Papierkorblauf_Im_Fenster, SyncsOnceBeforeTheFirstMoveAndOnceAfterTheLast)
{
    const Zwischenfall& fall = GetParam();
    sandbox.Anlegen(Verz("JPG"));
    for (int n = 1; n <= 7; ++n)
        sandbox.Datei("RAW/IMG_" + std::to_string(n) + ".CR3", "Bild " + std::to_string(n));
    for (int n = 1; n <= 4; ++n)
        sandbox.Datei("JPG/IMG_" + std::to_string(n) + ".jpg");

    // What info/ and files/ hold at each sync.
    std::vector<std::map<std::string, std::string>> infos, dateien;
    auto lauf = std::make_shared<Papierkorblauf>([&](int fd) {
        infos.push_back(Inhalt(Korb("info")));
        dateien.push_back(Inhalt(Korb("files")));
        if (infos.size() == 1 && fall.beim_sync)
            fall.beim_sync(sandbox);
        return syncfs(fd);
    });
    Systemdienste dienste = Systemdienste::Papierkorb(lauf);
    dienste.Pause_Nach_Loeschen = [] {};
    if (fall.entfernen_scheitert)
        dienste.Entfernen = [echt = dienste.Entfernen](int verzeichnis, const std::string& name) {
            return name != "IMG_6.CR3" && echt(verzeichnis, name);
        };
    Protokollfenster fenster;
    Vergleichszustand z(fenster, std::move(dienste));
    z.Verzeichnis_Gewaehlt(Seite::JPG, sandbox.Pfad("JPG"));
    z.Verzeichnis_Gewaehlt(Seite::RAW, sandbox.Pfad("RAW"));
    ASSERT_EQ(z.Zahl_Loesch, 3);
    sandbox.Datei("JPG/IMG_7.jpg");
    z.Loeschen();

    ASSERT_EQ(infos.size(), 2u) << "one sync before the moves, one after";
    const auto info = [&](int n) {
        return "[Trash Info]\nPath=" + sandbox.Pfad("RAW/IMG_") + std::to_string(n) + ".CR3\nDeletionDate=";
    };
    // Before the first move: a whole .trashinfo for each file that may go,
    // none for the one whose partner is back, and nothing in files/ yet.
    ASSERT_EQ(infos[0].size(), 2u);
    for (const int n : {5, 6}) {
        const std::string text = infos[0]["IMG_" + std::to_string(n) + ".CR3.trashinfo"];
        EXPECT_THAT(text, ::testing::StartsWith(info(n)));
        EXPECT_THAT(text, ::testing::EndsWith("\n"));
    }
    EXPECT_TRUE(dateien[0].empty());
    // After the last: every file in files/ with its .trashinfo.
    for (const auto& [name, inhalt] : dateien[1])
        EXPECT_EQ(infos[1].count(name + ".trashinfo"), 1u) << name;

    const bool sechs_geht = !fall.beim_sync && !fall.entfernen_scheitert;
    ASSERT_FALSE(fenster.meldungen.empty());
    EXPECT_EQ(fenster.meldungen.back().text, sechs_geht ? "2 Dateien in den Papierkorb verschoben, 1 Fehler"
                                                        : "1 Dateien in den Papierkorb verschoben, 2 Fehler");
    EXPECT_EQ(Lesen(Korb("files/IMG_5.CR3")), "Bild 5");
    EXPECT_EQ(Lesen(sandbox.Pfad("RAW/IMG_7.CR3")), "Bild 7");
    EXPECT_FALSE(Gibt_Es(Korb("info/IMG_7.CR3.trashinfo")));
    EXPECT_EQ(Gibt_Es(Korb("files/IMG_6.CR3")), sechs_geht);
    EXPECT_EQ(Gibt_Es(Korb("info/IMG_6.CR3.trashinfo")), sechs_geht) << "what stays keeps no .trashinfo";
    EXPECT_EQ(Gibt_Es(sandbox.Pfad("RAW/IMG_6.CR3")), !sechs_geht);
}

INSTANTIATE_TEST_SUITE_P(
    Papierkorb, Papierkorblauf_Im_Fenster,
    ::testing::Values(Zwischenfall{"NothingHappens", nullptr, false},
                      Zwischenfall{"TheFileIsReplaced",
                                   [](Sandbox& s) {
                                       s.Datei("RAW/neu", "ersetzt");
                                       std::rename(s.Pfad("RAW/neu").c_str(), s.Pfad("RAW/IMG_6.CR3").c_str());
                                   },
                                   false},
                      Zwischenfall{"TheMoveFails", nullptr, true}),
    [](const ::testing::TestParamInfo<Zwischenfall>& info) { return std::string(info.param.name); });

} // namespace
