// The timing scope: the line it logs when it ends, in either unit.

#include "basictools/Timing.h"

#include "log/Log.h"
#include "log/LogTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using Velmora::CTiming;

namespace
{

class LineRecorder final : public CLog::Output
{
public:
    LineRecorder() { CLog::Instance()->mOutput = this; }
    ~LineRecorder() { CLog::Instance()->mOutput = nullptr; }

    void Receive(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(line);
    }
    std::vector<std::string> Lines()
    {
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
        std::smatch match;
        const std::regex pattern(" \\| timing +\\| notice \\| " + name + " : ([0-9]+) " + unit + "\n$");
        if (!std::regex_search(lines.back(), match, pattern))
        {
            ADD_FAILURE() << lines.back();
            return -1;
        }
        return std::stoll(match[1]);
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
