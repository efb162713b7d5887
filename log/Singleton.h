#pragma once
// CSingleton<T>: one process-wide (per module) instance of T, created on first use.
//
// The instance pointer and the mutex are statics of each T, both usable before any constructor
// of the system runs (the mutex is constant-initialised). The fast path reads the pointer without
// the lock; it is published with release/acquire so a reader that sees it set also sees the
// constructed object. An instance still present when the module unloads is deleted then.

#include <atomic>
#include <mutex>

template <class T>
class CSingleton
{
public:
    virtual ~CSingleton() = default;

    /** The one instance of T, constructed under T's static mutex on the first call. Never null. */
    static T* Instance()
    {
        if (T* existing = sInstance.load(std::memory_order_acquire))
            return existing;
        std::lock_guard<std::mutex> lock(sMutex);
        T* instance = sInstance.load(std::memory_order_relaxed);
        if (instance == nullptr) {
            static Reaper reaper; // registered at first creation, runs at module unload
            (void)reaper;
            instance = new T();
            sInstance.store(instance, std::memory_order_release);
        }
        return instance;
    }

    /** Deletes the instance, if any, under the static mutex; the next Instance() creates anew. */
    static void DestroyInstance()
    {
        std::lock_guard<std::mutex> lock(sMutex);
        T* instance = sInstance.exchange(nullptr, std::memory_order_acq_rel);
        delete instance;
    }

    /** True when an instance exists (no creation). */
    static bool HasInstance() { return sInstance.load(std::memory_order_acquire) != nullptr; }

protected:
    CSingleton() = default;
    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

private:
    struct Reaper
    {
        ~Reaper()
        {
            std::lock_guard<std::mutex> lock(sMutex);
            delete sInstance.exchange(nullptr, std::memory_order_acq_rel);
        }
    };

    static inline std::atomic<T*> sInstance{nullptr};
    static inline std::mutex sMutex;
};
