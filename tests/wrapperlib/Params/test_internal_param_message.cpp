/*
 * Packs internal parameter values into VST3 messages, reads them back, and checks which messages
 * the reader refuses. The payload is a single binary attribute: four bytes of identifier, four
 * bytes of size, then the value itself. Writer and reader are also checked apart from each other,
 * the first against raw expected bytes and the second with attributes built by hand, so a mistake
 * shared by both would not go unnoticed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ParamsTestSupport.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "wrapperlib/src/Params/InternalParamMessage.h"

using namespace Velmora::WrapperLib;
using ParamsTest::LogCapture;
using Steinberg::IPtr;
using Steinberg::owned;
using Steinberg::Vst::HostAttributeList;
using Steinberg::Vst::HostMessage;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the raw attribute without going through the reader under test. The bytes are copied, since
// the pointer belongs to the message's attribute list, and a missing attribute gives an empty
// vector.
Bytes AttributeOf(HostMessage& message)
{
    const void* data = nullptr;
    Steinberg::uint32 size = 0;
    if (message.getAttributes()->getBinary(kInternalParamAttributeId, data, size) != Steinberg::kResultOk)
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return Bytes(bytes, bytes + size);
}

// Builds a message without the writer, which allows identifiers and size fields that do not agree
// with the payload.
IPtr<HostMessage> MessageWithAttribute(const char* id, const Bytes& attribute)
{
    IPtr<HostMessage> message = owned(new HostMessage());
    message->setMessageID(id);
    message->getAttributes()->setBinary(kInternalParamAttributeId, attribute.data(),
                                        static_cast<Steinberg::uint32>(attribute.size()));
    return message;
}

/** A message without attribute list (HostMessage always has one). */
class BareMessage : public Steinberg::Vst::IMessage
{
public:
    Steinberg::FIDString PLUGIN_API getMessageID() override { return kInternalParamMessageId; }
    void PLUGIN_API setMessageID(Steinberg::FIDString) override {}
    Steinberg::Vst::IAttributeList* PLUGIN_API getAttributes() override { return nullptr; }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override
    {
        return Steinberg::kNoInterface;
    }
    // The count is constant because the object lives on the test's stack: a release must not
    // delete it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

} // namespace

TEST(InternalParamMessage, ValuesTravelAsIdSizeAndBytesAndReadBack)
{
    const float half = 0.5f;
    const std::uint8_t block[3] = {0xAA, 0xBB, 0xCC};
    // The expected bytes are little-endian: 60001 is 0xEA61 and starts with 61 EA, and 0.5f is
    // 0x3F000000 and ends with 3F. A value without bytes still sends its eight-byte header.
    const struct
    {
        std::uint32_t mId;
        const void* mData;
        std::uint64_t mSize;
        Bytes mAttribute;
    } cases[] = {
        {3, &half, 4, {0x03, 0, 0, 0, 0x04, 0, 0, 0, 0x00, 0x00, 0x00, 0x3F}},
        {0x80000005u, block, 3, {0x05, 0, 0, 0x80, 0x03, 0, 0, 0, 0xAA, 0xBB, 0xCC}},
        {60001, nullptr, 0, {0x61, 0xEA, 0, 0, 0, 0, 0, 0}},
    };
    // One staging list serves all the cases, so each write has to replace what the previous one
    // left there.
    IPtr<HostAttributeList> staging = owned(new HostAttributeList());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mId);
        IPtr<HostMessage> message = owned(new HostMessage());
        ASSERT_TRUE(WriteInternalParamMessage(c.mId, c.mData, c.mSize, message, staging));
        EXPECT_STREQ(message->getMessageID(), "velmorawrapperlibmsg");
        EXPECT_EQ(AttributeOf(*message), c.mAttribute);

        std::uint32_t id = 0;
        const void* data = nullptr;
        // Starts at a size that no case uses, so the empty value proves that the reader really
        // writes 0.
        std::uint64_t size = 99;
        ASSERT_TRUE(ReadInternalParamMessage(message, id, data, size));
        EXPECT_EQ(id, c.mId);
        ASSERT_EQ(size, c.mSize);
        // The empty case has a null source, which memcmp must not be given even for a length of 0.
        if (c.mSize > 0) {
            EXPECT_EQ(std::memcmp(data, c.mData, c.mSize), 0);
        }
    }
    // The staging list keeps the last attribute written.
    const void* staged = nullptr;
    Steinberg::uint32 stagedSize = 0;
    ASSERT_EQ(staging->getBinary(kInternalParamAttributeId, staged, stagedSize), Steinberg::kResultOk);
    // The last case was the empty value, so only its header is left: 8 bytes, not the 11 or 12 of
    // the cases before it.
    EXPECT_EQ(stagedSize, 8u);
}

TEST(InternalParamMessage, ForeignShortAndIncoherentMessagesAreRefused)
{
    const Bytes good = {0x03, 0, 0, 0, 0x04, 0, 0, 0, 0, 0, 0, 0x3F};
    // The size field has to equal the attribute's length minus the eight header bytes. A 12-byte
    // attribute holds 4 bytes of value, so a field of 5 is refused and 4 is accepted. Seven bytes
    // cannot even hold the header. The identifier has to match in full, including its case.
    const struct
    {
        const char* mLabel;
        const char* mId;
        Bytes mAttribute;
        bool mAccepted;
        std::string mLogged;
    } cases[] = {
        {"another id", "someothermessage", good, false, "error  | the msg id received is not correct"},
        {"id in other case", "VelmoraWrapperLibMsg", good, false, "the msg id received is not correct"},
        {"id with a suffix", "velmorawrapperlibmsg2", good, false, "the msg id received is not correct"},
        {"size field one too large", "velmorawrapperlibmsg", {0x05, 0, 0, 0x80, 0x05, 0, 0, 0, 1, 2, 3, 4}, false,
         "incoherent data sizes \n[LOG] ## size = 4\n[LOG] ## uintdata[1] = 5\n[LOG] ## paramid = 2147483653"},
        {"seven bytes", "velmorawrapperlibmsg", {0x03, 0, 0, 0, 0x00, 0, 0}, false, ""},
        {"exact size field", "velmorawrapperlibmsg", {0x05, 0, 0, 0x80, 0x04, 0, 0, 0, 1, 2, 3, 4}, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mLabel);
        LogCapture log;
        IPtr<HostMessage> message = MessageWithAttribute(c.mId, c.mAttribute);
        std::uint32_t id = 0;
        const void* data = nullptr;
        std::uint64_t size = 0;
        EXPECT_EQ(ReadInternalParamMessage(message, id, data, size), c.mAccepted);
        // An empty text means that the log is not checked for this case, not that it has to be
        // silent.
        if (!c.mLogged.empty()) {
            EXPECT_TRUE(log.Contains(c.mLogged)) << log.Text();
        }
    }
}

TEST(InternalParamMessage, MissingIdAttributeOrListIsRefused)
{
    LogCapture log;
    std::uint32_t id = 0;
    const void* data = nullptr;
    std::uint64_t size = 0;

    IPtr<HostMessage> noId = owned(new HostMessage());
    EXPECT_FALSE(ReadInternalParamMessage(noId, id, data, size));
    EXPECT_TRUE(log.Contains("this message has no id"));

    // The right id without the attribute: refused at level 1 only.
    IPtr<HostMessage> noAttribute = owned(new HostMessage());
    noAttribute->setMessageID(kInternalParamMessageId);
    EXPECT_FALSE(ReadInternalParamMessage(noAttribute, id, data, size));
    EXPECT_FALSE(log.Contains("get binary of vst3 message"));
    // The same message is read again with the internal channel at info level, and only now does
    // the missing attribute leave a line in the log.
    ParamsTest::ConfigureLog("internal info\n");
    EXPECT_FALSE(ReadInternalParamMessage(noAttribute, id, data, size));
    EXPECT_TRUE(log.Contains("info   | get binary of vst3 message to processor failed, maybe no attribute of this type "))
        << log.Text();

    // The identifier is right here, so the missing attribute list is what stops the reader. The
    // writer has to refuse it as well.
    BareMessage bare;
    EXPECT_FALSE(ReadInternalParamMessage(&bare, id, data, size));
    EXPECT_FALSE(WriteInternalParamMessage(3, &id, 4, &bare, nullptr));
    EXPECT_TRUE(log.Contains("could not retrive attributes"));
}
