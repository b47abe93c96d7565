/*
 * Asks a window to close with a WM_DELETE_WINDOW client message over a display connection of its
 * own; true means the event was sent, not that the window has closed.
 */
#include "Schliessen.h"

#include <X11/Xlib.h>

bool Schliessen_Anfordern(unsigned long fenster)
{
    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr)
        return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = fenster;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const bool gesendet = XSendEvent(x, fenster, False, NoEventMask, &e) != 0;
    XCloseDisplay(x);
    return gesendet;
}
