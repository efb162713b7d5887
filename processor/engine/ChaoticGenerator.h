#pragma once
// ChaoticGenerator: the engine's logistic-map random source, x = r x 4 x x x (1 - x), shared by
// the detune spread, the random-card voice mode and the arpeggiator's random order. It never
// sticks: an exact 0 becomes 0.000001 and an exact 1 becomes 0.999999.

namespace Velmora {
namespace Processor {

class ChaoticGenerator
{
public:
    /** Starts at x = 0.1 with the factor r = 0.9999999. */
    void Reset();

    /** One step; the new x in (0, 1). */
    double Step();

    double GetValue() const { return mX; }

private:
    double mX = 0.1;          ///< current value in (0, 1)
    double mR = 0.9999999;    ///< factor, just below 1 (fully chaotic)
};

} // namespace Processor
} // namespace Velmora
