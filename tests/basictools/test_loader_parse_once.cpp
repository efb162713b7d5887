// The parse-once loader with real threads: one parse per path and module, callers that
// arrive during a parse wait for it, failed parses count as done, and parses of different
// paths never overlap.

#include "basictools/MultiThreadLoader.h"

#include "log/Log.h"
#include "log/LogTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using Velmora::MultiThreadLoader;

namespace
{

// Collects the message part of every log line and lets a test wait for a given message.
class LogRecorder final : public CLog::Output
{
public:
    LogRecorder() { CLog::Instance()->mOutput = this; }
    ~LogRecorder() { CLog::Instance()->mOutput = nullptr; }

    void Receive(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // "[LOG] time | thread | category | level | message\n"
        const std::size_t start = line.find(" | ", line.find(" | ", line.find(" | ", line.find(" | ") + 3) + 3) + 3);
        mMessages.push_back(line.substr(start + 3, line.size() - start - 4));
        mChanged.notify_all();
    }

    bool WaitFor(const std::string& message)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::seconds(20), [&] { return CountLocked(message) > 0; });
    }

    int Count(const std::string& message)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return CountLocked(message);
    }

    int CountStartingWith(const std::string& prefix)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        int count = 0;
        for (const std::string& m : mMessages)
            count += m.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

private:
    int CountLocked(const std::string& message) const
    {
        int count = 0;
        for (const std::string& m : mMessages)
            count += m == message ? 1 : 0;
        return count;
    }

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mMessages;
};

// What the parses of one test did, in order.
struct ParseJournal
{
    std::mutex mMutex;
    std::vector<std::string> mEvents;

    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mEvents.push_back(event);
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mEvents;
    }
};

// A loader whose parse records itself, can be held open until released, and can throw.
class TestLoader final : public MultiThreadLoader
{
public:
    enum class Outcome { kReturn, kThrowStandard, kThrowOther };

    TestLoader(ParseJournal& journal, Outcome outcome = Outcome::kReturn, std::shared_future<void> release = {})
        : mJournal(journal), mOutcome(outcome), mRelease(std::move(release))
    {
    }

    int32_t Parse() override
    {
        mJournal.Add("begin " + mPath);
        mStarted.set_value();
        if (mRelease.valid())
            mRelease.wait();
        mJournal.Add("end " + mPath);
        if (mOutcome == Outcome::kThrowStandard)
            throw std::runtime_error("broken markup");
        if (mOutcome == Outcome::kThrowOther)
            throw 42;
        return 0;
    }

    std::future<void> Started() { return mStarted.get_future(); }

private:
    ParseJournal& mJournal;
    Outcome mOutcome;
    std::shared_future<void> mRelease;
    std::promise<void> mStarted;
};

class ParseOnce : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string conf = mFolder.Path() + "/log.conf";
        WriteTextFile(conf, "description notice\ntiming notice\n");
        CLog::Instance()->ParseConfFile(conf);
    }

    TempFolder mFolder;
    LogRecorder mLog;
    ParseJournal mJournal;
};

} // namespace

TEST_F(ParseOnce, ConcurrentCallerWaitsForTheRunningParse)
{
    const std::string path = "/content/Instrument.xml";
    std::promise<void> release;
    TestLoader first(mJournal, TestLoader::Outcome::kReturn, release.get_future().share());
    std::future<void> firstStarted = first.Started();

    std::future<int32_t> firstResult = std::async(std::launch::async, [&] { return first.Load(path); });
    ASSERT_EQ(firstStarted.wait_for(std::chrono::seconds(20)), std::future_status::ready);

    TestLoader second(mJournal);
    std::future<int32_t> secondResult = std::async(std::launch::async, [&] { return second.Load(path); });
    ASSERT_TRUE(mLog.WaitFor("Init in progress, wait for join" + path));

    // The waiting caller cannot return before the parse it waits for has ended.
    EXPECT_EQ(secondResult.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    release.set_value();

    EXPECT_EQ(firstResult.get(), 0);
    EXPECT_EQ(secondResult.get(), MultiThreadLoader::kWaitedForParse);
    EXPECT_EQ(mLog.Count("Initialization done, exit"), 1);

    TestLoader third(mJournal);
    EXPECT_EQ(third.Load(path), MultiThreadLoader::kAlreadyLoaded);
    EXPECT_EQ(mLog.Count("File already initialized " + path), 1);

    EXPECT_EQ(mJournal.Events(), (std::vector<std::string>{"begin " + path, "end " + path}));
    EXPECT_EQ(mLog.Count("Read Content Structure with path " + path), 1);
    EXPECT_EQ(mLog.CountStartingWith("[XML] Time to read file : "), 1);
}

TEST_F(ParseOnce, FailedParseCountsAsDone)
{
    struct Case
    {
        TestLoader::Outcome mOutcome;
        std::string mPath;
        std::string mError;
    };
    const std::vector<Case> cases = {
        {TestLoader::Outcome::kThrowStandard, "a.xml", "[XML] Error on parse file a.xml : broken markup"},
        {TestLoader::Outcome::kThrowOther, "b.xml", "[XML] Error on parse file b.xml"},
    };
    for (const Case& c : cases)
    {
        TestLoader failing(mJournal, c.mOutcome);
        EXPECT_EQ(failing.Load(c.mPath), MultiThreadLoader::kParseFailed) << c.mPath;
        EXPECT_EQ(mLog.Count(c.mError), 1) << c.mPath;

        TestLoader later(mJournal);
        EXPECT_EQ(later.Load(c.mPath), MultiThreadLoader::kAlreadyLoaded) << c.mPath;
    }
    EXPECT_EQ(mJournal.Events(), (std::vector<std::string>{"begin a.xml", "end a.xml", "begin b.xml", "end b.xml"}));
}

TEST_F(ParseOnce, ParsesOfDifferentPathsDoNotOverlap)
{
    std::promise<void> release;
    TestLoader first(mJournal, TestLoader::Outcome::kReturn, release.get_future().share());
    std::future<void> firstStarted = first.Started();
    std::future<int32_t> firstResult = std::async(std::launch::async, [&] { return first.Load("x.xml"); });
    ASSERT_EQ(firstStarted.wait_for(std::chrono::seconds(20)), std::future_status::ready);

    TestLoader other(mJournal);
    std::future<void> otherStarted = other.Started();
    std::future<int32_t> otherResult = std::async(std::launch::async, [&] { return other.Load("y.xml"); });

    // While x.xml is being parsed, y.xml waits.
    EXPECT_EQ(otherStarted.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    release.set_value();

    EXPECT_EQ(firstResult.get(), 0);
    EXPECT_EQ(otherResult.get(), 0); // it parsed y.xml itself
    EXPECT_EQ(mJournal.Events(), (std::vector<std::string>{"begin x.xml", "end x.xml", "begin y.xml", "end y.xml"}));
}
