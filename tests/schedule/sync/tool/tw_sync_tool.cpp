// A workstation in a process of its own, for the tests that need several
// processes on one schedule folder or one that is killed in the middle of a
// push.
//
//   tw_sync_tool sync <program folder> <schedule folder> <workstation> <rounds> [most ms between rounds]
//   tw_sync_tool customers <schedule folder> <first key> <count>
//   tw_sync_tool pushloop <program folder> <schedule folder> <first version>
//   tw_sync_tool writebackloop <program folder> <schedule folder> <first version>
//   tw_sync_tool addkill <program folder> <schedule folder> <step> whole|tear
//   tw_sync_tool dayend <schedule folder> <resource> <hour>
//   tw_sync_tool holiday <schedule folder> add|remove <day number>
//       another desk's Work calendar page sets or removes a company holiday
//   tw_sync_tool office <program folder> <schedule folder> task <resource> <customer> <job> <desc> <start>
//   tw_sync_tool office <program folder> <schedule folder> job <customer> <desc>
//   tw_sync_tool office <program folder> <schedule folder> move <desc> <start>
//       another desk on the schedule, started as the program starts, does
//       one thing: Done on its task editor (a one-hour task of the
//       resource, its customer and job made when missing; start in days),
//       Insert on its jobs navigator (a job of the customer, alone), or a
//       drag of the task named desc to the start, keeping its length
//   tw_sync_tool lockbook <program folder> <schedule folder> <ready> <go> <key> <resource> <start> <end>
//       holds the network lock from the moment it makes the file <ready>
//       until the file <go> appears, then books the resource as task <key>
//       of the shared schedule ("Booked elsewhere", times in days) and lets go
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/services/networklock.h"
#include "data/services/recordservices.h"
#include "data/updatecount.h"
#include "platform/db/failing_fs.h"
#include "schedule/sync/addtask.h"
#include "schedule/sync/namecopies.h"
#include "workstation.h"
#include "support/recordinguserinterface.h"

using namespace tw;
using namespace tw::schedule;
using namespace tw::schedule::test;

namespace {

// Waits for real, but briefly: the other processes hold the lock for
// milliseconds, and a refusal that came too fast would break it.
class WaitingUserInterface : public data::RecordingUserInterface {
public:
    // Ten refusals 200 ms apart break the lock: longer than a durable push takes on a loaded machine.
    void Sleep(int) override { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }
};

struct Station {
    Station(const std::string& prog, const std::string& shared) : ws(prog, shared) {}
    Workstation ws;
    WaitingUserInterface ui;
    ScheduleSync sync{ws.tables, ws.state, ui};
};

void PutBoth(Workstation& ws, const Item& item)
{
    PutItem(ws.ChartsTable5, item);
    PutItem(ws.TasksTable3, item);
}

int Sync(const std::string& prog, const std::string& shared, int station, int rounds, int pauseMs)
{
    Station s(prog, shared);
    std::mt19937 random(static_cast<unsigned>(station));
    data::NetworkLock lock(s.ws.AccessTable, s.ws.state, s.ui);
    float counter = 2.0f;
    for (int r = 1; r <= rounds; ++r) {
        counter = data::NextUpdateCount(counter);
        const std::int32_t key = station * 100000 + r;
        PutBoth(s.ws, {key, "added", counter, "notes of " + std::to_string(key)});
        if (r % 3 == 0)
            PutBoth(s.ws, {key - 1, "edited", counter});
        s.sync.PushChartUpdates();
        if (r % 5 == 0) {
            // Deleting parts delete in the shared table; the removal of
            // obsolete records carries it into every working copy.
            lock.WithSharedTables([&] {
                db::Table& shared = s.ws.IChartsTable;
                shared.refresh();
                if (shared.locate("CHARTSID", db::Value(static_cast<double>(key - 4))))
                    shared.deleteRecord();
            });
        }
        s.sync.RemoveObsoleteTasks();
        s.sync.PullChartUpdates(false);
        if (pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % (pauseMs + 1)));
        if (!s.ws.state.SharedTablesUsable || !s.ui.Messages.empty()) {
            std::fprintf(stderr, "workstation %d lost the shared tables in round %d\n", station, r);
            return 2;
        }
    }
    return 0;
}

int Customers(const std::string& shared, int firstKey, int count)
{
    db::Table customers;
    Workstation::Open(customers, shared, "customers.dbf");
    for (int i = 0; i < count; ++i) {
        customers.append();
        customers.fieldByName("CID").setAsInteger(firstKey + i);
        customers.fieldByName("NAME").setAsString("Customer " + std::to_string(firstKey + i));
        customers.post();
    }
    return 0;
}

int Office(const std::string& prog, const std::string& shared, const std::vector<std::string>& args)
{
    if (!std::filesystem::exists(prog + "/Charts.DBF")) {
        std::filesystem::create_directories(prog);
        CreateProgramFolder(prog);
    }
    Station s(prog, shared);
    s.sync.RemoveObsoleteTasks();
    s.sync.PullChartUpdates(true);
    if (args.size() == 6 && args[0] == "task") {
        s.ws.state.CurrentResourceId = std::atoi(args[1].c_str());
        ScheduleAdder adder(s.ws.tables, s.ws.state, s.ui, s.sync);
        NewScheduleItem item;
        item.Key = data::UniqueKeyValue(s.ws.state.Keys, s.ws.IChartsTable, "CHARTSID");
        item.CustomerName = args[2];
        item.JobName = args[3];
        item.Description = args[4];
        item.Start = std::atof(args[5].c_str());
        item.End = item.Start + 1.0 / 24;
        item.Hours = 1;
        item.LengthUnit = 1;
        item.AddToTaskList = true;
        return adder.AddTaskToSchedule(item) && s.ui.Messages.empty() ? 0 : 2;
    }
    if (args.size() == 3 && args[0] == "job") {
        db::Table& customers = s.ws.CustomersTable2;
        if (!customers.locate("NAME", db::Value(args[1])))
            return 2;
        db::Table& jobs = s.ws.JobsTable3;
        const std::int32_t key = data::UniqueKeyValue(s.ws.state.Keys, jobs, "JID");
        jobs.append();
        jobs.fieldByName("JID").setAsInteger(key);
        jobs.fieldByName("CID").setAsInteger(customers.fieldByName("CID").asInteger());
        jobs.fieldByName("CUSTNAME").setAsString(args[1]);
        jobs.fieldByName("DESC").setAsString(args[2]);
        jobs.fieldByName("BIDID").setAsInteger(0);
        jobs.post();
        return 0;
    }
    if (args.size() == 3 && args[0] == "move") {
        db::Table& charts = s.ws.ChartsTable5;
        if (!charts.locate("DESC", db::Value(args[1])))
            return 2;
        const TDateTime start = std::atof(args[2].c_str());
        const TDateTime length = charts.fieldByName("ED").asFloat() - charts.fieldByName("SD").asFloat();
        const std::int32_t key = charts.fieldByName("CHARTSID").asInteger();
        charts.edit();
        charts.fieldByName("SD").setAsFloat(start);
        charts.fieldByName("ED").setAsFloat(start + length);
        charts.fieldByName("SDD").setAsDate(start);
        charts.fieldByName("EDD").setAsDate(start + length);
        charts.fieldByName("UPDATE").setAsFloat(
            data::NextUpdateCount(static_cast<float>(charts.fieldByName("UPDATE").asFloat())));
        charts.post();
        return s.sync.PushChartRecord(key) ? 0 : 2;
    }
    return 1;
}

// The resource's working day in calendar.DBF ends at the hour.
int DayEnd(const std::string& shared, int resource, int hour)
{
    db::Table calendar;
    Workstation::Open(calendar, shared, "calendar.DBF");
    if (!calendar.locate("CREWID", db::Value(static_cast<double>(resource))))
        return 2;
    calendar.edit();
    calendar.fieldByName("END1").setAsFloat(EncodeTime(static_cast<std::uint16_t>(hour), 0, 0, 0));
    calendar.post();
    return 0;
}

int Holiday(const std::string& shared, const std::string& what, int day)
{
    db::Table holidays;
    Workstation::Open(holidays, shared, "holidays.dbf");
    if (what == "add") {
        holidays.append();
        holidays.fieldByName("HOLIID").setAsInteger(day);
        holidays.fieldByName("DATE").setAsDate(day);
        holidays.post();
        return 0;
    }
    if (what != "remove" || !holidays.locate("DATE", db::DateValue{day}))
        return 2;
    holidays.deleteRecord();
    return 0;
}

// Rewrites every working item to the next version and pushes, for ever.
int PushLoop(const std::string& prog, const std::string& shared, int version)
{
    Station s(prog, shared);
    for (;; ++version) {
        db::Table& w = s.ws.ChartsTable5;
        for (w.first(); !w.eof(); w.next()) {
            w.edit();
            w.fieldByName("DESC").setAsString("v" + std::to_string(version));
            w.fieldByName("HOURS").setAsFloat(version);
            w.fieldByName("NOTES").setAsString("notes v" + std::to_string(version));
            w.fieldByName("UPDATE").setAsFloat(version);
            w.post();
        }
        s.sync.PushChartUpdates();
    }
}

// Writes new times into every working item as the chart's write-back does
// (the change counter stays) and pushes them by their keys, for ever.
int WriteBackLoop(const std::string& prog, const std::string& shared, int version)
{
    Station s(prog, shared);
    std::set<std::int32_t> keys;
    for (;; ++version) {
        db::Table& w = s.ws.ChartsTable5;
        w.refresh();
        db::WriteBatch batch;
        for (w.first(); !w.eof(); w.next()) {
            keys.insert(w.fieldByName("CHARTSID").asInteger());
            w.edit();
            w.fieldByName("DESC").setAsString("v" + std::to_string(version));
            w.fieldByName("HOURS").setAsFloat(version);
            w.fieldByName("SD").setAsFloat(46000 + version);
            w.post();
        }
        batch.commit();
        s.sync.PushChartRecords(keys);
    }
}

// One single add of a task whose customer and job are made for it, the
// process ending at the step-th write, truncation, rename or removal of any
// file (with tear, that write is done up to a sector boundary in its first
// half). Exits 0 when the add completed.
int AddKill(const std::string& prog, const std::string& shared, int step, bool tear)
{
    db::test::FailingFs killing;
    killing.tearAtExit = tear;
    db::SetFileSystem(&killing);
    Station s(prog, shared);
    s.ws.state.CurrentResourceId = 77;
    ScheduleAdder adder(s.ws.tables, s.ws.state, s.ui, s.sync);
    NewScheduleItem item;
    item.Key = 500;
    item.CustomerName = "Smith, John";
    item.JobName = "Kitchen";
    item.Description = "Tiling";
    item.Start = 46001.5;
    item.End = 46001.75;
    item.Hours = 6;
    item.AddToTaskList = true;
    item.SingleAdd = true;
    killing.exitAtStep = step;
    const bool added = adder.AddTaskToSchedule(item);
    killing.exitAtStep = 0;
    db::SetFileSystem(nullptr);
    return added ? 0 : 2;
}

bool PutNamedRecords(Station& s, const std::string& shared)
{
    return PutNamedRecords(s.ws, s.sync, shared);
}

bool Rename(Station& s, const std::string& shared, const Named& n)
{
    return RenameNamed(s.ws, s.sync, shared, n);
}

// The records of PutNamedRecords; then one of them renamed with every copy,
// killed at a write of the given step (0: not killed).
int RenameKill(const std::string& prog, const std::string& shared, const std::string& kind, int step, bool tear)
{
    db::test::FailingFs killing;
    killing.tearAtExit = tear;
    db::SetFileSystem(&killing);
    Station s(prog, shared);
    if (!PutNamedRecords(s, shared))
        return 3;
    const Named* r = RenameOf(kind);
    if (!r)
        return 4;
    db::Table record;
    Workstation::Open(record, shared, r->table);
    killing.exitAtStep = step;
    const bool renamed = RenameWithCopies(s.ws.tables, s.sync, r->kind, r->value, [&] {
        record.refresh();
        record.locate(r->key, db::Value(static_cast<double>(r->value)));
        record.edit();
        record.fieldByName(r->field).setAsString(r->name);
        record.post();
        return std::string(r->name);
    });
    killing.exitAtStep = 0;
    db::SetFileSystem(nullptr);
    return renamed ? 0 : 2;
}

// The records of PutNamedRecords; then one of them renamed with every copy,
// the n-th write of the rename failing and every read after it of the
// journal named unreadable ("all": of every table's; "none"), the undo's;
// the lock's own writes are let be; n 0: every write of the rename done,
// the write that lets the lock go after it fails. Exits 0 when it was
// renamed (told nothing), 2 when told "Nothing of the change was written", 5
// when told it will be completed at the next open, 8 when renamed and told
// that only the lock could not be let go, 6 when told otherwise (the lock not
// taken), 7 when the rename makes fewer writes.
int RenameFault(const std::string& prog, const std::string& shared, const std::string& kind, int n,
                const std::string& unreadable)
{
    using Op = db::test::FailingFs::Op;
    db::test::FailingFs fs;
    db::SetFileSystem(&fs);
    Station s(prog, shared);
    if (!PutNamedRecords(s, shared))
        return 3;
    const Named* r = RenameOf(kind);
    if (!r)
        return 4;
    int writes = 0;
    bool failed = false;
    fs.failOp = [&](Op op, const std::string& path) {
        std::string name = db::FileNameOf(path);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (failed)
            return op == Op::Read
                   && (unreadable == "all" ? name.ends_with(".twr") && name != "access.twr" : name == unreadable);
        if (n == 0) {
            writes += op == Op::Write && name != "access.dbf";
            failed = op == Op::Write && name == "access.dbf" && writes > 0;
            return failed;
        }
        // The lock's own flag is no part of the rename's batch.
        failed = op == Op::Write && name != "access.dbf" && ++writes == n;
        return failed;
    };
    bool renamed = false;
    std::string told;
    try {
        renamed = Rename(s, shared, *r);
    } catch (const std::exception& e) {
        told = e.what();
    }
    fs.failOp = nullptr;
    db::SetFileSystem(nullptr);
    for (const auto& m : s.ui.Messages)
        told += m.text;
    if (!failed)
        return renamed ? 7 : 3;
    if (told.find(db::kCompletedAtNextOpen) != std::string::npos)
        return 5;
    if (told.find(db::kNothingWritten) != std::string::npos)
        return 2;
    if (renamed && told.empty())
        return 0;
    if (renamed && told.find("only the network lock could not be let go") != std::string::npos)
        return 8;
    std::fprintf(stderr, "%s\n", told.c_str());
    return 6;
}

int LockBook(const std::string& prog, const std::string& shared, const std::string& ready, const std::string& go,
             int key, int resource, double start, double end)
{
    Workstation ws(prog, shared);
    data::NetworkLock lock(ws.AccessTable, ws.state, ws.ui);
    lock.TakeWithWait();
    std::fclose(std::fopen(ready.c_str(), "w"));
    // A minute at most should the test never say go.
    for (int i = 0; i < 6000 && !std::filesystem::exists(go); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    db::Table& charts = ws.IChartsTable;
    charts.append();
    WriteItem(charts, {key, "Booked elsewhere"});
    charts.fieldByName("CREWID").setAsInteger(resource);
    charts.fieldByName("CUSTNAME").setAsString("Ames");
    charts.fieldByName("SD").setAsFloat(start);
    charts.fieldByName("ED").setAsFloat(end);
    charts.post();
    db::Table& rows = ws.ICrewsTable;
    rows.append();
    rows.fieldByName("CHARTSID").setAsInteger(key);
    rows.fieldByName("CREWID").setAsInteger(resource);
    rows.post();
    lock.UpdateAccessRecord(false);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "sync" && (argc == 6 || argc == 7))
        return Sync(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), argc == 7 ? std::atoi(argv[6]) : 0);
    if (command == "customers" && argc == 5)
        return Customers(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (command == "pushloop" && argc == 5)
        return PushLoop(argv[2], argv[3], std::atoi(argv[4]));
    if (command == "writebackloop" && argc == 5)
        return WriteBackLoop(argv[2], argv[3], std::atoi(argv[4]));
    if (command == "addkill" && argc == 6)
        return AddKill(argv[2], argv[3], std::atoi(argv[4]), std::string(argv[5]) == "tear");
    if (command == "renamekill" && argc == 6)
        return RenameKill(argv[2], argv[3], argv[4], std::atoi(argv[5]), false);
    if (command == "renamekilltorn" && argc == 6)
        return RenameKill(argv[2], argv[3], argv[4], std::atoi(argv[5]), true);
    if (command == "renamefault" && argc == 7)
        return RenameFault(argv[2], argv[3], argv[4], std::atoi(argv[5]), argv[6]);
    if (command == "named" && argc == 4) {
        Station s(argv[2], argv[3]);
        return PutNamedRecords(s, argv[3]) ? 0 : 3;
    }
    if (command == "rename" && argc == 5) {
        Station s(argv[2], argv[3]);
        const Named* r = RenameOf(argv[4]);
        return !r ? 4 : Rename(s, argv[3], *r) ? 0 : 2;
    }
    if (command == "dayend" && argc == 5)
        return DayEnd(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (command == "holiday" && argc == 5)
        return Holiday(argv[2], argv[3], std::atoi(argv[4]));
    if (command == "office" && argc >= 5)
        return Office(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
    if (command == "lockbook" && argc == 10)
        return LockBook(argv[2], argv[3], argv[4], argv[5], std::atoi(argv[6]), std::atoi(argv[7]),
                        std::atof(argv[8]), std::atof(argv[9]));
    std::fprintf(stderr,
                 "usage: tw_sync_tool sync|customers|pushloop|writebackloop|addkill|dayend|holiday|office|"
                 "lockbook ...\n");
    return 1;
}
