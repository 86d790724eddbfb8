#pragma once
// The bytes of a .dbf header, its field descriptors and field values, and the
// .dbt memo file (dBase IV and dBase III layouts). No locking here: the table
// layer decides when these are called.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/fileio.h"
#include "platform/db/types.h"

namespace tw::db {

inline constexpr std::uint8_t kVersionDb3 = 0x03;
inline constexpr std::uint8_t kVersionDb3Memo = 0x83;
inline constexpr std::uint8_t kVersionDb4Memo = 0x8B;
inline constexpr std::uint8_t kLanguageDriverAnsi = 0x57;  // Windows ANSI (code page 1252)
inline constexpr int kHeaderPrefix = 32;
inline constexpr int kDescriptorSize = 32;
inline constexpr int kMemoBlock = 512;

// Byte offsets in the 32-byte header prefix.
inline constexpr int kOffCount = 4;
inline constexpr int kOffChangeCounter = 16;  // in the multi-user reserved bytes 16..27
inline constexpr int kOffMdxFlag = 28;
inline constexpr int kOffLanguage = 29;

struct FieldLayout {
    FieldDef def;
    char dbfType = 'C';        // the type letter in the file
    std::uint32_t offset = 0;  // in the record, after the deletion flag
};

enum class MemoKind { None, Db3, Db4 };

struct TableLayout {
    std::uint8_t version = kVersionDb3;
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    std::vector<FieldLayout> fields;
    MemoKind memo = MemoKind::None;
    bool hasMemoFields() const;
    int fieldIndex(std::string_view name) const;  // first match, case-insensitive; -1
};

struct HeaderState {
    std::uint32_t recordCount = 0;
    std::uint32_t changeCounter = 0;
};

// Parses a header read from a file of fileSize bytes; throws CorruptFile
// naming the file when the header lies.
TableLayout ParseLayout(const std::vector<std::uint8_t>& bytes, std::uint64_t fileSize,
                        const std::string& file);
// The header length given in the first 32 bytes (0 if too short).
std::uint16_t HeaderLengthOf(const std::uint8_t* prefix32);
HeaderState ParseHeaderState(const std::uint8_t* prefix32);
void StoreHeaderState(std::uint8_t* prefix32, const HeaderState& st);

// The type letter, width and decimals of a logical field (the fixed mapping).
FieldLayout MapField(const FieldDef& def);
// Builds the layout and the complete header bytes for a new table.
TableLayout MakeLayout(const std::vector<FieldDef>& fields, const std::string& file);
std::vector<std::uint8_t> BuildHeader(const TableLayout& layout, const HeaderState& st);

// Field values. Memo/Binary fields decode to their block number (0 = none,
// kBadMemoPointer when the field holds something else than a number).
inline constexpr std::uint32_t kBadMemoPointer = UINT32_MAX;
bool IsBlank(const FieldLayout& f, const std::uint8_t* record);
// A text field's stored bytes (code page 1252) without the blanks and zeros
// that pad it to its width: empty for a blank field.
std::string_view StoredText(const FieldLayout& f, const std::uint8_t* record);
Value DecodeValue(const FieldLayout& f, const std::uint8_t* record);
std::uint32_t DecodeMemoBlock(const FieldLayout& f, const std::uint8_t* record);
// Parses a numeric field; false when blank or not a number.
bool DecodeNumber(const FieldLayout& f, const std::uint8_t* record, double& out);
// Encoders write into the record or throw ValueDoesNotFit naming file and field.
void EncodeText(const FieldLayout& f, std::uint8_t* record, std::string_view utf8, const std::string& file);
void EncodeNumber(const FieldLayout& f, std::uint8_t* record, double v, const std::string& file);
void EncodeDate(const FieldLayout& f, std::uint8_t* record, std::int64_t days, const std::string& file);
void EncodeLogical(const FieldLayout& f, std::uint8_t* record, bool v);
// Throws ValueDoesNotFit when the block number has more digits than the field.
void EncodeMemoBlock(const FieldLayout& f, std::uint8_t* record, std::uint32_t block,
                     const std::string& file);
void EncodeBlank(const FieldLayout& f, std::uint8_t* record);
// The text of a number as the field would store it (for by-value compares).
double RoundForField(const FieldLayout& f, double v);

// Text in the files is Windows ANSI (code page 1252); the program uses UTF-8.
std::string AnsiToUtf8(std::string_view ansi);
// False when a character has no code page 1252 byte (then replaced by '?').
bool Utf8ToAnsi(std::string_view utf8, std::string& out);
// The characters of utf8 that code page 1252 cannot hold, each once, in the
// order they first occur (empty when the text fits). What a writer names to
// the user instead of storing '?' in their place.
std::string CharactersWithoutAnsiCode(std::string_view utf8);
// Why such a text does not fit a field, naming those characters.
std::string WithoutAnsiCodeText(std::string_view utf8);

// The .dbt memo file.
class MemoFile {
public:
    MemoFile(std::unique_ptr<File> file, MemoKind kind);
    // Writes an empty memo file at path, which must not exist yet.
    static void Create(const std::string& path, MemoKind kind, const std::string& tableBase);
    MemoKind kind() const { return kind_; }
    File& file() { return *file_; }
    // The memo at block (>0); throws MemoCorrupt naming the file when the
    // pointer lies past the end or the block is damaged, or when the memo's
    // length or end mark lies past endOf(block).
    std::vector<std::uint8_t> read(std::uint32_t block);
    // The first `most` bytes of the memo at block and the length of the
    // whole memo, checked as read() checks it, without reading the rest
    // into memory: a memo of megabytes shown in part costs what is shown.
    struct Head {
        std::vector<std::uint8_t> bytes;
        std::uint64_t whole = 0;
    };
    Head readHead(std::uint32_t block, std::size_t most);
    // Writes data into fresh blocks at the end and returns the first block;
    // the caller holds the memo lock. The old blocks are never overwritten.
    std::uint32_t append(const std::vector<std::uint8_t>& data);

    // For a memo file no other writer touches (a table nobody sees yet):
    // appends are gathered in memory and written in large pieces, with the
    // next free block kept here instead of read from the file each time.
    // Reads go through a window of bytes read ahead.
    // flush() writes what was gathered and the header's next free block;
    // it must run before records pointing at the gathered blocks are
    // written. Reading a gathered block flushes first. Blocks gathered and
    // never flushed were never pointed at by a written record: dropping
    // them leaves the file as it was.
    void setPrivate();
    void flush();

private:
    // Where a memo starting at block must end at the latest: the header's
    // next free block (when past it), the end of the file and a sane size.
    std::uint64_t endOf(std::uint32_t block);

    std::unique_ptr<File> file_;
    MemoKind kind_;
    bool private_ = false;
    std::uint64_t next_ = 0;          // private: the next free block, 0 until known
    std::uint64_t gatheredFrom_ = 0;  // private: the block gathered_ starts at
    std::vector<std::uint8_t> gathered_;
    // private: the bytes last read ahead, from block windowAt_ on (memos
    // read in the order they were written come one read for many)
    std::vector<std::uint8_t> window_;
    std::uint64_t windowAt_ = 0;
};

}  // namespace tw::db
