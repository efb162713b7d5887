#pragma once
// What the edit controller's source files share and nobody else needs.

#include <cmath>
#include <cstdint>
#include <exception>

namespace Velmora::WrapperLib {

/** The failed-check report ("assert fail  => false ...") of an exception that a host-facing
    method caught; `error` null for an exception that is not a standard one. */
void LogCaughtException(const char* category, int line, const std::exception* error);

/** x rounded half away from zero. */
inline std::int32_t RoundHalfAway(float x)
{
    return static_cast<std::int32_t>(std::lround(x));
}

} // namespace Velmora::WrapperLib
