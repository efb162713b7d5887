// Routes between module ports: capacities, connect and disconnect per card, input groups.

#include <gtest/gtest.h>

#include "../EngineTestSupport.h"
#include "processor/engine/core/InputGroup.h"

using namespace EngineTest;
using Velmora::Processor::InputGroup;
using Velmora::Processor::SignalPort;

namespace {

class RoutingTest : public ::testing::Test
{
protected:
    void SetUp() override { engine = StartEngine(); }

    int32_t Slot(int32_t destination, int32_t card, int32_t slot) const
    {
        return engine->GetRouteSlot(destination, card, slot);
    }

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
    for (int32_t d : {2, 5, 6, 10, 13, 14, 17, 18, 25, 26, 33, 34, 41, 42, 53, 56, 63, 70, 72, 75, 82, 101})
        EXPECT_EQ(HarvenEngine::InputCapacity(d), 6) << d;
    for (int32_t d : {0, 1, 3, 7, 15, 16, 22, 46, 47, 52, 57, 62, 64, 71, 76, 81, 102, 111})
        EXPECT_EQ(HarvenEngine::InputCapacity(d), 1) << d;
    for (int32_t d : {-1, 112, 1000})
        EXPECT_EQ(HarvenEngine::InputCapacity(d), 0) << d;
}

TEST_F(RoutingTest, DefaultRoutesWireEveryCard)
{
    for (int32_t card = 0; card < 8; ++card) {
        EXPECT_EQ(Slot(57, card, 0), 0);    // oscillator I into amplifier 1
        EXPECT_EQ(Slot(64, card, 0), 3);
        EXPECT_EQ(Slot(78, card, 0), 22);   // gate into envelope 0
        EXPECT_EQ(Slot(7, card, 0), 5);     // sync
        EXPECT_EQ(Slot(0, card, 0), 31);
        EXPECT_EQ(Slot(71, card, 0), card == 0 ? 28 : -1);   // once, for card 0
        EXPECT_EQ(Slot(22, card, 0), -1);   // filters are not in the chain by default
    }
    EXPECT_EQ(engine->GetVibrato().GetRateInput(), engine->GetControlSource(28, 0));
}

TEST_F(RoutingTest, GroupRefusesASeventhRoute)
{
    // Destination 2 (oscillator I pitch group) is empty after start.
    for (int32_t source : {29, 30, 31, 12, 13, 14})
        EXPECT_EQ(engine->ConnectRoute(source, 2, 1), 0);
    EXPECT_EQ(engine->ConnectRoute(24, 2, 1), 1);
    EXPECT_EQ(Occupied(2, 1), 6);
    EXPECT_EQ(Slot(2, 1, 5), 14);
    EXPECT_EQ(Occupied(2, 0), 0);   // another card keeps its own slots
}

TEST_F(RoutingTest, SingleInputRefusesASecondRoute)
{
    EXPECT_EQ(engine->ConnectRoute(3, 57, 2), 1);   // taken by oscillator I
    EXPECT_EQ(Slot(57, 2, 0), 0);
    engine->DisconnectRoute(57, 0, 2);
    EXPECT_EQ(Slot(57, 2, 0), -1);
    EXPECT_EQ(engine->ConnectRoute(3, 57, 2), 0);
    EXPECT_EQ(Slot(57, 2, 0), 3);
}

TEST_F(RoutingTest, RefusalsChangeNothing)
{
    EXPECT_EQ(engine->ConnectRoute(-1, 2, 0), 1);    // negative source
    EXPECT_EQ(engine->ConnectRoute(29, 112, 0), 1);  // no such destination
    EXPECT_EQ(engine->ConnectRoute(11, 2, 0), 1);    // 11 is no source
    EXPECT_EQ(engine->ConnectRoute(42, 2, 0), 1);
    EXPECT_EQ(engine->ConnectRoute(29, 2, 8), 1);    // no such card
    EXPECT_EQ(Occupied(2, 0), 0);

    HarvenEngine idle;   // never initialised
    EXPECT_EQ(idle.ConnectRoute(29, 2, 0), 1);
    idle.DisconnectRoute(57, -1, 0);
    EXPECT_EQ(idle.GetRouteSlot(2, 0, 0), -1);
}

TEST_F(RoutingTest, NegativeDestinationRemovesTheSourceFromOneCard)
{
    for (int32_t card : {3, 4}) {
        ASSERT_EQ(engine->ConnectRoute(29, 2, card), 0);
        ASSERT_EQ(engine->ConnectRoute(29, 17, card), 0);
        ASSERT_EQ(engine->ConnectRoute(29, 17, card), 0);   // the same source twice
        ASSERT_EQ(engine->ConnectRoute(30, 17, card), 0);
    }
    EXPECT_EQ(engine->ConnectRoute(29, -1, 3), 0);
    EXPECT_EQ(Occupied(2, 3), 0);
    EXPECT_EQ(Occupied(17, 3), 1);
    EXPECT_EQ(Slot(17, 3, 2), 30);
    EXPECT_EQ(Occupied(2, 4), 1);
    EXPECT_EQ(Occupied(17, 4), 3);
}

TEST_F(RoutingTest, NegativeSourceEmptiesTheDestination)
{
    for (int32_t source : {29, 30, 31})
        ASSERT_EQ(engine->ConnectRoute(source, 17, 0), 0);
    ASSERT_EQ(engine->ConnectRoute(29, 17, 1), 0);
    engine->DisconnectRoute(17, -1, 0);
    EXPECT_EQ(Occupied(17, 0), 0);
    EXPECT_EQ(Occupied(17, 1), 1);
}

TEST_F(RoutingTest, ARouteReachesTheCardsFourVoicesOnly)
{
    // The amount slot 3 input is a single port per voice; connect card 2's velocity to it.
    ASSERT_EQ(engine->ConnectRoute(24, 105, 2), 0);
    for (int32_t v = 0; v < HarvenEngine::kVoiceCount; ++v) {
        const SignalPort* input = engine->GetAmountSlots().GetInput(3, v);
        if (v % 8 == 2)
            EXPECT_EQ(input, engine->GetControlSource(24, v)) << v;
        else
            EXPECT_EQ(input, nullptr) << v;
    }
    engine->DisconnectRoute(105, 24, 2);
    EXPECT_EQ(engine->GetAmountSlots().GetInput(3, 18), nullptr);
}

TEST_F(RoutingTest, ConnectingAndReleasingWakesAndSleepsAModule)
{
    // Envelope 1's output is used once per voice of every card by the default route to 58.
    EXPECT_EQ(engine->GetEnvelope(1).GetUserCount(), 32);
    for (int32_t card = 0; card < 8; ++card)
        engine->DisconnectRoute(58, 13, card);
    EXPECT_EQ(engine->GetEnvelope(1).GetUserCount(), 0);
    EXPECT_EQ(engine->GetEnvelope(1).GetState(0), 'I');   // an idle module reports idle
    ASSERT_EQ(engine->ConnectRoute(13, 58, 5), 0);
    EXPECT_EQ(engine->GetEnvelope(1).GetUserCount(), 4);
}

TEST(InputGroup, SeventhConnectionIsRefused)
{
    InputGroup group;
    SignalPort ports[7];
    float data[7] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    for (int32_t i = 0; i < 7; ++i)
        ports[i].mData = &data[i];
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(group.Connect(&ports[i], 10 + i), 0);
    EXPECT_EQ(group.Connect(&ports[6], 16), 1);
    EXPECT_EQ(group.GetCount(), 6);
    EXPECT_FLOAT_EQ(group.Sum(), 2.1f);
}

TEST(InputGroup, DisconnectEmptiesEverySlotOfTheRoute)
{
    InputGroup group;
    SignalPort port;
    float value = 0.5f;
    port.mData = &value;
    group.Connect(&port, 7);
    group.Connect(&port, 8);
    group.Connect(&port, 7);
    group.Disconnect(7);
    EXPECT_EQ(group.GetCount(), 1);
    EXPECT_EQ(group.GetRouteId(0), -1);
    EXPECT_EQ(group.GetRouteId(1), 8);
    EXPECT_FLOAT_EQ(group.Sum(), 0.5f);
    group.Disconnect(7);   // nothing left of it
    group.Disconnect(-1);  // free slots are not routes
    EXPECT_EQ(group.GetCount(), 1);
    group.Connect(&port, 9);
    EXPECT_EQ(group.GetRouteId(0), 9);   // the first free slot is reused
}
