#include "Fensterbeschreibung.h"
#include "Programm.h"

#include <gtk/gtk.h>

#include <clocale>

int main(int argc, char** argv)
{
    // Name comparison follows the user's locale, so it is set before anything
    // is compared; GTK would set it too, but only inside gtk_init.
    std::setlocale(LC_ALL, "");
    gtk_init(&argc, &argv);
    return Programm_Ausfuehren(Form1_Beschreibungstext());
}
