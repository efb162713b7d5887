#pragma once
// SignalPort: one output of a module (per voice, or one for the module) as its consumers see it.
// The buffer behind `mData` holds `mHistoryLength` samples of the previous blocks in front of the
// current block, so mData[-1] is the last sample of the previous block.

#include <cstdint>

namespace Velmora {
namespace Processor {

struct SignalPort
{
    static constexpr int32_t kKindBlock = 0;    ///< the port carries a block of samples
    static constexpr int32_t kKindControl = 1;  ///< one value per block: data[0] (and data[-1])

    static constexpr int32_t kPortSignal = 0;
    static constexpr int32_t kPortSync = 1;     ///< mAux: int32 period-reset events
    static constexpr int32_t kPortGate = 2;     ///< mAux: the voice's gate record (GateRecord)

    int32_t mKind = kKindBlock;    ///< kKindBlock or kKindControl
    float* mData = nullptr;        ///< current block; history samples lie in front of it
    int32_t mHistoryLength = 0;    ///< samples kept in front of mData
    int32_t mBlockLength = 0;      ///< samples per block (44)
    void* mAux = nullptr;          ///< gate record or sync event buffer, by mPortKind
    int32_t mPortKind = kPortSignal;
    float mFrequency = 0.0f;       ///< sync ports: the source's current frequency, Hz
    float mPeriod = 0.0f;          ///< sync ports: the source's current period, seconds
};

/** The gate record behind a gate port: one per voice, written by the voice allocator. */
struct GateRecord
{
    int32_t mGate = 0;        ///< word 0: 1 = key down
    int32_t mRetrigger = 0;   ///< word 1: 1 = start again even without a gate change (one block)
    int32_t mTakenOver = 0;   ///< word 2: 1 = the voice was taken from another key (one block)
    int32_t mReserved = 0;    ///< word 3: unused
    int32_t mReleased = 0;    ///< word 4: 1 = the key was released (one block)
};

} // namespace Processor
} // namespace Velmora
