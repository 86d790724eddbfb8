#include "chart/chartpicture.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <cstddef>
#include <limits>

namespace tw::chart {

namespace {

constexpr QImage::Format kPictureFormat = QImage::Format_ARGB32_Premultiplied;

#ifdef __linux__
// A smaller picture comes from the heap, whose free pages are mostly resident
// already: mapped apart, it would add its size to the resident set. The
// program's heap maps blocks apart from this size up too (session/heaprelease).
constexpr std::size_t kMappedFromBytes = 1024 * 1024;

struct Mapping {
    void* at;
    std::size_t bytes;
};

void Unmap(void* info)
{
    auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->at, mapping->bytes);
    delete mapping;
}
#endif

}  // namespace

QImage NewChartPicture(QSize Size)
{
    if (Size.isEmpty())
        return QImage();
#ifdef __linux__
    // Four bytes a pixel keep every line on the 32-bit boundary QImage wants.
    const qsizetype bytesPerLine = qsizetype(Size.width()) * 4;
    const bool fits = bytesPerLine <= std::numeric_limits<int>::max() / Size.height();
    const std::size_t bytes = fits ? std::size_t(bytesPerLine) * std::size_t(Size.height()) : 0;
    if (fits && bytes >= kMappedFromBytes) {
        void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (at != MAP_FAILED) {
            auto* mapping = new Mapping{at, bytes};
            QImage picture(static_cast<uchar*>(at), Size.width(), Size.height(), bytesPerLine, kPictureFormat,
                           Unmap, mapping);
            if (!picture.isNull())
                return picture;
            Unmap(mapping);
        }
    }
#endif
    return QImage(Size, kPictureFormat);
}

}  // namespace tw::chart
