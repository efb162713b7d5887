/*
 * Carries NKS messages over the VST2 vendor-specific call in both directions. Outgoing
 * notifications pack their arguments into a small byte payload and go through Send, which asks the
 * host for the capability and then calls it with tag and opcode joined in one index. Incoming
 * calls are split the same way, and the tag decides whether a value is written, a size is written,
 * or a notification is printed. The incoming functions use no notifier state.
 */
#include "wrapperlib/src/VST3/NKSHostNotifier.h"

#include <cstring>
#include <iostream>

namespace Velmora {

namespace {

// The mask keeps a negative opcode from spilling into the tag bits. Tag 0x4B49 with opcode 20
// gives 0x4B490014.
constexpr std::uint32_t MakeIndex(std::uint32_t tag, std::int32_t opcode)
{
    return (tag << 16) | (static_cast<std::uint32_t>(opcode) & 0xFFFFu);
}

// Copies bytes, so the host's pointer needs no alignment. T decides how many bytes are written,
// and the host's buffer must hold that many.
template <class T>
void WriteAt(void* pointer, T value)
{
    std::memcpy(pointer, &value, sizeof value);
}

} // namespace

NKSHostNotifier::NKSHostNotifier(Vst2::AEffect* effect, Vst2::HostCallback hostCallback)
    : mEffect(effect), mHostCallback(hostCallback)
{
}

bool NKSHostNotifier::NotifyValue(std::uint8_t index, std::uint8_t value)
{
    const std::uint8_t payload[2] = {index, value};
    return Send(kOpcodeValue, payload, sizeof payload);
}

bool NKSHostNotifier::NotifyFlag(std::uint8_t index, bool flag)
{
    const std::uint8_t payload[2] = {index, static_cast<std::uint8_t>(flag ? 1 : 0)};
    return Send(kOpcodeFlag, payload, sizeof payload);
}

bool NKSHostNotifier::Notify(std::uint8_t index)
{
    const std::uint8_t payload[1] = {index};
    return Send(kOpcodeIndex, payload, sizeof payload);
}

bool NKSHostNotifier::Send(std::int32_t opcode, const void* payload, std::int32_t size)
{
    if (mHostCallback == nullptr || mEffect == nullptr || !IsHostNKSCompatible())
        return false;
    // The capability question is repeated for each send, so one notification costs two host calls.
    // The payload size travels in the value argument.
    const std::intptr_t answer =
        mHostCallback(mEffect, Vst2::kHostVendorSpecific,
                      static_cast<std::int32_t>(MakeIndex(kTagPluginToHost, opcode)), size,
                      const_cast<void*>(payload), 0.0f);
    // Only 1 counts as accepted here, while the capability question takes any non-zero answer as
    // yes.
    return answer == 1;
}

bool NKSHostNotifier::IsHostNKSCompatible() const
{
    if (mEffect == nullptr || mHostCallback == nullptr)
        return false;
    return mHostCallback(mEffect, Vst2::kHostCanDo, 0, 0, const_cast<char*>(kHostCapability), 0.0f) != 0;
}

std::int32_t NKSPluginCanDo(const char* text)
{
    return (text != nullptr && std::strcmp(text, NKSHostNotifier::kPluginCapability) == 0) ? 1 : 0;
}

std::int32_t NKSVendorSpecific(NKSHostNotifier* /*notifier*/, std::int32_t index, std::intptr_t value,
                               void* pointer)
{
    // Shifting as unsigned brings in zeros even when the index is negative. 0x4E49000C splits into
    // tag 0x4E49 and opcode 12.
    const std::uint32_t tag = static_cast<std::uint32_t>(index) >> 16;
    const std::int32_t opcode = static_cast<std::int32_t>(static_cast<std::uint32_t>(index) & 0xFFFFu);

    switch (tag) {
    case NKSHostNotifier::kTagCapability:
        if (pointer == nullptr)
            return 0;
        switch (opcode) {
        case 12: WriteAt<std::int32_t>(pointer, 3); return 1;
        case 13: WriteAt<std::int32_t>(pointer, 0); return 1;
        case 28: WriteAt<std::uint8_t>(pointer, 1); return 1;
        case 29: WriteAt<std::uint8_t>(pointer, 1); return 1;
        case 32: WriteAt<std::uint64_t>(pointer, 1); return 1;
        default: return 0;
        }

    case NKSHostNotifier::kTagSize: {
        std::uint64_t size = 0;
        std::uint8_t flag = 0;
        switch (opcode) {
        case 12: size = 4; flag = 0; break;
        case 13: size = 4; flag = 1; break;
        case 22: size = 1; flag = 0; break;
        case 28: size = 1; flag = 0; break;
        case 32: size = 8; flag = 1; break;
        default: return 0;
        }
        // The answer is nine packed bytes: the size in the first eight, the flag at offset 8. A
        // null pointer still returns 1 for a known opcode, with nothing written.
        if (pointer != nullptr) {
            WriteAt(pointer, size);
            WriteAt(static_cast<std::uint8_t*>(pointer) + sizeof size, flag);
        }
        return 1;
    }

    case NKSHostNotifier::kTagHostNotify:
        return NKSHandleNotification(opcode, pointer, value) ? 1 : 0;

    default:
        return 0;
    }
}

bool NKSHandleNotification(std::int32_t opcode, const void* pointer, std::intptr_t size)
{
    if (pointer == nullptr)
        return false;
    // The size must match exactly; opcode 13 with 8 bytes falls through and is reported as
    // unhandled.
    if (opcode == 13 && size == 4) {
        std::int32_t mode = 0;
        std::memcpy(&mode, pointer, sizeof mode);
        // Every mode other than 1 and 2, negative ones included, reads as not embedded.
        const char* name = mode == 2 ? "compact" : (mode == 1 ? "big" : "not embedded");
        std::cout << "Set the plugin to " << name << " view" << std::endl;
        return true;
    }
    if (opcode == 32 && size == 8) {
        std::uint64_t version = 0;
        std::memcpy(&version, pointer, sizeof version);
        std::cout << "Current host version is: " << version << std::endl;
        return true;
    }
    return false;
}

} // namespace Velmora
