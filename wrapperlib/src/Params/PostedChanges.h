#pragma once
// PostedChanges: the parameter changes made off the message thread, on their way to it. Any
// thread posts, the host's audio threads included: a float value costs no lock, no allocation and
// no wait (a post retries only while an ordered change lands beside it). The message thread takes
// all that waits at once (Take), woken once per batch: the first post after a Take began answers
// kWake, and its caller wakes the message thread.
//
// Bounded at any rate. The changes of one coalesced parameter (a plain parameter of the table the
// queue is made with) merge into its latest value: one entry per parameter waits, however often
// the host sets it. A preview (the kind and change type given to MarkPreview: shown, not stored)
// merges only with the parameter's other previews, in a place of its own: a stored change never
// gives way to a preview, nor a preview to a stored change, and each arrives with its latest
// value. Every other change keeps its own entry and its place: the ones whose order matters (a
// program change, a bank select, a pending preset) and the ones that carry more than a float.
// Most of those also split the coalesced changes: a coalesced value set after one (on the thread
// that posted it, or on one that saw it posted) is never applied before it, and one set before it
// is applied before it, unless a value set after it supersedes it.
//
// How: every such split opens an epoch, numbered by its place in the ring. A coalesced value
// carries the epoch it was set in (its low kEpochBits bits, beside the kind, the change type and
// the value in one word), and is applied at its parameter's place only once the split that opened
// its epoch has been taken; until then it waits for its place after the split. So a value can be
// told only from splits less than 2^kEpochBits places behind the message thread: a post held up
// half-way (between storing its value and queueing its place) while that many others pass may
// wait for its parameter's next change.
//
// All entries share one ring, sized for every coalesced parameter and `orderedCapacity` ordered
// changes. A ring that still fills refuses an ordered change (kFull: the caller delivers it its
// own way) and keeps a coalesced one in its parameter, all of which a later Take then sweeps,
// each once the split before it has been taken.
//
// The caller's wake-up is a descriptor of its own, not a JUCE message, and a Take hands over at
// most a ring's worth: a host call waiting for the message thread waits for one such batch at most
// (JUCE's own message queue runs all it holds at once: see platform/vst3/JuceMessageThread.h).
//
// The ring is a bounded multi-producer queue (each slot carries the turn it waits for); the
// message thread is its one consumer. Posts must not overlap Clear or the destructor.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace Velmora::WrapperLib {

template <class Payload>
class PostedChanges
{
public:
    /** Kinds 0 and 1 coalesce (the caller's two kinds that set a parameter's value). */
    static constexpr std::int32_t kCoalescedKinds = 2;
    /** Change types that coalesce: small enough to share a word with the kind and the epoch. */
    static constexpr std::int32_t kMaxCoalescedChangeType = 127;
    static constexpr std::int32_t kMinCoalescedChangeType = -128;
    /** The bits of its epoch a coalesced value carries. */
    static constexpr int kEpochBits = 22;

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
        // The epochs a value may be ahead of the message thread stay well inside what it carries.
        if (mMask + 1 > (std::size_t{1} << (kEpochBits - 2)))
            throw std::length_error("PostedChanges: too many entries for the epoch bits");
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

    /** Coalesced changes of this kind and change type are previews (shown, not stored): they wait
        beside the parameter's stored change, never in its place (set up before the first post). */
    void MarkPreview(std::int32_t kind, std::int32_t changeType)
    {
        mPreviewKind = kind;
        mPreviewType = changeType;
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
        const std::uint8_t laneIndex = kind == mPreviewKind && changeType == mPreviewType ? kPreviewLane : kStoredLane;
        Lane& lane = mSlots[static_cast<std::size_t>(paramId)].lanes[laneIndex];
        // The value carries the epoch that was current when it was stored: read again after the
        // store, so that a split landing meanwhile is never missed.
        std::uint64_t epoch = mEpoch.load(std::memory_order_seq_cst);
        for (;;)
        {
            lane.latest.store(Pack(kind, changeType, value, epoch), std::memory_order_seq_cst);
            const std::uint64_t now = mEpoch.load(std::memory_order_seq_cst);
            if (now == epoch)
                break;
            epoch = now;
        }
        if (lane.queuedIn.exchange(epoch, std::memory_order_acq_rel) != epoch)
        {
            Entry token{};
            token.paramId = paramId;
            token.epoch = epoch;
            token.isToken = true;
            token.lane = laneIndex;
            // No room: the parameter stays marked and a later Take sweeps it.
            if (!Push(token, nullptr))
                mSwept.store(true, std::memory_order_release);
        }
        return Scheduled();
    }

    /** Any thread: a change that keeps its place, with its own value in `payload` if any (taken,
        unless refused); `splits` as for MarkOrdered. */
    Posted PostOrdered(std::int32_t kind, std::int32_t changeType, std::int32_t paramId, float value,
                       std::unique_ptr<Payload>& payload, bool splits = true) noexcept
    {
        Entry entry{};
        entry.kind = kind;
        entry.changeType = changeType;
        entry.paramId = paramId;
        entry.value = value;
        entry.payload = payload.get();
        entry.splits = splits;
        std::size_t position = 0;
        if (!Push(entry, &position))
            return Posted::kFull;
        payload.release();
        if (splits)
        {
            // The values set from now on wait for this place to be taken.
            std::uint64_t epoch = mEpoch.load(std::memory_order_seq_cst);
            const std::uint64_t opened = static_cast<std::uint64_t>(position) + 1;
            while (epoch < opened && !mEpoch.compare_exchange_weak(epoch, opened, std::memory_order_seq_cst))
            {
            }
        }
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
        std::size_t position = 0;
        for (std::size_t taken = 0;; ++taken)
        {
            if (taken > mMask && Ready())
                return true;
            if (!Pop(entry, position))
                break;
            if (entry.isToken)
            {
                Lane& lane = mSlots[static_cast<std::size_t>(entry.paramId)].lanes[entry.lane];
                // Its mark is taken (unless a later place of the parameter took it over): a value
                // stored from now on queues a place of its own.
                std::uint64_t expected = entry.epoch;
                lane.queuedIn.compare_exchange_strong(expected, kNotQueued, std::memory_order_acq_rel);
                TakeLane(entry.paramId, lane, position, apply, change);
                continue;
            }
            // The values that found no room before this split are applied before it.
            if (entry.splits && mSwept.exchange(false, std::memory_order_acq_rel))
                Sweep(position, apply, change);
            change.kind = entry.kind;
            change.changeType = entry.changeType;
            change.paramId = entry.paramId;
            change.value = entry.value;
            change.payload.reset(entry.payload);
            apply(change);
            change.payload.reset();
        }
        if (mSwept.exchange(false, std::memory_order_acq_rel))
            Sweep(mRead, apply, change); // every place before mRead has been taken
        return false;
    }

    /** Message thread, no post running: drops everything that waits. */
    void Clear()
    {
        Entry entry{};
        std::size_t position = 0;
        while (Pop(entry, position))
            delete entry.payload;
        for (std::size_t id = 0; id < mSlotCount; ++id)
            for (Lane& lane : mSlots[id].lanes)
            {
                lane.queuedIn.store(kNotQueued, std::memory_order_relaxed);
                lane.latest.store(0, std::memory_order_relaxed);
            }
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
    static constexpr std::uint64_t kNotQueued = ~std::uint64_t{0};
    static constexpr std::uint8_t kStoredLane = 0;
    static constexpr std::uint8_t kPreviewLane = 1;
    // The word of a waiting value: from the top, a bit that says it waits, the epoch's low bits,
    // the change type (offset to be positive), the kind; the value's bits below.
    static constexpr std::uint64_t kWaits = std::uint64_t{1} << 63;
    static constexpr int kEpochShift = 41;
    static constexpr std::uint64_t kEpochMask = (std::uint64_t{1} << kEpochBits) - 1;
    static constexpr int kTypeShift = 33;
    static constexpr int kKindShift = 32;
    static_assert(kEpochShift + kEpochBits == 63, "the word's fields fill it");
    static_assert(kTypeShift + 8 == kEpochShift && kMaxCoalescedChangeType - kMinCoalescedChangeType == 255,
                  "change types take eight bits");

    /** A parameter's stored or preview changes. */
    struct Lane
    {
        std::atomic<std::uint64_t> latest{0};              ///< the value that waits (kWaits), or 0
        std::atomic<std::uint64_t> queuedIn{kNotQueued};   ///< the epoch of its waiting place
    };

    struct Slot
    {
        Lane lanes[2];
        bool ordered = false;
        bool splits = true; ///< an ordered parameter's changes split the coalesced ones
    };

    struct Entry
    {
        std::int32_t kind;
        std::int32_t changeType;
        std::int32_t paramId;
        float value;
        std::uint64_t epoch;
        bool isToken; ///< a coalesced parameter's place: its value is in its lane
        bool splits;  ///< an ordered change that splits the coalesced ones
        std::uint8_t lane;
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

    static std::uint64_t Pack(std::int32_t kind, std::int32_t changeType, float value, std::uint64_t epoch) noexcept
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        const auto type = static_cast<std::uint64_t>(changeType - kMinCoalescedChangeType);
        return kWaits | ((epoch & kEpochMask) << kEpochShift) | (type << kTypeShift) |
               (static_cast<std::uint64_t>(kind) << kKindShift) | bits;
    }

    static void Unpack(std::int32_t paramId, std::uint64_t packed, Change& change) noexcept
    {
        const auto bits = static_cast<std::uint32_t>(packed);
        std::memcpy(&change.value, &bits, sizeof bits);
        change.kind = static_cast<std::int32_t>((packed >> kKindShift) & 1u);
        change.changeType = static_cast<std::int32_t>((packed >> kTypeShift) & 0xFFu) + kMinCoalescedChangeType;
        change.paramId = paramId;
    }

    /** The epoch a waiting word was set in, seen from place `at`: no value is set in an epoch more
        than a ring ahead of the place being taken (or of mRead, in a sweep). */
    std::uint64_t EpochOf(std::uint64_t word, std::size_t at) const noexcept
    {
        const std::uint64_t low = (word >> kEpochShift) & kEpochMask;
        const std::uint64_t highest = static_cast<std::uint64_t>(at) + mMask + 2;
        return highest - ((highest - low) & kEpochMask);
    }

    /** Applies every value that found no room in the ring, as at place `reached` (every place
        before it taken), but those set after a split not taken yet. */
    template <class Apply>
    void Sweep(std::size_t reached, Apply& apply, Change& change)
    {
        for (std::size_t id = 0; id < mSlotCount; ++id)
            for (Lane& lane : mSlots[id].lanes)
            {
                std::uint64_t queued = lane.queuedIn.load(std::memory_order_acquire);
                if (queued != kNotQueued && queued > reached)
                {
                    // Set after a split still waiting: swept once that has been taken.
                    mSwept.store(true, std::memory_order_release);
                    continue;
                }
                // A value that waits with no place queued (its post lost a race for the mark) is
                // taken too; a post that takes the mark meanwhile queues a place of its own.
                if (queued == kNotQueued ||
                    lane.queuedIn.compare_exchange_strong(queued, kNotQueued, std::memory_order_acq_rel))
                    TakeLane(static_cast<std::int32_t>(id), lane, reached, apply, change);
            }
    }

    /** Applies the lane's waiting value at place `at`, if the split that opened its epoch has been
        taken (else the value waits for its own place after the split, which its post queues). */
    template <class Apply>
    void TakeLane(std::int32_t paramId, Lane& lane, std::size_t at, Apply& apply, Change& change)
    {
        std::uint64_t word = lane.latest.load(std::memory_order_acquire);
        while ((word & kWaits) != 0 && EpochOf(word, at) <= at)
        {
            if (lane.latest.compare_exchange_weak(word, 0, std::memory_order_acq_rel, std::memory_order_acquire))
            {
                Unpack(paramId, word, change);
                apply(change);
                return;
            }
        }
    }

    Posted Scheduled() noexcept
    {
        return mScheduled.exchange(true, std::memory_order_acq_rel) ? Posted::kQueued : Posted::kWake;
    }

    bool Push(const Entry& entry, std::size_t* at) noexcept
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
        if (at != nullptr)
            *at = position;
        return true;
    }

    /** The consumer's next entry is there to be taken. */
    bool Ready() const noexcept { return mCells[mRead & mMask].turn.load(std::memory_order_acquire) == mRead + 1; }

    bool Pop(Entry& entry, std::size_t& position) noexcept
    {
        if (!Ready())
            return false; // empty, or its writer has not finished
        Cell& cell = mCells[mRead & mMask];
        entry = cell.entry;
        cell.turn.store(mRead + mMask + 1, std::memory_order_release);
        position = mRead;
        ++mRead;
        mWaiting.fetch_sub(1, std::memory_order_relaxed);
        return true;
    }

    const std::size_t mSlotCount;
    const std::unique_ptr<Slot[]> mSlots;
    const std::size_t mMask;
    const std::unique_ptr<Cell[]> mCells;
    std::int32_t mPreviewKind = -1;
    std::int32_t mPreviewType = 0;
    alignas(64) std::atomic<std::size_t> mWrite{0};
    alignas(64) std::size_t mRead = 0; ///< the consumer's alone
    alignas(64) std::atomic<std::uint64_t> mEpoch{0}; ///< one past the place of the latest split
    std::atomic<bool> mScheduled{false};
    std::atomic<bool> mSwept{false};
    std::atomic<std::size_t> mWaiting{0};
    std::atomic<std::size_t> mDeepest{0};
};

} // namespace Velmora::WrapperLib
