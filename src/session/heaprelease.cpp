#include "session/heaprelease.h"

#include "platform/db/run_memory.h"
#include "platform/memory/picturememory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__linux__)
#include <sys/prctl.h>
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

// Large pages for what asks for them alone, the table engine's runs of a
// large table: where the system lays every aligned stretch of memory in them
// unasked, the heap and every mapping of 2 MB or more would hold whole
// large pages, filled or not. Kernels before 6.18 refuse the exception and
// keep the system's setting. (Programs started from this one, such as a
// browser for the help, inherit it.)
void LargePagesOnlyWhereAsked()
{
#if defined(__linux__) && defined(PR_SET_THP_DISABLE)
    constexpr unsigned long kExceptAsked = 1 << 1;  // PR_THP_DISABLE_EXCEPT_ADVISED
    prctl(PR_SET_THP_DISABLE, 1, kExceptAsked, 0, 0);
#endif
}

}  // namespace

void KeepLargeBlocksApart()
{
    LargePagesOnlyWhereAsked();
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

void ReleaseForClosing()
{
    db::ForgetKeptOfClosedTables();
    ReleaseFreeHeap();
}

}  // namespace tw::app
