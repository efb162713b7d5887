// The NKS notifier against a scripted VST2 host callback, and the plug-in's answers to the host's
// NKS questions.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "wrapperlib/src/VST3/NKSHostNotifier.h"

using Velmora::NKSHostNotifier;
namespace Vst2 = Velmora::Vst2;

namespace {

/** A host that answers the capability question as told and records every other call. */
struct ScriptedHost
{
    // Holds its own copy of the payload bytes, because the pointer the callback receives is only
    // borrowed for that call. Tests compare the records after the notifier has returned.
    struct VendorCall
    {
        std::int32_t mIndex;
        std::intptr_t mValue;
        std::vector<std::uint8_t> mPayload;
        float mOption;
    };

    // Both answers are read at call time, so a test can change them between two notifications on
    // the same notifier. The defaults describe a host that supports the callbacks and accepts what
    // it is sent.
    std::intptr_t mCanDoAnswer = 1;
    std::intptr_t mVendorAnswer = 1;
    std::vector<std::string> mCapabilityQuestions;
    std::vector<VendorCall> mVendorCalls;
    Vst2::AEffect* mLastEffect = nullptr;
};

// The callback is a plain function with no context argument, so it finds the current host here.
// The fixture sets the pointer before the test body and clears it afterwards; the callback
// dereferences it without a check.
ScriptedHost* gHost = nullptr;

// Stores the effect for any opcode, then answers the two opcodes the notifier needs. Other opcodes
// get 0.
std::intptr_t HostCallback(Vst2::AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                           void* pointer, float option)
{
    gHost->mLastEffect = effect;
    if (opcode == Vst2::kHostCanDo) {
        gHost->mCapabilityQuestions.push_back(static_cast<const char*>(pointer));
        return gHost->mCanDoAnswer;
    }
    if (opcode == Vst2::kHostVendorSpecific) {
        // For vendor calls `value` is the payload's byte count, so the copy covers exactly what
        // was sent: NotifyValue(60, 200) arrives with value 2 and is recorded as {60, 200}.
        const auto* bytes = static_cast<const std::uint8_t*>(pointer);
        gHost->mVendorCalls.push_back({index, value, std::vector<std::uint8_t>(bytes, bytes + value), option});
        return gHost->mVendorAnswer;
    }
    return 0;
}

class NKSNotifierTest : public testing::Test
{
protected:
    void SetUp() override { gHost = &mHost; }
    void TearDown() override { gHost = nullptr; }

    // Yields a non-null address to pass around and compare. The scripted callback never looks
    // behind it, so zeroed, 8-byte aligned storage is enough.
    Vst2::AEffect* Effect() { return reinterpret_cast<Vst2::AEffect*>(mEffectStorage); }

    ScriptedHost mHost;
    alignas(8) unsigned char mEffectStorage[64] = {};
};

TEST_F(NKSNotifierTest, NotificationsCarryTagOpcodeAndPayload)
{
    NKSHostNotifier notifier(Effect(), HostCallback);
    EXPECT_TRUE(notifier.Notify(7));
    EXPECT_TRUE(notifier.NotifyValue(60, 200));
    EXPECT_TRUE(notifier.NotifyFlag(61, true));
    EXPECT_TRUE(notifier.NotifyFlag(62, false));

    ASSERT_EQ(mHost.mVendorCalls.size(), 4u);
    // The index packs the tag 0x4B49 into its high half and the opcode into its low half: 0x16 is
    // opcode 22, 0x14 is 20 and 0x13 is 19. Both flag notifications share opcode 19 and differ in
    // their payload, where true becomes 1 and false 0.
    const struct
    {
        std::int32_t index;
        std::vector<std::uint8_t> payload;
    } expected[4] = {{0x4B490016, {7}}, {0x4B490014, {60, 200}}, {0x4B490013, {61, 1}}, {0x4B490013, {62, 0}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mHost.mVendorCalls[i].mIndex, expected[i].index) << i;
        EXPECT_EQ(mHost.mVendorCalls[i].mValue, static_cast<std::intptr_t>(expected[i].payload.size())) << i;
        EXPECT_EQ(mHost.mVendorCalls[i].mPayload, expected[i].payload) << i;
        EXPECT_EQ(mHost.mVendorCalls[i].mOption, 0.0f) << i;
    }
    EXPECT_EQ(mHost.mLastEffect, Effect());
    // The capability is asked before every notification.
    EXPECT_EQ(mHost.mCapabilityQuestions, std::vector<std::string>(4, "NIMKPIVendorSpecificCallbacks"));
}

TEST_F(NKSNotifierTest, NothingIsSentWithoutAnNKSHost)
{
    // A zero answer must stop the notification before the vendor call, so the record stays empty
    // and Notify reports false.
    mHost.mCanDoAnswer = 0;
    NKSHostNotifier notifier(Effect(), HostCallback);
    EXPECT_FALSE(notifier.IsHostNKSCompatible());
    EXPECT_FALSE(notifier.Notify(7));
    EXPECT_TRUE(mHost.mVendorCalls.empty());

    mHost.mCanDoAnswer = -1; // any non-zero answer is a yes
    EXPECT_TRUE(notifier.IsHostNKSCompatible());

    // The host answers yes at this point, so a false result from `noEffect` can only come from its
    // null effect, not from the host's reply. A null callback must likewise be noticed before it
    // is called.
    NKSHostNotifier noCallback(Effect(), nullptr);
    NKSHostNotifier noEffect(nullptr, HostCallback);
    for (NKSHostNotifier* silent : {&noCallback, &noEffect}) {
        EXPECT_FALSE(silent->IsHostNKSCompatible());
        EXPECT_FALSE(silent->Notify(1));
    }
    EXPECT_TRUE(mHost.mVendorCalls.empty());
}

TEST_F(NKSNotifierTest, SuccessMeansTheHostAnsweredOne)
{
    NKSHostNotifier notifier(Effect(), HostCallback);
    // The vendor answer is judged more strictly than the capability answer: there any non-zero
    // value is a yes, here 2 is a failure just as 0 is.
    mHost.mVendorAnswer = 2;
    EXPECT_FALSE(notifier.NotifyValue(1, 2));
    mHost.mVendorAnswer = 0;
    EXPECT_FALSE(notifier.NotifyFlag(1, true));
    // Both refused notifications did reach the host. False therefore covers a notification that
    // was sent and declined as well as one that was never sent.
    EXPECT_EQ(mHost.mVendorCalls.size(), 2u);
}

TEST_F(NKSNotifierTest, NotificationsUseAnOverriddenSend)
{
    // The base gets a null effect and a null callback, with which an ordinary notifier reports
    // false. The true results below therefore require Notify and NotifyFlag to go straight to
    // Send, with no capability check ahead of it.
    struct Capturing : NKSHostNotifier
    {
        Capturing() : NKSHostNotifier(nullptr, nullptr) {}
        bool Send(std::int32_t opcode, const void* payload, std::int32_t size) override
        {
            mOpcode = opcode;
            // Copies the bytes at once, since `payload` belongs to the caller and need not outlive
            // Send.
            mPayload.assign(static_cast<const std::uint8_t*>(payload), static_cast<const std::uint8_t*>(payload) + size);
            return true;
        }
        std::int32_t mOpcode = 0;
        std::vector<std::uint8_t> mPayload;
    } capturing;
    EXPECT_TRUE(capturing.Notify(9));
    // Send receives the bare opcode: 22 is the 0x16 seen in the low half of the host index,
    // without the tag.
    EXPECT_EQ(capturing.mOpcode, 22);
    EXPECT_EQ(capturing.mPayload, std::vector<std::uint8_t>{9});
    EXPECT_TRUE(capturing.NotifyFlag(3, true));
    EXPECT_EQ(capturing.mOpcode, 19);
    EXPECT_EQ(capturing.mPayload, (std::vector<std::uint8_t>{3, 1}));
}

TEST(NKSPluginCanDo, AnswersOnlyItsExactCapability)
{
    EXPECT_EQ(Velmora::NKSPluginCanDo("NKSCallbacks"), 1);
    // The match is on the whole string and case-sensitive: other casing, a trailing space, a
    // prefix and the empty string all give 0.
    for (const char* other : {"nkscallbacks", "NKSCALLBACKS", "NKSCallbacks ", "NKS", "", "receiveVstEvents"})
        EXPECT_EQ(Velmora::NKSPluginCanDo(other), 0) << other;
    EXPECT_EQ(Velmora::NKSPluginCanDo(nullptr), 0);
}

/** The 32-bit index of a vendor-specific call: tag in the high 16 bits, opcode in the low. */
std::int32_t Index(std::uint32_t tag, std::int32_t opcode)
{
    // Shifting as unsigned keeps a tag such as 0xFFFF from overflowing a signed value. Tag 0x4E49
    // with opcode 12 gives 0x4E49000C. The opcode must fit in 16 bits, or it would alter the tag.
    return static_cast<std::int32_t>((tag << 16) | static_cast<std::uint32_t>(opcode));
}

TEST(NKSVendorSpecific, CapabilityQueriesWriteTheirAnswers)
{
    // `width` is the number of bytes the answer occupies, and `answer` is those bytes read as an
    // integer.
    const struct
    {
        std::int32_t opcode;
        std::size_t width;
        std::uint64_t answer;
    } cases[] = {{12, 4, 3}, {13, 4, 0}, {28, 1, 1}, {29, 1, 1}, {32, 8, 1}};
    for (const auto& c : cases) {
        unsigned char buffer[16];
        // A non-zero fill makes a write past the answer visible, and also shows when a zero
        // answer, as for opcode 13, was never written.
        std::memset(buffer, 0xEE, sizeof buffer);
        EXPECT_EQ(Velmora::NKSVendorSpecific(nullptr, Index(0x4E49, c.opcode), 0, buffer), 1) << c.opcode;
        // Starts at zero so that a 1- or 4-byte answer copied into the low bytes compares as a
        // 64-bit number on a little-endian machine.
        std::uint64_t written = 0;
        std::memcpy(&written, buffer, c.width);
        EXPECT_EQ(written, c.answer) << c.opcode;
        EXPECT_EQ(buffer[c.width], 0xEE) << c.opcode; // nothing beyond the answer's width
        EXPECT_EQ(Velmora::NKSVendorSpecific(nullptr, Index(0x4E49, c.opcode), 0, nullptr), 0) << c.opcode;
    }
    unsigned char buffer[8] = {};
    // An opcode unknown under this tag gives 0 even with a usable buffer.
    EXPECT_EQ(Velmora::NKSVendorSpecific(nullptr, Index(0x4E49, 14), 0, buffer), 0);
}

TEST(NKSVendorSpecific, SizeQueriesWriteSizeAndFlag)
{
    // The reply takes nine bytes: a 64-bit size at offset 0 and the flag at offset 8. The flag is
    // 1 for opcodes 13 and 32, the two that the notification test below expects to be handled.
    const struct
    {
        std::int32_t opcode;
        std::uint64_t size;
        std::uint8_t flag;
    } cases[] = {{12, 4, 0}, {13, 4, 1}, {22, 1, 0}, {28, 1, 0}, {32, 8, 1}};
    for (const auto& c : cases) {
        unsigned char buffer[16];
        std::memset(buffer, 0xEE, sizeof buffer);
        EXPECT_EQ(Velmora::NKSVendorSpecific(nullptr, Index(0x4E69, c.opcode), 0, buffer), 1) << c.opcode;
        std::uint64_t size = 0;
        std::memcpy(&size, buffer, sizeof size);
        EXPECT_EQ(size, c.size) << c.opcode;
        EXPECT_EQ(buffer[8], c.flag) << c.opcode;
        EXPECT_EQ(buffer[9], 0xEE) << c.opcode;
        // Unlike the capability queries, a size query with a null buffer still reports 1 for a
        // known opcode.
        EXPECT_EQ(Velmora::NKSVendorSpecific(nullptr, Index(0x4E69, c.opcode), 0, nullptr), 1) << c.opcode;
    }
    unsigned char buffer[16] = {};
    // Opcode 29 answers a capability query but has no size entry, so the two tags do not cover the
    // same opcodes.
    EXPECT_EQ(Velmora::NKSVendorSpecific(nullptr, Index(0x4E69, 29), 0, buffer), 0);
}

TEST(NKSVendorSpecific, HostNotificationsAreHandledByKindAndSize)
{
    // A notification is handled when both opcode and byte count fit: 13 needs 4 bytes and 32 needs
    // 8. A mismatch returns 0 and prints nothing.
    const struct
    {
        std::int32_t opcode;
        std::int64_t number;
        std::intptr_t size;
        std::int32_t handled;
        const char* printed;
    } cases[] = {{13, 2, 4, 1, "Set the plugin to compact view\n"},
                 {13, 1, 4, 1, "Set the plugin to big view\n"},
                 {13, 0, 4, 1, "Set the plugin to not embedded view\n"},
                 {13, 2, 8, 0, ""},
                 {32, 1234567890123, 8, 1, "Current host version is: 1234567890123\n"},
                 {32, 5, 4, 0, ""},
                 {22, 5, 1, 0, ""}};
    for (const auto& c : cases) {
        unsigned char payload[8] = {};
        // Opcode 13 carries a 32-bit number, so just the low four bytes are copied on a
        // little-endian machine; the remaining payload stays zero.
        std::memcpy(payload, &c.number, c.opcode == 13 ? 4 : 8);
        testing::internal::CaptureStdout();
        const std::int32_t handled = Velmora::NKSVendorSpecific(nullptr, Index(0x6E69, c.opcode), c.size, payload);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.opcode << " " << c.number;
        EXPECT_EQ(handled, c.handled) << c.opcode << " " << c.number;
    }
    EXPECT_EQ(Velmora::NKSVendorSpecific(nullptr, Index(0x6E69, 13), 4, nullptr), 0);
}

TEST(NKSVendorSpecific, OtherTagsAreNotHandled)
{
    unsigned char buffer[16] = {};
    // 0x4B49 is the tag the notifier uses towards the host, and is not accepted in the opposite
    // direction. 0x4E4A lies one above the capability tag, so a near match must fail too.
    for (std::uint32_t tag : {0x4B49u, 0x0000u, 0x4E4Au, 0xFFFFu})
        EXPECT_EQ(Velmora::NKSVendorSpecific(nullptr, Index(tag, 12), 4, buffer), 0) << tag;
}

} // namespace
