#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Items sorted by group with a counting sort, keeping their given order
// within each group: the items of group g are items[begins[g]] up to
// items[begins[g + 1]].
struct Grouped {
    std::vector<std::uint32_t> begins;
    std::vector<std::uint32_t> items;
};

// `hits` holds (group, item) pairs; every group is below `groups`.
Grouped GroupStably(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& hits, std::size_t groups);
