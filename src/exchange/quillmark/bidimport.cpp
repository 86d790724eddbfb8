#include "exchange/quillmark/bidimport.h"

#include <exception>
#include <optional>
#include <vector>

#include "data/currency.h"
#include "data/datetimetext.h"
#include "data/layouts/namefit.h"
#include "data/nametexts.h"
#include "data/services/busyscopes.h"
#include "data/services/mainstate.h"
#include "data/services/recordservices.h"
#include "data/textroutines.h"
#include "exchange/quillmark/bidsummaries.h"
#include "platform/datetime/localetexts.h"
#include "schedule/timeofday.h"

namespace tw::exchange::quillmark {

namespace {

QString Text(const std::string& s)
{
    return QString::fromStdString(s);
}

void AddNotesOf(db::Table& workOrders, std::int32_t pid, const std::string& section,
                std::vector<std::string>& notes)
{
    for (workOrders.first(); !workOrders.eof(); workOrders.next()) {
        if (workOrders.fieldByName("PID").asInteger() == pid
            && data::TrimBlanks(workOrders.fieldByName("SECTION").asString()) == section)
            notes.push_back(workOrders.fieldByName("NOTES").asMemo());
    }
}

std::vector<std::string> SectionNotes(QuillmarkTables& q, std::int32_t bidId, const std::string& section)
{
    std::vector<std::int32_t> projects;
    for (q.IProjectTable.first(); !q.IProjectTable.eof(); q.IProjectTable.next()) {
        if (q.IProjectTable.fieldByName("BIDID").asInteger() == bidId)
            projects.push_back(q.IProjectTable.fieldByName("PID").asInteger());
    }
    std::vector<std::string> notes;
    for (db::Table* wo : {&q.WorkOrder1Table, &q.WorkOrder2Table})
        for (std::int32_t pid : projects)
            AddNotesOf(*wo, pid, section, notes);
    return notes;
}

struct RunState {
    std::int32_t companyId = 0;
    std::int32_t bidId = 0;
    std::string jobName;
    std::string customerName;
    std::int32_t jobId = 0;
    std::string jobDescription;
    bool jobCreated = false;
    int taskCount = 0;
    bool refused = false;
    std::int32_t crewId = 0;
    // Why the company could not become a customer whole; the bid is then
    // not imported.
    std::string customerRefusal;
    bool customerFound = false;
    // What the run kept of a name too long for its field, the resource it
    // made for its tasks, and the sections it moved to their crew's free
    // time, said at its end.
    std::vector<std::string> cuts;
    std::vector<std::string> moved;
};

// Finds the customer of the bid's company by exact name, or finds the
// company record it is to be made from, writing nothing. False when the
// company is not in company.dbf or a customer cannot hold its texts whole.
bool FindCustomer(BidImportServices& s, RunState& r)
{
    QuillmarkTables& q = s.quillmark;
    if (!q.CompanyTable.locate("CID", static_cast<double>(r.companyId)))
        return false;
    r.customerName = data::TrimBlanks(q.CompanyTable.fieldByName("NAME").asString());
    db::Table& customers = s.schedule.CustomersTable2;
    if (customers.locate("NAME", r.customerName)) {
        r.companyId = customers.fieldByName("CID").asInteger();
        r.customerFound = true;
        return true;
    }
    // A company's text longer than the customer's field (a table of another
    // program's layout) would be left out of the copy without a word: the
    // bid is refused before anything is written, the field named.
    const auto& defs = q.CompanyTable.fieldDefs();
    for (int i = 0; i < static_cast<int>(defs.size()); ++i) {
        const auto to = customers.findField(defs[i].name);
        if (defs[i].type != db::FieldType::Char || !to || to->type() != db::FieldType::Char)
            continue;
        const std::string text = data::TrimBlanks(q.CompanyTable.field(i).asString());
        const int width = to->def().width;
        if (data::CharacterCount(text) > width) {
            r.customerRefusal = "the customer's " + defs[i].name + " holds " + std::to_string(width)
                + " characters, not the " + std::to_string(data::CharacterCount(text)) + " of \"" + text + "\"";
            return false;
        }
    }
    return true;
}

// Makes the customer of the bid's company from the company record FindCustomer
// found, unless it found the customer.
void CreateCustomer(BidImportServices& s, RunState& r)
{
    if (r.customerFound)
        return;
    QuillmarkTables& q = s.quillmark;
    db::Table& customers = s.schedule.CustomersTable2;
    if (!q.CompanyTable.locate("CID", static_cast<double>(r.companyId)))
        throw db::DbError(db::ErrorCode::NotFound, "The company of the bid is no longer in company.dbf");
    // The company's CID becomes the customer's key only while customers.dbf
    // does not hold it already: two customers on one key would share jobs.
    std::int32_t key = r.companyId;
    {
        const data::BusyScope busy(s.busy.BusyFlag());
        if (s.schedule.CustomersTable3.locate("CID", static_cast<double>(key)))
            key = data::UniqueKeyValue(s.keys, s.schedule.CustomersTable3, "CID");
        customers.append();
        data::copy_record(false, q.CompanyTable, customers);
        customers.fieldByName("CID").setAsInteger(key);
        r.customerName = data::TrimBlanks(customers.fieldByName("NAME").asString());
        // A company's name of up to 80 characters is the customer's whole
        // name; its last and first names keep as much of it as they hold.
        const data::NameParts parts = data::SplitNameFits(r.customerName);
        customers.fieldByName("FIRST").setAsString(parts.first);
        customers.fieldByName("LAST").setAsString(parts.last);
        customers.post();
        if (parts.cut)
            r.cuts.push_back(data::NamePartsCutText(r.customerName));
    }
    r.companyId = key;
    s.host.RefreshCustomers();
    s.host.SetCustomersLabel(QStringLiteral("All customers"));
}

void MatchOrCreateJob(BidImportServices& s, RunState& r)
{
    db::Table& jobs = s.schedule.JobsTable2;
    // A job is named within its customer, whatever customer name it keeps.
    if (jobs.locate("DESC;CID", {r.jobName, static_cast<double>(r.companyId)})) {
        r.jobId = jobs.fieldByName("JID").asInteger();
        r.jobDescription = data::TrimBlanks(jobs.fieldByName("DESC").asString());
        return;
    }
    r.jobDescription = r.jobName;
    {
        const data::BusyScope busy(s.busy.BusyFlag());
        r.jobId = data::UniqueKeyValue(s.keys, s.schedule.JobsTable3, "JID");
        jobs.append();
        jobs.fieldByName("JID").setAsInteger(r.jobId);
        jobs.fieldByName("BIDID").setAsInteger(r.bidId);
        jobs.fieldByName("CID").setAsInteger(r.companyId);
        jobs.fieldByName("DESC").setAsString(r.jobName);
        jobs.fieldByName("LISTID").setAsString("");
        jobs.fieldByName("FULLNAME").setAsString("");
        jobs.fieldByName("CUSTNAME").setAsString(r.customerName);
        jobs.post();
    }
    r.jobCreated = true;
    jobs.refresh();
    s.host.RefreshCustomers();
}

// Where the bid's section tasks are asked to start: its date at the start of
// the working day.
TDateTime NominalStart(BidImportServices& s)
{
    return schedule::CombineDateTime(s.quillmark.BidTable.fieldByName("DATE").asDate(),
                                     s.host.WorkDayStart());
}

void AddSectionTasks(BidImportServices& s, RunState& r)
{
    QuillmarkTables& q = s.quillmark;
    const std::int32_t crewId = r.crewId;
    const TDateTime nominal = NominalStart(s);
    db::Table& m = q.MatssumTable;
    std::vector<schedule::NewScheduleItem> items;
    for (m.first(); !m.eof(); m.next()) {
        if (m.fieldByName("BIDID").asInteger() != r.bidId)
            continue;
        const float hours = static_cast<float>(m.fieldByName("HOURS").asFloat());
        const std::string section = data::TrimBlanks(m.fieldByName("MATSDESC").asString());
        if (!(hours > 0)) {
            s.status.ShowSectionStatus(Text(section + " has no labor hours"));
            continue;
        }
        const Currency labour = FixedFromSingle(m.fieldByName("LABORSUM").asFloat());
        const Currency rate = SectionHourlyRate(labour, hours);
        TDateTime start = nominal;
        const TDateTime end = s.host.ComputeTaskEnd(crewId, start, nominal, hours);

        schedule::NewScheduleItem item;
        item.Key = 0;  // drawn at its add
        item.CustomerName = r.customerName;
        item.JobName = r.jobDescription;
        item.CustomerKey = r.companyId;
        item.JobKey = r.jobId;
        item.Description = section;
        item.Notes = SectionNotes(q, r.bidId, section);
        item.Start = start;
        item.End = end;
        item.Hours = hours;
        item.HourlyRate = rate.ToDouble();
        item.TotalCost = labour.ToDouble();
        item.RepeatRule = 0;
        item.Active = true;
        item.JobRow = false;
        item.SingleAdd = false;
        item.JobStatus = 3;
        item.New = false;
        item.LengthUnit = -1;
        item.RepeatCount = 1;
        item.AddToTaskList = true;
        item.FindOrCreate = true;
        items.push_back(std::move(item));
    }
    // Every section asks for the bid's start on the one crew: they run one
    // after another, and none goes over a booking of the crew's, whichever
    // workstation made it.
    const std::vector<schedule::PlacedTask> placed = s.host.AddWhereFree(
        items, [&s](std::int32_t crew, TDateTime& start, TDateTime from, float hours) {
            return s.host.ComputeTaskEnd(crew, start, from, hours);
        });
    for (std::size_t i = 0; i < items.size() && i < placed.size(); ++i) {
        const std::string& section = items[i].Description;
        if (placed[i].Added) {
            ++r.taskCount;
            if (placed[i].Moved)
                r.moved.push_back(schedule::MovedTaskText(section, placed[i]));
        } else if (placed[i].NoFreeTime) {
            r.moved.push_back(schedule::MovedTaskText(section, placed[i]));
        } else {
            r.refused = true;
            s.status.ShowSectionStatus(Text(section + " has already been imported"));
        }
    }
}

void Finish(BidImportServices& s, RunState& r)
{
    s.host.PushChartUpdates();
    if (r.refused) {
        const QString text = Text(r.jobName + " has already been imported");
        s.status.ShowBidStatus(text);
        s.host.ShowMainStatus(text);
    } else if (r.taskCount > 0) {
        s.status.ShowBidStatus(Text(r.jobName + " imported"));
        s.host.ShowMainStatus(QString::number(r.taskCount) + QStringLiteral(" tasks added"));
    } else {
        // Only the job made in this run goes, found by its own key: an older
        // job of the same bid keeps its tasks.
        db::Table& jobs = s.schedule.JobsTable2;
        if (r.jobCreated && jobs.locate("JID", static_cast<double>(r.jobId)))
            jobs.deleteRecord();
        jobs.refresh();
        s.status.ShowBidStatus(QStringLiteral("No valid tasks found"));
        s.host.ShowMainStatus(QStringLiteral("No valid tasks found"));
    }
    if (!r.moved.empty() || !r.cuts.empty()) {
        std::string said;
        for (const std::vector<std::string>* texts : {&r.moved, &r.cuts})
            for (const std::string& text : *texts)
                said += (said.empty() ? "" : "; ") + text;
        s.status.ShowSectionStatus(Text(said));
    }
    // Once, when everything is in: the pages follow the customers and jobs.
    s.host.ShowCustomerAndJob(r.companyId, r.jobId);
}

}  // namespace

Currency SectionHourlyRate(Currency labour, float hours)
{
    // Hours too small for four decimals have no rate to divide out.
    return labour.TruncatedQuotient(FixedFromSingle(hours)).value_or(Currency{});
}

void ImportFromQM(BidImportServices& s)
{
    QuillmarkTables& q = s.quillmark;
    s.status.ShowBidStatus(QString());
    s.status.ShowSectionStatus(QString());
    // Shown once the bid is known to be importable; outside the try, so that
    // a table error's box is read before it goes.
    std::optional<data::BusyScope> hourglass;
    try {
        s.host.RefreshCustomers();
        if (s.host.QMAliasInUse().empty() || !q.IsOpen()) {
            s.messages.ShowStopMessage(QStringLiteral("The Quillmark database must be selected before import"),
                                       QStringLiteral("Tarnwick"));
            return;
        }
        RunState r;
        if (q.BidTable.recNo() != 0) {
            r.companyId = q.BidTable.fieldByName("CID").asInteger();
            r.bidId = q.BidTable.fieldByName("BIDID").asInteger();
        }
        if (r.companyId < 1 || r.bidId < 1) {
            s.status.ShowBidStatus(QStringLiteral("Invalid customer or bid"));
            return;
        }
        const std::string bidName = data::TrimBlanks(q.BidTable.fieldByName("DESC").asString());
        r.jobName = data::CutToQuickBooksName(bidName);
        if (r.jobName != bidName)
            r.cuts.push_back("The job keeps the first " + std::to_string(data::kQuickBooksNameLength)
                             + " characters of the bid's name \"" + bidName + "\"");
        // A sum past what the summaries' or the tasks' fields hold failed the
        // rebuild in a box after the customer and the job were written.
        const BidSums sums = ReadBidSums(q, s.busy, r.bidId);
        const auto refuse = [&](const std::string& why) {
            const QString text = Text(bidName + " was not imported: " + why);
            s.status.ShowBidStatus(text);
            s.host.ShowMainStatus(text);
        };
        if (!sums.refusal.empty()) {
            refuse(sums.refusal);
            return;
        }
        hourglass.emplace(s.busy.Interface());
        // A company missing from company.dbf must not lend the bid to
        // whichever company record happens to be current.
        if (!FindCustomer(s, r)) {
            if (r.customerRefusal.empty())
                s.status.ShowBidStatus(QStringLiteral("Invalid customer or bid"));
            else
                refuse(r.customerRefusal);
            return;
        }
        // Asked only for a bid that can be written: where no resource is
        // listed, asking makes one, and the sections are judged before on the
        // calendar the one made will have.
        const auto currentResource = [&] {
            const data::BusyScope busy(s.busy.BusyFlag());
            return s.host.GetCurrentResource();
        };
        const bool listed = s.host.AnyResourceListed();
        r.crewId = listed ? currentResource() : kResourceNotMadeYet;
        // A section task ending past the last date a task can take failed its
        // write in a box after the summaries, the customer and the job.
        const TDateTime nominal = NominalStart(s);
        for (const auto& [section, hours] : sums.sectionHours) {
            if (!(hours > 0))
                continue;
            TDateTime start = nominal;
            if (!data::IsTaskDate(s.host.ComputeTaskEnd(r.crewId, start, nominal, hours))) {
                refuse("section " + section + " would end after " + locale::DateToStr(data::LastTaskDate())
                       + ", the last date a task can take");
                return;
            }
        }
        if (!listed)
            r.crewId = currentResource();
        if (s.host.ResourceWasMade())
            r.cuts.push_back(data::kFirstResourceMade);
        CreateCustomer(s, r);
        MatchOrCreateJob(s, r);
        s.host.EnableJobsNavigator();
        SummariseBidSections(q, s.busy, s.keys, r.bidId);
        AddSectionTasks(s, r);
        Finish(s, r);
    } catch (const std::exception& e) {
        // Nothing the run began stays half-written for the next run to post.
        for (db::Table* t : {&s.schedule.CustomersTable2, &s.schedule.JobsTable2})
            if (t->state() == db::Table::State::Edit || t->state() == db::Table::State::Insert)
                t->cancel();
        s.messages.ShowStopMessage(QString::fromStdString(e.what()), QStringLiteral("Dbi error"));
    }
}

}  // namespace tw::exchange::quillmark
