// The editor's pop-ups in a host window that a window manager frames and focuses, as users run
// hosts: every kind opens on every click, also right after one closed by a choice, by Escape, by a
// click beside it or through the dialog it opened. Clicks are the X server's own input (XTest).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "jucevelmoralib/src/widgets/PopupMenus.h"
#include "jucevelmoralib/widgets/OnDisplaySteps.h"
#include "jucevelmoralib/widgets/XTestInput.h"
#include "vst3host/EditorLayout.h"
#include "vst3host/HostedEditorTestSupport.h"
#include "vst3host/WindowManager.h"

namespace {

/** The list items' height under the box that opened them. */
constexpr int kItemHeight = 20;

class PopupsOnDisplay : public HostedEditorTest
{
protected:
    void SetUp() override
    {
        HostedEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mWindowManager = std::make_unique<WindowManager::Session>();
        if (!mWindowManager->Managed())
            GTEST_SKIP() << "needs a window manager (openbox)";
        ASSERT_NE(OpenEditor(), nullptr);
    }

    void TearDown() override
    {
        CloseEditor();
        mWindowManager.reset();
        HostedEditorTest::TearDown();
    }

    /** A place of the header that no control covers: below the preset toolbar. */
    juce::Point<int> Beside() const
    {
        return mEditor->getScreenPosition() + juce::Point<int>(EditorLayout::Bounds("Preset Toolbar").getCentreX(),
                                                               EditorLayout::Bounds("Header").getBottom() - 4);
    }

    juce::Point<int> ScreenCentre(const std::string& title) const
    {
        return mEditor->getScreenPosition() + EditorLayout::Centre(title);
    }

    /** Rests the pointer where no control is and answers the pixels of `probe` (a screen area)
        once no window but the editor's shows (no pop-up, no name bubble) and they stay the same
        over a few grabs; empty when that never came. */
    std::vector<std::uint32_t> QuietPixels(juce::Rectangle<int> probe) const
    {
        OnDisplay::Move(Beside());
        std::vector<std::uint32_t> last;
        int same = 0;
        const bool quiet = PumpUntil([&] {
            std::vector<std::uint32_t> now = ScreenPixels(probe);
            const bool alone = ScreenGrab::ShownWindows() <= mShownWindows;
            same = alone && now == last ? same + 1 : 0;
            last = std::move(now);
            return same + 1 >= kStillGrabs;
        });
        return quiet ? last : std::vector<std::uint32_t>();
    }

    /** Clicks at `at` and answers whether a pop-up came to cover `probe` and still covers it once
        the toolkit's first 250 ms of a menu are over: a menu that the toolkit shut again at once
        opened nothing for the user. */
    ::testing::AssertionResult Opens(juce::Point<int> at, juce::Rectangle<int> probe)
    {
        const std::vector<std::uint32_t> closed = QuietPixels(probe);
        if (closed.empty())
            return ::testing::AssertionFailure() << "a pop-up or a name bubble stays before the click";
        if (!OpenMenu(at, probe))
            return ::testing::AssertionFailure() << "no pop-up showed";
        if (ScreenPixels(probe) == closed)
            return ::testing::AssertionFailure() << "the pop-up closed again by itself";
        mClosed = closed;
        return ::testing::AssertionSuccess();
    }

    /** Whether the pop-up that Opens saw is gone: no window but the editor's shows and `probe`
        looks as it did before. */
    bool Closed(juce::Rectangle<int> probe) const
    {
        const bool closed = QuietPixels(probe) == mClosed;
        if (!closed)
            SaveScreenshot(GrabEditor(), "harven_popup_not_closed.png");
        return closed;
    }

    std::unique_ptr<WindowManager::Session> mWindowManager;
    std::vector<std::uint32_t> mClosed;
};

TEST_F(PopupsOnDisplay, AChoiceListOpensOnEveryClickAfterAChoiceEscapeOrAClickOnItsBox)
{
    juce::AudioProcessorParameter* range = Velmora::Tools::Vst3TestHost::FindParameter(*mInstance, "Patch1_RANGE1");
    ASSERT_NE(range, nullptr);
    const juce::Rectangle<int> box = EditorLayout::Bounds("Patch1 Oscillator Line 1 Range");
    ASSERT_FALSE(box.isEmpty());
    const juce::Point<int> origin = mEditor->getScreenPosition();
    // The list opens below its box: "+2 oct", "+1 oct +5th", "+1 oct", "+5th", "Default", "-1 oct".
    // It is looked for at its last item, below where the box's name bubble may show.
    const auto item = [&](int index) {
        return origin + juce::Point<int>(box.getCentreX(), box.getBottom() + 2 + index * kItemHeight + kItemHeight / 2);
    };
    const juce::Point<int> oneOctave = item(2);
    const juce::Rectangle<int> probe(item(5).x - 20, item(5).y - 4, 40, 8);
    const juce::Point<int> at = origin + box.getCentre();

    ASSERT_TRUE(Opens(at, probe)) << "the first click";
    OnDisplay::Click(oneOctave);
    EXPECT_TRUE(PumpUntil([&] { return range->getText(range->getValue(), 32) == "+1 oct"; }))
        << "the choice reaches the host: " << range->getText(range->getValue(), 32);
    ASSERT_TRUE(Closed(probe)) << "a choice closes the list";

    ASSERT_TRUE(Opens(at, probe)) << "the click after a choice";
    XTestInput::Escape();
    ASSERT_TRUE(Closed(probe)) << "Escape closes the list";

    ASSERT_TRUE(Opens(at, probe)) << "the click after Escape";
    OnDisplay::Click(at);
    ASSERT_TRUE(Closed(probe)) << "a click on its box closes the list";

    ASSERT_TRUE(Opens(at, probe)) << "the click after a click on its box";
    XTestInput::Escape();
    ASSERT_TRUE(Closed(probe));

    // A page tab takes the keyboard for the editor's window; the window manager then gives it to
    // another window, as it does to a frame on a click.
    ASSERT_TRUE(ShowTab("Patch Tab"));
    XTestInput::FocusRootWindow();
    ASSERT_TRUE(Opens(at, probe)) << "the click after the editor's window lost the keyboard";
    XTestInput::Escape();
    EXPECT_TRUE(Closed(probe));
}

TEST_F(PopupsOnDisplay, AMenuAskedForWhileAnotherWindowHoldsTheKeyboardStaysOpen)
{
    // What a host's frame can leave after a menu closed: the keyboard is elsewhere and the toolkit
    // no longer counts the process as the foreground one, which shuts a menu at its first tick.
    const juce::Rectangle<int> box = EditorLayout::Bounds("Patch1 Oscillator Line 1 Range");
    ASSERT_FALSE(box.isEmpty());
    const juce::Point<int> below = mEditor->getScreenPosition() + juce::Point<int>(box.getCentreX(), box.getBottom());
    const juce::Rectangle<int> probe(below.x - 20, below.y + 4, 40, 4 * kItemHeight);
    const std::vector<std::uint32_t> closed = QuietPixels(probe);
    ASSERT_FALSE(closed.empty());

    ASSERT_TRUE(ShowTab("Patch Tab"));
    XTestInput::FocusRootWindow();
    ASSERT_TRUE(PumpUntil([] { return !juce::Process::isForegroundProcess(); }));

    juce::PopupMenu menu;
    for (int i = 1; i <= 6; ++i)
        menu.addItem(i, "Item " + juce::String(i));
    Velmora::JuceVelmoraLib::ShowMenuAsync(
        menu,
        juce::PopupMenu::Options()
            .withTargetComponent(mEditor.get())
            .withTargetScreenArea(OnScreen(box))
            .withStandardItemHeight(kItemHeight),
        [](int) {});
    const bool shows = PumpUntil([&] { return ScreenPixels(probe) != closed; });
    if (!shows)
        SaveScreenshot(GrabEditor(), "harven_popup_not_shown.png");
    ASSERT_TRUE(shows) << "the menu shows";
    // The toolkit shuts a menu of a background process within its first ticks: this wait is a time.
    Pump(300);
    EXPECT_NE(ScreenPixels(probe), closed) << "the menu stays open";
    juce::PopupMenu::dismissAllActiveMenus();
    mClosed = closed;
    EXPECT_TRUE(Closed(probe));
}

TEST_F(PopupsOnDisplay, TheSettingsMenuOpensOnEveryClickAfterEscapeOrAClickBesideIt)
{
    const juce::Rectangle<int> button = EditorLayout::Bounds("Toolbar_Settings_Button");
    ASSERT_FALSE(button.isEmpty());
    const juce::Rectangle<int> probe = OnScreen({button.getX() + 20, button.getBottom() + 12, 40, 8});
    const juce::Point<int> at = ScreenCentre("Toolbar_Settings_Button");

    ASSERT_TRUE(Opens(at, probe)) << "the first click";
    XTestInput::Escape();
    ASSERT_TRUE(Closed(probe)) << "Escape closes the menu";

    ASSERT_TRUE(Opens(at, probe)) << "the click after Escape";
    OnDisplay::Click(Beside());
    ASSERT_TRUE(Closed(probe)) << "a click beside it closes the menu";

    ASSERT_TRUE(Opens(at, probe)) << "the click after a click beside it";
    XTestInput::Escape();
    EXPECT_TRUE(Closed(probe));
}

TEST_F(PopupsOnDisplay, TheMidiConfigMenuOpensAgainAfterItsSaveDialogEndsWithOk)
{
    const juce::Rectangle<int> button = EditorLayout::Bounds("Toolbar_MidiConfig_MidiMenu");
    ASSERT_FALSE(button.isEmpty());
    const juce::Point<int> at = ScreenCentre("Toolbar_MidiConfig_MidiMenu");
    // Below its header, "MIDI Controller Configs" (a row taller than an item), the first item,
    // "Save Current Config... ", opens the dialog that asks for a name; the menu is looked for at
    // "Import Config", below where the button's name bubble may show.
    const juce::Point<int> save = OnScreen({button.getCentreX(), button.getBottom() + 2 + 2 * kItemHeight, 1, 1}).getPosition();
    const juce::Point<int> import = save + juce::Point<int>(0, 50);
    const juce::Rectangle<int> probe(import.x - 20, import.y - 4, 40, 8);

    // The dialog, a window of its own, shows over the editor's middle.
    const juce::Rectangle<int> dialog = OnScreen(mEditor->getLocalBounds().withSizeKeepingCentre(200, 60));
    const std::vector<std::uint32_t> withoutDialog = ScreenPixels(dialog);

    ASSERT_TRUE(Opens(at, probe)) << "the first click";
    OnDisplay::Click(save);
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixels(dialog) != withoutDialog; })) << "the dialog shows";
    // A name, and Return for its Ok.
    OnDisplay::Type("popups");
    OnDisplay::Tap("Return");
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixels(dialog) == withoutDialog; })) << "Ok closes the dialog";
    ASSERT_TRUE(Closed(probe)) << "neither the menu nor the dialog's window is left";

    ASSERT_TRUE(Opens(at, probe)) << "the click after the dialog's Ok";
    XTestInput::Escape();
    EXPECT_TRUE(Closed(probe));
}

TEST_F(PopupsOnDisplay, AListOfTheSaveFormOpensOnEveryClickAfterAChoiceOrEscape)
{
    // "..." opens the settings menu below it, its entries 22 pixels high; the second, "Save As...",
    // opens the save form over the editor.
    const juce::Rectangle<int> settings = OnScreen(EditorLayout::Bounds("Toolbar_Settings_Button"));
    const juce::Point<int> saveAs(settings.getX() + 40, settings.getBottom() + 12 + 22);
    const juce::Rectangle<int> title = OnScreen(EditorLayout::Bounds("Save Title"));
    ASSERT_FALSE(title.isEmpty());
    const std::vector<std::uint32_t> withoutForm = ScreenPixels(title);
    ASSERT_TRUE(Opens(settings.getCentre(), {saveAs.x - 20, saveAs.y - 4, 40, 8})) << "the settings menu";
    OnDisplay::Click(saveAs);
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixels(title) != withoutForm; })) << "the save form shows";

    // Its type list opens below the box from the button beside it, one item per box height.
    const juce::Rectangle<int> box = OnScreen(EditorLayout::Bounds("Save Type Selector"));
    const juce::Rectangle<int> text = OnScreen(EditorLayout::Bounds("Save Type Selector text"));
    const juce::Point<int> at = ScreenCentre("Save Type Selector button");
    const auto item = [&](int index) {
        return juce::Point<int>(box.getX() + 40, box.getBottom() + index * box.getHeight() + box.getHeight() / 2);
    };
    const juce::Rectangle<int> probe(item(3).x - 20, item(3).y - 4, 40, 8);

    const std::vector<std::uint32_t> noType = ScreenPixels(text);
    ASSERT_TRUE(Opens(at, probe)) << "the first click";
    OnDisplay::Click(item(1));
    ASSERT_TRUE(Closed(probe)) << "a choice closes the list";
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixels(text) != noType; })) << "the box shows the chosen type";

    ASSERT_TRUE(Opens(at, probe)) << "the click after a choice";
    XTestInput::Escape();
    ASSERT_TRUE(Closed(probe)) << "Escape closes the list";

    ASSERT_TRUE(Opens(at, probe)) << "the click after Escape";
    XTestInput::Escape();
    EXPECT_TRUE(Closed(probe));
}

} // namespace
