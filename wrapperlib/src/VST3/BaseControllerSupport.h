#pragma once
// What the edit controller's source files share and nobody else needs.

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

namespace Steinberg {
class FUnknown;
}
namespace Velmora::JuceVelmoraLib {
class PresetData;
}

namespace Velmora::WrapperLib {

/** The failed-check report ("assert fail  => false ...") of an exception that a host-facing
    method caught; `error` null for an exception that is not a standard one. */
void LogCaughtException(const char* category, int line, const std::exception* error);

/** The state synchronisation stages: 1 gives 0.1, 2 0.2, 3 0.3, 4 0.4, 5 1.0, others 0.0. */
float SyncStageValue(std::int32_t step);

/** The host application's name (UTF-8) through the host context; "" when it does not answer. */
std::string HostApplicationName(Steinberg::FUnknown* context);

/** When the log category "state" is configured at level 0 ("debug"): writes the record as a
    text archive into the file `name` in the resources folder, replacing it. */
void DumpStateForDebugging(const JuceVelmoraLib::PresetData& preset, const std::string& name);

/** x rounded half away from zero. */
inline std::int32_t RoundHalfAway(float x)
{
    return static_cast<std::int32_t>(std::lround(x));
}

} // namespace Velmora::WrapperLib
