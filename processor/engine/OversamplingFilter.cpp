/*
 * Keeps the last two inputs and outputs between calls, so each signal needs its own instance, and
 * Clear returns it to rest.
 */
#include "processor/engine/OversamplingFilter.h"

namespace Velmora {
namespace Processor {

float OversamplingFilter::Process(float scaledInput, bool flush)
{
    float y = scaledInput + 2.0f * mX1 + mX2 - 0.064064056f * mY1 - 0.3139685f * mY2;
    if (flush)
        y = (y + 1e-25f) - 1e-25f;
    mX2 = mX1;
    mX1 = scaledInput;
    mY2 = mY1;
    mY1 = y;
    return y;
}

void OversamplingFilter::Clear()
{
    mX1 = mX2 = mY1 = mY2 = 0.0f;
}

} // namespace Processor
} // namespace Velmora
