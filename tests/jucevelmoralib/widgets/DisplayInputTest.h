#pragma once
// The person at the display: a description shown in its window, then the mouse and key steps of
// OnDisplaySteps.h.

#include <string>

#include "jucevelmoralib/widgets/DisplayTestSupport.h"
#include "jucevelmoralib/widgets/OnDisplaySteps.h"
#include "jucevelmoralib/widgets/WidgetsTestBench.h"

/** A description in its window, used through the steps of OnDisplaySteps.h. */
class DisplayInputTest : public DisplayWidgetTest
{
protected:
    /** Builds `components` and shows the root in its window. */
    void Show(const std::string& components)
    {
        mRoot->SetBackgroundColor(juce::Colour(0xFF202428u));
        ASSERT_TRUE(Build(components)) << BuildError();
        DisplayWidgetTest::Show();
        // The first press after the window appears only brings it to the front: one on an empty
        // place of the root.
        OnDisplay::SettleWindow(*mRoot, {390, 290});
    }

    void Change(std::uint32_t id, float value, ui::IViewControlled& view)
    {
        mParams[id].value = value;
        view.UpdateViewFromModel(id);
    }
};
