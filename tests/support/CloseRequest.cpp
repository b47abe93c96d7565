/*
 * Sends a window the WM_DELETE_WINDOW client message over a borrowed or temporary X connection.
 */
#include "CloseRequest.h"

#include <X11/Xlib.h>

bool SendCloseRequest(unsigned long window, Display* display)
{
    Display* x = display != nullptr ? display : XOpenDisplay(nullptr);
    if (x == nullptr)
        return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(x, window, False, NoEventMask, &e) != 0;
    // Xlib buffers the event: a borrowed connection is flushed and left open, while closing an own
    // one also sends what is pending.
    if (display != nullptr)
        XFlush(x);
    else
        XCloseDisplay(x);
    return sent;
}
