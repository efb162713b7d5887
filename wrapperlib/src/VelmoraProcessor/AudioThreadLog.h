#pragma once
// AudioThreadLog: the lines the block path would write, counted instead. The audio thread neither
// formats, allocates nor locks, so it only counts each kind of line (one relaxed atomic addition);
// the message thread writes each kind counted since its last report once, with the count, at the
// line's own category and level.

#include <array>
#include <atomic>
#include <cstdint>

namespace Velmora::WrapperLib {

enum class AudioLine : std::uint8_t {
    kNotSetUp,
    kWrongSlot,
    kUnknownParameter,
    kUnboundParameter,
    kUnreadablePoint,
    kNonFinitePoint,
    kUnreadableEvent,
    kParameterInputOverflow,
    kParameterInputCarried,
    kParameterPacketFailed,
    kMidiInputOverflow,
    kSysExUnsupported,
    kMessageOutputOverflow,
    kEngineParameterUnknown,
    kNoteOutOfRange,
    kParameterOutputFull,
    kBlockTooLong,
    kEngineSkippedBlock,
    kBlockFailed,
    // routine lines
    kNoDescriptors,
    kNoOutputBus,
    kChannelsUnsupported,
    kNoInstrumentOnSlot,
    kNoteOnReceived,
    kNoteOffReceived,
    kEventIgnored,
    kSysExReceived,
    kChannelFiltered,
    kBlockSilencedWhileLoading,
    kCount
};

class AudioThreadLog
{
public:
    /** Any thread, the audio thread included: counts one line of `line`'s kind. */
    void Count(AudioLine line) noexcept
    {
        mCounts[static_cast<std::size_t>(line)].fetch_add(1, std::memory_order_relaxed);
    }

    /** Lines of `line`'s kind counted since construction. */
    std::uint32_t Total(AudioLine line) const
    {
        return mCounts[static_cast<std::size_t>(line)].load(std::memory_order_relaxed);
    }

    /** Message thread: writes each kind counted since the last report, "text (N times)". */
    void Report();

private:
    static constexpr std::size_t kKinds = static_cast<std::size_t>(AudioLine::kCount);
    std::array<std::atomic<std::uint32_t>, kKinds> mCounts{};
    std::array<std::uint32_t, kKinds> mReported{};
};

} // namespace Velmora::WrapperLib
