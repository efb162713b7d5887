#pragma once
// The event records the processor's MIDI stage reads, laid out as the VST2 host interface lays
// out its event list and MIDI event, so the stage reads events exactly as a VST2 plug-in would.

#include <cstdint>

namespace Velmora {
namespace Processor {

/** One event of a HostEventList. */
struct HostMidiEvent
{
    static constexpr std::int32_t kTypeMidi = 1;

    std::int32_t mType = kTypeMidi;   ///< kTypeMidi for a MIDI event
    std::int32_t mByteSize = 0;       ///< MIDI bytes of the event (3 for channel messages)
    std::int32_t mDeltaFrames = 0;    ///< sample offset within the call's frames
    std::int32_t mFlags = 1;
    std::int32_t mNoteLength = 0;
    std::int32_t mNoteOffset = 0;
    std::uint8_t mMidiData[4] = {};   ///< status, data1, data2, unused
    std::int8_t mDetune = 0;
    std::uint8_t mNoteOffVelocity = 0; ///< 0..127
    std::uint8_t mReserved1 = 0;
    std::uint8_t mReserved2 = 0;
};

/** A list of events: the count and a pointer per event. The frame hands one event at a time. */
struct HostEventList
{
    static constexpr std::int32_t kCapacity = 1;

    std::int32_t mCount = 0;                      ///< events at mEvents, 0..kCapacity
    std::intptr_t mReserved = 0;
    HostMidiEvent* mEvents[kCapacity] = {};
};

static_assert(sizeof(HostMidiEvent) == 32, "HostMidiEvent layout");
static_assert(sizeof(HostEventList) == 24, "HostEventList layout");

} // namespace Processor
} // namespace Velmora
