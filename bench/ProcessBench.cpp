/*
 * Times whole child processes for each combination of locale and directory tree: this binary in
 * floor mode, a program's dry run and, if a script is given, Python running it. Timed forks,
 * executes and waits for one child at a time, Median condenses the repetitions, and ProcessMain
 * prints one table row per combination. Failure travels as a negative number, so a negative median
 * is what turns the exit status to 1.
 */
#include "ProcessBench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Seconds from fork to the child's end, its output thrown away; negative
// when it did not end with status 0.
double Timed(const std::vector<std::string>& command, const std::string& locale)
{
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The descriptor that dup2 puts on standard output does not inherit O_CLOEXEC, so it
        // survives the exec while the original closes.
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(null, STDOUT_FILENO);
        setenv("LC_ALL", locale.c_str(), 1);
        unsetenv("DISPLAY");
        execvp(argv[0], argv.data());
        // _exit skips the flush of stdio buffers copied from the parent, which would print their
        // text twice. Status 127 makes Timed return -1.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    // An even count averages the two middle values, so 1, 2, 4, 9 gives 3. Without the empty case
    // v[m - 1] would be out of range.
    return v.empty() ? -1 : v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

} // namespace

int FloorMain(const char* jpg, const char* raw)
{
    for (const char* dir : {jpg, raw}) {
        DIR* d = opendir(dir);
        if (d == nullptr)
            return 1;
        while (readdir(d) != nullptr) {
        }
        closedir(d);
    }
    return 0;
}

int ProcessMain(int argc, char** argv)
{
    std::string program, script, locales;
    int runs = 5;
    std::vector<std::string> trees;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i past the value, so that the loop does not take it for a tree. A missing value
        // becomes an empty string, which turns --runs into 1.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--program")
            program = next();
        else if (a == "--script")
            script = next();
        else if (a == "--runs")
            runs = std::max(1, std::atoi(next().c_str()));
        else if (a == "--locales")
            locales = next();
        else
            trees.push_back(a);
    }
    if (program.empty() || locales.empty() || trees.empty()) {
        std::fprintf(stderr, "usage: rjl_bench processes --program PATH [--script PATH] [--runs K] "
                             "--locales L1,L2 ROOT/N ...\n");
        return 2;
    }
    std::printf("\n%-12s %9s %10s %10s %10s %10s %10s\n", "locale", "N/side", "floor ms", "dry-run ms", "dry/floor",
                "python ms", "py/floor");
    std::stringstream in(locales);
    std::string locale;
    bool failed = false;
    while (std::getline(in, locale, ',')) {
        for (const std::string& root : trees) {
            const std::string jpg = root + "/JPG", raw = root + "/RAW";
            std::vector<double> floor, dry, python;
            // Alternating, so that the machine's drift spreads over all three.
            for (int r = 0; r < runs; ++r) {
                floor.push_back(Timed({"/proc/self/exe", "floor", jpg, raw}, locale));
                dry.push_back(Timed({program, "--dry-run", jpg, raw}, locale));
                if (!script.empty())
                    python.push_back(Timed({"python3", script, jpg, raw}, locale));
            }
            const double f = Median(floor), d = Median(dry), p = Median(python);
            // Without a script p is -1 as the median of nothing, so it counts as a failure only
            // when a script was given.
            failed = failed || f < 0 || d < 0 || (!script.empty() && p < 0);
            // Without a slash this is npos, and adding 1 wraps to 0, so the whole name is printed;
            // data/10000 prints as 10000.
            const std::size_t slash = root.find_last_of('/');
            std::printf("%-12s %9s %10.1f %10.1f %10.2f", locale.c_str(), root.substr(slash + 1).c_str(), f * 1e3,
                        d * 1e3, d / f);
            if (!script.empty())
                std::printf(" %10.1f %10.2f\n", p * 1e3, p / f);
            else
                std::printf(" %10s %10s\n", "-", "-");
        }
    }
    return failed ? 1 : 0;
}
