/*
 * Sets the chart's shown period and its grid, a single bar's times, and the period that fits the
 * bars on the chart, and keeps the session's record of that period in step with the chart control.
 * SetChartDateRange chooses the grid from the span, rounds both ends up to a quarter hour and
 * reports any correction it made. FitChartPeriod measures the bars, can widen the result to the
 * working days of the shown resources, and then calls SetChartDateRange and SetChartPeriod in that
 * order. The RAC handlers copy the period the control now holds back into ctx_.Display, whatever
 * changed it.
 */
#include "schedule/visualize/chartdates.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "data/datetimetext.h"
#include "data/quartergrid.h"
#include "schedule/axislabels.h"
#include "schedule/timeofday.h"

namespace tw::visualize {

using data::RoundUpToQuarterHour;

void ChartDates::ShowFirstPanel(const char* text)
{
    // Panel 0 is repainted at once, so a correction shows even while a chart update is still in
    // progress.
    ctx_.UI.SetStatusText(0, text);
    ctx_.UI.RepaintStatus();
}

const char* ChartDates::SetChartDateRange(bool update, TDateTime start, TDateTime end)
{
    // BeginUpdate and EndUpdate are called under the same flag, so a caller that passes false must
    // already be inside its own update.
    if (update)
        ctx_.RAC.BeginUpdate();
    // The grid follows the span the chart will show, so a reversed pair is
    // put in order first.
    const bool reversed = end < start;
    if (reversed)
        std::swap(start, end);
    // The span is in days, so it chooses the grid below. For example, a 3-day span gets a 1-day
    // interval with date and time labels and a grid count of 3, while any span of 94 days or more
    // keeps the 28-day interval with dates only.
    const double span = end - start;

    double interval = 28.0;
    chart::TDateTimeStyle style = chart::dtDateOnly;
    if (span <= kOneHour) {
        interval = kTwelveMinutes;
        style = chart::dtDateAndTime;
    } else if (span <= 1.0) {
        interval = kOneHour;
        style = chart::dtDateAndTime;
    } else if (span < 8.0) {
        interval = 1.0;
        style = chart::dtDateAndTime;
    } else if (span < 32.0) {
        interval = 1.0;
    } else if (span < 94.0) {
        interval = 7.0;
    }
    ctx_.Display.ChartGridInterval = interval;
    const TDateTime base = ctx_.Controls.SpecifyWorkingDay
        ? schedule::CombineDateTime(ctx_.Controls.StartDayTime, ctx_.Controls.StartDayTime)
        : 0.0;
    ctx_.View.SetChartGrid(interval, style, base);
    // This is a fraction whenever the span is not a whole number of intervals, and zero when start
    // equals end.
    ctx_.Display.ChartGridCount = span / interval;

    const TDateTime from = RoundUpToQuarterHour(start);
    const char* correction = nullptr;
    // If start equals end, the period is made one day long from the start rather than zero wide.
    if (span == 0) {
        ctx_.RAC.SetDateTime(from, RoundUpToQuarterHour(start + 1.0));
        correction = "End date was set one day later";
    } else {
        ctx_.RAC.SetDateTime(from, RoundUpToQuarterHour(end));
        if (reversed)
            correction = "Start and end dates were reversed";
    }
    if (correction)
        ShowFirstPanel(correction);
    if (update)
        ctx_.RAC.EndUpdate();
    return correction;
}

bool ChartDates::SetAllocationTimes(TResourceAllocation* bar, bool update, TDateTime start, TDateTime end)
{
    if (update)
        bar->BeginUpdate();
    bool taken = true;
    try {
        // The bar's times are set in the same three cases as SetChartDateRange: kept as given,
        // widened to one day, or swapped.
        if (end > start) {
            bar->SetDateTime(start, end);
        } else if (end == start) {
            bar->SetDateTime(start, start + 1.0);
            ShowFirstPanel("End date was set one day later");
        } else {
            bar->SetDateTime(end, start);
            ShowFirstPanel("Start and end dates were reversed");
        }
    } catch (const chart::EBadValueException&) {
        taken = false;
    }
    if (update)
        bar->EndUpdate();
    return taken;
}

void ChartDates::SetChartPeriod(TDateTime start, TDateTime end)
{
    ctx_.Display.ChartSpanDays = end - start;
    ctx_.Controls.ChartStartDateCaption = data::DateTimeText(RoundUpToQuarterHour(start));
    ctx_.Controls.ChartEndDateCaption = data::DateTimeText(RoundUpToQuarterHour(end));
}

// The earliest start and the latest end of the working days of the resources
// the chart shows: its bars' resources, and the one the tasks are restricted
// to. The calendar loaded last belongs to whichever resource was looked at
// last, not to the ones on the chart.
ChartDates::WorkingDay ChartDates::ShownWorkingDay()
{
    std::set<std::int32_t> crews;
    for (const TResourceAllocation* bar : ctx_.Chart.ChartBars) {
        const auto link = ctx_.Chart.BarLinks.find(bar);
        if (link != ctx_.Chart.BarLinks.end())
            crews.insert(link->second.CrewId);
    }
    if (ctx_.Controls.RestrictTasksToCrew)
        crews.insert(ctx_.State.CurrentResourceId);
    // If no bar has a link and tasks are not restricted to a resource, the loaded calendar's
    // working day is used.
    if (crews.empty())
        return {ctx_.LoadedCalendar.WorkDayStart(), ctx_.LoadedCalendar.WorkDayEnd()};
    // Times of day lie between 0 and 1, so starting at {1, 0} lets the first calendar's start and
    // end replace both bounds.
    WorkingDay day{1.0, 0.0};
    for (const std::int32_t crew : crews) {
        const schedule::WorkCalendar& calendar = ctx_.Time.LoadWorkCalendar(crew);
        day.Start = std::min(day.Start, calendar.WorkDayStart());
        day.End = std::max(day.End, calendar.WorkDayEnd());
    }
    return day;
}

void ChartDates::FitChartPeriod(bool alignLeft, bool alignRight)
{
    // This is the width the chart shows now. Aligning left or right keeps that width and anchors
    // it at the first bar's start or the last bar's end.
    const double span = ctx_.RAC.EndAt() - ctx_.RAC.StartAt();
    const auto& bars = ctx_.Chart.ChartBars;
    // When there are no bars, only the captions are reset. The chart's range and the bar extremes
    // in ctx_.Display are left as they were.
    if (bars.empty()) {
        ctx_.Controls.ChartStartDateCaption = "Chart start date";
        ctx_.Controls.ChartEndDateCaption = "Chart end date";
        return;
    }
    TDateTime earliest = bars.front()->StartAt();
    TDateTime latest = bars.front()->EndAt();
    for (const TResourceAllocation* bar : bars) {
        if (bar->StartAt() < earliest)
            earliest = bar->StartAt();
        if (bar->EndAt() > latest)
            latest = bar->EndAt();
    }
    ctx_.Display.EarliestBarStart = earliest;
    ctx_.Display.LatestBarEnd = latest;

    TDateTime start = earliest;
    TDateTime end = latest;
    if (alignLeft) {
        end = start + span;
    } else if (alignRight) {
        start = end - span;
    }
    // A date restriction replaces any alignment. The period runs from the working day start on the
    // first chosen date to the working day end on the last chosen date.
    if (ctx_.Controls.RestrictByDate) {
        const WorkingDay day = ShownWorkingDay();
        start = schedule::CombineDateTime(ctx_.Controls.TaskStartDate, day.Start);
        end = schedule::CombineDateTime(ctx_.Controls.TaskEndDate, day.End);
        // A bar of the chosen days that reaches past every working day (a
        // task moved into the evening) is still drawn whole within them.
        const TDateTime firstDay = std::floor(ctx_.Controls.TaskStartDate);
        const TDateTime afterLastDay = std::floor(ctx_.Controls.TaskEndDate) + 1.0;
        for (const TResourceAllocation* bar : bars) {
            // Bars lying wholly outside the chosen days are skipped. Every other bar is clipped to
            // those days before it can widen the period. For example, with an 08:00–17:00 day, a
            // bar on the first day that runs 16:00–20:00 moves the end out to 20:00.
            if (bar->EndAt() <= firstDay || bar->StartAt() >= afterLastDay)
                continue;
            start = std::min(start, std::max(bar->StartAt(), firstDay));
            end = std::max(end, std::min(bar->EndAt(), afterLastDay));
        }
    }
    SetChartDateRange(true, start, end);
    SetChartPeriod(start, end);
}

void ChartDates::RACDateRangeChange()
{
    ctx_.Display.ChartStartAt = ctx_.RAC.StartAt();
    ctx_.Display.ChartEndAt = ctx_.RAC.EndAt();
}

void ChartDates::RACDragPlotEnd()
{
    SetChartPeriod(ctx_.RAC.StartAt(), ctx_.RAC.EndAt());
}

void ChartDates::RACGetDateTimeLabelText(TDateTime dateTime, std::string& dateText, std::string& timeText)
{
    // The span is stored before the labels are made because the bar hint reads ChartSpanDays when
    // it formats its own dates.
    ctx_.Display.ChartSpanDays = ctx_.RAC.EndAt() - ctx_.RAC.StartAt();
    schedule::GetDateTimeLabelText(ctx_.RAC.StartAt(), ctx_.RAC.EndAt(), dateTime, dateText, timeText);
}

}  // namespace tw::visualize
