#include "Papierkorb.h"

#include "FileDescriptor.h"
#include "WriteAll.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <gio/gunixmounts.h>
#include <glib.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {


// A trash: its files/ and info/ directories, opened, and where the paths
// in its .trashinfo files start from ("" for absolute paths).
struct Trash {
    FileDescriptor files;
    FileDescriptor info;
    std::string relative_to;
};

// A directory below `parent`, made with the given mode when missing, opened
// without following a link, and only when it belongs to the user.
FileDescriptor OwnDirectory(int parent, const char* name, mode_t mode)
{
    if (mkdirat(parent, name, mode) != 0 && errno != EEXIST)
        return FileDescriptor();
    FileDescriptor dir(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!dir.Ok() || fstat(dir.Get(), &st) != 0 || st.st_uid != geteuid())
        return FileDescriptor();
    return dir;
}

// files/ and info/ of the trash directory `trash`, which must lie on `device`.
std::optional<Trash> OpenTrash(FileDescriptor trash, dev_t device, std::string relative_to)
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
FileDescriptor MakePath(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return FileDescriptor();
    FileDescriptor dir(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::size_t from = 1;
    while (dir.Ok() && from < path.size()) {
        const std::size_t slash = path.find('/', from);
        const std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        from = slash == std::string::npos ? path.size() : slash + 1;
        if (part.empty() || part == ".")
            continue;
        if (mkdirat(dir.Get(), part.c_str(), 0700) != 0 && errno != EEXIST)
            return FileDescriptor();
        dir = FileDescriptor(openat(dir.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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

// The mount an open directory, or a path, lies on; 0 where the kernel does
// not say.
std::uint64_t MountIdOf(int directory, const char* path = "", int flags = AT_EMPTY_PATH)
{
    struct statx stx;
    if (statx(directory, path, flags, STATX_MNT_ID, &stx) != 0 || (stx.stx_mask & STATX_MNT_ID) == 0)
        return 0;
    return stx.stx_mnt_id;
}

// The device and mount of a path, or of its nearest ancestor that exists:
// where a directory made there would lie.
struct Place {
    dev_t device;
    std::uint64_t mount;
};

std::optional<Place> PlaceOf(std::string path)
{
    for (;;) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0)
            return Place{st.st_dev, MountIdOf(AT_FDCWD, path.c_str(), 0)};
        const std::size_t slash = path.rfind('/');
        if (path == "/" || slash == std::string::npos)
            return std::nullopt;
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
}

// The home trash, where a file on `device` reached through the mount
// `directory_mount` can be renamed into it: renameat never crosses from one
// mount to another, not even to a bind mount of the same file system.
std::optional<Trash> HomeTrash(dev_t device, std::uint64_t directory_mount)
{
    const std::string data = HomeData();
    if (data.empty())
        return std::nullopt;
    const auto place = PlaceOf(data + "/Trash");
    if (!place || place->device != device || place->mount != directory_mount)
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

// Where the mount that holds the open directory is mounted, and whether
// another mount now covers it there.
struct Mount {
    std::string point;
    bool covered = false;
};

std::optional<Mount> MountOf(int directory)
{
    const std::uint64_t wanted = MountIdOf(directory);
    if (wanted == 0)
        return std::nullopt;
    std::optional<Mount> mount;
    std::vector<std::string> children;
    std::ifstream mountinfo("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mountinfo, line)) {
        std::istringstream fields(line);
        unsigned long long id = 0, parent = 0;
        std::string devnums, root, point;
        if (!(fields >> id >> parent >> devnums >> root >> point))
            continue;
        if (id == wanted)
            mount = Mount{UnescapeMountinfo(point)};
        else if (parent == wanted)
            children.push_back(UnescapeMountinfo(point));
    }
    if (mount)
        for (const std::string& child : children)
            mount->covered = mount->covered || child == mount->point;
    return mount;
}

// Whether the desktop keeps a trash at the top of the mount at `point`, as
// GLib decides it for its own trash (and for what the file manager lists):
// never on a mount it counts as the system's own, nor on one whose options,
// or failing those its fstab line's, hold x-gvfs-notrash (looked for
// anywhere in them, as GLib does).
bool DesktopTrashesOn(const std::string& point)
{
    GUnixMountEntry* entry = g_unix_mount_at(point.c_str(), nullptr);
    if (entry == nullptr)
        return false;
    bool trashes = !g_unix_mount_is_system_internal(entry);
    if (trashes) {
        GUnixMountPoint* fstab = nullptr;
        const char* options = g_unix_mount_get_options(entry);
        if (options == nullptr) {
            fstab = g_unix_mount_point_at(point.c_str(), nullptr);
            if (fstab != nullptr)
                options = g_unix_mount_point_get_options(fstab);
        }
        trashes = options == nullptr || std::strstr(options, "x-gvfs-notrash") == nullptr;
        if (fstab != nullptr)
            g_unix_mount_point_free(fstab);
    }
    g_unix_mount_free(entry);
    return trashes;
}

std::optional<Trash> TopdirTrash(int directory, dev_t device)
{
    // GLib judges the mount at the point, which is not this directory's
    // while another one covers it.
    const auto mount = MountOf(directory);
    if (!mount || mount->covered || !DesktopTrashesOn(mount->point))
        return std::nullopt;
    const std::string& topdir = mount->point;
    FileDescriptor top(open(topdir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    if (!top.Ok() || fstat(top.Get(), &st) != 0 || st.st_dev != device)
        return std::nullopt;
    const std::string uid = std::to_string(geteuid());
    // An administrator's shared trash: a real directory with the sticky bit,
    // as the freedesktop.org layout asks. Its owner, too, must be root or
    // the user, which the layout does not ask: whoever owns it may rename
    // the user's directory in it away, and the files with it.
    FileDescriptor shared(openat(top.Get(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat sst;
    if (shared.Ok() && fstat(shared.Get(), &sst) == 0 && (sst.st_mode & S_ISVTX) != 0 &&
        (sst.st_uid == 0 || sst.st_uid == geteuid()))
        if (auto t = OpenTrash(OwnDirectory(shared.Get(), uid.c_str(), 0700), device, topdir))
            return t;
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

std::string Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return date;
}

std::string Trashinfo(const std::string& path, const std::string& date)
{
    gchar* escaped = g_uri_escape_string(path.c_str(), "/", FALSE);
    std::string text = "[Trash Info]\nPath=" + std::string(escaped) + "\nDeletionDate=" + date + "\n";
    g_free(escaped);
    return text;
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

constexpr long Fuse_Super_Magic = 0x65735546;

// A prepared entry: its name in files/ (and, with ".trashinfo", in info/),
// empty once its .trashinfo is gone again.
struct Entry {
    int number = 1;
    std::string target = {};
    bool moved = false;
};

} // namespace

// One pass: the trash of the directory's file system and what was prepared
// for it. A file on another device than its directory is a mount point of
// its own, which no rename moves, so one trash serves the whole pass.
struct Papierkorblauf::State {
    int directory = -1;
    std::string path;   // of the directory, for the .trashinfo files
    std::string date;
    std::optional<Trash> trash;
    // syncfs does not reach a FUSE daemon (the kernel asks only virtiofs to
    // sync), so on such a card each .trashinfo is fsync'ed on its own.
    bool fuse = false;
    std::unordered_map<std::string, Entry> entries;

    // What the .trashinfo of `name` says: the path relative to the top of
    // the mount for a trash there, else absolute.
    std::string Info(const std::string& name) const
    {
        std::string stored = (path == "/" ? "" : path) + "/" + name;
        if (!trash->relative_to.empty()) {
            const std::string top = trash->relative_to == "/" ? "/" : trash->relative_to + "/";
            if (stored.compare(0, top.size(), top) == 0)
                stored.erase(0, top.size());
        }
        return Trashinfo(stored, date);
    }

    // Reserves a name for the entry, from its number on, in info/ (created
    // exclusively, so two programs never share one) and writes its
    // .trashinfo there.
    bool Reserve(const std::string& name, Entry& entry) const
    {
        const std::string info = Info(name);
        for (; entry.number < 10000; ++entry.number) {
            const std::string target = entry.number == 1 ? name : name + "." + std::to_string(entry.number);
            const std::string info_name = target + ".trashinfo";
            const int fd = openat(trash->info.Get(), info_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0)
                return false;
            const bool written = WriteAll(fd, info) && (!fuse || fsync(fd) == 0);
            if (close(fd) == 0 && written) {
                entry.target = target;
                return true;
            }
            unlinkat(trash->info.Get(), info_name.c_str(), 0);
            return false;
        }
        return false;
    }

    void Unreserve(Entry& entry) const
    {
        if (entry.target.empty())
            return;
        unlinkat(trash->info.Get(), (entry.target + ".trashinfo").c_str(), 0);
        entry.target.clear();
    }
};

Papierkorblauf::Papierkorblauf(std::function<int(int)> synchronisieren)
    : synchronisieren_(synchronisieren ? std::move(synchronisieren) : [](int fd) { return syncfs(fd); })
{
}

Papierkorblauf::~Papierkorblauf()
{
    Abschliessen();
}

void Papierkorblauf::Vorbereiten(int verzeichnis, const std::vector<std::string>& namen)
{
    Abschliessen();
    auto state = std::make_unique<State>();
    state->directory = verzeichnis;
    state->path = PathOf(verzeichnis);
    struct stat st;
    if (!namen.empty() && !state->path.empty() && state->path[0] == '/' && fstat(verzeichnis, &st) == 0) {
        state->trash = HomeTrash(st.st_dev, MountIdOf(verzeichnis));
        if (!state->trash)
            state->trash = TopdirTrash(verzeichnis, st.st_dev);
    }
    if (state->trash) {
        struct statfs fs;
        state->fuse = fstatfs(state->trash->info.Get(), &fs) == 0 && fs.f_type == Fuse_Super_Magic;
        state->date = Now();
        for (const std::string& name : namen) {
            Entry entry;
            if (name.empty() || name.find('/') != std::string::npos || state->entries.count(name) != 0 ||
                !state->Reserve(name, entry))
                continue;
            state->entries.emplace(name, std::move(entry));
        }
        // Every .trashinfo on disk before the first file moves, all of them
        // at once. A file system that cannot say so takes nothing.
        if (synchronisieren_(state->trash->info.Get()) != 0)
            for (auto& [name, entry] : state->entries)
                state->Unreserve(entry);
    }
    state_ = std::move(state);
}

bool Papierkorblauf::Verschieben(int verzeichnis, const std::string& name)
{
    if (!state_ || verzeichnis != state_->directory)
        return false;
    const auto found = state_->entries.find(name);
    if (found == state_->entries.end() || found->second.moved)
        return false;
    Entry& entry = found->second;
    while (!entry.target.empty()) {
        if (RenameNoReplace(verzeichnis, name, state_->trash->files.Get(), entry.target) == 0) {
            entry.moved = true;
            return true;
        }
        const int failure = errno;
        state_->Unreserve(entry);
        // Something took the name in files/ without a .trashinfo; the next
        // free one, on disk before the move like every other.
        ++entry.number;
        if (failure == EEXIST && state_->Reserve(name, entry) && synchronisieren_(state_->trash->info.Get()) != 0)
            state_->Unreserve(entry);
    }
    return false;
}

void Papierkorblauf::Abschliessen()
{
    if (!state_)
        return;
    if (state_->trash) {
        for (auto& [name, entry] : state_->entries)
            if (!entry.moved)
                state_->Unreserve(entry);
        // The moves, and the .trashinfo files taken back, on disk before
        // the pass reports.
        synchronisieren_(state_->trash->info.Get());
    }
    state_.reset();
}

bool In_Den_Papierkorb(int verzeichnis, const std::string& name)
{
    Papierkorblauf lauf;
    lauf.Vorbereiten(verzeichnis, {name});
    const bool verschoben = lauf.Verschieben(verzeichnis, name);
    lauf.Abschliessen();
    return verschoben;
}
