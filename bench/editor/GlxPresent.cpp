// Apart from the JUCE code: X11's `Font` clashes with `juce::Font`.
#include "bench/editor/GlxPresent.h"

#include <X11/Xlib.h>

bool GlxPresent()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    int opcode = 0, event = 0, error = 0;
    const bool present = XQueryExtension(display, "GLX", &opcode, &event, &error) != 0;
    XCloseDisplay(display);
    return present;
}
