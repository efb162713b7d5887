#pragma once
// The two ready-made dialogs: a message with optional fields and the buttons "Cancel" (index 0)
// and "Ok" (index 1), which checks every typed name before its OK callback runs and answers
// Return and Escape in its fields; and an error message with one "Ok" button.

#include <memory>
#include <string>

#include "jucevelmoralib/src/dialogs/VelmoraDialog.h"

namespace Velmora::JuceVelmoraLib {

class OkCancelDialog : public VelmoraDialog
{
public:
    /** Empty texts give "Ok" and "Cancel". */
    OkCancelDialog(const std::string& name, const juce::String& message, FieldCallback okCallback,
                   const std::string& okText = {}, const std::string& cancelText = {});

    /** The creator of "okcanceldialog" elements. */
    static OkCancelDialog* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                  const DeclarativeUI::SmartComponentAttribute& attributes);

    void SetOkButtonEnabled(bool enabled);
    void SetCancelButtonVisible(bool visible);
    /** The bold red notice; the OK button's enabled state follows `enableOk`. */
    void ShowNotice(const juce::String& text, bool enableOk) override;
    /** The name rule with the dialog's maximum length; a failure shows its text as the notice. */
    bool CheckName(const std::string& name);
    /** A name of at most `maximum` bytes, not empty, of file-name characters only; otherwise
        false with the reason in `message`. */
    static bool ValidateName(const std::string& name, int maximum, std::string& message);
    /** Every checked text field passes the name rule (the first failure stays shown). */
    bool ValidateTextEditors();

    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
};

class ErrorMessageDialog : public VelmoraDialog
{
public:
    explicit ErrorMessageDialog(const juce::String& message);

    /** Shows `message` titled "Error" over `parent` in `notice`, unless the notice there is still
        open (one at a time, so repeated failures do not pile up windows). */
    static void ShowOnce(std::unique_ptr<ErrorMessageDialog>& notice, juce::Component* parent,
                         const std::string& message);
};

} // namespace Velmora::JuceVelmoraLib
