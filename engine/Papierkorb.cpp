#include "Papierkorb.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <glib.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// An open directory, closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    bool Ok() const { return fd_ >= 0; }

private:
    int fd_;
};

// A trash: its files/ and info/ directories, opened, and where the paths
// in its .trashinfo files start from ("" for absolute paths).
struct Trash {
    Fd files;
    Fd info;
    std::string relative_to;
};

// A directory below `parent`, made with the given mode when missing, opened
// without following a link, and only when it belongs to the user.
Fd OwnDirectory(int parent, const char* name, mode_t mode)
{
    if (mkdirat(parent, name, mode) != 0 && errno != EEXIST)
        return Fd();
    Fd dir(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!dir.Ok() || fstat(dir.Get(), &st) != 0 || st.st_uid != geteuid())
        return Fd();
    return dir;
}

// files/ and info/ of the trash directory `trash`, which must lie on `device`.
std::optional<Trash> OpenTrash(Fd trash, dev_t device, std::string relative_to)
{
    struct stat st;
    if (!trash.Ok() || fstat(trash.Get(), &st) != 0 || st.st_dev != device)
        return std::nullopt;
    Trash t{OwnDirectory(trash.Get(), "files", 0700), OwnDirectory(trash.Get(), "info", 0700), std::move(relative_to)};
    if (!t.files.Ok() || !t.info.Ok())
        return std::nullopt;
    return t;
}

// Makes every missing directory of an absolute path, as `mkdir -p` does,
// with mode 0700, as the trash layout wants the user's data directory.
Fd MakePath(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return Fd();
    Fd dir(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::size_t from = 1;
    while (dir.Ok() && from < path.size()) {
        const std::size_t slash = path.find('/', from);
        const std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        from = slash == std::string::npos ? path.size() : slash + 1;
        if (part.empty() || part == ".")
            continue;
        if (mkdirat(dir.Get(), part.c_str(), 0700) != 0 && errno != EEXIST)
            return Fd();
        dir = Fd(openat(dir.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    return dir;
}

std::string HomeData()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/')
        return {};
    return std::string(home) + "/.local/share";
}

// The device of a path, or of its nearest ancestor that exists.
bool DeviceOf(std::string path, dev_t& device)
{
    for (;;) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0) {
            device = st.st_dev;
            return true;
        }
        const std::size_t slash = path.rfind('/');
        if (path == "/" || slash == std::string::npos)
            return false;
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
}

std::optional<Trash> HomeTrash(dev_t device)
{
    const std::string data = HomeData();
    dev_t home_device;
    if (data.empty() || !DeviceOf(data + "/Trash", home_device) || home_device != device)
        return std::nullopt;
    return OpenTrash(MakePath(data + "/Trash"), device, "");
}

// Undoes the octal escapes of /proc/self/mountinfo (\040 for a blank).
std::string UnescapeMountinfo(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field.substr(i + 1, 3).find_first_not_of("01234567") ==
                                                             std::string::npos) {
            out.push_back(static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8)));
            i += 3;
            continue;
        }
        out.push_back(field[i]);
    }
    return out;
}

// Where the mount that holds the open directory is mounted.
std::string MountPointOf(int directory)
{
    struct statx stx;
    if (statx(directory, "", AT_EMPTY_PATH, STATX_MNT_ID, &stx) != 0 || (stx.stx_mask & STATX_MNT_ID) == 0)
        return {};
    std::ifstream mountinfo("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mountinfo, line)) {
        std::istringstream fields(line);
        unsigned long long id = 0;
        std::string parent, devnums, root, point;
        if (fields >> id >> parent >> devnums >> root >> point && id == stx.stx_mnt_id)
            return UnescapeMountinfo(point);
    }
    return {};
}

std::optional<Trash> TopdirTrash(int directory, dev_t device)
{
    const std::string topdir = MountPointOf(directory);
    if (topdir.empty())
        return std::nullopt;
    Fd top(open(topdir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    if (!top.Ok() || fstat(top.Get(), &st) != 0 || st.st_dev != device)
        return std::nullopt;
    const std::string uid = std::to_string(geteuid());
    // An administrator's shared trash: a real directory with the sticky bit.
    struct stat shared;
    if (fstatat(top.Get(), ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX) != 0) {
        Fd trash_root(openat(top.Get(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (trash_root.Ok())
            if (auto t = OpenTrash(OwnDirectory(trash_root.Get(), uid.c_str(), 0700), device, topdir))
                return t;
    }
    return OpenTrash(OwnDirectory(top.Get(), (".Trash-" + uid).c_str(), 0700), device, topdir);
}

// The path of the open directory as the kernel knows it now.
std::string PathOf(int directory)
{
    const std::string link = "/proc/self/fd/" + std::to_string(directory);
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string Trashinfo(const std::string& path)
{
    gchar* escaped = g_uri_escape_string(path.c_str(), "/", FALSE);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    std::string text = "[Trash Info]\nPath=" + std::string(escaped) + "\nDeletionDate=" + date + "\n";
    g_free(escaped);
    return text;
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Moves without replacing anything. File systems behind FUSE (exFAT and
// FAT cards) may not know the flag; there the name, reserved in info/
// already, is checked first.
int RenameNoReplace(int from, const std::string& name, int to, const std::string& target)
{
    if (renameat2(from, name.c_str(), to, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return -1;
    struct stat st;
    if (fstatat(to, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return renameat(from, name.c_str(), to, target.c_str());
}

// Reserves a name in info/ (created exclusively, so two programs never
// share one), writes the .trashinfo, then moves the entry under that name
// into files/, never replacing anything there. 0, or why it failed.
int MoveInto(const Trash& trash, int directory, const std::string& name, const std::string& path)
{
    std::string stored = path;
    if (!trash.relative_to.empty()) {
        const std::string top = trash.relative_to == "/" ? "/" : trash.relative_to + "/";
        if (path.compare(0, top.size(), top) == 0)
            stored = path.substr(top.size());
    }
    const std::string info = Trashinfo(stored);
    for (int n = 1; n < 10000; ++n) {
        const std::string target = n == 1 ? name : name + "." + std::to_string(n);
        const std::string info_name = target + ".trashinfo";
        const int fd = openat(trash.info.Get(), info_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        const bool written = WriteAll(fd, info) && fsync(fd) == 0;
        const bool closed = close(fd) == 0;
        if (written && closed && RenameNoReplace(directory, name, trash.files.Get(), target) == 0)
            return 0;
        const int failure = written && closed ? errno : EIO;
        unlinkat(trash.info.Get(), info_name.c_str(), 0);
        if (failure != EEXIST)
            return failure;
    }
    return EEXIST;
}

} // namespace

bool In_Den_Papierkorb(int verzeichnis, const std::string& name)
{
    struct stat datei;
    if (name.empty() || name.find('/') != std::string::npos ||
        fstatat(verzeichnis, name.c_str(), &datei, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const std::string ort = PathOf(verzeichnis);
    if (ort.empty() || ort[0] != '/')
        return false;
    const std::string pfad = (ort == "/" ? "" : ort) + "/" + name;
    // The home trash where it shares the file's device; a bind mount can
    // still keep the move from crossing into it, and only then the trash
    // of the mount the file was reached through is taken.
    if (const auto heim = HomeTrash(datei.st_dev)) {
        const int fehler = MoveInto(*heim, verzeichnis, name, pfad);
        if (fehler != EXDEV)
            return fehler == 0;
    }
    const auto oben = TopdirTrash(verzeichnis, datei.st_dev);
    return oben && MoveInto(*oben, verzeichnis, name, pfad) == 0;
}
