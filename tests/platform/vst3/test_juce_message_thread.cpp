// JuceMessageThread in this process: the thread serves JUCE's messages while it has users and no
// host loop; host calls never overlap a message or each other, run as JUCE's message thread and
// nest, those from a host's audio thread never wait, and each waits only for its turn; host loops
// and the module's last exit stop it, joined, as one step with the counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

#include <juce_events/juce_events.h>

#include "platform/ThreadNames.h"
#include "platform/vst3/JuceMessageThread.h"

using Platform::JuceMessageThread;

namespace {

bool WaitUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/** JUCE's answer, which the module's own lock-free answer must give too. */
bool IsMessageThread()
{
    const bool juceSays = juce::MessageManager::getInstance()->isThisTheMessageThread();
    EXPECT_EQ(JuceMessageThread::IsMessageThread(), juceSays) << "the lock-free answer";
    return juceSays;
}

class MessageThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JuceMessageThread::Enable();
        mUser.Acquire();
        ASSERT_TRUE(JuceMessageThread::IsServing());
    }
    void TearDown() override
    {
        mUser.Release();
        JuceMessageThread::Disable();
        // JUCE's message thread is the test's again for what JUCE's shutdown needs.
        JuceMessageThread::BecomeMessageThread();
    }

    /** Posts a message that runs `body`; answers a flag set once it has run. */
    static std::shared_ptr<std::atomic<bool>> Post(std::function<void()> body)
    {
        auto ran = std::make_shared<std::atomic<bool>>(false);
        juce::MessageManager::callAsync([body = std::move(body), ran] {
            body();
            ran->store(true);
        });
        return ran;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    JuceMessageThread::User mUser;
};

// Two host threads make calls while the module's thread runs a stream of messages: no call
// overlaps a message or another call, each runs as JUCE's message thread, and the messages run on
// the module's thread, a host call made inside one going straight on.
TEST_F(MessageThreadTest, HostCallsNeverOverlapAMessageOrEachOther)
{
    std::atomic<int> inMessage{0};
    std::atomic<int> inHostCall{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> notMessageThread{0};
    std::atomic<int> messagesOffTheThread{0};
    constexpr int kMessages = 400;
    std::atomic<int> messagesRun{0};
    for (int i = 0; i < kMessages; ++i)
        Post([&] {
            ++inMessage;
            overlaps += inHostCall.load() != 0 ? 1 : 0;
            messagesOffTheThread += ThreadNames::Current() != JuceMessageThread::kThreadName ? 1 : 0;
            const JuceMessageThread::HostCall nested; // a host's synchronous call back, on this thread
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
            while (std::chrono::steady_clock::now() < until) {
            }
            --inMessage;
            ++messagesRun;
        });
    const auto host = [&] {
        for (int call = 0; call < 200; ++call) {
            const JuceMessageThread::HostCall hostCall;
            ++inHostCall;
            overlaps += inMessage.load() != 0 || inHostCall.load() != 1 ? 1 : 0;
            notMessageThread += IsMessageThread() ? 0 : 1;
            {
                const JuceMessageThread::HostCall nested;
                notMessageThread += IsMessageThread() ? 0 : 1;
            }
            --inHostCall;
            std::this_thread::yield();
        }
    };
    std::thread first(host);
    std::thread second(host);
    first.join();
    second.join();
    EXPECT_TRUE(WaitUntil([&] { return messagesRun.load() == kMessages; })) << messagesRun.load();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(notMessageThread.load(), 0);
    EXPECT_EQ(messagesOffTheThread.load(), 0);
}

// Entry points hosts also call from their audio threads take part only on the host's UI thread:
// elsewhere they neither wait for a message nor become JUCE's message thread.
TEST_F(MessageThreadTest, CallsFromAnyThreadTakePartOnlyOnTheHostsUiThread)
{
    {
        const JuceMessageThread::HostCall uiCall; // the test's thread is the host's UI thread
    }
    std::atomic<bool> inMessage{false};
    std::atomic<bool> release{false};
    auto ran = Post([&] {
        inMessage = true;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!release.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
    });
    ASSERT_TRUE(WaitUntil([&] { return inMessage.load(); }));
    std::atomic<bool> done{false};
    bool wasMessageThread = true;
    std::thread audio([&] {
        const JuceMessageThread::HostCall anyCall(JuceMessageThread::Caller::kAnyThread);
        wasMessageThread = IsMessageThread();
        done = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return done.load(); })) << "the audio thread's call waited for a message";
    release = true;
    audio.join();
    EXPECT_FALSE(wasMessageThread);
    ASSERT_TRUE(WaitUntil([&] { return ran->load(); }));

    const JuceMessageThread::HostCall anyCallOnTheUiThread(JuceMessageThread::Caller::kAnyThread);
    EXPECT_TRUE(IsMessageThread());
}

// A host loop takes over at once: the module's thread is stopped and joined, the caller is JUCE's
// message thread and dispatches itself; the last loop's end gives the messages back to the
// module's thread. Host loops counted, so only the last stop hands back.
TEST_F(MessageThreadTest, HostLoopsTakeOverAndTheLastGivesBack)
{
    JuceMessageThread::HostLoopStarted();
    JuceMessageThread::HostLoopStarted();
    EXPECT_FALSE(JuceMessageThread::IsServing());
    EXPECT_EQ(JuceMessageThread::ThreadId(), std::thread::id());
    EXPECT_TRUE(IsMessageThread());
    std::string ranOn;
    auto ran = Post([&] { ranOn = ThreadNames::Current(); });
    EXPECT_TRUE(WaitUntil([&] {
        JuceMessageThread::DispatchPending();
        return ran->load();
    }));
    EXPECT_EQ(ranOn, ThreadNames::Current());

    JuceMessageThread::HostLoopStopped();
    EXPECT_FALSE(JuceMessageThread::IsServing());
    JuceMessageThread::HostLoopStopped();
    EXPECT_TRUE(JuceMessageThread::IsServing());
    ran = Post([&] { ranOn = ThreadNames::Current(); });
    EXPECT_TRUE(WaitUntil([&] { return ran->load(); }));
    EXPECT_EQ(ranOn, JuceMessageThread::kThreadName);
}

// Starts and stops inside a host call, as an editor's frame does while the host sets it: the stop
// joins without waiting for the call, and a start serves only once the call has ended.
TEST_F(MessageThreadTest, StartsAndStopsInsideAHostCallKeepTheCallAlone)
{
    std::atomic<bool> inHostCall{false};
    std::atomic<bool> ranDuringTheCall{false};
    std::shared_ptr<std::atomic<bool>> ran;
    {
        const JuceMessageThread::HostCall hostCall;
        inHostCall = true;
        JuceMessageThread::HostLoopStarted();
        EXPECT_FALSE(JuceMessageThread::IsServing());
        JuceMessageThread::HostLoopStopped();
        EXPECT_TRUE(JuceMessageThread::IsServing());
        ran = Post([&] { ranDuringTheCall = inHostCall.load(); });
        // Time for the new thread to reach the message, were it not held back.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        inHostCall = false;
    }
    EXPECT_TRUE(WaitUntil([&] { return ran->load(); }));
    EXPECT_FALSE(ranDuringTheCall.load());
}

// The thread runs only in an entered module with users: the last user's end and the module's exit
// each stop and join it; a new user or entry starts it again.
TEST_F(MessageThreadTest, RunsOnlyWithUsersInAnEnteredModule)
{
    const auto threads = [] { return ThreadNames::Count(JuceMessageThread::kThreadName); };
    EXPECT_TRUE(WaitUntil([&] { return threads() == 1; }));
    mUser.Release();
    EXPECT_FALSE(JuceMessageThread::IsServing());
    EXPECT_TRUE(WaitUntil([&] { return threads() == 0; }));
    EXPECT_TRUE(IsMessageThread()) << "the caller is JUCE's message thread once the thread stopped";
    mUser.Acquire();
    EXPECT_TRUE(JuceMessageThread::IsServing());
    JuceMessageThread::Disable();
    EXPECT_FALSE(JuceMessageThread::IsServing());
    EXPECT_TRUE(WaitUntil([&] { return threads() == 0; }));
    JuceMessageThread::Enable();
    EXPECT_TRUE(JuceMessageThread::IsServing());
    EXPECT_TRUE(WaitUntil([&] { return threads() == 1; }));
}

} // namespace

namespace {

/** Runs `first` and `second` at once on two threads, `rounds` times, calling `check` on the
    calling thread after each round while both wait. */
void RaceInRounds(int rounds, const std::function<void(int)>& first, const std::function<void(int)>& second,
                  const std::function<void(int)>& check)
{
    std::atomic<int> arrived{0};
    std::atomic<int> done{0};
    std::atomic<int> checked{0};
    const auto racer = [&](const std::function<void(int)>& step) {
        for (int round = 0; round < rounds; ++round) {
            arrived.fetch_add(1);
            while (arrived.load() < 2 * (round + 1)) {
            }
            step(round);
            done.fetch_add(1);
            while (done.load() < 2 * (round + 1) || checked.load() <= round) {
            }
        }
    };
    std::thread one(racer, first);
    std::thread two(racer, second);
    for (int round = 0; round < rounds; ++round) {
        while (done.load() < 2 * (round + 1)) {
        }
        check(round);
        checked.store(round + 1);
    }
    one.join();
    two.join();
}

/** A plug-in instance's hold on the module: its entry (a VST2 instance's, from its creation to its
    close), and with `withUser` its use of the thread as well. */
class Instance
{
public:
    explicit Instance(bool withUser) : mWithUser(withUser) {}
    void Enter()
    {
        JuceMessageThread::EnterModule();
        if (mWithUser)
            mUser.Acquire();
    }
    void Leave()
    {
        if (mWithUser)
            mUser.Release();
        JuceMessageThread::LeaveModule();
    }

private:
    bool mWithUser;
    JuceMessageThread::User mUser;
};

// One instance's last exit (and user's end) on one thread while another's first entry (and user)
// begins on a second: whichever comes first, the thread serves the instance that lives. Without
// users of their own the two race on the entries alone, the module's own thread serving the
// fixture's user throughout.
TEST_F(MessageThreadTest, AnInstanceLeavingAsAnotherEntersLeavesTheThreadServing)
{
    for (const bool withUsers : {false, true}) {
        SCOPED_TRACE(withUsers ? "entries and users" : "entries");
        if (withUsers)
            mUser.Release();
        JuceMessageThread::Disable();
        ASSERT_FALSE(JuceMessageThread::IsServing());

        Instance instances[2] = {Instance(withUsers), Instance(withUsers)};
        instances[0].Enter();
        constexpr int kRounds = 1000;
        int notServing = 0;
        int messagesLost = 0;
        // Round r: instance r % 2 leaves on one thread as the other enters on the second.
        RaceInRounds(
            kRounds, [&](int round) { instances[round % 2].Leave(); },
            [&](int round) { instances[(round + 1) % 2].Enter(); },
            [&](int round) {
                notServing += JuceMessageThread::IsServing() ? 0 : 1;
                if (round % 100 != 0)
                    return;
                std::string ranOn;
                auto ran = Post([&] { ranOn = ThreadNames::Current(); });
                if (!WaitUntil([&] { return ran->load(); }) || ranOn != JuceMessageThread::kThreadName)
                    ++messagesLost;
            });
        EXPECT_EQ(notServing, 0) << "of " << kRounds << " rounds";
        EXPECT_EQ(messagesLost, 0) << "of " << kRounds / 100 << " looks";
        instances[kRounds % 2].Leave();
        EXPECT_FALSE(JuceMessageThread::IsServing()) << "the last exit stops the thread";
        EXPECT_TRUE(WaitUntil([] { return ThreadNames::Count(JuceMessageThread::kThreadName) == 0; }));
    }
}

// Entries nest: only the last exit stops the thread, and an exit without an entry stops it too.
TEST_F(MessageThreadTest, EntriesNestAndTheLastExitStopsTheThread)
{
    JuceMessageThread::EnterModule();
    JuceMessageThread::EnterModule();
    JuceMessageThread::LeaveModule();
    EXPECT_TRUE(JuceMessageThread::IsServing());
    JuceMessageThread::LeaveModule();
    EXPECT_FALSE(JuceMessageThread::IsServing());
    JuceMessageThread::LeaveModule();
    EXPECT_FALSE(JuceMessageThread::IsServing());
    JuceMessageThread::EnterModule();
    EXPECT_TRUE(JuceMessageThread::IsServing());
}

// An event that asks for itself again each time it runs keeps the thread busy round after round;
// a host call still waits for no more than the dispatch that runs when it comes.
TEST_F(MessageThreadTest, AHostCallWaitsOnlyForTheDispatchThatRuns)
{
    std::atomic<int> runs{0};
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ASSERT_GE(fd, 0);
    const auto signal = [fd] {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(fd, &one, sizeof one);
    };
    {
        // Inside a host call: the thread is woken to wait on the new descriptor once it ends.
        const JuceMessageThread::HostCall hostCall;
        juce::LinuxEventLoop::registerFdCallback(fd, [&runs, signal](int readable) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(readable, &count, sizeof count);
            ++runs;
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
            while (std::chrono::steady_clock::now() < until) {
            }
            signal();
        });
        signal();
    }
    ASSERT_TRUE(WaitUntil([&] { return runs.load() > 100; }));
    int mostRunsWaited = 0;
    for (int call = 0; call < 100; ++call) {
        const int before = runs.load();
        const JuceMessageThread::HostCall hostCall;
        mostRunsWaited = std::max(mostRunsWaited, runs.load() - before);
    }
    {
        const JuceMessageThread::HostCall hostCall;
        juce::LinuxEventLoop::unregisterFdCallback(fd);
    }
    ::close(fd);
    // The dispatch under way when the call came, and one begun as it came.
    EXPECT_LE(mostRunsWaited, 2);
}

// JUCE's Linux message queue runs in one dispatch every message it holds, those posted while it
// runs included: a host call that comes while the module's thread runs a backlog of JUCE's
// messages waits for the whole backlog, and for no message posted once it has its turn.
TEST_F(MessageThreadTest, AHostCallWaitsForJucesWholeQueuedBacklog)
{
    constexpr int kBacklog = 3000;
    constexpr int kPostedWhileRunning = 20;
    std::atomic<bool> started{false};
    std::atomic<bool> calling{false};
    std::atomic<int> messagesRun{0};
    // The first message holds the dispatch until the host's call has been asked for.
    Post([&] {
        started = true;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!calling.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        ++messagesRun;
    });
    for (int i = 1; i < kBacklog; ++i)
        Post([&, i] {
            ++messagesRun;
            if (i <= kPostedWhileRunning)
                Post([&] { ++messagesRun; });
        });
    int runBeforeTheCall = -1;
    std::shared_ptr<std::atomic<bool>> postedInTheCall;
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
    std::thread host([&] {
        calling = true;
        const JuceMessageThread::HostCall hostCall;
        runBeforeTheCall = messagesRun.load();
        postedInTheCall = Post([] {});
        EXPECT_FALSE(postedInTheCall->load()) << "a message posted in the call runs after it";
    });
    host.join();
    EXPECT_EQ(runBeforeTheCall, kBacklog + kPostedWhileRunning) << "the backlog and what it posted, all of it";
    EXPECT_TRUE(WaitUntil([&] { return postedInTheCall->load(); }));
}

// A host that calls without a pause still leaves the thread its turns.
TEST_F(MessageThreadTest, CallsWithoutAPauseLeaveTheThreadItsTurns)
{
    auto ran = Post([] {});
    bool ranBetweenCalls = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ranBetweenCalls && std::chrono::steady_clock::now() < end) {
        const JuceMessageThread::HostCall hostCall;
        ranBetweenCalls = ran->load();
    }
    EXPECT_TRUE(ranBetweenCalls);
}

} // namespace
