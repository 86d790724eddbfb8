#include "schedule/sync/recordmerge.h"

#include "data/quartergrid.h"
#include "platform/db/dbf_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <variant>

namespace tw::schedule {

namespace {

using FieldCopy = RecordCopier::FieldCopy;

// Fields that say where the record stands, not what it holds: the key, the
// change counter and this workstation's bar and row.
bool Bookkeeping(std::string_view name)
{
    return name == "CHARTSID" || name == "UPDATE" || name == "PTR" || name == "RESOURCE" || name == "S2";
}

// The times of a task, which go as one.
constexpr std::array<std::string_view, 5> kTimes = {"SD", "ED", "SDD", "EDD", "HOURS"};

bool TimeField(std::string_view name)
{
    return std::find(kTimes.begin(), kTimes.end(), name) != kTimes.end();
}

// What the user sees of a field, for the question about a collision: never
// a field's own name.
std::string WordFor(std::string_view name)
{
    static constexpr std::pair<std::string_view, std::string_view> kWords[] = {
        {"DESC", "description"},
        {"NOTES", "notes"},
        {"BIDID", "status"},
        {"SHOWIT", "active flag"},
        {"COST", "hourly rate"},
        {"TCOST", "total cost"},
        {"CREWID", "resource"},
        {"TDESC", "resource"},
        {"CID", "customer"},
        {"CUSTNAME", "customer"},
        {"JID", "job"},
        {"JOBNAME", "job"},
        {"TID", "task number"},
        {"PID", "task number"},
        {"LISTID", "link to the accounting program"},
        {"JLID", "link to the accounting program"},
        {"OSD", "first placed times"},
        {"OED", "first placed times"},
        {"OHOURS", "first placed times"},
        {"NEW", "length unit"},
        {"PIN", "length unit"},
        {"OFFSET", "dependencies"},
        {"CHILD", "dependencies"},
        {"PARENT", "dependencies"},
        {"LINK", "dependencies"},
        {"CHAIN", "dependencies"},
        {"ROOT", "dependencies"},
        {"RPERIOD", "repeat"},
        {"RCOUNT", "repeat"},
        {"REPEAT", "repeat"},
        {"CREPEATH", "repeat"},
    };
    for (const auto& [field, word] : kWords)
        if (field == name)
            return std::string(word);
    if (name.size() == 4 && name.substr(0, 3) == "CFV")
        return std::string("custom field ") + name[3];
    return "other details";
}

// A copy of a record's name and the field of that record's key: the copy
// follows the key, whichever workstation's key the merge keeps.
std::string_view OwnerOfName(std::string_view name)
{
    if (name == "TDESC")
        return "CREWID";
    if (name == "CUSTNAME")
        return "CID";
    if (name == "JOBNAME")
        return "JID";
    return {};
}

double Number(const db::Value& v)
{
    if (const double* d = std::get_if<double>(&v))
        return *d;
    return 0;
}

}  // namespace

RecordBase ReadBase(db::Table& working)
{
    RecordBase base;
    base.reserve(static_cast<std::size_t>(working.fieldCount()));
    for (int i = 0; i < working.fieldCount(); ++i)
        base.push_back(working.field(i).value());
    return base;
}

namespace {

// Each value: its kind (the variant's index), then what it holds: a number
// or a date as its bytes, a text or bytes as their length and themselves.
template <class T>
void PutRaw(std::string& out, const T& v)
{
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <class T>
T TakeRaw(const std::string& in, std::size_t& at)
{
    T v;
    std::memcpy(&v, in.data() + at, sizeof v);
    at += sizeof v;
    return v;
}

void PutSized(std::string& out, const void* data, std::size_t size)
{
    PutRaw(out, static_cast<std::uint32_t>(size));
    out.append(static_cast<const char*>(data), size);
}

// The kinds Unpack reads back, as the value's alternatives are numbered.
static_assert(std::is_same_v<std::variant_alternative_t<1, db::Value>, std::string>);
static_assert(std::is_same_v<std::variant_alternative_t<2, db::Value>, double>);
static_assert(std::is_same_v<std::variant_alternative_t<3, db::Value>, bool>);
static_assert(std::is_same_v<std::variant_alternative_t<4, db::Value>, db::DateValue>);
static_assert(std::is_same_v<std::variant_alternative_t<5, db::Value>, db::Bytes>);

}  // namespace

namespace {

void PutValue(std::string& out, const db::Value& v)
{
    out.push_back(static_cast<char>(v.index()));
    std::visit(
        [&](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, db::Bytes>)
                PutSized(out, held.data(), held.size());
            else if constexpr (std::is_same_v<T, double>)
                PutRaw(out, held);
            else if constexpr (std::is_same_v<T, bool>)
                out.push_back(held ? 1 : 0);
            else if constexpr (std::is_same_v<T, db::DateValue>)
                PutRaw(out, held.days);
        },
        v);
}

// Packed into room kept for it, then copied at its size: one block each.
std::string& PackingRoom()
{
    thread_local std::string packing;
    packing.clear();
    return packing;
}

}  // namespace

PackedBase::PackedBase(const RecordBase& base)
{
    std::string& packing = PackingRoom();
    for (const db::Value& v : base)
        PutValue(packing, v);
    bytes_ = packing;
}

PackedBase::PackedBase(db::Table& working)
{
    std::string& packing = PackingRoom();
    const std::string_view record = working.storedRecord();
    const std::vector<db::FieldDef>& defs = working.fieldDefs();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.data());
    for (int i = 0; i < static_cast<int>(defs.size()); ++i) {
        const db::FieldDef& def = defs[static_cast<std::size_t>(i)];
        if (record.empty()) {
            packing.push_back(static_cast<char>(db::Value().index()));
            continue;
        }
        db::FieldLayout field;
        field.def = def;
        field.offset = static_cast<std::uint32_t>(working.storedOffset(i));
        if (def.type == db::FieldType::Memo || def.type == db::FieldType::Binary) {
            // Its text lies in the memo file (or waits to be written there).
            PutValue(packing, working.field(i).value());
        } else if (def.type == db::FieldType::Char) {
            // Most texts are plain ASCII: their bytes go as they are, with no
            // string made for them; a blank one reads as no value.
            const std::string_view stored = db::StoredText(field, bytes);
            if (stored.empty())
                PutValue(packing, db::Value());
            else if (std::all_of(stored.begin(), stored.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
                packing.push_back(static_cast<char>(db::Value(std::string()).index()));
                PutSized(packing, stored.data(), stored.size());
            } else {
                PutValue(packing, db::Value(db::AnsiToUtf8(stored)));
            }
        } else {
            PutValue(packing, db::DecodeValue(field, bytes));
        }
    }
    bytes_ = packing;
}

RecordBase PackedBase::Unpack() const
{
    RecordBase base;
    std::size_t at = 0;
    while (at < bytes_.size()) {
        const auto kind = static_cast<std::size_t>(static_cast<unsigned char>(bytes_[at++]));
        switch (kind) {
        case 1: {
            const auto size = TakeRaw<std::uint32_t>(bytes_, at);
            base.emplace_back(std::string(bytes_, at, size));
            at += size;
            break;
        }
        case 2: base.emplace_back(TakeRaw<double>(bytes_, at)); break;
        case 3: base.emplace_back(bytes_[at++] != 0); break;
        case 4: base.emplace_back(db::DateValue{TakeRaw<std::int32_t>(bytes_, at)}); break;
        case 5: {
            const auto size = TakeRaw<std::uint32_t>(bytes_, at);
            const auto* from = reinterpret_cast<const std::uint8_t*>(bytes_.data() + at);
            base.emplace_back(db::Bytes(from, from + size));
            at += size;
            break;
        }
        default: base.emplace_back(std::monostate{}); break;
        }
    }
    return base;
}

MergePlan PlanMerge(const RecordCopier& copier, db::Table& working, db::Table& shared, const RecordBase& base,
                    const TaskEndFunction& taskEnd)
{
    MergePlan plan;
    std::vector<const FieldCopy*> times;
    bool timesHere = false, timesThere = false, timesDiffer = false;
    for (const FieldCopy& c : copier.Fields()) {
        if (c.from < 0 || static_cast<std::size_t>(c.from) >= base.size())
            continue;
        const std::string& name = working.fieldDefs()[static_cast<std::size_t>(c.from)].name;
        if (Bookkeeping(name))
            continue;
        const db::Value& was = base[static_cast<std::size_t>(c.from)];
        const db::Value mine = working.field(c.from).value();
        const db::Value theirs = shared.field(c.to).value();
        const bool here = mine != was, there = theirs != was;
        if (TimeField(name)) {
            times.push_back(&c);
            timesHere |= here;
            timesThere |= there;
            timesDiffer |= mine != theirs;
            continue;
        }
        if (!there || mine == theirs)
            continue;
        if (!here) {
            plan.theirs.push_back(&c);
            continue;
        }
        plan.collided.push_back(&c);
        plan.collidedNames.push_back(WordFor(name));
    }
    // A name copied from its record is no change of anyone's to ask about:
    // it goes with its record's key. With the other workstation's key it
    // takes the other's name; with this one's it keeps the name written
    // here, from the record as it stands (a rename writes both under one
    // take of the lock, so the later rename is the record's). Where the key
    // itself collided, the answer about it takes the name with it.
    const auto fieldName = [&](const FieldCopy* c) -> std::string_view {
        return working.fieldDefs()[static_cast<std::size_t>(c->from)].name;
    };
    const auto has = [&](const std::vector<const FieldCopy*>& list, std::string_view field) {
        return std::any_of(list.begin(), list.end(), [&](const FieldCopy* c) { return fieldName(c) == field; });
    };
    for (std::size_t i = 0; i < plan.collided.size();) {
        const std::string_view owner = OwnerOfName(fieldName(plan.collided[i]));
        if (owner.empty()) {
            ++i;
            continue;
        }
        if (has(plan.theirs, owner))
            plan.theirs.push_back(plan.collided[i]);
        if (!has(plan.collided, owner)) {
            plan.collided.erase(plan.collided.begin() + static_cast<std::ptrdiff_t>(i));
            plan.collidedNames.erase(plan.collidedNames.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    // One word once: the fields of one thing the user sees go as one.
    std::vector<std::string> words;
    for (const std::string& word : plan.collidedNames)
        if (std::find(words.begin(), words.end(), word) == words.end())
            words.push_back(word);
    plan.collidedNames = std::move(words);
    // Both made the same change (each moved the task a step): one step.
    if (!timesThere || !timesDiffer)
        return plan;
    if (!timesHere) {
        plan.theirs.insert(plan.theirs.end(), times.begin(), times.end());
        return plan;
    }
    // Moved or stretched on both: the shift of the start and the change of
    // length made here, over the other workstation's times.
    const auto value = [&](db::Table& t, const char* name) { return Number(t.fieldByName(name).value()); };
    const auto before = [&](const char* name) {
        const int i = working.fieldIndex(name);
        return i < 0 ? 0.0 : Number(base[static_cast<std::size_t>(i)]);
    };
    // Instants on the quarter-hour grid, as every instant stored.
    const auto onGrid = [](TDateTime v) {
        return data::StoredInstant(std::round(v * data::kQuartersPerDay) / data::kQuartersPerDay);
    };
    MergePlan::Times t;
    t.start = onGrid(value(shared, "SD") + (value(working, "SD") - before("SD")));
    t.hours = value(shared, "HOURS") + (value(working, "HOURS") - before("HOURS"));
    // A task never becomes shorter than one step of the chart.
    t.hours = std::max(t.hours, 0.25);
    const int crew = working.fieldIndex("CREWID");
    if (taskEnd && crew >= 0)
        t.end = taskEnd(working.field(crew).asInteger(), t.start, static_cast<float>(t.hours));
    else
        t.end = onGrid(value(shared, "ED") + (value(working, "ED") - before("ED")));
    plan.times = t;
    return plan;
}

void ApplyMerge(const MergePlan& plan, db::Table& working, db::Table& shared, bool keepMine)
{
    for (const FieldCopy* c : plan.theirs)
        working.field(c->from).setValue(shared.field(c->to).value());
    if (!keepMine)
        for (const FieldCopy* c : plan.collided)
            working.field(c->from).setValue(shared.field(c->to).value());
    if (!plan.times)
        return;
    const auto set = [&](const char* name, double v, bool date) {
        if (auto f = working.findField(name))
            date ? f->setAsDate(DatePart(v)) : f->setAsFloat(v);
    };
    set("SD", plan.times->start, false);
    set("ED", plan.times->end, false);
    set("SDD", plan.times->start, true);
    set("EDD", plan.times->end, true);
    set("HOURS", plan.times->hours, false);
}

}  // namespace tw::schedule
