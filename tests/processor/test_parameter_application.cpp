// Parameter application seen from the processor: names and ranges, read-back, value texts, and
// what a patch parameter does to the cards that play its patch: the commands they receive, the
// routes of their signal chains and modulation slots, and the sound they make.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "log/LogTestSupport.h"
#include "processor/RealTimeProbe.h"
#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/program/ParameterList.h"
#include "processor/engine/program/ProgramRecord.h"
#include "processor/engine/program/ValueCurves.h"
#include "engine/SpectrumTestSupport.h"
#include "processor/shell/HarvenProcessor.h"

using namespace Velmora::Processor;

namespace {

constexpr float kRate = 48000.0f;
constexpr std::int32_t kBlock = ModuleGeometry::kBlockLength;

using A = PatchParamA;
using B = PatchParamB;
using G1 = GlobalParam1;
using G2 = GlobalParam2;

// One overload per parameter enum: patch parameters need the patch number (0 to 7) to find their
// id, global ones do not.
constexpr std::uint32_t Id(A param, std::int32_t patch) { return ParameterList::IdOf(param, patch); }
constexpr std::uint32_t Id(B param, std::int32_t patch) { return ParameterList::IdOf(param, patch); }
constexpr std::uint32_t Id(G1 param) { return ParameterList::IdOf(param); }
constexpr std::uint32_t Id(G2 param) { return ParameterList::IdOf(param); }

/** The normalised value that stores patch number `patch` in NUM_PATCH_VOIEn. */
float PatchValue(std::int32_t patch) { return static_cast<float>(patch) / 7.0f; }

/** The normalised value that stores selector position `position` of a selector ranging 0..max
    (half a step above the position, so scaling cannot round it down). */
float Selector(std::int32_t position, std::int32_t max)
{
    // Selector(12, 13) is 12.5 / 13, which scales back to 12.5 and truncates to 12. For `position`
    // equal to `max` the result exceeds 1, so the tests pass 1.0f for the last position.
    return (static_cast<float>(position) + 0.5f) / static_cast<float>(max);
}

/** A processor whose value-text buffer the test can read. */
class TestProcessor : public HarvenProcessor
{
public:
    using HarvenProcessor::ApplyStoredValue;

    std::string ValueText(std::uint32_t id)
    {
        // ValueToText leaves its result in the processor's buffer. Returning a std::string copies
        // it, so a later request cannot change a text the test already holds.
        ValueToText(id);
        return mValueText;
    }
};

// Gives each test a freshly initialised processor. Most tests drive it directly through
// SetParameter and then inspect the engine's voices and route slots, without rendering audio.
class ParameterApplication : public testing::Test
{
protected:
    // Stops before the default program is sent to the engine. Tests that look at voices or routes
    // must call ApplyProgram first; those on names, ranges and texts do without it.
    void SetUp() override
    {
        mProcessor = std::make_unique<TestProcessor>();
        ASSERT_TRUE(mProcessor->Initialize(nullptr));
        ASSERT_TRUE(mProcessor->SetSampleRate(&kRate));
    }

    /** Sends the default program to the engine, as a state restore does: card c plays patch c. */
    void ApplyProgram() { mProcessor->ReapplyAllParameters(); }

    // Expects the change to be accepted. Tests of refused changes call SetParameter directly
    // instead.
    void Set(std::uint32_t id, float value) { EXPECT_TRUE(mProcessor->SetParameter(id, value)) << id; }

    // The reference points into the buffer the processor hands out, not to a snapshot. A test that
    // needs an earlier state must copy the record before changing anything.
    const ProgramRecord& Program()
    {
        void* data = nullptr;
        std::uint64_t size = 0;
        mProcessor->GetStateBuffer(data, size);
        return *static_cast<const ProgramRecord*>(data);
    }

    const HarvenEngine& Engine() const { return mProcessor->GetEngine(); }

    /** The sources routed into `destination` for `card`. */
    std::set<std::int32_t> SourcesOf(std::int32_t destination, std::int32_t card) const
    {
        // A destination has six route slots per card, and a negative source marks an empty one.
        // The set drops slot order and repeats, so expectations do not depend on which slot a
        // route landed in.
        std::set<std::int32_t> sources;
        for (std::int32_t slot = 0; slot < 6; ++slot) {
            const std::int32_t source = Engine().GetRouteSlot(destination, card, slot);
            if (source >= 0)
                sources.insert(source);
        }
        return sources;
    }

    /** Every (source, destination) route of `card` into the given destinations. */
    std::set<std::pair<std::int32_t, std::int32_t>> Routes(std::int32_t card,
                                                          std::initializer_list<std::int32_t> destinations) const
    {
        // Pairs are stored as {source, destination}, the order used in the expected tables. Each
        // expected set lists the complete wiring of the given destinations, so a stale route fails
        // the comparison as surely as a missing one.
        std::set<std::pair<std::int32_t, std::int32_t>> routes;
        for (std::int32_t destination : destinations)
            for (std::int32_t source : SourcesOf(destination, card))
                routes.insert({source, destination});
        return routes;
    }

    /** Renders `frames` samples (a multiple of the block) of the left channel. */
    std::vector<float> Render(std::int32_t frames)
    {
        // Both channels need a buffer because the processor writes two outputs; the right one is
        // dropped. All frames go through a single Process call without parameter or MIDI input, so
        // earlier changes and held notes simply continue.
        std::vector<float> left(static_cast<std::size_t>(frames));
        std::vector<float> right(static_cast<std::size_t>(frames));
        float* outputs[2] = {left.data(), right.data()};
        ProcessData data;
        data.mSampleRate = kRate;
        data.mOutputs = outputs;
        data.mNumOutputs = 2;
        data.mNumFrames = frames;
        EXPECT_TRUE(mProcessor->Process(data));
        return left;
    }

    std::unique_ptr<TestProcessor> mProcessor;
};

// --- names, ranges, read-back ----------------------------------------------------------------

TEST_F(ParameterApplication, ParamInfoNamesAtTheBlockEdges)
{
    // Indices on both sides of each block edge. A patch has 62 parameters in the first block, so
    // patch 8 ends at 8 * 62 - 1 = 495, and 44 in the second, so it ends there at 1000 + 8 * 44 -
    // 1 = 1351. The 128 note colours run from 2124 to 2251.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "Patch1_LFO1_SPEED"},          {61, "Patch1_MODULATION10_AMOUNT"},
        {62, "Patch2_LFO1_SPEED"},         {495, "Patch8_MODULATION10_AMOUNT"},
        {496, "VIB_RATE"},                 {548, "FOOT_WHEEL_CONTROL"},
        {549, "UNUSED"},                   {999, "UNUSED"},
        {1000, "Patch1_OSC1_SAW_TRI"},     {1043, "Patch1_MODULATION10_INPUT"},
        {1044, "Patch2_OSC1_SAW_TRI"},     {1351, "Patch8_MODULATION10_INPUT"},
        {1352, "UNUSED"},                  {1999, "UNUSED"},
        {2000, "NUM_PATCH_VOIE1"},         {2103, "UNUSED"},
        {2105, "UNUSED"},                  {2106, "CURRENT_EDITED_PATCH"},
        {2121, "TOOLTIP_TEXT"},            {2123, "HOLD_CONTROL"},
        {2124, "NoteColor1"},              {2251, "NoteColor128"},
    };
    for (const auto& [index, name] : cases) {
        ParamInfo info;
        // Filling the name with 'x' first means the string comparison passes only if GetParamInfo
        // writes the terminator itself.
        std::memset(info.mName, 'x', sizeof info.mName);
        std::uint32_t id = 0;
        ASSERT_TRUE(mProcessor->GetParamInfo(index, id, info)) << index;
        EXPECT_EQ(id, index);
        EXPECT_STREQ(info.mName, name) << index;
        EXPECT_EQ(HarvenProcessor::GetParamName(index), name);
    }
    // 2252 is one past the last id; it gives an empty name, whereas gaps inside the range are
    // named UNUSED.
    EXPECT_EQ(HarvenProcessor::GetParamName(2252), "");
}

TEST_F(ParameterApplication, ValuesAreScaledIntoTheirRangeAndReadBackNormalised)
{
    struct RangeCase
    {
        std::uint32_t mId;
        float mNormalised;
        float mStored;
    };
    // The stored value is low + normalised * (high - low): for a range of 24 to 120, 0.5 gives 24
    // + 0.5 * 96 = 72. Ranges that do not start at zero are included because a missing offset
    // would not show in the others.
    const RangeCase cases[] = {
        {Id(A::kCUTOFF_LOW1, 0), 0.3f, 0.3f},       // [0, 1]: as given
        {Id(G2::kNBR_POLY_CARTE), 1.0f, 3.0f},      // [0, 3]
        {Id(G2::kZONE1_INPUT), 1.0f, 16.0f},        // [0, 16]
        {Id(G2::kZONE2_INF), 0.5f, 72.0f},          // [24, 120]
        {Id(G2::kZONE4_SUP), 0.0f, 24.0f},
        {Id(G2::kZONE3_MODE), 0.5f, 3.0f},          // [0, 6]
        {Id(G2::kAFFECTE_VOIE8), 0.25f, 1.0f},      // [0, 4]
        {Id(B::kMODULATION01_INPUT, 0), 1.0f, 13.0f},   // [0, 13]
        {Id(B::kMODULATION10_OUTPUT, 7), 0.5f, 19.0f},  // [0, 38]
    };
    for (const RangeCase& c : cases) {
        Set(c.mId, c.mNormalised);
        // -1 lies outside the expected results, so an output left unwritten cannot pass for a
        // correct one. The same holds for `readBack`.
        float stored = -1.0f;
        ASSERT_TRUE(Program().GetStoredValue(c.mId, stored));
        EXPECT_FLOAT_EQ(stored, c.mStored) << ParameterList::GetName(c.mId);
        float readBack = -1.0f;
        ASSERT_TRUE(mProcessor->GetParameter(c.mId, readBack));
        EXPECT_FLOAT_EQ(readBack, c.mNormalised) << ParameterList::GetName(c.mId);
    }
}

TEST_F(ParameterApplication, UnassignedPerNoteAndOutsideIds)
{
    ApplyProgram();
    // A copy rather than a reference, so that the memcmp below compares the record from before the
    // calls with the current one.
    const ProgramRecord before = Program();
    // An accepted change need not be a stored one: ids 600 and 2104 return true, yet the program
    // record must stay identical byte for byte. Id 3000 lies outside the table and is refused.
    EXPECT_TRUE(mProcessor->SetParameter(600, 0.3f));
    EXPECT_TRUE(mProcessor->SetParameter(2104, 1.0f));
    EXPECT_FALSE(mProcessor->SetParameter(3000, 0.5f));
    EXPECT_FALSE(mProcessor->SetParameter(2121, 0.5f)); // the text is only sent out
    EXPECT_EQ(std::memcmp(&before, &Program(), sizeof before), 0);

    float value = -1.0f;
    EXPECT_TRUE(mProcessor->GetParameter(600, value));
    // An unassigned id reads back as 0, not as the 0.3 sent to it.
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(mProcessor->GetParameter(2121, value));
    EXPECT_FALSE(mProcessor->GetParameter(2252, value));
    EXPECT_TRUE(mProcessor->GetParameter(Id(G2::kALL_NOTES_OFF), value));
    EXPECT_EQ(value, 0.0f);

    // Per-note ids take the raw value's low byte.
    EXPECT_TRUE(mProcessor->SetParameter(2130, 200.7f));
    EXPECT_TRUE(mProcessor->GetParameter(2130, value));
    // The fraction is cut off, not rounded: 200.7 becomes 200.
    EXPECT_EQ(value, 200.0f);
    EXPECT_TRUE(mProcessor->SetParameter(2131, 258.0f));
    EXPECT_TRUE(mProcessor->GetParameter(2131, value));
    // 258 is 256 + 2, so the low byte keeps 2.
    EXPECT_EQ(value, 2.0f);
    EXPECT_TRUE(mProcessor->SetParameter(2132, std::nanf("")));
    EXPECT_TRUE(mProcessor->GetParameter(2132, value));
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the
    // conversion; the defined result is 0.
    EXPECT_EQ(value, 0.0f);
}

// A global parameter reaches the sound only through its row of the parameter application: one
// without a row is refused rather than reported as applied, and every processor names any such
// parameter in the log when it is made. The voice lights have a row that sends nothing.
TEST_F(ParameterApplication, AGlobalIdWithoutARowIsRefusedNotReportedAsApplied)
{
    ApplyProgram();
    for (std::uint32_t led = Id(G2::kLED_VOIE1); led <= Id(G2::kLED_VOIE8); ++led)
        EXPECT_TRUE(mProcessor->SetParameter(led, 1.0f)) << ParameterList::GetName(led);
    // 2103 lies inside the global block and no row pushes it: the stand-in for a global
    // parameter added to the tables without one.
    EXPECT_FALSE(mProcessor->ApplyStoredValue(2103, 0.5f));
    // The counterpart of the refusal above: a global parameter that has a row returns true through
    // the same call.
    EXPECT_TRUE(mProcessor->ApplyStoredValue(Id(G1::kVOLUME), 0.5f));

    // The capture has to exist before the check runs, since it collects what is logged during its
    // lifetime. The count and the text are both checked: no parameter counted, and none named in
    // the log.
    CoutCapture log;
    EXPECT_EQ(HarvenProcessor::LogGlobalParametersWithoutRow(), 0);
    EXPECT_EQ(log.Text().find("has no row"), std::string::npos) << log.Text();
}

// --- value texts -----------------------------------------------------------------------------

TEST_F(ParameterApplication, ValueTextsOfStoredValues)
{
    struct TextCase
    {
        std::uint32_t mId;
        float mValue;
        const char* mText;
    };
    // Covers the kinds of text with their ends and middles: a level of zero prints as -200 dB
    // instead of minus infinity, a master volume of 1 prints 9.54 dB, which is a gain of 3, and a
    // pan of 0.25 prints as 0.75 left and 0.25 right. The trailing space in "2 octaves " is part
    // of the expected text.
    const TextCase cases[] = {
        {Id(A::kCUTOFF_LOW1, 0), 0.5f, "350.00 Hz"},
        {Id(A::kCUTOFF_LOW1, 7), 1.0f, "20000.00 Hz"},
        {Id(A::kOSC1_NOISE, 0), 0.0f, "-200 dB"},
        {Id(A::kOSC1_NOISE, 0), 0.5f, "0.00 dB"},
        {Id(A::kVOLUME_VCA1, 0), 0.5f, "-11.21 dB"},
        {Id(A::kOSC1_ACCORD, 0), 0.0f, "-12 semitone"},
        {Id(G1::kVOLUME), 1.0f, "9.54 dB"},
        {Id(G1::kPANORAMIQUE_VOIE2), 0.25f, "0.75 L 0.25 R"},
        {Id(B::kFILTRE2_TYPE, 0), 0.5f, "-24dB"},
        {Id(G2::kARP_OCTAVE), 0.25f, "2 octaves "},
        {Id(G2::kZONE1_INPUT), 0.5f, ""},           // no text
    };
    for (const TextCase& c : cases) {
        Set(c.mId, c.mValue);
        EXPECT_EQ(mProcessor->ValueText(c.mId), c.mText) << ParameterList::GetName(c.mId);
    }
}

TEST_F(ParameterApplication, SpeedTextsFollowTheirSyncSwitch)
{
    // The speed is set once and stays 0.5; just the switch changes. The same stored value must
    // read as a tempo multiple with sync on and as a frequency with sync off, so the text has to
    // consult the switch of the same patch, here index 2.
    Set(Id(A::kLFO1_SPEED, 2), 0.5f);
    Set(Id(B::kLFO1_SYNC, 2), 1.0f);
    EXPECT_EQ(mProcessor->ValueText(Id(A::kLFO1_SPEED, 2)), "Tempo*2");
    Set(Id(B::kLFO1_SYNC, 2), 0.0f);
    EXPECT_EQ(mProcessor->ValueText(Id(A::kLFO1_SPEED, 2)), "2.50 Hz");
    Set(Id(G2::kARP_SPEED), 1.0f);
    Set(Id(G2::kARP_SYNC), 1.0f);
    EXPECT_EQ(mProcessor->ValueText(Id(G2::kARP_SPEED)), "Tempo*8");
}

TEST_F(ParameterApplication, TooltipRequestDeliversTheTextWithTheNextCall)
{
    // Fixes the two values whose texts are requested below, so the expected strings do not depend
    // on the default program.
    Set(Id(A::kCUTOFF_HIGHT1, 0), 0.0f);
    Set(Id(A::kOSC1_WIDTH, 0), 0.0f);

    // Per call: the values sent to TOOLTIP_UPDATE, and the text the call delivers (null: none).
    const std::vector<std::pair<std::vector<float>, const char*>> calls = {
        {{4.0f}, "20.00 Hz"},          // CUTOFF_HIGHT1 of patch 1
        {{4.0f, 2.9f}, "0.4800 "},     // the later request (OSC1_WIDTH) wins
        {{2060.0f}, nullptr},          // ZONE1_INPUT has no text
        {{-1.0f}, nullptr},            // no such id
        {{}, nullptr},                 // delivered once only
    };

    // Each entry is one Process call on the same processor, in order. State carries over on
    // purpose: the last call sends no request and would reveal a text delivered twice.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        std::vector<ParameterPacket> packets;
        for (float request : calls[i].first) {
            ParameterPacket packet;
            packet.mId = Id(G2::kTOOLTIP_UPDATE);
            // The request is the parameter id itself sent as a float, not a normalised value. That
            // is how 2060 and -1 can be sent, and a fractional 2.9 still resolves to a whole id.
            packet.mValue = request;
            packets.push_back(packet);
        }
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[2] = {left.data(), right.data()};
        ProcessData data;
        data.mOutputs = outputs;
        data.mNumOutputs = 2;
        data.mNumFrames = kBlock;
        data.mParamsIn = packets.data();
        data.mNumParamsIn = static_cast<std::uint32_t>(packets.size());
        ASSERT_TRUE(mProcessor->Process(data));
        const char* expected = calls[i].second;
        if (expected == nullptr) {
            // A request without a text must produce no data packet at all, rather than an empty
            // one. The loop then moves on, as there is no packet to inspect.
            EXPECT_EQ(data.mNumDataOut, 0u) << "call " << i;
            continue;
        }
        // Asserted, not just expected, because the lines below index the first packet.
        ASSERT_EQ(data.mNumDataOut, 1u) << "call " << i;
        EXPECT_EQ(data.mDataOut[0].mId, 2121u);
        // The packet has a fixed size of 256 bytes whatever the text's length, so the text is
        // compared as a terminated string.
        EXPECT_EQ(data.mDataOut[0].mSize, 256u);
        EXPECT_STREQ(static_cast<const char*>(data.mDataOut[0].mData), expected);
    }
}

// --- patch parameters reach the cards of their patch ----------------------------------------

TEST_F(ParameterApplication, PatchParameterReachesEveryCardOfItsPatchOnly)
{
    ApplyProgram();
    // Cards 0, 2 and 5 join card 3 on patch 3.
    for (std::int32_t card : {0, 2, 5})
        Set(Id(G2::kNUM_PATCH_VOIE1) + static_cast<std::uint32_t>(card), PatchValue(3));
    // Card 3 plays patch 3 by default, so together with the three moved cards there are four
    // players and four bystanders.
    const auto plays = [](std::int32_t card) { return card == 0 || card == 2 || card == 3 || card == 5; };

    const float cutoff = 0.4f;
    Set(Id(A::kCUTOFF_LOW1, 3), cutoff);
    Set(Id(A::kSUSTAIN_LEVEL_VCA2, 3), 0.25f);
    for (std::int32_t card = 0; card < 8; ++card) {
        // A card owns one voice in each of four rows, at card + 8 * row: card 5 has voices 5, 13,
        // 21 and 29. All four must take the new cutoff, while voices of other cards keep the
        // default of 1.0.
        for (std::int32_t row = 0; row < 4; ++row) {
            const EngineVoice& voice = Engine().GetVoice(card + 8 * row);
            if (plays(card))
                EXPECT_EQ(voice.lowCutoff[0], ValueCurves::MapCutoffHz(cutoff)) << "card " << card;
            else
                EXPECT_EQ(voice.lowCutoff[0], ValueCurves::MapCutoffHz(1.0f)) << "card " << card;
        }
    }

    // A switch rewires exactly those cards.
    Set(Id(B::kON_HIGHT1, 3), 1.0f);
    // Destination 22 is the input of line I's high filter. With the filter in, it takes source 0;
    // on the cards of other patches it must stay empty.
    for (std::int32_t card = 0; card < 8; ++card) {
        EXPECT_EQ(SourcesOf(22, card), plays(card) ? std::set<std::int32_t>{0} : std::set<std::int32_t>{})
            << "card " << card;
    }
}

TEST_F(ParameterApplication, PatchWithoutCardsOnlyStoresUntilACardSelectsIt)
{
    ApplyProgram();
    // Card 7 was the one playing patch 7, so moving it to patch 0 leaves patch 7 without players.
    Set(Id(G2::kNUM_PATCH_VOIE8), PatchValue(0)); // now no card plays patch 7
    Set(Id(A::kCUTOFF_LOW1, 7), 0.2f);
    float stored = 0.0f;
    ASSERT_TRUE(Program().GetStoredValue(Id(A::kCUTOFF_LOW1, 7), stored));
    EXPECT_EQ(stored, 0.2f);
    // The stored change must reach none of the 32 voices, including those of card 7, which has
    // just left the patch.
    for (std::int32_t voice = 0; voice < 32; ++voice)
        EXPECT_EQ(Engine().GetVoice(voice).lowCutoff[0], ValueCurves::MapCutoffHz(1.0f)) << voice;

    // NUM_PATCH_VOIE3 belongs to card 2. Selecting patch 7 must bring the stored cutoff of 0.2 to
    // voice 2, while voice 3 of the neighbouring card stays at 1.0.
    Set(Id(G2::kNUM_PATCH_VOIE3), PatchValue(7));
    EXPECT_EQ(Engine().GetVoice(2).lowCutoff[0], ValueCurves::MapCutoffHz(0.2f));
    EXPECT_EQ(Engine().GetVoice(3).lowCutoff[0], ValueCurves::MapCutoffHz(1.0f));
}

TEST_F(ParameterApplication, SelectorsReachTheVoicesAtTheirThresholds)
{
    ApplyProgram();
    // The first four fields serve as indices into the `pitch` array built in the loop, so their
    // order must match that array. The remaining three have a case of their own in the switch.
    enum Field { kRange1, kRange2, kTune1, kTune2, kOscSync, kFixedPitch1, kLineMix };
    struct Case
    {
        std::uint32_t mId;
        float mValue;
        Field mField;
        float mExpected;  // semitones for the pitch fields, else the field's value
    };
    // Tuning spans -12 to +12 semitones and drops the fraction: 0.02 gives -12 + 0.02 * 24 =
    // -11.52, which becomes -11, where rounding down would give -12. The pair 0.49 and 0.5 places
    // the sync switch's threshold at one half.
    const Case cases[] = {
        {Id(B::kRANGE1, 4), 0.0f, kRange1, 24.0f},
        {Id(B::kRANGE1, 4), 0.2f, kRange1, 19.0f},
        {Id(B::kRANGE1, 4), 0.4f, kRange1, 12.0f},
        {Id(B::kRANGE1, 4), 0.5f, kRange1, 7.0f},
        {Id(B::kRANGE1, 4), 0.8f, kRange1, 0.0f},
        {Id(B::kRANGE1, 4), 1.0f, kRange1, -12.0f},
        {Id(B::kRANGE2, 4), 0.6f, kRange2, 7.0f},
        {Id(A::kOSC1_ACCORD, 4), 0.5f, kTune1, 0.0f},
        {Id(A::kOSC1_ACCORD, 4), 1.0f, kTune1, 12.0f},
        {Id(A::kOSC1_ACCORD, 4), 0.02f, kTune1, -11.0f}, // toward zero
        {Id(A::kOSC2_ACCORD, 4), 0.0f, kTune2, -12.0f},
        {Id(B::kOSC1_SYNCHRO, 4), 0.5f, kOscSync, 1.0f},
        {Id(B::kOSC1_SYNCHRO, 4), 0.49f, kOscSync, 0.0f},
        {Id(B::kOSC1_KEYB, 4), 1.0f, kFixedPitch1, 1.0f},
        {Id(A::kMIXE, 4), 0.25f, kLineMix, 0.25f},
    };
    for (const Case& c : cases) {
        Set(c.mId, c.mValue);
        for (std::int32_t row = 0; row < 4; ++row) {
            const EngineVoice& voice = Engine().GetVoice(4 + 8 * row); // card 4 plays patch 4
            const float pitch[] = {voice.rangeRatio[0], voice.rangeRatio[1], voice.tuneRatio[0], voice.tuneRatio[1]};
            const std::string what = std::string(ParameterList::GetName(c.mId)) + " = " + std::to_string(c.mValue);
            switch (c.mField) {
            case kOscSync: EXPECT_EQ(voice.oscSync, static_cast<std::int32_t>(c.mExpected)) << what; break;
            case kFixedPitch1: EXPECT_EQ(voice.fixedPitch[0], static_cast<std::int32_t>(c.mExpected)) << what; break;
            case kLineMix: EXPECT_EQ(voice.lineMix, c.mExpected) << what; break;
            default: {
                // Voices hold frequency ratios, not semitones: 24 semitones is a ratio of 4, 12 is
                // 2 and -12 is 0.5. The tolerance scales with the ratio, so it is equally strict
                // over the whole range.
                const double ratio = std::pow(2.0, c.mExpected / 12.0);
                EXPECT_NEAR(pitch[c.mField], ratio, ratio * 1e-5) << what;
            }
            }
        }
    }
}

// --- LFO routes ------------------------------------------------------------------------------

TEST_F(ParameterApplication, LfoRoutesFollowDepthAndTriggerMode)
{
    ApplyProgram();
    struct Step
    {
        std::uint32_t mId;
        float mValue;
        std::set<std::int32_t> mPulseWidth;  // sources into oscillator 1's pulse width (4)
        std::set<std::int32_t> mTrigger;     // sources into LFO 0's trigger input (76)
    };
    // The steps build on one another. A non-zero depth adds source 29, and changing that depth
    // must not add a second copy, which would be left behind when depth 0 removes the route. The
    // trigger selector routes source 22 at its middle settings of 0.4, 0.5 and 0.6, and nothing at
    // either end.
    const Step steps[] = {
        {Id(A::kLFO1_DEPTH_PWM, 1), 0.3f, {29}, {}},
        {Id(A::kLFO1_DEPTH_PWM, 1), 0.5f, {29}, {}},   // still one route
        {Id(A::kLFO1_DEPTH_PWM, 1), 0.0f, {}, {}},
        {Id(B::kLFO1_TRIGG, 1), 0.5f, {}, {22}},
        {Id(B::kLFO1_TRIGG, 1), 0.6f, {}, {22}},
        {Id(B::kLFO1_TRIGG, 1), 1.0f, {}, {}},
        {Id(B::kLFO1_TRIGG, 1), 0.4f, {}, {22}},
        {Id(B::kLFO1_TRIGG, 1), 0.0f, {}, {}},
    };
    for (const Step& step : steps) {
        Set(step.mId, step.mValue);
        EXPECT_EQ(SourcesOf(4, 1), step.mPulseWidth) << ParameterList::GetName(step.mId) << " " << step.mValue;
        EXPECT_EQ(SourcesOf(76, 1), step.mTrigger) << ParameterList::GetName(step.mId) << " " << step.mValue;
        // Card 0 plays patch 0, so changes to patch 1 must leave its inputs unrouted.
        EXPECT_TRUE(SourcesOf(4, 0).empty());
        EXPECT_TRUE(SourcesOf(76, 0).empty());
    }
}

// --- modulation slots ------------------------------------------------------------------------

TEST_F(ParameterApplication, ModulationSlotRoutesFollowTheirSelectors)
{
    ApplyProgram();
    // Both ids belong to the first modulation slot of patch 1. In the routes below, destination
    // 102 is this slot's input and source 32 is its output.
    const std::uint32_t input = Id(B::kMODULATION01_INPUT, 1);
    const std::uint32_t output = Id(B::kMODULATION01_OUTPUT, 1);

    // While modulation routing is off the selectors are only stored.
    Set(input, Selector(12, 13));
    Set(output, 0.0f);
    EXPECT_TRUE(SourcesOf(102, 1).empty());
    EXPECT_TRUE(SourcesOf(2, 1).empty());

    // Switched on, every slot is routed as its selectors say (card 1 plays patch 1); the
    // default input selector of every slot is 12, source 19.
    Set(Id(G2::kTRAPPE_MODUL), 1.0f);
    EXPECT_EQ(SourcesOf(102, 1), std::set<std::int32_t>{19});
    // Output selector 0 stands for destination 2, so the value stored while routing was off takes
    // effect now.
    EXPECT_EQ(SourcesOf(2, 1), std::set<std::int32_t>{32});
    // The switch is global, so card 2 gets its slot input routed as well. Its output does not go
    // to destination 2, because that choice was made for patch 1 alone.
    EXPECT_EQ(SourcesOf(102, 2), std::set<std::int32_t>{19});
    EXPECT_TRUE(SourcesOf(2, 2).empty());

    struct Step
    {
        std::uint32_t mId;
        float mValue;
        std::int32_t mDestination;
        std::set<std::int32_t> mSources;  // for card 1
    };
    // The steps run in sequence on one slot. Moving a selector must remove the old route as well
    // as add the new one, which is why output selector 5 is checked at its new destination 13 and
    // at the old destination 2.
    const Step steps[] = {
        {input, 0.0f, 102, {29}},              // first LFO
        {input, Selector(3, 13), 102, {12}},   // line I filter envelope
        {input, 1.0f, 102, {}},                // 13: no source
        {input, 1.0f, 102, {}},                // again: nothing to remove
        {input, Selector(1, 13), 102, {30}},
        {output, Selector(5, 38), 13, {32}},   // selector 5: destination 13 ...
        {output, Selector(5, 38), 2, {}},      // ... and no longer destination 2
        {output, 1.0f, 13, {}},                // 38: no destination
        {output, Selector(37, 38), 101, {32}},
    };
    for (const Step& step : steps) {
        Set(step.mId, step.mValue);
        EXPECT_EQ(SourcesOf(step.mDestination, 1), step.mSources)
            << ParameterList::GetName(step.mId) << " " << step.mValue;
        EXPECT_EQ(SourcesOf(102, 2), std::set<std::int32_t>{19}) << "another patch's card";
    }

    // A selector beyond the last destination is refused and changes no route.
    EXPECT_FALSE(mProcessor->SetParameter(output, 1.1f));
    // 1.1 scales to 1.1 * 38 = 41.8, past the last selector 38. The change is refused instead of
    // being limited to 38, which would have removed the route to 101.
    EXPECT_EQ(SourcesOf(101, 1), std::set<std::int32_t>{32});

    // Switched off, every slot is unrouted; the selectors stay.
    Set(Id(G2::kTRAPPE_MODUL), 0.0f);
    EXPECT_TRUE(SourcesOf(101, 1).empty());
    EXPECT_TRUE(SourcesOf(102, 1).empty());
}

// --- signal-chain switches -------------------------------------------------------------------

using RouteSet = std::set<std::pair<std::int32_t, std::int32_t>>; // {source, destination}

// One switch change and the complete wiring expected after it. Steps share one processor, so each
// expectation includes the effect of all the steps before it.
struct ChainStep
{
    const char* mName;
    std::uint32_t mId;
    float mValue;
    RouteSet mLineOne;   // card 0's routes into 22, 38, 47, 48, 51, 52, 57
    RouteSet mLineTwo;   // card 0's routes into 30, 46, 49, 50, 64
};

class SignalChain : public ParameterApplication
{
protected:
    // Compares both lines after each step, so a switch of one line that disturbs the other is
    // caught at the step where it happens.
    void Run(const std::vector<ChainStep>& steps)
    {
        for (const ChainStep& step : steps) {
            Set(step.mId, step.mValue);
            EXPECT_EQ(Routes(0, {22, 38, 47, 48, 51, 52, 57}), step.mLineOne) << step.mName;
            EXPECT_EQ(Routes(0, {30, 46, 49, 50, 64}), step.mLineTwo) << step.mName;
        }
    }
};

TEST_F(SignalChain, DefaultProgramRunsBothLinesThroughTheirLowFilter)
{
    ApplyProgram();
    // Read each set as a signal path. In line I, source 0 enters the low filter at 38, whose
    // output 8 goes to the line's end at 57. In line II, source 3 enters at 46 and output 9 goes
    // to 64.
    for (std::int32_t card = 0; card < 8; ++card) {
        EXPECT_EQ(Routes(card, {22, 38, 47, 48, 51, 52, 57}), (RouteSet{{0, 38}, {8, 57}})) << card;
        EXPECT_EQ(Routes(card, {30, 46, 49, 50, 64}), (RouteSet{{3, 46}, {9, 64}})) << card;
    }
}

TEST_F(SignalChain, LineOneStagesStayChainedInOrder)
{
    ApplyProgram();
    const RouteSet two = {{3, 46}, {9, 64}};
    Run({
        {"high filter in", Id(B::kON_HIGHT1, 0), 1.0f, {{0, 22}, {6, 38}, {8, 57}}, two},
        {"sine mix in", Id(B::kOSC1_ON_SIN, 0), 1.0f, {{0, 22}, {6, 38}, {8, 47}, {1, 48}, {16, 57}}, two},
        {"sine mix in again", Id(B::kOSC1_ON_SIN, 0), 0.9f, {{0, 22}, {6, 38}, {8, 47}, {1, 48}, {16, 57}}, two},
        {"high filter out", Id(B::kON_HIGHT1, 0), 0.0f, {{0, 38}, {8, 47}, {1, 48}, {16, 57}}, two},
        {"low filter out", Id(B::kON_LOW1, 0), 0.2f, {{0, 47}, {1, 48}, {16, 57}}, two},
        {"high filter in alone", Id(B::kON_HIGHT1, 0), 1.0f, {{0, 22}, {6, 47}, {1, 48}, {16, 57}}, two},
        {"low filter back", Id(B::kON_LOW1, 0), 1.0f, {{0, 22}, {6, 38}, {8, 47}, {1, 48}, {16, 57}}, two},
        {"sine mix out", Id(B::kOSC1_ON_SIN, 0), 0.0f, {{0, 22}, {6, 38}, {8, 57}}, two},
        {"low filter out", Id(B::kON_LOW1, 0), 0.0f, {{0, 22}, {6, 57}}, two},
        {"high filter out", Id(B::kON_HIGHT1, 0), 0.0f, {{0, 57}}, two},
    });
}

TEST_F(SignalChain, LineTwoStagesStayChainedInOrder)
{
    ApplyProgram();
    const RouteSet one = {{0, 38}, {8, 57}};
    Run({
        {"sine mix in", Id(B::kOSC2_ON_SIN, 0), 1.0f, one, {{3, 46}, {9, 49}, {4, 50}, {17, 64}}},
        {"high filter in", Id(B::kON_HIGHT2, 0), 1.0f, one, {{3, 30}, {7, 46}, {9, 49}, {4, 50}, {17, 64}}},
        {"low filter out", Id(B::kON_LOW2, 0), 0.0f, one, {{3, 30}, {7, 49}, {4, 50}, {17, 64}}},
        {"high filter out", Id(B::kON_HIGHT2, 0), 0.0f, one, {{3, 49}, {4, 50}, {17, 64}}},
        {"sine mix out", Id(B::kOSC2_ON_SIN, 0), 0.0f, one, {{3, 64}}},
    });
}

TEST_F(SignalChain, DeriveSendsBothOscillatorsIntoLineOne)
{
    ApplyProgram();
    // Puts two extra stages into line II beforehand, so there is a longer chain to take down when
    // derive is switched on and to rebuild when it is switched off.
    Set(Id(B::kON_HIGHT2, 0), 1.0f);
    Set(Id(B::kOSC2_ON_SIN, 0), 1.0f);
    // Derive feeds sources 0 and 3 into a mix at 51 and 52, whose output 18 replaces source 0 at
    // the head of line I; line II loses all its routes. Its switches are still stored: the high
    // filter turned off meanwhile stays out once derive ends, so source 3 goes to 46, while the
    // sine mix is back.
    Run({
        {"derive on", Id(B::kOSC2_DERIVE, 0), 1.0f, {{18, 38}, {8, 57}, {0, 51}, {3, 52}}, {}},
        {"derive on again", Id(B::kOSC2_DERIVE, 0), 1.0f, {{18, 38}, {8, 57}, {0, 51}, {3, 52}}, {}},
        {"line II switch ignored", Id(B::kON_HIGHT2, 0), 0.0f, {{18, 38}, {8, 57}, {0, 51}, {3, 52}}, {}},
        {"line I follows the mix", Id(B::kON_HIGHT1, 0), 1.0f, {{18, 22}, {6, 38}, {8, 57}, {0, 51}, {3, 52}}, {}},
        {"derive off", Id(B::kOSC2_DERIVE, 0), 0.0f, {{0, 22}, {6, 38}, {8, 57}},
         {{3, 46}, {9, 49}, {4, 50}, {17, 64}}},
    });
}

TEST_F(SignalChain, EngagingAllStagesLeavesOffSettingsAsNeutralValues)
{
    ApplyProgram();
    // Patch 2 has its low filter out but a cutoff of 0.3 stored. Engaging the filter with that
    // cutoff would suddenly darken the patch, so the cutoff has to be replaced by the fully open
    // 1.0.
    Set(Id(B::kON_LOW1, 2), 0.0f);
    Set(Id(A::kCUTOFF_LOW1, 2), 0.3f);
    // Patch 3 has every stage in already: its cutoffs stay.
    for (B stage : {B::kON_HIGHT1, B::kON_HIGHT2, B::kON_LOW1, B::kON_LOW2, B::kOSC1_ON_SIN, B::kOSC2_ON_SIN})
        Set(Id(stage, 3), 1.0f);
    Set(Id(A::kCUTOFF_HIGHT1, 3), 0.6f);
    Set(Id(A::kCUTOFF_LOW1, 3), 0.3f);
    Set(Id(G2::kPRESET_LOADING), 1.0f);
    Set(Id(G2::kPRESET_LOADING), 0.0f); // the end of a preset load engages every stage

    float value = 0.0f;
    // All eight patches are checked, whether or not the test touched them.
    for (std::int32_t patch = 0; patch < 8; ++patch) {
        for (B stage : {B::kON_HIGHT1, B::kON_HIGHT2, B::kON_LOW1, B::kON_LOW2, B::kOSC1_ON_SIN, B::kOSC2_ON_SIN}) {
            ASSERT_TRUE(mProcessor->GetParameter(Id(stage, patch), value));
            EXPECT_EQ(value, 1.0f) << ParameterList::GetName(Id(stage, patch));
        }
    }
    ASSERT_TRUE(mProcessor->GetParameter(Id(A::kCUTOFF_LOW1, 2), value));
    EXPECT_EQ(value, 1.0f);
    ASSERT_TRUE(mProcessor->GetParameter(Id(A::kCUTOFF_LOW1, 3), value));
    // Patch 3 had its filters in already, so 0.3 is an audible setting and must survive; the same
    // goes for its high filter's 0.6.
    EXPECT_EQ(value, 0.3f);
    ASSERT_TRUE(mProcessor->GetParameter(Id(A::kCUTOFF_HIGHT1, 3), value));
    EXPECT_EQ(value, 0.6f);
    ASSERT_TRUE(mProcessor->GetParameter(Id(A::kCUTOFF_HIGHT1, 2), value));
    // The neutral value depends on the filter: 0 for a high filter, which then cuts as little as
    // it can, and 1 for a low filter.
    EXPECT_EQ(value, 0.0f);
    ASSERT_TRUE(mProcessor->GetParameter(Id(G2::kON_RINGMOD), value));
    EXPECT_EQ(value, 1.0f);
    ASSERT_TRUE(mProcessor->GetParameter(Id(G1::kRING_MODULATION), value));
    EXPECT_EQ(value, 1.0f);
    // Card 2 plays patch 2, so the engine must show the full chain too: high filter, low filter,
    // sine mix, then the end at 57.
    EXPECT_EQ(Routes(2, {22, 38, 47, 48, 57}), (RouteSet{{0, 22}, {6, 38}, {8, 47}, {1, 48}, {16, 57}}));
}

// --- audible ---------------------------------------------------------------------------------

/** Power above 2 kHz relative to the whole spectrum of `signal`. */
double HighShare(const std::vector<float>& signal)
{
    // Measuring from 20 Hz keeps a constant offset out of the total. A signal without power yields
    // 0 instead of a division by zero.
    const SpectrumTest::Spectrum spectrum = SpectrumTest::PowerSpectrum(signal, kRate);
    const double total = spectrum.BandPower(20.0, kRate / 2.0);
    return total > 0.0 ? spectrum.BandPower(2000.0, kRate / 2.0) / total : 0.0;
}

TEST_F(ParameterApplication, LoweringTheLowPassCutoffDarkensAHeldNote)
{
    ApplyProgram();
    for (std::uint32_t card = 0; card < 8; ++card)
        Set(Id(G2::kNUM_PATCH_VOIE1) + card, PatchValue(0)); // whichever card plays: patch 0

    // Starts a note that is never released, so both recordings come from the same held note and
    // differ in the filter setting.
    mProcessor->NoteEvent(57, 100, 0);
    // This output is discarded: it lets the start of the note pass before the first recording.
    Render(kBlock * 200);
    const std::vector<float> open = Render(8192);

    // Both lines are audible in the default program, so both low filters must close; an open one
    // would keep the high frequencies in the sum.
    Set(Id(A::kCUTOFF_LOW1, 0), 0.6f); // 500 Hz
    Set(Id(A::kCUTOFF_LOW2, 0), 0.6f);
    Render(kBlock * 100); // the cutoff glides to its new value
    const std::vector<float> closed = Render(8192);

    double openEnergy = 0.0, closedEnergy = 0.0;
    for (std::size_t i = 0; i < open.size(); ++i) {
        openEnergy += static_cast<double>(open[i]) * open[i];
        closedEnergy += static_cast<double>(closed[i]) * closed[i];
    }
    // A silent recording has a high share of 0 and would satisfy the darkness check below, so
    // sound is required in both recordings first. The closed one may be much quieter, hence its
    // lower limit.
    ASSERT_GT(openEnergy, 1e-3) << "the note must sound";
    ASSERT_GT(closedEnergy, 1e-6) << "the note must still sound";
    const double openShare = HighShare(open);
    const double closedShare = HighShare(closed);
    // The open note needs some power above 2 kHz for the comparison to mean anything. An open
    // share of 0.02, for instance, requires a closed share below 0.002.
    EXPECT_GT(openShare, 0.005);
    EXPECT_LT(closedShare, openShare * 0.1) << "open " << openShare << ", closed " << closedShare;
}

// --- real-time safety ------------------------------------------------------------------------

TEST_F(ParameterApplication, StructuralChangesInsideProcessNeitherAllocateNorLock)
{
    if (!RealTimeProbe::Available())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";
    ApplyProgram();
    // Renders a few blocks beforehand, so that work done in the first calls after the program is
    // applied stays out of the counts.
    Render(kBlock * 4);

    // Each call carries changes that re-apply many parameters, rewire chains or print texts.
    const std::vector<std::vector<std::pair<std::uint32_t, float>>> calls = {
        {{Id(G2::kNUM_PATCH_VOIE2), 0.0f}, {Id(G2::kTRAPPE_MODUL), 1.0f}},
        {{Id(B::kMODULATION03_INPUT, 0), 0.0f}, {Id(B::kMODULATION03_OUTPUT, 0), Selector(20, 38)}},
        {{Id(B::kOSC2_DERIVE, 0), 1.0f}, {Id(B::kON_HIGHT1, 0), 1.0f}, {Id(B::kOSC1_ON_SIN, 0), 1.0f}},
        {{Id(B::kOSC2_DERIVE, 0), 0.0f}, {Id(A::kLFO1_DEPTH_PWM, 0), 0.5f}, {Id(B::kLFO2_TRIGG, 0), 0.5f}},
        {{Id(G2::kTRAPPE_MULTI), 1.0f}, {Id(G2::kCURRENT_EDITED_PATCH), PatchValue(2)}},
        {{Id(G2::kTRAPPE_MULTI), 0.0f}, {Id(G2::kTRAPPE_MODUL), 0.0f}},
        {{Id(G2::kPATCH_PROGRAMMER_HIGH), 2.0f / 12.0f}, {Id(G2::kPATCH_PROGRAMMER_HIGH), 1.0f}},
        {{Id(G2::kPRESET_LOADING), 1.0f}, {Id(B::kON_LOW2, 3), 0.0f}, {Id(G2::kPRESET_LOADING), 0.0f}},
        {{Id(G2::kTOOLTIP_UPDATE), 6.0f}, {Id(G2::kTOOLTIP_UPDATE), static_cast<float>(Id(A::kLFO1_SPEED, 1))}},
    };
    // Buffers and packets are built before the probe exists, because the vectors allocate and
    // would otherwise be counted against the processor.
    std::vector<float> left(kBlock), right(kBlock);
    float* outputs[2] = {left.data(), right.data()};
    std::uint64_t newCalls = 0, mallocCalls = 0, locks = 0;
    for (const auto& changes : calls) {
        std::vector<ParameterPacket> packets;
        for (const auto& [id, value] : changes) {
            ParameterPacket packet;
            packet.mId = id;
            packet.mValue = value;
            packets.push_back(packet);
        }
        // A note-on accompanies every set of changes, so starting a voice is measured together
        // with the rewiring.
        MIDIPacket note;
        note.mStatus = 0x90;
        note.mData1 = 60;
        note.mData2 = 90;
        note.mLength = 3;
        ProcessData data;
        data.mOutputs = outputs;
        data.mNumOutputs = 2;
        data.mNumFrames = kBlock;
        data.mParamsIn = packets.data();
        data.mNumParamsIn = static_cast<std::uint32_t>(packets.size());
        data.mMidiIn = &note;
        data.mNumMidiIn = 1;
        // The probe must come directly before Process and be read directly after it. Test macros
        // and vectors may allocate themselves, so the result is kept in `processed` and checked
        // once the counters have been read.
        RealTimeProbe probe;
        const bool processed = mProcessor->Process(data);
        newCalls += probe.NewCalls();
        mallocCalls += probe.MallocCalls();
        locks += probe.Locks();
        EXPECT_TRUE(processed);
    }
    // The counters are summed over all calls, so a single allocation or lock in any of them fails
    // the test.
    EXPECT_EQ(newCalls, 0u);
    EXPECT_EQ(mallocCalls, 0u);
    EXPECT_EQ(locks, 0u);
}

} // namespace
