#include "Dateiseite.h"
#include "MaskList.h"
#include "Sandbox.h"
#include "StringList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

using ::testing::ElementsAre;

namespace {

struct Filterfall {
    // Becomes part of the test's name, so GoogleTest needs it unique and free of spaces and
    // punctuation.
    const char* titel;
    std::string verzeichnis;   // relative to the sandbox
    std::string name;
    std::string_view maske;
    bool filter;
    // True if the name is expected in the listing, false if among those set aside.
    bool bleibt;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Filterfall& f, std::ostream* os)
{
    *os << f.titel;
}

class Ziffernfilter : public ::testing::TestWithParam<Filterfall> {};

// A name the filter drops is set aside, never lost: it still protects its
// raw file.
TEST_P(Ziffernfilter, KeepsOnlyPathsWithADigitBeforeAPeriod)
{
    const Filterfall& f = GetParam();
    Sandbox sandbox;
    sandbox.Anlegen(Datei(f.verzeichnis + "/" + f.name));
    StringList namen;
    StringList ohne_ziffer;
    Namen_Suchen(sandbox.Pfad(f.verzeichnis), f.maske, f.filter, namen, &ohne_ziffer);
    // The two expectations mirror each other: the single file must turn up in exactly one of the
    // lists.
    EXPECT_EQ(namen.ToVector(), f.bleibt ? std::vector<std::string>{f.name} : std::vector<std::string>{});
    EXPECT_EQ(ohne_ziffer.ToVector(), f.bleibt ? std::vector<std::string>{} : std::vector<std::string>{f.name});
}

// A digit must stand directly before some period of the path. "IMG_1a.jpg" has an "a" there and is
// dropped, "IMG_a.v2.jpg" stays because of "2.". Directories count too: the "1." in "JPG/v1.2"
// keeps "IMG_1a.jpg", but in "JPG/a1/.jpg" the slash parts digit and period. The last case shows
// that a mask in capitals is filtered as well.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Ziffernfilter,
    ::testing::Values(
        Filterfall{"CameraName", "JPG", "IMG_1.jpg", Maske_JPG, true, true},
        Filterfall{"EditedCopy", "JPG", "IMG_1a.jpg", Maske_JPG, true, false},
        Filterfall{"EditedWithSuffix", "JPG", "IMG_0815-bearbeitet.jpg", Maske_JPG, true, false},
        Filterfall{"DigitBeforeLaterPeriod", "JPG", "IMG_a.v2.jpg", Maske_JPG, true, true},
        Filterfall{"DirectoryWithDigitPeriod", "JPG/v1.2", "IMG_1a.jpg", Maske_JPG, true, true},
        Filterfall{"PeriodRightAfterADirectoryEndingInADigit", "JPG/a1", ".jpg", Maske_JPG, true, false},
        Filterfall{"FilterOff", "JPG", "IMG_1a.jpg", Maske_JPG, false, true},
        Filterfall{"UpperCaseJpInMask", "JPG", "a.JPG", "*.JPG", true, false}),
    [](const auto& info) { return std::string(info.param.titel); });


// A partner format that a mask also matched would be listed and deleted
// on one side while it protects on the other.
TEST(Partnerformate, NoMaskListsThem)
{
    const MaskList jpg(Maske_JPG), raw(Maske_RAW);
    for (const Seite seite : {Seite::JPG, Seite::RAW})
        for (const Partnerformat& format : Merkmale_Von(seite).partnerformate) {
            const std::string name = "IMG_1." + std::string(format.endung);
            EXPECT_FALSE(jpg.Matches(name) || raw.Matches(name)) << name;
            EXPECT_TRUE(MaskList(Partnermaske(Merkmale_Von(seite).partnerformate)).Matches(name)) << name;
            EXPECT_FALSE(format.wofuer.empty()) << name;
        }
}

// What Eintraege() holds for a file whose name is not among the names built.
constexpr std::uint32_t Keiner = Basisnamenliste::Kein_Eintrag;

TEST(Dateiseite, KeepsTheChosenDirectoryOnceWithoutTrailingSlashes)
{
    struct Fall {
        const char* gewaehlt;
        const char* verzeichnis;
        const char* praefix;
    };
    // The prefix ends in exactly one slash, so that a file name can be appended directly. For the
    // root, stripping stops at "/" instead of leaving an empty directory.
    for (const Fall& f : {Fall{"/a/b", "/a/b", "/a/b/"}, Fall{"/a/b//", "/a/b", "/a/b/"}, Fall{"/", "/", "/"},
                          Fall{"//", "/", "/"}, Fall{"", "", "/"}}) {
        Dateiseite seite(Seite::RAW);
        seite.Verzeichnis_Setzen(f.gewaehlt);
        EXPECT_EQ(seite.Verzeichnis(), f.verzeichnis) << f.gewaehlt;
        EXPECT_EQ(seite.Praefix(), f.praefix) << f.gewaehlt;
    }
}

TEST(Dateiseite, KeepsNamesAndShowsFullPaths)
{
    Sandbox sandbox;
    sandbox.Anlegen({Verz("RAW"), Datei("RAW/IMG_1.CR3"), Datei("RAW/notiz.txt")});
    Dateiseite seite(Seite::RAW);
    // The added slash must not show up doubled in the full paths below.
    seite.Verzeichnis_Setzen(sandbox.Pfad("RAW") + "/");
    seite.Auflisten(true);
    EXPECT_THAT(seite.Dateien().ToVector(), ElementsAre("IMG_1.CR3"));
    EXPECT_THAT(seite.Pfade().ToVector(), ElementsAre(sandbox.Pfad("RAW") + "/IMG_1.CR3"));
    EXPECT_EQ(seite.Zahl(), 1);
    EXPECT_TRUE(seite.Kennung().valid);
}

// A poll lists the side again without building its names: files read since
// then must not be given the entries of the files that stood at their
// places before.
TEST(Dateiseite, AListingReadAfterTheNamesIsAssignedAnew)
{
    Sandbox sandbox;
    sandbox.Anlegen({Verz("RAW"), Datei("RAW/IMG_1.CR3"), Datei("RAW/IMG_3.CR3")});
    Dateiseite seite(Seite::RAW);
    seite.Verzeichnis_Setzen(sandbox.Pfad("RAW"));
    seite.Auflisten(false);
    seite.Namen_Bilden();
    ASSERT_EQ(seite.Eintraege().size(), 2u);

    // As many files as before, one of them new.
    ASSERT_EQ(unlink(sandbox.Pfad("RAW/IMG_1.CR3").c_str()), 0);
    sandbox.Anlegen(Datei("RAW/IMG_2.CR3"));
    seite.Auflisten(false);
    // A directory may list its files in any order, so the expected entry is worked out for each
    // position. IMG_3 keeps the entry from the earlier names; IMG_2 is unknown to them and gets
    // Keiner.
    std::vector<std::uint32_t> erwartet;
    for (std::size_t i = 0; i < seite.Dateien().Count(); ++i)
        erwartet.push_back(seite.Dateien()[i] == "IMG_3.CR3" ? seite.Namen().Finden("IMG_3") : Keiner);
    EXPECT_EQ(seite.Eintraege(), erwartet) << "IMG_2 is not among the names built before";

    // Building the names again takes in IMG_2, so no file is left without an entry.
    seite.Namen_Bilden();
    for (const std::uint32_t e : seite.Eintraege())
        EXPECT_NE(e, Keiner);
}

// The names are read in the listing they were built from. A poll lists the
// side anew without building them; they must still be the names of the
// listing they were built from, however often the side is listed again,
// while the listing itself shows the files now there.
TEST(Dateiseite, NamesOutlastTheListingsReadAfterThem)
{
    Sandbox sandbox;
    sandbox.Anlegen({Verz("JPG"), Datei("JPG/IMG_1.jpg"), Datei("JPG/Urlaub.jpg"), Datei("JPG/IMG_5.HEIC")});
    Dateiseite seite(Seite::JPG);
    seite.Verzeichnis_Setzen(sandbox.Pfad("JPG"));
    seite.Auflisten(true);
    seite.Namen_Bilden();
    const auto namen = [&] {
        std::vector<std::string> inhalt;
        for (std::size_t i = 0; i < seite.Namen().Count(); ++i)
            inhalt.emplace_back(seite.Namen()[i]);
        return inhalt;
    };
    ASSERT_THAT(namen(), ElementsAre("IMG_1"));

    // Names of the same lengths, so that the new ones would lie where the old
    // ones did.
    for (const char* neu : {"IMG_7.jpg", "Reisen.jpg", "IMG_8.HEIC", "IMG_9.jpg"}) {
        for (const char* alt : {"IMG_1.jpg", "Urlaub.jpg", "IMG_5.HEIC", "IMG_7.jpg", "Reisen.jpg", "IMG_8.HEIC"})
            unlink(sandbox.Pfad("JPG/" + std::string(alt)).c_str());
        sandbox.Anlegen(Datei("JPG/" + std::string(neu)));
        seite.Auflisten(true);
        EXPECT_THAT(namen(), ElementsAre("IMG_1")) << "after listing " << neu;
        EXPECT_NE(seite.Namen().Finden("img_1"), Keiner);
        EXPECT_TRUE(seite.Hat_Partner("URLAUB")) << "hidden by the filter before";
        EXPECT_TRUE(seite.Hat_Partner("IMG_5")) << "a partner format before";
        EXPECT_FALSE(seite.Hat_Partner("Reisen"));
    }
    EXPECT_THAT(seite.Dateien().ToVector(), ElementsAre("IMG_9.jpg"));

    seite.Namen_Bilden();
    EXPECT_THAT(namen(), ElementsAre("IMG_9"));
    EXPECT_FALSE(seite.Hat_Partner("IMG_1"));
}

// The JPGs the digit filter keeps out are not listed, but still partners.
TEST(Dateiseite, FilteredJpgsStayPartners)
{
    Sandbox sandbox;
    sandbox.Anlegen({Verz("JPG"), Datei("JPG/IMG_1.jpg"), Datei("JPG/Urlaub.jpg")});
    Dateiseite seite(Seite::JPG);
    seite.Verzeichnis_Setzen(sandbox.Pfad("JPG"));
    seite.Auflisten(true);
    seite.Namen_Bilden();
    // "Urlaub.jpg" has no digit before its period and is set aside, yet it must still count as a
    // partner below.
    EXPECT_THAT(seite.Dateien().ToVector(), ElementsAre("IMG_1.jpg"));
    EXPECT_TRUE(seite.Hat_Partner("Urlaub"));
    EXPECT_TRUE(seite.Hat_Partner("img_1"));
    EXPECT_FALSE(seite.Hat_Partner("IMG_2"));

    // A raw side is pointed at the JPG directory on purpose: had it set names aside like the JPG
    // side, that would not show in Zahl(), which must be 0 because no mask matches.
    Dateiseite raw(Seite::RAW);
    raw.Verzeichnis_Setzen(sandbox.Pfad("JPG"));
    raw.Auflisten(true);
    EXPECT_EQ(raw.Zahl(), 0) << "the raw side has no digit filter and no JPG matches its masks";
}

} // namespace
