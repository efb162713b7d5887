#pragma once
// EngineNoteBridge: hands the synthesis engine's note reports (key colours, note starts and
// ends) to the processor's NKS notification operations, through their virtual slots, so that the
// processor's own overrides turn them into outgoing values and MIDI events.

#include <cstdint>

#include "processor/engine/core/INoteReporter.h"
#include "wrapperlib/src/VST3/NKSHostNotifier.h"

namespace Velmora {
namespace Processor {

class EngineNoteBridge final : public INoteReporter
{
public:
    /** `notifier` must outlive the bridge (it is the processor that owns both). */
    explicit EngineNoteBridge(NKSHostNotifier& notifier) : mNotifier(notifier) {}

    /** Key 0..127 and its colour byte. */
    bool NotifyValue(std::uint8_t index, std::uint8_t value) override { return mNotifier.NotifyValue(index, value); }

    /** Key (as a byte) and note start (true) or end (false). */
    bool NotifyFlag(std::uint8_t index, bool flag) override { return mNotifier.NotifyFlag(index, flag); }

private:
    NKSHostNotifier& mNotifier;
};

} // namespace Processor
} // namespace Velmora
