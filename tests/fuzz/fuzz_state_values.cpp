// Fuzz target: the values of a host's state (the preset record a VST3 state or VST2 chunk
// carries) through the check applied before a parameter takes them. Any bytes read or are
// refused without a crash, and every value the check lets through is finite, a host-visible one
// inside 0..1.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include <boost/archive/archive_exception.hpp>

#include "jucevelmoralib/src/Preset/PresetData.h"
#include "wrapperlib/src/Params/StoredValueCheck.h"

using Velmora::WrapperLib::CheckStoredValue;
using Velmora::WrapperLib::StoredValue;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Velmora::JuceVelmoraLib::PresetData preset;
    try {
        std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
        Velmora::JuceVelmoraLib::LoadPresetDataFromStream(preset, stream);
    } catch (const boost::archive::archive_exception&) {
        return 0;
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (const auto& [key, stored] : preset.mValues)
        for (const bool normalised : {true, false}) {
            float value = stored;
            if (CheckStoredValue(value, normalised) == StoredValue::kRefused)
                continue;
            if (!std::isfinite(value) || (normalised && (value < 0.0f || value > 1.0f)))
                std::abort();
        }
    return 0;
}
