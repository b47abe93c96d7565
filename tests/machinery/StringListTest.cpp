#include "StringList.h"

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

} // namespace
