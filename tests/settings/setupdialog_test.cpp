// The setup dialog's window over real settings tables, offscreen: its six
// pages and their order, Ctrl+Tab through them, the page kept between
// showings, Save on each page closing it with its setting stored, the
// controls read-only access disables, the SMTP port typed and stored, and
// the company file search run from its button. With TARNWICK_SCREENSHOTS set
// to a folder, each page leaves its picture there (docs/screenshots holds them).
#include "support/scopedhome.h"
#include "support/commandoutput.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcchoicegroup.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/edits/fcedit.h"
#include "controls/edits/pasteways.h"
#include "controls/panels/fcgroupbox.h"
#include "controls/status/fcstatusbar.h"
#include "controls/tabs/fcpagecontrol.h"
#include "controls/testapplication.h"
#include "platform/datetime/localetexts.h"
#include "settings/setupdialog.h"
#include "app/pressbutton.h"
#include "setupfixture.h"
#include "support/framedfields.h"
#include "support/typedfilename.h"
#include "support/typedletters.h"

#include <QApplication>
#include <QFontMetrics>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include "controls/data/fcdbedit.h"
#include "data/textroutines.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include "controls/shellctrls/fcshellcommandui.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"
#include "controls/shellctrls/fcopendialogs.h"
#include "controls/combos/fccombobox.h"
#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>

namespace tw::settings::testing {
namespace {

class SetupDialogTest : public SetupTest {
protected:
    void SetUp() override
    {
        controls::testing::TestApplication();
        SetupTest::SetUp();
        backups_ = dir_ / "Backups";
        std::filesystem::create_directories(backups_);
        volumes_.List = {{dir_.string(), "Data", 8ull << 30, 3ull << 30}};
        settings_.StartDrive = Q(dir_);
        settings_.BackupFolder = Q(backups_);
        settings_.PasswordAccepted = true;
        dialog_ = std::make_unique<TQMSetup>(host_, ui_, settings_,
                                             SetupTables{params_, email_, qbSetup_, company_}, volumes_);
    }
    void TearDown() override
    {
        dialog_.reset();
        SetupTest::TearDown();
    }

    static QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

    template <typename T = QWidget>
    T* Find(const char* name)
    {
        T* widget = dialog_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Click(const char* name) { Find<controls::TFcControl>(name)->Click(); }
    controls::TFcPageControl* Pages() { return Find<controls::TFcPageControl>("GeneralSetupTabs"); }

    // Shows the dialog modally, runs what the user does meanwhile, and
    // closes it with its close box when the user left it open.
    void WhileShown(const std::function<void()>& user, controls::TFcTabSheet* page = nullptr)
    {
        bool ran = false;
        QTimer::singleShot(0, dialog_.get(), [&] {
            ran = true;
            EXPECT_TRUE(dialog_->isVisible());
            user();
            if (dialog_->isVisible())
                dialog_->reject();
        });
        dialog_->ShowSetup(page);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(dialog_->isVisible());
        EXPECT_FALSE(dialog_->Logic().Shown());
    }

    // The user's mouse on a control, and on the tab of a page.
    static void ClickOn(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    void ClickTab(controls::TFcTabSheet* page)
    {
        const controls::TRect tab = Pages()->TabRect(page->PageIndex());
        QTest::mouseClick(Pages(), Qt::LeftButton, {},
                          QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
        EXPECT_EQ(Pages()->ActivePage(), page);
    }

    void PressCtrlTab(bool back = false)
    {
        const Qt::KeyboardModifiers modifiers =
            back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
        QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
    }

    std::filesystem::path backups_;
    std::unique_ptr<TQMSetup> dialog_;
};

TEST_F(SetupDialogTest, SixPagesInOrderFirstOnTheAccountingPageAndCtrlTabWalksThem)
{
    const QStringList captions{"General",  "QuickBooks", "Job status definitions",
                               "Security", "E-Mail",     "Auto backup"};
    WhileShown([&] {
        EXPECT_EQ(dialog_->windowTitle(), "Tarnwick setup");
        EXPECT_EQ(dialog_->size(), QSize(771, 546));
        ASSERT_EQ(Pages()->PageCount(), 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Pages()->Pages(i)->Caption(), captions[i]);
        EXPECT_EQ(dialog_->GeneralSetupTab()->Hint(), "General setup for Tarnwick");
        // The group on the status page holds the names given to the statuses.
        EXPECT_EQ(Find<controls::TFcGroupBox>("FcGroupBox1")->Caption(), "Job status names");
        EXPECT_EQ(Pages()->ActivePage(), dialog_->QuickBooksSetupTab());
        dialog_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        Find("EnableAutoAccess")->setFocus();
        QStringList walked;
        for (int i = 0; i < 6; ++i) {
            PressCtrlTab();
            walked << Pages()->ActivePage()->Caption();
            // The keys in the page turned to, never on the tab strip.
            EXPECT_TRUE(Pages()->ActivePage()->isAncestorOf(QApplication::focusWidget())) << "Ctrl+Tab";
        }
        EXPECT_EQ(walked,
                  (QStringList{"Job status definitions", "Security", "E-Mail", "Auto backup", "General",
                               "QuickBooks"}));
        PressCtrlTab(true);
        EXPECT_EQ(Pages()->ActivePage(), dialog_->GeneralSetupTab());
        for (int i = 0; i < 6; ++i) {
            PressCtrlTab(true);
            EXPECT_TRUE(Pages()->ActivePage()->isAncestorOf(QApplication::focusWidget())) << "Ctrl+Shift+Tab";
        }
        EXPECT_EQ(Pages()->ActivePage(), dialog_->GeneralSetupTab());
        PressCtrlTab();
        PressCtrlTab();
    });
    // Asked again while it is open (another window's button), it stays as it is.
    WhileShown([&] {
        dialog_->showMinimized();
        dialog_->ShowSetup(dialog_->AutoBackupTab());
        EXPECT_TRUE(dialog_->isVisible());
        EXPECT_FALSE(dialog_->windowState() & Qt::WindowMinimized);
        EXPECT_EQ(Pages()->ActivePage(), dialog_->JobStatusTab()) << "no second loading";
        EXPECT_EQ(host_.Showings, 2);
    });
    // Shown again without a page: the page last shown.
    WhileShown([&] { EXPECT_EQ(Pages()->ActivePage(), dialog_->JobStatusTab()); });
    WhileShown([&] { EXPECT_EQ(Pages()->ActivePage(), dialog_->EMailSetupTab()); }, dialog_->EMailSetupTab());
}

TEST_F(SetupDialogTest, ShowingLoadsTheSettingsIntoTheControlsAndChangesNone)
{
    settings_.QBEdition = 2;
    settings_.HelpLevel = 1;
    settings_.ChartHintLevel = 2;
    settings_.ShowAssignedResources = false;
    settings_.WorkCalendarMode = settings_.LastWorkCalendarMode = 1;
    settings_.ResourceDisplayMode = 1;
    settings_.JobStatusTexts = {"Won", "Done", "Busy", "-", "Lost", "Quoted"};
    const SetupSettings before = settings_;
    WhileShown([&] {
        EXPECT_EQ(Find<controls::TFcRadioGroup>("QuickBooksEdition")->ItemIndex(), 2);
        EXPECT_EQ(Find<controls::TFcRadioGroup>("HelpLevelSelection")->ItemIndex(), 1);
        EXPECT_EQ(Find<controls::TFcRadioGroup>("TaskHintLevel")->ItemIndex(), 2);
        EXPECT_FALSE(Find<controls::TFcCheckBox>("ShowResources")->Checked());
        EXPECT_EQ(Find<controls::TFcRadioGroup>("WorkCalendar")->ItemIndex(), 1);
        EXPECT_EQ(Find<controls::TFcRadioGroup>("ResourceDisplay")->ItemIndex(), 1);
        EXPECT_EQ(Find<QLineEdit>("PendingD")->text(), "Quoted");
        EXPECT_EQ(Find<QLineEdit>("AwardedD")->text(), "Won");
        EXPECT_EQ(Find<controls::TFcRadioGroup>("AccessPanel")->ItemIndex(), 0);
        EXPECT_TRUE(Find<controls::TFcCheckBox>("EnableAutoBackup")->Checked());
    });
    EXPECT_EQ(settings_.QBEdition, before.QBEdition);
    EXPECT_EQ(settings_.HelpLevel, before.HelpLevel);
    EXPECT_EQ(settings_.ChartHintLevel, before.ChartHintLevel);
    EXPECT_EQ(settings_.ShowAssignedResources, before.ShowAssignedResources);
    EXPECT_EQ(settings_.WorkCalendarMode, 1);
    EXPECT_EQ(StoredCompanyMode(), 0) << "loading the mode in force writes no calendar mode";
    EXPECT_EQ(std::count(host_.Calls.begin(), host_.Calls.end(), "recompute task ends"), 0);
    EXPECT_EQ(std::count(host_.Calls.begin(), host_.Calls.end(), "help level 1"), 0);
}

TEST_F(SetupDialogTest, SaveOnEveryPageStoresItsSettingAndClosesTheDialog)
{
    struct Case {
        const char* page;
        std::function<void()> edit;
        const char* save;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"General", [&] { Find<controls::TFcRadioGroup>("ResourceDisplay")->Button(1)->Click(); },
         "GeneralSettingsOK", [&] { EXPECT_EQ(StoredNumber("qbsetup.dbf", "MATCH"), 1); }},
        {"QuickBooks",
         [&] {
             Find<controls::TFcCheckBox>("EnableAutoAccess")->SetChecked(false);  // located by hand
             auto* files = Find<QListWidget>("CompanyFiles");
             files->addItem("/srv/books/Shop.QBW");
             files->setCurrentRow(0);
             emit files->itemClicked(files->item(0));
         },
         "QBOk", [&] { EXPECT_EQ(StoredText("qbsetup.dbf", "CPATH"), "/srv/books/Shop.QBW"); }},
        {"Job status definitions", [&] { Find<QLineEdit>("PendingD")->setText("  Quoted "); },
         "SaveJobStatusDefs", [&] { EXPECT_EQ(StoredText("params.dbf", "PENDING"), "Quoted"); }},
        {"Security", [&] { Find<controls::TFcRadioGroup>("AccessPanel")->Button(2)->Click(); },
         "SecuritySave", [&] { EXPECT_TRUE(StoredFlag("params.dbf", "USEPASSWD")); }},
        {"E-Mail", [&] { QTest::keyClicks(Find<QLineEdit>("DBEdit39"), "mail.example.com"); }, "SaveEMailSettings",
         [&] {
             EXPECT_EQ(StoredText("eparams.dbf", "EMAILH"), "mail.example.com");
             EXPECT_EQ(settings_.Email.Host, "mail.example.com");
         }},
        {"Auto backup", [] {}, "SaveBackupFolder",
         [&] { EXPECT_EQ(StoredText("params.dbf", "BUDIR"), backups_.string()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        WhileShown([&] {
            for (int i = 0; i < Pages()->PageCount(); ++i)
                if (Pages()->Pages(i)->Caption() == QLatin1String(c.page))
                    Pages()->SetActivePageIndex(i);
            c.edit();
            Click(c.save);
            EXPECT_FALSE(dialog_->isVisible()) << "Save closes the dialog";
        });
        c.check();
    }
    EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(SetupDialogTest, ReadOnlyAccessDisablesTheControlsThatChangeTheDatabase)
{
    settings_.ReadOnlyAccess = true;
    settings_.PasswordAccepted = false;  // the access choice cannot be relaxed: its text stays
    settings_.QBManualCompanyFile = 1;
    WhileShown([&] {
        for (const char* name : {"EnableAutoAccess", "CompanyFile", "TestQBAccess", "AccessPanel",
                                 "QuickBooksEdition", "WorkCalendar", "SaveJobStatusDefs", "InstallQBAccess"})
            EXPECT_FALSE(Find(name)->isEnabled()) << name;
        EXPECT_EQ(Find<QLabel>("ReadOnlyMsg")->text(), "This Tarnwick cannot change the database");
        EXPECT_TRUE(Find("CallLogin")->isEnabled());
        EXPECT_TRUE(Find("PasswordSetupPanel")->isEnabled());
    });
    settings_.ReadOnlyAccess = false;
    settings_.PasswordAccepted = true;
    WhileShown([&] {
        EXPECT_TRUE(Find("CompanyFile")->isEnabled()) << "automatic access is off";
        EXPECT_TRUE(Find("WorkCalendar")->isEnabled());
        EXPECT_EQ(Find<QLabel>("ReadOnlyMsg")->text(), "This Tarnwick is allowed to change the schedule");
    });
}

// The company file's path is a read-only framed edit whose frame follows the
// focus: focused, it shows its focus colour and the hot frame. Enter leaves
// the focus where it is (the dialog sets no Enter-as-Tab).
TEST_F(SetupDialogTest, TheCompanyPathIsAReadOnlyFramedEditWithAHotTrackedFrame)
{
    settings_.QBManualCompanyFile = 1;  // the path is chosen by hand: its field is enabled
    WhileShown([&] {
        dialog_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        auto* path = Find<controls::TFcEdit>("CompanyPath");
        ASSERT_NE(path, nullptr);
        ASSERT_TRUE(path->isEnabled());
        EXPECT_TRUE(path->isReadOnly());
        EXPECT_TRUE(path->FrameVisible());
        EXPECT_TRUE(path->FrameHotTrack());
        EXPECT_FALSE(path->TabOnEnter());
        QWidget* elsewhere = Find("EnableAutoAccess");
        tw::testing::ExpectColoursFollowTheFocus({path}, elsewhere);
        EXPECT_FALSE(path->Framing().Hot());
        path->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), path);
        EXPECT_TRUE(path->Framing().Hot());
        QTest::keyClick(path, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), path);
        EXPECT_TRUE(dialog_->isVisible());
        elsewhere->setFocus();
        QApplication::processEvents();
        EXPECT_FALSE(path->Framing().Hot());
    });
}

TEST_F(SetupDialogTest, TypedMailFieldsReachTheFileOnlyBySaveOrASwitch)
{
    const auto type = [&](const char* name, const QString& text) {
        auto* edit = Find<controls::TFcDBEdit>(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        EXPECT_EQ(edit->text(), text);
    };
    const std::string before = StoredText("eparams.dbf", "EMAILH");
    // Closing without Save drops what was typed.
    WhileShown([&] {
        type("DBEdit39", "smtp.closed.example");
        Find("DBEdit37")->setFocus();
        EXPECT_EQ(StoredText("eparams.dbf", "EMAILH"), before);
    });
    EXPECT_EQ(StoredText("eparams.dbf", "EMAILH"), before);
    EXPECT_EQ(email_.state(), db::Table::State::Browse);

    // A switch posts the typed fields; closing afterwards keeps them.
    WhileShown([&] {
        EXPECT_EQ(Find<QLineEdit>("DBEdit39")->text(), QString::fromStdString(before));
        type("DBEdit39", "smtp.switch.example");
        type("DBEdit37", "office@switch.example");
        EXPECT_NE(StoredText("eparams.dbf", "EMAILH"), "smtp.switch.example");
        Find<controls::TFcCheckBox>("UseAuth")->SetChecked(!Find<controls::TFcCheckBox>("UseAuth")->Checked());
        EXPECT_EQ(StoredText("eparams.dbf", "EMAILH"), "smtp.switch.example");
        EXPECT_EQ(StoredText("eparams.dbf", "EMAILFR"), "office@switch.example");
    });
    EXPECT_EQ(StoredText("eparams.dbf", "EMAILH"), "smtp.switch.example");

    // Save posts them and hands them to the program.
    WhileShown([&] {
        type("DBEdit38", "clerk");
        EXPECT_NE(StoredText("eparams.dbf", "EMAILUID"), "clerk");
        Click("SaveEMailSettings");
    });
    EXPECT_EQ(StoredText("eparams.dbf", "EMAILUID"), "clerk");
    EXPECT_EQ(settings_.Email.Host, "smtp.switch.example");
    EXPECT_TRUE(ui_.Messages.empty());
}

// A keyboard user leaves by Tab to the Close button and Space, as by Escape:
// the mail typed and not saved is dropped, and the dialog is shown again
// afterwards. Escape from the button closes it too.
TEST_F(SetupDialogTest, TheCloseButtonIsReachedByTabAndClosesAsEscapeDoes)
{
    const std::string before = StoredText("eparams.dbf", "EMAILH");
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Escape}) {
        WhileShown(
            [&] {
                auto* host = Find<controls::TFcDBEdit>("DBEdit39");
                host->setFocus();
                QTest::keyClick(host, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(host, "smtp.left.example");
                auto* close = Find<controls::TFcBitBtn>("CloseSetup");
                ASSERT_EQ(close->Caption(), "Close");
                for (int tabs = 0; tabs < 60 && dialog_->focusWidget() != close; ++tabs)
                    QTest::keyClick(dialog_->focusWidget(), Qt::Key_Tab);
                ASSERT_EQ(dialog_->focusWidget(), close) << "Tab never reaches Close";
                QTest::keyClick(close, key);
                EXPECT_FALSE(dialog_->isVisible()) << "the key on Close left the dialog open";
            },
            dialog_->EMailSetupTab());
        EXPECT_EQ(StoredText("eparams.dbf", "EMAILH"), before);
        EXPECT_EQ(email_.state(), db::Table::State::Browse);
    }
    EXPECT_TRUE(ui_.Messages.empty());
}

// EMAILPRT as another dBase reader (python3-dbfread) reads it.
std::string PortAsDbfreadReadsIt(const std::filesystem::path& folder)
{
    const std::filesystem::path script = folder / "readport.py";
    std::ofstream(script) << "import sys\nfrom dbfread import DBF\n"
                             "print(next(iter(DBF(sys.argv[1], char_decode_errors='strict')))['EMAILPRT'])\n";
    const std::string command =
        "/usr/bin/python3 " + script.string() + " " + (folder / "eparams.dbf").string() + " 2>&1";
    std::string output = tw::testing::CommandOutput(command);
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

// Every port a mail server may listen on is typed into the port's edit, saved
// and read back by the program and by another dBase reader. A text that is
// no port gets the port message, never the table engine's, as the edit is
// left and again at each Save, in the status bar with the keys put back in
// the port (a box there took the keys typed on), and what was stored stays.
TEST_F(SetupDialogTest, EveryPortFromOneTo65535IsStoredAndAnyOtherTextGetsThePortMessage)
{
    const struct {
        const char* typed;
        int stored;  // 0: refused
        bool pasted = false;  // letters cannot be typed into the edit: it takes them only pasted
    } cases[] = {
        {"1", 1},         {"25", 25},       {"587", 587},    {"32767", 32767}, {"32768", 32768},
        {"40000", 40000}, {"65535", 65535}, {"0", 0},        {"65536", 0},     {"-25", 0},
        {"2-5", 0},
    };
    std::vector<std::string> dataErrors;  // what the edits would show in a box of their own
    controls::SetDataErrorHandler([&](QWidget*, const std::exception& e) { dataErrors.push_back(e.what()); });
    for (const char* localeName : {"en_US", "de_DE"}) {
        locale::PinLocale(localeName);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(localeName) + " " + c.typed);
            const std::string portMessage =
                "\"" + std::string(c.typed) + "\" is not an SMTP port number (1 to 65535)";
            const std::int64_t before = StoredNumber("eparams.dbf", "EMAILPRT");
            ui_.Messages.clear();
            WhileShown([&] {
                dialog_->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
                ClickTab(dialog_->EMailSetupTab());
                auto* port = Find<controls::TFcDBEdit>("DBEdit1");
                ClickOn(port);
                QTest::keyClick(port, Qt::Key_End);
                for (int i = 0; i < 6; ++i)
                    QTest::keyClick(port, Qt::Key_Backspace);
                if (c.pasted) {
                    QGuiApplication::clipboard()->setText(QString::fromLatin1(c.typed));
                    QTest::keyClick(port, Qt::Key_V, Qt::ControlModifier);
                } else {
                    for (const char* key = c.typed; *key; ++key)
                        QTest::keyClick(port, *key);
                }
                EXPECT_EQ(port->text(), c.typed);
                QTest::keyClick(port, Qt::Key_Tab);
                if (c.stored == 0) {
                    // Said in the dialog's status bar, not in a box the next key would answer;
                    // the Tab goes on and the port stays marked to mend.
                    EXPECT_TRUE(ui_.Messages.empty()) << ui_.MessagesText();
                    const QString said = Find<controls::TFcStatusBar>("StatusBar")->PanelText(0);
                    EXPECT_TRUE(said.contains(QString::fromStdString(portMessage))) << said.toStdString();
                    EXPECT_NE(QApplication::focusWidget(), port) << "the Tab went on";
                    EXPECT_EQ(port->text(), c.typed);
                    EXPECT_TRUE(port->toolTip().startsWith(QStringLiteral("Not saved: ")));
                } else {
                    EXPECT_TRUE(ui_.Messages.empty()) << ui_.Messages.front().text;
                }
                app::testing::PressButton(Find<controls::TFcBitBtn>("SaveEMailSettings"));
                EXPECT_EQ(dialog_->isVisible(), c.stored == 0) << "Save closes the dialog";
                if (c.stored == 0) {
                    const QString again = Find<controls::TFcStatusBar>("StatusBar")->PanelText(0);
                    EXPECT_TRUE(again.contains(QString::fromStdString(portMessage))) << again.toStdString();
                    EXPECT_EQ(QApplication::focusWidget(), port) << "Save put the keys back in the port";
                    EXPECT_EQ(port->selectedText().toStdString(), c.typed);
                    EXPECT_TRUE(controls::MarkedUnsaved(port));
                }
            });
            EXPECT_TRUE(dataErrors.empty()) << dataErrors.front();
            if (c.stored != 0) {
                EXPECT_TRUE(ui_.Messages.empty()) << ui_.Messages.front().text;
                EXPECT_EQ(StoredNumber("eparams.dbf", "EMAILPRT"), c.stored);
                EXPECT_EQ(PortAsDbfreadReadsIt(dir_), std::to_string(c.stored));
                EXPECT_EQ(settings_.Email.SmtpPort, c.stored);
            } else {
                EXPECT_TRUE(ui_.Messages.empty()) << ui_.Messages.front().text;
                EXPECT_EQ(StoredNumber("eparams.dbf", "EMAILPRT"), before) << "what was stored stays";
            }
            dataErrors.clear();
        }
    }
    controls::SetDataErrorHandler(nullptr);
    locale::PinLocale("en_US");
}

// A port pasted or dropped into its edit meets the keys' rules: letters are
// refused whole as the paste comes, said in the dialog's status bar, and
// the edit keeps what the user left in it (Escape shows the stored port
// again); a port copied with blanks or a line break around it is stored.
// Before, "smtp" went in and was refused only at the leave.
TEST_F(SetupDialogTest, APastedPortIsTakenAsTypedOrRefusedAsItComes)
{
    using controls::testing::kPasteWays;  // Ctrl+V, Shift+Insert, the menu, a drop
    const struct {
        const char* locale;
        const controls::testing::PasteWay& way;
        const char* pasted;
        int stored;  // 0: refused
    } cases[] = {
        {"en_US", kPasteWays[0], " 587\n", 587}, {"en_US", kPasteWays[1], "smtp", 0},
        {"en_US", kPasteWays[2], "2525 ", 2525},  {"en_US", kPasteWays[3], "25abc", 0},
        {"de_DE", kPasteWays[0], "25abc", 0},     {"de_DE", kPasteWays[1], "2525 ", 2525},
        {"de_DE", kPasteWays[2], "smtp", 0},      {"de_DE", kPasteWays[3], " 587\n", 587},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.way.name + " \"" + c.pasted + "\"");
        locale::PinLocale(c.locale);
        const std::int64_t before = StoredNumber("eparams.dbf", "EMAILPRT");
        WhileShown([&] {
            dialog_->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
            ClickTab(dialog_->EMailSetupTab());
            auto* port = Find<controls::TFcDBEdit>("DBEdit1");
            ClickOn(port);
            QTest::keyClick(port, Qt::Key_End);
            for (int i = 0; i < 6; ++i)
                QTest::keyClick(port, Qt::Key_Backspace);
            auto* bar = Find<controls::TFcStatusBar>("StatusBar");
            bar->SetPanelText(0, QString());
            c.way.bring(port, QString::fromLatin1(c.pasted));
            const std::string said =
                c.stored ? std::string() : "Not pasted: \"" + std::string(c.pasted) + "\" is not a number";
            EXPECT_EQ(bar->PanelText(0).toStdString(), said);
            EXPECT_EQ(port->text().toStdString(), c.stored ? std::to_string(c.stored) : std::string());
            if (!c.stored)
                QTest::keyClick(port, Qt::Key_Escape);
            QTest::keyClick(port, Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), port) << "the Tab went on";
            app::testing::PressButton(Find<controls::TFcBitBtn>("SaveEMailSettings"));
            EXPECT_FALSE(dialog_->isVisible()) << "Save closes the dialog";
        });
        EXPECT_TRUE(ui_.Messages.empty()) << ui_.MessagesText();
        const std::int64_t stored = c.stored ? c.stored : before;
        EXPECT_EQ(StoredNumber("eparams.dbf", "EMAILPRT"), stored);
        if (c.stored) {
            EXPECT_EQ(PortAsDbfreadReadsIt(dir_), std::to_string(stored));
        }
    }
    locale::PinLocale("en_US");
}

// A password change typed key by key on the Security page and refused as
// "Save password" is pressed: the refusal is said in the status bar, not in
// a box (the keys typed on answered it), the entry at fault keeps what was
// typed, marked "Not saved", with the keys back in it and its text
// selected: the password typed straight on replaces it and is stored.
TEST_F(SetupDialogTest, ARefusedPasswordEntryTakesTheKeysTypedStraightOn)
{
    const struct {
        const char* Old;
        const char* New1;
        const char* New2;
        const char* Entry;    // refused
        const char* Refusal;
        const char* Mended;   // typed straight on over the refused entry
    } cases[] = {
        {"Secret", "newer", "newer", "OldPassword", "Old password is incorrect", "secret"},
        {"secret", "newer", "newest", "NewPassword2", "New passwords do not match", "newer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Refusal);
        Write(params_, [](db::Table& t) {
            t.fieldByName("PASSWORD").setAsString(data::SwapPasswordLetters("secret"));
        });
        ui_.Messages.clear();
        WhileShown([&] {
            dialog_->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
            ClickTab(dialog_->SecurityTab());
            auto* old = Find<QLineEdit>("OldPassword");
            ClickOn(old);
            ASSERT_EQ(QApplication::focusWidget(), old);
            const auto type = [](const char* keys) {
                for (const char* key = keys; *key; ++key)
                    QTest::keyClick(QApplication::focusWidget(), *key);
            };
            type(c.Old);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            type(c.New1);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            type(c.New2);
            auto* save = Find<controls::TFcBitBtn>("SavePassword");
            ClickOn(save);
            EXPECT_TRUE(ui_.Messages.empty()) << ui_.MessagesText();
            EXPECT_EQ(Find<controls::TFcStatusBar>("StatusBar")->PanelText(0), c.Refusal);
            auto* refused = Find<QLineEdit>(c.Entry);
            ASSERT_EQ(QApplication::focusWidget(), refused) << "the keys go back to the refused entry";
            EXPECT_TRUE(controls::MarkedUnsaved(refused));
            EXPECT_EQ(StoredText("params.dbf", "PASSWORD"), data::SwapPasswordLetters("secret"));
            type(c.Mended);
            EXPECT_EQ(refused->text(), c.Mended);
            EXPECT_FALSE(controls::MarkedUnsaved(refused)) << "typed over, the entry is a new one";
            ClickOn(save);
            EXPECT_TRUE(ui_.Messages.empty()) << ui_.MessagesText();
            EXPECT_EQ(Find<controls::TFcStatusBar>("StatusBar")->PanelText(0), "New password accepted");
        });
        EXPECT_EQ(StoredText("params.dbf", "PASSWORD"), data::SwapPasswordLetters("newer"));
    }
}

// A status name typed with a letter params.dbf has no code for, Save pressed
// at once: the write failed in a box the next key answered, and the program
// took the names all the same, said "saved" and closed. Now the name is
// refused on the status bar, stays marked, takes the keys typed straight on,
// and nothing changes until a name that can be kept is saved.
TEST_F(SetupDialogTest, AStatusNameThatCannotBeKeptIsRefusedAndTakesTheKeysTypedOn)
{
    const QStringList before = settings_.JobStatusTexts;
    const std::string stored = StoredText("params.dbf", "CLOSED");
    WhileShown([&] {
        dialog_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        ClickTab(dialog_->JobStatusTab());
        auto* closed = Find<QLineEdit>("ClosedD");
        ClickOn(closed);
        ASSERT_EQ(QApplication::focusWidget(), closed);
        QTest::keyClick(closed, Qt::Key_A, Qt::ControlModifier);
        tw::testing::TypeLetters(closed, QStringLiteral("Erledigt \u2713"));
        ClickOn(Find<controls::TFcBitBtn>("SaveJobStatusDefs"));
        EXPECT_TRUE(ui_.Messages.empty()) << ui_.MessagesText();
        EXPECT_TRUE(dialog_->isVisible()) << "the dialog stays open to mend the name";
        const QString said = Find<controls::TFcStatusBar>("StatusBar")->PanelText(0);
        EXPECT_TRUE(said.contains(QStringLiteral("\"Erledigt \u2713\" cannot be kept"))) << said.toStdString();
        EXPECT_EQ(closed->text(), QStringLiteral("Erledigt \u2713"));
        EXPECT_TRUE(controls::MarkedUnsaved(closed));
        ASSERT_EQ(QApplication::focusWidget(), closed) << "the keys go back to the refused name";
        EXPECT_EQ(settings_.JobStatusTexts, before);
        EXPECT_TRUE(host_.AppliedTexts.isEmpty());
        EXPECT_EQ(StoredText("params.dbf", "CLOSED"), stored);

        tw::testing::TypeLetters(QApplication::focusWidget(), QStringLiteral("Erledigt"));
        EXPECT_EQ(closed->text(), QStringLiteral("Erledigt"));
        EXPECT_FALSE(controls::MarkedUnsaved(closed)) << "typed over, the name is a new one";
        ClickOn(Find<controls::TFcBitBtn>("SaveJobStatusDefs"));
    });
    EXPECT_EQ(StoredText("params.dbf", "CLOSED"), "Erledigt");
    EXPECT_EQ(settings_.JobStatusTexts.value(1), QStringLiteral("Erledigt"));
    EXPECT_TRUE(ui_.Messages.empty()) << ui_.MessagesText();
}

// A mail setting typed with a letter eparams.dbf has no code for, Save
// pressed at once: refused on the status bar, never in a box the next key
// answers; the edit keeps the text marked with the keys back in it, the
// record and the program's settings keep what they had, and the text typed
// over it is saved.
TEST_F(SetupDialogTest, AMailSettingThatCannotBeKeptIsRefusedAndTakesTheKeysTypedOn)
{
    Write(email_, [](db::Table& t) {
        t.fieldByName("EMAILUA").setAsBoolean(true);
        t.fieldByName("EMAILUO").setAsBoolean(false);
    });
    const struct {
        const char* Edit;
        const char* Field;
        QString Refused;
        QString Mended;
    } cases[] = {
        {"DBEdit39", "EMAILH", QStringLiteral("smtp.\u4f8b\u3048.jp"), QStringLiteral("smtp.example.jp")},
        {"DBEdit38", "EMAILUID", QStringLiteral("\u041f\u0451\u0442\u0440"), QStringLiteral("Pjotr")},
        {"DBEdit43", "EMAILPW", QStringLiteral("key\u2713"), QStringLiteral("key")},
        {"DBEdit37", "EMAILFR", QStringLiteral("b\u00fcro@\u0444\u0438\u0440\u043c\u0430.de"),
         QStringLiteral("b\u00fcro@firma.de")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Edit);
        const std::string stored = StoredText("eparams.dbf", c.Field);
        ui_.Messages.clear();
        WhileShown([&] {
            dialog_->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
            ClickTab(dialog_->EMailSetupTab());
            auto* edit = Find<QLineEdit>(c.Edit);
            ClickOn(edit);
            ASSERT_EQ(QApplication::focusWidget(), edit);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            tw::testing::TypeLetters(edit, c.Refused);
            ClickOn(Find<controls::TFcBitBtn>("SaveEMailSettings"));
            EXPECT_TRUE(ui_.Messages.empty()) << ui_.MessagesText();
            EXPECT_TRUE(dialog_->isVisible()) << "the dialog stays open to mend the setting";
            const QString said = Find<controls::TFcStatusBar>("StatusBar")->PanelText(0);
            EXPECT_TRUE(said.contains(QStringLiteral("cannot be kept"))) << said.toStdString();
            EXPECT_EQ(edit->text(), c.Refused);
            EXPECT_TRUE(controls::MarkedUnsaved(edit));
            ASSERT_EQ(QApplication::focusWidget(), edit) << "the keys go back to the refused setting";
            EXPECT_EQ(StoredText("eparams.dbf", c.Field), stored);
            // A switch clicked meanwhile posts the record too: the same refusal.
            auto* outlook = Find<controls::TFcCheckBox>("SelectOutlook");
            ClickOn(outlook);
            EXPECT_TRUE(ui_.Messages.empty()) << ui_.MessagesText();
            EXPECT_EQ(edit->text(), c.Refused);
            EXPECT_TRUE(controls::MarkedUnsaved(edit));
            EXPECT_EQ(StoredText("eparams.dbf", c.Field), stored);
            ClickOn(outlook);
            ClickOn(edit);

            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            tw::testing::TypeLetters(QApplication::focusWidget(), c.Mended);
            EXPECT_EQ(edit->text(), c.Mended);
            ClickOn(Find<controls::TFcBitBtn>("SaveEMailSettings"));
        });
        EXPECT_EQ(QString::fromStdString(StoredText("eparams.dbf", c.Field)), c.Mended);
        EXPECT_TRUE(ui_.Messages.empty()) << ui_.MessagesText();
    }
    EXPECT_EQ(settings_.Email.Host, "smtp.example.jp");
    EXPECT_EQ(settings_.Email.From, QStringLiteral("b\u00fcro@firma.de"));
}

TEST_F(SetupDialogTest, TheOutlookSwitchAndTheHelpButtonsActAtOnce)
{
    WhileShown([&] {
        // A tick from code raises the box's click, as the user's does.
        Find<controls::TFcCheckBox>("UseAuth")->SetChecked(true);
        EXPECT_TRUE(Find("DBEdit38")->isEnabled());
        Find<controls::TFcCheckBox>("SelectOutlook")->SetChecked(true);
        for (const char* name : {"DBEdit39", "DBEdit1", "DBEdit38", "DBEdit43", "DBEdit37", "UseAuth"})
            EXPECT_FALSE(Find(name)->isEnabled()) << name;
        EXPECT_TRUE(Find("OutlookPath")->isEnabled());
        EXPECT_TRUE(StoredFlag("eparams.dbf", "EMAILUO"));
        EXPECT_TRUE(StoredFlag("eparams.dbf", "EMAILUA"));
        for (const char* help : {"GeneralSetupHelp", "QuickBooksHelp", "JobStatusHelp", "SecurityHelp",
                                 "SaveEMailHelp", "AutoBackupHelp"})
            Click(help);
        EXPECT_TRUE(dialog_->isVisible());
    });
    EXPECT_EQ(host_.HelpPages,
              (QStringList{"General_setup.htm", "Setting_up_for_QB.htm", "Job_status_defs.htm",
                           "Security.htm", "email_config.htm", "Backup_config.htm"}));
}

// The mail switch keeps its stored name and caption, but here it hands the
// message to the desktop's mail program: the hint the mouse brings up says so.
TEST_F(SetupDialogTest, TheOutlookSwitchsHintSaysWhatItDoesOnThisSystem)
{
    WhileShown([&] {
        ClickTab(Find<controls::TFcTabSheet>("EMailSetupTab"));
        auto* box = Find<controls::TFcCheckBox>("SelectOutlook");
        const QPoint at = box->rect().center();
        QTest::mouseMove(box, at);
        QHelpEvent hover(QEvent::ToolTip, at, box->mapToGlobal(at));
        QApplication::sendEvent(box, &hover);
        ASSERT_TRUE(QToolTip::isVisible());
        const QString hint = QToolTip::text();
        QToolTip::hideText();
        EXPECT_TRUE(hint.contains("desktop's mail program")) << hint.toStdString();
        EXPECT_TRUE(hint.contains("xdg-email")) << hint.toStdString();
        EXPECT_EQ(box->Caption(), "Use Microsoft Outlook to send e-mail");
    });
}

// With automatic access the company file controls are greyed; a note beside
// the switch says why and how to reach them, and goes once they are in use.
TEST_F(SetupDialogTest, GreyedCompanyFileControlsSayWhy)
{
    settings_.QBManualCompanyFile = 0;
    WhileShown([&] {
        ClickTab(Find<controls::TFcTabSheet>("QuickBooksSetupTab"));
        ASSERT_FALSE(Find("BrowseToQBWFile")->isEnabledTo(dialog_.get()));
        const QString why = "The company file is found automatically; untick to locate it yourself";
        QLabel* note = nullptr;
        for (QLabel* label : Find("QuickBooksSetupTab")->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == why)
                note = label;
        ASSERT_NE(note, nullptr) << "no visible note says why the controls are greyed";
        const QRect room = note->contentsRect();
        EXPECT_LE(QFontMetrics(note->font()).boundingRect(room, Qt::TextWordWrap, why).height(), room.height());
        if (const char* folder = std::getenv("TARNWICK_SCREENSHOTS"))
            dialog_->grab().save(QString::fromLocal8Bit(folder) + "/setup-quickbooks-automatic.png");

        auto* automatic = Find<controls::TFcCheckBox>("EnableAutoAccess");
        ClickOn(automatic);
        EXPECT_TRUE(Find("BrowseToQBWFile")->isEnabledTo(dialog_.get()));
        EXPECT_FALSE(note->isVisible());
        ClickOn(automatic);
        EXPECT_TRUE(note->isVisible());
    });
}

TEST_F(SetupDialogTest, FindAllCompanyFilesListsTheVolumesFilesFromItsWorker)
{
    for (const char* file : {"Books.QBW", "clients/2026/smith.qbw"}) {
        std::filesystem::create_directories((dir_ / file).parent_path());
        std::ofstream(dir_ / file) << "x";
    }
    settings_.QBManualCompanyFile = 1;
    WhileShown(
        [&] {
            Click("FindQBWFiles");
            auto* files = Find<QListWidget>("CompanyFiles");
            ASSERT_EQ(files->count(), 2);
            EXPECT_EQ(files->item(0)->text(), Q(dir_ / "Books.QBW"));
            EXPECT_EQ(dialog_->findChild<QDialog*>("CompanyFileSearch"), nullptr)
                << "the progress window is gone";
        },
        dialog_->QuickBooksSetupTab());
    EXPECT_EQ(view_.Status, "(untouched)") << "the recording view is not the window's";
}

// A search left to finish says what it found: its worker ending is no Stop.
TEST_F(SetupDialogTest, AFinishedSearchSaysWhatItFoundOnTheStatusBar)
{
    settings_.QBManualCompanyFile = 1;
    const QString drive = Q(dir_);
    const struct {
        const char* volume;
        std::vector<const char*> files;
        QString status;
    } cases[] = {
        {"an empty volume", {}, "No QuickBooks company files found on drive " + drive},
        {"two company files",
         {"Books.QBW", "clients/2026/smith.qbw"},
         "2 QuickBooks company files found on drive " + drive + ".  Left-click a file and click Save"},
    };
    WhileShown(
        [&] {
            auto* find = Find<controls::TFcBitBtn>("FindQBWFiles");
            auto* status = Find<controls::TFcStatusBar>("StatusBar");
            for (const auto& c : cases) {
                SCOPED_TRACE(c.volume);
                for (const char* file : c.files) {
                    std::filesystem::create_directories((dir_ / file).parent_path());
                    std::ofstream(dir_ / file) << "x";
                }
                app::testing::PressButton(find);
                EXPECT_EQ(dialog_->findChild<QDialog*>("CompanyFileSearch"), nullptr) << "the search ended";
                EXPECT_EQ(Find<QListWidget>("CompanyFiles")->count(), static_cast<int>(c.files.size()));
                EXPECT_EQ(status->PanelText(0).toStdString(), c.status.toStdString());
            }
        },
        dialog_->QuickBooksSetupTab());
}

TEST_F(SetupDialogTest, StopEndsTheSearchAndSaysSo)
{
    std::filesystem::create_directories(dir_ / "a" / "b");
    settings_.QBManualCompanyFile = 1;
    WhileShown(
        [&] {
            // The user presses Stop in the search's window as soon as it shows.
            QTimer::singleShot(0, dialog_.get(), [&] {
                auto* progress = dialog_->findChild<QDialog*>("CompanyFileSearch");
                ASSERT_NE(progress, nullptr);
                EXPECT_TRUE(progress->isVisible());
                EXPECT_TRUE(
                    progress->findChild<QLabel*>("SearchProgressText")->text().startsWith("Searching "));
                progress->findChild<controls::TFcBitBtn*>("StopSearch")->Click();
            });
            Click("FindQBWFiles");
            EXPECT_TRUE(dialog_->isVisible()) << "the setup dialog stays open";
            EXPECT_TRUE(
                Find<controls::TFcStatusBar>("StatusBar")->PanelText(0).startsWith("Search stopped: "));
        },
        dialog_->QuickBooksSetupTab());
}

// The folder tree shows the backup folder itself, chosen, with what lies
// under it: an empty backup folder is one node, not a blank tree beside the
// list of its files.
TEST_F(SetupDialogTest, TheFolderTreeShowsTheBackupFolderItselfAsItsTopNode)
{
    std::ofstream(backups_ / "tarnwick-2026-12-04.zip") << "x";
    WhileShown(
        [&] {
            auto* tree = Find<controls::shell::TFcShellTree>("DirectoryListBox2");
            auto* list = Find<controls::shell::TFcShellList>("FileListBox2");
            const controls::TFcTreeNode top = tree->FirstRoot();
            ASSERT_TRUE(top);
            EXPECT_EQ(top.Text(), "Backups");
            EXPECT_EQ(tree->GetSelected(), top);
            ASSERT_EQ(list->Items().Count(), 1);
            EXPECT_EQ(list->Items().Item(0)->Caption, "tarnwick-2026-12-04.zip");
            // A folder made under it shows under the node once the tree hears of it, and choosing
            // it moves the list there.
            std::filesystem::create_directories(backups_ / "Old");
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    tree->Synchronize(false);
                    return top.Count() == 1;
                },
                5000));
            const controls::TFcTreeNode old = top.Child(0);
            EXPECT_EQ(old.Text(), "Old");
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(old.Item()).center());
            EXPECT_EQ(list->Folder()->GetPathName(), Q(backups_ / "Old"));
            EXPECT_EQ(list->Items().Count(), 0);
        },
        dialog_->AutoBackupTab());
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

// The backup pickers' menus change the disk and the dialog follows: a folder
// renamed in the tree keeps being the backup folder under its new name, and
// a backup deleted from the list leaves it.
TEST_F(SetupDialogTest, ABackupFolderRenamedOrABackupDeletedThroughTheMenusShowsAtOnce)
{
    std::filesystem::create_directories(backups_ / "Old");
    std::ofstream(backups_ / "Old" / "tarnwick-2026-11-30.zip") << "x";
    RecordingTrash trash;
    QString choose;
    QStringList asked;
    const auto track = [&](QMenu* menu, QPoint) {
        for (QAction* a : menu->actions())
            if (a->text() == choose)
                return a->data().toInt();
        return 0;
    };
    WhileShown(
        [&] {
            auto* tree = Find<controls::shell::TFcShellTree>("DirectoryListBox2");
            auto* list = Find<controls::shell::TFcShellList>("FileListBox2");
            auto* status = Find<controls::TFcStatusBar>("BackupStatusBar");
            for (controls::shell::ShellCommandHooks* hooks : {&tree->Commands, &list->Commands}) {
                hooks->TrackMenu = track;
                hooks->Trash = &trash;
                hooks->Confirm = [&](const QString& q) {
                    asked << q;
                    return true;
                };
            }
            const controls::TFcTreeNode top = tree->FirstRoot();
            ASSERT_TRUE(top);
            top.Item()->setExpanded(true);
            ASSERT_EQ(top.Count(), 1);
            const controls::TFcTreeNode old = top.Child(0);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(old.Item()).center());
            ASSERT_EQ(list->Folder()->GetPathName(), Q(backups_ / "Old"));

            choose = QStringLiteral("Rena&me");
            const QPoint onOld = tree->visualItemRect(old.Item()).center();
            QTest::mousePress(tree->viewport(), Qt::RightButton, {}, onOld);
            QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, onOld);
            auto* editor = tree->viewport()->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr);
            editor->setText(QStringLiteral("Older"));
            QTest::keyClick(editor, Qt::Key_Return);
            // The rename follows the question asked once the editor has closed.
            const QString older = Q(backups_ / "Older");
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(older).isDir(); }, 5000)) << "never renamed";
            EXPECT_FALSE(tree->IsEditing());
            EXPECT_EQ(list->Folder()->GetPathName(), older);
            EXPECT_EQ(status->PanelText(0), "Backup files go to:  " + older);
            EXPECT_EQ(list->toolTip(), older);
            ASSERT_EQ(list->Items().Count(), 1);

            choose = QStringLiteral("&Delete");
            const QPoint onFile = list->DisplayRect(list->Items().Item(0), controls::drLabel).center();
            QTest::mousePress(list->CurrentView()->viewport(), Qt::RightButton, {}, onFile);
            QTest::mouseRelease(list->CurrentView()->viewport(), Qt::RightButton, {}, onFile);
            EXPECT_EQ(trash.trashed, QStringList{older + "/tarnwick-2026-11-30.zip"});
            // The rename asked before it touched the disk, the delete now.
            ASSERT_EQ(asked.size(), 2);
            EXPECT_TRUE(asked[0].startsWith("Rename ")) << asked[0].toStdString();
            EXPECT_EQ(list->Items().Count(), 0);
            EXPECT_EQ(status->PanelText(0), "Backup files go to:  " + older);
        },
        dialog_->AutoBackupTab());
    EXPECT_EQ(settings_.BackupFolder, Q(backups_ / "Older"));
    EXPECT_TRUE(ui_.Messages.empty());
}

// Both Browse buttons choose through the library's open window: the company
// file among the ".qbw" files in any letter case, the mail program among all
// files, since programs here have no extension.
TEST_F(SetupDialogTest, TheBrowseButtonsChooseThroughTheLibrarysOpenWindow)
{
    std::filesystem::create_directories(dir_ / "Books");
    std::ofstream(dir_ / "Books" / "Harbour Joinery.QBW") << "x";
    std::ofstream(dir_ / "Books" / ".hidden.qbw") << "x";
    std::filesystem::create_directories(dir_ / "bin");
    std::ofstream(dir_ / "bin" / "mailer") << "x";
    controls::shell::TFcOpenDialog* company = dialog_->OpenDialog1();
    controls::shell::TFcOpenDialog* mail = dialog_->OpenDialog2();
    EXPECT_EQ(company->objectName(), "OpenDialog1");
    EXPECT_EQ(mail->objectName(), "OpenDialog2");
    QStringList types;
    QStringList shown;
    company->ShowModal = [&](QDialog& window) {
        auto& form = static_cast<controls::shell::TFcShellOpenSaveForm&>(window);
        form.show();
        EXPECT_EQ(form.windowTitle(), "Open");
        EXPECT_FALSE(form.ReadOnlyChk()->isVisibleTo(&form));
        EXPECT_EQ(form.ShellListView()->Folder()->GetPathName(), Q(dir_));
        form.FileNameEdt()->setText("Books");
        form.OpenBtn()->click();
        for (int i = 0; i < form.ShellListView()->Items().Count(); ++i)
            shown << form.ShellListView()->Items().Item(i)->Caption;
        for (int i = 0; i < form.FileTypesCbx()->count(); ++i)
            types << form.FileTypesCbx()->itemText(i);
        form.FileNameEdt()->setText("harbour joinery.qbw");
        form.OpenBtn()->click();
        return form.result();
    };
    mail->ShowModal = [&](QDialog& window) {
        auto& form = static_cast<controls::shell::TFcShellOpenSaveForm&>(window);
        form.show();
        for (int i = 0; i < form.FileTypesCbx()->count(); ++i)
            types << form.FileTypesCbx()->itemText(i);
        form.FileNameEdt()->setText(Q(dir_ / "bin" / "mailer"));
        form.OpenBtn()->click();
        return form.result();
    };
    WhileShown(
        [&] {
            Click("BrowseToQBWFile");
            EXPECT_EQ(Find<QLineEdit>("CompanyPath")->text(), Q(dir_ / "Books" / "Harbour Joinery.QBW"));
            Pages()->SetActivePage(dialog_->EMailSetupTab());
            Click("BrowseForOutlook");
            EXPECT_EQ(Find<QLineEdit>("OutlookPath")->text(), Q(dir_ / "bin" / "mailer"));
        },
        dialog_->QuickBooksSetupTab());
    shown.sort();
    EXPECT_EQ(shown, QStringList({".hidden.qbw", "Harbour Joinery.QBW"}));  // hidden files shown
    EXPECT_EQ(types, QStringList({"qbw", "exe", "All files"}));
    EXPECT_EQ(settings_.QBCompanyFile, Q(dir_ / "Books" / "Harbour Joinery.QBW"));
    EXPECT_EQ(settings_.Email.MailProgram, Q(dir_ / "bin" / "mailer"));
}

// Both Browse buttons, clicked, open the window with the focus in its name
// box: a name typed relative to the folder shown or absolute, and Return,
// fill the path. The company file's window starts at the drive searched, the
// mail program's in the folder of the program chosen before, else at home.
TEST_F(SetupDialogTest, TheBrowseButtonsTakeANameTypedIntoTheOpenWindow)
{
    std::filesystem::create_directories(dir_ / "Books");
    std::filesystem::create_directories(dir_ / "Old");
    std::filesystem::create_directories(dir_ / "bin");
    std::filesystem::create_directories(dir_ / "home");
    std::ofstream(dir_ / "Books" / "Harbour Joinery.qbw") << "x";
    std::ofstream(dir_ / "Old" / "Fernhollow.qbw") << "x";
    std::ofstream(dir_ / "bin" / "mailer") << "x";
    std::ofstream(dir_ / "bin" / "mutt") << "x";
    settings_.QBManualCompanyFile = 1;  // the company file is chosen by hand
    const tw::testing::ScopedHome ownHome(Q(dir_ / "home"));

    const struct {
        const char* name;
        const char* button;
        controls::TFcTabSheet* page;
        const char* field;
        QString typed;
        QString startFolder;
        QString chosen;
        const char* tick;  // a box ticked first that enables the button
    } cases[] = {
        {"company file, relative", "BrowseToQBWFile", dialog_->QuickBooksSetupTab(), "CompanyPath",
         "Books/Harbour Joinery.qbw", Q(dir_), Q(dir_ / "Books" / "Harbour Joinery.qbw"), nullptr},
        {"company file, absolute", "BrowseToQBWFile", dialog_->QuickBooksSetupTab(), "CompanyPath",
         Q(dir_ / "Old" / "Fernhollow.qbw"), Q(dir_), Q(dir_ / "Old" / "Fernhollow.qbw"), nullptr},
        {"mail program, absolute", "BrowseForOutlook", dialog_->EMailSetupTab(), "OutlookPath",
         Q(dir_ / "bin" / "mailer"), Q(dir_ / "home"), Q(dir_ / "bin" / "mailer"), "SelectOutlook"},
        {"mail program, relative", "BrowseForOutlook", dialog_->EMailSetupTab(), "OutlookPath", "mutt",
         Q(dir_ / "bin"), Q(dir_ / "bin" / "mutt"), "SelectOutlook"},
    };
    for (const auto& c : cases) {
        std::optional<tw::testing::TypedFileName> user;
        WhileShown(
            [&] {
                dialog_->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
                if (c.tick) {
                    auto* box = Find<controls::TFcCheckBox>(c.tick);
                    if (!box->Checked())
                        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
                    ASSERT_TRUE(box->Checked()) << c.name;
                }
                auto* button = Find<QWidget>(c.button);
                ASSERT_TRUE(button->isVisible() && button->isEnabled()) << c.name;
                user.emplace(c.typed);
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
                EXPECT_EQ(Find<QLineEdit>(c.field)->text().toStdString(), c.chosen.toStdString()) << c.name;
            },
            c.page);
        ASSERT_TRUE(user);
        EXPECT_TRUE(user->Typed()) << c.name;
        EXPECT_EQ(user->FirstFocus, "FileNameEdt") << c.name;
        EXPECT_EQ(user->StartFolder, c.startFolder.toStdString()) << c.name;
        EXPECT_TRUE(user->ClosedByReturn) << c.name;
        EXPECT_TRUE(user->Warnings.isEmpty()) << c.name << ": " << user->Warnings.join(" | ").toStdString();
    }
    EXPECT_EQ(settings_.QBCompanyFile, Q(dir_ / "Old" / "Fernhollow.qbw"));
    EXPECT_EQ(settings_.Email.MailProgram, Q(dir_ / "bin" / "mutt"));
}

TEST_F(SetupDialogTest, EveryPageAtItsDefaultSize)
{
    const char* folder = std::getenv("TARNWICK_SCREENSHOTS");
    const char* names[] = {"setup-general",  "setup-quickbooks", "setup-job-status",
                           "setup-security", "setup-email",      "setup-auto-backup"};
    // A volume of fixed name, so that the pictures show no folder of the machine they were taken on.
    const std::filesystem::path volume = std::filesystem::temp_directory_path() / "tarnwick-data";
    std::filesystem::remove_all(volume);
    std::filesystem::create_directories(volume / "Backups" / "Archive");
    for (const char* file : {"Backups/tarnwick-2026-12-04.zip", "Backups/tarnwick-2026-12-07.zip"})
        std::ofstream(volume / file) << "x";
    volumes_.List = {{volume.string(), "Data", 8ull << 30, 3ull << 30}};
    settings_.StartDrive = Q(volume);
    settings_.BackupFolder = Q(volume / "Backups");
    settings_.QBManualCompanyFile = 1;
    WhileShown([&] {
        Find<QListWidget>("CompanyFiles")
            ->addItems(
                {Q(volume / "Books" / "Harbour Joinery.QBW"), Q(volume / "Books" / "Old" / "Test.QBW")});
        Find<QLineEdit>("CompanyPath")->setText(Q(volume / "Books" / "Harbour Joinery.QBW"));
        for (int i = 0; i < 6; ++i) {
            Pages()->SetActivePageIndex(i);
            QTest::qWait(i == 5 ? 500 : 20);  // the folder and file lists fill in the background
            const QImage image = dialog_->grab().toImage();
            ASSERT_EQ(image.size(), QSize(771, 546));
            // The page's own controls are drawn: the page is more than its background colour.
            const QRgb background = image.pixel(380, 490);
            int other = 0;
            for (int y = 40; y < 480; y += 4)
                for (int x = 20; x < 740; x += 4)
                    other += image.pixel(x, y) != background;
            EXPECT_GT(other, 500) << names[i];
            if (folder)
                image.save(QString::fromLocal8Bit(folder) + "/" + names[i] + ".png");
        }
    });
    std::filesystem::remove_all(volume);
}

}  // namespace
}  // namespace tw::settings::testing
