#pragma once
// Internal: memory for records in bulk: the runs a table reads and keeps
// for its walks, the records a write gathers and the bytes it overwrites,
// a table loaded whole to be sorted or packed, and the look-ups by key
// built over a table's records.
//
// A start reads tens of megabytes of records. Read into memory the process
// never touched, every 4 KB page of it is one fault taken inside the read,
// and on some machines (virtual ones above all) those faults were most of
// the start's system time. This memory comes in 2 MB pieces that the kernel
// may back with large pages (one fault per piece) where a large table's
// runs fill them, and what is given back is kept for the next table's runs
// rather than returned page by page until the start is over.
// Buffers under 64 KB come from the ordinary heap.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace tw::db::detail {

void* TakeRunMemory(std::size_t bytes);
// A table of that many record bytes is being read: runs of a large one are
// laid into large pages from the first.
void ExpectRunBytes(std::size_t bytes);
void GiveRunMemory(void* p, std::size_t bytes) noexcept;

// Called before memory the process never touched is taken (and with no
// lock of this memory's held): gives back runs kept only in case they are
// asked for again (of tables closed), so that their memory serves first.
// Returns whether it gave anything back.
void SetRunMemoryReclaimer(bool (*reclaim)());

// Bytes not zeroed when a container sizes itself: what a read fills at once
// would otherwise be written twice.
template <class T>
struct RunAllocator {
    using value_type = T;
    RunAllocator() = default;
    template <class U>
    RunAllocator(const RunAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(TakeRunMemory(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { GiveRunMemory(p, n * sizeof(T)); }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    friend bool operator==(const RunAllocator&, const RunAllocator<U>&) noexcept
    {
        return true;
    }
};

// Records in bulk: a run read, a write's bytes, their undo.
using RecordBytes = std::vector<std::uint8_t, RunAllocator<std::uint8_t>>;

// Appends n bytes at p to to. The container's own insert constructs a byte
// at a time through the allocator (only std::allocator's is a memmove), which
// made the copy of a whole table's write in one batch a third of its work.
inline void AppendBytes(RecordBytes& to, const std::uint8_t* p, std::size_t n)
{
    const std::size_t at = to.size();
    to.resize(at + n);  // not zeroed: filled just below
    if (n > 0)
        std::memcpy(to.data() + at, p, n);
}

}  // namespace tw::db::detail

namespace tw::db {

// Returns the emptied pieces kept for the next runs to the system, all but
// a couple, and the pages of every block not in use: for when a burst of
// reading is over (a start), so that the program at rest does not hold them.
void GiveBackSpareRecordMemory();

// Forgets what closed tables kept for their next open in this process (their
// runs and key maps): for when no table is opened again (the program's
// close), so that what follows does not come on top of it. Tables opened
// later read their records from the file as a first open does.
void ForgetKeptOfClosedTables();

}  // namespace tw::db
