#pragma once
// The per-sample step of the voice filter's ladder for a group of lanes, written once for any lane
// type with FloatLanes' operations (the four-lane FloatLanes and the eight-lane FloatLanes8), so
// that every form computes each lane with the same operations in the same order.

#include <cstdint>

namespace Velmora {
namespace Processor {
namespace Ladder {

constexpr float kStageInputWeight = 0.7692308f;     // one-zero pre-emphasis: 10 / 13 of the input
constexpr float kStagePreviousWeight = 0.23076923f; // and 3 / 13 of the previous input
constexpr float kDenormalGuard = 1e-25f;
constexpr float kSaturationPositionScale = 7.5f;    // position 7.5 |y4| reads tanh(0.75 |y4|)
constexpr float kSaturationLastPosition = 48.99999f;

/** Floats of one voice's ladder memory, in the order of VoiceFilter::MemoryField. */
constexpr int32_t kMemoryFields = 9;
/** Fields of a group's ladder state as a block runs: the memory, then the block's settings. */
constexpr int32_t kStateFields = 14;

/** The ladder memory of a group of voices while a block runs. */
template <class Lanes>
struct State
{
    Lanes previousInput;   ///< u of the last sample
    Lanes previous1;       ///< last outputs of stages 1..3
    Lanes previous2;
    Lanes previous3;
    Lanes pole1;           ///< one-pole states
    Lanes pole2;
    Lanes pole3;
    Lanes pole4;
    Lanes feedback;        ///< F
    Lanes coefficient;     ///< g of the coming sample
    Lanes coefficientStep;
    Lanes feedbackGain;    ///< k x 0.52
    Lanes lowPass;         ///< mask: output the tap
    Lanes steep;           ///< mask: the tap is stage 4

    /** The fields in the order of the memory, then coefficient .. steep. */
    Lanes* Fields()
    {
        static_assert(sizeof(State) == kStateFields * sizeof(Lanes), "the fields lie side by side");
        return &previousInput;
    }
};

/** Constants of the ladder step, in lanes. */
template <class Lanes>
struct Constants
{
    Lanes one = Lanes::Splat(1.0f);
    Lanes inputWeight = Lanes::Splat(kStageInputWeight);
    Lanes previousWeight = Lanes::Splat(kStagePreviousWeight);
    Lanes guard = Lanes::Splat(kDenormalGuard);
    Lanes positionScale = Lanes::Splat(kSaturationPositionScale);
    Lanes lastPosition = Lanes::Splat(kSaturationLastPosition);
};

/** One sample of a group of ladders. `memory1..3` are the one-zero memories of stages 2..4:
    the previous outputs of stages 1..3, which equal the one-pole states y1..y3 except on the
    first sample of a voice that has just started (its memories were cleared, not its states).

    Each stage is y (1 - g) + g (0.769 x + 0.231 p) for its input x, its one-zero memory p and its
    one-pole state y: a part a = y (1 - g) + 0.231 g p known before the sample, plus 0.769 g x.
    The feedback loop runs from the saturated fourth stage back into the first stage's input
    u = in - k F, and its latency sets the speed of a voice: so the fourth stage is computed
    straight from F, as y4 = a4 + G a3 + G^2 a2 + G^3 a1 + G^4 u with G = 0.769 g (the four
    stages in closed form, regrouped as D - G^4 k F), one multiply and one subtract behind F,
    while stages 1..3 (the two-pole tap and the next sample's parts) follow from u as before.
    The denormal guard (add and subtract 1e-25) acts on the stored states, off the loop. */
template <class Lanes>
inline Lanes Step(State<Lanes>& l, Lanes memory1, Lanes memory2, Lanes memory3, const Constants<Lanes>& c,
                  const float* saturation, Lanes in)
{
    const Lanes keep = c.one - l.coefficient;
    const Lanes inputGain = c.inputWeight * l.coefficient;
    const Lanes previousGain = c.previousWeight * l.coefficient;
    l.coefficient = l.coefficient + l.coefficientStep;

    const Lanes a1 = l.pole1 * keep + previousGain * l.previousInput;
    const Lanes a2 = l.pole2 * keep + previousGain * memory1;
    const Lanes a3 = l.pole3 * keep + previousGain * memory2;
    const Lanes a4 = l.pole4 * keep + previousGain * memory3;
    const Lanes gain2 = inputGain * inputGain;
    const Lanes gain4 = gain2 * gain2;
    const Lanes parts = (a4 + inputGain * a3) + gain2 * (a2 + inputGain * a1);
    const Lanes drive = parts + gain4 * in;

    const Lanes u = in - l.feedback * l.feedbackGain;
    const Lanes y4 = drive - (gain4 * l.feedbackGain) * l.feedback;
    const Lanes y1 = a1 + inputGain * u;
    const Lanes y2 = a2 + inputGain * y1;
    const Lanes y3 = a3 + inputGain * y2;

    const Lanes position = Lanes::Min(Lanes::Abs(y4) * c.positionScale, c.lastPosition);
    l.feedback = Lanes::WithSignOf(Lanes::ReadTable(saturation, position), y4);
    const Lanes tap = Lanes::Select(l.steep, y4, y2);

    l.previousInput = u;
    l.pole1 = (y1 + c.guard) - c.guard;
    l.pole2 = (y2 + c.guard) - c.guard;
    l.pole3 = (y3 + c.guard) - c.guard;
    l.pole4 = (y4 + c.guard) - c.guard;
    return Lanes::Select(l.lowPass, tap, u - tap);
}

/** The lanes of `now` where the mask is set, of `before` elsewhere: a step undone for the lanes
    that were not due. */
template <class Lanes>
inline void KeepLanes(Lanes mask, State<Lanes>& now, const State<Lanes>& before)
{
    now.previousInput = Lanes::Select(mask, now.previousInput, before.previousInput);
    now.pole1 = Lanes::Select(mask, now.pole1, before.pole1);
    now.pole2 = Lanes::Select(mask, now.pole2, before.pole2);
    now.pole3 = Lanes::Select(mask, now.pole3, before.pole3);
    now.pole4 = Lanes::Select(mask, now.pole4, before.pole4);
    now.feedback = Lanes::Select(mask, now.feedback, before.feedback);
    now.coefficient = Lanes::Select(mask, now.coefficient, before.coefficient);
}

/** One step at the edges of a run, where some lanes start (their first sample takes the one-zero
    memories) or are not due (their step is computed and undone). */
template <class Lanes>
inline Lanes StepAtEdge(State<Lanes>& l, Lanes due, Lanes starting, const Constants<Lanes>& c,
                        const float* saturation, Lanes in)
{
    const State<Lanes> before = l;
    const Lanes out = Step(l, Lanes::Select(starting, l.previous1, l.pole1),
                           Lanes::Select(starting, l.previous2, l.pole2),
                           Lanes::Select(starting, l.previous3, l.pole3), c, saturation, in);
    KeepLanes(due, l, before);
    return out;
}

/** Lanes due at step t of a run of n samples: those with t in [lag, n + lag). */
template <class Lanes>
inline Lanes DueMask(const int32_t* lags, int32_t t, int32_t n)
{
    bool due[Lanes::kCount];
    for (int32_t w = 0; w < Lanes::kCount; ++w)
        due[w] = t >= lags[w] && t < n + lags[w];
    return Lanes::Mask(due);
}

/** Lanes whose first sample is step t. */
template <class Lanes>
inline Lanes StartMask(const int32_t* lags, int32_t t)
{
    bool starting[Lanes::kCount];
    for (int32_t w = 0; w < Lanes::kCount; ++w)
        starting[w] = t == lags[w];
    return Lanes::Mask(starting);
}

/** A run of several groups, as its steps need it. The working buffers hold, per group of four
    lanes, one column of four floats per step (`stride` floats per group of four); lane j's sample
    of step t is at (j / 4) x stride + 4 t + j % 4, in `input` and `output` alike. */
struct Groups
{
    float* input;
    float* output;
    int32_t stride;
    int32_t n;                 ///< samples of the block
    int32_t steps;             ///< n plus the largest lag
    int32_t maxLag;
    const int32_t* lags;       ///< per lane
    /** Lanes fed by another lane take its output of the previous step, plus their own noise. */
    const int32_t* fed;        ///< the fed lanes
    const int32_t* fedSource;  ///< per fed lane, its source lane
    const int32_t* fedLag;     ///< per fed lane, its lag
    const float* const* fedNoise; ///< per fed lane, its filter's noise block
    int32_t fedCount;
    const float* saturation;
};

/** Every step of a run of `count` groups of Lanes::kCount lanes (a group of eight is two groups
    of four of the buffers): the ladders of all groups advance step by step together, so that
    their feedback recursions overlap in the processor instead of waiting on each other. The
    steps where lanes start or are not due are taken apart from the steps between them, where
    every lane runs: that loop holds nothing but the groups' steps. */
template <class Lanes>
void StepGroups(State<Lanes>* ladders, int32_t count, const Groups& run)
{
    constexpr int32_t kWidth = Lanes::kCount;
    constexpr int32_t kQuads = kWidth / 4;
    const Constants<Lanes> constants;
    // The run's fields in locals: the stores of the outputs could otherwise change them, as far
    // as the compiler knows, and it would read them again at every step.
    const float* const saturation = run.saturation;
    float* const input = run.input;
    float* const output = run.output;
    const int32_t stride = run.stride;
    const int32_t groupStride = kQuads * stride;
    const int32_t n = run.n;
    const int32_t steps = run.steps;
    const auto column = [stride](int32_t lane, int32_t step) {
        return (lane / 4) * stride + step * 4 + lane % 4;
    };
    const auto feed = [&](int32_t t) {
        for (int32_t k = 0; k < run.fedCount; ++k) {
            const int32_t lag = run.fedLag[k];
            if (t >= lag && t < n + lag)
                input[column(run.fed[k], t)] = run.fedNoise[k][t - lag] + output[column(run.fedSource[k], t - 1)];
        }
    };
    // Steps where a lane starts (its first sample takes the one-zero memories) or some lane is
    // not due. Inline in every form: out of line, each call stores and reloads the groups' state.
    const auto edgeStep = [&](int32_t t) __attribute__((always_inline)) {
        feed(t);
        for (int32_t g = 0; g < count; ++g) {
            const int32_t at = g * groupStride + t * 4;
            StepAtEdge(ladders[g], DueMask<Lanes>(run.lags + g * kWidth, t, n),
                       StartMask<Lanes>(run.lags + g * kWidth, t), constants, saturation,
                       Lanes::LoadQuads(input + at, stride))
                .StoreQuads(output + at, stride);
        }
    };
    int32_t t = 0;
    if (run.maxLag == 0 && n > 0) {
        // Every lane starts at the first step.
        for (int32_t g = 0; g < count; ++g) {
            State<Lanes>& l = ladders[g];
            const int32_t at = g * groupStride;
            Step(l, l.previous1, l.previous2, l.previous3, constants, saturation, Lanes::LoadQuads(input + at, stride))
                .StoreQuads(output + at, stride);
        }
        t = 1;
    }
    for (; t <= run.maxLag && t < steps; ++t)
        edgeStep(t);
    for (; t < n; ++t) {
        if (run.fedCount > 0)
            feed(t);
        const float* in = input + t * 4;
        float* out = output + t * 4;
        for (int32_t g = 0; g < count; ++g) {
            State<Lanes>& l = ladders[g];
            Step(l, l.pole1, l.pole2, l.pole3, constants, saturation, Lanes::LoadQuads(in, stride)).StoreQuads(out, stride);
            in += groupStride;
            out += groupStride;
        }
    }
    for (; t < steps; ++t)
        edgeStep(t);
}

} // namespace Ladder
} // namespace Processor
} // namespace Velmora
