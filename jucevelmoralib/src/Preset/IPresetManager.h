#pragma once
// IPresetManager: the preset service the editor's components, the preset browser and the edit
// controller share. It holds the current preset and whether it changed since it was loaded or
// saved, the instrument slot being edited and the listeners, and applies presets to the live
// parameters through a parameter bridge (IPresetParamWrapper) that the edit controller supplies.
//
// Lives on the message thread. Notifications raised there reach the listeners at once; raised on
// another thread, they are posted as a message that carries only their kind.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "jucevelmoralib/src/Preset/PresetData.h"

namespace Velmora::JuceVelmoraLib {

class IPresetManager;
class PresetBrowserController;
class IPlaylistFile;

/** The preset manager's bridge to the live parameters. */
class IPresetParamWrapper
{
public:
    explicit IPresetParamWrapper(IPresetManager* presetManager) : mPresetManager(presetManager) {}
    virtual ~IPresetParamWrapper() = default;

    /** Two hooks for the implementing class; this library never calls them. */
    virtual void ReservedHook1() {}
    virtual void ReservedHook2() {}
    /** Called by Load before any parameter is set. */
    virtual void PrepareForLoad() {}
    /** Called by Save (and the export) before parameters are read. */
    virtual void PrepareForSave() {}
    /** Sets one live parameter from the preset's values. */
    virtual void SetParamFromPresetData(const PresetData& preset, std::uint32_t paramId) = 0;
    /** Writes one live parameter into the preset's values, under its name. */
    virtual void StoreParamInPresetData(PresetData& preset, std::uint32_t paramId) = 0;
    virtual std::string GetParamName(std::uint32_t paramId) = 0;
    /** The group (voice, patch or program) the parameter belongs to. */
    virtual std::int32_t GetParamChildIndex(std::uint32_t paramId) = 0;
    /** The parameters of an instrument slot, in the bridge's order. */
    virtual void GetParamIds(std::vector<std::uint32_t>& ids, std::int32_t slot) = 0;

    /** A copy of the current preset with the slot's live values written over it. */
    PresetData GetPresetDataFromParameters(std::int32_t slot);
    /** The slot's parameters that belong to group `child`, in order. */
    std::vector<std::uint32_t> GetParamIdsOfChild(std::int32_t child, std::int32_t slot);
    /** The live values of group `child` in a new record. */
    PresetData GetChildParameters(std::int32_t child, std::int32_t slot);
    /** Copies the live values of group `source` onto group `destination`. */
    bool CopyChildParameterValues(std::int32_t source, std::int32_t destination, std::int32_t slot);
    /** Loads group 0 of a stored preset into group `child` of the live parameters. */
    bool LoadChildFromPreset(const PresetDataId& id, std::int32_t child, std::int32_t slot);

protected:
    IPresetManager* mPresetManager; ///< not owned
};

/** Sets every parameter of the slot (of slot 0 for a single-mode multi-host preset) from the
    preset. Always true. */
bool ApplyPresetDataToParameters(IPresetParamWrapper& wrapper, const PresetData& preset, std::int32_t slot);

/** Delivers the manager's notifications on the message thread. */
class IPresetManagerMessageListener : public juce::MessageListener
{
public:
    /** A notification: 0 modified state, 1 current preset changed, 2 preset manager changed. */
    class Message : public juce::Message
    {
    public:
        explicit Message(std::int32_t kind) : mKind(kind) {}
        const std::int32_t mKind;
    };

    explicit IPresetManagerMessageListener(IPresetManager* presetManager) : mPresetManager(presetManager) {}

    /** Accepts only its own messages; other kinds are ignored. */
    void handleMessage(const juce::Message& message) override;

private:
    IPresetManager* mPresetManager; ///< not owned
};

/** Who opened the preset save form: told the identity to save once the form's entries passed
    their checks (and an overwrite was confirmed). */
class SavePopupListener
{
public:
    virtual ~SavePopupListener() = default;
    virtual void PopupSaveOk(const PresetDataId& id) = 0;
};

class IPresetManager
{
public:
    struct SPresetState
    {
        PresetData mPreset;
        bool mIsModified = false;

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
    };

    class IListener
    {
    public:
        virtual ~IListener() = default;
        /** The whole state was replaced or must be read again. */
        virtual void OnPresetManagerChanged() = 0;
        /** The current preset was replaced or restructured. */
        virtual void OnCurrentPresetChanged() = 0;
        /** A preset was modified or renamed; `isChild`: one of the current preset's children. */
        virtual void OnPresetModifiedStateChanged(const PresetDataId& /*id*/, bool /*isChild*/) {}
    };

    enum ENotification : std::int32_t {
        kNotification_ModifiedState = 0,
        kNotification_CurrentPresetChanged = 1,
        kNotification_PresetManagerChanged = 2
    };

    IPresetManager() = default;
    IPresetManager(const IPresetManager&) = delete;
    IPresetManager& operator=(const IPresetManager&) = delete;
    virtual ~IPresetManager();

    // --- hooks of the implementing class, with the base behaviour ---------------------------

    virtual bool IsSoundDesignMode() { return false; }
    virtual bool IsPresetLoading() { return false; }
    virtual void SetPresetLoading(bool /*loading*/, std::int32_t /*slot*/) {}
    virtual void ApplyPresetMode(std::int32_t /*slot*/) {}
    virtual std::string GetInstrumentVersion(std::uint32_t instrumentId);
    /** Slot 0 or a single-mode preset replaces the current preset (no longer modified); a multi
        for another slot is merged into it. Listeners hear of it. */
    virtual bool SetCurrentPreset(const PresetData& preset, std::int32_t slot);
    virtual bool Preload(const PresetData& /*preset*/, std::int32_t /*slot*/) { return true; }
    /** Applies the preset to the slot's parameters and makes it current; false for a preset
        without name or pack. */
    virtual bool Load(const PresetData& preset, std::int32_t slot);
    /** Stores the live parameters under the preset's identity and structure, writes the file and
        makes the result current. */
    virtual bool Save(const PresetData& preset, std::int32_t slot);
    virtual void ConvertSingleOnSlot1ToMulti();
    virtual void SetEditedSlot(std::int32_t slot) { mEditedSlot = slot; }
    virtual void ConvertCurrentEditedPresetFromSingleToMulti();
    virtual bool LoadPresetOnChild(const PresetDataId& id, std::int32_t child);
    virtual bool GetPreference(const std::string& /*name*/, std::int32_t& /*value*/) { return false; }
    virtual void SetPreference(const std::string& /*name*/, float /*value*/) {}

    // --- the generic part --------------------------------------------------------------------

    /** Writes the preset file (a user preset unless in sound-design mode; a multi's slot as the
        single it holds) and records it in the preset database. */
    bool SavePresetFileAndUpdatePresetList(const PresetData& preset, std::int32_t slot);
    /** The identity being edited: the edited slot's child of a multi-host preset, else the
        current preset's own. */
    PresetDataId& GetCurrentEditedPresetId();
    /** The child list being edited, chosen as GetCurrentEditedPresetId chooses. */
    std::vector<PresetDataId>& GetCurrentEditedChildren();
    void SetCurrentEditedChildren(const std::vector<PresetDataId>& children);
    void UpdateCurrentPresetId(const PresetDataId& id);
    void SetPresetModified(std::uint32_t paramId, std::int32_t child);
    void NotifyPresetModified(const PresetDataId& id, bool isChild);
    void SetSlotPresetName(const std::string& name, std::int32_t slot);
    /** "*" while the current preset is modified. */
    std::string GetModifiedMark() const { return mCurrentState.mIsModified ? "*" : ""; }
    bool PresetExists(const PresetDataId& id);
    bool ReadPresetOfId(const PresetDataId& id, PresetData& preset);
    /** One child of a stored multi as a single of its own, with the live values of that child. */
    PresetData GetChildPresetData(const PresetDataId& id, std::int32_t child);
    bool CopyChildParameters(std::int32_t source, std::int32_t destination);
    std::string MakeUniquePackName(const std::string& name);
    std::string MakeUniquePresetName(const std::string& name);
    /** Throws std::runtime_error when no preset database front end has been set. */
    PresetBrowserController& GetPresetBrowserController();
    /** The preset database front end, or null when none has been set. */
    PresetBrowserController* FindPresetBrowserController() const { return mPresetBrowserController; }
    /** Takes ownership of `controller`, destroying the one held before. */
    void SetPresetBrowserController(PresetBrowserController* controller);
    /** Destroys the held controller, if any. */
    void ReleasePresetBrowserController();
    /** A controller on `databasePath` that starts its index update (in the background with
        `asynchronous`); the caller owns it. Throws what opening the database throws. */
    static PresetBrowserController* CreatePresetBrowserController(const std::string& databasePath,
                                                                  const std::vector<std::string>& instruments,
                                                                  const std::string& multiInstrument,
                                                                  bool asynchronous,
                                                                  IPlaylistFile* playlistFile = nullptr);

    // --- export and import (IPresetManagerExport.cpp) ----------------------------------------

    /** Exports `presets`, the current one among them with its live values (ExportImpl). */
    bool Export(const std::string& path, const std::vector<PresetData>& presets);
    bool Export(const std::wstring& path, const std::vector<PresetData>& presets);
    /** Reads the archive and stores every preset as a user preset, under one common pack and
        names that do not collide with stored presets; returns the presets as stored. */
    std::vector<PresetData> ImportImpl(const std::string& path);
    std::vector<PresetData> ImportImpl(const std::wstring& path);
    std::vector<PresetData> Import(const std::string& path) { return ImportImpl(path); }
    std::vector<PresetData> Import(const std::wstring& path) { return ImportImpl(path); }

    void NotifyCurrentPresetChanged();
    void NotifyPresetManagerChanged();
    /** Delivers a notification at once on the message thread, else posts it there. */
    void PostNotification(std::int32_t kind);

    const SPresetState& GetCurrentState() const { return mCurrentState; }
    std::int32_t GetEditedSlot() const { return mEditedSlot; }

    /** Registered listeners (not owned): a listener inserts itself and removes itself before it
        is destroyed. */
    std::set<IListener*> mListeners;
    /** Set while the information panel announces new information of the current preset: a load
        requested meanwhile is refused. */
    bool mInfoChangedInPanel = false;

    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

protected:
    friend class IPresetManagerMessageListener;
    friend class IPresetParamWrapper;

    /** Throws Velmora::CException when no parameter bridge is set. */
    void CheckPresetParamWrapper() const;

    std::unique_ptr<IPresetManagerMessageListener> mMessageListener; ///< created on first use
    std::string mPresetsFolder = "./";
    PresetBrowserController* mPresetBrowserController = nullptr; ///< the database front end
    SPresetState mCurrentState;
    std::int32_t mEditedSlot = 0;
    std::unique_ptr<IPresetParamWrapper> mPresetParamWrapper;
    PresetDataId mNotifiedPresetId; ///< carried by the next modified-state notification
    bool mNotifiedIsChild = false;

private:
    bool IsEditingMultiSlot() const;
    /** True when the file a user preset of `id` would be saved to exists already. */
    bool UserPresetFileExists(const PresetDataId& id) const;
    /** SavePresetFileAndUpdatePresetList's work; with `asNew` the file only takes a free name
        (NameTaken when another writer has it, and nothing is recorded). */
    PresetData::NewFileResult StorePresetFile(const PresetData& preset, std::int32_t slot, bool asNew);
    std::vector<PresetData> WithLiveCurrentPreset(const std::vector<PresetData>& presets);
    std::vector<PresetData> StoreImported(std::vector<PresetData> presets);
};

} // namespace Velmora::JuceVelmoraLib

BOOST_CLASS_VERSION(Velmora::JuceVelmoraLib::IPresetManager::SPresetState, 0)
BOOST_CLASS_VERSION(Velmora::JuceVelmoraLib::IPresetManager, 0)
