// Mouse gestures of the chart: selecting, moving and stretching bars,
// moving a bar to another row, dragging the period, the rubber band, clicks
// and the automatic hints. Every gesture asks its events first.

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>

#include "chart/charttime.h"
#include "chart/resourceallocationchart.h"
#include "platform/hint/hint.h"

namespace tw::chart {

namespace {

// "No instant" for the hint of a gesture that has none.
constexpr double kNoInstant = -2147483647.0;

TPoint PointOf(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return TPoint{p.x(), p.y()};
}

}  // namespace

// Snaps an instant to the chart's RoundTo step; every period that a move, a stretch or a switch
// proposes goes through here before any handler sees it.
TDateTime TResourceAllocationChart::Rounded(TDateTime DateTime) const
{
    return RoundDateTimeToStep(DateTime, RoundTo());
}

// Clears the gesture's flags, press offset, pressed row and bar, rubber band and outline. It
// leaves pressPoint_, dragRect_, doubleClick_, dropped_ and handed_ alone, so a release can still
// read them after calling it. The cursor is not restored here either.
void TResourceAllocationChart::ResetMouseState()
{
    pressing_ = moving_ = dragging_ = plotDrag_ = false;
    stretchLeft_ = stretchRight_ = false;
    rubberBand_ = false;
    pressOffset_ = -1;
    pressedRow_ = nullptr;
    pressedBar_ = nullptr;
    selRect_ = kUnsetRect;
    SetOutline(kUnsetRect);
    // The gesture's picture goes with it.
    ReleasePicture();
}

// Runs before rows or bars are freed. Both arguments null means everything goes, so any held
// pointer matches. A bar matches only itself. A row matches itself and every bar whose Resource()
// is that row.
void TResourceAllocationChart::RowsOrBarsGoing(const TRACResource* Row, const TResourceAllocation* Bar)
{
    const auto going = [Row, Bar](const TRACResource* row, const TResourceAllocation* bar) {
        if (!Row && !Bar)
            return row || bar;
        if (Bar)
            return bar == Bar;
        return row == Row || (bar && bar->Resource() == Row);
    };
    // A gesture holding what goes is dropped, which nulls pressedBar_; the `if (!pressedBar_)
    // return;` checks after each handler in Press and mouseMoveEvent rely on this.
    if (going(pressedRow_, pressedBar_))
        DropGesture();
    // handed_ is cleared whole, so a null handed_.Bar is the single sign, read by the release
    // code, that its bar or one of its rows is gone. Target is matched as a row only.
    if (going(handed_.Row, handed_.Bar) || (handed_.Target && going(handed_.Target, nullptr)))
        handed_ = Handed{};
}

// dropped_ stays set until the next press and makes that release do nothing for the left button.
// The hint is hidden only if this chart has one shown.
void TResourceAllocationChart::DropGesture()
{
    ResetMouseState();
    dropped_ = true;
    setCursor(cursor_);
    if (!hint_.isEmpty()) {
        hint_.clear();
        hint::HideHint(this);
    }
}

void TResourceAllocationChart::SetOutline(const TRect& Rect)
{
    // An unchanged outline schedules no repaint, which matters because every mouse move calls
    // this.
    if (Rect == moveRect_)
        return;
    moveRect_ = Rect;
    update();
}

// True left of the plot and within its rows' vertical band; x below 0 (a grab outside the widget)
// is excluded.
bool TResourceAllocationChart::InNameColumn(TPoint Point) const
{
    return Point.x >= 0 && Point.x < PlotRect().Left && Point.y >= PlotRect().Top
        && Point.y < PlotRect().Bottom;
}

// The handle width is SizingHandleWidth capped at half the bar. Example: a bar 10 px wide with
// handles of 8 gets h = 5, so X = Left + 5 lies in both zones. That clears both and the press
// moves the bar. A zero-width bar likewise has no handle.
bool TResourceAllocationChart::OnStretchHandle(const TResourceAllocation* Bar, int X, bool& Left,
                                               bool& Right) const
{
    const TRect& r = Bar->DisplayRect();
    const int h = std::min(static_cast<int>(SizingHandleWidth()), (r.Right - r.Left) / 2);
    Left = r.Left <= X && X <= r.Left + h;
    Right = r.Right - h <= X && X <= r.Right;
    // A bar so narrow that both handles meet is moved, not stretched.
    if (Left && Right)
        Left = Right = false;
    return Left || Right;
}

// pressOffset_ is the distance from the press to the grabbed edge, so X - pressOffset_ (or X +
// pressOffset_) is where that edge now stands. An edge that would cross the opposite original edge
// keeps the bar's own time. Example: dragRect_ 100..200, press at 104 gives an offset of 4. Mouse
// at 150 puts the start at x 146; mouse at 210 gives 206, not < 200, so the start stays.
void TResourceAllocationChart::StretchedPeriod(int X, TDateTime& Start, TDateTime& End) const
{
    Start = pressedBar_->StartAt();
    End = pressedBar_->EndAt();
    if (stretchLeft_ && X - pressOffset_ < dragRect_.Right)
        Start = Rounded(XToDateTime(X - pressOffset_));
    if (stretchRight_ && X + pressOffset_ > dragRect_.Left)
        End = Rounded(XToDateTime(X + pressOffset_));
}

void TResourceAllocationChart::mousePressEvent(QMouseEvent* event)
{
    // Handed on so that the base class's own press handling still runs.
    Press(event, false);
    QWidget::mousePressEvent(event);
}

void TResourceAllocationChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Not handed on: the base class would take it as a second single press,
    // and the release would then report a click instead of a double click.
    Press(event, true);
    // Accepted so that the event goes no further up the widget tree.
    event->accept();
}

void TResourceAllocationChart::Press(QMouseEvent* event, bool DoubleClick)
{
    // Only the left button starts anything; right clicks are settled entirely on release.
    if (event->button() != Qt::LeftButton)
        return;
    const Handling handling(*this);
    setFocus(Qt::MouseFocusReason);
    doubleClick_ = DoubleClick;
    // A new press starts from a clean state and forgets a gesture dropped earlier.
    ResetMouseState();
    dropped_ = false;
    pressPoint_ = PointOf(event);
    const int X = pressPoint_.x;
    const int Y = pressPoint_.y;
    // The press point is kept even outside the plot, but only a press inside the plot selects or
    // starts a gesture.
    if (!PlotRect().Contains(pressPoint_))
        return;

    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    pressedRow_ = FindResourceFromY(Y, true);
    pressedBar_ = pressedRow_ ? pressedRow_->FindSlotFromPoint(pressPoint_) : nullptr;
    if (pressedRow_ && pressedBar_) {
        TResourceAllocation* bar = pressedBar_;
        // A plain press clears the others. With several selected it clears all, so the toggle
        // below selects the bar. With one or none it keeps this bar, so pressing the only selected
        // bar again deselects it. Ctrl or Shift keep the others only when racMultiSelect is set.
        if (!ctrl && !shift) {
            if (SelectedAllocationCount() > 1)
                DeselectAllAllocations();
            else
                DeselectAllAllocations(bar);
        } else if (!Options().Contains(racMultiSelect)) {
            DeselectAllAllocations(bar);
        }
        if (DoubleClick)
            bar->SetSelected(true);
        else
            bar->SetSelected(!bar->Selected());
        // The keys go on from the bar the mouse took.
        SetCurrentAllocation(bar, false);
        // A double click selects and goes no further; its release reports the double click through
        // doubleClick_.
        if (DoubleClick)
            return;
        pressing_ = true;

        bool left = false;
        bool right = false;
        if (OnStretchHandle(bar, X, left, right)) {
            stretchLeft_ = left;
            stretchRight_ = right;
            // The toggle above may have just deselected the bar; a stretch always works on a
            // selected one.
            bar->SetSelected(true);
            bool allow = Options().Contains(racAllowStretchAllocation);
            if (OnAllocationStretchStart)
                OnAllocationStretchStart(this, pressedRow_, bar, allow);
            // A handler may have freed the bar; DropGesture then nulled pressedBar_ and nothing is
            // left to start.
            if (!pressedBar_)
                return;
            if (allow) {
                setCursor(Qt::SizeHorCursor);
                dragRect_ = bar->DisplayRect();
                // Distance from the press to the grabbed edge, so the edge does not jump to the
                // mouse.
                pressOffset_ = left ? X - dragRect_.Left : dragRect_.Right - X;
                return;
            }
            // A refused stretch falls through to a move, which may still be allowed.
            stretchLeft_ = stretchRight_ = false;
            if (OnAllocationStretchCancel)
                OnAllocationStretchCancel(this, pressedRow_, bar);
            if (!pressedBar_)
                return;
        }
        bool allow = Options().Contains(racAllowDragAllocation);
        if (OnAllocationDragStart)
            OnAllocationDragStart(this, pressedRow_, bar, allow);
        if (!pressedBar_)
            return;
        if (allow) {
            // moving_ only arms the move; dragging_ waits until the mouse goes far enough or over
            // another row.
            moving_ = true;
            dragRect_ = bar->DisplayRect();
            pressOffset_ = X - dragRect_.Left;
        } else if (OnAllocationDragCancel) {
            OnAllocationDragCancel(this, pressedRow_, bar);
        }
        return;
    }
    if (DoubleClick)
        return;
    bool allow = Options().Contains(racAllowDragScroll);
    // Empty plot space draws a rubber band under racMultiSelect when Ctrl is held or drag
    // scrolling is off. Otherwise the handler may still grant a period drag that the options
    // refuse. A refused one ends at once with OnDragPlotEnd.
    if (Options().Contains(racMultiSelect) && (ctrl || !allow)) {
        rubberBand_ = true;
        selRect_ = TRect{X, Y, X, Y};
        return;
    }
    if (OnDragPlotStart)
        OnDragPlotStart(this, allow);
    if (allow) {
        // The press's x, start and span: every move recomputes the period from these rather than
        // adding up small steps.
        pressOffset_ = X;
        plotDragStart_ = StartAt();
        plotDragSpan_ = EndAt() - StartAt();
        plotDrag_ = true;
    } else if (OnDragPlotEnd) {
        OnDragPlotEnd(this);
    }
}

void TResourceAllocationChart::mouseMoveEvent(QMouseEvent* event)
{
    const Handling handling(*this);
    const TPoint pt = PointOf(event);
    const int X = pt.x;
    const int Y = pt.y;
    // kNoInstant in either end means no period hint this move.
    TDateTime hintStart = kNoInstant;
    TDateTime hintEnd = kNoInstant;
    TRACResource* hintRow = nullptr;
    TResourceAllocation* hintBar = nullptr;
    TRACResource* targetRow = nullptr;
    // During a press on a bar the hint starts from the bar's own period; a gesture below replaces
    // it.
    if (pressing_ && pressedBar_) {
        hintStart = pressedBar_->StartAt();
        hintEnd = pressedBar_->EndAt();
        hintRow = pressedRow_;
        hintBar = pressedBar_;
    }
    QPoint hintPoint(X, Y);
    QCursor show = cursor_;
    QString hintText;
    bool nameHint = false;

    // Another row under the mouse, or null when switching is off or the mouse is still on the
    // pressed row.
    const auto findTarget = [&]() -> TRACResource* {
        if (!Options().Contains(racAllowAllocationSwitchResources))
            return nullptr;
        TRACResource* row = FindResourceFromY(Y, false);
        return row == pressedRow_ ? nullptr : row;
    };

    // The outline of the bar at its new period; the hint follows it.
    const auto showOutline = [&](TResourceAllocation* bar, TRect outline, TDateTime start, TDateTime end) {
        // The outline keeps the vertical extent it is given and takes its width from the new
        // period; OnAdjustDragRect has the last word on the rectangle.
        outline.Left = DateTimeToX(start);
        outline.Right = DateTimeToX(end);
        if (OnAdjustDragRect)
            OnAdjustDragRect(this, bar, outline);
        SetOutline(outline);
        hintStart = start;
        hintEnd = end;
        hintPoint.setY(outline.Bottom);
    };

    if (moving_ && !dragging_ && pressedBar_) {
        targetRow = findTarget();
        // Example: pressOffset_ 10, dragRect_.Left 100, MinimumDrag 4. At X 113 the edge moved 3
        // px and nothing happens; at X 114 the drag begins. Reaching another row begins it at
        // once.
        if (targetRow || std::abs(X - pressOffset_ - dragRect_.Left) >= static_cast<int>(MinimumDrag())) {
            dragging_ = true;
            setCursor(Qt::DragMoveCursor);
            pressedBar_->SetSelected(true);
        }
    }
    if (dragging_ && pressedBar_) {
        TResourceAllocation* bar = pressedBar_;
        TRect outline = dragRect_;
        TDateTime start = bar->StartAt();
        TDateTime end = bar->EndAt();
        const double length = bar->EndAt() - bar->StartAt();
        targetRow = findTarget();
        bool refused = false;
        // Over another row the outline jumps to that row and the period follows the mouse. Its
        // free check excludes no bar, since the bar is not on the target row.
        if (targetRow) {
            start = Rounded(XToDateTime(X - pressOffset_));
            end = start + length;
            bool allow = true;
            if (OnAllocationDragOverResource)
                OnAllocationDragOverResource(this, pressedRow_, targetRow, bar, start, end, allow);
            if (!pressedBar_)
                return;
            refused = !(allow && targetRow->IsSlotFree(start, end, nullptr));
            outline.Top = targetRow->DisplayTop();
            outline.Bottom = targetRow->DisplayBottom();
            hint::HideHint(this);
        } else if (std::abs(X - pressOffset_ - dragRect_.Left) >= static_cast<int>(MinimumDrag())) {
            start = Rounded(XToDateTime(X - pressOffset_));
            end = start + length;
            bool allow = true;
            if (OnAllocationDrag)
                OnAllocationDrag(this, pressedRow_, bar, start, end, allow);
            if (!pressedBar_)
                return;
            // Here the bar itself is excluded, so it never collides with its own old place.
            refused = !(allow && pressedRow_->IsSlotFree(start, end, bar));
        }
        show = refused ? QCursor(Qt::ForbiddenCursor) : QCursor(Qt::DragMoveCursor);
        showOutline(bar, outline, start, end);
    } else if ((stretchLeft_ || stretchRight_) && pressedBar_) {
        TResourceAllocation* bar = pressedBar_;
        TRect outline = dragRect_;
        TDateTime start = 0;
        TDateTime end = 0;
        StretchedPeriod(X, start, end);
        bool allow = true;
        if (OnAllocationStretch)
            OnAllocationStretch(this, pressedRow_, bar, start, end, allow);
        if (!pressedBar_)
            return;
        // A period turned round (start not before end) shows the forbidden cursor like an occupied
        // slot.
        const bool ok = allow && start < end && pressedRow_->IsSlotFree(start, end, bar);
        show = ok ? QCursor(Qt::SizeHorCursor) : QCursor(Qt::ForbiddenCursor);
        showOutline(bar, outline, start, end);
    } else if (plotDrag_) {
        const double span = plotDragSpan_;
        // The period shifts by the time between the press's x and the mouse's x, both read under
        // the current mapping.
        TDateTime start = plotDragStart_ + XToDateTime(pressOffset_) - XToDateTime(X);
        TDateTime end = start + span;
        if (OnDragPlot)
            OnDragPlot(this, start, end);
        // Follows the mouse without checks; the release sets the period properly.
        SetPeriodUnchecked(start, end);
        // A period drag shows no period hint.
        hintStart = hintEnd = kNoInstant;
    } else if (rubberBand_) {
        // The press corner stays; the opposite corner follows the mouse, and the repaint draws the
        // band.
        selRect_.Right = X;
        selRect_.Bottom = Y;
        update();
    } else if (!pressing_) {
        // No button down: the bar under the mouse is hinted, and the sizing cursor shows over a
        // handle only when stretching is allowed.
        if (PlotRect().Contains(pt)) {
            if (TRACResource* row = FindResourceFromY(Y, true)) {
                if (TResourceAllocation* bar = row->FindSlotFromPoint(pt)) {
                    hintStart = bar->StartAt();
                    hintEnd = bar->EndAt();
                    hintRow = row;
                    hintBar = bar;
                    hintPoint.setY(bar->DisplayRect().Bottom);
                    bool left = false;
                    bool right = false;
                    if (Options().Contains(racAllowStretchAllocation) && OnStretchHandle(bar, X, left, right))
                        show = QCursor(Qt::SizeHorCursor);
                }
            }
        } else if (InNameColumn(pt)) {
            if (TRACResource* row = FindResourceFromY(Y, true)) {
                nameHint = true;
                // The name hint sits in the middle of the name column at the row's centre; its
                // text comes only from OnResourceNameAutoHint, so without a handler it stays
                // empty.
                hintPoint = QPoint(PlotRect().Left / 2, (row->DisplayTop() + row->DisplayBottom()) / 2);
                if (OnResourceNameAutoHint)
                    OnResourceNameAutoHint(this, row, hintText);
            }
        }
    }
    // Set on every move, so cursor_ returns as soon as no gesture or handle chooses another.
    setCursor(show);

    // Without racAutoHint or ShowHint the hint is left untouched.
    if (Options().Contains(racAutoHint) && showHint_) {
        if (!nameHint && hintStart != kNoInstant && hintEnd != kNoInstant) {
            hintText = AutoHintText(HintStyle(), hintStart, hintEnd, appearance_->DateFormat(),
                                    appearance_->TimeFormat());
            // targetRow is non-null only while a drag is over another row.
            if (hintRow && hintBar && OnAllocationAutoHint)
                OnAllocationAutoHint(this, hintRow, hintBar, hintStart, hintEnd, targetRow, hintText);
        }
        // The same text again is shown again once its hint was taken away
        // (a key, a click elsewhere, its time).
        if (hintText != hint_ || (!hintText.isEmpty() && hint::HintOwner() != this)) {
            hint_ = hintText;
            ShowAutoHint(hint_, hintPoint);
        }
    }
    QWidget::mouseMoveEvent(event);
}

// The hint of a drag or a stretch told where the outline stood; where the
// task lands is the handlers' to say (laid on its resource's time, or
// refused), and the next hover hints it.
void TResourceAllocationChart::DropGestureHint()
{
    // Clearing hint_ lets the next hover show its text again even when it is the same.
    hint_.clear();
    hint::HideHint(this);
}

void TResourceAllocationChart::ShowAutoHint(const QString& Text, QPoint At)
{
    // An empty text hides the hint rather than showing an empty box; At is in widget coordinates.
    if (Text.isEmpty())
        hint::HideHint(this);
    else
        hint::ShowHint(this, mapToGlobal(At), Text);
}

void TResourceAllocationChart::FinishInRow(TRACResource* Row, TResourceAllocation* Bar, TDateTime Start,
                                           TDateTime End, bool Allow, const TAllocationDragQueryEvent& Query,
                                           const TAllocationEvent& Done, const TAllocationEvent& Cancel)
{
    // A handler may have turned the period round; that refuses the gesture
    // instead of throwing out of the event loop.
    if (Allow && Start < End && Row->IsSlotFree(Start, End, Bar)) {
        // The end query is asked only of a period that is in order and free, excluding the bar
        // itself. A handler's period or refusal is final.
        if (Query)
            Query(this, Row, Bar, Start, End, Allow);
    } else {
        Allow = false;
    }
    // The bar was freed during a handler: neither Done nor Cancel is called with it.
    if (!handed_.Bar)
        return;
    if (Allow) {
        // The bar takes its period before Done runs, so Done sees the final times.
        Bar->SetDateTime(Start, End);
        if (Done)
            Done(this, Row, Bar);
    } else if (Cancel) {
        Cancel(this, Row, Bar);
    }
}

void TResourceAllocationChart::mouseReleaseEvent(QMouseEvent* event)
{
    const Handling handling(*this);
    const TPoint pt = PointOf(event);
    const int X = pt.x;
    const int Y = pt.y;
    // The row comes from Y alone, so a release in the name column still finds it. A bar is found
    // only inside the plot.
    TRACResource* releaseRow = FindResourceFromY(Y, false);
    TResourceAllocation* releaseBar =
        releaseRow && PlotRect().Contains(pt) ? releaseRow->FindSlotFromPoint(pt) : nullptr;

    // Each handler may free rows and bars (a box it shows lets other work
    // run): what comes after it goes on only with the bar still there.
    const auto click = [&](TRACResource* row, TResourceAllocation* bar) {
        // Every click this release reports is a double click when the press was one. It is skipped
        // once handed_ shows the bar gone.
        const TAllocationEvent& handler = doubleClick_ ? OnAllocationDblClick : OnAllocationClick;
        if (handler && handed_.Bar)
            handler(this, row, bar);
    };

    if (dropped_ && event->button() == Qt::LeftButton) {
        // The pressed bar went under the gesture: nothing is left to finish or click.
    } else if (event->button() == Qt::LeftButton) {
        if (dragging_ && pressedBar_) {
            TResourceAllocation* bar = pressedBar_;
            TRACResource* fromRow = pressedRow_;
            SetOutline(kUnsetRect);
            setCursor(cursor_);
            DropGestureHint();
            // x is the new left edge of the bar.
            const int x = X - pressOffset_;
            const double length = bar->EndAt() - bar->StartAt();
            // The bar stays on its row when released on it, below every row (no row found) or with
            // switching off.
            const bool sameRow = releaseRow == fromRow || !releaseRow
                || !Options().Contains(racAllowAllocationSwitchResources);
            // The gesture ends here whatever the handlers do.
            ResetMouseState();
            handed_ = Handed{fromRow, sameRow ? nullptr : releaseRow, bar};
            if (sameRow) {
                bool allow = false;
                TDateTime start = 0;
                TDateTime end = 0;
                // Released back within MinimumDrag of its start, allow stays false and start and
                // end stay 0. FinishInRow then cancels, and only the click below is reported.
                if (std::abs(x - dragRect_.Left) >= static_cast<int>(MinimumDrag())) {
                    start = Rounded(XToDateTime(x));
                    end = start + length;
                    allow = true;
                    if (OnAllocationDrag)
                        OnAllocationDrag(this, fromRow, bar, start, end, allow);
                }
                if (handed_.Bar)
                    FinishInRow(fromRow, bar, start, end, allow, OnAllocationDragEndQuery, OnAllocationDragEnd,
                                OnAllocationDragCancel);
                // A finished or cancelled move is also reported as a click on the bar, if it is
                // still there.
                click(fromRow, bar);
            } else {
                TDateTime start = Rounded(XToDateTime(x));
                TDateTime end = start + length;
                bool allow = true;
                if (OnAllocationDragOverResource)
                    OnAllocationDragOverResource(this, fromRow, releaseRow, bar, start, end, allow);
                // Both handlers may change the period or refuse; the query is skipped once the bar
                // is gone.
                if (OnAllocationSwitchResourceQuery && handed_.Bar)
                    OnAllocationSwitchResourceQuery(this, fromRow, releaseRow, bar, start, end, allow);
                TRACResource* clickRow = fromRow;
                if (!handed_.Bar) {
                    // Gone with the rows: neither switched nor cancelled.
                } else if (allow && start < end && releaseRow->IsSlotFree(start, end, nullptr)) {
                    // One layout for the whole switch; the catch ends the update before
                    // rethrowing, so an exception cannot leave the chart inside BeginUpdate.
                    BeginUpdate();
                    try {
                        fromRow->Disown(bar);
                        releaseRow->AddSlot(bar);
                        bar->SetDateTime(start, end);
                        // The bar now belongs to releaseRow, so freeing that row must clear
                        // handed_.
                        handed_.Row = releaseRow;
                        if (OnAllocationSwitchResource)
                            OnAllocationSwitchResource(this, fromRow, releaseRow, bar);
                    } catch (...) {
                        EndUpdate();
                        throw;
                    }
                    EndUpdate();
                    // The click is reported on the row that now holds the bar.
                    clickRow = releaseRow;
                } else if (OnAllocationDragCancel) {
                    OnAllocationDragCancel(this, fromRow, bar);
                }
                click(clickRow, bar);
            }
        } else if ((stretchLeft_ || stretchRight_) && pressedBar_) {
            TResourceAllocation* bar = pressedBar_;
            TRACResource* row = pressedRow_;
            SetOutline(kUnsetRect);
            setCursor(cursor_);
            DropGestureHint();
            TDateTime start = 0;
            TDateTime end = 0;
            StretchedPeriod(X, start, end);
            ResetMouseState();
            handed_ = Handed{row, nullptr, bar};
            bool allow = true;
            if (OnAllocationStretch)
                OnAllocationStretch(this, row, bar, start, end, allow);
            if (handed_.Bar) {
                // A stretch that ends on the bar's own period is cancelled rather than ended.
                const bool changed = start != bar->StartAt() || end != bar->EndAt();
                FinishInRow(row, bar, start, end, allow && changed, OnAllocationStretchEndQuery,
                            OnAllocationStretchEnd, OnAllocationStretchCancel);
            }
            click(row, bar);
        } else if (rubberBand_) {
            const TRect band = selRect_;
            rubberBand_ = false;
            update();
            const double dx = X - band.Left;
            const double dy = Y - band.Top;
            // The band selects only if its diagonal, rounded, exceeds MinimumDrag. Example: dx 3,
            // dy 4 gives 5, which does not exceed a MinimumDrag of 5, so nothing is selected.
            if (std::nearbyint(std::sqrt(dx * dx + dy * dy)) > MinimumDrag()) {
                // Ordered corners, since the band may have been drawn in any direction.
                SelectAllocationsInRect(TRect{std::min(band.Left, X), std::min(band.Top, Y),
                                              std::max(band.Left, X), std::max(band.Top, Y)});
            }
        } else if (plotDrag_) {
            const double span = plotDragSpan_;
            // The same shift as during the move, from the press's period; the mouse state is reset
            // before the handlers run.
            TDateTime start = plotDragStart_ - XToDateTime(X) + XToDateTime(pressOffset_);
            TDateTime end = start + span;
            ResetMouseState();
            if (OnDragPlot)
                OnDragPlot(this, start, end);
            if (OnDragPlotEnd)
                OnDragPlotEnd(this);
            // A handler that turned the period round gets the period of the press back
            // rather than an exception in the event loop.
            if (start < end)
                SetDateTime(start, end);
            else
                SetDateTime(plotDragStart_, plotDragStart_ + span);
        } else if (releaseRow && releaseBar) {
            // A release with no gesture (after a double click or a refused move) clicks the bar
            // under the release point, which need not be the pressed one.
            handed_ = Handed{releaseRow, nullptr, releaseBar};
            click(releaseRow, releaseBar);
        } else if (releaseRow && InNameColumn(pt)) {
            const TResourceEvent& handler = doubleClick_ ? OnResourceNameDblClick : OnResourceNameClick;
            if (handler)
                handler(this, releaseRow);
        }
    } else if (event->button() == Qt::RightButton && releaseRow) {
        // Right button: a bar first, then a row name, then the chart itself.
        if (releaseBar && OnAllocationRightClick)
            OnAllocationRightClick(this, releaseRow, releaseBar);
        else if (InNameColumn(pt) && OnResourceNameRightClick)
            OnResourceNameRightClick(this, releaseRow);
        else if (OnRightClick)
            OnRightClick(this);
    }
    // Every release ends with nothing handed, no gesture and no double click pending; dropped_
    // waits for the next press.
    handed_ = Handed{};
    ResetMouseState();
    doubleClick_ = false;
    QWidget::mouseReleaseEvent(event);
}

void TResourceAllocationChart::wheelEvent(QWheelEvent* event)
{
    // A hidden or disabled bar leaves the wheel to the base class, which ignores it so that a
    // parent can scroll.
    if (!scrollBar_->isVisible() || !scrollBar_->isEnabled()) {
        QWidget::wheelEvent(event);
        return;
    }
    // One single step per event whatever the size of the delta. At either end the event is passed
    // on instead of being accepted.
    const int delta = event->angleDelta().y();
    const int position = scrollBar_->value();
    const int step = scrollBar_->singleStep();
    bool scrolled = false;
    if (delta < 0 && position < scrollBar_->maximum()) {
        scrollBar_->setValue(position + step);
        scrolled = true;
    } else if (delta > 0 && position > scrollBar_->minimum()) {
        scrollBar_->setValue(position - step);
        scrolled = true;
    }
    if (scrolled)
        event->accept();
    else
        QWidget::wheelEvent(event);
}

}  // namespace tw::chart
