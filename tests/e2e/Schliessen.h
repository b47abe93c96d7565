#pragma once

// Sends a window what a window manager sends when its title bar's close
// button is pressed. Kept apart from the tests: Xlib's macros clash with
// GoogleTest's names.
bool Schliessen_Anfordern(unsigned long fenster);
