#include "basictools/math/BreakpointTable.h"

#include <cmath>

namespace Velmora
{

float BreakpointTableLookup(float x, const float* table, float n)
{
    if (x >= 1.f)
        return 1.f;
    if (!(x > 0.f))
        return 0.f;

    const int last = static_cast<int>(n);
    if (last < 1)
        return 0.f;

    const float position = x * n;
    int i = static_cast<int>(position);
    if (i > last - 1) // x just below 1 may round up to N
        i = last - 1;

    const float v = table[i] + (table[i + 1] - table[i]) * (position - static_cast<float>(i));
    return (v - table[0]) / (table[last] - table[0]);
}

float BreakpointTableInverse(float u, const float* table, float n)
{
    if (u >= 1.f)
        return 1.f;
    if (!(u > 0.f))
        return 0.f;

    const int last = static_cast<int>(n);
    if (last < 1)
        return 0.f;

    const float target = table[0] + (table[last] - table[0]) * u;

    // Start at the largest power of two below N + 1 and walk towards the nearest entry
    // with steps of decreasing powers of two.
    int g = 1;
    while (g * 2 < last + 1)
        g *= 2;

    float best = std::fabs(table[g] - target);
    if (best == 0.f)
        return static_cast<float>(g) / n;

    for (int step = g; step >= 1; step /= 2)
    {
        if (g - step >= 0 && std::fabs(table[g - step] - target) < best)
        {
            g -= step;
            best = std::fabs(table[g] - target);
            if (best == 0.f)
                return static_cast<float>(g) / n;
        }
        else if (g + step <= last && std::fabs(table[g + step] - target) < best)
        {
            g += step;
            best = std::fabs(table[g] - target);
            if (best == 0.f)
                return static_cast<float>(g) / n;
        }
    }

    if (target < table[g])
    {
        if (g == 0)
            return 0.f;
        --g;
    }
    if (g > last - 1) // interpolate inside the table, never past its last entry
        g = last - 1;

    const float fraction = (target - table[g]) / (table[g + 1] - table[g]);
    return (static_cast<float>(g) + fraction) / n;
}

} // namespace Velmora
