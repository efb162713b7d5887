#pragma once
// The browser's list of the current instrument's playlists ("playlistcomponent"): one item per
// playlist, labelled with its index + 1, " - " and its name, and a last " + " item that creates a
// playlist. User playlists are renamed and deleted through their items' small buttons, reordered
// by dragging an item into a gap of free indexes, and filled by dropping rows dragged from the
// result list; factory playlists can only be selected. Every change goes through the controller,
// which updates the database and rewrites the playlist file.

#include <cstdint>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"
#include "jucevelmoralib/src/PresetBrowser/SmartFilledComponent.h"

namespace Velmora::JuceVelmoraLib {

class OkCancelDialog;

class PlaylistComponent : public EditableSmartFilledComponent,
                          public IPlaylistList,
                          public juce::DragAndDropTarget,
                          private juce::Timer
{
public:
    static constexpr const char* kDragDescription = PresetBrowserNames::kPlaylistDrag;
    static constexpr std::int32_t kMaxPlaylists = 128;
    static constexpr std::int32_t kSlots = 128;

    PlaylistComponent(const std::string& name, PresetBrowserController* controller, Settings settings);
    ~PlaylistComponent() override;
    static PlaylistComponent* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 DeclarativeUI::UIBuilder& builder);

    // Filled-list behaviour
    SqlClause GetNamesQuery(const SqlClause& base, const std::string& alias) override;
    SqlClause GetSelectionClause(const std::string&) override { return {}; }
    using SmartFilledComponent::SetItems;
    void SetItems(const std::vector<std::string>& names, bool replaceMatching, bool program) override;
    void ResetSelection() override;
    void AddItem(const std::string& name) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentTextValidated(DeclarativeUI::SmartComponent* component) override;
    /** Finds the delete confirmation ("missing playlist delete dialog") in the browser panel (in
        the whole GUI when the list stands without one); throws when it is missing. */
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;

    // IPlaylistList
    std::int32_t GetSelectedPlaylist() const override { return mCurrentPlaylist; }
    void SelectPlaylist(std::int32_t idx) override;
    std::int32_t GetSelectedRow() const override { return mCurrentPosition; }
    void SetSelectedRow(std::int32_t row) override { mCurrentPosition = row; }
    void EmitChange() override { mMouseDownVoid(); }
    bool IsStudioView() const override { return mStudioView; }
    std::int32_t GetStudioViewInstrument() const override { return mStudioInstrument; }
    void switchStudioViewInstrument() override { NextStudioInstrument(); }
    void SetCurrentPlaylist(std::int32_t idx) override { SelectPlaylist(idx); }

    void SelectPlaylistIfChanged(std::int32_t idx);
    void SetPlaylistPosition(std::int32_t position);
    std::int32_t NextPlaylistIndex();
    std::int32_t NextFreeSlot(std::int32_t idx);
    static std::string GetPlaylistLabel(const PlaylistInfo& info);
    PlaylistInfo GetPlaylistInfo(std::size_t position);
    /** Asks the delete dialog to confirm; the deletion follows its OK, on the timer. */
    void RequestDeletePlaylist(std::int32_t idx);
    OkCancelDialog* GetDeleteDialog() const { return mDeleteDialog; }
    void NextStudioInstrument();
    int ItemIndexAt(juce::Point<int> position) const;
    std::int32_t GetReorderIndex(juce::Point<int> position);

    // juce::DragAndDropTarget
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    void timerCallback() override;
    void SetupPlaylistItem(std::size_t position);
    void SetupAddItem();
    void RebuildItems();
    void RestoreFills();
    void ComputeDroppable(int presetCount);
    void HighlightDropTargets(const SourceDetails& details);
    void ShowInsertLine(juce::Point<int> position);
    void MovePlaylist(const SourceDetails& details);
    void DropPresets(const SourceDetails& details);
    int PlaylistItemIndexOf(const DeclarativeUI::SmartComponent* component, bool& isDelete, bool& isEdit) const;

    std::int32_t mCurrentPlaylist = 0;
    std::int32_t mCurrentPosition = 0;
    std::int32_t mPendingDeletion = -1;
    std::int32_t mBlinkCountdown = 10;
    std::vector<bool> mDroppable;
    bool mStudioView = false;
    std::int32_t mStudioInstrument = 0;
    DeclarativeUI::SmartComponent mDraggingLine;
    OkCancelDialog* mDeleteDialog = nullptr; ///< not owned
    std::vector<PlaylistInfo> mPlaylists;
    DeclarativeUI::Signal<void()> mUpdatePresetInfo;
    DeclarativeUI::Signal<void()> mStudioViewSwitchInstrument;
    DeclarativeUI::Signal<void(int)> mStudioViewSwitchInstrumentId;
};

} // namespace Velmora::JuceVelmoraLib
