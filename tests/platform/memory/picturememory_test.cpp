// Memory for pictures: every byte usable, every page in place before the
// picture's fill writes it, and all of it given back.

#include <gtest/gtest.h>

#include "platform/memory/picturememory.h"
#include "support/mappedbytes.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#ifdef __linux__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

using tw::memory::PictureMemory;
using tw::testing::MappedBytes;
#ifdef __linux__
using tw::testing::PagesNotInPlace;
#endif

namespace {

constexpr std::size_t kMegabyte = 1024 * 1024;

// The sizes of pictures: a pixel, a page less a byte, the smallest whose
// pages are put in place, a band of a large control (an odd number of
// bytes), just under and at the size that is mapped on its own, a window's
// back buffer.
const std::size_t kSizes[] = {4, 4095, 128 * 1024, 600 * 1024 + 12, kMegabyte - 4, kMegabyte, 3 * kMegabyte + 20};

}  // namespace

TEST(PictureMemory, EveryByteHoldsWhatIsWrittenAndEveryPageIsInPlaceBeforehand)
{
    for (const std::size_t bytes : {kSizes[0], kSizes[1], kSizes[2], kSizes[2], kSizes[3], kSizes[3], kSizes[4], kSizes[5],
                                    kSizes[6]}) {
        SCOPED_TRACE(bytes);
#ifdef __linux__
        // Free heap pages given back to the system, as after the program's
        // start, with the same block taken each round from where the last
        // round's was given back.
        malloc_trim(0);
        tw::memory::HeapPagesGivenBack();
#endif
        PictureMemory memory(bytes);
        ASSERT_NE(memory.Data(), nullptr);
        ASSERT_EQ(memory.Bytes(), bytes);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory.Data()) % 4, 0u) << "lines of 32-bit pixels";
#ifdef __linux__
        EXPECT_EQ(memory.Mapped(), bytes >= kMegabyte);
        EXPECT_EQ(PagesNotInPlace(memory.Data(), bytes), 0u) << "pages left to one write fault each";
#endif
        auto* at = static_cast<unsigned char*>(memory.Data());
        for (std::size_t i = 0; i < bytes; ++i)
            at[i] = static_cast<unsigned char>(i * 7 + 3);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            wrong += at[i] != static_cast<unsigned char>(i * 7 + 3);
        EXPECT_EQ(wrong, 0u);
    }
    const PictureMemory none(0);
    EXPECT_EQ(none.Bytes(), 0u);
}

// Pictures taken and given back again and again, as paint after paint does:
// nothing stays behind, whether from the heap or mapped on its own.
TEST(PictureMemory, GivenBackPicturesLeaveNothingBehind)
{
    const long long before = MappedBytes();
    ASSERT_GT(before, 0);
    for (int round = 0; round < 100; ++round) {
        for (const std::size_t bytes : kSizes) {
            PictureMemory memory(bytes);
            static_cast<unsigned char*>(memory.Data())[bytes - 1] = 1;
        }
    }
    EXPECT_LT(MappedBytes() - before, static_cast<long long>(4 * kMegabyte)) << "a hundred rounds' pictures are given back";
}

// A picture handed on leaves its old holder empty, and one replaced is given
// back at once, not when its holder goes.
TEST(PictureMemory, AHandedOnPictureHasOneHolderAndAReplacedOneIsGivenBack)
{
    PictureMemory first(8 * kMegabyte);
    void* const at = first.Data();
    PictureMemory second(std::move(first));
    EXPECT_EQ(first.Data(), nullptr);
    EXPECT_EQ(first.Bytes(), 0u);
    EXPECT_EQ(second.Data(), at);
    EXPECT_EQ(second.Bytes(), 8 * kMegabyte);

    const long long holding = MappedBytes();
    second = PictureMemory(16);
    EXPECT_EQ(second.Bytes(), 16u);
#ifdef __linux__
    EXPECT_LE(MappedBytes(), holding - static_cast<long long>(8 * kMegabyte)) << "the replaced picture is unmapped";
#endif
    PictureMemory& same = second;
    second = std::move(same);
    EXPECT_EQ(second.Bytes(), 16u);
}
