#pragma once
// KeyPitchTable: the frequency of every MIDI key in Hz: 0 for keys 0..20, then the
// equal-tempered 440 x 2^((k - 69) / 12) cut to two decimals (27.5, 261.62, 440, 12543.85).

#include <cstdint>

namespace Velmora {
namespace Processor {

class KeyPitchTable
{
public:
    static constexpr int32_t kKeyCount = 128;

    /** Frequency of a key in Hz; keys outside 0..127 are clamped. */
    static float Get(int32_t key);

    /** The 128 entries. */
    static const float* Data();
};

} // namespace Processor
} // namespace Velmora
