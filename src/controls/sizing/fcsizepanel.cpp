/*
 * Drives a panel fixed to one edge of its parent, with a drag bar along its inner edge. A
 * left-button press on the bar records the panel's box and a start position. Each mouse move turns
 * the pointer into a checked position and either moves an outline or resizes the panel at once;
 * the release applies the last position. The hot spot uses the same path: a press on it that never
 * changes the position switches between a collapsed extent and the remembered one. Every size
 * change goes through SetExtent, and limits come from the parent's working rect, so dragging and
 * collapsing need a parent.
 */
#include "controls/sizing/fcsizepanel.h"

#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcreginifile.h"
#include "controls/sizing/fcsizingaccessible.h"
#include "controls/status/fcstatusgeometry.h"

#include <QMouseEvent>

#include <algorithm>

namespace tw::controls {

TFcCustomSizePanel::TFcCustomSizePanel(QWidget* parent) : TFcCustomPanel(parent)
{
    RegisterSizingAccessible();
    SetBorderOuter(fsNone);
    // Move events must arrive with no button held so the hot spot hover and the bar cursor can
    // follow the pointer.
    setMouseTracking(true);
    SetAlign(alLeft);
}

TFcCustomSizePanel::~TFcCustomSizePanel()
{
    delete outline_;
}

void TFcCustomSizePanel::SetAlign(TAlign value)
{
    if (Align() == value)
        return;
    // The alignment is kept by the panel base, and Realign lays out this panel's own children
    // again, since ClientAreaForChildren depends on the edge.
    TFcCustomPanel::SetAlign(this, value);
    Realign();
    update();
}

void TFcCustomSizePanel::SetSizeBarWidth(int value)
{
    // Out-of-range widths are pinned rather than refused: 1500 becomes 1000 and -3 becomes 0.
    value = std::clamp(value, 0, 1000);
    if (sizeBarWidth_ == value)
        return;
    sizeBarWidth_ = value;
    Realign();
    update();
}

void TFcCustomSizePanel::SetSizeBarStyle(TSplitterStyle value)
{
    if (sizeBarStyle_ == value)
        return;
    sizeBarStyle_ = value;
    // Styled bars need room to draw, so a 4-pixel bar grows to 6; a bar already 6 or wider keeps
    // its width.
    if (value != ssStandard && sizeBarWidth_ < 6)
        SetSizeBarWidth(6);
    update();
}

void TFcCustomSizePanel::SetHotSpotVisible(bool value)
{
    // Only a change from visible to hidden clears the collapsed flag; the panel keeps its current
    // size.
    if (!value && hotSpotVisible_)
        hotSpotClosed_ = false;
    TFcSizeBarOptions::SetHotSpotVisible(value);
}

void TFcCustomSizePanel::SetDockSite(bool value)
{
    if (dockSite_ == value)
        return;
    dockSite_ = value;
    update();
}

void TFcCustomSizePanel::SetMarginMin(int value)
{
    marginMin_ = std::max(0, value);
    // Without a parent there is no free area to share out yet.
    if (parentWidget()) {
        const int extent = GetMarginExtent();
        // The minimum gives way to the maximum, never below what the sum allows: with an extent of
        // 300 and a maximum of 100, a minimum of 250 is cut to 200.
        if (marginMin_ + marginMax_ > extent)
            marginMin_ = extent - marginMax_;
    }
}

void TFcCustomSizePanel::SetMarginMax(int value)
{
    marginMax_ = std::max(0, value);
    if (parentWidget()) {
        const int extent = GetMarginExtent();
        // Here the maximum gives way to the minimum already set.
        if (marginMin_ + marginMax_ > extent)
            marginMax_ = extent - marginMin_;
    }
}

TRect TFcCustomSizePanel::GetSizeBarRect() const
{
    return SizeBarRect(Align(), width(), height(), sizeBarWidth_, dockSite_);
}

TRect TFcCustomSizePanel::GetParentWorkingRect() const
{
    QWidget* parent = parentWidget();
    if (!parent)
        throw EFcError("No parent specified");
    TRect client{0, 0, parent->width(), parent->height()};
    // A panel parent gives its own client area, so its borders and frames are left out; any other
    // parent counts its whole rectangle.
    if (const auto* panel = qobject_cast<const TFcCustomPanel*>(parent))
        client = panel->ClientAreaForChildren();
    std::vector<TFcAlignItem> items;
    for (const QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        const QRect g = child->geometry();
        // QRect's right and bottom are inclusive, so one is added to get the exclusive edges TRect
        // expects. Hidden children are still listed, but marked as not visible.
        items.push_back({TFcCustomPanel::Align(child), {g.left(), g.top(), g.right() + 1, g.bottom() + 1},
                         !child->isHidden()});
    }
    return ParentWorkingRect(client, items);
}

int TFcCustomSizePanel::GetMarginExtent() const
{
    return MarginExtent(Align(), GetParentWorkingRect(), Box());
}

void TFcCustomSizePanel::CheckPosition(int& p) const
{
    p = SizePanelCheckPosition(Align(), p, GetParentWorkingRect(), Box(), marginMin_, marginMax_, sizeBarWidth_);
}

TRect TFcCustomSizePanel::ClientAreaForChildren() const
{
    TRect r = TFcCustomPanel::ClientAreaForChildren();
    // Children stay clear of the bar plus one pixel: a left panel 180 wide with a 4-pixel bar
    // leaves children ending at 175.
    const int d = sizeBarWidth_ + 1;
    switch (Align()) {
    case alTop: r.Bottom -= d; break;
    case alBottom: r.Top += d; break;
    case alLeft: r.Right -= d; break;
    case alRight: r.Left += d; break;
    default: break;
    }
    return r;
}

TRect TFcCustomSizePanel::FramedRect() const
{
    TRect r{0, 0, width(), height()};
    switch (Align()) {
    // Unlike the children's area, frames only lose the bar's own width.
    case alTop: r.Bottom -= sizeBarWidth_; break;
    case alBottom: r.Top += sizeBarWidth_; break;
    case alLeft: r.Right -= sizeBarWidth_; break;
    case alRight: r.Left += sizeBarWidth_; break;
    default: break;
    }
    return r;
}

void TFcCustomSizePanel::SetExtent(int extent)
{
    extent = std::max(0, extent);
    if (LyingBar(Align()))
        resize(width(), extent);
    else
        resize(extent, height());
    // Re-laying out a panel parent lets the siblings take up or give back the space just changed.
    if (auto* panel = qobject_cast<TFcCustomPanel*>(parentWidget()))
        panel->Realign();
}

void TFcCustomSizePanel::CloseHotSpot()
{
    if (hotSpotClosed_)
        return;
    // Called only to throw when there is no parent, before any state changes.
    GetParentWorkingRect();  // a panel without a parent cannot collapse
    hotSpotClosed_ = true;
    // The extent before collapsing is kept so RestoreHotSpot and ToggleHotSpot can return to it.
    hotSpotPosition_ = LyingBar(Align()) ? height() : width();
    // With a minimum margin of 0 and a 4-pixel bar the panel shrinks to 5 pixels. Unlike
    // ToggleHotSpot, this does not fire OnHotSpotClick.
    SetExtent(marginMin_ + sizeBarWidth_ + 1);
    update();
}

void TFcCustomSizePanel::RestoreHotSpot()
{
    if (!hotSpotClosed_)
        return;
    GetParentWorkingRect();
    hotSpotClosed_ = false;
    // Only top and left panels check the remembered size against the margins; right and bottom
    // ones restore it as stored.
    if (Align() == alTop || Align() == alLeft)
        CheckPosition(hotSpotPosition_);
    SetExtent(hotSpotPosition_);
    update();
}

void TFcCustomSizePanel::ToggleHotSpot()
{
    hotSpotClosed_ = !hotSpotClosed_;
    if (hotSpotClosed_) {
        hotSpotPosition_ = LyingBar(Align()) ? height() : width();
        // HotSpotIgnoreMargins collapses to the bar alone, leaving out the minimum margin.
        SetExtent(hotSpotIgnoreMargins_ ? sizeBarWidth_ + 1 : marginMin_ + sizeBarWidth_ + 1);
    } else {
        if (Align() == alTop || Align() == alLeft)
            CheckPosition(hotSpotPosition_);
        SetExtent(hotSpotPosition_);
    }
    HotSpotClick();
    update();
}

void TFcCustomSizePanel::ClickHotSpot()
{
    if (hotSpotVisible_ && parentWidget())
        ToggleHotSpot();
}

void TFcCustomSizePanel::HotSpotClick()
{
    if (OnHotSpotClick)
        OnHotSpotClick(this);
}

void TFcCustomSizePanel::Paint(TFcCanvas& canvas)
{
    // The panel's frames and fill, inside the bar.
    const TRect r = DrawFrames(canvas, FramedRect(), Frames(), FrameColors());
    if (!Transparent()) {
        canvas.Brush.Color = Color();
        canvas.Brush.Style = TBrushStyle::Solid;
        canvas.FillRect(r);
    }
    if (ShowGrid())
        DrawGrid(canvas, r);
    // A clear brush keeps the caption from painting a background over the fill and grid; the solid
    // brush is restored before the bar is drawn.
    canvas.Brush.Style = TBrushStyle::Clear;
    DrawCaption(canvas, r);
    canvas.Brush.Style = TBrushStyle::Solid;
    DrawSizeBar(canvas);
}

void TFcCustomSizePanel::DrawSizeBar(TFcCanvas& canvas)
{
    const TRect bar = GetSizeBarRect();
    // A bar width of 0 leaves nothing to draw, including the hot spot.
    if (bar.IsEmpty())
        return;
    canvas.Brush.Style = TBrushStyle::Solid;
    canvas.Brush.Color = Color();
    canvas.FillRect(bar);
    const bool standing = !LyingBar(Align());
    DrawSplitBarStyle(canvas, bar, standing, sizeBarStyle_, Color());
    if (!hotSpotVisible_)
        return;
    THotSpotLook look;
    look.StandingBar = standing;
    look.HighlightColor = hotSpotHighlight_;
    look.Fill = hotSpotHover_ ? hfWhole : hfPlain;
    // Toward the minimum (left or up) for a left or top panel that is open
    // and for a right or bottom one that is collapsed.
    const bool nearEdge = Align() == alLeft || Align() == alTop;
    // An open left panel and a collapsed right panel both point toward the minimum: true != false,
    // and false != true.
    look.FirstTowardMin = look.SecondTowardMin = nearEdge != hotSpotClosed_;
    DrawHotSpot(canvas, HotSpotBounds(), look);
}

void TFcCustomSizePanel::DrawMask(int p)
{
    // Live dragging resizes the panel directly, so it has no outline to move.
    if (realTimeDrag_ || !outline_)
        return;
    const TRect bar = GetSizeBarRect();
    QPoint at;
    switch (Align()) {
    // On a top or left panel the bar sits just before p; on a bottom or right panel it starts just
    // after p.
    case alTop: at = {0, p - sizeBarWidth_}; break;
    case alBottom: at = {0, p + 1}; break;
    case alLeft: at = {p - sizeBarWidth_, 0}; break;
    case alRight: at = {p + 1, 0}; break;
    default: break;
    }
    at = mapToParent(at);
    outline_->ShowAt({at.x(), at.y(), at.x() + bar.Width(), at.y() + bar.Height()});
}

bool TFcCustomSizePanel::InRect(const TRect& r, const QPoint& p) const
{
    return RectContains(r, p.x(), p.y());
}

void TFcCustomSizePanel::mousePressEvent(QMouseEvent* event)
{
    TFcCustomPanel::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !parentWidget() || !InRect(GetSizeBarRect(), p))
        return;
    const bool onHotSpot = hotSpotVisible_ && InRect(HotSpotBounds(), p);
    // A locked bar still accepts presses on its hot spot, so the panel can collapse without being
    // resized.
    if (!onHotSpot && lockBar_)
        return;
    event->accept();
    dragging_ = true;
    hotSpotPressed_ = onHotSpot;
    // How far the press lies from the panel's middle along the drag axis, so the bar does not jump
    // to the pointer.
    dragOffset_ = LyingBar(Align()) ? p.y() - height() / 2 : p.x() - width() / 2;
    pressBox_ = Box();
    dragStart_ = SizePanelStartPosition(Align(), pressBox_);
    if (!realTimeDrag_) {
        delete outline_;
        // A previous outline is dropped before a new one is made on the parent.
        outline_ = new TFcSplitOutline(parentWidget());
    }
    DrawMask(dragStart_);
    lastMask_ = dragStart_;
}

void TFcCustomSizePanel::mouseMoveEvent(QMouseEvent* event)
{
    TFcCustomPanel::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    if (!dragging_) {
        const bool inHot = hotSpotVisible_ && InRect(HotSpotBounds(), p);
        if (inHot != hotSpotHover_) {
            hotSpotHover_ = inHot;
            update();
        }
        if (InRect(GetSizeBarRect(), p) && !lockBar_)
            setCursor(SplitCursor(!LyingBar(Align()), inHot));
        else
            unsetCursor();
        return;
    }
    // A hot spot pressed on a locked bar ignores motion, so the release can still toggle it.
    if (hotSpotPressed_ && lockBar_)
        return;
    const int remembered = LyingBar(Align()) ? pressBox_.Height : pressBox_.Width;
    // Left panel 180 wide pressed at x=178: dragOffset_ is 88, and moving to x=200 gives
    // dragStart_ + 200 - 90 - 88, that is the start plus the 22 pixels moved.
    int next = AlongAxis(p) + dragStart_ - remembered / 2 - dragOffset_;
    CheckPosition(next);
    if (next == lastMask_)
        return;
    const bool grows = (Align() == alTop || Align() == alLeft) ? next > lastMask_ : next < lastMask_;
    // Dragging outward clears a collapse, so the next hot spot click closes the panel instead of
    // restoring it.
    if (grows)
        hotSpotClosed_ = false;
    // Any real move turns a hot spot press into a drag, so the release will not toggle.
    hotSpotPressed_ = false;
    DrawMask(next);
    if (realTimeDrag_)
        SetExtent(SizePanelExtent(Align(), next, dragStart_, Box(), true));
    lastMask_ = next;
}

void TFcCustomSizePanel::mouseReleaseEvent(QMouseEvent* event)
{
    TFcCustomPanel::mouseReleaseEvent(event);
    // A hot spot press counts even when the release button is not the left one.
    if (!((dragging_ && event->button() == Qt::LeftButton) || hotSpotPressed_))
        return;
    dragging_ = false;
    if (!realTimeDrag_) {
        delete outline_;
        SetExtent(SizePanelExtent(Align(), lastMask_, dragStart_, Box(), false));
    }
    if (!hotSpotPressed_)
        return;
    hotSpotPressed_ = false;
    // The toggle happens only if the pointer is still on the hot spot when released.
    if (InRect(HotSpotBounds(), event->position().toPoint()))
        ToggleHotSpot();
}

void TFcCustomSizePanel::MouseLeave()
{
    TFcCustomPanel::MouseLeave();
    // While a hot spot on a locked bar is held, the highlight stays even after the pointer leaves.
    if (hotSpotPressed_ && lockBar_)
        return;
    if (hotSpotHover_) {
        hotSpotHover_ = false;
        update();
    }
}

}  // namespace tw::controls
