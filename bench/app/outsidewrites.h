#pragma once
// The program's writes to files while a watch is on (outsidewrites.cpp).

#include <chrono>
#include <map>
#include <string>

namespace outside {

// One file's writes since the watch started: how many calls, when the last
// one returned (ms after the watch's start), and how many of them were
// flushes to disk (fdatasync, fsync) and how long they took together.
struct FileWrites {
    int calls = 0;
    double lastMs = 0;
    int syncs = 0;
    double syncMs = 0;
};

// Notes every write from now on, timed from `from`.
void StartWatch(std::chrono::steady_clock::time_point from);
// What was written while watching, by file name; the watch ends.
std::map<std::string, FileWrites> StopWatch();
// What was written so far; the watch goes on.
std::map<std::string, FileWrites> Written();

bool Watching();
// A write to the file that returned now; a flush says how long it took.
void Noted(const std::string& name, double syncMs = -1);
void NotedFd(int fd, double syncMs = -1);
std::string NameOf(const char* path);

}  // namespace outside
