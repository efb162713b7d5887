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
    constexpr int32_t kStride = kStateFields * 4;   // floats from one group of four to the next
    State<FloatLanes8> ladders[4];
    const int32_t count = quads / 2;
    for (int32_t g = 0; g < count; ++g) {
        for (int32_t f = 0; f < kStateFields; ++f)
            ladders[g].Fields()[f] = FloatLanes8::LoadQuads(states[2 * g].fields[f], kStride);
    }
    StepGroups(ladders, count, run);
    for (int32_t g = 0; g < count; ++g) {
        for (int32_t f = 0; f < kStateFields; ++f)
            ladders[g].Fields()[f].StoreQuads(states[2 * g].fields[f], kStride);
    }
}

} // namespace Ladder
} // namespace Processor
} // namespace Velmora

#endif
