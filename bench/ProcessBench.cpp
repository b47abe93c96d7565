/*
 * Times the program's dry run and any given scripts as fresh child processes, against a floor
 * program found beside this one. For each locale and tree it first compares the outputs, then runs
 * the timing rounds and prints one table row of medians. A failed child or a differing output does
 * not end the run: the remaining rows are still measured, and the exit status becomes 1.
 */
#include "ProcessBench.h"

#include "ChildOutput.h"
#include "ResultDump.h"
#include "Timing.h"
#include "Trees.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Turns a path into a column heading: tools/compare.py gives compare. A file named just .py keeps
// its name, since the cut needs more than three characters.
std::string ScriptName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".py") == 0)
        name.resize(name.size() - 3);
    return name;
}

// Whether each script prints what the dry run prints; says where not.
bool SameOutput(const std::vector<std::string>& dry_run, const std::vector<std::string>& scripts,
                const std::string& locale, const Tree& t)
{
    const ChildOptions captured{locale, true, true};
    const ChildRun expected = RunChild(dry_run, captured);
    bool same = expected.ok;
    for (const std::string& script : scripts) {
        const ChildRun got = RunChild({"python3", script, t.Jpg(), t.Raw()}, captured);
        const std::size_t line = DifferingLine(expected.output, got.output);
        if (!expected.ok || !got.ok || line != 0) {
            std::fprintf(stderr, "%s %zu: %s does not print what the dry run prints (from line %zu)\n", locale.c_str(),
                         t.n, ScriptName(script).c_str(), line);
            same = false;
        }
    }
    return same;
}

} // namespace

int ProcessMain(int argc, char** argv)
{
    std::string program;
    std::vector<std::string> scripts;
    const auto args = ParseTreeArgs(argc, argv, 7, [&](const std::string& option, const auto& next) {
        if (option == "--program")
            program = next();
        else if (option == "--script")
            scripts.push_back(next());
        else
            return false;
        return true;
    });
    const std::string floor = BesideThisProgram("rjl_floor");
    if (!args || program.empty()) {
        std::fprintf(stderr, "usage: rjl_bench processes --program PATH [--script PATH]... [--runs K] "
                             "--locales L1,L2 ROOT/N ...\n");
        // 2 stands for a wrong call, 1 for a missing floor program or a failed run.
        return 2;
    }
    if (access(floor.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "rjl_bench: %s is missing; it is built with rjl_bench\n", floor.c_str());
        return 1;
    }

    std::printf("\nwhole processes, median of %d alternating runs; each script against the dry run: how many "
                "times as long it takes\n",
                args->runs);
    std::printf("%-12s %9s %10s %10s %10s", "locale", "N/side", "floor ms", "dry-run ms", "dry/floor");
    for (const std::string& script : scripts)
        std::printf(" %22s %9s", (ScriptName(script) + " ms").c_str(), "/dry");
    std::printf(" %13s\n", "dry peak MiB");
    bool failed = false;
    for (const std::string& locale : args->locales) {
        for (const Tree& t : args->trees) {
            const std::vector<std::string> dry_run{program, "--dry-run", t.Jpg(), t.Raw()};
            // SameOutput stands left of the || so that it runs for every tree, even after an
            // earlier failure.
            failed = !SameOutput(dry_run, scripts, locale, t) || failed;
            const ChildOptions options{locale, false, true};
            std::vector<double> floors, peaks;
            Samples dry;
            std::vector<Samples> against_dry(scripts.size());
            // Each round runs floor, dry run and scripts back to back, so a slow change in the
            // machine's load touches them about alike, and the two times passed together to Add
            // come from the same round.
            for (int r = 0; r < args->runs; ++r) {
                const ChildRun f = RunChild({floor, t.Jpg(), t.Raw()}, options);
                const ChildRun d = RunChild(dry_run, options);
                failed = failed || !f.ok || !d.ok;
                floors.push_back(f.seconds);
                dry.Add(d.seconds, f.seconds);
                peaks.push_back(static_cast<double>(d.peak_kib) / 1024);
                for (std::size_t s = 0; s < scripts.size(); ++s) {
                    const ChildRun p = RunChild({"python3", scripts[s], t.Jpg(), t.Raw()}, options);
                    failed = failed || !p.ok;
                    against_dry[s].Add(p.seconds, d.seconds);
                }
            }
            std::printf("%-12s %9zu %10.1f %10.1f %10.2f", locale.c_str(), t.n, Median(floors) * 1e3, dry.Ms(),
                        dry.Ratio());
            for (const Samples& script : against_dry)
                std::printf(" %22.1f %9.2f", script.Ms(), script.Ratio());
            std::printf(" %13.1f\n", Median(peaks));
            // Shows each row as soon as it is measured, also when the output goes into a pipe or a
            // file.
            std::fflush(stdout);
        }
    }
    return failed ? 1 : 0;
}
