// The dialogs in real windows under Xvfb, answered through XTest with the mouse and the keyboard:
// the run never blocks the caller (timers keep firing while the dialog is open), the result
// reaches the completion once, and the window goes. Skipped without a display.

#include "jucevelmoralib/widgets/DisplayTestSupport.h"
#include "jucevelmoralib/widgets/OnDisplaySteps.h"

#include <stdexcept>

#include "jucevelmoralib/src/dialogs/OkCancelDialog.h"
#include "jucevelmoralib/src/dialogs/VelmoraDialog.h"

using namespace OnDisplay;
using Velmora::JuceVelmoraLib::ErrorMessageDialog;
using Velmora::JuceVelmoraLib::OkCancelDialog;
using Velmora::JuceVelmoraLib::VelmoraDialog;

namespace {

/** Counts its ticks: the host's message thread stays free while a dialog is open. */
struct TickCounter : juce::Timer
{
    void timerCallback() override { ++ticks; }
    int ticks = 0;
};

/** A naming dialog as the editor builds it. */
std::unique_ptr<OkCancelDialog> NamingDialog(juce::Component* editor, std::string& saved)
{
    auto dialog = std::make_unique<OkCancelDialog>("Save As", "Name of the preset",
                                                   [&saved](VelmoraDialog* d) {
                                                       saved = d->GetAttributeValue("name");
                                                       return true;
                                                   });
    dialog->SetParentComponent(editor);
    dialog->setSize(300, 130);
    dialog->SetMessage("Name of the preset", 50);
    dialog->mFieldInset = 20;
    dialog->AddTextEditor("name", "", "Init", 25, 32, [](VelmoraDialog*) { return true; }, false);
    return dialog;
}

} // namespace

class DialogsOnDisplay : public DisplayWidgetTest
{
protected:
    void SetUp() override
    {
        DisplayWidgetTest::SetUp();
        if (IsSkipped())
            return;
        mRoot->SetBackgroundColor(juce::Colour(0xFF202428u));
        Show();
        SettleWindow(*mRoot, {390, 290});
    }

    /** Runs `dialog` over the editor window; the completion records its results. */
    void Run(VelmoraDialog& dialog)
    {
        mShowModalReturned = false;
        dialog.ShowModal([this](int result) {
            EXPECT_TRUE(mShowModalReturned) << "the completion runs after ShowModal returned";
            mResults.push_back(result);
        });
        mShowModalReturned = true;
        mTicks.startTimer(10);
        PumpUntil([&] {
            return dialog.IsRunning() && dialog.GetWindow() != nullptr && dialog.GetWindow()->isShowing() &&
                   mTicks.ticks > 5;
        });
        OnDisplay::Settle();
        ASSERT_TRUE(dialog.IsRunning());
        ASSERT_NE(dialog.GetWindow(), nullptr);
        EXPECT_TRUE(dialog.GetWindow()->isShowing());
        EXPECT_GT(mTicks.ticks, 5) << "timers fire while the dialog is open";
        // The pointer rests on the dialog, so its window has the keyboard.
        Move(At(dialog, 5, 5));
    }
    TickCounter mTicks;
    bool mShowModalReturned = false;
    std::vector<int> mResults;
};

TEST_F(DialogsOnDisplay, OkAndCancelAnswerByMouseOverTheEditor)
{
    std::string saved;
    auto dialog = NamingDialog(mRoot.get(), saved);
    dialog->mTitle = "Save the preset";
    Run(*dialog);
    // The window is centred over the editor.
    const juce::Rectangle<int> window = dialog->GetWindow()->getScreenBounds();
    EXPECT_EQ(dialog->GetWindow()->getName(), "Save the preset");
    EXPECT_EQ(dialog->getWidth(), 300);
    EXPECT_NEAR(window.getCentreX(), mRoot->getScreenBounds().getCentreX(), 2);
    EXPECT_NEAR(window.getCentreY(), mRoot->getScreenBounds().getCentreY(), 2);
    Screenshot(*dialog->GetWindow(), "dialog_on_display");

    Click(CentreOf(*dialog->GetButton(1)));
    PumpUntil([&] { return !mResults.empty(); });
    EXPECT_EQ(mResults, std::vector<int>{1});
    EXPECT_EQ(saved, "Init");
    EXPECT_FALSE(dialog->IsRunning());
    EXPECT_EQ(dialog->getParentComponent(), nullptr) << "the window is gone and the dialog kept";
    EXPECT_EQ(dialog->GetAttributeValue("name"), "Init");

    // The same dialog again, cancelled with the mouse.
    Run(*dialog);
    Click(CentreOf(*dialog->GetButton(0)));
    PumpUntil([&] { return mResults.size() >= 2; });
    EXPECT_EQ(mResults, (std::vector<int>{1, 0}));
    // A second completion would come on the loop's own time: nothing shows when it does not.
    Pump(200);
    EXPECT_EQ(mResults.size(), 2u) << "one completion per run";
}

TEST_F(DialogsOnDisplay, ReturnAndEscapeAnswerFromTheKeyboard)
{
    std::string saved;
    auto dialog = NamingDialog(mRoot.get(), saved);
    Run(*dialog);
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), dialog->GetTextEditor(0));
    // The editor has the focus with its text selected: typing replaces it, Return answers OK.
    Type("bass2");
    Tap("Return");
    PumpUntil([&] { return !mResults.empty(); });
    EXPECT_EQ(mResults, std::vector<int>{1});
    EXPECT_EQ(saved, "bass2");

    Run(*dialog);
    Tap("Escape");
    PumpUntil([&] { return mResults.size() >= 2; });
    EXPECT_EQ(mResults, (std::vector<int>{1, 0}));

    // An invalid name keeps the dialog open with the rule shown and OK disabled.
    Run(*dialog);
    Tap("BackSpace");
    PumpUntil([&] { return dialog->GetTextEditor(0)->isEmpty(); });
    // Return on an empty name changes nothing to wait for: the key step has let the toolkit take it.
    Tap("Return");
    EXPECT_TRUE(dialog->IsRunning());
    Click(CentreOf(*dialog->GetButton(1)));
    EXPECT_TRUE(dialog->IsRunning());
    EXPECT_EQ(dialog->GetMessageLabel().getText(), "Please enter a name for this config");
    EXPECT_FALSE(dialog->GetButton(1)->isEnabled());
    Screenshot(*dialog->GetWindow(), "dialog_notice_on_display");
    Click(CentreOf(*dialog->GetTextEditor(0)));
    Type("x");
    EXPECT_TRUE(dialog->GetButton(1)->isEnabled()) << "typing enables OK again";
    Tap("Return");
    PumpUntil([&] { return mResults.size() >= 3; });
    EXPECT_EQ(mResults, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(saved, "x");
}

TEST_F(DialogsOnDisplay, ClosingEndModalAndAFailingCallbackEachEndTheRunOnce)
{
    ErrorMessageDialog error("The preset file is damaged");
    Run(error);
    error.GetWindow()->closeButtonPressed();
    PumpUntil([&] { return !mResults.empty(); });
    EXPECT_EQ(mResults, std::vector<int>{0});

    Run(error);
    error.EndModal(5);
    PumpUntil([&] { return mResults.size() >= 2; });
    EXPECT_EQ(mResults, (std::vector<int>{0, 5}));

    VelmoraDialog failing("Fails", 300, 100, mRoot.get());
    failing.AddButton("Boom", [](VelmoraDialog*) -> bool { throw std::runtime_error("callback broke"); });
    Run(failing);
    Click(CentreOf(*failing.GetButton(0)));
    PumpUntil([&] { return mResults.size() >= 3; });
    EXPECT_EQ(mResults, (std::vector<int>{0, 5, 0}));
    EXPECT_FALSE(failing.IsRunning());
    EXPECT_TRUE(mLog.Contains("Dialog callback failed: callback broke"));

    // A completion that throws is logged; the dialog has closed all the same.
    failing.ShowModal([](int) { throw std::runtime_error("completion broke"); });
    PumpUntil([&] { return failing.IsRunning() && failing.GetWindow() != nullptr && failing.GetWindow()->isShowing(); });
    failing.EndModal(0);
    PumpUntil([&] { return !failing.IsRunning() && mLog.Contains("Dialog completion failed: completion broke"); });
    EXPECT_FALSE(failing.IsRunning());
    EXPECT_TRUE(mLog.Contains("Dialog completion failed: completion broke"));
}
