// The dialogs without a window: their layout, their fields and values, the button callbacks, the
// name rule of the OK/cancel dialog and the two description elements.

#include "jucevelmoralib/widgets/FakeParameterController.h"

#include <stdexcept>

#include "jucevelmoralib/src/dialogs/OkCancelDialog.h"
#include "jucevelmoralib/src/dialogs/VelmoraDialog.h"

using Velmora::JuceVelmoraLib::ErrorMessageDialog;
using Velmora::JuceVelmoraLib::OkCancelDialog;
using Velmora::JuceVelmoraLib::VelmoraDialog;

namespace {

// Used where a test needs a callback but not its effect.
bool Yes(VelmoraDialog*) { return true; }

} // namespace

// Adds nothing to WidgetTest; it gives these tests a suite name of their own.
class DialogTest : public WidgetTest
{
};

TEST_F(DialogTest, ButtonsSitRightAlignedAndShrinkWhenTheRowIsFull)
{
    // A button takes 80 pixels and a gap of 20 to its right, so two start at 300 - 2 * 100 = 100.
    // Their top is 130 - 22 - 5 = 103, which leaves 5 pixels below.
    VelmoraDialog two("d", 300, 130, nullptr);
    two.AddButton("A", Yes);
    two.AddButton("B", Yes);
    EXPECT_EQ(two.GetButton(0)->getBounds(), juce::Rectangle<int>(100, 103, 80, 22));
    EXPECT_EQ(two.GetButton(1)->getBounds(), juce::Rectangle<int>(200, 103, 80, 22));

    VelmoraDialog wide("w", 400, 200, nullptr);
    for (int i = 0; i < 4; ++i)
        wide.AddButton(juce::String(i), Yes);
    // Four buttons need 4 * (80 + 20) = 400, exactly the width of the dialog, so they keep their
    // full size.
    EXPECT_EQ(wide.GetButton(3)->getWidth(), 80);
    wide.AddButton("5", Yes);
    // The fifth button makes the earlier four shrink as well, since the whole row is laid out
    // again.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(wide.GetButton(i)->getWidth(), 60) << "400 / 5 - 20";
    EXPECT_EQ(wide.GetButton(4)->getRight(), 380);
}

TEST_F(DialogTest, FieldsStackUnderTheMessage)
{
    VelmoraDialog d("d", 400, 200, nullptr);
    // An empty message gives a label of no size, so the fields start at the top, at y 10.
    d.SetMessage("", 20);
    d.AddTextEditor("name", "Name", "", 25, 32, Yes, false);
    d.AddToggleButton("keep", "Keep", true, 20, Yes);
    EXPECT_EQ(d.GetMessageLabel().getBounds(), juce::Rectangle<int>(10, 5, 0, 0));
    EXPECT_EQ(d.GetTextEditor(0)->getBounds(), juce::Rectangle<int>(100, 10, 200, 25));
    // The toggle comes 5 pixels below the editor: 10 + 25 + 5 = 40. The inset of 100 on both sides
    // leaves 200 of the 400 pixels for a field.
    EXPECT_EQ(d.GetToggleButton(0)->getBounds(), juce::Rectangle<int>(100, 40, 200, 20));

    d.SetMessage("Rename the preset", -1);
    // With a height of -1 the label takes what the button row leaves: 200 - 32 - 5 = 163.
    EXPECT_EQ(d.GetMessageLabel().getHeight(), 200 - 32 - 5);
    d.ShowNotice("Wrong", false);
    // The notice reuses the message label, replacing its height, colour and font.
    EXPECT_EQ(d.GetMessageLabel().getHeight(), 30);
    EXPECT_EQ(d.GetMessageLabel().findColour(juce::Label::textColourId), juce::Colour(0xFFFF0000u));
    EXPECT_TRUE(d.GetMessageLabel().getFont().isBold());
}

TEST_F(DialogTest, ValuesAreCollectedByFieldNameAndTheEditorWinsOverAToggleOfItsName)
{
    VelmoraDialog d("d", 400, 200, nullptr);
    // The toggle is added before the editor of the same name. If it won, the value would be "1"
    // instead of the typed text.
    d.AddToggleButton("same", "Same", true, 20, Yes);
    d.AddToggleButton("flag", "Flag", false, 20, Yes);
    d.AddTextEditor("same", "Same", "typed", 25, 32, Yes, false);
    // Values exist only after CollectFieldValues; until then a lookup gives an empty text and logs
    // the name.
    EXPECT_EQ(d.GetAttributeValue("same"), "");
    EXPECT_TRUE(mLog.Contains("Attribute same not found for dialog d"));
    EXPECT_TRUE(mLog.Contains("VelmoraDialog::GetAttributeValue ]"));
    d.CollectFieldValues();
    EXPECT_EQ(d.GetAttributeValue("same"), "typed");
    EXPECT_EQ(d.GetAttributeValue("flag"), "0");
}

TEST_F(DialogTest, ButtonAndFieldCallbacksRunOnceAndAFailingOneIsLogged)
{
    VelmoraDialog d("d", 400, 200, nullptr);
    std::vector<std::string> calls;
    d.AddToggleButton("t", "T", false, 20, [&](VelmoraDialog*) {
        calls.push_back("toggle");
        return true;
    });
    d.AddButton("No", [&](VelmoraDialog*) {
        calls.push_back("no");
        return false;
    });
    // The exception must not leave buttonClicked, or the test would end there; its text goes to
    // the log instead.
    d.AddButton("Fail", [](VelmoraDialog*) -> bool { throw std::runtime_error("broken callback"); });
    // Calling an empty std::function throws std::bad_function_call, so this button takes the same
    // path as the failing one.
    d.AddButton("Empty", {});
    d.buttonClicked(d.GetToggleButton(0));
    d.buttonClicked(d.GetButton(0));
    // Both callbacks ran once, in click order, whether they returned true or false.
    EXPECT_EQ(calls, (std::vector<std::string>{"toggle", "no"}));
    d.buttonClicked(d.GetButton(1));
    d.buttonClicked(d.GetButton(2));
    EXPECT_TRUE(mLog.Contains("Dialog callback failed: broken callback"));
    EXPECT_TRUE(mLog.Contains("Dialog callback failed: bad_function_call"));
    // Outside a run nothing is ended, and a dialog without window ignores EndModal.
    EXPECT_FALSE(d.IsRunning());
    d.EndModal(5);
}

TEST_F(DialogTest, NameRule)
{
    struct Case
    {
        std::string name;
        bool accepted;
        std::string message;
    };
    const std::string tooLong = "The name's length cannot exceed 32 characters";
    const std::string badChars = "Please use alphanumeric characters or any of ' _-.&(){}[]'";
    // 32 characters pass and 33 do not. The name of 32 letters and a slash breaks both rules, and
    // the length is the one reported. The accented letter is two bytes outside ASCII and is
    // refused, while an accepted name leaves the message empty.
    const std::vector<Case> cases = {
        {std::string(32, 'a'), true, ""},
        {std::string(33, 'a'), false, tooLong},
        {std::string(32, 'a') + "/", false, tooLong},
        {"", false, "Please enter a name for this config"},
        {"a/b", false, badChars},
        {"a:b", false, badChars},
        {"caf\xc3\xa9", false, badChars},
        {"Pad (soft) & Bass's 2", true, ""},
        {"x.y_z-[1]{2}", true, ""},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a message from the previous case cannot hide in this one.
        std::string message;
        EXPECT_EQ(OkCancelDialog::ValidateName(c.name, 32, message), c.accepted) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
}

TEST_F(DialogTest, OkChecksTheNamesBeforeItsCallbackAndTypingEnablesItAgain)
{
    int okCalls = 0;
    std::string seen;
    // The callback reads the value while it runs, which shows whether the fields had been
    // collected by then.
    OkCancelDialog d("Save", "Name of the configuration", [&](VelmoraDialog* dialog) {
        ++okCalls;
        seen = dialog->GetAttributeValue("name");
        return true;
    });
    // The last argument tells whether the name rule is skipped: this editor is checked, the next
    // one is not.
    d.AddTextEditor("name", "", "", 25, 32, Yes, false);
    d.AddTextEditor("free", "", "any/thing", 25, 32, Yes, true);
    // Cancel is added first, so it is button 0 on the left and OK is button 1. The rest of the
    // test relies on these indices.
    EXPECT_EQ(d.GetButton(0)->getButtonText(), "Cancel");
    EXPECT_EQ(d.GetButton(1)->getButtonText(), "Ok");
    EXPECT_LT(d.GetButton(0)->getX(), d.GetButton(1)->getX());

    // The empty name stops OK before its callback: the reason replaces the message and the button
    // is disabled until something is typed.
    d.buttonClicked(d.GetButton(1));
    EXPECT_EQ(okCalls, 0);
    EXPECT_EQ(d.GetMessageLabel().getText(), "Please enter a name for this config");
    EXPECT_FALSE(d.GetButton(1)->isEnabled());

    // Return in an empty editor does nothing; a character typed enables OK again.
    d.textEditorReturnKeyPressed(*d.GetTextEditor(0));
    EXPECT_FALSE(d.GetButton(1)->isEnabled());
    d.GetTextEditor(0)->setText("Lead", true);
    // Called by hand, so the check does not depend on when the editor delivers its own change
    // message.
    d.textEditorTextChanged(*d.GetTextEditor(0));
    EXPECT_TRUE(d.GetButton(1)->isEnabled());

    // The second editor skips the check: its slash does not stop OK.
    d.buttonClicked(d.GetButton(1));
    EXPECT_EQ(okCalls, 1);
    EXPECT_EQ(seen, "Lead") << "values are collected before the OK callback";

    // Hiding Cancel keeps it in the list, so OK would still be button 1.
    d.SetCancelButtonVisible(false);
    EXPECT_FALSE(d.GetButton(0)->isVisible());
}

// With a single button OK sits at index 0 here, not at 1 as in the OK/cancel dialog.
TEST_F(DialogTest, TheErrorDialogHasOneOkButtonAndItsTitleIsError)
{
    ErrorMessageDialog d("The preset file is damaged");
    EXPECT_EQ(d.mTitle, "Error");
    EXPECT_EQ(d.getWidth(), 360);
    EXPECT_EQ(d.GetNbButtons(), 1u);
    EXPECT_EQ(d.GetButton(0)->getButtonText(), "Ok");
    EXPECT_EQ(d.GetMessageLabel().getText(), "The preset file is damaged");
    EXPECT_EQ(d.GetMessageLabel().getHeight(), 100);
}

TEST_F(DialogTest, DescriptionElements)
{
    // Badly formed numbers do not stop the build: "20x" is read as 20, and the letters in
    // edit-length are tolerated too.
    ASSERT_TRUE(Build(R"(<dialog title="ask" x="0" y="0" w="300" h="130" window-title="Ask" padding-w="20x"
                                 edit-length="abc" comp-h="9"/>
                         <okcanceldialog title="confirm" x="0" y="0" w="400" h="200" window-title="Delete"
                                 label="Delete the preset?"/>)"));
    auto* ask = Get<VelmoraDialog>("ask");
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->mTitle, "Ask");
    EXPECT_EQ(ask->mFieldInset, 20) << "the leading digits";
    // A described dialog becomes a child of the root component like other elements.
    EXPECT_EQ(ask->getParentComponent(), mRoot.get());
    auto* confirm = Get<OkCancelDialog>("confirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->mTitle, "Delete");
    EXPECT_EQ(confirm->GetMessageLabel().getText(), "Delete the preset?");

    // The elements are otherwise complete, so the missing window-title is what makes them fail.
    for (const char* element : {"dialog", "okcanceldialog"}) {
        EXPECT_FALSE(Build(std::string("<") + element + R"( title="d" x="0" y="0" w="10" h="10"/>)")) << element;
        EXPECT_NE(BuildError().find("Attribute (window-title) required not defined"), std::string::npos) << element;
    }
}

TEST_F(DialogTest, ACustomComponentSitsUnderTheFieldsAndOkRunsItsCallback)
{
    int customCalls = 0;
    OkCancelDialog d("Curve", "Name of the curve", Yes);
    d.SetMessage("", 20);
    d.AddTextEditor("name", "", "Soft", 25, 32, Yes, false);
    juce::Component curve;
    // Wider than the dialog on purpose: 400 less a margin of 10 on both sides leaves 380. The
    // height of 50 is kept and the dialog grows by it.
    curve.setSize(500, 50);
    d.SetCustomComponent(&curve, [&] { ++customCalls; });
    EXPECT_EQ(curve.getWidth(), 380) << "no wider than the dialog less its margins";
    EXPECT_EQ(d.getHeight(), 200 + 50);
    // The component goes below the editor, at 10 + 25 + 5 = 40.
    EXPECT_EQ(curve.getPosition(), juce::Point<int>(10, 10 + 25 + 5));
    EXPECT_EQ(d.GetButton(1)->getBottom(), 250 - 5) << "the buttons stay at the bottom";
    // "Soft" passes the name rule, so OK gets as far as the custom callback.
    d.buttonClicked(d.GetButton(1));
    EXPECT_EQ(customCalls, 1);
    // Shown first, because JUCE reports a visibility change only when the state really changes.
    d.setVisible(true);
    d.setVisible(false);
    EXPECT_FALSE(curve.isVisible()) << "the custom component follows the dialog's visibility";
    d.setVisible(true);
    EXPECT_TRUE(curve.isVisible());
}
