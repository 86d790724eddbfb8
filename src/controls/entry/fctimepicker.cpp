/*
 * Shows a time of day on a clock face and lets the user set it with the mouse or keys. CalcRects
 * places the time row, clock, AM/PM items and Set button from the current font and size, and every
 * paint and mouse handler recomputes that layout. A press records which area was hit in the
 * *Pressed_ flags, a move drags the hour (left button) or minutes (right button) while
 * clockPressed_ is set, and a release commits only if the pointer is still over the area that was
 * pressed. The time lives in clock_, whose Changed callback feeds OnChange and a repaint. The
 * how-to hint is shown by DoHint while the cursor is over the clock, and hintTimer_ polls the
 * cursor so the hint is withdrawn once it leaves.
 */
#include "controls/entry/fctimepicker.h"

#include "controls/entry/fcentryaccessible.h"

#include "controls/foundation/fccolor.h"
#include "controls/foundation/fctextmetrics.h"
#include "platform/datetime/localetexts.h"
#include "platform/hint/hint.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>

#include <cmath>

namespace tw::controls {

TFcTimePicker::TFcTimePicker(QWidget* parent) : TFcCustomPanel(parent)
{
    RegisterEntryAccessibility();
    // This starting size is replaced by the AutoSize call at the end of the constructor.
    resize(160, 190);
    SetColor(clWindow);
    SetBorderOuter(fsLowered);
    SetFlatColorAdjustment(0);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, mouseMoveEvent would arrive only while a button is held, and the hint
    // could not follow a hovering cursor.
    setMouseTracking(true);
    // Any change clock_ reports, whether from the mouse, keys, SetTime or AM/PM, reaches OnChange
    // here and repaints.
    clock_.Changed = [this] {
        if (OnChange)
            OnChange(this);
        update();
    };
    // Once a hint is up, this re-runs DoHint every second with the live cursor position, so the
    // hint is hidden even when no move event reaches this widget.
    hintTimer_.setInterval(1000);
    QObject::connect(&hintTimer_, &QTimer::timeout, this, [this] { DoHint(mapFromGlobal(QCursor::pos())); });
    // Runs last so the final size follows the font and Set caption, not the fixed 160x190.
    AutoSize();
}

TFcTimePicker::~TFcTimePicker() = default;

void TFcTimePicker::SetIsPopup(bool value)
{
    isPopup_ = value;
    // Qt gives the focus on a press by the policy, before the press arrives.
    setFocusPolicy(value ? Qt::TabFocus : Qt::StrongFocus);
}

void TFcTimePicker::SetTime(TDateTime value)
{
    // No OnChange call is needed here; any change clock_ reports reaches OnChange through the
    // Changed callback set in the constructor.
    clock_.SetTime(value);
}

QString TFcTimePicker::AMText() const
{
    // An empty stored caption falls back to the default text for drawing and measuring; DialogChar
    // reads the stored caption, so the default has no accelerator.
    return captionAM_.isEmpty() ? QStringLiteral("AM") : captionAM_;
}

QString TFcTimePicker::PMText() const
{
    return captionPM_.isEmpty() ? QStringLiteral("PM") : captionPM_;
}

QString TFcTimePicker::SetText() const
{
    return captionSet_.isEmpty() ? QStringLiteral("Set") : captionSet_;
}

QString TFcTimePicker::HowToUseText() const
{
    if (!howToUse_.isEmpty())
        return howToUse_;
    // The \r separators are turned into line breaks by DoHint before showing.
    return QStringLiteral("Left-click to set Hour\rRight-click to set Minute\r    Ctrl key restricts to 5 minutes");
}

void TFcTimePicker::SetCaptionAM(const QString& value)
{
    if (value != captionAM_) {
        captionAM_ = value;
        // AutoSize calls resize, so a caption change also discards any size set since.
        AutoSize();
    }
}

void TFcTimePicker::SetCaptionPM(const QString& value)
{
    if (value != captionPM_) {
        captionPM_ = value;
        AutoSize();
    }
}

void TFcTimePicker::SetCaptionSet(const QString& value)
{
    if (value != captionSet_) {
        captionSet_ = value;
        AutoSize();
    }
}

void TFcTimePicker::SetClockFaceColors(const TFcClockFaceColors& value)
{
    // No equality test, so every call repaints.
    colors_ = value;
    update();
}

void TFcTimePicker::SetShowSetButton(bool value)
{
    if (value != showSet_) {
        // Only repaints: the size computed by AutoSize does not depend on this flag.
        showSet_ = value;
        update();
    }
}

void TFcTimePicker::FontChanged()
{
    AutoSize();
}

void TFcTimePicker::AutoSize()
{
    const QFontMetrics fm(font());
    const TFcClockSize s = ClockAutoSize(fm.horizontalAdvance(u'0'), fm.height(),
        static_cast<int>(captionSet_.size()));
    // Setting the minimum first keeps a layout from shrinking the control below what the clock and
    // captions need.
    setMinimumSize(s.width, s.height);
    resize(s.width, s.height);
    update();
}

TFcClockLayout TFcTimePicker::CalcRects() const
{
    const QFontMetrics fm(font());
    const QRect c = contentsRect();
    // The +1 turns QRect's inclusive right and bottom into the exclusive edges TRect uses; '&' is
    // stripped from the captions because it only marks an accelerator and takes no width.
    return CalcClockRects(width(), height(), {c.left(), c.top(), c.right() + 1, c.bottom() + 1},
        GetMinFontHeight(font()), fm.horizontalAdvance(QString(AMText()).remove(u'&')),
        fm.horizontalAdvance(QString(PMText()).remove(u'&')));
}

void TFcTimePicker::Paint(TFcCanvas& canvas)
{
    // The panel background and border are painted first; everything below draws on top in order.
    TFcCustomPanel::Paint(canvas);
    const TFcClockLayout l = CalcRects();
    canvas.Font = font();
    // The time row.
    canvas.Brush.Color = clBtnFace;
    canvas.Pen.Color = clBtnShadow;
    canvas.Rectangle(l.timeRow);
    canvas.BkMode = TBkMode::Transparent;
    canvas.FontColor = clWindowText;
    TRect row = l.timeRow;
    canvas.DrawText(QString::fromStdString(tw::locale::FormatDateTime("h:mm ampm", Time())), row,
        DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // DrawClock leaves a bold font and its own colours on the canvas, hence the reset after it.
    DrawClock(canvas, l);
    canvas.Font = font();
    canvas.FontColor = clWindowText;
    // The separator above the captions.
    canvas.Pen.Color = clBtnShadow;
    canvas.MoveTo(5, l.am.Top - 5);
    canvas.LineTo(width() - 5, l.am.Top - 5);
    // AM and PM as radio items.
    auto radio = [&](const TRect& r, const QString& caption, bool checked) {
        // Centres a 13-pixel circle in the item; with a 21-pixel-high item, top = Top + 4.
        const int top = r.Top + (r.Height() - 13) / 2;
        canvas.Pen.Color = clBtnShadow;
        canvas.Brush.Color = clWindow;
        canvas.Ellipse(r.Left, top, r.Left + 13, top + 13);
        if (checked) {
            canvas.Brush.Color = clWindowText;
            canvas.Pen.Color = clWindowText;
            // The checked dot is the inner 5x5 square of the circle, inset 4 on each side.
            canvas.Ellipse(r.Left + 4, top + 4, r.Left + 9, top + 9);
        }
        // The caption starts 14 pixels right, one past the 13-pixel circle.
        TRect text{r.Left + 14, r.Top, r.Right, r.Bottom};
        canvas.DrawText(caption, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    };
    radio(l.am, AMText(), !Pm());
    radio(l.pm, PMText(), Pm());
    if (showSet_) {
        canvas.Brush.Color = clBtnFace;
        canvas.Pen.Color = setPressed_ ? clBtnShadow : clBtnText;
        canvas.Rectangle(l.set);
        // A pressed Set button gets a shadow-coloured frame and text moved 2 pixels right and
        // down.
        TRect text = setPressed_ ? l.set.Moved(2, 2) : l.set;
        canvas.DrawText(SetText(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void TFcTimePicker::DrawClock(TFcCanvas& canvas, const TFcClockLayout& l)
{
    const int r = l.radius;
    const TColor face = colors_.GetColor(TFcClockFaceColors::Face);
    // A darker outline is the only focus cue; focusInEvent and focusOutEvent repaint to switch it.
    canvas.Pen.Color = hasFocus() ? DarkerColor(face, 40) : face;
    canvas.Brush.Color = face;
    canvas.Ellipse(l.clock.Left, l.clock.Top, l.clock.Right, l.clock.Bottom);
    QFont bold = font();
    bold.setBold(true);
    // Number size scales with the radius: r = 50 gives 10-pixel digits, never below 1.
    bold.setPixelSize(std::max(1, static_cast<int>(std::lround(0.2 * r))));
    canvas.Font = bold;
    canvas.FontColor = colors_.GetColor(TFcClockFaceColors::Numbers);
    canvas.BkMode = TBkMode::Transparent;
    const unsigned align = canvas.TextAlign;
    canvas.TextAlign = TA_CENTER;
    // TA_CENTER centres each number horizontally; subtracting half the text height centres it
    // vertically on its point at 0.75 r.
    const int half = canvas.TextHeight(QStringLiteral("0")) / 2;
    for (int h = 1; h <= 12; ++h) {
        const TPoint p = ClockHourPoint(l.center, h, static_cast<int>(std::lround(0.75 * r)));
        canvas.TextOut(p.x, p.y - half, QString::number(h));
    }
    canvas.TextAlign = align;
    const int tickRadius = static_cast<int>(std::lround(0.92 * r));
    // Every fifth minute gets a square of side 2t+1 (r = 50 gives t = 1, a 3x3 square); other
    // minutes get a single pixel.
    const int t = static_cast<int>(std::lround(0.02 * r));
    for (int m = 1; m <= 60; ++m) {
        const TPoint p = ClockMinutePoint(l.center, m, tickRadius);
        if (m % 5 == 0) {
            canvas.Pen.Color = canvas.Brush.Color = colors_.GetColor(TFcClockFaceColors::HourTicks);
            canvas.Rectangle(p.x - t, p.y - t, p.x + t + 1, p.y + t + 1);
        } else {
            canvas.SetPixel(p.x, p.y, colors_.GetColor(TFcClockFaceColors::MinuteTicks));
        }
    }
    const TColor hands = colors_.GetColor(TFcClockFaceColors::Hands);
    canvas.Pen.Color = canvas.Brush.Color = hands;
    auto hand = [&](double position, double perTurn, int tip, int side) {
        // position in twelfths (hours) or sixtieths (minutes) of a turn.
        const double angle = position * 2 * std::numbers::pi / perTurn;
        const int offset = static_cast<int>(std::lround(0.04 * r));
        // Converts the position to hours for ClockHourPoint: minute 15 on a 60 turn gives 15 * 12
        // / 60 = 3.
        const TPoint tipPoint = ClockHourPoint(l.center, position * 12 / perTurn, tip);
        const TPoint sidePoint = ClockHourPoint(l.center, position * 12 / perTurn, side);
        // At position 0 the offset is purely horizontal, widening an upright hand sideways; the
        // polygon runs centre, one side, tip, other side.
        const int ox = static_cast<int>(std::lround(offset * std::cos(angle)));
        const int oy = static_cast<int>(std::lround(offset * std::sin(angle)));
        canvas.Polygon({l.center, {sidePoint.x - ox, sidePoint.y - oy}, tipPoint, {sidePoint.x + ox, sidePoint.y + oy}});
    };
    hand(clock_.Minute(), 60, static_cast<int>(std::lround(0.8 * r)), static_cast<int>(std::lround(0.25 * r)));
    // The hour hand uses whole hours on a 12-hour dial, so it does not creep forward with the
    // minutes.
    const int hour = clock_.Hour() > 12 ? clock_.Hour() - 12 : clock_.Hour();
    hand(hour, 12, static_cast<int>(std::lround(0.5 * r)), static_cast<int>(std::lround(0.15 * r)));
}

void TFcTimePicker::SetBtnClick()
{
    if (OnSetBtnClick)
        OnSetBtnClick(this);
}

void TFcTimePicker::mousePressEvent(QMouseEvent* event)
{
    TFcCustomPanel::mousePressEvent(event);
    // A popup keeps the focus where it is; otherwise a press takes the focus.
    if (!isPopup_)
        setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    const TFcClockLayout l = CalcRects();
    const TPoint tp{p.x(), p.y()};
    if (event->button() == Qt::LeftButton) {
        leftDown_ = true;
        // Hit order is AM, PM, Set, clock; the Set button arms only while it is shown.
        if (l.am.Contains(tp))
            amPressed_ = true;
        else if (l.pm.Contains(tp))
            pmPressed_ = true;
        else if (l.set.Contains(tp))
            setPressed_ = showSet_;
        else if (l.clock.Contains(tp)) {
            clockPressed_ = true;
            // A left press on the clock sets the hour at once, before any drag or release.
            clock_.SetHour(GetHourFromXY(p.x(), p.y(), l.center));
        }
        update();
    } else if (event->button() == Qt::RightButton) {
        rightDown_ = true;
        if (l.clock.Contains(tp)) {
            clockPressed_ = true;
            // Minutes snap to multiples of 5 when RestrictMinutes is on or Ctrl is held at this
            // moment.
            const bool restrict = restrictMinutes_ || (event->modifiers() & Qt::ControlModifier);
            clock_.SetMinutes(GetMinuteFromXY(p.x(), p.y(), l.center, restrict));
        }
    }
}

void TFcTimePicker::mouseMoveEvent(QMouseEvent* event)
{
    TFcCustomPanel::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    if (showHint_)
        DoHint(p);
    const TFcClockLayout l = CalcRects();
    // Dragging changes the time only after a press on the clock and only while the cursor stays
    // inside it; outside, the last value stays.
    if (!clockPressed_ || !l.clock.Contains({p.x(), p.y()}))
        return;
    // buttons() is the held state, unlike button() in press and release, which is the button that
    // changed.
    if (event->buttons() & Qt::LeftButton)
        clock_.SetHour(GetHourFromXY(p.x(), p.y(), l.center));
    else if (event->buttons() & Qt::RightButton)
        clock_.SetMinutes(GetMinuteFromXY(p.x(), p.y(), l.center,
            restrictMinutes_ || (event->modifiers() & Qt::ControlModifier)));
}

void TFcTimePicker::mouseReleaseEvent(QMouseEvent* event)
{
    TFcCustomPanel::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    const TPoint tp{p.x(), p.y()};
    const TFcClockLayout l = CalcRects();
    if (event->button() == Qt::LeftButton) {
        // Each action needs a press and a release on the same area, so sliding off before
        // releasing cancels it.
        if (amPressed_ && l.am.Contains(tp))
            ChangeToAM();
        else if (pmPressed_ && l.pm.Contains(tp))
            ChangeToPM();
        else if (setPressed_ && l.set.Contains(tp))
            SetBtnClick();
        else if (clockPressed_ && l.clock.Contains(tp)) {
            clock_.SetHour(GetHourFromXY(p.x(), p.y(), l.center));
            // OnSetTime fires only on a release over the clock, never during a drag.
            if (OnSetTime)
                OnSetTime(this);
        }
    } else if (event->button() == Qt::RightButton && clockPressed_ && l.clock.Contains(tp)) {
        clock_.SetMinutes(GetMinuteFromXY(p.x(), p.y(), l.center,
            restrictMinutes_ || (event->modifiers() & Qt::ControlModifier)));
        if (OnSetTime)
            OnSetTime(this);
    }
    // Every press flag is cleared after either button's release, so any release ends every pending
    // press.
    leftDown_ = rightDown_ = amPressed_ = pmPressed_ = setPressed_ = clockPressed_ = false;
    update();
}

void TFcTimePicker::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up: clock_.AdjustMinute(1); break;
    case Qt::Key_Down: clock_.AdjustMinute(-1); break;
    case Qt::Key_PageUp: clock_.AdjustHour(1); break;
    case Qt::Key_PageDown: clock_.AdjustHour(-1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without a Set button, Enter goes to the panel, for example to close a dialog.
        if (!showSet_)
            return TFcCustomPanel::keyPressEvent(event);
        SetBtnClick();
        break;
    default: return TFcCustomPanel::keyPressEvent(event);
    }
    // Reached only by the handled keys; unhandled ones returned to the panel above.
    event->accept();
}

bool TFcTimePicker::DialogChar(QChar character, Qt::KeyboardModifiers modifiers)
{
    if (isEnabled()) {
        // Matches the stored captions only, so the built-in AM, PM and Set texts have no
        // accelerator.
        if (IsAccel(character, captionAM_)) {
            ChangeToAM();
            return true;
        }
        if (IsAccel(character, captionPM_)) {
            ChangeToPM();
            return true;
        }
        // A hidden Set button has no accelerator.
        if (showSet_ && IsAccel(character, captionSet_)) {
            SetBtnClick();
            return true;
        }
    }
    // A disabled picker, or a character matching no caption, goes on to the panel.
    return TFcCustomPanel::DialogChar(character, modifiers);
}

void TFcTimePicker::focusInEvent(QFocusEvent* event)
{
    TFcCustomPanel::focusInEvent(event);
    // Repaints for the clock outline colour that marks the focus.
    update();
}

void TFcTimePicker::focusOutEvent(QFocusEvent* event)
{
    TFcCustomPanel::focusOutEvent(event);
    update();
}

void TFcTimePicker::MouseEnter()
{
    TFcCustomPanel::MouseEnter();
    // Shows the hint straight away if the cursor enters over the clock.
    if (showHint_)
        DoHint(mapFromGlobal(QCursor::pos()));
}

void TFcTimePicker::MouseLeave()
{
    TFcCustomPanel::MouseLeave();
    ReleaseHint();
}

void TFcTimePicker::DoHint(const QPoint& pos)
{
    const TFcClockLayout l = CalcRects();
    // Hides the hint when the cursor is off the clock or the application has no active window;
    // stopping the timer ends the polling.
    if (!l.clock.Contains({pos.x(), pos.y()}) || !QApplication::activeWindow()) {
        hintTimer_.stop();
        ReleaseHint();
        update();
        return;
    }
    // Returning here keeps a showing hint from being re-shown on every move.
    if (hintShowing_)
        return;
    QString text = HowToUseText();
    text.replace(u'\r', u'\n');
    // The hint sits at the control's lower left corner, in global coordinates.
    hint::ShowHint(this, mapToGlobal(QPoint(0, height())), text);
    hintShowing_ = true;
    hintTimer_.start();
}

void TFcTimePicker::ReleaseHint()
{
    // HideHint is called only for a hint this control showed; the flag is cleared either way.
    if (hintShowing_)
        hint::HideHint(this);
    hintShowing_ = false;
}

}  // namespace tw::controls
