#pragma once
// The names of drives and volumes, worked out from a drive table: the
// volume label, the network name, "label (C:)" texts, serial numbers, a
// network path turned into the local path of the drive that mounts it, and
// the root of the current folder's drive. Drives are named by their pseudo
// letters (fcdrivetable.h); nothing here touches a medium.

#include "controls/shell/fcdrivetable.h"

#include <QString>

#include <cstdint>

namespace tw::controls::shell {

// Drive types numbered as the drive box's DriveTypes set counts them.
enum TDriveType : std::uint8_t {
    dtUnknown = 0,
    dtNoDrive = 1,
    dtFloppy = 2,
    dtFixed = 3,
    dtNetwork = 4,
    dtCDROM = 5,
    dtRAM = 6,
};
using TDriveTypes = std::uint8_t;  // bit n: TDriveType n
constexpr TDriveTypes DriveTypeBit(TDriveType type)
{
    return static_cast<TDriveTypes>(1u << type);
}
constexpr TDriveTypes kDefaultDriveTypes = DriveTypeBit(dtFloppy) | DriveTypeBit(dtFixed) |
    DriveTypeBit(dtNetwork) | DriveTypeBit(dtCDROM) | DriveTypeBit(dtRAM);

enum TNetworkVolumeFormat { nvfExplorer, nvfUNC, nvfVolumeOnly };

// dtNoDrive for a letter the table does not hold.
TDriveType DriveTypeOf(const DriveTable& table, QChar drive);

// The label with its first letter upper case and the rest lower case (the
// mount point as it is for a drive without a label); empty for a drive the
// table does not hold.
QString VolumeID(const DriveTable& table, QChar drive);
// The source of a network drive, upper case for an upper-case letter and
// lower case otherwise; VolumeID for any other drive.
QString NetworkVolume(const DriveTable& table, QChar drive);
// "Label (C:)"; for a network drive by format "Label on 'Server' (N:)",
// "//Server/Share (N:)" or "Label (N:)"; "(Q:)" and serial 0xFFFFFFFF for a
// drive the table does not hold. False then.
bool GetVolumeInfo(const DriveTable& table, QChar drive, TNetworkVolumeFormat format, QString& name,
                   std::uint32_t& serialNumber);
bool GetDriveInfo(const DriveTable& table, QChar drive, QString& name, std::uint32_t& serialNumber);
std::uint32_t GetDriveSerialNum(const DriveTable& table, QChar drive);

// A network path ("//server/share/dir/file") as the local path below the
// mount point of the network drive that mounts the share; empty when none
// does, or when the path names no share folder ("//server/share" has no
// separator after the share). Anything not starting with two separators
// comes back unchanged.
QString UNCPathToDriveMapping(const DriveTable& table, const QString& path);

// The mount point of the drive that holds currentDir ("/" at least).
QString GetCurrentRootDir(const DriveTable& table, const QString& currentDir);

}  // namespace tw::controls::shell
