/*
 * Turns drive table entries into the names the drive box shows, looking each drive up by its
 * letter upper-cased. GetVolumeInfo builds the display texts from LabelText and, for network
 * drives, from the capitalised source path; GetDriveInfo and GetDriveSerialNum go through it, and
 * VolumeID and NetworkVolume share LabelText.
 */
#include "controls/shell/fcvolumenames.h"

namespace tw::controls::shell {

namespace {

const DriveInfo* Find(const DriveTable& table, QChar drive)
{
    // Upper-casing lets 'c' and 'C' find the same drive.
    return table.FindByLetter(drive.toUpper());
}

// A drive without a label is named by its mount point, which keeps its case.
QString LabelText(const DriveInfo& drive)
{
    if (drive.label == drive.mountPoint)
        return drive.label;
    // Example: "MY DISK" gives "My disk".
    QString text = drive.label.toLower();
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// The source of a network mount with server and share names capitalised.
QString NetworkPathText(const QString& source)
{
    QString text = source.toLower();
    // Every character right after a separator, from index 2 on, is upper-cased:
    // "//SERVER/share/dir" gives "//Server/Share/Dir" and "host:/export" gives "host:/Export".
    for (qsizetype i = 2; i < text.size(); ++i) {
        if (text[i - 1] == QLatin1Char('/'))
            text[i] = text[i].toUpper();
    }
    return text;
}

QString ServerOf(const QString& source)
{
    // "//Srv/Pub" gives "Srv", "host:/export" gives "host"; a source with neither form comes back
    // whole.
    if (source.startsWith(QLatin1String("//")))
        return source.mid(2).section(QLatin1Char('/'), 0, 0);
    return source.section(QLatin1Char(':'), 0, 0);  // host:/export
}

QString WithSlash(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

}  // namespace

TDriveType DriveTypeOf(const DriveTable& table, QChar drive)
{
    const DriveInfo* info = Find(table, drive);
    if (!info)
        return dtNoDrive;
    switch (info->type) {
    case DriveType::Removable: return dtFloppy;
    case DriveType::Fixed: return dtFixed;
    case DriveType::Remote: return dtNetwork;
    case DriveType::CdRom: return dtCDROM;
    case DriveType::RamDisk: return dtRAM;
    }
    // Reached only for a type value outside the cases above.
    return dtUnknown;
}

QString VolumeID(const DriveTable& table, QChar drive)
{
    const DriveInfo* info = Find(table, drive);
    return info ? LabelText(*info) : QString();
}

QString NetworkVolume(const DriveTable& table, QChar drive)
{
    const DriveInfo* info = Find(table, drive);
    if (!info || info->type != DriveType::Remote || info->networkName.isEmpty())
        return VolumeID(table, drive);
    // The letter's case picks the text's case: 'n' gives the source in lower case.
    return drive.isUpper() ? info->networkName.toUpper() : info->networkName.toLower();
}

bool GetVolumeInfo(const DriveTable& table, QChar drive, TNetworkVolumeFormat format, QString& name,
                   std::uint32_t& serialNumber)
{
    const QString letter = QString(drive.toUpper()) + QLatin1Char(':');
    const DriveInfo* info = Find(table, drive);
    if (!info) {
        name = QLatin1Char('(') + letter + QLatin1Char(')');
        serialNumber = 0xFFFFFFFFu;
        return false;
    }
    serialNumber = info->serial;
    const QString label = LabelText(*info);
    const QString suffix = QStringLiteral(" (") + letter + QLatin1Char(')');
    if (info->type != DriveType::Remote) {
        name = label + suffix;
        return true;
    }
    const QString path = NetworkPathText(info->networkName);
    switch (format) {
    // Example: label "Data", source "//srv/pub", letter 'n' give "Data on 'Srv' (N:)".
    case nvfExplorer: name = label + QStringLiteral(" on '") + ServerOf(path) + QLatin1Char('\'') + suffix; break;
    case nvfUNC: name = path + suffix; break;
    case nvfVolumeOnly: name = label + suffix; break;
    }
    return true;
}

bool GetDriveInfo(const DriveTable& table, QChar drive, QString& name, std::uint32_t& serialNumber)
{
    return GetVolumeInfo(table, drive, nvfVolumeOnly, name, serialNumber);
}

std::uint32_t GetDriveSerialNum(const DriveTable& table, QChar drive)
{
    QString name;
    std::uint32_t serial = 0xFFFFFFFFu;
    // The return value is not needed: a drive not found already sets the serial to 0xFFFFFFFF.
    GetDriveInfo(table, drive, name, serial);
    return serial;
}

QString UNCPathToDriveMapping(const DriveTable& table, const QString& path)
{
    if (!path.startsWith(QLatin1String("//")))
        return path;
    // The share root: two separators, server, separator, share, separator.
    const qsizetype afterServer = path.indexOf(QLatin1Char('/'), 2);
    // afterServer greater than 2 turns away an empty server name such as "///pub/x".
    const qsizetype afterShare = afterServer > 2 ? path.indexOf(QLatin1Char('/'), afterServer + 1) : -1;
    if (afterShare < 0)
        return {};
    // Example: "//srv/pub/a/b" gives afterServer 5, afterShare 9 and root "//SRV/PUB/"; a drive
    // with source "//srv/pub" mounted at "/mnt/pub" maps it to "/mnt/pub/a/b".
    const QString root = path.left(afterShare + 1).toUpper();
    for (const DriveInfo& drive : table.Drives()) {
        // Drives lettered below 'B' and drives that are not network drives are never matched.
        if (drive.letter < QLatin1Char('B') || drive.type != DriveType::Remote)
            continue;
        // Both sides are upper-cased with a trailing separator, so case and a trailing separator
        // in the source do not matter.
        if (WithSlash(drive.networkName).toUpper() == root)
            return drive.mountPoint + (drive.mountPoint.endsWith(QLatin1Char('/')) ? path.mid(afterShare + 1)
                                                                                   : path.mid(afterShare));
    }
    return {};
}

QString GetCurrentRootDir(const DriveTable& table, const QString& currentDir)
{
    const DriveInfo* drive = table.DriveOfPath(currentDir);
    // A folder on no known drive gives "/".
    return drive ? drive->mountPoint : QStringLiteral("/");
}

}  // namespace tw::controls::shell
