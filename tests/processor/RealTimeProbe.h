#pragma once
// RealTimeProbe: counts, on the calling thread, the heap allocations (operator new and the malloc
// family) and the lock acquisitions (pthread mutexes and read-write locks) made while it is alive.
// The counting functions are defined in the test executable, which exports them, so calls made
// inside a module loaded at run time bind to them too.

#include <cstdint>

class RealTimeProbe
{
public:
    /** False when the counters cannot be installed (sanitizer builds bring their own allocator). */
    static bool Available();

    RealTimeProbe();
    ~RealTimeProbe();
    RealTimeProbe(const RealTimeProbe&) = delete;
    RealTimeProbe& operator=(const RealTimeProbe&) = delete;

    /** Calls of operator new (every form) so far. */
    std::uint64_t NewCalls() const;
    /** Calls of malloc, calloc, realloc and the aligned allocators so far. */
    std::uint64_t MallocCalls() const;
    /** Mutex and read-write lock acquisitions (blocking or trying) so far. */
    std::uint64_t Locks() const;

private:
    bool mPreviousArmed;
};
