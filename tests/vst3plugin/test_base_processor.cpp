// The audio processor driven through its VST3 interfaces: set-up, blocks, silencing, values and
// messages, state.
#include "ProcessorFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "public.sdk/source/common/memorystream.h"
#include "log/Log.h"
#include "tests/processor/RealTimeProbe.h"
#include "wrapperlib/src/Params/InternalParamMessage.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsMixer.h"

using namespace Steinberg;
using ProcessorTesting::HostBlock;
using ProcessorTesting::ProcessorTest;

namespace {

/** A few blocks with a chord struck in the first: the energy of the last. */
double PlayChord(Vst::IAudioProcessor& processor, int blocks = 4)
{
    double energy = 0.0;
    for (int i = 0; i < blocks; ++i) {
        // HostBlock fills both channels with -1 by default, so a block the processor left
        // untouched would give an energy of 1024 (512 frames x 2 channels x 1). A result of 0
        // therefore proves that silence was written, not that nothing happened.
        HostBlock block(512);
        // The two notes get no note-off here, so they are still held when the function returns.
        // Tests that play further blocks afterwards depend on that.
        if (i == 0) {
            block.AddNoteOn(60, 0.8f);
            block.AddNoteOn(67, 0.8f);
        }
        EXPECT_EQ(processor.process(block.mData), kResultOk);
        energy = block.Energy();
    }
    return energy;
}

TEST_F(ProcessorTest, InitialiseAddsTheBusesAndPlaysANote)
{
    Initialise();
    EXPECT_EQ(mProcessor->getBusCount(Vst::kAudio, Vst::kOutput), 1);
    EXPECT_EQ(mProcessor->getBusCount(Vst::kAudio, Vst::kInput), 0);
    EXPECT_EQ(mProcessor->getBusCount(Vst::kEvent, Vst::kInput), 1);
    Vst::BusInfo info{};
    ASSERT_EQ(mProcessor->getBusInfo(Vst::kAudio, Vst::kOutput, 0, info), kResultOk);
    EXPECT_EQ(String(info.name), String("Stereo Out"));
    EXPECT_EQ(info.channelCount, 2);
    ASSERT_EQ(mProcessor->getBusInfo(Vst::kEvent, Vst::kInput, 0, info), kResultOk);
    EXPECT_EQ(String(info.name), String("Midi In"));
    EXPECT_EQ(info.channelCount, 0);
    EXPECT_TRUE(mProcessor->IsInitialized());
    // The product's content gives a single slot; the three-slot fixture further down gets its
    // slots from one more processor element in the content.
    EXPECT_EQ(mProcessor->GetNbValueSlots(), 1u);

    EXPECT_GT(PlayChord(*mProcessor), 0.0);
}

TEST_F(ProcessorTest, ABlockWithoutSamplesTouchesNothing)
{
    Initialise();
    HostBlock block(16, 0.5f);
    // The buffers keep their 16 samples while the block claims none, so a stray write would land
    // in valid memory and show up as a changed value.
    block.mData.numSamples = 0;
    EXPECT_EQ(mProcessor->process(block.mData), kResultOk);
    EXPECT_EQ(block.mLeft[0], 0.5f);
}

TEST_F(ProcessorTest, SilencedWhileAPresetOrEnginesLoad)
{
    Initialise();
    // Both ids exist only because the fixture appends these two parameters to the content's
    // internal list. They are looked up by name since their numbers follow whatever id the list
    // ended on.
    const int32 presetLoading = IdOf("PresetLoading");
    const int32 engineLoading = IdOf("EngineLoading");

    // Preset loading: the engine plays on, the host hears nothing.
    ASSERT_TRUE(SetFloat(presetLoading, 1.0f));
    EXPECT_TRUE(mProcessor->IsPresetLoading());
    EXPECT_EQ(PlayChord(*mProcessor), 0.0);
    SetFloat(presetLoading, 0.0f);
    // This block carries no events of its own, so any sound in it must come from the chord held
    // since PlayChord.
    HostBlock after(512);
    mProcessor->process(after.mData);
    EXPECT_GT(after.Energy(), 0.0) << "the notes struck while silenced still sound";

    // Engines to load: nothing runs, the outputs are cleared.
    SetFloat(engineLoading, 2.0f);
    EXPECT_EQ(mProcessor->GetNbEnginesToLoad(), 2u);
    EXPECT_TRUE(mProcessor->IsPresetLoading());
    HostBlock held(512, 0.25f);
    mProcessor->process(held.mData);
    EXPECT_TRUE(held.IsZero());
    SetFloat(engineLoading, 0.0f);
    EXPECT_EQ(mProcessor->GetNbEnginesToLoad(), 0u);
    // Each silenced block is counted for the log: a silent render tells it was held back.
    EXPECT_EQ(mProcessor->GetProcessDataManager()->GetAudioLog().Total(Velmora::WrapperLib::AudioLine::kBlockSilencedWhileLoading), 5u)
        << "four blocks of the chord while the preset loads, one while engines load";
    // Ending the engine load does not end the silence by itself: PresetLoading has to be written
    // as 0 as well.
    EXPECT_TRUE(mProcessor->IsPresetLoading()) << "a count of 0 leaves the preset-loading flag alone";
}

// The host's output buffers hold whatever its graph left there (another track's audio, stale
// memory): a block the engine does not render reaches the host as silence, not as those bytes.
TEST_F(ProcessorTest, ABlockTheEngineRefusesReachesTheHostAsSilence)
{
    Initialise();
    HostBlock block(512, 3.0e19f);
    block.AddNoteOn(60, 0.8f);
    // With one channel in the bus the right buffer no longer belongs to the block, which is why
    // only the left one is checked below. The refusal shows in the samples alone, as process still
    // answers kResultOk.
    block.mBus.numChannels = 1; // the engine renders stereo only
    EXPECT_EQ(mProcessor->process(block.mData), kResultOk);
    EXPECT_EQ(block.mLeft[0], 0.0f);
    EXPECT_EQ(block.mLeft[511], 0.0f);

    HostBlock stereo(512, 3.0e19f);
    stereo.AddNoteOn(60, 0.8f);
    // Peak looks at all 1024 samples of both channels, so a single one left at the fill value
    // would push it far above 1.
    mProcessor->process(stereo.mData);
    EXPECT_LT(stereo.Peak(), 1.0f) << "a block it renders is its own";
}

TEST_F(ProcessorTest, ANotInitialisedProcessorRendersSilence)
{
    // Initialise is left out on purpose, and mInitialised stays false, so TearDown releases the
    // processor without calling terminate.
    HostBlock block(64, 0.25f);
    EXPECT_EQ(mProcessor->process(block.mData), kResultOk);
    EXPECT_TRUE(block.IsZero());
}

TEST_F(ProcessorTest, CorruptContentFailsInitialiseWithoutThrowing)
{
    // The XML stops in the middle of a tag. It replaces the file SetUp wrote, under the same name
    // in the same resources folder.
    WriteContent("<rootnode version=\"1\"><processor instance=\"harven\"");
    // A fresh processor finds the broken file.
    mProcessor->release();
    mProcessor = new Velmora::WrapperLib::BaseProcessor();
    // The start value differs from the expected answer, so the check for kResultFalse can pass
    // only if initialize really returned it.
    tresult result = kResultOk;
    EXPECT_NO_THROW(result = mProcessor->initialize(&mHostContext));
    EXPECT_EQ(result, kResultFalse);
    // Set by hand because Initialise was not used: TearDown must still call terminate after an
    // initialize that failed. The failed processor keeps its output bus but has no plug-ins
    // manager, so code that reaches for the manager has to expect null.
    mInitialised = true;
    EXPECT_EQ(mProcessor->getBusCount(Vst::kAudio, Vst::kOutput), 1);
    EXPECT_EQ(mProcessor->GetPlugInsManager(), nullptr);
    HostBlock block(64, 0.25f);
    EXPECT_EQ(mProcessor->process(block.mData), kResultOk);
    EXPECT_TRUE(block.IsZero());
}

TEST_F(ProcessorTest, BusArrangementsNeedTwoSpeakers)
{
    using namespace Vst::SpeakerArr;
    struct Case
    {
        Vst::SpeakerArrangement mIn;
        int32 mIns;
        Vst::SpeakerArrangement mOut;
        int32 mOuts;
        tresult mAnswer;
    };
    // The number of speakers decides, not which ones: side and surround pairs pass like plain
    // stereo, while three speakers on the input fail the request even beside a stereo output. An
    // arrangement of 0 is refused when one bus is declared with it, yet accepted with a bus count
    // of 0, as there is then no bus to check.
    const Case cases[] = {{0, 0, kStereo, 1, kResultTrue},     {0, 0, kMono, 1, kResultFalse},
                          {0, 0, kEmpty, 1, kResultFalse},     {kStereo, 1, kStereo, 1, kResultTrue},
                          {kStereoSurround, 1, kStereoSide, 1, kResultTrue}, {k30Cine, 1, kStereo, 1, kResultFalse},
                          {0, 0, 0, 0, kResultTrue}};
    for (const Case& c : cases) {
        // setBusArrangements takes pointers to non-const arrangements, so the constant table is
        // copied into locals first.
        Vst::SpeakerArrangement in = c.mIn;
        Vst::SpeakerArrangement out = c.mOut;
        EXPECT_EQ(mProcessor->setBusArrangements(&in, c.mIns, &out, c.mOuts), c.mAnswer) << c.mIn << " " << c.mOut;
    }
}

TEST_F(ProcessorTest, SetupRefuses64BitSamplesYetTakesTheRate)
{
    Initialise();
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample64, 512, 48000.0};
    EXPECT_EQ(mProcessor->setupProcessing(setup), kResultFalse);
    // Initialise had set 44100, so reading 48000 here shows that the rate was taken over although
    // the call answered kResultFalse.
    EXPECT_EQ(mProcessor->GetPlugInsMixer()->GetSampleRate(), 48000.0f);
    EXPECT_EQ(mProcessor->setActive(true), kResultOk);
    EXPECT_EQ(mProcessor->setProcessing(false), kResultOk);
}

TEST_F(ProcessorTest, ValuesAreCheckedByIdKindAndSize)
{
    Initialise();
    const int32 vstId = IdOf("Patch1_CUTOFF_LOW1");
    mProcessor->SetVstValue(vstId, 0.25f, 2);
    EXPECT_EQ(mProcessor->GetVstParameterValue(vstId), 0.25f);
    // Ids are spread over the slots in steps of 60000, so 120001 falls into slot 2, and this
    // content has only slot 0. The answer of -1 lies outside the normalised range and cannot be
    // mistaken for a stored value.
    EXPECT_EQ(mProcessor->GetVstParameterValue(2 * 60000 + 1), -1.0f); // slot 2 does not exist
    // Four bytes is the size of a float, so the size is not what fails here: the id belongs to a
    // VST parameter, not an internal one.
    EXPECT_FALSE(mProcessor->SetInternalValue(vstId, 4, "abcd", 2));

    const int32 cpu = IdOf("CPU");
    const char tooLong[8] = {};
    EXPECT_FALSE(mProcessor->SetInternalValue(cpu, sizeof tooLong, tooLong, 2));
    // False has two meanings for SetInternalValue. The eight bytes above were refused, whereas
    // this value is kept, as the read below proves; a caller cannot take false alone as a refusal.
    ASSERT_FALSE(SetFloat(cpu, 0.5f, 3)) << "an engine value is stored, not sent back";
    int32 size = 0;
    const void* data = nullptr;
    mProcessor->GetInternalValue(cpu, size, data);
    ASSERT_EQ(size, 4);
    float stored = 0.0f;
    // GetInternalValue hands out an untyped pointer and a size, so the size is checked before the
    // bytes are copied into a float.
    std::memcpy(&stored, data, sizeof stored);
    EXPECT_EQ(stored, 0.5f);
}

TEST_F(ProcessorTest, NotifyTakesInternalParameterMessages)
{
    Initialise();
    const uint32 vstId = static_cast<uint32>(IdOf("Patch1_CUTOFF_LOW1"));
    // Builds a message the way a sender would and returns what notify answers. The owned calls
    // take over the reference each object is created with, so both are freed when the lambda ends.
    auto send = [this](uint32 id, const void* bytes, uint64 size) {
        IPtr<Vst::HostMessage> message = owned(new Vst::HostMessage());
        IPtr<Vst::HostAttributeList> staging = owned(new Vst::HostAttributeList());
        EXPECT_TRUE(Velmora::WrapperLib::WriteInternalParamMessage(id, bytes, size, message, staging));
        return mProcessor->notify(message);
    };
    const float value = 0.75f;
    EXPECT_EQ(send(vstId, &value, sizeof value), kResultOk);
    EXPECT_EQ(mProcessor->GetVstParameterValue(static_cast<int32>(vstId)), 0.75f);
    const double wide = 0.5;
    // A double is eight bytes where the parameter holds a four-byte float. The message is refused
    // as a whole, and the 0.75 from before stays.
    EXPECT_EQ(send(vstId, &wide, sizeof wide), kResultFalse);
    EXPECT_EQ(mProcessor->GetVstParameterValue(static_cast<int32>(vstId)), 0.75f);

    IPtr<Vst::HostMessage> other = owned(new Vst::HostMessage());
    other->setMessageID("somethingelse");
    EXPECT_EQ(mProcessor->notify(other), kResultFalse);
    EXPECT_EQ(mProcessor->notify(nullptr), kResultFalse);

    // After terminate every id is refused at the slot check; a VST value is still answered ok.
    mProcessor->terminate();
    // Keeps TearDown from calling terminate a second time. The descriptions still resolve names
    // after terminate, which is why IdOf works in the last check.
    mInitialised = false;
    EXPECT_EQ(send(vstId, &value, sizeof value), kResultOk);
    EXPECT_EQ(send(static_cast<uint32>(IdOf("CPU")), &value, sizeof value), kResultFalse);
}

TEST_F(ProcessorTest, ReportsTheOutputPeakToTheControllerAsItIsHeard)
{
    Initialise();
    // Replaces the 512-frame limit from Initialise. At 44.1 kHz, 20 ms is 882 frames: a block of
    // 1024 passes that by itself, while one of 512 would not.
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 1024, 44100.0};
    ASSERT_EQ(mProcessor->setupProcessing(setup), kResultOk);
    const int32 level = IdOf("OutputLevel");
    ASSERT_EQ(mProcessor->GetPlugInsMixer()->GetLevelParamId(), static_cast<uint32>(level));
    auto& ring = mProcessor->GetProcessDataManager()->GetExchange().mParamOutputQueue[0];
    // Empties the ring of slot 0 and keeps only the level records, dropping those of other
    // parameters. The test reads the ring itself here, so DeliverOutputs must not be called in
    // between or it would compete for the same records.
    auto reports = [&ring, level] {
        std::vector<float> values;
        Velmora::WrapperLib::ParameterRecord record{};
        while (ring.Pop(record))
            if (record.mId == static_cast<uint32>(level))
                values.push_back(record.mValue);
        return values;
    };
    // Discards whatever the set-up has already queued, so the first block's report stands alone.
    reports();

    // A block of 1024 frames lasts more than 20 ms: one report each, its own peak.
    for (int i = 0; i < 3; ++i) {
        HostBlock block(1024);
        if (i == 0)
            block.AddNoteOn(60, 1.0f);
        ASSERT_EQ(mProcessor->process(block.mData), kResultOk);
        ASSERT_GT(block.Peak(), 0.0f);
        // The report is capped at 1 while the block's own peak is not, hence the min.
        EXPECT_EQ(reports(), std::vector<float>{std::min(block.Peak(), 1.0f)}) << "block " << i;
    }

    // Silenced while a preset loads: the level the host hears is 0, reported once.
    ASSERT_TRUE(SetFloat(IdOf("PresetLoading"), 1.0f));
    // The first silent block changes the level to 0 and is reported. The next two would repeat the
    // same 0, so nothing is queued for them.
    for (int i = 0; i < 3; ++i) {
        HostBlock block(1024);
        mProcessor->process(block.mData);
        EXPECT_EQ(reports(), i == 0 ? std::vector<float>{0.0f} : std::vector<float>{}) << "block " << i;
    }
}

TEST_F(ProcessorTest, StateRoundTripsIntoAFreshProcessor)
{
    Initialise();
    const int32 cutoff = IdOf("Patch1_CUTOFF_LOW1");
    mProcessor->SetVstValue(cutoff, 0.3f, 2);
    MemoryStream state;
    ASSERT_EQ(mProcessor->getState(&state), kResultOk);
    ASSERT_GT(state.getSize(), 0);

    auto* fresh = new Velmora::WrapperLib::BaseProcessor();
    ASSERT_EQ(fresh->initialize(&mHostContext), kResultOk);
    // Makes sure 0.3 is not what a new processor starts with; otherwise the equality after
    // setState would prove nothing.
    EXPECT_NE(fresh->GetVstParameterValue(cutoff), 0.3f);
    int64 position = 0;
    // getState leaves the stream positioned after the data it wrote, and setState reads from the
    // current position, so the stream must be rewound.
    state.seek(0, IBStream::kIBSeekSet, &position);
    EXPECT_EQ(fresh->setState(&state), kResultOk);
    EXPECT_EQ(fresh->GetVstParameterValue(cutoff), 0.3f);
    EXPECT_EQ(fresh->GetNbStatesReceived(), 1u);
    EXPECT_FALSE(fresh->IsLoadingState());
    // The fixture only looks after mProcessor, so this second processor has to be terminated and
    // released here.
    fresh->terminate();
    fresh->release();
}

TEST_F(ProcessorTest, StatesThatCarryNothingOrGarbage)
{
    Initialise();
    // A null stream and an empty one count as nothing to restore: the answer is ok, but no state
    // is recorded as received.
    EXPECT_EQ(mProcessor->setState(nullptr), kResultOk);
    MemoryStream empty;
    EXPECT_EQ(mProcessor->setState(&empty), kResultOk);
    EXPECT_EQ(mProcessor->GetNbStatesReceived(), 0u);

    // The text opens like a Boost text archive and then breaks off into prose, so it is data that
    // cannot be restored. Unlike an empty stream it is answered with kResultFalse, and it is not
    // counted as a received state either.
    char garbage[] = "22 serialization::archive 18 this is not a preset";
    MemoryStream broken(garbage, sizeof garbage);
    EXPECT_EQ(mProcessor->setState(&broken), kResultFalse);
    EXPECT_EQ(mProcessor->GetNbStatesReceived(), 0u);
}

TEST_F(ProcessorTest, SilenceFlagsLookAtEveryTenthSample)
{
    Initialise();
    // All samples are zero here, so the flags would be set if the bus were looked at; they stay 0
    // because it is inactive.
    HostBlock inactive(16, 0.0f);
    mProcessor->UpdateSilenceFlags(inactive.mData);
    EXPECT_EQ(inactive.mBus.silenceFlags, 0u) << "a bus the host has not activated is not looked at";
    ASSERT_EQ(mProcessor->activateBus(Vst::kAudio, Vst::kOutput, 0, true), kResultOk);
    struct Case
    {
        float mEverywhere;
        int mAt;
        float mThere;
        bool mSilent;
    };
    // The limit lies between 0.0001 and 0.0002 in magnitude: a channel full of 0.0001 is silent,
    // while -0.0002 at index 20 is not. Only indices 0, 10, 20 and so on are read, so 0.0002 at
    // index 5 goes unnoticed and the channel still counts as silent.
    const Case cases[] = {{0.0001f, 0, 0.0001f, true}, {0.0f, 10, 0.0002f, false}, {0.0f, 5, 0.0002f, true},
                          {0.0f, 20, -0.0002f, false}, {0.0f, 0, 0.0f, true}};
    for (const Case& c : cases) {
        HostBlock block(64, c.mEverywhere);
        block.mLeft[static_cast<size_t>(c.mAt)] = c.mThere;
        // The right channel is loud throughout, so bit 1 must stay clear whatever the left one
        // does: one bit stands for one channel.
        block.mRight.assign(64, 0.5f);
        mProcessor->UpdateSilenceFlags(block.mData);
        EXPECT_EQ((block.mBus.silenceFlags & 1) != 0, c.mSilent) << c.mAt << " " << c.mThere;
        EXPECT_EQ(block.mBus.silenceFlags & 2, 0u);
    }
    HostBlock none(8, 0.5f);
    none.mData.numSamples = 0;
    // With no samples both channels count as silent, giving bits 0 and 1, thus 3, even though the
    // buffers hold 0.5.
    mProcessor->UpdateSilenceFlags(none.mData);
    EXPECT_EQ(none.mBus.silenceFlags, 3u);
}

/** Every category the system logs under, at its most verbose level, for this process. */
void LogEverything()
{
    std::string conf = "DebugAllFlag 1\n";
    for (const char* category : {"parameters", "internal", "process", "gui", "midi", "message", "description", "state",
                                 "init", "audio_engine", "preset", "exit", "database", "timing", "external", "dsp",
                                 "audioengine", "common", "gui_event"})
        conf += std::string(category) + " debug\n";
    const std::string path = (boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("harven-%%%%.conf")).string();
    std::ofstream(path) << conf;
    CLog::Instance()->LoadConf(path, "");
    boost::filesystem::remove(path);
}

// The block path writes nothing even when every line would pass: what it would write is counted
// and written later, from the message thread.
TEST_F(ProcessorTest, ProcessAllocatesNothingAndTakesNoLockAtEveryLogLevel)
{
    // Without the counting allocator there is nothing to measure, so the test is skipped instead
    // of passing on empty counts.
    if (!RealTimeProbe::Available())
        GTEST_SKIP() << "the counting allocator is not installed in this build";
    LogEverything();
    Initialise();
    Vst::IAudioProcessor* processor = mProcessor;
    PlayChord(*processor, 2); // warm: the first blocks may set up what the engine keeps
    constexpr int kBlocks = 8;
    // The blocks are built before the probe starts, because their buffers and lists allocate
    // memory themselves.
    HostBlock automated(512);
    automated.SetParameter(static_cast<Vst::ParamID>(IdOf("Patch1_CUTOFF_LOW1")), 0.4, 10);
    automated.SetParameter(0x7FFFFFF0u, 0.5, 0); // no such parameter
    automated.SetParameter(static_cast<Vst::ParamID>(IdOf("Patch1_CUTOFF_LOW2")),
                           std::numeric_limits<double>::quiet_NaN(), 20); // refused, only counted
    HostBlock played(512);
    played.AddNoteOn(64, 0.9f, 100);
    played.AddNoteOn(200, 0.9f, 0); // a key out of range
    played.SetParameter(static_cast<Vst::ParamID>(IdOf("Patch1_CUTOFF_LOW2")), 0.6, 0);
    Velmora::WrapperLib::AudioThreadLog& audioLog = mProcessor->GetProcessDataManager()->GetAudioLog();
    // PlayChord has already added its own notes to this total, so only the difference is compared
    // later. The other two kinds have had no cause to be counted yet and are compared directly.
    const std::uint32_t notesBefore = audioLog.Total(Velmora::WrapperLib::AudioLine::kNoteOnReceived);
    // The same block object is processed eight times with its lists left as they are, so its
    // events and parameter points arrive again in each pass. That is where the totals of 8 below
    // come from.
    for (HostBlock* block : {&automated, &played}) {
        RealTimeProbe probe;
        for (int i = 0; i < kBlocks; ++i)
            processor->process(block->mData);
        EXPECT_EQ(probe.NewCalls(), 0u);
        EXPECT_EQ(probe.MallocCalls(), 0u);
        EXPECT_EQ(probe.Locks(), 0u);
    }
    EXPECT_EQ(audioLog.Total(Velmora::WrapperLib::AudioLine::kUnknownParameter), static_cast<std::uint32_t>(kBlocks));
    EXPECT_EQ(audioLog.Total(Velmora::WrapperLib::AudioLine::kNonFinitePoint), static_cast<std::uint32_t>(kBlocks));
    // Each pass brings two note-ons, keys 64 and 200, but the total grows by 8 and not 16: the key
    // out of range is not counted as received.
    EXPECT_EQ(audioLog.Total(Velmora::WrapperLib::AudioLine::kNoteOnReceived) - notesBefore,
              static_cast<std::uint32_t>(kBlocks));

    // The message thread's delivery writes each kind once, with its count.
    std::vector<std::string> lines;
    // Registers itself as the log's output for as long as it lives. It is declared after lines and
    // so destroyed first, which keeps the log from holding a reference to a vector that is gone.
    struct Collector : CLog::Output
    {
        std::vector<std::string>& mLines;
        explicit Collector(std::vector<std::string>& lines) : mLines(lines) { CLog::Instance()->mOutput = this; }
        ~Collector() { CLog::Instance()->mOutput = nullptr; }
        void Receive(const std::string& line) override { mLines.push_back(line); }
    } collector(lines);
    mProcessor->GetProcessDataManager()->DeliverOutputs();
    int unknown = 0;
    for (const std::string& line : lines)
        unknown += line.find("error paramid unknown (8 times)") != std::string::npos ? 1 : 0;
    EXPECT_EQ(unknown, 1);
    // The first delivery used up the counts. A second one with no block in between must not write
    // the unknown parameter again.
    lines.clear();
    mProcessor->GetProcessDataManager()->DeliverOutputs();
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("error paramid unknown"), std::string::npos) << line;
}

TEST(PlugInsMixer, ReportsTheLoadEveryHalfSecondOfAudio)
{
    Velmora::WrapperLib::PlugInsMixer mixer;
    mixer.SetSampleRate(48000.0f);
    float report = -1.0f;
    int reports = 0;
    int firstReport = -1;
    // 46 blocks are 23552 frames, still short of half a second. 94 blocks are 48128 frames, enough
    // for two reports but not for a third.
    for (int block = 1; block <= 94; ++block) {
        if (mixer.UpdateLoad(1000, 512, report)) {
            ++reports;
            if (firstReport < 0)
                firstReport = block;
        }
    }
    EXPECT_EQ(firstReport, 47); // 47 x 512 = 24064 frames reach 24000
    EXPECT_EQ(reports, 2);
    EXPECT_GT(report, 0.0f);
    // The second report falls on the last block of the loop, so the average has not moved on since
    // it was handed out.
    EXPECT_EQ(report, mixer.GetLoadAverage());
}

TEST(PlugInsMixer, TheOutputLevelIsThePeakOfTwentyMillisecondsAtMostOne)
{
    Velmora::WrapperLib::PlugInsMixer mixer;
    mixer.SetSampleRate(1000.0f); // 20 frames make a report
    float left[10] = {0.1f, -0.4f, 0.2f};
    float right[10] = {0.3f, std::nanf(""), -0.35f};
    const float* channels[2] = {left, right};
    float report = -1.0f;
    EXPECT_FALSE(mixer.UpdateLevel(channels, 2, 10, report));
    // The second call holds nothing louder than 0.35, so the 0.4 must come from the -0.4 of the
    // first: the peak carries over between calls until 20 frames are complete.
    left[5] = 0.25f;
    EXPECT_TRUE(mixer.UpdateLevel(channels, 2, 10, report));
    EXPECT_EQ(report, 0.4f) << "the peak of both blocks and channels; a NaN never wins";

    right[0] = 3.0f;
    // Only one channel is passed, so the 3.0 on the right is not seen yet. The following call
    // passes both, finds it and completes the 20 frames, and the report is limited to 1.
    EXPECT_FALSE(mixer.UpdateLevel(channels, 1, 10, report));
    EXPECT_TRUE(mixer.UpdateLevel(channels, 2, 10, report));
    EXPECT_EQ(report, 1.0f) << "a new peak each report, never above 1";
    float silence[20] = {};
    // A null channel pointer is skipped, and a single call of 20 frames is enough for a report.
    const float* quiet[2] = {silence, nullptr};
    EXPECT_TRUE(mixer.UpdateLevel(quiet, 2, 20, report));
    EXPECT_EQ(report, 0.0f);
}

} // namespace

namespace {

/** The content with a second engine processor, so the processor has three instrument slots. */
class ThreeSlotProcessorTest : public ProcessorTest
{
protected:
    std::string MakeContent() override
    {
        std::string content = Content();
        // Finds the end of the first processor element; the added 2 steps over its closing
        // characters, so the new element becomes its next sibling.
        const size_t end = content.find("/>", content.find("<processor ")) + 2;
        content.insert(end, "\n<processor instance=\"second\" libname=\"harvenProcessor\" libpath=\".\" libpath64=\".\" is_main=\"0\"/>");
        return content;
    }
};

/** Collects the logged lines that contain a text. */
class LogCollector : public CLog::Output
{
public:
    // The log has a single output. The destructor sets it to null and does not bring back an
    // earlier one, so two collectors must not be alive at the same time.
    explicit LogCollector(std::string text) : mText(std::move(text)) { CLog::Instance()->mOutput = this; }
    ~LogCollector() { CLog::Instance()->mOutput = nullptr; }
    void Receive(const std::string& line) override
    {
        if (line.find(mText) != std::string::npos)
            ++mCount;
    }
    int mCount = 0;

private:
    std::string mText;
};

TEST_F(ThreeSlotProcessorTest, WithoutFurtherInstrumentsTheOutputsStaySilent)
{
    Initialise();
    ASSERT_EQ(mProcessor->GetPlugInsManager()->GetNbSlots(), 3u);
    EXPECT_EQ(mProcessor->GetNbValueSlots(), 3u);
    // An id of -1 marks an empty slot.
    EXPECT_EQ(mProcessor->GetPlugInsManager()->GetProcessorIdOfSlot(1), -1);
    EXPECT_EQ(PlayChord(*mProcessor), 0.0);
    // Extra slots limit a block to the scratch channels' length.
    HostBlock longBlock(8192, 0.25f);
    // A block longer than the scratch channels is not rendered, yet it is still answered with ok
    // and its outputs are cleared.
    EXPECT_EQ(mProcessor->process(longBlock.mData), kResultOk);
    EXPECT_TRUE(longBlock.IsZero());
}

TEST_F(ThreeSlotProcessorTest, RestoringEmptySlotsReportsNoFailure)
{
    Initialise();
    MemoryStream state;
    ASSERT_EQ(mProcessor->getState(&state), kResultOk);
    int64 position = 0;
    state.seek(0, IBStream::kIBSeekSet, &position);
    // Created after getState, so only lines logged while restoring are counted.
    LogCollector failures("Loading FAILED");
    EXPECT_EQ(mProcessor->setState(&state), kResultOk);
    EXPECT_EQ(failures.mCount, 0);
    // Emptying a slot that holds an engine succeeds: nothing is left to prepare.
    mProcessor->GetPlugInsManager()->SetProcessorInSlot(1, 2);
    ASSERT_EQ(mProcessor->GetPlugInsManager()->GetProcessorIdOfSlot(2), 1);
    EXPECT_TRUE(mProcessor->LoadParamsAndEngineOnSlot(0, 2));
    EXPECT_EQ(mProcessor->GetPlugInsManager()->GetProcessorIdOfSlot(2), -1);
}

} // namespace
