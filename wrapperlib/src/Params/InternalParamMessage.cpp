/*
 * Packs one parameter value into a VST3 message and unpacks it at the receiving end. The writer
 * lays out header and value in a local buffer, passes it through the staging list when there is
 * one, and hands the result to the message. The reader checks from the outside in: message id,
 * attribute list, attribute, length, size field. Both sides rely on the same layout and constants,
 * so a change to one has to be made in the other.
 */
#include "wrapperlib/src/Params/InternalParamMessage.h"

#include <cstring>
#include <vector>

#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::WrapperLib {

using Steinberg::kResultFalse;
using Steinberg::uint32;

bool WriteInternalParamMessage(std::uint32_t id, const void* data, std::uint64_t size,
                               Steinberg::Vst::IMessage* message, Steinberg::Vst::IAttributeList* staging)
{
    message->setMessageID(kInternalParamMessageId);
    Steinberg::Vst::IAttributeList* attributes = message->getAttributes();
    if (attributes == nullptr) {
        CLog::Instance()->Log("message", CLog::kLevelError, "could not retrive attributes");
        return false;
    }

    // The size field has 4 bytes, so only the low 32 bits of the size count: 0x100000004 would be
    // sent as 4 value bytes.
    const auto valueSize = static_cast<std::uint32_t>(size);
    std::vector<std::uint8_t> bytes(kInternalParamHeaderSize + valueSize);
    std::memcpy(bytes.data(), &id, sizeof id);
    std::memcpy(bytes.data() + sizeof id, &valueSize, sizeof valueSize);
    // With a null source and a non-zero size the vector's own zeros stand as the value: size 4
    // gives 12 bytes, the last 4 zero.
    if (valueSize > 0 && data != nullptr)
        std::memcpy(bytes.data() + kInternalParamHeaderSize, data, valueSize);

    // The sender's staging list keeps the last attribute written; the message takes its copy.
    const void* attribute = bytes.data();
    auto attributeSize = static_cast<uint32>(bytes.size());
    if (staging != nullptr) {
        staging->setBinary(kInternalParamAttributeId, bytes.data(), attributeSize);
        const void* staged = nullptr;
        uint32 stagedSize = 0;
        // When the list does not give its copy back, the local buffer is sent instead, so a
        // staging failure does not fail the message.
        if (staging->getBinary(kInternalParamAttributeId, staged, stagedSize) == Steinberg::kResultOk &&
            staged != nullptr) {
            attribute = staged;
            attributeSize = stagedSize;
        }
    }
    if (attributes->setBinary(kInternalParamAttributeId, attribute, attributeSize) == kResultFalse) {
        CLog::Instance()->Log("internal", CLog::kLevelError, "set binary of vst3 message to processor failed: ");
        return false;
    }
    return true;
}

bool ReadInternalParamMessage(Steinberg::Vst::IMessage* message, std::uint32_t& outId, const void*& outData,
                              std::uint64_t& outSize)
{
    const char* messageId = message->getMessageID();
    if (messageId == nullptr) {
        CLog::Instance()->Log("message", CLog::kLevelError, "this message has no id");
        return false;
    }
    if (std::strcmp(messageId, kInternalParamMessageId) != 0) {
        CLog::Instance()->Log("message", CLog::kLevelError, "the msg id received is not correct");
        return false;
    }
    Steinberg::Vst::IAttributeList* attributes = message->getAttributes();
    if (attributes == nullptr) {
        CLog::Instance()->Log("message", CLog::kLevelError, "could not retrive attributes");
        return false;
    }
    const void* attribute = nullptr;
    uint32 attributeSize = 0;
    if (attributes->getBinary(kInternalParamAttributeId, attribute, attributeSize) == kResultFalse) {
        CLog::Instance()->Log("internal", CLog::kLevelInfo,
                              "get binary of vst3 message to processor failed, maybe no attribute of this type ");
        return false;
    }
    // This has to precede the copies below, which read 8 bytes without a further test, and the
    // subtraction, which would wrap for a shorter attribute.
    if (attribute == nullptr || attributeSize < kInternalParamHeaderSize) {
        CLog::Instance()->Log("message", CLog::kLevelError, "attribute shorter than its header ",
                              HARVEN_LOG_NAMED_VALUE("size", attributeSize));
        return false;
    }

    const auto* bytes = static_cast<const std::uint8_t*>(attribute);
    std::uint32_t sizeField = 0;
    // memcpy is used because the attribute's bytes need not be aligned for a 32-bit read.
    std::memcpy(&outId, bytes, sizeof outId);
    std::memcpy(&sizeField, bytes + sizeof outId, sizeof sizeField);
    outSize = attributeSize - kInternalParamHeaderSize;
    outData = bytes + kInternalParamHeaderSize;
    // The outputs are already written here, even when the result is false. A 12-byte attribute
    // leaves 4 value bytes, so its size field must say 4.
    if (sizeField == outSize)
        return true;
    CLog::Instance()->Log("message", CLog::kLevelError, "incoherent data sizes ",
                          HARVEN_LOG_NAMED_VALUE("size", outSize), HARVEN_LOG_NAMED_VALUE("uintdata[1]", sizeField),
                          HARVEN_LOG_NAMED_VALUE("paramid", outId));
    return false;
}

} // namespace Velmora::WrapperLib
