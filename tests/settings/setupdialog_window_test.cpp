// The setup dialog as a new user meets it from the main window: opened by the
// Utilities tab's Setup button on the page last shown, its changes taken by
// the running program at once (balloon help, the job status texts on the Add
// / Edit / Query tab, a calendar for every resource), a refused "Log in"
// ending the program, and a password requirement kept through runs that end
// without the program's exit.
#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "app/password.h"
#include "query/querypage.h"
#include "settings/utilitiespage.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcchoicegroup.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/tabs/fcpagecontrol.h"
#include "platform/datetime/localetexts.h"
#include "sampleschedule.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"
#include "controls/status/fcstatusbar.h"
#include "support/childprocess.h"
#include "support/countedbeeps.h"
#include "support/synccountingfs.h"
#include "support/noreadoverride.h"
#include "support/typedletters.h"
#include "settings/fixedvolumes.h"
#include "settings/setupdialog.h"
#include "pressbutton.h"
#include "testapplication.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTreeWidgetItem>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <memory>
#include <set>

namespace tw::app {
namespace {

class SetupWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        locale::PinLocale("en_US");
        window.StartTimer();
        ASSERT_TRUE(window.Session().State.TablesOpen);
        examples::FillSampleSchedule(window, EncodeDate(2026, 12, 7));
        window.TabControl()->setCurrentIndex(UtilitiesPage);
        window.show();
        window.StartClock()->stop();
        QCoreApplication::processEvents();
    }

    // The dialog while it is shown: it is made for each showing.
    settings::TQMSetup& Dialog()
    {
        settings::TQMSetup* dialog = window.Features().Utilities->ShownSetupDialog();
        EXPECT_NE(dialog, nullptr) << "the setup dialog is not shown";
        return *dialog;
    }
    template <typename T = QWidget>
    T* Find(const char* name)
    {
        T* widget = Dialog().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Presses the Utilities tab's Setup button, runs what the user does in
    // the dialog, and closes it with its close box when the user left it open.
    void OpenFromUtilities(const std::function<void()>& user)
    {
        bool ran = false;
        QTimer::singleShot(0, &window, [&] {
            if (!window.Features().Utilities->ShownSetupDialog())
                return;
            ran = true;
            user();
            if (Dialog().isVisible())
                Dialog().reject();
        });
        window.Features().Utilities->Page()->findChild<controls::TFcBitBtn*>("SetupQM")->Click();
        EXPECT_TRUE(ran);
        EXPECT_EQ(window.Features().Utilities->ShownSetupDialog(), nullptr);
    }

    std::set<std::int32_t> CalendarOwners()
    {
        db::Table& calendars = window.Session().Data().CalendarTable;
        std::set<std::int32_t> owners;
        for (calendars.first(); !calendars.eof(); calendars.next())
            owners.insert(static_cast<std::int32_t>(calendars.fieldByName("CREWID").asInteger()));
        return owners;
    }

    testing::ApplicationInUse application;
    testing::FreshUser user;
    testing::Recorder recorder;
    TMainScreen window;
};

TEST_F(SetupWindowTest, TheSetupButtonOpensTheLastPageAndTheProgramTakesTheChanges)
{
    window.Session().State.HelpLevel = 0;
    OpenFromUtilities([&] {
        auto* pages = Find<controls::TFcPageControl>("GeneralSetupTabs");
        EXPECT_EQ(pages->ActivePage(), Dialog().QuickBooksSetupTab())
            << "the first time: the accounting page";
        pages->SetActivePage(Dialog().GeneralSetupTab());
        Find<controls::TFcRadioGroup>("HelpLevelSelection")->Button(1)->Click();
        EXPECT_EQ(window.Session().State.HelpLevel, 1) << "balloon help goes off at once";
    });
    OpenFromUtilities([&] {
        auto* pages = Find<controls::TFcPageControl>("GeneralSetupTabs");
        EXPECT_EQ(pages->ActivePage(), Dialog().GeneralSetupTab()) << "the page last shown";
        pages->SetActivePage(Dialog().JobStatusTab());
        Find<QLineEdit>("PendingD")->setText(" Quoted ");
        Find<controls::TFcBitBtn>("SaveJobStatusDefs")->Click();
    });
    EXPECT_EQ(window.Session().Settings.JobStatusTexts.value(5), "Quoted");
    auto* pending = window.Features().Query->Page()->findChild<controls::TFcRadioButton*>("TaskStatus5");
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->Caption(), "Quoted");
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(recorder.TerminateRequests, 0);
}

// A status name is one of the dialog's plain line edits, which keep the rule
// of every one-line field: five pasted lines go in as one, and a paste or a
// key the name (25 characters) has no room for is refused with a beep, never
// cut without a word. The name saved is the one the field shows.
// On the automatic backup page, a folder the user may pass through but not
// list is said on the dialog's status bar, as the Utilities page and the
// database dialog say it, and not on the page's line under the folders,
// which shows where the backups go; no box, and the next folder shown takes
// the words away.
TEST_F(SetupWindowTest, AFolderThatCannotBeReadIsSaidOnTheDialogsStatusBar)
{
    const QString top = QDir::cleanPath(QString::fromStdString(window.Session().State.BackupFolder));
    const QString locked = top + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    struct Readable {
        ~Readable() { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
        QString path;
    } readable{locked};
    window.Session().Flags.NoAutoBackup = false;
    QStringList boxes;
    OpenFromUtilities([&] {
        // A box over the dialog is told and closed: the next key would answer it.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&boxes] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->close();
            }
        });
        closer.start(20);
        const tw::testing::ScopedNoReadOverride asAnyUser;
        Find<controls::TFcPageControl>("GeneralSetupTabs")->SetActivePage(Dialog().AutoBackupTab());
        auto* tree = Find<controls::shell::TFcShellTree>("DirectoryListBox2");
        auto* files = Find<controls::shell::TFcShellList>("FileListBox2");
        auto* status = Find<controls::TFcStatusBar>("StatusBar");
        auto* backupStatus = Find<controls::TFcStatusBar>("BackupStatusBar");
        QTreeWidgetItem* first = tree->topLevelItem(0);
        ASSERT_NE(first, nullptr);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(first).center());
        QTest::keyClick(tree, Qt::Key_Right);
        QTest::keyClick(tree, Qt::Key_Down);
        ASSERT_TRUE(QTest::qWaitFor([&] { return files->Folder()->GetPathName() == locked; }, 5000))
            << "the list stayed at " << files->Folder()->GetPathName().toStdString();
        EXPECT_EQ(status->PanelText(0), "The folder '" + locked + "' cannot be read: Permission denied");
        EXPECT_EQ(backupStatus->PanelText(0), "Backup files go to:  " + locked);

        QTest::keyClick(tree, Qt::Key_Up);
        ASSERT_TRUE(QTest::qWaitFor([&] { return files->Folder()->GetPathName() == top; }, 5000))
            << "the list stayed at " << files->Folder()->GetPathName().toStdString();
        EXPECT_EQ(status->PanelText(0), "");
    });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(recorder.Boxes.empty());
}

TEST_F(SetupWindowTest, AStatusNameTakesPastedLinesAsOneAndRefusesWhatHasNoRoomAloud)
{
    tw::testing::CountedBeeps beeps;
    const QString full = QStringLiteral("Devis envoyé par courriel");
    ASSERT_EQ(full.size(), 25);
    struct Case {
        QString pasted;  // by Ctrl+V over the whole name, or else
        QString typed;   // key by key after it
        QString shown;
        int beeps;
    };
    const Case cases[] = {
        {QStringLiteral("Devis\n envoyé \r\n"), {}, QStringLiteral("Devis envoyé"), 0},
        // 26 characters as one line: the name stays as it was.
        {QStringLiteral("Devis envoyé\npar courriel!"), {}, QStringLiteral("Devis envoyé"), 1},
        // The name filled key by key, then two keys more: each of them beeps.
        {{}, full.mid(12) + QStringLiteral("!!"), full, 2},
    };
    OpenFromUtilities([&] {
        auto* pages = Find<controls::TFcPageControl>("GeneralSetupTabs");
        const controls::TRect tab = pages->TabRect(Dialog().JobStatusTab()->PageIndex());
        QTest::mouseClick(pages, Qt::LeftButton, {},
                          QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
        ASSERT_EQ(pages->ActivePage(), Dialog().JobStatusTab()) << "the click on the tab turned the page";
        auto* pending = Find<QLineEdit>("PendingD");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.shown.toStdString());
            beeps.count = 0;
            QTest::mouseClick(pending, Qt::LeftButton, {}, pending->rect().center());
            if (!c.pasted.isEmpty()) {
                QApplication::clipboard()->setText(c.pasted);
                QTest::keyClick(pending, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(pending, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClick(pending, Qt::Key_End);
                tw::testing::TypeLetters(pending, c.typed);
            }
            EXPECT_EQ(beeps.count, c.beeps);
            EXPECT_EQ(pending->text().toStdString(), c.shown.toStdString());
        }
        auto* save = Find<controls::TFcBitBtn>("SaveJobStatusDefs");
        QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    });
    EXPECT_EQ(window.Session().Settings.JobStatusTexts.value(5), full);
    auto* pending = window.Features().Query->Page()->findChild<controls::TFcRadioButton*>("TaskStatus5");
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->Caption(), full);
    EXPECT_TRUE(recorder.Boxes.empty());
}

// F1 opens the help of the page in front from wherever the focus is, as the
// page's Help button does: from the page control and from the first fields
// Tab reaches on the page. Ctrl+Tab turns the pages. A dialog over the main
// window says it is active while its owner still is (Qt counts the owner's
// activation for it): the keys go to the dialog once it is the active window.
TEST_F(SetupWindowTest, F1OpensTheHelpOfThePageInFront)
{
    testing::UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    constexpr int kStopsPerPage = 3;
    OpenFromUtilities([&] {
        Dialog().activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &Dialog(); }, 10000))
            << "the setup dialog never became the active window";
        ASSERT_EQ(Find<controls::TFcPageControl>("GeneralSetupTabs")->ActivePage(), Dialog().QuickBooksSetupTab());
        for (int page = 0; page < 6; ++page) {
            for (int stop = 0; stop < kStopsPerPage; ++stop) {
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                ASSERT_EQ(focus->window(), &Dialog());
                QTest::keyClick(focus, Qt::Key_F1);
                QTest::keyClick(focus, Qt::Key_Tab);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        }
    });
    QDesktopServices::unsetUrlHandler("file");
    QStringList opened;
    for (const QUrl& url : catcher.Opened)
        opened << QFileInfo(url.toLocalFile()).fileName();
    QStringList expected;
    for (const char* page : {"Setting_up_for_QB.htm", "Job_status_defs.htm", "Security.htm",
                             "email_config.htm", "Backup_config.htm", "General_setup.htm"})
        for (int stop = 0; stop < kStopsPerPage; ++stop)
            expected << QString::fromLatin1(page);
    EXPECT_EQ(opened.join(' ').toStdString(), expected.join(' ').toStdString());
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// The dialog is made for each showing, but a search for company files is
// only had again by searching again: the next showing offers what it found,
// on the volume it searched, and a click on a file still chooses it.
TEST_F(SetupWindowTest, TheCompanyFilesFoundOutliveTheDialogThatFoundThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path volume = dir.path().toStdString();
    for (const char* file : {"Books.QBW", "clients/2026/smith.qbw"}) {
        std::filesystem::create_directories((volume / file).parent_path());
        std::ofstream(volume / file) << "x";
    }
    const QString books = QString::fromStdString((volume / "Books.QBW").string());
    const QString smith = QString::fromStdString((volume / "clients/2026/smith.qbw").string());
    settings::test::FixedVolumes volumes;
    volumes.list = {{"/", "root", 64ull << 30, 20ull << 30}, {volume.string(), "Data", 8ull << 30, 3ull << 30}};
    window.Features().Utilities->UseSetupVolumes(volumes);
    const auto shownFiles = [&] {
        auto* list = Find<QListWidget>("CompanyFiles");
        QStringList files;
        for (int i = 0; list && i < list->count(); ++i)
            files.append(list->item(i)->text());
        return files;
    };
    OpenFromUtilities([&] {
        ASSERT_EQ(Find<controls::TFcPageControl>("GeneralSetupTabs")->ActivePage(), Dialog().QuickBooksSetupTab());
        // The company file is chosen by hand: automatic access unticked.
        auto* autoAccess = Find<controls::TFcCheckBox>("EnableAutoAccess");
        testing::ClickInItsWindow(autoAccess, QPoint(5, autoAccess->height() / 2));
        ASSERT_FALSE(autoAccess->Checked());
        // The data volume chosen in the drive box with the keys (shown with
        // Down, taken on leaving the box), then searched.
        auto* drives = Find<QComboBox>("DriveComboBox");
        drives->setFocus();
        QTest::keyClick(drives, Qt::Key_Down);
        QTest::keyClick(drives, Qt::Key_Tab);
        ASSERT_EQ(Dialog().Search().Drive, QString::fromStdString(volume.string()));
        auto* find = Find<controls::TFcBitBtn>("FindQBWFiles");
        testing::ClickInItsWindow(find, find->rect().center());
        EXPECT_EQ(shownFiles(), (QStringList{books, smith}));
    });
    OpenFromUtilities([&] {
        EXPECT_EQ(Dialog().Search().Drive, QString::fromStdString(volume.string())) << "the volume searched";
        EXPECT_EQ(shownFiles(), (QStringList{books, smith})) << "what it found";
        auto* list = Find<QListWidget>("CompanyFiles");
        ASSERT_NE(list, nullptr);
        testing::ClickInItsWindow(list->viewport(), list->visualItemRect(list->item(1)).center());
        EXPECT_EQ(Find<QLineEdit>("CompanyPath")->text(), smith);
    });
    EXPECT_EQ(window.Session().Settings.QBCompanyFile, smith);
    EXPECT_TRUE(recorder.Boxes.empty());
}

TEST_F(SetupWindowTest, ACalendarForEachResourceGivesEveryResourceItsRecord)
{
    ASSERT_EQ(window.Session().State.WorkCalendarMode, 0);
    std::set<std::int32_t> resources;
    db::Table& crews = window.Session().Data().CrewsTable;
    for (crews.first(); !crews.eof(); crews.next())
        resources.insert(static_cast<std::int32_t>(crews.fieldByName("CREWID").asInteger()));
    ASSERT_GE(resources.size(), 2u);
    window.Session().State.ChartRefreshNeeded = false;
    OpenFromUtilities([&] {
        Dialog()
            .findChild<controls::TFcPageControl*>("GeneralSetupTabs")
            ->SetActivePage(Dialog().GeneralSetupTab());
        Find<controls::TFcRadioGroup>("WorkCalendar")->Button(1)->Click();
        Find<controls::TFcBitBtn>("GeneralSettingsOK")->Click();
    });
    EXPECT_EQ(window.Session().State.WorkCalendarMode, 1);
    EXPECT_TRUE(window.Session().State.ChartRefreshNeeded);
    const std::set<std::int32_t> owners = CalendarOwners();
    for (std::int32_t id : resources)
        EXPECT_TRUE(owners.count(id)) << "resource " << id;
    window.Session().Data().MyCompanyTable.first();
    EXPECT_EQ(window.Session().Data().MyCompanyTable.fieldByName("PAPERO").asInteger(), 1);
}

TEST_F(SetupWindowTest, TheAccountingLinkSharesTheRunsSettingsWithTheDialog)
{
    window.Session().Settings.QBEdition = 1;
    window.Session().Settings.QBCompanyFile = "/srv/books/Shop.QBW";
    exchange::ExchangeSettings& accounting = window.Features().Utilities->AccountingSettings();
    EXPECT_EQ(accounting.QBEdition(), 1) << "before the dialog was ever shown";
    EXPECT_EQ(accounting.QBCompanyFile(), "/srv/books/Shop.QBW");
    // An exchange's edition check corrects the edition and passes.
    accounting.SetQBAccessChecked(true);
    accounting.SetQBEdition(0);
    accounting.WriteUSCAN(0);
    EXPECT_EQ(window.Session().Settings.QBEdition, 0);
    db::Table& setup = window.Session().Data().QBSetupTable;
    setup.first();
    EXPECT_EQ(setup.fieldByName("USCAN").asInteger(), 0);
    OpenFromUtilities([&] {
        EXPECT_EQ(Find<controls::TFcRadioGroup>("QuickBooksEdition")->ItemIndex(), 0);
        EXPECT_EQ(Find<QLineEdit>("CompanyPath")->text(), "/srv/books/Shop.QBW");
    });
    EXPECT_TRUE(accounting.QBAccessChecked()) << "showing the dialog keeps the check's result";
}

TEST_F(SetupWindowTest, ARefusedLogInEndsTheProgram)
{
    TPassword password;
    window.Features().Startup->SetPasswordDialog(&password);
    OpenFromUtilities([&] {
        Dialog()
            .findChild<controls::TFcPageControl*>("GeneralSetupTabs")
            ->SetActivePage(Dialog().SecurityTab());
        QTimer::singleShot(0, &password, [&] { password.reject(); });
        Find<controls::TFcBitBtn>("CallLogin")->Click();
        EXPECT_FALSE(Dialog().isVisible());
    });
    EXPECT_EQ(recorder.TerminateRequests, 1);
    EXPECT_TRUE(window.Session().State.QuitWithoutSaving);
    EXPECT_FALSE(window.Session().Flags.PasswordAccepted);
}

// Opening the setup dialog, turning every page and closing it is reading the
// settings, not saving them: no settings table is written, whichever way the
// user leaves (a save button pressed with nothing changed included). A write
// the user did not make put back what another workstation had changed
// meanwhile, and failed on a disk that only lets the settings be read.
class SetupWritesTest : public tw::testing::CountedSuite<SetupWindowTest> {
protected:
    // Writes into the files of the settings tables so far, by file name.
    static std::map<std::string, int> SettingsWrites()
    {
        std::map<std::string, int> writes;
        for (const auto& [path, count] : Counted().Writes()) {
            const std::string name =
                QFileInfo(QString::fromStdString(path)).fileName().toLower().toStdString();
            for (const char* table : {"params.", "eparams.", "qbsetup.", "mycomp."})
                if (name.rfind(table, 0) == 0)
                    writes[name] += count;
        }
        return writes;
    }
    static int CalendarWrites()
    {
        int writes = 0;
        for (const auto& [path, count] : Counted().Writes())
            if (QFileInfo(QString::fromStdString(path)).fileName().startsWith("calendar", Qt::CaseInsensitive))
                writes += count;
        return writes;
    }
    void TurnEveryPage()
    {
        auto* pages = Find<controls::TFcPageControl>("GeneralSetupTabs");
        for (int i = 0; i < pages->PageCount(); ++i) {
            const controls::TRect tab = pages->TabRect(i);
            QTest::mouseClick(pages, Qt::LeftButton, {},
                              QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
            ASSERT_EQ(pages->ActivePageIndex(), i) << "the click on tab " << i << " turned the page";
        }
    }
    void Click(const char* button)
    {
        auto* b = Find<QWidget>(button);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    std::string Stored(db::Table& table, const char* field)
    {
        table.refresh();
        table.first();
        return table.fieldByName(field).asString();
    }
    int StoredNumber(db::Table& table, const char* field)
    {
        table.refresh();
        table.first();
        return static_cast<int>(table.fieldByName(field).asInteger());
    }
};

TEST_F(SetupWritesTest, OpeningTurningThePagesAndClosingWritesNoSetting)
{
    struct Case {
        const char* leave;
        const char* page;    // the page whose button is pressed, or none
        const char* button;  // the button, or Escape
    };
    const Case cases[] = {
        {"Close", nullptr, "CloseSetup"},
        {"Escape", nullptr, nullptr},
        {"General OK", "GeneralSetupTab", "GeneralSettingsOK"},
        {"accounting OK", "QuickBooksSetupTab", "QBOk"},
        {"job status Save", "JobStatusTab", "SaveJobStatusDefs"},
        {"e-mail Save", "EMailSetupTab", "SaveEMailSettings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leave);
        const std::map<std::string, int> before = SettingsWrites();
        OpenFromUtilities([&] {
            TurnEveryPage();
            if (c.page) {
                Find<controls::TFcPageControl>("GeneralSetupTabs")
                    ->SetActivePage(Find<controls::TFcTabSheet>(c.page));
                Click(c.button);
            } else if (c.button) {
                Click(c.button);
            } else {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &Dialog(),
                                Qt::Key_Escape);
            }
            EXPECT_FALSE(Dialog().isVisible()) << "the dialog closed";
        });
        const std::map<std::string, int> after = SettingsWrites();
        for (const auto& [file, count] : after)
            EXPECT_EQ(count - (before.count(file) ? before.at(file) : 0), 0) << "writes into " << file;
    }
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// What the user does change is still written, typed key by key and the field
// left, in the forms the locale shows.
TEST_F(SetupWritesTest, WhatTheUserTypesIsStillWritten)
{
    for (const char* name : {"en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        locale::PinLocale(name);
        const QString host = QStringLiteral("smtp.%1.example").arg(QString::fromLatin1(name).left(2));
        const QString status = QStringLiteral("Quote %1").arg(QString::fromLatin1(name).left(2));
        OpenFromUtilities([&] {
            auto* pages = Find<controls::TFcPageControl>("GeneralSetupTabs");
            pages->SetActivePage(Dialog().EMailSetupTab());
            for (const auto& [edit, text] :
                 {std::pair{"DBEdit39", host}, std::pair{"DBEdit1", QStringLiteral("2525")}}) {
                auto* field = Find<QLineEdit>(edit);
                QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                tw::testing::TypeLetters(field, text);
                QTest::keyClick(field, Qt::Key_Tab);
            }
            Click("SaveEMailSettings");
        });
        EXPECT_EQ(Stored(window.Session().Data().ETable, "EMAILH"), host.toStdString());
        EXPECT_EQ(StoredNumber(window.Session().Data().ETable, "EMAILPRT"), 2525);
        OpenFromUtilities([&] {
            auto* pages = Find<controls::TFcPageControl>("GeneralSetupTabs");
            pages->SetActivePage(Dialog().JobStatusTab());
            auto* pending = Find<QLineEdit>("PendingD");
            QTest::mouseClick(pending, Qt::LeftButton, {}, pending->rect().center());
            QTest::keyClick(pending, Qt::Key_A, Qt::ControlModifier);
            tw::testing::TypeLetters(pending, status);
            QTest::keyClick(pending, Qt::Key_Tab);
            Click("SaveJobStatusDefs");
        });
        EXPECT_EQ(QString::fromStdString(Stored(window.Session().Data().ParamsTable, "PENDING")).trimmed(),
                  status);
        OpenFromUtilities([&] {
            auto* pages = Find<controls::TFcPageControl>("GeneralSetupTabs");
            pages->SetActivePage(Dialog().GeneralSetupTab());
            auto* display = Find<controls::TFcRadioGroup>("ResourceDisplay");
            const int other = display->ItemIndex() == 1 ? 0 : 1;
            QWidget* choice = display->Button(other);
            QTest::mouseClick(choice, Qt::LeftButton, {}, choice->rect().center());
            Click("GeneralSettingsOK");
            EXPECT_EQ(StoredNumber(window.Session().Data().QBSetupTable, "MATCH"), other);
        });
    }
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// The other pages filled from these tables (My company, the work calendar,
// Utilities) are looked at the same way: turning every tab of the main
// window by its tab and back writes no settings or calendar table.
TEST_F(SetupWritesTest, TurningEveryTabWritesNoSettingOrCalendar)
{
    auto* tabs = window.TabControl();
    const std::map<std::string, int> before = SettingsWrites();
    const int calendarBefore = CalendarWrites();
    ASSERT_GT(calendarBefore, 0) << "the writes of the sample's calendars are counted";
    for (int i = 0; i <= tabs->PageCount(); ++i) {
        const int index = i % tabs->PageCount();
        const controls::TRect tab = tabs->TabRect(index);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
        QCoreApplication::processEvents();
        ASSERT_EQ(tabs->ActivePageIndex(), index) << "the click on tab " << index << " turned the page";
    }
    const std::map<std::string, int> after = SettingsWrites();
    for (const auto& [file, count] : after)
        EXPECT_EQ(count - (before.count(file) ? before.at(file) : 0), 0) << "writes into " << file;
    EXPECT_EQ(CalendarWrites() - calendarBefore, 0) << "writes into the work calendars";
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// Another workstation changes the resource display and the edition while
// this one has the dialog open; the General page's OK, pressed here with
// nothing changed, leaves the other's choice in qbsetup.dbf.
TEST_F(SetupWritesTest, AnotherDesksChangeOutlivesThisDesksDialog)
{
    db::Table& setup = window.Session().Data().QBSetupTable;
    const std::string folder = setup.folderInUse();
    const int display = StoredNumber(setup, "MATCH");
    const int edition = StoredNumber(setup, "USCAN");
    OpenFromUtilities([&] {
        for (const auto& [field, value] : {std::pair{"MATCH", 1 - display}, std::pair{"USCAN", edition + 1}})
            ASSERT_EQ(tw::testing::WaitExitCode(tw::testing::SpawnTool(
                          TW_DB_TOOL, {"edit", folder, "qbsetup.dbf", "1", field, std::to_string(value)})),
                      0);
        auto* pages = Find<controls::TFcPageControl>("GeneralSetupTabs");
        pages->SetActivePage(Dialog().GeneralSetupTab());
        Click("GeneralSettingsOK");
    });
    EXPECT_EQ(StoredNumber(setup, "MATCH"), 1 - display);
    EXPECT_EQ(StoredNumber(setup, "USCAN"), edition + 1);
}

// A password requirement lasts until the user ends it on the Security page,
// through runs that end without the program's normal exit (a kill, a
// logout): each choice of the page is in params.dbf once it is saved.
class SecurityAcrossRunsTest : public ::testing::Test {
protected:
    // A run of the program on the user's folders, its password typed when asked.
    std::unique_ptr<TMainScreen> Start(const QString& typedPassword = QString())
    {
        password_ = std::make_unique<TPassword>();
        asked_ = false;
        auto window = std::make_unique<TMainScreen>();
        window->Features().Startup->SetPasswordDialog(password_.get());
        QTimer::singleShot(0, password_.get(), [this, typedPassword] {
            if (!password_->isVisible())
                return;  // not asked: the timer fires once the run is up
            asked_ = true;
            QTest::keyClicks(password_->PasswordEntry(), typedPassword);
            testing::PressButton(password_->findChild<controls::TFcBitBtn*>("Ok"));
        });
        window->StartTimer();
        EXPECT_TRUE(window->Session().State.TablesOpen);
        window->TabControl()->setCurrentIndex(UtilitiesPage);
        window->show();
        window->StartClock()->stop();
        QCoreApplication::processEvents();
        return window;
    }
    // The run ends as a kill ends it: nothing of the exit is done.
    static void Kill(std::unique_ptr<TMainScreen>& window)
    {
        window->Session().State.QuitWithoutSaving = true;
        window.reset();
    }

    // Presses Setup on the Utilities tab and, on the Security page, what the user does there.
    static void OnSecurityPage(TMainScreen& window, const std::function<void(settings::TQMSetup&)>& user)
    {
        bool ran = false;
        QTimer::singleShot(0, &window, [&] {
            settings::TQMSetup* shown = window.Features().Utilities->ShownSetupDialog();
            if (!shown)
                return;
            settings::TQMSetup& dialog = *shown;
            ran = true;
            auto* pages = dialog.findChild<controls::TFcPageControl*>("GeneralSetupTabs");
            const controls::TRect tab = pages->TabRect(dialog.SecurityTab()->PageIndex());
            testing::ClickInItsWindow(pages, QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
            EXPECT_EQ(pages->ActivePage(), dialog.SecurityTab());
            user(dialog);
            if (dialog.isVisible())
                dialog.reject();
        });
        testing::PressButton(window.Features().Utilities->Page()->findChild<controls::TFcBitBtn*>("SetupQM"));
        EXPECT_TRUE(ran);
        EXPECT_EQ(window.Features().Utilities->ShownSetupDialog(), nullptr);
    }
    static void ChooseAccess(settings::TQMSetup& dialog, int item)
    {
        // On the item's glyph, as the choice groups' own tests click.
        controls::TFcGroupButton* button =
            dialog.findChild<controls::TFcRadioGroup*>("AccessPanel")->Button(item);
        testing::ClickInItsWindow(button, QPoint(5, button->height() / 2));
    }
    static void TypeInto(settings::TQMSetup& dialog, const char* edit, const QString& text)
    {
        auto* line = dialog.findChild<QLineEdit*>(QString::fromLatin1(edit));
        testing::ClickInItsWindow(line, line->rect().center());
        QTest::keyClicks(line, text);
    }
    static void SavePassword(settings::TQMSetup& dialog, const QString& old, const QString& now)
    {
        TypeInto(dialog, "OldPassword", old);
        TypeInto(dialog, "NewPassword1", now);
        TypeInto(dialog, "NewPassword2", now);
        testing::PressButton(dialog.findChild<controls::TFcBitBtn*>("SavePassword"));
    }
    static int ShownAccess(settings::TQMSetup& dialog)
    {
        return dialog.findChild<controls::TFcRadioGroup*>("AccessPanel")->ItemIndex();
    }
    static QString PasswordMessage(settings::TQMSetup& dialog)
    {
        return dialog.findChild<QLabel*>("PasswordMsg")->text();
    }

    // params.dbf as another cursor reads it from the file.
    struct StoredSecurity {
        bool required;
        int choice;
    };
    StoredSecurity Stored()
    {
        db::Table params;
        OpenParams(params);
        return {params.fieldByName("USEPASSWD").asBoolean(), params.fieldByName("CBID1").asInteger()};
    }
    // What a killed run of an earlier release left: the requirement without its choice.
    void StoreChoiceOnly(int choice)
    {
        db::Table params;
        OpenParams(params);
        params.edit();
        params.fieldByName("CBID1").setAsInteger(choice);
        params.post();
    }
    void OpenParams(db::Table& params)
    {
        params.setFolder(user.ProgramFolder().toStdString());
        params.setTableName("params.dbf");
        params.open();
        params.first();
    }

    testing::ApplicationInUse application;
    testing::FreshUser user;
    testing::Recorder recorder;
    std::unique_ptr<TPassword> password_;
    bool asked_ = false;
};

TEST_F(SecurityAcrossRunsTest, ARequiredPasswordOutlivesRunsEndedWithoutTheExit)
{
    auto window = Start();
    EXPECT_FALSE(asked_);
    OnSecurityPage(*window, [&](settings::TQMSetup& dialog) {
        ChooseAccess(dialog, 2);
        EXPECT_EQ(PasswordMessage(dialog).toStdString(), "Password is required on startup");
        SavePassword(dialog, "", "secret");
    });
    EXPECT_TRUE(Stored().required);
    EXPECT_EQ(Stored().choice, 2) << "the choice is stored with the password";
    Kill(window);
    StoreChoiceOnly(0);

    // The next run asks for it, and the page shows the requirement and keeps it.
    window = Start("secret");
    EXPECT_TRUE(asked_);
    ASSERT_TRUE(window->Session().Flags.PasswordAccepted);
    OnSecurityPage(*window, [&](settings::TQMSetup& dialog) {
        EXPECT_EQ(ShownAccess(dialog), 2);
        EXPECT_EQ(PasswordMessage(dialog).toStdString(), "Password is required on startup");
        SavePassword(dialog, "secret", "newer");
    });
    EXPECT_TRUE(Stored().required);
    EXPECT_EQ(Stored().choice, 2);
    Kill(window);

    // Only the user's choice on the page ends it, stored by its Save.
    window = Start("newer");
    EXPECT_TRUE(asked_);
    OnSecurityPage(*window, [&](settings::TQMSetup& dialog) {
        EXPECT_EQ(ShownAccess(dialog), 2);
        ChooseAccess(dialog, 0);
        EXPECT_EQ(PasswordMessage(dialog).toStdString(), "No password is required on startup");
        testing::PressButton(dialog.findChild<controls::TFcBitBtn*>("SecuritySave"));
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_FALSE(Stored().required);
    EXPECT_EQ(Stored().choice, 0);
    Kill(window);

    window = Start();
    EXPECT_FALSE(asked_);
    EXPECT_FALSE(window->Session().Flags.PasswordRequired);
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(recorder.TerminateRequests, 0);
}

}  // namespace
}  // namespace tw::app
