// The modulation amount slots measured from their outputs: scaling of control and block inputs,
// the kind copied from the input, which voices are computed, clamping and the sleep of a slot.

#include <gtest/gtest.h>

#include <memory>

#include "../ModSourcePorts.h"
#include "processor/engine/modulation/ModAmountSlots.h"

using namespace ModTest;
using Velmora::Processor::ModAmountSlots;
using Velmora::Processor::SlotsCommand;

namespace {

// Fixture and tests that drive the slots block by block and read the ports they fill. A test takes
// a port with AcquireOutput, wires a source with ConnectInput, sends an amount or a voice state
// through the shared record, and calls ProcessBlock before it reads mData. Index 0 is the first
// value of the current block and negative indices hold history. The port pointer stays readable
// after ReleaseOutput, which the last test relies on to see a slot being cleared and then left
// alone.
class AmountSlotsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        slots = std::make_unique<ModAmountSlots>();
        ASSERT_EQ(slots->SetUp(record, ModAmountSlots::kSetUpCode, 44100), 0);
        slots->SetSampleRate(kRate);
    }

    void SetAmount(int32_t slot, int32_t voice, float amount)
    {
        record.slot = slot;
        record.voice = voice;
        record.amount = amount;
        slots->Command(record, 1);
    }

    void SetState(int32_t voice, int32_t state)
    {
        record.voice = voice;
        record.state = state;
        slots->Command(record, 2);
    }

    // Shared by both helpers, so a field keeps its last value until a helper writes it: SetState
    // passes on whatever slot and amount came before.
    SlotsCommand record;
    std::unique_ptr<ModAmountSlots> slots;
};

} // namespace

TEST_F(AmountSlotsTest, ControlInputIsScaledInTheFirstBlock)
{
    SourcePort input(SignalPort::kKindControl, 0.5f);
    SignalPort* out = slots->AcquireOutput(2, 0);
    slots->ConnectInput(2, &input.port, 0);
    SetAmount(2, 0, 0.4f);
    slots->ProcessBlock();
    EXPECT_EQ(out->mKind, SignalPort::kKindControl);
    EXPECT_FLOAT_EQ(out->mData[0], 0.2f);
    // 0.5 x 0.4 = 0.2 is expected in the history as well, so a control output does not ramp up
    // from zero in its first block.
    EXPECT_FLOAT_EQ(out->mData[-1], 0.2f);

    input.Set(-1.0f);
    // An amount above 1 is applied as it is: -1 x 2.5 = -2.5, with no limit at full scale.
    SetAmount(2, 0, 2.5f);
    slots->ProcessBlock();
    EXPECT_FLOAT_EQ(out->mData[0], -2.5f);
}

TEST_F(AmountSlotsTest, BlockInputIsScaledSampleBySampleWithItsHistory)
{
    SourcePort input(SignalPort::kKindBlock);
    for (int32_t i = 0; i < kBlock; ++i)
        input.port.mData[i] = static_cast<float>(i) / kBlock;
    SignalPort* out = slots->AcquireOutput(7, 0);
    slots->ConnectInput(7, &input.port, 0);
    SetAmount(7, 0, -0.5f);
    slots->ProcessBlock();
    ASSERT_EQ(out->mKind, SignalPort::kKindBlock);
    for (int32_t i = 0; i < kBlock; ++i)
        ASSERT_FLOAT_EQ(out->mData[i], -0.5f * i / kBlock) << i;

    // Read before the next ProcessBlock, which overwrites the block. The comparison below is exact
    // because the tail is moved, not computed again.
    const float last = out->mData[kBlock - 1];
    input.Set(1.0f);
    slots->ProcessBlock();
    EXPECT_EQ(out->mData[-1], last);   // the previous block's tail moved in front
    EXPECT_FLOAT_EQ(out->mData[0], -0.5f);
}

TEST_F(AmountSlotsTest, KindFollowsTheInput)
{
    SourcePort control(SignalPort::kKindControl, 0.5f);
    SourcePort block(SignalPort::kKindBlock, 0.5f);
    SignalPort* out = slots->AcquireOutput(0, 0);
    slots->ConnectInput(0, &block.port, 0);
    slots->ProcessBlock();
    EXPECT_EQ(out->mKind, SignalPort::kKindBlock);
    // Reconnecting the same slot without a disconnect replaces its input, and the kind is taken
    // over again in the next block.
    slots->ConnectInput(0, &control.port, 0);
    slots->ProcessBlock();
    EXPECT_EQ(out->mKind, SignalPort::kKindControl);
}

TEST_F(AmountSlotsTest, SlotWithoutInputOutputsZero)
{
    SourcePort input(SignalPort::kKindControl, 0.8f);
    SignalPort* out = slots->AcquireOutput(4, 0);
    slots->ConnectInput(4, &input.port, 0);
    slots->ProcessBlock();
    ASSERT_FLOAT_EQ(out->mData[0], 0.8f);   // amount 1 after set-up
    slots->DisconnectInput(4, 0);
    slots->ProcessBlock();
    EXPECT_EQ(out->mData[0], 0.0f);
    EXPECT_EQ(out->mData[-1], 0.0f);
}

TEST_F(AmountSlotsTest, OnlySoundingVoicesAndVoiceZeroAreComputed)
{
    SourcePort input(SignalPort::kKindControl, 0.5f);
    SignalPort* outs[3];
    // The three voices share one source and keep the set-up amount of 1, so a computed voice shows
    // exactly the input value and a skipped one shows 0.
    for (int32_t v : {0, 1, 2}) {
        outs[v] = slots->AcquireOutput(3, v);
        slots->ConnectInput(3, &input.port, v);
    }
    SetState(1, Velmora::Processor::kVoiceSounding);
    slots->ProcessBlock();
    EXPECT_FLOAT_EQ(outs[0]->mData[0], 0.5f);   // free, but voice 0 is always computed
    EXPECT_FLOAT_EQ(outs[1]->mData[0], 0.5f);
    EXPECT_EQ(outs[2]->mData[0], 0.0f);

    SetState(1, Velmora::Processor::kVoiceFree);
    // The input changes so that a voice still being computed can be told from one that only holds
    // its old 0.5.
    input.Set(0.25f);
    slots->ProcessBlock();
    EXPECT_FLOAT_EQ(outs[0]->mData[0], 0.25f);
    EXPECT_FLOAT_EQ(outs[1]->mData[0], 0.5f);   // a freed voice keeps its last output
}

TEST_F(AmountSlotsTest, OutOfRangeSlotsAndVoicesAreClamped)
{
    struct Case { int32_t slot; int32_t voice; int32_t slotUsed; int32_t voiceUsed; };
    // Slots run from 0 to 19 and voices from 0 to 31: slot 25 lands on 19, voice 40 on 31, and
    // negative numbers on 0.
    const Case cases[] = {{25, 0, 19, 0}, {3, -3, 3, 0}, {-1, 40, 0, 31}, {19, 31, 19, 31}};
    for (const Case& c : cases) {
        // Fresh slots for each case, so an amount written by an earlier case cannot satisfy this
        // one.
        SetUp();
        SetAmount(c.slot, c.voice, 0.3f);
        EXPECT_EQ(slots->GetAmount(c.slotUsed, c.voiceUsed), 0.3f) << c.slot << "," << c.voice;
        EXPECT_EQ(slots->AcquireOutput(c.slot, c.voice), slots->AcquireOutput(c.slotUsed, c.voiceUsed));
    }
}

TEST_F(AmountSlotsTest, UnusedSlotComputesNothingAndAReleasedOneClearsOnce)
{
    SourcePort input(SignalPort::kKindControl, 0.5f);
    SignalPort* out = slots->AcquireOutput(5, 0);
    SignalPort* other = slots->AcquireOutput(6, 0);
    // Released before any block has run, so slot 6 stays at 0 although an input of 0.5 is
    // connected to it.
    slots->ReleaseOutput(6);
    slots->ConnectInput(5, &input.port, 0);
    slots->ConnectInput(6, &input.port, 0);
    slots->ProcessBlock();
    EXPECT_FLOAT_EQ(out->mData[0], 0.5f);
    EXPECT_EQ(other->mData[0], 0.0f);

    slots->ReleaseOutput(5);
    slots->ProcessBlock();
    for (int32_t i = -kHistory; i < kBlock; ++i)
        ASSERT_EQ(out->mData[i], 0.0f) << i;
    // A planted value tells sleep from work: another clearing would leave 0 here, another
    // computation 0.5.
    out->mData[0] = 0.75f;   // asleep: the port is left alone
    slots->ProcessBlock();
    EXPECT_EQ(out->mData[0], 0.75f);
}
