#pragma once
// Moves schedule records between this workstation's working copy (Charts.DBF,
// Tasks.DBF in the program folder) and the shared tables (ICharts.DBF,
// ITasks.dbf in the schedule database), always by CHARTSID and always under
// the network lock.
//
//   ScheduleSync sync(tables, state, ui);
//   sync.PushChartRecord(key);          // after a drag, a nudge, a saved task
//   if (sync.RemoveObsoleteTasks() | sync.PullChartUpdates(false))
//       ... apply the query and rebuild the chart ...
//
// A failure anywhere releases the lock, puts TablesBusy back, puts the cursors
// back into browse mode and reaches the user as a message box; a pull or
// removal still reports what it changed before the failure, so that the
// chart is rebuilt over it.
//
// The network lock: how it is taken
// - One data::NetworkLock per process, the session's (AppSession::Lock()); this
//   class works through it, and so do the table operations and the backups.
//   A second object in the process would find this one's byte lock held, as
//   another workstation's, and wait for this process's own take for ever.
//   Reuse's and the query page's reads and deletes of the shared schedule go
//   through this class (DeleteTaskListEntries, DeleteItems, ReadShared).
// - Every read or write of the shared schedule tables (ICharts, ITasks,
//   ICrews) runs inside one take: RunShared for the pushes, pulls and
//   removals here, CheckThenWrite for a change that must be judged against
//   the shared tables and written before anybody else writes.
// - Every writer that books or moves a crew's time runs its check
//   (ResourceClash for one task, PlannedClash for a plan; both read the
//   assignment rows, the working copy, the held rows and the shared table)
//   and its write and push inside the same take: CheckThenWrite. So do the
//   editor's add, edit and series (a reused task is the editor's add),
//   resource changes, drags, nudges and drops, Insert time and its undo,
//   Remove time, and a calendar or a choice of calendars saved with every
//   task laid on it (CalendarTables::SaveAndRelay). The imports' adds
//   (ScheduleAdder::AddWhereFree) place each task at its crew's first free
//   time, judged the same way, and write and push them in one take; an
//   imported job timed at the task editor gets the editor's check.
// - A rename writes its record, every copy of the name and their push in
//   one take and one write batch (WriteThenPush, over CheckThenWrite).
// - Nesting: an operation of this class called inside CheckThenWrite runs
//   under the take held already (lockHeld_); NetworkLock::WithSharedTables
//   called inside another runs under the outer take. The lock is let go once,
//   by the outermost.
// - Every task laid again as the calendars stand (CalendarTables::Relay, as
//   the dependency editor's close and a change of a task's resources ask)
//   is judged task by task in the take that writes and pushes it: a task
//   whose new times would meet another of its crews stays where it is, and
//   the user is told once the lock is free. The poll lays nothing: it takes
//   in, by its pull, the times that the workstation which changed a
//   calendar laid and pushed. The chart's write-back of its bars and its
//   alignment of a dependent group judge each record they would move, and
//   write and push in one take (ChartSchedule::BookUnderLock); a build or
//   a write-back that moves nothing takes no lock.
// - Nothing waits for a later push: an inserted block, and whatever is
//   saved or added after it, is pushed in the take that writes it. Only
//   while the modal "Insert time" dialog is open (InsertTimePending) do the
//   poll and the pulls stand aside.
// - Never under the lock: a message box, a question, anything that waits for
//   the user. What the work has to say is gathered (toldUnderLock_, the merge
//   desk's questions) and said once the lock is free; the other workstations
//   would wait for the click.

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/services/mainstate.h"
#include "data/services/networklock.h"
#include "data/services/userinterface.h"
#include "schedule/sync/changestamp.h"
#include "schedule/sync/recordmerge.h"
#include "schedule/sync/scheduletables.h"

namespace tw::schedule {

// What one workstation knows of the shared records it has been in step with,
// so that a push of its whole working copy does not undo another
// workstation's deletion or newer change.
struct SharedMemory {
    // Every key seen in the shared table (pulled, pushed or found there) and
    // not deleted here since.
    std::unordered_set<std::int32_t> seen;
    // The change counter both sides had when they were last in step.
    std::unordered_map<std::int32_t, float> inStep;
    // What a working record held when it was last in step, kept from its
    // first change here until it is in step again: what a push that finds
    // the shared record changed elsewhere meanwhile merges from. Not kept
    // over a restart: a record left unsent then is written as it stands.
    // Packed: after a first open every record of the schedule has one.
    std::unordered_map<std::int32_t, PackedBase> bases;

    // Changes go through these while an operation may still be rolled back:
    // each notes what the key had before, so that undoing costs what the
    // operation changed, not a copy of everything remembered.
    void See(std::int32_t key);
    // Both sides hold the same again: the base goes.
    void InStep(std::int32_t key, float counter);
    void Forget(std::int32_t key);
    void KeepBase(std::int32_t key, RecordBase base);
    void KeepBase(std::int32_t key, PackedBase base);
    // Where the note of changes stands; UndoTo puts back every change
    // noted since. Settle drops the notes once no operation can fail any more,
    // and their room with them: the start's pull notes every record of the
    // schedule (twice, 120 KB at 5,000 tasks), a later operation a few.
    std::size_t Mark() const { return undo_.size(); }
    void UndoTo(std::size_t mark);
    void Settle()
    {
        std::vector<Before>().swap(undo_);
        std::vector<PackedBase>().swap(undoBases_);
    }
    // About that many keys are coming that the memory may not know yet (a
    // pull's walk over the whole shared table): room for their notes and
    // their places is made once, not doubled again and again, each time
    // into memory the process never touched.
    void ExpectKeys(std::size_t keys);

private:
    // A note is small: most keys had no base, and the few bases noted wait
    // in a list of their own, in the order of their notes.
    struct Before {
        std::int32_t key;
        float inStep;  // when hadInStep
        bool seen;
        bool hadInStep;
        bool hadBase;  // the last of undoBases_ when it is undone
    };
    void Note(std::int32_t key);
    std::vector<Before> undo_;
    std::vector<PackedBase> undoBases_;
};

class SharedTablesHeld;

// The collisions a push met: a record changed here and on another
// workstation in one field to different values waits, unwritten, for the
// user's answer, which is asked with the lock free.
struct MergeDesk {
    struct Question {
        float theirs;  // the shared counter the question is about
        std::string text;
    };
    std::map<std::int32_t, Question> asked;
    // Keep mine (true) or theirs, for the shared record with that counter.
    std::map<std::int32_t, std::pair<float, bool>> answered;
    bool merged = false;  // another workstation's change went into the working copy
    bool left = false;    // a record waits for an answer: the tables are not level
    int ownWrites = 0;    // the working copy is written by the synchronisation itself
};

class ScheduleSync final : private db::TableListener {
public:
    // With the process's one network lock; without, a lock of its own (a
    // tool or a test that has no other).
    ScheduleSync(ScheduleTables& tables, data::MainScreenState& state, data::UserInterface& ui,
                 data::NetworkLock& lock);
    ScheduleSync(ScheduleTables& tables, data::MainScreenState& state, data::UserInterface& ui);
    ~ScheduleSync();
    ScheduleSync(const ScheduleSync&) = delete;
    ScheduleSync& operator=(const ScheduleSync&) = delete;

    ScheduleTables& Tables() { return t_; }

    // Where a task ends on its resource's working time: a move or a change
    // of length made here is laid onto another workstation's times with it.
    // Without it the end moves by as much as it moved here.
    void SetTaskEnd(TaskEndFunction taskEnd) { taskEnd_ = std::move(taskEnd); }
    // True once after a push took another workstation's change into the
    // working copy (the chart is to show the record as it now is).
    bool TakeMerged()
    {
        const bool merged = desk_.merged;
        desk_.merged = false;
        return merged;
    }

    // Writes every working schedule item and task-list record into the
    // shared tables; records that already hold the same values are left
    // alone, and so is an item that another workstation deleted, or changed
    // while it did not change here, since the two were last in step. Nothing
    // on a read-only copy. False when the shared tables were not reached
    // (read-only copy, lock broken, failure).
    bool PushChartUpdates();
    // Whether each working table and its shared twin are as the last push
    // left them, read before a change to the working copy: a push after the
    // change then needs to write only what the change wrote.
    struct PushLevel {
        std::optional<std::array<ChangeStamp, 2>> Charts, Tasks;
    };
    PushLevel LevelBeforeChange();
    // PushChartUpdates after a change that wrote only the working records
    // with these keys (in either working table): when the pair was level
    // before it, only those records are compared and written, which comes
    // to the same as comparing every record.
    bool PushChartUpdates(const PushLevel& before, const std::set<std::int32_t>& changed);
    // The push of items just added to the working copy (and their task-list
    // twins and held assignment rows). When it failed and nothing of it was
    // written, as the user is told, the items leave the working copy too,
    // and false: they are not added. When the engine will complete it at the
    // next open, or the shared tables were not reached (a read-only copy,
    // the lock broken), they stay.
    bool PushAddedItems(const PushLevel& before, const std::set<std::int32_t>& added);
    // Builds ahead the look-ups by key that a push of an added item makes in
    // the shared tables (see db::Table::prepareLocate), so that the first add
    // after a start does not walk them while the user waits. Nothing on a
    // read-only copy.
    void PrepareLookups();
    // Runs a change of the working schedule items that no push, pull or
    // removal carries anywhere (the records' order, this workstation's bar
    // and row numbers): whichever of them found the tables level before it
    // finds them level after it, and need not compare every record again.
    // It keeps no merge base: the record's first change that a push carries
    // keeps it.
    void KeepLevelsThrough(const std::function<void()>& change);
    // Runs adds of many items that push none of them (SingleAdd off) with
    // their writes gathered into one write batch, then pushes the items whose
    // keys it returns in one push: one write per table instead of a journal
    // and a flush per record and a push per item. False when that push
    // wrote nothing and took the items back out (PushAddedItems).
    bool AddThenPush(const std::function<std::set<std::int32_t>()>& adds);
    // Writes the one working schedule item with that key into ICharts.DBF.
    bool PushChartRecord(std::int32_t key);
    // Writes the working schedule items with these keys into ICharts.DBF
    // under one take of the lock. False when the shared tables were not
    // written (read-only copy, lock broken, failure).
    bool PushChartRecords(const std::set<std::int32_t>& keys);
    // PushChartRecords for items whose task-list twins changed with them:
    // the twins go into ITasks.dbf in the same take of the lock and write batch.
    bool PushChartRecordsWithTwins(const std::set<std::int32_t>& keys);

    // An edit of the one schedule item with that key (and of its task-list
    // twin), saved over the shared table in one take of the lock, so that no
    // other workstation's push comes between what the edit is compared with
    // and what it writes:
    //  - merge is shown the shared record as it is now (none when the table
    //    lacks it) and answers whether to write now;
    //  - when that record's counter differs from the working one's, it is
    //    copied into the working copy first (the bar and row numbers stay),
    //    so that write puts the edit over what the other workstation saved;
    //  - write writes the working record and its twin in one write batch;
    //    both are pushed then.
    // An exception of write goes on to the caller, with nothing pushed.
    // A record another workstation deleted is neither merged nor written.
    enum class EditSave {
        Pushed,
        Held,              // merge said not now: nothing was written
        OnlyHere,          // the shared tables were not reached (read-only copy, broken lock, failure)
        DeletedElsewhere,  // nothing was written
    };
    EditSave SaveItemEdit(std::int32_t key, const std::function<bool(db::Table* shared)>& merge,
                          const std::function<void()>& write);
    // Whether the item with that key was shared once and another
    // workstation has deleted it since, as SaveItemEdit would find it. Reads
    // the shared table only; false when it cannot be reached.
    bool DeletedElsewhere(std::int32_t key);

    // A save that another workstation's save must not come between: check
    // (whether the save may be made, judged against the shared tables too)
    // and write (the save with its pushes) run in one take of the lock, so
    // that a save elsewhere at the same instant is either wholly before the
    // check or wholly after the write. Neither may ask the user anything:
    // the boxes of the pushes' failures, and the questions about
    // collisions, wait until the lock is free again. An exception of check
    // or write goes on to the caller once the lock is free, and no cursor of
    // the schedule is left in an edit its next move would post; a failure of
    // the lock itself is told in a box, with nothing written. On a
    // read-only copy, or when the shared tables cannot be reached, both run
    // without the lock. Returns what check answered (false when it did not run).
    bool CheckThenWrite(const std::function<bool()>& check, const std::function<void()>& write);

    // Writes and pushes as one: under one take of the lock and in one write
    // batch, write changes the working copy (and whatever other tables it
    // writes) and returns the keys of the schedule items it wrote; those
    // items and their task-list twins go into the shared tables in the same
    // batch. A kill or a failure anywhere leaves every table as it was: no
    // record renamed without its copies, no working copy ahead of the
    // shared one. A failure is thrown once the lock is free (nothing
    // written); false when the lock could not be had (the user was told,
    // nothing written). On a read-only copy write runs alone.
    bool WriteThenPush(const std::function<std::set<std::int32_t>()>& write);
    // Deletes the schedule items with these keys from the working copy and
    // the shared table, with their assignment rows (in the file and held),
    // in one take of the lock (the one held already inside CheckThenWrite).
    // The task list keeps its records. False when the shared tables were not
    // reached: the working copy alone lost them then.
    bool DeleteItems(const std::set<std::int32_t>& keys);
    // Deletes the task-list entries with these keys from the working and the
    // shared task list in one take of the lock (the next pull would bring
    // back an entry left in the shared list). False when the shared list was
    // not reached: the working list alone lost them then.
    bool DeleteTaskListEntries(const std::set<std::int32_t>& keys);
    // Reads the shared tables in one take of the lock (the one held already
    // inside CheckThenWrite), for a question about them that writes nothing.
    // A failure is told as every operation here tells it; false then, or
    // when the shared tables cannot be reached.
    bool ReadShared(const std::function<void()>& read) { return RunShared(read); }

    // Copies shared records whose change counter differs (all of them when
    // forced) into the working copy. True when a schedule item was copied (a
    // forced pull counts every shared item it covered). rows: what becomes
    // of a working record's bar and row numbers (PTR, RESOURCE).
    enum class RowNumbers {
        // A copied record's go to 0: a drawn bar must not write its times
        // over what was taken in; the next build links the record anew.
        Zeroed,
        // So too, but a record that differs from the shared one only in them
        // is left as it is (a chart may be drawn, and its bars keep theirs).
        KeptWhereSame,
        // No chart is drawn yet (the run's first showing): every record
        // keeps what the last build wrote, which a run that never draws the
        // chart would otherwise leave at 0, and a start after a kill with it.
        Kept,
    };
    // Changes that wait unsent (KeepUnsentChanges) are pushed first, as the
    // start sends them, and nothing is pulled over them while they cannot
    // be: the pull would take them back. So with the removal below.
    bool PullChartUpdates(bool force, RowNumbers rows = RowNumbers::Zeroed);
    // Refreshes one working item, and unless single the items chained to it
    // by LINK, from ICharts.DBF. Never appends.
    void PullChartRecord(std::int32_t key, bool single);
    // Deletes working schedule items whose key is no longer shared. True when
    // one was deleted.
    bool RemoveObsoleteTasks();
    // True when the last removal and pulls left the shared tables and the
    // working copies level and none of them changed since: they would find
    // nothing. Reads the tables' headers only and takes no lock, so that a
    // workstation at rest writes and flushes nothing.
    bool NothingToTakeIn();
    // Keeps the shared tables open while the result lives (they are opened
    // only for the work on them otherwise), so that the pushes of many
    // single adds in a row, an import's, find their keys without reading
    // every shared record again each time.
    SharedTablesHeld HoldSharedTables();
    // Changes that a push could not send (the shared tables out of reach,
    // a failed write) are noted beside the working copy, so that they
    // outlive a run that ends before the next push (see unsentnote.h). A
    // failure to note is reported.
    void KeepUnsentChanges();
    // Pushes; when the shared tables cannot take the changes now, keeps them
    // (KeepUnsentChanges), and what the failed push tells under the lock says
    // so: its own batch was undone, but the change stands in the working
    // copy until the next push or start sends it. Whether it was pushed.
    bool PushOrKeepUnsent();
    // The start's first work with the shared tables, before the working copy
    // is brought level with them: what the last run left unsent is pushed,
    // and the status bar says so. What cannot be sent is said in a box, and
    // then dropped unless the shared tables cannot be reached in this run.
    void SendUnsentChanges();
    // The shared tables took what waited, or the user discarded it.
    void ForgetUnsentChanges();
    // A write of the working copy ahead of its push failed, and its undo
    // failed too: the engine completes it at the table's next open, and no
    // push carries it. It waits to be sent as a failed push's change does
    // (KeepUnsentChanges), or the start's pull would take back what the user
    // was told will be completed, and its removal an item made here. Any
    // other failure keeps nothing. Inside CheckThenWrite the outermost keeps
    // it, once the lock is free (so do the add and the edit through it).
    void KeepUnsentWhenCompletedLater(const std::exception_ptr& failure);

    // Puts text into the middle panel of the status bar, empties the other two and paints it at once.
    void ShowStatus(const std::string& text);

    // The assignment rows (ICrews.DBF) of items made here and not shared
    // yet wait for the push that carries their items and go into ICharts.DBF
    // in its write batch: another workstation, or this one started again
    // after being killed, never finds a row naming an item the shared table
    // lacks (a push that fails keeps them waiting with their items).
    void HoldAssignmentRow(std::int32_t item, std::int32_t resource, std::int32_t job);
    // Whether a row of the item (of that resource, unless 0) waits.
    bool HoldsAssignmentRow(std::int32_t item, std::int32_t resource = 0) const;
    // The item was deleted before it was shared: its rows go with it.
    void DropHeldAssignmentRows(std::int32_t item);

    // The copy routines of one current record each; the target is in edit or
    // append state and is not posted.
    void CopyChartRecordToShared(db::Table& source);
    void CopyChartRecordToLocal(db::Table& source);

    // The working item with that key, which another workstation deleted,
    // under a new key as an item not shared yet (its task-list twin copied
    // under the new key too, the assignment rows of its primary resource
    // and of the further ones held for its push), so that an edit of it is
    // kept as a new task. False when the working item is gone.
    bool RekeyDeletedItem(std::int32_t key, std::int32_t newKey, const std::vector<std::int32_t>& further);

private:
    ScheduleSync(ScheduleTables& tables, data::MainScreenState& state, data::UserInterface& ui,
                 std::unique_ptr<data::NetworkLock> own);
    // The first change of a working record in step with the shared one keeps its base.
    void TableChanged(db::Table& table, db::TableEvent event, int field) override;
    std::vector<db::Table*> WorkingCursors() const;
    // Asks about the collisions the last push left, with the lock free, and
    // pushes those records again with the answers.
    void SettleCollisions();
    // Runs work under the lock. Any failure is cleaned up and reported here;
    // the result is false then, or when the shared tables are not usable.
    bool RunShared(const std::function<void()>& work);
    void RecoverFromFailure();
    void RefreshWorkingViews();
    // Whether nothing waits unsent any more: what waits is pushed now.
    bool SentWhatWaits();
    // Deletes the ICrews.DBF rows naming these schedule items.
    void RemoveAssignmentRows(const std::unordered_set<std::int32_t>& items);
    // Runs a push and writes the held assignment rows after it, in one write
    // batch; a failure puts the held rows back as they were.
    void WriteWithHeldRows(const std::function<void()>& push);
    // Appends the held rows whose items ICharts.DBF now holds; called inside
    // a push's write batch, which keeps a copy to restore when it fails.
    void WriteHeldAssignmentRows();
    // keys: only these working records, looked up in ChartsTable5 (from
    // ChartsTable5) or ChartsTable2; none: every record of ChartsTable5.
    void PushChartItems(const std::set<std::int32_t>* keys, bool fromWorkingCopy = false);
    void PushTaskList(const std::set<std::int32_t>* keys = nullptr);
    // The pushes' work, under the lock.
    void PushLocked(const PushLevel& before, const std::set<std::int32_t>& changed);
    void PushRecordsLocked(const std::set<std::int32_t>& keys, bool withTwins = false);
    // True when the working schedule items and their shared twins were level
    // but for these working records: the shared table is as the last level
    // left it, and every working record this process wrote since is one of
    // them. A push of them then leaves the pair level again, as a push of the
    // whole working copy would, so that the next add compares its own records
    // only (a write-back's or a drag's push, a made schedule's times put right).
    bool LevelButFor(const std::set<std::int32_t>& keys);
    // pushedCharts_ was just taken: what this process had written to the
    // working copy then is noted beside it.
    void NoteChartsPushed();
    // A working table and its shared twin as one operation last left them.
    using Level = std::optional<std::array<ChangeStamp, 2>>;
    // After a push of every record written since the pairs were level at
    // these levels (none: the pair was not level), or a delete of the same
    // records from both tables of a pair: each such pair is level again, and
    // the pull and removal that were level with it go along.
    void KeepLevelsAfterPush(const Level& chartsBefore, const Level& tasksBefore);
    // True when neither table changed since level was taken; otherwise the
    // level is forgotten until the caller takes it again (TakeLevel).
    static bool StillLevel(Level& level, const db::Table& working, const db::Table& shared);
    // The same with the pair's stamps read already.
    static bool StillLevel(Level& level, const Level& now);
    static void TakeLevel(Level& level, const db::Table& working, const db::Table& shared);

    ScheduleTables& t_;
    data::MainScreenState& state_;
    data::UserInterface& ui_;
    std::unique_ptr<data::NetworkLock> ownLock_;
    data::NetworkLock& lock_;
    // The pairs of tables as the last complete push, pull or removal left
    // them: while neither table of a pair has changed since, doing it again
    // would change nothing.
    Level pushedCharts_, pushedTasks_, pulledCharts_, pulledTasks_, removed_;
    db::Table::ChangeMark pushedChartsMark_;
    // The forced pull's level, for the removal of obsolete items to take up
    // when the working keys it removes are all that kept the pair apart.
    Level levelOnceRemoved_;
    SharedMemory charts_, tasks_;
    MergeDesk desk_;
    TaskEndFunction taskEnd_;
    int running_ = 0;  // operations under way (one may run inside another)
    int lockHeld_ = 0;  // CheckThenWrite holds the lock: the operations inside it do not take it
    bool lastFailureUndone_ = false;  // RunShared's last failure wrote nothing of its work
    std::vector<std::pair<std::string, std::string>> toldUnderLock_;  // (text, caption)
    data::HeldAssignments& Held() { return t_.HeldRows ? *t_.HeldRows : ownHeldRows_; }
    const data::HeldAssignments& Held() const { return t_.HeldRows ? *t_.HeldRows : ownHeldRows_; }
    data::HeldAssignments ownHeldRows_;
    std::string UnsentNotePath() const;
    bool unsentNoted_ = false;  // a note of unsent changes lies beside the working copy
};

// Opens a cursor for the length of one operation when it is closed, and on
// leaving drops an unposted edit and closes it again when it was opened here.
class CursorForWork {
public:
    explicit CursorForWork(db::Table& table);
    ~CursorForWork();
    CursorForWork(const CursorForWork&) = delete;
    CursorForWork& operator=(const CursorForWork&) = delete;

private:
    db::Table& table_;
    bool opened_ = false;
};

class SharedTablesHeld {
public:
    SharedTablesHeld();
    ~SharedTablesHeld();
    SharedTablesHeld(SharedTablesHeld&&) noexcept;
    SharedTablesHeld& operator=(SharedTablesHeld&&) noexcept;

private:
    friend class ScheduleSync;
    std::unique_ptr<CursorForWork> charts_, tasks_;
};

// The change counter as the schedule compares it: in single precision.
float SingleCounter(db::Table& table);

}  // namespace tw::schedule
