/*
 * Interpolates between evenly spaced points and inverts that by searching the stretches from the
 * start. ParsePoints produces the list from a tag. Both directions need at least two points,
 * because they use a point's successor and divide the range into count - 1 stretches.
 */
#include "basictools/math/mapping/PointsPotardMapping.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace Velmora::MappingTools {

PointsPotardMapping::PointsPotardMapping(std::string tag, std::vector<float> points)
    : IPotardMapping(std::move(tag)), mPoints(std::move(points))
{
}

float PointsPotardMapping::Curve(float x) const
{
    const int last = static_cast<int>(mPoints.size()) - 1;
    if (x >= 1.0f)
        return mPoints[static_cast<std::size_t>(last)];
    // Negated so that NaN, which fails every comparison, stops here instead of reaching the
    // integer conversion.
    if (!(x >= 0.0f))
        return mPoints[0];
    const float position = x * static_cast<float>(last);
    // An x just below 1 may round position up to last; the limit keeps i + 1 inside the vector.
    const int i = std::min(static_cast<int>(position), last - 1);
    const float f = position - static_cast<float>(i);
    return (1.0f - f) * mPoints[static_cast<std::size_t>(i)] + f * mPoints[static_cast<std::size_t>(i) + 1];
}

float PointsPotardMapping::InverseCurve(float y) const
{
    // The first stretch that holds the value; a value beyond every point goes to the nearer end.
    const std::size_t count = mPoints.size();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const float a = mPoints[i];
        const float b = mPoints[i + 1];
        if ((a <= y && y <= b) || (b <= y && y <= a)) {
            // A flat stretch would divide 0 by 0, so it yields its start.
            const float f = a == b ? 0.0f : (y - a) / (b - a);
            return (static_cast<float>(i) + f) / static_cast<float>(count - 1);
        }
    }
    // Decided by order, not by distance: far beyond the points their distances round to one
    // float, which would send a huge value to the start.
    const float front = mPoints.front();
    const float back = mPoints.back();
    // For points falling from 10 to 5, y = 12 gives 0, the end holding 10; equal ends also give 0.
    if (y > std::max(front, back))
        return back > front ? 1.0f : 0.0f;
    if (y < std::min(front, back))
        return back < front ? 1.0f : 0.0f;
    return std::fabs(y - front) <= std::fabs(y - back) ? 0.0f : 1.0f;
}

bool PointsPotardMapping::ParsePoints(const std::string& tag, std::vector<float>& points)
{
    points.clear();
    const std::size_t open = tag.find('(');
    const std::size_t close = tag.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    const char* first = tag.data() + open + 1;
    const char* const last = tag.data() + close;
    // The test includes first == last, so an empty list or a trailing ';' yields an empty field,
    // which from_chars rejects.
    while (first <= last) {
        const char* end = std::find(first, last, ';');
        float value = 0.0f;
        const std::from_chars_result result = std::from_chars(first, end, value);
        if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
            return false;
        points.push_back(value);
        first = end + 1;
    }
    return points.size() >= 2;
}

} // namespace Velmora::MappingTools
