#pragma once
// ProcessDataExchange: the one exchange point between the host's audio thread, which renders the
// instrument slots, and the message thread, which talks with the edit controller. It owns the
// exchange block (rings in both directions and the engine's per-block lists, allocated once),
// fills each slot's engine process data from the host's block and the input rings, moves the
// engine's outputs onto the output rings, and, on the message thread, delivers those outputs to
// the edit controller and queues the controller's values for the engines.
//
// ProcessDataManager adds the JUCE timer that drives the delivery; everything else lives here so
// that it is built and tested without JUCE.
//
// Threads: SetUpVelmoraProcessData, TearDownVelmoraProcessData and the MIDI routing run on the
// audio thread and neither lock, allocate (except one copy per engine output message), throw nor
// log: what they would write is counted in the audio-thread log, which DeliverOutputs, on the
// message thread with PushParamDataFromProcessorNotify, writes out.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "processor/shell/ProcessorInterfaces.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/VelmoraProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VelmoraProcessor/ExchangeBlock.h"
#include "wrapperlib/src/VelmoraProcessor/IProcessDataOwner.h"
#include "wrapperlib/src/VelmoraProcessor/MidiEventRouting.h"

namespace Velmora::WrapperLib {

class ProcessDataExchange
{
public:
    /** Entries taken from each output ring per slot and delivery. */
    static constexpr int kMaxDeliveriesPerTick = 256;

    /** Allocates and initialises the exchange block; no owner yet. */
    ProcessDataExchange();
    /** Writes what the audio-thread log counted since its last report; frees every message
        block still held. */
    virtual ~ProcessDataExchange();
    ProcessDataExchange(const ProcessDataExchange&) = delete;
    ProcessDataExchange& operator=(const ProcessDataExchange&) = delete;

    /** Keeps the owner (not owned); answers whether an owner was set before. */
    bool SetUp(IProcessDataOwner* processor);

    /** The owner's descriptor proxy; null while no owner is set. */
    virtual InstrumentParamDescProxy* GetParamDescProxy();

    // ---- audio thread

    /** Fills the engine's process data of `slot` for this host block (channels, the lists taken
        from the input rings, the host's parameter changes and events). False when descriptors are
        missing or a host change could not be forwarded; the engine is called either way. */
    bool SetUpVelmoraProcessData(Steinberg::Vst::ProcessData& hostData, Processor::ProcessData& engineData,
                                 std::uint32_t slot);

    /** Moves the engine's output messages, output values and the block's note values onto the
        slot's output rings. Always true. */
    bool TearDownVelmoraProcessData(Processor::ProcessData& engineData, std::uint32_t slot);

    /** Converts one host event into `out` (all zero on entry); true when an engine event came out. */
    bool SteinbergToVelmoraMIDIPacket(const Steinberg::Vst::Event& event, MidiRecord& out);

    /** Appends an event, rewritten for the zone of a slot above 0, to the slot's MIDI list. */
    void ProcessMidiEventInSlots(std::uint32_t slot, Processor::ProcessData& engineData, MidiRecord event);

    /** One zone setting of a further slot from its reserved parameter of `kind`; `setting` stays
        when the parameter does not exist. */
    void ReadSlotZoneSetting(std::uint32_t kind, bool centred, std::int32_t& setting);

    // ---- either thread (one producer per ring at a time)

    /** Pushes a processor value onto the slot's parameter output ring; false, counted, when full.
        Wakes the delivery when it rests. */
    bool AddParameterPacketOnOutputQueue(const ParameterRecord& packet, std::uint32_t slot);

    /** Any thread, real-time safe (no lock, no allocation): there is something for the message
        thread. Wakes the delivery when it rests (WakeDelivery), else does nothing. */
    void RequestDelivery() noexcept;

    // ---- message thread

    /** One delivery: sends what the output rings hold to the controller, reports the state
        synchronisation step and polls the engine-listener parameters. */
    void DeliverOutputs();

    /** After a delivery: true, and the delivery rests until the next RequestDelivery, when the
        next one would have nothing to do: the output and retired rings empty, no controller value
        waiting, no audio-thread line to write, no state synchronisation under way and no
        engine-listener parameter to poll. False, and it stays awake, otherwise. */
    bool RestIfIdle();
    /** Whether the delivery rests (for checks). */
    bool IsResting() const { return mResting.load(std::memory_order_acquire); }

    /** Queues a value the controller sent for its slot's engine: a float as an engine change, data
        as an engine message, a note parameter as a note event. While the slot's parameter ring is
        full (a burst of changes, such as a host restoring states without running blocks), floats
        wait in a table that keeps the last value of each parameter, moved into the ring as it
        empties (here and in each delivery); the burst is logged once, with its count, when it is
        over. */
    bool PushParamDataFromProcessorNotify(std::uint32_t paramId, const void* bytes, std::uint32_t count);

    /** Empties the slot's five rings; must not run while that slot's block is being prepared. */
    void ResetSlotQueues(std::uint32_t slot);

    // ---- inspection

    ExchangeBlock& GetExchange() { return *mExchange; }
    bool IsSetUp() const { return mIsSetUp.load(std::memory_order_acquire); }
    bool IsOutputQueueFull(std::uint32_t slot) const { return mOutputQueueFull[slot].load(std::memory_order_relaxed) != 0; }
    /** Host events dropped because a key or channel lay out of range, since construction. */
    std::uint32_t InvalidEventCount() const { return mInvalidEvents + mRouter.InvalidKeyCount(); }
    const SlotMidiRouter& GetRouter() const { return mRouter; }
    /** The lines the block path counted; any thread may count into it. */
    AudioThreadLog& GetAudioLog() { return mAudioLog; }

protected:
    IProcessDataOwner* GetProcessor() const { return mProcessor; }
    /** Wakes the resting delivery: any thread, real-time safe. Nothing here, where no timer runs. */
    virtual void WakeDelivery() noexcept {}

private:
    void TakeInputRings(Processor::ProcessData& engineData, std::uint32_t slot);
    /** The host's changes to the engine. A MIDI controller that drives a host-visible parameter of
        slot 0 through its assignment is told back to the host as a change of that parameter in
        `outputChanges` (may be null), so that the host's value and the editor follow also where
        the host hands the controller's own parameter to the processor only. */
    bool ApplyHostParameterChanges(Steinberg::Vst::IParameterChanges& changes, Processor::ProcessData& engineData,
                                   std::uint32_t slot, std::int32_t frames, InstrumentParamDescProxy& proxy,
                                   Steinberg::Vst::IParameterChanges* outputChanges);
    /** Events to the engine; a program change goes to the edit controller instead, through the
        output queue and the host's output parameter changes (`outputChanges`, may be null). */
    void ApplyHostEvents(Steinberg::Vst::IEventList& events, Processor::ProcessData& engineData, std::uint32_t slot,
                         std::int32_t frames, Steinberg::Vst::IParameterChanges* outputChanges);
    void DeliverSlot(std::uint32_t slot, InstrumentParamDescProxy& proxy);
    void TearDownNoteValues(Processor::ProcessData& engineData, std::uint32_t slot);
    /** The push of AddParameterPacketOnOutputQueue; the tear-down wakes the delivery once, at its end. */
    bool PushOutputValue(const ParameterRecord& packet, std::uint32_t slot);
    /** Moves the slot's waiting values into its parameter ring while there is room; logs the
        burst once it is over (or `discard`, when the slot's queues are reset). mPendingMutex held. */
    void FlushPendingParams(std::uint32_t slot, bool discard = false);
    /** What the next delivery would have to do (RestIfIdle). */
    bool HasWork();

    std::atomic<bool> mIsSetUp{false};
    std::atomic<bool> mResting{false}; ///< the delivery sleeps until RequestDelivery
    IProcessDataOwner* mProcessor = nullptr;
    std::unique_ptr<ExchangeBlock> mExchange;
    std::array<std::atomic<std::uint8_t>, kNbSlots> mOutputQueueFull{};
    std::array<ParameterRecord, 128> mNoteOutputPackets{};
    SlotMidiRouter mRouter; ///< holds the keys sent after transposition (mTransposedKeys)
    AudioThreadLog mAudioLog;
    std::uint32_t mInvalidEvents = 0;
    /** Producers of the parameter input rings (never the audio thread): the values waiting for
        room and the changes held in each slot's current burst. */
    std::mutex mPendingMutex;
    PerSlot<LatestValues> mPendingParams;
    std::array<std::uint64_t, kNbSlots> mPendingBurst{};
    /** Whether values of the slot wait (read by the audio thread, which wakes the delivery once
        its block has made room for them). */
    std::array<std::atomic<bool>, kNbSlots> mValuesWaiting{};
};

/** Asks the exchange for a delivery as it goes out of scope: for host calls that may leave work
    for the message thread (a state synchronisation step, a controller connected). */
class ScopedDeliveryRequest
{
public:
    explicit ScopedDeliveryRequest(ProcessDataExchange* exchange) : mExchange(exchange) {}
    ~ScopedDeliveryRequest()
    {
        if (mExchange != nullptr)
            mExchange->RequestDelivery();
    }
    ScopedDeliveryRequest(const ScopedDeliveryRequest&) = delete;
    ScopedDeliveryRequest& operator=(const ScopedDeliveryRequest&) = delete;

private:
    ProcessDataExchange* mExchange;
};

} // namespace Velmora::WrapperLib
