#pragma once
// PresetParamWrapper: moves values between the two maps of a preset record and the parameters of
// one IParametersModifier (the edit controller's or the audio processor's). It decides which
// parameters take part (all the descriptor flags of its filter), under which key a value is
// stored (the name, slot-prefixed for slots 1 and 2), in which map (floats for host-visible and
// float internal parameters, bytes for data parameters) and with which change type a stored
// value is applied. Each user prepares it right before its transfer; no lock.

#include <cstdint>
#include <string>
#include <vector>

#include "jucevelmoralib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/IParametersModifier.h"

namespace Velmora::WrapperLib {

class PresetParamWrapper : public JuceVelmoraLib::IPresetParamWrapper
{
public:
    PresetParamWrapper(IParametersModifier* modifier, JuceVelmoraLib::IPresetManager* presetManager);

    /** Empties the flag filter: no parameter takes part. */
    void ReservedHook1() override { ClearParamSelection(); }
    /** A host state: change type 1, parameters "savedinstate". */
    void ReservedHook2() override { PrepareStateTransfer(); }
    /** A preset load or save: change type 4, parameters "savedinpreset". */
    void PrepareForLoad() override { PreparePresetLoad(); }
    void PrepareForSave() override { PreparePresetSave(); }

    void ClearParamSelection() { mFlagsFilter = 0; }
    void PrepareStateTransfer();
    void PreparePresetLoad();
    void PreparePresetSave();
    /** The filter of a state save ("savedinstate"); the change type is left as it is. */
    void SelectStateParameters() { mFlagsFilter = ParamDescriptor::kSavedInState; }
    /** Any filter of descriptor flags (the audio processor's state: saved in state and sent to it). */
    void SetFlagsFilter(std::uint32_t flags) { mFlagsFilter = flags; }

    void SetParamFromPresetData(const JuceVelmoraLib::PresetData& preset, std::uint32_t paramId) override;
    void StoreParamInPresetData(JuceVelmoraLib::PresetData& preset, std::uint32_t paramId) override;
    std::string GetParamName(std::uint32_t paramId) override;
    /** The descriptor's "singleid", -1 when the content gives none. */
    std::int32_t GetParamChildIndex(std::uint32_t paramId) override;
    /** Slot 0: every used slot; another slot: that slot. Per slot the internal ids, then the
        host-visible ids, each when its descriptor carries every flag of the filter. */
    void GetParamIds(std::vector<std::uint32_t>& ids, std::int32_t slot) override;

    std::uint32_t GetFlagsFilter() const { return mFlagsFilter; }
    std::int32_t GetChangeType() const { return mChangeType; }

private:
    /** The key of a parameter in a preset: the descriptor's name itself in slot 0, else the slot's
        prefix and the name, built in `scratch`. Null when the id has no slot. */
    const std::string* FindKey(std::uint32_t paramId, std::string& scratch) const;
    void ApplyDefault(std::uint32_t paramId, const ParamDescriptor& descriptor);

    IParametersModifier* mParamsModifier; ///< not owned
    std::uint32_t mFlagsFilter = 0;       ///< ParamDescriptor::Flags a parameter must all carry
    std::int32_t mChangeType = 0;
};

} // namespace Velmora::WrapperLib
