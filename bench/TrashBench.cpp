/*
 * Times one press of the delete button in three ways on a private ext4 image: unlinking, moving to
 * a home trash on the image, and moving to the image's own trash. TrashMain builds the image and
 * the partnered pictures once. OnePass then writes the orphans anew, lists them, times the press
 * and empties the trash, so that each repetition starts from the same files. Failures travel as
 * text, where empty means success, and TrashMain prints that text in place of figures. The Image
 * has to outlive the passes, because its destructor unmounts it and deletes the work directory.
 */
#include "TrashBench.h"

#include "NullWindow.h"
#include "Timing.h"
#include "Vergleichszustand.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Mount and mkfs helpers live in sbin, which an ordinary PATH may lack.
std::string Tool(const std::string& name)
{
    const char* path = std::getenv("PATH");
    const std::string dirs = std::string(path != nullptr ? path : "") + ":/usr/sbin:/sbin:/usr/bin:/bin";
    // An empty piece, as in "a::b" or before the first colon when PATH is unset, fails `to > from`
    // and is skipped. The fixed directories stand last, so a tool found through PATH wins.
    for (std::size_t from = 0; from <= dirs.size();) {
        std::size_t to = dirs.find(':', from);
        if (to == std::string::npos)
            to = dirs.size();
        const std::string candidate = dirs.substr(from, to - from) + "/" + name;
        if (to > from && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        from = to + 1;
    }
    return {};
}

// Runs a helper; why it failed, empty on success.
std::string Run(const std::vector<std::string>& command)
{
    const std::string program = Tool(command.front());
    if (program.empty())
        return command.front() + " is not installed";
    // A memory file instead of a pipe: the helper can write any amount without blocking while the
    // parent only waits. If it cannot be made, the helper writes to this program's own output.
    const int log = memfd_create("output", MFD_CLOEXEC);
    // Built before the fork, so the child only has to call dup2, execv and _exit. The pointers
    // borrow from `command`, which stays alive until the exec.
    std::vector<char*> argv;
    for (const std::string& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        execv(program.c_str(), argv.data());
        // _exit leaves the parent's exit handlers and its copied stdio buffers alone; exit would
        // print buffered text a second time. The 127 makes the parent report a failure.
        _exit(127);
    }
    int status = 0;
    // A wait broken off by a signal is taken up again. After a failed fork pid is -1, the loop is
    // skipped, and the last return reports the failure.
    while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::string output;
    if (log >= 0) {
        // Parent and child share one file offset, which stands at the end of the helper's output;
        // without the rewind the read would find nothing.
        lseek(log, 0, SEEK_SET);
        char buffer[512];
        for (ssize_t n; (n = read(log, buffer, sizeof buffer)) > 0;)
            output.append(buffer, static_cast<std::size_t>(n));
        close(log);
    }
    if (pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {};
    return command.front() + " failed: " + output;
}

// An ext4 image in a temporary directory, mounted until this goes.
class Image {
public:
    // Each step that fails leaves its reason in why_not_ and returns. work_ is set only once the
    // directory exists and mounted_ only after the mount succeeded, so the destructor undoes
    // exactly what was reached.
    Image()
    {
        if (geteuid() != 0) {
            why_not_ = "mounting an ext4 image needs root; this runs as uid " + std::to_string(geteuid());
            return;
        }
        if (access("/dev/loop-control", F_OK) != 0) {
            why_not_ = "no loop devices: /dev/loop-control is missing";
            return;
        }
        // Nothing mounted here is seen outside, and it goes with the process.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            why_not_ = std::string("no mount namespace of its own: ") + std::strerror(errno);
            return;
        }
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/rjl-trash.XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            why_not_ = "cannot make a temporary directory: " + std::string(std::strerror(errno));
            return;
        }
        work_ = pattern;
        const std::string image = work_ + "/ext4.img";
        const int fd = open(image.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Gives the file a length of 1 GiB (1 << 30 bytes) without writing it; where sparse files
        // are supported, blocks are taken only as the image fills.
        if (fd < 0 || ftruncate(fd, off_t{1} << 30) != 0) {
            why_not_ = "cannot make " + image + ": " + std::strerror(errno);
            if (fd >= 0)
                close(fd);
            return;
        }
        close(fd);
        mount_point_ = work_ + "/mnt";
        mkdir(mount_point_.c_str(), 0755);
        // -F lets mkfs.ext4 take a plain file without asking. -N fixes the number of inodes, and
        // so of files: the default 10,000 needs 20,000 for the pairs and 10,000 for the orphans,
        // before anything a trash adds.
        why_not_ = Run({"mkfs.ext4", "-q", "-F", "-N", "131072", image});
        if (why_not_.empty())
            why_not_ = Run({"mount", "-o", "loop", image, mount_point_});
        mounted_ = why_not_.empty();
    }

    ~Image()
    {
        // The unmount has to come first: a directory that something is mounted on cannot be
        // removed.
        if (mounted_)
            umount2(mount_point_.c_str(), 0);
        if (!work_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(work_, ignored);
        }
    }

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Empty exactly when the image is mounted.
    const std::string& WhyNot() const { return why_not_; }
    std::string Path(const std::string& relative) const { return mount_point_ + "/" + relative; }
    // A directory off the image, for a home trash that is elsewhere.
    std::string Outside(const std::string& relative) const { return work_ + "/" + relative; }

    // Whatever an earlier step left in the page cache is written now, so a
    // pass pays only for its own writes.
    void Sync() const
    {
        const int fd = open(mount_point_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            // Flushes the file system behind fd alone, not every disk of the machine.
            syncfs(fd);
            close(fd);
        }
    }

private:
    std::string work_;
    std::string mount_point_;
    std::string why_not_;
    bool mounted_ = false;
};

std::string Name(const char* prefix, std::size_t n, const char* extension)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s%06zu%s", prefix, n, extension);
    return name;
}

// Each file holds its own path as its contents, so all are tiny and no two are alike. Existing
// files are truncated, which lets the orphans be written again for each pass.
bool WriteFiles(const std::string& dir, const char* prefix, std::size_t count, const char* extension)
{
    std::filesystem::create_directories(dir);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string path = dir + "/" + Name(prefix, i, extension);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const bool written = write(fd, path.data(), path.size()) == static_cast<ssize_t>(path.size());
        if (close(fd) != 0 || !written)
            return false;
    }
    return true;
}

enum class Pass { Delete, HomeTrash, ImageTrash };

// One press of the delete button with `orphans` raw files listed; its
// seconds, or negative (and why) when it did not remove them all.
double OnePass(const Image& image, Pass pass, std::size_t orphans, std::string& why)
{
    const std::string jpg = image.Path("Bilder/JPG");
    const std::string raw = image.Path("Bilder/RAW");
    if (!WriteFiles(raw, "ORPH_", orphans, ".CR2")) {
        why = "cannot write the orphans: " + std::string(std::strerror(errno));
        return -1;
    }
    // By the usual trash rules the home trash serves files on its own file system, others go to a
    // trash at the top of theirs. With XDG_DATA_HOME off the image, the pass therefore ends in the
    // image's .Trash-UID. It is set before the services are built.
    setenv("XDG_DATA_HOME", pass == Pass::ImageTrash ? image.Outside("daten").c_str() : image.Path("daten").c_str(), 1);
    image.Sync();

    NullWindow window;
    Systemdienste services = Systemdienste::Standard(pass == Pass::Delete ? Entfernung::Loeschen : Entfernung::Papierkorb);
    // An empty function, so that nothing the standard one does is counted in the timed press.
    services.Pause_Nach_Loeschen = [] {};
    Vergleichszustand z(window, std::move(services));
    z.Verzeichnis_Gewaehlt(Seite::JPG, jpg);
    z.Verzeichnis_Gewaehlt(Seite::RAW, raw);
    // Only raws without a partner may be listed: with 10,000 orphans beside 10,000 pairs, exactly
    // 10,000. Any other number would time a different amount of work.
    if (z.Zahl_Loesch != static_cast<std::int32_t>(orphans)) {
        why = "the list holds " + std::to_string(z.Zahl_Loesch) + " files, not " + std::to_string(orphans);
        return -1;
    }
    const auto start = Clock::now();
    z.Loeschen();
    const double seconds = Seconds(start, Clock::now());
    // Success is read from the window's last message. The comma and space before the 0 keep a text
    // such as ", 10 Fehler" from matching.
    if (window.last_message.find(", 0 Fehler") == std::string::npos) {
        why = "the pass reported: " + window.last_message;
        return -1;
    }
    // The trash emptied for the next repetition, outside the time.
    std::error_code ignored;
    std::filesystem::remove_all(image.Path("daten"), ignored);
    std::filesystem::remove_all(image.Path(".Trash-" + std::to_string(geteuid())), ignored);
    return seconds;
}

} // namespace

// Returns 2 for arguments it does not know or an option without its value, 0 when the image cannot
// be had, and 1 when the pictures or a pass fail.
int TrashMain(int argc, char** argv)
{
    std::size_t files = 10'000;
    int reps = 3;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--files" && i + 1 < argc)
            files = std::strtoul(argv[++i], nullptr, 10);
        else if (a == "--reps" && i + 1 < argc)
            reps = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: rjl_bench trash [--files N] [--reps K]\n");
            return 2;
        }
    }

    std::printf("\ntrash pass: %zu orphaned raw files on an ext4 image (loop device)\n", files);
    const Image image;
    if (!image.WhyNot().empty()) {
        std::printf("  not measured: %s\n", image.WhyNot().c_str());
        return 0;
    }
    // As many partnered pairs as orphans: the plausibility guard lets half
    // of a side go, no more.
    if (!WriteFiles(image.Path("Bilder/JPG"), "IMG_", files, ".JPG") ||
        !WriteFiles(image.Path("Bilder/RAW"), "IMG_", files, ".CR2")) {
        std::printf("  not measured: cannot write the pictures: %s\n", std::strerror(errno));
        return 1;
    }

    const Pass passes[] = {Pass::Delete, Pass::HomeTrash, Pass::ImageTrash};
    std::vector<double> seconds[3];
    for (int r = 0; r < reps; ++r) {
        // Alternating, so a drift of the machine falls on every pass alike.
        for (int k = 0; k < 3; ++k) {
            // Even repetitions run 0, 1, 2 and odd ones 2, 1, 0. The seconds are filed under p,
            // not k, so each stays with its own pass.
            const int p = r % 2 == 0 ? k : 2 - k;
            std::string why;
            const double s = OnePass(image, passes[p], files, why);
            if (s < 0) {
                std::printf("  not measured: %s\n", why.c_str());
                return 1;
            }
            seconds[p].push_back(s);
        }
        std::fprintf(stderr, "  trash pass: repetition %d of %d done\n", r + 1, reps);
    }

    const double deleting = Median(seconds[0]);
    std::printf("  median of %d alternating repetitions, each pass the whole button press\n", reps);
    std::printf("  %-32s %9.3f s\n", "delete (unlink)", deleting);
    const char* names[] = {"", "trash, home trash on the image", "trash, the image's own trash"};
    for (int p = 1; p < 3; ++p) {
        // The ratio is one median over another, not a median of ratios: 1.5 s against 0.5 s for
        // deleting prints 3.00.
        const double s = Median(seconds[p]);
        std::printf("  %-32s %9.3f s  %6.2f x delete\n", names[p], s, s / deleting);
    }
    return 0;
}
