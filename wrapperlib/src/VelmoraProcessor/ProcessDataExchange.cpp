/*
 * Carries parameter values, MIDI and message blocks between a VST3 host, the audio engine and the
 * edit controller, through one set of rings for each slot. Before a block, the set-up empties the
 * input rings into the slot's lists and then appends the host's changes and events; after it, the
 * tear-down stores what the engine changed and pushes it onto the output rings. DeliverOutputs
 * sends those rings' contents to the controller, while PushParamDataFromProcessorNotify feeds the
 * input rings from the other side. SetUp has to run first, as it supplies the processor and makes
 * the slots. Parameter values the input ring refuses wait in mPendingParams under mPendingMutex;
 * set-up and tear-down of a block do not take that lock and read the atomic mValuesWaiting
 * instead. The delivery may go to rest when idle and is woken through mResting.
 */
#include "wrapperlib/src/VelmoraProcessor/ProcessDataExchange.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "log/LogLocation.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "wrapperlib/src/Midi/MidiCCHelper.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "wrapperlib/src/Params/InternalParamIds.h"
#include "wrapperlib/src/Params/PlugInSupport.h"
#include "wrapperlib/src/Params/ReservedParamNames.h"

namespace Velmora::WrapperLib {

using InternalParamIds::GetSlot;
using InternalParamIds::IsInternalParam;
using InternalParamIds::kInternalParamFlag;

namespace {

/** Internal parameter 3 of slot 0: the instrument's MIDI channel selection. */
constexpr std::uint32_t kMidiChannelParamId = kInternalParamFlag | 3u;

} // namespace

// Every member of the block has its initialiser, so default-initialising it sets (and touches)
// each byte once; value-initialising it would first clear all of it.
ProcessDataExchange::ProcessDataExchange()
    : mExchange(new ExchangeBlock)
{
    // The id 0xFFFFFFFF marks a key with nothing to report. TearDownNoteValues writes the same
    // mark before it fills the table and tests for it when it reads the table back.
    for (ParameterRecord& packet : mNoteOutputPackets)
        packet = ParameterRecord{0xFFFFFFFFu, 0, 0.0f};
}

// A destructor is noexcept by default, so an exception leaving it from the logging or the lock
// would end the process; the catch-all keeps it inside.
ProcessDataExchange::~ProcessDataExchange()
{
    // What the last blocks counted is written too, also in hosts that never run the delivery.
    try
    {
        mAudioLog.Report();
        const std::lock_guard<std::mutex> lock(mPendingMutex);
        // With discard set, waiting values are cleared, not pushed, and a burst that is still open
        // gets its log line as dropped.
        for (std::uint32_t slot = 0; mExchange->HasSlot(slot); ++slot)
            FlushPendingParams(slot, true);
    }
    catch (...)
    {
    }
}

// The return value is the state before the call: false for the first call with a processor, true
// if one was already set up. A null processor clears the pointer and the flag but leaves the slots
// as they are.
bool ProcessDataExchange::SetUp(IProcessDataOwner* processor)
{
    // A second call is logged and then carried through, so the new pointer replaces the former
    // one.
    if (mProcessor != nullptr)
        CLog::Instance()->Log("internal", CLog::kLevelError,
                              "second call to this function processDataManager::SetUp should not happen");
    mProcessor = processor;
    if (processor != nullptr)
    {
        const std::uint32_t slots = processor->GetSlotCount();
        mExchange->MakeSlots(slots);
        mPendingParams.Make(slots);
    }
    // The flag goes up last, after the pointer and the slots are in place.
    return mIsSetUp.exchange(processor != nullptr);
}

// Null as long as no processor is set. Callers test for that, and a non-null result also tells
// them that mProcessor can be used.
InstrumentParamDescProxy* ProcessDataExchange::GetParamDescProxy()
{
    return mProcessor != nullptr ? &mProcessor->GetParametersModifier().GetDescProxy() : nullptr;
}

// Delivery is requested even if the push failed: a full ring needs the delivery all the more,
// since that is what empties it.
bool ProcessDataExchange::AddParameterPacketOnOutputQueue(const ParameterRecord& packet, std::uint32_t slot)
{
    const bool pushed = PushOutputValue(packet, slot);
    RequestDelivery();
    return pushed;
}

// Pushes without waking the delivery, so that the tear-down can push many values and ask for one
// delivery at its end. A slot that does not exist and a full ring are counted alike and both give
// false.
bool ProcessDataExchange::PushOutputValue(const ParameterRecord& packet, std::uint32_t slot)
{
    if (!mExchange->HasSlot(slot) || !mExchange->mParamOutputQueue[slot].Push(packet))
    {
        mAudioLog.Count(AudioLine::kParameterOutputFull);
        return false;
    }
    return true;
}

void ProcessDataExchange::RequestDelivery() noexcept
{
    // With RestIfIdle's fence: either the delivery that goes to rest sees what was left for it,
    // or this sees it resting and wakes it.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // The plain load spares the costlier exchange while the delivery is awake. The exchange then
    // settles who wakes it: if two threads both read true, one gets true back and sends the wake,
    // the other gets false.
    if (mResting.load(std::memory_order_relaxed) && mResting.exchange(false, std::memory_order_acq_rel))
        WakeDelivery();
}

void ProcessDataExchange::ResetSlotQueues(std::uint32_t slot)
{
    if (!mExchange->HasSlot(slot))
        return;
    mExchange->ResetSlot(slot);
    // The values held back for this slot have to go as well; left waiting, the next flush would
    // push them into the ring that was just emptied.
    const std::lock_guard<std::mutex> lock(mPendingMutex);
    FlushPendingParams(slot, true);
}

// The caller must hold mPendingMutex and pass an existing slot. Without discard, waiting values
// move on into the parameter ring; the callback hands back the ring's own answer, so a value the
// ring refuses is not reported as taken.
void ProcessDataExchange::FlushPendingParams(std::uint32_t slot, bool discard)
{
    LatestValues& pending = mPendingParams[slot];
    if (discard)
        pending.Clear();
    else
        pending.Release([&](std::uint32_t id, float value) {
            return mExchange->mParamInputQueue[slot].Push(ParameterRecord{id, 0, value});
        });
    // A copy of the waiting state that the tear-down can read without the mutex. Relaxed order is
    // enough because the flag only prompts a delivery; the values themselves are read under the
    // lock.
    mValuesWaiting[slot].store(!pending.Empty(), std::memory_order_relaxed);
    // A burst is logged once, when nothing waits any more. The number counts changes, not
    // parameters: 40 changes to 3 parameters give one line that says 40.
    if (!pending.Empty() || mPendingBurst[slot] == 0)
        return;
    CLog::Instance()->Log("message", CLog::kLevelWarning, "Push failed in mParamInputQueue of slot ", slot, ": ",
                          mPendingBurst[slot], " changes waited for the engine",
                          discard ? ", dropped unsent" : ", the last value of each parameter sent");
    mPendingBurst[slot] = 0;
}

// ---------------------------------------------------------------------------------------------
// Set-up of one slot's block

bool ProcessDataExchange::SetUpVelmoraProcessData(Steinberg::Vst::ProcessData& hostData,
                                                  Processor::ProcessData& engineData, std::uint32_t slot)
{
    // A missing set-up is counted but does not end the call; without a processor the null proxy
    // below does. Problems in this path are counted in mAudioLog, and their text is written when
    // the delivery calls Report. The result is false without descriptors, for a wrong slot, or
    // when a host parameter was unknown or had no binding; in that last case the rest of the block
    // is prepared all the same.
    if (!IsSetUp())
        mAudioLog.Count(AudioLine::kNotSetUp);
    InstrumentParamDescProxy* proxy = GetParamDescProxy();
    if (proxy == nullptr)
    {
        mAudioLog.Count(AudioLine::kNoDescriptors);
        return false;
    }
    if (!mExchange->HasSlot(slot))
    {
        mAudioLog.Count(AudioLine::kWrongSlot);
        return false;
    }

    // The input counts are also the write positions for what is appended below, by the rings first
    // and the host afterwards, so they have to be zero before TakeInputRings runs.
    engineData.mNumMidiIn = engineData.mNumParamsIn = engineData.mNumDataIn = 0;
    engineData.mNumMidiOut = engineData.mNumParamsOut = engineData.mNumDataOut = 0;

    // VST3 hosts may call without buses just to pass parameter changes. Frame count and channel
    // pointers then keep their former values, and parameters and events are still handled below.
    if (hostData.numOutputs <= 0 || hostData.outputs == nullptr)
    {
        mAudioLog.Count(AudioLine::kNoOutputBus);
    }
    else
    {
        engineData.mNumFrames = hostData.numSamples;
        const std::int32_t outputs = hostData.outputs[0].numChannels;
        const std::int32_t inputs = hostData.numInputs > 0 && hostData.inputs != nullptr ? hostData.inputs[0].numChannels : 0;
        // Clamping before the cast matters: a channel count of -1 would otherwise become
        // 4294967295. Just the first bus of each direction is used.
        engineData.mNumOutputs = static_cast<std::uint32_t>(std::max(outputs, 0));
        engineData.mNumInputs = static_cast<std::uint32_t>(std::max(inputs, 0));
        // The caller provides the pointer array behind mInputs; here it is filled or dropped to
        // null, not allocated. After a block without input it must be provided anew before input
        // reaches the engine again.
        if (inputs == 0)
            engineData.mInputs = nullptr;
        else if (inputs > 2 || inputs < 0)
        {
            mAudioLog.Count(AudioLine::kChannelsUnsupported);
        }
        else if (engineData.mInputs != nullptr)
        {
            // A bus that announces channels but has no first buffer is treated as no input, so the
            // count does not promise the engine samples that are not there.
            float* first = hostData.inputs[0].channelBuffers32[0];
            if (first == nullptr)
            {
                engineData.mNumInputs = 0;
                engineData.mInputs = nullptr;
            }
            else
            {
                engineData.mInputs[0] = first;
                if (inputs == 2)
                    engineData.mInputs[1] = hostData.inputs[0].channelBuffers32[1];
            }
        }
        if (outputs != 1 && outputs != 2)
        {
            mAudioLog.Count(AudioLine::kChannelsUnsupported);
        }
        else if (engineData.mOutputs != nullptr)
        {
            // The host's own buffers are handed over without a copy, so the engine writes straight
            // into them.
            engineData.mOutputs[0] = hostData.outputs[0].channelBuffers32[0];
            if (outputs == 2)
                engineData.mOutputs[1] = hostData.outputs[0].channelBuffers32[1];
        }
    }

    // The rings come before the host's changes, and both fill the same lists: what is taken here
    // reduces the room left for the host in this block.
    TakeInputRings(engineData, slot);

    bool result = true;
    if (hostData.inputParameterChanges != nullptr)
        result = ApplyHostParameterChanges(*hostData.inputParameterChanges, engineData, slot, hostData.numSamples,
                                           *proxy, hostData.outputParameterChanges);
    if (hostData.inputEvents != nullptr)
        ApplyHostEvents(*hostData.inputEvents, engineData, slot, hostData.numSamples, hostData.outputParameterChanges);
    return result;
}

// Fills the slot's lists and points engineData at them; the lists belong to the exchange block,
// not to engineData. Messages and parameters that find no room stay in their rings for the next
// block. The MIDI ring is emptied completely, and events beyond kNbMidiInputs are dropped by
// ProcessMidiEventInSlots.
void ProcessDataExchange::TakeInputRings(Processor::ProcessData& engineData, std::uint32_t slot)
{
    ExchangeBlock& exchange = *mExchange;

    // Message blocks of the block before the previous one are no longer read by the engine.
    exchange.RetireOldMessageInputs(slot);
    auto& messages = exchange.mMessageInputLists[slot];
    engineData.mDataIn = messages.data();
    // The room test has to stand before Pop. The other way round, a full list would let Pop take a
    // message out of the ring and write it past the end.
    while (engineData.mNumDataIn < kNbMessageInputs && exchange.mMessageInputQueue[slot].Pop(messages[engineData.mNumDataIn]))
        ++engineData.mNumDataIn;
    // The engine reads the message bytes during the block, so they stay held for now. They are
    // freed through FreeRetiredMessages in the delivery, not here.
    exchange.HoldMessageInputs(slot, engineData.mNumDataIn);

    auto& parameters = exchange.mParamInputLists[slot];
    engineData.mParamsIn = parameters.data();
    // Changes the previous block had no room for come first, at the block's start.
    exchange.mCarriedParamInputs[slot].Release([&](std::uint32_t id, float value) {
        // False tells Release that the value found no place in this block.
        if (engineData.mNumParamsIn >= kNbParamInputs)
            return false;
        parameters[engineData.mNumParamsIn++] = ParameterRecord{id, 0, value};
        return true;
    });
    while (engineData.mNumParamsIn < kNbParamInputs &&
           exchange.mParamInputQueue[slot].Pop(parameters[engineData.mNumParamsIn]))
        ++engineData.mNumParamsIn;

    engineData.mMidiIn = exchange.mMidiInputLists[slot].data();
    MidiRecord event;
    // Queued notes get the same zone routing as host events, but not the channel selection, which
    // ApplyHostEvents applies to its own events.
    while (exchange.mMidiInputQueue[slot].Pop(event))
        ProcessMidiEventInSlots(slot, engineData, event);
}

bool ProcessDataExchange::ApplyHostParameterChanges(Steinberg::Vst::IParameterChanges& changes,
                                                    Processor::ProcessData& engineData, std::uint32_t slot,
                                                    std::int32_t frames, InstrumentParamDescProxy& proxy,
                                                    Steinberg::Vst::IParameterChanges* outputChanges)
{
    // Each queue names either a parameter or a MIDI controller helper. A helper is first turned
    // into the parameter assigned to it; then the slot is checked, and each point is stored, told
    // to the host if needed and added to the engine's list. Unknown or unbound parameters make the
    // result false without stopping the others. mProcessor is used untested because the caller
    // already got a proxy from it.
    IParametersModifier& modifier = mProcessor->GetParametersModifier();
    JuceVelmoraLib::MidiAssignmentAudioView& assignments = mProcessor->GetMidiAssignmentAudioView();
    const bool setUp = IsSetUp();
    // The helper ids are taken from slot 0, whichever slot is being set up.
    const std::int32_t firstHelper = proxy.GetFirstMIDICCHelperVstIndex(0);
    const std::int32_t slotEngine = mProcessor->GetSlotProcessorIndex(slot);
    auto& list = mExchange->mParamInputLists[slot];
    bool result = true;
    assignments.BeginBlock(); // the assignments as last published, for the whole block

    const Steinberg::int32 count = changes.getParameterCount();
    for (Steinberg::int32 i = 0; i < count; ++i)
    {
        Steinberg::Vst::IParamValueQueue* queue = changes.getParameterData(i);
        if (queue == nullptr)
            continue;
        const std::uint32_t hostId = queue->getParameterId();
        const Steinberg::int32 points = queue->getPointCount();
        if (points <= 0)
            continue;

        const bool helper = MidiCCHelper::IsHelper(firstHelper, hostId);
        MidiCCHelper::Address address;
        JuceVelmoraLib::MidiAssignmentAudioView::Resolved assignment;
        if (helper)
        {
            if (!setUp)
                continue;
            address = MidiCCHelper::Decode(firstHelper, hostId);
            assignment = assignments.GetAssignment(address.controller, address.channel);
            // No parameter is assigned to this controller and channel. This must be caught before
            // the cast below, which would turn -1 into the id 4294967295.
            if (assignment.mParamId == -1)
                continue;
        }
        const std::uint32_t workingId = helper ? static_cast<std::uint32_t>(assignment.mParamId) : hostId;
        // The host sent a change of the helper, not of the parameter behind it, so the parameter's
        // new value is written back under its own id. Internal parameters and those of slots other
        // than 0 are left out.
        const bool tellsHost =
            helper && outputChanges != nullptr && !IsInternalParam(workingId) && GetSlot(workingId) == 0;
        Steinberg::Vst::IParamValueQueue* toHost = nullptr;
        Steinberg::int32 toHostIndex = 0;
        const ParamDescriptor* found = proxy.FindDescriptor(workingId);
        // A descriptor with an empty name counts as unknown, like one that was not found.
        if (found == nullptr || found->mName.empty())
        {
            mAudioLog.Count(AudioLine::kUnknownParameter);
            result = false;
            continue;
        }
        const ParamDescriptor& descriptor = *found;
        // Direct changes that belong to another slot's processor are passed over silently. A
        // helper skips this test, since the slot of its assigned parameter is checked further
        // down.
        if (setUp && !helper && descriptor.mProcessorIndex != slotEngine)
            continue;
        // mPlugInsBinding is the id under which the engine receives the value, so with -1 there is
        // nothing to address. That is an error just for parameters marked for the engine; others
        // are passed over.
        if (!helper && descriptor.mPlugInsBinding == -1)
        {
            if (descriptor.mTransmittedToEngine)
            {
                mAudioLog.Count(AudioLine::kUnboundParameter);
                result = false;
            }
            continue;
        }
        // A change is handled in the set-up of the slot its parameter belongs to, so it reaches
        // that slot's engine (and its takeover state moves) once per block.
        if (GetSlot(workingId) != slot)
            continue;

        for (Steinberg::int32 j = 0; j < points; ++j)
        {
            Steinberg::int32 offset = 0;
            Steinberg::Vst::ParamValue pointValue = 0.0;
            if (queue->getPoint(j, offset, pointValue) != Steinberg::kResultOk)
            {
                mAudioLog.Count(AudioLine::kUnreadablePoint);
                continue;
            }
            // A host's NaN or infinity would pass every range check below and reach the engine.
            if (!std::isfinite(pointValue))
            {
                mAudioLog.Count(AudioLine::kNonFinitePoint);
                continue;
            }
            float x = static_cast<float>(pointValue);
            if (helper)
            {
                // Read anew for each point: SetVstValue below has already stored the result of the
                // point before, so several relative steps within one block add up.
                const float current = modifier.GetVstParameterValue(static_cast<std::int32_t>(workingId));
                // A relative step moves over the whole range; the assignment's range is for
                // absolute controllers.
                if (assignment.mIsRelative)
                    x = MidiCCHelper::RelativeValue(current, x, 0.0f, 1.0f);
                else
                {
                    x = MidiCCHelper::ScaledValue(x, assignment.mMin, assignment.mMax);
                    // With kStepCode, x is both input and result, and the return value is not
                    // looked at. With kFollowCurrent, x is replaced only if the call returns true;
                    // otherwise the scaled controller value goes on unchanged.
                    const MidiCCHelper::TakeoverRule rule = MidiCCHelper::RuleOf(assignment.mTakeover);
                    if (rule == MidiCCHelper::TakeoverRule::kStepCode)
                        assignments.ComputeValueFromCC(address.controller, address.channel, assignment.mTakeover, x, x);
                    else if (rule == MidiCCHelper::TakeoverRule::kFollowCurrent)
                    {
                        float out = current;
                        if (assignments.ComputeValueFromCC(address.controller, address.channel, assignment.mTakeover,
                                                           x, out))
                            x = out;
                    }
                }
            }
            // Stored before the packet is made, so the parameter's value is up to date even if the
            // packet fails or the engine's list is full.
            if (setUp)
                modifier.SetVstValue(static_cast<std::int32_t>(workingId), x, ChangeTypeOf(ChangeOrigin::kEngine));
            // The output queue is created at the first usable point, so a change whose points are
            // all unreadable or not finite leaves nothing behind in the host's output.
            if (tellsHost && toHost == nullptr)
                toHost = outputChanges->addParameterData(workingId, toHostIndex);
            if (toHost != nullptr)
                toHost->addPoint(OffsetInsideBlock(offset, frames), x, toHostIndex);
            // The store and the host get x, while the engine gets packet.mValue, which
            // CreateParameterPacket derives from x and the descriptor.
            Processor::ParameterPacket packet;
            if (!mProcessor->CreateParameterPacket(slot, descriptor, x, packet))
            {
                mAudioLog.Count(AudioLine::kParameterPacketFailed);
                continue;
            }
            // A carried value loses its offset: TakeInputRings puts it at offset 0 of the next
            // block. If Keep has no place for it either, it is counted as an overflow.
            if (engineData.mNumParamsIn >= kNbParamInputs)
            {
                // The list is full: the parameter's last value leads the next block.
                const bool kept = mExchange->mCarriedParamInputs[slot].Keep(
                    static_cast<std::uint32_t>(descriptor.mPlugInsBinding), packet.mValue);
                mAudioLog.Count(kept ? AudioLine::kParameterInputCarried : AudioLine::kParameterInputOverflow);
                continue;
            }
            list[engineData.mNumParamsIn++] = ParameterRecord{static_cast<std::uint32_t>(descriptor.mPlugInsBinding),
                                                              OffsetInsideBlock(offset, frames), packet.mValue};
        }
    }
    return result;
}

namespace {

/** The program number of a program change, as a raw MIDI event or as the legacy controller event
    130 that hosts translate MIDI program changes into; -1 for any other event. */
std::int32_t ProgramChangeOf(const Steinberg::Vst::Event& event)
{
    // The mask removes the channel: the bytes 0xC5 0x0C give 0xC5 & 0xF0 = 0xC0 and so program 12.
    // The size is tested before each byte is read, and a message without its second byte means
    // program 0.
    if (event.type == Steinberg::Vst::Event::kDataEvent && event.data.bytes != nullptr && event.data.size > 0 &&
        (event.data.bytes[0] & 0xF0) == 0xC0)
        return event.data.size > 1 ? (event.data.bytes[1] & 0x7F) : 0;
    // The mask keeps the result between 0 and 127, so a negative value from the host cannot be
    // mistaken for the -1 that stands for no program change.
    if (event.type == Steinberg::Vst::Event::kLegacyMIDICCOutEvent &&
        event.midiCCOut.controlNumber == Steinberg::Vst::kCtrlProgramChange)
        return event.midiCCOut.value & 0x7F;
    return -1;
}

} // namespace

// Each event goes one of two ways. A program change becomes a value of slot 0's program parameter,
// sent to the controller and the host but not to the engine's MIDI list; other events are
// converted, checked against the channel selection and routed to the slot.
void ProcessDataExchange::ApplyHostEvents(Steinberg::Vst::IEventList& events, Processor::ProcessData& engineData,
                                          std::uint32_t slot, std::int32_t frames,
                                          Steinberg::Vst::IParameterChanges* outputChanges)
{
    std::int32_t count = events.getEventCount();
    // The limit applies to events read, not events kept: with 10 places left and 12 events, the
    // last two stay unread even if some of the first ten are filtered out. The room cannot be
    // negative, because the list is not filled past kNbMidiInputs.
    const std::int32_t room = static_cast<std::int32_t>(kNbMidiInputs) - static_cast<std::int32_t>(engineData.mNumMidiIn);
    if (count > room)
    {
        mAudioLog.Count(AudioLine::kMidiInputOverflow);
        count = room;
    }
    for (std::int32_t i = 0; i < count; ++i)
    {
        Steinberg::Vst::Event event{};
        if (events.getEvent(i, event) != Steinberg::kResultOk)
        {
            mAudioLog.Count(AudioLine::kUnreadableEvent);
            continue;
        }
        if (const std::int32_t programNumber = ProgramChangeOf(event); programNumber >= 0)
        {
            InstrumentParamDescProxy* proxy = GetParamDescProxy();
            if (proxy == nullptr || !proxy->IsSlotUsed(0))
                return;
            // The parameter is that of slot 0, whichever slot is being set up. A negative index
            // means there is none, and the program change is then dropped.
            const std::int32_t programParam = proxy->GetInstrumentParamDesc(0).GetMIDICCHelperVstIndex(0);
            if (programParam >= 0)
            {
                // Programs map to 0/127 up to 127/127, so -1 equals none of them and the stored
                // value differs from whatever program is chosen next. The value sent on is the
                // number divided by 127: program 64 gives about 0.504.
                mProcessor->GetParametersModifier().SetVstValue(programParam, -1.0f,
                                                                ChangeTypeOf(ChangeOrigin::kEngine));
                const float program = static_cast<float>(programNumber) / 127.0f;
                AddParameterPacketOnOutputQueue(ParameterRecord{static_cast<std::uint32_t>(programParam), 0, program}, 0);
                // The host passes it on to the edit controller too, which chooses the preset.
                Steinberg::int32 index = 0;
                if (outputChanges != nullptr)
                    if (Steinberg::Vst::IParamValueQueue* queue =
                            outputChanges->addParameterData(static_cast<Steinberg::Vst::ParamID>(programParam), index))
                        queue->addPoint(OffsetInsideBlock(event.sampleOffset, frames), program, index);
            }
            continue;
        }
        MidiRecord converted{};
        if (!SteinbergToVelmoraMIDIPacket(event, converted))
            continue;
        converted.mOffset = OffsetInsideBlock(converted.mOffset, frames);
        if (mProcessor != nullptr)
        {
            std::int32_t size = 0;
            const void* data = nullptr;
            mProcessor->GetParametersModifier().GetInternalValue(static_cast<std::int32_t>(kMidiChannelParamId), size,
                                                                 data);
            // Internal values come as raw bytes, and just a size of 4 can be a float here.
            // Otherwise the selection stays 0. The copy through memcpy needs no alignment of the
            // source.
            float selection = 0.0f;
            if (size == 4 && data != nullptr)
                std::memcpy(&selection, data, 4);
            if (!PassesChannelSelection(converted, selection, mAudioLog))
                continue;
        }
        ProcessMidiEventInSlots(slot, engineData, converted);
        // Such an event is handed on like the others and counted in addition.
        if (converted.mStatus == 0xF0)
            mAudioLog.Count(AudioLine::kSysExUnsupported);
    }
}

// The data of a VST3 event lies in a union, so the type decides which member may be read. Types
// without a case pass on just type and offset. The bytes of a data event are referenced, not
// copied, and have to stay valid until ConvertHostEvent returns. Invalid events are also tallied
// in mInvalidEvents; other unconverted ones just give false.
bool ProcessDataExchange::SteinbergToVelmoraMIDIPacket(const Steinberg::Vst::Event& event, MidiRecord& out)
{
    HostMidiEvent host;
    host.mType = static_cast<std::int32_t>(event.type);
    host.mSampleOffset = event.sampleOffset;
    switch (event.type)
    {
    case Steinberg::Vst::Event::kNoteOnEvent:
        host.mChannel = event.noteOn.channel;
        host.mPitch = event.noteOn.pitch;
        host.mValue = event.noteOn.velocity;
        break;
    case Steinberg::Vst::Event::kNoteOffEvent:
        host.mChannel = event.noteOff.channel;
        host.mPitch = event.noteOff.pitch;
        host.mValue = event.noteOff.velocity;
        break;
    case Steinberg::Vst::Event::kPolyPressureEvent:
        host.mChannel = event.polyPressure.channel;
        host.mPitch = event.polyPressure.pitch;
        host.mValue = event.polyPressure.pressure;
        break;
    case Steinberg::Vst::Event::kDataEvent:
        host.mDataSize = event.data.size;
        host.mDataType = event.data.type;
        host.mBytes = event.data.bytes;
        break;
    default:
        break;
    }
    switch (ConvertHostEvent(host, out, mAudioLog))
    {
    case HostEventResult::kConverted: return true;
    case HostEventResult::kInvalid: ++mInvalidEvents; return false;
    default: return false;
    }
}

// Appends an event to the slot's list, which must have been pointed at by TakeInputRings. Slot 0
// takes events as they come; other slots first ask the router whether the event lies in their
// zone. The event is a copy, so changes made while routing do not reach the caller. A full list
// drops the event without counting it here.
void ProcessDataExchange::ProcessMidiEventInSlots(std::uint32_t slot, Processor::ProcessData& engineData,
                                                  MidiRecord event)
{
    if (engineData.mNumMidiIn >= kNbMidiInputs || !mExchange->HasSlot(slot))
        return;
    if (slot != 0)
    {
        InstrumentParamDescProxy* proxy = GetParamDescProxy();
        if (proxy == nullptr)
        {
            mAudioLog.Count(AudioLine::kNoDescriptors);
            return;
        }
        if (!proxy->IsSlotUsed(static_cast<std::int32_t>(slot)))
        {
            mAudioLog.Count(AudioLine::kNoInstrumentOnSlot);
            return;
        }
        // The five settings are read from consecutive ids: low note, high note, channel,
        // transposition, octave. Their order in the reserved ids must stay as it is, or a slot
        // would read one setting as another.
        const std::uint32_t first = slot == 1 ? kReservedSlot1LowNote : kReservedSlot2LowNote;
        SlotZone zone;
        // A setting whose parameter cannot be found leaves the field at the default SlotZone gave
        // it.
        ReadSlotZoneSetting(first, false, zone.mLowNote);
        ReadSlotZoneSetting(first + 1, false, zone.mHighNote);
        ReadSlotZoneSetting(first + 2, false, zone.mChannel);
        ReadSlotZoneSetting(first + 3, true, zone.mTranspose);
        ReadSlotZoneSetting(first + 4, true, zone.mOctave);
        if (!mRouter.Route(zone, event))
            return;
    }
    mExchange->mMidiInputLists[slot][engineData.mNumMidiIn++] = event;
}

void ProcessDataExchange::ReadSlotZoneSetting(std::uint32_t kind, bool centred, std::int32_t& setting)
{
    if (mProcessor == nullptr)
        return;
    IParametersModifier& modifier = mProcessor->GetParametersModifier();
    std::int32_t id = -1;
    if (!modifier.GetReservedParamId(kind, id, 0))
        return;
    const std::int32_t n = static_cast<std::int32_t>(modifier.GetDescriptor(id).mItemTexts.size());
    const float x = modifier.GetFloatValue(id);
    const std::int32_t index = n < 1 ? 0 : std::min(static_cast<std::int32_t>(n * x), n - 1);
    setting = centred ? index - (n - 1) / 2 : index;
}

// ---------------------------------------------------------------------------------------------
// Tear-down of one slot's block

bool ProcessDataExchange::TearDownVelmoraProcessData(Processor::ProcessData& engineData, std::uint32_t slot)
{
    // Takes over what the engine wrote during the block: messages, parameter changes, then notes.
    // The result is true on both paths, a wrong slot included.
    if (!mExchange->HasSlot(slot))
    {
        mAudioLog.Count(AudioLine::kWrongSlot);
        return true;
    }
    InstrumentParamDescProxy* proxy = GetParamDescProxy();
    ExchangeBlock& exchange = *mExchange;

    // Output messages, bounded by the room the ring really has.
    std::uint32_t messages = engineData.mDataOut != nullptr ? engineData.mNumDataOut : 0;
    const std::uint32_t room =
        static_cast<std::uint32_t>(kNbMessageOutputs - exchange.mMessageOutputQueue[slot].Size());
    // The first messages win: with 3 places free and 5 messages, the last two are dropped and the
    // overflow is counted once. The delivery can only enlarge the room meanwhile.
    if (messages > room)
    {
        mAudioLog.Count(AudioLine::kMessageOutputOverflow);
        messages = room;
    }
    for (std::uint32_t i = 0; i < messages && proxy != nullptr; ++i)
    {
        const Processor::DataPacket& message = engineData.mDataOut[i];
        std::uint32_t paramId = 0;
        // The engine counts parameters by its own index, so the index has to be translated into
        // the id the controller knows.
        if (!proxy->GetParamIdFromEngineIndex(static_cast<std::int32_t>(slot), static_cast<std::int32_t>(message.mId),
                                              paramId))
        {
            mAudioLog.Count(AudioLine::kEngineParameterUnknown);
            continue;
        }
        MessageRecord record;
        record.mId = paramId;
        record.mSize = message.mSize;
        // The record is read later, in the delivery, so it needs bytes of its own. DeliverSlot
        // frees them after sending; if the push fails, nobody else will have them and they are
        // freed here.
        record.mData = CopyMessageBytes(message.mData, static_cast<std::size_t>(message.mSize));
        if (!exchange.mMessageOutputQueue[slot].Push(record))
            FreeMessageBytes(record.mData);
    }
    engineData.mNumDataOut = 0;

    // A refused push below sets this flag. From then on the slot's parameter outputs are not
    // looked at until DeliverSlot has taken values out of the ring and cleared it.
    if (mOutputQueueFull[slot].load(std::memory_order_relaxed) == 0 && engineData.mParamsOut != nullptr)
    {
        IParametersModifier* modifier = mProcessor != nullptr ? &mProcessor->GetParametersModifier() : nullptr;
        for (std::uint32_t i = 0; i < engineData.mNumParamsOut && proxy != nullptr && modifier != nullptr; ++i)
        {
            const Processor::ParameterPacket& change = engineData.mParamsOut[i];
            std::uint32_t paramId = 0;
            if (!proxy->GetParamIdFromEngineIndex(static_cast<std::int32_t>(slot),
                                                  static_cast<std::int32_t>(change.mId), paramId))
            {
                mAudioLog.Count(AudioLine::kEngineParameterUnknown);
                continue;
            }
            float value = change.mValue;
            float scaled = 0.0f;
            // If no scaling is available, the engine's value is used as it came.
            if (mProcessor->ScaleEngineValueToParam(slot, proxy->GetDescriptor(paramId), value, scaled))
                value = scaled;
            const std::int32_t id = static_cast<std::int32_t>(paramId);
            // Just a value that differs from the stored one is stored and reported, so an engine
            // that repeats the same value in each block does not fill the ring with it.
            bool changed = false;
            if (IsInternalParam(paramId))
            {
                std::int32_t size = 0;
                const void* data = nullptr;
                modifier->GetInternalValue(id, size, data);
                float stored = 0.0f;
                // An internal value of another size is no float and is left alone.
                if (size == 4 && data != nullptr)
                {
                    std::memcpy(&stored, data, 4);
                    if (stored != value)
                    {
                        modifier->SetInternalValue(id, 4, &value, ChangeTypeOf(ChangeOrigin::kEngine));
                        changed = true;
                    }
                }
            }
            else if (modifier->GetVstParameterValue(id) != value)
            {
                modifier->SetVstValue(id, value, ChangeTypeOf(ChangeOrigin::kEngine));
                changed = true;
            }
            if (changed && !PushOutputValue(ParameterRecord{paramId, change.mOffset, value}, slot))
            {
                mOutputQueueFull[slot].store(1, std::memory_order_relaxed);
                break;
            }
        }
        engineData.mNumParamsOut = 0;
    }

    TearDownNoteValues(engineData, slot);
    // PushOutputValue does not wake the delivery, so one request is made here for the whole block.
    // It is also needed for retired messages, for unreported counts and for waiting values, since
    // this block may have made room for them in the parameter ring.
    if (!exchange.mMessageOutputQueue[slot].IsEmpty() || !exchange.mParamOutputQueue[slot].IsEmpty() ||
        exchange.HasRetiredMessages() || mAudioLog.HasUnreported() ||
        mValuesWaiting[slot].load(std::memory_order_relaxed))
        RequestDelivery();
    return true;
}

// Reports the block's notes as values of the keyboard parameters, at most one for each key, the
// last event winning. With a base id of 1000, note 60 at velocity 100 becomes parameter 1060 with
// 100/127, about 0.787. The key table is one member shared by all slots, so two slots must not be
// torn down at the same time.
void ProcessDataExchange::TearDownNoteValues(Processor::ProcessData& engineData, std::uint32_t slot)
{
    // A block without notes in or out reports none: most blocks, so they skip the key table.
    const bool noNotes = (engineData.mMidiOut == nullptr || engineData.mNumMidiOut == 0) && engineData.mNumMidiIn == 0;
    if (mProcessor == nullptr || noNotes)
        return;
    IParametersModifier& modifier = mProcessor->GetParametersModifier();
    std::int32_t base = -1;
    std::int32_t base0 = -1;
    if (!modifier.GetReservedParamId(kReservedKeyboardNote, base, slot))
        return;
    if (slot != 0 && !modifier.GetReservedParamId(kReservedKeyboardNote, base0, 0))
        return;

    // Resetting the ids is enough, because an entry without a valid id is not read.
    for (ParameterRecord& packet : mNoteOutputPackets)
        packet.mId = 0xFFFFFFFFu;
    auto collect = [&](const MidiRecord* events, std::uint32_t count) {
        for (std::uint32_t i = 0; events != nullptr && i < count; ++i)
        {
            const MidiRecord& event = events[i];
            // The range 0x80 to 0x9F holds note-off and note-on for all 16 channels; the channel
            // is not kept in the result.
            if (event.mStatus < 0x80 || event.mStatus > 0x9F)
                continue;
            // The note number indexes a table of 128 entries, so larger numbers have to be stopped
            // here.
            if (event.mData1 >= 128)
            {
                mAudioLog.Count(AudioLine::kNoteOutOfRange);
                continue;
            }
            // By MIDI convention a note-on with velocity 0 is a note-off, so both report 0.
            const bool on = (event.mStatus & 0xF0) == 0x90 && event.mData2 != 0;
            mNoteOutputPackets[event.mData1] = ParameterRecord{static_cast<std::uint32_t>(base + event.mData1), 0,
                                                               on ? event.mData2 / 127.0f : 0.0f};
        }
    };
    // The input is collected after the engine's output, so for a key found in both the input's
    // last event stands.
    collect(engineData.mMidiOut, engineData.mNumMidiOut);
    collect(mExchange->mMidiInputLists[slot].data(), engineData.mNumMidiIn);

    for (std::uint32_t key = 0; key < 128; ++key)
    {
        const ParameterRecord& packet = mNoteOutputPackets[key];
        if (packet.mId == 0xFFFFFFFFu)
            continue;
        // For slots other than 0 the key is also reported under slot 0's keyboard parameter,
        // through this slot's ring. The results can be ignored, as PushOutputValue counts its own
        // failures.
        PushOutputValue(packet, slot);
        if (slot != 0)
            PushOutputValue(ParameterRecord{static_cast<std::uint32_t>(base0) + key, 0, packet.mValue}, slot);
    }
}

// ---------------------------------------------------------------------------------------------
// Message thread

bool ProcessDataExchange::RestIfIdle()
{
    // True tells the caller that the delivery may pause until RequestDelivery wakes it; false
    // means it has to run again.
    if (HasWork())
        return false;
    // The flag is set first and the work checked again afterwards. Without the second check, a
    // value pushed between the first one and the store would be lost to sight: its sender still
    // saw the delivery awake and sent no wake.
    mResting.store(true, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!HasWork())
        return true;
    // Something came meanwhile: awake again (a wake already sent only brings the delivery forward).
    mResting.store(false, std::memory_order_relaxed);
    return false;
}

// Has to cover whatever DeliverOutputs deals with; work not noticed here would wait until
// something else woke the delivery. It locks mPendingMutex, so the caller must not hold it.
bool ProcessDataExchange::HasWork()
{
    if (mAudioLog.HasUnreported() || mExchange->HasRetiredMessages())
        return true;
    for (std::uint32_t slot = 0; mExchange->HasSlot(slot); ++slot)
        if (!mExchange->mMessageOutputQueue[slot].IsEmpty() || !mExchange->mParamOutputQueue[slot].IsEmpty())
            return true;
    {
        // Waiting values move on only once the engine's block has made room in the ring (that
        // block wakes the delivery); a burst is logged once they all went.
        const std::lock_guard<std::mutex> lock(mPendingMutex);
        for (std::uint32_t slot = 0; mExchange->HasSlot(slot); ++slot)
        {
            const bool room = mExchange->mParamInputQueue[slot].Size() < ExchangeBlock::ParamRing::kCapacity;
            // Values in front of a full ring do not count as work, or the delivery would keep
            // running without being able to move them.
            if (mPendingParams[slot].Empty() ? mPendingBurst[slot] != 0 : room)
                return true;
        }
    }
    if (mProcessor == nullptr)
        return false;
    // DeliverOutputs announces step 4 to the controller and holds the output rings back while a
    // state loads, so in both cases it must come round again.
    if (mProcessor->IsLoadingState() || mProcessor->GetSynchronisationStep() == 4)
        return true;
    // Engine-listener parameters are read from the engine on every delivery: only polling sees them change.
    InstrumentParamDescProxy* proxy = GetParamDescProxy();
    if (proxy == nullptr || !mProcessor->IsConnectedToController())
        return false;
    const std::uint32_t slots = std::min(mProcessor->GetSlotCount(), kNbSlots);
    for (std::uint32_t slot = 0; slot < slots; ++slot)
    {
        // A slot whose description is not found counts as one without listeners, so the remaining
        // slots are still looked at.
        try
        {
            if (proxy->IsSlotUsed(static_cast<std::int32_t>(slot)) &&
                !proxy->GetInstrumentParamDesc(static_cast<std::int32_t>(slot)).GetEngineListeners().empty())
                return true;
        }
        catch (const std::out_of_range&)
        {
        }
    }
    return false;
}

// Runs in a fixed order: counts are logged, retired messages freed and waiting values moved on
// before the processor is needed, so these steps also work without one. Then comes the state
// synchronisation, and last the output of each slot.
void ProcessDataExchange::DeliverOutputs()
{
    CLog* log = CLog::Instance();
    if (!IsSetUp())
        log->Log("message", CLog::kLevelError, "you need to call setup first");
    log->Log("message", CLog::kLevelDebug, "run ProcessDataManager::timerCallback");
    mAudioLog.Report();
    mExchange->FreeRetiredMessages();
    {
        // The lock covers the flush alone. If it were still held while sending, a send that led
        // back into PushParamDataFromProcessorNotify would lock a std::mutex its own thread
        // already holds.
        const std::lock_guard<std::mutex> lock(mPendingMutex);
        for (std::uint32_t slot = 0; mExchange->HasSlot(slot); ++slot)
            FlushPendingParams(slot);
    }
    if (mProcessor == nullptr)
        return;

    IParametersModifier& modifier = mProcessor->GetParametersModifier();
    std::int32_t synchronisationId = -1;
    if (IsSetUp() && mProcessor->IsConnectedToController() &&
        modifier.GetReservedParamId(kReservedStateSynchronisation, synchronisationId, 0))
    {
        // The message is repeated on each run as long as the step stays at 4.
        if (mProcessor->GetSynchronisationStep() == 4)
        {
            log->Log("state", CLog::kLevelNotice, "[SYNCHRO] P->C : Processor state loaded");
            const float value = LoadingStepValue(4);
            mProcessor->SendMessageToController(&value, 4, static_cast<std::uint32_t>(synchronisationId));
        }
        // Nothing is taken out of the output rings while a state loads; their contents stay for a
        // later run.
        if (mProcessor->IsLoadingState())
            return;
    }

    const std::uint32_t slots = std::min(mProcessor->GetSlotCount(), kNbSlots);
    for (std::uint32_t slot = 0; slot < slots && mExchange->HasSlot(slot); ++slot)
    {
        InstrumentParamDescProxy* proxy = GetParamDescProxy();
        if (proxy == nullptr)
        {
            log->Log("parameters", CLog::kLevelDebug,
                     "No Parameter Descriptors, can't run the ProcessDataManager timerCallback!");
            return;
        }
        // An exception in one slot is logged and the loop goes on, so the other slots are still
        // served.
        try
        {
            DeliverSlot(slot, *proxy);
        }
        catch (...)
        {
            log->Log("message", CLog::kLevelError, "ProcessDataManager::timerCallback working quit unexpectedly");
        }
    }
}

// Sends at most kMaxDeliveriesPerTick messages and then, with a fresh allowance, as many parameter
// values, which bounds the time spent on one slot. The values of engine listeners follow at the
// end.
void ProcessDataExchange::DeliverSlot(std::uint32_t slot, InstrumentParamDescProxy& proxy)
{
    ExchangeBlock& exchange = *mExchange;
    int remaining = kMaxDeliveriesPerTick;
    MessageRecord message;
    while (exchange.mMessageOutputQueue[slot].Pop(message))
    {
        // Pop has made this method the owner of the bytes, so they are freed here even though the
        // message is not sent.
        if (remaining <= 0 || !IsSetUp())
        {
            FreeMessageBytes(message.mData);
            --remaining;
            break;
        }
        --remaining;
        // The bytes are freed right after this call, so the receiver must be done with them by the
        // time it returns.
        mProcessor->SendMessageToController(message.mData, static_cast<std::uint32_t>(message.mSize), message.mId);
        FreeMessageBytes(message.mData);
    }
    // Below zero means that a message was still in the ring when the allowance was used up: with
    // an allowance of 2 and 3 messages, remaining goes 2, 1, 0, -1.
    if (remaining < 0)
        HARVEN_LOG_FAILED_CHECK("message", "nb_messages_max >= 0",
                                "too many messages pushed on mMessageOutputQueue by audioengine");

    remaining = kMaxDeliveriesPerTick;
    ParameterRecord value;
    while (exchange.mParamOutputQueue[slot].Pop(value))
    {
        if (remaining <= 0 || !IsSetUp())
            break;
        --remaining;
        mProcessor->SendMessageToController(&value.mValue, 4, value.mId);
    }
    // Cleared after values were taken out, so the next tear-down accepts the engine's parameter
    // changes again.
    mOutputQueueFull[slot].store(0, std::memory_order_relaxed);

    if (IsSetUp() && mProcessor->IsConnectedToController() && proxy.IsSlotUsed(static_cast<std::int32_t>(slot)))
    {
        try
        {
            // These are sent on each run whether they changed or not, which is why HasWork keeps
            // the delivery awake while such listeners exist.
            for (std::uint32_t id : proxy.GetInstrumentParamDesc(static_cast<std::int32_t>(slot)).GetEngineListeners())
                mProcessor->SendEngineValueToController(slot, id);
        }
        catch (const std::out_of_range&)
        {
        }
    }
}

// The descriptor decides the way: a keyboard parameter not meant for the engine becomes a MIDI
// note, a float goes to the parameter ring or waits for it, and other data goes to the message
// ring as a copied block. False means that nothing was queued; true is also returned for a
// parameter that is accepted but has no handling.
bool ProcessDataExchange::PushParamDataFromProcessorNotify(std::uint32_t paramId, const void* bytes,
                                                           std::uint32_t count)
{
    CLog* log = CLog::Instance();
    if (!IsSetUp())
        log->Log("message", CLog::kLevelError, "you need to call setup first to use the base processor ptr");
    // A non-null proxy implies a non-null mProcessor, which is why the latter is used below
    // without a test.
    InstrumentParamDescProxy* proxy = GetParamDescProxy();
    std::int32_t slot = -1;
    if (proxy == nullptr || !proxy->GetSlotIdFromParamId(paramId, slot))
    {
        log->Log("internal", CLog::kLevelError, HARVEN_LOG_LOCATION, "out of range param id ", paramId,
                 HARVEN_LOG_NAMED_VALUE("slot_id", slot));
        return false;
    }
    const ParamDescriptor& descriptor = proxy->GetDescriptor(paramId);
    if (descriptor.mName.empty())
    {
        log->Log("internal", CLog::kLevelError,
                 "message could not be delivered because descriptor does not exist for param ", descriptor.mName);
        return false;
    }
    if ((descriptor.mFlags & ParamDescriptor::kTransmittedToProcessor) == 0)
    {
        log->Log("internal", CLog::kLevelWarning, "this message should not be transmitted to the processor for param ",
                 descriptor.mName);
        return false;
    }
    if (!descriptor.mTransmittedToEngine)
    {
        // The keyboard is a run of 128 ids from the base, so the distance from the base is the
        // note number.
        std::int32_t base = -1;
        if (mProcessor->GetParametersModifier().GetReservedParamId(kReservedKeyboardNote, base,
                                                                  static_cast<std::uint32_t>(slot)) &&
            paramId >= static_cast<std::uint32_t>(base) && paramId < static_cast<std::uint32_t>(base) + 128)
        {
            // Missing or short data leaves the value at 0, which becomes a note-off.
            float value = 0.0f;
            if (count >= 4 && bytes != nullptr)
                std::memcpy(&value, bytes, 4);
            // The cast cuts off the fraction: 0.5 gives 63, and a value below 1/127, such as
            // 0.005, gives 0 and so a note-off.
            const std::int32_t velocity = static_cast<std::int32_t>(value * 127.0f);
            MidiRecord event{};
            event.mStatus = velocity != 0 ? 0x90 : 0x80;
            event.mData1 = static_cast<std::uint8_t>((paramId - static_cast<std::uint32_t>(base)) & 0x7F);
            event.mData2 = static_cast<std::uint8_t>(velocity & 0x7F);
            event.mLength = 3;
            // A key of slot 0 goes to all slots, and each slot's zone decides later, in
            // ProcessMidiEventInSlots, whether it plays there. Keys of other slots go to their own
            // slot alone.
            if (slot == 0)
                for (std::uint32_t each = 0; mExchange->HasSlot(each); ++each)
                    mExchange->mMidiInputQueue[each].Push(event);
            else if (mExchange->HasSlot(static_cast<std::uint32_t>(slot)))
                mExchange->mMidiInputQueue[slot].Push(event);
            return true;
        }
        log->Log("internal", CLog::kLevelInfo, "this message is not handled yet for param ", descriptor.mName);
        return true;
    }
    // Data shorter than the parameter is let through; longer data is refused.
    if (static_cast<std::int64_t>(count) > descriptor.mData.GetDataSize())
    {
        log->Log("internal", CLog::kLevelError, "message and data size are not coherent for param ", descriptor.mName);
        return false;
    }
    if (!mExchange->HasSlot(static_cast<std::uint32_t>(slot)))
    {
        log->Log("process", CLog::kLevelError, "Slot id not defined ", slot);
        return false;
    }
    if (descriptor.mData.GetType() == ParamValue::kType_Float)
    {
        float value = 0.0f;
        if (count >= 4 && bytes != nullptr)
            std::memcpy(&value, bytes, 4);
        Processor::ParameterPacket packet;
        if (!mProcessor->CreateParameterPacket(static_cast<std::uint32_t>(slot), descriptor, value, packet))
        {
            log->Log("message", CLog::kLevelError, " CreateParamPacket failed for param ", descriptor.mName);
            return false;
        }
        log->Log("message", CLog::kLevelDebug, " Push on param queue ", descriptor.mName, " = ", packet.mValue);
        // Both places that push into mParamInputQueue hold this mutex, which keeps the pushes one
        // at a time and in order.
        const std::lock_guard<std::mutex> lock(mPendingMutex);
        // Older waiting values get the free places first; the new value goes straight into the
        // ring only if none of them is left.
        FlushPendingParams(slot);
        LatestValues& pending = mPendingParams[slot];
        // While values wait, later ones wait behind them, so none overtakes an older one.
        if (pending.Empty() && mExchange->mParamInputQueue[slot].Push(packet))
            return true;
        if (!pending.Keep(packet.mId, packet.mValue))
        {
            log->Log("message", CLog::kLevelError, " Push failed in mParamInputQueue for param ", descriptor.mName);
            return false;
        }
        // Keep works by parameter id, so this counter is what remembers how many changes had to
        // wait, for the log line in FlushPendingParams.
        ++mPendingBurst[slot];
        mValuesWaiting[slot].store(true, std::memory_order_relaxed);
        RequestDelivery(); // the delivery moves the waiting values in as the ring empties
        return true;
    }
    MessageRecord message;
    message.mId = static_cast<std::uint32_t>(descriptor.mPlugInsBinding);
    message.mSize = count;
    // The ring's reader runs after this call has returned, so the bytes are copied. A successful
    // push hands the copy over; otherwise it is freed here. Unlike floats, messages do not wait: a
    // full ring refuses them with false.
    message.mData = CopyMessageBytes(bytes, count);
    log->Log("message", CLog::kLevelDebug, " Push on message queue ", descriptor.mName, " : data ");
    if (!mExchange->mMessageInputQueue[slot].Push(message))
    {
        FreeMessageBytes(message.mData);
        log->Log("message", CLog::kLevelError, " Push failed in mMessageInputQueue for param ", descriptor.mName);
        return false;
    }
    return true;
}

} // namespace Velmora::WrapperLib
