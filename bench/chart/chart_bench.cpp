// Painting and hit-testing of a chart far larger than a small business needs:
// a screenful of rows out of thousands. Painting must cost what is visible.
//
// Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>
#include <memory>

#include "chart/resourceallocationchart.h"
#include "session/heaprelease.h"

using namespace tw::chart;

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "chart_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own heap policy: a picture is mapped apart and given back
    // whole, not kept in the heap for the next one.
    static const bool policy = (tw::app::KeepLargeBlocksApart(), true);
    (void)policy;
    static auto* app = new QApplication(argc, argv);
    return *app;
}

// Rows with two bars each over a week, on a 1200 x 800 control.
std::unique_ptr<TResourceAllocationChart> MakeChart(int rows)
{
    App();
    auto chart = std::make_unique<TResourceAllocationChart>();
    chart->resize(1200, 800);
    const double start = tw::EncodeDate(2026, 3, 2);
    chart->BeginUpdate();
    chart->SetDateTime(start, start + 7);
    chart->ChartAppearance().SetPlotBackAlternateInterval(1.0);
    for (int i = 0; i < rows; ++i) {
        TRACResource* row = chart->AddResource(QString("Resource %1").arg(i), 0xCCFFCC, rsBlockArrow);
        const double day = i % 6;
        row->AddSlot(start + day + 0.3, start + day + 0.7);
        row->AddSlot(start + day + 1.2, start + day + 1.6);
    }
    chart->EndUpdate();
    chart->SetFirstDisplayedIndex(rows / 2);
    return chart;
}

void BM_FullPaint(benchmark::State& state)
{
    auto chart = MakeChart(static_cast<int>(state.range(0)));
    for (auto _ : state)
        chart->RefreshBitmap();
    state.counters["rows shown"] = chart->DisplayedCount();
}
BENCHMARK(BM_FullPaint)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// The first change after the chart's page was turned away: the picture (if
// a gesture left one) given back, then the chart laid out again (the first
// add after leaving the Visualize page pays this while the user waits). The
// chart is not shown here, so neither this nor BM_FullPaint draws pixels:
// the paint on screen is BM_ShownChange.
void BM_PaintAfterReturn(benchmark::State& state)
{
    auto chart = MakeChart(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        chart->ReleasePicture();
        chart->RefreshBitmap();
    }
    state.counters["picture MB"] = 4.0 * chart->width() * chart->height() / (1024 * 1024);
}
BENCHMARK(BM_PaintAfterReturn)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ScrollStep(benchmark::State& state)
{
    auto chart = MakeChart(static_cast<int>(state.range(0)));
    int top = 0;
    for (auto _ : state) {
        top = (top + 1) % (chart->Count() - chart->RowsThatFit());
        chart->SetFirstDisplayedIndex(top);
    }
}
BENCHMARK(BM_ScrollStep)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PaintToPage(benchmark::State& state)
{
    auto chart = MakeChart(10000);
    QImage page(1600, 2200, QImage::Format_ARGB32_Premultiplied);
    int top = 0;
    for (auto _ : state) {
        QPainter p(&page);
        top = (chart->PaintTo(&p, page.rect(), top) + 1) % chart->Count();
    }
}
BENCHMARK(BM_PaintToPage)->Unit(benchmark::kMillisecond);

// The chart as the user sees it: shown (on the offscreen platform), each
// paint drawn into the window's back buffer as on a screen.
std::unique_ptr<TResourceAllocationChart> ShowChart(int rows)
{
    auto chart = MakeChart(rows);
    chart->show();
    QApplication::processEvents();
    chart->repaint();
    return chart;
}

void Mouse(TResourceAllocationChart& chart, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, chart.mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&chart, &event);
}

// A change on the shown chart, to the repaint done.
void BM_ShownChange(benchmark::State& state)
{
    auto chart = ShowChart(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        chart->RefreshBitmap();
        chart->repaint();
    }
}
BENCHMARK(BM_ShownChange)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// One mouse move of a bar's drag, from the event to the repaint done: the
// outline moves over a chart that does not change.
void BM_DragStep(benchmark::State& state)
{
    auto chart = ShowChart(static_cast<int>(state.range(0)));
    const TRect r = chart->Resources(chart->FirstDisplayedIndex() + 3)->Allocations(0)->DisplayRect();
    const QPoint from((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Mouse(*chart, QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(*chart, QEvent::MouseMove, from + QPoint(40, 0), Qt::LeftButton);
    chart->repaint();
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 2;
        Mouse(*chart, QEvent::MouseMove, from + QPoint(40 + 40 * step, 0), Qt::LeftButton);
        chart->repaint();
    }
    state.counters["picture held"] = chart->HoldsPicture();
    Mouse(*chart, QEvent::MouseButtonRelease, from, Qt::NoButton);
}
BENCHMARK(BM_DragStep)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// The scroll bar repainting itself with the mouse over it (its arrows and
// handle lit), and the chart under it with it.
void BM_ScrollBarRepaint(benchmark::State& state)
{
    auto chart = ShowChart(10000);
    QScrollBar* bar = chart->VerticalScrollBar();
    const QPointF at(bar->width() / 2, bar->height() / 2);
    QEnterEvent enter(at, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &enter);
    int chartPaints = 0;
    chart->OnBeforePaint = [&](TCustomResourceAllocationChart*) { ++chartPaints; };
    for (auto _ : state)
        chart->VerticalScrollBar()->repaint();
    state.counters["chart paints"] = benchmark::Counter(chartPaints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScrollBarRepaint)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state)
{
    auto chart = MakeChart(10000);
    TRACResource* row = chart->LastDisplayedResource();
    const TRect r = row->Allocations(1)->DisplayRect();
    const TPoint onBar{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    for (auto _ : state) {
        benchmark::DoNotOptimize(chart->FindSlot(onBar));
        benchmark::DoNotOptimize(chart->FindResourceFromY(onBar.y + 3, false));
    }
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
