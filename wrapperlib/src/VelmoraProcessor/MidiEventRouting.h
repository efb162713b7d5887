#pragma once
// Host MIDI events to engine MIDI events, and the routing of engine events into the instrument
// slots (key range, channel and transposition of the further slots). Audio thread; no
// allocation, no lock, no exception.

#include <array>
#include <atomic>
#include <cstdint>

#include "wrapperlib/src/VelmoraProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VelmoraProcessor/ExchangeBlock.h"

namespace Velmora::WrapperLib {

/** The fields of a host (VST3) event that the conversion reads. */
struct HostMidiEvent
{
    enum Type : std::int32_t { kNoteOn = 0, kNoteOff = 1, kData = 2, kPolyPressure = 3 };
    static constexpr std::uint32_t kMidiSysEx = 0; ///< data type of a SysEx data event

    std::int32_t mType = kNoteOn;
    std::int32_t mSampleOffset = 0;
    std::int32_t mChannel = 0;   ///< note and pressure events
    std::int32_t mPitch = 0;     ///< note and pressure events
    float mValue = 0.0f;         ///< velocity or pressure 0..1
    std::uint32_t mDataSize = 0; ///< data events
    std::uint32_t mDataType = 0; ///< data events
    const std::uint8_t* mBytes = nullptr;
};

enum class HostEventResult {
    kConverted,   ///< an engine event was produced
    kIgnored,     ///< an event the engine does not take (counted)
    kInvalid,     ///< a key or channel out of range: dropped and counted
};

/** Converts one host event; `out` must come in all zero. A note or pressure event whose key is
    outside 0..127 or whose channel is outside 0..15 is refused as invalid. */
HostEventResult ConvertHostEvent(const HostMidiEvent& event, MidiRecord& out, AudioThreadLog& log);

/** True when the event passes the instrument's channel selection, the value of "MIDI Channel"
    (0 all channels, k/16 channel k). */
bool PassesChannelSelection(const MidiRecord& event, float channelSelection, AudioThreadLog& log);

/** A sample offset kept inside a block of `frames` frames. */
std::int32_t OffsetInsideBlock(std::int32_t offset, std::int32_t frames);

/** Key range, channel and transposition of one further slot. */
struct SlotZone
{
    std::int32_t mLowNote = 0;
    std::int32_t mHighNote = 127;
    std::int32_t mChannel = 0; ///< 0 any channel, k channel k
    std::int32_t mTranspose = 0;
    std::int32_t mOctave = 0;
};

/** The routing of events into the slots above 0, with the memory of the key each note-on was
    sent with, so its note-off reaches the same key after the transposition changed. */
class SlotMidiRouter
{
public:
    SlotMidiRouter() { mTransposedKeys.fill(kNoKey); }

    /** Rewrites `event` for a further slot's zone; false when the event does not reach the slot. */
    bool Route(const SlotZone& zone, MidiRecord& event);

    /** Events dropped because their key lay outside 0..127, since construction. */
    std::uint32_t InvalidKeyCount() const { return mInvalidKeys; }

    static constexpr std::uint8_t kNoKey = 255;
    std::array<std::uint8_t, 128> mTransposedKeys; ///< by incoming key; kNoKey when none is held

private:
    std::uint32_t mInvalidKeys = 0;
};

} // namespace Velmora::WrapperLib
