// Fuzz target: the components bounds file reader. Any input reads or is refused (a standard
// exception) without a crash, and every stored position converts to pixels or is refused, at the
// scales the editor uses (the float-cast check of the build catches an unchecked conversion).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "FuzzFiles.h"
#include "jucevelmoralib/src/DeclarativeUI/BoundsFile.h"

using namespace Velmora::JuceVelmoraLib::DeclarativeUI;

namespace {

void Convert(const SavedBounds& saved)
{
    if (saved.mHasPosition)
        for (const double scale : {1.0, 1.5, 0.0})
        {
            int x = 0;
            int y = 0;
            if ((ToSavedPixels(saved.mX, scale, x) && (x > kMaxSavedPosition || x < -kMaxSavedPosition)) ||
                (ToSavedPixels(saved.mY, scale, y) && (y > kMaxSavedPosition || y < -kMaxSavedPosition)))
                std::abort();
        }
    for (const SavedBounds& child : saved.mChildren)
        Convert(child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SavedBounds saved;
    try
    {
        if (!ReadBoundsFile(Velmora::Fuzz::WriteScratchFile(data, size, "bounds.xml"), saved))
            return 0;
    }
    catch (const std::exception&)
    {
        return 0;
    }
    Convert(saved);
    return 0;
}
