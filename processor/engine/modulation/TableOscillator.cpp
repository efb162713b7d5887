/*
 * Prepares the table, frequency and step that the inline Next runs on. The step combines table
 * size, rate, k and frequency, so a change to any of them must end in UpdateStep. Free leaves a
 * null table, which Next and ReadAt answer with 0.
 */
#include "processor/engine/modulation/TableOscillator.h"

#include <cmath>
#include <new>

namespace Velmora {
namespace Processor {

int32_t TableOscillator::SetUp(const TableOscillatorRecord& record)
{
    mK = record.k;
    mSampleRate = 0.0f;
    SetSampleRate(record.sampleRate);
    if (record.table != nullptr && record.tableSize > 0) {
        std::vector<float>().swap(mOwnTable);
        mTable = record.table;
        mTableSize = record.tableSize;
    } else {
        try {
            mOwnTable.resize(kOwnTableSize + 1);
        } catch (const std::bad_alloc&) {
            Free();
            return 1;
        }
        const double twoPi = 2.0 * 3.14159265358979323846;
        for (int32_t j = 0; j < kOwnTableSize; ++j)
            mOwnTable[j] = static_cast<float>(std::sin(twoPi * j / kOwnTableSize));
        mOwnTable[kOwnTableSize] = mOwnTable[0];
        mTable = mOwnTable.data();
        mTableSize = kOwnTableSize;
    }
    mFrequency = 0.1f;
    mPhase = 0.0f;
    // SetSampleRate ran before the new table size and frequency were stored, so the step is
    // derived again.
    UpdateStep();
    return 0;
}

int32_t TableOscillator::Settings(const TableOscillatorRecord& record, int32_t code)
{
    if (code == kFrequencyCode) {
        const float f = record.frequency;
        mFrequency = f >= kMinimumFrequency && std::isfinite(f) ? f : kMinimumFrequency;
        UpdateStep();
    }
    return 0;
}

void TableOscillator::SetSampleRate(float sampleRate)
{
    // Written as a negated test so that a NaN rate is rejected too.
    if (!(sampleRate > 0.0f))
        return;
    mSampleRate = sampleRate;
    mIncrementFactor = static_cast<float>(mK) / sampleRate;
    UpdateStep();
}

void TableOscillator::UpdateStep()
{
    const float size = static_cast<float>(mTableSize);
    // With 8192 entries, k = 1, 44100 Hz and 0.1 Hz this is about 0.0186 entries per sample, one
    // cycle in 10 seconds.
    float step = size * mIncrementFactor * mFrequency;
    if (!std::isfinite(step) || size <= 0.0f) {
        step = 0.0f;
    } else if (step >= size || step < 0.0f) {
        // Only frequencies at or above the rate (or a negative k) get here; one table length
        // per sample is a full turn, so the wrap in Next stays a single subtraction.
        step = std::fmod(step, size);
        // fmod keeps the sign of the step, so -3 in a table of 8192 becomes 8189, the same
        // movement modulo one cycle.
        if (step < 0.0f)
            step += size;
    }
    mStep = step;
}

void TableOscillator::Free()
{
    std::vector<float>().swap(mOwnTable);
    mTable = nullptr;
    mTableSize = 0;
    mStep = 0.0f;
    mPhase = 0.0f;
}

} // namespace Processor
} // namespace Velmora
