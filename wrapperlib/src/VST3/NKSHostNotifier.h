#pragma once
// NKSHostNotifier: sends the plug-in's NKS notifications to a VST2 host through the host's
// vendor-specific callback, and answers the host's NKS questions for the VST2 wrapper.
//
// NKS rides on the VST2 vendor-specific call: its 32-bit index carries a two-letter tag in the
// high 16 bits and the NKS opcode in the low 16 bits. Before every notification the notifier asks
// the host whether it can do "NIMKPIVendorSpecificCallbacks"; hosts that cannot get no call.
//
// The sound engine module compiles the same class as a base of its processor and overrides the
// sending operations, so inside the engine nothing reaches a host. No state changes after
// construction: every operation is safe on any thread the host uses for its VST2 calls.

#include <cstdint>

namespace Velmora {

// The few VST2 host-interface declarations the notifier needs.
namespace Vst2 {

/** The VST2 plug-in object the host knows the plug-in by (laid out by the VST2 wrapper). */
struct AEffect;

/** The host's VST2 callback: (plug-in object, host opcode, index, value, pointer, option) ->
    answer. Pointer-sized value and answer, 32-bit opcode and index. */
using HostCallback = std::intptr_t (*)(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                       std::intptr_t value, void* pointer, float option);

/** Host opcode of a vendor-specific call. */
constexpr std::int32_t kHostVendorSpecific = 35;
/** Host opcode of a capability question; the pointer holds the capability text. */
constexpr std::int32_t kHostCanDo = 37;

} // namespace Vst2

class NKSHostNotifier
{
public:
    // Tags in the high 16 bits of a vendor-specific call's index.
    static constexpr std::uint32_t kTagPluginToHost = 0x4B49; ///< "KI": notification to the host
    static constexpr std::uint32_t kTagCapability = 0x4E49;   ///< "NI": host asks a capability
    static constexpr std::uint32_t kTagSize = 0x4E69;         ///< "Ni": host asks a payload size
    static constexpr std::uint32_t kTagHostNotify = 0x6E69;   ///< "ni": notification from the host

    // NKS opcodes of the plug-in's notifications.
    static constexpr std::int32_t kOpcodeFlag = 19;
    static constexpr std::int32_t kOpcodeValue = 20;
    static constexpr std::int32_t kOpcodeIndex = 22;

    /** Capability the host must report before the plug-in sends anything. */
    static constexpr const char* kHostCapability = "NIMKPIVendorSpecificCallbacks";
    /** Capability the plug-in reports to the host. */
    static constexpr const char* kPluginCapability = "NKSCallbacks";

    /** Keeps the plug-in object and the host callback (neither owned; both may be null). */
    NKSHostNotifier(Vst2::AEffect* effect, Vst2::HostCallback hostCallback);
    virtual ~NKSHostNotifier() = default;

    NKSHostNotifier(const NKSHostNotifier&) = delete;
    NKSHostNotifier& operator=(const NKSHostNotifier&) = delete;

    // Notifications, in the order of the class's operation table. Index, value and flag travel
    // as single bytes; each returns what Send returns.

    /** Opcode 20 with the payload {index, value}. */
    virtual bool NotifyValue(std::uint8_t index, std::uint8_t value);

    /** Opcode 19 with the payload {index, 1 when flag is set else 0}. */
    virtual bool NotifyFlag(std::uint8_t index, bool flag);

    /** Opcode 22 with the payload {index}. */
    virtual bool Notify(std::uint8_t index);

    /** Sends `size` bytes at `payload` as NKS opcode `opcode` (low 16 bits) to the host. False
        without a plug-in object or host callback, or when the host lacks the NKS capability;
        otherwise true exactly when the host answers 1. */
    virtual bool Send(std::int32_t opcode, const void* payload, std::int32_t size);

    /** True when the host callback exists and answers the capability question for
        "NIMKPIVendorSpecificCallbacks" with any non-zero value. */
    bool IsHostNKSCompatible() const;

private:
    Vst2::AEffect* mEffect = nullptr;             ///< the plug-in object; not owned
    Vst2::HostCallback mHostCallback = nullptr;   ///< the host's VST2 callback
};

/** The plug-in's answer to a host capability question: 1 for exactly "NKSCallbacks", else 0. */
std::int32_t NKSPluginCanDo(const char* text);

/** Handles one vendor-specific call from the host (32-bit index with tag and opcode, value,
    pointer). Returns 1 when handled, else 0. The notifier may be null; it is not consulted. */
std::int32_t NKSVendorSpecific(NKSHostNotifier* notifier, std::int32_t index, std::intptr_t value,
                               void* pointer);

/** A notification from the host: opcode, payload pointer and payload size in bytes. Handles the
    view-mode (13, 4 bytes) and host-version (32, 8 bytes) notifications by printing them to
    standard output; true when handled. */
bool NKSHandleNotification(std::int32_t opcode, const void* pointer, std::intptr_t size);

} // namespace Velmora
