#include "platform/db/record_journal.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cstring>
#include <optional>
#include <random>

#include "platform/db/dbf_format.h"
#include "platform/db/shared_table.h"
#include "platform/db/types.h"

namespace tw::db::detail {

namespace {

// Layout of a record journal (little-endian):
//   0  "TWRJ" 2 0 0 0          magic; all zero once the journal is cleared
//                              (and while it is written, where it is armed
//                              last: see WriteRecordJournal)
//   8  u64 length of the whole journal, checksum included
//  16  u64 size of the .dbf before the write
//  24  u32 number of writes, u32 length L of the batch journal's path (0: none)
//  32  old 32-byte header prefix, then the new one
//  96  u64 hash of the table's field descriptors (header bytes 32 to its length)
// 104  u64 the batch's number
// 112  u64 hash of the last record before the write as it was (0 for an
//      empty table): binds an append, whose new bytes have no old ones, to
//      this table's records
// 120  the batch journal's path (L bytes)
// 120+L u64 hash of the head (everything before it): tells, even when the
//      rest is damaged, which write the journal was for
// then per write: u64 offset, u32 length, u32 number of old-piece hashes,
//      the hashes (u64 each), the new bytes
// end  u64 checksum: the hash of the segments' hashes (the head; per write,
//      its metadata and its bytes)
// past the length: the old bytes the writes overwrite, which only their
//      writer reads back (an undo); readers stop at the length, as every
//      version has, a journal written over a longer one leaving its tail
constexpr std::uint8_t kMagic[8] = {'T', 'W', 'R', 'J', 2, 0, 0, 0};
constexpr std::size_t kHeadFixed = 120;
constexpr std::size_t kMaxBatchPath = 4096;
constexpr std::uint64_t kLargeJournal = 1 << 20;

// A batch journal: "TWBJ" 1 0 0 0, u64 the batch's number, u32 number of
// parts, u32 0, per part u32 length, the table's path, u64 its journal's
// checksum; then u64 hash of everything before it.
constexpr std::uint8_t kBatchMagic[8] = {'T', 'W', 'B', 'J', 1, 0, 0, 0};

constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4FULL;

std::uint64_t Rotl(std::uint64_t x, int r)
{
    return (x << r) | (x >> (64 - r));
}
std::uint64_t Round(std::uint64_t acc, std::uint64_t w)
{
    return Rotl(acc + w * kP2, 31) * kP1;
}

std::uint64_t Get64(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}
std::uint32_t Get32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void Add64(std::vector<std::uint8_t>& out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Add32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The pieces of [off, off + len) that lie before oldSize, split at the
// 512-byte boundaries of the file: the units a torn write leaves whole.
template <typename F>
void ForEachOldPiece(std::uint64_t off, std::uint64_t len, std::uint64_t oldSize, F&& f)
{
    const std::uint64_t end = std::min(off + len, oldSize);
    for (std::uint64_t a = off; a < end;) {
        const std::uint64_t b = std::min(end, (a / kJournalPiece + 1) * kJournalPiece);
        f(a, b);
        a = b;
    }
}

std::uint32_t CountOf(const std::uint8_t* h)
{
    return Get32(h + 4);
}
std::uint32_t CounterOf(const std::uint8_t* h)
{
    return Get32(h + 16);
}

// The bytes of the table's header from 32 to its length: the field
// descriptors a journal is bound to.
std::uint64_t DescriptorHash(File& table, std::uint16_t headerLength)
{
    std::vector<std::uint8_t> d(headerLength > 32 ? headerLength - 32u : 0u);
    d.resize(table.readAt(32, d.data(), d.size()));
    return Hash64(d.data(), d.size());
}

// The hash of the last record a header counts, as the table holds it now.
std::uint64_t LastRecordHash(File& table, std::uint16_t headerLength, const std::uint8_t* header)
{
    const std::uint32_t count = Get32(header + 4);
    const std::uint16_t rl = static_cast<std::uint16_t>(header[10] | (header[11] << 8));
    if (count == 0 || rl == 0)
        return 0;
    std::vector<std::uint8_t> r(rl);
    r.resize(table.readAt(headerLength + static_cast<std::uint64_t>(count - 1) * rl, r.data(), r.size()));
    return Hash64(r.data(), r.size());
}

// Header bytes that every write leaves as they are: all but the date (1-3),
// the count (4-7) and the change counter (16-19).
bool SameFixedHeaderBytes(const std::uint8_t* a, const std::uint8_t* b)
{
    return a[0] == b[0] && std::memcmp(a + 8, b + 8, 8) == 0 && std::memcmp(a + 20, b + 20, 12) == 0;
}

std::uint16_t RecordLengthOf(const std::uint8_t* h)
{
    return static_cast<std::uint16_t>(h[10] | (h[11] << 8));
}

// A file as a journal names it: by its name alone when it lies in the
// journal's own folder, so that a workstation that reaches the folder by
// another path finds it; by its whole path otherwise (and earlier versions
// named every file so).
std::string NameFrom(const std::string& folder, const std::string& path)
{
    return FolderOf(path) == folder ? FileNameOf(path) : path;
}
std::string PathFrom(const std::string& folder, const std::string& named)
{
    return named.empty() || named.find('/') != std::string::npos ? named : JoinPath(folder, named);
}

struct Head {
    std::uint64_t length = 0, oldSize = 0, descriptors = 0, lastRecord = 0;
    std::uint32_t writes = 0;
    const std::uint8_t* oldHeader = nullptr;
    const std::uint8_t* newHeader = nullptr;
    BatchRef batch;
    std::size_t size = 0;  // bytes of the head, its hash included
};

// Parses the head of a journal from its first bytes; false when they are not
// a whole head of this version.
bool ParseHead(const std::uint8_t* j, std::size_t n, Head& h)
{
    if (n < kHeadFixed + 8 || std::memcmp(j, kMagic, 8) != 0)
        return false;
    const std::uint32_t pathLength = Get32(j + 28);
    if (pathLength > kMaxBatchPath || n < kHeadFixed + pathLength + 8)
        return false;
    const std::size_t hashAt = kHeadFixed + pathLength;
    if (Hash64(j, hashAt) != Get64(j + hashAt))
        return false;
    h.length = Get64(j + 8);
    h.oldSize = Get64(j + 16);
    h.writes = Get32(j + 24);
    h.oldHeader = j + 32;
    h.newHeader = j + 64;
    h.descriptors = Get64(j + 96);
    h.batch.id = Get64(j + 104);
    h.lastRecord = Get64(j + 112);
    h.batch.path.assign(reinterpret_cast<const char*>(j + kHeadFixed), pathLength);
    h.size = hashAt + 8;
    return true;
}

// The checksum of a journal read whole (the hash of its segments' hashes);
// none for one whose lengths do not end where it ends: a journal cut off
// while it was written may hold zeros where its lengths belong, and so
// does its stored checksum.
std::optional<std::uint64_t> SegmentsChecksum(const std::vector<std::uint8_t>& j, const Head& h)
{
    std::vector<std::uint64_t> hashes;
    const std::size_t end = j.size() - 8;
    hashes.push_back(Hash64(j.data(), h.size));
    std::size_t pos = h.size;
    for (std::uint32_t k = 0; k < h.writes; ++k) {
        if (pos + 16 > end)
            return std::nullopt;
        const std::uint64_t len = Get32(j.data() + pos + 8);
        const std::uint64_t pieces = Get32(j.data() + pos + 12);
        const std::uint64_t metaLen = 16 + 8 * pieces;
        if (metaLen + len > end - pos)
            return std::nullopt;
        hashes.push_back(Hash64(j.data() + pos, static_cast<std::size_t>(metaLen)));
        hashes.push_back(Hash64(j.data() + pos + metaLen, static_cast<std::size_t>(len)));
        pos += static_cast<std::size_t>(metaLen + len);
    }
    if (pos != end)
        return std::nullopt;
    return Hash64(reinterpret_cast<const std::uint8_t*>(hashes.data()), hashes.size() * 8);
}

std::atomic<unsigned> g_batchCounter{0};

// A journal of no bytes at all says nothing of itself: a crash between its
// creation and its first write leaves one beside an untouched table, and
// earlier versions cut large journals to nothing once their write was whole;
// but so does a journal lost or cut off after its write touched the table.
// The table's header tells: a write raises the counter once before it
// touches a record and once more when it is done, and every whole write,
// sort and pack of this program moves it by two from the 0 a new table
// starts at, so an odd counter is a write that stopped in between. A journal
// last changed before the table was cannot hide that write (the write would
// have filled it): then the header is a single-record write cut off, which
// cannot tear, or an odd counter an earlier version's sort left. Nor can a
// header that the table's kept order was written for, which happens only
// once a write is whole (an earlier version's sort kept in order left the
// counter odd too).
bool EmptyJournalHidesAWrite(File& table, File& journal)
{
    std::uint8_t cur[32] = {};
    if (table.readAt(0, cur, 32) != 32 || CounterOf(cur) % 2 == 0)
        return false;
    const std::string& dbf = table.path();
    const std::size_t dot = dbf.find_last_of('.'), slash = dbf.find_last_of('/');
    const std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
        ? dbf.substr(0, dot)
        : dbf;
    if (ReadOrderWrittenFor(base + ".two", {CountOf(cur), CounterOf(cur)}))
        return false;
    try {
        const FileStatus j = Fs().status(journal.path()), t = Fs().status(table.path());
        if (j.kind == FileStatus::Kind::PlainFile && t.kind == FileStatus::Kind::PlainFile
            && j.modifiedNs < t.modifiedNs)
            return false;
    } catch (const DbError&) {
        // Judged by the header alone.
    }
    return true;
}

}  // namespace

std::uint64_t Hash64(const std::uint8_t* p, std::size_t n, std::uint64_t seed)
{
    std::uint64_t a = seed + kP1 + kP2, b = seed + kP2, c = seed, d = seed - kP1;
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        a = Round(a, Get64(p + i));
        b = Round(b, Get64(p + i + 8));
        c = Round(c, Get64(p + i + 16));
        d = Round(d, Get64(p + i + 24));
    }
    std::uint64_t h = Rotl(a, 1) + Rotl(b, 7) + Rotl(c, 12) + Rotl(d, 18) + n;
    for (; i + 8 <= n; i += 8)
        h = Rotl(h ^ Round(0, Get64(p + i)), 27) * kP1 + kP2;
    for (; i < n; ++i)
        h = Rotl(h ^ (p[i] * kP1), 11) * kP2;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    return h;
}

namespace {

// The old bytes of a journal's writes, read for several of them at once:
// the records a write-back or a push changes lie a few records apart, and
// one read each was one call to the system each (thousands for a large
// schedule). Writes that follow each other in the file with small gaps are
// read as one range; the bytes are the same the file holds, read under the
// same locks. A long write is read a range at a time: what is read is never
// much more than a megabyte, however much the write overwrites.
class OldBytesAhead {
public:
    // The old bytes [at, at + n) of writes[index], which lie inside it and
    // before oldSize: count is how many the file gave, fewer only at its end.
    const std::uint8_t* Read(File& table, const std::vector<WriteSpan>& writes, std::size_t index,
                             std::uint64_t oldSize, std::uint64_t at, std::size_t n, std::size_t& count)
    {
        count = 0;
        if (n == 0)
            return nullptr;
        if (at < from_ || at + n > from_ + wanted_)
            Fill(table, writes, index, oldSize, at, n);
        const std::uint64_t have = from_ + got_;
        count = have > at ? static_cast<std::size_t>(std::min<std::uint64_t>(have - at, n)) : 0;
        return bytes_.data() + (at - from_);
    }

private:
    static constexpr std::uint64_t kGap = 16u << 10;     // at most this much read between two writes
    static constexpr std::uint64_t kSpan = 1u << 20;     // at most this much read at once

    void Fill(File& table, const std::vector<WriteSpan>& writes, std::size_t index, std::uint64_t oldSize,
              std::uint64_t at, std::size_t n)
    {
        from_ = at;
        std::uint64_t end = at + n;
        const WriteSpan& first = writes[index];
        // A range that reaches its write's end takes the next writes along.
        if (end == std::min<std::uint64_t>(oldSize, first.offset + first.length)) {
            for (std::size_t next = index + 1; next < writes.size(); ++next) {
                const WriteSpan& w = writes[next];
                const std::uint64_t wEnd = std::min<std::uint64_t>(oldSize, w.offset + w.length);
                if (w.offset < end || w.offset - end > kGap || wEnd - from_ > kSpan || wEnd <= w.offset)
                    break;
                end = wEnd;
            }
        }
        wanted_ = end - from_;
        bytes_.resize(static_cast<std::size_t>(wanted_));
        got_ = table.readAt(from_, bytes_.data(), bytes_.size());
    }

    std::uint64_t from_ = 0, wanted_ = 0, got_ = 0;
    RecordBytes bytes_;
};

// The old bytes are read, hashed and laid in the journal this much at a
// time (a multiple of the piece, so that no piece is split between two).
constexpr std::uint64_t kOldRange = 1u << 20;
static_assert(kOldRange % kJournalPiece == 0);

// Gives f(from, old, n) the old bytes of spans[index] that lie before
// oldSize, a range of at most kOldRange at a time, each ending on a piece
// boundary (or at the end); bytes the file no longer holds read as zeros.
template <typename F>
void ForEachOldRange(File& table, const std::vector<WriteSpan>& spans, std::size_t index, std::uint64_t oldSize,
                     OldBytesAhead& ahead, RecordBytes& scratch, F&& f)
{
    const std::uint64_t oldEnd = std::min<std::uint64_t>(oldSize, spans[index].offset + spans[index].length);
    for (std::uint64_t from = spans[index].offset; from < oldEnd;) {
        const std::uint64_t to = std::min(oldEnd, from / kJournalPiece * kJournalPiece + kOldRange);
        const std::size_t n = static_cast<std::size_t>(to - from);
        std::size_t got = 0;
        const std::uint8_t* old = ahead.Read(table, spans, index, oldSize, from, n, got);
        if (got < n) {
            scratch.assign(old, old + got);
            scratch.resize(n, 0);
            old = scratch.data();
        }
        f(from, old, n);
        from = to;
    }
}

// The old bytes as they are laid past the journal's end: ranges gathered
// into a block of up to kOldRange bytes, written whole.
class UndoWriter {
public:
    UndoWriter(File& journal, UndoImage& undo, std::uint64_t at) : journal_(journal), undo_(&undo), at_(at)
    {
        undo_->ranges.clear();
        undo_->blocks.clear();
    }

    void Keep(std::size_t write, std::uint64_t offset, const std::uint8_t* old, std::size_t n)
    {
        if (n == 0)
            return;
        if (staged_.size() + n > kOldRange)
            Flush();
        auto& ranges = undo_->ranges;
        if (pending_ > 0 && ranges.back().write == write && ranges.back().offset + ranges.back().length == offset) {
            ranges.back().length += n;
        } else {
            ranges.push_back({offset, n, write});
            ++pending_;
        }
        AppendBytes(staged_, old, n);
    }

    void Flush()
    {
        if (staged_.empty())
            return;
        journal_.writeAt(at_, staged_.data(), staged_.size());
        undo_->blocks.push_back({at_, staged_.size(), Hash64(staged_.data(), staged_.size()), pending_});
        at_ += staged_.size();
        staged_.clear();
        pending_ = 0;
    }

private:
    File& journal_;
    UndoImage* undo_;
    std::uint64_t at_;
    std::size_t pending_ = 0;  // ranges gathered since the last block
    RecordBytes staged_;
};

}  // namespace

std::uint64_t WriteRecordJournal(File& table, File& journal, std::uint64_t oldSize,
                                 std::uint16_t headerLength, const std::uint8_t* oldHeader,
                                 const std::uint8_t* newHeader, const std::vector<RecordWrite>& writes,
                                 const BatchRef& batch, std::uint64_t* journalLength,
                                 const InJournal& inJournal)
{
    // Written in segments: small ones gathered, large record runs written
    // straight from where they are (a push writes tens of megabytes). The
    // checksum is the hash of the segments' hashes.
    const std::string batchName = NameFrom(FolderOf(journal.path()), batch.path);
    std::vector<std::uint8_t> head;
    head.insert(head.end(), kMagic, kMagic + 8);
    Add64(head, 0);  // the length, below
    Add64(head, oldSize);
    Add32(head, static_cast<std::uint32_t>(writes.size()));
    Add32(head, static_cast<std::uint32_t>(batchName.size()));
    head.insert(head.end(), oldHeader, oldHeader + 32);
    head.insert(head.end(), newHeader, newHeader + 32);
    Add64(head, DescriptorHash(table, headerLength));
    Add64(head, batch.id);
    Add64(head, LastRecordHash(table, headerLength, oldHeader));
    head.insert(head.end(), batchName.begin(), batchName.end());
    std::uint64_t length = head.size() + 8 + 8;
    for (const auto& w : writes) {
        std::uint64_t pieces = 0;
        ForEachOldPiece(w.offset, w.bytes.size(), oldSize, [&](std::uint64_t, std::uint64_t) { ++pieces; });
        length += 16 + 8 * pieces + w.bytes.size();
    }
    for (int i = 0; i < 8; ++i)
        head[8 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    Add64(head, Hash64(head.data(), head.size()));

    std::vector<std::uint64_t> segmentHashes;
    std::vector<std::uint8_t> staged;
    std::uint64_t at = 0;
    auto flush = [&] {
        if (staged.empty())
            return;
        journal.writeAt(at, staged.data(), staged.size());
        at += staged.size();
        staged.clear();
    };
    // Returns whether the bytes went to the journal straight (and where).
    auto segment = [&](const std::uint8_t* p, std::size_t n) -> std::optional<JournaledBytes> {
        segmentHashes.push_back(Hash64(p, n));
        if (n >= (64u << 10)) {
            flush();
            journal.writeAt(at, p, n);
            at += n;
            return JournaledBytes{at - n, segmentHashes.back()};
        } else {
            staged.insert(staged.end(), p, p + n);
            if (staged.size() > (1u << 20))
                flush();
        }
        return std::nullopt;
    };
    segment(head.data(), head.size());
    // Written whole, magic and all, and flushed once by the caller. Until
    // that flush the table is untouched, so a journal cut off while it was
    // written (its checksum fails beside a table whose header is still the
    // one its head holds) is dropped; a batch's journal besides commits
    // nothing until the batch journal lists it. That needs its head whole and readable
    // whenever its magic is on disk: the head must lie in the first 512-byte
    // sector, which a power cut leaves old or new, and the file must already
    // be as long as the head or not exist at all (a cut may leave the size
    // it had before: a journal of 8 bytes with the new magic would read as a
    // damaged head). Otherwise the magic stays zero until everything else is
    // on disk (below).
    const std::uint64_t sizeBefore = journal.size();
    const bool armLater = head.size() > kJournalPiece || (sizeBefore > 0 && sizeBefore < head.size());
    if (armLater)
        std::fill(staged.begin(), staged.begin() + 8, 0);
    std::vector<std::uint8_t> meta;
    RecordBytes scratch;
    OldBytesAhead ahead;
    std::vector<WriteSpan> spans(writes.size());
    for (std::size_t index = 0; index < writes.size(); ++index)
        spans[index] = {writes[index].offset, writes[index].bytes.size()};
    for (std::size_t index = 0; index < writes.size(); ++index) {
        const RecordWrite& w = writes[index];
        meta.clear();
        Add64(meta, w.offset);
        Add32(meta, static_cast<std::uint32_t>(w.bytes.size()));
        Add32(meta, 0);
        // The old bytes this write overwrites, hashed piece by piece, a range
        // at a time: a push rewrites tens of megabytes.
        std::uint32_t pieces = 0;
        ForEachOldRange(table, spans, index, oldSize, ahead, scratch,
                        [&](std::uint64_t from, const std::uint8_t* old, std::size_t n) {
                            ForEachOldPiece(from, n, oldSize, [&](std::uint64_t a, std::uint64_t b) {
                                Add64(meta, Hash64(old + (a - from), static_cast<std::size_t>(b - a)));
                                ++pieces;
                            });
                        });
        for (int i = 0; i < 4; ++i)
            meta[12 + i] = static_cast<std::uint8_t>(pieces >> (8 * i));
        segment(meta.data(), meta.size());
        if (const auto where = segment(w.bytes.data(), w.bytes.size()); where && inJournal)
            inJournal(index, *where);  // w's buffer may be gone after this
    }
    const std::uint64_t checksum =
        Hash64(reinterpret_cast<const std::uint8_t*>(segmentHashes.data()), segmentHashes.size() * 8);
    std::vector<std::uint8_t> tail;
    Add64(tail, checksum);
    staged.insert(staged.end(), tail.begin(), tail.end());
    flush();
    assert(at == length);
    if (journalLength)
        *journalLength = length;
    if (armLater) {
        // Armed once whole on disk, so that a head that does not hold
        // together is damage, never a write cut off before it began.
        journal.sync();
        journal.writeAt(0, kMagic, 8);
    }
    return checksum;
}

void LayUndoImage(File& table, File& journal, std::uint64_t oldSize, std::uint64_t at,
                  const std::vector<WriteSpan>& spans, UndoImage& undo)
{
    OldBytesAhead ahead;
    UndoWriter undone(journal, undo, at);
    RecordBytes scratch;
    for (std::size_t index = 0; index < spans.size(); ++index)
        ForEachOldRange(table, spans, index, oldSize, ahead, scratch,
                        [&](std::uint64_t from, const std::uint8_t* old, std::size_t n) {
                            undone.Keep(index, from, old, n);
                        });
    undone.Flush();
}

void RestoreUndoImage(File& table, File& journal, const UndoImage& undo, std::size_t firstUntouched)
{
    RecordBytes block;
    std::size_t next = 0;
    for (const UndoImage::Block& b : undo.blocks) {
        const std::size_t first = next;
        next += b.ranges;
        // The ranges follow the writes' order: none further was reached.
        if (first == next || undo.ranges[first].write >= firstUntouched)
            break;
        block.resize(static_cast<std::size_t>(b.length));
        if (journal.readAt(b.at, block.data(), block.size()) != block.size()
            || Hash64(block.data(), block.size()) != b.hash)
            throw DbError(ErrorCode::IoError,
                          "Table " + table.path() + ": its journal " + journal.path()
                              + " did not give back the bytes the write overwrote",
                          table.path());
        std::uint64_t pos = 0;
        for (std::size_t i = first; i < next; ++i) {
            const UndoImage::Range& r = undo.ranges[i];
            if (r.write < firstUntouched)
                table.writeAt(r.offset, block.data() + pos, static_cast<std::size_t>(r.length));
            pos += r.length;
        }
    }
}

void SealRecordJournal(std::vector<std::uint8_t>& j)
{
    if (j.size() < kHeadFixed + 16 || std::memcmp(j.data(), kMagic, 8) != 0)
        return;
    const std::uint32_t pathLength = Get32(j.data() + 28);
    if (pathLength > kMaxBatchPath || j.size() < kHeadFixed + pathLength + 16)
        return;
    const std::size_t hashAt = kHeadFixed + pathLength;
    const std::uint64_t headHash = Hash64(j.data(), hashAt);
    for (int i = 0; i < 8; ++i)
        j[hashAt + i] = static_cast<std::uint8_t>(headHash >> (8 * i));
    Head h;
    if (!ParseHead(j.data(), j.size(), h))
        return;
    // Up to its own length: the old bytes its writer laid past it are no
    // part of it.
    const std::size_t end = h.length >= h.size + 8 && h.length <= j.size() ? static_cast<std::size_t>(h.length)
                                                                             : j.size();
    const std::vector<std::uint8_t> own(j.begin(), j.begin() + static_cast<std::ptrdiff_t>(end));
    const std::uint64_t checksum = SegmentsChecksum(own, h).value_or(0);
    for (int i = 0; i < 8; ++i)
        j[end - 8 + i] = static_cast<std::uint8_t>(checksum >> (8 * i));
}

void ClearRecordJournal(File& journal)
{
    // Never cut to nothing: a journal of no bytes is judged by the table's
    // header (EmptyJournalHidesAWrite), and this program's own steps should
    // never be what it judges. Nor to less than a sector: the next journal
    // is written armed in one go only over a file at least as long as its
    // head. A large one is cut to its first sector, once its cleared magic
    // is written; one of no bytes gets a cleared sector.
    const std::uint64_t size = journal.size();
    const std::uint8_t zero[kJournalPiece] = {};
    journal.writeAt(0, zero, size == 0 ? kJournalPiece : std::min<std::uint64_t>(size, 8));
    if (size > kLargeJournal)
        journal.truncate(kJournalPiece);
}

bool ReadyRecordJournal(File& journal, bool justMade)
{
    constexpr std::uint64_t kBlock = 4096;
    const std::uint64_t size = journal.size();
    if (size >= kBlock)
        return true;
    std::uint8_t magic[8] = {};
    if (justMade && size == 0) {
        // Cleared from its first byte.
    } else if (size < 8 || journal.readAt(0, magic, 8) != 8
        || !std::all_of(magic, magic + 8, [](std::uint8_t c) { return c == 0; }))
        return false;
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(kBlock - size));
    journal.writeAt(size, zeros.data(), zeros.size());
    journal.sync();
    return true;
}

BatchRef JournalBatch(File& journal)
{
    std::vector<std::uint8_t> j(kHeadFixed + kMaxBatchPath + 8);
    j.resize(journal.readAt(0, j.data(), j.size()));
    Head h;
    if (!ParseHead(j.data(), j.size(), h))
        return {};
    h.batch.path = PathFrom(FolderOf(journal.path()), h.batch.path);
    return h.batch;
}

JournalState ReadRecordJournal(File& table, File& journal, PendingJournal& out)
{
    const std::string& path = table.path();
    auto refuse = [&](const std::string& why) {
        throw DbError(ErrorCode::CorruptFile,
                      "Table " + path + ": a write of this program was cut off (" + journal.path() + "), but "
                          + why + ". That unfinished write was discarded; check the table's last changes",
                      path);
    };
    const std::uint64_t size = journal.size();
    if (size == 0) {
        if (EmptyJournalHidesAWrite(table, journal))
            refuse("its journal is empty although the table's header shows the write had begun; the records "
                   "it was writing may be damaged");
        return JournalState::Empty;
    }
    std::vector<std::uint8_t> j(
        static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeadFixed + kMaxBatchPath + 8)));
    j.resize(journal.readAt(0, j.data(), j.size()));
    const std::size_t lead = std::min<std::size_t>(j.size(), 8);
    if (std::all_of(j.begin(), j.begin() + static_cast<std::ptrdiff_t>(lead),
                    [](std::uint8_t c) { return c == 0; }))
        return JournalState::Empty;  // cleared, or never armed: the table was not touched

    Head h;
    if (!ParseHead(j.data(), j.size(), h))
        refuse("its journal's first bytes are damaged, so whether the write had begun cannot be told; the "
               "records it was writing may be damaged");
    h.batch.path = PathFrom(FolderOf(journal.path()), h.batch.path);
    std::uint8_t cur[32] = {};
    if (table.readAt(0, cur, 32) != 32)
        refuse("the table's header is cut short");
    // The header shows whether the write had begun: it raises the counter
    // before it touches any record, and only once its journal is whole.
    const bool begun = CountOf(cur) != CountOf(h.oldHeader) || CounterOf(cur) != CounterOf(h.oldHeader);
    // The head's headers as read: the journal is read again whole below,
    // into a buffer that may move.
    std::uint8_t oldHeader[32], newHeader[32];
    std::memcpy(oldHeader, h.oldHeader, 32);
    std::memcpy(newHeader, h.newHeader, 32);

    bool whole = h.length >= h.size + 8 && h.length <= size;
    if (whole) {
        j.resize(static_cast<std::size_t>(h.length));
        whole = journal.readAt(0, j.data(), j.size()) == j.size();
        Head again;
        whole = whole && ParseHead(j.data(), j.size(), again) && again.size == h.size;
        if (whole) {
            again.batch.path = h.batch.path;
            h = again;
            const auto checksum = SegmentsChecksum(j, h);
            whole = checksum && *checksum == Get64(j.data() + j.size() - 8);
        }
    }
    if (!whole) {
        // The next write's journal, cut off while it was written over this
        // one, whose clearing had not reached the disk: this write was whole
        // on disk before the next began, and the table holds its header.
        if (begun && std::memcmp(cur, newHeader, 32) == 0)
            return JournalState::Discarded;
        if (begun && SameFixedHeaderBytes(cur, oldHeader))
            refuse("its journal is damaged although the write had begun; the records it was writing may be "
                   "damaged");
        return JournalState::Discarded;  // cut off while it was written: the table was not touched
    }
    const std::uint64_t checksum = Get64(j.data() + j.size() - 8);
    bool finished = false;
    if (!h.batch.path.empty()) {
        // Part of a batch over several tables: it happened only if the batch
        // journal reached the disk whole and lists this very journal.
        std::vector<BatchPart> parts;
        bool listed = false;
        if (ReadBatchJournal(h.batch.path, h.batch.id, parts)) {
            const auto self = table.identity();
            for (const auto& p : parts)
                if (p.checksum == checksum && Fs().identity(p.table) == self)
                    listed = true;
        }
        // A batch journal goes only once the batch is whole on every table,
        // but its removal may reach the disk before the clearing of this
        // journal: then the table holds every byte this journal writes. Or
        // the batch failed and was undone, the batch journal removed first,
        // and this journal could not be cleared: then the table holds its
        // old bytes under the header the undo writes.
        if (!listed && !begun)
            return JournalState::Discarded;
        finished = !listed;
    }
    bool holdsAll = true, holdsOld = true;  // of a finished batch's table

    // Every field is bounded by the table's own header and size before any
    // of it is believed.
    const std::uint16_t hl = HeaderLengthOf(cur), rl = RecordLengthOf(cur);
    if (hl < 33 || rl == 0)
        refuse("the table's header is damaged");
    if (!SameFixedHeaderBytes(cur, h.oldHeader) || !SameFixedHeaderBytes(cur, h.newHeader))
        refuse("its header does not match the table's");
    if (DescriptorHash(table, hl) != h.descriptors)
        refuse("it belongs to a table with other fields");
    const std::uint32_t c0 = CounterOf(h.oldHeader), c = CounterOf(cur);
    const std::uint32_t n0 = CountOf(h.oldHeader), n1 = CountOf(h.newHeader);
    if (CounterOf(h.newHeader) != c0 + 2 || n1 < n0)
        refuse("its header is not one this program writes");
    if ((CountOf(cur) != n0 && CountOf(cur) != n1) || c - c0 > 2)
        refuse("another program has changed the table's header since");
    const std::uint64_t oldEnd = hl + static_cast<std::uint64_t>(n0) * rl;
    const std::uint64_t newEnd = hl + static_cast<std::uint64_t>(n1) * rl;
    if (h.oldSize != oldEnd && h.oldSize != oldEnd + 1)
        refuse("it does not fit the table's size");
    const std::uint64_t fileSize = table.size();
    if (fileSize < oldEnd || fileSize > std::max(h.oldSize, newEnd + 1))
        refuse("another program has changed the table's size since");

    out.writes.clear();
    std::size_t pos = h.size;
    const std::size_t end = j.size() - 8;
    std::vector<std::uint8_t> now;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> covered;
    for (std::uint32_t k = 0; k < h.writes; ++k) {
        if (end - pos < 16)
            refuse("the journal is damaged");
        const std::uint64_t off = Get64(j.data() + pos);
        const std::uint32_t len = Get32(j.data() + pos + 8);
        const std::uint32_t pieces = Get32(j.data() + pos + 12);
        pos += 16;
        if (8ULL * pieces + len > end - pos)
            refuse("the journal is damaged");
        const std::uint8_t* hashes = j.data() + pos;
        const std::uint8_t* bytes = hashes + 8ULL * pieces;
        pos += static_cast<std::size_t>(8ULL * pieces + len);
        // Whole records, inside the records the new header counts; the end
        // mark may follow the last.
        const bool endMark = len > 0 && len % rl == 1 && bytes[len - 1] == 0x1A;
        if (len == 0 || off < hl || off > newEnd || len > newEnd + 1 - off || (off - hl) % rl != 0
            || (len % rl != 0 && !endMark) || (endMark && off + len != newEnd + 1))
            refuse("it writes outside the table's records");
        std::uint32_t expected = 0;
        ForEachOldPiece(off, len, h.oldSize, [&](std::uint64_t, std::uint64_t) { ++expected; });
        if (expected != pieces)
            refuse("the journal is damaged");
        // Every piece of the old bytes must read as before the write or as
        // its new bytes.
        now.resize(len);
        now.resize(table.readAt(off, now.data(), len));
        std::uint32_t seen = 0;
        bool foreign = false;
        ForEachOldPiece(off, len, h.oldSize, [&](std::uint64_t a, std::uint64_t b) {
            const std::size_t at = static_cast<std::size_t>(a - off), n = static_cast<std::size_t>(b - a);
            const bool fits = at + n <= now.size();
            const bool isNew = fits && std::memcmp(now.data() + at, bytes + at, n) == 0;
            const bool isOld = fits && (!isNew || (finished && holdsOld))
                               && Hash64(now.data() + at, n) == Get64(hashes + 8ULL * seen);
            if (!isNew && !isOld)
                foreign = true;
            holdsOld = holdsOld && isOld;
            ++seen;
        });
        if (foreign)
            refuse("another program has changed its records since");
        if (now.size() != len || std::memcmp(now.data(), bytes, len) != 0)
            holdsAll = false;
        out.writes.push_back({off, bytes, len});
        covered.emplace_back(off, off + len);
    }
    if (pos != end)
        refuse("the journal is damaged");
    // Records it counts anew are records it writes.
    std::sort(covered.begin(), covered.end());
    std::uint64_t reach = oldEnd;
    for (const auto& [a, b] : covered)
        if (a <= reach)
            reach = std::max(reach, b);
    if (reach < newEnd)
        refuse("it counts records it does not hold");
    // The last record before it, when it does not write that one, must be
    // as it was: an append of another table's journal finds other records.
    if (n0 > 0) {
        const std::uint64_t a = oldEnd - rl;
        const bool written = std::any_of(covered.begin(), covered.end(),
                                         [&](const auto& c) { return c.first < oldEnd && c.second > a; });
        if (!written && LastRecordHash(table, hl, h.oldHeader) != h.lastRecord)
            refuse("it belongs to another table");
    }
    if (finished) {
        if (holdsAll && std::memcmp(cur, h.newHeader, 32) == 0)
            return JournalState::Discarded;  // done: nothing left to write
        if (holdsOld && CountOf(cur) == n0 && c == c0 + 2 && fileSize <= h.oldSize)
            return JournalState::Discarded;  // undone: nothing was written
        refuse("the batch it belongs to (" + h.batch.path + ") is missing or damaged");
    }
    // The writes point into the journal's bytes: keep them together.
    const std::uint8_t* base = j.data();
    out.raw = std::move(j);
    for (auto& w : out.writes)
        w.bytes = out.raw.data() + (w.bytes - base);
    std::memcpy(out.newHeader.data(), out.raw.data() + 64, 32);
    out.endOfRecords = newEnd;
    out.batch = h.batch;
    return JournalState::Pending;
}

void ApplyPendingJournal(File& table, const PendingJournal& pending)
{
    for (const auto& w : pending.writes)
        table.writeAt(w.offset, w.bytes, w.length);
    table.writeAt(0, pending.newHeader.data(), 32);
    table.sync();
}

JournalState RecoverRecordJournal(File& table, File& journal)
{
    PendingJournal pending;
    JournalState state;
    try {
        state = ReadRecordJournal(table, journal, pending);
    } catch (const DbError&) {
        ClearRecordJournal(journal);  // reported once; the table stands as it is
        throw;
    }
    if (state == JournalState::Empty) {
        // A journal of no bytes found harmless gets its cleared magic, so
        // that it is judged once: a single-record write cut off later
        // beside it leaves an odd counter too.
        if (journal.size() == 0) {
            try {
                ClearRecordJournal(journal);
            } catch (const DbError&) {
            }
        }
        return state;
    }
    if (state == JournalState::Pending) {
        ApplyPendingJournal(table, pending);
        state = JournalState::Applied;
    }
    ClearRecordJournal(journal);
    return state;
}

void WriteBatchJournal(const std::string& path, std::uint64_t id, const std::vector<BatchPart>& parts,
                       const std::function<void()>& written)
{
    std::vector<std::uint8_t> b(kBatchMagic, kBatchMagic + 8);
    Add64(b, id);
    Add32(b, static_cast<std::uint32_t>(parts.size()));
    Add32(b, 0);
    for (const auto& p : parts) {
        const std::string table = NameFrom(FolderOf(path), p.table);
        Add32(b, static_cast<std::uint32_t>(table.size()));
        b.insert(b.end(), table.begin(), table.end());
        Add64(b, p.checksum);
    }
    Add64(b, Hash64(b.data(), b.size()));
    auto f = Fs().open(path, OpenMode::CreateNew);
    f->writeAt(0, b.data(), b.size());
    if (written)
        written();
    f->sync();
    Fs().syncFolder(FolderOf(path));
}

bool ReadBatchJournal(const std::string& path, std::uint64_t id, std::vector<BatchPart>& parts)
{
    parts.clear();
    auto f = OpenIfPresent(path, OpenMode::ReadOnly);
    if (!f)
        return false;
    const std::uint64_t size = f->size();
    if (size < 32 || size > kLargeJournal)
        return false;
    std::vector<std::uint8_t> b(static_cast<std::size_t>(size));
    if (f->readAt(0, b.data(), b.size()) != b.size() || std::memcmp(b.data(), kBatchMagic, 8) != 0
        || Hash64(b.data(), b.size() - 8) != Get64(b.data() + b.size() - 8)
        || (id != 0 && Get64(b.data() + 8) != id))
        return false;
    const std::uint32_t n = Get32(b.data() + 16);
    std::size_t pos = 24;
    const std::size_t end = b.size() - 8;
    for (std::uint32_t k = 0; k < n; ++k) {
        if (pos + 4 > end)
            return false;
        const std::uint32_t len = Get32(b.data() + pos);
        pos += 4;
        if (len > end - pos || end - pos - len < 8)
            return false;
        BatchPart p;
        p.table = PathFrom(FolderOf(path),
                           std::string(reinterpret_cast<const char*>(b.data() + pos), len));
        p.checksum = Get64(b.data() + pos + len);
        pos += len + 8;
        parts.push_back(std::move(p));
    }
    return pos == end;
}

BatchRef NewBatchRef(const std::string& folder, const std::string& base)
{
    static const std::uint64_t seed = [] {
        std::random_device rd;
        return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    }();
    // A name left by a dead process of the same number is passed over: that
    // batch journal may still be needed, and the new one is created new.
    unsigned n = 0;
    BatchRef ref;
    do {
        n = ++g_batchCounter;
        ref.path =
            JoinPath(folder, base + "." + std::to_string(::getpid()) + "." + std::to_string(n) + ".twb");
    } while (Fs().exists(ref.path));
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::uint64_t mix[3] = {seed, now, n};
    ref.id = Hash64(reinterpret_cast<const std::uint8_t*>(mix), sizeof mix) | 1;
    return ref;
}

}  // namespace tw::db::detail
