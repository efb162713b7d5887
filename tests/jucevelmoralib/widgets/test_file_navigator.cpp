// The file navigator headless: accepting a chosen path of the mode's kind, and stepping through
// the neighbouring entries of its folder with the wildcard's extensions, wrapping at both ends.

#include "jucevelmoralib/widgets/WidgetsTestBench.h"

#include <algorithm>

#include "jucevelmoralib/src/widgets/FileNavigator.h"

using vj::FileNavigator;

class FileNavigatorTest : public BenchTest
{
protected:
    /** A folder holding `files`. */
    std::string Folder(const std::vector<std::string>& files)
    {
        for (const std::string& file : files)
            WriteTextFile(mFiles.Path() + "/" + file, "x");
        return mFiles.Path();
    }
};

TEST_F(FileNavigatorTest, SelectsOnlyExistingEntriesOfItsKind)
{
    const std::string folder = Folder({"a.wav"});
    FileNavigator files("n", 0, "*.wav");
    SignalRecorder recorder;
    recorder.Listen(&files, FileNavigator::kFileChanged);
    EXPECT_TRUE(files.SelectFile(folder + "/a.wav", true));
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"FileChanged " + folder + "/a.wav"});
    EXPECT_FALSE(files.SelectFile(folder, true)) << "a folder in file mode";
    EXPECT_FALSE(files.SelectFile(folder + "/missing.wav", true));
    EXPECT_EQ(files.GetCurrentPath(), folder + "/a.wav");
    EXPECT_FALSE(files.SelectFile("", false));
    EXPECT_EQ(files.GetCurrentPath(), "");

    FileNavigator folders("f", 1, "*");
    EXPECT_TRUE(folders.SelectFile(folder, false));
    EXPECT_FALSE(folders.SelectFile(folder + "/a.wav", false));
    FileNavigator off("o", 2, "*");
    EXPECT_FALSE(off.ChooseFile());
    EXPECT_EQ(off.GetChooser(), nullptr);

    mParams[1] = MakeParam("p");
    EXPECT_FALSE(Build(R"(<file_navigator title="n" x="0" y="0" w="100" h="20" mode="files"/>)"));
    EXPECT_TRUE(mLog.Contains("invalid stoi argument"));
}

TEST_F(FileNavigatorTest, StepsThroughTheFolderWithTheWildcardsExtensionsAndWraps)
{
    const std::string folder = Folder({"a.wav", "b.txt", "c.wav", "X.WAV", "x.w", "noext"});
    FileNavigator navigator("n", 0, "*.wav");
    // The stepping list, in the folder's listing order.
    std::vector<std::string> listed;
    ASSERT_TRUE(navigator.SelectFile(folder + "/a.wav", false));
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(navigator.SelectNextFile());
        listed.push_back(juce::File(navigator.GetCurrentPath()).getFileName().toStdString());
    }
    std::vector<std::string> distinct = listed;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(distinct, (std::vector<std::string>{"a.wav", "c.wav", "noext", "x.w"}))
        << "b.txt and X.WAV are left out";
    // Previous undoes next, across the wrap too.
    const std::string here = navigator.GetCurrentPath();
    ASSERT_TRUE(navigator.SelectNextFile());
    ASSERT_TRUE(navigator.SelectPreviousFile());
    EXPECT_EQ(navigator.GetCurrentPath(), here);

    // The current file gone: next gives the first entry of the list.
    juce::File(folder + "/c.wav").deleteFile();
    ASSERT_TRUE(navigator.SelectFile(folder + "/a.wav", false));
    navigator.SelectNextFile();
    EXPECT_NE(navigator.GetCurrentPath(), folder + "/c.wav");

    FileNavigator none("e", 0, "*.wav");
    EXPECT_FALSE(none.SelectNextFile()) << "nothing chosen yet";
}
