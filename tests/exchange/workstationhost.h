/*
 * Adapts the test Workstation to the interface the bid import calls, so an import runs against the
 * workstation's own tables and schedule code. Task placement goes to a ScheduleAdder built over
 * the workstation's tables, state, ui and sync, and task ends go to a calendar loaded once in the
 * constructor. Display calls either refresh and locate the customer and job tables or do nothing,
 * while the status text and the resource flags sit in public fields that tests set or read.
 */
#pragma once
// The bid import's host over a real workstation: tasks go through the
// schedule's own adder onto a working copy and are pushed to the shared
// tables, ends come from a working calendar (8:00 to 17:00, Monday to Friday).

#include <memory>

#include "data/recordkeys.h"
#include "data/services/recordservices.h"
#include "exchange/quillmark/bidimport.h"
#include "schedule/sync/addtask.h"
#include "schedule/workcalendar.h"
#include "schedule/workingtime.h"
#include "workstation.h"

namespace tw::test {

class WorkstationHost : public exchange::quillmark::BidImportHost {
public:
    explicit WorkstationHost(schedule::test::Workstation& ws) : ws_(ws)
    {
        schedule::CalendarRecord r;
        r.START1 = EncodeTime(8, 0, 0, 0);
        r.END1 = EncodeTime(17, 0, 0, 0);
        calendar.Load(r);
        // GetCurrentResource hands back this id on every call.
        ws_.state.CurrentResourceId = 7;
    }

    exchange::quillmark::ScheduleCursors Cursors()
    {
        return {ws_.CustomersTable2, ws_.CustomersTable3, ws_.JobsTable2, ws_.JobsTable3};
    }

    std::string QMAliasInUse() const override { return "VAZOdiz"; }
    // Where no resource is listed, asking for the current one makes it.
    std::int32_t GetCurrentResource() override
    {
        // Made is true only on the call that turns listed from false to true: with listed set to
        // false, the first call reports made and any later call clears it again.
        resourceMade = !resourceListed;
        resourceListed = true;
        return ws_.state.CurrentResourceId;
    }
    bool ResourceWasMade() const override { return resourceMade; }
    bool AnyResourceListed() override { return resourceListed; }
    bool resourceListed = true, resourceMade = false;
    // Kept equal to START1 loaded into the calendar in the constructor.
    TDateTime WorkDayStart() const override { return EncodeTime(8, 0, 0, 0); }
    TDateTime ComputeTaskEnd(std::int32_t, TDateTime& start, TDateTime startValue, float hours) override
    {
        // The resource id is ignored; start is passed on by reference, so a change the schedule
        // function makes to it reaches the caller.
        return schedule::ComputeTaskEnd(calendar, holidays, start, startValue, hours);
    }
    std::vector<schedule::PlacedTask> AddWhereFree(std::vector<schedule::NewScheduleItem>& items,
                                                   const schedule::LayTaskFunction& lay) override
    {
        return adder.AddWhereFree(items, lay);
    }
    void PushChartUpdates() override { ws_.sync.PushChartUpdates(); }
    void RefreshCustomers() override { ws_.CustomersTable.refresh(); }
    void SetCustomersLabel(const QString&) override {}
    void EnableJobsNavigator() override {}
    void ShowCustomerAndJob(std::int32_t customerId, std::int32_t jobId) override
    {
        ws_.CustomersTable.refresh();
        ws_.CustomersTable.locate("CID", static_cast<double>(customerId));
        ws_.JobsTable.refresh();
        ws_.JobsTable.locate("JID", static_cast<double>(jobId));
    }
    void ShowMainStatus(const QString& text) override { mainStatus = text; }

    schedule::WorkCalendar calendar;
    schedule::HolidayList holidays;
    data::RecordKeys keys;
    QString mainStatus;

private:
    schedule::test::Workstation& ws_;

public:
    // Declared after ws_ so the reference is already bound when this initializer reads it; placed
    // above ws_, it would read an unbound reference.
    schedule::ScheduleAdder adder{ws_.tables, ws_.state, ws_.ui, ws_.sync};
};

}  // namespace tw::test
