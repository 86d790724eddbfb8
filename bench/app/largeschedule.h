#pragma once
// Schedules of thousands of tasks put into a started main window's tables.
//
// MakeLargeSchedule: 20 resources, one customer and job per resource,
// four-hour tasks one after another. The first task of each resource is
// added through the program's own adder; the others are copies of it
// written straight into the working copy, the shared tables and the task
// lists (new keys, names and times), in one write batch per table, because
// adding tens of thousands of tasks one by one through the adder would take
// hours.
//
// MakeUsersSchedule: a schedule as a business keeps it for years, which asks
// more of the working-time engine at every open; see there.

#include "app/mainscreen.h"
#include "session/appsession.h"
#include "data/services/estimatedata.h"
#include "data/updatecount.h"
#include "data/services/recordservices.h"
#include "platform/db/table.h"
#include "sampleschedule.h"
#include "schedule/sync/calendarrecordio.h"
#include "settings/settingsrecord.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace tw::app::bench {

// Copies of the table's record of chartsId, with the copies' keys and times.
inline void CopyScheduleItem(db::Table& table, double chartsId, int copies, int firstKey, double hours,
                             const std::string& description)
{
    if (!table.active())
        table.open();  // the shared copies are opened only to be written
    table.refresh();
    if (!table.locate("CHARTSID", db::Value(chartsId)))
        return;
    std::vector<db::Value> values;
    for (int f = 0; f < table.fieldCount(); ++f)
        values.push_back(table.field(f).value());
    const double start = table.fieldByName("SD").asFloat();
    db::WriteBatch batch;
    for (int i = 1; i <= copies; ++i) {
        // Two four-hour tasks a day.
        const double day = start + (i / 2) + (i % 2) * hours / 24.0;
        table.append();
        for (int f = 0; f < table.fieldCount(); ++f)
            if (table.field(f).type() != db::FieldType::Memo && table.field(f).type() != db::FieldType::Binary)
                table.field(f).setValue(values[static_cast<size_t>(f)]);
        table.fieldByName("CHARTSID").setAsInteger(firstKey + i);
        table.fieldByName("TID").setAsInteger(firstKey + i);
        table.fieldByName("DESC").setAsString(description + " " + std::to_string(i + 1));
        for (const char* name : {"SD", "OSD"})
            table.fieldByName(name).setAsFloat(day);
        for (const char* name : {"ED", "OED"})
            table.fieldByName(name).setAsFloat(day + hours / 24.0);
        table.fieldByName("SDD").setAsDate(day);
        table.fieldByName("EDD").setAsDate(day);
        if (auto order = table.findField("ORDER"))
            order->setAsInteger(firstKey + i);
        table.post();
    }
    batch.commit();
}

inline void MakeLargeSchedule(TMainScreen& window, int tasks, int resources = 20)
{
    data::TEstimateData& d = window.Session().Data();
    const TDateTime monday = EncodeDate(2027, 3, 1) + 8.0 / 24;
    const int perResource = tasks / resources;
    for (int r = 0; r < resources; ++r) {
        const std::int32_t crew = examples::AddSampleResource(window, "Crew " + std::to_string(r + 1));
        const std::string description = "Crew " + std::to_string(r + 1) + " task";
        const std::int32_t key = examples::AddSampleTask(
            window, crew,
            {"Customer " + std::to_string(r + 1), "Job " + std::to_string(r + 1), description + " 1", monday, 4,
             true});
        const int copies = perResource - 1 + (r < tasks % resources ? 1 : 0);
        const int firstKey = 1000000 * (r + 1);
        for (db::Table* t : {&d.ChartsTable5, &d.IChartsTable, &d.TasksTable3, &d.ITasksTable})
            CopyScheduleItem(*t, key, copies, firstKey, 4, description);
        db::Table& rows = d.ICrewsTable3;
        rows.refresh();
        if (rows.locate("CHARTSID", db::Value(static_cast<double>(key)))) {
            const double job = rows.fieldByName("JID").asFloat();
            db::WriteBatch batch;
            for (int i = 1; i <= copies; ++i) {
                rows.append();
                rows.fieldByName("ICREWID").setAsInteger(firstKey + i);
                rows.fieldByName("CHARTSID").setAsInteger(firstKey + i);
                rows.fieldByName("CREWID").setAsInteger(crew);
                rows.fieldByName("JID").setAsFloat(job);
                rows.fieldByName("JOB").setAsBoolean(false);
                rows.post();
            }
            batch.commit();
        }
    }
}

// A schedule as a business keeps it over the years, made as MakeLargeSchedule
// makes its own (the first task of each job through the adder, the others
// copies of it), its times laid by the program's own working-time engine, so
// that a start finds nothing to put right:
// - every resource on a calendar of its own (the setup's choice of one per
//   resource), of four working weeks: weekdays 08:00-18:00 with three
//   breaks, weekdays 07:00-15:30 with lunch, Monday to Saturday 06:00-14:00,
//   Tuesday to Saturday 09:00-17:00 with lunch;
// - seven company holidays a year, every year the schedule spans;
// - tasks of 4 to 40 hours: half of them a day or less, one in five of
//   three days or more;
// - within a job, tasks chained into dependency groups of two to eight, each
//   dependent starting at its predecessor's end or a day later (or when its
//   resource is next free), stored as a set-up on the chart stores them (DG,
//   DGN, PID, PARENT, CHILD, OFFSET); three tasks in ten stand alone;
// - one task in five with a helper: a second resource assigned to it (its
//   row in ICrews.DBF) and booked from the task's start to its end;
// - the resources kept busy, as a business keeps its people: a chain's first
//   task goes to the resource free first, a dependent or a helper to the one
//   that comes free last before it is wanted (else first after), so that
//   50,000 tasks on 20 resources span some twenty years of full days, not
//   the idle centuries random resources waiting on each other's chains
//   would leave;
// - a job for every 60 tasks, a customer for every three jobs;
// - every resource at an hourly rate of its own.
// - each working record tied to its bar and row (PTR, RESOURCE) as the
//   chart's write-back leaves them.
// No resource has two tasks at once. The same seed makes the same schedule
// (but for the adder's keys of the first task of each job, which follow the
// clock).
inline void MakeUsersSchedule(TMainScreen& window, int tasks, int resources = 20, std::uint32_t seed = 1)
{
    AppSession& session = window.Session();
    data::TEstimateData& d = session.Data();
    std::mt19937 random(seed);
    // The standard fixes mt19937's numbers but not its distributions'.
    const auto pick = [&random](int count) {
        return static_cast<int>(random() % static_cast<std::uint32_t>(std::max(1, count)));
    };

    std::vector<std::int32_t> crews;
    std::vector<std::string> crewNames;
    for (int r = 0; r < resources; ++r) {
        crewNames.push_back("Crew " + std::to_string(r + 1));
        crews.push_back(examples::AddSampleResource(window, crewNames.back()));
    }
    // Each resource at its hourly rate, as a business keeps them: a resource
    // without one takes the rate of its first task, a write only the first
    // add of a session on the schedule would make.
    db::Table& rates = d.CrewsTable;
    rates.refresh();
    for (int r = 0; r < resources; ++r)
        if (rates.locate("CREWID", db::Value(static_cast<double>(crews[static_cast<size_t>(r)])))) {
            rates.edit();
            rates.fieldByName("RATE").setAsCurrency(35.0 + 5.0 * (r % 4));
            rates.post();
        }
    rates.refresh();

    // The calendars, one a resource, and the choice of them.
    const auto at = [](double hours) { return hours / 24.0; };
    std::vector<schedule::CalendarRecord> weeks(4);
    for (schedule::CalendarRecord& week : weeks)
        week.THOURSFC = 1;
    weeks[0].START1 = at(8), weeks[0].END1 = at(18), weeks[0].THOURSDY = 8.5;
    weeks[0].DAY2 = weeks[0].DAY3 = weeks[0].DAY4 = true;
    weeks[0].START2 = at(9), weeks[0].END2 = at(9.5), weeks[0].START3 = at(12), weeks[0].END3 = at(12.5);
    weeks[0].START4 = at(14), weeks[0].END4 = at(14.5);
    weeks[1].START1 = at(7), weeks[1].END1 = at(15.5), weeks[1].THOURSDY = 8;
    weeks[1].DAY2 = true, weeks[1].START2 = at(11.5), weeks[1].END2 = at(12);
    weeks[2].SATURDAY = true, weeks[2].START1 = at(6), weeks[2].END1 = at(14), weeks[2].THOURSDY = 8;
    weeks[3].MONDAY = false, weeks[3].SATURDAY = true, weeks[3].START1 = at(9), weeks[3].END1 = at(17);
    weeks[3].DAY2 = true, weeks[3].START2 = at(12), weeks[3].END2 = at(13), weeks[3].THOURSDY = 7;
    db::Table& calendar = d.CalendarTable;
    calendar.refresh();
    for (int r = 0; r < resources; ++r) {
        schedule::CalendarRecord record = weeks[static_cast<size_t>(r) % weeks.size()];
        record.CREWID = crews[static_cast<size_t>(r)];
        if (calendar.locate("CREWID", db::Value(record.CREWID))) {
            record.WORKID = calendar.fieldByName("WORKID").asFloat();
            calendar.edit();
        } else {
            record.WORKID = data::UniqueKeyValue(session.State.Keys, d.CalendarTable2, "WORKID");
            calendar.append();
        }
        schedule::SaveWorkCalendar(calendar, record);
        calendar.post();
    }
    calendar.refresh();
    settings::TryWriteSettingsRecord(
        d.MyCompanyTable, [](db::Table& company) { company.fieldByName("PAPERO").setAsInteger(1); }, true);
    session.State.WorkCalendarMode = session.State.LastWorkCalendarMode = 1;

    // The holidays of the years the tasks may reach; those after the last
    // task's year are left out of holidays.dbf.
    const TDateTime monday = EncodeDate(2027, 3, 1) + 8.0 / 24;
    const int years = 3 + tasks * 18 / (resources * 1500);
    const auto weekday = [](double day) { return (static_cast<int>(day) + 6) % 7; };  // 0 Sunday
    const auto nth = [&weekday](int year, int month, int wanted, int count) {
        double day = EncodeDate(year, month, 1);
        while (weekday(day) != wanted)
            day += 1;
        return day + 7 * (count - 1);
    };
    std::vector<std::int64_t> holidays;
    for (int year = 2027; year <= 2027 + years; ++year) {
        const auto y = year;
        double lastMondayOfMay = EncodeDate(y, 5, 31);
        while (weekday(lastMondayOfMay) != 1)
            lastMondayOfMay -= 1;
        for (double day :
             {static_cast<double>(EncodeDate(y, 1, 1)), lastMondayOfMay,
              static_cast<double>(EncodeDate(y, 7, 4)), nth(year, 9, 1, 1), nth(year, 11, 4, 4),
              static_cast<double>(EncodeDate(y, 12, 25)), static_cast<double>(EncodeDate(y, 12, 26))})
            holidays.push_back(static_cast<std::int64_t>(day));
    }
    session.Holidays.Assign(holidays);

    // The plan: each task's job, resources and times, chain by chain.
    struct Planned {
        int Job = 0, Crew = 0, Helper = -1;
        float Hours = 0;
        TDateTime Start = 0, End = 0;
        int Predecessor = -1, Successor = -1, Head = -1, Number = 0;
        double Offset = 0;
        std::int32_t Key = 0;
    };
    const int jobs = std::max(1, std::min(tasks, std::max(resources, tasks / 60)));
    std::vector<Planned> plan;
    std::vector<TDateTime> free(static_cast<size_t>(resources), monday);
    std::vector<int> firstOfJob(static_cast<size_t>(jobs), -1);
    std::map<double, bool> groupStarts;
    schedule::CalendarTables& engine = session.Calendars();
    // The resource but `except` that comes free last at or before `wanted`,
    // else the one that comes free first after it.
    const auto freeNear = [&free](TDateTime wanted, int except) {
        int best = -1;
        for (int c = 0; c < static_cast<int>(free.size()); ++c) {
            if (c == except)
                continue;
            const TDateTime at = free[static_cast<size_t>(c)];
            if (best < 0) {
                best = c;
                continue;
            }
            const TDateTime bestAt = free[static_cast<size_t>(best)];
            const bool inTime = at <= wanted, bestInTime = bestAt <= wanted;
            if (inTime != bestInTime ? inTime : inTime ? at > bestAt : at < bestAt)
                best = c;
        }
        return best;
    };
    for (int chain = 0; static_cast<int>(plan.size()) < tasks; ++chain) {
        const int job = chain < jobs ? chain : pick(jobs);
        int length = pick(10) < 3 ? 1 : 2 + pick(7);
        length = std::min(length, tasks - static_cast<int>(plan.size()));
        const int head = static_cast<int>(plan.size());
        for (int i = 0; i < length; ++i) {
            Planned task;
            task.Job = job;
            task.Crew = i == 0 ? freeNear(*std::min_element(free.begin(), free.end()), -1)
                               : freeNear(plan.back().End, -1);
            if (resources > 1 && pick(5) == 0)
                task.Helper = freeNear(free[static_cast<size_t>(task.Crew)], task.Crew);
            const int kind = pick(10);
            task.Hours = static_cast<float>(kind < 5 ? 4 + pick(5) : kind < 8 ? 9 + pick(15) : 24 + pick(17));
            TDateTime start = free[static_cast<size_t>(task.Crew)];
            if (task.Helper >= 0)
                start = std::max(start, free[static_cast<size_t>(task.Helper)]);
            if (i > 0) {
                task.Predecessor = static_cast<int>(plan.size()) - 1;
                task.Head = head;
                task.Number = i + 1;
                start = std::max(start, plan.back().End + (pick(10) < 3 ? 1.0 : 0.0));
            }
            const std::int32_t crew = crews[static_cast<size_t>(task.Crew)];
            task.End = engine.ComputeTaskEnd(crew, task.Start, start, task.Hours);
            // A group is known by its first task's start: two groups never
            // start at one instant.
            while (i == 0 && length > 1 && groupStarts.count(task.Start))
                task.End = engine.ComputeTaskEnd(crew, task.Start, task.Start + 0.25 / 24, task.Hours);
            if (i == 0 && length > 1) {
                groupStarts[task.Start] = true;
                task.Head = head;
                task.Number = 1;
            }
            if (i > 0) {
                plan.back().Successor = static_cast<int>(plan.size());
                task.Offset = task.Start - plan.back().End;
            }
            free[static_cast<size_t>(task.Crew)] = task.End;
            if (task.Helper >= 0)
                free[static_cast<size_t>(task.Helper)] =
                    std::max(free[static_cast<size_t>(task.Helper)], task.End);
            task.Key = 100000000 + static_cast<std::int32_t>(plan.size());
            if (firstOfJob[static_cast<size_t>(job)] < 0)
                firstOfJob[static_cast<size_t>(job)] = static_cast<int>(plan.size());
            plan.push_back(task);
        }
    }
    TDateTime last = monday;
    for (const Planned& task : plan)
        last = std::max(last, task.End);
    std::vector<std::int64_t> kept;
    const std::int64_t yearAfter = static_cast<std::int64_t>(EncodeDate(DecodeDate(last).year + 1, 1, 1));
    for (std::int64_t day : holidays)
        if (day < yearAfter)
            kept.push_back(day);
    session.Holidays.Assign(kept);
    db::Table& holidayTable = d.HolidaysTable;
    {
        db::WriteBatch batch;
        for (size_t h = 0; h < kept.size(); ++h) {
            holidayTable.append();
            holidayTable.fieldByName("HOLIID").setAsInteger(300000000 + static_cast<std::int32_t>(h));
            holidayTable.fieldByName("DATE").setAsDate(static_cast<double>(kept[h]));
            holidayTable.post();
        }
        batch.commit();
    }
    holidayTable.refresh();

    // The first task of each job through the adder, which makes its customer and job.
    static const char* const kWork[] = {"Survey",        "Strip out",       "Framing",       "Rough plumbing",
                                        "Rough wiring",  "Insulation",      "Drywall",       "Tiling",
                                        "Fit cabinets",  "Finish plumbing", "Finish wiring", "Paint",
                                        "Floor sanding", "Clean up",        "Inspection",    "Service visit"};
    const auto description = [](size_t index) {
        return std::string(kWork[index % (sizeof kWork / sizeof *kWork)]) + " " + std::to_string(index + 1);
    };
    for (int job = 0; job < jobs; ++job) {
        Planned& first = plan[static_cast<size_t>(firstOfJob[static_cast<size_t>(job)])];
        first.Key = examples::AddSampleTask(
            window, crews[static_cast<size_t>(first.Crew)],
            {"Customer " + std::to_string(job / 3 + 1), "Job " + std::to_string(job + 1),
             description(static_cast<size_t>(firstOfJob[static_cast<size_t>(job)])), first.Start, first.Hours,
             true});
    }

    // Every task's fields but those copied from its job's first task.
    const auto write = [&](db::Table& table, size_t index, bool copy) {
        const Planned& task = plan[index];
        table.fieldByName("DESC").setAsString(description(index));
        if (copy) {
            table.fieldByName("CHARTSID").setAsInteger(task.Key);
            table.fieldByName("TID").setAsInteger(task.Key);
            if (auto order = table.findField("ORDER"))
                order->setAsInteger(task.Key);
        }
        for (const char* name : {"SD", "OSD"})
            table.fieldByName(name).setAsFloat(task.Start);
        for (const char* name : {"ED", "OED"})
            table.fieldByName(name).setAsFloat(task.End);
        table.fieldByName("SDD").setAsDate(task.Start);
        table.fieldByName("EDD").setAsDate(task.End);
        for (const char* name : {"HOURS", "OHOURS"})
            table.fieldByName(name).setAsFloat(task.Hours);
        table.fieldByName("TCOST").setAsFloat(45.0 * task.Hours);
        table.fieldByName("CREWID").setAsInteger(crews[static_cast<size_t>(task.Crew)]);
        table.fieldByName("TDESC").setAsString(crewNames[static_cast<size_t>(task.Crew)]);
        const bool grouped = task.Head >= 0;
        if (auto group = table.findField("DG"))
            group->setAsFloat(grouped ? plan[static_cast<size_t>(task.Head)].Start : 0.0);
        if (auto number = table.findField("DGN"))
            number->setAsInteger(task.Number);
        table.fieldByName("PID").setAsInteger(
            task.Predecessor >= 0 ? plan[static_cast<size_t>(task.Predecessor)].Key : 0);
        table.fieldByName("PARENT").setAsBoolean(grouped && task.Number == 1);
        table.fieldByName("CHILD").setAsInteger(
            task.Successor >= 0 ? plan[static_cast<size_t>(task.Successor)].Key : 0);
        table.fieldByName("OFFSET").setAsFloat(task.Offset);
        table.fieldByName("USED").setAsBoolean(false);
        // The working copy's ties to the chart's bar and row, as the chart's
        // last build left them when the schedule was closed: a copy would
        // otherwise carry its job's first task's, and the first open would
        // put every row right.
        if (auto bar = table.findField("PTR")) {
            bar->setAsInteger(task.Key);
            table.fieldByName("RESOURCE").setAsInteger(task.Key);
        }
    };
    std::vector<double> jobKeys(static_cast<size_t>(jobs), 0.0);
    for (db::Table* t : {&d.ChartsTable5, &d.IChartsTable, &d.TasksTable3, &d.ITasksTable}) {
        db::Table& table = *t;
        if (!table.active())
            table.open();
        table.refresh();
        std::vector<std::vector<db::Value>> templates(static_cast<size_t>(jobs));
        for (int job = 0; job < jobs; ++job) {
            const auto index = static_cast<size_t>(firstOfJob[static_cast<size_t>(job)]);
            if (!table.locate("CHARTSID", db::Value(static_cast<double>(plan[index].Key))))
                continue;
            jobKeys[static_cast<size_t>(job)] = table.fieldByName("JID").asFloat();
            for (int f = 0; f < table.fieldCount(); ++f)
                templates[static_cast<size_t>(job)].push_back(table.field(f).value());
            table.edit();
            write(table, index, false);
            table.post();
        }
        db::WriteBatch batch;
        for (size_t i = 0; i < plan.size(); ++i) {
            const std::vector<db::Value>& values = templates[static_cast<size_t>(plan[i].Job)];
            if (static_cast<int>(i) == firstOfJob[static_cast<size_t>(plan[i].Job)] || values.empty())
                continue;
            table.append();
            for (int f = 0; f < table.fieldCount(); ++f)
                if (table.field(f).type() != db::FieldType::Memo
                    && table.field(f).type() != db::FieldType::Binary)
                    table.field(f).setValue(values[static_cast<size_t>(f)]);
            write(table, i, true);
            table.post();
        }
        batch.commit();
    }
    db::Table& rows = d.ICrewsTable3;
    rows.refresh();
    db::WriteBatch batch;
    for (size_t i = 0; i < plan.size(); ++i) {
        const Planned& task = plan[i];
        const double job = jobKeys[static_cast<size_t>(task.Job)];
        const auto key = 200000000 + 2 * static_cast<std::int32_t>(i);
        if (static_cast<int>(i) != firstOfJob[static_cast<size_t>(task.Job)])
            data::AppendAssignmentRow(rows, key, task.Key, crews[static_cast<size_t>(task.Crew)], job, false);
        if (task.Helper >= 0)
            data::AppendAssignmentRow(rows, key + 1, task.Key, crews[static_cast<size_t>(task.Helper)], job,
                                      false);
    }
    batch.commit();
}

// What another workstation's work leaves in the shared schedule for this
// one's next start: `edits` items renamed there, spread over the schedule
// from its first item on, their change counters raised as an edit raises
// them (the first item's, which the adder wrote, comes out wider than a
// single), and `deletes` items deleted there after them. Written into ICharts.DBF of the schedule
// folder as that workstation's push writes it, while this workstation's
// program is not running.
inline void ChangeElsewhere(const std::string& databaseFolder, int edits, int deletes)
{
    db::Table shared;
    shared.setFolder(databaseFolder);
    shared.setTableName("ICharts.DBF");
    shared.open();
    const std::int64_t records = shared.recordCount();
    if (records == 0)
        return;
    const std::int64_t step = std::max<std::int64_t>(1, records / std::max(1, edits + deletes + 1));
    db::WriteBatch batch;
    shared.first();
    for (int i = 0; i < edits + deletes && !shared.eof(); ++i) {
        for (std::int64_t s = 1; i > 0 && s < step && !shared.eof(); ++s)
            shared.next();
        if (shared.eof())
            break;
        if (i >= edits) {
            shared.deleteRecord();
            continue;
        }
        shared.edit();
        shared.fieldByName("DESC").setAsString(shared.fieldByName("DESC").asString() + " (edited)");
        const float counter = static_cast<float>(shared.fieldByName("UPDATE").asFloat());
        shared.fieldByName("UPDATE").setAsFloat(data::NextUpdateCount(counter));
        shared.post();
        shared.next();
    }
    batch.commit();
    shared.close();
}

}  // namespace tw::app::bench
