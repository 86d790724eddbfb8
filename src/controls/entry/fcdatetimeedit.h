#pragma once
// TFcDateTimeEdit: a framed edit with a drop button that holds one date or
// one time of day. Typed text is read by the lenient readers (fcdateparse.h)
// when the edit is left or the text changes by the user; the text is
// rewritten from the held value when the focus arrives or leaves. Keys step
// the value (date: Up/Down a day, Page Up/Down a month, with Shift a year,
// "+"/"=" and "-"/"_" a day; time: Up/Down a minute, Page Up/Down and the
// signs an hour). The drop button shows a month calendar or a clock face in
// a popup and takes its value only when the user picks one.
//
//   auto* due = new TFcDateTimeEdit(parent);
//   due->SetDate(tw::EncodeDate(2027, 3, 1));
//   due->OnChange = [](TFcDateTimeEdit* e) { use(e->Date()); };
//
// TFcDateTimeCore holds the behaviour, so that the data-aware date-time edit
// shares it with its own gate on editing.

#include "controls/calendar/fccalendar.h"
#include "controls/edits/fcedit.h"
#include "controls/entry/fctimepicker.h"

#include <functional>
#include <span>

namespace tw::controls {

enum TFcDTEditType { etDate, etTime };

// What the drop-downs take from the edit.
struct TFcDropDownSettings {
    TFcCalendarElements CalendarElements = kDefaultCalendarElements;
    TFcFirstDayOfWeek FirstDayOfWeek = fdowLocale;
    QString CaptionTodayBtn;
    QString CaptionClearBtn;
    TFcCalendarColors CalendarColors;
    TFcCalendar::GetBoldDaysEvent OnGetBoldDays;
    QString CaptionAM;
    QString CaptionPM;
    QString CaptionSet;
    TFcClockFaceColors ClockFaceColors;
    bool RestrictMinutes = false;
    bool ShowHowToUseHint = true;
    QString HowToUseMsg;
};

class TFcDateTimeCore {
public:
    explicit TFcDateTimeCore(TFcCustomEdit* edit);

    TFcDTEditType EditType() const { return editType_; }
    void SetEditType(TFcDTEditType value);
    TDateTime Value() const { return value_; }
    // Holds a value as it is, without rewriting the text.
    void HoldValue(TDateTime value) { value_ = value; }
    TDateTime Date() const { return DatePart(value_); }
    TDateTime Time() const { return TimePart(value_); }
    void SetDate(TDateTime value);
    void SetTime(TDateTime value);
    QString Format() const { return format_; }
    void SetFormat(const QString& value);
    // The format in use: Format, or the short date ("ddddd") or time ("t").
    QString Pattern() const;
    bool TimeAssigned() const { return timeAssigned_; }
    void SetTimeAssigned(bool value) { timeAssigned_ = value; }
    bool Updating() const { return updating_; }

    void Clear();
    // Reads the text when the user changed it; a reader's error gives back
    // the value last shown, with a beep, and its text comes back at the next
    // rewrite.
    void SetDateTime();
    void UpdateText();
    void Reformat()
    {
        SetDateTime();
        UpdateText();
    }

    void AdjustYear(int delta);
    void AdjustMonth(int delta);
    void AdjustDay(int delta);
    void AdjustHour(std::int64_t delta);
    void AdjustMinute(std::int64_t delta);

    // The character rules; true when the key was consumed.
    bool KeyPress(QKeyEvent* event);
    // The stepping keys (after the edit's own handling).
    void KeyDown(QKeyEvent* event);
    // The calendar or the clock, in a popup under the edit.
    void DropDown();

    TFcDropDownSettings Settings;
    // The data-aware edit steps and sets only while its data set can edit;
    // its time text stays empty for a null field.
    std::function<bool()> CanEdit;
    std::function<bool()> FieldIsNull;
    // Writes the control's text (the data-aware edit marks showings apart).
    std::function<void(const QString&)> WriteText;
    // The drop-down while it is shown (for tests and screen readers).
    QWidget* DroppedContent() const { return dropped_; }

private:
    bool Editable() const { return !CanEdit || CanEdit(); }
    bool FlatFrame() const;
    void DisplayCalendar();
    void DisplayTimePicker();

    TFcCustomEdit* edit_;
    TFcDTEditType editType_ = etDate;
    TDateTime value_ = 0;
    QString format_;
    bool updating_ = false;
    bool timeAssigned_ = false;
    // The value and flag the text was last written from.
    TDateTime shownValue_ = 0;
    bool shownTimeAssigned_ = false;
    bool settingTime_ = false;
    bool pickedTime_ = false;
    QWidget* dropped_ = nullptr;
};

// The date-time edits' properties over their core: the plain and the
// data-aware edit derive from it after their Qt base.
class TFcDateTimeControl {
public:
    TFcDTEditType EditType() const { return core_.EditType(); }
    void SetEditType(TFcDTEditType value) { core_.SetEditType(value); }
    TDateTime Date() const { return core_.Date(); }
    void SetDate(TDateTime value) { core_.SetDate(value); }
    TDateTime Time() const { return core_.Time(); }
    void SetTime(TDateTime value) { core_.SetTime(value); }
    QString Format() const { return core_.Format(); }
    void SetFormat(const QString& value) { core_.SetFormat(value); }
    TFcDropDownSettings& Settings() { return core_.Settings; }
    TFcDateTimeCore& Core() { return core_; }

    // Bit d - 1 for every day number d from 1 to 31, for OnGetBoldDays.
    static std::uint32_t DaysToBitmask(std::span<const std::uint8_t> days)
    {
        return TFcCalendar::DaysToBitmask(days);
    }

protected:
    explicit TFcDateTimeControl(TFcCustomEdit* edit) : core_(edit) {}

    TFcDateTimeCore core_;
};

class TFcDateTimeEdit : public TFcCustomEdit, public TFcDateTimeControl {
    Q_OBJECT
public:
    explicit TFcDateTimeEdit(QWidget* parent = nullptr);

    void Clear() { core_.Clear(); }

    std::function<void(TFcDateTimeEdit*)> OnChange;

protected:
    void DropDown() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Change();
};

}  // namespace tw::controls
