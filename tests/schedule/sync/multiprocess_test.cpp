// Workstations in processes of their own: two synchronise in a loop while a
// third appends customers, and one is killed in the middle of its pushes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <random>
#include <set>
#include <vector>
#include <thread>

#include "platform/db/failing_fs.h"
#include "schedule/sync/namecopies.h"
#include "support/childprocess.h"
#include "support/commandoutput.h"
#include "workstation.h"

using namespace tw;
using namespace tw::schedule;
using namespace tw::schedule::test;

namespace {

pid_t Spawn(std::vector<std::string> args)
{
    return tw::testing::SpawnTool(TW_SYNC_TOOL, std::move(args));
}

int Wait(pid_t pid)
{
    return tw::testing::WaitExitCode(pid);
}

// Key -> how often it occurs, over every record of a table.
std::map<std::int32_t, int> KeyCounts(db::Table& t, const char* field)
{
    std::map<std::int32_t, int> counts;
    t.refresh();
    for (t.first(); !t.eof(); t.next())
        ++counts[t.fieldByName(field).asInteger()];
    return counts;
}

// What a single add writes, table by table: where, and the field and value
// that find its record.
struct AddedRecord {
    bool shared;
    const char* table;
    const char* field;
    const char* value;  // a text, or a number when it starts with a digit
};
const AddedRecord kAddedRecords[] = {
    {false, "Charts.DBF", "CHARTSID", "500"},  {false, "Tasks.DBF", "CHARTSID", "500"},
    {true, "customers.dbf", "NAME", "Smith, John"}, {true, "jobs.dbf", "DESC", "Kitchen"},
    {true, "ICrews.DBF", "CHARTSID", "500"},   {true, "ICharts.DBF", "CHARTSID", "500"},
    {true, "ITasks.dbf", "CHARTSID", "500"},
};

// What python3 prints running `script`, written to `file` first.
std::string RunPython(const std::string& file, const std::string& script)
{
    if (FILE* f = std::fopen(file.c_str(), "w")) {
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    return tw::testing::CommandOutput("/usr/bin/python3 " + file + " 2>&1");
}

bool IsNumber(const char* v)
{
    return v[0] >= '0' && v[0] <= '9';
}

// How many records of each table hold what the add wrote, as our engine
// reads them (opened read-only: through a journal it may not apply).
std::string AddedCounts(const std::string& prog, const std::string& shared, bool readOnly)
{
    std::string out;
    for (const AddedRecord& r : kAddedRecords) {
        db::Table t;
        t.setReadOnly(readOnly);
        Workstation::Open(t, r.shared ? shared : prog, r.table);
        int n = 0;
        for (t.first(); !t.eof(); t.next())
            n += IsNumber(r.value) ? t.fieldByName(r.field).asInteger() == std::atoi(r.value)
                                   : t.fieldByName(r.field).asString() == r.value;
        out += std::to_string(n);
    }
    return out;
}

// Lines of what python3 prints, in order, for the lines each script piece
// prints: one run for many folders, since a run of python3 costs more than
// the reading it does.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text.substr(from, end - from));
    if (from < text.size())
        lines.push_back(text.substr(from));
    return lines;
}

// A program folder and the schedule folder it shares.
struct Folders {
    std::string prog, shared;
};

// The same, as python3-dbfread reads the files: a line for each pair of folders.
std::vector<std::string> AddedCountsByDbfRead(const std::vector<Folders>& folders, const std::string& scratch)
{
    std::string script = "from dbfread import DBF\n";
    for (const Folders& f : folders) {
        script += "out = ''\n";
        for (const AddedRecord& r : kAddedRecords) {
            const std::string value = IsNumber(r.value) ? r.value : std::string("'") + r.value + "'";
            script += std::string("out += str(sum(1 for rec in DBF('") + (r.shared ? f.shared : f.prog) + "/"
                + r.table + "', load=False) if (rec['" + r.field + "'] or 0) == " + value + "))\n";
        }
        script += "print(out)\n";
    }
    return Lines(RunPython(scratch + "/count.py", script));
}

// The steps of a kill loop run a batch at a time: their processes side by
// side, each on folders of its own copied from ones made once; their checks
// (which set the engine's file system, and start workstations in this
// process) one after another, in step order. A loop ends at the first step
// the process lived through (its later ones in the batch are not looked at).
constexpr int kKillBatch = 8;

struct KillStep {
    int step = 0;
    TempFolder shared, prog;
    pid_t pid = 0;
    int rc = 0;
};

// Fresh schedule and program folders, made once and copied for each step.
class FolderTemplates {
public:
    FolderTemplates()
    {
        CreateScheduleFolder(shared_.path());
        CreateProgramFolder(prog_.path());
    }
    void CopyTo(const KillStep& step) const
    {
        const auto options = std::filesystem::copy_options::recursive;
        std::filesystem::copy(shared_.path(), step.shared.path(), options);
        std::filesystem::copy(prog_.path(), step.prog.path(), options);
    }

private:
    TempFolder shared_, prog_;
};

// The batch of steps from `first` on, each spawned with the arguments
// args(step) and waited for.
std::vector<std::unique_ptr<KillStep>> RunKillBatch(
    const FolderTemplates& templates, int first,
    const std::function<std::vector<std::string>(const KillStep&)>& args)
{
    std::vector<std::unique_ptr<KillStep>> steps;
    for (int i = 0; i < kKillBatch; ++i) {
        auto step = std::make_unique<KillStep>();
        step->step = first + i;
        templates.CopyTo(*step);
        step->pid = Spawn(args(*step));
        steps.push_back(std::move(step));
    }
    for (auto& step : steps)
        step->rc = Wait(step->pid);
    return steps;
}

// The table has exactly the fields of its layout.
void ExpectLayout(const std::string& folder, const std::string& name)
{
    SCOPED_TRACE(name);
    db::Table t;
    Workstation::Open(t, folder, name);
    const auto& expected = data::FindLayout(data::Database::Scheduler, name)->fields;
    ASSERT_EQ(t.fieldDefs().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(t.fieldDefs()[i].name, expected[i].name);
        EXPECT_EQ(t.fieldDefs()[i].type, expected[i].type);
    }
}

TEST(MultiProcess, TwoWorkstationsAndACustomerWriterLoseAndDoubleNothing)
{
    TempFolder shared, progA, progB;
    CreateScheduleFolder(shared.path());
    CreateProgramFolder(progA.path());
    CreateProgramFolder(progB.path());
    const int rounds = 30;
    const pid_t a = Spawn({"sync", progA.path(), shared.path(), "1", std::to_string(rounds)});
    const pid_t b = Spawn({"sync", progB.path(), shared.path(), "2", std::to_string(rounds)});
    const pid_t c = Spawn({"customers", shared.path(), "500000", "400"});
    EXPECT_EQ(Wait(a), 0);
    EXPECT_EQ(Wait(b), 0);
    EXPECT_EQ(Wait(c), 0);

    // What the shared schedule must hold: every item added, less every fifth
    // round's deletion of the item four rounds back, each once.
    std::map<std::int32_t, int> expected;
    for (int station : {1, 2})
        for (int r = 1; r <= rounds; ++r)
            if (!(r + 4 <= rounds && (r + 4) % 5 == 0))
                expected[station * 100000 + r] = 1;
    Workstation check(progA.path(), shared.path());
    EXPECT_EQ(KeyCounts(check.IChartsTable, "CHARTSID"), expected);
    std::map<std::int32_t, int> everyTask;
    for (int station : {1, 2})
        for (int r = 1; r <= rounds; ++r)
            everyTask[station * 100000 + r] = 1;
    EXPECT_EQ(KeyCounts(check.ITasksTable2, "CHARTSID"), everyTask);
    // Each edit of the round before every third round arrived.
    EXPECT_EQ(DescOf(check.IChartsTable, 100000 + 2), "edited");
    EXPECT_EQ(DescOf(check.IChartsTable, 200000 + 29), "edited");
    const auto customers = KeyCounts(check.CustomersTable, "CID");
    EXPECT_EQ(customers.size(), 400u);
    EXPECT_EQ(customers.begin()->first, 500000);
    EXPECT_EQ(customers.rbegin()->first, 500399);
    EXPECT_FALSE(LockInUse(check.AccessTable));

    // Both working copies come level with the shared schedule.
    for (const std::string* prog : {&progA.path(), &progB.path()}) {
        Workstation ws(*prog, shared.path());
        ws.sync.RemoveObsoleteTasks();
        ws.sync.PullChartUpdates(false);
        EXPECT_EQ(KeyCounts(ws.ChartsTable5, "CHARTSID"), expected);
    }
    for (const char* name : {"ICharts.DBF", "ITasks.dbf", "customers.dbf", "Access.dbf", "ICrews.DBF"})
        ExpectLayout(shared.path(), name);
}

// Eight workstations changing the schedule every 0 to 40 ms: however long
// one waits for the lock, the holder runs and lets go, so nobody breaks it and
// goes on alone; every change reaches the shared tables.
TEST(MultiProcess, EightBusyWorkstationsShareEveryChange)
{
    TempFolder shared;
    CreateScheduleFolder(shared.path());
    constexpr int kStations = 8;
    const int rounds = 12;
    std::vector<TempFolder> progs(kStations);
    std::vector<pid_t> pids;
    for (int st = 1; st <= kStations; ++st) {
        CreateProgramFolder(progs[st - 1].path());
        pids.push_back(Spawn({"sync", progs[st - 1].path(), shared.path(), std::to_string(st),
                              std::to_string(rounds), "40"}));
    }
    for (pid_t pid : pids)
        EXPECT_EQ(Wait(pid), 0) << "a workstation lost the shared tables";
    std::map<std::int32_t, int> everyTask;
    for (int st = 1; st <= kStations; ++st)
        for (int r = 1; r <= rounds; ++r)
            everyTask[st * 100000 + r] = 1;
    Workstation check(progs[0].path(), shared.path());
    EXPECT_EQ(KeyCounts(check.ITasksTable2, "CHARTSID"), everyTask);
    EXPECT_FALSE(LockInUse(check.AccessTable));
}

TEST(MultiProcess, AWorkstationKilledInAPushLeavesWholeRecordsAndALockTakenAtOnce)
{
    TempFolder shared, prog, other;
    CreateScheduleFolder(shared.path());
    CreateProgramFolder(prog.path());
    CreateProgramFolder(other.path());
    const int items = 300;
    {
        Workstation ws(prog.path(), shared.path());
        for (int k = 1; k <= items; ++k)
            PutItem(ws.ChartsTable5, {k, "v0", 0.0f, "notes v0"});
        ASSERT_TRUE(ws.sync.PushChartUpdates());
    }
    std::mt19937 random(20261210);
    for (int kill = 0; kill < 5; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const std::string firstVersion = std::to_string(1000 * (kill + 1));
        const pid_t pusher = Spawn({"pushloop", prog.path(), shared.path(), firstVersion});
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + random() % 120));
        ::kill(pusher, SIGKILL);
        Wait(pusher);

        db::Table table;
        ASSERT_NO_THROW(Workstation::Open(table, shared.path(), "ICharts.DBF"));
        std::set<std::int32_t> keys;
        for (table.first(); !table.eof(); table.next()) {
            const std::int32_t key = table.fieldByName("CHARTSID").asInteger();
            EXPECT_TRUE(keys.insert(key).second) << "twice: " << key;
            // Each record is one version, old or new, never a mix.
            const std::string version = table.fieldByName("DESC").asString();
            const std::string hours = std::to_string(static_cast<int>(table.fieldByName("HOURS").asFloat()));
            EXPECT_EQ(version, "v" + hours) << key;
            EXPECT_EQ(table.fieldByName("NOTES").asString(), "notes " + version) << key;
        }
        EXPECT_EQ(keys.size(), static_cast<std::size_t>(items));

        // Whether the pusher died holding the lock or not, another
        // workstation gets past it at once: a dead holder's byte lock went
        // with it, so its flag alone tells nothing, and the shared tables
        // stay in use.
        Workstation ws(other.path(), shared.path());
        ws.sync.PullChartUpdates(false);
        EXPECT_TRUE(ws.ui.Sleeps.empty());
        EXPECT_TRUE(ws.state.SharedTablesUsable);
        EXPECT_FALSE(LockInUse(ws.AccessTable));
        EXPECT_TRUE(ws.ui.Messages.empty());
    }
}

// The times a write-back wrote go to the shared table in one write: a
// workstation killed in the middle of that push leaves every item of it old
// or every item new, never some of each.
TEST(MultiProcess, AWorkstationKilledInAWriteBackPushLeavesAllOldOrAllNew)
{
    TempFolder shared, prog;
    CreateScheduleFolder(shared.path());
    CreateProgramFolder(prog.path());
    const int items = 300;
    {
        Workstation ws(prog.path(), shared.path());
        for (int k = 1; k <= items; ++k)
            PutItem(ws.ChartsTable5, {k, "v0", 0.0f});
        ASSERT_TRUE(ws.sync.PushChartUpdates());
    }
    std::mt19937 random(20261211);
    for (int kill = 0; kill < 5; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const pid_t pusher =
            Spawn({"writebackloop", prog.path(), shared.path(), std::to_string(1000 * (kill + 1))});
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + random() % 120));
        ::kill(pusher, SIGKILL);
        Wait(pusher);

        db::Table table;
        ASSERT_NO_THROW(Workstation::Open(table, shared.path(), "ICharts.DBF"));
        std::set<std::string> versions;
        int count = 0;
        for (table.first(); !table.eof(); table.next(), ++count) {
            const std::string version = table.fieldByName("DESC").asString();
            versions.insert(version);
            const int hours = static_cast<int>(table.fieldByName("HOURS").asFloat());
            EXPECT_EQ(version, "v" + std::to_string(hours));
            if (hours > 0) {
                EXPECT_EQ(table.fieldByName("SD").asFloat(), 46000.0 + hours);
            }
        }
        EXPECT_EQ(count, items);
        EXPECT_EQ(versions.size(), 1u) << "a push cut short left items of two versions";
    }
}

// A single add killed at each of its writes, each also torn at a sector
// boundary: the item, its task-list twin and the customer and job made for
// it are all there or none, for a reader that may not write, for the next
// writer and for python3-dbfread; the shared twins and the assignment row
// come only with them, all three or none.
TEST(MultiProcess, ASingleAddKilledAtAnyWriteLeavesAllOfItOrNone)
{
    const FolderTemplates templates;
    TempFolder scratch;
    int kills = 0;
    for (const bool tear : {false, true}) {
        bool over = false;
        for (int first = 1; !over; first += kKillBatch) {
            const auto steps = RunKillBatch(templates, first, [tear](const KillStep& k) {
                return std::vector<std::string>{"addkill", k.prog.path(), k.shared.path(), std::to_string(k.step),
                                                tear ? "tear" : "whole"};
            });
            // Each step's counts for a reader that may not write, then for
            // the next writer, whose open finishes a write whose journal was
            // whole; dbfread reads the files after that.
            std::vector<Folders> folders;
            std::vector<std::string> readOnly, written;
            for (const auto& k : steps) {
                folders.push_back({k->prog.path(), k->shared.path()});
                if (k->rc != 0 && k->rc != 9) {
                    readOnly.emplace_back();
                    written.emplace_back();
                    continue;
                }
                {
                    db::test::FailingFs readOnlyMount;
                    readOnlyMount.readOnly = true;
                    db::SetFileSystem(&readOnlyMount);
                    readOnly.push_back(AddedCounts(k->prog.path(), k->shared.path(), true));
                    db::SetFileSystem(nullptr);
                }
                written.push_back(AddedCounts(k->prog.path(), k->shared.path(), false));
            }
            const std::vector<std::string> byDbfRead = AddedCountsByDbfRead(folders, scratch.path());
            ASSERT_EQ(byDbfRead.size(), steps.size()) << "python3-dbfread: " << ::testing::PrintToString(byDbfRead);
            for (std::size_t i = 0; i < steps.size() && !over; ++i) {
                const KillStep& k = *steps[i];
                SCOPED_TRACE(std::string(tear ? "torn, " : "") + "killed at step " + std::to_string(k.step));
                ASSERT_TRUE(k.rc == 0 || k.rc == 9) << "the add failed: " << k.rc;
                kills += k.rc == 9;
                EXPECT_EQ(readOnly[i], written[i]);
                EXPECT_EQ(byDbfRead[i], written[i]);
                // Charts, Tasks, customers, jobs; then ICrews, ICharts, ITasks: the
                // assignment row never names an item the shared table lacks.
                const std::string& counts = written[i];
                ASSERT_EQ(counts.size(), 7u);
                EXPECT_TRUE(counts.substr(0, 4) == "0000" || counts.substr(0, 4) == "1111") << counts;
                EXPECT_TRUE(counts.substr(4) == "000" || counts.substr(4) == "111") << counts;
                EXPECT_TRUE(counts.substr(4) == "000" || counts[0] == '1') << counts;
                if (k.rc == 0) {
                    EXPECT_EQ(counts, "1111111");
                    over = true;
                }
                if (HasFailure())
                    over = true;
            }
        }
    }
    EXPECT_GT(kills, 20);
}

// The python3-dbfread lines that print every place a renamed record's name
// is kept, as one line.
std::string RenamedNamesScript(const std::string& prog, const std::string& shared, const std::string& table)
{
    struct Place {
        std::string file, key, field;
    };
    std::vector<Place> places;
    const auto copies = [&](const char* key, const char* field) {
        for (const char* file : {"Charts.DBF", "Tasks.DBF"})
            places.push_back({prog + "/" + file, key, field});
        for (const char* file : {"ICharts.DBF", "ITasks.dbf"})
            places.push_back({shared + "/" + file, key, field});
    };
    std::string value;
    if (table == "crews.dbf") {
        places.push_back({shared + "/crews.dbf", "CREWID", "DESC"});
        copies("CREWID", "TDESC");
        value = "7";
    } else if (table == "customers.dbf") {
        places.push_back({shared + "/customers.dbf", "CID", "NAME"});
        copies("CID", "CUSTNAME");
        places.push_back({shared + "/jobs.dbf", "CID", "CUSTNAME"});
        value = "8";
    } else {
        places.push_back({shared + "/jobs.dbf", "JID", "DESC"});
        copies("JID", "JOBNAME");
        value = "9";
    }
    std::string script = "out = []\n";
    for (const Place& p : places)
        script += "out += [(r['" + p.field + "'] or '').strip() for r in DBF('" + p.file + "', load=False) if (r['"
            + p.key + "'] or 0) == " + value + "]\n";
    script += "print('|'.join(out))\n";
    return script;
}

// Every place a renamed record's name is kept, as python3-dbfread reads the
// files: the record and each copy of the name, "|" between them; a line for
// each pair of folders.
std::vector<std::string> RenamedNamesByDbfRead(const std::vector<Folders>& folders, const std::string& table,
                                               const std::string& scratch)
{
    std::string script = "from dbfread import DBF\n";
    for (const Folders& f : folders)
        script += RenamedNamesScript(f.prog, f.shared, table);
    return Lines(RunPython(scratch + "/names.py", script));
}

std::string RenamedNamesByDbfRead(const std::string& prog, const std::string& shared, const std::string& table)
{
    return RenamedNamesByDbfRead({{prog, shared}}, table, prog).at(0);
}

// The one name every place holds, or what they hold when they differ.
std::string OneName(const std::string& names)
{
    std::set<std::string> distinct;
    std::size_t from = 0;
    for (std::size_t bar; (bar = names.find('|', from)) != std::string::npos; from = bar + 1)
        distinct.insert(names.substr(from, bar - from));
    distinct.insert(names.substr(from));
    return distinct.size() == 1 ? *distinct.begin() : "differ: " + names;
}

// The three renames a kill or a failure is tried on: the table of the record
// and its name before and after.
struct RenameCase {
    const char* table;
    const char* before;
    const char* after;
};
constexpr RenameCase kRenames[] = {{"crews.dbf", "Painters", "Painters Y1"},
                                   {"customers.dbf", "Okafor", "Okafor, Ada"},
                                   {"jobs.dbf", "Heating", "Heat pump"}};

// A resource, a customer and a job renamed in a process killed at each write
// of the rename (and torn at a sector there): once the next opener has
// finished what the kill left, the record and every copy of its name
// (working copy, task list, their shared twins, the customer's jobs) hold
// the old name or the new one, all of them, as dbfread reads the files; and
// the same after a start (its pull and repair).
TEST(MultiProcess, ARenameKilledAtAnyWriteLeavesOneNameInTheRecordAndEveryCopy)
{
    const FolderTemplates templates;
    TempFolder scratch;
    int kills = 0;
    for (const RenameCase& c : kRenames) {
        // Torn writes once: the resource's rename writes what the others do.
        for (const bool tear : {false, true}) {
            if (tear && std::string(c.table) != "crews.dbf")
                continue;
            bool over = false;
            for (int first = 1; !over; first += kKillBatch) {
                const auto steps = RunKillBatch(templates, first, [&](const KillStep& k) {
                    return std::vector<std::string>{tear ? "renamekilltorn" : "renamekill", k.prog.path(),
                                                    k.shared.path(), c.table, std::to_string(k.step)};
                });
                std::vector<Folders> folders;
                for (const auto& k : steps) {
                    folders.push_back({k->prog.path(), k->shared.path()});
                    // The next opener finishes a batch whose journal was whole
                    // (dbfread reads the files as the disk holds them).
                    if (k->rc == 0 || k->rc == 9) {
                        const Workstation opener(k->prog.path(), k->shared.path());
                    }
                }
                const std::vector<std::string> killed = RenamedNamesByDbfRead(folders, c.table, scratch.path());
                ASSERT_EQ(killed.size(), steps.size()) << ::testing::PrintToString(killed);
                std::vector<std::string> messages;
                for (const auto& k : steps) {
                    if (k->rc != 0 && k->rc != 9) {
                        messages.emplace_back();
                        continue;
                    }
                    // The start: what was left unsent, the pull, the repair.
                    Workstation start(k->prog.path(), k->shared.path());
                    start.sync.SendUnsentChanges();
                    start.sync.PullChartUpdates(true, ScheduleSync::RowNumbers::Kept);
                    start.sync.RemoveObsoleteTasks();
                    MendNameCopies(start.tables, start.sync);
                    messages.push_back(start.ui.MessagesText());
                }
                const std::vector<std::string> started = RenamedNamesByDbfRead(folders, c.table, scratch.path());
                ASSERT_EQ(started.size(), steps.size()) << ::testing::PrintToString(started);
                for (std::size_t i = 0; i < steps.size() && !over; ++i) {
                    const KillStep& k = *steps[i];
                    SCOPED_TRACE(std::string(c.table) + (tear ? ", torn" : "") + ", killed at step "
                                 + std::to_string(k.step));
                    ASSERT_TRUE(k.rc == 0 || k.rc == 9) << "the rename failed: " << k.rc;
                    kills += k.rc == 9;
                    const std::string name = OneName(killed[i]);
                    EXPECT_TRUE(name == c.before || name == c.after) << "as killed: " << name;
                    EXPECT_EQ(messages[i], "0 message(s)") << "at the start";
                    EXPECT_EQ(OneName(started[i]), name) << "after the start";
                    if (k.rc == 0) {
                        EXPECT_EQ(OneName(started[i]), c.after);
                        over = true;
                    }
                    if (HasFailure())
                        over = true;
                }
            }
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(kills, 30);
}

// A rename whose batch (the record, the working copies, the shared copies)
// fails at any of its writes, then, in turn, cannot read back what it
// overwrote: the user is told nothing was written, or that the change will
// be completed at the next open, and after a start (its pull and repair) the
// record and every copy hold the old name or the new one, as told.
TEST(MultiProcess, ARenameThatFailsAndCannotBeUndoneIsCompletedAsTheUserWasTold)
{
    int completed = 0, undone = 0;
    for (const RenameCase& c : kRenames) {
        // No journal unreadable, every one, or a copy's alone (its table is
        // completed while the record's is undone, unless the whole batch is
        // kept). The three renames write one batch of the same shape.
        for (const std::string unreadable : {"none", "all", "ICharts.twr"}) {
            if (unreadable != "all" && std::string(c.table) != "crews.dbf")
                continue;
            for (int n = 1;; ++n) {
                SCOPED_TRACE(std::string(c.table) + ", write " + std::to_string(n) + " failed, "
                             + unreadable + " of the journals unreadable after it");
                TempFolder shared, prog;
                CreateScheduleFolder(shared.path());
                CreateProgramFolder(prog.path());
                std::string journal = unreadable;
                for (char& ch : journal)
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                const int rc =
                    Wait(Spawn({"renamefault", prog.path(), shared.path(), c.table, std::to_string(n), journal}));
                if (rc == 7)
                    break;
                ASSERT_TRUE(rc == 0 || rc == 2 || rc == 5 || rc == 6) << "the rename failed: " << rc;
                completed += rc == 5;
                undone += rc == 2;
                {
                    Workstation start(prog.path(), shared.path());
                    start.sync.SendUnsentChanges();
                    start.sync.PullChartUpdates(true, ScheduleSync::RowNumbers::Kept);
                    start.sync.RemoveObsoleteTasks();
                    MendNameCopies(start.tables, start.sync);
                }
                const std::string started = OneName(RenamedNamesByDbfRead(prog.path(), shared.path(), c.table));
                EXPECT_EQ(started, rc == 0 || rc == 5 ? c.after : c.before) << "told " << rc;
                if (HasFailure())
                    return;
            }
        }
    }
    EXPECT_GT(completed, 0);
    EXPECT_GT(undone, 0);
}

// A rename written whole whose lock alone cannot be let go afterwards: the
// user hears just that, and after a start the record and every copy hold the
// new name.
TEST(MultiProcess, ARenameWhoseLockCannotBeLetGoSaysItWasWritten)
{
    const std::pair<const char*, const char*> renames[] = {
        {"crews.dbf", "Painters Y1"}, {"customers.dbf", "Okafor, Ada"}, {"jobs.dbf", "Heat pump"}};
    for (const auto& [table, after] : renames) {
        SCOPED_TRACE(table);
        TempFolder shared, prog;
        CreateScheduleFolder(shared.path());
        CreateProgramFolder(prog.path());
        const int rc = Wait(Spawn({"renamefault", prog.path(), shared.path(), table, "0", "none"}));
        EXPECT_EQ(rc, 8) << "2: told nothing was written; 6: told something else";
        {
            Workstation start(prog.path(), shared.path());
            start.sync.SendUnsentChanges();
            start.sync.PullChartUpdates(true, ScheduleSync::RowNumbers::Kept);
            start.sync.RemoveObsoleteTasks();
            MendNameCopies(start.tables, start.sync);
        }
        const std::string started = OneName(RenamedNamesByDbfRead(prog.path(), shared.path(), table));
        EXPECT_EQ(started, after);
    }
}

// A start that read a resource's, customer's or job's record before another
// workstation renamed it, and brings its copies into line after (the start's
// pull, then its repair): the repair reads the names as the files hold them
// now, and leaves the other workstation's rename in the record and every
// copy, as dbfread reads them, never its own earlier reading of the record.
TEST(MultiProcess, AStartsRepairKeepsARenameMadeElsewhereAfterItReadTheRecord)
{
    const std::pair<const char*, const char*> renames[] = {
        {"crews.dbf", "Painters Y1"}, {"customers.dbf", "Okafor, Ada"}, {"jobs.dbf", "Heat pump"}};
    for (const auto& [table, after] : renames) {
        SCOPED_TRACE(table);
        TempFolder shared, prog, other;
        CreateScheduleFolder(shared.path());
        CreateProgramFolder(prog.path());
        CreateProgramFolder(other.path());
        ASSERT_EQ(Wait(Spawn({"named", other.path(), shared.path()})), 0);
        const std::string before = OneName(RenamedNamesByDbfRead(other.path(), shared.path(), table));
        Workstation start(prog.path(), shared.path());
        // The start's views hold the records as they stand.
        for (db::Table* owners : {&start.CrewsTable2, &start.CustomersTable2, &start.JobsTable2})
            for (owners->first(); !owners->eof(); owners->next())
                ;
        ASSERT_EQ(Wait(Spawn({"rename", other.path(), shared.path(), table})), 0);
        const std::string renamed = OneName(RenamedNamesByDbfRead(other.path(), shared.path(), table));
        ASSERT_NE(renamed, before);
        start.sync.PullChartUpdates(true, ScheduleSync::RowNumbers::Kept);
        start.sync.RemoveObsoleteTasks();
        MendNameCopies(start.tables, start.sync);
        EXPECT_EQ(OneName(RenamedNamesByDbfRead(prog.path(), shared.path(), table)), renamed);
        EXPECT_EQ(start.ui.MessagesText(), "0 message(s)");
    }
}

}  // namespace
