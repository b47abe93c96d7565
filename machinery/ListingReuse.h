#pragma once

// Whether a poll may take a directory's last listing for the one it would
// make now, without reading a single entry. Only when nothing the listing
// depended on can have changed: the same directory at the path, its times
// as they were before the listing read it, and those times old enough that
// no change made during or after the listing can carry them; no entry
// judged through a link; a file system whose directory times follow every
// change; the same request. Whatever is in doubt lists again.

#include "ListDirectory.h"

#include <cstdint>

// What a poll knows right before it would list a directory again.
struct PollFacts {
    // The directory at the path now, opened without following a link in
    // its place (DirectoryStateAt).
    DirectoryState now;
    ListingClock clock;
    // The listing would be asked exactly what the last one was: the same
    // path, masks and filter.
    bool same_request = false;
    // Where a delete list is armed for the directory: the identity of the
    // directory it was built from, which the directory must still have.
    const DirectoryIdentity* also_same_as = nullptr;
};

// How long after a directory's times a listing must have begun before a
// change can no longer hide behind them. A change made while or after the
// listing reads gets the time of its moment, but file systems keep times
// coarsely (whole seconds in the small inodes of old ext2/3 file systems,
// two seconds on FAT) and the kernel stamps them from a clock that lags by
// a tick: a change in the same step as the last one before the listing
// would leave the times as the listing saw them.
inline constexpr std::int64_t RacySeconds = 2;

// Whether listing again is sure to give exactly what the last listing gave.
// A pure function of what was recorded, so every rule can be tried alone.
bool MayReuseListing(const ListingFacts& last, const PollFacts& poll);

// Whether this kernel stamps every change on this type of file system
// (statfs's f_type) with its own clock, as this machine sees it at once: a
// directory's modification and change time move with every entry made,
// removed or renamed in it, and a file's change time with every change of
// the file, to a time no earlier than the change.
bool KernelStampsEveryChange(std::int64_t file_system);

// Counts a poll that took its last listing; ListingsReused tells tests how
// many did in this process.
void CountReusedListing();
std::uint64_t ListingsReused();
