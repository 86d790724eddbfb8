// The chart's back buffer: a picture mapped apart from the heap, which must
// draw as an ordinary image does and go back to the system with the chart's
// picture.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStackedWidget>
#include <QTest>

#include <fstream>
#include <string>

#include "chart/chartpicture.h"
#include "chartfixture.h"
#include "support/mappedbytes.h"

using namespace tw::chart;
using namespace charttest;
using tw::testing::MappedBytes;

namespace {

class PaintingChart : public TResourceAllocationChart {
public:
    using TResourceAllocationChart::DoPaintTo;
};

// A chart with everything a screen picture holds: names, labels, date
// lines, bands, shadows, bars of several shapes, a scroll bar's room.
void Fill(PaintingChart& chart)
{
    UsePlainAppearance(chart.ChartAppearance());
    chart.ChartAppearance().SetPlotBackAlternateInterval(1.0);
    chart.ChartAppearance().SetShadowDepth(2);
    chart.SetDateTime(Day(0), Day(7));
    const TResourceDisplayStyle shapes[] = {rsBlock, rsBlockArrow, rsRoundRect, rsEllipse, rsLineArrow};
    chart.BeginUpdate();
    for (int i = 0; i < 40; ++i) {
        TRACResource* row = chart.AddResource(QString("Resource %1").arg(i), 0x40C0F0 + i, shapes[i % 5]);
        row->AddSlot(Day(i % 6 + 0.3), Day(i % 6 + 1.7));
    }
    chart.EndUpdate();
}

QImage Drawn(PaintingChart& chart, QImage picture)
{
    QPainter p(&picture);
    chart.DoPaintTo(p, picture.rect(), 0, chart.ChartAppearance(), true);
    return picture;
}

// What the chart's own paint leaves, without its scroll bar drawn on top.
QImage Shown(QWidget& chart)
{
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    chart.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

}  // namespace

TEST(ChartPicture, DrawsPixelForPixelAsAnOrdinaryImage)
{
    WithApp app;
    PaintingChart chart;
    Fill(chart);
    // The outside timing's chart (mapped apart), then pictures under a megabyte
    // (from the heap): an odd width, a narrow tall one, one pixel.
    for (const QSize size : {QSize(893, 519), QSize(301, 155), QSize(37, 400), QSize(1, 1)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        chart.resize(size);
        const QImage picture = NewChartPicture(size);
        ASSERT_EQ(picture.size(), size);
        ASSERT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
        const QImage ordinary = Drawn(chart, QImage(size, QImage::Format_ARGB32_Premultiplied));
        EXPECT_EQ(Drawn(chart, picture), ordinary);
    }
    EXPECT_TRUE(NewChartPicture(QSize(0, 10)).isNull());
}

TEST(ChartPicture, ACopyKeepsItsPixelsWhenThePictureIsDrawnAgainOrGone)
{
    WithApp app;
    QImage picture = NewChartPicture(QSize(64, 32));
    picture.fill(Qt::red);
    const QImage copy = picture;
    {
        QPainter p(&picture);
        p.fillRect(picture.rect(), Qt::blue);
    }
    EXPECT_EQ(copy.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(10, 10), qRgb(0, 0, 255));
    picture = QImage();
    EXPECT_EQ(copy.pixel(63, 31), qRgb(255, 0, 0));
}

// A drag, the page turned away from and back, and the window resized, again
// and again: each picture given up goes back to the system, and the chart
// drawn on return is the chart as an ordinary image shows it.
TEST(ChartPicture, PicturesGivenUpLeaveNothingBehindAndTheReturnDrawsTheSame)
{
    WithApp app;
    QWidget window;
    auto* pages = new QStackedWidget(&window);
    auto* other = new QWidget;
    auto* chart = new PaintingChart;
    pages->addWidget(other);
    pages->addWidget(chart);
    Fill(*chart);
    pages->setCurrentWidget(chart);
    window.resize(893, 519);
    pages->resize(893, 519);
    window.show();
    const QImage first = Shown(*chart);
    // Shown and idle, the chart is drawn straight on screen.
    ASSERT_FALSE(chart->HoldsPicture());
    const long long pictureBytes = 4LL * chart->width() * chart->height();

    const long long before = MappedBytes();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 60; ++i) {
        // A bar dragged away and back to its place holds a picture until the
        // mouse comes up, and leaves the chart as it was.
        const TRect& r = chart->Resources(0)->Allocations(0)->DisplayRect();
        const QPoint from((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        QTest::mousePress(chart, Qt::LeftButton, {}, from);
        QTest::mouseMove(chart, from + QPoint(40, 0));
        (void)Shown(*chart);
        ASSERT_TRUE(chart->HoldsPicture());
        QTest::mouseMove(chart, from);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, from);
        ASSERT_FALSE(chart->HoldsPicture());
        pages->setCurrentWidget(other);
        ASSERT_FALSE(chart->HoldsPicture());
        pages->setCurrentWidget(chart);
        pages->resize(893 - i % 2, 519);
        (void)Shown(*chart);
    }
    pages->resize(893, 519);
    pages->setCurrentWidget(other);
    pages->setCurrentWidget(chart);
    const QImage again = Shown(*chart);
    EXPECT_LT(MappedBytes() - before, 10 * pictureBytes) << "sixty pictures' memory is given back";

    EXPECT_EQ(again, first);
    EXPECT_EQ(again, Drawn(*chart, QImage(chart->size(), QImage::Format_ARGB32_Premultiplied)));
}
