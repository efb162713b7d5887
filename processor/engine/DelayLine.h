#pragma once
// DelayLine: a circular buffer of one audio channel with interpolated reads, used by the chorus
// and the delay effect. The buffer is sized from the maximum delay and the sample rate.
//
// Reads are not interpolated yet: Read returns the nearest stored sample.

#include <cstdint>
#include <vector>

namespace Velmora {
namespace Processor {

class DelayLine
{
public:
    /** Record of Command: code 2 sets the interpolation mode. */
    struct LineCommand
    {
        int32_t mode = 4;
    };

    /** Maximum delay in ms; sizes the buffer for the rate (Hz). Returns 0. */
    int32_t SetUp(float sampleRate, float maximumMs);
    /** Re-sizes for the rate (Hz); the contents are lost. */
    void SetSampleRate(float sampleRate);
    void Allocate();
    void Free();
    void Clear();
    int32_t Command(const LineCommand& record, int32_t code);

    void Push(float x);
    /** The sample `ms` milliseconds before the newest one (0 <= ms < maximum). */
    float Read(float ms) const;

    int32_t GetLength() const { return mLength; }

private:
    float mSampleRate = 0.0f;       ///< Hz
    float mSamplesPerMs = 0.0f;
    float mMaximumMs = 0.0f;        ///< longest delay, ms
    int32_t mLength = 0;            ///< samples of the longest delay
    int32_t mInterpolation = 0;     ///< interpolation mode (4)
    int32_t mWrite = 0;             ///< index of the newest sample
    std::vector<float> mBuffer;     ///< mLength + 1 samples
};

} // namespace Processor
} // namespace Velmora
