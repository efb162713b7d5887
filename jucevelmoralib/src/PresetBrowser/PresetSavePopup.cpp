/*
 * Implements a text-box-with-menu selector and the save form built from such selectors and other
 * child widgets. Both look up their children once these are loaded, register as their listener and
 * unregister on destruction. Prepare has to follow the loading of the children: it stores the
 * starting identity and the listener and fills the widgets. A click on Ok runs CheckEntries, which
 * either leads to a notice with the form left open, or to Confirm. Confirm merges the entries into
 * the stored identity and hands it to the listener, after a question when such a preset exists.
 * Notices and that question share one dialog.
 */
#include "jucevelmoralib/src/PresetBrowser/PresetSavePopup.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "basictools/CException.h"
#include "basictools/SharedNames.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"
#include "jucevelmoralib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucevelmoralib/src/dialogs/OkCancelDialog.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/PopupMenus.h"
#include "jucevelmoralib/src/widgets/TextBox.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;
using namespace PresetBrowserNames;

namespace {

// Pack scope passed to getPackNames: the user packs by default, all of them in sound-design mode
// or on request.
constexpr std::int32_t kAllPacks = 2;
constexpr std::int32_t kUserPacks = 1;
constexpr std::int32_t kAnyMode = 2;
constexpr std::int32_t kAllInstruments = 20;
// Length limits of the form's inputs: 21 for preset and author names, 16 for pack, type and
// characteristic names, 250 for the comment.
constexpr std::int32_t kShortField = 21;
constexpr std::int32_t kPackField = 16;
constexpr std::int32_t kCommentField = 250;
const char* const kFile = "PresetBrowser/PresetSavePopup";

bool Contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Browser combo box

BrowserCombobox::BrowserCombobox(const std::string& name, PresetBrowserController* controller, std::int32_t kind)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mController(controller), mItemKind(kind)
{
}

// The children hold this object as a listener, so it has to leave them before it goes. Either
// pointer may still be null, when loading never ran or found no such child.
BrowserCombobox::~BrowserCombobox()
{
    if (mTextBox != nullptr)
        mTextBox->RemoveListener(this);
    if (mButton != nullptr)
        mButton->RemoveListener(this);
}

// Builds a selector from its description. The preset manager has to be in the builder already, and
// the item type is mandatory. A type other than "Types" or "Packs" is accepted and gives kNothing,
// whose item list is never filled. The caller receives a plain owning pointer.
BrowserCombobox* BrowserCombobox::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const rapidxml::xml_node<>* style =
        GetPredefinedStyle(element->first_attribute(DeclarativeUI::kAttrPredefinedStyle.c_str()),
                           builder.GetRootAttribute().mPredefinedStyles);
    const rapidxml::xml_attribute<>* type = GetAttribute(PresetBrowserNames::kAttrItemType, element, style);
    if (builder.GetPresetManager() == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    PresetBrowserController& controller = builder.GetPresetManager()->GetPresetBrowserController();
    if (type == nullptr)
        throw CException("Attribute (item-type) required not defined", kFile, __LINE__);
    const std::string kind = type->value();
    return new BrowserCombobox(name, &controller, kind == "Types" ? kTypes : kind == "Packs" ? kPacks : kNothing);
}

void BrowserCombobox::UpdateAfterChildrenLoading()
{
    for (int i = 0; i < getNumChildComponents(); ++i) {
        auto* child = dynamic_cast<SmartComponent*>(getChildComponent(i));
        if (child == nullptr)
            continue;
        const std::string name = child->getName().toStdString();
        // The test is case-sensitive and "text" is tried first, so a child whose name holds both
        // words is taken as the text box. A matching name on a widget of another class stops the
        // loading with an exception.
        if (Contains(name, "text")) {
            mTextBox = dynamic_cast<TextBox*>(child);
            if (mTextBox == nullptr)
                throw std::runtime_error("TextBox is nullptr");
            mTextBox->SetInputRestrictions(0, SharedNames::kFileNameCharacters);
            mTextBox->setEnabled(true);
            mTextBox->AddListener(this);
        } else if (Contains(name, "button")) {
            mButton = dynamic_cast<Button*>(child);
            if (mButton == nullptr)
                throw std::runtime_error("button is nullptr");
            mButton->AddListener(this);
        }
    }
}

// A disabled selector keeps showing its text but hides its button, so the list can't be opened.
// The children are tested for null because enablement can change before they are loaded.
void BrowserCombobox::enablementChanged()
{
    const bool enabled = isEnabled();
    if (mTextBox != nullptr) {
        mTextBox->setEnabled(enabled);
        mTextBox->SetFocused(enabled);
    }
    if (mButton != nullptr) {
        mButton->setEnabled(enabled);
        mButton->setVisible(enabled);
    }
    SmartComponent::enablementChanged();
}

// Reloads the items from the database controller. The selected index is left alone, so after a
// reload it may point at another name or past the end; GetMatchingSelectedIndex and
// ApplyMenuResult check for that.
void BrowserCombobox::FillItems(bool allPacks)
{
    if (mItemKind == kPacks) {
        mItems.clear();
        mController->getPackNames(mItems, allPacks || mController->mSoundDesignMode ? kAllPacks : kUserPacks);
    } else if (mItemKind == kTypes) {
        mItems.clear();
        mController->getTypes(mItems, kAnyMode, kAllInstruments);
    }
}

void BrowserCombobox::RefreshItems() { FillItems(false); }

void BrowserCombobox::RefreshAllItems() { FillItems(true); }

// Shows a text, whether or not it is a known item. For an unknown text the previous index stays,
// which is why GetMatchingSelectedIndex compares the text as well.
void BrowserCombobox::SetSelectedText(const std::string& text)
{
    RefreshItems();
    const auto found = std::find(mItems.begin(), mItems.end(), text);
    if (found != mItems.end())
        mSelectedIndex = static_cast<std::int32_t>(found - mItems.begin());
    if (mTextBox != nullptr) {
        mTextBox->SetTextBoxText(text);
        mTextBox->repaint();
    }
}

std::string BrowserCombobox::GetText() const
{
    return mTextBox != nullptr ? mTextBox->GetText() : std::string();
}

// With the items "Bass" and "Lead" and index 1, the result is 1 while the box shows "Lead", and 0
// once the user has typed "Leads". A result of 0 therefore also covers "no match", and callers
// can't tell it from the first item.
std::int32_t BrowserCombobox::GetMatchingSelectedIndex() const
{
    if (mSelectedIndex < 0 || mSelectedIndex >= static_cast<std::int32_t>(mItems.size()))
        return 0;
    return mItems[static_cast<std::size_t>(mSelectedIndex)] == GetText() ? mSelectedIndex : 0;
}

juce::PopupMenu BrowserCombobox::BuildMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    // JUCE reports 0 for a dismissed menu, so item ids start at 1: the item at index 2 gets id 3,
    // and ApplyMenuResult subtracts the 1 again. The current index is shown ticked.
    for (std::size_t i = 0; i < mItems.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, juce::String::fromUTF8(mItems[i].c_str()), true,
                     static_cast<std::int32_t>(i) == mSelectedIndex);
    return menu;
}

void BrowserCombobox::ApplyMenuResult(int result)
{
    // Covers a dismissed menu (0) and an id beyond the list, which may have been reloaded while
    // the menu was open.
    if (result < 1 || static_cast<std::size_t>(result) > mItems.size())
        return;
    mSelectedIndex = result - 1;
    if (mTextBox != nullptr) {
        mTextBox->SetTextBoxText(mItems[static_cast<std::size_t>(mSelectedIndex)]);
        mTextBox->repaint();
    }
}

void BrowserCombobox::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr || component != mButton)
        return;
    // The list is read again at each opening, so packs or types added since the last time are
    // offered.
    RefreshItems();
    // The menu answers after this method has returned, and the selector may have been deleted by
    // then; the safe pointer turns null in that case and the answer is dropped.
    juce::Component::SafePointer<BrowserCombobox> self(this);
    ShowMenuAsync(BuildMenu(), juce::PopupMenu::Options()
                      .withTargetComponent(this)
                      .withMinimumWidth(getWidth())
                      .withMaximumNumColumns(1)
                      .withStandardItemHeight(getHeight()),
                  [self](int result) {
                      if (self != nullptr)
                          self->ApplyMenuResult(result);
                  });
}

void BrowserCombobox::onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent& event)
{
    mouseDoubleClick(event.getEventRelativeTo(this));
}

// -------------------------------------------------------------------------------------------------
// Save popup

PresetSavePopup::PresetSavePopup(const std::string& name, IPresetManager* presets, bool darkening)
    : ATopLevelComponent(name, true, false), mPresetManager(presets)
{
    SetDarkening(darkening);
}

PresetSavePopup::~PresetSavePopup()
{
    if (mCancelButton != nullptr)
        mCancelButton->RemoveListener(this);
    if (mOkButton != nullptr)
        mOkButton->RemoveListener(this);
}

// The parent is darkened when the attribute is absent or reads exactly "1" or "true"; other texts,
// "True" included, switch it off.
PresetSavePopup* PresetSavePopup::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const rapidxml::xml_attribute<>* darkening =
        element->first_attribute(PresetBrowserNames::kAttrDarkeningParent.c_str());
    const bool darken = darkening == nullptr || std::string(darkening->value()) == "1" ||
                        std::string(darkening->value()) == "true";
    return new PresetSavePopup(name, builder.GetPresetManager(), darken);
}

void PresetSavePopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    mNameEditor = FindSmartChildAs<TextBox>("Save Preset Name Editor", true);
    mAuthorEditor = FindSmartChildAs<TextBox>("Save Author Name Editor", true);
    mPackSelector = FindSmartChildAs<BrowserCombobox>("Save Pack Selector", true);
    mTypeSelector = FindSmartChildAs<BrowserCombobox>("Save Type Selector", true);
    mCommentEditor = FindSmartChildAs<TextBox>("Save Comment Name Editor", true);
    mCharacteristics = FindSmartChildAs<EditableSmartFilledComponent>("Save Viewer Characteristics", true);
    mInformationDialog = FindSmartChildAs<OkCancelDialog>("missing save as information dialog", true);
    mCancelButton = FindSmartChildAs<Button>("Save Buttons Cancel", true);
    mOkButton = FindSmartChildAs<Button>("Save Buttons Ok", true);
    // Has to come before the first use of the children below, which are dereferenced without
    // further tests.
    if (!IsMandatoryButtonsDefined())
        throw CException("Missing mandatory button in PresetSavePopup", kFile, 43);
    const std::string& characters = SharedNames::kFileNameCharacters;
    mNameEditor->SetInputRestrictions(kShortField, characters);
    mAuthorEditor->SetInputRestrictions(kShortField, characters);
    // A selector may come without a text box, which the mandatory check doesn't cover, so that
    // pointer is tested here.
    for (BrowserCombobox* selector : {mPackSelector, mTypeSelector})
        if (selector->GetTextBox() != nullptr)
            selector->GetTextBox()->SetInputRestrictions(kPackField, characters);
    mCommentEditor->SetInputRestrictions(kCommentField, characters);
    mCharacteristics->SetInputRestrictions(kPackField, characters);
    mCancelButton->AddListener(this);
    mOkButton->AddListener(this);
}

// True when all nine children were found with the expected class. Otherwise it writes a log entry
// and returns false, leaving it to the caller to throw.
bool PresetSavePopup::IsMandatoryButtonsDefined() const
{
    if (mNameEditor != nullptr && mAuthorEditor != nullptr && mPackSelector != nullptr && mTypeSelector != nullptr &&
        mCommentEditor != nullptr && mCharacteristics != nullptr && mInformationDialog != nullptr &&
        mCancelButton != nullptr && mOkButton != nullptr)
        return true;
    const std::string where =
        std::string(kFile) + ":61 [ Velmora::JuceVelmoraLib::PresetSavePopup::IsMandatoryButtonsDefined ] ";
    CLog::Instance()->Log("internal", 4, where, "Missing mandatory button in PresetSavePopup. ", where);
    return false;
}

// Fills the form for one save. The identity is copied, because BuildIdentity later starts from it;
// the listener is kept as a plain pointer and may be null, in which case nobody is told the
// result.
void PresetSavePopup::Prepare(const PresetDataId& id, SavePopupListener* listener)
{
    mListener = listener;
    mPresetId = id;
    // For instrument id 1 the placeholder name is replaced by an empty field, so the user has to
    // type a real one. CheckEntries refuses the placeholder itself.
    if (mPresetId.mName == kNewMulti && mPresetId.mInstrumentId == 1)
        mPresetId.mName.clear();
    mAuthorEditor->SetTextBoxText(mPresetId.mSoundDesigner);
    PresetBrowserController& controller = mPresetManager->GetPresetBrowserController();
    std::vector<std::string> packs;
    controller.getPackNames(packs, mPresetManager->IsSoundDesignMode() ? kAllPacks : kUserPacks);
    mPackSelector->RefreshItems();
    // A preset from a pack that isn't offered in the current mode, such as a factory pack in
    // normal use, is proposed for "User" instead. That text is shown even when no pack of this
    // name exists yet.
    if (std::find(packs.begin(), packs.end(), mPresetId.mPack) == packs.end()) {
        const std::vector<std::string>& items = mPackSelector->GetItems();
        const auto user = std::find(items.begin(), items.end(), "User");
        if (user != items.end())
            mPackSelector->SetSelectedIndex(static_cast<std::int32_t>(user - items.begin()));
        mPackSelector->SetSelectedText("User");
    } else {
        mPackSelector->SetSelectedText(mPresetId.mPack);
    }
    mTypeSelector->SetSelectedText(mPresetId.mType);
    mCommentEditor->SetTextBoxText(mPresetId.mComment);
    mNameEditor->SetTextBoxText(mPresetId.mName);
    std::vector<std::string> characteristics;
    controller.getCharacteristicNames(characteristics);
    // The editable list treats its last item as the entry for adding a new name, so this label has
    // to stay at the end.
    characteristics.push_back(kAddEntryLabel);
    mCharacteristics->SetItems(characteristics, true, false);
    // The items go in before the selection: a list that hides what doesn't match drops selected
    // names it can't match, so the reverse order could lose some. The set also removes duplicates
    // and sorts the names.
    mCharacteristics->SetSelection(
        std::set<std::string>(mPresetId.mCharacteristics.begin(), mPresetId.mCharacteristics.end()));
    mNameEditor->SetFocused(true);
    mNameEditor->GetEditor().grabKeyboardFocus();
}

// Stops at the first failure, so the user sees one notice at a time. ShowInformation joins the
// label and the message: "Bank" and "'s name is mandatory." give "Bank's name is mandatory."
std::vector<std::string> PresetSavePopup::CheckEntries() const
{
    const std::string name = mNameEditor->GetText();
    const std::string pack = mPackSelector->GetText();
    // A lower-case copy makes the reserved-name test ignore case, so "FACTORY" is refused like
    // "factory", while "Factory 2" passes. The cast to unsigned char is needed because tolower is
    // undefined for negative values, which bytes above 127 can be.
    std::string lower = pack;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const char* const missing = "Missing information";
    const char* const mandatory = "'s name is mandatory.";
    if (name.empty())
        return {"Preset", missing, mandatory};
    if (name == kNewMulti)
        return {"Preset Name", "Reserved Name", std::string(" '") + kNewMulti + "' is a reserved name."};
    if (mAuthorEditor->GetText().empty())
        return {"Author", missing, mandatory};
    if (pack.empty())
        return {"Bank", missing, mandatory};
    if (mTypeSelector->GetText().empty())
        return {"Type", missing, mandatory};
    if (!mPresetManager->IsSoundDesignMode() && lower == "factory")
        return {pack, "Reserved bank name", " is a reserved bank name"};
    return {};
}

PresetDataId PresetSavePopup::BuildIdentity() const
{
    // Starting from the stored copy carries over what the form doesn't show, such as the
    // instrument id.
    PresetDataId id = mPresetId;
    id.mName = mNameEditor->GetText();
    id.mSoundDesigner = mAuthorEditor->GetText();
    id.mPack = mPackSelector->GetText();
    id.mType = mTypeSelector->GetText();
    id.mComment = mCommentEditor->GetText();
    id.mCharacteristics.clear();
    // The add entry is part of the list's items but never a characteristic, so it must not reach
    // the saved identity.
    for (const std::string& name : mCharacteristics->GetSelectedItems())
        if (name != kAddEntryLabel)
            id.mCharacteristics.push_back(name);
    id.mTimeLastSave = static_cast<std::uint64_t>(GetCurrentTimeInSeconds());
    // The factory mark follows the current mode, not the preset the form was opened with: a
    // factory preset saved in normal use becomes a user preset.
    id.mFactory = mPresetManager->IsSoundDesignMode();
    if (id.mFactory)
        CLog::Instance()->Log("preset", 2, "Sound Design Mode : save into Factory");
    return id;
}

// The dialog is also used for the overwrite question, so title and message are set anew on each
// use.
void PresetSavePopup::ShowInformation(const std::string& label, const std::string& title, const std::string& message)
{
    mInformationDialog->mTitle = title;
    mInformationDialog->SetMessage("", -1);
    mInformationDialog->ShowNotice(juce::String::fromUTF8((label + message).c_str()), false);
    mInformationDialog->ShowModal();
}

// The form closes first in either case; refusing the overwrite therefore doesn't bring it back.
// The identity is read from the child widgets, which outlive the closing.
void PresetSavePopup::Confirm()
{
    CloseComponent("");
    const PresetDataId id = BuildIdentity();
    SavePopupListener* listener = mListener;
    if (!mPresetManager->PresetExists(id)) {
        if (listener != nullptr)
            listener->PopupSaveOk(id);
        return;
    }
    mInformationDialog->mTitle = "Overwrite existing file ?";
    mInformationDialog->SetMessage("The preset you chose already exists.\nAre you sure you want to overwrite it ?\n"
                                   "This operation can not be reverted.",
                                   -1);
    mInformationDialog->SetOkButtonEnabled(true);
    juce::Component::SafePointer<PresetSavePopup> self(this);
    // The question is answered after Confirm has returned, so the identity and the listener are
    // captured by value. If the form is gone by then, nothing is saved. A result of 0 means
    // refused and any other confirms.
    mInformationDialog->ShowModal([self, id, listener](int result) {
        if (self == nullptr)
            return;
        if (result == 0) {
            CLog::Instance()->Log("preset", 1, "save action canceled by the user to not overwrite another preset ",
                                  id.ToString());
            return;
        }
        if (listener != nullptr)
            listener->PopupSaveOk(id);
    });
}

void PresetSavePopup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr)
        return;
    if (component == mCancelButton) {
        CloseComponent("");
    } else if (component == mOkButton) {
        const std::vector<std::string> failure = CheckEntries();
        // A failure always holds three texts, so the indices 0 to 2 are valid whenever the vector
        // isn't empty.
        if (!failure.empty())
            ShowInformation(failure[0], failure[1], failure[2]);
        else
            Confirm();
    }
}

} // namespace Velmora::JuceVelmoraLib
