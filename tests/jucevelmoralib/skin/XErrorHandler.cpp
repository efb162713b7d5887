// X errors (such as BadAtom, raised without a window manager under Xvfb) end a program unless it
// installs its own handler; this test program logs them, counts them and goes on. In a file of its
// own because X11's Font clashes with juce::Font.
#include "XErrorHandler.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<long> gErrors{0};

int LogXError(Display*, XErrorEvent* event)
{
    gErrors.fetch_add(1, std::memory_order_relaxed);
    std::fprintf(stderr, "X error %d (request %d) ignored\n", event->error_code, event->request_code);
    return 0;
}

const bool kInstalled = (XSetErrorHandler(LogXError), true);

} // namespace

namespace XErrors {

void Install()
{
    XSetErrorHandler(LogXError);
}

long Count()
{
    return gErrors.load(std::memory_order_relaxed);
}

} // namespace XErrors
