// The kept read order (.two) of a table sorted with SortTableKeptInOrder.
//
// Invariants:
//  R1. An order file is trusted only when its checksum holds, it was written
//      for the table's present record count and change counter, and it
//      names every record once; otherwise the records read in file order,
//      none lost or repeated.
//  R2. It is written only under the table's exclusive header lock, after the
//      table's own write is whole on disk (batch_commit.cpp, C7): a new
//      temporary file (created new, never through a link) renamed over the
//      old. Neither is flushed: after a power cut, R1 finds an old or lost
//      order out of date.
//  R3. A write of it that fails leaves no order file: the table reads in
//      file order until its next sort.

#include "platform/db/shared_table.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include <unistd.h>

namespace tw::db::detail {

bool SortsByValue(FieldType type)
{
    return type == FieldType::Float || type == FieldType::Smallint || type == FieldType::Date
        || type == FieldType::Logical;
}

bool SortValue(const FieldLayout& f, const std::uint8_t* rec, double& value)
{
    if (f.def.type == FieldType::Float || f.def.type == FieldType::Smallint)
        return DecodeNumber(f, rec, value);
    // A blank date or logical ranks below every value, level with another.
    const Value v = DecodeValue(f, rec);
    value = -HUGE_VAL;
    if (const auto* d = std::get_if<DateValue>(&v))
        value = d->days;
    else if (const auto* l = std::get_if<bool>(&v))
        value = *l ? 1 : 0;
    return true;
}

int CompareSortValues(bool hasA, double a, bool hasB, double b)
{
    if (!hasA || !hasB)
        return hasA == hasB ? 0 : (hasA ? 1 : -1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareForSort(const FieldLayout& f, const std::uint8_t* a, const std::uint8_t* b)
{
    switch (f.def.type) {
    case FieldType::Float:
    case FieldType::Smallint:
    case FieldType::Date:
    case FieldType::Logical: {
        double x = 0, y = 0;
        const bool hx = SortValue(f, a, x), hy = SortValue(f, b, y);
        return CompareSortValues(hx, x, hy, y);
    }
    default: {
        const std::uint8_t* p = a + f.offset;
        const std::uint8_t* q = b + f.offset;
        // Texts a sort compares are most often the same (a resource's name
        // on all its tasks), or the same for many bytes.
        const auto width = static_cast<std::size_t>(std::max(f.def.width, 0));
        if (std::memcmp(p, q, width) == 0)
            return 0;
        for (std::size_t i = 0; i < width; ++i) {
            if (p[i] == q[i])
                continue;
            const std::uint8_t x = SortFolded(p[i]), y = SortFolded(q[i]);
            if (x != y)
                return x < y ? -1 : 1;
        }
        return 0;
    }
    }
}

std::uint64_t SortPrefix(const FieldLayout& f, const std::uint8_t* rec)
{
    const std::uint8_t* p = rec + f.offset;
    const int n = std::min(f.def.width, kSortPrefixBytes);
    std::uint64_t prefix = 0;
    for (int i = 0; i < kSortPrefixBytes; ++i)
        prefix = prefix << 8 | (i < n ? SortFolded(p[i]) : 0u);
    return prefix;
}

namespace {

constexpr char kOrderMagic[8] = {'T', 'W', 'O', 'R', 'D', 'E', 'R', '1'};
std::atomic<unsigned> g_orderTmpCounter{0};

std::uint64_t OrderChecksum(const std::uint8_t* p, std::size_t n)
{
    std::uint64_t h = 1469598103934665603ULL;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ULL;
    }
    return h;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Many at once, as PutU32 puts each: the order of a large table is written
// at every add, and a byte at a time cost more than the rest of the write.
void PutU32s(std::vector<std::uint8_t>& out, const std::vector<std::uint32_t>& values)
{
    const std::size_t at = out.size();
    out.resize(at + 4 * values.size());
    std::uint8_t* p = out.data() + at;
    for (const std::uint32_t v : values) {
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        p[2] = static_cast<std::uint8_t>(v >> 16);
        p[3] = static_cast<std::uint8_t>(v >> 24);
        p += 4;
    }
}

std::uint32_t GetU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
           | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

std::string ReadOrderPath(const std::string& folder, const std::string& base)
{
    return JoinPath(folder, base + ".two");
}

bool ReadOrderWrittenFor(const std::string& path, const HeaderState& st)
{
    std::vector<std::uint8_t> bytes;
    try {
        auto f = OpenIfPresent(path, OpenMode::ReadOnly);
        if (!f)
            return false;
        const std::uint64_t size = f->size();
        if (size < 8 + 12 + 8 || size > 8 + 12 + 4 * 4 + 4ULL * st.recordCount + 8)
            return false;
        bytes.resize(static_cast<std::size_t>(size));
        if (f->readAt(0, bytes.data(), bytes.size()) != bytes.size())
            return false;
    } catch (const DbError&) {
        return false;
    }
    const std::size_t body = bytes.size() - 8;
    const std::uint64_t sum = OrderChecksum(bytes.data(), body);
    return std::memcmp(bytes.data(), kOrderMagic, 8) == 0 && GetU32(&bytes[body]) == static_cast<std::uint32_t>(sum)
           && GetU32(&bytes[body + 4]) == static_cast<std::uint32_t>(sum >> 32)
           && GetU32(&bytes[8]) == st.changeCounter && GetU32(&bytes[12]) == st.recordCount;
}

void WriteReadOrderFile(const std::string& path, const std::vector<int>& fields, const HeaderState& st,
                        const std::vector<std::uint32_t>& order)
{
    std::vector<std::uint8_t> bytes(kOrderMagic, kOrderMagic + sizeof kOrderMagic);
    bytes.reserve(bytes.size() + 20 + 4 * (fields.size() + order.size()));
    PutU32(bytes, st.changeCounter);
    PutU32(bytes, st.recordCount);
    PutU32(bytes, static_cast<std::uint32_t>(fields.size()));
    for (int f : fields)
        PutU32(bytes, static_cast<std::uint32_t>(f));
    PutU32s(bytes, order);
    const std::uint64_t sum = OrderChecksum(bytes.data(), bytes.size());
    PutU32(bytes, static_cast<std::uint32_t>(sum));
    PutU32(bytes, static_cast<std::uint32_t>(sum >> 32));
    std::string tmp;
    do {
        tmp = path + "." + std::to_string(::getpid()) + "." + std::to_string(++g_orderTmpCounter) + ".twtmp";
    } while (Fs().exists(tmp));
    try {
        {
            auto f = Fs().open(tmp, OpenMode::CreateNew);
            f->writeAt(0, bytes.data(), bytes.size());
        }
        Fs().rename(tmp, path);
    } catch (...) {
        try {
            Fs().remove(tmp);
        } catch (const DbError&) {
        }
        throw;
    }
}

const SharedTable::ReadOrder* SharedTable::readOrder()
{
    if (orderState_ == OrderState::Unknown)
        loadReadOrder();
    return orderState_ == OrderState::Loaded ? &readOrder_ : nullptr;
}

void SharedTable::loadReadOrder()
{
    orderState_ = OrderState::None;
    readOrder_ = ReadOrder{};
    // Gathered writes of a batch are not in the file's order yet: an order
    // lost in the middle of one stays lost until the next sort.
    if (writing_ && !pending_.empty())
        return;
    if (orderPath_.empty() || !Fs().exists(orderPath_))
        return;
    std::vector<std::uint8_t> bytes;
    try {
        auto f = Fs().open(orderPath_, OpenMode::ReadOnly);
        const std::uint64_t size = f->size();
        const std::uint64_t expected = 8 + 12 + 4 * 4 + 4ULL * hdr.recordCount + 8;
        if (size < 8 + 12 + 8 || size > expected)
            return;
        bytes.resize(static_cast<std::size_t>(size));
        if (f->readAt(0, bytes.data(), bytes.size()) != bytes.size())
            return;
    } catch (const DbError&) {
        return;  // gone meanwhile, or unreadable: the file order
    }
    const std::size_t body = bytes.size() - 8;
    const std::uint64_t sum = OrderChecksum(bytes.data(), body);
    if (std::memcmp(bytes.data(), kOrderMagic, 8) != 0 || GetU32(&bytes[body]) != static_cast<std::uint32_t>(sum)
        || GetU32(&bytes[body + 4]) != static_cast<std::uint32_t>(sum >> 32))
        return;
    if (GetU32(&bytes[8]) != hdr.changeCounter || GetU32(&bytes[12]) != hdr.recordCount)
        return;
    const std::uint32_t nfields = GetU32(&bytes[16]);
    if (nfields == 0 || nfields > 4 || 20 + 4ULL * nfields + 4ULL * hdr.recordCount != body)
        return;
    ReadOrder o;
    for (std::uint32_t i = 0; i < nfields; ++i) {
        const std::uint32_t f = GetU32(&bytes[20 + 4 * i]);
        if (f == 0 || f > layout.fields.size())
            return;
        o.fields.push_back(static_cast<int>(f));
    }
    const std::size_t first = 20 + 4 * static_cast<std::size_t>(nfields);
    // Room for the records appended next, as the key maps and index orders
    // keep (KeyHashIndex::GrowthRoom): a record placed into an order read
    // whole would otherwise move both lists into new memory at the first
    // add after a start.
    const std::size_t room = KeyHashIndex::GrowthRoom(hdr.recordCount);
    o.order.reserve(hdr.recordCount + room);
    o.order.resize(hdr.recordCount);
    o.positions.reserve(static_cast<std::size_t>(hdr.recordCount) + 1 + room);
    o.positions.assign(static_cast<std::size_t>(hdr.recordCount) + 1, UINT32_MAX);
    for (std::uint32_t i = 0; i < hdr.recordCount; ++i) {
        const std::uint32_t r = GetU32(&bytes[first + 4 * static_cast<std::size_t>(i)]);
        if (r == 0 || r > hdr.recordCount || o.positions[r] != UINT32_MAX)
            return;  // not every record once
        o.order[i] = r;
        o.positions[r] = i;
    }
    readOrder_ = std::move(o);
    orderState_ = OrderState::Loaded;
}

void SharedTable::placeAppended(std::uint32_t recno, const std::uint8_t* rec)
{
    ReadOrder& o = readOrder_;
    // After the records that sort before it or equal to it: where a stable
    // sort of the table would put it.
    auto it = std::upper_bound(o.order.begin(), o.order.end(), recno, [&](std::uint32_t, std::uint32_t r) {
        const std::uint8_t* other = record(r);
        for (int f : o.fields) {
            const int c = CompareForSort(layout.fields[static_cast<std::size_t>(f - 1)], rec, other);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    const auto at = static_cast<std::size_t>(it - o.order.begin());
    o.order.insert(it, recno);
    o.positions.resize(static_cast<std::size_t>(recno) + 1, UINT32_MAX);
    for (std::size_t i = at; i < o.order.size(); ++i)
        o.positions[o.order[i]] = static_cast<std::uint32_t>(i);
}

void SharedTable::saveReadOrder()
{
    if (orderState_ != OrderState::Loaded)
        return;
    const HeaderState st{hdr.recordCount, base_.changeCounter + 2};
    try {
        WriteReadOrderFile(orderPath_, readOrder_.fields, st, readOrder_.order);
    } catch (const DbError&) {
        // The table's write stands; without its order the records read in
        // file order until the next sort. Every record may have moved in the
        // read order: what was written since a mark no longer tells it.
        orderState_ = OrderState::None;
        readOrder_ = ReadOrder{};
        startWriteEpoch();
        try {
            Fs().remove(orderPath_);
        } catch (const DbError&) {
        }
    }
}

}  // namespace tw::db::detail
