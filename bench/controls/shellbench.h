#pragma once
// What the shell controls' benchmarks share: a drive table that asks the
// machine nothing, so every run sees the same drives.

#include "controls/shell/fcdrivetable.h"

#include <QString>

namespace tw::controls::bench {

class NoProbe final : public shell::DriveProbe {
public:
    QString Label(const QString&) const override { return {}; }
    QString Uuid(const QString&) const override { return {}; }
    bool IsRemovable(const QString&) const override { return false; }
};

// One drive, the root file system.
inline void OneRootDrive()
{
    shell::SetDriveTableSource(
        [] { return shell::DriveTable::Parse(QStringLiteral("/dev/sda1 / ext4 rw 0 0\n"), NoProbe()); });
}

}  // namespace tw::controls::bench
