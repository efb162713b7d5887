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

/** StepGroups at Lanes::kCount lanes to a group on `quads` groups of four held in memory (a
    multiple of Lanes::kCount / 4): each group's state is loaded from its groups of four, the run
    steps, and the states go back. For the wide-lane units, which instantiate it with their own
    lane type. */
template <class Lanes>
void StepQuadGroups(QuadState* states, int32_t quads, const Groups& run)
{
    constexpr int32_t kStride = kStateFields * 4;   // floats from one group of four to the next
    constexpr int32_t kQuads = Lanes::kCount / 4;
    State<Lanes> ladders[32 / Lanes::kCount];       // a run has at most 32 lanes
    const int32_t count = quads / kQuads;
    for (int32_t g = 0; g < count; ++g) {
        for (int32_t f = 0; f < kStateFields; ++f)
            ladders[g].Fields()[f] = Lanes::LoadQuads(states[kQuads * g].fields[f], kStride);
    }
    StepGroups(ladders, count, run);
    for (int32_t g = 0; g < count; ++g) {
        for (int32_t f = 0; f < kStateFields; ++f)
            ladders[g].Fields()[f].StoreQuads(states[kQuads * g].fields[f], kStride);
    }
}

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
