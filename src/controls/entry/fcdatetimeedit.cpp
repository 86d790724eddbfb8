/*
 * Keeps an edit's text and a held date or time value in step, in both directions. SetDateTime
 * reads text the user changed into the value; UpdateText writes the value back as text. Setters
 * that change how text is read first call SetDateTime, so pending typing is read under the old
 * rules, and finish with UpdateText. Keys, the popup calendar and the clock all end in the same
 * setters, each gated by CanEdit.
 */
#include "controls/entry/fcdatetimeedit.h"

#include "controls/calendar/fcpopup.h"
#include "controls/entry/fcdateparse.h"
#include "controls/edits/fcentrybeep.h"
#include "controls/foundation/fcroutines.h"
#include "platform/datetime/localetexts.h"

#include <QKeyEvent>

#include <memory>

namespace tw::controls {

TFcDateTimeCore::TFcDateTimeCore(TFcCustomEdit* edit) : edit_(edit) {}

QString TFcDateTimeCore::Pattern() const
{
    if (!format_.isEmpty())
        return format_;
    return editType_ == etDate ? QStringLiteral("ddddd") : QStringLiteral("t");
}

void TFcDateTimeCore::UpdateText()
{
    // Raised while the text is written so that TFcDateTimeEdit::Change skips reading it back.
    updating_ = true;
    QString text;
    const auto formatted = [&] {
        return QString::fromStdString(tw::locale::FormatDateTime(Pattern().toStdString(), value_));
    };
    // A date of 0 shows nothing. For a time, 0 is also midnight: it shows when SetTime gives it,
    // or when a time was assigned, the field is not null, and the edit already had text or the
    // time came from the clock.
    if (editType_ == etDate) {
        if (value_ != 0)
            text = formatted();
    } else if (value_ != 0 || settingTime_) {
        text = formatted();
    } else if (!timeAssigned_ || (FieldIsNull && FieldIsNull())) {
        // Nothing was given: 0 is no time yet.
    } else if (!edit_->text().isEmpty() || pickedTime_) {
        text = formatted();  // a given midnight
    }
    if (WriteText)
        WriteText(text);
    else
        edit_->setText(text);
    updating_ = false;
    // Clearing the modified flag makes the next SetDateTime ignore the text written here; the
    // shown value and flag are kept for SetDateTime to restore after a reader's error.
    edit_->setModified(false);
    shownValue_ = value_;
    shownTimeAssigned_ = timeAssigned_;
}

void TFcDateTimeCore::SetDateTime()
{
    // Only text the user changed is read; text written by UpdateText is skipped.
    if (!edit_->isModified())
        return;
    edit_->setModified(false);
    try {
        const std::string text = edit_->text().toStdString();
        if (editType_ == etTime) {
            value_ = StrToTimeEx(text);
            // A time counts as assigned even when the reader returns 0, so a typed midnight stays
            // visible.
            timeAssigned_ = true;
        } else {
            value_ = StrToDateEx(text);
        }
    } catch (...) {
        // A digit run too long for a number. The text is read at every key,
        // so the value held now may be what a shorter run gave a key ago
        // (0 for "99"); the user gets back what the edit showed before.
        value_ = shownValue_;
        timeAssigned_ = shownTimeAssigned_;
        EntryBeep();
    }
}

void TFcDateTimeCore::SetEditType(TFcDTEditType value)
{
    if (value == editType_)
        return;
    // Typing still pending is read under the old type before switching, then rewritten under the
    // new one; SetFormat does the same with the format.
    SetDateTime();
    editType_ = value;
    UpdateText();
}

void TFcDateTimeCore::SetFormat(const QString& value)
{
    if (value == format_)
        return;
    SetDateTime();
    format_ = value;
    UpdateText();
}

void TFcDateTimeCore::SetDate(TDateTime value)
{
    if (!Editable())
        return;
    value_ = value;
    // Setting a date also switches the edit to dates, as SetTime switches it to times.
    editType_ = etDate;
    UpdateText();
}

void TFcDateTimeCore::SetTime(TDateTime value)
{
    if (!Editable())
        return;
    // settingTime_ lets UpdateText show a midnight given here rather than leave the text empty.
    settingTime_ = true;
    value_ = value;
    timeAssigned_ = true;
    editType_ = etTime;
    UpdateText();
    settingTime_ = false;
}

void TFcDateTimeCore::Clear()
{
    if (!Editable())
        return;
    edit_->clear();
    value_ = 0;
    timeAssigned_ = false;
    UpdateText();
}

void TFcDateTimeCore::AdjustYear(int delta)
{
    if (!Editable())
        return;
    // An empty value (0) steps from today, so Up in an empty date edit gives tomorrow.
    value_ = IncYear(value_ == 0 ? Today() : value_, delta);
    UpdateText();
}

void TFcDateTimeCore::AdjustMonth(int delta)
{
    if (!Editable())
        return;
    value_ = IncMonth(value_ == 0 ? Today() : value_, delta);
    UpdateText();
}

void TFcDateTimeCore::AdjustDay(int delta)
{
    if (!Editable())
        return;
    value_ = IncDay(value_ == 0 ? Today() : value_, delta);
    UpdateText();
}

void TFcDateTimeCore::AdjustHour(std::int64_t delta)
{
    if (!Editable())
        return;
    // Hour steps start from Now() when empty and move the whole date-time, so passing midnight
    // changes the day.
    value_ = IncHour(value_ == 0 ? Now() : value_, delta);
    UpdateText();
}

void TFcDateTimeCore::AdjustMinute(std::int64_t delta)
{
    if (!Editable())
        return;
    value_ = IncMinute(value_ == 0 ? Now() : value_, delta);
    UpdateText();
}

bool TFcDateTimeCore::KeyPress(QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString t = event->text();
    if (t.size() != 1 || !t[0].isPrint())
        return false;
    const QChar c = t[0];
    const auto& f = tw::locale::Formats();
    // Time text allows only the letters of AM/PM markers; any other letter beeps and is swallowed.
    if (editType_ == etTime && c.isLetter()) {
        const QChar u = c.toUpper();
        if (u != u'A' && u != u'M' && u != u'P') {
            EntryBeep();
            event->accept();
            return true;
        }
    }
    const QChar separator = QChar::fromLatin1(editType_ == etDate ? f.dateSeparator : f.timeSeparator);
    // The separator check comes first, so with a date separator of '-' that key types a separator
    // instead of stepping back a day.
    if (c == separator)
        return false;
    // '+' or '=' steps forward and '-' or '_' back; every other character goes to the edit.
    const int step = c == u'+' || c == u'=' ? 1 : c == u'-' || c == u'_' ? -1 : 0;
    if (step == 0)
        return false;
    if (editType_ == etDate)
        AdjustDay(step);
    else
        AdjustHour(step);
    event->accept();
    return true;
}

void TFcDateTimeCore::KeyDown(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->modifiers() & Qt::AltModifier)
        return;
    if (editType_ == etDate) {
        switch (event->key()) {
        case Qt::Key_PageUp: shift ? AdjustYear(1) : AdjustMonth(1); break;
        case Qt::Key_PageDown: shift ? AdjustYear(-1) : AdjustMonth(-1); break;
        case Qt::Key_Up: AdjustDay(1); break;
        case Qt::Key_Down: AdjustDay(-1); break;
        default: break;
        }
    } else {
        switch (event->key()) {
        case Qt::Key_PageUp: AdjustHour(1); break;
        case Qt::Key_PageDown: AdjustHour(-1); break;
        case Qt::Key_Up: AdjustMinute(1); break;
        case Qt::Key_Down: AdjustMinute(-1); break;
        default: break;
        }
    }
}

bool TFcDateTimeCore::FlatFrame() const
{
    // A flat bold frame always counts as flat; a plain flat one only when the frame shows and
    // themes are off.
    return (edit_->FrameVisible() && !edit_->UseThemes() && edit_->FrameStyle() == fsFlat)
        || edit_->FrameStyle() == fsFlatBold;
}

void TFcDateTimeCore::DropDown()
{
    // An exception while building or showing the popup is swallowed, and dropped_ is cleared so it
    // no longer points at the drop-down.
    try {
        if (editType_ == etDate)
            DisplayCalendar();
        else
            DisplayTimePicker();
    } catch (...) {
        dropped_ = nullptr;
    }
}

void TFcDateTimeCore::DisplayCalendar()
{
    QWidget* form = edit_->window();
    if (!form || form == edit_)
        return;
    // The panel owns the calendar as its Qt child; the unique_ptr deletes both when this method
    // returns, so the picked date is read before then.
    std::unique_ptr<TFcPopupPanel> panel(new TFcPopupPanel(form));
    panel->setFont(edit_->font());
    auto* calendar = new TFcCalendar(panel.get());
    calendar->setFont(edit_->font());
    calendar->SetIsPopup(true);
    calendar->SetColor(edit_->Color());
    calendar->SetElements(Settings.CalendarElements);
    calendar->SetFirstDayOfWeek(Settings.FirstDayOfWeek);
    calendar->SetCaptionClearBtn(Settings.CaptionClearBtn);
    calendar->SetCaptionTodayBtn(Settings.CaptionTodayBtn);
    calendar->OnGetBoldDays = Settings.OnGetBoldDays;
    calendar->SetDate(Date());
    if (FlatFrame()) {
        calendar->SetBorderOuter(fsFlat);
        calendar->SetFlatColor(edit_->FrameColor());
    }
    calendar->show();
    calendar->SetCalendarColors(Settings.CalendarColors);
    TFcPopupPanel* p = panel.get();
    // The captured raw pointer stays valid because the panel lives until this method returns.
    calendar->OnClick = [p](TFcControl*) { p->Close(); };
    panel->resize(calendar->size());
    dropped_ = calendar;
    // dropped_ is set only while Popup runs, and the calendar's date is taken only when the popup
    // reports acceptance.
    const bool accepted = panel->Popup(edit_);
    dropped_ = nullptr;
    if (accepted)
        SetDate(calendar->Date());
}

void TFcDateTimeCore::DisplayTimePicker()
{
    QWidget* form = edit_->window();
    if (!form || form == edit_)
        return;
    std::unique_ptr<TFcPopupPanel> panel(new TFcPopupPanel(form));
    auto* picker = new TFcTimePicker(panel.get());
    picker->setFont(edit_->font());
    picker->SetIsPopup(true);
    picker->SetColor(edit_->Color());
    picker->SetCaptionAM(Settings.CaptionAM);
    picker->SetCaptionPM(Settings.CaptionPM);
    picker->SetCaptionSet(Settings.CaptionSet);
    picker->SetTime(Time());
    if (FlatFrame()) {
        picker->SetBorderOuter(fsFlat);
        picker->SetFlatColor(edit_->FrameColor());
    }
    picker->show();
    picker->SetClockFaceColors(Settings.ClockFaceColors);
    picker->SetShowSetButton(true);
    picker->SetShowHowToUseHint(Settings.ShowHowToUseHint);
    picker->SetHowToUseMsg(Settings.HowToUseMsg);
    picker->SetRestrictMinutes(Settings.RestrictMinutes);
    TFcPopupPanel* p = panel.get();
    picker->OnSetBtnClick = [p](TFcTimePicker*) { p->Close(); };
    panel->resize(picker->size());
    dropped_ = picker;
    const bool accepted = panel->Popup(edit_);
    dropped_ = nullptr;
    if (accepted) {
        pickedTime_ = true;
        SetTime(picker->Time());
        pickedTime_ = false;
    }
}

// ---------------------------------------------------------------------------

TFcDateTimeEdit::TFcDateTimeEdit(QWidget* parent) : TFcCustomEdit(parent), TFcDateTimeControl(this)
{
    SetDropButtonVisible(true);
    // textChanged fires for code and user alike; Change skips the read while the core is writing.
    QObject::connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

void TFcDateTimeEdit::Change()
{
    if (!core_.Updating())
        core_.SetDateTime();
    if (OnChange)
        OnChange(this);
}

void TFcDateTimeEdit::DropDown()
{
    TFcCustomEdit::DropDown();
    core_.DropDown();
}

void TFcDateTimeEdit::keyPressEvent(QKeyEvent* event)
{
    // A consumed key never reaches the edit; other keys are handled by the edit first and then
    // checked for the stepping keys.
    if (core_.KeyPress(event))
        return;
    TFcCustomEdit::keyPressEvent(event);
    core_.KeyDown(event);
}

void TFcDateTimeEdit::focusInEvent(QFocusEvent* event)
{
    TFcCustomEdit::focusInEvent(event);
    core_.UpdateText();
}

void TFcDateTimeEdit::focusOutEvent(QFocusEvent* event)
{
    TFcCustomEdit::focusOutEvent(event);
    // Leaving reads what was typed and rewrites it in the pattern, so "1225" becomes the formatted
    // short date.
    core_.Reformat();
}

}  // namespace tw::controls
