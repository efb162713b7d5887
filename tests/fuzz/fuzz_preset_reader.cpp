// Fuzz target: any bytes given to the preset readers (the whole record and the identity-only
// view) end in a result or in one of the reader's exceptions, never in a crash, a hang or an
// allocation the input cannot back.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include <boost/archive/archive_exception.hpp>

#include "jucevelmoralib/src/Preset/PresetData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        std::istringstream stream(bytes);
        Velmora::JuceVelmoraLib::PresetData preset;
        Velmora::JuceVelmoraLib::LoadPresetDataFromStream(preset, stream);
    } catch (const boost::archive::archive_exception&) {
    } catch (const std::runtime_error&) { // a class version above today's
    }
    try {
        std::istringstream stream(bytes);
        Velmora::JuceVelmoraLib::LoadPresetDataIdFromStream(stream);
    } catch (const boost::archive::archive_exception&) {
    } catch (const std::runtime_error&) {
    }
    return 0;
}
