#pragma once
// Operations on whole tables, outside any cursor: create, copy over, pack,
// sort, delete. Each one that replaces files writes the new files beside the
// old ones and renames them into place under a small journal, so that a crash
// at any instant leaves either the old or the new table (docs/table-files.md).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/types.h"

namespace tw::db {

// Creates a table (and its .dbt when it has Memo or Binary fields, and its
// index definitions when it has indexes). An existing table of that name is
// replaced when overwrite is set, else DbError InvalidArgument.
void CreateTable(const std::string& folder, const std::string& name, const std::vector<FieldDef>& fields,
                 const std::vector<IndexDef>& indexes = {}, bool overwrite = false);

bool TableExists(const std::string& folder, const std::string& name);

// What a table file looks like from outside at one moment: its identity, its
// size, its times of last change and of last status change, and the record
// count and change counter of its header. Two equal stamps mean nobody wrote
// to the file in between: every write of this program raises the counter,
// any other program's moves the times, and none sets back the time of last
// status change. The engine trusts what it kept of a closed table by the
// same look (record_cache.h).
struct TableStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    std::uint32_t recordCount = 0;
    std::uint32_t changeCounter = 0;

    bool operator==(const TableStamp&) const = default;
};
// The stamp of the table file at path, read through the engine's file seam
// as every other read of it (never through a link; a planted pipe answers at
// once); none when it cannot be read.
std::optional<TableStamp> StampTable(const std::string& path);

class Table;

// While one lives, the tables of folder (a private folder nobody else opens,
// whose files are flushed and put in place by other means, as a restore's
// staging folder is) write their records without the record journal and
// without a flush each: a crash leaves only that folder behind.
class UnseenFolder {
public:
    explicit UnseenFolder(const std::string& folder);
    ~UnseenFolder();
    UnseenFolder(const UnseenFolder&) = delete;
    UnseenFolder& operator=(const UnseenFolder&) = delete;

private:
    std::pair<std::uint64_t, std::uint64_t> identity_;
};

// A table written whole before anyone can see it: its files are made under
// temporary names beside the table `name` of folder and filled through
// table() (opened exclusively), then flushed once and put in place of that
// table, replacing it, by commit(), the way CopyTable puts a copy in place.
// Its writes need no record journal and no flush each: until commit() the
// file has a name nobody opens, so a crash or a failed write leaves the
// table as it was (and temporary files that the next whole-table operation
// on it removes). Dropped without commit(), it removes its files.
class NewTable {
public:
    NewTable(const std::string& folder, const std::string& name, const std::vector<FieldDef>& fields,
             const std::vector<IndexDef>& indexes = {});
    ~NewTable();
    NewTable(const NewTable&) = delete;
    NewTable& operator=(const NewTable&) = delete;

    Table& table() { return *table_; }
    // Commits what the table gathered, closes it, and puts it in place.
    // Fails with TableInUse while anyone has the table of that name open.
    void commit();

private:
    void discard() noexcept;

    std::string folder_, name_;
    std::string dbf_;                 // the temporary .dbf
    std::vector<std::string> files_;  // the temporary files, the .dbf first
    bool memo_ = false, index_ = false;
    std::unique_ptr<Table> table_;
    std::pair<std::uint64_t, std::uint64_t> identity_{};
    bool done_ = false;
};

// Copies the table with all its files over the target (created when missing).
// Fails with TableInUse while anyone has the target open.
void CopyTable(const std::string& srcFolder, const std::string& srcName, const std::string& dstFolder,
               const std::string& dstName);

// Drops deleted records, compacts the memo file, rebuilds the indexes. Needs
// the table closed by everyone (TableInUse otherwise).
void PackTable(const std::string& folder, const std::string& name);

// Sorts the records physically on up to four fields (1-based field numbers, 0
// = unused), each ascending and case-insensitive; equal records keep their
// order; memo pointers go along. Needs the table closed by everyone.
void SortTable(const std::string& folder, const std::string& name, const std::vector<int>& fieldNumbers);

// Sorts as SortTable does and keeps the table in that order: a record
// appended later is read by cursors without an index in its sorted place
// (where the same sort would put it), so the table stays sorted without its
// records being moved again; dBase readers see it last. An edit leaves a
// record where it is, as it would in a sorted file. Any whole-table operation
// (another sort, a pack, a copy over it) ends the kept order.
void SortTableKeptInOrder(const std::string& folder, const std::string& name,
                          const std::vector<int>& fieldNumbers);

// Deletes the table's files. Needs the table closed by everyone.
void DeleteTable(const std::string& folder, const std::string& name);

// The paths of the files that make up the table (.dbf, .dbt, .twi) that exist.
std::vector<std::string> TableFamily(const std::string& folder, const std::string& name);

// Completes a replace that a crashed process left half done. Called by every
// open and every operation above; cheap when there is nothing to do.
void RecoverTable(const std::string& folder, const std::string& name);

}  // namespace tw::db
