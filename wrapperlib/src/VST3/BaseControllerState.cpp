// Host state save and restore (one preset record as a text archive), the state synchronisation
// with the processor, and the preferences of the controller's parameters.
#include "wrapperlib/src/VST3/BaseController.h"

#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"

#include <cstring>

#include "basictools/CException.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "log/LogLocation.h"
#include "wrapperlib/src/Params/PlugInSupport.h"
#include "wrapperlib/src/Params/ReservedParamNames.h"
#include "wrapperlib/src/VST3/BaseControllerSupport.h"
#include "wrapperlib/src/VST3/PresetManager.h"
#include "wrapperlib/src/VST3/PresetParamWrapper.h"
#include "wrapperlib/src/VST3/PresetStateStream.h"

namespace Velmora::WrapperLib {

using namespace Steinberg;

namespace {

// Written by getState and read back by setStateFromPresetData, so both sides depend on this exact
// text. A record without the key counts as one that says nothing about the modified state.
constexpr char kModifiedKey[] = "__STATE__RESERVED__MODIFIED";
// Compared for exact equality with the name the host reports; setState and setStateFromPresetData
// both branch on it.
constexpr char kWrapperHostName[] = "Velmora AAX Wrapper";

/** The common start of setState and setComponentState: false when the stream holds nothing,
    which answers kResultOk with nothing changed. */
bool ReadHostStream(IBStream* stream, JuceVelmoraLib::PresetData& preset)
{
    CLog::Instance()->Log("state", CLog::kLevelInfo, HARVEN_LOG_LOCATION);
    return ReadHostStateStream(stream, preset, HARVEN_LOG_LOCATION);
}

} // namespace

void BaseController::WritePresetDataToIBStream(IBStream* stream, const JuceVelmoraLib::PresetData& preset)
{
    // The namespace qualifier is needed: an unqualified call would find this member again and
    // recurse without end.
    WrapperLib::WritePresetDataToIBStream(stream, preset);
}

void BaseController::ReadPresetDataFromIBStream(JuceVelmoraLib::PresetData& preset, IBStream* stream)
{
    WrapperLib::ReadPresetDataFromIBStream(preset, stream);
}

// Builds the record from the current parameter values at save time. Without a preset manager or a
// stream the answer is kResultFalse and nothing is written. An exception inside the body becomes
// kResultFalse too, and is logged without its message because withMessage is false.
tresult PLUGIN_API BaseController::getState(IBStream* state)
{
    return GuardHostCall("state", __LINE__, false, [&]() -> tresult {
        CLog::Instance()->Log("state", CLog::kLevelInfo, HARVEN_LOG_LOCATION);
        if (mPresetManager == nullptr || state == nullptr)
            return kResultFalse;
        PresetParamWrapper& wrapper = mPresetManager->GetParamWrapper();
        wrapper.SelectStateParameters();
        JuceVelmoraLib::PresetData record = wrapper.GetPresetDataFromParameters(0);
        // Set after the record is filled, so it replaces a value the record may already hold under
        // this key.
        record.mStringValues[kModifiedKey] = mPresetManager->IsCurrentPresetModified() ? "1" : "0";
        WritePresetDataToIBStream(state, record);
        DumpStateToDebugFile(record, "debug_getStateController.bin");
        return kResultOk;
    });
}

tresult PLUGIN_API BaseController::setComponentState(IBStream* state)
{
    return GuardHostCall("state", __LINE__, false, [&]() -> tresult {
        JuceVelmoraLib::PresetData record;
        if (!ReadHostStream(state, record))
            return kResultOk;
        DumpStateToDebugFile(record, "debug_setComponentStateController.bin");
        // The processor's record is applied only when the plug-in has no state synchronisation
        // parameter (id -1). With one, the record is read and dumped but not applied, and the
        // controller relies on setState instead.
        if (ReservedId(kReservedStateSynchronisation) == -1)
            return setStateFromPresetData(record, true);
        return kResultOk;
    });
}

// Without a synchronisation parameter the record is applied at once. With one, the processor is
// told that loading has begun before the record is applied, and mStateSynchroStatus goes to 1
// during that work and to 2 after it.
tresult PLUGIN_API BaseController::setState(IBStream* state)
{
    return GuardHostCall("state", __LINE__, false, [&]() -> tresult {
        JuceVelmoraLib::PresetData record;
        if (!ReadHostStream(state, record))
            return kResultOk;
        // Counted only once a record was read, so an empty stream does not use up the "first
        // state" tested below. The count also numbers the debug files: the second record goes to
        // debug_setStateController2.bin.
        ++mHostStateCount;
        DumpStateToDebugFile(record, "debug_setStateController" + std::to_string(mHostStateCount) + ".bin");
        const std::int32_t synchro = ReservedId(kReservedStateSynchronisation);
        if (synchro == -1)
            return setStateFromPresetData(record, true);

        const std::string host = GetHostApplicationName(getHostContext());
        // Under this host the first record is answered kResultOk and dropped; from the second one
        // on, records are applied as under other hosts.
        if (host == kWrapperHostName && mHostStateCount == 1)
        {
            CLog::Instance()->Log("state", CLog::kLevelNotice, "[SYNCHRO] Controller state already received : IGNORED");
            return kResultOk;
        }
        CLog::Instance()->Log("state", CLog::kLevelNotice, "[SYNCHRO] Controller state received host= ", host);
        mStateSynchroStatus = 1;
        const float loading = LoadingStepValue(1);
        SendInternalValueToProcessor(&loading, sizeof(loading), synchro);
        // With false, mIsLoadingState is still true when the call returns, unlike on the path
        // without synchronisation.
        const tresult result = setStateFromPresetData(record, false);
        mStateSynchroStatus = 2;
        return result;
    });
}

// Hands the record over as the pending preset and posts a message to have it applied, instead of
// setting parameters directly. Expects a preset manager; the exception thrown without one is
// turned into kResultFalse by the guard around the host-facing callers above.
tresult BaseController::setStateFromPresetData(const JuceVelmoraLib::PresetData& preset, bool clearLoadingFlag)
{
    HARVEN_LOG_IN("state", CLog::kLevelInfo);
    if (mPresetManager == nullptr)
        HARVEN_THROW("no preset manager: the controller is not initialized");
    // Raised after the manager check, so a call refused there leaves the flag as it was.
    mIsLoadingState = true;
    // The preset browser is told that the start preset is no longer the one shown; without a
    // preset database there is nothing to tell.
    if (JuceVelmoraLib::PresetBrowserController* browser = mPresetManager->FindPresetBrowserController())
        browser->SetPresetInitialized(false);
    if (GetHostApplicationName(getHostContext()) == kWrapperHostName)
    {
        mPresetManager->ResetEngineLoading();
        mPresetManager->SetPresetLoading(false, 0);
    }
    // Must come before the message posted below: that message carries only the index -1 and the
    // value 1.0, not the preset, so the record has to be in place already.
    mPresetManager->SetPendingPreset(preset);
    if (JuceVelmoraLib::GetCurrentInstrumentId() == 1)
        mPresetManager->Preload(preset, 0);
    PostParamChange(BaseControllerMessageListener::PostParamMessage::kApplyPendingPreset,
                    ChangeTypeOf(ChangeOrigin::kPresetLoad), -1,
                    ParamValue(1.0f));
    // Only the value "1" marks the preset as modified. "0", another text or a missing key leaves
    // the manager's modified state alone; nothing is cleared here.
    const auto modified = preset.mStringValues.find(kModifiedKey);
    if (modified != preset.mStringValues.end() && modified->second == "1")
        mPresetManager->MarkCurrentPresetModified();
    mPresetManager->ResetEngineLoading();
    if (clearLoadingFlag)
        mIsLoadingState = false;
    HARVEN_LOG_OUT("state", CLog::kLevelInfo);
    return kResultOk;
}

// -------------------------------------------------------------------------------------------------
// Preferences

bool BaseController::LoadPreferences()
{
    // When loading fails, no parameter change is posted and the parameters keep their values.
    if (!mPreferences.Load())
        return false;
    for (const PreferenceEntry& entry : mPreferences.GetParamValues())
    {
        std::uint32_t id = 0;
        // Preferences are stored by name and resolved to ids in slot 0. A name the current
        // description does not know is skipped, so a preference for a parameter that was removed
        // or renamed does not stop the others.
        if (!GetDescProxy().FindParamIdByName(0, entry.mName, id))
            continue;
        PostParamChange(BaseControllerMessageListener::PostParamMessage::kSetParamFromX,
                        ChangeTypeOf(ChangeOrigin::kController),
                        static_cast<std::int32_t>(id), ParamValue(entry.mValue));
    }
    return true;
}

// With kAllParams, collects the parameters of slot 0 flagged kSavedInPrefFile, internal ones first
// and then the VST ones; otherwise stores the one given. The result is that of the final Save.
bool BaseController::SavePreferences(std::uint32_t paramId)
{
    if (paramId == kAllParams)
    {
        const std::uint32_t nbInternal = GetDescProxy().GetNbInternalParams(0);
        // Bounded by the description and by the stored values, because the two counts may differ
        // and the shorter one has to win.
        for (std::uint32_t i = 0; i < nbInternal && i < mInternalParams[0].size(); ++i)
        {
            // Internal parameters share the id space with the VST ones and are told apart by this
            // flag: index 3 becomes 3 | kInternalParamFlag here, while in the loop further down
            // the id is the plain index 3.
            const auto id = static_cast<std::int32_t>(i | InternalParamIds::kInternalParamFlag);
            const ParamDescriptor& d = GetDescriptor(id);
            std::int32_t size = 0;
            const void* data = nullptr;
            GetInternalValue(id, size, data);
            // Internal values are raw bytes of varying size. Only those of four bytes are taken as
            // a float; larger blocks and values without data are left out even when flagged.
            if (size == 4 && data != nullptr && (d.mFlags & ParamDescriptor::kSavedInPrefFile) != 0)
            {
                float f = 0.0f;
                // Copied rather than cast, since the raw pointer need not be aligned for a float.
                std::memcpy(&f, data, 4);
                mPreferences.SetValue(d.mName, f);
            }
        }
        const std::uint32_t nbVst = GetDescProxy().GetNbVstParams(0);
        for (std::uint32_t i = 0; i < nbVst; ++i)
        {
            const auto id = static_cast<std::int32_t>(i);
            const ParamDescriptor& d = GetDescriptor(id);
            if ((d.mFlags & ParamDescriptor::kSavedInPrefFile) != 0)
                mPreferences.SetValue(d.mName, GetVstParameterValue(id));
        }
    }
    else
    {
        const auto id = static_cast<std::int32_t>(paramId);
        mPreferences.SetValue(GetDescriptor(id).mName, GetVstParameterValue(id));
    }
    return mPreferences.Save();
}

} // namespace Velmora::WrapperLib
