#include "ListDirectory.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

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

bool unique_mount_ids_hidden = false;

} // namespace

void HideUniqueMountIds(bool hide)
{
    unique_mount_ids_hidden = hide;
}

DirectoryIdentity IdentityOf(int directory_fd)
{
    DirectoryIdentity id;
    struct statx st;
    const unsigned wanted = unique_mount_ids_hidden ? STATX_MNT_ID : STATX_MNT_ID_UNIQUE;
    if (statx(directory_fd, "", AT_EMPTY_PATH, STATX_INO | wanted, &st) != 0)
        return id;
    id.valid = (st.stx_mask & STATX_INO) != 0;
    id.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    id.inode = st.stx_ino;
    if (!unique_mount_ids_hidden && (st.stx_mask & STATX_MNT_ID_UNIQUE) != 0)
        id.mount_kind = DirectoryIdentity::Mount::Unique;
    else if ((st.stx_mask & STATX_MNT_ID) != 0)
        id.mount_kind = DirectoryIdentity::Mount::Reused;
    id.mount = id.mount_kind == DirectoryIdentity::Mount::Unknown ? 0 : st.stx_mnt_id;
    return id;
}

FileIdentity EntryIdentity(int directory_fd, const char* name)
{
    FileIdentity id;
    struct stat st;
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
                                const MaskList* also, StringList* also_out)
{
    if (also_out == nullptr)
        also = nullptr;
    // A path with an embedded NUL would silently name a different directory.
    if (directory.find('\0') != std::string_view::npos)
        return {};
    const std::string path(directory);
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    DirCloser closer{fdopendir(fd)};
    if (closer.dir == nullptr) {
        close(fd);
        return {};
    }
    const DirectoryIdentity identity = IdentityOf(fd);

    // A read error midway takes back what this listing added to `out`:
    // half a listing would make the missing half look orphaned.
    const std::size_t count_before = out.Count();
    const std::size_t also_before = also_out != nullptr ? also_out->Count() : 0;
    // The entry type from readdir is trusted only once one stat of this
    // directory has succeeded: a directory that can be read but not searched
    // reports types, yet none of its entries can be examined.
    bool searchable = false;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(closer.dir);
        if (entry == nullptr) {
            if (errno != 0) {
                out.Truncate(count_before);
                if (also_out != nullptr)
                    also_out->Truncate(also_before);
            }
            return identity;
        }
        const char* name = entry->d_name;
        if (IsDot(name))
            continue;
        const unsigned char type = entry->d_type;
        if (type == DT_DIR)
            continue;
        const std::string_view name_view(name);
        StringList* target = &out;
        if (!masks.Matches(name_view)) {
            if (also == nullptr || !also->Matches(name_view))
                continue;
            target = also_out;
        }
        if (type == DT_LNK || type == DT_UNKNOWN || !searchable) {
            struct stat st;
            if (fstatat(fd, name, &st, 0) != 0)
                continue;
            searchable = true;
            if (S_ISDIR(st.st_mode))
                continue;
        }
        target->Add(name_view);
    }
}
