/*
 * Turns host events into engine MIDI records and decides which of them reach an instrument slot.
 * ConvertHostEvent builds the record, PassesChannelSelection filters by the instrument's channel,
 * and SlotMidiRouter::Route then applies a further slot's zone and rewrites the key in place. The
 * router keeps state between calls: a note-on stores its mapped key, and the matching note-off
 * uses it up.
 */
#include "wrapperlib/src/VelmoraProcessor/MidiEventRouting.h"

namespace Velmora::WrapperLib {

namespace {

std::uint8_t Scaled(float value)
{
    // Truncates rather than rounds: 1.0 gives 127 and 0.5 gives 63.
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(value * 127.0f));
}

bool IsChannelEvent(const HostMidiEvent& event)
{
    return event.mPitch >= 0 && event.mPitch < 128 && event.mChannel >= 0 && event.mChannel < 16;
}

} // namespace

HostEventResult ConvertHostEvent(const HostMidiEvent& event, MidiRecord& out, AudioThreadLog& log)
{
    out.mOffset = event.mSampleOffset;
    switch (event.mType)
    {
    case HostMidiEvent::kNoteOn:
    case HostMidiEvent::kNoteOff:
    case HostMidiEvent::kPolyPressure:
    {
        if (!IsChannelEvent(event))
            return HostEventResult::kInvalid;
        const std::uint8_t base = event.mType == HostMidiEvent::kNoteOn    ? 0x90
                                  : event.mType == HostMidiEvent::kNoteOff ? 0x80
                                                                           : 0xA0;
        out.mStatus = static_cast<std::uint8_t>(base + event.mChannel);
        out.mData1 = static_cast<std::uint8_t>(event.mPitch);
        out.mData2 = Scaled(event.mValue);
        out.mLength = 3;
        if (event.mType == HostMidiEvent::kNoteOn)
            log.Count(AudioLine::kNoteOnReceived);
        else if (event.mType == HostMidiEvent::kNoteOff)
            log.Count(AudioLine::kNoteOffReceived);
        return HostEventResult::kConverted;
    }
    case HostMidiEvent::kData:
    {
        const std::uint8_t first = event.mBytes != nullptr && event.mDataSize > 0 ? event.mBytes[0] : 0;
        // Tested before the data type, so data starting with 0xB0 is ignored even when typed as
        // SysEx. Null or empty data reads as 0 and is decided by its type alone.
        if ((first & 0xF0) >= 0xA0 && (first & 0xF0) <= 0xE0)
        {
            // aftertouch, controllers, program changes (taken by the processor) and pitch bend
            log.Count(AudioLine::kEventIgnored);
            return HostEventResult::kIgnored;
        }
        if (first == 0xF0 || event.mDataType == HostMidiEvent::kMidiSysEx)
        {
            log.Count(AudioLine::kSysExReceived);
            // Only a header is made: the status and the byte count, while the bytes stay with the
            // host event.
            out.mStatus = 0xF0;
            out.mLength = event.mDataSize;
            return HostEventResult::kConverted;
        }
        log.Count(AudioLine::kEventIgnored);
        return HostEventResult::kIgnored;
    }
    default:
        log.Count(AudioLine::kEventIgnored);
        return HostEventResult::kIgnored;
    }
}

bool PassesChannelSelection(const MidiRecord& event, float channelSelection, AudioThreadLog& log)
{
    const int channel = event.mStatus & 0x0F;
    // A selection of 3/16 gives 3, which matches status nibble 2, since the nibble counts channels
    // from 0.
    const int selected = static_cast<int>(channelSelection * 16.0f);
    const bool passes = selected == 0 || channel == selected - 1;
    if (!passes)
        log.Count(AudioLine::kChannelFiltered);
    return passes;
}

std::int32_t OffsetInsideBlock(std::int32_t offset, std::int32_t frames)
{
    if (offset < 0 || frames <= 0)
        return 0;
    // In a block of 512 frames, offset 600 becomes 511.
    return offset < frames ? offset : frames - 1;
}

bool SlotMidiRouter::Route(const SlotZone& zone, MidiRecord& event)
{
    const std::uint8_t kind = event.mStatus & 0xF0;
    const bool isNote = kind == 0x80 || kind == 0x90;
    if (!isNote && kind != 0xA0)
        return true; // controller data and SysEx headers pass as they are

    const int key = event.mData1;
    if (key >= 128)
    {
        ++mInvalidKeys;
        return false;
    }
    // A note-on with velocity 0 counts as a release. Only real note-ons are tested against the
    // zone, so a held key still gets its release after the range or channel has changed.
    const bool on = kind == 0x90 && event.mData2 != 0;
    if (on && (key < zone.mLowNote || key > zone.mHighNote ||
               (zone.mChannel != 0 && (event.mStatus & 0x0F) != zone.mChannel - 1)))
        return false;

    int mapped = key + zone.mTranspose + 12 * zone.mOctave;
    if (isNote)
    {
        if (on)
            mTransposedKeys[key] = static_cast<std::uint8_t>(mapped);
        else
        {
            // Key 60 with transpose 2 and octave 1 is sent as 74; if both are 0 by the time of the
            // release, the stored 74 still wins over 60. With no note-on stored, kNoKey (255) is
            // taken and the range test below drops the release.
            if (mTransposedKeys[key] != mapped)
                mapped = mTransposedKeys[key];
            mTransposedKeys[key] = kNoKey;
        }
    }
    // Runs after the key was stored, so a note-on mapped to 130 is dropped and its release,
    // reading 130 back, is dropped too. The event is still unchanged here.
    if (mapped < 0 || mapped > 127)
        return false;

    event.mData1 = static_cast<std::uint8_t>(mapped);
    if (isNote)
    {
        // A velocity-0 note-on leaves as a true note-off, 0x90 becoming 0x80 with the channel
        // kept.
        event.mStatus = static_cast<std::uint8_t>((on ? 0x90 : 0x80) + (event.mStatus & 0x0F));
        event.mData2 &= 0x7F;
        event.mUnused = 0;
        event.mLength = 3;
    }
    return true;
}

} // namespace Velmora::WrapperLib
