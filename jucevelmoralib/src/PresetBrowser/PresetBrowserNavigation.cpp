// Next and previous, selection by index, program change and bank select, and the hardware
// controller's browsing of presets and filters.

#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

namespace {

// Compares pack and name only. Rows that differ just in path or instrument count as the same
// preset, and a preset placed in two playlist slots matches itself twice.
bool SamePreset(const PresetDataId& a, const PresetDataId& b)
{
    return a.mPack == b.mPack && a.mName == b.mName;
}

// A playlist's query also returns slots that hold no preset, so a row in the results need not be
// one that can become current.
bool Loadable(const PresetResult& row)
{
    return row.id.mInstrumentId != 0 && !row.path.empty();
}

} // namespace

// The index must be in range: it is not checked here, so callers test it first. Setting
// mBrowsePosition to -1 ends a pending browse, and the next browsePreset starts from this row.
void PresetBrowserController::MakeCurrent(std::int32_t index)
{
    const PresetResult& row = mModel.mResults[static_cast<std::size_t>(index)];
    mModel.mCurrentPreset = row.id;
    mModel.mCurrentPresetPath = row.path;
    mModel.mCurrentIndex = index;
    mModel.mBrowsePosition = -1;
}

std::int32_t PresetBrowserController::findResultIndex(const PresetDataId& id, std::int32_t hint) const
{
    const auto count = static_cast<std::int32_t>(mModel.mResults.size());
    // The hint keeps duplicates apart. With one preset in rows 3 and 9 and row 9 current, the hint
    // answers 9, while the scan below would answer 3 and Next would go to 4 instead of 10. A stale
    // hint fails the comparison and falls through to the scan.
    if (hint >= 0 && hint < count && SamePreset(mModel.mResults[static_cast<std::size_t>(hint)].id, id))
        return hint;
    for (std::int32_t i = 0; i < count; ++i)
        if (SamePreset(mModel.mResults[static_cast<std::size_t>(i)].id, id))
            return i;
    return -1;
}

// An index out of range or a row that is not loadable changes nothing: the current preset and a
// pending browse position both stay.
void PresetBrowserController::selectResult(std::int32_t index)
{
    if (index < 0 || index >= static_cast<std::int32_t>(mModel.mResults.size()))
        return;
    if (Loadable(mModel.mResults[static_cast<std::size_t>(index)]))
        MakeCurrent(index);
}

// Rows without a path are skipped. The first row with a path ends the search either way: if its
// instrument id is 0, nothing is selected and no later row is tried.
void PresetBrowserController::selectFirstLoadableFrom(std::int32_t start)
{
    const auto count = static_cast<std::int32_t>(mModel.mResults.size());
    if (start < 0 || start >= count)
        return;
    for (std::int32_t i = start; i < count; ++i) {
        const PresetResult& row = mModel.mResults[static_cast<std::size_t>(i)];
        if (row.path.empty())
            continue;
        if (row.id.mInstrumentId != 0)
            MakeCurrent(i);
        return;
    }
}

void PresetBrowserController::selectLastLoadableUpTo(std::int32_t start)
{
    if (start < 0 || start >= static_cast<std::int32_t>(mModel.mResults.size()))
        return;
    for (std::int32_t i = start; i >= 0; --i) {
        const PresetResult& row = mModel.mResults[static_cast<std::size_t>(i)];
        if (row.path.empty())
            continue;
        if (row.id.mInstrumentId != 0)
            MakeCurrent(i);
        return;
    }
}

// Answers -1 for an unnamed current preset before any search, since an empty name could match a
// row that has none.
std::int32_t PresetBrowserController::CurrentRow() const
{
    return mModel.mCurrentPreset.mName.empty() ? -1 : findResultIndex(mModel.mCurrentPreset, mModel.mCurrentIndex);
}

// Non-zero only while playlist 0 is selected in playlist mode with the studio view on. For getNext
// and getPrevious, 0 means that rows of every instrument count.
std::int32_t PresetBrowserController::StudioViewInstrument() const
{
    const bool active = mPlaylistsList != nullptr && mPlaylistMode && mPlaylistsList->GetSelectedPlaylist() == 0 &&
                        mPlaylistsList->IsStudioView();
    return active ? mPlaylistsList->GetStudioViewInstrument() : 0;
}

// Does not wrap: past the last row, or with no rows, the answer is -1. The answer 0 also covers
// two cases that are not a step to row 0: a start without a current row, and a change of the
// studio view's instrument.
std::int32_t PresetBrowserController::getNext()
{
    const auto count = static_cast<std::int32_t>(mModel.mResults.size());
    const std::int32_t current = CurrentRow();
    if (current < 0) {
        if (count == 0)
            return -1;
        selectFirstLoadableFrom(0);
        return 0;
    }
    std::int32_t next = current + 1;
    if (const std::int32_t instrument = StudioViewInstrument(); instrument != 0) {
        CLog::Instance()->Log("preset", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "Next Preset in Studio View with Instrument Id ", instrument);
        while (next < count && mModel.mResults[static_cast<std::size_t>(next)].id.mInstrumentId != instrument)
            ++next;
        // The instrument has no further row, so the playlists list changes the instrument and no
        // preset is selected here.
        if (next >= count) {
            mPlaylistsList->switchStudioViewInstrument();
            return 0;
        }
    }
    if (next >= count)
        return -1;
    selectFirstLoadableFrom(next);
    // The index comes from the model because the search may pass empty slots: from row 4 with rows
    // 5 and 6 empty it gives 7. If nothing was selected it is the index from before.
    return mModel.mCurrentIndex;
}

std::int32_t PresetBrowserController::getPrevious()
{
    const std::int32_t current = CurrentRow();
    if (current < 0) {
        if (mModel.mResults.empty())
            return -1;
        // The search runs downwards, so row 0 is the only one tried.
        selectLastLoadableUpTo(0);
        return 0;
    }
    if (current == 0)
        return -1;
    std::int32_t previous = current - 1;
    if (const std::int32_t instrument = StudioViewInstrument(); instrument != 0) {
        CLog::Instance()->Log("preset", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "Previous Preset in Studio View with Instrument Id ", instrument);
        while (previous >= 0 && mModel.mResults[static_cast<std::size_t>(previous)].id.mInstrumentId != instrument)
            --previous;
        if (previous < 0) {
            mPlaylistsList->switchStudioViewInstrument();
            return 0;
        }
    }
    selectLastLoadableUpTo(previous);
    return mModel.mCurrentIndex;
}

// Playlist rows are ordered by slot, and a new playlist gets all 128 slots, so program 5 is row 5
// even when earlier slots are empty.
void PresetBrowserController::selectPresetByProgramChange(std::int32_t index)
{
    mPlaylistMode = true;
    if (mBrowser != nullptr)
        mBrowser->RefreshResults(true);
    // Must come before selectResult, which reads the index against the rows loaded here. It may
    // also replace mFilter.playlistKey with the index of a moved playlist, which the comparisons
    // below then use.
    showPlaylist(mFilter.playlistKey);
    selectResult(index);
    if (mPlaylistsList != nullptr) {
        if (mPlaylistsList->GetSelectedPlaylist() != mFilter.playlistKey) {
            mPlaylistsList->SelectPlaylist(mFilter.playlistKey);
            mPlaylistsList->EmitChange();
        }
        if (mPlaylistsList->GetSelectedRow() != index) {
            mPlaylistsList->SetSelectedRow(index);
            mPlaylistsList->EmitChange();
        }
    }
    if (mBrowser != nullptr)
        mBrowser->HighlightRow(index);
}

void PresetBrowserController::selectPlaylistByBank(std::int32_t bank)
{
    if (!mPlaylistMode) {
        mPlaylistMode = true;
        if (mBrowser != nullptr)
            mBrowser->RefreshResults(true);
    }
    // Without the on-screen playlists list, which makes a selected bank current, the bank
    // becomes current here.
    if (mPlaylistsList == nullptr)
        mFilter.playlistKey = bank;
    // With a list attached, key 2 and bank 5 skip this call and the list's change signal below
    // carries the switch. Without a list the key was just set to 5, so the playlist is loaded
    // here.
    if (bank == mFilter.playlistKey)
        showPlaylist(bank);
    if (mPlaylistsList != nullptr && mPlaylistsList->GetSelectedPlaylist() != bank) {
        mPlaylistsList->SelectPlaylist(bank);
        mPlaylistsList->EmitChange();
    }
}

// Moves only the browse position and the highlight. The current preset stays until
// ApplyPendingSelection or a selection through MakeCurrent.
std::string PresetBrowserController::browsePreset(std::int32_t step)
{
    std::int32_t start = mModel.mBrowsePosition;
    if (start < 0) {
        start = findResultIndex(mModel.mCurrentPreset, mModel.mCurrentIndex);
        if (start < 0)
            start = 0;
    }
    const auto count = static_cast<std::int32_t>(mModel.mResults.size());
    if (count == 0)
        return "";
    // Wraps at both ends for a step of any size, as % keeps the sign of a negative value. With 10
    // rows, start 2 and step -25: -13 % 10 is -3, and adding 10 gives row 7. A start left from a
    // longer list also lands in range.
    const std::int32_t position = ((step + count + start) % count + count) % count;
    mModel.mBrowsePosition = position;
    if (mBrowser != nullptr && mBrowser->HasResultList())
        mBrowser->SetBrowseHighlight(position);
    return mModel.mResults[static_cast<std::size_t>(position)].id.mName;
}

void PresetBrowserController::browsePresetTimed(std::int32_t step)
{
    browsePreset(step);
    StartTimer(kBrowseTimer, kBrowseDelayMs);
}

void PresetBrowserController::ApplyPendingSelection()
{
    std::int32_t position = mModel.mBrowsePosition;
    // The results may have been replaced since the browse step, so the position is checked again.
    if (position < 0 || position >= static_cast<std::int32_t>(mModel.mResults.size())) {
        position = -1;
    } else if (Loadable(mModel.mResults[static_cast<std::size_t>(position)])) {
        MakeCurrent(position);
    }
    // MakeCurrent clears this only for a loadable row; the other cases need it cleared here.
    mModel.mBrowsePosition = -1;
    if (mBrowser != nullptr && position != -1) {
        mBrowser->LoadRow(position);
        if (mBrowser->HasResultList())
            mBrowser->SetBrowseHighlight(-1);
    } else if (position != -1 && mModel.mCurrentIndex == position) {
        LoadChosenPreset();
    }
}

// The order of these lists defines one running numbering of all filter items, which
// filterCursorPosition and moveFilterCursor share. Playlists are not part of it.
std::vector<IFilterList*> PresetBrowserController::BrowsableLists() const
{
    std::vector<IFilterList*> lists;
    for (IFilterList* list : {mTypesList, mFactoryPacksList, mUserPacksList, mCharacteristicsList, mInstrumentsList})
        if (list != nullptr)
            lists.push_back(list);
    return lists;
}

std::int32_t PresetBrowserController::filterCursorPosition() const
{
    std::int32_t before = 0;
    for (const IFilterList* list : BrowsableLists()) {
        // At most one list is expected to have a cursor, as moveFilterCursor leaves it. With 10
        // items in the first list and the cursor on item 3 of the second, the position is 13.
        if (list->GetCursor() >= 0)
            return before + list->GetCursor();
        before += list->GetItemCount();
    }
    return -1;
}

FilterItemInfo PresetBrowserController::browseFilter(std::int32_t step)
{
    const std::int32_t cursor = filterCursorPosition();
    // Without a cursor the size of the step is ignored and the search starts at item 0; only its
    // sign still sets the direction.
    return moveFilterCursor(cursor < 0 ? 0 : cursor + step, step >= 0);
}

// Works in two passes: the first finds an available item near the target in the running numbering,
// the second puts the cursor there and removes it from the other lists. If nothing is found, the
// cursors stay as they were.
FilterItemInfo PresetBrowserController::moveFilterCursor(std::int32_t target, bool forward)
{
    const std::vector<IFilterList*> lists = BrowsableLists();
    std::int32_t total = 0;
    for (const IFilterList* list : lists)
        total += list->GetItemCount();
    if (total <= 0)
        return {};
    // With lists of 10, 5 and 8 items, target 23 becomes 0 and target -1 becomes 22, the last item
    // of the third list.
    const std::int32_t t = ((target % total) + total) % total;
    std::int32_t found = -1;
    std::int32_t first = -1;
    std::int32_t base = 0;
    for (const IFilterList* list : lists) {
        const std::int32_t count = list->GetItemCount();
        if (t >= base && t < base + count) {
            const std::int32_t idx = list->nextAvailableItem(t - base, forward);
            if (idx >= 0) {
                found = base + idx;
                break;
            }
            // Going backwards, found already holds the last available item of an earlier list,
            // which is the nearest one before the target.
            if (!forward && found >= 0)
                break;
            // Going forwards, a match from an earlier list lies behind the target. It is dropped
            // here but stays in first, for the wrap after the loop. Going backwards, later lists
            // then overwrite found, so the search wraps to the end.
            found = -1;
        } else {
            const std::int32_t idx = list->nextAvailableItem(forward ? 0 : count - 1, forward);
            if (idx >= 0) {
                found = base + idx;
                if (first < 0)
                    first = found;
                if (forward && base + count > t)
                    break;
            }
        }
        base += count;
    }
    if (forward && found < 0)
        found = first;
    if (found < 0)
        return {};
    FilterItemInfo info;
    base = 0;
    for (IFilterList* list : lists) {
        const std::int32_t count = list->GetItemCount();
        // Read before SetCursor, so that the item losing the cursor can be redrawn as well.
        const std::int32_t old = list->GetCursor();
        const std::int32_t cursor = found >= base && found < base + count ? found - base : -1;
        list->SetCursor(cursor);
        if (old >= 0)
            list->RefreshItem(old);
        if (cursor >= 0) {
            list->RefreshItem(cursor);
            info = list->filterItemInfo();
            if (mBrowser != nullptr)
                mBrowser->ShowFilterItem(*list, cursor);
        }
        base += count;
    }
    return info;
}

FilterItemInfo PresetBrowserController::validateFilter()
{
    FilterItemInfo info;
    for (IFilterList* list : BrowsableLists()) {
        if (list->GetCursor() < 0)
            continue;
        info = list->filterItemInfo();
        // The item is read before the toggle and its flag flipped, so the caller gets the state
        // after it. Without a cursor the answer is a default item, and the results are still
        // refreshed.
        info.selected = !info.selected;
        list->toggleCursorItem();
        break;
    }
    if (mBrowser != nullptr)
        mBrowser->RefreshResults(true);
    else
        reapplyFilter();
    return info;
}

// True only when the filter was set. Switching it off answers false, as does an instrument that is
// not among the available names, which leaves the selection alone.
bool PresetBrowserController::selectCurrentInstrumentFilter(bool on)
{
    if (mModel.mMultiInstrument.empty() || mInstrumentsList == nullptr)
        return false;
    bool answer = false;
    if (on) {
        if (mInstrumentsList->GetAvailableNames().count(mModel.mMultiInstrument) != 0) {
            mInstrumentsList->SetSelection({mModel.mMultiInstrument});
            answer = true;
        }
    } else {
        mInstrumentsList->ClearSelection();
    }
    if (mBrowser != nullptr)
        mBrowser->RefreshResults(true);
    else
        reapplyFilter();
    return answer;
}

void PresetBrowserController::clearFilters()
{
    // The instruments list is the only optional one; if another list or the browser is absent, no
    // filter is cleared.
    if (mFactoryPacksList == nullptr || mUserPacksList == nullptr || mTypesList == nullptr ||
        mCharacteristicsList == nullptr || mPlaylistsList == nullptr || mBrowser == nullptr)
        return;
    for (IFilterList* list : {mFactoryPacksList, mUserPacksList, mTypesList, mCharacteristicsList,
                              static_cast<IFilterList*>(mPlaylistsList), mInstrumentsList})
        if (list != nullptr)
            list->ClearSelection();
    // The sort settings are passed back in, so the order of the list outlives the clearing.
    filterPresetList("", false, mFilter.sortColumn, mFilter.sortDescending, mFilter.secondarySortColumn,
                     mFilter.secondarySortDescending);
    mBrowser->RefreshResults(false);
    mBrowser->ShowPreset(mModel.mCurrentPreset, mModel.mCurrentPresetPath);
}

} // namespace Velmora::JuceVelmoraLib
