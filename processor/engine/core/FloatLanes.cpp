#include "processor/engine/core/FloatLanes.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Velmora {
namespace Processor {

namespace {

/** The processor can run the eight-lane form, and this build has it. */
bool EightLanesAvailable()
{
#if HARVEN_FLOAT_LANES_AVX2
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

/** The eight-lane form unless the environment asks for four lanes (to compare the forms). */
bool EightLanesWanted()
{
    const char* lanes = std::getenv("HARVEN_FLOAT_LANES");
    return lanes == nullptr || std::strcmp(lanes, "4") != 0;
}

// Decided when the engine's code loads, so the audio thread only ever reads it.
std::atomic<bool> gEightLanes{EightLanesAvailable() && EightLanesWanted()};

} // namespace

bool FloatLanes::EightLanes()
{
    return gEightLanes.load(std::memory_order_relaxed);
}

bool FloatLanes::UseEightLanes(bool use)
{
    gEightLanes.store(use && EightLanesAvailable(), std::memory_order_relaxed);
    return EightLanes();
}

const char* FloatLanes::Form()
{
    if (EightLanes())
        return "AVX2, 8 lanes";
    return HARVEN_FLOAT_LANES_SSE2 ? "SSE2, 4 lanes" : "portable, 4 lanes";
}

} // namespace Processor
} // namespace Velmora
