// Memory for runs of records: what is handed out is the caller's alone until
// given back, whatever the sizes and threads, and comes back for reuse.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/run_memory.h"

namespace tw::db::detail {
namespace {

struct Held {
    std::uint8_t* at;
    std::size_t bytes;
    std::uint8_t mark;
};

bool Intact(const Held& h)
{
    for (std::size_t i = 0; i < h.bytes; i += 509)
        if (h.at[i] != h.mark)
            return false;
    return h.at[h.bytes - 1] == h.mark;
}

// Sizes around every boundary: the heap's, one block, a block and a byte,
// the spare run of eight blocks, a whole piece, beyond a piece.
constexpr std::size_t kSizes[] = {1000,        (64 << 10) - 1, 64 << 10,      (128 << 10) - 1, 128 << 10,
                                  (128 << 10) + 1, 1 << 20,     (2 << 20) - 1, 2 << 20,         (2 << 20) + 1,
                                  5 << 20};

TEST(RunMemory, WhatIsHeldIsNobodyElsesWhateverTheSizesAndThreads)
{
    auto work = [](unsigned seed, int* faults) {
        std::mt19937 random(seed);
        std::vector<Held> held;
        for (int step = 0; step < 1000; ++step) {
            // Half way a large table is read: from then on the first
            // pieces, in small pages, serve no new buffers.
            if (seed == 17 && step == 500)
                ExpectRunBytes(std::size_t{64} << 20);
            if (!held.empty() && (held.size() > 40 || random() % 2)) {
                const std::size_t i = random() % held.size();
                if (!Intact(held[i]))
                    ++*faults;
                GiveRunMemory(held[i].at, held[i].bytes);
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            const std::size_t bytes = kSizes[random() % std::size(kSizes)];
            auto* p = static_cast<std::uint8_t*>(TakeRunMemory(bytes));
            const auto mark = static_cast<std::uint8_t>(random());
            std::memset(p, mark, bytes);
            held.push_back({p, bytes, mark});
        }
        for (const Held& h : held) {
            if (!Intact(h))
                ++*faults;
            GiveRunMemory(h.at, h.bytes);
        }
    };
    int faults[4] = {};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t)
        threads.emplace_back(work, 17 + t, &faults[t]);
    for (auto& t : threads)
        t.join();
    for (int f : faults)
        EXPECT_EQ(f, 0) << "a buffer was overwritten while its holder still had it";
}

TEST(RunMemory, AGrownRunKeepsItsBytesAndARunGivenBackIsTakenAgain)
{
    RecordBytes run;
    run.resize(100 << 10);
    std::memset(run.data(), 'r', run.size());
    run.resize(120 << 10);  // grows in place or moves: the first bytes stay
    EXPECT_EQ(run[0], 'r');
    EXPECT_EQ(run[(100 << 10) - 1], 'r');
    RecordBytes copy(run.begin(), run.begin() + 10);
    EXPECT_EQ(copy, RecordBytes(10, 'r'));
    // A run given back and taken again is the same memory, as it was left:
    // the next table's read fills it, nothing zeroes it in between.
    auto* first = static_cast<std::uint8_t*>(TakeRunMemory(128 << 10));
    std::memset(first, 'x', 128 << 10);
    GiveRunMemory(first, 128 << 10);
    auto* again = static_cast<std::uint8_t*>(TakeRunMemory(128 << 10));
    EXPECT_EQ(again, first);
    GiveRunMemory(again, 128 << 10);
}

// The first pieces are laid in small pages, so that a small schedule's few
// runs hold no large page. Once a large table is read, its runs go to
// pieces of their own: laid into what the small tables left of a first
// piece, each 4 KB of them would be a fault of its own.
void LargeTableRunsPassTheFirstPieces()
{
    constexpr std::uintptr_t kPiece = std::uintptr_t{2} << 20;
    const auto pieceOf = [&](const void* p) { return reinterpret_cast<std::uintptr_t>(p) & ~(kPiece - 1); };
    void* smallTable = TakeRunMemory(128 << 10);
    const std::uintptr_t first = pieceOf(smallTable);
    ExpectRunBytes(std::size_t{25} << 20);
    std::vector<void*> runs;
    for (int i = 0; i < 40; ++i) {  // more than the first piece has left
        runs.push_back(TakeRunMemory(128 << 10));
        if (pieceOf(runs.back()) == first)
            std::exit(1);
    }
    for (void* run : runs)
        GiveRunMemory(run, 128 << 10);
    // What the small table holds stays where it is, and is its own.
    std::memset(smallTable, 's', 128 << 10);
    GiveRunMemory(smallTable, 128 << 10);
    std::exit(0);
}

TEST(RunMemory, ALargeTablesRunsPassThePiecesInSmallPages)
{
    // A process of its own: the pieces and the mode are the process's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LargeTableRunsPassTheFirstPieces(), ::testing::ExitedWithCode(0), "")
        << "a large table's run was laid into a piece in small pages";
}

constexpr std::size_t kPiece = std::size_t{2} << 20;
constexpr std::size_t kBlock = std::size_t{128} << 10;

// The kernel's flags of the mapping that holds p: "hg" asked for large
// pages, "nh" asked for small ones (/proc/self/smaps).
std::string PageFlags(const void* p)
{
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0;
        std::uintptr_t to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) {
            std::string flags;
            for (std::istringstream words(line.substr(8)); words >> line;)
                if (line == "hg" || line == "nh")
                    flags += (flags.empty() ? "" : " ") + line;
            return flags.empty() ? "-" : flags;
        }
    }
    return "not mapped";
}

bool LargePagesKnown()
{
    return std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled").good();
}

// Each case in a process of its own: the pieces and the mode are the
// process's. It says what it found wrong and ends 1.
void Fail(const char* what, const std::string& found)
{
    std::fprintf(stderr, "%s: %s\n", what, found.c_str());
    std::exit(1);
}

// Large pages hold two megabytes whether or not the runs fill them: only
// pieces a large table's runs fill are asked for in them. A middling
// schedule's runs, in more pieces than the first two, stay in small pages
// (said outright, for systems that lay every mapping in large pages
// unasked), and so does the last piece of a buffer of several pieces that
// it fills only in part.
void LargePagesOnlyWhereALargeTableFillsThem()
{
    std::vector<void*> runs;
    for (std::size_t i = 0; i < 3 * (kPiece / kBlock); ++i) {  // three pieces
        runs.push_back(TakeRunMemory(kBlock));
        if (const std::string flags = PageFlags(runs.back()); flags != "nh")
            Fail("a run of a small table in a piece not said to be in small pages", flags);
    }
    // A table loaded whole of 2.5 MB: its first piece is filled, its last not.
    auto* whole = static_cast<char*>(TakeRunMemory(kPiece + kPiece / 4));
    if (const std::string flags = PageFlags(whole); flags != "hg")
        Fail("the piece a whole table fills is not in large pages", flags);
    if (const std::string flags = PageFlags(whole + kPiece); flags != "nh")
        Fail("the piece a whole table fills a quarter of is not in small pages", flags);
    GiveRunMemory(whole, kPiece + kPiece / 4);
    ExpectRunBytes(std::size_t{25} << 20);
    void* large = TakeRunMemory(kBlock);
    if (const std::string flags = PageFlags(large); flags != "hg")
        Fail("a large table's run is not in large pages", flags);
    std::exit(0);
}

// Once the start is over the pages of every free block are given back,
// those of a piece in large pages too, and what is held stays as it was.
void FreeBlocksPagesGoBackOnceTheStartIsOver()
{
    ExpectRunBytes(std::size_t{25} << 20);  // pieces in large pages
    std::vector<char*> runs;
    for (std::size_t i = 0; i < kPiece / kBlock; ++i) {
        runs.push_back(static_cast<char*>(TakeRunMemory(kBlock)));
        std::memset(runs.back(), static_cast<int>('a' + i), kBlock);
    }
    for (std::size_t i = 1; i < runs.size(); i += 2)  // every other block given back
        GiveRunMemory(runs[i], kBlock);
    GiveBackSpareRecordMemory();
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> present(kBlock / page);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (mincore(runs[i], kBlock, present.data()) != 0)
            Fail("mincore failed on a block", std::to_string(i));
        std::size_t resident = 0;
        for (unsigned char p : present)
            resident += p & 1;
        if (i % 2 == 1 && resident != 0)
            Fail("pages of a free block still held, block", std::to_string(i) + ": " + std::to_string(resident));
        if (i % 2 == 0 && (runs[i][0] != static_cast<char>('a' + i) || runs[i][kBlock - 1] != runs[i][0]))
            Fail("a block in use lost its bytes", std::to_string(i));
    }
    if (const std::string flags = PageFlags(runs[0]); flags != "nh")
        Fail("a piece given back in part may be filled again by the kernel's merging", flags);
    std::exit(0);
}

// How many of the pages from p on (bytes of them) the process holds, or
// -1 where they are not mapped.
long ResidentPages(const void* p, std::size_t bytes)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> present(bytes / page);
    if (mincore(const_cast<void*>(p), bytes, present.data()) != 0)
        return -1;
    long resident = 0;
    for (unsigned char b : present)
        resident += b & 1;
    return resident;
}

// A table loaded whole to be sorted (more pieces than are kept spare) and
// given back: the runs read right after it are laid into its memory, held
// already, not into fresh pieces whose every page is a fault. Once the
// start is over the spare pieces go back to the system all the same.
void ASortsMemoryServesTheRunsReadAfterIt()
{
    constexpr std::size_t kSorted = 24;  // pieces, more than kept spare
    auto* sorted = static_cast<char*>(TakeRunMemory(kSorted * kPiece));
    std::memset(sorted, 's', kSorted * kPiece);
    GiveRunMemory(sorted, kSorted * kPiece);
    ExpectRunBytes(kSorted * kPiece);
    std::vector<char*> runs;
    for (std::size_t i = 0; i < kSorted * (kPiece / kBlock); ++i) {
        runs.push_back(static_cast<char*>(TakeRunMemory(kBlock)));
        if (ResidentPages(runs.back(), kBlock) != static_cast<long>(kBlock / sysconf(_SC_PAGESIZE)))
            Fail("a run read after the sort was laid into fresh memory, run", std::to_string(i));
    }
    for (char* run : runs)
        GiveRunMemory(run, kBlock);
    GiveBackSpareRecordMemory();
    std::size_t mapped = 0;
    for (std::size_t i = 0; i < kSorted; ++i)
        mapped += ResidentPages(sorted + i * kPiece, kPiece) >= 0 ? 1 : 0;
    if (mapped > 2)
        Fail("pieces still mapped once the start is over", std::to_string(mapped));
    std::exit(0);
}

TEST(RunMemory, ASortsMemoryServesTheRunsAfterItAndGoesBackAtRest)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ASortsMemoryServesTheRunsReadAfterIt(), ::testing::ExitedWithCode(0), "");
}

TEST(RunMemory, LargePagesOnlyWhereTheyAreFilledAndFreeBlocksGoBackAfterTheStart)
{
    if (!LargePagesKnown())
        GTEST_SKIP() << "this kernel has no large pages to ask for";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LargePagesOnlyWhereALargeTableFillsThem(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(FreeBlocksPagesGoBackOnceTheStartIsOver(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tw::db::detail
