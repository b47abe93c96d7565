#pragma once

#include "BigArray.h"
#include "Tuning.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

// Mixes every byte into a 64-bit hash, eight bytes at a time: a million
// short names are hashed per evaluation.
inline std::uint64_t HashBytes(std::string_view bytes)
{
    constexpr std::uint64_t m = 0x9E3779B97F4A7C15ULL;
    std::uint64_t h = bytes.size() * m;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ w) * m;
        h ^= h >> 29;
    }
    if (i < bytes.size()) {
        std::uint64_t w = 0;
        std::memcpy(&w, bytes.data() + i, bytes.size() - i);
        h = (h ^ w) * m;
    }
    // The final mix of MurmurHash3.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return h;
}

// Finds items kept elsewhere (in a list, by position) through their hash.
// Open addressing over one flat array of slots: a lookup costs one or two
// memory accesses where a node-based map costs several, which shows with a
// million lookups. A slot holds the upper half of its item's hash and the
// item's position + 1; 0 is an empty slot. The caller decides when two items
// are equal, so a hash collision never makes two different items one.
//
// A million names spread over a table of tens of megabytes: nearly every
// first look at a slot misses the caches, so a large side looks up on
// several threads (Basisnamenliste::Fehlende).
//
// Built without open addressing, a node-based map holds the same pairs.
class PositionTable {
public:
    static constexpr std::uint32_t npos = 0xFFFFFFFF;

    PositionTable() = default;
    // Room for `items` items at most half full.
    explicit PositionTable(std::size_t items)
    {
        if (!tuning::kOpenAddressing) {
            nodes_.reserve(items);
            return;
        }
        std::size_t size = 16;
        while (size < 2 * items)
            size *= 2;
        slots_.assign(size, 0);
        mask_ = size - 1;
    }

    // The position of an item equal to the one hashed, or npos.
    template <class Equal>
    std::uint32_t Find(std::uint64_t hash, Equal equal) const
    {
        if (!tuning::kOpenAddressing) {
            const auto [first, last] = nodes_.equal_range(hash);
            for (auto it = first; it != last; ++it)
                if (equal(it->second))
                    return it->second;
            return npos;
        }
        if (slots_.empty())
            return npos;
        for (std::size_t s = hash & mask_;; s = (s + 1) & mask_) {
            const std::uint64_t slot = slots_[s];
            if (slot == 0)
                return npos;
            if ((slot & Tag) == (hash & Tag) && equal(Position(slot)))
                return Position(slot);
        }
    }

    // The position of an equal item already entered, or, when there is
    // none, enters `position` and returns it.
    template <class Equal>
    std::uint32_t FindOrAdd(std::uint64_t hash, std::uint32_t position, Equal equal)
    {
        if (!tuning::kOpenAddressing) {
            if (const std::uint32_t found = Find(hash, equal); found != npos)
                return found;
            nodes_.emplace(hash, position);
            return position;
        }
        for (std::size_t s = hash & mask_;; s = (s + 1) & mask_) {
            const std::uint64_t slot = slots_[s];
            if (slot == 0) {
                slots_[s] = (hash & Tag) | (std::uint64_t{position} + 1);
                return position;
            }
            if ((slot & Tag) == (hash & Tag) && equal(Position(slot)))
                return Position(slot);
        }
    }

private:
    static constexpr std::uint64_t Tag = 0xFFFFFFFF00000000ULL;
    static std::uint32_t Position(std::uint64_t slot) { return static_cast<std::uint32_t>((slot & ~Tag) - 1); }

    BigArray<std::uint64_t> slots_;
    std::size_t mask_ = 0;
    std::unordered_multimap<std::uint64_t, std::uint32_t> nodes_;
};
