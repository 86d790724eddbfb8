#pragma once
// TFcCalendar: a framed month calendar drawn entirely by the control: a
// caption with month and year between two month arrows, an optional column of
// week numbers, the weekday initials, 6 x 7 day cells and optional Today and
// Clear buttons. It selects one date (Date, which may carry a time of day the
// calendar keeps; 0 is a clear calendar) and shows in bold the days the owner
// names for each month shown:
//
//   calendar->OnGetBoldDays = [&](QObject*, int year, int month, std::uint32_t& mask) {
//       mask = TFcCalendar::DaysToBitmask(holidayDaysOf(year, month));
//   };
//   calendar->Invalidate();   // after the days changed
//
// The arrows and a held caption repeat on a 50 ms timer (TimerFactory is the
// seam for tests); holding the caption drops a list of seven months down
// (TFcMonthList) that scrolls while the pointer is above or below it. Hosts
// that show the calendar in a drop-down call SetIsPopup, so that a press does not
// take the focus, and close the drop-down from OnClick: a release on the day,
// Today or Clear pressed.
//
// TFcCalendarColors: the seven colours of the calendar, addressed by index.

#include "controls/buttons/fcrepeattimer.h"
#include "controls/calendar/fccalendargeometry.h"
#include "controls/panels/fcpanel.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace tw::controls {

class TFcCalendar;
class TFcMonthList;

class TFcCalendarColors {
public:
    enum Index { Days, FillDays, DaysOfWeek, Lines, SelectedDateBack, SelectedDateFore, TodaysDateFrame };
    static constexpr int kCount = 7;

    explicit TFcCalendarColors(TFcCalendar* calendar = nullptr);
    virtual ~TFcCalendarColors() = default;

    // clNone for an index outside 0..6.
    virtual TColor GetColor(int index) const;
    // Stores, then repaints the calendar.
    virtual void SetColor(int index, TColor value);
    void Assign(const TFcCalendarColors& source);

    TColor Color(Index index) const { return GetColor(index); }

private:
    friend class TFcCalendar;
    TFcCalendar* calendar_ = nullptr;
    std::array<TColor, kCount> colors_;
};

class TFcCalendar : public TFcCustomPanel {
    Q_OBJECT
public:
    using GetBoldDaysEvent =
        std::function<void(QObject* sender, int year, int month, std::uint32_t& dayMask)>;

    explicit TFcCalendar(QWidget* parent = nullptr);
    ~TFcCalendar() override;

    // Bit d - 1 for every day number d from 1 to 31; other numbers are ignored.
    static std::uint32_t DaysToBitmask(std::span<const std::uint8_t> days)
    {
        return tw::controls::DaysToBitmask(days);
    }

    const TFcCalendarColors& CalendarColors() const { return colors_; }
    TFcCalendarColors& CalendarColors() { return colors_; }
    virtual void SetCalendarColors(const TFcCalendarColors& value);
    QString CaptionClearBtn() const { return captionClear_; }
    virtual void SetCaptionClearBtn(const QString& value);
    QString CaptionTodayBtn() const { return captionToday_; }
    virtual void SetCaptionTodayBtn(const QString& value);
    TDateTime Date() const { return date_; }
    virtual void SetDate(TDateTime value);
    TFcFirstDayOfWeek FirstDayOfWeek() const { return firstDayOfWeek_; }
    virtual void SetFirstDayOfWeek(TFcFirstDayOfWeek value);
    TFcCalendarElements Elements() const { return elements_; }
    virtual void SetElements(TFcCalendarElements value);
    // A day of the month on display (whole day).
    TDateTime ViewDate() const { return viewDate_; }
    virtual void SetViewDate(TDateTime value);
    // The day in the top-left cell.
    TDateTime FirstViewDate() const { return firstViewDate_; }
    // 0 = Monday .. 6 = Sunday.
    int EffectiveFirstWeekday() const { return firstWeekday_; }

    void Clear();
    void Today();
    bool IsClear() const;
    // The date of the day cell under the point (0 if none).
    TDateTime HitTest(int x, int y) const;
    // The parts of the control at its size and font.
    TFcCalendarLayout CalcAreas() const;
    TFcCalendarMeasures Measures() const { return measures_; }
    TFcCalendarArea OverArea() const { return overArea_; }
    TFcCalendarArea PressedArea() const { return pressedArea_; }
    // Shown while the caption is held.
    TFcMonthList* MonthList() const { return monthList_; }
    // The date the day cell shows, for row 0..5 and column 0..6.
    TDateTime CellDate(int row, int column) const { return firstViewDate_ + row * 7 + column; }
    // The Today and Clear captions as shown (the stored ones, or the defaults).
    QString TodayText() const;
    QString ClearText() const;

    // A drop-down shows it: a press does not take the focus (the keys still
    // reach it through the drop-down).
    bool IsPopup() const { return isPopup_; }
    void SetIsPopup(bool value);
    // Makes the arrows' and caption's timer (50 ms).
    TFcRepeatTimerFactory TimerFactory;
    TFcRepeatTimer* Timer() const { return timer_.get(); }

    // Runs the pressed area's action (a day shows its month, Today, Clear)
    // when the press and release were on the same day or button, then OnClick.
    void Click() override;

    GetBoldDaysEvent OnGetBoldDays;
    // Whether OnGetBoldDays makes the day bold.
    bool IsBoldDay(TDateTime day);
    // What a bold day is ("holiday"), said by a screen reader after the date
    // of a bold day; nothing when empty.
    QString BoldDayName;
    std::function<void(TFcCalendar*)> OnChange;
    std::function<void(TFcCalendar*)> OnDblClick;

    bool DialogChar(QChar character, Qt::KeyboardModifiers modifiers) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    virtual void Changed();
    virtual void GetBoldDays(int year, int month, std::uint32_t& mask);
    virtual void SetOverArea(TFcCalendarArea value);
    virtual void SetPressedArea(TFcCalendarArea value);

    void Paint(TFcCanvas& canvas) override;
    void FontChanged() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A field colour given through the palette's base colour becomes Color.
    void changeEvent(QEvent* event) override;

private:
    friend class TFcMonthList;
    TRect ClientArea() const;
    TFcCalendarArea AreaAt(TPoint p) const;
    void AdjustForFont();
    void UpdateHighlight(QPoint local, QPoint global);
    void StartTimer();
    void StopTimer();
    void Tick();
    void InvalidatePressed();
    void PaintCaption(TFcCanvas& canvas, const TFcCalendarLayout& l);
    void PaintButton(TFcCanvas& canvas, const TRect& r, const QString& text, TFcCalendarArea area);
    void PaintDays(TFcCanvas& canvas, const TFcCalendarLayout& l);
    void Line(TFcCanvas& canvas, int x1, int y1, int x2, int y2);

    TFcCalendarColors colors_;
    QString captionClear_;
    QString captionToday_;
    TDateTime date_ = 0;
    TDateTime viewDate_ = 0;
    TDateTime firstViewDate_ = 0;
    int firstWeekday_ = 0;
    TFcFirstDayOfWeek firstDayOfWeek_ = fdowLocale;
    TFcCalendarElements elements_ = kDefaultCalendarElements;
    TFcCalendarArea overArea_ = caNone;
    TFcCalendarArea pressedArea_ = caNone;
    TRect pressedRect_;
    TFcCalendarMeasures measures_;
    bool forced_ = false;
    bool isPopup_ = false;
    bool localeRead_ = false;
    int counter_ = 0;
    QPoint lastGlobal_;
    std::unique_ptr<TFcRepeatTimer> timer_;
    QPointer<TFcMonthList> monthList_;
};

// The month drop-down of a held caption: seven months round a centre month,
// one highlighted under the pointer.
class TFcMonthList : public QWidget {
    Q_OBJECT
public:
    explicit TFcMonthList(TFcCalendar* calendar);

    TDateTime CenterDate() const { return center_; }
    void SetCenterDate(TDateTime value);
    // 0 when the pointer is off the list.
    TDateTime HighlightDate() const { return highlight_; }
    void SetHighlightDate(TDateTime value);
    int ItemHeight() const { return itemHeight_; }
    // The pointer at p (list coordinates): highlights the month under it.
    void UpdateHighlight(QPoint p);
    // One scroll step for the pointer at p; the ticks to wait before the next.
    int Scroll(QPoint p);
    QImage RenderImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintTo(TFcCanvas& canvas);

    TFcCalendar* calendar_;
    int itemHeight_ = 0;
    TDateTime center_ = 0;
    TDateTime highlight_ = 0;
};

}  // namespace tw::controls
