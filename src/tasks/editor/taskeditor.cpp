#include "tasks/editor/taskeditor.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "data/datetimetext.h"
#include "data/durationtext.h"
#include "data/layouts/numberfit.h"
#include "data/nametexts.h"
#include "data/quartergrid.h"
#include "data/records/scheduleitemrecord.h"
#include "data/services/busyscopes.h"
#include "data/services/recordservices.h"
#include "data/textroutines.h"
#include "data/updatecount.h"
#include "platform/db/dbf_format.h"
#include "schedule/sync/resourceoverlap.h"

namespace tw::tasks {

using data::LocateScheduleItem;
using data::ScheduleItemField;
using Item = data::ScheduleItemRecord;

namespace {

db::Value Number(std::int32_t v)
{
    return db::Value(static_cast<double>(v));
}

// A "join" of the two pickers: the day of one, the time of the other, on
// the quarter-hour grid.
TDateTime CombineDateTime(TDateTime date, TDateTime time)
{
    return data::RoundUpToQuarterHour(DatePart(date) + TimePart(time));
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The rows of an indexed field equal to value, through the tag on that field.
template <typename Visit>
void ForEachRow(db::Table& table, const char* field, std::int32_t value, Visit&& visit)
{
    const std::string savedIndex = table.indexName();
    table.setIndexName(field);
    table.refresh();
    if (table.locate(field, Number(value))) {
        const int f = table.fieldIndex(field);
        for (; !table.eof() && table.field(f).asInteger() == value; table.next())
            visit(table);
    }
    table.setIndexName(savedIndex);
}

// A key for a new schedule item (CHARTSID) or series (CHAIN), unused on
// every workstation.
std::int32_t NewItemKey(TaskEditorContext& ctx, std::int32_t Item::*member)
{
    return data::UniqueKeyValue(ctx.State.Keys, ctx.Tables.ChartsTable8, data::ScheduleItemFieldName(member));
}

}  // namespace

TaskEditor::TaskEditor(TaskEditorContext& context, TaskEditorView& view) : ctx_(context), view_(view) {}

const schedule::WorkCalendar& TaskEditor::CalendarOf(std::int32_t resourceId)
{
    ctx_.Calendars.LoadWorkCalendar(true, resourceId);
    return ctx_.Calendars.Loaded();
}

std::string TaskEditor::ResourceName(std::int32_t resourceId)
{
    db::Table& crews = ctx_.Tables.CrewsTable2;
    if (crews.active() && crews.locate("CREWID", Number(resourceId)))
        return data::TrimBlanks(crews.fieldByName("DESC").asString());
    return {};
}

std::vector<std::int32_t> TaskEditor::HeldResourcesOf(std::int32_t key) const
{
    // A piece of inserted time has its rows waiting for the push.
    const data::HeldAssignments* held = ctx_.Schedule.HeldRows;
    return held != nullptr ? held->ResourcesOf(key) : std::vector<std::int32_t>{};
}

std::vector<std::int32_t> TaskEditor::AssignedResources(std::int32_t key)
{
    std::vector<std::int32_t> crews;
    ForEachRow(ctx_.Tables.ICrewsTable2, "CHARTSID", key,
               [&](db::Table& rows) { crews.push_back(rows.fieldByName("CREWID").asInteger()); });
    for (std::int32_t crew : HeldResourcesOf(key))
        crews.push_back(crew);
    return crews;
}

std::string TaskEditor::ResourceText(std::int32_t primary, std::int32_t key)
{
    std::string name = ResourceName(primary);
    std::string text = name.empty() ? "Unknown" : name;
    std::vector<std::int32_t> others;
    ForEachRow(ctx_.Tables.ICrewsTable2, "CHARTSID", key, [&](db::Table& rows) {
        const std::int32_t crew = rows.fieldByName("CREWID").asInteger();
        if (crew != primary)
            others.push_back(crew);
    });
    for (std::int32_t crew : others) {
        name = ResourceName(crew);
        text += ", " + (name.empty() ? std::string("Unknown") : name);
    }
    return text;
}

TDateTime TaskEditor::Start() const
{
    return CombineDateTime(Form.TaskStartDate, Form.TaskStartTime);
}
TDateTime TaskEditor::End() const
{
    return CombineDateTime(Form.TaskEndDate, Form.TaskEndTime);
}

void TaskEditor::SetStart(TDateTime value)
{
    Form.TaskStartDate = DatePart(value);
    Form.TaskStartTime = TimePart(value);
}

void TaskEditor::SetEnd(TDateTime value)
{
    Form.TaskEndDate = DatePart(value);
    Form.TaskEndTime = TimePart(value);
}

void TaskEditor::ShowLengthOf(float hours)
{
    std::string word;
    int unit = Form.PeriodPanel;
    Form.TaskLength = data::DurationText(CalendarOf(CurrentResource()).Hours(), unit, hours, word);
    Form.PeriodPanel = unit;
}

void TaskEditor::LengthFromPickers()
{
    hours_ = ctx_.Calendars.WorkingHoursBetween(CurrentResource(), Start(), End());
    ShowLengthOf(hours_);
}

// ---------------------------------------------------------------- opening

void TaskEditor::ShowTaskEditor(const EditorArguments& args)
{
    if (open_) {
        RestoreRequested = true;
        return;
    }
    data::BusyScope hourglass(ctx_.UI);
    args_ = args;
    RestoreRequested = false;
    CloseRequested = false;
    reusedInEdit_ = false;
    keepAsNew_ = false;
    laidOn_.clear();
    Form.StatusBar.clear();
    Form.StatusItems.clear();
    for (int i = 0; i < data::JobStatusTexts::kStatusCount; ++i)
        Form.StatusItems.push_back(ctx_.StatusTexts.JobStatusName(i));

    if (args_.Edit)
        OpenForEdit();
    else
        OpenForAdd();
    WriteJobCustomerName();
    ++openings_;
    if (args_.HelpLevel == 1)
        Form.HintsShown = false;
    else if (args_.HelpLevel == 0)
        Form.HintsShown = true;
}

void TaskEditor::OpenForEdit()
{
    // A read-only copy shows the task; a save would only be undone by the
    // next pull.
    const bool writable = !ctx_.State.ReadOnlyCopy;
    Form.ResetRateEnabled = writable;
    Form.EditNextEnabled = writable;
    Form.EditPrevEnabled = writable;
    Form.DoneEnabled = writable;
    guard_ = false;
    Form.GroupCaption = "Edit task details";

    db::Table& t = *args_.Table;
    key_ = ScheduleItemField(t, &Item::CHARTSID).asInteger();
    ctx_.Sync.PullChartRecord(key_, false);
    t.refresh();
    LocateScheduleItem(t, key_);
    for (int panel = 0; panel < 3; ++panel)
        ctx_.UI.SetStatusText(panel, "");

    Form.ReuseEnabled = false;
    Form.RepeatEnabled = false;
    Form.RepeatCountEnabled = false;

    ctx_.State.CurrentResourceId = ScheduleItemField(t, &Item::CREWID).asInteger();
    customerKey_ = ScheduleItemField(t, &Item::CID).asInteger();
    Form.Resource = ResourceText(CurrentResource(), key_);
    openedCrews_ = AssignedResources(key_);

    const std::int32_t count = ScheduleItemField(t, &Item::RCOUNT).asInteger();
    Form.RepeatCount = count == 0 ? 1 : count;
    storedRepeatPeriod_ = ScheduleItemField(t, &Item::RPERIOD).asInteger();
    Form.RepeatPeriod = storedRepeatPeriod_;
    reoccurring_ = ScheduleItemField(t, &Item::CHAIN).asInteger() > 0;
    Form.Caption = "Edit task";

    endSpecified_ = ScheduleItemField(t, &Item::NEW).asBoolean();
    Form.AutoEndDate = !endSpecified_;
    const TDateTime sd = ScheduleItemField(t, &Item::SD).asFloat();
    const TDateTime ed = ScheduleItemField(t, &Item::ED).asFloat();
    hours_ = static_cast<float>(ScheduleItemField(t, &Item::HOURS).asFloat());
    Form.PeriodPanel = ScheduleItemField(t, &Item::PIN).asInteger() - 1;
    ShowLengthOf(hours_);

    Form.TaskStatus = args_.Status;
    Form.IsActive = ScheduleItemField(t, &Item::SHOWIT).asBoolean();
    Form.HourlyRate = ShownAmount(Currency::FromDouble(ScheduleItemField(t, &Item::COST).asCurrency()), 2);
    Form.TaskDesc = ScheduleItemField(t, &Item::DESC).asString();
    SetStart(data::RoundUpToQuarterHour(sd));
    SetEnd(data::RoundUpToQuarterHour(ed));

    if (!schedule::ResourcesAreFree(ctx_.Schedule, ctx_.UI, true, CurrentResource(), Start(), End(), key_))
        Form.StatusBar = "Resource conflict.  Changes task dates or assign a different resource";

    db::Table& customers = ctx_.Tables.CustomersTable2;
    if (customers.active() && customers.locate("CID", Number(customerKey_))) {
        Form.Customer = customers.fieldByName("NAME").asString();
        // A customer renamed since carries the new name into the task.
        if (ScheduleItemField(t, &Item::CUSTNAME).asString() != Form.Customer && writable) {
            t.edit();
            ScheduleItemField(t, &Item::CUSTNAME).setAsString(Form.Customer);
            t.post();
        }
    } else {
        Form.Customer = ScheduleItemField(t, &Item::CUSTNAME).asString();
    }
    Form.Notes = data::SplitLines(ScheduleItemField(t, &Item::NOTES).asString());

    open_ = true;
    AutoEndDateClick();
    LocateScheduleItem(t, key_);
    opened_ = data::ReadScheduleItem(t);
    openedForm_ = Form;
    openedHours_ = hours_;
}

void TaskEditor::OpenForAdd()
{
    Form.ResetRateEnabled = false;
    Form.EditNextEnabled = false;
    Form.EditPrevEnabled = false;
    Form.DoneEnabled = !ctx_.State.ReadOnlyCopy;
    guard_ = false;
    reused_ = false;
    key_ = 0;
    {
        data::BusyScope busy(ctx_.State);
        ctx_.State.CurrentResourceId = ctx_.Host.CurrentResource();
        const schedule::WorkCalendar& calendar = CalendarOf(CurrentResource());

        const std::optional<PendingBlock> pending = ctx_.Host.TakeInsertedBlock();
        if (pending) {
            SetStart(pending->Start);
            Form.PeriodPanel = pending->Unit;
            // The block's hours are hours of the clock (two days are 48):
            // the task fills the working time the block holds on the
            // resource's calendar, two working days, not six.
            const TDateTime blockEnd = pending->Start + pending->Hours / 24.0;
            const float working = ctx_.Calendars.WorkingHoursBetween(CurrentResource(), pending->Start, blockEnd);
            hours_ = working > 0 ? working : pending->Hours;
            ShowLengthOf(hours_);
        } else {
            SetStart(args_.Start ? *args_.Start : CombineDateTime(Today(), calendar.WorkDayStart()));
            Form.PeriodPanel = UnitHours;
            Form.TaskLength = "1";
            hours_ = 1.0f;
        }
        const std::string name = ResourceName(CurrentResource());
        Form.Resource = name.empty() ? "Unknown resource" : name;
    }
    Form.GroupCaption = "Specify task details";
    Form.ReuseEnabled = true;
    Form.RepeatEnabled = true;
    Form.AutoEndDate = true;
    endSpecified_ = false;
    Form.RepeatCount = 1;
    Form.RepeatPeriod = 0;
    Form.TaskStatus = args_.Status;
    Form.IsActive = true;
    Form.Caption = args_.AddMissingData ? "Add missing data" : "Add task";

    double rate = 0;
    db::Table& crews = ctx_.Tables.CrewsTable;
    if (crews.active() && crews.locate("CREWID", Number(CurrentResource())))
        rate = crews.fieldByName("RATE").asCurrency();
    Form.HourlyRate = ShownAmount(Currency::FromDouble(rate), 2);
    db::Table& customers = ctx_.Tables.CustomersTable;
    Form.Customer =
        customers.active() && !customers.isEmpty() ? customers.fieldByName("NAME").asString() : std::string();
    if (ctx_.Tables.JobsTable.active())
        ctx_.Tables.JobsTable.refresh();
    Form.TaskDesc = args_.Description;
    Form.Notes = data::SplitLines(args_.NotesText);

    open_ = true;
    RepeatPeriodClick();
    Form.TaskLengthEnabled = true;
    Form.EndPickersEnabled = false;
    RecalcEndDate(true, true, false);
}

// The job's customer name follows the customer shown: a new task's job is the
// current one; an edited task's own job is found by its key, so that no other
// job is touched.
void TaskEditor::WriteJobCustomerName()
{
    if (ctx_.State.ReadOnlyCopy || !ctx_.Host.CustomerGridEnabled())
        return;
    db::Table* job = nullptr;
    if (!args_.Edit) {
        if (ctx_.Tables.JobsTable.active() && !ctx_.Tables.JobsTable.isEmpty())
            job = &ctx_.Tables.JobsTable;
    } else {
        db::Table& jobs = ctx_.Tables.JobsTable2;
        const std::int32_t jobKey = ScheduleItemField(*args_.Table, &Item::JID).asInteger();
        if (jobs.active() && jobKey != 0 && jobs.locate("JID", Number(jobKey)))
            job = &jobs;
    }
    if (job == nullptr || job->fieldByName("CUSTNAME").asString() == Form.Customer)
        return;
    data::BusyScope busy(ctx_.State);
    job->edit();
    job->fieldByName("CUSTNAME").setAsString(Form.Customer);
    job->post();
}

void TaskEditor::RepeatPeriodClick()
{
    if (!open_)
        return;
    // A stored series stays a series: "None" snaps back to its period.
    if (args_.Edit && storedRepeatPeriod_ > schedule::kRepeatNone
        && Form.RepeatPeriod == schedule::kRepeatNone)
        Form.RepeatPeriod = storedRepeatPeriod_;
    if (Form.RepeatPeriod == schedule::kRepeatNone) {
        Form.RepeatCountEnabled = false;
        Form.RepeatCount = 1;
        return;
    }
    // A custom period may repeat as often as a monthly one.
    Form.RepeatCountMax = schedule::RepeatCountMaximum(Form.RepeatPeriod, 12);
    Form.RepeatCountEnabled = true;
    if (Form.RepeatCount <= 1)
        Form.RepeatCount = 2;
    // The count of a new series follows the up-down's range; a stored series
    // shows its own count.
    if (!args_.Edit && Form.RepeatCount > Form.RepeatCountMax)
        Form.RepeatCount = Form.RepeatCountMax;
}

void TaskEditor::SpinCount(int step)
{
    if (!open_ || !Form.RepeatCountEnabled)
        return;
    const int count = Form.RepeatCount + step;
    if (count >= 1 && count <= Form.RepeatCountMax)
        Form.RepeatCount = count;
}

void TaskEditor::MarkReused(int repeatCode)
{
    if (args_.Edit)
        reusedInEdit_ = true;
    reused_ = true;
    reusedRepeatCode_ = repeatCode;
}

void TaskEditor::ReusedTaskCopied()
{
    if (!open_)
        return;
    endSpecified_ = false;
    Form.TaskLengthEnabled = true;
    Form.EndPickersEnabled = false;
    Form.Label6 = "Calculated end date:";
    Form.Label7 = "Calculated end time:";
    Form.EndDateHint = "Calculated task end date";
    Form.EndTimeHint = "Calculated task end time";
    if (!args_.Edit)
        RepeatPeriodClick();
    RecalcEndDate(true, true, false);
}

// ------------------------------------------------------- length and end

float TaskEditor::LengthToHours(std::int32_t resourceId, int unit, const std::string& lengthText)
{
    return tasks::LengthToHours(CalendarOf(resourceId), unit, lengthText);
}

bool TaskEditor::RecalcEndDate(bool writeStartBack, bool readLength, bool testLimit)
{
    data::BusyScope hourglass(ctx_.UI);
    if (readLength)
        hours_ = LengthToHours(CurrentResource(), Form.PeriodPanel, Form.TaskLength);
    if (testLimit && hours_ > kHourLimit)
        return false;
    TDateTime moved = Start();
    const TDateTime end =
        data::RoundUpToQuarterHour(ctx_.Calendars.ComputeTaskEnd(CurrentResource(), moved, Start(), hours_));
    if (writeStartBack)
        SetStart(moved);
    SetEnd(end);
    return true;
}

void TaskEditor::AutoEndDateClick()
{
    if (!open_)
        return;
    if (Form.AutoEndDate) {
        Form.TaskLengthEnabled = true;
        endSpecified_ = false;
        Form.EndPickersEnabled = false;
        Form.EndDateHint = "Calculated task end date";
        Form.EndTimeHint = "Calculated task end time";
        // The hours stand, stored or picked: the length text shows them
        // rounded (10 hours read "1.2" days), and reading them back from it
        // would move the end of a task the user only looked at, or the end
        // just picked.
        RecalcEndDate(true, false, false);
        Form.Label6 = "Calculated end date:";
        Form.Label7 = "Calculated end time:";
    } else {
        Form.TaskLengthEnabled = false;
        endSpecified_ = true;
        Form.EndPickersEnabled = true;
        Form.EndDateHint = "Specified task end date";
        Form.EndTimeHint = "Specified task end time";
        Form.Label6 = "Choose end date:";
        Form.Label7 = "Choose end time:";
        LengthFromPickers();
        // A new task with a chosen end is never repeated; a stored series
        // keeps the period and count it was stored with, which Done writes back.
        if (args_.Edit && storedRepeatPeriod_ > schedule::kRepeatNone) {
            Form.RepeatPeriod = storedRepeatPeriod_;
        } else {
            Form.RepeatPeriod = schedule::kRepeatNone;
            Form.RepeatCount = 1;
        }
        Form.RepeatCountEnabled = false;
    }
}

void TaskEditor::PeriodPanelClick()
{
    if (!open_)
        return;
    if (!Form.AutoEndDate) {
        LengthFromPickers();
        return;
    }
    if (args_.Edit) {
        if (!guard_) {
            guard_ = true;
            hours_ = schedule::CeilQuarterHour(1.0f, hours_);
            ShowLengthOf(hours_);
            guard_ = false;
        }
    } else if (Form.PeriodPanel != UnitHours) {
        Form.TaskLength = WholeLength(Form.TaskLength);
    }
    RecalcEndDate(true, !args_.Edit, true);
}

void TaskEditor::TaskLengthChange()
{
    if (!open_ || guard_ || !Form.AutoEndDate)
        return;
    // A length past the limit stays as typed, the end where it was, and is
    // said at once. It became "1" in Hours without a word, and the keys typed
    // on after the reset made another length: "200000" was stored as 10.
    if (RecalcEndDate(true, true, true)) {
        if (Form.StatusBar == kHourLimitRefusal)
            Form.StatusBar.clear();
        return;
    }
    Form.StatusBar = kHourLimitRefusal;
}

void TaskEditor::StartChange(bool dateChanged)
{
    if (!open_)
        return;
    if (!Form.AutoEndDate)
        LengthFromPickers();
    else if (!guard_)
        RecalcEndDate(dateChanged, !args_.Edit, false);
}

void TaskEditor::EndChange()
{
    if (!open_ || guard_)
        return;
    if (!Form.AutoEndDate) {
        LengthFromPickers();
        return;
    }
    TDateTime moved = Start();
    ctx_.Calendars.ComputeTaskEnd(CurrentResource(), moved, Start(), hours_);
    SetStart(moved);
}

void TaskEditor::Spin(bool up)
{
    if (!open_)
        return;
    Form.TaskLength = SpinLength(Form.TaskLength, Form.PeriodPanel, up);
    TaskLengthChange();
}

// ---------------------------------------------------------------- saving

// Said in the editor's status bar, the field marked, not in a box: Done
// comes as the user types (Enter), and the keys typed on answered the box.
void TaskEditor::Refuse(const std::string& text, Validation::Field field)
{
    Form.StatusBar = text;
    Form.RefusedField = field;
}

bool TaskEditor::ValidateTaskInput()
{
    const Validation v = tasks::ValidateTaskInput(Form.TaskLength, Form.HourlyRate, Form.TaskDesc);
    if (!v.Input)
        Refuse(v.Refusal, v.Refused);
    return v.Input.has_value();
}

void TaskEditor::SaveTask(bool goToNext, bool goToPrevious)
{
    if (!open_ || !Form.DoneEnabled)
        return;
    // A refusal is shown with the normal cursor; the hourglass is for the save.
    result_ = true;
    const Validation v = tasks::ValidateTaskInput(Form.TaskLength, Form.HourlyRate, Form.TaskDesc);
    if (!v.Input) {
        Refuse(v.Refusal, v.Refused);
        return;
    }
    if (Form.AutoEndDate && hours_ > kHourLimit) {
        Refuse(kHourLimitRefusal, Validation::Field::Length);
        return;
    }
    // The total the rate comes to over the task's hours is stored beside it:
    // a rate that fits alone could still fail that write.
    if (!data::FloatFieldHolds(v.Input->HourlyRate.ToDouble() * static_cast<double>(hours_))) {
        Refuse("The hourly rate cannot be kept: over the task's hours it comes to a total cost with more than "
                   + std::to_string(data::kFloatFieldWholePlaces) + " digits before the decimal point",
               Validation::Field::Rate);
        return;
    }
    // Notes with a letter the tables have no place for failed their write in
    // a box naming the table's file, which the keys typed on answered.
    if (const std::string missing = db::CharactersWithoutAnsiCode(JoinLines(Form.Notes)); !missing.empty()) {
        Refuse("The task's notes cannot be kept: Tarnwick's tables have no place for \"" + missing + "\"",
               Validation::Field::Notes);
        return;
    }
    // Only a count the user can type is checked: an edited series keeps the count it was made with.
    if (Form.RepeatPeriod != schedule::kRepeatNone && Form.RepeatCountEnabled && !Form.RepeatCountText.empty()) {
        if (std::string refusal = RepeatCountRefusal(Form.RepeatCountText, Form.RepeatCountMax); !refusal.empty()) {
            Refuse(refusal, Validation::Field::RepeatCount);
            return;
        }
    }
    // The Shorter arrow and the typed text can leave a count of 1 or less; a period makes a series.
    if (Form.RepeatPeriod != schedule::kRepeatNone && Form.RepeatCount < 2)
        Form.RepeatCount = 2;
    data::BusyScope hourglass(ctx_.UI);
    dropped_ = false;
    addedWhole_ = false;
    bool saved = false;
    try {
        saved = args_.Edit ? SaveEdit(*v.Input, Start(), End()) : SaveAdd(*v.Input, Start(), End());
    } catch (const std::exception& e) {
        // A failure once the new task is in the tables is told, and the
        // editor closes on the task added: left open, the user adds it again.
        if (!addedWhole_)
            throw;
        ctx_.UI.ShowMessage(e.what(), "Error", data::MessageIcon::Stop);
        saved = true;
    }
    if (!saved) {
        // What was typed is in no table: a refusal (a busy crew, a repeat
        // rule without a next date) or a failed write leaves it in the editor,
        // to change the times or the crew and press Done again, or Cancel.
        if (dropped_)
            Close();
        return;
    }
    AfterSave(goToNext, goToPrevious);
}

TDateTime TaskEditor::LaidOnWorkingTime(const std::string& description, TDateTime typed)
{
    // A start outside the resource's working time (before its day begins,
    // on a day off) is laid onto the first working time after it; the
    // editor still shows what was typed, so the user is told what is stored.
    TDateTime moved = typed;
    ctx_.Calendars.ComputeTaskEnd(CurrentResource(), moved, typed, hours_);
    laidOn_.clear();
    if (SameInstant(moved, typed))
        return typed;
    const std::string who = ResourceName(CurrentResource());
    laidOn_ = description + " starts at " + data::DateTimeText(moved) + " ("
        + (who.empty() ? std::string("its resource") : who) + " does not work at " + data::DateTimeText(typed)
        + ")";
    return moved;
}

bool TaskEditor::SaveEdit(const TaskInput& input, TDateTime start, TDateTime end)
{
    // A calculated end was calculated from the start laid onto working time;
    // a chosen end keeps the start as typed.
    if (!endSpecified_)
        start = LaidOnWorkingTime(input.Description, start);
    db::Table& t = *args_.Table;
    LocateScheduleItem(t, key_);
    // The few fields the save reads, not the whole row with its notes.
    const bool root = ScheduleItemField(t, &Item::ROOT).asBoolean();
    const std::int32_t repeatCode = ScheduleItemField(t, &Item::CREPEATH).asInteger();

    // A Reoccurring series must still be able to place a next occurrence.
    bool free = true;
    if (ScheduleItemField(t, &Item::CHAIN).asInteger() > 0) {
        if (Form.RepeatPeriod == schedule::kRepeatCustom) {
            data::NormalCursor normal(ctx_.UI);
            customRepeatCode_ = view_.CustomRepeat(repeatCode, start);
        }
        TDateTime nextStart = start;
        TDateTime nextEnd = end;
        free = schedule::NextRepeatDate(RepeatRules(), false, repeatCode, end, start, Form.RepeatPeriod,
                                        hours_, nextStart, nextEnd);
    }
    const auto notUpdated = [&] {
        result_ = false;
        laidOn_.clear();
        // A task deleted elsewhere is in no table to go back to: closing the
        // editor now would lose the edit.
        if (ctx_.Sync.DeletedElsewhere(key_))
            StayForNewTimes(input.Description);
        else
            ctx_.UI.SetStatusText(1, input.Description + " NOT updated");
        return false;
    };
    // The check on the times the save writes is made where the save is,
    // under the lock.
    if (!free)
        return notUpdated();
    // What the record and its task-list twin both take from the form.
    Item fromForm;
    fromForm.BIDID = Form.TaskStatus;
    fromForm.DESC = input.Description;
    fromForm.NOTES = JoinLines(Form.Notes);
    fromForm.SD = fromForm.SDD = start;
    fromForm.ED = fromForm.EDD = end;
    fromForm.HOURS = hours_;
    fromForm.COST = input.HourlyRate.ToDouble();
    fromForm.TCOST = TotalCost(input.HourlyRate, hours_).ToDouble();
    fromForm.NEW = endSpecified_;
    fromForm.PIN = Form.PeriodPanel + 1;
    fromForm.SHOWIT = Form.IsActive;
    Item saved = fromForm;
    const auto writeSaved = [&](db::Table& target, bool active, float change) {
        saved.SHOWIT = active;
        saved.UPDATE = change;
        data::WriteScheduleItemFields(target, saved, &Item::BIDID, &Item::SHOWIT, &Item::DESC,
                                          &Item::NOTES, &Item::SD, &Item::ED, &Item::SDD, &Item::EDD,
                                          &Item::HOURS, &Item::UPDATE, &Item::COST, &Item::TCOST);
    };
    // The record and its task-list twin are one write (a batch over both
    // tables: a kill or a failed write leaves both as they were), and both
    // are pushed after it, together. The pushes and pulls reconcile a pair
    // by its change counters but never a record with its twin: a push of
    // the record before the twin's write would leave the twin behind for
    // good if the program died in between.
    db::Table* twin = (reusedInEdit_ || root) ? nullptr : &ctx_.Tables.TasksTable3;
    bool twinFound = true;
    const auto write = [&] {
        // Read as the record stands now: another workstation's save may have
        // been taken in under the edit.
        t.refresh();
        LocateScheduleItem(t, key_);
        std::string customFields[7];
        for (int i = 0; i < 7; ++i)
            customFields[i] = t.fieldByName("CFV" + std::to_string(i + 1)).asString();
        const float update =
            data::NextUpdateCount(static_cast<float>(ScheduleItemField(t, &Item::UPDATE).asFloat()));
        ctx_.State.UpdateCounter = update;
        db::WriteBatch batch;
        t.edit();
        data::WriteScheduleItemFields(t, saved, &Item::NEW, &Item::PIN);
        writeSaved(t, saved.SHOWIT, update);
        t.post();
        if (twin) {
            twin->refresh();
            twinFound = LocateScheduleItem(*twin, key_);
        }
        if (twin && twinFound) {
            twin->edit();
            for (int i = 0; i < 7; ++i)
                twin->fieldByName("CFV" + std::to_string(i + 1)).setAsString(customFields[i]);
            saved.CREPEATH = repeatCode;
            data::WriteScheduleItemFields(*twin, saved, &Item::CREPEATH);
            writeSaved(*twin, true,
                       data::NextUpdateCount(
                           static_cast<float>(ScheduleItemField(*twin, &Item::UPDATE).asFloat())));
            twin->post();
        }
        batch.commit();
    };
    // The shared record is looked at under the lock, and the edit written
    // and pushed in the same take of it; a question about a collision is
    // asked with the lock free, and the shared record looked at again.
    std::optional<bool> keepOwn;
    float askedAbout = 0;
    bool rekeyed = false;
    for (;;) {
        std::string question;
        float theirStamp = 0;
        std::optional<std::string> clash;
        std::exception_ptr checkFailed;  // handed on with nothing written, as before the lock
        const auto merge = [&](db::Table* shared) {
            saved = fromForm;
            if (shared) {
                const Item theirs = data::ReadScheduleItem(*shared);
                theirStamp = static_cast<float>(theirs.UPDATE);
                if (!MergeSavedElsewhere(theirs, saved,
                                         theirStamp == askedAbout ? keepOwn : std::optional<bool>{}, question))
                    return false;
            }
            // Judged under the lock, as another workstation's save at the
            // same instant is: one of the two finds the other's booking.
            try {
                clash = schedule::ResourceClash(ctx_.Schedule, CurrentResource(), saved.SD, saved.ED, key_);
            } catch (...) {
                checkFailed = std::current_exception();
                return false;
            }
            if (shared)
                LocateScheduleItem(*shared, key_);  // the check walked it; the save reads the record
            return !clash;
        };
        const auto outcome = ctx_.Sync.SaveItemEdit(key_, merge, write);
        if (checkFailed)
            std::rethrow_exception(checkFailed);
        if (clash) {
            schedule::ShowResourceClash(ctx_.UI, *clash);
            return notUpdated();
        }
        if (outcome == schedule::ScheduleSync::EditSave::DeletedElsewhere) {
            if (!KeepAsNewTask(input.Description, start, end))
                return false;
            rekeyed = true;
            continue;
        }
        if (outcome != schedule::ScheduleSync::EditSave::Held)
            break;
        data::NormalCursor normal(ctx_.UI);
        keepOwn = view_.KeepOwnChanges(question);
        askedAbout = theirStamp;
    }
    t.refresh();
    LocateScheduleItem(t, key_);
    ctx_.Host.ShowTaskStatusBar();
    // The description saved, which may be the one another workstation gave it.
    Form.StatusBar =
        twinFound ? saved.DESC + (rekeyed ? " added" : " updated") : "Cannot locate TasksTable3 record";
    if (!laidOn_.empty()) {
        Form.StatusBar = laidOn_;
        ctx_.UI.SetStatusText(1, laidOn_);
    }
    return true;
}

bool TaskEditor::KeepAsNewTask(const std::string& description, TDateTime start, TDateTime end)
{
    // Asked once: a save refused for an overlap came after the yes.
    if (!keepAsNew_) {
        data::NormalCursor normal(ctx_.UI);
        keepAsNew_ = ctx_.UI.Choose("The task \"" + data::TrimBlanks(opened_.DESC)
                                        + "\" was deleted on another workstation while you edited it here, and "
                                          "your changes were not saved.\n\nKeep your version as a new task?",
                                    "Advisory", "Yes", "No");
    }
    if (keepAsNew_) {
        // The delete took the task's assignment rows with it: its further
        // resources are those it had when the editor opened (and any rows
        // still left), each checked for the new times as the save checks
        // the resources of a task that still has them.
        std::vector<std::int32_t> further;
        std::vector<std::int32_t> had = openedCrews_;
        for (std::int32_t crew : AssignedResources(key_))
            had.push_back(crew);
        for (std::int32_t crew : had)
            if (crew != CurrentResource() && std::find(further.begin(), further.end(), crew) == further.end())
                further.push_back(crew);
        // Its own resource first: the save checks it only once the task is
        // kept under its new key, and a refusal then would leave the edit
        // nowhere to be made again.
        std::vector<std::int32_t> checked{CurrentResource()};
        checked.insert(checked.end(), further.begin(), further.end());
        for (std::int32_t crew : checked) {
            if (!schedule::ResourcesAreFree(ctx_.Schedule, ctx_.UI, false, crew, start, end, key_)) {
                result_ = false;
                StayForNewTimes(description);
                return false;
            }
        }
        const std::int32_t newKey = NewItemKey(ctx_, &Item::CHARTSID);
        if (ctx_.Sync.RekeyDeletedItem(key_, newKey, further)) {
            key_ = newKey;
            return true;
        }
    }
    result_ = false;
    // No to keeping it: the user let the edit go, and the task goes from
    // this workstation too, now rather than at the next poll: the grid,
    // the chart and the status bar would show it until then.
    dropped_ = !keepAsNew_;
    if (dropped_)
        ctx_.Sync.RemoveObsoleteTasks();
    ctx_.UI.SetStatusText(0, "");
    ctx_.UI.SetStatusText(2, "");
    ctx_.UI.SetStatusText(1, description + " NOT updated: deleted on another workstation");
    return false;
}

bool TaskEditor::OwnerDeletedElsewhere(const std::string& description,
                                       const schedule::ScheduleAdder::DeletedOwner& gone)
{
    // The customer and job lists showed it: read again, they no longer do,
    // and the current customer and job are ones that exist.
    for (db::Table* view : {&ctx_.Tables.CustomersTable, &ctx_.Tables.CustomersTable2, &ctx_.Tables.JobsTable,
                            &ctx_.Tables.JobsTable2})
        if (view->active() && view->state() == db::Table::State::Browse)
            view->refresh();
    ctx_.Host.ApplyCustomerQuery();
    const std::string what = gone.Customer ? "customer" : "job";
    bool keep = false;
    {
        data::NormalCursor normal(ctx_.UI);
        keep = ctx_.UI.Choose("The " + what + " \"" + data::TrimBlanks(gone.Name)
                                  + "\" was deleted on another workstation while you added this task here, and "
                                    "the task was not saved.\n\nKeep your task, to add it to a customer and job "
                                    "you choose on the Add / Edit / Query page?",
                              "Advisory", "Yes", "No");
    }
    ctx_.UI.SetStatusText(0, "");
    ctx_.UI.SetStatusText(2, "");
    if (!keep) {
        // No to keeping it: the user let the task go.
        dropped_ = true;
        ctx_.UI.SetStatusText(1, description + " NOT added: its " + what + " was deleted on another workstation");
        return false;
    }
    // The editor stays open; Done adds the task to the customer and job
    // current then. The deleted one is named no longer.
    Form.Customer.clear();
    ctx_.UI.SetStatusText(1, description + " NOT added yet: choose a customer and job, then press Done");
    return false;
}

void TaskEditor::StayForNewTimes(const std::string& description)
{
    ctx_.UI.SetStatusText(1, description + " NOT saved: deleted on another workstation");
    data::NormalCursor normal(ctx_.UI);
    ctx_.UI.ShowMessage("The task \"" + data::TrimBlanks(opened_.DESC)
                            + "\" was deleted on another workstation, and your version of it is only in "
                              "this window: it is kept open.\n\nChange its start or its length so that "
                              "its resources are free, then press Done to keep it as a new task, or Cancel "
                              "to drop it.",
                        "Advisory", data::MessageIcon::Information);
}

namespace {

// The parts of a task the editor writes. Each goes whole: a length taken
// from one side and a start from the other would make an end neither chose.
enum class Part { Description, Notes, Status, Active, Rate, Times };

struct PartOfTask {
    Part part;
    const char* name;  // as the question names it
};
constexpr PartOfTask kParts[] = {
    {Part::Description, "description"},  {Part::Notes, "notes"},       {Part::Status, "status"},
    {Part::Active, "active flag"},       {Part::Rate, "hourly rate"}, {Part::Times, "start, end and length"},
};

std::string NotesOf(const Item& item)
{
    return item.NOTES.value_or(std::string());
}

// Whether two records hold the same part.
bool SamePart(Part part, const Item& a, const Item& b)
{
    switch (part) {
    case Part::Description: return a.DESC == b.DESC;
    case Part::Notes: return NotesOf(a) == NotesOf(b);
    case Part::Status: return a.BIDID == b.BIDID;
    case Part::Active: return a.SHOWIT == b.SHOWIT;
    case Part::Rate: return Currency::FromDouble(a.COST).ToDouble() == Currency::FromDouble(b.COST).ToDouble();
    case Part::Times:
        return a.SD == b.SD && a.ED == b.ED && static_cast<float>(a.HOURS) == static_cast<float>(b.HOURS)
            && a.NEW == b.NEW && a.PIN == b.PIN;
    }
    return true;
}

void TakePart(Part part, const Item& from, Item& to)
{
    switch (part) {
    case Part::Description: to.DESC = from.DESC; break;
    case Part::Notes: to.NOTES = NotesOf(from); break;
    case Part::Status: to.BIDID = from.BIDID; break;
    case Part::Active: to.SHOWIT = from.SHOWIT; break;
    case Part::Rate: to.COST = from.COST; break;
    case Part::Times:
        to.SD = to.SDD = from.SD;
        to.ED = to.EDD = from.ED;
        to.HOURS = from.HOURS;
        to.NEW = from.NEW;
        to.PIN = from.PIN;
        break;
    }
}

}  // namespace

bool TaskEditor::MergeSavedElsewhere(const Item& theirs, Item& saved, std::optional<bool> keepOwn,
                                     std::string& question) const
{
    if (static_cast<float>(theirs.UPDATE) == static_cast<float>(opened_.UPDATE))
        return true;  // nobody saved it elsewhere since the editor opened
    // What the user changed is read from the form, not from the record: the
    // form shows the stored times on the quarter-hour grid and the rate to
    // two places, and an untouched field must not read as a change.
    const auto changedHere = [&](Part part) {
        const TaskForm& was = openedForm_;
        switch (part) {
        case Part::Description: return Form.TaskDesc != was.TaskDesc;
        case Part::Notes: return Form.Notes != was.Notes;
        case Part::Status: return Form.TaskStatus != was.TaskStatus;
        case Part::Active: return Form.IsActive != was.IsActive;
        case Part::Rate: return Form.HourlyRate != was.HourlyRate;
        case Part::Times:
            return Start() != CombineDateTime(was.TaskStartDate, was.TaskStartTime)
                || End() != CombineDateTime(was.TaskEndDate, was.TaskEndTime) || hours_ != openedHours_
                || Form.PeriodPanel != was.PeriodPanel || Form.AutoEndDate != was.AutoEndDate;
        }
        return true;
    };
    std::vector<const char*> collided;
    for (const PartOfTask& p : kParts) {
        if (SamePart(p.part, theirs, opened_))
            continue;  // not changed elsewhere
        if (!changedHere(p.part)) {
            TakePart(p.part, theirs, saved);
            continue;
        }
        if (SamePart(p.part, theirs, saved))
            continue;  // both made the same change
        if (keepOwn == false)
            TakePart(p.part, theirs, saved);
        collided.push_back(p.name);
    }
    saved.TCOST = TotalCost(Currency::FromDouble(saved.COST), static_cast<float>(saved.HOURS)).ToDouble();
    if (collided.empty() || keepOwn.has_value())
        return true;
    std::string parts;
    for (std::size_t i = 0; i < collided.size(); ++i)
        parts += std::string(i == 0 ? "its " : i + 1 < collided.size() ? ", its " : " and its ") + collided[i];
    question = "The task \"" + opened_.DESC + "\" was saved on another workstation while you edited it here.\n\n"
        + "Both of you changed " + parts + ". Keep your changes or the other workstation's?\n\n"
        + "What only one of you changed is kept either way.";
    return false;
}

bool TaskEditor::SaveAdd(const TaskInput& input, TDateTime start, TDateTime end)
{
    // The task goes to the customer and job the editor was opened on, found
    // by their keys; the names go whole into fields as wide as the customer's
    // and the job's own, so that nothing looks a customer up by a cut name.
    db::Table& customers = ctx_.Tables.CustomersTable;
    std::string customerName;
    std::int32_t customerKey = 0;
    if (customers.active() && !customers.isEmpty()) {
        customerName = data::TrimBlanks(customers.fieldByName("NAME").asString());
        customerKey = customers.fieldByName("CID").asInteger();
    }
    db::Table& jobs = ctx_.Tables.JobsTable;
    std::string jobName;
    std::int32_t jobKey = 0;
    if (jobs.active() && !jobs.isEmpty()) {
        jobName = data::TrimBlanks(jobs.fieldByName("DESC").asString());
        jobKey = jobs.fieldByName("JID").asInteger();
    }
    start = LaidOnWorkingTime(input.Description, start);
    TDateTime moved = start;
    end = ctx_.Calendars.ComputeTaskEnd(CurrentResource(), moved, start, hours_);

    schedule::NewScheduleItem item;
    item.CustomerName = customerName;
    item.JobName = jobName;
    item.CustomerKey = customerKey;
    item.JobKey = jobKey;
    item.Description = input.Description;
    item.Notes = Form.Notes;
    item.Start = start;
    item.End = end;
    item.Hours = hours_;
    item.HourlyRate = input.HourlyRate.ToDouble();
    item.TotalCost = TotalCost(input.HourlyRate, hours_).ToDouble();
    item.Active = Form.IsActive;
    item.CustomerListId = args_.CustomerListId;
    item.ItemListId = args_.ListId;
    item.JobListId = args_.JobListId;
    item.FullName = args_.FullName;
    item.SingleAdd = true;
    item.JobStatus = Form.TaskStatus;
    item.New = endSpecified_;
    item.LengthUnit = Form.PeriodPanel + 1;
    item.RepeatCount = 1;
    item.AddToTaskList = !reused_;
    item.FindOrCreate = true;
    item.OwnerChosen = true;

    bool added = false;
    std::optional<std::string> clash;
    try {
        if (Form.RepeatPeriod != schedule::kRepeatNone) {
            added = AddSeries(input, item);
            addedWhole_ = added;
        } else {
            // Checked and added in one take of the lock: another workstation's
            // Done at the same instant books the crew before the check or
            // after the push, never between.
            ctx_.Sync.CheckThenWrite(
                [&] {
                    clash = schedule::ResourceClash(ctx_.Schedule, CurrentResource(), start, end, 0);
                    return !clash;
                },
                [&] {
                    key_ = NewItemKey(ctx_, &Item::CHARTSID);
                    item.Key = key_;
                    added = ctx_.Adder.AddTaskToSchedule(item);
                    addedWhole_ = added;
                });
        }
    } catch (const db::DbError& e) {
        // A write that failed and could not be undone is completed at the
        // next open and then sent: the task is added, and the editor closes
        // on it as on a failure after the add, or the user adds it twice.
        addedWhole_ = db::CompletedAtNextOpen(e);
        throw;
    }
    if (clash)
        schedule::ShowResourceClash(ctx_.UI, *clash);
    if (!added) {
        result_ = false;
        laidOn_.clear();
        ctx_.Tables.ChartsTable.refresh();
        if (const auto& gone = ctx_.Adder.OwnerDeleted())
            return OwnerDeletedElsewhere(input.Description, *gone);
        ctx_.UI.SetStatusText(1, input.Description + " NOT added");
        return false;
    }
    // A resource without a rate takes the task's, once the task is there: a
    // refused add writes nothing. A rate of 0 over a stored 0 would write the
    // record as it stands (and flush crews.dbf at every add): only a blank
    // one is written then. The task is added whatever becomes of this write:
    // its failure is told and the add goes on, for with the editor left open
    // under "Nothing of the change was written" the user would add the task
    // a second time.
    db::Table& crews = ctx_.Tables.CrewsTable;
    try {
        if (crews.active() && crews.locate("CREWID", Number(CurrentResource()))
            && crews.fieldByName("RATE").asCurrency() == 0
            && (input.HourlyRate.ToDouble() != 0 || crews.fieldByName("RATE").isNull())) {
            crews.edit();
            crews.fieldByName("RATE").setAsCurrency(input.HourlyRate.ToDouble());
            crews.post();
            crews.refresh();
        }
    } catch (const db::DbError& e) {
        if (crews.state() != db::Table::State::Browse)
            crews.cancel();
        ctx_.UI.ShowMessage(e.what(), "Error", data::MessageIcon::Stop);
    }
    if (args_.AddMissingData) {
        const std::string imported = customerName + ":" + input.Description + " imported";
        ctx_.UI.SetStatusText(0, imported);
        ctx_.UI.SetStatusText(1, "1 task added");
    } else {
        Form.StatusBar = laidOn_.empty() ? input.Description + " added" : laidOn_;
        ctx_.Host.ShowTaskStatusBar();
    }
    if (!laidOn_.empty())
        ctx_.UI.SetStatusText(1, laidOn_);
    // The cursors put on the task added: a failed read here leaves them
    // where they were, and the task added all the same.
    try {
        if (jobs.active())
            jobs.locate("JID", Number(ctx_.Adder.JobKey()));
        args_.Table->refresh();
        LocateScheduleItem(*args_.Table, key_);
    } catch (const db::DbError& e) {
        ctx_.UI.ShowMessage(e.what(), "Error", data::MessageIcon::Stop);
    }
    return true;
}

schedule::RepeatCalendar TaskEditor::RepeatRules()
{
    schedule::RepeatCalendar rules;
    const std::int32_t resource = CurrentResource();
    rules.ComputeTaskEnd = [this, resource](TDateTime& startOut, TDateTime start, float hours) {
        return ctx_.Calendars.ComputeTaskEnd(resource, startOut, start, hours);
    };
    rules.LoadedHoursPerDay = CalendarOf(resource).Hours().HoursPerDay;
    rules.UI = &ctx_.UI;
    rules.CountMaximum = &Form.RepeatCountMax;
    return rules;
}

// Every occurrence is placed and checked before the first is written: a
// series is added whole or not at all, as one write, and pushed once.
bool TaskEditor::AddSeries(const TaskInput& input, const schedule::NewScheduleItem& first)
{
    const int count = Form.RepeatCount;
    const int period = Form.RepeatPeriod;
    // Each occurrence carries its number after the description: the last,
    // the longest, must fit as typed, before a question is asked.
    if (const std::string refusal = SeriesDescriptionRefusal(input.Description, count); !refusal.empty()) {
        Refuse(refusal, Validation::Field::Description);
        return false;
    }
    if (period == schedule::kRepeatCustom) {
        const int code = reused_ ? reusedRepeatCode_ : 0;
        data::NormalCursor normal(ctx_.UI);
        customRepeatCode_ = view_.CustomRepeat(code, first.Start);
    }
    {
        data::NormalCursor normal(ctx_.UI);
        reoccurring_ = view_.AskRepeatMode();
    }

    const schedule::RepeatCalendar rules = RepeatRules();
    if (period == schedule::kRepeatCustom && !(rules.LoadedHoursPerDay > 0)) {
        ctx_.UI.ShowMessage("The work calendar has no working hours in a day, so a custom repeat period "
                            "cannot be laid onto it",
                            "Task repeat error", data::MessageIcon::Stop);
        return false;
    }
    std::vector<std::pair<TDateTime, TDateTime>> dates{{first.Start, first.End}};
    for (int i = 1; i < count; ++i) {
        auto [start, end] = dates.back();
        TDateTime nextStart = start;
        TDateTime nextEnd = end;
        if (!schedule::NextRepeatDate(rules, false, customRepeatCode_, end, start, period, hours_, nextStart,
                                      nextEnd))
            return false;
        dates.emplace_back(nextStart, nextEnd);
    }
    // Checked and added in one take of the lock, as a single task is.
    std::optional<std::string> clash;
    bool added = false;
    ctx_.Sync.CheckThenWrite(
        [&] {
            for (const auto& [start, end] : dates)
                if ((clash = schedule::ResourceClash(ctx_.Schedule, CurrentResource(), start, end, 0)))
                    return false;
            return true;
        },
        [&] { added = AddCheckedSeries(input, first, dates); });
    if (clash)
        schedule::ShowResourceClash(ctx_.UI, *clash);
    return added;
}

bool TaskEditor::AddCheckedSeries(const TaskInput& input, const schedule::NewScheduleItem& first,
                                  const std::vector<std::pair<TDateTime, TDateTime>>& dates)
{
    const int count = Form.RepeatCount;
    const int period = Form.RepeatPeriod;
    // Keys drawn one after another differ; the set only guards that.
    std::vector<std::int32_t> keys;
    while (static_cast<int>(keys.size()) < count) {
        const std::int32_t key = NewItemKey(ctx_, &Item::CHARTSID);
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    }
    const std::int32_t chain = reoccurring_ ? NewItemKey(ctx_, &Item::CHAIN) : 0;
    key_ = keys.front();

    std::vector<schedule::NewScheduleItem> items(static_cast<std::size_t>(count), first);
    for (int i = 0; i < count; ++i) {
        schedule::NewScheduleItem& item = items[static_cast<std::size_t>(i)];
        item.Key = keys[static_cast<std::size_t>(i)];
        item.Description = NumberedDescription(input.Description, i);
        item.Start = dates[static_cast<std::size_t>(i)].first;
        item.End = dates[static_cast<std::size_t>(i)].second;
        item.RepeatRule = keys.front();
        item.RepeatHours = customRepeatCode_;
        item.Link = i == count - 1 ? 0 : keys[static_cast<std::size_t>(i) + 1];
        item.Chain = chain;
        item.Root = i > 0;
        item.RepeatPeriod = period;
        item.RepeatCount = reoccurring_ ? count : 1;
        item.AddToTaskList = i == 0 && !reused_;
    }
    return ctx_.Adder.AddSeriesToSchedule(items);
}

void TaskEditor::AfterSave(bool goToNext, bool goToPrevious)
{
    if (!goToNext && !goToPrevious) {
        Close();
        return;
    }
    if (ctx_.State.ReadOnlyCopy || ctx_.State.DependencySetupMode)
        return;
    db::Table& t = *args_.Table;
    if (goToNext)
        t.next();
    else
        t.prior();
    if (ScheduleItemField(t, &Item::JOB).asBoolean()) {
        LocateScheduleItem(t, key_);
        Form.StatusBar = "Cannot edit job";
        return;
    }
    EditorArguments next;
    next.Table = args_.Table;
    next.IsMainView = args_.IsMainView;
    next.Edit = true;
    next.HelpLevel = args_.HelpLevel;
    next.RebuildOnClose = true;
    next.Status = ScheduleItemField(t, &Item::BIDID).asInteger();
    open_ = false;
    Form.StatusBar.clear();
    ShowTaskEditor(next);
}

// ----------------------------------------------------------- small buttons

void TaskEditor::CancelClick()
{
    db::Table& t = *args_.Table;
    if (!args_.Edit && t.state() == db::Table::State::Insert)
        t.cancel();
    t.refresh();
    result_ = false;
    Close();
}

void TaskEditor::AddTimeStampClick()
{
    if (open_)
        Form.Notes.push_back(data::DateTimeText(Now()) + ": ");
}

void TaskEditor::ResetRateClick()
{
    if (!open_ || !args_.Edit)
        return;
    Currency sum;
    const std::vector<std::int32_t> crews = AssignedResources(key_);
    db::Table& lookup = ctx_.Tables.CrewsTable2;
    for (std::int32_t crew : crews)
        if (lookup.locate("CREWID", Number(crew)))
            sum += Currency::FromDouble(lookup.fieldByName("RATE").asCurrency());
    Form.HourlyRate = ShownAmount(sum, 2);
}

void TaskEditor::FormClose()
{
    if (!open_)
        return;
    open_ = false;
    CloseRequested = false;
    if (args_.RebuildOnClose) {
        ctx_.Host.BuildChart();
        ctx_.Tables.ChartsTable.refresh();
        LocateScheduleItem(ctx_.Tables.ChartsTable, key_);
    }
    // The pages tell of their current task again as the editor closes; a
    // start the save laid onto working time is said after them, last.
    if (!laidOn_.empty())
        ctx_.UI.SetStatusText(1, std::exchange(laidOn_, {}));
}

}  // namespace tw::tasks
