#pragma once
// The "Insert time" and "Remove time" buttons, the insert's 5-minute undo
// window and the dialogs' closing: the states an insert of time runs through.
//
//   idle --Insert time--> dialog open --OK that moved tasks--> pushed, undo open
//   undo open --Insert time, OK that moved tasks--> one more insert waits on the undo
//   undo open --Remove time--> the last waiting insert taken back and pushed;
//                              idle once none waits
//   undo open --Remove time refused--> the insert waits still (or, changed
//                              since, never can be taken back and goes); the
//                              ones before it wait behind it
//   undo open --timer (300 s after the last insert), refresh or close--> idle
//                              (the inserts stay)
//   idle --Remove time--> remove dialog --OK that moved tasks--> pushed; a
//                              block this workstation inserted (Inserted.txt)
//                              taken back as its undo would, exactly
//
// An insert, its undo and a removal are each planned, checked against every
// crew's whole time (the shared schedule too) and written and pushed in one
// take of the network lock, after the shared schedule's news are pulled: a
// booking another workstation made meanwhile is never overwritten, and the
// other workstations see the block within one poll. A write of theirs that
// fails and is completed when the table is next opened leaves the records
// as one that went through would: the chart is drawn from them again
// (RecordsMovedUnderChart), never written back over them. While the insert
// dialog is open (MainScreenState::InsertTimePending) the poll stands aside,
// as it does for the task editor; the undo window holds nothing back.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/services/mainstate.h"
#include "schedule/slots/insertednote.h"
#include "schedule/slots/insertslot.h"
#include "schedule/slots/removeslot.h"
#include "schedule/sync/recordmerge.h"
#include "schedule/sync/schedulesync.h"

namespace tw::timeblocks {

// The buttons, the timer and the dialogs of the operation: the Blocks of time
// feature unit answers for them.
class TimeBlocksView {
public:
    virtual ~TimeBlocksView() = default;

    virtual void RestartRemoveSpaceTimer() = 0;  // off, then on: 300 s
    virtual void StopRemoveSpaceTimer() = 0;
    virtual void SetInsertSpaceEnabled(bool enabled) = 0;
    virtual void SetRemoveSpaceEnabled(bool enabled) = 0;
    // The dialogs run modal; the operation's handlers below hear their buttons.
    virtual void OpenInsertDialog() = 0;
    virtual void OpenRemoveDialog() = 0;
    // The working copy changed under the chart's view.
    virtual void RefreshChartsView() = 0;
    // A write that failed and that the engine completes when the table is
    // next opened moved the records as one that went through: the chart's
    // bars are dropped without being written back, and it is built from the
    // records again (as far as they can be read now).
    virtual void RecordsMovedUnderChart() = 0;
    // Why "Remove time" could not take an inserted block back; said once the
    // network lock is free.
    virtual void TellUndoRefused(const std::string& text) = 0;
};

class SlotOperations {
public:
    SlotOperations(schedule::ScheduleSync& sync, data::MainScreenState& state, TimeBlocksView& view);

    void InsertSpaceClick();
    void RemoveSpaceClick();
    // The end of the undo window: the inserted block stays as it is.
    void RemoveSpaceTimerTimer();
    // The close ends the undo window; the block was pushed when it was made.
    void SendPendingInsert();

    // The insert dialog's OK: the pass, planned over the shared schedule as
    // it stands, checked whole (pass.Refusal says why nothing was written),
    // written and pushed in one take of the network lock. True when tasks
    // moved: "Remove time" takes them back until the timer fires.
    bool InsertTime(InsertSlot& pass, const SlotBlock& block, std::int32_t selectedResourceId);
    // The remove dialog's OK, checked, written and pushed likewise. A block
    // this workstation inserted last for the same resources (in this run or
    // an earlier one) is taken back as the undo takes it back, exactly: the
    // pieces joined to the records they were split from, nothing moved that
    // the insert did not move (an insert that pushed nothing back leaves
    // nothing to remove). Where its records changed since, the block is
    // removed as any other.
    RemoveSlot::Result RemoveTime(RemoveSlot& pass, const SlotBlock& block, std::int32_t selectedResourceId,
                                  const std::string& resourceName, std::string& refusal);
    // The last InsertTime, RemoveTime or undo took another workstation's
    // changes into the working copy: the chart is to be built again.
    bool TookIn = false;

    // The insert dialog's Cancel.
    void InsertCancelClick();
    // The insert dialog closed (OK or Cancel).
    void InsertDialogClosed();
    // The remove dialog's Cancel, and its closing.
    void RemoveCancelClick();
    void RemoveDialogClosed();

    // "Remove time" within the undo window: what the last waiting insert
    // wrote into each record (its times, its note) is put back as it was and
    // the pieces it added are deleted, checked and pushed in one take of the
    // lock and written in one batch, here and in the shared schedule, whole
    // or not at all (a failure leaves the insert waiting, one the next open
    // completes takes it back as the user is told); what else was
    // changed since (a crew's or a customer's new name copied into the task,
    // a description) stays. Each insert is taken back on its own, the last
    // first, so that one refused never holds back those made after it.
    // Refused, with nothing written, when another workstation (or an edit
    // here) changed what the insert wrote, or deleted or changed a piece
    // (that insert then goes from the undo), or when a task put back would
    // meet another booking of its crew (it waits still); the refusal says
    // which inserts still wait.
    enum class Undone { Nothing, Done, Refused };
    Undone DiscardPendingInsertedSlot();
    // The undo window ends: every insert stays as it is.
    void EndUndo();
    // How many inserts "Remove time" can still take back.
    std::size_t WaitingInserts() const { return undos_.size(); }

    // The last waiting insert's block (PendingInsert while one waits).
    PendingInsertState Pending;

private:
    // What one insert changed: kept while its undo window is open, and in
    // the working folder's note for a typed removal of the same block later.
    using Undo = InsertedBlock;
    // What a refused undo adds: the inserts that still wait.
    std::string StillWaiting() const;
    // Inside the lock, after TakeIn: whether the records stand as `undo`
    // left them, but for what it did not write (changedSince otherwise),
    // and whether putting them back meets another booking; refusal says why not.
    bool UndoCheck(const Undo& undo, std::string& refusal, bool& changedSince);
    // Puts back what `undo` wrote, deletes its pieces and pushes, in one
    // write batch.
    void UndoWrite(const Undo& undo);
    // `undo` taken back or never to be: gone from the window and the note.
    void Forget(std::uint64_t id);
    // The inserts kept for a typed removal, read from the note once.
    std::vector<Undo>& Kept();
    void WriteKept();
    std::string KeptPath() const;
    // Every working record's counter by key, and the records themselves.
    std::map<std::int32_t, std::pair<float, schedule::RecordBase>> Snapshot();
    void CloseUndo();
    // Pulls and removes what the other workstations did, under the lock.
    void TakeIn();
    // ScheduleSync::CheckThenWrite, and the chart told when its write failed
    // but will be completed at the next open (RecordsMovedUnderChart).
    bool CheckThenWrite(const std::function<bool()>& check, const std::function<void()>& write);

    schedule::ScheduleSync& sync_;
    schedule::ScheduleTables& tables_;
    data::MainScreenState& state_;
    TimeBlocksView& view_;
    std::vector<Undo> undos_;  // the waiting inserts, the last made last
    std::optional<std::vector<Undo>> kept_;  // the last inserts of this workstation, the last last
};

}  // namespace tw::timeblocks
