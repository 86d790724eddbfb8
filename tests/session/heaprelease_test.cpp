// The program's memory policy: large pages only for what asks for them (the
// table engine's run memory of a large table), whatever the system's own
// setting lays in them unasked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#if defined(__linux__)
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "session/heaprelease.h"

namespace tw::app {
namespace {

// "THP_enabled" of /proc/self/status: whether the process may have large
// pages at all, those it asks for included; "" where the kernel does not say.
std::string LargePagesAllowed()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("THP_enabled:", 0) == 0)
            return line.substr(line.find_first_not_of(" \t", 12));
    return "";
}

#if defined(__linux__) && defined(PR_GET_THP_DISABLE)
constexpr unsigned long kExceptAsked = 1 << 1;  // PR_THP_DISABLE_EXCEPT_ADVISED, Linux 6.18

// Whether this kernel takes large pages off except where asked, tried in a
// process thrown away.
bool KernelKnowsTheException()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(prctl(PR_SET_THP_DISABLE, 1, kExceptAsked, 0, 0) == 0 ? 0 : 1);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void PolicyThenLook(bool knowsException)
{
    KeepLargeBlocksApart();
    // Switched off whole, a start's large table runs would fault 4 KB at a
    // time again.
    if (LargePagesAllowed() == "0") {
        std::fprintf(stderr, "large pages are off for the whole process\n");
        std::exit(1);
    }
    // Read back as disabled except where asked (3); an older kernel keeps
    // the system's setting (0).
    const int disabled = prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0);
    if (disabled != (knowsException ? 3 : 0)) {
        std::fprintf(stderr, "large pages unasked: %d\n", disabled);
        std::exit(1);
    }
    std::exit(0);
}

TEST(HeapRelease, LargePagesOnlyForWhatAsksForThem)
{
    if (LargePagesAllowed() == "0")
        GTEST_SKIP() << "large pages are off for this process already";
    const bool knowsException = KernelKnowsTheException();
    // A process of its own: the policy is the process's for good.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PolicyThenLook(knowsException), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace tw::app
