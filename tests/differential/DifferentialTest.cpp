// Random hostile directory pairs, each judged twice: by the engine and by the
// plain reference model in tests/reference. The delete lists must agree entry
// for entry and in order, and deleting must remove exactly the listed entries
// that still lack a partner when the pass starts.
//
// RJL_DIFF_SEEDS=n runs n trees per locale (default below, sized for CI);
// RJL_DIFF_SEED=s runs only tree s, as printed by a failure.

#include "Gebietsschema.h"
#include "HostileTree.h"
#include "Protokollfenster.h"
#include "ReferenceModel.h"
#include "Sandbox.h"

#include "Parallel.h"
#include "Vergleichszustand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

constexpr std::uint64_t kDefaultSeeds = 2000;

struct Totals {
    std::uint64_t trees = 0;
    std::uint64_t names = 0;
    std::uint64_t listed = 0;
    std::uint64_t deleted = 0;
    std::uint64_t guard_trips = 0;
    std::uint64_t file_count_trips = 0;
    std::uint64_t later_rounds = 0;
    // How often the rules that are easy to get wrong were met, per tree, so
    // a change to the generator that stops reaching them shows in the line.
    std::uint64_t twin_trees = 0;
    std::uint64_t twins_turned_guard = 0;
    std::uint64_t caseless_trees = 0;
    std::uint64_t hidden_partner_trees = 0;
    std::uint64_t format_partner_trees = 0;
    std::uint64_t formats_turned_guard = 0;
    std::uint64_t partners_back = 0;
    std::uint64_t spared = 0;
};

std::string Show(const std::vector<std::string>& paths)
{
    std::string out;
    for (const std::string& p : paths)
        out += "\n  " + Printable(p);
    return out;
}

// Drives the engine as the window's handlers would, in a seed-chosen order:
// either side first, the mode and the digit filter set before choosing or
// switched afterwards.
void ChooseDirectories(Vergleichszustand& z, const HostileTree& tree, std::mt19937_64& rng)
{
    const bool switch_mode_later = rng() % 2 == 0;
    const bool switch_filter_later = rng() % 2 == 0;
    if (!switch_mode_later)
        z.Modus_RAW = tree.raw_mode;
    if (!switch_filter_later)
        z.Ziffernfilter = tree.digit_filter;
    const bool raw_first = rng() % 2 == 0;
    z.Verzeichnis_Gewaehlt(raw_first ? Seite::RAW : Seite::JPG, raw_first ? tree.raw_dir : tree.jpg_dir);
    z.Verzeichnis_Gewaehlt(raw_first ? Seite::JPG : Seite::RAW, raw_first ? tree.jpg_dir : tree.raw_dir);
    if (switch_filter_later && !tree.digit_filter) {
        z.Ziffernfilter_Geaendert(false);
        // A side that held no file is not searched again on a toggle; the
        // user has to choose the directory once more.
        if (z.Zahl_JPG == 0)
            z.Verzeichnis_Gewaehlt(Seite::JPG, tree.jpg_dir);
    }
    if (switch_mode_later && !tree.raw_mode)
        z.Modus_Gewaehlt(Seite::JPG);
}

void CheckTree(std::uint64_t seed, Totals& totals)
{
    Sandbox sandbox;
    // Every tenth tree orphans most pictures, so the guard gets its share;
    // every fifth orphans about half, near the guard's boundary.
    const double orphan_share = seed % 10 == 9 ? 0.85 : seed % 5 == 3 ? 0.5 : 0.3;
    const HostileTree tree = MakeHostileTree(sandbox.Wurzel(), seed, orphan_share);
    ++totals.trees;
    totals.names += tree.names_made;

    // Every other tree is worked on in pieces of a few names on several
    // threads, as a large side is: the pieces must decide as one pass does.
    ParallelForTesting(seed % 2 == 0 ? 4 : 0, seed % 2 == 0 ? 3 : 0);

    Protokollfenster window;
    Vergleichszustand z(window, Systemdienste{Systemdienste::Standard().Entfernen, [] {}});
    std::mt19937_64 rng(seed * 7919 + 1);
    ChooseDirectories(z, tree, rng);

    const reference::Setup setup{tree.jpg_dir, tree.raw_dir, tree.raw_mode, tree.digit_filter};
    bool twins = false, twins_turned = false, caseless = false, hidden_partner = false, format_partner = false,
         formats_turned = false;
    const auto count_tree = [&] {
        totals.twin_trees += twins ? 1 : 0;
        totals.twins_turned_guard += twins_turned ? 1 : 0;
        totals.caseless_trees += caseless ? 1 : 0;
        totals.hidden_partner_trees += hidden_partner ? 1 : 0;
        totals.format_partner_trees += format_partner ? 1 : 0;
        totals.formats_turned_guard += formats_turned ? 1 : 0;
    };

    // After each deletion the engine has re-read both sides and evaluated
    // again, so the next round compares a fresh evaluation of a changed tree.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const reference::Outcome expected = reference::Evaluate(setup);
        twins = twins || expected.unnamed_files > 0;
        twins_turned = twins_turned || expected.unnamed_turned_guard;
        caseless = caseless || expected.caseless_only > 0;
        hidden_partner = hidden_partner || expected.hidden_jpg_only > 0;
        format_partner = format_partner || expected.format_only > 0;
        formats_turned = formats_turned || expected.formats_turned_guard;

        EXPECT_EQ(z.Liste_JPG.ToVector(), expected.jpg_files) << Show(z.Liste_JPG.ToVector());
        EXPECT_EQ(z.Liste_RAW.ToVector(), expected.raw_files) << Show(z.Liste_RAW.ToVector());
        EXPECT_EQ(window.beschriftung[Steuerelement::Label_Hinweis] == "bitte Verzeichnisse wählen",
                  expected.side_empty);
        EXPECT_EQ(window.beschriftung[Steuerelement::Label_Loeschen] == "offenbar nicht passende Verzeichnisse",
                  expected.guard_tripped);
        totals.guard_trips += expected.guard_tripped ? 1 : 0;
        totals.file_count_trips += expected.only_files_trip ? 1 : 0;

        // What the delete button would remove: the list it is armed with,
        // which is also what a shown list box is refilled with after a pass.
        const bool armed = window.aktiviert[Steuerelement::Button_Loesch];
        EXPECT_EQ(armed, !expected.delete_list.empty());
        EXPECT_EQ(static_cast<std::size_t>(z.Zahl_Loesch), z.Loeschliste.Count());
        EXPECT_EQ(z.Loeschliste.ToVector(), expected.delete_list)
            << "engine:" << Show(z.Loeschliste.ToVector()) << "\nreference:" << Show(expected.delete_list);
        if (::testing::Test::HasFailure() || expected.delete_list.empty()) {
            count_tree();
            return;
        }

        totals.listed += expected.delete_list.size();
        totals.later_rounds += round > 0 ? 1 : 0;

        // Now and then a partner of a listed picture is copied back while the
        // list is shown, spelled as the generator spells partners; the pass
        // reads the partner side again and must spare what the model spares.
        std::vector<std::string> going = expected.delete_list;
        if (rng() % 3 == 0) {
            const std::string& listed = expected.delete_list[rng() % expected.delete_list.size()];
            const std::string back = BringBackPartner(tree, listed, rng);
            SCOPED_TRACE("partner of " + Printable(listed) + " back as " + Printable(back));
            totals.partners_back += back.empty() ? 0 : 1;
            going = reference::StillOrphaned(setup, expected.delete_list);
        }
        totals.spared += expected.delete_list.size() - going.size();

        const Sandbox::Bestand before = sandbox.Bestand_Aufnehmen();
        const std::size_t boxes_before = window.meldungen.size();
        z.Loeschen();
        const Unterschied diff = Unterschied_Zwischen(before, sandbox.Bestand_Aufnehmen());

        // The result box comes first; the evaluation after the re-read may
        // add the guard's warning.
        ASSERT_GT(window.meldungen.size(), boxes_before);
        EXPECT_EQ(window.meldungen[boxes_before].titel, "Ergebnis");
        EXPECT_EQ(window.meldungen[boxes_before].text,
                  std::to_string(going.size()) + " Dateien gelöscht, " +
                      std::to_string(expected.delete_list.size() - going.size()) + " Fehler");
        std::set<std::string> gone;
        for (const std::string& path : going)
            gone.insert(path.substr(sandbox.Wurzel().size() + 1));
        EXPECT_EQ(diff.weg, gone);
        EXPECT_TRUE(diff.neu.empty());
        EXPECT_TRUE(diff.geaendert.empty());
        for (const std::string& target : tree.link_targets) {
            struct stat st;
            EXPECT_EQ(lstat(target.c_str(), &st), 0) << "link target lost: " << Printable(target);
        }
        totals.deleted += diff.weg.size();
    }
    count_tree();
}

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

class Differential : public ::testing::TestWithParam<const char*> {};

TEST_P(Differential, EngineDeletesExactlyWhatTheReferenceLists)
{
    const Gebietsschema locale(GetParam());
    ASSERT_TRUE(locale.Ok()) << "locale " << GetParam() << " is missing; scripts/install-deps.sh generates it";

    std::uint64_t first = 1;
    std::uint64_t count = FromEnvironment("RJL_DIFF_SEEDS", kDefaultSeeds);
    if (std::getenv("RJL_DIFF_SEED") != nullptr) {
        first = FromEnvironment("RJL_DIFF_SEED", 1);
        count = 1;
    }
    Totals totals;
    for (std::uint64_t seed = first; seed < first + count; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun alone with RJL_DIFF_SEED=" + std::to_string(seed) +
                     ")");
        CheckTree(seed, totals);
        if (HasFailure())
            break;
    }
    ParallelForTesting(0, 0);
    std::cout << "[ trees    ] " << GetParam() << ": " << totals.trees << " trees, " << totals.names << " names, "
              << totals.listed << " listed, " << totals.deleted << " deleted, " << totals.guard_trips
              << " guard trips (" << totals.file_count_trips << " of them only by counting files), "
              << totals.later_rounds << " later rounds with a list\n"
              << "[ trees    ] " << GetParam() << ": " << totals.twin_trees << " with \"._\" twins on the cleaned side ("
              << totals.twins_turned_guard << " where leaving them out turned the guard), " << totals.caseless_trees
              << " with partners only by the caseless match, " << totals.hidden_partner_trees
              << " with raw files kept by a hidden JPG, " << totals.format_partner_trees
              << " with pictures kept by a format no mask lists (" << totals.formats_turned_guard
              << " where they turned the guard); " << totals.partners_back << " partners back before a pass, "
              << totals.spared << " listed files spared\n";
}

INSTANTIATE_TEST_SUITE_P(Locales, Differential, ::testing::Values("C", "de_DE.UTF-8", "tr_TR.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::erase_if(name, [](char c) { return c == '.' || c == '-'; });
                             return name;
                         });

} // namespace
