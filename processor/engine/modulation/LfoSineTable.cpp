/*
 * Points one pointer and size pair at either borrowed samples or an owned vector, so At reads both
 * the same way.
 */
#include "processor/engine/modulation/LfoSineTable.h"

#include <cmath>
#include <new>

namespace Velmora {
namespace Processor {

bool LfoSineTable::Use(const float* table, int32_t size)
{
    // Dropping the previous table first leaves IsValid false if the build below fails.
    Release();
    if (table != nullptr && size > 0) {
        mTable = table;
        mSize = size;
        return true;
    }
    try {
        mOwned.resize(static_cast<size_t>(kOwnSize) + 1);
    } catch (const std::bad_alloc&) {
        Release();
        return false;
    }
    const double step = 2.0 * M_PI / kOwnSize;
    for (int32_t j = 0; j < kOwnSize; ++j)
        mOwned[static_cast<size_t>(j)] = static_cast<float>(std::sin(step * j));
    // At reads entry i + 1, so interpolating from entry 8191 needs this extra one.
    mOwned[kOwnSize] = mOwned[0];
    mTable = mOwned.data();
    mSize = kOwnSize;
    return true;
}

void LfoSineTable::Release()
{
    std::vector<float>().swap(mOwned);
    mTable = nullptr;
    mSize = 0;
}

} // namespace Processor
} // namespace Velmora
