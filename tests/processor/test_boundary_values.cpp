// Values a host can send that no parameter takes: every parameter set to NaN, ±infinity, ±1e30 or
// a value a whole range below or above its range, through a parameter packet and through a state
// chunk, plays the same notes with finite output no louder than with the parameter at the limits
// of its range (or at its default, which a non-finite value takes).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "processor/engine/program/ParamRange.h"
#include "processor/engine/program/ParameterList.h"
#include "processor/engine/program/ProgramRecord.h"
#include "processor/shell/HarvenProcessor.h"

using namespace Velmora::Processor;

namespace {

constexpr std::int32_t kFrames = 2048;      // one host call; the engine's first block is silent
constexpr std::uint8_t kKeys[2] = {48, 67};

using G1 = GlobalParam1;
using G2 = GlobalParam2;

/** The base program: the defaults with the ring modulator on the first four cards and the
    effects on the others, so that every bus the cards feed is played. Card c plays patch c. */
std::vector<std::uint8_t> BaseChunk()
{
    ProgramRecord program{};
    program.SetDefaults();
    program.mGlobal.mProgrammerHighLast = 1.0f;
    program.mGlobal.mProgrammerLowLast = 1.0f;
    program.mGlobal.mRingModOn = 1.0f;
    program.mGlobal.mChorusOn = 1.0f;
    for (std::int32_t c = 0; c < 4; ++c) {
        program.mGlobal.mCardRingMod[c] = 1.0f;
        program.mGlobal.mCardEffects[c + 4] = 1.0f;
    }
    std::vector<std::uint8_t> chunk(sizeof program);
    std::memcpy(chunk.data(), &program, sizeof program);
    return chunk;
}

struct Render
{
    bool mProcessed = true;  ///< false also when the render crashed
    bool mFinite = true;
    float mPeak = 0.0f;
};

/** The notes in one call that carries `packets` before them. */
Render PlayNotes(HarvenProcessor& processor, const std::vector<ParameterPacket>& packets)
{
    MIDIPacket notes[2];
    for (std::int32_t n = 0; n < 2; ++n) {
        notes[n].mStatus = 0x90;
        notes[n].mData1 = kKeys[n];
        notes[n].mData2 = 100;
        notes[n].mLength = 3;
    }
    std::vector<float> left(kFrames), right(kFrames);
    float* outputs[2] = {left.data(), right.data()};
    std::vector<ParameterPacket> in = packets;
    ProcessData data;
    data.mSampleRate = 44100.0f;
    data.mTempo = 120.0f;
    data.mOutputs = outputs;
    data.mNumOutputs = 2;
    data.mNumFrames = kFrames;
    data.mMidiIn = notes;
    data.mNumMidiIn = 2;
    data.mParamsIn = in.data();
    data.mNumParamsIn = static_cast<std::uint32_t>(in.size());

    Render render;
    render.mProcessed = processor.Process(data);
    for (const std::vector<float>* channel : {&left, &right}) {
        for (float sample : *channel) {
            render.mFinite = render.mFinite && std::isfinite(sample);
            render.mPeak = std::max(render.mPeak, std::fabs(sample));
        }
    }
    return render;
}

/** Every render starts from one processor that holds the base program and has never played
    (its oscillators start at phases drawn from its random source, so two processors only sound
    alike from the same state). Each render runs in a child process of its own, which also turns
    a crash into a failed render instead of the end of the test. A chunk, when given, is restored
    first. */
Render Play(const std::vector<std::uint8_t>* chunk, const std::vector<ParameterPacket>& packets)
{
    static HarvenProcessor* const pristine = [] {
        auto* made = new HarvenProcessor();
        made->Initialize(nullptr);
        const std::vector<std::uint8_t> base = BaseChunk();
        made->SetState(base.data(), base.size());
        return made;
    }();

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return Render{false, false, 0.0f};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (chunk != nullptr)
            pristine->SetState(chunk->data(), chunk->size());
        const Render render = PlayNotes(*pristine, packets);
        const bool written = write(pipeEnds[1], &render, sizeof render) == static_cast<ssize_t>(sizeof render);
        _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    Render render{false, false, 0.0f};
    if (child > 0) {
        if (read(pipeEnds[0], &render, sizeof render) != static_cast<ssize_t>(sizeof render))
            render = Render{false, false, 0.0f};
        int status = 0;
        waitpid(child, &status, 0);
    }
    close(pipeEnds[0]);
    return render;
}

/** A parameter of every patch at once (same range, same code, eight fields), or one global
    parameter. */
using Group = std::vector<std::uint32_t>;

/** The base chunk with the field of each id of `group` set to `stored`. */
std::vector<std::uint8_t> WithFields(const Group& group, float stored)
{
    std::vector<std::uint8_t> chunk = BaseChunk();
    for (std::uint32_t id : group)
        std::memcpy(chunk.data() + ProgramRecord::FieldOffset(id), &stored, sizeof stored);
    return chunk;
}

/** Plays `group` at `value`: normalised, as packets, or in the parameters' units, in the chunk. */
Render PlayAt(const Group& group, float value, bool inChunk)
{
    if (inChunk) {
        const std::vector<std::uint8_t> chunk = WithFields(group, value);
        return Play(&chunk, {});
    }
    std::vector<ParameterPacket> packets;
    for (std::uint32_t id : group) {
        ParameterPacket packet;
        packet.mId = id;
        packet.mOffset = 0;
        packet.mValue = value;
        packets.push_back(packet);
    }
    return Play(nullptr, packets);
}

/** The values no parameter takes, as normalised packet values; a state chunk holds the finite
    ones scaled into the parameter's units (-1 and 2 lie a whole range below and above it). */
const float kOutside[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, -1.0f, 2.0f};

/** Louder than the reference beyond the rounding of a slightly different application order. */
bool Louder(float peak, float reference) { return peak > reference * 1.01f + 1e-5f; }

/** The base program's peak, which a non-finite value's default gives. */
float PeakAtDefault()
{
    static const float peak = Play(nullptr, {}).mPeak;
    return peak;
}

/** The peak of the notes with `group` at its default or either limit of its range, sent in
    packets (normalised 0 and 1) or stored in the chunk (the range's ends). */
float PeakAtLimits(const Group& group, bool inChunk)
{
    const ParamRange range = ParamRange::ForId(group.front());
    const float low = inChunk ? static_cast<float>(range.min) : 0.0f;
    const float high = inChunk ? static_cast<float>(range.max) : 1.0f;
    return std::max({PeakAtDefault(), PlayAt(group, low, inChunk).mPeak, PlayAt(group, high, inChunk).mPeak});
}

/** Plays `group` at `value` and expects finite output no louder than `limit`. */
void ExpectSafe(const Group& group, float value, bool inChunk, float limit)
{
    const Render render = PlayAt(group, value, inChunk);
    const std::string what = std::string(ParameterList::GetName(group.front())) + (group.size() > 1 ? " (every patch)" : "") +
                             " = " + std::to_string(value) + (inChunk ? " in a chunk" : " in packets");
    EXPECT_TRUE(render.mProcessed && render.mFinite) << what;
    EXPECT_FALSE(Louder(render.mPeak, limit)) << what << ": peak " << render.mPeak << ", at the limits " << limit;
}

/** Every value of kOutside for `group`, through packets and, for stored parameters, a chunk. */
void ExpectAllSafe(const Group& group)
{
    const float packetLimit = PeakAtLimits(group, false);
    for (float value : kOutside)
        ExpectSafe(group, value, false, packetLimit);

    if (ProgramRecord::FieldOffset(group.front()) == ProgramRecord::kNoField)
        return;
    const ParamRange range = ParamRange::ForId(group.front());
    const float chunkLimit = PeakAtLimits(group, true);
    for (float value : kOutside)
        ExpectSafe(group, std::isfinite(value) && std::fabs(value) < 10.0f ? range.ToStored(value) : value, true,
                   chunkLimit);
}

/** The groups of ids first..end - 1: a patch block's local indices with all eight patches,
    a global block's ids one by one, the key colours as one group. */
struct Block
{
    const char* mName;
    std::uint32_t mFirst;
    std::uint32_t mEnd;
    std::uint32_t mPatchStride;  ///< ids between one patch's parameter and the next patch's, 0 for globals
};

void PrintTo(const Block& block, std::ostream* out) { *out << block.mName; }

class BoundaryValues : public testing::TestWithParam<Block>
{
};

TEST_P(BoundaryValues, PlayFiniteAndNoLouderThanTheRangeLimits)
{
    ASSERT_GT(PeakAtDefault(), 1e-3f) << "the notes must sound";
    const Block& block = GetParam();
    if (block.mFirst == ParameterList::kFirstNoteColour) {
        Group keys;
        for (std::uint32_t id = block.mFirst; id < block.mEnd; ++id)
            keys.push_back(id);
        ExpectAllSafe(keys);
        return;
    }
    for (std::uint32_t id = block.mFirst; id < block.mEnd; ++id) {
        if (std::string(ParameterList::GetName(id)) == "UNUSED" || id == HarvenProcessor::kParamTooltipText)
            continue;
        Group group{id};
        for (std::int32_t patch = 1; block.mPatchStride != 0 && patch < ParameterList::kPatchCount; ++patch)
            group.push_back(id + block.mPatchStride * static_cast<std::uint32_t>(patch));
        ExpectAllSafe(group);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryParameter, BoundaryValues,
    testing::Values(Block{"PatchBlockAFirstHalf", 0, 31, 62}, Block{"PatchBlockASecondHalf", 31, 62, 62},
                    Block{"PatchBlockB", 1000, 1044, 44}, Block{"GlobalBlock1", 496, 549, 0},
                    Block{"GlobalBlock2FirstHalf", 2000, 2062, 0}, Block{"GlobalBlock2SecondHalf", 2062, 2124, 0},
                    Block{"NoteColours", 2124, 2252, 0}),
    [](const testing::TestParamInfo<Block>& info) { return std::string(info.param.mName); });

// The findings that crashed the engine or sent non-finite or enormous samples, each as it came.
struct Finding
{
    const char* mName;
    std::uint32_t mId;
    float mValue;
    bool mInChunk;  ///< stored in the chunk as it is, else sent as a packet
};

void PrintTo(const Finding& finding, std::ostream* out) { *out << finding.mName; }

class BoundaryFindings : public testing::TestWithParam<Finding>
{
};

TEST_P(BoundaryFindings, PlaysFiniteAndNoLouderThanTheRangeLimits)
{
    const Finding& finding = GetParam();
    const Group group{finding.mId};
    ExpectSafe(group, finding.mValue, finding.mInChunk, PeakAtLimits(group, finding.mInChunk));
}

constexpr std::uint32_t Id(G1 param) { return ParameterList::IdOf(param); }
constexpr std::uint32_t Id(G2 param) { return ParameterList::IdOf(param); }
constexpr std::uint32_t IdA(PatchParamA param) { return ParameterList::IdOf(param, 0); }
constexpr std::uint32_t IdB(PatchParamB param) { return ParameterList::IdOf(param, 0); }
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Found, BoundaryFindings,
    testing::Values(Finding{"MixJustAboveOne", IdA(PatchParamA::kMIXE), 1.01f, false},
                    Finding{"MixNaN", IdA(PatchParamA::kMIXE), kNaN, false},
                    Finding{"MixNaNInChunk", IdA(PatchParamA::kMIXE), kNaN, true},
                    Finding{"RingCardTwelve", Id(G2::kRING_MOD_VOIE1), 12.0f, true},
                    Finding{"TouchSpeedNaN", Id(G1::kTOUCH_SPEED), kNaN, false},
                    Finding{"TouchSpeedInfinite", Id(G1::kTOUCH_SPEED), -kInf, true},
                    Finding{"PitchWheelNaN", Id(G1::kPITCH_WHEEL_CONTROL), kNaN, false},
                    Finding{"InitialLevelFour", IdA(PatchParamA::kINITIAL_LEVEL1), 4.0f, true},
                    Finding{"CardVolumeInfinite", Id(G1::kVOLUME_VOIE1), kInf, false},
                    Finding{"CardPanNaN", Id(G1::kPANORAMIQUE_VOIE1), kNaN, true},
                    Finding{"TuneInfinite", IdA(PatchParamA::kOSC1_ACCORD), kInf, true},
                    Finding{"TuneHuge", IdA(PatchParamA::kOSC2_ACCORD), 1e30f, true},
                    Finding{"ZoneLowKeyHugelyNegative", Id(G2::kZONE1_INF), -1e30f, true},
                    Finding{"ZoneHighKeyHugelyNegative", Id(G2::kZONE1_SUP), -1e30f, true},
                    Finding{"BendRangeHuge", Id(G2::kPITCH_BEND_COARSE), 9e21f, true},
                    Finding{"ProgrammerHugelyNegative", Id(G2::kPATCH_PROGRAMMER_HIGH), -3e38f, false},
                    Finding{"ProgrammerLowHugelyNegative", Id(G2::kPATCH_PROGRAMMER_LOW), -3e38f, false}),
    [](const testing::TestParamInfo<Finding>& info) { return std::string(info.param.mName); });

} // namespace

namespace {

// Sample rates: outside 8 kHz .. 768 kHz refused with a warning, the rate before them kept; 0 and
// NaN still mean 44.1 kHz.
TEST(BoundarySampleRates, OutsideTheSupportedRangeAreRefusedAndThePreviousRateStays)
{
    HarvenProcessor processor;
    ASSERT_TRUE(processor.Initialize(nullptr));
    const std::vector<std::uint8_t> base = BaseChunk();   // a program whose notes sound
    processor.SetState(base.data(), base.size());
    const float start = 48000.0f;
    ASSERT_TRUE(processor.SetSampleRate(&start));

    for (float rate : {6e8f, -3e38f, 1.0f, 1e-40f, -48000.0f, 7999.0f, 768001.0f, std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()}) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(processor.SetSampleRate(&rate)) << rate;
        std::fflush(stdout);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find("Hz is outside 8000..768000 Hz and is refused; the sample rate stays 48000 Hz"),
                  std::string::npos)
            << rate << ": " << output;
        EXPECT_EQ(processor.GetEngine().GetSampleRate(), start) << rate;
    }
    const Render render = PlayNotes(processor, {});
    EXPECT_TRUE(render.mProcessed && render.mFinite);
    EXPECT_GT(render.mPeak, 1e-3f);

    for (float rate : {8000.0f, 768000.0f, 96000.0f}) {
        EXPECT_TRUE(processor.SetSampleRate(&rate)) << rate;
        EXPECT_EQ(processor.GetEngine().GetSampleRate(), rate);
    }
    for (float rate : {0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(processor.SetSampleRate(&rate)) << rate;
        EXPECT_EQ(processor.GetEngine().GetSampleRate(), 44100.0f);
    }
}

} // namespace
