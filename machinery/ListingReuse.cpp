#include "ListingReuse.h"

#include <atomic>
#include <linux/magic.h>

namespace {

constexpr std::int64_t Nano = 1'000'000'000;

std::atomic<std::uint64_t> listings_reused{0};

bool Earlier(const FileTime& a, const FileTime& b)
{
    return a.sec != b.sec ? a.sec < b.sec : a.nsec < b.nsec;
}

FileTime Plus(FileTime t, std::int64_t nsec)
{
    t.sec += nsec / Nano;
    t.nsec += nsec % Nano;
    if (t.nsec < 0) {
        t.nsec += Nano;
        --t.sec;
    } else if (t.nsec >= Nano) {
        t.nsec -= Nano;
        ++t.sec;
    }
    return t;
}

// A wall clock set back since the listing began (someone set the time, a
// time service stepped it) can hand a change the very time the listing saw.
// The clock nobody can set tells: it ran on while the wall clock fell
// behind. Half a second is far more than reading the two clocks one after
// the other takes, and far less than the two seconds that would matter.
bool WallClockSetBack(const ListingClock& then, const ListingClock& now)
{
    constexpr std::int64_t Tolerance = Nano / 2;
    return Earlier(now.wall, Plus(then.wall, now.steady_nsec - then.steady_nsec - Tolerance));
}

} // namespace

bool KernelStampsEveryChange(std::int64_t file_system)
{
    // Magic numbers are 32 bits; statfs's field may carry them sign-extended.
    switch (static_cast<std::uint32_t>(file_system)) {
    // ext2, ext3 and ext4 share one number. Every entry made, removed or
    // renamed sets the directory's modification and change time, to the
    // nanosecond (to the second in the small inodes of old file systems,
    // which RacySeconds covers), and only this kernel writes to the disk
    // while it is mounted.
    case EXT4_SUPER_MAGIC:
    // XFS and Btrfs: the same, in nanoseconds.
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    // tmpfs lives in this kernel's memory and stamps directories alike.
    case TMPFS_MAGIC:
        return true;
    // Not here, so listed every time, as everything else not named above:
    //  - FAT and exFAT, where cards come from: FAT keeps a directory's time
    //    to two seconds, the root directory has none on disk, exFAT keeps no
    //    change time, and the drivers have changed how they stamp more than
    //    once; whether each change moves what a poll sees is not certain
    //    enough for pictures.
    //  - NFS, SMB and other network file systems: another machine changes
    //    the directory, this one learns of it only when its cached
    //    attributes expire, and the times come from the server's clock, not
    //    the one a listing's start is read from.
    //  - FUSE (exFAT and NTFS drivers, sshfs, ...): the times are whatever
    //    the daemon answers, possibly cached.
    //  - overlay: a directory's times are those of whichever layer holds it,
    //    and a layer below can change without the one on top noticing.
    default:
        return false;
    }
}

bool MayReuseListing(const ListingFacts& last, const PollFacts& poll)
{
    const DirectoryState& then = last.directory;
    const DirectoryState& now = poll.now;
    if (!poll.same_request || !last.complete || last.met_link_or_untyped)
        return false;
    // The directory at the path must be the one listed, and the one a
    // delete list was built from: the check a listing would make.
    if (!then.valid || !now.valid || !now.identity.SameAs(then.identity))
        return false;
    if (poll.also_same_as != nullptr && !poll.also_same_as->SameAs(now.identity))
        return false;
    if (!(now.modified == then.modified) || !(now.changed == then.changed))
        return false;
    if (now.file_system != then.file_system || !KernelStampsEveryChange(then.file_system))
        return false;
    const FileTime& latest = Earlier(then.modified, then.changed) ? then.changed : then.modified;
    if (Earlier(last.began.wall, Plus(latest, RacySeconds * Nano)))
        return false;
    return !WallClockSetBack(last.began, poll.clock);
}

void CountReusedListing()
{
    listings_reused.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t ListingsReused()
{
    return listings_reused.load(std::memory_order_relaxed);
}
