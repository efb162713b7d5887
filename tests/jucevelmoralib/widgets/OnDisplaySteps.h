#pragma once
// Person-like input for the display suites that drive JUCE's message loop themselves: pointer
// moves, presses, clicks, drags and key taps through XTest, each followed by a turn of the loop
// so the toolkit answers before the next step.

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucevelmoralib/widgets/WidgetsTestBench.h"
#include "jucevelmoralib/widgets/XTestInput.h"

namespace OnDisplay {

/** The screen point at (x, y) of `component`. */
inline juce::Point<int> At(juce::Component& component, int x, int y)
{
    return component.localPointToGlobal(juce::Point<int>(x, y));
}
inline void Move(juce::Point<int> p)
{
    XTestInput::MoveTo(p.x, p.y);
    Pump(40);
}
inline void Press(int button = 1)
{
    XTestInput::Button(button, true);
    Pump(40);
}
inline void Release(int button = 1)
{
    XTestInput::Button(button, false);
    Pump(40);
}
inline void Click(juce::Point<int> p, int button = 1)
{
    Move(p);
    Press(button);
    Release(button);
}
/** Presses at `from`, moves in `steps` steps to `to`, releases there. */
inline void Drag(juce::Point<int> from, juce::Point<int> to, int steps = 5)
{
    Move(from);
    Press();
    for (int i = 1; i <= steps; ++i)
        Move(from + (to - from) * i / steps);
    Release();
}
inline void Tap(const std::string& key)
{
    XTestInput::Key(key, true);
    Pump(20);
    XTestInput::Key(key, false);
    Pump(40);
}
/** Types plain characters (lower-case letters and digits). */
inline void Type(const std::string& text)
{
    for (const char c : text)
        Tap(std::string(1, c));
}

/** After a window appears: lets it map, then presses once on `spare`, a free place of `window`,
    since the first press only raises a window. */
inline void SettleWindow(juce::Component& window, juce::Point<int> spare)
{
    Pump(300);
    Click(At(window, spare.x, spare.y));
    Pump(100);
}

} // namespace OnDisplay
