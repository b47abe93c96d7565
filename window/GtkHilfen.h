#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>

// A repeating GLib timeout owned by one object. GLib never dispatches a
// source again while its callback runs, even from a nested main loop (a
// message box opened inside the tick), and it measures the next period from
// the end of the tick, so ticks are neither re-entered nor made up.
class TimerSource {
public:
    explicit TimerSource(std::function<void()> tick) : tick_(std::move(tick)) {}
    ~TimerSource() { Stop(); }
    TimerSource(const TimerSource&) = delete;
    TimerSource& operator=(const TimerSource&) = delete;

    // Starting a running timer keeps its period where it is.
    void Start(guint interval_ms);
    // May be called from inside the tick.
    void Stop();
    bool Running() const { return id_ != 0; }

private:
    static gboolean Fire(gpointer self);

    std::function<void()> tick_;
    guint id_ = 0;
};

struct WidgetDestroyer {
    void operator()(GtkWidget* widget) const { gtk_widget_destroy(widget); }
};

// A top-level widget (a dialog) destroyed when it goes out of scope.
using WidgetPtr = std::unique_ptr<GtkWidget, WidgetDestroyer>;
