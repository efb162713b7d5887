/*
 * Shows the fields of the presets selected in the browser's result list, and lets them be edited,
 * saved, deleted or marked as favourites. Selected rows become database keys, the keys become one
 * merged SelectionInfo, and Display writes that into the widgets; SaveEdits goes the other way,
 * from the widgets through the controller into the database. A field on which the presets differ
 * holds kMultipleSelection, and the code tests for that marker wherever a real value is needed.
 * Two flags steer the panel: mEditMode while fields are being edited, and mNewMulti while an
 * unsaved multi is shown in place of the selection. The widgets are looked up first, then the
 * browser and the confirm dialog, and only then can a selection be shown.
 */
#include "jucevelmoralib/src/PresetBrowser/PresetInfoViewer.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "basictools/SharedNames.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/PresetBrowser/Database.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowser.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"
#include "jucevelmoralib/src/PresetBrowser/PresetSavePopup.h"
#include "jucevelmoralib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucevelmoralib/src/dialogs/OkCancelDialog.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/TextBox.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;
using namespace PresetBrowserNames;

namespace {

// Length limits of the text fields: kShortField serves name, sound designer and instrument, while
// kPackField serves the text boxes of both selectors, type as well as pack.
constexpr std::int32_t kShortField = 21;
constexpr std::int32_t kPackField = 16;
constexpr std::int32_t kCommentField = 250;
const char* const kAddItem = kAddEntryLabel;

// An empty `missing` makes the child optional, so the caller gets null and must test it; any other
// text is thrown as the error when the child is not found.
template <class T>
T* FindChild(SmartComponent& root, const std::string& name, const std::string& missing = {})
{
    T* child = root.FindSmartChildAs<T>(name, true);
    if (child == nullptr && !missing.empty())
        throw std::runtime_error(missing);
    return child;
}

template <class T>
T* Mandatory(SmartComponent& root, const std::string& name)
{
    return FindChild<T>(root, name, "Mandatory component " + name + " not found");
}

// Row callback of the summary query, run once per selected preset, folding each row into the same
// SelectionInfo. The columns are read by position, so their order here must match the select list
// of kSummaryQuery; a row without exactly eleven columns is skipped silently.
int MergeRow(void* user, int count, char** values, char**)
{
    if (user == nullptr || count != 11)
        return 0;
    auto& info = *static_cast<SelectionInfo*>(user);
    // A NULL column becomes an empty text, so the two look the same from here on.
    const auto text = [values](int i) { return std::string(values[i] != nullptr ? values[i] : ""); };
    // The key is collected and not merged: saving, deleting and the favourite button work through
    // this list key by key.
    info.keys.push_back(text(0));
    SelectionInfo::Merge(info.comment, text(1));
    SelectionInfo::Merge(info.name, text(2));
    SelectionInfo::Merge(info.packKey, text(3));
    SelectionInfo::Merge(info.instrument, text(4));
    SelectionInfo::Merge(info.soundDesigner, text(5));
    SelectionInfo::Merge(info.typeKey, text(6));
    SelectionInfo::Merge(info.typeName, text(7));
    SelectionInfo::Merge(info.packName, text(8));
    SelectionInfo::Merge(info.favorite, text(9));
    SelectionInfo::Merge(info.filePath, text(10));
    return 0;
}

} // namespace

// An empty field counts as not yet set and takes the value. "Bass" then "Bass" stays "Bass";
// "Bass" then "Lead" becomes the marker, and a further "Bass" differs from the marker, so the
// marker stays.
void SelectionInfo::Merge(std::string& field, const std::string& value)
{
    if (field.empty())
        field = value;
    else if (field != value)
        field = PresetInfoViewer::kMultipleSelection;
}

// Joins the keys for an SQL IN list: "12", "x", "7" gives "12, 7". The result is empty when no key
// parses, and callers must test for that before building a statement.
std::string SelectionInfo::KeyList() const
{
    std::string list;
    for (const std::string& key : keys) {
        // Keys come from the database's integer column; anything else never reaches a statement.
        std::int64_t value = 0;
        if (!ParseInt64(key, value))
            continue;
        list += (list.empty() ? "" : ", ") + std::to_string(value);
    }
    return list;
}

// `presets` must not be null, as it is used here without a test; Create checks it. The controller
// must be obtainable too, because the characteristic keys are read from its database at once.
PresetInfoViewer::PresetInfoViewer(const std::string& name, IPresetManager* presets)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presets)
{
    RegisterSignal<void()>(kInfoViewerSignalSaveAs, e_void_void, &mSaveAs);
    RegisterSlot<void(const std::string&, int)>(
        kInfoViewerSlotComponentEvent, e_void_string_int, [this](const std::string&, int) {
            // An event from the component ends the new-multi display, so the panel goes back to
            // following the result list. The flag must be cleared before UpdateEditButtons, which
            // derives the button texts and visibility from it.
            mNewMulti = false;
            UpdateEditButtons();
            RefreshFromSelection();
        });
    RegisterSlot<void()>(kInfoViewerSlotUpdatePresetInfo, e_void_void, [this] {
        // While a new multi is shown, an update request is ignored; otherwise the selected row
        // would replace the multi's fields.
        if (!mNewMulti)
            RefreshFromSelection();
    });
    RegisterSlot<void(int)>(kInfoViewerSlotSwitchEditMode, e_void_int, [this](int value) { SwitchEditMode(value); });
    RegisterSlot<void(int)>(kInfoViewerSlotDeletePreset, e_void_int, [this](int value) { DeleteOrCancel(value); });
    // The manager keeps a plain pointer to this object, so the destructor has to take it out
    // again.
    mPresetManager->mListeners.insert(this);
    ReadCharacteristicKeys();
}

PresetInfoViewer::~PresetInfoViewer()
{
    mPresetManager->mListeners.erase(this);
}

PresetInfoViewer* PresetInfoViewer::Create(const rapidxml::xml_node<>*, const std::string& name, UIBuilder& builder)
{
    IPresetManager* presets = builder.GetPresetManager();
    if (presets == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    // The result is dropped: the call only makes sure the controller can be had before the
    // constructor reads the database through it.
    presets->GetPresetBrowserController();
    return new PresetInfoViewer(name, presets);
}

PresetBrowserController& PresetInfoViewer::Controller() const
{
    return mPresetManager->GetPresetBrowserController();
}

// Finds the child widgets and sets their limits and starting state. A missing widget throws,
// except the playlists viewer, which is only logged; that is why Display tests that pointer and
// uses the others directly.
void PresetInfoViewer::UpdateAfterChildrenLoading()
{
    const std::string& characters = SharedNames::kFileNameCharacters;
    mCharacteristics = FindChild<SmartFilledComponent>(
        *this, "preset_viewer_characteristics",
        "Mandatory component preset_viewer_characteristics for the characteristics not found");
    mCharacteristics->FitHeightToItems();
    mCharacteristics->setEnabled(false);
    mCharacteristics->AddListener(this);
    // Common setup of the four text boxes. Only the instrument is not editable: it is shown, and
    // SaveEdits reads it back to identify the target preset.
    const auto editor = [&](const std::string& name, std::int32_t length, bool editable) {
        TextBox* box = Mandatory<TextBox>(*this, name);
        box->SetInputRestrictions(length, characters);
        box->SetEditable(editable);
        box->AddListener(this);
        return box;
    };
    mCommentEditor = editor("Preset Comments Editor", kCommentField, true);
    mNameEditor = editor("Preset Name Editor", kShortField, true);
    mDesignerEditor = editor("Preset Sound Designer Editor", kShortField, true);
    mInstrumentEditor = editor("Preset Instrument Editor", kShortField, false);
    // Looping over the addresses of the two members lets one body fill both; the component name is
    // chosen by which member the address points to.
    for (BrowserCombobox** selector : {&mTypeSelector, &mPackSelector}) {
        *selector = Mandatory<BrowserCombobox>(*this, selector == &mTypeSelector ? "Preset Type Selector"
                                                                                 : "Preset Pack Selector");
        (*selector)->AddListener(this);
        (*selector)->setEnabled(false);
        if ((*selector)->GetTextBox() != nullptr)
            (*selector)->GetTextBox()->SetInputRestrictions(kPackField, characters);
    }
    mFavoriteButton = FindChild<Button>(*this, "Preset Favorite Selector",
                                        "Mandatory component Preset Favorite Selector for the favorite button not found");
    // The favourite button works outside edit mode, so unlike the selectors it starts enabled.
    mFavoriteButton->setEnabled(true);
    mFavoriteButton->AddListener(this);
    mEditButton = FindChild<Button>(*this, "edit save preset view button",
                                    "Mandatory component edit save preset view button not found");
    mDeleteButton = FindChild<Button>(*this, "delete cancel preset button",
                                      "Mandatory component delete cancel preset button not found");
    mPlaylistsViewer = FindChild<SmartFilledComponent>(*this, "Playlists Viewer");
    if (mPlaylistsViewer == nullptr) {
        CLog::Instance()->Log("notice", 4, "Mandatory component Playlists Viewer not found");
    } else {
        mPlaylistsViewer->FitHeightToItems();
        mPlaylistsViewer->setEnabled(false);
    }
}

// Fills the map from characteristic name to key. Columns are recognised by name, so their order in
// the query is free; a row lacking either value is skipped, and for a repeated name the last row
// wins.
int PresetInfoViewer::ReadCharacteristicMapRow(void* user, int count, char** values, char** names)
{
    if (user == nullptr || count != 2 || values == nullptr || names == nullptr)
        return 0;
    std::string name;
    std::string key;
    for (int i = 0; i < 2; ++i) {
        const std::string column = names[i] != nullptr ? names[i] : "";
        const std::string value = values[i] != nullptr ? values[i] : "";
        if (column == "name")
            name = value;
        else if (column == "key_id")
            key = value;
    }
    if (!name.empty() && !key.empty())
        (*static_cast<std::map<std::string, std::string>*>(user))[name] = key;
    return 0;
}

void PresetInfoViewer::ReadCharacteristicKeys()
{
    Controller().GetDatabase().execute(kCharacteristicMapQuery, {}, ReadCharacteristicMapRow, &mCharacteristicKeys);
}

// Reads the characteristic keys a second time and finds the browser and the confirm dialog, which
// lie outside this component. With a null root both stay unset: RefreshFromSelection then does
// nothing, but saving and deleting use them without a test and need this to have succeeded.
void PresetInfoViewer::InitAfterAllGUILoaded(SmartComponent* root)
{
    ReadCharacteristicKeys();
    if (root == nullptr)
        return;
    mBrowser = dynamic_cast<PresetBrowser*>(root->FindSmartChild(PresetBrowser::kComponentName, true));
    if (mBrowser == nullptr)
        throw std::runtime_error("Mandatory component preset browser not found");
    mConfirmDialog = dynamic_cast<OkCancelDialog*>(root->FindSmartChild(kConfirmDeleteDialogComponent, true));
    if (mConfirmDialog == nullptr)
        throw std::runtime_error("Mandatory component confirm delete preset dialog not found");
}

// The order matters: the selection is shown first, so that a current preset that is a new multi
// can then replace it.
void PresetInfoViewer::InitAsynchronouslyAtTheEnd()
{
    RefreshFromSelection();
    OnCurrentPresetChanged();
}

// Switches to the new-multi display only when both the name and the instrument id match. For any
// other preset nothing happens here; mNewMulti is cleared by the component event slot.
void PresetInfoViewer::OnCurrentPresetChanged()
{
    const PresetDataId& current = mPresetManager->GetCurrentState().mPreset.mId;
    if (current.mName == PresetSavePopup::kNewMulti && current.mInstrumentId == 1)
        ShowNewMulti();
}

// One factory preset in the selection blocks editing and deleting for the whole selection, unless
// sound design mode is on.
bool PresetInfoViewer::IsEditingAllowed() const
{
    return Controller().mSoundDesignMode || !mInfo.hasFactory;
}

void PresetInfoViewer::RefreshFromSelection()
{
    if (mBrowser == nullptr || mEditButton == nullptr || mDeleteButton == nullptr)
        return;
    // A refresh abandons an edit in progress without saving it, since the fields are about to show
    // another selection.
    if (mEditMode) {
        mEditButton->SetToggleState(false);
        mEditMode = false;
        UpdateEditButtons();
    }
    if (mBrowser->GetResultList() == nullptr)
        return;
    FillFromRows(mBrowser->GetResultList()->GetSelection());
    Display();
    // Asked only after FillFromRows, because the answer depends on the hasFactory flag of the
    // newly read selection.
    const bool allowed = IsEditingAllowed();
    for (Button* button : {mEditButton, mDeleteButton}) {
        button->setEnabled(allowed);
        button->setVisible(allowed);
    }
}

// Reads the selected rows' presets into mInfo. If there is no usable row, mInfo is left as it was
// and the panel keeps showing the previous presets.
void PresetInfoViewer::FillFromRows(const std::vector<int>& rows)
{
    PresetBrowserController& controller = Controller();
    const std::vector<PresetResult>& results = controller.GetResults();
    if (rows.empty() || results.empty())
        return;
    // Rows outside the results are dropped: with three results of keys 40, 41 and 42, rows 0, 2
    // and 9 give "40, 42". The list is made of integers only, so it can be put into the SQL text.
    std::string keys;
    for (int row : rows)
        if (row >= 0 && row < static_cast<int>(results.size()))
            keys += (keys.empty() ? "" : ", ") + std::to_string(results[static_cast<std::size_t>(row)].key);
    if (keys.empty())
        return;
    // Must start from an empty info, because MergeRow merges into what is there and old values
    // would turn differing fields into the marker.
    mInfo = SelectionInfo();
    mSeveralRows = rows.size() > 1;
    Database& database = controller.GetDatabase();
    // The query text ends inside an open parenthesis, which is closed here after the keys.
    database.execute(kSummaryQuery + keys + ")", {}, MergeRow, &mInfo);
    std::vector<std::string> factory;
    database.execute("SELECT factory FROM Packs WHERE key_id IN ( SELECT DISTINCT pack FROM Preset_Id WHERE key_id IN (" +
                         keys + "))",
                     {}, CollectColumnTexts, &factory);
    // A single pack flagged "1" is enough to make the whole selection count as factory.
    for (const std::string& flag : factory)
        mInfo.hasFactory = mInfo.hasFactory || flag == "1";
}

// Writes mInfo into the widgets without changing it. Cancelling an edit and refusing a save rely
// on this to put the stored values back over what was typed.
void PresetInfoViewer::Display()
{
    mNameEditor->SetTextBoxText(mInfo.name);
    mInstrumentEditor->SetTextBoxText(mInfo.instrument);
    if (mPlaylistsViewer != nullptr) {
        std::vector<std::string> labels;
        // Playlists are looked up by file path, so they are listed only when the selection has one
        // common path. Positions are shown from one: idx 0 appears as "1 - name".
        if (!mInfo.filePath.empty() && mInfo.filePath != kMultipleSelection)
            for (const PlaylistRef& playlist : Controller().getPlaylistsOfPreset(mInfo.filePath))
                labels.push_back(std::to_string(playlist.idx + 1) + " - " + playlist.name);
        mPlaylistsViewer->SetItems(labels, false, mSeveralRows);
    }
    mDesignerEditor->SetTextBoxText(mInfo.soundDesigner);
    mCommentEditor->SetTextBoxText(mInfo.comment);
    if (!mNewMulti)
        ShowCharacteristics();
    // The key, not the name, decides whether the selection is mixed, so two types of equal name
    // but different keys still show the marker. The pack works the same way.
    mTypeSelector->SetSelectedText(mInfo.typeKey == kMultipleSelection ? kMultipleSelection : mInfo.typeName);
    mPackSelector->SetSelectedText(mInfo.packKey == kMultipleSelection ? kMultipleSelection : mInfo.packName);
    mFavoriteButton->SetToggleState(mInfo.favorite == "1");
    repaint();
}

// Outside edit mode the list holds just the characteristics the query returns for the selection;
// in edit mode it holds all names plus the add entry, with those same ones selected. It therefore
// has to run again whenever mEditMode changes, which UpdateEditButtons does.
void PresetInfoViewer::ShowCharacteristics()
{
    PresetBrowserController& controller = Controller();
    std::vector<std::string> selected;
    const std::string keys = mInfo.KeyList();
    // A new multi has no keys, so the query is skipped and nothing is selected.
    if (!keys.empty())
        controller.GetDatabase().execute(kSelectionCharacteristicsQuery + ("(" + keys + ") ORDER BY c.name ASC"), {},
                                         CollectColumnTexts, &selected);
    std::vector<std::string> items = selected;
    if (mEditMode) {
        items.clear();
        controller.getCharacteristicNames(items);
        items.push_back(kAddItem);
    }
    mCharacteristics->SetItems(items, true, mSeveralRows);
    mCharacteristics->SetSelection(std::set<std::string>(selected.begin(), selected.end()));
    mCharacteristics->FitHeightToItems();
}

// Brings fields and buttons in line with mEditMode, mNewMulti and the selection; call it after
// changing either flag. In edit mode the two buttons read "Save" and "Cancel", for a new multi
// there is only "Save", and otherwise "Edit" and "Delete" appear if editing is allowed.
void PresetInfoViewer::UpdateEditButtons()
{
    if (mEditButton == nullptr || mDeleteButton == nullptr)
        return;
    const bool allowed = IsEditingAllowed();
    // A name belongs to one preset, so it can be edited only when exactly one is selected; the
    // fields below can be set for several at once.
    mNameEditor->setEnabled(mEditMode && mInfo.keys.size() == 1);
    for (juce::Component* field : std::initializer_list<juce::Component*>{
             mCommentEditor, mTypeSelector, mPackSelector, mCharacteristics, mDesignerEditor})
        field->setEnabled(mEditMode);
    ShowCharacteristics();
    mDeleteButton->SetText(mEditMode ? "Cancel" : "Delete");
    mEditButton->SetText(mEditMode || mNewMulti ? "Save" : "Edit");
    mFavoriteButton->setEnabled(mEditMode || !mNewMulti);
    mEditButton->setEnabled(allowed || mNewMulti);
    mEditButton->setVisible(allowed || mNewMulti);
    mDeleteButton->setEnabled(mEditMode || (allowed && !mNewMulti));
    mDeleteButton->setVisible(mEditMode || (allowed && !mNewMulti));
    mEditButton->repaint();
    mDeleteButton->repaint();
}

// The button's state is written to the database at once for every selected preset, without waiting
// for a save, and the result list is then updated. A new multi has no keys, so nothing is written
// for it.
void PresetInfoViewer::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr || component != mFavoriteButton || mInfo.keys.empty())
        return;
    Controller().SetFavorite(mInfo.keys, mFavoriteButton->GetToggleState());
    if (mBrowser != nullptr)
        mBrowser->UpdateResults(true);
}

// A double click on a field starts editing. For a new multi it asks for "save as" instead, as
// there is no stored preset to edit.
void PresetInfoViewer::onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (mNewMulti) {
        mSaveAs();
        return;
    }
    if (component == mFavoriteButton || mEditMode)
        return;
    const bool allowed = IsEditingAllowed();
    if (allowed)
        mEditMode = true;
    UpdateEditButtons();
    // Focus is taken only after UpdateEditButtons, which has just enabled the field if editing is
    // allowed.
    if (component != nullptr && component->isEnabled())
        component->grabKeyboardFocus();
    // A single preset that may not be edited can still be saved as a new one.
    if (!allowed && mInfo.keys.size() == 1 && mInfo.name != kMultipleSelection && !Controller().mSoundDesignMode)
        mSaveAs();
}

// The edit button's action: the first press starts editing, the second saves. A value of 0 is
// ignored, except that a new multi asks for "save as" whatever the value.
void PresetInfoViewer::SwitchEditMode(int value)
{
    if (mNewMulti) {
        mSaveAs();
        return;
    }
    if (value == 0)
        return;
    if (mEditMode) {
        // Saving reads the widgets, so it must come before UpdateEditButtons refills the
        // characteristics list.
        SaveEdits();
        mEditMode = false;
    } else if (IsEditingAllowed()) {
        mEditMode = true;
    }
    UpdateEditButtons();
}

// Gives a key only when exactly one row has the name; none or several give an empty text. `table`
// goes into the SQL text as it is, so pass only fixed table names; the name itself is bound as a
// parameter.
std::string PresetInfoViewer::KeyOfName(const char* table, const std::string& name)
{
    if (name.empty())
        return "";
    std::vector<std::string> keys;
    Controller().GetDatabase().execute(std::string("SELECT key_id FROM ") + table + " WHERE name = ?", {name},
                                       CollectColumnTexts, &keys);
    return keys.size() == 1 ? keys.front() : std::string();
}

// Creates the pack or type for a name typed into the selector, then reloads the selector's items.
// Empty text and the marker are not names and create nothing.
void PresetInfoViewer::AddSelectorValueWhenMissing(BrowserCombobox& selector, bool packs)
{
    const std::string text = selector.GetText();
    if (selector.GetMatchingSelectedIndex() > 0 || text.empty() || text == kMultipleSelection)
        return;
    PresetBrowserController& controller = Controller();
    if (packs) {
        if (!controller.packExists(text))
            controller.getOrCreatePackKey(text, controller.mSoundDesignMode);
    } else {
        controller.getOrCreateTypeKey(text);
    }
    selector.RefreshAllItems();
    const std::vector<std::string>& items = selector.GetItems();
    if (std::find(items.begin(), items.end(), text) != items.end())
        return;
    selector.SetSelectedText(text);
}

// Writes the panel's fields to every selected preset. The steps depend on each other: new packs
// and types first, then the check for an existing target, then the presets, and last the cleanup
// and the notifications.
void PresetInfoViewer::SaveEdits()
{
    PresetBrowserController& controller = Controller();
    if (!controller.IsGuiBuilt() || mInfo.keys.empty())
        return;
    // The rows must exist before KeyOfName looks them up below, or a newly typed pack or type
    // would yield no key.
    AddSelectorValueWhenMissing(*mPackSelector, true);
    AddSelectorValueWhenMissing(*mTypeSelector, false);
    PresetEditInfo edit;
    // The name reserved for a new multi is not accepted for a stored preset; the old name is kept.
    edit.name = mNameEditor->GetText() == PresetSavePopup::kNewMulti ? mInfo.name : mNameEditor->GetText();
    edit.comment = mCommentEditor->GetText();
    edit.type = mTypeSelector->GetText();
    // The marker is passed on in place of a key when the selected presets have different types;
    // the pack below is treated alike.
    edit.typeKey = edit.type == kMultipleSelection ? edit.type : KeyOfName("Types", edit.type);
    edit.pack = mPackSelector->GetText();
    edit.packKey = edit.pack == kMultipleSelection ? edit.pack : KeyOfName("Packs", edit.pack);
    edit.favorite = mFavoriteButton->GetToggleState() ? "1" : "0";
    edit.soundDesigner = mDesignerEditor->GetText();

    PresetDataId target;
    target.mName = edit.name;
    target.mPack = edit.pack;
    target.mInstrumentId = static_cast<std::int32_t>(GetInstrumentIdFromName(mInstrumentEditor->GetText()));
    const PresetDataId& current = mPresetManager->GetCurrentState().mPreset.mId;
    // For several presets with different names, both sides hold the marker, so an untouched name
    // does not count as a rename.
    const bool renamed = edit.name != mInfo.name || edit.pack != mInfo.packName;
    // A target equal in name and pack to the current preset is let through; any other existing
    // preset stops the save before a single preset is updated.
    if (renamed && mPresetManager->PresetExists(target) &&
        !(edit.name == current.mName && edit.pack == current.mPack)) {
        mConfirmDialog->mTitle = "Overwriting";
        mConfirmDialog->SetMessage("You are trying to update to an existing preset.\nOperation not permitted.", -1);
        mConfirmDialog->SetOkButtonEnabled(true);
        mConfirmDialog->SetCancelButtonVisible(false);
        mConfirmDialog->ShowModal();
        Display();
        return;
    }
    const bool setCharacteristics = !mCharacteristics->IsProgramFill();
    if (setCharacteristics) {
        std::vector<std::string> names;
        // The add entry is a line of the list and not a characteristic, so it must not be stored.
        for (const std::string& name : mCharacteristics->GetSelectedItems())
            if (name != kAddItem)
                names.push_back(name);
        controller.insertCharacteristics(names);
        for (const std::string& key : mInfo.keys)
            controller.linkPresetToCharacteristics(names, key, true);
    }
    // With three presets of different comments left untouched, the field holds the marker and each
    // keeps its own comment. With one preset the text is taken as it stands.
    const bool setComment = mInfo.keys.size() == 1 || edit.comment != kMultipleSelection;
    bool currentEdited = false;
    PresetDataId editedCurrent;
    for (const std::string& key : mInfo.keys) {
        // Each key gets a fresh copy, so nothing updatePreset changes in it can reach the next
        // preset.
        PresetEditInfo copy = edit;
        PresetDataId id;
        if (controller.updatePreset(copy, key, setComment, setCharacteristics, &id)) {
            currentEdited = true;
            editedCurrent = id;
        }
    }
    controller.cleanOrphanRows(false);
    controller.RefreshFilterLists();
    if (!controller.IsUpdatePending())
        controller.savePlaylistsIfIdle();
    controller.cleanOrphanRows(!controller.IsUpdatePending());
    // The controller cannot make its edit the preset manager's current preset: that is done here.
    if (currentEdited)
        mPresetManager->UpdateCurrentPresetId(editedCurrent);
    // With several names there is no single one to announce, so only the result list is updated.
    if (edit.name == kMultipleSelection) {
        mBrowser->UpdateResults(true);
        return;
    }
    // The flag is up only while the signal runs, so receivers can tell that the change came from
    // this panel; it is down again before the manager notifies its listeners.
    mPresetManager->mInfoChangedInPanel = true;
    mComponentChanged(edit.name);
    mPresetManager->mInfoChangedInPanel = false;
    mBrowser->UpdateResults(true);
    mPresetManager->NotifyCurrentPresetChanged();
}

// In edit mode this cancels, whatever the value. Otherwise it asks for confirmation, and the
// deletion itself happens in the dialog's callback.
void PresetInfoViewer::DeleteOrCancel(int value)
{
    PresetBrowserController& controller = Controller();
    if (!controller.IsGuiBuilt())
        return;
    if (mEditMode) {
        // Restores the fields from mInfo, which typing does not change; UpdateEditButtons then
        // relists the characteristics for viewing.
        Display();
        mEditMode = false;
        UpdateEditButtons();
        return;
    }
    if (value == 0)
        return;
    const bool allowed = IsEditingAllowed();
    const std::size_t count = mInfo.keys.size();
    if (allowed && count == 0)
        return;
    const std::string message =
        !allowed ? "You are not allowed to delete the selected presets"
                 : "Are you sure you want to delete " + std::to_string(count) + (count == 1 ? " preset ?" : " presets ?");
    mConfirmDialog->mTitle = "Delete Presets";
    mConfirmDialog->SetMessage(juce::String::fromUTF8(message.c_str()), -1);
    mConfirmDialog->SetCancelButtonVisible(true);
    // When deleting is not allowed the dialog still opens to say so, but its OK button is
    // disabled; the callback tests `allowed` once more.
    mConfirmDialog->SetOkButtonEnabled(allowed);
    // The keys are copied because the selection may change while the dialog is open: the presets
    // named in the question are the ones deleted. The safe pointer becomes null if this component
    // is destroyed meanwhile.
    const std::vector<std::string> keys = mInfo.keys;
    juce::Component::SafePointer<PresetInfoViewer> self(this);
    mConfirmDialog->ShowModal([self, allowed, keys](int result) {
        if (self == nullptr || result == 0 || !allowed)
            return;
        PresetBrowserController& browser = self->Controller();
        for (const std::string& key : keys)
            browser.DeletePreset(key);
        // Cleanup and list updates run once, after all the deletions; then the first result is
        // selected, since the old selection no longer exists.
        browser.cleanOrphanRows(!browser.IsUpdatePending());
        browser.RefreshFilterLists();
        self->mBrowser->UpdateResults(true);
        self->mBrowser->SetSelectedPreset(0);
    });
}

// Shows the current preset's own data instead of a database selection.
void PresetInfoViewer::ShowNewMulti()
{
    // Set before the test for a built GUI, so that even on an early return later update requests
    // do not show the selection.
    mNewMulti = true;
    PresetBrowserController& controller = Controller();
    if (!controller.IsGuiBuilt())
        return;
    mEditMode = false;
    UpdateEditButtons();
    const PresetDataId& current = mPresetManager->GetCurrentState().mPreset.mId;
    // The new info has no keys, so saving and the favourite button have nothing to act on until
    // the multi is stored through "save as".
    mInfo = SelectionInfo();
    mInfo.name = PresetSavePopup::kNewMulti;
    mInfo.instrument = "MULTI";
    mInfo.comment = current.mComment;
    mInfo.packName = current.mPack;
    mInfo.soundDesigner = current.mSoundDesigner;
    mInfo.typeName = current.mType;
    mInfo.packKey = KeyOfName("Packs", current.mPack);
    mInfo.typeKey = KeyOfName("Types", current.mType);
    mInfo.favorite = current.mFavorite ? "1" : "0";
    Display();
}

} // namespace Velmora::JuceVelmoraLib
