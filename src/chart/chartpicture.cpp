#include "chart/chartpicture.h"

#include "platform/memory/pictureimage.h"

namespace tw::chart {

QImage NewChartPicture(QSize Size)
{
    return memory::NewPictureImage(Size, QImage::Format_ARGB32_Premultiplied);
}

}  // namespace tw::chart
