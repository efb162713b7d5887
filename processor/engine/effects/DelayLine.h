#pragma once
// DelayLine: the engine's fractional delay line, a circular buffer of one channel written one
// sample at a time and read at any delay in milliseconds. The chorus and the delay effect use it.
//
// Every sample is written twice, at the write index in the upper half of the buffer and at the
// mirror index in the lower half, so both halves hold the same last N samples (N = the line
// length, the maximum delay in samples) and a read never has to wrap inside its neighbours.
//
// Interpolation modes (`Command` code 2):
//   4: a quadratic B-spline over three neighbours with the sign inverted (the weights sum to -1):
//      the tap comes out inverted, smoothed, and half a sample later than asked. The default.
//   2: a first-order allpass of coefficient 1 - fraction (keeps the level, bends the phase).
//   5: the stored sample at the integer part of the delay, no interpolation.
//   1, 3 and any other value: linear between the two neighbours.
// A read never leaves the stored samples: a delay beyond the line (or not a number) is held at
// the oldest delay the mode can read, a negative delay at 0.

#include <cstdint>
#include <vector>

namespace Velmora {
namespace Processor {

class DelayLine
{
public:
    static constexpr int32_t kModeCode = 2;
    static constexpr int32_t kAllpass = 2;
    static constexpr int32_t kInvertedSpline = 4;
    static constexpr int32_t kNearest = 5;
    /** The most samples one ReadAhead reads. */
    static constexpr int32_t kMaxAhead = 64;

    /** Record of Command: code 2 sets the interpolation mode. */
    struct LineCommand
    {
        int32_t mode = kInvertedSpline;
    };

    /** Stores the maximum delay (ms), sizes the line for the rate (Hz) and sets mode 4.
        Returns 0. */
    int32_t SetUp(float sampleRate, float maximumMs);
    /** New rate in Hz: the line is re-sized and emptied, the allpass state reset. When the
        buffer cannot be allocated the line is left empty (length 0): pushes are dropped and
        reads give 0. */
    void SetSampleRate(float sampleRate);
    /** Allocates a zeroed buffer only when none exists. */
    void Allocate();
    /** Releases the buffer (engine reset). */
    void Free();
    /** Sets every stored sample to 0, keeping the buffer. */
    void Clear();
    /** Code 2 sets the interpolation mode; other codes do nothing. Returns 0. */
    int32_t Command(const LineCommand& record, int32_t code);

    /** Writes one sample (the newest). */
    void Push(float x);
    /** Push of x[0], x[1], ... x[count - 1], one after the other. */
    void PushBlock(const float* x, int32_t count);
    /** The sample `ms` milliseconds before the newest one, interpolated by the mode; valid
        below the maximum delay. A mode-2 read updates the allpass state. */
    float Read(float ms);

    /** The reads of the next `count` samples at one fixed delay, each as Read(ms) would give it
        with one Push after every sample, into `out`; nothing is pushed here. Done in mode 4 only,
        and only when the delay reaches behind every sample those pushes would add (the taps
        then do not depend on them), for at most kMaxAhead samples; false, with nothing
        written, otherwise. */
    bool ReadAhead(float ms, int32_t count, float* out) const;
    /** ReadAhead with a delay of its own for every sample: out[i] is Read(ms[i]) with one Push
        after every sample. Done in mode 4 only, when every delay reaches behind the samples those
        pushes add and `count` is at most kMaxAhead; false, with nothing written, otherwise. */
    bool ReadAheadAt(const float* ms, int32_t count, float* out) const;

    /** Line length N: the maximum delay in samples. */
    int32_t GetLength() const { return mLength; }
    int32_t GetMode() const { return mMode; }

private:
    /** True when the line holds its whole buffer and nothing was written since it was last
        emptied by a rate change (every sample is then 0). */
    bool IsUntouched() const;
    /** The index one sample older than `index` (index 0 counts as 2N). */
    int32_t Older(int32_t index) const { return (index == 0 ? 2 * mLength : index) - 1; }
    /** The whole and fractional sample delay a read at `ms` uses, held as Read holds it. */
    void SplitDelay(float ms, int32_t oldest, int32_t& whole, float& fraction) const;
    /** The spline reads of `count` samples with one Push after every sample: read i at whole
        delay wholeAt(i), its taps (newest first) weighted by spline(i, newest, middle, oldest). */
    template <typename WholeAt, typename Spline>
    void GatherSplines(int32_t count, float* out, WholeAt wholeAt, Spline spline) const;

    // ------------------------------------------------------------------------------------------
    std::vector<float> mBuffer;     ///< 2N samples: the lower half mirrors the upper
    float mMaximumMs = 0.0f;        ///< longest delay, ms
    int32_t mLength = 0;            ///< N = trunc(samples per ms x maximum delay)
    int32_t mLastWrite = 0;         ///< index of the newest sample, N..2N-1
    int32_t mWrite = 0;             ///< next write index in the upper half, N..2N-1
    int32_t mMirror = 0;            ///< next write index in the lower half, 0..N-1
    float mSampleRate = 0.0f;       ///< Hz
    float mSamplesPerMs = 0.0f;     ///< sample rate x 0.001
    float mAllpassState = 0.0f;     ///< previous output of a mode-2 read
    int32_t mMode = 0;              ///< interpolation mode (see above)
};

} // namespace Processor
} // namespace Velmora
