#include "schedule/slots/slotoperations.h"

#include <algorithm>
#include <variant>
#include <unordered_map>
#include <vector>

#include "data/textroutines.h"
#include "data/updatecount.h"
#include "schedule/sync/resourceoverlap.h"

namespace tw::timeblocks {

namespace {

bool LocateKey(db::Table& table, std::int32_t key)
{
    return table.locate("CHARTSID", db::Value(static_cast<double>(key)));
}

std::string Text(const db::Value& value)
{
    const auto* text = std::get_if<std::string>(&value);
    return text ? *text : std::string();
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
        // or it never can be and the next press opens the remove dialog.
        view_.SetRemoveSpaceEnabled(refused);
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
    undo_ = Undo{};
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
    sync_.CheckThenWrite(
        [&] {
            TakeIn();
            was = Snapshot();
            changed = pass.InsertBlock(block, selectedResourceId);
            return changed;
        },
        [&] {
            if (!sync_.PushChartUpdates() && !state_.ReadOnlyCopy)
                sync_.KeepUnsentChanges();  // sent by the next push, or the next start
        });
    if (!changed) {
        state_.InsertTimePending = true;
        return false;
    }
    // What this insert changed joins what the window's earlier inserts did:
    // "Remove time" takes them all back, to where they stood before the first.
    db::Table& charts = tables_.ChartsTable5;
    charts.refresh();
    const int key = charts.fieldIndex("CHARTSID");
    for (charts.first(); !charts.eof(); charts.next()) {
        const std::int32_t k = charts.field(key).asInteger();
        const float counter = Counter(charts);
        const auto before = was.find(k);
        if (before == was.end()) {
            undo_.added.insert(k);
        } else if (before->second.first == counter) {
            if (undo_.after.count(k) == 0)
                continue;
        } else if (undo_.added.count(k) == 0) {
            // What this insert wrote, beside what the window's earlier ones did.
            const schedule::RecordBase now = schedule::ReadBase(charts);
            std::map<int, db::Value>& written = undo_.written[k];
            for (std::size_t i = 0; i < now.size(); ++i)
                if (now[i] != before->second.second[i] && !KeptByUndo(charts.field(static_cast<int>(i)).name()))
                    written[static_cast<int>(i)] = now[i];
            undo_.before.emplace(k, std::move(before->second.second));
        }
        undo_.after[k] = counter;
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
    sync_.CheckThenWrite(
        [&] {
            TakeIn();
            result = pass.RemoveBlock(block, selectedResourceId, resourceName, refusal);
            return result == RemoveSlot::Result::Moved;
        },
        [&] {
            if (!sync_.PushChartUpdates() && !state_.ReadOnlyCopy)
                sync_.KeepUnsentChanges();
        });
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

SlotOperations::Undone SlotOperations::DiscardPendingInsertedSlot()
{
    if (!Pending.PendingInsert)
        return Undone::Nothing;
    TookIn = false;
    std::string refusal;
    bool changedSince = false;
    db::Table& charts = tables_.ChartsTable5;
    const auto check = [&] {
        TakeIn();
        charts.refresh();
        // Each record stands as the insert left it, here and in the shared
        // schedule (the pull above brought what another workstation saved).
        for (const auto& [key, counter] : undo_.after) {
            if (LocateKey(charts, key)) {
                if (Counter(charts) == counter)
                    continue;
                // Changed since, but not in what an insert wrote: the undo
                // leaves that change as it is.
                const auto written = undo_.written.find(key);
                if (undo_.added.count(key) == 0 && written != undo_.written.end()) {
                    const schedule::RecordBase now = schedule::ReadBase(charts);
                    if (std::all_of(written->second.begin(), written->second.end(), [&](const auto& field) {
                            return now[static_cast<std::size_t>(field.first)] == field.second;
                        }))
                        continue;
                }
            }
            changedSince = true;
            std::string desc = "A task";
            if (const auto before = undo_.before.find(key); before != undo_.before.end())
                if (const int f = charts.fieldIndex("DESC"); f >= 0)
                    desc = "\"" + data::TrimBlanks(Text(before->second[static_cast<std::size_t>(f)])) + "\"";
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
            if (undo_.added.count(k) != 0)
                continue;  // deleted by the undo
            stored.push_back(charts.recNo());
            if (const auto before = undo_.before.find(k); before != undo_.before.end())
                moves[charts.recNo()] = {Number(before->second[static_cast<std::size_t>(sd)]),
                                         Number(before->second[static_cast<std::size_t>(ed)])};
        }
        if (auto clash = schedule::PlannedClash(tables_, charts, stored, moves)) {
            refusal = "The inserted time cannot be removed: " + *clash;
            return false;
        }
        return true;
    };
    const auto write = [&] {
        {
            db::WriteBatch batch;
            for (const auto& [key, base] : undo_.before) {
                if (!LocateKey(charts, key))
                    continue;
                const float now = Counter(charts);
                charts.edit();
                // Only what the inserts wrote goes back; the counter moves
                // on, so that every workstation takes the record back.
                if (const auto written = undo_.written.find(key); written != undo_.written.end())
                    for (const auto& field : written->second)
                        charts.field(field.first).setValue(base[static_cast<std::size_t>(field.first)]);
                const double update = data::NextUpdateCount(now);
                state_.UpdateCounter = static_cast<float>(update);
                charts.fieldByName("UPDATE").setAsFloat(update);
                charts.post();
            }
            batch.commit();
        }
        sync_.DeleteItems(undo_.added);
        if (!sync_.PushChartUpdates() && !state_.ReadOnlyCopy)
            sync_.KeepUnsentChanges();
    };
    const bool undone = sync_.CheckThenWrite(check, write);
    if (undone) {
        CloseUndo();
        // The pieces' deletion is the user's removal of inserted time.
        sync_.ShowStatus("Inserted time removed");
        return Undone::Done;
    }
    if (changedSince)
        CloseUndo();  // it never can be taken back now
    if (!refusal.empty())
        view_.TellUndoRefused(refusal);
    return Undone::Refused;
}

}  // namespace tw::timeblocks
