#pragma once
// The "Insert time" and "Remove time" buttons, the insert's 5-minute undo
// window and the dialogs' closing: the states an insert of time runs through.
//
//   idle --Insert time--> dialog open --OK that moved tasks--> pushed, undo open
//   undo open --Remove time--> the insert taken back and pushed, idle
//   undo open --timer (300 s), refresh or close--> idle (the insert stays)
//   idle --Remove time--> remove dialog --OK that moved tasks--> pushed
//
// An insert, its undo and a removal are each planned, checked against every
// crew's whole time (the shared schedule too) and written and pushed in one
// take of the network lock, after the shared schedule's news are pulled: a
// booking another workstation made meanwhile is never overwritten, and the
// other workstations see the block within one poll. While the insert dialog
// is open (MainScreenState::InsertTimePending) the poll stands aside, as it
// does for the task editor; the undo window holds nothing back.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "data/services/mainstate.h"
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
    // The remove dialog's OK, checked, written and pushed likewise.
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

    // "Remove time" within the undo window: what the inserts since the
    // window opened wrote into each record (its times, its note) is put back
    // as it was and the pieces they added are deleted, checked and pushed in
    // one take of the lock; what else was changed since (a crew's or a
    // customer's new name copied into the task, a description) stays.
    // Refused, with nothing written, when another workstation (or an edit
    // here) changed what an insert wrote, or deleted or changed a piece, or
    // when a task put back would meet another booking of its crew.
    enum class Undone { Nothing, Done, Refused };
    Undone DiscardPendingInsertedSlot();

    PendingInsertState Pending;

private:
    // What the inserts of the open undo window changed.
    struct Undo {
        std::map<std::int32_t, schedule::RecordBase> before;  // changed records as they were, by key
        std::set<std::int32_t> added;                          // the pieces the inserts added
        std::map<std::int32_t, float> after;                   // every one's counter once pushed
        // The fields the inserts wrote into each changed record (by field
        // index), with the values they left there.
        std::map<std::int32_t, std::map<int, db::Value>> written;
    };
    // Every working record's counter by key, and the records themselves.
    std::map<std::int32_t, std::pair<float, schedule::RecordBase>> Snapshot();
    void CloseUndo();
    // Pulls and removes what the other workstations did, under the lock.
    void TakeIn();

    schedule::ScheduleSync& sync_;
    schedule::ScheduleTables& tables_;
    data::MainScreenState& state_;
    TimeBlocksView& view_;
    Undo undo_;
};

}  // namespace tw::timeblocks
