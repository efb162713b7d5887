#pragma once
// Preset pickers outside the browser.
//
// PresetLoaderComponent ("presetloader"): a label showing a preset name; a press opens the preset
// pop-up menu and a choice shows the chosen name and emits "ComponentChanged". Loading the preset
// is left to whatever the description connects to that signal.
//
// PresetMultiLoaderComponent ("presetmultiloader"): one row of voices of the current multi, each
// a loader with optional Single, previous, next and save buttons and a group badge. Voices whose
// presets share a name form a group: choosing a preset in one voice loads it into the whole group.
// The badge's menu moves a voice into another group (copying that group's preset and parameters).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/Preset/IPresetManager.h"
#include "jucevelmoralib/src/Preset/PresetPopupMenu.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}
class Button;
class PresetSavePopup;

class PresetLoaderComponent : public DeclarativeUI::SmartComponent
{
public:
    /** `mode`: 0 single presets, 1 multi presets, 2 all. */
    PresetLoaderComponent(const std::string& name, IPresetManager* presets, std::int32_t mode);
    ~PresetLoaderComponent() override;
    static PresetLoaderComponent* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 DeclarativeUI::UIBuilder& builder);
    /** "single" 0, "multi" 1, anything else (or nothing) 2. */
    static std::int32_t ModeFromText(const char* text);

    void SetPresetDataId(const PresetDataId& id, bool emit);
    PresetDataId GetPresetDataId() const { return mPopupMenu.GetSelectedPresetId(); }
    void UpdateModifiedMark();
    void ClearPresetDataId();
    void SetFilterEntryShown(bool shown) { mPopupMenu.SetFilterEntryShown(shown); }
    PresetPopupMenu& GetPopupMenu() { return mPopupMenu; }

    void mouseDown(const juce::MouseEvent& event) override;
    void enablementChanged() override;

private:
    IPresetManager* mPresetManager;
    PresetPopupMenu mPopupMenu;
    DeclarativeUI::Signal<void(const std::string&)> mOpenPopup;
};

class PresetMultiLoaderComponent : public DeclarativeUI::SmartComponent,
                                   public DeclarativeUI::ISmartComponentListener,
                                   public IPresetManager::IListener,
                                   public SavePopupListener
{
public:
    struct Voice
    {
        std::int32_t index = -1;
        Button* next = nullptr;
        Button* previous = nullptr;
        Button* save = nullptr;
        Button* single = nullptr;
        PresetLoaderComponent* loader = nullptr;
        PresetDataId id;
        DeclarativeUI::SmartComponent* badge = nullptr;
        std::int32_t group = -1;
    };

    PresetMultiLoaderComponent(const std::string& name, IPresetManager* presets, std::int32_t voiceCount,
                               std::int32_t referenceSlot);
    ~PresetMultiLoaderComponent() override;
    static PresetMultiLoaderComponent* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 DeclarativeUI::UIBuilder& builder);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    void OnPresetManagerChanged() override;
    void OnCurrentPresetChanged() override;
    void OnPresetModifiedStateChanged(const PresetDataId& id, bool isChild) override;
    void PopupSaveOk(const PresetDataId& id) override;

    void LoadGroupPreset(const std::string& loaderName);
    void ChangeActiveGroup(int direction);
    /** Entry g: the first voice of group g; a free record for a number no voice uses. */
    std::vector<Voice> GetDistinctGroups() const;
    void RebuildGroups();
    void SendSingleStateChanged();
    void StoreVoicePresetsInManager();
    PresetDataId GetVoicePresetId(std::int32_t voice) const;
    /** The badge's menu: "Assign To", one item per used group, "Create New group". */
    juce::PopupMenu BuildGroupMenu() const;
    /** Applies a result of the badge menu to voice `voice`. */
    void AssignVoiceToGroup(std::int32_t voice, int result);

    const std::vector<Voice>& GetVoices() const { return mVoices; }
    std::int32_t GetActiveGroup() const { return mActiveGroup; }

private:
    PresetDataId ReferenceId() const;
    std::vector<PresetDataId> ReferenceChildren() const;
    void StepVoice(Voice& voice, bool forward);

    IPresetManager* mPresetManager;
    PresetSavePopup* mSavePopup = nullptr;
    std::int32_t mSaveVoice = -1;
    std::int32_t mReferenceSlot;
    std::vector<Voice> mVoices;
    std::int32_t mVoiceCount;
    std::int32_t mActiveGroup = -1;
    DeclarativeUI::Signal<void(int, int)> mChildrenStateChanged;
    DeclarativeUI::Signal<void(const std::string&)> mGroupNameChanged;
    DeclarativeUI::Signal<void(const std::string&)> mGroupNumberChanged;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Velmora::JuceVelmoraLib
