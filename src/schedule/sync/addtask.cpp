#include "schedule/sync/addtask.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>
#include <utility>

#include "data/datetimetext.h"
#include "data/nametexts.h"
#include "data/quartergrid.h"
#include "data/textroutines.h"
#include "data/services/busyscopes.h"
#include "data/services/recordservices.h"
#include "data/records/scheduleitemrecord.h"
#include "schedule/sync/resourceoverlap.h"

namespace tw::schedule {

using data::ScheduleItemRecord;
using data::WriteScheduleItem;

namespace {

db::Value Number(std::int32_t v)
{
    return db::Value(static_cast<double>(v));
}

// Keeps TablesBusy set while adding and drops an append that a failure left
// unposted, so that the windows' handlers and the poll run again.
class BusyWhileAdding {
public:
    BusyWhileAdding(data::MainScreenState& state, std::initializer_list<db::Table*> tables)
        : busy_(state),
          tables_(tables)
    {}
    ~BusyWhileAdding()
    {
        for (db::Table* t : tables_) {
            if (t->state() == db::Table::State::Edit || t->state() == db::Table::State::Insert) {
                try {
                    t->cancel();
                } catch (...) {
                }
            }
        }
    }
    BusyWhileAdding(const BusyWhileAdding&) = delete;
    BusyWhileAdding& operator=(const BusyWhileAdding&) = delete;

private:
    data::BusyScope busy_;
    std::vector<db::Table*> tables_;
};

std::string NotesText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

}  // namespace

ScheduleAdder::ScheduleAdder(ScheduleTables& tables, data::MainScreenState& state, data::UserInterface& ui,
                             ScheduleSync& sync, AddTaskHooks hooks)
    : t_(tables),
      state_(state),
      ui_(ui),
      sync_(sync),
      hooks_(std::move(hooks))
{}

bool ScheduleAdder::AddCrewIndexRow(std::int32_t itemKey, std::int32_t resourceKey, std::int32_t jobKey)
{
    // An item whose rows wait for its push is not shared yet: a further
    // resource waits with them.
    if (sync_.HoldsAssignmentRow(itemKey)) {
        if (sync_.HoldsAssignmentRow(itemKey, resourceKey))
            return false;
        sync_.HoldAssignmentRow(itemKey, resourceKey, jobKey);
        return true;
    }
    t_.ICrewsTable2.refresh();
    if (t_.ICrewsTable2.locate("CHARTSID;CREWID", {Number(itemKey), Number(resourceKey)}))
        return false;
    const std::int32_t rowKey = data::UniqueKeyValue(state_.Keys, t_.ICrewsTable3, "ICREWID");
    data::AppendAssignmentRow(t_.ICrewsTable3, rowKey, itemKey, resourceKey, jobKey, false);
    t_.ICrewsTable2.refresh();
    t_.ICrewsTable.refresh();
    return true;
}

void ScheduleAdder::DeleteCrewIndexRows(std::int32_t itemKey)
{
    sync_.DropHeldAssignmentRows(itemKey);
    t_.ICrewsTable2.refresh();
    while (t_.ICrewsTable2.locate("CHARTSID", Number(itemKey))) {
        t_.ICrewsTable2.deleteRecord();
        t_.ICrewsTable2.refresh();
    }
    t_.ICrewsTable.refresh();
}

void ScheduleAdder::FindOrCreateCustomer(const NewScheduleItem& item)
{
    db::Table& customers = t_.CustomersTable3;
    t_.CustomersTable.refresh();
    t_.CustomersTable2.refresh();
    customers.refresh();
    if (!item.CustomerListId.empty() && customers.locate("LISTID", db::Value(item.CustomerListId))) {
        customerKey_ = customers.fieldByName("CID").asInteger();
        return;
    }
    if (item.CustomerKey != 0 && customers.locate("CID", Number(item.CustomerKey))) {
        customerKey_ = item.CustomerKey;
        return;
    }
    if (customers.locate("NAME", db::Value(item.CustomerName))) {
        customerKey_ = customers.fieldByName("CID").asInteger();
        return;
    }
    customerKey_ = data::UniqueKeyValue(state_.Keys, customers, "CID");
    state_.KeepNewCustomer = true;
    customers.append();
    customers.fieldByName("S1").setAsBoolean(false);
    customers.fieldByName("S3").setAsBoolean(false);
    customers.fieldByName("USEALT").setAsBoolean(false);
    customers.fieldByName("CID").setAsInteger(customerKey_);
    customers.fieldByName("LISTID").setAsString(item.CustomerListId);
    customers.fieldByName("NAME").setAsString(item.CustomerName);
    // The customer's own full name: the item's is its job's.
    customers.fieldByName("FULLNAME").setAsString(data::FullNameFirstPart(item.FullName));
    customers.fieldByName("PHOTO").setAsBoolean(false);
    if (item.CompleteCustomer)
        item.CompleteCustomer(customers);
    customers.post();
    t_.CustomersTable.refresh();
    t_.CustomersTable2.refresh();
    if (hooks_.SetCustomersLabel)
        hooks_.SetCustomersLabel("All customers");
}

void ScheduleAdder::FindOrCreateJob(const NewScheduleItem& item)
{
    db::Table& jobs = t_.JobsTable2;
    jobs.refresh();
    if (!item.CustomerListId.empty() && jobs.locate("LISTID", db::Value(item.ItemListId))) {
        jobKey_ = jobs.fieldByName("JID").asInteger();
        return;
    }
    if (item.JobKey != 0 && jobs.locate("JID", Number(item.JobKey))
        && jobs.fieldByName("CID").asInteger() == customerKey_) {
        jobKey_ = item.JobKey;
        return;
    }
    // A job is named within its customer, found by the customer's key: the
    // customer name a job keeps may be an older or shorter form of it.
    if (jobs.locate("DESC;CID", {db::Value(item.JobName), Number(customerKey_)})) {
        jobKey_ = jobs.fieldByName("JID").asInteger();
        return;
    }
    jobKey_ = data::UniqueKeyValue(state_.Keys, t_.JobsTable3, "JID");
    state_.KeepNewJob = true;
    db::Table& append = t_.JobsTable3;
    append.append();
    append.fieldByName("JID").setAsInteger(jobKey_);
    append.fieldByName("BIDID").setAsInteger(0);
    append.fieldByName("CID").setAsInteger(customerKey_);
    append.fieldByName("DESC").setAsString(item.JobName);
    append.fieldByName("LISTID").setAsString(item.ItemListId);
    append.fieldByName("CUSTNAME").setAsString(item.CustomerName);
    append.fieldByName("FULLNAME").setAsString(item.FullName);
    append.post();
    if (hooks_.EnableTasksNavigator)
        hooks_.EnableTasksNavigator();
    t_.JobsTable.refresh();
    jobs.refresh();
}

void ScheduleAdder::WriteItemFields(db::Table& table, const NewScheduleItem& item, std::int32_t number,
                                    std::int32_t resourceKey, const std::string& resourceName,
                                    std::int32_t order, bool taskList)
{
    const TDateTime start = std::min(item.Start, item.End);
    const TDateTime end = std::max(item.Start, item.End);
    ScheduleItemRecord r;
    r.TID = number;
    r.JID = jobKey_;
    r.CID = customerKey_;
    r.PID = 0;
    r.LISTID = item.ItemListId;
    r.JLID = item.JobListId;
    r.CREWID = resourceKey;
    r.CHARTSID = item.Key;
    r.PARENT = false;
    r.SHOWIT = item.Active;
    r.USED = false;
    r.CHILD = 0;
    r.OFFSET = 0.0;
    r.UPDATE = state_.UpdateCounter;
    r.BIDID = item.JobStatus;
    r.DESC = item.Description;
    r.TDESC = taskList || !item.JobRow ? resourceName : std::string();
    r.CUSTNAME = item.CustomerName;
    r.JOBNAME = item.JobName;
    r.SD = r.OSD = r.SDD = start;
    r.ED = r.OED = r.EDD = end;
    r.HOURS = r.OHOURS = item.Hours;
    r.CREPEATH = item.RepeatHours;
    r.COST = item.HourlyRate;
    r.TCOST = item.TotalCost;
    r.JOB = taskList ? false : item.JobRow;
    r.ORDER = order;
    r.LINK = item.Link;
    r.CHAIN = item.Chain;
    r.RESOURCE = item.Row;
    r.ROOT = item.Root;
    r.RPERIOD = item.RepeatPeriod;
    r.RCOUNT = item.RepeatCount;
    r.REPEAT = item.RepeatRule;
    // The task list lacks the chart's own fields (DG, DGN, NEW, PTR, PIN);
    // the write passes them over.
    r.DG = 0;
    r.DGN = 0;
    r.NEW = item.New;
    r.PTR = 0;
    // A shown task the editor adds gets a row and bar of its own on the
    // chart, which links them by the record's key in PTR and RESOURCE:
    // linked here, the chart finds them so and writes nothing, which spared
    // each add a second write of the working copy (journal and table
    // flushed) after its push. Neither field is pushed.
    if (item.SingleAdd && item.Active && !item.JobRow && item.Row == 0 && !taskList) {
        r.PTR = item.Key;
        r.RESOURCE = item.Key;
    }
    r.PIN = item.LengthUnit;
    if (item.Notes)
        r.NOTES = NotesText(*item.Notes);
    WriteScheduleItem(table, r);
}

bool ScheduleAdder::OwnerGone(const NewScheduleItem& item)
{
    db::Table& customers = t_.CustomersTable3;
    customers.refresh();
    if (item.CustomerKey != 0 && !customers.locate("CID", Number(item.CustomerKey))) {
        ownerDeleted_ = DeletedOwner{true, item.CustomerName};
        return true;
    }
    db::Table& jobs = t_.JobsTable2;
    jobs.refresh();
    if (item.JobKey != 0 && !jobs.locate("JID", Number(item.JobKey))) {
        ownerDeleted_ = DeletedOwner{false, item.JobName};
        return true;
    }
    return false;
}

bool ScheduleAdder::AddTaskToSchedule(const NewScheduleItem& item)
{
    ownerDeleted_.reset();
    // Made again from the names the item carries, a customer or job deleted
    // elsewhere would come back on every workstation without a word.
    if (item.OwnerChosen && !item.OwnedBy && OwnerGone(item))
        return false;
    db::Table& charts = t_.ChartsTable5;
    if (item.SingleAdd) {
        t_.ChartsTable.refresh();
        t_.ChartsTable2.refresh();
        charts.refresh();
        // A job is named within its customer: another customer's job of the same
        // name is a job of its own, and must get its summary row.
        if (item.JobRow
            && charts.locate("JOB;JOBNAME;CUSTNAME",
                             {db::Value(true), db::Value(item.JobName), db::Value(item.CustomerName)})) {
            ui_.SetStatusText(0, "Duplicate job name- choose a different name");
            ui_.RepaintStatus();
            return false;
        }
    }

    // What the push after a single add must compare: only this item and its
    // twin when the working copy was level with the shared tables before.
    ScheduleSync::PushLevel level;
    if (item.SingleAdd)
        level = sync_.LevelBeforeChange();

    // The item, its assignment row, its task-list twin and any customer or
    // job made for it are one write batch: written together or not at all,
    // before the push. Inside a series this joins the series' batch.
    db::WriteBatch batch;
    std::string resourceName;
    std::int32_t resourceKey = 0;
    std::int32_t order = 0;
    {
        BusyWhileAdding busy(
            state_, {&charts, &t_.TasksTable3, &t_.CustomersTable3, &t_.JobsTable3, &t_.ICrewsTable3});
        resourceKey = ResourceOf(item, resourceName);
        order = static_cast<std::int32_t>(25 * charts.recordCount());

        if (item.OwnedBy) {
            customerKey_ = item.OwnedBy->Customer;
            jobKey_ = item.OwnedBy->Job;
        } else if (item.FindOrCreate) {
            FindOrCreateCustomer(item);
            FindOrCreateJob(item);
        }
        if (!item.CustomerListId.empty() && charts.locate("LISTID", db::Value(item.ItemListId)))
            return false;

        state_.KeepNewTask = true;
        const std::int32_t number = data::UniqueKeyValue(state_.Keys, charts, "TID");
        charts.append();
        WriteItemFields(charts, item, number, resourceKey, resourceName, order, false);
        charts.post();
        t_.ChartsTable.refresh();

        // The new item reaches the shared tables only with a push; its rows
        // go with it. A read-only copy never pushes and keeps its rows as
        // before.
        if (!item.JobRow) {
            std::vector<std::int32_t> crews{resourceKey};
            for (std::int32_t further : item.FurtherResources)
                if (std::find(crews.begin(), crews.end(), further) == crews.end())
                    crews.push_back(further);
            for (std::int32_t crew : crews) {
                if (state_.ReadOnlyCopy)
                    AddCrewIndexRow(item.Key, crew, jobKey_);
                else
                    sync_.HoldAssignmentRow(item.Key, crew, jobKey_);
            }
        }
    }
    state_.AverageRate = item.HourlyRate;

    if (!item.JobRow && item.AddToTaskList) {
        BusyWhileAdding busy(state_, {&t_.TasksTable3});
        db::Table& tasks = t_.TasksTable3;
        tasks.refresh();
        if (!tasks.locate("CHARTSID", Number(item.Key))) {
            const std::int32_t number = data::UniqueKeyValue(state_.Keys, t_.TasksTable2, "TID");
            tasks.append();
            WriteItemFields(tasks, item, number, resourceKey, resourceName, order, true);
            tasks.post();
            t_.TasksTable.refresh();
        }
    }
    try {
        batch.commit();
    } catch (...) {
        sync_.KeepUnsentWhenCompletedLater(std::current_exception());
        throw;
    }

    if (item.SingleAdd) {
        const bool kept = sync_.PushAddedItems(level, {item.Key});
        t_.CustomersTable.locate("CID", Number(customerKey_));
        if (!kept)
            return false;
    }
    return true;
}

std::int32_t ScheduleAdder::ResourceOf(const NewScheduleItem& item, std::string& name)
{
    if (item.ResourceId) {
        name = item.ResourceName;
        return *item.ResourceId;
    }
    name.clear();
    return hooks_.GetCurrentResource ? hooks_.GetCurrentResource(name) : state_.CurrentResourceId;
}

namespace {

// The end of the run's task that [start, end) meets, as ResourceClash would
// judge it, or none. With chain, the run's tasks that follow it without a gap
// are stepped over too: a task of some length laid from any instant among
// them meets one. `spans` are a resource's tasks of the run, to the quarter
// hour, in order and none over another, so that their ends are in order too.
std::optional<TDateTime> RunSpanEnd(const std::vector<PlannedSpan>& spans, TDateTime start, TDateTime end,
                                    bool chain)
{
    const TDateTime s = data::RoundUpToQuarterHour(start);
    const TDateTime e = data::RoundUpToQuarterHour(end);
    auto it = std::partition_point(spans.begin(), spans.end(), [s](const PlannedSpan& x) { return x.End < s; });
    for (; it != spans.end() && it->Start <= e; ++it) {
        if (!SpansOverlap(it->Start, it->End, s, e))
            continue;
        TDateTime past = it->End;
        if (chain)
            for (++it; it != spans.end() && (it->Start < past || SameInstant(it->Start, past)); ++it)
                past = std::max(past, it->End);
        return past;
    }
    return std::nullopt;
}

}  // namespace

std::int32_t ScheduleAdder::PlaceWhereFree(NewScheduleItem& item, const LayTaskFunction& lay, PlacedTask& placed,
                                           std::unordered_map<std::int32_t, std::vector<PlannedSpan>>& runs)
{
    const std::int32_t resource = ResourceOf(item, placed.Resource);
    const std::vector<PlannedSpan>& run = runs[resource];
    if (placed.Resource.empty() && t_.CrewsTable2.active() && t_.CrewsTable2.locate("CREWID", Number(resource)))
        placed.Resource = data::TrimBlanks(t_.CrewsTable2.fieldByName("DESC").asString());
    placed.AskedStart = item.Start;
    // A task met is tried past from its end: the same working hours laid
    // from any earlier start would meet it too. Each try starts later; the
    // bound keeps a calendar without working time from holding the lock.
    constexpr int kTries = 10000;
    TDateTime start = item.Start, end = item.End;
    for (int tries = 0; tries < kTries; ++tries) {
        // The run's own tasks are stepped over first, without reading the
        // tables; what the tables hold besides is asked once they are clear.
        std::optional<TDateTime> blocked = RunSpanEnd(run, start, end, item.Hours > 0);
        if (!blocked)
            blocked = ClashEnd(t_, resource, start, end);
        if (!blocked) {
            item.Start = start;
            item.End = end;
            return resource;
        }
        placed.Moved = true;
        // Two tasks of no length at one instant meet: that one's end is no
        // step on, the next quarter hour is.
        const TDateTime from = *blocked > start ? *blocked : start + data::kQuarterHour;
        end = lay(resource, start, from, item.Hours);
    }
    placed.NoFreeTime = true;
    return resource;
}

std::vector<PlacedTask> ScheduleAdder::AddWhereFree(std::vector<NewScheduleItem>& items, const LayTaskFunction& lay)
{
    std::vector<PlacedTask> placed(items.size());
    std::unordered_map<std::int32_t, std::vector<PlannedSpan>> runs;  // the run's tasks by resource
    // The check is made item by item inside the write: each item is judged
    // with the run's earlier items written, all under the one take.
    sync_.CheckThenWrite([] { return true; },
                         [&] {
                             const bool kept = sync_.AddThenPush([&] {
                                 std::set<std::int32_t> keys;
                                 for (std::size_t i = 0; i < items.size(); ++i) {
                                     NewScheduleItem& item = items[i];
                                     PlacedTask& p = placed[i];
                                     item.SingleAdd = false;
                                     if (item.Key == 0)
                                         item.Key = data::UniqueKeyValue(state_.Keys, t_.ChartsTable7, "CHARTSID");
                                     const std::int32_t resource =
                                         item.JobRow ? 0 : PlaceWhereFree(item, lay, p, runs);
                                     p.Start = item.Start;
                                     p.End = item.End;
                                     if (p.NoFreeTime)
                                         continue;
                                     p.Added = AddTaskToSchedule(item);
                                     if (!p.Added)
                                         continue;
                                     keys.insert(item.Key);
                                     if (!item.JobRow) {
                                         // The next items step over it as over the others of the run.
                                         std::vector<PlannedSpan>& run = runs[resource];
                                         const PlannedSpan span{data::RoundUpToQuarterHour(item.Start),
                                                                data::RoundUpToQuarterHour(item.End)};
                                         run.insert(std::upper_bound(run.begin(), run.end(), span,
                                                                     [](const PlannedSpan& a, const PlannedSpan& b) {
                                                                         return a.Start < b.Start;
                                                                     }),
                                                    span);
                                     }
                                 }
                                 return keys;
                             });
                             if (!kept)
                                 for (PlacedTask& p : placed)
                                     p.Added = false;
                         });
    if (!items.empty() && !state_.InsertTimePending)
        t_.CustomersTable.locate("CID", Number(customerKey_));
    return placed;
}

std::string MovedTaskText(const std::string& description, const PlacedTask& placed)
{
    const std::string who = placed.Resource.empty() ? std::string("its resource") : placed.Resource;
    if (placed.NoFreeTime)
        return description + " was not added: " + who + " has no free working time after "
            + data::DateTimeText(placed.AskedStart);
    return description + " moved to " + data::DateTimeText(placed.Start) + " (" + who + " is not free at "
        + data::DateTimeText(placed.AskedStart) + ")";
}

void ScheduleAdder::PrepareLookups()
{
    const auto prepare = [](db::Table& table, const char* fields) {
        if (table.active())
            table.prepareLocate(fields);
    };
    prepare(t_.ChartsTable5, "TID");
    prepare(t_.TasksTable2, "TID");
    prepare(t_.TasksTable3, "CHARTSID");
    // The editor hands the customer's and the job's keys; the names are the
    // look-up of a caller that has none.
    prepare(t_.CustomersTable3, "CID");
    prepare(t_.CustomersTable3, "NAME");
    prepare(t_.JobsTable2, "JID");
    prepare(t_.JobsTable2, "DESC;CID");
    // The first write of a session to a table grows its journal, and the
    // flush then writes the file's new length too: the working copy's
    // journals are readied here instead.
    if (!state_.ReadOnlyCopy)
        for (db::Table* table : {&t_.ChartsTable5, &t_.TasksTable2})
            if (table->active())
                table->prepareJournal();
    // The task editor checks the current resource's time first.
    PrepareOverlapCheck(t_, state_.CurrentResourceId);
    if (!state_.ReadOnlyCopy)
        sync_.PrepareLookups();
}

bool ScheduleAdder::AddSeriesToSchedule(const std::vector<NewScheduleItem>& items)
{
    bool added = true;
    const bool kept = sync_.AddThenPush([&] {
        std::set<std::int32_t> keys;
        for (NewScheduleItem item : items) {
            item.SingleAdd = false;
            if (AddTaskToSchedule(item))
                keys.insert(item.Key);
            else
                added = false;
        }
        return keys;
    });
    if (!items.empty())
        t_.CustomersTable.locate("CID", Number(customerKey_));
    return added && kept;
}

}  // namespace tw::schedule
