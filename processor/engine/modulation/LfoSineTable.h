#pragma once
// LfoSineTable: the one-cycle sine table an LFO reads its sine shape from. Normally it borrows a
// table the engine already holds; given none, it builds and owns a pure sine of its own.

#include <cstdint>
#include <vector>

namespace Velmora {
namespace Processor {

class LfoSineTable
{
public:
    static constexpr int32_t kOwnSize = 8192;   ///< entries of a table built here (+ 1 guard)

    /** Borrows `table` (size + 1 samples, the last equal to the first; not owned) when it is
        given, else builds sin(2 pi j / 8192) for j = 0..8192. False when the table cannot be
        allocated (nothing stays allocated). */
    bool Use(const float* table, int32_t size);

    /** Frees an owned table and forgets a borrowed one. */
    void Release();

    bool IsValid() const { return mTable != nullptr && mSize > 0; }
    int32_t Size() const { return mSize; }

    /** Linear interpolation at a table position in [0, size - 1] (-1 < position also reads
        sensibly: the first interval is extended). */
    float At(float position) const
    {
        const int32_t i = static_cast<int32_t>(position);
        const float f = position - static_cast<float>(i);
        return (1.0f - f) * mTable[i] + f * mTable[i + 1];
    }

private:
    std::vector<float> mOwned;        ///< the table built here, empty when borrowing
    const float* mTable = nullptr;    ///< the table in use: size + 1 samples
    int32_t mSize = 0;                ///< entries of one cycle
};

} // namespace Processor
} // namespace Velmora
