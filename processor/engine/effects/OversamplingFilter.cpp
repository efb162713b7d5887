#include "processor/engine/effects/OversamplingFilter.h"

namespace Velmora {
namespace Processor {

void OversamplingFilter::Clear()
{
    mX1 = mX2 = mY1 = mY2 = 0.0f;
}

} // namespace Processor
} // namespace Velmora
