// The record imports of "Import from QuickBooks": customers, employees as
// resources, the custom-field definitions and the mapping of their values.
#include "data/services/busyscopes.h"
#include <QSet>

#include <algorithm>
#include <utility>

#include "data/layouts/namefit.h"
#include "data/layouts/numberfit.h"
#include "data/nametexts.h"
#include "data/services/recordservices.h"
#include "data/textroutines.h"
#include "exchange/importqb/importqblogic.h"

namespace tw::exchange {
namespace {

// The custom values of a customer or an employee: entries lacking their name
// or their value are not passed on.
void CollectCustomValues(const std::vector<qb::DataExtRet>& entries, QStringList& names, QStringList& values)
{
    names.clear();
    values.clear();
    for (const qb::DataExtRet& e : entries)
        if (e.DataExtName && e.DataExtValue) {
            names << *e.DataExtName;
            values << *e.DataExtValue;
        }
}

// The request of a list's active entries with their custom fields (those
// of owner 0): customers or employees.
template <class Query>
auto ActiveEntriesQuery(Query* (qb::MsgSetRequest::*append)())
{
    return [append](qb::MsgSetRequest& set) {
        Query* query = (set.*append)();
        if (!query)
            return false;
        query->OwnerID = {QStringLiteral("0")};
        query->ActiveStatus = qb::ENActiveStatus::ActiveOnly;
        return true;
    };
}

// The stored bytes of the record being edited, every field.
std::string RecordBytes(db::Table& table)
{
    std::string bytes;
    for (int i = 0; i < table.fieldCount(); ++i)
        bytes += table.field(i).storedBytes();
    return bytes;
}

// Ends an edit: posted only when it changed the record as read at edit().
// A post of the same values would still rewrite the file and tell every
// workstation that it changed.
void PostIfChanged(db::Table& table, const std::string& before)
{
    if (table.state() == db::Table::State::Edit && RecordBytes(table) == before)
        table.cancel();
    else
        table.post();
}

// The texts a QuickBooks customer gives its record under name and listId,
// field by field: every text field the import writes.
std::vector<std::pair<const char*, QString>> CustomerTexts(const qb::CustomerRet& c, bool isUS, const QString& name,
                                                           const QString& listId)
{
    const qb::Address bill = c.BillAddress.value_or(qb::Address{});
    const qb::Address ship = c.ShipAddress.value_or(qb::Address{});
    const data::NameParts parts = data::SplitNameFits(S(name));
    const std::string& first = parts.first;
    const std::string& last = parts.last;
    const auto v = [](const std::optional<QString>& value) { return value.value_or(QString()); };
    return {
        {"FIRST", Q(first)},
        {"LAST", Q(last)},
        {"NAME", name},
        {"LISTID", listId},
        {"FULLNAME", v(c.FullName)},
        {"CONTACT1", v(c.Contact)},
        {"CONTACT2", v(c.AltContact)},
        {"FAX", v(c.Fax)},
        {"PHONE1", v(c.Phone)},
        {"PHONE2", v(c.AltPhone)},
        {"EMAIL1", v(c.Email)},
        {"EMAIL2", QString()},
        {"ADDR1", v(bill.Addr2)},
        {"ADDR2", v(bill.Addr3)},
        {"ADDR3", v(ship.Addr2)},
        {"ADDR4", v(ship.Addr3)},
        {"CITY", v(bill.City)},
        {"STATE", v(isUS ? bill.State : bill.Province)},
        {"POSTAL", v(bill.PostalCode)},
        {"COUNTRY", v(bill.Country)},
        {"COUNTRY2", v(ship.Country)},
        {"CITY2", v(ship.City)},
        {"STATE2", v(isUS ? ship.State : ship.Province)},
        {"POSTAL2", v(ship.PostalCode)},
    };
}

// The flags of a customer that QuickBooks keeps.
void SetImportedCustomerFlags(db::Table& table)
{
    table.fieldByName("S1").setAsBoolean(false);
    table.fieldByName("S2").setAsBoolean(false);
    table.fieldByName("S3").setAsBoolean(true);
    table.fieldByName("USEALT").setAsBoolean(false);
}

// Refuses a rate the resource's RATE cannot hold into lost, in the words of
// someone reading the status bar; true when it fits. Past it, the write failed
// in a box that lost the run's other employees with it.
bool RateFits(Currency rate, QStringList& lost)
{
    const std::string refusal = data::NumberRefusal(ShownAmount(rate, 2), rate.ToDouble(), "the hourly rate");
    if (refusal.empty())
        return true;
    lost << Q(refusal);
    return false;
}

// Leaves a cursor that a stopped or failed run left editing back in browse
// mode, on what the files hold.
void Settle(db::Table& table)
{
    if (table.state() == db::Table::State::Edit || table.state() == db::Table::State::Insert)
        table.cancel();
    table.refresh();
}

// A query that was never sent or got nothing back says nothing of what
// QuickBooks holds: read as an empty list, the import would go on, or end
// with its count, as if there were nothing. True, after the box that says
// so, for such a query.
bool LeftUnanswered(const QbSession::Sent& sent, ImportExchangeHost& host)
{
    if (sent.outcome == QbSession::Outcome::Found || sent.outcome == QbSession::Outcome::NothingFound
        || sent.outcome == QbSession::Outcome::Error)
        return false;
    const data::NormalCursor normal(host.Busy().Interface());
    host.Messages().ShowStopMessage(QStringLiteral("QuickBooks gave no answer. Nothing was imported"),
                                    QStringLiteral("Tarnwick"));
    return true;
}

}  // namespace

void ImportQBLogic::NameFollows(schedule::NamedRecord kind, std::int32_t key, const std::string& before,
                                const std::string& after)
{
    if (data::TrimBlanks(before) == data::TrimBlanks(after))
        return;
    schedule::ScheduleTables tables = schedule::ScheduleTablesOf(d_);
    renamed_.merge(schedule::WriteNameCopies(tables, kind, key, after));
}

void ImportQBLogic::PushRenamed()
{
    if (renamed_.empty())
        return;
    std::set<std::int32_t> items;
    items.swap(renamed_);
    hosts_.Schedule.PushWithTwins(items);
}

std::vector<std::pair<std::string, QString>> ImportQBLogic::CustomFieldColumns(int kind, const QStringList& names,
                                                                                 const QStringList& values)
{
    std::vector<std::pair<std::string, QString>> columns;
    db::Table& definitions = d_.CustomFieldsTable2;
    for (int i = 0; i < names.size() && i < values.size(); ++i) {
        if (!definitions.locateIgnoringCase("TYPE;NAME", {db::Value(double(kind)), db::Value(S(names[i]))}))
            continue;  // no definition of that name: the value has no column
        columns.emplace_back(data::TrimBlanks(definitions.fieldByName("FNAME").asString()), values[i]);
    }
    return columns;
}

void ImportQBLogic::MapCustomField(int kind, const QStringList& names, const QStringList& values,
                                   QStringList* lost)
{
    db::Table* owner = kind == kCustomerFieldKind ? &d_.CustomersTable2
        : kind == kResourceFieldKind              ? &d_.CrewsTable2
                                                  : nullptr;
    if (!owner)
        return;
    for (const auto& [column, value] : CustomFieldColumns(kind, names, values))
        SetFieldText(owner->fieldByName(column), value, lost);
}

bool ImportQBLogic::ReadJobCustomers()
{
    jobCustomers_.reset();
    ExchangeServices services = Services();
    QbSessionFrame frame(services, [this] { return hosts_.Exchange.CreateSessionManager(); });
    customersFailed_ = false;
    const bool ran = frame.Run(QbOperation::Customers, [&](QbSession& session) {
        const QbSession::Sent sent =
            session.Send(ActiveEntriesQuery(&qb::MsgSetRequest::AppendCustomerQueryRq),
                         {.onError = 1, .nothingFoundText = QStringLiteral("No QuickBooks customers found")});
        customersFailed_ =
            sent.outcome == QbSession::Outcome::Error || LeftUnanswered(sent, hosts_.Exchange);
        if (customersFailed_)
            return;
        ReadCustomers read;
        read.isUS = session.Country() == u"US";
        if (sent.outcome == QbSession::Outcome::Found)
            if (const auto* customers = sent.response->DetailAs<qb::CustomerRet>())
                read.list = *customers;
        jobCustomers_ = std::move(read);
    });
    customersFailed_ = customersFailed_ || !ran;
    FollowEdition();
    if (customersFailed_)
        jobCustomers_.reset();
    return jobCustomers_.has_value();
}

void ImportQBLogic::CompleteCustomer(db::Table& table, const QString& listId)
{
    if (!jobCustomers_ || listId.trimmed().isEmpty())
        return;
    for (const qb::CustomerRet& c : jobCustomers_->list) {
        if (c.ListID.value_or(QString()).trimmed() != listId.trimmed())
            continue;
        // Named as the refresh after the job names it.
        if (c.Name.value_or(QString()).trimmed().isEmpty())
            return;
        const QString name = Q(data::FullNameFirstPart(S(c.FullName.value_or(QString()))));
        QStringList names, values;
        CollectCustomValues(c.DataExtRet, names, values);
        std::vector<std::pair<std::string, QString>> texts;
        for (const auto& [field, text] : CustomerTexts(c, jobCustomers_->isUS, name, listId.trimmed()))
            texts.emplace_back(field, text);
        for (auto& column : CustomFieldColumns(kCustomerFieldKind, names, values))
            texts.push_back(std::move(column));
        // A text the tables cannot keep leaves the record as the job made
        // it; the refresh after the job names the customer.
        for (const auto& [field, text] : texts)
            if (!CharactersTheTablesCannotKeep({text}).isEmpty()
                || !TextTooLong(table.fieldByName(field), text).isEmpty())
                return;
        for (const auto& [field, text] : texts)
            SetFieldText(table.fieldByName(field), text);
        SetImportedCustomerFlags(table);
        return;
    }
}

// ------------------------------------------------------------ customers

void ImportQBLogic::ImportCustomersClick()
{
    refusedNote_.clear();
    const int appended = OpenQBSessionForCustomers(QString());
    // Under a box that says the session or QuickBooks failed, a count would
    // read as an import that found nothing to do.
    view_.ShowStatus(
        WithRefusedNote(customersFailed_ ? QString() : QStringLiteral("Imported %1 customers").arg(appended)));
}

QString ImportQBLogic::WithRefusedNote(const QString& text)
{
    const QString note = std::exchange(refusedNote_, {});
    if (note.isEmpty())
        return text;
    return text.isEmpty() ? note : text + QStringLiteral("; ") + note;
}

void ImportQBLogic::ShowRefused(const QString& kind)
{
    if (refused_.isEmpty())
        return;
    // Letters the tables cannot hold, a text longer than its field, or an
    // amount past the places of its field.
    const auto any = [this](const char* words) {
        return std::any_of(refused_.begin(), refused_.end(),
                           [words](const QString& line) { return line.contains(QLatin1String(words)); });
    };
    const bool tooLong = any(" characters, not the ");
    const bool tooLarge = any(" digits before the decimal point");
    const bool letters = any(" cannot keep \"");
    const QString what = tooLarge && (tooLong || letters) ? QStringLiteral("all of their values")
        : tooLarge                                        ? QStringLiteral("all of their amounts")
        : tooLong                                         ? QStringLiteral("all of their texts whole")
                                                          : QStringLiteral("some of their characters");
    // Said in the window's status bar with the click's own line, as its
    // other refusals are: a box came up in the middle of "Import all".
    const QString text =
        QStringLiteral("These %1 were not imported, as Tarnwick's tables cannot keep %2: ").arg(kind, what)
        + refused_.join(QStringLiteral("; "));
    refused_.clear();
    refusedNote_ = refusedNote_.isEmpty() ? text : refusedNote_ + QStringLiteral("; ") + text;
    view_.ShowStatus(text);
}

int ImportQBLogic::OpenQBSessionForCustomers(const QString& onlyListId)
{
    return OpenQBSessionForCustomers(onlyListId.isEmpty() ? QStringList() : QStringList{onlyListId});
}

int ImportQBLogic::OpenQBSessionForCustomers(const QStringList& onlyListIds)
{
    int appended = 0;
    refused_.clear();
    if (jobCustomers_ && !onlyListIds.isEmpty()) {
        // A job import read them before its writes.
        appended = WriteQBCustomers(jobCustomers_->list, jobCustomers_->isUS, onlyListIds);
        ShowRefused(QStringLiteral("customers"));
        return appended;
    }
    ExchangeServices services = Services();
    QbSessionFrame frame(services, [this] { return hosts_.Exchange.CreateSessionManager(); });
    customersFailed_ = false;
    const bool ran = frame.Run(QbOperation::Customers, [&](QbSession& session) {
        appended = ImportQBCustomers(session, session.Country() == u"US", onlyListIds);
    });
    customersFailed_ = customersFailed_ || !ran;
    FollowEdition();
    ShowRefused(QStringLiteral("customers"));
    return appended;
}

int ImportQBLogic::ImportQBCustomers(QbSession& session, bool isUS, const QStringList& onlyListIds)
{
    const QbSession::Sent sent =
        session.Send(ActiveEntriesQuery(&qb::MsgSetRequest::AppendCustomerQueryRq),
                     {.onError = 1, .nothingFoundText = QStringLiteral("No QuickBooks customers found")});
    // Unanswered, a count of 0 would read as a company with nothing new in it.
    customersFailed_ =
        sent.outcome == QbSession::Outcome::Error || LeftUnanswered(sent, hosts_.Exchange);
    if (sent.outcome != QbSession::Outcome::Found)
        return 0;
    const auto* customers = sent.response->DetailAs<qb::CustomerRet>();
    if (!customers)
        return 0;
    return WriteQBCustomers(*customers, isUS, onlyListIds);
}

int ImportQBLogic::WriteQBCustomers(const std::vector<qb::CustomerRet>& customers, bool isUS,
                                    const QStringList& onlyListIds)
{
    const bool restricted = !onlyListIds.isEmpty();
    const QSet<QString> wanted(onlyListIds.begin(), onlyListIds.end());
    db::Table& table = d_.CustomersTable2;
    int appended = 0;
    bool stopped = false;
    data::BusyScope busy(hosts_.Exchange.Busy().BusyFlag());
    if (!restricted)
        view_.BeginProgress(static_cast<int>(customers.size()));
    try {
        db::WriteBatch batch;
        QStringList names, values;
        int done = 0;
        for (const qb::CustomerRet& c : customers) {
            if (!restricted && !view_.StepProgress(done++))
                throw Stopped{};
            CollectCustomValues(c.DataExtRet, names, values);
            const QString listId = c.ListID.value_or(QString()).trimmed();
            if (restricted && !wanted.contains(listId))
                continue;
            const QString fullName = c.FullName.value_or(QString());
            if (!restricted && (data::FullNameLevel(S(fullName)) > 0 || c.ParentRef))
                continue;  // a job or a sub-job; its top-level customer is taken
            QString name = c.Name.value_or(QString()).trimmed();
            if (name.isEmpty())
                continue;
            if (restricted)
                name = Q(data::FullNameFirstPart(S(fullName)));

            std::int32_t key = 0;
            std::string before, oldName;
            if ((!listId.isEmpty() && table.locateIgnoringCase("LISTID", db::Value(S(listId))))
                || table.locateIgnoringCase("NAME", db::Value(S(name)))) {
                key = table.fieldByName("CID").asInteger();
                oldName = table.fieldByName("NAME").asString();
                // QuickBooks holds a longer name cut: the customer keeps its own.
                name = Q(data::NameBackFromQuickBooks(table.fieldByName("NAME").asString(), S(name)));
                table.edit();
                before = RecordBytes(table);
            } else {
                key = data::UniqueKeyValue(keys_, d_.CustomersTable3, "CID");
                table.append();
                table.fieldByName("PHOTO").setAsBoolean(false);
                ++appended;
            }
            QStringList lost;
            for (const auto& [field, text] : CustomerTexts(c, isUS, name, listId))
                SetFieldText(table.fieldByName(field), text, &lost);
            table.fieldByName("CID").setAsInteger(key);
            SetImportedCustomerFlags(table);
            MapCustomField(kCustomerFieldKind, names, values, &lost);
            if (!lost.isEmpty()) {
                // Refused whole: a record kept with a part of its letters is one the user cannot trust.
                if (table.state() == db::Table::State::Insert)
                    --appended;
                table.cancel();
                refused_ << name + QStringLiteral(": ") + lost.join(QStringLiteral(", "));
                continue;
            }
            PostIfChanged(table, before);
            if (!oldName.empty())
                NameFollows(schedule::NamedRecord::Customer, key, oldName, table.fieldByName("NAME").asString());
        }
        batch.commit();
    } catch (const Stopped&) {
        stopped = true;
        renamed_.clear();
    } catch (...) {
        renamed_.clear();
        Settle(table);
        if (!restricted)
            view_.EndProgress();
        throw;
    }
    if (!restricted)
        view_.EndProgress();
    Settle(table);
    PushRenamed();
    d_.CustomersTable.refresh();
    // A job import tells the pages at its own end, with its jobs and tasks.
    if (!restricted)
        hosts_.Records.ScheduleChanged(data::ScheduleChange::Customers);
    hosts_.Records.ShowCustomerCount();
    return stopped ? 0 : appended;
}

// ------------------------------------------------------------ employees

void ImportQBLogic::ImportEmployeesClick()
{
    ExchangeServices services = Services();
    QbSessionFrame frame(services, [this] { return hosts_.Exchange.CreateSessionManager(); });
    int added = 0, updated = 0;
    bool answered = false;
    refused_.clear();
    const bool ran = frame.Run(QbOperation::EmployeeImport, [&](QbSession& session) {
        answered = ImportEmployees(session, added, updated);
    });
    FollowEdition();
    refusedNote_.clear();
    ShowRefused(QStringLiteral("employees"));
    // The box has said why. "No employees found" would claim QuickBooks was
    // asked and answered.
    if (!ran || !answered)
        return;
    if (added > 0 || updated > 0)
        hosts_.Records.ScheduleChanged(data::ScheduleChange::Resources);
    QString text;
    if (added > 0)
        text = QStringLiteral("%1 employees from QuickBooks added to Tarnwick resource list").arg(added);
    if (updated > 0)
        text = QStringLiteral("%1 employees in Tarnwick resource list were updated from QuickBooks")
                   .arg(updated);
    if (added == 0 && updated == 0)
        text = QStringLiteral("No employees found in QuickBooks");
    view_.ShowStatus(WithRefusedNote(text));
}

bool ImportQBLogic::ImportEmployees(QbSession& session, int& added, int& updated)
{
    const QbSession::Sent sent =
        session.Send(ActiveEntriesQuery(&qb::MsgSetRequest::AppendEmployeeQueryRq),
                     {.onError = 1, .nothingFoundText = QStringLiteral("No QuickBooks employees found")});
    // An error status has had its box.
    if (sent.outcome == QbSession::Outcome::Error || LeftUnanswered(sent, hosts_.Exchange))
        return false;
    if (sent.outcome != QbSession::Outcome::Found)
        return true;
    const auto* employees = sent.response->DetailAs<qb::EmployeeRet>();
    if (!employees)
        return true;
    // The Canadian edition does not hand the notes over.
    const bool notesRead = session.Country() == u"US";
    const int calendarMode = hosts_.Settings.WorkCalendarMode();
    db::Table& table = d_.CrewsTable2;
    int newAdded = 0, newUpdated = 0;
    data::BusyScope busy(hosts_.Exchange.Busy().BusyFlag());
    view_.BeginProgress(static_cast<int>(employees->size()));
    try {
        db::WriteBatch batch;
        QStringList names, values;
        int done = 0;
        for (const qb::EmployeeRet& e : *employees) {
            if (!view_.StepProgress(done++))
                throw Stopped{};
            CollectCustomValues(e.DataExtRet, names, values);
            const QString listId = e.ListID.value_or(QString());
            const QString notes = notesRead ? e.Notes.value_or(QString()) : QString();
            Currency rate;
            if (e.EmployeePayrollInfo)
                for (const qb::Earnings& line : e.EmployeePayrollInfo->Earnings)
                    if (line.Rate)
                        rate = *line.Rate;
            const QString name = e.Name.value_or(QString());
            if (!listId.isEmpty() && !name.isEmpty()
                && table.locateIgnoringCase("LISTID", db::Value(S(listId.trimmed())))) {
                const std::string oldName = table.fieldByName("DESC").asString();
                table.edit();
                const std::string before = RecordBytes(table);
                QStringList lost;
                SetFieldText(table.fieldByName("DESC"), name, &lost);
                if (notesRead)
                    SetFieldText(table.fieldByName("NOTES"), notes, &lost);
                if (rate.Raw() > 0 && RateFits(rate, lost))
                    table.fieldByName("RATE").setAsFloat(rate.ToDouble());
                MapCustomField(kResourceFieldKind, names, values, &lost);
                if (!lost.isEmpty()) {
                    table.cancel();
                    refused_ << name + QStringLiteral(": ") + lost.join(QStringLiteral(", "));
                    continue;
                }
                PostIfChanged(table, before);
                NameFollows(schedule::NamedRecord::Resource, table.fieldByName("CREWID").asInteger(), oldName,
                            table.fieldByName("DESC").asString());
                ++newUpdated;
                continue;
            }
            view_.ShowStatus(QStringLiteral("Importing ") + name);
            const std::int32_t key = data::UniqueKeyValue(keys_, d_.CrewsTable4, "CREWID");
            table.append();
            table.fieldByName("CREWID").setAsInteger(key);
            QStringList lost;
            SetFieldText(table.fieldByName("LISTID"), listId, &lost);
            SetFieldText(table.fieldByName("DESC"), name, &lost);
            if (RateFits(rate, lost))
                table.fieldByName("RATE").setAsFloat(rate.ToDouble());
            SetFieldText(table.fieldByName("NOTES"), notes, &lost);
            MapCustomField(kResourceFieldKind, names, values, &lost);
            if (!lost.isEmpty()) {
                table.cancel();
                refused_ << name + QStringLiteral(": ") + lost.join(QStringLiteral(", "));
                continue;
            }
            ++newAdded;
            table.post();
            hosts_.Records.ShowWorkCalendar(calendarMode == 0 ? 0 : key);
        }
        batch.commit();
    } catch (const Stopped&) {
        newAdded = newUpdated = 0;
        renamed_.clear();
    } catch (...) {
        renamed_.clear();
        Settle(table);
        view_.EndProgress();
        throw;
    }
    view_.EndProgress();
    Settle(table);
    PushRenamed();
    d_.CrewsTable.refresh();
    added = newAdded;
    updated = newUpdated;
    return true;
}

// ------------------------------------------------------------ custom fields

// The definitions' session shows no hourglass of its own, so the click holds
// one over it. The values' session that follows holds its own and gives it
// back before its closing box, which is then read under the normal cursor.
void ImportQBLogic::ImportCustomerFieldsClick()
{
    int count = 0;
    {
        const data::BusyScope hourglass(hosts_.Exchange.Busy().Interface());
        count = OpenQBSessionForFieldDefs(kCustomerFieldKind);
        hosts_.Records.LoadCustomFieldNames(kCustomerFieldKind);
    }
    refusedNote_.clear();
    OpenQBSessionForCustomers(QString());
    view_.ShowStatus(
        WithRefusedNote(QStringLiteral("Imported %1 customer custom field definitions").arg(count)));
}

void ImportQBLogic::ImportEmployeeFieldsClick()
{
    int count = 0;
    {
        const data::BusyScope hourglass(hosts_.Exchange.Busy().Interface());
        count = OpenQBSessionForFieldDefs(kResourceFieldKind);
        hosts_.Records.LoadCustomFieldNames(kResourceFieldKind);
    }
    ImportEmployeesClick();
    view_.ShowStatus(QStringLiteral("Imported %1 employee custom field definitions").arg(count));
}

int ImportQBLogic::OpenQBSessionForFieldDefs(int kind)
{
    int count = 0;
    ExchangeServices services = Services();
    QbSessionFrame frame(services, [this] { return hosts_.Exchange.CreateSessionManager(); });
    frame.Run(QbOperation::FieldDefinitions,
              [&](QbSession& session) { count = ImportQBFieldDefs(session, kind); });
    FollowEdition();
    return count;
}

int ImportQBLogic::ImportQBFieldDefs(QbSession& session, int kind)
{
    const QString kindText = kind == kCustomerFieldKind ? QStringLiteral("Customer")
        : kind == kResourceFieldKind                    ? QStringLiteral("Employee")
                                                        : QString();
    const QbSession::Sent sent = session.Send(
        [](qb::MsgSetRequest& set) {
            qb::DataExtDefQueryRq* query = set.AppendDataExtDefQueryRq();
            if (!query)
                return false;
            query->OwnerID = {QStringLiteral("0")};
            return true;
        },
        {.onError = std::nullopt, .nothingFoundText = QStringLiteral("No QuickBooks custom fields found")});
    if (sent.outcome != QbSession::Outcome::Found)
        return 0;
    const auto* definitions = sent.response->DetailAs<qb::DataExtDefRet>();
    if (!definitions)
        return 0;
    int count = 0;
    db::Table& custom = d_.CustomFieldsTable2;
    for (const qb::DataExtDefRet& def : *definitions) {
        if (!def.DataExtName)
            continue;
        for (const QString& assigned : def.AssignToObject) {
            if (assigned != kindText)
                continue;
            const bool defined = custom.locateIgnoringCase(
                                     "TYPE;NAME", {db::Value(double(kind)), db::Value(S(*def.DataExtName))})
                && custom.fieldByName("ACTIVE").asBoolean();
            if (!defined && hosts_.Records.DefineCustomField(kind, *def.DataExtName))
                ++count;
        }
    }
    return count;
}

}  // namespace tw::exchange
