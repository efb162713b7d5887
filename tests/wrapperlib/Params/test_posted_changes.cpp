// PostedChanges: the changes of one parameter coalesce, ordered changes keep their place and split
// the parameters' changes into before and after, a full ring loses no latest value, a Take is
// bounded, and threads posting at once against a taking thread (also run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "wrapperlib/src/Params/PostedChanges.h"

namespace {

using Velmora::WrapperLib::PostedChanges;

/** Counts its live copies, so a test sees every payload freed. */
struct Payload
{
    explicit Payload(std::string text) : text(std::move(text)) { ++live; }
    ~Payload() { --live; }
    std::string text;
    static inline int live = 0;
};

using Changes = PostedChanges<Payload>;
using Posted = Changes::Posted;

constexpr std::int32_t kSetValue = 0;
constexpr std::int32_t kSetParamFromX = 1;
constexpr std::int32_t kProgram = 2; ///< beyond the coalesced kinds: keeps its place

/** What a Take handed over, as "kind:id=value" (with "+payload" for an ordered value). */
std::vector<std::string> TakeAll(Changes& changes)
{
    std::vector<std::string> taken;
    changes.Take([&](Changes::Change& change) {
        std::string line = std::to_string(change.kind) + ":" + std::to_string(change.paramId) + "=" +
                           std::to_string(static_cast<int>(change.value));
        if (change.payload)
            line += "+" + change.payload->text;
        taken.push_back(line);
    });
    return taken;
}

TEST(PostedChanges, ChangesOfOneParameterCoalesceIntoItsLatestValue)
{
    Changes changes(16);
    EXPECT_EQ(changes.Post(kSetParamFromX, 0, 3, 1.0f), Posted::kWake) << "the first post wakes";
    for (int value = 2; value <= 1000; ++value)
        for (std::int32_t id = 0; id < 16; ++id)
            EXPECT_EQ(changes.Post(kSetParamFromX, 0, id, static_cast<float>(value)), Posted::kQueued);
    EXPECT_EQ(changes.TakeDeepest(), 16u) << "one entry per parameter, however often it is set";
    const std::vector<std::string> taken = TakeAll(changes);
    ASSERT_EQ(taken.size(), 16u);
    EXPECT_EQ(taken[0], "1:3=1000") << "in the order the parameters first changed";
    EXPECT_EQ(taken[1], "1:0=1000");
    EXPECT_EQ(taken[15], "1:15=1000");
    EXPECT_TRUE(TakeAll(changes).empty());
    EXPECT_EQ(changes.Post(kSetParamFromX, 0, 3, 5.0f), Posted::kWake) << "a post after a Take wakes again";
}

// A preview (kind 1, change type 6 here: shown, not stored) and a stored change of one parameter
// each wait in a place of their own: neither replaces the other, and each arrives with its latest
// value, kind and change type.
TEST(PostedChanges, AStoredChangeSurvivesALaterPreview)
{
    constexpr int kPreview = 6;
    struct Case
    {
        const char* what;
        std::vector<std::vector<int>> posts; ///< kind, change type, id, value
        std::vector<std::string> taken;      ///< "kind/change type:id=value"
    };
    const std::vector<Case> cases = {
        {"a preview after a stored change", {{1, 5, 1, 25}, {1, kPreview, 1, 75}}, {"1/5:1=25", "1/6:1=75"}},
        {"a stored change after a preview", {{1, kPreview, 1, 75}, {1, 5, 1, 25}}, {"1/6:1=75", "1/5:1=25"}},
        {"a follow-current takeover moved twice in one turn: the knob takes the first move's value",
         {{1, kPreview, 1, 10}, {1, 5, 1, 10}, {1, kPreview, 1, 40}},
         {"1/6:1=40", "1/5:1=10"}},
        {"previews coalesce among themselves", {{1, kPreview, 1, 1}, {1, kPreview, 1, 2}, {1, kPreview, 1, 3}},
         {"1/6:1=3"}},
        {"stored changes coalesce whatever their origin, into the latest's kind and type",
         {{1, 5, 1, 1}, {0, -1, 1, 2}, {1, 16, 2, 3}, {1, 0, 1, 4}, {0, -1, 1, 5}},
         {"0/-1:1=5", "1/16:2=3"}},
        {"the preview change type under the other kind is stored", {{1, 5, 1, 1}, {0, kPreview, 1, 2}},
         {"0/6:1=2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Changes changes(4);
        changes.MarkPreview(kSetParamFromX, kPreview);
        for (const std::vector<int>& post : c.posts)
            changes.Post(post[0], post[1], post[2], static_cast<float>(post[3]));
        std::vector<std::string> taken;
        changes.Take([&](Changes::Change& change) {
            taken.push_back(std::to_string(change.kind) + "/" + std::to_string(change.changeType) + ":" +
                            std::to_string(change.paramId) + "=" + std::to_string(static_cast<int>(change.value)));
        });
        EXPECT_EQ(taken, c.taken);
        EXPECT_TRUE(TakeAll(changes).empty()) << "each handed over once";
    }
}

// Ordered: kind 2, parameter 3 (marked), parameter 2 (marked, not splitting), parameter 9 (beyond
// the table), a change type too large to pack.
TEST(PostedChanges, OrderedChangesKeepTheirPlaceAmongTheParameters)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<int>> posts; ///< kind, id, value[, change type]
        std::vector<std::string> taken;
    };
    const std::vector<Case> cases = {
        {"a value set before an ordered change comes before it", {{1, 0, 1}, {2, 7, 5}}, {"1:0=1", "2:7=5"}},
        {"a value set after it comes after it", {{2, 7, 5}, {1, 0, 1}}, {"2:7=5", "1:0=1"}},
        {"a value set before and after comes once, after it", {{1, 0, 1}, {1, 1, 1}, {2, 7, 5}, {1, 0, 2}},
         {"1:1=1", "2:7=5", "1:0=2"}},
        {"ordered changes each keep their own place", {{2, 7, 5}, {2, 7, 6}, {2, 8, 1}, {2, 7, 7}},
         {"2:7=5", "2:7=6", "2:8=1", "2:7=7"}},
        {"a marked parameter keeps every change", {{1, 3, 1}, {1, 0, 1}, {1, 3, 2}}, {"1:3=1", "1:0=1", "1:3=2"}},
        {"one that does not split leaves the others coalesced", {{1, 0, 1}, {1, 2, 1}, {1, 0, 2}, {1, 2, 2}},
         {"1:0=2", "1:2=1", "1:2=2"}},
        {"so does one beyond the table", {{1, 9, 1}, {1, 9, 2}}, {"1:9=1", "1:9=2"}},
        {"and a change type too large to share a word", {{1, 0, 1, 1 << 30}, {1, 0, 2, 1 << 30}},
         {"1:0=1", "1:0=2"}},
        {"the first one too large", {{1, 0, 1, 128}, {1, 0, 2, 128}}, {"1:0=1", "1:0=2"}},
        {"the last small enough", {{1, 0, 1, 127}, {1, 0, 2, 127}, {1, 0, 3, -128}}, {"1:0=3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Changes changes(4);
        changes.MarkOrdered(3);
        changes.MarkOrdered(2, false);
        for (const std::vector<int>& post : c.posts)
            changes.Post(post[0], post.size() > 3 ? post[3] : 0, post[1], static_cast<float>(post[2]));
        EXPECT_EQ(TakeAll(changes), c.taken);
    }
}

TEST(PostedChanges, PayloadsTravelWithTheirChangeAndAreFreed)
{
    {
        Changes changes(4);
        auto payload = std::make_unique<Payload>("bytes");
        EXPECT_EQ(changes.PostOrdered(kSetParamFromX, 0, 1, 0.0f, payload), Posted::kWake);
        EXPECT_EQ(payload, nullptr) << "taken";
        EXPECT_EQ(TakeAll(changes), std::vector<std::string>{"1:1=0+bytes"});
        EXPECT_EQ(Payload::live, 0) << "freed once applied";

        auto dropped = std::make_unique<Payload>("dropped");
        changes.PostOrdered(kSetParamFromX, 0, 1, 0.0f, dropped);
        changes.Post(kSetParamFromX, 0, 0, 1.0f);
        changes.Clear();
        EXPECT_EQ(Payload::live, 0) << "freed when cleared";
        EXPECT_TRUE(TakeAll(changes).empty());
        EXPECT_EQ(changes.Post(kSetParamFromX, 0, 0, 1.0f), Posted::kWake) << "a cleared queue wakes again";

        auto kept = std::make_unique<Payload>("kept");
        changes.PostOrdered(kSetParamFromX, 0, 1, 0.0f, kept);
    }
    EXPECT_EQ(Payload::live, 0) << "freed with the queue";
}

// A ring of four entries: ordered changes beyond it are refused and stay the caller's; the
// parameters' changes still reach the message thread, each with its latest value, after what the
// ring held.
TEST(PostedChanges, AFullRingRefusesOrderedChangesAndKeepsEveryLatestValue)
{
    Changes changes(4, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(changes.Post(kProgram, 0, 7, static_cast<float>(i)), Posted::kFull);
    auto payload = std::make_unique<Payload>("refused");
    EXPECT_EQ(changes.PostOrdered(kProgram, 0, 7, 4.0f, payload), Posted::kFull);
    EXPECT_NE(payload, nullptr) << "the caller keeps a refused change";
    for (int value = 1; value <= 3; ++value)
        for (std::int32_t id = 0; id < 4; ++id)
            EXPECT_NE(changes.Post(kSetParamFromX, 0, id, static_cast<float>(value)), Posted::kFull);
    const std::vector<std::string> expected = {"2:7=0", "2:7=1", "2:7=2", "2:7=3",
                                               "1:0=3", "1:1=3", "1:2=3", "1:3=3"};
    EXPECT_EQ(TakeAll(changes), expected);
    EXPECT_TRUE(TakeAll(changes).empty());
    changes.Post(kSetParamFromX, 0, 2, 4.0f);
    EXPECT_EQ(TakeAll(changes), std::vector<std::string>{"1:2=4"}) << "and it queues as before once there is room";
}

// Changes posted as fast as they are taken (here: by the changes themselves) do not hold a Take:
// it stops after a ring's worth and says more waits.
TEST(PostedChanges, ATakeStopsAfterARingsWorth)
{
    Changes changes(4, 4); // a ring of eight
    changes.Post(kProgram, 0, 7, 0.0f);
    int applied = 0;
    const bool more = changes.Take([&](Changes::Change&) {
        ++applied;
        changes.Post(kProgram, 0, 7, 0.0f);
    });
    EXPECT_TRUE(more);
    EXPECT_EQ(applied, 8);
    applied = 0;
    EXPECT_FALSE(changes.Take([&](Changes::Change&) { ++applied; })) << "the next Take takes the rest";
    EXPECT_EQ(applied, 1);
}

// Four threads set their own sixteen parameters to 1, 2, ... kRounds, every tenth round followed
// by an ordered change marked with the round, while a fifth thread takes (the ring fills at
// times, the ordered changes keep it busy with new places for the parameters): every
// parameter's values come in the order they were set and end on the last; each thread's ordered
// changes come in order, after one only values set after it, and before one no value set after
// it.
TEST(PostedChanges, ThreadsPostingAtOnceWhileOneTakes)
{
    constexpr int kThreads = 4;
    constexpr int kIdsPerThread = 16;
    constexpr int kRounds = 4000;
    Changes changes(kThreads * kIdsPerThread);
    std::atomic<int> producing{kThreads};
    std::vector<float> last(kThreads * kIdsPerThread, 0.0f);
    std::vector<float> lastMark(kThreads, 0.0f);
    int outOfOrder = 0;
    int beforeTheirMark = 0;
    int marksOutOfOrder = 0;
    int afterTheirMarkFirst = 0;
    const auto apply = [&](Changes::Change& change) {
        if (change.kind == kProgram)
        {
            const int thread = -change.paramId - 1;
            marksOutOfOrder += change.value > lastMark[thread] ? 0 : 1;
            lastMark[thread] = change.value;
            for (int i = 0; i < kIdsPerThread; ++i)
                afterTheirMarkFirst += last[static_cast<std::size_t>(thread * kIdsPerThread + i)] > change.value ? 1 : 0;
            return;
        }
        const auto id = static_cast<std::size_t>(change.paramId);
        outOfOrder += change.value >= last[id] ? 0 : 1;
        beforeTheirMark += change.value > lastMark[id / kIdsPerThread] ? 0 : 1;
        last[id] = change.value;
    };
    std::thread taker([&] {
        while (producing.load() > 0)
            changes.Take(apply);
        while (changes.Take(apply))
        {
        }
    });
    std::vector<std::thread> producers;
    for (int thread = 0; thread < kThreads; ++thread)
        producers.emplace_back([&, thread] {
            for (int round = 1; round <= kRounds; ++round)
            {
                for (int i = 0; i < kIdsPerThread; ++i)
                    changes.Post(kSetParamFromX, 0, thread * kIdsPerThread + i, static_cast<float>(round));
                // A refused ordered change stays the caller's: here, to post again.
                if (round % 10 == 0)
                    while (changes.Post(kProgram, 0, -thread - 1, static_cast<float>(round)) == Posted::kFull)
                        std::this_thread::yield();
            }
            producing.fetch_sub(1);
        });
    for (std::thread& producer : producers)
        producer.join();
    taker.join();
    for (std::size_t id = 0; id < last.size(); ++id)
        EXPECT_EQ(last[id], static_cast<float>(kRounds)) << "parameter " << id;
    for (int thread = 0; thread < kThreads; ++thread)
        EXPECT_EQ(lastMark[thread], static_cast<float>(kRounds)) << "thread " << thread;
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(beforeTheirMark, 0);
    EXPECT_EQ(marksOutOfOrder, 0);
    EXPECT_EQ(afterTheirMarkFirst, 0);
}

// One thread sets a parameter, posts an ordered change, sets the parameter again, round after
// round, while another takes: a value set after an ordered change never arrives before it, one
// set before it never after it unless superseded, and the last value arrives.
TEST(PostedChanges, AValueSetAfterAnOrderedChangeNeverArrivesBeforeIt)
{
    constexpr int kRounds = 100000;
    constexpr std::int32_t kIds = 4;
    Changes changes(kIds);
    std::atomic<bool> producing{true};
    // Round r sets 2r - 1 before its mark and 2r after it.
    std::vector<int> last(kIds, 0);
    int lastMark = 0;
    int afterArrivedBefore = 0;
    int beforeArrivedAfter = 0;
    int marksOutOfOrder = 0;
    const auto apply = [&](Changes::Change& change) {
        if (change.kind == kProgram)
        {
            const int mark = static_cast<int>(change.value);
            marksOutOfOrder += mark == lastMark + 1 ? 0 : 1;
            lastMark = mark;
            for (const int value : last)
                afterArrivedBefore += value >= 2 * mark ? 1 : 0;
            return;
        }
        const int value = static_cast<int>(change.value);
        beforeArrivedAfter += value < 2 * lastMark ? 1 : 0;
        last[static_cast<std::size_t>(change.paramId)] = value;
    };
    std::thread taker([&] {
        while (producing.load())
            changes.Take(apply);
        while (changes.Take(apply))
        {
        }
    });
    for (int round = 1; round <= kRounds; ++round)
    {
        const std::int32_t id = round % kIds;
        changes.Post(kSetParamFromX, 0, id, static_cast<float>(2 * round - 1));
        while (changes.Post(kProgram, 0, 7, static_cast<float>(round)) == Posted::kFull)
            std::this_thread::yield();
        changes.Post(kSetParamFromX, 0, id, static_cast<float>(2 * round));
    }
    producing.store(false);
    taker.join();
    EXPECT_EQ(afterArrivedBefore, 0);
    EXPECT_EQ(beforeArrivedAfter, 0);
    EXPECT_EQ(marksOutOfOrder, 0);
    EXPECT_EQ(lastMark, kRounds);
    for (std::int32_t id = 0; id < kIds; ++id)
    {
        const int lastRound = kRounds - (kRounds - id) % kIds;
        EXPECT_EQ(last[static_cast<std::size_t>(id)], 2 * lastRound) << "parameter " << id << " ends on its last value";
    }
}

} // namespace
