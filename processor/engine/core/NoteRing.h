#pragma once
// NoteRing: the 64-entry queue of note events between the engine's note command and the next
// rendered block. An entry with key > 0 is a note-on; key -1 is note-off for all keys; any other
// key k <= 0 is note-off for key -k.
//
// The ring holds at most 63 pending events: a 64th written before the next drain makes it look
// empty (all 64 are lost), and further events overwrite unread ones. Between two 44-sample blocks
// that is far more than a keyboard produces.

#include <cstdint>

namespace Velmora {
namespace Processor {

class NoteRing
{
public:
    static constexpr int32_t kSize = 64;

    /** Empty: keys and channels -1, velocities 0, both positions 0. */
    NoteRing();

    /** Writes one event at the write position and advances it (63 wraps to 0). */
    void Push(int32_t key, int32_t channel, int32_t velocity);

    /** Takes the event at the read position; false when the ring is empty. */
    bool Pop(int32_t& key, int32_t& channel, int32_t& velocity);

    /** Drops every pending event and returns to the empty state. */
    void Clear();

    /** Events between the read and the write position. */
    int32_t GetPendingCount() const;

    int32_t GetKey(int32_t index) const { return mKeys[index & (kSize - 1)]; }
    int32_t GetChannel(int32_t index) const { return mChannels[index & (kSize - 1)]; }
    int32_t GetVelocity(int32_t index) const { return mVelocities[index & (kSize - 1)]; }
    int32_t GetWritePosition() const { return mWrite; }
    int32_t GetReadPosition() const { return mRead; }

private:
    int32_t mKeys[kSize];        ///< > 0 note-on key, -1 all keys off, <= 0 note-off of -key
    int32_t mChannels[kSize];    ///< MIDI channel 0..15
    int32_t mVelocities[kSize];  ///< MIDI velocity
    int32_t mWrite = 0;          ///< next entry written, 0..63
    int32_t mRead = 0;           ///< next entry drained, 0..63
};

} // namespace Processor
} // namespace Velmora
