/*
 * Computes the key frequencies into one constant array that both the single lookup and the raw
 * pointer read.
 */
#include "processor/engine/voice/KeyPitchTable.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Velmora {
namespace Processor {

namespace {

std::array<float, KeyPitchTable::kKeyCount> Build()
{
    std::array<float, KeyPitchTable::kKeyCount> table{};
    for (int32_t k = 21; k < KeyPitchTable::kKeyCount; ++k) {
        const double hz = 440.0 * std::pow(2.0, (k - 69) / 12.0);
        // The 1e-6 stops a product rounded just below a whole hundredth from losing one; key 60
        // gives 26162.56, floored to 261.62.
        table[static_cast<size_t>(k)] = static_cast<float>(std::floor(hz * 100.0 + 1e-6) / 100.0);
    }
    return table;
}

// Built once when the module loads; constant afterwards.
const std::array<float, KeyPitchTable::kKeyCount> kTable = Build();

} // namespace

float KeyPitchTable::Get(int32_t key)
{
    // Clamped before the cast, which would turn a negative key into a huge index.
    return kTable[static_cast<size_t>(std::min(std::max(key, 0), kKeyCount - 1))];
}

const float* KeyPitchTable::Data()
{
    return kTable.data();
}

} // namespace Processor
} // namespace Velmora
