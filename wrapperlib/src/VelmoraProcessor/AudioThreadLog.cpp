/*
 * Turns the counters raised by the block path into log lines on the message thread. Report
 * compares each counter with the total it last wrote and logs the difference with the text that
 * kLines holds for that kind. The counters are never reset, so the writing side and the reporting
 * side need no lock between them.
 */
#include "wrapperlib/src/VelmoraProcessor/AudioThreadLog.h"

#include "log/Log.h"

namespace Velmora::WrapperLib {

namespace {

struct LineText
{
    const char* mCategory;
    int mLevel;
    const char* mText;
};

// Indexed by the value of AudioLine, so the rows must keep the order of the enumerators. A new
// kind needs its row at the same position.
constexpr LineText kLines[] = {
    {"message", CLog::kLevelError, "you need to call setup first"},
    {"process", CLog::kLevelError, "This function be called from the audio thread, OR the audio thread ID is wrong which means another functions "
                               "has been called from the wrong thread"},
    {"process", CLog::kLevelError, "error paramid unknown"},
    {"process", CLog::kLevelError, "can't forward a parameter as it was not connected to a processor param"},
    {"process", CLog::kLevelError, "error when reading event"},
    {"process", CLog::kLevelError, "a parameter point that is no finite number, ignored"},
    {"process", CLog::kLevelError, "error when reading event"},
    {"process", CLog::kLevelError, "too many param messages in input, overflow, a param ignored"},
    {"process", CLog::kLevelWarning, "too many param messages in input, the last value of each parameter sent with the next block"},
    {"parameters", CLog::kLevelError, "Failed to CreateParameterPacket for a param"},
    {"process", CLog::kLevelError, "too many midi messages in input, overflow, some message are ignored"},
    {"midi", CLog::kLevelError, "Unsupported architecture, size_t"},
    {"process", CLog::kLevelError, "overflow too many output messages"},
    {"parameters", CLog::kLevelError, "Audio Engine parameter not found on processor"},
    {"parameters", CLog::kLevelError, "[Audio Engine output] midi event sending note above 127"},
    {"parameters", CLog::kLevelError, "No more space available in the parameter output queue"},
    {"process", CLog::kLevelError, "PlugInsMixer : the requested buffer period is too high"},
    {"process", CLog::kLevelError, "Trying to process while terminating processor"},
    {"internal", CLog::kLevelError, "Unknown error in BaseProcessr process"},
    {"parameters", CLog::kLevelDebug, "No Parameter Descriptors, can't setup process data!"},
    {"process", CLog::kLevelInfo, "no output bus ..."},
    {"process", CLog::kLevelInfo, "nb of channels not supported"},
    {"parameters", CLog::kLevelDebug, "No instrument on slot, can't process midi events."},
    {"midi", CLog::kLevelNotice, "send note ON"},
    {"midi", CLog::kLevelNotice, "send note OFF"},
    {"midi", CLog::kLevelNotice, "event ignored"},
    {"midi", CLog::kLevelNotice, "Receive Sysex Data"},
    {"midi", CLog::kLevelInfo, "event outside the selected MIDI channel"},
    {"process", CLog::kLevelNotice, "block silenced while a state, a preset or engines load"},
};
// Catches a row too few or too many; two swapped rows still compile and would log each other's
// text.
static_assert(sizeof kLines / sizeof kLines[0] == static_cast<std::size_t>(AudioLine::kCount),
              "one text for each kind of line");

} // namespace

// mReported is a plain array that this method reads and writes, so reports must not run on two
// threads at once.
void AudioThreadLog::Report()
{
    CLog* log = CLog::Instance();
    mUnreported.store(false, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst); // a count after this is seen next time
    for (std::size_t kind = 0; kind < kKinds; ++kind)
    {
        const std::uint32_t total = mCounts[kind].load(std::memory_order_relaxed);
        // Unsigned subtraction stays right when the counter wraps: a total of 2 after a reported
        // 4294967295 gives 3.
        const std::uint32_t count = total - mReported[kind];
        if (count == 0)
            continue;
        // Keeps the total that was read above instead of loading the counter again, so a line
        // counted in between appears in the next report.
        mReported[kind] = total;
        const LineText& line = kLines[kind];
        log->Log(line.mCategory, line.mLevel, line.mText, " (", count, count == 1 ? " time)" : " times)");
    }
}

} // namespace Velmora::WrapperLib
