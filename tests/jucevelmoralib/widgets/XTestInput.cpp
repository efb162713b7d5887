// In a file of its own: X11's Font clashes with juce::Font.
#include "XTestInput.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace XTestInput {

namespace {

Display* Connection()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

/** The toolkit's own connection, when it has one. */
Display* ToolkitConnection()
{
    if (juce::XWindowSystem* windowing = juce::XWindowSystem::getInstanceWithoutCreating())
        return windowing->getDisplay();
    return nullptr;
}

} // namespace

class QueuedEventDelivery::Ticker : public juce::Timer
{
public:
    Ticker() { startTimer(2); }
    ~Ticker() override { stopTimer(); }

    void timerCallback() override { DeliverQueued(); }
};

QueuedEventDelivery::QueuedEventDelivery() : mTicker(std::make_unique<Ticker>()) {}
QueuedEventDelivery::~QueuedEventDelivery() = default;

DisplayLock::DisplayLock()
{
    const char* display = std::getenv("DISPLAY");
    const std::string path = "/tmp/harven-display-input" + std::string(display != nullptr ? display : "") + ".lock";
    mFile = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
    if (mFile != -1)
        ::flock(mFile, LOCK_EX);
}

DisplayLock::~DisplayLock()
{
    if (mFile != -1) {
        ::flock(mFile, LOCK_UN);
        ::close(mFile);
    }
}

bool Available()
{
    int event = 0, error = 0, major = 0, minor = 0;
    return Connection() != nullptr && XTestQueryExtension(Connection(), &event, &error, &major, &minor);
}

ActivationRequests::ActivationRequests()
{
    Display* display = XOpenDisplay(nullptr);
    mDisplay = display;
    if (display == nullptr)
        return;
    mAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
}

ActivationRequests::~ActivationRequests()
{
    if (mDisplay != nullptr)
        XCloseDisplay(static_cast<Display*>(mDisplay));
}

int ActivationRequests::For(unsigned long window)
{
    auto* display = static_cast<Display*>(mDisplay);
    if (display == nullptr)
        return 0;
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == mAtom)
            mWindows.insert(event.xclient.window);
    }
    return static_cast<int>(mWindows.count(window));
}

bool GrabPointer(bool grab)
{
    Display* display = Connection();
    if (!grab) {
        XUngrabPointer(display, CurrentTime);
        XSync(display, False);
        return true;
    }
    const int status = XGrabPointer(display, DefaultRootWindow(display), False,
                                    ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime);
    XSync(display, False);
    return status == GrabSuccess;
}

HeldPress::HeldPress(unsigned long window) : mWindow(window)
{
    Display* display = Connection();
    XGrabButton(display, Button1, AnyModifier, mWindow, False, ButtonPressMask | ButtonReleaseMask,
                GrabModeSync, GrabModeAsync, None, None);
    XSync(display, False);
}

HeldPress::~HeldPress()
{
    Display* display = Connection();
    if (mHeld)
        XAllowEvents(display, AsyncPointer, CurrentTime);
    XUngrabButton(display, Button1, AnyModifier, mWindow);
    XSync(display, False);
}

bool HeldPress::Held()
{
    Display* display = Connection();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    XEvent event;
    while (!mHeld) {
        XSync(display, False);
        if (XCheckTypedEvent(display, ButtonPress, &event))
            mHeld = true;
        else if (std::chrono::steady_clock::now() > end)
            return false;
        else
            usleep(1000);
    }
    return true;
}

void HeldPress::Replay()
{
    Display* display = Connection();
    if (mHeld)
        XAllowEvents(display, ReplayPointer, CurrentTime);
    mHeld = false;
    XSync(display, False);
}

void MoveTo(int x, int y)
{
    XTestFakeMotionEvent(Connection(), -1, x, y, CurrentTime);
    XFlush(Connection());
}

void Button(int button, bool down)
{
    XTestFakeButtonEvent(Connection(), static_cast<unsigned>(button), down ? True : False, CurrentTime);
    XFlush(Connection());
}

void Click(int x, int y)
{
    MoveTo(x, y);
    Button(1, true);
    Button(1, false);
}

void FocusRootWindow()
{
    Display* display = Connection();
    XSetInputFocus(display, DefaultRootWindow(display), RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}

void Escape(bool shift)
{
    Display* display = Connection();
    const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
    const KeyCode shiftKey = XKeysymToKeycode(display, XK_Shift_L);
    if (shift)
        XTestFakeKeyEvent(display, shiftKey, True, CurrentTime);
    XTestFakeKeyEvent(display, escape, True, CurrentTime);
    XTestFakeKeyEvent(display, escape, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(display, shiftKey, False, CurrentTime);
    XFlush(display);
}

void Key(const std::string& keysym, bool down)
{
    const KeyCode code = XKeysymToKeycode(Connection(), XStringToKeysym(keysym.c_str()));
    XTestFakeKeyEvent(Connection(), code, down ? True : False, CurrentTime);
    XFlush(Connection());
}

void DeliverQueued()
{
    // The toolkit's display callback takes every queued event and returns at once when none is.
    if (Display* display = ToolkitConnection())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(XConnectionNumber(display));
}

namespace {

/** Looks at a queued event without taking it: true for the events a person's input brings. */
Bool MarksInput(Display*, XEvent* event, XPointer found)
{
    // KeyPress (2) to FocusOut (10): keys, buttons, motion, crossing and focus. The toolkit's
    // headers take the names away (they clash with its own classes).
    if (event->type >= 2 && event->type <= 10)
        *reinterpret_cast<bool*>(found) = true;
    return False; // never taken: the queue stays as it is
}

} // namespace

namespace {

/** Hands every other descriptor the message loop watches to its callback: a plug-in's own toolkit
    (hosted, it has its X connection and its message queue watched by the host's loop) takes what
    the server sent it, at once and in full, and returns at once when nothing came. */
void DeliverToTheOtherWatchers(Display* toolkit)
{
    const int own = toolkit != nullptr ? XConnectionNumber(toolkit) : -1;
    for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        if (fd != own)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
}

} // namespace

bool ToolkitCaughtUp()
{
    if (Connection() != nullptr) {
        XSync(Connection(), False);
        // The server writes out the events the input brought to every client before it takes this
        // connection's next request: after a second round trip they wait on the other connections.
        XSync(Connection(), False);
    }
    Display* display = ToolkitConnection();
    DeliverToTheOtherWatchers(display);
    if (display == nullptr)
        return true;
    XLockDisplay(display);
    XSync(display, False);
    // Painting keeps adding events of its own (a shared-memory put's completion), so only input
    // still waiting counts.
    bool inputQueued = false;
    XEvent unused;
    XCheckIfEvent(display, &unused, MarksInput, reinterpret_cast<XPointer>(&inputQueued));
    XUnlockDisplay(display);
    return !inputQueued;
}

} // namespace XTestInput
