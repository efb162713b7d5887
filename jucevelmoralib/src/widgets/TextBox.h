#pragma once
// The one-line or multi-line text field of the GUI description: a JUCE text editor inside a
// component that draws the background and border itself. A data type fixes what may be typed and
// how a text is cleaned before it is kept; the kept text changes only through SetTextBoxText.

#include <cstdint>
#include <memory>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

/** Drops the characters of a set from what is typed or pasted, then keeps to a maximum length. */
class RemoveCharactersFilter : public juce::TextEditor::InputFilter
{
public:
    RemoveCharactersFilter(juce::String removedCharacters, std::int32_t maxLength);
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;

private:
    juce::String mRemovedCharacters;
    std::int32_t mMaxLength = 0;
};

class TextBox : public DeclarativeUI::SmartComponent,
                public juce::TextEditor::Listener,
                private juce::FocusChangeListener
{
public:
    enum DataType : std::int32_t
    {
        kString = 0,
        kFilename,
        kLimitedString,
        kDec,
        kHex
    };

    /** The characters a file name may not hold. */
    static constexpr const char* kFilenameForbidden = "\\/:*?\"<>|";

    struct TextBoxAttribute
    {
        DataType dataType = kString;
        bool editable = false;
        bool multiline = false;
        bool returnStartsNewLine = false;
        bool immediateTextUpdate = true;
        char passwordChar = 0;
        std::int32_t maxLength = 0;
        juce::Colour highlightColour{0x00FFFFFFu};
        juce::Colour highlightedTextColour{0x00FFFFFFu};
        juce::Colour focusedBorderColour{0x00FFFFFFu};
        std::string emptyText;
    };

    /** The creator of "textbox" and "data_message_textbox": a bound box when the element has a
        "param" attribute. Description errors throw Velmora::CException. */
    static TextBox* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 DeclarativeUI::UIBuilder& builder);
    static TextBoxAttribute GetTextBoxAttribute(const rapidxml::xml_node<>* element,
                                                const DeclarativeUI::SmartComponentAttribute& record);
    /** Registers "textbox" and "data_message_textbox" with the element table. */
    static void RegisterElements();

    TextBox(const std::string& name, const TextBoxAttribute& attributes);
    ~TextBox() override;

    /** Cleans `text` for the data type, keeps it and shows it; a change calls FireTextChanged and
        emits "TextChanged". A decimal or hexadecimal text without a number is refused (logged):
        the box keeps and shows its old text. */
    void SetTextBoxText(const std::string& text);
    void SetText(const std::string& text) { SetTextBoxText(text); }
    /** The editor's current text (may differ from the kept text while the user types). */
    std::string GetText() const;
    /** The kept text. */
    std::string GetKeptText() const { return ADrawable::GetText(); }
    void SetEditable(bool editable);
    bool IsEditable() const { return mEditable; }
    void SetFocused(bool focused);
    void SetHighlightColour(juce::Colour colour);
    void SetHighlightedTextColour(juce::Colour colour);
    void SetFocusedBorderColour(juce::Colour colour) { mFocusedBorderColour = colour; }
    void SetMultiLine(bool multiline, bool returnStartsNewLine);
    void SetInputRestrictions(std::int32_t maxLength, const std::string& allowedCharacters);
    void AddEditorListener(juce::TextEditor::Listener* listener) { mEditor.addListener(listener); }
    void RemoveEditorListener(juce::TextEditor::Listener* listener) { mEditor.removeListener(listener); }
    /** `text` as a box of `type` keeps it; a number that does not parse gives the empty text
        (logged). */
    std::string FilterInputText(const std::string& text, DataType type);
    void UpdateTextFromEditor();
    DataType GetDataType() const { return mDataType; }
    juce::TextEditor& GetEditor() { return mEditor; }

    /** Tells the listeners the kept text changed; the bound box also writes its parameter. */
    virtual void FireTextChanged();

    // ADrawable
    void SetTextColor(juce::Colour colour) override;
    void SetFont(const juce::Font& font) override;

    // SmartComponent and juce::Component
    void UpdateAfterChildrenLoading() override;
    void ResizeSmartChildren() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void focusGained(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

    // juce::TextEditor::Listener
    void textEditorTextChanged(juce::TextEditor&) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    void textEditorFocusLost(juce::TextEditor&) override;

protected:
    /** Shows `text` as kept without telling anyone (used when the parameter changed). */
    void ShowKeptText(const std::string& text);

    DataType mDataType = kString;
    juce::TextEditor mEditor;
    bool mEditable = false;
    std::string mEmptyText;
    bool mImmediateTextUpdate = true;
    juce::Colour mFocusedBorderColour{0x00FFFFFFu};
    juce::Colour mBorderColour{0x00FFFFFFu};
    juce::Colour mEditableBgColour;
    DeclarativeUI::Signal<void()> mReturnKeyPressed;
    DeclarativeUI::Signal<void()> mEscapeKeyPressed;
    DeclarativeUI::Signal<void(const std::string&)> mTextChanged;

private:
    /** While the editor has the keyboard: a window that gets the keyboard back from the system
        hands it to the component that held it when the window lost it, without telling the editor
        that took it meanwhile. A window manager focuses a window's frame on every click before the
        click reaches the field, so the field a click brings the window back with would lose the
        typed keys: the editor takes the keyboard again. */
    void globalFocusChanged(juce::Component* focused) override;

    bool mEditing = false; ///< the editor has the keyboard, as its last focus change told
    /** Scrolls a text set from outside back to its start (not while the user types in it). */
    void ShowFromStart();
    /** FilterInputText, telling whether the text was accepted (a number that parses). */
    bool CleanText(const std::string& text, DataType type, std::string& cleaned);
    /** The text holds a number of this box's base. */
    bool ReadsAsNumber(const std::string& text) const;
    void ReleaseEditorFocus();
    void SetFocusedLook(bool on);
    void PlaceEditor();
    void NotifyValidated();
};

/** A decimal or hexadecimal text read as an unsigned 32-bit number the way a box reads it (blanks,
    an optional sign, "0x" for base 16, digits up to the first other character; too large a number
    gives 4294967295). False, with nothing read, when the text holds no digit; `tooBig` tells of an
    out-of-range number. */
bool ReadUnsigned32(const std::string& text, int base, std::uint32_t& value, bool& tooBig);

/** The number as a box of that base shows it: decimal, or "0x" and lower-case hexadecimal. */
std::string FormatUnsigned32(std::uint32_t value, bool hex);

} // namespace Velmora::JuceVelmoraLib
