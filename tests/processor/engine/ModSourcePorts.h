#pragma once
// Stand-in source ports for the modulation module tests: a control or block port with its own
// buffer, and a gate port over a gate record.

#include <array>
#include <cstdint>

#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/core/SignalPort.h"

namespace ModTest {

using Velmora::Processor::GateRecord;
using Velmora::Processor::ModuleGeometry;
using Velmora::Processor::SignalPort;

constexpr int32_t kBlock = ModuleGeometry::kBlockLength;
constexpr int32_t kHistory = 12;
constexpr float kRate = 44100.0f;
constexpr float kBlocksPerSecond = kRate / kBlock;

/** A source port with history in front of its block. */
struct SourcePort
{
    explicit SourcePort(int32_t kind = SignalPort::kKindControl, float value = 0.0f)
    {
        port.mKind = kind;
        port.mData = buffer.data() + kHistory;
        port.mHistoryLength = kHistory;
        port.mBlockLength = kBlock;
        Set(value);
    }
    SourcePort(const SourcePort&) = delete;
    SourcePort& operator=(const SourcePort&) = delete;

    void Set(float value) { buffer.fill(value); }

    std::array<float, kBlock + kHistory> buffer{};
    SignalPort port;
};

/** A gate port as the voice allocator offers it. */
struct GatePort
{
    GatePort()
    {
        port.mPortKind = SignalPort::kPortGate;
        port.mAux = &gate;
    }
    GatePort(const GatePort&) = delete;
    GatePort& operator=(const GatePort&) = delete;

    GateRecord gate;
    SignalPort port;
};

/** Rising zero crossings of a sequence of block values. */
template <class Values>
int32_t RisingCrossings(const Values& values)
{
    int32_t count = 0;
    for (size_t i = 1; i < values.size(); ++i)
        count += values[i - 1] < 0.0f && values[i] >= 0.0f ? 1 : 0;
    return count;
}

} // namespace ModTest
