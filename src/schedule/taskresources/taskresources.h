#pragma once
// The resources of a task: one assignment row (ICrews.DBF) per resource, one
// of them the task's primary resource (CREWID of the schedule item), whose
// calendar lays the task out. Adding and removing a resource, and making one
// primary, act on the current task and the current resource of the Add /
// Edit / Query tab.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/services/mainstate.h"
#include "data/services/userinterface.h"
#include "platform/db/table.h"
#include "schedule/sync/addtask.h"
#include "schedule/sync/calendartables.h"
#include "schedule/sync/schedulesync.h"
#include "schedule/sync/scheduletables.h"

namespace tw::schedule {

struct TaskResourceContext {
    db::Table& Charts;       // the working copy's view; its current record is the task
    db::Table& Crews;        // crews.dbf; its current record is the chosen resource
    db::Table& Assignments;  // ICrews.DBF, walked and searched
    ScheduleTables& Tables;
    data::MainScreenState& State;
    data::UserInterface& UI;
    ScheduleAdder& Adder;
    ScheduleSync& Sync;
    CalendarTables& Calendars;
    // The resources grid lists the task's resources (or all of them).
    std::function<void(std::int32_t chartsId)> ShowResourcesOfTask;
};

class TaskResources {
public:
    explicit TaskResources(TaskResourceContext context);

    void AddResourceToTask();
    void RemoveResourceFromTask();
    // A double click on a resource: it becomes the task's primary resource.
    void CrewsGridDblClick();

    // Lays the current record of `table` (in edit mode) onto the resource's
    // calendar: PIN, SD, ED, SDD, EDD. The caller posts.
    void RecomputeTaskEnd(std::int32_t resourceId, db::Table& table);

private:
    struct Landing {
        TDateTime Start = 0, End = 0;
    };
    // Where the current task of `task` goes on the resource's calendar.
    Landing LandingOn(std::int32_t resourceId, db::Table& task);
    // Why the resource, as the task's primary one, is not free where the
    // task then goes (ResourceClash); none when it is. `leaving` leaves the
    // task with the change.
    std::optional<std::string> ClashWhereItLands(std::int32_t resourceId, db::Table& task,
                                                 std::int32_t leaving = 0);
    // Runs a change that books a resource, and the check of that booking
    // (`clash`), in one take of the network lock, so that another
    // workstation's booking at the same instant comes wholly before the check
    // or after the push. Says why not once the lock is free (in a box, or
    // on the status bar); false then.
    enum class Refusal { InABox, OnStatusBar };
    bool BookUnderLock(const std::function<std::optional<std::string>()>& clash,
                       const std::function<void()>& change, Refusal say = Refusal::InABox);
    // The one of the resources that the resources grid lists first.
    std::int32_t FirstListed(const std::vector<std::int32_t>& resources);
    std::string ResourceDescription(std::int32_t resourceId);
    // "<task> now starts <start>" when the task no longer starts at
    // `oldStart`, else empty.
    std::string WhereItWent(db::Table& task, TDateTime oldStart);
    // `text` in the panel, `moved` in the last one, the others emptied.
    void Status(int panel, const std::string& text, const std::string& moved = std::string());
    // The task's change counter, one up; noted as the last one written.
    double NextCount(db::Table& task);
    // The resource (0 for none) becomes the primary one of the current task
    // of `task`, which goes onto its calendar: the record and its twin in the
    // task list (Tasks.DBF) take its key and name.
    void MakePrimary(db::Table& task, std::int32_t resourceId, const std::string& name);
    // Writes the resource's name (and its key, when given) into the current
    // record of `task` and its twin in the task list, each change counter one
    // up; `alsoOnTask` runs on the record in edit mode first, and the times
    // it lays (start, end and their dates) go into the twin with the name.
    // No write batch
    // of its own: the caller's holds the pair together. The caller refreshes
    // the task list's cursor once before naming one task or many.
    void NameResource(db::Table& task, const std::string& name, std::optional<std::int32_t> resourceId = {},
                      const std::function<void()>& alsoOnTask = {});
    // The task to the shared tables, with its twin when that changed too.
    void Push(std::int32_t chartsId, bool withTwin);
    int CountAssignments(std::int32_t chartsId, std::int32_t resourceId, bool& hasResource);
    std::vector<std::int32_t> HeldResourcesOf(std::int32_t chartsId) const;

    TaskResourceContext c_;
};

}  // namespace tw::schedule
