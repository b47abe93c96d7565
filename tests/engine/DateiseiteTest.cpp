#include "Dateiseite.h"
#include "Sandbox.h"
#include "StringList.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct FilterFall {
    const char* titel;
    std::string verzeichnis;   // relative to the sandbox
    std::string name;
    std::string_view maske;
    bool filter;
    bool bleibt;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FilterFall& f, std::ostream* os)
{
    *os << f.titel;
}

class Ziffernfilter : public ::testing::TestWithParam<FilterFall> {};

// A name the filter drops is set aside, never lost: it still protects its
// raw file.
TEST_P(Ziffernfilter, KeepsOnlyPathsWithADigitBeforeAPeriod)
{
    const FilterFall& f = GetParam();
    Sandbox sandbox;
    sandbox.Anlegen(Datei(f.verzeichnis + "/" + f.name));
    StringList namen;
    StringList ohne_ziffer;
    Namen_Suchen(sandbox.Pfad(f.verzeichnis), f.maske, f.filter, namen, &ohne_ziffer);
    EXPECT_EQ(namen.ToVector(), f.bleibt ? std::vector<std::string>{f.name} : std::vector<std::string>{});
    EXPECT_EQ(ohne_ziffer.ToVector(), f.bleibt ? std::vector<std::string>{} : std::vector<std::string>{f.name});
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, Ziffernfilter,
    ::testing::Values(
        FilterFall{"CameraName", "JPG", "IMG_1.jpg", Maske_JPG, true, true},
        FilterFall{"EditedCopy", "JPG", "IMG_1a.jpg", Maske_JPG, true, false},
        FilterFall{"EditedWithSuffix", "JPG", "IMG_0815-bearbeitet.jpg", Maske_JPG, true, false},
        FilterFall{"DigitBeforeLaterPeriod", "JPG", "IMG_a.v2.jpg", Maske_JPG, true, true},
        FilterFall{"DirectoryWithDigitPeriod", "JPG/v1.2", "IMG_1a.jpg", Maske_JPG, true, true},
        FilterFall{"FilterOff", "JPG", "IMG_1a.jpg", Maske_JPG, false, true},
        FilterFall{"UpperCaseJpInMask", "JPG", "a.JPG", "*.JPG", true, false}),
    [](const auto& info) { return std::string(info.param.titel); });

} // namespace
