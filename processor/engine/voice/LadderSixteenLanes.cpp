// Built with -mavx512f -mavx512dq -ffp-contract=off where the engine has the wide forms;
// it holds nothing that code outside it could pick up in place of its own.
#include "processor/engine/voice/LadderSixteenLanes.h"

#if defined(__AVX512F__) && defined(__AVX512DQ__) && !defined(HARVEN_FLOAT_LANES_PORTABLE)

#include "processor/engine/core/FloatLanes16.h"

namespace Velmora {
namespace Processor {
namespace Ladder {

void StepGroupsSixteenLanes(QuadState* states, int32_t quads, const Groups& run)
{
    constexpr int32_t kStride = kStateFields * 4;   // floats from one group of four to the next
    State<FloatLanes16> ladders[2];
    const int32_t count = quads / 4;
    for (int32_t g = 0; g < count; ++g) {
        for (int32_t f = 0; f < kStateFields; ++f)
            ladders[g].Fields()[f] = FloatLanes16::LoadQuads(states[4 * g].fields[f], kStride);
    }
    StepGroups(ladders, count, run);
    for (int32_t g = 0; g < count; ++g) {
        for (int32_t f = 0; f < kStateFields; ++f)
            ladders[g].Fields()[f].StoreQuads(states[4 * g].fields[f], kStride);
    }
}

} // namespace Ladder
} // namespace Processor
} // namespace Velmora

#endif
