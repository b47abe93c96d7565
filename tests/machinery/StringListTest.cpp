#include "StringList.h"

#include <cstdint>
#include <gmock/gmock.h>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Appending a list copies its entries: no later change to either list may
// show in the other, whichever changes first and however; a list appended to
// itself holds its entries twice, though its buffer grows while it reads
// from it.
TEST(StringList, AppendedEntriesAreCopiesAndAListMayAppendItself)
{
    StringList fund;
    fund.Add("/r/a.CR3");
    fund.Add("/r/b.CR3");

    StringList liste;
    liste.AddStrings(fund);
    liste.Add("/r/c.CR3");
    EXPECT_THAT(fund.ToVector(), ElementsAre("/r/a.CR3", "/r/b.CR3"));

    StringList zweite;
    zweite.AddStrings(fund);
    fund.Clear();
    fund.Add("/j/x.jpg");
    EXPECT_THAT(zweite.ToVector(), ElementsAre("/r/a.CR3", "/r/b.CR3"));
    EXPECT_THAT(liste.ToVector(), ElementsAre("/r/a.CR3", "/r/b.CR3", "/r/c.CR3"));

    zweite.Truncate(1);
    liste.AddStrings(liste);
    EXPECT_THAT(zweite.ToVector(), ElementsAre("/r/a.CR3"));
    EXPECT_THAT(liste.ToVector(),
                ElementsAre("/r/a.CR3", "/r/b.CR3", "/r/c.CR3", "/r/a.CR3", "/r/b.CR3", "/r/c.CR3"));
    EXPECT_THAT(fund.ToVector(), ElementsAre("/j/x.jpg"));

    liste.Truncate(0);
    EXPECT_THAT(liste.ToVector(), IsEmpty());
    EXPECT_EQ(liste.TextBytes(), 0u);
}

// Tens of megabytes are reached by growing the buffers many times, on the
// way from heap blocks to mappings that the kernel moves instead of copying;
// every entry must come through whole, also those added from the list itself.
TEST(StringList, GrowingToTensOfMegabytesKeepsEveryEntry)
{
    StringList liste;
    const std::string fuellung(1000, 'x');
    for (int i = 0; i < 24'000; ++i) {
        if (i % 3 == 2)
            liste.Add(liste[static_cast<std::size_t>(i - 1)]);
        else
            liste.Add(std::to_string(i) + fuellung);
    }
    ASSERT_EQ(liste.Count(), 24'000u);
    for (int i = 0; i < 24'000; ++i) {
        const int quelle = i % 3 == 2 ? i - 1 : i;
        ASSERT_EQ(liste[static_cast<std::size_t>(i)], std::to_string(quelle) + fuellung) << i;
    }
    StringList kopie;
    kopie.AddStrings(liste);
    kopie.Add("ende");
    EXPECT_EQ(kopie.Count(), 24'001u);
    EXPECT_EQ(kopie[23'999], liste[23'999]);
    EXPECT_EQ(liste.Count(), 24'000u);
}

// The digit filter drops entries in place, moving the kept bytes left
// within the same buffer.
TEST(StringList, KeepIfDropsInPlaceFromAPosition)
{
    StringList liste;
    for (const char* t : {"vorher", "a1.x", "bb", "c2.xyz", "", "d", "e3.z"})
        liste.Add(t);
    liste.KeepIf(1, [](std::string_view t) { return t.find('.') != std::string_view::npos; });
    EXPECT_EQ(liste.ToVector(), (std::vector<std::string>{"vorher", "a1.x", "c2.xyz", "e3.z"}));
    EXPECT_EQ(liste.TextBytes(), 6u + 4u + 6u + 4u);
    liste.Add("f");
    EXPECT_EQ(liste[4], "f");
    liste.KeepIf(0, [](std::string_view) { return false; });
    EXPECT_TRUE(liste.Empty());
    EXPECT_EQ(liste.TextBytes(), 0u);
}

// Ends are kept modulo the range of their offsets. With one-byte offsets
// the text passes that range every few entries, and once by several times
// within one entry; every way of changing a list must still give back each
// entry and where it begins, as a plain list of strings does.
TEST(StringList, EndsBeyondTheRangeOfTheOffsetsReadRight)
{
    BasicStringList<std::uint8_t> liste;
    std::vector<std::string> modell;
    const auto pruefen = [&](const char* schritt) {
        ASSERT_EQ(liste.Count(), modell.size()) << schritt;
        std::size_t anfang = 0;
        for (std::size_t i = 0; i < modell.size(); ++i) {
            ASSERT_EQ(liste[i], modell[i]) << schritt << ", entry " << i;
            ASSERT_EQ(liste.Offset(i), anfang) << schritt << ", entry " << i;
            ASSERT_EQ(std::string_view(liste.Text() + anfang, modell[i].size()), modell[i]) << schritt;
            anfang += modell[i].size();
        }
        ASSERT_EQ(liste.TextBytes(), anfang) << schritt;
    };
    std::uint32_t zufall = 12345;
    const auto naechste = [&] { return zufall = zufall * 1103515245u + 12345u, (zufall >> 8) % 300; };
    for (int i = 0; i < 60; ++i) {
        const std::string eintrag(i == 17 ? 777 : naechste(), static_cast<char>('a' + i % 26));
        liste.Add(eintrag);
        modell.push_back(eintrag);
    }
    pruefen("added");

    liste.AddStrings(liste);
    const std::vector<std::string> einmal = modell;
    modell.insert(modell.end(), einmal.begin(), einmal.end());
    pruefen("appended to itself");

    liste.Truncate(90);
    modell.resize(90);
    pruefen("truncated");

    std::vector<std::string> beiseite;
    std::size_t k = 0;
    liste.KeepIf(10, [&](std::string_view t) {
        const bool bleibt = k++ % 3 != 1;
        if (!bleibt)
            beiseite.emplace_back(t);
        return bleibt;
    });
    std::vector<std::string> behalten(modell.begin(), modell.begin() + 10);
    std::vector<std::string> weg;
    for (std::size_t i = 10; i < modell.size(); ++i)
        ((i - 10) % 3 != 1 ? behalten : weg).push_back(modell[i]);
    modell = behalten;
    EXPECT_EQ(beiseite, weg);
    pruefen("dropped in place");

    BasicStringList<std::uint8_t> andere;
    andere.Add(std::string(250, 'x'));
    andere.AddStrings(liste);
    modell.insert(modell.begin(), std::string(250, 'x'));
    std::swap(liste, andere);
    pruefen("appended to another list");

    liste.Add("");
    modell.emplace_back();
    liste.Truncate(0);
    modell.clear();
    pruefen("emptied");
    liste.Add("z");
    modell.emplace_back("z");
    pruefen("begun anew");
}

} // namespace
