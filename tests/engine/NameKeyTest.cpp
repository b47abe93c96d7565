#include "Gebietsschema.h"
#include "NameKey.h"
#include "Reference.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

int Schluesselvergleich(const std::string& a, const std::string& b)
{
    const NameKeyMaker k;
    std::string ka, kb;
    k.Key(a, ka);
    k.Key(b, kb);
    const int c = CompareKeys(ka, kb);
    // Reduces the result to -1, 0 or 1, since only the sign of a comparison counts and the rows
    // expect exactly these values.
    return (c > 0) - (c < 0);
}

struct LocaleCase {
    const char* titel;
    const char* locale;
    std::string a;
    std::string b;
    int erwartet;   // -1, 0, 1, or kBeliebig where only agreement matters
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LocaleCase& f, std::ostream* os)
{
    *os << f.titel;
}

// Lies outside -1 to 1, so it cannot be mistaken for a real result.
constexpr int kBeliebig = 2;

class Namensvergleich : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(Namensvergleich, KeysAgreeWithUpperCaseAndStrcoll)
{
    const LocaleCase& f = GetParam();
    // Must come before the first key is made, because upper-casing and collation follow the locale
    // in force.
    Gebietsschema gs(f.locale);
    ASSERT_TRUE(gs.Ok()) << f.locale << " is not installed; scripts/install-deps.sh generates it";
    if (f.erwartet != kBeliebig) {
        EXPECT_EQ(Schluesselvergleich(f.a, f.b), f.erwartet);
    }
    EXPECT_EQ(Schluesselvergleich(f.a, f.b), reference::CompareNames(f.a, f.b));
}

// "a_" sorts after "ab" in C because names are compared in upper case: '_' is 0x5F and 'B' 0x42,
// while 'b' would be 0x62.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Namensvergleich,
    ::testing::Values(
        LocaleCase{"CaseInsensitiveC", "C", "IMG_0815", "img_0815", 0},
        LocaleCase{"CUmlautBytesUntouched", "C", "Bäume", "BÄUME", 1},
        LocaleCase{"UmlautUtf8", "de_DE.UTF-8", "Bäume", "BÄUME", 0},
        LocaleCase{"UmlautCUtf8", "C.UTF-8", "Bäume", "BÄUME", 0},
        LocaleCase{"OrderC", "C", "IMG_1", "IMG_2", -1},
        LocaleCase{"UnderscoreAfterUpperCaseInC", "C", "a_", "ab", 1},
        LocaleCase{"GermanCollation", "de_DE.UTF-8", "Ähre", "Bach", -1},
        LocaleCase{"InvalidBytesStay", "de_DE.UTF-8", "a\xFF", "A\xFF", 0},
        LocaleCase{"InvalidBytesDiffer", "de_DE.UTF-8", "a\xFF", "a\xFE", kBeliebig},
        LocaleCase{"EmptyName", "de_DE.UTF-8", "", "a", -1}),
    [](const auto& info) { return std::string(info.param.titel); });

// Whether a locale may upper-case a letter otherwise than Unicode decides
// whether the Unicode rule must look for partners at all: a wrong "no"
// under Turkish rules would take img_1.jpg's partner IMG_1.CR2 from it.
// The answer belongs to the locale the maker was made under, even when it
// is asked for after the process has switched to another one.
TEST(NameKeyMaker, KnowsWhetherItsLocaleUpperCasesAsUnicodeDoes)
{
    struct Fall {
        const char* locale;
        bool weicht_ab;
    };
    for (const Fall& f : {Fall{"C.UTF-8", false}, Fall{"de_DE.UTF-8", false}, Fall{"tr_TR.UTF-8", true},
                          Fall{"C", true}}) {
        Gebietsschema gs(f.locale);
        ASSERT_TRUE(gs.Ok()) << f.locale << " is not installed; scripts/install-deps.sh generates it";
        EXPECT_EQ(NameKeyMaker().UpperCaseMayDiffer(), f.weicht_ab) << f.locale;
    }
    std::optional<NameKeyMaker> tuerkisch;
    {
        Gebietsschema gs("tr_TR.UTF-8");
        tuerkisch.emplace();
    }
    Gebietsschema gs("de_DE.UTF-8");
    EXPECT_TRUE(tuerkisch->UpperCaseMayDiffer());
    EXPECT_FALSE(NameKeyMaker().UpperCaseMayDiffer());
}

} // namespace
