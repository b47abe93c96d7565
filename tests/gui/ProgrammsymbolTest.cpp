/*
 * Decodes the embedded icon and checks its pixel size.
 */
#include "Programmsymbol.h"

#include <gtest/gtest.h>

TEST(Programmsymbol, EmbeddedIconDecodes)
{
    GdkPixbuf* symbol = Programmsymbol_Laden();
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(symbol), 64);
    EXPECT_EQ(gdk_pixbuf_get_height(symbol), 64);
    // The caller owns the reference returned by Programmsymbol_Laden.
    g_object_unref(symbol);
}
