/*
 * Implements three layers of toolbar button. TFcSpeedButton tracks a press through dragging_ and
 * pressed_, toggles Down in a group on release, and paints the border, latched pattern, glyph cell
 * and caption itself. TFcToolbarButton adds a hot glyph swapped in on hover and a caption that can
 * be hidden and restored through savedCaption_. TFcMenuToolbarButton adds a drop-down menu, opened
 * from an arrow strip at the right edge or from the whole button, and keeps that press from also
 * clicking.
 */
#include "controls/toolbar/fcspeedbutton.h"
#include "controls/foundation/fccommon.h"
#include "controls/panels/fcframes.h"
#include "controls/toolbar/fclatch.h"
#include "controls/toolbar/fctoolbaraccessible.h"
#include <QDateTime>
#include <QFontMetrics>
#include <QAction>
#include <QMouseEvent>
namespace tw::controls {
TFcSpeedButton::TFcSpeedButton(QWidget* parent) : TFcLatching(parent)
{
    SetTransparent(true);
    setFocusPolicy(Qt::NoFocus);
    resize(23, 22);
    RegisterToolbarAccessibility();
}

void TFcSpeedButton::SetFlat(bool value)
{
    if (StoreChanged(flat_, value))
        update();
}

void TFcSpeedButton::SetGlyph(const QImage& value)
{
    glyph_ = value;
    // The cell count is derived only when the width is a whole multiple of the height. Example: 64
    // x 16 gives 4, 80 x 16 gives 5, clamped to 4, and 20 x 16 leaves the count unchanged.
    if (!glyph_.isNull() && glyph_.height() > 0 && glyph_.width() % glyph_.height() == 0)
        numGlyphs_ = std::clamp(glyph_.width() / glyph_.height(), 1, 4);
    update();
}

void TFcSpeedButton::SetNumGlyphs(int value)
{
    if (StoreChanged(numGlyphs_, std::clamp(value, 1, 4)))
        update();
}

void TFcSpeedButton::SetLayout(TButtonLayout value)
{
    if (StoreChanged(layout_, value))
        update();
}

void TFcSpeedButton::SetMargin(int value)
{
    if (StoreChanged(margin_, value))
        update();
}

void TFcSpeedButton::MouseEnter()
{
    TFcControl::MouseEnter();
    update();
}

void TFcSpeedButton::MouseLeave()
{
    TFcControl::MouseLeave();
    update();
}

void TFcSpeedButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    pressed_ = true;
    // dragging_ marks a press that began on this button, so a release without one is ignored.
    dragging_ = true;
    repaint();
}

void TFcSpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_) {
        const bool inside = rect().contains(event->position().toPoint());
        // While the button is held, pressed_ follows whether the pointer is inside, so the sunk
        // face shows only while the pointer is over the button.
        if (inside != pressed_) {
            pressed_ = inside;
            update();
        }
    }
    TFcControl::mouseMoveEvent(event);
}

void TFcSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    dragging_ = false;
    pressed_ = false;
    const bool inside = rect().contains(event->position().toPoint());
    // SetDown may refuse the toggle. Example: the last down button of a group without AllowAllUp
    // stays down, yet it still clicks.
    if (inside && groupIndex_ != 0)
        SetDown(!down_);
    update();
    if (inside)
        Click();
}

void TFcSpeedButton::Paint(TFcCanvas& canvas)
{
    const TRect face = FaceRect();
    const bool sunk = pressed_ || down_;
    const bool hot = MouseInControl() && isEnabled();
    // A flat button draws a border only when sunk or hot; other buttons always draw a raised or
    // lowered one.
    if (!flat_)
        DrawBorder(canvas, {0, 0, width(), height()}, sunk ? fsLowered : fsButtonUp);
    else if (sunk)
        DrawBorder(canvas, {0, 0, width(), height()}, fsStatus);
    else if (hot)
        DrawBorder(canvas, {0, 0, width(), height()}, fsPopup);
    // The checkerboard fills the area inside the 1-pixel border only while the latch is shown at
    // rest, not while the button is pressed or hot.
    if (down_ && !pressed_ && !hot) {
        canvas.Brush = LatchedPatternBrush();
        canvas.FillRect({1, 1, width() - 1, height() - 1});
        canvas.Brush = TFcBrush{};
    }
    // The glyph cell for the look: up, disabled, clicked, down.
    int cell = 0;
    // A cell is used only if the glyph holds it. Example: with two glyphs, a pressed button falls
    // back to cell 0.
    if (!isEnabled() && numGlyphs_ > 1)
        cell = 1;
    else if (pressed_ && numGlyphs_ > 2)
        cell = 2;
    else if (down_ && numGlyphs_ > 3)
        cell = 3;
    const int cw = glyph_.isNull() ? 0 : glyph_.width() / numGlyphs_;
    const int gh = glyph_.isNull() ? 0 : glyph_.height();
    const QString text = StripAccelerator(Caption());
    const QFontMetrics fm(font());
    const int tw = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
    const int th = text.isEmpty() ? 0 : fm.height();
    const int spacing = (cw > 0 && tw > 0) ? 4 : 0;
    const int shift = sunk ? 1 : 0;
    int gx = 0, gy = 0, tx = 0, ty = 0;
    if (layout_ == blGlyphLeft || layout_ == blGlyphRight) {
        const int total = cw + spacing + tw;
        // A margin of 0 or more places the content at a fixed offset from the face edge; a
        // negative margin centres it. Example: face width 23, glyph cell 16 and no text give total
        // 16 and left (23 - 16) / 2 = 3.
        const int left = margin_ >= 0 ? face.Left + margin_ : face.Left + (face.Width() - total) / 2;
        gy = face.Top + (face.Height() - gh) / 2;
        ty = face.Top + (face.Height() - th) / 2;
        if (layout_ == blGlyphLeft) {
            gx = left;
            tx = left + cw + spacing;
        } else {
            tx = left;
            gx = left + tw + spacing;
        }
    } else {
        const int total = gh + spacing + th;
        const int top = margin_ >= 0 ? face.Top + margin_ : face.Top + (face.Height() - total) / 2;
        gx = face.Left + (face.Width() - cw) / 2;
        tx = face.Left + (face.Width() - tw) / 2;
        if (layout_ == blGlyphTop) {
            gy = top;
            ty = top + gh + spacing;
        } else {
            ty = top;
            gy = top + th + spacing;
        }
    }
    if (cw > 0)
        canvas.CopyRect({gx + shift, gy + shift, gx + shift + cw, gy + shift + gh}, glyph_,
                        {cell * cw, 0, cell * cw + cw, gh});
    if (!text.isEmpty()) {
        canvas.Font = font();
        canvas.BkMode = TBkMode::Transparent;
        canvas.FontColor = isEnabled() ? FontColor() : clBtnShadow;
        canvas.TextAlign = TA_LEFT | TA_TOP;
        canvas.TextOut(tx + shift, ty + shift, text);
    }
}

TFcToolbarButton::TFcToolbarButton(QWidget* parent) : TFcSpeedButton(parent) {}

void TFcToolbarButton::SetHotGlyph(const QImage& value)
{
    hotGlyph_ = value;
    useHotGlyph_ = true;
    // useHotGlyph_ is set even for a null image, and the cell count is derived only when the width
    // is a multiple of the height; the setter clamps it to 1..4.
    if (hotGlyph_.height() != 0 && hotGlyph_.width() % hotGlyph_.height() == 0)
        SetHotNumGlyphs(hotGlyph_.width() / hotGlyph_.height());
    update();
}

void TFcToolbarButton::SetHotNumGlyphs(int value)
{
    if (StoreChanged(hotNumGlyphs_, std::clamp(value, 1, 4)))
        update();
}

void TFcToolbarButton::SetButtonCaption(const QString& text)
{
    if (showCaption_)
        SetCaption(text);
    else
        // Hidden: the new text is what comes back when the caption is shown.
        savedCaption_ = text;
}

void TFcToolbarButton::SetShowCaption(bool value)
{
    if (!StoreChanged(showCaption_, value))
        return;
    if (value) {
        SetCaption(savedCaption_);
    } else {
        // Hiding saves the current caption and clears it, so the layout loses the text; showing
        // restores it.
        savedCaption_ = Caption();
        SetCaption(QString());
    }
    update();
}

bool TFcToolbarButton::DialogChar(QChar character, Qt::KeyboardModifiers modifiers)
{
    // The accelerator is matched against the saved caption while the caption is hidden, so the
    // shortcut still works.
    const QString caption = showCaption_ ? Caption() : savedCaption_;
    if (IsAccel(character, caption) && isEnabled() && isVisible()) {
        if (GroupIndex() > 0)
            SetDown(!Down());
        Click();
        return true;
    }
    return TFcSpeedButton::DialogChar(character, modifiers);
}

void TFcToolbarButton::MouseEnter()
{
    TFcSpeedButton::MouseEnter();
    if (useHotGlyph_ && isEnabled()) {
        // savedGlyph_ and savedNumGlyphs_ keep the normal glyph for MouseLeave. When hotShown_ is
        // already set, as after a press, entering only clears the flag.
        if (!hotShown_) {
            hotShown_ = true;
            savedGlyph_ = Glyph();
            savedNumGlyphs_ = NumGlyphs();
            SetGlyph(hotGlyph_);
            SetNumGlyphs(hotNumGlyphs_);
        } else {
            hotShown_ = false;
        }
        repaint();
    }
}

void TFcToolbarButton::MouseLeave()
{
    TFcSpeedButton::MouseLeave();
    if (useHotGlyph_ && isEnabled()) {
        // A nonzero savedNumGlyphs_ marks a stored normal glyph; resetting it to 0 makes a second
        // leave restore nothing.
        if (savedNumGlyphs_ != 0) {
            SetGlyph(savedGlyph_);
            SetNumGlyphs(savedNumGlyphs_);
            savedNumGlyphs_ = 0;
        }
        hotShown_ = false;
        repaint();
    }
}

void TFcToolbarButton::mousePressEvent(QMouseEvent* event)
{
    TFcSpeedButton::mousePressEvent(event);
    if (useHotGlyph_)
        hotShown_ = true;
}

TFcMenuToolbarButton::TFcMenuToolbarButton(QWidget* parent) : TFcToolbarButton(parent)
{
    // The default Popup uses QMenu::exec, which blocks until the menu closes, so the timestamp
    // below is taken at closing time.
    resize(40, height());
    SetMargin(2);
    Popup = [](QMenu* menu, QPoint at) { menu->exec(at); };
}

void TFcMenuToolbarButton::SetShowArrow(bool value)
{
    if (StoreChanged(showArrow_, value))
        update();
}

TRect TFcMenuToolbarButton::FaceRect() const
{
    TRect r{0, 0, width(), height()};
    // Excluding the arrow strip centres the glyph and caption in the remaining area.
    if (showArrow_)
        r.Right -= kArrowWidth;
    return r;
}

void TFcMenuToolbarButton::DoDropDown()
{
    if (!menu_)
        return;
    if (OnDropDown)
        OnDropDown(menu_);
    Popup(menu_, MenuDropPoint(*menu_));
    lastDropTime_ = QDateTime::currentMSecsSinceEpoch();
    if (GroupIndex() > 0 && !Down())
        Click();
}

void TFcMenuToolbarButton::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // With the arrow shown, only presses inside the rightmost kArrowWidth pixels open the menu;
    // without it, any plain left press does.
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier && menu_ && isEnabled() &&
        (!showArrow_ || p.x() >= width() - kArrowWidth)) {
        // The press that closed the menu does not drop it again.
        if (QDateTime::currentMSecsSinceEpoch() - lastDropTime_ < 100) {
            // Zeroing the time lets only this one press be ignored.
            lastDropTime_ = 0;
            return;
        }
        // The press is not passed on, so dragging_ stays false and the release does nothing.
        // swallowClick_ makes the next Click() call do nothing.
        swallowClick_ = true;
        DoDropDown();
        return;
    }
    TFcToolbarButton::mousePressEvent(event);
}

void TFcMenuToolbarButton::Click()
{
    if (swallowClick_) {
        swallowClick_ = false;
        return;
    }
    TFcToolbarButton::Click();
}

void TFcMenuToolbarButton::Paint(TFcCanvas& canvas)
{
    TFcToolbarButton::Paint(canvas);
    if (!showArrow_)
        return;
    const bool down = Pressed() || Down();
    // The separator beside the arrow is drawn when the button is hot or not flat. Its highlight
    // half is left out when down, and the whole separator shifts 1 pixel right.
    if ((MouseInControl() && isEnabled()) || !Flat()) {
        const int x = width() - kArrowWidth + (down ? 1 : 0);
        if (!down) {
            canvas.Pen = TFcPen{clBtnHighlight};
            canvas.MoveTo(x, 0);
            canvas.LineTo(x, height());
        }
        canvas.Pen = TFcPen{clBtnShadow};
        canvas.MoveTo(x - 1, 0);
        canvas.LineTo(x - 1, height());
    }
    const TColor c = isEnabled() ? clWindowText : clBtnShadow;
    const int x = width() - 8 + (down ? 1 : 0);
    const int y = height() / 2 + 2 + (down ? 1 : 0);
    canvas.Pen = TFcPen{c};
    canvas.Brush = TFcBrush{c};
    // The triangle points down, with its tip at y and its base 3 pixels above. Example: a 40 x 22
    // button at rest gives a tip at (32, 13) and a base from x 29 to 35 at y 10.
    canvas.Polygon({{x, y}, {x - 3, y - 3}, {x + 3, y - 3}});
}
}  // namespace tw::controls
