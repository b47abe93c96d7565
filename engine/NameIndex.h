#pragma once

#include "StringList.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Finds entries of a string list by their exact bytes. Open addressing over
// one flat array: a lookup costs one or two memory accesses where a
// node-based map costs several, which shows with a million lookups.
// The list must not change while the index is in use.
class NameIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit NameIndex(const StringList& names);

    // The position of the first entry equal to `name`, or npos.
    std::size_t Find(std::string_view name) const;

private:
    const StringList& names_;
    // Upper half: the upper half of the name's hash; lower half: position + 1;
    // 0 is an empty slot.
    std::vector<std::uint64_t, BigBufferAllocator<std::uint64_t>> slots_;
    std::size_t mask_ = 0;
};
