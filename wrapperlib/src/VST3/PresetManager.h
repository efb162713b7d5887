#pragma once
// PresetManager: the wrapper's preset service. Around preset operations it drives the reserved
// internal parameters "PresetLoading", "EngineLoading", "PresetMode" and "BuildNumber"; it
// preloads the engines of a multi-instrument host preset through the processor before the
// preset's values are applied; it keeps the host state waiting for its deferred application;
// and it forwards preference values to the controller. The audio processor builds short-lived
// managers without a controller, in which every controller step is left out.
//
// Message thread only; no lock.

#include <cstdint>
#include <string>

#include "jucevelmoralib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/IParametersModifier.h"

namespace Velmora::WrapperLib {

class BaseController;
class PresetParamWrapper;

class PresetManager : public JuceVelmoraLib::IPresetManager
{
public:
    /** The build number "BuildNumber" carries when a preset is saved (x 0.00001). */
    static constexpr float kBuildNumberValue = 1095 * 0.00001f;

    PresetManager(IParametersModifier* modifier, BaseController* controller);
    ~PresetManager() override;

    bool IsSoundDesignMode() override { return mSoundDesignMode; }
    bool IsPresetLoading() override { return mPresetLoading; }
    void SetPresetLoading(bool on, std::int32_t slot) override;
    void ApplyPresetMode(std::int32_t slot) override;
    std::string GetInstrumentVersion(std::uint32_t instrumentId) override;
    bool SetCurrentPreset(const JuceVelmoraLib::PresetData& preset, std::int32_t slot) override;
    bool Preload(const JuceVelmoraLib::PresetData& preset, std::int32_t slot) override;
    bool Load(const JuceVelmoraLib::PresetData& preset, std::int32_t slot) override;
    bool Save(const JuceVelmoraLib::PresetData& preset, std::int32_t slot) override;
    void SetEditedSlot(std::int32_t slot) override;
    void ConvertCurrentEditedPresetFromSingleToMulti() override;
    /** The controller's GUI value of that name, truncated to an integer. */
    bool GetPreference(const std::string& name, std::int32_t& value) override;
    void SetPreference(const std::string& name, float value) override;

    /** The controller's GUI value of that name; false without a controller or such a value. */
    bool GetPreferenceValue(const std::string& name, float& value);
    void SetPreferenceValue(const std::string& name, float value);

    /** Ends a preload and sets "EngineLoading" of slot 0 to 0 on the controller side only. */
    void ResetEngineLoading();
    /** Drops a slot from the current preset when it has a name and a pack. */
    void RemoveSlot(std::int32_t slot);
    bool IsPreloadPending() const { return mPreloadPending; }

    // --- what the controller's host state uses -----------------------------------------------

    PresetParamWrapper& GetParamWrapper();
    const JuceVelmoraLib::PresetData& GetPendingPreset() const { return mPendingPreset; }
    void SetPendingPreset(const JuceVelmoraLib::PresetData& preset) { mPendingPreset = preset; }
    /** The pending record becomes current (slot 0), its child lists copied into it. */
    void TakePendingAsCurrent();
    bool IsCurrentPresetModified() const { return mCurrentState.mIsModified; }
    /** Sets the modified flag and tells the listeners, with the current identity. */
    void MarkCurrentPresetModified();
    void SetPresetsFolder(const std::string& folder) { mPresetsFolder = folder; }
    const std::string& GetPresetsFolder() const { return mPresetsFolder; }

private:
    /** The id of a reserved kind in a slot, or -1. */
    std::int32_t ReservedId(std::uint32_t kind, std::int32_t slot) const;
    /** Posts a float through the controller's SetParamFromX. */
    void Post(std::int32_t paramId, float value, std::int32_t changeType);

    IParametersModifier* mModifier;  ///< not owned
    BaseController* mController;     ///< not owned; null in the processor's managers
    bool mSoundDesignMode = false;
    bool mPresetLoading = false;
    bool mPreloadPending = false;
    JuceVelmoraLib::PresetData mPendingPreset;
};

} // namespace Velmora::WrapperLib
