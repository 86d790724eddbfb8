#include "data/services/networklock.h"

#include "platform/db/shared_table.h"

#include <cassert>
#include <iostream>

namespace tw::data {

namespace {

constexpr int kRefusalsBeforeBreak = 10;

// The takes of this process's work on the shared tables: the last one given
// and the one held now (0 when none is).
std::uint64_t g_lastTake = 0;
std::uint64_t g_heldTake = 0;
int g_boxesRefused = 0;

// Taking and letting go of the lock change only the USE flag, and they are
// not flushed: every copy reads the flag from the file as the system holds
// it, here or over the network (a byte lock's release sends what was written
// before it), so a flush shows it to nobody sooner. A power cut may lose the
// last change of the flag, and that costs nothing: a flag set by a copy that
// is gone is taken over at once (its byte lock went with it), or broken after
// ten refusals where the file system keeps no byte locks, as after a copy that
// was killed while it held the lock. A start or a poll that finds nothing to
// do therefore flushes nothing. The lock record's creation and its breaking,
// which set the change counter too, are flushed.
constexpr db::Table::Flush kFlagFlush = db::Table::Flush::Later;
constexpr int kWaitMilliseconds = 2000;
const char* const kWaitText = "Waiting for network access";
const char* const kBrokenText =
    "Another workstation stopped while it held the network lock, and did not let go of it. "
    "The lock was freed, but from now on your changes are kept only on this workstation: the "
    "other workstations will not see them, nor you theirs, until you restart Tarnwick.";

}  // namespace

NetworkLock::NetworkLock(db::Table& access, MainScreenState& state, UserInterface& ui)
    : access_(access),
      state_(state),
      ui_(ui)
{}

NetworkLock::Mark NetworkLock::TakeMark()
{
    if (marked_)
        return Mark::Held;
    try {
        // A lock table rebuilt since (the start's check, a restore) is
        // another file: a mark on the old one would tell nobody anything,
        // nor show this copy the marks of the others.
        if (mark_ && mark_->identity() != db::Fs().identity(access_.path()))
            mark_.reset();
        if (!mark_)
            mark_ = db::Fs().open(access_.path(), db::OpenMode::ReadWrite);
        marked_ = mark_->lock(db::detail::kLockHolder, 1, db::LockKind::Exclusive, false);
    } catch (const std::exception&) {
        // A file system without byte locks: the lock works as it always did,
        // the flag alone, broken on the tenth refusal.
        return Mark::Unknown;
    }
    return marked_ ? Mark::Held : Mark::Refused;
}

void NetworkLock::Unmark()
{
    if (marked_ && mark_)
        mark_->unlock(db::detail::kLockHolder, 1);
    marked_ = false;
}

bool NetworkLock::CreateRecord(bool take)
{
    access_.append();
    access_.fieldByName("ACCID").setAsInteger(state_.Keys.NewRecordId());
    access_.fieldByName("COUNT").setAsInteger(0);
    access_.fieldByName("USE").setAsBoolean(take);
    access_.fieldByName("UPDATE").setAsFloat(kInitialUpdateCounter);
    access_.post();
    const std::uint32_t mine = access_.recNo();
    access_.refresh();
    access_.first();
    if (access_.recNo() != mine) {
        // Another copy found the table empty at the same moment and its record
        // came first: that one is the lock. Withdraw ours and take the lock
        // like everybody else.
        access_.goTo(mine);
        access_.deleteRecord();
        access_.refresh();
        return false;
    }
    state_.LockRefusals = 0;
    state_.LockHeld = take;
    return true;
}

bool NetworkLock::UpdateAccessRecord(bool take)
{
    std::int64_t count = 0;
    try {
        access_.refresh();
        count = access_.recordCount();
    } catch (const std::exception&) {
        state_.SharedTablesUsable = false;
        state_.TablesOpen = false;
        return true;
    }

    const Mark mark = take ? TakeMark() : Mark::Unknown;
    if (mark == Mark::Refused) {
        // A running copy holds the lock, or is taking it this moment: wait
        // for it however long it takes, it lets go when its work is done.
        state_.LockRefusals = 0;
        return false;
    }

    if (count == 0 && CreateRecord(take)) {
        if (!take)
            Unmark();
        return true;
    }

    access_.first();
    if (take) {
        bool taken = false;
        access_.testAndSet(
            [&](db::Table& t) {
                if (t.fieldByName("USE").asBoolean())
                    return false;
                t.fieldByName("USE").setAsBoolean(true);
                taken = true;
                return true;
            },
            kFlagFlush);
        access_.refresh();
        if (taken) {
            state_.LockRefusals = 0;
            state_.LockHeld = true;
            return true;
        }
        if (mark == Mark::Held) {
            // The flag is set, but no running copy marks it: its holder was
            // killed or lost its machine in the middle of its work (this
            // workstation's own last run as often as another's). The byte
            // lock went with it, so nobody can be working on the shared
            // tables; waiting would only shut this copy out of them. The
            // lock is taken over as it stands; the table engine finishes or
            // undoes what the holder's writes left half done.
            state_.LockRefusals = 0;
            state_.LockHeld = true;
            return true;
        }
        Unmark();
        if (++state_.LockRefusals < kRefusalsBeforeBreak)
            return false;
        // The holder is gone and has not let go through nine waits: break the
        // lock, but do not take it, and leave the shared tables alone from now
        // on.
        state_.LockRefusals = 0;
        access_.testAndSet([](db::Table& t) {
            t.fieldByName("COUNT").setAsInteger(0);
            t.fieldByName("USE").setAsBoolean(false);
            t.fieldByName("UPDATE").setAsFloat(kInitialUpdateCounter);
            return true;
        });
        access_.refresh();
        state_.LockHeld = false;
        state_.SharedTablesUsable = false;
        ui_.ShowMessage(kBrokenText, "Network lock", MessageIcon::Warning);
        return true;
    }

    // Release: clear only a lock this copy holds; another copy's lock stays.
    // The work under the lock is over by now: a flag that cannot be cleared
    // is no failure of it (told as one, the user took a change written whole
    // for one not written, and a failed work's own error was lost). The mark
    // goes all the same, and a set flag that no running copy marks is taken
    // over at once by the next take, here or elsewhere.
    if (state_.LockHeld) {
        try {
            access_.testAndSet(
                [](db::Table& t) {
                    t.fieldByName("USE").setAsBoolean(false);
                    return true;
                },
                kFlagFlush);
            access_.refresh();
        } catch (const db::DbError&) {
        }
        state_.LockHeld = false;
    }
    Unmark();
    state_.LockRefusals = 0;
    return true;
}

bool NetworkLock::LooksFree()
{
    // Where the file system keeps no byte locks only the flag tells, and
    // each try that finds it set counts toward breaking the lock: those
    // tries stay two seconds apart, ten of them as before.
    return TakeMark() == Mark::Held;
}

void NetworkLock::PauseBeforeRetry()
{
    ui_.SleepUntil(kWaitMilliseconds, [this] { return LooksFree(); });
}

void NetworkLock::TakeWithWait()
{
    bool waited = false;
    while (!UpdateAccessRecord(true)) {
        ui_.SetStatusText(0, kWaitText);
        ui_.RepaintStatus();
        waited = true;
        PauseBeforeRetry();
    }
    if (waited) {
        ui_.SetStatusText(0, "");
        ui_.RepaintStatus();
    }
}

bool NetworkLock::WithSharedTables(const std::function<void()>& work)
{
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    };
    if (depth_ > 0) {
        if (!state_.SharedTablesUsable)
            return false;
        const Depth inner(depth_);
        work();
        return true;
    }
    const Depth outer(depth_);
    TakeWithWait();
    if (!state_.SharedTablesUsable) {
        UpdateAccessRecord(false);
        return false;
    }
    // Held only while the work runs: the release writes the lock record,
    // and whatever follows it no longer shuts the other workstations out.
    struct Take {
        Take() { g_heldTake = ++g_lastTake; }
        ~Take() { g_heldTake = 0; }
    };
    try {
        const Take take;
        work();
    } catch (...) {
        UpdateAccessRecord(false);
        throw;
    }
    UpdateAccessRecord(false);
    return true;
}

std::uint64_t NetworkLock::HeldTake()
{
    return g_heldTake;
}

bool NetworkLock::BoxRefused(const std::string& caption, const std::string& text)
{
    if (g_heldTake == 0)
        return false;
    ++g_boxesRefused;
    std::cerr << "Tarnwick: a box was asked for while the network lock is held, and not shown: " << caption
              << ": " << text << '\n';
    assert(!"a box asked for under the network lock");
    return true;
}

int NetworkLock::BoxesRefused()
{
    return g_boxesRefused;
}

}  // namespace tw::data
