/*
 * Wraps a PictureMemory block in a QImage whose cleanup function frees the block when the last
 * copy of the image goes.
 */
#include "platform/memory/pictureimage.h"

#include "platform/memory/picturememory.h"

#include <cstddef>
#include <limits>
#include <new>

namespace tw::memory {

namespace {

// QImage's cleanup function: info is the PictureMemory given along with the pixels.
void GiveBack(void* info)
{
    delete static_cast<PictureMemory*>(info);
}

}  // namespace

QImage NewPictureImage(QSize size, QImage::Format format)
{
    if (size.isEmpty() || QImage::toPixelFormat(format).bitsPerPixel() != 32)
        return QImage();
    // Four bytes a pixel keep every line on the 32-bit boundary QImage wants.
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    // Keeps the total bytes within int: 20000 by 30000 pixels gives 80000 bytes a line, above
    // int's max / 30000 (71582), so the result is a null image.
    if (bytesPerLine > std::numeric_limits<int>::max() / size.height())
        return QImage();
    PictureMemory* pixels = nullptr;
    try {
        pixels = new PictureMemory(std::size_t(bytesPerLine) * std::size_t(size.height()));
    } catch (const std::bad_alloc&) {
        return QImage();
    }
    QImage picture(static_cast<uchar*>(pixels->Data()), size.width(), size.height(), bytesPerLine, format, GiveBack,
                   pixels);
    // Here QImage refused the buffer, so its cleanup will never run and the block is freed now.
    if (picture.isNull())
        GiveBack(pixels);
    return picture;
}

}  // namespace tw::memory
