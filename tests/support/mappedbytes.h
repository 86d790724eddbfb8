#pragma once
// The process's whole mapped size (VmSize), for tests that take and give
// back pictures many times and look that nothing stays mapped behind them;
// -1 where the system does not tell it. And the pages of a picture's memory
// that are not in place, each of which its first write would fault in.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tw::testing {

inline long long MappedBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoll(line.substr(7)) * 1024;
    return -1;
}

#ifdef __linux__
// Whole pages of [at, at + bytes) that are not in place: each would take a
// write fault of its own.
inline std::size_t PagesNotInPlace(const void* at, std::size_t bytes)
{
    const std::uintptr_t page = sysconf(_SC_PAGESIZE);
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(at) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(at) + bytes) & ~(page - 1);
    if (end <= first)
        return 0;
    std::vector<unsigned char> present((end - first) / page);
    if (mincore(reinterpret_cast<void*>(first), end - first, present.data()) != 0)
        return present.size();
    std::size_t missing = 0;
    for (const unsigned char p : present)
        missing += !(p & 1);
    return missing;
}
#endif

}  // namespace tw::testing
