// BaseProcessor: the host state (one preset record, without a header), the application of a
// preset record slot by slot, and the placing of an instrument into an extra slot.
#include <exception>
#include <string>

#include "basictools/MultiThreadLoader.h"
#include "basictools/Resources.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/Preset/PresetData.h"
#include "log/LogLocation.h"
#include "pluginterfaces/base/ibstream.h"
#include "wrapperlib/src/Params/PlugInSupport.h"
#include "wrapperlib/src/VST3/BaseProcessor.h"
#include "wrapperlib/src/VST3/PresetManager.h"
#include "wrapperlib/src/VST3/PresetParamWrapper.h"
#include "wrapperlib/src/VST3/PresetStateStream.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

using namespace Steinberg;

namespace Velmora::WrapperLib {

namespace {

/** The parameters a state carries: "savedinstate" and "transmittedtoprocessor". */
constexpr std::uint32_t kStateParamFilter = 9;
/** Instrument ids a child identity can carry; others are written as 0. */
constexpr std::int32_t kInstrumentCount = 20;

/** The "assert fail" lines of an exception caught by a state call. */
void LogStateFailure(int line)
{
    // The caller passes its own __LINE__, so the logged position is that of the catch block that
    // stopped the exception, not of this helper.
    CLog::Instance()->Log("state", 4, "assert fail  => ", "false", "\n", "at file : ",
                          CLogLocation::FileName(__FILE__), " +", line, "\n");
}

/** A preset manager without a controller around the processor's values, its wrapper set for a
    state transfer (change type 1, the state's parameters). */
struct StateAccess
{
    explicit StateAccess(IParametersModifier* modifier) : mManager(modifier, nullptr)
    {
        // The wrapper is held by reference: its settings stay in mManager, so the later calls
        // through access.mManager work with the transfer mode and the filter set here.
        PresetParamWrapper& wrapper = mManager.GetParamWrapper();
        wrapper.PrepareStateTransfer();
        wrapper.SetFlagsFilter(kStateParamFilter);
    }
    PresetManager mManager;
};

} // namespace

// Collects the processor's current values into a record, replaces the record's child list with the
// instruments of the extra slots, and writes the result to the host's stream. An exception ends
// here as kResultFalse, so that none reaches the host.
tresult PLUGIN_API BaseProcessor::getState(IBStream* state)
{
    const Platform::JuceMessageThread::HostCall hostCall;
    HARVEN_LOG_IN("state", 1);
    tresult result = kResultOk;
    try {
        StateAccess access(this);
        JuceVelmoraLib::PresetData record = access.mManager.GetParamWrapper().GetPresetDataFromParameters(0);
        if (mPlugInsManager != nullptr && mPlugInsManager->GetNbSlots() > 1) {
            auto& children = record.mChildren;
            // The list is rebuilt in slot order: entry 0 belongs to slot 1 and entry 1 to slot 2.
            // setStateFromPresetData relies on that order when it reads entry slot - 1.
            children.clear();
            for (std::uint32_t slot = 1; slot < mPlugInsManager->GetNbSlots(); ++slot) {
                JuceVelmoraLib::PresetDataId child;
                const std::int32_t instrument = GetDescProxy().GetInstrumentIndexForSlot(static_cast<std::int32_t>(slot));
                // An empty slot has the index -1 and is written as 0, which
                // LoadParamsAndEngineOnSlot takes as "no instrument" on restore. With instrument 7
                // in slot 1 and nothing in slot 2, the children are 7 and 0.
                child.mInstrumentId = instrument >= 0 && instrument < kInstrumentCount ? instrument : 0;
                children.push_back(child);
            }
        }
        WritePresetDataToIBStream(state, record);
        DumpStateToDebugFile(record, "debug_getStateProcessor.bin");
    } catch (...) {
        LogStateFailure(__LINE__);
        result = kResultFalse;
    }
    HARVEN_LOG_OUT("state", 0);
    return result;
}

// Reads one record from the host and applies it in one of two ways: at once, when the instrument
// has no synchronisation parameter, or as stages 3 and 4 of the exchange with the controller,
// which SetInternalValue completes with stage 5.
tresult PLUGIN_API BaseProcessor::setState(IBStream* state)
{
    const Platform::JuceMessageThread::HostCall hostCall;
    // The exchange's timer reports the synchronisation step this may set.
    const ScopedDeliveryRequest delivery(mProcessDataManager.get());
    HARVEN_LOG_IN("state", 0);
    try {
        JuceVelmoraLib::PresetData record;
        // A stream that yields no record leaves every value as it is and still reports success. It
        // is not counted either, so mNbStatesReceived numbers the records that were read.
        if (!ReadHostStateStream(state, record, HARVEN_LOG_LOCATION))
            return kResultOk;
        // Counted before the test for the first state below, which therefore compares with 1. The
        // same number keeps the debug files of successive states apart.
        ++mNbStatesReceived;
        DumpStateToDebugFile(record, "debug_setStateProcessor" + std::to_string(mNbStatesReceived) + ".bin");

        std::int32_t synchronisationId = -1;
        // Without the synchronisation parameter no message from the controller will end the
        // loading, so the call itself has to clear the loading flag, hence true.
        if (!GetReservedParamId(kReservedStateSynchronisation, synchronisationId, 0))
            return setStateFromPresetData(record, true);

        // For this host the first record is dropped before the stage or the loading flag changes;
        // the second one arrives with a count of 2 and is applied.
        if (GetHostApplicationName(hostContext) == kAaxWrapperHostName && mNbStatesReceived == 1) {
            CLog::Instance()->Log("state", 2, "[SYNCHRO] Processor state already received : IGNORED");
            return kResultOk;
        }
        CLog::Instance()->Log("state", 2, "[SYNCHRO] Processor state received");
        mIsLoadingState.store(true, std::memory_order_relaxed);
        mSyncStage = 3;
        // Passing false keeps mIsLoadingState set after the return. It is cleared when the
        // controller reports step 2, which SetInternalValue accepts for this purpose at stage 4,
        // so the stage may move to 4 once the values are applied and not before.
        setStateFromPresetData(record, false);
        mSyncStage = 4;
        return kResultOk;
    } catch (...) {
        LogStateFailure(__LINE__);
        return kResultFalse;
    }
}

// Places the instruments first and applies the values second. The order matters: loading an
// instrument rebuilds the slot's stores from the descriptors' defaults, which would wipe out
// values applied earlier.
tresult BaseProcessor::setStateFromPresetData(const JuceVelmoraLib::PresetData& preset, bool clearLoadingFlag)
{
    HARVEN_LOG_IN("state", 0);
    StateAccess access(this);
    if (mIsProcessing.load(std::memory_order_acquire))
        CLog::Instance()->Log("audio_engine", 4, "[Processor] STILL PROCESSING ON SET_STATE - SHOULD NEVER HAPPENED");
    mIsLoadingState.store(true, std::memory_order_relaxed);

    if (mPlugInsManager != nullptr && mPlugInsManager->GetNbSlots() > 1) {
        const auto& children = preset.mChildren;
        // The shorter of the two lists ends the loop: a record with one child sets slot 1 and
        // leaves slot 2 with what it holds. A slot that fails to load is logged and does not stop
        // the following ones.
        for (std::uint32_t slot = 1; slot < mPlugInsManager->GetNbSlots() && slot - 1 < children.size(); ++slot) {
            const std::int32_t instrument = children[slot - 1].mInstrumentId;
            const std::string name = JuceVelmoraLib::GetInstrumentDisplayName(static_cast<std::uint32_t>(instrument));
            CLog::Instance()->Log("process", 2, "Loading Params and Engine on slot ", slot, " instrument id = ", name);
            if (LoadParamsAndEngineOnSlot(instrument, slot))
                CLog::Instance()->Log("process", 2, "Loading OK on slot ", slot);
            else
                CLog::Instance()->Log("process", 4, "Loading FAILED on slot ", slot);
        }
    }
    if (clearLoadingFlag)
        mIsLoadingState.store(false, std::memory_order_relaxed);
    JuceVelmoraLib::ApplyPresetDataToParameters(access.mManager.GetParamWrapper(), preset, 0);
    HARVEN_LOG_OUT("state", 0);
    return kResultOk;
}

// Exchanges the instrument of an extra slot in a fixed order: old engine out, parameter file in,
// value stores rebuilt, new engine in. Returns true when the slot ends up as asked, including when
// nothing had to change.
bool BaseProcessor::LoadParamsAndEngineOnSlot(std::int32_t instrument, std::uint32_t slot)
{
    CLog* log = CLog::Instance();
    const std::string name =
        instrument == 0 ? std::string() : JuceVelmoraLib::GetInstrumentDisplayName(static_cast<std::uint32_t>(instrument));
    // The display name serves as the key of the processor descriptor and, further down, as the
    // base name of the parameter file. For an empty slot the id is -1, the value that also removes
    // an engine.
    const std::int32_t processorId =
        instrument == 0 ? -1 : ProcessorDescriptors::Instance()->FindByLibPath(name).mProcessorId;
    // Slots are compared by processor id, so asking again for the instrument already in place
    // keeps its engine and its current values instead of resetting them to defaults.
    if (mPlugInsManager == nullptr || mPlugInsManager->GetProcessorIdOfSlot(slot) == processorId) {
        log->Log("audio_engine", 2, "[Processor] ", name, " already loaded on slot ", slot);
        return true;
    }
    log->Log("audio_engine", 2, "[Processor] Loading Params and Engine on slot ", slot, " instrument id = ", name);
    // The queues are reset here and again after the parameter file is read, since entries queued
    // before or during the change were made for the slot's previous parameters.
    if (mProcessDataManager != nullptr)
        mProcessDataManager->ResetSlotQueues(slot);
    // The old engine leaves before its descriptors and values are replaced, so it does not run
    // against those of another instrument.
    mPlugInsManager->SetProcessorInSlot(-1, slot);

    if (instrument != 0) {
        const std::string fileName = name + ".xml";
        std::string folder;
        // A parameter file that is not found is no error and the load goes on with the descriptors
        // at hand. A file that fails to parse ends the load, with the old engine already removed.
        if (Resources::Instance()->FindFile(fileName, folder, true)) {
            ContentLoader loader(static_cast<std::uint32_t>(instrument));
            if (loader.Load(folder + fileName) == MultiThreadLoader::kParseFailed) {
                log->Log("param", 4, "The parameter file '", folder + fileName, "' has not been parsed correctly");
                return false;
            }
        }
    }
    if (mProcessDataManager != nullptr)
        mProcessDataManager->ResetSlotQueues(slot);
    // Set before InitSlotParamValues, which asks for descriptors by slot number. Here an empty
    // slot is -1, whereas a preset record uses 0; getState converts back.
    GetDescProxy().SetInstrumentIndexForSlot(static_cast<std::int32_t>(slot), instrument == 0 ? -1 : instrument);
    if (instrument == 0) {
        // An empty slot has no descriptors to prepare: emptying it is the whole of the work, and
        // it succeeded.
        if (slot < mInternalParamValues.size())
            mInternalParamValues[slot].Clear();
        InitReservedParamIds(slot);
        return true;
    }
    if (!InitSlotParamValues(slot))
        return false;
    // The engine comes last, when the slot's value stores exist, and its result decides the result
    // of the whole load.
    return mPlugInsManager->SetProcessorInSlot(processorId, slot);
}

} // namespace Velmora::WrapperLib
