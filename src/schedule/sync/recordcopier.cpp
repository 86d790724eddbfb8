#include "schedule/sync/recordcopier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tw::schedule {

namespace {

using Kind = RecordCopier::Kind;

// The fields of a schedule item that travel between the working copy and
// the shared table, with the accessor each goes through. The comparison
// stops at the first difference, so the fields that change most come first.
const std::vector<std::pair<std::string_view, Kind>>& ScheduleItemFields()
{
    static const std::vector<std::pair<std::string_view, Kind>> fields = [] {
        std::vector<std::pair<std::string_view, Kind>> f;
        for (auto n : {"SD", "ED"})
            f.emplace_back(n, Kind::Float);
        for (auto n : {"TID", "JID", "CID", "PID", "PIN", "DGN", "CREWID", "CHARTSID", "CHILD", "BIDID",
                       "ORDER", "LINK", "CHAIN", "RPERIOD", "REPEAT", "RCOUNT", "CREPEATH"})
            f.emplace_back(n, Kind::Whole);
        for (auto n : {"DG", "OFFSET", "OSD", "OED", "HOURS", "OHOURS"})
            f.emplace_back(n, Kind::Float);
        for (auto n : {"COST", "TCOST"})
            f.emplace_back(n, Kind::Currency);
        for (auto n : {"SDD", "EDD"})
            f.emplace_back(n, Kind::Date);
        for (auto n : {"PARENT", "SHOWIT", "USED", "NEW", "JOB", "ROOT"})
            f.emplace_back(n, Kind::Logical);
        for (auto n : {"LISTID", "JLID", "DESC", "TDESC", "CUSTNAME", "JOBNAME", "CFV1", "CFV2", "CFV3",
                       "CFV4", "CFV5", "CFV6", "CFV7"})
            f.emplace_back(n, Kind::Text);
        f.emplace_back("NOTES", Kind::Memo);
        return f;
    }();
    return fields;
}

double RoundCurrency(double v)
{
    return std::nearbyint(v * 10000.0) / 10000.0;
}

double AsSingle(double v)
{
    return static_cast<double>(static_cast<float>(v));
}

Kind GenericKind(db::FieldType type)
{
    return type == db::FieldType::Memo ? Kind::Memo : Kind::Generic;
}

void AddIfBoth(std::vector<RecordCopier::FieldCopy>& out, db::Table& source, db::Table& target,
               std::string_view name, Kind kind)
{
    const int from = source.fieldIndex(name);
    const int to = target.fieldIndex(name);
    if (from >= 0 && to >= 0)
        out.push_back({from, to, kind});
}

}  // namespace

RecordCopier RecordCopier::ChartToShared(db::Table& working, db::Table& shared)
{
    RecordCopier copier;
    AddIfBoth(copier.fields_, working, shared, "UPDATE", Kind::Counter);
    for (const auto& [name, kind] : ScheduleItemFields())
        AddIfBoth(copier.fields_, working, shared, name, kind);
    copier.CompareBytesWherePossible(working, shared);
    return copier;
}

RecordCopier RecordCopier::ChartToLocal(db::Table& shared, db::Table& working)
{
    RecordCopier copier;
    AddIfBoth(copier.fields_, shared, working, "UPDATE", Kind::Single);
    for (const auto& [name, kind] : ScheduleItemFields())
        AddIfBoth(copier.fields_, shared, working, name, kind);
    for (auto name : {"PTR", "RESOURCE"}) {
        const int to = working.fieldIndex(name);
        if (to >= 0)
            copier.fields_.push_back({-1, to, Kind::Zero});
    }
    copier.CompareBytesWherePossible(shared, working);
    return copier;
}

RecordCopier RecordCopier::TaskList(db::Table& source, db::Table& target, bool singleUpdate)
{
    RecordCopier copier;
    copier.lenient_ = true;
    const auto& defs = source.fieldDefs();
    for (int i = 0; i < static_cast<int>(defs.size()); ++i) {
        const int to = target.fieldIndex(defs[i].name);
        if (to < 0)
            continue;
        const Kind kind = singleUpdate && defs[i].name == "UPDATE" ? Kind::Single : GenericKind(defs[i].type);
        copier.fields_.push_back({i, to, kind});
    }
    copier.CompareBytesWherePossible(source, target);
    return copier;
}

void RecordCopier::CompareBytesWherePossible(db::Table& source, db::Table& target)
{
    for (FieldCopy& c : fields_) {
        if (c.from < 0)
            continue;
        const db::FieldDef& from = source.fieldDefs()[static_cast<std::size_t>(c.from)];
        const db::FieldDef& to = target.fieldDefs()[static_cast<std::size_t>(c.to)];
        if (from.type != to.type || from.width != to.width || from.decimals != to.decimals)
            continue;
        switch (c.kind) {
        case Kind::Float:
        case Kind::Counter:
        case Kind::Date:
        case Kind::Logical:
        case Kind::Text:
        case Kind::Generic: c.byBytes = true; break;
        // Whole numbers and currency are rounded on the way: equal bytes are
        // the same only where they hold nothing the rounding drops (below).
        case Kind::Whole:
        case Kind::Currency: c.byBytes = true; break;
        // Single precision rounds, a memo's bytes name a block of another
        // file, a zeroed field has no source.
        case Kind::Single:
        case Kind::Memo:
        case Kind::Zero: break;
        }
        // The generic copy of a memo compares contents.
        if (from.type == db::FieldType::Memo || from.type == db::FieldType::Binary)
            c.byBytes = false;
        if (c.byBytes) {
            c.fromAt = source.storedOffset(c.from);
            c.toAt = target.storedOffset(c.to);
            c.width = static_cast<std::size_t>(to.width);
        }
    }
    GatherStretches();
}

void RecordCopier::GatherStretches()
{
    stretches_.clear();
    definite_.clear();
    byValue_.clear();
    std::vector<Stretch> fields;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const FieldCopy& c = fields_[i];
        if (!c.byBytes) {
            byValue_.push_back(i);
            continue;
        }
        fields.push_back({c.fromAt, c.toAt, c.width});
        if (c.kind != Kind::Text && c.kind != Kind::Date && c.kind != Kind::Generic)
            definite_.push_back(i);
    }
    std::sort(fields.begin(), fields.end(),
              [](const Stretch& a, const Stretch& b) { return a.toAt < b.toAt; });
    for (const Stretch& f : fields) {
        if (!stretches_.empty()) {
            Stretch& last = stretches_.back();
            if (last.toAt + last.width == f.toAt && last.fromAt + last.width == f.fromAt) {
                last.width += f.width;
                continue;
            }
        }
        stretches_.push_back(f);
    }
}

namespace {

#if defined(__SSE2__)
// KeptByRounding of at most 32 bytes, judged on masks of their kinds of
// character (a bit for each byte) rather than byte by byte: every whole
// number and amount of every record of a forced pull comes here.
bool KeptByRoundingMasks(std::string_view bytes, std::size_t keptDecimals)
{
    char padded[32];
    std::memset(padded, ' ', sizeof padded);  // blanks after the field, as after a number
    std::memcpy(padded, bytes.data(), bytes.size());
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded + 16));
    const auto mask = [&](auto is) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(is(low)))
            | static_cast<std::uint32_t>(_mm_movemask_epi8(is(high))) << 16;
    };
    const auto equal = [](char c) { return [c](__m128i v) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }; };
    const std::uint32_t filled = ~mask(equal(' '));
    const std::uint32_t digits = mask([](__m128i v) {
        const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
        return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);  // 0..9 unsigned
    });
    if (filled == 0)
        return false;
    const int first = __builtin_ctz(filled), last = 31 - __builtin_clz(filled);
    const auto from = [](int at) { return at >= 32 ? 0u : ~0u << at; };  // the bits at and past `at`
    if (filled != (from(first) & ~from(last + 1)))
        return false;  // a blank between the number's characters
    const int wholeFrom = (mask(equal('-')) >> first & 1u) != 0 ? first + 1 : first;
    const std::uint32_t body = filled & from(wholeFrom);
    const std::uint32_t point = body & mask(equal('.'));
    if ((body & ~digits & ~point) != 0 || (point & (point - 1)) != 0)
        return false;  // another character, or two points
    const int wholeEnd = point != 0 ? __builtin_ctz(point) : last + 1;
    const int whole = wholeEnd - wholeFrom;
    if (whole < 1 || whole > 9)
        return false;
    // Decimals past the kept ones: zeros only.
    const int pastKept = wholeEnd + 1 + static_cast<int>(keptDecimals);
    return point == 0 || (body & from(pastKept) & ~mask(equal('0'))) == 0;
}
#endif

// A plain stored number ([-]digits[.digits], blanks around it) of at most
// nine whole digits whose decimals past the kept ones are all zero: what the
// copy's rounding leaves as it is.
bool KeptByRounding(std::string_view bytes, std::size_t keptDecimals)
{
#if defined(__SSE2__)
    if (bytes.size() <= 32)
        return KeptByRoundingMasks(bytes, keptDecimals);
#endif
    const auto digit = [](char c) { return static_cast<unsigned char>(c - '0') <= 9; };
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p != end && *p == ' ')
        ++p;
    if (p == end)
        return false;
    if (*p == '-')
        ++p;
    const char* const wholeFrom = p;
    while (p != end && digit(*p))
        ++p;
    const std::ptrdiff_t whole = p - wholeFrom;
    if (whole == 0 || whole > 9)
        return false;
    if (p != end && *p == '.')
        for (std::size_t decimals = 1; ++p != end && digit(*p); ++decimals)
            if (decimals > keptDecimals && *p != '0')
                return false;
    while (p != end && *p == ' ')
        ++p;
    return p == end;
}

// A digit, and nothing but what a number is written with. Every number
// field of every record of a forced pull comes here twice (a start's pull
// compares each record both ways): sixteen bytes are judged at a time.
bool NumberWritten(std::string_view bytes)
{
    using Lanes = signed char __attribute__((vector_size(16)));
    const auto judge = [](const Lanes v, Lanes& allowed, Lanes& digits) {
        const Lanes digit = (v >= '0') & (v <= '9');
        allowed &= digit | (v == ' ') | (v == '.') | (v == '+') | (v == '-') | (v == 'e') | (v == 'E');
        digits |= digit;
    };
    Lanes allowed, digits;
    std::memset(&allowed, 0xFF, sizeof allowed);
    std::memset(&digits, 0, sizeof digits);
    const std::size_t n = bytes.size();
    if (n >= sizeof(Lanes)) {
        Lanes v;
        // Whole chunks, then the last sixteen bytes (overlapping the chunk before).
        for (std::size_t at = 0; at + sizeof v <= n; at += sizeof v) {
            std::memcpy(&v, bytes.data() + at, sizeof v);
            judge(v, allowed, digits);
        }
        std::memcpy(&v, bytes.data() + n - sizeof v, sizeof v);
        judge(v, allowed, digits);
    } else {
        // Padded with blanks, which a number may hold.
        Lanes v;
        std::memset(&v, ' ', sizeof v);
        std::memcpy(&v, bytes.data(), n);
        judge(v, allowed, digits);
    }
    std::uint64_t a[2], d[2];
    std::memcpy(a, &allowed, sizeof a);
    std::memcpy(d, &digits, sizeof d);
    return (a[0] & a[1]) == ~std::uint64_t{0} && (d[0] | d[1]) != 0;
}

// Stored bytes that hold a definite value of the kind. A blank number or
// logical counts as different from anything (the copy writes a value into
// it), so equal bytes prove nothing for those; nor do a whole number or an
// amount that the copy would round.
bool DefiniteBytes(Kind kind, std::string_view bytes)
{
    switch (kind) {
    case Kind::Whole: return KeptByRounding(bytes, 0);
    case Kind::Currency: return KeptByRounding(bytes, 4);
    case Kind::Float:
    case Kind::Counter: return NumberWritten(bytes);
    case Kind::Logical: return bytes.size() == 1 && std::string_view("TtYyFfNn").find(bytes[0]) != bytes.npos;
    default: return true;
    }
}

// Whether the stored bytes alone show the target field holding what the copy
// would write into it; the records as Table::storedRecord gives them.
bool BytesSame(const RecordCopier::FieldCopy& c, std::string_view source, std::string_view target)
{
    if (!c.byBytes || source.empty() || target.empty())
        return false;
    const std::string_view theirs = target.substr(c.toAt, c.width);
    return theirs == source.substr(c.fromAt, c.width) && DefiniteBytes(c.kind, theirs);
}

// Whether the target field holds what the copy would write into it, by value.
bool ValueSame(const RecordCopier::FieldCopy& c, db::Table& source, db::Table& target)
{
    const db::Field to = target.field(c.to);
    if (c.kind == Kind::Zero)
        return !to.isNull() && to.asFloat() == 0.0;
    const db::Field from = source.field(c.from);
    switch (c.kind) {
    case Kind::Whole: return !to.isNull() && to.asFloat() == static_cast<double>(from.asInteger());
    case Kind::Float: return !to.isNull() && to.asFloat() == from.asFloat();
    // The counter is compared in single precision, as the pulls compare it: the
    // field keeps eight decimals, so a single-precision value read back is not
    // the float it was written from, and an exact comparison would find every
    // record changed at every forced pull.
    case Kind::Single:
    case Kind::Counter: return !to.isNull() && AsSingle(to.asFloat()) == AsSingle(from.asFloat());
    case Kind::Currency: return !to.isNull() && to.asFloat() == RoundCurrency(from.asFloat());
    case Kind::Date: return to.asDate() == from.asDate();
    case Kind::Logical: return !to.isNull() && to.asBoolean() == from.asBoolean();
    case Kind::Text:
    case Kind::Memo: return to.asString() == from.asString();
    case Kind::Generic: return from.value() == to.value();
    case Kind::Zero: break;
    }
    return false;
}

void SetField(const RecordCopier::FieldCopy& c, db::Table& source, db::Table& target)
{
    db::Field to = target.field(c.to);
    switch (c.kind) {
    case Kind::Zero: to.setAsFloat(0); break;
    case Kind::Whole: to.setAsInteger(source.field(c.from).asInteger()); break;
    case Kind::Float:
    case Kind::Counter: to.setAsFloat(source.field(c.from).asFloat()); break;
    case Kind::Single: to.setAsFloat(AsSingle(source.field(c.from).asFloat())); break;
    case Kind::Currency: to.setAsFloat(RoundCurrency(source.field(c.from).asFloat())); break;
    case Kind::Date: to.setAsDate(source.field(c.from).asDate()); break;
    case Kind::Logical: to.setAsBoolean(source.field(c.from).asBoolean()); break;
    case Kind::Text:
    case Kind::Memo: to.setAsString(source.field(c.from).asString()); break;
    case Kind::Generic: to.setValue(source.field(c.from).value()); break;
    }
}

}  // namespace

bool RecordCopier::Same(db::Table& source, db::Table& target, bool besidesZeroed) const
{
    const std::string_view from = source.storedRecord(), to = target.storedRecord();
    // Every field compared by bytes equal and definite: then only the others
    // decide, in their order, as the field-by-field walk below would.
    if (!from.empty() && !to.empty() && AllBytesSame(from, to)) {
        for (const std::size_t i : byValue_) {
            const FieldCopy& c = fields_[i];
            if (!(besidesZeroed && c.kind == Kind::Zero) && !ValueSame(c, source, target))
                return false;
        }
        return true;
    }
    for (const FieldCopy& c : fields_)
        if (!(besidesZeroed && c.kind == Kind::Zero) && !BytesSame(c, from, to) && !ValueSame(c, source, target))
            return false;
    return true;
}

bool RecordCopier::AllBytesSame(std::string_view from, std::string_view to) const
{
    for (const Stretch& s : stretches_)
        if (s.fromAt + s.width > from.size() || s.toAt + s.width > to.size()
            || std::memcmp(from.data() + s.fromAt, to.data() + s.toAt, s.width) != 0)
            return false;
    for (const std::size_t i : definite_) {
        const FieldCopy& c = fields_[i];
        if (!DefiniteBytes(c.kind, to.substr(c.toAt, c.width)))
            return false;
    }
    return true;
}

void RecordCopier::Copy(db::Table& source, db::Table& target, bool keepZeroed) const
{
    // Only what differs is written: encoding a number costs more than
    // reading one, and a memo written again takes fresh blocks.
    for (const FieldCopy& c : fields_) {
        if (keepZeroed && c.kind == Kind::Zero)
            continue;
        try {
            if (!BytesSame(c, source.storedRecord(), target.storedRecord()) && !ValueSame(c, source, target))
                SetField(c, source, target);
        } catch (const std::exception&) {
            // The task list's generic copy passes over a value the target
            // cannot hold; the schedule item's copy must not lose a field.
            if (!lenient_)
                throw;
        }
    }
}

}  // namespace tw::schedule
