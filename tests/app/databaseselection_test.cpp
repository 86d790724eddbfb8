#include "app/databaseselection.h"

#include "folderpickers.h"
#include "pressbutton.h"
#include "support/fakeopener.h"
#include "support/modalanswers.h"
#include "support/noreadoverride.h"
#include "support/scopedhome.h"
#include "support/shellrenames.h"
#include "controls/tabs/fcpagecontrol.h"
#include "session/mainpage.h"
#include "app/mainscreen.h"
#include "controls/shell/fcshellnamespace.h"
#include "controls/shell/fcdrivetable.h"
#include "controls/shellctrls/fcdrivecombo.h"
#include "controls/shellctrls/fcshellcommandui.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"
#include "session/windowlayout.h"
#include "data/layouts/layouts.h"
#include "data/services/tablecreation.h"
#include "platform/db/tableops.h"
#include "platform/db/aliases.h"
#include "platform/db/database.h"
#include "platform/registry/registry.h"
#include "settings/volumes.h"
#include "testapplication.h"
#include "utilitieswidgets.h"

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace tw::app {
namespace {

using testing::FreshUser;
using testing::Recorder;

using testing::UrlCatcher;

class DatabaseSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder's own tables open from the same names file.
        const QString programFolder = QString::fromStdString(window_.Session().State.ProgramFolder);
        QDir().mkpath(programFolder);
        AddAlias("TWUXData", programFolder);
        window_.Session().Data().ParametersDatabase.setAliasName("TWUXData");
        window_.Features().Startup->SetDatabaseDialogs(&tw_, &qm_);
        home_ = MakeDatabase("Home", "ICharts.dbf");
        AddAlias("Home", home_);
        window_.Session().State.ScheduleAlias = "Home";
        window_.Session().State.ScheduleFolder = home_.toStdString();
        scheduler_.setAliasName("Home");
        registry::TRegistry reg = Registry();
        ASSERT_TRUE(reg.OpenKey(kVersionKey, true));
        reg.WriteString("TW alias name", "Home");
    }

    // A folder with a schedule database in it when table names ICharts.dbf (in
    // the letter case given), else with just that file.
    QString MakeDatabase(const QString& folder, const char* table) const
    {
        const QString path = user_.DataFolder() + "/databases/" + folder;
        QDir().mkpath(path);
        if (table && QString::fromLatin1(table).compare("ICharts.dbf", Qt::CaseInsensitive) == 0) {
            EXPECT_TRUE(data::CreateScheduleDatabase(path.toStdString()));
            QDir(path).rename("ICharts.DBF", QString::fromLatin1(table));
        } else if (table && QString::fromLatin1(table).compare("Estimate.dbf", Qt::CaseInsensitive) == 0) {
            for (const data::TableLayout& layout : data::Layouts(data::Database::Estimator))
                db::CreateTable(path.toStdString(), layout.fileName, layout.fields, layout.indexes);
        } else if (table) {
            QFile file(path + "/" + table);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        return path;
    }
    void AddAlias(const QString& alias, const QString& folder)
    {
        session_.AddStandardAlias(alias.toStdString(), folder.toStdString());
        session_.Save();
    }
    registry::TRegistry Registry() const
    {
        registry::TRegistry reg(user_.RegistryFile());
        reg.SetRootKey(registry::RootKey::LocalMachine);
        return reg;
    }
    std::string RegistryValue(const char* name) const
    {
        registry::TRegistry reg = Registry();
        return reg.OpenKey(kVersionKey, false) ? reg.ReadString(name) : "(no key)";
    }
    template <class T>
    static T* Child(DatabaseSelection& dialog, const char* name)
    {
        T* child = dialog.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static void ChooseAlias(DatabaseSelection& dialog, const QString& alias)
    {
        Child<QComboBox>(dialog, "AliasCombo")->setCurrentText(alias);
        dialog.AliasComboChange();
    }
    static void Create(DatabaseSelection& dialog, const QString& alias, const QString& folder)
    {
        Child<QLineEdit>(dialog, "NewAliasName")->setText(alias);
        Child<controls::shell::TFcShellTree>(dialog, "DirectoryListBox")->SetSelectedPathName(folder);
        testing::PressButton(Child<controls::TFcBitBtn>(dialog, "CreateNewAlias"));
    }
    // What the timer does once the worker is done, without waiting 3 s.
    static void ReportSave(DatabaseSelection& dialog)
    {
        dialog.SaveThread.Wait();
        dialog.WaitOnSaveTimer();
    }
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const MessageBoxRequest& box : recorder_.Boxes)
            texts << box.Caption + ": " + box.Text;
        return texts;
    }

    testing::ApplicationInUse application_;
    FreshUser user_;
    Recorder recorder_;
    TMainScreen window_;
    db::AliasConfig& session_ = window_.Session().Data().Aliases;
    db::Database& scheduler_ = window_.Session().Data().SchedulerDatabase;
    db::Database& estimator_ = window_.Session().Data().EstimatorDatabase;
    TTWDatabaseSelection tw_{&window_, *window_.Features().Startup, session_, scheduler_};
    TDatabaseSelection qm_{&window_, *window_.Features().Startup, session_, estimator_};
    QString home_;
};

TEST_F(DatabaseSelectionTest, OpeningShowsTheNameInUseItsFolderAsOnDiskAndEveryNameSorted)
{
    AddAlias("beta", MakeDatabase("Beta", nullptr));
    AddAlias("Alpha", MakeDatabase("Alpha", nullptr));
    session_.ModifyAlias("Home", {"PATH=" + (user_.DataFolder() + "/DATABASES/home").toStdString()});
    session_.Save();

    tw_.Fill(0);
    EXPECT_EQ(tw_.windowTitle(), "Tarnwick database access");
    EXPECT_EQ(tw_.size(), QSize(516, 452));
    EXPECT_EQ(Child<QLineEdit>(tw_, "AliasInUse")->text(), "Home");
    EXPECT_EQ(Child<QLineEdit>(tw_, "AliasPath")->text(), home_);
    auto* combo = Child<QComboBox>(tw_, "AliasCombo");
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(QStringList({combo->itemText(0), combo->itemText(1), combo->itemText(2), combo->itemText(3)}),
              QStringList({"Alpha", "beta", "Home", "TWUXData"}));
    EXPECT_EQ(combo->currentText(), "");
    EXPECT_EQ(tw_.StartFolder, QString::fromStdString(window_.Session().State.ProgramFolder));
    EXPECT_EQ(Child<controls::TFcBitBtn>(tw_, "ChangeDefaults")->toolTip(), "Use selected database  name ");
    EXPECT_EQ(Child<controls::TFcBitBtn>(tw_, "CreateNewAlias")->toolTip(), "Create a database name");
    EXPECT_TRUE(recorder_.Boxes.empty());
    // Two pages in the library's page control, the first one shown.
    auto* pages = Child<controls::TFcPageControl>(tw_, "PageControl");
    ASSERT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->Pages(0)->Caption(), "Select database");
    EXPECT_EQ(pages->Pages(1)->objectName(), "CreateTab");
    EXPECT_EQ(pages->Pages(1)->Caption(), "Create database name");
    EXPECT_EQ(pages->ActivePage()->objectName(), "SelectTab");
    EXPECT_TRUE(Child<QWidget>(tw_, "AliasCombo")->isVisibleTo(&tw_));
    EXPECT_FALSE(Child<QWidget>(tw_, "NewAliasName")->isVisibleTo(&tw_));
    // The documentation's picture, written only on request.
    if (const QString folder = qEnvironmentVariable("TARNWICK_SCREENSHOTS"); !folder.isEmpty()) {
        EXPECT_TRUE(tw_.grab().save(folder + "/database-names.png"));
    }

    tw_.Fill(1);
    EXPECT_EQ(Child<controls::TFcBitBtn>(tw_, "ChangeDefaults")->toolTip(), "");
    EXPECT_EQ(Child<controls::TFcBitBtn>(tw_, "CreateNewAlias")->toolTip(), "");

    // No estimating database is set: nothing is in use.
    qm_.Fill(0);
    EXPECT_EQ(qm_.windowTitle(), "Quillmark database access");
    EXPECT_EQ(Child<QLineEdit>(qm_, "AliasInUse")->text(), "");
    EXPECT_EQ(Child<QLineEdit>(qm_, "AliasPath")->text(), "");
}

TEST_F(DatabaseSelectionTest, ReservedNamesAreRefusedWithTheirCaptions)
{
    for (const char* alias : {"TWDbRestore", "DOZOrez"})
        AddAlias(alias, MakeDatabase(alias, "ICharts.dbf"));
    const QString elsewhere = MakeDatabase("Elsewhere", nullptr);
    const QString switchRefused = "Choose a different database name: Illegal database name";
    const QString createRefused = "Create database name error: Illegal database name";
    const struct {
        const char* name;
        DatabaseSelection& dialog;
        bool create;
        const char* alias;
        QString box;  // empty: not refused
    } cases[] = {
        {"schedule switch", tw_, false, "TWDbRestore", switchRefused},
        {"schedule switch to the default name", tw_, false, "DOZOrez", {}},
        {"schedule create of the default name", tw_, true, "DOZOrez", createRefused},
        {"estimating switch to the schedule's default", qm_, false, "DOZOrez", switchRefused},
        {"estimating create", qm_, true, "Tarnwick1", createRefused},
        {"letter case counts", qm_, true, "dozorez", {}},
    };
    for (const auto& c : cases) {
        recorder_.Boxes.clear();
        c.dialog.Fill(0);
        c.dialog.show();
        if (c.create) {
            Create(c.dialog, c.alias, elsewhere);
            c.dialog.SaveThread.Wait();
        } else {
            ChooseAlias(c.dialog, c.alias);
            testing::PressButton(Child<controls::TFcBitBtn>(c.dialog, "ChangeDefaults"));
        }
        EXPECT_EQ(BoxTexts(), c.box.isEmpty() ? QStringList() : QStringList(c.box)) << c.name;
        if (!c.box.isEmpty() && recorder_.Boxes.size() == 1) {
            EXPECT_EQ(recorder_.Boxes[0].Icon, MessageIcon::Stop) << c.name;
            EXPECT_EQ(recorder_.Boxes[0].Modality, MessageModality::Application) << c.name;
        }
        // Only a refused Create closes the dialog.
        EXPECT_EQ(c.dialog.isVisible(), !(c.create && !c.box.isEmpty())) << c.name;
        c.dialog.hide();
    }
}

TEST_F(DatabaseSelectionTest, ASwitchReportsOnlyWithOpenTablesAndOnlyWhatTheRegistryTook)
{
    const QString branch = MakeDatabase("Branch", "icharts.DBF");
    AddAlias("Branch", branch);
    const struct {
        const char* name;
        bool tablesOpen;
        bool versionKey;
        QStringList boxes;
        QString status;
        QString aliasInUse;
        std::string kept;
    } cases[] = {
        {"open tables", true, true, {}, "Tarnwick db switched to " + branch, "Branch", "Branch"},
        {"no version key", true, false, {"Error: Write registry failure"}, "", "Home", "(no key)"},
        {"tables closed", false, true, {}, "", "Home", "Branch"},
    };
    for (const auto& c : cases) {
        recorder_.Boxes.clear();
        QFile::remove(QString::fromStdString(user_.RegistryFile()));
        if (c.versionKey) {
            registry::TRegistry reg = Registry();
            ASSERT_TRUE(reg.OpenKey(kVersionKey, true));
        }
        window_.Session().State.ScheduleAlias = "Home";
        window_.Session().State.ScheduleFolder = home_.toStdString();
        // Tables that cannot be used stay closed after the switch.
        window_.Session().State.SharedTablesUsable = c.tablesOpen;
        window_.Session().State.TablesOpen = c.tablesOpen;
        scheduler_.setAliasName("");
        tw_.Fill(0);
        ChooseAlias(tw_, "Branch");
        tw_.ChangeDefaultsClick();
        EXPECT_EQ(QString::fromStdString(window_.Session().State.ScheduleAlias), "Branch") << c.name;
        EXPECT_EQ(QString::fromStdString(window_.Session().State.ScheduleFolder), branch) << c.name;
        EXPECT_EQ(scheduler_.aliasName(), "Branch") << c.name;
        EXPECT_EQ(window_.TWDatabaseInUse()->text(), "Branch: " + branch) << c.name;
        EXPECT_EQ(BoxTexts(), c.boxes) << c.name;
        EXPECT_EQ(tw_.StatusText(), c.status) << c.name;
        EXPECT_EQ(Child<QLineEdit>(tw_, "AliasInUse")->text(), c.aliasInUse) << c.name;
        EXPECT_EQ(RegistryValue("TW alias name"), c.kept) << c.name;
    }
}

// The outcome is written in the status pane beside Help: the pane takes the
// row but for the button, or "Tarnwick db switched to " and a path are cut
// after a few folders. Both dialogs are one design.
TEST_F(DatabaseSelectionTest, TheStatusPaneTakesTheRowBesideHelp)
{
    DatabaseSelection& schedule = tw_;
    DatabaseSelection& estimating = qm_;
    for (DatabaseSelection* dialog : {&schedule, &estimating}) {
        dialog->Fill(0);
        dialog->show();
        QCoreApplication::processEvents();
        auto* pane = dialog->findChild<QWidget*>(QStringLiteral("StatusPanel"));
        ASSERT_NE(pane, nullptr);
        auto* help = Child<controls::TFcBitBtn>(*dialog, "Help");
        EXPECT_GE(pane->width(), 393) << dialog->windowTitle().toStdString();
        EXPECT_GE(help->width(), help->sizeHint().width()) << dialog->windowTitle().toStdString();
        dialog->hide();
    }
}

// The window opens over the main window, where the user looks, but whole on
// the screen when the main window hangs over the screen's edge (kept so on a
// larger screen or a second monitor now gone): there its Cancel was out of
// reach.
TEST_F(DatabaseSelectionTest, OpensOverTheMainWindowAndWholeOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint mainWindowAt;
    };
    const Case cases[] = {
        {"a main window on the screen", area.topLeft() + QPoint(20, 10)},
        {"a main window hanging off the right edge", QPoint(area.right() - 150, area.top() + 20)},
        {"a main window off the bottom", QPoint(area.left(), area.bottom() - 40)},
        {"a main window on a monitor left of this one", QPoint(area.left() - 1400, area.top() - 300)},
    };
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_, 5000)) << "waited for the main window to show";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_.move(c.mainWindowAt);
        tw_.Fill(0);
        tw_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tw_, 5000)) << "waited for the database window to show";
        const QRect frame = tw_.frameGeometry();
        QRect over(QPoint(), frame.size());
        over.moveCenter(window_.frameGeometry().center());
        const QPoint whole(
            std::clamp(over.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())),
            std::clamp(over.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
        // Centred within the frame's border, which is not known before it shows.
        EXPECT_NEAR(frame.left(), whole.x(), 3);
        EXPECT_NEAR(frame.top(), whole.y(), 3);
        tw_.hide();
    }
}

// The tables must not be left on a folder that holds no schedule, and the
// next start must not try it either.
TEST_F(DatabaseSelectionTest, AFailedSwitchLeavesTheProgramOnItsDatabase)
{
    AddAlias("Plain", MakeDatabase("Plain", "crews.dbf"));
    AddAlias("Gone", user_.DataFolder() + "/databases/Gone");
    window_.TWDatabaseInUse()->setText("Home: " + home_);
    window_.Session().State.TablesOpen = true;
    for (const char* alias : {"Plain", "Gone"}) {
        recorder_.Boxes.clear();
        tw_.Fill(0);
        ChooseAlias(tw_, alias);
        tw_.ChangeDefaultsClick();
        EXPECT_EQ(BoxTexts(), QStringList("Error: Invalid database selection")) << alias;
        EXPECT_EQ(QString::fromStdString(window_.Session().State.ScheduleAlias), "Home") << alias;
        EXPECT_EQ(QString::fromStdString(window_.Session().State.ScheduleFolder), home_) << alias;
        EXPECT_EQ(scheduler_.aliasName(), "Home") << alias;
        EXPECT_EQ(window_.TWDatabaseInUse()->text(), "Home: " + home_) << alias;
        EXPECT_EQ(Child<QLineEdit>(tw_, "AliasInUse")->text(), "Home") << alias;
        EXPECT_EQ(RegistryValue("TW alias name"), "Home") << alias;
    }
}

// A schedule whose resources table is damaged opens no tables: the damage
// is named, and the switch fails as one to a folder without a schedule, so
// that the next start does not open the damaged schedule either.
TEST_F(DatabaseSelectionTest, ASwitchToADamagedScheduleIsNotKept)
{
    const QString damaged = MakeDatabase("Damaged", "ICharts.dbf");
    {
        QFile crews(damaged + "/crews.dbf");
        ASSERT_TRUE(crews.open(QIODevice::ReadWrite));
        ASSERT_TRUE(crews.resize(40));
    }
    AddAlias("Damaged", damaged);
    window_.TWDatabaseInUse()->setText("Home: " + home_);
    ASSERT_TRUE(window_.Session().State.SharedTablesUsable);
    tw_.Fill(0);
    ChooseAlias(tw_, "Damaged");
    tw_.ChangeDefaultsClick();
    EXPECT_EQ(BoxTexts().join(" | ").toStdString(),
              "Tarnwick: Table crews.dbf may be damaged- use Smart restore to load a backup file or switch to a "
              "different database | Error: Invalid database selection");
    EXPECT_EQ(QString::fromStdString(window_.Session().State.ScheduleAlias), "Home");
    EXPECT_EQ(QString::fromStdString(window_.Session().State.ScheduleFolder), home_);
    EXPECT_EQ(scheduler_.aliasName(), "Home");
    EXPECT_EQ(window_.TWDatabaseInUse()->text(), "Home: " + home_);
    EXPECT_EQ(Child<QLineEdit>(tw_, "AliasInUse")->text(), "Home");
    EXPECT_EQ(RegistryValue("TW alias name"), "Home");
}

TEST_F(DatabaseSelectionTest, TheEstimatingSwitchNeedsNoScheduleAndAlwaysReports)
{
    const QString bids = MakeDatabase("Bids", "Estimate.dbf");
    AddAlias("Bids", bids);
    window_.Session().State.TablesOpen = false;
    qm_.Fill(0);
    ChooseAlias(qm_, "Bids");
    qm_.ChangeDefaultsClick();
    EXPECT_TRUE(recorder_.Boxes.empty()) << BoxTexts().join(" | ").toStdString();
    EXPECT_EQ(QString::fromStdString(window_.Session().State.EstimatorAlias), "Bids");
    EXPECT_EQ(QString::fromStdString(window_.Session().State.EstimatorFolder), bids);
    EXPECT_EQ(window_.QMDatabaseInUse()->text(), "Bids: " + bids);
    EXPECT_EQ(qm_.StatusText(), "Tarnwick db switched to " + bids);
    EXPECT_EQ(Child<QLineEdit>(qm_, "AliasInUse")->text(), "Bids");
    EXPECT_EQ(RegistryValue("QM alias name"), "Bids");
    EXPECT_EQ(RegistryValue("TW alias name"), "Home");
    EXPECT_EQ(QString::fromStdString(window_.Session().State.ScheduleAlias), "Home");
}

TEST_F(DatabaseSelectionTest, CreateReportsCreatedOrUpdatedOnceTheNamesAreSaved)
{
    const QString branch = MakeDatabase("Branch", "ICharts.dbf");
    const struct {
        const char* name;
        DatabaseSelection& dialog;
        const char* alias;
        QString status;
    } cases[] = {
        {"a new schedule name", tw_, "Branch", "Database name Branch created"},
        {"the same name again", tw_, "Branch", "Database name Branch updated"},
        {"a new estimating name", qm_, "Bids", "Database name Bids created"},
        {"an existing name", qm_, "Home", "Database name Home updated"},
    };
    for (const auto& c : cases) {
        recorder_.Boxes.clear();
        c.dialog.Fill(0);
        c.dialog.show();
        Create(c.dialog, c.alias, branch);
        EXPECT_EQ(c.dialog.StatusText(), QStringLiteral("Saving database name: ") + c.alias) << c.name;
        EXPECT_TRUE(c.dialog.SavePending) << c.name;
        EXPECT_TRUE(c.dialog.WaitOnSave->isActive()) << c.name;
        EXPECT_EQ(c.dialog.WaitOnSave->interval(), 3000) << c.name;

        ReportSave(c.dialog);
        EXPECT_EQ(c.dialog.StatusText(), c.status) << c.name;
        EXPECT_FALSE(c.dialog.SavePending) << c.name;
        EXPECT_FALSE(c.dialog.WaitOnSave->isActive()) << c.name;
        EXPECT_EQ(db::AliasFolder(db::AliasConfig(), c.alias), branch.toStdString()) << c.name;
        EXPECT_EQ(Child<QLineEdit>(c.dialog, "AliasPath")->text(), "") << c.name;
        // The saved name takes effect at once: no advice to close the program.
        EXPECT_TRUE(recorder_.Boxes.empty()) << c.name;
        EXPECT_TRUE(c.dialog.isVisible()) << c.name;
        EXPECT_GE(Child<QComboBox>(c.dialog, "AliasCombo")->findText(c.alias), 0) << c.name;
        c.dialog.hide();
    }
}

// A name typed a key at a time and Return, as the user creates it: a name
// the names file cannot hold (a bracket, a blank at either end) is said on
// the status bar, not in a box the next typed key would answer. It stays
// typed and has the keys, no name is made, and the name typed on at once
// over it is the one made.
TEST_F(DatabaseSelectionTest, ANameTheNamesFileCannotHoldIsRefusedOnTheStatusBar)
{
    const QString branch = MakeDatabase("Branch", "ICharts.dbf");
    tw_.Fill(0);
    tw_.show();
    tw_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tw_)) << "waited for the dialog to be active";
    Child<controls::TFcPageControl>(tw_, "PageControl")->SetActivePageIndex(1);
    Child<controls::shell::TFcShellTree>(tw_, "DirectoryListBox")->SetSelectedPathName(branch);
    auto* name = Child<QLineEdit>(tw_, "NewAliasName");
    for (const QString& typed : {QStringLiteral("[Branch]"), QStringLiteral("Branch "), QStringLiteral(" Branch")}) {
        SCOPED_TRACE(typed.toStdString());
        recorder_.Boxes.clear();
        QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
        ASSERT_TRUE(name->hasFocus());
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, typed);
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(BoxTexts(), QStringList());
        EXPECT_EQ(tw_.StatusText().toStdString(),
                  "The database name \"" + typed.toStdString()
                      + "\" cannot be stored: brackets or surrounding blanks");
        EXPECT_TRUE(tw_.isVisible());
        EXPECT_FALSE(tw_.SavePending) << "a name was saved";
        EXPECT_EQ(name->text(), typed);
        ASSERT_TRUE(name->hasFocus()) << "the refused name has the keys";
        QTest::keyClicks(name, QStringLiteral("Branch"));
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(tw_.StatusText().toStdString(), "Saving database name: Branch");
        ReportSave(tw_);
        EXPECT_EQ(db::AliasFolder(db::AliasConfig(), "Branch"), branch.toStdString());
        EXPECT_EQ(BoxTexts(), QStringList());
    }
    tw_.hide();
}

// A save that failed must say so, never "created".
TEST_F(DatabaseSelectionTest, AFailedSaveIsReportedAsAnErrorNotAsCreated)
{
    tw_.Fill(0);
    tw_.show();
    const QString names = QString::fromStdString(session_.path());
    ASSERT_TRUE(QFile::remove(names));
    ASSERT_TRUE(QDir().mkpath(names));  // no file can be put in its place now
    Create(tw_, "Branch", MakeDatabase("Branch", "ICharts.dbf"));
    ReportSave(tw_);
    ASSERT_EQ(recorder_.Boxes.size(), 1u);
    EXPECT_EQ(recorder_.Boxes[0].Caption, "Error");
    EXPECT_TRUE(recorder_.Boxes[0].Text.contains(names)) << recorder_.Boxes[0].Text.toStdString();
    EXPECT_EQ(tw_.StatusText(), "");
    EXPECT_FALSE(tw_.SavePending);
    EXPECT_FALSE(tw_.WaitOnSave->isActive());
    EXPECT_TRUE(tw_.isVisible());
}

// The timer may fire while the worker still saves (another copy holds the
// names file): the outcome is reported at a later tick, once there is one.
TEST_F(DatabaseSelectionTest, ASaveStillRunningIsNotReportedYet)
{
    const std::string lockFile = session_.path() + ".lock";
    const int lock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    struct flock held {};
    held.l_type = F_WRLCK;
    held.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(lock, F_OFD_SETLK, &held), 0);

    tw_.Fill(0);
    Create(tw_, "Branch", MakeDatabase("Branch", "ICharts.dbf"));
    tw_.WaitOnSaveTimer();
    EXPECT_EQ(tw_.StatusText(), "Saving database name: Branch");
    EXPECT_TRUE(tw_.SavePending);
    EXPECT_TRUE(tw_.WaitOnSave->isActive());

    ::close(lock);
    ReportSave(tw_);
    EXPECT_EQ(tw_.StatusText(), "Database name Branch created");
    EXPECT_TRUE(recorder_.Boxes.empty());
}

TEST_F(DatabaseSelectionTest, TheProgramFolderIsNoPlaceForADatabase)
{
    QDir().mkpath(QString::fromStdString(window_.Session().State.ProgramFolder));
    tw_.Fill(0);
    tw_.show();
    Create(tw_, "Branch", QString::fromStdString(window_.Session().State.ProgramFolder));
    EXPECT_EQ(BoxTexts(), QStringList("Create database name error: Illegal database location"));
    EXPECT_FALSE(tw_.isVisible());
    EXPECT_FALSE(tw_.SavePending);
    EXPECT_FALSE(session_.AliasExists("Branch"));
}

TEST_F(DatabaseSelectionTest, ChoosingAVolumePointsTheTreeAtItsRoot)
{
    auto* volumes = Child<controls::shell::TFcDriveComboBox>(tw_, "DriveComboBox");
    auto* folders = Child<controls::shell::TFcShellTree>(tw_, "DirectoryListBox");
    folders->SetSelectedPathName(home_);
    // The documentation's picture of the folder pickers, written only on request.
    if (const QString shots = qEnvironmentVariable("TARNWICK_SCREENSHOTS"); !shots.isEmpty()) {
        // Rooted at the test's own folders, so that the picture shows nothing of the machine's.
        folders->BaseFolder()->SetPathName(QFileInfo(home_).path());
        folders->SetSelectedPathName(home_);
        Child<controls::TFcPageControl>(tw_, "PageControl")->SetActivePageIndex(1);
        tw_.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(tw_.grab().save(shots + "/database-names-create.png"));
        folders->BaseFolder()->Clear();
    }
    // "/" is always drive C.
    volumes->SetDrive(QLatin1Char('C'));
    tw_.DriveComboBoxChange();
    EXPECT_EQ(volumes->MountPoint(), QDir::rootPath());
    EXPECT_EQ(folders->SelectedPathName(), QDir::rootPath());
    EXPECT_EQ(tw_.StatusText(), "");
}

// A trash that records what it is given and takes it off the disk.
class RecordingTrash : public controls::shell::ShellTrash {
public:
    bool MoveToTrash(const QString& path, QString*) override
    {
        trashed << path;
        return QFile::remove(path);
    }
    QStringList trashed;
};

// The folder pickers carry the library's commands: a folder renamed through
// the tree's menu is the folder a new name then points at, and a table
// deleted through the list's menu leaves the list.
TEST_F(DatabaseSelectionTest, AFolderRenamedInTheTreeIsWhereANewNamePoints)
{
    const QString branch = MakeDatabase("Branch", "ICharts.dbf");
    QFile stray(branch + "/stray.dbf");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    auto* folders = Child<controls::shell::TFcShellTree>(tw_, "DirectoryListBox");
    auto* files = Child<controls::shell::TFcShellList>(tw_, "FileListBox");
    RecordingTrash trash;
    QString choose;
    for (controls::shell::ShellCommandHooks* hooks : {&folders->Commands, &files->Commands}) {
        hooks->TrackMenu = [&](QMenu* menu, QPoint) {
            for (QAction* a : menu->actions())
                if (a->text() == choose)
                    return a->data().toInt();
            return 0;
        };
        hooks->Trash = &trash;
        hooks->Confirm = [](const QString&) { return true; };
    }
    tw_.Fill(0);
    Child<controls::TFcPageControl>(tw_, "PageControl")->SetActivePageIndex(1);
    tw_.show();
    // The tree shows the folder above the database's open (outside the home
    // folder, on the root volume); the user clicks the database's folder.
    folders->SetSelectedPathName(QFileInfo(branch).path());
    folders->Synchronize(true);
    QTreeWidgetItem* branchNode = testing::FolderItem(folders, branch);
    ASSERT_NE(branchNode, nullptr);
    testing::ClickNode(folders, branchNode);
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->Folder()->GetPathName() == branch; }, 5000));
    const auto shown = [&] {
        QStringList names;
        for (int i = 0; i < files->Items().Count(); ++i)
            names << files->Items().Item(i)->Caption;
        names.sort(Qt::CaseInsensitive);
        return names;
    };
    ASSERT_TRUE(shown().contains("stray.dbf"));

    choose = QStringLiteral("&Delete");
    for (int i = 0; i < files->Items().Count(); ++i)
        if (files->Items().Item(i)->Caption == "stray.dbf") {
            const QPoint at = files->DisplayRect(files->Items().Item(i), controls::drLabel).center();
            QTest::mousePress(files->CurrentView()->viewport(), Qt::RightButton, {}, at);
            QTest::mouseRelease(files->CurrentView()->viewport(), Qt::RightButton, {}, at);
            break;
        }
    EXPECT_EQ(trash.trashed, QStringList(branch + "/stray.dbf"));
    EXPECT_FALSE(shown().contains("stray.dbf"));

    choose = QStringLiteral("Rena&me");
    QTreeWidgetItem* node = folders->currentItem();
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->text(0), "Branch");
    const QPoint at = folders->visualItemRect(node).center();
    QTest::mousePress(folders->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(folders->viewport(), Qt::RightButton, {}, at);
    auto* editor = folders->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Renamed");
    QTest::keyClick(editor, Qt::Key_Return);
    // The rename follows the question asked once the editor has closed.
    const QString renamed = QFileInfo(branch).path() + "/Renamed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return folders->SelectedPathName() == renamed; }, 5000))
        << "the tree never moved to the renamed folder";
    EXPECT_FALSE(folders->IsEditing());
    EXPECT_EQ(files->Folder()->GetPathName(), renamed);
    EXPECT_TRUE(shown().contains("ICharts.dbf", Qt::CaseInsensitive));

    Child<QLineEdit>(tw_, "NewAliasName")->setText("Branch");
    testing::PressButton(Child<controls::TFcBitBtn>(tw_, "CreateNewAlias"));
    ReportSave(tw_);
    EXPECT_EQ(tw_.StatusText(), "Database name Branch created");
    EXPECT_EQ(db::AliasFolder(db::AliasConfig(), "Branch"), renamed.toStdString());
    EXPECT_TRUE(recorder_.Boxes.empty()) << BoxTexts().join('\n').toStdString();
}

// Drives without labels, serials or removable media.
class NoProbe final : public controls::shell::DriveProbe {
public:
    QString Label(const QString&) const override { return {}; }
    QString Uuid(const QString&) const override { return {}; }
    bool IsRemovable(const QString&) const override { return false; }
};

// The drives of a mount table (its lines as /proc/mounts has them) while it lives.
struct ScopedMounts {
    explicit ScopedMounts(const QString& mounts)
    {
        controls::shell::SetDriveTableSource(
            [mounts] { return controls::shell::DriveTable::Parse(mounts, NoProbe()); });
        controls::shell::FlushDriveInfoCache();
    }
    ~ScopedMounts()
    {
        controls::shell::SetDriveTableSource({});
        controls::shell::FlushDriveInfoCache();
    }
};

// The dialog opens on the Create page with the home folder chosen in its
// tree: a click on it, a key and a click into "Choose database name:" once
// renamed the home folder. Nothing is renamed by a click; F2 asks first and
// never touches the home folder, the schedule's folder, a database name's
// folder or a folder above them.
struct HomeOfTheTest {
    // withVolume: the test's folders are a volume of their own; else "/" is
    // the one volume. homeName: the home folder's own name.
    explicit HomeOfTheTest(bool withVolume = true, const char* homeName = "User")
        : withVolume_(withVolume),
          homeName_(QString::fromLatin1(homeName))
    {
        QDir().mkpath(user);
    }
    const bool withVolume_;
    const QString homeName_;
    QTemporaryDir root;
    const QString databases = root.path() + "/databases";
    const QString user = databases + "/" + homeName_;
    tw::testing::ScopedHome scopedHome{user};  // before the dialog is made: it opens on the home folder
    // The folder trees take it for the user's home as a program just started
    // does, whichever test ran in this process before.
    struct ShellHome {
        ShellHome() { controls::shell::SetNamespaceEnvironment(controls::shell::SystemNamespaceEnvironment()); }
        ~ShellHome() { controls::shell::SetNamespaceEnvironment(saved); }
        const controls::shell::NamespaceEnvironment saved = controls::shell::CurrentNamespaceEnvironment();
    } shellHome;
    // The test's folders are a volume of their own, which the drive box
    // offers; set before the dialog lists the drives.
    ScopedMounts volumes{"/dev/sda1 / ext4 rw 0 0\n"
                         + (withVolume_ ? "/dev/sdb1 " + root.path() + " ext4 rw 0 0\n" : QString())};
};

class DatabaseFolderRenameTest : protected HomeOfTheTest, public DatabaseSelectionTest {
protected:
    void SetUp() override
    {
        DatabaseSelectionTest::SetUp();
        QDir().mkpath(plain);
        QDir().mkpath(branch);
        AddAlias("Branch", branch);
        QDir().mkpath(schedule);
        ASSERT_TRUE(data::CreateScheduleDatabase(schedule.toStdString()));
        window_.Session().State.ScheduleFolder = schedule.toStdString();
        QApplication::setDoubleClickInterval(100);
        tw_.Fill(0);
        Child<controls::TFcPageControl>(tw_, "PageControl")->SetActivePageIndex(1);
        tw_.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Tree()->currentItem() != nullptr; }, 5000))
            << "the tree never showed the home folder";
    }
    void TearDown() override { QApplication::setDoubleClickInterval(doubleClick_); }
    controls::shell::TFcShellTree* Tree() { return Child<controls::shell::TFcShellTree>(tw_, "DirectoryListBox"); }
    // The tree opens on the test's volume at the home folder; that volume,
    // shown in the drive box with the arrow key and chosen with Return, is
    // the tree's top, the folders beside the home folder opened.
    void ShowTheVolume()
    {
        auto* volumes = Child<controls::shell::TFcDriveComboBox>(tw_, "DriveComboBox");
        volumes->setFocus();
        const auto shown = [volumes] { return volumes->currentData(Qt::ToolTipRole).toString(); };
        while (shown() != root.path() && volumes->currentIndex() + 1 < volumes->count())
            QTest::keyClick(volumes, Qt::Key_Down);
        QTest::keyClick(volumes, Qt::Key_Return);
        ASSERT_EQ(volumes->MountPoint(), root.path());
        ASSERT_TRUE(QTest::qWaitFor([&] { return testing::FolderItem(Tree(), databases) != nullptr; }, 5000))
            << "the tree never showed " << databases.toStdString();
        testing::ClickNode(Tree(), testing::FolderItem(Tree(), databases));
        QTest::keyClick(Tree(), Qt::Key_Right);
        ASSERT_TRUE(QTest::qWaitFor([&] { return testing::FolderItem(Tree(), plain) != nullptr; }, 5000))
            << "the tree never showed the folders in " << databases.toStdString();
    }
    // The folders beside the home folder, by name.
    std::string Folders() const
    {
        return QDir(databases).entryList(QDir::Dirs | QDir::NoDotAndDotDot).join(", ").toStdString();
    }

    const int doubleClick_ = QApplication::doubleClickInterval();
    const QString plain = databases + "/Plain";
    const QString branch = databases + "/Branch";
    const QString schedule = databases + "/Schedule";
};

TEST_F(DatabaseFolderRenameTest, AClickOnTheChosenFolderAndAKeyRenameNothing)
{
    const std::string before = Folders();
    ASSERT_EQ(Tree()->SelectedPathName(), user);
    // The tree opens at the volume the drive box shows, the home folder
    // chosen and open in its place below.
    ASSERT_EQ(Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(Tree()->GetDataFromNode(controls::TFcTreeNode(Tree()->topLevelItem(0)))->GetPathName(),
              root.path());
    EXPECT_TRUE(Tree()->currentItem()->isExpanded());
    auto* name = Child<QLineEdit>(tw_, "NewAliasName");
    testing::ClickChosenTypeAndMoveOn(Tree(), name);
    EXPECT_FALSE(Tree()->IsEditing());
    EXPECT_EQ(Folders(), before);
    EXPECT_TRUE(QFileInfo(user).isDir());
    EXPECT_EQ(name->text(), "") << "the key went to the tree, not to the field clicked after it";
    // A name typed there points at the home folder, under its own name.
    QTest::keyClicks(name, "Kept");
    testing::PressButton(Child<controls::TFcBitBtn>(tw_, "CreateNewAlias"));
    ReportSave(tw_);
    EXPECT_EQ(tw_.StatusText(), "Database name Kept created");
    EXPECT_EQ(db::AliasFolder(db::AliasConfig(), "Kept"), user.toStdString());
    EXPECT_EQ(Folders(), before);
}

// The home folder here is the one the process started with, the shell's own
// home that it renames in no case: F2 on it still says why.
TEST_F(DatabaseFolderRenameTest, F2AsksFirstAndKeepsTheHomeAndTheScheduleFolders)
{
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
    const QString homeRefused = "\"%1\" is or holds your home folder and keeps its name.";
    const QString tablesRefused = "\"%1\" holds the schedule's tables and keeps its name.";
    const std::string all = "Branch, Plain, Schedule, User";
    ShowTheVolume();
    testing::RunRenameCases(
        Tree(),
        {
            {"the home folder", user, true, false, homeRefused.arg(native(user)), all},
            {"the folder above it", databases, true, false, homeRefused.arg(native(databases)), all},
            {"the schedule's folder", schedule, true, false, tablesRefused.arg(native(schedule)), all},
            {"a database name's folder", branch, true, false, tablesRefused.arg(native(branch)), all},
            {"a folder answered No", plain, false, true, "Rename \"" + native(plain) + "\" to \"Plain2\"?", all},
            {"a folder answered Yes", plain, true, true, "Rename \"" + native(plain) + "\" to \"Plain2\"?",
             "Branch, Plain2, Schedule, User"},
        },
        [&] { return Folders(); });
    ASSERT_NE(testing::FolderItem(Tree(), databases + "/Plain2"), nullptr);
    EXPECT_EQ(testing::FolderItem(Tree(), databases + "/Plain2")->text(0), "Plain2");
    EXPECT_TRUE(recorder_.Boxes.empty());
}

// The file list beside the tree keeps the same rule: the folder above the
// home folder chosen in the tree, its entries clicked twice and typed over
// rename nothing; F2 refuses the home and the schedule's folder and asks for
// a plain one, whose answer (No, Escape, Yes) is what reaches the disk.
TEST_F(DatabaseFolderRenameTest, TheFileListRenamesNothingByAClickAndAsksOnF2)
{
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
    auto* list = Child<controls::shell::TFcShellList>(tw_, "FileListBox");
    ShowTheVolume();
    // Escape to the question in the tree renames nothing either.
    EXPECT_EQ(tw::testing::F2TypeAndAnswer(tw::testing::TreeEntry(Tree(), testing::FolderItem(Tree(), plain)),
                                           Qt::Key_Escape)
                  .join(" | "),
              "Rename \"" + native(plain) + "\" to \"Plain2\"?");
    QTreeWidgetItem* above = testing::FolderItem(Tree(), databases);
    ASSERT_NE(above, nullptr);
    testing::ClickNode(Tree(), above);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->Folder()->GetPathName() == databases; }, 5000))
        << "the list never showed " << databases.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->Items().Count() == 4; }, 5000));
    const std::string all = "Branch, Plain, Schedule, User";
    tw::testing::ClickTwiceTypeAndLeave(tw::testing::ListEntry(list, "Plain"), Child<QLineEdit>(tw_, "NewAliasName"));
    EXPECT_EQ(Folders(), all);
    EXPECT_EQ(Child<QLineEdit>(tw_, "NewAliasName")->text(), "");
    const QString question = "Rename \"" + native(plain) + "\" to \"Plain2\"?";
    const struct {
        const char* entry;
        Qt::Key answer;
        QString box;
        std::string after;
    } cases[] = {
        {"User", Qt::Key_Return, "\"" + native(user) + "\" is or holds your home folder and keeps its name.", all},
        {"Schedule", Qt::Key_Return, "\"" + native(schedule) + "\" holds the schedule's tables and keeps its name.",
         all},
        {"Plain", Qt::Key_N, question, all},
        {"Plain", Qt::Key_Escape, question, all},
        {"Plain", Qt::Key_Y, question, "Branch, Plain2, Schedule, User"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry + std::string(" ") + std::to_string(c.answer));
        EXPECT_EQ(tw::testing::F2TypeAndAnswer(tw::testing::ListEntry(list, c.entry), c.answer).join(" | "), c.box);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Folders() == c.after; }, 2000)) << Folders();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (int i = 0; i < list->Items().Count(); ++i)
            if (list->Items().Item(i)->Caption == "Plain2")
                return true;
        return false;
    }, 5000)) << "the list does not show the new name";
    EXPECT_TRUE(recorder_.Boxes.empty());
}

// A machine of one volume: the tree opens on it at the home folder, and the
// one drive the box offers is the one it shows as chosen. Choosing it from
// the box's list (the dialog has no Up button) takes the tree to the
// volume's root.
class DatabaseOneVolumeTest : protected HomeOfTheTest, public DatabaseSelectionTest {
protected:
    DatabaseOneVolumeTest() : HomeOfTheTest(false) {}
};

TEST_F(DatabaseOneVolumeTest, ChoosingTheDriveShownTakesTheTreeToItsRoot)
{
    tw_.Fill(0);
    Child<controls::TFcPageControl>(tw_, "PageControl")->SetActivePageIndex(1);
    tw_.show();
    auto* tree = Child<controls::shell::TFcShellTree>(tw_, "DirectoryListBox");
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->currentItem() != nullptr; }, 5000))
        << "the tree never showed the home folder";
    ASSERT_EQ(tree->SelectedPathName(), user);
    auto* volumes = Child<controls::shell::TFcDriveComboBox>(tw_, "DriveComboBox");
    ASSERT_EQ(volumes->count(), 1);
    ASSERT_EQ(volumes->MountPoint(), QDir::rootPath());
    volumes->showPopup();
    QAbstractItemView* list = volumes->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000)) << "the drive list never opened";
    const QModelIndex root = list->model()->index(0, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(root).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 5000)) << "the drive list never closed";
    EXPECT_EQ(tree->SelectedPathName(), QDir::rootPath());
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->GetDataFromNode(controls::TFcTreeNode(tree->topLevelItem(0)))->GetPathName(),
              QDir::rootPath());
    EXPECT_EQ(tw_.StatusText(), "");
}

// A volume mounted in a folder of "/" (a share under /srv): chosen from the
// drive box after "/", it is the tree's top, and a plain folder in it is
// reached by clicks and keys in the tree.
class DatabaseNestedVolumeTest : protected HomeOfTheTest, public DatabaseSelectionTest {
protected:
    controls::shell::TFcShellTree* Tree() { return Child<controls::shell::TFcShellTree>(tw_, "DirectoryListBox"); }
    // Opens the drive box and clicks the drive of mountPoint in its list.
    void ChooseDrive(const QString& mountPoint)
    {
        auto* volumes = Child<controls::shell::TFcDriveComboBox>(tw_, "DriveComboBox");
        volumes->showPopup();
        QAbstractItemView* list = volumes->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000)) << "the drive list never opened";
        int row = 0;
        while (row < volumes->count() && volumes->itemData(row, Qt::ToolTipRole).toString() != mountPoint)
            ++row;
        ASSERT_LT(row, volumes->count()) << "the drive list does not offer " << mountPoint.toStdString();
        const QModelIndex index = list->model()->index(row, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 5000)) << "the drive list never closed";
        ASSERT_EQ(volumes->MountPoint(), mountPoint);
    }
    // The folder at the tree's top once it shows top; else where it stayed.
    ::testing::AssertionResult TopBecomes(const QString& top)
    {
        const auto shown = [this] {
            QTreeWidgetItem* item = Tree()->topLevelItem(0);
            controls::shell::TFcShellTreeData* data =
                item ? Tree()->GetDataFromNode(controls::TFcTreeNode(item)) : nullptr;
            return data ? data->GetPathName() : QString();
        };
        if (QTest::qWaitFor([&] { return shown() == top; }, 5000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the tree stayed at " << shown().toStdString();
    }
};

TEST_F(DatabaseNestedVolumeTest, AVolumeChosenAfterTheRootIsTheTreesTopAndItsFoldersAreReached)
{
    const QString plain = databases + "/Plain";
    QDir().mkpath(plain);
    tw_.Fill(0);
    Child<controls::TFcPageControl>(tw_, "PageControl")->SetActivePageIndex(1);
    tw_.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tree()->currentItem() != nullptr; }, 5000))
        << "the tree never showed the home folder";
    ChooseDrive(QDir::rootPath());
    ASSERT_TRUE(TopBecomes(QDir::rootPath()));
    ChooseDrive(root.path());
    ASSERT_TRUE(TopBecomes(root.path()));
    EXPECT_EQ(Tree()->SelectedPathName(), root.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return testing::FolderItem(Tree(), databases) != nullptr; }, 5000))
        << "the tree never showed " << databases.toStdString();
    testing::ClickNode(Tree(), testing::FolderItem(Tree(), databases));
    QTest::keyClick(Tree(), Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return testing::FolderItem(Tree(), plain) != nullptr; }, 5000))
        << "the tree never showed the folders in " << databases.toStdString();
    testing::ClickNode(Tree(), testing::FolderItem(Tree(), plain));
    EXPECT_EQ(Tree()->SelectedPathName(), plain);
    EXPECT_EQ(tw_.StatusText(), "");
}

// A schedule kept in a plain folder outside the home folder (/srv/schedule
// on the office's machine): the drive box offers the one volume "/", whose
// tree the user walks down folder by folder to the schedule, names it and
// switches to it. Beside the schedule lie more folders than the tree shows
// at once, so the walk by keys leaves the first rows behind.
class DatabasePlainFolderTest : protected HomeOfTheTest, public DatabaseSelectionTest {
protected:
    explicit DatabasePlainFolderTest(const char* homeName = "User") : HomeOfTheTest(false, homeName) {}
    void SetUp() override
    {
        DatabaseSelectionTest::SetUp();
        for (int i = 1; i <= 30; ++i) {
            const QString area = QStringLiteral("/srv/area%1").arg(i, 2, 10, QLatin1Char('0'));
            ASSERT_TRUE(QDir().mkpath(root.path() + area));
        }
        ASSERT_TRUE(QDir().mkpath(plain));
        ASSERT_TRUE(data::CreateScheduleDatabase(plain.toStdString()));
        // The program runs on its tables, as after any start.
        window_.Session().State.TablesOpen = true;
        tw_.Fill(0);
        tw_.show();
        tw_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&tw_, 2000));
        ClickTab(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Tree()->currentItem() != nullptr; }, 5000))
            << "the tree never showed the home folder";
        ASSERT_EQ(Tree()->SelectedPathName(), user);
    }
    controls::shell::TFcShellTree* Tree()
    {
        return Child<controls::shell::TFcShellTree>(tw_, "DirectoryListBox");
    }
    // The tree's top, where the drive box sent it.
    QString Top() { return PathOf(Tree()->topLevelItem(0)); }
    QString PathOf(QTreeWidgetItem* item)
    {
        controls::shell::TFcShellTreeData* data =
            item ? Tree()->GetDataFromNode(controls::TFcTreeNode(item)) : nullptr;
        return data ? QFileInfo(data->GetPathName()).canonicalFilePath() : QString();
    }
    // The current folder's row lies in the tree's view.
    bool CurrentInSight()
    {
        return Tree()->viewport()->rect().intersects(Tree()->visualItemRect(Tree()->currentItem()));
    }
    void ClickTab(int page)
    {
        auto* pages = Child<controls::TFcPageControl>(tw_, "PageControl");
        const controls::TRect r = pages->TabRect(page);
        QTest::mouseClick(pages, Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        ASSERT_EQ(pages->ActivePageIndex(), page);
    }
    // The folders from "/" down to the schedule's, as the tree names them.
    QStringList Walk() const { return QFileInfo(plain).canonicalFilePath().split(u'/', Qt::SkipEmptyParts); }
    // From the Create tab's strip to the tree by keys, the tree's top "/":
    // Tab goes on to the drive box, which shows "/", Return picks it, and
    // Tab goes on to the tree.
    void ToTheTreeAtTheRootByKeys()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), Child<controls::shell::TFcDriveComboBox>(tw_, "DriveComboBox"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(Top(), QDir::rootPath()) << "Return on the drive shown left the tree at home";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), Tree());
    }
    // Down the tree by keys to the folders of walk: Down moves to the next
    // folder shown, Right opens the current one; the current folder stays
    // in sight.
    void WalkByKeys(const QStringList& walk)
    {
        const auto current = [this] { return PathOf(Tree()->currentItem()); };
        QString wanted;
        for (const QString& folder : walk) {
            if (!wanted.isEmpty())
                QTest::keyClick(Tree(), Qt::Key_Right);
            wanted += u'/' + folder;
            QTest::keyClick(Tree(), Qt::Key_Down);
            for (int presses = 0; current() != wanted && presses < 5000; ++presses) {
                ASSERT_TRUE(CurrentInSight())
                    << "the current folder " << current().toStdString() << " is out of sight";
                QTest::keyClick(Tree(), Qt::Key_Down);
            }
            ASSERT_EQ(current(), wanted);
            ASSERT_TRUE(CurrentInSight()) << "the current folder " << wanted.toStdString() << " is out of sight";
        }
    }
    static QTreeWidgetItem* ChildNamed(QTreeWidgetItem* parent, const QString& name)
    {
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == name)
                return parent->child(i);
        return nullptr;
    }
    // The schedule's folder chosen in the tree shows its tables in the list;
    // a name typed for it, Create, the Select page, the name picked from its
    // list and Switch take the program to it. With byReturn the name and the
    // pick are each ended by Return, as a typist ends them, and no button is
    // pressed.
    void NameAndSwitch(bool byReturn = false)
    {
        auto* files = Child<controls::shell::TFcShellList>(tw_, "FileListBox");
        ASSERT_TRUE(QTest::qWaitFor([&] { return files->Folder()->GetPathName() == plain; }, 5000))
            << "the list stayed at " << files->Folder()->GetPathName().toStdString();
        auto* name = Child<QLineEdit>(tw_, "NewAliasName");
        QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), name);
        for (const char c : std::string("Crew"))
            QTest::keyClick(QApplication::focusWidget(), c);
        if (byReturn)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            testing::PressButton(Child<controls::TFcBitBtn>(tw_, "CreateNewAlias"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return tw_.StatusText() == "Database name Crew created"; }, 10000))
            << "the name was never saved: " << tw_.StatusText().toStdString();
        ClickTab(0);
        auto* names = Child<QComboBox>(tw_, "AliasCombo");
        QTest::mouseClick(names, Qt::LeftButton, {}, names->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return names->view()->isVisible(); }, 2000))
            << "the names never opened";
        const int row = names->findText(QStringLiteral("Crew"));
        ASSERT_GE(row, 0);
        QAbstractItemView* list = names->view();
        const QRect item = list->visualRect(list->model()->index(row, 0));
        // The list takes no click in its first moments, which a user's hand never hits.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QTest::mouseMove(list->viewport(), item.center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        ASSERT_EQ(names->currentText(), "Crew");
        if (byReturn) {
            ASSERT_EQ(QApplication::focusWidget(), names);
            QTest::keyClick(names, Qt::Key_Return);
        } else {
            testing::PressButton(Child<controls::TFcBitBtn>(tw_, "ChangeDefaults"));
        }
        EXPECT_EQ(tw_.StatusText(), "Tarnwick db switched to " + plain);
        EXPECT_EQ(QString::fromStdString(window_.Session().State.ScheduleFolder), plain);
        EXPECT_EQ(window_.TWDatabaseInUse()->text(), "Crew: " + plain);
        // The schedule's tables are open from there.
        const db::Table& company = window_.Session().Data().MyCompanyTable;
        EXPECT_TRUE(company.active());
        EXPECT_EQ(QFileInfo(QString::fromStdString(company.path())).path(), plain);
        EXPECT_EQ(RegistryValue("TW alias name"), "Crew");
        EXPECT_TRUE(recorder_.Boxes.empty()) << BoxTexts().join('\n').toStdString();
    }

    const QString plain = QFileInfo(root.path()).canonicalFilePath() + "/srv/schedule";
};

TEST_F(DatabasePlainFolderTest, APlainFolderOutsideHomeIsReachedFromTheRootByClicksAndSwitchedTo)
{
    auto* volumes = Child<controls::shell::TFcDriveComboBox>(tw_, "DriveComboBox");
    QTest::mouseClick(volumes, Qt::LeftButton, {}, volumes->rect().center());
    QAbstractItemView* drives = volumes->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return drives->isVisible(); }, 5000)) << "the drive list never opened";
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const QRect rootDrive = drives->visualRect(drives->model()->index(0, 0));
    QTest::mouseMove(drives->viewport(), rootDrive.center());
    QTest::mouseClick(drives->viewport(), Qt::LeftButton, {}, rootDrive.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !drives->isVisible(); }, 5000)) << "the drive list never closed";
    ASSERT_EQ(Top(), QDir::rootPath());

    // Each folder on the way is clicked and opened by its arrow, the last one chosen.
    QTreeWidgetItem* node = Tree()->topLevelItem(0);
    const QStringList walk = Walk();
    for (qsizetype i = 0; i < walk.size(); ++i) {
        QTreeWidgetItem* next = ChildNamed(node, walk[i]);
        QStringList shown;
        for (int c = 0; node && c < node->childCount(); ++c)
            shown << node->child(c)->text(0);
        ASSERT_NE(next, nullptr) << "the tree does not show " << walk[i].toStdString() << " in "
                                 << node->text(0).toStdString() << ", only "
                                 << shown.join(", ").toStdString();
        Tree()->scrollToItem(next);
        const QPoint at = Tree()->visualItemRect(next).center();
        ASSERT_TRUE(Tree()->viewport()->rect().contains(at)) << walk[i].toStdString();
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, at);
        // The folders on the way to the home folder are open already.
        if (i + 1 < walk.size() && !next->isExpanded()) {
            // The arrow left of the folder's name opens it.
            const QRect name = Tree()->visualItemRect(next);
            QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                              QPoint(name.left() - Tree()->indentation() / 2, name.center().y()));
            ASSERT_TRUE(next->isExpanded()) << "a click on its arrow did not open " << walk[i].toStdString();
        }
        node = next;
    }
    ASSERT_EQ(Tree()->SelectedPathName(), plain);
    NameAndSwitch();
}

TEST_F(DatabasePlainFolderTest, APlainFolderOutsideHomeIsReachedFromTheRootByKeysAndSwitchedTo)
{
    // The tab strip has the keys after the click on the Create tab.
    ASSERT_NO_FATAL_FAILURE(ToTheTreeAtTheRootByKeys());
    ASSERT_NO_FATAL_FAILURE(WalkByKeys(Walk()));
    // The keys reach the list half a second after the last move.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tree()->SelectedPathName() == plain; }, 5000))
        << "the tree chose " << Tree()->SelectedPathName().toStdString() << " with the keys at "
        << PathOf(Tree()->currentItem()).toStdString();
    NameAndSwitch();
}

// A new user names the folder and presses Return, then picks the name and
// presses Return again: each page's button answers the key, as a click would.
TEST_F(DatabasePlainFolderTest, ANameTypedAndReturnCreateItAndAPickAndReturnSwitch)
{
    ASSERT_NO_FATAL_FAILURE(ToTheTreeAtTheRootByKeys());
    ASSERT_NO_FATAL_FAILURE(WalkByKeys(Walk()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tree()->SelectedPathName() == plain; }, 5000))
        << "the tree chose " << Tree()->SelectedPathName().toStdString();
    NameAndSwitch(true);
}

// Return on the drive box or in the tree picks a folder on the way: it must
// not create the name typed already for a folder not yet reached.
TEST_F(DatabasePlainFolderTest, ReturnOnTheDriveBoxOrInTheTreeCreatesNoName)
{
    auto* name = Child<QLineEdit>(tw_, "NewAliasName");
    QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
    for (const char c : std::string("Crew"))
        QTest::keyClick(QApplication::focusWidget(), c);
    ClickTab(1);
    ASSERT_NO_FATAL_FAILURE(ToTheTreeAtTheRootByKeys());
    QTest::keyClick(Tree(), Qt::Key_Down);
    QTest::keyClick(Tree(), Qt::Key_Return);
    EXPECT_EQ(tw_.StatusText(), "");
    EXPECT_FALSE(tw_.SavePending);
    EXPECT_FALSE(session_.AliasExists("Crew"));
    EXPECT_TRUE(recorder_.Boxes.empty()) << BoxTexts().join('\n').toStdString();
    EXPECT_TRUE(tw_.isVisible());
}

// A desk started as "env -i HOME=/…/home … tarnwick" from its home folder:
// the home is an empty folder named "home" outside /home, and the process
// has no user name, login name or runtime folder. The tree opens on the
// file system as the drive box shows it, "/" at its top and the home folder
// chosen in its place, and the schedule in a plain folder beside it is
// reached by clicks in the tree alone.
// The environment of such a start, unset before the fixture makes the dialog.
struct BareEnvironment {
    struct Unset {
        explicit Unset(const char* name)
            : name_(name),
              had_(qEnvironmentVariableIsSet(name)),
              saved_(qgetenv(name))
        {
            qunsetenv(name);
        }
        ~Unset()
        {
            if (had_)
                qputenv(name_, saved_);
        }
        const char* name_;
        const bool had_;
        const QByteArray saved_;
    };
    Unset unsetUser_{"USER"}, unsetLogname_{"LOGNAME"}, unsetRuntime_{"XDG_RUNTIME_DIR"},
        unsetShell_{"SHELL"}, unsetBus_{"DBUS_SESSION_BUS_ADDRESS"};
};

class DatabaseBareStartTest : private BareEnvironment, public DatabasePlainFolderTest {
protected:
    DatabaseBareStartTest() : DatabasePlainFolderTest("home") {}
};

TEST_F(DatabaseBareStartTest, TheTreeOpensOnTheFileSystemWithTheHomeInItsPlace)
{
    ASSERT_TRUE(QDir(user).isEmpty());
    auto* volumes = Child<controls::shell::TFcDriveComboBox>(tw_, "DriveComboBox");
    ASSERT_EQ(volumes->MountPoint(), QDir::rootPath());
    EXPECT_EQ(Top(), QDir::rootPath())
        << "the tree shows only \"" << Tree()->topLevelItem(0)->text(0).toStdString()
        << "\" under the drive box's \"/\"";
    ASSERT_EQ(Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(PathOf(Tree()->currentItem()), QFileInfo(user).canonicalFilePath());
    EXPECT_TRUE(CurrentInSight());

    // From "/" down to the schedule: each folder clicked, a closed one
    // opened by the arrow left of its name, the last one chosen.
    QTreeWidgetItem* node = Tree()->topLevelItem(0);
    const QStringList walk = Walk();
    for (qsizetype i = 0; i < walk.size(); ++i) {
        QTreeWidgetItem* next = ChildNamed(node, walk[i]);
        ASSERT_NE(next, nullptr) << "the tree does not show " << walk[i].toStdString() << " in "
                                 << node->text(0).toStdString();
        Tree()->scrollToItem(next);
        const QRect name = Tree()->visualItemRect(next);
        ASSERT_TRUE(Tree()->viewport()->rect().contains(name.center())) << walk[i].toStdString();
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, name.center());
        if (i + 1 < walk.size() && !next->isExpanded()) {
            QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                              QPoint(name.left() - Tree()->indentation() / 2, name.center().y()));
            ASSERT_TRUE(next->isExpanded()) << "a click on its arrow did not open " << walk[i].toStdString();
        }
        node = next;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tree()->SelectedPathName() == plain; }, 5000))
        << "the tree chose " << Tree()->SelectedPathName().toStdString();
    NameAndSwitch();
}

// The estimating database's dialog opens its tree the same way.
TEST_F(DatabaseBareStartTest, TheEstimatingDialogsTreeOpensOnTheFileSystemToo)
{
    tw_.hide();
    qm_.Fill(0);
    qm_.show();
    qm_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&qm_, 2000));
    auto* pages = Child<controls::TFcPageControl>(qm_, "PageControl");
    const controls::TRect r = pages->TabRect(1);
    QTest::mouseClick(pages, Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    ASSERT_EQ(pages->ActivePageIndex(), 1);
    auto* tree = Child<controls::shell::TFcShellTree>(qm_, "DirectoryListBox");
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->currentItem() != nullptr; }, 5000))
        << "the tree never showed the home folder";
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->GetDataFromNode(controls::TFcTreeNode(tree->topLevelItem(0)))->GetPathName(),
              QDir::rootPath())
        << "the tree shows only \"" << tree->topLevelItem(0)->text(0).toStdString() << "\"";
    EXPECT_EQ(tree->SelectedPathName(), user);
}

// A folder on the way that the user may pass through but not list (a
// share's parent, a "/" of mode 0711) shows as empty: the status bar says
// why, and the next folder shown takes the words away. No box: the next key
// would answer it.
TEST_F(DatabasePlainFolderTest, AFolderThatCannotBeReadIsSaidOnTheStatusBarUntilTheNextFolder)
{
    const QString srv = QFileInfo(plain).path();
    ASSERT_TRUE(QFile::setPermissions(srv, QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    struct Readable {
        ~Readable() { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
        QString path;
    } readable{srv};
    const tw::testing::ScopedNoReadOverride asAnyUser;

    ASSERT_NO_FATAL_FAILURE(ToTheTreeAtTheRootByKeys());
    QStringList walk = Walk();
    walk.removeLast();  // down to srv, which shows no folders
    ASSERT_NO_FATAL_FAILURE(WalkByKeys(walk));
    auto* files = Child<controls::shell::TFcShellList>(tw_, "FileListBox");
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->Folder()->GetPathName() == srv; }, 5000))
        << "the list stayed at " << files->Folder()->GetPathName().toStdString();
    EXPECT_EQ(files->Items().Count(), 0);
    EXPECT_EQ(tw_.StatusText(), "The folder '" + srv + "' cannot be read: Permission denied");
    EXPECT_TRUE(recorder_.Boxes.empty()) << BoxTexts().join('\n').toStdString();

    // Left to the folder holding it: listed, and the words are gone.
    QTest::keyClick(Tree(), Qt::Key_Left);
    const QString above = QFileInfo(srv).path();
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->Folder()->GetPathName() == above; }, 5000))
        << "the list stayed at " << files->Folder()->GetPathName().toStdString();
    EXPECT_GT(files->Items().Count(), 0);
    EXPECT_EQ(tw_.StatusText(), "");
}

TEST(VolumeRoots, TheRootFolderIsAlwaysAVolume)
{
    const struct {
        const char* mounts;
        QStringList listed;
    } kCases[] = {
        {"", {"/"}},
        {"proc /proc proc rw 0 0\n/dev/sda1 /work ext4 rw 0 0\n", {"/", "/work"}},
        {"/dev/sda1 /work ext4 rw 0 0\noverlay / overlay rw 0 0\n/dev/sda2 /work xfs rw 0 0\n", {"/", "/work"}},
    };
    for (const auto& c : kCases) {
        const controls::shell::DriveTable drives =
            controls::shell::DriveTable::Parse(QString::fromLatin1(c.mounts), NoProbe());
        EXPECT_EQ(VolumeRoots(drives), c.listed) << c.mounts;
    }
}

// Every drive box of the program reads one drive table: the Utilities tab's
// backup medium box (and the setup dialog's, which reads the same volumes),
// the database-name dialogs and the settings' volume list offer the same
// drives in the table's letter order, "/" first, without the system's own
// file systems or package images.
TEST_F(DatabaseSelectionTest, AllDriveBoxesOfferTheDriveTablesDrives)
{
    const char* const mounts = "proc /proc proc rw 0 0\n"
                               "tmpfs /run tmpfs rw 0 0\n"
                               "/dev/sda2 /home ext4 rw 0 0\n"
                               "/dev/loop0 /snap/core22/1380 squashfs ro 0 0\n"
                               "tmpfs /tmp tmpfs rw 0 0\n"
                               "/dev/sdb1 /media/office/STICK vfat rw 0 0\n"
                               "overlay / overlay rw 0 0\n";
    controls::shell::SetDriveTableSource(
        [mounts] { return controls::shell::DriveTable::Parse(QString::fromLatin1(mounts), NoProbe()); });
    struct Restore {
        ~Restore() { controls::shell::SetDriveTableSource({}); }
    } restore;
    const QStringList expected{"/", "/home", "/media/office/STICK", "/tmp"};

    const std::shared_ptr<const controls::shell::DriveTable> table = settings::CurrentDrives();
    QStringList lettered;
    for (const controls::shell::DriveInfo& drive : table->Drives())
        lettered << QString(drive.letter) + ' ' + drive.mountPoint;
    EXPECT_EQ(lettered, (QStringList{"C /", "D /home", "E /media/office/STICK", "F /tmp"}));

    QStringList volumes;
    for (const settings::Volume& v : settings::SystemVolumes().Volumes())
        volumes << QString::fromStdString(v.rootPath);
    EXPECT_EQ(volumes, expected);
    EXPECT_EQ(MountPoints(), expected);

    const auto items = [](QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    };
    // The boxes name the drives as the system does (no labels here: the mount points).
    const QStringList entries{"/", "/home", "/media/office/STICK", "/tmp"};
    TTWDatabaseSelection names(&window_, *window_.Features().Startup, session_, scheduler_);
    EXPECT_EQ(items(Child<QComboBox>(names, "DriveComboBox")), entries);
    // The tab fills its box the first time it is turned to.
    window_.TabControl()->setCurrentIndex(0);
    window_.TabControl()->setCurrentIndex(MainPage::UtilitiesPage);
    QCoreApplication::processEvents();
    EXPECT_EQ(items(testing::UtilitiesWidget<QComboBox>(window_, "DriveComboBox")), entries);
}

TEST_F(DatabaseSelectionTest, HelpOpensEachDialogsOwnPage)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    testing::PressButton(Child<controls::TFcBitBtn>(tw_, "Help"));
    testing::PressButton(Child<controls::TFcBitBtn>(qm_, "Help"));
    QDesktopServices::unsetUrlHandler("file");
    const QDir folder(QString::fromStdString(window_.Session().State.ProgramFolder));
    EXPECT_EQ(catcher.Opened,
              QList<QUrl>({QUrl::fromLocalFile(folder.filePath("Finding_TW_database.htm")),
                           QUrl::fromLocalFile(folder.filePath("Finding_QM_database.htm"))}));
}

// What the page Help opens says of Create and Switch is what the window
// does: after a save or a switch it stays open with the status line saying
// so, no box comes and nothing closes.
TEST_F(DatabaseSelectionTest, TheHelpPageSaysWhatCreateAndSwitchDo)
{
    const QString folder = QString::fromStdString(window_.Session().State.ProgramFolder);
    ASSERT_TRUE(InstallHelpPages(folder).isEmpty());
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    testing::PressButton(Child<controls::TFcBitBtn>(tw_, "Help"));
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.Opened.size(), 1);
    QFile page(catcher.Opened.front().toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(page.readAll());
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text = text.simplified();
    // What the window does (CreateReportsCreatedOrUpdatedOnceTheNamesAreSaved
    // and ASwitchReportsOnlyWithOpenTablesAndOnlyWhatTheRegistryTook show it).
    EXPECT_FALSE(text.contains(QStringLiteral("Advisory"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Tarnwick db switched to"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("the window stays open"))) << text.toStdString();
}

// F1 from a field and the Help button open the dialog's page; when the
// desktop's opener answers that it could not (a desktop without a browser),
// the user is told where the page lies and how to read it; when it opened
// the page, nothing more is said.
TEST_F(DatabaseSelectionTest, F1AndHelpSayWhereThePageLiesWhenTheOpenerFails)
{
    const QString folder = QString::fromStdString(window_.Session().State.ProgramFolder);
    ASSERT_TRUE(InstallHelpPages(folder).isEmpty());
    const QString page = QDir(folder).absoluteFilePath("Finding_TW_database.htm");
    const QString told = "No web browser was found to show the help page Finding_TW_database.htm.\n"
                         "The page is the file\n"
        + page + "\nOpen it in a web browser, or read it in any text viewer.";
    tw_.Fill(0);
    tw_.show();
    tw_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tw_, 10000)) << "the database dialog made active";
    ASSERT_EQ(tw_.windowTitle(), "Tarnwick database access");
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"F1 on a field",
         [&] {
             QTest::keyClick(tw::testing::ModalAnswers::KeyTarget(&tw_), Qt::Key_Tab);
             QTest::keyClick(tw::testing::ModalAnswers::KeyTarget(&tw_), Qt::Key_F1);
         }},
        {"a click on Help", [&] { QTest::mouseClick(Child<controls::TFcBitBtn>(tw_, "Help"), Qt::LeftButton); }},
    };
    for (const int answer : {4, 0}) {
        for (const auto& [way, press] : ways) {
            SCOPED_TRACE(std::string(way) + ", the opener answering " + std::to_string(answer));
            tw::testing::FakeOpener opener(answer);
            recorder_.Boxes.clear();
            press();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !opener.Asked().isEmpty(); }, 10000))
                << "waited for the opener to be asked for the page";
            EXPECT_EQ(opener.Asked(), QStringList{QUrl::fromLocalFile(page).toString()});
            if (answer == 0) {
                EXPECT_FALSE(QTest::qWaitFor([&] { return !recorder_.Boxes.empty(); }, 1000))
                    << recorder_.Boxes[0].Text.toStdString();
                continue;
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder_.Boxes.empty(); }, 10000))
                << "waited for the box saying that the page could not be shown";
            ASSERT_EQ(recorder_.Boxes.size(), 1u);
            EXPECT_EQ(recorder_.Boxes[0].Text, told);
            EXPECT_EQ(recorder_.Boxes[0].Caption, "Help");
            EXPECT_EQ(recorder_.Boxes[0].Icon, MessageIcon::Information);
        }
    }
}

TEST_F(DatabaseSelectionTest, TheUtilitiesPageOpensBothDialogs)
{
    // The main window narrower than the screen and off its middle, as a user leaves it.
    window_.resize(window_.minimumSize().expandedTo(QSize(925, 700)));
    window_.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(30, 20));
    window_.show();
    const struct {
        const char* button;
        const char* text;
        const char* hint;
        QDialog* dialog;
    } cases[] = {
        {"TWDbManagement", "Find Tarnwick database", "Locate Tarnwick database", &tw_},
        {"QMDbManagement", "Find Quillmark database", "Locate Quillmark database", &qm_},
    };
    for (const auto& c : cases) {
        auto* button = window_.findChild<controls::TFcBitBtn*>(c.button);
        ASSERT_NE(button, nullptr) << c.button;
        EXPECT_EQ(button->Caption(), c.text);
        EXPECT_EQ(button->toolTip(), c.hint);
        bool shownModally = false;
        QPoint offCentre;
        tw::testing::ModalAnswers answer(c.text, [&](QWidget* modal) {
            shownModally = modal == c.dialog && c.dialog->isModal();
            offCentre = modal->frameGeometry().center() - window_.frameGeometry().center();
            c.dialog->reject();
        });
        testing::PressButton(button);
        EXPECT_TRUE(shownModally) << c.button;
        // Over the window it was opened from, not in the screen's middle; by
        // the dialog's own frame, which is not known before it shows.
        EXPECT_LE(std::abs(offCentre.x()), 4) << c.button << " " << offCentre.x();
        EXPECT_LE(std::abs(offCentre.y()), 4) << c.button << " " << offCentre.y();
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab from a field of one page leave the keys in
// the first field of the page turned to, in both database windows, never
// on the tab strip.
TEST_F(DatabaseSelectionTest, CtrlTabBothWaysLeavesTheKeysInTheTurnedPagesFirstField)
{
    for (DatabaseSelection* dialog : {static_cast<DatabaseSelection*>(&tw_), static_cast<DatabaseSelection*>(&qm_)}) {
        SCOPED_TRACE(dialog->metaObject()->className());
        dialog->Fill(0);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog)) << "waited for the dialog to be active";
        auto* pages = Child<controls::TFcPageControl>(*dialog, "PageControl");
        auto* path = Child<QLineEdit>(*dialog, "AliasPath");
        QTest::mouseClick(path, Qt::LeftButton, {}, path->rect().center());
        ASSERT_TRUE(path->hasFocus());
        QTest::keyClick(path, Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(pages->ActivePage()->objectName(), "CreateTab");
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && pages->ActivePage()->isAncestorOf(focus))
            << "the keys are on " << (focus ? focus->objectName().toStdString() : std::string("nothing"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(pages->ActivePage()->objectName(), "SelectTab");
        EXPECT_EQ(QApplication::focusWidget(), Child<QLineEdit>(*dialog, "AliasInUse"));
        dialog->hide();
    }
}

}  // namespace
}  // namespace tw::app
