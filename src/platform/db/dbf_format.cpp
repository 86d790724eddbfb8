/*
 * Reads and writes the dBase table format: the header with its field descriptors, the fixed-width
 * text of each field in a record, and the separate memo file. ParseLayout turns a file's header
 * bytes into a TableLayout, and MakeLayout plus BuildHeader go the other way for a new table. The
 * Decode and Encode functions convert one field inside a record buffer at the offset that layout
 * gives it. Text crosses between the program's UTF-8 and the files' single-byte code page.
 * MemoFile hands out blocks from a next-free-block number kept in the memo file's first four
 * bytes; in private mode it gathers appends in memory and reads through a window, and it writes
 * gathered blocks out before any read reaches them.
 */
#include "platform/db/dbf_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/datetime/datetime.h"

namespace tw::db {

namespace {

constexpr std::int64_t kUnixToDayZero = 25569;  // days from 30 December 1899 (day 0) to 1 January 1970

// These little-endian helpers go byte by byte, so the host's byte order and the pointer's
// alignment do not matter.
std::uint32_t Le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
void Put32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
void Put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Only ASCII letters are changed, whatever the C locale; bytes above 0x7F pass through unchanged.
char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

// Both helpers throw, so callers need no return after them, and the file name is passed to DbError
// a second time as its own argument.
[[noreturn]] void Corrupt(const std::string& file, const std::string& what)
{
    throw DbError(ErrorCode::CorruptFile, "Corrupt table " + file + ": " + what, file);
}

[[noreturn]] void DoesNotFit(const std::string& file, const FieldLayout& f, const std::string& what)
{
    throw DbError(ErrorCode::ValueDoesNotFit,
                  "Value does not fit field " + f.def.name + " of " + file + ": " + what, file);
}

// Code page 1252 bytes 0x80..0x9F; 0 = unassigned.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes, which covers every code point below 0x10000: all char16_t table
// entries and the bytes 0xA0..0xFF are in that range.
void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

// Memo and binary fields both store a block number into the memo file, so either one means the
// table needs a memo file.
bool TableLayout::hasMemoFields() const
{
    for (const auto& f : fields)
        if (f.def.type == FieldType::Memo || f.def.type == FieldType::Binary)
            return true;
    return false;
}

// Names are compared case-insensitively, the first match wins, and -1 means no field has the name.
int TableLayout::fieldIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (EqualNoCase(fields[i].def.name, name))
            return static_cast<int>(i);
    return -1;
}

// Reads only the 16-bit header length at byte 8 and validates nothing.
std::uint16_t HeaderLengthOf(const std::uint8_t* p)
{
    return Le16(p + 8);
}

HeaderState ParseHeaderState(const std::uint8_t* p)
{
    return HeaderState{Le32(p + kOffCount), Le32(p + kOffChangeCounter)};
}

// Stamps the current local date into bytes 1 to 3 along with the state. The year is stored in one
// byte as years since 1900, and tm_mon is zero-based, hence the +1.
void StoreHeaderState(std::uint8_t* p, const HeaderState& st)
{
    std::time_t now = std::time(nullptr);
    std::tm tmv{};
    localtime_r(&now, &tmv);
    p[1] = static_cast<std::uint8_t>(tmv.tm_year);  // years since 1900
    p[2] = static_cast<std::uint8_t>(tmv.tm_mon + 1);
    p[3] = static_cast<std::uint8_t>(tmv.tm_mday);
    Put32(p + kOffCount, st.recordCount);
    Put32(p + kOffChangeCounter, st.changeCounter);
}

// Checks are ordered so nothing is read past the buffer: first the prefix, then the header length
// against the file and the buffer, then the record length, then the record count. Each failed
// check throws CorruptFile.
TableLayout ParseLayout(const std::vector<std::uint8_t>& bytes, std::uint64_t fileSize,
                        const std::string& file)
{
    if (bytes.size() < kHeaderPrefix || fileSize < kHeaderPrefix)
        Corrupt(file, "the file is shorter than a header");
    TableLayout t;
    t.version = bytes[0];
    t.headerLength = Le16(bytes.data() + 8);
    t.recordLength = Le16(bytes.data() + 10);
    const std::uint32_t count = Le32(bytes.data() + kOffCount);
    // The header must hold at least the fixed prefix plus the one terminator byte.
    if (t.headerLength < kHeaderPrefix + 1)
        Corrupt(file, "header length " + std::to_string(t.headerLength) + " is too small");
    if (t.headerLength > fileSize)
        Corrupt(file, "header length is past the end of the file");
    if (bytes.size() < t.headerLength)
        Corrupt(file, "the header is cut short");
    if (t.recordLength < 1)
        Corrupt(file, "record length 0");
    // The sum is done in 64 bits so the count times the record length cannot overflow. For
    // example, header 97, count 10 and record length 50 need 597 bytes.
    const std::uint64_t need =
        static_cast<std::uint64_t>(t.headerLength) + static_cast<std::uint64_t>(count) * t.recordLength;
    if (need > fileSize)
        Corrupt(file, "the header counts " + std::to_string(count) + " records but the file holds fewer");

    // The first byte of every record belongs to no field, so field offsets start at 1.
    std::uint32_t offset = 1;
    // Descriptors follow the prefix at kDescriptorSize intervals. The loop stops at the 0x0D byte
    // that BuildHeader writes after the last one, or when the next descriptor would not fit inside
    // the header length.
    for (std::size_t pos = kHeaderPrefix; pos + kDescriptorSize <= t.headerLength; pos += kDescriptorSize) {
        const std::uint8_t* d = bytes.data() + pos;
        if (d[0] == 0x0D)
            break;
        FieldLayout f;
        std::size_t n = 0;
        // A name has at most 11 bytes and ends at its first zero. Trailing spaces are dropped and
        // letters are uppercased, so fieldIndex and MapField see names the same way.
        while (n < 11 && d[n] != 0)
            ++n;
        std::string name(reinterpret_cast<const char*>(d), n);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        if (name.empty())
            Corrupt(file, "a field without a name");
        for (auto& c : name)
            c = Upper(c);
        f.def.name = name;
        f.dbfType = Upper(static_cast<char>(d[11]));
        f.def.width = d[16];
        f.def.decimals = d[17];
        if (f.def.width == 0)
            Corrupt(file, "field " + name + " has width 0");
        switch (f.dbfType) {
        case 'C':
            f.def.type = FieldType::Char;
            f.def.decimals = 0;
            break;
        case 'N':
        case 'F':
            // With no decimals and a width up to 6, a number reads as Smallint, which matches
            // MapField's N(6,0). For example, N(6,0) is Smallint, while N(7,0) and N(6,2) are
            // Float.
            f.def.type = (f.def.decimals == 0 && f.def.width <= 6) ? FieldType::Smallint : FieldType::Float;
            break;
        case 'D': f.def.type = FieldType::Date; break;
        case 'L': f.def.type = FieldType::Logical; break;
        case 'M': f.def.type = FieldType::Memo; break;
        case 'B':
        case 'G': f.def.type = FieldType::Binary; break;
        default: f.def.type = FieldType::Char; break;  // unknown types read as their raw text
        }
        // Offsets add up the widths in descriptor order. Any sum past the record length throws, so
        // every field lies inside a record.
        f.offset = offset;
        offset += static_cast<std::uint32_t>(f.def.width);
        if (offset > t.recordLength)
            Corrupt(file, "the fields are longer than the record length");
        t.fields.push_back(std::move(f));
    }
    if (t.fields.empty())
        Corrupt(file, "no fields");
    // The version byte alone marks a dBase III memo file. Otherwise any memo or binary field means
    // dBase IV, and if there is neither, memo keeps the value TableLayout starts with.
    if (t.version == kVersionDb3Memo)
        t.memo = MemoKind::Db3;
    else if (t.hasMemoFields())
        t.memo = MemoKind::Db4;
    return t;
}

// Every type except Char gets a fixed width and number of decimals, whatever the definition asked
// for. Char keeps the caller's width but always has 0 decimals. For example, Float always becomes
// F(20,8) and Smallint N(6,0).
FieldLayout MapField(const FieldDef& def)
{
    FieldLayout f;
    f.def = def;
    for (auto& c : f.def.name)
        c = Upper(c);
    switch (def.type) {
    case FieldType::Char:
        f.dbfType = 'C';
        f.def.decimals = 0;
        break;
    case FieldType::Float:
        f.dbfType = 'F';
        f.def.width = 20;
        f.def.decimals = 8;
        break;
    case FieldType::Smallint:
        f.dbfType = 'N';
        f.def.width = 6;
        f.def.decimals = 0;
        break;
    case FieldType::Date:
        f.dbfType = 'D';
        f.def.width = 8;
        f.def.decimals = 0;
        break;
    case FieldType::Logical:
        f.dbfType = 'L';
        f.def.width = 1;
        f.def.decimals = 0;
        break;
    case FieldType::Memo:
        f.dbfType = 'M';
        f.def.width = 10;
        f.def.decimals = 0;
        break;
    case FieldType::Binary:
        f.dbfType = 'B';
        f.def.width = 10;
        f.def.decimals = 0;
        break;
    }
    return f;
}

// Name and width are checked after MapField, so the check sees the uppercased name and the fixed
// widths.
TableLayout MakeLayout(const std::vector<FieldDef>& fields, const std::string& file)
{
    TableLayout t;
    if (fields.empty())
        throw DbError(ErrorCode::InvalidArgument, "A table needs at least one field: " + file, file);
    if (fields.size() > 255)
        throw DbError(ErrorCode::InvalidArgument, "Too many fields for " + file, file);
    std::uint32_t offset = 1;
    for (const auto& def : fields) {
        FieldLayout f = MapField(def);
        // Ten characters is the most BuildHeader's copy takes, so a valid name always ends with a
        // zero byte in its descriptor.
        if (f.def.name.empty() || f.def.name.size() > 10)
            throw DbError(ErrorCode::InvalidArgument, "Invalid field name \"" + def.name + "\" for " + file,
                          file);
        if (f.def.width < 1 || f.def.width > 254)
            throw DbError(ErrorCode::InvalidArgument, "Invalid width for field " + f.def.name + " of " + file,
                          file);
        f.offset = offset;
        offset += static_cast<std::uint32_t>(f.def.width);
        t.fields.push_back(std::move(f));
    }
    // The offset counts the leading byte and must fit the 16-bit record length. For example, 255
    // Char fields of width 254 give 1 + 64770 = 64771, which fits.
    if (offset > 65535)
        throw DbError(ErrorCode::InvalidArgument, "Records too long for " + file, file);
    t.recordLength = static_cast<std::uint16_t>(offset);
    // Fixed prefix, then one descriptor per field, then one terminator byte.
    t.headerLength = static_cast<std::uint16_t>(kHeaderPrefix + kDescriptorSize * fields.size() + 1);
    t.memo = t.hasMemoFields() ? MemoKind::Db4 : MemoKind::None;
    t.version = t.memo == MemoKind::Db4 ? kVersionDb4Memo : kVersionDb3;
    return t;
}

std::vector<std::uint8_t> BuildHeader(const TableLayout& t, const HeaderState& st)
{
    // The buffer starts zero-filled, so a name shorter than 10 bytes is followed by zeros and
    // descriptor bytes not set below stay 0.
    std::vector<std::uint8_t> h(t.headerLength, 0);
    h[0] = t.version;
    StoreHeaderState(h.data(), st);
    Put16(h.data() + 8, t.headerLength);
    Put16(h.data() + 10, t.recordLength);
    h[kOffMdxFlag] = 0;  // never claims a production .mdx
    h[kOffLanguage] = kLanguageDriverAnsi;
    std::size_t pos = kHeaderPrefix;
    for (const auto& f : t.fields) {
        std::uint8_t* d = h.data() + pos;
        std::memcpy(d, f.def.name.data(), std::min<std::size_t>(f.def.name.size(), 10));
        d[11] = static_cast<std::uint8_t>(f.dbfType);
        d[16] = static_cast<std::uint8_t>(f.def.width);
        d[17] = static_cast<std::uint8_t>(f.def.decimals);
        pos += kDescriptorSize;
    }
    h[pos] = 0x0D;
    return h;
}

// Spaces and zero bytes are blank, and a logical field's '?' is blank too, so an unknown logical
// value counts as empty.
bool IsBlank(const FieldLayout& f, const std::uint8_t* record)
{
    const std::uint8_t* p = record + f.offset;
    for (int i = 0; i < f.def.width; ++i)
        if (p[i] != ' ' && p[i] != 0) {
            if (f.def.type == FieldType::Logical && p[i] == '?')
                continue;
            return false;
        }
    return true;
}

namespace {

// Up to 309 integer digits, a sign, a point and 255 decimals.
constexpr std::size_t kNumberTextSize = 600;

// The common text of a number field, "[-]digits[.digits]" with at most 15
// significant digits once the fraction's trailing zeros are dropped: the
// digits and the power of ten make two doubles that are exact, so their
// quotient is the correctly rounded value, the same that from_chars gives,
// at a fraction of its cost. False for any other text.
bool DecodePlainDecimal(const char* p, const char* e, double& out)
{
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Sixteen significant digits reach it: the digits of a number below it
    // are at most fifteen, leading zeros not counted.
    constexpr std::uint64_t kSixteenDigits = 1'000'000'000'000'000;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    // Trailing zeros after the point are dropped before the decimals are counted. For example,
    // "1.500" becomes 15 over 10^1.
    const char* dot = static_cast<const char*>(std::memchr(p, '.', static_cast<std::size_t>(e - p)));
    const char* last = e;
    std::ptrdiff_t decimals = 0;
    if (dot == nullptr) {
        dot = e;
    } else {
        while (last > dot + 1 && last[-1] == '0')
            --last;
        decimals = last - dot - 1;
        // Powers of ten above 10^22 are not exact doubles, so the table and this fast path stop
        // there.
        if (decimals > 22)
            return false;
    }
    // Fails when there is neither a whole digit nor a fraction digit, as in "." or "-". ".5" is
    // accepted because it has one decimal.
    if (dot == p && decimals == 0)
        return false;  // no digit
    // The whole part, then the fraction's digits: the loops read every
    // number field of a table's walk, with no test a digit they can spare.
    std::uint64_t digits = 0;
    const auto take = [&digits](const char* q, const char* end) {
        for (; q < end; ++q) {
            // In unsigned arithmetic any byte below '0' wraps to a large value, so one comparison
            // rejects every non-digit.
            const auto d = static_cast<unsigned>(static_cast<unsigned char>(*q)) - '0';
            if (d > 9)
                return false;
            digits = digits * 10 + d;
            // Leading zeros leave digits at 0, so "0000.5" still counts only its significant
            // digits.
            if (digits >= kSixteenDigits)
                return false;
        }
        return true;
    };
    if (!take(p, dot) || (decimals > 0 && !take(dot + 1, last)))
        return false;
    // For example, "-12.50" gives decimals 1 and digits 125, so 125 / 10 = 12.5 and out is -12.5.
    const double value = static_cast<double>(digits) / kPowersOfTen[decimals];
    out = negative ? -value : value;
    return true;
}

}  // namespace

// Trims spaces and zero bytes at both ends and skips one '+', which from_chars would refuse. It
// then tries the fast decimal path and falls back to from_chars. Returns false for an empty field.
bool DecodeNumber(const FieldLayout& f, const std::uint8_t* record, double& out)
{
    const char* p = reinterpret_cast<const char*>(record + f.offset);
    const char* e = p + f.def.width;
    while (p < e && (*p == ' ' || *p == 0))
        ++p;
    while (e > p && (e[-1] == ' ' || e[-1] == 0))
        --e;
    if (p == e)
        return false;
    if (*p == '+')
        ++p;
    if (p < e && DecodePlainDecimal(p, e, out))
        return true;
    // A decimal comma is not a number to any dBase reader: it is damage, and
    // reads as no number rather than as a value other programs cannot see.
    auto r = std::from_chars(p, e, out);
    // from_chars also takes exponents and more digits than the fast path handles, such as "1e3".
    // Any text left over, such as a second sign or a comma, makes the field read as no number.
    return r.ec == std::errc() && r.ptr == e;
}

// A width-4 field holds the block as a binary little-endian number. Any other width holds decimal
// text, with spaces and zero bytes skipped wherever they are. The result is 0 when nothing is
// stored, and kBadMemoPointer for a non-digit or for a value that reaches it.
std::uint32_t DecodeMemoBlock(const FieldLayout& f, const std::uint8_t* record)
{
    const std::uint8_t* p = record + f.offset;
    if (f.def.width == 4)
        return Le32(p);
    std::uint64_t v = 0;
    bool any = false;
    for (int i = 0; i < f.def.width; ++i) {
        std::uint8_t c = p[i];
        if (c == ' ' || c == 0)
            continue;
        if (c < '0' || c > '9')
            return kBadMemoPointer;
        v = v * 10 + (c - '0');
        any = true;
        if (v >= kBadMemoPointer)
            return kBadMemoPointer;
    }
    return any ? static_cast<std::uint32_t>(v) : 0;
}

// The view points into the record buffer and is valid only while that buffer lives. Trailing
// spaces and zero bytes are trimmed; leading ones are kept.
std::string_view StoredText(const FieldLayout& f, const std::uint8_t* record)
{
    const char* p = reinterpret_cast<const char*>(record + f.offset);
    std::size_t n = static_cast<std::size_t>(f.def.width);
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == 0))
        --n;
    return {p, n};
}

// Blank or malformed contents give monostate rather than throwing, so one damaged field still
// leaves the rest of the record readable.
Value DecodeValue(const FieldLayout& f, const std::uint8_t* record)
{
    const std::uint8_t* p = record + f.offset;
    switch (f.def.type) {
    case FieldType::Char: {
        const std::string_view text = StoredText(f, record);
        if (text.empty())
            return std::monostate{};
        return AnsiToUtf8(text);
    }
    case FieldType::Float:
    case FieldType::Smallint: {
        double v;
        if (!DecodeNumber(f, record, v))
            return std::monostate{};
        return v;
    }
    case FieldType::Date: {
        if (IsBlank(f, record) || f.def.width < 8)
            return std::monostate{};
        // YYYYMMDD is read from the first 8 bytes. Every byte must be a digit, and the day is
        // checked against the month's real length.
        int parts[3] = {0, 0, 0};
        const int lens[3] = {4, 2, 2};
        int pos = 0;
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < lens[k]; ++i, ++pos) {
                if (p[pos] < '0' || p[pos] > '9')
                    return std::monostate{};
                parts[k] = parts[k] * 10 + (p[pos] - '0');
            }
        }
        if (parts[0] < 1 || parts[1] < 1 || parts[1] > 12 || parts[2] < 1
            || parts[2] > tw::DaysInMonth(parts[0], parts[1]))
            return std::monostate{};
        // Adding kUnixToDayZero turns the day count from 1970 into a count from day 0.
        return DateValue{
            static_cast<std::int32_t>(tw::DaysFromCivil(parts[0], parts[1], parts[2]) + kUnixToDayZero)};
    }
    case FieldType::Logical: {
        switch (p[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y': return true;
        case 'F':
        case 'f':
        case 'N':
        case 'n': return false;
        default: return std::monostate{};
        }
    }
    // The block number comes back as a double, and 0 means no memo. kBadMemoPointer comes back
    // too, and MemoFile::readHead throws on it.
    case FieldType::Memo:
    case FieldType::Binary: {
        std::uint32_t b = DecodeMemoBlock(f, record);
        if (b == 0)
            return std::monostate{};
        return static_cast<double>(b);
    }
    }
    return std::monostate{};
}

// Rounds through the same fixed-point text EncodeNumber writes, so a stored value reads back
// equal. For example, 3.14159 with 2 decimals becomes "3.14" and then 3.14. Non-finite values, and
// any formatting failure, return v unchanged.
double RoundForField(const FieldLayout& f, double v)
{
    if (!std::isfinite(v))
        return v;
    char buf[kNumberTextSize];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, f.def.decimals);
    if (r.ec != std::errc())
        return v;
    double out = v;
    std::from_chars(buf, r.ptr, out);
    return out;
}

// Trailing spaces are dropped before the width check because the field is padded with spaces
// anyway, so "abc  " fits width 3. A character with no code-page byte throws ValueDoesNotFit,
// naming those characters.
void EncodeText(const FieldLayout& f, std::uint8_t* record, std::string_view utf8, const std::string& file)
{
    std::string ansi;
    if (!Utf8ToAnsi(utf8, ansi))
        DoesNotFit(file, f, WithoutAnsiCodeText(utf8));
    while (!ansi.empty() && ansi.back() == ' ')
        ansi.pop_back();
    if (ansi.size() > static_cast<std::size_t>(f.def.width))
        DoesNotFit(file, f,
                   std::to_string(ansi.size()) + " characters, the field holds "
                       + std::to_string(f.def.width));
    std::uint8_t* p = record + f.offset;
    std::memset(p, ' ', static_cast<std::size_t>(f.def.width));
    std::memcpy(p, ansi.data(), ansi.size());
}

void EncodeNumber(const FieldLayout& f, std::uint8_t* record, double v, const std::string& file)
{
    if (!std::isfinite(v))
        DoesNotFit(file, f, "not a finite number");
    // The range check uses the rounded value, which is what a width-6, 0-decimal field shows.
    if (f.def.type == FieldType::Smallint) {
        double r = std::nearbyint(v);
        if (r < -32768 || r > 32767)
            DoesNotFit(file, f, "outside the small integer range");
    }
    // to_chars, not printf: the desktop's locale (a decimal comma) must never
    // reach the file, which every dBase reader parses with a point.
    char buf[kNumberTextSize];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, f.def.decimals);
    if (r.ec != std::errc())
        DoesNotFit(file, f, "too many digits for width " + std::to_string(f.def.width));
    // Never store a negative zero.
    if (std::none_of(buf, r.ptr, [](char c) { return c >= '1' && c <= '9'; }))
        r = std::to_chars(buf, buf + sizeof buf, 0.0, std::chars_format::fixed, f.def.decimals);
    const auto n = static_cast<std::size_t>(r.ptr - buf);
    // The sign and point count toward the width. For example, "-123.45" is 7 characters and throws
    // for width 6.
    if (n > static_cast<std::size_t>(f.def.width))
        DoesNotFit(file, f, "too many digits for width " + std::to_string(f.def.width));
    // Right-aligned in the field's width.
    std::uint8_t* p = record + f.offset;
    // For example, width 8 and "12.50" give 3 spaces and then the text.
    const std::size_t pad = static_cast<std::size_t>(f.def.width) - n;
    std::memset(p, ' ', pad);
    std::memcpy(p + pad, buf, n);
}

void EncodeDate(const FieldLayout& f, std::uint8_t* record, std::int64_t days, const std::string& file)
{
    // Removing kUnixToDayZero returns to the day count CivilFromDays works from, undoing what
    // DecodeValue adds.
    DateFields d = tw::CivilFromDays(days - kUnixToDayZero);
    if (d.year < 1 || d.year > 9999)
        DoesNotFit(file, f, "date outside the years 1 to 9999");
    // A foreign file may declare a date field of another width.
    if (f.def.width < 8)
        DoesNotFit(file, f, "the date field is narrower than 8 characters");
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
    std::memset(record + f.offset, ' ', static_cast<std::size_t>(f.def.width));
    // A field wider than 8 gets the date followed by spaces.
    std::memcpy(record + f.offset, buf, 8);
}

void EncodeLogical(const FieldLayout& f, std::uint8_t* record, bool v)
{
    record[f.offset] = v ? 'T' : 'F';
}

// Mirrors DecodeMemoBlock: width 4 is binary, and any other width is decimal text. Block 0 leaves
// spaces, which decode back to 0.
void EncodeMemoBlock(const FieldLayout& f, std::uint8_t* record, std::uint32_t block, const std::string& file)
{
    std::uint8_t* p = record + f.offset;
    if (f.def.width == 4) {
        Put32(p, block);
        return;
    }
    std::memset(p, ' ', static_cast<std::size_t>(f.def.width));
    if (block == 0)
        return;
    // Right-aligned with leading zeros over the field's whole width, whatever
    // width a foreign file gave it.
    char digits[16];
    // The 32-bit value prints in at most 10 digits, so the 16-byte buffer holds it.
    const int n = std::snprintf(digits, sizeof digits, "%u", block);
    if (n > f.def.width)
        DoesNotFit(file, f,
                   "memo block " + std::string(digits, static_cast<std::size_t>(n))
                       + " has more digits than the field's width " + std::to_string(f.def.width));
    // For example, width 10 and block 42 give "0000000042".
    std::memset(p, '0', static_cast<std::size_t>(f.def.width - n));
    std::memcpy(p + (f.def.width - n), digits, static_cast<std::size_t>(n));
}

void EncodeBlank(const FieldLayout& f, std::uint8_t* record)
{
    // A 4-byte pointer is read as binary, so blank must be zero: four spaces would read back as a
    // large block number.
    if (f.def.width == 4 && (f.def.type == FieldType::Memo || f.def.type == FieldType::Binary)) {
        Put32(record + f.offset, 0);
        return;
    }
    std::memset(record + f.offset, ' ', static_cast<std::size_t>(f.def.width));
}

// Pure ASCII text is returned as a plain copy. Bytes 0xA0 to 0xFF become the same code point,
// bytes 0x80 to 0x9F go through the table, and an unassigned table entry keeps the byte's own
// value as its code point.
std::string AnsiToUtf8(std::string_view ansi)
{
    bool ascii = true;
    for (char c : ansi)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return std::string(ansi);
    std::string out;
    out.reserve(ansi.size() + 8);
    for (char ch : ansi) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if (c < 0xA0)
            AppendUtf8(out, kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : c);
        else
            AppendUtf8(out, c);
    }
    return out;
}

// Keeps converting after a failure, writing '?' for each character it cannot convert, and returns
// false if there was any. The lead byte decides the sequence length. A sequence cut off by the end
// of the text writes one '?' and stops.
bool Utf8ToAnsi(std::string_view s, std::string& out)
{
    out.clear();
    out.reserve(s.size());
    bool ok = true;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        std::uint32_t cp = 0;
        int len = 0;
        if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            out.push_back('?');
            ok = false;
            ++i;
            continue;
        }
        if (i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back('?');
            ok = false;
            break;
        }
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += static_cast<std::size_t>(len);
        // Code points 0xA0 to 0xFF map to the byte of the same value. Any other code point must
        // match a nonzero table entry, so unassigned entries never match.
        if (cp >= 0xA0 && cp <= 0xFF) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        bool found = false;
        for (int k = 0; k < 32; ++k)
            if (kCp1252High[k] == cp && cp != 0) {
                out.push_back(static_cast<char>(0x80 + k));
                found = true;
                break;
            }
        if (!found) {
            out.push_back('?');
            ok = false;
        }
    }
    return ok;
}

// Splits the text into single characters by their lead byte, converts each one alone, and collects
// those that fail, each listed once in order of first appearance.
std::string CharactersWithoutAnsiCode(std::string_view utf8)
{
    std::string lost;
    std::string ansi;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::size_t len = 1;
        if ((c & 0xE0) == 0xC0)
            len = 2;
        else if ((c & 0xF0) == 0xE0)
            len = 3;
        else if ((c & 0xF8) == 0xF0)
            len = 4;
        // A sequence cut short by the end of the text is shortened so substr stays inside the
        // text.
        len = std::min(len, utf8.size() - i);
        std::string_view one = utf8.substr(i, len);
        i += len;
        if (c < 0x80 || Utf8ToAnsi(one, ansi))
            continue;
        if (len == 1)
            one = "\xEF\xBF\xBD";  // a byte that is no character is named as the replacement character
        if (lost.find(one) == std::string::npos)
            lost += one;
    }
    return lost;
}

std::string WithoutAnsiCodeText(std::string_view utf8)
{
    // Said to the user who typed it: the name of the code page means nothing
    // to them, the letters they typed do.
    return "the tables have no place for \"" + CharactersWithoutAnsiCode(utf8) + "\"";
}

// ---------------------------------------------------------------- memo file

namespace {
// A private memo file writes what it gathered once it holds this much.
constexpr std::size_t kGatheredMemoBytes = 1 << 20;
// and reads ahead this much.
constexpr std::size_t kMemoWindowBytes = 64 * 1024;
// No memo of this program comes near it (a company's picture is the
// largest); a length or a text without its end beyond it is damage, read
// into no memory.
constexpr std::uint64_t kMostMemoBytes = std::uint64_t{64} << 20;
}  // namespace

MemoFile::MemoFile(std::unique_ptr<File> file, MemoKind kind) : file_(std::move(file)), kind_(kind) {}

// Writes a single header block whose next free block is 1, so the first memo goes right after the
// header. A dBase IV header also carries up to 8 uppercased characters of the table's base name
// and the block size at byte 20.
void MemoFile::Create(const std::string& path, MemoKind kind, const std::string& tableBase)
{
    std::vector<std::uint8_t> h(kMemoBlock, 0);
    Put32(h.data(), 1);
    if (kind == MemoKind::Db4) {
        for (std::size_t i = 0; i < 8 && i < tableBase.size(); ++i)
            h[8 + i] = static_cast<std::uint8_t>(Upper(tableBase[i]));
        h[18] = 0x02;
        h[19] = 0x01;
        Put16(h.data() + 20, kMemoBlock);
    } else {
        h[16] = 0x03;
    }
    auto f = Fs().open(path, OpenMode::CreateNew);
    f->writeAt(0, h.data(), h.size());
}

// Reads the whole memo with no size limit.
std::vector<std::uint8_t> MemoFile::read(std::uint32_t block)
{
    return readHead(block, SIZE_MAX).bytes;
}

// Fills head.bytes with at most `most` bytes of the memo and sets head.whole to its full length;
// block 0 gives an empty head. The first block is read once, from the window when private. A dBase
// IV length header selects the length path; otherwise the memo is read up to its 0x1A mark.
MemoFile::Head MemoFile::readHead(std::uint32_t block, std::size_t most)
{
    Head head;
    std::vector<std::uint8_t>& out = head.bytes;
    if (block == 0)
        return head;
    const std::string& name = file_->path();
    const std::uint64_t off = static_cast<std::uint64_t>(block) * kMemoBlock;
    if (block == kBadMemoPointer)
        throw DbError(ErrorCode::MemoCorrupt,
                      "Damaged memo pointer for " + name + ": it is not a block number", name);
    // Memos gathered from gatheredFrom_ on are not on disk yet. Writing them out first, which also
    // drops the window, lets this read see them.
    if (!gathered_.empty() && block >= gatheredFrom_)
        flush();
    // The first block in one read: most memos fit in it.
    std::uint8_t first[kMemoBlock];
    std::size_t got = 0;
    if (private_) {
        // The window is refilled from the memo's offset when the first block is not wholly inside
        // it. A short read near the end of the file shrinks the window, so got can be less than a
        // block.
        if (off < windowAt_ || off + kMemoBlock > windowAt_ + window_.size()) {
            window_.resize(kMemoWindowBytes);
            window_.resize(file_->readAt(off, window_.data(), window_.size()));
            windowAt_ = off;
        }
        got = static_cast<std::size_t>(std::min<std::uint64_t>(kMemoBlock, windowAt_ + window_.size() - off));
        if (got > 0)
            std::memcpy(first, window_.data() + (off - windowAt_), got);
    } else {
        got = file_->readAt(off, first, sizeof first);
    }
    // Fewer than 8 bytes cannot hold the 8-byte dBase IV header that is tested next.
    if (got < 8)
        throw DbError(ErrorCode::MemoCorrupt,
                      "Memo pointer " + std::to_string(block) + " lies past the end of " + name, name);
    // The memo's bytes from `from` on, the first `count` of them, whose
    // first block is already in `first`.
    const auto readOut = [&](std::size_t from, std::size_t count) {
        out.resize(count);
        // For example, with got 512, from 8 and count 1000, 504 bytes come from `first` and the
        // other 496 are read from off + 512.
        const std::size_t inFirst = std::min(count, got > from ? got - from : 0);
        std::copy(first + from, first + from + inFirst, out.begin());
        const std::size_t rest = count - inFirst;
        if (rest > 0 && file_->readAt(off + from + inFirst, out.data() + inFirst, rest) != rest)
            throw DbError(ErrorCode::MemoCorrupt, "Memo cut short in " + name, name);
    };
    if (first[0] == 0xFF && first[1] == 0xFF && first[2] == 0x08 && first[3] == 0x00) {
        const std::uint32_t len = Le32(first + 4);
        if (len < 8)
            throw DbError(ErrorCode::MemoCorrupt,
                          "Damaged memo block " + std::to_string(block) + " in " + name, name);
        // The stored length counts the 8 header bytes. For example, len 20 means 12 bytes of data.
        head.whole = len - 8;
        // Checked before the buffer is made: a damaged length could ask for gigabytes.
        if (len > got && len > endOf(block) - off)
            throw DbError(ErrorCode::MemoCorrupt,
                          "Damaged memo block " + std::to_string(block) + " in " + name + ": its length "
                              + std::to_string(len) + " runs past the blocks the file gives out",
                          name);
        readOut(8, static_cast<std::size_t>(std::min<std::uint64_t>(head.whole, most)));
        return head;
    }
    // dBase III: text up to the 0x1A end mark, which must come before the
    // end of what the file gives out (endOf): a memo file of zeros would
    // otherwise give every record a memo of the whole file.
    const auto* mark = static_cast<const std::uint8_t*>(std::memchr(first, 0x1A, got));
    if (mark) {
        head.whole = static_cast<std::uint64_t>(mark - first);
        readOut(0, static_cast<std::size_t>(std::min<std::uint64_t>(head.whole, most)));
        return head;
    }
    // The mark is looked for first, and only a memo that has one is read
    // into memory: one without costs a window's bytes, not the file's.
    const std::uint64_t end = endOf(block);
    std::vector<std::uint8_t> chunk;
    for (std::uint64_t pos = off + got; pos < end;) {
        chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kMemoWindowBytes, end - pos)));
        const std::size_t n = file_->readAt(pos, chunk.data(), chunk.size());
        if (n == 0)
            break;
        mark = static_cast<const std::uint8_t*>(std::memchr(chunk.data(), 0x1A, n));
        if (!mark) {
            pos += n;
            continue;
        }
        // The length is counted from the memo's start, so it includes the first block's got bytes
        // and the chunks already passed.
        head.whole = pos - off + static_cast<std::uint64_t>(mark - chunk.data());
        readOut(0, static_cast<std::size_t>(std::min<std::uint64_t>(head.whole, most)));
        return head;
    }
    throw DbError(ErrorCode::MemoCorrupt,
                  "Damaged memo block " + std::to_string(block) + " in " + name
                      + ": the memo has no end mark within the blocks the file gives out",
                  name);
}

std::uint64_t MemoFile::endOf(std::uint32_t block)
{
    // The header gives out the blocks before its next free one: a memo
    // starting below it ends below it. One starting at or past it (a
    // pointer another program left lagging) is bounded by the file alone.
    std::uint8_t h[4] = {0, 0, 0, 0};
    file_->readAt(0, h, 4);
    // When private, next_ also counts gathered blocks not yet written, so the larger of the two
    // numbers is taken.
    const std::uint64_t next = std::max<std::uint64_t>(Le32(h), private_ ? next_ : 0);
    const std::uint64_t off = static_cast<std::uint64_t>(block) * kMemoBlock;
    std::uint64_t end = file_->size();
    if (next > block)
        end = std::min(end, next * kMemoBlock);
    // The end is also capped at kMostMemoBytes past the start and never falls below the start. For
    // example, block 3 with next free block 10 ends at the lesser of ten blocks' bytes and the
    // file size.
    return std::max(off, std::min(end, off + kMostMemoBytes));
}

// After this, append keeps next_ in memory and gathers blocks, and the memo file's header changes
// only when flush runs, so gathered memos reach the file only through flush.
void MemoFile::setPrivate()
{
    private_ = true;
}

void MemoFile::flush()
{
    if (gathered_.empty())
        return;
    // The window may hold bytes read before these blocks were written, so it is dropped.
    window_.clear();
    // The blocks are written before the header pointer, so a pointer already moved always has its
    // blocks on disk.
    file_->writeAt(gatheredFrom_ * kMemoBlock, gathered_.data(), gathered_.size());
    std::uint8_t nh[4];
    Put32(nh, static_cast<std::uint32_t>(next_));
    file_->writeAt(0, nh, 4);
    gathered_.clear();
}

// The next free block is read from the header each time, unless private with a known next_. A
// pointer that lags the file's end moves up to that end, and 0 becomes at least 1 so the header
// block is never handed out.
std::uint32_t MemoFile::append(const std::vector<std::uint8_t>& data)
{
    const std::string& name = file_->path();
    std::uint64_t next = next_;
    if (!private_ || next == 0) {
        std::uint8_t h[4] = {0, 0, 0, 0};
        file_->readAt(0, h, 4);
        next = Le32(h);
        const std::uint64_t size = file_->size();
        const std::uint64_t endBlock = (size + kMemoBlock - 1) / kMemoBlock;
        // The pointer may lag behind the file (blocks written by a process that
        // died before it moved the pointer) but never run ahead of it: a pointer
        // past the end is damage, and trusting it would grow the file by up to
        // terabytes of holes that every copy and backup then reads.
        if (next > endBlock)
            throw DbError(ErrorCode::MemoCorrupt,
                          "Damaged memo file " + name + ": its next free block " + std::to_string(next)
                              + " lies past the end of the file (" + std::to_string(endBlock) + " blocks)",
                          name);
        if (next < endBlock || next == 0)
            next = std::max<std::uint64_t>(endBlock, 1);
    }
    // The dBase IV length field is 32 bits and also counts the 8 header bytes.
    if (kind_ == MemoKind::Db4 && data.size() > 0xFFFFFF00u)
        throw DbError(ErrorCode::ValueDoesNotFit, "Memo too large for " + name, name);
    // dBase III adds two end marks; dBase IV adds an 8-byte header and two end marks. The total is
    // rounded up to whole blocks: with block size B it takes ceil((n + 10) / B) blocks in dBase
    // IV.
    const std::size_t bytes = kind_ == MemoKind::Db3 ? data.size() + 2 : data.size() + 10;
    const std::uint64_t blocks = (bytes + kMemoBlock - 1) / kMemoBlock;
    if (next + blocks > UINT32_MAX)
        throw DbError(ErrorCode::ValueDoesNotFit, "Memo file full: " + name, name);
    // The blocks as they go on disk, gathered behind earlier ones when private.
    std::vector<std::uint8_t> single;
    std::vector<std::uint8_t>& payload = private_ ? gathered_ : single;
    // gatheredFrom_ is set only for a batch's first memo. Later ones follow it without gaps
    // because next_ moves on by whole blocks.
    if (private_ && payload.empty())
        gatheredFrom_ = next;
    const std::size_t start = payload.size();
    payload.reserve(start + blocks * kMemoBlock);
    if (kind_ == MemoKind::Db3) {
        payload.insert(payload.end(), data.begin(), data.end());
        payload.push_back(0x1A);
        payload.push_back(0x1A);
    } else {
        const std::uint8_t head[8] = {0xFF, 0xFF, 0x08, 0x00, 0, 0, 0, 0};
        payload.insert(payload.end(), head, head + 8);
        // The stored length includes the 8 header bytes, matching readHead's len - 8.
        Put32(payload.data() + start + 4, static_cast<std::uint32_t>(data.size() + 8));
        payload.insert(payload.end(), data.begin(), data.end());
        payload.push_back(0x1F);  // the end mark dBase IV readers look for
        payload.push_back(0x1F);
    }
    // Zero padding to whole blocks keeps the next memo aligned to a block.
    payload.resize(start + blocks * kMemoBlock, 0);
    if (private_) {
        next_ = next + blocks;
        // Once the gathered bytes reach kGatheredMemoBytes they are written out, which also moves
        // the header pointer.
        if (gathered_.size() >= kGatheredMemoBytes)
            flush();
        return static_cast<std::uint32_t>(next);
    }
    // Data first, then the pointer past it, in the same order flush uses.
    file_->writeAt(next * kMemoBlock, payload.data(), payload.size());
    std::uint8_t nh[4];
    Put32(nh, static_cast<std::uint32_t>(next + blocks));
    file_->writeAt(0, nh, 4);
    return static_cast<std::uint32_t>(next);
}

}  // namespace tw::db
