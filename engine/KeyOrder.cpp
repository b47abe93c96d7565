#include "KeyOrder.h"

#include "StringList.h"

#include <algorithm>
#include <string>
#include <string_view>

void SortByKeys(const NameKeyMaker& maker, const NameOfEntry& name, std::vector<std::uint32_t>& entries)
{
    if (entries.size() < 2)
        return;
    StringList keys;
    keys.Reserve(entries.size(), 0);
    std::string key;
    for (const std::uint32_t e : entries)
        keys.Add(maker.Key(name(e), key));
    struct KeyRecord {
        std::string_view key;
        std::uint32_t entry;
    };
    std::vector<KeyRecord> records(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        records[i] = {keys[i], entries[i]};
    std::sort(records.begin(), records.end(),
              [](const KeyRecord& a, const KeyRecord& b) { return CompareKeys(a.key, b.key) < 0; });
    for (std::size_t i = 0; i < records.size(); ++i)
        entries[i] = records[i].entry;
}
