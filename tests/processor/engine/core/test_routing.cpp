// Routes between module ports: capacities, connect and disconnect per card, input groups.

#include <gtest/gtest.h>

#include "../EngineTestSupport.h"
#include "processor/engine/core/InputGroup.h"

using namespace EngineTest;
using Velmora::Processor::InputGroup;
using Velmora::Processor::SignalPort;

namespace {

// Gives each test its own started engine with the default routes in place, so a test may remove
// routes without disturbing another.
class RoutingTest : public ::testing::Test
{
protected:
    void SetUp() override { engine = StartEngine(); }

    // Answers the source connected in that slot, or -1 when the slot is free.
    int32_t Slot(int32_t destination, int32_t card, int32_t slot) const
    {
        return engine->GetRouteSlot(destination, card, slot);
    }

    // Looks at all six slots instead of stopping at the first free one, because a disconnect can
    // leave gaps between occupied slots.
    int32_t Occupied(int32_t destination, int32_t card) const
    {
        int32_t count = 0;
        for (int32_t slot = 0; slot < 6; ++slot)
            count += Slot(destination, card, slot) != -1 ? 1 : 0;
        return count;
    }

    std::unique_ptr<HarvenEngine> engine;
};

} // namespace

TEST(RouteCapacity, GroupsTakeSixSingleInputsOne)
{
    // Destinations of this list are groups, whose inputs are added together, so several sources
    // can share them; those of the next list hold one source.
    for (int32_t d : {RouteTo::kOsc1PitchGroup, RouteTo::kOsc1WidthGroup, RouteTo::kOsc1NoiseGroup,
                      RouteTo::kOsc2PitchGroup, RouteTo::kOsc2WidthGroup, RouteTo::kOsc2NoiseGroup,
                      RouteTo::kFilter1CutoffGroup, RouteTo::kFilter1ResonanceGroup, RouteTo::kFilter2CutoffGroup,
                      RouteTo::kFilter2ResonanceGroup, RouteTo::kFilter3CutoffGroup, RouteTo::kFilter3ResonanceGroup,
                      RouteTo::kFilter4CutoffGroup, RouteTo::kFilter4ResonanceGroup, RouteTo::kMixerAmount0,
                      RouteTo::kMixerAmount3, RouteTo::kAmp1Group, RouteTo::kAmp2Group, RouteTo::kLfo1RateGroup,
                      RouteTo::kLfo2AmplitudeGroup, RouteTo::kEnvelope0RestGroup, RouteTo::kEnvelope3ReleaseGroup})
        EXPECT_EQ(HarvenEngine::InputCapacity(d), 6) << d;
    for (int32_t d : {RouteTo::kOsc1PitchLfo, RouteTo::kOsc1Range, RouteTo::kOsc1Depth, RouteTo::kOsc1Sync,
                      RouteTo::kFilter1Lfo, RouteTo::kFilter1Envelope, RouteTo::kFilter1Audio, RouteTo::kFilter4Audio,
                      RouteTo::kMixerSignal0, RouteTo::kMixerSignal5, RouteTo::kAmp1Signal, RouteTo::kAmp1AmountA,
                      RouteTo::kAmp2Signal, RouteTo::kVibratoRate, RouteTo::kLfo1Sync, RouteTo::kEnvelope3Gate,
                      RouteTo::kAmountSlot0, RouteTo::kAmountSlot9})
        EXPECT_EQ(HarvenEngine::InputCapacity(d), 1) << d;
    // A capacity of 0 marks a number that is no destination, on either side of the range. The
    // braced conversion gives all elements of the list one type, which the loop needs to deduce
    // it.
    for (int32_t d : {-1, int32_t{RouteTo::kCount}, 1000})
        EXPECT_EQ(HarvenEngine::InputCapacity(d), 0) << d;
}

TEST_F(RoutingTest, DefaultRoutesWireEveryCard)
{
    for (int32_t card = 0; card < 8; ++card) {
        EXPECT_EQ(Slot(RouteTo::kAmp1Signal, card, 0), RouteFrom::kOsc1Main);
        EXPECT_EQ(Slot(RouteTo::kAmp2Signal, card, 0), RouteFrom::kOsc2Main);
        EXPECT_EQ(Slot(RouteTo::kEnvelope0Gate, card, 0), RouteFrom::kGate);
        EXPECT_EQ(Slot(RouteTo::kOsc1Sync, card, 0), RouteFrom::kOsc2Sync);
        EXPECT_EQ(Slot(RouteTo::kOsc1PitchLfo, card, 0), RouteFrom::kVibrato);
        // The vibrato's rate is a single input for the whole engine, so only card 0 shows a route;
        // wiring it again for the other cards would find it taken.
        EXPECT_EQ(Slot(RouteTo::kVibratoRate, card, 0), card == 0 ? RouteFrom::kOverallPressure : -1); // once
        EXPECT_EQ(Slot(RouteTo::kFilter1Audio, card, 0), -1); // filters are not in the chain by default
    }
    // Compares addresses: the vibrato must read the very port that the source lookup returns for
    // voice 0, not an equal value elsewhere.
    EXPECT_EQ(engine->GetVibrato().GetRateInput(), engine->GetControlSource(RouteFrom::kOverallPressure, 0));
}

TEST_F(RoutingTest, GroupRefusesASeventhRoute)
{
    // Oscillator I's pitch group is empty after start.
    const int32_t group = RouteTo::kOsc1PitchGroup;
    // ConnectRoute answers 0 when the route was made and 1 when it was refused. The six sources
    // fill slots 0 to 5 of card 1 in this order.
    for (int32_t source : {RouteFrom::kLfo1, RouteFrom::kLfo2, RouteFrom::kVibrato, RouteFrom::kEnvelope0,
                           RouteFrom::kEnvelope1, RouteFrom::kEnvelope2})
        EXPECT_EQ(engine->ConnectRoute(source, group, 1), 0);
    EXPECT_EQ(engine->ConnectRoute(RouteFrom::kVelocity, group, 1), 1);
    EXPECT_EQ(Occupied(group, 1), 6);
    // The refused seventh source must not have replaced the last one, so slot 5 still holds the
    // sixth.
    EXPECT_EQ(Slot(group, 1, 5), RouteFrom::kEnvelope2);
    EXPECT_EQ(Occupied(group, 0), 0);   // another card keeps its own slots
}

TEST_F(RoutingTest, SingleInputRefusesASecondRoute)
{
    // A single input never swaps its source: the old route has to be disconnected before another
    // can be made.
    EXPECT_EQ(engine->ConnectRoute(RouteFrom::kOsc2Main, RouteTo::kAmp1Signal, 2), 1); // taken by oscillator I
    EXPECT_EQ(Slot(RouteTo::kAmp1Signal, 2, 0), RouteFrom::kOsc1Main);
    // DisconnectRoute takes the destination first, ConnectRoute the source first. Both accept
    // plain integers, so swapped arguments would compile and address another route.
    engine->DisconnectRoute(RouteTo::kAmp1Signal, RouteFrom::kOsc1Main, 2);
    EXPECT_EQ(Slot(RouteTo::kAmp1Signal, 2, 0), -1);
    EXPECT_EQ(engine->ConnectRoute(RouteFrom::kOsc2Main, RouteTo::kAmp1Signal, 2), 0);
    EXPECT_EQ(Slot(RouteTo::kAmp1Signal, 2, 0), RouteFrom::kOsc2Main);
}

TEST_F(RoutingTest, RefusalsChangeNothing)
{
    const int32_t group = RouteTo::kOsc1PitchGroup;
    // A negative source is refused here, although DisconnectRoute reads it as every source and a
    // negative destination has a meaning of its own in ConnectRoute.
    EXPECT_EQ(engine->ConnectRoute(-1, group, 0), 1);
    EXPECT_EQ(engine->ConnectRoute(RouteFrom::kLfo1, RouteTo::kCount, 0), 1); // no such destination
    EXPECT_EQ(engine->ConnectRoute(RouteFrom::kNoSource, group, 0), 1);
    EXPECT_EQ(engine->ConnectRoute(RouteFrom::kCount, group, 0), 1);
    EXPECT_EQ(engine->ConnectRoute(RouteFrom::kLfo1, group, 8), 1);           // no such card
    EXPECT_EQ(Occupied(group, 0), 0);

    // Before initialisation a connect is refused, a disconnect does nothing and every slot asked
    // for reads as free, so callers need no check of their own for these three calls.
    HarvenEngine idle;   // never initialised
    EXPECT_EQ(idle.ConnectRoute(RouteFrom::kLfo1, group, 0), 1);
    idle.DisconnectRoute(RouteTo::kAmp1Signal, -1, 0);
    EXPECT_EQ(idle.GetRouteSlot(group, 0, 0), -1);
}

TEST_F(RoutingTest, NegativeDestinationRemovesTheSourceFromOneCard)
{
    const int32_t pitch = RouteTo::kOsc1PitchGroup;
    const int32_t cutoff = RouteTo::kFilter1CutoffGroup;
    // Cards 3 and 4 get the same wiring, and card 4 then serves as the control that must stay as
    // it was. In the cutoff group LFO 1 takes slots 0 and 1 and LFO 2 takes slot 2.
    for (int32_t card : {3, 4}) {
        ASSERT_EQ(engine->ConnectRoute(RouteFrom::kLfo1, pitch, card), 0);
        ASSERT_EQ(engine->ConnectRoute(RouteFrom::kLfo1, cutoff, card), 0);
        ASSERT_EQ(engine->ConnectRoute(RouteFrom::kLfo1, cutoff, card), 0);   // the same source twice
        ASSERT_EQ(engine->ConnectRoute(RouteFrom::kLfo2, cutoff, card), 0);
    }
    // With destination -1 the call removes instead of connecting: LFO 1 leaves each input of card
    // 3, both its entries in the cutoff group included, and the answer is 0.
    EXPECT_EQ(engine->ConnectRoute(RouteFrom::kLfo1, -1, 3), 0);
    EXPECT_EQ(Occupied(pitch, 3), 0);
    EXPECT_EQ(Occupied(cutoff, 3), 1);
    // Slots are not moved up after a removal, so LFO 2 stays in slot 2 while 0 and 1 are free.
    EXPECT_EQ(Slot(cutoff, 3, 2), RouteFrom::kLfo2);
    EXPECT_EQ(Occupied(pitch, 4), 1);
    EXPECT_EQ(Occupied(cutoff, 4), 3);
}

TEST_F(RoutingTest, NegativeSourceEmptiesTheDestination)
{
    const int32_t cutoff = RouteTo::kFilter1CutoffGroup;
    for (int32_t source : {RouteFrom::kLfo1, RouteFrom::kLfo2, RouteFrom::kVibrato})
        ASSERT_EQ(engine->ConnectRoute(source, cutoff, 0), 0);
    ASSERT_EQ(engine->ConnectRoute(RouteFrom::kLfo1, cutoff, 1), 0);
    // Source -1 stands for all sources, but only on the named card; card 1 keeps its LFO route.
    engine->DisconnectRoute(cutoff, -1, 0);
    EXPECT_EQ(Occupied(cutoff, 0), 0);
    EXPECT_EQ(Occupied(cutoff, 1), 1);
}

TEST_F(RoutingTest, ARouteReachesTheCardsFourVoicesOnly)
{
    // The amount slot 3 input is a single port per voice; connect card 2's velocity to it.
    ASSERT_EQ(engine->ConnectRoute(RouteFrom::kVelocity, RouteTo::kAmountSlot3, 2), 0);
    for (int32_t v = 0; v < HarvenEngine::kVoiceCount; ++v) {
        const SignalPort* input = engine->GetAmountSlots().GetInput(3, v);
        // Voices are dealt to cards by v % 8, so card 2 owns voices 2, 10, 18 and 26. Each of them
        // must get the velocity port of its own voice, not one shared by the card.
        if (v % 8 == 2)
            EXPECT_EQ(input, engine->GetControlSource(RouteFrom::kVelocity, v)) << v;
        else
            EXPECT_EQ(input, nullptr) << v;
    }
    engine->DisconnectRoute(RouteTo::kAmountSlot3, RouteFrom::kVelocity, 2);
    // Voice 18 is one of card 2's four and stands in for them after the disconnect.
    EXPECT_EQ(engine->GetAmountSlots().GetInput(3, 18), nullptr);
}

TEST_F(RoutingTest, ConnectingAndReleasingWakesAndSleepsAModule)
{
    // Envelope 1's output is used once per voice of every card by its default route to amplifier 1.
    EXPECT_EQ(engine->GetEnvelope(1).GetUserCount(), 32);
    // Each card gives back four users, one per voice, so eight disconnects take the count from 32
    // to 0.
    for (int32_t card = 0; card < 8; ++card)
        engine->DisconnectRoute(RouteTo::kAmp1Envelope, RouteFrom::kEnvelope1, card);
    EXPECT_EQ(engine->GetEnvelope(1).GetUserCount(), 0);
    EXPECT_EQ(engine->GetEnvelope(1).GetState(0), 'I');   // an idle module reports idle
    ASSERT_EQ(engine->ConnectRoute(RouteFrom::kEnvelope1, RouteTo::kAmp1Envelope, 5), 0);
    // One card alone wakes the module again, with its four voices as users.
    EXPECT_EQ(engine->GetEnvelope(1).GetUserCount(), 4);
}

TEST(InputGroup, SeventhConnectionIsRefused)
{
    InputGroup group;
    SignalPort ports[7];
    float data[7] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    // The group is handed the ports' addresses and reads values through mData, so ports and data
    // must live as long as it is summed.
    for (int32_t i = 0; i < 7; ++i)
        ports[i].mData = &data[i];
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(group.Connect(&ports[i], 10 + i), 0);
    EXPECT_EQ(group.Connect(&ports[6], 16), 1);
    EXPECT_EQ(group.GetCount(), 6);
    // The first six values add up to 2.1; had the refused seventh been taken in, the sum would be
    // 2.8.
    EXPECT_FLOAT_EQ(group.Sum(), 2.1f);
}

TEST(InputGroup, DisconnectEmptiesEverySlotOfTheRoute)
{
    InputGroup group;
    SignalPort port;
    float value = 0.5f;
    port.mData = &value;
    // The same port is connected under routes 7, 8 and 7 again, so only the route id can tell the
    // slots apart. Disconnect(7) frees slots 0 and 2 and leaves slot 1.
    group.Connect(&port, 7);
    group.Connect(&port, 8);
    group.Connect(&port, 7);
    group.Disconnect(7);
    EXPECT_EQ(group.GetCount(), 1);
    EXPECT_EQ(group.GetRouteId(0), -1);
    EXPECT_EQ(group.GetRouteId(1), 8);
    EXPECT_FLOAT_EQ(group.Sum(), 0.5f);
    group.Disconnect(7);   // nothing left of it
    // A free slot carries the id -1 itself, so a plain match on the id would find the two free
    // slots and lower the count for them.
    group.Disconnect(-1);  // free slots are not routes
    EXPECT_EQ(group.GetCount(), 1);
    group.Connect(&port, 9);
    EXPECT_EQ(group.GetRouteId(0), 9);   // the first free slot is reused
}
