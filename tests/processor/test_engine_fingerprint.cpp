// The engine's fingerprint: a table of performances played through the module, each reduced to
// one 64-bit hash of every output sample's bits, every outgoing packet and the state chunk left at
// the end. The golden hashes were recorded from the engine as it stood before its code was
// reorganised; a change meant to keep the sound must keep every hash. A change meant to alter the
// sound updates the table from the failure messages, which print the new hash of each row.

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <ostream>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "processor/LoadedModule.h"
#include "processor/engine/program/ParameterList.h"
#include "processor/shell/ProcessorInterfaces.h"

using namespace Velmora::Processor;

namespace {

// Plays repeatable sequences of notes and parameter changes through a processor created by the
// loaded module and compares one hash of the result with a recorded value. A Performance drives an
// IProcessor through one Scenario: rate, state round trip, settings, then for each host call new
// events, Process, and the outputs folded into a Fingerprint. Its random choices come from one
// Dice, so a draw added, removed or moved changes what follows it. The fixture gives each test a
// freshly initialised processor, and one more test plays a program carried from one processor to
// another as a state chunk.
constexpr const char* kModulePath = HARVEN_PROCESSOR_MODULE_PATH;
constexpr std::uint64_t kStateSize = 5408;

using G1 = GlobalParam1;
using G2 = GlobalParam2;
constexpr std::uint32_t Id(G1 param) { return ParameterList::IdOf(param); }
constexpr std::uint32_t Id(G2 param) { return ParameterList::IdOf(param); }

/** FNV-1a, 64 bits. */
class Fingerprint
{
public:
    // Works on raw bytes, so 0.0 and -0.0 differ and a change in the last bit of one sample
    // changes the hash. No lengths or separators go in: only the byte stream counts.
    void Add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            // Xor before multiply is what makes this the 1a variant; swapping the two steps would
            // change the recorded hashes. The product wraps modulo 2^64.
            mHash ^= bytes[i];
            mHash *= 0x100000001b3ull;
        }
    }
    // Hashes the object's memory as it lies, padding included, so T needs a layout without padding
    // or pointers for the hash to repeat from run to run.
    template <class T>
    void AddValue(const T& value)
    {
        Add(&value, sizeof value);
    }
    std::uint64_t Value() const { return mHash; }

private:
    std::uint64_t mHash = 0xcbf29ce484222325ull;
};

/** A small deterministic generator, so the performances are the same on every machine. */
class Dice
{
public:
    // Unsigned arithmetic wraps modulo 2^32, and seed 0 gives the valid state 1.
    explicit Dice(std::uint32_t seed) : mState(seed * 2654435761u + 1u) {}
    std::uint32_t Next()
    {
        mState = mState * 1664525u + 1013904223u;
        // The lowest bit of this kind of generator merely alternates between 0 and 1, and its
        // neighbours have short periods too. Dropping eight bits keeps small ranges such as
        // Below(2) from following that pattern.
        return mState >> 8;
    }
    // Gives 0 to n - 1; n has to be positive, since 0 would divide by zero.
    std::int32_t Below(std::int32_t n) { return static_cast<std::int32_t>(Next() % static_cast<std::uint32_t>(n)); }
    // Both ends can occur: 0 gives 0.0 and 0xFFFF gives exactly 1.0.
    float Unit() { return static_cast<float>(Next() & 0xFFFF) / 65535.0f; }

private:
    std::uint32_t mState;
};

/** Parameters a performance may set at random: every float parameter of the patches and the
    globals except those that stop the sound, load presets or only talk to the editor. */
bool MayRandomise(std::uint32_t id)
{
    const std::uint32_t excluded[] = {Id(G1::kVOLUME),           Id(G2::kCURRENT_EDITED_PATCH),
                                      Id(G2::kPATCH_PROGRAMMER_HIGH), Id(G2::kPATCH_PROGRAMMER_LOW),
                                      Id(G2::kALL_NOTES_OFF),    Id(G2::kPANIC),
                                      Id(G2::kPRESET_LOADING),   Id(G2::kTOOLTIP_TEXT),
                                      Id(G2::kTOOLTIP_UPDATE)};
    for (std::uint32_t e : excluded)
        if (id == e)
            return false;
    // Relies on the ids from the first of these to the last being consecutive.
    if (id >= Id(G2::kLED_VOIE1) && id <= Id(G2::kLED_VOIE8))
        return false;
    // Callers draw ids from 0..2123, so the gaps 549..999 and 1352..1999 are rejected here and at
    // most 1025 of the 2124 ids pass. With 400 random settings, roughly 190 parameters are set,
    // repeats included. A rejected id draws no value, so changing this filter shifts the draws
    // after it and with them the hashes of the seeded rows.
    return id < 549 || (id >= 1000 && id < 1352) || (id >= 2000 && id < 2124);
}

// One row of the table. `calls` needs at least one positive size, or the play loop would never
// end, and no size above 4096, the length of the output buffers. The last call is played whole:
// 22050 frames in calls of 512 make 44 calls and 22528 frames. With `frames` 0 only the state
// round trip and the settings take place.
struct Scenario
{
    const char* name;
    float rate;
    std::vector<std::int32_t> calls;               ///< host call sizes, repeated to the end
    std::int32_t frames;                           ///< frames played
    std::vector<std::pair<std::uint32_t, float>> settings; ///< before the first call
    std::uint32_t seed;                            ///< performance; 0 = the fixed chord only
    std::int32_t randomSettings;                   ///< random parameters set before the first call
    std::int32_t restartFrame;                     ///< Terminate, Initialize, new rate here; 0 = none
    float restartRate;
    std::uint64_t golden;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in Scenario's namespace; without
// it a failing row would be printed as raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

/** One host's run of a scenario, folded into the fingerprint as it plays. */
class Performance
{
public:
    // Keeps a reference to the scenario, which therefore has to outlive the performance.
    Performance(IProcessor& processor, const Scenario& scenario)
        : mProcessor(processor), mScenario(scenario), mDice(scenario.seed)
    {
    }

    std::uint64_t Play()
    {
        Fingerprint print;
        const float rate = mScenario.rate;
        EXPECT_TRUE(mProcessor.SetSampleRate(&rate));
        // The program held reaches the engine the way a restored state does.
        std::vector<std::uint8_t> state(kStateSize);
        std::uint64_t size = state.size();
        EXPECT_TRUE(mProcessor.GetState(state.data(), size));
        EXPECT_TRUE(mProcessor.SetState(state.data(), size));
        for (const auto& setting : mScenario.settings)
            EXPECT_TRUE(mProcessor.SetParameter(setting.first, setting.second));
        // Counts draws, not parameters set. These draws come from the same Dice as the events, so
        // another count also changes the notes played later.
        for (std::int32_t i = 0; i < mScenario.randomSettings; ++i) {
            const std::uint32_t id = static_cast<std::uint32_t>(mDice.Below(2124));
            if (MayRandomise(id))
                mProcessor.SetParameter(id, mDice.Unit());
        }

        std::vector<float> left(4096), right(4096);
        float* outputs[2] = {left.data(), right.data()};
        std::int32_t start = 0;
        std::size_t call = 0;
        while (start < mScenario.frames) {
            // Tested only between calls, so the restart falls on the first call boundary at or
            // after restartFrame. With kOddCalls and 20000 it comes at frame 20318: nine rounds of
            // 2137 frames and then 1085 more. The settings are not sent again, so what plays on is
            // what the processor itself has kept.
            if (mScenario.restartFrame > 0 && start >= mScenario.restartFrame && !mRestarted) {
                mRestarted = true;
                EXPECT_TRUE(mProcessor.Terminate());
                EXPECT_TRUE(mProcessor.Initialize(nullptr));
                EXPECT_TRUE(mProcessor.SetSampleRate(&mScenario.restartRate));
            }
            const std::int32_t frames = mScenario.calls[call++ % mScenario.calls.size()];
            // Has to run before the packet pointers are taken below, since adding packets can
            // reallocate the vectors.
            MakeEvents(start, frames);
            ProcessData data;
            data.mSampleRate = mRestarted ? mScenario.restartRate : mScenario.rate;
            // Tempo and transport follow from the seed: 13 gives 160 and playing, 24 gives 130 and
            // stopped. A new seed therefore changes more than the notes.
            data.mTempo = 100.0f + static_cast<float>(mScenario.seed % 7) * 10.0f;
            data.mPlaying = mScenario.seed % 2 == 1 ? 1 : 0;
            data.mOutputs = outputs;
            data.mNumOutputs = 2;
            data.mNumFrames = frames;
            data.mMidiIn = mMidi.data();
            data.mNumMidiIn = static_cast<std::uint32_t>(mMidi.size());
            data.mParamsIn = mParams.data();
            data.mNumParamsIn = static_cast<std::uint32_t>(mParams.size());
            EXPECT_TRUE(mProcessor.Process(data));
            for (std::int32_t t = 0; t < frames; ++t)
                mPeak = std::max({mPeak, std::fabs(left[static_cast<std::size_t>(t)]),
                                  std::fabs(right[static_cast<std::size_t>(t)])});
            // Left and right are added call by call, so the same sound cut into other call sizes
            // gives another hash. Only the frames of this call count, not the rest of the buffers.
            print.Add(left.data(), sizeof(float) * static_cast<std::size_t>(frames));
            print.Add(right.data(), sizeof(float) * static_cast<std::size_t>(frames));
            for (std::uint32_t i = 0; i < data.mNumParamsOut; ++i)
                print.AddValue(data.mParamsOut[i]);
            for (std::uint32_t i = 0; i < data.mNumMidiOut; ++i) {
                const MIDIPacket& m = data.mMidiOut[i];
                // Field by field, which keeps any padding in the packet out of the hash; mLength
                // takes no part in it.
                print.AddValue(m.mStatus);
                print.AddValue(m.mData1);
                print.AddValue(m.mData2);
                print.AddValue(m.mOffset);
            }
            for (std::uint32_t i = 0; i < data.mNumDataOut; ++i) {
                print.AddValue(data.mDataOut[i].mId);
                print.Add(data.mDataOut[i].mData, data.mDataOut[i].mSize);
            }
            start += frames;
        }
        size = state.size();
        EXPECT_TRUE(mProcessor.GetState(state.data(), size));
        EXPECT_EQ(size, kStateSize);
        // Makes the hash cover stored values that cannot be heard in these notes.
        print.Add(state.data(), state.size());
        return print.Value();
    }

    /** The largest magnitude played: a fingerprint of silence would pin nothing. */
    float Peak() const { return mPeak; }

private:
    void AddNote(std::uint8_t status, std::int32_t key, std::int32_t velocity, std::int32_t offset)
    {
        MIDIPacket packet;
        packet.mStatus = status;
        packet.mData1 = static_cast<std::uint8_t>(key);
        packet.mData2 = static_cast<std::uint8_t>(velocity);
        packet.mOffset = offset;
        packet.mLength = 3;
        mMidi.push_back(packet);
    }

    void AddParam(std::uint32_t id, float value, std::int32_t offset)
    {
        ParameterPacket packet;
        packet.mId = id;
        packet.mOffset = offset;
        packet.mValue = value;
        mParams.push_back(packet);
    }

    /** The events of one call: a fixed chord at the start, then (with a seed) notes on three
        channels with varied velocities, releases, poly pressure, wheels, pedals, program
        changes of cards and an occasional global change, each at a frame of the call. */
    void MakeEvents(std::int32_t start, std::int32_t frames)
    {
        // Packets belong to one call only, whereas mHeld lives on across calls and even across a
        // restart, so a release can arrive for a note begun before it.
        mMidi.clear();
        mParams.clear();
        // The velocities come to 94, 97 and 102, and the offsets to 0, 7 and 16, cut to the last
        // frame of a short call. The first call must not be empty: start would stay 0, giving an
        // offset of -1 and the chord a second time. These keys do not enter mHeld, so they are
        // released only if a random note on channel 0 hits the same key.
        if (start == 0)
            for (std::int32_t key : {48, 55, 64})
                AddNote(0x90, key, 70 + key / 2, std::min(key - 48, frames - 1));
        if (mScenario.seed == 0 || frames == 0)
            return;
        // Whole division, so calls shorter than 97 frames carry no random events; one round of
        // kOddCalls has 1 + 3 + 5 + 10 = 19.
        const std::int32_t events = frames / 97;
        for (std::int32_t e = 0; e < events; ++e) {
            // Offsets are drawn independently and the packets are not sorted, so the processor
            // receives them out of frame order within a call.
            const std::int32_t offset = mDice.Below(frames);
            const std::int32_t channel = mDice.Below(3);
            switch (mDice.Below(12)) {
            case 0: case 1: case 2: {
                const std::int32_t key = 30 + mDice.Below(80);
                // Velocity starts at 1 because a note-on with velocity 0 means a release in MIDI.
                AddNote(static_cast<std::uint8_t>(0x90 | channel), key, 1 + mDice.Below(127), offset);
                mHeld.push_back(key | channel << 8);
                break;
            }
            case 3: case 4:
                // With nothing held the event is dropped, though its offset, channel and kind have
                // already been drawn.
                if (!mHeld.empty()) {
                    const std::int32_t held = static_cast<std::int32_t>(mHeld.size());
                    const std::size_t which = static_cast<std::size_t>(mDice.Below(held));
                    const std::int32_t note = mHeld[which];
                    mHeld.erase(mHeld.begin() + static_cast<std::ptrdiff_t>(which));
                    const bool zeroVelocity = mDice.Below(2) == 0;
                    // Both MIDI forms of a release are sent. The channel comes from the held note,
                    // not from the one drawn above: key 60 on channel 2 is held as 572, and 572 >>
                    // 8 gives 2, 572 & 0x7F gives 60.
                    AddNote(static_cast<std::uint8_t>((zeroVelocity ? 0x90 : 0x80) | (note >> 8)), note & 0x7F,
                            zeroVelocity ? 0 : mDice.Below(128), offset);
                }
                break;
            case 5:
                AddNote(static_cast<std::uint8_t>(0xA0 | channel), 30 + mDice.Below(80), mDice.Below(128), offset);
                break;
            case 6: AddParam(Id(G1::kPITCH_WHEEL_CONTROL), mDice.Unit(), offset); break;
            case 7: AddParam(Id(G1::kMODULATION_WHEEL_CONTROL), mDice.Unit(), offset); break;
            case 8:
                AddParam(mDice.Below(2) == 0 ? Id(G1::kFOOT_WHEEL_CONTROL) : Id(G2::kAFTERTOUCH_CONTROL),
                         mDice.Unit(), offset);
                break;
            case 9: AddParam(Id(G2::kHOLD_CONTROL), static_cast<float>(mDice.Below(2)), offset); break;
            case 10:
                // Adding 0 to 7 to the first id relies on the eight ids being consecutive; the
                // value is one of the steps 0, 1/7 up to 1.
                AddParam(Id(G2::kNUM_PATCH_VOIE1) + static_cast<std::uint32_t>(mDice.Below(8)),
                         static_cast<float>(mDice.Below(8)) / 7.0f, offset);
                break;
            default: {
                const std::uint32_t id = static_cast<std::uint32_t>(mDice.Below(2124));
                if (MayRandomise(id))
                    AddParam(id, mDice.Unit(), offset);
                break;
            }
            }
        }
    }

    IProcessor& mProcessor;
    const Scenario& mScenario;
    Dice mDice;
    bool mRestarted = false;
    float mPeak = 0.0f;
    std::vector<MIDIPacket> mMidi;
    std::vector<ParameterPacket> mParams;
    std::vector<std::int32_t> mHeld; ///< key | channel << 8
};

// One round is 2137 frames. The empty call still goes through Process, without events, and may
// stand anywhere but first, since the opening chord depends on the first call having frames.
const std::vector<std::int32_t> kOddCalls = {1, 43, 44, 45, 100, 333, 7, 512, 0, 1023, 29};

// RestoredStatePlaysToTheRecordedHash picks row 9, RandomProgramD, by index, so a row inserted
// above it would change what that test plays.
const Scenario kScenarios[] = {
    {"DefaultProgram", 44100.0f, {512}, 22050, {}, 0, 0, 0, 0.0f, 0xaed383aea7af045dull},
    {"DefaultProgramOddCalls96k", 96000.0f, kOddCalls, 40000, {}, 0, 0, 0, 0.0f, 0x06d3106f99490defull},
    {"EffectsAndRingOn", 48000.0f, kOddCalls, 30000,
     {{Id(G2::kON_CHORUS), 1.0f}, {Id(G2::kTYPE_CHORUS), 0.5f}, {Id(G2::kON_DELAI), 1.0f},
      {Id(G1::kDRY_WET_DELAI), 0.6f}, {Id(G1::kDEPTH_DELAI), 0.7f}, {Id(G2::kON_RINGMOD), 1.0f},
      {Id(G1::kRING_MODULATION), 0.8f}, {Id(G1::kRING_DEPTH), 0.7f},
      {Id(G2::kRING_MOD_VOIE1), 1.0f}, {Id(G2::kRING_MOD_VOIE2), 0.5f},
      {Id(G2::kEFFETS_VOIE1), 1.0f}, {Id(G2::kEFFETS_VOIE2), 1.0f}},
     7, 0, 0, 0.0f, 0xe733029e100988ffull},
    {"Zones", 44100.0f, {256, 77}, 30000,
     {{Id(G2::kZONE1_INPUT), 0.5f / 16.0f}, {Id(G2::kZONE1_SUP), 0.4f},
      {Id(G2::kZONE2_INPUT), 1.5f / 16.0f}, {Id(G2::kZONE2_MODE), 1.0f},
      {Id(G2::kZONE3_INPUT), 1.0f}, {Id(G2::kZONE3_INF), 0.5f}, {Id(G2::kZONE3_MODE), 0.3f},
      {Id(G2::kAFFECTE_VOIE2), 0.375f}, {Id(G2::kAFFECTE_VOIE3), 0.375f},
      {Id(G2::kAFFECTE_VOIE4), 0.625f}, {Id(G2::kAFFECTE_VOIE5), 0.625f},
      {Id(G2::kNUM_PATCH_VOIE3), 2.0f / 7.0f}, {Id(G2::kNUM_PATCH_VOIE5), 4.0f / 7.0f}},
     11, 0, 0, 0.0f, 0x53c1e2245f7056caull},
    {"Arpeggiator", 48000.0f, {128}, 40000,
     {{Id(G2::kZONE1_ARP), 1.0f}, {Id(G2::kARP_PLAY), 1.0f}, {Id(G2::kARP_MODE), 0.6f},
      {Id(G2::kARP_OCTAVE), 0.7f}, {Id(G2::kARP_SPEED), 0.8f}, {Id(G2::kARP_REPEAT), 0.3f},
      {Id(G2::kARP_HOLD), 0.5f}},
     13, 0, 0, 0.0f, 0xcf732f94e7219f69ull},
    {"ArpeggiatorTempoSync", 44100.0f, kOddCalls, 30000,
     {{Id(G2::kZONE1_ARP), 1.0f}, {Id(G2::kARP_PLAY), 1.0f}, {Id(G2::kARP_SYNC), 1.0f},
      {Id(G2::kARP_MODE), 0.2f}, {Id(G2::kSYNC_DELAI), 1.0f}, {Id(G2::kON_DELAI), 1.0f}},
     5, 0, 0, 0.0f, 0xac789957b73b4eccull},
    {"RandomProgramA", 44100.0f, kOddCalls, 30000, {}, 21, 400, 0, 0.0f, 0x793e8a2e3cc14cb4ull},
    {"RandomProgramB", 48000.0f, {64, 1000}, 30000, {}, 22, 800, 0, 0.0f, 0x4255c25057e04c45ull},
    {"RandomProgramC", 96000.0f, kOddCalls, 40000, {}, 23, 1500, 0, 0.0f, 0x5276172b0fdf8dd5ull},
    {"RandomProgramD", 44100.0f, {441}, 30000, {}, 24, 3000, 0, 0.0f, 0xb4d138f5f7e5a2ddull},
    {"RandomProgramE", 48000.0f, {17, 300}, 30000, {}, 25, 3000, 0, 0.0f, 0x2a3e31c8872da2e8ull},
    {"RandomProgramF", 96000.0f, {4096}, 40000, {}, 26, 600, 0, 0.0f, 0xb18b6bcdb4d6b649ull},
    {"RestartedAtOtherRate", 44100.0f, kOddCalls, 40000, {}, 27, 500, 20000, 96000.0f, 0xab976ea8b1ec9832ull},
    {"RestartedAtSameRate", 48000.0f, {500}, 30000, {}, 28, 500, 15000, 48000.0f, 0xbacc3ee0fd4ec1edull},
};

// Only the TEST_P body may call GetParam; the TEST_F on this fixture has no parameter.
class EngineFingerprint : public testing::TestWithParam<Scenario>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mModule.Load(kModulePath));
        mFactory = &mModule.Factory();
        mProcessor = mFactory->CreateProcessor();
        ASSERT_NE(mProcessor, nullptr);
        ASSERT_TRUE(mProcessor->Initialize(nullptr));
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even when an assertion in SetUp has failed, so the pointer may
        // still be null. Deleting here, while mModule is alive, matters because the processor's
        // code belongs to the loaded module.
        if (mProcessor != nullptr) {
            mProcessor->Terminate();
            delete mProcessor;
        }
    }

    LoadedModule mModule;
    IProcessorFactory* mFactory = nullptr;
    IProcessor* mProcessor = nullptr;
};

// Formats a hash as a C++ literal, zero-padded to 16 digits, ready to paste into the table. It
// takes 21 characters and the terminator, within the 32 of the buffer.
std::string Hex(std::uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%016" PRIx64 "ull", value);
    return text;
}

TEST_P(EngineFingerprint, RendersAndStateMatchTheRecordedHash)
{
    const Scenario& scenario = GetParam();
    Performance performance(*mProcessor, scenario);
    const std::uint64_t hash = performance.Play();
    EXPECT_GT(performance.Peak(), 1e-3f) << scenario.name << " plays (almost) nothing";
    EXPECT_EQ(hash, scenario.golden) << scenario.name << ": now " << Hex(hash) << ", recorded "
                                     << Hex(scenario.golden);
}

TEST_F(EngineFingerprint, RestoredStatePlaysToTheRecordedHash)
{
    // A random program saved by one processor and restored into this one, then played: the
    // restore path is pinned too.
    Scenario program = kScenarios[9];
    // With no frames, Play only applies the 3000 random draws, leaving a program that has not been
    // played; its hash is not needed.
    program.frames = 0;
    IProcessor* original = mFactory->CreateProcessor();
    ASSERT_NE(original, nullptr);
    ASSERT_TRUE(original->Initialize(nullptr));
    Performance(*original, program).Play();
    std::vector<std::uint8_t> state(kStateSize);
    std::uint64_t size = state.size();
    ASSERT_TRUE(original->GetState(state.data(), size));
    original->Terminate();
    delete original;

    ASSERT_TRUE(mProcessor->SetState(state.data(), size));
    Scenario performance = kScenarios[9];
    // The restored state already holds the random program. Skipping these draws leaves Dice at its
    // start, so the events differ from those of the RandomProgramD row and the test needs a hash
    // of its own.
    performance.randomSettings = 0;
    Performance played(*mProcessor, performance);
    const std::uint64_t hash = played.Play();
    EXPECT_GT(played.Peak(), 1e-3f);
    constexpr std::uint64_t kGolden = 0xd89c1457c06e05cfull;
    EXPECT_EQ(hash, kGolden) << "now " << Hex(hash) << ", recorded " << Hex(kGolden);
}

// The row names become test names, so they have to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Scenarios, EngineFingerprint, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

} // namespace
