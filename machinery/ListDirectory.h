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

// A time as a file system keeps it: seconds and nanoseconds since the epoch.
struct FileTime {
    std::int64_t sec = 0;
    std::int64_t nsec = 0;

    bool operator==(const FileTime&) const = default;
};

// What a handle of a directory says of the directory itself: which one it
// is, when its entries last changed (modification time) and when its inode
// last did (change time: also permissions, ownership, extended attributes),
// and the type of file system it lies on (statfs's f_type).
struct DirectoryState {
    bool valid = false;
    DirectoryIdentity identity;
    FileTime modified;
    FileTime changed;
    std::int64_t file_system = 0;
};

// The directory at `path` now, opened without following a link in its
// place (as a delete list's directory is checked); invalid when it cannot
// be opened or examined, or is no directory.
DirectoryState DirectoryStateAt(std::string_view path);

// The wall clock, which file times come from, and beside it a clock nobody
// can set, which tells whether the wall clock was set back meanwhile.
struct ListingClock {
    FileTime wall;
    std::int64_t steady_nsec = 0;
};
ListingClock ReadListingClock();

// For tests: the wall clock as ReadListingClock gives it runs this many
// seconds ahead (0 puts it right), so a directory made a moment ago looks
// as if it had been left alone that long.
void AdvanceListingClock(std::int64_t seconds);

// For tests: how many listings have begun in this process.
std::uint64_t ListingsBegun();

// What a listing saw besides the names, for telling later whether listing
// again could give anything else.
struct ListingFacts {
    // When it began, read before `directory`: a change after that moment
    // gets a time no earlier, unless the wall clock is set back.
    ListingClock began;
    // The directory as the handle it read told before the first entry.
    DirectoryState directory;
    // Opened, examined and read to its end, and every entry that had to be
    // examined could be.
    bool complete = false;
    // A name the masks took was a symbolic link, or readdir did not tell
    // its type: what such an entry is can change without the directory
    // changing. Names the masks reject are judged by their name alone.
    bool met_link_or_untyped = false;
};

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
// one state of the directory. When `facts` is given, it receives what the
// listing saw of the directory besides the names.
DirectoryIdentity ListDirectory(std::string_view directory, const MaskList& masks, StringList& out,
                                const MaskList* also = nullptr, StringList* also_out = nullptr,
                                ListingFacts* facts = nullptr);
