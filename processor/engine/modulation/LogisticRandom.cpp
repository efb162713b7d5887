/*
 * Advances the logistic map one step and nudges the result off 0 and 1, because 0 maps to itself
 * and 1 maps to 0.
 */
#include "processor/engine/modulation/LogisticRandom.h"

namespace Velmora {
namespace Processor {

double LogisticRandom::Step()
{
    mX = 4.0 * mR * mX * (1.0 - mX);
    if (mX == 0.0)
        mX = 0.000001;
    else if (mX == 1.0)
        mX = 0.999999;
    return mX;
}

} // namespace Processor
} // namespace Velmora
