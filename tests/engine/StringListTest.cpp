#include "StringList.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A list appended whole to an empty one shares its storage; no change to
// either may show in the other, whichever changes first and however.
TEST(StringList, SharedStorageNeverShows)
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

// Whatever was derived from a list is trusted later only while the list's
// version is unchanged, so every change must give a new version, also one
// that restores the same count in a reused buffer, and a copy made when a
// shared store is changed must not carry the original's version.
TEST(StringList, EveryChangeGivesANewVersion)
{
    StringList liste;
    std::vector<StringList::Version> gesehen{liste.CurrentVersion()};
    auto neu = [&](const char* schritt) {
        const StringList::Version v = liste.CurrentVersion();
        for (const StringList::Version& alt : gesehen)
            EXPECT_FALSE(v == alt) << schritt;
        gesehen.push_back(v);
    };
    liste.Add("/r/a.CR3");
    neu("Add");
    liste.Clear();
    neu("Clear of an own store");
    liste.Add("/r/b.CR3");
    neu("Add into the kept buffer");
    StringList andere;
    andere.AddStrings(liste);
    EXPECT_TRUE(andere.CurrentVersion() == liste.CurrentVersion());
    liste.Add("/r/c.CR3");
    neu("Add to a shared store");
    EXPECT_TRUE(andere.CurrentVersion() == gesehen[3]);
    liste.AddStrings(andere);
    neu("AddStrings");
    liste.Truncate(1);
    neu("Truncate");
    liste.Reserve(100, 1000);
    EXPECT_TRUE(liste.CurrentVersion() == gesehen.back()) << "Reserve changes no content";
}

} // namespace
