// Installing the bundled factory presets into the user's presets root: first start, a start with
// the same pack, a newer pack, the user's own presets, and two processes starting at once.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "jucevelmoralib/src/Preset/FactoryPresets.h"
#include "log/LogTestSupport.h"

namespace {

namespace fs = boost::filesystem;
using Velmora::JuceVelmoraLib::FactoryFingerprint;
using Velmora::JuceVelmoraLib::InstallFactoryPresets;

/** A bundled pack "<bundle>/Harven 3/Factory/..." and an empty presets root "<data>/Presets". */
class FactoryInstall : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteBundled("Basics/Init", "init");
        WriteBundled("Pads/Warm Pad", "warm");
        fs::create_directories(Root());
        fs::create_directories(Root() + "/Harven 3/User/Mine");
        WriteTextFile(Root() + "/Harven 3/User/Mine/Lead", "mine");
    }
    void WriteBundled(const std::string& path, const std::string& text)
    {
        fs::create_directories(fs::path(Bundle() + "/Harven 3/Factory/" + path).parent_path());
        WriteTextFile(Bundle() + "/Harven 3/Factory/" + path, text);
    }
    std::string Bundle() const { return mFolder.Path() + "/bundle"; }
    std::string Root() const { return mFolder.Path() + "/data/Presets"; }
    std::string Installed() const { return Root() + "/Harven 3/Factory"; }

    TempFolder mFolder;
    CoutCapture mQuiet;
};

TEST_F(FactoryInstall, FirstStartInstallsThePackWithItsMarkerAndLaterStartsKeepIt)
{
    ASSERT_TRUE(InstallFactoryPresets(Bundle(), Root()));
    EXPECT_EQ(ReadTextFile(Installed() + "/Basics/Init"), "init");
    EXPECT_EQ(ReadTextFile(Installed() + "/Pads/Warm Pad"), "warm");
    const std::string fingerprint = FactoryFingerprint(Bundle() + "/Harven 3/Factory");
    EXPECT_EQ(fingerprint.size(), 8u);
    EXPECT_EQ(ReadTextFile(Installed() + "/.factory-version"), fingerprint + "\n");
    EXPECT_EQ(FactoryFingerprint(Installed()), fingerprint) << "the marker is not part of the fingerprint";

    // The same pack: the installed folder stays (a file added to it survives).
    WriteTextFile(Installed() + "/Basics/Kept", "kept");
    ASSERT_TRUE(InstallFactoryPresets(Bundle(), Root()));
    EXPECT_TRUE(fs::exists(Installed() + "/Basics/Kept"));

    // A newer pack replaces the installed one as a whole; the user's presets stay.
    WriteBundled("Basics/Init", "init 2");
    fs::remove(Bundle() + "/Harven 3/Factory/Pads/Warm Pad");
    ASSERT_TRUE(InstallFactoryPresets(Bundle(), Root()));
    EXPECT_EQ(ReadTextFile(Installed() + "/Basics/Init"), "init 2");
    EXPECT_FALSE(fs::exists(Installed() + "/Pads/Warm Pad"));
    EXPECT_FALSE(fs::exists(Installed() + "/Basics/Kept"));
    EXPECT_EQ(ReadTextFile(Root() + "/Harven 3/User/Mine/Lead"), "mine");
    for (const auto& entry : fs::directory_iterator(fs::path(Root()).parent_path()))
        EXPECT_EQ(entry.path().filename(), "Presets") << "no staging folder left";
}

TEST_F(FactoryInstall, ABundledFileRewrittenWithTheSameSizeIsANewPack)
{
    ASSERT_TRUE(InstallFactoryPresets(Bundle(), Root()));
    WriteBundled("Basics/Init", "tini");
    ASSERT_TRUE(InstallFactoryPresets(Bundle(), Root()));
    EXPECT_EQ(ReadTextFile(Installed() + "/Basics/Init"), "tini");
    EXPECT_EQ(ReadTextFile(Installed() + "/.factory-version"),
              FactoryFingerprint(Bundle() + "/Harven 3/Factory") + "\n");
}

// Installed packs carry the fingerprint in their marker: its value for given files never changes
// (the CRC-32 of each file's name, with its terminator, and bytes, in name order).
TEST_F(FactoryInstall, TheFingerprintOfAPackKeepsItsValue)
{
    EXPECT_EQ(FactoryFingerprint(Bundle() + "/Harven 3/Factory"), "3f790e8e");
    std::string bytes;
    for (uint32_t i = 0, x = 1; i < 300000; ++i, x = x * 1664525u + 1013904223u)
        bytes.push_back(static_cast<char>(x >> 24));
    WriteBundled("Keys/Bright \xc3\xa9", bytes);
    WriteBundled("Keys/Empty", "");
    EXPECT_EQ(FactoryFingerprint(Bundle() + "/Harven 3/Factory"), "8221130c");
}

TEST_F(FactoryInstall, NothingBundledOrNoRootToInstallInto)
{
    EXPECT_TRUE(InstallFactoryPresets(mFolder.Path() + "/none", Root()));
    EXPECT_FALSE(InstallFactoryPresets(Bundle(), mFolder.Path() + "/missing"));
    EXPECT_FALSE(fs::exists(mFolder.Path() + "/missing"));
    EXPECT_EQ(FactoryFingerprint(mFolder.Path() + "/none"), "");
}

TEST_F(FactoryInstall, TwoProcessesStartingAtOnceInstallOnePack)
{
    std::vector<pid_t> children;
    for (int i = 0; i < 4; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(InstallFactoryPresets(Bundle(), Root()) ? 0 : 1);
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(ReadTextFile(Installed() + "/Basics/Init"), "init");
    EXPECT_EQ(ReadTextFile(Installed() + "/.factory-version"),
              FactoryFingerprint(Bundle() + "/Harven 3/Factory") + "\n");
    for (const auto& entry : fs::directory_iterator(fs::path(Root()).parent_path()))
        EXPECT_EQ(entry.path().filename(), "Presets") << "no staging folder left";
}

} // namespace
