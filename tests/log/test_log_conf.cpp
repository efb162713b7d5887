/*
 * Feeds small log.conf texts to the logger and compares the category table, the echo on standard
 * output and the output file that result. The logger is a single shared instance, so the fixture
 * destroys it after each test to keep settings from leaking into the next. Loading a file with a
 * usable output entry also swaps the buffer of std::cout. The tests that do so destroy the logger
 * while their CoutCapture is still alive, so that the buffer handed back still exists.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <cctype>
#include <vector>

#include "log/Log.h"
#include "log/LogTestSupport.h"
#include "platform/Platform.h"
#include "processor/RealTimeProbe.h"

namespace {

using Table = std::map<std::string, int>;

/** True for "_yyyy_Mon_dd_hh-mm-ss", the day written with a leading '_' below 10. */
bool LooksLikeSuffix(const std::string& text)
{
    // In the pattern 9 stands for a digit, A for an upper-case letter, a for a lower-case one and
    // # for a digit or '_'; other characters stand for themselves. "_2027_Jan__5_07-00-00" passes
    // because its second '_' before the 5 meets the #.
    const std::string pattern = "_9999_Aaa_#9_99-99-99";
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The character tests of <cctype> are undefined for negative values, which a plain char
        // can hold, so the character is converted first.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool ok = pattern[i] == '9'   ? std::isdigit(c) != 0
                        : pattern[i] == 'A' ? std::isupper(c) != 0
                        : pattern[i] == 'a' ? std::islower(c) != 0
                        : pattern[i] == '#' ? (std::isdigit(c) != 0 || c == '_')
                                            : c == static_cast<unsigned char>(pattern[i]);
        if (!ok)
            return false;
    }
    return true;
}

/** A logger configured from a temporary log.conf, with standard output captured. */
class LogConf : public ::testing::Test
{
protected:
    // A bare output file name is placed on the Desktop of the home folder, so the home is moved to
    // a temporary folder before any load.
    void SetUp() override { Platform::SetHomeFolderOverride(mHome.Path()); }
    void TearDown() override
    {
        CLog::DestroyInstance(); // closes an output file before the folders go
        Platform::SetHomeFolderOverride("");
    }

    // Writes the text as log.conf, loads it and returns what was echoed meanwhile. It suits texts
    // without an output file: the capture ends on return, while a logger with an open file would
    // still hold that capture's buffer to give back later.
    std::string Load(const std::string& confText)
    {
        const std::string conf = mFolder.Path() + "/log.conf";
        WriteTextFile(conf, confText);
        CoutCapture capture;
        CLog::Instance()->LoadConf(conf, "");
        return capture.Text();
    }

    TempFolder mHome;
    TempFolder mFolder;
};

TEST_F(LogConf, LinesBecomeCategoryThresholds)
{
    // 3 + 260 = 263 characters come before "debug", so the cut removes the whole level word and
    // leaves "gui" alone, which is ignored like any one-word line.
    const std::string longLine = "gui" + std::string(260, ' ') + "debug"; // cut at 255: one token
    // The table numbers are levels: debug 0, info 1, notice 2, warning 3, error 4, except 5,
    // assert 6. A word that names no level gives 4. DebugAllFlag 1 sets the lines after it to 0,
    // so "init error" becomes 0 below the flag and stays 4 above it. The echoes are pieces to find
    // in the output; an empty list leaves the echo unchecked apart from the parsing header.
    const struct
    {
        const char* name;
        std::string text;
        Table table;
        std::vector<std::string> echoes;
    } cases[] = {
        {"levels and a comment", "init debug\ngui info\n// state debug\n", {{"init", 0}, {"gui", 1}},
         {"## Category : init         level : debug\n", "## Category : gui          level : info\n"}},
        {"debug-all before", "DebugAllFlag 1\ninit error\n", {{"init", 0}}, {"## DebugAllFlag : 1\n"}},
        {"debug-all after", "init error\nDebugAllFlag 1\n", {{"init", 4}}, {}},
        {"debug-all not a number", "DebugAllFlag yes\ninit error\n", {{"init", 4}}, {"## DebugAllFlag : yes\n"}},
        {"unknown level", "init verbose\n", {{"init", 4}}, {"Log level verbose not existing.\n"}},
        {"case-sensitive level", "init Debug\n", {{"init", 4}}, {"Log level Debug not existing.\n"}},
        {"blanks between", "init  debug\ngui\tinfo\n  state \t notice  \n", {{"init", 0}, {"gui", 1}, {"state", 2}}, {}},
        {"three words", "init debug extra\ngui info\n", {{"gui", 1}},
         {"## WARNING : this line is ignored as not well-formed init debug extra\n"}},
        {"one word", "lonely\n", {}, {"## WARNING : this line is ignored as not well-formed lonely\n"}},
        {"comment not in first column", "  // word\n", {{"//", 4}}, {"Log level word not existing.\n"}},
        {"blank lines", "\n   \n\t\t\n \t \ninit info\n", {{"init", 1}}, {}},
        {"CR LF endings", "init debug\r\ngui info\r\n", {{"init", 0}, {"gui", 1}}, {}},
        {"first line of a category wins", "init debug\ninit error\n", {{"init", 0}}, {}},
        {"long line is cut, the next is read", longLine + "\ninit info\n", {{"init", 1}},
         {"## WARNING : this line is ignored as not well-formed gui"}},
        {"last line without line feed", "init notice", {{"init", 2}}, {}},
    };
    // All cases load into the same logger, so an entry left over from the case before would show
    // up as a wrong table.
    for (const auto& c : cases) {
        const std::string echo = Load(c.text);
        EXPECT_EQ(CLog::Instance()->GetCategoryThresholds(), c.table) << c.name;
        for (const std::string& expected : c.echoes)
            EXPECT_NE(echo.find(expected), std::string::npos) << c.name << ": " << expected << "\nin:\n" << echo;
        // The header must appear once, which shows that a load parses the file a single time.
        EXPECT_EQ(CountOf(echo, "## Log Conf parsing ## \n"), 1) << c.name;
    }
}

TEST_F(LogConf, LoadingDropsCategoriesEnteredByUse)
{
    // The call is made for its side effect: asking about an unknown category enters it in the
    // table with threshold 3.
    CLog::Instance()->IsEnabled("used", 0);
    Load("init info\n");
    EXPECT_EQ(CLog::Instance()->GetCategoryThresholds(), (Table{{"init", 1}}));
}

// The audio thread may ask the filter: a known category's answer takes no lock and allocates
// nothing, before and after the table changes.
TEST_F(LogConf, TheLevelCheckOfAKnownCategoryTakesNoLock)
{
    if (!RealTimeProbe::Available())
        GTEST_SKIP() << "the counting allocator is not installed in this build";
    CLog* log = CLog::Instance();
    Load("midi notice\nprocess error\n");
    // This category enters by use and not from the file, so its threshold is 3 and a warning
    // passes below.
    log->IsEnabled("entered", 0);
    // The first round asks before "another" is added and the second after it, so both the loaded
    // table and its replacement are checked.
    for (int round = 0; round < 2; ++round) {
        {
            // The probe covers just this block, which keeps the work of adding a category out of
            // its counts. A failing check inside the block builds a message and may raise the
            // counts as well.
            RealTimeProbe probe;
            // A level passes when it is at least the threshold: with midi at 2, notice (2) passes
            // and info (1) does not; with process at 4, warning (3) does not.
            EXPECT_TRUE(log->IsEnabled("midi", CLog::kLevelNotice));
            EXPECT_FALSE(log->IsEnabled("midi", CLog::kLevelInfo));
            EXPECT_FALSE(log->IsEnabled("process", CLog::kLevelWarning));
            EXPECT_TRUE(log->IsEnabled("entered", CLog::kLevelWarning));
            EXPECT_EQ(probe.NewCalls() + probe.MallocCalls(), 0u);
            EXPECT_EQ(probe.Locks(), 0u);
        }
        log->IsEnabled("another", 0); // a new category publishes a new table
    }
    EXPECT_EQ(log->GetCategoryThresholds(), (Table{{"another", 3}, {"entered", 3}, {"midi", 2}, {"process", 4}}));
}

TEST_F(LogConf, MissingOrEmptyPathLeavesNoCategoryAndNoOutputFile)
{
    CLog* log = CLog::Instance();
    // Puts an entry in the table first, so that the empty table at the end shows that a load
    // clears it even when the file is missing.
    log->IsEnabled("used", 0);
    CoutCapture capture;
    const std::string missing = mFolder.Path() + "/missing.conf";
    log->LoadConf(missing, "");
    // The parentheses at the end hold the output file's name, which is empty because no file was
    // read and no default was given.
    EXPECT_EQ(capture.Text(), "## Config File : " + missing + "\nConf file " + missing +
                                  " not found.\n## Final Output File : \n#### Output file not open ()\n");
    EXPECT_TRUE(log->GetCategoryThresholds().empty());

    // The same logger loads again; an empty path is reported with a line of its own and is not
    // looked up as a missing file.
    capture.Clear();
    log->LoadConf("", "");
    EXPECT_EQ(capture.Text(), "#### Log conf file empty.\n## Final Output File : \n#### Output file not open ()\n");
}

TEST_F(LogConf, BareOutputFileGoesToTheDesktopAndTakesStandardOutputUntilTheLoggerEnds)
{
    const std::string desktop = mHome.Path() + "/Desktop";
    // The folder has to exist beforehand, because the logger does not create missing folders for
    // its output file.
    boost::filesystem::create_directories(desktop);
    const std::string file = desktop + "/trace.txt";

    CoutCapture capture;
    const std::string conf = mFolder.Path() + "/log.conf";
    WriteTextFile(conf, "OutputFile trace.txt\nExtendedFilename 0\n");
    CLog::Instance()->LoadConf(conf, "");
    // From here on std::cout writes into the file, so the next log line must not reach the
    // capture.
    EXPECT_EQ(std::cout.rdbuf() == capture.Buffer(), false);
    CLog::Instance()->Log("init", 3, "into the file");
    // Destroying the logger closes the file, so that it can be read in full, and puts the captured
    // buffer back. Both have to happen before the checks that follow.
    CLog::DestroyInstance();
    EXPECT_EQ(std::cout.rdbuf(), capture.Buffer()) << "standard output is given back";

    const std::string echo = capture.Text();
    EXPECT_NE(echo.find("## OutputFile : trace.txt\n## ExtendedFilename : 0\n"), std::string::npos) << echo;
    EXPECT_NE(echo.find("## Final Output File : " + file + "\n"), std::string::npos) << echo;
    EXPECT_EQ(echo.find("into the file"), std::string::npos);

    const std::string written = ReadTextFile(file);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // file begins with the redirection message.
    EXPECT_EQ(written.rfind("#### Stdout redirected to file " + file + "\n", 0), 0u) << written;
    EXPECT_NE(written.find("| init            | warning | into the file\n"), std::string::npos) << written;
    // The destruction message is in the file as well, so standard output is given back after that
    // message is written.
    EXPECT_NE(written.find("#### Log engine destruction.\n"), std::string::npos) << written;
}

TEST_F(LogConf, OutputFileWithAFolderIsKeptAndGetsTheStartTimeSuffix)
{
    const std::string base = mFolder.Path() + "/out.log";
    CoutCapture capture;
    const std::string conf = mFolder.Path() + "/log.conf";
    WriteTextFile(conf, "OutputFile " + base + "\n"); // the suffix flag is on by default
    CLog* log = CLog::Instance();
    log->LoadConf(conf, "");

    // The start time counts units of 100 ns, so dividing by 10,000,000 gives seconds. The file
    // name uses the logger's start and not the moment of loading, so the expected suffix is exact
    // even when the load falls in a later second.
    const std::time_t seconds = static_cast<std::time_t>(log->GetStartTime() / 10000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    const std::string suffix = CLog::FileNameTimeSuffix(local);
    EXPECT_TRUE(LooksLikeSuffix(suffix)) << suffix;
    // The suffix comes after the extension, as in out.log_2027_Jan__5_07-00-00.
    EXPECT_NE(capture.Text().find("## Final Output File : " + base + suffix + "\n"), std::string::npos);
    CLog::DestroyInstance();
    EXPECT_TRUE(boost::filesystem::exists(base + suffix));
}

TEST_F(LogConf, DefaultOutputOverridesTheFileEntry)
{
    const std::string chosen = mFolder.Path() + "/chosen.log";
    const std::string conf = mFolder.Path() + "/log.conf";
    WriteTextFile(conf, "OutputFile other.log\nExtendedFilename 0\n");
    CoutCapture capture;
    // The second argument wins over the OutputFile entry, while the file is still parsed, and with
    // ExtendedFilename 0 the name stays without a suffix.
    CLog::Instance()->LoadConf(conf, chosen);
    CLog::DestroyInstance();
    EXPECT_NE(capture.Text().find("## Final Output File : " + chosen + "\n"), std::string::npos);
    EXPECT_TRUE(boost::filesystem::exists(chosen));
}

TEST_F(LogConf, UnopenableOutputFileLeavesStandardOutputAlone)
{
    // The parent folders do not exist, so opening fails; the name is still reported and std::cout
    // keeps the buffer it had.
    const std::string target = mFolder.Path() + "/no/such/folder/x.log";
    CoutCapture capture;
    const std::string conf = mFolder.Path() + "/log.conf";
    WriteTextFile(conf, "OutputFile " + target + "\nExtendedFilename 0\n");
    CLog::Instance()->LoadConf(conf, "");
    EXPECT_EQ(std::cout.rdbuf(), capture.Buffer());
    EXPECT_NE(capture.Text().find("#### Output file not open (" + target + ")\n"), std::string::npos);
}

TEST(LogConfSuffix, CalendarTextBecomesTheFileNameSuffix)
{
    // std::tm counts years from 1900 and months from 0, so month 11 is December.
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 20;
    time.tm_wday = 0;
    time.tm_hour = 13;
    time.tm_min = 21;
    time.tm_sec = 9;
    EXPECT_EQ(CLog::FileNameTimeSuffix(time), "_2026_Dec_20_13-21-09");
    // A day below 10 is filled with '_' and not '0', which together with the separator gives
    // "Jan__5"; hours, minutes and seconds are filled with zeros.
    time.tm_mday = 5;
    time.tm_wday = 6;
    time.tm_hour = 7;
    time.tm_min = 0;
    time.tm_sec = 0;
    time.tm_mon = 0;
    time.tm_year = 2027 - 1900;
    EXPECT_EQ(CLog::FileNameTimeSuffix(time), "_2027_Jan__5_07-00-00");
}

} // namespace
