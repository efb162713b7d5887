// The engine's shortcuts (the silent ring path replayed from its memo, the ring buses'
// high-passes replaying a repeated block, the delay's settled-tap and silent-line blocks, the
// chorus's block reads, the envelopes' gate watch) against
// the blocks rendered in full: a performance played with a shortcut switched off must give the
// bits it gives with every shortcut on.

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../EngineTestSupport.h"

using namespace EngineTest;

namespace {

/** A performance: what happens before block `block`. */
struct Event
{
    int32_t block;
    enum Kind { kNoteOn, kNoteOff, kDelayTime, kRingModulation } kind;
    float value;   ///< key, or delay time in ms, or ring-modulation switch
};

struct Performance
{
    const char* name;
    int32_t blocks;
    std::vector<Event> events;
};

void PrintTo(const Performance& p, std::ostream* os)
{
    *os << p.name;
}

void Apply(HarvenEngine& engine, const Event& e)
{
    switch (e.kind) {
    case Event::kNoteOn: NoteOn(engine, static_cast<int32_t>(e.value), 110); break;
    case Event::kNoteOff: NoteOff(engine, static_cast<int32_t>(e.value)); break;
    case Event::kDelayTime:
        Send(engine, EngineCode::kDelay, [&](EngineCommand& r) {
            r.enable = 1;
            r.periodMs = e.value;
            r.amount = 0.5f;
            r.valueA = 0.5f;
        });
        break;
    case Event::kRingModulation:
        Send(engine, EngineCode::kRingModulator, [&](EngineCommand& r) {
            r.enable = static_cast<int32_t>(e.value);
            r.rate = 300.0f;
            r.valueA = 1.0f;
            r.peakLevel = 1.0f;
        });
        break;
    }
}

/** Every output sample of the performance with only the shortcuts in `mask`. Card 0 plays its
    velocity signal (a block that steps with each note) into the ring path and the effects,
    with chorus and a 30 ms delay on. */
std::vector<float> Play(const Performance& p, uint32_t mask)
{
    auto engine = StartEngine();
    engine->EnableShortcuts(mask);
    SetZone(*engine, 0, 16, 0, 127, 3);
    AssignCard(*engine, 0, 0);
    engine->DisconnectRoute(RouteTo::kAmp1Signal, RouteFrom::kOsc1Main, 0);
    engine->ConnectRoute(RouteFrom::kVelocity, RouteTo::kAmp1Signal, 0);
    Send(*engine, EngineCode::kCardRingSend, [](EngineCommand& r) { r.card = 0; r.type = 1; });
    Send(*engine, EngineCode::kCardEffectSend, [](EngineCommand& r) { r.card = 0; r.type = 1; });
    Send(*engine, EngineCode::kChorus, [](EngineCommand& r) {
        r.enable = 1;
        r.wave = 1;
        r.rate = 0.7f;
        r.valueA = 0.3f;
    });
    Apply(*engine, Event{0, Event::kDelayTime, 30.0f});
    std::vector<float> out;
    out.reserve(static_cast<size_t>(p.blocks) * 2 * kBlock);
    size_t next = 0;
    for (int32_t b = 0; b < p.blocks; ++b) {
        for (; next < p.events.size() && p.events[next].block == b; ++next)
            Apply(*engine, p.events[next]);
        const Block block = Pull(*engine);
        out.insert(out.end(), block.left.begin(), block.left.end());
        out.insert(out.end(), block.right.begin(), block.right.end());
    }
    return out;
}

class EngineShortcuts : public testing::TestWithParam<Performance>
{
};

// Each performance passes through the states the shortcuts look for: an engine at rest (a
// silent ring path, its high-passes under a constant, a silent delay line), notes ringing out
// into that rest again, a delay held at one time (settled taps) and changed under a note.
TEST_P(EngineShortcuts, EveryShortcutGivesTheBitsOfTheFullRender)
{
    const Performance& p = GetParam();
    const std::vector<float> full = Play(p, 0u);
    bool sounded = false;
    for (const float x : full)
        sounded |= x > 0.01f;
    EXPECT_TRUE(sounded) << "the performance is heard";

    struct Mask
    {
        const char* name;
        uint32_t mask;
    };
    const Mask masks[] = {
        {"every shortcut", HarvenEngine::kAllShortcuts},
        {"the ring path replay alone", HarvenEngine::kRingPathReplay},
        {"the bus filter replay alone", HarvenEngine::kBusFilterReplay},
        {"the delay shortcuts alone", HarvenEngine::kDelayShortcuts},
        {"the chorus's block reads alone", HarvenEngine::kChorusBlockReads},
        {"the envelopes' gate watch alone", HarvenEngine::kGateWatch},
    };
    for (const Mask& m : masks) {
        const std::vector<float> got = Play(p, m.mask);
        ASSERT_EQ(got.size(), full.size());
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(std::memcmp(&got[i], &full[i], sizeof(float)), 0)
                << m.name << ": block " << i / (2 * kBlock) << ", sample " << i % (2 * kBlock) << ": " << got[i]
                << " against " << full[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Performances, EngineShortcuts,
    testing::Values(
        // Rest (the ring buses' high-passes reach their rest some 600 blocks after the start),
        // one note, and its tail down to a silent line (30 ms at feedback 0.5 dies within 130
        // echoes).
        Performance{"NoteIntoRest", 2400, {{1000, Event::kNoteOn, 60}, {1040, Event::kNoteOff, 60}}},
        // A note held over delay changes: the taps settle (some 450 blocks), cross to a new time,
        // settle again.
        Performance{"DelayChangesUnderANote",
                    1700,
                    {{20, Event::kNoteOn, 64},
                     {500, Event::kDelayTime, 75.0f},
                     {1000, Event::kDelayTime, 12.5f},
                     {1500, Event::kNoteOff, 64}}},
        // Notes struck again: a key pressed in the block after its release and a key pressed
        // while it is held retrigger their voice; between them the gates stand still.
        Performance{"RepeatedNotes",
                    700,
                    {{20, Event::kNoteOn, 60},
                     {60, Event::kNoteOff, 60},
                     {61, Event::kNoteOn, 60},
                     {200, Event::kNoteOn, 60},
                     {300, Event::kNoteOff, 60}}},
        // Ring modulation on: the ring path is never silent while a voice is sent to it, and
        // returns to its memo after the note.
        Performance{"RingModulatedNote",
                    900,
                    {{10, Event::kRingModulation, 1.0f},
                     {100, Event::kNoteOn, 57},
                     {101, Event::kNoteOn, 69},
                     {200, Event::kNoteOff, 57},
                     {200, Event::kNoteOff, 69}}}),
    [](const testing::TestParamInfo<Performance>& info) { return std::string(info.param.name); });

} // namespace
