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

/** The columns of a group of four lanes whose blocks all take the same noise block, eight
    samples at a time: n columns of four, lane l of column i being noise[i] + inputs[l][i]. */
void WriteColumnsEightLanes(const float* const* inputs, const float* noise, float* columns, int32_t n);

/** n columns of four lanes back into four output blocks (a null output: lane dropped), eight
    samples at a time. */
void ReadColumnsEightLanes(const float* columns, float* const* outputs, int32_t n);

} // namespace Ladder
} // namespace Processor
} // namespace Velmora
