// The chart's own gestures (the four nudge buttons, a drag) on one
// workstation, pushed after another workstation saved the same task: the
// gesture is laid over the other's version, and what the other changed
// stays, in the shared table and in this working copy.
#include <cmath>
#include <memory>
#include <string>
#include <tuple>

#include "data/layouts/layouts.h"
#include "data/updatecount.h"
#include "data/quartergrid.h"
#include "pagefixture.h"
#include "platform/db/failing_fs.h"
#include "workstation.h"

namespace tw::visualize::testing {
namespace {

using schedule::test::TempFolder;
using schedule::test::Workstation;


class GesturesOverASaveElsewhere : public PageFixture {
protected:
    GesturesOverASaveElsewhere()
    {
        schedule::test::CreateLayout(folder_, *data::FindLayout("Tasks.DBF"));
        schedule::test::CreateScheduleFolder(shared_.path());
        schedule::test::CreateProgramFolder(otherFolder_.path());
        here_ = std::make_unique<Workstation>(folder_, shared_.path());
        other_ = std::make_unique<Workstation>(otherFolder_.path(), shared_.path());
        // This workstation's synchronisation over the page's own cursors,
        // through which the gestures write.
        Workstation& h = *here_;
        tables_ = std::make_unique<schedule::ScheduleTables>(schedule::ScheduleTables{
            .ChartsTable = c1, .ChartsTable2 = c2, .ChartsTable3 = c3, .ChartsTable5 = c5, .ChartsTable7 = c7,
            .TasksTable = h.TasksTable, .TasksTable2 = h.TasksTable2, .TasksTable3 = h.TasksTable3,
            .IChartsTable = h.IChartsTable, .IChartsTable3 = h.IChartsTable3, .ITasksTable2 = h.ITasksTable2,
            .ICrewsTable = h.ICrewsTable, .ICrewsTable2 = h.ICrewsTable2, .ICrewsTable3 = h.ICrewsTable3,
            .CustomersTable = h.CustomersTable, .CustomersTable2 = h.CustomersTable2,
            .CustomersTable3 = h.CustomersTable3, .JobsTable = h.JobsTable, .JobsTable2 = h.JobsTable2,
            .JobsTable3 = h.JobsTable3, .CrewsTable2 = h.CrewsTable2, .CalendarTable = h.CalendarTable,
            .AccessTable = h.AccessTable, .OChartsTable = h.OChartsTable,
            .FurtherChartViews = {&c4, &c6, &c8, &c9}});
        sync_ = std::make_unique<schedule::ScheduleSync>(*tables_, state, ui);
    }

    void PushChartRecord(std::int32_t key) override
    {
        PageFixture::PushChartRecord(key);
        sync_->PushChartRecord(key);
    }

    // The task both workstations start from, shared and drawn.
    void Start()
    {
        AddTask({.Id = 1, .Desc = "Gutters", .Start = Day(8, 8), .End = Day(8, 12), .Hours = 4, .Crew = 1});
        ASSERT_TRUE(sync_->PushChartUpdates());
        ASSERT_TRUE(other_->sync.PullChartUpdates(true));
        state.StartupDone = true;
        builder.BuildChart(true);
        ASSERT_NE(BarOf(1), nullptr);
    }

    // The other workstation's save of the task, pushed.
    void SaveElsewhere(TDateTime start, TDateTime end, double hours, const char* customField)
    {
        db::Table& t = other_->ChartsTable5;
        t.refresh();
        ASSERT_TRUE(t.locate("CHARTSID", db::Value(1.0)));
        const float counter = static_cast<float>(t.fieldByName("UPDATE").asFloat());
        t.edit();
        t.fieldByName("SD").setAsFloat(start);
        t.fieldByName("ED").setAsFloat(end);
        t.fieldByName("SDD").setAsDate(start);
        t.fieldByName("EDD").setAsDate(end);
        t.fieldByName("HOURS").setAsFloat(hours);
        t.fieldByName("CFV1").setAsString(customField);
        t.fieldByName("UPDATE").setAsFloat(data::NextUpdateCount(counter));
        t.post();
        ASSERT_TRUE(other_->sync.PushChartRecord(1));
    }

    static std::string Times(db::Table& t)
    {
        t.refresh();
        if (!t.locate("CHARTSID", db::Value(1.0)))
            return "<missing>";
        const auto at = [&](const char* name) {
            return std::to_string(static_cast<long>(std::lround((t.fieldByName(name).asFloat() - Day(8, 0)) * 96)));
        };
        return at("SD") + "q to " + at("ED") + "q, " + std::to_string(t.fieldByName("HOURS").asFloat()) + " h, "
            + t.fieldByName("CFV1").asString();
    }

    TempFolder shared_, otherFolder_;
    std::unique_ptr<Workstation> here_, other_;
    std::unique_ptr<schedule::ScheduleTables> tables_;
    std::unique_ptr<schedule::ScheduleSync> sync_;
};

TEST_F(GesturesOverASaveElsewhere, TheGestureIsLaidOverTheOtherWorkstationsVersion)
{
    Start();
    struct Case {
        const char* name;
        void (ChartAdjuster::*nudge)();  // none: a drag two hours on
        double days;                     // the other workstation's move
        const char* customField;         // and its custom field 1
        int startQ, endQ;                // quarter hours from the 8th at 0:00
        double hours;
    };
    const int day = 96;
    const Case cases[] = {
        {"Move right over a move", &ChartAdjuster::MoveTaskRightClick, 1, "", day + 33, day + 49, 4},
        {"Move left over a move", &ChartAdjuster::MoveTaskLeftClick, 1, "", day + 31, day + 47, 4},
        {"Lengthen over a move", &ChartAdjuster::IncreScheduleClick, 1, "", day + 32, day + 49, 4.25},
        {"Shorten over a move", &ChartAdjuster::DecreScheduleClick, 1, "", day + 32, day + 47, 3.75},
        {"a drag over a move", nullptr, 1, "", day + 40, day + 56, 4},
        {"Move right over a custom field", &ChartAdjuster::MoveTaskRightClick, 0, "P-77", 33, 49, 4},
        {"a drag over a custom field", nullptr, 0, "P-77", 40, 56, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both level with the task at 8:00 to 12:00 on the 8th, and the chart drawn.
        SaveElsewhere(Day(8, 8), Day(8, 12), 4, "");
        sync_->PullChartUpdates(false);
        builder.BuildChart(true);
        ASSERT_EQ(Times(c5), "32q to 48q, 4.000000 h, ");

        SaveElsewhere(Day(8, 8) + c.days, Day(8, 12) + c.days, 4, c.customField);
        if (c.nudge) {
            chart.SelectedBar = BarOf(1);
            (adjuster.*c.nudge)();
            adjuster.MicroAdjustTimer();
        } else {
            Drag(1, Day(8, 10), Day(8, 14));
        }
        const std::string expected = std::to_string(c.startQ) + "q to " + std::to_string(c.endQ) + "q, "
            + std::to_string(c.hours) + " h, " + c.customField;
        EXPECT_EQ(Times(other_->IChartsTable), expected);
        EXPECT_EQ(Times(c5), expected) << "this copy shows what was shared";
        EXPECT_EQ(ui.Messages.size(), 0u);
        other_->sync.PullChartUpdates(false);
        EXPECT_EQ(Times(other_->ChartsTable5), expected);
    }
}

// The file system the tables of both workstations open through, set before
// they are, so that a write of this working copy can fail.
struct PutBackDisk {
    PutBackDisk() { db::SetFileSystem(&fs); }
    ~PutBackDisk() { db::SetFileSystem(nullptr); }
    db::test::FailingFs fs;
};

// A burst of nudges that the timer finds refused (another workstation
// booked the crew in the second since the last step) puts the task back,
// under the take of the lock the timer's check holds.
class NudgePutBackOverAFailingDisk : public PutBackDisk, public GesturesOverASaveElsewhere {
protected:
    void BookUnderLock(const std::function<void()>& change) override
    {
        sync_->CheckThenWrite([] { return true; }, change);
    }
    db::test::NthWriteFault fault;
};

// The put-back's write of the working copy failing at each write in turn,
// its journal readable: "Nothing of the change was written", and the
// refused burst still waits to be put back. The timer tries again (told
// once, however often it fails) and puts it back once the disk is whole, and neither it, the close's write-back nor a push of the
// whole working copy ever sends the refused times: the task stays at 8:00
// here, in the shared table and on its bar.
TEST_F(NudgePutBackOverAFailingDisk, AFailedPutBackWaitsAndTheRefusedBurstIsNeverSent)
{
    Start();
    int total = 0;
    for (int at = 0; at == 0 || at <= total; ++at) {
        SCOPED_TRACE("write " + std::to_string(at) + " of " + std::to_string(total) + " failing");
        SaveElsewhere(Day(8, 8), Day(8, 12), 4, "");
        sync_->PullChartUpdates(false);
        builder.BuildChart(true);
        ASSERT_EQ(Times(c5), "32q to 48q, 4.000000 h, ");
        chart.SelectedBar = BarOf(1);
        adjuster.MoveTaskLeftClick();
        adjuster.MoveTaskLeftClick();
        ASSERT_EQ(Times(c5), "30q to 46q, 4.000000 h, ");
        resourcesBusy = true;

        fault.Arm(fs, at, false, [](const std::string& name) { return name == "charts.dbf"; });
        std::string told;
        try {
            adjuster.MicroAdjustTimer();
        } catch (const db::DbError& e) {
            told = e.what();
        }
        fs.failOp = nullptr;
        if (at == 0) {
            ASSERT_EQ(told, "");
            total = fault.writes;
            ASSERT_GT(total, 0);
        } else {
            ASSERT_TRUE(fault.failed);
            EXPECT_NE(told.find(db::kNothingWritten), std::string::npos) << told;
            EXPECT_TRUE(state.NudgePending) << "the put-back waits for the timer";
            // Failing again, the timer says nothing more and tries again.
            timerArmed = false;
            fault.Arm(fs, at, false, [](const std::string& name) { return name == "charts.dbf"; });
            EXPECT_NO_THROW(adjuster.MicroAdjustTimer());
            fs.failOp = nullptr;
            EXPECT_TRUE(fault.failed);
            EXPECT_TRUE(state.NudgePending);
            EXPECT_TRUE(timerArmed);
        }
        // The program goes on: the timer, a push of the whole working copy
        // (as another change's), the close.
        if (state.NudgePending) {
            ASSERT_NO_THROW(adjuster.MicroAdjustTimer()) << told;
        }
        EXPECT_FALSE(state.NudgePending);
        sync_->PushChartUpdates();
        EXPECT_EQ(Times(other_->IChartsTable), "32q to 48q, 4.000000 h, ") << told;
        ASSERT_NO_THROW(builder.SaveAllocationsKeepingChart()) << "the close's write-back";
        sync_->PushChartUpdates();
        EXPECT_EQ(Times(c5), "32q to 48q, 4.000000 h, ") << told;
        EXPECT_EQ(Times(other_->IChartsTable), "32q to 48q, 4.000000 h, ") << told;
        if (TResourceAllocation* bar = BarOf(1)) {
            EXPECT_NEAR(bar->StartAt(), Day(8, 8), 1e-6) << told;
        }
        resourcesBusy = false;
        if (HasFailure())
            return;
    }
}

// A task linked after the nudged one moves with the burst. With the bars
// let go before the timer (the page turned), a refused burst puts both
// tasks back in one write: a write failing at any point leaves both where
// the burst laid them, "Nothing of the change was written" true of both;
// the timer's next try puts both back, and neither reaches the shared table.
TEST_F(NudgePutBackOverAFailingDisk, ALinkedTaskIsPutBackWithTheNudgedOneInOneWrite)
{
    Start();
    AddTask({.Id = 2, .Desc = "Fascia", .Start = Day(8, 13), .End = Day(8, 14), .Hours = 1, .Crew = 2});
    for (const auto& [key, place, group, offset] : {std::tuple{2.0, 2.0, 1.0, 1.0 / 24}, {1.0, 1.0, 1.0, 0.0}}) {
        ASSERT_TRUE(c5.locate("CHARTSID", db::Value(key)));
        c5.edit();
        c5.fieldByName("DGN").setAsFloat(place);
        c5.fieldByName("DG").setAsFloat(group);
        c5.fieldByName("OFFSET").setAsFloat(offset);
        c5.post();
    }
    ASSERT_TRUE(sync_->PushChartUpdates());
    controls.ChartSortBy = kSortByDependentGroup;
    // Both tasks' periods in quarter hours after 0:00 on the 8th.
    const auto periods = [](db::Table& t) {
        t.refresh();
        std::string text;
        for (const double key : {1.0, 2.0}) {
            if (!t.locate("CHARTSID", db::Value(key)))
                return std::string("<missing>");
            for (const char* name : {"SD", "ED"})
                text += std::to_string(std::lround((t.fieldByName(name).asFloat() - Day(8, 0)) * 96)) + " ";
        }
        return text;
    };
    const std::string before = "32 48 52 56 ", nudged = "33 49 53 57 ";
    int total = 0;
    for (int at = 0; at == 0 || at <= total; ++at) {
        SCOPED_TRACE("write " + std::to_string(at) + " of " + std::to_string(total) + " failing");
        builder.BuildChart(true);
        ASSERT_EQ(periods(c5), before);
        chart.SelectedBar = BarOf(1);
        adjuster.MoveTaskRightClick();
        ASSERT_EQ(periods(c5), nudged);
        builder.SaveAndClearAllocations(true);
        resourcesBusy = true;

        fault.Arm(fs, at, false, [](const std::string& name) { return name == "charts.dbf"; });
        std::string told;
        try {
            adjuster.MicroAdjustTimer();
        } catch (const db::DbError& e) {
            told = e.what();
        }
        fs.failOp = nullptr;
        if (at == 0) {
            ASSERT_EQ(told, "");
            total = fault.writes;
            ASSERT_GT(total, 0);
        } else {
            ASSERT_TRUE(fault.failed);
            EXPECT_NE(told.find(db::kNothingWritten), std::string::npos) << told;
            EXPECT_EQ(periods(c5), nudged) << "half put back";
            EXPECT_TRUE(state.NudgePending);
            ASSERT_NO_THROW(adjuster.MicroAdjustTimer());
        }
        EXPECT_FALSE(state.NudgePending);
        EXPECT_EQ(periods(c5), before) << told;
        sync_->PushChartUpdates();
        EXPECT_EQ(periods(other_->IChartsTable), before) << told;
        resourcesBusy = false;
        if (HasFailure())
            return;
    }
}

}  // namespace
}  // namespace tw::visualize::testing
