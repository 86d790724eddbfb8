// Two workstations sharing one schedule folder: what one pushes the other
// pulls, always under the lock; failures leave the lock free and the copy
// usable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "data/services/busyscopes.h"
#include "data/services/networklock.h"
#include "data/updatecount.h"
#include "platform/db/failing_fs.h"
#include "data/textroutines.h"
#include "schedule/sync/changestamp.h"
#include "schedule/sync/namecopies.h"
#include "schedule/sync/recordcopier.h"
#include "support/synccountingfs.h"
#include "workstation.h"

using namespace tw;
using namespace tw::schedule;
using namespace tw::schedule::test;

namespace {

// Every schedule item of a table as key -> description.
std::map<std::int32_t, std::string> Items(db::Table& t)
{
    std::map<std::int32_t, std::string> out;
    t.refresh();
    for (t.first(); !t.eof(); t.next())
        out[t.fieldByName("CHARTSID").asInteger()] = t.fieldByName("DESC").asString();
    return out;
}

// Two workstations, each with its own program folder, on one new schedule.
struct WorkstationPair {
    WorkstationPair()
    {
        CreateScheduleFolder(shared.path());
        CreateProgramFolder(progA.path());
        CreateProgramFolder(progB.path());
        a = std::make_unique<Workstation>(progA.path(), shared.path());
        b = std::make_unique<Workstation>(progB.path(), shared.path());
    }

    TempFolder shared, progA, progB;
    std::unique_ptr<Workstation> a, b;
};

class TwoWorkstations : public ::testing::Test, protected WorkstationPair {
protected:
    // A task added on A's working copy, in both of its tables.
    void AddOnA(const Item& item)
    {
        PutItem(a->ChartsTable5, item);
        PutItem(a->TasksTable3, item);
    }
};

TEST_F(TwoWorkstations, WhatOneAddsEditsAndRemovesTheOtherPullsExactly)
{
    AddOnA({101, "Paint hall", 2.1f, "bring ladder"});
    AddOnA({102, "Tile kitchen", 2.1f});
    AddOnA({103, "Fix gutter", 2.1f});
    ASSERT_TRUE(a->sync.PushChartUpdates());

    EXPECT_TRUE(b->sync.PullChartUpdates(false));
    EXPECT_EQ(Items(b->ChartsTable5), Items(a->ChartsTable5));
    EXPECT_EQ(Items(b->TasksTable3), Items(a->TasksTable3));
    ASSERT_TRUE(b->ChartsTable5.locate("CHARTSID", db::Value(101.0)));
    EXPECT_EQ(b->ChartsTable5.fieldByName("NOTES").asString(), "bring ladder");

    // Nothing changed: the pull copies nothing.
    EXPECT_FALSE(b->sync.PullChartUpdates(false));

    // An edit travels; the other items stay as they are.
    PutItem(a->ChartsTable5, {102, "Tile kitchen and hall", 3.1f});
    ASSERT_TRUE(a->sync.PushChartRecord(102));
    EXPECT_TRUE(b->sync.PullChartUpdates(false));
    EXPECT_EQ(DescOf(b->ChartsTable5, 102), "Tile kitchen and hall");
    EXPECT_EQ(Items(b->ChartsTable5), Items(a->ChartsTable5));

    // Deleting parts delete in the shared table; the removal carries it over.
    ASSERT_TRUE(a->IChartsTable.locate("CHARTSID", db::Value(103.0)));
    a->IChartsTable.deleteRecord();
    EXPECT_TRUE(b->sync.RemoveObsoleteTasks());
    EXPECT_EQ(b->ui.Status[1], "1 obsolete tasks removed");
    EXPECT_EQ(DescOf(b->ChartsTable5, 103), "<missing>");
    EXPECT_EQ(Items(b->ChartsTable5).size(), 2u);
    // The task list keeps every task ever added.
    EXPECT_EQ(DescOf(b->TasksTable3, 103), "Fix gutter");
    EXPECT_FALSE(b->sync.RemoveObsoleteTasks());

    EXPECT_FALSE(LockInUse(a->AccessTable));
    EXPECT_FALSE(a->state.TablesBusy);
    EXPECT_FALSE(b->state.TablesBusy);
}

// What B holds of a task A deleted from the shared table reads as deleted
// elsewhere (the task editor then keeps B's edit open rather than losing
// it); a task still shared, one never shared, and any task on a read-only
// copy do not.
TEST_F(TwoWorkstations, ATaskDeletedOnTheOtherReadsAsDeletedElsewhereAndNoOtherDoes)
{
    AddOnA({101, "Paint hall", 2.1f});
    AddOnA({102, "Tile kitchen", 2.1f});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    ASSERT_TRUE(b->sync.PullChartUpdates(false));
    PutItem(b->ChartsTable5, {103, "Made on B", 1.1f});  // never pushed
    ASSERT_TRUE(a->IChartsTable.locate("CHARTSID", db::Value(101.0)));
    a->IChartsTable.deleteRecord();

    const struct {
        std::int32_t key;
        bool readOnly;
        bool deleted;
    } cases[] = {{101, false, true}, {102, false, false}, {103, false, false}, {101, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.readOnly ? " on a read-only copy" : ""));
        b->state.ReadOnlyCopy = c.readOnly;
        EXPECT_EQ(b->sync.DeletedElsewhere(c.key), c.deleted);
        EXPECT_TRUE(b->ui.Messages.empty());
    }
    EXPECT_FALSE(LockInUse(b->AccessTable));
    EXPECT_EQ(DescOf(b->ChartsTable5, 101), "Paint hall") << "the working copy keeps it";
}

// A push or pull run inside another busy step leaves that step busy: the
// scroll handlers and the poll stay idle until the outer step ends.
// A resource, customer or job renamed on one workstation: its task, in the
// working copy and in the task list, takes the new name there and, with the
// next poll, on the other workstation.
TEST_F(TwoWorkstations, ARenameOnOneWorkstationReachesTheOthersCopiesWithItsPoll)
{
    struct Case {
        data::NamedRecord kind;
        std::int32_t key;
        const char* name;
        const char* names;  // TDESC|CUSTNAME|JOBNAME afterwards
    };
    const Case cases[] = {
        {data::NamedRecord::Resource, 7, "Crew Z", "Crew Z|Okafor|Heating"},
        {data::NamedRecord::Customer, 8, "Okafor, Ada", "Crew Z|Okafor, Ada|Heating"},
        {data::NamedRecord::Job, 9, "Heat pump", "Crew Z|Okafor, Ada|Heat pump"},
    };
    for (db::Table* t : {&a->ChartsTable5, &a->TasksTable3}) {
        PutItem(*t, {101, "Vent radiators", 2.1f});
        t->locate("CHARTSID", db::Value(101.0));
        t->edit();
        for (const auto& [field, value] : {std::pair{"CREWID", 7}, std::pair{"CID", 8}, std::pair{"JID", 9}})
            t->fieldByName(field).setAsInteger(value);
        t->fieldByName("TDESC").setAsString("Crew B");
        t->fieldByName("CUSTNAME").setAsString("Okafor");
        t->fieldByName("JOBNAME").setAsString("Heating");
        t->post();
    }
    ASSERT_TRUE(a->sync.PushChartUpdates());
    ASSERT_TRUE(b->sync.PullChartUpdates(false));
    const auto names = [](db::Table& t) {
        t.refresh();
        if (!t.locate("CHARTSID", db::Value(101.0)))
            return std::string("<missing>");
        return data::TrimBlanks(t.fieldByName("TDESC").asString()) + "|"
               + data::TrimBlanks(t.fieldByName("CUSTNAME").asString()) + "|"
               + data::TrimBlanks(t.fieldByName("JOBNAME").asString());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FollowRename(a->tables, a->sync, c.kind, c.key, c.name);
        EXPECT_EQ(names(a->ChartsTable5), c.names);
        EXPECT_EQ(names(a->TasksTable3), c.names);
        b->sync.PullChartUpdates(false);
        EXPECT_EQ(names(b->ChartsTable5), c.names);
        EXPECT_EQ(names(b->TasksTable3), c.names);
    }
    EXPECT_TRUE(a->ui.Messages.empty());
}

namespace {

// A record of a shared table with these fields (numbers where they start with a digit).
void PutRecord(db::Table& t, const std::vector<std::pair<const char*, std::string>>& fields)
{
    t.refresh();
    t.append();
    for (const auto& [field, value] : fields) {
        if (!value.empty() && value[0] >= '0' && value[0] <= '9')
            t.fieldByName(field).setAsInteger(std::atoi(value.c_str()));
        else
            t.fieldByName(field).setAsString(value);
    }
    t.post();
}

// An item with its keys and the copies of their names, in one table.
void PutNamedItem(db::Table& t, std::int32_t key, std::int32_t crew, std::int32_t cid, std::int32_t jid,
                  const char* tdesc, const char* custName, const char* jobName, bool jobRow = false)
{
    PutItem(t, {key, "Task " + std::to_string(key)});
    t.locate("CHARTSID", db::Value(static_cast<double>(key)));
    t.edit();
    t.fieldByName("CREWID").setAsInteger(crew);
    t.fieldByName("CID").setAsInteger(cid);
    t.fieldByName("JID").setAsInteger(jid);
    t.fieldByName("TDESC").setAsString(tdesc);
    t.fieldByName("CUSTNAME").setAsString(custName);
    t.fieldByName("JOBNAME").setAsString(jobName);
    t.fieldByName("JOB").setAsBoolean(jobRow);
    t.post();
}

std::string NamesOfItem(db::Table& t, std::int32_t key)
{
    t.refresh();
    if (!t.locate("CHARTSID", db::Value(static_cast<double>(key))))
        return "<missing>";
    return data::TrimBlanks(t.fieldByName("TDESC").asString()) + "|"
        + data::TrimBlanks(t.fieldByName("CUSTNAME").asString()) + "|"
        + data::TrimBlanks(t.fieldByName("JOBNAME").asString());
}

}  // namespace

// The start's repair: a database whose records were renamed while copies of
// their names kept the old ones (a run of an older version killed between
// the two) has every such copy brought into line, in the working copy, the
// task list, their shared twins and the customer's jobs, and the other
// workstation takes them with its pull. A copy whose record is gone, or not
// named yet, and a job's summary row, which names no resource, stay as they
// are; a second start writes nothing.
TEST_F(TwoWorkstations, TheStartBringsEveryCopyOfANameIntoLineWithItsRecord)
{
    PutRecord(a->CrewsTable2, {{"CREWID", "7"}, {"DESC", "Painters Y1"}});
    PutRecord(a->CustomersTable2, {{"CID", "8"}, {"LAST", "Okafor"}, {"FIRST", "Ada"}, {"NAME", "Okafor, Ada"}});
    PutRecord(a->CustomersTable2, {{"CID", "11"}, {"LAST", "Quill"}});  // its name is built at its first visit
    PutRecord(a->JobsTable2, {{"JID", "9"}, {"CID", "8"}, {"DESC", "Heat pump"}, {"CUSTNAME", "Okafor"}});
    for (db::Table* t : {&a->ChartsTable5, &a->TasksTable3}) {
        PutNamedItem(*t, 101, 7, 8, 9, "Painters", "Okafor", "Heating");
        PutNamedItem(*t, 102, 12, 11, 0, "Gone crew", "Quill", "");
    }
    PutNamedItem(a->ChartsTable5, 103, 7, 8, 9, "", "Okafor", "Heating", true);
    ASSERT_TRUE(a->sync.PushChartUpdates());
    ASSERT_TRUE(b->sync.PullChartUpdates(false));

    // Here: three names of 101 in each working table, two of the job row, one job.
    EXPECT_EQ(MendNameCopies(a->tables, a->sync), 3u + 3 + 2 + 1);
    for (db::Table* t : {&a->ChartsTable5, &a->TasksTable3, &a->IChartsTable, &a->ITasksTable2}) {
        SCOPED_TRACE(t->tableName());
        EXPECT_EQ(NamesOfItem(*t, 101), "Painters Y1|Okafor, Ada|Heat pump");
        EXPECT_EQ(NamesOfItem(*t, 102), "Gone crew|Quill|");
    }
    EXPECT_EQ(NamesOfItem(a->ChartsTable5, 103), "|Okafor, Ada|Heat pump");
    EXPECT_EQ(NamesOfItem(a->IChartsTable, 103), "|Okafor, Ada|Heat pump");
    a->JobsTable2.refresh();
    ASSERT_TRUE(a->JobsTable2.locate("JID", db::Value(9.0)));
    EXPECT_EQ(data::TrimBlanks(a->JobsTable2.fieldByName("CUSTNAME").asString()), "Okafor, Ada");
    EXPECT_TRUE(b->sync.PullChartUpdates(false));
    EXPECT_EQ(NamesOfItem(b->ChartsTable5, 101), "Painters Y1|Okafor, Ada|Heat pump");
    EXPECT_EQ(NamesOfItem(b->TasksTable3, 101), "Painters Y1|Okafor, Ada|Heat pump");

    const auto before = ReadChangeStamps<3>({&a->IChartsTable, &a->ChartsTable5, &a->JobsTable2});
    EXPECT_EQ(MendNameCopies(a->tables, a->sync), 0u) << "a second start";
    EXPECT_TRUE(ReadChangeStamps<3>({&a->IChartsTable, &a->ChartsTable5, &a->JobsTable2}) == before)
        << "a second start wrote";
    EXPECT_TRUE(a->ui.Messages.empty()) << a->ui.MessagesText();
}

// The start's repair on a schedule of many copies of the same few names:
// every copy is judged on its own, whatever the copies of the same key
// before it held. A copy with the old name, one whose letters differ only
// in case, and one whose key is written another way are mended among copies
// that hold the name already; a copy that holds it with a blank before it is
// left alone, as a copy that holds it is.
TEST_F(TwoWorkstations, TheStartJudgesEveryCopyOfANameAmongManyThatHoldIt)
{
    PutRecord(a->CrewsTable2, {{"CREWID", "7"}, {"DESC", "Painters Y1"}});
    PutRecord(a->CustomersTable2, {{"CID", "8"}, {"LAST", "Okafor"}, {"FIRST", "Ada"}, {"NAME", "Okafor, Ada"}});
    PutRecord(a->JobsTable2, {{"JID", "9"}, {"CID", "8"}, {"DESC", "Heat pump"}, {"CUSTNAME", "Okafor, Ada"}});
    struct Copy {
        std::int32_t key;
        const char* tdesc;
        const char* custName;
        const char* crewBytes;  // CREWID as stored, where not as the table writes it
    };
    const Copy copies[] = {
        {201, "Painters Y1", "Okafor, Ada", nullptr}, {202, "Painters Y1", "Okafor, Ada", nullptr},
        {203, "Painters", "Okafor, Ada", nullptr},    {204, " Painters Y1", "Okafor, Ada", nullptr},
        {205, "Painters Y1", "OKAFOR, ADA", nullptr}, {206, "Painters Y1", "Okafor, Ada", nullptr},
        {207, "Painters", "Okafor, Ada", "7"},
    };
    for (db::Table* t : {&a->ChartsTable5, &a->TasksTable3})
        for (const Copy& c : copies) {
            PutNamedItem(*t, c.key, 7, 8, 9, c.tdesc, c.custName, "Heat pump");
            if (c.crewBytes == nullptr)
                continue;
            ASSERT_TRUE(t->locate("CHARTSID", db::Value(static_cast<double>(c.key))));
            db::Field crew = t->fieldByName("CREWID");
            std::string bytes(crew.storedBytes().size(), ' ');
            bytes.replace(0, std::string_view(c.crewBytes).size(), c.crewBytes);
            ASSERT_NE(bytes, crew.storedBytes()) << "written another way";
            t->edit();
            crew.setStoredBytes(bytes);
            t->post();
            ASSERT_EQ(crew.asInteger(), 7);
        }
    ASSERT_TRUE(a->sync.PushChartUpdates());

    // 203's and 207's TDESC and 205's CUSTNAME, in each working table.
    EXPECT_EQ(MendNameCopies(a->tables, a->sync), 3u * 2);
    for (db::Table* t : {&a->ChartsTable5, &a->TasksTable3, &a->IChartsTable, &a->ITasksTable2}) {
        SCOPED_TRACE(t->tableName());
        for (const Copy& c : copies) {
            SCOPED_TRACE(c.key);
            EXPECT_EQ(NamesOfItem(*t, c.key), "Painters Y1|Okafor, Ada|Heat pump");
        }
        ASSERT_TRUE(t->locate("CHARTSID", db::Value(204.0)));
        EXPECT_EQ(t->fieldByName("TDESC").asString().rfind(" Painters Y1", 0), 0u) << "written though it held";
    }
    EXPECT_EQ(MendNameCopies(a->tables, a->sync), 0u) << "a second start";
    EXPECT_TRUE(a->ui.Messages.empty()) << a->ui.MessagesText();
}

// What a rename, the start's repair of copies of a name left behind their
// record, and a delete write into both copies under one take of the lock
// leaves copies that were level before level after: the next add compares
// its own records only, and the poll at rest finds nothing to take in. A
// write elsewhere since they were last level keeps them apart; the next push
// compares every record then, and each workstation ends with every change.
TEST(WrittenIntoBothCopies, KeepsTheCopiesLevelForTheNextAdd)
{
    struct Case {
        const char* name;
        std::function<void(Workstation& a)> write;
        bool writtenElsewhere;  // B added a task and pushed it first
        const char* names;      // of 101 afterwards, TDESC|CUSTNAME|JOBNAME
        std::size_t items;      // on both afterwards
    };
    const auto rename = [](Workstation& a) {
        FollowRename(a.tables, a.sync, data::NamedRecord::Resource, 7, "Painters Y1");
    };
    const Case cases[] = {
        {"the start's repair", [](Workstation& a) { EXPECT_EQ(MendNameCopies(a.tables, a.sync), 2u); }, false,
         "Painters Y1||", 3},
        {"a rename", rename, false, "Painters Y1||", 3},
        {"a rename after a write elsewhere", rename, true, "Painters Y1||", 4},
        {"a delete",
         [](Workstation& a) {
             EXPECT_TRUE(a.sync.DeleteItems({102}));
             EXPECT_TRUE(a.sync.DeleteTaskListEntries({102}));
         },
         false, "Painters||", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkstationPair pair;
        Workstation& a = *pair.a;
        Workstation& b = *pair.b;
        PutRecord(a.CrewsTable2, {{"CREWID", "7"}, {"DESC", "Painters Y1"}});
        for (db::Table* t : {&a.ChartsTable5, &a.TasksTable3}) {
            PutNamedItem(*t, 101, 7, 0, 0, "Painters", "", "");
            PutNamedItem(*t, 102, 8, 0, 0, "Roofers", "", "");
        }
        ASSERT_TRUE(a.sync.PushChartUpdates());
        ASSERT_TRUE(b.sync.PullChartUpdates(false));
        // As A's start leaves them: pulled, nothing to remove.
        a.sync.PullChartUpdates(true, ScheduleSync::RowNumbers::Kept);
        a.sync.RemoveObsoleteTasks();
        ASSERT_TRUE(a.sync.NothingToTakeIn());
        if (c.writtenElsewhere) {
            PutItem(b.ChartsTable5, {103, "Fix gutter", 3.0f});
            PutItem(b.TasksTable3, {103, "Fix gutter", 3.0f});
            ASSERT_TRUE(b.sync.PushChartUpdates());
        }

        c.write(a);
        EXPECT_EQ(NamesOfItem(a.IChartsTable, 101), c.names);
        const ScheduleSync::PushLevel level = a.sync.LevelBeforeChange();
        EXPECT_EQ(level.Charts.has_value(), !c.writtenElsewhere);
        EXPECT_EQ(level.Tasks.has_value(), !c.writtenElsewhere);
        EXPECT_EQ(a.sync.NothingToTakeIn(), !c.writtenElsewhere);

        // The next add's push, with the level read before it.
        PutItem(a.ChartsTable5, {104, "Paint hall", 2.0f});
        PutItem(a.TasksTable3, {104, "Paint hall", 2.0f});
        ASSERT_TRUE(a.sync.PushChartUpdates(level, {104}));
        EXPECT_TRUE(a.sync.LevelBeforeChange().Charts.has_value());
        for (Workstation* ws : {&a, &b}) {
            ws->sync.RemoveObsoleteTasks();
            ws->sync.PullChartUpdates(false);
        }
        EXPECT_EQ(Items(a.ChartsTable5).size(), c.items);
        EXPECT_EQ(Items(b.ChartsTable5), Items(a.ChartsTable5));
        {
            CursorForWork open(a.ITasksTable2);
            EXPECT_EQ(Items(a.ITasksTable2), Items(a.TasksTable3));
        }
        EXPECT_EQ(NamesOfItem(b.ChartsTable5, 101), c.names);
        EXPECT_EQ(NamesOfItem(b.TasksTable3, 101), c.names);
        EXPECT_TRUE(a.ui.Messages.empty()) << a.ui.MessagesText();
    }
}

// Both workstations rename one resource, one after the other, before either
// pulled: the later rename is the record's, and every copy on both takes it;
// nobody is asked about a name copied from its record. A task changed on both
// in one thing the user sees asks once, in the user's words.
TEST_F(TwoWorkstations, ARenameOnBothWorkstationsAsksNothingAndAQuestionNamesWhatTheUserSees)
{
    PutRecord(a->CrewsTable2, {{"CREWID", "7"}, {"DESC", "Painters"}});
    PutRecord(a->CrewsTable2, {{"CREWID", "8"}, {"DESC", "Roofers"}});
    PutRecord(a->CrewsTable2, {{"CREWID", "9"}, {"DESC", "Glaziers"}});
    for (db::Table* t : {&a->ChartsTable5, &a->TasksTable3})
        for (const std::int32_t key : {101, 102, 103})
            PutNamedItem(*t, key, 7, 0, 0, "Painters", "", "");
    ASSERT_TRUE(a->sync.PushChartUpdates());
    ASSERT_TRUE(b->sync.PullChartUpdates(false));
    const auto rename = [](Workstation& ws, const char* name) {
        return RenameWithCopies(ws.tables, ws.sync, data::NamedRecord::Resource, 7, [&ws, name] {
            db::Table& crews = ws.CrewsTable2;
            crews.refresh();
            crews.locate("CREWID", db::Value(7.0));
            crews.edit();
            crews.fieldByName("DESC").setAsString(name);
            crews.post();
            return std::string(name);
        });
    };
    ASSERT_TRUE(rename(*a, "Painters Y1"));
    ASSERT_TRUE(rename(*b, "Roofers B2"));
    EXPECT_TRUE(b->ui.Messages.empty()) << b->ui.MessagesText();
    b->CrewsTable2.refresh();
    ASSERT_TRUE(b->CrewsTable2.locate("CREWID", db::Value(7.0)));
    EXPECT_EQ(data::TrimBlanks(b->CrewsTable2.fieldByName("DESC").asString()), "Roofers B2");
    a->sync.PullChartUpdates(false);
    for (Workstation* ws : {a.get(), b.get()})
        for (db::Table* t : {&ws->ChartsTable5, &ws->TasksTable3, &ws->IChartsTable, &ws->ITasksTable2})
            for (const std::int32_t key : {101, 102, 103})
                EXPECT_EQ(NamesOfItem(*t, key), "Roofers B2||") << t->path() << " " << key;

    // Task 101 given another resource and repeat on each, differently.
    const auto change = [](Workstation& ws, std::int32_t crew, const char* name, int period) {
        db::Table& t = ws.ChartsTable5;
        t.refresh();
        ASSERT_TRUE(t.locate("CHARTSID", db::Value(101.0)));
        t.edit();
        t.fieldByName("CREWID").setAsInteger(crew);
        t.fieldByName("TDESC").setAsString(name);
        t.fieldByName("RPERIOD").setAsInteger(period);
        t.fieldByName("RCOUNT").setAsInteger(period + 1);
        t.fieldByName("UPDATE").setAsFloat(data::NextUpdateCount(static_cast<float>(t.fieldByName("UPDATE").asFloat())));
        t.post();
    };
    b->sync.PullChartUpdates(false);
    change(*a, 8, "Roofers", 1);
    ASSERT_TRUE(a->sync.PushChartRecord(101));
    change(*b, 9, "Glaziers", 2);
    b->ui.ChooseFirst = true;
    b->sync.PushChartRecord(101);
    ASSERT_EQ(b->ui.Messages.size(), 1u) << b->ui.MessagesText();
    const std::string& question = b->ui.Messages[0].text;
    EXPECT_NE(question.find("Both of you changed its resource and its repeat."), std::string::npos) << question;
    for (const char* internal : {"tdesc", "crewid", "rperiod", "rcount", "TDESC", "CREWID"})
        EXPECT_EQ(question.find(internal), std::string::npos) << question;
    EXPECT_EQ(NamesOfItem(b->IChartsTable, 101), "Glaziers||") << "mine kept, with its name";
}

TEST_F(TwoWorkstations, ANestedPushOrPullLeavesTheOuterStepBusy)
{
    AddOnA({101, "Paint hall", 2.1f, "bring ladder", 102});
    AddOnA({102, "Tile kitchen", 2.1f});
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"push all", [&] { a->sync.PushChartUpdates(); }},
        {"push one", [&] { a->sync.PushChartRecord(101); }},
        {"pull all", [&] { b->sync.PullChartUpdates(true); }},
        {"pull a chain", [&] { b->sync.PullChartRecord(101, false); }},
        {"remove obsolete", [&] { b->sync.RemoveObsoleteTasks(); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        for (Workstation* ws : {a.get(), b.get()}) {
            data::BusyScope outerA(a->state);
            data::BusyScope outerB(b->state);
            step();
            EXPECT_TRUE(ws->state.TablesBusy);
        }
        EXPECT_FALSE(a->state.TablesBusy);
        EXPECT_FALSE(b->state.TablesBusy);
    }
    EXPECT_EQ(DescOf(b->ChartsTable5, 101), "Paint hall");
}

// A push of the whole working copy between another workstation's deletion
// and this one's next removal of obsolete items must not bring the deleted
// item back; an item added here and never shared is pushed as ever.
TEST_F(TwoWorkstations, APushNeverBringsBackAnItemDeletedElsewhere)
{
    AddOnA({1, "kept", 2.0f});
    AddOnA({2, "deleted by A", 2.0f});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    ASSERT_TRUE(b->sync.PullChartUpdates(false));
    ASSERT_TRUE(a->IChartsTable.locate("CHARTSID", db::Value(2.0)));
    a->IChartsTable.deleteRecord();

    PutItem(b->ChartsTable5, {3, "new on B", 2.0f});
    PutItem(b->ChartsTable5, {1, "edited on B", 3.0f});
    ASSERT_TRUE(b->sync.PushChartUpdates());
    ASSERT_TRUE(b->sync.PushChartRecord(2));
    EXPECT_EQ(DescOf(a->IChartsTable, 2), "<missing>");
    EXPECT_EQ(DescOf(a->IChartsTable, 3), "new on B");
    EXPECT_EQ(DescOf(a->IChartsTable, 1), "edited on B");

    EXPECT_TRUE(b->sync.RemoveObsoleteTasks());
    EXPECT_EQ(DescOf(b->ChartsTable5, 2), "<missing>");
    EXPECT_EQ(DescOf(b->ChartsTable5, 3), "new on B");
}

// A push of the whole working copy writes every item; one that another
// workstation changed since the two were last in step, and that did not
// change here, keeps the other's change (the next pull brings it here).
// When both changed, the later push wins.
TEST_F(TwoWorkstations, APushKeepsANewerChangeMadeElsewhere)
{
    AddOnA({1, "first", 2.0f});
    AddOnA({2, "second", 2.0f});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    ASSERT_TRUE(b->sync.PullChartUpdates(false));

    PutItem(a->ChartsTable5, {1, "changed on A", 3.0f});
    PutItem(a->ChartsTable5, {2, "changed on A", 3.0f});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    PutItem(b->ChartsTable5, {2, "changed on B", 4.0f});
    ASSERT_TRUE(b->sync.PushChartUpdates());
    EXPECT_EQ(DescOf(a->IChartsTable, 1), "changed on A");
    EXPECT_EQ(DescOf(a->IChartsTable, 2), "changed on B");

    EXPECT_TRUE(b->sync.PullChartUpdates(false));
    EXPECT_EQ(DescOf(b->ChartsTable5, 1), "changed on A");
    EXPECT_TRUE(a->sync.PullChartUpdates(false));
    EXPECT_EQ(DescOf(a->ChartsTable5, 2), "changed on B");
}

// A pull copies only a record whose counter differs. Whatever a push writes
// over a shared record, every workstation's next pull must end with what the
// shared table holds: two workstations that raised one item's counter to the
// same value (both edited it, the later push wins), or a write-back that
// raised no counter, must not leave the other copy looking level.
TEST_F(TwoWorkstations, AfterEveryPushEachWorkstationsPullEndsWithTheSharedRecord)
{
    struct Case {
        const char* name;
        float onB;  // B's counter for its change; 0: B changes nothing
        float onA;
        std::function<bool(Workstation&, std::int32_t key)> push;
    };
    const Case cases[] = {
        {"both raised to one counter, push of everything", 3.0f, 3.0f,
         [](Workstation& ws, std::int32_t) { return ws.sync.PushChartUpdates(); }},
        {"both raised to one counter, push of the item", 3.0f, 3.0f,
         [](Workstation& ws, std::int32_t key) { return ws.sync.PushChartRecords({key}); }},
        {"this one raised less, push of everything", 5.0f, 3.0f,
         [](Workstation& ws, std::int32_t) { return ws.sync.PushChartUpdates(); }},
        {"written back without a raised counter", 0.0f, 2.0f,
         [](Workstation& ws, std::int32_t key) { return ws.sync.PushChartRecords({key}); }},
    };
    std::int32_t key = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float base = 2.0f;
        AddOnA({++key, "as both had it", base});
        ASSERT_TRUE(a->sync.PushChartUpdates());
        ASSERT_TRUE(b->sync.PullChartUpdates(false));
        ASSERT_TRUE(a->sync.PullChartUpdates(true));  // both in step at the same counter
        if (c.onB > 0) {
            PutItem(b->ChartsTable5, {key, "changed on B", c.onB});
            PutItem(b->TasksTable3, {key, "changed on B", c.onB});
            ASSERT_TRUE(b->sync.PushChartUpdates());
        }
        PutItem(a->ChartsTable5, {key, "changed on A", c.onA});
        PutItem(a->TasksTable3, {key, "changed on A", c.onA});
        ASSERT_TRUE(c.push(*a, key));
        ASSERT_TRUE(a->sync.PushChartUpdates());  // the task list goes with a push of everything

        const std::string sharedItem = DescOf(a->IChartsTable, key);
        const std::string sharedTask = DescOf(a->ITasksTable2, key);
        EXPECT_EQ(sharedItem, "changed on A") << "the later push wins";
        for (Workstation* ws : {a.get(), b.get()}) {
            ws->sync.PullChartUpdates(false);
            EXPECT_EQ(DescOf(ws->ChartsTable5, key), sharedItem) << (ws == a.get() ? "on A" : "on B");
            EXPECT_EQ(DescOf(ws->TasksTable3, key), sharedTask) << (ws == a.get() ? "on A" : "on B");
            EXPECT_FALSE(ws->sync.PullChartUpdates(false)) << "and the copies stay level";
        }
    }
}

TEST_F(TwoWorkstations, PullTakesTheSharedItemWhenTheCountersDifferInSinglePrecision)
{
    AddOnA({1, "shared", 5.0f});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    ASSERT_TRUE(b->sync.PullChartUpdates(false));

    struct Case {
        const char* name;
        double workingCounter;
        bool copied;
    };
    const Case cases[] = {
        {"same single-precision value", 5.0000001, false},
        {"working copy behind", 4.0, true},
        {"working copy ahead (local change not pushed) is overwritten", 6.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(b->ChartsTable5.locate("CHARTSID", db::Value(1.0)));
        b->ChartsTable5.edit();
        b->ChartsTable5.fieldByName("DESC").setAsString("local");
        b->ChartsTable5.fieldByName("UPDATE").setAsFloat(c.workingCounter);
        b->ChartsTable5.post();
        EXPECT_EQ(b->sync.PullChartUpdates(false), c.copied);
        EXPECT_EQ(DescOf(b->ChartsTable5, 1), c.copied ? "shared" : "local");
        if (c.copied) {
            EXPECT_EQ(b->ChartsTable5.fieldByName("UPDATE").asFloat(), 5.0);
        }
    }
}

TEST_F(TwoWorkstations, PulledItemsLoseTheirBarAndRowButKeepS2)
{
    AddOnA({7, "task", 2.0f});
    ASSERT_TRUE(a->ChartsTable5.locate("CHARTSID", db::Value(7.0)));
    a->ChartsTable5.edit();
    a->ChartsTable5.fieldByName("RESOURCE").setAsInteger(55);
    a->ChartsTable5.fieldByName("PTR").setAsInteger(66);
    a->ChartsTable5.post();
    ASSERT_TRUE(a->sync.PushChartUpdates());
    ASSERT_TRUE(a->IChartsTable.locate("CHARTSID", db::Value(7.0)));
    EXPECT_TRUE(a->IChartsTable.fieldByName("RESOURCE").isNull()) << "a row number is never pushed";

    PutItem(b->ChartsTable5, {7, "old", 1.0f});
    b->ChartsTable5.edit();
    b->ChartsTable5.fieldByName("S2").setAsBoolean(true);
    b->ChartsTable5.fieldByName("PTR").setAsInteger(3);
    b->ChartsTable5.fieldByName("RESOURCE").setAsInteger(4);
    b->ChartsTable5.post();
    ASSERT_TRUE(b->sync.PullChartUpdates(false));
    ASSERT_TRUE(b->ChartsTable5.locate("CHARTSID", db::Value(7.0)));
    EXPECT_EQ(b->ChartsTable5.fieldByName("PTR").asFloat(), 0.0);
    EXPECT_EQ(b->ChartsTable5.fieldByName("RESOURCE").asFloat(), 0.0);
    EXPECT_TRUE(b->ChartsTable5.fieldByName("S2").asBoolean());
    EXPECT_EQ(b->ChartsTable5.fieldByName("DESC").asString(), "task");
}

// The start's forced pull, while no chart is drawn, leaves the bar and row
// numbers of a record that is otherwise what the shared one holds (the
// chart's first build would only write them again); a record that changed
// elsewhere comes over without them, as every other pull brings it.
TEST_F(TwoWorkstations, TheStartsPullKeepsTheRowNumbersOfUnchangedItems)
{
    AddOnA({7, "task", 2.0f});
    AddOnA({8, "task", 2.0f});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    ASSERT_TRUE(b->sync.PullChartUpdates(true));
    for (double key : {7.0, 8.0}) {
        b->ChartsTable5.refresh();
        ASSERT_TRUE(b->ChartsTable5.locate("CHARTSID", db::Value(key)));
        b->ChartsTable5.edit();
        b->ChartsTable5.fieldByName("PTR").setAsFloat(key);
        b->ChartsTable5.fieldByName("RESOURCE").setAsFloat(key);
        b->ChartsTable5.post();
    }
    PutItem(a->ChartsTable5, {8, "renamed", 3.0f});
    ASSERT_TRUE(a->sync.PushChartUpdates());

    ASSERT_TRUE(b->sync.PullChartUpdates(true, ScheduleSync::RowNumbers::KeptWhereSame));
    b->ChartsTable5.refresh();
    ASSERT_TRUE(b->ChartsTable5.locate("CHARTSID", db::Value(7.0)));
    EXPECT_EQ(b->ChartsTable5.fieldByName("PTR").asFloat(), 7.0);
    EXPECT_EQ(b->ChartsTable5.fieldByName("RESOURCE").asFloat(), 7.0);
    ASSERT_TRUE(b->ChartsTable5.locate("CHARTSID", db::Value(8.0)));
    EXPECT_EQ(b->ChartsTable5.fieldByName("DESC").asString(), "renamed");
    EXPECT_EQ(b->ChartsTable5.fieldByName("PTR").asFloat(), 0.0);
    EXPECT_EQ(b->ChartsTable5.fieldByName("RESOURCE").asFloat(), 0.0);

    // Any other forced pull clears them.
    ASSERT_TRUE(b->sync.PullChartUpdates(true));
    ASSERT_TRUE(b->ChartsTable5.locate("CHARTSID", db::Value(7.0)));
    EXPECT_EQ(b->ChartsTable5.fieldByName("PTR").asFloat(), 0.0);
}

TEST_F(TwoWorkstations, PushOrForcedPullOfUnchangedRecordsWritesNothing)
{
    for (int k = 1; k <= 50; ++k)
        AddOnA({k, "task " + std::to_string(k), 2.0f, "notes of task " + std::to_string(k)});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    ASSERT_TRUE(b->sync.PullChartUpdates(true));

    const auto sharedMemo = FileSize(shared.path(), "ICharts.dbt");
    const auto sharedTable = FileSize(shared.path(), "ICharts.DBF");
    const auto taskMemo = FileSize(shared.path(), "ITasks.dbt");
    const auto workingMemo = FileSize(progB.path(), "Charts.dbt");
    ASSERT_TRUE(a->sync.PushChartUpdates());
    EXPECT_TRUE(b->sync.PullChartUpdates(true)) << "a forced pull reports the items it covered";
    EXPECT_EQ(FileSize(shared.path(), "ICharts.dbt"), sharedMemo);
    EXPECT_EQ(FileSize(shared.path(), "ICharts.DBF"), sharedTable);
    EXPECT_EQ(FileSize(shared.path(), "ITasks.dbt"), taskMemo);
    EXPECT_EQ(FileSize(progB.path(), "Charts.dbt"), workingMemo);

    // A change of one field other than the memo leaves the memo file as it is.
    PutItem(a->ChartsTable5, {9, "renamed", 3.0f, "notes of task 9"});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    EXPECT_EQ(FileSize(shared.path(), "ICharts.dbt"), sharedMemo);
    EXPECT_EQ(DescOf(a->IChartsTable, 9), "renamed");
}

// A push that rewrites every record of both copies (a working copy older
// than the shared tables, every record changed and no counter above the
// shared one) locks the records of each of the four tables at once: 40
// records take as many locks as 4 (each record was locked and let go on its
// own, two calls to the system each).
TEST_F(TwoWorkstations, APushOfEveryRecordLocksEachTableAsOftenForFortyRecordsAsForFour)
{
    const std::string files[] = {progA.path() + "/Charts.DBF", progA.path() + "/Tasks.DBF",
                                 shared.path() + "/ICharts.DBF", shared.path() + "/ITasks.dbf"};
    std::map<std::string, std::vector<int>> locks;
    std::int32_t key = 0;
    for (const int records : {4, 40}) {
        SCOPED_TRACE(std::to_string(records) + " records");
        while (key < records) {
            ++key;
            AddOnA({key, "task " + std::to_string(key), 2.0f});
        }
        ASSERT_TRUE(a->sync.PushChartUpdates());
        const std::string changed = "changed for " + std::to_string(records);
        for (db::Table* t : {&a->ChartsTable5, &a->TasksTable3}) {
            db::WriteBatch batch;
            for (t->first(); !t->eof(); t->next()) {
                t->edit();
                t->fieldByName("DESC").setAsString(changed);
                t->post();
            }
            batch.commit();
        }
        // Both opened again under the counting: a file keeps the file system
        // it was opened through, and a process opens each file once.
        a.reset();
        b.reset();
        {
            tw::testing::CountSyncs counting;
            a = std::make_unique<Workstation>(progA.path(), shared.path());
            ASSERT_TRUE(a->sync.PushChartUpdates());
            for (const std::string& file : files)
                locks[file].push_back(counting.Counted().LocksOf(file));
            a.reset();
        }
        a = std::make_unique<Workstation>(progA.path(), shared.path());
        b = std::make_unique<Workstation>(progB.path(), shared.path());
        EXPECT_EQ(DescOf(b->IChartsTable, key), changed);
        EXPECT_EQ(DescOf(b->ITasksTable2, 1), changed);
    }
    for (const std::string& file : files) {
        EXPECT_GT(locks[file][0], 0) << file;
        EXPECT_EQ(locks[file][1], locks[file][0]) << file;
    }
}

// The program opens the shared tables only for the work on them. What a push
// left level stays level while they are closed, so the next single add
// compares its own item only; a write from elsewhere still breaks the level.
TEST_F(TwoWorkstations, APushLeavesTheTablesLevelWhileTheSharedTablesAreClosed)
{
    for (db::Table* t : {&a->IChartsTable, &a->IChartsTable3, &a->ITasksTable2})
        t->close();
    AddOnA({1, "Paint hall", 2.0f});
    AddOnA({2, "Tile kitchen", 2.0f});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    EXPECT_FALSE(a->IChartsTable.active());

    ScheduleSync::PushLevel level = a->sync.LevelBeforeChange();
    EXPECT_TRUE(level.Charts.has_value());
    EXPECT_TRUE(level.Tasks.has_value());

    PutItem(b->IChartsTable, {2, "Tile kitchen and hall", 5.0f});
    level = a->sync.LevelBeforeChange();
    EXPECT_FALSE(level.Charts.has_value());
    EXPECT_TRUE(level.Tasks.has_value());

    // The next push compares everything again and keeps the newer change.
    AddOnA({3, "Fix gutter", 2.0f});
    ASSERT_TRUE(a->sync.PushChartUpdates(level, {3}));
    EXPECT_EQ(DescOf(b->IChartsTable, 2), "Tile kitchen and hall");
    EXPECT_EQ(DescOf(b->IChartsTable, 3), "Fix gutter");
    EXPECT_EQ(DescOf(b->ITasksTable2, 3), "Fix gutter");
    EXPECT_TRUE(a->sync.LevelBeforeChange().Charts.has_value());
}

// Held open for a run of adds, the shared tables take each push as before
// and are closed again afterwards; the lock is not kept meanwhile.
TEST_F(TwoWorkstations, SharedTablesHeldOpenTakeEachPushAndCloseAfterwards)
{
    for (db::Table* t : {&a->IChartsTable, &a->IChartsTable3, &a->ITasksTable2})
        t->close();
    {
        SharedTablesHeld held = a->sync.HoldSharedTables();
        EXPECT_TRUE(a->IChartsTable.active());
        EXPECT_TRUE(a->ITasksTable2.active());
        EXPECT_FALSE(LockInUse(a->AccessTable));
        for (int k = 1; k <= 3; ++k) {
            const ScheduleSync::PushLevel level = a->sync.LevelBeforeChange();
            AddOnA({k, "task " + std::to_string(k), 2.0f});
            ASSERT_TRUE(a->sync.PushChartUpdates(level, {k}));
            EXPECT_EQ(DescOf(b->IChartsTable, k), "task " + std::to_string(k));
            EXPECT_EQ(DescOf(b->ITasksTable2, k), "task " + std::to_string(k));
        }
        // Written elsewhere meanwhile: the held table sees it.
        PutItem(b->IChartsTable, {1, "task 1 moved", 6.0f});
        EXPECT_EQ(DescOf(a->IChartsTable, 1), "task 1 moved");
    }
    EXPECT_FALSE(a->IChartsTable.active());
    EXPECT_FALSE(a->ITasksTable2.active());
    EXPECT_TRUE(b->sync.PullChartUpdates(false));
    EXPECT_EQ(Items(b->ChartsTable5).size(), 3u);

    // A read-only copy never writes the shared tables and holds nothing open.
    a->state.ReadOnlyCopy = true;
    {
        SharedTablesHeld held = a->sync.HoldSharedTables();
        EXPECT_FALSE(a->IChartsTable.active());
    }
}

TEST_F(TwoWorkstations, PullOfOneItemFollowsItsChainOnceAndNeverAppends)
{
    // 1 -> 2 -> 3 -> 1: a chain that leads back to its start.
    AddOnA({1, "first", 2.0f, "", 2});
    AddOnA({2, "second", 2.0f, "", 3});
    AddOnA({3, "third", 2.0f, "", 1});
    AddOnA({4, "not chained", 2.0f});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    ASSERT_TRUE(b->sync.PullChartUpdates(false));
    auto changeShared = [&](std::int32_t key, const std::string& desc, float update) {
        ASSERT_TRUE(a->IChartsTable.locate("CHARTSID", db::Value(static_cast<double>(key))));
        a->IChartsTable.edit();
        a->IChartsTable.fieldByName("DESC").setAsString(desc);
        a->IChartsTable.fieldByName("UPDATE").setAsFloat(update);
        a->IChartsTable.post();
    };
    for (std::int32_t k : {1, 2, 3, 4})
        changeShared(k, "new " + std::to_string(k), 3.0f);

    b->sync.PullChartRecord(1, true);
    EXPECT_EQ(DescOf(b->ChartsTable5, 1), "new 1");
    EXPECT_EQ(DescOf(b->ChartsTable5, 2), "second") << "single: the chain stays";

    b->sync.PullChartRecord(2, false);  // 2, then 3, then 1 again: stop there
    EXPECT_EQ(DescOf(b->ChartsTable5, 2), "new 2");
    EXPECT_EQ(DescOf(b->ChartsTable5, 3), "new 3");
    EXPECT_EQ(DescOf(b->ChartsTable5, 4), "not chained");
    EXPECT_FALSE(LockInUse(b->AccessTable));

    // Equal counters: nothing, not even the chain.
    changeShared(3, "newer 3", 3.0f);
    b->sync.PullChartRecord(2, false);
    EXPECT_EQ(DescOf(b->ChartsTable5, 3), "new 3");

    // A key only the shared table has is not appended.
    PutItem(a->IChartsTable, {9, "shared only", 2.0f});
    b->sync.PullChartRecord(9, false);
    EXPECT_EQ(DescOf(b->ChartsTable5, 9), "<missing>");
    EXPECT_FALSE(b->state.TablesBusy);
}

// Every operation waits for a lock another workstation holds, writes nothing
// while waiting, and leaves the lock free when done.
TEST_F(TwoWorkstations, EveryOperationWaitsForTheLockAndReleasesIt)
{
    AddOnA({1, "one", 2.0f});
    PutItem(b->IChartsTable, {2, "two", 2.0f});
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"push all", [&] { a->sync.PushChartUpdates(); }},
        {"push one", [&] { a->sync.PushChartRecord(1); }},
        {"pull all", [&] { a->sync.PullChartUpdates(true); }},
        {"pull one", [&] { a->sync.PullChartRecord(1, false); }},
        {"remove obsolete", [&] { a->sync.RemoveObsoleteTasks(); }},
    };
    data::NetworkLock other(b->AccessTable, b->state, b->ui);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(other.UpdateAccessRecord(true));
        const auto sharedBefore = FileSize(shared.path(), "ICharts.DBF");
        const auto workingBefore = FileSize(progA.path(), "Charts.DBF");
        int waits = 0;
        a->ui.OnSleep = [&] {
            EXPECT_EQ(a->ui.Status[0], "Waiting for network access");
            EXPECT_EQ(FileSize(shared.path(), "ICharts.DBF"), sharedBefore);
            EXPECT_EQ(FileSize(progA.path(), "Charts.DBF"), workingBefore);
            if (++waits == 3)
                other.UpdateAccessRecord(false);
        };
        c.run();
        EXPECT_EQ(waits, 3);
        EXPECT_EQ(a->ui.Status[0], "");
        EXPECT_FALSE(LockInUse(a->AccessTable));
        EXPECT_FALSE(a->state.LockHeld);
        EXPECT_FALSE(a->state.TablesBusy);
        EXPECT_TRUE(a->state.SharedTablesUsable);
    }
}

// Where the file system keeps no byte locks, nothing tells a holder that is
// gone from a slow one (elsewhere its lock is taken over at once:
// networklock_test.cpp).
TEST_F(TwoWorkstations, WithoutByteLocksAHolderThatIsGoneIsBrokenOnTheTenthRefusal)
{
    AddOnA({1, "one", 2.0f});
    PutItem(b->IChartsTable, {2, "two", 2.0f});
    {
        // Takes the lock and ends without letting go, as a killed copy does.
        data::NetworkLock gone(b->AccessTable, b->state, b->ui);
        ASSERT_TRUE(gone.UpdateAccessRecord(true));
    }
    db::test::FailingFs noByteLocks;
    // The holder's mark needs a file of its own on the lock table.
    noByteLocks.failOp = [](db::test::FailingFs::Op op, const std::string& path) {
        return op == db::test::FailingFs::Op::Open && path.ends_with("Access.dbf");
    };
    db::SetFileSystem(&noByteLocks);
    EXPECT_FALSE(a->sync.PushChartUpdates());
    db::SetFileSystem(nullptr);
    EXPECT_EQ(a->ui.Sleeps.size(), 9u);
    EXPECT_EQ(a->ui.Messages.size(), 1u);
    EXPECT_FALSE(a->state.SharedTablesUsable);
    EXPECT_FALSE(LockInUse(a->AccessTable));
    EXPECT_EQ(DescOf(a->IChartsTable, 1), "<missing>");

    // From now on this copy takes and releases the lock and copies nothing.
    EXPECT_FALSE(a->sync.PullChartUpdates(true));
    EXPECT_FALSE(a->sync.RemoveObsoleteTasks());
    EXPECT_FALSE(a->sync.PushChartRecord(1));
    EXPECT_EQ(DescOf(a->ChartsTable5, 2), "<missing>");
    EXPECT_EQ(DescOf(a->ChartsTable5, 1), "one");
    EXPECT_EQ(DescOf(a->IChartsTable, 1), "<missing>");
    EXPECT_FALSE(LockInUse(a->AccessTable));

    // The other workstation works on.
    EXPECT_TRUE(b->sync.PullChartUpdates(false));
    EXPECT_EQ(DescOf(b->ChartsTable5, 2), "two");
}

TEST_F(TwoWorkstations, ReadOnlyCopyAndPendingInsertLeaveTheLockRecordAlone)
{
    AddOnA({1, "one", 2.0f});
    a->state.ReadOnlyCopy = true;
    EXPECT_FALSE(a->sync.PushChartUpdates());
    EXPECT_FALSE(a->sync.PushChartRecord(1));
    a->state.ReadOnlyCopy = false;
    a->state.InsertTimePending = true;
    EXPECT_FALSE(a->sync.PullChartUpdates(true));
    EXPECT_FALSE(a->sync.RemoveObsoleteTasks());
    a->sync.PullChartRecord(1, false);
    a->AccessTable.refresh();
    EXPECT_EQ(a->AccessTable.recordCount(), 0) << "the lock record was never touched";
    EXPECT_EQ(DescOf(a->ChartsTable5, 1), "one");
    EXPECT_EQ(DescOf(a->IChartsTable, 1), "<missing>");
}

// A failure while copying releases the lock, clears TablesBusy, leaves no
// cursor half-edited and is reported; the next operation works.
TEST_F(TwoWorkstations, AFailedSynchronisationReleasesTheLockAndIsReported)
{
    AddOnA({1, "one", 2.0f});
    AddOnA({2, "two", 2.0f});
    PutItem(b->IChartsTable, {3, "three", 2.0f});
    PutItem(a->ChartsTable5, {3, "local", 1.0f});
    struct Case {
        const char* name;
        db::Table* readOnly;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"push all", &a->IChartsTable, [&] { a->sync.PushChartUpdates(); }},
        {"push one", &a->IChartsTable, [&] { a->sync.PushChartRecord(1); }},
        {"push several", &a->IChartsTable,
         [&] {
             EXPECT_FALSE(a->sync.PushChartRecords({1, 2}));
         }},
        {"pull all", &a->ChartsTable5, [&] { EXPECT_FALSE(a->sync.PullChartUpdates(true)); }},
        {"pull one", &a->ChartsTable5, [&] { a->sync.PullChartRecord(3, false); }},
        {"remove obsolete", &a->ChartsTable5, [&] { EXPECT_FALSE(a->sync.RemoveObsoleteTasks()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a->ui.Messages.clear();
        c.readOnly->setReadOnly(true);
        c.run();
        c.readOnly->setReadOnly(false);
        ASSERT_EQ(a->ui.Messages.size(), 1u);
        EXPECT_EQ(a->ui.Messages[0].caption, "Dbi error");
        EXPECT_EQ(a->ui.Messages[0].icon, data::MessageIcon::Stop);
        EXPECT_FALSE(LockInUse(a->AccessTable));
        EXPECT_FALSE(a->state.TablesBusy);
        EXPECT_TRUE(a->state.SharedTablesUsable);
        EXPECT_EQ(c.readOnly->state(), db::Table::State::Browse);
    }
    a->ui.Messages.clear();
    EXPECT_TRUE(a->sync.PullChartUpdates(false));
    EXPECT_TRUE(a->sync.PushChartUpdates());
    EXPECT_TRUE(a->ui.Messages.empty());
    EXPECT_EQ(DescOf(a->IChartsTable, 2), "two");
    EXPECT_EQ(DescOf(a->ChartsTable5, 3), "three");
}

// The start brings the working copy level with the shared tables: an item
// another workstation changed comes over, an unchanged one is not rewritten
// (it keeps the bar and row numbers the last chart gave it), and one whose
// times were changed here without reaching the shared table (the program
// stopped before its push) takes the shared values again, so a stale local
// time never goes out over the schedule everyone else sees.
TEST_F(TwoWorkstations, TheStartsPullBringsTheCopyLevelAndRewritesOnlyWhatDiffers)
{
    for (int k = 1; k <= 3; ++k)
        AddOnA({k, "task " + std::to_string(k), 2.0f});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    ASSERT_TRUE(b->sync.PullChartUpdates(false));
    a->IChartsTable.refresh();
    ASSERT_TRUE(a->IChartsTable.locate("CHARTSID", db::Value(1.0)));
    const double sharedStart = a->IChartsTable.fieldByName("SD").asFloat();
    const double movedStart = sharedStart + 1.5;
    db::Table& working = b->ChartsTable5;
    for (double key : {1.0, 2.0, 3.0}) {
        working.refresh();
        ASSERT_TRUE(working.locate("CHARTSID", db::Value(key)));
        working.edit();
        working.fieldByName("PTR").setAsFloat(key);
        working.fieldByName("RESOURCE").setAsFloat(key);
        if (key == 1.0)
            working.fieldByName("SD").setAsFloat(movedStart);  // a local change that keeps the counter
        working.post();
    }
    PutItem(a->ChartsTable5, {2, "renamed on A", 3.0f});
    ASSERT_TRUE(a->sync.PushChartUpdates());

    // B starts again: a new program on the same working copy, and the
    // start's forced pull.
    b.reset();
    b = std::make_unique<Workstation>(progB.path(), shared.path());
    EXPECT_TRUE(b->sync.PullChartUpdates(true, ScheduleSync::RowNumbers::KeptWhereSame));
    struct Expected {
        double key;
        std::string desc;
        double ptr;
        double start;
    };
    const Expected expected[] = {
        {1, "task 1", 0, sharedStart}, {2, "renamed on A", 0, -1}, {3, "task 3", 3, -1}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.key);
        b->ChartsTable5.refresh();
        ASSERT_TRUE(b->ChartsTable5.locate("CHARTSID", db::Value(e.key)));
        EXPECT_EQ(b->ChartsTable5.fieldByName("DESC").asString(), e.desc);
        EXPECT_EQ(b->ChartsTable5.fieldByName("PTR").asFloat(), e.ptr);
        if (e.start >= 0) {
            EXPECT_EQ(b->ChartsTable5.fieldByName("SD").asFloat(), e.start);
        }
    }

    // Nothing stale is left to go out.
    ASSERT_TRUE(b->sync.PushChartUpdates());
    a->IChartsTable.refresh();
    ASSERT_TRUE(a->IChartsTable.locate("CHARTSID", db::Value(1.0)));
    EXPECT_EQ(a->IChartsTable.fieldByName("SD").asFloat(), sharedStart);
    EXPECT_EQ(DescOf(a->IChartsTable, 2), "renamed on A");
}

// The change counter is stored with eight decimals, so the single-precision
// value a pull writes reads back a little off: a forced pull over tables that
// are already level must still find nothing to write, or every start would
// rewrite the whole working copy.
TEST_F(TwoWorkstations, AForcedPullOverLevelTablesWritesNothing)
{
    for (int k = 1; k <= 3; ++k)
        AddOnA({k, "task " + std::to_string(k), 1.1f + 0.3f * static_cast<float>(k)});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    ASSERT_TRUE(b->sync.PullChartUpdates(true, ScheduleSync::RowNumbers::KeptWhereSame));
    ASSERT_TRUE(b->sync.PushChartUpdates());

    b.reset();
    b = std::make_unique<Workstation>(progB.path(), shared.path());
    const db::Table::ChangeMark mark = b->ChartsTable5.changeMark();
    b->sync.PullChartUpdates(true, ScheduleSync::RowNumbers::KeptWhereSame);
    const auto written = b->ChartsTable5.writtenSince(mark);
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(written->empty()) << written->size() << " records rewritten";
}

// A start's forced pull and its mending of names each look at every record
// of the task list once, and nothing on the way to the chart reads the list
// again: the list is read through, not kept (kept, a list of 50,000 tasks
// took 58 MB of memory the process had never touched, every page of it
// zeroed by the system first). The chart's working copy, which the chart's
// build walks next, stays held. The start brings in every task all the same.
TEST_F(TwoWorkstations, TheStartLooksAtTheTaskListWithoutKeepingIt)
{
    constexpr int kTasks = 2000;  // a few megabytes in each table: many runs
    {
        db::WriteBatch batch;
        for (int k = 1; k <= kTasks; ++k)
            AddOnA({k, "task " + std::to_string(k), 2.0f});
        batch.commit();
    }
    ASSERT_TRUE(a->sync.PushChartUpdates());

    // B starts: its files opened while the reads are counted.
    b.reset();
    tw::testing::CountSyncs counting;
    b = std::make_unique<Workstation>(progB.path(), shared.path());
    ASSERT_TRUE(b->sync.PullChartUpdates(true, ScheduleSync::RowNumbers::KeptWhereSame));
    MendNameCopies(b->tables, b->sync);

    const auto readsOf = [&](const db::Table& t) {
        return counting.Counted().ReadsOf(t.folder() + "/" + t.tableName());
    };
    const auto walk = [](db::Table& t) {
        int records = 0;
        for (t.first(); !t.eof(); t.next())
            ++records;
        return records;
    };
    const int list = readsOf(b->TasksTable3), chart = readsOf(b->ChartsTable5);
    EXPECT_EQ(walk(b->TasksTable3), kTasks);
    EXPECT_EQ(walk(b->ChartsTable5), kTasks);
    EXPECT_GE(readsOf(b->TasksTable3) - list, 2) << "the start kept the task list's records";
    EXPECT_LE(readsOf(b->ChartsTable5) - chart, 1) << "the start let the chart's working copy go";
    EXPECT_EQ(Items(b->TasksTable3), Items(a->TasksTable3));
    EXPECT_EQ(Items(b->ChartsTable5), Items(a->ChartsTable5));
}

// A start's forced pull leaves the working copy what the shared tables hold,
// so the first add after the start writes and compares its own records only,
// as an add after a push does. A copy that is not level after it (a record
// the push would still write, a write from elsewhere since) is compared in
// full by that first push, and nothing of it is lost.
TEST(StartOfAWorkstation, TheFirstPushAfterTheStartsPullComparesOnlyItsOwnRecords)
{
    struct Case {
        const char* name;
        std::function<void(Workstation&, Workstation&)> beforeStart, afterPull;  // (A, B)
        bool chartsLevel, tasksLevel;
        std::function<void(Workstation& b)> check;
    };
    const auto nothing = [](Workstation&, Workstation&) {};
    const Case cases[] = {
        {"level", nothing, nothing, true, true, [](Workstation&) {}},
        {"a task-list record never shared",
         [](Workstation&, Workstation& b) {
             PutItem(b.TasksTable3, {9, "only on B"});
         },
         nothing, true, false, [](Workstation& b) { EXPECT_EQ(DescOf(b.ITasksTable2, 9), "only on B"); }},
        {"written elsewhere after the pull", nothing,
         [](Workstation& a, Workstation&) {
             PutItem(a.ChartsTable5, {2, "renamed on A", 3.0f});
             PutItem(a.TasksTable3, {2, "renamed on A", 3.0f});
             ASSERT_TRUE(a.sync.PushChartUpdates());
         },
         false, false,
         [](Workstation& b) {
             EXPECT_EQ(DescOf(b.IChartsTable, 2), "renamed on A");
             EXPECT_EQ(DescOf(b.ITasksTable2, 2), "renamed on A");
         }},
        // What a real start finds after another workstation's work: the pull
        // brings an edit whose counter an edit raised (wider than a single),
        // and the removal takes away an item deleted there. Both leave the
        // copy level; the pulled record is not written back.
        {"edited elsewhere before the start",
         [](Workstation& a, Workstation&) {
             PutItem(a.ChartsTable5, {2, "edited on A", 1.1f});
             ASSERT_TRUE(a.ChartsTable5.locate("CHARTSID", db::Value(2.0)));
             a.ChartsTable5.edit();
             a.ChartsTable5.fieldByName("UPDATE").setAsFloat(data::NextUpdateCount(1.1f));
             a.ChartsTable5.post();
             ASSERT_TRUE(a.sync.PushChartUpdates());
         },
         nothing, true, true,
         [](Workstation& b) {
             EXPECT_EQ(DescOf(b.ChartsTable5, 2), "edited on A");
             ASSERT_EQ(DescOf(b.IChartsTable, 2), "edited on A");
             EXPECT_EQ(b.IChartsTable.fieldByName("UPDATE").asString(), "2.10000002") << "written again";
         }},
        {"deleted elsewhere before the start",
         [](Workstation& a, Workstation&) {
             CursorForWork open(a.IChartsTable);
             ASSERT_TRUE(a.IChartsTable.locate("CHARTSID", db::Value(3.0)));
             a.IChartsTable.deleteRecord();
         },
         nothing, true, true,
         [](Workstation& b) {
             EXPECT_EQ(DescOf(b.ChartsTable5, 3), "<missing>");
             EXPECT_EQ(DescOf(b.IChartsTable, 3), "<missing>");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkstationPair pair;
        std::unique_ptr<Workstation>& a = pair.a;
        std::unique_ptr<Workstation>& b = pair.b;
        for (int k = 1; k <= 3; ++k) {
            PutItem(a->ChartsTable5, {k, "task " + std::to_string(k), 2.0f, "notes " + std::to_string(k)});
            PutItem(a->TasksTable3, {k, "task " + std::to_string(k), 2.0f});
        }
        ASSERT_TRUE(a->sync.PushChartUpdates());
        ASSERT_TRUE(b->sync.PullChartUpdates(false));
        c.beforeStart(*a, *b);

        b.reset();
        b = std::make_unique<Workstation>(pair.progB.path(), pair.shared.path());
        b->sync.PullChartUpdates(true, ScheduleSync::RowNumbers::KeptWhereSame);
        b->sync.RemoveObsoleteTasks();
        c.afterPull(*a, *b);

        const ScheduleSync::PushLevel level = b->sync.LevelBeforeChange();
        EXPECT_EQ(level.Charts.has_value(), c.chartsLevel);
        EXPECT_EQ(level.Tasks.has_value(), c.tasksLevel);
        PutItem(b->ChartsTable5, {4, "added on B", 4.0f});
        PutItem(b->TasksTable3, {4, "added on B", 4.0f});
        ASSERT_TRUE(b->sync.PushChartUpdates(level, {4}));
        EXPECT_EQ(DescOf(b->IChartsTable, 4), "added on B");
        EXPECT_EQ(DescOf(b->ITasksTable2, 4), "added on B");
        c.check(*b);
        // Whatever the first push compared, it leaves both pairs level.
        const ScheduleSync::PushLevel after = b->sync.LevelBeforeChange();
        EXPECT_TRUE(after.Charts.has_value());
        EXPECT_TRUE(after.Tasks.has_value());
    }
}

// A push of chosen items that covers every working record written since the
// copies were last level leaves them level again (a write-back's, a drag's,
// a made schedule's times put right): the next add compares its own records
// only. Anything else written since keeps them apart, and the next push then
// compares every record; either way the other workstation gets every change.
TEST(PushOfChosenItems, LeavesTheCopiesLevelOnlyWhenItCoversEverythingWrittenSince)
{
    struct Case {
        const char* name;
        // Run on A (and B) after they were level; then A pushes {1, 2}.
        std::function<void(Workstation& a, Workstation& b)> change;
        bool level;
    };
    const Case cases[] = {
        {"only the pushed items written",
         [](Workstation& a, Workstation&) {
             PutItem(a.ChartsTable5, {1, "moved on A", 2.0f});
             PutItem(a.ChartsTable5, {2, "moved on A", 2.0f});
         },
         true},
        {"another item written besides",
         [](Workstation& a, Workstation&) {
             PutItem(a.ChartsTable5, {1, "moved on A", 2.0f});
             PutItem(a.ChartsTable5, {3, "moved on A", 2.0f});
         },
         false},
        {"the shared table written elsewhere",
         [](Workstation& a, Workstation& b) {
             PutItem(a.ChartsTable5, {1, "moved on A", 2.0f});
             PutItem(b.ChartsTable5, {3, "moved on B", 2.0f});
             ASSERT_TRUE(b.sync.PushChartRecords({3}));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkstationPair pair;
        Workstation& a = *pair.a;
        Workstation& b = *pair.b;
        for (int k = 1; k <= 3; ++k) {
            PutItem(a.ChartsTable5, {k, "task " + std::to_string(k), 1.1f});
            PutItem(a.TasksTable3, {k, "task " + std::to_string(k), 1.1f});
        }
        ASSERT_TRUE(a.sync.PushChartUpdates());
        ASSERT_TRUE(b.sync.PullChartUpdates(true));
        ASSERT_TRUE(a.sync.LevelBeforeChange().Charts.has_value());

        c.change(a, b);
        ASSERT_TRUE(a.sync.PushChartRecords({1, 2}));
        EXPECT_EQ(a.sync.LevelBeforeChange().Charts.has_value(), c.level);
        // The next add's push: whatever it compared, every change is shared.
        const ScheduleSync::PushLevel level = a.sync.LevelBeforeChange();
        PutItem(a.ChartsTable5, {4, "added on A", 2.0f});
        PutItem(a.TasksTable3, {4, "added on A", 2.0f});
        ASSERT_TRUE(a.sync.PushChartUpdates(level, {4}));
        for (Workstation* ws : {&a, &b}) {
            ws->sync.RemoveObsoleteTasks();
            ws->sync.PullChartUpdates(false);
        }
        EXPECT_EQ(Items(b.ChartsTable5), Items(a.ChartsTable5));
        CursorForWork open(b.IChartsTable);
        EXPECT_EQ(Items(b.IChartsTable), Items(a.ChartsTable5));
        EXPECT_TRUE(a.ui.Messages.empty());
    }
}

// The records a write-back wrote go out by their keys alone: an item written
// back here reaches the shared table, one that another workstation changed
// since the two were last in step keeps that change, and a key that is no
// longer in the working copy writes nothing.
TEST_F(TwoWorkstations, APushOfChosenItemsKeepsANewerChangeMadeElsewhere)
{
    for (int k = 1; k <= 3; ++k)
        AddOnA({k, "task " + std::to_string(k), 2.0f});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    ASSERT_TRUE(b->sync.PullChartUpdates(false));

    PutItem(b->ChartsTable5, {1, "written back on B", 2.0f});
    PutItem(b->ChartsTable5, {2, "written back on B", 2.0f});
    PutItem(a->ChartsTable5, {2, "changed on A", 3.0f});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    const auto sharedSize = FileSize(shared.path(), "ICharts.DBF");

    ASSERT_TRUE(b->sync.PushChartRecords({1, 2, 99}));
    EXPECT_EQ(DescOf(a->IChartsTable, 1), "written back on B");
    EXPECT_EQ(DescOf(a->IChartsTable, 2), "changed on A");
    EXPECT_EQ(DescOf(a->IChartsTable, 99), "<missing>");
    EXPECT_EQ(FileSize(shared.path(), "ICharts.DBF"), sharedSize);
    EXPECT_TRUE(b->sync.PullChartUpdates(false));
    EXPECT_EQ(DescOf(b->ChartsTable5, 2), "changed on A");
}

// The comparison before a copy reads equal stored bytes of fields defined
// alike as the same value, except where the copy would still write: a blank
// number or logical on both sides is filled in, and a text differing only in
// case is a change. A record pair equal in all those bytes still differs by
// its notes.
TEST(RecordCopierComparison, EqualStoredBytesAreTheSameValueUnlessTheCopyWouldFillThemIn)
{
    OneWorkstation one;
    Workstation& ws = *one.ws;
    db::Table& working = ws.ChartsTable5;
    db::Table& shared = ws.IChartsTable;
    PutItem(working, {1, "Paint", 2.0f});
    const RecordCopier copier = RecordCopier::ChartToShared(working, shared);
    shared.append();
    copier.Copy(working, shared);
    shared.post();
    struct Case {
        const char* name;
        std::function<void(db::Table&)> change;  // made on both sides, or on the shared one alone
        bool bothSides;
        bool same;
    };
    // A number's bytes as another program may have written them, right-aligned.
    const auto written = [](const char* field, std::string_view text) {
        return [field, text](db::Table& t) {
            db::Field f = t.fieldByName(field);
            std::string bytes(f.storedBytes().size(), ' ');
            bytes.replace(bytes.size() - text.size(), text.size(), text);
            f.setStoredBytes(bytes);
        };
    };
    const Case cases[] = {
        {"a whole number written with zero decimals", written("TID", "12.000"), true, true},
        {"a whole number written with a fraction far out", written("TID", "12.0001"), true, false},
        {"a negative fraction in a whole number", written("TID", "-0.50"), true, false},
        {"a whole number with a blank inside", written("TID", "1 2"), true, false},
        {"a whole number with two points", written("TID", "12.5.3"), true, false},
        {"a cost written with a zero past the rounding", written("COST", "-1.23450"), true, true},
        {"a cost written with a digit past the rounding", written("COST", "1.234501"), true, false},
        {"as copied", [](db::Table&) {}, true, true},
        {"the same start", [](db::Table& t) { t.fieldByName("SD").setAsFloat(46010.75); }, true, true},
        {"the same flag", [](db::Table& t) { t.fieldByName("USED").setAsBoolean(true); }, true, true},
        {"the same date", [](db::Table& t) { t.fieldByName("SDD").setAsDate(46010); }, true, true},
        {"the same whole number", [](db::Table& t) { t.fieldByName("TID").setAsFloat(123456789); }, true,
         true},
        {"the same negative whole number", [](db::Table& t) { t.fieldByName("TID").setAsFloat(-7); }, true,
         true},
        {"a fraction in a whole number on both", [](db::Table& t) { t.fieldByName("TID").setAsFloat(12.5); },
         true, false},
        {"the same cost", [](db::Table& t) { t.fieldByName("COST").setAsFloat(1234.5678); }, true, true},
        {"a cost past the rounding on both", [](db::Table& t) { t.fieldByName("COST").setAsFloat(1.23456); },
         true, false},
        {"a blank number on both", [](db::Table& t) { t.fieldByName("OFFSET").clear(); }, true, false},
        {"a blank flag on both", [](db::Table& t) { t.fieldByName("USED").clear(); }, true, false},
        {"another start", [](db::Table& t) { t.fieldByName("SD").setAsFloat(46011); }, false, false},
        {"a text in other case", [](db::Table& t) { t.fieldByName("DESC").setAsString("paint"); }, false,
         false},
        // Every field compared by bytes equal: the notes, compared by value, decide.
        {"the same notes", [](db::Table& t) { t.fieldByName("NOTES").setAsString("Bring ladders"); }, true,
         true},
        {"other notes", [](db::Table& t) { t.fieldByName("NOTES").setAsString("Bring a van"); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (db::Table* t : {&working, &shared}) {
            if (t == &working && !c.bothSides)
                continue;
            t->refresh();
            ASSERT_TRUE(t->locate("CHARTSID", db::Value(1.0)));
            t->edit();
            c.change(*t);
            t->post();
        }
        ASSERT_TRUE(working.locate("CHARTSID", db::Value(1.0)));
        ASSERT_TRUE(shared.locate("CHARTSID", db::Value(1.0)));
        EXPECT_EQ(copier.Same(working, shared), c.same);
        // Put the pair back level for the next case.
        shared.edit();
        copier.Copy(working, shared);
        shared.post();
        EXPECT_TRUE(copier.Same(working, shared));
    }
}

// A push whose task list cannot be written leaves the shared schedule as it
// was: the other workstation pulls nothing of it until a push succeeds, and
// then pulls both tables of it.
// The file system the tables open through, set before any is opened.
struct DiskBeforeTables {
    DiskBeforeTables() { db::SetFileSystem(&fs); }
    ~DiskBeforeTables() { db::SetFileSystem(nullptr); }
    db::test::FailingFs fs;
};

class TwoWorkstationsOnAFailingDisk : public ::testing::Test, protected DiskBeforeTables, protected WorkstationPair {};

// A change written through a cursor of the working copy inside
// CheckThenWrite (a chart's put-back, an insert of time, the editor's save)
// whose write fails with "Nothing of the change was written" stays
// unwritten: its cursor is not left in the edit, which the cursor's next
// move (any reader of the same cursor) would post later, outside the lock
// and past every check.
TEST_F(TwoWorkstationsOnAFailingDisk, AFailedWriteUnderTheLockIsNotPostedByTheCursorsNextMove)
{
    PutItem(a->ChartsTable5, {101, "Paint hall", 2.1f});
    PutItem(a->ChartsTable5, {102, "Tile kitchen", 2.1f});
    PutItem(a->TasksTable3, {101, "Paint hall", 2.1f});
    PutItem(a->TasksTable3, {102, "Tile kitchen", 2.1f});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    const struct {
        const char* name;
        db::Table* cursor;
        const char* file;
    } cases[] = {
        {"ChartsTable2", &a->ChartsTable2, "Charts.DBF"},
        {"ChartsTable5", &a->ChartsTable5, "Charts.DBF"},
        {"TasksTable3", &a->TasksTable3, "Tasks.DBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db::Table& t = *c.cursor;
        db::test::NthWriteFault fault;
        fault.Arm(fs, 1, false, [&](const std::string& name) { return name == db::test::FailingFs::LowerName(c.file); });
        std::string told;
        try {
            a->sync.CheckThenWrite([] { return true; },
                                   [&] {
                                       t.refresh();
                                       ASSERT_TRUE(t.locate("CHARTSID", db::Value(101.0)));
                                       t.edit();
                                       t.fieldByName("DESC").setAsString("Changed");
                                       t.post();
                                   });
        } catch (const db::DbError& e) {
            told = e.what();
        }
        fs.failOp = nullptr;
        ASSERT_TRUE(fault.failed);
        EXPECT_NE(told.find(db::kNothingWritten), std::string::npos) << told;
        EXPECT_EQ(t.state(), db::Table::State::Browse);
        t.locate("CHARTSID", db::Value(102.0));  // the cursor's next reader
        db::Table file;
        file.setFolder(progA.path());
        file.setTableName(c.file);
        file.open();
        ASSERT_TRUE(file.locate("CHARTSID", db::Value(101.0)));
        EXPECT_EQ(data::TrimBlanks(file.fieldByName("DESC").asString()), "Paint hall");
        file.close();
    }
}

TEST_F(TwoWorkstations, APushThatFailsHalfWayReachesNeitherSharedTable)
{
    AddOnA({101, "Paint hall", 2.1f});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    ASSERT_TRUE(b->sync.PullChartUpdates(false));

    AddOnA({102, "Tile kitchen", 2.1f});
    a->ITasksTable2.setReadOnly(true);  // the items go first, then the task list fails
    a->sync.PushChartUpdates();
    a->ITasksTable2.setReadOnly(false);
    ASSERT_EQ(a->ui.Messages.size(), 1u);
    EXPECT_EQ(a->ui.Messages[0].caption, "Dbi error");

    b->sync.PullChartUpdates(true);
    EXPECT_EQ(DescOf(b->ChartsTable5, 102), "<missing>");
    EXPECT_EQ(DescOf(b->TasksTable3, 102), "<missing>");

    ASSERT_TRUE(a->sync.PushChartUpdates());
    b->sync.PullChartUpdates(true);
    EXPECT_EQ(DescOf(b->ChartsTable5, 102), "Tile kitchen");
    EXPECT_EQ(DescOf(b->TasksTable3, 102), "Tile kitchen");
}

// A run that ends while changes wait in its working copy (their push could
// not reach the shared tables) leaves a note of them, and the next start
// sends them before its pull, as that run's push would have: the assignment
// rows go with their items, and another workstation's newer change and
// deletion of items not changed here still stand.
TEST_F(TwoWorkstations, AStartSendsWhatTheLastRunLeftUnsent)
{
    for (std::int32_t k : {1, 2, 3})
        AddOnA({k, "as shared", 2.0f});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    ASSERT_TRUE(b->sync.PullChartUpdates(false));

    PutItem(a->ChartsTable5, {1, "moved by the insert", 3.0f});
    PutItem(a->ChartsTable5, {4, "split off", 3.0f});
    a->sync.HoldAssignmentRow(4, 77, 0);
    a->sync.KeepUnsentChanges();

    PutItem(b->ChartsTable5, {2, "changed on B", 4.0f});
    ASSERT_TRUE(b->sync.PushChartRecord(2));
    ASSERT_TRUE(b->IChartsTable.locate("CHARTSID", db::Value(3.0)));
    b->IChartsTable.deleteRecord();

    // A killed before its timer, and started again.
    a = std::make_unique<Workstation>(progA.path(), shared.path());
    a->sync.SendUnsentChanges();
    EXPECT_EQ(DescOf(a->IChartsTable, 1), "moved by the insert");
    EXPECT_EQ(DescOf(a->IChartsTable, 4), "split off");
    EXPECT_EQ(DescOf(a->IChartsTable, 2), "changed on B");
    EXPECT_EQ(DescOf(a->IChartsTable, 3), "<missing>");
    a->ICrewsTable.refresh();
    EXPECT_TRUE(a->ICrewsTable.locate("CHARTSID;CREWID", {db::Value(4.0), db::Value(77.0)}));
    EXPECT_NE(a->ui.Status[1].find("were sent to the shared schedule"), std::string::npos) << a->ui.Status[1];
    EXPECT_TRUE(a->ui.Messages.empty());

    a->sync.PullChartUpdates(true);
    a->sync.RemoveObsoleteTasks();
    EXPECT_EQ(Items(a->ChartsTable5), (std::map<std::int32_t, std::string>{
                                          {1, "moved by the insert"}, {2, "changed on B"}, {4, "split off"}}));
    // Sent once: the next start finds nothing left to send.
    a = std::make_unique<Workstation>(progA.path(), shared.path());
    a->sync.SendUnsentChanges();
    EXPECT_TRUE(a->ui.Status[1].empty());
}

// A note that does not read whole cannot be sent: the start says so and
// goes on with the shared schedule; the note is not read again.
TEST_F(TwoWorkstations, AStartSaysWhatItCannotSend)
{
    AddOnA({1, "as shared", 2.0f});
    ASSERT_TRUE(a->sync.PushChartUpdates());
    const std::string note = progA.file("Unsent.txt");
    for (const char* text : {"tarnwick unsent changes 1\ncharts 1 12\n", "charts 1 -\nend\n", ""}) {
        SCOPED_TRACE(text);
        std::ofstream(note) << text;
        a = std::make_unique<Workstation>(progA.path(), shared.path());
        a->sync.SendUnsentChanges();
        ASSERT_EQ(a->ui.Messages.size(), 1u);
        EXPECT_NE(a->ui.Messages[0].text.find("are dropped"), std::string::npos) << a->ui.Messages[0].text;
        EXPECT_FALSE(std::filesystem::exists(note));
        EXPECT_EQ(DescOf(a->IChartsTable, 1), "as shared");
    }
}

}  // namespace

// What an operation changed in a workstation's memory of the shared records
// goes back when it fails; once settled the changes stand, and the notes of
// the settled operation are gone (a later failure undoes only its own).
TEST(SharedMemoryNotes, AFailedOperationUndoesOnlyWhatItChangedSinceTheLastSettle)
{
    SharedMemory memory;
    memory.See(1);
    memory.InStep(1, 3.0f);
    memory.Settle();
    EXPECT_EQ(memory.Mark(), 0u);

    const std::size_t mark = memory.Mark();
    memory.InStep(1, 4.0f);
    memory.See(2);
    memory.Forget(1);
    memory.UndoTo(mark);
    EXPECT_EQ(memory.seen, (std::unordered_set<std::int32_t>{1}));
    EXPECT_EQ(memory.inStep, (std::unordered_map<std::int32_t, float>{{1, 3.0f}}));

    memory.See(2);
    memory.Settle();
    memory.UndoTo(0);
    EXPECT_EQ(memory.seen, (std::unordered_set<std::int32_t>{1, 2}));
}

// The bases of the records changed here come back with their own keys, when
// notes with and without a base interleave, an inner operation fails inside
// an outer one, and room for a pull's keys was made in between.
TEST(SharedMemoryNotes, UndoingPutsEachNotedBaseBackUnderItsKey)
{
    const RecordBase one{db::Value(std::string("one")), db::Value(1.0)};
    const RecordBase two{db::Value(std::string("two")), db::Value(2.0)};
    SharedMemory memory;
    for (const auto& [key, counter] : {std::pair{1, 3.0f}, {2, 5.0f}, {3, 7.0f}}) {
        memory.See(key);
        memory.InStep(key, counter);
    }
    memory.KeepBase(1, one);
    memory.KeepBase(2, two);
    memory.Settle();
    const SharedMemory settled = memory;

    const std::size_t outer = memory.Mark();
    memory.InStep(1, 4.0f);  // in step again: its base goes
    memory.See(4);
    memory.Forget(3);
    memory.ExpectKeys(1000);
    memory.Forget(2);
    const std::size_t inner = memory.Mark();
    memory.InStep(4, 1.0f);
    memory.Forget(1);
    memory.UndoTo(inner);
    EXPECT_EQ(memory.seen, (std::unordered_set<std::int32_t>{1, 4}));
    EXPECT_EQ(memory.inStep, (std::unordered_map<std::int32_t, float>{{1, 4.0f}}));
    EXPECT_TRUE(memory.bases.empty());

    memory.UndoTo(outer);
    EXPECT_EQ(memory.seen, settled.seen);
    EXPECT_EQ(memory.inStep, settled.inStep);
    EXPECT_EQ(memory.bases, settled.bases);
    EXPECT_EQ(memory.bases.at(1).Unpack(), one);
    EXPECT_EQ(memory.bases.at(2).Unpack(), two);
}

// A record's base packed straight from its stored bytes is the base its
// values give, field by field, for every kind of field and the bytes a
// field may hold: blanks, texts with trailing blanks or a zero inside,
// letters above ASCII, a full-width text, numbers and dates a reader cannot
// make out, memo texts stored and waiting to be written at the post.
TEST(SharedMemoryNotes, ABasePackedFromTheStoredRecordIsTheBaseOfItsValues)
{
    TempFolder folder;
    db::CreateTable(folder.path(), "bases",
                    {{"NAME", db::FieldType::Char, 12, 0},
                     {"CODE", db::FieldType::Char, 3, 0},
                     {"HOURS", db::FieldType::Float, 20, 8},
                     {"COUNT", db::FieldType::Smallint, 6, 0},
                     {"SD", db::FieldType::Date, 8, 0},
                     {"DONE", db::FieldType::Logical, 1, 0},
                     {"NOTES", db::FieldType::Memo, 10, 0},
                     {"PHOTO", db::FieldType::Binary, 10, 0}});
    db::Table t;
    t.setFolder(folder.path());
    t.setTableName("bases");
    t.open();
    struct Stored {
        const char* field;
        std::string bytes;  // as the record stores them
    };
    const std::vector<std::vector<Stored>> records = {
        {},
        {{"NAME", "Paint       "}, {"CODE", "abc"}, {"HOURS", "          -1234.5625"}, {"COUNT", "    42"},
         {"SD", "20270301"}, {"DONE", "T"}},
        {{"NAME", std::string("caf\xE9 \x80\0x    ", 12)}, {"CODE", std::string("\0\0\0", 3)},
         {"HOURS", "                 1,5"}, {"COUNT", "     x"}, {"SD", "20270230"}, {"DONE", "?"}},
        {{"NAME", "\xFF\xC0 tail     "},
         {"CODE", " a "},
         {"HOURS", std::string(20, '\0')},
         {"SD", "        "},
         {"DONE", "n"}},
    };
    for (const auto& record : records) {
        t.append();
        for (const Stored& s : record)
            t.fieldByName(s.field).setStoredBytes(s.bytes);
        if (&record == &records[1]) {
            t.fieldByName("NOTES").setAsString("Two coats,\nboth walls \xC3\xA9");
            t.fieldByName("PHOTO").setAsBytes(db::Bytes{0, 1, 0xFF});
        }
        t.post();
    }
    int read = 0;
    for (t.first(); !t.eof(); t.next(), ++read) {
        SCOPED_TRACE(read);
        EXPECT_EQ(PackedBase(t), PackedBase(ReadBase(t)));
        EXPECT_EQ(PackedBase(t).Unpack(), ReadBase(t));
        // As the base is taken: the record just put into edit state, and
        // with a memo set that the post has yet to write.
        t.edit();
        EXPECT_EQ(PackedBase(t), PackedBase(ReadBase(t)));
        t.fieldByName("NOTES").setAsString("changed, not posted");
        t.fieldByName("PHOTO").clear();
        EXPECT_EQ(PackedBase(t), PackedBase(ReadBase(t)));
        t.cancel();
    }
    EXPECT_EQ(read, 4);
}

// A base is kept packed from the record's first change here until it is in
// step again, and a failed operation puts back the base it let go: either
// way the merge reads every value as the record held it, of every kind a
// field reads as, the blank ones and the texts a packing could cut short.
TEST(SharedMemoryNotes, AKeptBaseComesBackAsItWasRead)
{
    const RecordBase bases[] = {
        {},
        {db::Value(std::monostate{}), db::Value(std::string()), db::Value(0.0), db::Value(false)},
        {db::Value(std::string("Paint the hall, both coats")), db::Value(-1234.5625), db::Value(true),
         db::Value(db::DateValue{46447}), db::Value(db::Bytes{0, 1, 0xFF})},
        {db::Value(std::string("caf\xC3\xA9 \0 after a zero", 22)), db::Value(db::Bytes{}),
         db::Value(std::string(254, 'x')), db::Value(1e300), db::Value(db::DateValue{-1})},
    };
    for (const RecordBase& base : bases) {
        SCOPED_TRACE(base.size());
        SharedMemory memory;
        memory.InStep(1, 3.0f);
        memory.KeepBase(1, base);
        memory.Settle();
        ASSERT_EQ(memory.bases.count(1), 1u);
        EXPECT_EQ(memory.bases.at(1).Unpack(), base);
        memory.InStep(1, 4.0f);
        EXPECT_EQ(memory.bases.count(1), 0u);
        memory.UndoTo(0);
        ASSERT_EQ(memory.bases.count(1), 1u);
        EXPECT_EQ(memory.bases.at(1).Unpack(), base);
    }
}

namespace {

// A workstation whose tables are opened through a file system that can
// fail any write, set before they are.
struct DeskOverAFailingDisk {
    DeskOverAFailingDisk()
    {
        db::SetFileSystem(&fs);
        CreateScheduleFolder(shared.path());
        CreateProgramFolder(prog.path());
        desk = std::make_unique<Workstation>(prog.path(), shared.path());
    }
    ~DeskOverAFailingDisk()
    {
        desk.reset();
        db::SetFileSystem(nullptr);
    }

    // Write `at` of any table file but the lock's (counted from 1; 0 fails
    // none and counts them) fails, and with journalLost every read of that table's
    // journal after it.
    void FailWriteAt(int at, bool journalLost)
    {
        // The lock's own failures are another test's: its waits are long.
        fault.Arm(fs, at, journalLost,
                  [](const std::string& name) { return name.ends_with(".dbf") && name != "access.dbf"; });
    }

    // Where task 101 stands after the run ends and the next starts (a
    // journal of the working copy may name a batch journal in the shared
    // folder: the files stay where they are): "working shared rows" of it
    // found, each 0 or 1.
    std::string TaskAfterTheNextStart()
    {
        desk.reset();
        Workstation start(prog.path(), shared.path());
        start.sync.SendUnsentChanges();
        start.sync.PullChartUpdates(true, ScheduleSync::RowNumbers::Kept);
        start.sync.RemoveObsoleteTasks();
        const auto found = [](db::Table& t) {
            t.refresh();
            return t.locate("CHARTSID", db::Value(101.0)) ? "1" : "0";
        };
        return std::string(found(start.ChartsTable5)) + " " + found(start.IChartsTable) + " "
            + found(start.ICrewsTable3);
    }

    db::test::FailingFs fs;
    TempFolder shared, prog;
    std::unique_ptr<Workstation> desk;
    db::test::NthWriteFault fault;
};

}  // namespace

// A task deleted while each write of its tables fails in turn, its journal
// readable or not after it: after the next start the task is in every table
// with its resource's row, or in none, as the user was told; never gone
// from the schedule with its row left behind, nor told "Nothing of the
// change was written" while it went.
TEST(DeleteOverAFailingDisk, ATaskIsDeletedWholeOrNotAtAllAsTheUserWasTold)
{
    for (const bool journalLost : {false, true}) {
        int total = 0, kept = 0;
        for (int at = 0; at == 0 || at <= total; ++at) {
            SCOPED_TRACE(std::string(journalLost ? "journal lost, " : "") + "write " + std::to_string(at) + " of "
                         + std::to_string(total) + " failing");
            DeskOverAFailingDisk run;
            Workstation& a = *run.desk;
            PutItem(a.ChartsTable5, {101, "Paint hall", 2.1f});
            PutItem(a.ChartsTable5, {102, "Tile kitchen", 2.1f});
            ASSERT_TRUE(a.sync.PushChartUpdates());
            data::AppendAssignmentRow(a.ICrewsTable3, 1, 101, 7, 0, false);
            data::AppendAssignmentRow(a.ICrewsTable3, 2, 102, 7, 0, false);

            run.FailWriteAt(at, journalLost);
            const bool reached = a.sync.DeleteItems({101});
            run.fs.failOp = nullptr;
            std::string told;
            for (const auto& message : a.ui.Messages)
                told += message.text;
            if (at == 0) {
                ASSERT_TRUE(reached);
                ASSERT_EQ(told, "");
                total = run.fault.writes;
                ASSERT_GT(total, 1);
            }
            const std::string after = run.TaskAfterTheNextStart();
            const bool done = told.empty() || told.find(db::kCompletedAtNextOpen) != std::string::npos
                || told.find(data::kLockNotLetGo) != std::string::npos;
            if (done) {
                EXPECT_EQ(after, "0 0 0") << told;
            } else {
                EXPECT_NE(told.find(db::kNothingWritten), std::string::npos) << told;
                EXPECT_EQ(after, "1 1 1") << told;
                ++kept;
            }
            if (HasFailure())
                return;
        }
        if (!journalLost) {
            EXPECT_GT(kept, 0);
        }
    }
}
