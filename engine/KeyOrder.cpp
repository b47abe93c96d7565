#include "KeyOrder.h"

#include "Parallel.h"
#include "StringList.h"
#include "Tuning.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

struct KeyRecord {
    std::string_view key;
    std::uint32_t entry;
};

bool Before(const KeyRecord& a, const KeyRecord& b)
{
    return CompareKeys(a.key, b.key) < 0;
}

} // namespace

// A large list is cut into runs, each keyed and sorted on a thread of its
// own, and the runs are merged pairwise. The keys are unique, so the order
// that comes out is the one a single sort gives.
void SortByKeys(const NameKeyMaker& maker, const NameOfEntry& name, std::vector<std::uint32_t>& entries)
{
    if (entries.size() < 2)
        return;
    constexpr std::size_t kLeast = 8192;
    const std::size_t n = entries.size();
    std::vector<StringList> keys(ParallelPieces(tuning::kThreads, n, kLeast));
    std::vector<std::size_t> runs(keys.size() + 1, n);
    std::vector<KeyRecord> records(n);
    ParallelFor(tuning::kThreads, n, kLeast, [&](std::size_t piece, std::size_t begin, std::size_t end) {
        StringList& own = keys[piece];
        own.Reserve(end - begin, 0);
        std::string key;
        for (std::size_t i = begin; i < end; ++i)
            own.Add(maker.Key(name(entries[i]), key));
        for (std::size_t i = begin; i < end; ++i)
            records[i] = {own[i - begin], entries[i]};
        std::sort(records.begin() + static_cast<std::ptrdiff_t>(begin),
                  records.begin() + static_cast<std::ptrdiff_t>(end), Before);
        runs[piece] = begin;
    });
    std::vector<KeyRecord> merged(runs.size() > 2 ? n : 0);
    while (runs.size() > 2) {
        const std::size_t pairs = (runs.size() - 1) / 2;
        ParallelFor(tuning::kThreads, pairs, 1, [&](std::size_t, std::size_t first, std::size_t last) {
            for (std::size_t p = first; p < last; ++p) {
                const auto at = [&](std::size_t k) { return static_cast<std::ptrdiff_t>(runs[k]); };
                std::merge(records.begin() + at(2 * p), records.begin() + at(2 * p + 1),
                           records.begin() + at(2 * p + 1), records.begin() + at(2 * p + 2),
                           merged.begin() + at(2 * p), Before);
            }
        });
        // A run left without a partner goes over as it is.
        if ((runs.size() - 1) % 2 == 1)
            std::copy(records.begin() + static_cast<std::ptrdiff_t>(runs[runs.size() - 2]), records.end(),
                      merged.begin() + static_cast<std::ptrdiff_t>(runs[runs.size() - 2]));
        records.swap(merged);
        std::vector<std::size_t> joined;
        for (std::size_t k = 0; k + 1 < runs.size(); k += 2)
            joined.push_back(runs[k]);
        joined.push_back(n);
        runs.swap(joined);
    }
    for (std::size_t i = 0; i < n; ++i)
        entries[i] = records[i].entry;
}
