#include "schedule/taskresources/taskresources.h"
#include "data/records/scheduleitemrecord.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "data/services/busyscopes.h"
#include "data/datetimetext.h"
#include "data/durationtext.h"
#include "data/quartergrid.h"
#include "data/textroutines.h"
#include "data/updatecount.h"
#include "platform/datetime/localenumbers.h"
#include "schedule/sync/resourceoverlap.h"

namespace tw::schedule {

using data::ScheduleItemField;
using data::ScheduleItemRecord;

namespace {

std::int32_t Int(db::Table& t, const char* name)
{
    return t.fieldByName(name).asInteger();
}

// A key of the task's own row.
std::int32_t Int(db::Table& task, std::int32_t ScheduleItemRecord::*member)
{
    return ScheduleItemField(task, member).asInteger();
}

db::Value Key(std::int32_t key)
{
    return db::Value(static_cast<double>(key));
}

// The change counter of the current record, one up.
double CountAfter(db::Table& record)
{
    const double count = ScheduleItemField(record, &ScheduleItemRecord::UPDATE).asFloat();
    return data::NextUpdateCount(static_cast<float>(count));
}

}  // namespace

TaskResources::TaskResources(TaskResourceContext context) : c_(std::move(context)) {}

void TaskResources::Status(int panel, const std::string& text, const std::string& moved)
{
    // Where the change moved the task goes in the wide panel on the right.
    for (int i = 0; i < 3; ++i)
        c_.UI.SetStatusText(i, i == panel ? text : i == 2 ? moved : std::string());
    c_.UI.RepaintStatus();
}

std::vector<std::int32_t> TaskResources::HeldResourcesOf(std::int32_t chartsId) const
{
    // A piece of inserted time has its rows waiting for the push.
    const data::HeldAssignments* held = c_.Tables.HeldRows;
    return held != nullptr ? held->ResourcesOf(chartsId) : std::vector<std::int32_t>{};
}

int TaskResources::CountAssignments(std::int32_t chartsId, std::int32_t resourceId, bool& hasResource)
{
    int count = 0;
    hasResource = false;
    db::Table& rows = c_.Assignments;
    rows.refresh();
    for (rows.first(); !rows.eof(); rows.next()) {
        if (Int(rows, "CHARTSID") != chartsId)
            continue;
        ++count;
        if (Int(rows, "CREWID") == resourceId)
            hasResource = true;
    }
    for (std::int32_t crew : HeldResourcesOf(chartsId)) {
        ++count;
        if (crew == resourceId)
            hasResource = true;
    }
    return count;
}

void TaskResources::RecomputeTaskEnd(std::int32_t resourceId, db::Table& table)
{
    const float hours = static_cast<float>(ScheduleItemField(table, &ScheduleItemRecord::HOURS).asFloat());
    c_.Calendars.LoadWorkCalendar(true, resourceId);
    int unit = -1;
    std::string word;
    data::DurationText(c_.Calendars.Loaded().Hours(), unit, hours, word);
    TDateTime start = ScheduleItemField(table, &ScheduleItemRecord::SD).asFloat();
    const TDateTime end = c_.Calendars.ComputeTaskEnd(resourceId, start, start, hours);
    ScheduleItemField(table, &ScheduleItemRecord::PIN).setAsInteger(unit + 1);
    ScheduleItemField(table, &ScheduleItemRecord::SD).setAsFloat(data::StoredInstant(start));
    ScheduleItemField(table, &ScheduleItemRecord::ED).setAsFloat(data::StoredInstant(end));
    ScheduleItemField(table, &ScheduleItemRecord::SDD).setAsDate(start);
    ScheduleItemField(table, &ScheduleItemRecord::EDD).setAsDate(end);
}

double TaskResources::NextCount(db::Table& task)
{
    const double count = CountAfter(task);
    c_.State.UpdateCounter = static_cast<float>(count);
    return count;
}

void TaskResources::NameResource(db::Table& task, const std::string& name, std::optional<std::int32_t> resourceId,
                                 const std::function<void()>& alsoOnTask)
{
    const std::int32_t chartsId = Int(task, &ScheduleItemRecord::CHARTSID);
    const auto nameResource = [&](db::Table& record, double count) {
        if (resourceId)
            ScheduleItemField(record, &ScheduleItemRecord::CREWID).setAsInteger(*resourceId);
        ScheduleItemField(record, &ScheduleItemRecord::TDESC).setAsString(name);
        ScheduleItemField(record, &ScheduleItemRecord::UPDATE).setAsFloat(count);
    };
    const double count = NextCount(task);
    task.edit();
    if (alsoOnTask)
        alsoOnTask();
    nameResource(task, count);
    task.post();
    // "Reuse a task" lays a task out on the calendar of the resource its
    // twin names, and shows and stores that resource's name.
    db::Table& list = c_.Tables.TasksTable3;
    if (data::LocateScheduleItem(list, chartsId)) {
        const double twinCount = CountAfter(list);
        list.edit();
        nameResource(list, twinCount);
        // What alsoOnTask laid anew (the times on another resource's
        // calendar) the twin holds too: Reuse starts from it.
        if (alsoOnTask) {
            const auto copy = [&](auto field) {
                ScheduleItemField(list, field).setValue(ScheduleItemField(task, field).value());
            };
            copy(&ScheduleItemRecord::SD);
            copy(&ScheduleItemRecord::ED);
            copy(&ScheduleItemRecord::SDD);
            copy(&ScheduleItemRecord::EDD);
        }
        list.post();
    }
}

void TaskResources::MakePrimary(db::Table& task, std::int32_t resourceId, const std::string& name)
{
    // The record and its twin in the task list are one write: a kill or a
    // failed write leaves both naming the same resource.
    db::WriteBatch batch;
    c_.Tables.TasksTable3.refresh();
    NameResource(task, name, resourceId, [&] {
        if (resourceId != 0)
            RecomputeTaskEnd(resourceId, task);
    });
    batch.commit();
}

void TaskResources::Push(std::int32_t chartsId, bool withTwin)
{
    if (withTwin)
        c_.Sync.PushChartRecordsWithTwins({chartsId});
    else
        c_.Sync.PushChartRecord(chartsId);
}

TaskResources::Landing TaskResources::LandingOn(std::int32_t resourceId, db::Table& task)
{
    const float hours = static_cast<float>(ScheduleItemField(task, &ScheduleItemRecord::HOURS).asFloat());
    Landing at;
    at.Start = ScheduleItemField(task, &ScheduleItemRecord::SD).asFloat();
    at.End = c_.Calendars.ComputeTaskEnd(resourceId, at.Start, at.Start, hours);
    return at;
}

std::optional<std::string> TaskResources::ClashWhereItLands(std::int32_t resourceId, db::Table& task,
                                                            std::int32_t leaving)
{
    // The task follows its primary resource's calendar: a resource that
    // becomes primary takes it where that calendar puts it (the next
    // morning, when its day is over), and must be free there.
    const Landing at = LandingOn(resourceId, task);
    return ResourceClash(c_.Tables, resourceId, data::RoundUpToQuarterHour(at.Start),
                         data::RoundUpToQuarterHour(at.End), Int(task, &ScheduleItemRecord::CHARTSID), leaving);
}

bool TaskResources::BookUnderLock(const std::function<std::optional<std::string>()>& clash,
                                  const std::function<void()>& change, Refusal say)
{
    std::optional<std::string> refused;
    c_.Sync.CheckThenWrite(
        [&] {
            refused = clash();
            return !refused;
        },
        change);
    if (refused) {
        if (say == Refusal::OnStatusBar) {
            // The box's lines as one: "…Okafor; Task: Power flush; Resource: Cy".
            std::string line;
            bool blank = false;
            for (const char c : *refused) {
                if (c == '\n') {
                    line = data::TrimBlanks(line) + "; ";
                    blank = false;
                } else if (c == ' ') {
                    if (!blank && !line.empty() && line.back() != ' ')
                        line += ' ';
                    blank = true;
                } else {
                    line += c;
                    blank = false;
                }
            }
            Status(0, data::TrimBlanks(line));  // the pane that widens for its text
        } else {
            ShowResourceClash(c_.UI, *refused);
        }
    }
    return !refused;
}

std::string TaskResources::ResourceDescription(std::int32_t resourceId)
{
    db::Table& crews = c_.Tables.CrewsTable2;
    if (crews.active() && crews.locate("CREWID", Key(resourceId)))
        return data::TrimBlanks(crews.fieldByName("DESC").asString());
    return std::string();
}

std::string TaskResources::WhereItWent(db::Table& task, TDateTime oldStart)
{
    // The task moved onto the resource's working time: say where it went.
    const TDateTime start = ScheduleItemField(task, &ScheduleItemRecord::SD).asFloat();
    if (data::RoundUpToQuarterHour(start) == data::RoundUpToQuarterHour(oldStart))
        return std::string();
    return data::TrimBlanks(ScheduleItemField(task, &ScheduleItemRecord::DESC).asString()) + " now starts "
        + data::DateTimeText(start);
}

std::int32_t TaskResources::FirstListed(const std::vector<std::int32_t>& resources)
{
    // The resources grid lists a task's resources by name.
    db::Table& crews = c_.Tables.CrewsTable2;
    std::int32_t first = resources.empty() ? 0 : resources.front();
    std::string firstName;
    bool named = false;
    for (std::int32_t crew : resources) {
        if (!crews.active() || !crews.locate("CREWID", Key(crew)))
            continue;
        const std::string name = crews.fieldByName("DESC").asString();
        if (!named || name < firstName) {
            first = crew;
            firstName = name;
            named = true;
        }
    }
    return first;
}

void TaskResources::AddResourceToTask()
{
    if (c_.State.ReadOnlyCopy)
        return;
    // A press that changes nothing says why, or the button reads as broken.
    if (c_.Crews.isEmpty()) {
        Status(1, "Add the resource to the resource list first");
        return;
    }
    if (c_.Charts.isEmpty()) {
        Status(1, "Choose the task in the task list first, then add the resource to it");
        return;
    }
    data::BusyScope busy(c_.UI);
    c_.Crews.refresh();
    const std::string resourceName = data::TrimBlanks(c_.Crews.fieldByName("DESC").asString());
    const std::int32_t resource = Int(c_.Crews, "CREWID");
    db::Table& task = c_.Charts;
    const std::string taskName = data::TrimBlanks(ScheduleItemField(task, &ScheduleItemRecord::DESC).asString());
    const std::int32_t primary = Int(task, &ScheduleItemRecord::CREWID);
    const std::int32_t chartsId = Int(task, &ScheduleItemRecord::CHARTSID);
    // The assignment row carries the task's own job, whatever job the grids show.
    const std::int32_t jobKey = Int(task, &ScheduleItemRecord::JID);
    const TDateTime start = data::RoundUpToQuarterHour(ScheduleItemField(task, &ScheduleItemRecord::SD).asFloat());
    const TDateTime end = data::RoundUpToQuarterHour(ScheduleItemField(task, &ScheduleItemRecord::ED).asFloat());

    const auto clash = [&] {
        return primary == 0 ? ClashWhereItLands(resource, task)
                            : ResourceClash(c_.Tables, resource, start, end, chartsId);
    };
    // Checked, written and pushed in one take of the lock.
    BookUnderLock(clash, [&] {
        const TDateTime oldStart = ScheduleItemField(task, &ScheduleItemRecord::SD).asFloat();
        bool added = false;
        {
            // The task and its assignment row are one write: a task naming a
            // primary resource without its row is a task no overlap check of
            // that resource sees.
            db::WriteBatch batch;
            // The task follows its primary resource's calendar; a further resource
            // leaves its dates alone unless it becomes the primary one.
            if (primary == 0) {
                MakePrimary(task, resource, resourceName);
            } else {
                const double count = NextCount(task);
                task.edit();
                ScheduleItemField(task, &ScheduleItemRecord::UPDATE).setAsFloat(count);
                task.post();
            }
            added = c_.Adder.AddCrewIndexRow(chartsId, resource, jobKey);
            batch.commit();
        }
        std::string said = resourceName + (added ? " assigned to " : " already assigned to ") + taskName;
        // A further resource keeps the times its primary resource's calendar
        // gave the task: where its own working day is shorter, say so.
        if (primary != 0 && resource != primary) {
            const float need = c_.Calendars.WorkingHoursBetween(primary, start, end);
            const float have = c_.Calendars.WorkingHoursBetween(resource, start, end);
            if (have + 0.01f < need)
                said += "; " + resourceName + " works " + locale::FloatToStr(have) + " of its "
                    + locale::FloatToStr(need) + " hours";
        }
        Status(1, said, WhereItWent(task, oldStart));
        for (db::Table* t : {&c_.Charts, &c_.Tables.ChartsTable2, &c_.Tables.ChartsTable3})
            t->refresh();
        Push(chartsId, primary == 0);
    });
}

void TaskResources::RemoveResourceFromTask()
{
    if (c_.State.ReadOnlyCopy || c_.Crews.isEmpty() || c_.Charts.isEmpty())
        return;
    db::Table& task = c_.Charts;
    const std::int32_t primary = Int(task, &ScheduleItemRecord::CREWID);
    const std::int32_t chartsId = Int(task, &ScheduleItemRecord::CHARTSID);
    const std::int32_t resource = Int(c_.Crews, "CREWID");

    bool assigned = false;
    if (CountAssignments(chartsId, resource, assigned) < 2) {
        Status(1, "At least one resource must be assigned to a task");
        return;
    }
    db::Table& rows = c_.Assignments;
    std::vector<std::int32_t> left;
    for (rows.first(); !rows.eof(); rows.next())
        if (Int(rows, "CHARTSID") == chartsId && Int(rows, "CREWID") != resource)
            left.push_back(Int(rows, "CREWID"));
    for (std::int32_t crew : HeldResourcesOf(chartsId))
        if (crew != resource)
            left.push_back(crew);
    const bool primaryGoes = resource == primary || left.empty();
    // The first remaining resource takes the primary's place, and the task
    // with it: it is laid on that resource's calendar and must find it free
    // there, or nothing changes.
    const std::int32_t newPrimary = primaryGoes ? FirstListed(left) : primary;
    std::optional<data::BusyScope> busy;
    if (primaryGoes && newPrimary != 0)
        busy.emplace(c_.UI);
    const auto clash = [&]() -> std::optional<std::string> {
        if (primaryGoes && newPrimary != 0)
            return ClashWhereItLands(newPrimary, task, resource);
        return std::nullopt;
    };
    // Checked, written and pushed in one take of the lock.
    const bool removed = BookUnderLock(clash, [&] {
        const TDateTime oldStart = ScheduleItemField(task, &ScheduleItemRecord::SD).asFloat();
        const std::string newName = primaryGoes ? ResourceDescription(newPrimary) : std::string();
        {
            // The row and the task's new primary resource are one write: a
            // failed write leaves the task naming the resource whose row it
            // took away, or the row of one it no longer names, neither.
            db::WriteBatch batch;
            if (c_.Tables.HeldRows != nullptr && c_.Tables.HeldRows->Holds(chartsId, resource)) {
                c_.Tables.HeldRows->Drop(chartsId, resource);
            } else if (rows.locate("CHARTSID;CREWID", {Key(chartsId), Key(resource)})) {
                rows.deleteRecord();
            }
            if (primaryGoes)
                MakePrimary(task, newPrimary, newName);
            batch.commit();
        }
        rows.refresh();
        if (!primaryGoes)
            return;
        if (newPrimary != 0) {
            const std::string taskName =
                data::TrimBlanks(ScheduleItemField(task, &ScheduleItemRecord::DESC).asString());
            Status(1, newName + " is primary resource for " + taskName, WhereItWent(task, oldStart));
        }
        Push(chartsId, true);
        task.refresh();
    });
    busy.reset();
    if (removed && c_.ShowResourcesOfTask)
        c_.ShowResourcesOfTask(chartsId);
}

void TaskResources::CrewsGridDblClick()
{
    if (c_.State.ReadOnlyCopy || c_.Crews.isEmpty())
        return;
    c_.Crews.refresh();
    db::Table& task = c_.Charts;
    if (task.isEmpty())
        return;
    data::BusyScope busy(c_.UI);
    const std::int32_t chartsId = Int(task, &ScheduleItemRecord::CHARTSID);
    const std::int32_t current = Int(task, &ScheduleItemRecord::CREWID);

    const std::int32_t selected = Int(c_.Crews, "CREWID");
    const std::string resourceName = data::TrimBlanks(c_.Crews.fieldByName("DESC").asString());
    const std::string taskName = data::TrimBlanks(ScheduleItemField(task, &ScheduleItemRecord::DESC).asString());

    bool inGroup = false;
    const int count = CountAssignments(chartsId, selected, inGroup);
    if (!inGroup && count > 1) {
        Status(1, "Selected resource must be part of resource group for this task");
        return;
    }

    bool changed = true;
    const TDateTime oldStart = ScheduleItemField(task, &ScheduleItemRecord::SD).asFloat();
    if (current != selected) {
        // The task goes where the selected resource's calendar puts it, and
        // that resource must be free there, even when the task overlaps
        // another of its present resource: moving it must not book the
        // selected one twice. A task of one resource leaves that resource.
        // Checked, written and pushed in one take of the lock; the pass
        // over every task's end that follows is pushed after it.
        const auto clash = [&] { return ClashWhereItLands(selected, task, count == 1 ? current : 0); };
        // A double click on a resource is also where a user starts typing
        // its new name: a box here would take those keys, its button the
        // first blank typed, and the rest would rename the resource to the
        // name's last words. The refusal is said on the status bar, as the
        // resource group's is.
        changed = BookUnderLock(clash, [&] {
            {
                // The task and its one row name the same resource in one write.
                db::WriteBatch batch;
                if (count == 1 && c_.Tables.HeldRows != nullptr && c_.Tables.HeldRows->Holds(chartsId)) {
                    c_.Tables.HeldRows->Reassign(chartsId, selected);
                } else if (count == 1
                           && c_.Assignments.locate("CHARTSID;JOB", {Key(chartsId), db::Value(false)})) {
                    c_.Assignments.edit();
                    c_.Assignments.fieldByName("CREWID").setAsInteger(selected);
                    c_.Assignments.post();
                }
                MakePrimary(task, selected, resourceName);
                task.refresh();
                batch.commit();
            }
            Push(chartsId, true);
        }, Refusal::OnStatusBar);
    }

    // Every task laid on its calendar again, judged, written and pushed in
    // a take of its own: one that would meet another task of its crews
    // stays where it is, and the user is told.
    CalendarTables::TellRelayRefusals(c_.UI, c_.Calendars.Relay(c_.Sync, c_.Charts));
    if (!changed)
        return;
    // The recomputation leaves the view on the task.
    Status(1, resourceName + (count == 1 ? " assigned to " : " is primary resource for ") + taskName,
           WhereItWent(task, oldStart));
    Push(chartsId, true);
    if (c_.ShowResourcesOfTask)
        c_.ShowResourcesOfTask(chartsId);
}

}  // namespace tw::schedule
