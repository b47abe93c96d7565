#pragma once

#include "ListDirectory.h"
#include "ListingReuse.h"

#include <cstdint>
#include <string>

// The wall clock listings and polls read runs ahead for one scope, so the
// directories a test has just made look as if they had been left alone that
// long and a poll may take their last listing; put right when the scope
// ends, also when an assertion ends the test early.
class ListingClockAhead {
public:
    explicit ListingClockAhead(std::int64_t seconds) { AdvanceListingClock(seconds); }
    ~ListingClockAhead() { AdvanceListingClock(0); }
    ListingClockAhead(const ListingClockAhead&) = delete;
    ListingClockAhead& operator=(const ListingClockAhead&) = delete;
};

// Why a poll can never take a listing of `directory` whatever the clock
// says, because of the file system it lies on (a sandbox on an overlay or a
// network share); empty when it can.
inline std::string WhyNeverReused(const std::string& directory)
{
    const DirectoryState state = DirectoryStateAt(directory);
    if (!state.valid)
        return directory + " cannot be examined";
    if (!KernelStampsEveryChange(state.file_system))
        return directory + " lies on a file system whose directory times are not trusted (type " +
               std::to_string(state.file_system) + ")";
    return {};
}
