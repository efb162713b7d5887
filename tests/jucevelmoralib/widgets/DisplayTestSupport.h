#pragma once
// Person-like input for the suites on a display that drive their own windows: screen points of
// components, pointer moves, presses, clicks, drags and key taps through XTest, each followed by
// a turn of JUCE's message loop, and screenshots into the build folder.

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucevelmoralib/widgets/DisplayInput.h"
#include "jucevelmoralib/widgets/WidgetsTestBench.h"

namespace OnDisplay {

/** The screen point at (x, y) of `component`. */
inline juce::Point<int> At(juce::Component& component, int x, int y)
{
    return component.localPointToGlobal(juce::Point<int>(x, y));
}
inline void Move(juce::Point<int> p)
{
    DisplayInput::MoveTo(p.x, p.y);
    Pump(40);
}
inline void Press(int button = 1)
{
    DisplayInput::Button(button, true);
    Pump(40);
}
inline void Release(int button = 1)
{
    DisplayInput::Button(button, false);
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
    DisplayInput::Key(key, true);
    Pump(20);
    DisplayInput::Key(key, false);
    Pump(40);
}
/** Types plain characters (letters and digits). */
inline void Type(const std::string& text)
{
    for (const char c : text)
        Tap(std::string(1, c));
}

/** Writes `image` to build/<name>.png. */
inline void SaveScreenshot(const juce::Image& image, const std::string& name)
{
    juce::File file(std::string(HARVEN_BINARY_DIR) + "/" + name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

/** Shows `root` in a window of its own at (x, y) and brings it to the front; the first press
    after a window appears only raises it, so one goes to `spare`, a free place of the root. */
inline void ShowWindow(juce::Component& root, int x, int y, juce::Point<int> spare)
{
    root.setTopLeftPosition(x, y);
    root.addToDesktop(juce::ComponentPeer::windowHasDropShadow);
    root.setVisible(true);
    root.toFront(true);
    Pump(300);
    Click(At(root, spare.x, spare.y));
    Pump(100);
}

} // namespace OnDisplay
