#pragma once
// The person at the display: a description shown in its window, then mouse and key steps through
// XTest, each followed by time on the message loop for the X server and the toolkit.

#include <string>

#include "jucevelmoralib/widgets/DisplayTestSupport.h"
#include "jucevelmoralib/widgets/WidgetsTestBench.h"

/** Steps of a person's input, each followed by time on the message loop for the X server and the
    toolkit. */
class DisplayInputTest : public DisplayWidgetTest
{
protected:
    /** Builds `components` and shows the root in its window. */
    void Show(const std::string& components)
    {
        mRoot->SetBackgroundColor(juce::Colour(0xFF202428u));
        ASSERT_TRUE(Build(components)) << BuildError();
        DisplayWidgetTest::Show();
        Pump(300);
        // The first press after the window appears only brings it to the front: one on an empty
        // place of the root.
        Click(At(*mRoot, 390, 290));
        Pump(100);
    }

    void Change(std::uint32_t id, float value, ui::IViewControlled& view)
    {
        mParams[id].value = value;
        view.UpdateViewFromModel(id);
    }

    static juce::Point<int> At(juce::Component& widget, int x, int y) { return OnScreen(widget, x, y); }
    static void Move(juce::Point<int> p)
    {
        XTestInput::MoveTo(p.x, p.y);
        Pump(40);
    }
    static void Press(int button = 1)
    {
        XTestInput::Button(button, true);
        Pump(40);
    }
    static void Release(int button = 1)
    {
        XTestInput::Button(button, false);
        Pump(40);
    }
    static void Click(juce::Point<int> p, int button = 1)
    {
        Move(p);
        Press(button);
        Release(button);
    }
    /** Presses `button` at `from`, moves in steps to `to`, releases there. */
    static void Drag(juce::Point<int> from, juce::Point<int> to, int button = 1)
    {
        Move(from);
        Press(button);
        for (int i = 1; i <= 5; ++i)
            Move(from + (to - from) * i / 5);
        Release(button);
    }
    static void Tap(const std::string& key)
    {
        XTestInput::Key(key, true);
        Pump(20);
        XTestInput::Key(key, false);
        Pump(40);
    }
};
