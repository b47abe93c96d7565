#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

// The application icon, a PNG compiled into the program. Null only if the
// embedded image cannot be decoded.
GdkPixbuf* Programmsymbol_Laden();
