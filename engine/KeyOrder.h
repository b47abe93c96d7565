#pragma once

#include "NameKey.h"
#include "StringList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// Runs work(maker, from, to, half) over [0, n) to make keys, half 0 first.
// Under a collating locale a name's key costs several times what reading its
// directory entry did, and keys are most of an evaluation, so from 65,536
// names on the second half (half 1) runs at the same time on another
// processor, with a key maker of its own (a maker keeps scratch space).
// Where no thread can be started, one pass does it all. An exception of
// either half reaches the caller after both have ended.
void MakeKeysInHalves(const NameKeyMaker& maker, std::size_t n,
                      const std::function<void(const NameKeyMaker&, std::size_t, std::size_t, int)>& work);

// Puts `entries`, positions in `names`, in the order of their names' keys.
// The names must be unique by key.
void SortByKeys(const NameKeyMaker& maker, const StringList& names, std::vector<std::uint32_t>& entries);

// One name to sort: eight bytes of its key inline, the key, and its entry.
struct KeyRecord {
    std::uint64_t head;
    std::string_view key;
    std::uint32_t entry;
};

// Sorts records whose keys are unique and hold no NUL byte by their bytes
// from `depth` on, eight at a time.
void SortByKeyBytes(KeyRecord* first, KeyRecord* last, std::size_t depth);
