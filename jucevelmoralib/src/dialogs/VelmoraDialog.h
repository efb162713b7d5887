#pragma once
// The small form the GUI shows in a modal window: a message line, a column of text fields and
// toggles, an optional custom component and a row of push buttons at the bottom right. A button
// whose callback answers true ends the run with the button's index; the field values are then
// collected by field name.
//
// The run never blocks its caller: ShowModal opens the window, enters JUCE's modal state and
// returns at once; the result arrives in the completion callback once the window has closed.
// Plug-ins live in a host's message loop, which a nested modal loop would freeze.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

class VelmoraDialog;

/** The temporary window a dialog runs in: a dialog window on top of the host's windows, closed
    by Escape, its title drawn on the left without icon or title-bar buttons. */
class TempDialog : public juce::DialogWindow
{
public:
    TempDialog(const juce::String& title, juce::Colour background);
    void closeButtonPressed() override;
    void paint(juce::Graphics& g) override;
};

class VelmoraDialog : public DeclarativeUI::SmartComponent,
                      public juce::ComboBox::Listener,
                      public juce::TextEditor::Listener,
                      public juce::Button::Listener
{
public:
    /** What a button, a toggle or a text field runs; a button's true answer ends the run. */
    using FieldCallback = std::function<bool(VelmoraDialog*)>;
    /** What the custom component's owner runs on OK. */
    using CustomCallback = std::function<void()>;
    /** Receives the result code once the run has ended and the window is gone. */
    using Completion = std::function<void(int)>;

    VelmoraDialog(const std::string& name, int width, int height, juce::Component* parentComponent);
    ~VelmoraDialog() override;

    /** The creator of "dialog" elements; the builder's root is the dialog's parent component. */
    static VelmoraDialog* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                 const DeclarativeUI::SmartComponentAttribute& attributes);
    /** Registers "dialog" and "okcanceldialog" with the element table. */
    static void RegisterElements();

    void AddButton(const juce::String& text, FieldCallback callback);
    void AddTextEditor(const std::string& name, const std::string& labelText, const std::string& initialText,
                       int height, int maxLength, FieldCallback callback, bool skipNameCheck);
    void AddToggleButton(const std::string& name, const std::string& text, bool initialState, int height,
                         FieldCallback callback);
    void SetCustomComponent(juce::Component* component, CustomCallback callback);

    /** The message line, `height` high (-1: the rest of the dialog under it). */
    virtual void SetMessage(const juce::String& text, int height);
    /** The message in bold red, 30 high. */
    virtual void ShowNotice(const juce::String& text, bool flag);
    /** Runs the callbacks of `editor`'s field. */
    virtual void RunFieldCallback(juce::TextEditor* editor);

    /** Copies every field's value into the values by field name. */
    void CollectFieldValues();
    /** The collected value of field `name`; an empty text (and an error line) when none. */
    std::string GetAttributeValue(const std::string& name);

    /** Shows the dialog in its own modal window and returns at once; `onFinished` receives the
        result code (a button's index, 0 when the window was closed) once the window is gone. A
        dialog that is already running is only brought to the front. */
    void ShowModal(Completion onFinished = {});
    /** Ends the run with `result`; nothing outside a run. */
    void EndModal(int result);
    bool IsRunning() const { return mWindow != nullptr; }
    /** The component the window is centred around (null: the active window or the screen). */
    void SetParentComponent(juce::Component* parent) { mParentComponent = parent; }
    /** The window of the running dialog, null outside a run. */
    TempDialog* GetWindow() const { return mWindow.get(); }

    juce::TextButton* GetButton(std::size_t index) const { return mButtons.at(index).button.get(); }
    std::size_t GetNbButtons() const { return mButtons.size(); }
    juce::TextEditor* GetTextEditor(std::size_t index) const { return mTextEditors.at(index).editor.get(); }
    juce::ToggleButton* GetToggleButton(std::size_t index) const { return mToggles.at(index).toggle.get(); }
    juce::Label& GetMessageLabel() { return mMessageLabel; }

    // Layout and the listener interfaces.
    void ResizeSmartChildren() override;
    void OpenComponent(const std::string& text) override;
    void visibilityChanged() override;
    void childBoundsChanged(juce::Component* child) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor&) override {}
    void comboBoxChanged(juce::ComboBox*) override {}
    void buttonStateChanged(juce::Button*) override {}
    void buttonClicked(juce::Button* button) override;

    int mMargin = 10;
    int mButtonGap = 20;
    int mFieldInset = 100;
    int mVerticalGap = 5;
    int mButtonRowHeight = 32;
    std::string mTitle;

protected:
    struct ButtonEntry
    {
        std::unique_ptr<juce::TextButton> button;
        FieldCallback callback;
    };
    struct ToggleEntry
    {
        std::unique_ptr<juce::ToggleButton> toggle;
        FieldCallback callback;
    };
    struct EditorEntry
    {
        std::unique_ptr<juce::TextEditor> editor;
        FieldCallback callback;
    };

    /** Runs `call`; an exception it throws is logged ("Dialog " + what + " failed") and false
        returned. */
    bool RunGuarded(const char* what, const std::function<void()>& call);
    /** Runs a field callback; an exception is logged and ends the run (cancelled, result 0). */
    bool RunCallback(const FieldCallback& callback);
    /** The push buttons' handling: the first button that is `button` runs its callback, and a
        true answer ends the run with its index. */
    void RunButtonCallback(juce::Button* button);

    int mBaseWidth;
    int mBaseHeight;
    std::vector<ButtonEntry> mButtons;
    juce::Label mMessageLabel;
    int mMaxTextLength = 128;
    std::vector<ToggleEntry> mToggles;
    std::vector<std::unique_ptr<juce::ComboBox>> mComboBoxes;
    std::vector<EditorEntry> mTextEditors;
    std::vector<bool> mSkipNameCheck;
    std::vector<std::unique_ptr<juce::Label>> mFieldLabels;
    juce::Component* mCustomComponent = nullptr;
    CustomCallback mCustomCallback;
    juce::Component* mParentComponent;
    std::vector<juce::Component*> mFields;
    std::unordered_map<std::string, std::string> mValues;

private:
    /** The end of a run, called by JUCE's modal manager: the window goes, the values are
        collected, then the completion runs. */
    void FinishRun(int result);

    std::unique_ptr<TempDialog> mWindow;
    Completion mCompletion;
};

} // namespace Velmora::JuceVelmoraLib
