// Built with -mavx2 -mno-fma -ffp-contract=off where the engine has the eight-lane form; it holds
// nothing that code outside it could pick up in place of its own.
#include "processor/engine/voice/AmpLanes.h"

#if defined(__AVX2__) && !defined(HARVEN_FLOAT_LANES_PORTABLE)

#include "processor/engine/core/FloatLanes8.h"

namespace Velmora {
namespace Processor {
namespace AmpLanes {

void SmoothGroupsEightLanes(const GainGroup* groups, int32_t count, int32_t n)
{
    SmoothGroups<FloatLanes8>(groups, count, n);
}

} // namespace AmpLanes
} // namespace Processor
} // namespace Velmora

#endif
