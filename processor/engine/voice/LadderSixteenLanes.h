#pragma once
// The voice filter's joint ladder run at sixteen lanes to a group, for processors with AVX-512.

#include <cstdint>

#include "processor/engine/voice/LadderEightLanes.h"

namespace Velmora {
namespace Processor {
namespace Ladder {

/** StepGroups for `quads` groups of four (a multiple of four), four at a time as a group of
    sixteen, with the same bits as StepGroups on the groups of four. Call it only where
    FloatLanes::SixteenLanes() holds. */
void StepGroupsSixteenLanes(QuadState* states, int32_t quads, const Groups& run);

} // namespace Ladder
} // namespace Processor
} // namespace Velmora
