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
    // The mount it belongs to, where the kernel tells.
    bool has_mount = false;
    std::uint64_t mount = 0;

    bool SameAs(const DirectoryIdentity& other) const
    {
        return valid && other.valid && device == other.device && inode == other.inode &&
               (!has_mount || !other.has_mount || mount == other.mount);
    }
};

DirectoryIdentity IdentityOf(int directory_fd);

// Appends "<directory>/<name>" to `out` for every entry of `directory`
// whose name matches `masks` and that is not a directory when examined
// through symbolic links, in the order the system returns the entries.
// Entries that cannot be examined (dangling links) are left out. A directory
// that cannot be opened, read to the end or searched gives no entry at all.
// Names are reported with their exact bytes. Returns the identity of the
// directory that was read, invalid when none could be opened.
DirectoryIdentity ListDirectory(std::string_view directory, const MaskList& masks, StringList& out);
