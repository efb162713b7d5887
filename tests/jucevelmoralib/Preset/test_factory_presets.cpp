// Installing the bundled factory presets into the user's presets root: first start, a start with
// the same pack, a newer pack, the user's own presets and files, two processes starting at once,
// an install killed midway, and a data folder on another file system than the bundle.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <csignal>
#include <mutex>
#include <thread>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "PresetTestSupport.h"
#include "jucevelmoralib/src/Preset/FactoryPresets.h"
#include "log/LogTestSupport.h"
#include "platform/Platform.h"

namespace {

namespace fs = boost::filesystem;
using Velmora::JuceVelmoraLib::FactoryFingerprint;
using Velmora::JuceVelmoraLib::InstallFactoryPresets;
using Velmora::JuceVelmoraLib::PresetData;

/** The bytes of a factory preset file named `name`. */
std::string FactoryPresetBytes(const std::string& name)
{
    TempFolder folder;
    PresetData preset = PresetTest::SampleSingle(name, "Pads");
    preset.mId.mFactory = true;
    EXPECT_TRUE(PresetData::WritePresetFile(folder.Path() + "/preset", preset));
    return ReadTextFile(folder.Path() + "/preset");
}

/** The names of the entries of `folder`. */
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/** A tmpfs mounted on a folder while alive: a file system of its own. */
class ScratchMount
{
public:
    explicit ScratchMount(const std::string& folder) : mFolder(folder)
    {
        fs::create_directories(folder);
        if (::mount("harven-test", folder.c_str(), "tmpfs", 0, "size=16m") == 0)
            mMounted = true;
        else
            mError = std::strerror(errno);
    }
    ~ScratchMount()
    {
        if (mMounted)
            ::umount2(mFolder.c_str(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool Mounted() const { return mMounted; }
    const std::string& Error() const { return mError; }

private:
    std::string mFolder;
    bool mMounted = false;
    std::string mError;
};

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

/** The paths flushed to the disk while alive, in order. */
class FlushLog
{
public:
    FlushLog() { Platform::SetFlushObserver(&FlushLog::Record); }
    ~FlushLog()
    {
        Platform::SetFlushObserver(nullptr);
        std::lock_guard<std::mutex> lock(Mutex());
        Paths().clear();
    }
    std::vector<std::string> Flushed() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Paths();
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Paths()
    {
        static std::vector<std::string> paths;
        return paths;
    }
    static void Record(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Paths().push_back(fs::path(path).lexically_normal().generic_string());
    }
};

// Each copied file and the marker reach the disk in the staging folder, with the folders'
// entries, before it takes the factory name; the folder holding it is flushed after the rename.
TEST_F(FactoryInstall, TheInstallFlushesEveryFileAndTheMarkerBeforeTheRenameAndTheFolderAfter)
{
    FlushLog flushes;
    ASSERT_TRUE(InstallFactoryPresets(Bundle(), Root()));
    const std::vector<std::string> flushed = flushes.Flushed();
    const std::string data = fs::path(Root()).parent_path().string();
    const auto staged = [&](const std::string& relative) {
        const auto found = std::find_if(flushed.begin(), flushed.end(), [&](const std::string& path) {
            const std::string staging = data + "/.factory-install-";
            return path.rfind(staging, 0) == 0 && path.size() > relative.size() &&
                   path.compare(path.size() - relative.size(), relative.size(), relative) == 0 &&
                   path.find('/', staging.size()) == path.size() - relative.size();
        });
        return found == flushed.end() ? -1 : static_cast<int>(found - flushed.begin());
    };
    for (const char* file : {"/Basics/Init", "/Pads/Warm Pad", "/.factory-version", "/Basics", "/Pads"})
        EXPECT_GE(staged(file), 0) << file << " not flushed in the staging folder";
    int lastStaged = -1;
    for (std::size_t i = 0; i < flushed.size(); ++i)
        if (flushed[i].rfind(data + "/.factory-install-", 0) == 0)
            lastStaged = static_cast<int>(i);
    const auto parent = std::find(flushed.begin(), flushed.end(), Root() + "/Harven 3");
    ASSERT_NE(parent, flushed.end()) << "the folder holding the pack is never flushed";
    EXPECT_GT(parent - flushed.begin(), lastStaged) << "flushed before the rename";
}

// Instances starting on threads of one process: one installs, the others find the pack whole,
// and none reports a failure.
TEST_F(FactoryInstall, ThreadsOfOneProcessStartingAtOnceInstallOnePack)
{
    for (int round = 0; round < 30; ++round) {
        WriteBundled("Basics/Init", "init " + std::to_string(round));
        std::vector<std::thread> threads;
        std::atomic<int> failures{0};
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&] { failures += InstallFactoryPresets(Bundle(), Root()) ? 0 : 1; });
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_EQ(failures.load(), 0) << "round " << round;
        EXPECT_EQ(ReadTextFile(Installed() + "/Basics/Init"), "init " + std::to_string(round));
    }
    for (const auto& entry : fs::directory_iterator(fs::path(Root()).parent_path()))
        EXPECT_EQ(entry.path().filename(), "Presets") << "no staging folder left";
}

// A newer pack drops the old pack's factory presets; every other file in the factory folder is
// the user's and moves to the same place in the user folder (a free name when that is taken),
// each move logged.
TEST_F(FactoryInstall, APackUpgradeMovesTheUsersFilesOutOfTheFactoryFolder)
{
    WriteBundled("Pads/Old Pad", FactoryPresetBytes("Old Pad"));
    ASSERT_TRUE(InstallFactoryPresets(Bundle(), Root()));
    WriteTextFile(Installed() + "/Basics/Kept", "kept");
    WriteTextFile(Installed() + "/Mine/Lead", "mine too");
    WriteTextFile(Installed() + "/notes.txt", "notes");
    PresetData userPreset = PresetTest::SampleSingle("Saved", "Pads");
    ASSERT_TRUE(PresetData::WritePresetFile(Installed() + "/Pads/Saved", userPreset));

    WriteBundled("Basics/Init", "init 2");
    fs::remove(Bundle() + "/Harven 3/Factory/Pads/Old Pad");
    LogCapture log;
    ASSERT_TRUE(InstallFactoryPresets(Bundle(), Root()));
    EXPECT_EQ(ReadTextFile(Installed() + "/Basics/Init"), "init 2");
    EXPECT_FALSE(fs::exists(Installed() + "/Pads/Old Pad")) << "the pack dropped it";
    EXPECT_FALSE(fs::exists(Root() + "/Harven 3/User/Pads/Old Pad"));
    const std::string user = Root() + "/Harven 3/User";
    EXPECT_EQ(ReadTextFile(user + "/Basics/Kept"), "kept");
    EXPECT_EQ(ReadTextFile(user + "/Mine/Lead"), "mine") << "the user's own preset is never touched";
    EXPECT_EQ(ReadTextFile(user + "/Mine/Lead_1"), "mine too");
    EXPECT_EQ(ReadTextFile(user + "/notes.txt"), "notes");
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(user + "/Pads/Saved", read, false));
    EXPECT_EQ(read.mId.mName, "Saved");
    EXPECT_EQ(Entries(Installed()), (std::vector<std::string>{".factory-version", "Basics", "Pads"}));
    EXPECT_EQ(log.Count("is not the factory pack's: moved it to "), 4) << log.Text();
    EXPECT_TRUE(log.Contains("[Factory] The file " + Installed() + "/Mine/Lead is not the factory pack's: moved it to " +
                             user + "/Mine/Lead_1"))
        << log.Text();
}

// Staging folders of installs whose process is gone (killed midway) are removed by the next
// start; those of a process still running are left to it.
TEST_F(FactoryInstall, TheNextStartRemovesTheStagingFoldersOfAKilledInstall)
{
    // A pack big enough that the install is still copying when it is killed.
    for (int i = 0; i < 3000; ++i)
        WriteBundled("Many/Preset " + std::to_string(i), std::string(512, 'x'));
    const std::string data = fs::path(Root()).parent_path().string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(InstallFactoryPresets(Bundle(), Root()) ? 0 : 1);
    bool staged = false;
    for (int waited = 0; waited < 20000 && !staged; ++waited) {
        for (const std::string& name : Entries(data))
            staged = staged || name.rfind(".factory-install-" + std::to_string(child) + "-", 0) == 0;
        if (!staged)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(staged) << "the install never staged";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the install ended before it was killed";
    // A killed install between its two renames leaves the old pack as ".old" as well.
    fs::create_directories(data + "/.factory-install-" + std::to_string(child) + "-a1b2c3.old/Basics");
    // A live process's staging stays.
    const std::string live = data + "/.factory-install-" + std::to_string(::getpid()) + "-d4e5f6";
    fs::create_directories(live);

    LogCapture log;
    ASSERT_TRUE(InstallFactoryPresets(Bundle(), Root()));
    EXPECT_EQ(Entries(data),
              (std::vector<std::string>{".factory-install-" + std::to_string(::getpid()) + "-d4e5f6", "Presets"}))
        << "no stale staging folder left";
    EXPECT_EQ(log.Count("[Factory] Removed the staging folder "), 2) << log.Text();
    EXPECT_EQ(ReadTextFile(Installed() + "/Many/Preset 2999"), std::string(512, 'x'));
}

// The user's data folder on a file system of its own (a second disk, /home on its own
// partition): the pack is read and written across the devices, then renamed within the data
// folder.
TEST_F(FactoryInstall, InstallsIntoADataFolderOnAnotherFileSystem)
{
    const std::string data = mFolder.Path() + "/other-disk";
    ScratchMount mount(data);
    if (!mount.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs on " << data << " (" << mount.Error()
                     << "): mounting needs root or CAP_SYS_ADMIN";
    const std::string root = data + "/Presets";
    fs::create_directories(root);
    ASSERT_TRUE(InstallFactoryPresets(Bundle(), root));
    EXPECT_EQ(ReadTextFile(root + "/Harven 3/Factory/Basics/Init"), "init");
    EXPECT_EQ(ReadTextFile(root + "/Harven 3/Factory/.factory-version"),
              FactoryFingerprint(Bundle() + "/Harven 3/Factory") + "\n");
    WriteBundled("Basics/Init", "init 2");
    ASSERT_TRUE(InstallFactoryPresets(Bundle(), root));
    EXPECT_EQ(ReadTextFile(root + "/Harven 3/Factory/Basics/Init"), "init 2");
    EXPECT_EQ(Entries(data), std::vector<std::string>{"Presets"});
}

} // namespace
