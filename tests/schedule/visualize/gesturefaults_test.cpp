#include "pagefixture.h"

#include <string>
#include <vector>

#include "platform/db/failing_fs.h"

namespace tw::visualize::testing {
namespace {

// The file system the scratch schedule's tables are opened through, set
// before they are, so that a gesture's write of the working copy can fail.
struct GestureDisk {
    GestureDisk() { db::SetFileSystem(&fs); }
    ~GestureDisk() { db::SetFileSystem(nullptr); }
    db::test::FailingFs fs;
};

struct GestureFault {
    const char* name;
    bool drag;  // else a press of Move right (its key does the same)
    bool journalLost;  // the journal cannot be read after the failed write: it cannot be undone
};

class GestureOverAFailingDisk : public GestureDisk,
                                public PageFixture,
                                public ::testing::WithParamInterface<GestureFault> {
protected:
    void SetUp() override
    {
        AddTask({.Id = 1, .Desc = "Paint", .Start = Day(8, 9), .End = Day(8, 11), .Hours = 2});
        controls.ChartSortBy = 2;
        builder.BuildChart(true);
        chart.SelectedBar = BarOf(1);
    }

    // Write `at` of Charts.DBF (counted from 1; 0 fails none and counts
    // them) fails, and with journalLost every read of its journal after it.
    void FailWriteAt(int at, bool journalLost)
    {
        fault.Arm(fs, at, journalLost, [](const std::string& name) { return name == "charts.dbf"; });
    }

    // The gesture (a drag to 10:00, a step to 9:15), what the user was told of it.
    std::string Gesture()
    {
        try {
            if (GetParam().drag)
                Drag(1, Day(8, 10), Day(8, 12));
            else
                adjuster.MoveTaskRightClick();
        } catch (const db::DbError& e) {
            return e.what();
        }
        return {};
    }

    db::test::NthWriteFault fault;
};

// A drag and a held Move right whose write of the working copy fails at
// each write in turn: the user is told, and the task stands where the
// message says (its bar too), through the timer, the chart's next build and
// the close's write-back: back where it was under "Nothing of the change
// was written", moved and sent to the shared tables when the write "will be
// completed when the table is next opened".
TEST_P(GestureOverAFailingDisk, AFailedWriteLeavesTheTaskAsTheUserWasTold)
{
    int total = 0, toldNothing = 0, toldCompleted = 0;
    for (int at = 0; at == 0 || at <= total; ++at) {
        SCOPED_TRACE("write " + std::to_string(at) + " of " + std::to_string(total) + " failing");
        builder.SaveAndClearAllocations(false);
        ASSERT_TRUE(c5.locate("CHARTSID", db::Value(1.0)));
        c5.edit();
        WriteTaskPeriod(c5, Day(8, 9), Day(8, 11));
        c5.post();
        builder.BuildChart(false);
        chart.SelectedBar = BarOf(1);
        pushedRecords.clear();
        state.NudgePending = false;

        FailWriteAt(at, GetParam().journalLost);
        const std::string told = Gesture();
        fs.failOp = nullptr;
        if (at == 0) {
            ASSERT_EQ(told, "");
            total = fault.writes;
            ASSERT_GT(total, 0);
        }
        const bool moved = told.empty() || told.find(db::kCompletedAtNextOpen) != std::string::npos;
        if (!moved) {
            EXPECT_NE(told.find(db::kNothingWritten), std::string::npos) << told;
            ++toldNothing;
        } else if (!told.empty()) {
            ++toldCompleted;
        }
        const TDateTime start = !moved ? Day(8, 9) : GetParam().drag ? Day(8, 10) : Day(8, 9, 15);
        if (TResourceAllocation* bar = BarOf(1))
            EXPECT_NEAR(bar->StartAt(), start, 1e-6) << "the bar, " << told;
        if (state.NudgePending)
            ASSERT_NO_THROW(adjuster.MicroAdjustTimer()) << "the timer's push";
        EXPECT_EQ(pushedRecords, moved ? std::vector<std::int32_t>{1} : std::vector<std::int32_t>{}) << told;
        ASSERT_NO_THROW(builder.SaveAllocationsKeepingChart()) << "the close's write-back";
        EXPECT_NEAR(Read(1, "SD"), start, 1e-6) << told;
        if (HasFailure())
            return;
    }
    EXPECT_GT(GetParam().journalLost ? toldCompleted : toldNothing, 0);
}

INSTANTIATE_TEST_SUITE_P(Gestures, GestureOverAFailingDisk,
                         ::testing::Values(GestureFault{"Drag", true, false},
                                           GestureFault{"DragJournalLost", true, true},
                                           GestureFault{"MoveRight", false, false},
                                           GestureFault{"MoveRightJournalLost", false, true}),
                         [](const ::testing::TestParamInfo<GestureFault>& info) { return info.param.name; });

}  // namespace
}  // namespace tw::visualize::testing
