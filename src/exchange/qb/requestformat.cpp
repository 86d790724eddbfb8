/*
 * Holds the request format: element rules for each request, parsed once from embedded JSON, and
 * conversions between a Request variant and a flat list of path and text fields. ToFields flattens
 * a request, InProductOrder sorts fields into the format's order, and CheckAgainstFormat refuses
 * unknown elements, elements newer than the request's version and elements out of order.
 * FromFields builds a request back from fields. RequestName and EmptyRequest map names to variant
 * alternatives by index. Every refusal throws a LibraryError parse error.
 */
#include "exchange/qb/requestformat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <mutex>

#include "exchange/qb/libraryerror.h"
#include "exchange/qb/valuetext.h"

namespace tw::qb {

// The format description as JSON text, parsed once by LoadRules.
extern const char* const kRequestFormatJson;

namespace {

QHash<QString, RequestRules> LoadRules()
{
    QHash<QString, RequestRules> all;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray(kRequestFormatJson)).object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        // Entries that are not objects, or that lack an order array, are skipped.
        if (!it->isObject() || !it->toObject().contains(u"order"))
            continue;
        const QJsonObject o = it->toObject();
        RequestRules r;
        r.name = it.key();
        r.wrapper = o.value(u"wrapper").toString();
        const QJsonObject types = o.value(u"types").toObject();
        const QJsonObject maxlen = o.value(u"maxlen").toObject();
        const QJsonObject since = o.value(u"since").toObject();
        const QJsonArray repeatable = o.value(u"repeatable").toArray();
        int position = 0;
        for (const QJsonValue& p : o.value(u"order").toArray()) {
            const QString path = p.toString();
            r.order.push_back(path);
            ElementRule e;
            // An element's position is its index in order; a path missing from maxlen or since
            // gets 0, and one missing from types gets an empty type.
            e.position = position++;
            e.type = types.value(path).toString();
            e.maxLength = maxlen.value(path).toInt();
            e.since = since.value(path).toInt();
            e.repeatable = repeatable.contains(QJsonValue(path));
            r.elements.insert(path, e);
        }
        all.insert(r.name, std::move(r));
    }
    return all;
}

const QHash<QString, RequestRules>& AllRules()
{
    // Parsed on first use; a function-local static is initialised once, even with concurrent
    // callers.
    static const QHash<QString, RequestRules> rules = LoadRules();
    return rules;
}

struct Flatten {
    FieldList& out;
    QString prefix;

    template <class T>
    void operator()(const char* name, T& member)
    {
        const QString path = detail::JoinPath(prefix, name);
        // Optional members appear only when present, and each vector element becomes its own field
        // under the same path, so repeats share a path.
        if constexpr (IsOptional<T>::value) {
            if (member)
                Put(path, *member);
        } else if constexpr (IsVector<T>::value) {
            for (auto& e : member)
                Put(path, e);
        }
    }

    // A group's elements under its path, or one value.
    template <class V>
    void Put(const QString& path, V& value)
    {
        // A nested record puts its members under its own path as prefix.
        if constexpr (Record<V>) {
            Flatten sub{out, path};
            value.Visit(sub);
        } else {
            out.push_back({path, ValueText(value)});
        }
    }
};

[[noreturn]] void RefuseUnknownRequest(const QString& requestName)
{
    RefuseRequest(QStringLiteral("%1 is not a request of this format").arg(requestName));
}

[[noreturn]] void RefuseUnknownElement(const QString& requestName, const QString& path)
{
    RefuseRequest(QStringLiteral("%1 has no element %2").arg(requestName, path));
}

const RequestRules& KnownRules(const QString& requestName)
{
    // Throws for an unknown request instead of returning null.
    const RequestRules* rules = RulesFor(requestName);
    if (!rules)
        RefuseUnknownRequest(requestName);
    return *rules;
}

const ElementRule& KnownElement(const RequestRules& rules, const QString& path)
{
    const ElementRule* rule = rules.Rule(path);
    if (!rule)
        RefuseUnknownElement(rules.name, path);
    return *rule;
}

}  // namespace

void RefuseRequest(const QString& text)
{
    throw LibraryError(QStringLiteral("DoRequests"), code::ParseError, text);
}

const RequestRules* RulesFor(const QString& requestName)
{
    const auto& all = AllRules();
    auto it = all.constFind(requestName);
    return it == all.constEnd() ? nullptr : &*it;
}

FieldList ToFields(const Request& request)
{
    FieldList out;
    std::visit(
        [&](const auto& r) {
            auto copy = r;  // Visit takes its members by reference for the readers' sake
            Flatten f{out, {}};
            copy.Visit(f);
        },
        request);
    return out;
}

FieldList InProductOrder(const QString& requestName, FieldList fields)
{
    const RequestRules& rules = KnownRules(requestName);
    std::vector<std::pair<int, Field>> keyed;
    keyed.reserve(fields.size());
    for (Field& f : fields) {
        // An unknown element throws before anything is sorted.
        const int position = KnownElement(rules, f.path).position;
        keyed.emplace_back(position, std::move(f));
    }
    // The stable sort keeps repeated elements in their given order. Example: positions 4, 1, 4
    // come out as 1, 4, 4, with the two 4s as given.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    FieldList out;
    out.reserve(keyed.size());
    for (auto& k : keyed)
        out.push_back(std::move(k.second));
    return out;
}

Request FromFields(const QString& requestName, const FieldList& fields)
{
    std::optional<Request> request = EmptyRequest(requestName);
    if (!request)
        RefuseUnknownRequest(requestName);
    std::map<QString, std::vector<QString>> values;
    // Texts are grouped by path, in the order given.
    for (const Field& f : fields)
        values[f.path].push_back(f.text);
    std::visit([&](auto& r) { ApplyFields(r, values, requestName); }, *request);
    // Any entry still in values after ApplyFields was not taken by the request; the refusal names
    // the first remaining path in map order.
    if (!values.empty())
        RefuseUnknownElement(requestName, values.begin()->first);
    return *request;
}

void CheckAgainstFormat(const QString& requestName, const FieldList& fields, int major, bool checkOrder)
{
    const RequestRules& rules = KnownRules(requestName);
    int last = -1;
    QString lastPath;
    for (const Field& f : fields) {
        const ElementRule& rule = KnownElement(rules, f.path);
        // An element introduced in a later major version than the request's is refused. Example:
        // since 3 against a request of version 2 fails.
        if (rule.since > major)
            RefuseRequest(QStringLiteral("%1 %2 needs qbXML %3.0; the request is %4.0")
                              .arg(requestName, f.path)
                              .arg(rule.since)
                              .arg(major));
        if (checkOrder) {
            // Positions may not go backwards, and the same position twice in a row is allowed only
            // for a repeatable element. Example: positions 2, 5, 3 refuse the third field.
            if (rule.position < last || (rule.position == last && !rule.repeatable))
                RefuseRequest(QStringLiteral("%1: %2 stands after %3, out of the format's order")
                                  .arg(requestName, f.path, lastPath));
            last = rule.position;
            lastPath = f.path;
        }
    }
}

QString RequestName(const Request& request)
{
    // Indexed by the variant's alternative index, so this list must follow the alternatives of
    // Request in the same order.
    static const char* const kNames[] = {"CustomerQueryRq",      "CustomerAddRq",    "CustomerModRq",
                                         "EmployeeQueryRq",      "ItemQueryRq",      "ItemServiceModRq",
                                         "ItemOtherChargeModRq", "DataExtDefQueryRq"};
    return QString::fromLatin1(kNames[request.index()]);
}

std::optional<Request> EmptyRequest(const QString& name)
{
    // Walk the alternatives in order so that the names above and the variant agree.
    std::optional<Request> found;
    auto tryOne = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
        Request r{std::in_place_index<I>};
        if (!found && RequestName(r) == name)
            found = std::move(r);
    };
    // Expands tryOne over every alternative index of Request, in order.
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        (tryOne(std::integral_constant<std::size_t, I>{}), ...);
    }
    (std::make_index_sequence<std::variant_size_v<Request>>{});
    return found;
}

}  // namespace tw::qb
