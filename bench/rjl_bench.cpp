// Measures the engine against the cost of merely reading the two directories,
// in one process and one run, so that the ratios cancel the machine's speed
// and most of its noise.
//
//   rjl_bench generate ROOT N [SEED] [--no-links]
//   rjl_bench run [--reps-scale F] [--save-lists DIR | --check-lists DIR]
//                 [--lists-only] [--fill ROWS,ROWS...] --locales L1,L2 ROOT/N ...
//   rjl_bench fresh JPG_DIR RAW_DIR LOCALE [MODE]
//                                  (child of run, evaluations and ablation.sh:
//                                  prints peak bytes, path bytes, floor s, eval s)
//   rjl_bench evaluations [--runs K] --locales L1,L2 ROOT/N ...
//                                  (the dry run's evaluation against the window's)
//   rjl_bench processes --program PATH [--script PATH]... [--runs K]
//                       --locales L1,L2 ROOT/N ...   (whole processes)
//   rjl_bench window [--runs K] --locales L1,L2 ROOT/N ...
//                                  (the real window at a size, needs a display)
//   rjl_bench list-box ROWS,ROWS...  (the delete list box through the window,
//                                  needs a display)
//   rjl_bench fill ROWS              (child of run and list-box)
//   rjl_bench trash [--files N] [--reps K]     (trash pass against delete
//                                              pass on an ext4 image, root)
//
// ROOT/N is a directory made by `generate` with N files per side.

#include "ChildOutput.h"
#include "EvaluationBench.h"
#include "NullWindow.h"
#include "PairGenerator.h"
#include "ProcessBench.h"
#include "ResultDump.h"
#include "Timing.h"
#include "TrashBench.h"
#include "Trees.h"
#include "Vergleichszustand.h"

#ifdef RJL_BENCH_WITH_WINDOW
#include "FillBench.h"
#include "WindowBench.h"
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// One line of the result table. A negative peak_mib or fresh_ratio means that the fresh processes
// gave no result, and the table prints "-" instead.
struct Row {
    std::string locale;
    std::size_t n = 0;
    double floor_s = 0;      // both directories
    double eval_s = 0;
    double eval_ratio = 0;   // median of per-repetition ratios
    // Against reading the RAW directory alone, unlike eval_ratio, whose floor is both directories.
    double poll_ratio = 0;
    std::int32_t loesch = 0;
    std::string lists;       // outcome of the delete-list check, if asked
    double peak_mib = -1;
    double path_mib = 0;
    double fresh_ratio = -1;   // one evaluation in a fresh process
};

// Medians over the repetitions, except loesch, which is the count from the last one.
struct Measured {
    double floor_s, eval_s, eval_ratio, poll_ratio;
    std::int32_t loesch;
};

// Each repetition reads the floor, evaluates with a new Vergleichszustand and then polls it once.
// The new object keeps a repetition from profiting from what the last one had already listed.
Measured Measure(const Tree& t, int reps)
{
    NullWindow window;
    std::vector<double> floors, evals, eval_ratios, poll_ratios;
    std::int32_t loesch = 0;
    for (int r = -1; r < reps; ++r) {   // r == -1 warms the caches
        const auto t0 = Clock::now();
        ReadEntries(t.Jpg());
        ReadEntries(t.Raw());
        const auto t1 = Clock::now();

        // Built between t1 and t2, so its construction counts neither as floor nor as evaluation.
        auto z = std::make_unique<Vergleichszustand>(window, NoDeletion());
        const auto t2 = Clock::now();
        z->Verzeichnis_Gewaehlt(Seite::JPG, t.Jpg());
        z->Verzeichnis_Gewaehlt(Seite::RAW, t.Raw());
        const auto t3 = Clock::now();

        const auto t4 = Clock::now();
        // The poll's own floor, read directly before the poll so that both meet the same state of
        // the machine.
        ReadEntries(t.Raw());
        const auto t5 = Clock::now();
        z->Abfragen();
        const auto t6 = Clock::now();
        loesch = z->Zahl_Loesch;
        // Destroyed after t6, outside every timed span, and before the warm-up round leaves the
        // loop body.
        z.reset();

        if (r < 0)
            continue;
        floors.push_back(Seconds(t0, t1));
        evals.push_back(Seconds(t2, t3));
        // Divided within the repetition, so a slowdown cancels out: 30 ms over 10 ms and 60 ms
        // over 20 ms both give 3.0.
        eval_ratios.push_back(Seconds(t2, t3) / Seconds(t0, t1));
        poll_ratios.push_back(Seconds(t5, t6) / Seconds(t4, t5));
    }
    return {Median(floors), Median(evals), Median(eval_ratios), Median(poll_ratios), loesch};
}

// N and the locale are the whole key: N 1000 in locale C gives "lists-1000-C.txt". Trees whose
// lists go to the same directory therefore need different N.
std::string ListsFile(const std::string& dir, const Tree& t, const std::string& locale)
{
    return dir + "/lists-" + std::to_string(t.n) + "-" + locale + ".txt";
}

// RunMain compares the result with the exact word "identical", so every other text, a missing file
// included, makes the run fail. DifferingLine returns 0 when the texts agree.
std::string CheckLists(const std::string& file, const std::string& dump)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return "no saved lists";
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t line = DifferingLine(saved, dump);
    return line == 0 ? "identical" : "DIFFERENT from line " + std::to_string(line);
}

// Medians of three processes for the peak and the ratio; path_bytes is the value of the last
// process.
struct Fresh {
    double peak_bytes, path_bytes, ratio;
};

// One evaluation as a user's first after starting the program: its peak
// resident size belongs to that evaluation alone, and its time includes
// faulting in every page it uses, which the repetitions above pay only once.
std::optional<Fresh> InFreshProcess(const Tree& t, const std::string& locale)
{
    std::vector<double> peaks, ratios;
    double paths = 0;
    for (int run = 0; run < 3; ++run) {
        // A single failed process discards the others too, and the table then shows dashes for
        // this tree.
        const auto f = FreshEvaluation(t, locale, Kennungsnahme::Sofort);
        if (!f)
            return std::nullopt;
        peaks.push_back(f->peak_bytes);
        paths = f->path_bytes;
        ratios.push_back(f->returned_s / f->floor_s);
    }
    return Fresh{Median(peaks), paths, Median(ratios)};
}

// Pieces that are no positive number are dropped without a message: "100,x,-5,2000" gives 100 and
// 2000.
std::vector<long> RowCounts(const std::string& list)
{
    std::vector<long> counts;
    for (const std::string& piece : Split(list, ','))
        if (const long n = std::atol(piece.c_str()); n > 0)
            counts.push_back(n);
    return counts;
}

// Returns 2, so that a caller can write `return Usage()` and end with that status.
int Usage()
{
    std::fprintf(stderr,
                 "usage: rjl_bench generate ROOT N [SEED] [--no-links]\n"
                 "       rjl_bench run [--reps-scale F] [--save-lists DIR | --check-lists DIR]\n"
                 "                     [--lists-only] [--fill ROWS,ROWS...] --locales L1,L2 ROOT/N ...\n"
                 "       rjl_bench fresh JPG_DIR RAW_DIR LOCALE [sofort|nebenher|keine]\n"
                 "       rjl_bench evaluations [--runs K] --locales L1,L2 ROOT/N ...\n"
                 "       rjl_bench processes --program PATH [--script PATH]... [--runs K] --locales L1,L2 ROOT/N ...\n"
                 "       rjl_bench window [--runs K] --locales L1,L2 ROOT/N ...\n"
                 "       rjl_bench list-box ROWS,ROWS...\n"
                 "       rjl_bench trash [--files N] [--reps K]\n");
    return 2;
}

// For each locale and tree it first saves or checks the delete lists, then measures in this
// process and in fresh ones. The table is printed only after all of them, followed by the growth
// per file and the list box. Returns 1 if any checked list differed.
int RunMain(int argc, char** argv)
{
    double reps_scale = 1.0;
    std::string save_dir, check_dir;
    std::vector<long> fill_rows;
    bool lists_only = false;
    // The 0 is the default for --runs, which this mode does not use; its repetitions follow from
    // --reps-scale and N. next() consumes an argument, so only options that take a value call it.
    const auto args = ParseTreeArgs(argc, argv, 0, [&](const std::string& option, const auto& next) {
        if (option == "--reps-scale")
            reps_scale = std::atof(next().c_str());
        else if (option == "--save-lists")
            save_dir = next();
        else if (option == "--check-lists")
            check_dir = next();
        else if (option == "--lists-only")
            lists_only = true;
        else if (option == "--fill")
            fill_rows = RowCounts(next());
        else
            return false;
        return true;
    });
    // --lists-only without a directory to save to or check against would have nothing to do.
    if (!args || (lists_only && save_dir.empty() && check_dir.empty()))
        return Usage();
    const std::vector<std::string>& locales = args->locales;
    const std::vector<Tree>& trees = args->trees;

    bool failed = false;
    std::vector<Row> rows;
    for (const std::string& locale : locales) {
        // The locale is set before the lists are dumped and the engine is measured. One that is
        // missing ends the run at once, before the table.
        if (!UseLocale(locale))
            return 1;
        for (const Tree& t : trees) {
            Row row;
            row.locale = locale;
            row.n = t.n;
            if (!save_dir.empty() || !check_dir.empty()) {
                const std::string dump = DumpResults(t.Jpg(), t.Raw());
                // When both directories are given, saving wins and nothing is checked.
                if (!save_dir.empty()) {
                    std::ofstream(ListsFile(save_dir, t, locale), std::ios::binary) << dump;
                    row.lists = "saved";
                } else {
                    row.lists = CheckLists(ListsFile(check_dir, t, locale), dump);
                    failed = failed || row.lists != "identical";
                }
            }
            if (lists_only) {
                std::printf("%-12s %9zu %s\n", locale.c_str(), t.n, row.lists.c_str());
                continue;
            }
            // Smaller trees get more repetitions. At scale 1, N = 100,000 gives 30, while 10,000
            // would give 300 and is cut to 101, and 1,000,000 gives the least, 3.
            const int reps = std::clamp(static_cast<int>(reps_scale * 3'000'000.0 / static_cast<double>(t.n)), 3, 101);
            const Measured m = Measure(t, reps);
            row.floor_s = m.floor_s;
            row.eval_s = m.eval_s;
            row.eval_ratio = m.eval_ratio;
            row.poll_ratio = m.poll_ratio;
            row.loesch = m.loesch;
            if (const auto fresh = InFreshProcess(t, locale)) {
                row.peak_mib = fresh->peak_bytes / (1 << 20);
                row.path_mib = fresh->path_bytes / (1 << 20);
                row.fresh_ratio = fresh->ratio;
            }
            rows.push_back(row);
            // Progress goes to stderr, so stdout carries the results alone.
            std::fprintf(stderr, "  %s N=%zu done (%d repetitions)\n", locale.c_str(), t.n, reps);
        }
    }

    // With --lists-only each result was printed in the loop and `rows` is empty, so no table
    // follows.
    if (lists_only)
        return failed ? 1 : 0;
    std::printf("\n%-12s %9s %10s %10s %10s %11s %10s %11s %9s %9s %7s %s\n", "locale", "N/side", "floor ms",
                "eval ms", "eval/floor", "fresh/floor", "poll/floor", "ns/file", "peak MiB", "path MiB", "peak/p",
                check_dir.empty() && save_dir.empty() ? "" : "delete lists");
    for (const Row& r : rows) {
        std::printf("%-12s %9zu %10.1f %10.1f %10.2f", r.locale.c_str(), r.n, r.floor_s * 1e3, r.eval_s * 1e3,
                    r.eval_ratio);
        if (r.fresh_ratio >= 0)
            std::printf(" %11.2f", r.fresh_ratio);
        else
            std::printf(" %11s", "-");
        // N counts one side only, so the ns/file figure is per pair of sides: 0.05 s at N = 10,000
        // prints 5000.0.
        std::printf(" %10.2f %11.1f", r.poll_ratio, r.eval_s / static_cast<double>(r.n) * 1e9);
        if (r.peak_mib >= 0)
            std::printf(" %9.1f %9.1f %7.2f", r.peak_mib, r.path_mib, r.peak_mib / r.path_mib);
        else
            std::printf(" %9s %9s %7s", "-", "-", "-");
        std::printf(" %s\n", r.lists.c_str());
    }
    std::printf("\n");
    for (const std::string& locale : locales) {
        // The smallest and the largest tree measured in this locale. They point into `rows`, which
        // must not grow from here on.
        const Row* small = nullptr;
        const Row* large = nullptr;
        for (const Row& r : rows)
            if (r.locale == locale) {
                if (small == nullptr || r.n < small->n)
                    small = &r;
                if (large == nullptr || r.n > large->n)
                    large = &r;
            }
        // With one size only, both point to the same row and there is no growth to show. The
        // strict comparisons keep the first of equal sizes, so this holds for repeated sizes too.
        if (small != nullptr && large != small) {
            // Cost per file of the largest tree over that of the smallest, 1.00 meaning time in
            // proportion to N. For example, 2 ms for 1,000 files and 300 ms for 100,000 are 2 and
            // 3 microseconds per file, so 1.50x. The floor's own growth beside it shows how much
            // comes from reading alone.
            const double growth = (large->eval_s / static_cast<double>(large->n)) /
                                  (small->eval_s / static_cast<double>(small->n));
            const double floor_growth = (large->floor_s / static_cast<double>(large->n)) /
                                        (small->floor_s / static_cast<double>(small->n));
            std::printf("%-12s per-file cost %zu vs %zu: evaluation %.2fx, floor %.2fx\n", locale.c_str(),
                        large->n, small->n, growth, floor_growth);
        }
    }
#ifdef RJL_BENCH_WITH_WINDOW
    if (!fill_rows.empty())
        PrintFillRatio(fill_rows);
#else
    if (!fill_rows.empty())
        std::printf("list box: not measured, the window is not built\n");
#endif
    return failed ? 1 : 0;
}

} // namespace

// Picks the measurement by the first argument. A known mode with the wrong number of arguments
// matches no branch and falls through to the usage text, while an exception from any mode ends
// with status 1.
int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string mode = argv[1];
    try {
        // Recognised only as the last argument. It is taken off the count, so `generate ROOT N`
        // counts 4 and with a seed 5, with or without the flag.
        const bool without_links = argc > 2 && std::string(argv[argc - 1]) == "--no-links";
        const int generate_args = argc - (without_links ? 1 : 0);
        if (mode == "generate" && (generate_args == 4 || generate_args == 5)) {
            PairSpec wanted;
            wanted.files_per_side = std::strtoul(argv[3], nullptr, 10);
            if (generate_args == 5)
                wanted.seed = std::strtoull(argv[4], nullptr, 10);
            wanted.links = !without_links;
            // The result is not looked at, so an existing ROOT is reused. Only the last path
            // component is created; its parent has to exist.
            mkdir(argv[2], 0755);
            const PairCounts c = GeneratePair(argv[2], wanted);
            std::printf("%s: %zu raw, %zu jpg, %zu other entries\n", argv[2], c.raw_files, c.jpg_files,
                        c.other_entries);
            return 0;
        }
        if (mode == "run")
            return RunMain(argc, argv);
        if (mode == "fresh" && (argc == 5 || argc == 6))
            return FreshMain(argv[2], argv[3], argv[4], argc == 6 ? argv[5] : nullptr);
        if (mode == "evaluations")
            return EvaluationMain(argc, argv);
        if (mode == "processes")
            return ProcessMain(argc, argv);
        if (mode == "trash")
            return TrashMain(argc, argv);
#ifdef RJL_BENCH_WITH_WINDOW
        if (mode == "fill" && argc == 3)
            return FillMain(std::atol(argv[2]));
        if (mode == "window")
            return WindowMain(argc, argv);
        if (mode == "window-child" && argc == 5)
            return WindowChildMain(argv[2], argv[3], argv[4]);
        if (mode == "list-box" && argc == 3) {
            PrintFillRatio(RowCounts(argv[2]));
            return 0;
        }
#endif
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rjl_bench: %s\n", e.what());
        return 1;
    }
    return Usage();
}
