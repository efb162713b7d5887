// The block renderer end to end: life cycle, output queue, voice mix and buses, panic, sample
// rate and reset. The oscillators are replaced in these tests by the voice's velocity signal (a
// constant block), routed into amplifier 1, so that a voice has a known level at the output.

#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "../EngineTestSupport.h"
#include "processor/engine/voice/KeyPitchTable.h"

using namespace EngineTest;

namespace {

float Peak(const Block& block)
{
    float peak = 0.0f;
    for (int32_t i = 0; i < kBlock; ++i)
        peak = std::max({peak, std::fabs(block.left[i]), std::fabs(block.right[i])});
    return peak;
}

class RenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = StartEngine();
        SetZone(*engine, 0, 16, 0, 127, 3);
        AssignCard(*engine, 0, 0);
        // Card 0's line I plays its velocity signal instead of the (silent) oscillator.
        engine->DisconnectRoute(RouteTo::kAmp1Signal, RouteFrom::kOsc1Main, 0);
        ASSERT_EQ(engine->ConnectRoute(RouteFrom::kVelocity, RouteTo::kAmp1Signal, 0), 0);
        // Amplifier 1 ignores its envelope, so the level is known from the first block on; the
        // voice's life still follows envelope bank 1.
        engine->DisconnectRoute(RouteTo::kAmp1Envelope, RouteFrom::kEnvelope1, 0);
    }

    void Sends(int32_t ring, int32_t effect)
    {
        Send(*engine, EngineCode::kCardRingSend, [&](EngineCommand& r) { r.card = 0; r.type = ring; });
        Send(*engine, EngineCode::kCardEffectSend, [&](EngineCommand& r) { r.card = 0; r.type = effect; });
    }

    /** Lets the ring buses' high-passes finish their glide from their start to 10 Hz. */
    void Settle()
    {
        for (int32_t i = 0; i < 800; ++i)
            Pull(*engine);
    }

    std::unique_ptr<HarvenEngine> engine;
};

} // namespace

TEST(EngineLifeCycle, InitialisedEngineHasEveryVoiceFree)
{
    auto engine = StartEngine();
    EXPECT_TRUE(engine->IsReady());
    EXPECT_EQ(engine->GetSampleRate(), 44100.0f);
    EXPECT_EQ(engine->GetBlockLength(), 44);
    EXPECT_EQ(engine->GetHistoryLength(), 9);
    EXPECT_EQ(engine->GetPhraseWindow(), 200);
    for (int32_t v = 0; v < HarvenEngine::kVoiceCount; ++v) {
        EXPECT_EQ(engine->GetVoice(v).voiceState, kVoiceFree);
        EXPECT_EQ(engine->GetVoice(v).voiceKey, -72);
    }
    EXPECT_EQ(engine->GetZone(0).zoneChannel, 16);
    EXPECT_EQ(engine->GetZone(3).zoneMode, 1);
    EXPECT_EQ(engine->GetGlobals().voicesPerCard, 1);
    EXPECT_EQ(engine->GetMixer().GetMode(5), 1);
    EXPECT_EQ(engine->GetMixer().GetLevel(3, 31), 0.0f);
    EXPECT_EQ(engine->GetMixer().GetLevel(4, 0), 1.0f);
}

TEST(EngineLifeCycle, SilentWithoutNotesOnceTheBusFiltersSettle)
{
    auto engine = StartEngine();
    for (int32_t i = 0; i < 800; ++i)
        Pull(*engine);
    EXPECT_LT(Peak(Pull(*engine)), 1e-6f);
}

// An instrument is silent until it is played: the first second of an unplayed engine stays
// below -120 dBFS at every rate, freshly initialised, after a change of rate, and after a reset
// of an engine whose ring path and effects were busy.
TEST(EngineLifeCycle, TheFirstSecondOfAnUnplayedEngineIsSilent)
{
    enum Way { kInitialised, kRateChanged, kResetAfterPlaying };
    const auto start = [](Way how, float rate) {
        if (how == kInitialised)
            return StartEngine(rate);
        if (how == kRateChanged) {
            auto engine = StartEngine(rate == 48000.0f ? 96000.0f : 48000.0f);
            Pull(*engine);
            Send(*engine, EngineCode::kSampleRate, [&](EngineCommand& r) { r.value = rate; });
            return engine;
        }
        // A note through both buses with chorus and delay on, then a reset and a new start.
        auto engine = StartEngine(rate);
        SetZone(*engine, 0, 16, 0, 127, 3);
        AssignCard(*engine, 0, 0);
        engine->DisconnectRoute(RouteTo::kAmp1Signal, RouteFrom::kOsc1Main, 0);
        engine->ConnectRoute(RouteFrom::kVelocity, RouteTo::kAmp1Signal, 0);
        engine->DisconnectRoute(RouteTo::kAmp1Envelope, RouteFrom::kEnvelope1, 0);
        Send(*engine, EngineCode::kCardRingSend, [](EngineCommand& r) { r.card = 0; r.type = 1; });
        Send(*engine, EngineCode::kCardEffectSend, [](EngineCommand& r) { r.card = 0; r.type = 1; });
        Send(*engine, EngineCode::kChorus, [](EngineCommand& r) {
            r.enable = 1;
            r.wave = 1;
            r.rate = 5.0f;
            r.valueA = 0.5f;
        });
        Send(*engine, EngineCode::kDelay, [](EngineCommand& r) {
            r.enable = 1;
            r.periodMs = 300.0f;
            r.amount = 0.5f;
            r.valueA = 0.5f;
        });
        NoteOn(*engine, 60);
        float peak = 0.0f;
        for (int32_t i = 0; i < 50; ++i)
            peak = std::max(peak, Peak(Pull(*engine)));
        EXPECT_GT(peak, 0.01f) << "the note did sound";
        engine->Reset();
        Start(*engine, rate);
        return engine;
    };
    constexpr float kLimit = 1e-6f;   // -120 dBFS
    for (const Way how : {kInitialised, kRateChanged, kResetAfterPlaying}) {
        for (const float rate : {44100.0f, 48000.0f, 96000.0f}) {
            auto engine = start(how, rate);
            const int32_t blocks = static_cast<int32_t>(rate) / kBlock + 1;
            float peak = 0.0f;
            for (int32_t i = 0; i < blocks; ++i)
                peak = std::max(peak, Peak(Pull(*engine)));
            EXPECT_LT(peak, kLimit) << "start " << how << " at " << rate << " Hz";
        }
    }
}

TEST(EngineLifeCycle, EachPullRendersOneBlockAndEmptiesTheQueue)
{
    auto engine = StartEngine();
    float left[kBlock], right[kBlock];
    int32_t count = kBlock;
    int32_t more = 1;
    EXPECT_EQ(engine->PullOutput(left, right, 0, count, more), 0);
    EXPECT_EQ(count, kBlock);
    EXPECT_EQ(more, 0);
    EXPECT_EQ(engine->GetFifoFill(), 0);

    count = 10;   // a shorter pull leaves the rest queued
    engine->PullOutput(left, right, 0, count, more);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(more, 1);
    EXPECT_EQ(engine->GetFifoFill(), 34);
}

// A pull of exactly one block from an empty queue renders in place; any other goes through the
// queue. Two engines given the same notes at the same blocks must deliver the same samples
// however the host cuts the output, through silence, notes on the buses and their release.
TEST(EngineLifeCycle, ThePullSizesDoNotChangeTheOutput)
{
    const auto render = [](const std::vector<int32_t>& cycle) {
        auto engine = StartEngine();
        SetZone(*engine, 0, 16, 0, 127, 3);
        for (int32_t card = 0; card < 2; ++card) {
            AssignCard(*engine, card, 0);
            engine->DisconnectRoute(RouteTo::kAmp1Signal, RouteFrom::kOsc1Main, card);
            engine->ConnectRoute(RouteFrom::kVelocity, RouteTo::kAmp1Signal, card);   // line I plays its velocity
        }
        // Card 0 through the ring path and the effects, card 1 straight to the output.
        Send(*engine, EngineCode::kCardRingSend, [](EngineCommand& r) { r.card = 0; r.type = 1; });
        Send(*engine, EngineCode::kCardEffectSend, [](EngineCommand& r) { r.card = 0; r.type = 1; });
        Send(*engine, EngineCode::kCardRingSend, [](EngineCommand& r) { r.card = 1; r.type = 0; });
        Send(*engine, EngineCode::kCardEffectSend, [](EngineCommand& r) { r.card = 1; r.type = 0; });
        Send(*engine, EngineCode::kDelay, [](EngineCommand& r) {   // a short delay with feedback, half wet
            r.enable = 1;
            r.periodMs = 20.0f;
            r.amount = 0.5f;
            r.valueA = 0.5f;
        });

        std::vector<float> samples;
        float left[kBlock], right[kBlock];
        for (int32_t c = 0; c < 240; ++c) {   // each cycle of pulls covers three blocks
            if (c == 40)
                NoteOn(*engine, 60, 90);
            if (c == 60)
                NoteOn(*engine, 64, 120);
            if (c == 120)
                NoteOff(*engine, 60);
            if (c == 150)
                NoteOff(*engine, 64);
            for (const int32_t size : cycle) {
                int32_t count = size;
                int32_t more = 0;
                engine->PullOutput(left, right, 0, count, more);
                for (int32_t i = 0; i < count; ++i) {
                    samples.push_back(left[i]);
                    samples.push_back(right[i]);
                }
            }
        }
        return samples;
    };
    const std::vector<float> whole = render({kBlock, kBlock, kBlock});
    const std::vector<float> pieces = render({7, 37, kBlock, 30, 14});
    ASSERT_EQ(whole.size(), pieces.size());
    EXPECT_EQ(std::memcmp(whole.data(), pieces.data(), whole.size() * sizeof(float)), 0);
    float peak = 0.0f;
    for (const float sample : whole)
        peak = std::max(peak, std::fabs(sample));
    EXPECT_GT(peak, 0.1f);   // the notes did sound
}

TEST(EngineLifeCycle, ResetEngineDeliversSilenceAndRefusesRoutes)
{
    auto engine = StartEngine();
    engine->Reset();
    EXPECT_FALSE(engine->IsReady());
    Block block;
    block.left.fill(1.0f);
    block.right.fill(1.0f);
    int32_t count = kBlock;
    int32_t more = 1;
    engine->PullOutput(block.left.data(), block.right.data(), 0, count, more);
    EXPECT_EQ(Peak(block), 0.0f);
    EXPECT_EQ(more, 0);
    EXPECT_EQ(engine->ConnectRoute(RouteFrom::kLfo1, RouteTo::kOsc1PitchGroup, 0), 1);
    NoteOn(*engine, 60);
    engine->RenderBlock();   // not ready: nothing happens
    EngineCommand record;
    record.value = 48000.0f;
    engine->Command(record, EngineCode::kSampleRate);   // no module left to reach
    EXPECT_FALSE(engine->IsReady());
}

TEST_F(RenderTest, ANoteSoundsInTheBlockThatDrainsIt)
{
    Sends(0, 0);
    Settle();
    NoteOn(*engine, 60, 127);
    const Block block = Pull(*engine);
    EXPECT_EQ(engine->GetVoice(0).voiceState, kVoiceSounding);
    EXPECT_EQ(engine->CountCardVoices(0), 1);
    EXPECT_EQ(engine->GetVoice(0).gate.mRetrigger, 0);   // pulses last one block
    // Gains jump to their targets on a voice's first block: velocity 126/127 x sqrt(0.5) x
    // volume 0.5 x pan 0.5 (voice 0 of a fresh card sits at the centre).
    const float expected = 126.0f / 127.0f * std::sqrt(0.5f) * 0.5f * 0.5f;
    EXPECT_NEAR(block.left[0], expected, 1e-5f);
    EXPECT_NEAR(block.right[kBlock - 1], expected, 1e-5f);
}

TEST_F(RenderTest, LineMixAndPanoramaShapeTheVoice)
{
    Sends(0, 0);
    Send(*engine, EngineCode::kLineMix, [](EngineCommand& r) { r.card = 0; r.amount = 1.0f; });
    Send(*engine, EngineCode::kCardVolume, [](EngineCommand& r) { r.card = 0; r.amount = 1.0f; });
    Send(*engine, EngineCode::kCardPan, [](EngineCommand& r) { r.card = 0; r.pan = 0.02f; });   // voice 0: pan 1
    Settle();
    NoteOn(*engine, 60, 127);
    const Block block = Pull(*engine);
    EXPECT_NEAR(block.left[20], 126.0f / 127.0f, 1e-5f);   // line I only, full volume
    EXPECT_NEAR(block.right[20], 0.0f, 1e-6f);
}

TEST_F(RenderTest, AVoiceWithoutSendsBypassesTheBuses)
{
    Sends(0, 0);
    Send(*engine, EngineCode::kChorus, [](EngineCommand& r) { r.enable = 1; r.wave = 1; });
    Send(*engine, EngineCode::kDelay, [](EngineCommand& r) { r.enable = 1; });
    Settle();
    NoteOn(*engine, 60, 127);
    Pull(*engine);
    const Block block = Pull(*engine);
    const float expected = 126.0f / 127.0f * std::sqrt(0.5f) * 0.5f * 0.5f;
    for (int32_t i = 0; i < kBlock; ++i)
        EXPECT_NEAR(block.left[i], expected, 1e-5f) << i;
}

TEST_F(RenderTest, RingSendAddsASaturatedCopyToTheDrySignal)
{
    Sends(1, 0);
    Settle();
    NoteOn(*engine, 60, 127);
    Block block = Pull(*engine);
    const float dry = 126.0f / 127.0f * std::sqrt(0.5f) * 0.5f * 0.5f;
    // The copy adds to the dry sum (saturated: tanh(0.8 x + 0.2) - 0.2 - the silent baseline);
    // the 10 Hz high-pass then takes the step's DC away again.
    const float copy = std::tanh(0.8f * dry + 0.2f) - std::tanh(0.2f);
    EXPECT_GT(block.left[kBlock - 1], dry + 0.8f * copy);
    EXPECT_LT(block.left[kBlock - 1], dry + copy);
    for (int32_t i = 0; i < 2000; ++i)
        block = Pull(*engine);
    EXPECT_LT(std::fabs(block.left[0]), 1e-3f);
}

TEST_F(RenderTest, PanicSilencesTheNextPull)
{
    Sends(0, 0);
    NoteOn(*engine, 60, 127);
    Pull(*engine);
    engine->AllNotesOff();
    EXPECT_EQ(engine->GetVoice(0).voiceState, kVoiceFree);
    EXPECT_EQ(engine->GetNoteRing().GetPendingCount(), 1);   // the all-keys note-off
    float left[kBlock], right[kBlock];
    int32_t count = 10;   // leave queued samples behind, then panic again
    int32_t more = 0;
    engine->PullOutput(left, right, 0, count, more);
    engine->Panic();
    count = 34;
    engine->PullOutput(left, right, 0, count, more);
    for (int32_t i = 0; i < 34; ++i)
        EXPECT_EQ(left[i], 0.0f);
    EXPECT_LT(engine->GetVoice(0).voiceKey, 0);
}

TEST_F(RenderTest, SampleRateChangeFreesEveryVoice)
{
    NoteOn(*engine, 60);
    Pull(*engine);
    ASSERT_EQ(engine->GetVoice(0).voiceState, kVoiceSounding);
    Send(*engine, EngineCode::kSampleRate, [](EngineCommand& r) { r.value = 48000.0f; });
    EXPECT_EQ(engine->GetVoice(0).voiceState, kVoiceFree);
    EXPECT_EQ(engine->GetVoice(0).previousVoiceState, kVoiceFree);
    EXPECT_EQ(engine->GetOscillator(0).GetVoiceState(0), kVoiceFree);
    EXPECT_EQ(engine->GetFilter(3).GetVoiceState(0), kVoiceFree);
    EXPECT_EQ(engine->GetAmp(1).GetVoiceState(0), kVoiceFree);
    EXPECT_EQ(engine->GetEnvelope(1).GetState(0), 'I');
    EXPECT_EQ(engine->GetSampleRate(), 48000.0f);
    EXPECT_FLOAT_EQ(engine->GetArpeggiator().GetMsPerBlock(), 44.0f / 48.0f);
    EXPECT_EQ(engine->GetPhraseWindow(), 218);
    EXPECT_EQ(engine->GetZone(0).phraseAge, 219);
}

TEST_F(RenderTest, TheRenderedPitchFollowsTheKeyAndTheLineTuning)
{
    // Unfixed pitch for line I: the oscillator gets key pitch x line pitch.
    Send(*engine, EngineCode::kWaveforms1, [](EngineCommand& r) { r.card = 0; r.fixedPitch = 0; r.tuneIndex = 0; });
    Send(*engine, EngineCode::kOscillator1, [](EngineCommand& r) { r.card = 0; r.width = 0.5f; r.tuneIndex = 12; });
    NoteOn(*engine, 69);
    Pull(*engine);
    const float linePitch = engine->GetVoice(0).linePitch[0];
    EXPECT_FLOAT_EQ(linePitch, 2.0f * 0.4f);
    EXPECT_FLOAT_EQ(engine->GetOscillator(0).GetFrequency(0), 440.0f * linePitch);
    // Line II keeps its fixed pitch, and its line pitch its start value until a factor changes.
    EXPECT_FLOAT_EQ(engine->GetOscillator(1).GetFrequency(0), 261.62f);
}

TEST_F(RenderTest, PortamentoGlidesOverTheKeyTableFromTheLastNoteOnly)
{
    Send(*engine, EngineCode::kWaveforms1, [](EngineCommand& r) { r.card = 0; r.fixedPitch = 0; });
    Send(*engine, EngineCode::kPortamento, [](EngineCommand& r) { r.glideMs = 10.0f; });   // 127 keys in 200 blocks
    // A voice's first note has no note to glide from: it starts at its own key.
    NoteOn(*engine, 48);
    Pull(*engine);
    EXPECT_EQ(engine->GetVoice(0).glideFromKey, 48.0f);
    EXPECT_FLOAT_EQ(engine->GetOscillator(0).GetFrequency(0) / engine->GetVoice(0).linePitch[0],
                    Velmora::Processor::KeyPitchTable::Data()[48]);
    NoteOff(*engine, 48);
    for (int32_t i = 0; i < 400; ++i)
        Pull(*engine);
    ASSERT_EQ(engine->GetVoice(0).voiceState, kVoiceFree);

    // The next note glides from there, 0.635 keys a block, and arrives without overshoot.
    NoteOn(*engine, 60);
    Pull(*engine);
    EXPECT_NEAR(engine->GetVoice(0).glideFromKey, 48.0f + 127.0f / 200.0f, 1e-4f);
    for (int32_t i = 0; i < 40; ++i)
        Pull(*engine);
    EXPECT_EQ(engine->GetVoice(0).glideFromKey, 60.0f);
}
