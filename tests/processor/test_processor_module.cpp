// The engine module as the plug-in sees it: loaded by path, bound through its one export, driven
// through the factory and the processor interface only.

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "processor/RealTimeProbe.h"
#include "processor/shell/ProcessorInterfaces.h"

using namespace Velmora::Processor;

namespace {

// Loads the built module at run time, gets a processor through its exported factory function and
// checks the results a host would see. The fixture owns the library, the factory and the
// processor, and releases them in reverse order because their code lives in the module. HostCall
// supplies prefilled buffers, so samples the module did not write can be recognised, and
// RecordingHandler collects reported errors. Most tests call Start first, which initialises the
// processor and then sets a sample rate; a few leave it out to look at the states around it.
constexpr const char* kModulePath = HARVEN_PROCESSOR_MODULE_PATH;
// Size of the channel buffers and so the longest call a test may make with HostCall.
constexpr std::int32_t kMaxFrames = 4096;
constexpr float kUntouched = -123.0f; // a sample value the module never writes

/** The host's error sink: keeps every message. */
class RecordingHandler : public IProcessorHandler
{
public:
    // The text is copied into a string, so the record does not depend on how long the caller keeps
    // its buffer.
    void Message(const char* text, std::int32_t type) override { mMessages.push_back({text, type}); }
    void Dump(const void*, std::uint64_t) override { ++mDumps; }

    std::vector<std::pair<std::string, std::int32_t>> mMessages;
    int mDumps = 0;
};

/** One host call's buffers and record, filled as the plug-in fills them. */
struct HostCall
{
    // There are three channels although the module renders two. The third gives the ThreeOutputs
    // case a valid pointer and would show a stray write. The pointers stay valid because the
    // vectors are never resized afterwards.
    HostCall()
    {
        for (auto& channel : mChannels)
            channel.assign(kMaxFrames, kUntouched);
        mPointers = {mChannels[0].data(), mChannels[1].data(), mChannels[2].data()};
    }

    // Puts the samples and the call record back to a fresh state but leaves mPointers alone. The
    // result refers to mData, so a later Prepare also resets what an earlier reference shows.
    ProcessData& Prepare(std::int32_t frames)
    {
        for (auto& channel : mChannels)
            std::fill(channel.begin(), channel.end(), kUntouched);
        mData = ProcessData();
        mData.mOutputs = mPointers.data();
        mData.mNumOutputs = 2;
        mData.mNumFrames = frames;
        return mData;
    }

    // Exact comparison is right here, since the marker is assigned and never computed.
    bool Untouched() const
    {
        for (const auto& channel : mChannels)
            for (float sample : channel)
                if (sample != kUntouched)
                    return false;
        return true;
    }

    std::array<std::vector<float>, 3> mChannels;
    std::array<float*, 3> mPointers{};
    ProcessData mData;
};

// Flushes both the C and the C++ stream before reading, as printed text may still wait in either.
// It must be paired with an earlier CaptureStdout.
std::string CaptureEnd()
{
    std::fflush(stdout);
    std::cout.flush();
    return testing::internal::GetCapturedStdout();
}

class ProcessorModule : public testing::Test
{
protected:
    // Stops before Initialize, so that tests can examine a processor that has not been started. A
    // failed ASSERT here skips the test body but TearDown still runs.
    void SetUp() override
    {
        mLibrary = Platform::LoadLibrary(kModulePath);
        ASSERT_NE(mLibrary, nullptr) << Platform::LastLoadError();
        mGetFactory = reinterpret_cast<GetProcessorFactoryFunction>(Platform::GetSymbol(mLibrary, kGetProcessorFactoryName));
        ASSERT_NE(mGetFactory, nullptr);
        mFactory = mGetFactory();
        ASSERT_NE(mFactory, nullptr);
        mProcessor = mFactory->CreateProcessor();
        ASSERT_NE(mProcessor, nullptr);
    }

    void TearDown() override
    {
        // The processor is null when SetUp stopped early. Terminate is also reached for processors
        // that were never initialised, as in the export test.
        if (mProcessor != nullptr) {
            mProcessor->Terminate();
            delete mProcessor;
        }
        delete mFactory;
        // The library goes last: the destructors called above are code inside the module and must
        // still be mapped.
        Platform::FreeLibrary(mLibrary);
    }

    // An ASSERT that fails in here returns from Start alone; the calling test goes on, marked as
    // failed.
    void Start()
    {
        ASSERT_TRUE(mProcessor->Initialize(&mHandler));
        const float rate = 48000.0f;
        ASSERT_TRUE(mProcessor->SetSampleRate(&rate));
    }

    Platform::LibraryHandle mLibrary = nullptr;
    GetProcessorFactoryFunction mGetFactory = nullptr;
    IProcessorFactory* mFactory = nullptr;
    IProcessor* mProcessor = nullptr;
    // The processor keeps using this handler after Initialize. As a fixture member it is destroyed
    // after TearDown has deleted the processor.
    RecordingHandler mHandler;
    HostCall mHost;
};

// --- module boundary -------------------------------------------------------------------------

TEST_F(ProcessorModule, ExportsOnlyTheFactory)
{
    // Lists the dynamic symbols the module defines. The path is in single quotes so that spaces in
    // it do not split the argument.
    const std::string command = std::string("nm -D --defined-only '") + kModulePath + "'";
    // The deleter closes the pipe with pclose, also when an assertion leaves the test early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        char address[64], kind[8], name[512];
        // A line of interest has three fields: address, kind and name. The widths are one less
        // than the arrays, leaving room for the terminating zero.
        if (std::sscanf(line, "%63s %7s %511s", address, kind, name) == 3)
            names.insert(name);
    }
    // Comparing whole sets catches an additional export as well as a missing one; an empty
    // listing, for instance when the command fails, does not pass either.
    EXPECT_EQ(names, std::set<std::string>{"GetProcessorFactory"});

    // Mangled names of internal functions. Looking them up must fail, which checks through the
    // loader what the listing above shows.
    for (const char* internal : {"_ZN7Velmora9Processor15HarvenProcessorC1Ev", "_ZN10CSingletonI4CLogE8InstanceEv",
                                 "_ZN7Velmora15NKSHostNotifier4SendEiPKvi", "_ZN7Velmora14NKSPluginCanDoEPKc"})
        EXPECT_EQ(Platform::GetSymbol(mLibrary, internal), nullptr) << internal;
}

TEST_F(ProcessorModule, EveryFactoryCallGivesANewFactoryWithTheSameTexts)
{
    IProcessorFactory* second = mGetFactory();
    ASSERT_NE(second, nullptr);
    // The factory is not shared: whoever calls the export gets an object of their own and has to
    // delete it, as is done below.
    EXPECT_NE(second, mFactory);
    for (IProcessorFactory* factory : {mFactory, second}) {
        EXPECT_EQ(factory->GetInterfaceVersion(), 2);
        EXPECT_STREQ(IProcessorFactory::TextAt(*factory, IProcessorFactory::kVersionOffset), "?.?.?");
        EXPECT_STREQ(IProcessorFactory::TextAt(*factory, IProcessorFactory::kVendorOffset), "Velmora");
        EXPECT_STREQ(IProcessorFactory::TextAt(*factory, IProcessorFactory::kNameOffset), "Harven");
    }
    delete second;
}

TEST_F(ProcessorModule, InfoIsZeroUntilInitialize)
{
    const ProcessorInfo* info = mProcessor->GetInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mParameterNumber, 0);
    EXPECT_EQ(info->mOutputNumber, 0);
    EXPECT_EQ(info->mInputNumber, 0);

    ASSERT_TRUE(mProcessor->Initialize(nullptr));
    // The address stays the same and the values are filled in place, so a pointer taken before
    // Initialize shows the new numbers.
    EXPECT_EQ(mProcessor->GetInfo(), info);
    EXPECT_EQ(info->mParameterNumber, 2252);
    EXPECT_EQ(info->mOutputNumber, 2);
    EXPECT_EQ(info->mInputNumber, 0);
}

TEST_F(ProcessorModule, ParamInfoWritesIdsAndTheDataParameterOnly)
{
    Start();
    ParamInfo info;
    std::uint32_t id = 77;
    // With 2252 parameters the last index is 2251, so this is the first one out of range. A
    // refused query must leave id at 77.
    EXPECT_FALSE(mProcessor->GetParamInfo(2252, id, info));
    EXPECT_EQ(id, 77u);
    EXPECT_FALSE(mProcessor->GetParamInfoById(5000, info));

    // The host's pre-fill stays where the engine has nothing to say.
    ParamInfo text;
    text.mMin = -3.0f;
    text.mMax = 7.0f;
    text.mValuesNb = 9;
    text.mReserved = 4;
    // For this parameter the type and the data size are written, and the four fields filled in
    // above must come back as they were.
    ASSERT_TRUE(mProcessor->GetParamInfo(2121, id, text));
    EXPECT_EQ(id, 2121u);
    EXPECT_EQ(text.mType, kType_Data);
    EXPECT_EQ(text.mDataSize, 256u);
    EXPECT_EQ(text.mMin, -3.0f);
    EXPECT_EQ(text.mMax, 7.0f);
    EXPECT_EQ(text.mValuesNb, 9);
    EXPECT_EQ(text.mReserved, 4);

    ParamInfo plain;
    ASSERT_TRUE(mProcessor->GetParamInfoById(2251, plain));
    EXPECT_EQ(plain.mType, kType_Float);
    EXPECT_EQ(plain.mDataSize, 0u);
}

TEST_F(ProcessorModule, StateChunkIsTheProgramRecord)
{
    Start();
    std::uint64_t size = 0;
    // A null buffer asks for the size: the call succeeds and sets size to 5408.
    EXPECT_TRUE(mProcessor->GetState(nullptr, size));
    EXPECT_EQ(size, 5408u);

    std::vector<std::uint8_t> buffer(5408, 0xAB);
    size = 100;
    // With 100 bytes offered the call fails, reports the size it needs and writes nothing, which
    // the unchanged 0xAB shows.
    EXPECT_FALSE(mProcessor->GetState(buffer.data(), size));
    EXPECT_EQ(size, 5408u);
    EXPECT_EQ(buffer[0], 0xAB);

    std::vector<std::uint8_t> chunk(5408);
    // A pattern that differs from byte to byte, so that words moved to another place are noticed.
    for (std::size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<std::uint8_t>(i * 7 + 3);
    EXPECT_TRUE(mProcessor->SetState(chunk.data(), chunk.size()));
    size = buffer.size();
    ASSERT_TRUE(mProcessor->GetState(buffer.data(), size));
    // Restoring applies the chunk; the one word it can change is the edited patch (byte 5400),
    // which follows card 0 when no card plays the stored one. A parameter value that is not
    // finite or lies outside its range is made safe, so those words are compared only where the
    // chunk holds a value every range takes (0..1; the zone keys start at 24).
    for (std::size_t i = 5400; i < 5404; ++i)
        buffer[i] = chunk[i];
    constexpr std::size_t kZoneKeysFirst = 4844, kZoneKeysEnd = 4924;
    std::size_t compared = 0;
    // The chunk is walked in words of four bytes, read as floats. The first word, bytes 3, 10, 17,
    // 24, is a tiny positive number and is compared; the third, bytes 59, 66, 73, 80, is far above
    // 1 and is skipped.
    for (std::size_t word = 0; word < chunk.size(); word += 4) {
        float value = 0.0f;
        std::memcpy(&value, chunk.data() + word, sizeof value);
        // A NaN fails both range tests and is left out without a check of its own.
        const bool anyRange = value >= 0.0f && value <= 1.0f && (word < kZoneKeysFirst || word >= kZoneKeysEnd);
        // Words from byte 5124 up to 5340 are compared whatever their value, so that part must
        // come back bit for bit.
        if (!anyRange && (word < 5124 || word >= 5340))
            continue;
        ++compared;
        EXPECT_EQ(std::memcmp(buffer.data() + word, chunk.data() + word, 4), 0) << "byte " << word;
    }
    // Keeps the filter honest: if it skipped nearly everything, the loop would pass without having
    // compared much.
    EXPECT_GT(compared, 300u);
}

TEST_F(ProcessorModule, DataParametersAreOnlySentOut)
{
    Start();
    std::uint32_t size = 99;
    std::uint8_t data[4] = {};
    EXPECT_TRUE(mProcessor->GetParameterData(2121, data, size));
    // Success with size 0 means there is nothing to fetch; the 99 put in beforehand shows that the
    // size was really written.
    EXPECT_EQ(size, 0u);
    size = 4;
    // Incoming bytes are accepted with true. The test makes no statement about their effect.
    EXPECT_TRUE(mProcessor->OnParameterChange(2121, data, &size));
}

TEST_F(ProcessorModule, ZeroSampleRateFallsBackTo44100WithAWarning)
{
    ASSERT_TRUE(mProcessor->Initialize(&mHandler));
    const float zero = 0.0f;
    testing::internal::CaptureStdout();
    // The zero rate is not an error to the caller: the call returns true and the fallback is
    // announced in the log.
    EXPECT_TRUE(mProcessor->SetSampleRate(&zero));
    const std::string output = CaptureEnd();
    EXPECT_NE(output.find("You're trying to set sample rate to 0, which is not supported. We automatically force "
                          "sample rate to 44100"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("dsp"), std::string::npos);

    // 441 frames are ten blocks of 44 and one frame more, so blocks are really rendered at the
    // fallback rate.
    ProcessData& data = mHost.Prepare(441);
    EXPECT_TRUE(mProcessor->Process(data));
}

// --- processing ----------------------------------------------------------------------------

struct RefusalCase
{
    const char* name;
    // Damages one thing in a call that is otherwise valid, so a refusal can have just that cause.
    // It runs after Prepare, which would undo it.
    void (*spoil)(HostCall& host);
    const char* handlerText;  // expected handler message, or null
    const char* printedText;  // expected text on standard output, or null
};

// There are two ways of reporting. A missing array or channel goes to the handler, while a wrong
// channel count is printed. In each row one of the two texts is null, and the test uses that to
// choose its checks.
const RefusalCase kRefusals[] = {
    {"NoOutputArray", [](HostCall& host) { host.mData.mOutputs = nullptr; }, "Ctor failed or no output channel",
     nullptr},
    {"MissingChannel", [](HostCall& host) { host.mPointers[1] = nullptr; },
     "Output channel 1 empty (2 should have been allocated)", nullptr},
    {"OneOutput", [](HostCall& host) { host.mData.mNumOutputs = 1; }, nullptr,
     "Data output (1) not equal to rebufferize init (2) in Utilities\n"},
    {"ThreeOutputs", [](HostCall& host) { host.mData.mNumOutputs = 3; }, nullptr,
     "Data output (3) not equal to rebufferize init (2) in Utilities\n"},
    {"AnInput", [](HostCall& host) { host.mData.mNumInputs = 1; }, nullptr,
     "Data input (1) bigger than rebufferize init (0) in Utilities\n"},
};

// GoogleTest finds this overload by argument type and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

class ProcessorModuleRefusal : public ProcessorModule, public testing::WithParamInterface<RefusalCase>
{
};

TEST_P(ProcessorModuleRefusal, RefusesAndLeavesTheOutputUntouched)
{
    const RefusalCase& refusal = GetParam();
    Start();
    mHost.Prepare(100);
    refusal.spoil(mHost);

    // Capturing begins after Start, so text printed during initialisation cannot be mistaken for
    // the refusal.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mProcessor->Process(mHost.mData));
    const std::string printed = CaptureEnd();

    // Puts back the pointer that MissingChannel cleared. Untouched reads the buffers themselves,
    // so its result does not depend on this.
    mHost.mPointers = {mHost.mChannels[0].data(), mHost.mChannels[1].data(), mHost.mChannels[2].data()};
    EXPECT_TRUE(mHost.Untouched());
    if (refusal.handlerText != nullptr) {
        ASSERT_EQ(mHandler.mMessages.size(), 1u);
        EXPECT_EQ(mHandler.mMessages[0].first, refusal.handlerText);
        EXPECT_EQ(mHandler.mMessages[0].second, 2);
    } else {
        // A printed refusal must not reach the handler as well.
        EXPECT_TRUE(mHandler.mMessages.empty());
    }
    if (refusal.printedText != nullptr) {
        // A search rather than an equality test, since other text may surround the message.
        EXPECT_NE(printed.find(refusal.printedText), std::string::npos) << printed;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcessorModuleRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(ProcessorModule, RefusesToProcessOutsideInitializeAndTerminate)
{
    // Without a handler the report goes to standard output.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mProcessor->Process(mHost.Prepare(44)));
    EXPECT_NE(CaptureEnd().find("Ctor failed or no output channel\n Warning: Processor Handler not initialized\n"),
              std::string::npos);
    EXPECT_TRUE(mHost.Untouched());

    Start();
    EXPECT_TRUE(mProcessor->Process(mHost.Prepare(44)));
    EXPECT_TRUE(mProcessor->Terminate());
    EXPECT_FALSE(mProcessor->Process(mHost.Prepare(44)));
    EXPECT_TRUE(mHost.Untouched());
    // This one message comes from the call after Terminate. The handler is therefore still used at
    // that point and has to outlive Terminate.
    EXPECT_EQ(mHandler.mMessages.size(), 1u);

    // A terminated processor can be initialised again and then renders, here without setting a new
    // sample rate.
    ASSERT_TRUE(mProcessor->Initialize(&mHandler));
    EXPECT_TRUE(mProcessor->Process(mHost.Prepare(44)));
}

/** Plays `calls` (frame counts) through `processor` with note events at absolute frames and
    returns the concatenated left and right output; checks each call's outgoing card packets. */
std::vector<float> PlaySeries(IProcessor& processor, const std::vector<std::int32_t>& calls)
{
    struct TimedNote
    {
        std::int32_t frame;
        std::uint8_t status, key, velocity;
    };
    // Frames count from the start of the series. The list mixes two channels and both ways of
    // ending a note, status 0x80 and 0x90 with velocity 0.
    const TimedNote notes[] = {{0, 0x90, 60, 100}, {50, 0x90, 64, 90}, {130, 0x91, 67, 80},
                               {600, 0x80, 60, 0}, {2000, 0x90, 64, 0}, {4200, 0x81, 67, 0}};

    HostCall host;
    std::vector<float> output;
    std::int32_t start = 0;
    for (std::int32_t frames : calls) {
        std::vector<MIDIPacket> events;
        for (const TimedNote& note : notes) {
            // The interval is half open, so a note belongs to one call and a call of zero frames
            // takes none. In the uneven series the note at 50 falls into the call that starts at
            // 44 and gets offset 6.
            if (note.frame >= start && note.frame < start + frames) {
                MIDIPacket packet;
                packet.mStatus = note.status;
                packet.mData1 = note.key;
                packet.mData2 = note.velocity;
                packet.mOffset = note.frame - start;
                packet.mLength = 3;
                events.push_back(packet);
            }
        }
        ProcessData& data = host.Prepare(frames);
        data.mMidiIn = events.data();
        data.mNumMidiIn = static_cast<std::uint32_t>(events.size());
        EXPECT_TRUE(processor.Process(data));
        // Eight packets with ids 2107 to 2114, all at offset 0, come with each call, even one of
        // zero frames.
        EXPECT_EQ(data.mNumParamsOut, 8u);
        for (std::uint32_t c = 0; c < data.mNumParamsOut; ++c) {
            EXPECT_EQ(data.mParamsOut[c].mId, 2107 + c);
            EXPECT_EQ(data.mParamsOut[c].mOffset, 0);
        }
        for (int c = 0; c < 2; ++c) {
            // Runs over the whole buffer rather than the call's frames, so that writes past the
            // end are seen too.
            for (std::int32_t t = 0; t < kMaxFrames; ++t) {
                const float sample = host.mChannels[c][static_cast<std::size_t>(t)];
                if (t >= frames)
                    EXPECT_EQ(sample, kUntouched) << "written beyond the call at " << t;
                else
                    EXPECT_TRUE(std::isfinite(sample)) << "frame " << start + t;
            }
        }
        output.insert(output.end(), host.mChannels[0].begin(), host.mChannels[0].begin() + frames);
        output.insert(output.end(), host.mChannels[1].begin(), host.mChannels[1].begin() + frames);
        start += frames;
    }
    // Channels were interleaved per call above; sort them into one stream per channel.
    std::vector<float> left, right;
    std::size_t position = 0;
    for (std::int32_t frames : calls) {
        // A call left its left samples and then its right ones. For calls of 1 and 43 frames the
        // stored order is 1 left, 1 right, 43 left, 43 right, so the second call starts at
        // position 2.
        left.insert(left.end(), output.begin() + position, output.begin() + position + frames);
        right.insert(right.end(), output.begin() + position + frames, output.begin() + position + 2 * frames);
        position += 2 * static_cast<std::size_t>(frames);
    }
    // The result is the complete left stream followed by the complete right one; callers find the
    // right channel at the total frame count.
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

TEST_F(ProcessorModule, OutputDoesNotDependOnHowTheHostCutsItsCalls)
{
    // Two processors hear the same notes at the same frames, one in uneven calls, one in large
    // ones: block by block they render the same, so the streams must match sample for sample,
    // and the first block of either is the silence rendered before the first block.
    IProcessor* other = mFactory->CreateProcessor();
    ASSERT_NE(other, nullptr);
    for (IProcessor* processor : {mProcessor, other}) {
        ASSERT_TRUE(processor->Initialize(nullptr));
        const float rate = 48000.0f;
        ASSERT_TRUE(processor->SetSampleRate(&rate));
    }

    const std::vector<std::int32_t> uneven = {1, 43, 44, 45, 100, 4096, 10, 34, 0, 2, 4095};
    std::int32_t total = 0;
    for (std::int32_t frames : uneven)
        total += frames;
    // The uneven calls add up to 8470 frames, so the last large call has 278. Changes to the list
    // must keep this remainder between 0 and kMaxFrames, or it no longer fits the buffers.
    const std::vector<std::int32_t> large = {4096, 4096, total - 8192};

    const std::vector<float> a = PlaySeries(*mProcessor, uneven);
    const std::vector<float> b = PlaySeries(*other, large);
    // The fixture does not know this processor, so it has to be deleted here, before TearDown
    // unloads the module.
    other->Terminate();
    delete other;

    ASSERT_EQ(a.size(), 2u * static_cast<std::size_t>(total));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << (i < static_cast<std::size_t>(total) ? "left " : "right ") << i % total;
    for (std::size_t channel = 0; channel < 2; ++channel)
        for (std::size_t t = 0; t < 44; ++t)
            EXPECT_EQ(a[channel * static_cast<std::size_t>(total) + t], 0.0f) << "frame " << t;
}

TEST_F(ProcessorModule, NothingGoesOutWhenNothingChanged)
{
    Start();
    // The zero-frame call completes no block and still has to return the eight card packets.
    for (std::int32_t frames : {44, 100, 0}) {
        ProcessData& data = mHost.Prepare(frames);
        ASSERT_TRUE(mProcessor->Process(data));
        EXPECT_EQ(data.mNumParamsOut, 8u); // the card packets, every call
        EXPECT_EQ(data.mNumMidiOut, 0u);
        // An empty outgoing list is a null pointer together with a count of 0.
        EXPECT_EQ(data.mMidiOut, nullptr);
        EXPECT_EQ(data.mNumDataOut, 0u);
        EXPECT_EQ(data.mDataOut, nullptr);
    }
}

TEST_F(ProcessorModule, FloatingPointModeIsTheHostsAfterEveryCall)
{
    Start();
    const unsigned int hostMode = _mm_getcsr();
    const unsigned int flushBits = 0x8040;
    // Both starting modes are needed. Code that simply cleared the flush bits on the way out would
    // pass with the first and fail with the second, and code that left them set would do the
    // opposite.
    for (unsigned int mode : {hostMode & ~flushBits, hostMode | flushBits}) {
        _mm_setcsr(mode);
        // From a fresh start 4096 frames complete 93 blocks, so the mode is really switched during
        // the call.
        ASSERT_TRUE(mProcessor->Process(mHost.Prepare(4096)));
        EXPECT_EQ(_mm_getcsr(), mode);
    }
    // The register belongs to the thread, so it is put back for the tests that follow.
    _mm_setcsr(hostMode);
}

// --- real-time safety ------------------------------------------------------------------------

TEST_F(ProcessorModule, ProcessNeitherAllocatesNorLocks)
{
    if (!RealTimeProbe::Available())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";

    {
        // The probe sees the module's allocations and locks: creating and initialising a second
        // processor allocates its engine and block lists, and its first log line takes the
        // logger's locks.
        RealTimeProbe probe;
        IProcessor* other = mFactory->CreateProcessor();
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(other->Initialize(nullptr));
        const float zero = 0.0f;
        testing::internal::CaptureStdout();
        other->SetSampleRate(&zero);
        CaptureEnd();
        // This is the control for the zeros expected below: counters that could not see into the
        // module would give zero whatever it did.
        EXPECT_GT(probe.NewCalls(), 0u);
        EXPECT_GT(probe.Locks(), 0u);
        other->Terminate();
        delete other;
    }

    Start();
    std::vector<MIDIPacket> events;
    for (std::uint8_t key = 40; key < 80; ++key) {
        MIDIPacket on;
        on.mStatus = 0x90;
        on.mData1 = key;
        on.mData2 = 100;
        on.mLength = 3;
        // Scatters the 40 keys over offsets 0 to 193; key 40 gives 1480 % 200 - 5 = 75. In the
        // short calls most of these lie past the end, so moving offsets to the last frame is
        // exercised as well.
        on.mOffset = key * 37 % 200 - 5;
        events.push_back(on);
        MIDIPacket off = on;
        // Odd keys end with a real note-off and even keys with a note-on of velocity 0, so both
        // release paths are measured.
        off.mStatus = key % 2 ? 0x80 : 0x90;
        off.mData2 = 0;
        off.mOffset += 60;
        events.push_back(off);
        MIDIPacket pressure = on;
        pressure.mStatus = 0xA0;
        events.push_back(pressure);
    }
    std::vector<ParameterPacket> params;
    // Steps of 13 give 174 changes spread over the whole id range, with offsets from 0 to 149.
    for (std::uint32_t id = 0; id < 2252; id += 13) {
        ParameterPacket change;
        change.mId = id;
        change.mOffset = static_cast<std::int32_t>(id % 150);
        change.mValue = 0.5f;
        params.push_back(change);
    }
    std::uint8_t bytes[16] = {};
    // Incoming bytes for the data parameter, so that input path runs under the probe too.
    DataPacket blob;
    blob.mId = 2121;
    blob.mSize = sizeof bytes;
    blob.mData = bytes;

    std::uint64_t newCalls = 0, mallocCalls = 0, locks = 0;
    // One round brings 4336 frames, which leaves 24 of a block. The second round thus starts with
    // 24 gathered frames and the third with 4, and the same calls cut the blocks at other places.
    for (int round = 0; round < 3; ++round) {
        for (std::int32_t frames : {1, 43, 44, 45, 100, 4096, 7}) {
            ProcessData& data = mHost.Prepare(frames);
            data.mMidiIn = events.data();
            data.mNumMidiIn = static_cast<std::uint32_t>(events.size());
            data.mParamsIn = params.data();
            data.mNumParamsIn = static_cast<std::uint32_t>(params.size());
            data.mDataIn = &blob;
            data.mNumDataIn = 1;
            // Created after the buffers and lists are ready, so the test's own preparation is not
            // counted against the module.
            RealTimeProbe probe;
            EXPECT_TRUE(mProcessor->Process(data));
            newCalls += probe.NewCalls();
            mallocCalls += probe.MallocCalls();
            locks += probe.Locks();
        }
    }
    // The counts are summed over all 21 calls, so a single allocation or lock in one of them is
    // enough to fail.
    EXPECT_EQ(newCalls, 0u);
    EXPECT_EQ(mallocCalls, 0u);
    EXPECT_EQ(locks, 0u);
}

} // namespace
