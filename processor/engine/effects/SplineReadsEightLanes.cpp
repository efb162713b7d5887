// Built with -mavx2 -mno-fma -ffp-contract=off where the engine has the eight-lane form; it holds
// nothing that code outside it could pick up in place of its own.
#include "processor/engine/effects/SplineReadsEightLanes.h"

#if defined(__AVX2__) && !defined(HARVEN_FLOAT_LANES_PORTABLE)

#if defined(__FMA__)
#error "SplineReadsEightLanes.cpp is built with -mno-fma"
#endif

#include "processor/engine/core/FloatLanes8.h"

namespace Velmora {
namespace Processor {
namespace SplineReads {

void ReadAtEightLanes(const float* newest, const float* delays, int32_t count, float* out)
{
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        int32_t whole[FloatLanes8::kCount];
        const FloatLanes8 fraction = FloatLanes8::Fraction(FloatLanes8::LoadQuad(delays + i), whole);
        // Each read's taps as one load from its oldest on (oldest, middle, newest, unused), four
        // reads turned into a column of each tap.
        FloatLanes8 taps[4];
        for (int32_t k = 0; k < 4; ++k)
            taps[k] = FloatLanes8::LoadQuad(newest + i + k - whole[k] - 2);
        FloatLanes8::Transpose(taps[0], taps[1], taps[2], taps[3]);
        FloatLanes8::InvertedSplineQuad(fraction, taps[2], taps[1], taps[0]).StoreQuad(out + i);
    }
    for (; i < count; ++i) {
        const int32_t whole = static_cast<int32_t>(delays[i]);
        const double d = delays[i] - static_cast<float>(whole);
        const double e = 1.0 - d;
        const float* taps = newest + i - whole;
        out[i] = static_cast<float>(-0.5 * e * e * taps[0] + (d * d - d - 0.5) * taps[-1] - 0.5 * d * d * taps[-2]);
    }
}

} // namespace SplineReads
} // namespace Processor
} // namespace Velmora

#endif
