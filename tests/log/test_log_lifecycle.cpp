/*
 * Takes the logger through creation, shutdown and failed assertions, and judges it by the text on
 * standard output. Creating the instance starts a flush thread; destroying the logger, stopping
 * the thread directly or failing an assertion ends it. The stop messages belong to the thread and
 * appear once, whichever call comes first. A capture has to begin before the call whose messages
 * are compared.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "log/Log.h"
#include "log/LogTestSupport.h"
#include "platform/Platform.h"

namespace {

// These are the fixed beginnings of the two stop messages, including the last blank; the
// executable's path follows them in the output.
const std::string kStopAsked = "LOG - STOP THREAD asked ";
const std::string kFlushDone = "LOG FLUSH DONE ";

TEST(LogLifecycle, DestroyInstanceStopsTheThreadAndTheNextInstanceIsANewLogger)
{
    // Removes a logger left by an earlier test before the capture starts, so the captured text
    // begins with the new logger's own messages.
    CLog::DestroyInstance();
    CoutCapture capture;
    CLog* first = CLog::Instance();
    first->IsEnabled("init", 0);
    const std::int64_t firstStart = first->GetStartTime();
    EXPECT_EQ(capture.Text(), "#### Log engine initialization.\nLOG - START THREAD " + Platform::ExecutablePath() + "\n");

    capture.Clear();
    CLog::DestroyInstance();
    EXPECT_FALSE(CLog::HasInstance());
    const std::string path = Platform::ExecutablePath();
    EXPECT_EQ(capture.Text(), kStopAsked + path + "\n" + kFlushDone + path + "\n#### Log engine destruction.\n");

    capture.Clear();
    // A short pause makes sure that the two start times differ.
    Platform::Sleep(2);
    CLog* second = CLog::Instance();
    EXPECT_EQ(CountOf(capture.Text(), "#### Log engine initialization.\n"), 1);
    EXPECT_GT(second->GetStartTime(), firstStart);
    EXPECT_TRUE(second->GetCategoryThresholds().empty());
}

TEST(LogLifecycle, StoppingTheFlushThreadTwiceWritesTheStopMessagesOnce)
{
    // The instance is fetched before the capture, which keeps its start messages out of the
    // counts.
    CLog* log = CLog::Instance();
    CoutCapture capture;
    log->StopFlushThread();
    log->StopFlushThread();
    CLog::DestroyInstance(); // the destructor's stops find no thread either
    EXPECT_EQ(CountOf(capture.Text(), kStopAsked), 1);
    EXPECT_EQ(CountOf(capture.Text(), kFlushDone), 1);
    EXPECT_LT(capture.Text().find(kFlushDone), capture.Text().find("#### Log engine destruction."));
}

TEST(LogLifecycle, ConstructionClearsTheErrorStateOfStandardOutput)
{
    // The error state is cleared by construction, so an existing logger has to go first. With
    // badbit left set, std::cout would drop the line below.
    CLog::DestroyInstance();
    CoutCapture capture;
    std::cout.setstate(std::ios::badbit);
    CLog::Instance()->Log("init", 3, "after");
    EXPECT_TRUE(std::cout.good());
    EXPECT_NE(capture.Text().find("| after\n"), std::string::npos);
}

// Assertions -----------------------------------------------------------------------------------

class LogAssert : public ::testing::Test
{
protected:
    // A failed assertion stops the flush thread and may enter a category, so each test starts with
    // a new logger and an empty table.
    void SetUp() override { FreshLogger(); }

    void Configure(const std::string& confText)
    {
        const std::string conf = mFolder.Path() + "/log.conf";
        WriteTextFile(conf, confText);
        CoutCapture quiet;
        CLog::Instance()->LoadConf(conf, "");
    }

    TempFolder mFolder;
};

TEST_F(LogAssert, TrueConditionDoesNothing)
{
    CLog* log = CLog::Instance();
    CoutCapture capture;
    EXPECT_NO_THROW(log->Assert(true, "x > 0", 12, "File.cpp", "internal", "message"));
    EXPECT_EQ(capture.Text(), "");
    // A true condition returns before the category is looked up, so "internal" is not entered.
    EXPECT_TRUE(log->GetCategoryThresholds().empty());
}

TEST_F(LogAssert, UnconfiguredCategoryWritesTheLineStopsTheThreadAndThrowsTheExpression)
{
    CLog* log = CLog::Instance();
    CoutCapture capture;
    try {
        // The unknown category gets threshold 3, which lets both the error line and the exception
        // through. The exception carries just the expression; place and message are in the log
        // line.
        log->Assert(false, "x > 0", 12, "File.cpp", "internal", "message ", 3);
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "x > 0");
    }
    const std::string text = capture.Text();
    EXPECT_NE(text.find("| internal        | error  | assert fail  => x > 0\nat file : File.cpp +12\nmessage 3\n"),
              std::string::npos) << text;
    EXPECT_EQ(CountOf(text, kStopAsked), 1);
    // The failure is written before the thread is asked to stop.
    EXPECT_LT(text.find("assert fail"), text.find(kStopAsked));
    EXPECT_EQ(log->GetCategoryThresholds(), (std::map<std::string, int>{{"internal", 3}}));
}

TEST_F(LogAssert, ThresholdDecidesLineAndException)
{
    Configure("at4 error\nat5 except\nat6 assert\n");
    const struct
    {
        const char* category;
        bool writesLine;
        // The line counts as level 4 and the exception as level 5. Threshold 4 lets both through,
        // 5 only the exception and 6 neither.
        bool throws;
    } cases[] = {{"at4", true, true}, {"at5", false, true}, {"at6", false, false}};
    CLog* log = CLog::Instance();
    for (const auto& c : cases) {
        CoutCapture capture;
        bool threw = false;
        try {
            log->Assert(false, "ok", 1, "F.cpp", c.category);
        } catch (const std::logic_error&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws) << c.category;
        EXPECT_EQ(capture.Text().find("assert fail  => ok\nat file : F.cpp +1\n") != std::string::npos, c.writesLine)
            << c.category;
    }
}

TEST_F(LogAssert, ConfiguredAtAssertLevelStopsTheThreadAndReturns)
{
    Configure("quiet assert\n");
    CoutCapture capture;
    EXPECT_NO_THROW(CLog::Instance()->Assert(false, "cond", 7, "F.cpp", "quiet", "m"));
    EXPECT_EQ(capture.Text().find("assert fail"), std::string::npos);
    // Even with line and exception held back, the failed assertion still stops the flush thread.
    EXPECT_EQ(CountOf(capture.Text(), kStopAsked), 1);
    EXPECT_EQ(CountOf(capture.Text(), kFlushDone), 1);
}

} // namespace
