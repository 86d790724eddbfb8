// Pictures in picture memory: they draw as ordinary images do, their copies
// outlive them, and their memory goes back when the last copy goes.

#include <gtest/gtest.h>

#include "platform/memory/pictureimage.h"
#include "support/mappedbytes.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

#include <fstream>
#include <string>

using tw::memory::NewPictureImage;
using tw::testing::MappedBytes;

namespace {

// Text, curves, a gradient and a translucent fill over the whole picture.
QImage Drawn(QImage picture)
{
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, picture.width(), picture.height());
    gradient.setColorAt(0, QColor(200, 30, 40, 180));
    gradient.setColorAt(1, QColor(20, 90, 220));
    p.fillRect(picture.rect(), gradient);
    p.setPen(QPen(Qt::black, 3));
    p.drawEllipse(picture.rect().adjusted(4, 4, -4, -4));
    p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Band over the cut"));
    p.fillRect(picture.rect().adjusted(0, picture.height() / 2, 0, 0), QColor(0, 160, 0, 90));
    return picture;
}

}  // namespace

TEST(PictureImage, DrawsPixelForPixelAsAnOrdinaryImage)
{
    int argc = 1;
    char name[] = "pictureimage_test";
    char* argv[] = {name};
    QGuiApplication app(argc, argv);
    // A band of a page's panel (from the heap), a page's picture (mapped on its
    // own), an odd width, a narrow tall one, one pixel.
    const QSize sizes[] = {{1280, 120}, {893, 519}, {301, 155}, {37, 400}, {1, 1}};
    const QImage::Format formats[] = {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32,
                                      QImage::Format_ARGB32};
    for (const QImage::Format format : formats) {
        for (const QSize size : sizes) {
            SCOPED_TRACE(QStringLiteral("%1x%2 format %3").arg(size.width()).arg(size.height()).arg(int(format)).toStdString());
            const QImage picture = NewPictureImage(size, format);
            ASSERT_EQ(picture.size(), size);
            ASSERT_EQ(picture.format(), format);
            EXPECT_EQ(Drawn(picture), Drawn(QImage(size, format)));
        }
    }
    EXPECT_TRUE(NewPictureImage(QSize(0, 10), QImage::Format_RGB32).isNull());
    EXPECT_TRUE(NewPictureImage(QSize(10, 10), QImage::Format_RGB16).isNull()) << "four bytes a pixel only";
    EXPECT_TRUE(NewPictureImage(QSize(1 << 20, 1 << 12), QImage::Format_RGB32).isNull()) << "too large for QImage";
}

// Pictures drawn on and dropped, their copies kept a while: each picture's
// memory goes back when its last copy goes, and a copy keeps its pixels.
TEST(PictureImage, APicturesMemoryGoesBackWithItsLastCopy)
{
    const QSize page(893, 519), band(1280, 120);
    const long long before = MappedBytes();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 60; ++i) {
        QImage copy;
        {
            QImage picture = NewPictureImage(i % 2 ? page : band, QImage::Format_RGB32);
            picture.fill(qRgb(i, 2 * i, 3 * i));
            copy = picture;
            picture.setPixel(0, 0, qRgb(255, 255, 255));
        }
        EXPECT_EQ(copy.pixel(0, 0), qRgb(i, 2 * i, 3 * i)) << "the copy keeps its pixels";
        EXPECT_EQ(copy.pixel(copy.width() - 1, copy.height() - 1), qRgb(i, 2 * i, 3 * i));
    }
    EXPECT_LT(MappedBytes() - before, 8LL * page.width() * page.height()) << "sixty pictures' memory is given back";
}
