#pragma once
// LogisticRandom: the chaotic random source of the engine (detune spread, random voice mode and
// arpeggio order) and of the LFOs and the vibrato oscillator: the logistic
// map x = 4 x r x x x (1 - x). With r just below 1 the sequence is chaotic, bounded to (0, 1) and
// does not repeat; it never sticks, because an exact 0 becomes 0.000001 and an exact 1 becomes
// 0.999999.

namespace Velmora {
namespace Processor {

class LogisticRandom
{
public:
    /** Starts the sequence at x (0..1) with the factor r (0..1; k = 4 r). */
    void Seed(double x, double r)
    {
        mX = x;
        mR = r;
    }

    /** Changes the factor r and keeps the current value. */
    void SetFactor(double r) { mR = r; }

    /** One step; returns the new value in (0, 1). */
    double Step();

    double GetValue() const { return mX; }
    double GetFactor() const { return mR; }

private:
    double mX = 0.0;   ///< current value, 0..1
    double mR = 0.0;   ///< factor r of k = 4 r
};

} // namespace Processor
} // namespace Velmora
