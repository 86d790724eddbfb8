#include "platform/registry/crashreport.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/registry/registry.h"

#if defined(__SANITIZE_ADDRESS__)
#define TW_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

namespace tw::registry {

namespace fs = std::filesystem;

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr const char* kLivePrefix = "crash-";
constexpr const char* kLiveSuffix = ".log";
constexpr const char* kTakenPrefix = "crash-report-";

// Everything the handler touches is set up before it can run.
int reportFd = -1;
char reportPath[4096];
// The handler's own stack: a stack overflow leaves none to run on.
[[maybe_unused]] alignas(16) char handlerStack[64 * 1024];

// Async-signal-safe writing: write(2) only, numbers formatted by hand.
void Put(const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(reportFd, text, left);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return;
        }
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

void PutNumber(unsigned long long value, unsigned base)
{
    char digits[32];
    int at = sizeof digits - 1;
    digits[at] = '\0';
    do {
        digits[--at] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 && at > 0);
    Put(digits + at);
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV (an access to memory the program does not own)";
    case SIGBUS: return "SIGBUS (a bad memory access)";
    case SIGILL: return "SIGILL (an illegal instruction)";
    case SIGFPE: return "SIGFPE (an arithmetic fault)";
    case SIGABRT: return "SIGABRT (the program stopped itself)";
    default: return "a signal";
    }
}

[[maybe_unused]] void OnCrash(int signal, siginfo_t* info, void*)
{
    const int kept = errno;
    if (reportFd >= 0) {
        Put("Tarnwick stopped unexpectedly: signal ");
        PutNumber(static_cast<unsigned>(signal), 10);
        Put(" ");
        Put(SignalName(signal));
        if (info != nullptr && info->si_code <= 0) {
            // Sent (kill, raise, abort), not a fault: no address to tell.
            Put(", sent by process ");
            PutNumber(static_cast<unsigned long long>(info->si_pid), 10);
        } else if (info != nullptr) {
            Put(", at address 0x");
            PutNumber(reinterpret_cast<unsigned long long>(info->si_addr), 16);
        }
        Put("\nprocess ");
        PutNumber(static_cast<unsigned long long>(::getpid()), 10);
        Put(", time ");
        PutNumber(static_cast<unsigned long long>(std::time(nullptr)), 10);
        Put(" (seconds since 1970, UTC)\nbacktrace, innermost first:\n");
        void* frames[128];
        const int count = ::backtrace(frames, 128);
        ::backtrace_symbols_fd(frames, count, reportFd);
        Put("end of backtrace\n");
        ::fsync(reportFd);
    }
    errno = kept;
    // The handler was reset on entry (SA_RESETHAND) and the signal is not
    // held back (SA_NODEFER): raised again, it ends the process as it would
    // have without us. A fault returns to its instruction and faults again.
    ::raise(signal);
}

[[maybe_unused]] void RemoveEmptyReport()
{
    if (reportFd < 0)
        return;
    struct stat st {};
    if (::fstat(reportFd, &st) == 0 && st.st_size == 0)
        ::unlink(reportPath);
    ::close(reportFd);
    reportFd = -1;
}

// The process number in a live report's name; 0 when the name is not one.
pid_t LivePid(const std::string& name)
{
    const std::string prefix = kLivePrefix, suffix = kLiveSuffix;
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0
        || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return 0;
    return static_cast<pid_t>(std::strtol(digits.c_str(), nullptr, 10));
}

bool Running(pid_t pid)
{
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH;
}

}  // namespace

bool CrashHandlerInstallable()
{
#ifdef TW_UNDER_ADDRESS_SANITIZER
    return false;
#else
    return true;
#endif
}

std::string SettingsFolder()
{
    return fs::path(DefaultRegistryPath()).parent_path().string();
}

std::string InstallCrashReport(const std::string& folder)
{
#ifdef TW_UNDER_ADDRESS_SANITIZER
    (void)folder;
    return {};
#else
    if (reportFd >= 0)
        return reportPath;
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string path =
        (fs::path(folder) / (kLivePrefix + std::to_string(::getpid()) + kLiveSuffix)).string();
    if (path.size() >= sizeof reportPath)
        return {};
    // Made anew: whatever lies under the name goes first (a link as itself)
    // and O_EXCL never writes through a link planted meanwhile.
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    std::strcpy(reportPath, path.c_str());
    reportFd = fd;
    // backtrace() loads its unwinder on first use, which allocates: done
    // now, not inside the handler.
    void* frame[1];
    ::backtrace(frame, 1);

    stack_t stack{};
    stack.ss_sp = handlerStack;
    stack.ss_size = sizeof handlerStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = OnCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : kCrashSignals)
        ::sigaction(signal, &action, nullptr);
    std::atexit(RemoveEmptyReport);
    return path;
#endif
}

std::vector<std::string> TakeCrashReports(const std::string& folder)
{
    struct Found {
        fs::file_time_type when;
        std::string path;
    };
    std::vector<Found> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const pid_t pid = LivePid(name);
        if (pid <= 0 || Running(pid))
            continue;
        std::error_code sizeError;
        // A report is a file the crashed run made itself; a link under its
        // name would have the user send whatever it points at.
        if (entry.is_symlink(sizeError)) {
            fs::remove(entry.path(), sizeError);
            continue;
        }
        if (!entry.is_regular_file(sizeError))
            continue;
        const auto size = entry.file_size(sizeError);
        if (sizeError)
            continue;
        if (size == 0) {
            fs::remove(entry.path(), sizeError);
            continue;
        }
        // Renamed, so that it is told of once; the same name as a report
        // taken before gets a number.
        const std::string stem = kTakenPrefix + std::to_string(pid);
        fs::path taken = fs::path(folder) / (stem + ".txt");
        for (int n = 2; fs::exists(taken); ++n)
            taken = fs::path(folder) / (stem + "-" + std::to_string(n) + ".txt");
        std::error_code renameError;
        fs::rename(entry.path(), taken, renameError);
        if (renameError)
            continue;
        found.push_back({fs::last_write_time(taken, renameError), taken.string()});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.when < b.when; });
    std::vector<std::string> paths;
    for (const Found& f : found)
        paths.push_back(f.path);
    return paths;
}

}  // namespace tw::registry
