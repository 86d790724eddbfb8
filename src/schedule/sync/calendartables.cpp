/*
 * Gives the scheduling core each resource's work calendar and the holiday list from the calendar
 * and holidays tables, and lays the working copy's tasks again when calendars change.
 * LocateCalendar is the one way into calendar records. It caches them by record number and,
 * between BeginPass and EndPass, remembers each resource's record number so repeated lookups skip
 * the table search. Both caches are dropped when the table's change mark moves. RelayClash,
 * SaveAndRelay and Relay plan every task's new times with PlanRelay and judge them inside
 * ScheduleSync::CheckThenWrite. planned_ holds calendars under test only while RelayClash runs.
 */
#include "schedule/sync/calendartables.h"

#include <algorithm>
#include <set>

#include "data/quartergrid.h"
#include "schedule/sync/calendarrecordio.h"
#include "schedule/sync/schedulesync.h"
#include "schedule/workingtime.h"

namespace tw::schedule {

CalendarTables::CalendarTables(db::Table& calendarTable, HolidayList& holidays,
                               const data::MainScreenState& state)
    : calendar_(calendarTable),
      holidays_(holidays),
      state_(state)
{}

void CalendarTables::TakeInHolidays()
{
    // Within a pass the holidays are looked at once. Outside a pass, each call refreshes the table
    // and compares change marks.
    if (!holidaysTable_ || !holidaysTable_->active() || (passes_ > 0 && holidaysLookedInPass_))
        return;
    holidaysLookedInPass_ = passes_ > 0;
    holidaysTable_->refresh();
    const db::Table::ChangeMark mark = holidaysTable_->changeMark();
    // The first look finds the list as the Work calendar tab filled it from
    // the table; only a change since is read.
    const bool changed = holidaysReadAt_
        && (holidaysReadAt_->epoch != mark.epoch || holidaysReadAt_->written != mark.written);
    if (changed)
        holidays_.Assign(ReadHolidayDays(*holidaysTable_));
    holidaysReadAt_ = mark;
}

std::optional<CalendarRecord> CalendarTables::LocateCalendar(std::int32_t resourceId)
{
    TakeInHolidays();
    // In mode 0 every resource is looked up under CREWID 0. RelayClash sets its planned record to
    // the same id so it still matches.
    const std::int32_t id = Mode() == 0 ? 0 : resourceId;
    // A calendar under test in RelayClash stands in for the stored record of its id.
    if (planned_.Record && planned_.Record->first == id)
        return planned_.Record->second;
    // The table is refreshed on the first lookup of a pass, or on every lookup outside a pass.
    if (passes_ == 0 || !lookedInPass_) {
        calendar_.refresh();
        lookedInPass_ = passes_ > 0;
    } else if (const auto found = locatedInPass_.find(id); found != locatedInPass_.end()) {
        // Found before in this pass, the table unchanged since: the same
        // record again, gone to by its number (a pass over every task asks
        // for a few calendars tens of thousands of times).
        const db::Table::ChangeMark mark = calendar_.changeMark();
        const auto at = read_.find(found->second);
        if (mark.epoch == readAt_.epoch && mark.written == readAt_.written && at != read_.end()) {
            if (calendar_.recNo() != found->second)
                calendar_.goTo(found->second);
            // The cached record is returned only while its record still passes the table's filter.
            // Otherwise the full locate below runs.
            if (calendar_.recordPassesFilter())
                return at->second;
        }
    }
    // When the id is not in the table, a calendar planned for a resource without a record is taken
    // from planned_.Added. Otherwise nullopt is returned, and callers then pass no record to the
    // core or load defaults.
    if (!calendar_.locate("CREWID", db::Value(static_cast<double>(id)))) {
        for (const auto& [crew, record] : planned_.Added)
            if (crew == id)
                return record;
        return std::nullopt;
    }
    const db::Table::ChangeMark mark = calendar_.changeMark();
    // A moved change mark means any cached record or record number may be stale, so both caches
    // are emptied before this record is read.
    if (mark.epoch != readAt_.epoch || mark.written != readAt_.written) {
        read_.clear();
        locatedInPass_.clear();
        readAt_ = mark;
    }
    auto at = read_.find(calendar_.recNo());
    if (at == read_.end())
        at = read_.emplace(calendar_.recNo(), ReadCalendarRecord(calendar_)).first;
    // The id-to-record link is kept only inside a pass, because it is used later without a fresh
    // locate.
    if (passes_ > 0)
        locatedInPass_[id] = calendar_.recNo();
    return at->second;
}

void CalendarTables::BeginPass()
{
    // Passes nest. Only the outermost BeginPass clears the per-pass flags and links, and lookups
    // refresh on every call again only once the count is back to 0.
    if (passes_++ == 0) {
        lookedInPass_ = false;
        holidaysLookedInPass_ = false;
        locatedInPass_.clear();
    }
}

void CalendarTables::EndPass()
{
    if (passes_ > 0)
        --passes_;
}

void CalendarTables::LoadWorkCalendar(bool locate, std::int32_t resourceId)
{
    // Without locate, the table's current record is loaded as it stands, whichever resource it
    // belongs to.
    if (!locate) {
        loaded_.Load(ReadCalendarRecord(calendar_));
        return;
    }
    if (const auto record = LocateCalendar(resourceId))
        loaded_.Load(*record);
    else
        loaded_.LoadDefaults();
}

TDateTime CalendarTables::ComputeTaskEnd(std::int32_t resourceId, TDateTime& startOut, TDateTime start,
                                         float hours)
{
    const auto record = LocateCalendar(resourceId);
    // A resource with no calendar record passes a null record along with loaded_. startOut
    // receives the start the core lays the task from.
    return schedule::ComputeTaskEnd(loaded_, record ? &*record : nullptr, holidays_, startOut, start, hours);
}

float CalendarTables::WorkingHoursBetween(std::int32_t resourceId, TDateTime start, TDateTime end)
{
    const auto record = LocateCalendar(resourceId);
    return schedule::WorkingHoursBetween(loaded_, record ? &*record : nullptr, holidays_, start, end);
}

void CalendarTables::RecomputeAllTaskEnds(db::Table& chartsTable5, db::Table& chartsTable)
{
    // The key of the task chartsTable shows is kept, so the view can be put back on it after
    // ChartsTable5 is rewritten and refreshed.
    std::int32_t shown = 0;
    if (chartsTable.active() && !chartsTable.eof())
        shown = chartsTable.fieldByName("CHARTSID").asInteger();
    const int crew = chartsTable5.fieldIndex("CREWID");
    const int hours = chartsTable5.fieldIndex("HOURS");
    const int sd = chartsTable5.fieldIndex("SD");
    WorkingTimePass pass(*this);
    // Every task's times in one write, its records locked at once: a write
    // and a flush a task held a poll up for seconds at a few thousand.
    db::WriteBatch batch;
    db::EditingPass editing(chartsTable5);
    for (chartsTable5.first(); !chartsTable5.eof(); chartsTable5.next()) {
        TDateTime start = 0;
        // Each task is laid again from its stored SD with its HOURS, so a changed calendar can
        // move both its start and its end.
        const TDateTime end =
            ComputeTaskEnd(chartsTable5.field(crew).asInteger(), start, chartsTable5.field(sd).asFloat(),
                           static_cast<float>(chartsTable5.field(hours).asFloat()));
        chartsTable5.edit();
        // SD and ED keep the full instant, while SDD and EDD keep the same times as dates.
        chartsTable5.fieldByName("SD").setAsFloat(data::StoredInstant(start));
        chartsTable5.fieldByName("ED").setAsFloat(data::StoredInstant(end));
        chartsTable5.fieldByName("SDD").setAsDate(start);
        chartsTable5.fieldByName("EDD").setAsDate(end);
        chartsTable5.post();
    }
    batch.commit();
    chartsTable5.refresh();
    if (chartsTable.active() && shown != 0)
        chartsTable.locate("CHARTSID", db::Value(static_cast<double>(shown)));
}

std::unordered_map<std::uint32_t, PlannedSpan> CalendarTables::PlanRelay(db::Table& chartsTable5,
                                                                         std::vector<std::uint32_t>& stored)
{
    const int crew = chartsTable5.fieldIndex("CREWID");
    const int hours = chartsTable5.fieldIndex("HOURS");
    const int sd = chartsTable5.fieldIndex("SD");
    const int ed = chartsTable5.fieldIndex("ED");
    std::unordered_map<std::uint32_t, PlannedSpan> moves;
    WorkingTimePass pass(*this);
    chartsTable5.refresh();
    for (chartsTable5.first(); !chartsTable5.eof(); chartsTable5.next()) {
        // Every record number is listed in table order, moved or not, so PlannedClash can judge
        // the moves against the tasks that stay.
        stored.push_back(chartsTable5.recNo());
        TDateTime start = 0;
        const TDateTime end =
            ComputeTaskEnd(chartsTable5.field(crew).asInteger(), start, chartsTable5.field(sd).asFloat(),
                           static_cast<float>(chartsTable5.field(hours).asFloat()));
        const TDateTime wasStart = data::RoundUpToQuarterHour(chartsTable5.field(sd).asFloat());
        const TDateTime wasEnd = data::RoundUpToQuarterHour(chartsTable5.field(ed).asFloat());
        // Times are compared after rounding to quarter hours, so a difference below that step is
        // not a move. A task whose rounded start and end both match is left out of the map.
        if (!SameInstant(data::RoundUpToQuarterHour(start), wasStart)
            || !SameInstant(data::RoundUpToQuarterHour(end), wasEnd))
            moves[chartsTable5.recNo()] = {start, end};
    }
    return moves;
}

std::optional<std::string> CalendarTables::RelayClash(ScheduleTables& tables, db::Table& chartsTable5,
                                                      const PlannedCalendars& planned)
{
    // The guard empties planned_ on every way out, a throw included, so later lookups read the
    // stored calendars again.
    struct Planning {
        CalendarTables& tables;
        ~Planning() { tables.planned_ = {}; }
    } planning{*this};
    planned_ = planned;
    if (planned_.Record && Mode() == 0)
        planned_.Record->first = 0;
    std::vector<std::uint32_t> stored;
    const std::unordered_map<std::uint32_t, PlannedSpan> moves = PlanRelay(chartsTable5, stored);
    // When the planned calendars move no task, there is nothing to judge.
    if (moves.empty())
        return std::nullopt;
    return PlannedClash(tables, chartsTable5, stored, moves);
}

std::optional<std::string> CalendarTables::SaveAndRelay(ScheduleSync& sync, const PlannedCalendars& planned,
                                                        const std::function<bool()>& save)
{
    ScheduleTables& tables = sync.Tables();
    std::optional<std::string> clash;
    sync.CheckThenWrite(
        [&] {
            // The tasks another workstation pushed are laid too: judged here
            // with the rest, not met after the write.
            sync.RemoveObsoleteTasks();
            sync.PullChartUpdates(false);
            clash = RelayClash(tables, tables.ChartsTable5, planned);
            return !clash;
        },
        [&] {
            // A refused save leaves the task times untouched and pushes nothing.
            if (!save())
                return;
            // RelayClash's guard has already cleared planned_, so the tasks are laid on the
            // calendars just saved.
            RecomputeAllTaskEnds(tables.ChartsTable5, tables.ChartsTable);
            // The other workstations see the moved tasks within a poll, and
            // their checks judge their bookings against them.
            if (!sync.PushChartUpdates() && !state_.ReadOnlyCopy)
                sync.KeepUnsentChanges();
        });
    // Holds the clash text when the check found one, and is empty otherwise.
    return clash;
}

std::vector<std::string> CalendarTables::Relay(ScheduleSync& sync, db::Table& shown)
{
    ScheduleTables& tables = sync.Tables();
    db::Table& charts = tables.ChartsTable5;
    std::int32_t shownKey = 0;
    if (shown.active() && !shown.eof())
        shownKey = shown.fieldByName("CHARTSID").asInteger();
    std::vector<std::string> refused;
    std::unordered_map<std::uint32_t, PlannedSpan> laid;
    sync.CheckThenWrite(
        [&] {
            // What the other workstations pushed and this one has not taken
            // in is judged where it stands in the shared schedule
            // (PlannedClash); the working copy is laid as it stands, with
            // nothing pulled under the views that show it.
            std::vector<std::uint32_t> stored;
            const std::unordered_map<std::uint32_t, PlannedSpan> moves = PlanRelay(charts, stored);
            // With no moves the check answers false and nothing is written.
            if (moves.empty())
                return false;
            // When the whole set of moves meets no other task, all of them are laid together.
            if (!PlannedClash(tables, charts, stored, moves)) {
                laid = moves;
                return true;
            }
            // One task at a time, the earliest new start first: a task whose
            // new times meet another task of one of its crews (one that stays
            // or one laid already) stays where it is.
            std::vector<std::pair<std::uint32_t, PlannedSpan>> order(moves.begin(), moves.end());
            std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) {
                // Ties on start are broken by record number, so the order, and with it which task
                // keeps its new times, does not depend on the hash map's order.
                return x.second.Start != y.second.Start ? x.second.Start < y.second.Start : x.first < y.first;
            });
            JudgedMoves judged = JudgeMovesOneByOne(tables, charts, stored, order);
            laid = std::move(judged.Laid);
            refused = std::move(judged.Refused);
            // Answers false when every move was refused, so nothing is written even though refused
            // holds lines.
            return !laid.empty();
        },
        [&] {
            std::set<std::int32_t> keys;
            {
                // The batch and editing pass are scoped so that the commit completes before the
                // refresh below.
                db::WriteBatch batch;
                db::EditingPass editing(charts);
                for (const auto& [recno, span] : laid) {
                    // laid is keyed by the record numbers found in the check step. CHARTSID is
                    // gathered so that only these tasks are pushed.
                    charts.goTo(recno);
                    keys.insert(charts.fieldByName("CHARTSID").asInteger());
                    charts.edit();
                    charts.fieldByName("SD").setAsFloat(data::StoredInstant(span.Start));
                    charts.fieldByName("ED").setAsFloat(data::StoredInstant(span.End));
                    charts.fieldByName("SDD").setAsDate(span.Start);
                    charts.fieldByName("EDD").setAsDate(span.End);
                    charts.post();
                }
                batch.commit();
            }
            charts.refresh();
            // The other workstations see the moved tasks within a poll.
            if (!sync.PushChartRecords(keys) && !state_.ReadOnlyCopy)
                sync.KeepUnsentChanges();
        });
    // The shown view is refreshed whether or not anything was written, and it is put back on its
    // task when it had one.
    if (shown.active()) {
        shown.refresh();
        if (shownKey != 0)
            shown.locate("CHARTSID", db::Value(static_cast<double>(shownKey)));
    }
    return refused;
}

void CalendarTables::TellRelayRefusals(data::UserInterface& ui, const std::vector<std::string>& refused)
{
    if (refused.empty())
        return;
    // The heading and closing line follow the count: one refusal reads in the singular, two or
    // more in the plural, and each refusal takes one line between them.
    std::string text = refused.size() == 1 ? "A task could not be laid on its work calendar:"
                                           : "Some tasks could not be laid on their work calendars:";
    for (const std::string& line : refused)
        text += "\n" + line;
    text += refused.size() == 1 ? "\nIt stays where it is." : "\nThey stay where they are.";
    ui.ShowMessage(text, "Resource conflict", data::MessageIcon::Stop);
}

}  // namespace tw::schedule
