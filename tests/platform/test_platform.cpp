/*
 * Exercises the Platform layer against the running system: real libraries, clocks, files and child
 * processes rather than mocks. The clock in use, the home folder override and the XDG_DATA_HOME
 * variable belong to the whole process, so a test that changes one resets it before it ends, or
 * later tests would see it. ASSERT guards the steps that later lines depend on, while EXPECT lets
 * a test run on to its cleanup.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "platform/Platform.h"

namespace {
// Has static storage, so its address lies inside the executable's own image; a stack or heap
// address would belong to no module.
int gSymbolInThisProgram = 0;
}

TEST(Platform, ModulePathOfAnAddressInThisProgramIsTheExecutable)
{
    const std::string path = Platform::ModulePathOf(&gSymbolInThisProgram);
    EXPECT_EQ(path, Platform::ExecutablePath());
    // Ties the test to the name of its binary: renaming the build target means changing this
    // string too.
    EXPECT_EQ(boost::filesystem::path(path).filename().string(), "test_platform");
}

TEST(Platform, LoadsLibraryAndResolvesSymbolByName)
{
    Platform::LibraryHandle library = Platform::LoadLibrary("libm.so.6");
    ASSERT_NE(library, nullptr) << Platform::LastLoadError();
    using CosFn = double (*)(double);
    auto cosine = reinterpret_cast<CosFn>(Platform::GetSymbol(library, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(Platform::GetSymbol(library, "no_such_symbol_here"), nullptr);
    // Asked while the handle is still held, since freeing the library may unmap the code that the
    // address points to.
    EXPECT_FALSE(Platform::ModulePathOf(reinterpret_cast<void*>(cosine)).empty());
    Platform::FreeLibrary(library);
}

TEST(Platform, FailedLoadReportsAnError)
{
    EXPECT_EQ(Platform::LoadLibrary("/nonexistent/libnothing.so"), nullptr);
    // Only the library's name is looked for, as the rest of the wording is the system loader's.
    EXPECT_NE(Platform::LastLoadError().find("libnothing"), std::string::npos);
    Platform::FreeLibrary(nullptr); // ignored
}

TEST(Platform, ThreadIdsDifferBetweenThreads)
{
    const std::uint32_t mine = Platform::CurrentThreadId();
    std::atomic<std::uint32_t> other{0};
    // Joining the temporary at once makes the write to `other` complete before it is read, and a
    // thread still joinable when destroyed would end the program.
    std::thread([&] { other = Platform::CurrentThreadId(); }).join();
    EXPECT_NE(mine, 0u);
    EXPECT_NE(other.load(), 0u);
    EXPECT_NE(mine, other.load());
}

TEST(Platform, SystemClockIsIn100nsSince1970AndSleepWaits)
{
    const std::int64_t before = Platform::SystemTime100ns();
    // 2020-01-01 is 1577836800 s after 1970; the clock must be past it.
    EXPECT_GT(before, 1577836800LL * 10000000LL);
    Platform::Sleep(20);
    const std::int64_t after = Platform::SystemTime100ns();
    EXPECT_GE(after - before, 20 * 10000); // at least 20 ms, in 100-ns units
}

TEST(Platform, ASetClockIsReadUntilTheSystemsIsPutBack)
{
    struct SteppedClock : Platform::Clock
    {
        std::int64_t SystemTime100ns() override { return 42; }
        double SteadyMilliseconds() override { return 7.5; }
    } stepped;
    // Taken from the system's clock before the swap, so the last check compares two readings of
    // the same clock.
    const double steadyBefore = Platform::SteadyMilliseconds();
    Platform::SetClock(&stepped);
    EXPECT_EQ(Platform::SystemTime100ns(), 42);
    EXPECT_EQ(Platform::SteadyMilliseconds(), 7.5);
    // `stepped` is a local, so the pointer to it must be withdrawn before the test returns.
    Platform::SetClock(nullptr);
    Platform::Sleep(20);
    EXPECT_GT(Platform::SystemTime100ns(), 1577836800LL * 10000000LL);
    EXPECT_GE(Platform::SteadyMilliseconds() - steadyBefore, 20.0);
}

TEST(Platform, KnownFoldersFollowTheHomeFolder)
{
    Platform::SetHomeFolderOverride("/tmp/harven-home/");
    std::string programData, desktop;
    ASSERT_TRUE(Platform::GetKnownFolder(Platform::KnownFolder::ProgramData, programData));
    ASSERT_TRUE(Platform::GetKnownFolder(Platform::KnownFolder::Desktop, desktop));
    // The override ends in a slash, and the joined path must not double it.
    EXPECT_EQ(programData, "/tmp/harven-home/.local/share");
    EXPECT_EQ(desktop, "/tmp/harven-home/Desktop");

    Platform::SetHomeFolderOverride("");
    EXPECT_EQ(Platform::HomeFolder().empty(), false);
}

TEST(Platform, TheDataFolderIsXdgDataHomeWhenItNamesAnAbsoluteFolder)
{
    const struct
    {
        const char* value;
        const char* expected; ///< null: derived from the home folder
    } cases[] = {{"/srv/data/", "/srv/data"}, {"relative/data", nullptr}, {"", nullptr}};
    for (const auto& c : cases) {
        ::setenv("XDG_DATA_HOME", c.value, 1);
        std::string programData;
        ASSERT_TRUE(Platform::GetKnownFolder(Platform::KnownFolder::ProgramData, programData));
        // The home folder differs by user, so the fallback is worked out at run time: a relative
        // value must give HomeFolder() plus "/.local/share".
        EXPECT_EQ(programData, c.expected != nullptr ? c.expected : Platform::HomeFolder() + "/.local/share") << c.value;
    }
    Platform::SetHomeFolderOverride("/tmp/harven-home");
    std::string programData;
    ASSERT_TRUE(Platform::GetKnownFolder(Platform::KnownFolder::ProgramData, programData));
    EXPECT_EQ(programData, "/tmp/harven-home/.local/share") << "a home override stands in for the user";
    Platform::SetHomeFolderOverride("");
    ::unsetenv("XDG_DATA_HOME");
}

TEST(Platform, RenameNoReplaceTakesAFreeNameAndRefusesATakenOne)
{
    namespace fs = boost::filesystem;
    const fs::path folder = fs::temp_directory_path() / fs::unique_path("harven-rename-%%%%%%");
    fs::create_directories(folder);
    // A failed ASSERT in here returns from the lambda only, not from the test.
    const auto write = [](const fs::path& path, const char* text) {
        std::FILE* file = std::fopen(path.string().c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text, file);
        std::fclose(file);
    };
    write(folder / "a", "a");
    write(folder / "b", "b");
    EXPECT_EQ(Platform::RenameNoReplace((folder / "a").string(), (folder / "b").string()), EEXIST);
    EXPECT_TRUE(fs::exists(folder / "a")) << "a refused rename leaves both files";
    EXPECT_EQ(fs::file_size(folder / "b"), 1u);
    EXPECT_EQ(Platform::RenameNoReplace((folder / "a").string(), (folder / "c").string()), 0);
    EXPECT_FALSE(fs::exists(folder / "a"));
    EXPECT_TRUE(fs::exists(folder / "c"));
    // "d" is free, so the missing source is the only reason left to refuse.
    EXPECT_EQ(Platform::RenameNoReplace((folder / "missing").string(), (folder / "d").string()), ENOENT);
    fs::remove_all(folder);
}

TEST(Platform, ProcessExistsUntilTheProcessIsGone)
{
    EXPECT_TRUE(Platform::ProcessExists(Platform::CurrentProcessId()));
    // Process 1 usually belongs to root, where an ordinary user's kill(1, 0) fails with EPERM; it
    // must count as existing all the same.
    EXPECT_TRUE(Platform::ProcessExists(1));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    int status = 0;
    // An ended child keeps its process id as a zombie until it is waited for, so it must be reaped
    // before it can count as gone.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(Platform::ProcessExists(child));
    // To kill(), 0 means the caller's process group and -1 every process it may signal, so neither
    // may be taken for a process id.
    EXPECT_FALSE(Platform::ProcessExists(0));
    EXPECT_FALSE(Platform::ProcessExists(-1));
}
