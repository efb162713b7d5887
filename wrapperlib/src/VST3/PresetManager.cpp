/*
 * Drives preset changes and reports their progress through reserved parameters, around the load,
 * save and conversion work done by the base class. Preload is polled: the first call for an
 * instrument 1 preset starts the engine loading and returns false, and later calls return true
 * once the engine's parameter reads zero. The pending preset and two flags carry that state from
 * call to call, and Load clears the loading flag at its end. Posts are skipped when there is no
 * controller or the reserved parameter does not exist.
 */
#include "wrapperlib/src/VST3/PresetManager.h"

#include <cstring>

#include "basictools/Resources.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "log/Log.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ReservedParamNames.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PresetParamWrapper.h"

namespace Velmora::WrapperLib {

using JuceVelmoraLib::PresetData;

PresetManager::PresetManager(IParametersModifier* modifier, BaseController* controller)
    : mModifier(modifier), mController(controller)
{
    // The wrapper receives this while the constructor is still running, before the design mode and
    // instrument id below are set.
    mPresetParamWrapper = std::make_unique<PresetParamWrapper>(modifier, this);
    std::string folder;
    // Only the file's presence matters; the folder is not used afterwards.
    mSoundDesignMode = Resources::Instance()->FindFile("sounddesignmode.txt", folder, false);
    mCurrentState.mPreset.mId.mInstrumentId = static_cast<std::int32_t>(JuceVelmoraLib::GetCurrentInstrumentId());
}

PresetManager::~PresetManager()
{
    // The wrapper holds a pointer to this manager, so it is destroyed before the other members and
    // the base.
    mPresetParamWrapper.reset();
}

PresetParamWrapper& PresetManager::GetParamWrapper()
{
    return static_cast<PresetParamWrapper&>(*mPresetParamWrapper);
}

// Returns -1 for a missing modifier, a negative slot or a failed lookup, so callers need only one
// test.
std::int32_t PresetManager::ReservedId(std::uint32_t kind, std::int32_t slot) const
{
    std::int32_t id = -1;
    if (mModifier == nullptr || slot < 0)
        return -1;
    return mModifier->GetReservedParamId(kind, id, static_cast<std::uint32_t>(slot)) ? id : -1;
}

// Uses the controller without a check; callers must have tested it for null.
void PresetManager::Post(std::int32_t paramId, float value, std::int32_t changeType)
{
    mController->PostParamChange(BaseControllerMessageListener::PostParamMessage::kSetParamFromX, changeType, paramId,
                                 ParamValue(value));
}

void PresetManager::SetPresetLoading(bool on, std::int32_t slot)
{
    // The flag changes even without a controller. Preload reads it to hold back a new request.
    mPresetLoading = on;
    if (mController == nullptr)
        return;
    const float value = on ? 1.0f : 0.0f;
    const std::int32_t slot0 = ReservedId(kReservedPresetLoading, 0);
    if (slot0 != -1)
    {
        CLog::Instance()->Log("audio_engine", CLog::kLevelNotice, "[Controller] set param PresetLoading to ", on ? 1 : 0);
        Post(slot0, value, ChangeTypeOf(ChangeOrigin::kController));
    }
    for (std::int32_t i = 1; i <= 2; ++i)
    {
        const std::int32_t id = ReservedId(kReservedPresetLoading, i);
        // Slot 0 reports on parameters 0, 1 and 2, whereas slot 2 reports on 0 and 2 only.
        if ((slot == 0 || slot == i) && id != -1)
        {
            CLog::Instance()->Log("audio_engine", CLog::kLevelNotice, "[Controller] set param PresetLoading to ",
                                  on ? 1 : 0, " on slot ", i);
            Post(id, value, ChangeTypeOf(ChangeOrigin::kController));
        }
    }
}

void PresetManager::ApplyPresetMode(std::int32_t slot)
{
    const std::int32_t id = ReservedId(kReservedPresetMode, slot);
    if (mController == nullptr || id == -1)
        return;
    const PresetData& current = mCurrentState.mPreset;
    std::int32_t mode = current.mId.mMode;
    // Slots count from one and children from zero: slot 2 reads mChildren[1] and needs two
    // children. Otherwise the preset's own mode is used.
    if (slot >= 1 && current.mChildren.size() >= static_cast<std::size_t>(slot))
        mode = current.mChildren[static_cast<std::size_t>(slot - 1)].mMode;
    Post(id, static_cast<float>(mode), ChangeTypeOf(ChangeOrigin::kPresetLoad));
}

std::string PresetManager::GetInstrumentVersion(std::uint32_t instrumentId)
{
    // When instrument 1 is running, other instruments' versions come from the description array.
    // Id 0 and ids at or beyond the count go to the base class.
    if (JuceVelmoraLib::GetCurrentInstrumentId() == 1 && instrumentId != 1 && mController != nullptr)
    {
        InstrumentParamDescArray* array = InstrumentParamDescArray::Instance();
        if (instrumentId > 0 && instrumentId < array->GetCount())
            return array->At(instrumentId).GetGeneratedVersion();
    }
    return IPresetManager::GetInstrumentVersion(instrumentId);
}

bool PresetManager::SetCurrentPreset(const PresetData& preset, std::int32_t slot)
{
    const bool result = IPresetManager::SetCurrentPreset(preset, slot);
    const PresetData& current = mCurrentState.mPreset;
    // A whole preset of instrument 1 in mode 0 is reported on slot 1's parameter instead of slot
    // 0's, with the first child's mode if there is one. The mode is read from the current state,
    // so the base call comes first.
    const bool singleHost = current.mId.mInstrumentId == 1 && slot == 0 && current.mId.mMode == 0;
    ApplyPresetMode(singleHost ? 1 : slot);
    return result;
}

// True means the caller may load now; false means it must ask again later. Presets of other
// instruments need no preload and get true at once.
bool PresetManager::Preload(const PresetData& preset, std::int32_t slot)
{
    const std::int32_t engineLoading = ReservedId(kReservedEngineLoading, 0);
    if (mController == nullptr || engineLoading == -1 || preset.mId.mInstrumentId != 1)
        return true;
    CLog* log = CLog::Instance();
    if (mPreloadPending)
    {
        std::int32_t size = 0;
        const void* data = nullptr;
        mModifier->GetInternalValue(engineLoading, size, data);
        // Starting at -1 makes a value without data count as still loading; only a four-byte 0.0
        // ends the wait.
        float value = -1.0f;
        if (size == 4 && data != nullptr)
            std::memcpy(&value, data, 4);
        if (size != 4 || value != 0.0f)
            return false;
        mPreloadPending = false;
        log->Log("audio_engine", CLog::kLevelNotice, "[Controller] Preload done.");
        // The engine loaded the pending preset's instruments, so only instrument ids are compared.
        // If slot 1 was preloaded with instrument 5 and is now asked for 7, a new preload starts
        // below.
        bool same = true;
        if (slot == 1 || slot == 2)
            same = preset.GetInstrumentIdOnSlot(static_cast<std::uint32_t>(slot)) ==
                   mPendingPreset.GetInstrumentIdOnSlot(static_cast<std::uint32_t>(slot));
        else
        {
            same = preset.mChildren.size() == mPendingPreset.mChildren.size();
            for (std::size_t i = 0; same && i < preset.mChildren.size(); ++i)
                same = preset.mChildren[i].mInstrumentId == mPendingPreset.mChildren[i].mInstrumentId;
        }
        if (same)
            return true;
        log->Log("audio_engine", CLog::kLevelNotice, "[Controller] Another preload has been asked.");
    }
    else if (mPresetLoading)
    {
        log->Log("audio_engine", CLog::kLevelNotice, "[Controller] Preset loading in progress, waiting...");
        return false;
    }
    log->Log("audio_engine", CLog::kLevelNotice, "[Controller] Preload on preset ", preset.ToString());
    // Remembered so that the next poll can compare its request with what the engine was asked to
    // load.
    mPendingPreset = preset;
    mPresetLoading = true;
    mPreloadPending = true;
    if (slot == 1 || slot == 2)
    {
        log->Log("audio_engine", CLog::kLevelNotice, "[Controller] set param EngineLoading to ", 1, " on slot ", slot);
        Post(engineLoading, 1.0f, ChangeTypeOf(ChangeOrigin::kController));
        mController->SetSlotInstrument(static_cast<std::uint32_t>(slot),
                                       static_cast<std::int32_t>(preset.GetInstrumentIdOnSlot(static_cast<std::uint32_t>(slot))));
    }
    else
    {
        log->Log("audio_engine", CLog::kLevelNotice, "[Controller] set param EngineLoading to ", 2);
        // The engine is told 2 for a whole preset and 1 for a single slot. At most two children
        // are passed on, child 1 from mChildren[0].
        Post(engineLoading, 2.0f, ChangeTypeOf(ChangeOrigin::kController));
        for (std::uint32_t child = 1; child <= 2 && child <= preset.mChildren.size(); ++child)
            mController->SetSlotInstrument(child, preset.mChildren[child - 1].mInstrumentId);
    }
    return false;
}

bool PresetManager::Load(const PresetData& preset, std::int32_t slot)
{
    if (mController != nullptr)
        SetPresetLoading(true, slot);
    // The loading flag is raised before and lowered after the base call, whether it succeeds or
    // not.
    const bool result = IPresetManager::Load(preset, slot);
    if (mController != nullptr)
        SetPresetLoading(false, slot);
    return result;
}

bool PresetManager::Save(const PresetData& preset, std::int32_t slot)
{
    // The copy fixes what is saved, even if the post changes the object behind the reference.
    const PresetData copy = preset;
    const std::int32_t buildNumber = ReservedId(kReservedBuildNumber, slot);
    if (mController != nullptr && buildNumber != -1)
        Post(buildNumber, kBuildNumberValue, ChangeTypeOf(ChangeOrigin::kController));
    return IPresetManager::Save(copy, slot);
}

void PresetManager::SetEditedSlot(std::int32_t slot)
{
    mEditedSlot = slot;
    // An instrument slot's GUI part follows the instrument that slot now holds.
    if (slot > 0 && mController != nullptr)
        mController->RefreshSlotGui(static_cast<std::uint32_t>(slot));
}

void PresetManager::ConvertCurrentEditedPresetFromSingleToMulti()
{
    // The conversion runs first so that the mode read below is the converted one.
    IPresetManager::ConvertCurrentEditedPresetFromSingleToMulti();
    const std::int32_t id = ReservedId(kReservedPresetMode, mEditedSlot);
    if (mController != nullptr && id != -1)
        Post(id, static_cast<float>(GetCurrentEditedPresetId().mMode), ChangeTypeOf(ChangeOrigin::kPresetLoad));
}

bool PresetManager::GetPreferenceValue(const std::string& name, float& value)
{
    return mController != nullptr && mController->GetPreferenceValue(name, value);
}

void PresetManager::SetPreferenceValue(const std::string& name, float value)
{
    if (mController != nullptr)
        mController->SetPreferenceValue(name, value);
}

bool PresetManager::GetPreference(const std::string& name, std::int32_t& value)
{
    float f = 0.0f;
    if (!GetPreferenceValue(name, f))
        return false;
    // Written only on success, and truncated toward zero: 1.9 gives 1.
    value = static_cast<std::int32_t>(f);
    return true;
}

void PresetManager::SetPreference(const std::string& name, float value)
{
    SetPreferenceValue(name, value);
}

void PresetManager::ResetEngineLoading()
{
    // Cleared even without a controller, so a later Preload does not take the zero written below
    // for a finished request.
    mPreloadPending = false;
    const std::int32_t id = ReservedId(kReservedEngineLoading, 0);
    if (mController == nullptr || id == -1)
        return;
    CLog::Instance()->Log("audio_engine", CLog::kLevelNotice, "[Controller] reset param EngineLoading to 0");
    const float zero = 0.0f;
    mController->SetInternalValue(id, sizeof(zero), &zero, ChangeTypeOf(ChangeOrigin::kEngine));
}

void PresetManager::RemoveSlot(std::int32_t slot)
{
    PresetData& current = mCurrentState.mPreset;
    // A preset lacking a name or a pack keeps its slots.
    if (!current.mId.mName.empty() && !current.mId.mPack.empty())
        current.RemoveSlot(static_cast<std::uint32_t>(slot));
}

void PresetManager::TakePendingAsCurrent()
{
    SetCurrentPreset(mPendingPreset, 0);
    // Assigned again after the call above, so the current children match the pending ones whatever
    // the base class stored.
    mCurrentState.mPreset.mChildren = mPendingPreset.mChildren;
    mCurrentState.mPreset.mChildrenPerSlot = mPendingPreset.mChildrenPerSlot;
}

void PresetManager::MarkCurrentPresetModified()
{
    // Set before notifying, so a listener that reads the state already sees the change.
    mCurrentState.mIsModified = true;
    NotifyPresetModified(mCurrentState.mPreset.mId, false);
}

} // namespace Velmora::WrapperLib
