// Mouse gestures through real mouse events: moving with rounding, moving to
// another row, stretching, the click threshold, vetoes and event order.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <string>
#include <vector>

#include "chart/charttime.h"
#include "chartfixture.h"

using namespace tw::chart;
using namespace charttest;

namespace {

constexpr double kSecond = 1.0 / 86400.0;

// Times of day on Day(0), the day the fixture's period lies on; minute and second default to zero,
// so At(10, 2) is 10:02:00.
TDateTime At(int hour, int minute = 0, int second = 0)
{
    return Day(0) + tw::EncodeTime(hour, minute, second, 0);
}

// One pixel is one second: the period starts 100 s before 10:00 and is as
// many seconds long as the plot is wide.
class ChartMouse : public ::testing::Test {
protected:
    // The order matters: the appearance, the 100-pixel name column and the size are set and the
    // window is exposed before PlotRect is read, and the period is then sized from the plot width.
    // For a plot w pixels wide the period runs from 9:58:20 to 10:00 plus (w - 100) seconds, so
    // the plot's hundredth pixel is 10:00 and the bar (10:00 to 10:02 in Alpha) is 120 pixels
    // wide. HookEvents runs last, so only the tests' own gestures are recorded.
    void SetUp() override
    {
        UsePlainAppearance(chart.ChartAppearance());
        chart.ChartAppearance().SetResourceNameWidth(100);
        chart.resize(800, 300);
        chart.show();
        // An ASSERT in SetUp returns from SetUp at once, so the rows and bars are never made when
        // the window fails to show.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        const int width = chart.PlotRect().Width();
        chart.SetDateTime(At(10) - 100 * kSecond, At(10) + (width - 100) * kSecond);
        rows[0] = chart.AddResource("Alpha", clRed, rsBlock);
        rows[1] = chart.AddResource("Beta", clRed, rsBlock);
        rows[2] = chart.AddResource("Gamma", clRed, rsBlock);
        bar = rows[0]->AddSlot(At(10), At(10, 2));
        blocker = rows[1]->AddSlot(At(10, 30), At(10, 40));
        HookEvents();
    }

    // Records every event of a gesture by name, with the bar's row where it has one.
    void HookEvents()
    {
        // A null row logs as "-", so a click that reaches no row still shows up as "Click -".
        const auto rowName = [](TRACResource* r) { return r ? r->Name().toStdString() : std::string("-"); };
        // Every handler captures the fixture by reference and only appends to log, so the order of
        // entries is the order in which the chart calls its handlers.
        chart.OnAllocationSelectionChange = [&](TCustomResourceAllocationChart*, TRACResource*,
                                                TResourceAllocation*) { log.push_back("SelectionChange"); };
        chart.OnDataChange = [&](TCustomResourceAllocationChart*) { log.push_back("DataChange"); };
        chart.OnAllocationDragStart = [&](TChart*, TRACResource*, TResourceAllocation*, bool& allow) {
            log.push_back("DragStart");
            // The chart's own refusal is kept and the fixture's veto is added, so a test can turn
            // consent into refusal but never the other way round.
            allow = allow && !vetoStart;
        };
        chart.OnAllocationDrag = [&](TChart*, TRACResource*, TResourceAllocation*, TDateTime&, TDateTime&,
                                     bool&) { log.push_back("Drag"); };
        chart.OnAdjustDragRect = [&](TChart*, TResourceAllocation*, TRect&) {
            log.push_back("AdjustDragRect");
        };
        chart.OnAllocationDragEndQuery = [&](TChart*, TRACResource*, TResourceAllocation*, TDateTime,
                                             TDateTime, bool& allow) {
            log.push_back("DragEndQuery");
            allow = allow && !vetoEnd;
        };
        chart.OnAllocationDragEnd = [&](TChart*, TRACResource*, TResourceAllocation*) {
            log.push_back("DragEnd");
        };
        chart.OnAllocationDragCancel = [&](TChart*, TRACResource*, TResourceAllocation*) {
            log.push_back("DragCancel");
        };
        chart.OnAllocationDragOverResource = [&](TChart*, TRACResource*, TRACResource* to,
                                                 TResourceAllocation*, TDateTime&, TDateTime&,
                                                 bool&) { log.push_back("DragOverResource " + rowName(to)); };
        chart.OnAllocationSwitchResourceQuery = [&](TChart*, TRACResource*, TRACResource*,
                                                    TResourceAllocation*, TDateTime, TDateTime, bool& allow) {
            log.push_back("SwitchResourceQuery");
            // The row-switch query shares vetoEnd with the end-of-drag query, so one flag refuses
            // both ways a move can finish.
            allow = allow && !vetoEnd;
        };
        chart.OnAllocationSwitchResource = [&](TChart*, TRACResource*, TRACResource*, TResourceAllocation*) {
            log.push_back("SwitchResource");
        };
        chart.OnAllocationStretchStart = [&](TChart*, TRACResource*, TResourceAllocation*, bool& allow) {
            log.push_back("StretchStart");
            allow = allow && !vetoStart;
        };
        chart.OnAllocationStretch = [&](TChart*, TRACResource*, TResourceAllocation*, TDateTime&, TDateTime&,
                                        bool&) { log.push_back("Stretch"); };
        chart.OnAllocationStretchEndQuery = [&](TChart*, TRACResource*, TResourceAllocation*, TDateTime,
                                                TDateTime, bool& allow) {
            log.push_back("StretchEndQuery");
            allow = allow && !vetoEnd;
        };
        chart.OnAllocationStretchEnd = [&](TChart*, TRACResource*, TResourceAllocation*) {
            log.push_back("StretchEnd");
        };
        chart.OnAllocationStretchCancel = [&](TChart*, TRACResource*, TResourceAllocation*) {
            log.push_back("StretchCancel");
        };
        // rowName is copied into the handlers that name a row; every other handler needs only the
        // log.
        chart.OnAllocationClick = [&, rowName](TChart*, TRACResource* r, TResourceAllocation*) {
            log.push_back("Click " + rowName(r));
        };
        chart.OnAllocationDblClick = [&](TChart*, TRACResource*, TResourceAllocation*) {
            log.push_back("DblClick");
        };
        chart.OnRightClick = [&](TCustomResourceAllocationChart*) { log.push_back("RightClick"); };
        // Right clicks and left clicks on the name column are logged with the row they reached,
        // which is what RightClicksGoToTheNearestRow compares.
        chart.OnResourceNameRightClick = [&, rowName](TChart*, TRACResource* r) {
            log.push_back("NameRightClick " + rowName(r));
        };
        chart.OnResourceNameClick = [&, rowName](TChart*, TRACResource* r) {
            log.push_back("NameClick " + rowName(r));
        };
        // Period drags and period changes are recorded as well, so a gesture on empty plot space
        // shows up in the log beside the bar events.
        chart.OnDragPlotEnd = [&](TCustomResourceAllocationChart*) { log.push_back("DragPlotEnd"); };
        chart.OnDateRangeChange = [&](TCustomResourceAllocationChart*) { log.push_back("DateRangeChange"); };
    }

    // The centre of the bar's display rectangle in widget pixels, by integer division; tests press
    // here to grab the bar away from its edge handles.
    QPoint Middle(const TResourceAllocation* b) const
    {
        const TRect& r = b->DisplayRect();
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // Only the y of this point is used: callers pair it with their own x, or read it through .y().
    QPoint RowMiddle(int row) const
    {
        return QPoint(0, (rows[row]->DisplayTop() + rows[row]->DisplayBottom()) / 2);
    }

    // Press, then each move in order, then release at the last point of the path, or at the press
    // point when the path is empty; the same modifiers go with the press and the release.
    void Drag(QPoint from, const std::vector<QPoint>& path, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(&chart, Qt::LeftButton, mods, from);
        for (const QPoint& p : path)
            QTest::mouseMove(&chart, p);
        QTest::mouseRelease(&chart, Qt::LeftButton, mods, path.empty() ? from : path.back());
    }

    // Declared before the chart, so the application object exists while the chart is built and
    // outlives it when the fixture is destroyed.
    WithApp app;
    TResourceAllocationChart chart;
    TRACResource* rows[3] = {};
    TResourceAllocation* bar = nullptr;
    TResourceAllocation* blocker = nullptr;
    // Filled by the handlers installed in HookEvents; tests clear it to look at one stage of a
    // gesture alone.
    std::vector<std::string> log;
    // Read by the start handlers (drag and stretch) and by the end and row-switch queries
    // respectively; both start false, so nothing is vetoed unless a test asks.
    bool vetoStart = false;
    bool vetoEnd = false;
};

using Log = std::vector<std::string>;

}  // namespace

// With one pixel per second and the default rounding, the cases show a fifteen-minute step with
// its halfway mark at 7:30: 10:07:29 goes back to 10:00, 10:07:31 up to 10:15, and -50 (9:59:10)
// back to 10:00. Each time the bar keeps its two-minute length and its row.
TEST_F(ChartMouse, AMoveRoundsTheStartToRoundTo)
{
    struct Case {
        int pixels;  // seconds
        TDateTime start;
    };
    // 449 s after 10:00 is 10:07:29, 451 s is 10:07:31.
    for (const Case& c : {Case{449, At(10)}, Case{451, At(10, 15)}, Case{-50, At(10)}}) {
        // The bar is put back at 10:00 before each case, since the case before may have moved it.
        bar->SetDateTime(At(10), At(10, 2));
        const QPoint from = Middle(bar);
        const QPoint to = from + QPoint(c.pixels, 0);
        // The mouse stops halfway before the end point, so each case has a move between the press
        // and the last position.
        Drag(from, {from + QPoint(c.pixels / 2, 0), to});
        EXPECT_NEAR(bar->StartAt(), c.start, 1e-9) << c.pixels;
        EXPECT_NEAR(bar->EndAt() - bar->StartAt(), 2.0 / 1440, 1e-9) << c.pixels;
        EXPECT_EQ(bar->Resource(), rows[0]);
    }
}

TEST_F(ChartMouse, EventsOfACompletedMove)
{
    const QPoint from = Middle(bar);
    Drag(from, {from + QPoint(300, 0), from + QPoint(600, 0)});
    // The press gives SelectionChange and DragStart; each of the two moves gives Drag and
    // AdjustDragRect; the release gives one more Drag, then the query, the data change, the end
    // and, last, a click on the bar in its row.
    const Log expected{"SelectionChange", "DragStart", "Drag",         "AdjustDragRect", "Drag",
                       "AdjustDragRect",  "Drag",      "DragEndQuery", "DataChange",     "DragEnd",
                       "Click Alpha"};
    EXPECT_EQ(log, expected);
    // 600 pixels is 10:10, which rounds up to 10:15.
    EXPECT_NEAR(bar->StartAt(), At(10, 15), 1e-9);
    EXPECT_EQ(chart.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ChartMouse, AMoveShorterThanMinimumDragIsAClick)
{
    const QPoint from = Middle(bar);
    // A one-pixel move stays under the minimum drag, so the press's DragStart is followed only by
    // the click: no Drag, no end and no move.
    Drag(from, {from + QPoint(1, 0)});
    EXPECT_EQ(log, (Log{"SelectionChange", "DragStart", "Click Alpha"}));
    EXPECT_EQ(bar->StartAt(), At(10));
    EXPECT_TRUE(bar->Selected());

    // Further out and back to within a pixel: the drag is cancelled, then it is a click.
    log.clear();
    Drag(from, {from + QPoint(40, 0), from + QPoint(1, 0)});
    ASSERT_GE(log.size(), 2u);
    // Only the last two entries are checked; what the 40-pixel move logged before is not pinned
    // down here.
    EXPECT_EQ((Log{log.end() - 2, log.end()}), (Log{"DragCancel", "Click Alpha"}));
    EXPECT_EQ(bar->StartAt(), At(10));
}

TEST_F(ChartMouse, AVetoLeavesTheBarWhereItWas)
{
    // With the end refused the bar stays put, yet the click on Alpha is still reported after the
    // cancel.
    vetoEnd = true;
    const QPoint from = Middle(bar);
    Drag(from, {from + QPoint(600, 0)});
    EXPECT_EQ(bar->StartAt(), At(10));
    EXPECT_EQ((Log{log.end() - 3, log.end()}), (Log{"DragEndQuery", "DragCancel", "Click Alpha"}));

    vetoEnd = false;
    // With the start refused the gesture is cancelled at the press, so the move does nothing, and
    // the release, 600 pixels from the bar, reports no click.
    vetoStart = true;
    log.clear();
    Drag(from, {from + QPoint(600, 0)});
    EXPECT_EQ(bar->StartAt(), At(10));
    // Released away from the bar: nothing more.
    EXPECT_EQ(log, (Log{"SelectionChange", "DragStart", "DragCancel"}));
}

TEST_F(ChartMouse, ATakenSlotRefusesTheMoveWithANoDropCursor)
{
    // One-minute rounding, so the 120- and 420-pixel moves land on 10:02 and 10:07 exactly.
    chart.SetRoundTo(60 * kSecond);
    // A second slot in Alpha, 10:05 to 10:09, lies in the way of the bar's path.
    rows[0]->AddSlot(At(10, 5), At(10, 9));
    const QPoint from = Middle(bar);
    QTest::mousePress(&chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(&chart, from + QPoint(120, 0));  // 10:02 to 10:04: free
    EXPECT_EQ(chart.cursor().shape(), Qt::DragMoveCursor);
    QTest::mouseMove(&chart, from + QPoint(420, 0));  // 10:07 overlaps 10:05-10:09
    EXPECT_EQ(chart.cursor().shape(), Qt::ForbiddenCursor);
    // Released over the taken slot, the move is cancelled rather than rounded to a free place.
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, from + QPoint(420, 0));
    EXPECT_EQ(bar->StartAt(), At(10));
    EXPECT_EQ((Log{log.end() - 2, log.end()}), (Log{"DragCancel", "Click Alpha"}));
}

TEST_F(ChartMouse, DraggingToAnotherRow)
{
    // Moving between rows needs this option; without it the bar keeps its row.
    chart.SetOptions(chart.Options().With(racAllowAllocationSwitchResources));
    const QPoint from = Middle(bar);
    // The end point is 100 pixels to the right on Gamma's row; on the way the mouse crosses Beta
    // 50 pixels along, at 10:00:50, well before the blocker at 10:30.
    const QPoint to(from.x() + 100, RowMiddle(2).y());
    Drag(from, {QPoint(from.x() + 50, RowMiddle(1).y()), to});
    EXPECT_EQ(bar->Resource(), rows[2]);
    EXPECT_EQ(rows[0]->Count(), 0);
    EXPECT_EQ(rows[2]->Allocations(0), bar);
    EXPECT_NEAR(bar->StartAt(), At(10), 1e-9);  // 10:01:40 rounds to 10:00
    // Across rows, each move logs DragOverResource with the row under the mouse instead of Drag,
    // and the release logs it once more for Gamma. The row-switch query and the switch then take
    // the place of DragEndQuery and DragEnd, and the click names the bar's new row.
    const Log expected{"SelectionChange",
                       "DragStart",
                       "DragOverResource Beta",
                       "AdjustDragRect",
                       "DragOverResource Gamma",
                       "AdjustDragRect",
                       "DragOverResource Gamma",
                       "SwitchResourceQuery",
                       "SwitchResource",
                       "DataChange",
                       "Click Gamma"};
    EXPECT_EQ(log, expected);
}

TEST_F(ChartMouse, AMoveOntoATakenSlotInAnotherRowStaysHome)
{
    chart.SetOptions(chart.Options().With(racAllowAllocationSwitchResources));
    // The blocker now covers 10:00 to 10:05 in Beta, so a straight drop of the bar onto Beta has
    // no free place.
    blocker->SetDateTime(At(10), At(10, 5));
    const QPoint from = Middle(bar);
    Drag(from, {QPoint(from.x(), RowMiddle(1).y())});
    EXPECT_EQ(bar->Resource(), rows[0]);
    EXPECT_EQ((Log{log.end() - 2, log.end()}), (Log{"DragCancel", "Click Alpha"}));
}

TEST_F(ChartMouse, StretchingTheRightEdge)
{
    chart.SetRoundTo(60 * kSecond);
    const TRect r = bar->DisplayRect();
    // Two pixels inside the right edge, so the press grabs the end handle and stretches the bar
    // rather than moving it.
    const QPoint from(r.Right - 2, (r.Top + r.Bottom) / 2);
    // 60 pixels past 10:02 is 10:03, already on a minute, so only the end changes.
    Drag(from, {from + QPoint(30, 0), from + QPoint(60, 0)});
    EXPECT_EQ(bar->StartAt(), At(10));
    EXPECT_NEAR(bar->EndAt(), At(10, 3), 1e-9);
    // The same pattern as a move, with Stretch events in place of Drag ones.
    const Log expected{"SelectionChange", "StretchStart",   "Stretch",    "AdjustDragRect",
                       "Stretch",         "AdjustDragRect", "Stretch",    "StretchEndQuery",
                       "DataChange",      "StretchEnd",     "Click Alpha"};
    EXPECT_EQ(log, expected);
}

TEST_F(ChartMouse, StretchingTheLeftEdgeOntoTheRightIsRefused)
{
    chart.SetRoundTo(60 * kSecond);
    const TRect r = bar->DisplayRect();
    // One pixel inside the left edge; 119 more pixels bring the start to 10:02, the bar's end, and
    // a bar of zero length is refused.
    const QPoint from(r.Left + 1, (r.Top + r.Bottom) / 2);
    QTest::mousePress(&chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(&chart, from + QPoint(119, 0));  // start 10:02 = end
    EXPECT_EQ(chart.cursor().shape(), Qt::ForbiddenCursor);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, from + QPoint(119, 0));
    EXPECT_EQ(bar->StartAt(), At(10));
    EXPECT_EQ((Log{log.end() - 2, log.end()}), (Log{"StretchCancel", "Click Alpha"}));
}

TEST_F(ChartMouse, ARefusedStretchBecomesAMovePress)
{
    // This handler refuses every stretch outright, in place of the fixture's vetoStart handler.
    chart.OnAllocationStretchStart = [&](TChart*, TRACResource*, TResourceAllocation*, bool& allow) {
        log.push_back("StretchStart");
        allow = false;
    };
    const TRect r = bar->DisplayRect();
    QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(r.Right - 1, (r.Top + r.Bottom) / 2));
    // The refused stretch is cancelled at once and the same press starts a move, all before any
    // mouse move.
    EXPECT_EQ(log, (Log{"SelectionChange", "StretchStart", "StretchCancel", "DragStart"}));
    // The release only ends the gesture; nothing about it is checked.
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(r.Right - 1, (r.Top + r.Bottom) / 2));
}

TEST_F(ChartMouse, APressInTheMiddleOfANarrowBarMovesIt)
{
    // 8 pixels wide: both 4-pixel handles meet in the middle.
    bar->SetDateTime(At(10), At(10) + 8 * kSecond);
    const TRect r = bar->DisplayRect();
    // The premise of the test: one pixel per second makes eight seconds eight pixels.
    ASSERT_EQ(r.Width(), 8);
    QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(r.Left + 4, (r.Top + r.Bottom) / 2));
    EXPECT_EQ(log.back(), "DragStart");
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(r.Left + 4, (r.Top + r.Bottom) / 2));
}

TEST_F(ChartMouse, RightClicksGoToTheNearestRow)
{
    // 40 pixels under the last row, where no row lies.
    const int below = rows[2]->DisplayBottom() + 40;
    // At x 400, in the plot, the right click reaches the chart as a whole; at x 20, in the
    // 100-pixel name column, it goes to Gamma, the row nearest below; the left click in the name
    // column reaches Beta, the row it is on.
    QTest::mouseClick(&chart, Qt::RightButton, {}, QPoint(400, below));
    QTest::mouseClick(&chart, Qt::RightButton, {}, QPoint(20, below));
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(20, RowMiddle(1).y()));
    EXPECT_EQ(log, (Log{"RightClick", "NameRightClick Gamma", "NameClick Beta"}));
}

TEST_F(ChartMouse, DraggingThePlotMovesThePeriod)
{
    const TDateTime start = chart.StartAt();
    const TDateTime end = chart.EndAt();
    // Gamma has no bars, so a press here at x 400 holds the period itself.
    const QPoint from(400, RowMiddle(2).y());
    // Dragging left by 100 pixels shows 100 seconds later: both ends of the period move forward by
    // 100 s.
    Drag(from, {from - QPoint(50, 0), from - QPoint(100, 0)});
    EXPECT_NEAR(chart.StartAt(), start + 100 * kSecond, 1e-9);
    EXPECT_NEAR(chart.EndAt(), end + 100 * kSecond, 1e-9);
    // Announced once, at the release.
    EXPECT_EQ(log, (Log{"DragPlotEnd", "DateRangeChange"}));
}

TEST_F(ChartMouse, LosingTheFocusDropsTheGesture)
{
    const QPoint from = Middle(bar);
    QTest::mousePress(&chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(&chart, from + QPoint(600, 0));
    // The focus loss is sent between the move and the release, while the bar is still held 600
    // pixels to the right.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&chart, &out);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, from + QPoint(600, 0));
    EXPECT_EQ(bar->StartAt(), At(10));
    // The release reports no successful end and the bar stays at 10:00.
    EXPECT_EQ(std::count(log.begin(), log.end(), "DragEnd"), 0);
}

TEST_F(ChartMouse, HoveringABarShowsItsAutomaticHint)
{
    // The handler checks what it is given for a plain hover (the bar's own row, the bar, its times
    // and no target row) and wraps the chart's default text in brackets.
    chart.OnAllocationAutoHint = [&](TChart*, TRACResource* row, TResourceAllocation* b, TDateTime start,
                                     TDateTime end, TRACResource* to, QString& hint) {
        EXPECT_EQ(row, rows[0]);
        EXPECT_EQ(b, bar);
        EXPECT_EQ(start, At(10));
        EXPECT_EQ(end, At(10, 2));
        EXPECT_EQ(to, nullptr);
        hint = "[" + hint + "]";
    };
    QTest::mouseMove(&chart, Middle(bar));
    // The default text is built with the same helper, mode and format strings, so only the
    // brackets come from the handler.
    const QString expected = "[" + AutoHintText(dtDateAndTime, At(10), At(10, 2), "d/m", "hh:nn") + "]";
    EXPECT_EQ(chart.Hint(), expected);

    // Over the name column the name handler replaces the hint with the row's name.
    chart.OnResourceNameAutoHint = [&](TChart*, TRACResource* row, QString& hint) { hint = row->Name(); };
    QTest::mouseMove(&chart, QPoint(20, RowMiddle(2).y()));
    EXPECT_EQ(chart.Hint(), "Gamma");
    // Over empty plot space the hint goes away.
    QTest::mouseMove(&chart, QPoint(600, RowMiddle(2).y()));
    EXPECT_EQ(chart.Hint(), "");
}

TEST_F(ChartMouse, ARubberBandTogglesTheBarsItTouches)
{
    // The option allows more than one bar to be selected; the Control key turns the drag into a
    // rubber band.
    chart.SetOptions(chart.Options().With(racMultiSelect));
    // The blocker moves to 10:00 to 10:05 in Beta, under the bar, so a band from inside the bar's
    // span to inside the blocker's span crosses both.
    blocker->SetDateTime(At(10), At(10, 5));
    TResourceAllocation* away = rows[2]->AddSlot(At(10, 8), At(10, 9));
    const TRect a = bar->DisplayRect();
    const TRect b = blocker->DisplayRect();
    // The band starts one pixel above the bar and ends two pixels above the blocker's bottom;
    // away, in Gamma at 10:08, lies outside it.
    Drag(QPoint(a.Left + 10, a.Top - 1), {QPoint(b.Left + 20, b.Bottom - 2)}, Qt::ControlModifier);
    EXPECT_TRUE(bar->Selected());
    EXPECT_TRUE(blocker->Selected());
    EXPECT_FALSE(away->Selected());
    EXPECT_EQ(chart.SelectedAllocationCount(), 2);
    // The period is where SetUp put it, so the drag held no period.
    EXPECT_EQ(chart.StartAt(), At(10) - 100 * kSecond);
}

TEST_F(ChartMouse, TheScrollBarFollowsTheRowsThatFit)
{
    chart.SetOptions(chart.Options().With(racScrollBarOnlyIfNecessary));
    // Twenty more rows make 23 in all, more than fit in a chart 150 pixels high.
    for (int i = 0; i < 20; ++i)
        chart.AddResource(QString("Extra %1").arg(i), clRed, rsBlock);
    chart.resize(800, 150);
    EXPECT_TRUE(chart.VerticalScrollBar()->isVisible());
    const int plotRight = chart.PlotRect().Right;

    // One notch downward (angle delta -120) at a plot point, with no pixel delta, no buttons or
    // modifiers, no phase and not inverted.
    QWheelEvent down(QPointF(400, 80), chart.mapToGlobal(QPointF(400, 80)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &down);
    // One notch scrolls by one row, so Beta becomes the first row shown.
    EXPECT_EQ(chart.FirstDisplayedIndex(), 1);
    EXPECT_EQ(chart.FirstDisplayedResource(), rows[1]);

    // Tall enough for every row: gone at once, with the plot reaching over its place.
    chart.resize(800, 1000);
    // All 23 rows fit at 1000 pixels: the scroll bar hides, the rows scroll back to the first, and
    // the plot takes the scroll bar's width.
    EXPECT_FALSE(chart.VerticalScrollBar()->isVisible());
    EXPECT_EQ(chart.FirstDisplayedIndex(), 0);
    EXPECT_GT(chart.PlotRect().Right, plotRight);
}

TEST_F(ChartMouse, AHandlerThatTurnsThePeriodRoundRefusesTheGesture)
{
    // Such a period would make SetDateTime throw inside the event loop.
    chart.OnAllocationDrag = [](TChart*, TRACResource*, TResourceAllocation*, TDateTime& start,
                                TDateTime& end, bool&) { end = start; };
    const QPoint from = Middle(bar);
    Drag(from, {from + QPoint(600, 0)});
    EXPECT_EQ(bar->StartAt(), At(10));
    EXPECT_EQ(bar->EndAt(), At(10, 2));
    EXPECT_EQ((Log{log.end() - 2, log.end()}), (Log{"DragCancel", "Click Alpha"}));

    const TDateTime start = chart.StartAt();
    const TDateTime end = chart.EndAt();
    // The period handler puts the end a day before the start; the drag is refused and the period
    // keeps both ends.
    chart.OnDragPlot = [](TChart*, TDateTime& s, TDateTime& e) { e = s - 1; };
    const QPoint empty(400, RowMiddle(2).y());
    Drag(empty, {empty - QPoint(100, 0)});
    EXPECT_EQ(chart.StartAt(), start);
    EXPECT_EQ(chart.EndAt(), end);
}

// The chart's rows built again while a gesture holds one of them (a poll or
// a notice does that between two mouse events): a gesture on a bar ends
// there, with no handler told of a bar that is gone and its release moving
// nothing; one that holds no bar goes on.
TEST_F(ChartMouse, RowsBuiltAgainUnderAGestureEndItWithoutAWordOfTheFreedBar)
{
    // Both options, so the row switch and the rubber band in the cases below can happen at all.
    chart.SetOptions(chart.Options().With(racAllowAllocationSwitchResources).With(racMultiSelect));
    struct Case {
        const char* name;
        // Where the press lands, and how far the mouse goes from there.
        std::function<QPoint()> press;
        QPoint by;
        Qt::KeyboardModifiers mods;
        // The gesture held a bar: it ends at the rebuild.
        bool holdsBar;
    };
    // The second case moves the mouse down by the distance from Alpha's middle to Gamma's; the
    // last two hold the period or a band and no bar.
    const Case cases[] = {
        {"a bar moved in its row", [&] { return Middle(bar); }, QPoint(60, 0), {}, true},
        {"a bar moved to another row", [&] { return Middle(bar); },
         QPoint(600, RowMiddle(2).y() - RowMiddle(0).y()), {}, true},
        {"a bar stretched",
         [&] {
             const TRect r = bar->DisplayRect();
             return QPoint(r.Right - 2, (r.Top + r.Bottom) / 2);
         },
         QPoint(60, 0), {}, true},
        {"the period dragged", [&] { return QPoint(400, RowMiddle(2).y()); }, QPoint(-100, 0), {}, false},
        {"a rubber band", [&] { return QPoint(150, RowMiddle(2).y()); }, QPoint(50, -20), Qt::ControlModifier,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint from = c.press();
        const QPoint to = from + c.by;
        QTest::mousePress(&chart, Qt::LeftButton, c.mods, from);
        // The first move, halfway, starts the gesture before the rebuild.
        QTest::mouseMove(&chart, (from + to) / 2);
        // The rebuild: every row and bar freed and made again where it was.
        chart.Clear();
        rows[0] = chart.AddResource("Alpha", clRed, rsBlock);
        rows[1] = chart.AddResource("Beta", clRed, rsBlock);
        rows[2] = chart.AddResource("Gamma", clRed, rsBlock);
        bar = rows[0]->AddSlot(At(10), At(10, 2));
        blocker = rows[1]->AddSlot(At(10, 30), At(10, 40));
        // Cleared so the log holds only what comes after the rebuild.
        log.clear();
        QTest::mouseMove(&chart, to);
        QTest::mouseRelease(&chart, Qt::LeftButton, c.mods, to);
        // For every case, the new bar has its start and end from SetUp and Alpha holds one bar:
        // the release moved nothing.
        EXPECT_EQ(bar->StartAt(), At(10));
        EXPECT_EQ(bar->EndAt(), At(10, 2));
        EXPECT_EQ(rows[0]->Count(), 1);
        if (c.holdsBar) {
            // After the rebuild only selection and data changes may be reported: no drag, stretch,
            // switch or click.
            for (const std::string& event : log)
                EXPECT_TRUE(event == "SelectionChange" || event == "DataChange") << event << " after the rebuild";
            EXPECT_EQ(chart.cursor().shape(), Qt::ArrowCursor);
        }
        QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(20, RowMiddle(2).y()));
        // The period is set back, since the period-drag case shifted it, so each case starts from
        // one pixel per second.
        chart.SetDateTime(At(10) - 100 * kSecond, At(10) + (chart.PlotRect().Width() - 100) * kSecond);
    }
}

// A handler of a release may show a box, and a rebuild may run under it: the
// release goes on only with the bar it was handed still there.
TEST_F(ChartMouse, ABarFreedByAReleasesHandlerIsHandedToNoOtherHandler)
{
    // The rebuild makes Alpha alone and one bar in it, freeing the bar the release was handed.
    const auto rebuild = [&] {
        chart.Clear();
        rows[0] = chart.AddResource("Alpha", clRed, rsBlock);
        bar = rows[0]->AddSlot(At(10), At(10, 2));
    };
    struct Case {
        const char* name;
        // Null means the handler set by HookEvents stays in place.
        TAllocationDragQueryEvent* query;
        TAllocationEvent* done;
        Log expected;
    };
    // No allow is set here, so the chart's own answer stands; the bar is freed from inside the
    // query.
    TAllocationDragQueryEvent query = [&](TChart*, TRACResource*, TResourceAllocation*, TDateTime, TDateTime,
                                          bool&) {
        log.push_back("DragEndQuery");
        rebuild();
    };
    TAllocationEvent done = [&](TCustomResourceAllocationChart*, TRACResource*, TResourceAllocation*) {
        log.push_back("DragEnd");
        rebuild();
    };
    // When the query frees the bar, neither DragEnd nor the click follows; when DragEnd frees it,
    // the click does not follow.
    const Case cases[] = {
        {"the end query", &query, nullptr, Log{"Drag", "DragEndQuery"}},
        {"the end", nullptr, &done, Log{"Drag", "DragEndQuery", "DragEnd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // HookEvents puts every default handler back first, since the case before replaced one of
        // them.
        HookEvents();
        if (c.query)
            chart.OnAllocationDragEndQuery = *c.query;
        if (c.done)
            chart.OnAllocationDragEnd = *c.done;
        const QPoint from = Middle(bar);
        QTest::mousePress(&chart, Qt::LeftButton, {}, from);
        QTest::mouseMove(&chart, from + QPoint(60, 0));
        // Cleared after the move, so the log holds the release alone, starting with its last Drag.
        log.clear();
        QTest::mouseRelease(&chart, Qt::LeftButton, {}, from + QPoint(60, 0));
        // Selection and data changes are dropped; they are not what this test compares.
        std::erase_if(log, [](const std::string& e) { return e == "DataChange" || e == "SelectionChange"; });
        EXPECT_EQ(log, c.expected);
    }
}

// What may free the bars (the poll's rebuild) waits while a gesture is under
// way: from the press to the end of its release's handlers, and while a
// handler of a click, a right click (a menu on a bar) or a key runs.
TEST_F(ChartMouse, AGestureIsUnderWayFromThePressToTheEndOfItsReleasesHandlers)
{
    std::vector<bool> inHandlers;
    // Each handler records whether the chart says a gesture is under way while that handler runs.
    const auto note = [&](TCustomResourceAllocationChart*, TRACResource*, TResourceAllocation*) {
        inHandlers.push_back(chart.GestureUnderWay());
    };
    chart.OnAllocationClick = note;
    chart.OnAllocationRightClick = note;
    chart.OnAllocationDblClick = note;
    chart.OnAllocationDragEnd = note;

    const QPoint from = Middle(bar);
    EXPECT_FALSE(chart.GestureUnderWay());
    QTest::mousePress(&chart, Qt::LeftButton, {}, from);
    EXPECT_TRUE(chart.GestureUnderWay());
    QTest::mouseMove(&chart, from + QPoint(60, 0));
    EXPECT_TRUE(chart.GestureUnderWay());
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, from + QPoint(60, 0));
    EXPECT_FALSE(chart.GestureUnderWay());

    const QPoint empty(400, RowMiddle(2).y());
    QTest::mousePress(&chart, Qt::LeftButton, {}, empty);
    // A press on empty plot space holds the period, which counts as a gesture too.
    EXPECT_TRUE(chart.GestureUnderWay()) << "the period held";
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, empty);
    EXPECT_FALSE(chart.GestureUnderWay());

    // The right click on the bar logs the third entry.
    QTest::mouseClick(&chart, Qt::RightButton, {}, Middle(bar));
    chart.setFocus();
    // The first two entries are the drag's end and its click, and the third is the right click, so
    // the fourth, logged for Return, can only come from the double-click handler.
    QTest::keyClick(&chart, Qt::Key_Return);
    EXPECT_FALSE(chart.GestureUnderWay());
    EXPECT_EQ(inHandlers, (std::vector<bool>{true, true, true, true}))
        << "the drag's end and click, the right click and Return";
}
