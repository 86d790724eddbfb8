#include "schedule/slots/slotoperations.h"

#include <algorithm>
#include <exception>
#include <set>
#include <variant>
#include <unordered_map>
#include <vector>

#include "data/textroutines.h"
#include "data/updatecount.h"
#include "schedule/slots/slotblock.h"
#include "schedule/sync/resourceoverlap.h"

namespace tw::timeblocks {

namespace {

bool LocateKey(db::Table& table, std::int32_t key)
{
    return table.locate("CHARTSID", db::Value(static_cast<double>(key)));
}


double Number(const db::Value& value)
{
    const auto* number = std::get_if<double>(&value);
    return number ? *number : 0.0;
}

float Counter(db::Table& table)
{
    return static_cast<float>(table.fieldByName("UPDATE").asFloat());
}

// The fields no insert's undo takes back: the chart's bar and row, and the
// counter, which moves on.
bool KeptByUndo(const std::string& name)
{
    return name == "PTR" || name == "RESOURCE" || name == "UPDATE";
}

}  // namespace

SlotOperations::SlotOperations(schedule::ScheduleSync& sync, data::MainScreenState& state,
                               TimeBlocksView& view)
    : sync_(sync),
      tables_(sync.Tables()),
      state_(state),
      view_(view)
{}

void SlotOperations::InsertSpaceClick()
{
    state_.InsertTimePending = true;
    view_.SetRemoveSpaceEnabled(false);
    view_.OpenInsertDialog();
}

void SlotOperations::RemoveSpaceClick()
{
    if (Pending.PendingInsert) {
        state_.InsertTimePending = false;
        const bool refused = DiscardPendingInsertedSlot() == Undone::Refused;
        // Enabled again after a refusal: either the undo may still be tried,
        // or it never can be and the next press opens the remove dialog; and
        // while an earlier insert waits to be taken back.
        view_.SetRemoveSpaceEnabled(refused || Pending.PendingInsert);
    } else {
        view_.SetInsertSpaceEnabled(false);
        state_.InsertTimePending = false;
        view_.OpenRemoveDialog();
    }
    view_.RefreshChartsView();
}

void SlotOperations::CloseUndo()
{
    view_.StopRemoveSpaceTimer();
    Pending.PendingInsert = false;
    undos_.clear();
}

void SlotOperations::EndUndo()
{
    CloseUndo();
}

std::string SlotOperations::StillWaiting() const
{
    if (undos_.empty())
        return {};
    // The block in the unit it was typed in (a month by its days).
    const auto from = [](const Undo& u) {
        const auto count = [](float n, const char* one, const char* many) {
            return ShortestNumberText(n) + " " + (n == 1 ? one : many);
        };
        const float hours = u.block.PendingInsertHours;
        const std::string length = u.block.PendingInsertUnit == kSlotHours ? count(hours, "hour", "hours")
            : u.block.PendingInsertUnit == kSlotWeeks                    ? count(hours / 168, "week", "weeks")
                                                                         : count(hours / 24, "day", "days");
        return length + " from " + SlotTimeText(u.block.PendingInsertStart);
    };
    if (undos_.size() == 1)
        return " Remove time can still take back the time inserted: " + from(undos_.back()) + ".";
    return " Remove time can still take back " + std::to_string(undos_.size())
        + " inserts, the last first: " + from(undos_.back()) + ".";
}

void SlotOperations::RemoveSpaceTimerTimer()
{
    CloseUndo();
}

void SlotOperations::SendPendingInsert()
{
    CloseUndo();
}

void SlotOperations::TakeIn()
{
    // The poll's own work, inside the take of the lock that plans and writes.
    if (sync_.RemoveObsoleteTasks())
        TookIn = true;
    if (sync_.PullChartUpdates(false))
        TookIn = true;
}

bool SlotOperations::CheckThenWrite(const std::function<bool()>& check, const std::function<void()>& write)
{
    try {
        return sync_.CheckThenWrite(check, write);
    } catch (const db::DbError& e) {
        // The records stand as the write leaves them once it is completed,
        // which this process reads through its journal already. A chart
        // kept from before would lay its bars back over them at the next
        // write-back (the close's too), and so undo part of what the user
        // was told will be completed.
        if (db::CompletedAtNextOpen(e))
            view_.RecordsMovedUnderChart();
        throw;
    }
}

std::map<std::int32_t, std::pair<float, schedule::RecordBase>> SlotOperations::Snapshot()
{
    std::map<std::int32_t, std::pair<float, schedule::RecordBase>> records;
    db::Table& charts = tables_.ChartsTable5;
    charts.refresh();
    const int key = charts.fieldIndex("CHARTSID");
    for (charts.first(); !charts.eof(); charts.next())
        records[charts.field(key).asInteger()] = {Counter(charts), schedule::ReadBase(charts)};
    return records;
}

bool SlotOperations::InsertTime(InsertSlot& pass, const SlotBlock& block, std::int32_t selectedResourceId)
{
    TookIn = false;
    // The pulls below run now; the dialog holds the poll back again only
    // while it stays open for another block.
    state_.InsertTimePending = false;
    bool changed = false;
    std::map<std::int32_t, std::pair<float, schedule::RecordBase>> was;
    CheckThenWrite(
        [&] {
            TakeIn();
            was = Snapshot();
            changed = pass.InsertBlock(block, selectedResourceId);
            return changed;
        },
        [&] {
            sync_.PushOrKeepUnsent();
        });
    Undo undo;
    std::vector<Undo>& kept = Kept();
    undo.id = std::max(kept.empty() ? 0 : kept.back().id, undos_.empty() ? 0 : undos_.back().id) + 1;
    undo.resource = selectedResourceId;
    undo.start = block.Start;
    undo.end = block.End;
    if (!changed) {
        state_.InsertTimePending = true;
        // An insert that pushed nothing back is kept too: removing the same
        // block then moves nothing, as the insert moved nothing.
        if (!pass.Refusal && !state_.ReadOnlyCopy) {
            kept.push_back(std::move(undo));
            WriteKept();
        }
        return false;
    }
    // What this insert changed waits on its own: "Remove time" takes it back
    // to where the records stood just before it, whatever became of the
    // window's earlier inserts.
    undo.block = Pending;
    db::Table& charts = tables_.ChartsTable5;
    charts.refresh();
    const int key = charts.fieldIndex("CHARTSID");
    for (charts.first(); !charts.eof(); charts.next()) {
        const std::int32_t k = charts.field(key).asInteger();
        const float counter = Counter(charts);
        const auto before = was.find(k);
        if (before == was.end()) {
            undo.added.insert(k);
        } else if (before->second.first == counter) {
            continue;
        } else {
            const schedule::RecordBase now = schedule::ReadBase(charts);
            auto& written = undo.fields[k];
            for (std::size_t i = 0; i < now.size(); ++i) {
                const std::string name = charts.field(static_cast<int>(i)).name();
                if (now[i] != before->second.second[i] && !KeptByUndo(name))
                    written[name] = {before->second.second[i], now[i]};
            }
        }
        undo.after[k] = counter;
    }
    undos_.push_back(undo);
    if (!state_.ReadOnlyCopy) {
        kept.push_back(std::move(undo));
        WriteKept();
    }
    view_.RestartRemoveSpaceTimer();
    return true;
}

RemoveSlot::Result SlotOperations::RemoveTime(RemoveSlot& pass, const SlotBlock& block,
                                              std::int32_t selectedResourceId, const std::string& resourceName,
                                              std::string& refusal)
{
    TookIn = false;
    RemoveSlot::Result result = RemoveSlot::Result::NothingToMove;
    // The last insert of the same block for the same resources, if it is kept.
    std::optional<Undo> inserted;
    const std::vector<Undo>& kept = Kept();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        if (it->resource == selectedResourceId && SameInstant(it->start, block.Start)
            && SameInstant(it->end, block.End)) {
            inserted = *it;
            break;
        }
    bool forget = false, undo = false;
    CheckThenWrite(
        [&] {
            TakeIn();
            if (inserted) {
                bool changedSince = false;
                std::string why;
                if (UndoCheck(*inserted, why, changedSince)) {
                    if (inserted->after.empty()) {
                        forget = true;
                        return false;  // the insert pushed nothing back
                    }
                    undo = true;
                    return true;
                }
                if (!changedSince) {
                    refusal = why;
                    result = RemoveSlot::Result::Refused;
                    return false;
                }
                // Changed since: the block goes as any other would.
                forget = true;
            }
            result = pass.RemoveBlock(block, selectedResourceId, resourceName, refusal);
            return result == RemoveSlot::Result::Moved;
        },
        [&] {
            if (!undo) {
                sync_.PushOrKeepUnsent();
                return;
            }
            UndoWrite(*inserted);
            forget = true;
            result = RemoveSlot::Result::Moved;
        });
    if (forget)
        Forget(inserted->id);
    return result;
}

void SlotOperations::InsertCancelClick()
{
    state_.InsertTimePending = false;
    view_.SetRemoveSpaceEnabled(true);
}

void SlotOperations::InsertDialogClosed()
{
    state_.InsertTimePending = false;
    view_.SetRemoveSpaceEnabled(true);
}

void SlotOperations::RemoveCancelClick()
{
    state_.InsertTimePending = false;
    view_.SetInsertSpaceEnabled(true);
}

void SlotOperations::RemoveDialogClosed()
{
    view_.SetInsertSpaceEnabled(true);
}

bool SlotOperations::UndoCheck(const Undo& undo, std::string& refusal, bool& changedSince)
{
    db::Table& charts = tables_.ChartsTable5;
    charts.refresh();
    // Each record stands as the insert left it, here and in the shared
    // schedule (the pull before brought what another workstation saved).
    for (const auto& [key, counter] : undo.after) {
        if (LocateKey(charts, key)) {
            if (Counter(charts) == counter)
                continue;
            // Changed since, but not in what the insert wrote: the undo
            // leaves that change as it is.
            const auto written = undo.fields.find(key);
            if (undo.added.count(key) == 0 && written != undo.fields.end()
                && std::all_of(written->second.begin(), written->second.end(), [&](const auto& field) {
                       const int f = charts.fieldIndex(field.first);
                       return f >= 0 && charts.field(f).value() == field.second.second;
                   }))
                continue;
        }
        changedSince = true;
        std::string desc = "A task";
        if (LocateKey(charts, key))
            desc = "\"" + data::TrimBlanks(charts.fieldByName("DESC").asString()) + "\"";
        refusal = "The inserted time cannot be removed: " + desc
            + " was changed or deleted since the time was inserted, on this or another workstation.";
        return false;
    }
    // The records put back must not meet another booking of their crews.
    std::vector<std::uint32_t> stored;
    std::unordered_map<std::uint32_t, schedule::PlannedSpan> moves;
    const int key = charts.fieldIndex("CHARTSID");
    const int sd = charts.fieldIndex("SD"), ed = charts.fieldIndex("ED");
    for (charts.first(); !charts.eof(); charts.next()) {
        const std::int32_t k = charts.field(key).asInteger();
        if (undo.added.count(k) != 0)
            continue;  // deleted by the undo
        stored.push_back(charts.recNo());
        const auto written = undo.fields.find(k);
        if (written == undo.fields.end())
            continue;
        const auto was = [&](const char* name, int f) {
            const auto field = written->second.find(name);
            return field != written->second.end() ? Number(field->second.first) : charts.field(f).asFloat();
        };
        moves[charts.recNo()] = {was("SD", sd), was("ED", ed)};
    }
    if (auto clash = schedule::PlannedClash(tables_, charts, stored, moves)) {
        refusal = "The inserted time cannot be removed: " + *clash;
        return false;
    }
    return true;
}

void SlotOperations::UndoWrite(const Undo& undo)
{
    // The records put back, the pieces deleted here and in the shared
    // schedule, and the push: one write batch, written whole or not at all.
    // Done in parts, a failure after the moves back would leave the tasks
    // where they stood before the insert beside the pieces split off them,
    // and told "Nothing of the change was written", with the undo lost.
    sync_.WriteThenPush([&] {
        db::Table& charts = tables_.ChartsTable5;
        std::set<std::int32_t> written;
        for (const auto& [key, fields] : undo.fields) {
            if (!LocateKey(charts, key))
                continue;
            const float now = Counter(charts);
            charts.edit();
            // Only what the insert wrote goes back; the counter moves on, so
            // that every workstation takes the record back.
            for (const auto& [name, values] : fields)
                if (const int f = charts.fieldIndex(name); f >= 0)
                    charts.field(f).setValue(values.first);
            const double update = data::NextUpdateCount(now);
            state_.UpdateCounter = static_cast<float>(update);
            charts.fieldByName("UPDATE").setAsFloat(update);
            charts.post();
            written.insert(key);
        }
        sync_.DeleteItems(undo.added);
        // A deletion that could not be made (already told) leaves a piece
        // here: nothing of the undo is written then.
        charts.refresh();
        for (const std::int32_t key : undo.added)
            if (LocateKey(charts, key))
                throw db::DbError(db::ErrorCode::IoError,
                                  std::string("The inserted time was not removed") + db::kNothingWritten);
        return written;
    });
}

void SlotOperations::Forget(std::uint64_t id)
{
    const auto same = [id](const Undo& u) { return u.id == id; };
    if (std::find_if(undos_.begin(), undos_.end(), same) != undos_.end()) {
        undos_.erase(std::remove_if(undos_.begin(), undos_.end(), same), undos_.end());
        if (undos_.empty()) {
            CloseUndo();
        } else {
            Pending = undos_.back().block;
            Pending.PendingInsert = true;
        }
    }
    std::vector<Undo>& kept = Kept();
    const std::size_t was = kept.size();
    kept.erase(std::remove_if(kept.begin(), kept.end(), same), kept.end());
    if (kept.size() != was)
        WriteKept();
}

std::string SlotOperations::KeptPath() const
{
    // Beside the working copy, which is named by its database: its folder()
    // is empty, and the note went to whatever folder the program was
    // started from. A working copy whose folder cannot be told keeps no note.
    try {
        return InsertedNotePath(tables_.ChartsTable5.folderInUse());
    } catch (const db::DbError&) {
        return {};
    }
}

std::vector<SlotOperations::Undo>& SlotOperations::Kept()
{
    if (!kept_)
        kept_ = ReadInsertedNote(KeptPath());
    return *kept_;
}

void SlotOperations::WriteKept()
{
    // Only the last ones are kept: a removal is of a block just inserted.
    constexpr std::size_t kKeep = 20;
    std::vector<Undo>& kept = Kept();
    if (kept.size() > kKeep)
        kept.erase(kept.begin(), kept.end() - kKeep);
    try {
        WriteInsertedNote(KeptPath(), kept, kKeep);
    } catch (const std::exception&) {
        // The insert stands without its note: a later removal of the block
        // is the plain one, as it was before the note was kept.
    }
}

SlotOperations::Undone SlotOperations::DiscardPendingInsertedSlot()
{
    if (!Pending.PendingInsert || undos_.empty())
        return Undone::Nothing;
    const Undo undo = undos_.back();
    TookIn = false;
    std::string refusal;
    bool changedSince = false;
    const auto check = [&] {
        TakeIn();
        return UndoCheck(undo, refusal, changedSince);
    };
    bool writing = false;
    const auto write = [&] {
        writing = true;
        UndoWrite(undo);
    };
    bool undone = false;
    try {
        undone = CheckThenWrite(check, write);
    } catch (const db::DbError& e) {
        // Told the undo "will be completed": the insert is taken back and
        // waits no more, or the next press would refuse it as changed since.
        if (writing && db::CompletedAtNextOpen(e))
            Forget(undo.id);
        throw;
    }
    // Taken back, or never to be taken back now: the insert before it is next.
    if (undone || changedSince)
        Forget(undo.id);
    if (undone) {
        // The pieces' deletion is the user's removal of inserted time.
        sync_.ShowStatus("Inserted time removed");
        return Undone::Done;
    }
    if (!refusal.empty())
        view_.TellUndoRefused(refusal + StillWaiting());
    return Undone::Refused;
}

}  // namespace tw::timeblocks
