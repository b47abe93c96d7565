#include "KeyOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> SortedByKeyBytes(const std::vector<std::string>& keys)
{
    std::vector<KeyRecord> records;
    for (std::uint32_t i = 0; i < keys.size(); ++i)
        records.push_back({0, keys[i], i});
    SortByKeyBytes(records.data(), records.data() + records.size(), 0);
    std::vector<std::string> sorted;
    for (const KeyRecord& r : records)
        sorted.push_back(keys[r.entry]);
    return sorted;
}

// The order must be the bytes' order, unsigned, wherever two keys part: in
// the first eight bytes, after a beginning they all share, exactly at a
// multiple of eight, or where one key ends and the other goes on.
TEST(SortByKeyBytes, OrdersAsTheKeysBytes)
{
    const std::string lang(37, 'k');
    const std::vector<std::vector<std::string>> faelle = {
        {"b", "a", "c"},
        {"\xFF", "\x01", "\x80", "\x7F"},
        {"12345678", "1234567", "123456789", "12345678A", "1234567A"},
        {"1234567812345678", "123456781234567", "12345678123456781", "1234567812345677"},
        {lang + "z", lang, lang + "a", lang + "\xC3", lang + "a\x01", "k", lang.substr(1) + "z"},
        {lang + "12345678b", lang + "12345678a", lang + "12345678", lang + "1234567"},
    };
    for (const auto& keys : faelle) {
        std::vector<std::string> erwartet = keys;
        std::sort(erwartet.begin(), erwartet.end());
        EXPECT_EQ(SortedByKeyBytes(keys), erwartet) << keys.front();
    }

    std::mt19937 zufall(7);
    std::vector<std::string> keys;
    for (int i = 0; i < 3000; ++i) {
        std::string key = i % 2 ? lang : "";
        const std::size_t laenge = zufall() % 24;
        for (std::size_t k = 0; k < laenge; ++k)
            key.push_back("ab\x01\xF0"[zufall() % 4]);
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<std::string> gemischt = keys;
    std::shuffle(gemischt.begin(), gemischt.end(), zufall);
    EXPECT_EQ(SortedByKeyBytes(gemischt), keys);
}

} // namespace
