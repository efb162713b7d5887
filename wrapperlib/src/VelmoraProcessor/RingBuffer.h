#pragma once
// RingBuffer: a bounded single-producer single-consumer queue of plain records, used between the
// host's audio thread and the message thread. No lock and no allocation: the records live inside
// the ring. A full ring refuses a record (and counts it) instead of waiting.
//
// The ring keeps N + 1 records, one of which always stays free, so it holds at most N entries.
// The write position is written only by the producer, the read position only by the consumer;
// each sits on its own cache line so the two threads do not share one. A record is written before
// the write position that publishes it (release) and read after that position is seen (acquire);
// the consumer copies a record out before it publishes the new read position.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Velmora::WrapperLib {

template <class T, std::size_t N>
class RingBuffer
{
    static_assert(N > 0, "a ring holds at least one entry");
    static_assert(std::is_trivially_copyable<T>::value, "records are copied as plain bytes");

public:
    static constexpr std::size_t kCapacity = N;

    RingBuffer() = default;
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    /** Producer: copies `record` in. False, nothing written, when the ring is full. */
    bool Push(const T& record)
    {
        const std::uint64_t write = mWrite.load(std::memory_order_relaxed);
        const std::uint64_t next = Next(write);
        if (next == mRead.load(std::memory_order_acquire))
        {
            mRefused.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        mRecords[write] = record;
        mWrite.store(next, std::memory_order_release);
        return true;
    }

    /** Consumer: copies the oldest record into `record` and removes it. False when empty. */
    bool Pop(T& record)
    {
        const std::uint64_t read = mRead.load(std::memory_order_relaxed);
        if (read == mWrite.load(std::memory_order_acquire))
            return false;
        record = mRecords[read];
        mRead.store(Next(read), std::memory_order_release);
        return true;
    }

    /** Consumer side: true when nothing waits. */
    bool IsEmpty() const
    {
        return mRead.load(std::memory_order_relaxed) == mWrite.load(std::memory_order_acquire);
    }

    /** Entries waiting, as seen by either side at the moment of the call. */
    std::size_t Size() const
    {
        const std::uint64_t write = mWrite.load(std::memory_order_acquire);
        const std::uint64_t read = mRead.load(std::memory_order_acquire);
        return static_cast<std::size_t>(write >= read ? write - read : write + N + 1 - read);
    }

    /** Pushes refused because the ring was full, since construction. */
    std::uint64_t RefusedCount() const { return mRefused.load(std::memory_order_relaxed); }

private:
    static constexpr std::uint64_t Next(std::uint64_t position)
    {
        return position + 1 < N + 1 ? position + 1 : (position + 1) % (N + 1);
    }

    alignas(64) std::atomic<std::uint64_t> mWrite{0}; ///< producer's position
    std::atomic<std::uint64_t> mRefused{0};           ///< producer's count of full-ring refusals
    alignas(64) std::atomic<std::uint64_t> mRead{0};  ///< consumer's position
    alignas(64) T mRecords[N + 1]{};
};

} // namespace Velmora::WrapperLib
