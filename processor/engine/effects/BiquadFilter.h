#pragma once
// BiquadFilter: a second-order filter with the cookbook responses (low-pass, high-pass,
// band-pass, peaking, low and high shelf). Frequency, bandwidth and gain glide towards their set
// values by 0.1 of the distance once per processed block, and the coefficients are recomputed
// only while a glide still moves. A tiny noise term on every input keeps the recursion away from
// subnormal numbers. The engine runs two as 10 Hz high-passes on its ring buses.

#include <cstdint>

namespace Velmora {
namespace Processor {

class BiquadFilter
{
public:
    static constexpr int32_t kLowPass = 0;
    static constexpr int32_t kHighPass = 1;
    static constexpr int32_t kBandPass = 2;
    static constexpr int32_t kPeaking = 4;
    static constexpr int32_t kLowShelf = 5;
    static constexpr int32_t kHighShelf = 6;

    /** Sample period in seconds. Back to a 0 dB peaking filter at 1000 Hz, 0.5 octave, with
        cleared states (the noise state is kept). */
    void Init(float samplePeriod);
    /** Hz, limited to 10..20000 (not a number: 10). */
    void SetFrequency(float hz);
    /** Octaves, limited to 0.7..4 (not a number: 0.7). */
    void SetBandwidth(float octaves);
    /** dB, no limit. */
    void SetGain(float db);
    /** One of the k types; takes effect at the next coefficient computation. */
    void SetType(int32_t type);
    /** Both channels at the rest a high-pass settles to under the constant input `input`: the
        input history holds it and the output history is zero. Fed that input again, the
        high-pass stays at exactly zero (its numerator sums to exactly 0). */
    void StartAtRest(float input);

    /** One block of both channels; in and out may be the same buffers. */
    void ProcessStereo(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                       int32_t count);
    /** One block of one channel (the left state); in and out may be the same buffer. */
    void ProcessMono(const float* in, float* out, int32_t count);

    /** ProcessStereo of `first` on its two channels, then of `second` on its two, in place:
        the same results, with the four recursions running side by side as the lanes of one
        vector. A filter whose block repeats the last one it rendered here (same coefficients,
        states and input, and an input large enough to absorb the noise term) replays it. */
    static void ProcessStereoPair(BiquadFilter& first, float* firstLeft, float* firstRight,
                                  BiquadFilter& second, float* secondLeft, float* secondRight,
                                  int32_t count);

    /** For tests: with false ProcessStereoPair renders every block, as a replay must give the
        same bits. On by default. */
    void EnableReplay(bool on)
    {
        mReplay = on;
        mMemo.valid = false;
    }

    float GetGlidedFrequency() const { return mGlidedFrequency; }
    int32_t GetType() const { return mType; }

private:
    struct ChannelState
    {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    };

    /** The last stereo block rendered by ProcessStereoPair whose every input sample was large
        enough that adding the noise term left it unchanged: that block did not depend on the
        noise, so the same input from the same states with the same coefficients gives the
        same output again. */
    struct StereoMemo
    {
        static constexpr int32_t kCapacity = 64;
        bool valid = false;
        int32_t count = 0;
        float coefficients[5] = {};
        uint32_t noiseMultiplier = 1;   ///< `count` noise steps as one: x -> multiplier x + increment
        uint32_t noiseIncrement = 0;
        ChannelState startLeft, startRight, endLeft, endRight;
        float inLeft[kCapacity], inRight[kCapacity];
        float outLeft[kCapacity], outRight[kCapacity];
    };

    void Glide();
    void ComputeCoefficients(bool gainChanged, bool frequencyChanged, bool bandwidthChanged);
    float NextNoise();
    static constexpr uint32_t kNoiseMultiplier = 196314165u;
    static constexpr uint32_t kNoiseIncrement = 907633515u;
    void AdvanceNoise() { mNoise = mNoise * kNoiseMultiplier + kNoiseIncrement; }
    /** True when this block of ProcessStereoPair is the memo's block again. */
    bool CanReplay(const float* left, const float* right, int32_t count) const;
    void Replay(float* left, float* right, int32_t count);
    /** Before rendering: the block's start, kept when its input makes it noise-independent. */
    void BeginMemo(const float* left, const float* right, int32_t count);
    void EndMemo(const float* left, const float* right);

    int32_t mType = kPeaking;
    float mGain = 0.0f;              ///< set gain, dB
    float mBandwidth = 0.5f;         ///< set bandwidth, octaves
    float mFrequency = 1000.0f;      ///< set frequency, Hz
    float mGlidedGain = 0.0f;        ///< values the coefficients are computed from
    float mGlidedBandwidth = 0.5f;
    float mGlidedFrequency = 1000.0f;
    ChannelState mLeft;              ///< direct form I states
    ChannelState mRight;
    float mB0 = 0.0f, mB1 = 0.0f, mB2 = 0.0f, mA1 = 0.0f, mA2 = 0.0f; ///< normalised by a0
    float mSamplePeriod = 0.0f;      ///< seconds
    uint32_t mNoise = 0;             ///< linear congruential noise state
    float mA = 1.0f;                 ///< 10^(gain / 40)
    float mW0 = 0.0f;                ///< radians per sample
    float mSinW0 = 0.0f, mCosW0 = 1.0f;
    float mAlpha = 0.0f;
    StereoMemo mMemo;
    bool mReplay = true;             ///< the memo may be replayed (EnableReplay)
};

} // namespace Processor
} // namespace Velmora
