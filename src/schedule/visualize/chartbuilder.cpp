#include "schedule/visualize/chartbuilder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/datetimetext.h"
#include "platform/datetime/localetexts.h"
#include "data/quartergrid.h"
#include "data/services/busyscopes.h"
#include "data/services/recordservices.h"
#include "data/textroutines.h"
#include "data/updatecount.h"
#include "platform/db/tableops.h"
#include "data/records/scheduleitemrecord.h"
#include "schedule/visualize/pagesupport.h"
#include "schedule/visualize/sortorder.h"

namespace tw::visualize {

namespace {

using data::ScheduleItemField;
using Item = data::ScheduleItemRecord;

// The working-copy cursors in the order in which the sort closes them, and the
// order in which it opens them again.
std::vector<db::Table*> CursorsToClose(ChartTables& t)
{
    return {&t.ChartsTable,  &t.ChartsTable2, &t.ChartsTable3, &t.ChartsTable5, &t.ChartsTable6,
            &t.ChartsTable7, &t.ChartsTable8, &t.ChartsTable9, &t.ChartsTable4};
}

std::vector<db::Table*> CursorsToOpen(ChartTables& t)
{
    return {&t.ChartsTable4, &t.ChartsTable5, &t.ChartsTable6, &t.ChartsTable7, &t.ChartsTable8,
            &t.ChartsTable9, &t.ChartsTable3, &t.ChartsTable2, &t.ChartsTable};
}

void RefreshIfOpen(db::Table& table)
{
    if (table.active())
        table.refresh();
}

QString ToQString(const std::string& text)
{
    return QString::fromStdString(text);
}

// Currency keeps four decimals: amounts are counted in ten-thousandths.
std::int64_t ToCurrency(double value)
{
    return static_cast<std::int64_t>(std::llround(value * 10000.0));
}

// Numbers are stored with 8 decimals: a value that differs by less was not changed.
bool SameStoredNumber(double stored, double value)
{
    return std::abs(stored - value) < 5e-9;
}

// An instant is stored with its decimals rounded up (data::StoredInstant);
// one stored by an earlier release, rounded to the nearest, is the same too.
bool SameStoredInstant(double stored, TDateTime value)
{
    return SameStoredNumber(stored, value) || SameStoredNumber(stored, data::StoredInstant(value));
}

// Hours are kept as single floats: a record's hours and the hours between its
// times read this close are the same.
constexpr float kSameHours = 1e-3f;

struct JobTotals {
    bool HasTask = false;
    float Hours = 0;
    std::int64_t Cost = 0;
    double LastRate = 0;
    TDateTime Earliest = 0;
    TDateTime Latest = 0;
    std::uint32_t SummaryRecNo = 0;
    std::int32_t SummaryKey = 0;
    // The summary row as stored: most builds find it current and leave it.
    TDateTime StoredStart = 0;
    TDateTime StoredEnd = 0;
    double StoredStartDate = 0;
    double StoredEndDate = 0;
    double StoredHours = 0;
    double StoredCost = 0;

    bool SummaryCurrent(double cost) const
    {
        return SameStoredInstant(StoredStart, Earliest) && SameStoredInstant(StoredEnd, Latest)
            && StoredStartDate == DatePart(Earliest) && StoredEndDate == DatePart(Latest)
            && SameStoredNumber(StoredHours, Hours) && SameStoredNumber(StoredCost, cost);
    }
    // The job's records in table order: the key, and whether it is the summary row.
    std::vector<std::pair<std::int32_t, bool>> Records;
};

// The assignment rows of ICrews.DBF, indexed by schedule item and by
// resource, job and kind, and kept current as rows are added and deleted.
class AssignmentIndex {
public:
    explicit AssignmentIndex(db::Table& table) : table_(table)
    {
        if (!table_.active())
            return;
        db::Field item = table_.fieldByName("CHARTSID"), crew = table_.fieldByName("CREWID"),
                  job = table_.fieldByName("JID"), kind = table_.fieldByName("JOB");
        for (table_.first(); !table_.eof(); table_.next())
            Add(table_.recNo(), static_cast<std::int32_t>(item.asFloat()),
                static_cast<std::int32_t>(crew.asFloat()), static_cast<std::int32_t>(job.asFloat()),
                kind.asBoolean());
    }

    struct Row {
        std::uint32_t RecNo;
        std::int32_t CrewId;
        std::int32_t JobId;
        bool Job;
        bool Deleted = false;
    };

    // Rows of the item in table order (the caller skips deleted ones).
    std::vector<Row>* RowsOf(std::int32_t chartsId)
    {
        auto it = byItem_.find(chartsId);
        return it == byItem_.end() ? nullptr : &it->second;
    }
    bool Has(std::int32_t crewId, std::int32_t jobId, bool job) const
    {
        auto it = kinds_.find({crewId, jobId, job});
        return it != kinds_.end() && it->second > 0;
    }
    void Append(data::RecordKeys& keys, db::Table& keySource, std::int32_t chartsId, std::int32_t crewId,
                std::int32_t jobId)
    {
        const std::int32_t key = data::UniqueKeyValue(keys, keySource, "ICREWID");
        data::AppendAssignmentRow(table_, key, chartsId, crewId, jobId, true);
        Add(table_.recNo(), chartsId, crewId, jobId, true);
    }
    void Delete(Row& row)
    {
        table_.goTo(row.RecNo);
        table_.deleteRecord();
        row.Deleted = true;
        --kinds_[{row.CrewId, row.JobId, row.Job}];
    }

private:
    void Add(std::uint32_t recNo, std::int32_t chartsId, std::int32_t crewId, std::int32_t jobId, bool job)
    {
        byItem_[chartsId].push_back({recNo, crewId, jobId, job});
        ++kinds_[{crewId, jobId, job}];
    }

    db::Table& table_;
    std::unordered_map<std::int32_t, std::vector<Row>> byItem_;
    std::map<std::tuple<std::int32_t, std::int32_t, bool>, int> kinds_;
};

// After a bar's write failed: the cursor's edit is dropped; a write the next
// open completes is read as completed from now on, any other leaves the
// records as they were, and putBack puts the bars back on them.
void SettleFailedBarWrite(db::Table& t, const db::DbError& e, const std::function<void()>& putBack)
{
    if (t.state() != db::Table::State::Browse)
        t.cancel();
    if (!db::CompletedAtNextOpen(e)) {
        putBack();
        return;
    }
    try {
        t.refresh();
    } catch (const db::DbError&) {
        // Unreadable for now: the message said what became of the write.
    }
}

}  // namespace

TColor ChartBuilder::RowColour(int dgn, int sortChoice)
{
    if (sortChoice == kSortByDependentGroup) {
        if (dgn == 1)
            return kGroupFirstColour;
        if (dgn >= 2)
            return kGroupDependentColour;
        return kPlainRowColour;
    }
    return dgn == 0 ? kPlainRowColour : kGroupedRowColour;
}

std::vector<int> ChartBuilder::SortFields(int sortChoice)
{
    // TDESC 23, DESC 5, CUSTNAME 24, JOBNAME 25, SD 3, HOURS 2, DG 34, DGN 35.
    switch (sortChoice) {
    case 0: return {23, 5, 24, 25};
    case 1: return {5, 3, 24, 25};
    case 2: return {3, 2, 24, 25};
    case 3: return {2, 3, 24, 25};
    case 4: return {24, 3, 2, 25};
    case 5: return {24, 25, 3, 2};
    case 6: return {34, 35, 24, 3};
    default: return {};
    }
}

struct ChartBuilder::WorkFields {
    explicit WorkFields(db::Table& t)
        : Table(t),
          DGN(ScheduleItemField(t, &Item::DGN)),
          CHAIN(ScheduleItemField(t, &Item::CHAIN)),
          CHARTSID(ScheduleItemField(t, &Item::CHARTSID)),
          PTR(ScheduleItemField(t, &Item::PTR)),
          RESOURCE(ScheduleItemField(t, &Item::RESOURCE)),
          OFFSET(ScheduleItemField(t, &Item::OFFSET)),
          JOB(ScheduleItemField(t, &Item::JOB)),
          DESC(ScheduleItemField(t, &Item::DESC)),
          JID(ScheduleItemField(t, &Item::JID)),
          CREWID(ScheduleItemField(t, &Item::CREWID))
    {}
    db::Table& Table;
    db::Field DGN, CHAIN, CHARTSID, PTR, RESOURCE, OFFSET, JOB, DESC, JID, CREWID;
};

void ChartBuilder::BuildChart(bool writeBack)
{
    ++builds_;
    data::BusyScope busy(ctx_.UI);
    ctx_.RAC.BeginUpdate();
    if (writeBack)
        SaveAndClearAllocations(true);
    lastBuild_.Valid = false;
    // Only a build on an empty chart makes every row it shows.
    const bool wholeChart = ctx_.Chart.ChartBars.empty() && ctx_.RAC.Count() == 0;
    if (wholeChart)
        ++wholeBuilds_;
    if (ctx_.Controls.ShowJobsOnly == 0)
        UpdateJobSummaries();
    SortWorkTables();

    db::Table& t = ctx_.Tables.ChartsTable3;
    if (t.active() && !t.isEmpty()) {
        // Every record whose bar or row is new takes its PTR and RESOURCE:
        // one write for the whole build, not a flush to disk per record (the
        // first build after "Show all" writes nearly every record).
        KeepSyncLevels([&] {
            db::WriteBatch batch;
            db::EditingPass editing(t);
            // Each record is looked at once, its bar made from it: read
            // through. A build that writes every record (the first after a
            // schedule is made) holds them gathered for the write and their
            // old bytes for its undo; kept runs would be a third copy, taken
            // in memory never touched. Runs kept already still serve.
            const db::ReadingThrough once(t);
            db::Field showIt = ScheduleItemField(t, &Item::SHOWIT), job = ScheduleItemField(t, &Item::JOB),
                      sd = ScheduleItemField(t, &Item::SD), ed = ScheduleItemField(t, &Item::ED);
            const int display = ctx_.Controls.ShowJobsOnly;
            const WorkFields fields(t);
            const HeadingPass headings(*this);
            for (t.first(); !t.eof(); t.next()) {
                if (!showIt.asBoolean())
                    continue;
                const bool isJob = job.asBoolean();
                if (!((display == 0 && isJob) || (display == 1 && !isJob)))
                    continue;
                const TDateTime start = sd.asFloat();
                TDateTime end = ed.asFloat();
                if (end <= start)
                    end = start + 1.0 / 24.0;
                PopulateChart(fields, isJob, start, end);
            }
            batch.commit();
        });
        dates_.FitChartPeriod(false, false);
    }
    {
        schedule::WorkingTimePass pass(ctx_.Time);
        // Aligning a group from its first bar places every later one;
        // starting again from each of them would only place the rest once more.
        std::unordered_set<const TResourceAllocation*> linked;
        for (const TResourceAllocation* bar : ctx_.Chart.ChartBars)
            if (const TResourceAllocation* next = NextGroupBar(bar))
                linked.insert(next);
        alignmentRefused_ = false;
        const auto align = [&] {
            {
                db::WriteBatch batch;  // the group's later bars' times in one write
                db::EditingPass editing(ctx_.Tables.ChartsTable2);
                for (TResourceAllocation* bar : ctx_.Chart.ChartBars)
                    if (linked.count(bar) == 0)
                        AlignLinkedBars(bar);
                batch.commit();
            }
            PushWrittenTimes();
        };
        // A later task that the alignment moves is judged, written and
        // pushed in one take of the lock; a build that moves none takes it
        // not at all.
        if (AlignmentMovesARecord(linked))
            ctx_.Schedule.BookUnderLock(align);
        else
            align();
        if (alignmentRefused_) {
            data::SayRefusal(ctx_.UI, kResourceConflict);
        }
    }
    ctx_.RAC.EndUpdate();
    RefreshIfOpen(ctx_.Tables.ChartsTable);
    if (wholeChart)
        KeepLastBuild();
}

void ChartBuilder::KeepLastBuild()
{
    db::Table& t = ctx_.Tables.ChartsTable3;
    if (!t.active())
        return;
    lastBuild_.Valid = true;
    lastBuild_.Mark = t.changeMark();
    lastBuild_.Filter = t.filter();
    lastBuild_.Filtered = t.filtered();
    lastBuild_.SortBy = ctx_.Controls.ChartSortBy;
    lastBuild_.ShowJobsOnly = ctx_.Controls.ShowJobsOnly;
    lastBuild_.ResourceCaptionMode = ctx_.Controls.ResourceCaptionMode;
    lastBuild_.LastCaptionJob = ctx_.Chart.LastCaptionJob;
    lastBuild_.Rows = ctx_.RAC.Count();
    lastBuild_.Bars = ctx_.Chart.ChartBars.size();
}

bool ChartBuilder::BuildChartAfterTasksSaved()
{
    ++builds_;
    if (AddSavedTaskInPlace())
        return true;
    SaveAndClearAllocations(false);
    BuildChart(false);
    return false;
}

// A chart a saved task can join in place (AddSavedTaskInPlace): one a whole
// build made or a saved task joined since, of tasks in an order other than
// the groups', with no bar selected, no group's offsets carried and no nudge
// under way.
bool ChartBuilder::Joinable() const
{
    return lastBuild_.Valid && JoinableSettings();
}

bool ChartBuilder::JoinableSettings() const
{
    const PageControls& controls = ctx_.Controls;
    return controls.ShowJobsOnly == 1 && controls.ChartSortBy != kSortByDependentGroup
        && ctx_.Chart.Offsets.empty() && ctx_.RAC.SelectedAllocationCount() == 0 && !ctx_.State.NudgePending;
}

bool ChartBuilder::BuildAheadOfFirstSave()
{
    // A chart any build made is left as it is; one a saved task could not
    // join would be cleared and built again by that save anyway.
    if (lastBuild_.Valid || ctx_.RAC.Count() != 0 || !ctx_.Chart.ChartBars.empty() || !JoinableSettings()
        || ctx_.State.DependencySetupMode || ctx_.State.TablesBusy
        || !ctx_.Tables.ChartsTable3.active())
        return false;
    const int sorts = sorts_;
    BuildChart(false);
    // The sort moved the records under the grids of the page in front, which
    // no save or page change reads afresh this time.
    if (sorts_ != sorts)
        ctx_.Pages.ApplyCustomerQuery();
    // The build wrote the bar and row of every record it showed after its
    // sort check (nearly every record of a working copy never drawn): the
    // first saved task's join would look at each of them again beside its
    // neighbours while the user waits; looked at now, it looks at its own.
    CheckSortOrderAhead();
    return true;
}

void ChartBuilder::CheckSortOrderAhead()
{
    const std::vector<int> sortFields = SortFields(ctx_.Controls.ChartSortBy);
    if (!sortFields.empty() && ctx_.Tables.ChartsTable4.active())
        sortOrder_.InOrder(std::filesystem::path(ctx_.Tables.ChartsTable4.path()), sortFields);
}

// A whole build walks the records in their sorted order and makes a row for
// each task it shows, a heading row where the job changes. A new task whose
// record follows a shown task of the same job with a row of its own takes
// the row right after that one, with no heading of its own and no change to
// any other row; a new task read first of its job's shown tasks (after
// another job's, or first of all) takes the row right under the job's
// heading, before the task that came first until then. Those are the only
// cases handled here. Everything else (a
// record the chart shows written, a record taken out, a repeat series, a
// dependency group, job summaries, another filter or order, the chart changed
// since, a nudged bar not yet written) goes to the whole build.
bool ChartBuilder::AddSavedTaskInPlace()
{
    ChartState& chart = ctx_.Chart;
    const PageControls& controls = ctx_.Controls;
    db::Table& t = ctx_.Tables.ChartsTable3;
    const LastBuild last = lastBuild_;
    if (!Joinable() || !t.active() || t.state() != db::Table::State::Browse)
        return false;
    for (db::Table* table : {&ctx_.Tables.ChartsTable5, &ctx_.Tables.ChartsTable4, &ctx_.Tables.ChartsTable3,
                             &ctx_.Tables.ChartsTable, &ctx_.Tables.ChartsTable2})
        RefreshIfOpen(*table);
    if (t.filter() != last.Filter || t.filtered() != last.Filtered || controls.ChartSortBy != last.SortBy
        || controls.ShowJobsOnly != last.ShowJobsOnly || controls.ResourceCaptionMode != last.ResourceCaptionMode
        || ctx_.RAC.Count() != last.Rows || chart.ChartBars.size() != last.Bars || chart.SelectedBar != nullptr
        || chart.HighlightedBar != nullptr)
        return false;
    const std::optional<std::vector<std::uint32_t>> written = t.writtenSince(last.Mark);
    if (!written || written->empty())
        return false;
    std::vector<std::uint32_t> records = *written;
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());

    const WorkFields fields(t);
    db::Field showIt = ScheduleItemField(t, &Item::SHOWIT), job = ScheduleItemField(t, &Item::JOB),
              sd = ScheduleItemField(t, &Item::SD), ed = ScheduleItemField(t, &Item::ED);
    const auto shown = [&] { return showIt.asBoolean() && !job.asBoolean(); };
    const auto keyOf = [&] { return static_cast<std::int32_t>(fields.CHARTSID.asFloat()); };

    // The one written record a whole build would show; the others it leaves
    // off the chart as they were, unless the chart shows them now.
    std::uint32_t added = 0;
    std::vector<std::int32_t> writtenKeys;
    for (const std::uint32_t recNo : records) {
        try {
            t.goTo(recNo);
        } catch (const db::DbError&) {
            return false;  // taken out: its bar may be on the chart
        }
        writtenKeys.push_back(keyOf());
        if (!shown())
            continue;
        if (added != 0)
            return false;
        added = recNo;
    }
    if (added == 0)
        return false;
    for (const auto& [bar, link] : chart.BarLinks)
        if (std::find(writtenKeys.begin(), writtenKeys.end(), link.ChartsId) != writtenKeys.end())
            return false;

    const std::vector<int> sortFields = SortFields(controls.ChartSortBy);
    if (!sortFields.empty() && ctx_.Tables.ChartsTable4.active()
        && !sortOrder_.InOrder(std::filesystem::path(ctx_.Tables.ChartsTable4.path()), sortFields))
        return false;

    // The new record itself, read where the filter lets cursors read it.
    t.goTo(added);
    const auto addedJob = static_cast<std::int32_t>(fields.JID.asFloat());
    if (static_cast<std::int32_t>(fields.CHAIN.asFloat()) > 0 || !t.recordPassesFilter())
        return false;

    // The shown records read next to it: the one before it, and when that
    // one is of another job (or there is none), the one after it. Every
    // record the chart shows has a bar (the whole build made one for each,
    // and none of them was written since), so they are the bars' records
    // read nearest to it: found by their places in the read order, without
    // stepping over the records the filter leaves out (at 20,000 tasks, most
    // of the table).
    const std::optional<std::size_t> addedAt = t.readPosition(added);
    if (!addedAt)
        return false;
    struct Neighbour {
        const TResourceAllocation* Bar = nullptr;
        std::uint32_t RecNo = 0;
        std::int32_t Key = 0;
        std::size_t At = 0;
    };
    std::optional<Neighbour> before, after;
    for (const auto& [bar, link] : chart.BarLinks) {
        const std::optional<std::size_t> at = link.RecNo == added ? std::nullopt : t.readPosition(link.RecNo);
        if (!at)
            return false;
        if (*at < *addedAt && (!before || *at > before->At))
            before = Neighbour{bar, link.RecNo, link.ChartsId, *at};
        else if (*at > *addedAt && (!after || *at < after->At))
            after = Neighbour{bar, link.RecNo, link.ChartsId, *at};
    }
    // The neighbour when it is a task of the new one's job, nullptr when it
    // is another job's or there is none; none when its record is not the
    // shown one its bar was made for.
    const auto nearestShown = [&](bool forward) -> std::optional<const Neighbour*> {
        const std::optional<Neighbour>& n = forward ? after : before;
        if (!n)
            return nullptr;
        try {
            t.goTo(n->RecNo);
        } catch (const db::DbError&) {
            return std::nullopt;
        }
        if (!shown() || keyOf() != n->Key || !t.recordPassesFilter())
            return std::nullopt;
        if (static_cast<std::int32_t>(fields.JID.asFloat()) != addedJob)
            return nullptr;
        return &*n;
    };
    // A neighbour whose record made its row, and where the row and its bar stand.
    int rowIndex = -1;
    std::ptrdiff_t barIndex = -1;
    const auto placeOf = [&](const Neighbour& n) {
        const auto ownRow = chart.RowIds.find(n.Bar->Resource());
        rowIndex = ctx_.RAC.IndexOf(n.Bar->Resource());
        barIndex = std::find(chart.ChartBars.begin(), chart.ChartBars.end(), n.Bar) - chart.ChartBars.begin();
        return ownRow != chart.RowIds.end() && ownRow->second == static_cast<double>(n.Key) && rowIndex >= 0
            && barIndex != static_cast<std::ptrdiff_t>(chart.ChartBars.size());
    };
    const std::optional<const Neighbour*> previous = nearestShown(false);
    if (!previous)
        return false;
    if (*previous != nullptr) {
        // After a task of its job: its row right after that task's.
        if (!placeOf(**previous))
            return false;
        ++rowIndex;
        ++barIndex;
    } else {
        // The first of its job's rows: the next shown task is of its job and
        // comes right after the job's heading, which the new row goes under.
        const std::optional<const Neighbour*> next = nearestShown(true);
        if (!next || *next == nullptr || !placeOf(**next) || rowIndex == 0
            || std::find(chart.HeadingRows.begin(), chart.HeadingRows.end(), ctx_.RAC.Resources(rowIndex - 1))
                == chart.HeadingRows.end())
            return false;
    }
    t.goTo(added);

    data::BusyScope busy(ctx_.UI);
    ctx_.RAC.BeginUpdate();
    ctx_.Controls.TaskControlsEnabled = false;
    lastBuild_.Valid = false;
    KeepSyncLevels([&] {
        db::WriteBatch batch;
        const TDateTime start = sd.asFloat();
        TDateTime end = ed.asFloat();
        if (end <= start)
            end = start + 1.0 / 24.0;
        // Under its job's heading, or the same job's row before it: no heading.
        chart.LastCaptionJob = addedJob;
        const std::string caption = RowCaption(fields);
        chart.LastCaptionJob = last.LastCaptionJob;
        TRACResource* row =
            ctx_.RAC.InsertResource(rowIndex, ToQString(caption),
                                    RowColour(static_cast<int>(fields.DGN.asFloat()), controls.ChartSortBy),
                                    chart::rsBlockArrow);
        TResourceAllocation* bar = row->AddSlot(start, end);
        bar->SetTag(0);
        chart.ChartBars.insert(chart.ChartBars.begin() + barIndex, bar);
        LinkBarToRecord(fields, bar, row);
        batch.commit();
    });
    dates_.FitChartPeriod(false, false);
    PushWrittenTimes();
    ctx_.RAC.EndUpdate();
    RefreshIfOpen(ctx_.Tables.ChartsTable);
    KeepLastBuild();
    return true;
}

void ChartBuilder::SaveAndClearAllocations(bool recompute)
{
    lastBuild_.Valid = false;
    try {
        WriteBackAllocations(recompute);
    } catch (...) {
        // Bars to be dropped go even when the tables cannot be read now:
        // kept, the next write-back would lay them over records that moved
        // under them.
        if (!recompute) {
            try {
                ClearAllocations();
            } catch (...) {
            }
        }
        throw;
    }
    ClearAllocations();
}

bool ChartBuilder::SaveAllocationsKeepingChart()
{
    // Only a chart the next saved task can join keeps its rows, and only
    // with no dependency set-up under way. Any other is cleared, as it
    // always was.
    const bool joinable = Joinable() && !ctx_.State.DependencySetupMode;
    if (WriteBackAllocations(true) || !joinable) {
        lastBuild_.Valid = false;
        ClearAllocations();
        return false;
    }
    RefreshIfOpen(ctx_.Tables.ChartsTable2);
    RefreshIfOpen(ctx_.Tables.ChartsTable);
    return true;
}

bool ChartBuilder::WriteBackAllocations(bool recompute)
{
    ChartTables& tables = ctx_.Tables;
    ChartState& chart = ctx_.Chart;
    bool wrote = false;
    std::optional<data::BusyScope> busy(std::in_place, ctx_.State);
    // The bars go; the picked one is known again by its record.
    if (const auto link = chart.BarLinks.find(chart.SelectedBar);
        chart.SelectedBar != nullptr && link != chart.BarLinks.end())
        chart.KeptPick = link->second;
    chart.SelectedBar = nullptr;
    chart.HighlightedBar = nullptr;
    ctx_.Controls.TaskControlsEnabled = false;
    for (db::Table* t : {&tables.ChartsTable5, &tables.ChartsTable4, &tables.ChartsTable3,
                         &tables.ChartsTable, &tables.ChartsTable2})
        RefreshIfOpen(*t);

    db::Table& t = tables.ChartsTable2;
    // What the bars give their records: new times (each laid on its crew's
    // calendar from where its bar starts) or a group's offset.
    struct Laid {
        std::uint32_t Recno = 0;
        std::int32_t Key = 0, Crew = 0;
        TDateTime Start = 0, End = 0;
        bool Times = false;
        std::optional<double> Offset;
    };
    std::vector<Laid> laid;
    if (recompute && t.active() && !chart.ChartBars.empty()) {
        // One pass in table order finds every bar's record: looking each one up
        // would read the table record by record.
        std::unordered_map<double, const TResourceAllocation*> barOf;
        barOf.reserve(chart.BarLinks.size());
        for (const auto& [bar, link] : chart.BarLinks)
            barOf.emplace(link.Ptr, bar);
        schedule::WorkingTimePass pass(ctx_.Time);
        db::Field hoursField = ScheduleItemField(t, &Item::HOURS), crew = ScheduleItemField(t, &Item::CREWID),
                  job = ScheduleItemField(t, &Item::JOB), offset = ScheduleItemField(t, &Item::OFFSET),
                  sd = ScheduleItemField(t, &Item::SD), ed = ScheduleItemField(t, &Item::ED),
                  sdd = ScheduleItemField(t, &Item::SDD), edd = ScheduleItemField(t, &Item::EDD),
                  ptr = ScheduleItemField(t, &Item::PTR), key = ScheduleItemField(t, &Item::CHARTSID);
        for (t.first(); !t.eof(); t.next()) {
            const double id = ptr.asFloat();
            if (id == 0)
                continue;
            const auto found = barOf.find(id);
            if (found == barOf.end() || job.asBoolean())
                continue;
            const TResourceAllocation* bar = found->second;
            if (static_cast<std::int32_t>(key.asFloat()) != chart.BarLinks[bar].ChartsId)
                continue;
            const float hours = static_cast<float>(hoursField.asFloat());
            Laid item;
            item.Recno = t.recNo();
            item.Key = chart.BarLinks[bar].ChartsId;
            item.Crew = static_cast<std::int32_t>(crew.asFloat());
            item.Start = bar->StartAt();
            item.End = ComputeTaskEnd(ctx_, item.Crew, item.Start, hours);
            // A record whose bar stands where it says and whose times hold
            // its hours on the calendar as it is keeps them: a Lengthen or a
            // drag that ended in time off (past the working day's end) was
            // said and stored so, and no page change or poll takes it back.
            // Only a calendar or holiday changed since, or a bar not written
            // yet, lays it again.
            if (!SameStoredInstant(ed.asFloat(), item.End) && SameStoredInstant(sd.asFloat(), bar->StartAt())
                && SameStoredInstant(ed.asFloat(), bar->EndAt())
                && std::abs(WorkingHoursBetween(ctx_, item.Crew, bar->StartAt(), bar->EndAt()) - hours)
                    < kSameHours) {
                item.Start = bar->StartAt();
                item.End = bar->EndAt();
            }
            // Only a group bar knows the offset; in any other order the
            // record keeps its own, or the group would fall apart.
            if (CarriesOffset(bar) && !SameStoredNumber(offset.asFloat(), CarriedOffsetOf(bar)))
                item.Offset = CarriedOffsetOf(bar);
            // Most bars were not touched since the build: their records stay as they are.
            item.Times = !(SameStoredInstant(sd.asFloat(), item.Start) && SameStoredInstant(ed.asFloat(), item.End)
                           && sdd.asDate() == DatePart(item.Start) && edd.asDate() == DatePart(item.End));
            if (item.Times || item.Offset)
                laid.push_back(item);
        }
    }
    bool refused = false;
    if (!laid.empty()) {
        // New times are a move like any other (a calendar or a holiday
        // changed since the record was laid, a bar not written yet): judged
        // where they land against the other tasks of the task's crews, here
        // and in the shared schedule, and against the bars laid before it
        // here, then written and pushed, in one take of the network lock. A
        // record whose new times would meet another task keeps its own.
        ctx_.Schedule.BookUnderLock([&] {
            {
                db::WriteBatch batch;  // the moved bars' records in one write
                db::EditingPass editing(t);
                // The spans laid so far, by crew: a bar can meet only its own
                // crew's, and a first open lays every bar of the schedule.
                std::unordered_map<std::int32_t, std::vector<std::pair<TDateTime, TDateTime>>> placed;
                db::Field offset = ScheduleItemField(t, &Item::OFFSET);
                for (const Laid& item : laid) {
                    bool times = item.Times;
                    if (times) {
                        const TDateTime start = data::RoundUpToQuarterHour(item.Start);
                        const TDateTime end = data::RoundUpToQuarterHour(item.End);
                        bool free = ResourcesAreFree(ctx_, item.Crew, start, end, item.Key);
                        auto& crewPlaced = placed[item.Crew];
                        if (free)
                            free = std::none_of(crewPlaced.begin(), crewPlaced.end(), [&](const auto& span) {
                                return SpansOverlap(start, end, span.first, span.second);
                            });
                        if (free) {
                            crewPlaced.emplace_back(start, end);
                        } else {
                            times = false;
                            refused = true;
                        }
                    }
                    if (!times && !item.Offset)
                        continue;
                    t.goTo(item.Recno);
                    t.edit();
                    if (item.Offset)
                        offset.setAsFloat(*item.Offset);
                    if (times)
                        WriteTaskPeriod(t, item.Start, item.End);
                    t.post();
                    writtenTimes_.insert(item.Key);
                    wrote = true;
                }
                batch.commit();
            }
            PushWrittenTimes();
        });
    }
    for (TResourceAllocation* bar : chart.ChartBars)
        if (CarriesOffset(bar))
            bar->SetTag(0);
    chart.Offsets.clear();

    busy.reset();
    if (refused) {
        // Said once the lock is free, as a refused drag says it.
        data::SayRefusal(ctx_.UI, kResourceConflict);
    }
    return wrote;
}

void ChartBuilder::ClearAllocations()
{
    ChartTables& tables = ctx_.Tables;
    ChartState& chart = ctx_.Chart;
    chart.LastCaptionJob = 0;
    chart.ChartBars.clear();
    chart.HeadingRows.clear();
    chart.HeadingCaptions.clear();
    chart.BarLinks.clear();
    chart.RowIds.clear();
    chart.ChainRows.clear();
    ctx_.RAC.Clear();
    chart.LastGroupBar = nullptr;
    RefreshIfOpen(tables.ChartsTable2);
    RefreshIfOpen(tables.ChartsTable);
}

void ChartBuilder::UpdateJobSummaries()
{
    ChartTables& tables = ctx_.Tables;
    db::Table& charts = tables.ChartsTable2;
    db::Table& jobs = tables.JobsTable2;
    if (!charts.active() || !jobs.active())
        return;
    data::BusyScope busy(ctx_.State);

    // One pass over the working copy gives every job its sums.
    std::unordered_map<std::int32_t, JobTotals> totals;
    {
        db::Field jid = ScheduleItemField(charts, &Item::JID), job = ScheduleItemField(charts, &Item::JOB),
                  hours = ScheduleItemField(charts, &Item::HOURS),
                  cost = ScheduleItemField(charts, &Item::COST), sd = ScheduleItemField(charts, &Item::SD),
                  ed = ScheduleItemField(charts, &Item::ED), tid = ScheduleItemField(charts, &Item::TID),
                  key = ScheduleItemField(charts, &Item::CHARTSID),
                  sdd = ScheduleItemField(charts, &Item::SDD), edd = ScheduleItemField(charts, &Item::EDD),
                  totalCost = ScheduleItemField(charts, &Item::TCOST);
        for (charts.first(); !charts.eof(); charts.next()) {
            JobTotals& sums = totals[static_cast<std::int32_t>(jid.asFloat())];
            const auto chartsId = static_cast<std::int32_t>(key.asFloat());
            if (job.asBoolean()) {
                sums.SummaryKey = static_cast<std::int32_t>(tid.asFloat());
                sums.SummaryRecNo = charts.recNo();
                sums.StoredStart = sd.asFloat();
                sums.StoredEnd = ed.asFloat();
                sums.StoredStartDate = sdd.asDate();
                sums.StoredEndDate = edd.asDate();
                sums.StoredHours = hours.asFloat();
                sums.StoredCost = totalCost.asFloat();
                sums.Records.emplace_back(chartsId, true);
                continue;
            }
            const float h = static_cast<float>(hours.asFloat());
            const double rate = cost.asFloat();
            const TDateTime start = sd.asFloat();
            const TDateTime end = ed.asFloat();
            if (!sums.HasTask) {
                sums.HasTask = true;
                sums.Earliest = start;
                sums.Latest = end;
            }
            sums.Hours += h;
            sums.Cost += ToCurrency(h) * ToCurrency(rate) / 10000;
            sums.LastRate = static_cast<double>(ToCurrency(rate)) / 10000.0;
            if (start < sums.Earliest)
                sums.Earliest = start;
            if (end > sums.Latest)
                sums.Latest = end;
            sums.Records.emplace_back(chartsId, false);
        }
    }

    // The summaries and assignment rows of every job in one write.
    db::WriteBatch batch;
    AssignmentIndex assignments(tables.ICrewsTable2);
    for (jobs.first(); !jobs.eof(); jobs.next()) {
        const std::int32_t jobId = IntField(jobs, "JID");
        const auto found = totals.find(jobId);
        // A job without tasks has no period to summarise.
        if (found == totals.end() || !found->second.HasTask)
            continue;
        JobTotals& sums = found->second;
        ctx_.State.AverageRate = sums.LastRate;
        const double cost = static_cast<double>(sums.Cost) / 10000.0;

        if (sums.SummaryKey > 0) {
            if (!sums.SummaryCurrent(cost)) {
                charts.goTo(sums.SummaryRecNo);
                charts.edit();
                WriteTaskPeriod(charts, sums.Earliest, sums.Latest);
                ScheduleItemField(charts, &Item::HOURS).setAsFloat(sums.Hours);
                ScheduleItemField(charts, &Item::TCOST).setAsCurrency(cost);
                charts.post();
            }
            std::int32_t summaryId = 0;
            for (const auto& [key, isSummary] : sums.Records)
                if (isSummary)
                    summaryId = key;
            for (const auto& [key, isSummary] : sums.Records) {
                std::vector<AssignmentIndex::Row>* rows = assignments.RowsOf(key);
                if (rows == nullptr)
                    continue;
                if (!isSummary) {
                    // One missing job row is added per task and build.
                    for (std::size_t i = 0; i < rows->size(); ++i) {
                        const AssignmentIndex::Row row = (*rows)[i];
                        if (row.Deleted || assignments.Has(row.CrewId, jobId, true))
                            continue;
                        assignments.Append(ctx_.State.Keys, tables.ICrewsTable3, summaryId, row.CrewId,
                                           jobId);
                        break;
                    }
                } else {
                    for (AssignmentIndex::Row& row : *rows)
                        if (!row.Deleted && !assignments.Has(row.CrewId, jobId, false))
                            assignments.Delete(row);
                }
            }
        } else {
            const std::int32_t summaryId = data::UniqueKeyValue(ctx_.State.Keys, charts, "CHARTSID");
            {
                JobSummaryRow row;
                row.ChartsId = summaryId;
                row.CustomerName = data::TrimBlanks(jobs.fieldByName("CUSTNAME").asString());
                row.JobName = data::TrimBlanks(jobs.fieldByName("DESC").asString());
                row.Description = row.JobName;
                row.Start = sums.Earliest;
                row.End = sums.Latest;
                row.Hours = sums.Hours;
                row.Rate = ctx_.State.AverageRate;
                row.TotalCost = cost;
                row.JobId = jobId;
                row.CustomerId = IntField(jobs, "CID");
                // A refused summary has no key for assignment rows to name.
                if (!ctx_.Schedule.AddTaskToSchedule(row))
                    continue;
            }
            for (const auto& [key, isSummary] : sums.Records) {
                std::vector<AssignmentIndex::Row>* rows = isSummary ? nullptr : assignments.RowsOf(key);
                if (rows == nullptr)
                    continue;
                for (std::size_t i = 0; i < rows->size(); ++i) {
                    const AssignmentIndex::Row row = (*rows)[i];
                    if (row.Deleted)
                        continue;
                    if (assignments.Has(row.CrewId, jobId, true))
                        break;
                    assignments.Append(ctx_.State.Keys, tables.ICrewsTable3, summaryId, row.CrewId, jobId);
                }
            }
        }
    }
    batch.commit();
    RefreshIfOpen(tables.ICrewsTable3);
    RefreshIfOpen(charts);
    RefreshIfOpen(tables.ChartsTable);
}

void ChartBuilder::SortWorkTables()
{
    ChartTables& tables = ctx_.Tables;
    const std::vector<int> fields = SortFields(ctx_.Controls.ChartSortBy);
    if (fields.empty() || !tables.ChartsTable4.active())
        return;
    const std::filesystem::path file(tables.ChartsTable4.path());
    if (sortOrder_.InOrder(file, fields))
        return;
    data::BusyScope busy(ctx_.State);

    // Sorting moves records, it changes none: each cursor stands on the
    // record it stood on again, found by its key (a new task's editor
    // proposes its start from the current record of the tasks grid).
    KeepSyncLevels([&] {
        std::unordered_set<db::Table*> wasOpen;
        std::unordered_map<db::Table*, std::int32_t> stoodOn;
        for (db::Table* t : CursorsToClose(tables)) {
            if (!t->active())
                continue;
            wasOpen.insert(t);
            t->refresh();
            if (t->recNo() != 0 && !t->isEmpty())
                stoodOn[t] = ScheduleItemField(*t, &Item::CHARTSID).asInteger();
            t->close();
        }
        bool sorted = false;
        try {
            ++sorts_;
            db::SortTableKeptInOrder(file.parent_path().string(), file.filename().string(), fields);
            sorted = true;
        } catch (const db::DbError& e) {
            ctx_.UI.ShowMessage(e.what(), "Dbi error", data::MessageIcon::Stop);
        }
        for (db::Table* t : CursorsToOpen(tables)) {
            if (wasOpen.count(t) == 0)
                continue;
            t->open();
            if (const auto key = stoodOn.find(t); key != stoodOn.end() && key->second != 0)
                data::LocateScheduleItem(*t, key->second);
        }
        // Read whole again, the sorted file would cost the next check (the
        // first task saved, when the chart was built for it) what the sort's
        // own walk already did. Noted once the cursors hold the file, whose
        // writes from now on the next check looks at.
        if (sorted)
            sortOrder_.NoteSorted(file, fields);
    });
    RefreshIfOpen(tables.ChartsTable);
}

void ChartBuilder::PushWrittenTimes()
{
    // Taken first: a failed push is not tried again by every later build; the
    // next push of the whole working copy carries the records.
    const std::set<std::int32_t> keys = std::move(writtenTimes_);
    writtenTimes_.clear();
    if (keys.empty())
        return;
    ctx_.Schedule.PushChartRecords(keys);
}

void ChartBuilder::PushMovedTask(std::int32_t key)
{
    writtenTimes_.erase(key);
    if (writtenTimes_.empty()) {
        ctx_.Schedule.PushChartRecord(key);
        return;
    }
    // The group in one write: a stop between two would leave the moved task
    // shared and the tasks after it not.
    writtenTimes_.insert(key);
    PushWrittenTimes();
}

void ChartBuilder::ForgetWrittenTimes(const std::vector<std::int32_t>& keys)
{
    for (const std::int32_t key : keys)
        writtenTimes_.erase(key);
}

void ChartBuilder::KeepSyncLevels(const std::function<void()>& change)
{
    ctx_.Schedule.KeepSyncLevels(change);
}

TResourceAllocation* ChartBuilder::RegisterBar(TResourceAllocation* bar)
{
    if (bar == nullptr)
        return nullptr;
    ctx_.Chart.ChartBars.push_back(bar);
    bar->SetTag(0);
    return bar;
}

void ChartBuilder::PopulateChart(bool isJob, TDateTime start, TDateTime end)
{
    PopulateChart(WorkFields(ctx_.Tables.ChartsTable3), isJob, start, end);
}

void ChartBuilder::PopulateChart(const WorkFields& f, bool isJob, TDateTime start, TDateTime end)
{
    ChartState& chart = ctx_.Chart;
    const auto dgn = static_cast<int>(f.DGN.asFloat());
    const TColor colour = RowColour(dgn, ctx_.Controls.ChartSortBy);

    TResourceAllocation* bar = nullptr;
    const auto series = static_cast<std::int32_t>(f.CHAIN.asFloat());
    if (series > 0 && dgn == 0) {
        const auto shared = chart.ChainRows.find(series);
        if (shared != chart.ChainRows.end())
            bar = AddBarToRow(shared->second, start, end);
    }
    if (bar == nullptr)
        bar = AddRowWithBar(RowCaption(f), colour, isJob, start, end);
    TRACResource* row = bar->Resource();
    if (series > 0)
        chart.ChainRows.emplace(series, row);

    if (ctx_.Controls.ChartSortBy == kSortByDependentGroup) {
        if (dgn == 1) {
            chart.LastGroupBar = bar;
        } else if (dgn > 1) {
            if (chart.LastGroupBar != nullptr)
                chart.LastGroupBar->SetAnyObject(bar);
            SetCarriedOffset(chart, bar, f.OFFSET.asFloat());
            chart.LastGroupBar = bar;
        }
    }

    LinkBarToRecord(f, bar, row);
}

void ChartBuilder::LinkBarToRecord(const WorkFields& f, TResourceAllocation* bar, TRACResource* row)
{
    // The bar and its row are known by the record's key; the record keeps
    // both numbers (a row takes the key of its first bar).
    ChartState& chart = ctx_.Chart;
    const auto key = static_cast<std::int32_t>(f.CHARTSID.asFloat());
    const double barId = key;
    const double rowId = chart.RowIds.emplace(row, barId).first->second;
    chart.BarLinks[bar] = {barId, key, f.Table.recNo(), static_cast<std::int32_t>(f.CREWID.asFloat())};
    if (f.PTR.asFloat() != barId || f.RESOURCE.asFloat() != rowId) {
        f.Table.edit();
        db::Field ptr = f.PTR, rowField = f.RESOURCE;
        ptr.setAsFloat(barId);
        rowField.setAsFloat(rowId);
        f.Table.post();
    }
}

std::string ChartBuilder::RowCaption(db::Table& table)
{
    return RowCaption(WorkFields(table));
}

std::string ChartBuilder::RowCaption(const WorkFields& f)
{
    ChartTables& tables = ctx_.Tables;
    const bool isJob = f.JOB.asBoolean();
    const std::string desc = data::TrimBlanks(f.DESC.asString());
    const auto jobId = static_cast<std::int32_t>(f.JID.asFloat());
    const auto crewId = static_cast<std::int32_t>(f.CREWID.asFloat());

    if (jobId != ctx_.Chart.LastCaptionJob) {
        ctx_.Chart.LastCaptionJob = jobId;
        if (const std::optional<JobHeading> found = HeadingOfJob(jobId)) {
            std::string heading = found->Customer;
            if (!isJob)
                heading += " : " + found->Job;
            AddHeadingRow(heading, kGroupDependentColour);
        }
    }
    if (!isJob && ctx_.Controls.ResourceCaptionMode == 1
        && tables.CrewsTable.locate("CREWID", db::Value(static_cast<double>(crewId))))
        return data::TrimBlanks(tables.CrewsTable.fieldByName("DESC").asString()) + " : " + desc;
    return desc;
}

std::optional<ChartBuilder::JobHeading> ChartBuilder::LocateJobHeading(std::int32_t jobId)
{
    ChartTables& tables = ctx_.Tables;
    if (!tables.JobsTable.locate("JID", db::Value(static_cast<double>(jobId)))
        || !tables.CustomersTable2.locate("CID", tables.JobsTable.fieldByName("CID").value()))
        return std::nullopt;
    return JobHeading{data::TrimBlanks(tables.CustomersTable2.fieldByName("NAME").asString()),
                      data::TrimBlanks(tables.JobsTable.fieldByName("DESC").asString())};
}

std::optional<ChartBuilder::JobHeading> ChartBuilder::HeadingOfJob(std::int32_t jobId)
{
    if (!headings_)
        return LocateJobHeading(jobId);
    lastHeadingJob_ = jobId;
    const auto kept = headings_->find(jobId);
    lastHeadingKept_ = kept != headings_->end();
    if (lastHeadingKept_)
        return kept->second;
    return headings_->emplace(jobId, LocateJobHeading(jobId)).first->second;
}

ChartBuilder::HeadingPass::HeadingPass(ChartBuilder& builder) : builder_(builder)
{
    builder_.headings_.emplace();
    builder_.lastHeadingKept_ = false;
}

ChartBuilder::HeadingPass::~HeadingPass()
{
    const bool relocate = builder_.lastHeadingKept_;
    builder_.headings_.reset();
    builder_.lastHeadingKept_ = false;
    if (!relocate)
        return;
    try {
        builder_.LocateJobHeading(builder_.lastHeadingJob_);
    } catch (...) {
        // Only where the cursors rest is at stake; the build stands.
    }
}

TRACResource* ChartBuilder::AddHeadingRow(const std::string& caption, TColor colour)
{
    ctx_.RAC.BeginUpdate();
    TRACResource* row = ctx_.RAC.AddResource(QString(), colour, chart::rsBlockArrow);
    ctx_.Chart.HeadingRows.push_back(row);
    ctx_.Chart.HeadingCaptions.push_back(caption);
    ctx_.RAC.EndUpdate();
    return row;
}

TResourceAllocation* ChartBuilder::AddRowWithBar(const std::string& caption, TColor colour, bool isJob,
                                                 TDateTime start, TDateTime end)
{
    ctx_.RAC.BeginUpdate();
    TRACResource* row =
        ctx_.RAC.AddResource(ToQString(caption), colour, isJob ? chart::rsPointedBlock : chart::rsBlockArrow);
    TResourceAllocation* bar = RegisterBar(row->AddSlot(start, end));
    ctx_.RAC.EndUpdate();
    return bar;
}

TResourceAllocation* ChartBuilder::AddBarToRow(TRACResource* row, TDateTime start, TDateTime end)
{
    try {
        return RegisterBar(row->AddSlot(start, end));
    } catch (const chart::EBadValueException&) {
        return nullptr;
    }
}

void ChartBuilder::AlignLinkedBars(TResourceAllocation* bar)
{
    // A chain that leads back to a bar already placed would never end.
    std::unordered_set<const TResourceAllocation*> visited{bar};
    TResourceAllocation* previous = bar;
    for (TResourceAllocation* next = NextGroupBar(previous); next != nullptr && visited.insert(next).second;
         next = NextGroupBar(previous)) {
        AlignLinkedBar(previous, next);
        previous = next;
    }
}

std::optional<std::pair<TDateTime, TDateTime>> ChartBuilder::AlignedTimes(TDateTime previousStart,
                                                                          TDateTime previousEnd,
                                                                          const TResourceAllocation* next)
{
    db::Table& t = ctx_.Tables.ChartsTable2;
    if (!LocateBarRecord(ctx_, t, next))
        return std::nullopt;
    const std::int32_t crewId = IntField(t, &Item::CREWID);
    const bool fromStart = ScheduleItemField(t, &Item::USED).asBoolean();
    const float hours = static_cast<float>(ScheduleItemField(t, &Item::HOURS).asFloat());
    TDateTime start = (fromStart ? previousStart : previousEnd) + CarriedOffsetOf(next);
    const TDateTime end = ComputeTaskEnd(ctx_, crewId, start, hours);
    return std::pair{start, end};
}

bool ChartBuilder::RecordHolds(TDateTime start, TDateTime end)
{
    db::Table& t = ctx_.Tables.ChartsTable2;
    return SameStoredInstant(ScheduleItemField(t, &Item::SD).asFloat(), start)
        && SameStoredInstant(ScheduleItemField(t, &Item::ED).asFloat(), end)
        && ScheduleItemField(t, &Item::SDD).asDate() == DatePart(start)
        && ScheduleItemField(t, &Item::EDD).asDate() == DatePart(end);
}

bool ChartBuilder::AlignmentMovesARecord(const std::unordered_set<const TResourceAllocation*>& linked)
{
    for (const TResourceAllocation* bar : ctx_.Chart.ChartBars) {
        if (linked.count(bar) != 0)
            continue;
        std::unordered_set<const TResourceAllocation*> visited{bar};
        TDateTime start = bar->StartAt(), end = bar->EndAt();
        for (const TResourceAllocation* next = NextGroupBar(bar); next != nullptr && visited.insert(next).second;
             next = NextGroupBar(next)) {
            const auto at = AlignedTimes(start, end, next);
            if (!at) {
                start = next->StartAt();
                end = next->EndAt();
                continue;
            }
            if (!RecordHolds(at->first, at->second))
                return true;
            std::tie(start, end) = *at;
        }
    }
    return false;
}

void ChartBuilder::AlignLinkedBar(TResourceAllocation* previous, TResourceAllocation* next)
{
    const auto at = AlignedTimes(previous->StartAt(), previous->EndAt(), next);
    if (!at)
        return;
    const auto [start, end] = *at;
    db::Table& t = ctx_.Tables.ChartsTable2;
    if (RecordHolds(start, end)) {
        dates_.SetAllocationTimes(next, true, start, end);
        return;
    }
    // A move like any other: where it lands the task must meet no other
    // task of its crews. One that would keeps its record's times, and its
    // bar shows them; the tasks after it follow from there.
    const std::int32_t chartsId = IntField(t, &Item::CHARTSID);
    if (!ResourcesAreFree(ctx_, IntField(t, &Item::CREWID), data::RoundUpToQuarterHour(start),
                          data::RoundUpToQuarterHour(end), chartsId)) {
        alignmentRefused_ = true;
        return;
    }
    LocateBarRecord(ctx_, t, next);
    dates_.SetAllocationTimes(next, true, start, end);
    t.edit();
    WriteTaskPeriod(t, start, end);
    t.post();
    writtenTimes_.insert(chartsId);
}

float ChartBuilder::MoveTaskWithGroup(bool keepHours, TResourceAllocation* bar)
{
    // The linked bars where they stand, to go back there with the task's.
    std::vector<std::pair<TResourceAllocation*, std::pair<TDateTime, TDateTime>>> linked;
    std::unordered_set<const TResourceAllocation*> visited{bar};
    for (TResourceAllocation* next = NextGroupBar(bar); next != nullptr && visited.insert(next).second;
         next = NextGroupBar(next))
        linked.push_back({next, {next->StartAt(), next->EndAt()}});
    const std::set<std::int32_t> waiting = writtenTimes_;
    float hours = 0;
    try {
        db::WriteBatch batch;
        hours = RecalcTaskTimes(keepHours, bar);
        if (hours > 0)
            AlignLinkedBars(bar);
        batch.commit();
    } catch (const db::DbError& e) {
        SettleFailedBarWrite(ctx_.Tables.ChartsTable2, e, [&] {
            dates_.SetAllocationTimes(bar, true, ctx_.Chart.DragSavedStart, ctx_.Chart.DragSavedEnd);
            for (const auto& [next, at] : linked)
                dates_.SetAllocationTimes(next, true, at.first, at.second);
            writtenTimes_ = waiting;
        });
        throw;
    }
    return hours;
}

// The times AlignLinkedBars will give the bars linked after `bar` once it
// stands at start..end, each checked on its own resources before anything
// of the group is written. Leaves ChartsTable2 on another record.
bool ChartBuilder::FollowersAreFree(const TResourceAllocation* bar, TDateTime start, TDateTime end)
{
    db::Table& t = ctx_.Tables.ChartsTable2;
    std::unordered_set<const TResourceAllocation*> visited{bar};
    for (const TResourceAllocation* next = NextGroupBar(bar); next != nullptr && visited.insert(next).second;
         next = NextGroupBar(next)) {
        if (!LocateBarRecord(ctx_, t, next))
            return true;  // the alignment stops here too
        const std::int32_t crewId = IntField(t, &Item::CREWID);
        const bool fromStart = ScheduleItemField(t, &Item::USED).asBoolean();
        const float hours = static_cast<float>(ScheduleItemField(t, &Item::HOURS).asFloat());
        TDateTime nextStart = (fromStart ? start : end) + CarriedOffsetOf(next);
        const TDateTime nextEnd = ComputeTaskEnd(ctx_, crewId, nextStart, hours);
        followerOutOfDates_ = OutOfTaskDatesText("A task linked after it", nextStart, nextEnd);
        if (!followerOutOfDates_.empty())
            return false;
        if (!ResourcesAreFree(ctx_, crewId, nextStart, nextEnd, IntField(t, &Item::CHARTSID)))
            return false;
        start = nextStart;
        end = nextEnd;
    }
    return true;
}

// Stored so, the task held dates its own editor refuses.
std::string ChartBuilder::OutOfTaskDatesText(const char* which, TDateTime start, TDateTime end)
{
    if (!data::IsTaskDate(start))
        return std::string(which) + " would start before " + locale::DateToStr(data::FirstTaskDate())
            + ", the first date a task can take";
    if (!data::IsTaskDate(data::RoundUpToQuarterHour(end)))
        return std::string(which) + " would end after " + locale::DateToStr(data::LastTaskDate())
            + ", the last date a task can take";
    return {};
}

float ChartBuilder::RecalcTaskTimes(bool keepHours, TResourceAllocation* bar)
{
    db::Table& t = ctx_.Tables.ChartsTable2;
    if (!LocateBarRecord(ctx_, t, bar))
        return 0;
    const std::int32_t chartsId = IntField(t, &Item::CHARTSID);
    const std::int32_t crewId = IntField(t, &Item::CREWID);
    ctx_.State.UpdateCounter = static_cast<float>(
        data::NextUpdateCount(static_cast<float>(ScheduleItemField(t, &Item::UPDATE).asFloat())));

    TDateTime start = bar->StartAt();
    TDateTime end = bar->EndAt();
    const TDateTime drawnStart = start, drawnEnd = end;
    float hours = 0;
    if (keepHours) {
        hours = static_cast<float>(ScheduleItemField(t, &Item::HOURS).asFloat());
        end = ComputeTaskEnd(ctx_, crewId, start, hours);
    } else {
        hours = WorkingHoursBetween(ctx_, crewId, start, end);
    }
    // A task lies within the dates a task can take, and so do the tasks
    // linked after it. Every gesture that lands here puts the bar back on
    // the refusal, as on the ones below.
    followerOutOfDates_.clear();
    if (const std::string outside = OutOfTaskDatesText("The task", start, end); !outside.empty()) {
        data::SayRefusal(ctx_.UI, outside);
        return 0;
    }
    // Checked on the times the record gets (hours kept over a night or a
    // weekend carry it past the bar drawn, onto the next task of the crew)
    // and on the bar as the user drew it: a drop drawn over another task of
    // the crew is no place the user chose free, wherever laying would take it.
    const bool drawnFree =
        !keepHours || ResourcesAreFree(ctx_, crewId, drawnStart, drawnEnd, chartsId);
    if (!drawnFree || !ResourcesAreFree(ctx_, crewId, start, end, chartsId)
        || !FollowersAreFree(bar, start, end)) {
        // Every gesture that lands here (a drag, a held nudge button, their
        // keys) is refused by the bar going back; the status bar says why.
        data::SayRefusal(ctx_.UI, followerOutOfDates_.empty() ? std::string(kResourceConflict)
                                                              : followerOutOfDates_);
        return 0;
    }
    LocateBarRecord(ctx_, t, bar);
    // A task with no working hours would collapse at the next write-back:
    // leave the record as it is and let the caller put the bar back, saying
    // why as the refusal above does.
    if (hours <= 0) {
        data::SayRefusal(ctx_.UI, kNoWorkingHours);
        return 0;
    }
    // The row refuses times over another bar of it (an occurrence of the
    // series, which may be another crew's): nothing is written, and the
    // caller must not take the move as made.
    if (!dates_.SetAllocationTimes(bar, true, start, end)) {
        dates_.SetAllocationTimes(bar, true, ctx_.Chart.DragSavedStart, ctx_.Chart.DragSavedEnd);
        data::SayRefusal(ctx_.UI, kResourceConflict);
        return 0;
    }
    try {
        t.edit();
        if (CarriesOffset(bar))
            ScheduleItemField(t, &Item::OFFSET).setAsFloat(CarriedOffsetOf(bar));
        WriteTaskPeriod(t, start, end);
        ScheduleItemField(t, &Item::HOURS).setAsFloat(hours);
        ScheduleItemField(t, &Item::UPDATE).setAsFloat(ctx_.State.UpdateCounter);
        t.post();
    } catch (const db::DbError& e) {
        // A write the next open completes leaves the bar where the record
        // will stand, for the caller to send on, and the cursor reads the
        // record as completed from now on (held as it was read, its next
        // write would be refused). Any other leaves the record as it was,
        // and so the bar: kept where it was dropped, the next write-back
        // would lay it over the record after all.
        SettleFailedBarWrite(t, e, [&] {
            dates_.SetAllocationTimes(bar, true, ctx_.Chart.DragSavedStart, ctx_.Chart.DragSavedEnd);
        });
        throw;
    }
    return hours;
}

}  // namespace tw::visualize
