#include "schedule/sync/namecopies.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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
    RenameWithCopies(tables, sync, kind, key, [&] { return name; });
}

bool RenameWithCopies(ScheduleTables& tables, ScheduleSync& sync, NamedRecord kind, std::int32_t key,
                      const std::function<std::string()>& writeRecord)
{
    return sync.WriteThenPush([&] {
        const std::string name = writeRecord();
        return WriteNameCopies(tables, kind, key, name);
    });
}

namespace {

// The names of one table's records by key, read through a cursor of its
// own: the data module's views of it may be filtered by a search.
std::map<std::int32_t, std::string> NamesOf(const db::Table& like, const char* keyField, const char* nameField)
{
    std::map<std::int32_t, std::string> names;
    if (!like.active())
        return names;
    const std::filesystem::path path(like.path());
    db::Table table;
    table.setFolder(path.parent_path().string());
    table.setTableName(path.filename().string());
    table.setReadOnly(true);
    table.open();
    db::Field key = table.fieldByName(keyField), name = table.fieldByName(nameField);
    for (table.first(); !table.eof(); table.next())
        // A record not named yet (a customer whose name is built at its
        // first visit) leaves its copies as they are.
        if (key.asInteger() != 0 && !data::TrimBlanks(name.asString()).empty())
            names.emplace(key.asInteger(), data::TrimBlanks(name.asString()));
    return names;
}

struct NameCopy {
    NamedRecord Kind;
    std::int32_t ScheduleItemRecord::*Owner;
    std::string ScheduleItemRecord::*Name;
    const std::map<std::int32_t, std::string>* Names;
};

// Names every record of the table whose copy differs from its record;
// the written items' keys go into written.
std::size_t MendItems(db::Table& table, const std::vector<NameCopy>& copies, bool jobRowsToo,
                      std::set<std::int32_t>& written)
{
    std::size_t count = 0;
    table.refresh();
    db::Field counter = ScheduleItemField(table, &ScheduleItemRecord::UPDATE),
              chartsId = ScheduleItemField(table, &ScheduleItemRecord::CHARTSID),
              jobRow = ScheduleItemField(table, &ScheduleItemRecord::JOB);
    // What one key field's stored bytes were found to mean: the name its
    // record has (none: no such record, or one not named yet), and stored
    // bytes of a copy found to hold that name. Equal stored bytes hold the
    // same value, so a copy whose bytes are those is left alone unread; any
    // other copy is read and compared as ever. A schedule of many tasks
    // holds few names, and its copies in the same few ways.
    struct Known {
        const std::string* name = nullptr;
        std::string holding;
    };
    struct BytesHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
    };
    struct Bound {
        db::Field owner, stored;
        const NameCopy* copy;
        // By the key field's stored bytes, looked up without a copy of them.
        std::unordered_map<std::string, Known, BytesHash, std::equal_to<>> known;
    };
    std::vector<Bound> bound;
    for (const NameCopy& c : copies)
        bound.push_back({ScheduleItemField(table, c.Owner), ScheduleItemField(table, c.Name), &c, {}});
    std::vector<std::pair<db::Field*, const std::string*>> changes;
    for (table.first(); !table.eof(); table.next()) {
        changes.clear();
        for (Bound& b : bound) {
            // A job's summary row names no resource (as WriteNameCopies).
            if (b.copy->Kind == NamedRecord::Resource && !jobRowsToo && jobRow.asBoolean())
                continue;
            const std::string_view ownerBytes = b.owner.storedBytes();
            auto known = b.known.find(ownerBytes);
            if (known == b.known.end()) {
                known = b.known.emplace(std::string(ownerBytes), Known{}).first;
                const auto name = b.copy->Names->find(b.owner.asInteger());
                if (name != b.copy->Names->end())
                    known->second.name = &name->second;
            }
            const Known& k = known->second;
            if (k.name == nullptr)
                continue;
            const std::string_view bytes = b.stored.storedBytes();
            if (!k.holding.empty() && bytes == k.holding)
                continue;
            if (Holds(b.stored, *k.name)) {
                known->second.holding.assign(bytes);
                continue;
            }
            changes.emplace_back(&b.stored, k.name);
        }
        if (changes.empty())
            continue;
        const double next = data::NextUpdateCount(static_cast<float>(counter.asFloat()));
        table.edit();
        for (const auto& [field, name] : changes)
            field->setAsString(*name);
        counter.setAsFloat(next);
        table.post();
        written.insert(chartsId.asInteger());
        count += changes.size();
    }
    return count;
}

}  // namespace

std::size_t MendNameCopies(ScheduleTables& tables, ScheduleSync& sync)
{
    const std::map<std::int32_t, std::string> crews = NamesOf(tables.CrewsTable2, "CREWID", "DESC");
    const std::map<std::int32_t, std::string> customers = NamesOf(tables.CustomersTable2, "CID", "NAME");
    const std::map<std::int32_t, std::string> jobs = NamesOf(tables.JobsTable2, "JID", "DESC");
    const std::vector<NameCopy> copies = {
        {NamedRecord::Resource, &ScheduleItemRecord::CREWID, &ScheduleItemRecord::TDESC, &crews},
        {NamedRecord::Customer, &ScheduleItemRecord::CID, &ScheduleItemRecord::CUSTNAME, &customers},
        {NamedRecord::Job, &ScheduleItemRecord::JID, &ScheduleItemRecord::JOBNAME, &jobs},
    };
    std::size_t count = 0;
    sync.WriteThenPush([&] {
        count = 0;
        std::set<std::int32_t> written;
        count += MendItems(tables.ChartsTable5, copies, false, written);
        {
            // Looked at once, as the pull before it did: not kept.
            const db::ReadingThrough listOnce(tables.TasksTable3);
            count += MendItems(tables.TasksTable3, copies, true, written);
        }
        db::Table& jobTable = tables.JobsTable2;
        jobTable.refresh();
        db::Field cid = jobTable.fieldByName("CID"), custName = jobTable.fieldByName("CUSTNAME");
        for (jobTable.first(); !jobTable.eof(); jobTable.next()) {
            const auto name = customers.find(cid.asInteger());
            if (name == customers.end() || Holds(custName, name->second))
                continue;
            jobTable.edit();
            jobTable.fieldByName("CUSTNAME").setAsString(name->second);
            jobTable.post();
            ++count;
        }
        return written;
    });
    return count;
}

}  // namespace tw::schedule
