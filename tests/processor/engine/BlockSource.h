#pragma once
// A stand-in source port for the voice module tests: a block (or control) port with its own
// buffer, nine samples of history in front of its block.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/core/SignalPort.h"

namespace EngineTest {

struct BlockSource
{
    static constexpr int32_t kBlock = Velmora::Processor::ModuleGeometry::kBlockLength;
    static constexpr int32_t kHistory = 9;

    explicit BlockSource(int32_t kind = Velmora::Processor::SignalPort::kKindBlock)
        : buffer(kHistory + kBlock, 0.0f)
    {
        port.mKind = kind;
        port.mData = buffer.data() + kHistory;
        port.mHistoryLength = kHistory;
        port.mBlockLength = kBlock;
    }
    /** Every sample, history included. */
    void Fill(float value) { std::fill(buffer.begin(), buffer.end(), value); }
    /** A varying block that is never zero: 0.5 + 0.25 sin(0.3 i + phase). */
    void Wave(float phase)
    {
        for (int32_t i = 0; i < kBlock; ++i)
            port.mData[i] = 0.5f + 0.25f * std::sin(0.3f * static_cast<float>(i) + phase);
    }
    float* Data() { return port.mData; }

    std::vector<float> buffer;
    Velmora::Processor::SignalPort port;
};

} // namespace EngineTest
