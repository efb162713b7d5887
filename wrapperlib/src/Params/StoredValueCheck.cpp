/*
 * Sorts a float into refused, clamped or kept; the finite test comes first because NaN fails both
 * range comparisons and would otherwise be kept.
 */
#include "wrapperlib/src/Params/StoredValueCheck.h"

#include <algorithm>
#include <cmath>

namespace Velmora::WrapperLib {

StoredValue CheckStoredValue(float& value, bool normalised)
{
    if (!std::isfinite(value))
        return StoredValue::kRefused;
    if (normalised && (value < 0.0f || value > 1.0f))
    {
        value = std::clamp(value, 0.0f, 1.0f);
        return StoredValue::kClamped;
    }
    return StoredValue::kKept;
}

} // namespace Velmora::WrapperLib
