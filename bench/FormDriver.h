#pragma once

// Drives the real Form1 from inside the benchmark: its buttons clicked, its
// folder chooser answered, the main loop run until the window is idle, and
// the main loop's wakes noted, which is where a tick of its timer begins.
// Needs a display.

#include "Fensterbeschreibung.h"
#include "TForm1.h"
#include "Timing.h"

#include <gtk/gtk.h>

#include <optional>
#include <string>

// Starts the toolkit with `data_home` as XDG_DATA_HOME: the folder chooser
// records its choices there, not in the user's home. False without a
// display.
bool StartToolkit(const std::string& data_home);

// The window description compiled into the program; says why not on
// standard error.
std::optional<Fensterbeschreibung> Form1Description();

GtkWidget* FindNamed(GtkWidget* root, const char* name);
int Rows(GtkTreeView* view);

// Runs the main loop until nothing is left to do: the handlers' effects
// laid out and drawn, and whatever the tree view does row by row in idle
// time (measuring rows) done. The round trip to the X server brings in
// the exposures that drawing caused.
void Settle();

// While one lives, notes when the main loop last woke from waiting and
// whether a file descriptor (the X connection) woke it; a wake that none
// did came from a timeout, such as the window's timer.
class WakeWatch {
public:
    WakeWatch();
    ~WakeWatch();
    WakeWatch(const WakeWatch&) = delete;
    WakeWatch& operator=(const WakeWatch&) = delete;

    Clock::time_point LastWake() const;
    // Runs the main loop until an iteration that woke by a timeout at or
    // after `due` has run, and returns that wake: the start of a timer's
    // tick due then. Nothing after `seconds`.
    std::optional<Clock::time_point> UntilTimeoutAfter(Clock::time_point due, double seconds);
};

// The real window, shown, with the widgets a measurement touches.
struct FormDriver {
    explicit FormDriver(const Fensterbeschreibung& description);

    // Chooses `dir` through the folder chooser that `button` opens: the
    // chooser shows the parent directory with `dir` selected (so it never
    // lists a large directory itself) and is confirmed. Returns once the
    // window is idle again, with the moment the chooser was gone; from
    // then on only the handler's own work and the window's redrawing ran.
    Clock::time_point Choose(const char* button, const std::string& dir);
    void ChooseBoth(const std::string& jpg, const std::string& raw);
    // Checks a radio button and waits until the window is idle.
    void Mode(const char* button);
    // Clicks Button_Anzeigen; the seconds until the window is idle again.
    double Show();
    // Whether the delete button can be pressed.
    bool Armed() const;
    // The path (as on disk) of the list box's row `row`, "" when none.
    std::string PathOfRow(int row) const;

    TForm1 form;
    GtkWidget* widget = nullptr;
    GtkTreeView* view = nullptr;
};
