#pragma once
// The voice filter's joint ladder run at eight lanes to a group, for processors with AVX2.

#include <cstdint>

#include "processor/engine/voice/LadderStep.h"

namespace Velmora {
namespace Processor {
namespace Ladder {

/** A group of four lanes' ladder state in memory: each field's four lanes, in State's order. */
struct QuadState
{
    alignas(16) float fields[kStateFields][4];
};

/** StepGroups for `quads` groups of four (an even number), two at a time as a group of eight,
    with the same bits as StepGroups on the groups of four. Call it only where
    FloatLanes::EightLanes() holds. */
void StepGroupsEightLanes(QuadState* states, int32_t quads, const Groups& run);

} // namespace Ladder
} // namespace Processor
} // namespace Velmora
