#include "schedule/visualize/chartadjust.h"

#include "data/quartergrid.h"
#include "data/records/scheduleitemrecord.h"
#include "platform/datetime/datetime.h"
#include "platform/db/table.h"
#include "schedule/visualize/pagesupport.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace tw::visualize {

namespace {
constexpr double kNudgeStep = data::kQuarterHour;
constexpr double kSmallestZoomSpan = data::kQuarterHour;
}  // namespace

void ChartAdjuster::DecreScheduleClick()
{
    NudgeSelectedBar(Nudge::Compress);
}
void ChartAdjuster::IncreScheduleClick()
{
    NudgeSelectedBar(Nudge::Lengthen);
}
void ChartAdjuster::MoveTaskLeftClick()
{
    NudgeSelectedBar(Nudge::Left);
}
void ChartAdjuster::MoveTaskRightClick()
{
    NudgeSelectedBar(Nudge::Right);
}

void ChartAdjuster::StopMicroAdjust()
{
    ctx_.View.StopMicroAdjust();
}

void ChartAdjuster::NudgeSelectedBar(Nudge nudge)
{
    TResourceAllocation* bar = ctx_.Chart.SelectedBar;
    if (ctx_.State.DependencySetupMode || ctx_.State.ReadOnlyCopy || bar == nullptr)
        return;
    StopMicroAdjust();
    ChartState& chart = ctx_.Chart;
    chart.DragSavedStart = bar->StartAt();
    chart.DragSavedEnd = bar->EndAt();

    if (!ctx_.State.NudgePending)
        KeepNudgeOrigin(bar);

    TDateTime start = chart.DragSavedStart;
    TDateTime end = chart.DragSavedEnd;
    switch (nudge) {
    case Nudge::Compress:
        // A task never becomes shorter than one step.
        if (end - kNudgeStep - start >= kNudgeStep - 1e-9)
            end -= kNudgeStep;
        break;
    case Nudge::Lengthen: end += kNudgeStep; break;
    case Nudge::Left: {
        const TDateTime earlier = StepBackOntoWorkingTime(bar, start);
        end -= start - earlier;
        start = earlier;
        break;
    }
    case Nudge::Right:
        start += kNudgeStep;
        end += kNudgeStep;
        break;
    }
    // A refused step is put back; the steps of the burst before it still
    // wait for the timer to write them.
    const auto refuse = [&] {
        dates_.SetAllocationTimes(bar, true, chart.DragSavedStart, chart.DragSavedEnd);
        if (ctx_.State.NudgePending)
            ctx_.View.StartMicroAdjust();
    };
    if (!dates_.SetAllocationTimes(bar, true, start, end)) {
        refuse();
        return;
    }
    // The bar knows its record's key: a step the next open completes may
    // leave the record unreadable until then.
    const auto awaitTimer = [&] {
        if (const auto link = ctx_.Chart.BarLinks.find(bar); link != ctx_.Chart.BarLinks.end())
            nudgedTask_ = link->second.ChartsId;
        ctx_.State.NudgePending = true;
        ctx_.View.StartMicroAdjust();
    };
    const bool move = nudge == Nudge::Left || nudge == Nudge::Right;
    float hours = 0;
    try {
        hours = builder_.MoveTaskWithGroup(move, bar);
    } catch (const db::DbError& e) {
        // A step the next open completes is sent as a written one is; one
        // not written leaves the steps before it to the timer.
        if (db::CompletedAtNextOpen(e))
            awaitTimer();
        else if (ctx_.State.NudgePending)
            ctx_.View.StartMicroAdjust();
        throw;
    }
    if (hours <= 0) {
        refuse();
        return;
    }
    KeepInView(bar, nudge);
    status_.WriteTaskTimes(bar, hours);
    awaitTimer();
}

// A moved task starts on the first working quarter hour at or after the
// step, so a step back into down time (before the day's start, over a break,
// a weekend or a holiday) would land where the task already stood, and Move
// left would stay put without a word. It steps on back to the last working
// quarter hour before the task's start instead, as Move right steps forward
// over the same time. A resource whose calendar leaves no working quarter
// hour within a year takes the plain step, which the recalculation refuses.
TDateTime ChartAdjuster::StepBackOntoWorkingTime(const TResourceAllocation* bar, TDateTime start)
{
    const auto link = ctx_.Chart.BarLinks.find(bar);
    TDateTime step = start - kNudgeStep;
    if (link == ctx_.Chart.BarLinks.end())
        return step;
    const TDateTime from = data::RoundUpToQuarterHour(start);
    constexpr int kQuartersInAYear = 366 * 96;
    for (int i = 0; i < kQuartersInAYear; ++i) {
        const TDateTime candidate = from - (i + 1) * kNudgeStep;
        TDateTime laid = candidate;
        ComputeTaskEnd(ctx_, link->second.CrewId, laid, 0.25f);
        if (laid < from - 1e-9)
            return i == 0 ? step : candidate;
    }
    return step;
}

// A held button moves the bar on and on; the chart follows it as it follows
// a bar dragged under the mouse. Once the bar's moving edge leaves the period
// shown, the period moves with its length kept, the edge a tenth of the way
// in from that side; a bar too long for that keeps its other end in sight,
// and one longer than the period its moving edge.
void ChartAdjuster::KeepInView(const TResourceAllocation* bar, Nudge nudge)
{
    const TDateTime shownStart = ctx_.RAC.StartAt();
    const double span = ctx_.RAC.EndAt() - shownStart;
    TDateTime start = shownStart;
    if (nudge == Nudge::Left && bar->StartAt() < shownStart)
        start = std::min(bar->StartAt(), std::max(bar->StartAt() - span / 10, bar->EndAt() - span));
    else if ((nudge == Nudge::Right || nudge == Nudge::Lengthen) && bar->EndAt() > shownStart + span)
        start = std::max(bar->EndAt() - span, std::min(bar->EndAt() + span / 10 - span, bar->StartAt()));
    else
        return;
    dates_.SetChartDateRange(true, start, start + span);
    dates_.SetChartPeriod(start, start + span);
}

void ChartAdjuster::MicroAdjustTimer()
{
    StopMicroAdjust();
    if (!ctx_.State.NudgePending)
        return;
    ctx_.State.NudgePending = false;
    if (nudgedTask_ == 0)
        return;
    TResourceAllocation* bar = origin_.Bar;
    const auto& bars = ctx_.Chart.ChartBars;
    const auto link = ctx_.Chart.BarLinks.find(bar);
    if (std::find(bars.begin(), bars.end(), bar) == bars.end() || link == ctx_.Chart.BarLinks.end()
        || link->second.ChartsId != nudgedTask_)
        bar = nullptr;  // a build since let the bar go; its record is checked alone
    // Checked again, written and pushed in one take of the lock: another
    // workstation's booking in the second since the last step comes before
    // or after, never between.
    try {
        ctx_.Schedule.BookUnderLock([&] {
            // Deleted on another workstation since the burst began: it is
            // put back here as well, and the next poll takes it off.
            if (ctx_.Schedule.DeletedElsewhere(nudgedTask_)) {
                PutNudgedTaskBack(bar);
                data::SayRefusal(ctx_.UI, kDeletedElsewhere);
                return;
            }
            if (!NudgedTimesAreFree(bar)) {
                PutNudgedTaskBack(bar);
                data::SayRefusal(ctx_.UI, kResourceConflict);
                return;
            }
            builder_.PushMovedTask(nudgedTask_);
        });
    } catch (const db::DbError& e) {
        if (db::CompletedAtNextOpen(e)) {
            timerFailed_ = false;
            throw;
        }
        // Nothing written: the burst is neither put back nor sent, and its
        // record holds times that may be refused. It waits for the timer
        // still, or a push of the whole working copy would send them
        // unchecked. The first failure is told (the page starts the timer
        // again once it was); the timer's next tries say nothing more.
        ctx_.State.NudgePending = true;
        if (std::exchange(timerFailed_, true)) {
            ctx_.View.StartMicroAdjust();
            return;
        }
        throw;
    }
    timerFailed_ = false;
}

void ChartAdjuster::KeepNudgeOrigin(TResourceAllocation* bar)
{
    db::Table& t = ctx_.Tables.ChartsTable2;
    origin_ = {};
    if (!LocateBarRecord(ctx_, t, bar))
        return;
    origin_ = {bar,
               bar->StartAt(),
               bar->EndAt(),
               data::ScheduleItemField(t, &data::ScheduleItemRecord::HOURS).asFloat(),
               data::ScheduleItemField(t, &data::ScheduleItemRecord::UPDATE).asFloat(),
               data::ScheduleItemField(t, &data::ScheduleItemRecord::OFFSET).asFloat(),
               {}};
    std::unordered_set<const TResourceAllocation*> visited{bar};
    for (const TResourceAllocation* next = NextGroupBar(bar); next != nullptr && visited.insert(next).second;
         next = NextGroupBar(next)) {
        if (!LocateBarRecord(ctx_, t, next))
            break;  // the alignment stops here too
        origin_.Followers.push_back({IntField(t, &data::ScheduleItemRecord::CHARTSID),
                                     data::ScheduleItemField(t, &data::ScheduleItemRecord::SD).asFloat(),
                                     data::ScheduleItemField(t, &data::ScheduleItemRecord::ED).asFloat()});
    }
}

// The bar's own record (a series' occurrences share its key), or by the key
// alone once the bar is gone.
bool ChartAdjuster::LocateNudgedRecord(const TResourceAllocation* bar)
{
    db::Table& t = ctx_.Tables.ChartsTable2;
    if (bar != nullptr)
        return LocateBarRecord(ctx_, t, bar);
    return t.locate("CHARTSID", db::Value(static_cast<double>(nudgedTask_)));
}

bool ChartAdjuster::NudgedTimesAreFree(TResourceAllocation* bar)
{
    db::Table& t = ctx_.Tables.ChartsTable2;
    if (!LocateNudgedRecord(bar))
        return true;  // the task went away: there is nothing to push either
    const std::int32_t crewId = IntField(t, &data::ScheduleItemRecord::CREWID);
    const TDateTime start = data::ScheduleItemField(t, &data::ScheduleItemRecord::SD).asFloat();
    const TDateTime end = data::ScheduleItemField(t, &data::ScheduleItemRecord::ED).asFloat();
    if (!ResourcesAreFree(ctx_, crewId, start, end, nudgedTask_))
        return false;
    if (bar != nullptr)
        return builder_.FollowersAreFree(bar, start, end);
    // The bars are gone: each linked task where the burst laid its record.
    for (const FollowerOrigin& follower : origin_.Followers) {
        if (!t.locate("CHARTSID", db::Value(static_cast<double>(follower.Key))))
            continue;
        if (!ResourcesAreFree(ctx_, IntField(t, &data::ScheduleItemRecord::CREWID),
                              data::ScheduleItemField(t, &data::ScheduleItemRecord::SD).asFloat(),
                              data::ScheduleItemField(t, &data::ScheduleItemRecord::ED).asFloat(), follower.Key))
            return false;
    }
    return true;
}

void ChartAdjuster::PutNudgedTaskBack(TResourceAllocation* bar)
{
    db::Table& t = ctx_.Tables.ChartsTable2;
    if (origin_.Bar == nullptr || !LocateNudgedRecord(bar))
        return;
    // The task and the ones linked after it in one write: a failure leaves
    // the burst whole, waiting for the timer, never half put back.
    std::vector<std::int32_t> followers;
    {
        db::WriteBatch batch;
        t.edit();
        WriteTaskPeriod(t, origin_.Start, origin_.End);
        data::ScheduleItemField(t, &data::ScheduleItemRecord::HOURS).setAsFloat(origin_.Hours);
        data::ScheduleItemField(t, &data::ScheduleItemRecord::UPDATE).setAsFloat(origin_.Update);
        data::ScheduleItemField(t, &data::ScheduleItemRecord::OFFSET).setAsFloat(origin_.Offset);
        t.post();
        for (const FollowerOrigin& follower : origin_.Followers) {
            if (!t.locate("CHARTSID", db::Value(static_cast<double>(follower.Key))))
                continue;
            followers.push_back(follower.Key);
            t.edit();
            WriteTaskPeriod(t, follower.Start, follower.End);
            t.post();
        }
        batch.commit();
    }
    // Where they stood before, they are not sent with a later gesture.
    builder_.ForgetWrittenTimes(followers);
    if (bar == nullptr)
        return;
    dates_.SetAllocationTimes(bar, true, origin_.Start, origin_.End);
    builder_.AlignLinkedBars(bar);
    // The status bar showed the burst's last step; it shows the times the
    // task keeps, and the caller says why beside them.
    status_.WriteTaskTimes(bar, origin_.Hours);
}

void ChartAdjuster::Zoom(TDateTime start, TDateTime end)
{
    dates_.SetChartDateRange(true, start, end);
    if (start < ctx_.Display.EarliestBarStart)
        ctx_.Display.EarliestBarStart = start;
    if (end > ctx_.Display.LatestBarEnd)
        ctx_.Display.LatestBarEnd = end;
    dates_.SetChartPeriod(start, end);
}

void ChartAdjuster::ZoomOutClick()
{
    if (ctx_.State.DependencySetupMode)
        return;
    TDateTime start = ctx_.RAC.StartAt();
    TDateTime end = ctx_.RAC.EndAt();
    ctx_.Display.ZoomMargin = 0.01 * (end - start);
    start -= ctx_.Display.ZoomMargin;
    end += ctx_.Display.ZoomMargin;
    if (ctx_.Controls.RestrictByDate) {
        // Under a date restriction the query widens instead, and the chart follows it.
        ctx_.Controls.TaskStartDate = ComposeDateTime(DatePart(start), TimePart(ctx_.Controls.TaskStartDate));
        ctx_.Controls.TaskEndDate = ComposeDateTime(DatePart(end), TimePart(ctx_.Controls.TaskEndDate));
        ctx_.Pages.ApplyCustomerQuery();
        builder_.BuildChart(true);
        status_.ShowTaskStatusBar();
        return;
    }
    Zoom(start, end);
}

void ChartAdjuster::ZoomInClick()
{
    if (ctx_.State.DependencySetupMode)
        return;
    ctx_.Display.ZoomMargin = 0.01 * (ctx_.RAC.EndAt() - ctx_.RAC.StartAt());
    const TDateTime start = ctx_.RAC.StartAt() + ctx_.Display.ZoomMargin;
    const TDateTime end = ctx_.RAC.EndAt() - ctx_.Display.ZoomMargin;
    if (end - start >= kSmallestZoomSpan - 1e-9)
        Zoom(start, end);
}

void ChartAdjuster::ZoomForwardClick()
{
    if (ctx_.State.DependencySetupMode)
        return;
    db::Table& t = ctx_.Tables.ChartsTable3;
    // An empty working copy has no task to show: the chart stays as it is.
    if (!t.active() || t.isEmpty())
        return;
    TDateTime sd = 0;
    TDateTime ed = 0;
    std::int32_t count = 0;
    for (t.first(); !t.eof(); t.next()) {
        ++count;
        sd = data::ScheduleItemField(t, &data::ScheduleItemRecord::SD).asFloat();
        ed = data::ScheduleItemField(t, &data::ScheduleItemRecord::ED).asFloat();
        if (count == ctx_.Display.ZoomStep)
            break;
    }
    const TDateTime start = sd;
    const TDateTime end = sd + 2 * (ed - sd);
    dates_.SetChartDateRange(true, start, end);
    dates_.SetChartPeriod(start, end);
    ++ctx_.Display.ZoomStep;
}

void ChartAdjuster::ZoomBackwardClick()
{
    ctx_.Display.ZoomStep -= 2;
    if (ctx_.Display.ZoomStep < 1)
        ctx_.Display.ZoomStep = 1;
    ZoomForwardClick();
}

void ChartAdjuster::AlignLeftClick()
{
    if (!ctx_.State.DependencySetupMode)
        dates_.FitChartPeriod(true, false);
}

void ChartAdjuster::AlignRightClick()
{
    if (!ctx_.State.DependencySetupMode)
        dates_.FitChartPeriod(false, true);
}

}  // namespace tw::visualize
