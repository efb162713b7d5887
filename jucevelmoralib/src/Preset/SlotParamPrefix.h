#pragma once
// The name prefix of an instrument slot's parameters in presets and states.

#include <cstdint>
#include <string>

namespace Velmora::JuceVelmoraLib {

/** Empty for slot 0 (the main instrument); "_Slot" + the slot number in decimal + "_" otherwise
    (slots 1 and 2 in practice). */
inline std::string GetSlotParamPrefix(std::int32_t slot)
{
    if (slot == 0)
        return {};
    return "_Slot" + std::to_string(slot) + "_";
}

} // namespace Velmora::JuceVelmoraLib
