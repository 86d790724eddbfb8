/*
 * Implements the toolbar button as a small state machine over state_ (up, disabled, down,
 * exclusive, dropped), with the latch kept in down_ by TFcLatching. Mouse press, move and release
 * move a drag through the states, and a release inside the button clicks it. A drop-down button
 * shows a modal menu through Popup. clickAllowed_ and a timestamp shared by all buttons then
 * swallow the press that closed the menu. Layout, caption display and size follow the parent
 * toolbar while the use* flags are set; settingFromToolbar_ tells a value handed down by the
 * toolbar apart from one set on the button itself. Painting builds the content, image and caption
 * rectangles from these fields.
 */
#include "controls/toolbar/fctoolbutton.h"
#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcthemesrv.h"
#include "controls/panels/fcframes.h"
#include "controls/toolbar/fclatch.h"
#include "controls/toolbar/fctoolbar.h"
#include "controls/toolbar/fctoolbaraccessible.h"
#include <QDateTime>
#include <QFontMetrics>
#include <QAction>
#include <QMouseEvent>
namespace tw::controls {
namespace {
// A press this soon after the menu closed is the press that closed it.
constexpr qint64 kRepressMs = 100;
// Holds the time the last drop-down menu closed on any button, or 0 once a press has used it up.
qint64 lastMenuClose = 0;

// Greys an image while keeping its alpha: each pixel becomes 128 + gray/2, so black becomes 128
// and white stays 255, giving a pale copy for a disabled button with no disabled image.
QImage Disabled(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = out.pixel(x, y);
            const int g = 128 + qGray(p) / 2;
            out.setPixel(x, y, qRgba(g, g, g, qAlpha(p)));
        }
    return out;
}
}  // namespace

TFcToolButton::TFcToolButton(QWidget* parent) : TFcLatching(parent)
{
    RegisterToolbarAccessibility();
    SetTransparent(true);
    // Sets 25x25 as the size until the toolbar hands down its own size.
    resize(25, 25);
    // Mouse tracking sends move events while no button is held, so the hot look can follow the
    // pointer.
    setMouseTracking(true);
    // By default the menu runs modally with exec, so DoDropDown continues only after the menu has
    // closed.
    Popup = [](QMenu* menu, QPoint at) { menu->exec(at); };
    // Takes the toolbar's settings when the constructor is given a parent; without a parent this
    // returns at once.
    PickupToolbarStyles();
}

TFcToolbar* TFcToolButton::Toolbar() const
{
    // Returns null when the parent is not a TFcToolbar; then the image list falls back to none and
    // the toolbar notices do nothing.
    return qobject_cast<TFcToolbar*>(parentWidget());
}

TFcImageList* TFcToolButton::ImageList() const
{
    if (images_)
        return images_;
    return Toolbar() ? Toolbar()->Images() : nullptr;
}

void TFcToolButton::UpdateStateFromDown()
{
    // Disabled wins over the latch; a latched button gets tbsExclusive, which Paint shows as the
    // checkerboard look.
    if (!isEnabled())
        state_ = tbsDisabled;
    else
        state_ = down_ ? tbsExclusive : tbsUp;
}

#define TW_TOOLBUTTON_SETTER(Name, member, type)                                                           \
    void TFcToolButton::Set##Name(type value)                                                              \
    {                                                                                                      \
        if (StoreChanged(member, value))                                                                   \
            update();                                                                                      \
    }
// Each generated setter repaints only when StoreChanged reports a changed value.
TW_TOOLBUTTON_SETTER(Flat, flat_, bool)
TW_TOOLBUTTON_SETTER(ImageIndex, imageIndex_, int)
TW_TOOLBUTTON_SETTER(HotIndex, hotIndex_, int)
TW_TOOLBUTTON_SETTER(DownIndex, downIndex_, int)
TW_TOOLBUTTON_SETTER(DisabledIndex, disabledIndex_, int)
#undef TW_TOOLBUTTON_SETTER

void TFcToolButton::SetImages(TFcImageList* value)
{
    images_ = value;
    // Repaints even when the list is unchanged, because no change check is made here.
    update();
}

void TFcToolButton::SetToolStyle(TFcToolStyle value)
{
    if (!StoreChanged(toolStyle_, value))
        return;
    // Changing the style changes the width, because a drop-down button adds kArrowWidth for its
    // arrow.
    ToolbarSizeChanged();
    update();
}

// A value set on the button itself stops it following the toolbar's;
// one the toolbar hands down (TakeFromToolbar) leaves it following.
template <typename T>
void TFcToolButton::StoreOwnOrToolbars(bool& followsToolbar, T& member, T value)
{
    // Only a call from outside TakeFromToolbar clears the follow flag.
    if (!settingFromToolbar_)
        followsToolbar = false;
    if (StoreChanged(member, value))
        update();
}

void TFcToolButton::SetLayout(TButtonLayout value)
{
    StoreOwnOrToolbars(useLayout_, layout_, value);
    // Re-runs the pickup so the width is recomputed for the new layout. It is skipped while the
    // toolbar is setting the layout, since ToolbarLayoutChanged calls SetLayout and would
    // otherwise call itself again without end.
    if (!settingFromToolbar_)
        PickupToolbarStyles();
}

void TFcToolButton::SetShowCaption(bool value)
{
    StoreOwnOrToolbars(useCaption_, showCaption_, value);
}

void TFcToolButton::SetButtonSize(int width, int height)
{
    // The flag is cleared first, so a later ToolbarSizeChanged does not overwrite this size.
    useSize_ = false;
    resize(width, height);
}

void TFcToolButton::SetUseToolbarButtonLayout(bool value)
{
    useLayout_ = value;
    // Turning following back on takes the toolbar's value at once; turning it off keeps the
    // current value.
    if (value)
        ToolbarLayoutChanged();
}
void TFcToolButton::SetUseToolbarButtonSize(bool value)
{
    useSize_ = value;
    if (value)
        ToolbarSizeChanged();
}
void TFcToolButton::SetUseToolbarShowCaption(bool value)
{
    useCaption_ = value;
    if (value)
        ToolbarCaptionsChanged();
}

// A setting taken from the toolbar is not the button's own: while it is
// taken, the setter leaves the button following the toolbar.
void TFcToolButton::TakeFromToolbar(bool follows, const std::function<void(const TFcToolbar&)>& take)
{
    TFcToolbar* bar = Toolbar();
    if (!follows || !bar)
        return;
    // The flag is raised only around take, so the setter it calls leaves the follow flag set.
    settingFromToolbar_ = true;
    take(*bar);
    settingFromToolbar_ = false;
}

void TFcToolButton::ToolbarLayoutChanged()
{
    TakeFromToolbar(useLayout_, [this](const TFcToolbar& bar) { SetLayout(bar.ButtonLayout()); });
}

void TFcToolButton::ToolbarCaptionsChanged()
{
    TakeFromToolbar(useCaption_, [this](const TFcToolbar& bar) { SetShowCaption(bar.ShowButtonCaptions()); });
}

void TFcToolButton::ToolbarSizeChanged()
{
    TFcToolbar* bar = Toolbar();
    if (!useSize_ || !bar)
        return;
    // The width is the toolbar's width, widened to fit the caption. For example, ButtonWidth 23
    // with a 40-pixel caption under a top glyph gives max(23, 48) = 48, and a drop-down button
    // then adds 14 for 62. The height is always the toolbar's.
    int w = bar->ButtonWidth();
    if (showCaption_) {
        const int text = QFontMetrics(font()).horizontalAdvance(StripAccelerator(Caption()));
        if (layout_ == blGlyphTop || layout_ == blGlyphBottom)
            w = std::max(w, text + 8);
        else
            w = std::max(w, GetCaptionRect().Left + text + 12);
    }
    if (toolStyle_ == tsDropDown)
        w += kArrowWidth;
    resize(w, bar->ButtonHeight());
}

void TFcToolButton::PickupToolbarStyles()
{
    if (!parentWidget())
        return;
    // Size comes last because it reads showCaption_ and layout_, which the first two calls may
    // have just changed.
    ToolbarCaptionsChanged();
    ToolbarLayoutChanged();
    ToolbarSizeChanged();
}

void TFcToolButton::EnabledChanged()
{
    // Drops a drag in progress, so a release after the enabled state changed does not click.
    dragging_ = false;
    UpdateStateFromDown();
    update();
}

void TFcToolButton::MouseEnter()
{
    TFcControl::MouseEnter();
    // Repaints so the border and the hot image follow the pointer.
    update();
}

void TFcToolButton::MouseLeave()
{
    TFcControl::MouseLeave();
    update();
}

void TFcToolButton::DoDropDown()
{
    // Without a menu, or with a menu that has no actions, nothing drops and the state is left
    // alone.
    if (!menu_ || menu_->actions().isEmpty())
        return;
    state_ = tbsDropped;
    // Paints at once, not on a later update, because Popup blocks until the menu closes.
    repaint();
    if (OnDropDown)
        OnDropDown(menu_);
    Popup(menu_, MenuDropPoint(*menu_));
    // After the menu closes, the next press on the body is only used to restore clicking, and
    // Click() is refused until then.
    clickAllowed_ = false;
    lastMenuClose = QDateTime::currentMSecsSinceEpoch();
    UpdateStateFromDown();
    // A grouped button that is not latched also clicks once its menu has closed.
    if (groupIndex_ != 0 && !down_)
        Click();
}

void TFcToolButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return TFcControl::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    // The menu drops on a plain left press in the arrow area, meaning the rightmost kArrowWidth
    // pixels, or anywhere on a button that is not split.
    if (toolStyle_ == tsDropDown && menu_ && event->modifiers() == Qt::NoModifier &&
        (p.x() >= width() - kArrowWidth || !IsSplit())) {
        // A press within 100 ms of a menu closing is taken as the press that closed it. It is
        // swallowed and the timestamp cleared, so the next press drops the menu again.
        if (QDateTime::currentMSecsSinceEpoch() - lastMenuClose < kRepressMs) {
            clickAllowed_ = true;
            lastMenuClose = 0;
            return;
        }
        DoDropDown();
        return;
    }
    // Swallows the first body press after a drop and only re-allows clicking.
    if (toolStyle_ == tsDropDown && !clickAllowed_) {
        clickAllowed_ = true;
        return;
    }
    // An unlatched button, or a latched one showing its exclusive look, switches to the pressed
    // look. dragging_ is set in every case, so the release is handled.
    if (!down_ || state_ == tbsExclusive) {
        state_ = tbsDown;
        update();
    }
    dragging_ = true;
}

void TFcToolButton::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_) {
        const bool inside = rect().contains(event->position().toPoint());
        // While dragging, the pressed look follows whether the pointer is inside; outside, the
        // latched or up look returns.
        const TFcToolButtonState s = inside ? tbsDown : (down_ ? tbsExclusive : tbsUp);
        if (s != state_) {
            state_ = s;
            update();
        }
    }
    TFcControl::mouseMoveEvent(event);
}

void TFcToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool inside = rect().contains(event->position().toPoint());
    // Releasing outside a drop-down button re-allows clicking, whether or not a drag was running.
    if (toolStyle_ == tsDropDown && !inside)
        clickAllowed_ = true;
    if (!dragging_)
        return TFcControl::mouseReleaseEvent(event);
    dragging_ = false;
    // An ungrouped button just pops back up. A grouped one toggles its latch only when released
    // inside; otherwise only its look is restored.
    if (groupIndex_ == 0) {
        state_ = tbsUp;
        update();
    } else if (inside) {
        SetDown(!down_);
        UpdateStateFromDown();
        update();
    } else {
        UpdateStateFromDown();
        update();
    }
    if (inside)
        Click();
}

void TFcToolButton::Click()
{
    // A drop-down button whose click is held back by a recent menu does nothing here.
    if (toolStyle_ == tsDropDown && !clickAllowed_)
        return;
    TFcControl::Click();
}

TRect TFcToolButton::ContentRect() const
{
    TRect r{0, 0, width(), height()};
    if (toolStyle_ == tsDropDown)
        r.Right -= kArrowWidth;
    // For a 40x25 drop-down button this takes {0,0,26,25} and shrinks it by 2 on each side.
    return r.Inflated(-2, -2);
}

QSize TFcToolButton::ImageSize() const
{
    const TFcImageList* list = ImageList();
    return list ? QSize(list->Width(), list->Height()) : QSize(0, 0);
}

bool TFcToolButton::ShowsPressed() const
{
    // A dropped button looks pressed only when it is not split, since then the whole button acts
    // as the arrow.
    return state_ == tbsDown || state_ == tbsExclusive || (state_ == tbsDropped && !IsSplit());
}

TRect TFcToolButton::GetImageRect() const
{
    const TRect r = ContentRect();
    const int w = ImageSize().width();
    const int h = ImageSize().height();
    const int th = showCaption_ ? QFontMetrics(font()).height() : 0;
    TRect img;
    switch (layout_) {
    case blGlyphLeft: img = {r.Left + 2, r.Top + (r.Height() - h) / 2, 0, 0}; break;
    case blGlyphRight: img = {r.Right - w - 2, r.Top + (r.Height() - h) / 2, 0, 0}; break;
    // The image and the caption are centred together on the full height, as one block of h + th +
    // 4. For height 40, a 16-pixel image and a 13-pixel font this gives a top of (40-33)/2 = 3.
    case blGlyphTop: img = {r.Left + (r.Width() - w) / 2, (height() - (h + th + 4)) / 2, 0, 0}; break;
    case blGlyphBottom:
        // Adding th puts the caption above the image.
        img = {r.Left + (r.Width() - w) / 2, r.Top + (height() - (h + th + 4)) / 2 + th, 0, 0};
        break;
    }
    img.Right = img.Left + w;
    img.Bottom = img.Top + h;
    // Shifts the image one pixel right and down while the button looks pressed.
    return ShowsPressed() ? img.Moved(1, 1) : img;
}

TRect TFcToolButton::GetCaptionRect() const
{
    const TRect r = ContentRect();
    const int w = ImageSize().width();
    const int h = ImageSize().height();
    // The font height is taken even when the caption is hidden, because ToolbarSizeChanged uses
    // this rectangle too.
    const int th = QFontMetrics(font()).height();
    TRect c = r;
    // Without an image index the caption gets the whole content rectangle.
    if (imageIndex_ >= 0) {
        switch (layout_) {
        case blGlyphLeft: c.Left = r.Left + w + 4; break;
        case blGlyphRight: c.Right = r.Right - w - 4; break;
        case blGlyphTop:
            // Continuing the example above, the caption runs from 3+16 = 19 to 19+13+4 = 36, just
            // under the image.
            c.Top = (height() - (h + th + 4)) / 2 + h;
            c.Bottom = c.Top + th + 4;
            break;
        case blGlyphBottom:
            c.Top = r.Top + (height() - (h + th + 4)) / 2;
            c.Bottom = c.Top + th;
            break;
        }
    }
    return ShowsPressed() ? c.Moved(1, 1) : c;
}

void TFcToolButton::DrawBorder(TFcCanvas& canvas)
{
    const bool pressed = state_ == tbsDown || state_ == tbsExclusive;
    const bool hot = pressed || (MouseInControl() && isEnabled()) || state_ == tbsDropped;
    TRect r{0, 0, width(), height()};
    // A flat button shows a border only while hot, pressed or dropped; a raised button always
    // shows one.
    if (flat_) {
        if (hot)
            tw::controls::DrawBorder(canvas, r, pressed ? fsStatus : fsPopup);
    } else {
        tw::controls::DrawBorder(canvas, r, pressed ? fsLowered : fsButtonUp);
    }
}

void TFcToolButton::DrawArrow(TFcCanvas& canvas)
{
    const bool pressed = state_ == tbsDown || state_ == tbsExclusive;
    const bool hot = pressed || (MouseInControl() && isEnabled()) || state_ == tbsDropped;
    // On a split button, a light and a dark line divide the arrow area while the button is hot,
    // and a dropped menu sinks only the arrow area.
    if (IsSplit()) {
        const int x = width() - kArrowWidth + (pressed ? 1 : 0);
        if (hot && state_ != tbsDropped) {
            canvas.Pen = TFcPen{clBtnHighlight};
            canvas.MoveTo(x, 1);
            canvas.LineTo(x, height() - 1);
            canvas.Pen.Color = clBtnShadow;
            canvas.MoveTo(x - 1, 1);
            canvas.LineTo(x - 1, height() - 1);
        }
        if (state_ == tbsDropped)
            tw::controls::DrawBorder(canvas, {width() - kArrowWidth, 0, width(), height()}, fsStatus);
    }
    // Draws a small downward triangle 8 pixels from the right edge. It is shifted with the pressed
    // look and drawn in the shadow colour when disabled.
    const int shift = pressed ? 1 : 0;
    const int x = width() - 8 + shift;
    const int y = height() / 2 + 2 + shift;
    const TColor c = isEnabled() ? clWindowText : clBtnShadow;
    canvas.Pen = TFcPen{c};
    canvas.Brush = TFcBrush{c};
    canvas.Polygon({{x, y}, {x - 2, y - 2}, {x + 2, y - 2}});
}

void TFcToolButton::Paint(TFcCanvas& canvas)
{
    // The disabled state is forced here as well, in case the button was disabled without going
    // through EnabledChanged.
    if (!isEnabled())
        state_ = tbsDisabled;
    DrawBorder(canvas);
    const bool flatHot = flat_ && MouseInControl();
    // A flat button under the pointer drops the checkerboard and shows only its border.
    if (state_ == tbsExclusive && !flatHot) {
        // The latched look: a checkerboard of face and highlight.
        const TRect face = TRect{0, 0, width(), height()}.Inflated(-1, -1);
        canvas.Brush = LatchedPatternBrush();
        canvas.BkMode = TBkMode::Opaque;
        canvas.FillRect(face);
        canvas.Brush = TFcBrush{};
        // The border is drawn again because the fill covered it.
        DrawBorder(canvas);
    }
    if (toolStyle_ == tsDropDown)
        DrawArrow(canvas);
    const TFcImageList* list = ImageList();
    if (list && imageIndex_ >= 0) {
        int index = imageIndex_;
        bool disabledLook = false;
        // Picks the image: the down image while pressed, then the disabled image or a greyed copy
        // when disabled, then the hot image under the pointer, otherwise the normal image.
        if (ShowsPressed()) {
            if (downIndex_ >= 0)
                index = downIndex_;
        } else if (!isEnabled()) {
            if (disabledIndex_ >= 0)
                index = disabledIndex_;
            else
                disabledLook = true;
        } else if (MouseInControl() && hotIndex_ >= 0) {
            index = hotIndex_;
        }
        // An index outside the list draws no image.
        if (index >= 0 && index < list->Count()) {
            const TRect r = GetImageRect();
            canvas.Draw(r.Left, r.Top, disabledLook ? Disabled(list->Image(index)) : list->Image(index));
        }
    }
    if (showCaption_) {
        TRect r = GetCaptionRect();
        canvas.Font = font();
        canvas.BkMode = TBkMode::Transparent;
        const QString text = StripAccelerator(Caption());
        // The accelerator marker is already stripped, and DT_NOPREFIX keeps DrawText from reading
        // an ampersand as one.
        const unsigned flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
        if (!isEnabled()) {
            canvas.FontColor = clBtnShadow;
        } else {
            canvas.FontColor = state_ == tbsDown ? clHighlightText : FontColor();
        }
        canvas.DrawText(text, r, flags);
    }
}
}  // namespace tw::controls
