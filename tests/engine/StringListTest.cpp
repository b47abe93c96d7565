#include "StringList.h"

#include <gmock/gmock.h>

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

} // namespace
