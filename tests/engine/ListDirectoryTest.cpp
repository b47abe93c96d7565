/*
 * Checks which directory entries Dateien_Suchen keeps, in what order and with which bytes. Each
 * test lays out files in the fixture's sandbox, runs the search on the engine object that Paar
 * built, and compares full paths made with J() and R(). The tests for appending and for
 * permissions call the engine directly because they need their own list; the others go through
 * Suchen, which starts from an empty one.
 */
#include "Benutzer.h"
#include "Paar.h"

#include <algorithm>
#include <dirent.h>
#include <gmock/gmock.h>
#include <ostream>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

class DateienSuchen : public Paar {
protected:
    std::vector<std::string> Suchen(const std::string& verzeichnis, std::string_view maske, bool filter)
    {
        StringList ziel;
        zustand->Dateien_Suchen(ziel, verzeichnis, maske, filter);
        return ziel.ToVector();
    }

    // The names of a directory in the order the system returns them.
    static std::vector<std::string> Systemreihenfolge(const std::string& verzeichnis)
    {
        std::vector<std::string> namen;
        DIR* d = opendir(verzeichnis.c_str());
        // Delivers "." and ".." as well, so a caller that compares with a search has to drop them.
        while (const dirent* e = readdir(d))
            namen.emplace_back(e->d_name);
        closedir(d);
        return namen;
    }
};

TEST_F(DateienSuchen, KeepsFilesLinksToFilesHiddenAndSpecialFilesOnly)
{
    sandbox.Anlegen({
        Datei("JPG/IMG_1.JPG"),
        Verz("JPG/sub.jpg"),
        Link("JPG/link.jpg", "IMG_1.JPG"),
        Link("JPG/dangling.jpg", "nirgends.jpg"),
        Link("JPG/dirlink.jpg", "sub.jpg"),
        Datei("JPG/.IMG_2.jpg"),
        Fifo("JPG/fifo.jpg"),
        Datei("JPG/x.heic"),
        Datei("JPG/notes.txt"),
        Datei("JPG/sub.jpg/inner_1.jpg"),
    });
    // sub.jpg and dirlink.jpg fit the mask by name, so only their type keeps them out. inner_1.jpg
    // is missing because the search does not descend.
    EXPECT_THAT(Suchen(Jpg(), Maske_JPG, false),
                UnorderedElementsAre(J("IMG_1.JPG"), J("link.jpg"), J(".IMG_2.jpg"), J("fifo.jpg")));
}

TEST_F(DateienSuchen, KeepsTheOrderTheSystemReturns)
{
    // 7919 % 40 is 39, so the files are made as F0, F39, F38 down to F1, each number once. Names
    // made in sorted order could hide a search that sorts its result.
    for (int i = 0; i < 40; ++i)
        sandbox.Datei("RAW/F" + std::to_string(i * 7919 % 40) + ".CR3");
    std::vector<std::string> erwartet;
    for (const auto& n : Systemreihenfolge(Raw()))
        if (n != "." && n != "..")
            erwartet.push_back(R(n));
    EXPECT_THAT(Suchen(Raw(), Maske_RAW, false), ElementsAreArray(erwartet));
}

TEST_F(DateienSuchen, NamesKeepTheirExactBytes)
{
    // Bytes that are not UTF-8, a quote, a line feed, a backslash: each must come back unescaped
    // and unconverted.
    const std::vector<std::string> namen = {"IMG_\xFF\xFE.CR3", "Tom's Bild 1.CR3", "a\nb.cr3", "back\\slash.CR3",
                                            "\"q\".dng"};
    for (const auto& n : namen)
        sandbox.Datei("RAW/" + n);
    std::vector<std::string> erwartet;
    for (const auto& n : namen)
        erwartet.push_back(R(n));
    EXPECT_THAT(Suchen(Raw(), Maske_RAW, false), ::testing::UnorderedElementsAreArray(erwartet));
}

TEST_F(DateienSuchen, TrailingSlashesDoNotDoubleTheSeparator)
{
    sandbox.Datei("RAW/a.CR3");
    EXPECT_THAT(Suchen(Raw() + "/", Maske_RAW, false), ElementsAre(R("a.CR3")));
    EXPECT_THAT(Suchen(Raw() + "//", Maske_RAW, false), ElementsAre(R("a.CR3")));
}

TEST_F(DateienSuchen, NothingForMissingOrNonDirectoryPaths)
{
    // nurverz holds just a directory whose name fits the mask, so it must count as empty.
    sandbox.Anlegen({Datei("RAW/a.CR3"), Verz("leer"), Verz("nurverz/x.CR3")});
    EXPECT_THAT(Suchen(sandbox.Pfad("fehlt"), Maske_RAW, false), IsEmpty());
    EXPECT_THAT(Suchen(R("a.CR3"), Maske_RAW, false), IsEmpty());
    EXPECT_THAT(Suchen("", Maske_RAW, false), IsEmpty());
    EXPECT_THAT(Suchen(sandbox.Pfad("leer"), Maske_RAW, false), IsEmpty());
    EXPECT_THAT(Suchen(sandbox.Pfad("nurverz"), Maske_RAW, false), IsEmpty());
    // The explicit length keeps the NUL in the string. Cut off at that NUL, the path would be
    // Raw() itself, and a.CR3 would be found.
    EXPECT_THAT(Suchen(Raw() + std::string("\0/x", 3), Maske_RAW, false), IsEmpty());
}

TEST_F(DateienSuchen, AppendsToTheTarget)
{
    sandbox.Anlegen({Datei("RAW/a.CR3"), Datei("JPG/b_1.jpg")});
    StringList ziel;
    ziel.Add("vorher");
    zustand->Dateien_Suchen(ziel, Raw(), Maske_RAW, false);
    zustand->Dateien_Suchen(ziel, Jpg(), Maske_JPG, true);
    EXPECT_THAT(ziel.ToVector(), ElementsAre("vorher", R("a.CR3"), J("b_1.jpg")));
}

// Permission cases run as an ordinary user: root reads any directory.
TEST_F(DateienSuchen, NothingFromUnreadableOrUnsearchableDirectories)
{
    // The unprivileged user must be able to pass through the sandbox's root, or every count below
    // would be 0 for the wrong reason.
    sandbox.Rechte("", 0755);
    sandbox.Anlegen({Datei("RAW/a.CR3"), Link("RAW/l.CR3", "a.CR3"), Verz("zu"), Datei("zu/a.CR3"),
                     Verz("nurlesen"), Datei("nurlesen/a.CR3"), Datei("nurlesen/b.CR3")});
    sandbox.Rechte("zu", 0);
    // Read without search permission: the names can be listed, but the entries behind them cannot
    // be examined, so neither file may be reported.
    sandbox.Rechte("nurlesen", 0444);
    auto anzahl = [this](const std::string& verzeichnis) {
        return Als_Benutzer([&] {
            StringList ziel;
            zustand->Dateien_Suchen(ziel, verzeichnis, Maske_RAW, false);
            return static_cast<int>(ziel.Count());
        });
    };
    // The control for the two zeros below: a.CR3 and the link l.CR3 make 2.
    EXPECT_EQ(anzahl(Raw()), 2) << "the unprivileged child must see an ordinary directory";
    EXPECT_EQ(anzahl(sandbox.Pfad("zu")), 0);
    EXPECT_EQ(anzahl(sandbox.Pfad("nurlesen")), 0);
}

} // namespace
