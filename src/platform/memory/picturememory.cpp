#include "platform/memory/picturememory.h"

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

namespace tw::memory {

namespace {

#ifdef __linux__
// From this size up a block from the heap has its pages looked at: a smaller
// one costs few faults at worst, fewer than the look costs when its pages
// are in place, as the heap's small blocks mostly are.
constexpr std::size_t kCheckedFromBytes = 128 * 1024;

std::size_t PageBytes()
{
    static const std::size_t bytes = [] {
        const long size = sysconf(_SC_PAGESIZE);
        return size > 0 ? std::size_t(size) : std::size_t(4096);
    }();
    return bytes;
}

// Heap blocks (address and size) found with their pages in place since the
// heap's break last moved or its free pages were last given back. The paint
// pictures come back at the same few addresses paint after paint, and asking
// the system each time cost such a paint more than the look spares: a system
// call, and on a virtual machine the cache misses after it. Pictures are
// taken on the GUI thread; another thread keeps its own.
struct InPlaceBlocks {
    void* brk = nullptr;
    std::pair<void*, std::size_t> blocks[8] = {};
    std::size_t next = 0;
};
thread_local InPlaceBlocks t_inPlace;

bool KnownInPlace(void* at, std::size_t bytes)
{
    // The C library keeps the break: no system call.
    void* const brk = sbrk(0);
    if (brk != t_inPlace.brk) {
        t_inPlace = {};
        t_inPlace.brk = brk;
        return false;
    }
    for (const auto& [start, size] : t_inPlace.blocks)
        if (start == at && size >= bytes)
            return true;
    return false;
}

void RememberInPlace(void* at, std::size_t bytes)
{
    t_inPlace.blocks[t_inPlace.next++ % std::size(t_inPlace.blocks)] = {at, bytes};
}

// The heap's whole pages of [at, at + bytes) put in place, when one of them is
// not: the pages at either end share their memory with other blocks and are
// in place already or cost one fault each.
void PopulateHeapPages(void* at, std::size_t bytes)
{
    if (KnownInPlace(at, bytes))
        return;
    RememberInPlace(at, bytes);
#ifdef MADV_POPULATE_WRITE
    const std::uintptr_t page = PageBytes();
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(at) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(at) + bytes) & ~(page - 1);
    if (end <= first)
        return;
    const std::size_t pages = (end - first) / page;
    // One byte a page, on the stack for a picture of a band's size.
    unsigned char small[512];
    std::vector<unsigned char> large;
    unsigned char* present = small;
    if (pages > sizeof small) {
        large.resize(pages);
        present = large.data();
    }
    if (mincore(reinterpret_cast<void*>(first), end - first, present) != 0)
        return;
    for (std::size_t i = 0; i < pages; ++i) {
        if (!(present[i] & 1)) {
            // An older kernel refuses: the fill faults the pages in as before.
            madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
            return;
        }
    }
#else
    (void)at;
    (void)bytes;
#endif
}
#endif

}  // namespace

void HeapPagesGivenBack()
{
#ifdef __linux__
    t_inPlace = {};
#endif
}

PictureMemory::PictureMemory(std::size_t bytes) : bytes_(bytes)
{
    if (bytes == 0)
        return;
#ifdef __linux__
    if (bytes >= kMappedApartFromBytes) {
        void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (at != MAP_FAILED) {
            at_ = at;
            mapped_ = true;
            return;
        }
    }
#endif
    at_ = std::malloc(bytes);
    if (!at_)
        throw std::bad_alloc();
#ifdef __linux__
    if (bytes >= kCheckedFromBytes)
        PopulateHeapPages(at_, bytes);
#endif
}

PictureMemory::~PictureMemory()
{
    Free();
}

PictureMemory::PictureMemory(PictureMemory&& other) noexcept
    : at_(std::exchange(other.at_, nullptr)), bytes_(std::exchange(other.bytes_, 0)),
      mapped_(std::exchange(other.mapped_, false))
{
}

PictureMemory& PictureMemory::operator=(PictureMemory&& other) noexcept
{
    if (this != &other) {
        Free();
        at_ = std::exchange(other.at_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

void PictureMemory::Free() noexcept
{
    if (!at_)
        return;
#ifdef __linux__
    if (mapped_)
        munmap(at_, bytes_);
    else
#endif
        std::free(at_);
    at_ = nullptr;
    bytes_ = 0;
    mapped_ = false;
}

}  // namespace tw::memory
