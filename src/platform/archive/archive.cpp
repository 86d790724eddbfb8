#include "platform/archive/archive.h"

#include "platform/sharedlib/sharedlibrary.h"
#include "platform/text/utf8ctype.h"

#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace tw::archive {

namespace {

constexpr std::size_t kChunk = 256 * 1024;

std::string SystemText(int error)
{
    return std::strerror(error);
}

// libarchive's functions, bound when the first archive is read or written:
// the library and the compressors and crypto it pulls in stay out of a run
// that makes no backup.
struct ArchiveApi {
    decltype(&::archive_entry_filetype) entry_filetype = nullptr;
    decltype(&::archive_entry_free) entry_free = nullptr;
    decltype(&::archive_entry_new) entry_new = nullptr;
    decltype(&::archive_entry_pathname) entry_pathname = nullptr;
    decltype(&::archive_entry_pathname_utf8) entry_pathname_utf8 = nullptr;
    decltype(&::archive_entry_set_filetype) entry_set_filetype = nullptr;
    decltype(&::archive_entry_set_mtime) entry_set_mtime = nullptr;
    decltype(&::archive_entry_set_pathname_utf8) entry_set_pathname_utf8 = nullptr;
    decltype(&::archive_entry_set_perm) entry_set_perm = nullptr;
    decltype(&::archive_entry_set_size) entry_set_size = nullptr;
    decltype(&::archive_entry_size) entry_size = nullptr;
    decltype(&::archive_entry_size_is_set) entry_size_is_set = nullptr;
    decltype(&::archive_error_string) error_string = nullptr;
    decltype(&::archive_read_data) read_data = nullptr;
    decltype(&::archive_read_free) read_free = nullptr;
    decltype(&::archive_read_new) read_new = nullptr;
    decltype(&::archive_read_next_header) read_next_header = nullptr;
    decltype(&::archive_read_open_filename) read_open_filename = nullptr;
    decltype(&::archive_read_support_format_lha) read_support_format_lha = nullptr;
    decltype(&::archive_read_support_format_zip) read_support_format_zip = nullptr;
    decltype(&::archive_read_support_format_zip_seekable) read_support_format_zip_seekable = nullptr;
    decltype(&::archive_set_error) set_error = nullptr;
    decltype(&::archive_write_close) write_close = nullptr;
    decltype(&::archive_write_data) write_data = nullptr;
    decltype(&::archive_write_finish_entry) write_finish_entry = nullptr;
    decltype(&::archive_write_free) write_free = nullptr;
    decltype(&::archive_write_header) write_header = nullptr;
    decltype(&::archive_write_new) write_new = nullptr;
    decltype(&::archive_write_open2) write_open2 = nullptr;
    decltype(&::archive_write_set_bytes_in_last_block) write_set_bytes_in_last_block = nullptr;
    decltype(&::archive_write_set_bytes_per_block) write_set_bytes_per_block = nullptr;
    decltype(&::archive_write_set_format_zip) write_set_format_zip = nullptr;
    decltype(&::archive_write_set_options) write_set_options = nullptr;
    decltype(&::archive_read_set_options) read_set_options = nullptr;
    decltype(&::archive_write_zip_set_compression_deflate) write_zip_set_compression_deflate = nullptr;
    bool ok = false;
    std::string error;
};

const ArchiveApi& Lib()
{
    static const ArchiveApi api = [] {
        static sharedlib::SharedLibrary library({"libarchive.so.13", "libarchive.so"});
        ArchiveApi a;
        a.ok = library.Bind(a.entry_filetype, "archive_entry_filetype")
            && library.Bind(a.entry_free, "archive_entry_free")
            && library.Bind(a.entry_new, "archive_entry_new")
            && library.Bind(a.entry_pathname, "archive_entry_pathname")
            && library.Bind(a.entry_pathname_utf8, "archive_entry_pathname_utf8")
            && library.Bind(a.entry_set_filetype, "archive_entry_set_filetype")
            && library.Bind(a.entry_set_mtime, "archive_entry_set_mtime")
            && library.Bind(a.entry_set_pathname_utf8, "archive_entry_set_pathname_utf8")
            && library.Bind(a.entry_set_perm, "archive_entry_set_perm")
            && library.Bind(a.entry_set_size, "archive_entry_set_size")
            && library.Bind(a.entry_size, "archive_entry_size")
            && library.Bind(a.entry_size_is_set, "archive_entry_size_is_set")
            && library.Bind(a.error_string, "archive_error_string")
            && library.Bind(a.read_data, "archive_read_data")
            && library.Bind(a.read_free, "archive_read_free")
            && library.Bind(a.read_new, "archive_read_new")
            && library.Bind(a.read_next_header, "archive_read_next_header")
            && library.Bind(a.read_open_filename, "archive_read_open_filename")
            && library.Bind(a.read_support_format_lha, "archive_read_support_format_lha")
            && library.Bind(a.read_support_format_zip, "archive_read_support_format_zip")
            && library.Bind(a.read_support_format_zip_seekable, "archive_read_support_format_zip_seekable")
            && library.Bind(a.set_error, "archive_set_error")
            && library.Bind(a.write_close, "archive_write_close")
            && library.Bind(a.write_data, "archive_write_data")
            && library.Bind(a.write_finish_entry, "archive_write_finish_entry")
            && library.Bind(a.write_free, "archive_write_free")
            && library.Bind(a.write_header, "archive_write_header")
            && library.Bind(a.write_new, "archive_write_new")
            && library.Bind(a.write_open2, "archive_write_open2")
            && library.Bind(a.write_set_bytes_in_last_block, "archive_write_set_bytes_in_last_block")
            && library.Bind(a.write_set_bytes_per_block, "archive_write_set_bytes_per_block")
            && library.Bind(a.write_set_format_zip, "archive_write_set_format_zip")
            && library.Bind(a.write_set_options, "archive_write_set_options")
            && library.Bind(a.read_set_options, "archive_read_set_options")
            && library.Bind(a.write_zip_set_compression_deflate, "archive_write_zip_set_compression_deflate");
        if (!a.ok)
            a.error = library.Error();
        return a;
    }();
    if (!api.ok)
        throw ArchiveError(api.error);
    return api;
}

// Each handle reads and writes entry names as UTF-8 on its own thread, so
// that a name stays the same bytes under any process locale.
struct ReadHandle {
    text::ScopedUtf8Ctype utf8;
    ::archive* a = Lib().read_new();
    ~ReadHandle() { Lib().read_free(a); }
};

struct WriteHandle {
    text::ScopedUtf8Ctype utf8;
    ::archive* a = Lib().write_new();
    ~WriteHandle() { Lib().write_free(a); }
};

struct EntryHandle {
    archive_entry* e = Lib().entry_new();
    ~EntryHandle() { Lib().entry_free(e); }
};

struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string ArchiveText(::archive* a)
{
    const char* text = Lib().error_string(a);
    return text ? text : "unknown error";
}

// libarchive calls back into C++ here; an exception must not cross it, so
// the first failure is kept and reported once the call returns.
struct WriteContext {
    ArchiveOutput* out = nullptr;
    std::string failure;
};

la_ssize_t WriteCallback(::archive* a, void* data, const void* buffer, size_t length)
{
    auto* context = static_cast<WriteContext*>(data);
    try {
        context->out->Write(buffer, length);
        return static_cast<la_ssize_t>(length);
    } catch (const std::exception& error) {
        if (context->failure.empty())
            context->failure = error.what();
        Lib().set_error(a, EIO, "%s", error.what());
        return -1;
    }
}

std::string EntryName(archive_entry* entry)
{
    const char* utf8 = Lib().entry_pathname_utf8(entry);
    if (utf8)
        return utf8;
    const char* raw = Lib().entry_pathname(entry);
    return raw ? raw : std::string();
}

// The length of the well-formed UTF-8 sequence at s[i], or 0 (an overlong
// form, a surrogate, past U+10FFFF, cut short).
std::size_t Utf8SequenceAt(const std::string& s, std::size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint32_t cp = 0;
    std::uint32_t least = 0;
    if ((c & 0xe0) == 0xc0) {
        length = 2, cp = c & 0x1f, least = 0x80;
    } else if ((c & 0xf0) == 0xe0) {
        length = 3, cp = c & 0x0f, least = 0x800;
    } else if ((c & 0xf8) == 0xf0) {
        length = 4, cp = c & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > s.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xc0) != 0x80)
            return 0;
        cp = (cp << 6) | (d & 0x3f);
    }
    if (cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
        return 0;
    return length;
}

// The name an entry is stored under: UTF-8, as every ZIP reader takes it
// with the archive's UTF-8 flag. A file name from the folder that is not
// UTF-8 (written under a Latin-1 desktop, or by a stick's file system) has
// each of its stray bytes taken as a Latin-1 letter: libarchive cannot
// store the bytes as they are (it failed on them inside its header writer),
// and the file is still backed up under a name a person can read.
std::string StoredEntryName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        if (const std::size_t n = Utf8SequenceAt(name, i)) {
            out.append(name, i, n);
            i += n;
            continue;
        }
        const auto byte = static_cast<unsigned char>(name[i++]);
        out += static_cast<char>(0xc0 | (byte >> 6));
        out += static_cast<char>(0x80 | (byte & 0x3f));
    }
    return out;
}

// A ZIP is read either as a stream of local headers and data, or (seekable)
// through its central directory, which lists every entry without its data.
void OpenForReading(ReadHandle& r, const std::string& path, bool directory = false)
{
    if (directory)
        Lib().read_support_format_zip_seekable(r.a);
    else
        Lib().read_support_format_zip(r.a);
    Lib().read_support_format_lha(r.a);
    // The older versions' LHA archives name their files in the Windows ANSI
    // code page; read as the locale's text, one name beyond ASCII made the
    // whole archive unreadable.
    if (Lib().read_set_options(r.a, "lha:hdrcharset=CP1252") != ARCHIVE_OK)
        throw ArchiveError("Cannot read archive " + path + ": " + ArchiveText(r.a));
    if (Lib().read_open_filename(r.a, path.c_str(), kChunk) != ARCHIVE_OK)
        throw ArchiveError("Cannot read archive " + path + ": " + ArchiveText(r.a));
}

// Reads the current entry's data to its end; sink gets every piece.
template <typename Sink>
void ReadData(ReadHandle& r, const std::string& path, const std::string& name, Sink&& sink)
{
    std::vector<char> buffer(kChunk);
    for (;;) {
        const la_ssize_t n = Lib().read_data(r.a, buffer.data(), buffer.size());
        if (n < 0)
            throw ArchiveError("Cannot read " + name + " from archive " + path + ": " + ArchiveText(r.a));
        if (n == 0)
            return;
        sink(buffer.data(), static_cast<std::size_t>(n));
    }
}

// Calls visit for every entry of the archive; visit reads the data it needs.
template <typename Visit>
void ForEachEntry(const std::string& path, Visit&& visit, bool directory = false)
{
    ReadHandle r;
    OpenForReading(r, path, directory);
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = Lib().read_next_header(r.a, &entry);
        if (status == ARCHIVE_EOF)
            return;
        if (status < ARCHIVE_WARN)
            throw ArchiveError("Cannot read archive " + path + ": " + ArchiveText(r.a));
        visit(r, entry);
    }
}

std::string BaseName(const std::string& name)
{
    const std::size_t cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

void WriteAll(int fd, const char* data, std::size_t size, const std::string& path)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw ArchiveError("Cannot write " + path + ": " + SystemText(errno));
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

std::uint64_t Le(const std::string& bytes, std::size_t at, int width)
{
    if (at + static_cast<std::size_t>(width) > bytes.size())
        throw ArchiveError("truncated");
    std::uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

std::string ReadRange(int fd, std::uint64_t offset, std::uint64_t size)
{
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw ArchiveError("truncated");
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

// The central directory as another program reads it (libarchive takes names
// and sizes from the local headers): name, CRC and size of every entry. Only
// archives as WriteZip makes them (no comment, one disk) are understood.
std::vector<ArchiveEntry> CentralDirectory(const std::string& path)
{
    Fd in;
    in.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || st.st_size < 22)
        throw ArchiveError("truncated");
    const std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
    const std::string end = ReadRange(in.fd, fileSize - 22, 22);
    if (Le(end, 0, 4) != 0x06054b50)
        throw ArchiveError("no end record");
    std::uint64_t count = Le(end, 10, 2), size = Le(end, 12, 4), offset = Le(end, 16, 4);
    if (count == 0xffff || size == 0xffffffff || offset == 0xffffffff) {
        if (fileSize < 22 + 20)
            throw ArchiveError("truncated");
        const std::string locator = ReadRange(in.fd, fileSize - 22 - 20, 20);
        if (Le(locator, 0, 4) != 0x07064b50)
            throw ArchiveError("no zip64 locator");
        const std::string end64 = ReadRange(in.fd, Le(locator, 8, 8), 56);
        if (Le(end64, 0, 4) != 0x06064b50)
            throw ArchiveError("no zip64 end record");
        count = Le(end64, 32, 8);
        size = Le(end64, 40, 8);
        offset = Le(end64, 48, 8);
    }
    if (offset + size > fileSize)
        throw ArchiveError("truncated");
    const std::string dir = ReadRange(in.fd, offset, size);
    std::vector<ArchiveEntry> entries;
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (Le(dir, at, 4) != 0x02014b50)
            throw ArchiveError("bad central directory");
        ArchiveEntry e;
        e.crc = static_cast<std::uint32_t>(Le(dir, at + 16, 4));
        e.size = Le(dir, at + 24, 4);
        const std::size_t nameLength = Le(dir, at + 28, 2), extraLength = Le(dir, at + 30, 2);
        const std::size_t commentLength = Le(dir, at + 32, 2);
        if (at + 46 + nameLength + extraLength > dir.size())
            throw ArchiveError("truncated");
        e.name = dir.substr(at + 46, nameLength);
        // Where a reader that goes by the directory finds the entry: its
        // local header, under the same name.
        std::uint64_t localAt = Le(dir, at + 42, 4);
        const bool compressedCut = Le(dir, at + 20, 4) == 0xffffffff;
        if (e.size == 0xffffffff || compressedCut || localAt == 0xffffffff) {
            // The zip64 extra field holds, in this order, each of the size,
            // the compressed size and the header's offset that the record
            // cuts short.
            std::size_t x = at + 46 + nameLength;
            const std::size_t xEnd = x + extraLength;
            bool found = false;
            while (x + 4 <= xEnd && !found) {
                const std::uint64_t id = Le(dir, x, 2), length = Le(dir, x + 2, 2);
                if (id == 0x0001) {
                    std::size_t field = x + 4;
                    if (e.size == 0xffffffff) {
                        e.size = Le(dir, field, 8);
                        field += 8;
                    }
                    if (compressedCut)
                        field += 8;
                    if (localAt == 0xffffffff)
                        localAt = Le(dir, field, 8);
                    found = true;
                }
                x += 4 + length;
            }
            if (!found)
                throw ArchiveError("bad zip64 field");
        }
        if (localAt + 30 + nameLength > fileSize)
            throw ArchiveError("truncated");
        const std::string local = ReadRange(in.fd, localAt, 30 + nameLength);
        if (Le(local, 0, 4) != 0x04034b50 || local.compare(30, nameLength, e.name) != 0)
            throw ArchiveError("no local header of " + e.name + " where the directory puts it");
        entries.push_back(e);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return entries;
}

// The first failure the writer met: the medium's own text where it was the medium.
ArchiveError WriteFailure(WriteHandle& w, const WriteContext& context, const std::string& what)
{
    return ArchiveError(context.failure.empty() ? what + ": " + ArchiveText(w.a) : context.failure);
}

void StartZip(WriteHandle& w, WriteContext& context)
{
    if (Lib().write_set_format_zip(w.a) != ARCHIVE_OK
        || Lib().write_zip_set_compression_deflate(w.a) != ARCHIVE_OK
        || Lib().write_set_options(w.a, "zip:hdrcharset=UTF-8") != ARCHIVE_OK)
        throw WriteFailure(w, context, "Cannot prepare the archive");
    // One write per 64 KiB and no padding after the last byte of the archive.
    Lib().write_set_bytes_per_block(w.a, 64 * 1024);
    Lib().write_set_bytes_in_last_block(w.a, 1);
    if (Lib().write_open2(w.a, &context, nullptr, WriteCallback, nullptr, nullptr) != ARCHIVE_OK)
        throw WriteFailure(w, context, "Cannot start the archive");
}

// One file into the archive being written: its header and its data,
// deflated. A stop raised meanwhile abandons it between two reads. Without
// crc the entry's CRC is left for the caller to take from the archive's own
// record (libarchive computes it from the same bytes).
ArchiveEntry WriteEntry(WriteHandle& w, WriteContext& context, const ArchiveSource& file,
                        std::vector<char>& buffer, const std::atomic<bool>* stop, bool crc = true)
{
    Fd in;
    in.fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0)
        throw ArchiveError("Cannot read " + file.path + ": " + SystemText(errno));
    EntryHandle entry;
    const std::string stored = StoredEntryName(file.entryName);
    Lib().entry_set_pathname_utf8(entry.e, stored.c_str());
    Lib().entry_set_filetype(entry.e, AE_IFREG);
    Lib().entry_set_perm(entry.e, 0644);
    Lib().entry_set_size(entry.e, st.st_size);
    Lib().entry_set_mtime(entry.e, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    if (Lib().write_header(w.a, entry.e) != ARCHIVE_OK)
        throw WriteFailure(w, context, "Cannot write " + file.entryName + " into the archive");
    ArchiveEntry done{stored, 0, static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0)), true};
    for (;;) {
        if (stop && stop->load())
            throw ArchiveCancelled();
        const ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw ArchiveError("Cannot read " + file.path + ": " + SystemText(errno));
        }
        if (n == 0)
            break;
        if (crc)
            done.crc = static_cast<std::uint32_t>(
                crc32(done.crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(n)));
        done.size += static_cast<std::uint64_t>(n);
        if (Lib().write_data(w.a, buffer.data(), static_cast<size_t>(n)) != n)
            throw WriteFailure(w, context, "Cannot write " + file.entryName + " into the archive");
    }
    if (done.size != static_cast<std::uint64_t>(st.st_size))
        throw ArchiveError("The file " + file.path + " changed while it was archived");
    if (Lib().write_finish_entry(w.a) != ARCHIVE_OK)
        throw WriteFailure(w, context, "Cannot write " + file.entryName + " into the archive");
    return done;
}

// Compressing is nearly all of a backup's work, and each file deflates on
// its own: several files are compressed at once, each into an archive of
// its own, and those are joined into the one archive in the files' order.
// An entry's local header, data and data descriptor hold no offset, so its
// bytes are the same wherever it lies; only its central directory record
// (the offset of its local header) and the end record are written anew.
// The joined archive is byte for byte the one a single writer makes, as
// long as nothing in it needs ZIP64 (a file or an offset past 4 GiB, more
// than 65,535 entries): such an archive is written by the single writer.
constexpr unsigned kMostWorkers = 4;
// Entries compressed ahead of the one being joined, at most, for each worker:
// what waits to be joined is held in memory.
constexpr std::size_t kAheadPerWorker = 2;
// What an entry's own archive keeps in memory; past it, the rest goes to a
// temporary file (a large file that deflates badly, a photo).
constexpr std::size_t kSpoolInMemory = 4 * 1024 * 1024;
constexpr std::uint32_t kEndRecord = 0x06054b50;
constexpr std::uint32_t kDirectoryRecord = 0x02014b50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kDirectoryRecordSize = 46;

bool FitsWithoutZip64(const std::vector<ArchiveSource>& files)
{
    if (files.size() >= 0xffff)
        return false;
    // Deflate's worst case adds 5 bytes to each 16 KiB stored block; the
    // headers of an entry stay well under 64 KiB.
    std::uint64_t most = 0;
    for (const ArchiveSource& file : files) {
        struct stat st {};
        if (::stat(file.path.c_str(), &st) != 0)
            return false;  // the single writer tells what is wrong with it
        const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
        most += size + size / 1024 + 64 * 1024 + 2 * file.entryName.size();
    }
    return most < 0xf0000000ull;
}

// The bytes of one entry's own archive: in memory, then in a temporary file
// once they outgrow kSpoolInMemory.
class Spool : public ArchiveOutput {
public:
    ~Spool() override
    {
        if (file_)
            std::fclose(file_);
    }
    void Write(const void* data, std::size_t size) override
    {
        if (!file_ && memory_.size() + size > kSpoolInMemory) {
            file_ = std::tmpfile();
            if (!file_)
                throw ArchiveError("Cannot keep the compressed data: " + SystemText(errno));
            Put(memory_.data(), memory_.size());
            std::string().swap(memory_);
        }
        if (file_)
            Put(data, size);
        else
            memory_.append(static_cast<const char*>(data), size);
        size_ += size;
    }
    void Finish() override
    {
        if (file_ && std::fflush(file_) != 0)
            throw ArchiveError("Cannot keep the compressed data: " + SystemText(errno));
    }
    std::uint64_t Size() const { return size_; }
    // Bytes [at, at + size) of what was written.
    std::string Range(std::uint64_t at, std::size_t size) const
    {
        if (!file_)
            return memory_.substr(static_cast<std::size_t>(at), size);
        return ReadRange(::fileno(file_), at, size);
    }
    // Bytes [0, size) handed to sink piece by piece.
    template <typename Sink>
    void Copy(std::uint64_t size, Sink&& sink) const
    {
        if (!file_) {
            sink(memory_.data(), static_cast<std::size_t>(size));
            return;
        }
        for (std::uint64_t at = 0; at < size;) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - at));
            const std::string piece = ReadRange(::fileno(file_), at, n);
            sink(piece.data(), n);
            at += n;
        }
    }

private:
    void Put(const void* data, std::size_t size)
    {
        if (size > 0 && std::fwrite(data, 1, size, file_) != size)
            throw ArchiveError("Cannot keep the compressed data: " + SystemText(errno));
    }
    std::string memory_;
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
};

void PutLe(std::string& bytes, std::size_t at, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// One entry compressed by a worker: its own archive, or what went wrong.
struct Part {
    Spool spool;
    ArchiveEntry entry;
    std::exception_ptr failure;
    bool ready = false;
};

// Nothing when no thread could be started (nothing is written then).
std::optional<std::vector<ArchiveEntry>> WriteZipSpliced(ArchiveOutput& out,
                                                         const std::vector<ArchiveSource>& files,
                                                         const EntryCallback& afterEach, unsigned workers)
{
    workers = static_cast<unsigned>(std::min<std::size_t>(workers, files.size()));
    std::vector<std::unique_ptr<Part>> parts(files.size());
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0;    // the next entry a worker takes
    std::size_t joined = 0;  // entries joined into the archive so far
    std::atomic<bool> stop{false};
    const std::size_t ahead = kAheadPerWorker * workers;

    const auto work = [&] {
        std::vector<char> buffer(kChunk);
        for (;;) {
            std::size_t i;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || next >= files.size() || next < joined + ahead; });
                if (stop || next >= files.size())
                    return;
                i = next++;
                parts[i] = std::make_unique<Part>();
            }
            Part& part = *parts[i];
            try {
                WriteHandle w;
                WriteContext context{&part.spool, {}};
                StartZip(w, context);
                part.entry = WriteEntry(w, context, files[i], buffer, &stop, false);
                if (Lib().write_close(w.a) != ARCHIVE_OK)
                    throw WriteFailure(w, context, "Cannot complete the archive");
                part.spool.Finish();
            } catch (...) {
                part.failure = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex);
                part.ready = true;
            }
            changed.notify_all();
        }
    };
    // Every way out stops the workers and waits for them: none outlives the
    // files and the memory it works on.
    struct Crew {
        std::vector<std::thread> threads;
        std::function<void()> halt;
        ~Crew()
        {
            halt();
            for (std::thread& t : threads)
                t.join();
        }
    } crew;
    crew.halt = [&] {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
    };
    try {
        for (unsigned t = 0; t < workers; ++t)
            crew.threads.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: those started do the work.
        if (crew.threads.empty())
            return std::nullopt;
    }

    std::vector<ArchiveEntry> written;
    std::string directory;
    std::uint64_t offset = 0;
    const auto put = [&out](const char* data, std::size_t size) { out.Write(data, size); };
    for (std::size_t i = 0; i < files.size(); ++i) {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return parts[i] && parts[i]->ready; });
        }
        std::unique_ptr<Part> part = std::move(parts[i]);
        if (part->failure)
            std::rethrow_exception(part->failure);
        // The entry's own archive: local header, data, descriptor; its one
        // directory record; the end record.
        const std::uint64_t size = part->spool.Size();
        const auto bad = [&] {
            return ArchiveError("Cannot write " + files[i].entryName + " into the archive: unexpected layout");
        };
        if (size < kEndRecordSize + kDirectoryRecordSize)
            throw bad();
        const std::string end = part->spool.Range(size - kEndRecordSize, kEndRecordSize);
        const std::uint64_t recordSize = Le(end, 12, 4), recordAt = Le(end, 16, 4);
        if (Le(end, 0, 4) != kEndRecord || Le(end, 8, 2) != 1 || Le(end, 10, 2) != 1 || Le(end, 20, 2) != 0
            || recordAt + recordSize + kEndRecordSize != size || recordSize < kDirectoryRecordSize)
            throw bad();
        std::string record = part->spool.Range(recordAt, static_cast<std::size_t>(recordSize));
        if (Le(record, 0, 4) != kDirectoryRecord || Le(record, 42, 4) != 0 || offset + recordAt >= 0xffffffffull)
            throw bad();
        // The CRC the entry's data descriptor and record hold: the read-back
        // inflates the data and checks it against this one.
        part->entry.crc = static_cast<std::uint32_t>(Le(record, 16, 4));
        PutLe(record, 42, offset, 4);
        directory += record;
        part->spool.Copy(recordAt, put);
        offset += recordAt;
        written.push_back(part->entry);
        part.reset();
        {
            const std::lock_guard lock(mutex);
            joined = i + 1;
        }
        changed.notify_all();
        if (afterEach && !afterEach(files[i].entryName))
            throw ArchiveCancelled();
    }
    std::string end(kEndRecordSize, '\0');
    PutLe(end, 0, kEndRecord, 4);
    PutLe(end, 8, files.size(), 2);
    PutLe(end, 10, files.size(), 2);
    PutLe(end, 12, directory.size(), 4);
    PutLe(end, 16, offset, 4);
    out.Write(directory.data(), directory.size());
    out.Write(end.data(), end.size());
    out.Finish();
    return written;
}

}  // namespace

FileOutput::FileOutput(const std::string& path) : path_(path)
{
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0)
        throw ArchiveError("Cannot create " + path + ": " + SystemText(errno));
}

FileOutput::~FileOutput()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void FileOutput::Write(const void* data, std::size_t size)
{
    if (fd_ < 0)
        throw ArchiveError("Cannot write " + path_ + ": closed");
    WriteAll(fd_, static_cast<const char*>(data), size, path_);
}

void FileOutput::Finish()
{
    if (fd_ < 0)
        return;
    const int fd = fd_;
    fd_ = -1;
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed)
        throw ArchiveError("Cannot write " + path_ + ": " + SystemText(synced ? errno : syncError));
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        throw ArchiveError("Cannot read folder " + folder + ": " + SystemText(errno));
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* d = ::readdir(dir.get())) {
        const std::string name = d->d_name;
        struct stat st {};
        if (::fstatat(::dirfd(dir.get()), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
        errno = 0;
    }
    if (errno != 0)
        throw ArchiveError("Cannot read folder " + folder + ": " + SystemText(errno));
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<ArchiveEntry> WriteZip(ArchiveOutput& out, const std::vector<ArchiveSource>& files,
                                   const EntryCallback& afterEach, unsigned workers)
{
    Lib();  // bound here, so that a missing library is told before any thread starts
    if (workers == 0)
        workers = std::clamp(std::thread::hardware_concurrency(), 1u, kMostWorkers);
    if (workers > 1 && files.size() > 1 && FitsWithoutZip64(files)) {
        if (std::optional<std::vector<ArchiveEntry>> written = WriteZipSpliced(out, files, afterEach, workers))
            return std::move(*written);
    }
    WriteHandle w;
    WriteContext context{&out, {}};
    StartZip(w, context);
    std::vector<ArchiveEntry> written;
    std::vector<char> buffer(kChunk);
    for (const ArchiveSource& file : files) {
        written.push_back(WriteEntry(w, context, file, buffer, nullptr));
        if (afterEach && !afterEach(file.entryName))
            throw ArchiveCancelled();
    }
    if (Lib().write_close(w.a) != ARCHIVE_OK)
        throw WriteFailure(w, context, "Cannot complete the archive");
    out.Finish();
    return written;
}

std::vector<ArchiveEntry> ListArchive(const std::string& path)
{
    std::vector<ArchiveEntry> entries;
    ForEachEntry(path, [&](ReadHandle& r, archive_entry* entry) {
        ArchiveEntry e{EntryName(entry), 0, static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0)),
                       Lib().entry_filetype(entry) == AE_IFREG};
        ReadData(r, path, e.name, [&](const char* data, std::size_t n) {
            e.crc = static_cast<std::uint32_t>(
                crc32(e.crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(n)));
            e.size += n;
        });
        entries.push_back(e);
    });
    return entries;
}

std::vector<ArchiveEntry> ListArchiveDirectory(const std::string& path)
{
    std::vector<ArchiveEntry> entries;
    ForEachEntry(
        path,
        [&](ReadHandle& r, archive_entry* entry) {
            ArchiveEntry e{EntryName(entry), 0, 0, Lib().entry_filetype(entry) == AE_IFREG};
            if (Lib().entry_size_is_set(entry) && Lib().entry_size(entry) >= 0)
                e.size = static_cast<std::uint64_t>(Lib().entry_size(entry));
            else  // not recorded: only the data tells
                ReadData(r, path, e.name, [&](const char*, std::size_t n) { e.size += n; });
            entries.push_back(e);
        },
        true);
    return entries;
}

void VerifyArchive(const std::string& path, const std::vector<ArchiveEntry>& expected)
{
    const std::vector<ArchiveEntry> found = ListArchive(path);
    if (found.size() != expected.size())
        throw ArchiveError("The archive " + path + " holds " + std::to_string(found.size())
                           + " files instead of " + std::to_string(expected.size()));
    for (std::size_t i = 0; i < found.size(); ++i) {
        const ArchiveEntry& f = found[i];
        const ArchiveEntry& e = expected[i];
        if (f.name != e.name || f.size != e.size || f.crc != e.crc || !f.regularFile)
            throw ArchiveError("The archive " + path + " does not hold " + e.name + " as it was written");
    }
    std::vector<ArchiveEntry> directory;
    try {
        directory = CentralDirectory(path);
    } catch (const ArchiveError& e) {
        throw ArchiveError("The directory of the archive " + path + " is damaged (" + e.what() + ")");
    }
    bool same = directory.size() == expected.size();
    for (std::size_t i = 0; same && i < directory.size(); ++i)
        same = directory[i].name == expected[i].name && directory[i].size == expected[i].size
            && directory[i].crc == expected[i].crc;
    if (!same)
        throw ArchiveError("The directory of the archive " + path
                           + " does not list the files as they were written");
}

std::vector<std::string> ExpandArchive(const std::string& path, const std::string& folder,
                                       const EntryCallback& afterEach, bool durable)
{
    std::vector<std::string> names;
    ForEachEntry(path, [&](ReadHandle& r, archive_entry* entry) {
        const std::string name = BaseName(EntryName(entry));
        if (Lib().entry_filetype(entry) != AE_IFREG || name.empty() || name == "." || name == "..")
            return;
        const std::string target = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
        std::string temp = target + ".XXXXXX";
        Fd out;
        out.fd = ::mkstemp(temp.data());
        if (out.fd < 0)
            throw ArchiveError("Cannot write " + target + ": " + SystemText(errno));
        try {
            ReadData(r, path, name,
                     [&](const char* data, std::size_t n) { WriteAll(out.fd, data, n, target); });
            if (::fchmod(out.fd, 0644) != 0 || (durable && ::fsync(out.fd) != 0))
                throw ArchiveError("Cannot write " + target + ": " + SystemText(errno));
            ::close(out.fd);
            out.fd = -1;
            if (::rename(temp.c_str(), target.c_str()) != 0)
                throw ArchiveError("Cannot write " + target + ": " + SystemText(errno));
        } catch (...) {
            ::unlink(temp.c_str());
            throw;
        }
        names.push_back(name);
        if (afterEach && !afterEach(name))
            throw ArchiveCancelled();
    });
    return names;
}

}  // namespace tw::archive
