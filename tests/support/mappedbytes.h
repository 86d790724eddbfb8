#pragma once
// The process's whole mapped size (VmSize), for tests that take and give
// back pictures many times and look that nothing stays mapped behind them;
// -1 where the system does not tell it.

#include <fstream>
#include <string>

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

}  // namespace tw::testing
