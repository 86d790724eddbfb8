#pragma once
// The network lock: the one record of Access.dbf in the shared schedule
// database. A copy of the program sets its USE flag before it writes to or
// reads from the shared schedule tables and clears it when done; a copy that
// finds the flag set while no running copy holds the byte lock that marks
// its holder takes the lock over at once: the holder is gone. Where the file
// system keeps no byte locks, a copy that finds the lock held through ten
// tries in a row breaks it and from then on leaves the shared tables alone
// until it is restarted.
//
// The flag is taken with the engine's test-and-set (record lock, re-read from
// disk, set, write, unlock), so two copies can never both hold it, and a copy
// only ever clears a lock that it holds itself or that it breaks. Setting and
// clearing it are not flushed (networklock.cpp says why).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/services/mainstate.h"
#include "data/services/userinterface.h"
#include "platform/db/fileio.h"
#include "platform/db/table.h"

namespace tw::data {

// A release of the lock whose write of the flag failed after the work under
// the lock was done: the work stands, and the error says so. This copy's
// mark goes all the same, so the next copy that wants the lock (this one
// too) finds the flag set with nobody holding it and takes it over.
class LockNotLetGo : public db::DbError {
public:
    using db::DbError::DbError;
};
inline constexpr const char* kLockNotLetGo =
    ". Everything else was done; only the network lock could not be let go";

class NetworkLock {
public:
    // access: the cursor on Access.dbf (AccessTable), open.
    NetworkLock(db::Table& access, MainScreenState& state, UserInterface& ui);

    // Takes (true) or releases (false) the lock. True when the request is done:
    // taken, released, created, broken, or the lock record unreadable (then
    // SharedTablesUsable and TablesOpen are cleared); false only when a take is
    // refused because another copy holds the lock. A release that cannot
    // write the flag throws LockNotLetGo.
    bool UpdateAccessRecord(bool take);
    // The release on a path that fails already: its own failure would hide
    // the one the user needs to hear of, and the lock is taken over.
    void LetGoQuietly() noexcept;

    // Takes the lock, showing "Waiting for network access" in status panel 0
    // and pausing 2 seconds between refused tries (PauseBeforeRetry).
    void TakeWithWait();

    // The 2-second pause after a refused try, over as soon as the lock looks
    // free: another workstation that held it for a moment (its poll taking
    // in a change, a save) keeps this one waiting that moment, not the
    // whole pause. Every wait for the lock pauses here.
    void PauseBeforeRetry();
    // Whether a try now would take the lock: no running copy marks it any
    // more (this copy then holds the mark, which the next try keeps). Writes
    // nothing and counts no refusal; false where the file system keeps no
    // byte locks.
    bool LooksFree();

    // The pattern of every shared-table operation: take with wait; when the
    // shared tables are usable run work; release on every path, also when work
    // throws (the exception goes on to the caller). False when the work was
    // skipped because the shared tables are not usable. Called again from
    // inside work, it runs the inner work under the take already held: the
    // inner release would otherwise free the lock under the outer work.
    bool WithSharedTables(const std::function<void()>& work);

    // The take of the lock that the work under way in this process holds
    // (each outermost WithSharedTables whose work runs has one of its own,
    // never used again); 0 outside any. While the same take is held, no other
    // workstation writes the shared schedule tables: what this process read
    // of a table of them still stands unless it changed a file of that table
    // since (db::TableFileChangesSoFar).
    static std::uint64_t HeldTake();

    // Every other workstation waits while this process holds the lock, so
    // nothing may wait on the user then: a box asked for under it is
    // refused (true), said on the standard error stream with its caption
    // and text, and counted; a debug build stops there. Every place that
    // shows a box or asks a question asks this first; a question refused
    // takes the answer Escape gives.
    static bool BoxRefused(const std::string& caption, const std::string& text);
    static int BoxesRefused();

private:
    bool CreateRecord(bool take);
    // This copy's mark of holding the lock, a byte lock that the system lets
    // go with the process however it ends. Refused while another running
    // copy holds (or is taking) the lock; Unknown where the file system
    // keeps no byte locks.
    enum class Mark { Held, Refused, Unknown };
    Mark TakeMark();
    void Unmark();

    db::Table& access_;
    MainScreenState& state_;
    UserInterface& ui_;
    std::unique_ptr<db::File> mark_;
    bool marked_ = false;
    int depth_ = 0;  // WithSharedTables calls under way
};

// The single-precision 1.1 that a new or broken lock record carries in UPDATE.
inline constexpr float kInitialUpdateCounter = 1.1f;

}  // namespace tw::data
