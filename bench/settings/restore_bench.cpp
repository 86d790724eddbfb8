// "Smart restore" of a 50 MB backup into a schedule database that lacks
// 20,000 of its schedule records (expansion, checks, the merge into staged
// copies, the swap), and "Empty database" on the same 50 MB.
//
// The restore is measured beside its floor, in the same iterations: the
// archive extracted by libarchive alone, then its files copied into another
// folder and each flushed to disk. "floor_ms" is the floor's mean and
// "x_floor" the restore's mean over it.
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/layouts/layouts.h"
#include "data/services/userinterface.h"
#include "support/recordinguserinterface.h"
#include "platform/archive/archive.h"
#include "platform/db/table.h"
#include "platform/db/tableops.h"
#include "settings/emptydatabase.h"
#include "settings/restore.h"

namespace fs = std::filesystem;
using namespace tw;

namespace {

constexpr std::uintmax_t kDatabaseBytes = 50ull * 1024 * 1024;
// Also the value of the "appended" counter below, which reports this constant rather than counting
// the records the restore adds.
constexpr int kMissingRecords = 20000;

// Only the files directly in the folder are summed, so the archive and other subfolders under the
// root never count towards a database's size.
std::uintmax_t FolderSize(const std::string& folder)
{
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file())
            total += e.file_size();
    return total;
}

std::string TempFolder(const char* prefix)
{
    // mkdtemp fills in the six X's in place inside the string's own buffer, so the returned string
    // is the name of the folder it created.
    std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
    return ::mkdtemp(pattern.data());
}

// The schedule database with 50 MB of schedule items with notes (the
// backup), and the same without its last 20,000 items (the live database).
struct Databases {
    // Every other path lives under root, so removing root in the destructor removes the backup,
    // the live copy, the archive and any benchmark work folders left there.
    std::string root, backup, live, archive;
    // Counts the appended items; CHARTSID runs from 1 to items, so it is also the highest key in
    // the backup.
    int items = 0;
    Databases()
    {
        root = TempFolder("twrestorebench");
        backup = root + "/backup";
        live = root + "/live";
        fs::create_directories(backup);
        for (const data::TableLayout& layout : data::Layouts(data::Database::Scheduler))
            db::CreateTable(backup, layout.fileName, layout.fields, layout.indexes, true);
        db::Table t;
        t.setFolder(backup);
        t.setTableName("ICharts.DBF");
        t.open();
        // Fixed seed for a 32-bit linear congruential generator (unsigned wrap-around), so every
        // run writes the same texts and numbers.
        unsigned x = 20261211;
        // The size is checked only between batches of a thousand, so the backup ends at or past 50
        // MiB by at most one batch.
        while (FolderSize(backup) < kDatabaseBytes) {
            db::WriteBatch batch;
            for (int i = 0; i < 1000; ++i) {
                x = x * 1103515245u + 12345u;
                t.append();
                t.fieldByName("CHARTSID").setAsInteger(++items);
                t.fieldByName("DESC").setAsString("Task " + std::to_string(items) + " of job "
                                                  + std::to_string(x % 7919));
                // Hours in quarter steps from 0 to 999.75; for example, 1234 from the generator
                // gives 308.5.
                t.fieldByName("HOURS").setAsFloat((x >> 8) % 4000 / 4.0);
                t.fieldByName("NOTES").setAsString("Call " + std::to_string(x % 100000)
                                                   + " before arriving; the key is with the neighbour at "
                                                   + std::to_string((x >> 9) % 300));
                t.post();
            }
            batch.commit();
        }
        t.close();
        // The archive sits in root rather than in backup, so ListFolder(backup) does not pick it
        // up as a source.
        archive = root + "/backup.zip";
        // Named whole: libarchive's own struct archive makes "archive::"
        // ambiguous beside `using namespace tw`, and clang says so.
        std::vector<tw::archive::ArchiveSource> sources;
        for (const std::string& name : tw::archive::ListFolder(backup))
            sources.push_back({name, backup + "/" + name});
        tw::archive::FileOutput out(archive);
        tw::archive::WriteZip(out, sources);
        out.Finish();

        // The live database starts as a copy of the backup's table files and then loses its tail.
        fs::copy(backup, live);
        db::Table l;
        l.setFolder(live);
        l.setTableName("ICharts.DBF");
        l.open();
        db::WriteBatch batch;
        // last() is called again after each delete, and deleting stops once recordCount is down to
        // items minus 20,000; with 500,000 items that leaves 480,000. The bof test ends the loop
        // if the table runs out of records first.
        for (l.last(); !l.bof() && l.recordCount() > items - kMissingRecords;) {
            l.deleteRecord();
            l.last();
        }
        batch.commit();
        l.close();
        // Packing runs after close, once the table is no longer open through l.
        db::PackTable(live, "ICharts.DBF");
    }
    ~Databases() { fs::remove_all(root); }
};

// Built on first use, outside any timed loop, and shared by both benchmarks. Each benchmark works
// on its own copy, so neither changes the fixture. The destructor runs at program exit.
const Databases& Fixture()
{
    static const Databases d;
    return d;
}

// Loops over short writes until every byte is written. A write that returns zero or fails throws
// instead of looping forever.
void WriteWhole(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            throw std::runtime_error("write failed");
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// The least any restore of the archive must do: expand it, and write its
// files once more where they go, durably.
void RestoreFloor(const std::string& archivePath, const std::string& expandTo, const std::string& copyTo)
{
    fs::create_directories(expandTo);
    fs::create_directories(copyTo);
    ::archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    // 256 KiB read blocks, the same size as the buffer used below.
    if (archive_read_open_filename(a, archivePath.c_str(), 256 * 1024) != ARCHIVE_OK)
        throw std::runtime_error("cannot open the archive");
    std::vector<char> buffer(256 * 1024);
    std::vector<std::string> names;
    archive_entry* entry = nullptr;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        // Only the last path component is kept, so every entry lands directly in expandTo.
        const std::string name = fs::path(archive_entry_pathname(entry)).filename().string();
        const int fd = ::open((expandTo + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (la_ssize_t n; (n = archive_read_data(a, buffer.data(), buffer.size())) > 0;)
            WriteWhole(fd, buffer.data(), static_cast<std::size_t>(n));
        ::close(fd);
        // Names are collected so that the second pass copies exactly the files the archive held.
        names.push_back(name);
    }
    archive_read_free(a);
    // Only the copies are flushed with fsync; the expanded files are written without one.
    for (const std::string& name : names) {
        const int in = ::open((expandTo + "/" + name).c_str(), O_RDONLY);
        const int out = ::open((copyTo + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;)
            WriteWhole(out, buffer.data(), static_cast<std::size_t>(n));
        ::fsync(out);
        ::close(out);
        ::close(in);
    }
}

// Wall-clock time from a steady clock, so changes to the system time cannot skew it.
double MillisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Answers every question with yes, reports no chart conversion and no table upgrade, and gives the
// restore folder as the program folder as well.
class QuietRestoreHost : public settings::RestoreHost {
public:
    std::string archive, restore, database;
    std::string SelectedBackupFile() const override { return archive; }
    std::string RestoreFolder() const override { return restore; }
    std::string DatabaseFolder() const override { return database; }
    std::string ProgramFolder() const override { return restore; }
    bool SharedTablesUsable() const override { return true; }
    bool Question(const std::string&, const std::string&) override { return true; }
    bool& TablesBusy() override { return busy_; }
    bool busy_ = false;
    void SetBackingUp(bool) override {}
    void CloseAllTables() override {}
    void OpenAllTables() override {}
    bool ConvertChartsTable(const std::string&) override { return false; }
    void PullChartUpdates(bool) override {}
    void ReindexDatabase() override {}
    bool TableUpgraded() const override { return false; }
    void RebuildCrewIndex() override {}
    void ShowRestoredCalendar() override {}
    void RefreshAfterRestore() override {}
    void SetCustomersLabel(const std::string&) override {}
    void CloseMainWindow() override {}
};

void BM_SmartRestore50MB(benchmark::State& state)
{
    const Databases& d = Fixture();
    QuietRestoreHost host;
    host.archive = d.archive;
    host.restore = TempFolder("twrestorefolder");
    // Rebuilt from the live copy before each iteration, so every restore starts from a database
    // lacking the same 20,000 records.
    host.database = d.root + "/work";
    data::RecordingUserInterface ui;
    const std::string floorRoot = d.root + "/floor";
    double restoreMs = 0, floorMs = 0;
    for (auto _ : state) {
        // The reset and the floor run while benchmark timing is paused; the floor is timed only by
        // its own clock.
        state.PauseTiming();
        fs::remove_all(host.database);
        fs::copy(d.live, host.database);
        fs::remove_all(floorRoot);
        floorMs += MillisecondsOf([&] { RestoreFloor(d.archive, floorRoot + "/expanded", floorRoot + "/copy"); });
        fs::remove_all(floorRoot);
        ::sync();  // neither run inherits the other's dirty pages
        state.ResumeTiming();
        // The restore is timed by its own clock as well, so x_floor compares two measurements made
        // the same way.
        restoreMs += MillisecondsOf([&] {
            if (settings::SmartRestore(host, ui).RestoreClick() != settings::RestoreOutcome::Completed)
                state.SkipWithError(ui.Messages.empty() ? "failed" : ui.Messages.back().text.c_str());
        });
    }
    state.counters["floor_ms"] = floorMs / static_cast<double>(state.iterations());
    // A ratio of totals over the same number of iterations, which equals the ratio of the means;
    // for example, 3,000 ms against 1,200 ms gives 2.5.
    state.counters["x_floor"] = restoreMs / floorMs;
    state.counters["archive_MB"] = static_cast<double>(fs::file_size(d.archive)) / (1024 * 1024);
    // Measured after the last restore, so this is the size of the restored database.
    state.counters["database_MB"] = static_cast<double>(FolderSize(host.database)) / (1024 * 1024);
    state.counters["appended"] = kMissingRecords;
    // The restore folder is shared by all iterations and removed only here.
    fs::remove_all(host.restore);
    fs::remove_all(host.database);
}
BENCHMARK(BM_SmartRestore50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

class QuietEmptyHost : public settings::EmptyDatabaseHost {
public:
    // Owns the tables handed out by name; at() throws for a name that was never added.
    std::map<std::string, std::unique_ptr<db::Table>> components;
    bool Question(const std::string&, const std::string&) override { return true; }
    bool SharedTablesUsable() const override { return true; }
    db::Table& Component(const std::string& name) override { return *components.at(name); }
    void SetCalendarPanelEnabled(bool) override {}
    void SaveAndClearAllocations(bool) override {}
    bool UpdateAccessRecord(bool) override { return true; }
    void RefreshTables() override {}
    void SetChangeCounter(float) override {}
    void ShowDefaultCalendar() override {}
    void ReindexDatabase() override {}
    void ShowEmptyScreens() override {}
    bool& TablesBusy() override { return busy_; }
    bool busy_ = false;
};

void BM_EmptyDatabase50MB(benchmark::State& state)
{
    const Databases& d = Fixture();
    const std::string work = d.root + "/empty";
    data::RecordingUserInterface ui;
    for (auto _ : state) {
        state.PauseTiming();
        QuietEmptyHost host;
        fs::remove_all(work);
        // Each iteration starts from a fresh copy of the full backup, because emptying changes the
        // tables it works on.
        fs::copy(d.backup, work);
        // The three Parameters tables get empty copies under a "w" prefix. The mapping below
        // points their components at these copies instead of the scheduler's files of the same
        // names.
        for (const char* file : {"Charts.DBF", "Tasks.DBF", "printer.dbf"}) {
            const data::TableLayout* layout = data::FindLayout(data::Database::Parameters, file);
            db::CreateTable(work, "w" + std::string(file), layout->fields, layout->indexes, true);
        }
        auto add = [&](const std::string& component, const std::string& file) {
            auto t = std::make_unique<db::Table>();
            t->setFolder(work);
            t->setTableName(file);
            host.components[component] = std::move(t);
        };
        for (const settings::EmptiedTable& t : settings::EmptiedTableList()) {
            const bool program = std::string(t.file) == "Charts.DBF" || std::string(t.file) == "Tasks.DBF"
                || std::string(t.file) == "printer.dbf";
            add(t.component, program ? "w" + std::string(t.file) : t.file);
        }
        // Not part of EmptiedTableList, so it is added by hand.
        add("MyCompanyTable", "mycomp.dbf");
        state.ResumeTiming();
        if (settings::EmptyDatabase(host, ui).EmptyDatabaseClick() != settings::EmptyOutcome::Completed) {
            state.SkipWithError(ui.Messages.empty() ? "failed" : ui.Messages.back().text.c_str());
            // After a failure the loop stops, because the work folder is no longer in a state to
            // reuse.
            break;
        }
        state.PauseTiming();
        // The tables are destroyed with timing paused, so their teardown is not part of the
        // measured time.
        host.components.clear();
        state.ResumeTiming();
    }
    // The size of the source backup, since the work copy has been emptied by now.
    state.counters["database_MB"] = static_cast<double>(FolderSize(d.backup)) / (1024 * 1024);
    state.counters["records"] = d.items;
    fs::remove_all(work);
}
BENCHMARK(BM_EmptyDatabase50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
