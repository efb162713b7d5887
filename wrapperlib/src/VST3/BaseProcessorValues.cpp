// BaseProcessor: the slots' parameter values, the reactions to the internal parameters that drive
// preset and engine loading, MIDI assignment and state synchronisation, and the messages between
// the processor and the edit controller.
#include <algorithm>
#include <cstring>
#include <exception>

#include "jucevelmoralib/src/Midi/MidiAssignmentConfig.h"
#include "log/LogLocation.h"
#include "platform/Platform.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/Params/InternalParamMessage.h"
#include "wrapperlib/src/Params/PlugInSupport.h"
#include "wrapperlib/src/VST3/BaseProcessor.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

using namespace Steinberg;

namespace Velmora::WrapperLib {

namespace {

// Bit 31 marks an internal parameter. SplitParamId hands back an index to which the bit is added
// again before an internal store is accessed; 0x80000004, for example, is an internal id whose
// remaining bits are 4.
constexpr std::uint32_t kInternalBit = 0x80000000u;
/** Instruments a slot choice can select: 0 (none) to 19. */
constexpr std::int32_t kMaxInstrument = 19;

std::int32_t ReservedIdOf(const IParametersModifier& modifier, std::uint32_t kind)
{
    // The id starts as -1, which stands for "the instrument has no such parameter". Callers must
    // test for it before comparing, because -1 has bit 31 set and would otherwise match an
    // incoming id of -1.
    std::int32_t id = -1;
    modifier.GetReservedParamId(kind, id, 0);
    return id;
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Values

float BaseProcessor::GetVstParameterValue(std::int32_t id)
{
    std::uint32_t index = 0;
    std::int32_t slot = -1;
    // A slot within the vector may still have no array, since growing the vector for slot 2 can
    // leave slot 1 null. The null test therefore comes before the index is compared with the
    // slot's count.
    if (!GetDescProxy().SplitParamId(static_cast<std::uint32_t>(id), index, slot) || slot < 0 ||
        static_cast<size_t>(slot) >= mVstParamValues.size() || mVstParamValues[static_cast<size_t>(slot)] == nullptr ||
        index >= mVstParamCounts[static_cast<size_t>(slot)]) {
        CLog::Instance()->Log("parameters", 4, "GetVstParameterValue: bad param id: ", id);
        // A bad id is answered with -1.0 and a log line, not with an exception.
        return -1.0f;
    }
    return mVstParamValues[static_cast<size_t>(slot)][index];
}

// Stores a value in the slot's array and, unless it came from the engine, forwards it through the
// ProcessDataManager. An unknown id is logged and dropped with nothing stored.
void BaseProcessor::SetVstValue(std::int32_t id, float value, std::int32_t changeType)
{
    const ParamDescriptor& descriptor = GetDescriptor(id);
    // An empty name is how a missing descriptor shows itself here, so the lookup needs no separate
    // result.
    if (descriptor.mName.empty()) {
        CLog::Instance()->Log("parameters", 4, HARVEN_LOG_LOCATION, "descriptor is not initialized ",
                              HARVEN_LOG_NAMED_VALUE("inParamId", id));
        return;
    }
    std::uint32_t index = 0;
    std::int32_t slot = -1;
    if (!GetDescProxy().SplitParamId(static_cast<std::uint32_t>(id), index, slot) || slot < 0 ||
        static_cast<size_t>(slot) >= mVstParamValues.size() || mVstParamValues[static_cast<size_t>(slot)] == nullptr ||
        index >= mVstParamCounts[static_cast<size_t>(slot)]) {
        CLog::Instance()->Log("parameters", 4, "BaseProcessor: vst param id does not exist: ",
                              HARVEN_LOG_NAMED_VALUE("slot_id", slot), HARVEN_LOG_NAMED_VALUE("slot_param_idx", index));
        return;
    }
    mVstParamValues[static_cast<size_t>(slot)][index] = value;
    // A value that came from the engine stops here, as pushing it on would send it back to its
    // source. Before initialisation the value is likewise just kept in the store.
    if (changeType == ChangeTypeOf(ChangeOrigin::kEngine) || !IsInitialized())
        return;
    if (mPlugInsManager != nullptr && mProcessDataManager != nullptr) {
        if (!mProcessDataManager->PushParamDataFromProcessorNotify(static_cast<std::uint32_t>(id), &value, sizeof value))
            CLog::Instance()->Log("parameters", 4, "Processor: could not process vst paramdata (id:", id, ")");
    } else {
        CLog::Instance()->Log("parameters", 4, "Processor: could not process vst paramdata (id:", id,
                              ") PluginManager or ProcessDataMgr not initialized");
    }
}

void BaseProcessor::GetInternalValue(std::int32_t id, std::int32_t& outSize, const void*& outData)
{
    // Both outputs are cleared first, so every early return leaves size 0 and a null pointer.
    // SendEngineValueToController recognises a missing value by exactly that.
    outSize = 0;
    outData = nullptr;
    std::uint32_t index = 0;
    std::int32_t slot = -1;
    if (!GetDescProxy().SplitParamId(static_cast<std::uint32_t>(id), index, slot) || slot < 0 ||
        static_cast<size_t>(slot) >= mInternalParamValues.size()) {
        CLog::Instance()->Log("parameters", 4, "BaseProcessor: internal param id does not exist: ",
                              HARVEN_LOG_NAMED_VALUE("inParamId", id));
        return;
    }
    // The split index has lost bit 31, while the store looks its values up with it.
    const ParamValue* value = mInternalParamValues[static_cast<size_t>(slot)].GetValue(index | kInternalBit);
    if (value == nullptr)
        return;
    // The pointer handed out refers to the stored value and not to a copy made here, so it must
    // not be kept across a change of the slot's instrument, which clears the store.
    if (value->GetType() == ParamValue::kType_Float || value->GetType() == ParamValue::kType_Data) {
        value->GetData(outData, outSize); // a float value gives its own address and 4
    } else {
        CLog::Instance()->Log("internal", 4, "type is wrong");
    }
}

// Checks the id and size, runs the reaction tied to a reserved id, stores the value and then
// forwards it. True means that the value was accepted by the exchange; a value from the engine is
// stored and still gives false, so false does not mean that nothing changed.
bool BaseProcessor::SetInternalValue(std::int32_t id, std::uint32_t size, const void* data, std::int32_t changeType)
{
    CLog* log = CLog::Instance();
    const ParamDescriptor& descriptor = GetDescriptor(id);
    if (descriptor.mName.empty()) {
        log->Log("parameters", 4, HARVEN_LOG_LOCATION, "descriptor is not initialized");
        return false;
    }
    if ((static_cast<std::uint32_t>(id) & kInternalBit) == 0) {
        log->Log("parameters", 4, HARVEN_LOG_LOCATION, "Not an internal param : id=", id);
        return false;
    }
    std::uint32_t index = 0;
    std::int32_t slot = -1;
    if (!GetDescProxy().SplitParamId(static_cast<std::uint32_t>(id), index, slot) || slot < 0 ||
        static_cast<size_t>(slot) >= mInternalParamValues.size()) {
        log->Log("parameters", 4, "BaseProcessor: internal param id does not exist: ",
                 HARVEN_LOG_NAMED_VALUE("slot_id", slot), HARVEN_LOG_NAMED_VALUE("param_idx", index));
        return false;
    }
    const std::int64_t declaredSize = descriptor.mData.GetDataSize();
    // The descriptor's size is an upper limit. For a parameter declared with 4 bytes, 4 are
    // accepted and 8 are refused before any reaction runs.
    if (declaredSize < static_cast<std::int64_t>(size)) {
        log->Log("parameters", 4, HARVEN_LOG_LOCATION, " desc size shorter than param size received ",
                 HARVEN_LOG_VALUE(size), HARVEN_LOG_NAMED_VALUE("desc.mData.GetDataSize()", declaredSize),
                 HARVEN_LOG_NAMED_VALUE("inParamId", id));
        return false;
    }

    // The reactions read only the bytes received: a value shorter than a float triggers none.
    if (size >= sizeof(float) && data != nullptr) {
        float x = 0.0f;
        // The bytes are copied because the received pointer need not be aligned for a float.
        std::memcpy(&x, data, sizeof x);

        const std::int32_t presetLoadingId = ReservedIdOf(*this, kReservedPresetLoading);
        const std::int32_t engineLoadingId = ReservedIdOf(*this, kReservedEngineLoading);
        const std::int32_t slotChoiceId = ReservedIdOf(*this, kReservedSlotChoice);
        const std::int32_t synchronisationId = ReservedIdOf(*this, kReservedStateSynchronisation);

        if (presetLoadingId != -1 && id == presetLoadingId) {
            mIsPresetLoading.store(x > 0.0f, std::memory_order_relaxed);
            log->Log("audio_engine", 2, "[Processor] set PresetLoading status to ", x > 0.0f ? 1 : 0);
        }
        if (engineLoadingId != -1 && id == engineLoadingId) {
            // The count is the whole part, with negatives raised to 0 before the unsigned
            // conversion: 2.9 gives 2 and -1.0 gives 0.
            const auto count = static_cast<std::uint32_t>(std::max(0.0f, std::trunc(x)));
            mNbEnginesToLoad.store(count, std::memory_order_relaxed);
            // Announcing engines also marks a preset as loading. A count of 0 leaves that flag
            // alone; it is cleared by the preset-loading parameter.
            if (count != 0)
                mIsPresetLoading.store(true, std::memory_order_relaxed);
            // The flags are set first and the wait follows, so blocks that start later can already
            // see them while the running one finishes. The wait is limited to about 200 ms, after
            // which the message is logged and the work goes on.
            if (!WaitForBlockEnd())
                log->Log("audio_engine", 4, "[Processor] STILL PROCESSING - SHOULD NEVER HAPPENED");
            log->Log("audio_engine", 2,
                     "[Processor] receive nb engine to load from controller or RunWorkingThread ", count);
        }
        // Two consecutive ids choose the instruments of the extra slots: the first id gives slot 1
        // and the next one slot 2.
        if (slotChoiceId != -1 && id >= slotChoiceId && id < slotChoiceId + 2) {
            // The value is spread over 20 steps and truncated: 0.26 gives 5.2 and so instrument 5,
            // while 1.0 gives 20 and is cut to 19. A negative value becomes 0, which empties the
            // slot.
            const std::int32_t instrument = std::min(static_cast<std::int32_t>(std::trunc(x * 20.0f)), kMaxInstrument);
            LoadParamsAndEngineOnSlot(std::max(instrument, 0), static_cast<std::uint32_t>(id - slotChoiceId + 1));
            // Each slot choice counts as one engine done, whether or not its load succeeded, so a
            // failed one does not hold up the end of the loading. The test keeps the unsigned
            // count from wrapping below 0. With 2 announced, the first choice leaves 1 and the
            // second leaves 0, which triggers the report below.
            std::uint32_t count = mNbEnginesToLoad.load(std::memory_order_relaxed);
            if (count > 0)
                --count;
            mNbEnginesToLoad.store(count, std::memory_order_relaxed);
            log->Log("audio_engine", 2, "[Processor] set param EngineLoading to ", count);
            if (count == 0) {
                log->Log("audio_engine", 2,
                         "[Processor] EngineLoading Done - send it to the controller through asynchronous "
                         "RunWorkingThread call");
                if (mProcessDataManager != nullptr) {
                    // The end of loading is reported as value 0 of the engine-loading parameter,
                    // put on slot 0's output queue instead of being sent from within this call.
                    Processor::ParameterPacket done;
                    done.mId = static_cast<std::uint32_t>(engineLoadingId);
                    done.mOffset = 0;
                    done.mValue = 0.0f;
                    // If the queue refuses the packet, slot 0's queues are emptied and the packet
                    // is offered once more: other waiting entries are given up so that the end of
                    // loading gets through.
                    if (!mProcessDataManager->AddParameterPacketOnOutputQueue(done, 0)) {
                        mProcessDataManager->ResetSlotQueues(0);
                        mProcessDataManager->AddParameterPacketOnOutputQueue(done, 0);
                    }
                }
            }
        }
        // A message shorter than the whole assignment structure is not interpreted, as the copy
        // below reads all of its bytes.
        if (id == kParamIdMidiAssignmentChanged && size >= sizeof(JuceVelmoraLib::MidiAssignment)) {
            JuceVelmoraLib::MidiAssignment assignment;
            std::memcpy(&assignment, data, sizeof assignment);
            SetMIDICCAssigned(assignment.mParamId, assignment.mController, assignment.mChannel);
            // The relative mode belongs to a controller number, so with -1 there is none to set it
            // for and the call is skipped.
            if (assignment.mController != -1)
                SetMIDICCRelative(assignment.mRelative != 0, assignment.mController, assignment.mChannel);
        }
        if (synchronisationId != -1 && id == synchronisationId) {
            // Step 1 says that the controller is loading its state, and sets the loading flag
            // whatever the stage. The exact float comparison works when the sender uses the same
            // LoadingStepValue function.
            if (x == LoadingStepValue(1)) {
                log->Log("state", 2, "[SYNCHRO] P<-C : Controller state loading");
                mIsLoadingState.store(true, std::memory_order_relaxed);
            }
            // Step 2 ends the loading when setState has already reached stage 4, that is, when
            // both sides are done. Arriving at an earlier stage, it changes neither the flag nor
            // the stage.
            if (mSyncStage == 4 && x == LoadingStepValue(2)) {
                log->Log("state", 2, "[SYNCHRO] P<-C : Controller state done and processor state done - process");
                mIsLoadingState.store(false, std::memory_order_relaxed);
                mSyncStage = 5;
            }
        }
    }

    // Stored after the reactions, so code that runs inside them still finds the previous value of
    // this parameter in the store.
    mInternalParamValues[static_cast<size_t>(slot)].SetValue(index | kInternalBit, static_cast<std::int32_t>(size), data);
    if (changeType == ChangeTypeOf(ChangeOrigin::kEngine) || !IsInitialized())
        return false;
    if (mPlugInsManager != nullptr && mProcessDataManager != nullptr)
        return mProcessDataManager->PushParamDataFromProcessorNotify(static_cast<std::uint32_t>(id), data, size);
    log->Log("parameters", 4, "Processor: could not process internal paramdata (id:", id,
             ") PluginManager or ProcessDataMgr not initialized");
    return false;
}

// Builds a slot's internal and VST stores from its descriptors. Slot 0 is filled once and keeps
// its values on later calls, while an extra slot starts again from the defaults each time, because
// its instrument may have changed.
bool BaseProcessor::InitSlotParamValues(std::uint32_t slot)
{
    // The internal store is not grown here, so its size sets the limit for slot numbers.
    if (slot >= mInternalParamValues.size())
        return false;
    InternalParamValues& internalValues = mInternalParamValues[slot];
    if (slot != 0)
        internalValues.Clear();
    if (!internalValues.IsInitialized()) {
        try {
            if (!internalValues.InitFromDescriptors(GetDescProxy().GetInstrumentParamDesc(static_cast<std::int32_t>(slot))))
                return false;
        } catch (const std::out_of_range&) {
            // A slot without descriptors shows up as this exception and becomes a plain failure
            // for the caller.
            return false;
        }
    }
    // Both vectors grow together, since every access checks the index against the count of the
    // same slot. Slots added on the way get a null array and a count of 0.
    if (slot >= mVstParamValues.size()) {
        mVstParamValues.resize(slot + 1);
        mVstParamCounts.resize(slot + 1, 0);
    }
    if (slot != 0 || mVstParamValues[0] == nullptr) {
        const std::uint32_t count = GetDescProxy().GetNbVstParams(static_cast<std::int32_t>(slot));
        auto values = std::make_unique<float[]>(count);
        // Each value starts at the float in its descriptor, so the array is completely filled
        // before it replaces the old one.
        for (std::uint32_t index = 0; index < count; ++index)
            values[index] = GetDescProxy().GetDescriptor(static_cast<std::int32_t>(slot), index).mData.GetFloat();
        // The move frees the slot's previous array. For the extra slots the count can differ
        // between instruments, so it has to be replaced along with the array.
        mVstParamValues[slot] = std::move(values);
        mVstParamCounts[slot] = count;
    }
    // The reserved ids are looked up again because they depend on the slot's parameters, which may
    // just have changed.
    InitReservedParamIds(slot);
    return true;
}

// -------------------------------------------------------------------------------------------------
// Messages

tresult PLUGIN_API BaseProcessor::notify(Vst::IMessage* message)
{
    const Platform::JuceMessageThread::HostCall hostCall;
    CLog* log = CLog::Instance();
    try {
        if (message == nullptr) {
            log->Log("message", 4, "input message ptr is null");
            return kResultFalse;
        }
        std::uint32_t id = 0;
        const void* data = nullptr;
        std::uint64_t size = 0;
        if (ReadInternalParamMessage(message, id, data, size)) {
            const auto signedId = static_cast<std::int32_t>(id);
            if ((id & kInternalBit) != 0) {
                // An internal value that SetInternalValue stored but did not forward counts as
                // unhandled here: it is logged and the message goes on to the base class.
                if (SetInternalValue(signedId, static_cast<std::uint32_t>(size), data,
                                     ChangeTypeOf(ChangeOrigin::kController)))
                    return kResultOk;
            } else if (size == sizeof(float)) {
                // A VST value must be exactly 4 bytes long; another size falls through to the log
                // line and the base class.
                float value = 0.0f;
                std::memcpy(&value, data, sizeof value);
                SetVstValue(signedId, value, ChangeTypeOf(ChangeOrigin::kController));
                return kResultOk;
            }
            log->Log("message", 4, "could not process the paramdata (id:", id, ", name:", GetDescriptor(signedId).mName, ")");
        }
        const tresult result = AudioEffect::notify(message);
        if (result != kResultOk)
            HARVEN_LOG_FAILED_CHECK("message", "res == Steinberg::kResultOk", "could not convert message",
                                    HARVEN_LOG_NAMED_VALUE("paramid", id),
                                    HARVEN_LOG_NAMED_VALUE("InternalParamIds::GetParamIndex(paramid)", id & ~kInternalBit));
        return result;
    } catch (const std::exception& error) {
        log->Log("message", 4, "exception in notify : ", error.what());
    } catch (...) {
        log->Log("message", 4, "exception in notify");
    }
    return kResultFalse;
}

// Reads one parameter from the slot's engine and passes it on: four-byte values are compared with
// the stored value first, so an unchanged one causes no message, and other sizes go through the
// data path at the end. A slot without a handler is skipped silently.
void BaseProcessor::SendEngineValueToController(std::uint32_t slot, std::uint32_t index)
{
    if (mPlugInsManager == nullptr)
        return;
    PlugInHandler* handler = mPlugInsManager->GetPlugInHandler(slot);
    if (handler == nullptr)
        return;
    const bool internal = (index & kInternalBit) != 0;
    std::uint32_t fullId = 0;
    // The full id is built from the bare index and a flag for the VST kind, so bit 31 is taken off
    // here. The descriptor lookup below takes the index with the bit.
    if (!GetDescProxy().MakeParamId(static_cast<std::int32_t>(slot), index & ~kInternalBit, !internal, fullId)) {
        CLog::Instance()->Log("parameters", 4, "Can't send engine value to controller: param ", index,
                              " doesn't exist in slot ", slot);
        return;
    }
    const auto id = static_cast<std::int32_t>(fullId);
    const ParamDescriptor& descriptor = GetDescProxy().GetDescriptor(static_cast<std::int32_t>(slot), index);
    if (descriptor.mData.GetDataSize() == 4) {
        float value = 0.0f;
        if (!handler->GetParameter(static_cast<std::uint32_t>(descriptor.mPlugInsBinding), &value))
            return;
        // Engine and parameter may use different ranges, so a float is converted before it is
        // compared and stored. Another four-byte type is taken as it is.
        if (descriptor.mData.GetType() == ParamValue::kType_Float)
            value = handler->ScaleIProcessorValueToParam(descriptor, value);
        if (internal) {
            std::int32_t size = 0;
            const void* stored = nullptr;
            GetInternalValue(id, size, stored);
            float storedValue = 0.0f;
            // Size 0 means that the store has no usable value for this parameter, so there is
            // nothing to compare with or to update.
            if (size == 0)
                return;
            std::memcpy(&storedValue, stored, sizeof storedValue);
            if (storedValue == value)
                return;
            // The engine origin makes SetInternalValue store the value without pushing it back to
            // the engine. Its false result is normal in this case and is ignored.
            SetInternalValue(id, 4, &value, ChangeTypeOf(ChangeOrigin::kEngine));
        } else {
            if (GetVstParameterValue(id) == value)
                return;
            // As in the internal branch, the engine origin limits this call to updating the store.
            SetVstValue(id, value, ChangeTypeOf(ChangeOrigin::kEngine));
        }
        SendMessageToController(&value, 4, fullId);
        return;
    }
    std::int32_t size = 0;
    const void* stored = nullptr;
    GetInternalValue(id, size, stored);
    // The stored value's own memory is the destination, so the engine's data lands in the store
    // without a second buffer, and no comparison is made here. The size goes in by address, and
    // the message carries the size found there after the call.
    if (stored == nullptr ||
        !handler->GetParameterData(static_cast<std::uint32_t>(descriptor.mPlugInsBinding), const_cast<void*>(stored), &size))
        return;
    SendMessageToController(stored, static_cast<std::uint32_t>(size), fullId);
}

// Wraps the bytes and the id in a host message and sends it to the connected controller. False
// covers both a message that could not be built and one that could not be delivered; the log text
// tells them apart.
bool BaseProcessor::SendMessageToController(const void* data, std::uint32_t size, std::uint32_t id)
{
    const ParamDescriptor& descriptor = GetDescriptor(static_cast<std::int32_t>(id));
    // owned takes over the reference that the new object starts with, so the message is released
    // on each return path without further code.
    IPtr<Vst::HostMessage> message = owned(new Vst::HostMessage());
    if (!WriteInternalParamMessage(id, data, size, message, mMessageAttributes)) {
        CLog::Instance()->Log("message", 4, "BP::could not process message to steinberg message - idx = ",
                              id & ~kInternalBit, " internal = ", (id & kInternalBit) ? 1 : 0, " name : ",
                              descriptor.mName);
        return false;
    }
    // Delivery goes through the component's connection, so without a connected controller this is
    // the step that fails.
    if (sendMessage(message) != kResultOk) {
        CLog::Instance()->Log("message", 4, "BP::could not send message to the controller - idx = ",
                              id & ~kInternalBit, " internal = ", (id & kInternalBit) ? 1 : 0, " name : ",
                              descriptor.mName);
        return false;
    }
    return true;
}

} // namespace Velmora::WrapperLib
