/*
 * Drives the preset browser panel: a change of filter, sort key, favourite or playlist slot runs
 * UpdateResults, which queries the controller if asked, builds one row per result and restores the
 * selection. The list's rows and the controller's results are separate copies, matched by index
 * only until the next query, so mShownKeys records the database key behind each shown row.
 * UpdateAfterChildrenLoading has to link the child components before anything can be shown, and
 * mUpdating keeps one refresh from starting inside another. Selections leave through two signals,
 * one that asks for loading and one that only concerns the display.
 */
#include "jucevelmoralib/src/PresetBrowser/PresetBrowser.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "basictools/SharedNames.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/Preset/IPresetManager.h"
#include "jucevelmoralib/src/dialogs/OkCancelDialog.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/PresetBrowser/PlaylistComponent.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"
#include "jucevelmoralib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucevelmoralib/src/PresetBrowser/SmartSearchBar.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/ZoomableComponent.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;
using namespace PresetBrowserNames;

namespace {

/** Process-wide settings of the browser's look, read from the panel's element. */
juce::Colour sBrowserHighlightColour{0xFF808080};
float sBrowserDarkerColourCoef = 0.5f;

} // namespace

PresetBrowser::PresetBrowser(const std::string& name, IPresetManager* presets, PresetBrowserController* controller)
    : SmartComponent(name),
      ISmartComponentListener(name + "_Listener"),
      mPresetManager(presets),
      mController(controller)
{
    RegisterSignal<void(const std::string&, int)>(kBrowserSignalNewPresetSelected, e_void_string_int,
                                                  &mNewPresetSelected);
    RegisterSignal<void(const std::string&, int)>(kBrowserSignalNewPresetToDisplay, e_void_string_int,
                                                  &mNewPresetToDisplay);
    // Playlist mode is switched off before the refresh, because UpdateResults keeps the mode it
    // finds as long as a playlist is still selected.
    RegisterSlot<void()>(kBrowserSlotUpdateResult, e_void_void, [this] {
        mController->mPlaylistMode = false;
        if (mController->mBrowser != nullptr)
            mController->mBrowser->RefreshResults(true);
        UpdateResults(true);
    });
    // The string argument is ignored. The requery comes first because SetSelectedPresetFromPath
    // looks the current path up in the new results. That call also emits both signals, so the
    // current preset is announced for loading again.
    RegisterSlot<void(const std::string&)>(kBrowserSlotUpdateResultStr, e_void_string, [this](const std::string&) {
        UpdateResults(true);
        SetSelectedPresetFromPath(mController->GetModel().mCurrentPreset, mController->GetModel().mCurrentPresetPath);
    });
    // The mode set here lasts only while a playlist is selected: with GetSelectedPlaylist() at -1,
    // UpdateResults turns it off again and shows the filtered list instead.
    RegisterSlot<void()>(kBrowserSlotUpdateResultPlaylist, e_void_void, [this] {
        mController->mPlaylistMode = true;
        if (mController->mBrowser != nullptr)
            mController->mBrowser->RefreshResults(true);
        if (!mController->GetModel().mCurrentPresetPath.empty() && mResultList != nullptr) {
            mResultList->ScrollToRow(0, 0, INT_MAX);
            mResultList->repaint();
        }
        UpdateResults(true);
    });
    RegisterSlot<void(const std::string&, int)>(kBrowserSlotSetSelectedPreset, e_void_string_int,
                                                [this](const std::string&, int index) { SetSelectedPreset(index); });
    // Without a manager or a stored preference the secondary key keeps its default of 2, and the
    // primary key starts at 1 either way.
    std::int32_t stored = 0;
    if (mPresetManager != nullptr && mPresetManager->GetPreference(kColumnPreference, stored))
        mSecondarySortKey = stored;
}

PresetBrowser::~PresetBrowser()
{
    // The lists hold raw pointers to their listeners, so the panel takes itself out before it goes
    // and no later event can reach it.
    if (mResultList != nullptr)
        mResultList->mListeners.erase(this);
    if (mHeader != nullptr)
        mHeader->mListeners.erase(this);
    // The controller outlives the editor: it must not keep pointers to the lists that go with it.
    if (mController != nullptr && mController->mBrowser == this) {
        // LinkComponents returns at once while this flag is set, so it has to be cleared for the
        // next editor's panel to link. The mBrowser test above leaves the controller alone when
        // another panel has attached itself in the meantime.
        mController->SetGuiBuilt(false);
        mController->mPlaylistsList = nullptr;
    }
}

PresetBrowser* PresetBrowser::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    IPresetManager* presets = builder.GetPresetManager();
    if (presets == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    // The unique_ptr frees the panel if reading an attribute below throws; release() at the end
    // hands ownership to the caller.
    auto panel = std::make_unique<PresetBrowser>(name, presets, &presets->GetPresetBrowserController());
    if (const rapidxml::xml_attribute<>* colour =
            element->first_attribute(PresetBrowserNames::kAttrHighlightColor.c_str())) {
        panel->mHighlightColour = GetColourFromAttribute(colour, builder.GetRootAttribute());
        sBrowserHighlightColour = panel->mHighlightColour;
    }
    if (const rapidxml::xml_attribute<>* coef =
            element->first_attribute(PresetBrowserNames::kAttrDarkerColorCoef.c_str())) {
        panel->mDarkerColourCoef = CStof(coef->value());
        sBrowserDarkerColourCoef = panel->mDarkerColourCoef;
    }
    return panel.release();
}

void PresetBrowser::UpdateAfterChildrenLoading()
{
    for (const char* name : {"filter_button", "clear_filter_button", "sort_button"})
        if (SmartComponent* child = FindSmartChild(name, true))
            child->AddListener(this);
    // Has to run before the header is touched, since it is what finds mHeader, and before
    // UpdateResults, which does nothing without a result list.
    LinkComponents();
    if (mHeader != nullptr) {
        // The primary key is still 1 at this point, so the secondary key is the one that decides
        // what the second column shows.
        mHeader->mColumn2Type = mSecondarySortKey;
        mHeader->repaint();
    }
    UpdateResults(true);
}

void PresetBrowser::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    // The layout puts the result list back at the top of its scroll view and changes its row
    // height: the one selected preset is brought back into view, as a selection brings it.
    if (mResultList != nullptr && mResultList->GetSelection().size() == 1)
        mResultList->BringRowIntoView(mResultList->GetSelection().front());
}

void PresetBrowser::LinkComponents()
{
    PresetBrowserController& controller = *mController;
    // The flag belongs to the controller, not to the panel. While it is set, a second panel links
    // nothing and its child pointers stay null, which UpdateResults and SelectRow treat as nothing
    // to do.
    if (controller.IsGuiBuilt())
        return;
    mFactoryPacks = FindSmartChildAs<SmartFilledComponent>("Factory Packs Filter", true);
    mUserPacks = FindSmartChildAs<SmartFilledComponent>("User Packs Filter", true);
    mTypes = FindSmartChildAs<SmartFilledComponent>("Types Filter", true);
    mCharacteristics = FindSmartChildAs<FilterCharacteristicsHolder>("Characteristics Filter", true);
    mPlaylists = FindSmartChildAs<PlaylistComponent>("Playlists Filter", true);
    mInstruments = FindSmartChildAs<SmartFilledComponent>("Instruments Filter", true);
    if (mFactoryPacks == nullptr || mUserPacks == nullptr)
        throw std::runtime_error("Failed to load mandatory banks filters");
    if (mTypes == nullptr)
        throw std::runtime_error("Failed to load mandatory types filters");
    if (mCharacteristics == nullptr)
        throw std::runtime_error("Failed to load mandatory characteristcs filter");
    if (mPlaylists == nullptr)
        throw std::runtime_error("Failed to load mandatory playlists filter");
    // The instruments filter is the one optional list: it may be absent if the model already holds
    // an instrument key. Code that uses mInstruments therefore has to allow for null.
    if (mInstruments == nullptr && controller.GetModel().mInstrumentKeys.empty())
        throw std::runtime_error("Failed to find the instruments filter or a specific instrument id");
    mPlaylists->SetInputRestrictions(21, SharedNames::kFileNameCharacters);
    // The controller must know this panel's lists before RefreshFilterLists is called below. A
    // failure further down still throws after this point, and the destructor then undoes the
    // attachment.
    controller.AttachBrowser(this, mFactoryPacks, mUserPacks, mTypes, mCharacteristics, mPlaylists, mInstruments);
    if (mInstruments != nullptr) {
        // With exactly one instrument key there is nothing to choose, so the filter and its label
        // are hidden; with none, or with two or more, they are shown.
        const bool show = controller.GetModel().mInstrumentKeys.size() != 1;
        mInstruments->setVisible(show);
        if (SmartComponent* label = FindSmartChild("Instruments Filter Label", true))
            label->setVisible(show);
    }
    controller.RefreshFilterLists();
    mClearFilterButton = FindSmartChildAs<Button>("clear_filter_button", true);
    if (mClearFilterButton == nullptr)
        throw std::runtime_error("Failed to load mandatory component clear_filter_button to clear filters");
    mResultList = FindSmartChildAs<PresetBrowserResultList>("PRL Body", true);
    if (mResultList == nullptr)
        throw std::runtime_error("Failed to load mandatory component PRL Body");
    mResultList->mListeners.insert(this);
    // Called once mResultList is set, so HasResultList() already answers true if the controller
    // asks during the initial query.
    controller.loadInitialResults();
    mHeader = FindSmartChildAs<PresetBrowserResultListHeader>("PRL Header", true);
    if (mHeader == nullptr)
        throw std::runtime_error("Failed to load mandatory component PRL Header");
    mHeader->mListeners.insert(this);
    mFooter = FindSmartChildAs<PresetBrowserResultListFooter>("PRL Footer", true);
    if (mFooter == nullptr)
        throw std::runtime_error("Failed to load mandatory component PRL Footer");
    mSearchBar = FindSmartChildAs<SmartSearchBar>("searchbar", true);
    if (mSearchBar == nullptr)
        throw std::runtime_error("Failed to load mandatory component searchbar");
    mFilterViewport = FindSmartChildAs<ZoomableComponent>("Filter Viewport", true);
    if (mFilterViewport == nullptr)
        throw std::runtime_error("Failed to load mandatory component filter viewport");
}

// Counts the controller's current results, not the rows on screen. The two can differ between a
// new query and the next ShowRows, which is why OnSelectionChanged maps a row through
// ResultOfShownRow before using it.
int PresetBrowser::ListSize() const
{
    return static_cast<int>(mController->GetResultCount());
}

void PresetBrowser::SetFooterCounts(int selected)
{
    if (mFooter != nullptr)
        mFooter->SetCounts(selected, ListSize());
}

std::vector<ResultRow> PresetBrowser::BuildRows() const
{
    // The second column shows the first type in the order 3, 2, 4, 5, 6 that either sort key
    // names. With the default keys 1 and 2 it is the preset type; with 6 and 1 it is the pack. If
    // neither key is between 2 and 6, no rows are built at all.
    const auto either = [this](int type) { return mPrimarySortKey == type || mSecondarySortKey == type; };
    int column = 0;
    for (int type : {3, 2, 4, 5, 6})
        if (either(type)) {
            column = type;
            break;
        }
    std::vector<ResultRow> rows;
    if (column == 0)
        return rows;
    rows.reserve(mController->GetResultCount());
    // One row is added per result, in result order and without skipping, so row i and result i are
    // the same preset until the next query. The selection code relies on this.
    for (const PresetResult& entry : mController->GetResults()) {
        const PresetDataId& id = entry.id;
        ResultRow row;
        row.mName = id.mName;
        switch (column) {
        case 2: row.mColumn2 = id.mType; break;
        case 3: row.mColumn2 = id.mSoundDesigner; break;
        case 4: row.mColumn2 = id.mFavorite ? "Yes" : ""; break;
        case 5: row.mColumn2 = GetInstrumentName(static_cast<std::uint32_t>(id.mInstrumentId)); break;
        default: row.mColumn2 = id.mPack; break;
        }
        row.mIsMulti = id.mInstrumentId == 1 && id.mMode == kMode_Multi;
        row.mIsFavorite = id.mFavorite;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::int32_t> PresetBrowser::GetSelectedKeys() const
{
    std::vector<std::int32_t> keys;
    if (mResultList == nullptr)
        return keys;
    // Looks keys up in mShownKeys rather than in the controller's results, so a selection still
    // means the presets the user saw even after a new query. Rows outside the shown range are
    // dropped.
    for (int row : mResultList->GetSelection())
        if (row >= 0 && row < static_cast<int>(mShownKeys.size()))
            keys.push_back(mShownKeys[static_cast<std::size_t>(row)]);
    return keys;
}

int PresetBrowser::ResultOfShownRow(int row) const
{
    const std::vector<PresetResult>& results = mController->GetResults();
    // A row with no recorded key is returned unchanged, so the result may be out of range and the
    // caller has to check it against ListSize().
    if (row < 0 || row >= static_cast<int>(mShownKeys.size()))
        return row;
    const std::int32_t key = mShownKeys[static_cast<std::size_t>(row)];
    // Tries the same position first, which is quicker and also right for a list that holds a
    // preset twice: with keys 7, 9, 7, row 2 stays 2, while the search below would answer 0.
    if (row < static_cast<int>(results.size()) && results[static_cast<std::size_t>(row)].key == key)
        return row;
    const auto found =
        std::find_if(results.begin(), results.end(), [key](const PresetResult& entry) { return entry.key == key; });
    return found != results.end() ? static_cast<int>(found - results.begin()) : -1;
}

void PresetBrowser::ShowRows(std::vector<ResultRow> rows)
{
    // The keys are read from the controller now, so `rows` must come from a BuildRows call with no
    // query in between; otherwise a row would be paired with another preset's key.
    mShownKeys.clear();
    mShownKeys.reserve(mController->GetResultCount());
    for (const PresetResult& entry : mController->GetResults())
        mShownKeys.push_back(entry.key);
    mResultList->SetRows(std::move(rows));
}

std::vector<int> PresetBrowser::GetRowsOfKeys(const std::vector<std::int32_t>& keys) const
{
    std::vector<int> rows;
    const std::vector<PresetResult>& results = mController->GetResults();
    // Linear search for each key. The answer follows the order of `keys`, and a key given twice
    // yields its row twice.
    for (std::int32_t key : keys) {
        const auto found = std::find_if(results.begin(), results.end(),
                                        [key](const PresetResult& entry) { return entry.key == key; });
        if (found != results.end())
            rows.push_back(static_cast<int>(found - results.begin()));
    }
    return rows;
}

// Rebuilds the list in one of two modes. A selected playlist with playlist mode on shows that
// playlist's slots; anything else shows the filtered presets. Without `requery` the controller's
// present results are only turned into rows again.
void PresetBrowser::UpdateResults(bool requery)
{
    if (mResultList == nullptr || mUpdating)
        return;
    // Both values are read before anything else because ClearFilters below resets the playlist
    // selection they come from.
    const int playlist = mPlaylists != nullptr ? mPlaylists->GetSelectedPlaylist() : -1;
    const int playlistItem = mPlaylists != nullptr ? mPlaylists->GetSelectedRow() : -1;
    mUpdating = true;
    if (playlist < 0) {
        mController->mPlaylistMode = false;
        // If the attached view is this panel, the call returns at once because mUpdating is
        // already set, so there is no endless recursion.
        if (mController->mBrowser != nullptr)
            mController->mBrowser->RefreshResults(true);
    } else {
        mPlaylists->SelectPlaylist(playlist);
    }
    if (mController->mPlaylistMode) {
        if (requery) {
            // Passing false keeps ClearFilters from asking for a refresh of its own. It also runs
            // an unfiltered query, so showPlaylist has to follow it for the playlist's results to
            // be the ones left in the controller.
            ClearFilters(false);
            mController->showPlaylist(playlist);
        }
        std::vector<ResultRow> rows = BuildRows();
        PlaylistInfo shown;
        bool found = false;
        // Takes the title and the factory flag from the controller's playlists. If the index is
        // not found, the title is empty and the list is treated as not factory.
        for (const PlaylistInfo& info : mController->getPlaylists())
            if (info.idx == playlist) {
                shown = info;
                found = true;
                break;
            }
        if (mHeader != nullptr)
            mHeader->SetPlaylistMode(true, found ? shown.name : std::string());
        mResultList->mPlaylistMode = true;
        mResultList->mFactoryPlaylist = found && shown.factory;
        ShowRows(std::move(rows));
        if (playlistItem >= 0) {
            // Restoring the slot goes through SetSelectedPreset, so a refresh with a slot selected
            // also announces that slot's preset for loading.
            SetSelectedPreset(playlistItem);
            SetFooterCounts(1);
            mResultList->SetHighlightRow(-1);
            mResultList->repaint();
        } else {
            mResultList->SetSelection({}, true);
            SetFooterCounts(0);
        }
    } else {
        if (mPlaylists != nullptr)
            mPlaylists->ResetSelection();
        // The selection is saved as keys before the query, since row numbers lose their meaning
        // afterwards. If row 4 showed key 17 and the new results list 17 at index 1, row 1 ends up
        // selected; if 17 is filtered out, nothing is.
        const std::vector<std::int32_t> keys = GetSelectedKeys();
        if (requery)
            mController->filterPresetList(GetSearchText(), false, mPrimarySortKey, mPrimaryDescending,
                                          mSecondarySortKey, mSecondaryDescending);
        std::vector<ResultRow> rows = BuildRows();
        mResultList->mPlaylistMode = false;
        mResultList->mFactoryPlaylist = false;
        if (mHeader != nullptr)
            mHeader->SetPlaylistMode(false, "");
        const std::vector<int> selected = GetRowsOfKeys(keys);
        // The rows first, so the kept selection indexes the new list.
        ShowRows(std::move(rows));
        // Scrolls only for a single selection that differs from the list's present one. The test
        // has to come before SetSelection, which would make the two equal.
        if (selected.size() == 1 && selected != mResultList->GetSelection())
            mResultList->BringRowIntoView(selected.front());
        mResultList->SetSelection(selected, false);
        SetFooterCounts(static_cast<int>(selected.size()));
        mResultList->SetHighlightRow(-1);
        mResultList->repaint();
    }
    mUpdating = false;
}

void PresetBrowser::ClearFilters(bool refresh)
{
    if (mSearchBar != nullptr)
        mSearchBar->SetTextBoxText("");
    // The cast gives the braced list a single element type, which the loop needs to compile. The
    // null test covers the optional instruments filter and a panel that is not linked yet.
    for (SmartFilledComponent* list : {mFactoryPacks, mUserPacks, mTypes, mCharacteristics,
                                       static_cast<SmartFilledComponent*>(mPlaylists), mInstruments})
        if (list != nullptr)
            list->ResetSelection();
    mController->filterPresetList("", false, mPrimarySortKey, mPrimaryDescending, mSecondarySortKey,
                                  mSecondaryDescending);
    ClearPlaylistSelection();
    // The query has already run above, so false is enough: the rows are rebuilt from its results
    // without a second query.
    if (refresh)
        UpdateResults(false);
}

void PresetBrowser::ClearPlaylistSelection()
{
    if (mPlaylists == nullptr)
        return;
    mPlaylists->ResetSelection();
    mPlaylists->SelectPlaylist(-1);
}

// Steps through the controller and leaves the list alone when it answers with a negative index.
// Only the display signal is sent from here, not the one that asks for loading.
bool PresetBrowser::SelectNextPreset()
{
    const std::int32_t index = mController->getNext();
    if (index < 0)
        return false;
    // The model's own index wins when it is set; the returned one is used only if the model has
    // none.
    SelectRow(mController->GetModel().mCurrentIndex >= 0 ? mController->GetModel().mCurrentIndex : index);
    EmitDisplay("");
    return true;
}

bool PresetBrowser::SelectPreviousPreset()
{
    const std::int32_t index = mController->getPrevious();
    if (index < 0)
        return false;
    SelectRow(mController->GetModel().mCurrentIndex >= 0 ? mController->GetModel().mCurrentIndex : index);
    EmitDisplay("");
    return true;
}

void PresetBrowser::SetSelectedPreset(int index)
{
    // Only a listed preset is announced for loading: after a delete the current path may name a
    // file that is gone.
    if (index >= 0 && index < ListSize()) {
        mController->selectResult(index);
        EmitSelected(mController->GetModel().mCurrentPresetPath);
    }
    // An index past the end clears the selection, as a negative one does: with 10 results, 10
    // becomes -1. The display signal goes out in either case.
    SelectRow(index < ListSize() ? index : -1);
    EmitDisplay("");
}

void PresetBrowser::SelectListRow(int index)
{
    if (mResultList == nullptr)
        return;
    const std::vector<int> selection{index};
    // Only a change of selection scrolls the list, so selecting the same row again does not move
    // the view under the user.
    if (mResultList->GetSelection() != selection)
        mResultList->BringRowIntoView(index);
    mResultList->SetSelection(selection, false);
    mResultList->repaint();
}

// Selects without emitting a signal or touching the controller's current preset; callers do that
// themselves where it is wanted.
void PresetBrowser::SelectRow(int index)
{
    if (mResultList == nullptr)
        return;
    if (index < 0) {
        mResultList->SetSelection({}, false);
        mResultList->repaint();
        SetFooterCounts(0);
        return;
    }
    SelectListRow(index);
    SetFooterCounts(1);
}

void PresetBrowser::ClearSelection()
{
    PresetBrowserModel& model = mController->GetModel();
    model.mCurrentPreset = PresetDataId();
    model.mCurrentPresetPath.clear();
    model.mCurrentIndex = -1;
    SelectRow(-1);
}

int PresetBrowser::RowOfPath(const std::string& path) const
{
    const std::vector<PresetResult>& results = mController->GetResults();
    // Paths are compared as exact strings, so a different spelling of the same file does not
    // match.
    for (std::size_t i = 0; i < results.size(); ++i)
        if (results[i].path == path)
            return static_cast<int>(i);
    return -1;
}

void PresetBrowser::SetSelectedPresetFromPath(const PresetDataId& id, const std::string& path)
{
    const int found = RowOfPath(path);
    if (found >= 0)
        SelectListRow(found);
    // An id without an instrument, or an empty path, leaves the model as it was. The slot
    // registered in the constructor passes the model's own preset and path, in which case only the
    // index changes here.
    if (id.mInstrumentId != 0 && !path.empty()) {
        PresetBrowserModel& model = mController->GetModel();
        model.mCurrentPreset = id;
        model.mCurrentPresetPath = path;
        model.mCurrentIndex = found;
    }
    // Both signals go out even when the path is not in the list, so a preset hidden by the filters
    // can still be announced.
    EmitSelected(path);
    EmitDisplay(path);
}

void PresetBrowser::SelectPresetInList(const PresetDataId& id)
{
    PresetBrowserModel& model = mController->GetModel();
    // The controller outlives the editor: a browser built anew selects nothing yet, and is given
    // the current preset's row even though that preset has not changed.
    const bool listSelects = mResultList == nullptr || !mResultList->GetSelection().empty();
    if (listSelects && id.mName == model.mCurrentPreset.mName && id.mFactory == model.mCurrentPreset.mFactory &&
        id.mInstrumentId == model.mCurrentPreset.mInstrumentId)
        return;
    // The row is found by the preset's file first: names repeat across packs, and the identity a
    // preset file carries need not spell its pack as the database does. The current preset becomes
    // that row's, so next and previous step from it.
    const std::string path = mController->getPresetPath(id);
    const std::vector<PresetResult>& results = mController->GetResults();
    int found = path.empty() ? -1 : RowOfPath(path);
    // Fallback for a path that is empty or not listed: the first result with the same name,
    // factory flag and instrument is taken. The loop does not run at all once the path has given a
    // row.
    for (std::size_t i = 0; i < results.size() && found < 0; ++i)
        if (results[i].id.mName == id.mName && results[i].id.mFactory == id.mFactory &&
            results[i].id.mInstrumentId == id.mInstrumentId)
            found = static_cast<int>(i);
    if (id.mInstrumentId != 0 && !path.empty()) {
        model.mCurrentPreset = found >= 0 ? results[static_cast<std::size_t>(found)].id : id;
        model.mCurrentPresetPath = path;
        model.mCurrentIndex = found;
    }
    // When the preset is not in the results the list keeps its old selection, although the model
    // may already name the new preset with index -1.
    if (found >= 0) {
        SelectRow(found);
        EmitDisplay("");
    }
}

std::string PresetBrowser::GetSearchText() const
{
    return mSearchBar != nullptr ? mSearchBar->GetText() : std::string();
}

void PresetBrowser::AddPresetAndRefresh(const PresetDataId& id, const std::string& path)
{
    // The database is updated first, then the filter lists, then the rows, so that a pack or type
    // the preset brings with it can appear in the filters.
    mController->AddOrUpdatePreset(id, path, 0, true);
    mController->RefreshFilterLists();
    UpdateResults(true);
}

void PresetBrowser::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr)
        return;
    if (component == FindSmartChild("filter_button", true)) {
        UpdateResults(true);
    } else if (component == mClearFilterButton) {
        ClearPlaylistSelection();
        ClearFilters(true);
    }
}

void PresetBrowser::OnColumnTypeChanged(int columnType)
{
    // The column's type is held by whichever key is not 1. It is stored as a preference only when
    // that is the secondary key, which is also where the constructor loads it.
    if (mSecondarySortKey == 1) {
        mPrimarySortKey = columnType;
    } else {
        mSecondarySortKey = columnType;
        if (mPresetManager != nullptr)
            mPresetManager->SetPreference(kColumnPreference, static_cast<float>(columnType));
    }
    UpdateResults(true);
}

void PresetBrowser::OnSortChanged(int key, bool ascending)
{
    // Name (1) and the column type trade places when the other one is clicked, and the old primary
    // keeps its direction as secondary. With keys 1 and 2, a click on 2 gives 2 and 1; a click on
    // 1 restores 1 and 2. In other cases the keys stay and only the primary direction changes.
    if (key == 1 && mPrimarySortKey != 1) {
        mSecondarySortKey = mPrimarySortKey;
        mPrimarySortKey = 1;
        mSecondaryDescending = mPrimaryDescending;
    } else if (key != 1 && mPrimarySortKey == 1) {
        mSecondarySortKey = 1;
        mPrimarySortKey = key;
        mSecondaryDescending = mPrimaryDescending;
    }
    mPrimaryDescending = !ascending;
    UpdateResults(true);
}

void PresetBrowser::OnSelectionChanged(const std::vector<int>& rows)
{
    // Only a single selected row makes a preset current and announces it for loading; an empty or
    // multiple selection just updates the footer and the display.
    if (rows.size() == 1) {
        const int row = rows.front();
        // The preset the row shows: the controller's list may have been filtered anew since.
        const int result = ResultOfShownRow(row);
        if (result >= 0 && result < ListSize())
            mController->selectResult(result);
        if (mPlaylists != nullptr)
            mPlaylists->SetSelectedRow(row);
        EmitSelected(mController->GetModel().mCurrentPresetPath);
    }
    SetFooterCounts(static_cast<int>(rows.size()));
    EmitDisplay("");
}

void PresetBrowser::OnFavoriteToggled(int row, const ResultRow& value)
{
    if (row < 0 || row >= ListSize())
        return;
    // The controller takes database keys as strings, not row numbers. The requery afterwards lets
    // a list sorted by favourite take its new order.
    mController->SetFavorite({std::to_string(mController->GetResults()[static_cast<std::size_t>(row)].key)},
                             value.mIsFavorite);
    UpdateResults(true);
}

void PresetBrowser::OnPlaylistItemChanged(int slot, int sourceRow)
{
    if (slot < 0 || slot >= ListSize())
        return;
    const int playlist = mPlaylists != nullptr ? mPlaylists->GetSelectedPlaylist() : 0;
    std::string path;
    // A source of -1 leaves `path` empty, which is how a slot is emptied. Slot 3 with source 5
    // puts the preset of result 5 into slot 3; a source below -1 or past the end changes nothing.
    if (sourceRow == -1) {
        CLog::Instance()->Log("preset", 2, "Clean preset on playlist ", playlist, " at idx ", slot);
    } else if (sourceRow >= 0 && sourceRow < ListSize()) {
        const PresetResult& source = mController->GetResults()[static_cast<std::size_t>(sourceRow)];
        CLog::Instance()->Log("preset", 2, "Update preset ", source.id.ToString(), " on playlist ", playlist, " at idx ",
                              slot);
        path = mController->getPresetPath(source.id);
    } else {
        return;
    }
    mController->addPresetToPlaylist(path, playlist, slot);
    UpdateResults(true);
}

void PresetBrowser::HighlightRow(std::int32_t row)
{
    if (mResultList != nullptr)
        SelectRow(row);
}

// Marks a row without selecting it: the selection, the footer count and the controller's current
// preset stay as they are.
void PresetBrowser::SetBrowseHighlight(std::int32_t row)
{
    if (mResultList == nullptr)
        return;
    mResultList->SetHighlightRow(row); // brings a highlighted row into view
    mResultList->repaint();
}

void PresetBrowser::ReportError(const std::string& message)
{
    ErrorMessageDialog::ShowOnce(mErrorNotice, getTopLevelComponent(), message);
}

void PresetBrowser::ShowFilterItem(IFilterList& list, std::int32_t item)
{
    auto* component = dynamic_cast<SmartFilledComponent*>(&list);
    // Lists that are not SmartFilledComponents and items out of range are ignored, so the view
    // does not move for them.
    if (component == nullptr || mFilterViewport == nullptr || item < 0 || item >= list.GetItemCount())
        return;
    juce::Viewport& viewport = mFilterViewport->GetViewport();
    juce::Component* content = viewport.getViewedComponent();
    EditableButton* shown = component->GetItem(static_cast<std::size_t>(item));
    if (content == nullptr || shown == nullptr || !content->isParentOf(shown))
        return;
    // The item may sit several levels deep, so its bounds are converted to the coordinates of the
    // scrolled content.
    const juce::Rectangle<int> area = content->getLocalArea(shown, shown->getLocalBounds());
    // Puts the item's top at mid-height of the view. An item at 500 in a view 200 high scrolls to
    // 400; one at 60 would give -40 and is held at 0.
    viewport.setViewPosition(viewport.getViewPositionX(), std::max(0, area.getY() - viewport.getHeight() / 2));
}

} // namespace Velmora::JuceVelmoraLib
