/*
 * Drives the engine slots for one host block, times them, and meters the finished output. Both
 * managers have to be set before SetSampleRate, which hands the rate to the engines and looks up
 * the level parameter that ReportLevel depends on. Process then fills a fresh block record for
 * each slot, lets the process data manager attach the host's data, runs the handler and tears the
 * record down again. The slots share the mixer's two channel lists, so they have to run one after
 * another. ReportLevel is a separate call because it has to read the host's buffers after they are
 * final.
 */
#include "wrapperlib/src/VelmoraProcessor/PlugInsMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <x86intrin.h>

#include "log/Log.h"
#include "platform/Platform.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

namespace Velmora::WrapperLib {

namespace {

constexpr const char* kCategory = "process";

/** System time in whole seconds and the microseconds within the second. */
void SystemTimeNow(std::int64_t& outSeconds, std::int64_t& outMicroseconds)
{
    // The platform clock counts units of 100 ns, so 15,000,005 units give 1,500,000 microseconds:
    // 1 second and 500,000 microseconds.
    const std::int64_t microseconds = Platform::SystemTime100ns() / 10;
    outSeconds = microseconds / 1000000;
    outMicroseconds = microseconds % 1000000;
}

} // namespace

void MeasureCpuClock(double& outTicksPerMicrosecond, std::uint32_t milliseconds)
{
    std::int64_t startSeconds = 0;
    std::int64_t startMicroseconds = 0;
    // Counter and system clock are read in the same order here and after the sleep, so the delay
    // between the two reads largely cancels out of the difference.
    const std::uint64_t startTicks = __rdtsc();
    SystemTimeNow(startSeconds, startMicroseconds);
    Platform::Sleep(milliseconds);
    std::int64_t endSeconds = 0;
    std::int64_t endMicroseconds = 0;
    const std::uint64_t endTicks = __rdtsc();
    SystemTimeNow(endSeconds, endMicroseconds);
    // The microsecond part may be negative when a second boundary is crossed: from 5 s 999,000 to
    // 6 s 9,500 gives 1,000,000 - 989,500 = 10,500. The 32-bit result limits a measurement to
    // about 35 minutes.
    const auto elapsed = static_cast<std::int32_t>((endSeconds - startSeconds) * 1000000 +
                                                   (endMicroseconds - startMicroseconds));
    outTicksPerMicrosecond = static_cast<double>(endTicks - startTicks) / static_cast<double>(elapsed);
}

PlugInsMixer::PlugInsMixer()
{
    mLoadPacket.mId = kLoadParamId;
    mLoadPacket.mOffset = 0;
    mLoadPacket.mValue = 0.0f;
    // Placeholder id until FindLevelParam has run; mHasLevelParam, not this value, tells whether
    // the packet can be sent.
    mLevelPacket.mId = 0;
    mLevelPacket.mOffset = 0;
    mLevelPacket.mValue = 0.0f;
    // The counter's clock is the processor's: measured once per process, by the first mixer.
    static const double ticksPerMicrosecond = [] {
        double ticks = 1.0;
        MeasureCpuClock(ticks, 10);
        return ticks;
    }();
    mCpuMHz = ticksPerMicrosecond;
}

bool PlugInsMixer::UpdateLoad(std::uint64_t ticks, std::int32_t frames, float& outReport)
{
    // Ticks over mCpuMHz are microseconds, 1e-6 makes them seconds, and frames over the sample
    // rate is the block's duration. At 3000 ticks per microsecond, 3,200,000 ticks take about
    // 1,067 microseconds; 512 frames at 48000 last about 10,667, so the load is 0.1.
    const double load = static_cast<double>(ticks) * static_cast<double>(1e-6f) * static_cast<double>(mSampleRate) /
                        (static_cast<double>(frames) * mCpuMHz);
    mLoadAverage = static_cast<float>(load) * 0.1f + mLoadAverage * 0.9f;
    mFramesSinceReport += static_cast<std::uint32_t>(frames);
    // Reports fall on block ends: at 48000 the limit is 24000 frames, reached by the 47th block of
    // 512 (24064). The excess is dropped when the count restarts.
    if (mFramesSinceReport < static_cast<std::uint32_t>(mSampleRate * 0.5f))
        return false;
    mFramesSinceReport = 0;
    outReport = mLoadAverage;
    return true;
}

bool PlugInsMixer::UpdateLevel(const float* const* outputs, std::int32_t channels, std::int32_t frames,
                               float& outReport)
{
    // Starting from the stored peak lets a loud block early in the interval survive quieter ones
    // after it.
    float peak = mLevelPeak;
    for (std::int32_t c = 0; c < channels; ++c) {
        const float* samples = outputs[c];
        if (samples == nullptr)
            continue;
        std::int32_t i = 0;
#if defined(__SSE2__)
        // Four at a time: maxps keeps its second operand when the first is a NaN, as the scalar
        // comparison below does, so a NaN never wins here either.
        const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        // Each lane starts at the peak so far, so merging the lanes below can't lower it. The
        // loads are unaligned because the channel pointers come with no alignment promise, while
        // the store needs the aligned array.
        __m128 peaks = _mm_set1_ps(peak);
        for (; i + 4 <= frames; i += 4)
            peaks = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(samples + i), absMask), peaks);
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, peaks);
        for (const float lane : lanes)
            peak = lane > peak ? lane : peak;
#endif
        // Takes the one to three samples left after the groups of four, or the whole channel
        // without SSE2.
        for (; i < frames; ++i) {
            const float magnitude = std::fabs(samples[i]);
            if (magnitude > peak) // a NaN never wins
                peak = magnitude;
        }
    }
    mLevelPeak = std::min(peak, 1.0f);
    mFramesSinceLevelReport += static_cast<std::uint32_t>(frames);
    // At 48000 the limit is 960 frames, so blocks of 512 report on every second block.
    if (mFramesSinceLevelReport < static_cast<std::uint32_t>(mSampleRate * kLevelReportSeconds))
        return false;
    mFramesSinceLevelReport = 0;
    outReport = mLevelPeak;
    mLevelPeak = 0.0f;
    return true;
}

void PlugInsMixer::ReportLevel(Steinberg::Vst::ProcessData& data)
{
    if (!mHasLevelParam || mProcessDataManager == nullptr || data.numOutputs <= 0 || data.outputs == nullptr ||
        data.outputs[0].channelBuffers32 == nullptr)
        return;
    const std::int32_t channels = std::min(data.outputs[0].numChannels, 2);
    float report = 0.0f;
    // UpdateLevel has to come first in this condition: it must see every block to keep the peak
    // and the frame count, even when nothing is sent.
    if (!UpdateLevel(data.outputs[0].channelBuffers32, channels, data.numSamples, report) ||
        report == mLastLevelReport)
        return;
    mLevelPacket.mValue = report;
    // The level is remembered only once the queue has taken it. After a refusal the next
    // interval's level is still compared with the last one delivered, so it isn't mistaken for a
    // repeat.
    if (mProcessDataManager->AddParameterPacketOnOutputQueue(mLevelPacket, 0))
        mLastLevelReport = report;
}

// Resets the metering along with the lookup. The last report becomes -1, which no peak can equal,
// so the first report goes out even for silence (0.0).
void PlugInsMixer::FindLevelParam()
{
    InstrumentParamDescProxy* proxy =
        mProcessDataManager != nullptr ? mProcessDataManager->GetParamDescProxy() : nullptr;
    std::uint32_t id = 0;
    mHasLevelParam = proxy != nullptr && proxy->FindParamIdByName(0, kLevelParamName, id);
    mLevelPacket.mId = mHasLevelParam ? id : 0;
    mLevelPeak = 0.0f;
    mLastLevelReport = -1.0f;
    mFramesSinceLevelReport = 0;
}

bool PlugInsMixer::Process(Steinberg::Vst::ProcessData& data)
{
    if (mProcessDataManager == nullptr || mPlugInsManager == nullptr)
        return false;
    const std::uint32_t slots = mPlugInsManager->GetNbSlots();
    // A single slot uses no scratch channel, so the length limit applies only when extra slots
    // exist.
    if (slots > 1 && data.numSamples > kMaxExtraSlotFrames) {
        mProcessDataManager->GetAudioLog().Count(AudioLine::kBlockTooLong);
        return false;
    }
    const std::uint32_t extraSlots = slots > 1 ? slots - 1 : 0;
    for (std::uint32_t extra = 0; extra < extraSlots && extra < kMaxExtraSlots; ++extra) {
        // Cleared on every block so that an extra slot that is empty or skips the block feeds
        // silence to slot 0 instead of its previous audio.
        std::memset(mScratch[extra][0], 0, sizeof mScratch[extra][0]);
        std::memset(mScratch[extra][1], 0, sizeof mScratch[extra][1]);
    }

    bool outputsWritten = false;
    // Slot 0 has to come last because it reads what the others rendered. The index is signed so
    // that the countdown can pass below zero and end.
    for (std::int32_t slot = static_cast<std::int32_t>(slots) - 1; slot >= 0; --slot) {
        const auto s = static_cast<std::uint32_t>(slot);
        PlugInHandler* handler = mPlugInsManager->GetPlugInHandler(s);
        // Skips before the setup call, so setup and teardown stay paired.
        if (handler == nullptr || !handler->IsInitialized())
            continue;

        Processor::ProcessData engine{};
        engine.mOffline = 0;
        engine.mSampleRate = 44100.0f;
        engine.mTempo = 120.0f;
        engine.mPlaying = 0;
        engine.mOutputs = mOutputChannels;
        engine.mInputs = mInputChannels;
        engine.mNumInputs = static_cast<std::uint32_t>(handler->GetInfo()->mInputNumber);
        engine.mNumOutputs = 2;
        engine.mNumFrames = data.numSamples;
        if (const Steinberg::Vst::ProcessContext* context = data.processContext) {
            engine.mSampleRate = static_cast<float>(context->sampleRate);
            // The host's tempo counts only when its valid flag is set; otherwise the engine gets
            // 120.
            engine.mTempo = (context->state & Steinberg::Vst::ProcessContext::kTempoValid)
                                ? static_cast<float>(context->tempo)
                                : 120.0f;
            engine.mPlaying = (context->state & Steinberg::Vst::ProcessContext::kPlaying) ? 1 : 0;
        }
        engine.mOffline = data.processMode == Steinberg::Vst::kOffline ? 1 : 0;

        mProcessDataManager->SetUpVelmoraProcessData(data, engine, s);

        const std::uint64_t start = __rdtsc();
        // The record points at the mixer's channel lists, so changing entries after setup still
        // reaches the engine. With three slots, slot 2 renders into mScratch[1] and slot 1 into
        // mScratch[0]; slot 0 then gets four inputs, mScratch[0] left and right followed by
        // mScratch[1]. Slot 0's output entries are not redirected here and stay as setup left
        // them.
        if (s > 0) {
            mOutputChannels[0] = mScratch[s - 1][0];
            mOutputChannels[1] = mScratch[s - 1][1];
        } else if (slots > 1) {
            engine.mNumInputs = 2 * extraSlots;
            for (std::uint32_t extra = 0; extra < extraSlots; ++extra) {
                mInputChannels[2 * extra] = mScratch[extra][0];
                mInputChannels[2 * extra + 1] = mScratch[extra][1];
            }
        }
        const bool ran = handler->Process(&engine);
        // Only a refusal by a busy handler is counted as a skipped block; other failures show up
        // just in the return value, and only for slot 0.
        if (!ran && handler->IsBusy())
            mProcessDataManager->GetAudioLog().Count(AudioLine::kEngineSkippedBlock);
        if (s == 0)
            outputsWritten = ran;
        const std::uint64_t end = __rdtsc();

        float report = 0.0f;
        if (UpdateLoad(end - start, data.numSamples, report)) {
            mLoadPacket.mValue = report;
            mProcessDataManager->AddParameterPacketOnOutputQueue(mLoadPacket, s);
        }
        mProcessDataManager->TearDownVelmoraProcessData(engine, s);
    }
    return outputsWritten;
}

bool PlugInsMixer::SetSampleRate(float sampleRate)
{
    std::ostringstream rate;
    rate << std::fixed << std::setprecision(6) << sampleRate;
    CLog::Instance()->Log("init", 2, "PlugInsMixer : set sample rate to ", rate.str());
    mSampleRate = sampleRate;
    // Done before the engines are set up and regardless of their result, so metering restarts even
    // if an engine rejects the rate.
    FindLevelParam();
    return mPlugInsManager != nullptr && mPlugInsManager->SetUpProcessing(&mSampleRate);
}

void PlugInsMixer::DumpProcessData(const Processor::ProcessData& data)
{
    CLog* log = CLog::Instance();
    log->Log(kCategory, 1, "msg inputs nb :", data.mNumDataIn);
    log->Log(kCategory, 1, "msg outputs nb :", data.mNumDataOut);
    log->Log(kCategory, 1, "midi msg input nb :", data.mNumMidiIn);
    log->Log(kCategory, 1, "midi msg output nb :", data.mNumMidiOut);
    log->Log(kCategory, 1, "param changes input nb :", data.mNumParamsIn);
    log->Log(kCategory, 1, "param changes nb :", data.mNumParamsOut);
    log->Log(kCategory, 1, "inputs nb :", data.mNumInputs);
    for (std::uint32_t i = 0; i < data.mNumInputs; ++i)
        log->Log(kCategory, 1, "inputs [", i, "]:", static_cast<const void*>(data.mInputs[i]));
    log->Log(kCategory, 1, "outputs nb :", data.mNumOutputs);
    for (std::uint32_t i = 0; i < data.mNumOutputs; ++i)
        log->Log(kCategory, 1, "outputs [", i, "]:", static_cast<const void*>(data.mOutputs[i]));

    // Reads the samples directly, so each listed channel must hold mNumFrames of them. A block of
    // 512 frames writes 127 groups, as the last four samples have none after them.
    auto dumpChannel = [&](const char* title, std::uint32_t index, const float* samples) {
        log->Log(kCategory, 1, "-------------------\n                          ", title, index, "]");
        // A group of four is written only when at least one more sample follows it.
        for (std::int32_t start = 0; start + 4 < data.mNumFrames; start += 4)
            log->Log(kCategory, 1, " | ", samples[start], " | ", samples[start + 1], " | ", samples[start + 2],
                     " | ", samples[start + 3]);
    };
    for (std::uint32_t i = 0; i < data.mNumInputs; ++i)
        dumpChannel("Data input [", i, data.mInputs[i]);
    for (std::uint32_t i = 0; i < data.mNumOutputs; ++i)
        dumpChannel("Data output [", i, data.mOutputs[i]);
}

} // namespace Velmora::WrapperLib
