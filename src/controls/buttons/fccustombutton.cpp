#include "controls/buttons/fccustombutton.h"

#include "controls/buttons/fcbuttonaccessible.h"
#include "controls/foundation/fcplacement.h"
#include "controls/foundation/fcthemesrv.h"

#include <QMouseEvent>

namespace tw::controls {

TFcCustomButton::TFcCustomButton(QWidget* parent) : TFcControl(parent)
{
    resize(115, 17);
    setFocusPolicy(Qt::StrongFocus);
    RegisterButtonAccessibility();
}

void TFcCustomButton::SetAlignmentVertical(TAlignmentVertical value)
{
    Store(alignmentVertical_, value);
}

void TFcCustomButton::SetHotTrackColor(TColor value)
{
    Store(hotTrackColor_, value);
}

void TFcCustomButton::SetHotTrackColorType(TFcHotTrackColorType value)
{
    Store(hotTrackColorType_, value);
}

void TFcCustomButton::SetHighlightColor(TColor value)
{
    Store(highlightColor_, value);
}


void TFcCustomButton::SetHotTrack(bool value)
{
    Store(hotTrack_, value);
}

void TFcCustomButton::Draw3DText(TFcCanvas& canvas, TRect rect, unsigned flags)
{
    canvas.Brush.Style = TBrushStyle::Clear;
    canvas.BkMode = TBkMode::Transparent;
    canvas.Font = font();
    TRect measured = rect;
    const int h = canvas.DrawText(Caption(), measured, 0x455);
    if (alignmentVertical_ == avCenter) {
        rect.Top = (rect.Bottom + rect.Top - h) >> 1;
        rect.Bottom = rect.Top + h;
    } else if (alignmentVertical_ == avBottom) {
        rect.Top = rect.Bottom - h - 1;
    }
    if (layoutDirection() == Qt::RightToLeft)
        flags |= DT_RIGHT | 0x20000;
    const auto drawAt = [&](int dx, int dy, TColor colour) {
        TRect r = rect.Moved(dx, dy);
        canvas.FontColor = colour;
        canvas.DrawText(Caption(), r, flags);
    };
    if (!isEnabled()) {
        drawAt(1, 1, clBtnHighlight);
        drawAt(0, 0, clBtnShadow);
    } else {
        const bool right = (flags & DT_RIGHT) != 0;
        if (TextLook().Style == tsRaised) {
            // Lit from the upper left: the shadow below right, the highlight above left.
            if (!TextLook().Light)
                drawAt(1, 1, TextLook().Shadow);
            drawAt(-1, -1, TextLook().Highlight);
        } else if (TextLook().Style == tsRecessed) {
            // Engraved: the other way round. (Swapping the colours and also the
            // copies, as a literal reading gives, would draw it raised.)
            drawAt(1, 1, TextLook().Highlight);
            if (!TextLook().Light)
                drawAt(-1, -1, TextLook().Shadow);
        } else if (TextLook().Style == tsShadow) {
            drawAt(right ? 0 : TextLook().ShadowDepth, TextLook().ShadowDepth, TextLook().Shadow);
        }
        drawAt(right ? -TextLook().ShadowDepth : 0, 0, FontColor());
    }
    canvas.Brush.Style = TBrushStyle::Solid;
    canvas.BkMode = TBkMode::Opaque;
}

void TFcCustomButton::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint)
{
    if (button != Qt::LeftButton || !isEnabled())
        return;
    setFocus(Qt::MouseFocusReason);
    // A button that cannot take the focus shows no pressed look and never
    // clicks from the mouse. Its window's focus widget is asked rather than
    // the application's: a click on a window that is not yet active presses
    // the button as it raises the window.
    if (window()->focusWidget() != this)
        return;
    pressed_ = true;
    mouseDown_ = true;
    UpdateDisplay();
}

void TFcCustomButton::MouseMove(Qt::KeyboardModifiers, QPoint pos)
{
    if (!mouseDown_)
        return;
    const bool inside = pos.x() >= 0 && pos.x() < width() && pos.y() >= 0 && pos.y() <= height();
    if (inside != pressed_) {
        pressed_ = inside;
        UpdateDisplay();
    }
}

void TFcCustomButton::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos)
{
    if (!mouseDown_)
        return;
    mouseDown_ = false;
    pressed_ = false;
    if (rect().contains(pos))
        ChangeState();
    UpdateDisplay();
}

void TFcCustomButton::MouseEnter()
{
    TFcControl::MouseEnter();
    if (hotTrack_ || VisualStylesEnabled()) {
        update(ToQRect(GetHotTrackRect()));
    }
}

void TFcCustomButton::MouseLeave()
{
    TFcControl::MouseLeave();
    if (hotTrack_ || VisualStylesEnabled()) {
        update(ToQRect(GetHotTrackRect()));
    }
}

void TFcCustomButton::mousePressEvent(QMouseEvent* event)
{
    MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TFcCustomButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second quick press is a press like the first.
    MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TFcCustomButton::mouseMoveEvent(QMouseEvent* event)
{
    MouseMove(event->modifiers(), event->position().toPoint());
}

void TFcCustomButton::mouseReleaseEvent(QMouseEvent* event)
{
    MouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

void TFcCustomButton::focusInEvent(QFocusEvent* event)
{
    TFcControl::focusInEvent(event);
    RepaintDisplay();
}

void TFcCustomButton::focusOutEvent(QFocusEvent* event)
{
    TFcControl::focusOutEvent(event);
    RepaintDisplay();
}

}  // namespace tw::controls
