/*
 * Queues note events in three parallel arrays: Push moves the write position, Pop the read
 * position, and equal positions mean empty.
 */
#include "processor/engine/core/NoteRing.h"

namespace Velmora {
namespace Processor {

NoteRing::NoteRing()
{
    Clear();
}

void NoteRing::Push(int32_t key, int32_t channel, int32_t velocity)
{
    mKeys[mWrite] = key;
    mChannels[mWrite] = channel;
    mVelocities[mWrite] = velocity;
    // The mask wraps correctly only while kSize is a power of two.
    mWrite = (mWrite + 1) & (kSize - 1);
}

bool NoteRing::Pop(int32_t& key, int32_t& channel, int32_t& velocity)
{
    if (mRead == mWrite)
        return false;
    key = mKeys[mRead];
    channel = mChannels[mRead];
    velocity = mVelocities[mRead];
    mRead = (mRead + 1) & (kSize - 1);
    return true;
}

void NoteRing::Clear()
{
    for (int32_t i = 0; i < kSize; ++i) {
        mKeys[i] = -1;
        mChannels[i] = -1;
        mVelocities[i] = 0;
    }
    mWrite = 0;
    mRead = 0;
}

int32_t NoteRing::GetPendingCount() const
{
    // The mask undoes the wrap: write 2 and read 62 give -60 & 63 = 4 pending events.
    return (mWrite - mRead) & (kSize - 1);
}

} // namespace Processor
} // namespace Velmora
