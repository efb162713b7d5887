#pragma once
// ValueCurves: the pure functions that turn a parameter's stored value (normally 0..1) into the
// engine's physical quantity. Parameter application sends what they return to the synthesis
// modules, and the value texts print the same results, so a text shows what the engine plays.
//
// Most curves are piecewise linear through N + 1 points over N equal segments of [0, 1]: values
// of 1 and above give the last point, values below 0 (and NaN) the first. All arithmetic is in
// single precision unless a curve says otherwise. Curves marked "called with 1 - v" expect their
// caller to pass one minus the stored value. None holds state; all are reentrant.

#include <cstdint>

namespace Velmora {
namespace Processor {

class ValueCurves
{
public:
    // --- piecewise linear curves -----------------------------------------------------------

    /** LFO depth factor 0..1 (5 segments). */
    static float MapLfoDepth(float v);
    /** Filter envelope peak level 0..1 (10 segments). */
    static float MapFilterEnvAttackLevel(float v);
    /** Global brilliance and resonance offset, bipolar 1 .. -1 (10 segments, falling). */
    static float MapBrillanceResonance(float v);
    /** Filter cutoff in Hz, 20 .. 20000 (10 segments). */
    static float MapCutoffHz(float v);
    /** Ring-modulator rate 0.05 .. 6000 (10 segments); called with 1 - v. */
    static float MapRingSpeed(float v);
    /** Vibrato rate in Hz, 0.0125 .. 60 (5 segments); called with 1 - v. */
    static float MapVibratoRate(float v);
    /** Filter envelope rest level 0 .. 0.5 (10 segments). */
    static float MapFilterEnvInitLevel(float v);
    /** Free-running LFO rate in Hz, 0.0125 .. 50 (5 segments). */
    static float MapLfoRate(float v);
    /** Ring-modulator attack in ms, 0 .. 500 (10 segments); called with 1 - v. */
    static float MapRingAttackTime(float v);
    /** Envelope attack in ms, 0 .. 20000 (10 segments). */
    static float MapAttackTime(float v);
    /** Ring-modulator decay in ms, 0 .. 500 (10 segments); called with 1 - v. */
    static float MapRingDecayTime(float v);
    /** Envelope decay in ms, 4 .. 20000 (10 segments). */
    static float MapDecayTime(float v);
    /** Portamento time in ms, 0 .. 10000 (10 segments). */
    static float MapPortamentoTime(float v);
    /** Envelope release in ms, 10 .. 30000 (10 segments). */
    static float MapReleaseTime(float v);
    /** Pedal sustain time in ms, 0 .. 50000 (10 segments). */
    static float MapSustainTime(float v);
    /** Filter resonance 0 .. 10.614: 10 segments through 0 .. 6, then times 1.769. */
    static float MapFilterResonance(float v);
    /** Vibrato depth 0..1 (5 segments); called with 1 - v. */
    static float MapVibratoAmount(float v);
    /** Master gain factor 0 .. 3 (4 segments). */
    static float MapMasterVolume(float v);
    /** Noise gain factor 0 .. 2.24 (10 segments); 1 at v = 0.5. */
    static float MapNoiseLevel(float v);
    /** Sine gain factor 0 .. 2.56 (10 segments). */
    static float MapSineLevel(float v);
    /** Amplifier gain factor 0..1 (10 segments); also the displayed curve of the filter levels. */
    static float MapLevelCurve(float v);
    /** Filter output gain factor 0..1 (10 segments). */
    static float MapFilterLevel(float v);
    /** Pulse width 0.48 .. 0.1 of the period (5 segments, falling). */
    static float MapPulseWidth(float v);

    // --- formula curves --------------------------------------------------------------------

    /** Frequency ratio 0.97 .. about 1.0324 in five linear pieces of y = 63 v (pieces start at
        y = 2, 21, 42 and 61). */
    static float MapDetuneRatio(float v);
    /** Chorus rate: broken line through (0, 0.00625), (0.1, 0.025), (0.2, 0.1), (0.3, 1),
        (1, 20). */
    static float MapChorusSpeed(float v);
    /** Delay time in ms: broken line through (0, 0.2), (0.1, 100), (0.5, 500), (0.8, 2000),
        (1, 5000). */
    static float MapDelayTime(float v);
    /** Voice-card gain factor 0 .. about 0.99724: linear up to y = 63 v = 45, exponential above
        (the two pieces do not meet: about 0.1456 at y = 45, about 0.1731 just above). */
    static float MapCardVolume(float v);
    /** Modulation-slot amount, bipolar -1..1, through a 64-point table of y = 63 v; mirrored
        through the origin for negative v (stored amounts 0, 0.5, 1 give -1, 0, 1). Inputs beyond
        -1..1 give -1 or 1; NaN gives 0. */
    static float MapModulationAmount(float v);

    // --- tempo divisions -------------------------------------------------------------------

    /** Tempo division of a synchronised LFO or delay: 16 equal steps of 0..1 (v on a step
        boundary belongs to the upper step) giving -8 .. -2, 1 .. 9; -n is the tempo divided by n,
        +n the tempo times n. A whole number held in a float; never -1 or 0. */
    static float MapTempoDivision(float v);
    /** Tempo division of the synchronised arpeggiator, the same 16 steps giving 8 .. 1,
        -2 .. -9; called with 1 - v. */
    static float MapArpTempoDivision(float v);
};

} // namespace Processor
} // namespace Velmora
