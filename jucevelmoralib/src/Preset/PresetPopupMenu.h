#pragma once
// PresetPopupMenu: a pop-up menu of the presets of the preset database, by pack and by type, that
// remembers the preset the user chose and steps to the previous or next preset in the menu's
// order. Every item's result is its preset's 1-based position in the menu's entry list, so one
// preset listed under several submenus has several entries, each item its own.
//
// Menus are shown asynchronously (no modal loop): ShowPopupMenu returns at once and the chosen
// result reaches the caller's completion after the selection has been taken.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucevelmoralib/src/Preset/IPresetManager.h"
#include "jucevelmoralib/src/Preset/PresetData.h"

namespace Velmora::JuceVelmoraLib {

class PresetPopupMenu : public IPresetManager::IListener
{
public:
    enum EMenuKind : std::int32_t
    {
        kPackMenu = 0,
        kTypesMenu = 1,
    };
    static constexpr std::int32_t kAnyInstrument = 20;
    /** The chosen item's result (0 when dismissed or refused), after the selection was taken. */
    using Completion = std::function<void(int)>;

    /** `mode`: 0 single presets, 1 multi presets, 2 all. */
    PresetPopupMenu(IPresetManager* presets, std::int32_t mode);
    ~PresetPopupMenu() override;
    PresetPopupMenu(const PresetPopupMenu&) = delete;
    PresetPopupMenu& operator=(const PresetPopupMenu&) = delete;

    /** Builds the menu of `kind`; with `show`, shows it and returns 0 (the result goes to
        `done`), else returns -1 with the entries filled. Throws std::runtime_error without a
        preset database front end. */
    int ShowPopupMenu(std::int32_t kind, bool show, Completion done = {});
    /** Takes a result of the last built menu: the selection for r > 0 when r names an entry;
        a result beyond the entries is logged and reported as 0. */
    int ApplyResult(int result);
    /** The built menu of the last ShowPopupMenu, for inspection. */
    const juce::PopupMenu& GetBuiltMenu() const { return mBuiltMenu; }

    /** Positions in mEntries; the entry count when nothing changed. */
    std::size_t SelectNext();
    std::size_t SelectPrevious();

    PresetDataId GetSelectedPresetId() const { return mSelectedPresetId; }
    void SetSelectedPresetId(const PresetDataId& id) { mSelectedPresetId = id; }
    void SetTargetComponent(juce::Component* component) { mTargetComponent = component; }
    void SetMinimumWidth(std::int32_t width) { mMinimumWidth = width; }
    void SetItemHeight(std::int32_t height) { mItemHeight = height; }
    void SetFilterEntryShown(bool shown) { mShowFilterEntry = shown; }
    std::int32_t GetMode() const { return mMode; }
    std::int32_t GetInstrumentFilter() const { return mInstrumentFilter; }

    void OnPresetManagerChanged() override { mEntries.clear(); }
    void OnCurrentPresetChanged() override {}

    std::vector<PresetDataId> mEntries;
    std::int32_t mAllTypesStart = 0;
    std::int32_t mAllTypesCount = 0;

private:
    void RefreshInstrumentFilter();
    /** Builds the pack menu without showing it when no entries are held. */
    void EnsureEntries();
    juce::PopupMenu BuildPackMenu();
    juce::PopupMenu BuildTypesMenu(const std::string& pack, std::int32_t origin);
    juce::PopupMenu BuildPresetsMenu(const std::string& pack, std::int32_t origin, const std::string& type);
    juce::PopupMenu BuildFilterMenu();
    void AddItems(juce::PopupMenu& menu, const std::vector<PresetDataId>& ids, bool tickSelected);

    IPresetManager* mPresetManager;
    std::int32_t mMode;
    std::int32_t mInstrumentFilter = 1;
    bool mShowFilterEntry = true;
    PresetDataId mSelectedPresetId;
    std::int32_t mMinimumWidth = 0;
    std::int32_t mItemHeight = 0;
    juce::Component* mTargetComponent = nullptr;
    juce::PopupMenu mBuiltMenu;
    /** Cleared by the destructor: a menu still open then reports to nobody. */
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Velmora::JuceVelmoraLib
