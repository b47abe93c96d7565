/*
 * Derives the display's density and scales designed lengths by it in integer arithmetic.
 */
#include "Dichte.h"

#include <cmath>

int Dpi_Runden(int breite_px, int breite_mm)
{
    // Also keeps a zero width in millimetres out of the division.
    if (breite_px <= 0 || breite_mm <= 0)
        return Entwurfsdichte;
    return static_cast<int>(std::lround(breite_px * 25.4 / breite_mm));
}

int Skaliert(int wert, int dpi)
{
    const long long produkt = static_cast<long long>(wert) * dpi;
    // Division truncates toward zero, so negatives are rounded by magnitude: at 120 dpi, 2 gives
    // 2.5 and becomes 3, -2 becomes -3.
    const long long gerundet = produkt >= 0 ? (produkt + Entwurfsdichte / 2) / Entwurfsdichte
                                            : -((-produkt + Entwurfsdichte / 2) / Entwurfsdichte);
    return static_cast<int>(gerundet);
}

int Dpi_Der_Anzeige(GdkScreen* anzeige)
{
    return Dpi_Runden(gdk_screen_get_width(anzeige), gdk_screen_get_width_mm(anzeige));
}
