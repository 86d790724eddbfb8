#include "session/appsession.h"

#include "platform/db/types.h"
#include "schedule/sync/addtask.h"
#include "schedule/sync/calendartables.h"
#include "schedule/sync/namecopies.h"

#include <exception>

#include <QString>

#include <utility>

namespace tw::app {

AppSession::AppSession(const std::string& aliasFile)
    : data_(std::make_unique<data::TEstimateData>(aliasFile)),
      lock_(std::make_unique<data::NetworkLock>(data_->AccessTable, State, interface_)),
      tables_(std::make_unique<data::TableOperations>(*data_, State, interface_, *lock_))
{
    data::TEstimateData& d = *data_;
    scheduleTables_ = std::make_unique<schedule::ScheduleTables>(schedule::ScheduleTablesOf(d));
    sync_ = std::make_unique<schedule::ScheduleSync>(*scheduleTables_, State, interface_, *lock_);
    calendars_ = std::make_unique<schedule::CalendarTables>(d.CalendarTable, Holidays, State);
    calendars_->FollowHolidays(d.HolidaysTable2);
    sync_->SetTaskEnd([this](std::int32_t resource, TDateTime& start, float hours) {
        return calendars_->ComputeTaskEnd(resource, start, start, hours);
    });
    schedule::AddTaskHooks addHooks;
    // The item goes to the current resource, described as crews.dbf has it.
    addHooks.GetCurrentResource = [this](std::string& description) {
        db::Table& crews = data_->CrewsTable4;
        description.clear();
        if (crews.active() && crews.locate("CREWID", db::Value(double(State.CurrentResourceId))))
            description =
                QString::fromStdString(crews.fieldByName("DESC").asString()).trimmed().toStdString();
        return State.CurrentResourceId;
    };
    adder_ = std::make_unique<schedule::ScheduleAdder>(*scheduleTables_, State, interface_, *sync_,
                                                       std::move(addHooks));
    settingsTables_ = std::make_unique<StartupSettingsTables>(
        app::SettingsTables{d.ParamsTable, d.QBSetupTable, d.ETable, d.MyCompanyTable}, State, Settings,
        Chart, Flags);
    d.SetRenameFollower(&names_);
}

// The services refer to the data module's tables; they go before it.
AppSession::~AppSession()
{
    data_->SetRenameFollower(nullptr);
    settingsTables_.reset();
    adder_.reset();
    calendars_.reset();
    sync_.reset();
    scheduleTables_.reset();
    tables_.reset();
    lock_.reset();
    data_.reset();
}

void AppSession::RecomputeAllTaskEnds()
{
    try {
        schedule::CalendarTables::TellRelayRefusals(interface_, calendars_->Relay(*sync_, data_->ChartsTable));
    } catch (const std::exception& e) {
        interface_.ShowMessage(e.what(), "Error", data::MessageIcon::Stop);
    }
}

bool AppSession::Rename(data::NamedRecord kind, std::int32_t key, const std::function<std::string()>& writeRecord)
{
    std::string name;
    try {
        const bool renamed = schedule::RenameWithCopies(*scheduleTables_, *sync_, kind, key, [&] {
            name = writeRecord();
            return name;
        });
        // Every rename comes here: a window that names the record in its
        // caption follows it now, not once another record is chosen.
        if (renamed) {
            if (data::CustomFieldValues* values = data_->Views().FieldValues) {
                if (kind == data::NamedRecord::Customer)
                    values->OwnerRenamed(data::kCustomerFieldsOwner, key);
                else if (kind == data::NamedRecord::Resource)
                    values->OwnerRenamed(data::kResourceFieldsOwner, key);
            }
        }
        return renamed;
    } catch (const db::DbError& e) {
        // One write batch: nothing of the rename was written, and the user
        // is told that the old name stays.
        interface_.ShowMessage("The new name " + (name.empty() ? std::string() : "\"" + name + "\" ")
                                   + "could not be written; the old name stays, on the record and its tasks: "
                                   + e.what(),
                               "Tarnwick", data::MessageIcon::Stop);
        return false;
    }
}

void AppSession::PrepareLookupsOfAdd()
{
    try {
        adder_->PrepareLookups();
        // An add gives a resource without a rate the task's (the task
        // editor's write to crews.dbf): its journal is readied with the
        // others, or the first such write of a session grows it.
        if (!State.ReadOnlyCopy && data_->CrewsTable.active())
            data_->CrewsTable.prepareJournal();
    } catch (const db::DbError&) {
        // The add meets the same failure and reports it where the user asked
        // for something, not in a box out of nowhere.
    }
}

// Every shared-table operation gives the lock back when it is done, so this
// finds it held only after one of them was cut short.
void AppSession::ReleaseHeldLock()
{
    if (!State.LockHeld)
        return;
    db::Table& access = data_->AccessTable;
    try {
        const bool wasOpen = access.active();
        if (!wasOpen)
            access.open();
        lock_->UpdateAccessRecord(false);
        if (!wasOpen)
            access.close();
    } catch (const std::exception&) {
        // The record cannot be reached; the other copies break the lock after their waits.
    }
}

}  // namespace tw::app
