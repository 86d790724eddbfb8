/*
 * Implements the small non-focusable button that composite controls embed as a spin half, a
 * drop-down button, or a glyph face. A press goes through Press: the OnMouseDown hook may cancel
 * it with EFcAbortPress, a left press on an enabled button sets down_ and mouseDown_, and
 * RepeatClicks starts a timer. While both flags stay set, each timer tick clicks; the release
 * clears them, clicks if the cursor is inside, and stops the timer. Paint chooses the face, glyph,
 * or arrow from style_, in either the classic or the themed look. Picture keeps the rendered
 * classic image until one of its inputs changes.
 */
#include "controls/buttons/fccontrolbutton.h"

#include "controls/buttons/fcbuttonaccessible.h"
#include "controls/buttons/fcbuttonglyph.h"
#include "controls/buttons/fcbuttonkinds.h"
#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcthemesrv.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

namespace tw::controls {

TFcControlButton::TFcControlButton(QWidget* parent) : TFcControl(parent)
{
    resize(17, 21);
    SetColor(clBtnFace);
    setFocusPolicy(Qt::NoFocus);
    RegisterButtonAccessibility();
}

TFcControlButton::~TFcControlButton() = default;

void TFcControlButton::SetFlat(bool value)
{
    if (value == flat_)
        return;
    flat_ = value;
    Repaint();
}

void TFcControlButton::SetGlyph(const QImage& glyph)
{
    // A null glyph stays null, and GetImageSize then reports 0x0. GlyphCellCount recomputes
    // numGlyphs_ from the new image.
    glyph_ = glyph.isNull() ? QImage() : glyph.convertToFormat(QImage::Format_RGB32);
    numGlyphs_ = GlyphCellCount(glyph_, numGlyphs_);
    update();
}

void TFcControlButton::SetNumGlyphs(int value)
{
    // Out-of-range counts are pulled in: 0 becomes 1 and 7 becomes 4. This also keeps the division
    // in GetImageSize away from zero.
    value = std::clamp(value, 1, 4);
    if (value == numGlyphs_)
        return;
    numGlyphs_ = value;
    update();
}

void TFcControlButton::SetStyle(TFcControlButtonStyle value)
{
    if (value == style_)
        return;
    style_ = value;
    update();
}

void TFcControlButton::SetDrawnByParent(bool value)
{
    if (value == drawnByParent_)
        return;
    drawnByParent_ = value;
    // Not opaque, so that Qt paints the parent under the button and an
    // update of the button repaints the parent there.
    setAttribute(Qt::WA_OpaquePaintEvent, !value);
    update();
}

void TFcControlButton::paintEvent(QPaintEvent* event)
{
    // While the parent draws the button, it paints nothing of its own.
    if (!drawnByParent_)
        TFcControl::paintEvent(event);
}

bool TFcControlButton::PaintParentArea(QPainter& painter, const QRect& area)
{
    // Drawn by its parent, it paints nothing of its own.
    return !drawnByParent_ && TFcControl::PaintParentArea(painter, area);
}

const QImage& TFcControlButton::Picture()
{
    // Themed faces come from the style and a transparent button shows its
    // parent: those are drawn afresh each time.
    if (VisualStylesEnabled() || Transparent()) {
        // The default key holds an invalid QSize, so it never equals a real key. The next classic
        // call therefore renders anew.
        picture_ = RenderImage();
        pictureKey_ = {};
        return picture_;
    }
    // The glyph enters through its cacheKey and the system colours through CurrentSystemColors. A
    // new glyph image or a system colour change therefore forces a redraw.
    const PictureKey key{size(), style_, down_, Hot(), isEnabled(), flat_, Color(), glyph_.cacheKey(), numGlyphs_,
        CurrentSystemColors()};
    if (picture_.isNull() || !(key == pictureKey_)) {
        picture_ = RenderImage();
        pictureKey_ = key;
    }
    return picture_;
}

QSize TFcControlButton::GetImageSize() const
{
    if (glyph_.isNull())
        return {0, 0};
    // The glyph is a horizontal strip of equal cells. For example, a 64x16 strip with 4 cells
    // gives a 16x16 image.
    return {glyph_.width() / numGlyphs_, glyph_.height()};
}

void TFcControlButton::Press(Qt::MouseButton button)
{
    if (OnMouseDown) {
        // Every mouse button reaches the hook. Only EFcAbortPress is caught, and it returns before
        // down_ or the timer changes. Any other exception propagates.
        try {
            OnMouseDown(this, button);
        } catch (const EFcAbortPress&) {
            return;
        }
    }
    if (button == Qt::LeftButton && isEnabled()) {
        if (!down_) {
            down_ = true;
            update();
        }
        mouseDown_ = true;
    }
    // The timer starts for any press. TimerTick clicks only while down_ and mouseDown_ are both
    // set, which only a left press on an enabled button sets.
    if (repeatClicks_) {
        if (!timer_) {
            // The timer is made lazily on the first repeating press and is then reused. It comes
            // from TimerFactory when one is set.
            timer_ = TimerFactory ? TimerFactory() : std::make_unique<TFcQtRepeatTimer>();
            timer_->OnTick = [this] { TimerTick(); };
        }
        timer_->Start(initialDelay_);
    }
}

void TFcControlButton::TimerTick()
{
    // The first tick switches from the initial delay to the repeat delay. With the defaults, the
    // first click comes at 400 ms and then one every 100 ms.
    timer_->SetInterval(delay_);
    // The implicit grab of the press is the capture.
    if (down_ && mouseDown_)
        Click();
}

void TFcControlButton::mousePressEvent(QMouseEvent* event)
{
    Press(event->button());
}

// A double click counts as another press, so quick repeated clicks are not lost.
void TFcControlButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    Press(event->button());
}

void TFcControlButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (mouseDown_) {
        mouseDown_ = false;
        const QPoint p = event->position().toPoint();
        // rect().contains treats the right and bottom edges as outside. For a 17-wide button, x=17
        // gives no click.
        const bool inside = rect().contains(p);
        down_ = false;
        SetMouseInControl(false);
        // The button is repainted up before Click runs, so the handler sees it released.
        Repaint();
        if (inside)
            Click();
        // SetMouseInControl(false) above cleared the hot state. For a flat or themed button, the
        // state is rebuilt from the widget actually under the cursor.
        if ((flat_ || VisualStylesEnabled()) && isEnabled()) {
            if (QApplication::widgetAt(QCursor::pos()) != this) {
                MouseLeave();
            } else {
                SetMouseInControl(true);
                MouseEnter();
            }
        }
    }
    // The timer is stopped on every release, even one that follows no press.
    if (timer_ && timer_->Active())
        timer_->Stop();
}

void TFcControlButton::MouseEnter()
{
    TFcControl::MouseEnter();
    if (flat_ || VisualStylesEnabled())
        Repaint();
}

void TFcControlButton::MouseLeave()
{
    TFcControl::MouseLeave();
    if (flat_ || VisualStylesEnabled())
        Repaint();
}

TRect TFcControlButton::ClassicFace(TFcCanvas& canvas, TRect r, TColor fill)
{
    // The flat face shows a border only while hot, sunken when down and raised otherwise, and it
    // fills with Color() in place of the fill argument. The result is the rectangle left inside
    // the frame.
    if (flat_) {
        if (Hot())
            r = DrawBorder(canvas, r, down_ ? fsStatus : fsPopup);
        fill = Color();
    } else if (down_) {
        r = DrawBevel(canvas, r, clBtnShadow, clBtnShadow, 1, kAllSides);
    } else {
        r = DrawBorder(canvas, r, fsButtonUp);
    }
    canvas.Brush.Style = TBrushStyle::Solid;
    canvas.Brush.Color = fill;
    canvas.FillRect(r);
    return r;
}

TRect TFcControlButton::DrawBtnFace(TFcCanvas& canvas, TRect r)
{
    if (!VisualStylesEnabled())
        return ClassicFace(canvas, r, clBtnFace);
    // A flat themed button that is not hot is only filled, with no border.
    if (flat_ && !Hot()) {
        canvas.Brush.Style = TBrushStyle::Solid;
        canvas.Brush.Color = Color();
        canvas.FillRect(r);
    } else {
        TThemedScrollBar element = tsThumbBtnHorzDisabled;
        if (down_)
            element = tsThumbBtnHorzPressed;
        else if (Hot())
            element = tsThumbBtnHorzHot;
        else if (isEnabled())
            element = tsThumbBtnHorzNormal;
        // Drawn larger than the button so that the element's own border
        // falls outside on the right and bottom.
        const TRect grown{r.Left - 1, r.Top - 2, r.Right + 2, r.Bottom + 2};
        QImage face = MakeBitmap(grown.Width(), grown.Height(), Color());
        {
            TFcCanvas faceCanvas(face);
            ThemeServices()->DrawElement(faceCanvas, GetElementDetails(element),
                                         {0, 0, grown.Width(), grown.Height()});
        }
        canvas.Draw(0, 0, face);
    }
    // The themed face reserves a 2-pixel margin. For example, a 17x21 button leaves 13x17 for the
    // glyph.
    return r.Inflated(-2, -2);
}

void TFcControlButton::DrawArrowButton(TFcCanvas& canvas, const TRect& r, bool dropDown)
{
    // cbsUp, cbsNone and cbsDropDown keep the up direction.
    TDirection direction = dirUp;
    switch (style_) {
    case cbsLeft: direction = dirLeft; break;
    case cbsRight: direction = dirRight; break;
    case cbsDown: direction = dirDown; break;
    default: break;
    }
    const auto arrow = [&](const TRect& area, TFcUIStyle ui) {
        if (dropDown)
            DrawDropDownArrow(canvas, area, ui, down_, isEnabled());
        else
            DrawSpinArrow(canvas, area, ui, direction, down_, isEnabled());
    };
    if (!VisualStylesEnabled()) {
        arrow(ClassicFace(canvas, r, clBtnFace), uiWindows95);
        return;
    }
    if (flat_ && !Hot()) {
        canvas.Brush.Style = TBrushStyle::Solid;
        canvas.Brush.Color = Color();
        canvas.FillRect(r);
        arrow(r, uiWindowsXP);
        return;
    }
    // Normal, hot, pressed, disabled follow each other in every element family.
    const int state = down_ ? 2 : Hot() ? 1 : isEnabled() ? 0 : 3;
    TThemedElementDetails details;
    if (dropDown) {
        details = GetElementDetails(static_cast<TThemedComboBox>(tcDropDownButtonNormal + state));
    } else {
        TThemedSpin first = tsUpNormal;
        switch (direction) {
        case dirDown: first = tsDownNormal; break;
        case dirRight: first = tsUpHorzNormal; break;
        case dirLeft: first = tsDownHorzNormal; break;
        default: break;
        }
        details = GetElementDetails(static_cast<TThemedSpin>(first + state));
    }
    ThemeServices()->DrawElement(canvas, details, r);
}

void TFcControlButton::DrawSpinButton(TFcCanvas& canvas, const TRect& r)
{
    DrawArrowButton(canvas, r, false);
}

void TFcControlButton::DrawDropDownButton(TFcCanvas& canvas, const TRect& r)
{
    DrawArrowButton(canvas, r, true);
}

void TFcControlButton::DrawGlyph(TFcCanvas& canvas, const TRect& rect)
{
    DrawButtonGlyph(canvas, glyph_, numGlyphs_, isEnabled(), rect, Color());
}

void TFcControlButton::Paint(TFcCanvas& canvas)
{
    TRect r{0, 0, width(), height()};
    // cbsNone draws the face and a centred glyph. cbsDropDown draws the combo arrow, and every
    // other style draws a spin arrow.
    switch (style_) {
    case cbsNone: {
        r = DrawBtnFace(canvas, r);
        if (glyph_.isNull())
            break;
        // The glyph gets one more pixel of inset inside the face.
        r = r.Inflated(-1, -1);
        const QSize size = GetImageSize();
        TRect g = CenterRect(r, size.width(), size.height());
        // When down, the glyph shifts one pixel right in the themed look and one pixel right and
        // down in the classic look.
        if (down_)
            g = VisualStylesEnabled() ? g.Moved(1, 0) : g.Moved(1, 1);
        DrawGlyph(canvas, g);
        break;
    }
    case cbsDropDown: DrawDropDownButton(canvas, r); break;
    default: DrawSpinButton(canvas, r); break;
    }
}

}  // namespace tw::controls
