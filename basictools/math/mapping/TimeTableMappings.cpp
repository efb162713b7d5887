/*
 * Converts positions to times and back through two shared templates, to which each class passes
 * its own constant array. Even spacing lets the forward way compute its segment directly, while
 * the inverse has to search the times.
 */
#include "basictools/math/mapping/TimeTableMappings.h"

#include <algorithm>
#include <iterator>

namespace Velmora::MappingTools {

namespace {

// Times in ms at evenly spaced positions over 0..1.
constexpr float kEnveloppeTimes[] = {11,   22,   53,   98,   153,  231,   334,  488,   713,   1038, 1524,
                                     1992, 3129, 3700, 6017, 7900, 11931, 15200, 21340, 27435, 40000};
// Entries must stay in ascending order, since the inverse finds its segment by binary search.
constexpr float kMixerTimes[] = {0, 57, 170, 348, 779, 1557, 3720, 11584, 22395, 40525};

template <std::size_t Count>
float Interpolate(const float (&table)[Count], float x)
{
    constexpr int kLast = static_cast<int>(Count) - 1;
    if (x >= 1.0f)
        return table[kLast];
    if (!(x >= 0.0f))
        return table[0];
    // With the mixer table, x = 0.5 gives position 4.5, so halfway between 779 and 1557: 1168 ms.
    const float position = x * static_cast<float>(kLast);
    const int i = std::min(static_cast<int>(position), kLast - 1);
    const float f = position - static_cast<float>(i);
    return (1.0f - f) * table[i] + f * table[i + 1];
}

template <std::size_t Count>
float InverseInterpolate(const float (&table)[Count], float y)
{
    constexpr int kLast = static_cast<int>(Count) - 1;
    // Written negated so that a y that is not a number also returns here.
    if (!(y > table[0]))
        return 0.0f;
    // Returning here guarantees that the search below finds an entry above y, so table[i + 1]
    // exists.
    if (y >= table[kLast])
        return 1.0f;
    // First entry above y; the table rises strictly, so y lies in [table[i], table[i + 1]).
    const int i = static_cast<int>(std::upper_bound(std::begin(table), std::end(table), y) - std::begin(table)) - 1;
    const float f = (y - table[i]) / (table[i + 1] - table[i]);
    return (static_cast<float>(i) + f) / static_cast<float>(kLast);
}

} // namespace

EnveloppeTimeMapping::EnveloppeTimeMapping(std::string tag) : IPotardMapping(std::move(tag)) {}

float EnveloppeTimeMapping::Curve(float x) const
{
    return Interpolate(kEnveloppeTimes, x);
}

float EnveloppeTimeMapping::InverseCurve(float y) const
{
    return InverseInterpolate(kEnveloppeTimes, y);
}

MixerTimeMapping::MixerTimeMapping(std::string tag) : IPotardMapping(std::move(tag)) {}

float MixerTimeMapping::Curve(float x) const
{
    return Interpolate(kMixerTimes, x);
}

float MixerTimeMapping::InverseCurve(float y) const
{
    // Must read the same table as Curve, or the two would stop being inverses.
    return InverseInterpolate(kMixerTimes, y);
}

} // namespace Velmora::MappingTools
