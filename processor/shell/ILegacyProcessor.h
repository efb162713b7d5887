#pragma once
// ILegacyProcessor: the engine-facing layer of the processing frame. It turns the block's MIDI
// events into note and pressure calls, keeps the state chunk exchange on top of a state buffer,
// holds the parameter value-text buffers and the outgoing MIDI list, and takes the processor's
// NKS notifications: inside the engine module they never reach a host, note flags become
// outgoing MIDI events instead.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "processor/shell/HostEventList.h"
#include "processor/shell/IHighLevelProcessor.h"
#include "wrapperlib/src/VST3/NKSHostNotifier.h"

namespace Velmora {
namespace Processor {

template <std::int32_t kInputs, std::int32_t kOutputs, std::int32_t kBlockLength>
class ILegacyProcessor : public IHighLevelProcessor<kInputs, kOutputs, kBlockLength>, public NKSHostNotifier
{
public:
    static constexpr std::int32_t kTextSize = 256;        ///< bytes of each text buffer
    static constexpr std::int32_t kMidiOutCapacity = 128; ///< outgoing MIDI events per call

    ILegacyProcessor() : NKSHostNotifier(nullptr, nullptr) {}

    // --- IProcessor -------------------------------------------------------------------------

    /** Stops the notes and silences the engine and the block machinery (the new program starts
        from silence), rebuilds the ranges and the default program, copies up to the state
        buffer's size from `data` over it and applies every parameter. Always true. */
    bool SetState(const void* data, std::uint64_t size) override
    {
        ResetEngine();
        SilenceEngine();
        this->RestartBlocks();
        BuildParamRanges();
        void* state = nullptr;
        std::uint64_t stateSize = 0;
        GetStateBuffer(state, stateSize);
        if (data != nullptr && state != nullptr)
            std::memcpy(state, data, static_cast<std::size_t>(size < stateSize ? size : stateSize));
        ReapplyAllParameters();
        return true;
    }

    /** `size` 0: writes the state size, true. Another size than the state's: writes the right
        size, false. Otherwise copies the state into `buffer`, true. */
    bool GetState(void* buffer, std::uint64_t& size) override
    {
        void* state = nullptr;
        std::uint64_t stateSize = 0;
        GetStateBuffer(state, stateSize);
        if (size == 0) {
            size = stateSize;
            return true;
        }
        if (size != stateSize) {
            size = stateSize;
            return false;
        }
        if (buffer == nullptr || state == nullptr)
            return false;
        std::memcpy(buffer, state, static_cast<std::size_t>(stateSize));
        return true;
    }

    // --- frame ------------------------------------------------------------------------------

    bool OnInitialize() override
    {
        ResetEngine();
        BuildParamRanges();
        return true;
    }

    /** Note-on and note-off (0x8n, 0x9n) become NoteEvent, polyphonic pressure (0xAn)
        PolyPressure; other events are ignored. Returns 1. */
    std::int32_t ProcessMidiEvents(const HostEventList& events) override
    {
        const std::int32_t count = events.mCount < HostEventList::kCapacity ? events.mCount : HostEventList::kCapacity;
        for (std::int32_t i = 0; i < count; ++i) {
            const HostMidiEvent* event = events.mEvents[i];
            if (event == nullptr || event->mType != HostMidiEvent::kTypeMidi)
                continue;
            const std::uint8_t status = event->mMidiData[0];
            const std::int32_t channel = status & 0x0F;
            const std::int32_t data1 = event->mMidiData[1] & 0x7F;
            switch (status & 0xF0) {
            case 0x80: NoteEvent(data1, 0, channel); break;
            case 0x90: NoteEvent(data1, event->mMidiData[2] & 0x7F, channel); break;
            case 0xA0: PolyPressure(data1, event->mMidiData[2]); break;
            default: break;
            }
        }
        return 1;
    }

    /** The notes reported since the last call; false when there are none. Empties the list
        (the entries stay readable until the next call). */
    bool GetOutputMidiEvents(MIDIPacket*& list, std::int32_t& count) override
    {
        if (mMidiOutCount == 0)
            return false;
        list = mMidiOut;
        count = mMidiOutCount;
        mMidiOutCount = 0;
        return true;
    }

    // --- engine-facing operations -----------------------------------------------------------

    /** Describes the parameter `id`'s current value into the output text (delivered as the
        data value of the text parameter) when it has a description. */
    virtual void GetParamValueText(std::uint32_t id)
    {
        ValueToText(id);
        if (mValueText[0] == '\0')
            return;
        mOutputTextPending = 1;
        std::memset(mOutputText, 0, sizeof mOutputText);
        std::snprintf(mOutputText, sizeof mOutputText, "%s", mValueText);
    }

    /** Stops every note of the engine. */
    virtual void ResetEngine() = 0;

    /** After ResetEngine on a state restore: clears what the engine still holds of the last
        program's sound, so that the new one starts from silence. */
    virtual void SilenceEngine() {}

    /** Rebuilds the parameter range table and the default program. */
    virtual void BuildParamRanges() = 0;

    /** The state block and its size in bytes. */
    virtual void GetStateBuffer(void*& data, std::uint64_t& size) = 0;

    /** Sends every stored parameter value to the engine again. */
    virtual void ReapplyAllParameters() = 0;

    /** A note: key 0..127, velocity 0..127 (0 = note-off), channel 0..15. */
    virtual void NoteEvent(std::int32_t note, std::int32_t velocity, std::int32_t channel) = 0;

    /** Polyphonic pressure: key 0..127, pressure 0..127. */
    virtual void PolyPressure(std::int32_t note, std::int32_t pressure) { (void)note; (void)pressure; }

    /** Writes the display text of the parameter's stored value into the value text (empty when
        it has none). */
    virtual void ValueToText(std::uint32_t id) = 0;

    // --- NKS notifications ------------------------------------------------------------------

    /** A note start (flag set: note-on, velocity 64) or end (note-off, velocity 0) of key
        index & 0x7F, queued as an outgoing MIDI event at offset 0. When 128 events are already
        waiting the event is dropped and the result is false: the oldest events are the ones
        the host side has not yet shown, and nothing may be written past the list. */
    bool NotifyFlag(std::uint8_t index, bool flag) override
    {
        if (mMidiOutCount >= kMidiOutCapacity)
            return false;
        MIDIPacket& event = mMidiOut[mMidiOutCount++];
        event = MIDIPacket();
        event.mStatus = flag ? 0x90 : 0x80;
        event.mData1 = index & 0x7F;
        event.mData2 = flag ? 64 : 0;
        event.mOffset = 0;
        event.mLength = 3;
        return true;
    }

    /** Inside the engine nothing is sent to a host. */
    bool Send(std::int32_t opcode, const void* payload, std::int32_t size) override
    {
        (void)opcode; (void)payload; (void)size;
        return true;
    }

protected:
    char mOutputText[kTextSize] = {};          ///< the text parameter's value, NUL-terminated
    char mValueText[kTextSize] = {};           ///< scratch of ValueToText, NUL-terminated
    std::uint8_t mOutputTextPending = 0;       ///< 1 while mOutputText waits for delivery
    MIDIPacket mMidiOut[kMidiOutCapacity] = {}; ///< outgoing MIDI events
    std::int32_t mMidiOutCount = 0;            ///< entries of mMidiOut in use, 0..128
};

} // namespace Processor
} // namespace Velmora
