/*
 * Runs a table of masks and names through MaskList and checks whether each pair matches. Each Fall
 * becomes a test of its own, so a failure points to its row and a new rule needs only a new row.
 */
#include "MaskList.h"
#include "Vergleichszustand.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct Fall {
    const char* titel;
    // One or more patterns separated by semicolons; one that fits the whole name is enough.
    std::string maske;
    std::string name;
    bool passt;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Fall& f, std::ostream* os)
{
    *os << f.titel;
}

class MaskListCase : public ::testing::TestWithParam<Fall> {};

TEST_P(MaskListCase, Matches)
{
    const Fall& f = GetParam();
    EXPECT_EQ(MaskList(f.maske).Matches(f.name), f.passt) << "mask '" << f.maske << "' name '" << f.name << "'";
}

// The engine's own masks, so the rows using them also pin the extensions: .jpeg and .HIF belong to
// the first and .3fr to the second.
const std::string jpg(Maske_JPG);
const std::string raw(Maske_RAW);

// The Kelvin sign is three bytes but one character, and its lower case is k. Without a dot, the
// Kelvin name has three characters in five bytes, so a length check in bytes would wrongly let it
// reach the four characters of ".kdc". Its literal is split because D and C are hex digits and
// would otherwise join the escape. In "a\*" the star stays a wildcard after the backslash, so
// "a\bc" fits and "a*" does not. The second piece of "*.jpg; *.cr3" begins with a blank, which the
// name must then have too.
INSTANTIATE_TEST_SUITE_P(
    Masken, MaskListCase,
    ::testing::Values(
        Fall{"UpperCaseName", jpg, "IMG_1.JPG", true},
        Fall{"OnlyExtension", jpg, ".jpg", true},
        Fall{"Jpeg", jpg, "x.jpeg", true},
        Fall{"HifUpper", jpg, "X.HIF", true},
        Fall{"HeicIsNeither", jpg, "x.heic", false},
        Fall{"WholeNameNotPrefix", jpg, "IMG_1.jpg.bak", false},
        Fall{"TrailingBlank", jpg, "IMG_1.JPG ", false},
        Fall{"RawMaskLowerName", raw, "a.cr3", true},
        Fall{"CrwIsNeither", raw, "x.CRW", false},
        Fall{"ThreeFr", raw, "a.3fr", true},
        Fall{"UmlautName", jpg, "Bäume.JPG", true},
        Fall{"UnicodeLowerCaseOfKelvinSign", "*.kdc", "a.\xE2\x84\xAA" "DC", true},
        Fall{"KelvinSignOnlyInTheLastCharacters", "*.kdc", "\xE2\x84\xAA" "DC", false},
        Fall{"CutSequenceBeforeExtension", jpg, "IMG_1\xC3.JPG", true},
        Fall{"NameShorterThanExtension", raw, "R3", false},
        Fall{"UnicodeUpperUmlautInMask", "*ä.jpg", "XÄ.JPG", true},
        Fall{"InvalidUtf8Name", jpg, "IMG_\xFF\xFE.jpg", true},
        Fall{"InvalidUtf8IsOneCharacter", "a?.jpg", "a\xFF.jpg", true},
        Fall{"QuestionMarkIsOneCodePoint", "a?.jpg", "aé.jpg", true},
        Fall{"QuestionMarkNeedsOne", "a?.jpg", "a.jpg", false},
        Fall{"StarMatchesEmpty", "a*b", "ab", true},
        Fall{"StarBacktracks", "*a*b", "xaxxab", true},
        Fall{"Range", "img_[0-9].jpg", "IMG_5.jpg", true},
        Fall{"RangeMiss", "img_[0-4].jpg", "IMG_5.jpg", false},
        Fall{"Set", "[abc].x", "B.x", true},
        Fall{"NegatedSet", "[!abc].x", "d.x", true},
        Fall{"NegatedSetMiss", "[!abc].x", "a.x", false},
        Fall{"BackslashIsOrdinary", "a\\*", "a\\bc", true},
        Fall{"BackslashDoesNotEscape", "a\\*", "a*", false},
        Fall{"UnclosedBracketIsLiteral", "a[b", "a[b", true},
        Fall{"EmptyPiecesIgnored", ";;*.x;", "a.x", true},
        Fall{"OnlyEmptyPiecesMatchNothing", ";;", "a.x", false},
        Fall{"PiecesNotTrimmed", "*.jpg; *.cr3", "a.cr3", false},
        Fall{"PiecesNotTrimmedMatchWithBlank", "*.jpg; *.cr3", " a.cr3", true}),
    [](const auto& info) { return std::string(info.param.titel); });

} // namespace
