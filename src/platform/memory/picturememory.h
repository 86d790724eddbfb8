#pragma once
// Memory for a picture about to be drawn whole: the chart's back buffer, a
// band of a large control's paint, a parent's picture behind a child.
//
// Every page of such memory is written at once by the fill that follows, so
// its pages are put in place in one go rather than one write fault at a
// time: fresh pages (those of a heap trimmed after the start, or a mapping of
// its own) cost a fault each, several microseconds on a virtual machine, and
// a picture of a few hundred kilobytes took longer to fault in than to draw.
//
// A block of a megabyte or more is a mapping of its own, given back to the
// system when freed (as the heap would map it: session/heaprelease). A
// smaller one comes from the heap, whose free pages are mostly in place
// already: from 128 KB up it asks for them all at once when some are not. It
// looks only at a block it has not seen in place since the heap last grew,
// shrank or gave its free pages back, so a paint that reuses the heap's pages
// costs what it did; a smaller block is the heap's as it comes.

#include <cstddef>

namespace tw::memory {

// Blocks from this size up (a page's or the window's picture) are mappings of
// their own, unmapped when freed: picture memory's, and the program's heap's
// (session/heaprelease), so that the two give large blocks back alike.
inline constexpr std::size_t kMappedApartFromBytes = 1024 * 1024;

// To be called after the heap's free pages are given back to the system
// (malloc_trim): blocks seen in place before may lie on those pages.
void HeapPagesGivenBack();

class PictureMemory {
public:
    PictureMemory() = default;
    // Bytes of memory, its pages in place; throws std::bad_alloc as new does.
    explicit PictureMemory(std::size_t bytes);
    ~PictureMemory();
    PictureMemory(PictureMemory&& other) noexcept;
    PictureMemory& operator=(PictureMemory&& other) noexcept;
    PictureMemory(const PictureMemory&) = delete;
    PictureMemory& operator=(const PictureMemory&) = delete;

    void* Data() const { return at_; }
    std::size_t Bytes() const { return bytes_; }
    // True when the block is a mapping of its own rather than the heap's.
    bool Mapped() const { return mapped_; }

private:
    void Free() noexcept;

    void* at_ = nullptr;
    std::size_t bytes_ = 0;
    bool mapped_ = false;
};

}  // namespace tw::memory
