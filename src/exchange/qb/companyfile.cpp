/*
 * Reads, checks and writes the local company file. Serialize drives JsonText through each record's
 * Visit and writes the text by hand. ParseCompany parses with QJsonDocument and fills records
 * through JsonRead. It then checks identities, the customer hierarchy and text lengths before
 * clearing the fields derived from the hierarchy; Read and Parse wrap its damage text in a message
 * for the user. Save writes the serialized text to a temporary file beside the target through a
 * replaceable writer, renames it over the target and syncs the folder, while NewListID and
 * NewEditSequence hand out identities by advancing counters the file stores.
 */
#include "exchange/qb/companyfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <unistd.h>

#include "exchange/qb/requestformat.h"
#include "exchange/qb/valuetext.h"

namespace tw::qb {
namespace {

// Both are written by Serialize and compared exactly by ParseCompany, which refuses any other
// format text or version.
const QString kFormat = QStringLiteral("tarnwick-local-company");
constexpr int kFormatVersion = 1;
constexpr int kMaxNesting = 100;  // deeper customer hierarchies are damage, not data

// Writes the file's JSON text directly: a company of thousands of records is
// saved on every change, and building a document first would double the work.
class JsonText {
public:
    explicit JsonText(QByteArray& bytes) : out(bytes) {}
    QByteArray& out;
    // Number of open brackets plus one; NewLine indents by four spaces for each open bracket.
    int depth = 1;

    // Writes the comma and line break that Separate decides, then the quoted name and a colon; the
    // name is written raw, so it must need no escapes.
    void Key(const char* name)
    {
        Separate();
        Raw("\"", 1);
        Raw(name, static_cast<qsizetype>(std::strlen(name)));
        Raw("\": ", 3);
    }
    // Appends within the reserved room: QByteArray's own appends go through a general insert.
    void Raw(const char* text, qsizetype length)
    {
        const qsizetype from = out.size();
        out.resize(from + length);
        std::memcpy(out.data() + from, text, static_cast<std::size_t>(length));
    }
    void String(const QString& value)
    {
        Raw("\"", 1);
        // Plain ASCII goes straight in; anything else through the UTF-8 encoder and the escapes.
        const qsizetype from = out.size();
        // Makes room for one byte per UTF-16 unit and copies while every unit is printable ASCII
        // other than a quote or backslash; e.g. Ashdown goes in as seven bytes.
        out.resize(from + value.size());
        char* dst = out.data() + from;
        bool plain = true;
        for (QChar c : value) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u >= 0x80 || u == u'"' || u == u'\\') {
                plain = false;
                break;
            }
            *dst++ = static_cast<char>(u);
        }
        // At the first other unit the partly copied text is dropped and the whole value
        // re-encoded, so a string is never half fast-path, half escaped.
        if (!plain) {
            out.truncate(from);
            Escaped(value.toUtf8());
        }
        Raw("\"", 1);
    }
    void Escaped(const QByteArray& utf8)
    {
        for (char ch : utf8) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += ch;
            } else if (c < 0x20) {
                static const char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    // Each Open pushes a first-entry flag and must be matched by a Close at the same nesting, or
    // first_ and depth drift.
    void Open(char bracket)
    {
        Raw(&bracket, 1);
        first_.push_back(true);
        ++depth;
    }
    void Close(char bracket)
    {
        // Depth drops before the line break so the closing bracket lines up with its opener; a
        // container that got no entry keeps its flag and closes without a break, e.g. [].
        --depth;
        const bool empty = first_.back();
        first_.pop_back();
        if (!empty)
            NewLine();
        Raw(&bracket, 1);
    }
    // Before an array entry or an object member.
    void Separate()
    {
        // The comma goes before every entry but the first in the innermost container; with no
        // container open only the line break is written.
        if (!first_.empty()) {
            if (!first_.back())
                Raw(",", 1);
            first_.back() = false;
        }
        NewLine();
    }
    template <class Rec>
    void RecordValue(Rec& rec)
    {
        Open('{');
        rec.Visit(*this);
        Close('}');
    }

    // Called by Visit once per member: only optional and vector members are written, an empty
    // optional or an empty vector is left out entirely, and optional values other than records,
    // bool, int and QString go out as their ValueText.
    template <class T>
    void operator()(const char* name, T& member)
    {
        if constexpr (IsOptional<T>::value) {
            using Inner = typename IsOptional<T>::Inner;
            if (!member)
                return;
            Key(name);
            if constexpr (Record<Inner>)
                RecordValue(*member);
            else if constexpr (std::is_same_v<Inner, bool>)
                out += *member ? "true" : "false";
            else if constexpr (std::is_same_v<Inner, int>)
                out += QByteArray::number(*member);
            else if constexpr (std::is_same_v<Inner, QString>)
                String(*member);
            else
                String(ValueText(*member));
        } else if constexpr (IsVector<T>::value) {
            if (member.empty())
                return;
            Key(name);
            Open('[');
            for (auto& e : member) {
                Separate();
                if constexpr (Record<typename IsVector<T>::Inner>)
                    RecordValue(e);
                else
                    String(ValueText(e));
            }
            Close(']');
        }
    }

private:
    void NewLine()
    {
        static constexpr char kSpaces[] = "                                                                ";
        Raw("\n", 1);
        // Four spaces per open bracket, capped at the length of kSpaces; with no bracket open
        // there is no indent.
        const qsizetype indent = depth > 1 ? std::min<qsizetype>((depth - 1) * 4, sizeof kSpaces - 1) : 0;
        Raw(kSpaces, indent);
    }
    // One flag per open container, true until its first entry is separated.
    std::vector<bool> first_;
};

// Fills a record from one JSON object as the record's Visit calls it; error is shared with nested
// readers, and the first text written there stops all further reading.
struct JsonRead {
    // where: the record's place in the file, built only when there is an error to name it in.
    JsonRead(const QJsonObject& object, QString& error, std::function<QString()> where)
        : error(error),
          where(std::move(where))
    {
        // Once through the object: looking each member up in it would scan its keys every time.
        entries.reserve(static_cast<std::size_t>(object.size()));
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            entries.emplace_back(it.key(), it.value());
    }

    std::vector<std::pair<QString, QJsonValue>> entries;
    std::size_t cursor = 0;  // written in visiting order, so usually the next entry
    QString& error;
    std::function<QString()> where;

    // Searches from the cursor to the end, then wraps to the start; only a forward hit moves the
    // cursor, so members read in the writer's order are each found at the first place looked. A
    // missing key yields null and the member keeps its default.
    const QJsonValue* Find(QLatin1String key)
    {
        for (std::size_t i = cursor; i < entries.size(); ++i)
            if (entries[i].first == key) {
                cursor = i + 1;
                return &entries[i].second;
            }
        for (std::size_t i = 0; i < cursor && i < entries.size(); ++i)
            if (entries[i].first == key)
                return &entries[i].second;
        return nullptr;
    }

    template <class V>
    std::optional<V> Value(QLatin1String key, const QJsonValue& v)
    {
        std::optional<V> out;
        if constexpr (std::is_same_v<V, bool>) {
            if (v.isBool())
                out = v.toBool();
        } else if constexpr (std::is_same_v<V, int>) {
            // Only a number with no fractional part is an int: 3 is taken, 3.5 is the wrong kind.
            if (v.isDouble() && v.toDouble() == static_cast<int>(v.toDouble()))
                out = static_cast<int>(v.toDouble());
        } else if (v.isString()) {
            out = ValueFromText<V>(v.toString());
        }
        // Only the first error is kept; out is still returned empty, so the member is cleared.
        if (!out && error.isEmpty())
            error = QStringLiteral("%1 %2 has a value of the wrong kind").arg(where(), key);
        return out;
    }

    template <class T>
    void operator()(const char* name, T& member)
    {
        const QLatin1String key(name);
        const QJsonValue* it = Find(key);
        // After an error nothing more is read, so the message names the first damage found.
        if (!it || !error.isEmpty())
            return;
        if constexpr (IsOptional<T>::value) {
            using Inner = typename IsOptional<T>::Inner;
            if constexpr (Record<Inner>) {
                if (!it->isObject()) {
                    error = QStringLiteral("%1 %2 is not an object").arg(where(), key);
                    return;
                }
                const QJsonObject sub = it->toObject();
                Inner rec{};
                // The nested reader names its place as the outer place plus the key, e.g.
                // customers entry 3 ParentRef, built only if it fails; the lambda uses this
                // reader, which outlives the nested one.
                JsonRead r{sub, error, [this, key] { return where() + u' ' + key; }};
                rec.Visit(r);
                member = std::move(rec);
            } else {
                member = Value<Inner>(key, *it);
            }
        } else if constexpr (IsVector<T>::value) {
            using Inner = typename IsVector<T>::Inner;
            if (!it->isArray()) {
                error = QStringLiteral("%1 %2 is not a list").arg(where(), key);
                return;
            }
            for (const QJsonValue& e : it->toArray()) {
                if constexpr (Record<Inner>) {
                    if (!e.isObject()) {
                        error =
                            QStringLiteral("%1 %2 holds an entry that is not an object").arg(where(), key);
                        return;
                    }
                    const QJsonObject sub = e.toObject();
                    Inner rec{};
                    JsonRead r{sub, error, [this, key] { return where() + u' ' + key; }};
                    rec.Visit(r);
                    member.push_back(std::move(rec));
                } else {
                    // Entries of plain values that are the wrong kind are skipped here, but the
                    // error set by Value still makes ReadList fail.
                    if (auto v = Value<Inner>(key, e))
                        member.push_back(*v);
                }
            }
        }
    }
};

// Writes the key even for an empty list, where JsonText's own member writing would leave it out;
// ReadList accepts both.
template <class Rec>
void WriteList(JsonText& json, const char* key, const std::vector<Rec>& list)
{
    json.Key(key);
    json.Open('[');
    for (const Rec& rec : list) {
        json.Separate();
        json.Open('{');
        // Items carry their kind as an extra kind member written ahead of the visited ones, so
        // ReadList can set it before visiting.
        if constexpr (std::is_same_v<Rec, ItemRet>) {
            json.Key("kind");
            json.String(EnumWord(rec.ortype));
        }
        const_cast<Rec&>(rec).Visit(json);  // Visit lends its members; the writer only reads them
        json.Close('}');
    }
    json.Close(']');
}

// Appends each entry in file order; a missing key is an empty list, and anything other than an
// array of objects is damage naming the list and entry index, e.g. customers entry 2 is not an
// object.
template <class Rec>
bool ReadList(const QJsonObject& root, const char* key, std::vector<Rec>& list, QString& error)
{
    const QJsonValue v = root.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    if (!v.isArray()) {
        error = QStringLiteral("%1 is not a list").arg(QLatin1String(key));
        return false;
    }
    int index = 0;
    const QJsonArray array = v.toArray();
    list.reserve(static_cast<std::size_t>(array.size()));
    for (const QJsonValue& e : array) {
        if (!e.isObject()) {
            error = QStringLiteral("%1 entry %2 is not an object").arg(QLatin1String(key)).arg(index);
            return false;
        }
        const QJsonObject o = e.toObject();
        Rec rec{};
        if constexpr (std::is_same_v<Rec, ItemRet>) {
            // An item whose kind text is missing or unknown is refused before its members are
            // read.
            auto kind = EnumFromWord<ENItemKind>(o.value(u"kind").toString());
            if (!kind) {
                error = QStringLiteral("items entry %1 has no known kind").arg(index);
                return false;
            }
            rec.ortype = *kind;
        }
        JsonRead r{o, error,
                   [key, index] { return QStringLiteral("%1 entry %2").arg(QLatin1String(key)).arg(index); }};
        rec.Visit(r);
        // The reader reports failure only through error, so it is checked after every record.
        if (!error.isEmpty())
            return false;
        list.push_back(std::move(rec));
        ++index;
    }
    return true;
}

// Identities and the hierarchy: what the product itself guarantees.
template <class Rec>
bool CheckIdentities(const std::vector<Rec>& list, const char* what, QSet<QString>& ids, QString& error)
{
    for (const Rec& r : list) {
        // Every customer, employee and item needs a ListID of 1 to 25 characters, an EditSequence
        // and a Name. ids is shared by the caller across lists, so the same ListID on a customer
        // and an item is also refused.
        if (!r.ListID || r.ListID->isEmpty() || r.ListID->size() > 25 || !r.EditSequence || !r.Name) {
            error = QStringLiteral("a %1 lacks its ListID, EditSequence or Name").arg(QLatin1String(what));
            return false;
        }
        if (ids.contains(*r.ListID)) {
            error = QStringLiteral("the ListID %1 is used twice").arg(*r.ListID);
            return false;
        }
        ids.insert(*r.ListID);
    }
    return true;
}

// Walks up from every customer to the top; a parent ListID that is no customer's fails, as does a
// chain longer than kMaxNesting, which is how a loop is caught: with A under B and B under A, the
// walk goes round until step 101.
bool CheckHierarchy(const std::vector<CustomerRet>& customers, QString& error)
{
    QHash<QString, QString> parentOf;
    for (const CustomerRet& c : customers) {
        // An absent ParentRef or one without a ListID marks a top-level customer.
        QString parent = c.ParentRef && c.ParentRef->ListID ? *c.ParentRef->ListID : QString();
        parentOf.insert(*c.ListID, parent);
    }
    for (const CustomerRet& c : customers) {
        QString at = parentOf.value(*c.ListID);
        int depth = 0;
        while (!at.isEmpty()) {
            if (!parentOf.contains(at)) {
                error = QStringLiteral("the parent %1 of %2 does not exist").arg(at, *c.Name);
                return false;
            }
            if (++depth > kMaxNesting) {
                error = QStringLiteral("the parents of %1 form a loop").arg(*c.Name);
                return false;
            }
            at = parentOf.value(at);
        }
    }
    return true;
}

// Texts longer than the product holds: no answer of the product carries one,
// so a file holding one is damaged. An element's longest length is the one the
// format gives it in the request that sets it (rules; element paths there may
// name the record's groups otherwise, renamed first), else the longest text
// the format takes anywhere.
class TextLengths {
public:
    // rules is null for records with no request rules, so every text is held to LongestAnywhere;
    // rename maps a visited path to the rules' element path.
    TextLengths(const RequestRules* rules, std::function<QString(const QString&)> rename = {})
        : rules_(rules),
          rename_(std::move(rename))
    {}

    // False with the reason, naming the record (where) and the element, at the first text too long.
    template <class Rec>
    bool Check(Rec& record, const QString& where, QString& error)
    {
        // Resets the record name, error target and path prefix so one TextLengths can check many
        // records in turn.
        where_ = where;
        error_ = &error;
        prefix_.clear();
        record.Visit(*this);
        return error.isEmpty();
    }

    template <class T>
    void operator()(const char* name, T& member)
    {
        if (!error_->isEmpty())
            return;
        // Paths join nested member names with spaces, e.g. ParentRef ListID, the form looked up in
        // the rules.
        const QString path =
            prefix_.isEmpty() ? QString::fromLatin1(name) : prefix_ + u' ' + QLatin1String(name);
        if constexpr (IsOptional<T>::value) {
            using Inner = typename IsOptional<T>::Inner;
            if (!member)
                return;
            // Only QString texts and records holding them are checked; other value kinds are
            // skipped.
            if constexpr (Record<Inner>)
                Within(path, *member);
            else if constexpr (std::is_same_v<Inner, QString>)
                Text(path, *member);
        } else if constexpr (IsVector<T>::value) {
            for (auto& e : member) {
                if constexpr (Record<typename IsVector<T>::Inner>)
                    Within(path, e);
                else if constexpr (std::is_same_v<typename IsVector<T>::Inner, QString>)
                    Text(path, e);
            }
        }
    }

private:
    template <class Rec>
    void Within(const QString& path, Rec& record)
    {
        // Saves and restores the prefix so sibling members after a nested record get the outer
        // path again.
        const QString outer = prefix_;
        prefix_ = path;
        record.Visit(*this);
        prefix_ = outer;
    }
    void Text(const QString& path, const QString& text)
    {
        const ElementRule* rule = rules_ ? rules_->Rule(rename_ ? rename_(path) : path) : nullptr;
        // A rule counts only with a positive maxLength; otherwise, or with no rules or no rule for
        // the path, the bound is LongestAnywhere.
        const qsizetype longest = rule && rule->maxLength > 0 ? rule->maxLength : LongestAnywhere();
        if (text.size() > longest)
            *error_ = QStringLiteral("%1 %2 holds %3 characters, more than the %4 QuickBooks holds")
                          .arg(where_, path)
                          .arg(text.size())
                          .arg(longest);
    }
    static qsizetype LongestAnywhere()
    {
        // Computed once per process, as the largest maxLength in the rules of four requests.
        static const qsizetype longest = [] {
            int most = 0;
            for (const char* request :
                 {"CustomerAddRq", "CustomerModRq", "ItemServiceModRq", "ItemOtherChargeModRq"})
                if (const RequestRules* rules = RulesFor(QString::fromLatin1(request)))
                    for (const ElementRule& rule : rules->elements)
                        most = std::max(most, rule.maxLength);
            return static_cast<qsizetype>(most);
        }();
        return longest;
    }

    const RequestRules* rules_;
    std::function<QString(const QString&)> rename_;
    QString where_, prefix_;
    QString* error_ = nullptr;
};

// lengths is taken by value and reused for every entry; the place is named like customers entry 2.
template <class Rec>
bool CheckTextLengths(std::vector<Rec>& list, const char* key, TextLengths lengths, QString& error)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!lengths.Check(list[i], QStringLiteral("%1 entry %2").arg(QLatin1String(key)).arg(i), error))
            return false;
    return true;
}

// The file's content, or what is damaged in it.
std::optional<CompanyData> ParseCompany(const QByteArray& bytes, QString& damage);

}  // namespace

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    // A new file only: an existing name, a link planted there above all, is
    // refused rather than written through (O_CREAT | O_EXCL never follows one).
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // All bytes must be written, flushed and synced to disk before the file counts as written, so
    // Save never renames a partial file into place.
    if (f.write(bytes) != bytes.size() || !f.flush() || ::fsync(f.handle()) != 0) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

std::optional<CompanyData> CompanyFile::Read(const QString& path, QString* error)
{
    // The user set this file up once and may have forgotten it: the text names it.
    const auto unreadable = [&](const QString& reason) -> std::optional<CompanyData> {
        if (error)
            *error =
                QStringLiteral("The QuickBooks company file \"%1\" could not be read: %2").arg(path, reason);
        return std::nullopt;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return unreadable(f.errorString());
    QString damage;
    auto data = ParseCompany(f.readAll(), damage);
    if (!data)
        return unreadable(QStringLiteral("it is damaged (%1)").arg(damage));
    return data;
}

std::optional<CompanyData> CompanyFile::Parse(const QByteArray& bytes, QString* error)
{
    QString damage;
    auto data = ParseCompany(bytes, damage);
    if (!data && error)
        *error = QStringLiteral("The company file is damaged: %1").arg(damage);
    return data;
}

namespace {

// Checks in order and stops at the first failure: JSON syntax, a root object, the format text and
// version, the edition, the two counters, the four lists, identities and hierarchy, text lengths;
// then clears derived fields and reads the fault script.
std::optional<CompanyData> ParseCompany(const QByteArray& bytes, QString& damage)
{
    QString why;
    auto fail = [&](const QString& reason) -> std::optional<CompanyData> {
        damage = reason;
        return std::nullopt;
    };
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (pe.error != QJsonParseError::NoError)
        return fail(pe.errorString());
    if (!doc.isObject())
        return fail(QStringLiteral("it is not a company"));
    const QJsonObject root = doc.object();
    if (root.value(u"format").toString() != kFormat)
        return fail(QStringLiteral("it is not a local company file"));
    // A formatVersion that is missing or not a number reads as 0 and is reported as version 0.
    if (root.value(u"formatVersion").toInt() != kFormatVersion)
        return fail(
            QStringLiteral("format version %1 is not known").arg(root.value(u"formatVersion").toInt()));
    CompanyData d;
    d.edition = root.value(u"edition").toString();
    if (d.edition != u"US" && d.edition != u"CA")
        return fail(QStringLiteral("the edition must be US or CA"));
    // Cleared first since CompanyData starts with default versions; versions that are not strings
    // are kept as empty texts.
    d.versions.clear();
    for (const QJsonValue& v : root.value(u"versions").toArray())
        d.versions << v.toString();
    const QJsonValue nextId = root.value(u"nextId");
    const QJsonValue nextSequence = root.value(u"nextSequence");
    // Both counters must be numbers from 1 to 1e12; a fraction is dropped by the conversion, so
    // 40.9 becomes 40.
    if (!nextId.isDouble() || !nextSequence.isDouble() || nextId.toDouble() < 1 || nextSequence.toDouble() < 1
        || nextId.toDouble() > 1e12 || nextSequence.toDouble() > 1e12)
        return fail(QStringLiteral("nextId and nextSequence must be counts"));
    d.nextId = static_cast<qint64>(nextId.toDouble());
    d.nextSequence = static_cast<qint64>(nextSequence.toDouble());
    // why is filled by the first failing step; the || chain stops there.
    if (!ReadList(root, "customers", d.customers, why) || !ReadList(root, "employees", d.employees, why)
        || !ReadList(root, "customFields", d.customFields, why) || !ReadList(root, "items", d.items, why))
        return fail(why);
    // One set across customers, employees and items; custom fields carry no identity check.
    QSet<QString> ids;
    if (!CheckIdentities(d.customers, "customer", ids, why)
        || !CheckIdentities(d.employees, "employee", ids, why) || !CheckIdentities(d.items, "item", ids, why)
        || !CheckHierarchy(d.customers, why))
        return fail(why);
    // An item's price groups are set by the modify's groups of the same form.
    const auto itemPath = [](const QString& path) {
        // Turns e.g. SalesOrPurchase Desc into SalesOrPurchaseMod Desc by inserting Mod before the
        // first space; other paths pass unchanged.
        if (path.startsWith(u"SalesOrPurchase ") || path.startsWith(u"SalesAndPurchase "))
            return QString(path).insert(path.indexOf(u' '), QStringLiteral("Mod"));
        return path;
    };
    // Customers are held to the add request's lengths and items to the service-item modify's,
    // renamed by itemPath; employees and custom fields have no rules and get the longest length
    // anywhere.
    if (!CheckTextLengths(d.customers, "customers", TextLengths(RulesFor(QStringLiteral("CustomerAddRq"))),
                          why)
        || !CheckTextLengths(d.employees, "employees", TextLengths(nullptr), why)
        || !CheckTextLengths(d.customFields, "customFields", TextLengths(nullptr), why)
        || !CheckTextLengths(d.items, "items",
                             TextLengths(RulesFor(QStringLiteral("ItemServiceModRq")), itemPath), why))
        return fail(why);
    for (CustomerRet& c : d.customers) {
        // Derived from the hierarchy; a stored copy would go stale on a rename.
        c.FullName.reset();
        c.Sublevel.reset();
        if (c.ParentRef)
            c.ParentRef->FullName.reset();
    }
    // The fault script is optional; a present but invalid one makes the whole file damaged.
    if (root.contains(u"faults")) {
        auto faults = FaultScript::FromJson(root.value(u"faults").toArray(), &why);
        if (!faults)
            return fail(why);
        d.faults = std::move(*faults);
    }
    return d;
}

}  // namespace

QByteArray CompanyFile::Serialize(const CompanyData& d)
{
    // For example 100 records reserve 4096 + 640 × 100 = 68096 bytes.
    QByteArray out;
    // About what a record takes, so that the text is not moved while it grows.
    out.reserve(static_cast<qsizetype>(
        4096 + 640 * (d.customers.size() + d.employees.size() + d.customFields.size() + d.items.size())));
    JsonText json(out);
    json.Open('{');
    json.Key("format");
    json.String(kFormat);
    json.Key("formatVersion");
    // Numbers are appended straight after Key, which has already written the separator and the
    // colon.
    out += QByteArray::number(kFormatVersion);
    json.Key("edition");
    json.String(d.edition);
    json.Key("versions");
    json.Open('[');
    for (const QString& v : d.versions) {
        json.Separate();
        json.String(v);
    }
    json.Close(']');
    json.Key("nextId");
    out += QByteArray::number(d.nextId);
    json.Key("nextSequence");
    out += QByteArray::number(d.nextSequence);
    WriteList(json, "customers", d.customers);
    WriteList(json, "employees", d.employees);
    WriteList(json, "customFields", d.customFields);
    WriteList(json, "items", d.items);
    // The fault script goes in as one compact JSON line under its key, and only when it is not
    // empty.
    if (!d.faults.Empty()) {
        json.Key("faults");
        out += QJsonDocument(d.faults.ToJson()).toJson(QJsonDocument::Compact);
    }
    json.Close('}');
    out += '\n';
    return out;
}

bool CompanyFile::Save(const QString& path, const CompanyData& data, QString* error,
                       const CompanyFileWriter& writer)
{
    // The temporary file sits beside the target so the rename stays within one folder.
    const QString temp = path + QStringLiteral(".saving");
    // What a dead save left there goes first, a link as itself, never what it
    // leads to; the writer makes the file anew.
    QFile::remove(temp);
    QString why;
    // The writer must create the file anew, which is why a leftover temporary is removed first; on
    // failure the partial file is removed and the target is untouched.
    if (!writer(temp, Serialize(data), &why)) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("The company file %1 could not be saved: %2").arg(path, why);
        return false;
    }
    // std::rename replaces path in one step, so a reader sees the old file or the new one, never a
    // mix.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        // The system's reason is taken before the removal can change it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("The company file %1 could not be replaced: %2").arg(path, reason);
        return false;
    }
    // The rename itself lasts only once the folder is on disk.
    const int dir =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    // A folder that cannot be opened is not an error; the save is still reported as done.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

QString CompanyFile::NewListID(CompanyData& data)
{
    // The product's shape: eight hex digits, a dash, a ten-digit stamp.
    const qint64 n = data.nextId++;
    // E.g. nextId 12: 0x80000000 + 12 is 8000000C in upper-case hex, giving 8000000C-1200000000,
    // and nextId becomes 13.
    return QStringLiteral("%1-1200000000").arg(0x80000000LL + n, 8, 16, QChar(u'0')).toUpper();
}

QString CompanyFile::NewEditSequence(CompanyData& data)
{
    // E.g. nextSequence 40 gives 1200000040 and leaves 41.
    return QString::number(1200000000LL + data.nextSequence++);
}

}  // namespace tw::qb
