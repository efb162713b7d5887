#pragma once
// PostedChanges: the parameter changes made off the message thread, on their way to it. Any
// thread posts, the host's audio threads included: a float value costs no lock, no allocation and
// no wait. The message thread takes all that waits at once (Take), woken once per batch: the first
// post after a Take began answers kWake, and its caller wakes the message thread.
//
// Bounded at any rate. The changes of one coalesced parameter (a plain parameter of the table the
// queue is made with) merge into its latest value: one entry per parameter waits, however often
// the host sets it. Every other change keeps its own entry and its place: the ones whose order
// matters (a program change, a bank select, a pending preset) and the ones that carry more than a
// float. Most of those also split the coalesced changes: a coalesced parameter's value set after
// one is applied after it, and one set before it before it, unless a value set after it
// supersedes it. Such a change starts a new epoch, and a parameter changed in a new epoch takes a
// new place in the queue (its place in the older epoch is then passed over).
//
// All entries share one ring, sized for every coalesced parameter and `orderedCapacity` ordered
// changes. A ring that still fills refuses an ordered change (kFull: the caller delivers it its
// own way) and keeps a coalesced one in its parameter, all of which the next Take then sweeps.
//
// The ring is a bounded multi-producer queue (each slot carries the turn it waits for); the
// message thread is its one consumer. Posts must not overlap Clear or the destructor.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace Velmora::WrapperLib {

template <class Payload>
class PostedChanges
{
public:
    /** Kinds 0 and 1 coalesce (the caller's two kinds that set a parameter's value). */
    static constexpr std::int32_t kCoalescedKinds = 2;
    /** Change types that coalesce: small enough to share a word with the kind. */
    static constexpr std::int32_t kMaxCoalescedChangeType = (1 << 30) - 1;
    static constexpr std::int32_t kMinCoalescedChangeType = -(1 << 30);

    /** One change as the message thread takes it. */
    struct Change
    {
        std::int32_t kind = 0;
        std::int32_t changeType = 0;
        std::int32_t paramId = 0;
        float value = 0.0f;
        std::unique_ptr<Payload> payload; ///< an ordered change's own value, when it has one
    };

    enum class Posted
    {
        kQueued, ///< waits; a wake-up is already on its way
        kWake,   ///< waits; the caller wakes the message thread
        kFull    ///< refused (an ordered change, the ring full): the caller keeps it
    };

    /** Parameters 0 to coalescedIds - 1 coalesce, unless marked ordered. */
    explicit PostedChanges(std::size_t coalescedIds, std::size_t orderedCapacity = 1024)
        : mSlotCount(coalescedIds), mSlots(std::make_unique<Slot[]>(coalescedIds)),
          mMask(RingSize(coalescedIds + orderedCapacity) - 1), mCells(std::make_unique<Cell[]>(mMask + 1))
    {
        for (std::size_t i = 0; i <= mMask; ++i)
            mCells[i].turn.store(i, std::memory_order_relaxed);
    }
    ~PostedChanges() { Clear(); }
    PostedChanges(const PostedChanges&) = delete;
    PostedChanges& operator=(const PostedChanges&) = delete;

    /** Parameter `id` keeps the order of its changes (set up before the first post). With
        `splits`, each of its changes also splits the coalesced parameters' changes into before
        and after (it acts on other parameters: a program change); without, it keeps its place
        among the ordered changes only (a bank select, which acts on the next program change). */
    void MarkOrdered(std::int32_t id, bool splits = true)
    {
        if (id < 0 || static_cast<std::size_t>(id) >= mSlotCount)
            return;
        mSlots[static_cast<std::size_t>(id)].ordered = true;
        mSlots[static_cast<std::size_t>(id)].splits = splits;
    }

    /** Any thread: a float change. Coalesced when its parameter, kind and change type allow. */
    Posted Post(std::int32_t kind, std::int32_t changeType, std::int32_t paramId, float value) noexcept
    {
        if (!Coalesces(kind, changeType, paramId))
        {
            std::unique_ptr<Payload> none;
            const bool inTable = paramId >= 0 && static_cast<std::size_t>(paramId) < mSlotCount;
            return PostOrdered(kind, changeType, paramId, value, none,
                               !inTable || mSlots[static_cast<std::size_t>(paramId)].splits);
        }
        Slot& slot = mSlots[static_cast<std::size_t>(paramId)];
        slot.latest.store(Pack(kind, changeType, value), std::memory_order_release);
        const std::uint32_t epoch = mEpoch.load(std::memory_order_acquire);
        if (slot.queuedIn.exchange(epoch, std::memory_order_acq_rel) != epoch)
        {
            Entry token{};
            token.paramId = paramId;
            token.epoch = epoch;
            token.isToken = true;
            // No room: the parameter stays marked and the next Take sweeps it.
            if (!Push(token))
                mSwept.store(true, std::memory_order_release);
        }
        return Scheduled();
    }

    /** Any thread: a change that keeps its place, with its own value in `payload` if any (taken,
        unless refused); `splits` as for MarkOrdered. */
    Posted PostOrdered(std::int32_t kind, std::int32_t changeType, std::int32_t paramId, float value,
                       std::unique_ptr<Payload>& payload, bool splits = true) noexcept
    {
        if (splits)
            NextEpoch();
        Entry entry{};
        entry.kind = kind;
        entry.changeType = changeType;
        entry.paramId = paramId;
        entry.value = value;
        entry.payload = payload.get();
        if (!Push(entry))
            return Posted::kFull;
        payload.release();
        return Scheduled();
    }

    /** Message thread: hands the waiting changes to `apply(Change&)` in order, oldest first. A
        change posted while it runs is handed over too, or is woken for again. At most a ring's
        worth of entries at a time, so that posts as fast as it takes them do not hold it: true
        when it stopped there (the caller takes again, later). */
    template <class Apply>
    bool Take(Apply&& apply)
    {
        // Reads the posts that saw a Take scheduled: their entries are in the ring now.
        mScheduled.exchange(false, std::memory_order_acq_rel);
        Entry entry{};
        Change change;
        for (std::size_t taken = 0;; ++taken)
        {
            if (taken > mMask && Ready())
                return true;
            if (!Pop(entry))
                break;
            if (entry.isToken)
            {
                Slot& slot = mSlots[static_cast<std::size_t>(entry.paramId)];
                std::uint32_t expected = entry.epoch;
                // Taken by a later place of the parameter, or by a sweep.
                if (!slot.queuedIn.compare_exchange_strong(expected, kNotQueued, std::memory_order_acq_rel))
                    continue;
                Unpack(entry.paramId, slot.latest.load(std::memory_order_acquire), change);
            }
            else
            {
                change.kind = entry.kind;
                change.changeType = entry.changeType;
                change.paramId = entry.paramId;
                change.value = entry.value;
                change.payload.reset(entry.payload);
            }
            apply(change);
            change.payload.reset();
        }
        if (!mSwept.exchange(false, std::memory_order_acq_rel))
            return false;
        for (std::size_t id = 0; id < mSlotCount; ++id)
        {
            Slot& slot = mSlots[id];
            std::uint32_t queued = slot.queuedIn.load(std::memory_order_acquire);
            if (queued == kNotQueued ||
                !slot.queuedIn.compare_exchange_strong(queued, kNotQueued, std::memory_order_acq_rel))
                continue;
            Unpack(static_cast<std::int32_t>(id), slot.latest.load(std::memory_order_acquire), change);
            apply(change);
        }
        return false;
    }

    /** Message thread, no post running: drops everything that waits. */
    void Clear()
    {
        Entry entry{};
        while (Pop(entry))
            delete entry.payload;
        for (std::size_t id = 0; id < mSlotCount; ++id)
            mSlots[id].queuedIn.store(kNotQueued, std::memory_order_relaxed);
        mSwept.store(false, std::memory_order_relaxed);
        mScheduled.store(false, std::memory_order_relaxed);
    }

    /** The most entries that waited at once since the last call (and starts counting again). */
    std::size_t TakeDeepest() noexcept
    {
        return static_cast<std::size_t>(
            mDeepest.exchange(mWaiting.load(std::memory_order_relaxed), std::memory_order_relaxed));
    }

private:
    static constexpr std::uint32_t kNotQueued = 0xFFFFFFFFu;

    struct Slot
    {
        std::atomic<std::uint64_t> latest{0};          ///< kind, change type and value, packed
        std::atomic<std::uint32_t> queuedIn{kNotQueued}; ///< the epoch of its waiting place
        bool ordered = false;
        bool splits = true; ///< an ordered parameter's changes split the coalesced ones
    };

    struct Entry
    {
        std::int32_t kind;
        std::int32_t changeType;
        std::int32_t paramId;
        float value;
        std::uint32_t epoch;
        bool isToken; ///< a coalesced parameter's place: its value is in its slot
        Payload* payload;
    };
    static_assert(std::is_trivially_copyable<Entry>::value, "entries are copied as plain bytes");

    struct Cell
    {
        std::atomic<std::size_t> turn{0}; ///< the position it may be written at, or + 1 read at
        Entry entry{};
    };

    static std::size_t RingSize(std::size_t wanted)
    {
        std::size_t size = 2;
        while (size < wanted)
            size *= 2;
        return size;
    }

    bool Coalesces(std::int32_t kind, std::int32_t changeType, std::int32_t paramId) const noexcept
    {
        return paramId >= 0 && static_cast<std::size_t>(paramId) < mSlotCount &&
               !mSlots[static_cast<std::size_t>(paramId)].ordered && kind >= 0 && kind < kCoalescedKinds &&
               changeType >= kMinCoalescedChangeType && changeType <= kMaxCoalescedChangeType;
    }

    static std::uint64_t Pack(std::int32_t kind, std::int32_t changeType, float value) noexcept
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        const auto tag = static_cast<std::uint32_t>(changeType) * static_cast<std::uint32_t>(kCoalescedKinds) +
                         static_cast<std::uint32_t>(kind);
        return (static_cast<std::uint64_t>(tag) << 32) | bits;
    }

    static void Unpack(std::int32_t paramId, std::uint64_t packed, Change& change) noexcept
    {
        const auto bits = static_cast<std::uint32_t>(packed);
        std::memcpy(&change.value, &bits, sizeof bits);
        const auto tag = static_cast<std::int32_t>(static_cast<std::uint32_t>(packed >> 32));
        change.kind = tag & (kCoalescedKinds - 1);
        change.changeType = (tag - change.kind) / kCoalescedKinds;
        change.paramId = paramId;
    }

    void NextEpoch() noexcept
    {
        std::uint32_t epoch = mEpoch.load(std::memory_order_relaxed);
        std::uint32_t next = 0;
        do
            next = epoch + 1 == kNotQueued ? 0 : epoch + 1;
        while (!mEpoch.compare_exchange_weak(epoch, next, std::memory_order_acq_rel));
    }

    Posted Scheduled() noexcept
    {
        return mScheduled.exchange(true, std::memory_order_acq_rel) ? Posted::kQueued : Posted::kWake;
    }

    bool Push(const Entry& entry) noexcept
    {
        std::size_t position = mWrite.load(std::memory_order_relaxed);
        Cell* cell = nullptr;
        for (;;)
        {
            cell = &mCells[position & mMask];
            const std::size_t turn = cell->turn.load(std::memory_order_acquire);
            const auto ahead = static_cast<std::ptrdiff_t>(turn - position);
            if (ahead == 0)
            {
                if (mWrite.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
                    break;
            }
            else if (ahead < 0)
                return false; // full: the cell still holds an entry a lap behind
            else
                position = mWrite.load(std::memory_order_relaxed);
        }
        // Counted before it can be taken, so the count never drops below zero.
        const std::size_t waiting = mWaiting.fetch_add(1, std::memory_order_relaxed) + 1;
        std::size_t deepest = mDeepest.load(std::memory_order_relaxed);
        while (waiting > deepest && !mDeepest.compare_exchange_weak(deepest, waiting, std::memory_order_relaxed))
        {
        }
        cell->entry = entry;
        cell->turn.store(position + 1, std::memory_order_release);
        return true;
    }

    /** The consumer's next entry is there to be taken. */
    bool Ready() const noexcept { return mCells[mRead & mMask].turn.load(std::memory_order_acquire) == mRead + 1; }

    bool Pop(Entry& entry) noexcept
    {
        if (!Ready())
            return false; // empty, or its writer has not finished
        Cell& cell = mCells[mRead & mMask];
        entry = cell.entry;
        cell.turn.store(mRead + mMask + 1, std::memory_order_release);
        ++mRead;
        mWaiting.fetch_sub(1, std::memory_order_relaxed);
        return true;
    }

    const std::size_t mSlotCount;
    const std::unique_ptr<Slot[]> mSlots;
    const std::size_t mMask;
    const std::unique_ptr<Cell[]> mCells;
    alignas(64) std::atomic<std::size_t> mWrite{0};
    alignas(64) std::size_t mRead = 0; ///< the consumer's alone
    alignas(64) std::atomic<std::uint32_t> mEpoch{0};
    std::atomic<bool> mScheduled{false};
    std::atomic<bool> mSwept{false};
    std::atomic<std::size_t> mWaiting{0};
    std::atomic<std::size_t> mDeepest{0};
};

} // namespace Velmora::WrapperLib
