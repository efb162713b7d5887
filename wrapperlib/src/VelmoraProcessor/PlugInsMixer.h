#pragma once
// PlugInsMixer: runs every engine slot once per host block on the audio thread, from the last slot
// to the first. The extra slots render into scratch channels of their own, which slot 0's engine
// receives as its inputs, so one stereo result reaches the host. Around each engine call it reads
// the processor's time-stamp counter and keeps a smoothed load (1.0 = the call took as long as the
// block lasts), reported every half second of audio as the internal parameter "CPU". It also takes
// the peak of the host's output (the final mix), reported every 20 ms of audio as the internal
// parameter "OutputLevel" when the content describes one; the editor's level meter does the
// ballistics.
//
// Nothing here allocates or locks: the scratch channels and channel lists live inside the mixer,
// the engine's block record on the stack, and each handler is only try-locked (PlugInHandler).

#include <cstdint>

#include "processor/shell/ProcessorInterfaces.h"

namespace Steinberg::Vst {
struct ProcessData;
}

namespace Velmora::WrapperLib {

class PlugInsManager;
class ProcessDataManager;

/** Time-stamp-counter ticks per microsecond, measured over `milliseconds` of sleep; infinite when
    the system clock shows no elapsed microsecond. */
void MeasureCpuClock(double& outTicksPerMicrosecond, std::uint32_t milliseconds);

class PlugInsMixer
{
public:
    /** The longest block the extra slots can render: the length of a scratch channel. */
    static constexpr std::int32_t kMaxExtraSlotFrames = 4096;
    /** Extra slots besides slot 0. */
    static constexpr std::uint32_t kMaxExtraSlots = 2;
    /** Internal parameter id of the load report, "CPU". */
    static constexpr std::uint32_t kLoadParamId = 0x80000005u;

    /** Name of the internal parameter of the output level report. */
    static constexpr const char* kLevelParamName = "OutputLevel";
    /** Seconds of audio between two output level reports: one per delivery to the controller. */
    static constexpr float kLevelReportSeconds = 0.02f;

    /** The counter's clock, measured over 10 ms by the first mixer of the process. */
    PlugInsMixer();

    PlugInsMixer(const PlugInsMixer&) = delete;
    PlugInsMixer& operator=(const PlugInsMixer&) = delete;

    /** Runs the host block through every slot that holds an initialised engine; true when the
        first slot's engine, which writes the host's outputs, rendered the block (false without
        managers, for a block longer than the scratch channels while extra slots exist, or when
        that engine is missing or refused the block: the outputs then still hold what the host
        left in them). */
    bool Process(Steinberg::Vst::ProcessData& data);

    /** Stores the rate that times the load and the report intervals, looks up the output level
        parameter of slot 0, and sets every slot's engine to the rate; the engine host's answer.
        Message thread, while no block runs. */
    bool SetSampleRate(float sampleRate);

    /** Writes an engine block record to the log (category "process", level 1). */
    static void DumpProcessData(const Processor::ProcessData& data);

    /** Both managers are the processor's (not owned); each is set once. */
    void SetProcessDataManager(ProcessDataManager* manager) { mProcessDataManager = manager; }
    void SetPlugInsManager(PlugInsManager* manager) { mPlugInsManager = manager; }
    ProcessDataManager* GetProcessDataManager() const { return mProcessDataManager; }
    PlugInsManager* GetPlugInsManager() const { return mPlugInsManager; }

    float GetLoadAverage() const { return mLoadAverage; }
    float GetSampleRate() const { return mSampleRate; }
    double GetCpuMHz() const { return mCpuMHz; }

    /** One slot run's load update: the smoothed load moves a tenth of the way to this run's load;
        when half a second of frames has passed, answers true and `outReport` holds the average to
        report. */
    bool UpdateLoad(std::uint64_t ticks, std::int32_t frames, float& outReport);

    /** One host block's output level update: the block's peak (largest magnitude of the first
        `channels` channels, at most 1) joins the peak since the last report; when 20 ms of frames
        have passed, answers true with that peak in `outReport` and starts a new one. */
    bool UpdateLevel(const float* const* outputs, std::int32_t channels, std::int32_t frames, float& outReport);

    /** Reports the level of the host block's output as the host receives it (after the slots,
        and after any silencing), once per 20 ms of audio and only when it changed. */
    void ReportLevel(Steinberg::Vst::ProcessData& data);

    /** Internal id of "OutputLevel" in slot 0, or -1 while the content has none. */
    std::int64_t GetLevelParamId() const { return mHasLevelParam ? mLevelPacket.mId : -1; }

private:
    void FindLevelParam();

    ProcessDataManager* mProcessDataManager = nullptr;
    PlugInsManager* mPlugInsManager = nullptr;
    float mScratch[kMaxExtraSlots][2][kMaxExtraSlotFrames];
    float* mOutputChannels[2] = {nullptr, nullptr};
    float* mInputChannels[2 * kMaxExtraSlots] = {nullptr, nullptr, nullptr, nullptr};
    float mLoadAverage = 0.0f;
    std::uint32_t mFramesSinceReport = 0;
    double mCpuMHz = 1.0;
    float mSampleRate = 44100.0f;
    Processor::ParameterPacket mLoadPacket;
    Processor::ParameterPacket mLevelPacket;
    bool mHasLevelParam = false;
    float mLevelPeak = 0.0f;
    float mLastLevelReport = -1.0f; ///< a level equal to the last report is not sent again
    std::uint32_t mFramesSinceLevelReport = 0;
};

} // namespace Velmora::WrapperLib
