/*
 * Draws bitmaps onto a TFcCanvas and builds the gradients and tab trapezoids the controls paint.
 * Transparent drawing stretches the source part into a destination-sized image and makes a mask
 * from the key colour, then lays down the mask and the image with SrcAnd and SrcPaint. The tiling
 * routines send each tile through that path or through a plain CopyRect. Gradients are built off
 * screen from GradientBands and drawn once with SrcCopy. DrawParentImage and PaintingParentImage
 * share a nesting count, and SetParentImageThroughRender sets a switch that forces
 * QWidget::render.
 */
#include "controls/foundation/fcgrafx.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tw::controls {

namespace {

// Returns a dest-sized image at 0,0 holding the source part stretched over it.
QImage StretchedPart(const QImage& bitmap, const TRect& dest, const TRect& source)
{
    QImage image = MakeBitmap(dest.Width(), dest.Height(), clBlack);
    TFcCanvas c(image);
    c.CopyRect({0, 0, dest.Width(), dest.Height()}, bitmap, source);
    return image;
}

// The image with its transparent pixels made black, and the mask that is
// white where the image was transparent and black elsewhere.
void ImageAndMask(const QImage& bitmap, const TRect& dest, const TRect& source, TColor transparent,
                  QImage& image, QImage& mask)
{
    // Premultiplied ARGB32 gives one 32-bit word per pixel for the scan-line loop below.
    image = StretchedPart(bitmap, dest, source).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    mask = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(0);
    // Alpha is masked off here and in the test below, so only red, green and blue must match.
    const std::uint32_t key = ToRgb32(transparent) & 0x00FFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        auto* maskLine = reinterpret_cast<std::uint32_t*>(mask.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0x00FFFFFF) == key) {
                maskLine[x] = 0xFFFFFFFF;
                // Cleared alpha too, so that OR leaves the canvas's own.
                line[x] = 0;
            }
        }
    }
}

}  // namespace

void DrawTransparentBitmap(TFcCanvas& canvas, const QImage& bitmap, const TRect& dest, const TRect& source,
                           TColor transparent)
{
    // An empty destination or a null bitmap draws nothing and leaves the copy mode untouched.
    if (dest.IsEmpty() || bitmap.isNull())
        return;
    QImage image, mask;
    ImageAndMask(bitmap, dest, source, transparent, image, mask);
    // Saved so the caller's copy mode survives the two passes.
    const TCopyMode saved = canvas.CopyMode;
    const TRect whole{0, 0, dest.Width(), dest.Height()};
    canvas.CopyMode = TCopyMode::SrcAnd;
    // AND with the mask clears the canvas where the bitmap is opaque and keeps it where the mask
    // is white. The OR then adds the image, which is black at the key colour, into the cleared
    // pixels.
    canvas.CopyRect(dest, mask, whole);
    canvas.CopyMode = TCopyMode::SrcPaint;
    canvas.CopyRect(dest, image, whole);
    canvas.CopyMode = saved;
}

void DrawFullTransparentBitmap(TFcCanvas& canvas, const QImage& bitmap, const TRect& dest,
                               const TRect& source, TColor transparent)
{
    // The same image and mask, and so the same pixels: the transparent colour
    // keeps the canvas, every other colour replaces it.
    DrawTransparentBitmap(canvas, bitmap, dest, source, transparent);
}

namespace {

// Tiles r from its top-left corner, the last column and row cut to r.
template <typename DrawTile>
void ForEachTile(const QImage& bitmap, const TRect& r, DrawTile draw)
{
    // A null bitmap's zero size would make both loop steps zero.
    if (bitmap.isNull())
        return;
    for (int y = r.Top; y < r.Bottom; y += bitmap.height()) {
        for (int x = r.Left; x < r.Right; x += bitmap.width()) {
            // Example: a 16-wide bitmap over 0 to 40 gives tiles at 0, 16 and 32. The last tile is
            // 8 wide and is cut from the bitmap's left part.
            const int w = std::min(bitmap.width(), r.Right - x);
            const int h = std::min(bitmap.height(), r.Bottom - y);
            draw(TRect{x, y, x + w, y + h}, TRect{0, 0, w, h});
        }
    }
}

}  // namespace

void TileTransparentBitmap(TFcCanvas& canvas, const QImage& bitmap, const TRect& r, TColor transparent)
{
    ForEachTile(bitmap, r, [&](const TRect& dest, const TRect& source) {
        DrawTransparentBitmap(canvas, bitmap, dest, source, transparent);
    });
}

void StretchTransparentBitmap(TFcCanvas& canvas, const QImage& bitmap, const TRect& r, TColor transparent)
{
    DrawTransparentBitmap(canvas, bitmap, r, {0, 0, bitmap.width(), bitmap.height()}, transparent);
}

void TileBitmap(TFcCanvas& canvas, const QImage& bitmap, const TRect& r)
{
    ForEachTile(bitmap, r,
                [&](const TRect& dest, const TRect& source) { canvas.CopyRect(dest, bitmap, source); });
}

void TileRealizedBitmap(TFcCanvas& canvas, const QImage& bitmap, const TRect& r)
{
    if (bitmap.isNull())
        return;
    const int bw = bitmap.width(), bh = bitmap.height();
    // Unlike %, this gives 0 to b - 1 for a negative a, which keeps the tiles on the canvas-origin
    // grid.
    const auto mod = [](int a, int b) { return ((a % b) + b) % b; };
    for (int y = r.Top; y < r.Bottom;) {
        const int sy = mod(y, bh);
        const int h = std::min(bh - sy, r.Bottom - y);
        for (int x = r.Left; x < r.Right;) {
            // Example: bw 16 and x -5 give sx 11 and a 5-wide piece, after which x is 0 and sx is
            // 0.
            const int sx = mod(x, bw);
            const int w = std::min(bw - sx, r.Right - x);
            canvas.CopyRect({x, y, x + w, y + h}, bitmap, {sx, sy, sx + w, sy + h});
            x += w;
        }
        y += h;
    }
}

void CenterBitmap(TFcCanvas& canvas, const QImage& bitmap, const TRect& r)
{
    // The offset is negative when the bitmap is larger than r. Example: r 20 wide and a bitmap 30
    // wide give x = Left - 5, and the clip cuts the overhang.
    const int x = r.Left + (r.Width() - bitmap.width()) / 2;
    const int y = r.Top + (r.Height() - bitmap.height()) / 2;
    // Saved and restored so the clip to r ends here.
    canvas.SaveState();
    canvas.IntersectClipRect(r);
    canvas.Draw(x, y, bitmap);
    canvas.RestoreState();
}

void StretchBitmap(TFcCanvas& canvas, const QImage& bitmap, const TRect& r)
{
    canvas.CopyRect(r, bitmap, {0, 0, bitmap.width(), bitmap.height()});
}

void FlipBitmap(QImage& bitmap)
{
    bitmap = bitmap.mirrored(false, true);
}

void ReplacePixels(QImage& image, QRgb key, QRgb pixel)
{
    // Only red, green and blue are compared; the replacement is written whole, alpha included.
    const QRgb colour = key & 0x00FFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0x00FFFFFF) == colour)
                line[x] = pixel;
        }
    }
}

// Channels run in 16.16 fixed point, and each step adds (to - from) / n. Example: red from 0 to
// 255 over 4 positions gives 0, 63, 127 and 191.
std::vector<TColor> GradientBands(TColor from, TColor to, int n, int bandRule)
{
    std::vector<TColor> colours(static_cast<size_t>(std::max(n, 0)));
    // Guards the division by n below.
    if (n <= 0)
        return colours;
    const TColor a = ColorToRGB(from), b = ColorToRGB(to);
    const int channelsFrom[3] = {GetRValue(a), GetGValue(a), GetBValue(a)};
    const int channelsTo[3] = {GetRValue(b), GetGValue(b), GetBValue(b)};
    std::int64_t value[3], step[3];
    for (int c = 0; c < 3; ++c) {
        value[c] = static_cast<std::int64_t>(channelsFrom[c]) << 16;
        step[c] = ((static_cast<std::int64_t>(channelsTo[c]) << 16) - value[c]) / n;
    }
    TColor band = RGB(channelsFrom[0], channelsFrom[1], channelsFrom[2]);
    int taken = 0;
    for (int i = 0; i < n; ++i) {
        const TColor here = RGB(static_cast<int>(value[0] >> 16), static_cast<int>(value[1] >> 16),
                                static_cast<int>(value[2] >> 16));
        // A differing colour starts a new band only once the current band has bandRule + 1
        // positions. Example: bandRule 1 turns A, B, B, C into A, A, B, B.
        if (here != band && taken >= bandRule + 1) {
            band = here;
            taken = 0;
        }
        colours[static_cast<size_t>(i)] = band;
        ++taken;
        for (int c = 0; c < 3; ++c)
            value[c] += step[c];
    }
    return colours;
}

namespace {

int LineBandRule(int smoothness)
{
    // Smoothness 1 to 8 gives bands of at least that many positions. Above 8 the rule is 255 /
    // smoothness, so 17 gives 15; 0 stays 0.
    return std::max(smoothness <= 8 ? smoothness - 1 : 255 / smoothness, 0);
}

int BoxBandRule(int smoothness)
{
    // As LineBandRule, but dividing 256 above 8: smoothness 16 gives 16 here and 15 there.
    return std::max(smoothness <= 8 ? smoothness - 1 : 256 / smoothness, 0);
}

void FillRows(QImage& image, int y0, int y1, TColor colour)
{
    const std::uint32_t p = ToRgb32(colour);
    // Rows are clamped to the image.
    for (int y = std::max(y0, 0); y < std::min(y1, image.height()); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        std::fill(line, line + image.width(), p);
    }
}

void FillColumn(QImage& image, int x, TColor colour)
{
    const std::uint32_t p = ToRgb32(colour);
    // x is unchecked; the callers pass 0 to width - 1.
    for (int y = 0; y < image.height(); ++y)
        reinterpret_cast<std::uint32_t*>(image.scanLine(y))[x] = p;
}

}  // namespace

void PaintGradient(TFcCanvas& canvas, const TRect& r, TGradientDirection direction, TColor start, TColor stop,
                   std::uint8_t smoothness)
{
    const int W = r.Width(), H = r.Height();
    if (W <= 0 || H <= 0)
        return;
    start = ColorToRGB(start);
    stop = ColorToRGB(stop);
    // Prefilled with start, which stays as the whole fill for a diagonal whose start equals stop.
    QImage image = MakeBitmap(W, H, start);
    const int lineRule = LineBandRule(smoothness);
    switch (direction) {
    case gdHorizontalEnd: {
        // The pass runs from the bottom row up.
        const auto bands = GradientBands(stop, start, H, lineRule);
        for (int i = 0; i < H; ++i)
            FillRows(image, H - 1 - i, H - i, bands[static_cast<size_t>(i)]);
        break;
    }
    case gdHorizontalCenter: {
        const int mid = H / 2;
        // For H 5, rows 0 and 4 get band 0, rows 1 and 3 get band 1, and row 2 gets band 2.
        const auto bands = GradientBands(start, stop, mid + 1, lineRule);
        for (int i = 0; i <= mid; ++i) {
            FillRows(image, i, i + 1, bands[static_cast<size_t>(i)]);
            FillRows(image, H - 1 - i, H - i, bands[static_cast<size_t>(i)]);
        }
        break;
    }
    case gdVerticalEnd: {
        const auto bands = GradientBands(start, stop, W, lineRule);
        for (int x = 0; x < W; ++x)
            FillColumn(image, x, bands[static_cast<size_t>(x)]);
        break;
    }
    case gdVerticalCenter: {
        const int mid = W / 2;
        const auto bands = GradientBands(start, stop, mid + 1, lineRule);
        for (int i = 0; i <= mid; ++i) {
            FillColumn(image, i, bands[static_cast<size_t>(i)]);
            FillColumn(image, W - 1 - i, bands[static_cast<size_t>(i)]);
        }
        break;
    }
    case gdHorizontalBox:
    case gdVerticalBox:
    case gdSquareBox:
    case gdBigSquareBox: {
        // Concentric rings about the centre, outer ring in the start colour;
        // one quarter is computed and mirrored into the other three.
        const int cx = (W - 1) / 2, cy = (H - 1) / 2;
        // Example: W 9 and H 5 give cx 4, cy 2 and 5 rings.
        const int rings = std::max(cx, cy) + 1;
        const auto bands = GradientBands(start, stop, rings, BoxBandRule(smoothness));
        // How far out a quarter's pixel lies, 0 at the centre and 1 on the
        // outer edge, by the shape of the rings.
        const auto outward = [&](int dx, int dy) {
            // A zero divisor, from a rectangle one pixel wide or high, counts as 0.
            const auto part = [](int a, int b) { return b > 0 ? static_cast<double>(a) / b : 0.0; };
            switch (direction) {
            // Taking cx - cy off dx keeps the inner rings a horizontal bar whose sides have equal
            // thickness. Near the centre the value goes negative, and the clamp below turns it
            // into 0.
            case gdHorizontalBox: return std::max(part(dx - std::max(cx - cy, 0), cy), part(dy, cy));
            case gdVerticalBox: return std::max(part(dx, cx), part(dy - std::max(cy - cx, 0), cx));
            case gdSquareBox: return part(std::max(dx, dy), rings - 1);
            default: return std::max(part(dx, cx), part(dy, cy));  // rings shaped like the rectangle
            }
        };
        for (int y = 0; y < H; ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            // Folds the four quarters into one: 0 on the centre row, cy on the top and bottom
            // rows.
            const int dy = cy - std::min(y, H - 1 - y);
            for (int x = 0; x < W; ++x) {
                const int dx = cx - std::min(x, W - 1 - x);
                const double t = std::clamp(outward(dx, dy), 0.0, 1.0);
                // A t of 1 gives ring 0, the start colour; a t of 0 gives the centre ring. For a
                // big square box with W 9 and H 5, corner (0,0) has t 1 and pixel (4,2) has t 0.
                const int ring = (rings - 1) - static_cast<int>(std::lround(t * (rings - 1)));  // 0 = outer
                line[x] = ToRgb32(bands[static_cast<size_t>(ring)]);
            }
        }
        break;
    }
    case gdDiagonalUp:
    case gdDiagonalDown: {
        if (start == stop)
            break;  // the solid fill above
        // One band for each x + row sum, from 0 to W + H - 2.
        const int n = W + H - 1;
        const auto bands = GradientBands(start, stop, n, lineRule);
        for (int y = 0; y < H; ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            // Down puts the start colour at the top-left corner, and Up puts it at the
            // bottom-left.
            const int row = direction == gdDiagonalDown ? y : H - 1 - y;
            for (int x = 0; x < W; ++x)
                line[x] = ToRgb32(bands[static_cast<size_t>(x + row)]);
        }
        break;
    }
    }
    const TCopyMode saved = canvas.CopyMode;
    // SrcCopy makes the gradient replace the canvas; the caller's mode is restored afterwards.
    canvas.CopyMode = TCopyMode::SrcCopy;
    canvas.Draw(r.Left, r.Top, image);
    canvas.CopyMode = saved;
}

void SetTrapezoid(TTrap& t, const TRect& r, int shortLength, TTrapShape shape, TDirection direction,
                  TTrapDirect trapDirect)
{
    const bool vertical = direction == dirUp || direction == dirDown;
    // Up and down tabs have horizontal parallel edges, so their length comes from the width.
    const int length = vertical ? r.Width() : r.Height();
    const int s = std::clamp(shortLength, 0, length);
    // Example: length 100 and short 60 give offset 0 for tsLeft, 20 for tsCenter and 40 for
    // tsRight.
    const int offset = shape == tsLeft ? 0 : shape == tsCenter ? (length - s) / 2 : length - s;
    if (vertical) {
        // The short edge is on top for a large-to-small tab opening up, or a small-to-large tab
        // opening down.
        const bool shortOnTop = (trapDirect == tdLargeToSmall && direction == dirUp)
            || (trapDirect == tdSmallToLarge && direction == dirDown);
        const TPoint shortA{r.Left + offset, shortOnTop ? r.Top : r.Bottom};
        const TPoint shortB{r.Left + offset + s, shortOnTop ? r.Top : r.Bottom};
        const TPoint longA{r.Left, shortOnTop ? r.Bottom : r.Top};
        const TPoint longB{r.Right, shortOnTop ? r.Bottom : r.Top};
        // Either way the corners come out top-left, top-right, bottom-right, bottom-left.
        t = shortOnTop ? TTrap{shortA, shortB, longB, longA} : TTrap{longA, longB, shortB, shortA};
    } else {
        const bool shortOnLeft = (trapDirect == tdLargeToSmall && direction == dirLeft)
            || (trapDirect == tdSmallToLarge && direction == dirRight);
        const TPoint shortA{shortOnLeft ? r.Left : r.Right, r.Top + offset};
        const TPoint shortB{shortOnLeft ? r.Left : r.Right, r.Top + offset + s};
        const TPoint longA{shortOnLeft ? r.Right : r.Left, r.Top};
        const TPoint longB{shortOnLeft ? r.Right : r.Left, r.Bottom};
        // Corners in order top-left, top-right, bottom-right, bottom-left.
        t = shortOnLeft ? TTrap{shortA, longA, longB, shortB} : TTrap{longA, shortA, shortB, longB};
    }
}

namespace {

int XAt(const TPoint& a, const TPoint& b, int y)
{
    // A horizontal segment returns a.x.
    if (b.y == a.y)
        return a.x;
    // The result is truncated toward zero. Example: a (0,40), b (20,0) and y 10 give 15.
    return static_cast<int>(b.x - static_cast<double>(b.x - a.x) / (b.y - a.y) * (b.y - y));
}

int YAt(const TPoint& a, const TPoint& b, int x)
{
    if (b.x == a.x)
        return a.y;
    return static_cast<int>(b.y - static_cast<double>(b.y - a.y) / (b.x - a.x) * (b.x - x));
}

}  // namespace

void AdjustTrapezoid(const TTrap& t, const TRect& r, TDirection direction, TTrap& out)
{
    out = t;
    if (direction == dirUp || direction == dirDown) {
        // Each slanted side is carried along its own line to r's top and bottom, so the slopes
        // stay the same and the corners land on r.
        out[0] = {XAt(t[3], t[0], r.Top), r.Top};
        out[3] = {XAt(t[0], t[3], r.Bottom), r.Bottom};
        out[1] = {XAt(t[2], t[1], r.Top), r.Top};
        out[2] = {XAt(t[1], t[2], r.Bottom), r.Bottom};
    } else {
        out[0] = {r.Left, YAt(t[1], t[0], r.Left)};
        out[1] = {r.Right, YAt(t[0], t[1], r.Right)};
        out[3] = {r.Left, YAt(t[2], t[3], r.Left)};
        out[2] = {r.Right, YAt(t[3], t[2], r.Right)};
    }
}

void InflateTrapezoid(TTrap& t, int a)
{
    // Moves each corner a pixels outward on both axes; a negative a shrinks the trapezoid.
    t[0] = {t[0].x - a, t[0].y - a};
    t[1] = {t[1].x + a, t[1].y - a};
    t[2] = {t[2].x + a, t[2].y + a};
    t[3] = {t[3].x - a, t[3].y + a};
}

void DrawTrapezoidBorder(TFcCanvas& canvas, const TTrap& t, TTrapBevelStyle style, int width)
{
    const TFcPen saved = canvas.Pen;
    canvas.Pen.Width = 1;
    // A width below 1 draws nothing, and the pen is restored.
    if (width < 1) {
        canvas.Pen = saved;
        return;
    }
    // bsLowered draws the right and bottom sides in highlight and the top and left in shadow.
    // Every other style, bsNone included, draws the reverse.
    const TColor a = style == bsLowered ? clBtnHighlight : clBtnShadow;
    const TColor b = style == bsLowered ? clBtnShadow : clBtnHighlight;
    canvas.Pen.Style = TPenStyle::Solid;
    for (int i = 0; i < width; ++i) {
        // Pass i lies i pixels inside the outline. Right and bottom points move in one more pixel,
        // because those corners lie on r's exclusive edges.
        canvas.MoveTo(t[1].x - i - 1, t[1].y + i);
        canvas.Pen.Color = a;
        canvas.LineTo(t[2].x - i - 1, t[2].y - i - 1);
        canvas.LineTo(t[3].x + i, t[3].y - i - 1);
        canvas.Pen.Color = b;
        canvas.LineTo(t[0].x + i, t[0].y + i);
        canvas.LineTo(t[1].x - i - 1, t[1].y + i);
    }
    canvas.Pen = saved;
}

namespace {
// Depth of the parent paints that DrawParentImage has under way.
int gParentImageDepth = 0;
// When true, PaintOwnImage never takes the direct path.
bool gParentImageThroughRender = false;

struct ParentImageScope {
    ParentImageScope() { ++gParentImageDepth; }
    ~ParentImageScope() { --gParentImageDepth; }
    ParentImageScope(const ParentImageScope&) = delete;
    ParentImageScope& operator=(const ParentImageScope&) = delete;
};

// The parent's paint event alone, when render() would add nothing to it.
// render() lays out a hidden parent's window first: that is done already
// while Qt paints the control (its window shown, or an ancestor being
// rendered) or the control is itself drawn behind a child, unless the parent
// still waits for a move or resize. Left to render() too: a background it
// fills first (a widget that does not paint every pixel itself), style
// sheets, effects and masks.
bool PaintOwnImage(QWidget* parent, bool windowLaidOut, QPainter& p, const QRect& area)
{
    // A parent that is not a TFcParentImageSource, or the switch being on, sends the caller to
    // QWidget::render.
    auto* source = gParentImageThroughRender ? nullptr : dynamic_cast<TFcParentImageSource*>(parent);
    if (!source)
        return false;
    const bool laidOut = parent->isVisible()
        || (windowLaidOut && !parent->testAttribute(Qt::WA_PendingMoveEvent)
            && !parent->testAttribute(Qt::WA_PendingResizeEvent));
    if (!laidOut || !parent->testAttribute(Qt::WA_OpaquePaintEvent)
        || parent->testAttribute(Qt::WA_StyleSheet) || parent->testAttribute(Qt::WA_StyledBackground)
        || parent->graphicsEffect() || !parent->mask().isEmpty())
        return false;
    // The clip is saved and restored so that a render following on this painter starts from the
    // caller's clip.
    p.save();
    p.setClipRect(area, Qt::IntersectClip);
    const bool painted = source->PaintParentArea(p, area);
    p.restore();
    return painted;
}
}  // namespace

void SetParentImageThroughRender(bool throughRender)
{
    gParentImageThroughRender = throughRender;
}

bool PaintingParentImage()
{
    return gParentImageDepth > 0;
}

void DrawParentImage(QWidget* control, TFcCanvas& canvas, bool invalidateParent)
{
    // With no control or no parent, there is nothing to draw.
    if (!control || !control->parentWidget())
        return;
    QWidget* parent = control->parentWidget();
    // Only what the canvas holds: a band's worth of a large control.
    const QRect area =
        control->geometry().intersected(parent->rect()).intersected(canvas.BandRect().translated(control->pos()));
    // area is in parent coordinates. Example: a control at (50,20) whose canvas band is its rows 0
    // to 31 spans at most parent rows 20 to 51.
    if (area.isEmpty())
        return;
    // Being in the control's own paint event, or in a parent paint already under way, means the
    // window has been laid out.
    const bool windowLaidOut = control->testAttribute(Qt::WA_WState_InPaintEvent) || PaintingParentImage();
    QPainter& p = canvas.BeginPainter();
    // Maps parent coordinates onto the canvas, whose origin is the control's top-left corner.
    p.translate(-control->x(), -control->y());
    // Only the parent's own drawing: its children, the control among them,
    // stay out.
    {
        const ParentImageScope scope;
        // render without DrawChildren paints the parent alone, at area's top-left, which the
        // translation places behind the control.
        if (!PaintOwnImage(parent, windowLaidOut, p, area))
            parent->render(&p, area.topLeft(), QRegion(area), QWidget::DrawWindowBackground);
    }
    canvas.EndPainter();
    if (invalidateParent)
        parent->update(area);
}

}  // namespace tw::controls
