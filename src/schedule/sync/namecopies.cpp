#include "schedule/sync/namecopies.h"

#include "data/records/scheduleitemrecord.h"
#include "data/textroutines.h"
#include "data/updatecount.h"

namespace tw::schedule {

namespace {

using data::ScheduleItemField;
using data::ScheduleItemRecord;

struct Copy {
    std::int32_t ScheduleItemRecord::*Owner;  // the key of the named record
    std::string ScheduleItemRecord::*Name;    // where its name is kept
};

Copy CopyOf(NamedRecord kind)
{
    switch (kind) {
    case NamedRecord::Resource: return {&ScheduleItemRecord::CREWID, &ScheduleItemRecord::TDESC};
    case NamedRecord::Customer: return {&ScheduleItemRecord::CID, &ScheduleItemRecord::CUSTNAME};
    case NamedRecord::Job: break;
    }
    return {&ScheduleItemRecord::JID, &ScheduleItemRecord::JOBNAME};
}

// Whether the field already holds the name as it would be stored.
bool Holds(db::Field field, const std::string& name)
{
    return data::TrimBlanks(field.asString()) == data::TrimBlanks(name);
}

// Names every record of `table` that the copy's key field ties to `key`.
void NameItems(db::Table& table, const Copy& copy, std::int32_t key, const std::string& name, bool jobRowsToo,
               std::set<std::int32_t>& written)
{
    table.refresh();
    db::Field owner = ScheduleItemField(table, copy.Owner), stored = ScheduleItemField(table, copy.Name),
                    count = ScheduleItemField(table, &ScheduleItemRecord::UPDATE),
                    chartsId = ScheduleItemField(table, &ScheduleItemRecord::CHARTSID),
                    jobRow = ScheduleItemField(table, &ScheduleItemRecord::JOB);
    for (table.first(); !table.eof(); table.next()) {
        if (owner.asInteger() != key || Holds(stored, name) || (!jobRowsToo && jobRow.asBoolean()))
            continue;
        const double next = data::NextUpdateCount(static_cast<float>(count.asFloat()));
        table.edit();
        stored.setAsString(name);
        count.setAsFloat(next);
        table.post();
        written.insert(chartsId.asInteger());
    }
}

}  // namespace

std::set<std::int32_t> WriteNameCopies(ScheduleTables& tables, NamedRecord kind, std::int32_t key,
                                       const std::string& name)
{
    std::set<std::int32_t> written;
    if (key == 0)
        return written;
    const Copy copy = CopyOf(kind);
    // A job's summary row names no resource: its TDESC stays empty.
    NameItems(tables.ChartsTable5, copy, key, name, kind != NamedRecord::Resource, written);
    NameItems(tables.TasksTable3, copy, key, name, true, written);
    if (kind == NamedRecord::Customer) {
        db::Table& jobs = tables.JobsTable2;
        jobs.refresh();
        for (jobs.first(); !jobs.eof(); jobs.next()) {
            if (jobs.fieldByName("CID").asInteger() != key || Holds(jobs.fieldByName("CUSTNAME"), name))
                continue;
            jobs.edit();
            jobs.fieldByName("CUSTNAME").setAsString(name);
            jobs.post();
        }
    }
    return written;
}

void FollowRename(ScheduleTables& tables, ScheduleSync& sync, NamedRecord kind, std::int32_t key,
                  const std::string& name)
{
    std::set<std::int32_t> written;
    {
        db::WriteBatch batch;
        written = WriteNameCopies(tables, kind, key, name);
        batch.commit();
    }
    if (!written.empty())
        sync.PushChartRecordsWithTwins(written);
}

}  // namespace tw::schedule
