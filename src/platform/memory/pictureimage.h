#pragma once
// A QImage in PictureMemory (platform/memory/picturememory.h): a picture
// about to be drawn whole, its pages in place before its first fill.

#include <QImage>
#include <QSize>

namespace tw::memory {

// A picture of Size in a format of four bytes a pixel, its pixels not yet
// drawn; its memory is given back when the last copy goes. A null image for
// an empty size, one too large for QImage, or when there is no memory for it.
QImage NewPictureImage(QSize size, QImage::Format format);

}  // namespace tw::memory
