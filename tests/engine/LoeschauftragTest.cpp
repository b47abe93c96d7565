#include "Dateiseite.h"
#include "Loeschauftrag.h"
#include "Sandbox.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

// What is left of a list must be the same files in the same directory.
TEST(Loeschauftrag, ARebuiltListIsReplacedWhenADirectoryOrAListedFileIsAnotherOne)
{
    Sandbox sandbox;
    sandbox.Anlegen({Verz("RAW"), Datei("RAW/IMG_1.CR3"), Datei("RAW/IMG_2.CR3")});
    Dateiseite seite(Seite::RAW);
    seite.Verzeichnis_Setzen(sandbox.Pfad("RAW"));
    const auto bilden = [&] {
        seite.Auflisten(false);
        std::vector<std::uint32_t> alle(seite.Dateien().Count());
        for (std::uint32_t i = 0; i < alle.size(); ++i)
            alle[i] = i;
        Loeschauftrag auftrag;
        auftrag.Bilden(seite, alle);
        return auftrag;
    };
    const Loeschauftrag vorher = bilden();
    ASSERT_EQ(vorher.Count(), 2u);
    EXPECT_FALSE(vorher.Ersetzt_Durch(bilden())) << "nothing changed";

    ASSERT_EQ(unlink(sandbox.Pfad("RAW/IMG_2.CR3").c_str()), 0);
    EXPECT_FALSE(vorher.Ersetzt_Durch(bilden())) << "what is left of the list";

    sandbox.Datei("RAW/IMG_1.CR3", "anders und laenger");
    EXPECT_TRUE(vorher.Ersetzt_Durch(bilden())) << "a listed name holds another file";

    const Loeschauftrag nachher = bilden();
    ASSERT_EQ(rename(sandbox.Pfad("RAW").c_str(), sandbox.Pfad("alt").c_str()), 0);
    sandbox.Anlegen({Verz("RAW"), Datei("RAW/IMG_1.CR3")});
    EXPECT_TRUE(nachher.Ersetzt_Durch(bilden())) << "another directory at the path";
}

} // namespace
