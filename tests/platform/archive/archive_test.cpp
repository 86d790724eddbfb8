/*
 * Exercises the archive module on real files in a temporary folder: listing a folder, writing ZIPs
 * through an ArchiveOutput, checking them against the entries the writer returned, and expanding
 * them, including old LHA backups and names beyond ASCII. The fixture fills a source folder with
 * four files, and Sources turns its listing into writer input. Tests hand WriteZip either a
 * FileOutput or a TestOutput that runs out of room or alters one byte. Several tests set the
 * process locale and keep the old one with ProcessLocaleKept, and one runs an external Python
 * interpreter to read the result.
 */
#include "platform/archive/archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;
using namespace tw::archive;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // caller lists or archives the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Bytes that deflate neither to nothing nor to themselves.
std::string SampleBytes(std::size_t size, unsigned seed)
{
    std::string s(size, '\0');
    unsigned x = seed;
    for (std::size_t i = 0; i < size; ++i) {
        // A linear congruential step: the same seed always gives the same bytes, so tests rebuild
        // expected content instead of storing it.
        x = x * 1103515245u + 12345u;
        // Every seventh byte is noise from the state's upper bits and the rest are letters that
        // change every 97 bytes: byte 0 is noise, bytes 1 to 6 are 'A', and from byte 97 the
        // letter is 'B'.
        s[i] = static_cast<char>(i % 7 == 0 ? (x >> 16) : 'A' + (i / 97) % 26);
    }
    return s;
}

// The process's locale as the test found it, put back however the test ends.
struct ProcessLocaleKept {
    // Copied into a string at once because the pointer setlocale returns can be overwritten by the
    // next setlocale call.
    std::string saved = std::setlocale(LC_ALL, nullptr);
    ~ProcessLocaleKept() { std::setlocale(LC_ALL, saved.c_str()); }
};

// A medium that takes bytes up to its capacity and then is full; or one that
// hands back a different byte at one offset (a failing stick).
class TestOutput : public ArchiveOutput {
public:
    // With both limits left at UINT64_MAX, no write in these tests reaches either, so the output
    // acts as a plain FileOutput.
    explicit TestOutput(std::string path, std::uint64_t capacity = UINT64_MAX,
                        std::uint64_t damageAt = UINT64_MAX)
        : file_(path),
          capacity_(capacity),
          damageAt_(damageAt)
    {}
    void Write(const void* data, std::size_t size) override
    {
        // A write that crosses the capacity still writes the part that fits and then fails: offset
        // 20, size 16, capacity 30 writes 10 bytes and leaves offset_ at exactly 30.
        if (offset_ + size > capacity_) {
            const std::size_t fits = static_cast<std::size_t>(capacity_ - offset_);
            file_.Write(data, fits);
            offset_ += fits;
            throw ArchiveError("Cannot write: No space left on device");
        }
        std::string bytes(static_cast<const char*>(data), size);
        // Flips the one byte at damageAt_ if it falls in this chunk: offset 4096, size 512,
        // damageAt_ 4200 alters bytes[104]; the caller's buffer stays as it was, since only the
        // copy changes.
        if (damageAt_ >= offset_ && damageAt_ < offset_ + size)
            bytes[damageAt_ - offset_] ^= 0x5a;
        file_.Write(bytes.data(), size);
        offset_ += size;
    }
    void Finish() override { file_.Finish(); }
    // Counts the bytes handed to the file; public so tests can check where a full medium stopped
    // the writer.
    std::uint64_t offset_ = 0;

private:
    FileOutput file_;
    std::uint64_t capacity_;
    std::uint64_t damageAt_;
};

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path().toStdString();
        source_ = root_ / "db";
        fs::create_directory(source_);
        // A large, a medium, a small and an empty file; their sizes set the offsets the
        // full-medium and damage tests aim at.
        WriteFile(source_ / "ICharts.DBF", SampleBytes(300000, 1));
        WriteFile(source_ / "ICharts.dbt", SampleBytes(70000, 2));
        WriteFile(source_ / "params.dbf", SampleBytes(900, 3));
        WriteFile(source_ / "empty.twi", "");
    }
    std::vector<ArchiveSource> Sources() const
    {
        std::vector<ArchiveSource> files;
        // Entries come in ListFolder's order, each with its full path inside the source folder.
        for (const std::string& name : ListFolder(source_.string()))
            files.push_back({name, (source_ / name).string()});
        return files;
    }

    QTemporaryDir dir_;
    fs::path root_;
    fs::path source_;
};

TEST_F(ArchiveTest, ListFolderGivesOnlyRegularFilesSorted)
{
    // A folder, a symlink and a named pipe must each be left out; the order is by byte value, so
    // upper-case 'ICharts' comes before 'empty'.
    fs::create_directory(source_ / "sub");
    fs::create_symlink(source_ / "params.dbf", source_ / "link.dbf");
    ASSERT_EQ(::mkfifo((source_ / "pipe").c_str(), 0644), 0);
    EXPECT_EQ(ListFolder(source_.string()),
              (std::vector<std::string>{"ICharts.DBF", "ICharts.dbt", "empty.twi", "params.dbf"}));
    // A missing folder is an error, not an empty list.
    EXPECT_THROW(ListFolder((root_ / "missing").string()), ArchiveError);
}

TEST_F(ArchiveTest, WrittenZipReadsBackInPythonAndExpandsWhole)
{
    const std::string zip = (root_ / "b.zip").string();
    std::vector<std::string> seen;
    std::vector<ArchiveEntry> written;
    {
        // The block ends out's lifetime before the archive is read back.
        FileOutput out(zip);
        // The callback gets each name in turn and returns true to go on.
        written = WriteZip(out, Sources(), [&](const std::string& n) {
            seen.push_back(n);
            return true;
        });
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"ICharts.DBF", "ICharts.dbt", "empty.twi", "params.dbf"}));
    EXPECT_NO_THROW(VerifyArchive(zip, written));
    EXPECT_EQ(written[0].size, 300000u);
    // Its directory lists the same files and sizes without expanding them.
    const auto listed = ListArchiveDirectory(zip);
    ASSERT_EQ(listed.size(), written.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].name, written[i].name);
        EXPECT_EQ(listed[i].size, written[i].size) << listed[i].name;
        EXPECT_TRUE(listed[i].regularFile);
    }

    // Another program reads it as a plain deflated ZIP with the names as they are.
    const std::string script = "import zipfile,sys\n"
                               "z=zipfile.ZipFile(sys.argv[1])\n"
                               "assert z.testzip() is None\n"
                               "for i in z.infolist(): print(i.filename, i.file_size, i.compress_type)\n";
    WriteFile(root_ / "check.py", script);
    // std::system gives 0 only when the script exits with status 0, so a failed assert in it fails
    // this test; 8 in the expected output is the ZIP method number for deflate.
    const std::string cmd = "/usr/bin/python3 " + (root_ / "check.py").string() + " " + zip + " > "
        + (root_ / "out.txt").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(ReadFile(root_ / "out.txt"),
              "ICharts.DBF 300000 8\nICharts.dbt 70000 8\nempty.twi 0 8\nparams.dbf 900 8\n");

    const fs::path target = root_ / "restore";
    fs::create_directory(target);
    // A file already in the target must be replaced by the archived bytes.
    WriteFile(target / "params.dbf", "old");
    EXPECT_EQ(ExpandArchive(zip, target.string()).size(), 4u);
    for (const std::string& name : ListFolder(source_.string()))
        EXPECT_EQ(ReadFile(target / name), ReadFile(source_ / name)) << name;
    EXPECT_EQ(ListFolder(target.string()).size(), 4u) << "no temporary file left behind";
}

TEST_F(ArchiveTest, FullMediumAtAnyOffsetFailsWithTheReason)
{
    // The whole archive is about 109 000 bytes: full in the headers, in the data
    // of the first and the second file, and in the central directory.
    for (std::uint64_t capacity : {0ull, 1ull, 30ull, 65536ull, 100000ull, 109300ull}) {
        // Each capacity gets its own file, since FileOutput refuses a path that exists.
        const std::string zip = (root_ / ("full" + std::to_string(capacity) + ".zip")).string();
        TestOutput out(zip, capacity);
        try {
            WriteZip(out, Sources());
            ADD_FAILURE() << "no failure at " << capacity;
        } catch (const ArchiveError& e) {
            EXPECT_NE(std::string(e.what()).find("No space left"), std::string::npos) << e.what();
        }
        // offset_ equal to the capacity shows the writer reached the very limit before failing,
        // whichever part of the archive it was writing.
        EXPECT_EQ(out.offset_, capacity);
    }
}

TEST_F(ArchiveTest, VerifyFindsDamagedBytesAndMissingEntries)
{
    std::vector<ArchiveEntry> written;
    const std::string good = (root_ / "good.zip").string();
    {
        FileOutput out(good);
        written = WriteZip(out, Sources());
    }
    // Compressed data of each file, and a name in the central directory.
    const std::uint64_t nameInDirectory = ReadFile(good).rfind("ICharts.dbt");
    for (std::uint64_t at : std::initializer_list<std::uint64_t>{200, 5000, 90000, nameInDirectory}) {
        const std::string zip = (root_ / ("bad" + std::to_string(at) + ".zip")).string();
        TestOutput out(zip, UINT64_MAX, at);
        // The returned entries describe the source bytes, not the altered one, so verification has
        // to find the single changed byte in the file.
        const auto claimed = WriteZip(out, Sources());
        EXPECT_THROW(VerifyArchive(zip, claimed), ArchiveError) << "damage at " << at;
    }
    auto fewer = written;
    // An archive with one entry more than claimed must fail, as must a checksum off by one bit.
    fewer.pop_back();
    EXPECT_THROW(VerifyArchive(good, fewer), ArchiveError);
    auto otherCrc = written;
    otherCrc[1].crc ^= 1;
    EXPECT_THROW(VerifyArchive(good, otherCrc), ArchiveError);
}

TEST_F(ArchiveTest, CancelFromTheCallbackStopsWriting)
{
    const std::string zip = (root_ / "c.zip").string();
    FileOutput out(zip);
    int calls = 0;
    // The first call returns true and the second false, so the writer asks exactly twice and then
    // throws.
    EXPECT_THROW(WriteZip(out, Sources(), [&](const std::string&) { return ++calls < 2; }), ArchiveCancelled);
    EXPECT_EQ(calls, 2);
}

// Several files compressed at once and joined make the very archive one
// writer makes alone, and it expands to the files as they were: whatever
// the number of files, their sizes, or an entry that outgrows memory.
TEST_F(ArchiveTest, CompressingFilesAtOnceWritesTheSameBytes)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> fill;
        // Each count writes one archive; 1 comes first in every list so the single-writer bytes
        // are read before the others are compared to them.
        std::vector<unsigned> workers = {1, 2, 4};
    };
    const std::vector<Case> cases = {
        {"a database's tables", [](const fs::path&) {}},
        {"more files than are compressed ahead",
         [](const fs::path& folder) {
             for (int i = 0; i < 23; ++i)
                 WriteFile(folder / ("photo" + std::to_string(i) + ".jpg"), SampleBytes(1000 * i, 10 + i));
         }},
        {"a file that deflates badly past the memory kept for one entry",
         [](const fs::path& folder) {
             // 4608 KiB of noise from the generator's upper bits, which deflates poorly; only one
             // and four workers are run for it.
             std::string noise(4608 * 1024, '\0');
             unsigned x = 7;
             for (char& c : noise) {
                 x = x * 1103515245u + 12345u;
                 c = static_cast<char>(x >> 23);
             }
             WriteFile(folder / "customer.jpg", noise);
         },
         {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each fill adds to the same source folder without clearing it, so later cases also
        // archive the earlier cases' files.
        c.fill(source_);
        std::string alone;
        for (unsigned workers : c.workers) {
            const std::string zip = (root_ / ("w" + std::to_string(workers) + ".zip")).string();
            // Names repeat across cases and FileOutput refuses an existing file, so the previous
            // case's archive is removed first.
            fs::remove(zip);
            std::vector<std::string> seen;
            std::vector<ArchiveEntry> written;
            {
                FileOutput out(zip);
                written = WriteZip(
                    out, Sources(),
                    [&](const std::string& n) {
                        seen.push_back(n);
                        return true;
                    },
                    workers);
            }
            EXPECT_EQ(seen, ListFolder(source_.string())) << workers << " at once";
            EXPECT_NO_THROW(VerifyArchive(zip, written)) << workers << " at once";
            if (workers == 1) {
                alone = ReadFile(zip);
                continue;
            }
            // The archive must match the single writer's byte for byte, whatever the number of
            // workers.
            EXPECT_TRUE(ReadFile(zip) == alone) << workers << " at once";
            const fs::path target = root_ / ("restore" + std::to_string(workers));
            fs::remove_all(target);
            fs::create_directory(target);
            ExpandArchive(zip, target.string(), {}, false);
            EXPECT_EQ(ListFolder(target.string()), ListFolder(source_.string()));
            for (const std::string& name : ListFolder(source_.string()))
                EXPECT_TRUE(ReadFile(target / name) == ReadFile(source_ / name)) << name;
        }
    }
}

// A file that cannot be read, and the user's Skip, stop the writing at that
// file while the others are being compressed; nothing waits on a worker.
TEST_F(ArchiveTest, AFailureOrCancelWhileFilesAreCompressedAtOnceStopsThere)
{
    for (int i = 0; i < 12; ++i)
        WriteFile(source_ / ("t" + std::to_string(i) + ".dbf"), SampleBytes(50000, 40 + i));
    std::vector<ArchiveSource> files = Sources();
    // Sources is sorted, so index 5 is t1.dbf: the name stays, but its path now leads to a file
    // that does not exist.
    files[5].path = (root_ / "gone.dbf").string();
    {
        FileOutput out((root_ / "f.zip").string());
        std::vector<std::string> seen;
        try {
            WriteZip(
                out, files,
                [&](const std::string& n) {
                    seen.push_back(n);
                    return true;
                },
                4);
            ADD_FAILURE() << "a missing file was archived";
        } catch (const ArchiveError& e) {
            EXPECT_NE(std::string(e.what()).find("gone.dbf"), std::string::npos) << e.what();
        }
        // Only the five entries before it reach the callback, and the error names the missing
        // path.
        EXPECT_EQ(seen.size(), 5u);
    }
    FileOutput out((root_ / "s.zip").string());
    int calls = 0;
    // ++calls < 3 is false on the third call, so even with four workers the cancel comes at the
    // third name.
    EXPECT_THROW(WriteZip(out, Sources(), [&](const std::string&) { return ++calls < 3; }, 4), ArchiveCancelled);
    EXPECT_EQ(calls, 3);
}

TEST_F(ArchiveTest, FileOutputRefusesAnExistingFile)
{
    WriteFile(root_ / "there.zip", "x");
    // The existing file must keep its content after the refusal.
    EXPECT_THROW(FileOutput((root_ / "there.zip").string()), ArchiveError);
    EXPECT_EQ(ReadFile(root_ / "there.zip"), "x");
}

// An archive from elsewhere with entries that must never leave the target
// folder or become anything but a plain file.
TEST_F(ArchiveTest, ExpandWritesBaseNamesOnlyAndSkipsEverythingElse)
{
    const std::string zip = (root_ / "odd.zip").string();
    {
        // Written with libarchive directly, so entries can carry folders, absolute and parent
        // paths, a directory and a symlink.
        archive* a = archive_write_new();
        archive_write_set_format_zip(a);
        ASSERT_EQ(archive_write_open_filename(a, zip.c_str()), ARCHIVE_OK);
        auto add = [&](const char* name, unsigned type, const std::string& data, const char* link = nullptr) {
            archive_entry* e = archive_entry_new();
            archive_entry_set_pathname(e, name);
            archive_entry_set_filetype(e, type);
            archive_entry_set_perm(e, 0644);
            // Only regular files announce a size, so each header agrees with the data written
            // after it.
            archive_entry_set_size(e, type == AE_IFREG ? static_cast<la_int64_t>(data.size()) : 0);
            if (link)
                archive_entry_set_symlink(e, link);
            archive_write_header(a, e);
            if (type == AE_IFREG)
                archive_write_data(a, data.data(), data.size());
            archive_entry_free(e);
        };
        add("deep/folder/a.dbf", AE_IFREG, "aaa");
        add("../b.dbf", AE_IFREG, "bbb");
        add("/etc/c.dbf", AE_IFREG, "ccc");
        add("sub/", AE_IFDIR, "");
        add("link.dbf", AE_IFLNK, "", "/etc/passwd");
        add("..", AE_IFREG, "x");
        add("dots/.", AE_IFREG, "y");
        add("zero.dbf", AE_IFREG, "");
        archive_write_close(a);
        archive_write_free(a);
    }
    const fs::path target = root_ / "t";
    fs::create_directory(target);
    // Folders are dropped from each path; the directory, the symlink and the '..' and '.' names
    // are skipped; the empty file is still written.
    EXPECT_EQ(ExpandArchive(zip, target.string()),
              (std::vector<std::string>{"a.dbf", "b.dbf", "c.dbf", "zero.dbf"}));
    EXPECT_EQ(ListFolder(target.string()), (std::vector<std::string>{"a.dbf", "b.dbf", "c.dbf", "zero.dbf"}));
    EXPECT_EQ(ReadFile(target / "b.dbf"), "bbb");
    // The '../' entry must land inside the target, not beside it.
    EXPECT_FALSE(fs::exists(root_ / "b.dbf"));
    EXPECT_FALSE(fs::exists(target / "sub"));
}

// A level-0 LHA archive as older versions wrote them (stored, "-lh0-").
std::string LhaArchive(const std::vector<std::pair<std::string, std::string>>& files)
{
    // A reflected 16-bit CRC with polynomial 0xA001, computed bit by bit.
    auto crc16 = [](const std::string& data) {
        unsigned crc = 0;
        for (unsigned char c : data) {
            crc ^= c;
            for (int i = 0; i < 8; ++i)
                crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        }
        return crc;
    };
    auto le32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    std::string out;
    for (const auto& [name, data] : files) {
        std::string h;
        h += "-lh0-";
        // Compressed and original sizes are equal because the method stores the data as is.
        le32(h, static_cast<std::uint32_t>(data.size()));
        le32(h, static_cast<std::uint32_t>(data.size()));
        le32(h, (0x5021u << 16) | 0x0000u);  // 1 January 2020
        h += static_cast<char>(0x20);
        h += static_cast<char>(0);  // level 0
        // The name length takes one byte, so names must stay under 256 bytes; the header's own
        // length below has the same bound.
        h += static_cast<char>(name.size());
        h += name;
        const unsigned crc = crc16(data);
        h += static_cast<char>(crc & 0xff);
        h += static_cast<char>(crc >> 8);
        // Each header is preceded by its length and by the low byte of the sum of its bytes.
        unsigned sum = 0;
        for (unsigned char c : h)
            sum += c;
        out += static_cast<char>(h.size());
        out += static_cast<char>(sum & 0xff);
        out += h;
        out += data;
    }
    // A zero length byte ends the archive.
    out += '\0';
    return out;
}

TEST_F(ArchiveTest, LegacyLhaArchiveIsToldApartByContentAndExpands)
{
    // Named .zip as the old versions named them.
    const fs::path lha = root_ / "old_backup.zip";
    WriteFile(lha, LhaArchive({{"CREWS.DBF", "crew bytes"}, {"ICHARTS.DBF", SampleBytes(5000, 9)}}));
    // The LHA headers must be found by content, though the file name ends in .zip.
    const auto entries = ListArchive(lha.string());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "CREWS.DBF");
    EXPECT_EQ(entries[1].size, 5000u);
    const auto listed = ListArchiveDirectory(lha.string());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, "CREWS.DBF");
    EXPECT_EQ(listed[0].size, 10u);
    EXPECT_EQ(listed[1].size, 5000u);
    const fs::path target = root_ / "lha";
    fs::create_directory(target);
    EXPECT_EQ(ExpandArchive(lha.string(), target.string()),
              (std::vector<std::string>{"CREWS.DBF", "ICHARTS.DBF"}));
    EXPECT_EQ(ReadFile(target / "ICHARTS.DBF"), SampleBytes(5000, 9));

    // Text with no archive structure is refused by all three readers.
    WriteFile(root_ / "junk.zip", "this is no archive at all");
    EXPECT_THROW(ListArchive((root_ / "junk.zip").string()), ArchiveError);
    EXPECT_THROW(ListArchiveDirectory((root_ / "junk.zip").string()), ArchiveError);
    EXPECT_THROW(ExpandArchive((root_ / "junk.zip").string(), target.string()), ArchiveError);
}

// An older version's archive names a file beyond ASCII in the Windows code
// page: the archive still reads, under any locale, with that name in UTF-8.
TEST_F(ArchiveTest, LegacyLhaNamesInTheWindowsCodePageReadUnderEveryLocale)
{
    const ProcessLocaleKept keep;
    const fs::path lha = root_ / "old_backup.zip";
    // The first name holds one byte beyond ASCII; name is the two-byte UTF-8 form expected back.
    WriteFile(lha, LhaArchive({{"M\xfcller Lageplan.bmp", "picture"}, {"CREWS.DBF", "crew bytes"}}));
    const std::string name = "M\xc3\xbcller Lageplan.bmp";
    for (const char* locale : {"C", "C.UTF-8", "de_DE.ISO-8859-1"}) {
        SCOPED_TRACE(locale);
        // A locale not installed here is skipped; the others still run.
        if (!std::setlocale(LC_ALL, locale))
            continue;
        // A throw becomes a failure tagged with the locale by SCOPED_TRACE, and the loop goes on;
        // a failed ASSERT still ends the whole test.
        try {
            const auto entries = ListArchive(lha.string());
            ASSERT_EQ(entries.size(), 2u);
            EXPECT_EQ(entries[0].name, name);
            const auto listed = ListArchiveDirectory(lha.string());
            ASSERT_EQ(listed.size(), 2u);
            EXPECT_EQ(listed[0].name, name);
            const fs::path target = root_ / (std::string("x") + locale);
            fs::create_directory(target);
            EXPECT_EQ(ExpandArchive(lha.string(), target.string()), (std::vector<std::string>{name, "CREWS.DBF"}));
            EXPECT_EQ(ReadFile(target / "CREWS.DBF"), "crew bytes");
        } catch (const ArchiveError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

}  // namespace

// Names with letters beyond ASCII are stored as UTF-8 and come back byte for
// byte whatever locale the process runs under: a backup made under one
// LANG is restored under another.
TEST_F(ArchiveTest, NonAsciiNamesRoundTripUnderEveryProcessLocale)
{
    const ProcessLocaleKept keep;
    const std::string mueller = "M\xc3\xbcller.dbf";    // Müller.dbf
    const std::string strasse = "Stra\xc3\x9f" "e.dbt";  // Straße.dbt
    const fs::path folder = root_ / "Stra\xc3\x9f" "e";
    fs::create_directory(folder);
    WriteFile(folder / mueller, SampleBytes(4000, 5));
    WriteFile(folder / strasse, "memo");
    for (const char* locale : {"C", "POSIX", "C.UTF-8", "de_DE.UTF-8", "de_DE.ISO-8859-1"}) {
        SCOPED_TRACE(locale);
        if (!std::setlocale(LC_ALL, locale))
            continue;  // not installed here: the others still run
        const std::string tag = std::string(locale) == "POSIX" ? "posix" : locale;
        const fs::path zip = root_ / (tag + ".zip");
        std::vector<ArchiveEntry> written;
        {
            FileOutput out(zip.string());
            // The source folder's own name is UTF-8 too, so the paths as well as the names go
            // beyond ASCII.
            written = WriteZip(out, {{mueller, (folder / mueller).string()}, {strasse, (folder / strasse).string()}});
        }
        ASSERT_EQ(written.size(), 2u);
        EXPECT_EQ(written[0].name, mueller);
        EXPECT_NO_THROW(VerifyArchive(zip.string(), written));
        const auto listed = ListArchiveDirectory(zip.string());
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_EQ(listed[0].name, mueller);
        EXPECT_EQ(listed[1].name, strasse);
        // The archive itself holds the UTF-8 bytes of each name.
        EXPECT_NE(ReadFile(zip).find(strasse), std::string::npos);
        const fs::path target = root_ / ("M\xc3\xbcller-" + tag);
        fs::create_directory(target);
        EXPECT_EQ(ExpandArchive(zip.string(), target.string()), (std::vector<std::string>{mueller, strasse}));
        EXPECT_TRUE(ReadFile(target / mueller) == SampleBytes(4000, 5));
        EXPECT_EQ(ListFolder(target.string()), (std::vector<std::string>{mueller, strasse}));
    }
}

// A file beside the tables whose name is not UTF-8 (made under a Latin-1
// desktop) is backed up under that name read as Latin-1, and the archive
// reads back whole.
TEST_F(ArchiveTest, ANameThatIsNotUtf8IsStoredAsLatin1Letters)
{
    const ProcessLocaleKept keep;
    const std::string latin1 = "M\xfcller \xdf.bmp";                 // Müller ß.bmp in Latin-1
    const std::string stored = "M\xc3\xbcller \xc3\x9f.bmp";  // the same in UTF-8
    WriteFile(source_ / latin1, "BM picture");
    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        if (!std::setlocale(LC_ALL, locale))
            continue;
        const fs::path zip = root_ / (std::string(locale) + "-latin1.zip");
        std::vector<ArchiveEntry> written;
        {
            FileOutput out(zip.string());
            // One worker under C and four under C.UTF-8, so both writing paths meet the name.
            written = WriteZip(out, Sources(), {}, std::string(locale) == "C" ? 1 : 4);
        }
        std::vector<std::string> names;
        for (const ArchiveEntry& e : written)
            names.push_back(e.name);
        // The converted name sorts third: 'M' comes after 'I' and before lower-case 'e' by byte
        // value.
        EXPECT_EQ(names, (std::vector<std::string>{"ICharts.DBF", "ICharts.dbt", stored, "empty.twi", "params.dbf"}));
        EXPECT_NO_THROW(VerifyArchive(zip.string(), written));
        EXPECT_EQ(ListArchiveDirectory(zip.string())[2].name, stored);
    }
}
