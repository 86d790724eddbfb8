/*
 * Implements the bar options shared by the splitter and the size panel, and the drawing they
 * share: the styled bar, the hot spot, the drag outline overlay and the bar cursors. The option
 * setters ignore an unchanged value and otherwise end with HotSpotChanged, so the owning control
 * places and repaints the hot spot. DrawHotSpot builds everything from the THotSpotLook the
 * control fills in. TFcSplitOutline keeps the last rectangle given to ShowAt and paints the
 * checkerboard shifted to stay fixed to the parent's pixels.
 */
#include "controls/sizing/fcsplitdraw.h"

#include "controls/foundation/fccommon.h"

#include <QPainter>
#include <QPixmap>

#include <cstdlib>

namespace tw::controls {

void TFcSizeBarOptions::SetHotSpotVisible(bool value)
{
    if (hotSpotVisible_ == value)
        return;
    hotSpotVisible_ = value;
    // The bar is widened before HotSpotChanged runs, so that call works from the new width.
    if (value && BarWidth() < 7)
        SetBarWidth(7);
    HotSpotChanged();
}

void TFcSizeBarOptions::SetHotSpotHighlight(TColor value)
{
    if (hotSpotHighlight_ == value)
        return;
    hotSpotHighlight_ = value;
    HotSpotChanged();
}

void TFcSizeBarOptions::SetHotSpotSizePercent(int value)
{
    if (hotSpotSizePercent_ == value)
        return;
    hotSpotSizePercent_ = value;
    HotSpotChanged();
}

void DrawSplitBarStyle(TFcCanvas& canvas, const TRect& bar, bool standingBar, TSplitterStyle style,
                       TColor color)
{
    if (style == ssStandard)
        return;
    canvas.Brush.Style = TBrushStyle::Solid;
    canvas.Brush.Color = color;
    canvas.FillRect(bar);
    const TFrameStyle frame = style == ssGroove ? fsStatus : fsPopup;
    if (standingBar) {
        // Two 3-pixel borders meet at the bar's middle. A standing bar with Left 100 and width 6
        // gets borders over columns 100 to 103 and 103 to 106.
        const int mid = bar.Left + bar.Width() / 2;
        DrawBorder(canvas, {mid - 3, bar.Top, mid, bar.Bottom}, frame);
        DrawBorder(canvas, {mid, bar.Top, mid + 3, bar.Bottom}, frame);
    } else {
        const int mid = bar.Top + bar.Height() / 2;
        DrawBorder(canvas, {bar.Left, mid - 3, bar.Right, mid}, frame);
        DrawBorder(canvas, {bar.Left, mid, bar.Right, mid + 3}, frame);
    }
}

namespace {

void Arrow(TFcCanvas& canvas, int x, int y, TDirection d)
{
    // Each arrow is a 3-point triangle, 5 pixels across its base and 3 deep, with its tip one
    // pixel past (x, y) toward d.
    std::vector<TPoint> p;
    switch (d) {
    case dirLeft: p = {{x + 1, y - 2}, {x - 1, y}, {x + 1, y + 2}}; break;
    case dirRight: p = {{x - 1, y - 2}, {x + 1, y}, {x - 1, y + 2}}; break;
    case dirUp: p = {{x - 2, y + 1}, {x, y - 1}, {x + 2, y + 1}}; break;
    case dirDown: p = {{x - 2, y - 1}, {x, y + 1}, {x + 2, y - 1}}; break;
    }
    canvas.Polygon(p);
}

}  // namespace

void DrawHotSpot(TFcCanvas& canvas, const TRect& h, const THotSpotLook& look)
{
    const int cx = h.Left + h.Width() / 2;
    const int cy = h.Top + h.Height() / 2;
    canvas.Pen.Style = TPenStyle::Solid;
    canvas.Pen.Width = 1;
    const TRect r = DrawSides(canvas, h, clBtnShadow, clBtnShadow, kAllSides);
    canvas.Brush.Style = TBrushStyle::Solid;
    canvas.Brush.Color = look.Fill == hfWhole ? look.HighlightColor : clBtnFace;
    canvas.FillRect(r);
    if (look.Fill == hfFirstHalf || look.Fill == hfSecondHalf) {
        canvas.Brush.Color = look.HighlightColor;
        const bool first = look.Fill == hfFirstHalf;
        // On a standing bar the halves are top and bottom, split at cy; on a lying bar they are
        // left and right, split at cx.
        if (look.StandingBar)
            canvas.FillRect(first ? TRect{r.Left, r.Top, r.Right, cy} : TRect{r.Left, cy, r.Right, r.Bottom});
        else
            canvas.FillRect(first ? TRect{r.Left, r.Top, cx, r.Bottom} : TRect{cx, r.Top, r.Right, r.Bottom});
    }
    DrawSides(canvas, r, clBtnHighlight, clNone, SideBit(sdLeft) | SideBit(sdTop));
    if (look.Divider) {
        if (look.StandingBar) {
            canvas.Pen.Color = clBtnShadow;
            canvas.MoveTo(h.Left, cy);
            canvas.LineTo(h.Right, cy);
            canvas.Pen.Color = clBtnHighlight;
            canvas.MoveTo(h.Left + 1, cy - 1);
            canvas.LineTo(h.Right - 1, cy - 1);
        } else {
            canvas.Pen.Color = clBtnShadow;
            canvas.MoveTo(cx, h.Top);
            canvas.LineTo(cx, h.Bottom);
            canvas.Pen.Color = clBtnHighlight;
            canvas.MoveTo(cx - 1, h.Top + 1);
            canvas.LineTo(cx - 1, h.Bottom - 1);
        }
    }
    canvas.Pen.Color = clHighlight;
    canvas.Brush.Color = clHighlight;
    const TDirection toMin = look.StandingBar ? dirLeft : dirUp;
    const TDirection toMax = look.StandingBar ? dirRight : dirDown;
    if (look.StandingBar) {
        Arrow(canvas, cx, h.Top + 8, look.FirstTowardMin ? toMin : toMax);
        Arrow(canvas, cx, h.Bottom - 8, look.SecondTowardMin ? toMin : toMax);
    } else {
        Arrow(canvas, h.Left + 8, cy, look.FirstTowardMin ? toMin : toMax);
        Arrow(canvas, h.Right - 8, cy, look.SecondTowardMin ? toMin : toMax);
    }
    const int length = look.StandingBar ? h.Height() : h.Width();
    const int centre = look.StandingBar ? cy : cx;
    // Grip dots come in diagonal pairs every 3 pixels, starting 15 pixels in. The loop runs
    // (length - 32) / 3 + 1 times, so an 80-pixel hot spot gets 17 pairs ending 16 pixels from the
    // far end. Integer division truncates toward zero, so lengths 30 to 34 still get one pair, and
    // only lengths below 30 get none.
    for (int i = 0; i <= (length - 32) / 3; ++i) {
        const int a = (look.StandingBar ? h.Top : h.Left) + 15 + 3 * i;
        const int b = a + 1;
        // A pair is dropped if either dot is within 3 pixels of the centre, leaving room for the
        // divider.
        if (look.SkipCentreDots && (std::abs(a - centre) < 4 || std::abs(b - centre) < 4))
            continue;
        if (look.StandingBar) {
            canvas.SetPixel(cx, a, clHighlightText);
            canvas.SetPixel(cx + 1, b, clHighlight);
        } else {
            canvas.SetPixel(a, cy, clHighlightText);
            canvas.SetPixel(b, cy + 1, clHighlight);
        }
    }
}

QImage OutlineImage(int width, int height)
{
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QRgb grey = qRgb(128, 128, 128);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Even rows start at x 1 and odd rows at x 0, so the grey pixels are those where x + y is
        // odd; all others stay transparent.
        for (int x = (y + 1) % 2; x < image.width(); x += 2)
            line[x] = grey;
    }
    return image;
}

TFcSplitOutline::TFcSplitOutline(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TFcSplitOutline::ShowAt(const TRect& r)
{
    // The rectangle is kept even when empty, so Shown then reports the empty rectangle.
    shown_ = r;
    if (r.IsEmpty()) {
        hide();
        return;
    }
    setGeometry(r.Left, r.Top, r.Width(), r.Height());
    raise();
    show();
    update();
}

void TFcSplitOutline::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The pattern keeps to the parent's grid, so moving it does not shimmer.
    const int shift = (shown_.Left + shown_.Top) % 2 != 0 ? 1 : 0;
    // One extra column lets the source start at x 1. At Left 5, Top 2 the shift is 1, and widget
    // pixel (x, y) shows pattern pixel (x + 1, y), which is grey where x + y + 7 is odd: exactly
    // the parent's own odd pixels.
    const QImage pattern = OutlineImage(width() + 1, height());
    p.drawImage(0, 0, pattern, shift, 0, width(), height());
}

namespace {

QCursor MakeHotSpotCursor(bool standingBar)
{
    // The split cursor's two lines and arrows with a small button beside them.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    // For a lying bar the painter maps (x, y) to (32 - y, x), turning the upright drawing a
    // quarter turn inside the same 32 by 32 pixmap.
    if (!standingBar)
        p.translate(32, 0), p.rotate(90);
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    p.fillRect(13, 6, 6, 20, white);
    p.fillRect(14, 7, 1, 18, black);
    p.fillRect(17, 7, 1, 18, black);
    const QPolygon left({QPoint(12, 12), QPoint(6, 16), QPoint(12, 20)});
    const QPolygon right({QPoint(20, 12), QPoint(26, 16), QPoint(20, 20)});
    p.setPen(white);
    p.setBrush(black);
    p.drawPolygon(left);
    p.drawPolygon(right);
    p.setPen(black);
    p.setBrush(white);
    p.drawRect(21, 22, 8, 8);
    p.end();
    return QCursor(pixmap, 16, 16);
}

}  // namespace

QCursor SplitCursor(bool standingBar, bool overHotSpot)
{
    if (!overHotSpot)
        return QCursor(standingBar ? Qt::SplitHCursor : Qt::SplitVCursor);
    // The two hot-spot cursors are drawn once, on the first request for either, and then reused.
    static const QCursor horizontal = MakeHotSpotCursor(true);
    static const QCursor vertical = MakeHotSpotCursor(false);
    return standingBar ? horizontal : vertical;
}

}  // namespace tw::controls
