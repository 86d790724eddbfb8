/*
 * Answers customer, employee, item and custom-field requests against a company held in memory,
 * shaping results and refusals like the product. Open reads the company file or reuses a
 * process-wide cache keyed by path and file stamp. Process checks text lengths, then sends each
 * request alternative to a query, an add or a modify. Queries select records through Select, copy
 * them, and trim them with Finish before Found wraps them in a Response. Changes go through Mut,
 * which copies data still shared with others; Commit saves and drops the cache entry, and the
 * destructor puts saved data back into the cache.
 */
#include "exchange/qb/localcompany.h"

#include <QFile>
#include <QHash>

#include <sys/stat.h>

#include <map>
#include <mutex>

#include <algorithm>

#include "exchange/qb/libraryerror.h"
#include "exchange/qb/valuetext.h"

namespace tw::qb {
namespace {

// Message shared by every query that selects nothing; it goes with status NothingFound, which
// Answer reports as Info rather than Error.
const QString kNothingFound = QStringLiteral("A query request did not find a matching object in QuickBooks");

// Builds a bare Response whose severity follows from the code: Info for Ok and NothingFound, Error
// for any other code, so callers choose only the code and the message.
Response Answer(const QString& request, int code, const QString& message)
{
    Response r;
    r.RequestName = request;
    r.StatusCode = code;
    r.StatusSeverity =
        code == status::Ok || code == status::NothingFound ? QStringLiteral("Info") : QStringLiteral("Error");
    r.StatusMessage = message;
    return r;
}

// An empty vector gives status NothingFound with no detail; otherwise the status is Ok and the
// records are moved into Detail.
template <class Rec>
Response Found(const QString& request, std::vector<Rec> records)
{
    if (records.empty())
        return Answer(request, status::NothingFound, kNothingFound);
    Response r = Answer(request, status::Ok, QStringLiteral("Status OK"));
    r.Detail = RetList(std::move(records));
    return r;
}

// Leaves out what the product leaves out: empty texts, and groups with nothing in them.
struct StripEmpty {
    // Ends true when at least one optional or vector member survives; a parent uses it to drop a
    // nested group left with nothing. Members that are neither optional nor vector are left alone
    // and do not count.
    bool any = false;
    template <class T>
    void operator()(const char*, T& member)
    {
        // An optional nested record is stripped first and then removed if nothing in it survived;
        // an optional text is removed when empty. Example: an address whose only member is an
        // empty text loses that text, so sub.any stays false and the address itself is reset.
        if constexpr (IsOptional<T>::value) {
            using Inner = typename IsOptional<T>::Inner;
            if (!member)
                return;
            if constexpr (Record<Inner>) {
                StripEmpty sub;
                member->Visit(sub);
                if (!sub.any)
                    member.reset();
            } else if constexpr (std::is_same_v<Inner, QString>) {
                if (member->isEmpty())
                    member.reset();
            }
            any = any || member.has_value();
        } else if constexpr (IsVector<T>::value) {
            if constexpr (Record<typename IsVector<T>::Inner>)
                for (auto& e : member) {
                    StripEmpty sub;
                    e.Visit(sub);
                }
            any = any || !member.empty();
        }
    }
};

// Keeps only the top-level elements named (IncludeRetElement).
struct KeepOnly {
    // Top-level member names to keep, compared case-sensitively; the nested members of a kept
    // group are left whole.
    const std::vector<QString>& names;
    template <class T>
    void operator()(const char* name, T& member)
    {
        // A named member stays as it is; every other optional is reset and every other vector
        // cleared.
        if (std::find(names.begin(), names.end(), QLatin1String(name)) != names.end())
            return;
        if constexpr (IsOptional<T>::value)
            member.reset();
        else
            member.clear();
    }
};

// A missing Name compares as empty and a missing MatchCriterion means StartsWith, so a filter with
// neither matches every value. Case is ignored: Name "ab" with Contains matches "CRAB".
bool Matches(const QString& value, const NameFilter& f)
{
    const QString name = f.Name.value_or(QString());
    switch (f.MatchCriterion.value_or(ENMatchCriterion::StartsWith)) {
    case ENMatchCriterion::StartsWith: return value.startsWith(name, Qt::CaseInsensitive);
    case ENMatchCriterion::Contains: return value.contains(name, Qt::CaseInsensitive);
    case ENMatchCriterion::EndsWith: return value.endsWith(name, Qt::CaseInsensitive);
    }
    return false;
}

// Both bounds are inclusive and case-insensitive, and a missing bound sets no limit. Example:
// FromName "b" and ToName "d" admit "B" and "d" but not "da", which sorts after "d".
bool InRange(const QString& value, const NameRangeFilter& f)
{
    if (f.FromName && QString::compare(value, *f.FromName, Qt::CaseInsensitive) < 0)
        return false;
    if (f.ToName && QString::compare(value, *f.ToName, Qt::CaseInsensitive) > 0)
        return false;
    return true;
}

// A record without IsActive counts as active, and a query without ActiveStatus asks for active
// records only.
bool ActiveMatches(const std::optional<bool>& isActive, const std::optional<ENActiveStatus>& wanted)
{
    const bool active = isActive.value_or(true);
    switch (wanted.value_or(ENActiveStatus::ActiveOnly)) {
    case ENActiveStatus::ActiveOnly: return active;
    case ENActiveStatus::InactiveOnly: return !active;
    case ENActiveStatus::All: return true;
    }
    return true;
}

// Which stored records a list query selects, in the order given; fullName
// of a record is what the name filters and FullName look-ups compare.
template <class Rec, class FullNameOf>
std::vector<const Rec*> Select(const ListQuery& q, const std::vector<const Rec*>& ordered,
                               FullNameOf fullName)
{
    // ListID look-ups take precedence over FullName look-ups, which take precedence over the
    // filters; the look-ups ignore ActiveStatus and the name filters. Results follow the order of
    // the requested ids or names, and a value asked for twice gives its record twice.
    std::vector<const Rec*> out;
    if (!q.ListID.empty()) {
        for (const QString& id : q.ListID)
            for (const Rec* r : ordered)
                if (r->ListID == id)
                    out.push_back(r);
    } else if (!q.FullName.empty()) {
        for (const QString& name : q.FullName)
            for (const Rec* r : ordered)
                if (QString::compare(fullName(*r), name, Qt::CaseInsensitive) == 0)
                    out.push_back(r);
    } else {
        // Without look-ups, every record that passes the active, name and range tests is kept, in
        // the given order.
        for (const Rec* r : ordered) {
            if (!ActiveMatches(r->IsActive, q.ActiveStatus))
                continue;
            if (q.NameFilter && !Matches(fullName(*r), *q.NameFilter))
                continue;
            if (q.NameRangeFilter && !InRange(fullName(*r), *q.NameRangeFilter))
                continue;
            out.push_back(r);
        }
    }
    // MaxReturned cuts the tail after selection, and a negative value is ignored. Example: five
    // matches with MaxReturned 2 give the first two in order.
    if (q.MaxReturned && *q.MaxReturned >= 0 && out.size() > static_cast<std::size_t>(*q.MaxReturned))
        out.resize(static_cast<std::size_t>(*q.MaxReturned));
    return out;
}

// Keeps the custom values whose OwnerID is among owners, a missing OwnerID counting as "0"; an
// empty owners list keeps none.
std::vector<DataExtRet> OwnedValues(const std::vector<DataExtRet>& values, const std::vector<QString>& owners)
{
    std::vector<DataExtRet> out;
    for (const DataExtRet& v : values)
        if (std::find(owners.begin(), owners.end(), v.OwnerID.value_or(QStringLiteral("0"))) != owners.end())
            out.push_back(v);
    return out;
}

// A customer at the top (no parent id) or under the record of that id.
void PlaceUnder(CustomerRet& c, const QString& parentId)
{
    // An empty parentId means top level. Otherwise the stored reference holds only the ListID, and
    // the parent's full name is filled in when the record is returned.
    if (!parentId.isEmpty())
        c.ParentRef = Ref{parentId, std::nullopt};
    else
        c.ParentRef.reset();
}

// Stripping runs before KeepOnly, so the include names choose among the elements that survived; an
// empty include keeps every remaining element.
template <class Rec>
void Finish(Rec& r, const std::vector<QString>& include)
{
    StripEmpty s;
    r.Visit(s);
    if (!include.empty()) {
        KeepOnly k{include};
        r.Visit(k);
    }
}

// Each field's text length is counted in UTF-16 units against the rule for its path. A maxLength
// of 0, or a request or path without a rule, sets no limit. The first field over its limit decides
// the answer, which quotes both its text and its path.
std::optional<Response> CheckLengths(const QString& request, const FieldList& fields)
{
    const RequestRules* rules = RulesFor(request);
    for (const Field& f : fields) {
        const ElementRule* rule = rules ? rules->Rule(f.path) : nullptr;
        if (rule && rule->maxLength > 0 && f.text.size() > rule->maxLength)
            return Answer(
                request, status::TooLong,
                QStringLiteral("The string \"%1\" in the field \"%2\" is too long.").arg(f.text, f.path));
    }
    return std::nullopt;
}

// A missing required element is a parse error thrown out of the request, not a status answer.
[[noreturn]] void Missing(const QString& request, const char* element)
{
    throw LibraryError(QStringLiteral("DoRequests"), code::ParseError,
                       QStringLiteral("%1 requires the element %2").arg(request, QLatin1String(element)));
}

// Identifies a file version by size, modification time in nanoseconds and inode. Two stamps are
// equal only when all of these and valid agree, so a file replaced by another of the same size and
// time still differs by inode.
struct FileStamp {
    bool valid = false;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 inode = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& path)
{
    // A failed stat gives an invalid stamp, and Open never matches an invalid stamp against the
    // cache.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, static_cast<qint64>(st.st_size),
            static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<qint64>(st.st_ino)};
}

// Companies read before, by path: a session on an unchanged file does not
// read it again. Entries are shared, never changed; a change copies first.
struct CacheEntry {
    // The stamp of the file when its data was read or last saved.
    FileStamp stamp;
    std::shared_ptr<CompanyData> data;
};
// Process-wide cache keyed by path; every access holds CacheMutex.
std::map<QString, CacheEntry>& Cache()
{
    static std::map<QString, CacheEntry> cache;
    return cache;
}
std::mutex& CacheMutex()
{
    static std::mutex m;
    return m;
}

// The record a modify names, checked as the product checks it: ListID and
// EditSequence both given, the ListID known (match narrows it, for item kinds),
// the EditSequence current. Its index, or the refusal.
template <class Rec, class Mod, class Match>
std::variant<std::size_t, Response> FindForModify(const QString& request, const Mod& mod,
                                                  const std::vector<Rec>& records, Match match)
{
    // Both identity elements are required before any lookup, and their absence throws instead of
    // answering with a status.
    if (!mod.ListID)
        Missing(request, "ListID");
    if (!mod.EditSequence)
        Missing(request, "EditSequence");
    // ListID and match must both hold, so the ListID of an item of another kind is reported as not
    // found.
    auto it = std::find_if(records.begin(), records.end(),
                           [&](const Rec& r) { return r.ListID == mod.ListID && match(r); });
    if (it == records.end())
        return Answer(
            request, status::NotFound,
            QStringLiteral("Object \"%1\" specified in the request cannot be found.").arg(*mod.ListID));
    // The given EditSequence must equal the stored one exactly; any other value is refused as out
    // of date.
    if (it->EditSequence != mod.EditSequence)
        return Answer(
            request, status::StaleEditSequence,
            QStringLiteral("The provided edit sequence \"%1\" is out-of-date.").arg(*mod.EditSequence));
    return static_cast<std::size_t>(it - records.begin());
}

}  // namespace

LocalCompany::LocalCompany(QString path, std::shared_ptr<CompanyData> data)
    : path_(std::move(path)),
      data_(std::move(data))
{}

std::unique_ptr<LocalCompany> LocalCompany::Open(const QString& path, QString* error)
{
    // The stamp is taken before the read, so a file that changes during the read is stored under
    // an older stamp and is read again by the next Open.
    const FileStamp stamp = StampOf(path);
    {
        std::lock_guard lock(CacheMutex());
        auto it = Cache().find(path);
        // A hit needs a valid current stamp equal to the stored one; the session then shares the
        // cached data until its first change.
        if (it != Cache().end() && stamp.valid && it->second.stamp == stamp)
            return std::unique_ptr<LocalCompany>(new LocalCompany(path, it->second.data));
    }
    // The lock is not held while the file is read, so other sessions are not blocked by a slow
    // read.
    auto data = CompanyFile::Read(path, error);
    if (!data)
        return nullptr;
    auto shared = std::make_shared<CompanyData>(std::move(*data));
    // Without a valid stamp the data is used but not cached.
    if (stamp.valid) {
        std::lock_guard lock(CacheMutex());
        Cache()[path] = {stamp, shared};
    }
    return std::unique_ptr<LocalCompany>(new LocalCompany(path, std::move(shared)));
}

Response LocalCompany::Process(const Request& request, const FieldList& fields)
{
    // Length rules are checked before dispatch, so an over-long text is refused even when the
    // record it names does not exist.
    const QString name = RequestName(request);
    if (auto tooLong = CheckLengths(name, fields))
        return *tooLong;
    return std::visit(
        [&](const auto& r) -> Response {
            using T = std::decay_t<decltype(r)>;
            // Customer adds and modifies and the two item modifies have their own handlers; every
            // other alternative goes to one of the Query overloads.
            if constexpr (std::is_same_v<T, CustomerAddRq>)
                return Add(r);
            else if constexpr (std::is_same_v<T, CustomerModRq>)
                return Modify(r, fields);
            else if constexpr (std::is_same_v<T, ItemServiceModRq>)
                return ModifyItem(r, ENItemKind::Service, name, fields);
            else if constexpr (std::is_same_v<T, ItemOtherChargeModRq>)
                return ModifyItem(r, ENItemKind::OtherCharge, name, fields);
            else
                return Query(r);
        },
        request);
}

const CustomerRet* LocalCompany::CustomerByListID(const QString& id) const
{
    // CustomerOrder rebuilds byId_ together with order_ when they are stale, so this look-up sees
    // the current customers.
    CustomerOrder();  // keeps the index current
    auto it = byId_.constFind(id);
    return it == byId_.constEnd() ? nullptr : &Data().customers[*it];
}

QString LocalCompany::FullNameOf(const CustomerRet& c) const
{
    QString name = c.Name.value_or(QString());
    const CustomerRet* at = &c;
    // guard caps the walk at 199 ancestors, so a cycle among ParentRef links cannot loop forever;
    // a parent ListID that is not found ends the walk. Example: C under B under A gives "A:B:C".
    int guard = 0;
    while (at->ParentRef && at->ParentRef->ListID && ++guard < 200) {
        const CustomerRet* parent = CustomerByListID(*at->ParentRef->ListID);
        if (!parent)
            break;
        name = parent->Name.value_or(QString()) + u':' + name;
        at = parent;
    }
    return name;
}

const std::vector<std::size_t>& LocalCompany::CustomerOrder() const
{
    // order_ and byId_ are reused until Mut, Commit or a failed save clears orderValid_.
    if (orderValid_)
        return order_;
    const auto& cs = Data().customers;
    QHash<QString, std::vector<std::size_t>> children;  // by parent ListID, "" for top level
    byId_.clear();
    byId_.reserve(static_cast<qsizetype>(cs.size()));
    // Indexes each customer by ListID and groups it under its parent's ListID, with top-level
    // customers under the empty string.
    for (std::size_t i = 0; i < cs.size(); ++i) {
        byId_.insert(*cs[i].ListID, i);
        QString parent = cs[i].ParentRef && cs[i].ParentRef->ListID ? *cs[i].ParentRef->ListID : QString();
        children[parent].push_back(i);
    }
    // Siblings sort by Name ignoring case, and ties keep their stored order. Example: "beta"
    // stored before "Alpha" ends up after it.
    for (auto& list : children)
        std::sort(list.begin(), list.end(), [&](std::size_t a, std::size_t b) {
            int c = QString::compare(*cs[a].Name, *cs[b].Name, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
    order_.clear();
    order_.reserve(cs.size());
    std::vector<std::size_t> stack;
    const auto& top = children[QString()];
    // Top-level customers are pushed in reverse so that the first by name pops first. Each popped
    // customer is emitted before its children are pushed, giving a depth-first order in which
    // every customer is directly followed by its jobs.
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        stack.push_back(*it);
    while (!stack.empty() && order_.size() <= cs.size()) {
        std::size_t i = stack.back();
        stack.pop_back();
        order_.push_back(i);
        auto it = children.constFind(*cs[i].ListID);
        if (it != children.constEnd())
            for (auto c = it->rbegin(); c != it->rend(); ++c)
                stack.push_back(*c);
    }
    orderValid_ = true;
    return order_;
}

CustomerRet LocalCompany::Returned(const CustomerRet& c, const std::vector<QString>& owners) const
{
    // The copy keeps only the requested owners' custom values and gets the computed FullName, with
    // a Sublevel equal to its count of colons: "A:B:C" has Sublevel 2. When the parent exists, its
    // full name is also put into the parent reference.
    CustomerRet r = c;
    r.DataExtRet = OwnedValues(c.DataExtRet, owners);
    r.FullName = FullNameOf(c);
    r.Sublevel = static_cast<int>(r.FullName->count(u':'));
    if (r.ParentRef && r.ParentRef->ListID)
        if (const CustomerRet* p = CustomerByListID(*r.ParentRef->ListID))
            r.ParentRef->FullName = FullNameOf(*p);
    return r;
}

Response LocalCompany::Query(const CustomerQueryRq& q)
{
    const QString request = QStringLiteral("CustomerQueryRq");
    // Records are visited in CustomerOrder, so Select and the answer list customers before their
    // jobs.
    std::vector<const CustomerRet*> ordered;
    ordered.reserve(Data().customers.size());
    for (std::size_t i : CustomerOrder())
        ordered.push_back(&Data().customers[i]);
    // Full names are built once per query, not once per comparison.
    QHash<const CustomerRet*, QString> names;
    // Full names are computed only when a look-up or filter compares them; otherwise the callback
    // returns an empty text that Select never reads.
    if (!q.FullName.empty() || q.NameFilter || q.NameRangeFilter)
        for (const CustomerRet* c : ordered)
            names.insert(c, FullNameOf(*c));
    auto selected = Select<CustomerRet>(q, ordered, [&](const CustomerRet& c) { return names.value(&c); });
    std::vector<CustomerRet> out;
    out.reserve(selected.size());
    for (const CustomerRet* c : selected) {
        out.push_back(Returned(*c, q.OwnerID));
        // Each copy is trimmed after Returned, so the elements IncludeRetElement leaves out never
        // reach the answer.
        Finish(out.back(), q.IncludeRetElement);
    }
    return Found(request, std::move(out));
}

namespace {

// A list query over records that have no hierarchy: by name, case aside.
template <class Rec, class Adjust>
std::vector<Rec> QueryByName(const ListQuery& q, const std::vector<Rec>& records, Adjust adjust)
{
    std::vector<const Rec*> ordered;
    ordered.reserve(records.size());
    for (const Rec& r : records)
        ordered.push_back(&r);
    // The stable sort by Name, ignoring case, keeps the stored order between names that differ
    // only in case.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Rec* a, const Rec* b) {
        return QString::compare(*a->Name, *b->Name, Qt::CaseInsensitive) < 0;
    });
    std::vector<Rec> out;
    // Selected records are copied before adjust and Finish, so the stored records stay unchanged.
    for (const Rec* r : Select<Rec>(q, ordered, [](const Rec& x) { return *x.Name; })) {
        Rec copy = *r;
        adjust(copy);
        Finish(copy, q.IncludeRetElement);
        out.push_back(std::move(copy));
    }
    return out;
}

}  // namespace

Response LocalCompany::Query(const EmployeeQueryRq& q)
{
    // Employees carry only the custom values of the requested owners.
    return Found(QStringLiteral("EmployeeQueryRq"), QueryByName(q, Data().employees, [&](EmployeeRet& e) {
                     e.DataExtRet = OwnedValues(e.DataExtRet, q.OwnerID);
                 }));
}

Response LocalCompany::Query(const ItemQueryRq& q)
{
    // Items have no hierarchy, so FullName is set to Name.
    return Found(QStringLiteral("ItemQueryRq"),
                 QueryByName(q, Data().items, [](ItemRet& i) { i.FullName = i.Name; }));
}

Response LocalCompany::Query(const DataExtDefQueryRq& q)
{
    std::vector<DataExtDefRet> out;
    for (const DataExtDefRet& d : Data().customFields) {
        // An empty OwnerID list selects the definitions of every owner, a missing owner counting
        // as "0"; a non-empty list must contain the owner.
        const QString owner = d.OwnerID.value_or(QStringLiteral("0"));
        if (!q.OwnerID.empty() && std::find(q.OwnerID.begin(), q.OwnerID.end(), owner) == q.OwnerID.end())
            continue;
        // When AssignToObject is given, a definition is kept if at least one of its objects
        // appears in the list.
        if (!q.AssignToObject.empty()
            && std::none_of(d.AssignToObject.begin(), d.AssignToObject.end(), [&](const QString& a) {
                   return std::find(q.AssignToObject.begin(), q.AssignToObject.end(), a)
                       != q.AssignToObject.end();
               }))
            continue;
        DataExtDefRet r = d;
        // Only empty elements are stripped; this query applies no IncludeRetElement.
        Finish(r, {});
        out.push_back(std::move(r));
    }
    return Found(QStringLiteral("DataExtDefQueryRq"), std::move(out));
}

CompanyData& LocalCompany::Mut()
{
    // Any change invalidates the customer order and index. When another holder shares the data,
    // such as the cache or a before pointer kept for rollback, the data is copied first so that
    // holder keeps the unchanged company.
    orderValid_ = false;
    if (data_.use_count() > 1)
        data_ = std::make_shared<CompanyData>(*data_);
    return *data_;
}

bool LocalCompany::Commit(QString* error)
{
    orderValid_ = false;
    // On a failed save the cache keeps its entry and changed_ stays as it was.
    if (!CompanyFile::Save(path_, *data_, error, writer_))
        return false;
    // The cache takes the company back when the session ends; until then
    // further changes need not copy it.
    std::lock_guard lock(CacheMutex());
    // Dropping the entry stops other sessions from sharing data this session may go on changing in
    // place, and lets later changes here skip the copy in Mut.
    Cache().erase(path_);
    changed_ = true;
    return true;
}

LocalCompany::~LocalCompany()
{
    // A session that never saved leaves the cache alone.
    if (!changed_)
        return;
    // The stamp is taken after the last save, so the next Open of the unchanged file reuses this
    // data without reading it.
    const FileStamp stamp = StampOf(path_);
    if (stamp.valid) {
        std::lock_guard lock(CacheMutex());
        Cache()[path_] = {stamp, data_};
    }
}

std::optional<Response> LocalCompany::CheckPlace(const QString& request, const QString& name, bool nameGiven,
                                                 const std::optional<Ref>& ref, const QString& self,
                                                 QString& parentId) const
{
    // The name is checked only when given; a colon is refused because colons separate the levels
    // of a full name.
    if (nameGiven && (name.trimmed().isEmpty() || name.contains(u':')))
        return Answer(request, status::SaveError,
                      QStringLiteral("There was an error when saving a Customers list, element \"%1\". "
                                     "A name may not be empty or hold a colon.")
                          .arg(name));
    // A reference with neither ListID nor FullName leaves parentId as it was passed in.
    if (ref && (ref->ListID || ref->FullName)) {
        // By ListID, by full name, or by both when they agree.
        std::optional<QString> id;
        QString shown;
        bool found = true;
        if (ref->ListID) {
            shown = *ref->ListID;
            found = CustomerByListID(*ref->ListID) != nullptr;
            id = ref->ListID;
        }
        // When both are given, FullName must name the same record as ListID, and the message
        // quotes the FullName. Example: the ListID of customer X together with the full name of Y
        // is refused.
        if (found && ref->FullName) {
            shown = *ref->FullName;
            std::optional<QString> named;
            // The full-name look-up is linear over all customers and takes the first
            // case-insensitive match.
            for (const CustomerRet& c : Data().customers)
                if (QString::compare(FullNameOf(c), *ref->FullName, Qt::CaseInsensitive) == 0) {
                    named = *c.ListID;
                    break;
                }
            found = named && (!id || *named == *id);
            id = named;
        }
        // A record cannot move under itself or under one of its own jobs.
        for (QString at = found ? *id : QString(); found && !self.isEmpty() && !at.isEmpty();) {
            if (at == self)
                found = false;
            const CustomerRet* p = CustomerByListID(at);
            at = p && p->ParentRef && p->ParentRef->ListID ? *p->ParentRef->ListID : QString();
        }
        if (!found)
            return Answer(request, status::InvalidReference,
                          QStringLiteral("There is an invalid reference to QuickBooks Customer \"%1\" in the "
                                         "Customer. QuickBooks error message: The specified record does not "
                                         "exist in the list.")
                              .arg(shown));
        parentId = *id;
    }
    // Siblings are the customers under the new parent; a case-insensitive name match among them,
    // other than the record itself, is refused.
    for (const CustomerRet& c : Data().customers) {
        if (c.ListID == self)
            continue;
        const QString cParent = c.ParentRef && c.ParentRef->ListID ? *c.ParentRef->ListID : QString();
        if (cParent == parentId && QString::compare(*c.Name, name, Qt::CaseInsensitive) == 0)
            return Answer(request, status::NameInUse,
                          QStringLiteral("The name \"%1\" of the list element is already in use.").arg(name));
    }
    return std::nullopt;
}

Response LocalCompany::Add(const CustomerAddRq& add)
{
    const QString request = QStringLiteral("CustomerAddRq");
    if (!add.Name)
        Missing(request, "Name");
    const QString name = *add.Name;
    QString parentId;
    if (auto refused = CheckPlace(request, name, true, add.ParentRef, QString(), parentId))
        return *refused;
    // Holding before keeps the data shared, so Mut copies it and a failed save can restore the
    // original unchanged.
    const std::shared_ptr<CompanyData> before = data_;
    CompanyData& d = Mut();
    CustomerRet c;
    static_cast<CustomerFields&>(c) = add;  // the add's elements are the record's, under the same names
    // Each added customer gets a ListID and an EditSequence made from the company data.
    c.ListID = CompanyFile::NewListID(d);
    c.EditSequence = CompanyFile::NewEditSequence(d);
    // The parent reference is set from the id that CheckPlace resolved.
    PlaceUnder(c, parentId);
    d.customers.push_back(c);
    return SaveCustomer(request, d.customers.size() - 1, name, before);
}

Response LocalCompany::Modify(const CustomerModRq& mod, const FieldList& fields)
{
    const QString request = QStringLiteral("CustomerModRq");
    // Customers have no kinds, so any ListID match is accepted.
    auto found = FindForModify(request, mod, Data().customers, [](const CustomerRet&) { return true; });
    if (auto* refused = std::get_if<Response>(&found))
        return *refused;
    const std::size_t index = std::get<std::size_t>(found);
    const CustomerRet* it = &Data().customers[index];
    // parentId starts as the current parent and newName as the current name, so a move without a
    // new name still checks the current name among the new siblings.
    QString parentId = it->ParentRef && it->ParentRef->ListID ? *it->ParentRef->ListID : QString();
    const QString newName = mod.Name.value_or(*it->Name);
    if (auto refused =
            CheckPlace(request, newName, mod.Name.has_value(), mod.ParentRef, *mod.ListID, parentId))
        return *refused;
    const std::shared_ptr<CompanyData> before = data_;
    std::map<QString, std::vector<QString>> values;
    // Identity, parent and IncludeRetElement fields are handled elsewhere in this method; every
    // other path is grouped with its texts, in request order, for ApplyFields.
    for (const Field& f : fields)
        if (f.path != u"ListID" && f.path != u"EditSequence" && !f.path.startsWith(u"ParentRef")
            && f.path != u"IncludeRetElement")
            values[f.path].push_back(f.text);
    CompanyData& d = Mut();
    CustomerRet& target = d.customers[index];
    ApplyFields(target, values, request);
    PlaceUnder(target, parentId);
    // Every saved change gets a new EditSequence, so a client must use the returned one to modify
    // the record again.
    target.EditSequence = CompanyFile::NewEditSequence(d);
    return SaveCustomer(request, index, newName, before);
}

Response LocalCompany::SaveCustomer(const QString& request, std::size_t index, const QString& name,
                                    const std::shared_ptr<CompanyData>& before)
{
    QString error;
    // On a failed save the data goes back to before, and the order is marked stale because it was
    // built from the changed copy.
    if (!Commit(&error)) {
        data_ = before;
        orderValid_ = false;
        return Answer(request, status::SaveError,
                      QStringLiteral("There was an error when saving a Customers list, element \"%1\". %2")
                          .arg(name, error));
    }
    // An empty owners list drops all custom values from the answer.
    CustomerRet r = Returned(Data().customers[index], {});
    Finish(r, {});
    return Found(request, std::vector<CustomerRet>{std::move(r)});
}

Response LocalCompany::ModifyItem(const ItemModFields& mod, ENItemKind kind, const QString& request,
                                  const FieldList& fields)
{
    // Only items of the request's kind match, so the ListID of an item of another kind answers
    // NotFound.
    auto found =
        FindForModify(request, mod, Data().items, [&](const ItemRet& i) { return i.ortype == kind; });
    if (auto* refused = std::get_if<Response>(&found))
        return *refused;
    const std::size_t index = std::get<std::size_t>(found);
    const ItemRet* it = &Data().items[index];
    // An item keeps its price form: a modify of the other form is refused.
    if ((mod.SalesOrPurchaseMod && it->SalesAndPurchase) || (mod.SalesAndPurchaseMod && it->SalesOrPurchase))
        return Answer(
            request, status::SaveError,
            QStringLiteral("There was an error when saving an item, element \"%1\". The item's price "
                           "form cannot be changed by this modify.")
                .arg(*it->Name));
    // Item names must be unique among all items of any kind, ignoring case.
    if (mod.Name)
        for (const ItemRet& i : Data().items)
            if (i.ListID != mod.ListID && QString::compare(*i.Name, *mod.Name, Qt::CaseInsensitive) == 0)
                return Answer(
                    request, status::NameInUse,
                    QStringLiteral("The name \"%1\" of the list element is already in use.").arg(*mod.Name));
    const std::shared_ptr<CompanyData> before = data_;
    std::map<QString, std::vector<QString>> values;
    for (const Field& f : fields) {
        if (f.path == u"ListID" || f.path == u"EditSequence" || f.path == u"IncludeRetElement")
            continue;
        QString path = f.path;
        // Modify groups are stored under the record's group names: "SalesOrPurchaseMod X" becomes
        // "SalesOrPurchase X". The 18 or 19 characters replaced are the group name without its
        // trailing space.
        if (path.startsWith(u"SalesOrPurchaseMod "))
            path.replace(0, 18, QStringLiteral("SalesOrPurchase"));
        else if (path.startsWith(u"SalesAndPurchaseMod "))
            path.replace(0, 19, QStringLiteral("SalesAndPurchase"));
        values[path].push_back(f.text);
    }
    CompanyData& d = Mut();
    ItemRet& item = d.items[index];
    ApplyFields(item, values, request);
    item.EditSequence = CompanyFile::NewEditSequence(d);
    QString error;
    if (!Commit(&error)) {
        // The name in the message is read from before, the record as it was before the change.
        const QString name = *before->items[index].Name;
        data_ = before;
        return Answer(
            request, status::SaveError,
            QStringLiteral("There was an error when saving an item, element \"%1\". %2").arg(name, error));
    }
    ItemRet r = Data().items[index];
    r.FullName = r.Name;
    Finish(r, {});
    return Found(request, std::vector<ItemRet>{std::move(r)});
}

}  // namespace tw::qb
