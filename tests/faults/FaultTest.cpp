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
#include "Bildpaare.h"
#include "Dateinamen.h"
#include "FileContents.h"
#include "Gebietsschema.h"
#include "Protokollfenster.h"
#include "Sandbox.h"

#include "Vergleichszustand.h"
#include "WriteAll.h"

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
#include <unistd.h>

namespace {

using S = Steuerelement;

// What the window says afterwards, written out as the user reads it.
const std::string kNothing = "nichts zu löschen";
const std::string kNoFiles = "Es sind keine Dateien zu löschen";
const std::string kChoose = "bitte Verzeichnisse wählen";
const std::string kReplaced = "Verzeichnis ersetzt, bitte neu wählen.";
const std::string kMoreRaw = "Mehr RAW Dateien als JPG Dateien";
const std::string kMoreJpg = "Mehr JPG Dateien als RAW Dateien";
const std::string kFiveListed = "Es sind 5 RAW-Dateien zu löschen.";
const std::string kDeleteFive = "5 RAW-Dateien löschen";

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

// What happens to the tree while the list is shown: `before` runs before
// the snapshot; `dir` (relative) gets `mode` after it, until the pass is
// over.
struct Change {
    std::function<void(Sandbox&)> before;
    const char* dir = nullptr;
    mode_t mode = 0;
};

// How the window was set when the directories were chosen.
struct Setup {
    bool raw_mode = true;
    bool digit_filter = true;
    const char* locale = "C";
};
const Setup kJpgMode{false};
const Setup kFilterOff{true, false};
const Setup kGerman{true, true, "de_DE.UTF-8"};
const Setup kTurkish{true, true, "tr_TR.UTF-8"};

// The captions afterwards, by control.
struct Captions {
    std::string Label_Hinweis;
    std::string Label_Loeschen;
    std::string Button_Loesch;
    std::string Label_RAWZahl;
    std::string Label_JPGZahl;
};

struct Fault {
    const char* name;
    Change change;
    std::string result;
    std::set<std::string> removed;  // relative to the root
    Captions after;
    Setup setup{};
};

const char* const kRawOrphanNames[] = {"IMG_9.CR3", "IMG_10.CR3", "IMG_11.CR3", "IMG_9a.CR3", "B\xc3\xa4ume_3.CR3"};

// 8 pairs; orphans on the raw side: IMG_9, IMG_10, IMG_11, IMG_9a and
// Bäume_3; on the JPG side: IMG_12, IMG_13. Well below the guard either way.
// An album outside both sides for links to point into.
void MakePair(Sandbox& sandbox)
{
    Paare_Anlegen(sandbox, 8, 3, 2, {.erste = 1, .jpg = ".jpg"});
    Dateien_Anlegen(sandbox, {}, {"IMG_9a.CR3", "B\xc3\xa4ume_3.CR3"});
    sandbox.Anlegen(Datei("album/inside.CR3"));
}

const std::set<std::string> kRawOrphans = {"RAW/IMG_9.CR3", "RAW/IMG_10.CR3", "RAW/IMG_11.CR3", "RAW/IMG_9a.CR3",
                                           "RAW/B\xc3\xa4ume_3.CR3"};

std::set<std::string> OrphansBut(const std::set<std::string>& kept)
{
    std::set<std::string> removed = kRawOrphans;
    for (const std::string& k : kept)
        removed.erase(k);
    return removed;
}

void Rename(Sandbox& sandbox, const std::string& from, const std::string& to)
{
    ASSERT_EQ(std::rename(sandbox.Pfad(from).c_str(), sandbox.Pfad(to).c_str()), 0) << from;
}

void Remove(Sandbox& sandbox, const std::string& relative)
{
    ASSERT_EQ(std::remove(sandbox.Pfad(relative).c_str()), 0) << relative;
}

Change Gone(const std::vector<std::string>& paths)
{
    return {[paths](Sandbox& s) {
        for (const std::string& p : paths)
            Remove(s, p);
    }};
}

Change Renamed(const std::string& from, const std::string& to)
{
    return {[from, to](Sandbox& s) { Rename(s, from, to); }};
}

Change DirectoryAt(const std::string& path, bool with_content)
{
    return {[path, with_content](Sandbox& s) {
        Remove(s, path);
        s.Anlegen(Verz(path));
        if (with_content)
            s.Datei(path + "/inside.CR3");
    }};
}

Change LinkAt(const std::string& path, const std::string& target)
{
    return {[path, target](Sandbox& s) {
        Remove(s, path);
        s.Anlegen(Link(path, target));
    }};
}

Change Rewritten(const std::string& path)
{
    return {[path](Sandbox& s) { s.Datei(path, "another picture, longer than the first"); }};
}

Change Added(const std::vector<std::string>& paths)
{
    return {[paths](Sandbox& s) {
        for (const std::string& p : paths)
            s.Datei(p);
    }};
}

Change Mode(const char* dir, mode_t mode)
{
    return {nullptr, dir, mode};
}

// The same names as the cleaned side in another directory: a card swapped
// in the reader, a folder renamed and made anew, a link put in its place.
void CopyOfTheCard(Sandbox& s, const std::string& dir)
{
    s.Anlegen(Verz(dir));
    for (const std::string& name : Plus(Nummeriert("IMG_", 1, 11, ".CR3"), {"IMG_9a.CR3", "B\xc3\xa4ume_3.CR3"}))
        s.Datei(dir + "/" + name);
}

Change MadeAnew()
{
    return {[](Sandbox& s) {
        Rename(s, "RAW", "RAW.old");
        CopyOfTheCard(s, "RAW");
    }};
}

Change LinkedElsewhere()
{
    return {[](Sandbox& s) {
        Rename(s, "RAW", "RAW.old");
        CopyOfTheCard(s, "elsewhere");
        s.Anlegen(Link("RAW", "elsewhere"));
    }};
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
    if (f.change.dir != nullptr && !PermissionBitsBind(sandbox.Wurzel()))
        GTEST_SKIP() << "permission bits do not bind for this process (uid " << geteuid()
                     << " with capabilities), and it could not give them up";
    MakePair(sandbox);
    const Gebietsschema locale(f.setup.locale);
    ASSERT_TRUE(locale.Ok()) << f.setup.locale << " is not installed; scripts/install-deps.sh generates it";

    Protokollfenster window;
    Vergleichszustand z(window, Systemdienste{Systemdienste::Standard().Entfernen, [] {}});
    z.Ziffernfilter = f.setup.digit_filter;
    z.Modus_RAW = f.setup.raw_mode;
    z.Verzeichnis_Gewaehlt(Seite::JPG, sandbox.Pfad("JPG"));
    z.Verzeichnis_Gewaehlt(Seite::RAW, sandbox.Pfad("RAW"));
    ASSERT_TRUE(window.aktiviert[S::Button_Loesch]);
    std::set<std::string> listed;
    for (const std::string& path : z.Loeschliste.ToVector())
        listed.insert(path.substr(sandbox.Wurzel().size() + 1));

    if (f.change.before)
        f.change.before(sandbox);
    const Sandbox::Bestand before = sandbox.Bestand_Aufnehmen();
    struct stat original {};
    const std::string restricted = f.change.dir != nullptr ? sandbox.Pfad(f.change.dir) : std::string();
    if (!restricted.empty()) {
        ASSERT_EQ(stat(restricted.c_str(), &original), 0);
        ASSERT_EQ(chmod(restricted.c_str(), f.change.mode), 0);
    }
    window.meldungen.clear();
    z.Loeschen();
    if (!restricted.empty())
        chmod(restricted.c_str(), original.st_mode & 07777);

    ASSERT_FALSE(window.meldungen.empty());
    EXPECT_EQ(window.meldungen.front().titel, "Ergebnis");
    EXPECT_EQ(window.meldungen.front().text, f.result);

    const Unterschied diff = Unterschied_Zwischen(before, sandbox.Bestand_Aufnehmen());
    EXPECT_EQ(diff.weg, f.removed);
    for (const std::string& path : diff.weg)
        EXPECT_TRUE(listed.contains(path)) << "removed but never listed: " << Printable(path);
    EXPECT_TRUE(diff.neu.empty());
    EXPECT_TRUE(diff.geaendert.empty());

    EXPECT_EQ(window.beschriftung[S::Label_Hinweis], f.after.Label_Hinweis);
    EXPECT_EQ(window.beschriftung[S::Label_Loeschen], f.after.Label_Loeschen);
    EXPECT_EQ(window.beschriftung[S::Button_Loesch], f.after.Button_Loesch);
    EXPECT_EQ(window.aktiviert[S::Button_Loesch], f.after.Button_Loesch != kNothing);
    EXPECT_EQ(window.beschriftung[S::Label_RAWZahl], f.after.Label_RAWZahl);
    EXPECT_EQ(window.beschriftung[S::Label_JPGZahl], f.after.Label_JPGZahl);
}

std::vector<Fault> Faults()
{
    const std::vector<std::string> every_jpg =
        Plus(Nummeriert("JPG/IMG_", 1, 8, ".jpg"), Nummeriert("JPG/IMG_", 12, 13, ".jpg"));
    const Change umlaut_and_i_back = Added({"JPG/B\xc3\x84UME_3.jpg", "JPG/img_10.jpg"});
    const std::set<std::string> umlaut_and_i_kept = OrphansBut({"RAW/B\xc3\xa4ume_3.CR3", "RAW/IMG_10.CR3"});

    // clang-format off
    return {
        // A listed file goes, or another kind of entry takes its name: only
        // that one fails, and a directory with or without content stays whole
        // (rmdir would succeed on an empty one; unlink must not).
        {"ListedFileVanished", Gone({"RAW/IMG_10.CR3"}), "4 Dateien gelöscht, 1 Fehler", OrphansBut({"RAW/IMG_10.CR3"}), {kMoreJpg, kNoFiles, kNothing, "8", "10"}},
        {"ListedFileReplacedByAnEmptyDirectory", DirectoryAt("RAW/IMG_10.CR3", false), "4 Dateien gelöscht, 1 Fehler", OrphansBut({"RAW/IMG_10.CR3"}), {kMoreJpg, kNoFiles, kNothing, "8", "10"}},
        {"ListedFileReplacedByADirectoryWithContent", DirectoryAt("RAW/IMG_10.CR3", true), "4 Dateien gelöscht, 1 Fehler", OrphansBut({"RAW/IMG_10.CR3"}), {kMoreJpg, kNoFiles, kNothing, "8", "10"}},
        // A listed name that now holds something else is not what the user was
        // shown: it stays, and so does whatever a link there points to. A link
        // to a file is listed again under that name, so the re-read finds a
        // listed name holding another file and disarms; a link to a directory
        // is no file and drops out.
        {"ListedFileTurnedIntoLinkToAFile", LinkAt("RAW/IMG_9.CR3", "../album/inside.CR3"), "4 Dateien gelöscht, 1 Fehler", OrphansBut({"RAW/IMG_9.CR3"}), {kMoreJpg, kReplaced, kNothing, "9", "10"}},
        {"ListedFileTurnedIntoLinkToADirectory", LinkAt("RAW/IMG_9.CR3", "../album"), "4 Dateien gelöscht, 1 Fehler", OrphansBut({"RAW/IMG_9.CR3"}), {kMoreJpg, kNoFiles, kNothing, "8", "10"}},
        // Another file renamed onto a listed name: the name was shown, the file
        // behind it never was.
        {"PairedFileRenamedOntoAListedName", Renamed("RAW/IMG_1.CR3", "RAW/IMG_9.CR3"), "4 Dateien gelöscht, 1 Fehler", OrphansBut({"RAW/IMG_9.CR3"}), {kMoreJpg, kReplaced, kNothing, "8", "10"}},
        {"ListedFileRewrittenWithOtherContent", Rewritten("RAW/IMG_9.CR3"), "4 Dateien gelöscht, 1 Fehler", OrphansBut({"RAW/IMG_9.CR3"}), {kMoreJpg, kReplaced, kNothing, "9", "10"}},
        {"CleanedDirectoryVanished", Renamed("RAW", "RAW.gone"), "0 Dateien gelöscht, 5 Fehler", {}, {kChoose, kNoFiles, kNothing, "0", "10"}},
        // Nothing goes from a copy of the card under the same path, and the
        // re-read carries nothing over to it: the window is disarmed.
        {"CleanedDirectoryRenamedAndMadeAnew", MadeAnew(), "0 Dateien gelöscht, 5 Fehler", {}, {kMoreRaw, kReplaced, kNothing, "13", "10"}},
        {"CleanedDirectoryReplacedByALinkElsewhere", LinkedElsewhere(), "0 Dateien gelöscht, 5 Fehler", {}, {kMoreRaw, kReplaced, kNothing, "13", "10"}},
        {"CleanedDirectoryWriteProtected", Mode("RAW", 0555), "0 Dateien gelöscht, 5 Fehler", {}, {kMoreRaw, kFiveListed, kDeleteFive, "13", "10"}},
        {"CleanedDirectoryLocked", Mode("RAW", 0), "0 Dateien gelöscht, 5 Fehler", {}, {kChoose, kNoFiles, kNothing, "0", "10"}},
        {"CleanedDirectoryReadableButNotSearchable", Mode("RAW", 0444), "0 Dateien gelöscht, 5 Fehler", {}, {kChoose, kNoFiles, kNothing, "0", "10"}},
        // Unlinking needs write and search only; the re-read then sees nothing.
        {"CleanedDirectorySearchableButNotReadable", Mode("RAW", 0333), "5 Dateien gelöscht, 0 Fehler", kRawOrphans, {kChoose, kNoFiles, kNothing, "0", "10"}},
        // Without a readable partner side no file can be shown to have lost its
        // partner, so nothing goes.
        {"PartnerDirectoryLocked", Mode("JPG", 0), "0 Dateien gelöscht, 5 Fehler", {}, {kChoose, kNoFiles, kNothing, "13", "0"}},
        {"PartnerDirectoryReadableButNotSearchable", Mode("JPG", 0444), "0 Dateien gelöscht, 5 Fehler", {}, {kChoose, kNoFiles, kNothing, "13", "0"}},
        {"PartnerDirectorySearchableButNotReadable", Mode("JPG", 0333), "0 Dateien gelöscht, 5 Fehler", {}, {kChoose, kNoFiles, kNothing, "13", "0"}},
        {"PartnerDirectoryVanished", Renamed("JPG", "JPG.gone"), "0 Dateien gelöscht, 5 Fehler", {}, {kChoose, kNoFiles, kNothing, "13", "0"}},
        {"PartnerDirectoryEmptied", Gone(every_jpg), "0 Dateien gelöscht, 5 Fehler", {}, {kChoose, kNoFiles, kNothing, "13", "0"}},
        {"PartnerDirectoryVanishedInJpgMode", Renamed("RAW", "RAW.gone"), "0 Dateien gelöscht, 2 Fehler", {}, {kChoose, kNoFiles, kNothing, "0", "10"}, kJpgMode},
        {"PartnerBackInOtherLetterCase", Added({"JPG/img_10.JPEG"}), "4 Dateien gelöscht, 1 Fehler", OrphansBut({"RAW/IMG_10.CR3"}), {kMoreJpg, kNoFiles, kNothing, "9", "11"}},
        // A JPG the digit filter keeps out of the list is still a partner:
        // it is not counted, but its raw file stays.
        {"PartnerBackWithoutADigitBeforeItsPeriod", Added({"JPG/IMG_9a.jpg"}), "4 Dateien gelöscht, 1 Fehler", OrphansBut({"RAW/IMG_9a.CR3"}), {kMoreJpg, kNoFiles, kNothing, "9", "10"}},
        {"PartnerBackWithTheDigitFilterOff", Added({"JPG/IMG_9a.jpg"}), "4 Dateien gelöscht, 1 Fehler", OrphansBut({"RAW/IMG_9a.CR3"}), {kMoreJpg, kNoFiles, kNothing, "9", "11"}, kFilterOff},
        // The partner comes back in another letter case: under the German
        // locale, under plain C (a user locale that is not installed), and under
        // Turkish rules, it is a partner all the same.
        {"UmlautPartnerBackUnderGermanLocale", umlaut_and_i_back, "3 Dateien gelöscht, 2 Fehler", umlaut_and_i_kept, {kMoreJpg, kNoFiles, kNothing, "10", "12"}, kGerman},
        {"UmlautPartnerBackUnderCLocale", umlaut_and_i_back, "3 Dateien gelöscht, 2 Fehler", umlaut_and_i_kept, {kMoreJpg, kNoFiles, kNothing, "10", "12"}},
        {"DottedIPartnerBackUnderTurkishLocale", umlaut_and_i_back, "3 Dateien gelöscht, 2 Fehler", umlaut_and_i_kept, {kMoreJpg, kNoFiles, kNothing, "10", "12"}, kTurkish},
        {"RawPartnerBackInJpgMode", Added({"RAW/img_12.dng"}), "1 Dateien gelöscht, 1 Fehler", {"JPG/IMG_13.jpg"}, {kMoreRaw, kNoFiles, kNothing, "14", "9"}, kJpgMode},
    };
    // clang-format on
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
            if (!WriteAll(pipe_fds[1], why))
                code = 3;
            _exit(code);
        };
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            finish(77, std::string("no user and mount namespace for this process: ") + std::strerror(errno));
        auto write_file = [](const std::string& path, const std::string& text) {
            const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
            const bool ok = fd >= 0 && WriteAll(fd, text);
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
    const std::string why = ReadAll(pipe_fds[0]);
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
