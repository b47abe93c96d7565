#pragma once

#include "MaskList.h"
#include "StringList.h"

#include <cstdint>
#include <string_view>
#include <sys/types.h>

// Which directory an open handle is: a directory replaced under the same
// path (a card swapped in the same reader, a folder renamed and made anew,
// something mounted over it) is another one.
struct DirectoryIdentity {
    bool valid = false;
    dev_t device = 0;
    ino_t inode = 0;
    // The mount it belongs to, where the kernel tells: an id it never
    // hands out again where it has one, else one it reuses once the mount
    // is gone (then a card swapped at the same place can look the same).
    enum class Mount : std::uint8_t { Unknown, Reused, Unique };
    Mount mount_kind = Mount::Unknown;
    std::uint64_t mount = 0;

    bool SameAs(const DirectoryIdentity& other) const
    {
        return valid && other.valid && device == other.device && inode == other.inode &&
               (mount_kind == Mount::Unknown || mount_kind != other.mount_kind || mount == other.mount);
    }
};

DirectoryIdentity IdentityOf(int directory_fd);

// For tests: behave as a kernel that has no never-reused mount id, so what
// else tells a swapped card from the listed one must do it alone.
void HideUniqueMountIds(bool hide);

// One directory entry as it was seen, taken without following a link: a
// listed name that later holds another file (renamed onto it, or the same
// name on another card) differs in one of these. A picture restored from a
// backup (cp -p, rsync -t, tar) gets the old size and modification time,
// and cp -p writes into the listed file while ext4 hands a freed inode
// number to the next file made: only the change time tells, which no
// restore tool can set back. Setting the other times moves it, and so do a
// change of permissions, a new link and extended attributes. FAT and exFAT
// keep no change time and report the modification time for it, which is as
// stable as that. A file system with coarse times and unstable inode
// numbers (FAT) cannot tell a file rewritten with the same size within its
// time step.
struct FileIdentity {
    bool valid = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t mtime_sec = 0;
    std::int64_t mtime_nsec = 0;
    std::int64_t ctime_sec = 0;
    std::int64_t ctime_nsec = 0;

    bool SameAs(const FileIdentity& other) const
    {
        return valid && other.valid && device == other.device && inode == other.inode && size == other.size &&
               mtime_sec == other.mtime_sec && mtime_nsec == other.mtime_nsec && ctime_sec == other.ctime_sec &&
               ctime_nsec == other.ctime_nsec;
    }
};

// The entry `name` of the open directory `directory_fd` itself; invalid when
// it cannot be examined.
FileIdentity EntryIdentity(int directory_fd, const char* name);

// Appends the name of every entry of `directory`
// whose name matches `masks` and that is not a directory when examined
// through symbolic links, in the order the system returns the entries.
// Entries that cannot be examined (dangling links) are left out. A directory
// that cannot be opened, read to the end or searched gives no entry at all.
// Names are reported with their exact bytes. Returns the identity of the
// directory that was read, invalid when none could be opened.
//
// When `also` is given, entries that match it but not `masks` go to
// `also_out`, judged alike and read in the same pass, so both lists describe
// one state of the directory.
DirectoryIdentity ListDirectory(std::string_view directory, const MaskList& masks, StringList& out,
                                const MaskList* also = nullptr, StringList* also_out = nullptr);
