#include "Basisnamenliste.h"
#include "NameKey.h"
#include "Paar.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <gmock/gmock.h>
#include <ostream>

using ::testing::ElementsAre;

namespace {

// The comparison as written down: upper-case every character with towupper,
// then strcoll. Keys must give the same answers.
int Strcoll_Grossbuchstaben(const std::string& a, const std::string& b)
{
    auto gross = [](const std::string& s) {
        std::string out;
        std::mbstate_t st{};
        for (std::size_t i = 0; i < s.size();) {
            wchar_t wc;
            const std::size_t n = std::mbrtowc(&wc, s.data() + i, s.size() - i, &st);
            if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0) {
                out.push_back(s[i++]);
                st = std::mbstate_t{};
                continue;
            }
            char buf[MB_LEN_MAX];
            std::mbstate_t st2{};
            const std::size_t m = std::wcrtomb(buf, static_cast<wchar_t>(std::towupper(static_cast<wint_t>(wc))), &st2);
            if (m == static_cast<std::size_t>(-1))
                out.push_back('?');
            else
                out.append(buf, m);
            i += n;
        }
        return out;
    };
    const int c = std::strcoll(gross(a).c_str(), gross(b).c_str());
    return (c > 0) - (c < 0);
}

int Schluesselvergleich(const std::string& a, const std::string& b)
{
    const NameKeyMaker k;
    std::string ka, kb;
    k.Key(a, ka);
    k.Key(b, kb);
    const int c = CompareKeys(ka, kb);
    return (c > 0) - (c < 0);
}

struct LocaleFall {
    const char* titel;
    const char* locale;
    std::string a;
    std::string b;
    int erwartet;   // -1, 0, 1, or kBeliebig where only agreement matters
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LocaleFall& f, std::ostream* os)
{
    *os << f.titel;
}

constexpr int kBeliebig = 2;

class Namensvergleich : public ::testing::TestWithParam<LocaleFall> {};

TEST_P(Namensvergleich, KeysAgreeWithUpperCaseAndStrcoll)
{
    const LocaleFall& f = GetParam();
    Gebietsschema gs(f.locale);
    ASSERT_TRUE(gs.Ok()) << f.locale << " is not installed; scripts/install-deps.sh generates it";
    if (f.erwartet != kBeliebig) {
        EXPECT_EQ(Schluesselvergleich(f.a, f.b), f.erwartet);
    }
    EXPECT_EQ(Schluesselvergleich(f.a, f.b), Strcoll_Grossbuchstaben(f.a, f.b));
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, Namensvergleich,
    ::testing::Values(
        LocaleFall{"CaseInsensitiveC", "C", "IMG_0815", "img_0815", 0},
        LocaleFall{"CUmlautBytesUntouched", "C", "Bäume", "BÄUME", 1},
        LocaleFall{"UmlautUtf8", "de_DE.UTF-8", "Bäume", "BÄUME", 0},
        LocaleFall{"UmlautCUtf8", "C.UTF-8", "Bäume", "BÄUME", 0},
        LocaleFall{"OrderC", "C", "IMG_1", "IMG_2", -1},
        LocaleFall{"UnderscoreAfterUpperCaseInC", "C", "a_", "ab", 1},
        LocaleFall{"GermanCollation", "de_DE.UTF-8", "Ähre", "Bach", -1},
        LocaleFall{"InvalidBytesStay", "de_DE.UTF-8", "a\xFF", "A\xFF", 0},
        LocaleFall{"InvalidBytesDiffer", "de_DE.UTF-8", "a\xFF", "a\xFE", kBeliebig},
        LocaleFall{"EmptyName", "de_DE.UTF-8", "", "a", -1}),
    [](const auto& info) { return std::string(info.param.titel); });

TEST(Basisname, IsTheFileNameUpToItsFirstPeriod)
{
    struct Fall {
        std::string pfad;
        bool hat;
        std::string name;
    };
    const Fall faelle[] = {
        {"/home/u/Bilder/JPG/IMG_0815.JPG", true, "IMG_0815"},
        {"/r/IMG_0815.bearbeitet.jpg", true, "IMG_0815"},
        {"/r/v1.2/IMG_1.CR3", true, "IMG_1"},
        {"/r/.IMG_1.jpg", true, ""},
        {"/r/.jpg", true, ""},
        {"/r.d/ohnepunkt", false, ""},
        {"ohne_verzeichnis.x", true, "ohne_verzeichnis"},
    };
    for (const Fall& f : faelle) {
        std::string_view name;
        EXPECT_EQ(Basisname(f.pfad, name), f.hat) << f.pfad;
        if (f.hat) {
            EXPECT_EQ(name, f.name) << f.pfad;
        }
    }
}

TEST(Basisnamenliste, SortedOnceEachKeepingTheFirstInListOrder)
{
    Gebietsschema gs("de_DE.UTF-8");
    ASSERT_TRUE(gs.Ok());
    StringList pfade;
    for (const char* p : {"/j/img_2.CR2", "/j/IMG_1.DNG", "/j/IMG_2.DNG", "/j/BÄUME.CR3", "/j/img_1.CR2",
                          "/j/Bäume.DNG", "/j/keinpunkt"})
        pfade.Add(p);
    Basisnamenliste namen;
    namen.Aufbauen(pfade, NameKeyMaker());
    std::vector<std::string> inhalt;
    for (std::size_t i = 0; i < namen.Count(); ++i)
        inhalt.emplace_back(namen[i]);
    EXPECT_THAT(inhalt, ElementsAre("BÄUME", "IMG_1", "img_2"));

    std::string key;
    NameKeyMaker().Key("Img_2", key);
    EXPECT_TRUE(namen.Enthaelt(key));
    NameKeyMaker().Key("IMG_3", key);
    EXPECT_FALSE(namen.Enthaelt(key));
}

// Names that begin alike for longer than keys are compared inline, mixed
// with short ones and case variants: the list must still come out in the
// order of the comparison itself, and the missing names in that order too.
TEST(Basisnamenliste, LongSharedBeginningsKeepTheComparisonOrder)
{
    for (const char* locale : {"C.UTF-8", "de_DE.UTF-8"}) {
        Gebietsschema gs(locale);
        ASSERT_TRUE(gs.Ok()) << locale;
        const std::string lang = "Urlaub_Italien_Sommer_2023_Tag_";
        const std::vector<std::string> namen = {lang + "12",    "IMG_2",      lang + "1-2",  lang + "b",
                                                "Urlaub",       lang + "ä",   lang + "1 2",  lang + "A",
                                                lang + "0012",  "img_1",      lang + "-12",  lang + "Ä2"};
        StringList pfade, partner;
        for (const std::string& n : namen)
            pfade.Add("/r/" + n + ".CR3");
        partner.Add("/j/" + lang + "b.jpg");
        partner.Add("/j/IMG_2.jpg");

        std::vector<std::string> erwartet = namen;
        std::sort(erwartet.begin(), erwartet.end(),
                  [](const std::string& a, const std::string& b) { return Strcoll_Grossbuchstaben(a, b) < 0; });
        Basisnamenliste liste, andere;
        liste.Aufbauen(pfade, NameKeyMaker());
        andere.Aufbauen(partner, NameKeyMaker());
        std::vector<std::string> inhalt;
        for (std::size_t i = 0; i < liste.Count(); ++i)
            inhalt.emplace_back(liste[i]);
        EXPECT_EQ(inhalt, erwartet) << locale;

        StringList fehlend;
        liste.Fehlende(andere, fehlend);
        std::erase_if(erwartet, [&](const std::string& n) { return n == lang + "b" || n == "IMG_2"; });
        EXPECT_EQ(fehlend.ToVector(), erwartet) << locale;
    }
}

// Large lists make their keys, look for the missing names and sort them in
// two halves at once: a name and its case variant in different halves must
// still be one name, kept as the first, and the halves must join in order.
TEST(Basisnamenliste, LargeListsAgreeAcrossBothHalves)
{
    for (const char* locale : {"C.UTF-8", "de_DE.UTF-8"}) {
        Gebietsschema gs(locale);
        ASSERT_TRUE(gs.Ok()) << locale;
        constexpr int Namen = 70'000, Pfade = 100'000, Gepaart = 2'000;
        StringList pfade, partner;
        for (int i = 0; i < Pfade; ++i)
            pfade.Add((i < Namen ? "/r/Ä" : "/r/ä") + std::to_string(i % Namen) + ".CR3");
        for (int k = 0; k < Gepaart; ++k)
            partner.Add("/j/ä" + std::to_string(k) + ".jpg");
        Basisnamenliste liste, andere;
        liste.Aufbauen(pfade, NameKeyMaker());
        andere.Aufbauen(partner, NameKeyMaker());
        ASSERT_EQ(liste.Count(), static_cast<std::size_t>(Namen)) << locale;

        StringList fehlend, loesch;
        liste.Fehlende(andere, fehlend);
        ASSERT_EQ(fehlend.Count(), static_cast<std::size_t>(Namen - Gepaart)) << locale;
        ASSERT_TRUE(liste.Dateien_Der_Fehlenden(pfade, fehlend, loesch));
        // Only the exact names count: the lower-case copies are not listed.
        ASSERT_EQ(loesch.Count(), fehlend.Count()) << locale;
        for (std::size_t k = 0; k < fehlend.Count(); ++k) {
            ASSERT_EQ(fehlend[k].substr(0, 2), "Ä") << locale;
            ASSERT_EQ(loesch[k], "/r/" + std::string(fehlend[k]) + ".CR3") << locale;
            if (k > 0) {
                ASSERT_LT(Strcoll_Grossbuchstaben(std::string(fehlend[k - 1]), std::string(fehlend[k])), 0) << locale;
            }
        }
    }
}

// The names missing on the other side, and the files of those names found
// again without a lookup: only exact base names belong to a group (not
// another letter case), an empty name matches nothing, and the shortcut
// refuses whenever the files or the candidates are not what it was built on.
TEST(Basisnamenliste, FilesOfTheMissingNamesOnlyForTheirOwnLists)
{
    Gebietsschema gs("de_DE.UTF-8");
    ASSERT_TRUE(gs.Ok());
    const NameKeyMaker keys;
    StringList raw;
    for (const char* p : {"/r/IMG_2.CR2", "/r/img_1.CR3", "/r/IMG_1.CR2", "/r/.x.CR2", "/r/BÄR.CR3", "/r/IMG_2.DNG",
                          "/r/bär.DNG", "/r/IMG_3.CR2", "/r/ohne"})
        raw.Add(p);
    StringList jpg;
    for (const char* p : {"/j/IMG_3.jpg", "/j/Img_2.jpg"})
        jpg.Add(p);
    Basisnamenliste namen_raw, namen_jpg;
    namen_raw.Aufbauen(raw, keys);
    namen_jpg.Aufbauen(jpg, keys);

    StringList kandidaten;
    namen_raw.Fehlende(namen_jpg, kandidaten);
    EXPECT_THAT(kandidaten.ToVector(), ElementsAre("", "BÄR", "img_1"));

    StringList loesch;
    ASSERT_TRUE(namen_raw.Dateien_Der_Fehlenden(raw, kandidaten, loesch));
    EXPECT_THAT(loesch.ToVector(), ElementsAre("/r/BÄR.CR3", "/r/img_1.CR3"));

    StringList gleicher_inhalt;
    for (const std::string& p : raw.ToVector())
        gleicher_inhalt.Add(p);
    StringList nichts;
    EXPECT_FALSE(namen_raw.Dateien_Der_Fehlenden(gleicher_inhalt, kandidaten, nichts)) << "another list";
    raw.Clear();
    for (const std::string& p : gleicher_inhalt.ToVector())
        raw.Add(p);
    EXPECT_FALSE(namen_raw.Dateien_Der_Fehlenden(raw, kandidaten, nichts)) << "the list refilled";
    EXPECT_FALSE(namen_jpg.Dateien_Der_Fehlenden(jpg, kandidaten, nichts)) << "candidates of the other side";

    namen_raw.Aufbauen(raw, keys);
    kandidaten.Clear();
    namen_raw.Fehlende(namen_jpg, kandidaten);
    StringList kopie;
    kopie.AddStrings(kandidaten);
    kandidaten.Truncate(1);
    kandidaten.Add("BÄR");
    kandidaten.Add("img_1");
    EXPECT_FALSE(namen_raw.Dateien_Der_Fehlenden(raw, kandidaten, nichts)) << "candidates rewritten";
    StringList wieder;
    EXPECT_TRUE(namen_raw.Dateien_Der_Fehlenden(raw, kopie, wieder)) << "the same candidates, shared";
    EXPECT_THAT(wieder.ToVector(), ElementsAre("/r/BÄR.CR3", "/r/img_1.CR3"));

    StringList schon_gefuellt;
    schon_gefuellt.Add("IMG_9");
    namen_raw.Fehlende(namen_jpg, schon_gefuellt);
    EXPECT_FALSE(namen_raw.Dateien_Der_Fehlenden(raw, schon_gefuellt, nichts)) << "appended to other names";
    EXPECT_TRUE(nichts.Empty());
}

} // namespace
