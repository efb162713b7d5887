#pragma once
// The display tests' one vocabulary: JUCE's message loop run from a test (for a time, or until an
// outcome shows), and a person's input through XTest (pointer moves, presses, clicks, drags, key
// taps), each step ending once the toolkit has taken what it brought about.

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucevelmoralib/widgets/XTestInput.h"

namespace juce {
// JUCE's own step of its message loop (modal loops are off, so tests drive the loop themselves).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

/** Runs JUCE's message loop for `ms` milliseconds: timers fire, menus and windows answer. For the
    waits where nothing shows when they are over; everything else waits with PumpUntil. */
inline void Pump(int ms)
{
    const juce::int64 end = juce::Time::currentTimeMillis() + ms;
    while (juce::Time::currentTimeMillis() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

/** Runs JUCE's message loop until `done` answers true, at most `timeoutMs` milliseconds; its last
    answer. The machine may be loaded: a step waits for what it brings about, not for a time. */
template <class Condition>
bool PumpUntil(Condition&& done, int timeoutMs = 8000)
{
    const juce::int64 end = juce::Time::currentTimeMillis() + timeoutMs;
    while (!done()) {
        if (juce::Time::currentTimeMillis() > end)
            return done();
        Pump(10);
    }
    return true;
}

namespace OnDisplay {

/** Runs the message loop until the toolkit has taken every event the input so far brought about,
    and the messages those posted have run. */
inline void Settle()
{
    PumpUntil([] {
        XTestInput::DeliverQueued();
        while (juce::dispatchNextMessageOnSystemQueue(true)) {
        }
        return XTestInput::ToolkitCaughtUp();
    }, 2000);
}

/** The screen point at (x, y) of `component`. */
inline juce::Point<int> At(juce::Component& component, int x, int y)
{
    return component.localPointToGlobal(juce::Point<int>(x, y));
}
inline juce::Point<int> CentreOf(juce::Component& component)
{
    return component.getScreenBounds().getCentre();
}
inline void Move(juce::Point<int> p)
{
    XTestInput::MoveTo(p.x, p.y);
    Settle();
}
/** Button 1 is the left button, 3 the right one. */
inline void Press(int button = 1)
{
    XTestInput::Button(button, true);
    Settle();
}
inline void Release(int button = 1)
{
    XTestInput::Button(button, false);
    Settle();
}
inline void Click(juce::Point<int> p, int button = 1)
{
    Move(p);
    Press(button);
    Release(button);
}
/** Presses `button` at `from`, moves in `steps` steps to `to`, releases there. */
inline void Drag(juce::Point<int> from, juce::Point<int> to, int steps = 5, int button = 1)
{
    Move(from);
    Press(button);
    for (int i = 1; i <= steps; ++i)
        Move(from + (to - from) * i / steps);
    Release(button);
}
/** A key by its X keysym name ("Return", "a", "Control_L"), pressed or released. */
inline void Key(const std::string& key, bool down)
{
    XTestInput::Key(key, down);
    Settle();
}
/** A key pressed and released. */
inline void Tap(const std::string& key)
{
    Key(key, true);
    Key(key, false);
}
/** Types plain characters: lower-case letters, digits, space, '/', '.' and '-'. */
inline void Type(const std::string& text)
{
    for (const char c : text)
        Tap(c == ' '   ? "space"
            : c == '/' ? "slash"
            : c == '.' ? "period"
            : c == '-' ? "minus"
                       : std::string(1, c));
}

/** A showing desktop window other than `besides` that is no dialog (a pop-up menu), or nullptr. */
inline juce::Component* MenuBesides(const juce::Component& besides)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i) {
        juce::Component* window = desktop.getComponent(i);
        if (window != &besides && window->isShowing() && dynamic_cast<juce::DialogWindow*>(window) == nullptr)
            return window;
    }
    return nullptr;
}

/** Waits for the pop-up menu that opens beside `besides` and until it takes clicks; the menu's
    window, or nullptr when none opened. */
inline juce::Component* OpenedMenu(const juce::Component& besides)
{
    juce::Component* menu = nullptr;
    if (!PumpUntil([&] { return (menu = MenuBesides(besides)) != nullptr; }))
        return nullptr;
    Settle();
    // The toolkit's menus take no release in their first 250 ms, and nothing shows when those are
    // over: this wait is a time.
    Pump(300);
    return MenuBesides(besides);
}

/** Waits until no pop-up menu shows beside `besides`. */
inline bool MenuClosed(const juce::Component& besides)
{
    return PumpUntil([&] { return MenuBesides(besides) == nullptr; });
}

/** After a window appears: waits until it is on the screen, then presses once on `spare`, a free
    place of `window`, since the first press only raises a window. */
inline void SettleWindow(juce::Component& window, juce::Point<int> spare)
{
    PumpUntil([&] { return window.isShowing() && window.getPeer() != nullptr; }, 5000);
    Settle();
    Click(At(window, spare.x, spare.y));
}

} // namespace OnDisplay
