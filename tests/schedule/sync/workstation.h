/*
 * Builds schedule-sync test fixtures. Temporary folders get tables in their current layouts, a
 * Workstation opens every cursor the sync code takes over one program folder and one schedule
 * folder, and helpers seed, read and rename records through those cursors. Cursors open when the
 * Workstation is built, so its folders must already hold their tables, which is why OneWorkstation
 * creates the folders before the Workstation. A test then seeds data with PutItem, AddTaskOn or
 * PutNamedRecords and checks it with DescOf, LockInUse or FileSize.
 */
#pragma once
// Two workstations in one test process: each has its own program folder
// (working copies) and its own cursors, and both share one schedule folder.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/layouts/layouts.h"
#include "data/services/recordservices.h"
#include "data/services/mainstate.h"
#include "data/services/userinterface.h"
#include "platform/db/tableops.h"
#include "schedule/sync/addtask.h"
#include "schedule/sync/namecopies.h"
#include "schedule/sync/schedulesync.h"
#include "support/recordinguserinterface.h"

namespace tw::schedule::test {

class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp replaces the six trailing X's in place, so the template must be a writable array
        // rather than a pointer to a literal.
        char tmpl[] = "/tmp/twsyncXXXXXX";
        path_ = ::mkdtemp(tmpl);
    }
    // A folder made elsewhere (another process's), left in place.
    explicit TempFolder(std::string existing) : path_(std::move(existing)), owned_(false) {}
    ~TempFolder()
    {
        // Only a folder this object made is removed, so a folder passed in from another process
        // outlives the test.
        if (owned_)
            std::filesystem::remove_all(path_);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    bool owned_ = true;
};

inline void CreateLayout(const std::string& folder, const data::TableLayout& layout)
{
    db::CreateTable(folder, layout.fileName, layout.fields, layout.indexes, true);
}

// Every table of the schedule database in its current layout.
inline void CreateScheduleFolder(const std::string& folder)
{
    // Charts.DBF is skipped here because it belongs to the program folder, where
    // CreateProgramFolder makes it.
    for (const data::TableLayout& layout : data::Layouts(data::Database::Scheduler))
        if (!data::SameTableName(layout.fileName, "Charts.DBF"))
            CreateLayout(folder, layout);
}

inline void CreateProgramFolder(const std::string& folder)
{
    CreateLayout(folder, *data::FindLayout("Charts.DBF"));
    CreateLayout(folder, *data::FindLayout("Tasks.DBF"));
}

class Workstation {
public:
    // The program folder supplies the Charts and Tasks cursors and the schedule folder all the
    // others, each name opened once per db::Table listed.
    Workstation(const std::string& programFolder, const std::string& scheduleFolder)
    {
        state.ProgramFolder = programFolder;
        state.ScheduleFolder = scheduleFolder;
        for (db::Table* t : {&ChartsTable, &ChartsTable2, &ChartsTable3, &ChartsTable5, &ChartsTable7})
            Open(*t, programFolder, "Charts.DBF");
        for (db::Table* t : {&TasksTable, &TasksTable2, &TasksTable3})
            Open(*t, programFolder, "Tasks.DBF");
        for (db::Table* t : {&IChartsTable, &IChartsTable3})
            Open(*t, scheduleFolder, "ICharts.DBF");
        for (db::Table* t : {&ITasksTable2})
            Open(*t, scheduleFolder, "ITasks.dbf");
        for (db::Table* t : {&ICrewsTable, &ICrewsTable2, &ICrewsTable3})
            Open(*t, scheduleFolder, "ICrews.DBF");
        for (db::Table* t : {&CustomersTable, &CustomersTable2, &CustomersTable3})
            Open(*t, scheduleFolder, "customers.dbf");
        for (db::Table* t : {&JobsTable, &JobsTable2, &JobsTable3})
            Open(*t, scheduleFolder, "jobs.dbf");
        Open(CrewsTable2, scheduleFolder, "crews.dbf");
        Open(CalendarTable, scheduleFolder, "calendar.DBF");
        Open(AccessTable, scheduleFolder, "Access.dbf");
    }

    static void Open(db::Table& t, const std::string& folder, const std::string& name)
    {
        t.setFolder(folder);
        t.setTableName(name);
        t.open();
    }

    db::Table ChartsTable, ChartsTable2, ChartsTable3, ChartsTable5, ChartsTable7;
    db::Table TasksTable, TasksTable2, TasksTable3;
    db::Table IChartsTable, IChartsTable3, ITasksTable2;
    db::Table ICrewsTable, ICrewsTable2, ICrewsTable3;
    db::Table CustomersTable, CustomersTable2, CustomersTable3;
    db::Table JobsTable, JobsTable2, JobsTable3;
    db::Table CrewsTable2, CalendarTable, AccessTable, OChartsTable;

    // Members initialize in declaration order, so tables must stay below every table it names, and
    // sync below tables, state and ui; moving them up would bind to members not yet built.
    ScheduleTables tables{
        .ChartsTable = ChartsTable,
        .ChartsTable2 = ChartsTable2,
        .ChartsTable3 = ChartsTable3,
        .ChartsTable5 = ChartsTable5,
        .ChartsTable7 = ChartsTable7,
        .TasksTable = TasksTable,
        .TasksTable2 = TasksTable2,
        .TasksTable3 = TasksTable3,
        .IChartsTable = IChartsTable,
        .IChartsTable3 = IChartsTable3,
        .ITasksTable2 = ITasksTable2,
        .ICrewsTable = ICrewsTable,
        .ICrewsTable2 = ICrewsTable2,
        .ICrewsTable3 = ICrewsTable3,
        .CustomersTable = CustomersTable,
        .CustomersTable2 = CustomersTable2,
        .CustomersTable3 = CustomersTable3,
        .JobsTable = JobsTable,
        .JobsTable2 = JobsTable2,
        .JobsTable3 = JobsTable3,
        .CrewsTable2 = CrewsTable2,
        .CalendarTable = CalendarTable,
        .AccessTable = AccessTable,
        .OChartsTable = OChartsTable,
    };
    data::MainScreenState state;
    data::RecordingUserInterface ui;
    ScheduleSync sync{tables, state, ui};
};

// A task of the workstation's current resource, added and pushed as its
// task editor adds one (no customer or job looked up or made): false when
// the add was refused.
inline bool AddTaskOn(Workstation& w, const std::string& customer, const std::string& description,
                      TDateTime start, double hours)
{
    ScheduleAdder adder(w.tables, w.state, w.ui, w.sync);
    NewScheduleItem item;
    // The key comes from UniqueKeyValue over ChartsTable7 and state.Keys, so it is unique among
    // the working copy's items.
    item.Key = data::UniqueKeyValue(w.state.Keys, w.ChartsTable7, "CHARTSID");
    item.CustomerName = customer;
    item.Description = description;
    item.Start = start;
    // TDateTime counts days, so hours are divided by 24: 3 hours adds 0.125, and a start of
    // 46000.375 (9:00) ends at 46000.5 (12:00).
    item.End = start + hours / 24;
    item.Hours = hours;
    item.FindOrCreate = false;
    return adder.AddTaskToSchedule(item);
}

// A schedule folder and a program folder, created in their current layouts,
// with one workstation on them.
struct OneWorkstation {
    OneWorkstation()
    {
        CreateScheduleFolder(shared.path());
        CreateProgramFolder(prog.path());
        ws = std::make_unique<Workstation>(prog.path(), shared.path());
    }
    // A workstation that joins a schedule folder already in use.
    explicit OneWorkstation(const std::string& sharedFolder) : shared(sharedFolder)
    {
        CreateProgramFolder(prog.path());
        ws = std::make_unique<Workstation>(prog.path(), shared.path());
    }

    TempFolder shared, prog;
    std::unique_ptr<Workstation> ws;
};

// A schedule item or task-list record with the values the tests look at.
struct Item {
    Item(std::int32_t key, std::string desc, float update = 1.1f, std::string notes = {},
         std::int32_t link = 0)
        : key(key),
          desc(std::move(desc)),
          update(update),
          notes(std::move(notes)),
          link(link)
    {}

    std::int32_t key;
    std::string desc;
    float update;
    std::string notes;
    std::int32_t link;
};

inline void WriteItem(db::Table& t, const Item& item)
{
    t.fieldByName("CHARTSID").setAsInteger(item.key);
    // TID is always the key plus one, so item 101 gets TID 102.
    t.fieldByName("TID").setAsInteger(item.key + 1);
    t.fieldByName("DESC").setAsString(item.desc);
    t.fieldByName("UPDATE").setAsFloat(item.update);
    // Start and end follow the key modulo 100: key 101 gives SD 46001.25 and ED 46001.5, 6:00 to
    // 12:00 on day 46001, so keys 1 and 101 share a day.
    t.fieldByName("SD").setAsFloat(46000.25 + item.key % 100);
    t.fieldByName("ED").setAsFloat(46000.5 + item.key % 100);
    t.fieldByName("COST").setAsFloat(42.5);
    t.fieldByName("SHOWIT").setAsBoolean(true);
    // LINK is written only when the table has that field, so the same item fits tables with and
    // without it.
    if (auto f = t.findField("LINK"))
        f->setAsInteger(item.link);
    // Empty notes leave NOTES untouched, so rewriting an item without notes keeps the notes it
    // had.
    if (!item.notes.empty())
        t.fieldByName("NOTES").setAsString(item.notes);
}

// Appends, or rewrites the record with the item's key.
inline void PutItem(db::Table& t, const Item& item)
{
    // A successful locate leaves the cursor on the match, so edit rewrites that record; the key is
    // searched as a double.
    if (t.locate("CHARTSID", db::Value(static_cast<double>(item.key))))
        t.edit();
    else
        t.append();
    WriteItem(t, item);
    t.post();
}

inline std::string DescOf(db::Table& t, std::int32_t key)
{
    // The refresh lets writes made through other cursors or processes be seen before the lookup;
    // "<missing>" is returned as text so tests can compare it like a description.
    t.refresh();
    if (!t.locate("CHARTSID", db::Value(static_cast<double>(key))))
        return "<missing>";
    return t.fieldByName("DESC").asString();
}

inline std::uintmax_t FileSize(const std::string& folder, const std::string& name)
{
    // File names are compared in lower case because layouts mix cases such as "ITasks.dbf" and
    // "Charts.DBF"; a file that is not there reads as size 0.
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        std::string n = e.path().filename().string();
        std::string a = n, b = name;
        for (auto& c : a)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (auto& c : b)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (a == b)
            return std::filesystem::file_size(e.path());
    }
    return 0;
}

inline bool LockInUse(db::Table& access)
{
    access.refresh();
    access.first();
    // The lock counts as taken only when Access has a first record whose USE is true; an empty
    // table reads as free.
    return !access.eof() && access.fieldByName("USE").asBoolean();
}

// A resource (7), a customer (8) and its job (9) named in two tasks, in the
// working copy and the shared tables.
inline bool PutNamedRecords(Workstation& ws, ScheduleSync& sync, const std::string& shared)
{
    // A value whose first character is a digit is written as an integer, any other as a string:
    // "7" sets 7, "Painters" sets text.
    const auto put = [&](const char* table, const std::vector<std::pair<const char*, std::string>>& fields) {
        db::Table t;
        Workstation::Open(t, shared, table);
        t.append();
        for (const auto& [field, value] : fields) {
            if (value[0] >= '0' && value[0] <= '9')
                t.fieldByName(field).setAsInteger(std::atoi(value.c_str()));
            else
                t.fieldByName(field).setAsString(value);
        }
        t.post();
    };
    put("crews.dbf", {{"CREWID", "7"}, {"DESC", "Painters"}});
    put("customers.dbf", {{"CID", "8"}, {"LAST", "Okafor"}, {"NAME", "Okafor"}});
    put("jobs.dbf", {{"JID", "9"}, {"CID", "8"}, {"DESC", "Heating"}, {"CUSTNAME", "Okafor"}});
    // Each task goes both to the working-copy schedule (ChartsTable5) and to the task list
    // (TasksTable3), the two copies a rename must reach.
    for (const std::int32_t key : {101, 102}) {
        for (db::Table* t : {&ws.ChartsTable5, &ws.TasksTable3}) {
            PutItem(*t, {key, "Task " + std::to_string(key)});
            // PutItem writes only its fixed fields and posts, so the record is located and edited
            // again to add the ids and the names the copies carry.
            t->locate("CHARTSID", db::Value(static_cast<double>(key)));
            t->edit();
            t->fieldByName("CREWID").setAsInteger(7);
            t->fieldByName("CID").setAsInteger(8);
            t->fieldByName("JID").setAsInteger(9);
            t->fieldByName("TDESC").setAsString("Painters");
            t->fieldByName("CUSTNAME").setAsString("Okafor");
            t->fieldByName("JOBNAME").setAsString("Heating");
            t->post();
        }
    }
    // The result is whether PushChartUpdates carried the working copies to the shared tables.
    return sync.PushChartUpdates();
}

// A rename of a record of PutNamedRecords: the old name is what every copy
// names it by (CUSTNAME for the customer, TDESC and JOBNAME for the others).
struct Named {
    // Which kind of named record RenameWithCopies is told it renames.
    data::NamedRecord kind;
    const char* table;
    // Name of the key field, with value holding that record's key.
    const char* key;
    std::int32_t value;
    // Field of the shared record that takes the new name.
    const char* field;
    const char* name;
    // Field by which copies name the record; old is the name they hold before the rename.
    const char* copy;
    const char* old;
};
inline const Named kRenames[] = {
    {data::NamedRecord::Resource, "crews.dbf", "CREWID", 7, "DESC", "Painters Y1", "TDESC", "Painters"},
    {data::NamedRecord::Customer, "customers.dbf", "CID", 8, "NAME", "Okafor, Ada", "CUSTNAME", "Okafor"},
    {data::NamedRecord::Job, "jobs.dbf", "JID", 9, "DESC", "Heat pump", "JOBNAME", "Heating"}};

// Matching is exact and case-sensitive; a table not in kRenames gives nullptr.
inline const Named* RenameOf(const std::string& table)
{
    for (const Named& n : kRenames)
        if (table == n.table)
            return &n;
    return nullptr;
}

// The record of PutNamedRecords of that table renamed with every copy, as
// the program renames it.
inline bool RenameNamed(Workstation& ws, ScheduleSync& sync, const std::string& shared, const Named& n)
{
    db::Table record;
    Workstation::Open(record, shared, n.table);
    // The lambda renames the shared record and returns the new name; RenameWithCopies chooses when
    // it runs, and the refresh before locate makes it see the shared table as it stands then.
    return RenameWithCopies(ws.tables, sync, n.kind, n.value, [&] {
        record.refresh();
        record.locate(n.key, db::Value(static_cast<double>(n.value)));
        record.edit();
        record.fieldByName(n.field).setAsString(n.name);
        record.post();
        return std::string(n.name);
    });
}

}  // namespace tw::schedule::test
