#include "Basisnamenliste.h"
#include "Gebietsschema.h"
#include "NameKey.h"
#include "Reference.h"
#include "StringList.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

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
        {"", false, ""},
        {"/r/", false, ""},
    };
    for (const Fall& f : faelle) {
        std::string_view name;
        EXPECT_EQ(Basisname(f.pfad, name), f.hat) << f.pfad;
        if (f.hat) {
            EXPECT_EQ(name, f.name) << f.pfad;
        }
    }
}

// An empty entry of a list can be a view of no buffer at all (a list that
// never held a byte); it has no base name, and looking for one must not
// hand the C library a null pointer (the sanitizer build catches that).
TEST(Basisname, AnEmptyViewWithoutBufferHasNone)
{
    std::string_view name = "unberuehrt";
    EXPECT_FALSE(Basisname(std::string_view(), name));
    EXPECT_EQ(name, "unberuehrt");
}

TEST(Basisnamenliste, SortedOnceEachKeepingTheFirstInListOrder)
{
    Gebietsschema gs("de_DE.UTF-8");
    ASSERT_TRUE(gs.Ok());
    StringList pfade;
    // Seven paths make three names: "img_2" precedes "IMG_2" and is kept, "BÄUME" precedes
    // "Bäume", which takes case folding beyond ASCII, and "keinpunkt" has no period and adds
    // nothing.
    for (const char* p : {"/j/img_2.CR2", "/j/IMG_1.DNG", "/j/IMG_2.DNG", "/j/BÄUME.CR3", "/j/img_1.CR2",
                          "/j/Bäume.DNG", "/j/keinpunkt"})
        pfade.Add(p);
    Basisnamenliste namen;
    namen.Aufbauen(pfade, NameKeyMaker());
    std::vector<std::string> inhalt;
    for (std::size_t i = 0; i < namen.Count(); ++i)
        inhalt.emplace_back(namen[i]);
    EXPECT_THAT(inhalt, ElementsAre("BÄUME", "IMG_1", "img_2"));

    // "Img_2" occurs in no path; the lookup ignores case and leads to the kept spelling.
    EXPECT_EQ(namen.Name(namen.Finden("Img_2")), "img_2");
    EXPECT_EQ(namen.Finden("IMG_3"), Basisnamenliste::Kein_Eintrag);
}

// Keeps the order of the entries, so comparing the result also checks the order in which they were
// returned.
std::vector<std::string> Namen(const Basisnamenliste& liste, const std::vector<std::uint32_t>& eintraege)
{
    std::vector<std::string> namen;
    for (const std::uint32_t e : eintraege)
        namen.emplace_back(liste.Name(e));
    return namen;
}

// Names that begin alike for longer than keys are compared inline, mixed
// with short ones and case variants: the list must still come out in the
// order of the comparison itself, and the missing names in that order too.
TEST(Basisnamenliste, LongSharedBeginningsKeepTheComparisonOrder)
{
    for (const char* locale : {"C.UTF-8", "de_DE.UTF-8"}) {
        Gebietsschema gs(locale);
        ASSERT_TRUE(gs.Ok()) << locale;
        // 31 bytes long, so the names built from it differ only from the 32nd byte on.
        const std::string lang = "Urlaub_Italien_Sommer_2023_Tag_";
        const std::vector<std::string> namen = {lang + "12",    "IMG_2",      lang + "1-2",  lang + "b",
                                                "Urlaub",       lang + "ä",   lang + "1 2",  lang + "A",
                                                lang + "0012",  "img_1",      lang + "-12",  lang + "Ä2"};
        StringList pfade, partner;
        for (const std::string& n : namen)
            pfade.Add("/r/" + n + ".CR3");
        partner.Add("/j/" + lang + "b.jpg");
        partner.Add("/j/IMG_2.jpg");

        // No two of these names differ by case alone, so the sorted copy can stand for the whole
        // list without removing duplicates.
        std::vector<std::string> erwartet = namen;
        std::sort(erwartet.begin(), erwartet.end(),
                  [](const std::string& a, const std::string& b) { return reference::CompareNames(a, b) < 0; });
        Basisnamenliste liste, andere;
        liste.Aufbauen(pfade, NameKeyMaker());
        andere.Aufbauen(partner, NameKeyMaker());
        std::vector<std::string> inhalt;
        for (std::size_t i = 0; i < liste.Count(); ++i)
            inhalt.emplace_back(liste[i]);
        EXPECT_EQ(inhalt, erwartet) << locale;

        std::erase_if(erwartet, [&](const std::string& n) { return n == lang + "b" || n == "IMG_2"; });
        EXPECT_EQ(Namen(liste, liste.Fehlende(andere)), erwartet) << locale;
    }
}

// A name and its case variant far apart in a large list are one name, kept
// as the first; the missing names come out in the comparison's order.
TEST(Basisnamenliste, LargeListsKeepTheFirstOfCaseVariants)
{
    for (const char* locale : {"C.UTF-8", "de_DE.UTF-8"}) {
        Gebietsschema gs(locale);
        ASSERT_TRUE(gs.Ok()) << locale;
        // The index starts again at 70,000: path 70,000 is "ä0", a variant of "Ä0" from path 0.
        // The last 30,000 paths thus add no name, and 2,000 partners leave 68,000 names missing.
        constexpr int Namen_Zahl = 70'000, Pfade = 100'000, Gepaart = 2'000;
        StringList pfade, partner;
        for (int i = 0; i < Pfade; ++i)
            pfade.Add((i < Namen_Zahl ? "/r/Ä" : "/r/ä") + std::to_string(i % Namen_Zahl) + ".CR3");
        for (int k = 0; k < Gepaart; ++k)
            partner.Add("/j/ä" + std::to_string(k) + ".jpg");
        Basisnamenliste liste, andere;
        liste.Aufbauen(pfade, NameKeyMaker());
        andere.Aufbauen(partner, NameKeyMaker());
        ASSERT_EQ(liste.Count(), static_cast<std::size_t>(Namen_Zahl)) << locale;

        const std::vector<std::string> fehlend = Namen(liste, liste.Fehlende(andere));
        ASSERT_EQ(fehlend.size(), static_cast<std::size_t>(Namen_Zahl - Gepaart)) << locale;
        for (std::size_t k = 0; k < fehlend.size(); ++k) {
            // "Ä" takes two bytes in UTF-8. A name starting with "ä" would mean that the later
            // variant was kept.
            ASSERT_EQ(fehlend[k].substr(0, 2), "Ä") << locale;
            if (k > 0) {
                // Strictly less, so equal neighbours fail as well as wrongly ordered ones.
                ASSERT_LT(reference::CompareNames(fehlend[k - 1], fehlend[k]), 0) << locale;
            }
        }
    }
}

// Every path knows the name it belongs to, also a case variant that was not
// kept; a path without a period belongs to none; an empty name is a name.
TEST(Basisnamenliste, MissingNamesAndTheEntryOfEveryPath)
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
    std::vector<std::uint32_t> eintraege;
    // The optional third argument receives one entry per path, in the order of the paths.
    namen_raw.Aufbauen(raw, keys, &eintraege);
    namen_jpg.Aufbauen(jpg, keys);

    // "/r/.x.CR2" contributes the empty name. "img_1" stands for both spellings because its path
    // came first; IMG_2 and IMG_3 have partners, the former as "Img_2".
    EXPECT_THAT(Namen(namen_raw, namen_raw.Fehlende(namen_jpg)), ElementsAre("", "BÄR", "img_1"));
    ASSERT_EQ(eintraege.size(), raw.Count());
    std::vector<std::uint32_t> wieder;
    namen_raw.Zuordnen(raw, wieder);
    EXPECT_EQ(wieder, eintraege) << "assigning again finds the same entries";
    std::vector<std::string> je_pfad;
    for (std::size_t i = 0; i < raw.Count(); ++i) {
        const std::uint32_t e = eintraege[i];
        // The dash sets "/r/ohne", which belongs to no name, apart from "/r/.x.CR2", whose name is
        // empty.
        je_pfad.push_back(e == Basisnamenliste::Kein_Eintrag ? "-" : std::string(namen_raw.Name(e)));
    }
    EXPECT_THAT(je_pfad, ElementsAre("IMG_2", "img_1", "img_1", "", "BÄR", "IMG_2", "BÄR", "IMG_3", "-"));
}

} // namespace
