#pragma once
// The resource allocation chart control: rows of resources with allocation
// bars on a date-time axis, which the user selects, moves, stretches and drags
// to another row. All drawing goes through DoPaintTo, which targets any
// QPainter: the screen's back buffer, a QImage, or a printer page (PaintTo).
//
// Every gesture is announced by callbacks that may veto it; a handler refuses
// by setting its AllowDrag argument to false.
//
// The chart paints itself straight onto the screen. A change lays it out at
// once (on a device that keeps nothing), so that hit-testing always reads
// the rows and bars about to be painted; fill or rebuild the chart between
// BeginUpdate and EndUpdate to pay for one layout. A picture of the whole
// chart (the back buffer) is kept only while a gesture moves an overlay
// over it.

#include <QCursor>
#include <QPen>
#include <QBrush>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

#include "chart/customresourceallocationchart.h"
#include "chart/resourceallocationchartappearance.h"

class QPainter;
class QScrollBar;

namespace tw::chart {

// The sender of every event.
using TChart = TCustomResourceAllocationChart;
using TAllocationDragStartEvent = std::function<void(TChart* Sender, TRACResource* Resource,
                                                     TResourceAllocation* Allocation, bool& AllowDrag)>;
using TAllocationDragEvent =
    std::function<void(TChart* Sender, TRACResource* Resource, TResourceAllocation* Allocation,
                       TDateTime& StartDateTime, TDateTime& EndDateTime, bool& AllowDrag)>;
using TAllocationDragQueryEvent =
    std::function<void(TChart* Sender, TRACResource* Resource, TResourceAllocation* Allocation,
                       TDateTime StartDateTime, TDateTime EndDateTime, bool& AllowDrag)>;
using TAllocationDragOverResourceEvent = std::function<void(
    TChart* Sender, TRACResource* FromResource, TRACResource* ToResource, TResourceAllocation* Allocation,
    TDateTime& StartDateTime, TDateTime& EndDateTime, bool& AllowDrag)>;
using TAllocationSwitchResourceEvent = std::function<void(
    TChart* Sender, TRACResource* FromResource, TRACResource* ToResource, TResourceAllocation* Allocation)>;
using TAllocationSwitchResourceQueryEvent = std::function<void(
    TChart* Sender, TRACResource* FromResource, TRACResource* ToResource, TResourceAllocation* Allocation,
    TDateTime StartDateTime, TDateTime EndDateTime, bool& AllowDrag)>;
using TAllocationAutoHintEvent = std::function<void(
    TChart* Sender, TRACResource* Resource, TResourceAllocation* Allocation, TDateTime StartDateTime,
    TDateTime EndDateTime, TRACResource* ToResource, QString& Hint)>;
using TAllocationDrawEvent = std::function<void(TChart* Sender, TRACResource* Resource,
                                                TResourceAllocation* Allocation, QPen& Pen, QBrush& Brush)>;
using TAllocationOwnerDrawEvent =
    std::function<void(TChart* Sender, TRACResource* Resource, TResourceAllocation* Allocation,
                       QPainter* Canvas, const TRect& Rct)>;
using TOnAdjustDragRect = std::function<void(TChart* Sender, TResourceAllocation* Allocation, TRect& Rct)>;
using TAdjustPlotRectEvent = std::function<void(TChart* Sender, QPainter* Canvas, TRect& PlotRect)>;
// Why a key on the chart found no bar to go to or act on: the step leads
// off the current bar's row or past the last row with bars
// (amNoneFurther), Return or Space came with no current bar
// (amNoneCurrent), or the chart has no bars at all (amNoBars).
enum TAllocationMiss { amNoneFurther, amNoneCurrent, amNoBars };
using TAllocationMissEvent = std::function<void(TChart* Sender, TAllocationMiss Miss,
                                                TCustomResourceAllocationChart::TAllocationStep Step)>;
using TDragPlotEvent = std::function<void(TChart* Sender, TDateTime& StartDateTime, TDateTime& EndDateTime)>;
using TDragPlotStartEvent = std::function<void(TChart* Sender, bool& AllowDrag)>;
using TDrawProgressEvent =
    std::function<void(TChart* Sender, QPainter* Canvas, const TRect& DrawRect, TDrawProgress Progress)>;
using TDrawResourceNameEvent =
    std::function<void(TChart* Sender, TRACResource* Resource, TColor& Color, TColor& BkColor)>;
using TGetDateTimeEvent = std::function<void(TChart* Sender, TDateTime& DateTime)>;
using TGetDateTimeLabelEvent =
    std::function<void(TChart* Sender, TDateTime DateTime, QString& DateText, QString& TimeText)>;
using TGetPlotBackgroundEvent = std::function<void(TChart* Sender, QPainter* Canvas, TDateTime StartDateTime,
                                                   TDateTime EndDateTime, TColor& Color)>;
using TOwnerDrawDateLabelEvent =
    std::function<void(TChart* Sender, QPainter* Canvas, int x, TDateTime DateTime)>;
using TOwnerDrawResourceNameEvent =
    std::function<void(TChart* Sender, TRACResource* Resource, QPainter* Canvas, const TRect& Rct)>;
using TResourceEvent = std::function<void(TChart* Sender, TRACResource* Resource)>;
using TResourceNameAutoHintEvent = std::function<void(TChart* Sender, TRACResource* Resource, QString& Hint)>;
using TAllocationAccessibleNameEvent = std::function<void(TChart* Sender, TRACResource* Resource,
                                                          TResourceAllocation* Allocation, QString& Name)>;

enum TBevelCut { bvNone, bvLowered, bvRaised };

class TResourceAllocationChart : public QWidget, public TCustomResourceAllocationChart {
public:
    explicit TResourceAllocationChart(QWidget* parent = nullptr);
    ~TResourceAllocationChart() override;

    // The keys' selection: the bar becomes the only selected one and the
    // current one, scrolled into view.
    void MakeCurrent(TResourceAllocation* Bar);

    TResourceAllocationChartAppearance& ChartAppearance() { return *appearance_; }
    const TResourceAllocationChartAppearance& ChartAppearance() const { return *appearance_; }
    void SetChartAppearance(const TResourceAllocationChartAppearance& Appearance);
    const QCursor& Cursor() const { return cursor_; }
    void SetCursor(const QCursor& Cursor);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool Show) { showHint_ = Show; }
    const QString& Hint() const { return hint_; }
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut v);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut v);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int v);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int v);

    // Paints the chart from row TopIndex onto any painter (a page, an image);
    // returns the last row drawn, -1 when none. The screen keeps its rows.
    int PaintTo(QPainter* Canvas, const QRect& Rect, int TopIndex);
    int PaintTo(QPainter* Canvas, const QRect& Rect, int TopIndex,
                const TResourceAllocationChartAppearance& Appearance);
    // Lays the chart out (and redraws the back buffer, if one is kept) now,
    // keeping a drag outline on screen.
    void RefreshBitmap();
    // Marks the layout and the back buffer stale and schedules a paint.
    void Invalidate();
    // Gives the back buffer's memory back without a paint; a paint that
    // needs one draws a new one.
    void ReleasePicture();
    // Whether a back buffer is kept: only while a gesture's overlay moves
    // over the chart (never while the chart's page is turned away).
    bool HoldsPicture() const { return !bitmap_.isNull(); }
    void AppearanceChanged() { Changed(); }
    // A gesture of the mouse is under way: a bar moved or stretched, the
    // period dragged or a rubber band drawn, from the press until its
    // release has run every handler it calls; or a handler of a press, a
    // release or a key is still running (its box, menu or editor open).
    // Whatever frees rows or bars meanwhile ends a gesture that holds them
    // without a word to the handlers; what can wait for its end waits.
    bool GestureUnderWay() const { return pressing_ || plotDrag_ || rubberBand_ || handling_ > 0; }

    QScrollBar* VerticalScrollBar() const { return scrollBar_; }

    // A bar as a screen reader names it: the handler's text, then its start
    // and end in the locale's short date and time.
    QString AllocationAccessibleName(TResourceAllocation* Allocation);

    TOnAdjustDragRect OnAdjustDragRect;
    TAdjustPlotRectEvent OnAdjustPlotRect;
    TNotifyEvent OnAfterPaint;
    TAllocationAutoHintEvent OnAllocationAutoHint;
    TAllocationEvent OnAllocationClick;
    TAllocationEvent OnAllocationDblClick;
    // A key that found no bar: the keys stay where they were, and the
    // handler tells the user why (nothing else would be heard).
    TAllocationMissEvent OnAllocationMiss;
    // What a screen reader says of a bar before its start and end (the row's
    // name unless the handler says more).
    TAllocationAccessibleNameEvent OnAllocationAccessibleName;
    // What a screen reader says of a row (its name unless the handler says more).
    TResourceNameAutoHintEvent OnResourceAccessibleName;
    TAllocationDragEvent OnAllocationDrag;
    TAllocationEvent OnAllocationDragCancel;
    TAllocationEvent OnAllocationDragEnd;
    TAllocationDragQueryEvent OnAllocationDragEndQuery;
    TAllocationDragOverResourceEvent OnAllocationDragOverResource;
    TAllocationDragStartEvent OnAllocationDragStart;
    TAllocationDrawEvent OnAllocationDraw;
    TAllocationEvent OnAllocationRightClick;
    TAllocationDragEvent OnAllocationStretch;
    TAllocationEvent OnAllocationStretchCancel;
    TAllocationEvent OnAllocationStretchEnd;
    TAllocationDragQueryEvent OnAllocationStretchEndQuery;
    TAllocationDragStartEvent OnAllocationStretchStart;
    TAllocationSwitchResourceEvent OnAllocationSwitchResource;
    TAllocationSwitchResourceQueryEvent OnAllocationSwitchResourceQuery;
    TNotifyEvent OnBeforePaint;
    TNotifyEvent OnBitmapRedrawn;
    TDragPlotEvent OnDragPlot;
    TNotifyEvent OnDragPlotEnd;
    TDragPlotStartEvent OnDragPlotStart;
    TGetDateTimeEvent OnDrawDateLabel;
    TGetDateTimeEvent OnDrawDateLine;
    TDrawProgressEvent OnDrawProgress;
    TDrawResourceNameEvent OnDrawResourceName;
    TGetDateTimeLabelEvent OnGetDateTimeLabelText;
    TGetPlotBackgroundEvent OnGetPlotBackground;
    TAllocationOwnerDrawEvent OnOwnerDrawAllocation;
    TOwnerDrawDateLabelEvent OnOwnerDrawDateLabel;
    TOwnerDrawResourceNameEvent OnOwnerDrawResourceName;
    TNotifyEvent OnPlotRectChange;
    TResourceNameAutoHintEvent OnResourceNameAutoHint;
    TResourceEvent OnResourceNameClick;
    TResourceEvent OnResourceNameDblClick;
    TResourceEvent OnResourceNameRightClick;
    TNotifyEvent OnRightClick;

protected:
    int DoPaintTo(QPainter& Canvas, const QRect& Rect, int TopIndex,
                  const TResourceAllocationChartAppearance& Appearance, bool OnScreen);

    void Repaint() override;
    bool OptionsChangeNeedsRepaint(TResourceAllocationChartOptions Old,
                                   TResourceAllocationChartOptions New) const override;
    int ScrollPosition() const override;
    void SetScrollPosition(int Position) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void CurrentAllocationChanged() override;
    void RowsOrBarsGoing(const TRACResource* Row, const TResourceAllocation* Bar) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PaintContext;

    // Lays the chart out now (drawing it into the back buffer when one is
    // wanted), so that the geometry that hit-testing reads is current
    // whether or not the control is on screen.
    void RedrawBitmap();
    // Whether the paints to come are better served by a picture of the chart.
    bool WantsPicture() const;
    // The picture's size in pixels: the widget's at its pixel ratio.
    QSize PictureSize() const;
    // Draws the chart from the scroll position onto p, with what goes with a
    // drawing on screen: the scroll bar back at the top when every row fits,
    // the plot's and the redraw's notifications.
    void DrawChart(QPainter& p);
    QColor ToQColor(TColor Color) const;
    int WidestName(const QFont& Font, QPaintDevice* Device);
    void DrawFrame(QPainter& p, QRect& r);
    void DrawBands(QPainter& p, const PaintContext& c);
    void DrawDateLines(QPainter& p, const PaintContext& c);
    void DrawDateLabels(QPainter& p, PaintContext& c);
    int WidestLabel(const QFontMetrics& fm, const TResourceAllocationChartAppearance& ap);
    void DrawDateLabel(QPainter& p, PaintContext& c, TDateTime t);
    void DrawDateLine(QPainter& p, const PaintContext& c, int x);
    void DrawShape(QPainter& p, TResourceDisplayStyle Style, int x1, int x2, int y, int RH);
    void PlaceScrollBar(const PaintContext& c);
    void RestorePainter(QPainter& p, const PaintContext& c);

    void Press(QMouseEvent* event, bool DoubleClick);
    bool OnStretchHandle(const TResourceAllocation* Bar, int X, bool& Left, bool& Right) const;
    bool InNameColumn(TPoint Point) const;
    TDateTime Rounded(TDateTime DateTime) const;
    // The pressed bar's period with its stretched end following the mouse at X.
    void StretchedPeriod(int X, TDateTime& Start, TDateTime& End) const;
    // The end of a move or stretch within its row: the end query may still
    // refuse; then the bar takes the period, or the gesture is cancelled.
    void FinishInRow(TRACResource* Row, TResourceAllocation* Bar, TDateTime Start, TDateTime End, bool Allow,
                     const TAllocationDragQueryEvent& Query, const TAllocationEvent& Done,
                     const TAllocationEvent& Cancel);
    void ResetMouseState();
    // Rows or bars that the gesture holds went: it ends where it stands, its
    // outline and hint taken away, and its release does nothing.
    void DropGesture();
    // Counts the handlers of an event running (see GestureUnderWay).
    class Handling {
    public:
        explicit Handling(TResourceAllocationChart& Chart) : chart_(Chart) { ++chart_.handling_; }
        ~Handling() { --chart_.handling_; }
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;

    private:
        TResourceAllocationChart& chart_;
    };
    void ScrollIntoView(const TResourceAllocation* Bar);
    void SetOutline(const TRect& Rect);
    void ShowAutoHint(const QString& Text, QPoint At);
    void DropGestureHint();

    std::unique_ptr<TResourceAllocationChartAppearance> appearance_;
    QImage bitmap_;
    bool bitmapDirty_ = true;
    bool painting_ = false;
    // The mouse is over the scroll bar, which repaints the chart under it.
    bool overScrollBar_ = false;
    QCursor cursor_;
    bool showHint_ = true;
    QString hint_;
    TBevelCut bevelInner_ = bvNone;
    TBevelCut bevelOuter_ = bvNone;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    QScrollBar* scrollBar_ = nullptr;

    // Mouse state.
    bool doubleClick_ = false;
    bool pressing_ = false;
    bool moving_ = false;
    bool dragging_ = false;
    bool plotDrag_ = false;
    bool stretchLeft_ = false;
    bool stretchRight_ = false;
    bool rubberBand_ = false;
    bool tabbedIn_ = false;  // the focus came by Tab or Backtab
    TPoint pressPoint_ = kUnsetPoint;
    int pressOffset_ = -1;
    TRACResource* pressedRow_ = nullptr;
    TResourceAllocation* pressedBar_ = nullptr;
    TRect dragRect_ = kUnsetRect;
    TRect moveRect_ = kUnsetRect;
    TRect selRect_ = kUnsetRect;
    TDateTime plotDragStart_ = 0;
    double plotDragSpan_ = 0;
    // Events whose handlers are running, and the rows and bar that a release
    // hands them after its gesture's own state is gone: null once freed.
    int handling_ = 0;
    struct Handed {
        TRACResource* Row = nullptr;
        TRACResource* Target = nullptr;
        TResourceAllocation* Bar = nullptr;
    } handed_;
    // The pressed bar went under the gesture: its release is no click.
    bool dropped_ = false;

    // The widest row name, cached until a name, a row or the font changes.
    QFont nameWidthFont_;
    unsigned nameWidthGeneration_ = 0;
    int nameWidth_ = -1;
};

}  // namespace tw::chart
