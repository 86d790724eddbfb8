#pragma once
// The 15-second poll through which each workstation takes in the schedule
// changes that the other workstations made. It stands aside while anything
// else works on the schedule or the user is in the middle of an operation;
// it also stops at once, touching neither the files nor the window, when
// nothing changed since the last tick. Otherwise it notices a changed
// work-calendar mode (whose tasks the workstation that changed it laid and
// pushed: they come in with the pull), removes working items deleted elsewhere, pulls changed
// items, reads the customers, jobs and resources again when another
// workstation changed them and, when anything changed, applies the query
// again (under whatever restriction the query page holds) and rebuilds the
// chart on the Visualize page.
//
//   UpdatePoll poll(state, session.Query, ui, schedule, {chart, filters}, view);
//   // schedule: the session's; chart, filters: the Visualize and query units'; view: the window's
//   connect(timer, &QTimer::timeout, [&] { poll.UpdatePollTimer(); });
//
// A failure inside a tick is reported and polling goes on: the timer, the
// cursor and the Refresh button are restored. The ticks after it that fail
// the same way say so in the status bar, not in another box (BackgroundWork).

#include <cstdint>

#include "data/services/mainstate.h"
#include "data/services/userinterface.h"
#include "query/querystate.h"

namespace tw::app {

class ChartPage;
class QueryFilters;

// What the poll takes from the session: the settings table, the calendars
// and the synchronisation (app/features/pagecontrol.cpp answers over the
// session; tests with a small fake).
class PollSchedule {
public:
    virtual ~PollSchedule() = default;

    // Closes mycomp.dbf with refresh and opens it again, so that its record is
    // read as the other workstations left it.
    virtual void ReopenMyCompanyTable() = 0;
    // False when neither the settings record, the schedule tables nor the
    // customers, jobs and resources changed since the last tick took them
    // in: the tick would find nothing. Answered from the files' headers,
    // without the lock.
    virtual bool AnythingChanged() = 0;
    // True once after customers.dbf, jobs.dbf or crews.dbf changed since the
    // last tick took them in: their views are read again (the caller then
    // applies the customer query over them).
    virtual bool TakeInOwners() = 0;
    // PAPERO of the mycomp.dbf record as the view holds it.
    virtual int ReadWorkCalendarMode() = 0;
    virtual bool RemoveObsoleteTasks() = 0;
    virtual bool PullChartUpdates(bool force) = 0;
    virtual void RefreshChartsTable() = 0;
    // The task the tasks grid stands on (0: none), and back to it after the
    // views were filtered again: a tick changes no one's current task (a new
    // task's editor proposes its start from it).
    virtual std::int32_t CurrentTask() { return 0; }
    virtual void ReturnToTask(std::int32_t task) { (void)task; }
    // The views that follow the current records and take typing (the
    // custom fields window's values): kept from the tick's moves, which
    // would save a value half typed or show another record's under the
    // user's keys, and shown again after it, a value typed on a record
    // still current kept as typed.
    virtual void HoldFollowingViews() {}
    virtual void ShowFollowingViews() {}
};

// What the poll tells the window: its timer and Refresh button while it
// works, and which page it shows.
class PollView {
public:
    virtual ~PollView() = default;

    virtual void SetPollTimerEnabled(bool enabled) = 0;
    virtual void SetRefreshChartEnabled(bool enabled) = 0;
    // The page the page control shows (session/mainpage.h).
    virtual int ActivePage() const = 0;
    // The Work calendar page's list of calendars and the calendar of the
    // resource chosen in it, as stored now (TabView's, the same call).
    virtual void ShowCalendarOf(bool allResources, std::int32_t resourceId) = 0;
    // ShowCalendarOf for the mode another workstation chose, the page shown:
    // false when the page kept the user's unsaved entries instead and said
    // so on the status bar.
    virtual bool TakeInCalendarMode(bool allResources, std::int32_t resourceId)
    {
        ShowCalendarOf(allResources, resourceId);
        return true;
    }
    // Takes in the changes to the stamped tables' folders seen so far and
    // watches them from now on (app/tabs/folderwatch.h): true when a change
    // of any file in them will call the poll's Wake, so that the timer may
    // stop until then. False (a network folder, no watch): the timer ticks.
    virtual bool ArmWake() { return false; }
};

// The pages that show what the poll took in, through their units' own
// interfaces: the Visualize unit's chart and the query unit's filters.
struct PollPages {
    ChartPage& Chart;
    QueryFilters& Filters;
};

inline constexpr const char* kWorkCalendarUpdated = "Work calendar was updated";

class UpdatePoll {
public:
    // query: the restriction and task editor flags, read only.
    UpdatePoll(data::MainScreenState& state, const query::QueryState& query, data::UserInterface& ui,
               PollSchedule& schedule, const PollPages& pages, PollView& view)
        : state_(state),
          query_(query),
          ui_(ui),
          schedule_(schedule),
          pages_(pages),
          view_(view)
    {}

    // The timer's handler: one tick. A tick that finds nothing changed,
    // with the folders watched (PollView::ArmWake), stops the timer: a
    // program at rest then wakes for no tick until a file changes.
    void UpdatePollTimer();
    // True when a tick now would do nothing at all.
    bool StandsAside() const;
    // A file of the watched folders changed: the timer of a poll asleep
    // runs again, and its next tick looks.
    void Wake();
    bool Asleep() const { return asleep_; }

private:
    void Tick();

    data::MainScreenState& state_;
    const query::QueryState& query_;
    data::UserInterface& ui_;
    PollSchedule& schedule_;
    PollPages pages_;
    PollView& view_;
    bool asleep_ = false;
};

}  // namespace tw::app
