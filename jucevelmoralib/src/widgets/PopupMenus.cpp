// The X11 side of the menu watch: JUCE's display connection sees every top-level window's
// configuration (it selects the root's substructure). A restack of a watched window already in
// Xlib's queue is taken out of it when the menu shows; Xlib's wire-to-event hook for
// ConfigureNotify drops the later ones before JUCE reads them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "PopupMenus.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

struct _xEvent;

extern "C" {
using WireToEvent = Bool (*)(Display*, XEvent*, _xEvent*);
WireToEvent XESetWireToEvent(Display*, int, WireToEvent);
}

namespace Velmora::JuceVelmoraLib {

namespace {

/** A window around the editor's, where it lies in its parent. */
struct WatchedWindow
{
    int watch;
    ::Window window;
    int x, y, width, height;
};

struct MenuWatch
{
    std::mutex mutex; ///< the hook runs wherever Xlib reads events
    std::vector<WatchedWindow> windows;
    Display* display = nullptr;       ///< where the hook is set, while a watch is on
    WireToEvent previous = nullptr;   ///< Xlib's own conversion, restored with the last watch
    int lastWatch = 0;
};

MenuWatch& Watch()
{
    static MenuWatch watch;
    return watch;
}

/** Whether `configure` leaves `w` where it lies: a restack. */
bool Stays(const WatchedWindow& w, const XConfigureEvent& configure)
{
    return configure.x == w.x && configure.y == w.y && configure.width == w.width && configure.height == w.height;
}

Bool DropRestacksOfWatchedWindows(Display* display, XEvent* event, _xEvent* wire)
{
    MenuWatch& watch = Watch();
    const Bool converted = watch.previous(display, event, wire);
    if (!converted || event->type != ConfigureNotify)
        return converted;
    const XConfigureEvent& configure = event->xconfigure;
    std::lock_guard<std::mutex> lock(watch.mutex);
    bool moved = false, known = false;
    for (WatchedWindow& w : watch.windows)
    {
        if (w.window != configure.window)
            continue;
        known = true;
        if (!Stays(w, configure))
        {
            moved = true;
            w.x = configure.x, w.y = configure.y, w.width = configure.width, w.height = configure.height;
        }
    }
    return known && !moved ? False : converted;
}

/** Whether a queued event is a configuration of one of `windows` (a vector of WatchedWindow)
    that leaves it where it is. */
Bool IsRestackOf(Display*, XEvent* event, XPointer windows)
{
    if (event->type != ConfigureNotify)
        return False;
    const XConfigureEvent& configure = event->xconfigure;
    for (const WatchedWindow& w : *reinterpret_cast<const std::vector<WatchedWindow>*>(windows))
        if (w.window == configure.window && Stays(w, configure))
            return True;
    return False;
}

} // namespace

int BeginMenuWatch(juce::Component* owner)
{
    juce::ComponentPeer* peer = owner != nullptr ? owner->getPeer() : nullptr;
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    Display* display = system != nullptr ? system->getDisplay() : nullptr;
    if (peer == nullptr || display == nullptr)
        return 0;

    std::vector<WatchedWindow> around;
    MenuWatch& watch = Watch();
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        // Every window from the editor's parent up to the window manager's frame, child of the root.
        auto window = (::Window) peer->getNativeHandle();
        for (int depth = 0; depth < 16 && window != 0; ++depth)
        {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
                break;
            if (children != nullptr)
                XFree(children);
            if (parent == 0 || parent == root)
                break;
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, parent, &attributes) == 0)
                break;
            around.push_back({0, parent, attributes.x, attributes.y, attributes.width, attributes.height});
            window = parent;
        }
        if (around.empty())
            return 0;
        // The window manager's restack for the press that opened the menu is often read already.
        XEvent queued;
        while (XCheckIfEvent(display, &queued, IsRestackOf, reinterpret_cast<XPointer>(&around)) != 0)
        {
        }
        std::lock_guard<std::mutex> lock(watch.mutex);
        if (watch.display != nullptr && watch.display != display)
        {
            // JUCE closed the display the hook was set on and opened another.
            watch.windows.clear();
            watch.display = nullptr;
        }
        if (watch.display == nullptr)
        {
            watch.display = display;
            watch.previous = XESetWireToEvent(display, ConfigureNotify, DropRestacksOfWatchedWindows);
        }
        const int id = ++watch.lastWatch > 0 ? watch.lastWatch : (watch.lastWatch = 1);
        for (WatchedWindow& w : around)
            w.watch = id;
        watch.windows.insert(watch.windows.end(), around.begin(), around.end());
        return id;
    }
}

void EndMenuWatch(int id)
{
    if (id == 0)
        return;
    MenuWatch& watch = Watch();
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    std::lock_guard<std::mutex> lock(watch.mutex);
    watch.windows.erase(std::remove_if(watch.windows.begin(), watch.windows.end(),
                                       [id](const WatchedWindow& w) { return w.watch == id; }),
                        watch.windows.end());
    if (watch.windows.empty() && watch.display != nullptr)
    {
        // A display JUCE closed in between took the hook with it.
        if (system != nullptr && system->getDisplay() == watch.display)
            XESetWireToEvent(watch.display, ConfigureNotify, watch.previous);
        watch.display = nullptr;
        watch.previous = nullptr;
    }
}

namespace {

void ShowWatched(juce::PopupMenu menu, const juce::PopupMenu::Options& options, juce::Component* owner,
                 std::function<void(int)> answered)
{
    const int watch = BeginMenuWatch(owner);
    menu.showMenuAsync(options, [watch, answered = std::move(answered)](int result) {
        EndMenuWatch(watch);
        if (answered)
            answered(result);
    });
}

/** A menu that waits, on the message thread's timer, until the keyboard its window asked for has
    come (the process counts as the foreground one again), then shows; it owns itself. */
class MenuAwaitingFocus : private juce::Timer
{
public:
    MenuAwaitingFocus(juce::PopupMenu menu, const juce::PopupMenu::Options& options, juce::Component* owner,
                      std::function<void(int)> answered)
        : mMenu(std::move(menu)), mOptions(options), mOwner(owner), mAnswered(std::move(answered)),
          mDeadline(juce::Time::getMillisecondCounterHiRes() + kFocusWaitMs)
    {
        startTimer(5);
    }

private:
    void timerCallback() override
    {
        if (mOwner != nullptr && mOwner->isShowing() && !juce::Process::isForegroundProcess() &&
            juce::Time::getMillisecondCounterHiRes() < mDeadline)
            return;
        stopTimer();
        std::unique_ptr<MenuAwaitingFocus> self(this);
        if (mOwner == nullptr || !mOwner->isShowing()) {
            if (mAnswered)
                mAnswered(0);
            return;
        }
        ShowWatched(std::move(mMenu), mOptions, mOwner.getComponent(), std::move(mAnswered));
    }

    juce::PopupMenu mMenu;
    juce::PopupMenu::Options mOptions;
    juce::Component::SafePointer<juce::Component> mOwner;
    std::function<void(int)> mAnswered;
    double mDeadline;
};

} // namespace

void ShowMenuAsync(juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void(int)> answered)
{
    juce::Component* owner = options.getTargetComponent();
    if (owner == nullptr)
        owner = options.getParentComponent();
    if (!juce::Process::isForegroundProcess()) {
        if (juce::ComponentPeer* peer = owner != nullptr ? owner->getPeer() : nullptr) {
            peer->grabFocus();
            if (!juce::Process::isForegroundProcess()) {
                new MenuAwaitingFocus(std::move(menu), options, owner, std::move(answered));
                return;
            }
        }
    }
    ShowWatched(std::move(menu), options, owner, std::move(answered));
}

} // namespace Velmora::JuceVelmoraLib
