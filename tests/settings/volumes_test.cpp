// Volumes of the backup medium: space figures past 4 TiB, the free-space
// text, the volume of a folder, the fall-back for a drive without a readable
// root, and the drive box read from mount-table fixtures through the drive table.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "controls/shell/fcdrivetable.h"
#include "fixedvolumes.h"
#include "settings/volumes.h"

namespace tw::settings {
namespace {

using test::FixedVolumes;

constexpr std::uint64_t KiB = 1024, MiB = KiB * 1024, TiB = MiB * MiB;

TEST(Volumes, FreeSpaceTextRoundsDownInWholeMegabytes)
{
    const std::pair<std::uint64_t, const char*> cases[] = {
        {1048575 * KiB, "1023 free MBs"},       {1048576 * KiB, "1024 free MBs"},
        {1048576 * KiB - 1, "1023 free MBs"},   {0, "0 free MBs"},
        {5 * TiB, "5242880 free MBs"},  // past the old 32-bit kilobytes
        {20 * TiB + 1023, "20971520 free MBs"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FreeSpaceText(bytes), text) << bytes;
}

TEST(Volumes, PieSlicesHoldForHugeDrives)
{
    const DriveSpace big = SpaceOf({"/srv", "srv", 18 * TiB, 5 * TiB});
    EXPECT_EQ(big.usedBytes, 13 * TiB);
    EXPECT_EQ(big.freeBytes, 5 * TiB);
    // A file system that reports more free than total space shows no used slice.
    const DriveSpace odd = SpaceOf({"/odd", "odd", 10 * MiB, 12 * MiB});
    EXPECT_EQ(odd.usedBytes, 0u);
}

TEST(Volumes, AFolderLiesOnTheDeepestMountAboveIt)
{
    FixedVolumes v;
    v.list = {{"/", "root", 1, 1}, {"/media/stick", "STICK", 1, 1}, {"/media/stick2", "OTHER", 1, 1}};
    const std::pair<const char*, const char*> cases[] = {
        {"/home/office/db", "/"},
        {"/media/stick", "/media/stick"},
        {"/media/stick/backups", "/media/stick"},
        {"/media/stick2/x", "/media/stick2"},
        {"/media/sticky", "/"},
    };
    for (const auto& [path, root] : cases)
        EXPECT_EQ(v.VolumeOf(path)->rootPath, root) << path;
    v.list.erase(v.list.begin());
    EXPECT_FALSE(v.VolumeOf("/home").has_value());
}

// The start drive follows the data folder through the mount table it is
// given, whatever this machine mounts.
TEST(Volumes, TheStartDriveIsTheLongestMountHoldingTheDataFolder)
{
    struct Case {
        std::vector<const char*> mounts;
        const char* folder;
        const char* drive;
    };
    const Case cases[] = {
        // A mount table that lists no volume holding the folder (a chroot
        // with the host's table, a container): the root.
        {{"/tw-host/boot", "/tw-host/home"}, "/tw-vol/data/tarnwick", "/"},
        {{}, "/tw-vol/data", "/"},
        {{"/", "/tw-vol"}, "/tw-other/data", "/"},
        // Nested mounts: the deepest one above the folder.
        {{"/", "/tw-vol", "/tw-vol/data", "/tw-vol/data/deep"}, "/tw-vol/data/tarnwick", "/tw-vol/data"},
        {{"/tw-vol/data/deep", "/tw-vol", "/tw-vol/data"}, "/tw-vol/data/deep/db", "/tw-vol/data/deep"},
        {{"/", "/tw-vol/data"}, "/tw-vol/data", "/tw-vol/data"},
        // A mount point that starts the folder's name but is no parent of it.
        {{"/", "/tw-vol/dat", "/tw-vol/data-old"}, "/tw-vol/data/tarnwick", "/"},
        {{"/tw-vol/da"}, "/tw-vol/data", "/"},
        // The folder as a user may type it.
        {{"/", "/tw-vol/data"}, "/tw-vol/data/", "/tw-vol/data"},
        {{"/", "/tw-vol/data"}, "/tw-vol/other/../data/db", "/tw-vol/data"},
        {{"/", "/tw-vol/data"}, "", "/"},
    };
    for (const Case& c : cases) {
        FixedVolumes v;
        for (const char* mount : c.mounts)
            v.list.push_back({mount, mount, 1, 1});
        EXPECT_EQ(StartDriveOf(v, c.folder), c.drive) << c.folder << " on " << c.mounts.size() << " mounts";
    }
}

TEST(Volumes, TheSystemListAlwaysOffersTheRoot)
{
    const std::vector<Volume> system = SystemVolumes().Volumes();
    EXPECT_EQ(std::count_if(system.begin(), system.end(), [](const Volume& v) { return v.rootPath == "/"; }), 1);
}

TEST(Volumes, ADriveWithoutAReadableRootFallsBackToTheStartDrive)
{
    FixedVolumes v;
    v.list = {{"/", "root", 1, 1}, {"/media/cdrom", "CD", 0, 0}};
    v.unreadable = {"/media/cdrom"};
    const DriveChoice empty = ChooseDrive(v, "/media/cdrom", "/");
    EXPECT_TRUE(empty.fellBack);
    EXPECT_EQ(empty.folder, "/");
    EXPECT_EQ(empty.statusText, "drive may be empty or not available");
    const DriveChoice root = ChooseDrive(v, "/", "/");
    EXPECT_FALSE(root.fellBack);
    EXPECT_EQ(root.folder, "/");
}

TEST(Volumes, TheSystemListHasNoPseudoFileSystems)
{
    for (const Volume& v : SystemVolumes().Volumes()) {
        EXPECT_NE(v.rootPath, "/proc");
        EXPECT_NE(v.rootPath, "/sys");
        EXPECT_NE(v.rootPath.rfind("/sys/", 0), 0u) << v.rootPath;
        EXPECT_NE(v.rootPath.rfind("/run/", 0), 0u) << v.rootPath;
    }
}

// A desktop's mount table: the kernel's own file systems, the system's RAM
// disks under /dev and /run, package images under /snap, a RAM disk at /tmp,
// a labelled stick, a CD and a network share.
const char* const kDesktopMounts = "sysfs /sys sysfs rw,nosuid 0 0\n"
                                   "proc /proc proc rw 0 0\n"
                                   "udev /dev devtmpfs rw 0 0\n"
                                   "tmpfs /dev/shm tmpfs rw 0 0\n"
                                   "tmpfs /run tmpfs rw 0 0\n"
                                   "tmpfs /run/user/1000 tmpfs rw 0 0\n"
                                   "/dev/sda1 / ext4 rw,relatime 0 0\n"
                                   "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                                   "/dev/loop0 /snap/core22/1380 squashfs ro 0 0\n"
                                   "tmpfs /tmp tmpfs rw 0 0\n"
                                   "/dev/sda2 /home ext4 rw 0 0\n"
                                   "/dev/sdb1 /media/office/Backup\\040Stick vfat rw 0 0\n"
                                   "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
                                   "server:/export /mnt/share nfs4 rw 0 0\n";

class StickLabel final : public controls::shell::DriveProbe {
public:
    QString Label(const QString& source) const override
    {
        return source == QLatin1String("/dev/sdb1") ? QStringLiteral("BACKUP") : QString();
    }
    QString Uuid(const QString&) const override { return {}; }
    bool IsRemovable(const QString& source) const override { return source == QLatin1String("/dev/sdb1"); }
};

// The process's drive table from the test's own mount table while it lives.
struct DriveTableSource {
    explicit DriveTableSource(std::function<controls::shell::DriveTable()> source)
    {
        controls::shell::SetDriveTableSource(std::move(source));
    }
    ~DriveTableSource() { controls::shell::SetDriveTableSource({}); }
};

controls::shell::DriveTable DesktopDrives()
{
    return controls::shell::DriveTable::Parse(QString::fromLatin1(kDesktopMounts), StickLabel());
}

// The drive box offers what the drive table holds, in its order and under its
// labels; the space comes from the file system, none where it cannot be read
// (an empty CD drive is still a drive, and choosing it falls back).
TEST(Volumes, TheDriveBoxListsTheDriveTable)
{
    const std::vector<Volume> volumes =
        VolumesOfDrives(DesktopDrives(), [](const std::string& root) -> std::optional<VolumeSpace> {
            if (root == "/media/cdrom")
                return std::nullopt;
            return VolumeSpace{root.size() * TiB, root.size() * MiB};
        });
    const struct {
        const char* root;
        const char* name;
    } expected[] = {
        {"/", "/"},
        {"/home", "/home"},
        {"/media/cdrom", "/media/cdrom"},
        {"/media/office/Backup Stick", "BACKUP"},
        {"/mnt/share", "/mnt/share"},
        {"/tmp", "/tmp"},
    };
    ASSERT_EQ(volumes.size(), std::size(expected));
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        SCOPED_TRACE(expected[i].root);
        EXPECT_EQ(volumes[i].rootPath, expected[i].root);
        EXPECT_EQ(volumes[i].displayName, expected[i].name);
        const std::uint64_t length = volumes[i].rootPath == "/media/cdrom" ? 0 : volumes[i].rootPath.size();
        EXPECT_EQ(volumes[i].bytesTotal, length * TiB);
        EXPECT_EQ(volumes[i].bytesAvailable, length * MiB);
    }
}

// The system list reads the process's drive table as the mounts are now: a
// stick put in after the first look shows at the next one, and the start
// drive follows the table's mount points.
TEST(Volumes, TheSystemListReadsTheMountsAsTheyAreNow)
{
    QString mounts = QStringLiteral("/dev/sda1 / ext4 rw 0 0\n/dev/sda2 /srv/office ext4 rw 0 0\n");
    const DriveTableSource source([&mounts] { return controls::shell::DriveTable::Parse(mounts, StickLabel()); });
    const auto roots = [] {
        std::vector<std::string> r;
        for (const Volume& v : SystemVolumes().Volumes())
            r.push_back(v.rootPath);
        return r;
    };
    EXPECT_EQ(roots(), (std::vector<std::string>{"/", "/srv/office"}));
    EXPECT_EQ(StartDriveOf(SystemVolumes(), "/srv/office/tarnwick/data"), "/srv/office");
    mounts += QStringLiteral("/dev/sdb1 /media/office/STICK vfat rw 0 0\n");
    EXPECT_EQ(roots(), (std::vector<std::string>{"/", "/media/office/STICK", "/srv/office"}));
    const std::optional<Volume> stick = SystemVolumes().VolumeOf("/media/office/STICK/Backups");
    ASSERT_TRUE(stick.has_value());
    EXPECT_EQ(stick->displayName, "BACKUP");
}

}  // namespace
}  // namespace tw::settings
