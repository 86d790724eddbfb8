// The Utilities tab as a new user meets it in the real main window: a backup
// of everything lands in the shown folder and in its list, a backup file is
// deleted from there, and "Empty database" answered No leaves every record.
// Its picture is taken on volumes of the test's own (utilitiesscreens_test.cpp).
#include "app/features/allfeatures.h"
#include "app/mainpagecontrol.h"
#include "app/mainscreen.h"
#include "app/messagebox.h"
#include "settings/utilitiespage.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/labels/fclabel.h"
#include "controls/status/fcstatusbar.h"
#include "controls/shell/fcdevicechange.h"
#include "controls/shellctrls/fcdrivecombo.h"
#include "controls/shellctrls/fcshellcommandui.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"
#include "platform/datetime/localetexts.h"
#include "sampleschedule.h"
#include "samplewindow.h"
#include "settings/fixedvolumes.h"
#include "support/modalanswers.h"
#include "support/noreadoverride.h"
#include "testapplication.h"
#include "utilitieswidgets.h"

#include <QAbstractItemView>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QUrl>

#include <functional>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tw::app {
namespace {

class UtilitiesPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        locale::PinLocale("en_US");
        window.StartTimer();
        ASSERT_TRUE(window.Session().State.TablesOpen);
        examples::FillSampleSchedule(window, EncodeDate(2026, 12, 7));
        ASSERT_TRUE(backups.isValid() && ownDrive.isValid());
        // The backup folder lies on the first drive.
        const QString ownBackups = QString::fromStdString(firstDrive) + QStringLiteral("/Backups");
        const QString folder = firstDrive == "/" ? backups.path() : ownBackups;
        ASSERT_TRUE(QDir().mkpath(folder));
        window.Session().State.BackupFolder = folder.toStdString();
        // A mount table of the test's own: the drive box and the start
        // drive must not depend on what this machine mounts.
        dataVolume = QFileInfo(QString::fromStdString(window.Session().State.ScheduleFolder))
                         .absolutePath()
                         .toStdString();
        constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;
        volumes.list = {{firstDrive, "root", 64 * kGiB, 20 * kGiB}, {dataVolume, "Data", 8 * kGiB, 3 * kGiB}};
        window.Features().Utilities->Page()->UseVolumes(volumes);
        window.TabControl()->setCurrentIndex(UtilitiesPage);
        window.show();
        window.StartClock()->stop();  // the start-up has run already
        QCoreApplication::processEvents();
    }

    template <typename T = QWidget>
    T* Find(const char* name)
    {
        return testing::UtilitiesWidget<T>(window, name);
    }

    void Click(const char* name) { testing::ClickUtilitiesButton(window, name); }

    QStringList Listed() { return testing::ShownNames(Find<controls::shell::TFcShellList>("FileListBox")); }
    // Backs the schedule up, then empties it as the user does (Yes to every
    // question); customers: how many there were.
    void BackUpAndEmpty(int& customers)
    {
        Click("BackupAll");
        ASSERT_EQ(Listed().size(), 1);
        customers = window.Session().Data().CustomersTable.recordCount();
        recorder.Boxes.clear();
        {
            testing::YesToEveryQuestion yes;
            Click("EmptyDatabase");
        }
        window.Session().Data().CustomersTable.refresh();
        ASSERT_EQ(window.Session().Data().CustomersTable.recordCount(), 0);
    }

    QStringList OnDisk() const { return QDir(backups.path()).entryList(QDir::Files); }

    QByteArray CustomerBytes()
    {
        QFile file(QString::fromStdString(window.Session().Data().CustomersTable.path()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    testing::ApplicationInUse application;
    testing::FreshUser user;
    testing::Recorder recorder;
    settings::test::FixedVolumes volumes;
    std::string dataVolume;
    std::string firstDrive = "/";
    // The close backs up into the folder chosen last, so the folders outlive
    // the window: a backup folder removed under the open page left the page
    // at the top of its drive, "/", and the close wrote its backup there.
    // A first drive of the test's own, for a test that chooses that drive.
    QTemporaryDir ownDrive;
    QTemporaryDir backups;
    TMainScreen window;
};

// The same with the first drive in a folder of the test's own, not "/".
class UtilitiesPageOnOwnDrivesTest : public UtilitiesPageTest {
protected:
    UtilitiesPageOnOwnDrivesTest() { firstDrive = QDir::cleanPath(ownDrive.path()).toStdString(); }
};

TEST_F(UtilitiesPageTest, BackupAllDataAddsItsArchiveToTheListAndShowsTheFreeSpace)
{
    // The start drive is the volume of the data folder; the backup folder
    // (a temporary folder outside it) lies on the root.
    EXPECT_EQ(window.Features().Utilities->Page()->Logic().StartDrive(), dataVolume);
    EXPECT_EQ(Find<controls::TFcLabel>("SizeLabel")->Caption(), "20480 free MBs");
    Find<controls::TFcLabel>("SizeLabel")->SetCaption({});
    ASSERT_TRUE(OnDisk().isEmpty());

    Click("BackupAll");

    const QStringList written = OnDisk();
    ASSERT_EQ(written.size(), 1) << written.join(", ").toStdString();
    EXPECT_TRUE(written[0].endsWith(".zip"));
    EXPECT_EQ(Listed(), written);
    EXPECT_EQ(Find<controls::TFcLabel>("SizeLabel")->Caption(), "20480 free MBs");
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(window.StatusText(0), "Backup completed");
    EXPECT_FALSE(window.Session().State.TablesBusy);
    EXPECT_TRUE(window.Session().State.TablesOpen);
    EXPECT_TRUE(window.Session().State.SharedTablesUsable);
    EXPECT_FALSE(window.Session().State.LockHeld);
    EXPECT_EQ(recorder.TerminateRequests, 0);
}

// "Backup all data" onto a medium that takes no archive (here a file where
// the folder should be: the test runs as any user) says so once and ends
// the program, as it always has; the backup at that close does not try the
// same medium again to say it a second time.
TEST_F(UtilitiesPageTest, ABackupTheMediumRefusesIsToldOnceAndTheProgramCloses)
{
    const QString notAFolder = backups.path() + QStringLiteral("/read-only");
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    window.Session().State.BackupFolder = notAFolder.toStdString();
    window.Session().Flags.NoAutoBackup = false;
    ASSERT_TRUE(window.isVisible());

    Click("BackupAll");

    ASSERT_EQ(recorder.Boxes.size(), 1u) << recorder.Boxes.back().Caption.toStdString() << ": "
                                         << recorder.Boxes.back().Text.toStdString();
    EXPECT_EQ(recorder.Boxes[0].Caption, "Backup failed");
    EXPECT_EQ(recorder.Boxes[0].Text, "Check backup media selection");
    EXPECT_FALSE(window.isVisible()) << "the program goes on";
    EXPECT_FALSE(window.Session().State.LockHeld);
    EXPECT_EQ(OnDisk(), QStringList{QStringLiteral("read-only")});
}

// The folder tree opens on the backup folder, not on the file system's root
// with the system's and other users' temporary folders, and the drive box
// names the drives as the system does (here their labels), with no letters;
// Up widens the tree, and a drive chosen with the keys opens it at its root.
TEST_F(UtilitiesPageTest, TheTreeOpensOnTheBackupFolderAndTheDrivesGoByTheirNames)
{
    auto* tree = Find<controls::shell::TFcShellTree>("DirectoryListBox");
    auto* drives = Find<controls::shell::TFcDriveComboBox>("DriveComboBox");
    // The tree's top folders, as "name: path".
    const auto tops = [tree] {
        QStringList shown;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree->topLevelItem(i);
            controls::shell::TFcShellTreeData* data = tree->GetDataFromNode(controls::TFcTreeNode(item));
            shown << item->text(0) + ": " + (data ? data->GetPathName() : QString());
        }
        return shown;
    };
    const QString folder = QDir::cleanPath(backups.path());
    const QString above = QFileInfo(folder).absolutePath();
    EXPECT_EQ(tops(), QStringList{QFileInfo(folder).fileName() + ": " + folder});
    EXPECT_EQ(tree->SelectedPathName(), folder);
    QStringList entries;
    for (int i = 0; i < drives->count(); ++i)
        entries << drives->itemText(i);
    EXPECT_EQ(entries, (QStringList{"root", "Data"}));
    EXPECT_EQ(drives->currentText(), "root");

    Click("Up");
    EXPECT_EQ(tops(), QStringList{QFileInfo(above).fileName() + ": " + above});
    EXPECT_EQ(window.Session().State.BackupFolder, above.toStdString());

    // The box opened with a click, the data volume chosen with Down and Return.
    QTest::mouseClick(drives, Qt::LeftButton, {}, drives->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([drives] { return drives->view()->isVisible(); }, 5000)) << "the drive list never opened";
    QTest::keyClick(drives->view(), Qt::Key_Down);
    QTest::keyClick(drives->view(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([drives] { return !drives->view()->isVisible(); }, 5000)) << "the drive list stayed open";
    EXPECT_EQ(drives->currentText(), "Data");
    const QString data = QString::fromStdString(dataVolume);
    EXPECT_EQ(tops(), QStringList{QFileInfo(data).fileName() + ": " + data});
    EXPECT_EQ(window.Session().State.BackupFolder, dataVolume);
    EXPECT_TRUE(recorder.Boxes.empty());
}

// The arrows on the closed drive box only browse the drives: Down shows the
// next one and Up the first again while the backup folder and the tree stay
// as they were (a drive taken at each key left the folder at "/", the tree
// showing the whole system). The drive shown is chosen with Return, or by
// leaving the box.
TEST_F(UtilitiesPageOnOwnDrivesTest, ArrowingThroughTheDrivesChangesNothingUntilOneIsChosen)
{
    auto* tree = Find<controls::shell::TFcShellTree>("DirectoryListBox");
    auto* drives = Find<controls::shell::TFcDriveComboBox>("DriveComboBox");
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000)) << "the main window made active";
    const auto tabTo = [](QWidget* wanted) {
        for (int i = 0; i < 60 && QApplication::focusWidget() != wanted; ++i) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : QApplication::activeWindow(), Qt::Key_Tab);
        }
        return QApplication::focusWidget() == wanted;
    };
    const std::string folder = window.Session().State.BackupFolder;
    const QString selected = tree->SelectedPathName();
    ASSERT_TRUE(tabTo(drives)) << "Tab never reached the drive box";
    ASSERT_EQ(drives->currentText(), "root");
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Down}) {
        SCOPED_TRACE(key == Qt::Key_Down ? "Down" : "Up");
        QTest::keyClick(drives, key);
        EXPECT_EQ(drives->currentText(), key == Qt::Key_Down ? "Data" : "root");
        EXPECT_EQ(window.Session().State.BackupFolder, folder);
        EXPECT_EQ(tree->SelectedPathName().toStdString(), selected.toStdString());
    }
    QTest::keyClick(drives, Qt::Key_Return);
    EXPECT_EQ(window.Session().State.BackupFolder, dataVolume) << "Return chose the drive shown";
    EXPECT_EQ(tree->SelectedPathName().toStdString(), dataVolume);

    QTest::keyClick(drives, Qt::Key_Up);
    EXPECT_EQ(window.Session().State.BackupFolder, dataVolume);
    QTest::keyClick(drives, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), drives);
    EXPECT_EQ(window.Session().State.BackupFolder, firstDrive) << "leaving the box chose the drive shown";
    EXPECT_TRUE(recorder.Boxes.empty());
}

// A folder in the tree that the user may pass through but not list shows as
// empty: the window's status bar says why (the page's own line under the
// folders goes on showing the backup folder), with no box the next key would
// answer, and the next folder shown takes the words away.
TEST_F(UtilitiesPageTest, AFolderThatCannotBeReadIsSaidOnTheStatusBarUntilTheNextFolder)
{
    const QString top = QDir::cleanPath(backups.path());
    const QString locked = top + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    struct Readable {
        ~Readable() { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
        QString path;
    } readable{locked};
    const tw::testing::ScopedNoReadOverride asAnyUser;
    QStringList boxes;
    tw::testing::ModalAnswers noBox("no box at all", [&boxes](QWidget* modal) {
        const auto* box = qobject_cast<QMessageBox*>(modal);
        boxes << (box ? box->text() : modal->windowTitle());
        modal->close();
    });
    auto* tree = Find<controls::shell::TFcShellTree>("DirectoryListBox");
    auto* files = Find<controls::shell::TFcShellList>("FileListBox");
    auto* status = Find<controls::TFcStatusBar>("BackupStatusBar");
    QTreeWidgetItem* first = tree->topLevelItem(0);
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(first).center());
    // The folder made after the tree was filled comes in with the disk's news.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->childCount() > 0; }, 5000))
        << "the tree never showed " << locked.toStdString();
    QTest::keyClick(tree, Qt::Key_Right);
    QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->Folder()->GetPathName() == locked; }, 5000))
        << "the list stayed at " << files->Folder()->GetPathName().toStdString();
    EXPECT_EQ(files->Items().Count(), 0);
    EXPECT_EQ(window.StatusText(0), "The folder '" + locked + "' cannot be read: Permission denied");
    EXPECT_EQ(status->PanelText(0), locked);
    EXPECT_EQ(window.Session().State.BackupFolder, locked.toStdString());

    QTest::keyClick(tree, Qt::Key_Up);
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->Folder()->GetPathName() == top; }, 5000))
        << "the list stayed at " << files->Folder()->GetPathName().toStdString();
    EXPECT_EQ(window.StatusText(0), "");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(recorder.Boxes.empty());
}

TEST_F(UtilitiesPageTest, ASelectedBackupIsDeletedAndLeavesTheList)
{
    Click("BackupAll");
    ASSERT_EQ(Listed().size(), 1);
    recorder.Boxes.clear();

    // Nothing selected: the user is asked to pick a file, nothing goes.
    Click("RemoveFile");
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, "Please select the backup file");
    EXPECT_EQ(OnDisk().size(), 1);

    testing::ClickFirstFile(Find<controls::shell::TFcShellList>("FileListBox"));
    Click("RemoveFile");
    EXPECT_TRUE(OnDisk().isEmpty());
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_EQ(recorder.Boxes.size(), 1u);
}

// A button pressed with no backup file chosen asks for one: advice, drawn
// with the information icon, not the red stop icon errors have.
TEST_F(UtilitiesPageTest, NoBackupFileChosenIsAdviceNotAnError)
{
    Click("BackupAll");
    ASSERT_EQ(Listed().size(), 1);
    const struct {
        const char* Button;
        const char* Text;
    } cases[] = {{"RemoveFile", "Please select the backup file"}, {"Restore", "Select a backup file"}};
    for (const auto& c : cases) {
        recorder.Boxes.clear();
        Click(c.Button);
        ASSERT_EQ(recorder.Boxes.size(), 1u) << c.Button;
        EXPECT_EQ(recorder.Boxes[0].Text, c.Text);
        EXPECT_EQ(recorder.Boxes[0].Icon, MessageIcon::Information) << c.Button;
        // The box as it is shown: its title, in a desktop's bold title font,
        // whole beside the title bar's icon and buttons.
        const std::unique_ptr<QMessageBox> box = MakeMessageBox(recorder.Boxes[0]);
        box->show();
        QApplication::processEvents();
        QFont title = box->font();
        title.setBold(true);
        EXPECT_LE(QFontMetrics(title).horizontalAdvance(box->windowTitle()) + kMessageBoxTitleBarRoom, box->width())
            << box->windowTitle().toStdString();
        if (const char* folder = std::getenv("TARNWICK_SCREENSHOTS"))
            box->grab().save(QString::fromLocal8Bit(folder) + "/box-" + c.Button + ".png");
        box->close();
    }
    EXPECT_EQ(OnDisk().size(), 1);
}

// A trash that records what it is given and takes it off the disk.
class RecordingTrash : public controls::shell::ShellTrash {
public:
    bool MoveToTrash(const QString& path, QString*) override
    {
        trashed << path;
        return QFile::remove(path) || QDir(path).removeRecursively();
    }
    QStringList trashed;
};

// What the list's and the tree's menus make or delete reaches the page as
// the Remove button's deletes do: the list and the free space are read again.
TEST_F(UtilitiesPageTest, ChangesThroughTheMenusReadTheFilesAndTheSpaceAgain)
{
    Click("BackupAll");
    ASSERT_EQ(Listed().size(), 1);
    recorder.Boxes.clear();
    auto* files = Find<controls::shell::TFcShellList>("FileListBox");
    auto* folders = Find<controls::shell::TFcShellTree>("DirectoryListBox");
    RecordingTrash trash;
    QString choose = QStringLiteral("&Delete");
    for (controls::shell::ShellCommandHooks* hooks : {&files->Commands, &folders->Commands}) {
        hooks->TrackMenu = [&](QMenu* menu, QPoint) {
            std::vector<QMenu*> menus{menu};
            while (!menus.empty()) {
                QMenu* m = menus.back();
                menus.pop_back();
                for (QAction* a : m->actions()) {
                    if (a->menu())
                        menus.push_back(a->menu());
                    else if (a->text() == choose)
                        return a->data().toInt();
                }
            }
            return 0;
        };
        hooks->Trash = &trash;
        hooks->Confirm = [](const QString&) { return true; };
    }
    auto* space = Find<controls::TFcLabel>("SizeLabel");

    space->SetCaption({});
    const QPoint onFile = files->DisplayRect(files->Items().Item(0), controls::drLabel).center();
    QTest::mousePress(files->CurrentView()->viewport(), Qt::RightButton, {}, onFile);
    QTest::mouseRelease(files->CurrentView()->viewport(), Qt::RightButton, {}, onFile);
    EXPECT_TRUE(OnDisk().isEmpty());
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_EQ(space->Caption(), "20480 free MBs");

    // A folder made in the backup folder through the tree's menu, then deleted there.
    QTreeWidgetItem* shown = folders->currentItem();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(folders->SelectedPathName(), QDir::cleanPath(backups.path()));
    space->SetCaption({});
    choose = QStringLiteral("&Folder");
    folders->scrollToItem(shown);
    QPoint at = folders->visualItemRect(shown).center();
    QTest::mousePress(folders->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(folders->viewport(), Qt::RightButton, {}, at);
    EXPECT_TRUE(QFileInfo(backups.path() + "/New Folder").isDir());
    EXPECT_EQ(space->Caption(), "20480 free MBs");
    ASSERT_TRUE(QTest::qWaitFor([&] { return folders->IsEditing(); }, 5000));
    QTest::keyClick(folders->viewport()->findChild<QLineEdit*>(), Qt::Key_Escape);
    QTreeWidgetItem* made = folders->currentItem();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->text(0), "New Folder");

    space->SetCaption({});
    choose = QStringLiteral("&Delete");
    at = folders->visualItemRect(made).center();
    QTest::mousePress(folders->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(folders->viewport(), Qt::RightButton, {}, at);
    EXPECT_FALSE(QFileInfo::exists(backups.path() + "/New Folder"));
    EXPECT_EQ(trash.trashed.size(), 2);
    EXPECT_EQ(space->Caption(), "20480 free MBs");
    EXPECT_TRUE(recorder.Boxes.empty());
}

TEST_F(UtilitiesPageTest, EmptyDatabaseAnsweredNoChangesNothing)
{
    const QByteArray before = CustomerBytes();
    const int customers = window.Session().Data().CustomersTable.recordCount();
    ASSERT_GT(customers, 0);
    int asked = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ++asked;
        box->button(QMessageBox::No)->click();
    });
    Click("EmptyDatabase");
    EXPECT_EQ(asked, 1);
    window.Session().Data().CustomersTable.refresh();
    EXPECT_EQ(window.Session().Data().CustomersTable.recordCount(), customers);
    EXPECT_EQ(CustomerBytes(), before);
    EXPECT_FALSE(window.Session().State.TablesBusy);
}

TEST_F(UtilitiesPageTest, EmptyDatabaseAnsweredYesKeepsOnlyTheCompanyAndTheProgramGoesOn)
{
    ASSERT_GT(window.Session().Data().CustomersTable.recordCount(), 0);
    ASSERT_EQ(window.Session().Data().MyCompanyTable.recordCount(), 1);
    {
        testing::YesToEveryQuestion yes;
        Click("EmptyDatabase");
    }

    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Caption.toStdString() << ": " << box.Text.toStdString();
    for (db::Table* table : {&window.Session().Data().CustomersTable, &window.Session().Data().JobsTable,
                             &window.Session().Data().ChartsTable, &window.Session().Data().MyCompanyTable}) {
        table->refresh();
        EXPECT_EQ(table->recordCount(), table == &window.Session().Data().MyCompanyTable ? 1 : 0)
            << table->tableName();
    }
    EXPECT_TRUE(window.Session().State.TablesOpen);
    EXPECT_FALSE(window.Session().State.TablesBusy);
    EXPECT_FALSE(window.Session().State.LockHeld);
    EXPECT_EQ(recorder.TerminateRequests, 0);
}

TEST_F(UtilitiesPageTest, SmartRestoreOfTheSelectedBackupBringsBackWhatWasEmptied)
{
    int customers = 0;
    ASSERT_NO_FATAL_FAILURE(BackUpAndEmpty(customers));

    testing::ClickFirstFile(Find<controls::shell::TFcShellList>("FileListBox"));
    auto yes = std::make_unique<testing::YesToEveryQuestion>();
    Click("Restore");
    EXPECT_GE(yes->Answered, 1);
    yes.reset();

    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Caption.toStdString() << ": " << box.Text.toStdString();
    window.Session().Data().CustomersTable.refresh();
    EXPECT_EQ(window.Session().Data().CustomersTable.recordCount(), customers);
    EXPECT_EQ(window.StatusText(1), "Completed database update");
    EXPECT_TRUE(window.Session().State.TablesOpen);
    EXPECT_FALSE(window.Session().State.TablesBusy);
    EXPECT_FALSE(window.Session().State.LockHeld);
    EXPECT_EQ(recorder.TerminateRequests, 0);
}

// The same restore from the keyboard alone: Tab into the list of backups, an
// arrow key chooses the file, Tab on to Smart restore and Space presses it.
TEST_F(UtilitiesPageTest, SmartRestoreIsDoneWithKeysAlone)
{
    int customers = 0;
    ASSERT_NO_FATAL_FAILURE(BackUpAndEmpty(customers));
    std::unique_ptr<testing::YesToEveryQuestion> yes;

    auto* files = Find<controls::shell::TFcShellList>("FileListBox");
    auto* restore = Find<QWidget>("Restore");
    // The desktop gives the main window back its activation when a box closes.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000)) << "the main window never became active";
    if (!QApplication::focusWidget())
        QTest::keyClick(&window, Qt::Key_Tab);
    const auto tabUntil = [&](const std::function<bool(QWidget*)>& reached) {
        for (int i = 0; i < 80; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (focus && reached(focus))
                return true;

            QTest::keyClick(focus ? focus : static_cast<QWidget*>(&window), Qt::Key_Tab);
        }
        return false;
    };
    ASSERT_TRUE(tabUntil([&](QWidget* w) { return files->isAncestorOf(w); })) << "the list is out of the Tab order";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_EQ(files->SelectedItems().size(), 1) << "no file chosen by the keys";
    ASSERT_TRUE(tabUntil([&](QWidget* w) { return w == restore; })) << "Smart restore is out of the Tab order";
    yes = std::make_unique<testing::YesToEveryQuestion>();
    QTest::keyClick(restore, Qt::Key_Space);
    EXPECT_GE(yes->Answered, 1);
    yes.reset();

    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Caption.toStdString() << ": " << box.Text.toStdString();
    window.Session().Data().CustomersTable.refresh();
    EXPECT_EQ(window.Session().Data().CustomersTable.recordCount(), customers);
    EXPECT_EQ(window.StatusText(1), "Completed database update");
}

// Tab goes through the page in its reading order, from the tab strip and its
// help buttons down to the databases in use at the bottom, and Shift+Tab
// back; it once went to the bottom rows first. Each key to the focused control.
TEST_F(UtilitiesPageTest, TabFollowsTheReadingOrder)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 1000));
    TMainPageControl* tabs = window.TabControl();
    const controls::TRect tab = tabs->TabRect(UtilitiesPage);
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
    ASSERT_EQ(QApplication::focusWidget(), tabs);
    const QStringList reading = {"TabControl",       "Tutorial",
                                 "AllHelp",          "Help",
                                 "DriveComboBox",    "Up",
                                 "DirectoryListBox", "FileListBox",
                                 "BackupAll",        "Restore",
                                 "RemoveFile",       "ReIndexDb",
                                 "EmptyDatabase",    "SetupQM",
                                 "TWDbManagement",   "TWDatabaseInUse",
                                 "QMDbManagement",   "QMDatabaseInUse",
                                 "TabControl"};
    // The file list takes the focus in the view inside it.
    const auto focused = [] {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return QString();
        return focus->objectName().isEmpty() && focus->parentWidget() ? focus->parentWidget()->objectName()
                                                                      : focus->objectName();
    };
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
        QStringList order = {focused()};
        for (qsizetype i = 1; i < reading.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                            back ? Qt::ShiftModifier : Qt::NoModifier);
            order << focused();
        }
        QStringList expected = reading;
        if (back)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(order.join(", ").toStdString(), expected.join(", ").toStdString());
    }
}

// The calendars of the schedule folder as (WORKID, CREWID), in file order.
using CalendarKeys = std::vector<std::pair<std::int32_t, std::int32_t>>;

// A Smart restore brings back every calendar record of the backup, whatever
// the calendar shown after it: two crews' calendars beside the one for all
// resources, and two calendars for all resources (kept both; the program
// uses the first and says so).
TEST_F(UtilitiesPageTest, SmartRestoreKeepsEveryCalendarOfTheBackup)
{
    struct Case {
        const char* name;
        CalendarKeys backedUp;
        const char* notice;
    };
    const Case cases[] = {
        {"two crews' calendars", {{8001, 0}, {8002, 5}, {8003, 6}}, ""},
        {"two for all resources", {{33630937, 0}, {8001, 0}},
         "2 calendars for all resources restored: the first one is used"},
    };
    db::Table& calendar = window.Session().Data().CalendarTable;
    auto fill = [&](const CalendarKeys& keys) {
        calendar.refresh();
        for (calendar.first(); !calendar.eof();)
            calendar.deleteRecord();
        for (const auto& [work, crew] : keys) {
            calendar.append();
            calendar.fieldByName("WORKID").setAsInteger(work);
            calendar.fieldByName("CREWID").setAsInteger(crew);
            calendar.fieldByName("MONDAY").setAsBoolean(true);
            calendar.post();
        }
    };
    auto stored = [&] {
        db::Table t;
        t.setFolder(window.Session().State.ScheduleFolder);
        t.setTableName("calendar.dbf");
        t.setReadOnly(true);
        t.open();
        CalendarKeys keys;
        for (t.first(); !t.eof(); t.next())
            keys.emplace_back(t.fieldByName("WORKID").asInteger(), t.fieldByName("CREWID").asInteger());
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& file : OnDisk())
            QFile::remove(backups.path() + "/" + file);
        fill(c.backedUp);
        Click("BackupAll");
        ASSERT_EQ(Listed().size(), 1);
        fill({{99, 0}});
        recorder.Boxes.clear();

        testing::ClickFirstFile(Find<controls::shell::TFcShellList>("FileListBox"));
        {
            testing::YesToEveryQuestion yes;
            Click("Restore");
        }
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << box.Caption.toStdString() << ": " << box.Text.toStdString();
        CalendarKeys expected = c.backedUp;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(stored(), expected);
        EXPECT_EQ(window.StatusText(1), "Completed database update");
        EXPECT_EQ(window.StatusText(2), c.notice);
        EXPECT_TRUE(window.Session().State.TablesOpen);
        EXPECT_FALSE(window.Session().State.TablesBusy);
    }
}

// Turned away from, the page holds no folder nodes, file items, watches or
// icons; turned back to, it reads its folder again (a backup that came
// meanwhile is listed), and the folder and the file the user chose are chosen
// still: Delete backup file takes that file without asking for one.
TEST_F(UtilitiesPageTest, APageTurnedAwayFromKeepsOnlyWhatTheUserChose)
{
    Click("BackupAll");
    ASSERT_EQ(Listed().size(), 1);
    recorder.Boxes.clear();
    auto* files = Find<controls::shell::TFcShellList>("FileListBox");
    auto* folders = Find<controls::shell::TFcShellTree>("DirectoryListBox");
    TUtilitiesPage* page = window.Features().Utilities->Page();
    testing::ClickFirstFile(files);
    const std::string chosen = page->SelectedFile();
    ASSERT_FALSE(chosen.empty());
    const QString folder = folders->SelectedPathName();
    ASSERT_EQ(folder, QDir::cleanPath(backups.path()));
    ASSERT_GT(files->WatchCount(), 0);
    ASSERT_GT(folders->WatchCount(), 0);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        testing::ClickTab(window, SchedulePage);
        QCoreApplication::processEvents();
        ASSERT_EQ(window.TabControl()->currentIndex(), SchedulePage);
        EXPECT_EQ(files->Items().Count(), 0);
        EXPECT_EQ(folders->topLevelItemCount(), 0);
        EXPECT_EQ(files->WatchCount(), 0);
        EXPECT_EQ(folders->WatchCount(), 0);
        EXPECT_EQ(files->SmallImages()->Count(), 0);
        EXPECT_EQ(folders->Images()->Count(), 0);
        EXPECT_EQ(window.Session().State.BackupFolder, folder.toStdString());
        if (round == 0) {
            QFile later(backups.path() + "/later.zip");
            ASSERT_TRUE(later.open(QIODevice::WriteOnly));
        }

        testing::ClickTab(window, UtilitiesPage);
        QCoreApplication::processEvents();
        EXPECT_EQ(Listed().size(), 2);
        EXPECT_TRUE(Listed().contains("later.zip"));
        EXPECT_EQ(folders->SelectedPathName(), folder);
        EXPECT_EQ(page->SelectedFile(), chosen);
        EXPECT_GT(files->WatchCount(), 0);
        EXPECT_GT(folders->WatchCount(), 0);
        EXPECT_GT(files->SmallImages()->Count(), 0);
    }

    Click("RemoveFile");
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(OnDisk(), QStringList{"later.zip"});
    EXPECT_EQ(Listed(), QStringList{"later.zip"});
}

// The chosen drive taken away while the page is turned away: the backups
// go to the first drive at once, but nothing is read or watched for a page
// nobody sees (a program at rest read the folders and started a watching
// thread); shown again, the page is on the first drive with its folders.
TEST_F(UtilitiesPageOnOwnDrivesTest, AChosenDriveGoneWhileOutOfSightIsTakenUpOnShow)
{
    auto* drives = Find<controls::shell::TFcDriveComboBox>("DriveComboBox");
    auto* files = Find<controls::shell::TFcShellList>("FileListBox");
    auto* folders = Find<controls::shell::TFcShellTree>("DirectoryListBox");
    QTest::mouseClick(drives, Qt::LeftButton, {}, drives->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([drives] { return drives->view()->isVisible(); }, 5000)) << "the drive list never opened";
    QTest::keyClick(drives->view(), Qt::Key_Down);
    QTest::keyClick(drives->view(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([drives] { return !drives->view()->isVisible(); }, 5000)) << "the drive list stayed open";
    ASSERT_EQ(window.Session().State.BackupFolder, dataVolume);

    testing::ClickTab(window, SchedulePage);
    QCoreApplication::processEvents();
    ASSERT_EQ(window.TabControl()->currentIndex(), SchedulePage);
    ASSERT_EQ(folders->topLevelItemCount(), 0);
    volumes.list.pop_back();
    controls::shell::DeviceChangeMessage gone{controls::shell::DeviceChangeMessage::DeviceRemoveComplete,
                                              QLatin1Char('B'), QString::fromStdString(dataVolume)};
    controls::shell::FcDeviceChangeHandler().BroadcastToList(gone);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Session().State.BackupFolder, firstDrive);
    EXPECT_EQ(folders->topLevelItemCount(), 0);
    EXPECT_EQ(files->Items().Count(), 0);
    EXPECT_EQ(folders->WatchCount(), 0);
    EXPECT_EQ(files->WatchCount(), 0);

    testing::ClickTab(window, UtilitiesPage);
    QCoreApplication::processEvents();
    EXPECT_EQ(drives->currentText(), "root");
    EXPECT_EQ(folders->SelectedPathName().toStdString(), firstDrive);
    EXPECT_EQ(files->Folder()->GetPathName().toStdString(), firstDrive);
    EXPECT_GT(folders->WatchCount(), 0);
    EXPECT_EQ(window.Session().State.BackupFolder, firstDrive);
    EXPECT_TRUE(recorder.Boxes.empty());
}

TEST_F(UtilitiesPageTest, HelpOpensThePageOfTheTabShown)
{
    testing::UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    QTest::mouseClick(window.findChild<controls::TFcBitBtn*>("AllHelp"), Qt::LeftButton);
    QTest::mouseClick(window.findChild<controls::TFcBitBtn*>("Tutorial"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.Opened.size(), 2);
    EXPECT_EQ(catcher.Opened[0], QUrl::fromLocalFile(user.ProgramFolder() + "/Utilities_tab.htm"));
    EXPECT_EQ(catcher.Opened[1], QUrl::fromLocalFile(user.ProgramFolder() + "/TW_tutorial.htm"));
}

}  // namespace
}  // namespace tw::app
