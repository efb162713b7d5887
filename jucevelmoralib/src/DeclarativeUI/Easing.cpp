/*
 * Finds a curve's number by its name, then evaluates the polynomial for that number. The two steps
 * meet only through the integer, which is both the name's position in the table and the EasingType
 * value.
 */
#include "jucevelmoralib/src/DeclarativeUI/Easing.h"

#include <array>

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

namespace {

// Keep this in the order of EasingType, because the index of a match is returned as the type:
// "OutCubic" stands at index 5, the value of e_easing_out_cubic.
constexpr std::array<const char*, 13> kEasingNames = {
    "Linear",  "InQuad",     "OutQuad", "InOutQuad", "InCubic",  "OutCubic",  "InOutCubic",
    "InQuart", "OutQuart",   "InOutQuart", "InQuint", "OutQuint", "InOutQuint"};

} // namespace

std::int32_t GetEasingType(const std::string& name)
{
    for (std::size_t i = 0; i < kEasingNames.size(); ++i)
        if (name == kEasingNames[i])
            return static_cast<std::int32_t>(i);
    return e_easing_linear;
}

float ApplyEasing(float t, std::int32_t type)
{
    const float u = t - 1.0f; // distance to the end, for the "out" halves
    switch (type) {
    case e_easing_in_quad:
        return t * t;
    case e_easing_out_quad:
        return (2.0f - t) * t;
    case e_easing_in_out_quad:
        return t < 0.5f ? 2.0f * t * t : (4.0f - 2.0f * t) * t - 1.0f;
    case e_easing_in_cubic:
        return t * t * t;
    case e_easing_out_cubic:
        return u * u * u + 1.0f;
    case e_easing_in_out_cubic:
        // Both halves give 0.5 at t = 0.5, so the curve has no jump. At t = 0.75, u is -0.25 and
        // the squared factor 0.25, giving 0.9375.
        return t < 0.5f ? 4.0f * t * t * t : u * (2.0f * t - 2.0f) * (2.0f * t - 2.0f) + 1.0f;
    case e_easing_in_quart:
        return t * t * t * t;
    case e_easing_out_quart:
        return 1.0f - u * u * u * u;
    case e_easing_in_out_quart:
        return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u;
    case e_easing_in_quint:
        return t * t * t * t * t;
    case e_easing_out_quint:
        return u * u * u * u * u + 1.0f;
    case e_easing_in_out_quint:
        return t < 0.5f ? 16.0f * t * t * t * t * t : 16.0f * u * u * u * u * u + 1.0f;
    default: // "Linear" and types outside the table
        return t;
    }
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
