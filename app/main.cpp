#include "Befehlszeile.h"
#include "Fensterbeschreibung.h"
#include "Programm.h"

#include <gtk/gtk.h>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    // Name comparison follows the user's locale, so it is set before anything
    // is compared; GTK would set it too, but only inside gtk_init.
    std::setlocale(LC_ALL, "");
    // A dry run, --help and --version need no display: the toolkit, which
    // would insist on one, is never started for them.
    if (Ohne_Fenster(argc, argv))
        return Ohne_Fenster_Ausfuehren(Aufruf_Lesen(argc, argv));
    // The toolkit takes its own options (--display, ...) out of argv first;
    // a command line that is wrong anyway is reported as such even where
    // no display could be opened.
    const bool anzeige = gtk_init_check(&argc, &argv);
    const Aufruf aufruf = Aufruf_Lesen(argc, argv);
    if (aufruf.zweck != Aufruf::Zweck::Fenster)
        return Ohne_Fenster_Ausfuehren(aufruf);
    if (!anzeige) {
        std::fprintf(stderr, "raw-oder-jpg-loeschen: keine Anzeige zu öffnen (DISPLAY)\n");
        return 1;
    }
    return Programm_Ausfuehren(Form1_Beschreibungstext(), aufruf.entfernung, aufruf.schwelle);
}
