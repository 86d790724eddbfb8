/*
 * Draws a two-state radio button and a three-state check box whose mark is an image composited
 * beside a caption. The shared base picks the mark through the subclass's SelectGlyph, then lays
 * it over the background in DrawGlyph and draws the caption and focus ring in Paint. The shared
 * base also sizes the control from its glyph cell and caption, and passes checked state from a
 * checkable action without re-raising Click. Radio buttons of one parent uncheck one another and
 * move focus among themselves with the arrow keys. Check boxes cycle their state on click, Space
 * or accelerator.
 */
#include "controls/choices/fcglyphbutton.h"

#include "controls/choices/fcchoiceaccessible.h"
#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcgrafx.h"
#include "controls/foundation/fctextmetrics.h"
#include "controls/foundation/fcthemesrv.h"
#include "controls/panels/fcframes.h"

#include <QAccessible>
#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tw::controls {

namespace {

// Key colour in a glyph; DrawGlyph replaces it with a blend of the frame colour and the
// background.
constexpr TColor kGreenKey = 0x008000;

void ReplaceColor(QImage& image, TColor from, TColor to)
{
    ReplacePixels(image, ToRgb32(from), ToRgb32(to));
}

// The classic marks: S shadow, D dark shadow, H highlight, L light, W the
// interior, X the dot or tick, o outside.
const char* const kClassicRadio[13] = {
    "oooooooooooo.", "ooooSSSSoooo.", "ooSSDDDDSSoo.", "oSDDWWWWDDHo.", "oSDWWWWWWLHo.",
    "SDWWWWWWWWLH.", "SDWWWWWWWWLH.", "SDWWWWWWWWLH.", "SDWWWWWWWWLH.", "oSDWWWWWWLHo.",
    "oSLLWWWWLLHo.", "ooHHLLLLHHoo.", "ooooHHHHoooo."};
const char* const kClassicTick[7] = {"......X", ".....XX", "X...XXX", "XX.XXX.", "XXXXX..", ".XXX...",
                                     "..X...."};

}  // namespace

// Paints the mark into a fresh 13 by 13 image. A radio starts in transparentColor so the corners
// outside its ring can be keyed out. A check box starts in clBtnFace under a lowered border.
// Grayed or disabled marks use a face-coloured interior and a shadow-coloured tick.
QImage ClassicMark(bool radio, TCheckBoxState state, bool pressed, bool enabled, TColor transparentColor)
{
    const TColor interior = (pressed || !enabled || state == cbGrayed) ? clBtnFace : clWindow;
    const TColor mark = (!enabled || state == cbGrayed) ? clBtnShadow : clWindowText;
    QImage image = MakeBitmap(13, 13, radio ? transparentColor : clBtnFace);
    TFcCanvas canvas(image);
    if (radio) {
        for (int y = 0; y < 13; ++y) {
            for (int x = 0; x < 13; ++x) {
                switch (kClassicRadio[y][x]) {
                case 'S': canvas.SetPixel(x, y, clBtnShadow); break;
                case 'D': canvas.SetPixel(x, y, cl3DDkShadow); break;
                case 'H': canvas.SetPixel(x, y, clBtnHighlight); break;
                case 'L': canvas.SetPixel(x, y, cl3DLight); break;
                case 'W': canvas.SetPixel(x, y, interior); break;
                default: break;
                }
            }
        }
        // Two overlapping rectangles, 2 by 4 and 4 by 2, centred on pixel (6,6), make the small
        // rounded dot.
        if (state == cbChecked) {
            canvas.Brush.Color = mark;
            canvas.FillRect({5, 5, 7, 9});
            canvas.FillRect({4, 6, 8, 8});
        }
        return image;
    }
    TRect r = DrawBorderSides(canvas, {0, 0, 13, 13}, fsLowered, kAllSides);
    canvas.Brush.Color = interior;
    canvas.FillRect(r);
    // Grayed shows the same tick as checked; only the colours chosen above tell the two apart.
    if (state != cbUnchecked) {
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                if (kClassicTick[y][x] == 'X')
                    canvas.SetPixel(3 + x, 3 + y, mark);
            }
        }
    }
    return image;
}

TFcCustomGlyphButton::TFcCustomGlyphButton(QWidget* parent) : TFcCustomButton(parent)
{
    RegisterChoiceAccessible();
    setFont(DefaultControlFont());
    SetAlignmentVertical(avTop);
    // In a layout a choice keeps the height of its caption.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

TFcCustomGlyphButton::~TFcCustomGlyphButton()
{
    // frameController_ is a QPointer, so it reads null when the controller was destroyed first,
    // and no removal is attempted.
    if (frameController_)
        frameController_->RemoveControl(this);
}

void TFcCustomGlyphButton::SetAlignment(TAlignment value)
{
    Store(alignment_, value);
}
void TFcCustomGlyphButton::SetFrameColor(TColor value)
{
    Store(frameColor_, value);
}
void TFcCustomGlyphButton::SetDisabledColor(TColor value)
{
    Store(disabledColor_, value);
}
void TFcCustomGlyphButton::SetTransparentColor(TColor value)
{
    Store(transparentColor_, value);
}
void TFcCustomGlyphButton::SetWinMaskColor(TColor value)
{
    Store(winMaskColor_, value);
}

void TFcCustomGlyphButton::SetCustomGlyphs(const QImage& strip)
{
    // Stored as RGB32 so the per-pixel key replacements in DrawGlyph work on 32-bit words; the
    // strip is split into glyphCount_ cells.
    glyphs_.SetImage(strip.isNull() ? QImage() : strip.convertToFormat(QImage::Format_RGB32), glyphCount_);
    update();
}

void TFcCustomGlyphButton::SetUseCustomGlyphs(bool value)
{
    glyphs_.Use(value, glyphCount_);
    update();
}

void TFcCustomGlyphButton::SetFrameController(TFcFrameController* controller)
{
    SwitchFrameController(frameController_, controller, this);
}

void TFcCustomGlyphButton::ActionChange(QAction* action)
{
    TFcCustomButton::ActionChange(action);
    if (!action->isCheckable())
        return;
    // SetChecked ends in Click; the flag makes Click a no-op for this call so the action is not
    // triggered by its own state.
    takingActionState_ = true;
    SetChecked(action->isChecked());
    takingActionState_ = false;
}

void TFcCustomGlyphButton::Click()
{
    if (!takingActionState_)
        TFcCustomButton::Click();
}

void TFcCustomGlyphButton::CustomFramingChanged()
{
    // Colours are taken from the controller only while its frame is visible; otherwise the control
    // keeps its own.
    if (!frameController_ || !frameController_->FrameVisible())
        return;
    frameColor_ = frameController_->FrameColor();
    disabledColor_ = frameController_->DisabledColor();
    update();
}

TAlignment TFcCustomGlyphButton::GetControlsAlignment() const
{
    // Left-to-right always reports taRightJustify, whatever alignment_ holds; only right-to-left
    // depends on alignment_, and mirrors it.
    if (layoutDirection() != Qt::RightToLeft)
        return taRightJustify;
    return alignment_ == taRightJustify ? taLeftJustify : taRightJustify;
}

TRect TFcCustomGlyphButton::GlyphRect() const
{
    // Caption right of the glyph puts the glyph at the left edge; otherwise it hugs the right
    // edge.
    const int x = alignment_ == taRightJustify ? 0 : width() - glyphs_.CellWidth();
    // Top alignment leaves a 2-pixel margin, bottom alignment the same from below; centred, a
    // 20-pixel-high control with a 13-pixel cell gives y = 3.
    int y = 2;
    if (AlignmentVertical() == avCenter)
        y = (height() - glyphs_.CellHeight()) / 2;
    else if (AlignmentVertical() == avBottom)
        y = height() - glyphs_.CellHeight() - 2;
    return {x, y, x + glyphs_.CellWidth(), y + glyphs_.CellHeight()};
}

TColor TFcCustomGlyphButton::CheckColor(TColor c) const
{
    return tw::controls::CheckColor(c, transparentColor_, winMaskColor_);
}

TFcGlyphLook TFcCustomGlyphButton::Look() const
{
    TFcGlyphLook look;
    look.FrameColor = frameColor_;
    look.HighlightColor = HighlightColor();
    look.DisabledColor = disabledColor_;
    look.HotTrackColor = HotTrackColor();
    look.HotTrackColorType = HotTrackColorType();
    look.TransparentColor = transparentColor_;
    look.WinMaskColor = winMaskColor_;
    look.Enabled = isEnabled();
    look.Pressed = Pressed();
    look.MouseOver = MouseInControl();
    look.FullColor = FullColorSupport();
    return look;
}

QImage TFcCustomGlyphButton::ExtractGlyph(int index) const
{
    return glyphs_.Cell(index);
}

QImage TFcCustomGlyphButton::HotTrackGlyph(TFcGlyphTemplate which, bool radio) const
{
    const TFcGlyphLook look = Look();
    return MapKeyColors(GlyphTemplateImage(which), radio ? RadioKeyColors(look) : CheckKeyColors(look));
}

void TFcCustomGlyphButton::DrawGlyph(TFcCanvas& canvas)
{
    const QImage g = SelectGlyph();
    const TRect gr = GlyphRect();
    QImage t3;
    // Transparent: the background already painted under the glyph rectangle is copied, and each
    // glyph pixel overwrites it unless it matches the key. Alpha is forced opaque on both sides of
    // the comparison, so only RGB decides.
    if (Transparent()) {
        // With themes on, the key is clBtnFace rather than the transparent colour.
        const TColor key = ThemeServices()->GetThemesEnabled() ? clBtnFace : transparentColor_;
        t3 = canvas.Image().copy(gr.Left, gr.Top, glyphs_.CellWidth(), glyphs_.CellHeight()).convertToFormat(QImage::Format_RGB32);
        const std::uint32_t k = ToRgb32(key) | 0xFF000000u;
        // Loops stop at the smaller of the glyph and the copy, so a size mismatch never indexes
        // past either image.
        for (int y = 0; y < std::min(g.height(), t3.height()); ++y) {
            const auto* src = reinterpret_cast<const std::uint32_t*>(g.constScanLine(y));
            auto* dst = reinterpret_cast<std::uint32_t*>(t3.scanLine(y));
            for (int x = 0; x < std::min(g.width(), t3.width()); ++x) {
                if ((src[x] | 0xFF000000u) != k)
                    dst[x] = src[x];
            }
        }
    } else {
        t3 = g.convertToFormat(QImage::Format_RGB32);
        // Opaque: the transparent colour simply becomes the control's colour.
        ReplaceColor(t3, transparentColor_, Color());
    }
    ReplaceColor(t3, winMaskColor_, clWindow);
    // The pixel at (0,0) stands for the background; when it reads clNone the control colour is
    // blended instead, at weight 128.
    const TColor p = canvas.Pixel(0, 0);
    ReplaceColor(t3, kGreenKey, BlendColors(frameColor_, p == clNone ? Color() : p, 128));
    canvas.Draw(gr.Left, gr.Top, t3);
}

void TFcCustomGlyphButton::Paint(TFcCanvas& canvas)
{
    // The background (the colour, or the parent's image) is already there.
    canvas.Font = font();
    DrawGlyph(canvas);
    // The caption area is the control less one pixel all round, less the glyph cell and a 4-pixel
    // gap on the glyph's side.
    TRect r = TRect{0, 0, width(), height()}.Inflated(-1, -1);
    if (alignment_ == taRightJustify)
        r.Left += glyphs_.CellWidth() + 4;
    else
        r.Right -= glyphs_.CellWidth() + 4;
    Draw3DText(canvas, r, DT_EXPANDTABS | DT_WORDBREAK);
    // Widened back by one so the focus border uses the full inset area.
    r = r.Inflated(1, 1);
    if (!hasFocus())
        return;
    if (Caption().isEmpty()) {
        // No text to ring (a row's tick beside its fields): the mark is
        // ringed, inside the control, so the keyboard's place still shows.
        const TRect g = GlyphRect().Inflated(1, 1);
        DrawFocusBorder(canvas, {std::max(g.Left, 0), std::max(g.Top, 0), std::min(g.Right, width()),
                                 std::min(g.Bottom, height())});
        return;
    }
    // The ring hugs the caption: its text width plus 3, capped at the area width. A 50-pixel
    // caption in a 100-pixel area gives 53. Right-to-left anchors it to the right edge.
    const int w = std::min(canvas.TextWidth(StripAccelerator(Caption()).trimmed()) + 3, r.Width());
    if (layoutDirection() == Qt::RightToLeft)
        r.Left = r.Right - w;
    else
        r.Right = r.Left + w;
    DrawFocusBorder(canvas, r);
}

QSize TFcCustomGlyphButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QString text = StripAccelerator(Caption());
    int textWidth = 0;
    int lines = 0;
    // Splitting an empty caption still yields one line, so the height always allows for at least
    // one text line.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line.trimmed()));
        ++lines;
    }
    // Paint's insets: one pixel round, the glyph and its gap of four, three
    // for the focus border beyond the text.
    const int w = 1 + glyphs_.CellWidth() + 4 + textWidth + 3 + 1;
    // Taller of the glyph cell plus 4 and the text lines plus 4.
    const int h = std::max(glyphs_.CellHeight() + 4, lines * metrics.height() + 4);
    return {w, h};
}

void TFcCustomGlyphButton::TellMarkChanged()
{
    QAccessible::State changed;
    // Both flags are marked changed, since a check box can move into or out of the mixed state.
    changed.checked = true;
    changed.checkStateMixed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void TFcCustomGlyphButton::TextChanged()
{
    // sizeHint depends on caption and font, so layouts are told to ask again.
    updateGeometry();
    TFcCustomButton::TextChanged();
}

void TFcCustomGlyphButton::FontChanged()
{
    updateGeometry();
    TFcCustomButton::FontChanged();
}

void TFcCustomGlyphButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // With TabOnEnter, Return and Enter only move focus to the next child and never reach the
    // button.
    if (tabOnEnter_ && enter) {
        event->accept();
        focusNextChild();
        return;
    }
    if (OnKeyPress && !event->text().isEmpty()) {
        // Only the first character of the typed text is offered. A handler that sets key to 0
        // consumes the event; any other value it writes is not passed on.
        int key = event->text().at(0).unicode();
        OnKeyPress(this, key);
        if (key == 0) {
            event->accept();
            return;
        }
    }
    TFcCustomButton::keyPressEvent(event);
}

void TFcCustomGlyphButton::focusOutEvent(QFocusEvent* event)
{
    // Clears a pressed mark left by a Space press when focus leaves before release.
    SetPressedMark(false);
    TFcCustomButton::focusOutEvent(event);
}

void TFcCustomGlyphButton::changeEvent(QEvent* event)
{
    TFcCustomButton::changeEvent(event);
    // The focus ring's side and GetControlsAlignment depend on layout direction, so a change
    // forces a repaint.
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
}

// ---- radio button ----

TFcRadioButton::TFcRadioButton(QWidget* parent) : TFcCustomGlyphButton(parent)
{
    // Custom strip cells: unchecked, checked, the same two pressed, then the two disabled.
    SetGlyphCount(6);
    // Only the checked button of a set is a tab stop.
    setFocusPolicy(Qt::ClickFocus);
}

void TFcRadioButton::SetChecked(bool value)
{
    if (checked_ == value)
        return;
    checked_ = value;
    // Only a checked radio takes Tab focus; an unchecked one takes focus from clicks only.
    setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
    UpdateDisplay();
    TellMarkChanged();
    // Unchecking neither touches siblings nor raises Click.
    if (!value)
        return;
    if (QWidget* parent = parentWidget()) {
        // Only direct children of the same parent that are radio buttons form the set. Each
        // sibling's SetChecked(false) returns before reaching its own sibling loop, so there is no
        // recursion.
        for (auto* sibling : parent->findChildren<TFcRadioButton*>(Qt::FindDirectChildrenOnly)) {
            if (sibling != this)
                sibling->SetChecked(false);
        }
    }
    Click();
}

void TFcRadioButton::ChangeState()
{
    // Clicking a radio that is already checked changes nothing.
    if (!checked_)
        SetChecked(true);
}

QImage TFcRadioButton::SelectGlyph()
{
    const bool enabled = isEnabled();
    if (UseCustomGlyphs()) {
        // Enabled: checked adds 1 and pressed adds 2, so pressed and checked is cell 3. Disabled
        // ignores Pressed and uses 4 or 5.
        const int cell = !enabled ? (checked_ ? 5 : 4) : (checked_ ? 1 : 0) + (Pressed() ? 2 : 0);
        return ExtractGlyph(cell);
    }
    if (ThemeServices()->GetThemesEnabled()) {
        TThemedButton element = checked_ ? tbRadioButtonCheckedNormal : tbRadioButtonUncheckedNormal;
        // Precedence: disabled over pressed over hot over normal.
        if (!enabled)
            element = checked_ ? tbRadioButtonCheckedDisabled : tbRadioButtonUncheckedDisabled;
        else if (Pressed())
            element = checked_ ? tbRadioButtonCheckedPressed : tbRadioButtonUncheckedPressed;
        else if (MouseOverMark())
            element = checked_ ? tbRadioButtonCheckedHot : tbRadioButtonUncheckedHot;
        QImage dest = MakeBitmap(GlyphWidth(), GlyphHeight(), Color());
        TFcCanvas canvas(dest);
        ThemeServices()->DrawElement(canvas, GetElementDetails(element), {0, 0, GlyphWidth(), GlyphHeight()});
        return dest;
    }
    if (HotTrack())
        return HotTrackGlyph(checked_ ? gtRadioChecked : gtRadioUnchecked, true);
    return ClassicMark(true, checked_ ? cbChecked : cbUnchecked, Pressed(), enabled, TransparentColor());
}

bool TFcRadioButton::DialogChar(QChar character, Qt::KeyboardModifiers)
{
    if (!IsAccel(character, Caption()) || !CanFocus())
        return false;
    // Focus with ShortcutFocusReason reaches focusInEvent, which checks the button.
    setFocus(Qt::ShortcutFocusReason);
    return true;
}

void TFcRadioButton::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos)
{
    // Set before the base handler runs, so any focus given during the press is not treated as
    // keyboard focus.
    radioMouseDown_ = true;
    TFcCustomGlyphButton::MouseDown(button, modifiers, pos);
}

void TFcRadioButton::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos)
{
    TFcCustomGlyphButton::MouseUp(button, modifiers, pos);
    // Cleared only after the base handler, whose click does the checking.
    radioMouseDown_ = false;
}

void TFcRadioButton::focusInEvent(QFocusEvent* event)
{
    TFcCustomGlyphButton::focusInEvent(event);
    // Focus that the keyboard brought checks the button; a mouse press leaves
    // that to its click (Qt gives the focus before the press arrives).
    if (!radioMouseDown_ && event->reason() != Qt::MouseFocusReason)
        SetChecked(true);
}

namespace {

// The next radio button of the parent that can take the keys, in the order
// Tab takes, round past the last (the previous one going back); the button
// itself when it is the only one.
TFcRadioButton* NextRadioOfParent(TFcRadioButton* from, bool forward)
{
    QWidget* parent = from->parentWidget();
    // Walks the focus chain, which returns to from, and accepts only enabled, visible radios of
    // the same parent. A null link ends the walk too.
    for (QWidget* w = forward ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        auto* radio = qobject_cast<TFcRadioButton*>(w);
        if (radio && radio->parentWidget() == parent && radio->isEnabled() && radio->isVisible())
            return radio;
    }
    return from;
}

}  // namespace

void TFcRadioButton::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is dropped so keypad arrow keys count as plain arrows.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Down && modifiers == Qt::NoModifier) {
        event->accept();
        // Down raises Click for this button and does not move to another radio.
        Click();
        return;
    }
    // Tab stops only at the checked button of a parent: Left and Up go to
    // the one before, Right to the one after, and the keys checking it
    // choose it, as on every desktop (without them a keyboard user could
    // never change the choice).
    const bool back = event->key() == Qt::Key_Left || event->key() == Qt::Key_Up;
    if ((back || event->key() == Qt::Key_Right) && modifiers == Qt::NoModifier) {
        event->accept();
        // Moving focus with a Tab or Backtab reason checks the target through its focusInEvent.
        // With no other candidate, the key is consumed and nothing happens.
        if (TFcRadioButton* next = NextRadioOfParent(this, !back); next != this)
            next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return;
    }
    TFcCustomGlyphButton::keyPressEvent(event);
}

// ---- check box ----

TFcCustomCheckBox::TFcCustomCheckBox(QWidget* parent) : TFcCustomGlyphButton(parent)
{
    // Custom strip cells: the three states normal, then pressed, then disabled.
    SetGlyphCount(9);
}

void TFcCustomCheckBox::SetState(TCheckBoxState value)
{
    if (state_ == value)
        return;
    // InitState below differs only by not raising Click.
    state_ = value;
    UpdateDisplay();
    TellMarkChanged();
    Click();
}

void TFcCustomCheckBox::InitState(TCheckBoxState value)
{
    if (state_ == value)
        return;
    state_ = value;
    UpdateDisplay();
    TellMarkChanged();
}

void TFcCustomCheckBox::ChangeState()
{
    switch (state_) {
    // Cycle: unchecked goes to grayed when allowed, else checked; grayed goes to checked; checked
    // goes to unchecked.
    case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
    }
}

QImage TFcCustomCheckBox::SelectGlyph()
{
    const bool enabled = isEnabled();
    if (UseCustomGlyphs()) {
        // The state is the cell offset within a row of three; a disabled checked box is 1 + 6 = 7.
        // Disabled wins over pressed.
        const int cell = static_cast<int>(state_) + (!enabled ? 6 : Pressed() ? 3 : 0);
        return ExtractGlyph(cell);
    }
    if (ThemeServices()->GetThemesEnabled()) {
        // Rows: normal, hot, pressed, disabled; columns by state.
        static constexpr TThemedButton kElements[4][3] = {
            {tbCheckBoxUncheckedNormal, tbCheckBoxCheckedNormal, tbCheckBoxMixedNormal},
            {tbCheckBoxUncheckedHot, tbCheckBoxCheckedHot, tbCheckBoxMixedHot},
            {tbCheckBoxUncheckedPressed, tbCheckBoxCheckedPressed, tbCheckBoxMixedPressed},
            {tbCheckBoxUncheckedDisabled, tbCheckBoxCheckedDisabled, tbCheckBoxMixedDisabled}};
        const int row = !enabled ? 3 : Pressed() ? 2 : MouseOverMark() ? 1 : 0;
        // The state doubles as the column index of the table above.
        const TThemedElementDetails details = GetElementDetails(kElements[row][state_]);
        QImage dest = MakeBitmap(GlyphWidth(), GlyphHeight(), Color());
        TFcCanvas canvas(dest);
        // The parent's background is drawn first so the themed mark's edges blend with what is
        // behind it.
        ThemeServices()->DrawParentBackground(this, canvas, &details, true);
        ThemeServices()->DrawElement(canvas, details, {0, 0, GlyphWidth(), GlyphHeight()});
        return dest;
    }
    if (HotTrack()) {
        const TFcGlyphTemplate which = state_ == cbChecked ? gtCheckChecked
                                       : state_ == cbGrayed ? gtCheckGrayed
                                                            : gtCheckUnchecked;
        return HotTrackGlyph(which, false);
    }
    return ClassicMark(false, state_, Pressed(), enabled, TransparentColor());
}

bool TFcCustomCheckBox::DialogChar(QChar character, Qt::KeyboardModifiers)
{
    if (!IsAccel(character, Caption()) || !CanFocus())
        return false;
    setFocus(Qt::ShortcutFocusReason);
    // The state changes only if focus really arrived.
    if (hasFocus()) {
        ChangeState();
        UpdateDisplay();
    }
    return true;
}

void TFcCustomCheckBox::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeat is ignored, and Alt+Space goes to the base class. The press only shows the
    // pressed mark; the state changes on release.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && !(event->modifiers() & Qt::AltModifier)) {
        spaceDown_ = true;
        SetPressedMark(true);
        UpdateDisplay();
        event->accept();
        return;
    }
    // Escape while Space is held cancels the pending change, so the later release does not toggle.
    if (event->key() == Qt::Key_Escape && spaceDown_) {
        spaceDown_ = false;
        SetPressedMark(false);
        UpdateDisplay();
        event->accept();
        return;
    }
    TFcCustomGlyphButton::keyPressEvent(event);
}

void TFcCustomCheckBox::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        SetPressedMark(false);
        // Only a release matching a press seen here toggles; the pressed mark is cleared either
        // way.
        if (spaceDown_) {
            spaceDown_ = false;
            ChangeState();
        }
        UpdateDisplay();
        event->accept();
        return;
    }
    TFcCustomGlyphButton::keyReleaseEvent(event);
}

}  // namespace tw::controls
