// The single-producer single-consumer ring: bounds, order over wrap-around, and a real-thread
// stress run (also built under ThreadSanitizer by tools/test.sh).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>

#include "wrapperlib/src/VelmoraProcessor/RingBuffer.h"

using Velmora::WrapperLib::RingBuffer;

namespace {

struct Record
{
    std::uint64_t mSequence = 0;
    std::uint32_t mCheck = 0;
};

} // namespace

TEST(RingBuffer, HoldsItsCapacityAndRefusesOneMoreWithoutChange)
{
    auto ring = std::make_unique<RingBuffer<std::uint32_t, 256>>();
    for (std::uint32_t i = 0; i < 256; ++i)
        ASSERT_TRUE(ring->Push(i)) << i;
    EXPECT_FALSE(ring->Push(999));
    EXPECT_EQ(ring->RefusedCount(), 1u);
    EXPECT_EQ(ring->Size(), 256u);

    std::uint32_t value = 0;
    ASSERT_TRUE(ring->Pop(value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(ring->Push(256));
    for (std::uint32_t expected = 1; expected <= 256; ++expected)
    {
        ASSERT_TRUE(ring->Pop(value));
        EXPECT_EQ(value, expected);
    }
    EXPECT_FALSE(ring->Pop(value));
    EXPECT_TRUE(ring->IsEmpty());
}

TEST(RingBuffer, KeepsOrderOverManyWrapArounds)
{
    // Fill levels that do not divide the storage, so the positions wrap at every offset.
    RingBuffer<std::uint32_t, 7> ring;
    std::uint32_t next = 0;
    std::uint32_t expected = 0;
    for (int cycle = 0; cycle < 1000; ++cycle)
    {
        const int fill = 1 + cycle % 7;
        for (int i = 0; i < fill; ++i)
            ASSERT_TRUE(ring.Push(next++));
        std::uint32_t value = 0;
        while (ring.Pop(value))
            ASSERT_EQ(value, expected++);
    }
    EXPECT_EQ(expected, next);
    EXPECT_EQ(ring.RefusedCount(), 0u);
}

// One million records through rings of the sizes the exchange uses, producer and consumer on
// their own threads. The producer retries a refused push, so nothing may be lost, duplicated
// or reordered; refusals only show that the ring was full at times.
template <std::size_t N>
void StressOneMillion()
{
    constexpr std::uint64_t kCount = 1000000;
    auto ring = std::make_unique<RingBuffer<Record, N>>();
    std::thread producer([&ring] {
        for (std::uint64_t i = 0; i < kCount; ++i)
        {
            const Record record{i, static_cast<std::uint32_t>(i * 2654435761u)};
            while (!ring->Push(record))
                std::this_thread::yield();
        }
    });

    std::uint64_t expected = 0;
    std::uint64_t mismatches = 0;
    while (expected < kCount)
    {
        Record record;
        if (!ring->Pop(record))
        {
            std::this_thread::yield();
            continue;
        }
        if (record.mSequence != expected || record.mCheck != static_cast<std::uint32_t>(expected * 2654435761u))
            ++mismatches;
        ++expected;
    }
    producer.join();
    Record extra;
    EXPECT_FALSE(ring->Pop(extra));
    EXPECT_EQ(mismatches, 0u);
}

TEST(RingBuffer, OneMillionThroughTheParameterOutputSize) { StressOneMillion<256>(); }
TEST(RingBuffer, OneMillionThroughTheMidiInputSize) { StressOneMillion<1024>(); }
TEST(RingBuffer, OneMillionThroughTheMessageInputSize) { StressOneMillion<4096>(); }
TEST(RingBuffer, OneMillionThroughTheParameterInputSize) { StressOneMillion<16384>(); }

// A producer that never retries: below capacity nothing is refused; above it every record is
// either delivered once, in order, or counted as refused.
TEST(RingBuffer, ConcurrentDropsAreCountedAndNeverDuplicate)
{
    constexpr std::uint64_t kCount = 1000000;
    auto ring = std::make_unique<RingBuffer<Record, 256>>();
    std::thread producer([&ring] {
        for (std::uint64_t i = 0; i < kCount; ++i)
            ring->Push(Record{i, 0});
    });
    std::uint64_t received = 0;
    std::uint64_t last = 0;
    bool ordered = true;
    bool producing = true;
    while (producing || !ring->IsEmpty())
    {
        Record record;
        if (ring->Pop(record))
        {
            if (received > 0 && record.mSequence <= last)
                ordered = false;
            last = record.mSequence;
            ++received;
        }
        else if (ring->RefusedCount() + received == kCount)
            producing = false;
    }
    producer.join();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(received + ring->RefusedCount(), kCount);
}
