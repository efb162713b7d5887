#pragma once
// ModuleGeometry: the buffer shape the synthesis modules share: how many voices a module runs,
// the samples of one block, and the samples of earlier blocks kept in front of each block. The
// voice oscillator fixes block and history at its set-up; the engine reads them back and hands
// the one record to every module's set-up, so no module carries its own copy of the numbers.

#include <cstdint>

namespace Velmora {
namespace Processor {

struct ModuleGeometry
{
    static constexpr int32_t kMaxVoices = 32;     ///< voice slots of every per-voice module
    static constexpr int32_t kBlockLength = 44;   ///< samples per block, at every sample rate
    /** History of a module set up on its own (see Fallback); the engine's is the oscillator's. */
    static constexpr int32_t kFallbackHistory = 12;

    int32_t voiceCount = kMaxVoices;           ///< voices the module reports as in use (stored only)
    int32_t blockLength = kBlockLength;        ///< samples per block
    int32_t historyLength = kFallbackHistory;  ///< samples kept in front of each block

    int32_t BufferLength() const { return blockLength + historyLength; }

    /** The shape a module falls back to when its set-up runs with another code than its own
        set-up code: a 44-sample block, 12 samples of history and the module's own voice count. */
    static constexpr ModuleGeometry Fallback(int32_t voiceCount)
    {
        return {voiceCount, kBlockLength, kFallbackHistory};
    }

    /** What a module's set-up works with: `record` when `code` is the module's `setUpCode`,
        else Fallback(`fallbackVoices`). */
    static constexpr ModuleGeometry ForSetUp(const ModuleGeometry& record, int32_t code,
                                             int32_t setUpCode, int32_t fallbackVoices)
    {
        return code == setUpCode ? record : Fallback(fallbackVoices);
    }
};

} // namespace Processor
} // namespace Velmora
