/*
 * Computes the geometry of edge-aligned size panels: where the sizing bar and its hot spot sit
 * inside the panel, what room the parent leaves once its other aligned children are placed, and
 * how a dragged bar position is clamped and turned back into the panel's new height or width.
 * PanelAxis and AxisOf reduce each of the four edges to one axis, so the margin, clamp and extent
 * functions share one formula per side. Any other alignment gives a neutral result.
 */
#include "controls/sizing/fcsizepanelgeometry.h"

#include "controls/status/fcstatusgeometry.h"

#include <algorithm>
#include <optional>

namespace tw::controls {

TRect SizeBarRect(TAlign align, int width, int height, int barWidth, bool dockSite)
{
    // The bar lies on the panel's side facing the parent's interior, and a dock site makes it one
    // pixel thicker. For alTop with height 100, barWidth 7 and a dock site, the bar spans rows 92
    // to 100.
    const int d = dockSite ? 1 : 0;
    const int w = barWidth;
    switch (align) {
    case alTop: return {0, height - w - d, width, height};
    case alBottom: return {0, 0, width, w + d};
    case alLeft: return {width - w - d, 0, width, height};
    case alRight: return {0, 0, w + d, height};
    default: return {};
    }
}

TRect SizeHotSpotRect(const TRect& b, TAlign align, int sizePercent)
{
    if (LyingBar(align)) {
        const int mid = b.Left + b.Width() / 2;
        // The hot spot is centred along the bar and is sizePercent of the bar's length. The
        // rounded length is halved with integer division, so an odd length loses a pixel: 30
        // percent of a 150-pixel bar is 45, halved to 22, so the hot spot is 44 pixels long.
        const int half = RoundHalfEven(sizePercent / 100.0 * b.Width()) / 2;
        return {mid - half, b.Top, mid + half, b.Bottom};
    }
    const int mid = b.Top + b.Height() / 2;
    const int half = RoundHalfEven(sizePercent / 100.0 * b.Height()) / 2;
    return {b.Left, mid - half, b.Right, mid + half};
}

TRect ParentWorkingRect(const TRect& parentClient, const std::vector<TFcAlignItem>& children)
{
    // Children are taken in the order given. Hidden ones, and any alignment other than the four
    // edges, take no room. A visible 20-pixel alTop child moves the top of a 0..300 client down to
    // 20.
    TRect w = parentClient;
    for (const TFcAlignItem& c : children) {
        if (!c.Visible)
            continue;
        switch (c.Align) {
        case alTop: w.Top += c.Bounds.Height(); break;
        case alBottom: w.Bottom -= c.Bounds.Height(); break;
        case alLeft: w.Left += c.Bounds.Width(); break;
        case alRight: w.Right -= c.Bounds.Width(); break;
        default: break;
        }
    }
    return w;
}

namespace {

// A panel on one of the four edges, seen along the axis its bar moves on.
struct PanelAxis {
    bool nearEdge;  // top or left: the panel grows away from the area's near side
    int areaNear;   // the working area's sides
    int areaFar;
    int start;      // the panel's place and size
    int size;
};

std::optional<PanelAxis> AxisOf(TAlign align, const TRect& w, const TFcPanelBox& box)
{
    if (align != alTop && align != alBottom && align != alLeft && align != alRight)
        return std::nullopt;
    const bool lying = LyingBar(align);
    return PanelAxis{align == alTop || align == alLeft, lying ? w.Top : w.Left, lying ? w.Bottom : w.Right,
                     lying ? box.Top : box.Left, lying ? box.Height : box.Width};
}

}  // namespace

int MarginExtent(TAlign align, const TRect& w, const TFcPanelBox& box)
{
    const std::optional<PanelAxis> a = AxisOf(align, w, box);
    if (!a)
        return 0;
    return a->nearEdge ? a->areaFar - a->start : a->areaFar + a->size - a->areaNear;
}

int SizePanelCheckPosition(TAlign align, int p, const TRect& w, const TFcPanelBox& box, int marginMin,
                           int marginMax, int m)
{
    const std::optional<PanelAxis> a = AxisOf(align, w, box);
    if (!a)
        return p;
    // If lower ends up above upper, upper wins, because std::min is applied last.
    const int lower = a->nearEdge ? marginMin + m + 1 : a->areaNear + marginMax - a->start;
    const int upper = a->nearEdge ? a->areaFar - marginMax - a->start : a->size - marginMin - m - 1;
    p = std::max(p, lower);
    return std::min(p, upper);
}

int SizePanelStartPosition(TAlign align, const TFcPanelBox& box)
{
    switch (align) {
    case alTop: return box.Height;
    case alLeft: return box.Width;
    default: return 0;
    }
}

int SizePanelExtent(TAlign align, int p, int start, const TFcPanelBox& box, bool live)
{
    const std::optional<PanelAxis> a = AxisOf(align, {}, box);
    if (!a)
        return LyingBar(align) ? box.Height : box.Width;
    const int one = live ? 1 : 0;
    // Bottom and right panels grow as p goes negative: with start 0, p -20 and size 50 in live
    // mode, the result is 69.
    return a->nearEdge ? p + one : start - p - one + a->size;
}

}  // namespace tw::controls
