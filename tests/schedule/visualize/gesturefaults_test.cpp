#include "pagefixture.h"

#include <set>
#include <string>
#include <tuple>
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
    bool linked = false;  // a task of another resource linked an hour after it, which moves with it
};

class GestureOverAFailingDisk : public GestureDisk,
                                public PageFixture,
                                public ::testing::WithParamInterface<GestureFault> {
protected:
    void SetUp() override
    {
        AddTask({.Id = 1, .Desc = "Paint", .Start = Day(8, 9), .End = Day(8, 11), .Hours = 2});
        controls.ChartSortBy = 2;
        if (GetParam().linked) {
            AddTask({.Id = 2, .Desc = "Sand", .Start = Day(8, 12), .End = Day(8, 13), .Hours = 1, .Crew = 2});
            for (const auto& [key, place, offset] : {std::tuple{1.0, 1.0, 0.0}, {2.0, 2.0, 1.0 / 24}}) {
                ASSERT_TRUE(c5.locate("CHARTSID", db::Value(key)));
                c5.edit();
                c5.fieldByName("DGN").setAsFloat(place);
                c5.fieldByName("DG").setAsFloat(1);
                c5.fieldByName("OFFSET").setAsFloat(offset);
                c5.post();
            }
            controls.ChartSortBy = kSortByDependentGroup;
        }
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
        if (GetParam().linked) {
            ASSERT_TRUE(c5.locate("CHARTSID", db::Value(2.0)));
            c5.edit();
            WriteTaskPeriod(c5, Day(8, 12), Day(8, 13));
            c5.post();
        }
        builder.BuildChart(false);
        chart.SelectedBar = BarOf(1);
        pushedRecords.clear();
        pushedTimes.clear();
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
        if (TResourceAllocation* bar = BarOf(1)) {
            EXPECT_NEAR(bar->StartAt(), start, 1e-6) << "the bar, " << told;
        }
        if (state.NudgePending) {
            ASSERT_NO_THROW(adjuster.MicroAdjustTimer()) << "the timer's push";
        }
        std::set<std::int32_t> pushed(pushedRecords.begin(), pushedRecords.end());
        for (const auto& keys : pushedTimes)
            pushed.insert(keys.begin(), keys.end());
        const std::set<std::int32_t> group = GetParam().linked ? std::set<std::int32_t>{1, 2} : std::set<std::int32_t>{1};
        EXPECT_EQ(pushed, moved ? group : std::set<std::int32_t>{}) << told;
        ASSERT_NO_THROW(builder.SaveAllocationsKeepingChart()) << "the close's write-back";
        EXPECT_NEAR(Read(1, "SD"), start, 1e-6) << told;
        // The linked task moved with it, or stayed with it: never one without the other.
        if (GetParam().linked) {
            EXPECT_NEAR(Read(2, "SD"), start + (Day(8, 12) - Day(8, 9)), 1e-6) << told;
        }
        if (HasFailure())
            return;
    }
    EXPECT_GT(GetParam().journalLost ? toldCompleted : toldNothing, 0);
}

INSTANTIATE_TEST_SUITE_P(Gestures, GestureOverAFailingDisk,
                         ::testing::Values(GestureFault{"Drag", true, false},
                                           GestureFault{"DragJournalLost", true, true},
                                           GestureFault{"MoveRight", false, false},
                                           GestureFault{"MoveRightJournalLost", false, true},
                                           GestureFault{"DragWithALinkedTask", true, false, true},
                                           GestureFault{"MoveRightWithALinkedTask", false, false, true}),
                         [](const ::testing::TestParamInfo<GestureFault>& info) { return info.param.name; });

}  // namespace
}  // namespace tw::visualize::testing
