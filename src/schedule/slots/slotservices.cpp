/*
 * Helpers the insert and remove passes share: a list of the working copy's record numbers taken
 * before a pass, the set of tasks a block for one resource moves, a notes text with one line
 * appended, and the rewrite of one moved record's period, change count and notes.
 */
#include "schedule/slots/slotservices.h"

#include "data/textroutines.h"
#include "data/updatecount.h"
#include "data/records/scheduleitemrecord.h"
#include "schedule/sync/resourceoverlap.h"

#include <algorithm>
#include <unordered_map>

namespace tw::timeblocks {

std::vector<std::uint32_t> StoredRecordNumbers(db::Table& table)
{
    std::vector<std::uint32_t> numbers;
    // Refreshed first so the list holds what is stored now; records appended later by the pass are
    // not in it.
    table.refresh();
    for (table.first(); !table.eof(); table.next())
        numbers.push_back(table.recNo());
    return numbers;
}

std::unordered_set<std::int32_t> TasksOfResource(schedule::ScheduleTables& tables, db::Table& charts,
                                                 const std::vector<std::uint32_t>& stored,
                                                 std::int32_t resource)
{
    using Item = data::ScheduleItemRecord;
    // Each task keyed by CHARTSID starts with its lead crew; a later record with the same CHARTSID
    // replaces the earlier entry.
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> resourcesOf;
    for (std::uint32_t recno : stored) {
        charts.goTo(recno);
        resourcesOf[data::ScheduleItemField(charts, &Item::CHARTSID).asInteger()] = {
            data::ScheduleItemField(charts, &Item::CREWID).asInteger()};
    }
    // For resource 0 every task counts, so assignment rows need not be read.
    if (resource != 0)
        schedule::AddFurtherResources(tables, resourcesOf);
    std::unordered_set<std::int32_t> tasks;
    for (const auto& [key, resources] : resourcesOf)
        if (resource == 0 || std::find(resources.begin(), resources.end(), resource) != resources.end())
            tasks.insert(key);
    return tasks;
}

std::string NotesWithLine(const std::string& notes, const std::string& line)
{
    std::string text = data::TrimBlanks(notes);
    // Stored notes may end their lines with CR LF; one line feed each is kept.
    std::string lines;
    for (char c : text)
        if (c != '\r')
            lines += c;
    // Empty notes give only the new line: "" becomes "line\n", while "a\r\nb" becomes
    // "a\nb\nline\n".
    if (!lines.empty())
        lines += '\n';
    return lines + line + '\n';
}

void WriteMovedRecord(db::Table& table, data::MainScreenState& state, TDateTime start, TDateTime end,
                      const std::string& noteLine, std::optional<float> hours, std::optional<int> rcount)
{
    using Item = data::ScheduleItemRecord;
    Item moved = data::ReadScheduleItem(table);
    // The record's next change count is also kept as the run's counter.
    const double update = data::NextUpdateCount(static_cast<float>(moved.UPDATE));
    state.UpdateCounter = static_cast<float>(update);
    moved.NOTES = NotesWithLine(moved.NOTES.value_or(std::string()), noteLine);
    moved.SD = moved.SDD = start;
    moved.ED = moved.EDD = end;
    if (hours)
        moved.HOURS = *hours;
    if (rcount)
        moved.RCOUNT = *rcount;
    moved.UPDATE = update;
    // Only the listed fields are written, so the record's other fields keep their stored values;
    // HOURS and RCOUNT join them only when given.
    table.edit();
    data::WriteScheduleItemFields(table, moved, &Item::SD, &Item::ED, &Item::SDD, &Item::EDD,
                                      &Item::UPDATE, &Item::NOTES);
    if (hours)
        data::WriteScheduleItemFields(table, moved, &Item::HOURS);
    if (rcount)
        data::WriteScheduleItemFields(table, moved, &Item::RCOUNT);
    table.post();
}

}  // namespace tw::timeblocks
