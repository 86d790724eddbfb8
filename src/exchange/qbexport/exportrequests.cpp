// The export's request routines: one request set each, over the run's open
// session, and what each keeps of the answer.
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include "exchange/qbexport/exportjob.h"
#include "exchange/qbexport/exportrecords.h"

namespace tw::exchange::qbexport {
using namespace records;

namespace {

// The advisory shown when an item query or item modify answers with status 1. Send shows it in a
// box, and FindQBItem then returns false.
const QString kAdvisoryItems = QStringLiteral("No QuickBooks items found");

// The customer's fields that every add carries.
struct CustomerSource {
    // Each member has the name of the customer column it is read from. ReadCustomer maps them one
    // to one.
    QString ADDR1, ADDR2, CITY, STATE, POSTAL, COUNTRY;
    QString ADDR3, ADDR4, CITY2, STATE2, POSTAL2, COUNTRY2;
    QString PHONE1, PHONE2, FAX, EMAIL1, CONTACT1, CONTACT2;
};

// If the key is 0 or is not found, every field stays empty. The add then carries empty addresses
// and contacts.
CustomerSource ReadCustomer(db::Table& customers, std::int32_t customerId)
{
    CustomerSource c;
    if (!LocateKey(customers, "CID", customerId))
        return c;
    struct F {
        QString CustomerSource::*member;
        const char* field;
    };
    // Each member is paired with its column. A member added to CustomerSource without a row here
    // is never read and stays empty.
    static const F fields[] = {
        {&CustomerSource::ADDR1, "ADDR1"},       {&CustomerSource::ADDR2, "ADDR2"},
        {&CustomerSource::CITY, "CITY"},         {&CustomerSource::STATE, "STATE"},
        {&CustomerSource::POSTAL, "POSTAL"},     {&CustomerSource::COUNTRY, "COUNTRY"},
        {&CustomerSource::ADDR3, "ADDR3"},       {&CustomerSource::ADDR4, "ADDR4"},
        {&CustomerSource::CITY2, "CITY2"},       {&CustomerSource::STATE2, "STATE2"},
        {&CustomerSource::POSTAL2, "POSTAL2"},   {&CustomerSource::COUNTRY2, "COUNTRY2"},
        {&CustomerSource::PHONE1, "PHONE1"},     {&CustomerSource::PHONE2, "PHONE2"},
        {&CustomerSource::FAX, "FAX"},           {&CustomerSource::EMAIL1, "EMAIL1"},
        {&CustomerSource::CONTACT1, "CONTACT1"}, {&CustomerSource::CONTACT2, "CONTACT2"},
    };
    for (const F& f : fields)
        c.*f.member = Text(customers, f.field);
    return c;
}

// The customer block of the three adds: every field set, empty ones as
// empty values; the main address is billed to, the alternate one shipped to,
// each headed by the customer's name.
void FillCustomerBlock(qb::CustomerFields& add, const QString& name, const CustomerSource& c, bool isUS)
{
    // The customer's name is the company name and also the first line of both addresses. So the
    // record's ADDR1/ADDR2 and ADDR3/ADDR4 become each address's second and third lines.
    add.CompanyName = name;
    const auto address = [&](const QString& line2, const QString& line3, const QString& city,
                             const QString& state, const QString& postal, const QString& country) {
        qb::Address a;
        a.Addr1 = name;
        a.Addr2 = line2;
        a.Addr3 = line3;
        a.City = city;
        (isUS ? a.State : a.Province) = state;
        a.PostalCode = postal;
        a.Country = country;
        return a;
    };
    add.BillAddress = address(c.ADDR1, c.ADDR2, c.CITY, c.STATE, c.POSTAL, c.COUNTRY);
    add.ShipAddress = address(c.ADDR3, c.ADDR4, c.CITY2, c.STATE2, c.POSTAL2, c.COUNTRY2);
    add.Phone = c.PHONE1;
    add.AltPhone = c.PHONE2;
    add.Fax = c.FAX;
    add.Email = c.EMAIL1;
    add.Contact = c.CONTACT1;
    add.AltContact = c.CONTACT2;
}

// If both the ListID and the FullName are empty, ParentRef is left unset. Otherwise it is created
// with whichever of the two is present.
void SetParent(qb::CustomerFields& add, const QString& listId, const QString& fullName)
{
    if (listId.isEmpty() && fullName.isEmpty())
        return;
    add.ParentRef = qb::Ref{};
    if (!listId.isEmpty())
        add.ParentRef->ListID = listId;
    if (!fullName.isEmpty())
        add.ParentRef->FullName = fullName;
}

// The name of a customer, job or sub-job as the product takes it: at most 41
// characters. A job's or task's whole text goes in its description.
QString CutToQuickBooksName(const QString& text)
{
    // A 45-character text keeps its first 41. Texts of 41 characters or fewer pass unchanged.
    return text.size() >= 42 ? text.left(41) : text;
}

QString JobDescription(const QString& text)
{
    // Texts of 99 characters or fewer pass whole. Longer ones keep their first 99.
    constexpr qsizetype kLongest = 99;
    return text.left(kLongest);
}

// The customer record an add or a modify answered with; nothing otherwise.
const qb::CustomerRet* ReturnedCustomer(const std::optional<QbSession::Sent>& sent, bool nothingFoundCounts)
{
    // An add also accepts status 1 (nothingFoundCounts true), while a modify does not. The pointer
    // points into sent's response, so the caller copies it before sent goes.
    if (!sent)
        return nullptr;
    const bool usable = sent->outcome == QbSession::Outcome::Found
        || (nothingFoundCounts && sent->outcome == QbSession::Outcome::NothingFound);
    if (!usable)
        return nullptr;
    const auto* list = sent->response->DetailAs<qb::CustomerRet>();
    return list && !list->empty() ? &list->front() : nullptr;
}

// All zero when the item is not found. The add then takes a JobStatus of 0 and dates made from a
// zero TDateTime.
struct ItemDates {
    TDateTime SD = 0, ED = 0;
    int BIDID = 0;
};

ItemDates ReadItemDates(db::Table& charts, std::int32_t chartsId)
{
    ItemDates d;
    if (LocateKey(charts, ItemField(&Item::CHARTSID), chartsId)) {
        d.SD = charts.fieldByName(ItemField(&Item::SD)).asDateTime();
        d.ED = charts.fieldByName(ItemField(&Item::ED)).asDateTime();
        d.BIDID = charts.fieldByName(ItemField(&Item::BIDID)).asInteger();
    }
    return d;
}

// RATE is read as a float and rounded half-even to fixed point. Both costs use this one
// conversion.
Currency Rate(db::Table& crews)
{
    return Currency::FromDoubleHalfEven(crews.fieldByName("RATE").asFloat());
}

}  // namespace

// The name parameter is bound to the state field that fill may cut. The status line shows the name
// before the send, while lastTaken_ is built from it after fill has run. fill runs before
// FillCustomerBlock, so the block reads a customer name that fill has already cut.
std::optional<qb::CustomerRet>
ExportJobToQB::SendCustomerAdd(QbSession& session, const QString& name,
                               const std::function<void(qb::CustomerAddRq&)>& fill)
{
    view_.ShowStatus(QStringLiteral("Adding ") + name.toUpper() + QStringLiteral(" to QuickBooks"));
    // This flag decides whether each address's region goes to State or to Province.
    const bool isUS = session.Country() == u"US";
    const auto sent = SendGuarded(
        session,
        [&](qb::MsgSetRequest& set) {
            qb::CustomerAddRq* add = set.AppendCustomerAddRq();
            if (!add)
                return false;
            fill(*add);
            FillCustomerBlock(*add, state_.CustomerName, ReadCustomer(cursors_->customers, state_.CustomerID),
                              isUS);
            return true;
        },
        RequestRules(1));
    // The record is copied out of the response, because the pointer lives only as long as sent.
    const qb::CustomerRet* added = ReturnedCustomer(sent, true);
    if (added)
        lastTaken_ = name + QStringLiteral(" was added to QuickBooks");
    return added ? std::optional<qb::CustomerRet>(*added) : std::nullopt;
}

namespace {

// The ListID of an added customer or job, and with its FullName both written
// into the record of that key; without a FullName nothing is written.
void KeepIdentity(const qb::CustomerRet& added, QString& listId, QString& fullName, db::Table& table,
                  const char* key, std::int32_t id)
{
    // The ListID is kept in state even when no FullName came back. The table record is written
    // only when both are present and the key locates.
    if (!added.ListID)
        return;
    listId = *added.ListID;
    if (!added.FullName)
        return;
    fullName = *added.FullName;
    if (LocateKey(table, key, id))
        WriteFields(table, {{"LISTID", listId}, {"FULLNAME", fullName}});
}

}  // namespace

// This returns false when either the ListID or the EditSequence is missing. In that case
// s.TaskListID may already hold the new ListID. The EditSequence is stored in the item's JLID
// field. The result is true even when the item record is not found.
bool ExportJobToQB::KeepTaskIdentity(const qb::CustomerRet& answered)
{
    ExportState& s = state_;
    if (!answered.ListID)
        return false;
    s.TaskListID = *answered.ListID;
    if (!answered.EditSequence)
        return false;
    s.TaskEditSequence = *answered.EditSequence;
    if (LocateKey(cursors_->charts, ItemField(&Item::CHARTSID), s.TaskChartsID))
        WriteFields(cursors_->charts, {{ItemField(&Item::LISTID), s.TaskListID},
                                       {ItemField(&Item::JLID), s.TaskEditSequence}});
    return true;
}

// The name is cut inside fill, so FillCustomerBlock, lastTaken_ and KeepIdentity all see the cut
// customer name.
bool ExportJobToQB::AddQBCustomer(QbSession& session)
{
    ExportState& s = state_;
    const auto added = SendCustomerAdd(session, s.CustomerName, [&](qb::CustomerAddRq& add) {
        s.CustomerName = CutToQuickBooksName(s.CustomerName);
        add.Name = s.CustomerName;
    });
    if (!added)
        return false;
    KeepIdentity(*added, s.CustomerListID, s.CustomerFullName, cursors_->customers, "CID", s.CustomerID);
    lastTaken_.clear();  // recorded
    return true;
}

// The job's parent is the customer identity kept by AddQBCustomer. If both parts are empty, the
// job is sent with no parent.
bool ExportJobToQB::AddQBJob(QbSession& session)
{
    ExportState& s = state_;
    const auto added = SendCustomerAdd(session, s.JobDescription, [&](qb::CustomerAddRq& add) {
        add.JobDesc = JobDescription(s.JobDescription);
        add.Name = CutToQuickBooksName(s.JobDescription);
        SetParent(add, s.CustomerListID, s.CustomerFullName);
        if (!s.TaskNotes.isEmpty())
            add.Notes = s.TaskNotes;
        // The item is read here only for its BIDID, which is cast to the job status.
        add.JobStatus = static_cast<qb::ENJobStatus>(ReadItemDates(cursors_->charts, s.TaskChartsID).BIDID);
    });
    if (!added)
        return false;
    KeepIdentity(*added, s.JobListID, s.JobFullName, cursors_->jobs, "JID", s.JobID);
    lastTaken_.clear();
    return true;
}

bool ExportJobToQB::AddQBTaskJob(QbSession& session)
{
    ExportState& s = state_;
    // Without a parent the task would become a customer of its own.
    if (s.JobListID.isEmpty() && s.JobFullName.isEmpty())
        return false;
    // The task is added under the job's identity. Its start is the item's SD, and its projected
    // end and end are both its ED.
    const auto added = SendCustomerAdd(session, s.TaskText, [&](qb::CustomerAddRq& add) {
        const ItemDates item = ReadItemDates(cursors_->charts, s.TaskChartsID);
        add.Name = CutToQuickBooksName(s.TaskText);
        add.JobDesc = JobDescription(s.TaskText);
        SetParent(add, s.JobListID, s.JobFullName);
        add.JobStartDate = DayOf(item.SD);
        add.JobProjectedEndDate = DayOf(item.ED);
        add.JobEndDate = DayOf(item.ED);
        if (!s.TaskNotes.isEmpty())
            add.Notes = s.TaskNotes;
        add.JobStatus = static_cast<qb::ENJobStatus>(item.BIDID);
    });
    if (!added)
        return false;
    // A job that QuickBooks knows only by name gets its own identity, never another record's.
    if (KeepTaskIdentity(*added) && !s.JobListID.isEmpty() && LocateKey(cursors_->jobs, "JID", s.JobID)
        && Text(cursors_->jobs, "LISTID").isEmpty())
        WriteFields(cursors_->jobs, {{"LISTID", s.JobListID}});
    // lastTaken_ was set in SendCustomerAdd. It is cleared only on this path, once the answer has
    // been taken.
    lastTaken_.clear();
    return true;
}

// The modify uses the ListID and EditSequence kept in state. A stale EditSequence gets an error
// status, and the result is false.
bool ExportJobToQB::UpdateQBTaskJob(QbSession& session)
{
    ExportState& s = state_;
    view_.ShowStatus(QStringLiteral("Updating job ") + s.TaskText.toUpper()
                     + QStringLiteral(" to QuickBooks"));
    const ItemDates item = ReadItemDates(cursors_->charts, s.TaskChartsID);
    const auto sent = SendGuarded(
        session,
        [&](qb::MsgSetRequest& set) {
            qb::CustomerModRq* mod = set.AppendCustomerModRq();
            if (!mod)
                return false;
            mod->ListID = s.TaskListID;
            mod->EditSequence = s.TaskEditSequence;
            mod->JobDesc = JobDescription(s.TaskText);
            mod->Name = CutToQuickBooksName(s.TaskText);
            mod->JobStartDate = DayOf(item.SD);
            mod->JobProjectedEndDate = DayOf(item.ED);
            mod->JobEndDate = DayOf(item.ED);
            // Unlike the adds, Notes is always sent, even when empty.
            mod->Notes = s.TaskNotes;
            mod->JobStatus = static_cast<qb::ENJobStatus>(item.BIDID);
            return true;
        },
        RequestRules(1, QStringLiteral("No QuickBooks customers found")));
    const qb::CustomerRet* changed = ReturnedCustomer(sent, false);
    if (!changed)
        return false;
    lastTaken_ = s.TaskText + QStringLiteral(" was updated in QuickBooks");
    // The new EditSequence in the answer replaces the stored one, so the next modify of this task
    // carries it.
    KeepTaskIdentity(*changed);
    lastTaken_.clear();
    return true;
}

// The query has no filter, so every item comes back and is walked in order. The first Service or
// OtherCharge item with a name, ListID and EditSequence that MatchesLeadingChars accepts wins.
bool ExportJobToQB::FindQBItem(QbSession& session, const QString& text)
{
    ExportState& s = state_;
    const auto sent = SendGuarded(
        session, [](qb::MsgSetRequest& set) { return set.AppendItemQueryRq() != nullptr; },
        RequestRules(1, kAdvisoryItems));
    // Status 1 has already shown kAdvisoryItems. Any outcome other than Found means no match.
    if (!sent || sent->outcome != QbSession::Outcome::Found)
        return false;
    const auto* items = sent->response->DetailAs<qb::ItemRet>();
    if (!items)
        return false;
    // Each pass clears the item fields before it checks anything. After a false result they hold
    // empty texts and only the kind of the last item walked.
    for (const qb::ItemRet& item : *items) {
        s.QBItemName.clear();
        s.QBItemListID.clear();
        s.QBItemEditSequence.clear();
        s.QBItemPriceForm = 0;
        s.QBItemKind = static_cast<int>(item.ortype);
        if (item.ortype != qb::ENItemKind::Service && item.ortype != qb::ENItemKind::OtherCharge)
            continue;
        if (!item.Name || !item.ListID || !item.EditSequence)
            continue;
        s.QBItemName = *item.Name;
        s.QBItemListID = *item.ListID;
        s.QBItemEditSequence = *item.EditSequence;
        if (MatchesLeadingChars(text, s.QBItemName)) {
            // SalesOrPurchase gives 1 and SalesAndPurchase gives 2; an item with neither gives 0.
            // UpdateQBItem reads this form to choose which block to send.
            s.QBItemPriceForm = item.SalesOrPurchase ? 1 : (item.SalesAndPurchase ? 2 : 0);
            return true;
        }
    }
    return false;
}

// Only the Service and OtherCharge kinds get a request; any other kind ends as NoRequest, and the
// result is false. With priceForm 0 only the ListID and EditSequence are sent.
bool ExportJobToQB::UpdateQBItem(QbSession& session, int kind, const QString& listId,
                                 const QString& editSequence, Currency cost, int priceForm,
                                 const QString& description)
{
    const auto fill = [&](qb::ItemModFields& mod) {
        mod.ListID = listId;
        mod.EditSequence = editSequence;
        if (priceForm == 1)
            mod.SalesOrPurchaseMod = qb::SalesOrPurchaseMod{description, cost};
        else if (priceForm == 2)
            mod.SalesAndPurchaseMod = qb::SalesAndPurchaseMod{description, std::nullopt, std::nullopt, cost};
    };
    const auto sent = SendGuarded(
        session,
        [&](qb::MsgSetRequest& set) {
            qb::ItemModFields* mod = nullptr;
            if (kind == static_cast<int>(qb::ENItemKind::Service))
                mod = set.AppendItemServiceModRq();
            else if (kind == static_cast<int>(qb::ENItemKind::OtherCharge))
                mod = set.AppendItemOtherChargeModRq();
            if (!mod)
                return false;
            fill(*mod);
            return true;
        },
        RequestRules(0, kAdvisoryItems));
    return sent && sent->outcome == QbSession::Outcome::Found;
}

namespace {

// A cost added up exactly, each rate-by-hours product truncated to four
// decimals before it is added. Held in a fixed-point amount, a cost past the
// largest one was sent cut to it, or wrapped round to a negative price.
class ExactCost {
public:
    // With four decimals, a rate of 12.5 (raw 125000) times 7.5 hours (raw 75000) is 9375000000;
    // dividing by the scale gives raw 937500, which is 93.75.
    void Add(__int128 rateRaw, Currency hours)
    {
        total_ += rateRaw * hours.Raw() / Currency::Scale;  // truncates toward zero
    }
    std::optional<Currency> Amount() const
    {
        constexpr __int128 kMost = std::numeric_limits<std::int64_t>::max();
        // The range is symmetric, so the int64 minimum is also refused. An overflowing total
        // yields no amount.
        if (total_ > kMost || total_ < -kMost)
            return std::nullopt;
        return Currency::FromRaw(static_cast<std::int64_t>(total_));
    }

private:
    __int128 total_ = 0;
};

}  // namespace

// Rates are summed per assignment, so a crew assigned twice counts twice, and a crew that is not
// found adds nothing. The sum times the hours is one product. For example, rates of 10 and 15 over
// 8 hours cost 200. Hours are 0 when the item is missing.
std::optional<Currency> ExportJobToQB::TaskCost()
{
    // The rates of the task's resources, each assignment as often as it stands.
    std::vector<std::int32_t> crewIds;
    db::Table& icrews = cursors_->icrews;
    // The table is refreshed before the scan, so assignments posted since it was opened are
    // counted.
    icrews.refresh();
    for (icrews.first(); !icrews.eof(); icrews.next())
        if (icrews.fieldByName("CHARTSID").asInteger() == state_.TaskChartsID)
            crewIds.push_back(icrews.fieldByName("CREWID").asInteger());
    __int128 rates = 0;
    db::Table& crews = cursors_->crews;
    crews.refresh();
    for (std::int32_t id : crewIds)
        if (LocateKey(crews, "CREWID", id))
            rates += Rate(crews).Raw();
    float hours = 0;
    if (LocateKey(cursors_->charts, ItemField(&Item::CHARTSID), state_.TaskChartsID))
        hours = static_cast<float>(cursors_->charts.fieldByName(ItemField(&Item::HOURS)).asFloat());
    ExactCost cost;
    cost.Add(rates, FixedHours(hours));
    return cost.Amount();
}

// Each assignment whose item is in the selection and whose crew has a rate costs that rate times
// the host's working hours for the crew between the item's SD and ED.
std::optional<Currency> ExportJobToQB::SummaryCost()
{
    // The selection's items, read once.
    struct Span {
        TDateTime start, end;
    };
    std::unordered_map<std::int32_t, Span> selected;
    db::Table& selection = tables_.ChartsTable3;
    // The cursor position is saved and restored after the scan. A recNo of 0 means there was no
    // current record, so goTo is skipped.
    const std::uint32_t position = selection.recNo();
    for (selection.first(); !selection.eof(); selection.next())
        selected.emplace(selection.fieldByName(ItemField(&Item::CHARTSID)).asInteger(),
                         Span{selection.fieldByName(ItemField(&Item::SD)).asDateTime(),
                              selection.fieldByName(ItemField(&Item::ED)).asDateTime()});
    if (position != 0)
        selection.goTo(position);

    struct Assignment {
        std::int32_t crewId, chartsId;
    };
    std::vector<Assignment> assignments;
    db::Table& icrews = cursors_->icrews;
    icrews.refresh();
    for (icrews.first(); !icrews.eof(); icrews.next())
        assignments.push_back(
            {icrews.fieldByName("CREWID").asInteger(), icrews.fieldByName("CHARTSID").asInteger()});

    // The resources summed: those of the resource search, the one resource
    // the tasks are restricted to, or else those assigned to the selection.
    db::Table& crews = cursors_->crews;
    // When a filter is set, gathered stays empty and every crew passing the filter gets a rate.
    std::string filter;
    std::set<std::int32_t> gathered;
    ExportJobHost& host = services_.host;
    if (host.ResourceSearchActive()) {
        filter = host.ResourceSearchFilter();
    } else if (host.RestrictTasksToCrew()) {
        filter = "CREWID = " + std::to_string(host.CurrentResourceId());
    } else {
        // When no assignment touches the selection, gathered is empty and every crew gets a rate.
        // The later loop still finds no span, so the cost is 0.
        for (const Assignment& a : assignments)
            if (selected.contains(a.chartsId))
                gathered.insert(a.crewId);
    }
    crews.setFilter(filter);
    // An empty filter string leaves the table unfiltered.
    crews.setFiltered(!filter.empty());
    std::map<std::int32_t, Currency> rates;
    for (crews.first(); !crews.eof(); crews.next()) {
        const std::int32_t id = crews.fieldByName("CREWID").asInteger();
        if (gathered.empty() || gathered.contains(id))
            rates.emplace(id, Rate(crews));
    }
    // Filtering is switched off again for the table's other users. The filter text stays set but
    // is not applied.
    crews.setFiltered(false);

    ExactCost cost;
    for (const Assignment& a : assignments) {
        auto rate = rates.find(a.crewId);
        auto span = selected.find(a.chartsId);
        if (rate == rates.end() || span == selected.end())
            continue;
        // Hours are worked out per crew, so the same item can cost different hours for different
        // crews.
        const float hours = host.WorkingHoursBetween(a.crewId, span->second.start, span->second.end);
        cost.Add(rate->second.Raw(), FixedHours(hours));
    }
    return cost.Amount();
}

}  // namespace tw::exchange::qbexport
