#include "KeyOrder.h"

#include "Parallel.h"
#include "BigArray.h"
#include "StringList.h"
#include "Tuning.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Sixteen bytes, so that a million of them take what their keys' offsets
// would.
struct KeyRecord {
    const char* key;
    std::uint32_t length;
    std::uint32_t entry;
};

bool Before(const KeyRecord& a, const KeyRecord& b)
{
    return CompareKeys(std::string_view(a.key, a.length), std::string_view(b.key, b.length)) < 0;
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
    BigArray<KeyRecord> records;
    records.assign(n, KeyRecord{});
    ParallelFor(tuning::kThreads, n, kLeast, [&](std::size_t piece, std::size_t begin, std::size_t end) {
        StringList& own = keys[piece];
        own.Reserve(end - begin, 0);
        std::string key;
        for (std::size_t i = begin; i < end; ++i)
            own.Add(maker.Key(name(entries[i]), key));
        for (std::size_t i = begin; i < end; ++i) {
            const std::string_view k = own[i - begin];
            // A file name's key is a few kilobytes at most.
            if (k.size() > UINT32_MAX)
                throw std::length_error("SortByKeys: key longer than 4 GiB");
            records[i] = {k.data(), static_cast<std::uint32_t>(k.size()), entries[i]};
        }
        std::sort(records.data() + begin, records.data() + end, Before);
        runs[piece] = begin;
    });
    BigArray<KeyRecord> merged;
    if (runs.size() > 2)
        merged.assign(n, KeyRecord{});
    while (runs.size() > 2) {
        const std::size_t pairs = (runs.size() - 1) / 2;
        ParallelFor(tuning::kThreads, pairs, 1, [&](std::size_t, std::size_t first, std::size_t last) {
            for (std::size_t p = first; p < last; ++p) {
                const KeyRecord* from = records.data();
                std::merge(from + runs[2 * p], from + runs[2 * p + 1], from + runs[2 * p + 1], from + runs[2 * p + 2],
                           merged.data() + runs[2 * p], Before);
            }
        });
        // A run left without a partner goes over as it is.
        if ((runs.size() - 1) % 2 == 1)
            std::copy(records.data() + runs[runs.size() - 2], records.data() + n, merged.data() + runs[runs.size() - 2]);
        std::swap(records, merged);
        std::vector<std::size_t> joined;
        for (std::size_t k = 0; k + 1 < runs.size(); k += 2)
            joined.push_back(runs[k]);
        joined.push_back(n);
        runs.swap(joined);
    }
    for (std::size_t i = 0; i < n; ++i)
        entries[i] = records[i].entry;
}
