// Measures the engine against the cost of merely reading the two directories,
// in one process and one run, so that the ratios cancel the machine's speed
// and most of its noise.
//
//   rjl_bench generate ROOT N [SEED]
//   rjl_bench run [--reps-scale F] [--save-lists DIR | --check-lists DIR]
//                 [--lists-only] --locales L1,L2 ROOT/N ...
//   rjl_bench fresh JPG_DIR RAW_DIR LOCALE     (child of run, or alone: prints
//                                              peak bytes, path bytes, floor s, eval s)
//   rjl_bench list-box ROWS,ROWS...            (the delete list box through the
//                                              window, needs a display)
//   rjl_bench fill ROWS                        (child of run and list-box)
//   rjl_bench processes --program PATH [--script PATH] [--runs K]
//                       --locales L1,L2 ROOT/N ...   (whole processes)
//   rjl_bench floor JPG_DIR RAW_DIR            (child of processes)
//   rjl_bench trash [--files N] [--reps K]     (trash pass against delete
//                                              pass on an ext4 image, root)
//
// ROOT/N is a directory made by `generate` with N files per side.

#include "ChildOutput.h"
#include "PairGenerator.h"
#include "ProcessBench.h"
#include "ResultDump.h"
#include "TrashBench.h"
#include "Vergleichszustand.h"

#ifdef RJL_BENCH_WITH_WINDOW
#include "FillBench.h"
#endif

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Takes a copy, so sorting leaves the caller's order alone. Needs at least one value: Measure gets
// three or more repetitions from RunMain, and InFreshProcess collects three.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The floor: what any program pays to learn the names in a directory.
std::size_t ReadEntries(const std::string& dir)
{
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        return 0;
    std::size_t n = 0;
    // The count includes the "." and ".." entries. The timing callers ignore it, since only the
    // cost of the reading matters to them.
    while (readdir(d) != nullptr)
        ++n;
    closedir(d);
    return n;
}

// Drops everything the engine reports, so the figures contain no cost of a real window.
class NullWindow : public Fensteroperationen {
public:
    void Beschriftung_Setzen(Steuerelement, std::string_view) override {}
    void Aktiviert_Setzen(Steuerelement, bool) override {}
    void Sichtbar_Setzen(Steuerelement, bool) override {}
    void Meldung_Zeigen(std::string_view, std::string_view) override {}
};

// The remover refuses each file and the pause does nothing, so even a deletion pass started by
// mistake would leave the generated trees intact.
Systemdienste NoDeletion()
{
    return Systemdienste{[](int, const std::string&) { return false; }, [] {}};
}

// One generated directory pair. n is read from the last part of the path, not counted, and serves
// as the divisor for all per-file figures.
struct Tree {
    std::string root;
    std::size_t n = 0;
    std::string Jpg() const { return root + "/JPG"; }
    std::string Raw() const { return root + "/RAW"; }
};

// One line of the final table. The -1 defaults mark figures from the fresh process that could not
// be had; they are printed as "-".
struct Row {
    std::string locale;
    std::size_t n = 0;
    double floor_s = 0;      // both directories
    double eval_s = 0;
    double eval_ratio = 0;   // median of per-repetition ratios
    double poll_ratio = 0;
    std::int32_t loesch = 0;
    std::string lists;       // outcome of the delete-list check, if asked
    double peak_mib = -1;
    double path_mib = 0;
    double fresh_ratio = -1;   // one evaluation in a fresh process
};

struct Measured {
    double floor_s, eval_s, eval_ratio, poll_ratio;
    std::int32_t loesch;
};

// Each repetition times a plain read of both directories and then a full evaluation by a new
// engine object, so no state carries over from the repetition before. Dividing within a repetition
// lets a slow spell of the machine cancel out: 6 ms over 2 ms and 12 ms over 4 ms both give 3. The
// medians are then taken over the ratios, not computed from the median times.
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

        // Created before t2 is taken, so that constructing the engine is not part of the
        // evaluation time.
        auto z = std::make_unique<Vergleichszustand>(window, NoDeletion());
        const auto t2 = Clock::now();
        z->Verzeichnis_Gewaehlt(Seite::JPG, t.Jpg());
        z->Verzeichnis_Gewaehlt(Seite::RAW, t.Raw());
        const auto t3 = Clock::now();

        // The poll gets its own floor, a read of the RAW directory alone taken just before it,
        // rather than the earlier one over both directories.
        const auto t4 = Clock::now();
        ReadEntries(t.Raw());
        const auto t5 = Clock::now();
        z->Abfragen();
        const auto t6 = Clock::now();
        loesch = z->Zahl_Loesch;
        // Destroyed after the last time stamp, so freeing the lists is not charged to the poll.
        z.reset();

        if (r < 0)
            continue;
        floors.push_back(Seconds(t0, t1));
        evals.push_back(Seconds(t2, t3));
        eval_ratios.push_back(Seconds(t2, t3) / Seconds(t0, t1));
        poll_ratios.push_back(Seconds(t5, t6) / Seconds(t4, t5));
    }
    return {Median(floors), Median(evals), Median(eval_ratios), Median(poll_ratios), loesch};
}

std::string ListsFile(const std::string& dir, const Tree& t, const std::string& locale)
{
    // For directory out, N 1000 and locale C this gives out/lists-1000-C.txt. Saving and checking
    // both build the name here, so a saved file is found again only with the same N and locale.
    return dir + "/lists-" + std::to_string(t.n) + "-" + locale + ".txt";
}

std::string CheckLists(const std::string& file, const std::string& dump)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return "no saved lists";
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (saved == dump)
        return "identical";
    std::size_t line = 1;
    // The comparison stops at the shorter text's length, so neither string is read past its end.
    // If one is the beginning of the other, k is that shorter length and the line where it ends is
    // reported.
    const std::size_t k = std::mismatch(saved.begin(), saved.begin() + std::min(saved.size(), dump.size()),
                                        dump.begin()).first - saved.begin();
    line += static_cast<std::size_t>(std::count(saved.begin(), saved.begin() + static_cast<long>(k), '\n'));
    return "DIFFERENT from line " + std::to_string(line);
}

struct Fresh {
    double peak_bytes, path_bytes, ratio;
};

// Runs this program again as a child that does nothing but one evaluation,
// as a user's first one after starting the program: its peak resident size
// belongs to that evaluation alone, and its time includes faulting in every
// page it uses, which the repetitions above pay only once.
std::optional<Fresh> InFreshProcess(const Tree& t, const std::string& locale)
{
    std::vector<double> peaks, ratios;
    double paths = 0;
    for (int run = 0; run < 3; ++run) {
        const auto text = OutputOfThisProgram({"fresh", t.Jpg(), t.Raw(), locale});
        double peak = 0, floor_s = 0, eval_s = 0;
        // The four numbers must match the order in which FreshMain prints them. A floor of zero is
        // rejected as well, because it is the divisor below. One bad run discards the whole
        // result.
        if (!text || std::sscanf(text->c_str(), "%lf %lf %lf %lf", &peak, &paths, &floor_s, &eval_s) != 4 ||
            floor_s <= 0)
            return std::nullopt;
        peaks.push_back(peak);
        ratios.push_back(eval_s / floor_s);
    }
    // The path size is simply the last run's value, since the same directories are evaluated each
    // time.
    return Fresh{Median(peaks), paths, Median(ratios)};
}

// The high-water mark of this process image. getrusage's ru_maxrss would
// also carry the size of the parent that forked us across exec.
long PeakRssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// Reads the directories before evaluating them, as Measure does, so the evaluation finds the names
// already in the kernel's cache and the two times are comparable. Its single output line is the
// interface to InFreshProcess, so anything else printed before it would break the parsing.
int FreshMain(const std::string& jpg, const std::string& raw, const std::string& locale)
{
    if (std::setlocale(LC_ALL, locale.c_str()) == nullptr)
        return 2;
    // The figures go to the parent with '.' as the decimal point.
    std::setlocale(LC_NUMERIC, "C");
    const auto t0 = Clock::now();
    ReadEntries(jpg);
    ReadEntries(raw);
    const auto t1 = Clock::now();
    NullWindow window;
    auto z = std::make_unique<Vergleichszustand>(window, NoDeletion());
    // Taken after the floor read and the engine's construction, so that their memory is not
    // counted. The mark does not fall while the process runs, so the difference is how far the
    // evaluation pushed it up: from 5000 to 9000 KiB gives 4,096,000 bytes.
    const long before = PeakRssKiB();
    const auto t2 = Clock::now();
    z->Verzeichnis_Gewaehlt(Seite::JPG, jpg);
    z->Verzeichnis_Gewaehlt(Seite::RAW, raw);
    const auto t3 = Clock::now();
    const long after = PeakRssKiB();
    // Size of the names held in both lists, against which the table's peak/p column sets the
    // memory growth.
    const double paths = static_cast<double>(z->Liste_JPG.TextBytes() + z->Liste_RAW.TextBytes());
    std::printf("%.0f %.0f %.9f %.9f\n", static_cast<double>(after - before) * 1024.0, paths, Seconds(t0, t1),
                Seconds(t2, t3));
    return 0;
}

// Empty pieces are dropped, so "a,,b" gives two parts and an empty string gives none. RunMain
// relies on this to notice an empty --locales.
std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::stringstream in(s);
    std::string piece;
    while (std::getline(in, piece, sep))
        if (!piece.empty())
            parts.push_back(piece);
    return parts;
}

// atol yields 0 for text that is no number, so such pieces fall out together with zero and
// negative counts: "1000,x,-5" leaves just 1000.
std::vector<long> RowCounts(const std::string& list)
{
    std::vector<long> counts;
    for (const std::string& piece : Split(list, ','))
        if (const long n = std::atol(piece.c_str()); n > 0)
            counts.push_back(n);
    return counts;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: rjl_bench generate ROOT N [SEED]\n"
                 "       rjl_bench run [--reps-scale F] [--save-lists DIR | --check-lists DIR]\n"
                 "                     [--lists-only] [--fill ROWS,ROWS...] --locales L1,L2 ROOT/N ...\n"
                 "       rjl_bench fresh JPG_DIR RAW_DIR LOCALE\n"
                 "       rjl_bench list-box ROWS,ROWS...\n"
                 "       rjl_bench trash [--files N] [--reps K]\n");
    return 2;
}

// Works through each locale and, within it, the trees from small to large. The rows are collected
// first and printed as one table at the end, while progress goes to stderr, so standard output can
// be redirected cleanly. With --lists-only the result lines are printed at once and nothing is
// timed.
int RunMain(int argc, char** argv)
{
    double reps_scale = 1.0;
    std::string save_dir, check_dir;
    std::vector<std::string> locales;
    std::vector<Tree> trees;
    std::vector<long> fill_rows;
    bool lists_only = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances i so that the loop skips the value. At the end of the line it gives an empty
        // string, which leaves --locales empty and so leads to the usage text.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--reps-scale")
            reps_scale = std::atof(next().c_str());
        else if (a == "--save-lists")
            save_dir = next();
        else if (a == "--check-lists")
            check_dir = next();
        else if (a == "--locales")
            locales = Split(next(), ',');
        else if (a == "--lists-only")
            lists_only = true;
        else if (a == "--fill")
            fill_rows = RowCounts(next());
        else {
            const std::size_t slash = a.find_last_of('/');
            // N is the number that starts the last path part: /tmp/b/10000 gives 10000. Without a
            // slash the whole argument is read.
            trees.push_back(Tree{a, std::strtoul(a.c_str() + (slash == std::string::npos ? 0 : slash + 1), nullptr, 10)});
        }
    }
    // --lists-only needs a directory to save to or check against, since it would otherwise have
    // nothing to do.
    if (locales.empty() || trees.empty() || (lists_only && save_dir.empty() && check_dir.empty()))
        return Usage();
    std::sort(trees.begin(), trees.end(), [](const Tree& a, const Tree& b) { return a.n < b.n; });

    bool failed = false;
    std::vector<Row> rows;
    for (const std::string& locale : locales) {
        if (std::setlocale(LC_ALL, locale.c_str()) == nullptr) {
            std::fprintf(stderr, "locale %s is not available\n", locale.c_str());
            return 1;
        }
        // Names are compared under the locale; the table is printed with '.'.
        std::setlocale(LC_NUMERIC, "C");
        for (const Tree& t : trees) {
            Row row;
            row.locale = locale;
            row.n = t.n;
            if (!save_dir.empty() || !check_dir.empty()) {
                const std::string dump = DumpResults(t.Jpg(), t.Raw());
                // Saving takes precedence: with both options given the lists are written and not
                // compared.
                if (!save_dir.empty()) {
                    std::ofstream(ListsFile(save_dir, t, locale), std::ios::binary) << dump;
                    row.lists = "saved";
                } else {
                    row.lists = CheckLists(ListsFile(check_dir, t, locale), dump);
                    // A missing file counts as a failure too, because its text is not "identical"
                    // either.
                    failed = failed || row.lists != "identical";
                }
            }
            if (lists_only) {
                std::printf("%-12s %9zu %s\n", locale.c_str(), t.n, row.lists.c_str());
                continue;
            }
            // Aims at a similar amount of work per tree: at scale 1, N = 100,000 gives 30
            // repetitions, 10,000 would give 300 and is cut to 101, and 2,000,000 would give 1 and
            // is raised to 3.
            const int reps = std::clamp(static_cast<int>(reps_scale * 3'000'000.0 / static_cast<double>(t.n)), 3, 101);
            const Measured m = Measure(t, reps);
            row.floor_s = m.floor_s;
            row.eval_s = m.eval_s;
            row.eval_ratio = m.eval_ratio;
            row.poll_ratio = m.poll_ratio;
            row.loesch = m.loesch;
            // If the child fails, the row keeps its -1 defaults and the run goes on without
            // changing the exit status.
            if (const auto fresh = InFreshProcess(t, locale)) {
                row.peak_mib = fresh->peak_bytes / (1 << 20);
                row.path_mib = fresh->path_bytes / (1 << 20);
                row.fresh_ratio = fresh->ratio;
            }
            rows.push_back(row);
            std::fprintf(stderr, "  %s N=%zu done (%d repetitions)\n", locale.c_str(), t.n, reps);
        }
    }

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
        // Divides by N per side, not by the entries of both directories: 20 ms at N = 10,000 is
        // 2000 ns.
        std::printf(" %10.2f %11.1f", r.poll_ratio, r.eval_s / static_cast<double>(r.n) * 1e9);
        if (r.peak_mib >= 0)
            std::printf(" %9.1f %9.1f %7.2f", r.peak_mib, r.path_mib, r.peak_mib / r.path_mib);
        else
            std::printf(" %9s %9s %7s", "-", "-", "-");
        std::printf(" %s\n", r.lists.c_str());
    }
    std::printf("\n");
    // Shows whether the cost per file grows with the directory size, by comparing the smallest and
    // largest tree of each locale.
    for (const std::string& locale : locales) {
        const Row* small = nullptr;
        const Row* large = nullptr;
        for (const Row& r : rows)
            if (r.locale == locale) {
                if (small == nullptr || r.n < small->n)
                    small = &r;
                if (large == nullptr || r.n > large->n)
                    large = &r;
            }
        // With one size only, both pointers name the same row, because the strict comparisons keep
        // the first one, and no line is printed.
        if (small != nullptr && large != small) {
            // For example 10 ms for 10,000 files is 1 µs each and 150 ms for 100,000 is 1.5 µs, so
            // the growth is 1.50x. The floor's growth beside it tells how much of that already
            // comes from reading the directories.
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
    // Only a difference in the delete lists sets this; slow figures do not.
    return failed ? 1 : 0;
}

} // namespace

// Chooses the mode from the first argument. A known mode with the wrong number of arguments
// matches no branch and ends at the usage text with status 2, like an unknown one.
int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string mode = argv[1];
    try {
        if (mode == "generate" && (argc == 4 || argc == 5)) {
            PairSpec wanted;
            wanted.files_per_side = std::strtoul(argv[3], nullptr, 10);
            if (argc == 5)
                wanted.seed = std::strtoull(argv[4], nullptr, 10);
            // The result is ignored because ROOT may already exist; if it cannot be created,
            // GeneratePair fails on its subdirectories and throws.
            mkdir(argv[2], 0755);
            const PairCounts c = GeneratePair(argv[2], wanted);
            std::printf("%s: %zu raw, %zu jpg, %zu other entries\n", argv[2], c.raw_files, c.jpg_files,
                        c.other_entries);
            return 0;
        }
        if (mode == "run")
            return RunMain(argc, argv);
        if (mode == "fresh" && argc == 5)
            return FreshMain(argv[2], argv[3], argv[4]);
        if (mode == "processes")
            return ProcessMain(argc, argv);
        if (mode == "floor" && argc == 4)
            return FloorMain(argv[2], argv[3]);
        if (mode == "trash")
            return TrashMain(argc, argv);
#ifdef RJL_BENCH_WITH_WINDOW
        if (mode == "fill" && argc == 3)
            return FillMain(std::atol(argv[2]));
        if (mode == "list-box" && argc == 3) {
            PrintFillRatio(RowCounts(argv[2]));
            return 0;
        }
#endif
    } catch (const std::exception& e) {
        // Turns exceptions such as those of GeneratePair into a message and status 1.
        std::fprintf(stderr, "rjl_bench: %s\n", e.what());
        return 1;
    }
    return Usage();
}
