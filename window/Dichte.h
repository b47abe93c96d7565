#pragma once

#include <gdk/gdk.h>

// The window is designed for 96 dots per inch and multiplied up (or down)
// for the display it opens on.

inline constexpr int Entwurfsdichte = 96;

// Whole dots per inch from a width in pixels and millimetres; 96 when the
// display does not say.
int Dpi_Runden(int breite_px, int breite_mm);

// A designed length at `dpi`, rounded half away from zero.
int Skaliert(int wert, int dpi);

int Dpi_Der_Anzeige(GdkScreen* anzeige);
