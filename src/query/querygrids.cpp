// The Add / Edit / Query tab's grids: rows typed into the jobs and
// resources grids, the Enter key, the current resource, and the grids'
// focus, click and title handlers.
#include "query/querypagelogic.h"
#include "query/querypagelogic_p.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "data/layouts/namefit.h"
#include "data/layouts/numberfit.h"
#include "data/nametexts.h"
#include "data/records/scheduleitemrecord.h"
#include "data/services/recordservices.h"
#include "data/textroutines.h"
#include "platform/db/fileio.h"
#include "schedule/sync/newrecordnote.h"

namespace tw::query {

using namespace detail;

namespace {

// A typed field the record no longer holds as it did when the typing began:
// the field and what to tell the user.
struct ChangedWhileTyped {
    std::string Field;
    std::string Why;
};

// The first typed field that another workstation changed in the record (at
// the view's current record) since its typing began, if any.
std::optional<ChangedWhileTyped> ChangedField(db::Table& record, bool crews,
                                              const std::vector<QueryPageLogic::TypedField>& typed,
                                              const std::vector<QueryPageLogic::TypedField>& shown)
{
    for (const auto& [field, before] : shown) {
        const std::string& name = field;  // a lambda may not take a structured binding on every compiler
        if (std::none_of(typed.begin(), typed.end(), [&name](const auto& t) { return t.first == name; }))
            continue;
        const std::string now = record.fieldByName(field).asString();
        if (now == before)
            continue;
        const std::string owner = crews ? "resource" : "job";
        if (field == "DESC")
            return ChangedWhileTyped{field,
                                     "The " + owner + " \"" + Trimmed(before) + "\" was renamed \""
                                         + Trimmed(now)
                                         + "\" on another workstation while you typed; Return writes "
                                           "your name over it"};
        return ChangedWhileTyped{field,
                                 "The " + owner + " \"" + Trimmed(record.fieldByName("DESC").asString())
                                     + "\" was changed on another workstation while you typed; Return "
                                       "writes yours over it"};
    }
    return std::nullopt;
}

// The view on the typed row's record; false when it is gone (deleted
// elsewhere, and this program has seen so).
bool GoToTyped(db::Table& view, std::uint32_t recNo)
{
    try {
        view.goTo(recNo);
        return true;
    } catch (const db::DbError& e) {
        if (e.code() != db::ErrorCode::NoCurrentRecord)
            throw;
        return false;
    }
}

// The view back where it stood; on the refresh's place when its record is gone.
void PutBack(db::Table& view, const db::Table::Position& at)
{
    try {
        view.setPosition(at);
    } catch (const db::DbError& e) {
        if (e.code() != db::ErrorCode::NoCurrentRecord)
            throw;
    }
}

}  // namespace

bool QueryPageLogic::PostTypedRow(Navigator grid, std::uint32_t recNo, const std::vector<TypedField>& typed,
                                  TypedField* refused, const std::vector<TypedField>& shown)
{
    if (grid != Navigator::Jobs && grid != Navigator::Crews)
        return false;
    const bool crews = grid == Navigator::Crews;
    const auto refuse = [&](const std::string& field, const std::string& why) {
        if (refused)
            *refused = {field, why};
        Status(0, NotSavedText(why));
        return false;
    };
    struct Checked {
        std::string Field;
        std::string Text;
        double Number = 0;
    };
    // A name longer than QuickBooks takes that the record holds already (an
    // import keeps a job's whole) stays as it is; a typed one is refused in
    // words, never cut.
    const auto storedName = [&] {
        db::Table& view = ViewOf(grid);
        if (!view.active() || view.state() != db::Table::State::Browse)
            return std::string();
        const db::Table::Position at = view.position();
        std::string name;
        if (GoToTyped(view, recNo))
            name = Trimmed(view.fieldByName("DESC").asString());
        PutBack(view, at);
        return name;
    };
    std::vector<Checked> values;
    for (const auto& [field, text] : typed) {
        std::string refusal;
        if (field == "DESC") {
            std::string name = data::TrimBlanks(text);
            if (name.empty())
                refusal = crews ? "Enter resource description" : "Enter job description";
            else if (data::CharacterCount(name) <= data::kQuickBooksNameLength || name != storedName())
                refusal = data::NameRefusal(name, data::kQuickBooksNameLength,
                                            crews ? "The resource's name" : "The job's name",
                                            crews ? "a resource's name" : "a job's name");
            values.push_back({field, name});
        } else if (field == "RATE" && crews) {
            // An amount, read as the task editor reads the rate it takes from here.
            const std::optional<Currency> rate = data::ParseAmount(text);
            if (!rate || *rate < Currency())
                refusal = "Enter resource hourly rate";
            else if (refusal = data::NumberRefusal(text, rate->ToDouble(), "The resource's hourly rate");
                     refusal.empty())
                values.push_back({field, {}, rate->ToDouble()});
        }
        // Said in the status bar, never in a box: the user types on, and
        // the next key would answer the box.
        if (!refusal.empty()) {
            if (refused)
                *refused = {field, refusal};
            Status(0, NotSavedText(refusal));
            return false;
        }
    }
    if (values.empty())
        return true;
    if (state_.ReadOnlyCopy) {
        Status(0, data::kViewOnlyCopy);
        return false;
    }
    db::Table& view = ViewOf(grid);
    if (!view.active() || view.state() != db::Table::State::Browse)
        return false;
    // The view goes to the typed row and back without its scroll handlers:
    // the current record stays what the grids and the chart show. It goes
    // back to its start or end too: at its end (after Last) it still stands
    // on its last record, and the navigator offers its moves by those marks.
    const db::Table::Position saved = view.position();
    const bool current = saved.recno == recNo;
    const ChangedWhileTyped deleted{typed.front().first,
                                    std::string(crews ? "This resource" : "This job")
                                        + " was deleted on another workstation while you typed"};
    // A record this program has seen deleted already is not locked to be
    // found so again.
    if (!GoToTyped(view, recNo)) {
        view.refresh();
        PutBack(view, saved);
        return refuse(deleted.Field, deleted.Why);
    }
    const std::int32_t renamed = view.fieldByName(crews ? "CREWID" : "JID").asInteger();
    const std::string oldName = Trimmed(view.fieldByName("DESC").asString());
    const auto write = [&] {
        // Another workstation may have renamed, changed or deleted the
        // record while its row was typed here (the poll took it in between
        // two keys, or not yet). The record is read afresh under its lock,
        // so that nothing it did up to the write is written over unseen,
        // nor a deleted record brought back: the user is told what it did,
        // without a box, and the typed text stays with them, to be written
        // over the other's by Return again or dropped by Escape.
        try {
            if (!GoToTyped(view, recNo))
                throw deleted;
            view.edit();
        } catch (const db::DbError& e) {
            if (e.code() != db::ErrorCode::NoCurrentRecord)
                throw;
            throw deleted;
        }
        if (auto changed = ChangedField(view, crews, typed, shown))
            throw std::move(*changed);
        for (const Checked& value : values) {
            if (value.Field == "RATE")
                view.fieldByName(value.Field).setAsCurrency(value.Number);
            else
                view.fieldByName(value.Field).setAsString(value.Text);
        }
        std::string name = Trimmed(view.fieldByName("DESC").asString());
        view.post();
        return name;
    };
    const auto typedName = std::find_if(values.begin(), values.end(), [](const Checked& v) { return v.Field == "DESC"; });
    try {
        // A new name goes into the record and every copy of it as one write
        // (the tasks keep their resource's and their job's name in their own
        // records); a rate alone is the record's.
        if (typedName != values.end() && Trimmed(typedName->Text) != oldName) {
            if (!host_.RenameRecord(crews ? data::NamedRecord::Resource : data::NamedRecord::Job, renamed, write)) {
                if (view.state() != db::Table::State::Browse)
                    view.cancel();
                view.setPosition(saved);
                view.refresh();
                return false;
            }
        } else {
            write();
        }
    } catch (const ChangedWhileTyped& changed) {
        if (view.state() != db::Table::State::Browse)
            view.cancel();
        view.refresh();
        PutBack(view, saved);
        return refuse(changed.Field, changed.Why);
    } catch (...) {
        if (view.state() != db::Table::State::Browse)
            view.cancel();
        view.setPosition(saved);
        throw;
    }
    // A name of the user's: the new row is theirs now.
    if (newRow_.Grid == grid && newRow_.RecNo == recNo && typedName != values.end())
        ForgetNewRow();
    if (crews && current) {
        currentResourceName_ = Trimmed(view.fieldByName("DESC").asString());
        currentResourceRate_ = view.fieldByName("RATE").asCurrency();
    }
    // What was saved, said as any save is: a reader hears it, and the grid
    // shows no other sign of it.
    view.goTo(recNo);
    const std::string savedName = Trimmed(view.fieldByName("DESC").asString());
    view.setPosition(saved);
    view.refresh();
    // The titles and labels name the job and the resource.
    ApplyQueryFilters();
    Status(0, savedName + " saved");
    return true;
}

bool QueryPageLogic::TellTypedRowGone(Navigator grid, std::uint32_t recNo, const std::string& typedText)
{
    if (grid != Navigator::Jobs && grid != Navigator::Crews)
        return false;
    db::Table& view = ViewOf(grid);
    if (!view.active() || view.state() != db::Table::State::Browse)
        return false;
    const db::Table::QuietReading quiet(view);
    const db::Table::Position at = view.position();
    view.refresh();
    const bool gone = !GoToTyped(view, recNo);
    PutBack(view, at);
    if (!gone)
        return false;
    typedRowGone_ = std::string("Not saved: ") + (grid == Navigator::Crews ? "This resource" : "This job")
        + " was deleted on another workstation while you typed \"" + Trimmed(typedText) + "\".";
    typedRowGoneTold_ = typedRowGone_;
    Status(0, typedRowGone_);
    return true;
}

void QueryPageLogic::TellTypedRowGoneAgain(bool pageTurned)
{
    std::string& said = pageTurned ? typedRowGoneTold_ : typedRowGone_;
    if (!said.empty())
        Status(0, std::exchange(said, {}));
}

std::optional<std::uint32_t> QueryPageLogic::UnnamedNewRow(Navigator grid) const
{
    if (newRow_.Grid != grid || newRow_.Key == 0)
        return std::nullopt;
    return newRow_.RecNo;
}

bool QueryPageLogic::DropUnnamedNewRow(Navigator grid, const std::string& said)
{
    if (!UnnamedNewRow(grid))
        return false;
    const NewRow row = std::exchange(newRow_, {});
    const bool crews = grid == Navigator::Crews;
    const char* key = crews ? "CREWID" : "JID";
    db::Table& view = ViewOf(grid);
    if (state_.ReadOnlyCopy || !view.active() || view.state() != db::Table::State::Browse)
        return false;
    // A job a task was added to, or a resource a task was given, is in use:
    // it stays under the name it has.
    bool used = false;
    if (crews) {
        if (!d_.Sync.ReadShared([&] {
                schedule::CursorForWork open(d_.ICrewsTable);
                d_.ICrewsTable.refresh();
                used = d_.ICrewsTable.locate("CREWID", Number(row.Key));
            }))
            used = true;
    } else {
        d_.ChartsTable2.refresh();
        used = d_.ChartsTable2.locate(ItemField(&Item::JID), Number(row.Key))
            || SharedScheduleNames(ItemField(&Item::JID), row.Key);
    }
    if (used) {
        ForgetNewRow(row);
        return false;
    }
    const db::Table::Position saved = view.position();
    const bool current = saved.recno == row.RecNo;
    view.goTo(row.RecNo);
    if (view.eof() || view.fieldByName(key).asInteger() != row.Key) {
        view.setPosition(saved);
        return false;
    }
    if (current)
        BeforeScroll(grid);
    view.deleteRecord();
    ForgetNewRow(row);
    view.refresh();
    if (current) {
        view.first();
        AfterScroll(grid);
    } else {
        view.setPosition(saved);
    }
    if (crews && state_.WorkCalendarMode != 0)
        host_.FillCalendarResourceList(false);
    Status(0, (said.empty() ? std::string() : said + " ") + (crews ? "The new resource was not kept"
                                                                    : "The new job was not kept"));
    ApplyCustomerQuery();
    return true;
}

void QueryPageLogic::KeepNewRow(Navigator grid)
{
    if (newRow_.Grid == grid)
        ForgetNewRow();
}

std::string QueryPageLogic::WorkingFolder() const
{
    return d_.ChartsTable2.active() ? db::FolderOf(d_.ChartsTable2.filePath()) : std::string();
}

void QueryPageLogic::ForgetNewRow(std::optional<NewRow> row)
{
    const NewRow done = row ? *row : std::exchange(newRow_, {});
    if (done.Key != 0)
        schedule::ForgetNewRecord(WorkingFolder(),
                                  done.Grid == Navigator::Crews ? schedule::NewRecordKind::Resource
                                                                : schedule::NewRecordKind::Job,
                                  done.Key);
}

bool QueryPageLogic::EnterKey()
{
    db::Table* view = customerGridFocused_ ? &d_.CustomersTable
        : crewsGridFocused_                ? &d_.CrewsTable
        : tasksGridFocused_                ? &d_.ChartsTable
                                           : nullptr;
    if (!view)
        return false;
    if (view->active() && view->state() == db::Table::State::Browse)
        view->refresh();
    // Without a mouse, Enter is the way to the task the double click opens.
    if (view == &d_.ChartsTable)
        TasksGridDblClick();
    return true;
}

std::int32_t QueryPageLogic::GetCurrentResource()
{
    db::Table& crews = d_.CrewsTable;
    std::int32_t id = 0;
    if (HasRecordNow(crews)) {
        id = crews.fieldByName("CREWID").asInteger();
        currentResourceRate_ = crews.fieldByName("RATE").asCurrency();
        currentResourceName_ = Trimmed(crews.fieldByName("DESC").asString());
    } else {
        id = data::UniqueKeyValue(state_.Keys, d_.CrewsTable4, "CREWID");
        crews.append();
        crews.fieldByName("RATE").setAsCurrency(0);
        crews.fieldByName("CREWID").setAsInteger(id);
        crews.fieldByName("DESC").setAsString("New resource");
        crews.post();
        crews.refresh();
        if (state_.WorkCalendarMode != 0)
            host_.FillCalendarResourceList(false);
        host_.ShowWorkCalendar(state_.WorkCalendarMode == 0 ? 0 : id);
        Status(0, data::kFirstResourceMade);
    }
    state_.CurrentResourceId = id;
    return id;
}

// ---- Grids ---------------------------------------------------------------

void QueryPageLogic::CrewsGridCellClick()
{
    state_.LastResourcePick = data::MainScreenState::ResourcePick::ResourceList;
    if (state_.TablesOpen && HasRecordNow(d_.CrewsTable))
        currentResourceRate_ = d_.CrewsTable.fieldByName("RATE").asCurrency();
}

void QueryPageLogic::TasksGridDblClick()
{
    if (state_.DependencySetupMode || state_.ReadOnlyCopy || !HasRecordNow(d_.ChartsTable))
        return;
    if (data::ScheduleItemField(d_.ChartsTable, &Item::JOB).asBoolean()) {
        Status(0, "Cannot edit job");
        return;
    }
    Status(0, "");
    TaskEditorRequest request;
    request.Edit = true;
    request.HelpLevel = state_.HelpLevel;
    request.Status = data::ScheduleItemField(d_.ChartsTable, &Item::BIDID).asInteger();
    host_.OpenTaskEditor(request);
}

void QueryPageLogic::TaskInsertRefused()
{
    if (state_.ReadOnlyCopy)
        Status(0, data::kViewOnlyCopy);
    else if (!HasRecordNow(d_.JobsTable))
        Status(0, "A task is added to a job: add a job first");
    else
        Status(0, "Clear the restrictions and searches to add a task");
}

void QueryPageLogic::CustomerGridExit()
{
    if (customerQueryStale_) {
        customerQueryStale_ = false;
        ApplyCustomerQuery();
    }
    customerGridFocused_ = false;
}

void QueryPageLogic::TasksGridExit()
{
    tasksGridFocused_ = false;
    if (d_.ChartsTable.active() && d_.ChartsTable.state() == db::Table::State::Browse)
        d_.ChartsTable.refresh();
}

void QueryPageLogic::CrewsGridExit()
{
    if (d_.CrewsTable.active() && d_.CrewsTable.state() == db::Table::State::Browse)
        d_.CrewsTable.refresh();
    crewsGridFocused_ = false;
}

void QueryPageLogic::TasksGridTitleClick(const std::array<int, 4>& widths)
{
    if (host_.SaveTasksGridWidths(widths))
        tasksGridColumnsUserSized_ = true;
}

void QueryPageLogic::ChartSortBy2Click(int choice)
{
    host_.SetChartSortBy(choice);
}

void QueryPageLogic::SelectExit()
{
    query_.LastSelectedItem = KeyOf(d_.ChartsTable, ItemField(&Item::CHARTSID));
}

}  // namespace tw::query
