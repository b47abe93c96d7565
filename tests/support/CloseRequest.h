#pragma once

// Xlib's headers stay out of this one: their macros clash with GoogleTest's
// names.
struct _XDisplay;

// Sends `window` what a window manager sends when its title bar's close
// button is pressed, through `display`, or through a connection of its own
// to $DISPLAY when none is given. False when it could not be sent.
bool SendCloseRequest(unsigned long window, _XDisplay* display = nullptr);
