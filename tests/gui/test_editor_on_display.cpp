// The editor's services in a real window under Xvfb, used through XTest as a person uses them: a
// knob built over the edit controller dragged, the parameter selector's menu opened and chosen
// from, the colour selector's window shown and its list written. Skipped without a display. Each
// test leaves a screenshot in the build folder.

#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/GuiTestSupport.h"
#include "jucevelmoralib/src/Midi/ParamMidiAssignDialog.h"
#include "jucevelmoralib/src/widgets/ColorSelector.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"
#include "jucevelmoralib/src/widgets/Slider.h"
#include "jucevelmoralib/widgets/OnDisplaySteps.h"
#include "jucevelmoralib/widgets/XTestInput.h"
#include "wrapperlib/src/GUI/ParamSelector.h"

namespace {

using namespace GuiTest;
using namespace ControllerTest;
using namespace OnDisplay;
using Velmora::JuceVelmoraLib::ColorSelector;
using Velmora::JuceVelmoraLib::ParamMidiAssignDialog;
using Velmora::JuceVelmoraLib::Tooltip;
using Velmora::JuceVelmoraLib::Slider;
using Velmora::WrapperLib::ParamSelector;

constexpr std::int32_t kKnob = 6;

void Snapshot(juce::Component& component, const std::string& name)
{
    const juce::Image image = component.createComponentSnapshot(component.getLocalBounds());
    juce::File file(std::string(HARVEN_BINARY_DIR) + "/" + name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

class EditorOnDisplay : public EditorTest
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr || !XTestInput::Available())
            GTEST_SKIP() << "needs a display with XTest (xvfb-run)";
        mLock = std::make_unique<XTestInput::DisplayLock>();
        EditorTest::SetUp();
        mDelivery = std::make_unique<XTestInput::QueuedEventDelivery>();
    }
    void TearDown() override
    {
        if (mRoot != nullptr && mRoot->isOnDesktop())
            mRoot->removeFromDesktop();
        Settle();
        mLock.reset();
    }

    /** Builds the description and shows the root in a window at (40, 40). */
    void Show(const std::string& components, const std::string& shared = "", int y = 40)
    {
        ASSERT_TRUE(Build(components, shared)) << mLog.Text();
        mRoot->SetBackgroundColor(juce::Colour(0xFF202428u));
        mRoot->setTopLeftPosition(40, y);
        mRoot->addToDesktop(juce::ComponentPeer::windowHasDropShadow);
        mRoot->setVisible(true);
        mRoot->toFront(true);
        SettleWindow(*mRoot, {790, 590});
    }

    std::unique_ptr<XTestInput::DisplayLock> mLock;
    std::unique_ptr<XTestInput::QueuedEventDelivery> mDelivery;
};

TEST_F(EditorOnDisplay, AKnobDraggedAndADestinationChosenFromTheSelectorsMenu)
{
    Show(R"(<knob title="volume" x="20" y="20" w="48" h="48" param="Volume"/>
        <param-selector title="target" x="100" y="30" w="120" h="24" param="Knob" mapping-index="0"
                        bg-color="FF303540" text-color="FFFFFFFF"/>)");
    Slider* knob = Get<Slider>("volume");
    ASSERT_NE(knob, nullptr);

    // A drag up raises the controller's volume, and the host hears it.
    const float before = mHosted.ValueOf(kVolume);
    const juce::Point<int> from = knob->localPointToGlobal(juce::Point<int>(24, 30));
    Drag(from, from + juce::Point<int>(0, -50));
    EXPECT_GT(mHosted.ValueOf(kVolume), before + 0.1f);
    ASSERT_FALSE(mHosted.handler->mEdits.empty());
    EXPECT_EQ(mHosted.handler->mEdits.back().id, static_cast<Steinberg::Vst::ParamID>(kVolume));

    // The selector's menu opens without a modal loop; its middle item (of Cutoff, Wave and none)
    // maps the knob to the wave.
    auto* selector = Get<ParamSelector>("target");
    ASSERT_NE(selector, nullptr);
    Click(At(*selector, 60, 12));
    juce::Component* menu = OpenedMenu(*mRoot);
    ASSERT_NE(menu, nullptr) << "a menu window";
    Snapshot(*menu, "param_selector_menu_on_display");
    Click(CentreOf(*menu));
    std::int32_t destination = -1;
    ASSERT_TRUE(PumpUntil([&] {
        return mHosted.controller->GetParamMappingMgr().GetSingleDestination(kKnob, destination);
    }));
    EXPECT_EQ(destination, kWave);
    EXPECT_EQ(selector->GetText(), "Wave");
    Snapshot(*mRoot, "editor_on_display");
}

TEST_F(EditorOnDisplay, TheColourSelectorWritesItsListToTheProductDataFolder)
{
    Show(R"(<label title="l" x="0" y="0" w="10" h="10"/>)", "<color_selector/>");
    ColorSelector* window = ColorSelector::Find(*mBuilder);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getName(), "Color Selector : MyColor");
    EXPECT_EQ(window->GetPicker().getCurrentColour(), juce::Colour(0xFFFF0000));
    EXPECT_EQ(window->getWidth(), 400);

    // A change of the picker rewrites the list beside the product's other files.
    // (The picker's green slider moved as a person moves it: one channel at a time.)
    std::vector<juce::Slider*> sliders;
    for (juce::Component* child : window->GetPicker().getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*>(child))
            sliders.push_back(slider);
    ASSERT_GE(sliders.size(), 3u);
    sliders[1]->setValue(0x2f, juce::sendNotificationSync);
    EXPECT_TRUE(PumpUntil([&] { return window->GetEntries().front().colour == juce::Colour(0xFFFF2F00); }));
    EXPECT_EQ(ReadTextFile(ColorSelector::FilePath()), "MyColor : ffff2f00\n");
    EXPECT_EQ(ColorSelector::FilePath().rfind(mProduct.Root() + "/home", 0), 0u) << ColorSelector::FilePath();
    Snapshot(*window, "color_selector_on_display");

    // Backspace steps back through the list cyclically, space forwards.
    window->SetColours({{juce::Colours::red, "A"}, {juce::Colours::green, "B"}, {juce::Colours::blue, "C"}});
    window->ShowCurrentColour();
    window->toFront(true);
    window->grabKeyboardFocus();
    ASSERT_TRUE(PumpUntil([&] { return window->hasKeyboardFocus(true); }));
    Settle();
    Tap("BackSpace");
    EXPECT_TRUE(PumpUntil([&] { return window->GetCurrentIndex() == 2; }));
    EXPECT_EQ(window->getName(), "Color Selector : C");
    Tap("space");
    EXPECT_TRUE(PumpUntil([&] { return window->GetCurrentIndex() == 0; }));

    // Closing hides it; the file stays.
    window->closeButtonPressed();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(ReadTextFile(ColorSelector::FilePath()).empty());
}

TEST_F(EditorOnDisplay, AControlsTooltipNeverCoversItsMidiLearnDialog)
{
    // A knob low in the window, its window low on the screen (whatever the screen): its bubble
    // shows above it, where the learn dialog opens beside it.
    const int screenBottom = juce::Desktop::getInstance().getDisplays().getTotalBounds(true).getBottom();
    Show(R"(<knob title="volume" x="100" y="450" w="48" h="48" param="Volume"
               tooltip="Line 1 Low cut: the low-pass filter's cutoff frequency"/>)",
         "<text_tooltip/><dialog_midi_assign/>", screenBottom - 640);
    auto* knob = mBuilder->GetSmartComponent("volume");
    ParamMidiAssignDialog* dialog = ParamMidiAssignDialog::Find(*mBuilder);
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(dialog, nullptr);
    auto bubble = [] {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* b = dynamic_cast<Tooltip*>(juce::Desktop::getInstance().getComponent(i)))
                return b->isOnDesktop() && b->isVisible() && b->getAlpha() > 0.05f ? b : nullptr;
        return static_cast<Tooltip*>(nullptr);
    };
    Move(At(*knob, 24, 24));
    ASSERT_TRUE(PumpUntil([&] { return bubble() != nullptr; })) << "the knob's tooltip shows";
    ASSERT_LT(bubble()->getScreenBounds().getCentreY(), knob->getScreenY()) << "above the knob";

    // Learn mode: the dialog opens beside the knob as the editor opens it, the pointer still on it.
    Set(kMidiAssign, 1.0f);
    dialog->SetParamId(kVolume);
    dialog->RefreshAssignment();
    dialog->PlaceNextToComponent(knob);
    dialog->OpenComponent("");
    dialog->toFront(true);
    ASSERT_TRUE(PumpUntil([&] { return dialog->isShowing(); }));
    Pump(300); // several refreshes of the tooltip
    const juce::Rectangle<int> dialogArea = dialog->getScreenBounds();
    const juce::Rectangle<int> relative = dialog->GetRelativeToggle().getScreenBounds();
    Tooltip* shown = bubble();
    ASSERT_NE(shown, nullptr) << "the tooltip moves off the dialog rather than going";
    EXPECT_FALSE(shown->getScreenBounds().intersects(relative)) << "over the \"Is Relative\" line";
    EXPECT_FALSE(shown->getScreenBounds().reduced(15).intersects(dialogArea))
        << shown->getScreenBounds().toString() << " over the dialog at " << dialogArea.toString();
    EXPECT_GT(shown->getScreenBounds().getCentreY(), knob->getScreenBounds().getBottom()) << "below the knob now";
    Snapshot(*mRoot, "tooltip_beside_midi_learn_dialog");
}

} // namespace
