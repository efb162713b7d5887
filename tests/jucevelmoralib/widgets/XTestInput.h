#pragma once
// Mouse and key input sent through the X server as a person's would be (XTest), for the suites
// that run under Xvfb. Screen coordinates; every call flushes its events.

#include <memory>
#include <set>
#include <string>

namespace XTestInput {

/** Holds the display for one test: tests run at once on one X server would otherwise share its
    pointer and stack their windows. Waits for the test holding it before. */
class DisplayLock
{
public:
    DisplayLock();
    ~DisplayLock();
    DisplayLock(const DisplayLock&) = delete;
    DisplayLock& operator=(const DisplayLock&) = delete;

private:
    int mFile = -1;
};

/** While alive, hands the toolkit every few milliseconds the events its own X connection has
    already read. Xlib reads the events that precede a reply it waits for into its queue, which
    leaves nothing on the connection's descriptor, so a message loop that polls the descriptor holds
    them back until more input comes (a hover or a click then takes effect late). Made and dropped
    on the message thread while JUCE's message manager exists. */
class QueuedEventDelivery
{
public:
    QueuedEventDelivery();
    ~QueuedEventDelivery();
    QueuedEventDelivery(const QueuedEventDelivery&) = delete;
    QueuedEventDelivery& operator=(const QueuedEventDelivery&) = delete;

private:
    class Ticker;
    std::unique_ptr<Ticker> mTicker;
};

/** False when no display can be opened or the server lacks the XTest extension. */
bool Available();
void MoveTo(int x, int y);
/** Button 1 is the left button, 3 the right one. */
void Button(int button, bool down);
void Click(int x, int y);
/** The Escape key, pressed and released, with Shift held when `shift`. */
void Escape(bool shift = false);
/** A key by its X keysym name ("Return", "2", "BackSpace"), pressed or released. */
void Key(const std::string& keysym, bool down);
/** Gives the keyboard focus to the root window, as a window manager does to a window's frame
    on a click into the window, before the click reaches it: the toolkit's window has lost the
    keyboard until it takes it back. */
void FocusRootWindow();

/** While alive, holds back the presses of button 1 in the X window `window` (or one inside it), as
    a click-to-focus window manager does: the press comes to this test's connection, the pointer's
    events wait, and Replay() hands the press on to the window with its own time, as the window
    manager does once it has focused the window. */
class HeldPress
{
public:
    explicit HeldPress(unsigned long window);
    ~HeldPress();
    HeldPress(const HeldPress&) = delete;
    HeldPress& operator=(const HeldPress&) = delete;
    /** Waits until a press is held (at most a few seconds); whether one is. */
    bool Held();
    /** Hands the held press on to the window. */
    void Replay();

private:
    unsigned long mWindow = 0;
    bool mHeld = false;
};

/** Takes the pointer for this test's own connection, as a host's modal dialog or menu does (the
    toolkit is told the pointer left with a grab, and sees no motion until it ends), or gives it
    back; true when the server granted it. */
bool GrabPointer(bool grab);
/** While alive, counts the requests to raise and activate a window that toolkits send to the
    window manager (the root window's "_NET_ACTIVE_WINDOW" messages): under a window manager each
    one brings its window above every other, a dialog opened later included. */
class ActivationRequests
{
public:
    ActivationRequests();
    ~ActivationRequests();
    ActivationRequests(const ActivationRequests&) = delete;
    ActivationRequests& operator=(const ActivationRequests&) = delete;
    /** The requests for the X window `window` received so far. */
    int For(unsigned long window);

private:
    void* mDisplay = nullptr;
    unsigned long mAtom = 0;
    std::multiset<unsigned long> mWindows;
};
/** Hands the toolkit the events its X connection has already read (see QueuedEventDelivery). */
void DeliverQueued();
/** True once the toolkit has taken every event the input sent so far brought about: the server
    has handled that input (a round trip on this connection) and the toolkit's connection holds no
    unread event (a round trip there reads what the server sent it). A hosted plug-in's own toolkit,
    whose connection the host's message loop watches, is handed what the server sent it and takes
    it before this returns. Call on the message thread. */
bool ToolkitCaughtUp();

} // namespace XTestInput
