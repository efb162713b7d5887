// X errors (such as BadAtom, raised without a window manager under Xvfb) end a program unless it
// installs its own handler; this test program logs them and goes on. In a file of its own because
// X11's Font clashes with juce::Font.
#include <X11/Xlib.h>

#include <cstdio>

namespace {

int LogXError(Display*, XErrorEvent* event)
{
    std::fprintf(stderr, "X error %d (request %d) ignored\n", event->error_code, event->request_code);
    return 0;
}

const bool kInstalled = (XSetErrorHandler(LogXError), true);

} // namespace
