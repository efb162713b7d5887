#pragma once
// Cases that need a folder the test process cannot enter. A process with root's rights enters
// every folder, so as root such a case runs again in a child process of the test program under
// the user id "nobody" (65534), and the parent takes the child's verdict; where the rights
// cannot be dropped, the case is skipped with the reason.
//
//     TEST(Suite, Case)
//     {
//         HARVEN_RUN_UNPRIVILEGED();
//         ... the case, as a process without root's rights ...
//     }

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace UnprivilegedRun {

constexpr uid_t kNobody = 65534;
constexpr int kCannotDrop = 77; // the child's exit status when its rights could not be dropped

enum class Where { Here, RanInAChild, CannotDrop };

/** Here when this process has no root's rights; else runs the current test in a child under
    kNobody (its failures reported here) and says how that went. */
inline Where Start()
{
    if (::geteuid() != 0)
        return Where::Here;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    // Read now: once its rights are dropped, the child may no longer read its own /proc entry.
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0)
        return Where::CannotDrop;
    program[length] = '\0';
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
            ::setresuid(kNobody, kNobody, kNobody) != 0)
            ::_exit(kCannotDrop);
        ::execl(program, program, filter.c_str(), static_cast<char*>(nullptr));
        ::_exit(kCannotDrop);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return Where::CannotDrop;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop)
        return Where::CannotDrop;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the case run as the user id " << kNobody << " failed (wait status " << status << ")";
    return Where::RanInAChild;
}

} // namespace UnprivilegedRun

/** Runs the rest of the test as a process without root's rights (see above). */
#define HARVEN_RUN_UNPRIVILEGED()                                                                          \
    switch (UnprivilegedRun::Start()) {                                                                    \
    case UnprivilegedRun::Where::Here:                                                                     \
        break;                                                                                             \
    case UnprivilegedRun::Where::RanInAChild:                                                              \
        return;                                                                                            \
    case UnprivilegedRun::Where::CannotDrop:                                                               \
        GTEST_SKIP() << "needs a folder this process cannot enter: it runs as root and could not run "    \
                        "the case as the user id 65534";                                                   \
    }
