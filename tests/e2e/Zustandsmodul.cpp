// A GTK module the end-to-end tests load into the unchanged program
// (GTK_MODULES=<this library>). Several times a second it writes what a
// user would read off the screen into the file named by RJL_ZUSTAND:
// every named control with its place on the screen, visibility,
// sensitivity and caption, the rows of the list, and the open dialogs.
// Input comes from outside, through xdotool; this only watches.

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "Bildschirmpunkt.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Set once in gtk_module_init before the timer starts, then only read by Schreiben.
std::string Zielpfad;

// Tabs part the fields and newlines the records of the state file, so either inside a caption
// would break its line apart.
std::string Einzeilig(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\t')
            c = ' ';
    return text;
}

// Searches depth first and takes the first label text that is not empty: a button holding a box
// with an image and the label "JPG" gives "JPG". Tree views are left out, as their rows are
// written by Zeilen.
std::string Beschriftung(GtkWidget* widget)
{
    if (GTK_IS_LABEL(widget))
        return gtk_label_get_text(GTK_LABEL(widget));
    if (!GTK_IS_CONTAINER(widget) || GTK_IS_TREE_VIEW(widget))
        return {};
    std::string text;
    GList* kinder = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* k = kinder; k != nullptr && text.empty(); k = k->next)
        text = Beschriftung(GTK_WIDGET(k->data));
    g_list_free(kinder);
    return text;
}

// Needs a flat model with strings in column 0, since the running index serves as the row's path.
void Zeilen(GtkTreeView* liste, std::string& aus)
{
    GtkTreeModel* modell = gtk_tree_view_get_model(liste);
    if (modell == nullptr)
        return;
    GtkTreeIter zeile;
    int index = 0;
    for (gboolean da = gtk_tree_model_get_iter_first(modell, &zeile); da;
         da = gtk_tree_model_iter_next(modell, &zeile), ++index) {
        gchar* text = nullptr;
        gtk_tree_model_get(modell, &zeile, 0, &text, -1);
        GtkTreePath* pfad = gtk_tree_path_new_from_indices(index, -1);
        GdkRectangle zelle{};
        gtk_tree_view_get_cell_area(liste, pfad, gtk_tree_view_get_column(liste, 0), &zelle);
        gtk_tree_path_free(pfad);
        int wx = 0;
        int wy = 0;
        // Cell areas are relative to the inner window that scrolls, so they are converted to
        // widget coordinates before the screen position is worked out. The point lies 20 pixels
        // into the cell at half its height.
        gtk_tree_view_convert_bin_window_to_widget_coords(liste, zelle.x + 20, zelle.y + zelle.height / 2, &wx, &wy);
        int rx = 0;
        int ry = 0;
        Bildschirmpunkt(GTK_WIDGET(liste), wx, wy, &rx, &ry);
        aus += "zeile\t" + std::to_string(rx) + "\t" + std::to_string(ry) + "\t" + Einzeilig(text ? text : "") + "\n";
        g_free(text);
    }
}

void Steuerelemente(GtkWidget* widget, std::string& aus)
{
    const char* name = gtk_widget_get_name(widget);
    // GTK returns the type name, such as "GtkBox", for a widget that was given no name; this
    // prefix therefore marks the unnamed ones, which are only walked through.
    if (!g_str_has_prefix(name, "Gtk")) {
        GtkAllocation a;
        gtk_widget_get_allocation(widget, &a);
        int x = 0;
        int y = 0;
        // An unmapped widget has no place on the screen and keeps 0,0.
        if (gtk_widget_get_mapped(widget))
            Bildschirmpunkt(widget, a.width / 2, a.height / 2, &x, &y);
        aus += std::string("steuer\t") + name + "\t" + (gtk_widget_get_mapped(widget) ? "1" : "0") + "\t" +
               (gtk_widget_is_sensitive(widget) ? "1" : "0") + "\t" + std::to_string(x) + "\t" + std::to_string(y) +
               "\t" + Einzeilig(Beschriftung(widget)) + "\n";
    }
    if (GTK_IS_TREE_VIEW(widget) && gtk_widget_get_mapped(widget))
        Zeilen(GTK_TREE_VIEW(widget), aus);
    if (GTK_IS_CONTAINER(widget) && !GTK_IS_FILE_CHOOSER(widget)) {
        GList* kinder = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* k = kinder; k != nullptr; k = k->next)
            Steuerelemente(GTK_WIDGET(k->data), aus);
        g_list_free(kinder);
    }
}

// Runs as a timeout in the program's main loop, so it may touch widgets without locking; while
// that loop is blocked, the file keeps its last state.
gboolean Schreiben(gpointer)
{
    std::string aus;
    GList* fenster = gtk_window_list_toplevels();
    for (GList* f = fenster; f != nullptr; f = f->next) {
        GtkWidget* w = GTK_WIDGET(f->data);
        // Only a mapped window is sure to have the X window whose id is written below.
        if (!gtk_widget_get_mapped(w))
            continue;
        const char* titel = gtk_window_get_title(GTK_WINDOW(w));
        aus += std::string("fenster\t") + gtk_widget_get_name(w) + "\t" + Einzeilig(titel ? titel : "") + "\t" +
               std::to_string(GDK_WINDOW_XID(gtk_widget_get_window(w))) + "\t" +
               (gtk_window_has_toplevel_focus(GTK_WINDOW(w)) ? "1" : "0") + "\n";
        if (GTK_IS_MESSAGE_DIALOG(w)) {
            gchar* text = nullptr;
            g_object_get(w, "text", &text, nullptr);
            aus += std::string("meldung\t") + Einzeilig(titel ? titel : "") + "\t" + Einzeilig(text ? text : "") + "\n";
            g_free(text);
        } else if (GTK_IS_FILE_CHOOSER(w)) {
            gchar* ordner = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(w));
            GtkWidget* fokus = gtk_window_get_focus(GTK_WINDOW(w));
            // Writes the type of the focused widget, by which the test sees that the location
            // entry has opened, and then the text typed so far.
            aus += std::string("ordner\t") + (ordner ? ordner : "") + "\t" +
                   (fokus ? G_OBJECT_TYPE_NAME(fokus) : "") + "\t" +
                   (fokus && GTK_IS_ENTRY(fokus) ? Einzeilig(gtk_entry_get_text(GTK_ENTRY(fokus))) : "") + "\n";
            g_free(ordner);
        } else if (std::string(gtk_widget_get_name(w)) == "Form1") {
            Steuerelemente(w, aus);
        }
    }
    g_list_free(fenster);

    // Written beside the target and renamed over it, so a reader finds the old state or the new
    // one, not half of one.
    const std::string zwischen = Zielpfad + ".neu";
    if (FILE* datei = std::fopen(zwischen.c_str(), "w")) {
        std::fwrite(aus.data(), 1, aus.size(), datei);
        std::fclose(datei);
        std::rename(zwischen.c_str(), Zielpfad.c_str());
    }
    // Keeps the timer running; otherwise the first state would be the last.
    return G_SOURCE_CONTINUE;
}

} // namespace

// GTK looks this function up by name when it loads the module, hence the C linkage. Without
// RJL_ZUSTAND the module stays idle.
extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***)
{
    if (const char* ziel = std::getenv("RJL_ZUSTAND")) {
        Zielpfad = ziel;
        g_timeout_add(50, Schreiben, nullptr);
    }
}
