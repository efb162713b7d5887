#include "processor/engine/core/FloatLanes.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Velmora {
namespace Processor {

namespace {

/** The widest form this build has and the processor can run. */
int32_t AvailableWidth()
{
#if HARVEN_FLOAT_LANES_AVX2
    __builtin_cpu_init();   // this runs from a static initialiser, perhaps before libgcc's own
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq"))
        return 16;
    if (__builtin_cpu_supports("avx2"))
        return 8;
#endif
    return 4;
}

int32_t WidestUpTo(int32_t lanes)
{
    const int32_t available = AvailableWidth();
    if (lanes >= available)
        return available;
    return lanes >= 8 && available >= 8 ? 8 : 4;
}

/** The widest form unless the environment caps it (HARVEN_FLOAT_LANES=4 or 8, to compare the
    forms). */
int32_t WantedWidth()
{
    const char* lanes = std::getenv("HARVEN_FLOAT_LANES");
    if (lanes != nullptr && std::strcmp(lanes, "4") == 0)
        return 4;
    if (lanes != nullptr && std::strcmp(lanes, "8") == 0)
        return 8;
    return 16;
}

// Decided when the engine's code loads, so the audio thread only ever reads it.
std::atomic<int32_t> gWidth{WidestUpTo(WantedWidth())};

} // namespace

int32_t FloatLanes::Width()
{
    return gWidth.load(std::memory_order_relaxed);
}

int32_t FloatLanes::UseLanes(int32_t lanes)
{
    gWidth.store(WidestUpTo(lanes), std::memory_order_relaxed);
    return Width();
}

const char* FloatLanes::Form()
{
    if (SixteenLanes())
        return "AVX-512, 16-lane filter, 8 lanes";
    if (EightLanes())
        return "AVX2, 8 lanes";
    return HARVEN_FLOAT_LANES_SSE2 ? "SSE2, 4 lanes" : "portable, 4 lanes";
}

} // namespace Processor
} // namespace Velmora
