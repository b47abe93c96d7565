// The small pairs the rules for twins, caseless partners, hidden JPGs and
// partners in formats no mask lists were worked out with, judged by hand here. The random trees only hold the engine
// and the model against each other; a rule both read the same wrong way would
// pass there, so both are held against these outcomes as well.

#include "Dateinamen.h"
#include "Gebietsschema.h"
#include "Protokollfenster.h"
#include "ReferenceModel.h"
#include "Sandbox.h"

#include "Vergleichszustand.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Twins(const std::vector<std::string>& names)
{
    std::vector<std::string> twins;
    for (const std::string& name : names)
        twins.push_back("._" + name);
    return twins;
}

const std::string kCafeNfc = "Caf\xc3\xa9";
const std::string kCafeNfd = "Cafe\xcc\x81";
const std::string kStrasse = "Stra\xc3\x9f" "e";
const std::string kStrasseCapitalSharpS = "STRA\xe1\xba\x9e" "E";

struct Example {
    const char* name;
    const char* locale;
    std::vector<std::string> jpg;
    std::vector<std::string> raw;
    bool raw_mode;
    bool digit_filter;
    std::size_t jpg_count;
    bool guard;
    // File names on the cleaned side, in the order of the delete list.
    std::vector<std::string> listed;
    // Copied in ("jpg/..." or "raw/...") after the list is shown, before the
    // deletion pass, and the listed files they must save.
    std::vector<std::string> back;
    std::set<std::string> saved;
};

void PrintTo(const Example& e, std::ostream* os)
{
    *os << e.name;
}

class RuleExample : public ::testing::TestWithParam<Example> {
protected:
    std::string Cleaned(const std::string& name) const
    {
        return sandbox_.Pfad((GetParam().raw_mode ? "raw/" : "jpg/") + name);
    }

    Sandbox sandbox_;
};

TEST_P(RuleExample, ModelAndEngineBothGiveTheWorkedOutcome)
{
    const Example& e = GetParam();
    const Gebietsschema locale(e.locale);
    ASSERT_TRUE(locale.Ok()) << "locale " << e.locale << " is missing; scripts/install-deps.sh generates it";
    sandbox_.Anlegen({Verz("jpg"), Verz("raw")});
    for (const std::string& name : e.jpg)
        sandbox_.Datei("jpg/" + name);
    for (const std::string& name : e.raw)
        sandbox_.Datei("raw/" + name);
    std::vector<std::string> listed;
    for (const std::string& name : e.listed)
        listed.push_back(Cleaned(name));

    const reference::Setup setup{sandbox_.Pfad("jpg"), sandbox_.Pfad("raw"), e.raw_mode, e.digit_filter};
    const reference::Outcome model = reference::Evaluate(setup);
    EXPECT_EQ(model.guard_tripped, e.guard);
    EXPECT_EQ(model.delete_list, listed);
    EXPECT_EQ(model.jpg_files.size(), e.jpg_count);

    Protokollfenster window;
    Vergleichszustand z(window, Systemdienste{Systemdienste::Standard().Entfernen, [] {}});
    z.Modus_RAW = e.raw_mode;
    z.Ziffernfilter = e.digit_filter;
    z.Verzeichnis_Gewaehlt(Seite::JPG, setup.jpg_dir);
    z.Verzeichnis_Gewaehlt(Seite::RAW, setup.raw_dir);
    EXPECT_EQ(window.beschriftung[Steuerelement::Label_Loeschen] == "offenbar nicht passende Verzeichnisse", e.guard);
    EXPECT_EQ(z.Loeschliste.ToVector(), listed);
    EXPECT_EQ(static_cast<std::size_t>(z.Zahl_JPG), e.jpg_count);
    if (listed.empty() || ::testing::Test::HasFailure())
        return;

    for (const std::string& path : e.back)
        sandbox_.Datei(path);
    std::vector<std::string> going;
    std::set<std::string> gone;
    for (const std::string& name : e.listed) {
        if (e.saved.count(name) != 0)
            continue;
        going.push_back(Cleaned(name));
        gone.insert((e.raw_mode ? "raw/" : "jpg/") + name);
    }
    EXPECT_EQ(reference::StillOrphaned(setup, listed), going);

    const Sandbox::Bestand before = sandbox_.Bestand_Aufnehmen();
    z.Loeschen();
    EXPECT_EQ(Unterschied_Zwischen(before, sandbox_.Bestand_Aufnehmen()).weg, gone);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, RuleExample,
    ::testing::Values(
        // A Mac's twins have an empty base name and count on neither side of
        // the guard: six orphans of six pictures, not of twelve files.
        Example{"TwinsOnBothSidesDoNotHideAWrongPairRaw", "de_DE.UTF-8",
                Plus(Nummeriert("IMG_", 101, 104, ".JPG"), {"._IMG_101.JPG"}),
                Plus(Nummeriert("DSC_", 1, 6, ".ARW"), Twins(Nummeriert("DSC_", 1, 6, ".ARW"))), true, true, 5, true, {},
                {}, {}},
        Example{"TwinsOnBothSidesDoNotHideAWrongPairJpg", "de_DE.UTF-8",
                Plus(Nummeriert("IMG_", 101, 104, ".JPG"), {"._IMG_101.JPG"}),
                Plus(Nummeriert("DSC_", 1, 6, ".ARW"), Twins(Nummeriert("DSC_", 1, 6, ".ARW"))), false, true, 5, true,
                {}, {}, {}},
        Example{"UnpartneredTwinsAreNeitherListedNorOrphans", "de_DE.UTF-8", Nummeriert("DSC_", 1, 6, ".JPG"),
                Plus(Nummeriert("DSC_", 1, 6, ".ARW"), Twins(Nummeriert("DSC_", 1, 6, ".ARW"))), true, true, 6, false,
                {}, {}, {}},
        // Two orphans of four pictures is not more than half; counted with
        // the four unpartnered twins it would be six of eight.
        Example{"UnpartneredTwinsDoNotTripTheGuard", "C.UTF-8", Nummeriert("DSC_", 1, 2, ".JPG"),
                Plus(Nummeriert("DSC_", 1, 4, ".ARW"), Twins(Nummeriert("DSC_", 1, 4, ".ARW"))), true, true, 2, false,
                {"DSC_3.ARW", "DSC_4.ARW"}, {}, {}},
        // Composed against decomposed, ẞ and SS against ß: the same picture
        // to a reader, in any locale. CAFE+◌́ has no upper-case rule to pair
        // it with Café.
        Example{"CaselessPartnersRawGerman", "de_DE.UTF-8",
                Plus(Nummeriert("IMG_", 1, 3, ".jpg"),
                     {kCafeNfc + "_1.jpg", kStrasse + "_1.jpg", kStrasse + "_2.jpg", kCafeNfc + "_3.jpg"}),
                Plus(Nummeriert("IMG_", 1, 3, ".CR2"), {kCafeNfd + "_1.CR2", kStrasseCapitalSharpS + "_1.CR2",
                                                      "STRASSE_2.CR2", "CAFE\xcc\x81_3.CR2", "IMG_9.CR2"}),
                true, true, 7, false, {"IMG_9.CR2"}, {}, {}},
        Example{"CaselessPartnersRawUnicode", "C.UTF-8",
                Plus(Nummeriert("IMG_", 1, 3, ".jpg"),
                     {kCafeNfc + "_1.jpg", kStrasse + "_1.jpg", kStrasse + "_2.jpg", kCafeNfc + "_3.jpg"}),
                Plus(Nummeriert("IMG_", 1, 3, ".CR2"), {kCafeNfd + "_1.CR2", kStrasseCapitalSharpS + "_1.CR2",
                                                      "STRASSE_2.CR2", "CAFE\xcc\x81_3.CR2", "IMG_9.CR2"}),
                true, true, 7, false, {"IMG_9.CR2"}, {}, {}},
        Example{"CaselessPartnersJpgUnicode", "C.UTF-8",
                Plus(Nummeriert("IMG_", 1, 3, ".jpg"),
                     {kCafeNfd + "_1.jpg", kStrasseCapitalSharpS + "_1.jpg", "STRASSE_2.jpg", "IMG_8.jpg"}),
                Plus(Nummeriert("IMG_", 1, 3, ".CR2"), {kCafeNfc + "_1.CR2", kStrasse + "_1.CR2", kStrasse + "_2.CR2"}),
                false, true, 7, false, {"IMG_8.jpg"}, {}, {}},
        // A name that is no UTF-8 has no caseless form: its bytes alone
        // decide, so the decomposed é beside it pairs nothing.
        Example{"InvalidUtf8PairsOnlyByTheOldRules", "C.UTF-8",
                Plus(Nummeriert("IMG_", 1, 3, ".jpg"), {kCafeNfc + "\xff_1.jpg"}),
                Plus(Nummeriert("IMG_", 1, 3, ".CR2"), {kCafeNfd + "\xff_1.CR2"}), true, true, 4, false,
                {kCafeNfd + "\xff_1.CR2"}, {}, {}},
        // The digit filter hides Urlaub.jpg from the list, not from its raw
        // file.
        Example{"HiddenJpgKeepsItsRawFile", "de_DE.UTF-8", {"IMG_1.jpg", "IMG_2.jpg", "Urlaub.jpg"},
                {"IMG_1.CR2", "IMG_2.CR2", "Urlaub.CR2", "IMG_9.CR2"}, true, true, 2, false, {"IMG_9.CR2"}, {}, {}},
        Example{"WithoutTheFilterOnlyTheCountChanges", "de_DE.UTF-8", {"IMG_1.jpg", "IMG_2.jpg", "Urlaub.jpg"},
                {"IMG_1.CR2", "IMG_2.CR2", "Urlaub.CR2", "IMG_9.CR2"}, true, false, 3, false, {"IMG_9.CR2"}, {}, {}},
        Example{"HiddenJpgIsNotDeletedInJpgMode", "de_DE.UTF-8",
                {"IMG_1.jpg", "IMG_2.jpg", "IMG_7.jpg", "Urlaub.jpg"}, {"IMG_1.CR2", "IMG_2.CR2"}, false, true, 3,
                false, {"IMG_7.jpg"}, {}, {}},
        // Without the hidden JPGs four of five raw files would be orphans.
        Example{"HiddenJpgsKeepTheGuardQuiet", "de_DE.UTF-8",
                {"IMG_1.jpg", "Urlaub.jpg", "Hochzeit.jpg", "Feier.jpg"},
                {"IMG_1.CR2", "Urlaub.CR2", "Hochzeit.CR2", "Feier.CR2", "IMG_9.CR2"}, true, true, 1, false,
                {"IMG_9.CR2"}, {}, {}},
        // Partners copied back while the list is shown, spelled the other
        // way or hidden by the filter, save their pictures from the pass.
        Example{"PartnersBackBeforeThePass", "C.UTF-8", Nummeriert("IMG_", 1, 4, ".jpg"),
                Plus(Nummeriert("IMG_", 1, 4, ".CR2"), {"Urlaub.CR2", kStrasse + "_5.CR2", "IMG_9.CR2"}), true, true, 4,
                false, {"IMG_9.CR2", kStrasse + "_5.CR2", "Urlaub.CR2"}, {"jpg/Urlaub.jpg", "jpg/STRASSE_5.jpg"},
                {"Urlaub.CR2", kStrasse + "_5.CR2"}},
        Example{"DecomposedPartnerBackBeforeTheJpgPass", "C.UTF-8",
                Plus(Nummeriert("IMG_", 1, 4, ".jpg"), {kCafeNfc + "_5.jpg", "IMG_9.jpg"}), Nummeriert("IMG_", 1, 4, ".CR3"),
                false, true, 6, false, {kCafeNfc + "_5.jpg", "IMG_9.jpg"}, {"raw/" + kCafeNfd + "_5.CR3"},
                {kCafeNfc + "_5.jpg"}},
        // A card shared by a Canon and an Olympus or Panasonic body: the
        // other maker's raw files keep their JPGs, though no mask lists them.
        Example{"OtherMakersRawKeepTheirJpgs", "de_DE.UTF-8",
                Plus(Nummeriert("IMG_", 1, 20, ".jpg"), {"P1010001.JPG", "PA010001.JPG"}),
                Plus(Nummeriert("IMG_", 1, 20, ".CR2"), {"P1010001.RW2", "PA010001.ORF"}), false, true, 22, false, {},
                {}, {}},
        Example{"HeifKeepsItsRawFile", "de_DE.UTF-8",
                Plus(Nummeriert("IMG_", 1, 20, ".jpg"), {"IMG_21.HEIC", "IMG_22.heif"}),
                Nummeriert("IMG_", 1, 22, ".CR3"), true, true, 20, false, {}, {}, {}},
        // An editor's sidecar is no picture: the raw file is gone.
        Example{"SidecarsKeepNothing", "de_DE.UTF-8", Nummeriert("IMG_", 1, 10, ".JPG"),
                Plus(Nummeriert("IMG_", 1, 9, ".CR2"), {"IMG_10.CR2.xmp", "IMG_10.xmp"}), false, true, 10, false,
                {"IMG_10.JPG"}, {}, {}},
        // Without the ORF and the RW2 three of four JPGs would be orphans.
        Example{"FormatPartnersKeepTheGuardQuiet", "C.UTF-8", Nummeriert("IMG_", 1, 4, ".JPG"),
                {"IMG_1.CR2", "img_2.orf", "IMG_3.RW2"}, false, true, 4, false, {"IMG_4.JPG"}, {}, {}},
        Example{"RawFormatBesideTheJpgsKeepsNoRawFile", "de_DE.UTF-8", Plus(Nummeriert("IMG_", 1, 4, ".jpg"), {"IMG_5.ORF"}),
                Nummeriert("IMG_", 1, 5, ".CR2"), true, true, 4, false, {"IMG_5.CR2"}, {}, {}},
        Example{"FormatPartnerBackBeforeThePass", "de_DE.UTF-8", Nummeriert("IMG_", 1, 4, ".jpg"),
                Plus(Nummeriert("IMG_", 1, 4, ".CR2"), {"IMG_8.CR2", "IMG_9.CR2"}), true, true, 4, false,
                {"IMG_8.CR2", "IMG_9.CR2"}, {"jpg/IMG_8.xmp", "jpg/img_9.HEIC"}, {"IMG_9.CR2"}}),
    [](const ::testing::TestParamInfo<Example>& info) { return std::string(info.param.name); });

} // namespace
