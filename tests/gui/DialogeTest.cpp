/*
 * Checks path resolution on real directories and links in a sandbox.
 */
#include "Dialoge.h"
#include "Sandbox.h"

#include <gtest/gtest.h>

#include <string>

TEST(Physischer_Pfad, ResolvesLinksAndDropsTrailingSlashes)
{
    Sandbox s;
    s.Anlegen({Verz("echt/JPG"), Link("link", "echt")});
    const std::string echt = Physischer_Pfad(s.Pfad("echt/JPG"));
    EXPECT_EQ(Physischer_Pfad(s.Pfad("link/JPG")), echt);
    EXPECT_EQ(Physischer_Pfad(s.Pfad("link/JPG/")), echt);
    EXPECT_EQ(Physischer_Pfad("/"), "/");
    EXPECT_EQ(Physischer_Pfad("//"), "/");
    // "weg" is not created in the sandbox, yet its trailing slash must go.
    EXPECT_EQ(Physischer_Pfad(s.Pfad("weg/")), s.Pfad("weg"));
}
