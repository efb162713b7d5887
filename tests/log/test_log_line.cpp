/*
 * Checks how a log line is laid out, which lines pass the filter and how a source location is
 * written. A call to Log first asks the category's threshold, then formats its arguments and sends
 * the composed line to standard output and to the optional hook. The logger is shared by the
 * tests, so those that depend on an empty table or on exact output start with a new one. The
 * location tests feed function signatures in as plain text, and also run the macros for real.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <thread>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "log/Log.h"
#include "log/LogLocation.h"
#include "log/LogTestSupport.h"
#include "platform/Platform.h"

namespace {

// One call of ComposeLine with the complete line it must return; the level goes in as a number and
// comes out as its name.
struct LineCase
{
    std::int32_t elapsedMs;
    std::uint32_t threadId;
    const char* category;
    int level;
    const char* message;
    const char* expected;
};

TEST(LogLine, LayoutPadsFieldsOnTheRightAndNeverCuts)
{
    // The minimum widths are 6 for the time, 5 for the thread, 15 for the category and 6 for the
    // level. Longer values push the rest to the right: 1234567 takes 7 places, and so does
    // "warning". A line feed inside the message is kept as it is.
    const LineCase cases[] = {
        {12, 1234, "init", 1, "hello", "[LOG] 12     | 1234  | init            | info   | hello\n"},
        {0, 7, "state", 0, "", "[LOG] 0      | 7     | state           | debug  | \n"},
        {1234567, 123456, "a_category_longer_than_15", 6, "x",
         "[LOG] 1234567 | 123456 | a_category_longer_than_15 | assert | x\n"},
        {-5, 1, "dsp", 2, "m", "[LOG] -5     | 1     | dsp             | notice | m\n"},
        {1, 1, "c", 3, "m", "[LOG] 1      | 1     | c               | warning | m\n"},
        {1, 1, "c", 4, "m", "[LOG] 1      | 1     | c               | error  | m\n"},
        {1, 1, "c", 5, "a\nb", "[LOG] 1      | 1     | c               | except | a\nb\n"},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(CLog::ComposeLine(c.elapsedMs, c.threadId, c.category, c.level, c.message), c.expected);
}

// Joins the received lines without a lock, so it suits a test that logs from a single thread.
class RecordingOutput : public CLog::Output
{
public:
    void Receive(const std::string& line) override { mLines += line; }
    std::string mLines;
};

TEST(LogLine, LogWritesOneLineWithThisThreadAndElapsedTimeToStdoutAndTheHook)
{
    CLog* log = FreshLogger();
    RecordingOutput hook;
    // The logger holds a plain pointer to this local object, so it must be set back to null before
    // the test ends.
    log->mOutput = &hook;
    const std::int64_t before = Platform::SystemTime100ns();
    CoutCapture capture;
    const int value = 42;
    // The arguments cover the kinds of value a line can hold, with numbers beyond 32 bits among
    // them. 1.0 / 3.0 comes out with six digits, booleans as 1 and 0, and a path in quotes with &
    // before each inner quote or &. The two macros each add a line of their own to the message.
    log->Log("init", 3, "text ", std::string("string "), 'c', ' ', -7, ' ',
             std::numeric_limits<std::uint32_t>::max(), ' ', std::int64_t(-9000000000), ' ',
             std::uint64_t(18000000000000000000ull), ' ', 0.5, ' ', 2.0f, ' ', 1.0 / 3.0, ' ', true, ' ',
             false, " ", boost::filesystem::path("a\"b&c"),
             HARVEN_LOG_VALUE(value), HARVEN_LOG_NAMED_VALUE("named", std::string("v")));
    const std::int64_t after = Platform::SystemTime100ns();
    log->mOutput = nullptr;

    const std::string line = capture.Text();
    ASSERT_EQ(line.rfind("[LOG] ", 0), 0u) << line;
    // "[LOG] " is six characters long, and stoi stops at the blank after the number.
    const std::int32_t ms = std::stoi(line.substr(6));
    // The exact time cannot be known, so it is bounded by clock readings taken before and after
    // the call. Dividing units of 100 ns by 10,000 gives milliseconds.
    EXPECT_GE(ms, (before - log->GetStartTime()) / 10000);
    EXPECT_LE(ms, (after - log->GetStartTime()) / 10000);
    const std::string message = "text string c -7 4294967295 -9000000000 18000000000000000000 0.5 2 "
                                "0.333333 1 0 \"a&\"b&&c\"\n[LOG] ## value = 42\n[LOG] ## named = v";
    EXPECT_EQ(line, CLog::ComposeLine(ms, Platform::CurrentThreadId(), "init", 3, message));
    EXPECT_EQ(hook.mLines, line);
}

TEST(LogLine, PointersAreWrittenInHexadecimal)
{
    CoutCapture capture;
    int object = 0;
    // The expected text comes from a stream too, because the address differs from run to run.
    std::ostringstream expected;
    expected << static_cast<const void*>(&object);
    CLog::Instance()->Log("gui", 4, static_cast<const void*>(&object));
    EXPECT_NE(capture.Text().find(" | " + expected.str() + "\n"), std::string::npos);
    EXPECT_EQ(expected.str().rfind("0x", 0), 0u);
}

/** Counts how often it is formatted. */
struct CountedValue
{
    // Copies of the value share the caller's counter through this pointer, so the int has to
    // outlive them all.
    int* mCount;
};
std::ostream& operator<<(std::ostream& stream, const CountedValue& value)
{
    ++*value.mCount;
    return stream << "counted";
}

TEST(LogFilter, UnconfiguredCategoryPassesFromWarningAndIsEnteredWithThreshold3)
{
    CLog* log = FreshLogger();
    int formatted = 0;
    CoutCapture capture;
    // Level 2 is below the threshold 3 given to an unknown category, so the line is dropped, but
    // the category is entered all the same.
    log->Log("newcategory", 2, CountedValue{&formatted});
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(formatted, 0) << "a dropped line formats nothing";
    EXPECT_EQ(log->GetCategoryThresholds(), (std::map<std::string, int>{{"newcategory", 3}}));

    log->Log("newcategory", 3, CountedValue{&formatted});
    EXPECT_EQ(formatted, 1);
    EXPECT_NE(capture.Text().find("| newcategory     | warning | counted\n"), std::string::npos);
}

TEST(LogFilter, ConfiguredThresholdsDecideWhichLevelsPass)
{
    TempFolder folder;
    const std::string conf = folder.Path() + "/log.conf";
    WriteTextFile(conf, "all debug\nnone assert\nmid error\n");
    // No new logger is needed here, because loading the file drops the categories entered earlier.
    CLog* log = CLog::Instance();
    {
        CoutCapture quiet;
        log->LoadConf(conf, "");
    }
    const struct
    {
        const char* category;
        int firstPassingLevel;
    } cases[] = {{"all", 0}, {"none", 6}, {"mid", 4}, {"other", 3}};
    // "other" is not in the file and so passes from 3, while "none" at 6 lets just the highest
    // level through.
    for (const auto& c : cases)
        for (int level = 0; level < CLog::kLevelCount; ++level)
            EXPECT_EQ(log->IsEnabled(c.category, level), level >= c.firstPassingLevel)
                << c.category << " at level " << level;
}

TEST(LogFilter, ConcurrentFirstUsesOfCategoriesKeepOneEntryEach)
{
    CLog* log = FreshLogger();
    std::vector<std::thread> threads;
    // Eight threads ask for the same 50 names, four times each per thread, so first uses of a name
    // can collide. A lost or doubled entry would change the table size.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([log] {
            for (int i = 0; i < 200; ++i)
                log->IsEnabled("category" + std::to_string(i % 50), 0);
        });
    for (std::thread& thread : threads)
        thread.join();
    const auto table = log->GetCategoryThresholds();
    EXPECT_EQ(table.size(), 50u);
    for (const auto& [name, threshold] : table)
        EXPECT_EQ(threshold, 3) << name;
}

} // namespace

namespace Outer::Inner {
struct Widget
{
    std::string Where(int& outLine) const
    {
        std::ostringstream stream;
        // The macro and __LINE__ must stay on one source line, or the reported number and the
        // expected one would differ.
        stream << HARVEN_LOG_LOCATION; outLine = __LINE__;
        return stream.str();
    }
};
} // namespace Outer::Inner

namespace {

TEST(LogLocation, LocatedFormShowsFileLineAndQualifiedFunction)
{
    int line = 0;
    const std::string where = Outer::Inner::Widget().Where(line);
    EXPECT_EQ(where, "test_log_line.cpp:" + std::to_string(line) + " [ Outer::Inner::Widget::Where ] ");
}

TEST(LogLocation, QualifiedNameDropsReturnTypeSpecifiersAndParameters)
{
    // The harder signatures hold blanks inside template arguments, operators whose < > or () are
    // neither brackets nor parameters, and "operatorish", which just starts like an operator. A
    // lambda is reported under the function that contains it.
    const struct
    {
        const char* signature;
        const char* name;
    } cases[] = {
        {"void Velmora::WrapperLib::BaseController::initialize(Steinberg::FUnknown*)",
         "Velmora::WrapperLib::BaseController::initialize"},
        {"N::S::S()", "N::S::S"},
        {"N::S::~S()", "N::S::~S"},
        {"virtual int N::S::v(int) const", "N::S::v"},
        {"static std::map<int, float> N::S::m()", "N::S::m"},
        {"bool N::S::operator<(const N::S&) const", "N::S::operator<"},
        {"bool N::S::operator>(const N::S&) const", "N::S::operator>"},
        {"N::S::operator bool() const", "N::S::operator bool"},
        {"void N::S::operator()(int)", "N::S::operator()"},
        {"N::S::operator()(int)::<lambda(int)>", "N::S::operator()"},
        {"T N::Q<T>::g(T) [with T = int]", "N::Q<T>::g"},
        {"std::vector<std::pair<int, int> > N::Q<T, U>::pairs(int) [with T = int; U = char]", "N::Q<T, U>::pairs"},
        {"void {anonymous}::anon()", "{anonymous}::anon"},
        {"int main()", "main"},
        {"main()::<lambda()>", "main"},
        {"void N::operatorish(int)", "N::operatorish"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLogLocation::QualifiedName(c.signature), c.name) << c.signature;

    EXPECT_EQ(CLogLocation::FileName("/a/b/File.cpp"), "File.cpp");
    EXPECT_EQ(CLogLocation::FileName("File.cpp"), "File.cpp");
}

TEST(LogLocation, EntryAndExitMacrosWriteTheLocatedFormWithExtraValues)
{
    CLog* log = CLog::Instance();
    CoutCapture capture;
    // The expected numbers are counted from the middle one of these three lines, so nothing may be
    // put between them: the exit macro is one line below it and the entry macro one above, which
    // is line - 2.
    HARVEN_LOG_IN("init", 3);
    const int line = __LINE__ + 1;
    HARVEN_LOG_OUT("init", 3, "extra ", 5);
    const std::string text = capture.Text();
    EXPECT_NE(text.find(" | In : test_log_line.cpp:" + std::to_string(line - 2) + " [ "), std::string::npos) << text;
    EXPECT_NE(text.find(" | Out : test_log_line.cpp:" + std::to_string(line) + " [ "), std::string::npos) << text;
    // Values passed to the macro follow the closing bracket of the location.
    EXPECT_NE(text.find(" ] extra 5\n"), std::string::npos) << text;
    (void)log;
}

} // namespace
