// A power cut during or after a write, replayed (powercut.h): every state
// the disk may be left in is opened by a reader that may not write, then by
// a writer (which finishes what it finds), and a sample of the finished
// tables by python3-dbfread. Each must read as the tables stood before the
// write in progress or after it, every table of a batch alike, never as
// anything else, and none may be refused: this program's own steps cut off
// by a power cut are never damage. Acknowledged writes must survive.
//
// The default run tries a seeded sample (a few seconds for all of them);
// TW_POWERCUT_SWEEP=<factor> tries that many times more states per crash
// point, for a longer sweep by hand.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "db_test_util.h"
#include "failing_fs.h"
#include "powercut.h"

using namespace tw::db;
using namespace tw::db::test;
namespace fs = std::filesystem;

namespace {

struct Counts {
    int tried = 0, old = 0, fresh = 0, reported = 0, reportedOverSound = 0, wrong = 0;
    std::vector<std::string> faults;  // the first few, for the failure message
};

struct Scenario {
    std::string name;
    std::vector<std::string> tables;
    std::function<void(const std::string&)> setup;
    std::vector<std::function<void(const std::string&)>> steps;  // each one acknowledged write
    // False: the steps' writes are left unflushed on purpose, and a power
    // cut may take any of them back; each state must still read as the
    // tables stood before a step or after it.
    bool acknowledged = true;
    // The states a replay must find (a short write leaves fewer).
    int fewestStates = 21;
};

// Everything a cursor shows of a table, field by field.
std::string Dump(const std::string& folder, const std::string& table, bool readOnly)
{
    Table t;
    t.setReadOnly(readOnly);
    OpenTable(t, folder, table);
    std::string out = std::to_string(t.recordCount()) + "\n";
    for (t.first(); !t.eof(); t.next()) {
        for (int i = 0; i < t.fieldCount(); ++i)
            out += t.field(i).asString() + "|";
        out += "\n";
    }
    return out;
}

std::string DumpAll(const std::string& folder, const std::vector<std::string>& tables, bool readOnly)
{
    std::string out;
    for (const auto& t : tables)
        out += t + ":\n" + Dump(folder, t, readOnly);
    return out;
}

std::uint64_t StateKey(const DiskState& state, int acknowledged)
{
    std::uint64_t h = 1469598103934665603ULL ^ static_cast<std::uint64_t>(acknowledged);
    for (const auto& [name, bytes] : state) {
        for (char c : name)
            h = (h ^ static_cast<std::uint8_t>(c)) * 1099511628211ULL;
        h = (h ^ 0xFF) * 1099511628211ULL;
        for (std::uint8_t b : bytes)
            h = (h ^ b) * 1099511628211ULL;
        h = (h ^ bytes.size()) * 1099511628211ULL;
    }
    return h;
}

void PutState(const std::string& folder, const DiskState& state)
{
    for (const auto& e : fs::directory_iterator(folder))
        fs::remove(e.path());
    // One time for every file: the engine may judge a journal by whether it
    // is older than its table, and a power cut keeps no order of such times.
    const struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    for (const auto& [name, bytes] : state) {
        WriteBytes(JoinPath(folder, name), bytes);
        ::utimensat(AT_FDCWD, JoinPath(folder, name).c_str(), times, 0);
    }
}

DiskState TakeState(const std::string& folder)
{
    DiskState s;
    for (const auto& e : fs::directory_iterator(folder))
        s[e.path().filename().string()] = ReadBytes(e.path().string());
    return s;
}

bool EndsWithNoCase(const std::string& s, const std::string& tail)
{
    if (s.size() < tail.size())
        return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i])
            return false;
    return true;
}

// The .dbf and .dbt files of the tables.
DiskState TableFilesOf(const DiskState& state)
{
    DiskState out;
    for (const auto& [name, bytes] : state)
        if (EndsWithNoCase(name, ".dbf") || EndsWithNoCase(name, ".dbt"))
            out[name] = bytes;
    return out;
}

// What python3-dbfread reads in each table of the folders, by "folder/table".
std::map<std::string, std::string> DbfReadAll(const std::vector<std::string>& dbfs)
{
    std::string command = std::string("/usr/bin/python3 ") + TW_DB_TEST_DIR + "/powercut_read.py";
    for (const auto& d : dbfs)
        command += " '" + d + "'";
    command += " 2>&1";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        ::pclose(p);
    }
    std::map<std::string, std::string> by;
    std::istringstream in(out);
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0)
            current = line.substr(3);
        else
            by[current] += line + "\n";
    }
    return by;
}

Counts Replay(const Scenario& s)
{
    TempDir dir, dbfread;
    FailingFs unflushed;  // the replay needs no durability
    unflushed.skipFlushes = true;
    SetFileSystem(&unflushed);
    s.setup(dir.path());
    SetFileSystem(nullptr);
    std::vector<std::string> versions{DumpAll(dir.path(), s.tables, true)};
    std::vector<DiskState> versionFiles{TableFilesOf(TakeState(dir.path()))};
    PowerCutRecorder rec(dir.path());
    SetFileSystem(&rec);
    for (const auto& step : s.steps) {
        step(dir.path());
        if (s.acknowledged)
            rec.acknowledge();
        SetFileSystem(nullptr);
        versions.push_back(DumpAll(dir.path(), s.tables, true));
        versionFiles.push_back(TableFilesOf(TakeState(dir.path())));
        SetFileSystem(&rec);
    }
    SetFileSystem(nullptr);

    const char* sweep = std::getenv("TW_POWERCUT_SWEEP");
    const int factor = sweep ? std::max(1, std::atoi(sweep)) : 1;
    Counts c;
    std::set<std::uint64_t> seen;
    std::vector<std::pair<std::string, int>> dbfreadStates;  // a folder, the version it read as
    PowerCutStates states(rec);
    SetFileSystem(&unflushed);
    for (std::size_t k = 0; k < states.crashPoints(); ++k) {
        const int acked = states.acknowledgedBefore(k);
        const int top = s.acknowledged ? std::min<int>(acked + 1, static_cast<int>(versions.size()) - 1)
                                       : static_cast<int>(versions.size()) - 1;
        states.forEachState(k, 7, 48ULL * factor, 10 * factor, [&](const DiskState& state) {
            if (!seen.insert(StateKey(state, acked)).second)
                return;
            ++c.tried;
            bool sound = true;
            for (const auto& [name, bytes] : TableFilesOf(state)) {
                bool known = false;
                for (const auto& v : versionFiles) {
                    auto it = v.find(name);
                    known = known || (it != v.end() && it->second == bytes);
                }
                sound = sound && known;
            }
            auto fault = [&](const std::string& what) {
                if (c.faults.size() < 4)
                    c.faults.push_back("after operation " + std::to_string(k) + " of "
                                       + std::to_string(rec.ops().size()) + ": " + what);
            };
            PutState(dir.path(), state);
            std::string seenBy[2];
            try {
                seenBy[0] = DumpAll(dir.path(), s.tables, true);
                seenBy[1] = DumpAll(dir.path(), s.tables, false);
            } catch (const DbError& e) {
                ++c.reported;
                if (sound) {
                    ++c.reportedOverSound;
                    fault(std::string("refused over sound tables: ") + e.what());
                }
                return;
            }
            int as[2] = {-1, -1};
            for (int r = 0; r < 2; ++r)
                for (int v = acked; v <= top; ++v)
                    if (seenBy[r] == versions[static_cast<std::size_t>(v)])
                        as[r] = v;
            if (as[0] < 0 || as[1] < 0) {
                ++c.wrong;
                fault(std::string(as[0] < 0 ? "the reader that may not write" : "the writer") + " read\n"
                      + seenBy[as[0] < 0 ? 0 : 1]);
                return;
            }
            ++(as[1] == top ? c.fresh : c.old);
            if (c.tried % 37 == 1 && dbfreadStates.size() < 12) {
                const std::string into = JoinPath(dbfread.path(), "s" + std::to_string(c.tried));
                fs::create_directory(into);
                for (const auto& [name, bytes] : TableFilesOf(TakeState(dir.path())))
                    WriteBytes(JoinPath(into, name), bytes);
                dbfreadStates.emplace_back(into, as[1]);
            }
        });
    }
    SetFileSystem(nullptr);

    // python3-dbfread reads a sample of the finished tables as it reads the
    // version our reader found there.
    std::vector<std::string> dbfs;
    for (std::size_t v = 0; v < versionFiles.size(); ++v) {
        const std::string into = JoinPath(dbfread.path(), "v" + std::to_string(v));
        fs::create_directory(into);
        for (const auto& [name, bytes] : versionFiles[v])
            WriteBytes(JoinPath(into, name), bytes);
    }
    auto dbfsOf = [&](const std::string& folder) {
        std::vector<std::string> out;
        for (const auto& [name, bytes] : TableFilesOf(TakeState(folder)))
            if (EndsWithNoCase(name, ".dbf"))
                out.push_back(JoinPath(folder, name));
        return out;
    };
    for (std::size_t v = 0; v < versionFiles.size(); ++v)
        for (const auto& d : dbfsOf(JoinPath(dbfread.path(), "v" + std::to_string(v))))
            dbfs.push_back(d);
    for (const auto& [folder, v] : dbfreadStates)
        for (const auto& d : dbfsOf(folder))
            dbfs.push_back(d);
    const auto read = DbfReadAll(dbfs);
    for (const auto& [folder, v] : dbfreadStates) {
        for (const auto& d : dbfsOf(folder)) {
            const std::string want =
                JoinPath(JoinPath(dbfread.path(), "v" + std::to_string(v)), FileNameOf(d));
            EXPECT_FALSE(read.count(d) == 0 || read.at(d).empty()) << d;
            EXPECT_EQ(read.count(d) ? read.at(d) : "", read.count(want) ? read.at(want) : "?")
                << "python3-dbfread reads " << d << " otherwise than the version it holds";
        }
    }
    return c;
}

void ExpectSound(const Scenario& s)
{
    const Counts c = Replay(s);
    std::printf("%s: %d states tried, %d old, %d new, %d reported (%d over sound tables), %d wrong\n",
                s.name.c_str(), c.tried, c.old, c.fresh, c.reported, c.reportedOverSound, c.wrong);
    std::string faults;
    for (const auto& f : c.faults)
        faults += f + "\n";
    EXPECT_EQ(c.reportedOverSound, 0);
    EXPECT_TRUE(c.reported == 0 && c.wrong == 0) << s.name << ":\n" << faults;
    EXPECT_GT(c.fresh, 0);
    EXPECT_GE(c.tried, s.fewestStates);
}

const std::vector<std::string> kChartTables = {"charts", "icharts", "icrews"};

std::vector<FieldDef> ChartFields()
{
    return {{"ID", FieldType::Float, 0, 0}, {"NAME", FieldType::Char, 60, 0}};
}

void AddChartRow(Table& t, double id, const std::string& name)
{
    t.append();
    t.fieldByName("ID").setAsFloat(id);
    t.fieldByName("NAME").setAsString(name);
    t.post();
}

// Three tables of twelve rows; with their record journals (as after the
// first add) or without (as new tables before their first).
void MakeCharts(const std::string& folder, bool journals)
{
    for (const auto& name : kChartTables) {
        CreateTable(folder, name, ChartFields());
        Table t;
        OpenTable(t, folder, name);
        for (int id = 1; id <= 12; ++id)
            AddChartRow(t, id, name + " row " + std::to_string(id));
    }
    if (!journals)
        for (const auto& name : kChartTables)
            fs::remove(JoinPath(folder, name + ".twr"));
}

// One task added: a row in each table, one batch.
void AddTask(const std::string& folder, double id)
{
    Table t[3];
    for (int i = 0; i < 3; ++i)
        OpenTable(t[i], folder, kChartTables[static_cast<std::size_t>(i)]);
    WriteBatch batch;
    for (int i = 0; i < 3; ++i)
        AddChartRow(t[i], id, "added " + std::to_string(id));
    batch.commit();
}

// What a push sends: rows changed in every table, rows added, a row removed.
void Push(const std::string& folder)
{
    Table t[3];
    for (int i = 0; i < 3; ++i)
        OpenTable(t[i], folder, kChartTables[static_cast<std::size_t>(i)]);
    WriteBatch batch;
    for (auto& table : t) {
        for (double id : {2.0, 5.0, 6.0, 11.0}) {
            ASSERT_TRUE(table.locate("ID", Value(id)));
            table.edit();
            table.fieldByName("NAME").setAsString("pushed " + std::to_string(static_cast<int>(id)));
            table.post();
        }
        AddChartRow(table, 13, "pushed new 13");
        AddChartRow(table, 14, "pushed new 14");
    }
    ASSERT_TRUE(t[0].locate("ID", Value(7.0)));
    t[0].deleteRecord();
    batch.commit();
}

// Records of some 770 bytes: every one crosses a sector boundary.
std::vector<FieldDef> WideFields()
{
    return {{"ID", FieldType::Float, 0, 0},
            {"VER", FieldType::Float, 0, 0},
            {"A", FieldType::Char, 250, 0},
            {"B", FieldType::Char, 250, 0},
            {"C", FieldType::Char, 250, 0}};
}

void SetWide(Table& t, double id, int version)
{
    t.fieldByName("ID").setAsFloat(id);
    t.fieldByName("VER").setAsFloat(version);
    for (const char* f : {"A", "B", "C"})
        t.fieldByName(f).setAsString(std::string(250, static_cast<char>('A' + version)));
}

void MakeWide(const std::string& folder)
{
    CreateTable(folder, "wide", WideFields());
    Table t;
    OpenTable(t, folder, "wide");
    for (int id = 1; id <= 4; ++id) {
        t.append();
        SetWide(t, id, 0);
        t.post();
    }
}

void EditWide(const std::string& folder, double id, int version)
{
    Table t;
    OpenTable(t, folder, "wide");
    ASSERT_TRUE(t.locate("ID", Value(id)));
    t.edit();
    SetWide(t, id, version);
    t.post();
}

std::vector<FieldDef> NoteFields()
{
    return {
        {"ID", FieldType::Float, 0, 0}, {"NAME", FieldType::Char, 20, 0}, {"NOTES", FieldType::Memo, 0, 0}};
}

void AddNote(Table& t, double id, const std::string& notes)
{
    t.append();
    t.fieldByName("ID").setAsFloat(id);
    t.fieldByName("NAME").setAsString("note " + std::to_string(static_cast<int>(id)));
    t.fieldByName("NOTES").setAsString(notes);
    t.post();
}

// A lock table as the schedule's: one record of a few bytes.
std::vector<FieldDef> FlagFields()
{
    return {{"ACCID", FieldType::Float, 0, 0},
            {"USE", FieldType::Logical, 0, 0},
            {"COUNT", FieldType::Smallint, 0, 0},
            {"UPDATE", FieldType::Float, 0, 0}};
}

void MakeFlag(const std::string& folder)
{
    CreateTable(folder, "flag", FlagFields());
    Table t;
    OpenTable(t, folder, "flag");
    t.append();
    t.fieldByName("ACCID").setAsFloat(7);
    t.fieldByName("USE").setAsBoolean(false);
    t.fieldByName("COUNT").setAsInteger(0);
    t.fieldByName("UPDATE").setAsFloat(1.1);
    t.post();
}

void SetFlag(const std::string& folder, bool use)
{
    Table t;
    OpenTable(t, folder, "flag");
    t.first();
    t.testAndSet(
        [use](Table& r) {
            r.fieldByName("USE").setAsBoolean(use);
            return true;
        },
        Table::Flush::Later);
}

}  // namespace

TEST(PowerCut, AnAddOverThreeTablesIsAllOrNothingAndNeverRefused)
{
    // The add of the tables: Charts, ICharts and ICrews in one batch,
    // a power cut anywhere up to the moment everything left reached the disk.
    ExpectSound({"add",
                 kChartTables,
                 [](const std::string& folder) {
                     MakeCharts(folder, true);
                     AddTask(folder, 100);
                 },
                 {[](const std::string& folder) { AddTask(folder, 101); }}});
    // The second add's journals are written over the first's, whose
    // clearing may not have reached the disk.
    ExpectSound({"add, add",
                 kChartTables,
                 [](const std::string& folder) { MakeCharts(folder, true); },
                 {[](const std::string& folder) { AddTask(folder, 101); },
                  [](const std::string& folder) { AddTask(folder, 102); }}});
    // The first add to new tables makes their record journals.
    ExpectSound({"first add",
                 kChartTables,
                 [](const std::string& folder) { MakeCharts(folder, false); },
                 {[](const std::string& folder) { AddTask(folder, 101); }}});
}

TEST(PowerCut, APushOverThreeTablesIsAllOrNothingAndNeverRefused)
{
    ExpectSound({"push",
                 kChartTables,
                 [](const std::string& folder) { MakeCharts(folder, true); },
                 {[](const std::string& folder) { Push(folder); }}});
}

// A push that rewrites every row of two tables of some 80 KB each: runs of
// rows long enough to be let go once in their journal and written to the
// table from what the journal gives back.
namespace {

const std::vector<std::string> kLargeTables = {"charts", "icharts"};

// Both large tables made with `rows` rows each.
void MakeLargeTables(const std::string& folder, int rows)
{
    for (const auto& name : kLargeTables) {
        CreateTable(folder, name, ChartFields());
        Table t;
        OpenTable(t, folder, name);
        WriteBatch batch;
        for (int id = 1; id <= rows; ++id)
            AddChartRow(t, id, name + " row " + std::to_string(id));
        batch.commit();
    }
}

// The rows up to `rows` of both large tables renamed in one batch.
void PushLargeTables(const std::string& folder, int rows, const std::string& round)
{
    Table t[2];
    WriteBatch batch;
    for (int i = 0; i < 2; ++i) {
        OpenTable(t[i], folder, kLargeTables[static_cast<std::size_t>(i)]);
        for (t[i].first(); !t[i].eof() && t[i].fieldByName("ID").asInteger() <= rows; t[i].next()) {
            t[i].edit();
            t[i].fieldByName("NAME").setAsString(round + std::to_string(t[i].fieldByName("ID").asInteger()));
            t[i].post();
        }
    }
    batch.commit();
}

}  // namespace

TEST(PowerCut, APushOfEveryRowOfTwoLargeTablesIsAllOrNothingAndNeverRefused)
{
    constexpr int kRows = 1200;
    ExpectSound({"push of every row",
                 kLargeTables,
                 [&](const std::string& folder) { MakeLargeTables(folder, kRows); },
                 {[&](const std::string& folder) { PushLargeTables(folder, kRows, "pushed "); }}});
}

// A short push after a long one: the old bytes the second lays past its
// journal's end land inside the first's journal, whose clearing a power cut
// may lose; and the first's own old bytes lie past its end while the second
// writes its journal over them.
TEST(PowerCut, AShortPushOverALongPushsJournalIsAllOrNothingAndNeverRefused)
{
    constexpr int kRows = 600;
    ExpectSound({"push of every row, push of a few",
                 kLargeTables,
                 [&](const std::string& folder) { MakeLargeTables(folder, kRows); },
                 {[&](const std::string& folder) { PushLargeTables(folder, kRows, "pushed "); },
                  [&](const std::string& folder) { PushLargeTables(folder, 40, "again "); }}});
}

TEST(PowerCut, EditsOfRecordsAcrossSectorsAreOldOrNewAndNeverRefused)
{
    ExpectSound({"edit",
                 {"wide"},
                 [](const std::string& folder) { MakeWide(folder); },
                 {[](const std::string& folder) { EditWide(folder, 2, 1); }}});
    // The first journaled write of a table makes its record journal.
    ExpectSound({"first edit",
                 {"wide"},
                 [](const std::string& folder) {
                     MakeWide(folder);
                     fs::remove(JoinPath(folder, "wide.twr"));
                 },
                 {[](const std::string& folder) { EditWide(folder, 2, 1); }}});
    // The second journal is written over the first, whose clearing may not
    // have reached the disk.
    ExpectSound({"edit, edit",
                 {"wide"},
                 [](const std::string& folder) { MakeWide(folder); },
                 {[](const std::string& folder) { EditWide(folder, 2, 1); },
                  [](const std::string& folder) { EditWide(folder, 3, 2); }}});
}

TEST(PowerCut, AnAppendWithAMemoIsOldOrNewAndNeverRefused)
{
    ExpectSound({"append with memo",
                 {"notes"},
                 [](const std::string& folder) {
                     CreateTable(folder, "notes", NoteFields());
                     Table t;
                     OpenTable(t, folder, "notes");
                     for (int id = 1; id <= 3; ++id)
                         AddNote(t, id, "short note " + std::to_string(id));
                 },
                 {[](const std::string& folder) {
                     Table t;
                     OpenTable(t, folder, "notes");
                     AddNote(t, 4, std::string(700, 'x') + std::string(800, 'y'));
                 }}});
}

// The network lock's flag is set and cleared without a flush: a power cut
// at any point, even long after, leaves the table as one of the flag's
// states, readable by every reader and never refused.
TEST(PowerCut, AFlagSetWithoutAFlushIsOldOrNewAndNeverRefused)
{
    ExpectSound({"flag set and cleared, unflushed",
                 {"flag"},
                 [](const std::string& folder) { MakeFlag(folder); },
                 {[](const std::string& folder) { SetFlag(folder, true); },
                  [](const std::string& folder) { SetFlag(folder, false); }},
                 false,
                 5});
}
