/*
 * Runs a text field whose text exists twice: as typed in the JUCE editor, and as kept in
 * ADrawable. Typing, Return, loss of focus and the text slot lead to SetTextBoxText, which cleans
 * the text through CleanText, keeps it, shows it and reports a change to the listeners first and
 * then through the text signal. The editor's text is set without a change message, so showing a
 * cleaned text does not start that cycle again. The keyboard focus moves between the box and its
 * editor, while the box receives the mouse itself and forwards it.
 */
#include "jucevelmoralib/src/widgets/TextBox.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "basictools/CException.h"
#include "basictools/SharedNames.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/TextBoxControlled.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kLocation = "jucevelmoralib/src/widgets/TextBox";
constexpr const char* kAttributeLocation = "Velmora::JuceVelmoraLib::TextBox::GetTextBoxAttribute";

/** The "data-type" words, in the order of TextBox::DataType. */
const std::string* const kDataTypeWords[] = {&TextBoxNames::kString, &TextBoxNames::kFilename,
                                             &TextBoxNames::kLimitedString, &TextBoxNames::kDec, &TextBoxNames::kHex};

juce::String Utf8(const std::string& text) { return juce::String::fromUTF8(text.c_str()); }

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Larger than any base in use, so the test "DigitValue(c) < base" also ends a number at a
    // character that is no digit at all.
    return 99;
}

} // namespace

// ---- Numbers ------------------------------------------------------------------------------------

bool ReadUnsigned32(const std::string& text, int base, std::uint32_t& value, bool& tooBig)
{
    // `value` is left alone when no digit is found, so callers must look at the return value
    // first.
    tooBig = false;
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0)
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // "0x" counts as a prefix only when a hexadecimal digit follows it; otherwise the 0 is read.
    if (base == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        DigitValue(text[i + 2]) < 16)
        i += 2;
    std::uint64_t magnitude = 0;
    bool digits = false;
    for (; i < text.size() && DigitValue(text[i]) < base; ++i) {
        digits = true;
        // Growth stops at the first value out of range, while the remaining digits are still
        // consumed. The largest result is 0xFFFFFFFF * 16 + 15, which needs 36 bits, so the 64-bit
        // magnitude cannot wrap back into range.
        if (magnitude <= 0xFFFFFFFFull)
            magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(DigitValue(text[i]));
    }
    if (!digits)
        return false;
    // The sign no longer matters here: 5000000000 and -5000000000 both give 4294967295 with tooBig
    // set.
    if (magnitude > 0xFFFFFFFFull) {
        tooBig = true;
        value = 0xFFFFFFFFu;
        return true;
    }
    value = static_cast<std::uint32_t>(magnitude);
    // A minus sign wraps modulo 2^32 and does not count as too big: "-1" gives 4294967295 with
    // tooBig false.
    if (negative)
        value = static_cast<std::uint32_t>(0u - value);
    return true;
}

std::string FormatUnsigned32(std::uint32_t value, bool hex)
{
    // The longest results, "4294967295" and "0xffffffff", take ten characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, hex ? "0x%x" : "%u", value);
    return text;
}

// ---- Input filter -------------------------------------------------------------------------------

RemoveCharactersFilter::RemoveCharactersFilter(juce::String removedCharacters, std::int32_t maxLength)
    : mRemovedCharacters(std::move(removedCharacters)), mMaxLength(maxLength)
{
}

juce::String RemoveCharactersFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    juce::String text = newInput;
    // Characters are removed before the length is cut, so they use up no room: with ':' removed
    // and a maximum of 2, "a:b" gives "ab" and not "a".
    if (mRemovedCharacters.isNotEmpty())
        text = text.removeCharacters(mRemovedCharacters);
    if (mMaxLength > 0) {
        // The selected characters are about to be replaced and do not count as held. With a
        // maximum of 10, 8 characters in the editor and 3 of them selected, 10 - (8 - 3) leaves
        // room for 5. A maximum of 0 or less means no limit.
        const int room = mMaxLength - (editor.getTotalNumChars() - editor.getHighlightedRegion().getLength());
        text = room > 0 ? text.substring(0, room) : juce::String();
    }
    return text;
}

// ---- Creation -----------------------------------------------------------------------------------

void TextBox::RegisterElements()
{
    const auto create = [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) { return Create(element, name, builder); };
    using Names = TextBoxNames;
    // A "param" makes it a bound text box.
    const AttributeNames names =
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({Names::kDataType, Names::kEditable, Names::kEmptyText, Names::kFocusedBorderColor,
                  Names::kHighlightColor, Names::kHighlightedTextColor, Names::kImmediateTextUpdate, Names::kMaxLength,
                  Names::kMultiline, Names::kPasswordChar, Names::kReturnStartsNewLine});
    // Both elements share one creator and one set of attribute names; Create decides from the
    // "param" attribute which class is built, not from the element name.
    ElementTable::Instance().RegisterElement(WidgetElementNames::kTextBox, create, names);
    ElementTable::Instance().RegisterElement(WidgetElementNames::kDataMessageTextBox, create, names);
}

TextBox::TextBoxAttribute TextBox::GetTextBoxAttribute(const rapidxml::xml_node<>* element,
                                                       const SmartComponentAttribute& record)
{
    using Names = TextBoxNames;
    TextBoxAttribute result;
    const WidgetAttributeReader reader(element, record);
    const std::string elementName = reader.ElementName();
    if (reader.Has(Names::kDataType)) {
        const std::string text = reader.Text(Names::kDataType);
        const auto* found = std::find_if(std::begin(kDataTypeWords), std::end(kDataTypeWords),
                                         [&](const std::string* word) { return *word == text; });
        if (found == std::end(kDataTypeWords))
            throw CException(elementName + ": unknown data type '" + text + "'", kLocation, 537);
        // The position of the word is the enum value: a match at index 3 becomes kDec. A new data
        // type must therefore take the same place in kDataTypeWords and in DataType.
        result.dataType = static_cast<DataType>(found - std::begin(kDataTypeWords));
    }
    if (reader.Has(Names::kPasswordChar)) {
        const std::string text = reader.Text(Names::kPasswordChar);
        // The size is counted in bytes, so an empty text is refused, and so is a single non-ASCII
        // character, which takes two or more bytes in UTF-8.
        if (text.size() != 1)
            throw CException(elementName + ": password-char: must be only one character.", kLocation, 545);
        result.passwordChar = text[0];
    }
    result.editable = reader.Bool(Names::kEditable, result.editable);
    result.maxLength = static_cast<std::int32_t>(reader.Expression(Names::kMaxLength, 0));
    // The Return setting is read only along with the multiline attribute. Without that attribute
    // it stays false, and Return validates the text.
    if (reader.Has(Names::kMultiline)) {
        result.multiline = reader.Bool(Names::kMultiline, false);
        result.returnStartsNewLine = reader.Bool(Names::kReturnStartsNewLine, true);
    }
    result.immediateTextUpdate = reader.Bool(Names::kImmediateTextUpdate, true);
    const auto colour = [&](const std::string& key, juce::Colour& field, int line) {
        if (!reader.Has(key))
            return;
        field = reader.Colour(key, kNoColour);
        // kNoColour marks a colour that was not given, and the constructor tests for it. The same
        // colour written out in the description could not be told from a missing one, so it is
        // refused.
        if (field == kNoColour)
            throw CException("Cannot use transparentwhite colour for attribute " + key + " on component " +
                                 elementName + " as it is the default value",
                             kAttributeLocation, line);
    };
    colour(Names::kHighlightColor, result.highlightColour, 583);
    colour(Names::kHighlightedTextColor, result.highlightedTextColour, 592);
    colour(Names::kFocusedBorderColor, result.focusedBorderColour, 601);
    result.emptyText = reader.ConstantText(Names::kEmptyText);
    return result;
}

TextBox* TextBox::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    // The attributes are read before anything is allocated, so a description error thrown here
    // leaves no half-built box behind.
    const TextBoxAttribute attributes = GetTextBoxAttribute(element, record);
    if (WidgetAttributeReader(element, record).Has("param")) {
        const ParametersAttribute params = GetParametersAttribute(element, name, record);
        return new TextBoxControlled(name, attributes, static_cast<std::uint32_t>(params.mParamId), builder);
    }
    return new TextBox(name, attributes);
}

// ---- Construction -------------------------------------------------------------------------------

TextBox::TextBox(const std::string& name, const TextBoxAttribute& attributes)
    : SmartComponent(name),
      mDataType(attributes.dataType),
      mEditor(Utf8(name + " TextEditor")),
      mEmptyText(attributes.emptyText),
      mFocusedBorderColour(attributes.focusedBorderColour)
{
    SetTextDisplayed(false);
    // Taken before SetEditable, whose call of enablementChanged paints the background with this
    // colour or with the disabled one.
    mEditableBgColour = GetBackgroundColour();
    SetEditable(attributes.editable);
    addAndMakeVisible(mEditor);
    mEditor.addListener(this);
    // The editor lets the mouse through to the box, whose mouse handlers decide whether the box
    // may be edited and then forward the event.
    mEditor.setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(true);

    RegisterSignal<void()>(TextBoxNames::kReturnKeyPressed, e_void_void, &mReturnKeyPressed);
    RegisterSignal<void()>(TextBoxNames::kEscapeKeyPressed, e_void_void, &mEscapeKeyPressed);
    RegisterSignal<void(const std::string&)>(TextBoxNames::kTextChanged, e_void_string, &mTextChanged);
    RegisterSlot<void(const std::string&)>(TextBoxNames::kSetTextBoxText, e_void_string,
                                           [this](const std::string& text) { SetTextBoxText(text); });
    RegisterSlot<void(int)>(TextBoxNames::kSetEditable, e_void_int, [this](int value) { SetEditable(value != 0); });

    const std::int32_t n = attributes.maxLength;
    switch (mDataType) {
    case kString:
        mEditor.setInputRestrictions(n, {});
        break;
    case kFilename:
        // The editor owns the filter and deletes it, because of the second argument. CleanText
        // later runs the same filter over texts set from code.
        mEditor.setInputFilter(new RemoveCharactersFilter(kFilenameForbidden, n), true);
        break;
    case kLimitedString:
        mEditor.setInputRestrictions(n, SharedNames::kFileNameCharacters);
        break;
    case kDec:
        mEditor.setInputRestrictions(n, "0123456789");
        break;
    case kHex:
        // The x is let through so that the form FormatUnsigned32 shows, such as "0x1f", can also
        // be typed or pasted.
        mEditor.setInputRestrictions(n, "0123456789ABCDEFabcdefx");
        break;
    }
    // Going through unsigned char keeps a byte above 127 in the range 128 to 255; a signed char
    // would be extended to a huge character code.
    if (attributes.passwordChar != 0)
        mEditor.setPasswordCharacter(static_cast<juce::juce_wchar>(static_cast<unsigned char>(attributes.passwordChar)));
    // The editor paints no background, outline or shadow of its own, so what the box draws behind
    // it stays visible.
    const juce::Colour none(0x00000000u);
    mEditor.setColour(juce::TextEditor::backgroundColourId, none);
    mEditor.setColour(juce::TextEditor::focusedOutlineColourId, none);
    mEditor.setColour(juce::TextEditor::outlineColourId, none);
    mEditor.setColour(juce::TextEditor::shadowColourId, none);
    mEditor.setScrollbarsShown(false);
    SetBackgroundColor(juce::Colour(0xFF000000u));
    SetTextColor(juce::Colour(0xFFFFFFFFu));
    SetBorderColor(juce::Colour(0xFFFFFFFFu));
    // Without a colour from the description the editor keeps its JUCE default for the selection.
    if (attributes.highlightColour != kNoColour)
        mEditor.setColour(juce::TextEditor::highlightColourId, attributes.highlightColour);
    if (attributes.highlightedTextColour != kNoColour)
        mEditor.setColour(juce::TextEditor::highlightedTextColourId, attributes.highlightedTextColour);
    SetMultiLine(attributes.multiline, attributes.returnStartsNewLine);
    SetBorderColor(mBorderColour);
    repaint();
    ReleaseEditorFocus();
    mImmediateTextUpdate = attributes.immediateTextUpdate;
}

TextBox::~TextBox()
{
    // The box is registered with the desktop just while mEditing is set;
    // focusOfChildComponentChanged changes both together.
    if (mEditing)
        juce::Desktop::getInstance().removeFocusChangeListener(this);
    // The editor is a member and is destroyed after this body, so it is unhooked first and cannot
    // call back into a box that is half gone.
    mEditor.removeListener(this);
    mTextChanged.disconnect_all_slots();
    mEscapeKeyPressed.disconnect_all_slots();
    mReturnKeyPressed.disconnect_all_slots();
}

// ---- Kept text ----------------------------------------------------------------------------------

bool TextBox::CleanText(const std::string& text, DataType type, std::string& cleaned)
{
    // Numbers are parsed and written anew, which gives them one form: in a kHex box "FF", "0xff"
    // and "00ff" all become "0xff". Too large a number is accepted as 4294967295 and logged.
    if (type == kDec || type == kHex) {
        const bool hex = type == kHex;
        std::uint32_t value = 0;
        bool tooBig = false;
        if (!ReadUnsigned32(text, hex ? 16 : 10, value, tooBig)) {
            CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "the text entered in textbox is non ",
                                  hex ? "hexa" : "", "decimal : ", text);
            cleaned.clear();
            return false;
        }
        if (tooBig)
            CLog::Instance()->Log("gui", 3, "the integer entered in textbox is too big : ", text, ".");
        cleaned = FormatUnsigned32(value, hex);
        return true;
    }
    juce::TextEditor::InputFilter* filter = mEditor.getInputFilter();
    // The constructor can get here before it has installed a filter, since SetEditable(false)
    // takes over the editor's text; the text then passes unchanged.
    if (filter == nullptr) {
        cleaned = text;
        return true;
    }
    // The filter subtracts what its editor already holds from the maximum length. The whole text
    // is being replaced, so an empty editor is handed in and the full length is available.
    juce::TextEditor empty;
    cleaned = filter->filterNewText(empty, Utf8(text)).toStdString();
    return true;
}

std::string TextBox::FilterInputText(const std::string& text, DataType type)
{
    std::string cleaned;
    CleanText(text, type, cleaned);
    return cleaned;
}

void TextBox::SetTextBoxText(const std::string& text)
{
    const std::string old = ADrawable::GetText();
    std::string cleaned;
    if (!CleanText(text, mDataType, cleaned)) {
        // A number that does not parse is refused: the box keeps and shows what it held.
        mEditor.setText(Utf8(old), false);
        ShowFromStart();
        return;
    }
    ADrawable::SetText(cleaned);
    mEditor.setText(Utf8(ADrawable::GetText()), false);
    ShowFromStart();
    // The cleaned text is compared, not the one passed in: a kDec box that keeps "12" and is given
    // "012" shows "12" and reports nothing. The listeners, and the parameter of a bound box, are
    // served before the signal is emitted.
    if (ADrawable::GetText() != old) {
        FireTextChanged();
        mTextChanged(ADrawable::GetText());
    }
}

void TextBox::ShowKeptText(const std::string& text)
{
    // The text is taken as it is, without cleaning. FireTextChanged is left out, so a bound box
    // does not write the value it has just received back to its parameter; slots on the text
    // signal are still called.
    ADrawable::SetText(text);
    mEditor.setText(Utf8(text), false);
    ShowFromStart();
    mTextChanged(text);
    repaint();
}

void TextBox::ShowFromStart()
{
    // A text set from outside reads from its first word: a text longer than the box would
    // otherwise show its end, where the editor leaves the caret.
    if (!mEditor.hasKeyboardFocus(true))
        mEditor.moveCaretToTop(false);
}

std::string TextBox::GetText() const { return mEditor.getText().toStdString(); }

void TextBox::UpdateTextFromEditor() { SetTextBoxText(GetText()); }

bool TextBox::ReadsAsNumber(const std::string& text) const
{
    std::uint32_t value = 0;
    bool tooBig = false;
    return ReadUnsigned32(text, mDataType == kHex ? 16 : 10, value, tooBig);
}

void TextBox::FireTextChanged()
{
    // The loop runs over a copy, so a listener may add or remove listeners during the call without
    // invalidating the iteration. NotifyValidated does the same.
    const std::set<ISmartComponentListener*> listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentTextChanged(this);
}

void TextBox::NotifyValidated()
{
    const std::set<ISmartComponentListener*> listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentTextValidated(this);
}

// ---- Editing and looks --------------------------------------------------------------------------

void TextBox::ReleaseEditorFocus()
{
    mEditor.setHighlightedRegion({0, 0});
    const bool wanted = getWantsKeyboardFocus();
    // A component that does not want the keyboard cannot take it over from its own child, and
    // focusOfChildComponentChanged switches the wish off during editing. It is switched on for the
    // grab, or the focus would stay in the editor.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
    setWantsKeyboardFocus(wanted);
}

void TextBox::SetFocusedLook(bool on)
{
    if (on) {
        SetBorderColor(mFocusedBorderColour);
        // Without a focused border colour the caret takes the text colour, since kNoColour would
        // make it invisible.
        mEditor.setColour(juce::CaretComponent::caretColourId,
                          mFocusedBorderColour != kNoColour ? mFocusedBorderColour : GetTextColour());
    } else {
        SetBorderColor(mBorderColour);
    }
    repaint();
}

void TextBox::SetEditable(bool editable)
{
    if (!editable) {
        // Text typed but not yet kept is taken over before the editor is disabled.
        UpdateTextFromEditor();
        SetBorderColor(mBorderColour);
        repaint();
        ReleaseEditorFocus();
    }
    mEditor.setEnabled(editable);
    // Must be set before enablementChanged, which reads it to choose the background. The call is
    // made by hand because JUCE knows nothing of this flag.
    mEditable = editable;
    enablementChanged();
}

void TextBox::SetFocused(bool focused)
{
    SetFocusedLook(focused);
    if (focused)
        mEditor.grabKeyboardFocus();
    else
        ReleaseEditorFocus();
}

void TextBox::SetHighlightColour(juce::Colour colour) { mEditor.setColour(juce::TextEditor::highlightColourId, colour); }

void TextBox::SetHighlightedTextColour(juce::Colour colour)
{
    mEditor.setColour(juce::TextEditor::highlightedTextColourId, colour);
}

void TextBox::SetMultiLine(bool multiline, bool returnStartsNewLine)
{
    mEditor.setMultiLine(multiline, true);
    mEditor.setReturnKeyStartsNewLine(returnStartsNewLine);
}

void TextBox::SetInputRestrictions(std::int32_t maxLength, const std::string& allowedCharacters)
{
    // This replaces the filter chosen by the constructor. As CleanText asks the editor for its
    // filter, the new limits also apply to texts set from code, except in number boxes, which are
    // parsed instead.
    mEditor.setInputRestrictions(maxLength, Utf8(allowedCharacters));
}

void TextBox::enablementChanged()
{
    SetBackgroundColor(mEditable && isEnabled() ? mEditableBgColour : GetDisableColour());
    SmartComponent::enablementChanged();
}

void TextBox::focusGained(FocusChangeType cause)
{
    // A click or the Tab key passes the focus on to the editor. A direct grab does not, and
    // ReleaseEditorFocus relies on that: otherwise the editor would get the keyboard straight
    // back.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        mEditor.grabKeyboardFocus();
}

void TextBox::focusOfChildComponentChanged(FocusChangeType)
{
    const bool editing = mEditable && isEnabled() && mEditor.hasKeyboardFocus(true);
    // Acting on a change alone keeps the desktop registration balanced: one add when editing
    // starts, one remove when it ends.
    if (editing != mEditing) {
        mEditing = editing;
        if (editing)
            juce::Desktop::getInstance().addFocusChangeListener(this);
        else
            juce::Desktop::getInstance().removeFocusChangeListener(this);
    }
    setWantsKeyboardFocus(!editing);
    SetFocusedLook(editing);
    if (!editing)
        mEditor.setHighlightedRegion({0, 0});
}

void TextBox::globalFocusChanged(juce::Component* focused)
{
    // Every other way the keyboard leaves the editor tells it (and this box) first.
    if (!mEditing || focused == nullptr || mEditor.hasKeyboardFocus(true))
        return;
    juce::ComponentPeer* peer = getPeer();
    // The keyboard is taken back only from a component in the same window, and only while that
    // window has the system focus; a move to another window is respected.
    if (peer != nullptr && focused->getPeer() == peer && peer->isFocused())
        mEditor.grabKeyboardFocus();
}

void TextBox::PlaceEditor() { mEditor.setBounds(GetTextX(), GetTextY(), GetTextWidth(), GetTextHeight()); }

void TextBox::UpdateAfterChildrenLoading()
{
    PlaceEditor();
    mEditor.setColour(juce::TextEditor::textColourId, GetTextColour());
    if (!mEmptyText.empty())
        mEditor.setTextToShowWhenEmpty(Utf8(mEmptyText), GetTextColour().withMultipliedAlpha(0.7f));
    // From here on mBorderColour is the border of the box at rest, to which SetFocusedLook(false)
    // returns. A thickness of 0 gives it no colour.
    if (GetBorderThickness() > 0.0f) {
        mBorderColour = GetBorderColour();
    } else {
        mBorderColour = kNoColour;
        SetBorderColor(kNoColour);
    }
    SetBorder(true);
    // The background must be saved before enablementChanged, which may replace it with the
    // disabled colour; in the other order that colour would be kept as the editable one.
    mEditableBgColour = GetBackgroundColour();
    enablementChanged();
}

void TextBox::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    // The editor follows neither the scaled font nor the text area by itself, so both are handed
    // to it again.
    mEditor.applyFontToAllText(GetScaledFont());
    PlaceEditor();
}

void TextBox::SetTextColor(juce::Colour colour)
{
    ADrawable::SetTextColor(colour);
    mEditor.setColour(juce::TextEditor::textColourId, colour);
    if (!mEmptyText.empty())
        mEditor.setTextToShowWhenEmpty(Utf8(mEmptyText), colour.withMultipliedAlpha(0.7f));
    // Text already in the editor keeps its colour until it is set again.
    const juce::String shown = mEditor.getText();
    // Setting an identical text does nothing in the editor, so it is emptied first. Neither step
    // sends a change message, and the kept text is untouched.
    mEditor.setText({}, false);
    mEditor.setText(shown, false);
    repaint();
}

void TextBox::SetFont(const juce::Font& font)
{
    ADrawable::SetFont(font);
    mEditor.applyFontToAllText(GetScaledFont());
}

// ---- Mouse --------------------------------------------------------------------------------------

void TextBox::mouseDown(const juce::MouseEvent& event)
{
    if (!mEditable || !isEnabled())
        return;
    mEditor.grabKeyboardFocus();
    SetFocusedLook(true);
    mEditor.grabKeyboardFocus();
    // The event is converted to the editor's coordinates, so the caret lands on the character
    // under the mouse.
    mEditor.mouseDown(event.getEventRelativeTo(&mEditor));
    repaint();
}

void TextBox::mouseDrag(const juce::MouseEvent& event)
{
    if (mEditable && isEnabled() && mEditor.isCaretVisible() && !mEditor.isReadOnly())
        mEditor.mouseDrag(event.getEventRelativeTo(&mEditor));
}

void TextBox::mouseDoubleClick(const juce::MouseEvent& event)
{
    SmartComponent::mouseDoubleClick(event);
    if (!mEditable || !isEnabled())
        return;
    // Selects from the start of the caret's line to the end of the whole text. In a single line
    // that is everything; in "ab", "cd", "ef" on three lines with the caret in "cd", it is the
    // last two.
    mEditor.moveCaretToStartOfLine(false);
    mEditor.moveCaretToEnd(true);
    repaint();
}

// ---- Editor listener ----------------------------------------------------------------------------

void TextBox::textEditorTextChanged(juce::TextEditor&)
{
    // Without immediate updates, typed text is kept on Return, on loss of focus or when the box
    // stops being editable.
    if (!mImmediateTextUpdate)
        return;
    // While typing, a number that is not complete yet (an emptied field) stays in the editor
    // unkept; validating it is what refuses it.
    if ((mDataType != kDec && mDataType != kHex) || ReadsAsNumber(GetText()))
        UpdateTextFromEditor();
}

void TextBox::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (mEditor.getReturnKeyStartsNewLine())
        return;
    // The text is kept before the signal and the listeners run, so they find the validated text in
    // GetKeptText.
    UpdateTextFromEditor();
    SetBorderColor(mBorderColour);
    repaint();
    ReleaseEditorFocus();
    mReturnKeyPressed();
    NotifyValidated();
}

void TextBox::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    // The kept text must be back in the editor before the focus is released, because losing the
    // focus keeps whatever the editor holds. With immediate updates the typed text is usually kept
    // already, so little is undone.
    mEditor.setText(Utf8(ADrawable::GetText()), false);
    SetBorderColor(mBorderColour);
    repaint();
    ReleaseEditorFocus();
    FireTextChanged();
    mEscapeKeyPressed();
    NotifyValidated();
}

// A number that does not parse is refused here, and the editor shows the kept one again.
void TextBox::textEditorFocusLost(juce::TextEditor&) { UpdateTextFromEditor(); }

} // namespace Velmora::JuceVelmoraLib
