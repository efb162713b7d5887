/*
 * Takes the process-wide object counter through one full generation and the start of another,
 * watching the logger that lives and dies with it. The first construction loads log.conf from the
 * resources folder, later ones just count up, and the destruction that reaches zero removes the
 * logger. The folders must be set before the first construction, and each construction needs a
 * matching destruction.
 */
#include <gtest/gtest.h>

#include "basictools/Resources.h"
#include "log/FirstCtorLastDtor.h"
#include "log/Log.h"
#include "log/LogTestSupport.h"
#include "platform/Platform.h"

namespace {

TEST(LogFirstCtor, FirstObjectReadsLogConfOnceAndTheLastDestroysTheLogger)
{
    TempFolder home;
    TempFolder resources;
    Platform::SetHomeFolderOverride(home.Path());
    Velmora::Resources::Instance()->SetResourcesFolder(resources.Path());
    const std::string conf = resources.Path() + "/log.conf";
    WriteTextFile(conf, "init debug\n");

    CoutCapture capture;
    CLog::Instance()->IsEnabled("used", 0); // the entry line before the hook creates the logger
    FirstCtorLastDtor::FirstCtor();
    EXPECT_NE(capture.Text().find("## Config File : " + conf + "\n"), std::string::npos) << capture.Text();
    EXPECT_NE(capture.Text().find("FirstCtor 1\n"), std::string::npos);
    // The category entered by use is gone, because the load replaced the table.
    EXPECT_EQ(CLog::Instance()->GetCategoryThresholds(), (std::map<std::string, int>{{"init", 0}}));

    capture.Clear();
    // The file now says error, yet the threshold stays 0 after the second construction, so the
    // file was not read again.
    WriteTextFile(conf, "init error\n");
    FirstCtorLastDtor::FirstCtor();
    EXPECT_EQ(capture.Text(), "FirstCtor 2\n");
    EXPECT_EQ(FirstCtorLastDtor::Id(), 2);
    EXPECT_EQ(CLog::Instance()->GetCategoryThresholds(), (std::map<std::string, int>{{"init", 0}}));

    capture.Clear();
    FirstCtorLastDtor::LastDtor("Last Destructor BaseProcessor");
    // The number is the count left over: 2 - 1 = 1, so the logger stays.
    EXPECT_EQ(capture.Text(), "Last Destructor BaseProcessor 1\n");
    EXPECT_TRUE(CLog::HasInstance());

    capture.Clear();
    FirstCtorLastDtor::LastDtor("Last Destructor BaseController");
    EXPECT_EQ(capture.Text().rfind("Last Destructor BaseController 0\n KILL\n", 0), 0u) << capture.Text();
    EXPECT_NE(capture.Text().find("#### Log engine destruction.\n"), std::string::npos);
    EXPECT_FALSE(CLog::HasInstance());
    EXPECT_EQ(FirstCtorLastDtor::Id(), 0);

    // A new generation reads the changed file into a new logger.
    capture.Clear();
    FirstCtorLastDtor::FirstCtor();
    EXPECT_EQ(CLog::Instance()->GetCategoryThresholds(), (std::map<std::string, int>{{"init", 4}}));
    EXPECT_NE(capture.Text().find("FirstCtor 1\n"), std::string::npos);
    // Brings the counter back to 0 and destroys the second logger, so nothing is left for a later
    // test.
    FirstCtorLastDtor::LastDtor("Last Destructor BaseController");
    Platform::SetHomeFolderOverride("");
}

} // namespace
