// The world changes between showing the delete list and pressing the button:
// listed files vanish or turn into directories and links, directories vanish,
// are made anew or lose their permissions, a partner comes back under another
// spelling or through the digit filter's back door, another file system is
// mounted over the cleaned directory. Each case checks the result box, what
// is left on disk (nothing unlisted touched) and the window afterwards.
//
// Permission bits do not stop root, so main() below gives up root rights
// before any test runs; the cases that need the bits check that they bind.

#include "Benutzer.h"
#include "Gebietsschema.h"
#include "Protokollfenster.h"
#include "Sandbox.h"

#include "Texte.h"
#include "Vergleichszustand.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <set>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

using S = Steuerelement;

const std::string kNothing(Texte::Nichts_Zu_Loeschen);
const std::string kNoFiles(Texte::Keine_Dateien_Zu_Loeschen);
const std::string kChoose(Texte::Bitte_Verzeichnisse_Waehlen);
const std::string kReplaced(Texte::Verzeichnis_Ersetzt);

// Whether this process is held back by permission bits at all.
bool PermissionBitsBind(const std::string& scratch)
{
    const std::string probe = scratch + "/probe";
    if (mkdir(probe.c_str(), 0) != 0)
        return false;
    DIR* dir = opendir(probe.c_str());
    const bool binds = dir == nullptr;
    if (dir != nullptr)
        closedir(dir);
    rmdir(probe.c_str());
    return binds;
}

struct Fault {
    const char* name;
    bool raw_mode = true;
    bool digit_filter = true;
    const char* locale = "C";
    // Changes the tree while the list is shown; runs before the snapshot.
    std::function<void(Sandbox&)> change;
    // A directory (relative) and the mode it gets after the snapshot, until
    // the pass is over.
    const char* restrict_dir = nullptr;
    mode_t restrict_mode = 0;

    std::string result;
    std::set<std::string> removed;  // relative to the root
    // The captions afterwards, by control.
    struct {
        std::string Label_Hinweis;
        std::string Label_Loeschen;
        std::string Button_Loesch;
        std::string Label_RAWZahl;
        std::string Label_JPGZahl;
    } danach;
};

const char* const kRawOrphanNames[] = {"IMG_9.CR3", "IMG_10.CR3", "IMG_11.CR3", "IMG_9a.CR3", "B\xc3\xa4ume_3.CR3"};

// 8 pairs; orphans on the raw side: IMG_9, IMG_10, IMG_11, IMG_9a and
// Bäume_3; on the JPG side: IMG_12, IMG_13. Well below the guard either way.
// An album outside both sides for links to point into.
void MakePair(Sandbox& sandbox)
{
    sandbox.Anlegen({Verz("JPG"), Verz("RAW"), Datei("album/inside.CR3"), Datei("JPG/IMG_12.jpg"),
                     Datei("JPG/IMG_13.jpg")});
    for (int i = 1; i <= 8; ++i)
        sandbox.Anlegen({Datei("JPG/IMG_" + std::to_string(i) + ".jpg"), Datei("RAW/IMG_" + std::to_string(i) + ".CR3")});
    for (const char* orphan : kRawOrphanNames)
        sandbox.Datei(std::string("RAW/") + orphan);
}

const std::set<std::string> kRawOrphans = {"RAW/IMG_9.CR3", "RAW/IMG_10.CR3", "RAW/IMG_11.CR3", "RAW/IMG_9a.CR3",
                                           "RAW/B\xc3\xa4ume_3.CR3"};

std::set<std::string> Without(std::set<std::string> all, const std::set<std::string>& kept)
{
    for (const std::string& k : kept)
        all.erase(k);
    return all;
}

void Rename(Sandbox& sandbox, const char* from, const char* to)
{
    ASSERT_EQ(std::rename(sandbox.Pfad(from).c_str(), sandbox.Pfad(to).c_str()), 0) << from;
}

void Remove(Sandbox& sandbox, const std::string& relative)
{
    ASSERT_EQ(std::remove(sandbox.Pfad(relative).c_str()), 0) << relative;
}

// Keeps failure messages to the row's name instead of its bytes.
void PrintTo(const Fault& f, std::ostream* os)
{
    *os << f.name;
}

class DeletionUnderFault : public ::testing::TestWithParam<Fault> {};

TEST_P(DeletionUnderFault, CountsTextsAndLeavesEverythingUnlisted)
{
    const Fault& f = GetParam();
    Sandbox sandbox;
    if (f.restrict_dir != nullptr && !PermissionBitsBind(sandbox.Wurzel()))
        GTEST_SKIP() << "permission bits do not bind for this process (uid " << geteuid()
                     << " with capabilities), and it could not give them up";
    MakePair(sandbox);
    const Gebietsschema locale(f.locale);
    ASSERT_TRUE(locale.Ok()) << f.locale << " is not installed; scripts/install-deps.sh generates it";

    Protokollfenster window;
    Vergleichszustand z(window, Systemdienste{Systemdienste::Standard().Entfernen, [] {}});
    z.Ziffernfilter = f.digit_filter;
    z.Modus_RAW = f.raw_mode;
    z.Verzeichnis_Gewaehlt(Seite::JPG, sandbox.Pfad("JPG"));
    z.Verzeichnis_Gewaehlt(Seite::RAW, sandbox.Pfad("RAW"));
    ASSERT_TRUE(window.aktiviert[S::Button_Loesch]);
    std::set<std::string> listed;
    for (const std::string& path : z.Loeschliste.ToVector())
        listed.insert(path.substr(sandbox.Wurzel().size() + 1));

    if (f.change)
        f.change(sandbox);
    const Sandbox::Bestand before = sandbox.Bestand_Aufnehmen();
    struct stat original {};
    const std::string restricted = f.restrict_dir != nullptr ? sandbox.Pfad(f.restrict_dir) : std::string();
    if (!restricted.empty()) {
        ASSERT_EQ(stat(restricted.c_str(), &original), 0);
        ASSERT_EQ(chmod(restricted.c_str(), f.restrict_mode), 0);
    }
    window.meldungen.clear();
    z.Loeschen();
    if (!restricted.empty())
        chmod(restricted.c_str(), original.st_mode & 07777);

    ASSERT_FALSE(window.meldungen.empty());
    EXPECT_EQ(window.meldungen.front().titel, Texte::Titel_Ergebnis);
    EXPECT_EQ(window.meldungen.front().text, f.result);

    const Unterschied diff = Unterschied_Zwischen(before, sandbox.Bestand_Aufnehmen());
    EXPECT_EQ(diff.weg, f.removed);
    for (const std::string& path : diff.weg)
        EXPECT_TRUE(listed.contains(path)) << "removed but never listed: " << Printable(path);
    EXPECT_TRUE(diff.neu.empty());
    EXPECT_TRUE(diff.geaendert.empty());

    EXPECT_EQ(window.beschriftung[S::Label_Hinweis], f.danach.Label_Hinweis);
    EXPECT_EQ(window.beschriftung[S::Label_Loeschen], f.danach.Label_Loeschen);
    EXPECT_EQ(window.beschriftung[S::Button_Loesch], f.danach.Button_Loesch);
    EXPECT_EQ(window.aktiviert[S::Button_Loesch], f.danach.Button_Loesch != kNothing);
    EXPECT_EQ(window.beschriftung[S::Label_RAWZahl], f.danach.Label_RAWZahl);
    EXPECT_EQ(window.beschriftung[S::Label_JPGZahl], f.danach.Label_JPGZahl);
}

Fault Row(const char* name)
{
    Fault f;
    f.name = name;
    return f;
}

std::vector<Fault> Faults()
{
    std::vector<Fault> rows;
    const std::string more_raw = "Mehr RAW Dateien als JPG Dateien";
    const std::string more_jpg = "Mehr JPG Dateien als RAW Dateien";
    const std::string five_listed = "Es sind 5 RAW-Dateien zu löschen.";
    const std::string delete_five = "5 RAW-Dateien löschen";

    // A listed file goes, or another kind of entry takes its name: only
    // that one fails, and a directory with or without content stays whole
    // (rmdir would succeed on an empty one; unlink must not).
    {
        Fault f = Row("ListedFileVanished");
        f.change = [](Sandbox& s) { Remove(s, "RAW/IMG_10.CR3"); };
        f.result = "4 Dateien gelöscht, 1 Fehler";
        f.removed = Without(kRawOrphans, {"RAW/IMG_10.CR3"});
        f.danach = {more_jpg, kNoFiles, kNothing, "8", "10"};
        rows.push_back(f);
    }
    for (const auto& [name, content] : {std::pair{"ListedFileReplacedByAnEmptyDirectory", false},
                                        std::pair{"ListedFileReplacedByADirectoryWithContent", true}}) {
        Fault f = Row(name);
        f.change = [content = content](Sandbox& s) {
            Remove(s, "RAW/IMG_10.CR3");
            s.Anlegen(Verz("RAW/IMG_10.CR3"));
            if (content)
                s.Datei("RAW/IMG_10.CR3/inside.CR3");
        };
        f.result = "4 Dateien gelöscht, 1 Fehler";
        f.removed = Without(kRawOrphans, {"RAW/IMG_10.CR3"});
        f.danach = {more_jpg, kNoFiles, kNothing, "8", "10"};
        rows.push_back(f);
    }
    // A listed name that now holds something else is not what the user was
    // shown: it stays, and so does whatever a link there points to. A link
    // to a file is listed again under that name, so the re-read finds a
    // listed name holding another file and disarms; a link to a directory
    // is no file and drops out.
    for (const auto& [name, target, label, raw_count] :
         {std::tuple{"ListedFileTurnedIntoLinkToAFile", "../album/inside.CR3", kReplaced, "9"},
          std::tuple{"ListedFileTurnedIntoLinkToADirectory", "../album", kNoFiles, "8"}}) {
        Fault f = Row(name);
        f.change = [target = target](Sandbox& s) {
            Remove(s, "RAW/IMG_9.CR3");
            s.Anlegen(Link("RAW/IMG_9.CR3", target));
        };
        f.result = "4 Dateien gelöscht, 1 Fehler";
        f.removed = Without(kRawOrphans, {"RAW/IMG_9.CR3"});
        f.danach = {more_jpg, label, kNothing, raw_count, "10"};
        rows.push_back(f);
    }
    // Another file renamed onto a listed name: the name was shown, the file
    // behind it never was.
    {
        Fault f = Row("PairedFileRenamedOntoAListedName");
        f.change = [](Sandbox& s) { Rename(s, "RAW/IMG_1.CR3", "RAW/IMG_9.CR3"); };
        f.result = "4 Dateien gelöscht, 1 Fehler";
        f.removed = Without(kRawOrphans, {"RAW/IMG_9.CR3"});
        f.danach = {more_jpg, kReplaced, kNothing, "8", "10"};
        rows.push_back(f);
    }
    {
        Fault f = Row("ListedFileRewrittenWithOtherContent");
        f.change = [](Sandbox& s) { s.Datei("RAW/IMG_9.CR3", "another picture, longer than the first"); };
        f.result = "4 Dateien gelöscht, 1 Fehler";
        f.removed = Without(kRawOrphans, {"RAW/IMG_9.CR3"});
        f.danach = {more_jpg, kReplaced, kNothing, "9", "10"};
        rows.push_back(f);
    }
    {
        Fault f = Row("CleanedDirectoryVanished");
        f.change = [](Sandbox& s) { Rename(s, "RAW", "RAW.gone"); };
        f.result = "0 Dateien gelöscht, 5 Fehler";
        f.danach = {kChoose, kNoFiles, kNothing, "0", "10"};
        rows.push_back(f);
    }
    // The same names in another directory under the same path: a card
    // swapped in the reader, a folder renamed and made anew, a link put in
    // its place. Nothing goes, and the re-read carries nothing over to the
    // new directory: the window is disarmed.
    const auto copy_of_the_card = [](Sandbox& s, const std::string& dir) {
        s.Anlegen(Verz(dir));
        for (int i = 1; i <= 11; ++i)
            s.Datei(dir + "/IMG_" + std::to_string(i) + ".CR3");
        s.Datei(dir + "/IMG_9a.CR3");
        s.Datei(dir + "/B\xc3\xa4ume_3.CR3");
    };
    {
        Fault f = Row("CleanedDirectoryRenamedAndMadeAnew");
        f.change = [copy_of_the_card](Sandbox& s) {
            Rename(s, "RAW", "RAW.old");
            copy_of_the_card(s, "RAW");
        };
        f.result = "0 Dateien gelöscht, 5 Fehler";
        f.danach = {more_raw, kReplaced, kNothing, "13", "10"};
        rows.push_back(f);
    }
    {
        Fault f = Row("CleanedDirectoryReplacedByALinkElsewhere");
        f.change = [copy_of_the_card](Sandbox& s) {
            Rename(s, "RAW", "RAW.old");
            copy_of_the_card(s, "elsewhere");
            s.Anlegen(Link("RAW", "elsewhere"));
        };
        f.result = "0 Dateien gelöscht, 5 Fehler";
        f.danach = {more_raw, kReplaced, kNothing, "13", "10"};
        rows.push_back(f);
    }
    {
        Fault f = Row("CleanedDirectoryWriteProtected");
        f.restrict_dir = "RAW", f.restrict_mode = 0555;
        f.result = "0 Dateien gelöscht, 5 Fehler";
        f.danach = {more_raw, five_listed, delete_five, "13", "10"};
        rows.push_back(f);
    }
    {
        Fault f = Row("CleanedDirectoryLocked");
        f.restrict_dir = "RAW", f.restrict_mode = 0;
        f.result = "0 Dateien gelöscht, 5 Fehler";
        f.danach = {kChoose, kNoFiles, kNothing, "0", "10"};
        rows.push_back(f);
    }
    {
        Fault f = Row("CleanedDirectoryReadableButNotSearchable");
        f.restrict_dir = "RAW", f.restrict_mode = 0444;
        f.result = "0 Dateien gelöscht, 5 Fehler";
        f.danach = {kChoose, kNoFiles, kNothing, "0", "10"};
        rows.push_back(f);
    }
    {
        // Unlinking needs write and search only; the re-read then sees nothing.
        Fault f = Row("CleanedDirectorySearchableButNotReadable");
        f.restrict_dir = "RAW", f.restrict_mode = 0333;
        f.result = "5 Dateien gelöscht, 0 Fehler";
        f.removed = kRawOrphans;
        f.danach = {kChoose, kNoFiles, kNothing, "0", "10"};
        rows.push_back(f);
    }
    // Without a readable partner side no file can be shown to have lost its
    // partner, so nothing goes.
    for (const auto& [name, mode] : {std::pair{"PartnerDirectoryLocked", mode_t{0}},
                                     std::pair{"PartnerDirectoryReadableButNotSearchable", mode_t{0444}},
                                     std::pair{"PartnerDirectorySearchableButNotReadable", mode_t{0333}}}) {
        Fault f = Row(name);
        f.restrict_dir = "JPG", f.restrict_mode = mode;
        f.result = "0 Dateien gelöscht, 5 Fehler";
        f.danach = {kChoose, kNoFiles, kNothing, "13", "0"};
        rows.push_back(f);
    }
    {
        Fault f = Row("PartnerDirectoryVanished");
        f.change = [](Sandbox& s) { Rename(s, "JPG", "JPG.gone"); };
        f.result = "0 Dateien gelöscht, 5 Fehler";
        f.danach = {kChoose, kNoFiles, kNothing, "13", "0"};
        rows.push_back(f);
    }
    {
        Fault f = Row("PartnerDirectoryEmptied");
        f.change = [](Sandbox& s) {
            for (const int i : {1, 2, 3, 4, 5, 6, 7, 8, 12, 13})
                Remove(s, "JPG/IMG_" + std::to_string(i) + ".jpg");
        };
        f.result = "0 Dateien gelöscht, 5 Fehler";
        f.danach = {kChoose, kNoFiles, kNothing, "13", "0"};
        rows.push_back(f);
    }
    {
        Fault f = Row("PartnerDirectoryVanishedInJpgMode");
        f.raw_mode = false;
        f.change = [](Sandbox& s) { Rename(s, "RAW", "RAW.gone"); };
        f.result = "0 Dateien gelöscht, 2 Fehler";
        f.danach = {kChoose, kNoFiles, kNothing, "0", "10"};
        rows.push_back(f);
    }
    {
        Fault f = Row("PartnerBackInOtherLetterCase");
        f.change = [](Sandbox& s) { s.Datei("JPG/img_10.JPEG"); };
        f.result = "4 Dateien gelöscht, 1 Fehler";
        f.removed = Without(kRawOrphans, {"RAW/IMG_10.CR3"});
        f.danach = {more_jpg, kNoFiles, kNothing, "9", "11"};
        rows.push_back(f);
    }
    {
        // A JPG the digit filter keeps out of the list is still a partner:
        // it is not counted, but its raw file stays.
        Fault f = Row("PartnerBackWithoutADigitBeforeItsPeriod");
        f.change = [](Sandbox& s) { s.Datei("JPG/IMG_9a.jpg"); };
        f.result = "4 Dateien gelöscht, 1 Fehler";
        f.removed = Without(kRawOrphans, {"RAW/IMG_9a.CR3"});
        f.danach = {more_jpg, kNoFiles, kNothing, "9", "10"};
        rows.push_back(f);
    }
    {
        Fault f = Row("PartnerBackWithTheDigitFilterOff");
        f.digit_filter = false;
        f.change = [](Sandbox& s) { s.Datei("JPG/IMG_9a.jpg"); };
        f.result = "4 Dateien gelöscht, 1 Fehler";
        f.removed = Without(kRawOrphans, {"RAW/IMG_9a.CR3"});
        f.danach = {more_jpg, kNoFiles, kNothing, "9", "11"};
        rows.push_back(f);
    }
    // The partner comes back in another letter case: under the German
    // locale, under plain C (a user locale that is not installed), and under
    // Turkish rules, it is a partner all the same.
    for (const auto& [name, locale] : {std::pair{"UmlautPartnerBackUnderGermanLocale", "de_DE.UTF-8"},
                                       std::pair{"UmlautPartnerBackUnderCLocale", "C"},
                                       std::pair{"DottedIPartnerBackUnderTurkishLocale", "tr_TR.UTF-8"}}) {
        Fault f = Row(name);
        f.locale = locale;
        f.change = [](Sandbox& s) {
            s.Datei("JPG/B\xc3\x84UME_3.jpg");
            s.Datei("JPG/img_10.jpg");
        };
        f.result = "3 Dateien gelöscht, 2 Fehler";
        f.removed = Without(kRawOrphans, {"RAW/B\xc3\xa4ume_3.CR3", "RAW/IMG_10.CR3"});
        f.danach = {more_jpg, kNoFiles, kNothing, "10", "12"};
        rows.push_back(f);
    }
    {
        Fault f = Row("RawPartnerBackInJpgMode");
        f.raw_mode = false;
        f.change = [](Sandbox& s) { s.Datei("RAW/img_12.dng"); };
        f.result = "1 Dateien gelöscht, 1 Fehler";
        f.removed = {"JPG/IMG_13.jpg"};
        f.danach = {more_raw, kNoFiles, kNothing, "14", "9"};
        rows.push_back(f);
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Faults, DeletionUnderFault, ::testing::ValuesIn(Faults()),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// Another file system mounted over the cleaned directory, holding the same
// names. Mounting needs a mount namespace of our own; it is made in a child,
// so the other cases keep running as the ordinary user they are.
TEST(MountOverTheCleanedDirectory, DeletesNothing)
{
    Sandbox sandbox;
    MakePair(sandbox);
    const std::string raw = sandbox.Pfad("RAW");
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipe_fds[0]);
        auto finish = [&](int code, const std::string& why) {
            if (write(pipe_fds[1], why.data(), why.size()) < 0)
                code = 3;
            _exit(code);
        };
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            finish(77, std::string("no user and mount namespace for this process: ") + std::strerror(errno));
        auto write_file = [](const std::string& path, const std::string& text) {
            const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
            const bool ok = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            if (fd >= 0)
                close(fd);
            return ok;
        };
        if (!write_file("/proc/self/setgroups", "deny") ||
            !write_file("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
            !write_file("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1") ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            finish(77, std::string("cannot set up the mount namespace: ") + std::strerror(errno));

        Protokollfenster window;
        Vergleichszustand z(window, Systemdienste{Systemdienste::Standard().Entfernen, [] {}});
        z.Verzeichnis_Gewaehlt(Seite::JPG, sandbox.Pfad("JPG"));
        z.Verzeichnis_Gewaehlt(Seite::RAW, raw);
        if (z.Zahl_Loesch != 5)
            finish(1, "expected 5 files listed before the mount");
        if (mount("tmpfs", raw.c_str(), "tmpfs", 0, nullptr) != 0)
            finish(77, std::string("cannot mount a tmpfs: ") + std::strerror(errno));
        try {
            for (const char* name : kRawOrphanNames)
                sandbox.Datei(std::string("RAW/") + name);
        } catch (const std::exception& e) {
            finish(1, std::string("cannot fill the mounted directory: ") + e.what());
        }
        window.meldungen.clear();
        z.Loeschen();
        std::string why;
        if (window.meldungen.empty() || window.meldungen.front().text != "0 Dateien gelöscht, 5 Fehler")
            why += "wrong result box; ";
        for (const char* name : kRawOrphanNames)
            if (!sandbox.Existiert(std::string("RAW/") + name))
                why += std::string("removed from the mounted directory: ") + name + "; ";
        umount(raw.c_str());
        for (const char* name : kRawOrphanNames)
            if (!sandbox.Existiert(std::string("RAW/") + name))
                why += std::string("removed from the covered directory: ") + name + "; ";
        finish(why.empty() ? 0 : 1, why);
    }
    close(pipe_fds[1]);
    std::string why;
    char buffer[256];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        why.append(buffer, static_cast<std::size_t>(n));
    close(pipe_fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended abnormally";
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << why;
    EXPECT_EQ(WEXITSTATUS(status), 0) << why;
}

} // namespace

// Root reads and writes everywhere whatever the bits say. Give that up for
// good before any test runs, so the permission cases test what an ordinary
// user gets; a failure to do so shows up as a skip with its reason.
int main(int argc, char** argv)
{
    if (const std::string why = Rootrechte_Abgeben(); !why.empty())
        std::fprintf(stderr, "%s\n", why.c_str());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
