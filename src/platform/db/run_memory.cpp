#include "platform/db/run_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tw::db::detail {

namespace {

constexpr std::size_t kPiece = std::size_t{2} << 20;  // a large page
constexpr std::size_t kBlock = std::size_t{128} << 10;  // a table's run is at most this
constexpr unsigned kBlocks = kPiece / kBlock;
static_assert(kBlocks <= 32);
constexpr std::size_t kSmallest = std::size_t{64} << 10;
// Pieces stay in small pages until a table larger than two pieces is read
// (ExpectRunBytes): a small or middling schedule's runs fill a few hundred
// kilobytes to a few megabytes, and a large page would hold two megabytes
// of each piece whether they fill it or not. From then on every new piece
// is asked for in large pages: a large table's runs would otherwise take a
// fault for each 4 KB.
constexpr std::size_t kSmallPagePieces = 2;
// Emptied pieces kept for the next runs: closing and opening the tables
// again (a refresh of the chart) reads the same tables into them rather
// than into fresh pieces, each of which the kernel zeroes first.
constexpr std::size_t kSparePieces = 16;

struct Pieces {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, std::uint32_t> used;  // piece → its blocks in use, a bit each
    std::size_t spare = 0;  // emptied pieces kept (their mask 0)
    // Emptied pieces kept at most: more than kSparePieces while the pieces
    // of a table loaded whole (a sort) wait for the runs read next, which
    // would otherwise be mapped afresh, each page a fault, right after the
    // same memory went back. Every piece taken again lowers it back, and so
    // does the giving back once the start is over: it never holds more than
    // was held a moment before.
    std::size_t keepMost = kSparePieces;
    // A kept piece is taken again.
    void tookSpare()
    {
        --spare;
        if (keepMost > kSparePieces)
            --keepMost;
    }
    // The pieces asked for in small pages when they were mapped (before a
    // large table was read, or the last of a buffer filled in part), which
    // a large table's runs pass by.
    std::unordered_set<std::uintptr_t> small;
    bool isSmall(std::uintptr_t base) const { return small.count(base) != 0; }
    // The piece leaves (its address may be mapped again, in large pages).
    void erase(std::unordered_map<std::uintptr_t, std::uint32_t>::iterator it)
    {
        small.erase(it->first);
        used.erase(it);
    }
};

std::atomic<bool (*)()> g_reclaim{nullptr};
std::atomic<bool> g_largeTables{false};

Pieces& AllPieces()
{
    static Pieces* p = new Pieces;  // outlives every table closed at exit
    return *p;
}

// A mapping of bytes (a multiple of 4 KB) whose start is on a 2 MB boundary.
void* MapAligned(std::size_t bytes)
{
    const std::size_t wide = bytes + kPiece;
    void* m = ::mmap(nullptr, wide, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        throw std::bad_alloc();
    const auto at = reinterpret_cast<std::uintptr_t>(m);
    const std::uintptr_t start = (at + kPiece - 1) & ~(kPiece - 1);
    if (start > at)
        ::munmap(m, start - at);
    if (const std::uintptr_t end = at + wide; end > start + bytes)
        ::munmap(reinterpret_cast<void*>(start + bytes), end - (start + bytes));
    return reinterpret_cast<void*>(start);
}

void AskLargePages(void* p, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    ::madvise(p, bytes, MADV_HUGEPAGE);  // a hint: where large pages are off, small ones serve
#else
    (void)p;
    (void)bytes;
#endif
}

// Said outright: where the system lays every aligned mapping in large pages
// unasked, a piece of a few runs would hold two megabytes all the same, and
// the kernel's background merging would fill a piece handed back in part.
void AskSmallPages(void* p, std::size_t bytes)
{
#ifdef MADV_NOHUGEPAGE
    ::madvise(p, bytes, MADV_NOHUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

// The blocks a buffer of bytes (at most a piece) takes.
unsigned BlocksFor(std::size_t bytes)
{
    return static_cast<unsigned>((bytes + kBlock - 1) / kBlock);
}

// count blocks side by side from the first, a bit each.
std::uint32_t BlockMask(unsigned count)
{
    return count >= 32 ? ~0u : (1u << count) - 1;
}

// count free blocks side by side in mask, or -1
int FindFree(std::uint32_t mask, unsigned count)
{
    const std::uint32_t want = BlockMask(count);
    for (unsigned at = 0; at + count <= kBlocks; ++at)
        if ((mask & (want << at)) == 0)
            return static_cast<int>(at);
    return -1;
}

// Pieces to make up a buffer of more than one piece.
std::size_t PiecesFor(std::size_t bytes)
{
    return (bytes + kPiece - 1) / kPiece;
}

// Gives back kept runs until pred() holds (under the lock) or nothing is
// left to give; pred() is tried first.
template <class Pred>
void ReclaimUntil(Pieces& all, Pred pred)
{
    for (;;) {
        {
            std::lock_guard lock(all.mutex);
            if (pred())
                return;
        }
        auto reclaim = g_reclaim.load();
        if (!reclaim || !reclaim())
            return;
    }
}

// Up to most emptied pieces, out of the pool (leaving that many in it).
std::vector<std::uintptr_t> TakeEmptied(Pieces& all, std::size_t most, std::size_t leaving)
{
    std::vector<std::uintptr_t> taken;
    std::lock_guard lock(all.mutex);
    for (auto it = all.used.begin(); it != all.used.end() && taken.size() < most && all.spare > leaving;) {
        if (it->second != 0) {
            ++it;
            continue;
        }
        taken.push_back(it->first);
        all.erase(it++);
        all.tookSpare();
    }
    return taken;
}

// A buffer of several pieces: a contiguous range whose pieces are the
// emptied ones moved into place (their pages with them) where there are
// any, fresh ones otherwise.
void* TakeLarge(std::size_t bytes)
{
    const std::size_t pieces = PiecesFor(bytes);
    Pieces& all = AllPieces();
    ReclaimUntil(all, [&] { return all.spare >= pieces; });
    void* region = MapAligned(pieces * kPiece);
    const std::vector<std::uintptr_t> moving = TakeEmptied(all, pieces, 0);
    for (std::size_t i = 0; i < moving.size(); ++i) {
        void* to = static_cast<char*>(region) + i * kPiece;
        if (::mremap(reinterpret_cast<void*>(moving[i]), kPiece, kPiece, MREMAP_MAYMOVE | MREMAP_FIXED, to)
            == MAP_FAILED)
            ::munmap(reinterpret_cast<void*>(moving[i]), kPiece);  // that part stays fresh
    }
    // Large pages for the pieces the buffer fills, its last piece (filled in
    // part) in small ones; asked once the pieces moved in are in place, as
    // they come with what they were asked for before.
    const std::size_t whole = bytes / kPiece;
    if (whole > 0)
        AskLargePages(region, whole * kPiece);
    if (whole < pieces)
        AskSmallPages(static_cast<char*>(region) + whole * kPiece, kPiece);
    return region;
}

// Its pieces become emptied pieces kept for the next runs, as many as are kept.
void GiveLarge(void* p, std::size_t bytes) noexcept
{
    const std::size_t pieces = PiecesFor(bytes);
    const auto base = reinterpret_cast<std::uintptr_t>(p);
    Pieces& all = AllPieces();
    std::size_t kept = 0;
    {
        std::lock_guard lock(all.mutex);
        // Its pieces in large pages are kept for the next runs; the last
        // one, filled in part, in small pages, is passed by a large
        // table's runs and is kept only within the usual number.
        all.keepMost = std::max(all.keepMost, all.spare + bytes / kPiece);
        try {
            for (; kept < pieces && all.spare < all.keepMost; ++kept) {
                all.used.emplace(base + kept * kPiece, 0u);
                ++all.spare;
                if (kept == bytes / kPiece)  // the last piece, filled in part: in small pages
                    all.small.insert(base + kept * kPiece);
            }
        } catch (...) {
        }
    }
    if (kept < pieces)
        ::munmap(reinterpret_cast<void*>(base + kept * kPiece), (pieces - kept) * kPiece);
}

}  // namespace

void SetRunMemoryReclaimer(bool (*reclaim)())
{
    g_reclaim = reclaim;
}

void ExpectRunBytes(std::size_t bytes)
{
    // From now on the small pieces serve no new runs (those of small tables
    // fill a few hundred kilobytes of them): a piece of them touched already
    // would take a fault for each 4 KB of a run laid into the rest.
    if (bytes > kSmallPagePieces * kPiece)
        g_largeTables.store(true, std::memory_order_relaxed);
}

void* TakeRunMemory(std::size_t bytes)
{
    if (bytes < kSmallest)
        return ::operator new(bytes);
    if (bytes > kPiece)
        return TakeLarge(bytes);
    const unsigned count = BlocksFor(bytes);
    const std::uint32_t want = BlockMask(count);
    Pieces& all = AllPieces();
    void* found = nullptr;
    const bool large = g_largeTables.load(std::memory_order_relaxed);
    ReclaimUntil(all, [&] {
        for (auto& [base, mask] : all.used)
            if (large && all.isSmall(base))
                continue;
            else if (const int at = FindFree(mask, count); at >= 0) {
                if (mask == 0)
                    all.tookSpare();
                mask |= want << at;
                found = reinterpret_cast<void*>(base + static_cast<std::size_t>(at) * kBlock);
                return true;
            }
        return false;
    });
    if (found)
        return found;
    void* p = MapAligned(kPiece);
    std::lock_guard lock(all.mutex);
    if (large)
        AskLargePages(p, kPiece);
    else
        AskSmallPages(p, kPiece);
    try {
        all.used.emplace(reinterpret_cast<std::uintptr_t>(p), want);
        if (!large)
            all.small.insert(reinterpret_cast<std::uintptr_t>(p));
    } catch (...) {
        all.used.erase(reinterpret_cast<std::uintptr_t>(p));
        ::munmap(p, kPiece);
        throw;
    }
    return p;
}

void GiveRunMemory(void* p, std::size_t bytes) noexcept
{
    if (bytes < kSmallest) {
        ::operator delete(p);
        return;
    }
    if (bytes > kPiece) {
        GiveLarge(p, bytes);
        return;
    }
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t base = at & ~(kPiece - 1);
    const std::uint32_t want = BlockMask(BlocksFor(bytes)) << ((at - base) / kBlock);
    Pieces& all = AllPieces();
    std::lock_guard lock(all.mutex);
    auto it = all.used.find(base);
    if (it == all.used.end())
        return;
    it->second &= ~want;
    if (it->second != 0)
        return;
    if (all.spare < all.keepMost) {
        ++all.spare;
        return;
    }
    all.erase(it);
    ::munmap(reinterpret_cast<void*>(base), kPiece);
}

}  // namespace tw::db::detail

namespace tw::db {

void GiveBackSpareRecordMemory()
{
    using namespace detail;
    constexpr std::size_t kStaying = 2;  // mapped for the next few runs or gathered writes
    for (std::uintptr_t base : TakeEmptied(AllPieces(), SIZE_MAX, kStaying))
        ::munmap(reinterpret_cast<void*>(base), kPiece);
    // The pages of every free block go back too: of a piece in large pages
    // the free blocks were held whole, and of any piece those a run used
    // and gave back stay held until a run is laid there again. A piece
    // given back in part is in small pages from now (the kernel's background
    // merging would otherwise fill it again), but new runs are still laid
    // there rather than in a fresh piece: past the start a few faults cost
    // less than two more megabytes held. Under the lock, so that no block
    // is handed out between the look and the giving back.
    Pieces& all = AllPieces();
    std::lock_guard lock(all.mutex);
    all.keepMost = kSparePieces;
    for (const auto& [base, mask] : all.used) {
        if (mask == BlockMask(kBlocks))
            continue;
        AskSmallPages(reinterpret_cast<void*>(base), kPiece);
        for (unsigned at = 0; at < kBlocks;) {
            if (mask & (1u << at)) {
                ++at;
                continue;
            }
            unsigned end = at + 1;
            while (end < kBlocks && !(mask & (1u << end)))
                ++end;
            ::madvise(reinterpret_cast<void*>(base + at * kBlock), (end - at) * kBlock, MADV_DONTNEED);
            at = end;
        }
    }
}

}  // namespace tw::db
