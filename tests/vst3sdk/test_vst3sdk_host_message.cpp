// The compiled VST3 SDK subset works: a host message carries a binary attribute both ways.
#include <gtest/gtest.h>

#include <cstring>

#include "public.sdk/source/vst/hosting/hostclasses.h"

using namespace Steinberg;

TEST(Vst3Sdk, HostMessageCarriesBinaryAttribute)
{
    // The smart pointer adopts the initial reference, so the message is released when the test
    // ends.
    IPtr<Vst::HostMessage> message = owned(new Vst::HostMessage());
    message->setMessageID("velmorawrapperlibmsg");
    ASSERT_STREQ(message->getMessageID(), "velmorawrapperlibmsg");

    Vst::IAttributeList* attributes = message->getAttributes();
    ASSERT_NE(attributes, nullptr);

    // The zero bytes early in the payload would cut it short if it were handled as text; the size
    // and the full comparison both guard against that.
    const unsigned char payload[] = {0x05, 0x00, 0x00, 0x80, 0x04, 0x00, 0x00, 0x00, 1, 2, 3, 4};
    ASSERT_EQ(attributes->setBinary("setInternalParam", payload, sizeof(payload)), kResultOk);

    const void* data = nullptr;
    uint32 size = 0;
    ASSERT_EQ(attributes->getBinary("setInternalParam", data, size), kResultOk);
    ASSERT_EQ(size, sizeof(payload));
    EXPECT_EQ(std::memcmp(data, payload, sizeof(payload)), 0);

    // A name that was never set must be reported as a failure, not as an empty attribute.
    EXPECT_NE(attributes->getBinary("missing", data, size), kResultOk);
}
