// glibc's strxfrm and strcoll do not always agree on the order of two texts
// (blanks, hyphens and umlauts are weighed differently on later levels), so
// a list sorted by strxfrm keys alone comes out in another order than the
// name comparison prescribes. These pairs were found by the name fuzzer; the
// expected order is always taken from strcoll itself.

#include "Gebietsschema.h"
#include "Protokollfenster.h"
#include "Reference.h"
#include "Sandbox.h"

#include "Basisnamenliste.h"
#include "NameKey.h"
#include "Vergleichszustand.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Pair {
    const char* name;
    std::string first;
    std::string second;
};

void PrintTo(const Pair& p, std::ostream* os)
{
    *os << p.name;
}

class NameOrder : public ::testing::TestWithParam<Pair> {
protected:
    void SetUp() override { ASSERT_TRUE(deutsch_.Ok()) << "de_DE.UTF-8 is not installed"; }

    // The two names in the order strcoll gives their upper-cased forms.
    std::pair<std::string, std::string> ByStrcoll() const
    {
        if (reference::CompareNames(GetParam().first, GetParam().second) <= 0)
            return {GetParam().first, GetParam().second};
        return {GetParam().second, GetParam().first};
    }

private:
    Gebietsschema deutsch_{"de_DE.UTF-8"};
};

TEST_P(NameOrder, BaseNameListFollowsStrcoll)
{
    StringList paths;
    paths.Add("/x/" + GetParam().first + ".CR3");
    paths.Add("/x/" + GetParam().second + ".CR3");
    Basisnamenliste names;
    const NameKeyMaker maker;
    names.Aufbauen(paths, maker);
    ASSERT_EQ(names.Count(), 2u);
    EXPECT_EQ(std::string(names[0]), ByStrcoll().first);
    for (const std::string& name : {GetParam().first, GetParam().second})
        EXPECT_NE(names.Finden(name), Basisnamenliste::Kein_Eintrag) << name;
}

TEST_P(NameOrder, DeleteListFollowsStrcollAndPairingStaysRight)
{
    Sandbox sandbox;
    // Both names orphaned, and each also present as a partnered pair with a
    // suffix, so that a wrong order on either list would show.
    for (const std::string& name : {GetParam().first, GetParam().second}) {
        sandbox.Anlegen(Datei("raw/" + name + ".CR3"));
        for (const char* suffix : {"0", "1"}) {
            sandbox.Anlegen(Datei("raw/" + name + suffix + ".CR3"));
            sandbox.Anlegen(Datei("jpg/" + name + suffix + ".jpg"));
        }
    }
    const std::string jpg = sandbox.Pfad("jpg"), raw = sandbox.Pfad("raw");
    Protokollfenster window;
    Vergleichszustand z(window);
    z.Ziffernfilter = false;
    z.Verzeichnis_Gewaehlt(Seite::JPG, jpg);
    z.Verzeichnis_Gewaehlt(Seite::RAW, raw);
    EXPECT_EQ(z.Loeschliste.ToVector(),
              (std::vector<std::string>{raw + "/" + ByStrcoll().first + ".CR3", raw + "/" + ByStrcoll().second + ".CR3"}));
}

INSTANTIATE_TEST_SUITE_P(
    GermanLocale, NameOrder,
    ::testing::Values(Pair{"DigitHyphenLetter", "2-A", "-2A"}, Pair{"BlankBeforeHyphen", "IMG 2-A", "IMG -2A"},
                      Pair{"BlankBeforeUmlaut", "Urlaub 2\xc3\x9c", "Urlaub 2 \xc3\x9c"},
                      Pair{"UmlautAfterBlank", "1 \xc3\x84", "1\xc3\x84"},
                      // Keys that begin alike for longer than the part sorted inline.
                      Pair{"LongSharedBeginning", "urlaub_italien_sommer_2023_0002", "Urlaub_Italien_Sommer_2023_0001"},
                      Pair{"LongSharedBeginningThenHyphen", "Urlaub Italien Sommer 2023 2-A",
                           "Urlaub Italien Sommer 2023 -2A"}),
    [](const ::testing::TestParamInfo<Pair>& info) { return std::string(info.param.name); });

} // namespace
