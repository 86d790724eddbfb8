/*
 * Browses, sorts and copies tasks from the shared task table for reuse, with Form standing in for
 * the dialog's controls. Execute refreshes the table, marks the dialog open, applies the chosen
 * sort and fills Form from the first record. Sorting, navigating and deleting each move the
 * table's cursor and then refill Form through FillFromTask. ReuseTaskClick copies Form into the
 * editor's form and sets CloseRequested, and the window reads that flag. FormClose clears open_
 * once the window goes.
 */
#include "tasks/reuse/reusetasks.h"
#include "data/records/scheduleitemrecord.h"

#include <cmath>

#include "data/currency.h"
#include "data/durationtext.h"
#include "data/quartergrid.h"
#include "data/services/busyscopes.h"
#include "data/textroutines.h"
#include "schedule/repeat/repeatdates.h"
#include "tasks/editor/taskeditor.h"

namespace tw::tasks {

using data::ScheduleItemField;
using data::ScheduleItemRecord;

namespace {

// Index names in the order of ReuseForm::SortByPanel, 0 to 3.
const char* const kSortTags[] = {"DESC", "SD", "HOURS", "CUSTNAME"};

std::string RightAligned(const std::string& text, std::size_t width)
{
    // Pads on the left; a text already width long or longer comes back whole. For example, "7.5"
    // at width 15 gets 12 leading spaces.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

bool ReuseTasks::Execute(int helpLevel)
{
    if (open_) {
        RestoreRequested = true;
        return false;
    }
    db::Table& tasks = ctx_.TasksTable;
    // The table is refreshed first, so the emptiness test sees entries added since the last
    // showing.
    tasks.refresh();
    if (tasks.isEmpty())
        return false;
    data::BusyScope hourglass(ctx_.UI);
    open_ = true;
    CloseRequested = false;
    RestoreRequested = false;
    // Called after open_ is set, because SortByPanelClick does nothing while the dialog is closed.
    SortByPanelClick();
    tasks.first();
    FillFromTask();
    // A help level of 1 hides the hints and 0 shows them; any other value keeps the last setting.
    if (helpLevel == 1)
        Form.HintsShown = false;
    else if (helpLevel == 0)
        Form.HintsShown = true;
    return true;
}

void ReuseTasks::SortByPanelClick()
{
    if (!open_ || Form.SortByPanel < 0 || Form.SortByPanel > 3)
        return;
    db::Table& tasks = ctx_.TasksTable;
    // The current key is read before the index changes, so the same task stays current after
    // re-sorting; 0 stands for an empty table and skips the locate.
    const std::int32_t key =
        tasks.isEmpty() ? 0 : ScheduleItemField(tasks, &ScheduleItemRecord::CHARTSID).asInteger();
    tasks.setIndexName(kSortTags[Form.SortByPanel]);
    tasks.refresh();
    if (key != 0)
        data::LocateScheduleItem(tasks, key);
}

void ReuseTasks::FillFromTask()
{
    db::Table& t = ctx_.TasksTable;
    if (t.isEmpty())
        return;
    Form.TaskStatus = ScheduleItemField(t, &ScheduleItemRecord::BIDID).asInteger();
    repeatCode_ = ScheduleItemField(t, &ScheduleItemRecord::CREPEATH).asInteger();

    // The stored length in the unit that suits it on its resource's calendar.
    ctx_.Calendars.LoadWorkCalendar(true, ScheduleItemField(t, &ScheduleItemRecord::CREWID).asInteger());
    int unit = -1;
    std::string word;
    const float hours = static_cast<float>(ScheduleItemField(t, &ScheduleItemRecord::HOURS).asFloat());
    // DurationText picks the unit and writes it through unit, which starts at -1, using the hours
    // of the calendar just loaded. CheckForm later converts the length back on that same loaded
    // calendar.
    const std::string amount = data::DurationText(ctx_.Calendars.Loaded().Hours(), unit, hours, word);
    Form.PeriodPanel = unit;
    Form.TaskLength = RightAligned(amount, 15);

    Form.RepeatPeriod = ScheduleItemField(t, &ScheduleItemRecord::RPERIOD).asInteger();
    Form.RepeatCount = ScheduleItemField(t, &ScheduleItemRecord::RCOUNT).asInteger();
    Form.Customer = ScheduleItemField(t, &ScheduleItemRecord::CUSTNAME).asString();
    Form.HourlyRate =
        ShownAmount(Currency::FromDouble(ScheduleItemField(t, &ScheduleItemRecord::COST).asCurrency()), 2);
    Form.TaskDesc = ScheduleItemField(t, &ScheduleItemRecord::DESC).asString();
    // The start is rounded up to a quarter hour before it is split into a date part and a time
    // part.
    const TDateTime start = data::RoundUpToQuarterHour(ScheduleItemField(t, &ScheduleItemRecord::SD).asFloat());
    Form.TaskStartDate = DatePart(start);
    Form.TaskStartTime = TimePart(start);
    Form.Notes = data::SplitLines(ScheduleItemField(t, &ScheduleItemRecord::NOTES).asString());
}

void ReuseTasks::RepeatPeriodClick()
{
    if (!open_)
        return;
    if (Form.RepeatPeriod == schedule::kRepeatNone)
        Form.RepeatCount = 1;
    // The cap is recomputed from the period and the previous cap; the count is only lowered to fit
    // it, never raised.
    Form.RepeatCountMax = schedule::RepeatCountMaximum(Form.RepeatPeriod, Form.RepeatCountMax);
    if (Form.RepeatCount > Form.RepeatCountMax)
        Form.RepeatCount = Form.RepeatCountMax;
}

void ReuseTasks::NavigatorClick(Move move)
{
    db::Table& t = ctx_.TasksTable;
    switch (move) {
    case Move::First: t.first(); break;
    case Move::Prior: t.prior(); break;
    case Move::Next:
        t.next();
        // Stepping past the last record leaves the table at eof, so the cursor goes back to the
        // last task and a record stays current.
        if (t.eof())
            t.last();
        break;
    case Move::Last: t.last(); break;
    }
    FillFromTask();
}

void ReuseTasks::DeleteClick()
{
    db::Table& t = ctx_.TasksTable;
    if (t.isEmpty())
        return;
    // The key must be read before deleteRecord removes the record it comes from.
    const std::int32_t key = ScheduleItemField(t, &ScheduleItemRecord::CHARTSID).asInteger();
    t.deleteRecord();

    // Otherwise the next pull of the shared list would bring the entry back.
    ctx_.Sync.DeleteTaskListEntries({key});
    t.refresh();
    if (t.isEmpty()) {
        CloseRequested = true;
        return;
    }
    // Deleting the final row leaves eof; the new final task is shown instead.
    if (t.eof())
        t.last();
    FillFromTask();
}

Validation ReuseTasks::CheckForm() const
{
    Validation checked = ValidateTaskInput(Form.TaskLength, Form.HourlyRate, Form.TaskDesc);
    // Only a form that passed the basic checks is tested against the hour limit.
    if (checked.Input && LengthToHours(ctx_.Calendars.Loaded(), Form.PeriodPanel, Form.TaskLength) > kHourLimit) {
        checked.Input.reset();
        checked.Refusal = kHourLimitRefusal;
        checked.Refused = Validation::Field::Length;
    }
    return checked;
}

void ReuseTasks::ReuseTaskClick(TaskEditor& editor)
{
    editor.MarkReused(repeatCode_);
    TaskForm& f = editor.Form;
    f.TaskStatus = Form.TaskStatus;
    f.IsActive = true;
    f.PeriodPanel = Form.PeriodPanel;
    // FillFromTask padded the length to 15 characters for display, so the padding is trimmed
    // before the length goes to the editor.
    f.TaskLength = data::TrimBlanks(Form.TaskLength);
    f.HourlyRate = Form.HourlyRate;
    f.AutoEndDate = true;
    f.TaskStartDate = Form.TaskStartDate;
    f.TaskStartTime = Form.TaskStartTime;
    f.RepeatPeriod = Form.RepeatPeriod;
    f.RepeatCount = Form.RepeatCount;
    // The editor keeps showing its own customer: the task is added to the
    // customer and job it was opened on, whoever the earlier task was for.
    f.TaskDesc = Form.TaskDesc;
    editor.ReusedTaskCopied();
    f.Notes = Form.Notes;
    // The window closes after this handler returns.
    CloseRequested = true;
}

}  // namespace tw::tasks
