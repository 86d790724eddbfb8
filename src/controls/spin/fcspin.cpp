/*
 * Implements the rapid-fire button and the spin pair. A left press on the rapid-fire button starts
 * a repeat timer, made by TimerFactory or a Qt one, at InitialDelay. Each tick then switches the
 * timer to Delay and clicks while the press is still held over the button. Space clicks at once on
 * every press, so the keyboard's own repeat does the repeating. The spin pair owns two control
 * buttons, sends their clicks to UpRightClick or DownLeftClick, places them with SpinPartRects and
 * paints their pictures itself; a press on a part first moves the focus.
 */
#include "controls/spin/fcspin.h"

#include "controls/foundation/fccommon.h"
#include "controls/spin/fcspinaccessible.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tw::controls {

// ---------------------------------------------------------------- rapid fire

TFcRapidFireButton::TFcRapidFireButton(QWidget* parent) : TFcSpeedButton(parent)
{
    RegisterSpinAccessibility();
    SetFlat(false);
}

TFcRapidFireButton::~TFcRapidFireButton() = default;

QSize TFcRapidFireButton::sizeHint() const
{
    const QString text = StripAccelerator(Caption());
    // Width of one glyph frame: the image width divided by NumGlyphs, with max(1, …) guarding
    // against zero; a 64-wide image with 4 glyphs gives 16.
    const int glyph = Glyph().isNull() ? 0 : Glyph().width() / std::max(1, NumGlyphs());
    if (text.isEmpty())
        return {std::max(23, glyph + 8), std::max(22, Glyph().height() + 8)};
    const QFontMetrics metrics(font());
    // Text advance, plus the glyph and a 4-pixel gap when there is one, plus 5 pixels each side
    // and 8 more; text 40 wide with a 16-wide glyph gives 40 + 20 + 10 + 8 = 78, above the 75
    // minimum.
    const int w = metrics.horizontalAdvance(text) + (glyph > 0 ? glyph + 4 : 0) + 2 * 5 + 8;
    const int h = std::max(metrics.height(), Glyph().height()) + 2 * 5;
    return {std::max(75, w), std::max(25, h)};
}

void TFcRapidFireButton::TextChanged()
{
    // A new caption changes sizeHint, so layouts must ask for it again.
    updateGeometry();
    TFcSpeedButton::TextChanged();
}

void TFcRapidFireButton::SetRapidFireStyles(TFcRapidFireStyles value)
{
    if (value == styles_)
        return;
    styles_ = value;
    update();
}

void TFcRapidFireButton::mousePressEvent(QMouseEvent* event)
{
    TFcSpeedButton::mousePressEvent(event);
    // The base press runs in every case; the timer starts only for an enabled button, a left press
    // and rfAllowTimer set.
    if (!(styles_ & RapidFireBit(rfAllowTimer)) || event->button() != Qt::LeftButton || !isEnabled())
        return;
    if (!timer_) {
        // The timer is made lazily on the first such press and then reused, so TimerFactory is
        // read only once.
        timer_ = TimerFactory ? TimerFactory() : std::make_unique<TFcQtRepeatTimer>();
        timer_->OnTick = [this] { TimerExpired(); };
    }
    // The first tick waits InitialDelay; each tick then sets Delay, giving 400, 100, 100, … ms
    // with the defaults.
    timer_->Start(initialDelay_);
}

void TFcRapidFireButton::TimerExpired()
{
    timer_->SetInterval(delay_);
    // Pressed and still holding the mouse: dragging off keeps the timer but
    // stops the clicks until the pointer comes back.
    if (!(Pressed() && dragging_))
        return;
    // When a click throws, the timer is stopped before rethrowing, so it does not keep ticking
    // into a failing handler.
    try {
        Click();
    } catch (...) {
        timer_->Stop();
        throw;
    }
}

void TFcRapidFireButton::mouseReleaseEvent(QMouseEvent* event)
{
    TFcSpeedButton::mouseReleaseEvent(event);
    // Stopping ends the repeat; the timer object stays for the next press.
    if (timer_ && timer_->Active())
        timer_->Stop();
}

void TFcRapidFireButton::keyPressEvent(QKeyEvent* event)
{
    // Each Space press without Alt clicks at once, auto-repeated presses included. Accepting it
    // keeps the key from the base class.
    if (event->key() == Qt::Key_Space && !(event->modifiers() & Qt::AltModifier) && isEnabled()) {
        event->accept();
        spaceHeld_ = true;
        Click();
        return;
    }
    TFcSpeedButton::keyPressEvent(event);
}

void TFcRapidFireButton::keyReleaseEvent(QKeyEvent* event)
{
    // The keyboard's repeat releases the key before each repeated press.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        spaceHeld_ = false;
    TFcSpeedButton::keyReleaseEvent(event);
}

void TFcRapidFireButton::focusInEvent(QFocusEvent* event)
{
    TFcSpeedButton::focusInEvent(event);
    update();
}

void TFcRapidFireButton::focusOutEvent(QFocusEvent* event)
{
    // Its release goes to another window.
    spaceHeld_ = false;
    TFcSpeedButton::focusOutEvent(event);
    update();
}

void TFcRapidFireButton::Paint(TFcCanvas& canvas)
{
    TFcSpeedButton::Paint(canvas);
    // The keyboard's button shows where the focus is.
    if ((styles_ & RapidFireBit(rfFocusRect)) || hasFocus()) {
        TRect r{3, 3, width() - 3, height() - 3};
        if (Pressed())
            r = r.Moved(1, 1);
        DrawFocusBorder(canvas, r.Inflated(1, 1));
    }
}

void TFcRapidFireButton::SetScrollStyle(TFcScrollStyle value)
{
    if (value == scrollStyle_)
        return;
    scrollStyle_ = value;
    // Clearing first leaves scsNone with no arrow; every other style builds a fresh one.
    SetGlyph(QImage());
    if (value != scsNone)
        BuildArrowGlyph();
    update();
}

void TFcRapidFireButton::changeEvent(QEvent* event)
{
    TFcSpeedButton::changeEvent(event);
    // Disabling the button clears spaceHeld_, so Held() turns false.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        spaceHeld_ = false;
    // The drawn arrow depends on isEnabled(), so an enable change rebuilds it.
    if (event->type() == QEvent::EnabledChange && scrollStyle_ != scsNone)
        BuildArrowGlyph();
}

void TFcRapidFireButton::BuildArrowGlyph()
{
    // A 17 x 17 button face, lowered when Down(), with the arrow inside it, is drawn on a scratch
    // bitmap. ScrollArrowCut's region of it becomes the only glyph. scsUp falls to the default
    // dirUp.
    QImage scratch = MakeBitmap(17, 17, clBtnFace);
    {
        TFcCanvas canvas(scratch);
        const TRect face = DrawBorder(canvas, {0, 0, 17, 17}, Down() ? fsLowered : fsButtonUp);
        TDirection direction = dirUp;
        switch (scrollStyle_) {
        case scsLeft: direction = dirLeft; break;
        case scsRight: direction = dirRight; break;
        case scsDown: direction = dirDown; break;
        default: break;
        }
        DrawSpinArrow(canvas, face, uiWindows95, direction, Down(), isEnabled());
    }
    const TFcArrowCut cut = ScrollArrowCut(scrollStyle_);
    SetGlyph(scratch.copy(cut.From.x, cut.From.y, cut.Width, cut.Height));
    SetNumGlyphs(1);
}

// ---------------------------------------------------------------- spin pair

TFcSpinButtons::TFcSpinButtons(QWidget* parent) : TFcControl(parent)
{
    // The pair takes no focus of its own. Both parts exist before DefaultGlyphs and
    // AdjustDimensions use them.
    setFocusPolicy(Qt::NoFocus);
    upRight_ = CreateButton();
    downLeft_ = CreateButton();
    upRight_->setObjectName(QStringLiteral("UpRight"));
    downLeft_->setObjectName(QStringLiteral("DownLeft"));
    DefaultGlyphs();
    resize(16, 25);
    AdjustDimensions(16, 25);
}

TFcControlButton* TFcSpinButtons::CreateButton()
{
    auto* b = new TFcControlButton(this);
    // Each part repeats its click while held and has two glyph frames.
    b->SetRepeatClicks(true);
    b->SetNumGlyphs(2);
    // One paint of the pair draws both parts, rather than three widgets
    // each setting up a painter of its own.
    b->SetDrawnByParent(true);
    // Both parts share the same handlers; the sender tells them apart.
    b->OnClick = [this](TFcControl* sender) { BtnClickHandler(static_cast<TFcControlButton*>(sender)); };
    b->OnMouseDown = [this](TFcControlButton* sender, Qt::MouseButton button) { BtnMouseDownHandler(sender, button); };
    b->show();
    return b;
}

void TFcSpinButtons::DefaultGlyphs()
{
    // Only parts without a caller's glyph get the arrow style and accessible name that go with the
    // direction.
    const bool leftRight = direction_ == sdLeftRight;
    if (!upRightCustom_) {
        upRight_->SetStyle(leftRight ? cbsRight : cbsUp);
        upRight_->setAccessibleName(leftRight ? tr("Right") : tr("Up"));
    }
    if (!downLeftCustom_) {
        downLeft_->SetStyle(leftRight ? cbsLeft : cbsDown);
        downLeft_->setAccessibleName(leftRight ? tr("Left") : tr("Down"));
    }
}

void TFcSpinButtons::SetUpRightGlyph(const QImage& glyph)
{
    upRight_->SetGlyph(glyph);
    // A non-null glyph marks the part custom and drops its arrow style; a null one clears the mark
    // so DefaultGlyphs restores the arrow.
    upRightCustom_ = !glyph.isNull();
    if (upRightCustom_)
        upRight_->SetStyle(cbsNone);
    DefaultGlyphs();
}

void TFcSpinButtons::SetDownLeftGlyph(const QImage& glyph)
{
    downLeft_->SetGlyph(glyph);
    downLeftCustom_ = !glyph.isNull();
    if (downLeftCustom_)
        downLeft_->SetStyle(cbsNone);
    DefaultGlyphs();
}

void TFcSpinButtons::SetDirection(TSpinDirection value)
{
    if (value == direction_)
        return;
    direction_ = value;
    // Passing null images drops both caller glyphs, so a change of direction always brings the
    // matching arrows back.
    SetUpRightGlyph(QImage());
    SetDownLeftGlyph(QImage());
    update();
}

void TFcSpinButtons::SetOrientation(TOrientation value)
{
    if (value == orientation_)
        return;
    orientation_ = value;
    // Vertical halves the width and horizontal doubles it, so 16 x 25 vertical becomes 32 x 25
    // horizontal; the height stays.
    if (value == orVertical)
        resize(width() / 2, height());
    else
        resize(width() * 2, height());
    AdjustDimensions(width(), height());
    update();
}

void TFcSpinButtons::SetFlat(bool value)
{
    flat_ = value;
    upRight_->SetFlat(value);
    downLeft_->SetFlat(value);
}

void TFcSpinButtons::SetAllEnabled(bool value)
{
    setEnabled(value);
    upRight_->setEnabled(value);
    downLeft_->setEnabled(value);
}

void TFcSpinButtons::EnabledChanged()
{
    TFcControl::EnabledChanged();
}

void TFcSpinButtons::ColorChanged()
{
    // The parts take the pair's colour. The upRight_ check skips this before the parts exist.
    if (upRight_) {
        upRight_->SetColor(Color());
        downLeft_->SetColor(Color());
    }
    TFcControl::ColorChanged();
}

void TFcSpinButtons::SetTimerFactory(const TFcRepeatTimerFactory& factory)
{
    upRight_->TimerFactory = factory;
    downLeft_->TimerFactory = factory;
}

void TFcSpinButtons::AdjustDimensions(int width, int height)
{
    // Does nothing until both parts exist.
    if (!upRight_ || !downLeft_)
        return;
    // SpinPartRects splits the size into the two parts' rects according to the orientation.
    const TFcSpinParts parts = SpinPartRects(width, height, orientation_);
    const auto place = [](QWidget* w, const TRect& r) { w->setGeometry(r.Left, r.Top, r.Width(), r.Height()); };
    place(upRight_, parts.UpRight);
    place(downLeft_, parts.DownLeft);
}

void TFcSpinButtons::resizeEvent(QResizeEvent* event)
{
    TFcControl::resizeEvent(event);
    AdjustDimensions(width(), height());
}

void TFcSpinButtons::Paint(TFcCanvas& canvas)
{
    // The parts cover the pair but for the uncovered last row, which shows
    // the erased background.
    for (TFcControlButton* part : {upRight_, downLeft_})
        if (part->DrawnByParent() && part->isVisibleTo(this))
            canvas.Draw(part->x(), part->y(), part->Picture());
}

bool TFcSpinButtons::PaintsThroughCanvas() const
{
    // Falls back to the ordinary canvas path when the pair is transparent or when either part
    // paints itself.
    return Transparent() || !upRight_->DrawnByParent() || !downLeft_->DrawnByParent();
}

bool TFcSpinButtons::PaintParentArea(QPainter& painter, const QRect& area)
{
    // The pair's own paint below goes through its paint event.
    return PaintsThroughCanvas() && TFcControl::PaintParentArea(painter, area);
}

void TFcSpinButtons::paintEvent(QPaintEvent* event)
{
    if (PaintsThroughCanvas()) {
        TFcControl::paintEvent(event);
        return;
    }
    // The same pixels as Paint after the erase, put straight on the widget:
    // the pair is small and its parts' pictures are kept, so a picture of
    // its own in between would only copy every pixel once more.
    QPainter painter(this);
    // Fills with Color, then puts each visible part's picture at its position.
    painter.fillRect(rect(), ToQColor(Color()));
    for (TFcControlButton* part : {upRight_, downLeft_})
        if (part->isVisibleTo(this))
            painter.drawImage(part->pos(), part->Picture());
}

void TFcSpinButtons::UpRightClick()
{
    // The callback runs first, then the Qt signal; both fire on every click, repeated clicks
    // included.
    if (OnUpRightClick)
        OnUpRightClick(this);
    emit upRightClicked();
}

void TFcSpinButtons::DownLeftClick()
{
    if (OnDownLeftClick)
        OnDownLeftClick(this);
    emit downLeftClicked();
}

void TFcSpinButtons::BtnClickHandler(TFcControlButton* sender)
{
    // Any sender other than upRight_ is taken as downLeft_.
    if (sender == upRight_)
        UpRightClick();
    else
        DownLeftClick();
}

void TFcSpinButtons::BtnMouseDownHandler(TFcControlButton*, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    // The target is FocusControl when set, or else the pair itself when it takes tab focus (its
    // constructor sets NoFocus). Presses other than left ones are ignored.
    QWidget* target = nullptr;
    if (focusControl_)
        target = focusControl_;
    else if (focusPolicy() & Qt::TabFocus)
        target = this;
    // There is nothing to do when the target can't take tab focus, is disabled or hidden, or
    // already has the focus.
    if (!target || !(target->focusPolicy() & Qt::TabFocus) || !target->isEnabled() || !target->isVisible()
        || target->hasFocus())
        return;
    target->setFocus(Qt::MouseFocusReason);
    // The window's focus widget, not the application's: a press on a window
    // that is not yet active still goes ahead.
    if (target->window()->focusWidget() != target)
        throw EFcAbortPress{};
}

void TFcSpinButtons::keyPressEvent(QKeyEvent* event)
{
    // Up and Down click the parts, and the base handler still gets the key afterwards.
    if (event->key() == Qt::Key_Up)
        upRight_->Click();
    else if (event->key() == Qt::Key_Down)
        downLeft_->Click();
    TFcControl::keyPressEvent(event);
}

}  // namespace tw::controls
