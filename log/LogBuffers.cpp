#include "log/LogBuffers.h"

#include <chrono>
#include <cstring>
#include <iostream>

#include "basictools/PathTools.h"

CLogBuffers::CLogBuffers()
    : mModulePath(GetDyLibFullPath())
    , mRingBlock(new char[kBlockSize]())
{
}

CLogBuffers::~CLogBuffers()
{
    StopFlushThread();
}

void CLogBuffers::StartFlushThread()
{
    std::lock_guard<std::mutex> lock(mStartStopMutex);
    if (mFlushTask.valid())
        return;
    std::cout << "LOG - START THREAD " << mModulePath << std::endl;
    mStop.store(false, std::memory_order_release);
    mFlushTask = std::async(std::launch::async, [this] { FlushLoop(); });
}

void CLogBuffers::StopFlushThread()
{
    std::lock_guard<std::mutex> lock(mStartStopMutex);
    if (!mFlushTask.valid())
        return;
    std::cout << "LOG - STOP THREAD asked " << mModulePath << std::endl;
    {
        std::lock_guard<std::mutex> wakeLock(mWakeMutex);
        mStop.store(true, std::memory_order_release);
    }
    mWake.notify_all();
    mFlushTask.get();
    std::cout << "LOG FLUSH DONE " << mModulePath << std::endl;
}

void CLogBuffers::FlushLoop()
{
    while (!mStop.load(std::memory_order_acquire)) {
        FlushRings();
        std::unique_lock<std::mutex> wakeLock(mWakeMutex);
        mWake.wait_for(wakeLock, std::chrono::milliseconds(kFlushPeriodMs),
                       [this] { return mStop.load(std::memory_order_acquire); });
    }
    FlushRings();
}

void CLogBuffers::FlushRings()
{
    char* const staging = mRingBlock.get() + kStagingOffset;
    for (int i = 0; i < kRingCount; ++i) {
        Ring& ring = mRings[i];
        if (!ring.mEnabled)
            continue;
        const std::int32_t write = ring.mWriteIndex;
        const std::int32_t read = ring.mReadIndex.load();
        if (write == read || write < 0 || write >= kRingSize || read < 0 || read >= kRingSize)
            continue;
        const char* const bytes = mRingBlock.get() + std::size_t(kRingSize) * i;
        std::memset(staging, 0, kRingSize);
        std::size_t count = 0;
        if (write > read) {
            count = std::size_t(write - read);
            std::memcpy(staging, bytes + read, count);
        } else { // wrapped: the tail of the ring, then its start up to the write index
            const std::size_t tail = std::size_t(kRingSize - read);
            std::memcpy(staging, bytes + read, tail);
            std::memcpy(staging + tail, bytes, std::size_t(write));
            count = tail + std::size_t(write);
        }
        ring.mReadIndex.exchange(write);
        staging[count] = '\0'; // count < kRingSize: a ring never holds more than kRingSize - 1 bytes
        std::cout << staging;
        std::cout.flush();
    }
}
