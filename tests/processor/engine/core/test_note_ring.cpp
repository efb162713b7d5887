// The note ring behind command 1: what is queued, and how the ring overflows.

#include <string>

#include <gtest/gtest.h>

#include "../EngineTestSupport.h"
#include "processor/engine/core/NoteRing.h"

using namespace EngineTest;
using Velmora::Processor::NoteRing;

namespace {

// One note command as it is sent, followed by the key and velocity the ring must hold for it.
struct QueuedNote
{
    const char* name;
    int32_t type;
    int32_t note;
    int32_t velocity;
    // The sign carries the event: a positive key is a note on, a negated key its note off, and -1
    // the off for all keys.
    int32_t key;              // as stored in the ring
    int32_t storedVelocity;
};

class NoteRingCommand : public ::testing::TestWithParam<QueuedNote>
{
};

} // namespace

TEST_P(NoteRingCommand, ClampsAndEncodes)
{
    const QueuedNote c = GetParam();
    auto engine = StartEngine();
    Send(*engine, EngineCode::kNote, [&](EngineCommand& r) {
        r.type = c.type;
        r.note = c.note;
        r.velocity = c.velocity;
        r.channel = 5;
    });
    // No block has been pulled since the command, so the event is still pending and can be read at
    // index 0.
    const NoteRing& ring = engine->GetNoteRing();
    ASSERT_EQ(ring.GetPendingCount(), 1);
    EXPECT_EQ(ring.GetKey(0), c.key);
    EXPECT_EQ(ring.GetVelocity(0), c.storedVelocity);
    EXPECT_EQ(ring.GetChannel(0), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Events, NoteRingCommand,
    ::testing::Values(QueuedNote{"LowKeyLoudVelocity", 105, 10, 127, 21, 126},
                      QueuedNote{"HighKey", 105, 200, 64, 127, 64},
                      QueuedNote{"NegativeVelocity", 105, 60, -5, 60, 0},
                      QueuedNote{"OffNegated", 112, 60, 0, -60, 0},
                      QueuedNote{"OffAllKeys", 112, -1, 0, -1, 0},
                      QueuedNote{"OffKeyOneIsNotAllKeys", 112, 1, 0, -21, 0},
                      QueuedNote{"OffNegativeKeyIsAllKeys", 112, -7, 0, -1, 0},
                      QueuedNote{"OtherTypeIsOff", 99, 64, 33, -64, 33}),
    [](const ::testing::TestParamInfo<QueuedNote>& info) { return std::string(info.param.name); });

TEST(NoteRing, SixtyThreeEventsWaitForTheNextBlock)
{
    NoteRing ring;
    // Push takes key, channel and velocity; the distinct keys 30 to 92 let the loop below prove
    // first in, first out.
    for (int32_t i = 0; i < 63; ++i)
        ring.Push(30 + i, 0, 100);
    EXPECT_EQ(ring.GetPendingCount(), 63);
    int32_t key = 0, channel = 0, velocity = 0;
    for (int32_t i = 0; i < 63; ++i) {
        ASSERT_TRUE(ring.Pop(key, channel, velocity));
        EXPECT_EQ(key, 30 + i);
    }
    EXPECT_FALSE(ring.Pop(key, channel, velocity));
}

TEST(NoteRing, SixtyFourEventsBetweenBlocksAreLost)
{
    auto engine = StartEngine();
    SetZone(*engine, 0, 16, 0, 127, 3);
    // All eight cards are assigned, so voices that stay silent below do so because the events are
    // lost and not for want of a card.
    for (int32_t card = 0; card < 8; ++card)
        AssignCard(*engine, card, 0);
    for (int32_t i = 0; i < 64; ++i)
        NoteOn(*engine, 40 + i);
    // The 64th push makes the ring look empty again, so the pending count falls from 63 to 0 and
    // the next block finds nothing to drain.
    EXPECT_EQ(engine->GetNoteRing().GetPendingCount(), 0);
    Pull(*engine);
    // A negative voiceKey means that the voice holds no key.
    for (int32_t v = 0; v < HarvenEngine::kVoiceCount; ++v)
        EXPECT_LT(engine->GetVoice(v).voiceKey, 0) << "voice " << v;

    // A 65th event is the only one left to play.
    NoteOn(*engine, 100);
    Pull(*engine);
    EXPECT_EQ(engine->GetVoice(0).voiceKey, 100);
}

TEST(NoteRing, DrainPlaysEventsInOrderAtTheNextBlock)
{
    auto engine = StartEngine();
    SetZone(*engine, 0, 16, 0, 127, 3);
    AssignCard(*engine, 0, 0);
    NoteOn(*engine, 60);
    EXPECT_LT(engine->GetVoice(0).voiceKey, 0);   // queued, not played
    NoteOff(*engine, 60);
    // The off for key 60 lies between the two ons, and all three are drained by the single Pull
    // that follows.
    NoteOn(*engine, 62);
    Pull(*engine);
    EXPECT_EQ(engine->GetVoice(0).voiceKey, 62);  // on, off, on in ring order
    EXPECT_EQ(engine->GetNoteRing().GetPendingCount(), 0);
}
