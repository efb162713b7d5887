// Built with -mavx2 -mno-fma -ffp-contract=off where the engine has the eight-lane form; it holds
// nothing that code outside it could pick up in place of its own.
#include "processor/engine/voice/LadderEightLanes.h"

#if defined(__AVX2__) && !defined(HARVEN_FLOAT_LANES_PORTABLE)

#include "processor/engine/core/FloatLanes8.h"

namespace Velmora {
namespace Processor {
namespace Ladder {

void StepGroupsEightLanes(QuadState* states, int32_t quads, const Groups& run)
{
    StepQuadGroups<FloatLanes8>(states, quads, run);
}

// Eight samples of four lanes are two 4 x 4 blocks side by side: a transpose in each half of
// the registers turns the lanes' rows into columns i + k (lower half) and i + 4 + k (upper half).
// What is left over goes four samples at a time (in SSE registers: this unit takes none of
// FloatLanes' inline functions, which must not get AVX2 copies), then one at a time.
void WriteColumnsEightLanes(const float* const* inputs, const float* noise, float* columns, int32_t n)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        FloatLanes8 rows[4];
        for (int32_t l = 0; l < 4; ++l)
            rows[l] = FloatLanes8::Load(inputs[l] + i);
        FloatLanes8::Transpose(rows[0], rows[1], rows[2], rows[3]);
        const FloatLanes8 noises = FloatLanes8::Load(noise + i);
        (FloatLanes8::Spread<0>(noises) + rows[0]).StoreQuads(columns + i * 4, 16);
        (FloatLanes8::Spread<1>(noises) + rows[1]).StoreQuads(columns + i * 4 + 4, 16);
        (FloatLanes8::Spread<2>(noises) + rows[2]).StoreQuads(columns + i * 4 + 8, 16);
        (FloatLanes8::Spread<3>(noises) + rows[3]).StoreQuads(columns + i * 4 + 12, 16);
    }
    if (i + 4 <= n) {
        __m128 r0 = _mm_loadu_ps(inputs[0] + i), r1 = _mm_loadu_ps(inputs[1] + i);
        __m128 r2 = _mm_loadu_ps(inputs[2] + i), r3 = _mm_loadu_ps(inputs[3] + i);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        const __m128 noises = _mm_loadu_ps(noise + i);
        _mm_storeu_ps(columns + i * 4, _mm_add_ps(_mm_shuffle_ps(noises, noises, 0x00), r0));
        _mm_storeu_ps(columns + i * 4 + 4, _mm_add_ps(_mm_shuffle_ps(noises, noises, 0x55), r1));
        _mm_storeu_ps(columns + i * 4 + 8, _mm_add_ps(_mm_shuffle_ps(noises, noises, 0xAA), r2));
        _mm_storeu_ps(columns + i * 4 + 12, _mm_add_ps(_mm_shuffle_ps(noises, noises, 0xFF), r3));
        i += 4;
    }
    for (; i < n; ++i) {
        for (int32_t l = 0; l < 4; ++l)
            columns[i * 4 + l] = noise[i] + inputs[l][i];
    }
}

void ReadColumnsEightLanes(const float* columns, float* const* outputs, int32_t n)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        FloatLanes8 rows[4];
        for (int32_t k = 0; k < 4; ++k)
            rows[k] = FloatLanes8::LoadQuads(columns + (i + k) * 4, 16);
        FloatLanes8::Transpose(rows[0], rows[1], rows[2], rows[3]);
        for (int32_t l = 0; l < 4; ++l) {
            if (outputs[l] != nullptr)
                rows[l].Store(outputs[l] + i);
        }
    }
    if (i + 4 <= n) {
        __m128 rows[4] = {_mm_loadu_ps(columns + i * 4), _mm_loadu_ps(columns + i * 4 + 4),
                          _mm_loadu_ps(columns + i * 4 + 8), _mm_loadu_ps(columns + i * 4 + 12)};
        _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
        for (int32_t l = 0; l < 4; ++l) {
            if (outputs[l] != nullptr)
                _mm_storeu_ps(outputs[l] + i, rows[l]);
        }
        i += 4;
    }
    for (; i < n; ++i) {
        for (int32_t l = 0; l < 4; ++l) {
            if (outputs[l] != nullptr)
                outputs[l][i] = columns[i * 4 + l];
        }
    }
}

} // namespace Ladder
} // namespace Processor
} // namespace Velmora

#endif
