// A rename with its copies cut by a power cut: the record, the working
// copy's and task list's copies of the program folder and the shared copies
// of the schedule folder are one write over two folders, and every state
// the disk may hold after a power cut anywhere in it opens with one name in
// the record and every copy, the new one once the rename was done.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "platform/db/failing_fs.h"
#include "platform/db/powercut.h"
#include "workstation.h"

using namespace tw;
using namespace tw::schedule;
using namespace tw::schedule::test;
namespace fs = std::filesystem;

namespace {

using db::test::DiskState;

// The files of the folders in root, by "folder/name".
DiskState TakeState(const std::string& root)
{
    // Expects root to hold only folders: each entry of root is walked as a folder, and each entry
    // inside it is read as a file.
    DiskState state;
    for (const auto& folder : fs::directory_iterator(root))
        for (const auto& file : fs::directory_iterator(folder.path())) {
            std::ifstream in(file.path(), std::ios::binary);
            // The key is "folder/name", for example "shared/ICharts.DBF", which is the same path
            // PutState joins onto root; the whole file is read as raw bytes.
            state[folder.path().filename().string() + "/" + file.path().filename().string()] =
                std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
        }
    return state;
}

// The disk made to hold state; onDisk is what it held before.
void PutState(const std::string& root, const DiskState& state, const DiskState& onDisk)
{
    // Files onDisk has but state lacks are removed first. Only new or changed files are then
    // written, so a file whose bytes match is left as it is.
    for (const auto& [name, bytes] : onDisk)
        if (!state.count(name))
            fs::remove(root + "/" + name);
    for (const auto& [name, bytes] : state) {
        const auto it = onDisk.find(name);
        if (it != onDisk.end() && it->second == bytes)
            continue;
        // Truncating means a file that is shorter in state loses the tail it had on disk.
        std::ofstream out(root + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

// Folds the acknowledgement, every file name and every file's bytes into one 64-bit key, so that
// equal inputs always give an equal key.
std::uint64_t KeyOf(const DiskState& state, int acknowledged)
{
    // Seeding with acknowledged keeps one disk state before the acknowledgement apart from the
    // same state after it, because the old name is accepted only before it.
    std::uint64_t key = static_cast<std::uint64_t>(acknowledged);
    for (const auto& [name, bytes] : state) {
        key = key * 1000003 ^ std::hash<std::string>()(name);
        key = key * 1000003
              ^ std::hash<std::string_view>()(
                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    return key;
}

// Every name the record and its copies hold, as a start's open reads them.
std::set<std::string> NamesHeld(const std::string& prog, const std::string& shared, const Named& n)
{
    // The names go into a set, so a disk whose copies all agree gives exactly one element, and any
    // disagreement gives more than one.
    std::set<std::string> names;
    db::Table record;
    Workstation::Open(record, shared, n.table);
    // Without the record, the result is a marker set that can never equal a set of names.
    if (!record.locate(n.key, db::Value(static_cast<double>(n.value))))
        return {"<no record>"};
    names.insert(record.fieldByName(n.field).asString());
    // The working copy and task list live in prog and their shared twins in shared. Each of them
    // is read at items 101 and 102.
    const std::pair<const std::string*, const char*> copies[] = {
        {&prog, "Charts.DBF"}, {&prog, "Tasks.DBF"}, {&shared, "ICharts.DBF"}, {&shared, "ITasks.dbf"}};
    for (const auto& [folder, table] : copies) {
        db::Table t;
        Workstation::Open(t, *folder, table);
        for (const double key : {101.0, 102.0})
            names.insert(t.locate("CHARTSID", db::Value(key)) ? t.fieldByName(n.copy).asString()
                                                              : std::string("<no item>"));
    }
    // Only a customer rename also checks job 9's copy of the customer's name.
    if (n.kind == data::NamedRecord::Customer) {
        db::Table jobs;
        Workstation::Open(jobs, shared, "jobs.dbf");
        names.insert(jobs.locate("JID", db::Value(9.0)) ? jobs.fieldByName("CUSTNAME").asString()
                                                        : std::string("<no job>"));
    }
    return names;
}

}  // namespace

TEST(PowerCut, ARenameWithItsCopiesOverTwoFoldersOpensWithOneNameEverywhere)
{
    for (const Named& n : kRenames) {
        SCOPED_TRACE(n.table);
        TempFolder root;
        const std::string prog = root.file("prog"), shared = root.file("shared");
        fs::create_directory(prog);
        fs::create_directory(shared);
        db::test::FailingFs unflushed;  // the replay needs no durability
        unflushed.skipFlushes = true;
        db::SetFileSystem(&unflushed);
        CreateScheduleFolder(shared);
        CreateProgramFolder(prog);
        {
            Workstation ws(prog, shared);
            // The inner scope ends the workstation before NamesHeld opens the same files itself.
            ASSERT_TRUE(PutNamedRecords(ws, ws.sync, shared));
        }
        const std::set<std::string> oldNames{n.old};
        ASSERT_EQ(NamesHeld(prog, shared, n), oldNames);

        // Every file operation of the rename under root is recorded. acknowledge() marks the point
        // where RenameNamed reported success.
        db::test::PowerCutRecorder rec(root.path());
        db::SetFileSystem(&rec);
        {
            Workstation ws(prog, shared);
            ASSERT_TRUE(RenameNamed(ws, ws.sync, shared, n));
            rec.acknowledge();
        }
        // Switched back before the check, so the check's own opens are not recorded.
        db::SetFileSystem(&unflushed);
        ASSERT_EQ(NamesHeld(prog, shared, n), std::set<std::string>{n.name});

        int tried = 0, old = 0, fresh = 0;
        std::vector<std::string> faults;
        std::set<std::uint64_t> seen;
        // onDisk follows what the disk holds, so PutState rewrites only the files that differ.
        DiskState onDisk = TakeState(root.path());
        db::test::PowerCutStates states(rec);
        for (std::size_t k = 0; k < states.crashPoints(); ++k) {
            const int acknowledged = states.acknowledgedBefore(k);
            states.forEachState(k, 11, 48, 10, [&](const DiskState& state) {
                // A state whose key was already tried is skipped, so duplicate states are checked
                // once.
                if (!seen.insert(KeyOf(state, acknowledged)).second)
                    return;
                ++tried;
                PutState(root.path(), state, onDisk);
                std::set<std::string> held;
                try {
                    held = NamesHeld(prog, shared, n);
                } catch (const db::DbError& e) {
                    // A refused open is kept as text in held, so it never matches a name set and
                    // is reported like any other fault.
                    held = {std::string("refused: ") + e.what()};
                }
                // Taken again after the open, so the next PutState compares against whatever the
                // open left on disk.
                onDisk = TakeState(root.path());
                // The new name alone is always accepted. The old name alone is accepted only
                // before the acknowledgement. Anything else is a fault, and only the first five
                // are kept for the message.
                if (held == std::set<std::string>{n.name})
                    ++fresh;
                else if (held == oldNames && !acknowledged)
                    ++old;
                else if (faults.size() < 5) {
                    std::string said;
                    for (const auto& name : held)
                        said += " '" + name + "'";
                    faults.push_back("after operation " + std::to_string(k) + " of " + std::to_string(rec.ops().size())
                                     + (acknowledged ? " (done)" : "") + ":" + said);
                }
            });
        }
        db::SetFileSystem(nullptr);
        std::printf("%s renamed: %d states tried, %d old, %d new\n", n.table, tried, old, fresh);
        std::string said;
        for (const auto& f : faults)
            said += f + "\n";
        EXPECT_TRUE(faults.empty()) << said;
        // Both counts must be above zero, which shows the replay reached states on each side of
        // the rename.
        EXPECT_GT(old, 0);
        EXPECT_GT(fresh, 0);
    }
}
