/*
 * Checks how the Resources singleton finds files by building the real object over a temporary home
 * folder and comparing its search list, results and log text. The fixture works out the expected
 * folders from the running executable's path, so the tests hold wherever the binary lies. FindFile
 * looks in the explicitly set resources folder first, then walks the search list, which stays
 * empty until something needs it. Since the instance is shared by the whole process, the fixture
 * destroys it around each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "log/Log.h"
#include "log/LogTestSupport.h"
#include "platform/Platform.h"

namespace {

using Velmora::Resources;

/** Resources built over a temporary home folder; files created by a test are removed after it. */
class ResourcesSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The override and the destruction both come before a test's first Instance() call, so the
        // new object starts with an empty list and under the temporary home.
        Platform::SetHomeFolderOverride(mHome.Path());
        Resources::DestroyInstance();
        mBinaryFolder = PathTools::ParentFolder(Platform::ExecutablePath()) + "/";
        // Unlike the binary and product folders, this one gets no "/" appended here, so the
        // expectations add it themselves.
        mParentFolder = PathTools::ParentFolder(mBinaryFolder);
        mProductFolder = mHome.Path() + "/.local/share/Velmora/" + PathTools::FileName(Platform::ExecutablePath()) + "/";
        // The process id keeps parallel runs apart, because some tests place this file in the
        // executable's real folder.
        mName = "harven-resources-" + std::to_string(getpid()) + ".txt";
    }
    void TearDown() override
    {
        for (const std::string& path : mCreated) {
            // The error_code overload does not throw, so one failed removal cannot stop the rest
            // of the cleanup.
            boost::system::error_code ignored;
            boost::filesystem::remove(path, ignored);
        }
        Resources::DestroyInstance();
        Platform::SetHomeFolderOverride("");
    }

    /** Creates the test's file in `folder` and returns the folder. */
    std::string Place(const std::string& folder)
    {
        // Plain concatenation: `folder` must already end with a separator, or the file lands
        // beside the folder under a joined name.
        WriteTextFile(folder + mName, "x");
        mCreated.push_back(folder + mName);
        return folder;
    }

    TempFolder mHome;
    TempFolder mResources;
    std::string mBinaryFolder, mParentFolder, mProductFolder, mName;
    std::vector<std::string> mCreated;
};

TEST_F(ResourcesSearch, DefaultListOrderFollowsTheModuleAndProgramDataFolders)
{
    Resources* resources = Resources::Instance();
    EXPECT_EQ(resources->GetProgramDataFolder(), mHome.Path() + "/.local/share");
    EXPECT_TRUE(resources->GetSearchPaths().empty()) << "built on first need";
    EXPECT_TRUE(resources->BuildSearchPaths());
    // Entries are compared as exact strings, so the doubled slash in the last one (the product
    // folder ends with "/" and "/resources/" follows) is part of the expectation. The "" entry
    // leaves a name as it was given.
    const std::vector<std::string> expected = {
        mBinaryFolder,
        mBinaryFolder + "resources/",
        mParentFolder + "/resources/",
        mParentFolder + "/",
        "",
        mProductFolder,
        mProductFolder + "/resources/",
    };
    EXPECT_EQ(resources->GetSearchPaths(), expected);
}

TEST_F(ResourcesSearch, FindFileTriesTheResourcesFolderFirstThenTheListInOrder)
{
    Resources* resources = Resources::Instance();
    resources->SetResourcesFolder(mResources.Path());
    const std::string resourcesFolder = mResources.Path() + "/";
    // A marker value: it shows that a failed search does not write to the output argument.
    std::string folder = "before";

    // Nowhere yet: not found, the folder unchanged, every list candidate reported at level 3.
    {
        CoutCapture capture;
        EXPECT_FALSE(resources->FindFile(mName, folder, true));
        EXPECT_EQ(folder, "before");
        std::string tried;
        // Rebuilds the report from the list that the search has just filled, one candidate a line.
        // Each line ends with a newline and the message adds another, so a blank line closes it.
        for (const std::string& path : resources->GetSearchPaths())
            tried += path + mName + "\n";
        const std::string text = capture.Text();
        EXPECT_NE(text.find("| description     | warning | [CONF] File not found on " + tried + "\n"), std::string::npos)
            << text;
        // The resources folder is searched too, but the report leaves it out.
        EXPECT_EQ(text.find(resourcesFolder + mName), std::string::npos);
    }
    {
        CoutCapture capture;
        EXPECT_FALSE(resources->FindFile(mName, folder, false));
        EXPECT_EQ(capture.Text(), "") << "level 1 without the warning flag";
    }

    // A folder of that name does not count.
    boost::filesystem::create_directories(mProductFolder + "resources/" + mName);
    boost::filesystem::create_directories(mProductFolder + mName);
    EXPECT_FALSE(resources->FindFile(mName, folder, false));

    // Each placement wins over the ones placed before it (later in the order).
    boost::filesystem::remove(mProductFolder + mName);
    // Only the last folder of each path is removed; its parents stay, and Place() needs them to
    // write into.
    boost::filesystem::remove(mProductFolder + "resources/" + mName);
    // Runs from lowest to highest priority: list entries 6, 5, 3 and 0, then the resources folder,
    // which precedes the list. Earlier files stay in place, so each hit proves that the new place
    // beats those before it.
    const std::vector<std::string> order = {mProductFolder + "/resources/", mProductFolder, mParentFolder + "/",
                                            mBinaryFolder, resourcesFolder};
    for (const std::string& place : order) {
        Place(place);
        ASSERT_TRUE(resources->FindFile(mName, folder, true)) << place;
        EXPECT_EQ(folder, place);
    }
}

TEST_F(ResourcesSearch, FoundLineAndAbsoluteNamesThroughTheEmptyEntry)
{
    Resources* resources = Resources::Instance();
    // The resources folder is never set in this test, so only the "" entry can lead to this file:
    // "" plus the absolute name is the name itself, and `folder` comes back empty.
    const std::string absolute = mResources.Path() + "/abs.txt";
    WriteTextFile(absolute, "x");
    const std::string conf = mResources.Path() + "/log.conf";
    WriteTextFile(conf, "description info\n");
    {
        CoutCapture quiet;
        // The found line has info level, which this configuration lets through. Output from
        // loading goes to `quiet`, not to the capture checked below.
        CLog::Instance()->LoadConf(conf, "");
    }
    CoutCapture capture;
    std::string folder = "before";
    ASSERT_TRUE(resources->FindFile(absolute, folder, true));
    EXPECT_EQ(folder, "");
    EXPECT_NE(capture.Text().find("| description     | info   | [CONF] File found on " + absolute + "\n"),
              std::string::npos) << capture.Text();
}

TEST_F(ResourcesSearch, SetResourcesFolderEndsTheFolderWithASeparator)
{
    Resources* resources = Resources::Instance();
    // Only "/" counts as a closing separator: "/a/b/" is stored as it is, while "C:\x\" still gets
    // a slash.
    const struct
    {
        const char* folder;
        const char* stored;
    } cases[] = {{"/a/b", "/a/b/"}, {"/a/b/", "/a/b/"}, {"C:\\x\\", "C:\\x\\/"}, {"rel", "rel/"}};
    for (const auto& c : cases) {
        resources->SetResourcesFolder(c.folder);
        EXPECT_EQ(resources->GetResourcesFolder(), c.stored) << c.folder;
    }

    // An empty folder stays empty instead of becoming "/", and reading it back logs the error.
    resources->SetResourcesFolder("");
    CoutCapture capture;
    EXPECT_EQ(resources->GetResourcesFolder(), "");
    EXPECT_NE(capture.Text().find("| description     | error  | Resources Folder not yet defined\n"), std::string::npos);
}

TEST_F(ResourcesSearch, AddNewResourcesPathPutsTheFolderFrontOnceAndMakesItCurrent)
{
    Resources* resources = Resources::Instance();
    resources->AddNewResourcesPath("/A");
    resources->AddNewResourcesPath("/A");
    // Held by reference, so the checks after later calls see the live list. The first call built
    // the 7 default entries and added "/A/", making 8; the repeated call added nothing.
    const std::vector<std::string>& paths = resources->GetSearchPaths();
    ASSERT_EQ(paths.size(), 8u);
    EXPECT_EQ(paths.front(), "/A/");
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/A/"), 1);
    EXPECT_EQ(paths[1], mBinaryFolder);
    EXPECT_EQ(resources->GetResourcesFolder(), "/A/");

    resources->AddNewResourcesPath(mBinaryFolder); // an existing entry moves to the front
    EXPECT_EQ(paths.size(), 8u);
    EXPECT_EQ(paths[0], mBinaryFolder);
    EXPECT_EQ(paths[1], "/A/");

    // With a list already built, an empty folder changes neither the entries nor the current
    // folder.
    resources->AddNewResourcesPath("");
    EXPECT_EQ(paths.size(), 8u);
    EXPECT_EQ(resources->GetResourcesFolder(), mBinaryFolder);
}

TEST_F(ResourcesSearch, AddNewResourcesPathWithAnEmptyFolderOnlyBuildsTheList)
{
    Resources* resources = Resources::Instance();
    resources->AddNewResourcesPath("");
    EXPECT_EQ(resources->GetSearchPaths().size(), 7u);
    // Swallows the error line that the getter logs while no folder is defined.
    CoutCapture quiet;
    EXPECT_EQ(resources->GetResourcesFolder(), "");
}

TEST(ResourcesProductFolder, TheFolderAboveTheResourcesSkipsADataFolder)
{
    // The last component is dropped, and a "data" above it as well, which makes the result true:
    // "/P/data/resources" gives "/P". The match is case-sensitive, so "/P/Data/resources" gives
    // "/P/Data" and false. Backslashes come back as "/".
    const struct
    {
        const char* resources;
        const char* product;
        bool inData;
    } cases[] = {
        {"/P/data/resources", "/P", true},   {"/P/resources", "/P", false},        {"/P/resources/", "/P", false},
        {"/P/Data/resources", "/P/Data", false}, {"\\P\\data\\resources", "/P", true}, {"resources", "", false},
    };
    for (const auto& c : cases) {
        // The marker shows that the product folder is written even when the function returns
        // false, as with "resources", which yields "".
        std::string product = "unchanged";
        EXPECT_EQ(Resources::GetProductFolder(c.resources, product), c.inData) << c.resources;
        EXPECT_EQ(product, c.product) << c.resources;
    }
}

} // namespace
