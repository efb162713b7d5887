/*
 * Each step feeds the last value back; an exact 0 or 1 would otherwise pin the sequence at 0.
 */
#include "processor/engine/ChaoticGenerator.h"

namespace Velmora {
namespace Processor {

void ChaoticGenerator::Reset()
{
    mX = 0.1;
    mR = 0.9999999;
}

double ChaoticGenerator::Step()
{
    mX = mR * 4.0 * mX * (1.0 - mX);
    if (mX == 0.0)
        mX = 0.000001;
    else if (mX == 1.0)
        mX = 0.999999;
    return mX;
}

} // namespace Processor
} // namespace Velmora
