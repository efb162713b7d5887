/*
 * Lays the buffers of all ports end to end in one vector and points each port past its own
 * history, so Allocate must succeed before Port or Zero is used.
 */
#include "processor/engine/core/PortBank.h"

#include <algorithm>
#include <new>

namespace Velmora {
namespace Processor {

bool PortBank::Allocate(int32_t count, int32_t blockLength, int32_t historyLength, int32_t kind)
{
    Release();
    mBufferLength = blockLength + historyLength;
    try {
        mSamples.assign(static_cast<size_t>(count) * static_cast<size_t>(mBufferLength), 0.0f);
        mPorts.assign(static_cast<size_t>(count), SignalPort());
    } catch (const std::bad_alloc&) {
        Release();
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        SignalPort& port = mPorts[static_cast<size_t>(i)];
        port.mKind = kind;
        // With 44 block and 4 history samples a buffer takes 48, so port 2 starts its block at 2 *
        // 48 + 4 = 100.
        port.mData = mSamples.data() + static_cast<size_t>(i) * mBufferLength + historyLength;
        port.mHistoryLength = historyLength;
        port.mBlockLength = blockLength;
    }
    return true;
}

void PortBank::Release()
{
    // Swapping with an empty vector gives the memory back, which clear() would keep as capacity.
    std::vector<float>().swap(mSamples);
    for (SignalPort& port : mPorts)
        port.mData = nullptr;
    std::vector<SignalPort>().swap(mPorts);
    mBufferLength = 0;
}

void PortBank::Zero(int32_t index)
{
    SignalPort& port = Port(index);
    if (port.mData != nullptr)
        std::fill(port.mData - port.mHistoryLength, port.mData + port.mBlockLength, 0.0f);
}

void PortBank::ZeroAll()
{
    std::fill(mSamples.begin(), mSamples.end(), 0.0f);
}

} // namespace Processor
} // namespace Velmora
