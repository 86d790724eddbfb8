#pragma once
// Another running copy of the program holding the network lock, as it holds
// it while it works on the shared tables: the lock record's flag set and the
// byte lock that marks a live holder taken, through a cursor of its own. A
// flag set without that byte lock is what a killed holder leaves, and is
// taken over at once.

#include <string>

#include "data/services/mainstate.h"
#include "data/services/networklock.h"
#include "platform/db/table.h"
#include "support/recordinguserinterface.h"

namespace tw::data {

class OtherCopyLock {
public:
    explicit OtherCopyLock(const std::string& scheduleFolder)
    {
        access_.setFolder(scheduleFolder);
        access_.setTableName("Access.dbf");
        access_.open();
    }
    bool Take() { return lock_.UpdateAccessRecord(true); }
    void Release() { lock_.UpdateAccessRecord(false); }

private:
    db::Table access_;
    MainScreenState state_;
    RecordingUserInterface ui_;
    NetworkLock lock_{access_, state_, ui_};
};

}  // namespace tw::data
