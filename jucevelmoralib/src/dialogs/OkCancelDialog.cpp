/*
 * Implements a two-button dialog that checks typed names before it accepts them, and a one-button
 * error notice. Pressing Ok collects the fields and passes each name through CheckName; a refused
 * name shows a notice and disables Ok. Editing the text or choosing a valid combo entry enables it
 * again. Cancel goes straight to the base class without checks.
 */
#include "jucevelmoralib/src/dialogs/OkCancelDialog.h"

#include <cstring>

#include "basictools/SharedNames.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

namespace {

using Names = OkCancelDialogNames;
// These positions must match the order of the AddButton calls in the OkCancelDialog constructor;
// swapping those calls would validate on Cancel and not on Ok.
constexpr std::size_t kCancelButton = 0;
constexpr std::size_t kOkButton = 1;

bool Accept(VelmoraDialog*) { return true; }

} // namespace

OkCancelDialog::OkCancelDialog(const std::string& name, const juce::String& message, FieldCallback okCallback,
                               const std::string& okText, const std::string& cancelText)
    : VelmoraDialog(name, 400, 200, nullptr)
{
    SetMessage(message, -1);
    AddButton(juce::String::fromUTF8(cancelText.empty() ? "Cancel" : cancelText.c_str()), Accept);
    AddButton(juce::String::fromUTF8(okText.empty() ? "Ok" : okText.c_str()), std::move(okCallback));
}

OkCancelDialog* OkCancelDialog::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                       const DeclarativeUI::SmartComponentAttribute& attributes)
{
    const WidgetAttributeReader reader(element, attributes, true);
    xml_tools::RequireAttribute(reader.Find(Names::kWindowTitle), "jucevelmoralib/src/dialogs/OkCancelDialog",
                                __LINE__, Names::kWindowTitle);
    auto dialog = std::make_unique<OkCancelDialog>(name, juce::String::fromUTF8(reader.Text(Names::kLabel).c_str()),
                                                   Accept);
    dialog->mTitle = reader.Text(Names::kWindowTitle);
    return dialog.release();
}

void OkCancelDialog::SetOkButtonEnabled(bool enabled) { mButtons.at(kOkButton).button->setEnabled(enabled); }

void OkCancelDialog::SetCancelButtonVisible(bool visible) { mButtons.at(kCancelButton).button->setVisible(visible); }

void OkCancelDialog::ShowNotice(const juce::String& text, bool enableOk)
{
    SetOkButtonEnabled(enableOk);
    VelmoraDialog::ShowNotice(text, enableOk);
}

// Length is counted in bytes, so a UTF-8 letter of two bytes counts twice. The cast keeps the
// comparison signed: a negative maximum refuses every name, where an unsigned comparison would
// turn it into a huge limit. Only the first problem found is put into message.
bool OkCancelDialog::ValidateName(const std::string& name, int maximum, std::string& message)
{
    if (static_cast<long long>(name.size()) > maximum) {
        message = "The name's length cannot exceed " + std::to_string(maximum) + " characters";
        return false;
    }
    if (name.empty()) {
        message = "Please enter a name for this config";
        return false;
    }
    for (const char c : name) {
        // strchr also finds the terminating zero of the list, so an embedded null byte would pass
        // without its own test.
        if (c == '\0' || std::strchr(SharedNames::kFileNameCharacters, c) == nullptr) {
            message = "Please use alphanumeric characters or any of ' _-.&(){}[]'";
            return false;
        }
    }
    return true;
}

bool OkCancelDialog::CheckName(const std::string& name)
{
    std::string message;
    if (ValidateName(name, mMaxTextLength, message))
        return true;
    ShowNotice(juce::String::fromUTF8(message.c_str()), false);
    return false;
}

// Stops at the first refused name, so one press shows at most one notice. mSkipNameCheck runs
// parallel to mTextEditors and needs an entry for each editor.
bool OkCancelDialog::ValidateTextEditors()
{
    for (std::size_t i = 0; i < mTextEditors.size(); ++i)
        if (!mSkipNameCheck[i] && !CheckName(mTextEditors[i].editor->getText().toStdString()))
            return false;
    return true;
}

void OkCancelDialog::buttonClicked(juce::Button* button)
{
    if (mButtons.size() < 2)
        throw std::out_of_range("OkCancelDialog needs its Cancel and Ok buttons");
    if (button != mButtons[kOkButton].button.get()) {
        VelmoraDialog::buttonClicked(button);
        return;
    }
    // Values are collected before the check, so the base class handles the click with the current
    // field contents.
    CollectFieldValues();
    bool valid = ValidateTextEditors();
    for (std::size_t i = 0; valid && i < mComboBoxes.size(); ++i)
        valid = CheckName(mComboBoxes[i]->getText().toStdString());
    if (valid)
        VelmoraDialog::buttonClicked(button);
    if (mCustomComponent != nullptr && mCustomCallback)
        RunGuarded("custom callback", mCustomCallback);
}

void OkCancelDialog::comboBoxChanged(juce::ComboBox* box)
{
    // No else branch is needed: a failing CheckName has already disabled Ok through ShowNotice.
    if (box != nullptr && CheckName(box->getText().toStdString()))
        SetOkButtonEnabled(true);
}

void OkCancelDialog::textEditorTextChanged(juce::TextEditor& editor)
{
    if (editor.getText().isNotEmpty())
        SetOkButtonEnabled(true);
}

void OkCancelDialog::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (editor.getText().isEmpty())
        return;
    // JUCE ignores a triggered click on a disabled button, so Ok is enabled first. The name is
    // still checked, in buttonClicked.
    SetOkButtonEnabled(true);
    mButtons.at(kOkButton).button->triggerClick();
}

void OkCancelDialog::textEditorEscapeKeyPressed(juce::TextEditor&) { mButtons.at(kCancelButton).button->triggerClick(); }

ErrorMessageDialog::ErrorMessageDialog(const juce::String& message) : VelmoraDialog("Error", 360, 150, nullptr)
{
    SetMessage(message, 100);
    AddButton("Ok", Accept);
}

void ErrorMessageDialog::ShowOnce(std::unique_ptr<ErrorMessageDialog>& notice, juce::Component* parent,
                                  const std::string& message)
{
    // A notice still on screen is kept and the new message is dropped, since assigning to the
    // pointer would destroy the running dialog.
    if (notice != nullptr && notice->IsRunning())
        return;
    notice = std::make_unique<ErrorMessageDialog>(juce::String::fromUTF8(message.c_str()));
    notice->mTitle = "Error";
    // Title and parent are set before ShowModal so that they are in place when the notice appears.
    notice->SetParentComponent(parent);
    notice->ShowModal();
}

} // namespace Velmora::JuceVelmoraLib
