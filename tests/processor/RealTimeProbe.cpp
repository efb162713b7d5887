/*
 * Replaces the malloc family, the pthread lock calls and operator new and delete with versions
 * that raise a per-thread counter while a probe is armed, then forward to glibc. A probe's
 * constructor zeroes the counters and arms its thread, its destructor puts the earlier state back,
 * and the readers return the running counts. The counters belong to the thread and not to the
 * probe object, so an inner probe also restarts the count of an outer one. Under the address
 * sanitizer no replacement is defined, Available() returns false and the counts stay 0.
 */
#include "processor/RealTimeProbe.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised thread-locals of the executable: safe to touch from inside malloc.
thread_local bool tArmed = false;
// Plain integers are enough here: each thread raises its own copy, so no atomics are needed.
thread_local std::uint64_t tNewCalls = 0;
thread_local std::uint64_t tMallocCalls = 0;
thread_local std::uint64_t tLocks = 0;

} // namespace

#if defined(__SANITIZE_ADDRESS__)

bool RealTimeProbe::Available() { return false; }

#else

bool RealTimeProbe::Available() { return true; }

extern "C" {
// glibc's own entry points. Calling malloc or free by their usual names from the replacements
// below would come back into them and recurse.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

void* CountedMalloc(std::size_t size)
{
    if (tArmed)
        ++tMallocCalls;
    return __libc_malloc(size);
}

void* CountedAligned(std::size_t alignment, std::size_t size)
{
    if (tArmed)
        ++tMallocCalls;
    return __libc_memalign(alignment, size);
}

void* NewOrThrow(std::size_t size, std::size_t alignment)
{
    // Forwards past the counted malloc, so one `new` raises tNewCalls by one and leaves
    // tMallocCalls alone.
    if (tArmed)
        ++tNewCalls;
    // operator new must return a non-null pointer even for zero bytes, which the C allocators need
    // not do.
    if (size == 0)
        size = 1;
    // The forms without an alignment pass 0 and take the malloc path. Where max_align_t is 16, an
    // alignment of 16 still uses malloc and 32 uses memalign.
    void* memory = alignment > alignof(std::max_align_t) ? __libc_memalign(alignment, size) : __libc_malloc(size);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

// The nothrow forms reuse NewOrThrow, count included, and turn its exception into null; letting it
// escape a noexcept function would end the process.
void* NewOrNull(std::size_t size, std::size_t alignment) noexcept
{
    try {
        return NewOrThrow(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

template <class Function>
Function RealLockFunction(const char* name)
{
    // RTLD_NEXT searches the objects after this executable. A default lookup would find the
    // exported replacement itself and call it without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using MutexFunction = int (*)(pthread_mutex_t*);
using RwlockFunction = int (*)(pthread_rwlock_t*);

// Looks the real function up on first use and keeps it in `real`. The call is counted before it is
// made, so a trylock that fails with EBUSY counts as well.
int CountLock(MutexFunction& real, const char* name, pthread_mutex_t* mutex)
{
    if (real == nullptr)
        real = RealLockFunction<MutexFunction>(name);
    if (tArmed)
        ++tLocks;
    return real(mutex);
}

int CountLock(RwlockFunction& real, const char* name, pthread_rwlock_t* lock)
{
    if (real == nullptr)
        real = RealLockFunction<RwlockFunction>(name);
    if (tArmed)
        ++tLocks;
    return real(lock);
}

// Null by constant initialisation, so a lock taken before static constructors have run still finds
// a valid "not looked up yet" state.
MutexFunction sMutexLock = nullptr;
MutexFunction sMutexTryLock = nullptr;
RwlockFunction sReadLock = nullptr;
RwlockFunction sWriteLock = nullptr;

} // namespace

// The executable is built with hidden visibility by default; these must be exported to interpose.
#define HARVEN_EXPORTED __attribute__((visibility("default")))

extern "C" {

HARVEN_EXPORTED void* malloc(std::size_t size) { return CountedMalloc(size); }
HARVEN_EXPORTED void* calloc(std::size_t count, std::size_t size)
{
    if (tArmed)
        ++tMallocCalls;
    return __libc_calloc(count, size);
}
HARVEN_EXPORTED void* realloc(void* pointer, std::size_t size)
{
    if (tArmed)
        ++tMallocCalls;
    return __libc_realloc(pointer, size);
}
HARVEN_EXPORTED void* memalign(std::size_t alignment, std::size_t size) { return CountedAligned(alignment, size); }
HARVEN_EXPORTED void* aligned_alloc(std::size_t alignment, std::size_t size) { return CountedAligned(alignment, size); }
HARVEN_EXPORTED int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    void* memory = CountedAligned(alignment, size);
    // posix_memalign reports failure by its return value, so `*out` is left untouched here.
    if (memory == nullptr)
        return 12; // ENOMEM
    *out = memory;
    return 0;
}
HARVEN_EXPORTED void free(void* pointer) { __libc_free(pointer); }

HARVEN_EXPORTED int pthread_mutex_lock(pthread_mutex_t* mutex) { return CountLock(sMutexLock, "pthread_mutex_lock", mutex); }
HARVEN_EXPORTED int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    return CountLock(sMutexTryLock, "pthread_mutex_trylock", mutex);
}
HARVEN_EXPORTED int pthread_rwlock_rdlock(pthread_rwlock_t* lock) { return CountLock(sReadLock, "pthread_rwlock_rdlock", lock); }
HARVEN_EXPORTED int pthread_rwlock_wrlock(pthread_rwlock_t* lock) { return CountLock(sWriteLock, "pthread_rwlock_wrlock", lock); }

} // extern "C"

void* operator new(std::size_t size) { return NewOrThrow(size, 0); }
void* operator new[](std::size_t size) { return NewOrThrow(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return NewOrNull(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return NewOrNull(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) { return NewOrThrow(size, static_cast<std::size_t>(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return NewOrThrow(size, static_cast<std::size_t>(alignment)); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, static_cast<std::size_t>(alignment));
}
// Every form of delete can ignore size and alignment, because glibc's free takes blocks from both
// malloc and memalign. Releases are not counted.
void operator delete(void* pointer) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { __libc_free(pointer); }

#endif

RealTimeProbe::RealTimeProbe() : mPreviousArmed(tArmed)
{
    // Zeroed before arming, so the count starts with the first call after construction.
    tNewCalls = 0;
    tMallocCalls = 0;
    tLocks = 0;
    tArmed = true;
}

// Restores rather than clears: when an inner probe ends, an outer one on the same thread goes on
// counting.
RealTimeProbe::~RealTimeProbe() { tArmed = mPreviousArmed; }

// The readers see the calling thread's counters, so read them on the thread that made the probe.
// They keep their values after it ends, until the next probe.
std::uint64_t RealTimeProbe::NewCalls() const { return tNewCalls; }
std::uint64_t RealTimeProbe::MallocCalls() const { return tMallocCalls; }
std::uint64_t RealTimeProbe::Locks() const { return tLocks; }
