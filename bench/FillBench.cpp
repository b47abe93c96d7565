#include "FillBench.h"
#include "ChildOutput.h"
#include "FormDriver.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

void Touch(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        close(fd);
}

// Clicks Button_Anzeigen and waits until the window is idle; the seconds
// that took, or a negative number when the list box does not show `rows`
// rows then.
double Show(FormDriver& w, long rows)
{
    const double seconds = w.Show();
    if (Rows(w.view) != rows) {
        std::fprintf(stderr, "fill: the list box shows %d rows, not %ld\n", Rows(w.view), rows);
        return -1;
    }
    return seconds;
}

// Shows the other mode's list and switches back, which hides the list:
// the list box then holds other rows than the ones shown next.
bool ShowOtherRows(FormDriver& w)
{
    w.Mode("RadioButton_JPG");
    if (Show(w, 1) < 0)
        return false;
    w.Mode("RadioButton_RAW");
    return true;
}

struct Figures {
    std::vector<double> new_rows, one_gone, same_rows, tick, bare;
};

constexpr int Repetitions = 5;

// Takes away the next of the last orphans, so the list loses one row.
bool RemoveOrphan(const std::string& raw, long rows, int& removed)
{
    char name[64];
    std::snprintf(name, sizeof name, "/20240512_IMG_%07ld.CR3", 2 * rows - 1 - 2 * removed);
    if (unlink((raw + name).c_str()) != 0) {
        std::fprintf(stderr, "fill: could not remove %s%s\n", raw.c_str(), name);
        return false;
    }
    ++removed;
    return true;
}

// Showing the list with the timer set to an hour, so no tick falls into a
// measurement: in place of other rows (the other mode's list), after one
// listed file went (the raw directory chosen again), and once more with the
// same rows.
bool MeasureShow(Fensterbeschreibung description, const std::string& jpg, const std::string& raw, long rows,
                 int& removed, Figures& f)
{
    for (Objektbeschreibung& objekt : description.objekte)
        if (objekt.typ == Elementtyp::Timer)
            objekt.intervall = 3'600'000;
    FormDriver w(description);
    w.ChooseBoth(jpg, raw);
    for (int rep = 0; rep < Repetitions; ++rep) {
        if (!ShowOtherRows(w))
            return false;
        const double new_rows = Show(w, rows - removed);
        if (new_rows < 0 || !RemoveOrphan(raw, rows, removed))
            return false;
        w.Choose("Button_RAW", raw);
        const double one_gone = Show(w, rows - removed);
        const double same_rows = Show(w, rows - removed);
        if (one_gone < 0 || same_rows < 0)
            return false;
        f.new_rows.push_back(new_rows);
        f.one_gone.push_back(one_gone);
        f.same_rows.push_back(same_rows);
    }
    return true;
}

// The timer's tick that finds one listed file gone: the side read again,
// the list evaluated and refilled, until the window is idle. Measured from
// the moment the main loop wakes for the tick.
bool MeasurePollTick(const Fensterbeschreibung& description, const std::string& jpg, const std::string& raw,
                     long rows, int& removed, Figures& f)
{
    FormDriver w(description);
    w.ChooseBoth(jpg, raw);
    if (Show(w, rows - removed) < 0)
        return false;
    WakeWatch wakes;
    bool ok = true;
    for (int rep = 0; rep < Repetitions && ok; ++rep) {
        ok = RemoveOrphan(raw, rows, removed);
        const long expected = rows - removed;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (ok && Rows(w.view) != expected && Clock::now() < deadline)
            g_main_context_iteration(nullptr, TRUE);
        const auto t0 = wakes.LastWake();
        Settle();
        const auto t1 = Clock::now();
        if (ok && Rows(w.view) != expected) {
            std::fprintf(stderr, "fill: after a poll the list box shows %d rows, not %ld\n", Rows(w.view), expected);
            ok = false;
        }
        f.tick.push_back(Seconds(t0, t1));
    }
    return ok;
}

} // namespace

int FillMain(long rows)
{
    char root_template[] = "/tmp/rjl-fill.XXXXXX";
    if (mkdtemp(root_template) == nullptr)
        return 1;
    const std::string root = root_template;
    // The folder chooser records its choices; keep that out of the home.
    if (!StartToolkit(root))
        return 1;
    const std::string jpg = root + "/JPG", raw = root + "/RAW";
    mkdir(jpg.c_str(), 0755);
    mkdir(raw.c_str(), 0755);
    // As many partnered pictures as orphans and one more, so that the
    // plausibility guard lets exactly `rows` orphans through; and one JPG
    // without its raw file, for a list of other rows.
    char name[64];
    for (long i = 0; i <= 2 * rows; ++i) {
        std::snprintf(name, sizeof name, "/20240512_IMG_%07ld", i);
        Touch(raw + name + ".CR3");
        if (i % 2 == 0)
            Touch(jpg + name + ".JPG");
    }
    Touch(jpg + "/20240513_IMG_0000001.JPG");

    const auto description = Form1Description();
    if (!description)
        return 1;
    int status = 1;
    Figures f;
    int removed = 0;
    if (MeasureShow(*description, jpg, raw, rows, removed, f) &&
        MeasurePollTick(*description, jpg, raw, rows, removed, f)) {
        // The bare model: the same two text columns, the path in both,
        // appended without a view.
        std::vector<std::string> paths;
        for (long i = 0; i < rows; ++i) {
            std::snprintf(name, sizeof name, "/20240512_IMG_%07ld.CR3", 2 * i + 1);
            paths.push_back(raw + name);
        }
        for (int rep = 0; rep < Repetitions; ++rep) {
            const auto t0 = Clock::now();
            GtkListStore* bare = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
            for (const std::string& p : paths)
                gtk_list_store_insert_with_values(bare, nullptr, -1, 0, p.c_str(), 1, p.c_str(), -1);
            const auto t1 = Clock::now();
            g_object_unref(bare);
            f.bare.push_back(Seconds(t0, t1));
        }
        std::printf("%.6f %.6f %.6f %.6f %.6f\n", Median(f.new_rows), Median(f.one_gone), Median(f.same_rows),
                    Median(f.tick), Median(f.bare));
        status = 0;
    }
    std::error_code fehler;
    std::filesystem::remove_all(root, fehler);
    if (fehler)
        std::fprintf(stderr, "fill: could not remove %s: %s\n", root.c_str(), fehler.message().c_str());
    return status;
}

void PrintFillRatio(const std::vector<long>& rows)
{
    struct Measured {
        long rows;
        double new_rows, one_gone, same_rows, tick, bare;
    };
    std::vector<Measured> all;
    for (const long n : rows) {
        const auto text = OutputOfThisProgram({"fill", std::to_string(n)});
        Measured m{n, 0, 0, 0, 0, 0};
        if (!text || std::sscanf(text->c_str(), "%lf %lf %lf %lf %lf", &m.new_rows, &m.one_gone, &m.same_rows, &m.tick,
                                 &m.bare) != 5) {
            std::printf("list box, %ld rows: not measured (no display, or the window failed)\n", n);
            continue;
        }
        all.push_back(m);
    }
    if (all.empty())
        return;
    std::printf("\nlist box through the window: ms until the window is idle again, median of %d\n", Repetitions);
    std::printf("%9s %12s %14s %12s %12s %12s\n", "rows", "shown anew", "one row gone", "same rows", "poll tick",
                "bare store");
    for (const Measured& m : all)
        std::printf("%9ld %12.1f %14.1f %12.1f %12.1f %12.1f\n", m.rows, m.new_rows * 1e3, m.one_gone * 1e3,
                    m.same_rows * 1e3, m.tick * 1e3, m.bare * 1e3);
    const auto [small, large] = std::minmax_element(
        all.begin(), all.end(), [](const Measured& a, const Measured& b) { return a.rows < b.rows; });
    if (small->rows != large->rows)
        std::printf("%ld rows against %ld: shown anew %.2fx, one row gone %.2fx, same rows %.2fx, poll tick %.2fx\n",
                    large->rows, small->rows, large->new_rows / small->new_rows, large->one_gone / small->one_gone,
                    large->same_rows / small->same_rows, large->tick / small->tick);
}
