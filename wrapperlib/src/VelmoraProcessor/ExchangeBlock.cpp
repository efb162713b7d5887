/*
 * Tracks who owns each message's heap bytes until they are freed. For each slot and block,
 * RetireOldMessageInputs must run first, then the refill of the message list, then
 * HoldMessageInputs, which records the list's pointers and makes them the newest generation.
 * Retired blocks of all slots share one ring, which FreeRetiredMessages empties.
 */
#include "wrapperlib/src/VelmoraProcessor/ExchangeBlock.h"

#include <cstring>
#include <new>

namespace Velmora::WrapperLib {

void* CopyMessageBytes(const void* bytes, std::size_t size)
{
    if (size == 0)
        return nullptr;
    void* copy = ::operator new(size);
    // A null source with a nonzero size still yields a block, filled with zeros.
    if (bytes != nullptr)
        std::memcpy(copy, bytes, size);
    else
        std::memset(copy, 0, size);
    return copy;
}

void FreeMessageBytes(const void* bytes)
{
    ::operator delete(const_cast<void*>(bytes));
}

namespace {

template <class Ring>
void DrainMessages(Ring& ring)
{
    MessageRecord record;
    while (ring.Pop(record))
        FreeMessageBytes(record.mData);
}

} // namespace

ExchangeBlock::~ExchangeBlock()
{
    // Slots are made from 0 upwards without gaps, so the first missing one ends the loop.
    for (std::uint32_t slot = 0; slot < kNbSlots && HasSlot(slot); ++slot)
    {
        HeldMessages& held = mHeld[slot];
        for (std::size_t generation = 0; generation < 2; ++generation)
            for (std::uint32_t i = 0; i < held.mCounts[generation]; ++i)
                FreeMessageBytes(held.mBlocks[generation][i]);
        // Entries recorded by HoldMessageInputs point at blocks just freed above, so they are only
        // cleared here.
        for (MessageRecord& entry : mMessageInputLists[slot])
        {
            entry.mData = nullptr;
            entry.mSize = 0;
        }
        DrainMessages(mMessageInputQueue[slot]);
        DrainMessages(mMessageOutputQueue[slot]);
    }
    FreeRetiredMessages();
}

void ExchangeBlock::MakeSlots(std::uint32_t count)
{
    mParamInputLists.Make(count);
    mMessageInputLists.Make(count);
    mMidiInputLists.Make(count);
    mMessageInputQueue.Make(count);
    mParamInputQueue.Make(count);
    mMidiInputQueue.Make(count);
    mMessageOutputQueue.Make(count);
    mParamOutputQueue.Make(count);
    mCarriedParamInputs.Make(count);
    mHeld.Make(count);
}

void ExchangeBlock::RetireOldMessageInputs(std::uint32_t slot)
{
    HeldMessages& held = mHeld[slot];
    const std::uint32_t oldest = 1 - held.mNewest;
    for (std::uint32_t i = 0; i < held.mCounts[oldest]; ++i)
    {
        const void* block = held.mBlocks[oldest][i];
        if (block != nullptr && !mRetired.Push(block))
            FreeMessageBytes(block); // the message thread is far behind: free it here, rarely
    }
    // A zero count keeps the destructor from freeing these blocks again.
    held.mCounts[oldest] = 0;
}

void ExchangeBlock::HoldMessageInputs(std::uint32_t slot, std::uint32_t count)
{
    HeldMessages& held = mHeld[slot];
    // Overwrites the older generation, whose pointers would be lost if not retired before. From a
    // fresh start, block 1 fills generation 1 and block 2 generation 0; the retirement before
    // block 3 releases block 1's.
    const std::uint32_t generation = 1 - held.mNewest;
    for (std::uint32_t i = 0; i < count; ++i)
        held.mBlocks[generation][i] = mMessageInputLists[slot][i].mData;
    held.mCounts[generation] = count;
    held.mNewest = generation;
}

void ExchangeBlock::FreeRetiredMessages()
{
    const void* block = nullptr;
    while (mRetired.Pop(block))
        FreeMessageBytes(block);
}

void ExchangeBlock::ResetSlot(std::uint32_t slot)
{
    // Message entries own bytes, so they are freed as they are popped; the other records are
    // simply dropped. Held generations stay, as the engine may still read them.
    DrainMessages(mMessageInputQueue[slot]);
    ParameterRecord parameter;
    while (mParamInputQueue[slot].Pop(parameter)) {}
    MidiRecord midi;
    while (mMidiInputQueue[slot].Pop(midi)) {}
    DrainMessages(mMessageOutputQueue[slot]);
    while (mParamOutputQueue[slot].Pop(parameter)) {}
    mCarriedParamInputs[slot].Clear();
}

} // namespace Velmora::WrapperLib
