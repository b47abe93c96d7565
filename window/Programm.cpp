/*
 * Parses the layout text before any window exists, then keeps the main window in an inner scope
 * that outlasts the event loop.
 */
#include "Programm.h"

#include "Dichte.h"
#include "Fensterbeschreibung.h"
#include "Programmsymbol.h"
#include "TForm1.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>

int Programm_Ausfuehren(std::string_view beschreibungstext, Entfernung verfahren, std::int32_t schwelle)
{
    std::string fehler;
    const std::optional<Fensterbeschreibung> beschreibung = Beschreibung_Lesen(beschreibungstext, fehler);
    if (!beschreibung) {
        std::fprintf(stderr, "raw-oder-jpg-loeschen: the stored window layout is unusable: %s\n", fehler.c_str());
        return 1;
    }

    if (GdkPixbuf* symbol = Programmsymbol_Laden()) {
        gtk_window_set_default_icon(symbol);
        // GTK keeps its own reference to the default icon.
        g_object_unref(symbol);
    }

    {
        // The callback merely asks the loop to end; Form1 dies at the closing brace, after
        // gtk_main returns, not inside its own signal handler.
        TForm1 Form1(*beschreibung, Dpi_Der_Anzeige(gdk_screen_get_default()), [] { gtk_main_quit(); }, verfahren, schwelle);
        Form1.Zeigen();
        gtk_main();
    }
    return 0;
}
