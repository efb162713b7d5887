#include "wrapperlib/src/VelmoraProcessor/MidiEventRouting.h"

#include "log/Log.h"

namespace Velmora::WrapperLib {

namespace {

std::uint8_t Scaled(float value)
{
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(value * 127.0f));
}

bool IsChannelEvent(const HostMidiEvent& event)
{
    return event.mPitch >= 0 && event.mPitch < 128 && event.mChannel >= 0 && event.mChannel < 16;
}

/** A routine line, written only when its flag says the logger would keep it. */
template <class... Values>
void Routine(const std::atomic<bool>& flag, const char* category, int level, const Values&... values)
{
    if (AudioLogLevels::On(flag))
        CLog::Instance()->Log(category, level, values...);
}

} // namespace

void AudioLogLevels::Refresh()
{
    CLog* log = CLog::Instance();
    mMidiInfo.store(log->IsEnabled("midi", CLog::kLevelInfo), std::memory_order_relaxed);
    mMidiNotice.store(log->IsEnabled("midi", CLog::kLevelNotice), std::memory_order_relaxed);
    mProcessInfo.store(log->IsEnabled("process", CLog::kLevelInfo), std::memory_order_relaxed);
    mParametersDebug.store(log->IsEnabled("parameters", CLog::kLevelDebug), std::memory_order_relaxed);
}

HostEventResult ConvertHostEvent(const HostMidiEvent& event, MidiRecord& out, const AudioLogLevels& logLevels)
{
    const std::atomic<bool>& notice = logLevels.mMidiNotice;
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
            Routine(notice, "midi", CLog::kLevelNotice, "send note ON ", event.mPitch, " vel ", static_cast<int>(out.mData2));
        else if (event.mType == HostMidiEvent::kNoteOff)
            Routine(notice, "midi", CLog::kLevelNotice, "send note OFF");
        return HostEventResult::kConverted;
    }
    case HostMidiEvent::kData:
    {
        const std::uint8_t first = event.mBytes != nullptr && event.mDataSize > 0 ? event.mBytes[0] : 0;
        switch (first & 0xF0)
        {
        case 0xA0: Routine(notice, "midi", CLog::kLevelNotice, "Receive Polyphonic aftertouch event : ignored"); return HostEventResult::kIgnored;
        case 0xB0: Routine(notice, "midi", CLog::kLevelNotice, "Receive CC event : ignored"); return HostEventResult::kIgnored;
        case 0xC0: Routine(notice, "midi", CLog::kLevelNotice, "Receive Program change event : already processed in processor"); return HostEventResult::kIgnored;
        case 0xD0: Routine(notice, "midi", CLog::kLevelNotice, "Receive Channel Aftertouch event : ignored"); return HostEventResult::kIgnored;
        case 0xE0: Routine(notice, "midi", CLog::kLevelNotice, "Receive Pitchbend event : ignored"); return HostEventResult::kIgnored;
        default: break;
        }
        if (first == 0xF0 || event.mDataType == HostMidiEvent::kMidiSysEx)
        {
            Routine(notice, "midi", CLog::kLevelNotice, "Receive Sysex Data");
            out.mStatus = 0xF0;
            out.mLength = event.mDataSize;
            return HostEventResult::kConverted;
        }
        Routine(notice, "midi", CLog::kLevelNotice, "send data event not implemented");
        return HostEventResult::kIgnored;
    }
    default:
        Routine(logLevels.mMidiInfo, "midi", CLog::kLevelInfo, "This case is not handled here, steinberg event type is ",
                event.mType);
        return HostEventResult::kIgnored;
    }
}

bool PassesChannelSelection(const MidiRecord& event, float channelSelection, const AudioLogLevels& logLevels)
{
    const int channel = event.mStatus & 0x0F;
    const int selected = static_cast<int>(channelSelection * 16.0f);
    Routine(logLevels.mMidiInfo, "midi", CLog::kLevelInfo, "Note on channel ", channel, " - selected channel = ", selected);
    return selected == 0 || channel == selected - 1;
}

std::int32_t OffsetInsideBlock(std::int32_t offset, std::int32_t frames)
{
    if (offset < 0 || frames <= 0)
        return 0;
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
            if (mTransposedKeys[key] != mapped)
                mapped = mTransposedKeys[key];
            mTransposedKeys[key] = kNoKey;
        }
    }
    if (mapped < 0 || mapped > 127)
        return false;

    event.mData1 = static_cast<std::uint8_t>(mapped);
    if (isNote)
    {
        event.mStatus = static_cast<std::uint8_t>((on ? 0x90 : 0x80) + (event.mStatus & 0x0F));
        event.mData2 &= 0x7F;
        event.mUnused = 0;
        event.mLength = 3;
    }
    return true;
}

} // namespace Velmora::WrapperLib
