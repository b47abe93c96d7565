#pragma once

#include <gtk/gtk.h>

// Root-window coordinates of a point given in a widget's own coordinates,
// where real pointer input has to go.
inline void Bildschirmpunkt(GtkWidget* widget, int x, int y, int* rx, int* ry)
{
    GtkWidget* oben = gtk_widget_get_toplevel(widget);
    int fx = 0;
    int fy = 0;
    gtk_widget_translate_coordinates(widget, oben, x, y, &fx, &fy);
    int ox = 0;
    int oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(oben), &ox, &oy);
    *rx = ox + fx;
    *ry = oy + fy;
}
