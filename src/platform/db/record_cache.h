#pragma once
// Internal: what one process keeps in memory of a table's records, and when
// what it kept may stand for the file.
//
// Invariants:
//  1. Everything a table holds of its records (runs, single records, key
//     maps built from them) was read after its look (TableLook) was taken:
//     the look is taken at the open before the first read, again whenever
//     everything held is dropped, and again after each write of this process
//     that found the file still as the look said (a write that found it
//     otherwise leaves the table without a look: nothing it holds is kept
//     over its close).
//  2. What a closed table kept is taken back by an open only when
//     KeptReadsTrusted says so: the look kept is the look the file has as
//     the open reads it. A program that knows nothing of the change counter
//     still moves the file's time of last status change, which no program
//     sets back, so a change made at any time after the kept records were
//     read (while the table was open too) makes the file look otherwise.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tw::db::detail {

// What a file looks like from outside: its size, its time of last change
// and its time of last status change.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the plain file at path when it is still the file of that
// identity (device, inode); none when it cannot be looked at or is another.
// Through the engine's file seam (fileio.h).
std::optional<FileStamp> StampOfFile(const std::string& path, std::pair<std::uint64_t, std::uint64_t> identity);

// A table file as its records were read: its header's first 32 bytes
// (record count and change counter, which every write of this program
// raises) and the stamp of the file (none: unknown).
struct TableLook {
    std::array<std::uint8_t, 32> prefix{};
    std::optional<FileStamp> stamp;
};

// Whether what was read of a table when it looked as kept may stand for its
// file that an open finds looking as opened: both looks known and equal, no
// dead writer's journal read through (its bytes are not the file's) and not
// a table nobody sees (nobody keeps what it read).
bool KeptReadsTrusted(const TableLook& kept, const TableLook& opened, bool journalReadThrough, bool unseen);

}  // namespace tw::db::detail
