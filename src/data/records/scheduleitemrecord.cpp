#include "data/records/scheduleitemrecord.h"

#include "data/quartergrid.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace tw::data {

namespace {

// Instant: a date-time number on the quarter-hour grid, stored so that it
// reads back on its quarter hour in any program.
enum class Kind { Whole, Real, Flag, Text, Date, Instant };

// One table of field names for both directions, so that a field cannot be
// read one way and written another.
template <typename Record, typename Visit>
void ForEachField(Record& r, Visit&& visit)
{
    visit("CHARTSID", r.CHARTSID);
    visit("HOURS", r.HOURS);
    visit("SD", r.SD, Kind::Instant);
    visit("ED", r.ED, Kind::Instant);
    visit("DESC", r.DESC);
    visit("COST", r.COST);
    visit("BIDID", r.BIDID);
    visit("TCOST", r.TCOST);
    visit("PTR", r.PTR);
    visit("OFFSET", r.OFFSET);
    visit("CHILD", r.CHILD);
    visit("PARENT", r.PARENT);
    visit("SHOWIT", r.SHOWIT);
    visit("ORDER", r.ORDER);
    visit("PID", r.PID);
    visit("USED", r.USED);
    visit("TID", r.TID);
    visit("CID", r.CID);
    visit("JID", r.JID);
    visit("SDD", r.SDD, Kind::Date);
    visit("EDD", r.EDD, Kind::Date);
    visit("CREWID", r.CREWID);
    visit("TDESC", r.TDESC);
    visit("CUSTNAME", r.CUSTNAME);
    visit("JOBNAME", r.JOBNAME);
    visit("OSD", r.OSD, Kind::Instant);
    visit("OED", r.OED, Kind::Instant);
    visit("OHOURS", r.OHOURS);
    visit("JOB", r.JOB);
    visit("LISTID", r.LISTID);
    visit("JLID", r.JLID);
    visit("NOTES", r.NOTES);
    visit("UPDATE", r.UPDATE);
    visit("DG", r.DG);
    visit("DGN", r.DGN);
    visit("NEW", r.NEW);
    visit("PIN", r.PIN);
    visit("LINK", r.LINK);
    visit("CHAIN", r.CHAIN);
    visit("RESOURCE", r.RESOURCE);
    visit("ROOT", r.ROOT);
    visit("RPERIOD", r.RPERIOD);
    visit("RCOUNT", r.RCOUNT);
    visit("REPEAT", r.REPEAT);
    visit("CREPEATH", r.CREPEATH);
}

// Reads a field where the table has it; a member the table lacks keeps its
// default.
struct Reader {
    db::Table& table;
    template <typename T>
    void operator()(const char* name, T& v, Kind kind = Kind::Real) const
    {
        const std::optional<db::Field> f = table.findField(name);
        if (!f)
            return;
        if constexpr (std::is_same_v<T, std::int32_t>)
            v = f->asInteger();
        else if constexpr (std::is_same_v<T, bool>)
            v = f->asBoolean();
        else if constexpr (std::is_same_v<T, double>)
            v = kind == Kind::Date ? f->asDate() : f->asFloat();
        else
            v = f->asString();
    }
};

// Writes a field when it is selected (all when no selection is given) and
// the table has it. A memo that was never read is left as it is.
struct Writer {
    db::Table& table;
    const std::initializer_list<const void*>* selected = nullptr;

    bool Wanted(const void* member) const
    {
        return selected == nullptr
            || std::find(selected->begin(), selected->end(), member) != selected->end();
    }
    template <typename T>
    void operator()(const char* name, const T& v, Kind kind = Kind::Real) const
    {
        if (!Wanted(&v))
            return;
        std::optional<db::Field> f = table.findField(name);
        if (!f)
            return;
        if constexpr (std::is_same_v<T, std::int32_t>)
            f->setAsInteger(v);
        else if constexpr (std::is_same_v<T, bool>)
            f->setAsBoolean(v);
        else if constexpr (std::is_same_v<T, double>) {
            if (kind == Kind::Date)
                f->setAsDate(v);
            else
                f->setAsFloat(kind == Kind::Instant ? StoredInstant(v) : v);
        } else if constexpr (std::is_same_v<T, std::string>)
            f->setAsString(v);
        else if (v)
            f->setAsString(*v);
    }
};

}  // namespace

ScheduleItemRecord ReadScheduleItem(db::Table& table)
{
    ScheduleItemRecord record;
    ForEachField(record, Reader{table});
    return record;
}

void WriteScheduleItem(db::Table& table, const ScheduleItemRecord& record)
{
    ForEachField(record, Writer{table});
}

bool LocateScheduleItem(db::Table& table, double chartsId)
{
    return table.locate(ScheduleItemFieldName(&ScheduleItemRecord::CHARTSID), db::Value(chartsId));
}

namespace detail {

void WriteSelected(db::Table& table, const ScheduleItemRecord& record,
                   std::initializer_list<const void*> members)
{
    ForEachField(record, Writer{table, &members});
}

const char* FieldNameAt(std::size_t offset)
{
    // Built once: a name per offset into the record, so that code in a loop
    // over many rows pays nothing for naming its fields this way.
    static const std::vector<const char*> names = [] {
        std::vector<const char*> byOffset(sizeof(ScheduleItemRecord), nullptr);
        static const ScheduleItemRecord probe{};
        const auto base = reinterpret_cast<const char*>(&probe);
        ForEachField(probe, [&](const char* name, const auto& member, Kind = Kind::Real) {
            byOffset[static_cast<std::size_t>(reinterpret_cast<const char*>(&member) - base)] = name;
        });
        return byOffset;
    }();
    if (offset >= names.size() || names[offset] == nullptr)
        throw std::logic_error("not a field of a schedule item");
    return names[offset];
}

}  // namespace detail

}  // namespace tw::data
