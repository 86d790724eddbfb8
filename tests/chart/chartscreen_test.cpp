// The chart on screen: what its paint leaves is the chart as drawn on an
// image with only its overlays (the drag outline, the keyboard's frame) on
// top, and a picture of the whole chart is held only while it is repainted
// without changing: a gesture moving an overlay, the mouse over the scroll bar.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <functional>

#include "chartfixture.h"

using namespace tw::chart;
using namespace charttest;

namespace {

class ScreenChart : public TResourceAllocationChart {
public:
    using TResourceAllocationChart::DoPaintTo;
};

class ChartOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        UsePlainAppearance(chart.ChartAppearance());
        chart.ChartAppearance().SetResourceNameWidth(100);
        chart.ChartAppearance().SetPlotBackAlternateInterval(1.0);
        chart.ChartAppearance().SetShadowDepth(2);
        chart.SetOptions(chart.Options().With(racMultiSelect));
        chart.resize(640, 240);
        chart.SetDateTime(Day(0), Day(7));
        // Selected bars are drawn in their own colour, as the Visualize page does.
        chart.OnAllocationDraw = [](TChart*, TRACResource*, TResourceAllocation* bar, QPen&, QBrush& brush) {
            if (bar->Selected())
                brush = QBrush(Rgb(clLime));
        };
        // A desktop whose text is not black, and a handler that draws with the
        // pen and font the painter comes with: the screen must show them as
        // the picture did.
        QPalette palette = chart.palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
        chart.setPalette(palette);
        chart.OnDrawProgress = [](TChart*, QPainter* canvas, const TRect&, TDrawProgress step) {
            if (step == dpAllDone) {
                canvas->drawLine(4, 4, 60, 4);
                canvas->drawText(QPoint(4, 16), QStringLiteral("Wq"));
            }
        };
        chart.show();
        chart.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&chart));
    }

    void AddRows(int n)
    {
        const TResourceDisplayStyle shapes[] = {rsBlock, rsBlockArrow, rsRoundRect, rsEllipse, rsLineArrow};
        chart.BeginUpdate();
        for (int i = 0; i < n; ++i) {
            TRACResource* row = chart.AddResource(QString("Resource %1").arg(i), 0x40C0F0 + i, shapes[i % 5]);
            row->AddSlot(Day(i % 6 + 0.3), Day(i % 6 + 1.7));
        }
        chart.EndUpdate();
    }

    static QPoint Middle(const TResourceAllocation* bar)
    {
        const TRect& r = bar->DisplayRect();
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }

    // What the chart's paint leaves, without its scroll bar on top.
    QImage Shown()
    {
        QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        chart.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image;
    }

    // The chart drawn whole on an image from the rows on screen: the picture
    // the screen showed under its overlays.
    QImage Picture()
    {
        QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        QPainter p(&image);
        chart.DoPaintTo(p, image.rect(), chart.FirstDisplayedIndex(), chart.ChartAppearance(), true);
        return image;
    }

public:
    WithApp app;
    ScreenChart chart;
};

// Where the screen differs from the chart drawn on an image: the pixels that
// differ must all be window text (the overlays' pen) and lie in Overlay;
// returns how many there are.
int OverlayPixels(const QImage& shown, const QImage& picture, const QRect& overlay, QRgb pen)
{
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) == picture.pixel(x, y))
                continue;
            ++differing;
            EXPECT_TRUE(overlay.contains(x, y)) << "at " << x << "," << y;
            EXPECT_EQ(shown.pixel(x, y), pen) << "at " << x << "," << y;
            if (::testing::Test::HasFailure())
                return differing;
        }
    }
    return differing;
}

}  // namespace

// Each state as a user reaches it; the screen must hold the chart exactly as
// drawn on an image, the overlay (if any) its only difference.
TEST_F(ChartOnScreen, ThePaintLeavesTheChartAsDrawnOnAnImageUnderItsOverlays)
{
    struct Case {
        const char* name;
        int rows;
        // Brings the chart to the state; returns the overlay's area, empty for none.
        std::function<QRect(ChartOnScreen&)> reach;
    };
    const auto frameAround = [](const TResourceAllocation* bar) {
        const TRect& r = bar->DisplayRect();
        return QRect(r.Left - 2, r.Top - 2, r.Width() + 4, r.Height() + 4);
    };
    const Case cases[] = {
        {"rows that fit", 5, [](ChartOnScreen&) { return QRect(); }},
        {"scrolled by the wheel", 30,
         [](ChartOnScreen& t) {
             for (int i = 0; i < 4; ++i) {
                 const QPoint at(300, 100);
                 QWheelEvent wheel(at, t.chart.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                   Qt::NoModifier, Qt::NoScrollPhase, false);
                 QApplication::sendEvent(&t.chart, &wheel);
             }
             EXPECT_EQ(t.chart.FirstDisplayedIndex(), 4);
             return QRect();
         }},
        {"a bar selected by a click, framed for the keys", 30,
         [frameAround](ChartOnScreen& t) {
             TResourceAllocation* bar = t.chart.Resources(2)->Allocations(0);
             QTest::mouseClick(&t.chart, Qt::LeftButton, {}, Middle(bar));
             EXPECT_TRUE(bar->Selected());
             EXPECT_TRUE(t.chart.hasFocus());
             return frameAround(bar);
         }},
        {"the keys moved to the next row's bar", 30,
         [frameAround](ChartOnScreen& t) {
             QTest::mouseClick(&t.chart, Qt::LeftButton, {}, Middle(t.chart.Resources(2)->Allocations(0)));
             QTest::keyClick(&t.chart, Qt::Key_Down);
             TResourceAllocation* bar = t.chart.Resources(3)->Allocations(0);
             EXPECT_TRUE(bar->Selected());
             return frameAround(bar);
         }},
        {"a bar dragged, the mouse still down", 30,
         [](ChartOnScreen& t) {
             TResourceAllocation* bar = t.chart.Resources(1)->Allocations(0);
             const QPoint from = Middle(bar);
             QTest::mousePress(&t.chart, Qt::LeftButton, {}, from);
             QTest::mouseMove(&t.chart, from + QPoint(20, 0));
             QTest::mouseMove(&t.chart, from + QPoint(45, 0));
             const TRect& r = bar->DisplayRect();
             // The outline and the frame of the bar the press made current.
             return QRect(r.Left - 2, r.Top - 2, r.Width() + 60, r.Height() + 4);
         }},
        {"a rubber band, the mouse still down", 30,
         [](ChartOnScreen& t) {
             const QPoint from(t.chart.PlotRect().Left + 5, t.chart.Resources(0)->DisplayTop());
             QTest::mousePress(&t.chart, Qt::LeftButton, Qt::ControlModifier, from);
             QTest::mouseMove(&t.chart, from + QPoint(30, 12));
             QTest::mouseMove(&t.chart, from + QPoint(60, 25));
             // A pen of one pixel takes one more at the right and the bottom.
             return QRect(from, from + QPoint(61, 26));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart.Clear();
        AddRows(c.rows);
        chart.setFocus(Qt::OtherFocusReason);
        const QRect overlay = c.reach(*this);
        QApplication::processEvents();
        const QImage shown = Shown();
        const int differing =
            OverlayPixels(shown, Picture(), overlay, chart.palette().color(QPalette::WindowText).rgb());
        if (overlay.isEmpty())
            EXPECT_EQ(differing, 0);
        else
            EXPECT_GT(differing, 8) << "the overlay is drawn";
        QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(5, 5));
        if (HasFailure())
            return;
    }
}

// Idle on screen, clicked, scrolled and walked with the keys, the chart
// holds no picture; a drag, a stretch and a rubber band hold one while the
// mouse is down and give it back when it comes up, and so does the mouse
// over the scroll bar until it leaves.
TEST_F(ChartOnScreen, HoldsAPictureOnlyWhileAGestureMovesAnOverlay)
{
    AddRows(30);
    QApplication::processEvents();
    (void)Shown();
    EXPECT_FALSE(chart.HoldsPicture()) << "shown and idle";

    QTest::mouseClick(&chart, Qt::LeftButton, {}, Middle(chart.Resources(2)->Allocations(0)));
    QTest::keyClick(&chart, Qt::Key_Down);
    const QPoint at(300, 100);
    QWheelEvent wheel(at, chart.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &wheel);
    QApplication::processEvents();
    EXPECT_FALSE(chart.HoldsPicture()) << "after a click, a key and the wheel";

    struct Gesture {
        const char* name;
        Qt::KeyboardModifiers mods;
        std::function<QPoint(ScreenChart&)> from;
        QPoint step;
    };
    const Gesture gestures[] = {
        {"a bar moved", {}, [](ScreenChart& c) { return Middle(c.Resources(2)->Allocations(0)); }, {15, 0}},
        {"a bar stretched",
         {},
         [](ScreenChart& c) {
             const TRect& r = c.Resources(3)->Allocations(0)->DisplayRect();
             return QPoint(r.Right - 1, (r.Top + r.Bottom) / 2);
         },
         {15, 0}},
        {"a rubber band",
         Qt::ControlModifier,
         [](ScreenChart& c) { return QPoint(c.PlotRect().Left + 3, c.Resources(5)->DisplayTop()); },
         {15, 6}},
    };
    chart.SetOptions(chart.Options().With(racAllowStretchAllocation));
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        const QPoint from = g.from(chart);
        QTest::mousePress(&chart, Qt::LeftButton, g.mods, from);
        QApplication::processEvents();
        EXPECT_FALSE(chart.HoldsPicture()) << "pressed, not yet moved";
        for (int i = 1; i <= 3; ++i) {
            QTest::mouseMove(&chart, from + i * g.step);
            QApplication::processEvents();
            EXPECT_TRUE(chart.HoldsPicture()) << "move " << i;
        }
        QTest::mouseRelease(&chart, Qt::LeftButton, g.mods, from + 3 * g.step);
        QApplication::processEvents();
        EXPECT_FALSE(chart.HoldsPicture()) << "released";
    }

    // The mouse over the scroll bar, whose repaints repaint the chart under it.
    QScrollBar* bar = chart.VerticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    QTest::mouseMove(&chart, bar->geometry().center());
    QApplication::processEvents();
    bar->repaint();
    EXPECT_TRUE(chart.HoldsPicture()) << "over the scroll bar";
    QTest::mouseMove(&chart, QPoint(300, 100));
    QApplication::processEvents();
    EXPECT_FALSE(chart.HoldsPicture()) << "the mouse gone from the scroll bar";

    // Hidden in the middle of a drag, the chart gives its picture back.
    const QPoint from = Middle(chart.Resources(4)->Allocations(0));
    QTest::mousePress(&chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(&chart, from + QPoint(30, 0));
    QApplication::processEvents();
    ASSERT_TRUE(chart.HoldsPicture());
    chart.hide();
    EXPECT_FALSE(chart.HoldsPicture()) << "hidden";
}

// A change lays the chart out at once, for hit-testing, without asking the
// drawing handlers: they are asked by the paints alone, once each.
TEST_F(ChartOnScreen, TheDrawingHandlersAreAskedOncePerPaint)
{
    AddRows(30);
    QApplication::processEvents();
    int paints = 0;
    int drawn = 0;
    int bars = 0;
    chart.OnBeforePaint = [&](TCustomResourceAllocationChart*) { ++paints; };
    chart.OnDrawProgress = [&](TChart*, QPainter*, const TRect&, TDrawProgress step) {
        drawn += step == dpAllDone ? 1 : 0;
    };
    chart.OnAllocationDraw = [&](TChart*, TRACResource*, TResourceAllocation*, QPen&, QBrush&) { ++bars; };

    TResourceAllocation* bar = chart.Resources(2)->Allocations(0);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, Middle(bar));
    QTest::keyClick(&chart, Qt::Key_Down);
    const QPoint at(300, 100);
    QWheelEvent wheel(at, chart.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &wheel);
    // The rows moved up at once: the bar under the mouse is found where it is now.
    const TResourceAllocation* current = chart.CurrentAllocation();
    EXPECT_EQ(chart.FindSlot(TPoint{Middle(current).x(), Middle(current).y()}), current);
    QApplication::processEvents();

    EXPECT_GE(paints, 1);
    EXPECT_EQ(drawn, paints);
    EXPECT_EQ(bars, paints * chart.DisplayedCount());
}
