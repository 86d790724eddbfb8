#include "chart/chartpicture.h"
#include "chart/colourvalue.h"
#include "chart/resourceallocationchart.h"
#include "chart/resourceallocationchartaccessible.h"

#include <QFocusEvent>
#include <QHideEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QSignalBlocker>

namespace tw::chart {

TResourceAllocationChart::TResourceAllocationChart(QWidget* parent)
    : QWidget(parent),
      appearance_(std::make_unique<TResourceAllocationChartAppearance>(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    RegisterChartAccessibility();
    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->setEnabled(false);
    // Keyboard focus stays on the chart; the scroll bar is for the mouse.
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    scrollBar_->installEventFilter(this);
    QObject::connect(scrollBar_, &QScrollBar::valueChanged, this, [this] { Changed(); });
    resize(305, 155);
}

TResourceAllocationChart::~TResourceAllocationChart()
{
    // The rows must go while this object is still whole: freeing them fires
    // notifications that reach the overrides of this class.
    DestroyRows();
}

void TResourceAllocationChart::SetChartAppearance(const TResourceAllocationChartAppearance& Appearance)
{
    appearance_->Assign(Appearance);
}

void TResourceAllocationChart::SetCursor(const QCursor& Cursor)
{
    cursor_ = Cursor;
    setCursor(Cursor);
}

void TResourceAllocationChart::SetBevelInner(TBevelCut v)
{
    if (v != bevelInner_) {
        bevelInner_ = v;
        Changed();
    }
}

void TResourceAllocationChart::SetBevelOuter(TBevelCut v)
{
    if (v != bevelOuter_) {
        bevelOuter_ = v;
        Changed();
    }
}

void TResourceAllocationChart::SetBevelWidth(int v)
{
    if (v != bevelWidth_ && v >= 1) {
        bevelWidth_ = v;
        Changed();
    }
}

void TResourceAllocationChart::SetBorderWidth(int v)
{
    if (v != borderWidth_ && v >= 0) {
        borderWidth_ = v;
        Changed();
    }
}

QColor TResourceAllocationChart::ToQColor(TColor Color) const
{
    if (Color & clSystemColor) {
        const QPalette& pal = palette();
        switch (Color) {
        case clWindow: return pal.color(QPalette::Base);
        case clWindowText: return pal.color(QPalette::WindowText);
        case clBtnFace: return pal.color(QPalette::Button);
        case clBtnShadow: return pal.color(QPalette::Dark);
        case clGrayText: return pal.color(QPalette::Disabled, QPalette::WindowText);
        case clBtnHighlight: return pal.color(QPalette::Light);
        case clInfoBk: return pal.color(QPalette::ToolTipBase);
        default: return pal.color(QPalette::Window);
        }
    }
    return ColourFromValue(Color);
}

int TResourceAllocationChart::ScrollPosition() const
{
    return scrollBar_->value();
}

void TResourceAllocationChart::SetScrollPosition(int Position)
{
    scrollBar_->setValue(Position);
}

bool TResourceAllocationChart::OptionsChangeNeedsRepaint(TResourceAllocationChartOptions Old,
                                                         TResourceAllocationChartOptions New) const
{
    auto* self = const_cast<TResourceAllocationChart*>(this);
    if (Old.Contains(racAutoHint) && !New.Contains(racAutoHint)) {
        self->hint_.clear();
        self->showHint_ = true;
    }
    if (!New.Contains(racScrollBarOnlyIfNecessary) && Old.Contains(racScrollBarOnlyIfNecessary))
        scrollBar_->setVisible(true);
    if (Old.Contains(racShowFocusRect) != New.Contains(racShowFocusRect) && hasFocus())
        return true;
    return TCustomResourceAllocationChart::OptionsChangeNeedsRepaint(Old, New);
}

void TResourceAllocationChart::Repaint()
{
    bitmapDirty_ = true;
    // On a page of the shown window that is not itself shown (a task added
    // from another page rebuilds the chart), the layout waits for the page's
    // next paint: measuring every row's caption for nobody grows with the
    // schedule.
    if (!isVisible() && window() != this && window()->isVisible())
        return;
    RedrawBitmap();
    if (isVisible())
        update();
}

void TResourceAllocationChart::Invalidate()
{
    bitmapDirty_ = true;
    update();
}

void TResourceAllocationChart::ReleasePicture()
{
    if (painting_)
        return;
    bitmap_ = QImage();
    bitmapDirty_ = true;
}

void TResourceAllocationChart::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A page turned away from keeps no picture of the whole chart (megabytes
    // on a large screen), not even one a gesture left. A window minimised by
    // the user keeps it, to be shown again as it was.
    if (!event->spontaneous()) {
        overScrollBar_ = false;
        ReleasePicture();
    }
}

bool TResourceAllocationChart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scrollBar_) {
        if (event->type() == QEvent::Enter) {
            overScrollBar_ = true;
        } else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide) {
            overScrollBar_ = false;
            ReleasePicture();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TResourceAllocationChart::RefreshBitmap()
{
    // The drag outline is an overlay of the picture, so it survives the redraw.
    Repaint();
}

bool TResourceAllocationChart::WantsPicture() const
{
    // The chart is painted straight onto the widget: the window's own back
    // buffer already keeps the screen whole, and a second picture of the
    // chart costs its memory (some 4 MB on a large screen) for as long as the
    // page shows, and fresh pages each time it is made (milliseconds on a
    // virtual machine).
    //
    // A picture pays where the chart is repainted again and again without
    // changing, as copying it costs a fraction of drawing the rows, bars and
    // labels again (chart_bench, a screenful of rows: a drag step 0.8 ms
    // with a picture against 1.7 ms without, the scroll bar's repaint
    // 0.54 ms against 1.2 ms):
    // - a gesture that moves an overlay: the drag outline of a moved or
    //   stretched bar, the rubber band; every mouse move repaints the chart;
    // - the mouse over the scroll bar: the scroll bar is not opaque, so each
    //   of its own repaints (its parts lit under the mouse, pressed, faded in
    //   by the style) repaints the chart under it.
    // The keys, the wheel and the scroll bar's steps change the chart itself
    // (the selection, the rows shown), focus changes it once, and hovering
    // the chart repaints nothing, so none of them is worth a picture.
    return !(moveRect_ == kUnsetRect) || rubberBand_ || overScrollBar_;
}

QSize TResourceAllocationChart::PictureSize() const
{
    const qreal ratio = devicePixelRatio();
    return ratio == 1 ? size() : (QSizeF(size()) * ratio).toSize();
}

void TResourceAllocationChart::RedrawBitmap()
{
    if (painting_ || Destroying())
        return;
    const QSize area = size();
    if (area.isEmpty())
        return;
    if (!WantsPicture()) {
        // Laid out on nothing: the rows and bars placed for hit-testing. The
        // paint draws the chart on screen.
        ReleasePicture();
        TChartLayoutDevice device(*this);
        QPainter p(&device);
        DrawChart(p);
        return;
    }
    // Drawn as on the widget itself: its pixel ratio and resolution, so that
    // the picture of a drag shows the chart exactly as the paints around it.
    const qreal ratio = devicePixelRatio();
    const QSize pixels = PictureSize();
    if (bitmap_.size() != pixels) {
        // The new picture's pages are in place as soon as it is made: the old
        // one goes first, so that a resize never holds both.
        bitmap_ = QImage();
        bitmap_ = NewChartPicture(pixels);
        if (ratio != 1)
            bitmap_.setDevicePixelRatio(ratio);
    }
    if (bitmap_.logicalDpiX() != logicalDpiX() || bitmap_.logicalDpiY() != logicalDpiY()) {
        const auto perMetre = [](int dpi) { return qRound(dpi / 0.0254); };
        bitmap_.setDotsPerMeterX(perMetre(logicalDpiX()));
        bitmap_.setDotsPerMeterY(perMetre(logicalDpiY()));
    }
    QPainter p(&bitmap_);
    DrawChart(p);
}

void TResourceAllocationChart::DrawChart(QPainter& p)
{
    if (painting_ || Destroying())
        return;
    const QRect area(QPoint(0, 0), size());
    const TRect oldPlot = PlotRect();
    if (Count() <= RowsThatFit()) {
        const QSignalBlocker block(scrollBar_);
        scrollBar_->setValue(0);
    }
    painting_ = true;
    try {
        DoPaintTo(p, area, ScrollPosition(), *appearance_, true);
        // Grown so that every row fits: start from the first row now rather
        // than at the next repaint.
        if (Count() <= RowsThatFit() && ScrollPosition() != 0) {
            const QSignalBlocker block(scrollBar_);
            scrollBar_->setValue(0);
            DoPaintTo(p, area, 0, *appearance_, true);
        }
    } catch (...) {
        painting_ = false;
        throw;
    }
    painting_ = false;
    bitmapDirty_ = false;
    if (!(PlotRect() == oldPlot) && OnPlotRectChange)
        OnPlotRectChange(this);
    if (OnBitmapRedrawn)
        OnBitmapRedrawn(this);
}

void TResourceAllocationChart::paintEvent(QPaintEvent*)
{
    if (OnBeforePaint)
        OnBeforePaint(this);
    QPainter p(this);
    if (WantsPicture()) {
        if (bitmap_.isNull() || bitmap_.size() != PictureSize())
            bitmapDirty_ = true;
        if (bitmapDirty_)
            RedrawBitmap();
        p.drawImage(0, 0, bitmap_);
    } else {
        // A gesture's picture goes as soon as the chart is drawn without it.
        ReleasePicture();
        DrawChart(p);
    }
    const QColor outline = ToQColor(clWindowText);
    if (!(moveRect_ == kUnsetRect)) {
        p.setPen(QPen(outline, 1, Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(moveRect_.Left, moveRect_.Top, moveRect_.Width() - 1, moveRect_.Height() - 1));
    }
    // The keyboard's bar, framed while the keys reach it.
    const TResourceAllocation* current = CurrentAllocation();
    if (current && hasFocus() && !(current->DisplayRect() == kUnsetRect)) {
        const TRect& r = current->DisplayRect();
        p.save();
        p.setClipRect(QRect(PlotRect().Left, PlotRect().Top, PlotRect().Width(), PlotRect().Height()));
        p.setPen(QPen(outline, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(r.Left - 2, r.Top - 2, r.Width() + 3, r.Height() + 3));
        p.restore();
    } else if (tabbedIn_ && hasFocus() && !Options().Contains(racShowFocusRect)) {
        // Tabbed to before a key has picked a bar: the plot is framed, or a
        // keyboard user would not see where the focus went.
        const TRect& plot = PlotRect();
        p.setPen(QPen(outline, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(plot.Left + 1, plot.Top + 1, plot.Width() - 3, plot.Height() - 3));
    }
    if (rubberBand_ && !(TPoint{selRect_.Left, selRect_.Top} == kUnsetPoint)) {
        p.setPen(QPen(outline, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(
            QRect(QPoint(selRect_.Left, selRect_.Top), QPoint(selRect_.Right, selRect_.Bottom)).normalized());
    }
    if (OnAfterPaint)
        OnAfterPaint(this);
}

void TResourceAllocationChart::resizeEvent(QResizeEvent*)
{
    Repaint();
}

int TResourceAllocationChart::PaintTo(QPainter* Canvas, const QRect& Rect, int TopIndex)
{
    return PaintTo(Canvas, Rect, TopIndex, *appearance_);
}

int TResourceAllocationChart::PaintTo(QPainter* Canvas, const QRect& Rect, int TopIndex,
                                      const TResourceAllocationChartAppearance& Appearance)
{
    const int first = FirstDisplayedIndex();
    const TRect plot = PlotRect();
    const auto restore = [&] {
        SetFirstDisplayedIndex(first);
        SetPlotRect(plot);
        // Puts the screen's rows, bars and plot back for hit-testing.
        Repaint();
    };
    int last;
    try {
        last = DoPaintTo(*Canvas, Rect, TopIndex, Appearance, false);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return last;
}

void TResourceAllocationChart::focusInEvent(QFocusEvent* event)
{
    tabbedIn_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    Changed();
    QWidget::focusInEvent(event);
    // Qt tells a reader of the chart's focus only after this returns, and
    // the reader would end on the chart, not on its bar: the bar is told
    // once Qt is done.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus() && CurrentAllocation())
            AnnounceCurrentAllocation(this);
    });
}

void TResourceAllocationChart::focusOutEvent(QFocusEvent* event)
{
    tabbedIn_ = false;
    ResetMouseState();
    Changed();
    QWidget::focusOutEvent(event);
}

bool TResourceAllocationChart::focusNextPrevChild(bool next)
{
    if (Options().Contains(racWantTabKeys))
        return false;
    return QWidget::focusNextPrevChild(next);
}

}  // namespace tw::chart
