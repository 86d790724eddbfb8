// Two workstations on one folder without any window change one task, one
// after the other, before either has pulled the other's change: whatever
// each writer wrote reaches the shared table, a field both changed is asked
// about, and the later workstation's copy shows the record as it now stands.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/updatecount.h"
#include "workstation.h"

using namespace tw;
using namespace tw::schedule;
using namespace tw::schedule::test;

namespace {

constexpr std::int32_t kKey = 7;
constexpr double kQuarter = 1.0 / 96;
constexpr double kStart = 46000.25;  // 06:00
constexpr double kEnd = 46000.5;     // 12:00
constexpr double kHours = 6;

// A task as the writers leave it: its times, its length, its description
// and two custom fields.
struct Task {
    double start = kStart, end = kEnd, hours = kHours;
    std::string desc = "Paint hall", cfv1 = "blue", cfv2 = "matt";
};

Task Read(db::Table& t)
{
    t.refresh();
    if (!t.locate("CHARTSID", db::Value(static_cast<double>(kKey))))
        return {0, 0, 0, "<missing>", "", ""};
    return {t.fieldByName("SD").asFloat(),   t.fieldByName("ED").asFloat(),   t.fieldByName("HOURS").asFloat(),
            t.fieldByName("DESC").asString(), t.fieldByName("CFV1").asString(), t.fieldByName("CFV2").asString()};
}

// Times in quarter hours from the first ones, to two places: the stored
// instants lie on the grid or less than a millisecond after it.
std::string Show(const Task& t)
{
    char times[96];
    std::snprintf(times, sizeof times, "start %+.2fq, end %+.2fq, %.2f h", (t.start - kStart) / kQuarter,
                  (t.end - kEnd) / kQuarter, t.hours);
    return times + (", " + t.desc + ", " + t.cfv1 + ", " + t.cfv2);
}

// A writer of a schedule item as the program has them: it changes the
// working record (raising its counter) and pushes it.
struct Writer {
    const char* name;
    std::function<void(Task&)> change;
    bool throughEditor = false;  // saved as the task editor saves, over the shared record under the lock
};

const Writer kMoveRight{"Move right", [](Task& t) { t.start += kQuarter, t.end += kQuarter; }};
const Writer kMoveLeft{"Move left", [](Task& t) { t.start -= kQuarter, t.end -= kQuarter; }};
const Writer kLengthen{"Lengthen", [](Task& t) { t.end += kQuarter, t.hours += 0.25; }};
const Writer kShorten{"Shorten", [](Task& t) { t.end -= kQuarter, t.hours -= 0.25; }};
const Writer kDrag{"drag a day on", [](Task& t) { t.start += 1, t.end += 1; }};
const Writer kStretch{"stretch by two hours", [](Task& t) { t.end += 8 * kQuarter, t.hours += 2; }};
const Writer kField1{"custom field 1", [](Task& t) { t.cfv1 = "green"; }};
const Writer kField1Too{"custom field 1 too", [](Task& t) { t.cfv1 = "red"; }};
const Writer kField2{"custom field 2", [](Task& t) { t.cfv2 = "gloss"; }};
const Writer kEditor{"task editor", [](Task& t) { t.desc = "Paint hall and stairs"; }, true};

class MergeTest : public ::testing::Test {
protected:
    MergeTest()
    {
        CreateScheduleFolder(shared.path());
        CreateProgramFolder(progA.path());
        CreateProgramFolder(progB.path());
        a = std::make_unique<Workstation>(progA.path(), shared.path());
        b = std::make_unique<Workstation>(progB.path(), shared.path());
        for (db::Table* t : {&a->ChartsTable5, &a->TasksTable3}) {
            t->append();
            WriteItem(*t, {kKey, "Paint hall", 2.0f});
            Write(*t, Task{});
            t->post();
        }
        EXPECT_TRUE(a->sync.PushChartUpdates());
        EXPECT_TRUE(b->sync.PullChartUpdates(false));
    }

    static void Write(db::Table& t, const Task& task)
    {
        t.fieldByName("SD").setAsFloat(task.start);
        t.fieldByName("ED").setAsFloat(task.end);
        t.fieldByName("SDD").setAsDate(task.start);
        t.fieldByName("EDD").setAsDate(task.end);
        t.fieldByName("HOURS").setAsFloat(task.hours);
        t.fieldByName("DESC").setAsString(task.desc);
        t.fieldByName("CFV1").setAsString(task.cfv1);
        t.fieldByName("CFV2").setAsString(task.cfv2);
    }

    static void Apply(Workstation& ws, const Writer& writer)
    {
        db::Table& t = ws.ChartsTable2;
        const auto write = [&] {
            Task task = Read(t);
            writer.change(task);
            const float counter = static_cast<float>(t.fieldByName("UPDATE").asFloat());
            t.edit();
            Write(t, task);
            t.fieldByName("UPDATE").setAsFloat(data::NextUpdateCount(counter));
            t.post();
        };
        if (writer.throughEditor) {
            EXPECT_EQ(ws.sync.SaveItemEdit(kKey, [](db::Table*) { return true; }, write),
                      ScheduleSync::EditSave::Pushed);
            return;
        }
        write();
        EXPECT_TRUE(ws.sync.PushChartRecord(kKey));
    }

    TempFolder shared, progA, progB;
    std::unique_ptr<Workstation> a, b;
};

TEST_F(MergeTest, EachWritersChangeOnOneWorkstationSurvivesAnotherWritersLaterChangeOnTheOther)
{
    struct Case {
        const Writer& onA;
        const Writer& onB;  // after A's push, before B pulls it
        Task shared;        // what the shared table holds then
        int questions;      // asked on B (answered "Keep mine")
    };
    const auto task = [](double startQ, double endQ, double hours, std::string desc = "Paint hall",
                         std::string cfv1 = "blue", std::string cfv2 = "matt") {
        return Task{kStart + startQ * kQuarter, kEnd + endQ * kQuarter, hours, std::move(desc), std::move(cfv1),
                    std::move(cfv2)};
    };
    const Case cases[] = {
        {kMoveRight, kLengthen, task(1, 2, 6.25), 0},
        {kLengthen, kMoveRight, task(1, 2, 6.25), 0},
        {kMoveLeft, kShorten, task(-1, -2, 5.75), 0},
        {kShorten, kMoveLeft, task(-1, -2, 5.75), 0},
        // The same gesture on both is one change, as both copies show it.
        {kMoveRight, kMoveRight, task(1, 1, 6), 0},
        {kDrag, kStretch, task(96, 104, 8), 0},
        {kStretch, kDrag, task(96, 104, 8), 0},
        {kMoveRight, kField1, task(1, 1, 6, "Paint hall", "green"), 0},
        {kField1, kField2, task(0, 0, 6, "Paint hall", "green", "gloss"), 0},
        {kField1, kField1Too, task(0, 0, 6, "Paint hall", "red"), 1},
        {kEditor, kMoveLeft, task(-1, -1, 6, "Paint hall and stairs"), 0},
        {kMoveLeft, kEditor, task(-1, -1, 6, "Paint hall and stairs"), 0},
        {kField2, kEditor, task(0, 0, 6, "Paint hall and stairs", "blue", "gloss"), 0},
        {kEditor, kField2, task(0, 0, 6, "Paint hall and stairs", "blue", "gloss"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.onA.name) + " on A, then " + c.onB.name + " on B");
        // Both start level with the task as it was first shared.
        Apply(*a, {"reset", [](Task& t) { t = Task{}; }});
        EXPECT_TRUE(b->sync.PullChartUpdates(false));
        ASSERT_EQ(Show(Read(b->ChartsTable5)), Show(Task{}));
        b->ui.Messages.clear();

        Apply(*a, c.onA);
        Apply(*b, c.onB);
        const std::string expected = Show(c.shared);
        EXPECT_EQ(Show(Read(a->IChartsTable)), expected);
        // B shows the record as it went into the shared table.
        EXPECT_EQ(Show(Read(b->ChartsTable5)), expected);
        EXPECT_EQ(b->ui.Messages.size(), static_cast<std::size_t>(c.questions));
        if (c.questions > 0 && !b->ui.Messages.empty()) {
            EXPECT_NE(b->ui.Messages[0].text.find("Both of you changed its custom field 1"), std::string::npos)
                << b->ui.Messages[0].text;
        }
        // And A's next pull brings it there too.
        a->sync.PullChartUpdates(false);
        EXPECT_EQ(Show(Read(a->ChartsTable5)), expected);
    }
}

// A save made with CheckThenWrite: its check and its write run with the
// network lock held (the flag set in Access.dbf), its push in the same take;
// the question about a collision its push met is asked once the lock is
// free, and so is an exception of the write handed on.
TEST_F(MergeTest, ACheckAndItsWriteRunUnderOneTakeOfTheLockAndNothingIsAskedUnderIt)
{
    const auto lockFlag = [this] {
        a->AccessTable.refresh();
        a->AccessTable.first();
        return a->AccessTable.fieldByName("USE").asBoolean();
    };
    Apply(*a, kField1);
    std::vector<std::string> seen;
    b->ui.OnChoose = [&](const std::string&, const std::string&, const std::string&) {
        seen.push_back(std::string("asked, lock ") + (lockFlag() ? "held" : "free"));
        return true;
    };
    const bool allowed = b->sync.CheckThenWrite(
        [&] {
            seen.push_back(std::string("checked, lock ") + (lockFlag() ? "held" : "free"));
            return true;
        },
        [&] {
            Apply(*b, kField1Too);
            seen.push_back(std::string("pushed, lock ") + (lockFlag() ? "held" : "free"));
        });
    EXPECT_TRUE(allowed);
    EXPECT_EQ(seen, (std::vector<std::string>{"checked, lock held", "pushed, lock held", "asked, lock free"}));
    EXPECT_EQ(Show(Read(a->IChartsTable)), Show(Task{kStart, kEnd, kHours, "Paint hall", "red"}));

    // A check that refuses writes nothing; a write that throws is handed on
    // once the lock is free.
    bool wrote = false;
    EXPECT_FALSE(b->sync.CheckThenWrite([] { return false; }, [&] { wrote = true; }));
    EXPECT_FALSE(wrote);
    EXPECT_THROW(b->sync.CheckThenWrite([] { return true; }, [] { throw std::runtime_error("disk full"); }),
                 std::runtime_error);
    EXPECT_FALSE(lockFlag());
    EXPECT_FALSE(b->state.LockHeld);
}

}  // namespace
