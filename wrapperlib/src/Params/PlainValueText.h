#pragma once
// The text the editor shows for a continuous parameter's value: its plain value through the
// parameter's mapping (the engine's reading when the content file maps it so), in the form the
// engine writes values of that unit ("50.00 ms", "-11.21 dB", "0.25"), with the unit.

#include <string>

#include "wrapperlib/src/Params/ParamDescriptor.h"

namespace Velmora::WrapperLib {

/** The text of normalised value `normalised` (0..1) of the parameter `descriptor` describes;
    the item list of a discrete parameter is not consulted. */
std::string PlainValueText(const ParamDescriptor& descriptor, float normalised);

} // namespace Velmora::WrapperLib
