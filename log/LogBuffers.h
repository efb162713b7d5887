#pragma once
// CLogBuffers: the logger's block of 20 byte rings and the flush thread that drains them to
// standard output every 200 ms. Nothing in the system writes into the rings today; the block,
// the thread and its start and stop messages are kept as part of the logger's behaviour.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>

class CLogBuffers
{
public:
    static constexpr int kRingCount = 20;
    static constexpr std::int32_t kRingSize = 10000;                        ///< bytes per ring
    static constexpr std::size_t kStagingOffset = std::size_t(kRingCount) * kRingSize; ///< byte 200000
    static constexpr std::size_t kBlockSize = kStagingOffset + kRingSize;   ///< 210000 bytes
    static constexpr int kFlushPeriodMs = 200;                              ///< pause between drains

    /** Starts the flush task unless one is running: writes "LOG - START THREAD " and the module
        path to standard output, then runs the drain loop on its own thread. */
    void StartFlushThread();

    /** Stops the flush task, if one runs: writes "LOG - STOP THREAD asked " and the module path,
        waits until the task has drained the rings a last time and ended, then writes
        "LOG FLUSH DONE " and the module path. Without a running task it does nothing. Safe to call
        from any thread, any number of times. */
    void StopFlushThread();

protected:
    CLogBuffers();
    ~CLogBuffers();
    CLogBuffers(const CLogBuffers&) = delete;
    CLogBuffers& operator=(const CLogBuffers&) = delete;

private:
    /** One ring: bytes [kRingSize * i, kRingSize * i + kRingSize) of the block; the indexes are
        byte offsets in [0, kRingSize). */
    struct Ring
    {
        bool mEnabled = false;
        std::atomic<std::int32_t> mReadIndex{0};
        std::int32_t mWriteIndex = 0;
    };

    void FlushLoop();
    void FlushRings();

    std::string mModulePath;           ///< module holding the logger, shown in the thread messages
    std::mutex mStartStopMutex;        ///< held while the flush task is started or stopped
    std::atomic<bool> mStop{true};     ///< true asks the flush loop to finish
    std::future<void> mFlushTask;      ///< the running flush task; invalid when none runs
    std::unique_ptr<char[]> mRingBlock; ///< kBlockSize bytes: the rings, then the staging area
    Ring mRings[kRingCount];

    // Wakes the flush loop from its pause when a stop is asked, so a stop does not wait out the
    // period. The loop takes only this mutex, never mStartStopMutex.
    std::mutex mWakeMutex;
    std::condition_variable mWake;
};
