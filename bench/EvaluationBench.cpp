/*
 * Measures the evaluation in fresh child processes and compares the ways of taking file
 * identities. EvaluationMain calls FreshEvaluation for each locale, tree, run and mode; that
 * starts this program again with "fresh", where FreshMain does the work and prints one line of
 * figures. The parent parses the line and condenses the samples into one table row per locale and
 * tree. Both processes use the Modes table, so a mode travels between them as its name.
 */
#include "EvaluationBench.h"

#include "ChildOutput.h"
#include "NullWindow.h"
#include "Timing.h"
#include "Vergleichszustand.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Mode {
    const char* name;
    Kennungsnahme nahme;
};
constexpr Mode Modes[] = {
    {"keine", Kennungsnahme::Keine},
    {"nebenher", Kennungsnahme::Nebenher},
    {"sofort", Kennungsnahme::Sofort},
};

} // namespace

int FreshMain(const std::string& jpg, const std::string& raw, const std::string& locale, const char* mode)
{
    // Index 2 is "sofort", the default without a mode, so reordering Modes would change it. A
    // given but unknown name leaves chosen null and ends with status 2.
    const Mode* chosen = &Modes[2];
    if (mode != nullptr) {
        chosen = nullptr;
        for (const Mode& m : Modes)
            if (std::strcmp(m.name, mode) == 0)
                chosen = &m;
    }
    if (chosen == nullptr || !UseLocale(locale))
        return 2;
    // Read ahead of the baseline below, so memory this pass needs is already in `before` and the
    // difference covers what the evaluation adds.
    const double floor_s = ReadingSeconds({jpg, raw});
    NullWindow window;
    auto z = std::make_unique<Vergleichszustand>(window, NoDeletion(), chosen->nahme);
    const long before = PeakRssKiB();
    const auto t0 = Clock::now();
    z->Verzeichnis_Gewaehlt(Seite::JPG, jpg);
    z->Verzeichnis_Gewaehlt(Seite::RAW, raw);
    const auto t1 = Clock::now();
    // Both times start at t0, so the second figure includes the first: 0.20 s until return and
    // 0.05 s more of waiting print as 0.20 and 0.25.
    z->Dateikennungen_Abwarten();
    const auto t2 = Clock::now();
    const long after = PeakRssKiB();
    const double paths = static_cast<double>(z->Liste_JPG.TextBytes() + z->Liste_RAW.TextBytes());
    // The order must match the sscanf in FreshEvaluation. The fifth number appears only when a
    // mode was given.
    std::printf("%.0f %.0f %.9f %.9f", static_cast<double>(after - before) * 1024.0, paths, floor_s, Seconds(t0, t1));
    if (mode != nullptr)
        std::printf(" %.9f", Seconds(t0, t2));
    std::printf("\n");
    return 0;
}

std::optional<FreshFigures> FreshEvaluation(const Tree& t, const std::string& locale, Kennungsnahme nahme)
{
    std::string mode;
    for (const Mode& m : Modes)
        if (m.nahme == nahme)
            mode = m.name;
    // The mode is always passed, so the child prints five numbers; fewer count as a failed
    // measurement, as does a floor of zero, which could not serve as a divisor.
    const auto text = OutputOfThisProgram({"fresh", t.Jpg(), t.Raw(), locale, mode});
    FreshFigures f;
    if (!text || std::sscanf(text->c_str(), "%lf %lf %lf %lf %lf", &f.peak_bytes, &f.path_bytes, &f.floor_s,
                             &f.returned_s, &f.complete_s) != 5 ||
        f.floor_s <= 0)
        return std::nullopt;
    return f;
}

int EvaluationMain(int argc, char** argv)
{
    const auto args = ParseTreeArgs(argc, argv, 7);
    if (!args) {
        std::fprintf(stderr, "usage: rjl_bench evaluations [--runs K] --locales L1,L2 ROOT/N ...\n");
        return 2;
    }
    std::printf("\nin-process evaluation, each in a fresh process against reading both directories there;\n"
                "median of %d alternating runs. dry: no identities (the dry run); armed, complete: the\n"
                "window's, identities on their own thread, until the evaluation returns and until they\n"
                "are complete; sofort: identities taken before it returns\n",
                args->runs);
    std::printf("%-12s %9s %9s %9s %9s %11s %9s %10s %12s %15s %13s %13s\n", "locale", "N/side", "floor ms", "dry ms",
                "armed ms", "complete ms", "sofort ms", "dry/floor", "armed/floor", "complete/floor", "sofort/floor",
                "complete/dry");
    bool failed = false;
    for (const std::string& locale : args->locales) {
        for (const Tree& t : args->trees) {
            constexpr std::size_t count = std::size(Modes);
            std::vector<double> floors;
            Samples dry, armed, complete, sofort;
            for (int r = 0; r < args->runs; ++r) {
                for (std::size_t k = 0; k < count; ++k) {
                    // Each run starts one mode later, so no mode always goes first: run 0 takes
                    // keine, nebenher, sofort; run 1 takes nebenher, sofort, keine.
                    const Mode& m = Modes[(k + static_cast<std::size_t>(r)) % count];
                    const auto f = FreshEvaluation(t, locale, m.nahme);
                    // One failed child drops only its own sample. The row is still printed, and
                    // the exit status becomes 1.
                    if (!f) {
                        failed = true;
                        continue;
                    }
                    // Every mode contributes its floor, so three runs without failures give nine
                    // values for the median.
                    floors.push_back(f->floor_s);
                    if (m.nahme == Kennungsnahme::Keine)
                        dry.Add(f->returned_s, f->floor_s);
                    else if (m.nahme == Kennungsnahme::Sofort)
                        sofort.Add(f->returned_s, f->floor_s);
                    else {
                        // One nebenher child supplies two columns, so armed and complete come from
                        // the same evaluation and share its floor.
                        armed.Add(f->returned_s, f->floor_s);
                        complete.Add(f->complete_s, f->floor_s);
                    }
                }
            }
            // The last column divides two floor ratios: 3.0 for complete and 2.0 for dry give
            // 1.50.
            std::printf("%-12s %9zu %9.1f %9.1f %9.1f %11.1f %9.1f %10.2f %12.2f %15.2f %13.2f %13.2f\n",
                        locale.c_str(), t.n, Median(floors) * 1e3, dry.Ms(), armed.Ms(), complete.Ms(), sofort.Ms(),
                        dry.Ratio(), armed.Ratio(), complete.Ratio(), sofort.Ratio(),
                        complete.Ratio() / dry.Ratio());
            std::fflush(stdout);
        }
    }
    return failed ? 1 : 0;
}
