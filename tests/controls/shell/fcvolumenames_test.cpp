/*
 * Tests of how mounts map to drive letters and volume texts. Each test parses the same mount
 * table, with a stub probe that supplies labels, a UUID and removability for some devices. The
 * table then gives each letter a drive type, a label, a network name, a serial number and a volume
 * text, and it maps network paths and folders back to their mount points.
 */
#include "controls/shell/fcvolumenames.h"

#include <gtest/gtest.h>

namespace tw::controls::shell {
namespace {

// Answers only for the devices named here; any other device has no label, no UUID and is not
// removable.
class FixtureProbe final : public DriveProbe {
public:
    QString Label(const QString& source) const override
    {
        if (source == QLatin1String("/dev/sda1"))
            return QStringLiteral("SYSTEM");
        if (source == QLatin1String("/dev/sr0"))
            return QStringLiteral("disc ONE");
        return {};
    }
    QString Uuid(const QString& source) const override
    {
        // Only sda1 has a UUID; the serial tests show 0x1234ABCD taken from its first eight hex
        // digits.
        return source == QLatin1String("/dev/sda1") ? QStringLiteral("1234abcd-0000-4000-8000-000000000000") : QString();
    }
    bool IsRemovable(const QString& source) const override { return source == QLatin1String("/dev/sdb1"); }
};

// C "/", D "/media/cd", E "/media/usb", F "/mnt/share", G "/tmp/ram".
DriveTable Fixture()
{
    // The proc line gets no letter, so Q stays unused.
    return DriveTable::Parse(QStringLiteral("/dev/sda1 / ext4 rw 0 0\n"
                                            "/dev/sdb1 /media/usb vfat rw 0 0\n"
                                            "/dev/sr0 /media/cd iso9660 ro 0 0\n"
                                            "//server/Share /mnt/share cifs rw 0 0\n"
                                            "tmpfs /tmp/ram tmpfs rw 0 0\n"
                                            "proc /proc proc rw 0 0\n"),
                             FixtureProbe());
}

// A label has its first letter raised and the rest lowered: SYSTEM gives System and disc ONE gives
// Disc one. A drive without a label shows its mount point. The removable sdb1 counts as a floppy
// drive, and the letter's case decides the case of the network name: F gives //SERVER/SHARE and f
// gives //server/share.
TEST(VolumeNames, LabelsAndNetworkNamesByLetter)
{
    const DriveTable table = Fixture();
    const struct {
        char drive;
        TDriveType type;
        const char* volumeId;
        const char* networkVolume;
    } cases[] = {
        {'C', dtFixed, "System", "System"},
        {'c', dtFixed, "System", "System"},
        {'D', dtCDROM, "Disc one", "Disc one"},
        {'E', dtFloppy, "/media/usb", "/media/usb"},
        {'F', dtNetwork, "/mnt/share", "//SERVER/SHARE"},
        {'f', dtNetwork, "/mnt/share", "//server/share"},
        {'G', dtRAM, "/tmp/ram", "/tmp/ram"},
        {'Q', dtNoDrive, "", ""},
    };
    for (const auto& c : cases) {
        const QChar drive = QLatin1Char(c.drive);
        EXPECT_EQ(DriveTypeOf(table, drive), c.type) << c.drive;
        EXPECT_EQ(VolumeID(table, drive), QString::fromLatin1(c.volumeId)) << c.drive;
        EXPECT_EQ(NetworkVolume(table, drive), QString::fromLatin1(c.networkVolume)) << c.drive;
    }
}

TEST(VolumeNames, VolumeTextsBySerialAndFormat)
{
    const DriveTable table = Fixture();
    const struct {
        char drive;
        TNetworkVolumeFormat format;
        const char* name;
        std::uint32_t serial;
        bool ok;
    } cases[] = {
        {'c', nvfExplorer, "System (C:)", 0x1234ABCDu, true},
        {'D', nvfUNC, "Disc one (D:)", 0xFFFFFFFFu, true},
        {'F', nvfExplorer, "/mnt/share on 'Server' (F:)", 0xFFFFFFFFu, true},
        {'F', nvfUNC, "//Server/Share (F:)", 0xFFFFFFFFu, true},
        {'F', nvfVolumeOnly, "/mnt/share (F:)", 0xFFFFFFFFu, true},
        {'q', nvfExplorer, "(Q:)", 0xFFFFFFFFu, false},
    };
    for (const auto& c : cases) {
        QString name;
        // The serial starts at 7, so every row also shows it is overwritten, with 0xFFFFFFFF when
        // no UUID is known.
        std::uint32_t serial = 7;
        // Q has no drive, so the call fails, yet it still writes "(Q:)" and the unknown serial.
        // The explorer format names the server for a network drive, while nvfVolumeOnly keeps just
        // the mount point.
        EXPECT_EQ(GetVolumeInfo(table, QLatin1Char(c.drive), c.format, name, serial), c.ok) << c.drive;
        EXPECT_EQ(name, QString::fromLatin1(c.name));
        EXPECT_EQ(serial, c.serial) << c.drive;
    }
    EXPECT_EQ(GetDriveSerialNum(table, QLatin1Char('C')), 0x1234ABCDu);
    EXPECT_EQ(GetDriveSerialNum(table, QLatin1Char('Q')), 0xFFFFFFFFu);
}

// A network path maps when its server and share match a mounted share whatever their case: the
// prefix is swapped for the mount point. The share must be followed by a separator, and an
// unmounted share gives an empty result. Local and relative paths come back as they are.
TEST(VolumeNames, NetworkPathsMapToTheMountingDrive)
{
    const DriveTable table = Fixture();
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"//server/share/data/tw.dbf", "/mnt/share/data/tw.dbf"},
        {"//SERVER/SHARE/", "/mnt/share/"},
        {"//server/other/x", ""},
        {"//server/share", ""},  // no separator after the share
        {"/home/me/x", "/home/me/x"},
        {"relative/x", "relative/x"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UNCPathToDriveMapping(table, QString::fromLatin1(c.path)), QString::fromLatin1(c.expected)) << c.path;
}

TEST(VolumeNames, CurrentRootIsTheMountPointHoldingTheFolder)
{
    const DriveTable table = Fixture();
    EXPECT_EQ(GetCurrentRootDir(table, QStringLiteral("/media/usb/docs")), QStringLiteral("/media/usb"));
    // /media/usbx only shares letters with /media/usb and is not inside it, so the root falls back
    // to "/".
    EXPECT_EQ(GetCurrentRootDir(table, QStringLiteral("/media/usbx")), QStringLiteral("/"));
    EXPECT_EQ(GetCurrentRootDir(table, QStringLiteral("/var/lib")), QStringLiteral("/"));
}

}  // namespace
}  // namespace tw::controls::shell
