#include "chart/chartpicture.h"

#include "platform/memory/picturememory.h"

#include <cstddef>
#include <limits>
#include <new>

namespace tw::chart {

namespace {

constexpr QImage::Format kPictureFormat = QImage::Format_ARGB32_Premultiplied;

void GiveBack(void* info)
{
    delete static_cast<memory::PictureMemory*>(info);
}

}  // namespace

QImage NewChartPicture(QSize Size)
{
    if (Size.isEmpty())
        return QImage();
    // Four bytes a pixel keep every line on the 32-bit boundary QImage wants.
    const qsizetype bytesPerLine = qsizetype(Size.width()) * 4;
    if (bytesPerLine > std::numeric_limits<int>::max() / Size.height())
        return QImage(Size, kPictureFormat);
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(Size.height());
    memory::PictureMemory* pixels = nullptr;
    try {
        pixels = new memory::PictureMemory(bytes);
    } catch (const std::bad_alloc&) {
        return QImage();
    }
    QImage picture(static_cast<uchar*>(pixels->Data()), Size.width(), Size.height(), bytesPerLine, kPictureFormat,
                   GiveBack, pixels);
    if (picture.isNull())
        GiveBack(pixels);
    return picture;
}

}  // namespace tw::chart
