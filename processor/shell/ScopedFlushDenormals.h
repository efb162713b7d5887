#pragma once
// ScopedFlushDenormals: while alive, the calling thread's SSE unit flushes denormal results to
// zero and reads denormal inputs as zero (MXCSR FTZ and DAZ); the previous mode comes back when
// it goes, also when an exception leaves the scope. Denormals in feedback paths (filters, delay
// tails) would otherwise cost a hundredfold per sample as they decay.

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define HARVEN_HAS_MXCSR 1
#else
#define HARVEN_HAS_MXCSR 0
#endif

#include <cstdint>

namespace Velmora {
namespace Processor {

class ScopedFlushDenormals
{
public:
    static constexpr std::uint32_t kFlushToZero = 0x8000u;   ///< MXCSR FTZ
    static constexpr std::uint32_t kDenormalsAreZero = 0x0040u; ///< MXCSR DAZ

#if HARVEN_HAS_MXCSR
    ScopedFlushDenormals() : mPrevious(_mm_getcsr())
    {
        _mm_setcsr(mPrevious | kFlushToZero | kDenormalsAreZero);
    }
    ~ScopedFlushDenormals() { _mm_setcsr(mPrevious); }
#else
    ScopedFlushDenormals() = default;
    ~ScopedFlushDenormals() = default;
#endif

    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
#if HARVEN_HAS_MXCSR
    std::uint32_t mPrevious; ///< the mode to restore
#endif
};

} // namespace Processor
} // namespace Velmora
