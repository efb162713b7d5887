// Built with -mavx2 -mno-fma -ffp-contract=off where the engine has the eight-lane form: the
// compiler runs the row eight samples at a time, each with the operations of the four-lane form.
#include "processor/engine/voice/AmpLanes.h"

#if defined(__AVX2__) && !defined(HARVEN_FLOAT_LANES_PORTABLE)

namespace Velmora {
namespace Processor {
namespace AmpLanes {

void ApplyGainRowEightLanes(float* out, const float* in, const float* gains, const float* level, float base,
                            int32_t n)
{
    ApplyGainRow(out, in, gains, level, base, n);
}

} // namespace AmpLanes
} // namespace Processor
} // namespace Velmora

#endif
