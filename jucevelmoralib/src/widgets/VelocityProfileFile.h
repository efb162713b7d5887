#pragma once
// The reader of a velocity-curve profile file ("<name>.vel"): "velocity-curve-point" elements
// with "x" then "y" under "rootnode". Free of JUCE, so the sanitizer and fuzz builds cover it;
// the profile browser (BrowsableVelocityEditor) reads its profiles through it.

#include <string>
#include <utility>
#include <vector>

namespace Velmora::JuceVelmoraLib {

using VelocityProfilePoints = std::vector<std::pair<float, float>>;

enum class VelocityProfileRead { kRead, kIncomplete, kFailed };

/** Reads a profile's points into `points`. kFailed (logged, no points) when the file does not open,
    is not a profile, or holds a value that is not a finite number (a "nan" included); kIncomplete,
    silently, for a point without "x" or "y" (the points before it kept). */
VelocityProfileRead ReadVelocityProfile(const std::string& path, VelocityProfilePoints& points);

} // namespace Velmora::JuceVelmoraLib
