// Fuzz target: the velocity profile reader. Any input reads or is refused without a crash, and
// every point of a profile read is a pair of finite numbers.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzFiles.h"
#include "jucevelmoralib/src/widgets/VelocityProfileFile.h"

using namespace Velmora::JuceVelmoraLib;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelocityProfilePoints points;
    const VelocityProfileRead result =
        ReadVelocityProfile(Velmora::Fuzz::WriteScratchFile(data, size, "profile.vel"), points);
    if (result == VelocityProfileRead::kFailed && !points.empty())
        std::abort();
    for (const auto& [x, y] : points)
        if (!std::isfinite(x) || !std::isfinite(y))
            std::abort();
    return 0;
}
