#pragma once
// Inserting a block of time into the schedule: a task that runs into the
// block is split at its start, and every task or piece at or after the
// block's start moves later by the working time the block holds on the
// task's own calendar, so that removing the same block puts each back; the
// later occurrences of a repeating task are re-dated by its rule. The change stays in the working
// copy until the pending insert is pushed or discarded.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "schedule/slots/slotblock.h"
#include "schedule/slots/slotservices.h"

namespace tw::timeblocks {

// What the pass does with one record, by where it lies against the block.
enum class SlotOutcome { None, Delay, SplitAtStart, SplitRemainder, Protect };

// a and b are the record's start and end, s and e the block's, all on the
// quarter-hour grid. SplitAtStart measures the remainder from the block's
// start to b; SplitRemainder takes it as the hours less the first piece.
SlotOutcome DecideSlotOutcome(TDateTime a, TDateTime b, TDateTime s, TDateTime e);

// The status text of the insert dialog: whose tasks will be pushed back.
std::string InsertSlotStatusText(bool allResources, const std::string& resourceName);
// Why an insert pushed nothing back, as the main window's status bar says it.
enum class NothingPushed {
    Moved,            // tasks were pushed back: nothing to explain
    NoTaskLater,      // no task runs at or after the block's start
    NoTaskInBlock,    // tasks run later, but none meets the block; only one that does moves them
    NoWorkingTime,    // tasks met the block, but it holds no working time for the later ones
};
std::string InsertSlotNothingMovedText(NothingPushed why, bool allResources, const std::string& resourceName,
                                       TDateTime start, TDateTime end);

// What the main window's status bar says after an insert for one resource
// moved other crews' tasks too (InsertSlot::AlsoMoved): which crews.
std::string InsertSlotAlsoMovedText(const std::vector<std::string>& crews, const std::string& resourceName);

// The last inserted block, pushed when it was made, which "Remove time" takes
// back until the timer ends its undo. While the insert dialog is open
// (MainScreenState::InsertTimePending) pulls and the poll hold back.
struct PendingInsertState {
    bool PendingInsert = false;
    TDateTime PendingInsertStart = 0;
    float PendingInsertHours = 0;
    int PendingInsertUnit = 0;
};

class InsertSlot {
public:
    InsertSlot(SlotServices services, PendingInsertState& pending);

    // The pass over the working copy for `block`; selectedResourceId 0
    // applies it to every resource, another to the tasks that resource leads
    // or helps on. True when a record was delayed or split:
    // the insert is then pending. Job summary rows are never changed by the
    // pass; the chart's "Overall jobs only" build recomputes them from their tasks.
    // Each resource's records are visited in order of start. The whole pass
    // is planned before any record is written, and the tasks it moves are
    // laid one after another for each of their resources, primary and
    // further, in their old order. When it would still book a resource twice
    // (a moved task on one that stays, of the same primary or further
    // resource), or would move a task past 12/31/2099, nothing is written,
    // Refusal says which, and the result is false.
    bool InsertBlock(const SlotBlock& block, std::int32_t selectedResourceId);

    // Moves every unprotected record by the working hours between the ends.
    void PushBackDependants(TDateTime oldEnd, TDateTime newEnd);

    // In the order protected; looked up through protectedSet_.
    std::vector<std::int32_t> ProtectedTasks;
    std::vector<std::int32_t> ChangedResources;
    std::int32_t SelectedResourceId = 0;
    // What the last InsertBlock pushed back, for the words when it was nothing.
    NothingPushed Pushed = NothingPushed::Moved;
    // Why the last InsertBlock wrote nothing though tasks met the block.
    std::optional<std::string> Refusal;
    // The other crews whose tasks the last InsertBlock for one resource
    // moved: the crews of the tasks it helps on (and theirs), whose later
    // tasks follow the moved ones, as few as had to move; by name.
    std::vector<std::string> AlsoMoved;

private:
    // One write of the pass, kept in the order the pass makes them, so that
    // the plan is checked whole and then written as the pass would have.
    struct Write {
        enum class Kind { Move, Append, Relink } kind = Kind::Move;
        std::uint32_t recno = 0;  // the stored record moved; 0 for a piece added by the pass
        std::int32_t key = 0;     // the record moved or added; the chain relinked
        TDateTime start = 0, end = 0;
        std::string line;
        std::optional<float> hours;
        std::optional<int> rcount;
        schedule::NewScheduleItem item;  // Append
        // For laying the moved tasks: the primary resource, where the task lay
        // before the insert (a split-off piece from the block's start), its
        // working hours, and what its note says of the move.
        bool lays = false;
        std::int32_t crew = 0;
        TDateTime wasStart = 0, wasEnd = 0;
        float length = 0;
        enum class Note { Kept, Delayed, PushedBack } note = Note::Kept;
        bool follows = false;  // another crew's task, moved only as far as it must to follow
    };
    // A piece the plan adds, as the later steps of the pass read it.
    struct Piece {
        std::int32_t crew = 0, chain = 0, link = 0;
        float hours = 0;
        std::string desc;
        std::vector<std::int32_t> further;  // the task's other crews, which the piece keeps
    };

    // The instant `hours` working hours after `from` on the resource's calendar.
    TDateTime Later(std::int32_t crew, TDateTime from, float hours);
    // Plans a rewrite of the current record of the pass cursor.
    void DelayOrSplitTask(bool split, int rcount, TDateTime oldStart, TDateTime newStart, TDateTime newEnd,
                          float hours);
    // Plans the piece of the current record that lies after the block; its end.
    TDateTime AppendSplitOffTask(std::int32_t repeat, std::int32_t newKey, TDateTime start, float hours,
                                 int rperiod, int rcount, std::int32_t crepeath);
    void PlanPushBack(TDateTime oldEnd, TDateTime newEnd);
    void PlanRelink(std::int32_t chain);
    // The LINK of a record as the writes planned so far leave it.
    std::int32_t LinkOf(std::int32_t key, std::int32_t stored) const;
    // The HOURS of a record as the writes planned so far leave it.
    float HoursOf(std::int32_t key, float stored) const;
    // Starts each moved task no earlier than the end of the task moved before
    // it of each of its resources, unless the two overlapped already.
    void Lay();
    // For a block of one resource: the later tasks of the other crews of the
    // tasks it moves, planned to follow them (Lay moves each as far as it must).
    void PlanFollowers();
    void DropUnmovedFollowers();
    // The stored records with each resource's records in order of start, in
    // the places its records hold in stored order.
    std::vector<std::uint32_t> ByStartForEachResource();
    std::optional<std::string> Clash();
    // A task the plan would move off the dates a task can take (1900 to 2099).
    std::optional<std::string> OutOfTaskDates();
    void WritePlan();
    bool IsProtected(std::int32_t key) const;
    void Protect(std::int32_t key);
    void RelinkChain(std::int32_t chain);
    std::string NoteLine(const std::string& text) const;

    std::unordered_set<std::int32_t> protectedSet_;
    float pushedHours_ = 0;  // the most any task after the block was pushed back
    std::vector<std::uint32_t> stored_;  // the record numbers before the pass
    TDateTime blockStart_ = 0;
    std::vector<Write> writes_;
    std::map<std::int32_t, Piece> pieces_;            // by key
    std::vector<std::int32_t> pieceOrder_;            // as appended
    std::unordered_map<std::int32_t, std::int32_t> links_;  // LINK by key, as relinked
    std::unordered_map<std::int32_t, float> hours_;         // HOURS by key, as split
    SlotServices s_;
    PendingInsertState& pending_;
    db::Table& charts_;  // the pass cursor
    db::Table& other_;   // locates and chains, so the pass keeps its place
};

}  // namespace tw::timeblocks
