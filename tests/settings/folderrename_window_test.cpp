// The backup folder pickers of the Utilities tab and the setup dialog, in the
// real main window over the sample schedule: a click on the chosen folder, a
// key and a click into the file list beside it rename nothing; F2 asks before
// a rename and never renames the home folder or the schedule's folder.
#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshellopensave.h"
#include "controls/shellctrls/fcshelltree.h"
#include "controls/tabs/fcpagecontrol.h"
#include "folderpickers.h"
#include "pressbutton.h"
#include "platform/datetime/localetexts.h"
#include "sampleschedule.h"
#include "samplewindow.h"
#include "settings/fixedvolumes.h"
#include "settings/setupdialog.h"
#include "settings/utilitiespage.h"
#include "support/scopedhome.h"
#include "support/shellrenames.h"
#include "testapplication.h"
#include "utilitieswidgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace tw::app {
namespace {

using Picker = std::function<void(controls::shell::TFcShellTree* tree, controls::shell::TFcShellList* list)>;

class FolderRenameWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        locale::PinLocale("en_US");
        window.StartTimer();
        ASSERT_TRUE(window.Session().State.TablesOpen);
        examples::FillSampleSchedule(window, EncodeDate(2026, 12, 7));
        schedule = QString::fromStdString(window.Session().State.ScheduleFolder);
        top = QFileInfo(schedule).absolutePath();
        home.emplace(top + "/User");
        for (const QString& folder : {top + "/User", top + "/Plain"})
            ASSERT_TRUE(QDir().mkpath(folder));
        // The tree of either window shows the folder above the schedule's, and what it holds.
        window.Session().State.BackupFolder = top.toStdString();
        constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;
        volumes.list = {{"/", "root", 64 * kGiB, 20 * kGiB}, {top.toStdString(), "Data", 8 * kGiB, 3 * kGiB}};
        window.Features().Utilities->Page()->UseVolumes(volumes);
        window.TabControl()->setCurrentIndex(UtilitiesPage);
        window.show();
        window.StartClock()->stop();
        QCoreApplication::processEvents();
        QApplication::setDoubleClickInterval(100);
    }
    void TearDown() override { QApplication::setDoubleClickInterval(doubleClick); }

    // The folders under the top one, by name.
    std::string Folders() const
    {
        return QDir(top).entryList(QDir::Dirs | QDir::NoDotAndDotDot).join(", ").toStdString();
    }

    // Works the picker of the Utilities tab, or of the setup dialog's Auto
    // backup page while the dialog is shown; the folders under the top one
    // shown.
    void InPicker(bool setup, const Picker& work)
    {
        const auto run = [&](controls::shell::TFcShellTree* tree, controls::shell::TFcShellList* list) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return tree->topLevelItemCount() > 0; }, 5000))
                << "the tree never showed its folders";
            QTreeWidgetItem* root = testing::FolderItem(tree, top);
            ASSERT_NE(root, nullptr) << "the tree does not show " << top.toStdString();
            if (!root->isExpanded()) {
                testing::ClickNode(tree, root);
                QTest::keyClick(tree, Qt::Key_Right);
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return testing::FolderItem(tree, top + "/Plain") != nullptr; }, 5000))
                << "the tree never showed the folders under " << top.toStdString();
            work(tree, list);
        };
        if (!setup) {
            run(testing::UtilitiesWidget<controls::shell::TFcShellTree>(window, "DirectoryListBox"),
                testing::UtilitiesWidget<controls::shell::TFcShellList>(window, "FileListBox"));
            return;
        }
        // The Utilities tab took the folder last clicked there as the backup folder.
        window.Session().State.BackupFolder = top.toStdString();
        bool ran = false;
        QTimer::singleShot(0, &window, [&] {
            settings::TQMSetup* dialog = window.Features().Utilities->ShownSetupDialog();
            if (!dialog)
                return;
            ran = true;
            dialog->findChild<controls::TFcPageControl*>("GeneralSetupTabs")->SetActivePage(dialog->AutoBackupTab());
            run(dialog->findChild<controls::shell::TFcShellTree*>("DirectoryListBox2"),
                dialog->findChild<controls::shell::TFcShellList*>("FileListBox2"));
            dialog->reject();
        });
        window.Features().Utilities->Page()->findChild<controls::TFcBitBtn*>("SetupQM")->Click();
        EXPECT_TRUE(ran) << "the setup dialog was not shown";
    }

    testing::ApplicationInUse application;
    testing::FreshUser user;
    testing::Recorder recorder;
    settings::test::FixedVolumes volumes;
    TMainScreen window;
    QString schedule, top;
    std::optional<tw::testing::ScopedHome> home;
    const int doubleClick = QApplication::doubleClickInterval();
};

TEST_F(FolderRenameWindowTest, AClickOnTheChosenFolderAndAKeyRenameNothing)
{
    for (const bool setup : {false, true}) {
        SCOPED_TRACE(setup ? "setup dialog" : "Utilities tab");
        const std::string before = Folders();
        InPicker(setup, [&](controls::shell::TFcShellTree* tree, controls::shell::TFcShellList* list) {
            QTreeWidgetItem* plain = testing::FolderItem(tree, top + "/Plain");
            testing::ClickNode(tree, plain);
            ASSERT_EQ(tree->currentItem(), plain);
            testing::ClickChosenTypeAndMoveOn(tree, list->CurrentView()->viewport());
            EXPECT_FALSE(tree->IsEditing());
            EXPECT_EQ(Folders(), before);
            EXPECT_EQ(plain->text(0), "Plain");
        });
        EXPECT_EQ(Folders(), before);
    }
    EXPECT_TRUE(recorder.Boxes.empty());
}

TEST_F(FolderRenameWindowTest, F2AsksFirstAndKeepsTheHomeAndTheScheduleFolders)
{
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
    const QString plain = top + "/Plain";
    const QString question = "Rename \"" + native(plain) + "\" to \"Plain2\"?";
    for (const bool setup : {false, true}) {
        SCOPED_TRACE(setup ? "setup dialog" : "Utilities tab");
        const std::string before = Folders();
        std::string renamed = before;
        renamed.replace(renamed.find("Plain"), 5, "Plain2");
        const std::vector<testing::RenameCase> cases{
            {"the home folder", top + "/User", true, false,
             "\"" + native(top + "/User") + "\" is or holds your home folder and keeps its name.", before},
            {"the schedule's folder", schedule, true, false,
             "\"" + native(schedule) + "\" holds the schedule's tables and keeps its name.", before},
            {"a folder answered No", plain, false, true, question, before},
            {"a folder answered Yes", plain, true, true, question, renamed},
        };
        InPicker(setup, [&](controls::shell::TFcShellTree* tree, controls::shell::TFcShellList*) {
            testing::RunRenameCases(tree, cases, [&] { return Folders(); });
        });
        // The next window finds the folder under its first name again.
        ASSERT_TRUE(QDir(top).rename("Plain2", "Plain"));
    }
    EXPECT_TRUE(recorder.Boxes.empty());
}

// The file list beside the tree keeps the same rule: a file clicked twice
// and typed over keeps its name; F2 on a table beside the schedule is
// refused, on a plain file it asks, and No, Escape or Yes is what reaches
// the disk.
TEST_F(FolderRenameWindowTest, TheFileListBesideTheTreeRenamesNothingByAClickAndAsksOnF2)
{
    const QString file = top + "/Plain/notes.zip";
    QFile notes(file);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
    const auto shows = [](controls::shell::TFcShellList* list, const QString& folder) {
        return QTest::qWaitFor([&] { return list->Folder()->GetPathName() == folder && list->Items().Count() > 0; },
                               5000);
    };
    for (const bool setup : {false, true}) {
        SCOPED_TRACE(setup ? "setup dialog" : "Utilities tab");
        InPicker(setup, [&](controls::shell::TFcShellTree* tree, controls::shell::TFcShellList* list) {
            QTreeWidgetItem* scheduleNode = testing::FolderItem(tree, schedule);
            ASSERT_NE(scheduleNode, nullptr);
            testing::ClickNode(tree, scheduleNode);
            ASSERT_TRUE(shows(list, schedule)) << "the list never showed the schedule's tables";
            const QString table = list->Items().Item(0)->Caption;
            EXPECT_EQ(tw::testing::F2TypeAndAnswer(tw::testing::ListEntry(list, table), Qt::Key_Return).join(" | "),
                      "\"" + native(schedule + "/" + table) + "\" lies with the schedule's tables and keeps its name.");
            EXPECT_TRUE(QFileInfo::exists(schedule + "/" + table));

            QTreeWidgetItem* plainNode = testing::FolderItem(tree, top + "/Plain");
            testing::ClickNode(tree, plainNode);
            ASSERT_TRUE(shows(list, top + "/Plain")) << "the list never showed the plain folder's file";
            tw::testing::ClickTwiceTypeAndLeave(tw::testing::ListEntry(list, "notes.zip"), tree->viewport());
            EXPECT_TRUE(QFileInfo::exists(file));
            const QString question = "Rename \"" + native(file) + "\" to \"notes.zip2\"?";
            for (const Qt::Key answer : {Qt::Key_N, Qt::Key_Escape, Qt::Key_Y}) {
                SCOPED_TRACE(answer);
                ASSERT_TRUE(shows(list, top + "/Plain"));
                EXPECT_EQ(
                    tw::testing::F2TypeAndAnswer(tw::testing::ListEntry(list, "notes.zip"), answer).join(" | "),
                    question);
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return QFileInfo::exists(answer == Qt::Key_Y ? file + "2" : file); }, 2000));
            }
            EXPECT_FALSE(QFileInfo::exists(file));
            // The next window finds the file under its first name again.
            ASSERT_TRUE(QFile::rename(file + "2", file));
        });
    }
    EXPECT_TRUE(recorder.Boxes.empty());
}

// The Open window of the setup dialog's "Browse to company file" keeps the
// rule too: the folder above the schedule's entered by its name typed, a
// folder there clicked twice and typed over keeps its name; F2 refuses the
// home and the schedule's folder and asks for a plain one.
TEST_F(FolderRenameWindowTest, TheCompanyFilesOpenWindowRenamesNothingByAClickAndAsksOnF2)
{
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
    const std::string before = Folders();
    std::string renamed = before;
    renamed.replace(renamed.find("Plain"), 5, "Plain2");
    bool worked = false;
    // The dialog is worked once it is up.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        settings::TQMSetup* dialog = window.Features().Utilities->ShownSetupDialog();
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        dialog->findChild<controls::TFcPageControl*>("GeneralSetupTabs")->SetActivePage(dialog->QuickBooksSetupTab());
        QTimer::singleShot(0, dialog, [&] {
            auto* form = qobject_cast<controls::shell::TFcShellOpenSaveForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr) << "the Open window did not come";
            worked = true;
            controls::shell::TFcShellList* list = form->ShellListView();
            const auto enter = [&] {
                form->FileNameEdt()->clear();
                QTest::keyClicks(form->FileNameEdt(), top);
                QTest::keyClick(form->FileNameEdt(), Qt::Key_Return);
                return QTest::qWaitFor(
                    [&] { return list->Folder()->GetPathName() == top && list->Items().Count() >= 3; }, 5000);
            };
            ASSERT_TRUE(enter()) << "the window did not enter " << top.toStdString();
            tw::testing::ClickTwiceTypeAndLeave(tw::testing::ListEntry(list, "Plain"), form->FileNameEdt());
            EXPECT_EQ(Folders(), before);
            const QString question = "Rename \"" + native(top + "/Plain") + "\" to \"Plain2\"?";
            const struct {
                QString entry;
                Qt::Key answer;
                QString box;
                std::string after;
            } cases[] = {
                {"User", Qt::Key_Return, "\"" + native(top + "/User") + "\" is or holds your home folder and keeps its name.",
                 before},
                {QFileInfo(schedule).fileName(), Qt::Key_Return,
                 "\"" + native(schedule) + "\" holds the schedule's tables and keeps its name.", before},
                {"Plain", Qt::Key_N, question, before},
                {"Plain", Qt::Key_Escape, question, before},
                {"Plain", Qt::Key_Y, question, renamed},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(c.entry.toStdString() + " " + std::to_string(c.answer));
                EXPECT_EQ(tw::testing::F2TypeAndAnswer(tw::testing::ListEntry(list, c.entry), c.answer).join(" | "),
                          c.box);
                EXPECT_TRUE(QTest::qWaitFor([&] { return Folders() == c.after; }, 2000)) << Folders();
            }
            form->reject();
        });
        // The company file is chosen by hand once automatic access is off.
        auto* browse = dialog->findChild<controls::TFcBitBtn*>("BrowseToQBWFile");
        if (!browse->isEnabled()) {
            auto* automatic = dialog->findChild<QWidget*>("EnableAutoAccess");
            dialog->activateWindow();
            QApplication::setActiveWindow(dialog);
            QTest::mouseClick(automatic, Qt::LeftButton, {}, QPoint(8, automatic->height() / 2));
        }
        ASSERT_TRUE(browse->isEnabled()) << "Browse to company file stayed off";
        testing::PressButton(browse);
        dialog->reject();
    });
    poll.start(20);
    window.Features().Utilities->Page()->findChild<controls::TFcBitBtn*>("SetupQM")->Click();
    EXPECT_TRUE(worked) << "the setup dialog or its Open window was not shown";
    EXPECT_EQ(Folders(), renamed);
    EXPECT_TRUE(recorder.Boxes.empty());
}

}  // namespace
}  // namespace tw::app
