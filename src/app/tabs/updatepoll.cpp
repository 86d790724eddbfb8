#include "app/tabs/updatepoll.h"

#include <exception>
#include <string>

#include "session/appservices.h"
#include "session/mainpage.h"
#include "data/services/busyscopes.h"
#include "session/units/queryunit.h"
#include "session/units/visualizeunit.h"

namespace tw::app {

bool UpdatePoll::StandsAside() const
{
    // A nudged task waits a second for its push; a pull before that would
    // bring the shared record's old times back over it, and the push would
    // then write them back for good. A gesture on the chart holds its bars
    // until it ends: the rebuild that follows a pull would free them under
    // it. The next tick after it takes the changes in. A restriction of the
    // query ("Show all", a resource, dates, a search) holds nothing: the
    // tick applies it again over what came in, as it applies the plain query.
    return !state_.StartupDone || state_.TablesBusy || state_.DependencySetupMode || state_.InsertTimePending
        || query_.TaskEditorOpen || state_.NudgePending || pages_.Chart.GestureUnderWay();
}

void UpdatePoll::UpdatePollTimer()
{
    if (StandsAside())
        return;
    asleep_ = false;
    // A share gone fails every tick the same way: told once in a box, then
    // in the status bar while it lasts, where a screen reader hears it too.
    BackgroundWork background([this](const QString& text) {
        ui_.SetStatusText(
            0, (text.simplified() + QStringLiteral(" (tried again at the next update)")).toStdString());
        ui_.RepaintStatus();
    });
    // Most ticks find nothing. Told apart before the lock is taken and the
    // cursor and the Refresh button change, a workstation at rest writes,
    // flushes and repaints nothing. Armed before the stamps are read, the
    // watch misses no change made after them: such a change wakes the poll.
    const bool watched = view_.ArmWake();
    if (!schedule_.AnythingChanged()) {
        background.NothingDone();
        if (watched) {
            asleep_ = true;
            view_.SetPollTimerEnabled(false);
        }
        return;
    }
    view_.SetPollTimerEnabled(false);
    data::BusyScope hourglass(ui_);
    view_.SetRefreshChartEnabled(false);
    bool failed = false;
    std::string failure;
    try {
        Tick();
    } catch (const std::exception& e) {
        failed = true;
        failure = e.what();
    }
    if (failed) {
        // Restored before the box, so the window is usable behind it; the
        // timer only after it, so that the next tick cannot stack a second box.
        view_.SetRefreshChartEnabled(true);
        hourglass.Release();
        ui_.ShowMessage("The schedule could not be brought up to date with the other workstations: "
                            + failure,
                        "Schedule update", data::MessageIcon::Stop);
        view_.SetPollTimerEnabled(true);
        return;
    }
    view_.SetRefreshChartEnabled(true);
    hourglass.Release();
    view_.SetPollTimerEnabled(true);
}

void UpdatePoll::Wake()
{
    // Only a poll put to sleep: a tick's own stop (while it works, or while
    // its error box is open) is the tick's to end.
    if (!asleep_)
        return;
    asleep_ = false;
    view_.SetPollTimerEnabled(true);
}

void UpdatePoll::Tick()
{
    const int page = view_.ActivePage();
    // On the "My company" page the user may be editing the record: it is read
    // as the view holds it.
    if (page != MyCompanyPage)
        schedule_.ReopenMyCompanyTable();
    state_.WorkCalendarMode = schedule_.ReadWorkCalendarMode();

    // The workstation that changed the mode laid every task on the
    // calendars it gives and pushed them, judged against the whole schedule
    // in the take of the lock that saved it (CalendarTables::SaveAndRelay):
    // the pull below takes those times in. Laid again here, the tasks would
    // move unjudged, over whatever was booked since, and the next push would
    // write it.
    bool calendarChanged = false;
    if (state_.WorkCalendarMode != state_.LastWorkCalendarMode) {
        state_.ChartRefreshNeeded = true;
        calendarChanged = true;
        state_.LastWorkCalendarMode = state_.WorkCalendarMode;
    }

    const std::int32_t task = schedule_.CurrentTask();
    schedule_.HoldFollowingViews();
    struct ShownAfter {
        PollSchedule& schedule;
        ~ShownAfter() { schedule.ShowFollowingViews(); }
    } shownAfter{schedule_};
    // Both run whatever the other found.
    const bool removed = schedule_.RemoveObsoleteTasks();
    const bool pulled = schedule_.PullChartUpdates(false);
    // Customers, jobs and resources are shared tables of their own: a job
    // added elsewhere changes no schedule item, and shows once the views
    // over them are read again.
    const bool owners = schedule_.TakeInOwners();

    if (removed || pulled || calendarChanged || owners) {
        if (page == SchedulePage)
            pages_.Chart.SaveAndClearAllocations(false);
        else if (removed || pulled || calendarChanged)
            // No build follows to sort what came in: the grids in front list
            // the tasks in the chosen order all the same.
            pages_.Chart.SortWorkTables();
        // The customer query filters the jobs of the current customer and
        // then the tasks.
        if (owners)
            pages_.Filters.ApplyCustomerQuery();
        else
            pages_.Filters.ApplyQueryFilters();
        if (page == SchedulePage)
            pages_.Chart.BuildChart(false);
    }
    if (calendarChanged) {
        // The page shown in the mode it had would offer one calendar where
        // there is one a resource now (or the other way round). Entries the
        // user is making there are not drawn over: the page says what
        // changed instead, and the user chooses.
        bool shown = true;
        if (page == CalendarPage) {
            const bool oneCalendar = state_.WorkCalendarMode == 0;
            shown = view_.TakeInCalendarMode(oneCalendar, oneCalendar ? 0 : state_.CurrentResourceId);
        }
        if (shown)
            ui_.SetStatusText(0, kWorkCalendarUpdated);
        ui_.RepaintStatus();
    }
    schedule_.RefreshChartsTable();
    if (task != 0)
        schedule_.ReturnToTask(task);
}

}  // namespace tw::app
