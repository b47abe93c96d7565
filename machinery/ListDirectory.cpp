/*
 * Reads a directory in one pass and sorts its entry names into one or two lists, and describes
 * directories and entries so that a caller can tell later whether they are still the same. StateOf
 * and IdentityOf both go through IdentityFrom, so identities taken either way can be compared.
 * ListDirectory examines the handle it reads from, not the path again, so names, identity and
 * facts belong to one directory. Failures come back as invalid or incomplete results, not as
 * errors. The clock offset, the listing counter and the mount id switch are shared by the whole
 * process.
 */
#include "ListDirectory.h"

#include "FileDescriptor.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Closes the stream on every way out of ListDirectory, exceptions included, and the descriptor
// with it.
struct DirCloser {
    DIR* dir;
    ~DirCloser()
    {
        if (dir != nullptr)
            closedir(dir);
    }
};

bool IsDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Linux 6.8 and later; older headers lack it, and older kernels ignore it.
#ifndef STATX_MNT_ID_UNIQUE
#define STATX_MNT_ID_UNIQUE 0x00004000U
#endif

// A plain bool read without synchronisation: set it before other threads list.
bool unique_mount_ids_hidden = false;
std::atomic<std::int64_t> clock_ahead_sec{0};
std::atomic<std::uint64_t> listings_begun{0};

unsigned IdentityMask()
{
    // Both kinds of mount id arrive in the same statx field, so only one is asked for; the
    // returned mask tells which it was.
    return STATX_INO | (unique_mount_ids_hidden ? STATX_MNT_ID : STATX_MNT_ID_UNIQUE);
}

DirectoryIdentity IdentityFrom(const struct statx& st)
{
    DirectoryIdentity id;
    id.valid = (st.stx_mask & STATX_INO) != 0;
    id.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    id.inode = st.stx_ino;
    if (!unique_mount_ids_hidden && (st.stx_mask & STATX_MNT_ID_UNIQUE) != 0)
        id.mount_kind = DirectoryIdentity::Mount::Unique;
    else if ((st.stx_mask & STATX_MNT_ID) != 0)
        id.mount_kind = DirectoryIdentity::Mount::Reused;
    // Zero when unknown, so a meaningless field value is never kept.
    id.mount = id.mount_kind == DirectoryIdentity::Mount::Unknown ? 0 : st.stx_mnt_id;
    return id;
}

FileTime TimeFrom(const struct statx_timestamp& t)
{
    return {t.tv_sec, t.tv_nsec};
}

// Identity and times from one statx call, so they describe one moment; the
// identity is filled in whenever statx answers, as IdentityOf gives it.
DirectoryState StateOf(int directory_fd)
{
    DirectoryState state;
    struct statx st;
    constexpr unsigned times = STATX_TYPE | STATX_MTIME | STATX_CTIME;
    if (statx(directory_fd, "", AT_EMPTY_PATH, IdentityMask() | times, &st) != 0)
        return state;
    state.identity = IdentityFrom(st);
    state.modified = TimeFrom(st.stx_mtime);
    state.changed = TimeFrom(st.stx_ctime);
    struct statfs fs;
    // A failure here leaves identity and times filled in but valid false.
    if (fstatfs(directory_fd, &fs) != 0)
        return state;
    state.file_system = static_cast<std::int64_t>(fs.f_type);
    state.valid = state.identity.valid && (st.stx_mask & times) == times && S_ISDIR(st.stx_mode);
    return state;
}

} // namespace

void HideUniqueMountIds(bool hide)
{
    unique_mount_ids_hidden = hide;
}

DirectoryIdentity IdentityOf(int directory_fd)
{
    struct statx st;
    if (statx(directory_fd, "", AT_EMPTY_PATH, IdentityMask(), &st) != 0)
        return {};
    return IdentityFrom(st);
}

DirectoryState DirectoryStateAt(std::string_view path)
{
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return {};
    const std::string terminated(path);
    // O_PATH needs no read permission on the directory. Together with O_NOFOLLOW it would open a
    // link itself; O_DIRECTORY makes that fail instead.
    const FileDescriptor fd(open(terminated.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return fd.Ok() ? StateOf(fd.Get()) : DirectoryState{};
}

ListingClock ReadListingClock()
{
    timespec steady{};
    timespec wall{};
    clock_gettime(CLOCK_MONOTONIC, &steady);
    clock_gettime(CLOCK_REALTIME, &wall);
    ListingClock clock;
    // Only the wall clock is shifted; the steady one stays true.
    clock.wall = {static_cast<std::int64_t>(wall.tv_sec) + clock_ahead_sec.load(std::memory_order_relaxed),
                  static_cast<std::int64_t>(wall.tv_nsec)};
    clock.steady_nsec = static_cast<std::int64_t>(steady.tv_sec) * 1'000'000'000 + steady.tv_nsec;
    return clock;
}

void AdvanceListingClock(std::int64_t seconds)
{
    // Replaces the offset, so repeated calls do not add up.
    clock_ahead_sec.store(seconds, std::memory_order_relaxed);
}

std::uint64_t ListingsBegun()
{
    return listings_begun.load(std::memory_order_relaxed);
}

FileIdentity EntryIdentity(int directory_fd, const char* name)
{
    FileIdentity id;
    struct stat st;
    // Examines a link itself, whereas ListDirectory follows it.
    if (fstatat(directory_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return id;
    id.valid = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.mtime_sec = st.st_mtim.tv_sec;
    id.mtime_nsec = st.st_mtim.tv_nsec;
    id.ctime_sec = st.st_ctim.tv_sec;
    id.ctime_nsec = st.st_ctim.tv_nsec;
    return id;
}

DirectoryIdentity ListDirectory(std::string_view directory, const MaskList& masks, StringList& out,
                                const MaskList* also, StringList* also_out, ListingFacts* facts)
{
    // Counted before any check, so listings that fail to open count too.
    listings_begun.fetch_add(1, std::memory_order_relaxed);
    // Cleared first, so that the early returns below leave complete false.
    if (facts != nullptr)
        *facts = {};
    // Without a list to receive them, the second masks are ignored; otherwise target could become
    // null.
    if (also_out == nullptr)
        also = nullptr;
    // A path with an embedded NUL would silently name a different directory.
    if (directory.find('\0') != std::string_view::npos)
        return {};
    const std::string path(directory);
    FileDescriptor opened(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.Ok())
        return {};
    // If this fails, the descriptor still belongs to `opened`, which closes it.
    DirCloser closer{fdopendir(opened.Get())};
    if (closer.dir == nullptr)
        return {};
    // The directory stream owns the descriptor from here on.
    const int fd = opened.Release();
    DirectoryIdentity identity;
    if (facts != nullptr) {
        facts->began = ReadListingClock();
        facts->directory = StateOf(fd);
        identity = facts->directory.identity;
    } else {
        identity = IdentityOf(fd);
    }

    // A read error midway takes back what this listing added to `out`:
    // half a listing would make the missing half look orphaned.
    const std::size_t count_before = out.Count();
    const std::size_t also_before = also_out != nullptr ? also_out->Count() : 0;
    // The entry type from readdir is trusted only once one stat of this
    // directory has succeeded: a directory that can be read but not searched
    // reports types, yet none of its entries can be examined.
    bool searchable = false;
    bool all_examined = true;
    bool met_link_or_untyped = false;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno tells them apart, and a
        // successful call need not reset it.
        errno = 0;
        const dirent* entry = readdir(closer.dir);
        if (entry == nullptr) {
            const bool read_to_end = errno == 0;
            if (!read_to_end) {
                // Names that were in the lists before the call stay.
                out.Truncate(count_before);
                if (also_out != nullptr)
                    also_out->Truncate(also_before);
            }
            if (facts != nullptr) {
                facts->complete = read_to_end && all_examined && facts->directory.valid;
                facts->met_link_or_untyped = met_link_or_untyped;
            }
            return identity;
        }
        const char* name = entry->d_name;
        if (IsDot(name))
            continue;
        const unsigned char type = entry->d_type;
        // Skipped by its reported type alone, without an examination, so it says nothing about
        // searchable.
        if (type == DT_DIR)
            continue;
        const std::string_view name_view(name);
        StringList* target = &out;
        // `masks` goes first: a name matching both lists lands in `out` only.
        if (!masks.Matches(name_view)) {
            if (also == nullptr || !also->Matches(name_view))
                continue;
            target = also_out;
        }
        // Noted before the examination, so a dangling link counts as well.
        if (type == DT_LNK || type == DT_UNKNOWN)
            met_link_or_untyped = true;
        // With 500 matching regular files whose types are reported, only the first is examined. In
        // a directory that cannot be searched each examination fails, so searchable stays false
        // and no name is added.
        if (type == DT_LNK || type == DT_UNKNOWN || !searchable) {
            struct stat st;
            // Flags of 0 follow links, so a link is judged by its target.
            if (fstatat(fd, name, &st, 0) != 0) {
                // One dangling link makes the facts incomplete, yet the other names are kept.
                all_examined = false;
                continue;
            }
            searchable = true;
            if (S_ISDIR(st.st_mode))
                continue;
        }
        target->Add(name_view);
    }
}
