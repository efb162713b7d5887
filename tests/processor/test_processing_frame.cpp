// The processing frame seen from inside: a processor whose blocks render a known ramp and record
// what reached them shows the one-block delay, the cutting of events at block edges and the
// order in which a block's changes and events are applied.

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <array>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "processor/engine/core/ModuleGeometry.h"
#include "processor/shell/HarvenProcessor.h"

using namespace Velmora::Processor;

namespace {

// Runs a processor subclass through Process with host calls of chosen lengths and checks what
// comes out and what reached the subclass. Packets pass from the fixture's Call into Process, then
// as parameter changes, notes and pressure into the recording overrides, and last into Render,
// which stores the block's lists and writes a ramp. The block count in the recorder links the two
// sides: it names the block being prepared and sets the ramp's level. The literal frame numbers in
// the cases assume a block of 44 frames, so they must be worked out again if the block length
// changes.
constexpr std::int32_t kBlock = ModuleGeometry::kBlockLength;
constexpr unsigned int kFlushBits = 0x8040; // MXCSR FTZ | DAZ

/** What one rendered block received. */
struct BlockRecord
{
    std::vector<MIDIPacket> mMidi;
    std::vector<ParameterPacket> mParams;
    unsigned int mFloatMode = 0;
};

/** One call the processor made to the engine-facing operations, in order. */
struct Call
{
    enum Kind { kChange, kNote, kPressure } mKind;
    int mBlock;     // index of the block being prepared
    std::int32_t mA, mB, mC;
};

class RecordingProcessor : public HarvenProcessor
{
public:
    /** The sample block `block` renders at frame `i` of channel `c`. */
    static float Sample(std::size_t block, std::int32_t i, std::int32_t c)
    {
        // Blocks are 100 apart and a block has 44 frames, so the ranges of two blocks never
        // overlap and a wrong block, frame or channel shows in the value. Block 2, frame 6 of the
        // right channel gives 206.5. Halves and whole numbers of this size are exact in float,
        // which lets the tests compare with equality.
        return static_cast<float>(block) * 100.0f + static_cast<float>(i) + 0.5f * static_cast<float>(c);
    }

    void Render(float** inputs, float** outputs, std::int32_t frames, ProcessData& block) override
    {
        (void)inputs;
        BlockRecord record;
        // The lists are copied because the record is examined long after this block's pointers
        // have served their purpose.
        record.mMidi.assign(block.mMidiIn, block.mMidiIn + block.mNumMidiIn);
        record.mParams.assign(block.mParamsIn, block.mParamsIn + block.mNumParamsIn);
        record.mFloatMode = _mm_getcsr();
        // The index is taken before the push, so the first block is 0 and its ramp starts at 0.0.
        const std::size_t index = mBlocks.size();
        mBlocks.push_back(std::move(record));
        for (std::int32_t c = 0; c < 2; ++c)
            for (std::int32_t i = 0; i < frames; ++i)
                outputs[c][i] = Sample(index, i, c);
        // The throw comes after the record is stored and the output written, so a block that fails
        // still counts in mBlocks.
        if (mThrow)
            mThrow();
    }

    bool SetParameter(std::uint32_t id, float value) override
    {
        // Stored in thousandths so that expected values can be written as integers: 0.1f becomes
        // 100. The cast truncates, so use test values that survive the multiplication.
        const auto milli = static_cast<std::int32_t>(value * 1000.0f);
        mCalls.push_back({Call::kChange, Current(), static_cast<std::int32_t>(id), milli, 0});
        // The change is passed on, unlike notes and pressure, so the base class still applies it
        // and supplies the result.
        return HarvenProcessor::SetParameter(id, value);
    }

    // Notes end here. The base version is not called, so the tests see the decoded arguments
    // without sounding the engine.
    void NoteEvent(std::int32_t note, std::int32_t velocity, std::int32_t channel) override
    {
        mCalls.push_back({Call::kNote, Current(), note, velocity, channel});
    }

    // There is no channel in this call, so mC is stored as 0 and cannot be used to check one.
    void PolyPressure(std::int32_t note, std::int32_t pressure) override
    {
        mCalls.push_back({Call::kPressure, Current(), note, pressure, 0});
    }

    // The number of finished blocks is also the index of the next one. This holds because Render
    // pushes its record after the block's changes and events have been delivered.
    int Current() const { return static_cast<int>(mBlocks.size()); }

    std::vector<BlockRecord> mBlocks;
    std::vector<Call> mCalls;
    // A plain function pointer, so the tests can assign lambdas that capture nothing; null means
    // that blocks finish normally.
    void (*mThrow)() = nullptr;
};

/** The host side of a series of calls: output buffers, the concatenated output, input lists. */
class FrameTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mProcessor.Initialize(nullptr)); }

    /** One call of `frames` frames with the given input lists; the output is appended. */
    bool Call(std::int32_t frames, std::vector<MIDIPacket> midi = {}, std::vector<ParameterPacket> params = {},
              std::uint32_t outputs = 2)
    {
        std::array<std::vector<float>, 2> channels;
        // A call of zero frames still gets one sample of storage, so the channel pointers are not
        // null. The fill of -1 is a value the ramp never produces, so a frame left unwritten fails
        // the comparison.
        for (auto& channel : channels)
            channel.assign(static_cast<std::size_t>(frames > 0 ? frames : 1), -1.0f);
        float* pointers[2] = {channels[0].data(), channels[1].data()};
        ProcessData data;
        data.mOutputs = pointers;
        data.mNumOutputs = outputs;
        data.mNumFrames = frames;
        // The lists are parameters taken by value, so these pointers stay valid until Process has
        // returned.
        data.mMidiIn = midi.data();
        data.mNumMidiIn = static_cast<std::uint32_t>(midi.size());
        data.mParamsIn = params.data();
        data.mNumParamsIn = static_cast<std::uint32_t>(params.size());
        const bool result = mProcessor.Process(data);
        // A refused call adds nothing to mOutput, which keeps the output's length equal to the
        // frames that were accepted.
        if (result)
            for (int c = 0; c < 2; ++c)
                mOutput[c].insert(mOutput[c].end(), channels[c].begin(), channels[c].begin() + frames);
        return result;
    }

    static MIDIPacket Midi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::int32_t offset)
    {
        MIDIPacket packet;
        packet.mStatus = status;
        packet.mData1 = data1;
        packet.mData2 = data2;
        packet.mOffset = offset;
        packet.mLength = 3;
        return packet;
    }

    static ParameterPacket Change(std::uint32_t id, float value, std::int32_t offset)
    {
        ParameterPacket packet;
        packet.mId = id;
        packet.mValue = value;
        packet.mOffset = offset;
        return packet;
    }

    RecordingProcessor mProcessor;
    std::array<std::vector<float>, 2> mOutput;
};

// --- re-buffering ------------------------------------------------------------------------------

struct CallSeries
{
    const char* name;
    // Frame counts of successive calls; zero is allowed and must change nothing.
    std::vector<std::int32_t> frames;
};

class FrameDelay : public FrameTest, public testing::WithParamInterface<CallSeries>
{
};

TEST_P(FrameDelay, OutputRunsExactlyOneBlockLate)
{
    std::int32_t total = 0;
    for (std::int32_t frames : GetParam().frames) {
        ASSERT_TRUE(Call(frames));
        total += frames;
        // A block is rendered in the very call that brings its last frame. With calls of 10 and 34
        // the count is 0 after the first and 1 after the second, since 44 / 44 is 1.
        ASSERT_EQ(mProcessor.mBlocks.size(), static_cast<std::size_t>(total / kBlock)) << "after a call of " << frames;
    }
    for (std::int32_t c = 0; c < 2; ++c) {
        ASSERT_EQ(mOutput[c].size(), static_cast<std::size_t>(total));
        for (std::int32_t t = 0; t < total; ++t) {
            // The first 44 frames are silence, then frame t carries what was rendered for frame t
            // - 44. Frame 50 is therefore frame 6 of block 0: 6.0 on the left and 6.5 on the
            // right.
            const float expected = t < kBlock ? 0.0f
                                              : RecordingProcessor::Sample(static_cast<std::size_t>((t - kBlock) / kBlock),
                                                                           (t - kBlock) % kBlock, c);
            ASSERT_EQ(mOutput[c][static_cast<std::size_t>(t)], expected) << "channel " << c << " frame " << t;
        }
    }
}

// The series cover calls that end on a block edge, one frame past it and far from it. Uneven adds
// up to 4373 frames, which is 99 whole blocks with 17 frames left over. The case names become part
// of the test names, so they must be unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Series, FrameDelay,
                         testing::Values(CallSeries{"TenThenThirtyFour", {10, 34}},
                                         CallSeries{"HundredFromEmpty", {100}},
                                         CallSeries{"Uneven", {1, 43, 44, 45, 100, 4096, 3, 0, 41}},
                                         CallSeries{"SingleFrames", std::vector<std::int32_t>(90, 1)},
                                         CallSeries{"Large", {4096, 4096, 4095}}),
                         [](const testing::TestParamInfo<CallSeries>& info) { return std::string(info.param.name); });

TEST_F(FrameTest, ARefusedCallKeepsTheGatheredFrames)
{
    ASSERT_TRUE(Call(10, {Midi(0x90, 60, 100, 3)}));
    // The refusal prints a message; it is captured and dropped here because this test looks at the
    // state alone.
    testing::internal::CaptureStdout();
    // One output instead of two makes Process refuse. Neither the 100 frames nor note 61 may be
    // kept.
    EXPECT_FALSE(Call(100, {Midi(0x90, 61, 100, 3)}, {}, 1));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(mProcessor.mBlocks.empty());

    // 10 + 34 completes exactly one block. Had the refused frames been counted, 144 frames would
    // have given three blocks, and note 61 might have joined note 60.
    ASSERT_TRUE(Call(34));
    ASSERT_EQ(mProcessor.mBlocks.size(), 1u);
    ASSERT_EQ(mProcessor.mBlocks[0].mMidi.size(), 1u);
    EXPECT_EQ(mProcessor.mBlocks[0].mMidi[0].mData1, 60);
    EXPECT_EQ(mProcessor.mBlocks[0].mMidi[0].mOffset, 3);
}

// --- event splitting ---------------------------------------------------------------------------

struct SplitCase
{
    const char* name;
    std::vector<std::int32_t> frames; // the calls
    std::size_t call;                 // the call that carries the event
    std::int32_t offset;              // its offset in that call
    int block;                        // block that receives it, -1 = dropped
    // Offset the packets must carry inside that block; it is not looked at when block is -1.
    std::int32_t blockOffset;
};

class FrameSplit : public FrameTest, public testing::WithParamInterface<SplitCase>
{
};

TEST_P(FrameSplit, EventsReachTheBlockTheyFallInto)
{
    const SplitCase& split = GetParam();
    for (std::size_t i = 0; i < split.frames.size(); ++i) {
        std::vector<MIDIPacket> midi;
        std::vector<ParameterPacket> params;
        if (i == split.call) {
            midi.push_back(Midi(0x91, 64, 90, split.offset));
            // The change and the note share one offset, so both lists are held to the same cutting
            // rule.
            params.push_back(Change(17, 0.25f, split.offset));
        }
        ASSERT_TRUE(Call(split.frames[i], midi, params));
    }

    // All blocks are checked, not just the receiving one, so a packet delivered twice or to a
    // neighbour is found.
    for (std::size_t b = 0; b < mProcessor.mBlocks.size(); ++b) {
        const BlockRecord& record = mProcessor.mBlocks[b];
        if (static_cast<int>(b) != split.block) {
            EXPECT_TRUE(record.mMidi.empty()) << "block " << b;
            EXPECT_TRUE(record.mParams.empty()) << "block " << b;
            continue;
        }
        ASSERT_EQ(record.mMidi.size(), 1u);
        EXPECT_EQ(record.mMidi[0].mOffset, split.blockOffset);
        EXPECT_EQ(record.mMidi[0].mData1, 64);
        ASSERT_EQ(record.mParams.size(), 1u);
        EXPECT_EQ(record.mParams[0].mOffset, split.blockOffset);
        EXPECT_EQ(record.mParams[0].mId, 17u);
    }

    // A dropped packet must leave no trace in the engine-facing calls either.
    if (split.block < 0) {
        EXPECT_TRUE(mProcessor.mCalls.empty());
        return;
    }
    // The loop above checks finished blocks only, so a case whose frames never fill the receiving
    // block would otherwise pass without having tested anything.
    ASSERT_GT(mProcessor.mBlocks.size(), static_cast<std::size_t>(split.block)) << "the receiving block never completed";
    ASSERT_EQ(mProcessor.mCalls.size(), 2u);
    // The change comes before the note although both fall on the same frame. Their equal mBlock
    // shows that both arrived after the previous block was rendered and before this one.
    EXPECT_EQ(mProcessor.mCalls[0].mKind, Call::kChange);
    EXPECT_EQ(mProcessor.mCalls[0].mBlock, split.block);
    EXPECT_EQ(mProcessor.mCalls[1].mKind, Call::kNote);
    EXPECT_EQ(mProcessor.mCalls[1].mBlock, split.block);
    EXPECT_EQ(mProcessor.mCalls[1].mA, 64);
    EXPECT_EQ(mProcessor.mCalls[1].mB, 90);
    // Status 0x91 has 1 in its low four bits, and that is the channel handed on.
    EXPECT_EQ(mProcessor.mCalls[1].mC, 1);
}

// The position is the frames gathered before the call plus the offset, cut into 44s. An offset at
// or past the call's end moves to its last frame: in a call of 100, offset 120 becomes 99, which
// is 2 * 44 + 11, so block 2 at 11. With 10 gathered and a call of 40, offset 45 becomes 39, and
// 49 is block 1 at 5. Negative offsets and packets of an empty call are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameSplit,
    testing::Values(SplitCase{"SecondBlockOfACall", {100}, 0, 50, 1, 6},
                    SplitCase{"BeyondTheCallGoesToItsLastFrame", {100, 32}, 0, 120, 2, 11},
                    SplitCase{"NegativeOffsetIsDropped", {100, 32}, 0, -1, -1, 0},
                    SplitCase{"AfterGatheredFrames", {10, 34}, 1, 0, 0, 10},
                    SplitCase{"LastFrameOfAPartialCall", {10, 34}, 0, 9, 0, 9},
                    SplitCase{"BeyondACallEndingOnABlockEdge", {44}, 0, 60, 0, 43},
                    SplitCase{"EndOfTheFirstBlockOfACall", {10, 40, 44}, 1, 33, 0, 43},
                    SplitCase{"StartOfTheCallsPartialBlock", {10, 40, 44}, 1, 34, 1, 0},
                    SplitCase{"BeyondACallEndingInsideABlock", {10, 40, 44}, 1, 45, 1, 5},
                    SplitCase{"AtTheCallsFrameCount", {43, 1}, 0, 43, 0, 42},
                    SplitCase{"DeepInALongCall", {4096}, 0, 4000, 90, 40},
                    SplitCase{"AnEmptyCallTakesNothing", {0, 44}, 0, 0, -1, 0}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST_F(FrameTest, ABlocksChangesComeBeforeItsEventsInListOrder)
{
    // Neither list is sorted by offset, so sorting anywhere on the way would change the recorded
    // order.
    ASSERT_TRUE(Call(44, {Midi(0x90, 60, 1, 30), Midi(0x90, 61, 2, 2)},
                     {Change(5, 0.1f, 40), Change(3, 0.2f, 1), Change(5, 0.3f, 20)}));
    ASSERT_EQ(mProcessor.mCalls.size(), 5u);
    // Pairs of mA and mB: id and thousandths for the three changes, then key and velocity for the
    // two notes.
    const std::int32_t expected[5][2] = {{5, 100}, {3, 200}, {5, 300}, {60, 1}, {61, 2}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(mProcessor.mCalls[i].mKind, i < 3 ? Call::kChange : Call::kNote) << i;
        EXPECT_EQ(mProcessor.mCalls[i].mA, expected[i][0]) << i;
        EXPECT_EQ(mProcessor.mCalls[i].mB, expected[i][1]) << i;
    }
}

TEST_F(FrameTest, BlockListsHoldAtMost16384EntriesAndAnnounceAFlood)
{
    // Fifty more than a block holds. These messages become neither notes nor pressure, so what is
    // tested is the block's list alone.
    std::vector<MIDIPacket> flood(16384 + 50, Midi(0xF8, 0, 0, 0));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Call(44, flood));
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    // The banner gives the number offered, 16384 + 50 = 16434, and then the number kept. The call
    // still succeeds; the surplus is left out.
    EXPECT_NE(printed.find("/=====================================================\n/============16434==16384===\n"
                           "/=====================================================\n"),
              std::string::npos)
        << printed;
    ASSERT_EQ(mProcessor.mBlocks.size(), 1u);
    EXPECT_EQ(mProcessor.mBlocks[0].mMidi.size(), 16384u);
}

// --- MIDI events -------------------------------------------------------------------------------

struct MidiCase
{
    const char* name;
    MIDIPacket packet;
    Call::Kind kind; // kChange here means: nothing reaches the engine
    // Expected mA, mB and mC of the single recorded call; unused when kind is kChange.
    std::int32_t a, b, c;
};

// A free function because the case table below is built at namespace scope, where the fixture's
// protected Midi cannot be reached. The offset keeps its default.
MIDIPacket Packet(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    MIDIPacket packet;
    packet.mStatus = status;
    packet.mData1 = data1;
    packet.mData2 = data2;
    packet.mLength = 3;
    return packet;
}

class FrameMidi : public FrameTest, public testing::WithParamInterface<MidiCase>
{
};

TEST_P(FrameMidi, EventsBecomeNotesAndPressure)
{
    const MidiCase& midi = GetParam();
    ASSERT_TRUE(Call(44, {midi.packet}));
    // kChange can stand for no call because these tests send no parameter changes.
    if (midi.kind == Call::kChange) {
        EXPECT_TRUE(mProcessor.mCalls.empty());
        return;
    }
    ASSERT_EQ(mProcessor.mCalls.size(), 1u);
    EXPECT_EQ(mProcessor.mCalls[0].mKind, midi.kind);
    EXPECT_EQ(mProcessor.mCalls[0].mA, midi.a);
    EXPECT_EQ(mProcessor.mCalls[0].mB, midi.b);
    EXPECT_EQ(mProcessor.mCalls[0].mC, midi.c);
}

// Both forms of note-off arrive as velocity 0, so a release velocity of 40 is lost on this path.
// Data bytes lose their top bit: 0xC5 becomes 0x45, which is 69, and 0xFF becomes 127.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameMidi,
    testing::Values(MidiCase{"NoteOnWithVelocityZeroIsANoteOff", Packet(0x95, 60, 0), Call::kNote, 60, 0, 5},
                    MidiCase{"NoteOn", Packet(0x93, 61, 100), Call::kNote, 61, 100, 3},
                    MidiCase{"NoteOffDropsItsVelocity", Packet(0x8F, 62, 40), Call::kNote, 62, 0, 15},
                    MidiCase{"DataBytesAreMasked", Packet(0x90, 0xC5, 0xFF), Call::kNote, 69, 127, 0},
                    MidiCase{"PolyPressure", Packet(0xA2, 63, 127), Call::kPressure, 63, 127, 0},
                    MidiCase{"TimingClockIsIgnored", Packet(0xF8, 0, 0), Call::kChange, 0, 0, 0},
                    MidiCase{"ControllerIsIgnored", Packet(0xB0, 1, 64), Call::kChange, 0, 0, 0}),
    [](const testing::TestParamInfo<MidiCase>& info) { return std::string(info.param.name); });

/** Keeps the event record the MIDI stage receives. */
class EventCapture : public HarvenProcessor
{
public:
    std::int32_t ProcessMidiEvents(const HostEventList& events) override
    {
        mCount = events.mCount;
        // The event is copied, not pointed to, so that the test can read it after the call has
        // returned.
        mEvent = *events.mEvents[0];
        return HarvenProcessor::ProcessMidiEvents(events);
    }
    // The test never calls Initialize on this processor, so notes are stopped here before they
    // reach the base class.
    void NoteEvent(std::int32_t, std::int32_t, std::int32_t) override {}

    std::int32_t mCount = 0;
    HostMidiEvent mEvent;
};

TEST(ProcessHostEvent, BuildsAOneEventHostList)
{
    struct Case
    {
        MIDIPacket packet;
        std::uint8_t status, releaseVelocity;
    } cases[] = {{Packet(0x95, 60, 0), 0x85, 64}, {Packet(0x85, 60, 33), 0x85, 33}, {Packet(0x92, 61, 99), 0x92, 0},
                 {Packet(0xB1, 7, 99), 0xB1, 0}};
    for (const Case& c : cases) {
        EventCapture processor;
        MIDIPacket packet = c.packet;
        packet.mOffset = 17;
        // A distinctive value, to show that the packet's spare byte travels into the fourth MIDI
        // byte.
        packet.mUnused = 9;
        EXPECT_TRUE(processor.ProcessHostEvent(packet));
        EXPECT_EQ(processor.mCount, 1);
        const HostMidiEvent& event = processor.mEvent;
        EXPECT_EQ(event.mType, 1);
        EXPECT_EQ(event.mByteSize, 3);
        EXPECT_EQ(event.mDeltaFrames, 17);
        EXPECT_EQ(event.mFlags, 1);
        EXPECT_EQ(event.mNoteLength, 0);
        EXPECT_EQ(event.mNoteOffset, 0);
        EXPECT_EQ(event.mMidiData[0], c.status);
        EXPECT_EQ(event.mMidiData[1], packet.mData1);
        // The data byte stays as it was even when the status is rewritten: for 0x95 with velocity
        // 0 it is still 0, and the 64 appears in mNoteOffVelocity alone.
        EXPECT_EQ(event.mMidiData[2], packet.mData2);
        EXPECT_EQ(event.mMidiData[3], 9);
        EXPECT_EQ(event.mDetune, 0);
        EXPECT_EQ(event.mNoteOffVelocity, c.releaseVelocity);
    }
}

// --- block callback ----------------------------------------------------------------------------

TEST_F(FrameTest, DenormalsAreFlushedOnlyInsideBlocks)
{
    // The host side starts with both bits off; otherwise finding them set inside a block would
    // prove nothing.
    const unsigned int hostMode = _mm_getcsr() & ~kFlushBits;
    _mm_setcsr(hostMode);
    ASSERT_TRUE(Call(200));
    // The whole register is compared, including its sticky exception flags, so the saved word has
    // to be put back as it was.
    EXPECT_EQ(_mm_getcsr(), hostMode);
    ASSERT_EQ(mProcessor.mBlocks.size(), 4u);
    for (const BlockRecord& record : mProcessor.mBlocks)
        EXPECT_EQ(record.mFloatMode & kFlushBits, kFlushBits);
}

TEST_F(FrameTest, ExceptionsFromABlockLeaveAsRuntimeErrors)
{
    const unsigned int hostMode = _mm_getcsr();

    // std::logic_error is not a std::runtime_error, so reaching the handler below proves that the
    // exception was converted with its text kept.
    mProcessor.mThrow = [] { throw std::logic_error("card 3 out of range"); };
    try {
        Call(44);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "card 3 out of range");
    }
    EXPECT_EQ(_mm_getcsr(), hostMode);

    // A thrown int has no text, so a fixed message takes its place. This second call also shows
    // that a block is still rendered after the earlier failure.
    mProcessor.mThrow = [] { throw 7; };
    try {
        Call(44);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "Uknown error occured in call to process function callback from Rebufferize, in Utilities");
    }
    // The floating-point mode has to be restored on the exception path as well as on a normal
    // return.
    EXPECT_EQ(_mm_getcsr(), hostMode);
}

} // namespace
