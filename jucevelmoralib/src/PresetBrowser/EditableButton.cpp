/*
 * Builds a toggle button that can cover itself with a text box, act as a drag source and reveal
 * icons on hover. Mouse events of the button and its children go to MouseEnterGroup's helper,
 * which merges them asynchronously and reports a change through MouseEnteredGroup or
 * MouseExitedGroup; those end in ShowHover. Editing runs from OpenEditor through one of the
 * textEditor callbacks to CloseEditor, with the callbacks' work posted to the message queue by
 * AfterTextBox. Whether the text box is visible is the shared sign that an edit is in progress,
 * and the callbacks rely on it to ignore late events.
 */
#include "jucevelmoralib/src/PresetBrowser/EditableButton.h"

namespace Velmora::JuceVelmoraLib {

namespace {

TextBox::TextBoxAttribute ItemTextBoxAttribute()
{
    TextBox::TextBoxAttribute attributes;
    attributes.dataType = TextBox::kString;
    attributes.editable = false;
    attributes.multiline = false;
    attributes.immediateTextUpdate = true;
    return attributes;
}

/** A small button drawn as a glyph on a transparent fill, answering clicks over its whole box. */
class ItemIcon : public Button
{
public:
    using Button::Button;
    bool hitTest(int, int) override { return true; }
};

} // namespace

// ---- Mouse-enter group ------------------------------------------------------------------------------

MouseEnterGroup::MouseEnterGroup(juce::Component& owner)
    : mOwner(owner), mHelper(*this)
{
    // The second argument asks JUCE for the events of all nested children too, so moving onto an
    // icon is noticed.
    mOwner.addMouseListener(&mHelper, true);
}

// The owner must still be alive here. EditableButton meets this by listing Button before
// MouseEnterGroup among its bases, since bases are destroyed in reverse order. Cancelling the
// update keeps a queued report from reaching a destroyed group.
MouseEnterGroup::~MouseEnterGroup()
{
    mOwner.removeMouseListener(&mHelper);
    mHelper.cancelPendingUpdate();
}

void MouseEnterGroup::Helper::mouseEnter(const juce::MouseEvent& event)
{
    mGroup.mInsideNow = true;
    mGroup.mLastEvent.reset();
    // juce::MouseEvent cannot be assigned, so the stored event is rebuilt in place. Its
    // coordinates are converted to the owner's, whichever child raised it.
    mGroup.mLastEvent.emplace(event.getEventRelativeTo(&mGroup.mOwner));
    triggerAsyncUpdate();
}

void MouseEnterGroup::Helper::mouseExit(const juce::MouseEvent& event)
{
    mGroup.mInsideNow = false;
    mGroup.mLastEvent.reset();
    mGroup.mLastEvent.emplace(event.getEventRelativeTo(&mGroup.mOwner));
    triggerAsyncUpdate();
}

void MouseEnterGroup::Helper::handleAsyncUpdate()
{
    // Moving from the button onto an icon gives an exit and an enter, in one burst. Both only
    // change mInsideNow, and by the time this runs it is true again and equals mReportedInside, so
    // nothing is reported and the icons do not flicker.
    if (mGroup.mInsideNow == mGroup.mReportedInside || !mGroup.mLastEvent.has_value())
        return;
    // Set before the callbacks, so IsInsideGroup already gives the new state inside them.
    mGroup.mReportedInside = mGroup.mInsideNow;
    if (mGroup.mInsideNow)
        mGroup.MouseEnteredGroup(*mGroup.mLastEvent);
    else
        mGroup.MouseExitedGroup(*mGroup.mLastEvent);
}

// ---- Editable button --------------------------------------------------------------------------------

EditableButton::EditableButton(const std::string& name, bool opensEditorOnClick)
    : Button(name, true), MouseEnterGroup(static_cast<juce::Component&>(*this)),
      mTextBox(name + "_textEditor", ItemTextBoxAttribute()), mOpensEditorOnClick(opensEditorOnClick)
{
    // The box exists from the start but stays hidden and disabled until OpenEditor, so it takes no
    // input over the label.
    mTextBox.setVisible(false);
    mTextBox.setEnabled(false);
    mTextBox.AddEditorListener(this);
    addChildComponent(mTextBox);
}

EditableButton::~EditableButton()
{
    mTextBox.RemoveEditorListener(this);
}

void EditableButton::SetFills(juce::Colour active, juce::Colour inactive, juce::Colour hover)
{
    mActiveBgColour = active;
    mInactiveBgColour = inactive;
    mBgColoursSet = true;
    mHoverColourSaved = true;
    mSavedHoverColour = hover;
    // A toggled item gets the active fill for both its normal and its hover look, so the pointer
    // does not change it.
    SetBackgroundColor(mToggleState ? active : inactive);
    SetHoverColour(mToggleState ? active : hover);
}

void EditableButton::SetHighlight(juce::Colour colour)
{
    mHighlight = colour;
    repaint();
}

void EditableButton::PaintSmartComponent(juce::Graphics& g)
{
    Button::PaintSmartComponent(g);
    // The wash goes on after the button has painted itself. The default colour has zero alpha and
    // is skipped.
    if (mHighlight.getAlpha() > 0) {
        g.setColour(mHighlight);
        g.fillRect(getLocalBounds());
    }
}

void EditableButton::OpenEditor()
{
    // Editing starts from an empty field, not from the current label. Focus is requested last,
    // once the box is enabled and visible.
    mTextBox.SetTextBoxText("");
    mTextBox.SetEditable(true);
    mTextBox.setEnabled(true);
    mTextBox.setBounds(0, 0, getWidth(), getHeight());
    mTextBox.setVisible(true);
    mTextBox.SetFocused(true);
}

void EditableButton::CloseEditor()
{
    // The box is hidden before its focus is given up below, so a focus loss raised there finds it
    // invisible and textEditorFocusLost ignores it.
    mTextBox.setEnabled(false);
    mTextBox.setVisible(false);
    // Only the shown text is emptied: the committed text is read once the box has finished.
    mTextBox.GetEditor().setText({}, false);
    mTextBox.SetFocused(false);
    ResizeSmartChildren();
}

void EditableButton::SetIconAttribute(const IconAttribute& icon)
{
    Button::SetIconAttribute(icon);
    // Stores the icon font's height as a share of the button's height for later resizes: a 20
    // pixel font in a 40 pixel button gives 0.5, and at a height of 60 the font becomes 30. With
    // no height yet the ratio is left alone, which avoids a division by zero.
    if (getHeight() > 0)
        mIconFontRatio = mIcon.font.getHeight() / static_cast<float>(getHeight());
}

std::unique_ptr<Button> EditableButton::MakeIcon(const std::string& suffix, const char* glyph)
{
    std::unique_ptr<Button> icon = std::make_unique<ItemIcon>(getName().toStdString() + suffix, false);
    IconAttribute attributes;
    attributes.isIcon = true;
    attributes.iconText = glyph;
    attributes.fontName = "Velmora.ttf";
    attributes.fontSize = 0.8f; // of the icon's width
    icon->SetIconAttribute(attributes);
    icon->SetBackgroundColor(juce::Colours::transparentBlack);
    icon->SetHoverColour(juce::Colours::transparentBlack);
    icon->SetTextColor(GetTextColour());
    addChildComponent(*icon);
    // If the pointer is already over the item, no further enter report will come, so the icon has
    // to be shown now.
    icon->setVisible(IsInsideGroup());
    return icon;
}

void EditableButton::AddDeleteIcon()
{
    mDeleteIcon = MakeIcon(" delete", kDeleteGlyph);
    ResizeSmartChildren();
}

void EditableButton::AddEditIcon()
{
    mEditIcon = MakeIcon(" edit", kEditGlyph);
    ResizeSmartChildren();
}

void EditableButton::SetDraggable(bool draggable, const std::string& description)
{
    mDraggable = draggable;
    mDragDescription = description;
}

void EditableButton::ShowHover(bool inside)
{
    // Items without icons keep the hover look of the plain button.
    if (mDeleteIcon == nullptr && mEditIcon == nullptr)
        return;
    // Toggled wins over hover, and hover over inactive. The state comes from the group, so the
    // fill holds while the pointer is on an icon.
    SetBackgroundColor(mToggleState ? mActiveBgColour : inside ? mSavedHoverColour : mInactiveBgColour);
    for (Button* icon : {mDeleteIcon.get(), mEditIcon.get()})
        if (icon != nullptr)
            icon->setVisible(inside);
    repaint();
}

void EditableButton::MouseEnteredGroup(const juce::MouseEvent&)
{
    ShowHover(true);
}

void EditableButton::MouseExitedGroup(const juce::MouseEvent&)
{
    ShowHover(false);
}

void EditableButton::ResizeSmartChildren()
{
    // Only purely left-aligned text gets the 10 pixel indent; any other horizontal flag rules it
    // out.
    const juce::Justification justification = GetJustification();
    if ((justification.getFlags() & juce::Justification::left) != 0 &&
        (justification.getFlags() &
         (juce::Justification::right | juce::Justification::horizontallyCentred | juce::Justification::horizontallyJustified)) == 0)
        SetTextX(10);
    Button::ResizeSmartChildren();
    const int w = getWidth(), h = getHeight();
    mTextBox.setBounds(0, 0, w, h);
    // Icons are squares of three quarters of the height, centred vertically, with the same margin
    // beside them. For a 200 by 40 item b is 30 and a is 5, so delete sits at x 165 and edit at x
    // 130. The edit icon keeps that place even without a delete icon.
    const int b = (3 * h) / 4, a = (h - b) / 2;
    if (mDeleteIcon != nullptr)
        mDeleteIcon->setBounds(w - a - b, a, b, b);
    if (mEditIcon != nullptr)
        mEditIcon->setBounds(w - 2 * a - 2 * b, a, b, b);
    if (mIcon.isIcon && mIconFontRatio > 0.0f)
        mIcon.font.setHeight(static_cast<float>(h) * mIconFontRatio);
    repaint();
}

void EditableButton::SetFont(const juce::Font& font)
{
    Button::SetFont(font);
    mTextBox.SetFont(font);
}

void EditableButton::mouseDrag(const juce::MouseEvent& event)
{
    Button::mouseDrag(event);
    // mDragging lets one press start at most one drag, however many move events follow.
    if (!mDraggable || mDragging || event.getDistanceFromDragStart() <= 0)
        return;
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this)) {
        mDragging = true;
        container->startDragging(juce::String(mDragDescription), this);
    }
}

void EditableButton::mouseUp(const juce::MouseEvent& event)
{
    // The release that ends a drag is swallowed, so it neither counts as a click nor opens the
    // editor.
    if (mDraggable && mDragging) {
        mDragging = false;
        return;
    }
    Button::mouseUp(event);
    if (mOpensEditorOnClick && IsMouseOverButton())
        OpenEditor();
}

void EditableButton::AfterTextBox(std::function<void(EditableButton&)> step)
{
    // The text box listens to its own editor too; the order of the two listeners is the
    // toolkit's, so the button acts once the box has committed or restored its text.
    juce::Component::SafePointer<EditableButton> self(this);
    // The button may be deleted before the message is delivered; the safe pointer is then null and
    // the step is dropped.
    juce::MessageManager::callAsync([self, step = std::move(step)] {
        if (self != nullptr)
            step(*self);
    });
}

void EditableButton::textEditorReturnKeyPressed(juce::TextEditor&)
{
    AfterTextBox([](EditableButton& button) {
        // The committed text becomes the label first, because listeners read it from the button
        // with GetText.
        button.SetText(button.mTextBox.GetKeptText());
        // Iterating over a copy lets a listener register or unregister during the call without
        // invalidating the loop.
        const std::set<DeclarativeUI::ISmartComponentListener*> listeners = button.mListeners;
        for (DeclarativeUI::ISmartComponentListener* listener : listeners)
            listener->onSmartComponentTextValidated(&button);
        button.CloseEditor();
        button.SetToggleState(false);
    });
}

void EditableButton::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    if (!mTextBox.isVisible())
        return;
    // The label is not touched, so Escape leaves the old text in place.
    AfterTextBox([](EditableButton& button) {
        button.CloseEditor();
        button.SetToggleState(false);
    });
}

void EditableButton::textEditorFocusLost(juce::TextEditor&)
{
    if (!mTextBox.isVisible())
        return;
    AfterTextBox([](EditableButton& button) {
        // Checked again because Return or Escape may have queued its own step before this one.
        // That step has then closed the editor, and there is nothing left to undo.
        if (!button.mTextBox.isVisible())
            return;
        button.CloseEditor();
        button.SetToggleState(false);
    });
}

} // namespace Velmora::JuceVelmoraLib
