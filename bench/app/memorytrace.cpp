// The memory of the real program every 5 ms, read from outside
// (memory-outside.sh -t):
//
//   tw_memory_trace <trace file> <program> -- <command> [argument ...]
//
// runs the command (the watcher, or the program itself) and follows the
// first process below it whose executable is <program>: every 5 ms until it
// ends, a line of its /proc status goes to the trace file,
//
//   <ms since the process started> <VmRSS kB> <RssAnon kB> <RssFile kB> <RssShmem kB>
//
// the time on the hook's clock (the "at" of its lines: the system's time
// since boot less the process's start), so that the trace lines up with the
// steps. Reading the status file stops no thread of the program. Exits with
// the command's status.
//
// At its end it writes its own CPU time and page faults (not the command's)
// to <trace file>.self, "<user s> <system s> <faults>": reading the status
// every 5 ms costs about half a second of CPU over a quarter of a minute,
// which a measure of the whole command (/usr/bin/time around it) takes
// away again.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The parent of a process and its start in clock ticks since the boot, from
// /proc/<pid>/stat; false once it has gone.
bool ReadStat(pid_t pid, pid_t& parent, double& startTicks)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The fields after the command's closing parenthesis, the state first:
    // the parent is the 2nd of these, the start time the 20th.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 1; i <= 20 && fields >> field; ++i) {
        if (i == 2)
            parent = static_cast<pid_t>(std::atol(field.c_str()));
        if (i == 20) {
            startTicks = std::atof(field.c_str());
            return true;
        }
    }
    return false;
}

bool Below(pid_t pid, pid_t top)
{
    for (int depth = 0; depth < 16 && pid > 1; ++depth) {
        double ticks = 0;
        pid_t parent = 0;
        if (!ReadStat(pid, parent, ticks))
            return false;
        if (parent == top)
            return true;
        pid = parent;
    }
    return false;
}

// The first process below top whose executable is program, or 0.
pid_t FindProgram(pid_t top, const std::filesystem::path& program)
{
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    pid_t found = 0;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
        if (pid <= 0)
            continue;
        std::error_code error;
        const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
        if (!error && exe == program && Below(pid, top)) {
            found = pid;
            break;
        }
    }
    closedir(proc);
    return found;
}

double BootMs()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One line of the trace; false once the process has gone.
bool Sample(pid_t pid, double startMs, std::FILE* out)
{
    std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!status)
        return false;
    long rss = -1, anon = -1, file = -1, shmem = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (!std::strncmp(line, "VmRSS:", 6))
            rss = std::atol(line + 6);
        else if (!std::strncmp(line, "RssAnon:", 8))
            anon = std::atol(line + 8);
        else if (!std::strncmp(line, "RssFile:", 8))
            file = std::atol(line + 8);
        else if (!std::strncmp(line, "RssShmem:", 9))
            shmem = std::atol(line + 9);
    }
    std::fclose(status);
    // A process that has ended but not been waited for has no memory left.
    if (rss < 0)
        return false;
    std::fprintf(out, "%.1f %ld %ld %ld %ld\n", BootMs() - startMs, rss, anon, file, shmem);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        std::fprintf(stderr, "usage: %s <trace file> <program> -- <command> [argument ...]\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    std::error_code error;
    const std::filesystem::path program = std::filesystem::canonical(argv[2], error);
    if (error) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.message().c_str());
        return 2;
    }
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        execvp(argv[4], argv + 4);
        std::fprintf(stderr, "%s: %s\n", argv[4], std::strerror(errno));
        _exit(127);
    }
    const double tickMs = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    pid_t followed = 0;
    double startMs = 0;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        if (!followed) {
            // The command itself, or a process it started.
            const pid_t found = FindProgram(getpid(), program);
            pid_t parent = 0;
            double ticks = 0;
            if (found && ReadStat(found, parent, ticks)) {
                followed = found;
                startMs = ticks * tickMs;
            }
        }
        // Once it has ended, the rest of the command's run is not traced.
        if (followed > 0 && !Sample(followed, startMs, out))
            followed = -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(followed > 0 ? 5 : 1));
    }
    std::fclose(out);
    rusage self{};
    if (getrusage(RUSAGE_SELF, &self) == 0) {
        if (std::FILE* own = std::fopen((std::string(argv[1]) + ".self").c_str(), "w")) {
            const auto seconds = [](const timeval& t) {
                return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
            };
            std::fprintf(own, "%.3f %.3f %ld\n", seconds(self.ru_utime), seconds(self.ru_stime),
                         self.ru_minflt + self.ru_majflt);
            std::fclose(own);
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
