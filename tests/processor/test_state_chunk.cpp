// The state chunk through the module boundary: a state saved by one processor and restored into a
// fresh one gives the same chunk back and the same sound; a short chunk lands over the defaults;
// restoring never rewrites what the chunk holds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "processor/LoadedModule.h"
#include "processor/shell/ProcessorInterfaces.h"

using namespace Velmora::Processor;

namespace {

constexpr const char* kModulePath = HARVEN_PROCESSOR_MODULE_PATH;
constexpr std::uint64_t kStateSize = 5408;
constexpr float kRate = 48000.0f;

// Byte offsets in the program record (patch p at 568 p).
constexpr std::size_t kPatchBytes = 568;
constexpr std::size_t kLineTwoOffset = 156;
constexpr std::size_t kSlotInputOffset = 328 + 4;  // modulation slot 0's input selector
constexpr std::size_t kModulationRoutingOffset = 5108;
constexpr std::size_t kProgrammerHighOffset = 5392;
constexpr std::size_t kProgrammerLowOffset = 5396;

float FloatAt(const std::vector<std::uint8_t>& chunk, std::size_t offset)
{
    float value = 0.0f;
    std::memcpy(&value, chunk.data() + offset, sizeof value);
    return value;
}

void PutFloat(std::vector<std::uint8_t>& chunk, std::size_t offset, float value)
{
    std::memcpy(chunk.data() + offset, &value, sizeof value);
}

class StateChunk : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mModule.Load(kModulePath));
        mFactory = &mModule.Factory();
    }

    void TearDown() override
    {
        for (IProcessor* processor : mProcessors) {
            processor->Terminate();
            delete processor;
        }
    }

    /** A new processor, initialised and running at 48 kHz. */
    IProcessor& Fresh()
    {
        IProcessor* processor = mFactory->CreateProcessor();
        EXPECT_NE(processor, nullptr);
        mProcessors.push_back(processor);
        EXPECT_TRUE(processor->Initialize(nullptr));
        EXPECT_TRUE(processor->SetSampleRate(&kRate));
        return *processor;
    }

    static std::vector<std::uint8_t> State(IProcessor& processor)
    {
        std::vector<std::uint8_t> chunk(kStateSize);
        std::uint64_t size = chunk.size();
        EXPECT_TRUE(processor.GetState(chunk.data(), size));
        EXPECT_EQ(size, kStateSize);
        return chunk;
    }

    /** Plays a three-note chord for `frames` samples (in host calls of 512) and returns the left
        then the right channel. */
    static std::vector<float> PlayChord(IProcessor& processor, std::int32_t frames)
    {
        constexpr std::int32_t kCall = 512;
        std::vector<float> left(kCall), right(kCall);
        float* outputs[2] = {left.data(), right.data()};
        std::vector<float> leftAll, rightAll;
        for (std::int32_t start = 0; start < frames; start += kCall) {
            std::vector<MIDIPacket> events;
            if (start == 0) {
                for (std::uint8_t key : {48, 55, 64}) {
                    MIDIPacket on;
                    on.mStatus = 0x90;
                    on.mData1 = key;
                    on.mData2 = 100;
                    on.mLength = 3;
                    on.mOffset = key - 48;
                    events.push_back(on);
                }
            }
            ProcessData data;
            data.mSampleRate = kRate;
            data.mOutputs = outputs;
            data.mNumOutputs = 2;
            data.mNumFrames = kCall;
            data.mMidiIn = events.data();
            data.mNumMidiIn = static_cast<std::uint32_t>(events.size());
            EXPECT_TRUE(processor.Process(data));
            leftAll.insert(leftAll.end(), left.begin(), left.end());
            rightAll.insert(rightAll.end(), right.begin(), right.end());
        }
        leftAll.insert(leftAll.end(), rightAll.begin(), rightAll.end());
        return leftAll;
    }

    LoadedModule mModule;
    IProcessorFactory* mFactory = nullptr;
    std::vector<IProcessor*> mProcessors;
};

TEST_F(StateChunk, RoundTripThroughAFreshProcessorKeepsBytesAndSound)
{
    // A program made by the host, parameter by parameter, starting from the default program.
    IProcessor& original = Fresh();
    const std::vector<std::uint8_t> defaults = State(original);
    ASSERT_TRUE(original.SetState(defaults.data(), defaults.size()));
    const std::pair<std::uint32_t, float> changes[] = {
        {2001, 0.0f},          // NUM_PATCH_VOIE2: card 1 joins patch 0
        {2002, 0.0f},          // NUM_PATCH_VOIE3: card 2 too
        {6, 0.45f},            // Patch1_CUTOFF_LOW1
        {7, 0.6f},             // Patch1_RES_LOW1
        {1020, 0.0f},          // Patch1_RANGE1: two octaves up
        {1004, 1.0f},          // Patch1_ON_HIGHT1
        {4, 0.2f},             // Patch1_CUTOFF_HIGHT1
        {1003, 1.0f},          // Patch1_OSC1_ON_SIN
        {9, 0.6f},             // Patch1_OSC1_SINUS
        {1, 0.4f},             // Patch1_LFO1_DEPTH_PWM
        {2087, 1.0f},          // TRAPPE_MODUL
        {1024, 2.5f / 38.0f},  // Patch1_MODULATION01_OUTPUT: selector 2
        {1025, 0.5f / 13.0f},  // Patch1_MODULATION01_INPUT: the first LFO
        {52, 0.8f},            // Patch1_MODULATION01_AMOUNT
        {15, 0.3f},            // Patch1_ATTACK_TEMPS_VCA1
        {2092, 1.0f},          // NBR_POLY_CARTE: four voices per card
    };
    for (const auto& [id, value] : changes)
        ASSERT_TRUE(original.SetParameter(id, value)) << id;
    const std::vector<std::uint8_t> saved = State(original);

    IProcessor& restored = Fresh();
    ASSERT_TRUE(restored.SetState(saved.data(), saved.size()));
    EXPECT_EQ(State(restored), saved);

    IProcessor& again = Fresh();
    ASSERT_TRUE(again.SetState(saved.data(), saved.size()));

    const std::vector<float> a = PlayChord(restored, 48000);
    const std::vector<float> b = PlayChord(again, 48000);
    double energy = 0.0;
    for (float sample : a)
        energy += static_cast<double>(sample) * sample;
    ASSERT_GT(energy, 1e-3) << "the chord must sound";
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << "sample " << i;

    // The restored processor sounds like the one the state was saved from.
    const std::vector<float> c = PlayChord(original, 48000);
    double difference = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference += (static_cast<double>(a[i]) - c[i]) * (static_cast<double>(a[i]) - c[i]);
    EXPECT_LT(difference, energy * 1e-6);
}

TEST_F(StateChunk, ShortChunkLandsOverTheDefaults)
{
    const std::vector<std::uint8_t> defaults = State(Fresh());

    std::vector<std::uint8_t> chunk(10);
    for (std::size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<std::uint8_t>(0x3E + i % 2); // 0.743 for RANGE1 and OSC1_WIDTH

    // A processor whose program was changed first: the restore starts from the defaults.
    IProcessor& processor = Fresh();
    ASSERT_TRUE(processor.SetParameter(6, 0.25f));
    ASSERT_TRUE(processor.SetParameter(2060, 1.0f));
    ASSERT_TRUE(processor.SetState(chunk.data(), chunk.size()));

    std::vector<std::uint8_t> expected = defaults;
    std::memcpy(expected.data(), chunk.data(), chunk.size());
    EXPECT_EQ(State(processor), expected);
}

TEST_F(StateChunk, RestoreCorrectsAnInputSelectorBeyondTheLastSource)
{
    IProcessor& source = Fresh();
    std::vector<std::uint8_t> chunk = State(source);
    PutFloat(chunk, kModulationRoutingOffset, 1.0f);
    PutFloat(chunk, kPatchBytes * 1 + kSlotInputOffset, 20.0f);  // patch 1, slot 0
    PutFloat(chunk, kPatchBytes * 2 + kSlotInputOffset, 14.0f);  // patch 2: "none" too, kept

    IProcessor& processor = Fresh();
    ASSERT_TRUE(processor.SetState(chunk.data(), chunk.size()));
    const std::vector<std::uint8_t> restored = State(processor);
    EXPECT_EQ(FloatAt(restored, kPatchBytes * 1 + kSlotInputOffset), 13.0f);
    EXPECT_EQ(FloatAt(restored, kPatchBytes * 2 + kSlotInputOffset), 14.0f);
}

TEST_F(StateChunk, RestoreKeepsTheLinesWhateverTheProgrammerSelectorsSay)
{
    // The selectors of the patch programmer are saved on built-in voices; the lines the state
    // holds are the user's and must come back as they were saved.
    IProcessor& source = Fresh();
    ASSERT_TRUE(source.SetParameter(2, 0.375f));   // Patch1_OSC1_WIDTH
    ASSERT_TRUE(source.SetParameter(30, 0.125f));  // Patch1_CUTOFF_LOW2
    std::vector<std::uint8_t> chunk = State(source);
    PutFloat(chunk, kProgrammerHighOffset, 2.0f / 12.0f);
    PutFloat(chunk, kProgrammerLowOffset, 1.0f);

    IProcessor& processor = Fresh();
    ASSERT_TRUE(processor.SetState(chunk.data(), chunk.size()));
    const std::vector<std::uint8_t> restored = State(processor);
    EXPECT_EQ(restored, chunk);
    EXPECT_EQ(FloatAt(restored, 4), 0.375f);
    EXPECT_EQ(FloatAt(restored, kLineTwoOffset + 28), 0.125f);
}

} // namespace
