#include "FillBench.h"
#include "ChildOutput.h"

#include "Dichte.h"
#include "Eingebettet.h"
#include "Fensterbeschreibung.h"
#include "TForm1.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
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

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Touch(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        close(fd);
}

GtkWidget* FindNamed(GtkWidget* root, const char* name)
{
    if (g_strcmp0(gtk_widget_get_name(root), name) == 0)
        return root;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(root)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(root));
        for (GList* c = children; c != nullptr && found == nullptr; c = c->next)
            found = FindNamed(GTK_WIDGET(c->data), name);
        g_list_free(children);
    }
    return found;
}

GtkTreeView* FindTreeView(GtkWidget* root)
{
    if (GTK_IS_TREE_VIEW(root))
        return GTK_TREE_VIEW(root);
    GtkTreeView* found = nullptr;
    if (GTK_IS_CONTAINER(root)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(root));
        for (GList* c = children; c != nullptr && found == nullptr; c = c->next)
            found = FindTreeView(GTK_WIDGET(c->data));
        g_list_free(children);
    }
    return found;
}

// Answers the folder chooser the window opens: goes to `target`, and
// accepts once the chooser shows it.
struct ChooserAnswer {
    std::string target;
    bool asked = false;
};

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
            gtk_file_chooser_set_current_folder(chooser, answer->target.c_str());
            answer->asked = true;
            break;
        }
        gchar* folder = gtk_file_chooser_get_current_folder(chooser);
        const bool there = folder != nullptr && answer->target == folder;
        g_free(folder);
        if (there) {
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
            answer->asked = false;
        }
        break;
    }
    g_list_free(windows);
    return G_SOURCE_CONTINUE;
}

void Choose(GtkWidget* button, ChooserAnswer& answer, const std::string& dir)
{
    answer.target = dir;
    answer.asked = false;
    gtk_button_clicked(GTK_BUTTON(button));
    while (gtk_events_pending())
        gtk_main_iteration();
}

} // namespace

int FillMain(long rows)
{
    char root_template[] = "/tmp/rjl-fill.XXXXXX";
    if (mkdtemp(root_template) == nullptr)
        return 1;
    const std::string root = root_template;
    // The folder chooser records its choices; keep that out of the home.
    g_setenv("XDG_DATA_HOME", root.c_str(), TRUE);
    gtk_init(nullptr, nullptr);
    const std::string jpg = root + "/JPG", raw = root + "/RAW";
    mkdir(jpg.c_str(), 0755);
    mkdir(raw.c_str(), 0755);
    // As many partnered pictures as orphans and one more, so that the
    // plausibility guard lets exactly `rows` orphans through.
    char name[64];
    for (long i = 0; i <= 2 * rows; ++i) {
        std::snprintf(name, sizeof name, "/20240512_IMG_%07ld", i);
        Touch(raw + name + ".CR3");
        if (i % 2 == 0)
            Touch(jpg + name + ".JPG");
    }

    std::string error;
    const auto description = Beschreibung_Lesen(Form1_Beschreibung, error);
    if (!description) {
        std::fprintf(stderr, "fill: %s\n", error.c_str());
        return 1;
    }
    int status = 1;
    {
        TForm1 form(*description, Dpi_Der_Anzeige(gdk_screen_get_default()), [] {});
        form.Zeigen();
        GtkWidget* window = GTK_WIDGET(form.Fenster());
        ChooserAnswer answer;
        const guint poll = g_timeout_add(10, AnswerChooser, &answer);
        Choose(FindNamed(window, "Button_JPG"), answer, jpg);
        Choose(FindNamed(window, "Button_RAW"), answer, raw);
        g_source_remove(poll);

        GtkWidget* show = FindNamed(window, "Button_Anzeigen");
        GtkTreeView* view = FindTreeView(window);
        std::vector<double> window_fill, bare_fill;
        std::vector<std::string> paths;
        for (int rep = 0; rep < 7; ++rep) {
            const auto t0 = Clock::now();
            gtk_button_clicked(GTK_BUTTON(show));
            const auto t1 = Clock::now();
            GtkTreeModel* model = gtk_tree_view_get_model(view);
            if (model == nullptr || gtk_tree_model_iter_n_children(model, nullptr) != rows) {
                std::fprintf(stderr, "fill: the list box shows %d rows, not %ld\n",
                             model ? gtk_tree_model_iter_n_children(model, nullptr) : -1, rows);
                break;
            }
            if (paths.empty()) {
                GtkTreeIter it;
                for (gboolean ok = gtk_tree_model_get_iter_first(model, &it); ok;
                     ok = gtk_tree_model_iter_next(model, &it)) {
                    gchar* text = nullptr;
                    gtk_tree_model_get(model, &it, 1, &text, -1);
                    paths.emplace_back(text != nullptr ? text : "");
                    g_free(text);
                }
            }
            // The bare model: the same two text columns, the path in both,
            // appended without a view.
            const auto t2 = Clock::now();
            GtkListStore* bare = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
            for (const std::string& p : paths)
                gtk_list_store_insert_with_values(bare, nullptr, -1, 0, p.c_str(), 1, p.c_str(), -1);
            const auto t3 = Clock::now();
            g_object_unref(bare);
            window_fill.push_back(std::chrono::duration<double>(t1 - t0).count());
            bare_fill.push_back(std::chrono::duration<double>(t3 - t2).count());
            while (gtk_events_pending())
                gtk_main_iteration();
        }
        if (!window_fill.empty() && window_fill.size() == bare_fill.size()) {
            std::printf("%.6f %.6f\n", Median(window_fill), Median(bare_fill));
            status = 0;
        }
    }
    std::error_code fehler;
    std::filesystem::remove_all(root, fehler);
    if (fehler)
        std::fprintf(stderr, "fill: could not remove %s: %s\n", root.c_str(), fehler.message().c_str());
    return status;
}

void PrintFillRatio(long rows)
{
    const auto text = OutputOfThisProgram({"fill", std::to_string(rows)});
    double window_s = 0, bare_s = 0;
    if (!text || std::sscanf(text->c_str(), "%lf %lf", &window_s, &bare_s) != 2) {
        std::printf("list fill: not measured (no display, or the window failed)\n");
        return;
    }
    std::printf("list fill, %ld rows: window %.1f ms, bare GtkListStore %.1f ms, ratio %.2f\n", rows, window_s * 1e3,
                bare_s * 1e3, window_s / bare_s);
}
