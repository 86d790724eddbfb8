#include "controls/shellctrls/fcdrivecombo.h"

#include "controls/shell/fcdevicechange.h"

#include "shellctrlsfixture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tw::controls::shell {
namespace {

using testing::NoProbe;
using testing::SpinUntil;

const char* const kMounts = "/dev/sda1 / ext4 rw 0 0\n"
                            "/dev/sr0 /media/cd iso9660 ro 0 0\n"
                            "//server/share /mnt/share cifs rw 0 0\n";

class DriveComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controls::testing::TestApplication();
        mounts_ = QString::fromLatin1(kMounts);
        box_ = std::make_unique<TFcDriveComboBox>();
        box_->DriveSource = [this] { return std::make_shared<const DriveTable>(DriveTable::Parse(mounts_, NoProbe())); };
        box_->BuildList();
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (int i = 0; i < box_->count(); ++i)
            texts << box_->itemText(i);
        return texts;
    }

    QString mounts_;
    std::unique_ptr<TFcDriveComboBox> box_;
};

// The letters are the box's keys, not names: an entry is the volume as the
// system names it, in either letter case.
TEST_F(DriveComboTest, EntriesFollowTypesAndNameVolumesAsTheSystemDoes)
{
    const struct {
        TDriveTypes types;
        TTextCase textCase;
        QStringList expected;
    } cases[] = {
        {kDefaultDriveTypes, tcLowerCase, {"/", "/media/cd", "//server/share"}},
        {kDefaultDriveTypes, tcUpperCase, {"/", "/media/cd", "//server/share"}},
        {DriveTypeBit(dtFixed), tcUpperCase, {"/"}},
        // Unknown and no-root drives are never listed.
        {DriveTypeBit(dtUnknown) | DriveTypeBit(dtNoDrive) | DriveTypeBit(dtCDROM), tcUpperCase, {"/media/cd"}},
    };
    for (const auto& c : cases) {
        box_->SetDriveTypes(c.types);
        box_->SetTextCase(c.textCase);
        EXPECT_EQ(Texts(), c.expected);
    }
    // A labelled volume by its label as it stands; the mount point is its hint.
    DriveInfo stick;
    stick.letter = QLatin1Char('D');
    stick.mountPoint = QStringLiteral("/media/ann/STICK");
    stick.label = QStringLiteral("Ann's STICK");
    stick.type = DriveType::Removable;
    box_->SetDriveTypes(kDefaultDriveTypes);
    box_->DriveSource = [stick] { return std::make_shared<const DriveTable>(DriveTable::FromDrives({stick})); };
    box_->BuildList();
    EXPECT_EQ(Texts(), QStringList{"Ann's STICK"});
    EXPECT_EQ(box_->itemData(0, Qt::ToolTipRole).toString(), "/media/ann/STICK");
}

TEST_F(DriveComboTest, ChoosingADriveGivesItsLetterAndMountPoint)
{
    box_->SetTextCase(tcUpperCase);
    int changes = 0;
    box_->OnChange = [&](QWidget*) { ++changes; };
    EXPECT_EQ(box_->Drive(), QLatin1Char('C'));
    box_->SetDrive(QLatin1Char('d'));
    EXPECT_EQ(box_->Drive(), QLatin1Char('D'));
    EXPECT_EQ(box_->MountPoint(), QStringLiteral("/media/cd"));
    EXPECT_EQ(box_->currentIndex(), 1);
    EXPECT_EQ(changes, 1);
    box_->SetDrive(QLatin1Char('D'));
    box_->SetDrive(QLatin1Char('Z'));
    EXPECT_EQ(changes, 1);
}

TEST_F(DriveComboTest, AMountAppearingAndVanishingRebuildsTheBox)
{
    box_->SetTextCase(tcUpperCase);
    box_->SetDrive(QLatin1Char('E'));
    mounts_ += QStringLiteral("tmpfs /tmp/ram tmpfs rw 0 0\n");
    DeviceChangeMessage arrival{DeviceChangeMessage::DeviceArrival, QLatin1Char('F'), QStringLiteral("/tmp/ram")};
    FcDeviceChangeHandler().BroadcastToList(arrival);
    EXPECT_EQ(Texts(), (QStringList{"/", "/media/cd", "//server/share", "/tmp/ram"}));
    EXPECT_EQ(box_->Drive(), QLatin1Char('E'));

    int changes = 0;
    box_->OnChange = [&](QWidget*) { ++changes; };
    box_->SetDrive(QLatin1Char('F'));
    mounts_ = QString::fromLatin1(kMounts);
    DeviceChangeMessage removal{DeviceChangeMessage::DeviceRemoveComplete, QLatin1Char('F'), QStringLiteral("/tmp/ram")};
    FcDeviceChangeHandler().BroadcastToList(removal);
    EXPECT_EQ(box_->count(), 3);
    EXPECT_EQ(box_->Drive(), QLatin1Char('C'));  // the chosen drive went: back to the first
    EXPECT_EQ(changes, 2);
}

// The letters follow the mount table's order: a volume mounted or removed
// ahead of the chosen drive moves its letter, and the choice stays on the
// volume itself, unannounced (a page would read it again for nothing).
TEST_F(DriveComboTest, AMountAheadOfTheChosenDriveKeepsTheChoiceOnItsVolume)
{
    const QString ahead = QStringLiteral("tmpfs /media/aa tmpfs rw 0 0\n");
    const struct {
        const char* name;
        QString before;
        QString after;
        DeviceChangeMessage::Event event;
        QChar letterAfter;
    } cases[] = {
        {"a volume mounted ahead", mounts_, mounts_ + ahead, DeviceChangeMessage::DeviceArrival, QLatin1Char('F')},
        {"a volume ahead removed", mounts_ + ahead, mounts_, DeviceChangeMessage::DeviceRemoveComplete, QLatin1Char('E')},
    };
    for (const auto& c : cases) {
        mounts_ = c.before;
        box_->BuildList();
        box_->SetTextCase(tcUpperCase);
        box_->SetDrive(box_->DriveOfMountPoint(QStringLiteral("/mnt/share")));
        int changes = 0;
        box_->OnChange = [&](QWidget*) { ++changes; };
        mounts_ = c.after;
        DeviceChangeMessage message{c.event, QLatin1Char('D'), QStringLiteral("/media/aa")};
        FcDeviceChangeHandler().BroadcastToList(message);
        EXPECT_EQ(box_->MountPoint(), QStringLiteral("/mnt/share")) << c.name;
        EXPECT_EQ(box_->Drive(), c.letterAfter) << c.name;
        EXPECT_EQ(box_->currentText(), QStringLiteral("//server/share")) << c.name;
        EXPECT_EQ(changes, 0) << c.name;
        box_->OnChange = nullptr;
    }
}

// A volume mounted reads the mount table once: the process's handler reads
// it, and every drive box hears of the change with that table. Each box read
// it again (every read probes every drive), in a program at rest.
TEST_F(DriveComboTest, AMountIsReadOnceForEveryBoxThatHearsOfIt)
{
    int reads = 0;
    QString mounts = QString::fromLatin1(kMounts);
    SetDriveTableSource([&] {
        ++reads;
        return DriveTable::Parse(mounts, NoProbe());
    });
    FcDeviceChangeHandler().MountTableChanged();  // the handler takes this table as it stands
    QCoreApplication::processEvents();
    TFcDriveComboBox first;
    TFcDriveComboBox second;
    ASSERT_EQ(first.count(), 3);
    reads = 0;
    mounts += QStringLiteral("tmpfs /tmp/ram tmpfs rw 0 0\n");
    FcDeviceChangeHandler().MountTableChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(first.count(), 4);
    EXPECT_EQ(second.count(), 4);
    SetDriveTableSource({});
}

}  // namespace
}  // namespace tw::controls::shell
