#pragma once
// What both toolkit floors (tw_toolkit_floor, tw_gtk_floor) print of
// themselves: CPU times in milliseconds and the resident set now. Plain C
// library only, as the GTK floor is built without Qt.

#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tw::bench::floorfigures {

inline long Ms(const timeval& t)
{
    return static_cast<long>(t.tv_sec) * 1000 + static_cast<long>(t.tv_usec) / 1000;
}

// The resident set now (VmRSS of /proc/self/status), kB; 0 if unread.
inline long ResidentNowKb()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kb = std::atol(line + 6);
    std::fclose(status);
    return kb;
}

}  // namespace tw::bench::floorfigures
