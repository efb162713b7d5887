// Command codes whose effect can be seen in the engine's own state or in the module they drive.

#include <cmath>

#include <gtest/gtest.h>

#include "../EngineTestSupport.h"

using namespace EngineTest;

namespace {

class CommandTest : public ::testing::Test
{
protected:
    void SetUp() override { engine = StartEngine(); }

    // Voices are numbered row x 8 + card, so Voice(9) is card 1 in the second row and Voice(27) is
    // card 3 in the last.
    const Velmora::Processor::EngineVoice& Voice(int32_t v) const { return engine->GetVoice(v); }

    std::unique_ptr<HarvenEngine> engine;
};

} // namespace

TEST_F(CommandTest, WidthIsClampedInTheRecordItself)
{
    struct Case
    {
        float width;
        float clamped;
    };
    // NAN fails every comparison, so a plain min/max pair could let it through; the command has to
    // turn it into 0. The upper limit is 0.99, not 1.
    for (const Case c : {Case{1.5f, 0.99f}, Case{-0.2f, 0.0f}, Case{NAN, 0.0f}, Case{0.3f, 0.3f}}) {
        EngineCommand record;
        record.card = 1;
        record.width = c.width;
        // Command is called directly here because the test has to keep the record and read back
        // the width written into it.
        engine->Command(record, EngineCode::kOscillator2);
        EXPECT_EQ(record.width, c.clamped);
        EXPECT_EQ(Voice(9).oscWidth[1], c.clamped);
        EXPECT_EQ(Voice(9).oscWidth[0], 0.2f);   // line I untouched
    }
}

TEST_F(CommandTest, PerCardCodesTouchOnlyTheCardsFourVoices)
{
    Send(*engine, EngineCode::kLineFine1, [](EngineCommand& r) {
        r.card = 2;
        r.level = 1.5f;
    });
    for (int32_t v = 0; v < HarvenEngine::kVoiceCount; ++v) {
        // Card 2 owns voices 2, 10, 18 and 26; the other 28 must keep the start value 1.0.
        const bool onCard = v % 8 == 2;
        EXPECT_EQ(Voice(v).lineFine[0], onCard ? 1.5f : 1.0f) << v;
        EXPECT_EQ(Voice(v).lineFine[1], 1.0f);
    }
    // The line pitch is the product of every factor: lineFine x tune x detune x transpose x
    // range x spread x master tune (tune and transpose start at 0.4).
    EXPECT_FLOAT_EQ(Voice(10).linePitch[0], 1.5f * 0.4f * 0.4f);
    // Voice 11 belongs to card 3. Its factors would multiply to 0.16, yet the stored pitch is
    // still the initial 1.0 because no command has touched them.
    EXPECT_EQ(Voice(11).linePitch[0], 1.0f);   // not recomputed until a factor changes
}

TEST_F(CommandTest, MasterTuneRecomputesEveryVoiceOfBothLines)
{
    Send(*engine, EngineCode::kCardTranspose1, [](EngineCommand& r) {
        r.card = 0;
        r.level = 1.0f;
        r.tuneIndex = 12;
    });
    Send(*engine, EngineCode::kMasterTune, [](EngineCommand& r) { r.level = 2.0f; });
    for (int32_t v = 0; v < HarvenEngine::kVoiceCount; ++v) {
        const float transpose = v % 8 == 0 ? 2.0f : 0.4f;
        EXPECT_FLOAT_EQ(Voice(v).linePitch[0], 0.4f * transpose * 2.0f) << v;
        EXPECT_FLOAT_EQ(Voice(v).linePitch[1], 0.4f * 0.4f * 2.0f) << v;
    }
}

TEST_F(CommandTest, TuningIndexIsARatioOfSemitones)
{
    Send(*engine, EngineCode::kWaveforms1, [](EngineCommand& r) {
        r.card = 0;
        r.fixedPitch = 0;
        r.tuneIndex = -12;
        r.oscSync = 1;
    });
    // The ratio is 2^(-12/12) = 0.5, so negative indexes are valid and lower the pitch. Voice 8 is
    // card 0's second row.
    EXPECT_FLOAT_EQ(Voice(8).rangeRatio[0], 0.5f);
    EXPECT_EQ(Voice(8).fixedPitch[0], 0);
    EXPECT_EQ(Voice(8).oscSync, 1);
    Send(*engine, EngineCode::kWaveforms2, [](EngineCommand& r) {
        r.card = 0;
        r.tuneIndex = 500;   // beyond the table: its last entry
    });
    // Index 500 is held at 71 semitones, a ratio of about 60.4.
    EXPECT_FLOAT_EQ(Voice(0).rangeRatio[1], std::pow(2.0f, 71.0f / 12.0f));
}

TEST_F(CommandTest, ZeroGlideTimeMeansNoPortamento)
{
    Send(*engine, EngineCode::kPortamento, [](EngineCommand& r) {
        r.glideMs = 100.0f;
        r.valueA = 0.25f;
        r.enable = 1;
    });
    // The step value is 20 per millisecond: 100 ms gives 2000 here, and the 10 ms of the
    // portamento render test gives 200 blocks.
    EXPECT_FLOAT_EQ(engine->GetGlobals().glideStep, 2000.0f);
    // With these numbers the coefficient is 1 - exp(-100 / 4410), about 0.0224. The tolerance
    // allows for float rounding in the engine.
    EXPECT_NEAR(engine->GetGlobals().glideCoefficient, 1.0f - std::exp(-100.0f / (100.0f * 44.1f)), 1e-6);
    EXPECT_EQ(engine->GetGlobals().initialTouch, 0.25f);
    EXPECT_EQ(engine->GetGlobals().glissando, 1);
    // A coefficient of 1 reaches the target at once. The step is 1 as well, where 20 x 0 would
    // have given 0.
    Send(*engine, EngineCode::kPortamento, [](EngineCommand& r) { r.glideMs = 0.0f; });
    EXPECT_EQ(engine->GetGlobals().glideCoefficient, 1.0f);
    EXPECT_EQ(engine->GetGlobals().glideStep, 1.0f);
}

TEST_F(CommandTest, CardPanoramaSpreadsOverTheRows)
{
    Send(*engine, EngineCode::kCardPan, [](EngineCommand& r) {
        r.card = 3;
        r.pan = 0.5f;
    });
    // Voice pan is 1 - pan plus a row offset of +0.02, +0.01, 0 or -0.01, so the command value
    // runs opposite to the stored one. For row 0 that is 1 - 0.5 + 0.02 = 0.52.
    EXPECT_FLOAT_EQ(Voice(3).voicePan, 0.52f);
    EXPECT_FLOAT_EQ(Voice(11).voicePan, 0.51f);
    EXPECT_FLOAT_EQ(Voice(19).voicePan, 0.50f);
    EXPECT_FLOAT_EQ(Voice(27).voicePan, 0.49f);
    Send(*engine, EngineCode::kCardPan, [](EngineCommand& r) {
        r.card = 3;
        r.pan = 0.0f;
    });
    // With pan 0 the first two rows would reach 1.02 and 1.01 and are clamped to 1. The last row
    // stays below the limit at 0.99.
    EXPECT_EQ(Voice(3).voicePan, 1.0f);
    EXPECT_EQ(Voice(11).voicePan, 1.0f);
    EXPECT_EQ(Voice(19).voicePan, 1.0f);
    EXPECT_FLOAT_EQ(Voice(27).voicePan, 0.99f);
}

TEST_F(CommandTest, CardOutsideTheRangeLandsOnTheEdgeVoices)
{
    Send(*engine, EngineCode::kCardVolume, [](EngineCommand& r) {
        r.card = 9;   // rows land on 9, 17, 25 and 33 -> 31
        r.amount = 0.7f;
    });
    for (int32_t v : {9, 17, 25, 31})
        EXPECT_EQ(Voice(v).voiceVolume, 0.7f) << v;
    // Voice 1 is where card 9 would land if it were wrapped modulo 8. It keeps its start volume,
    // so the voice index is clamped and the card number is not wrapped.
    EXPECT_EQ(Voice(1).voiceVolume, 0.5f);
}

TEST_F(CommandTest, BendRangeIsSentInSemitonesOrOff)
{
    Send(*engine, EngineCode::kPitchBendRange, [](EngineCommand& r) {
        r.type = 1;
        r.bend = 0.5f;
        r.enable = 1;
    });
    EXPECT_EQ(engine->GetOscillator(0).GetPitchRange(), 12.0f);
    EXPECT_EQ(engine->GetOscillator(1).GetPitchRange(), 12.0f);
    EXPECT_EQ(engine->GetGlobals().wheelToVibrato, 1);
    // The same bend value now gives -1, so type decides whether the range is on, and off is stored
    // as -1 rather than 0.
    Send(*engine, EngineCode::kPitchBendRange, [](EngineCommand& r) {
        r.type = 0;
        r.bend = 0.5f;
    });
    EXPECT_EQ(engine->GetOscillator(0).GetPitchRange(), -1.0f);
}

TEST_F(CommandTest, DetuneSpreadGivesEachVoiceItsOwnOffset)
{
    Send(*engine, EngineCode::kCardSpread, [](EngineCommand& r) {
        r.card = 1;
        r.level = 1.0f;
    });
    for (int32_t v : CardVoices(1)) {
        const float pitch = Voice(v).spreadPitch;
        // Each voice gets a fixed part of v x 0.003125 plus an extra offset between 0 and 0.01.
        // Voice 9 therefore lies between 1.028125 and 1.038125.
        EXPECT_GT(pitch, 1.0f + v * 0.003125f);
        EXPECT_LT(pitch, 1.0f + v * 0.003125f + 0.01f);
        EXPECT_GT(Voice(v).spreadCutoff, 1.0f);
        // Spread is one of the pitch factors, so the command must also refresh the line pitch
        // straight away.
        EXPECT_FLOAT_EQ(Voice(v).linePitch[0], 0.4f * 0.4f * pitch);
    }
    EXPECT_NE(Voice(1).spreadPitch - 1.0f - 0.003125f, Voice(9).spreadPitch - 1.0f - 9 * 0.003125f);
    EXPECT_EQ(Voice(0).spreadPitch, 1.0f);
}

TEST_F(CommandTest, PolyPressureReachesSoundingVoicesOfTheKey)
{
    SetZone(*engine, 0, 16, 0, 127, 3);
    // Both cards play the same zone, so the two keys spread over them: 60 sounds on voice 0 and 64
    // on voice 1.
    AssignCard(*engine, 0, 0);
    AssignCard(*engine, 1, 0);
    NoteOn(*engine, 60);
    NoteOn(*engine, 64);
    // Notes wait in the ring until a block is rendered. Without this pull no voice would be
    // sounding when the pressure arrives.
    Pull(*engine);
    Send(*engine, EngineCode::kPressure, [](EngineCommand& r) {
        r.note = 64;
        r.pressure = 0.5f;
    });
    EXPECT_EQ(Voice(1).voicePressure, 0.5f);
    EXPECT_EQ(Voice(0).voicePressure, 0.0f);
    // Note -1 addresses the sounding voices whatever their key, so voice 0 now gets a value that
    // the message for key 64 did not give it.
    Send(*engine, EngineCode::kPressure, [](EngineCommand& r) {
        r.note = -1;
        r.pressure = 0.25f;
    });
    EXPECT_EQ(Voice(0).voicePressure, 0.25f);
    EXPECT_EQ(Voice(2).voicePressure, 0.0f);   // free voices keep none
}

TEST_F(CommandTest, StoredSwitchesAndLevels)
{
    struct Case
    {
        EngineCode code;
        // Plain function pointers are enough because the lambdas in the table capture nothing.
        void (*fill)(EngineCommand&);
        bool (*check)(const HarvenEngine&);
    };
    // Some rows hold more than a plain store. Key scaling maps 0..1 to -1..1 as 2x - 1, so 0.75
    // becomes 0.5. The chorus stops only in the row with wave 1; with enable 0 and wave 0 it runs.
    // LFO index 5 reaches LFO 1 and leaves LFO 0 unlinked at -1.
    const Case cases[] = {
        {EngineCode::kMasterVolume, [](EngineCommand& r) { r.amount = 0.3f; },
         [](const HarvenEngine& e) { return e.GetGlobals().masterVolume == 0.3f; }},
        {EngineCode::kModWheel, [](EngineCommand& r) { r.controller = 0.6f; },
         [](const HarvenEngine& e) { return e.GetGlobals().modWheel == 0.6f; }},
        {EngineCode::kPitchWheel, [](EngineCommand& r) { r.bend = -0.4f; },
         [](const HarvenEngine& e) { return e.GetGlobals().pitchWheel == -0.4f; }},
        {EngineCode::kFootController, [](EngineCommand& r) { r.controller = 0.2f; },
         [](const HarvenEngine& e) { return e.GetGlobals().footController == 0.2f; }},
        {EngineCode::kExpressionPedals, [](EngineCommand& r) { r.type = 1; r.option = 1; },
         [](const HarvenEngine& e) { return e.GetGlobals().expressionPedal == 1 && e.GetGlobals().wahPedal == 1; }},
        {EngineCode::kLineMix, [](EngineCommand& r) { r.card = 0; r.amount = 1.0f; },
         [](const HarvenEngine& e) { return e.GetVoice(24).lineMix == 1.0f; }},
        {EngineCode::kCardRingSend, [](EngineCommand& r) { r.card = 0; r.type = 0; },
         [](const HarvenEngine& e) { return e.GetVoice(16).ringSend == 0 && e.GetVoice(16).effectSend == 1; }},
        {EngineCode::kLowFilter1, [](EngineCommand& r) { r.card = 0; r.cutoff = 500.0f; r.resonance = 2.0f; },
         [](const HarvenEngine& e) { return e.GetVoice(8).lowCutoff[0] == 500.0f && e.GetVoice(8).lowResonance[0] == 2.0f && e.GetVoice(8).lowCutoff[1] == 1000.0f; }},
        {EngineCode::kKeyScaling, [](EngineCommand& r) { r.valueA = 1.0f; r.valueB = 0.0f; r.valueC = 0.5f; r.valueD = 0.75f; },
         [](const HarvenEngine& e) { const float* k = e.GetGlobals().keyScaling; return k[0] == 1.0f && k[1] == -1.0f && k[2] == 0.0f && k[3] == 0.5f; }},
        {EngineCode::kRingModulator, [](EngineCommand& r) { r.enable = 1; r.valueA = 0.4f; },
         [](const HarvenEngine& e) { return e.GetGlobals().ringModOn == 1 && e.GetRingModulator(1).GetMixTarget() == 0.4f; }},
        {EngineCode::kChorus, [](EngineCommand& r) { r.enable = 0; r.wave = 1; },
         [](const HarvenEngine& e) { return e.GetGlobals().chorusRunning == 0; }},
        {EngineCode::kChorus, [](EngineCommand& r) { r.enable = 0; r.wave = 0; },
         [](const HarvenEngine& e) { return e.GetGlobals().chorusRunning == 1; }},
        {EngineCode::kDelay, [](EngineCommand& r) { r.enable = 1; r.periodMs = 250.0f; r.amount = 0.5f; },
         [](const HarvenEngine& e) { return e.GetGlobals().delayRunning == 1 && e.GetDelay().GetSettings().timeMs == 250.0f && e.GetDelay().GetSettings().feedback == 0.5f; }},
        {EngineCode::kSustainPedal, [](EngineCommand& r) { r.type = 1; r.enable = 0; r.option = 1; },
         [](const HarvenEngine& e) { return e.GetGlobals().pedalPortamento == 1 && e.GetGlobals().sustainOption == 1 && e.GetEnvelope(2).GetExtendedRelease() == 1; }},
        {EngineCode::kLfoLink, [](EngineCommand& r) { r.card = 1; r.index = 5; r.type = 3; },
         [](const HarvenEngine& e) { return e.GetLfo(1).GetLinkedVoice(9) == 3 && e.GetLfo(0).GetLinkedVoice(9) == -1; }},
        {EngineCode::kMixerChannel, [](EngineCommand& r) { r.card = 0; r.index = 4; r.amount = 0.25f; },
         [](const HarvenEngine& e) { return e.GetMixer().GetLevel(4, 8) == 0.25f; }},
    };
    // One engine serves all rows, so state set by a row is still there for the next ones. Each
    // check should depend only on its own row or on start values no earlier row changes.
    for (const Case& c : cases) {
        // A new record for each row keeps fields filled by one row from leaking into the next
        // command.
        EngineCommand record;
        c.fill(record);
        engine->Command(record, c.code);
        EXPECT_TRUE(c.check(*engine)) << "code " << static_cast<int32_t>(c.code);
    }
}

TEST_F(CommandTest, HoldPedalExtendsReleasesOnlyWithPedalSustain)
{
    Send(*engine, EngineCode::kSustainPedal, [](EngineCommand& r) { r.enable = 1; });   // hold pedal still up
    EXPECT_EQ(engine->GetEnvelope(0).GetExtendedRelease(), 0);
    Send(*engine, EngineCode::kHoldPedal, [](EngineCommand& r) { r.type = 1; });
    for (int32_t bank = 0; bank < 4; ++bank)
        EXPECT_EQ(engine->GetEnvelope(bank).GetExtendedRelease(), 1);
    // Pedal sustain is switched off before the hold pedal is lifted, so the final pedal-up message
    // must leave the extended release at 1. The same pedal position gave 0 at the start, when
    // pedal sustain was on.
    Send(*engine, EngineCode::kSustainPedal, [](EngineCommand& r) { r.enable = 0; });
    Send(*engine, EngineCode::kHoldPedal, [](EngineCommand& r) { r.type = 0; });
    EXPECT_EQ(engine->GetEnvelope(0).GetExtendedRelease(), 1);   // without pedal sustain: always
}

TEST_F(CommandTest, UnhandledCodesChangeNothing)
{
    // The fields differ from the start values checked below, and card 0 covers the voice that is
    // read. A code wrongly handled as a volume, tune, mix or note command would therefore show up.
    EngineCommand record;
    record.card = 0;
    record.amount = 0.9f;
    record.level = 3.0f;
    record.note = 60;
    record.type = EngineCommand::kNoteOn;
    // The last two values, 200 and -1, test numbers far outside the others. The engine is kept
    // throughout, so a change made by one code would also fail the codes after it.
    for (int32_t code : {0, 10, 12, 15, 26, 31, 42, 47, 54, 58, 63, 74, 79, 84, 90, 95, 105, 112, 115, 200, -1}) {
        engine->Command(record, static_cast<EngineCode>(code));
        EXPECT_EQ(engine->GetNoteRing().GetPendingCount(), 0) << code;
        EXPECT_EQ(engine->GetGlobals().masterVolume, 1.0f) << code;
        EXPECT_EQ(engine->GetGlobals().masterTune, 1.0f) << code;
        EXPECT_EQ(Voice(0).voiceVolume, 0.5f) << code;
        EXPECT_EQ(Voice(0).lineMix, 0.5f) << code;
    }
}
