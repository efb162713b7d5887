// Fuzz target: the picture header reader. Any input gives a size or none without a crash, and a
// size given is never negative.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzFiles.h"
#include "jucevelmoralib/src/ImageHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (Velmora::JuceVelmoraLib::ReadImageHeaderSize(Velmora::Fuzz::WriteScratchFile(data, size, "image"), width,
                                                     height) &&
        (width < 0 || height < 0))
        std::abort();
    return 0;
}
