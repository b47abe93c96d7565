/*
 * Builds a hash table over the names once, in the constructor, and answers lookups by walking the
 * same probe sequence. The table holds positions only, so every match is confirmed by reading the
 * string list, which must outlive the index.
 */
#include "NameIndex.h"

#include <functional>

namespace {

std::uint64_t Hash(std::string_view name)
{
    return std::hash<std::string_view>{}(name);
}

} // namespace

NameIndex::NameIndex(const StringList& names) : names_(names)
{
    // A power of two lets the mask replace a division. At most half the slots fill, so each probe
    // loop meets an empty one and ends: 9 names need 18 slots and get 32.
    std::size_t size = 16;
    while (size < 2 * names.Count())
        size *= 2;
    slots_.assign(size, 0);
    mask_ = size - 1;
    for (std::size_t i = 0; i < names.Count(); ++i) {
        const std::string_view name = names[i];
        const std::uint64_t h = Hash(name);
        const std::uint64_t tag = h & 0xFFFFFFFF00000000ULL;
        for (std::size_t s = h & mask_;; s = (s + 1) & mask_) {
            const std::uint64_t slot = slots_[s];
            if (slot == 0) {
                slots_[s] = tag | (i + 1);
                break;
            }
            // An equal name stays with its first entry.
            if ((slot & 0xFFFFFFFF00000000ULL) == tag && names_[(slot & 0xFFFFFFFFULL) - 1] == name)
                break;
        }
    }
}

std::size_t NameIndex::Find(std::string_view name) const
{
    const std::uint64_t h = Hash(name);
    const std::uint64_t tag = h & 0xFFFFFFFF00000000ULL;
    for (std::size_t s = h & mask_;; s = (s + 1) & mask_) {
        const std::uint64_t slot = slots_[s];
        // Nothing is ever removed, so the first gap proves the name absent.
        if (slot == 0)
            return npos;
        if ((slot & 0xFFFFFFFF00000000ULL) == tag) {
            const std::size_t i = (slot & 0xFFFFFFFFULL) - 1;
            if (names_[i] == name)
                return i;
        }
    }
}
