/*
 * Fills six float tables from closed formulas and hands them out as raw pointers or descriptions.
 * Shared builds a set under a lock and remembers it weakly, so the holders' shared pointers decide
 * how long it lives. Build allocates all six before computing, so a failed allocation leaves no
 * half-filled set. A description does not own its samples, so its user must keep the set alive.
 */
#include "processor/engine/core/LookupTables.h"

#include <cmath>
#include <mutex>
#include <new>

namespace Velmora {
namespace Processor {

std::shared_ptr<const LookupTables> LookupTables::Shared()
{
    static std::mutex mutex;
    static std::weak_ptr<const LookupTables> shared;
    const std::lock_guard<std::mutex> lock(mutex);
    // The lock is held through the build, so a second caller waits and can receive the first one's
    // set instead of building its own.
    std::shared_ptr<const LookupTables> tables = shared.lock();
    if (tables != nullptr)
        return tables;
    try {
        auto built = std::make_shared<LookupTables>();
        // A failure leaves the weak pointer empty, so the next call tries again.
        if (!built->Build())
            return nullptr;
        tables = std::move(built);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    shared = tables;
    return tables;
}

bool LookupTables::Build()
{
    try {
        mSemitone.assign(kSemitoneSize, 0.0f);
        mSine.assign(kSineSize + 1, 0.0f);
        mTangent.assign(kTangentSize, 0.0f);
        mExponential.assign(kExponentialSize, 0.0f);
        mTuning.assign(kTuningSize, 0.0f);
        mVelocity.assign(kVelocitySize, 0.0f);
    } catch (const std::bad_alloc&) {
        Release();
        return false;
    }

    const double semitone = std::pow(2.0, 1.0 / 12.0);
    // Entry 132 lies 12 semitones above the centre, which gives ratio 2.
    for (int32_t i = 0; i < kSemitoneSize; ++i)
        mSemitone[i] = static_cast<float>(std::pow(semitone, static_cast<double>(i - kSemitoneCentre)));

    // The cycle end is the single-precision 2 pi; each partial is rounded to float before the sum.
    const double cycle = static_cast<double>(6.2831855f);
    for (int32_t j = 0; j < kSineSize; ++j) {
        const double phase = cycle * j / kSineSize;
        const float fundamental = static_cast<float>(std::sin(phase));
        const float second = static_cast<float>(0.013867 * std::sin(2.0 * phase));
        const float third = static_cast<float>(0.005203 * std::sin(3.0 * phase));
        const float fifth = static_cast<float>(0.0015 * std::sin(5.0 * phase));
        mSine[j] = fundamental + second + third + fifth;
    }
    mSine[kSineSize] = mSine[0];

    const double quarter = static_cast<double>(1.5707964f);
    // The index stops at 8191, short of the pole at pi/2, so every entry is finite.
    for (int32_t l = 0; l < kTangentSize; ++l)
        mTangent[l] = static_cast<float>(std::tan(l * quarter / kTangentSize));

    // Entry 4096 has exponent -3 + 3 = 0 and so holds 1.
    for (int32_t m = 0; m < kExponentialSize; ++m)
        mExponential[m] = static_cast<float>(std::pow(256.0, -3.0 + 6.0 * m / kExponentialSize));

    for (int32_t i = 0; i < kTuningSize; ++i)
        mTuning[i] = static_cast<float>(std::pow(semitone, static_cast<double>(i - kTuningOffset)));

    for (int32_t k = 0; k < kVelocitySize; ++k)
        mVelocity[k] = static_cast<float>(k) * (1.0f / 127.0f);
    return true;
}

void LookupTables::Release()
{
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<float>().swap(mSemitone);
    std::vector<float>().swap(mSine);
    std::vector<float>().swap(mTangent);
    std::vector<float>().swap(mExponential);
    std::vector<float>().swap(mTuning);
    std::vector<float>().swap(mVelocity);
}

TableDescription LookupTables::DescribeSine() const
{
    return {mSine.data(), kSineSize, 0.0f, 6.2831855f};
}

TableDescription LookupTables::DescribeSemitone() const
{
    // The upper end is exclusive: (121 + 120) / 241 entries makes one semitone per entry.
    return {mSemitone.data(), kSemitoneSize, -120.0f, 121.0f};
}

TableDescription LookupTables::DescribeTangent() const
{
    return {mTangent.data(), kTangentSize, 0.0f, 1.5707964f};
}

TableDescription LookupTables::DescribeExponential() const
{
    return {mExponential.data(), kExponentialSize, -3.0f, 3.0f};
}

} // namespace Processor
} // namespace Velmora
