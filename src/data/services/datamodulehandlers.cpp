// The data module's handlers: the calculated fields of the task views, what
// happens around a move of the customers, jobs, resources and tasks views, and
// the custom-field search filters.

#include <cmath>

#include "data/layouts/namefit.h"
#include "data/datetimetext.h"
#include "data/quartergrid.h"
#include "data/records/scheduleitemrecord.h"
#include "data/services/companycurrency.h"
#include "data/services/estimatedata.h"

namespace tw::data {

namespace {

using Item = ScheduleItemRecord;

// Checks active first, so a closed view answers false rather than being searched; on success the
// cursor stands on the found record, which the callers then read.
bool LocateKey(db::Table& t, const char* field, double key)
{
    return t.active() && t.locate(field, db::Value(key));
}

// At most width characters of a UTF-8 text, never cutting one in two.
std::string CutToCharacters(const std::string& text, size_t width)
{
    // Counts characters by their lead bytes: a continuation byte (10xxxxxx) is skipped by the
    // first test and never counted.
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // The old count is compared, so the cut falls just before the lead byte of the character
        // after width; "héllo" with width 2 counts h and é and cuts at l, giving "hé" (3 bytes).
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == width)
            return text.substr(0, i);
    }
    // A text of width characters or fewer comes back whole.
    return text;
}

// Owner kinds for the custom-field values, the same numbers as kCustomerFieldsOwner and
// kResourceFieldsOwner in the header.
constexpr int kCustomerOwner = 1;
constexpr int kResourceOwner = 2;
constexpr int kTaskOwner = 3;

}  // namespace

ChartsCalculatedFields TEstimateData::ChartsTableCalcFields()
{
    ChartsCalculatedFields f;
    const MainScreenState& s = *state_;
    // The same blank fields come back before start-up, while tables close or are busy, and on an
    // empty view.
    if (!s.StartupDone || s.ClosingTables || s.TablesBusy || !HasRecord(ChartsTable))
        return f;

    // StoredInstant may store an instant up to a millisecond past its quarter hour; rounding up
    // drops that millisecond, so the value comes back to its own quarter.
    const TDateTime start = RoundUpToQuarterHour(ScheduleItemField(ChartsTable, &Item::SD).asFloat());
    const TDateTime end = RoundUpToQuarterHour(ScheduleItemField(ChartsTable, &Item::ED).asFloat());
    const std::int32_t chartsId = ScheduleItemField(ChartsTable, &Item::CHARTSID).asInteger();

    // Currency arithmetic: whole ten-thousandths, the division truncating.
    float hours = 0;
    // The crew costs, summed in ten-thousandths of a currency unit.
    std::int64_t total = 0;
    if (ICrewsTable2.active()) {
        // Scans every assignment row for this item, which leaves ICrewsTable2 at its end.
        for (ICrewsTable2.first(); !ICrewsTable2.eof(); ICrewsTable2.next()) {
            if (ICrewsTable2.fieldByName("CHARTSID").asInteger() != chartsId)
                continue;
            const std::int32_t crewId = ICrewsTable2.fieldByName("CREWID").asInteger();
            // 0 hours while no page control is plugged in.
            const float h = views_.Pages ? views_.Pages->WorkingHoursBetween(crewId, start, end) : 0.0f;
            hours += h;
            std::int64_t rate = 0;
            // A resource that cannot be found costs nothing.
            if (LocateKey(CrewsTable2, "CREWID", crewId))
                rate = std::llround(CrewsTable2.fieldByName("RATE").asFloat() * 10000.0);
            // 2.5 h at a rate of 40.00 gives 25000 × 400000 / 10000 = 1000000, that is 100.0000; a
            // remainder below one ten-thousandth is dropped.
            total += std::llround(static_cast<double>(h) * 10000.0) * rate / 10000;
        }
    }
    f.cHours = hours;
    // Shown in the company's symbol with two decimals.
    f.cLaborCost = MoneyText(static_cast<double>(total) / 10000.0, CompanyCurrencySymbol(MyCompanyTable));
    f.cStartDate = start;
    f.cEndDate = end;

    const bool job = ScheduleItemField(ChartsTable, &Item::JOB).asBoolean();
    if (ScheduleItemField(ChartsTable, &Item::SHOWIT).asBoolean())
        f.cDisplay = job ? "Active job" : "Active task";
    else
        f.cDisplay = job ? "Inactive job" : "Inactive task";

    // The parent's description is found through ChartsTable4, so ChartsTable's own cursor stays on
    // its record; cChild stays empty when the PID matches no item.
    if (ScheduleItemField(ChartsTable, &Item::PARENT).asBoolean())
        f.cChild = "Is parent";
    else if (LocateKey(ChartsTable4, ScheduleItemFieldName(&Item::CHARTSID),
                       ScheduleItemField(ChartsTable, &Item::PID).asFloat()))
        f.cChild = CutToCharacters(ScheduleItemField(ChartsTable4, &Item::DESC).asString(), 100);

    // A job has no crew; a task whose CREWID is not found reads "None assigned".
    if (job)
        f.cCrew = "Not applicable";
    else if (LocateKey(CrewsTable2, "CREWID", ScheduleItemField(ChartsTable, &Item::CREWID).asFloat()))
        f.cCrew = CrewsTable2.fieldByName("DESC").asString();
    else
        f.cCrew = "None assigned";

    f.cSD = DateTimeText(start);
    f.cED = DateTimeText(end);
    return f;
}

bool TEstimateData::AfterScrollAllowed() const
{
    return !state_->TablesBusy && state_->TablesOpen;
}

// A grid may append a blank record by itself; such a record is left for the
// user to fill or delete. Removing "the record that made the count grow" is
// not safe on the shared tables, where another workstation's append makes the
// count grow just as well.
void TEstimateData::ConsumeKeepNew(bool& keepNew, db::Table& view)
{
    if (keepNew)
        keepNew = false;
    else if (view.active())
        view.refresh();
}

void TEstimateData::ChartsTableBeforeScroll()
{
    if (!state_->TablesOpen)
        return;
    // Kept for ChartsCountBeforeScroll.
    chartsCount_ = ChartsTable.recordCount();
    // Saves the custom fields of the record being left, before the cursor moves.
    if (views_.FieldValues)
        views_.FieldValues->SaveCustomFieldValues(kTaskOwner);
}

void TEstimateData::ChartsTableAfterScroll()
{
    if (!AfterScrollAllowed())
        return;
    ConsumeKeepNew(state_->KeepNewTask, ChartsTable);
    if (views_.FieldValues)
        views_.FieldValues->LoadCustomFieldValues(kTaskOwner);
    // Resources are listed only while the Add / Edit / Query page is shown.
    if (views_.Pages && views_.Pages->SelectPageIsCurrent() && views_.QueryPage && HasRecord(ChartsTable))
        views_.QueryPage->ShowResourcesOfTask(ScheduleItemField(ChartsTable, &Item::CHARTSID).asInteger());
}

void TEstimateData::JobsTableBeforeScroll()
{
    // Jobs have no custom fields; only the count is kept.
    if (JobsTable.active())
        jobsCount_ = JobsTable.recordCount();
}

void TEstimateData::JobsTableAfterScroll()
{
    if (!AfterScrollAllowed())
        return;
    ConsumeKeepNew(state_->KeepNewJob, JobsTable);
    if (views_.QueryPage)
        views_.QueryPage->ApplyQueryFilters();
}

void TEstimateData::CrewsTableBeforeScroll()
{
    if (!state_->TablesOpen)
        return;
    crewsCount_ = CrewsTable.recordCount();
    if (views_.FieldValues)
        views_.FieldValues->SaveCustomFieldValues(kResourceOwner);
}

void TEstimateData::CrewsTableAfterScroll()
{
    if (!AfterScrollAllowed())
        return;
    ConsumeKeepNew(state_->KeepNewResource, CrewsTable);
    if (views_.FieldValues)
        views_.FieldValues->LoadCustomFieldValues(kResourceOwner);
    // The task filters depend on the resource only while that box is ticked.
    if (views_.QueryPage && views_.QueryPage->RestrictTasksToCrew())
        views_.QueryPage->ApplyQueryFilters();
    if (HasRecord(CrewsTable))
        state_->CurrentResourceId = CrewsTable.fieldByName("CREWID").asInteger();
}

void TEstimateData::CustomersTableBeforeScroll()
{
    if (!state_->TablesOpen)
        return;
    customersCount_ = CustomersTable.recordCount();
    // Rebuilding writes the NAME field, which a read-only copy cannot hold.
    if (!state_->ReadOnlyCopy)
        RebuildCustomerName();
    if (views_.FieldValues)
        views_.FieldValues->SaveCustomFieldValues(kCustomerOwner);
}

// Runs before the move, on the customer being left.
void TEstimateData::RebuildCustomerName()
{
    if (!HasRecord(CustomersTable))
        return;
    lastFirst_ = CustomersTable.fieldByName("FIRST").asString();
    lastLast_ = CustomersTable.fieldByName("LAST").asString();
    // A blank last name leaves NAME as it stands.
    if (lastLast_.find_first_not_of(' ') == std::string::npos)
        return;
    const std::string name = CustomerNameOf(CustomersTable.fieldByName("NAME").asString(), lastLast_, lastFirst_);
    // Nothing is written when NAME already reads as built.
    if (name == CustomersTable.fieldByName("NAME").asString())
        return;
    // The record and every copy of its name in one write: a kill leaves
    // the old name everywhere or the new one everywhere.
    const auto write = [&] {
        CustomersTable.edit();
        CustomersTable.fieldByName("NAME").setAsString(name);
        CustomersTable.post();
        return name;
    };
    try {
        // With a follower the write goes through Rename; when it answers false and the record is
        // still in edit, the edit is cancelled rather than left open.
        if (names_ && !names_->Rename(NamedRecord::Customer, CustomersTable.fieldByName("CID").asInteger(), write)
            && CustomersTable.state() != db::Table::State::Browse)
            CustomersTable.cancel();
        else if (!names_)
            write();
    } catch (const db::DbError&) {
        // Another workstation is editing this customer; its name is rebuilt
        // at the next move.
        if (CustomersTable.state() != db::Table::State::Browse)
            CustomersTable.cancel();
    }
}

void TEstimateData::CustomersTableAfterScroll()
{
    if (!AfterScrollAllowed())
        return;
    ConsumeKeepNew(state_->KeepNewCustomer, CustomersTable);
    if (views_.CustomerPage) {
        if (HasRecord(CustomersTable))
            views_.CustomerPage->SetUseAlt(CustomersTable.fieldByName("USEALT").asBoolean());
        views_.CustomerPage->ShowMovedCustomer();
    }
    if (views_.Pages)
        views_.Pages->ApplyCustomerQuery();
    if (views_.FieldValues)
        views_.FieldValues->LoadCustomFieldValues(kCustomerOwner);
}

// With no search view plugged in, every record passes.
bool TEstimateData::CustomersTable2FilterRecord()
{
    return !views_.FieldSearch || views_.FieldSearch->CustomerMatchesSearch();
}

bool TEstimateData::CrewsTable2FilterRecord()
{
    return !views_.FieldSearch || views_.FieldSearch->ResourceMatchesSearch();
}

bool TEstimateData::ChartsTable2FilterRecord()
{
    return !views_.FieldSearch || views_.FieldSearch->TaskMatchesSearch();
}

}  // namespace tw::data
