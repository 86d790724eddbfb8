// Memory for runs of records: what is handed out is the caller's alone until
// given back, whatever the sizes and threads, and comes back for reuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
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

}  // namespace
}  // namespace tw::db::detail
