/*
 * Push button of the library: painting in a styled, a hot-track or a classic look, the default and
 * cancel keys, latching groups, and growth to a wrapped caption. Paint picks one of the three
 * looks, frames the face, lays the down pattern over a latched button and draws the caption
 * through GetCaptionRect and DrawButtonFace, which the bitmap button overrides. Keys arrive
 * through the window's routing as DialogKey, DialogChar and FocusChanged, and straight through
 * keyPressEvent when the window has no routing. Click hands the modal result to the window before
 * the click handlers run and ends the dialog after them.
 */
#include "controls/buttons/fcbutton.h"

#include "controls/base/fcformkeys.h"
#include "controls/base/fcmodalresult.h"
#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcthemesrv.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>

namespace tw::controls {

namespace {

// The one-pixel frame of the default button in the classic look.
constexpr TColor clWindowFrame = SystemColor(COLOR_WINDOWFRAME);

// Clears a mark however the click it guards ends.
class MarkGuard {
public:
    // The mark is set for the guard's lifetime and cleared by the destructor on any exit from the
    // scope, so KeyClick and ClickInProgress read true only while the click runs.
    explicit MarkGuard(bool& mark) : mark_(mark) { mark_ = true; }
    ~MarkGuard() { mark_ = false; }
    MarkGuard(const MarkGuard&) = delete;
    MarkGuard& operator=(const MarkGuard&) = delete;

private:
    bool& mark_;
};

}  // namespace

TFcButton::TFcButton(QWidget* parent) : TFcCustomButton(parent)
{
    // The classic 75 by 25 for a button placed by hand; sizeHint never goes below it either.
    resize(75, 25);
    SetColor(clBtnFace);
    // In a layout a push button keeps its height and may grow wider.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

QSize TFcButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QSize extra = ExtraFaceSize();
    // The caption rectangle is inset by 5 on each side; a little air besides.
    const int w = metrics.horizontalAdvance(StripAccelerator(Caption())) + extra.width() + 2 * 5 + 8;
    const int h = std::max(metrics.height(), extra.height()) + 2 * 5;
    return {std::max(75, w), std::max(25, h)};
}

void TFcButton::TextChanged()
{
    // updateGeometry first, so a layout asks sizeHint again for the new text; the growth check
    // runs once the base has taken the change.
    updateGeometry();
    TFcCustomButton::TextChanged();
    GrowToCaptionLines();
}

void TFcButton::FontChanged()
{
    updateGeometry();
    TFcCustomButton::FontChanged();
    GrowToCaptionLines();
}

int TFcButton::CaptionLinesShortfall() const
{
    const TRect room = GetCaptionRect();
    if (Caption().isEmpty() || room.Width() <= 0)
        return 0;
    // Only a caption of more than one line is grown for; a caption on one
    // line keeps the button's size, as the stored layouts have it.
    const QFontMetrics metrics(font());
    // No newline and a caption that fits the room's width: one line, nothing to grow.
    if (!Caption().contains(QLatin1Char('\n'))
        && metrics.horizontalAdvance(StripAccelerator(Caption())) <= room.Width())
        return 0;
    QImage scratch = MakeBitmap(1, 1);
    TFcCanvas canvas(scratch);
    canvas.Font = font();
    TRect needed = room;
    canvas.DrawText(Caption(), needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    // Text that still measures under two lines, such as one word too long to break, is not grown
    // for.
    if (needed.Height() < 2 * metrics.height())
        return 0;
    // Example: a 25-high button has a caption room of 15; two 16-pixel lines need 32, so the
    // shortfall is 17 and the button grows to 42.
    return std::max(0, needed.Height() - room.Height());
}

namespace {
// The layout, or a layout nested in it, holds the widget.
bool LayoutHoldsButton(const QLayout* layout, const QWidget* widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget)
            return true;
        if (item->layout() && LayoutHoldsButton(item->layout(), widget))
            return true;
    }
    return false;
}
}  // namespace

void TFcButton::GrowToCaptionLines()
{
    const QWidget* parent = parentWidget();
    // A layout sets the size of the buttons it holds; resizing one here would work against it.
    if (parent && parent->layout() && LayoutHoldsButton(parent->layout(), this))
        return;
    // The caption rectangle grows with the button's height in every face
    // layout but the centred one, which measures its caption.
    if (const int shortfall = CaptionLinesShortfall(); shortfall > 0)
        resize(width(), height() + shortfall);
}

void TFcButton::resizeEvent(QResizeEvent* event)
{
    TFcCustomButton::resizeEvent(event);
    // The growth's own resize comes back through here; with the plain button's caption room taller
    // by the same amount, that pass finds no shortfall and stops.
    GrowToCaptionLines();
}

void TFcButton::SetAlignment(TAlignment value)
{
    Store(alignment_, value);
}

void TFcButton::SetDefault(bool value)
{
    default_ = value;
    // Recompute the mark at once against the window's focus.
    FocusChanged(ActiveControlOf(this));
}

void TFcButton::SetAllowAllUp(bool value)
{
    allowAllUp_ = value;
    // Group peers get the notice, and their GroupNotice copies this button's AllowAllUp, so the
    // whole group agrees.
    BroadcastGroupNotice(this, groupIndex_);
}

void TFcButton::SetGroupIndex(int value)
{
    groupIndex_ = value;
    BroadcastGroupNotice(this, groupIndex_);
}

void TFcButton::SetDown(bool value)
{
    // Only a grouped button can be down; Down on group 0 always reads false.
    if (groupIndex_ == 0)
        value = false;
    if (value == down_)
        return;
    // Without AllowAllUp a down button stays down: in group 1, SetDown(false) is ignored and only
    // another button going down releases it.
    if (down_ && !allowAllUp_)
        return;
    down_ = value;
    state_ = down_ ? bsExclusive : bsUp;
    update();
    NotifyChecked();
    // Going down tells the group, whose other down member releases through GroupNotice; neither
    // side raises a click.
    if (down_)
        BroadcastGroupNotice(this, groupIndex_);
}

void TFcButton::NotifyChecked()
{
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void TFcButton::SetShowDownPattern(bool value)
{
    Store(showDownPattern_, value);
}

void TFcButton::SetShowFocusRect(bool value)
{
    Store(showFocusRect_, value);
}

void TFcButton::SetHotTrack(bool value)
{
    TFcCustomButton::SetHotTrack(value);
    SetTransparent(value);
    update();
}

void TFcButton::GroupNotice(int group, TFcControl* sender)
{
    auto* other = qobject_cast<TFcButton*>(sender);
    if (!other || group != groupIndex_)
        return;
    // The down sender releases this one without a click or a notice of its own.
    if (other->Down() && down_) {
        down_ = false;
        state_ = bsUp;
        update();
        NotifyChecked();
    }
    // Copied even when nothing is released, so the group keeps one AllowAllUp.
    allowAllUp_ = other->AllowAllUp();
}

void TFcButton::FocusChanged(QWidget* focused)
{
    // A push button with the focus holds the mark alone; any other focus hands it to the buttons
    // with Default. Focus in a line edit marks OK (Default); focus on Cancel marks Cancel and
    // unmarks OK.
    const bool pushButton = qobject_cast<TFcButton*>(focused) || qobject_cast<QPushButton*>(focused);
    const bool active = pushButton ? focused == this : default_;
    // Repaint only on a change, since the mark changes the frame or face drawn.
    if (active != active_) {
        active_ = active;
        Repaint();
    }
}

bool TFcButton::DialogKey(int key, Qt::KeyboardModifiers modifiers)
{
    // F1 is every window's help key: the shown Help button answers it, as a
    // click would (a window with a Help button on each page has one shown).
    if (key == Qt::Key_F1) {
        // The caption must read Help once its accelerator is stripped; with a modifier, a button
        // that cannot take focus, or another caption, F1 is passed on.
        if (modifiers != Qt::NoModifier || !CanFocus() || StripAccelerator(Caption()) != QLatin1String("Help"))
            return false;
        Click();
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter is answered only by the marked button, Escape only by a Cancel button, and neither
    // with a modifier held.
    if (!((enter && active_) || (key == Qt::Key_Escape && cancel_)) || modifiers != Qt::NoModifier
        || !CanFocus())
        return false;
    MarkGuard guard(keyClick_);
    Click();
    return true;
}

bool TFcButton::DialogChar(QChar character, Qt::KeyboardModifiers)
{
    if (!IsAccel(character, Caption()) || !CanFocus())
        return false;
    Click();
    return true;
}

void TFcButton::Click()
{
    // Setting the result first lets a handler read or clear it before EndModal looks at it.
    SetFormModalResult(this, modalResult_);
    TFcCustomButton::Click();
    EndModal(this);
}

void TFcButton::ChangeState()
{
    // A grouped button toggles Down, which SetDown may refuse (a down button without AllowAllUp
    // stays down); the click runs either way.
    if (groupIndex_ != 0)
        SetDown(!down_);
    else
        UpdateDisplay();
    MarkGuard guard(clickInProgress_);
    Click();
}

void TFcButton::keyPressEvent(QKeyEvent* event)
{
    // A window without the key routing still gets Enter and Escape on the
    // focused button, as a Qt push button would answer them.
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Without routing the focused button answers Enter whatever its mark, and Escape only as a
    // Cancel button; keypad Enter counts, since the keypad modifier is masked off. With routing
    // these keys go to the base.
    if ((enter || (key == Qt::Key_Escape && cancel_)) && !TFcFormKeys::Of(this)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        MarkGuard guard(keyClick_);
        Click();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space && !(event->modifiers() & Qt::AltModifier)) {
        // Auto-repeats are accepted without pressing again; Alt+Space goes to the base.
        if (!event->isAutoRepeat()) {
            spacePressed_ = true;
            SetPressedMark(true);
            UpdateDisplay();
        }
        event->accept();
        return;
    }
    TFcCustomButton::keyPressEvent(event);
}

void TFcButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        SetPressedMark(false);
        // Only a Space pressed on this button clicks; a release whose press came before the focus
        // arrived just clears the mark.
        if (spacePressed_) {
            spacePressed_ = false;
            ChangeState();
        }
        UpdateDisplay();
        event->accept();
        return;
    }
    TFcCustomButton::keyReleaseEvent(event);
}

TRect TFcButton::GetCaptionRect() const
{
    TRect r = TRect{0, 0, width(), height()}.Inflated(-5, -5);
    if (!HotTrack() && !VisualStylesEnabled()) {
        // Classic look only: the caption moves one pixel down and right while pressed, and a
        // grouped button's also while latched down.
        const bool moved = groupIndex_ == 0 ? Pressed() : PressedLook();
        if (moved)
            r = r.Moved(1, 1);
    }
    return r;
}

void TFcButton::DrawButtonFace(TFcCanvas& canvas)
{
    Draw3DText(canvas, GetCaptionRect(), DrawTextAlignments[alignment_] | DT_EXPANDTABS | DT_WORDBREAK);
}

TColor TFcButton::ShownFace() const
{
    return isEnabled() ? Color() : clBtnFace;
}

void TFcButton::EraseBackground(TFcCanvas& canvas)
{
    // A transparent button, or one already shown in its own colour, leaves erasing to the base; a
    // disabled coloured button is filled with the plain face.
    if (Transparent() || ShownFace() == Color()) {
        TFcCustomButton::EraseBackground(canvas);
        return;
    }
    canvas.Brush.Color = ShownFace();
    canvas.Brush.Style = TBrushStyle::Solid;
    canvas.FillRect({0, 0, width(), height()});
}

void TFcButton::CreateBrushPattern(TFcBrush& brush) const
{
    const TColor face = ShownFace();
    brush.Style = TBrushStyle::Pattern;
    brush.PatternBackground = face;
    // The dots take the other of the two greys from the face, so they show on either.
    brush.Color = ColorToRGB(face) == RGB(0xC0, 0xC0, 0xC0) ? RGB(0x80, 0x80, 0x80) : RGB(0xC0, 0xC0, 0xC0);
    // Alternating row masks give a one-pixel checkerboard.
    for (int y = 0; y < 8; ++y)
        brush.Pattern[y] = (y % 2 == 0) ? 0xAA : 0x55;
}

void TFcButton::PaintStyled(TFcCanvas& canvas, const TRect& r, bool focusedOrDefault)
{
    // Priority: disabled, then pressed, then hot, then defaulted.
    TThemedButton element = tbPushButtonNormal;
    if (!isEnabled())
        element = tbPushButtonDisabled;
    else if (PressedLook())
        element = tbPushButtonPressed;
    else if (MouseInControl())
        element = tbPushButtonHot;
    else if (focusedOrDefault)
        element = tbPushButtonDefaulted;
    const TThemedElementDetails details = GetElementDetails(element);
    // The parent's background goes first, so the style's rounded corners show it.
    if (parentWidget())
        ThemeServices()->DrawParentBackground(this, canvas, &details, true);
    ThemeServices()->DrawElement(canvas, details, r);
    // A button given its own colour shows it inside the style's frame: a
    // message may name it by that colour ("the red button"). The rounded
    // corners stay the parent's.
    if (ShownFace() != clBtnFace) {
        canvas.Brush.Style = TBrushStyle::Solid;
        canvas.Brush.Color = ShownFace();
        canvas.FillRect(ThemeServices()->ContentRect(details, r));
    }
}

TRect TFcButton::PaintHotTrack(TFcCanvas& canvas, TRect r, bool focusedOrDefault)
{
    const TColor face = ShownFace();
    const auto line = [&](TColor c, int x0, int y0, int x1, int y1) {
        canvas.Pen.Color = c;
        canvas.MoveTo(x0, y0);
        canvas.LineTo(x1, y1);
    };
    const auto fill = [&](const TRect& area, TColor c) {
        canvas.Brush.Style = TBrushStyle::Solid;
        canvas.Brush.Color = c;
        canvas.FillRect(area);
    };
    // A ring with its four corner pixels left out.
    const auto cutRing = [&](const TRect& q, TColor c) {
        line(c, q.Left, q.Top + 1, q.Left, q.Bottom - 1);
        line(c, q.Left + 1, q.Top, q.Right - 1, q.Top);
        line(c, q.Right - 1, q.Top + 1, q.Right - 1, q.Bottom - 1);
        line(c, q.Left + 1, q.Bottom - 1, q.Right - 1, q.Bottom - 1);
    };
    // Disabled: a ring one pixel in, the face filled inside it, and that inner rectangle returned
    // for the caption.
    if (!isEnabled()) {
        const TColor c = face == clBtnFace ? LighterColor(clBtnShadow, 30) : DarkerColor(face, 80);
        r = r.Inflated(-1, -1);
        cutRing(r, c);
        r = r.Inflated(-1, -1);
        fill(r, face);
        return r;
    }
    // Enabled: a soft outer ring, darker top and left, lighter bottom and right, with its own
    // corner pixels, then a dark ring one pixel in.
    const TColor d = DarkerColor(clBtnFace, 20);
    const TColor l = LighterColor(clBtnFace, 20);
    line(d, r.Left, r.Top + 2, r.Left, r.Bottom - 2);
    line(d, r.Left + 2, r.Top, r.Right - 2, r.Top);
    line(l, r.Left + 2, r.Bottom - 1, r.Right - 2, r.Bottom - 1);
    line(l, r.Right - 1, r.Top + 2, r.Right - 1, r.Bottom - 2);
    canvas.SetPixel(r.Left + 1, r.Top + 1, d);
    canvas.SetPixel(r.Right - 2, r.Top + 1, d);
    canvas.SetPixel(r.Left + 1, r.Bottom - 2, d);
    canvas.SetPixel(r.Right - 2, r.Bottom - 2, l);
    r = r.Inflated(-1, -1);
    cutRing(r, face == clBtnFace ? cl3DDkShadow : DarkerColor(face, 150));
    r = r.Inflated(-1, -1);
    const auto bevels = [&](TColor u, TColor w) {
        TRect q = DrawBevel(canvas, r, u, w, 1, kAllSides);
        q = DrawBevel(canvas, q, DarkerColor(u, 10), LighterColor(w, 10), 1, kAllSides);
        fill(q, face);
        return q;
    };
    if (PressedLook()) {
        fill(r, DarkerColor(face, 10));
        return r;
    }
    if (MouseInControl()) {
        TColor u;
        TColor w;
        if (HotTrackColorType() == htctComplement) {
            int h = ColorHue(HotTrackColor());
            // The complement turns the hue by 120 with wrap: 200 becomes 80, 50 becomes 170.
            h = h >= 120 ? h - 120 : h + 120;
            u = HSLtoColor(static_cast<std::uint8_t>(h), 220, 180);
            w = DarkerColor(u, 30);
        } else {
            u = LighterColor(HotTrackColor(), 30);
            w = DarkerColor(HotTrackColor(), 30);
        }
        return bevels(u, w);
    }
    // Focused or marked: the two bevels in a pale tint of the highlight colour's hue.
    if (focusedOrDefault) {
        const TColor u = HSLtoColor(ColorHue(HighlightColor()), 220, 220);
        return bevels(u, DarkerColor(u, 30));
    }
    // Resting: three lightening lines across the top, two darkening ones along bottom and right, a
    // darkest bottom line, and the face between.
    line(LighterColor(face, 20), r.Left, r.Top, r.Right, r.Top);
    line(LighterColor(face, 15), r.Left, r.Top + 1, r.Right, r.Top + 1);
    line(LighterColor(face, 10), r.Left, r.Top + 2, r.Right, r.Top + 2);
    canvas.Pen.Color = DarkerColor(face, 10);
    canvas.MoveTo(r.Left, r.Bottom - 3);
    canvas.LineTo(r.Right - 2, r.Bottom - 3);
    canvas.LineTo(r.Right - 2, r.Top + 2);
    canvas.Pen.Color = DarkerColor(face, 20);
    canvas.MoveTo(r.Left, r.Bottom - 2);
    canvas.LineTo(r.Right - 1, r.Bottom - 2);
    canvas.LineTo(r.Right - 1, r.Top + 2);
    line(DarkerColor(face, 30), r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
    fill({r.Left, r.Top + 3, r.Right - 2, r.Bottom - 3}, face);
    return r;
}

TRect TFcButton::PaintClassic(TFcCanvas& canvas, TRect r, bool focusedOrDefault)
{
    // Only ungrouped buttons get the one-pixel frame, while marked, focused or clicked by mouse or
    // Space; drawing goes on inside it.
    if (groupIndex_ == 0 && (focusedOrDefault || clickInProgress_))
        r = DrawSides(canvas, r, clWindowFrame, clWindowFrame, kAllSides);
    const bool lowered = PressedLook();
    const TColor face = ShownFace();
    if (face == clBtnFace) {
        // Ungrouped buttons show their press by Pressed; grouped ones use PressedLook, so a
        // latched button stays lowered.
        if (groupIndex_ == 0)
            return DrawButtonBorder(canvas, r, Pressed());
        return DrawBorder(canvas, r, lowered ? fsLowered : fsButtonUp);
    }
    if (groupIndex_ == 0)
        return DrawColorButtonBorder(canvas, r, face, Pressed());
    return lowered ? DrawColorBorder(canvas, r, face, fsLowered)
                   : DrawColorButtonBorder(canvas, r, face, false);
}

void TFcButton::Paint(TFcCanvas& canvas)
{
    TRect r{0, 0, width(), height()};
    const bool themed = VisualStylesEnabled();
    // The focus rectangle sits 3 pixels in for the hot-track and styled looks, 4 for the classic,
    // and follows a grouped button's press.
    TRect focusRect = r.Inflated(HotTrack() || themed ? -3 : -4, HotTrack() || themed ? -3 : -4);
    if (groupIndex_ != 0 && PressedLook())
        focusRect = focusRect.Moved(1, 1);
    // A grouped button never shows the focused or default look, nor does any button while pressed.
    const bool focusedOrDefault = groupIndex_ == 0 && (active_ || hasFocus()) && !Pressed();

    // Only the hot-track and classic looks narrow r; in the styled look the down pattern fills the
    // whole button.
    if (themed)
        PaintStyled(canvas, r, focusedOrDefault);
    else if (HotTrack())
        r = PaintHotTrack(canvas, r, focusedOrDefault);
    else
        r = PaintClassic(canvas, r, focusedOrDefault);

    // The down pattern lies over a latched grouped button unless ShowDownPattern is off.
    if (groupIndex_ != 0 && state_ == bsExclusive && showDownPattern_) {
        CreateBrushPattern(canvas.Brush);
        canvas.FillRect(r);
    }
    PrepareCanvas(canvas);
    DrawButtonFace(canvas);
    if (hasFocus() && showFocusRect_)
        DrawFocusBorder(canvas, focusRect);
}

}  // namespace tw::controls
