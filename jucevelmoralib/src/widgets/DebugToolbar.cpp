/*
 * Fills the strip from a table: one pass of a loop makes, styles and places each button, then
 * registers the same listener on it.
 */
#include "jucevelmoralib/src/widgets/DebugToolbar.h"

namespace Velmora::JuceVelmoraLib {

DebugToolbar::DebugToolbar(DeclarativeUI::ISmartComponentListener* listener) : SmartComponent("Debug Toolbar")
{
    SetBackgroundColor(juce::Colours::darkgrey);
    setSize(1000, kHeight);
    struct Row
    {
        // A reference to the member itself, so the assignment in the loop stores the new button in
        // the toolbar and not in the temporary table.
        std::unique_ptr<Button>& button;
        const char* name;
        const char* text;
        int x;
    };
    // Buttons start 100 pixels apart and are 90 wide, which leaves 10-pixel gaps; the last one
    // ends at 390 of the strip's 1000.
    const Row rows[] = {{mRebuildButton, "Rebuild Button", "Rebuild", 0},
                        {mSaveButton, "Save Button", "Save", 100},
                        {mLoadButton, "Load Button", "Load", 200},
                        {mResetButton, "Reset Button", "Reset", 300}};
    for (const Row& row : rows) {
        row.button = std::make_unique<Button>(row.name, false);
        Button& button = *row.button;
        button.SetText(row.text);
        button.SetBackgroundColor(juce::Colours::darkblue);
        button.SetTextColor(juce::Colours::white);
        button.setBounds(row.x, 0, kButtonWidth, kHeight);
        button.SetRoundedCorners(15);
        button.SetRoundedCornersSize(5.0f);
        button.AddListener(listener);
        addAndMakeVisible(button, -1);
    }
}

DebugToolbar::~DebugToolbar()
{
    mResetButton.reset();
    mLoadButton.reset();
    mSaveButton.reset();
    mRebuildButton.reset();
}

} // namespace Velmora::JuceVelmoraLib
