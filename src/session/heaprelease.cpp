#include "session/heaprelease.h"

#include "platform/db/run_memory.h"
#include "platform/memory/picturememory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tw::app {

namespace {

// Free memory at the top of the heap is given back past this much only: the
// smaller pictures of every paint would otherwise be given back and taken
// again, a page fault for each of their pages each time.
constexpr int kKeptTopBytes = 4 * 1024 * 1024;

// Set by the program's own start: a process that hosts the windows for
// another purpose (a benchmark starting them again and again) keeps its heap
// as it is, since what a trim gives back it would only fault in again.
bool g_heapPolicy = false;

}  // namespace

void KeepLargeBlocksApart()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(memory::kMappedApartFromBytes));
    mallopt(M_TRIM_THRESHOLD, kKeptTopBytes);
    g_heapPolicy = true;
#endif
}

void ReleaseFreeHeap()
{
#if defined(__GLIBC__)
    if (g_heapPolicy) {
        malloc_trim(0);
        memory::HeapPagesGivenBack();
        db::GiveBackSpareRecordMemory();
    }
#endif
}

}  // namespace tw::app
