// Drawing of the chart: one routine for the screen, a picture of it, an
// image in a test or a printer page, and the layout device, on which it
// only places the rows and bars.

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

#include "chart/chartpicture.h"
#include "chart/charttime.h"
#include "chart/resourceallocationchart.h"
#include "chart/widesttext.h"

namespace tw::chart {

namespace {

// An event-supplied series of lines or labels ends here, whatever it returns.
constexpr int kMaxEventSeries = 100;
// A stepped series denser than this paints nothing readable; it stops here
// rather than hanging the paint.
constexpr long long kMaxSteppedSeries = 100000;
// Instants are compared with the period's ends to well under a millisecond,
// so that a series built by adding steps still meets its end exactly.
constexpr double kInstantEpsilon = 1e-9;

// Converts a TRect, whose Right and Bottom lie one past the last pixel, to a QRect: Left 10 and
// Right 30 give width 20, so QRect::right() is 29.
QRect ToQRect(const TRect& r)
{
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// A zero width counts as no line here, although Qt would draw a zero-width pen as a cosmetic
// one-pixel line.
bool VisibleLine(Qt::PenStyle style, int width)
{
    return style != Qt::NoPen && width > 0;
}

}  // namespace

// State of one DoPaintTo call, handed to the Draw helpers; it holds the appearance by reference,
// so it must not outlive the appearance passed to DoPaintTo.
struct TResourceAllocationChart::PaintContext {
    explicit PaintContext(const TResourceAllocationChartAppearance& Appearance) : ap(Appearance) {}

    const TResourceAllocationChartAppearance& ap;
    // Starts as the whole paint rectangle, then becomes the area inside the bevels and border once
    // DrawFrame has shrunk it.
    QRect rect;
    // Stays unset until the plot rectangle is final, after the scroll bar and the OnAdjustPlotRect
    // handler have had their say.
    TRect plot = kUnsetRect;
    int hd = 0;
    int rh = 0;
    // Vertical distance from one row's top to the next: rh plus RowGap plus one pixel.
    int pitch = 0;
    int axisHeight = 0;
    int topIndex = 0;
    bool onScreen = false;
    // False on the layout device: the rows and bars are placed, nothing is
    // drawn and no drawing handler is asked.
    bool draw = true;
    // Set only on screen; DrawDateLabel lets labels run over the scroll bar's width when it is
    // shown.
    bool scrollBarShown = false;
    int scrollBarWidth = 0;
    // The caller's pen and brush, taken before any drawing, which RestorePainter puts back after
    // every handler call.
    QPen pen;
    QBrush brush;
    // Text and right edge of the last date label written in the current series; DrawDateLabels
    // resets both, and a right edge of 0 means no date has been written yet.
    QString prevDate;
    int prevDateRight = 0;

    // Example: plot.Top 20, RowGap 4, one top margin row, pitch 21, index 3 with topIndex 1 gives
    // 20 + 2 + 21 + 42 = 85.
    int RowTop(int index) const
    {
        return plot.Top + ap.RowGap() / 2 + ap.ResourceTopMarginRows() * pitch + (index - topIndex) * pitch;
    }
};

// Resets the painter after a handler call so the handler's pen, brush or font changes do not leak
// into later drawing; the font set is always the resource-name font, so date code sets the date
// font again afterwards.
void TResourceAllocationChart::RestorePainter(QPainter& p, const PaintContext& c)
{
    p.setPen(c.pen);
    p.setBrush(c.brush);
    p.setFont(c.ap.ResourceNameFont());
}

// Returns the widest resource name in pixels for the font on the device, reusing the last result
// while the names generation and font are unchanged and otherwise measuring through a
// text-to-width hash kept across calls.
int TResourceAllocationChart::WidestName(const QFont& Font, QPaintDevice* Device)
{
    // Binding the font to the device makes the widths match a printer's resolution as well as the
    // screen's.
    QFont font(Font, Device);
    // A negative nameWidth_ means nothing has been measured yet.
    if (nameWidth_ >= 0 && nameWidthGeneration_ == NamesGeneration() && nameWidthFont_ == font)
        return nameWidth_;
    // Every build makes the rows anew, but most of their names were measured
    // before: shaping a text costs far more than finding its width again.
    static QFont measuredFont;
    // These statics are shared by every chart object, so the hash is emptied when the device
    // resolution or font changes, or when it holds more than twice the row count plus 1024 texts
    // (2024 for 500 rows).
    static int measuredDpi = -1;
    static QHash<QString, int> measured;
    // Without a device the resolution counts as 0.
    const int dpi = Device ? Device->logicalDpiY() : 0;
    if (measuredDpi != dpi || !(measuredFont == font) || measured.size() > 2 * Count() + 1024) {
        measured.clear();
        measuredFont = font;
        measuredDpi = dpi;
    }
    const QFontMetrics fm(font, Device);
    // Passes the row count, a name getter by index and a width function that measures each
    // distinct text once and keeps its width in the hash.
    const int widest = WidestText(font, Device).Widest(
        Count(), [this](int i) -> const QString& { return Resources(i)->Name(); },
        [&](const QString& text) {
            auto at = measured.constFind(text);
            if (at == measured.constEnd())
                at = measured.insert(text, fm.horizontalAdvance(text));
            return *at;
        });
    // Stored with the font and generation so the next call in the same generation returns at once.
    nameWidthFont_ = font;
    nameWidthGeneration_ = NamesGeneration();
    nameWidth_ = widest;
    return widest;
}

// Draws the outer bevel, the border band and the inner bevel, shrinking r in place after each so
// the caller gets the content area. Example: 100×50 with bevel width 2, border 3 and both bevels
// set shrinks 7 pixels per side to 86×36.
void TResourceAllocationChart::DrawFrame(QPainter& p, QRect& r)
{
    const auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone)
            return;
        const QColor light = ToQColor(clBtnHighlight);
        const QColor dark = ToQColor(clBtnShadow);
        // A raised bevel is light at top and left and dark at bottom and right; a lowered one
        // swaps them.
        const QColor& topLeft = cut == bvRaised ? light : dark;
        const QColor& bottomRight = cut == bvRaised ? dark : light;
        // Each turn draws a one-pixel ring and shrinks r by one per side; it stops early when r
        // has become too small.
        for (int i = 0; i < bevelWidth_ && r.width() > 1 && r.height() > 1; ++i) {
            p.setPen(topLeft);
            p.drawLine(r.left(), r.top(), r.right(), r.top());
            p.drawLine(r.left(), r.top(), r.left(), r.bottom());
            p.setPen(bottomRight);
            p.drawLine(r.right(), r.top(), r.right(), r.bottom());
            p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
            r.adjust(1, 1, -1, -1);
        }
    };
    bevel(bevelOuter_);
    if (borderWidth_ > 0) {
        const QColor face = ToQColor(appearance_->Color());
        // The four strips fill the borderWidth_ band around inner; inner.bottom() + 1 and
        // inner.right() + 1 are the first pixels outside it.
        const QRect inner = r.adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
        p.fillRect(QRect(r.left(), r.top(), r.width(), borderWidth_), face);
        p.fillRect(QRect(r.left(), inner.bottom() + 1, r.width(), borderWidth_), face);
        p.fillRect(QRect(r.left(), r.top(), borderWidth_, r.height()), face);
        p.fillRect(QRect(inner.right() + 1, r.top(), borderWidth_, r.height()), face);
        r = inner;
    }
    bevel(bevelInner_);
}

// Paints, or on the layout device only lays out, the chart into Rect, firing OnDrawProgress at
// each step. Returns the last displayed row index, or -1 when the period's end is not after its
// start.
int TResourceAllocationChart::DoPaintTo(QPainter& p, const QRect& Rect, int TopIndex,
                                        const TResourceAllocationChartAppearance& ap, bool OnScreen)
{
    // A negative top index is treated as 0.
    TopIndex = std::max(TopIndex, 0);
    // Runs before the period check, so the layout is begun even when -1 is returned.
    BeginLayout(TopIndex);
    if (!(EndAt() > StartAt()))
        return -1;

    PaintContext c(ap);
    c.rect = Rect;
    c.topIndex = TopIndex;
    c.onScreen = OnScreen;
    // Only a TChartLayoutDevice turns drawing off; every other device is painted on.
    c.draw = dynamic_cast<const TChartLayoutDevice*>(p.device()) == nullptr;
    c.pen = p.pen();
    c.brush = p.brush();
    // The area reaches the handler as a TRect with exclusive right and bottom; the painter is
    // restored afterwards.
    const auto progress = [&](TDrawProgress step, const QRect& area) {
        if (OnDrawProgress && c.draw) {
            OnDrawProgress(
                this, &p,
                TRect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()}, step);
            RestorePainter(p, c);
        }
    };
    progress(dpBeforeStart, Rect);

    QRect r = Rect;
    DrawFrame(p, r);
    c.rect = r;

    // Fonts bound to the device so heights come out right on printers.
    const QFontMetrics dateMetrics(QFont(ap.DateTimeFont(), p.device()), p.device());
    const QFontMetrics nameMetrics(QFont(ap.ResourceNameFont(), p.device()), p.device());
    c.hd = dateMetrics.height();
    int hn = nameMetrics.height();
    // An odd name height is rounded up, 15 to 16, so half the default row height is exact.
    if (hn % 2)
        ++hn;
    // A positive RowHeight overrides the height taken from the name font.
    c.rh = ap.RowHeight() > 0 ? ap.RowHeight() : hn;
    c.pitch = c.rh + ap.RowGap() + 1;

    const bool ownerDrawNames = Options().Contains(racOwnerDrawResourceNames);
    // The plot starts 2 pixels below the inner top; a positive name width is fixed, 0 sizes the
    // column to the widest name plus 8 (unless names are owner-drawn), and a negative width leaves
    // no name column.
    TRect plot{r.left(), r.top() + 2, r.left() + r.width() - 1, r.top() + r.height() - 1};
    if (ap.ResourceNameWidth() > 0)
        plot.Left += ap.ResourceNameWidth();
    else if (ap.ResourceNameWidth() == 0 && !ownerDrawNames)
        plot.Left += WidestName(ap.ResourceNameFont(), p.device()) + 8;

    // Single-part styles need one date-font line of axis; combined styles need two.
    switch (ap.DateTimeStyle()) {
    case dtNone: c.axisHeight = 0; break;
    case dtTimeOnly:
    case dtDateOnly: c.axisHeight = c.hd; break;
    default: c.axisHeight = 2 * c.hd; break;
    }
    // Both options may be set, reserving axis space above and below the plot.
    if (Options().Contains(racDateAxisAtTop))
        plot.Top += c.axisHeight;
    if (Options().Contains(racDateAxisAtBottom))
        plot.Bottom -= c.axisHeight;

    const int gap = ap.RowGap();
    // Example: area Top 20, Bottom 300, gap 4, pitch 21, one top margin row, none at the bottom:
    // (300 − 43 + 4) / 21 = 12 rows; a negative result becomes 0.
    const auto rowsThatFit = [&](const TRect& area) {
        return std::max(0,
                        (area.Bottom - ap.ResourceBottomMarginRows() * c.pitch
                         - (area.Top + gap / 2 + ap.ResourceTopMarginRows() * c.pitch) + gap)
                            / c.pitch);
    };
    if (OnScreen) {
        c.scrollBarWidth = scrollBar_->sizeHint().width();
        // Decided on this paint's height, not the last one's: after a resize
        // the scroll bar would otherwise linger until the next repaint.
        const int fitNow = rowsThatFit(plot);
        // Always shown unless the only-if-necessary option is set; then shown only when rows
        // overflow and at least one row fits, counted before the plot is narrowed by the bar.
        c.scrollBarShown =
            !Options().Contains(racScrollBarOnlyIfNecessary) || (Count() > fitNow && fitNow >= 1);
        scrollBar_->setVisible(c.scrollBarShown);
        if (c.scrollBarShown)
            plot.Right -= c.scrollBarWidth;
    }
    // The handler may move the plot's edges; rows that fit are counted again from the final plot.
    if (OnAdjustPlotRect)
        OnAdjustPlotRect(this, &p, plot);
    c.plot = plot;
    SetPlotRect(plot);

    SetRowsThatFit(rowsThatFit(plot));
    progress(dpFrameDone, r);

    // The layout device skips background, focus rectangle, bands, date lines and labels.
    if (c.draw) {
        // Background.
        p.fillRect(r, ToQColor(ap.Color()));
        if (Options().Contains(racShowFocusRect) && OnScreen && hasFocus()) {
            p.setPen(QPen(ToQColor(clWindowText), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            // Shrunk by one because a one-pixel outline covers one pixel more than the rectangle's
            // width and height.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        p.fillRect(ToQRect(plot), ToQColor(ap.PlotBackColor()));
        DrawBands(p, c);
        progress(dpBackgroundDone, r);

        DrawDateLines(p, c);
        DrawDateLabels(p, c);
        // DrawDateLabels leaves the date font and its own pen set.
        RestorePainter(p, c);
    }

    // Name column and row positions.
    const int limit = plot.Bottom - ap.ResourceBottomMarginRows() * c.pitch;
    // Names start 4 pixels in unless owner-drawn, when the handler gets the column from the left
    // edge.
    const int textLeft = r.left() + (ownerDrawNames ? 0 : 4);
    const bool nameColumn = ap.ResourceNameWidth() >= 0;
    // Only the horizontal part of the alignment is used; names are always centred vertically.
    const Qt::Alignment align = ap.ResourceNameAlignment() & Qt::AlignHorizontal_Mask;
    for (int i = TopIndex; i < Count(); ++i) {
        const int y = c.RowTop(i);
        if (!(y + c.rh < limit))
            break;
        RecordDisplayedRow(i);
        TRACResource* row = Resources(i);
        if (!nameColumn) {
            // Without a name column the rows are drawn but cannot be hit.
            PlaceRow(i, -1, -1);
            continue;
        }
        if (ownerDrawNames) {
            // The handler's rectangle spans the name column and the row with half the gap above
            // and below it.
            if (OnOwnerDrawResourceName && c.draw) {
                OnOwnerDrawResourceName(this, row, &p,
                                        TRect{textLeft, y - gap / 2, plot.Left, y - gap / 2 + c.rh + gap});
                RestorePainter(p, c);
            }
        } else if (c.draw) {
            // OnDrawResourceName may change both colours by reference; a background differing from
            // the chart colour fills the name cell, gap included.
            TColor fore = ap.ResourceNameFontColor();
            TColor back = ap.Color();
            if (OnDrawResourceName)
                OnDrawResourceName(this, row, fore, back);
            if (back != ap.Color())
                p.fillRect(QRect(r.left(), y - gap / 2, plot.Left - r.left(), c.rh + gap), ToQColor(back));
            QRect textRect(textLeft, y, plot.Left - textLeft, c.rh);
            // Right-aligned names stay 4 pixels clear of the plot edge.
            if (align & Qt::AlignRight)
                textRect.translate(-4, 0);
            p.setFont(ap.ResourceNameFont());
            p.setPen(ToQColor(fore));
            p.setBrush(Qt::NoBrush);
            // Names too long for the column are cut with an ellipsis; the width is clamped at 0
            // for a column narrower than the text inset.
            const QString text =
                nameMetrics.elidedText(row->Name(), Qt::ElideRight, std::max(textRect.width(), 0));
            p.drawText(textRect, int(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
        }
        // Recorded on the layout device too, so row positions exist without drawing.
        PlaceRow(i, y, y + c.rh);
    }
    RestorePainter(p, c);

    const int first = TopIndex;
    const int last = LastDisplayedIndex();
    // Clipped so row lines and bars never spill into the name column or axes.
    p.setClipRect(ToQRect(plot));

    // Row lines.
    const bool resourceLine = VisibleLine(ap.ResourceLineStyle(), ap.ResourceLineWidth());
    const bool separatorLine = VisibleLine(ap.ResourceSeparatorLineStyle(), ap.ResourceSeparatorLineWidth());
    if (c.draw && (resourceLine || separatorLine)) {
        const QPen linePen(ToQColor(ap.ResourceLineColor()), ap.ResourceLineWidth(), ap.ResourceLineStyle());
        const QPen sepPen(ToQColor(ap.ResourceSeparatorLineColor()), ap.ResourceSeparatorLineWidth(),
                          ap.ResourceSeparatorLineStyle());
        for (int i = first; i <= last; ++i) {
            const int y = c.RowTop(i);
            if (resourceLine) {
                p.setPen(linePen);
                p.drawLine(plot.Left, y + c.rh / 2, plot.Right, y + c.rh / 2);
            }
            if (separatorLine) {
                p.setPen(sepPen);
                p.drawLine(plot.Left, y + c.rh + gap / 2, plot.Right, y + c.rh + gap / 2);
            }
        }
        p.setPen(QPen(ToQColor(clWindowText), 1, Qt::SolidLine));
    }
    // Clipping is lifted around each progress step so its handler can draw anywhere, then set
    // again.
    p.setClipping(false);
    progress(dpLabelsDone, r);
    p.setClipRect(ToQRect(plot));

    // Bars, shadows first.
    const bool ownerDrawBars = Options().Contains(racOwnerDrawAllocations);
    const int depth = ap.ShadowDepth();
    // Pass 0 draws shadows offset by ShadowDepth, pass 1 the bars over them; display rectangles
    // are set in each pass that runs, always from the unshifted position.
    for (int pass = 0; pass < 2; ++pass) {
        const bool shadow = pass == 0;
        // Without shadows the first pass draws nothing, but the progress step
        // between the passes still comes: applications draw under the bars there.
        for (int i = first; i <= last && !(shadow && (depth == 0 || !c.draw)); ++i) {
            TRACResource* row = Resources(i);
            const int y = c.RowTop(i);
            for (int j = 0; j < row->Count(); ++j) {
                TResourceAllocation* bar = row->Allocations(j);
                // Bars wholly outside the period get kUnsetRect and are skipped; bars crossing an
                // end are drawn and cut by the plot clip.
                if (bar->EndAt() < StartAt() || bar->StartAt() > EndAt()) {
                    bar->SetDisplayRect(kUnsetRect);
                    continue;
                }
                const int x1 = DateTimeToX(bar->StartAt());
                const int x2 = DateTimeToX(bar->EndAt());
                bar->SetDisplayRect(TRect{x1, y, x2, y + c.rh});
                // Offset applied only in the shadow pass.
                const int d = shadow ? depth : 0;
                if (!c.draw)
                    continue;
                // Owner-drawn bars get the handler in both passes, the shadow pass with the
                // shifted rectangle; no built-in shadow is drawn for them.
                if (ownerDrawBars) {
                    if (OnOwnerDrawAllocation) {
                        OnOwnerDrawAllocation(this, row, bar, &p, TRect{x1 + d, y + d, x2 + d, y + d + c.rh});
                        RestorePainter(p, c);
                    }
                    continue;
                }
                if (shadow) {
                    const QColor shade = ToQColor(ap.ShadowColor());
                    p.setPen(QPen(shade, 1));
                    p.setBrush(shade);
                } else {
                    const QColor fill = ToQColor(bar->Color());
                    // Line-style bars take their fill colour as the pen since the line is all that
                    // shows; other shapes are outlined in the window-text colour, unless
                    // OnAllocationDraw replaces pen or brush.
                    QPen pen(bar->Style() == rsLine ? fill : ToQColor(clWindowText), 1);
                    QBrush brush(fill);
                    if (OnAllocationDraw)
                        OnAllocationDraw(this, row, bar, pen, brush);
                    p.setPen(pen);
                    p.setBrush(brush);
                }
                DrawShape(p, bar->Style(), x1 + d, x2 + d, y + d, c.rh);
            }
        }
        if (shadow) {
            p.setClipping(false);
            progress(dpShadowsDone, r);
            p.setClipRect(ToQRect(plot));
        }
    }
    p.setClipping(false);
    progress(dpAllocationsDone, r);

    if (c.draw) {
        p.setPen(QPen(ToQColor(ap.PlotBorderColor()), 1));
        p.setBrush(Qt::NoBrush);
        // One pixel is taken off so the one-pixel outline ends inside the plot's exclusive right
        // and bottom.
        p.drawRect(QRect(plot.Left, plot.Top, plot.Right - plot.Left - 1, plot.Bottom - plot.Top - 1));
    }

    // Placed after painting, and only on screen, since only the screen has the scroll bar.
    if (OnScreen)
        PlaceScrollBar(c);
    progress(dpAllDone, r);
    RestorePainter(p, c);
    return last;
}

// Places the scroll bar beside the plot and sets its range from the row count; signals are blocked
// for this scope so the updates do not report a scroll.
void TResourceAllocationChart::PlaceScrollBar(const PaintContext& c)
{
    const QSignalBlocker block(scrollBar_);
    scrollBar_->setGeometry(c.plot.Right + 1, c.plot.Top + 1, c.scrollBarWidth, c.plot.Bottom - c.plot.Top);
    const int fit = RowsThatFit();
    // When disabled, the bar keeps its previous range and steps.
    const bool enabled = Count() > fit && fit >= 1;
    scrollBar_->setEnabled(enabled);
    if (enabled) {
        // The last position leaves one empty row place below the last row,
        // as the row arithmetic of scrolling expects.
        scrollBar_->setRange(0, Count() - fit + 1);
        scrollBar_->setPageStep(fit);
        scrollBar_->setSingleStep(1);
    }
}

// Draws one bar shape between x1 and x2 over a row of height RH with the painter's current pen and
// brush. Heads take a, half the row or half the bar, whichever is smaller; b is half of a and t a
// third of the row. Example: RH 16, bar 10 wide gives a 5, b 2, t 5.
void TResourceAllocationChart::DrawShape(QPainter& p, TResourceDisplayStyle Style, int x1, int x2, int y,
                                         int RH)
{
    const int yb = y + RH;
    const int ym = y + RH / 2;
    const int t = RH / 3;
    const int a = std::min(RH / 2, (x2 - x1) / 2);
    const int b = a / 2;
    // Zero-width bars become a vertical line so they stay visible.
    const auto verticalLine = [&] { p.drawLine(x1, y, x1, y + RH - 1); };
    // Draws with a 3-pixel copy of the current pen, then puts the old pen back.
    const auto thickLine = [&](int from, int to) {
        QPen pen = p.pen();
        pen.setWidth(3);
        const QPen old = p.pen();
        p.setPen(pen);
        p.drawLine(from, ym, to, ym);
        p.setPen(old);
    };
    switch (Style) {
    case rsLineArrow:
        p.drawPolygon(QPolygon({QPoint(x1, ym), QPoint(x1 + a, y), QPoint(x1 + a, yb)}));
        p.drawPolygon(QPolygon({QPoint(x2, ym), QPoint(x2 - a, y), QPoint(x2 - a, yb)}));
        // The shaft leaves one pixel free next to each head.
        thickLine(x1 + a + 1, x2 - a - 1);
        break;
    case rsBlock:
        if (x1 == x2)
            verticalLine();
        else
            p.drawRect(QRect(x1, y, x2 - x1 - 1, RH - 1));
        break;
    case rsBlockArrow:
        p.drawPolygon(QPolygon({QPoint(x1, ym), QPoint(x1 + a, y), QPoint(x1 + a, y + t),
                                QPoint(x2 - a, y + t), QPoint(x2 - a, y), QPoint(x2, ym), QPoint(x2 - a, yb),
                                QPoint(x2 - a, yb - t), QPoint(x1 + a, yb - t), QPoint(x1 + a, yb)}));
        break;
    case rsUpCalliper:
        // The top edge is cut down to the row's middle between x1 + b and x2 − b; the down
        // calliper below cuts the bottom edge up instead.
        p.drawPolygon(QPolygon({QPoint(x1, y), QPoint(x1 + b, ym), QPoint(x2 - b, ym), QPoint(x2, y),
                                QPoint(x2, yb - 1), QPoint(x1, yb - 1)}));
        break;
    case rsDownCalliper:
        p.drawPolygon(QPolygon({QPoint(x1, y), QPoint(x2, y), QPoint(x2, yb - 1), QPoint(x2 - b, ym),
                                QPoint(x1 + b, ym), QPoint(x1, yb - 1)}));
        break;
    case rsRoundRect:
        if (x1 == x2)
            verticalLine();
        else
            p.drawRoundedRect(QRect(x1, y, x2 - x1 - 1, RH - 1), a / 2.0, a / 2.0);
        break;
    case rsEllipse:
        if (x1 == x2)
            verticalLine();
        else
            p.drawEllipse(QRect(x1, y, x2 - x1 - 1, RH - 1));
        break;
    case rsPointedBlock:
        // A hexagon pointed at both ends at mid height.
        p.drawPolygon(QPolygon({QPoint(x1 + a, y), QPoint(x2 - a, y), QPoint(x2, ym), QPoint(x2 - a, yb),
                                QPoint(x1 + a, yb), QPoint(x1, ym)}));
        break;
    case rsLine: thickLine(x1, x2); break;
    }
}

// Fills alternating background bands of PlotBackAlternateInterval length from FirstBandStart
// across the period, the first band in the alternate colour. Nothing is filled for a non-positive
// interval, or when both colours match and no handler could change them.
void TResourceAllocationChart::DrawBands(QPainter& p, const PaintContext& c)
{
    const double interval = c.ap.PlotBackAlternateInterval();
    if (!(interval > 0))
        return;
    if (c.ap.PlotBackAlternateColor() == c.ap.PlotBackColor() && !OnGetPlotBackground)
        return;
    const TDateTime origin = FirstBandStart(c.ap.DateLineBase(), interval, StartAt());
    bool alternate = true;
    // The series is capped at kMaxSteppedSeries bands.
    for (long long k = 0; k < kMaxSteppedSeries; ++k, alternate = !alternate) {
        const TDateTime t = origin + static_cast<double>(k) * interval;
        if (t > EndAt())
            break;
        TColor color = alternate ? c.ap.PlotBackAlternateColor() : c.ap.PlotBackColor();
        // The handler sees each band's start and end and may change its colour.
        if (OnGetPlotBackground) {
            OnGetPlotBackground(this, &p, t, t + interval, color);
            RestorePainter(p, c);
        }
        // Bands are cut to the plot's left and right; a band with no width left is skipped.
        const int left = std::max(DateTimeToX(t), c.plot.Left);
        const int right = std::min(DateTimeToX(t + interval), c.plot.Right);
        if (right > left)
            p.fillRect(QRect(left, c.plot.Top, right - left, c.plot.Bottom - c.plot.Top), ToQColor(color));
    }
}

void TResourceAllocationChart::DrawDateLine(QPainter& p, const PaintContext& c, int x)
{
    p.setPen(QPen(ToQColor(c.ap.DateLineColor()), 1, c.ap.DateLineStyle()));
    // Starts 2 pixels above the plot's top, reaching into the strip between the inner top and the
    // plot.
    p.drawLine(x, c.plot.Top - 2, x, c.plot.Bottom);
}

// Draws vertical date lines, either where OnDrawDateLine puts them or stepped by DateLineInterval
// from its base.
void TResourceAllocationChart::DrawDateLines(QPainter& p, const PaintContext& c)
{
    if (OnDrawDateLine) {
        // The first handler call sets t to the first line; each later call moves it on, and the
        // series ends when t leaves the period or after kMaxEventSeries lines.
        TDateTime t = StartAt();
        OnDrawDateLine(this, t);
        for (int n = 0; StartAt() <= t && t <= EndAt() && n < kMaxEventSeries; ++n) {
            DrawDateLine(p, c, DateTimeToX(t));
            OnDrawDateLine(this, t);
        }
        return;
    }
    const double interval = c.ap.DateLineInterval();
    // Intervals that round to less than a second draw nothing.
    if (!(interval > 0) || c.ap.DateLineStyle() == Qt::NoPen || std::nearbyint(interval * kSecondsPerDay) < 1)
        return;
    const TDateTime first = FirstSteppedInstant(c.ap.DateLineBase(), interval, StartAt());
    for (long long k = 0; k < kMaxSteppedSeries; ++k) {
        const TDateTime t = first + static_cast<double>(k) * interval;
        // Only lines strictly before the period's end are drawn, and only left of plot.Right.
        if (!(t < EndAt() - kInstantEpsilon))
            break;
        const int x = DateTimeToX(t);
        if (x < c.plot.Right)
            DrawDateLine(p, c, x);
    }
}

// Writes the date axis labels, either at instants OnDrawDateLabel gives or stepped by
// DateLabelInterval, which 0 sizes automatically from the widest label plus a space, the plot
// width and the period length.
void TResourceAllocationChart::DrawDateLabels(QPainter& p, PaintContext& c)
{
    const bool top = Options().Contains(racDateAxisAtTop);
    const bool bottom = Options().Contains(racDateAxisAtBottom);
    if (c.ap.DateTimeStyle() == dtNone || (!top && !bottom))
        return;
    p.setBrush(Qt::NoBrush);
    p.setFont(c.ap.DateTimeFont());
    c.prevDate.clear();
    c.prevDateRight = 0;
    if (OnDrawDateLabel) {
        TDateTime t = StartAt();
        OnDrawDateLabel(this, t);
        for (int n = 0; StartAt() <= t && t <= EndAt() && n < kMaxEventSeries; ++n) {
            DrawDateLabel(p, c, t);
            OnDrawDateLabel(this, t);
        }
        return;
    }
    double interval = c.ap.DateLabelInterval();
    if (interval == 0) {
        const QFontMetrics fm(QFont(c.ap.DateTimeFont(), p.device()), p.device());
        interval = AutomaticLabelInterval(WidestLabel(fm, c.ap) + fm.horizontalAdvance(QLatin1Char(' ')),
                                          c.plot.Width(), EndAt() - StartAt());
    }
    // An interval under a second labels only the start and end.
    if (std::nearbyint(interval * kSecondsPerDay) < 1) {
        DrawDateLabel(p, c, StartAt());
        DrawDateLabel(p, c, EndAt());
        return;
    }
    // With no date line interval of its own, a visible line style draws a line at each label.
    const bool lineAtLabel = c.ap.DateLineInterval() == 0 && c.ap.DateLineStyle() != Qt::NoPen;
    const TDateTime first = FirstSteppedInstant(c.ap.DateLabelBase(), interval, StartAt());
    for (long long k = 0; k < kMaxSteppedSeries; ++k) {
        const TDateTime t = first + static_cast<double>(k) * interval;
        // Unlike date lines, a label exactly at the end is still written.
        if (t > EndAt() + kInstantEpsilon)
            break;
        if (lineAtLabel) {
            DrawDateLine(p, c, DateTimeToX(t));
            p.setFont(c.ap.DateTimeFont());
        }
        DrawDateLabel(p, c, t);
    }
}

// The interval is made for the texts the labels show, as the owner's event
// words them ("Mo. 21.12.2026"), on every day of a week: today's plain date
// was narrower than most, and the labels a step met the one before them,
// which lost a day's date every week.
int TResourceAllocationChart::WidestLabel(const QFontMetrics& fm,
                                           const TResourceAllocationChartAppearance& ap)
{
    // Each of seven consecutive days from now is formatted, handler wording included, and the
    // widest date or time text is returned.
    const TDateTime now = tw::Now();
    int widest = 0;
    for (int day = 0; day < 7; ++day) {
        const TDateTime t = now + day;
        QString dateText = MyDateToStr(t, ap.DateFormat());
        QString timeText = MyTimeToStr(t, ap.TimeFormat());
        if (OnGetDateTimeLabelText)
            OnGetDateTimeLabelText(this, t, dateText, timeText);
        widest = std::max({widest, fm.horizontalAdvance(dateText), fm.horizontalAdvance(timeText)});
    }
    return widest;
}

// Writes the date and time texts for instant t centred on its x, dropping each text that does not
// fit and, for some combined styles, a date equal to the one before.
void TResourceAllocationChart::DrawDateLabel(QPainter& p, PaintContext& c, TDateTime t)
{
    const int x = DateTimeToX(t);
    // Owner-drawn labels are left wholly to the handler; the date font is set again after it.
    if (Options().Contains(racOwnerDrawDateLabels)) {
        if (OnOwnerDrawDateLabel) {
            OnOwnerDrawDateLabel(this, &p, x, t);
            RestorePainter(p, c);
            p.setFont(c.ap.DateTimeFont());
        }
        return;
    }
    QString dateText = MyDateToStr(t, c.ap.DateFormat());
    QString timeText = MyTimeToStr(t, c.ap.TimeFormat());
    if (OnGetDateTimeLabelText)
        OnGetDateTimeLabelText(this, t, dateText, timeText);
    // When both texts are empty nothing is written and the previous date stays in force.
    if (dateText.isEmpty() && timeText.isEmpty())
        return;

    p.setFont(c.ap.DateTimeFont());
    p.setPen(ToQColor(c.ap.DateTimeFontColor()));
    p.setBrush(Qt::NoBrush);
    const QFontMetrics fm(p.font(), p.device());
    // Labels may run over the scroll bar when it is shown.
    const int right = c.plot.Right - 1 + (c.scrollBarShown ? c.scrollBarWidth : 0);
    const int dateHalf = fm.horizontalAdvance(dateText) / 2;
    const int timeHalf = fm.horizontalAdvance(timeText) / 2;
    // Example: x 50, time text 40 wide: it fits if 30 > 0 and 70 < right.
    const bool timeFits = !timeText.isEmpty() && x - timeHalf > 0 && x + timeHalf < right;
    // A blank's room after the date before it: two dates a pixel or two
    // apart read as one ("lun. 21/12/2026mar. 22/12/2026").
    const int after = c.prevDateRight == 0 ? 0 : c.prevDateRight + fm.horizontalAdvance(QLatin1Char(' '));
    // Example: the previous date ending at 120 with a 4-pixel space needs this date to start past
    // 124.
    bool dateFits = !dateText.isEmpty() && x - dateHalf > 0 && x + dateHalf < right && x - dateHalf > after;

    const TDateTimeStyle style = c.ap.DateTimeStyle();
    // Only these two combined styles drop a repeated date.
    if ((style == dtTimeAndDate || style == dtDateAndTime) && dateText == c.prevDate)
        dateFits = false;
    // Which line of the two-line block each text takes.
    enum Line { None, Upper, Lower };
    Line dateLine = None;
    Line timeLine = None;
    switch (style) {
    case dtTimeOnly: timeLine = Lower; break;
    case dtDateOnly: dateLine = Lower; break;
    case dtTimeAndDate:
    case dtTimeAndFirstDate:
        timeLine = Upper;
        dateLine = Lower;
        break;
    case dtDateAndTime:
    case dtFirstDateAndTime:
        dateLine = Upper;
        timeLine = Lower;
        break;
    case dtNone: return;
    }
    const bool writeDate = dateLine != None && dateFits;
    const bool writeTime = timeLine != None && timeFits;
    // blockEnd is the bottom of the axis block; the upper line starts 2·hd above it, the lower hd
    // above, and text is drawn at line top plus ascent. Single-line styles use the lower line
    // only.
    const auto write = [&](int blockEnd) {
        const auto lineTop = [&](Line line) { return line == Upper ? blockEnd - 2 * c.hd : blockEnd - c.hd; };
        if (writeDate)
            p.drawText(QPoint(x - dateHalf, lineTop(dateLine) + fm.ascent()), dateText);
        if (writeTime)
            p.drawText(QPoint(x - timeHalf, lineTop(timeLine) + fm.ascent()), timeText);
    };
    if (Options().Contains(racDateAxisAtTop))
        write(c.plot.Top - 2);
    if (Options().Contains(racDateAxisAtBottom))
        write(c.plot.Bottom + 1 + c.axisHeight);
    // Only a written date is remembered, so a dropped one does not crowd out the next.
    if (writeDate) {
        c.prevDate = dateText;
        c.prevDateRight = x + dateHalf;
    }
}

}  // namespace tw::chart
