#pragma once
// BandLimitedStep: the correction an oscillator adds around each jump of a naive waveform so that
// the jump carries (almost) no energy above the cut-off: the residual of a band-limited unit step
// minus the ideal step.
//
// The step is the running integral of a Blackman-windowed sinc, normalised to end exactly at 1,
// sampled at O points per output sample over L points (L / O samples, centred on the jump). One
// set per class of sample rate:
//
//   rate              O      L       length        cut-off saw / pulse
//   up to 44100 Hz    512    16384   32 samples    0.45 / 0.43 x rate
//   up to 48000 Hz    1024   34950   34.1 samples  0.45 / 0.43 x rate
//   above 48000 Hz    2048   40400   19.7 samples  0.35 / 0.33 x rate
//
// The window keeps the stop band near -74 dB from about 0.09 x rate above the cut-off (0.15 x
// rate for the short set), so at 44.1 and 48 kHz a partial that would fold back below 20 kHz is
// suppressed by some 70 dB; at the high rates the stop band starts below half the rate and the
// pass band still reaches 20 kHz. The saw's slightly higher cut-off keeps it a little brighter at
// the price of slightly longer ringing. Both overshoot by the usual 9 % of a sinc step.
//
// The residuals are stored per sub-sample offset of the jump, so that an oscillator whose edges
// fall on the oversampled grid reads one contiguous row per edge: row h (0..O-1, the jump lies h
// oversampled steps before the current sample) holds 2 x reach values for the samples -reach ..
// reach - 1 around the current one (the step before the jump, the step minus 1 from the current
// sample on). The last row is followed by kPadding zeros, so that a reader in groups of four may
// pass its end. Each set is built once per process, on the first request for its rate.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Velmora {
namespace Processor {

class BandLimitedStep
{
public:
    /** Zeros after the last row of each table. */
    static constexpr int32_t kPadding = 4;

    /** The set for a sample rate in Hz (up to 44100, up to 48000, above), built on the first
        request for its rate (a host thread's set-up or rate change, never a block). Where the
        memory for a set is not available, the set up to 44100 Hz stands in for it once Prepare
        has built that one; before, std::bad_alloc is thrown. */
    static const BandLimitedStep& ForRate(float sampleRate);

    /** Builds the set up to 44100 Hz, the one every engine starts with and the stand-in for a
        set that cannot be built. False when the memory for it is not available. */
    static bool Prepare();

    /** O: table points per output sample. */
    int32_t GetOversampling() const { return mOversampling; }
    /** L: table points of the whole step. */
    int32_t GetLength() const { return mLength; }
    /** L / O, whole samples. */
    int32_t GetTaps() const { return mLength / mOversampling; }
    /** Samples before the current one that an edge reaches (and one more than after it). */
    int32_t GetReach() const { return mReach; }

    /** Residual row of the saw step for a jump `offset` (0..O-1) oversampled steps before the
        current sample: 2 x reach values, the first for the sample reach steps back. */
    const float* GetSawResidual(int32_t offset) const { return Row(mSaw, offset); }
    /** The same for the pulse step. */
    const float* GetPulseResidual(int32_t offset) const { return Row(mPulse, offset); }

private:
    BandLimitedStep(int32_t oversampling, int32_t length, double sawCutoff, double pulseCutoff);

    static const BandLimitedStep& Standard();
    static const BandLimitedStep& Wide();
    static const BandLimitedStep& High();

    const float* Row(const std::vector<float>& table, int32_t offset) const
    {
        return table.data() + static_cast<size_t>(offset) * static_cast<size_t>(2 * mReach);
    }
    void Fill(std::vector<float>& table, const std::vector<double>& window, double cutoff) const;

    int32_t mOversampling;      ///< O, table points per output sample
    int32_t mLength;            ///< L, table points of the whole step (even)
    int32_t mReach;             ///< ceil(L / 2O): samples an edge reaches back
    std::vector<float> mSaw;    ///< O rows of 2 x reach residuals, cut-off for the saw
    std::vector<float> mPulse;  ///< the same for the pulse and the triangle's pulse
};

} // namespace Processor
} // namespace Velmora
