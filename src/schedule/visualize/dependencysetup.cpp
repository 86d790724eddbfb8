/*
 * Builds a chain of task dependencies from the bars clicked while the set-up mode is on, writes it
 * to the schedule records, and later recomputes the chain's offsets. SetDependenciesClick starts
 * the mode and clears the click count and the list of clicked bars. Each BarClicked call after
 * that either makes the bar the group's parent or links it after the bar clicked before it.
 * StopButtonClick pushes the record changes and sorts the chart by dependent group. The shared
 * state is ctx_.Display (clicks, group, number, previous task key) together with clickedBars_.
 */
#include "schedule/visualize/dependencysetup.h"

#include <algorithm>

#include "data/records/scheduleitemrecord.h"
#include "data/services/userinterface.h"
#include "data/textroutines.h"
#include "data/updatecount.h"
#include "schedule/visualize/chartbuilder.h"
#include "schedule/visualize/pagesupport.h"

namespace tw::visualize {

using data::ScheduleItemField;
using Item = data::ScheduleItemRecord;

void DependencySetup::SetDependenciesClick()
{
    ctx_.Controls.StopButtonEnabled = true;
    ctx_.Controls.SetDependenciesEnabled = false;
    ctx_.Controls.ResetDependenciesEnabled = false;
    ctx_.State.DependencySetupMode = true;
    ctx_.Display.DependencyClicks = 0;
    clickedBars_.clear();
    data::ShowOutcome(ctx_.UI, "Click on the parent task", "Setting task dependencies");
}

void DependencySetup::BarClicked(TResourceAllocation* bar)
{
    data::ChartDisplay& setup = ctx_.Display;
    ctx_.Chart.SelectedBar = bar;
    // A task clicked again would become its own predecessor.
    if (std::find(clickedBars_.begin(), clickedBars_.end(), bar) != clickedBars_.end())
        return;
    // The bar is pushed before the count is raised. This makes clickedBars_[DependencyClicks - 1]
    // the bar clicked just before this one.
    clickedBars_.push_back(bar);
    db::Table& charts = ctx_.Tables.ChartsTable2;

    // The first click makes the bar the parent. It gets number 1 and PID 0 in the group taken from
    // its SD field, and its USED flag decides whether later offsets count from the parent's start
    // or end.
    if (setup.DependencyClicks == 0) {
        if (LocateBarRecord(ctx_, charts, bar)) {
            setup.DependencyGroup = ScheduleItemField(charts, &Item::SD).asFloat();
            setup.DependencyFromStart = ScheduleItemField(charts, &Item::USED).asBoolean();
            setup.PreviousDependencyTask = IntField(charts, &Item::CHARTSID);
            setup.DependencyNumber = 1;
            // Each record write bumps the record's UPDATE count, and the session keeps the same
            // value in UpdateCounter.
            const double update =
                data::NextUpdateCount(static_cast<float>(ScheduleItemField(charts, &Item::UPDATE).asFloat()));
            ctx_.State.UpdateCounter = static_cast<float>(update);
            charts.edit();
            ScheduleItemField(charts, &Item::DG).setAsFloat(setup.DependencyGroup);
            ScheduleItemField(charts, &Item::DGN).setAsFloat(1);
            ScheduleItemField(charts, &Item::PID).setAsFloat(0);
            ScheduleItemField(charts, &Item::PARENT).setAsBoolean(true);
            ScheduleItemField(charts, &Item::UPDATE).setAsFloat(update);
            charts.post();
            // The write went through ChartsTable2, so ChartsTable is refreshed before a later
            // click reads the same record through it.
            ctx_.Tables.ChartsTable.refresh();
        } else {
            // A parent with no record leaves the previous key at 0. Later clicks then skip every
            // record write and only recolour their bars.
            setup.PreviousDependencyTask = 0;
        }
        bar->SetColor(kGroupFirstColour);
        ctx_.UI.SetStatusText(0, "Click on dependent tasks in desired order");
        ctx_.UI.RepaintStatus();
    } else {
        TResourceAllocation* previous = clickedBars_[static_cast<std::size_t>(setup.DependencyClicks) - 1];
        if (previous == nullptr) {
            bar->SetTag(0);
        } else if (setup.PreviousDependencyTask != 0
                   && data::LocateScheduleItem(charts, setup.PreviousDependencyTask)) {
            db::Table& current = ctx_.Tables.ChartsTable;
            const bool found = LocateBarRecord(ctx_, current, bar);
            const std::int32_t clickedKey = found ? IntField(current, &Item::CHARTSID) : 0;
            const double update =
                data::NextUpdateCount(static_cast<float>(ScheduleItemField(charts, &Item::UPDATE).asFloat()));
            ctx_.State.UpdateCounter = static_cast<float>(update);
            charts.edit();
            ScheduleItemField(charts, &Item::CHILD).setAsFloat(clickedKey);
            ScheduleItemField(charts, &Item::UPDATE).setAsFloat(update);
            charts.post();

            // The offset is measured from the previous bar's start or end. For example, with
            // counting from the end, a previous end of 12:00 and a bar start of 14:00 give 2
            // hours, which is about 0.0833 days.
            const double offset =
                bar->StartAt() - (setup.DependencyFromStart ? previous->StartAt() : previous->EndAt());
            SetCarriedOffset(ctx_.Chart, bar, offset);
            // The previous bar points to this bar, which lets NextGroupBar follow the chain later.
            previous->SetAnyObject(bar);
            ++setup.DependencyNumber;
            // The record is located again before the edit because the post to ChartsTable2 came
            // between the two steps.
            if (found && LocateBarRecord(ctx_, current, bar)) {
                current.edit();
                ScheduleItemField(current, &Item::DG).setAsFloat(setup.DependencyGroup);
                ScheduleItemField(current, &Item::DGN).setAsFloat(setup.DependencyNumber);
                ScheduleItemField(current, &Item::PID).setAsFloat(setup.PreviousDependencyTask);
                ScheduleItemField(current, &Item::OFFSET).setAsFloat(offset);
                current.post();
                current.refresh();
            }
            // The next click links after this task. A click whose record was missing sets this to
            // 0, which ends the record links from that point on.
            setup.PreviousDependencyTask = clickedKey;
        }
        bar->SetColor(kGroupDependentColour);
        ctx_.UI.SetStatusText(1, "Click red button to end dependency setup");
        ctx_.UI.RepaintStatus();
    }
    ++setup.DependencyClicks;
}

void DependencySetup::StopButtonClick()
{
    // The record changes made during set-up are pushed before the mode is left.
    ctx_.Schedule.PushChartUpdates();
    ctx_.State.DependencySetupMode = false;
    ctx_.Display.DependencyNumber = 0;
    data::ShowOutcome(ctx_.UI, "", "Completed dependency task setup");
    ctx_.Controls.StopButtonEnabled = false;
    ctx_.Controls.SetDependenciesEnabled = true;
    ctx_.Controls.ChartSortBy = kSortByDependentGroup;
    ctx_.Pages.ChartSortByClick();
}

void DependencySetup::ResetDependenciesClick()
{
    TResourceAllocation* selected = ctx_.Chart.SelectedBar;
    if (ctx_.State.DependencySetupMode || selected == nullptr)
        return;
    db::Table& charts = ctx_.Tables.ChartsTable2;
    const std::string name = LocateBarRecord(ctx_, charts, selected)
        ? data::TrimBlanks(ScheduleItemField(charts, &Item::DESC).asString())
        : "";
    // A bar with no next bar in its group has nothing to reset, so only the status text is shown.
    if (NextGroupBar(selected) == nullptr) {
        ctx_.UI.SetStatusText(0, name + " has no dependent tasks");
        ctx_.UI.SetStatusText(1, "");
        ctx_.UI.RepaintStatus();
        return;
    }
    std::string list;
    // The visited list stops the walk at the first bar seen twice, so a chain that loops back
    // still ends.
    std::vector<const TResourceAllocation*> visited{selected};
    TResourceAllocation* previous = selected;
    for (TResourceAllocation* next = NextGroupBar(previous);
         next != nullptr && std::find(visited.begin(), visited.end(), next) == visited.end();
         next = NextGroupBar(previous)) {
        visited.push_back(next);
        if (LocateBarRecord(ctx_, charts, next)) {
            if (!list.empty())
                list += ", ";
            list += data::TrimBlanks(ScheduleItemField(charts, &Item::DESC).asString());
            const bool fromStart = ScheduleItemField(charts, &Item::USED).asBoolean();
            // Each offset is measured against the bar before it in the chain, using that
            // dependent's own USED flag.
            const double offset = next->StartAt() - (fromStart ? previous->StartAt() : previous->EndAt());
            // An offset the bar already carries is updated in place. Otherwise a new one is
            // attached.
            if (CarriesOffset(next))
                reinterpret_cast<CarriedOffset*>(next->Tag())->Offset = offset;
            else
                SetCarriedOffset(ctx_.Chart, next, offset);
        }
        // This advances even when the bar's record is missing, so the walk continues to the bar
        // after it.
        previous = next;
    }
    ctx_.Pages.RefreshChart();
    ctx_.UI.SetStatusText(0, "Dependencies reset for task: " + name);
    ctx_.UI.SetStatusText(1, "Dependent tasks: " + list);
    ctx_.UI.RepaintStatus();
}

}  // namespace tw::visualize
