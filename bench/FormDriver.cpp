/*
 * Plays the user of the real window from within its own process: finds widgets by name or type,
 * clicks them, and runs the main loop until their effects are done. Choose also needs a timer, as
 * AnswerChooser has to act on the folder dialog while the click that opened it is still running.
 * WakeWatch and PollAndNote share the two variables that hold the last wake. StartToolkit has to
 * succeed before anything here touches a widget or the display.
 */
#include "FormDriver.h"

#include "Dichte.h"
#include "Eingebettet.h"
#include "Loeschlistenmodell.h"

#include <cstdio>

namespace {

// The first widget under `root`, itself included, that `is_it` picks.
template <typename Test>
GtkWidget* FindWidget(GtkWidget* root, const Test& is_it)
{
    if (is_it(root))
        return root;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(root)) {
        // The returned list belongs to the caller, the widgets in it do not, so only the list is
        // freed.
        GList* children = gtk_container_get_children(GTK_CONTAINER(root));
        for (GList* c = children; c != nullptr && found == nullptr; c = c->next)
            found = FindWidget(GTK_WIDGET(c->data), is_it);
        g_list_free(children);
    }
    return found;
}

// Answers the folder chooser the window opens: selects `target` in its
// parent and accepts once the chooser has it; notes when the chooser is
// gone.
struct ChooserAnswer {
    std::string target;
    bool asked = false;
    Clock::time_point gone;
};

void NoteGone(gpointer data, GObject*)
{
    static_cast<ChooserAnswer*>(data)->gone = Clock::now();
}

// Runs every 10 ms while Choose waits. The first pass that meets a mapped chooser only makes the
// selection; a later pass accepts, once the chooser reports the target as its filename, because
// GTK loads folders asynchronously and an earlier answer could return something else.
gboolean AnswerChooser(gpointer data)
{
    auto* answer = static_cast<ChooserAnswer*>(data);
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next) {
        GtkWidget* dialog = GTK_WIDGET(w->data);
        if (!GTK_IS_FILE_CHOOSER(dialog) || !gtk_widget_get_mapped(dialog))
            continue;
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        if (!answer->asked) {
            gchar* parent = g_path_get_dirname(answer->target.c_str());
            gtk_file_chooser_set_current_folder(chooser, parent);
            g_free(parent);
            gtk_file_chooser_select_filename(chooser, answer->target.c_str());
            g_object_weak_ref(G_OBJECT(dialog), NoteGone, answer);
            answer->asked = true;
            break;
        }
        gchar* chosen = gtk_file_chooser_get_filename(chooser);
        const bool there = chosen != nullptr && answer->target == chosen;
        g_free(chosen);
        if (there)
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
        break;
    }
    g_list_free(windows);
    return G_SOURCE_CONTINUE;
}

Clock::time_point woken;
bool woken_by_fd = false;

// Stands in for g_poll in the default context. A result above 0 means that a descriptor was ready;
// 0 means that none was, which is how a wait ended by a due timeout shows.
gint PollAndNote(GPollFD* fds, guint nfds, gint timeout)
{
    const gint ready = g_poll(fds, nfds, timeout);
    woken = Clock::now();
    woken_by_fd = ready > 0;
    return ready;
}

} // namespace

bool StartToolkit(const std::string& data_home)
{
    // Comes before GTK starts because GLib reads the variable once and keeps the result.
    g_setenv("XDG_DATA_HOME", data_home.c_str(), TRUE);
    return gtk_init_check(nullptr, nullptr) != FALSE;
}

std::optional<Fensterbeschreibung> Form1Description()
{
    std::string error;
    auto description = Beschreibung_Lesen(Form1_Beschreibung, error);
    if (!description)
        std::fprintf(stderr, "rjl_bench: %s\n", error.c_str());
    return description;
}

GtkWidget* FindNamed(GtkWidget* root, const char* name)
{
    return FindWidget(root, [name](GtkWidget* w) { return g_strcmp0(gtk_widget_get_name(w), name) == 0; });
}

// An empty model gives 0, a view without a model -1.
int Rows(GtkTreeView* view)
{
    GtkTreeModel* model = gtk_tree_view_get_model(view);
    return model != nullptr ? gtk_tree_model_iter_n_children(model, nullptr) : -1;
}

void Settle()
{
    do {
        while (gtk_events_pending())
            gtk_main_iteration();
        gdk_display_sync(gdk_display_get_default());
    } while (gtk_events_pending());
}

WakeWatch::WakeWatch()
{
    g_main_context_set_poll_func(nullptr, PollAndNote);
}

WakeWatch::~WakeWatch()
{
    g_main_context_set_poll_func(nullptr, g_poll);
}

Clock::time_point WakeWatch::LastWake() const
{
    return woken;
}

std::optional<Clock::time_point> WakeWatch::UntilTimeoutAfter(Clock::time_point due, double seconds)
{
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < deadline) {
        // Blocks until some source wakes it, so the deadline is checked only between wakes and can
        // be overrun while nothing happens.
        g_main_context_iteration(nullptr, TRUE);
        if (!woken_by_fd && woken >= due)
            return woken;
    }
    return std::nullopt;
}

FormDriver::FormDriver(const Fensterbeschreibung& description)
    : form(description, Dpi_Der_Anzeige(gdk_screen_get_default()), [] {})
{
    form.Zeigen();
    widget = GTK_WIDGET(form.Fenster());
    view = GTK_TREE_VIEW(FindWidget(widget, [](GtkWidget* w) { return GTK_IS_TREE_VIEW(w) != FALSE; }));
    Settle();
}

Clock::time_point FormDriver::Choose(const char* button, const std::string& dir)
{
    ChooserAnswer answer;
    answer.target = dir;
    // The timer has to exist before the click, since gtk_button_clicked returns only after the
    // handlers have run; it is removed right afterwards because it points to the local answer.
    const guint poll = g_timeout_add(10, AnswerChooser, &answer);
    gtk_button_clicked(GTK_BUTTON(FindNamed(widget, button)));
    g_source_remove(poll);
    Settle();
    return answer.gone;
}

void FormDriver::ChooseBoth(const std::string& jpg, const std::string& raw)
{
    Choose("Button_JPG", jpg);
    Choose("Button_RAW", raw);
}

void FormDriver::Mode(const char* button)
{
    // Activating a button that is already active emits no toggled signal, so its handler then does
    // not run.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(FindNamed(widget, button)), TRUE);
    Settle();
}

double FormDriver::Show()
{
    const auto t0 = Clock::now();
    gtk_button_clicked(GTK_BUTTON(FindNamed(widget, "Button_Anzeigen")));
    Settle();
    return Seconds(t0, Clock::now());
}

bool FormDriver::Armed() const
{
    return gtk_widget_is_sensitive(FindNamed(widget, "Button_Loesch")) != FALSE;
}

std::string FormDriver::PathOfRow(int row) const
{
    GtkTreeModel* model = gtk_tree_view_get_model(view);
    GtkTreeIter it;
    // The lookup also fails for a row outside the model, which then gives an empty path.
    if (model == nullptr || !gtk_tree_model_iter_nth_child(model, &it, nullptr, row))
        return {};
    gchar* path = nullptr;
    gtk_tree_model_get(model, &it, Spalte_Pfad, &path, -1);
    std::string result = path != nullptr ? path : "";
    g_free(path);
    return result;
}
