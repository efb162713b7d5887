#pragma once
// ExchangeBlock: everything the host's audio thread and the message thread exchange for the
// instrument slots, allocated once: per slot position the work arrays the engine receives as the
// input lists of one block, the rings towards the engine and the rings from it.
//
// Message records own a heap copy of their bytes until they are delivered or discarded. Blocks
// handed to the engine in a block's message list must outlive the engine call of the next block
// (the engine carries events over when a host block ends inside one of its own blocks), so they
// are retired two blocks later onto a ring that the message thread frees; the audio thread frees
// nothing except when that ring is full.
//
// A slot position's arrays and rings (some 780 kB) exist only for the positions in use: the first
// from the start, the others from MakeSlots on (the message thread, once it knows how many slots
// the instrument has, before any block).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "processor/shell/ProcessorInterfaces.h"
#include "wrapperlib/src/VelmoraProcessor/LatestValues.h"
#include "wrapperlib/src/VelmoraProcessor/RingBuffer.h"

namespace Velmora::WrapperLib {

using ParameterRecord = Velmora::Processor::ParameterPacket;
using MessageRecord = Velmora::Processor::DataPacket;
using MidiRecord = Velmora::Processor::MIDIPacket;

constexpr std::uint32_t kNbSlots = 4;
constexpr std::size_t kNbParamInputs = 16384;
constexpr std::size_t kNbMessageInputs = 4096;
constexpr std::size_t kNbMidiInputs = 1024;
constexpr std::size_t kNbParamOutputs = 256;
constexpr std::size_t kNbMessageOutputs = 256;

/** One T for each slot position in use, made on the message thread: the first at construction,
    the others by Make. Only a position that Has answers true for may be read. A T is
    default-initialised: every member of the records and rings has its initialiser, so each byte
    is set (and touched) once, where value-initialising would first clear it all. */
template <class T>
class PerSlot
{
public:
    PerSlot() { mItems[0].reset(new T); }

    /** Makes the positions below `count` (at most kNbSlots) that do not exist yet. */
    void Make(std::uint32_t count)
    {
        for (std::uint32_t slot = 0; slot < count && slot < kNbSlots; ++slot)
            if (mItems[slot] == nullptr)
                mItems[slot].reset(new T);
    }

    bool Has(std::uint32_t slot) const { return slot < kNbSlots && mItems[slot] != nullptr; }
    T& operator[](std::uint32_t slot) { return *mItems[slot]; }
    const T& operator[](std::uint32_t slot) const { return *mItems[slot]; }

private:
    std::array<std::unique_ptr<T>, kNbSlots> mItems;
};

/** A heap copy of `size` bytes (operator new), or null for 0 bytes. */
void* CopyMessageBytes(const void* bytes, std::size_t size);
/** Frees a copy made by CopyMessageBytes (null allowed). */
void FreeMessageBytes(const void* bytes);

struct ExchangeBlock
{
    using MessageRing = RingBuffer<MessageRecord, kNbMessageInputs>;
    using ParamRing = RingBuffer<ParameterRecord, kNbParamInputs>;
    using MidiRing = RingBuffer<MidiRecord, kNbMidiInputs>;
    using MessageOutputRing = RingBuffer<MessageRecord, kNbMessageOutputs>;
    using ParamOutputRing = RingBuffer<ParameterRecord, kNbParamOutputs>;
    /** Message blocks the engine no longer reads, for the message thread to free. */
    using RetiredRing = RingBuffer<const void*, 2 * kNbMessageInputs>;

    ExchangeBlock() = default;
    ExchangeBlock(const ExchangeBlock&) = delete;
    ExchangeBlock& operator=(const ExchangeBlock&) = delete;
    /** Frees every message block still held by a work array or a ring. */
    ~ExchangeBlock();

    /** Message thread, before any block: makes the arrays and rings of the first `count` slot
        positions (at most kNbSlots). */
    void MakeSlots(std::uint32_t count);
    /** Whether the arrays and rings of slot position `slot` exist. */
    bool HasSlot(std::uint32_t slot) const { return mParamInputLists.Has(slot); }

    PerSlot<std::array<ParameterRecord, kNbParamInputs>> mParamInputLists;
    PerSlot<std::array<MessageRecord, kNbMessageInputs>> mMessageInputLists;
    PerSlot<std::array<MidiRecord, kNbMidiInputs>> mMidiInputLists;
    PerSlot<MessageRing> mMessageInputQueue;
    PerSlot<ParamRing> mParamInputQueue;
    PerSlot<MidiRing> mMidiInputQueue;
    PerSlot<MessageOutputRing> mMessageOutputQueue;
    PerSlot<ParamOutputRing> mParamOutputQueue;
    /** Audio thread: host changes of a block beyond its parameter list, the last value of each
        parameter, which lead the slot's next block. */
    PerSlot<LatestValues> mCarriedParamInputs;

    /** Audio thread, at a slot's set-up, before its message list is refilled: retires the blocks
        of the block before the previous one and keeps the current list's blocks for later. */
    void RetireOldMessageInputs(std::uint32_t slot);
    /** Audio thread, after the message list of a slot was refilled with `count` entries. */
    void HoldMessageInputs(std::uint32_t slot, std::uint32_t count);
    /** Message thread: frees the retired blocks. */
    void FreeRetiredMessages();
    /** Either thread: whether retired blocks wait to be freed. */
    bool HasRetiredMessages() const { return !mRetired.IsEmpty(); }

    /** Empties the slot's five rings (message input, parameter input, MIDI input, message output,
        parameter output) and its carried changes, freeing the blocks of discarded message entries. */
    void ResetSlot(std::uint32_t slot);

private:
    /** Per slot: the blocks of the last two message lists, by generation. */
    struct HeldMessages
    {
        std::array<std::array<const void*, kNbMessageInputs>, 2> mBlocks{};
        std::array<std::uint32_t, 2> mCounts{};
        std::uint32_t mNewest = 0;
    };
    PerSlot<HeldMessages> mHeld;
    RetiredRing mRetired;
};

} // namespace Velmora::WrapperLib
