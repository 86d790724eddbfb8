/*
 * Two number controls. TFcSpinEdit keeps its number as the edit's text. Its spin pair, the keys
 * and the wheel all call IncValue/DecValue, which ask CanChange (OnChanging), rewrite the text
 * through SetValue (clamped by CheckValue, formatted with Decimals) and then report OnButtonClick.
 * Leaving the edit parses the text again and writes it back clamped. TFcSpinner keeps its integer
 * in range_, whose CanChange and Changed hooks lead to OnChanging and OnChange. A held mouse
 * button starts a repeat timer that steps whichever button pointer_ is over, and the release steps
 * once more and stops it.
 */
#include "controls/entry/fcspinedit.h"

#include "controls/entry/fcentryaccessible.h"

#include "controls/edits/fcentrybeep.h"
#include "controls/entry/fcnumericedit.h"
#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fccolor.h"
#include "controls/foundation/fcimagelist.h"
#include "controls/foundation/fctextmetrics.h"
#include "controls/foundation/fcthemesrv.h"
#include "platform/datetime/localenumbers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace tw::controls {

// ---------------------------------------------------------------------------
// TFcSpinEdit

TFcSpinEdit::TFcSpinEdit(QWidget* parent) : TFcCustomEdit(parent), TFcNumberEditRange(100)
{
    RegisterEntryAccessibility();
    resize(47, height());
    buttons_ = new TFcSpinButtons(this);
    buttons_->resize(17, 17);
    buttons_->SetFocusControl(this);
    // The edit paints under the pair (which covers it again), so that its
    // own clip stays one rectangle rather than a frame around the pair.
    buttons_->setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The pair only reports clicks; stepping, clamping and the OnChanging veto all happen in
    // IncValue/DecValue.
    buttons_->OnUpRightClick = [this](TFcSpinButtons*) { IncValue(increment_); };
    buttons_->OnDownLeftClick = [this](TFcSpinButtons*) { DecValue(increment_); };
    buttons_->show();
    // After the framed edit's own layout, the edge and the margins are ours.
    std::function<void()> resized = Framing().Resized;
    Framing().Resized = [this, resized] {
        if (resized)
            resized();
        ChooseEdge();
    };
    std::function<void(bool)> applyFrame = Framing().ApplyFrameMode;
    Framing().ApplyFrameMode = [this, applyFrame](bool custom) {
        if (applyFrame)
            applyFrame(custom);
        ChooseEdge();
    };
    // Runs once now so the edge, the pair and the text margins are set before the first resize or
    // frame change.
    ChooseEdge();
}

void TFcSpinEdit::ChooseEdge()
{
    // The classic edge is drawn by paintEvent, so the Qt frame is turned off to keep two borders
    // from stacking.
    classicEdge_ = !Framing().CustomFrame() && !ThemeServices()->GetThemesEnabled();
    if (classicEdge_)
        setFrame(false);
    ResizeButtons();
}

void TFcSpinEdit::paintEvent(QPaintEvent* event)
{
    // The base edit paints first and the edge goes over it, so the edge's outer two pixels are
    // never covered by the text area.
    TFcCustomEdit::paintEvent(event);
    if (!classicEdge_)
        return;
    QPainter p(this);
    const int w = width();
    const int h = height();
    // Outer: shadow above and left, highlight below and right; inner: dark
    // shadow and light. One-pixel rectangles: the raster engine fills them
    // straight, where each line went through the stroker.
    p.fillRect(0, 0, w - 1, 1, ToQColor(clBtnShadow));
    p.fillRect(0, 0, 1, h - 1, ToQColor(clBtnShadow));
    p.fillRect(0, h - 1, w, 1, ToQColor(clBtnHighlight));
    p.fillRect(w - 1, 0, 1, h, ToQColor(clBtnHighlight));
    p.fillRect(1, 1, w - 3, 1, ToQColor(cl3DDkShadow));
    p.fillRect(1, 1, 1, h - 3, ToQColor(cl3DDkShadow));
    p.fillRect(1, h - 2, w - 2, 1, ToQColor(cl3DLight));
    p.fillRect(w - 2, 1, 1, h - 2, ToQColor(cl3DLight));
}

TFcControlButton* TFcSpinEdit::GetButton(int index) const
{
    return index == 1 ? buttons_->DownLeftButton() : buttons_->UpRightButton();
}

double TFcSpinEdit::CheckValue(double value) const
{
    return Clamped(value);
}

// Has a side effect: an empty text with no blank allowed is replaced by Min's text before it is
// parsed. A text that does not parse gives Min and is left as it is.
double TFcSpinEdit::Value()
{
    try {
        if (text().isEmpty()) {
            if (AllowBlank())
                return BlankValue();
            setText(QString::fromStdString(tw::locale::FloatToStr(Min())));
        }
        return tw::locale::StrToFloat(text().toStdString());
    } catch (const tw::locale::EConvertError&) {
        return Min();
    }
}

void TFcSpinEdit::SetValue(double value)
{
    // For Decimals = 2, 3.14159 is shown as "3.14"; with Min 0 and Max 100, 250 is shown as "100".
    setText(QString::fromStdString(tw::locale::FloatToStrF(CheckValue(value), decimals_)));
}

void TFcSpinEdit::RangeChanged()
{
    // Reading and rewriting the value clamps the shown text to the new bounds right away, not only
    // when the edit is left.
    SetValue(Value());
    update();
}

void TFcSpinEdit::SetDecimals(int value)
{
    if (value == decimals_)
        return;
    decimals_ = value;
    // The text is rewritten at once with the new number of digits.
    SetValue(Value());
}

void TFcSpinEdit::SetIntegersOnly(bool value)
{
    // Switching on forces Decimals to 0 and rounds the shown value. Switching off leaves Decimals
    // at 0, so fractions only show once SetDecimals is called.
    integersOnly_ = value;
    if (value) {
        decimals_ = 0;
        SetValue(std::round(Value()));
    }
}

void TFcSpinEdit::SetSpinButtonWidth(int value)
{
    // Negative widths become 0, and an unchanged width skips the relayout.
    if (value < 0)
        value = 0;
    if (value == buttonWidth_)
        return;
    buttonWidth_ = value;
    ResizeButtons();
    update();
}

void TFcSpinEdit::SetOrientation(TOrientation value)
{
    buttons_->SetOrientation(value);
    ResizeButtons();
}

void TFcSpinEdit::SetFlatSpinButtons(bool value)
{
    flatSpinButtons_ = value;
    ResizeButtons();
    UpdateButtonLook();
}

bool TFcSpinEdit::CanChange()
{
    // The handler starts from true and vetoes a step by setting it false.
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

void TFcSpinEdit::DoButtonClick(TSpinButtonType button)
{
    if (OnButtonClick)
        OnButtonClick(this, button);
}

void TFcSpinEdit::IncValue(double amount)
{
    // A read-only edit refuses every step with a beep, whether it comes from a button, a key or
    // the wheel.
    if (isReadOnly()) {
        EntryBeep();
        return;
    }
    // OnButtonClick fires with sbUp after any allowed step, including keyboard and wheel steps,
    // and also when clamping left the value unchanged.
    if (CanChange()) {
        SetValue(Value() + amount);
        DoButtonClick(sbUp);
    }
}

void TFcSpinEdit::DecValue(double amount)
{
    if (isReadOnly()) {
        EntryBeep();
        return;
    }
    if (CanChange()) {
        SetValue(Value() - amount);
        DoButtonClick(sbDown);
    }
}

bool TFcSpinEdit::IsValidChar(QChar key)
{
    // The shared key rules see the current text, caret and selection, so a second sign or
    // separator is refused; with AllowKeyEdit off, typing is refused.
    return IsValidSpinKey(key, KeyContextOf(this, integersOnly_), allowKeyEdit_);
}

bool TFcSpinEdit::TakesPasted(QString& text, QString& why)
{
    // The paste is rewritten the way typed keys would take it; a refusal leaves its reason in why.
    // The base edit then gets the filtered text, not the raw clipboard.
    const std::optional<QString> number =
        PastedNumberText(text, KeyContextOf(this, integersOnly_), false, why, SpinKeys{allowKeyEdit_});
    if (!number)
        return false;
    text = *number;
    return TFcCustomEdit::TakesPasted(text, why);
}

void TFcSpinEdit::ResizeButtons()
{
    // A horizontal pair sits side by side, so it needs two button widths.
    const int pairWidth = buttons_->Orientation() == orHorizontal ? 2 * buttonWidth_ : buttonWidth_;
    const int minHeight = GetMinFontHeight(font());
    // An edit too short for its font grows first and lays nothing out here; the resize brings a
    // resizeEvent whose ResizeButtons places the pair at the new height.
    if (minHeight > height()) {
        resize(width(), minHeight);
        return;
    }
    const bool framed = hasFrame() || FrameVisible() || classicEdge_;
    const TRect r = SpinButtonsRect(width(), height(), pairWidth, layoutDirection() == Qt::RightToLeft, framed,
        UseThemes());
    // The client area starts inside the 2-pixel border.
    const int inset = framed ? 2 : 0;
    // For 47×21, a 17-wide pair, framed and unthemed: SpinButtonsRect gives left 26, top 0, 17×18,
    // so the pair lands at (28, 2) and is 17×16. The max keeps a very short edit from getting a
    // negative height.
    buttons_->setGeometry(r.Left + inset, r.Top + inset, r.Width(), std::max(0, r.Height() - inset));
    SetEditRect();
}

void TFcSpinEdit::SetEditRect()
{
    // The text margin on the pair's side leaves its width plus a 2-pixel gap, so with 17-wide
    // buttons and the 2-pixel inset the text stops 21 pixels from that edge; right-to-left mirrors
    // it.
    const int w = buttons_->width() + 2;
    // The library's frame and the classic edge both take 2 pixels a side.
    const int inset = classicEdge_ || Framing().CustomFrame() ? 2 : 0;
    if (layoutDirection() == Qt::RightToLeft)
        setTextMargins(inset + w, inset, inset, inset);
    else
        setTextMargins(inset, inset, inset + w, inset);
}

void TFcSpinEdit::UpdateButtonLook()
{
    // Only flat spin buttons change look. Themed, they rise while the edit is focused or hovered.
    // Unthemed, they stay flat and only their colour marks the active state.
    if (!flatSpinButtons_)
        return;
    const bool active = hasFocus() || underMouse();
    if (UseThemes()) {
        buttons_->SetFlat(!active);
        buttons_->SetColor(Color());
    } else {
        buttons_->SetFlat(true);
        buttons_->SetColor(active ? FlatButtonColor() : Color());
    }
}

void TFcSpinEdit::keyPressEvent(QKeyEvent* event)
{
    // With key editing off or a read-only edit, Cut is swallowed silently. Paste still goes
    // through InsertText so that TakesPasted refuses it with a reason instead of a bare beep.
    const bool clipboard = event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
    if (clipboard && (!allowKeyEdit_ || isReadOnly())) {
        event->accept();
        // Refused in words as every other way a text comes in (TakesPasted).
        if (event->matches(QKeySequence::Paste) && !isReadOnly())
            InsertText(QApplication::clipboard()->text());
        return;
    }
    switch (event->key()) {
    case Qt::Key_Delete:
        // Without key editing, Delete would change the number outside IncValue/DecValue, so it is
        // refused.
        if (!allowKeyEdit_) {
            EntryBeep();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Up: IncValue(increment_); event->accept(); return;
    case Qt::Key_Down:
        // Alt+Down goes on to the base edit instead of stepping.
        if (event->modifiers() & Qt::AltModifier)
            break;
        DecValue(increment_);
        event->accept();
        return;
    case Qt::Key_PageUp: IncValue(pageSize_); event->accept(); return;
    case Qt::Key_PageDown: DecValue(pageSize_); event->accept(); return;
    default: break;
    }
    const QChar key = TypedChar(event);
    const bool enter = key == u'\r';
    // Only typed characters are checked; keys that type nothing, and Ctrl combinations, give a
    // null character and pass. Enter skips the check when TabOnEnter is on, so the base edit can
    // move the focus.
    if (!key.isNull() && !(enter && TabOnEnter()) && !IsValidChar(key)) {
        EntryBeep();
        event->accept();
        return;
    }
    TFcCustomEdit::keyPressEvent(event);
}

void TFcSpinEdit::wheelEvent(QWheelEvent* event)
{
    // Only the wheel's direction counts: a delta of 240 still steps once. Ctrl makes the step
    // PageSize.
    const int delta = event->angleDelta().y();
    if (delta != 0) {
        const double step = event->modifiers() & Qt::ControlModifier ? pageSize_ : increment_;
        if (delta > 0)
            IncValue(step);
        else
            DecValue(step);
    }
    // The event is always accepted, so a parent scroll area does not scroll while the pointer is
    // over the edit.
    event->accept();
}

void TFcSpinEdit::focusInEvent(QFocusEvent* event)
{
    TFcCustomEdit::focusInEvent(event);
    // Focus changes the flat buttons' look, and the margins are set again after the base edit's
    // own focus handling.
    SetEditRect();
    UpdateButtonLook();
}

void TFcSpinEdit::focusOutEvent(QFocusEvent* event)
{
    TFcCustomEdit::focusOutEvent(event);
    SetEditRect();
    UpdateButtonLook();
    // Its own menu is no leave: the text stays as the user left it for the menu's Paste.
    if ((AllowBlank() && text().isEmpty()) || event->reason() == Qt::PopupFocusReason)
        return;
    // A text that does not parse becomes Min. Any other text is clamped and reformatted, so "250"
    // with Max 100 becomes "100".
    double v = Min();
    try {
        v = tw::locale::StrToFloat(text().toStdString());
    } catch (const tw::locale::EConvertError&) {
    }
    SetValue(v);
}

void TFcSpinEdit::resizeEvent(QResizeEvent* event)
{
    TFcCustomEdit::resizeEvent(event);
    // The pair follows every size change; its place depends on the full outer size.
    ResizeButtons();
}

void TFcSpinEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Its Paste goes the way Ctrl+V goes, through the number's rules.
    if (allowKeyEdit_ && !isReadOnly()) {
        // This menu's Paste goes through TakesPasted like Ctrl+V, so it can stay enabled.
        ShowOneLineMenu(this, event);
        return;
    }
    QMenu* menu = createStandardContextMenu();
    if (!allowKeyEdit_ || isReadOnly()) {
        for (QAction* action : menu->actions())
            if (action->objectName() == u"edit-paste" || action->objectName() == u"edit-cut"
                || action->objectName() == u"edit-delete")
                action->setEnabled(false);
    }
    // The menu pops up without blocking and deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TFcSpinEdit::changeEvent(QEvent* event)
{
    TFcCustomEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // The pair is enabled and disabled with the edit, so it cannot step a disabled edit.
        buttons_->SetAllEnabled(isEnabled());
        SetEditRect();
    } else if (event->type() == QEvent::FontChange) {
        SetEditRect();
    }
}

void TFcSpinEdit::MouseEnter()
{
    // Hovering counts as active for flat spin buttons.
    TFcCustomEdit::MouseEnter();
    UpdateButtonLook();
}

void TFcSpinEdit::MouseLeave()
{
    TFcCustomEdit::MouseLeave();
    UpdateButtonLook();
}

// ---------------------------------------------------------------------------
// TFcSpinner

TFcSpinner::TFcSpinner(QWidget* parent) : TFcControl(parent)
{
    RegisterEntryAccessibility();
    resize(80, 18);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    SetColor(clWindow);
    // SetValue and the steps go through range_, which offers the next value to OnChanging before
    // taking it. After a change, Changed repaints and fires OnChange.
    range_.CanChange = [this](int next) {
        bool allow = true;
        if (OnChanging)
            OnChanging(this, next, allow);
        return allow;
    };
    range_.Changed = [this] {
        update();
        if (OnChange)
            OnChange(this);
    };
}

TFcSpinner::~TFcSpinner() = default;

void TFcSpinner::SetValue(int value)
{
    range_.SetValue(value);
}

void TFcSpinner::SetMin(int value)
{
    range_.SetMin(value);
    update();
}

void TFcSpinner::SetMax(int value)
{
    range_.SetMax(value);
    update();
}

void TFcSpinner::SetCheckRange(bool value)
{
    range_.SetCheckRange(value);
}

void TFcSpinner::SetButtonColor(TColor value)
{
    if (value != buttonColor_) {
        buttonColor_ = value;
        update();
    }
}

void TFcSpinner::SetButtonWidth(int value)
{
    if (value != buttonWidth_) {
        buttonWidth_ = value;
        update();
    }
}

void TFcSpinner::SetFrameColor(TColor value)
{
    if (value != frameColor_) {
        frameColor_ = value;
        update();
    }
}

void TFcSpinner::SetImages(TFcImageList* images)
{
    images_ = images;
    // Images may widen the buttons or heighten the control, and need a repaint even when the size
    // is kept.
    CheckMinSize();
    update();
}

void TFcSpinner::SetImageIndex(TFcButtonType button, int index)
{
    // The reference picks the field to write, so one compare-and-set serves both buttons.
    int& slot = button == btMinus ? imageMinus_ : imagePlus_;
    if (slot != index) {
        slot = index;
        update();
    }
}

void TFcSpinner::CheckMinSize()
{
    if (!images_)
        return;
    if (images_->Width() > buttonWidth_)
        buttonWidth_ = images_->Width() + 4;
    if (images_->Height() > height())
        resize(width(), images_->Height() + 4);
}

TFcSpinnerPart TFcSpinner::PartUnderPointer() const
{
    // Uses the last pointer position, not a fresh one, so the timer steps whichever button the
    // pointer has moved onto while the mouse is held.
    return SpinnerPartAt(pointer_.x(), pointer_.y(), width(), height(), buttonWidth_);
}

void TFcSpinner::Paint(TFcCanvas& canvas)
{
    canvas.Pen.Color = frameColor_;
    // A disabled spinner is painted on the button face, with its value in the shadow colour.
    if (isEnabled()) {
        canvas.Brush.Color = Color();
        canvas.FontColor = FontColor();
    } else {
        canvas.Brush.Color = clBtnFace;
        canvas.FontColor = clBtnShadow;
    }
    canvas.TextAlign = TA_CENTER;
    TRect box = SpinnerValueRect(width(), height(), buttonWidth_);
    canvas.Rectangle(box);
    // The value text and the focus rectangle go one pixel inside the outline.
    box = box.Inflated(-1, -1);
    // The box is filled already: the text goes on without a background.
    canvas.BkMode = TBkMode::Transparent;
    const QString text = QString::number(Value());
    // With TA_CENTER the x is the text's centre, so the value sits centred on the whole control.
    canvas.TextRect(box, width() / 2, (height() - canvas.TextHeight(text)) / 2, text);
    DrawButton(canvas, btMinus, minusDown_, SpinnerMinusRect(width(), height(), buttonWidth_));
    DrawButton(canvas, btPlus, plusDown_, SpinnerPlusRect(width(), height(), buttonWidth_));
    if (hasFocus()) {
        canvas.Brush.Style = TBrushStyle::Clear;
        canvas.Pen.Color = clWindowText;
        canvas.Pen.Style = TPenStyle::Dot;
        canvas.Rectangle(box);
        canvas.Pen.Style = TPenStyle::Solid;
        canvas.Brush.Style = TBrushStyle::Solid;
    }
}

void TFcSpinner::DrawButton(TFcCanvas& canvas, TFcButtonType button, bool down, const TRect& rect)
{
    // A held button is filled with the shadow colour to look pressed.
    canvas.Brush.Color = down ? clBtnShadow : buttonColor_;
    canvas.Pen.Color = frameColor_;
    canvas.Rectangle(rect);
    const TColor symbol = isEnabled() ? SystemColor(COLOR_ACTIVECAPTION) : clBtnShadow;
    canvas.Pen.Color = symbol;
    canvas.Brush.Color = symbol;
    const int index = ImageIndex(button);
    // An image is drawn only for an index inside the list. Otherwise bars are drawn: minus is a
    // 2-pixel bar 4 pixels inside the button's sides, and plus adds a vertical bar. With width and
    // height 18, minus is {4, 8, 14, 10} and plus's vertical bar half-length is 18/2 - 4 = 5.
    if (images_ && index >= 0 && index < images_->Count()) {
        const int x = rect.Left + rect.Width() / 2 - images_->Width() / 2;
        const int y = rect.Top + rect.Height() / 2 - images_->Height() / 2;
        canvas.Draw(x, y, images_->Image(index));
    } else {
        const int mid = height() / 2;
        if (button == btMinus) {
            canvas.FillRect({4, mid - 1, buttonWidth_ - 4, mid + 1});
        } else {
            canvas.FillRect({width() - buttonWidth_ + 4, mid - 1, width() - 4, mid + 1});
            const int x = width() - buttonWidth_ / 2;
            const int half = buttonWidth_ / 2 - 4;
            canvas.FillRect({x - 1, mid - half, x + 1, mid + half});
        }
    }
    // Pen and brush go back to the window defaults for whatever draws after the buttons.
    canvas.Pen.Color = clWindowText;
    canvas.Brush.Color = clWindow;
}

void TFcSpinner::mousePressEvent(QMouseEvent* event)
{
    TFcControl::mousePressEvent(event);
    // The press takes focus and records the pointer even for other buttons, but only the left
    // button presses.
    setFocus(Qt::MouseFocusReason);
    pointer_ = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    const TFcSpinnerPart part = SpinnerPartAt(event->position().toPoint().x(), event->position().toPoint().y(),
        width(), height(), buttonWidth_);
    if (part == TFcSpinnerPart::None)
        return;
    minusDown_ = part == TFcSpinnerPart::Minus;
    plusDown_ = part == TFcSpinnerPart::Plus;
    // The timer is made on the first press and kept. A factory, when set, supplies it so tests can
    // tick it by hand.
    if (!timer_) {
        timer_ = timerFactory_ ? timerFactory_() : std::make_unique<TFcQtRepeatTimer>();
        timer_->OnTick = [this] { TimerExpired(); };
    }
    // A press does not step by itself; the first repeat comes after 400 ms and the click's own
    // step comes on release.
    timer_->Start(kInitialRepeatDelay);
    update();
}

void TFcSpinner::TimerExpired()
{
    // After the first tick the timer repeats every 100 ms.
    timer_->SetInterval(kRepeatInterval);
    try {
        switch (PartUnderPointer()) {
        case TFcSpinnerPart::Plus: IncValue(increment_); break;
        case TFcSpinnerPart::Minus: DecValue(increment_); break;
        case TFcSpinnerPart::None: break;
        }
    } catch (...) {
        // If a step throws, for example from a change handler, the timer is stopped before the
        // exception goes on, so it does not keep stepping.
        timer_->Stop();
        throw;
    }
}

void TFcSpinner::mouseMoveEvent(QMouseEvent* event)
{
    TFcControl::mouseMoveEvent(event);
    pointer_ = event->position().toPoint();
    UpdateCursor(event->position().toPoint());
}

void TFcSpinner::UpdateCursor(const QPoint& pos)
{
    if (SpinnerPartAt(pos.x(), pos.y(), width(), height(), buttonWidth_) != TFcSpinnerPart::None)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TFcSpinner::mouseReleaseEvent(QMouseEvent* event)
{
    TFcControl::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    // The release steps at the release point, even after a held repeat, and steps the other button
    // if the pointer ended there.
    switch (SpinnerPartAt(p.x(), p.y(), width(), height(), buttonWidth_)) {
    case TFcSpinnerPart::Plus: IncValue(increment_); break;
    case TFcSpinnerPart::Minus: DecValue(increment_); break;
    case TFcSpinnerPart::None: break;
    }
    if (timer_)
        timer_->Stop();
    minusDown_ = plusDown_ = false;
    update();
}

void TFcSpinner::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0) {
        // Integer steps, the same for Ctrl+wheel as for PageSize keys.
        const int step = event->modifiers() & Qt::ControlModifier ? pageSize_ : increment_;
        if (delta > 0)
            IncValue(step);
        else
            DecValue(step);
    }
    event->accept();
}

void TFcSpinner::keyPressEvent(QKeyEvent* event)
{
    // Plus and Minus step only from the keypad; from the main keys they go to the base control.
    // Left and Right step like Down and Up.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right: IncValue(increment_); break;
    case Qt::Key_Down:
    case Qt::Key_Left: DecValue(increment_); break;
    case Qt::Key_Plus:
        if (!keypad)
            return TFcControl::keyPressEvent(event);
        IncValue(increment_);
        break;
    case Qt::Key_Minus:
        if (!keypad)
            return TFcControl::keyPressEvent(event);
        DecValue(increment_);
        break;
    case Qt::Key_PageUp: IncValue(pageSize_); break;
    case Qt::Key_PageDown: DecValue(pageSize_); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves the focus only with TabOnEnter; otherwise the base control gets it.
        if (!tabOnEnter_)
            return TFcControl::keyPressEvent(event);
        focusNextChild();
        break;
    default: return TFcControl::keyPressEvent(event);
    }
    event->accept();
}

void TFcSpinner::focusInEvent(QFocusEvent* event)
{
    TFcControl::focusInEvent(event);
    // The focus rectangle is painted only while focused, so both focus changes repaint.
    update();
}

void TFcSpinner::focusOutEvent(QFocusEvent* event)
{
    TFcControl::focusOutEvent(event);
    update();
}

}  // namespace tw::controls
