// The drive table from mount-table fixtures, and the device-change handler
// with a notifier the test drives.

#include "shellfixture.h"

#include "controls/shell/fcdevicechange.h"

#include <QStringList>

#include <stdexcept>

namespace tw::controls::shell {
namespace {

// Checks DriveTable::Parse against mount-table text, and TFcDeviceChangeHandler against a notifier
// the test fires by hand. FixtureProbe answers label, UUID and removability questions for two
// known devices, so the parsed rows can be compared field by field. The flush test swaps the
// global table source for a counting lambda. In DeviceChangeTest the handler reads its table from
// the fixture's mounts_ string. A test edits mounts_, calls fire_ to signal a change, then calls
// Deliver to run the queued subscriber calls; no subscriber is expected to hear anything before
// Deliver.
class FixtureProbe final : public DriveProbe {
public:
    // Only the stick has a label. Every other source gets an empty one, and the expected rows show
    // the table then using the mount point as the label.
    QString Label(const QString& source) const override
    {
        return source == QLatin1String("/dev/sdb1") ? QStringLiteral("STICK") : QString();
    }
    // Two sources get an identifier: the stick's short form and the root disk's long form, which
    // become serials 0x1A2B3C4D and 0x0123ABCD. Any other source gets none, and its serial is
    // expected as 0xFFFFFFFF.
    QString Uuid(const QString& source) const override
    {
        if (source == QLatin1String("/dev/sdb1"))
            return QStringLiteral("1A2B-3C4D");
        if (source == QLatin1String("/dev/sda1"))
            return QStringLiteral("0123abcd-0000-4000-8000-000000000000");
        return {};
    }
    // Marking only /dev/sdb1 as removable is what makes row F a Removable drive while /dev/sda2
    // stays Fixed.
    bool IsRemovable(const QString& source) const override { return source == QLatin1String("/dev/sdb1"); }
};

// Fourteen lines in source, mount point, type, options order. The expectations keep seven of them:
// sysfs, proc, devtmpfs, devpts, cgroup2 and both tmpfs mounts under /run are dropped, while tmpfs
// on /tmp is kept. The \040 in the stick's mount point is the mount-table escape for a space and
// must come back as "My Stick".
const char* const kDesktopMounts = "sysfs /sys sysfs rw,nosuid 0 0\n"
                                   "proc /proc proc rw 0 0\n"
                                   "udev /dev devtmpfs rw 0 0\n"
                                   "devpts /dev/pts devpts rw 0 0\n"
                                   "tmpfs /run tmpfs rw 0 0\n"
                                   "tmpfs /run/user/1000 tmpfs rw 0 0\n"
                                   "/dev/sda1 / ext4 rw,relatime 0 0\n"
                                   "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                                   "tmpfs /tmp tmpfs rw 0 0\n"
                                   "/dev/sda2 /home ext4 rw 0 0\n"
                                   "/dev/sdb1 /media/user/My\\040Stick vfat ro 0 0\n"
                                   "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
                                   "server:/export /mnt/share nfs4 rw 0 0\n"
                                   "//nas/music /mnt/music cifs rw 0 0\n";

// Letters follow the mount points in sorted order after root, not their order in the text: /tmp
// appears early yet gets I, the last letter. Remote rows keep their source as networkName.
TEST(DriveTableTest, DesktopMountTable)
{
    const DriveTable t = DriveTable::Parse(QString::fromLatin1(kDesktopMounts), FixtureProbe());
    struct Row {
        QChar letter;
        QString mountPoint;
        DriveType type;
        QString label;
        std::uint32_t serial;
        QString networkName;
    } expected[] = {
        {QLatin1Char('C'), QStringLiteral("/"), DriveType::Fixed, QStringLiteral("/"), 0x0123ABCDu,
         QString()},
        {QLatin1Char('D'), QStringLiteral("/home"), DriveType::Fixed, QStringLiteral("/home"), 0xFFFFFFFFu,
         QString()},
        {QLatin1Char('E'), QStringLiteral("/media/cdrom"), DriveType::CdRom, QStringLiteral("/media/cdrom"),
         0xFFFFFFFFu, QString()},
        {QLatin1Char('F'), QStringLiteral("/media/user/My Stick"), DriveType::Removable,
         QStringLiteral("STICK"), 0x1A2B3C4Du, QString()},
        {QLatin1Char('G'), QStringLiteral("/mnt/music"), DriveType::Remote, QStringLiteral("/mnt/music"),
         0xFFFFFFFFu, QStringLiteral("//nas/music")},
        {QLatin1Char('H'), QStringLiteral("/mnt/share"), DriveType::Remote, QStringLiteral("/mnt/share"),
         0xFFFFFFFFu, QStringLiteral("server:/export")},
        {QLatin1Char('I'), QStringLiteral("/tmp"), DriveType::RamDisk, QStringLiteral("/tmp"), 0xFFFFFFFFu,
         QString()},
    };
    // Asserting the count first keeps the indexing below inside expected[], which a shorter table
    // would otherwise read past.
    ASSERT_EQ(t.Drives().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const DriveInfo& d = t.Drives()[i];
        const Row& r = expected[i];
        // The mount point labels each row's failures, since all seven rows run the same checks.
        SCOPED_TRACE(r.mountPoint.toStdString());
        EXPECT_EQ(d.letter, r.letter);
        EXPECT_EQ(d.mountPoint, r.mountPoint);
        EXPECT_EQ(d.type, r.type);
        EXPECT_EQ(d.label, r.label);
        EXPECT_EQ(d.serial, r.serial);
        EXPECT_EQ(d.networkName, r.networkName);
    }
    // The lookup is given a lowercase 'f' and must still find drive F; its readOnly comes from the
    // "ro" option on the stick's line.
    EXPECT_TRUE(t.FindByLetter(QLatin1Char('f'))->readOnly);
    EXPECT_EQ(t.DriveOfPath(QStringLiteral("/home/user/x"))->letter, QLatin1Char('D'));
    // "/homework" starts with "/home" but not at a separator, so it must not match D and falls
    // back to root C.
    EXPECT_EQ(t.DriveOfPath(QStringLiteral("/homework"))->letter, QLatin1Char('C'));
    // The mount point itself, with its space unescaped, belongs to its own drive.
    EXPECT_EQ(t.DriveOfPath(QStringLiteral("/media/user/My Stick"))->letter, QLatin1Char('F'));
}

// Whatever the text, the result must start with "/" as drive C. Root is added when no line mounts
// it, and moved first when it comes last.
TEST(DriveTableTest, RootIsAlwaysThereAndFirst)
{
    struct Case {
        const char* name;
        const char* text;
        QStringList mountPoints;
    } cases[] = {
        {"empty table", "", {QStringLiteral("/")}},
        {"only pseudo file systems",
         "proc /proc proc rw 0 0\nsysfs /sys sysfs rw 0 0\n",
         {QStringLiteral("/")}},
        {"missing root", "/dev/sdb1 /data ext4 rw 0 0\n", {QStringLiteral("/"), QStringLiteral("/data")}},
        {"root listed last",
         "/dev/sdb1 /a ext4 rw 0 0\noverlay / overlay rw 0 0\n",
         {QStringLiteral("/"), QStringLiteral("/a")}},
        {"a later mount hides an earlier one",
         "/dev/x /m ext4 rw 0 0\n/dev/y /m xfs rw 0 0\n",
         {QStringLiteral("/"), QStringLiteral("/m")}},
        {"garbage lines", "nonsense\n\n# comment / ext4\nrel relative ext4 rw 0 0\n", {QStringLiteral("/")}},
    };
    for (const Case& c : cases) {
        const DriveTable t = DriveTable::Parse(QString::fromLatin1(c.text), testing::NoRemovables());
        QStringList got;
        for (const DriveInfo& d : t.Drives())
            got << d.mountPoint;
        EXPECT_EQ(got, c.mountPoints) << c.name;
        EXPECT_EQ(t.Drives().front().letter, QLatin1Char('C')) << c.name;
    }
    // When two lines mount the same point only one row remains, and it carries the later line's
    // file system, xfs.
    const DriveTable hidden = DriveTable::Parse(
        QStringLiteral("/dev/x /m ext4 rw 0 0\n/dev/y /m xfs rw 0 0\n"), testing::NoRemovables());
    EXPECT_EQ(hidden.FindByMountPoint(QStringLiteral("/m"))->fsType, QStringLiteral("xfs"));
}

TEST(DriveTableTest, LettersRunOutAtZ)
{
    QString text;
    // Forty mounts plus root exceed the 24 letters C to Z, so only root and the first 23 mounts in
    // sorted order get rows.
    for (int i = 0; i < 40; ++i)
        text +=
            QStringLiteral("/dev/sd%1 /mnt/p%2 ext4 rw 0 0\n").arg(i).arg(i, 2, 10, QLatin1Char('0'));
    const DriveTable t = DriveTable::Parse(text, testing::NoRemovables());
    EXPECT_EQ(t.Drives().size(), 24u);
    EXPECT_EQ(t.Drives().back().letter, QLatin1Char('Z'));
}

// A desktop with package images: each /snap mount is a read-only squashfs
// loop device, one per package and version. They are no drives: a drive box
// offering them would offer folders nobody can save to.
TEST(DriveTableTest, PackageImagesAreNoDrives)
{
    const DriveTable t = DriveTable::Parse(
        QStringLiteral("/dev/sda1 / ext4 rw 0 0\n"
                       "/dev/loop0 /snap/core22/1380 squashfs ro,nodev,relatime 0 0\n"
                       "/dev/loop1 /snap/firefox/4173 squashfs ro,nodev,relatime 0 0\n"
                       "tmpfs /tmp tmpfs rw 0 0\n"
                       "tmpfs /dev/shm tmpfs rw 0 0\n"
                       "/dev/loop2 /media/user/disk ext4 rw 0 0\n"),
        testing::NoRemovables());
    QStringList got;
    for (const DriveInfo& d : t.Drives())
        got << QString(d.letter) + QLatin1Char(' ') + d.mountPoint;
    EXPECT_EQ(got, QStringList({QStringLiteral("C /"), QStringLiteral("D /media/user/disk"),
                                QStringLiteral("E /tmp")}));
    // A path under a dropped /snap mount has no drive of its own and resolves to root.
    EXPECT_EQ(t.DriveOfPath(QStringLiteral("/snap/firefox/4173/usr"))->letter, QLatin1Char('C'));
    // The same tmpfs type counts as pseudo under /run but not on /tmp, so the mount point decides
    // as well as the type.
    EXPECT_TRUE(IsPseudoFileSystem(QStringLiteral("squashfs"), QStringLiteral("/snap/core22/1380")));
    EXPECT_FALSE(IsPseudoFileSystem(QStringLiteral("tmpfs"), QStringLiteral("/tmp")));
    EXPECT_TRUE(IsPseudoFileSystem(QStringLiteral("tmpfs"), QStringLiteral("/run/user/1000")));
}

// The serial is the first eight hex digits with dashes removed: "1A2B-3C4D" gives 0x1A2B3C4D. Four
// digits, no text, or non-hex characters all yield 0xFFFFFFFF.
TEST(DriveTableTest, SerialFromUuid)
{
    EXPECT_EQ(SerialFromUuid(QStringLiteral("1A2B-3C4D")), 0x1A2B3C4Du);
    EXPECT_EQ(SerialFromUuid(QStringLiteral("0123abcd-0000")), 0x0123ABCDu);
    EXPECT_EQ(SerialFromUuid(QStringLiteral("12AB")), 0xFFFFFFFFu);
    EXPECT_EQ(SerialFromUuid(QString()), 0xFFFFFFFFu);
    EXPECT_EQ(SerialFromUuid(QStringLiteral("zz12-3456-7890")), 0xFFFFFFFFu);
}

// Lock calls nest. After two locks, every flush is ignored until both unlocks have happened. Only
// a flush made while unlocked makes the next CurrentDriveTable read the source again.
TEST(DriveTableTest, FlushKeepsItsLockCounter)
{
    int reads = 0;
    SetDriveTableSource([&reads] {
        ++reads;
        return DriveTable();
    });
    // The first read fills the cache, so reads becomes 1.
    CurrentDriveTable();
    EXPECT_EQ(reads, 1);
    LockFlushDriveInfoCache();
    LockFlushDriveInfoCache();
    FlushDriveInfoCache();
    UnlockFlushDriveInfoCache();
    // One unlock out of two still leaves the cache locked, so this flush and the read after it
    // change nothing.
    FlushDriveInfoCache();
    CurrentDriveTable();
    EXPECT_EQ(reads, 1);
    UnlockFlushDriveInfoCache();
    // With the lock count back to zero, this flush drops the cache and the following read calls
    // the source a second time.
    FlushDriveInfoCache();
    CurrentDriveTable();
    EXPECT_EQ(reads, 2);
    // The source lambda refers to this test's local counter, so it is removed before the test
    // returns.
    SetDriveTableSource({});
}

// Stands in for the platform notifier. Start hands the handler's change callback to the test
// through fire_, so the test decides when a change is signalled.
class FakeNotifier final : public MountNotifier {
public:
    explicit FakeNotifier(std::function<void()>* fire) : fire_(fire) {}
    void Start(std::function<void()> changed) override { *fire_ = std::move(changed); }

private:
    std::function<void()>* fire_;
};

// Members are destroyed in reverse order of declaration, so handler_ goes before fire_ and
// mounts_, which its notifier and table source still refer to.
class DeviceChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::CoreApplication();
        mounts_ = QStringLiteral("/dev/sda1 / ext4 rw 0 0\n");
        // The table source reparses mounts_ on each call. Editing mounts_ and then firing is how a
        // test mounts or unmounts a device.
        handler_ = std::make_unique<TFcDeviceChangeHandler>(std::make_unique<FakeNotifier>(&fire_), [this] {
            return DriveTable::Parse(mounts_, testing::NoRemovables());
        });
        // Collects the text of each error the handler reports, such as a subscriber's exception
        // message.
        handler_->ReportError = [this](const QString& text) { errors_ << text; };
    }
    // Subscribers are called only from the event loop, so tests pump it here after firing.
    void Deliver() { QCoreApplication::processEvents(); }

    QString mounts_;
    std::function<void()> fire_;
    std::unique_ptr<TFcDeviceChangeHandler> handler_;
    QStringList errors_;
};

TEST_F(DeviceChangeTest, ArrivalAndRemovalReachSubscribersLaterInOrder)
{
    QStringList heard;
    handler_->Add([&](TFcDeviceChangeHandler* sender, DeviceChangeMessage& m) {
        EXPECT_EQ(sender, handler_.get());
        // The event is printed in hex. The stick gets D because root holds C.
        heard << QStringLiteral("first %1 %2 %3").arg(m.event, 0, 16).arg(m.drive).arg(m.mountPoint);
    });
    handler_->Add([&](TFcDeviceChangeHandler*, DeviceChangeMessage& m) {
        heard << QStringLiteral("second ") + m.mountPoint;
    });
    mounts_ += QStringLiteral("/dev/sdb1 /media/stick vfat rw 0 0\n");
    fire_();
    EXPECT_TRUE(heard.isEmpty());  // never inside the notification
    Deliver();
    EXPECT_EQ(
        heard,
        (QStringList{QStringLiteral("first 8000 D /media/stick"), QStringLiteral("second /media/stick")}));
    heard.clear();
    // Restoring the one-line table removes the stick. The removal message still names D and
    // /media/stick from the previous table.
    mounts_ = QStringLiteral("/dev/sda1 / ext4 rw 0 0\n");
    fire_();
    Deliver();
    EXPECT_EQ(
        heard,
        (QStringList{QStringLiteral("first 8004 D /media/stick"), QStringLiteral("second /media/stick")}));
    heard.clear();
    fire_();  // nothing changed
    Deliver();
    // Firing with an unchanged table yields no message, so a signal alone does not produce a
    // delivery.
    EXPECT_TRUE(heard.isEmpty());
}

TEST_F(DeviceChangeTest, AThrowingSubscriberIsReportedAndTheRestStillRun)
{
    QStringList heard;
    handler_->Add([&](TFcDeviceChangeHandler*, DeviceChangeMessage&) { heard << QStringLiteral("a"); });
    handler_->Add(
        [&](TFcDeviceChangeHandler*, DeviceChangeMessage&) { throw std::runtime_error("subscriber broke"); });
    // Add returns an id, which Remove takes later.
    const int c =
        handler_->Add([&](TFcDeviceChangeHandler*, DeviceChangeMessage&) { heard << QStringLiteral("c"); });
    mounts_ += QStringLiteral("/dev/sdb1 /media/stick vfat rw 0 0\n");
    fire_();
    Deliver();
    // The exception in the second subscriber stops neither the first nor the third, and its
    // message goes to ReportError.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(errors_, QStringList{QStringLiteral("subscriber broke")});
    heard.clear();
    handler_->Remove(c);
    handler_->Remove(12345);  // unknown: nothing
    // Of the three subscribers only c was removed, so two remain.
    EXPECT_EQ(handler_->Count(), 2);
    mounts_ = QStringLiteral("/dev/sda1 / ext4 rw 0 0\n");
    fire_();
    Deliver();
    EXPECT_EQ(heard, QStringList{QStringLiteral("a")});
}

TEST_F(DeviceChangeTest, AChangeQueuedBeforeTheHandlerEndsIsDropped)
{
    int calls = 0;
    handler_->Add([&](TFcDeviceChangeHandler*, DeviceChangeMessage&) { ++calls; });
    mounts_ += QStringLiteral("/dev/sdb1 /media/stick vfat rw 0 0\n");
    fire_();
    // The handler is destroyed after the change is queued but before the loop runs, and that
    // queued delivery must not reach any subscriber.
    handler_.reset();
    Deliver();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace tw::controls::shell
