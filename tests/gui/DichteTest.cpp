/*
 * Checks dpi rounding and length scaling against 96 dpi.
 */
#include "Dichte.h"

#include <gtest/gtest.h>

TEST(Dichte, RoundsTheDisplayToWholeDotsPerInchAndScalesLengths)
{
    EXPECT_EQ(Dpi_Runden(1280, 226), 144);   // 143.86
    EXPECT_EQ(Dpi_Runden(1280, 339), 96);    // 95.9
    // A display width of zero cannot be divided by, so 96 is expected.
    EXPECT_EQ(Dpi_Runden(1280, 0), 96);
    EXPECT_EQ(Skaliert(454, 144), 681);
    EXPECT_EQ(Skaliert(25, 144), 38);        // 37.5 rounds up
    EXPECT_EQ(Skaliert(11, 144), 17);
    EXPECT_EQ(Skaliert(454, 96), 454);
    EXPECT_EQ(Skaliert(454, 120), 568);      // 567.5
}
