/*
 * Implements a month-calendar panel. It paints a month/year caption with arrows, an optional
 * weekday row, a six-by-seven day grid with optional week numbers, and optional Today and Clear
 * buttons. While the caption is held, a popup month list is shown. date_ holds the selected value,
 * where 0 means clear and any time part is kept. viewDate_ holds the whole day whose month is
 * shown, and firstViewDate_ is the first grid cell. A press records the over and pressed areas.
 * Arrows and the caption drive a repeating timer whose Tick steps the month or scrolls the list.
 * Release clicks, adopts a highlighted month and discards the list. The forced_ flag makes the
 * setters run even when the value is unchanged.
 */
#include "controls/calendar/fccalendar.h"

#include "controls/calendar/fccalendaraccessible.h"
#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcplacement.h"
#include "controls/foundation/fcroutines.h"
#include "controls/foundation/fctextmetrics.h"
#include "controls/foundation/fcthemesrv.h"
#include "platform/datetime/localetexts.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace tw::controls {

namespace {

// Period passed to the repeat timer's Start. Arrow stepping and month-list scrolling both run from
// ticks at this rate.
constexpr int kTickInterval = 50;

QString DefaultTodayText()
{
    // Translated in the QObject context, so translations must be filed under that context.
    return QObject::tr("Today");
}

QString DefaultClearText()
{
    return QObject::tr("Clear");
}

TDateTime WholeDay(TDateTime value)
{
    // Drops the fractional time part, for example 45000.75 becomes 45000. std::trunc rounds toward
    // zero, so negative values move up toward 0.
    return std::trunc(value);
}

int MonthOf(TDateTime value)
{
    return DecodeDate(value).month;
}

}  // namespace

// ---------------------------------------------------------------- colours

TFcCalendarColors::TFcCalendarColors(TFcCalendar* calendar)
    : calendar_(calendar),
      colors_{clWindowText, clBtnShadow, clWindowText, clBtnShadow, clHighlight, clHighlightText, 0x000080}
{
}

// An index outside 0..kCount-1 yields clNone instead of reading past the array.
TColor TFcCalendarColors::GetColor(int index) const
{
    if (index < 0 || index >= kCount)
        return clNone;
    return colors_[static_cast<size_t>(index)];
}

// An out-of-range index is ignored silently. A valid store repaints the owning calendar while one
// is attached.
void TFcCalendarColors::SetColor(int index, TColor value)
{
    if (index < 0 || index >= kCount)
        return;
    colors_[static_cast<size_t>(index)] = value;
    // The calendar's destructor clears calendar_, so later stores only change the array.
    if (calendar_)
        calendar_->Invalidate();
}

// Goes through SetColor, so every one of the kCount entries triggers its own invalidate.
void TFcCalendarColors::Assign(const TFcCalendarColors& source)
{
    for (int i = 0; i < kCount; ++i)
        SetColor(i, source.GetColor(i));
}

// ---------------------------------------------------------------- calendar

TFcCalendar::TFcCalendar(QWidget* parent) : TFcCustomPanel(parent), colors_(this)
{
    // Only a starting size; AdjustForFont below replaces it with the auto size.
    resize(147, 159);
    SetColor(clWindow);
    SetBorderOuter(fsLowered);
    SetFlatColorAdjustment(0);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    RegisterCalendarAccessibility();
    // Must run before Clear so measures_ is filled before anything lays out or paints.
    AdjustForFont();
    // Clear forces SetDate(0), so the view is set to today's month and firstViewDate_ is computed
    // even if date_ already compares equal.
    Clear();
}

TFcCalendar::~TFcCalendar()
{
    // Detaches the colours so a SetColor during teardown does not invalidate this dying widget.
    colors_.calendar_ = nullptr;
    // The list exists only while the caption is held; release normally hands it to deleteLater and
    // nulls this pointer.
    delete monthList_;
}

void TFcCalendar::SetCalendarColors(const TFcCalendarColors& value)
{
    colors_.Assign(value);
}

void TFcCalendar::SetCaptionClearBtn(const QString& value)
{
    if (value == captionClear_)
        return;
    captionClear_ = value;
    // Button widths depend on the caption text, so the control is remeasured and resized.
    AdjustForFont();
}

void TFcCalendar::SetCaptionTodayBtn(const QString& value)
{
    if (value == captionToday_)
        return;
    captionToday_ = value;
    AdjustForFont();
}

QString TFcCalendar::TodayText() const
{
    // An empty caption falls back to the translated default, so setting "" restores the default
    // text.
    return captionToday_.isEmpty() ? DefaultTodayText() : captionToday_;
}

QString TFcCalendar::ClearText() const
{
    return captionClear_.isEmpty() ? DefaultClearText() : captionClear_;
}

void TFcCalendar::SetDate(TDateTime value)
{
    // The whole day against the stored value: a stored time part always
    // counts as a change.
    if (WholeDay(value) == date_ && !forced_)
        return;
    // Stores the full value, time part included. A cleared date (0) makes the view show today's
    // month instead of day 0.
    date_ = value;
    SetViewDate(date_ == 0 ? tw::Today() : date_);
    // Raises the accessibility announcement and then OnChange.
    Changed();
    Invalidate();
}

void TFcCalendar::SetViewDate(TDateTime value)
{
    if (WholeDay(value) == viewDate_ && !forced_)
        return;
    // Only the whole day is kept. The first grid cell is derived from it and the current
    // firstWeekday_.
    viewDate_ = WholeDay(value);
    firstViewDate_ = tw::controls::FirstViewDate(viewDate_, firstWeekday_);
    Invalidate();
}

void TFcCalendar::SetFirstDayOfWeek(TFcFirstDayOfWeek value)
{
    // Before the first show (localeRead_ false), fdowLocale leaves firstWeekday_ untouched;
    // showEvent calls this again once the locale may be read. Explicit values are cast straight to
    // the weekday number, with 0 = Monday as used in PaintDays.
    if (localeRead_ || value != fdowLocale) {
        if (value == fdowLocale)
            firstWeekday_ = tw::locale::Formats().firstWeekday;
        else
            firstWeekday_ = static_cast<int>(value);
    }
    firstDayOfWeek_ = value;
    // Forcing makes SetDate and SetViewDate recompute firstViewDate_ with the new weekday even
    // though the date is unchanged. As a side effect, Changed fires.
    forced_ = true;
    SetDate(date_);
    forced_ = false;
}

void TFcCalendar::SetElements(TFcCalendarElements value)
{
    if (value == elements_)
        return;
    elements_ = value;
    AdjustForFont();
}

void TFcCalendar::SetIsPopup(bool value)
{
    isPopup_ = value;
    // Qt gives the focus on a press by the policy, before the press arrives.
    setFocusPolicy(value ? Qt::TabFocus : Qt::StrongFocus);
}

void TFcCalendar::Clear()
{
    // Forced, so OnChange fires and the view returns to today even when the calendar is already
    // clear.
    forced_ = true;
    SetDate(0);
    forced_ = false;
}

void TFcCalendar::Today()
{
    forced_ = true;
    // Adds the current value's TimePart to today's whole day; for example, date_ 45000.25 with
    // today 45100 gives 45100.25.
    SetDate(tw::Today() + TimePart(date_));
    forced_ = false;
}

bool TFcCalendar::IsClear() const
{
    // Tests only the whole day, so a value carrying just a time part still counts as clear.
    return WholeDay(date_) == 0;
}

void TFcCalendar::Changed()
{
    AnnounceCalendarDay(this);
    if (OnChange)
        OnChange(this);
}

void TFcCalendar::GetBoldDays(int year, int month, std::uint32_t& mask)
{
    // Without a handler, the mask is left as passed, so every caller starts it at 0.
    if (OnGetBoldDays)
        OnGetBoldDays(this, year, month, mask);
}

bool TFcCalendar::IsBoldDay(TDateTime day)
{
    const DateFields f = DecodeDate(day);
    std::uint32_t mask = 0;
    GetBoldDays(f.year, f.month, mask);
    // Day n maps to bit n-1; for example, day 3 tests bit 2 (value 4). Days 1..31 fit the 32-bit
    // mask.
    return (mask & (std::uint32_t{1} << (f.day - 1))) != 0;
}

void TFcCalendar::AdjustForFont()
{
    const TFcTextMeasure& m = TextMeasure();
    const QFont f = font();
    // The width of "0" serves as the per-character unit for the layout helpers.
    measures_.CharWidth = m.TextWidth(f, QStringLiteral("0"));
    measures_.CharHeight = m.TextHeight(f);
    // Accelerator markers are stripped so the measured width matches the painted text.
    measures_.TodayWidth = m.TextWidth(f, StripAccelerator(TodayText()));
    measures_.ClearWidth = m.TextWidth(f, StripAccelerator(ClearText()));
    const TFcCalendarSize size = CalendarAutoSize(elements_, measures_);
    // The minimum and current size are both set to the content size, so the control never starts
    // smaller than its content.
    setMinimumSize(size.Width, size.Height);
    // Auto-size: the content's size (a layout may give more).
    resize(size.Width, size.Height);
    updateGeometry();
    Invalidate();
}

QSize TFcCalendar::sizeHint() const
{
    const TFcCalendarSize size = CalendarAutoSize(elements_, measures_);
    return {size.Width, size.Height};
}

QSize TFcCalendar::minimumSizeHint() const
{
    // Equal to sizeHint, so layouts are told not to shrink below the content.
    return sizeHint();
}

void TFcCalendar::FontChanged()
{
    AdjustForFont();
}

TRect TFcCalendar::ClientArea() const
{
    return FixClientRect(GetControlRect(), true);
}

TFcCalendarLayout TFcCalendar::CalcAreas() const
{
    // Recomputed from the current client rectangle on every call, so no cached layout needs
    // updating on resize.
    return CalcCalendarAreas(ClientArea(), elements_, measures_);
}

TDateTime TFcCalendar::HitTest(int x, int y) const
{
    const TFcCalendarLayout l = CalcAreas();
    // Callers treat a return of 0 as "no day under the point".
    return CalendarHitTest(l[caDays], l.CellWidth, l.CellHeight, {x, y}, firstViewDate_, viewDate_,
                           HasElement(elements_, ceFillDays));
}

TFcCalendarArea TFcCalendar::AreaAt(TPoint p) const
{
    const TFcCalendarLayout l = CalcAreas();
    // Scans from the highest area index down, so a higher-numbered area wins wherever rectangles
    // overlap. caNone is skipped.
    for (int a = kCalendarAreaCount - 1; a >= 0; --a) {
        if (a != caNone && l.Areas[static_cast<size_t>(a)].Contains(p))
            return static_cast<TFcCalendarArea>(a);
    }
    return caNone;
}

void TFcCalendar::InvalidatePressed()
{
    // pressedRect_ is set only for days and buttons, so caption or arrow presses repaint nothing
    // here.
    if (!pressedRect_.IsEmpty())
        update(ToQRect(pressedRect_));
}

void TFcCalendar::SetOverArea(TFcCalendarArea value)
{
    if (value == overArea_)
        return;
    const TFcCalendarArea old = overArea_;
    overArea_ = value;
    // Repaints only when the pressed area is entered or left, which is when PaintButton's pressed
    // look (pressed and over) can change.
    if (pressedArea_ == old || pressedArea_ == value)
        InvalidatePressed();
}

void TFcCalendar::SetPressedArea(TFcCalendarArea value)
{
    if (value == pressedArea_)
        return;
    pressedArea_ = value;
    InvalidatePressed();
}

void TFcCalendar::showEvent(QShowEvent* event)
{
    TFcCustomPanel::showEvent(event);
    if (!localeRead_) {
        // The locale's first weekday is read once the window exists.
        localeRead_ = true;
        // Runs the setter again with the stored choice so fdowLocale now resolves to the locale's
        // weekday.
        SetFirstDayOfWeek(firstDayOfWeek_);
    }
}

void TFcCalendar::changeEvent(QEvent* event)
{
    TFcCustomPanel::changeEvent(event);
    // Only an explicitly set Base brush is adopted as the panel colour; a palette change without
    // one leaves the colour alone.
    if (event->type() == QEvent::PaletteChange && palette().isBrushSet(QPalette::Active, QPalette::Base)) {
        const QColor base = palette().color(QPalette::Base);
        SetColor(RGB(base.red(), base.green(), base.blue()));
    }
}

// ---------------------------------------------------------------- mouse

void TFcCalendar::mousePressEvent(QMouseEvent* event)
{
    // A popup calendar does not take focus on a press, which matches the TabFocus policy set in
    // SetIsPopup.
    if (!isPopup_ && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    lastGlobal_ = event->globalPosition().toPoint();
    const TPoint tp{p.x(), p.y()};
    // The press tests the client area, so a press on the border gives caNone. Move and release
    // test the whole rect instead.
    SetOverArea(ClientArea().Contains(tp) ? AreaAt(tp) : caNone);
    const TFcCalendarLayout l = CalcAreas();
    // pressedRect_ both limits drag selection to the days area and bounds the repaint of a pressed
    // button.
    if (overArea_ == caDays || overArea_ == caTodayButton || overArea_ == caClearButton)
        pressedRect_ = l[overArea_];
    else
        pressedRect_ = {};
    SetPressedArea(overArea_);
    // Caption and arrows act through the timer. Any other press updates the highlight at once, so
    // pressing a day selects it.
    if (pressedArea_ == caMonthYear || pressedArea_ == caPrevMonth || pressedArea_ == caNextMonth)
        StartTimer();
    else
        UpdateHighlight(p, lastGlobal_);
}

void TFcCalendar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // The global position is kept so Tick can scroll the month list while the mouse stays still.
    lastGlobal_ = event->globalPosition().toPoint();
    const TPoint tp{p.x(), p.y()};
    SetOverArea(rect().contains(p) ? AreaAt(tp) : caNone);
    UpdateHighlight(p, lastGlobal_);
}

void TFcCalendar::leaveEvent(QEvent* event)
{
    TFcCustomPanel::leaveEvent(event);
    // While a button is held, the over state is kept, so the release still sees where the pointer
    // was.
    if (pressedArea_ == caNone)
        SetOverArea(caNone);
}

void TFcCalendar::UpdateHighlight(QPoint local, QPoint global)
{
    // While the list is open, moves arrive here (the list is transparent for mouse events), and
    // the pointer is mapped into the list to highlight a month.
    if (monthList_) {
        monthList_->UpdateHighlight(monthList_->mapFromGlobal(global));
        return;
    }
    // Dragging changes the selection live, but only when the press started in the days area and
    // the pointer is still inside it.
    if (pressedArea_ != caDays || overArea_ != caDays)
        return;
    if (!pressedRect_.Contains({local.x(), local.y()}))
        return;
    const TDateTime day = HitTest(local.x(), local.y());
    if (day == 0 || day == WholeDay(date_))
        return;
    // The time part of the old value is kept. The view is not moved here, so a fill day from
    // another month stays selected until Click moves the view.
    date_ = day + TimePart(date_);
    Changed();
    Invalidate();
}

void TFcCalendar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    const TPoint tp{p.x(), p.y()};
    SetOverArea(rect().contains(p) ? AreaAt(tp) : caNone);
    // Released over the control: the click comes before the release's own work.
    if (rect().contains(p) && pressedArea_ == overArea_
        && (pressedArea_ == caDays || pressedArea_ == caTodayButton || pressedArea_ == caClearButton))
        Click();
    // A highlight of 0 means the pointer left the list, so the view stays as it was.
    if (monthList_ && monthList_->HighlightDate() != 0)
        SetViewDate(monthList_->HighlightDate());
    // pressedRect_ is still set here, so the unpressed button is repainted before the pressed area
    // is reset.
    InvalidatePressed();
    SetPressedArea(caNone);
    StopTimer();
    if (monthList_) {
        monthList_->hide();
        // Hidden now and deleted later by the event loop. Clearing the pointer makes the next
        // caption press build a fresh list.
        monthList_->deleteLater();
        monthList_ = nullptr;
    }
}

void TFcCalendar::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers a double click in place of the second press, so the press handling is replayed
    // first to keep selection and timers working.
    mousePressEvent(event);
    if (pressedArea_ == overArea_
        && (pressedArea_ == caDays || pressedArea_ == caTodayButton || pressedArea_ == caClearButton) && OnDblClick)
        OnDblClick(this);
}

// From the keyboard, nothing happens here unless the pressed and over areas match, which holds
// when both are caNone.
void TFcCalendar::Click()
{
    if (pressedArea_ == overArea_) {
        switch (pressedArea_) {
        // A click on a day, possibly a fill day, brings that day's month into view.
        case caDays: SetViewDate(date_); break;
        case caTodayButton: Today(); break;
        case caClearButton: Clear(); break;
        default: break;
        }
    }
    // The base click runs for every area, including caNone.
    TFcCustomPanel::Click();
}

void TFcCalendar::StartTimer()
{
    // The list is created only for a caption press, and only once.
    if (pressedArea_ == caMonthYear && !monthList_) {
        monthList_ = new TFcMonthList(this);
        monthList_->show();
    }
    // Starts at -1 so the immediate Tick below gives arrows a count of 0, and the list drops to -2
    // and scrolls at once.
    counter_ = -1;
    if (!timer_) {
        // TimerFactory lets a different timer be supplied. The timer is created once and reused
        // for later presses.
        timer_ = TimerFactory ? TimerFactory() : std::make_unique<TFcQtRepeatTimer>();
        timer_->OnTick = [this] { Tick(); };
    }
    // Ticks once immediately so a press acts without waiting a full interval.
    Tick();
    timer_->Start(kTickInterval);
}

void TFcCalendar::StopTimer()
{
    if (timer_ && timer_->Active())
        timer_->Stop();
}

void TFcCalendar::Tick()
{
    if (pressedArea_ == caPrevMonth || pressedArea_ == caNextMonth) {
        ++counter_;
        // Steps one month only on ticks ArrowStepsOnTick accepts, and only while the pointer is
        // still over the pressed arrow.
        if (pressedArea_ == overArea_ && ArrowStepsOnTick(counter_))
            SetViewDate(IncMonth(viewDate_, pressedArea_ == caPrevMonth ? -1 : 1));
    } else if (pressedArea_ == caMonthYear && monthList_) {
        // Counts down to the next scroll, and Scroll returns the new count. For example, a
        // returned 4 goes 3, 2, 1, 0, so the next scroll comes on the fourth tick.
        --counter_;
        if (counter_ < 1)
            counter_ = monthList_->Scroll(monthList_->mapFromGlobal(lastGlobal_));
    }
}

// ---------------------------------------------------------------- keys

void TFcCalendar::keyPressEvent(QKeyEvent* event)
{
    // Only Shift, Ctrl and Alt count; any of them sends the key to the base class untouched.
    const Qt::KeyboardModifiers shifts =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (shifts != Qt::NoModifier) {
        TFcCustomPanel::keyPressEvent(event);
        return;
    }
    const auto key = static_cast<Qt::Key>(event->key());
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Click();
        return;
    }
    // CalendarKeyTarget maps the key from the current date, today and whether the month is shown.
    // An empty result means the key is not a calendar key.
    const auto target = CalendarKeyTarget(key, date_, tw::Today(), HasElement(elements_, ceMonth));
    if (!target) {
        TFcCustomPanel::keyPressEvent(event);
        return;
    }
    // The view follows the new date through SetDate.
    SetDate(*target);
}

bool TFcCalendar::DialogChar(QChar character, Qt::KeyboardModifiers modifiers)
{
    if (!isEnabled())
        return false;
    // The captions' accelerators work whether or not the buttons are shown.
    if (IsAccel(character, ClearText())) {
        Clear();
        return true;
    }
    if (IsAccel(character, TodayText())) {
        Today();
        return true;
    }
    return TFcCustomPanel::DialogChar(character, modifiers);
}

void TFcCalendar::focusInEvent(QFocusEvent* event)
{
    TFcCustomPanel::focusInEvent(event);
    // Repaints so the focus border around the selected day appears.
    Invalidate();
    // Qt tells a reader of the calendar's focus once this returns; the day
    // follows, so that the reader ends on it.
    QTimer::singleShot(0, this, [this] { AnnounceCalendarDay(this); });
}

void TFcCalendar::focusOutEvent(QFocusEvent* event)
{
    TFcCustomPanel::focusOutEvent(event);
    Invalidate();
}

// ---------------------------------------------------------------- painting

void TFcCalendar::Line(TFcCanvas& canvas, int x1, int y1, int x2, int y2)
{
    // Leaves the pen in the Lines colour at 1 px solid for whatever is drawn next.
    canvas.Pen.Color = colors_.Color(TFcCalendarColors::Lines);
    canvas.Pen.Style = TPenStyle::Solid;
    canvas.Pen.Width = 1;
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

void TFcCalendar::Paint(TFcCanvas& canvas)
{
    const bool themed = VisualStylesEnabled();
    if (themed) {
        TFcCustomPanel::Paint(canvas);
        // The themed frame is drawn over the panel's own paint across the whole control rect.
        ThemeServices()->DrawElement(canvas, GetElementDetails(static_cast<TThemedEdit>(1)), GetControlRect());
    } else {
        TFcCustomPanel::Paint(canvas);
    }
    const TFcCalendarLayout l = CalcAreas();
    canvas.Font = font();
    if (HasElement(elements_, ceYear) || HasElement(elements_, ceMonth))
        PaintCaption(canvas, l);
    if (HasElement(elements_, ceTodayButton))
        PaintButton(canvas, l[caTodayButton], TodayText(), caTodayButton);
    if (HasElement(elements_, ceClearButton))
        PaintButton(canvas, l[caClearButton], ClearText(), caClearButton);
    PaintDays(canvas, l);
}

void TFcCalendar::PaintCaption(TFcCanvas& canvas, const TFcCalendarLayout& l)
{
    const TRect caption = l[caMonthYear];
    bool drawn = false;
    // When the theme cannot draw the header, a bordered button-face fill stands in.
    if (VisualStylesEnabled())
        drawn = ThemeServices()->DrawElement(canvas, GetElementDetails(static_cast<TThemedHeader>(1)), caption);
    if (!drawn) {
        const bool flat = BorderOuter() == fsFlat || BorderOuter() == fsFlatBold;
        const TRect inside = DrawBorder(canvas, caption, flat ? fsFlat : fsPopup);
        canvas.Brush.Color = clBtnFace;
        canvas.Brush.Style = TBrushStyle::Solid;
        canvas.FillRect(inside);
    }
    canvas.BkMode = TBkMode::Transparent;
    if (HasElement(elements_, ceArrows)) {
        canvas.Brush.Color = clWindowText;
        canvas.Brush.Style = TBrushStyle::Solid;
        canvas.Pen.Style = TPenStyle::Clear;
        // Arrow size follows the font. For example, CharHeight 13 gives s = 3 and half = 2, a
        // triangle 4 px wide and 8 px tall.
        const int s = std::max(2, (measures_.CharHeight + 5) / 5);
        for (const TFcCalendarArea a : {caPrevMonth, caNextMonth}) {
            const TRect r = l[a];
            const int cx = (r.Left + r.Right) / 2;
            const int cy = (r.Top + r.Bottom) / 2;
            const int half = s / 2 + 1;
            if (a == caPrevMonth)
                canvas.Polygon({{cx - half, cy}, {cx + half, cy - s - 1}, {cx + half, cy + s + 1}});
            else
                canvas.Polygon({{cx + half, cy}, {cx - half, cy - s - 1}, {cx - half, cy + s + 1}});
        }
        canvas.Pen.Style = TPenStyle::Solid;
    }
    // The month name is always drawn; the year is added only with ceYear.
    std::string pattern = "mmmm";
    if (HasElement(elements_, ceYear))
        pattern += " yyyy";
    TRect text = caption;
    canvas.FontColor = FontColor();
    canvas.Brush.Style = TBrushStyle::Clear;
    canvas.DrawText(QString::fromStdString(tw::locale::FormatDateTime(pattern, viewDate_)), text,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    canvas.Brush.Style = TBrushStyle::Solid;
}

void TFcCalendar::PaintButton(TFcCanvas& canvas, const TRect& r, const QString& text, TFcCalendarArea area)
{
    // The button looks pressed only while it is both pressed and under the pointer, so dragging
    // off it pops it back up.
    const bool pressed = pressedArea_ == area && overArea_ == area;
    TRect content = r;
    bool drawn = false;
    if (VisualStylesEnabled()) {
        drawn = ThemeServices()->DrawElement(canvas, GetElementDetails(pressed ? tbPushButtonPressed : tbPushButtonNormal),
                                             r);
        content = r;
    }
    if (!drawn) {
        TFrameStyle style = fsRaised;
        if (pressed)
            style = fsLowered;
        else if (BorderOuter() == fsFlat || BorderOuter() == fsFlatBold)
            style = fsGroove;
        content = DrawBorder(canvas, r, style);
        canvas.Brush.Color = clBtnFace;
        canvas.Brush.Style = TBrushStyle::Solid;
        canvas.FillRect(content);
        // Unthemed pressed text is shifted 2 px down and right to look sunk.
        if (pressed)
            content = content.Moved(2, 2);
    }
    canvas.BkMode = TBkMode::Transparent;
    canvas.FontColor = clBtnText;
    canvas.Brush.Style = TBrushStyle::Clear;
    canvas.DrawText(text, content, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    canvas.Brush.Style = TBrushStyle::Solid;
}

void TFcCalendar::PaintDays(TFcCanvas& canvas, const TFcCalendarLayout& l)
{
    const bool themed = VisualStylesEnabled();
    const bool weekNumbers = HasElement(elements_, ceWeekNumbers);
    const bool anyButton = HasElement(elements_, ceTodayButton) || HasElement(elements_, ceClearButton);
    const bool fill = HasElement(elements_, ceFillDays);
    const TRect week = l[caWeekNumbers];
    // With week numbers, separator lines start just left of the week-number divider.
    const int lineLeft = weekNumbers ? week.Right - (themed ? 6 : 5) : -1;
    canvas.BkMode = TBkMode::Transparent;
    QFont plain = font();
    plain.setBold(false);
    QFont bold = font();
    bold.setBold(true);

    if (HasElement(elements_, ceDaysOfWeek)) {
        const TRect row = l[caDaysOfWeek];
        canvas.Font = plain;
        canvas.FontColor = colors_.Color(TFcCalendarColors::DaysOfWeek);
        const auto& names = tw::locale::Formats().shortDayNames;
        for (int i = 0; i < 7; ++i) {
            const int weekday = (firstWeekday_ + i) % 7;  // 0 = Monday
            // The name table is Sunday-first. For example, firstWeekday_ 6 (Sunday) at i = 0 gives
            // weekday 6 and index 0. Only the first letter of each name is drawn.
            const size_t index = static_cast<size_t>((weekday + 1) % 7);  // Sunday first
            const QString name = index < names.size() ? QString::fromStdString(names[index]) : QString();
            TRect cell{row.Left + i * l.CellWidth, row.Top - 1, row.Left + i * l.CellWidth + l.CellWidth - 2,
                       row.Bottom - 1};
            if (!name.isEmpty())
                canvas.DrawText(name.left(1), cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        }
        // The separator under the weekday row is drawn only when buttons or week numbers are
        // shown.
        if (anyButton || weekNumbers)
            Line(canvas, weekNumbers ? lineLeft : row.Left, row.Bottom - 1, row.Right, row.Bottom - 1);
    }

    // The masks of the viewed month and, with fill days, its neighbours.
    const DateFields view = DecodeDate(viewDate_);
    std::uint32_t viewMask = 0;
    std::uint32_t prevMask = 0;
    std::uint32_t nextMask = 0;
    GetBoldDays(view.year, view.month, viewMask);
    if (fill) {
        const DateFields first = DecodeDate(firstViewDate_);
        // The previous month's mask is requested only when the grid actually starts in that month.
        if (first.month != view.month || first.year != view.year)
            GetBoldDays(first.year, first.month, prevMask);
        const DateFields next = DecodeDate(IncMonth(EncodeDate(view.year, view.month, 1), 1));
        GetBoldDays(next.year, next.month, nextMask);
    }

    if (weekNumbers)
        Line(canvas, week.Right - 5, week.Top - (themed ? 1 : 0), week.Right - 5, week.Bottom + (themed ? 1 : 0));

    const TRect days = l[caDays];
    const TDateTime selected = WholeDay(date_);
    const TDateTime today = tw::Today();
    const TDateTime viewFirst = EncodeDate(view.year, view.month, 1);
    // The grid is always 42 cells from CellDate, so up to two neighbouring months appear.
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 7; ++column) {
            const TDateTime date = CellDate(row, column);
            const DateFields f = DecodeDate(date);
            std::uint32_t mask = viewMask;
            TColor color = colors_.Color(TFcCalendarColors::Days);
            // Without fill days, cells outside the viewed month are left blank. With fill days,
            // they take the FillDays colour and the mask of whichever neighbour they belong to.
            if (f.month != view.month || f.year != view.year) {
                if (!fill)
                    continue;
                color = colors_.Color(TFcCalendarColors::FillDays);
                mask = date < viewFirst ? prevMask : nextMask;
            }
            // A set bit for the day draws it bold.
            canvas.Font = (mask & (std::uint32_t{1} << (f.day - 1))) ? bold : plain;
            const TRect cell = CalendarDayCell(days, l.CellWidth, l.CellHeight, row, column);
            TRect text{cell.Left, cell.Top, cell.Right - 2, cell.Bottom};
            // Compares whole days, so a selected fill day is highlighted too.
            if (date == selected) {
                const TRect back{cell.Left, cell.Top, cell.Right, cell.Bottom};
                canvas.Brush.Color = colors_.Color(TFcCalendarColors::SelectedDateBack);
                canvas.Brush.Style = TBrushStyle::Solid;
                canvas.FillRect(back);
                color = colors_.Color(TFcCalendarColors::SelectedDateFore);
                if (hasFocus())
                    DrawFocusBorder(canvas, back.Inflated(1, 1));
            }
            canvas.FontColor = color;
            canvas.Brush.Style = TBrushStyle::Clear;
            canvas.DrawText(QString::number(f.day), text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
            // Today's frame is drawn after the text so it sits on top of any selection fill.
            if (date == today) {
                canvas.Pen.Color = colors_.Color(TFcCalendarColors::TodaysDateFrame);
                canvas.Pen.Style = TPenStyle::Solid;
                canvas.Brush.Style = TBrushStyle::Clear;
                canvas.Rectangle(cell);
            }
            canvas.Brush.Style = TBrushStyle::Solid;
        }
        if (weekNumbers) {
            canvas.Font = plain;
            canvas.FontColor = colors_.Color(TFcCalendarColors::DaysOfWeek);
            TRect cell{week.Left, week.Top + 1 + row * l.CellHeight, week.Right - 5,
                       week.Top + 1 + (row + 1) * l.CellHeight};
            // Each row's week number is taken from the date in its column 1.
            canvas.DrawText(QString::number(WeekOf(CellDate(row, 1))), cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    // The line under the grid separates the days from the buttons.
    if (anyButton)
        Line(canvas, weekNumbers ? lineLeft : days.Left, days.Bottom - 1, days.Right, days.Bottom - 1);
}

// ---------------------------------------------------------------- month list

TFcMonthList::TFcMonthList(TFcCalendar* calendar)
    : QWidget(calendar, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), calendar_(calendar)
{
    // The list never activates or takes mouse input, so the calendar keeps the mouse press and
    // forwards positions to it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(calendar->font());
    const TFcCalendarMeasures m = calendar->Measures();
    itemHeight_ = m.CharHeight + 2;
    // Seven rows with the view month in the middle row. The top sits 3 rows above the calendar (+2
    // px), and the sides are inset by 2*(CharWidth+2); for example, CharHeight 13 gives rows of 15
    // and a top at -43.
    const QPoint at = calendar->mapToGlobal(QPoint(2 * (m.CharWidth + 2), 2 - 3 * itemHeight_));
    setGeometry(at.x(), at.y(), calendar->width() - 4 * (m.CharWidth + 2), 7 * itemHeight_ + 2);
    // Both centre and highlight start on the view month, so an immediate release keeps the same
    // month.
    center_ = calendar->ViewDate();
    highlight_ = calendar->ViewDate();
}

void TFcMonthList::SetCenterDate(TDateTime value)
{
    if (value == center_)
        return;
    center_ = value;
    update();
}

void TFcMonthList::SetHighlightDate(TDateTime value)
{
    if (value == highlight_)
        return;
    highlight_ = value;
    update();
}

void TFcMonthList::UpdateHighlight(QPoint p)
{
    if (!rect().contains(p)) {
        // Highlight 0 tells the release handler not to change the view.
        SetHighlightDate(0);
        return;
    }
    // Row from y: y/itemHeight - 3 months from the centre; for example, itemHeight 15 and y 50
    // give 0, the centre month. The 1 px top border is not subtracted.
    SetHighlightDate(IncMonth(center_, p.y() / itemHeight_ - 3));
}

int TFcMonthList::Scroll(QPoint p)
{
    // MonthListScroll gives a month step for the position and a tick delay until the next scroll.
    const TFcMonthScroll s = MonthListScroll(p.y(), height());
    if (s.Step != 0)
        SetCenterDate(IncMonth(center_, s.Step));
    return s.Delay;
}

void TFcMonthList::PaintTo(TFcCanvas& canvas)
{
    const TRect all{0, 0, width(), height()};
    canvas.Brush.Color = calendar_->Color();
    canvas.Brush.Style = TBrushStyle::Solid;
    canvas.FillRect(all);
    canvas.Pen.Color = clBlack;
    canvas.Brush.Style = TBrushStyle::Clear;
    canvas.Rectangle(all);
    canvas.Font = font();
    canvas.BkMode = TBkMode::Transparent;
    for (int i = 0; i < 7; ++i) {
        const TDateTime month = IncMonth(center_, i - 3);
        TRect row{1, 1 + i * itemHeight_, width() - 1, 1 + (i + 1) * itemHeight_};
        // Month and year are compared, so the day within the month does not matter.
        const bool lit = highlight_ != 0 && MonthOf(month) == MonthOf(highlight_)
            && DecodeDate(month).year == DecodeDate(highlight_).year;
        if (lit) {
            canvas.Brush.Color = clHighlight;
            canvas.Brush.Style = TBrushStyle::Solid;
            canvas.FillRect(row);
        }
        canvas.FontColor = lit ? clHighlightText : calendar_->FontColor();
        canvas.Brush.Style = TBrushStyle::Clear;
        canvas.DrawText(QString::fromStdString(tw::locale::FormatDateTime("mmmm yyyy", month)), row,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    canvas.Brush.Style = TBrushStyle::Solid;
}

QImage TFcMonthList::RenderImage()
{
    // Painted into an offscreen image first, then copied to the widget in one draw.
    QImage image = MakeBitmap(width(), height(), calendar_->Color());
    TFcCanvas canvas(image);
    PaintTo(canvas);
    return image;
}

void TFcMonthList::paintEvent(QPaintEvent*)
{
    const QImage image = RenderImage();
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

}  // namespace tw::controls
