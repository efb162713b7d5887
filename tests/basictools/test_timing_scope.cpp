// The timing scope: the line it logs when it ends, in either unit.

#include "basictools/Timing.h"

#include "log/Log.h"
#include "log/LogTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Velmora::CTiming;

namespace
{

// Captures what the log receives while a timing object lives and checks the line it leaves behind.
// The recorder installs itself as the global log's output, and the fixture enables the "timing"
// category through a configuration file. Each test then lets a timing object end in an inner block
// before parsing the recorded line, because the line is written only when that object is
// destroyed.
class LineRecorder final : public CLog::Output
{
public:
    LineRecorder() { CLog::Instance()->mOutput = this; }
    // Detaches while the mutex and the lines still exist, so the log never keeps a pointer to a
    // destroyed recorder.
    ~LineRecorder() { CLog::Instance()->mOutput = nullptr; }

    void Receive(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(line);
    }
    std::vector<std::string> Lines()
    {
        // Returns a copy made under the lock, so the caller can read it while further lines
        // arrive.
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

class TimingScope : public ::testing::Test
{
protected:
    // The recorder is already attached here, so a line logged during parsing would break the count
    // of one in LoggedValue.
    void SetUp() override
    {
        const std::string conf = mFolder.Path() + "/log.conf";
        WriteTextFile(conf, "timing notice\n");
        CLog::Instance()->ParseConfFile(conf);
    }

    // The elapsed value of the single "timing" line "<name> : <value> <unit>".
    long long LoggedValue(const std::string& name, const std::string& unit)
    {
        const std::vector<std::string> lines = mLog.Lines();
        EXPECT_EQ(lines.size(), 1u);
        if (lines.empty())
            return -1;
        // " | timing <spaces>| notice | <name> : <digits> <unit>\n" at the end of the line.
        const std::string& line = lines.back();
        const std::string category = " | timing ";
        const std::string head = "| notice | " + name + " : ";
        const std::string tail = " " + unit + "\n";
        const size_t timing = line.find(category);
        const size_t at = line.rfind(head);
        // The npos and length checks come first, so the later offsets stay inside the line. For "
        // | timing | notice | Build GUI : 2512 micros\n" the part between head and tail is "2512".
        const bool framed = timing != std::string::npos && at != std::string::npos &&
                            at >= timing + category.size() && line.size() >= at + head.size() + tail.size() &&
                            line.compare(line.size() - tail.size(), tail.size(), tail) == 0 &&
                            line.find_first_not_of(' ', timing + category.size()) == at;
        const std::string digits =
            framed ? line.substr(at + head.size(), line.size() - tail.size() - at - head.size()) : std::string();
        // stoll alone would read "12.5" as 12 and throw on an empty text.
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        {
            ADD_FAILURE() << line;
            return -1;
        }
        return std::stoll(digits);
    }

    TempFolder mFolder;
    LineRecorder mLog;
};

} // namespace

TEST_F(TimingScope, MicrosecondsModeLogsMicros)
{
    {
        CTiming timing("Build GUI", false);
        EXPECT_EQ(timing.UnitText(), "micros");
        std::this_thread::sleep_for(std::chrono::microseconds(2500));
    }
    // A sleep lasts at least the time asked for but may run longer, so only a lower bound is
    // stable.
    EXPECT_GE(LoggedValue("Build GUI", "micros"), 2500);
}

TEST_F(TimingScope, MillisecondsModeLogsMs)
{
    {
        CTiming timing("Load presets", true);
        EXPECT_EQ(timing.UnitText(), "ms");
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        EXPECT_GE(timing.Elapsed(), 3);
    }
    EXPECT_GE(LoggedValue("Load presets", "ms"), 3);
}
