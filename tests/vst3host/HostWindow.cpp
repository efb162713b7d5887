// In a file of its own: X11's names clash with JUCE's.
#include "vst3host/HostWindow.h"

#include <X11/Xlib.h>

namespace {

Display* Connection(void* display)
{
    return static_cast<Display*>(display);
}

} // namespace

HostWindow::HostWindow(int x, int y, int width, int height)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    mDisplay = display;
    mWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 0, 0, BlackPixel(display, DefaultScreen(display)));
    XSelectInput(display, mWindow, StructureNotifyMask | SubstructureNotifyMask);
    XMapWindow(display, mWindow);
    // The plug-in's toolkit talks to the server on its own connection: the window must exist there.
    XSync(display, False);
}

HostWindow::~HostWindow()
{
    if (mDisplay == nullptr)
        return;
    if (mWindow != 0)
        XDestroyWindow(Connection(mDisplay), mWindow);
    XCloseDisplay(Connection(mDisplay));
}

void HostWindow::Resize(int width, int height)
{
    if (mWindow == 0)
        return;
    XResizeWindow(Connection(mDisplay), mWindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(Connection(mDisplay), False);
}

void HostWindow::HandleEvents()
{
    if (mDisplay == nullptr)
        return;
    XEvent event;
    while (XPending(Connection(mDisplay)) > 0)
        XNextEvent(Connection(mDisplay), &event);
}
