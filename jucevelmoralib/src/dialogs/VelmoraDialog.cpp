/*
 * Builds a form and runs it inside a temporary modal window. The Add methods append a control to
 * its list and lay the whole form out again through ResizeSmartChildren, so call order decides
 * screen order. Listener events reach the stored callbacks through RunCallback, and a push button
 * that answers true goes on to EndModal. JUCE then calls FinishRun, which copies the field values,
 * drops the window and hands the result to the completion. mWindow marks a run: ShowModal sets it,
 * FinishRun or the destructor clears it.
 */
#include "jucevelmoralib/src/dialogs/VelmoraDialog.h"

#include <exception>

#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/dialogs/OkCancelDialog.h"
#include "jucevelmoralib/src/widgets/LenientNumbers.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

namespace {

using Names = VelmoraDialogNames;
// The full width of a push button, given up when the row would not fit the dialog.
constexpr int kButtonWidth = 80;
constexpr int kNoticeHeight = 30;
/** The room a dialog with buttons keeps under its custom component when that one resizes. */
constexpr int kRoomUnderCustomComponent = 30;

} // namespace

// -------------------------------------------------------------------------------------------------
// The window

TempDialog::TempDialog(const juce::String& title, juce::Colour background)
    : juce::DialogWindow(title, background, true, true)
{
    // When the window gets the system's focus, the focus goes on to the dialog's first field.
    setWantsKeyboardFocus(false);
    // A plug-in's dialog must stay above the host's windows.
    if (!juce::JUCEApplicationBase::isStandaloneApp())
        setAlwaysOnTop(true);
}

// Hiding the window is what ends the run: JUCE's modal manager cancels a modal component that is
// no longer showing, which gives result 0. The content is hidden as well, and ShowModal makes it
// visible again for the next run.
void TempDialog::closeButtonPressed()
{
    setVisible(false);
    if (juce::Component* content = getContentComponent())
        content->setVisible(false);
}

// Calls ResizableWindow::paint directly and so passes over DocumentWindow::paint, which would draw
// its own title bar. The title starts 6 pixels in and leaves 6 at the right, so a bar 300 wide
// gives it 288; jmax keeps at least 1 on a very narrow bar.
void TempDialog::paint(juce::Graphics& g)
{
    juce::ResizableWindow::paint(g);
    const juce::Rectangle<int> area = getTitleBarArea();
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(area);
    g.setOrigin(area.getTopLeft());
    getLookAndFeel().drawDocumentWindowTitleBar(*this, g, area.getWidth(), area.getHeight(), 6,
                                                juce::jmax(1, area.getWidth() - 12), nullptr, true);
}

// -------------------------------------------------------------------------------------------------
// The form

VelmoraDialog::VelmoraDialog(const std::string& name, int width, int height, juce::Component* parentComponent)
    : SmartComponent(name),
      mTitle(name),
      mBaseWidth(width),
      mBaseHeight(height),
      mMessageLabel("DialogDescription", {}),
      mParentComponent(parentComponent)
{
    // The focus goes to the first field, not to the form.
    setWantsKeyboardFocus(false);
    setSize(width, height);
    addAndMakeVisible(mMessageLabel);
}

VelmoraDialog::~VelmoraDialog()
{
    // A run still going ends here without its completion: the window goes first.
    mCompletion = nullptr;
    // The window only borrows the dialog as its content, so the dialog is detached before the
    // window is destroyed. A modal callback that JUCE delivers later finds its SafePointer empty
    // and does nothing.
    if (mWindow != nullptr) {
        mWindow->clearContentComponent();
        mWindow.reset();
    }
    for (EditorEntry& entry : mTextEditors) {
        entry.editor->removeListener(this);
        entry.editor.reset();
    }
    for (std::unique_ptr<juce::ComboBox>& box : mComboBoxes) {
        box->removeListener(this);
        box.reset();
    }
    for (ToggleEntry& entry : mToggles) {
        entry.toggle->removeListener(this);
        entry.toggle.reset();
    }
    for (ButtonEntry& entry : mButtons) {
        entry.button->removeListener(this);
        entry.button.reset();
    }
    mFieldLabels.clear();
}

VelmoraDialog* VelmoraDialog::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                     const DeclarativeUI::SmartComponentAttribute& attributes)
{
    const WidgetAttributeReader reader(element, attributes, true);
    xml_tools::RequireAttribute(reader.Find(Names::kWindowTitle), "jucevelmoralib/src/dialogs/VelmoraDialog", __LINE__,
                                Names::kWindowTitle);
    // The unique_ptr frees the dialog if reading an attribute throws; release then passes
    // ownership to the caller. Without the optional attributes the member defaults stay, an inset
    // of 100 and a length of 128.
    auto dialog = std::make_unique<VelmoraDialog>(name, 0, 0, attributes.mRootComponent);
    dialog->mTitle = reader.Text(Names::kWindowTitle);
    if (reader.Has(Names::kPaddingW))
        dialog->mFieldInset = LeadingInteger(reader.Text(Names::kPaddingW));
    if (reader.Has(Names::kEditLength))
        dialog->mMaxTextLength = LeadingInteger(reader.Text(Names::kEditLength));
    return dialog.release();
}

void VelmoraDialog::RegisterElements()
{
    DeclarativeUI::ElementTable& table = DeclarativeUI::ElementTable::Instance();
    table.RegisterElement(
        WidgetElementNames::kDialog,
        [](const rapidxml::xml_node<>* element, const std::string& name, DeclarativeUI::UIBuilder& builder) {
            return Create(element, name, builder.GetRootAttribute());
        },
        DeclarativeUI::AttributeNames{}
            .Add(DeclarativeUI::CommonComponentAttributeNames())
            .Add({VelmoraDialogNames::kCompH, VelmoraDialogNames::kEditLength, VelmoraDialogNames::kPaddingW,
                  VelmoraDialogNames::kWindowTitle}));
    table.RegisterElement(
        WidgetElementNames::kOkCancelDialog,
        [](const rapidxml::xml_node<>* element, const std::string& name, DeclarativeUI::UIBuilder& builder) {
            return OkCancelDialog::Create(element, name, builder.GetRootAttribute());
        },
        DeclarativeUI::AttributeNames{}
            .Add(DeclarativeUI::CommonComponentAttributeNames())
            .Add({OkCancelDialogNames::kLabel, OkCancelDialogNames::kWindowTitle}));
}

void VelmoraDialog::AddButton(const juce::String& text, FieldCallback callback)
{
    auto button = std::make_unique<juce::TextButton>(text);
    button->addListener(this);
    addAndMakeVisible(*button);
    mButtons.push_back({std::move(button), std::move(callback)});
    ResizeSmartChildren();
}

void VelmoraDialog::AddTextEditor(const std::string& name, const std::string& labelText,
                                  const std::string& initialText, int height, int maxLength, FieldCallback callback,
                                  bool skipNameCheck)
{
    auto editor = std::make_unique<juce::TextEditor>(name, 0);
    addAndMakeVisible(*editor);
    editor->setWantsKeyboardFocus(true);
    // One limit is kept for the whole dialog: the field added last replaces the value from Create
    // or from an earlier field.
    mMaxTextLength = maxLength;
    editor->setInputRestrictions(maxLength, {});
    editor->addListener(this);
    // The change this posts arrives once the editor is in the lists below.
    editor->setText(initialText, true);
    // ResizeSmartChildren sets the width again on each pass but keeps the height given here.
    editor->setSize(getWidth() - 2 * mFieldInset, height);
    editor->setSelectAllWhenFocused(true);
    auto label = std::make_unique<juce::Label>(labelText, labelText);
    // Attached on the left, the label follows the editor and uses the room of the inset: with an
    // inset of 100, a dialog 400 wide has an editor 200 wide.
    label->attachToComponent(editor.get(), true);
    addAndMakeVisible(*label);
    mFieldLabels.push_back(std::move(label));
    // A borrowed pointer for the layout. It stays valid when mTextEditors grows, because the
    // vector moves the unique_ptr and not the control. mSkipNameCheck gets its entry in step with
    // mTextEditors, so one index means the same field in both.
    mFields.push_back(editor.get());
    mTextEditors.push_back({std::move(editor), std::move(callback)});
    mSkipNameCheck.push_back(skipNameCheck);
    ResizeSmartChildren();
}

void VelmoraDialog::AddToggleButton(const std::string& name, const std::string& text, bool initialState, int height,
                                    FieldCallback callback)
{
    auto toggle = std::make_unique<juce::ToggleButton>(text);
    // CollectFieldValues stores the state under this name, so it is set apart from the caption
    // passed to the constructor.
    toggle->setName(name);
    toggle->setToggleState(initialState, juce::dontSendNotification);
    addAndMakeVisible(*toggle);
    toggle->addListener(this);
    toggle->setSize(getWidth() - 2 * mFieldInset, height);
    mFields.push_back(toggle.get());
    mToggles.push_back({std::move(toggle), std::move(callback)});
    ResizeSmartChildren();
}

// The component is not owned: its owner must keep it alive while it is set here, or pass null
// first, because layout and visibility changes use the pointer. The base size is recorded only
// when no component was in place, since afterwards the dialog's height may already include one.
void VelmoraDialog::SetCustomComponent(juce::Component* component, CustomCallback callback)
{
    if (mCustomComponent == nullptr && component != nullptr) {
        mBaseWidth = getWidth();
        mBaseHeight = getHeight();
    }
    mCustomComponent = component;
    mCustomCallback = std::move(callback);
    if (component == nullptr)
        return;
    // A component keeps its own width if that fits, otherwise it gets all the room. In a dialog
    // 400 wide with a margin of 10 the room is 380: a width of 200 stays, while 0 or 500 becomes
    // 380.
    const int room = getWidth() - 2 * mMargin;
    const int own = component->getWidth();
    component->setSize(own > 0 && own <= room ? own : room, component->getHeight());
    addAndMakeVisible(component);
    ResizeSmartChildren();
}

void VelmoraDialog::ResizeSmartChildren()
{
    // Starts from the recorded base and not from the present height, so repeated passes do not add
    // the component again: a base of 200 and a component of 150 ask for 350 each time.
    if (mCustomComponent != nullptr)
        setSize(mBaseWidth, mCustomComponent->getHeight() + mBaseHeight);
    const int width = getWidth();
    const int height = getHeight();
    const int count = static_cast<int>(mButtons.size());
    if (count > 0) {
        // Buttons are placed from the right edge and shrink together when the row is too wide.
        // Three buttons need 300; in a width of 250 each gets 250 / 3 - 20 = 63 and they start at
        // 1, 84 and 167, which leaves the gap of 20 at the right.
        const int buttonWidth = count * (mButtonGap + kButtonWidth) > width ? width / count - mButtonGap : kButtonWidth;
        for (int i = 0; i < count; ++i)
            mButtons[static_cast<std::size_t>(i)].button->setBounds(
                width - (count - i) * (mButtonGap + buttonWidth), height - mButtonRowHeight + mVerticalGap, buttonWidth,
                mButtonRowHeight - 2 * mVerticalGap);
    }
    // Fields stack below the message in the order they were added. A message ending at 35 puts the
    // first field at 40, and if that one is 24 high the next starts at 69.
    int y = mMessageLabel.getBottom() + mVerticalGap;
    for (juce::Component* field : mFields) {
        field->setBounds(mFieldInset, y, width - 2 * mFieldInset, field->getHeight());
        y += field->getHeight() + mVerticalGap;
    }
    if (mCustomComponent != nullptr)
        mCustomComponent->setTopLeftPosition(mMargin, y);
    // Centred in its parent, or on the screen; inside its window the window places it.
    if (mWindow == nullptr &&
        (getParentComponent() != nullptr || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr))
        setCentreRelative(0.5f, 0.5f);
}

// With -1 the label ends where the button row begins: a dialog 200 high gives 200 - 32 - 5 = 163,
// from 5 down to 168. An empty text shrinks the label to nothing, so the fields move up to 10.
void VelmoraDialog::SetMessage(const juce::String& text, int height)
{
    mMessageLabel.setText(text, juce::dontSendNotification);
    if (height == -1)
        height = getHeight() - mButtonRowHeight - mVerticalGap;
    mMessageLabel.setBounds(mMargin, mVerticalGap, getWidth() - 2 * mMargin, height);
    if (text.isEmpty())
        mMessageLabel.setSize(0, 0);
    ResizeSmartChildren();
}

void VelmoraDialog::ShowNotice(const juce::String& text, bool)
{
    SetMessage(text, kNoticeHeight);
    // Font and colour stay on the label, so a later plain SetMessage is also shown bold and red.
    mMessageLabel.setFont(mMessageLabel.getFont().boldened());
    mMessageLabel.setColour(juce::Label::textColourId, juce::Colour(0xFFFF0000u));
    mMessageLabel.setVisible(true);
}

// The callback's answer is dropped here: a text field cannot end the run by returning true.
void VelmoraDialog::RunFieldCallback(juce::TextEditor* editor)
{
    for (const EditorEntry& entry : mTextEditors)
        if (entry.editor.get() == editor)
            RunCallback(entry.callback);
}

// Fields that share a name share one entry, and the later loop wins: a text editor replaces a
// combo box, which replaces a toggle. Entries from an earlier run are overwritten but not cleared.
void VelmoraDialog::CollectFieldValues()
{
    for (const ToggleEntry& entry : mToggles)
        mValues[entry.toggle->getName().toStdString()] = entry.toggle->getToggleState() ? "1" : "0";
    for (const std::unique_ptr<juce::ComboBox>& box : mComboBoxes)
        mValues[box->getName().toStdString()] = box->getText().toStdString();
    for (const EditorEntry& entry : mTextEditors)
        mValues[entry.editor->getName().toStdString()] = entry.editor->getText().toStdString();
}

// Reads the values as last collected, not the live controls, so an edit made since then is not
// seen until CollectFieldValues runs again.
std::string VelmoraDialog::GetAttributeValue(const std::string& name)
{
    const auto found = mValues.find(name);
    if (found != mValues.end())
        return found->second;
    CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, "Attribute ", name, " not found for dialog ",
                          getName());
    return {};
}

void VelmoraDialog::ShowModal(Completion onFinished)
{
    // The new onFinished is dropped in this case; the completion of the run in progress stays in
    // place.
    if (mWindow != nullptr) {
        mWindow->toFront(true);
        return;
    }
    mCompletion = std::move(onFinished);
    // A dialog of the description waits hidden in the editor until it runs in its own window.
    setVisible(true);
    mWindow = std::make_unique<TempDialog>(juce::String(), AColour::Instance()->GetColour("window-bg"));
    // Becoming the window's content takes the dialog out of any parent it had, and the window
    // sizes itself to fit it.
    mWindow->setContentNonOwned(this, true);
    mWindow->setName(juce::String::fromUTF8(mTitle.c_str()));
    mWindow->centreAroundComponent(mParentComponent, mWindow->getWidth(), mWindow->getHeight());
    mWindow->addToDesktop();
    // The modal manager keeps the callback, which can outlive the dialog, so it holds a
    // SafePointer and not a plain this. The last argument, false, leaves deleting the window to
    // mWindow.
    juce::Component::SafePointer<VelmoraDialog> self(this);
    mWindow->enterModalState(true, juce::ModalCallbackFunction::create([self](int result) {
                                 if (self != nullptr)
                                     self->FinishRun(result);
                             }),
                             false);
    if (!mTextEditors.empty())
        grabKeyboardFocus();
}

void VelmoraDialog::FinishRun(int result)
{
    if (mWindow == nullptr)
        return;
    mWindow->exitModalState(0);
    mWindow->removeFromDesktop();
    CollectFieldValues();
    mWindow->clearContentComponent();
    mWindow.reset();
    // The completion is moved out and mWindow is already null, so a completion that calls
    // ShowModal starts a fresh run and its new completion is not overwritten.
    Completion completion = std::move(mCompletion);
    mCompletion = nullptr;
    if (!completion)
        return;
    RunGuarded("completion", [&] { completion(result); });
}

// Only ends the modal state. FinishRun follows later from the message loop, so the window and
// IsRunning stay as they are when this returns.
void VelmoraDialog::EndModal(int result)
{
    if (mWindow != nullptr)
        mWindow->exitModalState(result);
}

// Keeps exceptions from callers' code out of JUCE's message loop, which calls into the dialog.
bool VelmoraDialog::RunGuarded(const char* what, const std::function<void()>& call)
{
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, "Dialog ", what, " failed: ", e.what(),
                              HARVEN_LOG_NAMED_VALUE("dialog", getName()));
    } catch (...) {
        CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION, "Dialog ", what, " failed",
                              HARVEN_LOG_NAMED_VALUE("dialog", getName()));
    }
    return false;
}

// An empty callback counts as failed too, because calling an empty std::function throws. A control
// with nothing to do therefore needs a callback that returns false.
bool VelmoraDialog::RunCallback(const FieldCallback& callback)
{
    bool answer = false;
    if (RunGuarded("callback", [&] { answer = callback(this); }))
        return answer;
    // A failed callback leaves nothing to wait for: the dialog closes as cancelled.
    EndModal(0);
    return false;
}

void VelmoraDialog::OpenComponent(const std::string&) { ShowModal(); }

// Hiding a parent does not change a child's own visible flag in JUCE, so the custom component is
// switched explicitly.
void VelmoraDialog::visibilityChanged()
{
    if (mCustomComponent != nullptr)
        mCustomComponent->setVisible(isVisible());
    repaint();
}

// Other children are ignored. A custom component 150 high makes the dialog 180 high with buttons
// and 150 without.
void VelmoraDialog::childBoundsChanged(juce::Component* child)
{
    if (child != nullptr && child == mCustomComponent)
        setSize(getWidth(), mButtons.empty() ? child->getHeight() : child->getHeight() + kRoomUnderCustomComponent);
}

// Typing, Return and Escape run the same callback, which is not told which of them happened; a
// subclass overrides these to tell them apart.
void VelmoraDialog::textEditorTextChanged(juce::TextEditor& editor) { RunFieldCallback(&editor); }
void VelmoraDialog::textEditorReturnKeyPressed(juce::TextEditor& editor) { RunFieldCallback(&editor); }
void VelmoraDialog::textEditorEscapeKeyPressed(juce::TextEditor& editor) { RunFieldCallback(&editor); }

// A toggle's answer is ignored, and as a toggle is not in mButtons, the second step finds no match
// for it.
void VelmoraDialog::buttonClicked(juce::Button* button)
{
    for (const ToggleEntry& entry : mToggles)
        if (entry.toggle.get() == button)
            RunCallback(entry.callback);
    RunButtonCallback(button);
}

void VelmoraDialog::RunButtonCallback(juce::Button* button)
{
    for (std::size_t i = 0; i < mButtons.size(); ++i) {
        if (mButtons[i].button.get() != button)
            continue;
        // The index becomes the result code. Index 0 is also what a closed window or a failed
        // callback gives, so the first button should be the one that cancels.
        if (RunCallback(mButtons[i].callback))
            EndModal(static_cast<int>(i));
        return;
    }
}

} // namespace Velmora::JuceVelmoraLib
