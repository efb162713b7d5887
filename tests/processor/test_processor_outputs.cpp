// What the processor hands back after each call: outgoing notes, key colours, the display text
// of a parameter, and the card activity in between.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "processor/engine/core/ModuleGeometry.h"
#include "processor/shell/HarvenProcessor.h"

using namespace Velmora::Processor;

namespace {

constexpr std::int32_t kBlock = ModuleGeometry::kBlockLength;

/** A processor whose value texts can be set by the test. */
class TextProcessor : public HarvenProcessor
{
public:
    // The base conversion runs first, so each id but the described one keeps what the processor
    // itself produced. For the described id the buffer is then overwritten, with snprintf bounding
    // the write to the buffer size.
    void ValueToText(std::uint32_t id) override
    {
        HarvenProcessor::ValueToText(id);
        if (id == mDescribedId)
            std::snprintf(mValueText, sizeof mValueText, "%s", "350.00 Hz");
    }
    // None of the ids used here equals this start value, so the override changes nothing until a
    // test sets it.
    std::uint32_t mDescribedId = 0xFFFFFFFFu;
};

// GoogleTest builds a new fixture for each test, so queued notes, colours and texts don't carry
// over from one test to the next.
class ProcessorOutputs : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mProcessor.Initialize(nullptr)); }

    /** One call of one block; the record keeps the output lists the processor returned. */
    ProcessData& Process()
    {
        // Starts from an empty record, so counts and pointers seen afterwards come from this call
        // alone. The returned reference is to this one member: a test's `data` and `next` are the
        // same object, and the first result must be checked before the next call.
        mData = ProcessData();
        mData.mOutputs = mPointers;
        mData.mNumOutputs = 2;
        mData.mNumFrames = kBlock;
        EXPECT_TRUE(mProcessor.Process(mData));
        return mData;
    }

    static void ExpectCardPackets(const ProcessData& data)
    {
        // Stops before the loop could read past a shorter list. A failed ASSERT leaves only this
        // helper; the calling test goes on.
        ASSERT_EQ(data.mNumParamsOut, 8u);
        for (std::uint32_t c = 0; c < 8; ++c)
            EXPECT_EQ(data.mParamsOut[c].mId, 2107 + c);
    }

    TextProcessor mProcessor;
    float mLeft[kBlock] = {};
    float mRight[kBlock] = {};
    float* mPointers[2] = {mLeft, mRight};
    ProcessData mData;
};

TEST_F(ProcessorOutputs, NoteFlagsGoOutAsMidiEventsOnce)
{
    EXPECT_TRUE(mProcessor.NotifyFlag(60, true));
    EXPECT_TRUE(mProcessor.NotifyFlag(60, false));
    EXPECT_TRUE(mProcessor.NotifyFlag(255, true)); // "all keys" arrives as the byte 255

    // The three flags wait in the processor and leave together, in the order they were raised.
    ProcessData& data = Process();
    ASSERT_EQ(data.mNumMidiOut, 3u);
    // A raised flag becomes status 0x90 with velocity 64, a lowered one 0x80 with velocity 0. Key
    // 255 must come out as 127, the highest MIDI data byte.
    const MIDIPacket expected[3] = {{0x90, 60, 64, 0, 0, 3, {}}, {0x80, 60, 0, 0, 0, 3, {}}, {0x90, 127, 64, 0, 0, 3, {}}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(data.mMidiOut[i].mStatus, expected[i].mStatus) << i;
        EXPECT_EQ(data.mMidiOut[i].mData1, expected[i].mData1) << i;
        EXPECT_EQ(data.mMidiOut[i].mData2, expected[i].mData2) << i;
        EXPECT_EQ(data.mMidiOut[i].mUnused, 0) << i;
        EXPECT_EQ(data.mMidiOut[i].mOffset, 0) << i;
        EXPECT_EQ(data.mMidiOut[i].mLength, 3u) << i;
    }

    ProcessData& next = Process();
    EXPECT_EQ(next.mNumMidiOut, 0u);
    // An empty list is a null pointer as well as a zero count.
    EXPECT_EQ(next.mMidiOut, nullptr);
}

TEST_F(ProcessorOutputs, AFullMidiListKeepsTheFirst128Events)
{
    for (int i = 0; i < 128; ++i)
        EXPECT_TRUE(mProcessor.NotifyFlag(static_cast<std::uint8_t>(i), true)) << i;
    // With 128 events waiting, further ones are refused with false and must not displace an
    // earlier one, so entry i still holds key i below.
    EXPECT_FALSE(mProcessor.NotifyFlag(5, false));
    EXPECT_FALSE(mProcessor.NotifyFlag(6, false));

    ProcessData& data = Process();
    ASSERT_EQ(data.mNumMidiOut, 128u);
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(data.mMidiOut[i].mStatus, 0x90) << i;
        EXPECT_EQ(data.mMidiOut[i].mData1, i) << i;
    }

    // Delivered: the list takes new events again.
    EXPECT_TRUE(mProcessor.NotifyFlag(7, false));
    ASSERT_EQ(Process().mNumMidiOut, 1u);
    // Reads the result of the call just above, which filled the same record.
    EXPECT_EQ(mData.mMidiOut[0].mStatus, 0x80);
}

TEST_F(ProcessorOutputs, KeyColoursReplaceTheCardPacketsForOneCall)
{
    ExpectCardPackets(Process());

    EXPECT_TRUE(mProcessor.NotifyValue(0, 2));
    EXPECT_TRUE(mProcessor.NotifyValue(127, 17));
    EXPECT_TRUE(mProcessor.NotifyValue(0, 4)); // the latest colour of a key wins
    // Keys run from 0 to 127, so 128 is refused.
    EXPECT_FALSE(mProcessor.NotifyValue(128, 6));

    ProcessData& data = Process();
    // Two keys were coloured, yet the whole set goes out: ids 2124 to 2251, one per key in order,
    // with key 1 at 0 because it was never set.
    ASSERT_EQ(data.mNumParamsOut, 128u);
    for (std::uint32_t n = 0; n < 128; ++n) {
        EXPECT_EQ(data.mParamsOut[n].mId, 2124 + n);
        EXPECT_EQ(data.mParamsOut[n].mOffset, 0);
    }
    EXPECT_EQ(data.mParamsOut[0].mValue, 4.0f);
    EXPECT_EQ(data.mParamsOut[1].mValue, 0.0f);
    EXPECT_EQ(data.mParamsOut[127].mValue, 17.0f);

    ExpectCardPackets(Process());
}

TEST_F(ProcessorOutputs, AValueTextIsDeliveredOnceAsTheTextParameter)
{
    mProcessor.GetParamValueText(2060); // ZONE1_INPUT has no text: nothing pending
    EXPECT_EQ(Process().mNumDataOut, 0u);

    mProcessor.mDescribedId = 2060;
    mProcessor.GetParamValueText(2060);
    ProcessData& data = Process();
    ASSERT_EQ(data.mNumDataOut, 1u);
    EXPECT_EQ(data.mDataOut[0].mId, 2121u);
    EXPECT_EQ(data.mDataOut[0].mSize, 256u);
    ASSERT_NE(data.mDataOut[0].mData, nullptr);
    const char* text = static_cast<const char*>(data.mDataOut[0].mData);
    EXPECT_STREQ(text, "350.00 Hz");
    // The text takes 9 characters, so bytes 9 to 255 must all be zero: the full 256 bytes are
    // handed over, and leftovers would go with them.
    for (std::size_t i = std::strlen(text); i < 256; ++i)
        ASSERT_EQ(text[i], '\0') << i;

    ProcessData& next = Process();
    EXPECT_EQ(next.mNumDataOut, 0u);
    EXPECT_EQ(next.mDataOut, nullptr);
}

TEST_F(ProcessorOutputs, NotificationsNeverReachAHost)
{
    // The processor's own notifier base: sending always succeeds without a host.
    Velmora::NKSHostNotifier& notifier = mProcessor;
    EXPECT_TRUE(notifier.Notify(7));
    EXPECT_TRUE(notifier.Send(22, "x", 1));
    EXPECT_FALSE(notifier.IsHostNKSCompatible());
    // Unlike NotifyFlag, these calls leave nothing in the outgoing note list.
    EXPECT_EQ(Process().mNumMidiOut, 0u);
}

TEST_F(ProcessorOutputs, AProgramPacketBeyondTheQueueIsLoggedAndDropped)
{
    testing::internal::CaptureStdout();
    mProcessor.PushProgramPacket(5, 35);
    // Empties the stream's buffer while the capture is still running, so the message is part of
    // the captured text.
    std::cout.flush();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Not enough memory in the program packet queue"), std::string::npos) << printed;
    EXPECT_NE(printed.find("audioengine"), std::string::npos);
    // The dropped packet leaves the next call's output as usual, the eight card packets.
    ExpectCardPackets(Process());
}

} // namespace
