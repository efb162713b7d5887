// A state restore starts from silence: whatever the programs before it played, a restored program
// makes no sound until a note is played, and the engine state fuzz target's loud programs, restored
// one after another in one processor, stay within the loudest output a program inside its ranges
// can give.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "processor/LoadedModule.h"
#include "processor/shell/ProcessorInterfaces.h"

using namespace Velmora::Processor;

namespace {

constexpr const char* kModulePath = HARVEN_PROCESSOR_MODULE_PATH;
constexpr const char* kCorpus = HARVEN_ENGINE_STATE_CORPUS;
constexpr std::int32_t kCall = 512;
/** The loudest output a program inside its ranges gives velocity-127 notes without pressure
    (derived in tests/fuzz/fuzz_engine_state.cpp). */
constexpr float kLoudestInRange = 1e32f;
/** Silence: the effects add a noise of about 1e-30 (600 dB below full scale) against
    denormals, so a program without notes may give that much and no more. */
constexpr float kSilence = 1e-20f;

std::vector<std::uint8_t> CorpusInput(const std::string& name)
{
    std::ifstream file(std::string(kCorpus) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class StateRestore : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mModule.Load(kModulePath));
        mProcessor = mModule.Factory().CreateProcessor();
        ASSERT_NE(mProcessor, nullptr);
        ASSERT_TRUE(mProcessor->Initialize(nullptr));
        const float rate = 44100.0f;
        ASSERT_TRUE(mProcessor->SetSampleRate(&rate));
    }

    void TearDown() override
    {
        if (mProcessor != nullptr) {
            mProcessor->Terminate();
            delete mProcessor;
        }
    }

    /** `calls` host calls of 512 frames, the first with notes 36, 60 and 96 at velocity 127 when
        `notes`; the largest magnitude of any sample (infinity for one that is not finite). */
    float Play(std::int32_t calls, bool notes)
    {
        std::vector<float> left(kCall), right(kCall);
        float* outputs[2] = {left.data(), right.data()};
        MIDIPacket chord[3];
        const std::uint8_t keys[3] = {36, 60, 96};
        for (std::int32_t n = 0; n < 3; ++n) {
            chord[n].mStatus = 0x90;
            chord[n].mData1 = keys[n];
            chord[n].mData2 = 127;
            chord[n].mOffset = 7 * n;
            chord[n].mLength = 3;
        }
        float peak = 0.0f;
        for (std::int32_t call = 0; call < calls; ++call) {
            ProcessData data;
            data.mSampleRate = 44100.0f;
            data.mOutputs = outputs;
            data.mNumOutputs = 2;
            data.mNumFrames = kCall;
            data.mMidiIn = notes && call == 0 ? chord : nullptr;
            data.mNumMidiIn = notes && call == 0 ? 3 : 0;
            EXPECT_TRUE(mProcessor->Process(data));
            for (const std::vector<float>* channel : {&left, &right}) {
                for (float sample : *channel)
                    peak = std::isfinite(sample) ? std::fmax(peak, std::fabs(sample)) : INFINITY;
            }
        }
        return peak;
    }

    void Restore(const std::vector<std::uint8_t>& state)
    {
        ASSERT_TRUE(mProcessor->SetState(state.data(), state.size()));
    }

    LoadedModule mModule;
    IProcessor* mProcessor = nullptr;
};

// The programs of the engine state corpus, quiet and loud; the last four were found far past full
// scale, two of them only after other inputs in the same process.
const char* const kPrograms[] = {
    "default-program",      "edited-program",
    "loud-extremes",        "short-chunk",
    "loud-extremes-noise-no-low-pass", "every-card-one-patch",
    "loud-after-others-1",  "loud-after-others-2",
};

TEST_F(StateRestore, AfterAnyProgramARestoreIsSilentUntilANotePlays)
{
    // Each program is played loud, then every program is restored over it and must give
    // silence: nothing of the last block, the voices, the filters or the effect lines carries
    // over.
    for (const char* before : kPrograms) {
        for (const char* after : {"default-program", "loud-extremes", "short-chunk"}) {
            Restore(CorpusInput(before));
            ASSERT_GT(Play(4, true), 0.0f) << before << " plays";
            Restore(CorpusInput(after));
            EXPECT_LT(Play(3, false), kSilence) << after << " restored after " << before;
        }
    }
}

TEST_F(StateRestore, LoudProgramsOneAfterAnotherStayWithinTheLoudestInRange)
{
    // Twice over, so that each program also follows every other one.
    for (int round = 0; round < 2; ++round) {
        for (const char* name : kPrograms) {
            Restore(CorpusInput(name));
            const float peak = Play(4, true);
            EXPECT_LE(peak, kLoudestInRange) << name << " in round " << round;
        }
    }
}

TEST_F(StateRestore, AProgramSoundsAlikeAloneAndAfterALoudOne)
{
    // The default program's chord after a loud program: its level is that of the chord played
    // first in a fresh processor (the voices' start phases differ, their sum's peak barely).
    const std::vector<std::uint8_t> quiet = CorpusInput("default-program");
    Restore(quiet);
    const float alone = Play(4, true);
    ASSERT_GT(alone, 0.0f);
    Restore(CorpusInput("every-card-one-patch"));
    ASSERT_GT(Play(4, true), 1e3f) << "the loud program must be loud";
    Restore(quiet);
    const float after = Play(4, true);
    EXPECT_LT(after, alone * 2.0f);
    EXPECT_GT(after, alone * 0.5f);
}

} // namespace
