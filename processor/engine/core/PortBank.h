#pragma once
// PortBank: a set of output ports with their owned buffers, one buffer of history + block
// samples per port, allocated once at set-up. Every module keeps its outputs in one or more
// banks (one port per voice, per channel and voice, or a single port).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "processor/engine/core/SignalPort.h"

namespace Velmora {
namespace Processor {

class PortBank
{
public:
    /** Allocates `count` zeroed buffers of history + block samples and points each port at
        its block. Kind: SignalPort::kKindBlock or kKindControl. False when allocation fails
        (nothing stays allocated). */
    bool Allocate(int32_t count, int32_t blockLength, int32_t historyLength, int32_t kind);

    /** Frees every buffer; the ports point nowhere afterwards. */
    void Release();

    bool IsAllocated() const { return !mSamples.empty(); }
    int32_t GetCount() const { return static_cast<int32_t>(mPorts.size()); }

    SignalPort& Port(int32_t index) { return mPorts[static_cast<size_t>(index)]; }
    const SignalPort& Port(int32_t index) const { return mPorts[static_cast<size_t>(index)]; }

    /** Zeroes the whole buffer of one port, history included. */
    void Zero(int32_t index);

    /** Zeroes every buffer. */
    void ZeroAll();

    /** Moves the last history samples of the previous block in front of the block. Inline, as
        modules call it per voice and block for a handful of samples. */
    void ShiftHistory(int32_t index)
    {
        SignalPort& port = Port(index);
        const int32_t history = port.mHistoryLength;
        if (port.mData == nullptr || history <= 0)
            return;
        const float* from = port.mData + port.mBlockLength - history;
        float* to = port.mData - history;
        // Front to back, four samples at a time through a local copy: the target lies before the
        // source, so a sample is read before anything overwrites it.
        int32_t i = 0;
        for (; i + 4 <= history; i += 4) {
            float four[4];
            std::memcpy(four, from + i, sizeof four);
            std::memcpy(to + i, four, sizeof four);
        }
        for (; i < history; ++i)
            to[i] = from[i];
    }

private:
    std::vector<float> mSamples;     ///< every port's buffer, one after another
    std::vector<SignalPort> mPorts;  ///< the ports, data = buffer start + history
    int32_t mBufferLength = 0;       ///< history + block samples per port
};

} // namespace Processor
} // namespace Velmora
