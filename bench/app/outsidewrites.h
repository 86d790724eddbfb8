#pragma once
// The program's writes to files while a watch is on (outsidewrites.cpp).

#include <chrono>
#include <map>
#include <string>
#include <vector>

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

// A kill at a chosen write: from Arm on, every call that changes a file
// (pwrite, ftruncate, a flush, a rename, an unlink) is counted and named,
// and the killAt-th is not made: the process is killed (SIGKILL) before it,
// as a power cut or kill -9 there would leave the disk. killAt 0 only
// counts. Disarm ends it and gives the files of the calls made, in order.
void Arm(int killAt);
std::vector<std::string> Disarm();
// A fault at a chosen write instead of a kill: from ArmFault on, every call
// that changes a file is counted and named on a line of its own
// ("outside: write <k> <file>"), and the failAt-th fails with EIO, as a
// disk or a share that gives up there fails it ("outside: write <k> <file>
// failed"); the process goes on. From then on every read of a file whose
// name ends in unreadable (".twr": the tables' journals; empty: none) fails
// the same way, as the undo's read of what the write overwrote does on a
// failing disk. failAt 0 only counts. StopFaults ends the count and the
// failing reads (what follows is no part of the action: the close's own
// writes and reads).
void ArmFault(int failAt, const std::string& unreadable);
void StopFaults();
// Whether ArmFault was called in this process, and whether its write failed.
bool FaultArmed();
bool Faulted();
// Whether the call about to change the file must fail (armed with a fault).
bool Changing(const std::string& name);
bool ChangingFd(int fd);
// Whether a read of the file must fail.
bool ReadFailsFd(int fd);

}  // namespace outside
