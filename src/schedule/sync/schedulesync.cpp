#include "schedule/sync/schedulesync.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "data/services/busyscopes.h"
#include "data/services/recordservices.h"
#include "data/updatecount.h"
#include "schedule/sync/recordcopier.h"
#include "schedule/sync/resourceoverlap.h"
#include "schedule/sync/unsentnote.h"

namespace tw::schedule {

namespace {

bool Editing(const db::Table& table)
{
    return table.state() == db::Table::State::Edit || table.state() == db::Table::State::Insert;
}

bool LocateKey(db::Table& table, std::int32_t key)
{
    return table.locate("CHARTSID", db::Value(static_cast<double>(key)));
}

// Deletes every record of the table keyed by one of keys.
template <typename Keys>
void DeleteKeyed(db::Table& table, const Keys& keys)
{
    for (std::int32_t key : keys)
        while (LocateKey(table, key))
            table.deleteRecord();
}

// The synchronisation's own writes into the working copy keep no base.
class OwnWrites {
public:
    explicit OwnWrites(MergeDesk& desk) : desk_(desk) { ++desk_.ownWrites; }
    ~OwnWrites() { --desk_.ownWrites; }
    OwnWrites(const OwnWrites&) = delete;
    OwnWrites& operator=(const OwnWrites&) = delete;

private:
    MergeDesk& desk_;
};

// Writes source's current record into target by CHARTSID: appended when
// missing, rewritten when it differs, left alone when it already holds the
// same. Two cases are left alone besides, because writing would undo another
// workstation's work:
//  - the key was shared and is gone: it was deleted elsewhere (only for the
//    schedule items, which deleting parts delete in the shared table); the
//    next removal of obsolete items deletes it here too;
//  - the shared record changed since the two were last in step and the
//    working one did not: the change made elsewhere is newer, and the next
//    pull brings it here.
//
// A pull copies only a record whose counter differs, so a record rewritten
// in the shared table must never carry a counter that another workstation
// may already hold with other values: when the shared record changed since
// the two were last in step (both changed it, this write wins), or when the
// working counter is not above the shared one (a change that raised no
// counter), the record is written with a counter above both, here too.
//
// When both changed, the two are merged field by field from the working
// record's base (recordmerge.h): what only the other workstation changed is
// taken into the working copy first, and then the whole record written. A
// collision waits unwritten in the desk for the user's answer. Without a base
// (a record left unsent by a run that stopped) the working record wins.
class KeyedWriter {
public:
    KeyedWriter(db::Table& source, db::Table& target, const RecordCopier& copier, SharedMemory& memory,
                bool guardDeleted, MergeDesk& desk, const TaskEndFunction& taskEnd)
        : source_(source),
          target_(target),
          copier_(copier),
          memory_(memory),
          desk_(desk),
          taskEnd_(taskEnd),
          guardDeleted_(guardDeleted),
          sourceUpdate_(source.fieldIndex("UPDATE")),
          targetUpdate_(target.fieldIndex("UPDATE"))
    {}

    void Write(std::int32_t key)
    {
        const float ours = static_cast<float>(source_.field(sourceUpdate_).asFloat());
        float written = ours;
        if (LocateKey(target_, key)) {
            memory_.See(key);
            if (copier_.Same(source_, target_)) {
                memory_.InStep(key, ours);
                return;
            }
            const float theirs = static_cast<float>(target_.field(targetUpdate_).asFloat());
            const auto inStep = memory_.inStep.find(key);
            const bool changedThere = inStep != memory_.inStep.end() && theirs != inStep->second;
            if (changedThere && ours == inStep->second)
                return;
            if (changedThere && !Merge(key, theirs))
                return;
            if (changedThere || !(ours > theirs))
                written = static_cast<float>(data::NextUpdateCount(std::max(ours, theirs)));
            target_.edit();
        } else {
            if (guardDeleted_ && memory_.seen.count(key) != 0)
                return;
            target_.append();
        }
        copier_.Copy(source_, target_);
        if (written != ours)
            target_.field(targetUpdate_).setAsFloat(written);
        target_.post();
        if (written != ours) {
            const OwnWrites own(desk_);
            source_.edit();
            source_.field(sourceUpdate_).setAsFloat(written);
            source_.post();
        }
        memory_.See(key);
        memory_.InStep(key, written);
        desk_.answered.erase(key);
    }

    void WriteAll()
    {
        const int key = source_.fieldIndex("CHARTSID");
        for (source_.first(); !source_.eof(); source_.next())
            Write(source_.field(key).asInteger());
    }

private:
    // Lays what the other workstation changed into the working record; false
    // when a collision waits for the user.
    bool Merge(std::int32_t key, float theirs)
    {
        const auto base = memory_.bases.find(key);
        if (base == memory_.bases.end())
            return true;
        const MergePlan plan = PlanMerge(copier_, source_, target_, base->second.Unpack(), taskEnd_);
        bool keepMine = true;
        if (!plan.collided.empty()) {
            const auto answer = desk_.answered.find(key);
            if (answer == desk_.answered.end() || answer->second.first != theirs) {
                desk_.asked[key] = {theirs, Question(plan)};
                desk_.left = true;
                return false;
            }
            keepMine = answer->second.second;
        }
        if (plan.theirs.empty() && plan.collided.empty() && !plan.times)
            return true;
        const OwnWrites own(desk_);
        source_.edit();
        ApplyMerge(plan, source_, target_, keepMine);
        source_.post();
        if (!plan.theirs.empty() || plan.times || !keepMine)
            desk_.merged = true;
        return true;
    }

    std::string Question(const MergePlan& plan)
    {
        std::string parts;
        const auto& names = plan.collidedNames;
        for (std::size_t i = 0; i < names.size(); ++i)
            parts += std::string(i == 0 ? "its " : i + 1 < names.size() ? ", its " : " and its ") + names[i];
        std::string desc = source_.fieldByName("DESC").asString();
        desc.erase(desc.find_last_not_of(' ') + 1);
        return "The task \"" + desc + "\" was saved on another workstation while it was changed here.\n\n"
            + "Both of you changed " + parts + ". Keep your changes or the other workstation's?\n\n"
            + "What only one of you changed is kept either way.";
    }

    db::Table& source_;
    db::Table& target_;
    const RecordCopier& copier_;
    SharedMemory& memory_;
    MergeDesk& desk_;
    const TaskEndFunction& taskEnd_;
    bool guardDeleted_;
    int sourceUpdate_;
    int targetUpdate_;
};

// The shared records into the working copy: those whose counters differ in
// single precision, or every one when forced. True when one was written.
//
// The working counters are read in one pass in file order first, so that the
// walk over the shared table touches a working record only when it copies;
// a look-up per shared record would read the working records in random order.
//
// A forced pull visits every working record anyway. Given back (the copier of
// a push the other way), it also finds out whether the two tables end up
// holding the same keys, each once, with every working record already what
// that push would write: *level is true then, and a push of the whole
// working copy straight after would change nothing. *levelOnceRemoved is true
// when that holds but for working keys the shared table lacks, which the
// removal of obsolete items takes away.
bool PullByCounter(db::Table& shared, db::Table& working, const RecordCopier& copier, bool force,
                   SharedMemory& memory, ScheduleSync::RowNumbers rows = ScheduleSync::RowNumbers::Zeroed,
                   const RecordCopier* back = nullptr,
                   bool* level = nullptr, bool* levelOnceRemoved = nullptr,
                   SharedTimesAlongWalk* times = nullptr)
{
    db::WriteBatch batch;  // one journal and flush for the whole pull
    db::EditingPass editing(working);
    const int workingKey = working.fieldIndex("CHARTSID");
    const int workingUpdate = working.fieldIndex("UPDATE");
    struct Known {
        float counter;
        bool shared;          // the key was met in the shared table
        std::uint32_t recno;  // the working record that holds it, first in the walk's order (0: appended)
    };
    std::unordered_map<std::int32_t, Known> counters;
    // Counted on the walk: asking the table for its count first would read
    // every record of it once more (a table of 20,000 items is 25 MB).
    std::size_t workingRecords = 0;
    for (working.first(); !working.eof(); working.next(), ++workingRecords)
        counters.emplace(
            working.field(workingKey).asInteger(),
            Known{static_cast<float>(working.field(workingUpdate).asFloat()), false, working.recNo()});
    // The working record of a key, as a look-up by key finds it: the walk
    // above met it first, and it is gone to by its number rather than found
    // by key again for every item of a forced pull (every start's). The
    // look-up by key is built all the same where the pull used it before:
    // the first add's push finds its items by key, and would otherwise build
    // it while the user waits.
    bool prepared = false;
    const auto reach = [&](std::int32_t k, std::uint32_t recno) {
        if (!prepared) {
            working.prepareLocate("CHARTSID");
            prepared = true;
        }
        if (recno != 0) {
            try {
                working.goTo(recno);
                if (working.field(workingKey).asInteger() == k)
                    return true;
            } catch (const db::DbError& e) {
                if (e.code() != db::ErrorCode::NoCurrentRecord)
                    throw;
            }
        }
        return LocateKey(working, k);
    };

    // The walk below notes every shared key it does not know yet; the
    // working copy's count stands for the shared table's (a first pull's
    // keys, most of them).
    memory.ExpectKeys(workingRecords > memory.seen.size() ? workingRecords - memory.seen.size() : 0);

    bool even = force && back != nullptr && counters.size() == workingRecords;
    // Whether the working cursor, on the record with key k, holds what a push would write.
    const auto checkBack = [&](std::int32_t k) {
        if (even)
            even = working.field(workingKey).asInteger() == k && back->Same(working, shared);
    };
    bool copied = false;
    const int key = shared.fieldIndex("CHARTSID");
    const int sharedUpdate = shared.fieldIndex("UPDATE");
    // Each shared record is looked at once: read through, not kept (the
    // look-ups by key built along the walk stay).
    const db::ReadingThrough once(shared);
    for (shared.first(); !shared.eof(); shared.next()) {
        if (times != nullptr)
            times->Take();
        const std::int32_t k = shared.field(key).asInteger();
        const float theirs = static_cast<float>(shared.field(sharedUpdate).asFloat());
        memory.See(k);
        memory.InStep(k, theirs);
        const auto known = counters.find(k);
        const bool existing = known != counters.end();
        if (existing) {
            if (known->second.shared)
                even = false;  // the shared table holds the key twice
            known->second.shared = true;
            if (!force && known->second.counter == theirs)
                continue;
            copied = true;
            known->second.counter = theirs;
            if (!reach(k, known->second.recno))
                throw std::logic_error("Working record " + std::to_string(k) + " vanished during the pull");
            if (copier.Same(shared, working, rows != ScheduleSync::RowNumbers::Zeroed)) {
                checkBack(k);
                continue;  // forced, and already what the copy would write
            }
            working.edit();
        } else {
            counters.emplace(k, Known{theirs, true, 0});
            working.append();
        }
        copier.Copy(shared, working, rows == ScheduleSync::RowNumbers::Kept && existing);
        working.post();
        checkBack(k);
        copied = true;
    }
    if (times != nullptr)
        times->Finish();
    if (levelOnceRemoved)
        *levelOnceRemoved = even;
    if (level) {
        for (auto it = counters.begin(); even && it != counters.end(); ++it)
            even = it->second.shared;  // else a working key the shared table lacks
        *level = even;
    }
    return copied;
}

}  // namespace

void SharedMemory::Note(std::int32_t key)
{
    const auto counter = inStep.find(key);
    const auto base = bases.find(key);
    if (base != bases.end())
        undoBases_.push_back(base->second);
    try {
        undo_.push_back({key, counter == inStep.end() ? 0.0f : counter->second, seen.count(key) != 0,
                         counter != inStep.end(), base != bases.end()});
    } catch (...) {
        if (base != bases.end())
            undoBases_.pop_back();
        throw;
    }
}

void SharedMemory::ExpectKeys(std::size_t keys)
{
    // A key it does not know yet is noted twice: seen, then in step.
    const std::size_t notes = undo_.size() + 2 * keys;
    if (notes > undo_.capacity())
        undo_.reserve(notes);
    seen.reserve(seen.size() + keys);
    inStep.reserve(inStep.size() + keys);
}

void SharedMemory::See(std::int32_t key)
{
    if (seen.count(key) != 0)
        return;
    Note(key);
    seen.insert(key);
}

void SharedMemory::InStep(std::int32_t key, float counter)
{
    const auto found = inStep.find(key);
    if (found != inStep.end() && found->second == counter && bases.count(key) == 0)
        return;
    Note(key);
    inStep[key] = counter;
    bases.erase(key);
}

void SharedMemory::Forget(std::int32_t key)
{
    Note(key);
    seen.erase(key);
    inStep.erase(key);
    bases.erase(key);
}

// Not noted: a base kept during an operation that fails is still the base
// of the change the working copy keeps.
void SharedMemory::KeepBase(std::int32_t key, RecordBase base)
{
    bases.try_emplace(key, base);
}

void SharedMemory::KeepBase(std::int32_t key, PackedBase base)
{
    bases.try_emplace(key, std::move(base));
}

void SharedMemory::UndoTo(std::size_t mark)
{
    while (undo_.size() > mark) {
        const Before& before = undo_.back();
        if (before.seen)
            seen.insert(before.key);
        else
            seen.erase(before.key);
        if (before.hadInStep)
            inStep[before.key] = before.inStep;
        else
            inStep.erase(before.key);
        if (before.hadBase) {
            bases[before.key] = std::move(undoBases_.back());
            undoBases_.pop_back();
        }
        undo_.pop_back();
    }
}

CursorForWork::CursorForWork(db::Table& table) : table_(table)
{
    if (!table_.active()) {
        table_.open();
        opened_ = true;
    }
}

CursorForWork::~CursorForWork()
{
    try {
        if (Editing(table_))
            table_.cancel();
        if (opened_) {
            table_.refresh();
            table_.close();
        }
    } catch (...) {
    }
}

SharedTablesHeld::SharedTablesHeld() = default;
SharedTablesHeld::~SharedTablesHeld() = default;
SharedTablesHeld::SharedTablesHeld(SharedTablesHeld&&) noexcept = default;
SharedTablesHeld& SharedTablesHeld::operator=(SharedTablesHeld&&) noexcept = default;

float SingleCounter(db::Table& table)
{
    return static_cast<float>(table.fieldByName("UPDATE").asFloat());
}

ScheduleSync::ScheduleSync(ScheduleTables& tables, data::MainScreenState& state, data::UserInterface& ui)
    : ScheduleSync(tables, state, ui, std::make_unique<data::NetworkLock>(tables.AccessTable, state, ui))
{}

ScheduleSync::ScheduleSync(ScheduleTables& tables, data::MainScreenState& state, data::UserInterface& ui,
                           std::unique_ptr<data::NetworkLock> own)
    : ScheduleSync(tables, state, ui, *own)
{
    ownLock_ = std::move(own);
}

ScheduleSync::ScheduleSync(ScheduleTables& tables, data::MainScreenState& state, data::UserInterface& ui,
                           data::NetworkLock& lock)
    : t_(tables),
      state_(state),
      ui_(ui),
      lock_(lock)
{
    // Rows kept here are lent to the tables, so that every reader of the
    // assignment rows (the overlap checks) sees them as it would the file's.
    if (t_.HeldRows == nullptr)
        t_.HeldRows = &ownHeldRows_;
    if (t_.ChartsMemory == nullptr)
        t_.ChartsMemory = &charts_;
    for (db::Table* table : WorkingCursors())
        table->addListener(this);
}

ScheduleSync::~ScheduleSync()
{
    if (t_.HeldRows == &ownHeldRows_)
        t_.HeldRows = nullptr;
    if (t_.ChartsMemory == &charts_)
        t_.ChartsMemory = nullptr;
    for (db::Table* table : WorkingCursors())
        table->removeListener(this);
}

std::vector<db::Table*> ScheduleSync::WorkingCursors() const
{
    std::vector<db::Table*> cursors{&t_.ChartsTable, &t_.ChartsTable2, &t_.ChartsTable3, &t_.ChartsTable5,
                                    &t_.ChartsTable7, &t_.TasksTable,  &t_.TasksTable2,  &t_.TasksTable3};
    cursors.insert(cursors.end(), t_.FurtherChartViews.begin(), t_.FurtherChartViews.end());
    return cursors;
}

void ScheduleSync::TableChanged(db::Table& table, db::TableEvent event, int)
{
    if (event != db::TableEvent::StateChanged || table.state() != db::Table::State::Edit
        || desk_.ownWrites > 0)
        return;
    const bool taskList = &table == &t_.TasksTable || &table == &t_.TasksTable2 || &table == &t_.TasksTable3;
    SharedMemory& memory = taskList ? tasks_ : charts_;
    const int keyField = table.fieldIndex("CHARTSID");
    const int counterField = table.fieldIndex("UPDATE");
    if (keyField < 0 || counterField < 0)
        return;
    const std::int32_t key = table.field(keyField).asInteger();
    const auto inStep = memory.inStep.find(key);
    // A record changed here before without a base (left unsent by a run
    // that stopped) has none to keep now.
    if (inStep == memory.inStep.end() || memory.bases.count(key) != 0
        || static_cast<float>(table.field(counterField).asFloat()) != inStep->second)
        return;
    memory.KeepBase(key, PackedBase(table));
}

bool ScheduleSync::RunShared(const std::function<void()>& work)
{
    // A failed write batch leaves the tables as they were, so what this
    // workstation remembers of the shared tables must go back too: a key
    // remembered as pushed but rolled back would read as deleted elsewhere
    // and never be pushed again.
    const std::size_t chartsMark = charts_.Mark();
    const std::size_t tasksMark = tasks_.Mark();
    struct Running {
        ScheduleSync& sync;
        explicit Running(ScheduleSync& s) : sync(s) { ++sync.running_; }
        ~Running()
        {
            if (--sync.running_ == 0) {
                sync.charts_.Settle();
                sync.tasks_.Settle();
            }
        }
    } running(*this);
    // Inside CheckThenWrite the lock is held already, and a box waits
    // until it is let go.
    const auto tell = [this](const std::string& text, const char* caption) {
        if (lockHeld_ > 0)
            toldUnderLock_.push_back({text, caption});
        else
            ui_.ShowMessage(text, caption, data::MessageIcon::Stop);
    };
    try {
        if (lockHeld_ == 0)
            return lock_.WithSharedTables(work);
        work();
        return true;
    } catch (const data::LockNotLetGo& e) {
        // The work was done, and stays remembered so.
        tell(e.what(), "Dbi error");
        return true;
    } catch (const db::DbError& e) {
        charts_.UndoTo(chartsMark);
        tasks_.UndoTo(tasksMark);
        lastFailureUndone_ = !db::CompletedAtNextOpen(e);
        RecoverFromFailure();
        tell(e.what(), "Dbi error");
    } catch (const std::exception& e) {
        charts_.UndoTo(chartsMark);
        tasks_.UndoTo(tasksMark);
        lastFailureUndone_ = true;  // dropped with the batch it left
        RecoverFromFailure();
        tell(e.what(), "Error");
    }
    return false;
}

bool ScheduleSync::CheckThenWrite(const std::function<bool()>& check, const std::function<void()>& write)
{
    bool allowed = false, ran = false;
    std::exception_ptr failure;
    if (!state_.ReadOnlyCopy) {
        struct Held {
            ScheduleSync& sync;
            explicit Held(ScheduleSync& s) : sync(s)
            {
                ++sync.running_;
                ++sync.lockHeld_;
            }
            ~Held()
            {
                --sync.lockHeld_;
                if (--sync.running_ == 0) {
                    sync.charts_.Settle();
                    sync.tasks_.Settle();
                }
            }
        };
        {
            const Held held(*this);
            try {
                lock_.WithSharedTables([&] {
                    ran = true;
                    try {
                        allowed = check();
                        if (allowed)
                            write();
                    } catch (...) {
                        failure = std::current_exception();
                        // A change whose post failed stays in its cursor's
                        // edit, and the cursor's next move would post it,
                        // past the lock and the check: it goes now.
                        RecoverFromFailure();
                    }
                });
            } catch (const std::exception& e) {
                // The lock itself failed: nothing is written without it
                // (unless the work was done), and the user is told.
                const bool engine = dynamic_cast<const db::DbError*>(&e) != nullptr;
                toldUnderLock_.push_back({e.what(), engine ? "Dbi error" : "Error"});
                ran = true;
            }
        }
        // The lock is free again: what the work had to say is said now.
        std::vector<std::pair<std::string, std::string>> told;
        told.swap(toldUnderLock_);
        for (const auto& [text, caption] : told)
            ui_.ShowMessage(text, caption, data::MessageIcon::Stop);
        SettleCollisions();
        if (failure) {
            KeepUnsentWhenCompletedLater(failure);
            std::rethrow_exception(failure);
        }
    }
    // A read-only copy, or shared tables that cannot be reached: the
    // working copy alone, as every operation then works.
    if (!ran) {
        try {
            allowed = check();
            if (allowed)
                write();
        } catch (...) {
            RecoverFromFailure();
            throw;
        }
    }
    return allowed;
}

bool ScheduleSync::WriteThenPush(const std::function<std::set<std::int32_t>()>& write)
{
    if (state_.ReadOnlyCopy) {
        db::WriteBatch batch;
        write();
        batch.commit();
        return true;
    }
    bool written = false;
    CheckThenWrite([] { return true; },
                   [&] {
                       const std::size_t chartsMark = charts_.Mark();
                       const std::size_t tasksMark = tasks_.Mark();
                       try {
                           CursorForWork sharedCharts(t_.IChartsTable);
                           CursorForWork sharedTasks(t_.ITasksTable2);
                           // A pair level before the write differs by the
                           // records it wrote at most, and their push levels
                           // it again, as a single add's push does: the next
                           // add (after a rename, or the start's repair of
                           // every copy of a name) compares its own records
                           // only, not the whole schedule.
                           const Level chartsBefore =
                               StillLevel(pushedCharts_, t_.ChartsTable5, t_.IChartsTable) ? pushedCharts_ : Level{};
                           const Level tasksBefore =
                               StillLevel(pushedTasks_, t_.TasksTable3, t_.ITasksTable2) ? pushedTasks_ : Level{};
                           db::WriteBatch batch;
                           const std::set<std::int32_t> keys = write();
                           if (!keys.empty()) {
                               data::BusyScope busy(state_);
                               desk_.left = false;
                               WriteWithHeldRows([&] {
                                   PushChartItems(&keys, true);
                                   PushTaskList(&keys);
                               });
                           }
                           batch.commit();
                           written = true;
                           // A record left for a question keeps the pair apart.
                           if (!desk_.left)
                               KeepLevelsAfterPush(chartsBefore, tasksBefore);
                       } catch (...) {
                           // Nothing of the batch was written: what this
                           // workstation remembers of the shared tables goes
                           // back with it.
                           charts_.UndoTo(chartsMark);
                           tasks_.UndoTo(tasksMark);
                           RecoverFromFailure();
                           throw;
                       }
                   });
    RefreshWorkingViews();
    return written;
}

bool ScheduleSync::StillLevel(Level& level, const db::Table& working, const db::Table& shared)
{
    return level && StillLevel(level, ReadChangeStamps<2>({&working, &shared}));
}

bool ScheduleSync::StillLevel(Level& level, const Level& now)
{
    if (level && level == now)
        return true;
    level.reset();
    return false;
}

void ScheduleSync::TakeLevel(Level& level, const db::Table& working, const db::Table& shared)
{
    level = ReadChangeStamps<2>({&working, &shared});
}

void ScheduleSync::RecoverFromFailure()
{
    for (Level* level : {&pushedCharts_, &pushedTasks_, &pulledCharts_, &pulledTasks_, &removed_, &levelOnceRemoved_})
        level->reset();
    for (db::Table* table :
         {&t_.ChartsTable, &t_.ChartsTable2, &t_.ChartsTable3, &t_.ChartsTable5, &t_.TasksTable,
          &t_.TasksTable3, &t_.IChartsTable, &t_.IChartsTable3, &t_.ITasksTable2}) {
        try {
            if (Editing(*table))
                table->cancel();
        } catch (...) {
        }
    }
    try {
        RefreshWorkingViews();
    } catch (...) {
    }
}

void ScheduleSync::RefreshWorkingViews()
{
    for (db::Table* table : {&t_.ChartsTable5, &t_.ChartsTable3, &t_.ChartsTable2})
        if (table->active())
            table->refresh();
    for (db::Table* table : t_.FurtherChartViews)
        if (table->active())
            table->refresh();
    if (t_.ChartsTable.active())
        t_.ChartsTable.refresh();
}

void ScheduleSync::CopyChartRecordToShared(db::Table& source)
{
    RecordCopier::ChartToShared(source, t_.IChartsTable).Copy(source, t_.IChartsTable);
}

void ScheduleSync::CopyChartRecordToLocal(db::Table& source)
{
    RecordCopier::ChartToLocal(source, t_.ChartsTable5).Copy(source, t_.ChartsTable5);
}

void ScheduleSync::PushChartItems(const std::set<std::int32_t>* keys, bool fromWorkingCopy)
{
    db::WriteBatch batch;  // one journal and flush for the whole push
    CursorForWork shared(t_.IChartsTable);
    t_.IChartsTable.refresh();
    db::Table& source = (!keys || fromWorkingCopy) ? t_.ChartsTable5 : t_.ChartsTable2;
    // A push writes most of what it looks at after a chart's first build:
    // both tables' records locked at once, not one by one.
    db::EditingPass sharedRecords(t_.IChartsTable), workingRecords(source);
    if (!keys) {
        const RecordCopier copier = RecordCopier::ChartToShared(source, t_.IChartsTable);
        KeyedWriter(source, t_.IChartsTable, copier, charts_, true, desk_, taskEnd_).WriteAll();
        return;
    }
    const RecordCopier copier = RecordCopier::ChartToShared(source, t_.IChartsTable);
    KeyedWriter writer(source, t_.IChartsTable, copier, charts_, true, desk_, taskEnd_);
    for (std::int32_t key : *keys)
        if (LocateKey(source, key))
            writer.Write(key);
}

void ScheduleSync::PushTaskList(const std::set<std::int32_t>* keys)
{
    db::WriteBatch batch;
    CursorForWork shared(t_.ITasksTable2);
    t_.ITasksTable2.refresh();
    t_.TasksTable3.refresh();
    // As the schedule items' push: a whole list's push (a first open's)
    // rewrites most records of both tables, each locked on its own otherwise.
    // A collision waits in the desk, never for the user inside the pass.
    db::EditingPass sharedRecords(t_.ITasksTable2), workingRecords(t_.TasksTable3);
    const RecordCopier copier = RecordCopier::TaskList(t_.TasksTable3, t_.ITasksTable2, false);
    KeyedWriter writer(t_.TasksTable3, t_.ITasksTable2, copier, tasks_, false, desk_, taskEnd_);
    if (!keys) {
        writer.WriteAll();
        return;
    }
    for (std::int32_t key : *keys)
        if (LocateKey(t_.TasksTable3, key))
            writer.Write(key);
}

ScheduleSync::PushLevel ScheduleSync::LevelBeforeChange()
{
    PushLevel level;
    t_.ChartsTable5.refresh();
    t_.TasksTable3.refresh();
    if (StillLevel(pushedCharts_, t_.ChartsTable5, t_.IChartsTable))
        level.Charts = pushedCharts_;
    if (StillLevel(pushedTasks_, t_.TasksTable3, t_.ITasksTable2))
        level.Tasks = pushedTasks_;
    return level;
}

void ScheduleSync::KeepLevelsThrough(const std::function<void()>& change)
{
    const bool pushed = StillLevel(pushedCharts_, t_.ChartsTable5, t_.IChartsTable);
    const bool pulled = StillLevel(pulledCharts_, t_.ChartsTable5, t_.IChartsTable);
    const bool removed = StillLevel(removed_, t_.ChartsTable5, t_.IChartsTable);
    {
        // What it writes is no change of what a record holds, and no merge
        // base is kept for it: a first build after a start gives every record
        // its bar and row, and a base each would mark every task as changed
        // here, so that a move made elsewhere left its old time booked on
        // this workstation. A record's first real change keeps its base.
        const OwnWrites own(desk_);
        change();
    }
    for (const auto& [level, was] : {std::pair{&pushedCharts_, pushed}, std::pair{&pulledCharts_, pulled},
                                     std::pair{&removed_, removed}})
        if (was)
            TakeLevel(*level, t_.ChartsTable5, t_.IChartsTable);
    if (pushed)
        NoteChartsPushed();
}

bool ScheduleSync::PushChartUpdates()
{
    return PushChartUpdates(PushLevel{}, {});
}

bool ScheduleSync::PushChartUpdates(const PushLevel& before, const std::set<std::int32_t>& changed)
{
    if (state_.ReadOnlyCopy)
        return false;
    const bool pushed = RunShared([&] { PushLocked(before, changed); });
    SettleCollisions();
    // The whole working copy went, and nothing holds changes back any more.
    if (pushed && unsentNoted_ && desk_.asked.empty())
        ForgetUnsentChanges();
    return pushed;
}

bool ScheduleSync::PushAddedItems(const PushLevel& before, const std::set<std::int32_t>& added)
{
    lastFailureUndone_ = false;
    if (PushChartUpdates(before, added) || !lastFailureUndone_)
        return true;
    // Nothing reached the shared tables: the items go from the working copy
    // too, as one write, else the next start would drop them unasked.
    for (std::int32_t key : added)
        DropHeldAssignmentRows(key);
    try {
        const OwnWrites own(desk_);
        db::WriteBatch batch;
        t_.ChartsTable5.refresh();
        DeleteKeyed(t_.ChartsTable5, added);
        t_.TasksTable3.refresh();
        DeleteKeyed(t_.TasksTable3, added);
        batch.commit();
    } catch (const db::DbError&) {
        // The next start's pull drops what the shared tables never held.
    }
    for (std::int32_t key : added) {
        charts_.Forget(key);
        tasks_.Forget(key);
    }
    RefreshWorkingViews();
    if (t_.TasksTable.active())
        t_.TasksTable.refresh();
    return false;
}

void ScheduleSync::SettleCollisions()
{
    // Never asked while an operation holds the lock: the outermost asks.
    if (running_ > 0)
        return;
    // Asked again only when the other workstation saved the record once
    // more while the question was open; a few rounds at most.
    for (int round = 0; round < 3 && !desk_.asked.empty(); ++round) {
        std::set<std::int32_t> keys;
        for (const auto& [key, question] : std::map<std::int32_t, MergeDesk::Question>(std::move(desk_.asked))) {
            const bool keepMine = ui_.Choose(question.text, "Tarnwick", "Keep mine", "Keep theirs");
            desk_.answered[key] = {question.theirs, keepMine};
            keys.insert(key);
        }
        desk_.asked.clear();
        RunShared([&] {
            desk_.left = false;
            CursorForWork sharedCharts(t_.IChartsTable);
            CursorForWork sharedTasks(t_.ITasksTable2);
            data::BusyScope busy(state_);
            t_.ChartsTable5.refresh();
            t_.TasksTable3.refresh();
            WriteWithHeldRows([&] {
                PushChartItems(&keys, true);
                PushTaskList(&keys);
            });
        });
        RefreshWorkingViews();
    }
}

void ScheduleSync::PushLocked(const PushLevel& before, const std::set<std::int32_t>& changed)
{
    CursorForWork sharedCharts(t_.IChartsTable);
    CursorForWork sharedTasks(t_.ITasksTable2);
    {
        data::BusyScope busy(state_);
        t_.ChartsTable.refresh();
        t_.ChartsTable5.refresh();
        t_.TasksTable3.refresh();
        // A pair that was level before the change, and that nothing
        // else pushed since, differs by the changed records at most: the
        // rest would compare the same.
        const bool chartsFew = before.Charts && before.Charts == pushedCharts_;
        const bool tasksFew = before.Tasks && before.Tasks == pushedTasks_;
        const bool charts = !StillLevel(pushedCharts_, t_.ChartsTable5, t_.IChartsTable);
        const bool tasks = !StillLevel(pushedTasks_, t_.TasksTable3, t_.ITasksTable2);
        desk_.left = false;
        // Both shared tables take the push together or not at all, so
        // another workstation never pulls items without their task-list
        // twins (or the other way round), nor their assignment rows without
        // them.
        WriteWithHeldRows([&] {
            if (charts)
                PushChartItems(chartsFew ? &changed : nullptr, true);
            if (tasks)
                PushTaskList(tasksFew ? &changed : nullptr);
        });
        // A record left for a question keeps the pair apart.
        if (charts && !desk_.left) {
            TakeLevel(pushedCharts_, t_.ChartsTable5, t_.IChartsTable);
            NoteChartsPushed();
        }
        if (tasks && !desk_.left)
            TakeLevel(pushedTasks_, t_.TasksTable3, t_.ITasksTable2);
    }
    t_.ChartsTable.refresh();
}

std::string ScheduleSync::UnsentNotePath() const
{
    // The working copy is opened by its database's name, not its folder.
    return schedule::UnsentNotePath(db::FolderOf(t_.ChartsTable5.filePath()));
}

bool ScheduleSync::PushOrKeepUnsent()
{
    const std::size_t mark = toldUnderLock_.size();
    if (PushChartUpdates())
        return true;
    if (state_.ReadOnlyCopy)
        return false;
    KeepUnsentChanges();
    const std::string_view nothing = db::kNothingWritten;
    for (std::size_t i = mark; i < toldUnderLock_.size(); ++i) {
        std::string& text = toldUnderLock_[i].first;
        if (text.ends_with(nothing))
            text = text.substr(0, text.size() - nothing.size())
                + ". Your change is kept on this workstation until it is sent to the shared schedule";
    }
    return false;
}

void ScheduleSync::KeepUnsentChanges()
{
    if (state_.ReadOnlyCopy)
        return;
    try {
        WriteUnsentNote(UnsentNotePath(), UnsentNote{charts_, tasks_, Held().Rows()});
        unsentNoted_ = true;
    } catch (const std::exception& e) {
        ui_.ShowMessage(std::string(e.what())
                            + "\n\nYour changes are kept on this workstation until they are sent to the shared "
                              "schedule, but they cannot be noted for a restart: should Tarnwick stop before "
                              "then, they are lost. Close Tarnwick normally to send them.",
                        "Error", data::MessageIcon::Stop);
    }
}

void ScheduleSync::KeepUnsentWhenCompletedLater(const std::exception_ptr& failure)
{
    if (!failure || lockHeld_ > 0 || state_.ReadOnlyCopy)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const db::DbError& e) {
        if (!db::CompletedAtNextOpen(e))
            return;
        // The tables are as no level taken before left them.
        for (Level* level :
             {&pushedCharts_, &pushedTasks_, &pulledCharts_, &pulledTasks_, &removed_, &levelOnceRemoved_})
            level->reset();
        KeepUnsentChanges();
    } catch (...) {
    }
}

void ScheduleSync::ForgetUnsentChanges()
{
    try {
        RemoveUnsentNote(UnsentNotePath());
        unsentNoted_ = false;
    } catch (const std::exception&) {
        // Sent again at the next start: a push of what the shared tables
        // already hold writes nothing.
    }
}

void ScheduleSync::SendUnsentChanges()
{
    if (state_.ReadOnlyCopy)
        return;
    const char* const title = "Unsent changes";
    std::optional<UnsentNote> note;
    try {
        note = ReadUnsentNote(UnsentNotePath());
    } catch (const std::exception& e) {
        ui_.ShowMessage(std::string(e.what())
                            + "\n\nThe changes this workstation had not sent to the shared schedule when "
                              "Tarnwick last stopped are dropped: the shared schedule is shown as it stands.",
                        title, data::MessageIcon::Warning);
        ForgetUnsentChanges();
        return;
    }
    if (!note)
        return;
    unsentNoted_ = true;
    charts_.seen = std::move(note->Charts.seen);
    charts_.inStep = std::move(note->Charts.inStep);
    tasks_.seen = std::move(note->Tasks.seen);
    tasks_.inStep = std::move(note->Tasks.inStep);
    Held().Rows() = std::move(note->Rows);
    if (PushChartUpdates()) {
        ShowStatus("Changes not yet sent when Tarnwick last stopped were sent to the shared schedule");
        return;
    }
    if (!state_.SharedTablesUsable)
        return;  // nothing is pulled over them either; the next start sends them
    ui_.ShowMessage("The changes this workstation had not sent to the shared schedule when Tarnwick last "
                    "stopped could not be sent, and are dropped: the shared schedule is shown as it stands.",
                    title, data::MessageIcon::Warning);
    ForgetUnsentChanges();
}

SharedTablesHeld ScheduleSync::HoldSharedTables()
{
    SharedTablesHeld held;
    if (state_.ReadOnlyCopy)
        return held;
    // Opened under the lock, as every operation opens them: an open may
    // finish another workstation's interrupted write.
    RunShared([&] {
        held.charts_ = std::make_unique<CursorForWork>(t_.IChartsTable);
        held.tasks_ = std::make_unique<CursorForWork>(t_.ITasksTable2);
    });
    return held;
}

bool ScheduleSync::AddThenPush(const std::function<std::set<std::int32_t>()>& adds)
{
    const PushLevel level = LevelBeforeChange();
    std::set<std::int32_t> added;
    try {
        db::WriteBatch batch;
        added = adds();
        batch.commit();
    } catch (...) {
        KeepUnsentWhenCompletedLater(std::current_exception());
        throw;
    }
    return added.empty() || PushAddedItems(level, added);
}

void ScheduleSync::PrepareLookups()
{
    if (state_.ReadOnlyCopy)
        return;
    // Opened under the lock, as every operation opens them. A table opened
    // here closes again; unchanged when it is next opened, it takes its
    // look-ups back.
    RunShared([&] {
        CursorForWork sharedCharts(t_.IChartsTable);
        CursorForWork sharedTasks(t_.ITasksTable2);
        CursorForWork rows(t_.ICrewsTable3);
        // The push writes the items by key; the held assignment rows look
        // for their items, for a row already there and for a free row key.
        t_.IChartsTable.prepareLocate("CHARTSID");
        t_.ITasksTable2.prepareLocate("CHARTSID");
        t_.ICrewsTable3.prepareLocate("CHARTSID;CREWID");
        t_.ICrewsTable3.prepareLocate("ICREWID");
        // And the journals the push writes, as the working copy's are.
        for (db::Table* table : {&t_.IChartsTable, &t_.ITasksTable2, &t_.ICrewsTable3})
            table->prepareJournal();
    });
}

bool ScheduleSync::PushChartRecord(std::int32_t key)
{
    return PushChartRecords({key});
}

bool ScheduleSync::PushChartRecords(const std::set<std::int32_t>& keys)
{
    if (state_.ReadOnlyCopy)
        return false;
    const bool pushed = RunShared([&] { PushRecordsLocked(keys); });
    SettleCollisions();
    return pushed;
}

bool ScheduleSync::PushChartRecordsWithTwins(const std::set<std::int32_t>& keys)
{
    if (state_.ReadOnlyCopy)
        return false;
    const bool pushed = RunShared([&] { PushRecordsLocked(keys, true); });
    SettleCollisions();
    return pushed;
}

void ScheduleSync::PushRecordsLocked(const std::set<std::int32_t>& keys, bool withTwins)
{
    data::BusyScope busy(state_);
    t_.ChartsTable2.refresh();
    const bool levelAfter = LevelButFor(keys);
    const Level pushedBefore = pushedCharts_;
    WriteWithHeldRows([&] {
        PushChartItems(&keys);
        if (withTwins)
            PushTaskList(&keys);
    });
    // A record left for a question keeps the pair apart. Nobody else wrote
    // the shared table since the level, and what this process wrote is alike
    // on both sides now.
    if (levelAfter && !desk_.left)
        KeepLevelsAfterPush(pushedBefore, Level{});
}

bool ScheduleSync::LevelButFor(const std::set<std::int32_t>& keys)
{
    if (!pushedCharts_)
        return false;
    const std::optional<ChangeStamp> shared = ReadChangeStamp(t_.IChartsTable);
    if (!shared || *shared != (*pushedCharts_)[1])
        return false;
    db::Table& working = t_.ChartsTable5;
    if (Editing(working))
        return false;
    working.refresh();
    const std::optional<std::vector<std::uint32_t>> written = working.writtenSince(pushedChartsMark_);
    if (!written)
        return false;
    const std::set<std::uint32_t> records(written->begin(), written->end());
    if (records.size() > keys.size())
        return false;
    const int keyField = working.fieldIndex("CHARTSID");
    // Read where the cursor's watchers do not see it, and put back.
    const db::Table::QuietReading quiet(working);
    for (const std::uint32_t recNo : records) {
        try {
            working.goTo(recNo);
        } catch (const db::DbError&) {
            return false;  // deleted: the shared twin stays
        }
        if (keys.count(working.field(keyField).asInteger()) == 0)
            return false;
    }
    // The push looks its records up in this view: one it cannot see stays unwritten.
    for (const std::int32_t key : keys)
        if (!LocateKey(t_.ChartsTable2, key))
            return false;
    return true;
}

void ScheduleSync::KeepLevelsAfterPush(const Level& chartsBefore, const Level& tasksBefore)
{
    // The last pull and removal that left a pair where the push found it
    // would find nothing now either: they move with it, and the poll's next
    // tick stops at the headers instead of pulling this push back.
    if (chartsBefore) {
        TakeLevel(pushedCharts_, t_.ChartsTable5, t_.IChartsTable);
        NoteChartsPushed();
        for (Level* level : {&pulledCharts_, &removed_})
            if (*level == chartsBefore)
                *level = pushedCharts_;
    }
    if (tasksBefore) {
        TakeLevel(pushedTasks_, t_.TasksTable3, t_.ITasksTable2);
        if (pulledTasks_ == tasksBefore)
            pulledTasks_ = pushedTasks_;
    }
}

void ScheduleSync::NoteChartsPushed()
{
    pushedChartsMark_ = t_.ChartsTable5.changeMark();
}

void ScheduleSync::WriteWithHeldRows(const std::function<void()>& push)
{
    const std::vector<data::HeldAssignment> held = Held().Rows();
    try {
        db::WriteBatch batch;
        push();
        WriteHeldAssignmentRows();
        batch.commit();
    } catch (...) {
        Held().Rows() = held;
        throw;
    }
}

ScheduleSync::EditSave ScheduleSync::SaveItemEdit(std::int32_t key,
                                                  const std::function<bool(db::Table* shared)>& merge,
                                                  const std::function<void()>& write)
{
    const PushLevel level = LevelBeforeChange();
    bool wrote = false, held = false, deleted = false;
    std::exception_ptr failedWrite;
    const bool pushed = !state_.ReadOnlyCopy && RunShared([&] {
        {
            CursorForWork shared(t_.IChartsTable3);
            t_.IChartsTable3.refresh();
            t_.ChartsTable5.refresh();
            const bool found = LocateKey(t_.IChartsTable3, key);
            // Shared once and gone: written, it would only wait for the
            // removal of obsolete items.
            if (!found && charts_.seen.count(key) != 0) {
                deleted = true;
                return;
            }
            if (!merge(found ? &t_.IChartsTable3 : nullptr)) {
                held = true;
                return;
            }
            if (found && LocateKey(t_.ChartsTable5, key)
                && SingleCounter(t_.IChartsTable3) != SingleCounter(t_.ChartsTable5)) {
                // The bar and row of this workstation's chart stay the task's.
                const db::Value ptr = t_.ChartsTable5.fieldByName("PTR").value();
                const db::Value row = t_.ChartsTable5.fieldByName("RESOURCE").value();
                const OwnWrites own(desk_);
                t_.ChartsTable5.edit();
                CopyChartRecordToLocal(t_.IChartsTable3);
                t_.ChartsTable5.fieldByName("PTR").setValue(ptr);
                t_.ChartsTable5.fieldByName("RESOURCE").setValue(row);
                t_.ChartsTable5.post();
                charts_.See(key);
                charts_.InStep(key, SingleCounter(t_.IChartsTable3));
            }
            // The task-list twin likewise: the edit writes it whole, over
            // what the other workstation saved of it.
            CursorForWork sharedTwin(t_.ITasksTable2);
            t_.ITasksTable2.refresh();
            t_.TasksTable3.refresh();
            if (LocateKey(t_.ITasksTable2, key) && LocateKey(t_.TasksTable3, key)
                && SingleCounter(t_.ITasksTable2) != SingleCounter(t_.TasksTable3)) {
                const OwnWrites own(desk_);
                t_.TasksTable3.edit();
                RecordCopier::TaskList(t_.ITasksTable2, t_.TasksTable3, true).Copy(t_.ITasksTable2, t_.TasksTable3);
                t_.TasksTable3.post();
                tasks_.See(key);
                tasks_.InStep(key, SingleCounter(t_.ITasksTable2));
            }
        }
        try {
            wrote = true;
            write();
        } catch (...) {
            failedWrite = std::current_exception();
            return;
        }
        PushLocked(level, {key});
    });
    if (failedWrite) {
        KeepUnsentWhenCompletedLater(failedWrite);
        std::rethrow_exception(failedWrite);
    }
    SettleCollisions();
    if (deleted)
        return EditSave::DeletedElsewhere;
    if (held)
        return EditSave::Held;
    if (pushed)
        return EditSave::Pushed;
    if (!wrote)
        write();
    return EditSave::OnlyHere;
}

bool ScheduleSync::DeletedElsewhere(std::int32_t key)
{
    if (state_.ReadOnlyCopy || charts_.seen.count(key) == 0)
        return false;
    bool gone = false;
    RunShared([&] {
        CursorForWork shared(t_.IChartsTable3);
        t_.IChartsTable3.refresh();
        gone = !LocateKey(t_.IChartsTable3, key);
    });
    return gone;
}

bool ScheduleSync::RekeyDeletedItem(std::int32_t key, std::int32_t newKey,
                                    const std::vector<std::int32_t>& further)
{
    const OwnWrites own(desk_);
    db::Table& working = t_.ChartsTable5;
    working.refresh();
    if (!LocateKey(working, key))
        return false;
    std::int32_t resource = 0, job = 0;
    {
        db::WriteBatch batch;
        working.edit();
        working.fieldByName("CHARTSID").setAsInteger(newKey);
        working.post();
        resource = working.fieldByName("CREWID").asInteger();
        job = working.fieldByName("JID").asInteger();
        // The task list keeps every task ever added: the old twin stays.
        db::Table& list = t_.TasksTable3;
        list.refresh();
        if (LocateKey(list, key)) {
            const RecordBase twin = ReadBase(list);
            list.append();
            for (int i = 0; i < list.fieldCount(); ++i)
                list.field(i).setValue(twin[static_cast<std::size_t>(i)]);
            list.fieldByName("CHARTSID").setAsInteger(newKey);
            list.post();
        }
        batch.commit();
    }
    charts_.Forget(key);
    if (resource > 0)
        HoldAssignmentRow(newKey, resource, job);
    for (std::int32_t crew : further)
        if (crew > 0 && !HoldsAssignmentRow(newKey, crew))
            HoldAssignmentRow(newKey, crew, job);
    RefreshWorkingViews();
    return true;
}

bool ScheduleSync::PullChartUpdates(bool force, RowNumbers rows)
{
    if (state_.InsertTimePending || !SentWhatWaits())
        return false;
    bool copied = false;
    RunShared([&] {
        const OwnWrites own(desk_);
        data::BusyScope busy(state_);
        CursorForWork sharedCharts(t_.IChartsTable);
        CursorForWork sharedTasks(t_.ITasksTable2);
        if (force || !StillLevel(pulledCharts_, t_.ChartsTable5, t_.IChartsTable)) {
            t_.IChartsTable.refresh();
            t_.ChartsTable5.refresh();
            // The push finds its items by key; the walk below reads every
            // key anyway, and the look-up need not read them again.
            t_.IChartsTable.prepareLocateAlongWalk("CHARTSID");
            const RecordCopier copier = RecordCopier::ChartToLocal(t_.IChartsTable, t_.ChartsTable5);
            const RecordCopier back = RecordCopier::ChartToShared(t_.ChartsTable5, t_.IChartsTable);
            bool level = false, levelOnceRemoved = false;
            // The overlap checks read these times of every task next; the
            // walk reads them anyway.
            SharedTimesAlongWalk times(t_.IChartsTable);
            copied = PullByCounter(t_.IChartsTable, t_.ChartsTable5, copier, force, charts_, rows,
                                   &back, &level, &levelOnceRemoved, &times);
            t_.ChartsTable5.refresh();
            t_.ChartsTable.refresh();
            TakeLevel(pulledCharts_, t_.ChartsTable5, t_.IChartsTable);
            // The working copy now is what the shared table holds, under the
            // lock: the first push (the start's first add) compares only the
            // records its change wrote, and there is nothing to remove. Items
            // deleted elsewhere leave it so once the removal that follows
            // has taken them away here too.
            levelOnceRemoved_.reset();
            if (level) {
                pushedCharts_ = pulledCharts_;
                NoteChartsPushed();
                removed_ = pulledCharts_;
            } else if (levelOnceRemoved) {
                levelOnceRemoved_ = pulledCharts_;
            }
        }
        if (force || !StillLevel(pulledTasks_, t_.TasksTable3, t_.ITasksTable2)) {
            t_.ITasksTable2.refresh();
            t_.TasksTable3.refresh();
            t_.ITasksTable2.prepareLocateAlongWalk("CHARTSID");
            const RecordCopier back = RecordCopier::TaskList(t_.TasksTable3, t_.ITasksTable2, false);
            bool level = false;
            // The task list is walked here and by the start's mending of
            // names, each looking at a record once; the chart never reads
            // it. Kept, its records would take the list's whole size in
            // memory the process never touched (58 MB at 50,000 tasks, each
            // page zeroed by the kernel first) for no later reader.
            const db::ReadingThrough listOnce(t_.TasksTable3);
            // A forced pull reaches every entry the shared list holds, and
            // the look-up by key that reaching one prepares is built from
            // the pull's first walk of the list, which reads every entry
            // anyway: a walk of its own would read the list from the file
            // once more (58 MB at 50,000 tasks). An empty list reaches none.
            if (force && !t_.TasksTable3.isEmpty())
                t_.TasksTable3.prepareLocateAlongWalk("CHARTSID");
            PullByCounter(t_.ITasksTable2, t_.TasksTable3,
                          RecordCopier::TaskList(t_.ITasksTable2, t_.TasksTable3, true), force, tasks_,
                          RowNumbers::Zeroed, &back, &level);
            t_.TasksTable3.refresh();
            t_.TasksTable.refresh();
            TakeLevel(pulledTasks_, t_.TasksTable3, t_.ITasksTable2);
            if (level)
                pushedTasks_ = pulledTasks_;
        }
    });
    return TakeMerged() || copied;
}

void ScheduleSync::PullChartRecord(std::int32_t key, bool single)
{
    if (state_.InsertTimePending)
        return;
    RunShared([&] {
        const OwnWrites own(desk_);
        std::optional<data::BusyScope> busy(std::in_place, state_);
        CursorForWork shared(t_.IChartsTable3);
        t_.IChartsTable3.refresh();
        t_.ChartsTable5.refresh();
        if (!LocateKey(t_.IChartsTable3, key) || !LocateKey(t_.ChartsTable5, key)
            || SingleCounter(t_.IChartsTable3) == SingleCounter(t_.ChartsTable5))
            return;
        const RecordCopier copier = RecordCopier::ChartToLocal(t_.IChartsTable3, t_.ChartsTable5);
        const int linkField = t_.IChartsTable3.fieldIndex("LINK");
        // A chain that leads back to an item already copied would go round
        // for ever; each item is copied once.
        std::set<std::int32_t> copied{key};
        for (;;) {
            const std::int32_t link = t_.IChartsTable3.field(linkField).asInteger();
            const std::int32_t current = t_.IChartsTable3.fieldByName("CHARTSID").asInteger();
            t_.ChartsTable5.edit();
            copier.Copy(t_.IChartsTable3, t_.ChartsTable5);
            t_.ChartsTable5.post();
            charts_.See(current);
            charts_.InStep(current, SingleCounter(t_.IChartsTable3));
            if (single || link <= 0 || !copied.insert(link).second)
                break;
            if (!LocateKey(t_.IChartsTable3, link) || !LocateKey(t_.ChartsTable5, link))
                break;
        }
        busy.reset();  // the refreshed views may run their handlers again
        RefreshWorkingViews();
    });
}

bool ScheduleSync::SentWhatWaits()
{
    if (!unsentNoted_ || state_.ReadOnlyCopy)
        return true;
    try {
        // A write of the working copy that could not be undone reads, in
        // this process, as before it until the table is next written or
        // opened: completed now, so that the push sees what it wrote.
        for (db::Table* working : {&t_.ChartsTable5, &t_.TasksTable3})
            if (working->active() && !working->dropFinishedJournal())
                return false;
    } catch (const db::DbError&) {
        return false;  // still unreadable: tried again at the next pull
    }
    return PushChartUpdates();
}

bool ScheduleSync::RemoveObsoleteTasks()
{
    if (state_.InsertTimePending || !SentWhatWaits())
        return false;
    int removed = 0;
    RunShared([&] {
        CursorForWork shared(t_.IChartsTable);
        if (StillLevel(removed_, t_.ChartsTable5, t_.IChartsTable))
            return;
        // Nothing was written to either table since the pull that found the
        // copy level but for the keys this removes.
        const bool levelOnceRemoved = StillLevel(levelOnceRemoved_, t_.ChartsTable5, t_.IChartsTable);
        levelOnceRemoved_.reset();
        t_.IChartsTable.refresh();
        t_.ChartsTable5.refresh();
        // One pass over the shared keys: far cheaper than a locate per
        // working record once another workstation's write made the shared
        // table read afresh.
        // Not sized by the table's count, which would read every record once more.
        std::unordered_set<std::int32_t> sharedKeys;
        t_.IChartsTable.prepareLocateAlongWalk("CHARTSID");
        const int sharedKey = t_.IChartsTable.fieldIndex("CHARTSID");
        {
            const db::ReadingThrough once(t_.IChartsTable);
            for (t_.IChartsTable.first(); !t_.IChartsTable.eof(); t_.IChartsTable.next())
                sharedKeys.insert(t_.IChartsTable.field(sharedKey).asInteger());
        }
        const int key = t_.ChartsTable5.fieldIndex("CHARTSID");
        std::unordered_set<std::int32_t> removedKeys;
        t_.ChartsTable5.first();
        while (!t_.ChartsTable5.eof()) {
            const std::int32_t k = t_.ChartsTable5.field(key).asInteger();
            if (sharedKeys.count(k) != 0) {
                charts_.See(k);
                t_.ChartsTable5.next();
            } else {
                charts_.Forget(k);
                removedKeys.insert(k);
                // The cursor moves on to the next record, or back to the one
                // before after the last: that one was kept and is kept again.
                t_.ChartsTable5.deleteRecord();
                ++removed;
            }
        }
        t_.ChartsTable5.refresh();
        if (t_.ChartsTable.active())
            t_.ChartsTable.refresh();
        // An item made here and never shared (a piece of inserted time taken
        // back, a job summary of a run that ended before its push) leaves no
        // assignment rows behind: every row names an item the shared table holds.
        for (std::int32_t k : removedKeys)
            DropHeldAssignmentRows(k);
        if (!removedKeys.empty() && !state_.ReadOnlyCopy)
            RemoveAssignmentRows(removedKeys);
        TakeLevel(removed_, t_.ChartsTable5, t_.IChartsTable);
        if (levelOnceRemoved) {
            pushedCharts_ = removed_;
            NoteChartsPushed();
            pulledCharts_ = removed_;
        }
    });
    if (removed > 0)
        ShowStatus(std::to_string(removed) + " obsolete tasks removed");
    return removed > 0;
}

bool ScheduleSync::NothingToTakeIn()
{
    // A push that took another workstation's change in leaves the chart to
    // be drawn again: the poll's pull says so.
    if (desk_.merged)
        return false;
    // The removal and the pull watch the same pair: its headers are read once.
    const Level charts = ReadChangeStamps<2>({&t_.ChartsTable5, &t_.IChartsTable});
    return StillLevel(removed_, charts) && StillLevel(pulledCharts_, charts)
        && StillLevel(pulledTasks_, t_.TasksTable3, t_.ITasksTable2);
}

bool ScheduleSync::DeleteItems(const std::set<std::int32_t>& keys)
{
    if (keys.empty())
        return true;
    const auto deleteWorking = [&] {
        const OwnWrites own(desk_);
        db::Table& working = t_.ChartsTable5;
        working.refresh();
        DeleteKeyed(working, keys);
        RefreshWorkingViews();
    };
    for (std::int32_t key : keys)
        DropHeldAssignmentRows(key);
    bool tried = false;
    const bool reached = !state_.ReadOnlyCopy && RunShared([&] {
        tried = true;
        CursorForWork shared(t_.IChartsTable);
        // Gone from both, the items keep a level pair level (see WriteThenPush).
        const Level before =
            StillLevel(pushedCharts_, t_.ChartsTable5, t_.IChartsTable) ? pushedCharts_ : Level{};
        {
            // The items leave the shared schedule with their resources' rows
            // or not at all: a failed write told as undone must not leave
            // them gone with their rows behind.
            db::WriteBatch batch;
            t_.IChartsTable.refresh();
            DeleteKeyed(t_.IChartsTable, keys);
            t_.IChartsTable.refresh();
            RemoveAssignmentRows(std::unordered_set<std::int32_t>(keys.begin(), keys.end()));
            batch.commit();
        }
        try {
            deleteWorking();
            for (std::int32_t key : keys)
                charts_.Forget(key);
        } catch (const db::DbError&) {
            // Gone from the schedule, as the user asked. Still known as
            // shared, they read as deleted elsewhere: the next removal of
            // obsolete items (the poll's, the start's) takes them from a
            // working copy that cannot be written now.
        }
        KeepLevelsAfterPush(before, Level{});
    });
    // Unreached, the working copy goes its own way; a write that failed
    // (the user told what became of it) leaves the items where it left them.
    if (!reached && !tried)
        deleteWorking();
    return reached;
}

bool ScheduleSync::DeleteTaskListEntries(const std::set<std::int32_t>& keys)
{
    if (keys.empty())
        return true;
    const auto deleteWorking = [&] {
        const OwnWrites own(desk_);
        db::Table& working = t_.TasksTable3;
        working.refresh();
        DeleteKeyed(working, keys);
        working.refresh();
        t_.TasksTable.refresh();
    };
    bool tried = false;
    const bool reached = !state_.ReadOnlyCopy && RunShared([&] {
        tried = true;
        CursorForWork shared(t_.ITasksTable2);
        const Level before =
            StillLevel(pushedTasks_, t_.TasksTable3, t_.ITasksTable2) ? pushedTasks_ : Level{};
        t_.ITasksTable2.refresh();
        DeleteKeyed(t_.ITasksTable2, keys);
        t_.ITasksTable2.refresh();
        deleteWorking();
        for (std::int32_t key : keys)
            tasks_.Forget(key);
        KeepLevelsAfterPush(Level{}, before);
    });
    if (!reached && !tried)
        deleteWorking();
    return reached;
}

void ScheduleSync::RemoveAssignmentRows(const std::unordered_set<std::int32_t>& items)
{
    db::Table& rows = t_.ICrewsTable3;
    CursorForWork open(rows);
    rows.refresh();
    const int item = rows.fieldIndex("CHARTSID");
    bool deleted = false;
    rows.first();
    while (!rows.eof()) {
        if (items.count(rows.field(item).asInteger()) == 0) {
            rows.next();
            continue;
        }
        // As in the removal above: the cursor moves on, or back to a kept row.
        rows.deleteRecord();
        deleted = true;
    }
    if (!deleted)
        return;
    for (db::Table* t : {&t_.ICrewsTable, &t_.ICrewsTable2, &t_.ICrewsTable3})
        if (t->active())
            t->refresh();
}

void ScheduleSync::HoldAssignmentRow(std::int32_t item, std::int32_t resource, std::int32_t job)
{
    if (HoldsAssignmentRow(item, resource))
        return;
    // The row's key is drawn now, where the add drew it when it wrote the
    // row at once: the keys drawn after it stay what they were.
    const std::int32_t key = data::UniqueKeyValue(state_.Keys, t_.ICrewsTable3, "ICREWID");
    Held().Hold({item, resource, job, key});
}

bool ScheduleSync::HoldsAssignmentRow(std::int32_t item, std::int32_t resource) const
{
    return Held().Holds(item, resource);
}

void ScheduleSync::DropHeldAssignmentRows(std::int32_t item)
{
    Held().Drop(item);
}

void ScheduleSync::WriteHeldAssignmentRows()
{
    if (Held().Empty())
        return;
    db::Table& rows = t_.ICrewsTable3;
    CursorForWork sharedItems(t_.IChartsTable);
    CursorForWork open(rows);
    t_.IChartsTable.refresh();
    rows.refresh();
    bool written = false;
    std::vector<data::HeldAssignment> waiting;
    for (const data::HeldAssignment& row : Held().Rows()) {
        // An item the push left out (deleted elsewhere meanwhile) keeps its
        // rows here until the removal of obsolete items takes both.
        if (!LocateKey(t_.IChartsTable, row.item)) {
            waiting.push_back(row);
            continue;
        }
        if (rows.locate("CHARTSID;CREWID", {db::Value(static_cast<double>(row.item)),
                                            db::Value(static_cast<double>(row.resource))}))
            continue;
        // Another workstation may have taken the key meanwhile.
        const std::int32_t rowKey =
            rows.locate("ICREWID", db::Value(static_cast<double>(row.key)))
                ? data::UniqueKeyValue(state_.Keys, rows, "ICREWID")
                : row.key;
        data::AppendAssignmentRow(rows, rowKey, row.item, row.resource, row.job, false);
        written = true;
    }
    Held().Rows() = std::move(waiting);
    if (!written)
        return;
    for (db::Table* t : {&t_.ICrewsTable, &t_.ICrewsTable2, &t_.ICrewsTable3})
        if (t->active())
            t->refresh();
}

void ScheduleSync::ShowStatus(const std::string& text)
{
    ui_.SetStatusText(0, "");
    ui_.SetStatusText(2, "");
    ui_.SetStatusText(1, text);
    ui_.RepaintStatus();
}

}  // namespace tw::schedule
