#include "exchange/importqb/importqblogic.h"

#include "data/services/busyscopes.h"
#include "data/services/mainstate.h"
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <set>
#include <utility>

#include "data/datetimetext.h"
#include "data/layouts/namefit.h"
#include "data/layouts/numberfit.h"
#include "data/nametexts.h"
#include "data/records/scheduleitemrecord.h"
#include "data/services/recordservices.h"
#include "data/textroutines.h"
#include "platform/db/dbf_format.h"
#include "platform/datetime/localetexts.h"
#include "schedule/timeofday.h"

namespace tw::exchange {
namespace {

const QString kTarnwick = QStringLiteral("Tarnwick");
const QString kNoDate = QStringLiteral("No date");

// The defaults of the six job status texts, by number.
const char* const kDefaultStatusTexts[] = {"Awarded", "Closed",      "In progress",
                                           "None",    "Not awarded", "Pending"};

// What a job import tells the pages at its end: the customers and jobs it
// found or made, and the tasks it added.
constexpr data::ScheduleChanges kJobImportChanges =
    data::ScheduleChange::Customers | data::ScheduleChange::Jobs | data::ScheduleChange::Tasks;

// ListOptions box -> job status number; box 5 ("Inactive") is no status.
constexpr int kBoxStatus[] = {5, 0, 2, 1, 4, -1, 3};

int BoxOfStatus(int status)
{
    for (int box = 0; box < 7; ++box)
        if (kBoxStatus[box] == status)
            return box;
    return -1;
}

QLocale RateLocale()
{
    return QLocale(QString::fromStdString(locale::Formats().name));
}

TDateTime DayOf(const QDate& date)
{
    return EncodeDate(date.year(), date.month(), date.day());
}

}  // namespace

ImportQBLayout FormResize(int width, int height, int indexWidth)
{
    ImportQBLayout l;
    l.windowWidth = std::max(width, 800);
    l.windowHeight = std::max(height, 550);
    l.jobPanelHeight = l.windowHeight - 180;
    l.jobPanelWidth = l.windowWidth - 40;
    l.listHeight = l.jobPanelHeight - 136;
    l.listWidth = l.jobPanelWidth - 30;
    constexpr int kJobPanelTop = 8, kListTop = 88, kOtherPanelHeight = 81;
    l.importAllTop = kListTop + l.listHeight + 15;
    l.otherPanelTop = kJobPanelTop + l.jobPanelHeight + 15;
    l.doneTop = l.otherPanelTop + 20;
    l.statusBarTop = l.otherPanelTop + kOtherPanelHeight + 15;
    const int w = (l.listWidth - 269) / 3;
    l.columns = {indexWidth, w - 46, w - 26, w + 33, 80, 70, 80, 38};
    return l;
}

Currency JobCost(float hours, Currency rate)
{
    return Currency::FromDoubleHalfEven(hours).TruncatedProduct(rate);
}

QString RateText(Currency rate)
{
    QString text = Q(rate.ToText(4));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text.replace(u'.', RateLocale().decimalPoint());
}

std::optional<Currency> RateFromText(const QString& text)
{
    // Read as the task editor reads the rate it asks for: the same text is
    // the same rate in both windows ("1.234" on a German desk was 1234 here
    // and 1.234 there).
    return data::ParseAmount(S(text));
}

QString TextTooLong(db::Field field, const QString& text)
{
    const int width = field.def().width;
    const QString plain = text.trimmed();
    if (field.type() != db::FieldType::Char || plain.size() <= width)
        return {};
    return QStringLiteral("%1 holds %2 characters, not the %3 of \"%4\"")
        .arg(Q(field.name()))
        .arg(width)
        .arg(plain.size())
        .arg(plain);
}

void SetFieldText(db::Field field, const QString& text, QStringList* lost)
{
    const QString plain = text.trimmed();
    if (lost) {
        const std::string missing = db::CharactersWithoutAnsiCode(S(plain));
        if (!missing.empty()) {
            *lost << QStringLiteral("%1 cannot keep \"%2\"").arg(Q(field.name()), Q(missing));
            return;
        }
        // Refused whole rather than cut: a text kept with its end missing
        // (a phone number's extension, an address's last words) reads as
        // whole and is wrong.
        if (const QString tooLong = TextTooLong(field, plain); !tooLong.isEmpty()) {
            *lost << tooLong;
            return;
        }
    }
    field.setAsString(S(plain));
}

QString CharactersTheTablesCannotKeep(const QStringList& texts)
{
    std::string all;
    for (const QString& text : texts)
        all += S(text);
    return Q(db::CharactersWithoutAnsiCode(all));
}

ImportQBLogic::ImportQBLogic(data::TEstimateData& data, data::RecordKeys& keys, const ImportQBHosts& hosts,
                             ImportQBView& view)
    : d_(data),
      keys_(keys),
      hosts_(hosts),
      view_(view)
{}

ExchangeServices ImportQBLogic::Services()
{
    ImportExchangeHost& exchange = hosts_.Exchange;
    return {exchange.Messages(), view_, exchange.Busy(), exchange.Settings(), exchange.Setup()};
}

void ImportQBLogic::FollowEdition()
{
    view_.SetEmployeesEnabled(hosts_.Exchange.Settings().QBEdition() != 0);
}

void ImportQBLogic::Open(int helpLevel)
{
    if (isOpen_) {
        view_.RestoreWindow();
        return;
    }
    helpLevel_ = helpLevel;
    // Left of the task editor, which the job import opens beside it. With no
    // place kept for the editor there is nothing to stand beside: the window
    // opens centred as the other exchange windows do, not at the screen's edge.
    std::optional<int> left = hosts_.Tasks.TaskEditorLeft();
    if (left)
        left = std::max(0, *left - view_.WindowWidth());
    view_.PlaceWindow(left);
    view_.ShowStatus(QString());
    d_.CrewsTable.refresh();
    isOpen_ = true;
    FollowEdition();
    if (helpLevel == 0 || helpLevel == 1)
        view_.SetHintsShown(helpLevel == 0);
    QStringList texts = hosts_.Settings.JobStatusTexts();
    while (texts.size() < 6)
        texts << QString();
    bool defaulted = false;
    for (int status = 0; status < 6; ++status)
        if (texts[status].trimmed().isEmpty()) {
            texts[status] = QString::fromLatin1(kDefaultStatusTexts[status]);
            defaulted = true;
        }
    if (defaulted)
        hosts_.Settings.SetJobStatusTexts(texts);
    for (int box = 0; box < 7; ++box)
        if (kBoxStatus[box] >= 0)
            view_.SetListOptionCaption(box, texts[kBoxStatus[box]]);
    view_.SetHourlyRateText(RateText(hosts_.Settings.AverageRate()));
    ClearLists();
    view_.ReloadRows();
    view_.LayOut();
    view_.ShowWindow();
}

void ImportQBLogic::FormClose()
{
    if (!isOpen_)
        return;
    ClearLists();
    isOpen_ = false;
}

void ImportQBLogic::ClearLists()
{
    rows_.clear();
}

// ------------------------------------------------------------ the job list

void ImportQBLogic::ShowQBCustomersClick()
{
    ExchangeServices services = Services();
    QbSessionFrame frame(services, [this] { return hosts_.Exchange.CreateSessionManager(); });
    frame.Run(QbOperation::CustomerJobList, [this](QbSession& session) { ListQBCustomerJobs(session); });
    FollowEdition();
}

void ImportQBLogic::ListQBCustomerJobs(QbSession& session)
{
    ClearLists();
    view_.ReloadRows();
    int entries = 0;
    // The count reaches the status bar whichever way the work ends.
    struct CountOnExit {
        ImportQBView& view;
        int& entries;
        ~CountOnExit() { view.ShowStatus(QStringLiteral("%1 customers found").arg(entries)); }
    } countOnExit{view_, entries};

    const bool inactive = view_.ListOptionChecked(5);
    QStringList statusTexts = hosts_.Settings.JobStatusTexts();
    while (statusTexts.size() < 6)
        statusTexts << QString();
    const QbSession::Sent sent = session.Send(
        [inactive](qb::MsgSetRequest& set) {
            qb::CustomerQueryRq* query = set.AppendCustomerQueryRq();
            if (!query)
                return false;
            query->ActiveStatus = inactive ? qb::ENActiveStatus::All : qb::ENActiveStatus::ActiveOnly;
            return true;
        },
        {.onError = 1, .nothingFoundText = QStringLiteral("No QuickBooks customers found")});
    if (sent.outcome != QbSession::Outcome::Found)
        return;
    const auto* customers = sent.response->DetailAs<qb::CustomerRet>();
    if (!customers)
        return;
    // Each job's customer by its parents, so that a job whose customer is not
    // listed (an inactive one) is never given the customer listed before it.
    QHash<QString, QString> parentOf;
    for (const qb::CustomerRet& c : *customers)
        if (c.ListID && c.ParentRef && c.ParentRef->ListID)
            parentOf.insert(*c.ListID, *c.ParentRef->ListID);
    const auto topCustomer = [&parentOf](QString id) {
        for (int depth = 0; depth < 100 && parentOf.contains(id); ++depth)
            id = parentOf.value(id);
        return id;
    };
    QString currentCustomerId;
    for (const qb::CustomerRet& c : *customers) {
        ++entries;
        if (!c.FullName || !c.ListID)
            continue;  // nothing to import it by
        const QString fullName = *c.FullName;
        const std::string full = S(fullName);
        QBJobRow row;
        row.Index = static_cast<int>(rows_.size());
        row.Customer = Q(data::TextBeforeColon(full));
        row.Level = data::FullNameLevel(full);
        row.Job = Q(data::FullNameSecondPart(full));
        row.Task = row.Level >= 2 ? Q(data::FullNamePart(row.Level, full)) : row.Job;
        row.Start = c.JobStartDate;
        row.ProjectedEnd = c.JobProjectedEndDate;
        if (c.JobStatus) {
            row.Status = static_cast<int>(*c.JobStatus);
            const int box = BoxOfStatus(row.Status);
            if (box >= 0 && view_.ListOptionChecked(box))
                row.StatusText = statusTexts[row.Status];
        }
        if (row.Level == 0)
            currentCustomerId = *c.ListID;
        else if (c.ParentRef)
            currentCustomerId = topCustomer(*c.ListID);
        row.Notes = c.Notes.value_or(QString());
        row.ParentListID = currentCustomerId;
        row.ListID = *c.ListID;
        row.EditSequence = c.EditSequence.value_or(QString());
        row.FullName = fullName;
        rows_.push_back(std::move(row));
    }
    view_.ReloadRows();
}

// ------------------------------------------------------------ job import

bool ImportQBLogic::HourlyRateReadFor(const std::vector<int>& indexes)
{
    // Only a dated job is costed at the rate; an undated one opens the
    // task editor, which asks for its own.
    const bool anyDated = std::any_of(indexes.begin(), indexes.end(), [&](int index) {
        return index >= 0 && index < static_cast<int>(rows_.size())
            && rows_[static_cast<std::size_t>(index)].Start
            && rows_[static_cast<std::size_t>(index)].ProjectedEnd;
    });
    const QString typed = view_.HourlyRateText().trimmed();
    const std::optional<Currency> rate = RateFromText(typed);
    // A rate past the places its field holds failed the first job's write
    // half-way through the import.
    if (anyDated && rate && rate->Raw() >= 0) {
        const std::string refusal = data::NumberRefusal(S(typed), rate->ToDouble(), "the hourly rate");
        if (refusal.empty())
            return true;
        view_.RefuseHourlyRate(QStringLiteral("No job was imported: ") + Q(refusal));
        return false;
    }
    if (!anyDated)
        return true;
    // Taken as the average rate without a word, the jobs were costed at a
    // rate nobody typed.
    view_.RefuseHourlyRate(
        QStringLiteral(
            "No job was imported: the hourly rate \"%1\" is not an amount of money (for example %2)")
            .arg(typed, RateText(Currency::FromRaw(455000))));
    return false;
}

void ImportQBLogic::ImportQBJobClick()
{
    std::int32_t shownTask = hosts_.Tasks.CurrentTaskKey();
    importedReport_.clear();
    refusedReports_.clear();
    refusedNote_.clear();
    resourceMade_.clear();
    if (const std::optional<int> selected = view_.SelectedIndex();
        selected && !HourlyRateReadFor({*selected}))
        return;
    if (const std::optional<int> index = view_.SelectedIndex()) {
        // The customer is read before anything is written: one the job makes
        // is written whole, never first with its name alone.
        if (ReadJobCustomers()) {
            QString customerListId;
            ImportQBJob(*index, shownTask, customerListId);
            stopAll_ = false;
            // Without its customer's ListID the refresh would take every customer.
            if (!customerListId.isEmpty())
                OpenQBSessionForCustomers(customerListId);
        }
        jobCustomers_.reset();
    } else {
        hosts_.Exchange.Messages().ShowStopMessage(QStringLiteral("Please select a client"), kTarnwick);
    }
    d_.CustomersTable.refresh();
    hosts_.Records.ScheduleChanged(kJobImportChanges);
    // The chart's rebuild sorted the working tables and moved their cursor;
    // the task shown before is found again in the new order.
    hosts_.Tasks.LocateCurrentTask(shownTask);
    // The customer's refresh and the pages brought up to date wrote their
    // own lines over the report; the user is to read the report.
    if (!importedReport_.isEmpty()) {
        hosts_.Tasks.ShowMainStatus(0, importedReport_);
        hosts_.Tasks.ShowMainStatus(1, QStringLiteral("1 task added"));
    }
    if (!refusedNote_.isEmpty())
        view_.ShowStatus(WithRefusedNote(importedReport_));
}

void ImportQBLogic::ImportAllQBJobsClick()
{
    movedReports_.clear();
    refusedReports_.clear();
    refusedNote_.clear();
    resourceMade_.clear();
    const std::vector<int> indexes = view_.ShownIndexes();
    if (!HourlyRateReadFor(indexes))
        return;
    int imported = 0;
    QStringList refreshed;
    // The customers are read once, before anything is written: one a job
    // makes is written whole, never first with its name alone. Unread, no
    // job is imported; the box has said why.
    if (!indexes.empty() && !ReadJobCustomers()) {
        view_.ShowStatus(QString());
        return;
    }
    struct ForgetCustomers {
        std::optional<ReadCustomers>& read;
        ~ForgetCustomers() { read.reset(); }
    } forget{jobCustomers_};
    data::BusyScope busy(hosts_.Exchange.Busy().BusyFlag());
    stopAll_ = false;
    view_.BeginProgress(static_cast<int>(indexes.size()));
    struct EndOnExit {
        ImportQBView& view;
        ~EndOnExit() { view.EndProgress(); }
    } endOnExit{view_};
    // A run of dated rows is added in one write batch and pushed once at its
    // end (or at a Stop), in one take of the network lock that places each
    // task where its crew is free. An undated row ends the run, since the
    // task editor it opens waits on the user.
    const auto dated = [&](std::size_t i) {
        const int index = indexes[i];
        if (index < 0 || index >= static_cast<int>(rows_.size()))
            return false;
        const QBJobRow& row = rows_[static_cast<std::size_t>(index)];
        return row.Start && row.ProjectedEnd;
    };
    bool stopped = false;
    // One row; false when "Import all" ends here. The customer of a job
    // imported goes into customerListId.
    const auto importRow = [&](std::size_t i, QString& customerListId) {
        if (!view_.StepProgress(static_cast<int>(i))) {
            stopped = true;
            return false;
        }
        std::int32_t newKey = 0;
        if (!ImportQBJob(indexes[i], newKey, customerListId)) {
            customerListId.clear();
            stopped = stopAll_;
            return !stopAll_;
        }
        ++imported;
        return true;
    };
    // Each imported job's customer is refreshed from QuickBooks once.
    const auto refreshOnce = [&](const QString& customerListId, QStringList& toRefresh) {
        if (!customerListId.isEmpty() && !refreshed.contains(customerListId)) {
            refreshed << customerListId;
            toRefresh << customerListId;
        }
    };
    for (std::size_t i = 0; i < indexes.size() && !stopped;) {
        if (!dated(i)) {
            QString customerListId;
            QStringList toRefresh;
            importRow(i++, customerListId);
            refreshOnce(customerListId, toRefresh);
            if (!toRefresh.isEmpty())
                OpenQBSessionForCustomers(toRefresh);
            continue;
        }
        // The run's rows are gathered, then added where their crews are free
        // and pushed, in one take of the network lock.
        std::vector<GatheredJob> run;
        {
            gathered_ = &run;
            struct Restore {
                std::vector<GatheredJob>*& gathered;
                ~Restore() { gathered = nullptr; }
            } restore{gathered_};
            while (i < indexes.size() && dated(i)) {
                QString customerListId;  // refreshed once its job is added
                if (!importRow(i++, customerListId))
                    break;
            }
        }
        QStringList toRefresh;
        AddGathered(run);
        for (const GatheredJob& job : run) {
            if (job.added)
                refreshOnce(job.customerListId, toRefresh);
            else
                --imported;
        }
        // The run's customers in one write.
        if (!toRefresh.isEmpty()) {
            db::WriteBatch batch;
            OpenQBSessionForCustomers(toRefresh);
            batch.commit();
        }
    }
    stopAll_ = false;
    view_.StepProgress(static_cast<int>(indexes.size()));
    d_.CustomersTable.refresh();
    // The moves are named each as its job is added; the closing line names
    // the first few, so that it stays a line.
    constexpr int kMovesNamed = 5;
    QString report = QStringLiteral("%1 Jobs imported").arg(imported);
    const QStringList moved = std::exchange(movedReports_, {});
    for (int i = 0; i < moved.size() && i < kMovesNamed; ++i)
        report += QStringLiteral("; ") + moved[i];
    if (moved.size() > kMovesNamed)
        report += QStringLiteral("; %1 more tasks moved to their crew's free time").arg(moved.size() - kMovesNamed);
    // The customers the runs' refreshes refused, each said once.
    if (const QString note = std::exchange(refusedNote_, {}); !note.isEmpty())
        refusedReports_ << note;
    const QStringList refused = std::exchange(refusedReports_, {});
    for (int i = 0; i < refused.size() && i < kMovesNamed; ++i)
        report += QStringLiteral("; ") + refused[i];
    if (refused.size() > kMovesNamed)
        report += QStringLiteral("; %1 more jobs not imported").arg(refused.size() - kMovesNamed);
    view_.ShowStatus(report);
    hosts_.Records.ScheduleChanged(kJobImportChanges);
}

bool ImportQBLogic::ImportQBJob(int index, std::int32_t& newTaskKey, QString& customerListId)
{
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        return false;
    const QBJobRow& row = rows_[static_cast<std::size_t>(index)];
    // A job is written into several tables (customer, job, task and its notes)
    // by several routines: it is refused before any of them runs.
    const std::pair<QString, QString> texts[] = {
        {QStringLiteral("customer"), row.Customer}, {QStringLiteral("job"), row.Job},
        {QStringLiteral("task"), row.Task},         {QStringLiteral("full name"), row.FullName},
        {QStringLiteral("notes"), row.Notes},
    };
    QStringList lost;
    for (const auto& [what, text] : texts)
        if (const QString missing = CharactersTheTablesCannotKeep({text}); !missing.isEmpty())
            lost << QStringLiteral("%1 cannot keep \"%2\"").arg(what, missing);
    if (!lost.isEmpty()) {
        // Said where every other refusal of the window is: a box for each
        // such row stopped "Import all" until it was answered.
        const QString refusal = row.Customer + u':' + row.Job
            + QStringLiteral(" was not imported, as Tarnwick's tables cannot keep some of its characters: ")
            + lost.join(QStringLiteral(", "));
        view_.ShowStatus(refusal);
        refusedReports_ << refusal;
        return false;
    }
    customerListId = row.ParentListID;
    const std::string customer = WholeCustomerName(row);
    const bool dated = row.Start && row.ProjectedEnd;
    const bool imported = dated ? ImportDatedJob(row, newTaskKey) : ImportUndatedJob(row);
    // A dated job not added has nothing of its customer to refresh: the
    // refresh would write a customer for a job that was refused.
    if (dated && !imported)
        customerListId.clear();
    if (imported && data::SplitNameFits(customer).cut)
        view_.ShowStatus(Q(data::NamePartsCutText(customer)));
    return imported;
}

// The customer QuickBooks knows is found by its id first: the name QuickBooks
// gives is cut to 41 characters, and a longer name is kept whole here, in the
// customer and in its tasks.
std::string ImportQBLogic::WholeCustomerName(const QBJobRow& row)
{
    const std::string listId = S(row.ParentListID.trimmed());
    const std::string given = S(row.Customer);
    db::Table& customers = d_.CustomersTable2;
    if (listId.empty() || !customers.locateIgnoringCase("LISTID", db::Value(listId)))
        return given;
    return data::NameBackFromQuickBooks(customers.fieldByName("NAME").asString(), given);
}

std::int32_t ImportQBLogic::ResourceForJob()
{
    data::BusyScope busy(hosts_.Exchange.Busy().BusyFlag());
    d_.CrewsTable.refresh();
    const std::int32_t crew = hosts_.Schedule.GetCurrentResource();
    if (hosts_.Schedule.ResourceWasMade())
        resourceMade_ = QString::fromUtf8(data::kFirstResourceMade);
    return crew;
}

bool ImportQBLogic::DatedJobImportedBefore(const QBJobRow& row)
{
    // The add refuses the job by its ListID as well, but only after the
    // resource it would go to was made: a refused import left a resource.
    if (row.ParentListID.isEmpty() || row.ListID.isEmpty())
        return false;
    db::Table& charts = d_.ChartsTable2;
    charts.refresh();
    return charts.locate(data::ScheduleItemFieldNames(&data::ScheduleItemRecord::LISTID),
                         db::Value(S(row.ListID)));
}

bool ImportQBLogic::ImportDatedJob(const QBJobRow& row, std::int32_t& newTaskKey)
{
    if (DatedJobImportedBefore(row)) {
        view_.ShowStatus(row.Customer + u':' + row.Job + QStringLiteral(" has already been imported"));
        return false;
    }
    // Before 1900 a day's working time was counted backwards from its end,
    // and past 2099 the task's bar stretched every chart that showed it.
    const std::pair<const char*, QDate> dates[] = {{"start", *row.Start},
                                                   {"projected end", *row.ProjectedEnd}};
    for (const auto& [what, date] : dates) {
        if (data::IsTaskDate(DayOf(date)))
            continue;
        const QString refusal = row.Customer + u':' + row.Job
            + QStringLiteral(" was not imported: its %1, %2, is not a date a task can take (%3 to %4)")
                  .arg(QLatin1String(what), Q(locale::DateToStr(DayOf(date))),
                       Q(locale::DateToStr(EncodeDate(1900, 1, 1))),
                       Q(locale::DateToStr(data::LastTaskDate())));
        view_.ShowStatus(refusal);
        refusedReports_ << refusal;
        return false;
    }
    // Where no resource is listed, the job is judged as the resource made for
    // it will time and price it, and that one is made only once the job passes.
    const bool listed = hosts_.Schedule.AnyResourceListed();
    std::int32_t crew = listed ? ResourceForJob() : kResourceNotMadeYet;
    TDateTime start = DayOf(*row.Start);
    TDateTime end = DayOf(*row.ProjectedEnd);
    if (start > end)
        std::swap(start, end);
    const auto hoursOn = [&](std::int32_t resource) {
        float on = hosts_.Schedule.WorkingHoursBetween(resource, start, end);
        if (!(on > 0)) {
            start = schedule::CombineDateTime(start, hosts_.Schedule.WorkDayStart());
            end = schedule::CombineDateTime(end, hosts_.Schedule.WorkDayEnd());
            on = hosts_.Schedule.WorkingHoursBetween(resource, start, end);
        }
        return on;
    };
    const TDateTime firstDay = start, lastDay = end;
    float hours = hoursOn(crew);
    const std::optional<Currency> typed = RateFromText(view_.HourlyRateText());
    const bool rateTyped = typed && typed->Raw() >= 0;
    // A rate the task's rate field holds can still give a cost over the job's
    // hours that its cost field cannot: the write failed in a box naming the
    // table's file, and "Import all" ended there.
    const Currency asked = rateTyped ? *typed : listed ? hosts_.Settings.AverageRate() : Currency();
    if (const Currency over = JobCost(hours, asked); !data::FloatFieldHolds(over.ToDouble())) {
        const QString refusal = row.Customer + u':' + row.Job + QStringLiteral(" was not imported: ")
            + Q(data::NumberRefusal(ShownAmount(over, 2), over.ToDouble(), "its cost"));
        view_.ShowStatus(refusal);
        refusedReports_ << refusal;
        return false;
    }
    if (!listed) {
        crew = ResourceForJob();
        start = firstDay;
        end = lastDay;
        hours = hoursOn(crew);
    }
    if (rateTyped)
        hosts_.Settings.SetAverageRate(*typed);
    const Currency rate = hosts_.Settings.AverageRate();
    const Currency cost = JobCost(hours, rate);
    const TDateTime startValue = schedule::CombineDateTime(start, hosts_.Schedule.WorkDayStart());
    TDateTime movedStart = startValue;
    const TDateTime taskEnd = hosts_.Schedule.ComputeTaskEnd(crew, movedStart, startValue, hours);

    schedule::NewScheduleItem item;
    item.Key = 0;  // drawn at its add, after the rows gathered before it
    item.CustomerName = WholeCustomerName(row);
    item.JobName = S(row.Job);
    item.Description = S(row.Task);
    item.Notes = data::SplitLines(S(row.Notes));
    item.Start = movedStart;
    item.End = taskEnd;
    item.Hours = hours;
    item.HourlyRate = rate.ToDouble();
    item.TotalCost = cost.ToDouble();
    item.JobRow = false;
    item.Active = true;
    item.CustomerListId = S(row.ParentListID);
    item.ItemListId = S(row.ListID);
    item.JobListId = S(row.EditSequence);
    item.FullName = S(row.FullName);
    item.JobStatus = row.Status;
    item.New = false;
    item.LengthUnit = -1;
    item.Link = 0;
    item.Chain = 0;
    item.Row = 0;
    item.Root = false;
    item.RepeatPeriod = 0;
    item.RepeatCount = 1;
    item.RepeatRule = 0;
    item.RepeatHours = 0;
    item.FindOrCreate = true;
    item.AddToTaskList = true;
    // The customer is made from QuickBooks' record, which a gathered job's
    // add reads after this row is gone: it is found by its ListID then.
    item.CompleteCustomer = [this, listId = row.ParentListID](db::Table& customer) {
        CompleteCustomer(customer, listId);
    };
    GatheredJob job{std::move(item), row.Customer + u':' + row.Job, row.ParentListID};
    if (gathered_ != nullptr) {
        gathered_->push_back(std::move(job));
        return true;
    }
    std::vector<GatheredJob> one{std::move(job)};
    AddGathered(one);
    if (!one.front().added)
        return false;
    newTaskKey = one.front().item.Key;
    return true;
}

void ImportQBLogic::AddGathered(std::vector<GatheredJob>& jobs)
{
    if (jobs.empty())
        return;
    std::vector<schedule::NewScheduleItem> items;
    for (const GatheredJob& job : jobs)
        items.push_back(job.item);
    const std::vector<schedule::PlacedTask> placed = hosts_.Schedule.AddWhereFree(
        items, [this](std::int32_t crew, TDateTime& start, TDateTime from, float hours) {
            return hosts_.Schedule.ComputeTaskEnd(crew, start, from, hours);
        });
    for (std::size_t i = 0; i < jobs.size() && i < placed.size(); ++i) {
        GatheredJob& job = jobs[i];
        const schedule::PlacedTask& p = placed[i];
        job.item = items[i];
        job.added = p.Added;
        if (p.NoFreeTime) {
            view_.ShowStatus(job.name + QStringLiteral(" was not imported: ")
                             + Q(schedule::MovedTaskText(job.item.Description, p)));
            continue;
        }
        if (!p.Added) {
            view_.ShowStatus(job.name + QStringLiteral(" has already been imported"));
            continue;
        }
        importedReport_ = job.name + QStringLiteral(" imported");
        if (p.Moved) {
            const QString moved = Q(schedule::MovedTaskText(job.item.Description, p));
            importedReport_ += QStringLiteral("; ") + moved;
            movedReports_ << moved;
        }
        if (!resourceMade_.isEmpty()) {
            importedReport_ += QStringLiteral("; ") + resourceMade_;
            movedReports_ << std::exchange(resourceMade_, {});
        }
        view_.ShowStatus(importedReport_);
        hosts_.Tasks.ShowMainStatus(0, importedReport_);
        hosts_.Tasks.ShowMainStatus(1, QStringLiteral("1 task added"));
    }
}

bool ImportQBLogic::ImportUndatedJob(const QBJobRow& row)
{
    const std::string listId = S(row.ParentListID.trimmed());
    const std::string customer = WholeCustomerName(row);
    const std::string job = S(row.Job);
    hosts_.Records.ApplyCustomerQuery();
    d_.JobsTable.locateIgnoringCase("DESC;CUSTNAME", {db::Value(job), db::Value(customer)});
    using Item = data::ScheduleItemRecord;
    const std::string names = data::ScheduleItemFieldNames(&Item::JOBNAME, &Item::DESC, &Item::CUSTNAME);
    // The editor saves the task under the job's name and the job's ListID: a
    // sub-job's task text is not found again, and a second save would be
    // refused by the ListID after the user filled the editor in.
    const std::string jobListId = S(row.ListID.trimmed());
    if (d_.ChartsTable2.locateIgnoringCase(names,
                                           {db::Value(job), db::Value(S(row.Task)), db::Value(customer)})
        || (!jobListId.empty()
            && d_.ChartsTable2.locate(data::ScheduleItemFieldNames(&Item::LISTID), db::Value(jobListId)))) {
        view_.ShowStatus(row.Customer + u':' + row.Job + QStringLiteral(" has already been imported"));
        return false;
    }
    if (hosts_.Tasks.TaskEditorOpen()) {
        // Its caption and fields would be replaced under the user's edit.
        const QString refusal = QStringLiteral("Close the task editor before importing jobs");
        view_.ShowStatus(refusal);
        refusedReports_ << refusal;
        stopAll_ = true;
        return false;
    }
    ResourceForJob();
    std::int32_t customerKey = 0, jobKey = 0;
    {
        data::BusyScope busy(hosts_.Exchange.Busy().BusyFlag());
        db::WriteBatch batch;
        std::string name = customer, first, last, oldCustomer, oldJob;
        // LAST and FIRST keep as much of a longer name as they hold; NAME,
        // the jobs and the tasks keep it whole.
        const auto split = [&] {
            const data::NameParts parts = data::SplitNameFits(name);
            first = parts.first;
            last = parts.last;
        };
        split();
        db::Table& customers = d_.CustomersTable2;
        if ((!listId.empty() && customers.locateIgnoringCase("LISTID", db::Value(listId)))
            || customers.locateIgnoringCase("FIRST;LAST", {db::Value(first), db::Value(last)})) {
            customerKey = customers.fieldByName("CID").asInteger();
            oldCustomer = customers.fieldByName("NAME").asString();
            name = data::NameBackFromQuickBooks(oldCustomer, name);
            split();
            customers.edit();
            view_.ShowStatus(QStringLiteral("Updating ") + row.Customer);
        } else {
            customerKey = data::UniqueKeyValue(keys_, d_.CustomersTable3, "CID");
            customers.append();
            customers.fieldByName("PHOTO").setAsBoolean(false);
        }
        const bool made = customers.state() == db::Table::State::Insert;
        customers.fieldByName("CID").setAsInteger(customerKey);
        customers.fieldByName("S1").setAsBoolean(false);
        customers.fieldByName("S3").setAsBoolean(true);
        customers.fieldByName("USEALT").setAsBoolean(false);
        SetFieldText(customers.fieldByName("LISTID"), row.ParentListID);
        SetFieldText(customers.fieldByName("NAME"), Q(name));
        SetFieldText(customers.fieldByName("FIRST"), Q(first));
        SetFieldText(customers.fieldByName("LAST"), Q(last));
        // The customer's own full name, the job's first part: the export names
        // the customer by it as the parent of a job it adds.
        SetFieldText(customers.fieldByName("FULLNAME"), Q(data::FullNameFirstPart(S(row.FullName))));
        // The editor waits on the user before the refresh: a customer made
        // here is written whole now.
        if (made)
            CompleteCustomer(customers, row.ParentListID);
        customers.post();
        customers.refresh();
        d_.CustomersTable.refresh();

        db::Table& jobs = d_.JobsTable2;
        // A job is named within its customer, whatever name the job keeps.
        if (jobs.locateIgnoringCase("DESC;CID", {db::Value(job), db::Value(double(customerKey))})) {
            jobKey = jobs.fieldByName("JID").asInteger();
            oldJob = jobs.fieldByName("DESC").asString();
            jobs.edit();
            view_.ShowStatus(QStringLiteral("Updating ") + row.Customer + u':' + row.Job);
        } else {
            jobKey = data::UniqueKeyValue(keys_, d_.JobsTable3, "JID");
            jobs.append();
        }
        jobs.fieldByName("JID").setAsInteger(jobKey);
        jobs.fieldByName("BIDID").setAsInteger(0);
        jobs.fieldByName("CID").setAsInteger(customerKey);
        SetFieldText(jobs.fieldByName("DESC"), row.Job);
        SetFieldText(jobs.fieldByName("LISTID"), row.ListID);
        SetFieldText(jobs.fieldByName("CUSTNAME"), Q(name));
        SetFieldText(jobs.fieldByName("FULLNAME"), row.FullName);
        jobs.post();
        if (!oldCustomer.empty())
            NameFollows(schedule::NamedRecord::Customer, customerKey, oldCustomer, name);
        if (!oldJob.empty())
            NameFollows(schedule::NamedRecord::Job, jobKey, oldJob, jobs.fieldByName("DESC").asString());
        batch.commit();
        jobs.refresh();
        d_.JobsTable.refresh();
    }
    PushRenamed();
    if (!d_.CustomersTable.locate("CID", db::Value(double(customerKey))))
        return false;
    hosts_.Records.ApplyCustomerQuery();
    if (!d_.JobsTable.locate("JID", db::Value(double(jobKey))))
        return false;

    tasks::EditorArguments args;
    args.Table = &d_.ChartsTable;
    args.IsMainView = true;
    args.Edit = false;
    args.HelpLevel = helpLevel_;
    args.Description = job;
    if (row.Start)
        args.Start = DayOf(*row.Start);
    else if (row.ProjectedEnd)
        args.Start = DayOf(*row.ProjectedEnd) - 1.0;
    args.AddMissingData = true;
    args.NotesText = S(row.Notes);
    args.CustomerListId = S(row.ParentListID);
    args.ListId = S(row.ListID);
    args.JobListId = S(row.EditSequence);
    args.FullName = S(row.FullName);
    args.RebuildOnClose = false;
    args.Status = row.Status;
    args.Modal = true;
    return hosts_.Tasks.ShowTaskEditor(args);
}

}  // namespace tw::exchange
