#pragma once
// Every new schedule item enters the schedule here: a task or a job summary
// row. The customer and the job are found by QuickBooks id, key or name, a
// job only within its customer (and created when missing), the item is appended to the working copy, a task
// gets its assignment row and, when asked, a task-list record, and a single
// add pushes the working copy to the shared tables.
//
//   ScheduleAdder adder(tables, state, ui, sync);
//   NewScheduleItem item;  item.Key = UniqueKeyValue(...); item.CustomerName = ...;
//   if (adder.AddTaskToSchedule(item)) ...

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/services/mainstate.h"
#include "data/services/userinterface.h"
#include "platform/datetime/datetime.h"
#include "schedule/sync/resourceoverlap.h"
#include "schedule/sync/schedulesync.h"
#include "schedule/sync/scheduletables.h"

namespace tw::schedule {

// The arguments of one add, in the order the callers pass them.
struct NewScheduleItem {
    std::int32_t Key = 0;  // CHARTSID, drawn by the caller on the working copy
    std::string CustomerName;
    std::string JobName;
    std::string Description;
    std::optional<std::vector<std::string>> Notes;
    TDateTime Start = 0;
    TDateTime End = 0;
    float Hours = 0;
    double HourlyRate = 0;
    double TotalCost = 0;
    std::int32_t RepeatRule = 0;
    bool Active = true;
    bool JobRow = false;
    std::string CustomerListId;  // QuickBooks ids: lookups go by them first
    // The customer (CID) and job (JID) the caller has in hand: found by them
    // ahead of any name, for a name may reach the add cut or out of date. A
    // job is taken by its key only when it belongs to the customer found.
    std::int32_t CustomerKey = 0;
    std::int32_t JobKey = 0;
    std::string ItemListId;
    std::string JobListId;
    std::string FullName;
    std::int32_t RepeatHours = 0;
    bool SingleAdd = true;
    std::int32_t JobStatus = 3;
    bool New = false;
    std::int32_t LengthUnit = 0;
    std::int32_t Link = 0;
    std::int32_t Chain = 0;
    std::int32_t Row = 0;
    bool Root = false;
    std::int32_t RepeatPeriod = 0;
    std::int32_t RepeatCount = 1;
    bool AddToTaskList = false;
    bool FindOrCreate = true;
    // The customer and job keys are those the user chose in the tables (the
    // task editor's): when another workstation has deleted either since,
    // the item is not added and ScheduleAdder::OwnerDeleted says which, in
    // place of making them again under their old names.
    bool OwnerChosen = false;
    // The customer and job of an item made for a job that exists (its
    // summary row): taken as they are, in place of finding or creating them,
    // for the name the item carries may be one its customer no longer has.
    struct Owner {
        std::int32_t Customer = 0;
        std::int32_t Job = 0;
    };
    std::optional<Owner> OwnedBy;
    // The resource of the item when it is not the current one (a piece split
    // off another item keeps that item's resource); its TDESC goes with it.
    std::optional<std::int32_t> ResourceId;
    std::string ResourceName;
    // The item's further resources (a piece split off a task keeps every
    // crew of it): each gets its assignment row as the resource does.
    std::vector<std::int32_t> FurtherResources;
    // A customer made for the item (FindOrCreate) is given the rest of its
    // fields here, before its one write: a record is never written in part.
    std::function<void(db::Table& customer)> CompleteCustomer;
};

// Lays hours of work on the resource's calendar from `from`: start gets the
// first working quarter hour at or after it; the end is returned.
using LayTaskFunction = std::function<TDateTime(std::int32_t resource, TDateTime& start, TDateTime from, float hours)>;

// Where ScheduleAdder::AddWhereFree put one task.
struct PlacedTask {
    bool Added = false;   // false: refused as AddTaskToSchedule refuses (an item already imported)
    bool Moved = false;   // its resource was not free at the time asked: it went to the first free time after
    bool NoFreeTime = false;  // none was found (a calendar without working time): not added
    TDateTime AskedStart = 0;
    TDateTime Start = 0, End = 0;  // where it went
    std::string Resource;          // the resource's name, for the report
};
// "Roof moved to 3/5/2026 10:00 AM (Crew 7 is not free at 3/5/2026 8:00 AM)",
// or why it was not added when no free time was found.
std::string MovedTaskText(const std::string& description, const PlacedTask& placed);

// What adding needs of the windows, until they exist.
struct AddTaskHooks {
    // The current resource's key and trimmed description; the main window
    // creates a resource when there is none. Without a hook: the state's
    // CurrentResourceId and no description.
    std::function<std::int32_t(std::string& description)> GetCurrentResource;
    // A customer was created: the customers label shows "All customers".
    std::function<void(const std::string& caption)> SetCustomersLabel;
    // A job was created: tasks can be added to it.
    std::function<void()> EnableTasksNavigator;
};

class ScheduleAdder {
public:
    ScheduleAdder(ScheduleTables& tables, data::MainScreenState& state, data::UserInterface& ui,
                  ScheduleSync& sync, AddTaskHooks hooks = {});

    // True when the item was added; false when it was refused (a duplicate
    // job row name on a single add, an item already imported).
    bool AddTaskToSchedule(const NewScheduleItem& item);
    // The occurrences of a series, in their order: written to the working
    // copy as one write batch and pushed together after the last, comparing
    // only their own records when the working copy was level with the
    // shared tables.
    // Their SingleAdd is not read. True when every one was added.
    bool AddSeriesToSchedule(const std::vector<NewScheduleItem>& items);

    // The adds of an import, which no user times at the task editor: the
    // items in their order, each at its resource's first free working time
    // at or after its Start, laid by lay with its Hours (its Start when the
    // resource is free then; a task of the run counts for the ones after
    // it), judged against the resource's whole time (ResourceClash: the
    // assignment rows, the working copy, the held rows and the shared
    // table), written in one write batch and pushed, all in one take of the
    // network lock: no other workstation's booking comes between the check
    // and the push. Their SingleAdd is not read; a Key of 0 is drawn on the
    // working copy as the item's add comes. Nothing is asked of the user.
    std::vector<PlacedTask> AddWhereFree(std::vector<NewScheduleItem>& items, const LayTaskFunction& lay);

    // Builds ahead the look-ups by key that a single add makes (its new
    // keys, its task-list twin, its customer and job by name), the overlap
    // check's tasks of the current resource, and the look-ups of the push
    // after it: a one-off walk of each table that the first add after a
    // start would otherwise make while the user waits.
    void PrepareLookups();

    // One assignment row per schedule item and resource: false when it
    // already exists.
    bool AddCrewIndexRow(std::int32_t itemKey, std::int32_t resourceKey, std::int32_t jobKey);
    void DeleteCrewIndexRows(std::int32_t itemKey);

    // The customer or job of the last add's OwnerChosen item that another
    // workstation deleted: the add was refused for it.
    struct DeletedOwner {
        bool Customer = true;  // the customer, or else its job
        std::string Name;
    };
    const std::optional<DeletedOwner>& OwnerDeleted() const { return ownerDeleted_; }

    // The keys of the last add's customer and job; they stay for the next
    // call without find or create.
    std::int32_t CustomerKey() const { return customerKey_; }
    std::int32_t JobKey() const { return jobKey_; }

private:
    // The item's resource (its own, or the current one) and its name.
    std::int32_t ResourceOf(const NewScheduleItem& item, std::string& name);
    // Moves the item's Start and End to its resource's first free time and
    // gives the resource's key back. runs: the spans of the tasks the run
    // added before, by resource, in order.
    std::int32_t PlaceWhereFree(NewScheduleItem& item, const LayTaskFunction& lay, PlacedTask& placed,
                                std::unordered_map<std::int32_t, std::vector<PlannedSpan>>& runs);
    // Whether the customer or job an OwnerChosen item names is gone from
    // the shared tables; notes which in ownerDeleted_.
    bool OwnerGone(const NewScheduleItem& item);
    void FindOrCreateCustomer(const NewScheduleItem& item);
    void FindOrCreateJob(const NewScheduleItem& item);
    void WriteItemFields(db::Table& table, const NewScheduleItem& item, std::int32_t number,
                         std::int32_t resourceKey, const std::string& resourceName, std::int32_t order,
                         bool taskList);

    ScheduleTables& t_;
    data::MainScreenState& state_;
    data::UserInterface& ui_;
    ScheduleSync& sync_;
    AddTaskHooks hooks_;
    std::int32_t customerKey_ = 0;
    std::int32_t jobKey_ = 0;
    std::optional<DeletedOwner> ownerDeleted_;
};

}  // namespace tw::schedule
