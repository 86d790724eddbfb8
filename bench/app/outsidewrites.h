#pragma once
// The program's writes to files while a watch is on (outsidewrites.cpp).

#include <chrono>
#include <map>
#include <string>

namespace outside {

// One file's writes since the watch started: how many calls, and when the
// last one returned (ms after the watch's start).
struct FileWrites {
    int calls = 0;
    double lastMs = 0;
};

// Notes every write from now on, timed from `from`.
void StartWatch(std::chrono::steady_clock::time_point from);
// What was written while watching, by file name; the watch ends.
std::map<std::string, FileWrites> StopWatch();
// What was written so far; the watch goes on.
std::map<std::string, FileWrites> Written();

bool Watching();
void Noted(const std::string& name);
void NotedFd(int fd);
std::string NameOf(const char* path);

}  // namespace outside
