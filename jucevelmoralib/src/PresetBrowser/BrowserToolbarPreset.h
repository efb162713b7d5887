#pragma once
// The preset bar of the editor ("browser_toolbar_preset"): the loaded preset's name with its
// modified mark, previous and next through the browser's result list, pop-ups of the result list
// and of the presets by type, and the settings menu (save, save as, import, export of a preset or
// a pack, window size, audio settings, about). Every load goes through its pending-load state:
// the preset file is read, offered to the preset manager's preload every 20 ms until it answers
// true (at most 599 times), then loaded. Menus, choosers and notices are asynchronous.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/Preset/IPresetManager.h"
#include "jucevelmoralib/src/Preset/PresetData.h"
#include "jucevelmoralib/src/Preset/PresetPopupMenu.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class Button;
class ErrorMessageDialog;
class PresetBrowser;
class PresetBrowserController;
class PresetSavePopup;

/** The presets of the database that match every given condition (empty pack or type, mode 2 and
    instrument 20 mean any), ordered by type name. */
std::vector<PresetDataId> GetFilteredPresetIds(PresetBrowserController& controller, std::int32_t mode,
                                               const std::string& pack, std::int32_t packKind,
                                               const std::string& type, std::int32_t instrument);

class BrowserToolbarPreset : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener,
                             public IPresetManager::IListener,
                             public SavePopupListener,
                             public juce::Timer
{
public:
    enum MenuItem : int {
        kSave = 1,
        kSaveAs = 2,
        kImport = 3,
        kExportPreset = 4,
        kAudioSettings = 5,
        kAbout = 6,
        kFirstBank = 101,
        kFirstResolution = 201
    };
    static constexpr std::uint64_t kMaxPreloadTicks = 600;
    static constexpr int kPreloadRetryMs = 20;
    static constexpr int kReloadDelayMs = 150;
    static constexpr int kVisibilityCheckMs = 1000;

    BrowserToolbarPreset(const std::string& name, IPresetManager* presets, std::int32_t slotIndex);
    ~BrowserToolbarPreset() override;
    static BrowserToolbarPreset* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 DeclarativeUI::UIBuilder& builder);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void visibilityChanged() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnPresetManagerChanged() override;
    void OnCurrentPresetChanged() override;
    void OnPresetModifiedStateChanged(const PresetDataId& id, bool isChild) override;
    void PopupSaveOk(const PresetDataId& id) override;
    void timerCallback() override;

    bool IsMandatoryButtonsDefined() const;
    /** Loads the preset file at `path` on `slot` (the "NewPresetToLoad" slot). */
    void NewPresetToLoad(const std::string& path, std::int32_t slot);
    void ResetSlot(std::int32_t slot);
    /** Steps through the browser's list; true when a preset was selected (its load then follows
        after the reload delay). */
    bool GetNext(double value);
    bool GetPrevious(double value);
    /** Save (`saveAs` false) or save under a new identity through the save popup. */
    void SaveCurrentPreset(bool saveAs, std::int32_t slot);
    /** The settings menu as it stands now. */
    juce::PopupMenu BuildSettingsMenu();
    void HandleSettingsMenuResult(int result);
    void UpdateTypeBoxText();
    /** Writes the presets of the pack (as the "Export Bank" menu lists them) into one archive. */
    bool ExportBankTo(const std::string& pack, const std::string& path);
    /** "*." and the extension, or "*" without one. */
    std::string FilePattern() const;

    std::string GetPresetBoxText() const;
    std::string GetTypeBoxText() const;
    std::uint64_t GetPreloadTicks() const { return mPreloadTicks; }
    const std::string& GetPendingPath() const { return mPendingPath; }
    bool IsLoadPending() const { return !mPendingPath.empty() || mPendingSlot != 0; }
    /** The pop-up of presets by type that the type box opens. */
    PresetPopupMenu& GetTypesMenu() { return mTypesMenu; }
    /** Applies a choice `result` of the types pop-up: the type filter, the selection, the load. */
    void HandleTypesMenuResult(int result);
    /** The file chooser open now (tests answer it), null when none. */
    juce::FileChooser* GetOpenChooser() const { return mChooser.get(); }

private:
    void StartReloadDelay();
    void ReadPendingPreset(std::int32_t slot, const std::string& path);
    void AnnounceLoadedPreset();
    void AnnounceNames();
    PresetDataId SlotPreset() const;
    void ShowSettingsMenu();
    void ShowPresetsPopup();
    void ShowTypesPopup();
    void ShowNotice(const std::string& message);
    void Import();
    void ExportPreset();
    void ExportBank(const std::string& pack);
    /** Opens a save chooser on `file` and hands the chosen file to `write`. */
    void ChooseExportFile(const std::string& title, const juce::File& file,
                          std::function<void(const std::string&)> write);
    std::int32_t PopupItemHeight() const;
    std::string InstrumentText() const;
    std::int32_t ExportPackKind();
    std::int32_t ExportInstrument() const;

    IPresetManager* mPresetManager;
    Button* mTypeBox = nullptr;
    Button* mPresetBox = nullptr;
    Button* mSettingsButton = nullptr;
    Button* mNextButton = nullptr;
    Button* mPreviousButton = nullptr;
    PresetBrowser* mPresetBrowser = nullptr;
    bool mAudioSettingsEnabled = false;
    PresetSavePopup* mSavePopup = nullptr;
    std::int32_t mSaveSlot = 0;
    std::int32_t mSlotIndex;
    bool mLoadInProgress = false;
    std::uint64_t mPreloadTicks = 0;
    std::int32_t mPopupItemHeight = 0;
    float mPopupItemRatio = 0.0f;
    std::string mExtension;
    PresetData mPendingPreset;
    std::string mCurrentPresetPath;
    std::int32_t mPendingSlot = 0;
    std::string mPendingPath;
    std::vector<juce::Drawable*> mIcons; ///< save, save as, export, import, about, resize, audio settings
    DeclarativeUI::UIBuilder* mBuilder = nullptr;
    bool mDatabaseNoticeShown = false;
    std::unique_ptr<ErrorMessageDialog> mNotice;
    std::unique_ptr<juce::FileChooser> mChooser;
    std::vector<std::string> mExportPacks;
    PresetPopupMenu mTypesMenu;

    DeclarativeUI::Signal<void()> mLoadPreset;
    DeclarativeUI::Signal<void()> mLoadPresetMulti;
    DeclarativeUI::Signal<void()> mStartLoadingOnAnotherInstrument;
    DeclarativeUI::Signal<void(const std::string&)> mChangeCurrentPresetName;
    DeclarativeUI::Signal<void(const std::string&)> mChangeCurrentPresetMultiName;
    DeclarativeUI::Signal<void(const std::string&)> mChangeCurrentInstrumentName;
    DeclarativeUI::Signal<void()> mStartLoadPresetMulti;
    DeclarativeUI::Signal<void()> mStopLoadPresetMulti;
    DeclarativeUI::Signal<void()> mStartLoadPreset;
    DeclarativeUI::Signal<void()> mStopLoadPreset;
    DeclarativeUI::Signal<void(const std::string&, int)> mSlotPresetNameChanged;
    DeclarativeUI::Signal<void(const std::string&, int)> mSlotInstrumentNameChanged;
    DeclarativeUI::Signal<void()> mOpenAudioSettings;
    DeclarativeUI::Signal<void()> mOpenAbout;
};

} // namespace Velmora::JuceVelmoraLib
