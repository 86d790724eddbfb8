#pragma once
// Fills the chart control from the working copy of the schedule and writes
// the bars back into it: job summaries, the physical sort by the chosen chart
// order, one captioned row per shown record (a heading row per job, one row
// shared by the occurrences of a repeating task), the links of dependency
// groups, and the recomputation of a task after its bar was moved or
// stretched. The chart is rebuilt after every change, poll and sort change,
// so the build reads each table once and looks records up by key, never by
// walking one table per record of another.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "schedule/visualize/chartdates.h"
#include "schedule/visualize/sortorder.h"
#include "schedule/visualize/visualizecontext.h"

namespace tw::visualize {

// Row colours (0x00BBGGRR).
inline constexpr TColor kPlainRowColour = 0xCCFFCC;
inline constexpr TColor kGroupedRowColour = 0x0E6DCE;
inline constexpr TColor kGroupFirstColour = 0x0000FF;
inline constexpr TColor kGroupDependentColour = 0xD6BDB3;
inline constexpr int kSortByDependentGroup = 6;

// What the status bar says of a gesture on a bar that is refused and put back.
inline constexpr const char* kResourceConflict = "Resource conflict";
inline constexpr const char* kNoWorkingHours = "No working hours in that time";
inline constexpr const char* kDeletedElsewhere = "Deleted on another workstation";

class ChartBuilder {
public:
    ChartBuilder(VisualizeContext& ctx, ChartDates& dates) : ctx_(ctx), dates_(dates) {}

    void BuildChart(bool writeBack);
    // The chart of a page behind another one after tasks were saved: when
    // the working copy gained a task that only needs its own row among the
    // rows the last build made, that row is put in place; otherwise the chart
    // is cleared and built again. Either way it shows what a whole build
    // shows. False when it was built again.
    bool BuildChartAfterTasksSaved();
    void SaveAndClearAllocations(bool recompute);
    // The bars written back as SaveAndClearAllocations(true) writes them, for
    // a page shown in front of the chart. When that wrote nothing and the
    // chart is one the next saved task can join in place, the chart keeps its
    // rows (the first task added on that page then costs what the next ones
    // do); otherwise it is cleared. True when it was kept.
    bool SaveAllocationsKeepingChart();
    // The chart behind another page that no build has made yet (the start
    // showed another page, or leaving the chart had to clear it), built whole
    // when the first saved task could join it in place: called while a new
    // task's editor is open, so that the task costs what the next ones do
    // instead of paying for the whole build (and, on a schedule a generator
    // or an import wrote, the working copy's first sort). A start or a page
    // change that no add follows never pays for it. True when it built.
    bool BuildAheadOfFirstSave();
    // How many builds made the chart whole, on an empty chart, so far.
    int WholeBuilds() const { return wholeBuilds_; }
    // Builds of any kind, a saved task's row put in place too.
    int Builds() const { return builds_; }
    void UpdateJobSummaries();
    void SortWorkTables();
    void PopulateChart(bool isJob, TDateTime start, TDateTime end);
    std::string RowCaption(db::Table& table);
    TRACResource* AddHeadingRow(const std::string& caption, TColor colour);
    TResourceAllocation* AddRowWithBar(const std::string& caption, TColor colour, bool isJob, TDateTime start,
                                       TDateTime end);
    TResourceAllocation* AddBarToRow(TRACResource* row, TDateTime start, TDateTime end);
    void AlignLinkedBars(TResourceAllocation* bar);
    // A moved task's record pushed with those of the tasks its group's
    // alignment moved after it: left for the next build, they would wait
    // unshared, and a start's pull in between would take them back.
    void PushMovedTask(std::int32_t key);
    // Tasks put back where their records stood before a refused gesture:
    // nothing of them waits to be pushed with a later one.
    void ForgetWrittenTimes(const std::vector<std::int32_t>& keys);
    void AlignLinkedBar(TResourceAllocation* previous, TResourceAllocation* next);
    // Where the alignment lays `next` after a bar at previousStart to
    // previousEnd; none when its record is not found. Leaves ChartsTable2 on
    // the record.
    std::optional<std::pair<TDateTime, TDateTime>> AlignedTimes(TDateTime previousStart, TDateTime previousEnd,
                                                                const TResourceAllocation* next);
    // Whether the current record of ChartsTable2 holds these times already.
    bool RecordHolds(TDateTime start, TDateTime end);
    // Whether aligning the groups whose first bars are those not `linked`
    // would write a record.
    bool AlignmentMovesARecord(const std::unordered_set<const TResourceAllocation*>& linked);
    // The task's working hours after its bar moved (keepHours) or changed
    // length; 0 when nothing was written.
    float RecalcTaskTimes(bool keepHours, TResourceAllocation* bar);
    // A gesture's move of a task (RecalcTaskTimes) and of the tasks linked
    // after it (AlignLinkedBars) in one write: a failure leaves every record
    // of the group, and its bar, as it was, or (one the next open completes)
    // every one moved; never the task moved without the tasks after it.
    float MoveTaskWithGroup(bool keepHours, TResourceAllocation* bar);
    // False too when one of them would start before the first date a task
    // can take or end after the last (followerOutOfDates_ says why then).
    bool FollowersAreFree(const TResourceAllocation* bar, TDateTime start, TDateTime end);
    // Why a move is refused that would lay `which` task at start..end, out
    // of the dates a task can take; empty when it stays within them.
    static std::string OutOfTaskDatesText(const char* which, TDateTime start, TDateTime end);

    static TColor RowColour(int dgn, int sortChoice);
    // The four sort keys (1-based field numbers of Charts.DBF) of a chart
    // order; empty for an unknown order.
    static std::vector<int> SortFields(int sortChoice);

private:
    // The working copy's fields a build reads from every record, looked up
    // by name once per build rather than once per record.
    struct WorkFields;
    TResourceAllocation* RegisterBar(TResourceAllocation* bar);
    void KeepSyncLevels(const std::function<void()>& change);
    // The records whose times a write-back or a group's alignment wrote go to
    // the shared table together: a time written only here would be taken back
    // by the next start's pull, and written again at the next write-back.
    void PushWrittenTimes();
    // Whether the working copy still stands in the chart's order, looked at
    // now: the written records a saved task's join would otherwise look at.
    void CheckSortOrderAhead();
    void PopulateChart(const WorkFields& fields, bool isJob, TDateTime start, TDateTime end);
    void LinkBarToRecord(const WorkFields& fields, TResourceAllocation* bar, TRACResource* row);
    // What the last build was made of, for BuildChartAfterTasksSaved.
    struct LastBuild {
        bool Valid = false;
        db::Table::ChangeMark Mark;
        std::string Filter;
        bool Filtered = false;
        int SortBy = 0;
        int ShowJobsOnly = 0;
        int ResourceCaptionMode = 0;
        std::int32_t LastCaptionJob = 0;
        int Rows = 0;
        std::size_t Bars = 0;
    };
    void KeepLastBuild();
    // The write-back of SaveAndClearAllocations (true when it wrote a
    // record), and the clearing of the chart that follows it.
    bool WriteBackAllocations(bool recompute);
    void ClearAllocations();
    bool AddSavedTaskInPlace();
    bool Joinable() const;
    // The controls and state under which a saved task can join a chart.
    bool JoinableSettings() const;
    std::string RowCaption(const WorkFields& fields);
    // A job's customer name and description, as a heading row shows them;
    // none when the job or its customer is not found.
    struct JobHeading {
        std::string Customer, Job;
    };
    std::optional<JobHeading> HeadingOfJob(std::int32_t jobId);
    std::optional<JobHeading> LocateJobHeading(std::int32_t jobId);
    // While a build lays its rows, each job's heading is looked up once: in
    // the order of resources nearly every row is under another job than the
    // row before, and two look-ups a row came to a tenth of the build on a
    // schedule of many jobs. The customers and jobs do not change meanwhile.
    // The cursors end where looking up every heading would leave them.
    class HeadingPass {
    public:
        explicit HeadingPass(ChartBuilder& builder);
        ~HeadingPass();
        HeadingPass(const HeadingPass&) = delete;
        HeadingPass& operator=(const HeadingPass&) = delete;

    private:
        ChartBuilder& builder_;
    };
    std::optional<std::unordered_map<std::int32_t, std::optional<JobHeading>>> headings_;
    std::int32_t lastHeadingJob_ = 0;
    bool lastHeadingKept_ = false;

    VisualizeContext& ctx_;
    ChartDates& dates_;
    std::set<std::int32_t> writtenTimes_;
    // A group's later task that the build's alignment left where its record
    // has it, because laid after the one before it would meet another task.
    bool alignmentRefused_ = false;
    std::string followerOutOfDates_;
    // Tells a build whether the working copy needs sorting at all.
    SortOrderCheck sortOrder_;
    LastBuild lastBuild_;
    int wholeBuilds_ = 0;
    int builds_ = 0;
    int sorts_ = 0;  // sorts of the working copy so far
};

}  // namespace tw::visualize
