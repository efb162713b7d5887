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
    StepQuadGroups<FloatLanes16>(states, quads, run);
}

} // namespace Ladder
} // namespace Processor
} // namespace Velmora

#endif
