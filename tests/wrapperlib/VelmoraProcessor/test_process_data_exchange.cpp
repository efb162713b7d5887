// The audio-thread exchange: host blocks into engine lists, engine outputs onto the output rings,
// controller values into the input rings, and the delivery to the controller.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include <map>
#include <memory>

#include "ExchangeTestSupport.h"
#include "log/LogTestSupport.h"
#include "processor/RealTimeProbe.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataExchange.h"

using namespace ExchangeTest;
using Velmora::Processor::MIDIPacket;
using Velmora::WrapperLib::AudioLine;

namespace {

// One host block of 64 stereo frames together with the engine's view of it. The constructor links
// the parts by pointer (host to bus, bus to channels, engine to the two pointer arrays), and those
// pointers lead into the object itself. A copy would still point into its source, so each test
// declares its own Block in place and passes it by reference.
struct Block
{
    static constexpr int kFrames = 64;

    Block()
    {
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
        host.numSamples = kFrames;
        host.numOutputs = 1;
        host.outputs = &bus;
        host.inputParameterChanges = &changes;
        host.inputEvents = &events;
        // The engine gets the arrays that receive the channel pointers, not the audio buffers.
        // SetUpVelmoraProcessData writes the entries. mInputs starts non-null, so a null after the
        // call shows that the exchange cleared it.
        engine.mOutputs = outputs;
        engine.mInputs = inputs;
    }

    float left[kFrames] = {};
    float right[kFrames] = {};
    float* channels[2] = {left, right};
    Steinberg::Vst::AudioBusBuffers bus{};
    Steinberg::Vst::ProcessData host;
    EventList events;
    ParameterChanges changes;
    float* outputs[2] = {};
    float* inputs[2] = {};
    Velmora::Processor::ProcessData engine;
};

// Fixture that pairs a fake processor with a real exchange. Tests play the host through Block, the
// controller through PushParamDataFromProcessorNotify, and the message thread through
// DeliverOutputs, all on one thread, so the order of calls in a test is the order in which things
// happen.
class ExchangeTest : public ParamsTest::FreshSingletons
{
protected:
    // The default member initialisers have already run when this body starts, so both objects
    // exist. A test that replaces the exchange has to call SetUp again, because this call reached
    // only the first one.
    ExchangeTest() { exchange->SetUp(processor.get()); }

    /** Slot 1 takes every key, untransposed (item values at the centre of their ranges). */
    void OpenSlot1Zone()
    {
        processor->SetVstValue(kLowNote, 0.0f, 0);
        processor->SetVstValue(kLowNote + 1, 1.0f, 0);
        processor->SetVstValue(kLowNote + 2, 0.0f, 0);
        // The value picks one of 49 steps: 24.5 / 49 falls in the middle of step 24, and step 24 -
        // 24 gives 0 semitones. Half a step of margin keeps float rounding from landing on a
        // neighbour.
        processor->SetVstValue(kLowNote + 3, 24.5f / 49.0f, 0);
        // The same scheme with 11 octave steps: 5.5 / 11 is the middle of step 5, which stands for
        // no octave shift.
        processor->SetVstValue(kLowNote + 4, 5.5f / 11.0f, 0);
    }

    // Copies the engine's MIDI list of a block that has been set up. Pointer and count are read
    // together, so call it after SetUpVelmoraProcessData for that block.
    std::vector<MIDIPacket> Midi(const Block& block) const
    {
        return {block.engine.mMidiIn, block.engine.mMidiIn + block.engine.mNumMidiIn};
    }
    /** Lines of one kind the block path counted so far. */
    std::uint32_t Counted(AudioLine line) { return exchange->GetAudioLog().Total(line); }

    // Empties one slot's parameter output ring in order, until Pop reports nothing left. The
    // records are taken out, so a later DeliverOutputs will not send them and a second call
    // returns only what was queued since.
    std::vector<ParameterRecord> DrainParamOutput(std::uint32_t slot)
    {
        std::vector<ParameterRecord> records;
        ParameterRecord record;
        while (exchange->GetExchange().mParamOutputQueue[slot].Pop(record))
            records.push_back(record);
        return records;
    }

    // Declared before the exchange, which holds a pointer to it: members are destroyed in reverse
    // order, so the exchange goes first and the processor outlives it.
    std::unique_ptr<FakeProcessor> processor = std::make_unique<FakeProcessor>();
    std::unique_ptr<ProcessDataExchange> exchange = std::make_unique<ProcessDataExchange>();
};

// Compares field by field, mUnused included, so an expected packet must leave mUnused at the value
// the exchange leaves there.
bool Same(const MIDIPacket& a, const MIDIPacket& b)
{
    return a.mStatus == b.mStatus && a.mData1 == b.mData1 && a.mData2 == b.mData2 && a.mUnused == b.mUnused &&
           a.mOffset == b.mOffset && a.mLength == b.mLength;
}

// Builds the packet the engine is expected to see. The status byte carries the channel in its low
// four bits, so 0x92 is a note-on for zero-based channel 2. The default length of 3 fits note and
// pressure messages; SysEx cases pass their own byte count.
MIDIPacket Engine(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::int32_t offset, std::uint32_t length = 3)
{
    MIDIPacket packet;
    packet.mStatus = status;
    packet.mData1 = data1;
    packet.mData2 = data2;
    packet.mOffset = offset;
    packet.mLength = length;
    return packet;
}

} // namespace

TEST_F(ExchangeTest, SetUpKeepsTheLatestProcessor)
{
    ProcessDataExchange fresh;
    // A null processor is refused and does not count as a set-up, so the next call is still the
    // first one.
    EXPECT_FALSE(fresh.SetUp(nullptr));
    EXPECT_FALSE(fresh.IsSetUp());
    EXPECT_EQ(fresh.GetParamDescProxy(), nullptr);
    ParamsTest::LogCapture log;
    // The return value tells whether a processor was already there: false for the first real call,
    // true for the repeated one, which also logs the complaint. True is therefore not a sign of
    // success here.
    EXPECT_FALSE(fresh.SetUp(processor.get()));
    EXPECT_TRUE(fresh.SetUp(processor.get()));
    EXPECT_TRUE(log.Contains("second call to this function processDataManager::SetUp should not happen"));
    EXPECT_NE(fresh.GetParamDescProxy(), nullptr);
}

TEST_F(ExchangeTest, ChannelsOfTheHostBlock)
{
    Block block;
    // With no parameter changes in the block the result is true. Blocks carrying an unknown or
    // unbound parameter return false in the tests further down.
    EXPECT_TRUE(exchange->SetUpVelmoraProcessData(block.host, block.engine, 0));
    EXPECT_EQ(block.engine.mNumFrames, Block::kFrames);
    EXPECT_EQ(block.engine.mNumOutputs, 2u);
    EXPECT_EQ(block.engine.mOutputs[0], block.left);
    EXPECT_EQ(block.engine.mOutputs[1], block.right);
    EXPECT_EQ(block.engine.mNumInputs, 0u);
    EXPECT_EQ(block.engine.mInputs, nullptr);

    Block mono;
    // Only the count changes; the bus still holds two channel pointers. The exchange has to go by
    // numChannels, so the second output entry stays null instead of pointing at the right channel.
    mono.bus.numChannels = 1;
    exchange->SetUpVelmoraProcessData(mono.host, mono.engine, 0);
    EXPECT_EQ(mono.engine.mNumOutputs, 1u);
    EXPECT_EQ(mono.engine.mOutputs[0], mono.left);
    EXPECT_EQ(mono.engine.mOutputs[1], nullptr);
}

// Host events of every kind, as a table: what reaches slot 0's list. Keys or channels out of
// range (a host pitch of 128 or -1) are dropped and counted, and offsets stay inside the block.
TEST_F(ExchangeTest, HostEventsBecomeEngineEvents)
{
    const std::uint8_t controlChange[] = {0xB1, 7, 100};
    const std::uint8_t channelPressure[] = {0xD0, 40};
    const std::uint8_t pitchBend[] = {0xE2, 0, 64};
    const std::uint8_t polyData[] = {0xA0, 60, 5};
    const std::uint8_t runningStatus[] = {0x40, 0x7F};
    const std::uint8_t stray[] = {0xF8};
    const std::uint8_t sysEx[] = {0xF0, 1, 2, 0xF7};
    Steinberg::Vst::Event pressure{};
    pressure.type = Steinberg::Vst::Event::kPolyPressureEvent;
    pressure.sampleOffset = 9;
    // The fields are channel 5, key 61, pressure 0.5 and a note id. They become status 0xA5 and a
    // data byte of 63.
    pressure.polyPressure = {5, 61, 0.5f, 0};
    Steinberg::Vst::Event chord{};
    chord.type = Steinberg::Vst::Event::kChordEvent;

    // Each row gives a host event, whether it reaches the engine, and the packet if it does.
    // Floats are scaled by 127 and cut off: 0.5 gives 63.5 and so 63, while 0.004 gives 0.508 and
    // so 0, and that event still arrives as a note-on. In a block of 64 frames offset 500 becomes
    // 63 and -4 becomes 0. SysEx keeps its status, offset and length, with both data bytes 0.
    const struct { Steinberg::Vst::Event mIn; bool mOut; MIDIPacket mExpected; } cases[] = {
        {NoteOn(2, 60, 1.0f, 10), true, Engine(0x92, 60, 127, 10)},
        {NoteOn(0, 61, 0.5f, 0), true, Engine(0x90, 61, 63, 0)},
        {NoteOn(15, 127, 0.004f, 63), true, Engine(0x9F, 127, 0, 63)},
        {NoteOff(3, 62, 0.0f, 5), true, Engine(0x83, 62, 0, 5)},
        {pressure, true, Engine(0xA5, 61, 63, 9)},
        {NoteOn(0, 64, 1.0f, 500), true, Engine(0x90, 64, 127, Block::kFrames - 1)},
        {NoteOn(0, 65, 1.0f, -4), true, Engine(0x90, 65, 127, 0)},
        {Data(sysEx, 4, 0, 3), true, Engine(0xF0, 0, 0, 3, 4)},
        {Data(controlChange, 3), false, {}},
        {Data(channelPressure, 2), false, {}},
        {Data(pitchBend, 3), false, {}},
        {Data(polyData, 3), false, {}},
        {Data(runningStatus, 2), false, {}},
        {Data(stray, 1), false, {}},
        {Data(nullptr, 0), false, {}},
        {chord, false, {}},
        {NoteOn(0, 128, 1.0f), false, {}},
        {NoteOff(0, -1, 1.0f), false, {}},
        {NoteOn(16, 60, 1.0f), false, {}},
    };
    Block block;
    std::vector<MIDIPacket> expected;
    // The rows share one block, so the comparison also covers order: a dropped event must not
    // leave a gap or shift the ones after it.
    for (const auto& c : cases)
    {
        block.events.mEvents.push_back(c.mIn);
        if (c.mOut)
            expected.push_back(c.mExpected);
    }
    exchange->SetUpVelmoraProcessData(block.host, block.engine, 0);
    const std::vector<MIDIPacket> got = Midi(block);
    // Stops the test on a wrong count, since the loop below indexes both lists with the same i.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(Same(got[i], expected[i])) << "event " << i << ": status " << int(got[i].mStatus) << " key "
                                               << int(got[i].mData1) << " offset " << got[i].mOffset;
    // Only the last three rows count: key 128, key -1 and channel 16. The data events and the
    // chord are dropped without raising this counter.
    EXPECT_EQ(exchange->InvalidEventCount(), 3u);
}

TEST_F(ExchangeTest, ProgramChangeGoesToTheControllerNotTheEngine)
{
    const std::uint8_t program[] = {0xC3, 5};
    Block block;
    block.events.mEvents.push_back(Data(program, 2));
    exchange->SetUpVelmoraProcessData(block.host, block.engine, 0);
    EXPECT_EQ(block.engine.mNumMidiIn, 0u);
    // The program number travels as a normalised parameter, 5 / 127, in slot 0's output ring, from
    // where the delivery takes it to the controller.
    const auto values = DrainParamOutput(0);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].mId, kProgramChange);
    EXPECT_FLOAT_EQ(values[0].mValue, 5.0f / 127.0f);
}

TEST_F(ExchangeTest, ChannelSelectionDropsOtherChannels)
{
    // The setting counts channels from 1, host events count from 0. Channel 2 therefore matches
    // the event on channel 1, and only key 61 survives between its two neighbours.
    processor->SetInternalFloat(kMidiChannel, 2.0f / 16.0f); // channel 2
    Block block;
    block.events.mEvents = {NoteOn(0, 60, 1.0f), NoteOn(1, 61, 1.0f), NoteOn(2, 62, 1.0f)};
    exchange->SetUpVelmoraProcessData(block.host, block.engine, 0);
    const auto got = Midi(block);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].mData1, 61);
}

// Slot 1 with keys 36 to 59 transposed by +12: range, key memory across a transposition change,
// and events other than notes passed as they are, with their offsets.
TEST_F(ExchangeTest, FurtherSlotZoneRangeTranspositionAndKeyMemory)
{
    // Sets a normalised value in the processor directly, bypassing the host's change list, so the
    // new zone is in place before the next block is set up.
    auto set = [&](std::uint32_t id, float value) { processor->SetVstValue(static_cast<std::int32_t>(id), value, 0); };
    OpenSlot1Zone();
    set(kLowNote, 36.5f / 128.0f);
    set(kLowNote + 1, 59.5f / 128.0f);
    set(kLowNote + 3, 36.5f / 49.0f); // centred: index 36 - 24 = +12

    const std::uint8_t sysEx[] = {0xF0, 1, 0xF7};
    Block first;
    // Key 60 lies just above the upper limit of 59 and is dropped. Key 40 is inside and leaves as
    // 40 + 12 = 52. SysEx has no key, so neither the range nor the transposition touches it.
    first.events.mEvents = {NoteOn(0, 60, 1.0f, 4), NoteOn(0, 40, 1.0f, 8), Data(sysEx, 3, 0, 12)};
    exchange->SetUpVelmoraProcessData(first.host, first.engine, 1);
    auto got = Midi(first);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(Same(got[0], Engine(0x90, 52, 127, 8)));
    EXPECT_TRUE(Same(got[1], Engine(0xF0, 0, 0, 12, 3)));

    set(kLowNote + 3, 24.5f / 49.0f); // transpose 0
    Block second;
    // The transposition is now 0, yet the first release of 40 must go out as 52, the key the
    // engine is sounding. Using the current transposition would send 40 and leave 52 hanging. The
    // router remembers the sent key per host key and forgets it on release, which is why the
    // repeated release finds nothing.
    second.events.mEvents = {NoteOff(0, 40, 0.0f, 2), NoteOff(0, 40, 0.0f), NoteOff(0, 45, 0.0f)};
    exchange->SetUpVelmoraProcessData(second.host, second.engine, 1);
    got = Midi(second);
    ASSERT_EQ(got.size(), 1u); // the second release of 40 and the never-pressed 45 are dropped
    EXPECT_TRUE(Same(got[0], Engine(0x80, 52, 0, 2)));
    EXPECT_EQ(exchange->GetRouter().mTransposedKeys[40], SlotMidiRouter::kNoKey);
}

TEST_F(ExchangeTest, KeysTransposedOutOfRangeAreDropped)
{
    OpenSlot1Zone();
    // 10.5 / 11 is the middle of step 10, five steps above the neutral step 5, so keys move by 5 *
    // 12 = 60 semitones.
    processor->SetVstValue(kLowNote + 4, 10.5f / 11.0f, 0); // octave +5
    Block block;
    // 70 + 60 = 130 is beyond the MIDI limit of 127 and is dropped rather than clamped to another
    // key; 60 + 60 = 120 passes.
    block.events.mEvents = {NoteOn(0, 70, 1.0f), NoteOn(0, 60, 1.0f)};
    exchange->SetUpVelmoraProcessData(block.host, block.engine, 1);
    const auto got = Midi(block);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].mData1, 120);
}

TEST_F(ExchangeTest, HostParameterChangesReachTheEngineOfTheirSlot)
{
    Block block;
    // Host values are normalised while the engine gets its own range, here twice as wide: 0.25
    // arrives as 0.5 and 0.5 as 1.0, under engine id 10. Both points are kept with their offsets.
    block.changes.Add(kCutoff, {{0, 0.25}, {30, 0.5}});
    block.changes.Add(kOtherEngine, {{0, 0.9}});
    block.changes.Add(5000, {{0, 0.9}}); // unknown
    // A queue without points adds nothing to the list and is no error.
    block.changes.Add(kCutoff, {});
    ParamsTest::LogCapture log;
    EXPECT_FALSE(exchange->SetUpVelmoraProcessData(block.host, block.engine, 0));
    ASSERT_EQ(block.engine.mNumParamsIn, 2u);
    EXPECT_EQ(block.engine.mParamsIn[0].mId, 10u);
    EXPECT_FLOAT_EQ(block.engine.mParamsIn[0].mValue, 0.5f);
    EXPECT_EQ(block.engine.mParamsIn[1].mOffset, 30);
    EXPECT_FLOAT_EQ(block.engine.mParamsIn[1].mValue, 1.0f);
    // The processor keeps the normalised value of the last point, not the engine's scaled one.
    EXPECT_FLOAT_EQ(processor->GetVstParameterValue(kCutoff), 0.5f);
    // Only id 5000 counts as unknown. The change for the other engine is a known parameter that
    // simply is not slot 0's, so it is left out without a count.
    EXPECT_EQ(Counted(AudioLine::kUnknownParameter), 1u);

    Block unbound;
    unbound.changes.Add(kUnbound, {{0, 0.5}});
    EXPECT_FALSE(exchange->SetUpVelmoraProcessData(unbound.host, unbound.engine, 0));
    EXPECT_EQ(Counted(AudioLine::kUnboundParameter), 1u);

    // A point the host's queue fails to give is skipped; the next one still arrives.
    Block unreadable;
    unreadable.changes.Add(kCutoff, {{0, 0.25}, {30, 0.5}});
    // Marks the point at index 0 as one the queue cannot return, leaving the point at offset 30
    // readable.
    unreadable.changes.mQueues.back().mUnreadable = 0;
    exchange->SetUpVelmoraProcessData(unreadable.host, unreadable.engine, 0);
    ASSERT_EQ(unreadable.engine.mNumParamsIn, 1u);
    EXPECT_EQ(unreadable.engine.mParamsIn[0].mOffset, 30);
    EXPECT_EQ(Counted(AudioLine::kUnreadablePoint), 1u);
    EXPECT_TRUE(log.Lines().empty()); // the audio thread writes nothing

    // The message thread writes each kind once with its count, and then not again.
    exchange->DeliverOutputs();
    EXPECT_TRUE(log.Contains("error paramid unknown (1 time)"));
    EXPECT_TRUE(log.Contains("can't forward a parameter as it was not connected to a processor param (1 time)"));
    EXPECT_TRUE(log.Contains("error when reading event (1 time)"));
    log.Clear();
    exchange->DeliverOutputs();
    EXPECT_FALSE(log.Contains("error paramid unknown"));
}

// A host's NaN or infinity never reaches the engine nor the processor's own value; the finite
// points around it do, and the audio thread only counts what it dropped.
TEST_F(ExchangeTest, NonFiniteHostValuesNeverReachTheEngine)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    Block block;
    // Finite points stand on both sides of the bad ones, so the test shows that reading goes on
    // past them. The three dropped points are the NaN and the two infinities.
    block.changes.Add(kCutoff, {{0, 0.25}, {4, nan}, {8, infinity}, {12, -infinity}, {16, 0.5}});
    ParamsTest::LogCapture log;
    exchange->SetUpVelmoraProcessData(block.host, block.engine, 0);
    ASSERT_EQ(block.engine.mNumParamsIn, 2u);
    EXPECT_EQ(block.engine.mParamsIn[0].mOffset, 0);
    EXPECT_EQ(block.engine.mParamsIn[1].mOffset, 16);
    for (std::uint32_t i = 0; i < block.engine.mNumParamsIn; ++i)
        EXPECT_TRUE(std::isfinite(block.engine.mParamsIn[i].mValue));
    // The last finite point decides the stored value; a NaN kept here would spread to whatever
    // reads the parameter later.
    EXPECT_FLOAT_EQ(processor->GetVstParameterValue(kCutoff), 0.5f);
    EXPECT_EQ(Counted(AudioLine::kNonFinitePoint), 3u);
    EXPECT_TRUE(log.Lines().empty());
    exchange->DeliverOutputs();
    EXPECT_TRUE(log.Contains("a parameter point that is no finite number, ignored (3 times)")) << log.Text();
}

// More host changes in one block than its list holds: the list fills, and the last value of each
// parameter beyond it leads the next block; the message thread writes one line with the count.
TEST_F(ExchangeTest, AutomationBeyondTheListLeadsTheNextBlock)
{
    float value = 0.5f;
    // The size is that of the float in bytes. This value waits in the input ring and takes the
    // first place in the engine's list, leaving one place fewer for host points.
    ASSERT_TRUE(exchange->PushParamDataFromProcessorNotify(kCutoff, &value, 4));
    Block block;
    std::vector<std::pair<Steinberg::int32, double>> points;
    // Values rise evenly from 0.1 to 0.4, so the last point differs from the earlier ones and
    // shows which value was carried over. The offsets stay within 0 to 63.
    for (int i = 0; i < 20000; ++i)
        points.push_back({i % Block::kFrames, 0.1 + 0.3 * i / 19999.0});
    block.changes.Add(kCutoff, points);
    block.changes.Add(kSlot1Cutoff, {{0, 0.9}}); // another slot's change waits for that slot
    ParamsTest::LogCapture log;
    exchange->SetUpVelmoraProcessData(block.host, block.engine, 0);
    EXPECT_EQ(block.engine.mNumParamsIn, kNbParamInputs);
    EXPECT_FLOAT_EQ(block.engine.mParamsIn[0].mValue, 1.0f); // the controller's value comes first
    // One entry went to the controller's value, so 16383 host points fit and 20000 - 16383 = 3617
    // do not. The counter counts points, although they shrink to one carried value per parameter.
    EXPECT_EQ(Counted(AudioLine::kParameterInputCarried), 20000u - 16383u);
    EXPECT_TRUE(log.Lines().empty());
    exchange->DeliverOutputs();
    EXPECT_TRUE(log.Contains("too many param messages in input, the last value of each parameter sent with the next "
                             "block (3617 times)"));

    Block next;
    exchange->SetUpVelmoraProcessData(next.host, next.engine, 0);
    // The 3617 points left one entry: the final value 0.4, scaled to 0.8, at offset 0. Slot 1's
    // change is not in it.
    ASSERT_EQ(next.engine.mNumParamsIn, 1u);
    EXPECT_EQ(next.engine.mParamsIn[0].mId, 10u);
    EXPECT_EQ(next.engine.mParamsIn[0].mOffset, 0);
    EXPECT_FLOAT_EQ(next.engine.mParamsIn[0].mValue, 0.8f);
    // A carried value is handed over once; without that, old automation would overwrite newer
    // values in later blocks.
    Block quiet;
    exchange->SetUpVelmoraProcessData(quiet.host, quiet.engine, 0);
    EXPECT_EQ(quiet.engine.mNumParamsIn, 0u);
}

// A host restoring states over and over without running blocks fills the parameter ring: the
// changes wait (the last value of each parameter), every push succeeds, nothing is written per
// change, and once the blocks run again the engine receives each parameter's last value and the
// burst is written once with its count.
TEST_F(ExchangeTest, BurstBeyondTheInputRingKeepsTheLastValues)
{
    ParamsTest::LogCapture log;
    // More pushes than the ring has places, and two parameters per pass, so the ring overflows
    // while values of both are still coming in.
    const int pushes = static_cast<int>(kNbParamInputs) + 5000;
    for (int i = 0; i < pushes; ++i)
    {
        const float cutoff = static_cast<float>(i) / pushes;
        // Runs opposite to the cutoff, so the two last values differ and a mix-up between the
        // parameters would show.
        const float meter = 1.0f - cutoff;
        ASSERT_TRUE(exchange->PushParamDataFromProcessorNotify(kCutoff, &cutoff, 4)) << i;
        ASSERT_TRUE(exchange->PushParamDataFromProcessorNotify(kMeter, &meter, 4)) << i;
    }
    const float lastCutoff = static_cast<float>(pushes - 1) / pushes;
    // No block has run, so the ring is still full and the changes still wait. The burst is not
    // over, and the delivery writes no line about it yet.
    exchange->DeliverOutputs();
    auto burstLines = [&] {
        int lines = 0;
        for (const std::string& line : log.Lines())
            lines += line.find("Push failed in mParamInputQueue") != std::string::npos;
        return lines;
    };
    EXPECT_EQ(burstLines(), 0);

    std::map<std::uint32_t, float> engine;
    // A block takes what is in the ring, then the delivery moves waiting values into the room that
    // made. One round cannot finish the job, and the later ones also show that the line is not
    // repeated.
    for (int round = 0; round < 10; ++round)
    {
        Block block;
        exchange->SetUpVelmoraProcessData(block.host, block.engine, 0);
        // Later entries overwrite earlier ones, so the map ends with the last value the engine
        // received for each id.
        for (std::uint32_t i = 0; i < block.engine.mNumParamsIn; ++i)
            engine[block.engine.mParamsIn[i].mId] = block.engine.mParamsIn[i].mValue;
        exchange->DeliverOutputs();
    }
    EXPECT_FLOAT_EQ(engine[10], 2.0f * lastCutoff);
    EXPECT_FLOAT_EQ(engine[21], 2.0f * (1.0f - lastCutoff));
    EXPECT_EQ(burstLines(), 1);
    // Each pass pushed two changes and the ring took its capacity; the rest had to wait. With
    // 16384 places that is 2 * 21384 - 16384 = 26384 changes, counted one by one although only two
    // values were kept.
    const std::string held = std::to_string(2 * pushes - static_cast<int>(kNbParamInputs));
    EXPECT_TRUE(log.Contains("Push failed in mParamInputQueue of slot 0: " + held + " changes waited for the engine"))
        << log.Text();
}

// MIDI CC helpers: unassigned ones do nothing; an absolute one moves its target over the
// assigned range; a relative one steps around the centre; and a helper whose target lies in
// another slot reaches that slot's list only, written when that slot is set up. The host hears
// of a host-visible target of slot 0 as that parameter's output change.
TEST_F(ExchangeTest, MidiControllerHelpersDriveTheirTargets)
{
    // Helper parameters lie in one row, 130 per channel: channel 2, controller 7 is entry 2 * 130
    // + 7 = 267.
    auto helper = [](int channel, int controller) { return kFirstHelper + static_cast<std::uint32_t>(channel * 130 + controller); };
    Velmora::JuceVelmoraLib::MidiConfigManager& midi = processor->mMidi;
    midi.SetMIDICCAssigned(kCutoff, 1, 0);
    midi.SetMIDICCAssigned(kCutoff, 2, 0);
    midi.SetMIDICCRelative(true, 2, 0);
    midi.SetMIDICCAssigned(static_cast<int>(kSlot1Cutoff), 3, 0);

    ParamsTest::LogCapture log;
    ParameterChanges told;
    Block quiet;
    quiet.host.outputParameterChanges = &told;
    quiet.changes.Add(helper(2, 7), {{0, 0.5}});
    // An unassigned helper is still a known parameter, so the call succeeds, with no engine value,
    // no log line and nothing told to the host.
    EXPECT_TRUE(exchange->SetUpVelmoraProcessData(quiet.host, quiet.engine, 0));
    EXPECT_EQ(quiet.engine.mNumParamsIn, 0u);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(told.getParameterCount(), 0);

    Block absolute;
    absolute.host.outputParameterChanges = &told;
    absolute.changes.Add(helper(0, 1), {{3, 0.75}});
    exchange->SetUpVelmoraProcessData(absolute.host, absolute.engine, 0);
    ASSERT_EQ(absolute.engine.mNumParamsIn, 1u);
    EXPECT_FLOAT_EQ(absolute.engine.mParamsIn[0].mValue, 1.5f);
    EXPECT_FLOAT_EQ(processor->GetVstParameterValue(kCutoff), 0.75f);
    // The host is told the normalised 0.75 at the original offset 3, while the engine got 1.5. The
    // helper moved a parameter the host did not change itself, so without this its own display
    // would stay behind.
    ASSERT_EQ(told.getParameterCount(), 1);
    EXPECT_EQ(told.mQueues[0].mId, static_cast<Steinberg::Vst::ParamID>(kCutoff));
    ASSERT_EQ(told.mQueues[0].mPoints.size(), 1u);
    EXPECT_EQ(told.mQueues[0].mPoints[0].first, 3);
    EXPECT_FLOAT_EQ(static_cast<float>(told.mQueues[0].mPoints[0].second), 0.75f);
    // Clears what the host was told so far, so the count of 0 at the end speaks for the slot 1
    // target alone.
    told.mQueues.clear();

    Block relative;
    // In relative mode the value is a step, not a position: 64 of 127 is the centre and moves
    // nothing, 127 steps upwards. Starting from 0.75 the second step passes the top and stops at
    // 1, which the engine sees as 2.0. The step of zero still produces an entry.
    relative.changes.Add(helper(0, 2), {{0, 64.0 / 127.0}, {1, 1.0}});
    exchange->SetUpVelmoraProcessData(relative.host, relative.engine, 0);
    ASSERT_EQ(relative.engine.mNumParamsIn, 2u);
    EXPECT_FLOAT_EQ(relative.engine.mParamsIn[0].mValue, 1.5f); // 0.75 unchanged
    EXPECT_FLOAT_EQ(relative.engine.mParamsIn[1].mValue, 2.0f); // clamped at 1

    Block slot1;
    slot1.host.outputParameterChanges = &told;
    slot1.changes.Add(helper(0, 3), {{0, 0.25}});
    Block slot0;
    slot0.host.outputParameterChanges = &told;
    slot0.changes.Add(helper(0, 3), {{0, 0.25}});
    // Both slots see the same helper change, as they would in a real block. Only the slot that
    // owns the target may list it; otherwise engine id 10 of slot 0 would move as well.
    exchange->SetUpVelmoraProcessData(slot1.host, slot1.engine, 1);
    exchange->SetUpVelmoraProcessData(slot0.host, slot0.engine, 0);
    ASSERT_EQ(slot1.engine.mNumParamsIn, 1u);
    EXPECT_EQ(slot1.engine.mParamsIn[0].mId, 10u);
    EXPECT_FLOAT_EQ(slot1.engine.mParamsIn[0].mValue, 0.5f);
    EXPECT_EQ(slot0.engine.mNumParamsIn, 0u);
    EXPECT_EQ(told.getParameterCount(), 0) << "the host knows slot 0's parameters only";
}

TEST_F(ExchangeTest, ControllerValuesQueueForTheEngine)
{
    float value = 0.25f;
    EXPECT_TRUE(exchange->PushParamDataFromProcessorNotify(kCutoff, &value, 4));
    const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(exchange->PushParamDataFromProcessorNotify(kBlob, bytes, 8));
    ParamsTest::LogCapture log;
    std::uint8_t tooLong[9] = {};
    // A data parameter takes exactly its declared size: the 8 bytes above fit, 9 are refused
    // before anything is queued, as the single data entry below shows.
    EXPECT_FALSE(exchange->PushParamDataFromProcessorNotify(kBlob, tooLong, 9));
    EXPECT_TRUE(log.Contains("message and data size are not coherent for param Blob"));
    EXPECT_FALSE(exchange->PushParamDataFromProcessorNotify(kUnbound + 400000, &value, 4));
    EXPECT_TRUE(log.Contains("out of range param id "));
    EXPECT_FALSE(exchange->PushParamDataFromProcessorNotify(kOtherEngine + 60000 * 2, &value, 4));

    Block block;
    exchange->SetUpVelmoraProcessData(block.host, block.engine, 0);
    ASSERT_EQ(block.engine.mNumParamsIn, 1u);
    EXPECT_EQ(block.engine.mParamsIn[0].mId, 10u);
    EXPECT_FLOAT_EQ(block.engine.mParamsIn[0].mValue, 0.5f);
    ASSERT_EQ(block.engine.mNumDataIn, 1u);
    EXPECT_EQ(block.engine.mDataIn[0].mId, 20u);
    // The bytes are compared through the engine's pointer, which refers to memory the exchange
    // holds and not to the array that was pushed.
    EXPECT_EQ(std::memcmp(block.engine.mDataIn[0].mData, bytes, 8), 0);

    // The block stays valid through the next block's engine call and is freed afterwards.
    const void* held = block.engine.mDataIn[0].mData;
    Block next;
    exchange->SetUpVelmoraProcessData(next.host, next.engine, 0);
    EXPECT_EQ(std::memcmp(held, bytes, 8), 0);
}

TEST_F(ExchangeTest, NoteParametersQueueNoteEvents)
{
    float on = 1.0f;
    float off = 0.0f;
    // A note parameter becomes a MIDI event: 1.0 turns into a note-on with velocity 127, 0.0 into
    // a note-off with velocity 0, both at offset 0. The key is the distance from kFirstNote.
    EXPECT_TRUE(exchange->PushParamDataFromProcessorNotify(kFirstNote + 60, &on, 4));
    EXPECT_TRUE(exchange->PushParamDataFromProcessorNotify(kFirstNote + 60, &off, 4));
    // Every slot in use gets them; the positions beyond have no rings.
    for (std::uint32_t slot = 0; slot < kNbSlots; ++slot)
    {
        // Rings exist only for the slots the processor reports. The check comes before Pop so that
        // a position without rings is not touched.
        ASSERT_EQ(exchange->GetExchange().HasSlot(slot), slot < processor->GetSlotCount()) << slot;
        if (!exchange->GetExchange().HasSlot(slot))
            continue;
        MidiRecord event;
        ASSERT_TRUE(exchange->GetExchange().mMidiInputQueue[slot].Pop(event)) << slot;
        EXPECT_TRUE(Same(event, Engine(0x90, 60, 127, 0)));
        ASSERT_TRUE(exchange->GetExchange().mMidiInputQueue[slot].Pop(event));
        EXPECT_TRUE(Same(event, Engine(0x80, 60, 0, 0)));
    }
    // A note parameter of slot 1 goes to slot 1 alone, unlike slot 0's. The loop above popped both
    // events from each ring, so the sizes 1 and 0 come from this push.
    EXPECT_TRUE(exchange->PushParamDataFromProcessorNotify(kSlot1FirstNote + 5, &on, 4));
    EXPECT_EQ(exchange->GetExchange().mMidiInputQueue[1].Size(), 1u);
    EXPECT_EQ(exchange->GetExchange().mMidiInputQueue[0].Size(), 0u);
}

TEST_F(ExchangeTest, EngineOutputsOnlyWhenChanged)
{
    // Puts the stored value exactly where the engine will report it: 1.0 in engine range is 0.5
    // normalised, so that packet is no change.
    processor->SetVstValue(kCutoff, 0.5f, 0);
    processor->SetInternalValue(static_cast<std::int32_t>(kBlob), 8, std::vector<std::uint8_t>(8).data(), 0);
    Velmora::Processor::ParameterPacket outputs[] = {
        {10, 0, 1.0f}, // 0.5: unchanged
        {20, 0, 0.4f}, // a data parameter: never taken as a float
        {21, 7, 0.6f}, // internal float, changed
        {99, 0, 0.1f}, // unknown
    };
    // The meter must differ from the reported 0.6, which is 0.3 normalised, or it would be held
    // back as unchanged.
    processor->SetInternalFloat(kMeter, 0.0f);
    Velmora::Processor::ProcessData engine;
    engine.mParamsOut = outputs;
    engine.mNumParamsOut = 4;
    ParamsTest::LogCapture log;
    exchange->TearDownVelmoraProcessData(engine, 0);
    // The teardown resets the count once it has read the list, so the same outputs are not taken
    // twice.
    EXPECT_EQ(engine.mNumParamsOut, 0u);
    const auto values = DrainParamOutput(0);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].mId, kMeter);
    EXPECT_EQ(values[0].mOffset, 7);
    EXPECT_FLOAT_EQ(values[0].mValue, 0.3f);
    // Only id 99 is counted. The float sent for the data parameter is skipped without a count.
    EXPECT_EQ(Counted(AudioLine::kEngineParameterUnknown), 1u);
}

TEST_F(ExchangeTest, FullOutputRingHoldsBackValuesUntilDelivered)
{
    auto& ring = exchange->GetExchange().mParamOutputQueue[0];
    // Leaves two free places. Of the five values below, two fit and the rest meet a full ring.
    for (std::size_t i = 0; i < kNbParamOutputs - 2; ++i)
        ring.Push(ParameterRecord{kCutoff, 0, 0.0f});
    std::vector<Velmora::Processor::ParameterPacket> outputs;
    // Each value differs from the one before it, so all five count as changes and none is filtered
    // out as equal.
    for (int i = 1; i <= 5; ++i)
        outputs.push_back({10, 0, 0.1f * i});
    Velmora::Processor::ProcessData engine;
    engine.mParamsOut = outputs.data();
    engine.mNumParamsOut = 5;
    exchange->TearDownVelmoraProcessData(engine, 0);
    EXPECT_TRUE(exchange->IsOutputQueueFull(0));
    EXPECT_EQ(ring.Size(), kNbParamOutputs);

    // The count is set anew because a teardown that reads the list sets it to 0. That it is still
    // 5 afterwards shows that the list was not read.
    engine.mNumParamsOut = 5;
    exchange->TearDownVelmoraProcessData(engine, 0);
    EXPECT_EQ(engine.mNumParamsOut, 5u); // not read while the ring is full

    exchange->DeliverOutputs();
    EXPECT_FALSE(exchange->IsOutputQueueFull(0));
    EXPECT_EQ(processor->mSent.size(), kNbParamOutputs);
    exchange->TearDownVelmoraProcessData(engine, 0);
    EXPECT_EQ(ring.Size(), 5u); // read again once the ring was emptied
}

TEST_F(ExchangeTest, OutputMessagesAreBoundedByTheRoomLeft)
{
    auto& ring = exchange->GetExchange().mMessageOutputQueue[0];
    // Three places stay free for five messages.
    for (std::size_t i = 0; i < kNbMessageOutputs - 3; ++i)
        ring.Push(MessageRecord{kBlob, {}, 0, nullptr});
    const std::uint8_t bytes[4] = {9, 8, 7, 6};
    std::vector<Velmora::Processor::DataPacket> messages(5);
    for (auto& message : messages)
    {
        message.mId = 20;
        message.mSize = 4;
        message.mData = bytes;
    }
    messages[0].mId = 77; // unknown: skipped, the others go on
    Velmora::Processor::ProcessData engine;
    engine.mDataOut = messages.data();
    engine.mNumDataOut = 5;
    ParamsTest::LogCapture log;
    exchange->TearDownVelmoraProcessData(engine, 0);
    // One overflow is counted for the whole call, not one per message left behind. The room of
    // three admits the first three messages; the unknown one among them is skipped, so two are
    // added and the ring ends one short of full.
    EXPECT_EQ(Counted(AudioLine::kMessageOutputOverflow), 1u);
    EXPECT_EQ(Counted(AudioLine::kEngineParameterUnknown), 1u);
    EXPECT_EQ(ring.Size(), kNbMessageOutputs - 1);

    exchange->DeliverOutputs();
    ASSERT_EQ(processor->mSent.size(), kNbMessageOutputs - 1);
    EXPECT_EQ(processor->mSent.back().mId, kBlob);
    // The delivered bytes match the engine's buffer, and being last in the list they show that
    // ring order is kept.
    EXPECT_EQ(processor->mSent.back().mBytes, std::vector<std::uint8_t>(bytes, bytes + 4));
}

TEST_F(ExchangeTest, NoteValuesOfTheBlockReachTheKeyboards)
{
    MIDIPacket engineOut[] = {Engine(0x90, 62, 127, 0)};
    OpenSlot1Zone();
    Block block;
    // Key 60 is pressed and later released, key 61 released and then pressed. Only the last state
    // of a key in the block is reported, so 60 ends at 0 and 61 at 1.
    block.events.mEvents = {NoteOn(0, 60, 0.5f), NoteOff(0, 61, 0.0f), NoteOn(0, 61, 1.0f)};
    block.events.mEvents.push_back(NoteOff(0, 60, 0.0f));
    exchange->SetUpVelmoraProcessData(block.host, block.engine, 1);
    // The engine's own output is put in place between set-up and teardown, where the engine runs
    // in a real block. Its key 62 reaches the keyboards along with the host's keys.
    block.engine.mMidiOut = engineOut;
    block.engine.mNumMidiOut = 1;
    exchange->TearDownVelmoraProcessData(block.engine, 1);
    const auto values = DrainParamOutput(1);
    // keys 60, 61, 62 of slot 1, each mirrored on slot 0's keyboard
    ASSERT_EQ(values.size(), 6u);
    // Values come in key order, not in event order, each as a pair: slot 1's key, then the same
    // key on slot 0's keyboard. Three keys make six values.
    EXPECT_EQ(values[0].mId, kSlot1FirstNote + 60);
    EXPECT_FLOAT_EQ(values[0].mValue, 0.0f); // pressed, then released in the same block
    EXPECT_EQ(values[1].mId, kFirstNote + 60);
    EXPECT_EQ(values[2].mId, kSlot1FirstNote + 61);
    EXPECT_FLOAT_EQ(values[2].mValue, 1.0f);
    EXPECT_EQ(values[4].mId, kSlot1FirstNote + 62);
}

TEST_F(ExchangeTest, DeliveryWaitsWhileAStateLoadsAndReportsTheSynchronisationStep)
{
    ASSERT_TRUE(exchange->AddParameterPacketOnOutputQueue(ParameterRecord{kCutoff, 0, 0.5f}, 0));
    processor->mStep = 4;
    processor->mLoadingState = true;
    // While a state loads only the synchronisation step goes out, as step / 10, so 4 gives 0.4.
    // The queued cutoff stays in its ring; sending it now could mix an old value into the state
    // being loaded.
    exchange->DeliverOutputs();
    ASSERT_EQ(processor->mSent.size(), 1u);
    EXPECT_EQ(processor->mSent[0].mId, kSynchronisation);
    EXPECT_FLOAT_EQ(processor->mSent[0].Float(), 0.4f);
    EXPECT_EQ(exchange->GetExchange().mParamOutputQueue[0].Size(), 1u);

    processor->mStep = 0;
    processor->mLoadingState = false;
    processor->GetInstrumentParamDesc(0).AddEngineListener(kCutoff);
    exchange->DeliverOutputs();
    // One new value only: the cutoff that had waited. At step 0 no synchronisation value is added.
    ASSERT_EQ(processor->mSent.size(), 2u);
    EXPECT_FLOAT_EQ(processor->mSent[1].Float(), 0.5f);
    ASSERT_EQ(processor->mPolled.size(), 1u);
    // A parameter with an engine listener is polled during the delivery, by slot and parameter id.
    EXPECT_EQ(processor->mPolled[0], std::make_pair(0u, kCutoff));
}

/** Counts the wake-ups the exchange asks for. */
class WakeCountingExchange : public ProcessDataExchange
{
public:
    int mWakeUps = 0;

private:
    // Called on the way out of audio-thread work, hence noexcept. A plain int is enough because
    // the test makes the calls on one thread.
    void WakeDelivery() noexcept override { ++mWakeUps; }
};

// The delivery rests only when the next one would have nothing to do, and the first output after
// that wakes it, once; each thing left for the message thread keeps it awake until delivered.
TEST_F(ExchangeTest, DeliveryRestsWhenNothingIsLeftAndTheNextOutputWakesIt)
{
    auto counting = std::make_unique<WakeCountingExchange>();
    WakeCountingExchange& delivery = *counting;
    // The fixture's exchange is destroyed here, so the new one needs its own SetUp. The raw
    // reference stays valid as long as the fixture owns the object.
    exchange = std::move(counting);
    exchange->SetUp(processor.get());
    // A first delivery clears whatever the set-up left to do, so the exchange can rest from a
    // known state.
    exchange->DeliverOutputs();
    ASSERT_TRUE(exchange->RestIfIdle());

    // Makes the reported 0.6 a real change, as an unchanged value would queue nothing and wake
    // nobody.
    processor->SetInternalFloat(kMeter, 0.0f);
    Velmora::Processor::ParameterPacket meter{21, 0, 0.6f};
    Velmora::Processor::ProcessData engine;
    engine.mParamsOut = &meter;
    engine.mNumParamsOut = 1;
    exchange->TearDownVelmoraProcessData(engine, 0);
    EXPECT_EQ(delivery.mWakeUps, 1);
    EXPECT_FALSE(exchange->IsResting());
    ASSERT_TRUE(exchange->AddParameterPacketOnOutputQueue(ParameterRecord{kCutoff, 0, 0.5f}, 1));
    EXPECT_EQ(delivery.mWakeUps, 1); // already awake
    // Two values wait in the rings of slots 0 and 1, so resting is refused. Going to rest with
    // outputs queued would leave them lying until some later output woke the delivery.
    EXPECT_FALSE(exchange->RestIfIdle());
    exchange->DeliverOutputs();
    ASSERT_EQ(processor->mSent.size(), 2u);
    EXPECT_TRUE(exchange->RestIfIdle());

    const std::uint8_t bytes[8] = {};
    struct Case
    {
        const char* what;
        std::function<void()> leave;
        std::function<void()> clear;
    };
    // Each case leaves one kind of work behind, checks that resting is refused, clears it and
    // checks that one delivery is enough to rest again. The last two clear nothing themselves
    // because DeliverOutputs takes the work away. The listener case ends by disconnecting the
    // processor, and that stays so for the cases after it.
    const Case cases[] = {
        {"a state loading", [&] { processor->mLoadingState = true; }, [&] { processor->mLoadingState = false; }},
        {"synchronisation step 4", [&] { processor->mStep = 4; }, [&] { processor->mStep = 0; }},
        {"an engine listener", [&] { processor->GetInstrumentParamDesc(0).AddEngineListener(kCutoff); },
         [&] { processor->mConnected = false; }},
        {"an audio-thread line", [&] { exchange->GetAudioLog().Count(AudioLine::kNoteOnReceived); }, [] {}},
        {"a message output", [&] {
             exchange->GetExchange().mMessageOutputQueue[0].Push(MessageRecord{kBlob, {}, 8, CopyMessageBytes(bytes, 8)});
         }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.leave();
        EXPECT_FALSE(exchange->RestIfIdle());
        c.clear();
        exchange->DeliverOutputs();
        EXPECT_TRUE(exchange->RestIfIdle());
    }
    // A value the engine's full input ring had no room for waits: the delivery rests while no
    // block runs (it could not move it), and the next block, which makes room, wakes it.
    for (std::size_t i = 0; i <= kNbParamInputs; ++i)
        exchange->PushParamDataFromProcessorNotify(kCutoff, &meter.mValue, 4);
    // One wake-up more than before, over the cases above and all these pushes together: a long run
    // of pushes must not wake the delivery once per value.
    EXPECT_EQ(delivery.mWakeUps, 2);
    exchange->DeliverOutputs();
    EXPECT_TRUE(exchange->RestIfIdle());
    Block block;
    ParamsTest::LogCapture log;
    exchange->SetUpVelmoraProcessData(block.host, block.engine, 0);
    exchange->TearDownVelmoraProcessData(block.engine, 0);
    // The block emptied the input ring, so the waiting value can now move, and that is what wakes
    // the delivery.
    EXPECT_EQ(delivery.mWakeUps, 3);
    EXPECT_FALSE(exchange->RestIfIdle());
    exchange->DeliverOutputs();
    // The delivery moved the single value left over from the N + 1 pushes into the ring, where the
    // next block will find it. Nothing remains for the message thread, so it may rest.
    EXPECT_EQ(exchange->GetExchange().mParamInputQueue[0].Size(), 1u);
    EXPECT_TRUE(exchange->RestIfIdle());
}

TEST_F(ExchangeTest, FullOutputRingRefusesWithAMessage)
{
    // Fills the ring to its last place; the one value beyond it is refused with false and counted,
    // and the values already queued are not overwritten.
    for (std::size_t i = 0; i < kNbParamOutputs; ++i)
        ASSERT_TRUE(exchange->AddParameterPacketOnOutputQueue(ParameterRecord{kCutoff, 0, 0.0f}, 2));
    ParamsTest::LogCapture log;
    EXPECT_FALSE(exchange->AddParameterPacketOnOutputQueue(ParameterRecord{kCutoff, 0, 0.0f}, 2));
    EXPECT_EQ(Counted(AudioLine::kParameterOutputFull), 1u);
}

// Pending message blocks everywhere: a slot reset frees its rings' blocks and later pushes work;
// destruction frees the rest exactly once (the sanitizer build checks for leaks and double frees).
TEST_F(ExchangeTest, ResetAndDestructionFreeEveryPendingMessage)
{
    const std::uint8_t bytes[8] = {};
    for (int i = 0; i < 10; ++i)
        exchange->PushParamDataFromProcessorNotify(kBlob, bytes, 8);
    exchange->ResetSlotQueues(0);
    EXPECT_TRUE(exchange->GetExchange().mMessageInputQueue[0].IsEmpty());
    // A second reset meets rings that are already empty and must not free a block again.
    exchange->ResetSlotQueues(0);

    for (int i = 0; i < 3; ++i)
        exchange->PushParamDataFromProcessorNotify(kBlob, bytes, 8);
    Block block;
    exchange->SetUpVelmoraProcessData(block.host, block.engine, 0); // into the work array
    // From here message blocks lie in three places: the work array from the block above, the input
    // ring from these pushes, and the output ring from the teardown below. Destruction has to
    // reach each of them.
    for (int i = 0; i < 3; ++i)
        exchange->PushParamDataFromProcessorNotify(kBlob, bytes, 8);
    Velmora::Processor::DataPacket out{20, {}, 8, bytes};
    Velmora::Processor::ProcessData engine;
    engine.mDataOut = &out;
    engine.mNumDataOut = 1;
    exchange->TearDownVelmoraProcessData(engine, 0);
    // Destroys the exchange inside the test body, while the processor and the local buffers are
    // still alive. The fixture's pointer is then null, so its destructor has nothing left to
    // delete.
    exchange.reset();
}

TEST_F(ExchangeTest, AudioThreadPathsNeitherAllocateNorLock)
{
    if (!RealTimeProbe::Available())
        GTEST_SKIP() << "allocation counters unavailable in this build";
    processor->mMidi.SetMIDICCAssigned(kCutoff, 1, 0);
    OpenSlot1Zone();
    float value = 0.3f;
    // Pushes run on the controller's side, outside the measured part. They are made here so that
    // the block finds both a waiting value and a waiting note event.
    exchange->PushParamDataFromProcessorNotify(kCutoff, &value, 4);
    exchange->PushParamDataFromProcessorNotify(kFirstNote + 10, &value, 4);
    Block block;
    block.changes.Add(kCutoff, {{0, 0.1}, {10, 0.2}});
    block.changes.Add(kFirstHelper + 1, {{5, 0.9}});
    // Key 200 is out of range, so the path that drops and counts an event is measured as well.
    block.events.mEvents = {NoteOn(0, 60, 1.0f, 3), NoteOff(0, 60, 0.0f, 9), NoteOn(0, 200, 1.0f)};
    Velmora::Processor::ParameterPacket outputs[] = {{10, 0, 0.7f}, {21, 0, 0.2f}};
    processor->SetInternalFloat(kMeter, 0.0f);
    processor->SetVstValue(kCutoff, 0.0f, 0); // the fake's own tables are filled beforehand
    processor->SetVstValue(kProgramChange, 0.0f, 0);

    // Created after the preparation, so that filling vectors and tables is not counted.
    RealTimeProbe probe;
    for (std::uint32_t slot : {1u, 0u})
    {
        exchange->SetUpVelmoraProcessData(block.host, block.engine, slot);
        block.engine.mParamsOut = outputs;
        // Slot 1 runs first and reports no parameters; slot 0 reports both. The count is set in
        // each pass because the teardown resets it.
        block.engine.mNumParamsOut = slot == 0 ? 2 : 0;
        exchange->TearDownVelmoraProcessData(block.engine, slot);
    }
    // The counters are read into locals before the checks, since test macros may allocate and
    // would disturb later readings.
    const auto newCalls = probe.NewCalls();
    const auto mallocCalls = probe.MallocCalls();
    const auto locks = probe.Locks();
    EXPECT_EQ(newCalls, 0u);
    EXPECT_EQ(mallocCalls, 0u);
    EXPECT_EQ(locks, 0u);
}
