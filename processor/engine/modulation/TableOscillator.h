#pragma once
// TableOscillator: a slow wavetable oscillator read with linear interpolation, the chorus's
// sweep source. It reads a table it is handed (the engine's sine table) or, without one, a pure
// sine of 8192 samples that it builds and owns. The phase is a position in table samples.

#include <cstdint>
#include <vector>

namespace Velmora {
namespace Processor {

/** Record of SetUp (rate, k, table) and Settings (frequency). */
struct TableOscillatorRecord
{
    float frequency = 0.1f;         ///< Settings code 113: Hz
    float sampleRate = 44100.0f;    ///< SetUp: Hz
    int32_t k = 1;                  ///< SetUp: rate multiplier; the phase advances k x frequency
    int32_t tableSize = 0;          ///< SetUp: samples of the table, plus one guard sample
    const float* table = nullptr;   ///< SetUp: not owned; none = build an own sine table
};

class TableOscillator
{
public:
    static constexpr int32_t kFrequencyCode = 113;
    static constexpr int32_t kOwnTableSize = 8192;
    static constexpr float kMinimumFrequency = 1e-6f;

    /** Rate, k and table from the record; frequency 0.1 Hz, phase 0. Returns 0, or 1 when the
        own table cannot be allocated. */
    int32_t SetUp(const TableOscillatorRecord& record);
    /** Code 113 sets the frequency (Hz) from the record, at least 1e-6 Hz (not a number or an
        infinite value: 1e-6 Hz). Other codes do nothing. The phase is kept. */
    int32_t Settings(const TableOscillatorRecord& record, int32_t code);
    /** New rate in Hz; a rate that is not positive is ignored. The phase is kept. */
    void SetSampleRate(float sampleRate);
    /** One sample: the table read at the advanced phase (between -1 and 1 for a sine). Inline:
        the chorus asks two of them for every sample. */
    float Next()
    {
        if (mTable == nullptr)
            return 0.0f;
        mPhase = PhaseAfter(mPhase);
        return ReadAt(mPhase);
    }

    // Next() in steps, for a caller that runs the phase recursion of many samples in a pass of
    // its own (held in a register) and the table reads after it: PhaseAfter from GetPhase() on,
    // each phase read with ReadAt, the last one handed back to KeepPhase.
    /** The phase one sample after `p`. */
    float PhaseAfter(float p) const
    {
        p = mStep + p;
        while (p > static_cast<float>(mTableSize - 1))
            p -= static_cast<float>(mTableSize);
        return p;
    }
    /** The table at phase `p`; 0 without a table. */
    float ReadAt(float p) const
    {
        if (mTable == nullptr)
            return 0.0f;
        // p lies above -1: a phase just below 0 reads between the first two samples.
        const int32_t i = static_cast<int32_t>(p);
        const float f = p - static_cast<float>(i);
        return (1.0f - f) * mTable[i] + f * mTable[i + 1];
    }
    /** Stores the phase a run of PhaseAfter reached (kept as it is without a table). */
    void KeepPhase(float p)
    {
        if (mTable != nullptr)
            mPhase = p;
    }

    /** Frees an owned table; the oscillator outputs 0 until set up again. */
    void Free();

    float GetFrequency() const { return mFrequency; }
    float GetPhase() const { return mPhase; }

private:
    /** Phase advance per sample from rate, k and frequency, reduced to one table length. */
    void UpdateStep();

    // ------------------------------------------------------------------------------------------
    float mSampleRate = 0.0f;       ///< Hz
    float mIncrementFactor = 0.0f;  ///< k / rate
    float mStep = 0.0f;             ///< table size x increment factor x frequency, samples
    float mPhase = 0.0f;            ///< position in table samples, 0..size-1
    int32_t mTableSize = 0;         ///< samples of the table without the guard
    const float* mTable = nullptr;  ///< size + 1 samples, the guard equal to the first
    std::vector<float> mOwnTable;   ///< storage of an own table (empty when handed one)
    float mFrequency = 0.1f;        ///< Hz, never below 1e-6
    int32_t mK = 1;                 ///< rate multiplier
};

} // namespace Processor
} // namespace Velmora
