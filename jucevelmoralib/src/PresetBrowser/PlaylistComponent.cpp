/*
 * Shows the playlists as a column of editable buttons with an "add" entry at the end, and turns
 * clicks, typed names and drops into controller calls. Items and mPlaylists are matched by
 * position, so each change goes to the controller first, then mPlaylists is read again, then the
 * items are relabelled or rebuilt. Selection is kept as a playlist idx, not a position, with -1
 * for none, which lets it survive a rebuild. One timer serves two jobs, the blinking of possible
 * drop targets and the delayed deletion. Dropped presets are appended to a playlist, while a
 * dropped playlist moves into a free idx between two others.
 */
#include "jucevelmoralib/src/PresetBrowser/PlaylistComponent.h"

#include <algorithm>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowser.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserResultList.h"
#include "jucevelmoralib/src/dialogs/OkCancelDialog.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

using namespace PresetBrowserNames;

using DeclarativeUI::SmartComponent;

PlaylistComponent::PlaylistComponent(const std::string& name, PresetBrowserController* controller, Settings settings)
    : EditableSmartFilledComponent(name, controller, std::move(settings)), mDraggingLine(name + "_DraggingLine")
{
    // Items are labelled with their index, not their name: no label is ever a matching name, so
    // the list shows every playlist whatever the element asks of names that stop matching.
    mSettings.notMatching = kShow;
    addChildComponent(mDraggingLine);
    // The line lies over the items and must not take the mouse from them.
    mDraggingLine.setInterceptsMouseClicks(false, false);
    RegisterSignal<void()>(kPlaylistSignalUpdatePresetInfo, DeclarativeUI::e_void_void, &mUpdatePresetInfo);
    RegisterSignal<void()>(kPlaylistSignalStudioViewSwitchInstrument, DeclarativeUI::e_void_void,
                           &mStudioViewSwitchInstrument);
    RegisterSignal<void(int)>(kPlaylistSignalStudioViewSwitchInstrumentId, DeclarativeUI::e_void_int,
                              &mStudioViewSwitchInstrumentId);
    RegisterSlot<void(int)>(kPlaylistSlotStartDraggingPresetList, DeclarativeUI::e_void_int, [this](int count) {
        // The targets are worked out once at the start of the drag. The first tick follows after
        // 10 ms, and timerCallback then goes on at 100 ms.
        ComputeDroppable(count);
        mBlinkCountdown = 10;
        startTimer(10);
    });
    RegisterSlot<void(int)>(kPlaylistSlotSetStudioView, DeclarativeUI::e_void_int, [this](int value) {
        mStudioView = value > 0;
        mCurrentPosition = -1;
        mStudioInstrument = 0;
        // Turning the view on selects the playlist with idx 0, turning it off selects none. The
        // position is cleared explicitly above, because SelectPlaylist leaves it alone when the
        // idx does not change.
        SelectPlaylist(value > 0 ? 0 : -1);
        mMouseDownVoid();
    });
    RegisterSlot<void(int)>(kPlaylistSlotStudioViewSwitchInstrument, DeclarativeUI::e_void_int, [this](int id) {
        // A nonzero id switches the studio view on by itself. An id of 0 is obeyed only if the
        // view is already on.
        if (id != 0)
            mStudioView = true;
        if (!mStudioView)
            return;
        mStudioInstrument = id;
        mCurrentPosition = 0;
        mMouseDownVoid();
        mStudioViewSwitchInstrument();
    });
}

PlaylistComponent::~PlaylistComponent()
{
    stopTimer();
}

PlaylistComponent* PlaylistComponent::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                          DeclarativeUI::UIBuilder& builder)
{
    return new PlaylistComponent(name, ControllerOf(builder), ReadSettings(element, builder.GetRootAttribute(), true));
}

// ---- Items ------------------------------------------------------------------------------------------------

SqlClause PlaylistComponent::GetNamesQuery(const SqlClause&, const std::string&)
{
    // Both arguments are ignored, so the browser's filters do not narrow the playlists. The order
    // by idx matters, since names and mPlaylists entries are paired by position.
    return {"SELECT DISTINCT Playlists.name FROM Playlists WHERE instrument_id = " +
                std::to_string(GetCurrentInstrumentId()) + " ORDER BY idx ASC",
            {}};
}

void PlaylistComponent::SetItems(const std::vector<std::string>& names, bool replaceMatching, bool)
{
    std::vector<std::string> withAdd = names;
    withAdd.push_back(EditableButton::kAddLabel);
    // Only the count is compared, so a list of the same length keeps its items. A caller that
    // needs fresh ones sets mItemCount to 0 first; withAdd holds at least the add label, so 0
    // cannot match.
    if (withAdd.size() == mItemCount)
        return;
    // The items are about to be destroyed, so this list is taken off their listener sets first.
    for (const auto& item : mItems)
        item->RemoveListener(this);
    mItems.clear();
    mItemCount = 0;
    SmartFilledComponent::SetItems(withAdd, replaceMatching, false);
    mProgramFlag = false;
    mPlaylists = mController != nullptr ? mController->getPlaylists() : std::vector<PlaylistInfo>{};
    // Written as i + 1 < mItemCount to leave out the add entry and to stay correct for a count of
    // 0, where mItemCount - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < mItemCount; ++i)
        SetupPlaylistItem(i);
    SetupAddItem();
    UpdateHeight();
}

void PlaylistComponent::RebuildItems()
{
    std::vector<std::string> names;
    mPlaylists = mController->getPlaylists();
    for (const PlaylistInfo& info : mPlaylists)
        names.push_back(info.name);
    mItemCount = 0; // forces the rebuild
    SetItems(names, true, false);
}

PlaylistInfo PlaylistComponent::GetPlaylistInfo(std::size_t position)
{
    // A position beyond the playlists, such as that of the add entry, gives idx -1, the same value
    // that stands for no playlist.
    if (position < mPlaylists.size())
        return mPlaylists[position];
    return {"", -1, false};
}

std::string PlaylistComponent::GetPlaylistLabel(const PlaylistInfo& info)
{
    // The label counts from one: idx 4 with the name "Bass" reads "5 - Bass".
    return std::to_string(info.idx + 1) + " - " + info.name;
}

void PlaylistComponent::SetupPlaylistItem(std::size_t position)
{
    EditableButton& item = *mItems[position];
    // A click on a playlist selects it, so its text box stays closed until the edit icon opens it.
    item.GetTextBox().SetEditable(false);
    item.CloseEditor();
    item.SetOpensEditorOnClick(false);
    const PlaylistInfo info = GetPlaylistInfo(position);
    item.SetText(GetPlaylistLabel(info));
    item.SetJustification(GetJustification());
    // Factory playlists get neither drag nor icons, which is what keeps them from being moved,
    // renamed or deleted through this list.
    if (!info.factory) {
        item.SetDraggable(true, kDragDescription);
        item.AddDeleteIcon();
        item.AddEditIcon();
        // The list listens to the icons too; their clicks arrive in onSmartComponentClicked, where
        // PlaylistItemIndexOf leads back to the item.
        for (Button* icon : {item.GetDeleteIcon(), item.GetEditIcon()})
            icon->AddListener(this);
    }
    item.repaint();
}

void PlaylistComponent::SetupAddItem()
{
    if (mItemCount == 0)
        return;
    EditableButton& item = *mItems[mItemCount - 1];
    item.SetText(EditableButton::kAddLabel);
    item.GetTextBox().SetEditable(true);
    item.SetOpensEditorOnClick(true);
    item.SetJustification(juce::Justification::centred);
    // The add entry disappears once no further index can be given out.
    item.setVisible(NextPlaylistIndex() >= 0 && NextPlaylistIndex() < kMaxPlaylists);
    item.CloseEditor();
    // The flag marks toggles made by the code itself, as opposed to clicks by the user.
    mUpdatingItem = true;
    item.SetToggleState(false);
    mUpdatingItem = false;
}

void PlaylistComponent::ResetSelection()
{
    SmartFilledComponent::ResetSelection();
    SetupAddItem();
    SelectPlaylist(-1);
}

// Gives the idx after the last playlist, or -1 when that would reach kMaxPlaylists. Gaps are not
// filled: playlists at 0, 1 and 5 give 6. The last entry is taken as the highest, so this depends
// on the controller returning playlists in ascending idx order.
std::int32_t PlaylistComponent::NextPlaylistIndex()
{
    const std::vector<PlaylistInfo> playlists = mController->getPlaylists();
    if (playlists.empty())
        return 0;
    const std::int32_t highest = playlists.back().idx;
    return highest >= kMaxPlaylists - 1 ? -1 : highest + 1;
}

// Gives the slot after the last filled one, so presets are appended and gaps stay: with slots 0, 1
// and 4 filled the answer is 5, and an empty playlist gives 0. The result is -1 for an idx that
// has no playlist and for a playlist whose last slot is taken. The last filled slot seen wins, so
// slots have to come in ascending order.
std::int32_t PlaylistComponent::NextFreeSlot(std::int32_t idx)
{
    const std::vector<PlaylistInfo> playlists = mController->getPlaylists();
    if (std::none_of(playlists.begin(), playlists.end(), [idx](const PlaylistInfo& info) { return info.idx == idx; }))
        return -1;
    std::int32_t next = 0;
    for (const PlaylistSlot& slot : mController->getPlaylistPresetPaths(idx))
        if (!slot.path.empty())
            next = slot.idx + 1;
    return next >= kSlots ? -1 : next;
}

void PlaylistComponent::AddItem(const std::string& name)
{
    const std::int32_t idx = NextPlaylistIndex();
    if (idx < 0)
        return;
    CLog::Instance()->Log("gui", 2, "Add Playlist ", name, " in index ", idx);
    // The playlist is stored and mPlaylists read again before the item is set up, because
    // SetupPlaylistItem takes the label and the factory flag from there.
    mController->addPlaylist(name, idx, false);
    mPlaylists = mController->getPlaylists();
    EditableSmartFilledComponent::AddItem(name);
    // The add entry stays last, so the new playlist is the item before it.
    SetupPlaylistItem(mItemCount - 2);
    mItems[mItemCount - 2]->CloseEditor();
    mUpdatingItem = true;
    mItems[mItemCount - 2]->SetToggleState(false);
    mUpdatingItem = false;
    // Together with the toggle reset above, this leaves the new playlist unselected.
    mSelection.erase(name);
    SetupAddItem();
    UpdateHeight();
}

// ---- Selection ----------------------------------------------------------------------------------------------

void PlaylistComponent::SelectPlaylist(std::int32_t idx)
{
    // A preset position belongs to one playlist, so a change of playlist clears it, while
    // selecting the same one again keeps it. Nothing is announced here; callers that need it call
    // mMouseDownVoid themselves.
    if (idx != mCurrentPlaylist)
        mCurrentPosition = -1;
    mCurrentPlaylist = idx;
    mUpdatingItem = true;
    for (std::size_t i = 0; i + 1 < mItemCount; ++i) {
        EditableButton& item = *mItems[i];
        // The test for idx >= 0 is needed because -1 means no selection and is also the idx
        // GetPlaylistInfo gives for a missing entry. Without it, clearing the selection could
        // toggle such an item on.
        if (GetPlaylistInfo(i).idx == idx && idx >= 0) {
            item.SetToggleState(true);
        } else {
            item.CloseEditor();
            item.SetToggleState(false);
        }
    }
    mUpdatingItem = false;
}

void PlaylistComponent::SelectPlaylistIfChanged(std::int32_t idx)
{
    // Calls mMouseDownVoid only on a real change, so repeated requests for the same playlist do no
    // work.
    if (idx != mCurrentPlaylist) {
        SelectPlaylist(idx);
        mMouseDownVoid();
    }
}

void PlaylistComponent::SetPlaylistPosition(std::int32_t position)
{
    if (position != mCurrentPosition) {
        mCurrentPosition = position;
        mMouseDownVoid();
    }
}

void PlaylistComponent::NextStudioInstrument()
{
    // Walks through the ids 0 to 19 with wrap-around until it meets a listed one: from 18 it tries
    // 19, then 0. Twenty steps make a full lap, so if no other id is listed it ends where it
    // began, and the loop cannot run forever.
    for (int step = 0; step < 20; ++step) {
        mStudioInstrument = (mStudioInstrument + 1) % 20;
        if (IsListedInstrument(static_cast<std::uint32_t>(mStudioInstrument)))
            break;
    }
    mStudioViewSwitchInstrumentId(mStudioInstrument);
}

// Finds the item a component belongs to, either as the item itself or as one of its icons, and
// tells through the flags which icon it was. The add entry counts as an item, so callers have to
// sort it out by its index.
int PlaylistComponent::PlaylistItemIndexOf(const SmartComponent* component, bool& isDelete, bool& isEdit) const
{
    isDelete = isEdit = false;
    for (std::size_t i = 0; i < mItemCount; ++i) {
        const EditableButton& item = *mItems[i];
        if (component == &item)
            return static_cast<int>(i);
        if (component == item.GetDeleteIcon()) {
            isDelete = true;
            return static_cast<int>(i);
        }
        if (component == item.GetEditIcon()) {
            isEdit = true;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void PlaylistComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    bool isDelete = false, isEdit = false;
    const int index = PlaylistItemIndexOf(component, isDelete, isEdit);
    // The add entry opens its own editor on a click and does not take part in the selection.
    if (index >= 0 && static_cast<std::size_t>(index) == mItemCount - 1)
        return;
    if (index >= 0 && isDelete) {
        RequestDeletePlaylist(GetPlaylistInfo(static_cast<std::size_t>(index)).idx);
        return;
    }
    if (index >= 0 && isEdit) {
        mItems[static_cast<std::size_t>(index)]->OpenEditor();
        return;
    }
    // Clearing first makes a click on the active item deselect it when it is now toggled off. It
    // also makes SelectPlaylist see a change, so the preset position is reset even when the same
    // playlist is chosen again.
    mCurrentPlaylist = -1;
    if (index >= 0 && mItems[static_cast<std::size_t>(index)]->GetToggleState())
        SelectPlaylist(GetPlaylistInfo(static_cast<std::size_t>(index)).idx);
    mProgramFlag = false;
    mMouseDownVoid();
}

void PlaylistComponent::onSmartComponentTextValidated(SmartComponent* component)
{
    bool isDelete = false, isEdit = false;
    const int index = PlaylistItemIndexOf(component, isDelete, isEdit);
    if (index < 0 || isDelete || isEdit)
        return;
    // Text typed into the add entry is passed to the base class; on the other items it is a new
    // name for an existing playlist.
    if (static_cast<std::size_t>(index) == mItemCount - 1) {
        EditableSmartFilledComponent::onSmartComponentTextValidated(component);
        return;
    }
    EditableButton& item = *mItems[static_cast<std::size_t>(index)];
    const PlaylistInfo info = GetPlaylistInfo(static_cast<std::size_t>(index));
    const std::string typed = item.GetText();
    // Text identical to the shown label, number included, counts as no change.
    if (typed == GetPlaylistLabel(info))
        return;
    CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Update Playlist ", typed, " in index ", info.idx);
    // Renaming uses the same call as adding, with the idx the playlist already has. The label is
    // then rebuilt from the reloaded data, which puts the number back in front of the name.
    mController->addPlaylist(typed, info.idx, false);
    mPlaylists = mController->getPlaylists();
    item.SetText(GetPlaylistLabel(GetPlaylistInfo(static_cast<std::size_t>(index))));
    item.GetTextBox().SetEditable(false);
    item.CloseEditor();
    UpdateHeight();
}

// ---- Deleting ---------------------------------------------------------------------------------------------------

void PlaylistComponent::InitAfterAllGUILoaded(SmartComponent* root)
{
    // The dialog is looked for under the enclosing browser first, then under a browser found
    // anywhere below root, and finally under root itself.
    SmartComponent* browser = findParentComponentOfClass<PresetBrowser>();
    if (browser == nullptr && root != nullptr)
        browser = root->FindSmartChildAs<PresetBrowser>(PresetBrowserNames::kPresetBrowserComponent, true);
    if (browser == nullptr)
        browser = root;
    mDeleteDialog = browser != nullptr
                        ? browser->FindSmartChildAs<OkCancelDialog>(PresetBrowserNames::kPlaylistDeleteDialogComponent, true)
                        : nullptr;
    // A layout without the dialog fails at loading, not at the first deletion.
    if (mDeleteDialog == nullptr)
        HARVEN_THROW("Missing mandatory delete dialog in PresetBrowser");
    EditableSmartFilledComponent::InitAfterAllGUILoaded(root);
}

void PlaylistComponent::RequestDeletePlaylist(std::int32_t idx)
{
    if (mDeleteDialog != nullptr) {
        std::string name;
        for (const PlaylistInfo& info : mPlaylists)
            if (info.idx == idx)
                name = info.name;
        mDeleteDialog->mTitle = "Delete Playlist";
        mDeleteDialog->SetMessage("Are you sure you want to delete the playlist " + juce::String::fromUTF8(name.c_str()) +
                                      " ?",
                                  -1);
        mDeleteDialog->SetCancelButtonVisible(true);
        mDeleteDialog->SetOkButtonEnabled(true);
        // Answered in the callback: no modal loop runs inside a host.
        juce::Component::SafePointer<PlaylistComponent> self(this);
        // The dialog can outlive this list, so the callback holds a safe pointer and checks it
        // before it touches any member.
        mDeleteDialog->ShowModal([self, idx](int result) {
            if (self == nullptr)
                return;
            if (result != 1) { // the OK button; 0 is Cancel or the window closed
                CLog::Instance()->Log("preset", 1, "delete playlist action canceled by the user");
                return;
            }
            // Only the idx is noted; timerCallback does the deletion 100 ms later.
            self->mPendingDeletion = idx;
            self->startTimer(100);
        });
        return;
    }
    // Without a dialog the request goes through unasked. The delay matters here, because this can
    // run inside the click on the item's own delete icon, and deleting at once would rebuild the
    // list and destroy that icon during its event.
    mPendingDeletion = idx;
    startTimer(100);
}

void PlaylistComponent::RestoreFills()
{
    for (std::size_t i = 0; i < mItemCount; ++i) {
        EditableButton& item = *mItems[i];
        item.SetBackgroundColor(item.GetToggleState() ? mSettings.itemActive : mSettings.itemBackground);
    }
}

// Each tick first does one blink step, then carries out a pending deletion, so a deletion asked
// for during the blinking needs no timer of its own. The timer is stopped at the start and runs on
// only if a blink step restarts it.
void PlaylistComponent::timerCallback()
{
    stopTimer();
    if (mBlinkCountdown > 0 && !mDroppable.empty()) {
        // The fill fades in tenths: at 10 it has the full alpha of the active colour, at 5 half,
        // at 1 a tenth.
        const float alpha = static_cast<float>(mBlinkCountdown) * mSettings.itemActive.getFloatAlpha() * 0.1f;
        for (std::size_t i = 0; i < mItemCount && i < mDroppable.size(); ++i)
            if (mDroppable[i])
                mItems[i]->SetBackgroundColor(mSettings.itemActive.withAlpha(alpha));
        repaint();
        --mBlinkCountdown;
        // The timer is started even after the last step. With mDroppable empty, that extra tick
        // takes the other branch and puts the normal fills back.
        startTimer(100);
        if (mBlinkCountdown == 0)
            mDroppable.clear();
    } else if (mBlinkCountdown <= 0 || mDroppable.empty()) {
        RestoreFills();
    }
    if (mPendingDeletion >= 0) {
        const std::int32_t idx = mPendingDeletion;
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Delete Playlist ", idx);
        mController->deletePlaylist(idx);
        RebuildItems();
        // The rebuilt items have lost their toggle state, so a surviving selection is applied
        // again. Its idx is unchanged, which means the preset position is kept.
        if (idx == mCurrentPlaylist)
            mCurrentPlaylist = -1;
        else
            SelectPlaylist(mCurrentPlaylist);
        mMouseDownVoid();
        mPendingDeletion = -1;
        mUpdatePresetInfo();
    }
}

// ---- Drag and drop ------------------------------------------------------------------------------------------------

int PlaylistComponent::ItemIndexAt(juce::Point<int> position) const
{
    for (std::size_t i = 0; i < mItemCount; ++i) {
        const EditableButton& item = *mItems[i];
        // The add entry can be hidden but still has bounds, so hidden items are skipped.
        if (!item.isVisible())
            continue;
        const int y = position.y - item.getY();
        if (y >= 0 && y < item.getHeight() && position.x >= item.getX() && position.x < item.getRight())
            return static_cast<int>(i);
    }
    return -1;
}

// Gives the idx a playlist would get if dropped here, or -1. The pointer must be in the upper
// third of an item, and the idx before that item's must leave a gap. With neighbours at 2 and 5
// and an item 30 pixels high, a pointer 9 pixels below its top gives 3; neighbours at 2 and 3 give
// -1. The first item has no predecessor and the add entry no playlist, so both give -1.
std::int32_t PlaylistComponent::GetReorderIndex(juce::Point<int> position)
{
    const int p = ItemIndexAt(position);
    if (p <= 0 || static_cast<std::size_t>(p) >= mPlaylists.size())
        return -1;
    const EditableButton& item = *mItems[static_cast<std::size_t>(p)];
    const std::int32_t before = mPlaylists[static_cast<std::size_t>(p) - 1].idx;
    if (position.y - item.getY() < item.getHeight() / 3 && before + 1 < mPlaylists[static_cast<std::size_t>(p)].idx)
        return before + 1;
    return -1;
}

void PlaylistComponent::ComputeDroppable(int presetCount)
{
    // Entries start as false, and the loop stops at the last playlist, so the add entry is not a
    // target.
    mDroppable.assign(mItemCount, false);
    for (std::size_t i = 0; i < mItemCount && i < mPlaylists.size(); ++i) {
        const std::int32_t slot = NextFreeSlot(mPlaylists[i].idx);
        mDroppable[i] = slot >= 0 && presetCount + slot < kSlots && !mPlaylists[i].factory;
    }
}

bool PlaylistComponent::isInterestedInDragSource(const SourceDetails& details)
{
    const juce::String description = details.description.toString();
    // Two kinds of drag are taken: rows of the result list and items of this list. The other
    // handlers tell them apart by the same description.
    return description == PresetBrowserResultList::kDragDescription || description == kDragDescription;
}

void PlaylistComponent::HighlightDropTargets(const SourceDetails& details)
{
    const auto* list = dynamic_cast<PresetBrowserResultList*>(details.sourceComponent.get());
    // Worked out again on each move with the real number of dragged rows, since the blinking
    // empties mDroppable when it ends.
    ComputeDroppable(list != nullptr ? static_cast<int>(list->mDraggedRows.size()) : 0);
    const int under = ItemIndexAt(details.localPosition);
    for (std::size_t i = 0; i < mItemCount; ++i) {
        EditableButton& item = *mItems[i];
        // Items that are not under the pointer get their normal fill in the same pass, so the
        // highlight follows the pointer without a record of the last item.
        if (static_cast<int>(i) == under && i < mDroppable.size() && mDroppable[i])
            item.SetBackgroundColor(mSettings.itemHover);
        else
            item.SetBackgroundColor(item.GetToggleState() ? mSettings.itemActive : mSettings.itemBackground);
    }
    repaint();
}

void PlaylistComponent::ShowInsertLine(juce::Point<int> position)
{
    const std::int32_t target = GetReorderIndex(position);
    if (target < 0) {
        mDraggingLine.setVisible(false);
    } else {
        // A target of 0 or more means GetReorderIndex found an item at this point, so the index is
        // not -1 here.
        const EditableButton& item = *mItems[static_cast<std::size_t>(ItemIndexAt(position))];
        // The bar is 5 pixels high and starts 2 above the item, so it straddles the edge: for an
        // item at y 60 it covers 58 to 62.
        mDraggingLine.setBounds(0, item.getY() - 2, getWidth(), 5);
        mDraggingLine.SetBackgroundColor(mSettings.itemActive);
        mDraggingLine.setVisible(true);
        mDraggingLine.toFront(false);
    }
    repaint();
}

void PlaylistComponent::itemDragMove(const SourceDetails& details)
{
    if (details.description.toString() == PresetBrowserResultList::kDragDescription)
        HighlightDropTargets(details);
    else
        ShowInsertLine(details.localPosition);
}

void PlaylistComponent::itemDragExit(const SourceDetails&)
{
    RestoreFills();
    mDraggingLine.setVisible(false);
    repaint();
}

void PlaylistComponent::MovePlaylist(const SourceDetails& details)
{
    mDraggingLine.setVisible(false);
    bool isDelete = false, isEdit = false;
    const int dragged = PlaylistItemIndexOf(dynamic_cast<SmartComponent*>(details.sourceComponent.get()), isDelete, isEdit);
    // The same function placed the insert line, so the playlist lands where the line was shown,
    // and a drop without a line does nothing.
    const std::int32_t target = GetReorderIndex(details.localPosition);
    if (dragged < 0 || target < 0 || static_cast<std::size_t>(dragged) >= mPlaylists.size())
        return;
    // Copied because RebuildItems replaces mPlaylists below.
    const PlaylistInfo moved = mPlaylists[static_cast<std::size_t>(dragged)];
    mController->setPlaylistIndex(moved.name, moved.idx, target);
    const bool wasCurrent = moved.idx == mCurrentPlaylist;
    RebuildItems();
    // The selection follows the playlist to its new idx; if another playlist was selected, its idx
    // has not changed and is applied to the new items.
    SelectPlaylist(wasCurrent ? target : mCurrentPlaylist);
    mMouseDownVoid();
    repaint();
}

void PlaylistComponent::DropPresets(const SourceDetails& details)
{
    const int p = ItemIndexAt(details.localPosition);
    if (p < 0 || static_cast<std::size_t>(p) >= mPlaylists.size())
        return;
    const PlaylistInfo playlist = mPlaylists[static_cast<std::size_t>(p)];
    if (playlist.factory) {
        CLog::Instance()->Log("preset", 3, "Cannot add preset on factory playlist ", playlist.name);
        return;
    }
    const auto* list = dynamic_cast<PresetBrowserResultList*>(details.sourceComponent.get());
    if (list == nullptr)
        return;
    const std::vector<PresetResult>& results = mController->GetResults();
    for (int row : list->mDraggedRows) {
        // Rows outside the current results, and below those without a name or path, are passed
        // over without ending the drop.
        if (row < 0 || static_cast<std::size_t>(row) >= results.size())
            continue;
        const PresetResult& preset = results[static_cast<std::size_t>(row)];
        if (preset.id.mName.empty() || preset.path.empty())
            continue;
        // Asked anew for each row, because the one before has just filled a slot: three rows
        // dropped on a playlist whose last filled slot is 4 go to 5, 6 and 7. Once the playlist is
        // full, each remaining row is logged and skipped.
        const std::int32_t slot = NextFreeSlot(playlist.idx);
        if (slot < 0 || slot >= kSlots) {
            CLog::Instance()->Log("preset", 3, "Cannot add preset idx ", slot, " on playlist ", playlist.idx);
            continue;
        }
        CLog::Instance()->Log("preset", 2, "Add preset ", preset.id.ToString(), " on playlist ", playlist.idx,
                              " at the end - idx:", slot);
        mController->addPresetToPlaylist(mController->getPresetPath(preset.id), playlist.idx, slot);
    }
    repaint();
}

void PlaylistComponent::itemDropped(const SourceDetails& details)
{
    // A drop is not followed by an exit event in JUCE, so the hover fill has to be removed here.
    RestoreFills();
    if (details.description.toString() == PresetBrowserResultList::kDragDescription)
        DropPresets(details);
    else
        MovePlaylist(details);
    // Sent after either kind of drop, even one that changed nothing.
    mUpdatePresetInfo();
}

} // namespace Velmora::JuceVelmoraLib
