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
// What is left over goes four samples at a time in the lower half (this unit takes none of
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
        FloatLanes8 rows[4];
        for (int32_t l = 0; l < 4; ++l)
            rows[l] = FloatLanes8::LoadQuad(inputs[l] + i);
        FloatLanes8::Transpose(rows[0], rows[1], rows[2], rows[3]);
        const FloatLanes8 noises = FloatLanes8::LoadQuad(noise + i);
        (FloatLanes8::Spread<0>(noises) + rows[0]).StoreQuad(columns + i * 4);
        (FloatLanes8::Spread<1>(noises) + rows[1]).StoreQuad(columns + i * 4 + 4);
        (FloatLanes8::Spread<2>(noises) + rows[2]).StoreQuad(columns + i * 4 + 8);
        (FloatLanes8::Spread<3>(noises) + rows[3]).StoreQuad(columns + i * 4 + 12);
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
        FloatLanes8 rows[4];
        for (int32_t k = 0; k < 4; ++k)
            rows[k] = FloatLanes8::LoadQuad(columns + (i + k) * 4);
        FloatLanes8::Transpose(rows[0], rows[1], rows[2], rows[3]);
        for (int32_t l = 0; l < 4; ++l) {
            if (outputs[l] != nullptr)
                rows[l].StoreQuad(outputs[l] + i);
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
