#pragma once
// PortBank: a set of output ports with their owned buffers, one buffer of history + block
// samples per port, allocated once at set-up. Every module keeps its outputs in one or more
// banks (one port per voice, per channel and voice, or a single port).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "processor/engine/SignalPort.h"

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

    /** Moves the last history samples of the previous block in front of the block. */
    void ShiftHistory(int32_t index);

private:
    std::vector<float> mSamples;     ///< every port's buffer, one after another
    std::vector<SignalPort> mPorts;  ///< the ports, data = buffer start + history
    int32_t mBufferLength = 0;       ///< history + block samples per port
};

} // namespace Processor
} // namespace Velmora
