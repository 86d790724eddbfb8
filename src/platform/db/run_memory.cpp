#include "platform/db/run_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace tw::db::detail {

namespace {

constexpr std::size_t kPiece = std::size_t{2} << 20;  // a large page
constexpr std::size_t kBlock = std::size_t{128} << 10;  // a table's run is at most this
constexpr unsigned kBlocks = kPiece / kBlock;
static_assert(kBlocks <= 32);
constexpr std::size_t kSmallest = std::size_t{64} << 10;
// The first pieces stay in small pages: a small schedule's runs fill a few
// hundred kilobytes, and a large page would hold two megabytes for them.
constexpr std::size_t kSmallPagePieces = 2;

struct Pieces {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, std::uint32_t> used;  // piece → its blocks in use, a bit each
    std::uintptr_t spare = 0;  // one emptied piece kept for the next runs
};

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

std::size_t PageRounded(std::size_t bytes)
{
    return (bytes + 4095) & ~std::size_t{4095};
}

// count free blocks side by side in mask, or -1
int FindFree(std::uint32_t mask, unsigned count)
{
    const std::uint32_t want = count == 32 ? ~0u : ((1u << count) - 1);
    for (unsigned at = 0; at + count <= kBlocks; ++at)
        if ((mask & (want << at)) == 0)
            return static_cast<int>(at);
    return -1;
}

}  // namespace

void* TakeRunMemory(std::size_t bytes)
{
    if (bytes < kSmallest)
        return ::operator new(bytes);
    if (bytes > kPiece) {
        void* p = MapAligned(PageRounded(bytes));
        AskLargePages(p, PageRounded(bytes));
        return p;
    }
    const auto count = static_cast<unsigned>((bytes + kBlock - 1) / kBlock);
    const std::uint32_t want = ((count == 32 ? 0u : (1u << count)) - 1);
    Pieces& all = AllPieces();
    std::lock_guard lock(all.mutex);
    for (auto& [base, mask] : all.used)
        if (const int at = FindFree(mask, count); at >= 0) {
            if (mask == 0 && base == all.spare)
                all.spare = 0;
            mask |= want << at;
            return reinterpret_cast<void*>(base + static_cast<std::size_t>(at) * kBlock);
        }
    void* p = MapAligned(kPiece);
    if (all.used.size() >= kSmallPagePieces)
        AskLargePages(p, kPiece);
    try {
        all.used.emplace(reinterpret_cast<std::uintptr_t>(p), want);
    } catch (...) {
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
        ::munmap(p, PageRounded(bytes));
        return;
    }
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t base = at & ~(kPiece - 1);
    const auto count = static_cast<unsigned>((bytes + kBlock - 1) / kBlock);
    const std::uint32_t want = ((count == 32 ? 0u : (1u << count)) - 1) << ((at - base) / kBlock);
    Pieces& all = AllPieces();
    std::lock_guard lock(all.mutex);
    auto it = all.used.find(base);
    if (it == all.used.end())
        return;
    it->second &= ~want;
    if (it->second != 0)
        return;
    if (all.spare == 0) {
        all.spare = base;
        return;
    }
    all.used.erase(it);
    ::munmap(reinterpret_cast<void*>(base), kPiece);
}

}  // namespace tw::db::detail
