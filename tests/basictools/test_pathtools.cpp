/*
 * Checks the path helpers in two ways: the text functions against tables of inputs and expected
 * results, and the functions that ask the system against the running program and a temporary home
 * folder. The module path gets a second check in a child process, for which the last test starts
 * this same program again with a filter that selects ChildWritesModulePath. The two sides share an
 * environment variable that names an output file; the child writes its path there and the parent
 * compares it with its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "basictools/PathTools.h"
#include "log/LogTestSupport.h"
#include "platform/Platform.h"

namespace {

struct Case
{
    const char* input;
    const char* expected;
};

TEST(PathTools, TrimTrailingSeparators)
{
    // Slashes and backslashes are cut in any mixture, and a text of separators alone becomes
    // empty, so the root folder "/" does not survive.
    const Case cases[] = {{"/a/b/", "/a/b"}, {"/a/b\\/\\", "/a/b"}, {"/a/b", "/a/b"}, {"///", ""}, {"", ""},
                          {"\\", ""}, {"a", "a"}};
    for (const Case& c : cases)
        EXPECT_EQ(PathTools::TrimTrailingSeparators(c.input), c.expected) << c.input;
}

TEST(PathTools, ParentFolder)
{
    // Trailing separators go first, so "/a/b/" gives "/a" and not "/a/b". Backslashes come back as
    // slashes, and a name directly below the root has an empty parent.
    const Case cases[] = {{"/a/b/c.txt", "/a/b"}, {"/a/b/", "/a"},      {"C:\\A\\B\\plug.dll", "C:/A/B"},
                          {"C:/A/B/", "C:/A"},     {"file.txt", ""},    {"", ""},
                          {"/top", ""},            {"a\\b/c//", "a/b"}};
    for (const Case& c : cases)
        EXPECT_EQ(PathTools::ParentFolder(c.input), c.expected) << c.input;
}

TEST(PathTools, FileNameAndRemoveExtensionAndExtension)
{
    // Unlike ParentFolder, this splits at slashes alone: a backslash stays part of the name.
    const Case names[] = {{"/a/b/c.txt", "c.txt"}, {"c.txt", "c.txt"}, {"/a/b/", ""}, {"a\\b", "a\\b"}};
    for (const Case& c : names)
        EXPECT_EQ(PathTools::FileName(c.input), c.expected) << c.input;

    // Just the last dot of the last path part counts, so a dot in a folder's name is left alone,
    // while ".hidden" is all extension and leaves nothing.
    const Case stems[] = {{"file.tar.gz", "file.tar"}, {"a.b/file", "a.b/file"}, {"/x/y.png", "/x/y"},
                          {"noext", "noext"},          {".hidden", ""},          {"dir.d/", "dir.d/"}};
    for (const Case& c : stems)
        EXPECT_EQ(PathTools::RemoveExtension(c.input), c.expected) << c.input;

    const Case extensions[] = {{"meter.png", ".png"}, {"file.tar.gz", ".gz"}, {"a.b/file", "a.b/file"}, {"x.", "."}};
    for (const Case& c : extensions)
        EXPECT_EQ(PathTools::Extension(c.input), c.expected) << c.input;
    // Text without a dot throws, whereas RemoveExtension returns it unchanged, so callers must
    // know that there is a dot or catch this.
    EXPECT_THROW(PathTools::Extension("no/extension"), std::out_of_range);
}

TEST(PathTools, RemoveLibPrefixReplaceAllAndDriveLetter)
{
    EXPECT_EQ(PathTools::RemoveLibPrefix("libharvenProcessor.so"), "harvenProcessor.so");
    EXPECT_EQ(PathTools::RemoveLibPrefix("harven"), "harven");
    EXPECT_EQ(PathTools::RemoveLibPrefix("li"), "li");

    EXPECT_EQ(ReplaceAll("a b  c", " ", "_"), "a_b__c");
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa") << "inserted text is not searched again";
    EXPECT_EQ(ReplaceAll("abab", "ab", ""), "");
    // An empty search text would match at every position, so it has to leave the text as it is.
    EXPECT_EQ(ReplaceAll("text", "", "x"), "text");

    // The letter is raised only at the start of the text and when both a colon and a separator
    // follow it.
    const Case drives[] = {{"c:\\x", "C:\\x"}, {"c:/x", "C:/x"}, {"c:x", "c:x"}, {"c:", "c:"}, {"/c:/x", "/c:/x"}};
    for (const Case& c : drives)
        EXPECT_EQ(UpperCaseDriveLetter(c.input), c.expected) << c.input;
}

TEST(PathTools, ModulePathSeparatorAndKnownFolders)
{
    EXPECT_EQ(GetDyLibFullPath(), Platform::ExecutablePath()); // the library is linked into this program
    EXPECT_EQ(GetPathSeparator(), "/");

    TempFolder home;
    // Must precede the folder lookups, which resolve against this home. The empty override at the
    // end keeps it from reaching later tests in the same process.
    Platform::SetHomeFolderOverride(home.Path());
    std::string desktop = "unchanged";
    ASSERT_TRUE(GetKnownFolderPathA(Platform::KnownFolder::Desktop, desktop));
    EXPECT_EQ(desktop, home.Path() + "/Desktop");
    std::string data;
    ASSERT_TRUE(GetKnownFolderPathA(Platform::KnownFolder::ProgramData, data));
    EXPECT_EQ(data, home.Path() + "/.local/share");
    Platform::SetHomeFolderOverride("");
}

// Run as a child by the next test: writes the module path to the file the environment names.
TEST(PathTools, ChildWritesModulePath)
{
    // Unset in an ordinary run of the suite, where this test skips itself.
    const char* out = std::getenv("HARVEN_MODULE_PATH_OUT");
    if (out == nullptr)
        GTEST_SKIP() << "runs only as the child of ModulePathOfAProgramStartedUnderABareName";
    std::ofstream(out) << GetDyLibFullPath();
}

TEST(PathTools, ModulePathOfAProgramStartedUnderABareName)
{
    // A shell starts a program found through PATH with its bare name as argv[0]; the module path
    // must still be the program's real one, wherever the current folder is.
    const std::string program = Platform::ExecutablePath();
    const std::string folder = program.substr(0, program.rfind('/'));
    const std::string name = program.substr(program.rfind('/') + 1);
    TempFolder work;
    const std::string out = work.Path() + "/module-path.txt";
    // The child starts in an unrelated folder, so joining its bare name to the current folder
    // would give a wrong path. The program's own folder comes first in PATH so that the shell
    // finds this very program.
    const std::string command = "cd '" + work.Path() + "' && HARVEN_MODULE_PATH_OUT='" + out + "' PATH='" + folder +
                                "':\"$PATH\" " + name +
                                " --gtest_filter=PathTools.ChildWritesModulePath > /dev/null 2>&1";
    // A skipped test also exits with 0, so this shows just that the child ran; the comparison
    // below is the real check.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream file(out);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string reported((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(reported, program);
}

} // namespace
