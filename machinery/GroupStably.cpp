/*
 * Three passes count each group's items, sum the counts into start offsets and place the items.
 */
#include "GroupStably.h"

Grouped GroupStably(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& hits, std::size_t groups)
{
    Grouped result;
    result.begins.assign(groups + 1, 0);
    for (const auto& [group, item] : hits)
        ++result.begins[group + 1];
    for (std::size_t g = 0; g < groups; ++g)
        result.begins[g + 1] += result.begins[g];
    result.items.resize(hits.size());
    // A separate cursor per group, since placing advances it while begins must keep the starts.
    std::vector<std::uint32_t> next(result.begins.begin(), result.begins.end() - 1);
    for (const auto& [group, item] : hits)
        result.items[next[group]++] = item;
    return result;
}
