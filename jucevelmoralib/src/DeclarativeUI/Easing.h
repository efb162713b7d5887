#pragma once
// Named easing curves that turn a linear progress fraction into an eased one. Descriptions name a
// curve in an "easing" attribute; animations store only its type number. Neither the argument nor
// the result is clamped, so a fraction past 1 gets the formula's own value there.

#include <cstdint>
#include <string>

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

enum EasingType : std::int32_t
{
    e_easing_linear = 0,
    e_easing_in_quad,
    e_easing_out_quad,
    e_easing_in_out_quad,
    e_easing_in_cubic,
    e_easing_out_cubic,
    e_easing_in_out_cubic,
    e_easing_in_quart,
    e_easing_out_quart,
    e_easing_in_out_quart,
    e_easing_in_quint,
    e_easing_out_quint,
    e_easing_in_out_quint,
};

/** The type of the curve named exactly `name` (case-sensitive); any other text gives "Linear". */
std::int32_t GetEasingType(const std::string& name);
/** `t` eased by curve `type`; a type outside the table returns `t` unchanged. */
float ApplyEasing(float t, std::int32_t type);

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
