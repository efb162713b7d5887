#pragma once
// LookupTables: the engine's computed tables, built once by HarvenEngine::Init and handed to the
// modules as descriptions (pointer, size, range). Building them costs about 50000 calls of sin,
// tan and pow and they are the same for every engine, so the engines of a process share one
// read-only set (Shared), built by the first and freed with the last.

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora {
namespace Processor {

/** How a module is handed a table: its samples, entry count and the range the entries span. */
struct TableDescription
{
    const float* mData = nullptr;
    int32_t mSize = 0;        ///< entries (a guard entry, where present, is not counted)
    float mLowest = 0.0f;     ///< argument of entry 0
    float mHighest = 0.0f;    ///< argument one past the last entry
};

class LookupTables
{
public:
    static constexpr int32_t kSemitoneSize = 241;        ///< ratios 2^-10 .. 2^10
    static constexpr int32_t kSemitoneCentre = 120;      ///< entry with ratio 1
    static constexpr int32_t kSineSize = 8192;           ///< plus one guard entry (= entry 0)
    static constexpr int32_t kTangentSize = 8192;        ///< tan over [0, pi/2), no guard
    static constexpr int32_t kExponentialSize = 8192;    ///< 256^x over [-3, 3), no guard
    static constexpr int32_t kTuningSize = 108;          ///< ratios of -36 .. 71 semitones
    static constexpr int32_t kTuningOffset = 36;         ///< entry of 0 semitones
    static constexpr int32_t kVelocitySize = 128;

    /** The process's built tables, shared read-only by every holder; null when they cannot be
        allocated. Not for the audio thread (it may build them). */
    static std::shared_ptr<const LookupTables> Shared();

    /** Allocates and fills every table; false when allocation fails (nothing stays allocated). */
    bool Build();

    /** Frees every table. */
    void Release();

    bool IsBuilt() const { return !mSine.empty(); }

    /** r^(i - 120) with r = 2^(1/12): the pitch ratio of i - 120 semitones. */
    const float* GetSemitoneRatios() const { return mSemitone.data(); }

    /** Shaped sine over one cycle (fundamental plus small 2nd, 3rd and 5th partials), 8192
        entries over [0, 2 pi) and a guard entry equal to entry 0. */
    const float* GetSine() const { return mSine.data(); }

    /** tan(l x (pi/2) / 8192), l = 0..8191. */
    const float* GetTangent() const { return mTangent.data(); }

    /** 256^(-3 + 6 m / 8192), m = 0..8191: 2^-24 up to just below 2^24. */
    const float* GetExponential() const { return mExponential.data(); }

    /** Ratio of the transposition i - 36 semitones (i = 0..107), used by the tuning commands. */
    const float* GetTuningRatios() const { return mTuning.data(); }

    /** k / 127 for velocity k = 0..127. */
    const float* GetVelocityScale() const { return mVelocity.data(); }

    TableDescription DescribeSine() const;
    TableDescription DescribeSemitone() const;
    TableDescription DescribeTangent() const;
    TableDescription DescribeExponential() const;

private:
    std::vector<float> mSemitone;     ///< 241 ratios, centre 120
    std::vector<float> mSine;         ///< 8192 + 1 samples
    std::vector<float> mTangent;      ///< 8192 values
    std::vector<float> mExponential;  ///< 8192 values
    std::vector<float> mTuning;       ///< 108 ratios
    std::vector<float> mVelocity;     ///< 128 values in [0, 1]
};

} // namespace Processor
} // namespace Velmora
