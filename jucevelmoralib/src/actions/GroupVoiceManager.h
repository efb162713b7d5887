#pragma once
// Ties together, per voice of the instrument, a group combo box (the voice group the voice plays
// in) and an edit button (edit that voice's group). Keeps the current edited group, shows it on
// the edit buttons, announces it through "CurrentEditedGroupChanged", follows a bound parameter,
// and offers on each group combo box a menu that moves the voice to a group in use or to a new
// group, first made a copy of the group being edited. The menu answers asynchronously.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

class Button;
class Combobox;
class IPresetManager;
namespace DeclarativeUI {
class UIBuilder;
}

class GroupVoiceManager : public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::Signals,
                          public DeclarativeUI::Slots,
                          public DeclarativeUI::IViewControlled
{
public:
    struct VoiceEntry
    {
        std::int32_t mVoiceIdx = 0;
        Button* mEditButton = nullptr;
        Combobox* mGroupCombo = nullptr;
    };

    GroupVoiceManager(const std::string& name, std::int32_t nbVoices, IPresetManager* presets,
                      DeclarativeUI::UIBuilder* builder, std::uint32_t paramId);
    ~GroupVoiceManager() override;

    /** Reads a "groupvoicemanager" element; description errors throw Velmora::CException. */
    static GroupVoiceManager* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                     IPresetManager* presets, DeclarativeUI::UIBuilder& builder);
    /** Adds the "groupvoicemanager" row to the actions vocabulary. */
    static void RegisterElements();

    void AddVoice(Combobox* combo, Button* button);
    /** The voice's group; 0 (logged) for an invalid voice or group. */
    std::int32_t GetVoiceGroupIdx(std::int32_t voice);
    void GroupChanged();
    std::set<std::int32_t> GetUsedGroups();
    std::int32_t GetFirstFreeGroupIdx(const std::set<std::int32_t>& used) const;

    /** An edit button makes its voice's group the edited one; a group combo box opens the menu. */
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentDestroyed(DeclarativeUI::SmartComponent*) override { mVoices.clear(); }
    void onAllGUILoaded() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

    /** The menu of a voice's group combo box: result id g + 1 for group g, voice count + 1 for a
        new group. */
    juce::PopupMenu BuildGroupMenu();
    /** The menu's answer for `voice` (0: dismissed). */
    void OnMenuResult(std::int32_t voice, int result);

    std::int32_t GetCurrentEditedGroup() const { return mCurrentEditedGroup; }
    const std::vector<VoiceEntry>& GetVoices() const { return mVoices; }
    void SetGroupPrefix(const std::string& prefix) { mGroupPrefix = prefix; }

private:
    IPresetManager* mPresets;
    std::int32_t mNbVoices;
    std::vector<VoiceEntry> mVoices;
    std::int32_t mCurrentEditedGroup = -1;
    std::string mGroupPrefix = "G";
    DeclarativeUI::Signal<void(int)> mEditedGroupSignal;
    /** Expires with the manager: a menu answering later finds it gone. */
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Velmora::JuceVelmoraLib
