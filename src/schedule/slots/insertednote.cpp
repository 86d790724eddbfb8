/*
 * Writes and reads the text note of inserts: a header line, then for each insert an "insert" line
 * followed by its "after", "added" and "field" lines, and a closing line. WriteInsertedNote builds
 * the whole text in the classic locale and hands it to ReplaceFileWhole in one piece.
 * ReadInsertedNote takes the lines between the header and the closing line from ReadWholeNote and
 * rebuilds the blocks; it returns an empty list at the first line it cannot parse, so a note is
 * used whole or not at all. Doubles and floats travel as the decimal form of their bit patterns,
 * and texts and bytes as lowercase hex, so every value reads back bit for bit.
 */
#include "schedule/slots/insertednote.h"

#include <bit>
#include <cstdio>
#include <locale>
#include <memory>
#include <sstream>
#include <variant>

#include "platform/db/fileio.h"
#include "platform/db/notefile.h"

namespace tw::timeblocks {

namespace {

const char* const kFileName = "Inserted.txt";
const char* const kFirstLine = "tarnwick inserted time 1";
const char* const kLastLine = "end";

std::string Hex(const std::uint8_t* bytes, std::size_t size)
{
    // Each byte becomes two lowercase digits, high nibble first. For example, byte 63 gives
    // digits[3] then digits[15], which is "3f".
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

bool Unhex(const std::string& text, std::vector<std::uint8_t>& out)
{
    // The input must have even length and contain only 0-9 and a-f; uppercase digits fail. On
    // failure out may already hold some bytes, so a caller must ignore it when the result is
    // false.
    if (text.size() % 2 != 0)
        return false;
    // The lambda returns int in every branch: c - '0' promotes char to int.
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return true;
}

// One value as one word: its kind, then its content.
std::string Word(const db::Value& value)
{
    // Texts go as hex, so spaces or line breaks inside them cannot split the word that the reader
    // takes with >>.
    if (const auto* text = std::get_if<std::string>(&value))
        return "s" + Hex(reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
    if (const auto* number = std::get_if<double>(&value))
        return "d" + std::to_string(std::bit_cast<std::uint64_t>(*number));
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? "b1" : "b0";
    if (const auto* date = std::get_if<db::DateValue>(&value))
        return "t" + std::to_string(date->days);
    if (const auto* bytes = std::get_if<db::Bytes>(&value))
        return "x" + Hex(bytes->data(), bytes->size());
    // Any other alternative, including an empty value, is written as "-" and reads back as
    // monostate.
    return "-";
}

bool FromWord(const std::string& word, db::Value& value)
{
    if (word == "-") {
        value = std::monostate{};
        return true;
    }
    if (word.empty())
        return false;
    // rest is everything after the kind letter; a word of one letter leaves it empty.
    const std::string rest = word.substr(1);
    std::vector<std::uint8_t> bytes;
    try {
        // stoull and stol throw on text that is not a number or on overflow; the catch turns that
        // into false, which makes the whole note unreadable.
        switch (word[0]) {
        case 's':
            if (!Unhex(rest, bytes))
                return false;
            value = std::string(bytes.begin(), bytes.end());
            return true;
        case 'd': value = std::bit_cast<double>(static_cast<std::uint64_t>(std::stoull(rest))); return true;
        // Anything but "1" after 'b' reads as false.
        case 'b': value = rest == "1"; return true;
        case 't': value = db::DateValue{static_cast<std::int32_t>(std::stol(rest))}; return true;
        case 'x':
            if (!Unhex(rest, bytes))
                return false;
            value = db::Bytes(bytes);
            return true;
        default: return false;
        }
    } catch (const std::exception&) {
        return false;
    }
}

std::string Bits(double value)
{
    return std::to_string(std::bit_cast<std::uint64_t>(value));
}

// The float overload keeps only 32 bits; the reader must read those values into a uint32_t, as it
// does for the hours and the counters.
std::string Bits(float value)
{
    return std::to_string(std::bit_cast<std::uint32_t>(value));
}

}  // namespace

std::string InsertedNotePath(const std::string& workingFolder)
{
    return db::JoinPath(workingFolder, kFileName);
}

void WriteInsertedNote(const std::string& path, const std::vector<InsertedBlock>& blocks, std::size_t keep)
{
    std::ostringstream out;
    // The classic locale keeps numbers free of a user locale's digit grouping; the reader uses the
    // same locale.
    out.imbue(std::locale::classic());
    out << kFirstLine << '\n';
    // Only the newest keep blocks are written. For example, 25 blocks with keep 20 give first = 5,
    // so blocks 5 to 24 are written; with fewer blocks than keep, all of them are. With keep 0
    // only the header and closing lines are written.
    const std::size_t first = blocks.size() > keep ? blocks.size() - keep : 0;
    for (std::size_t i = first; i < blocks.size(); ++i) {
        const InsertedBlock& b = blocks[i];
        // The order of the words here must match the order of the extractions in ReadInsertedNote.
        out << "insert " << b.id << ' ' << b.resource << ' ' << Bits(b.start) << ' ' << Bits(b.end) << ' '
            << Bits(b.block.PendingInsertStart) << ' ' << Bits(b.block.PendingInsertHours) << ' '
            << b.block.PendingInsertUnit << '\n';
        // These lines follow their insert line; the reader attaches each of them to the latest
        // insert read.
        for (const auto& [key, counter] : b.after)
            out << "after " << key << ' ' << Bits(counter) << '\n';
        for (const std::int32_t key : b.added)
            out << "added " << key << '\n';
        for (const auto& [key, fields] : b.fields)
            for (const auto& [name, values] : fields)
                out << "field " << key << ' ' << name << ' ' << Word(values.first) << ' ' << Word(values.second)
                    << '\n';
    }
    out << kLastLine << '\n';
    db::ReplaceFileWhole(path, out.str());
}

std::vector<InsertedBlock> ReadInsertedNote(const std::string& path)
{
    // Both a missing note and one without its header or closing line come back empty, and the
    // result is then an empty list.
    const std::optional<std::vector<std::string>> lines = db::ReadWholeNote(path, kFirstLine, kLastLine);
    if (!lines)
        return {};
    std::vector<InsertedBlock> blocks;
    for (const std::string& line : *lines) {
        std::istringstream words(line);
        words.imbue(std::locale::classic());
        std::string kind;
        words >> kind;
        if (kind == "insert") {
            InsertedBlock b;
            // The bit patterns are read at the widths written (64 bits for the times, 32 for the
            // hours) and cast back.
            std::uint64_t start = 0, end = 0, typedStart = 0;
            std::uint32_t hours = 0;
            if (!(words >> b.id >> b.resource >> start >> end >> typedStart >> hours >> b.block.PendingInsertUnit))
                return {};
            b.start = std::bit_cast<double>(start);
            b.end = std::bit_cast<double>(end);
            b.block.PendingInsertStart = std::bit_cast<double>(typedStart);
            b.block.PendingInsertHours = std::bit_cast<float>(hours);
            // The pending flag is not in the note: every block read back counts as a pending
            // insert.
            b.block.PendingInsert = true;
            blocks.push_back(std::move(b));
            continue;
        }
        // A detail line before any insert line has no block to belong to, so the whole note is
        // rejected.
        if (blocks.empty())
            return {};
        InsertedBlock& b = blocks.back();
        std::int32_t key = 0;
        // Every detail line starts with a record key.
        if (!(words >> key))
            return {};
        if (kind == "after") {
            std::uint32_t counter = 0;
            if (!(words >> counter))
                return {};
            // When the same key appears twice, the later line wins; the same holds for fields by
            // key and name.
            b.after[key] = std::bit_cast<float>(counter);
        } else if (kind == "added") {
            b.added.insert(key);
        } else if (kind == "field") {
            std::string name, was, now;
            db::Value before, after;
            if (!(words >> name >> was >> now) || !FromWord(was, before) || !FromWord(now, after))
                return {};
            b.fields[key][name] = {std::move(before), std::move(after)};
        } else {
            // An unknown kind of line rejects the whole note rather than skipping the line.
            return {};
        }
    }
    return blocks;
}

}  // namespace tw::timeblocks
