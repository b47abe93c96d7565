/*
 * Drives the real window through one session per process and times four steps of it against plain
 * directory reads. WindowMain starts this program again as a child for each run and scans the ten
 * numbers that WindowChildMain prints. In the child, Measure takes the steps on a single
 * FormDriver in a fixed order, since each builds on the state the one before it left: directories
 * chosen, list shown, a quiet tick, a tick after a deletion. A check that fails ends the run with
 * a message on stderr and no figures on stdout.
 */
#include "WindowBench.h"

#include "ChildOutput.h"
#include "FormDriver.h"
#include "Timing.h"
#include "Trees.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The name the kernel holds for a task. A thread that ended between the listing and this read
// gives an empty name, which does not match the process's.
std::string Comm(const std::string& task_dir)
{
    std::ifstream in(task_dir + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// Waits until the threads the engine started have ended: the window takes
// the delete list's file identities on a thread of its own and does not
// say when they are complete, and a floor read beside that thread would
// share the machine with it. The toolkit names its threads; the engine's
// carry the name of the process.
bool UntilEngineThreadsEnd()
{
    const std::string self = Comm("/proc/self");
    const std::string main_task = std::to_string(getpid());
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    // Scans all tasks afresh every millisecond. The main thread is left out by its id, as it
    // carries the process's name itself and would keep the loop running until the deadline.
    for (;;) {
        bool running = false;
        if (DIR* tasks = opendir("/proc/self/task")) {
            while (const dirent* e = readdir(tasks))
                if (e->d_name[0] != '.' && main_task != e->d_name &&
                    Comm(std::string("/proc/self/task/") + e->d_name) == self)
                    running = true;
            closedir(tasks);
        }
        if (!running)
            return true;
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "window: a thread of the engine is still running after two minutes\n");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A file deleted outside the program, put back as it was when this goes.
class DeletedFile {
public:
    // Everything needed for the restoration is read before the unlink. A path that is not a
    // regular file, a symbolic link included, or that cannot be read returns early with deleted_
    // false, and the destructor then touches nothing.
    explicit DeletedFile(std::string path) : path_(std::move(path))
    {
        if (lstat(path_.c_str(), &st_) != 0 || !S_ISREG(st_.st_mode))
            return;
        std::ifstream in(path_, std::ios::binary);
        if (!in)
            return;
        contents_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        deleted_ = unlink(path_.c_str()) == 0;
    }
    // The times come last, because writing the contents sets a new modification time. The
    // directory's own times still change, which is why the next run has to wait in UntilQuiet.
    ~DeletedFile()
    {
        if (!deleted_)
            return;
        std::ofstream(path_, std::ios::binary) << contents_;
        chmod(path_.c_str(), st_.st_mode & 07777);
        const timespec times[2] = {st_.st_atim, st_.st_mtim};
        utimensat(AT_FDCWD, path_.c_str(), times, 0);
    }
    DeletedFile(const DeletedFile&) = delete;
    DeletedFile& operator=(const DeletedFile&) = delete;
    bool Deleted() const { return deleted_; }

private:
    std::string path_;
    std::string contents_;
    struct stat st_ {};
    bool deleted_ = false;
};

// The interval of the first timer in the description, taken as milliseconds by Measure; 0 when
// there is none.
int Interval(const Fensterbeschreibung& description)
{
    for (const Objektbeschreibung& objekt : description.objekte)
        if (objekt.typ == Elementtyp::Timer)
            return objekt.intervall;
    return 0;
}

// All in seconds, in the order they are measured. floor_ fields cover both directories, raw_ ones
// the RAW directory alone. The child's printf and the parent's sscanf list the same ten fields in
// the same order, so a change here has to be made in both.
struct Run {
    double floor_i, choose_raw, floor_ii, show, floor_iii, raw_iii, tick_same, floor_iv, raw_iv, tick_gone;
};

// Waits until nothing has changed in `dir` for a while: a listing that
// begins within two seconds of a change (the previous run's file put back)
// can never be taken again by the once-a-second check, whose quiet tick is
// what (iii) is to measure.
void UntilQuiet(const std::string& dir)
{
    constexpr double Quiet_s = 2.5;
    for (;;) {
        struct stat st {};
        if (stat(dir.c_str(), &st) != 0)
            return;
        // File times are wall-clock times, so they cannot be compared with the steady Clock. With
        // the last change at 100.0 s and now at 101.0 s, the wait is 1.5 s; the loop then looks
        // again in case something changed during the sleep.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const auto at = [](const timespec& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9; };
        const double wait = std::max(at(st.st_mtim), at(st.st_ctim)) + Quiet_s - at(now);
        if (wait <= 0)
            return;
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
}

bool Fail(const char* why)
{
    std::fprintf(stderr, "window: %s\n", why);
    return false;
}

// Fills r step by step, so r is complete only when this returns true.
bool Measure(const Fensterbeschreibung& description, const std::string& jpg, const std::string& raw, Run& r)
{
    FormDriver w(description);
    w.Choose("Button_JPG", jpg);
    if (!UntilEngineThreadsEnd())
        return false;

    // Waits before the floor is read, so that the floor still lies directly before the choice it
    // is compared with.
    UntilQuiet(raw);
    r.floor_i = ReadingSeconds({jpg, raw});
    const auto gone = w.Choose("Button_RAW", raw);
    r.choose_raw = Seconds(gone, Clock::now());
    if (!w.Armed())
        return Fail("the delete button is not armed after both directories were chosen");
    if (!UntilEngineThreadsEnd())
        return false;

    r.floor_ii = ReadingSeconds({jpg, raw});
    // Taken before Show, because it is also the moment from which the first tick is reckoned.
    const auto shown = Clock::now();
    r.show = w.Show();
    const int rows = Rows(w.view);
    if (rows <= 0)
        return Fail("the list box shows no rows");

    // The timer started with the click; the tick comes one interval later,
    // and the next one interval after that tick began.
    const auto interval = std::chrono::milliseconds(Interval(description));
    // Lets a tick that comes a little early still count: with an interval of 1000 ms, wake-ups
    // from 998 ms after the start are accepted.
    const auto slack = std::chrono::milliseconds(2);
    WakeWatch wakes;
    r.floor_iii = ReadingSeconds({jpg, raw});
    r.raw_iii = ReadingSeconds({raw});
    const auto tick = wakes.UntilTimeoutAfter(shown + interval - slack, 30);
    if (!tick)
        return Fail("no tick of the timer came");
    Settle();
    r.tick_same = Seconds(*tick, Clock::now());
    // An unchanged row count confirms that this was the quiet tick and not one that rebuilt the
    // list.
    if (Rows(w.view) != rows)
        return Fail("a tick changed the list while nothing changed");

    r.floor_iv = ReadingSeconds({jpg, raw});
    r.raw_iv = ReadingSeconds({raw});
    // Deleted only after the floors are read, so they see the same entries as before. It lives
    // until Measure returns, so every return below puts the file back, the last one only after the
    // engine's threads were waited for.
    const DeletedFile deleted(w.PathOfRow(rows - 1));
    if (!deleted.Deleted())
        return Fail("could not delete the last listed file");
    // Reckoned from the start of the previous tick, not from the deletion, as the timer keeps its
    // own rhythm.
    const auto poll = wakes.UntilTimeoutAfter(*tick + interval - slack, 30);
    if (!poll)
        return Fail("no tick of the timer came after a listed file was deleted");
    Settle();
    r.tick_gone = Seconds(*poll, Clock::now());
    if (Rows(w.view) != rows - 1)
        return Fail("the tick after a listed file went did not take its row away");
    return UntilEngineThreadsEnd();
}

} // namespace

// The figures reach stdout only if the whole run succeeded; otherwise the status is 1. The
// temporary home is removed either way.
int WindowChildMain(const char* jpg, const char* raw, const char* locale)
{
    std::string home = std::string(g_get_tmp_dir()) + "/rjl-window.XXXXXX";
    if (mkdtemp(home.data()) == nullptr)
        return 1;
    // The toolkit sets the locale from the environment, as the program's
    // start does.
    setenv("LC_ALL", locale, 1);
    int status = 1;
    if (StartToolkit(home)) {
        // Comes after the toolkit has set the locale. With a decimal comma, "0,123" would stop the
        // parent's sscanf after the 0.
        std::setlocale(LC_NUMERIC, "C");
        Run r{};
        if (const auto description = Form1Description(); description && Measure(*description, jpg, raw, r)) {
            std::printf("%.9f %.9f %.9f %.9f %.9f %.9f %.9f %.9f %.9f %.9f\n", r.floor_i, r.choose_raw, r.floor_ii,
                        r.show, r.floor_iii, r.raw_iii, r.tick_same, r.floor_iv, r.raw_iv, r.tick_gone);
            status = 0;
        }
    } else {
        std::fprintf(stderr, "window: no display\n");
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return status;
}

// Returns 2 for bad arguments and 1 if any run failed, though the rows are still printed from the
// runs that worked.
int WindowMain(int argc, char** argv)
{
    const auto args = ParseTreeArgs(argc, argv, 5);
    if (!args) {
        std::fprintf(stderr, "usage: rjl_bench window [--runs K] --locales L1,L2 ROOT/N ...\n");
        return 2;
    }
    std::printf("\nthe real window, one in a fresh process per run, median of %d; each figure against reading\n"
                "both directories right before it, the ticks also against reading the RAW directory alone\n",
                args->runs);
    std::printf("%-12s %9s %9s %14s %8s %10s %8s %11s %8s %8s %11s %8s %8s\n", "locale", "N/side", "floor ms",
                "(i) choose ms", "/floor", "(ii) ms", "/floor", "(iii) ms", "/floor", "/RAW", "(iv) ms", "/floor",
                "/RAW");
    bool failed = false;
    for (const std::string& locale : args->locales) {
        for (const Tree& t : args->trees) {
            std::vector<double> floors;
            Samples choose, show, same, same_raw, gone, gone_raw;
            for (int k = 0; k < args->runs; ++k) {
                const auto text = OutputOfThisProgram({"window-child", t.Jpg(), t.Raw(), locale});
                Run r{};
                // Anything but ten numbers drops the run. If all runs of a tree fail, the medians
                // are -1, which appears as -1000.0 in the ms columns and -1 in the ratios.
                if (!text || std::sscanf(text->c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &r.floor_i,
                                         &r.choose_raw, &r.floor_ii, &r.show, &r.floor_iii, &r.raw_iii, &r.tick_same,
                                         &r.floor_iv, &r.raw_iv, &r.tick_gone) != 10) {
                    failed = true;
                    continue;
                }
                // All four floors of a run are pooled for the floor column, 20 values for 5 runs,
                // while each ratio below uses only the floor read beside its own step.
                floors.insert(floors.end(), {r.floor_i, r.floor_ii, r.floor_iii, r.floor_iv});
                choose.Add(r.choose_raw, r.floor_i);
                show.Add(r.show, r.floor_ii);
                same.Add(r.tick_same, r.floor_iii);
                same_raw.Add(r.tick_same, r.raw_iii);
                gone.Add(r.tick_gone, r.floor_iv);
                gone_raw.Add(r.tick_gone, r.raw_iv);
            }
            std::printf("%-12s %9zu %9.1f %14.1f %8.2f %10.1f %8.2f %11.1f %8.3f %8.3f %11.1f %8.2f %8.2f\n",
                        locale.c_str(), t.n, Median(floors) * 1e3, choose.Ms(), choose.Ratio(), show.Ms(),
                        show.Ratio(), same.Ms(), same.Ratio(), same_raw.Ratio(), gone.Ms(), gone.Ratio(),
                        gone_raw.Ratio());
            // Shows a row as soon as its tree is done, even when stdout goes to a file and is
            // fully buffered.
            std::fflush(stdout);
        }
    }
    return failed ? 1 : 0;
}
