// Memory cards swapped in the reader while the delete list is shown. Card A
// is ejected and card B goes in at the same mount point; the kernel tends to
// hand B the device number and the plain mount id A had, and a card formatted
// alike numbers its first directories and files alike, so B's picture folder
// can look exactly like A's. Pressing the button then must not delete B's
// pictures under the names listed for A. With the never-reused mount id the
// folder alone tells the cards apart; hidden, as on a kernel without it,
// only the identity of each listed file can.
//
// Each case runs in a child with a mount namespace of its own: nothing it
// mounts is seen outside, and it goes when the child ends, crashed or not;
// the child unmounts its cards and waits for their FUSE daemons before it
// ends. Where the machine cannot mount such a card the case is skipped and
// says why.

#include "Dateinamen.h"
#include "EnvironmentGuard.h"
#include "FileContents.h"
#include "ListingClockAhead.h"
#include "Protokollfenster.h"
#include "Sandbox.h"
#include "Wiederherstellen.h"

#include "ListDirectory.h"
#include "Vergleichszustand.h"
#include "WriteAll.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <sched.h>
#include <string>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Linux 6.8 and later; older headers lack it.
#ifndef STATX_MNT_ID_UNIQUE
#define STATX_MNT_ID_UNIQUE 0x00004000U
#endif

// The poll's answer by name in failure messages, not as bytes.
void PrintTo(Abfrageergebnis ergebnis, std::ostream* os)
{
    switch (ergebnis) {
    case Abfrageergebnis::Unveraendert: *os << "Unveraendert"; return;
    case Abfrageergebnis::Liste_Neu: *os << "Liste_Neu"; return;
    case Abfrageergebnis::Nichts_Mehr_Zu_Loeschen: *os << "Nichts_Mehr_Zu_Loeschen"; return;
    case Abfrageergebnis::Verzeichnis_Ersetzt: *os << "Verzeichnis_Ersetzt"; return;
    }
    *os << "Abfrageergebnis " << static_cast<int>(ergebnis);
}

namespace {

using S = Steuerelement;

// ---------------------------------------------------------------------------
// The child with a mount namespace of its own

// FUSE daemons leave the helper that started them and, the child being a
// subreaper, become its children. They end once their card is unmounted; one
// that does not is ended here, so no daemon outlives the case.
std::string Nachkommen_Abwarten()
{
    const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid > 0)
            continue;
        if (pid < 0 && errno == EINTR)
            continue;
        if (pid < 0)
            return {};  // none left
        if (std::chrono::steady_clock::now() > frist)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string uebrig;
    std::error_code egal;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", egal)) {
        FILE* f = std::fopen((task.path() / "children").c_str(), "r");
        if (f == nullptr)
            continue;
        for (long pid; std::fscanf(f, "%ld", &pid) == 1;) {
            uebrig += " " + std::to_string(pid);
            kill(static_cast<pid_t>(pid), SIGKILL);
            waitpid(static_cast<pid_t>(pid), nullptr, 0);
        }
        std::fclose(f);
    }
    return "processes still ran 30 s after their card was ejected, killed:" + uebrig;
}

// Where a card is mounted right now, for the crash handler below.
char notfall_steckplatz[4096];

// A crash must not leave a FUSE daemon behind serving a card nobody can
// reach any more: the card is detached, so its daemon sees the mount go and
// ends, and the signal then takes its default course.
void Notfall(int signal)
{
    if (notfall_steckplatz[0] != '\0')
        umount2(notfall_steckplatz, MNT_DETACH);
    raise(signal);
}

void Im_Kind(const std::function<void()>& ablauf)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting cards needs root; this runs as uid " << geteuid();
    if (unshare(CLONE_NEWNS) != 0)
        GTEST_SKIP() << "no mount namespace of its own: " << std::strerror(errno);
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "cannot make the mounts private: " << std::strerror(errno);
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0) << std::strerror(errno);
    struct sigaction notfall {};
    notfall.sa_handler = Notfall;
    notfall.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
        sigaction(signal, &notfall, nullptr);
    try {
        ablauf();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "exception: " << e.what();
    }
    if (const std::string rest = Nachkommen_Abwarten(); !rest.empty())
        ADD_FAILURE() << rest;
}

// Runs `ablauf` in a child with a mount namespace whose mounts propagate
// nowhere. The child's assertions and skips come back through a pipe and
// count as this test's own.
void Im_Eigenen_Namensraum(const std::function<void()>& ablauf)
{
    int rohr[2];
    ASSERT_EQ(pipe2(rohr, O_CLOEXEC), 0) << std::strerror(errno);
    std::fflush(nullptr);
    const pid_t kind = fork();
    ASSERT_GE(kind, 0) << std::strerror(errno);
    if (kind == 0) {
        close(rohr[0]);
        ::testing::TestPartResultArray ergebnisse;
        {
            const ::testing::ScopedFakeTestPartResultReporter abfangen(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &ergebnisse);
            Im_Kind(ablauf);
        }
        // One record per result: kind, file, line, message, each ended by NUL.
        std::string bericht;
        for (int i = 0; i < ergebnisse.size(); ++i) {
            const ::testing::TestPartResult& r = ergebnisse.GetTestPartResult(i);
            if (r.type() == ::testing::TestPartResult::kSuccess)
                continue;
            bericht += r.skipped() ? 'S' : 'F';
            bericht += '\0';
            bericht += r.file_name() != nullptr ? r.file_name() : __FILE__;
            bericht += '\0';
            bericht += std::to_string(r.line_number());
            bericht += '\0';
            bericht += r.message();
            bericht += '\0';
        }
        _exit(WriteAll(rohr[1], bericht) ? 0 : 3);
    }
    close(rohr[1]);
    const std::string bericht = ReadAll(rohr[0]);
    close(rohr[0]);
    int status = 0;
    pid_t gewartet;
    while ((gewartet = waitpid(kind, &status, 0)) < 0 && errno == EINTR) {
    }
    ASSERT_EQ(gewartet, kind);

    std::vector<std::string> felder;
    for (std::size_t anfang = 0, ende; (ende = bericht.find('\0', anfang)) != std::string::npos; anfang = ende + 1)
        felder.push_back(bericht.substr(anfang, ende - anfang));
    bool fehler = false;
    std::string uebersprungen;
    for (std::size_t i = 0; i + 3 < felder.size(); i += 4) {
        if (felder[i] == "S") {
            uebersprungen = felder[i + 3];
            continue;
        }
        fehler = true;
        ADD_FAILURE_AT(felder[i + 1].c_str(), std::atoi(felder[i + 2].c_str())) << felder[i + 3];
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended abnormally"
                                   << (WIFSIGNALED(status) ? ", signal " + std::to_string(WTERMSIG(status)) : "");
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child could not report";
    if (!fehler && !uebersprungen.empty())
        GTEST_SKIP() << uebersprungen;
}

// ---------------------------------------------------------------------------
// Helpers run as programs

// Mount and mkfs helpers live in sbin, which an ordinary PATH may lack.
std::string Werkzeug(const std::string& name)
{
    const char* pfad = std::getenv("PATH");
    const std::string suche = std::string(pfad != nullptr ? pfad : "") + ":/usr/sbin:/sbin:/usr/bin:/bin";
    for (std::size_t anfang = 0; anfang <= suche.size();) {
        std::size_t ende = suche.find(':', anfang);
        if (ende == std::string::npos)
            ende = suche.size();
        const std::string kandidat = suche.substr(anfang, ende - anfang) + "/" + name;
        if (ende > anfang && access(kandidat.c_str(), X_OK) == 0)
            return kandidat;
        anfang = ende + 1;
    }
    return {};
}

// Runs a program and returns why it failed, empty on success. Its output goes
// to a memory file rather than a pipe: a daemon it leaves behind could hold a
// pipe open for as long as it runs.
std::string Ausfuehren(const std::vector<std::string>& befehl)
{
    std::string zeile;
    for (const std::string& teil : befehl)
        zeile += (zeile.empty() ? "" : " ") + teil;
    const std::string programm = Werkzeug(befehl.front());
    if (programm.empty())
        return befehl.front() + " is not installed";
    const int protokoll = memfd_create("ausgabe", MFD_CLOEXEC);
    if (protokoll < 0)
        return zeile + ": memfd_create: " + std::strerror(errno);
    std::vector<char*> argv;
    for (const std::string& teil : befehl)
        argv.push_back(const_cast<char*>(teil.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int leer = open("/dev/null", O_RDONLY);
        dup2(leer, 0);
        dup2(protokoll, 1);
        dup2(protokoll, 2);
        execv(programm.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    lseek(protokoll, 0, SEEK_SET);
    const std::string ausgabe = ReadAll(protokoll);
    close(protokoll);
    if (pid < 0)
        return zeile + ": fork: " + std::strerror(errno);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {};
    return zeile + " failed (" +
           (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                              : "signal " + std::to_string(WTERMSIG(status))) +
           "): " + ausgabe;
}

// ---------------------------------------------------------------------------
// Pictures on disk

// File name -> content of every entry of one directory; a directory or
// anything else shows as a marker, so it cannot pass for a file.
using Dateien = std::map<std::string, std::string>;

Dateien Lesen(const std::string& verzeichnis)
{
    Dateien dateien;
    DIR* d = opendir(verzeichnis.c_str());
    if (d == nullptr)
        return {{"<" + verzeichnis + " unreadable>", std::strerror(errno)}};
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string pfad = verzeichnis + "/" + name;
        struct stat st {};
        if (lstat(pfad.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            dateien[name] = "<no regular file>";
            continue;
        }
        const int fd = open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
        dateien[name] = fd >= 0 ? ReadAll(fd) : "<unreadable>";
        if (fd >= 0)
            close(fd);
    }
    closedir(d);
    return dateien;
}

// A camera's name for picture `nummer`: IMG_0007.CR2.
std::string Bildname(int nummer, const char* endung)
{
    return Nummerierter_Name("IMG_", nummer, endung, 4);
}

// Raw files whose content says where they came from; the origin's length
// sets every file's size.
Dateien Bilder(const std::string& herkunft, const std::vector<int>& nummern)
{
    Dateien dateien;
    for (const int n : nummern)
        dateien[Bildname(n, ".CR2")] = herkunft + ", Bild " + std::to_string(n);
    return dateien;
}

std::string Dateien_Schreiben(const std::string& verzeichnis, const Dateien& dateien)
{
    for (const auto& [name, inhalt] : dateien) {
        const std::string pfad = verzeichnis + "/" + name;
        const int fd = open(pfad.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return "cannot create " + pfad + ": " + std::strerror(errno);
        const bool ganz = WriteAll(fd, inhalt);
        // FUSE file systems report a failed write back as late as close.
        if (close(fd) != 0 || !ganz)
            return "cannot write " + pfad + ": " + std::strerror(errno);
    }
    return {};
}

DirectoryIdentity Kennung(const std::string& verzeichnis)
{
    const int fd = open(verzeichnis.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const DirectoryIdentity kennung = IdentityOf(fd);
    close(fd);
    return kennung;
}

bool Kernel_Hat_Eindeutige_Mount_Ids()
{
    struct statx st {};
    return statx(AT_FDCWD, "/", 0, STATX_MNT_ID_UNIQUE, &st) == 0 && (st.stx_mask & STATX_MNT_ID_UNIQUE) != 0;
}

// ---------------------------------------------------------------------------
// The card reader

enum class Dateisystem { Ext4, ExFat, Fat, Tmpfs };

const char* Name(Dateisystem fs)
{
    switch (fs) {
    case Dateisystem::Ext4: return "ext4";
    case Dateisystem::ExFat: return "exFAT";
    case Dateisystem::Fat: return "FAT";
    case Dateisystem::Tmpfs: return "tmpfs";
    }
    return "?";
}

// One mount point, one card at a time. A card is an image file copied from
// one blank, so all cards are formatted alike as they are by one camera;
// tmpfs cards are made anew each time one goes in.
class Kartenleser {
public:
    Kartenleser(Dateisystem fs, const Sandbox& sandbox)
        : fs_(fs), sandbox_(sandbox), steckplatz_(sandbox.Pfad("card"))
    {
        mkdir(steckplatz_.c_str(), 0755);
    }

    ~Kartenleser()
    {
        if (eingelegt_)
            if (const std::string warum = Auswerfen(); !warum.empty())
                ADD_FAILURE() << warum;
    }

    Kartenleser(const Kartenleser&) = delete;
    Kartenleser& operator=(const Kartenleser&) = delete;

    // Why this machine cannot mount such a card, empty when it can: formats
    // the blank and mounts it once.
    std::string Fehlt()
    {
        struct Bedarf {
            std::vector<std::string> werkzeuge;
            bool loop;
            bool fuse;
        };
        const Bedarf bedarf = fs_ == Dateisystem::Ext4    ? Bedarf{{"mkfs.ext4", "mount"}, true, false}
                              : fs_ == Dateisystem::ExFat ? Bedarf{{"mkfs.exfat", "mount", "mount.exfat-fuse"}, true, true}
                              : fs_ == Dateisystem::Fat   ? Bedarf{{"mkfs.vfat", "fusefat"}, false, true}
                                                          : Bedarf{{}, false, false};
        for (const std::string& w : bedarf.werkzeuge)
            if (Werkzeug(w).empty())
                return w + " is not installed (scripts/install-deps.sh installs it)";
        if (bedarf.loop && access("/dev/loop-control", F_OK) != 0)
            return "no loop devices: /dev/loop-control is missing";
        if (bedarf.fuse && access("/dev/fuse", R_OK | W_OK) != 0)
            return std::string("no FUSE: /dev/fuse: ") + std::strerror(errno);

        std::string warum;
        if (fs_ == Dateisystem::Tmpfs) {
            warum = Einhaengen({});
        } else {
            const std::string rohling = Abbild("rohling");
            if (Leeres_Abbild(rohling, fs_ == Dateisystem::Fat ? 64 : 16) != 0)
                return "cannot make " + rohling + ": " + std::strerror(errno);
            warum = Ausfuehren(fs_ == Dateisystem::Ext4    ? std::vector<std::string>{"mkfs.ext4", "-q", "-F", rohling}
                               : fs_ == Dateisystem::ExFat ? std::vector<std::string>{"mkfs.exfat", rohling}
                                                           : std::vector<std::string>{"mkfs.vfat", "-F", "32", rohling});
            if (warum.empty())
                warum = Einhaengen(rohling);
        }
        if (warum.empty())
            warum = Auswerfen();
        return warum;
    }

    // A card holding `bilder` in DCIM/100CANON, written in name order so
    // that cards filled alike number their entries alike.
    std::string Anlegen(const std::string& karte, const Dateien& bilder)
    {
        if (fs_ == Dateisystem::Tmpfs) {
            tmpfs_karten_[karte] = bilder;
            return {};
        }
        std::string warum = Kopieren("rohling", karte);
        if (warum.empty())
            warum = Einhaengen(Abbild(karte));
        if (warum.empty())
            warum = Bilder_Schreiben(bilder);
        const std::string raus = eingelegt_ ? Auswerfen() : std::string();
        return warum.empty() ? raus : warum;
    }

    std::string Einlegen(const std::string& karte)
    {
        if (fs_ != Dateisystem::Tmpfs)
            return Einhaengen(Abbild(karte));
        std::string warum = Einhaengen({});
        return warum.empty() ? Bilder_Schreiben(tmpfs_karten_[karte]) : warum;
    }

    // Fails while anything still holds the card open; such a card could not
    // be ejected by the user either.
    std::string Auswerfen()
    {
        std::string warum;
        if (umount2(steckplatz_.c_str(), 0) != 0) {
            warum = "cannot unmount card/: " + std::string(std::strerror(errno));
            umount2(steckplatz_.c_str(), MNT_DETACH);
        }
        eingelegt_ = false;
        notfall_steckplatz[0] = '\0';
        if (const std::string rest = Nachkommen_Abwarten(); !rest.empty())
            warum += (warum.empty() ? "" : "; ") + rest;
        return warum;
    }

    // Another card made from this one, byte for byte, as a backup copy is.
    std::string Kopieren(const std::string& von, const std::string& nach)
    {
        std::error_code fehler;
        std::filesystem::copy_file(Abbild(von), Abbild(nach), std::filesystem::copy_options::overwrite_existing, fehler);
        return fehler ? "cannot copy card " + von + ": " + fehler.message() : std::string();
    }

    // A tmpfs forgets its card once it is ejected.
    bool Behaelt_Inhalt() const { return fs_ != Dateisystem::Tmpfs; }

    // Options every later mount of an ext4 card carries, as an fstab line
    // would give them.
    void Mit_Optionen(const std::string& optionen) { optionen_ = optionen; }

    std::string Bilderverzeichnis() const { return steckplatz_ + "/DCIM/100CANON"; }
    std::string Steckplatz() const { return steckplatz_; }

private:
    static int Leeres_Abbild(const std::string& pfad, int mebibyte)
    {
        const int fd = open(pfad.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return -1;
        const int ergebnis = ftruncate(fd, off_t{mebibyte} << 20);
        close(fd);
        return ergebnis;
    }

    std::string Abbild(const std::string& karte) const { return sandbox_.Pfad(karte + ".img"); }

    std::string Einhaengen(const std::string& abbild)
    {
        if (eingelegt_)
            return "a card is already in the reader";
        std::string warum;
        switch (fs_) {
        case Dateisystem::Ext4:
            warum = Ausfuehren({"mount", "-o", optionen_.empty() ? "loop" : "loop," + optionen_, abbild, steckplatz_});
            break;
        case Dateisystem::ExFat:
            // exfat-fuse wants a block device; mount sets up the loop device
            // and frees it again when the card is unmounted.
            warum = Ausfuehren({"mount", "-t", "exfat-fuse", "-o", "loop", abbild, steckplatz_});
            break;
        case Dateisystem::Fat:
            // Writing is experimental in fusefat and needs its own option.
            warum = Ausfuehren({"fusefat", "-o", "rw+", abbild, steckplatz_});
            break;
        case Dateisystem::Tmpfs:
            if (mount("tmpfs", steckplatz_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m,mode=0755") != 0)
                warum = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            break;
        }
        if (!warum.empty())
            return warum;
        // fusefat reports success even when it did not mount.
        struct statx st {};
        if (statx(AT_FDCWD, steckplatz_.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &st) != 0 ||
            (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) == 0 || (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) == 0)
            return std::string("no ") + Name(fs_) + " card is mounted at card/ though mounting reported success";
        eingelegt_ = true;
        std::snprintf(notfall_steckplatz, sizeof notfall_steckplatz, "%s", steckplatz_.c_str());
        return {};
    }

    std::string Bilder_Schreiben(const Dateien& bilder)
    {
        for (const std::string& verzeichnis : {steckplatz_ + "/DCIM", Bilderverzeichnis()})
            if (mkdir(verzeichnis.c_str(), 0755) != 0 && errno != EEXIST)
                return "cannot make " + verzeichnis + ": " + std::strerror(errno);
        return Dateien_Schreiben(Bilderverzeichnis(), bilder);
    }

    Dateisystem fs_;
    const Sandbox& sandbox_;
    std::string steckplatz_;
    bool eingelegt_ = false;
    std::string optionen_;
    std::map<std::string, Dateien> tmpfs_karten_;
};

// ---------------------------------------------------------------------------
// Card A ejected and card B inserted while the list for A is shown

struct Tausch {
    Dateisystem fs;
    // As on a kernel without the never-reused mount id.
    bool ohne_eindeutige_id;
    // Card B is a byte copy of card A as it was when listed (a backup card):
    // every listed file looks the same, only the mount tells them apart.
    bool kopie_von_a;
};

std::string Zeilenname(const Tausch& t)
{
    return std::string(Name(t.fs)) + (t.kopie_von_a ? "_ByteCopyOfA" : "") +
           (t.ohne_eindeutige_id ? "_UniqueMountIdHidden" : "_UniqueMountId");
}

void PrintTo(const Tausch& t, std::ostream* os)
{
    *os << Zeilenname(t);
}

FileIdentity Eintrag(const std::string& verzeichnis, const std::string& name)
{
    const int fd = open(verzeichnis.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const FileIdentity kennung = EntryIdentity(fd, name.c_str());
    close(fd);
    return kennung;
}

class Kartentausch : public ::testing::TestWithParam<Tausch> {};

TEST_P(Kartentausch, TheNewCardLosesNothing)
{
    const Tausch t = GetParam();
    Sandbox sandbox;
    Im_Eigenen_Namensraum([&] {
        HideUniqueMountIds(t.ohne_eindeutige_id);
        Kartenleser leser(t.fs, sandbox);
        if (const std::string warum = leser.Fehlt(); !warum.empty())
            GTEST_SKIP() << Name(t.fs) << " cards cannot be mounted here: " << warum;

        // IMG_0007 is the first pass's orphan. Card B holds the names card A
        // keeps: each file of another size, or, copied, the very same.
        const Dateien karte_a = Bilder("Karte A", {1, 2, 3, 4, 5, 6, 7});
        Dateien karte_a_danach = karte_a;
        karte_a_danach.erase("IMG_0007.CR2");
        const Dateien karte_b = t.kopie_von_a ? karte_a_danach : Bilder("die zweite Karte, B", {1, 2, 3, 4, 5, 6});
        ASSERT_EQ(leser.Anlegen("karte-a", karte_a), "");
        if (!t.kopie_von_a) {
            ASSERT_EQ(leser.Anlegen("karte-b", karte_b), "");
        }
        for (const int n : {1, 2, 3, 4, 5, 6})
            sandbox.Anlegen(Datei("jpg/" + Bildname(n, ".JPG")));
        const std::string jpg = sandbox.Pfad("jpg");
        const std::string raw = leser.Bilderverzeichnis();

        ASSERT_EQ(leser.Einlegen("karte-a"), "");
        Protokollfenster fenster;
        Vergleichszustand z(fenster, Systemdienste{Systemdienste::Standard().Entfernen, [] {}});
        z.Verzeichnis_Gewaehlt(Seite::JPG, jpg);
        z.Verzeichnis_Gewaehlt(Seite::RAW, raw);
        // A pass that deletes on card A first: a card mounted read-only, or
        // a file system whose entries change identity by themselves, would
        // otherwise pass the swap below for the wrong reason.
        ASSERT_EQ(z.Loeschliste.ToVector(), std::vector<std::string>{raw + "/IMG_0007.CR2"});
        z.Loeschen();
        ASSERT_EQ(fenster.meldungen.size(), 1u);
        ASSERT_EQ(fenster.meldungen.front().text, "1 Dateien gelöscht, 0 Fehler");
        ASSERT_EQ(Lesen(raw), karte_a_danach);

        ASSERT_EQ(std::remove(sandbox.Pfad("jpg/IMG_0006.JPG").c_str()), 0);
        z.Verzeichnis_Gewaehlt(Seite::JPG, jpg);
        ASSERT_EQ(z.Loeschliste.ToVector(), std::vector<std::string>{raw + "/IMG_0006.CR2"});
        ASSERT_EQ(z.Zahl_Loesch, 1);
        const DirectoryIdentity ordner_a = Kennung(raw);
        const FileIdentity datei_a = Eintrag(raw, "IMG_0006.CR2");

        // Ejecting while the list is shown must work: the card is not held.
        ASSERT_EQ(leser.Auswerfen(), "");
        if (t.kopie_von_a) {
            ASSERT_EQ(leser.Kopieren("karte-a", "karte-b"), "");
        }
        ASSERT_EQ(leser.Einlegen("karte-b"), "");
        const DirectoryIdentity ordner_b = Kennung(raw);
        const FileIdentity datei_b = Eintrag(raw, "IMG_0006.CR2");
        fenster.meldungen.clear();
        z.Loeschen();
        ASSERT_FALSE(fenster.meldungen.empty());
        EXPECT_EQ(fenster.meldungen.front().titel, "Ergebnis");
        EXPECT_EQ(fenster.meldungen.front().text, "0 Dateien gelöscht, 1 Fehler");
        EXPECT_EQ(Lesen(raw), karte_b);
        // B's own IMG_0006 is an orphan too, but the user never saw it
        // listed: nothing may be armed for it until a new evaluation.
        EXPECT_EQ(z.Zahl_Loesch, 0);
        EXPECT_FALSE(fenster.aktiviert[S::Button_Loesch]);
        EXPECT_EQ(fenster.beschriftung[S::Button_Loesch], "nichts zu löschen");
        z.Loeschen();
        EXPECT_EQ(Lesen(raw), karte_b) << "a second press deleted from card B";
        ASSERT_EQ(leser.Auswerfen(), "");

        if (leser.Behaelt_Inhalt()) {
            ASSERT_EQ(leser.Einlegen("karte-a"), "");
            EXPECT_EQ(Lesen(raw), karte_a_danach);
            ASSERT_EQ(leser.Auswerfen(), "");
        }

        // Which check had to catch the swap. With the unique id the folder
        // alone must. A row shows the other check only where the kernel made
        // B look like A in everything that check does not see, as it does in
        // the field; elsewhere the swap was caught all the same, but by both.
        if (!t.ohne_eindeutige_id && Kernel_Hat_Eindeutige_Mount_Ids()) {
            EXPECT_FALSE(ordner_a.SameAs(ordner_b))
                << "the kernel has never-reused mount ids, yet card B's folder passes for card A's";
        }
        if (t.ohne_eindeutige_id && !ordner_a.SameAs(ordner_b))
            GTEST_SKIP() << "card B's folder got another identity than card A's (device " << ordner_a.device << " -> "
                         << ordner_b.device << ", inode " << ordner_a.inode << " -> " << ordner_b.inode << ", mount "
                         << ordner_a.mount << " -> " << ordner_b.mount
                         << "), so the per-file check was not the only one to catch the swap";
        if (t.kopie_von_a && !datei_a.SameAs(datei_b))
            GTEST_SKIP() << "the copied card's IMG_0006.CR2 got another identity (inode " << datei_a.inode << " -> "
                         << datei_b.inode << ", mtime " << datei_a.mtime_sec << "." << datei_a.mtime_nsec << " -> "
                         << datei_b.mtime_sec << "." << datei_b.mtime_nsec << ", ctime " << datei_a.ctime_sec << "."
                         << datei_a.ctime_nsec << " -> " << datei_b.ctime_sec << "." << datei_b.ctime_nsec
                         << "), so the folder check was not the only one to catch the swap";
    });
}

std::vector<Tausch> Tausche()
{
    std::vector<Tausch> zeilen;
    for (const Dateisystem fs : {Dateisystem::Ext4, Dateisystem::ExFat, Dateisystem::Fat, Dateisystem::Tmpfs}) {
        zeilen.push_back({fs, false, false});
        zeilen.push_back({fs, true, false});
    }
    // A copy only passes for the original where inode numbers are kept on
    // the card: FUSE numbers entries in the order they are looked up, and a
    // tmpfs leaves nothing to copy. Without the unique id nothing can tell
    // a copy from the original.
    zeilen.push_back({Dateisystem::Ext4, false, true});
    return zeilen;
}

INSTANTIATE_TEST_SUITE_P(Karten, Kartentausch, ::testing::ValuesIn(Tausche()),
                         [](const ::testing::TestParamInfo<Tausch>& info) { return Zeilenname(info.param); });

// ---------------------------------------------------------------------------
// Another folder bound over the cleaned one while the list is shown and the
// timer polls

struct Ueberblendet {
    const char* name;
    bool ohne_eindeutige_id;
    // The bound folder; it has an orphan IMG_0006 of its own, so a poll
    // that simply listed it again would arm the button for it.
    std::vector<int> andere;
};

void PrintTo(const Ueberblendet& u, std::ostream* os)
{
    *os << u.name;
}

class Ueberblendung : public ::testing::TestWithParam<Ueberblendet> {};

TEST_P(Ueberblendung, APollDropsTheList)
{
    const Ueberblendet u = GetParam();
    Sandbox sandbox;
    Im_Eigenen_Namensraum([&] {
        HideUniqueMountIds(u.ohne_eindeutige_id);
        const Dateien raw_inhalt = Bilder("raw", {1, 2, 3, 4, 5, 6});
        const Dateien other_inhalt = Bilder("other", u.andere);
        sandbox.Anlegen({Verz("raw"), Verz("other")});
        for (const int n : {1, 2, 3, 4, 5})
            sandbox.Anlegen(Datei("jpg/" + Bildname(n, ".JPG")));
        const std::string raw = sandbox.Pfad("raw");
        const std::string other = sandbox.Pfad("other");
        ASSERT_EQ(Dateien_Schreiben(raw, raw_inhalt), "");
        ASSERT_EQ(Dateien_Schreiben(other, other_inhalt), "");

        Protokollfenster fenster;
        Vergleichszustand z(fenster, Systemdienste{Systemdienste::Standard().Entfernen, [] {}});
        z.Verzeichnis_Gewaehlt(Seite::JPG, sandbox.Pfad("jpg"));
        z.Verzeichnis_Gewaehlt(Seite::RAW, raw);
        ASSERT_EQ(z.Loeschliste.ToVector(), std::vector<std::string>{raw + "/IMG_0006.CR2"});

        if (mount(other.c_str(), raw.c_str(), nullptr, MS_BIND, nullptr) != 0)
            GTEST_SKIP() << "cannot bind a folder: " << std::strerror(errno);
        ASSERT_EQ(Lesen(raw), other_inhalt);
        EXPECT_EQ(z.Abfragen(), Abfrageergebnis::Verzeichnis_Ersetzt);
        EXPECT_EQ(z.Zahl_Loesch, 0);
        EXPECT_FALSE(fenster.aktiviert[S::Button_Loesch]);
        EXPECT_EQ(fenster.beschriftung[S::Button_Loesch], "nichts zu löschen");

        z.Loeschen();
        EXPECT_EQ(Lesen(other), other_inhalt);
        ASSERT_EQ(umount2(raw.c_str(), 0), 0) << std::strerror(errno);
        EXPECT_EQ(Lesen(raw), raw_inhalt);
    });
}

// With as many files as before, a poll that goes by the count alone would
// see nothing changed.
INSTANTIATE_TEST_SUITE_P(Karten, Ueberblendung,
                         ::testing::Values(Ueberblendet{"FewerFiles_UniqueMountId", false, {1, 2, 3, 4, 6}},
                                           Ueberblendet{"FewerFiles_UniqueMountIdHidden", true, {1, 2, 3, 4, 6}},
                                           Ueberblendet{"AsManyFiles_UniqueMountId", false, {1, 2, 3, 4, 6, 7}},
                                           Ueberblendet{"AsManyFiles_UniqueMountIdHidden", true, {1, 2, 3, 4, 6, 7}}),
                         [](const ::testing::TestParamInfo<Ueberblendet>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The timer's poll of a card nobody touches. Where the card's directory
// times follow every change (ext4, tmpfs) a tick takes the last listing;
// cards through FUSE (exFAT and FAT here) are read on every tick. On each, a
// picture deleted from the card outside is noticed by the next tick.

class Kartenabfrage : public ::testing::TestWithParam<Dateisystem> {};

TEST_P(Kartenabfrage, AQuietCardIsReadOnlyWhereItsTimesAreTrustedAndADeletionIsNoticed)
{
    const Dateisystem fs = GetParam();
    Sandbox sandbox;
    Im_Eigenen_Namensraum([&] {
        Kartenleser leser(fs, sandbox);
        if (const std::string warum = leser.Fehlt(); !warum.empty())
            GTEST_SKIP() << Name(fs) << " cards cannot be mounted here: " << warum;
        const ListingClockAhead uhr(3);
        ASSERT_EQ(leser.Anlegen("karte", Bilder("Karte", {1, 2, 3, 4, 5, 6, 7})), "");
        for (const int n : {1, 2, 3, 4, 5})
            sandbox.Anlegen(Datei("jpg/" + Bildname(n, ".JPG")));
        ASSERT_EQ(leser.Einlegen("karte"), "");

        Protokollfenster fenster;
        Vergleichszustand z(fenster, Systemdienste{Systemdienste::Standard().Entfernen, [] {}});
        z.Verzeichnis_Gewaehlt(Seite::JPG, sandbox.Pfad("jpg"));
        const std::string raw = leser.Bilderverzeichnis();
        z.Verzeichnis_Gewaehlt(Seite::RAW, raw);
        ASSERT_EQ(z.Loeschliste.ToVector(), (std::vector<std::string>{raw + "/IMG_0006.CR2", raw + "/IMG_0007.CR2"}));
        const auto gelesen = [&](Abfrageergebnis erwartet) {
            const std::uint64_t vorher = ListingsBegun();
            EXPECT_EQ(z.Abfragen(), erwartet);
            return ListingsBegun() != vorher;
        };
        const bool vertraut = fs == Dateisystem::Ext4 || fs == Dateisystem::Tmpfs;

        EXPECT_EQ(gelesen(Abfrageergebnis::Unveraendert), !vertraut);
        ASSERT_EQ(unlink((raw + "/IMG_0007.CR2").c_str()), 0) << std::strerror(errno);
        EXPECT_TRUE(gelesen(Abfrageergebnis::Liste_Neu));
        EXPECT_EQ(z.Loeschliste.ToVector(), std::vector<std::string>{raw + "/IMG_0006.CR2"});
        EXPECT_EQ(fenster.beschriftung[S::Label_RAWZahl], "6");
        EXPECT_EQ(gelesen(Abfrageergebnis::Unveraendert), !vertraut);
    });
}

INSTANTIATE_TEST_SUITE_P(Karten, Kartenabfrage,
                         ::testing::Values(Dateisystem::Ext4, Dateisystem::Tmpfs, Dateisystem::ExFat, Dateisystem::Fat),
                         [](const ::testing::TestParamInfo<Dateisystem>& info) { return std::string(Name(info.param)); });

// ---------------------------------------------------------------------------
// A picture restored from a backup under a listed name while the list is
// shown. A fresh ext4 hands the inode number just freed to the next file
// made in the folder, and cp -p, rsync -t or tar give that file the old
// modification time to the nanosecond: written with the old size, it
// matches the listed file in everything but its change time.

// `text` filled up to `laenge` bytes, so every picture has the same size.
std::string Auf_Laenge(std::string text, std::size_t laenge)
{
    text.resize(laenge, '.');
    return text;
}

TEST(Wiederherstellung, AFileRestoredUnderTheListedNameStays)
{
    Sandbox sandbox;
    Im_Eigenen_Namensraum([&] {
        Kartenleser leser(Dateisystem::Ext4, sandbox);
        if (const std::string warum = leser.Fehlt(); !warum.empty())
            GTEST_SKIP() << "ext4 cards cannot be mounted here: " << warum;
        Dateien jpgs, raws;
        for (int n = 1; n <= 10; ++n) {
            jpgs["Q_" + std::to_string(n) + ".jpg"] = Auf_Laenge("Q_" + std::to_string(n) + ".jpg", 1000);
            raws["Q_" + std::to_string(n) + ".CR2"] = Auf_Laenge("Q_" + std::to_string(n) + ".CR2", 1000);
        }
        raws["X_1.CR2"] = Auf_Laenge("X_1.CR2, from the camera", 1000);
        const std::string jpg = leser.Steckplatz() + "/jpg";
        const std::string raw = leser.Steckplatz() + "/raw";
        ASSERT_EQ(leser.Kopieren("rohling", "karte"), "");
        ASSERT_EQ(leser.Einlegen("karte"), "");
        for (const std::string& verzeichnis : {jpg, raw})
            ASSERT_EQ(mkdir(verzeichnis.c_str(), 0755), 0) << std::strerror(errno);
        ASSERT_EQ(Dateien_Schreiben(jpg, jpgs), "");
        ASSERT_EQ(Dateien_Schreiben(raw, raws), "");
        // Out and in again, as from the camera: the files are older than
        // this mount.
        ASSERT_EQ(leser.Auswerfen(), "");
        ASSERT_EQ(leser.Einlegen("karte"), "");

        Protokollfenster fenster;
        Vergleichszustand z(fenster, Systemdienste{Systemdienste::Standard().Entfernen, [] {}});
        z.Verzeichnis_Gewaehlt(Seite::JPG, jpg);
        z.Verzeichnis_Gewaehlt(Seite::RAW, raw);
        ASSERT_EQ(fenster.beschriftung[S::Button_Loesch], "1 RAW-Datei löschen");
        ASSERT_EQ(z.Loeschliste.ToVector(), std::vector<std::string>{raw + "/X_1.CR2"});

        const std::string zurueck = Auf_Laenge("X_1.CR2, another picture restored from a backup", 1000);
        const struct stat entfernt = Wiederherstellen(raw + "/X_1.CR2", zurueck, Zurueckspielen::Neu_Anlegen);
        struct stat neu {};
        ASSERT_EQ(lstat((raw + "/X_1.CR2").c_str(), &neu), 0) << std::strerror(errno);
        ASSERT_EQ(neu.st_ino, entfernt.st_ino) << "the restored file did not get the freed inode number back";
        ASSERT_EQ(neu.st_dev, entfernt.st_dev);
        ASSERT_EQ(neu.st_size, entfernt.st_size);
        ASSERT_EQ(neu.st_mtim.tv_sec, entfernt.st_mtim.tv_sec);
        ASSERT_EQ(neu.st_mtim.tv_nsec, entfernt.st_mtim.tv_nsec);

        z.Loeschen();
        ASSERT_EQ(fenster.meldungen.size(), 1u);
        EXPECT_EQ(fenster.meldungen.front().titel, "Ergebnis");
        EXPECT_EQ(fenster.meldungen.front().text, "0 Dateien gelöscht, 1 Fehler");
        raws["X_1.CR2"] = zurueck;
        EXPECT_EQ(Lesen(raw), raws);
        EXPECT_EQ(Lesen(jpg), jpgs);
        // The re-read after the pass finds the listed name holding another
        // file: nothing is carried over to it.
        EXPECT_TRUE(z.Entschaerft());
        EXPECT_EQ(z.Zahl_Loesch, 0);
        EXPECT_EQ(fenster.beschriftung[S::Label_Loeschen], "Verzeichnis ersetzt, bitte neu wählen.");
        EXPECT_EQ(fenster.beschriftung[S::Button_Loesch], "nichts zu löschen");
        EXPECT_FALSE(fenster.aktiviert[S::Button_Loesch]);
        ASSERT_EQ(leser.Auswerfen(), "");
    });
}

} // namespace

// ---------------------------------------------------------------------------
// Trash mode on a card: the file goes to the card's own trash, never to one
// on another file system, and a card that cannot take it keeps it

class Papierkorbkarte : public ::testing::TestWithParam<Dateisystem> {};

// What a file holds, or a note that it is missing, for the failure message.
std::string Inhalt_Von(const std::string& pfad)
{
    return access(pfad.c_str(), F_OK) == 0 ? ReadFile(pfad) : "(missing: " + pfad + ")";
}

TEST_P(Papierkorbkarte, TheCardKeepsItsOwnTrashAndAReadOnlyCardKeepsTheFile)
{
    const Dateisystem fs = GetParam();
    Sandbox sandbox;
    Im_Eigenen_Namensraum([&] {
        Kartenleser leser(fs, sandbox);
        if (const std::string warum = leser.Fehlt(); !warum.empty())
            GTEST_SKIP() << Name(fs) << " cards cannot be mounted here: " << warum;
        // The home trash lies on another file system than the card.
        EnvironmentGuard umgebung;
        umgebung.Set("XDG_DATA_HOME", sandbox.Pfad("daten"));
        const Dateien karte = Bilder("Karte", {1, 2, 3, 4});
        ASSERT_EQ(leser.Anlegen("karte", karte), "");
        // IMG_0004 keeps its partner for now: it is the file a read-only
        // card must keep below.
        for (const int n : {1, 2, 4})
            sandbox.Anlegen(Datei("jpg/" + Bildname(n, ".JPG")));
        ASSERT_EQ(leser.Einlegen("karte"), "");

        Protokollfenster fenster;
        Systemdienste dienste = Systemdienste::Standard(Entfernung::Papierkorb);
        dienste.Pause_Nach_Loeschen = [] {};
        Vergleichszustand z(fenster, std::move(dienste));
        z.Verzeichnis_Gewaehlt(Seite::JPG, sandbox.Pfad("jpg"));
        const std::string raw = leser.Bilderverzeichnis();
        z.Verzeichnis_Gewaehlt(Seite::RAW, raw);
        ASSERT_EQ(z.Loeschliste.ToVector(), std::vector<std::string>{raw + "/IMG_0003.CR2"});
        EXPECT_EQ(fenster.beschriftung[Steuerelement::Button_Loesch], "1 RAW-Datei in den Papierkorb");

        z.Loeschen();
        ASSERT_FALSE(fenster.meldungen.empty());
        EXPECT_EQ(fenster.meldungen.back().text, "1 Dateien in den Papierkorb verschoben, 0 Fehler");
        const std::string trash = sandbox.Pfad("card") + "/.Trash-" + std::to_string(geteuid());
        EXPECT_EQ(Inhalt_Von(trash + "/files/IMG_0003.CR2"), karte.at("IMG_0003.CR2"));
        const std::string info = Inhalt_Von(trash + "/info/IMG_0003.CR2.trashinfo");
        EXPECT_NE(info.find("\nPath=DCIM/100CANON/IMG_0003.CR2\n"), std::string::npos)
            << "a card's trash names the file relative to the card: " << info;
        EXPECT_FALSE(std::filesystem::exists(sandbox.Pfad("daten") + "/Trash/files/IMG_0003.CR2"));
        EXPECT_FALSE(std::filesystem::exists(raw + "/IMG_0003.CR2"));

        // A card that turned read-only (its switch, or the kernel after an
        // error) cannot take the file; it is counted and stays.
        if (fs == Dateisystem::Tmpfs || fs == Dateisystem::Ext4) {
            ASSERT_EQ(mount(nullptr, sandbox.Pfad("card").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
                << std::strerror(errno);
            ASSERT_EQ(unlink(sandbox.Pfad("jpg/" + Bildname(4, ".JPG")).c_str()), 0);
            z.Verzeichnis_Gewaehlt(Seite::JPG, sandbox.Pfad("jpg"));
            ASSERT_EQ(z.Loeschliste.ToVector(), std::vector<std::string>{raw + "/IMG_0004.CR2"});
            z.Loeschen();
            EXPECT_EQ(fenster.meldungen.back().text, "0 Dateien in den Papierkorb verschoben, 1 Fehler");
            EXPECT_EQ(Inhalt_Von(raw + "/IMG_0004.CR2"), karte.at("IMG_0004.CR2"));
            ASSERT_EQ(mount(nullptr, sandbox.Pfad("card").c_str(), nullptr, MS_REMOUNT, nullptr), 0)
                << std::strerror(errno);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Karten, Papierkorbkarte, ::testing::Values(Dateisystem::Ext4, Dateisystem::ExFat, Dateisystem::Fat),
                         [](const ::testing::TestParamInfo<Dateisystem>& info) { return std::string(Name(info.param)); });

// The shared trash an administrator makes at the top of a card, .Trash with
// a directory per user in it, is used only when it is a real sticky
// directory that belongs to root or to the user; else the user's own
// .Trash-UID. Whoever owns .Trash could move the user's directory in it
// away.
struct Geteilt {
    const char* name;
    // Makes .Trash at the top of the card.
    std::function<int(const std::string& karte)> anlegen;
    // Where the file must go, relative to the top of the card; the cards
    // run as root.
    const char* korb;
};

void PrintTo(const Geteilt& g, std::ostream* os)
{
    *os << g.name;
}

int Verzeichnis(const std::string& pfad, uid_t besitzer, mode_t modus)
{
    if (mkdir(pfad.c_str(), 0700) != 0 || chown(pfad.c_str(), besitzer, 0) != 0)
        return -1;
    return chmod(pfad.c_str(), modus);
}

class Geteilter_Korb : public ::testing::TestWithParam<Geteilt> {};

TEST_P(Geteilter_Korb, OnlyASharedTrashOfRootOrTheUserTakesTheFile)
{
    const Geteilt g = GetParam();
    Sandbox sandbox;
    Im_Eigenen_Namensraum([&] {
        Kartenleser leser(Dateisystem::Ext4, sandbox);
        if (const std::string warum = leser.Fehlt(); !warum.empty())
            GTEST_SKIP() << "ext4 cards cannot be mounted here: " << warum;
        EnvironmentGuard umgebung;
        umgebung.Set("XDG_DATA_HOME", sandbox.Pfad("daten"));
        const Dateien karte = Bilder("Karte", {1, 2, 3});
        ASSERT_EQ(leser.Anlegen("karte", karte), "");
        for (const int n : {1, 2})
            sandbox.Anlegen(Datei("jpg/" + Bildname(n, ".JPG")));
        ASSERT_EQ(leser.Einlegen("karte"), "");
        const std::string oben = sandbox.Pfad("card");
        ASSERT_EQ(g.anlegen(oben), 0) << std::strerror(errno);

        Protokollfenster fenster;
        Systemdienste dienste = Systemdienste::Standard(Entfernung::Papierkorb);
        dienste.Pause_Nach_Loeschen = [] {};
        Vergleichszustand z(fenster, std::move(dienste));
        z.Verzeichnis_Gewaehlt(Seite::JPG, sandbox.Pfad("jpg"));
        z.Verzeichnis_Gewaehlt(Seite::RAW, leser.Bilderverzeichnis());
        z.Loeschen();
        ASSERT_FALSE(fenster.meldungen.empty());
        EXPECT_EQ(fenster.meldungen.back().text, "1 Dateien in den Papierkorb verschoben, 0 Fehler");
        const std::string korb = oben + "/" + g.korb;
        EXPECT_EQ(Inhalt_Von(korb + "/files/IMG_0003.CR2"), karte.at("IMG_0003.CR2"));
        EXPECT_NE(Inhalt_Von(korb + "/info/IMG_0003.CR2.trashinfo").find("\nPath=DCIM/100CANON/IMG_0003.CR2\n"),
                  std::string::npos);
        const std::string uid = std::to_string(geteuid());
        for (const std::string& anderer : {".Trash/" + uid, ".Trash-" + uid}) {
            if (anderer != g.korb) {
                EXPECT_FALSE(std::filesystem::exists(oben + "/" + anderer)) << anderer;
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    Karten, Geteilter_Korb,
    ::testing::Values(
        Geteilt{"StickyOfRoot", [](const std::string& k) { return Verzeichnis(k + "/.Trash", 0, 01777); },
                ".Trash/0"},
        Geteilt{"StickyOfAnotherUser", [](const std::string& k) { return Verzeichnis(k + "/.Trash", 12345, 01777); },
                ".Trash-0"},
        Geteilt{"NotSticky", [](const std::string& k) { return Verzeichnis(k + "/.Trash", 0, 0777); }, ".Trash-0"},
        Geteilt{"ALinkToASticky",
                [](const std::string& k) {
                    return Verzeichnis(k + "/echt", 0, 01777) != 0 ? -1 : symlink("echt", (k + "/.Trash").c_str());
                },
                ".Trash-0"}),
    [](const ::testing::TestParamInfo<Geteilt>& info) { return std::string(info.param.name); });

// A card where the desktop keeps no trash: its file manager would never show
// a file put there, so the file stays, counts as an error, and nothing is
// written, on the card or in the home.
struct Ohne_Korb {
    const char* name;
    Dateisystem fs;
    const char* optionen;
};

void PrintTo(const Ohne_Korb& k, std::ostream* os)
{
    *os << k.name;
}

class Karte_Ohne_Korb : public ::testing::TestWithParam<Ohne_Korb> {};

TEST_P(Karte_Ohne_Korb, TheFileStaysAndNothingIsWritten)
{
    const Ohne_Korb k = GetParam();
    Sandbox sandbox;
    Im_Eigenen_Namensraum([&] {
        Kartenleser leser(k.fs, sandbox);
        if (k.optionen[0] != '\0') {
            // mount keeps x- options in a table of its own, where GLib finds
            // them; a private one, so no line of it outlives this namespace.
            if (mount("tmpfs", "/run/mount", "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0755") != 0)
                GTEST_SKIP() << "cannot keep mount's table private: /run/mount: " << std::strerror(errno);
            leser.Mit_Optionen(k.optionen);
        }
        if (const std::string warum = leser.Fehlt(); !warum.empty())
            GTEST_SKIP() << Name(k.fs) << " cards cannot be mounted here: " << warum;
        EnvironmentGuard umgebung;
        umgebung.Set("XDG_DATA_HOME", sandbox.Pfad("daten"));
        const Dateien karte = Bilder("Karte", {1, 2, 3});
        ASSERT_EQ(leser.Anlegen("karte", karte), "");
        for (const int n : {1, 2})
            sandbox.Anlegen(Datei("jpg/" + Bildname(n, ".JPG")));
        ASSERT_EQ(leser.Einlegen("karte"), "");

        Protokollfenster fenster;
        Systemdienste dienste = Systemdienste::Standard(Entfernung::Papierkorb);
        dienste.Pause_Nach_Loeschen = [] {};
        Vergleichszustand z(fenster, std::move(dienste));
        z.Verzeichnis_Gewaehlt(Seite::JPG, sandbox.Pfad("jpg"));
        const std::string raw = leser.Bilderverzeichnis();
        z.Verzeichnis_Gewaehlt(Seite::RAW, raw);
        ASSERT_EQ(z.Loeschliste.ToVector(), std::vector<std::string>{raw + "/IMG_0003.CR2"});
        z.Loeschen();
        ASSERT_FALSE(fenster.meldungen.empty());
        EXPECT_EQ(fenster.meldungen.back().text, "0 Dateien in den Papierkorb verschoben, 1 Fehler");
        EXPECT_EQ(Lesen(raw), karte);
        for (const auto& [name, inhalt] : Lesen(sandbox.Pfad("card")))
            EXPECT_NE(name.rfind(".Trash", 0), 0u) << "a trash was made on the card: " << name;
        EXPECT_FALSE(std::filesystem::exists(sandbox.Pfad("daten")));
    });
}

INSTANTIATE_TEST_SUITE_P(Karten, Karte_Ohne_Korb,
                         ::testing::Values(Ohne_Korb{"tmpfs", Dateisystem::Tmpfs, ""},
                                           Ohne_Korb{"ext4_MountedWithNoTrashOption", Dateisystem::Ext4, "x-gvfs-notrash"}),
                         [](const ::testing::TestParamInfo<Ohne_Korb>& info) { return std::string(info.param.name); });
