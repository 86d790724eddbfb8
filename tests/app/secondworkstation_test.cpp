// The README's steps for a second workstation, done as a user does them in
// the started program: the words the README puts in bold are the tab and
// button captions clicked, in the README's order, so the text and the
// windows cannot drift apart unnoticed. Afterwards a second workstation on
// the shared folder sees a task the first one adds, at its next poll.

#include "support/scopedhome.h"
#include "app/databaseselection.h"
#include "app/features/allfeatures.h"
#include "app/features/startupfeature.h"
#include "app/mainpagecontrol.h"
#include "app/tabs/updatepoll.h"
#include "session/windowlayout.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/shellctrls/fcshelltree.h"
#include "controls/tabs/fcpagecontrol.h"
#include "platform/registry/registry.h"
#include "pressbutton.h"
#include "querypagefixture.h"
#include "samplewindow.h"
#include "support/childprocess.h"
#include "support/commandoutput.h"
#include "controls/data/fcdbnav.h"
#include "session/appservices.h"
#include "tasks/addtaskform.h"
#include "workstation.h"
#include "support/typedletters.h"
#include "controls/choices/fcglyphbutton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidgetItem>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tw::app {
namespace {

class SecondWorkstationTest : public testing::SampleWindowTest {
protected:
    // The README's bold words in the steps of its "A second workstation" section.
    static QStringList ReadmeSteps()
    {
        QFile readme(QStringLiteral(TW_SOURCE_DIR "/README.md"));
        EXPECT_TRUE(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        const qsizetype start = text.indexOf(QStringLiteral("## A second workstation"));
        EXPECT_GE(start, 0);
        const qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 1);
        const QString section = text.mid(start, end < 0 ? -1 : end - start);
        const qsizetype steps = section.indexOf(QStringLiteral("\n3. "));
        EXPECT_GE(steps, 0);
        QStringList bold;
        static const QRegularExpression pattern(QStringLiteral("\\*\\*(.+?)\\*\\*"),
                                                QRegularExpression::DotMatchesEverythingOption);
        for (const QRegularExpressionMatch& m : pattern.globalMatch(section.mid(steps)))
            bold << m.captured(1).simplified();
        return bold;
    }

    static void Activate(QWidget* window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 2000));
    }
    // A click on the tab that carries the caption.
    static void ClickTab(controls::TFcPageControl* tabs, const QString& caption)
    {
        for (int i = 0; i < tabs->PageCount(); ++i)
            if (tabs->Pages(i)->Caption() == caption) {
                const controls::TRect r = tabs->TabRect(i);
                QTest::mouseClick(tabs, Qt::LeftButton, {},
                                  QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
                ASSERT_EQ(tabs->ActivePageIndex(), i) << caption.toStdString();
                return;
            }
        FAIL() << "no tab " << caption.toStdString();
    }
    // A click on the shown button of the window that carries the caption.
    static void ClickButton(QWidget* window, const QString& caption)
    {
        for (auto* button : window->findChildren<controls::TFcBitBtn*>())
            if (button->isVisible() && button->Caption() == caption) {
                testing::PressButton(button);
                return;
            }
        FAIL() << "no button " << caption.toStdString();
    }
    static QTreeWidgetItem* ChildNamed(QTreeWidgetItem* parent, const QString& name)
    {
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == name)
                return parent->child(i);
        return nullptr;
    }
    static void TypeInto(QWidget* field, const QString& text)
    {
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), field);
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }

    // Steps 2 and 3 of the README, worked in the started program: a
    // database name made for the share and switched to; the dialog's
    // statuses after each button go to createdStatus and switchedStatus.
    void WorkTheReadmesSteps(const QStringList& words, const QString& home, const QString& share)
    {
        ASSERT_EQ(words.size(), 6) << words.join(" | ").toStdString();
        const QString& utilities = words[0];
        const QString& findDatabase = words[1];
        const QString& createTab = words[2];
        const QString& createButton = words[3];
        const QString& selectTab = words[4];
        const QString& switchButton = words[5];
        const tw::testing::ScopedHome ownHome(home);

        // The dialogs are made when first asked for, as the program makes them.
        StartupFeature* startup = window.Features().Startup;
        startup->SetDatabaseDialogs(
            [&] {
                names = std::make_unique<TTWDatabaseSelection>(&window, *startup, window.Session().Data().Aliases,
                                                               window.Session().Data().SchedulerDatabase);
                return names.get();
            },
            [] { return nullptr; });

        ShowOn(TMainScreen::CustomerTabPage);
        Activate(&window);
        ClickTab(window.TabControl(), utilities);

        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            ASSERT_NE(names, nullptr);
            DatabaseSelection& dialog = *names;
            ASSERT_TRUE(dialog.isVisible());
            Activate(&dialog);
            auto* pages = dialog.findChild<controls::TFcPageControl*>("PageControl");
            ClickTab(pages, createTab);

            // The folder tree opens at home: the user opens it and clicks the share.
            auto* folders = dialog.findChild<controls::shell::TFcShellTree*>("DirectoryListBox");
            QTreeWidgetItem* homeNode = folders->currentItem();
            ASSERT_NE(homeNode, nullptr);
            ASSERT_EQ(homeNode->text(0), "home");
            folders->scrollToItem(homeNode);
            const auto clickNode = [folders](QTreeWidgetItem* node) {
                QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualItemRect(node).center());
            };
            clickNode(homeNode);
            // At the tree's top the home folder shows its folders already.
            if (!homeNode->isExpanded())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            ASSERT_TRUE(QTest::qWaitFor([&] { return ChildNamed(homeNode, "share") != nullptr; }, 5000));
            QTreeWidgetItem* shareNode = ChildNamed(homeNode, "share");
            folders->scrollToItem(shareNode);
            clickNode(shareNode);
            ASSERT_EQ(folders->SelectedPathName(), share);

            TypeInto(dialog.findChild<QLineEdit*>("NewAliasName"), QStringLiteral("Shared"));
            ClickButton(&dialog, createButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.SavePending; }, 10000)) << "waited for the alias to be saved";
            createdStatus = dialog.StatusText();

            ClickTab(pages, selectTab);
            auto* combo = dialog.findChild<QComboBox*>("AliasCombo");
            QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }, 2000));
            const int row = combo->findText(QStringLiteral("Shared"));
            ASSERT_GE(row, 0);
            QAbstractItemView* list = combo->view();
            const QRect item = list->visualRect(list->model()->index(row, 0));
            // The popup takes no click in its first moments, which a user's hand never hits.
            QTest::qWait(QApplication::doubleClickInterval() + 100);
            QTest::mouseMove(list->viewport(), item.center());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
            ASSERT_EQ(combo->currentText(), "Shared");
            ClickButton(&dialog, switchButton);
            switchedStatus = dialog.StatusText();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        ClickButton(&window, findDatabase);
        ASSERT_TRUE(ran);
        EXPECT_FALSE(names->isVisible());
        EXPECT_EQ(createdStatus, "Database name Shared created");
        EXPECT_EQ(switchedStatus, "Tarnwick db switched to " + share);
    }

    std::unique_ptr<TTWDatabaseSelection> names;
    // Step 1 of the README: the database folder copied to the share (here
    // under home, where the folder tree opens).
    QString Home() { return user.DataFolder() + "/home"; }
    QString Share() { return Home() + "/share"; }
    void CopyTheDatabaseToTheShare()
    {
        ASSERT_TRUE(QDir().mkpath(Share()));
        const QDir own(QString::fromStdString(window.Session().State.ScheduleFolder));
        for (const QString& name : own.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(own.filePath(name), Share() + "/" + name)) << name.toStdString();
    }

    QString createdStatus;
    QString switchedStatus;
};

TEST_F(SecondWorkstationTest, TheReadmesStepsPointBothWorkstationsAtTheSharedFolder)
{
    const QStringList words = ReadmeSteps();
    const QString home = Home(), share = Share();
    ASSERT_NO_FATAL_FAILURE(CopyTheDatabaseToTheShare());

    WorkTheReadmesSteps(words, home, share);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();
    EXPECT_EQ(QString::fromStdString(window.Session().State.ScheduleFolder), share);
    EXPECT_EQ(window.TWDatabaseInUse()->text(), "Shared: " + share);
    // The program starts with that name from then on.
    registry::TRegistry reg(user.RegistryFile());
    reg.SetRootKey(registry::RootKey::LocalMachine);
    ASSERT_TRUE(reg.OpenKey(kVersionKey, false));
    EXPECT_EQ(reg.ReadString("TW alias name"), "Shared");

    // A second workstation on the share sees what the first adds.
    schedule::test::TempFolder otherProgram;
    schedule::test::CreateProgramFolder(otherProgram.path());
    schedule::test::Workstation other(otherProgram.path(), share.toStdString());
    other.sync.PullChartUpdates(true);
    const std::int32_t crew = examples::AddSampleResource(window, "Ann");
    const std::int32_t task =
        examples::AddSampleTask(window, crew, {"Ames", "Kitchen", "Fit units", fixtures::Day(7, 10), 1});
    ASSERT_NE(task, 0);
    EXPECT_TRUE(other.sync.PullChartUpdates(false));
    other.ChartsTable.refresh();
    ASSERT_TRUE(other.ChartsTable.locate("CHARTSID", db::Value(double(task))));
    EXPECT_EQ(other.ChartsTable.fieldByName("DESC").asString(), "Fit units");
}

// The share runs a calendar for each resource, the desk's own database one
// for all. After "Switch to selected database" the desk runs the share's
// mode at once, as after a start: the Work calendar page offers the
// resources, a task added for Ann ends on her own calendar, and the next
// poll finds no change of mode to act on.
TEST_F(SecondWorkstationTest, AfterTheSwitchTheSharesCalendarsAreInForce)
{
    const QStringList words = ReadmeSteps();
    const std::int32_t ann = examples::AddSampleResource(window, "Ann");
    UseACalendarPerResource();
    AddResourceCalendar(1, ann, 7, 0, 11, 0);
    const QString home = Home(), share = Share();
    ASSERT_NO_FATAL_FAILURE(CopyTheDatabaseToTheShare());
    // The desk's own database goes back to one calendar for all.
    {
        AppSession& s = window.Session();
        db::Table& company = s.Data().MyCompanyTable;
        company.edit();
        company.fieldByName("PAPERO").setAsInteger(0);
        company.post();
        s.State.WorkCalendarMode = s.State.LastWorkCalendarMode = 0;
        window.Features().Calendar->Refresh();
    }

    WorkTheReadmesSteps(words, home, share);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(window.Session().State.WorkCalendarMode, 1);
    testing::ClickTab(window, TMainScreen::CalendarPage);
    auto* selection = window.findChild<QWidget*>(QStringLiteral("CalendarSelectionPanel"));
    auto* resources = window.findChild<QComboBox*>(QStringLiteral("ResourceList"));
    ASSERT_NE(selection, nullptr);
    ASSERT_NE(resources, nullptr);
    EXPECT_TRUE(selection->isEnabled());
    EXPECT_GE(resources->findText(QStringLiteral("Ann")), 0);

    // Ten o'clock for two hours: one to eleven, the other from seven the next day.
    TDateTime end = 0;
    examples::AddSampleTask(window, ann, {"Ames", "Kitchen", "Fit units", fixtures::Day(7, 10), 2}, &end);
    EXPECT_NEAR(end, fixtures::Day(8, 8), 1e-6);

    window.Session().State.StartupDone = true;
    window.Session().Interface().SetStatusText(0, "");
    ASSERT_TRUE(QMetaObject::invokeMethod(window.PollClock(), "timeout"));
    EXPECT_NE(window.Session().Interface().StatusText(0), kWorkCalendarUpdated);
}

// Two desks on one schedule folder: this window and the office's desk (a
// second program on the same shared tables). Whatever this desk's query
// page shows, its next poll takes in what the office added.
class TwoDesksTest : public QueryPageTest {
protected:
    void SetUp() override
    {
        QueryPageTest::SetUp();
        if (HasFatalFailure())
            return;
        window.Session().State.StartupDone = true;
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000)) << "the main window made active";
    }
    // The office's desk, a program of its own on the shared folder, does
    // one thing and ends.
    void Office(const std::vector<std::string>& args)
    {
        std::vector<std::string> all{"office", otherProgram.path(), window.Session().State.ScheduleFolder};
        all.insert(all.end(), args.begin(), args.end());
        ASSERT_EQ(tw::testing::WaitExitCode(tw::testing::SpawnTool(TW_SYNC_TOOL, all)), 0) << args[0];
    }
    // Done on the office's task editor: a one-hour task of Ann for the
    // customer and job, which the add makes when they are missing.
    void AddElsewhere(const std::string& customer, const std::string& job, const std::string& desc,
                      TDateTime start)
    {
        char days[32];
        std::snprintf(days, sizeof days, "%.10f", start);
        Office({"task", std::to_string(ann), customer, job, desc, days});
    }
    // The office's drag of the task named desc to start, keeping its length.
    void MoveElsewhere(const std::string& desc, TDateTime start)
    {
        char days[32];
        std::snprintf(days, sizeof days, "%.10f", start);
        Office({"move", desc, days});
    }
    // The office's jobs navigator Insert: a job of the customer, with no task.
    void AddJobElsewhere(const std::string& customer, const std::string& desc)
    {
        Office({"job", customer, desc});
    }
    // The 15-second timer's tick.
    void Tick() { ASSERT_TRUE(QMetaObject::invokeMethod(window.PollClock(), "timeout")); }
    static bool Has(const std::vector<std::string>& column, const std::string& text)
    {
        return std::find(column.begin(), column.end(), text) != column.end();
    }
    QTableView* Grid(const char* name) { return Find<QTableView>(name); }

    schedule::test::TempFolder otherProgram;
};

// With "Show all" ticked and without, a task the office adds is in the
// tasks grid after one tick, and so is it on the chart once that is shown.
TEST_F(TwoDesksTest, ATaskAddedOnTheOtherDeskShowsAtThePollWhateverTheQueryShows)
{
    struct Case {
        const char* name;
        bool showAll;
        const char* desc;
    };
    const Case cases[] = {
        {"Show all ticked", true, "Hang doors"},
        {"Show all not ticked", false, "Fit worktop"},
    };
    auto* showAll = Find<QWidget>("RestrictToActive");
    int day = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (page->Logic().Controls().Boxes.RestrictToActive != c.showAll)
            QTest::mouseClick(showAll, Qt::LeftButton, {}, showAll->rect().center());
        ASSERT_EQ(page->Logic().Controls().Boxes.RestrictToActive, c.showAll);
        ASSERT_FALSE(Has(Column(Grid("TasksGrid")), c.desc));
        AddElsewhere("Ames", "Kitchen", c.desc, Day(day++, 10));
        Tick();
        EXPECT_TRUE(Has(Column(Grid("TasksGrid")), c.desc)) << "the tasks grid after one tick";
        testing::ClickTab(window, TMainScreen::SchedulePage);
        EXPECT_TRUE(Has(ChartRows(), c.desc)) << "the chart";
        testing::ClickTab(window, TMainScreen::SelectPage);
    }
}

// The office drags Ann's "Paint walls" from 1:00 PM to 3:00 PM; this desk has
// not polled since, so its own copy of the task still lies at 1:00 PM. The
// office's move counts, not the stale copy: "Fit units" edited here to start
// at 1:00 PM is saved, and to 3:00 PM it is refused, naming "Paint walls"
// where the office put it. The shared schedule (python3-dbfread) has "Fit
// units" at 1:00 PM.
TEST_F(TwoDesksTest, DoneJudgesATaskWhereTheOtherDeskMovedItNotWhereThisDeskLastSawIt)
{
    MoveElsewhere("Paint walls", Day(7, 15));
    tasks::TAddTask* editor = window.Features().Editor->Editor();
    const auto startFitUnitsAt = [&](const char* typed) {
        QTableView* tasks = Grid("TasksGrid");
        ClickRow(tasks, "Fit units");
        QTest::mouseDClick(tasks->viewport(), Qt::LeftButton, {},
                           tasks->visualRect(tasks->currentIndex()).center());
        ASSERT_TRUE(editor->isVisible()) << "the task editor on Fit units";
        auto* start = editor->findChild<QTimeEdit*>("TaskStartTime");
        QLineEdit* line = start->findChild<QLineEdit*>();
        QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
        QTest::keyClick(start, Qt::Key_A, Qt::ControlModifier);
        for (const char c : std::string(typed))
            QTest::keyClick(start, c);
        QTest::keyClick(start, Qt::Key_Tab);
        ASSERT_EQ(start->time(), QTime::fromString(typed, "h:mm AP"));
        recorder.Boxes.clear();
        testing::PressButton(editor->findChild<controls::TFcBitBtn*>("AddTaskManual"));
    };

    startFitUnitsAt("1:00 PM");
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << "a box: " << box.Text.toStdString();
    EXPECT_FALSE(editor->isVisible()) << "saved";

    startFitUnitsAt("3:00 PM");
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text.toStdString(),
              "Task dates overlap customer Ames\nTask:  Paint walls\nResource:  Ann");
    EXPECT_TRUE(editor->isVisible()) << "nothing saved";
    QTest::keyClick(editor, Qt::Key_Escape);

    const std::string folder = window.Session().State.ScheduleFolder;
    const char* script = "import sys\n"
                         "from dbfread import DBF\n"
                         "for r in sorted(DBF(sys.argv[1], load=False), key=lambda r: r['SD']):\n"
                         "    if r['DESC'].strip() in ('Fit units', 'Paint walls'):\n"
                         "        print(r['DESC'].strip(), round(r['SD'] % 1 * 24, 2))";
    const std::string shared = tw::testing::CommandOutput(std::string("/usr/bin/python3 -c \"") + script
                                                          + "\" '" + folder + "/ICharts.DBF' 2>&1");
    EXPECT_EQ(shared, "Fit units 13.0\nPaint walls 15.0\n");
}

// A job the office adds shows in the jobs grid after one tick: alone for a
// customer this desk shows, or with a new customer made by the office's add.
TEST_F(TwoDesksTest, AJobAddedOnTheOtherDeskShowsAtThePoll)
{
    AddJobElsewhere("Ames", "Bathroom");
    Tick();
    EXPECT_TRUE(Has(Column(Grid("JobsGrid")), "Bathroom")) << "Ames's jobs after one tick";

    AddElsewhere("Baker", "Roof", "Replace tiles", Day(10, 10));
    AddJobElsewhere("Baker", "Porch");
    Tick();
    ClickRow(Grid("CustomerGrid"), "Baker");
    EXPECT_TRUE(Has(Column(Grid("JobsGrid")), "Roof"));
    EXPECT_TRUE(Has(Column(Grid("JobsGrid")), "Porch"));
    ClickRow(Grid("CustomerGrid"), "Ames");
    EXPECT_TRUE(Has(Column(Grid("JobsGrid")), "Bathroom"));
}

// The office deletes customer Hartley with its job while this desk has Add
// task open on that job. Done says so and adds nothing; Yes keeps the task
// in the editor, the user clicks Ames on the page and presses Done again,
// and the task is Ames's. The shared tables (as python3-dbfread reads them)
// never name Hartley again.
TEST_F(TwoDesksTest, DoneForACustomerDeletedOnTheOtherDeskMakesItNotAgain)
{
    const std::string folder = window.Session().State.ScheduleFolder;
    const auto office = [&](const char* table, const std::function<void(db::Table&)>& work) {
        db::Table t;
        t.setFolder(folder);
        t.setTableName(table);
        t.open();
        work(t);
    };
    office("customers.dbf", [](db::Table& t) {
        t.append();
        t.fieldByName("CID").setAsInteger(900);
        t.fieldByName("NAME").setAsString("Hartley");
        t.post();
    });
    office("jobs.dbf", [](db::Table& t) {
        t.append();
        t.fieldByName("JID").setAsInteger(901);
        t.fieldByName("CID").setAsInteger(900);
        t.fieldByName("DESC").setAsString("Porch");
        t.fieldByName("CUSTNAME").setAsString("Hartley");
        t.post();
    });
    Tick();
    ClickRow(Grid("CustomerGrid"), "Hartley");
    ASSERT_EQ(Column(Grid("JobsGrid")), std::vector<std::string>{"Porch"});
    Find<controls::TFcDBNavigator>("TasksNavigator")->Button(controls::nbInsert)->Click();
    tasks::TAddTask* editor = window.Features().Editor->Editor();
    ASSERT_TRUE(editor->isVisible());
    auto* desc = editor->findChild<QLineEdit*>("TaskDesc");
    QTest::mouseClick(desc, Qt::LeftButton, {}, desc->rect().center());
    QTest::keyClick(desc, Qt::Key_A, Qt::ControlModifier);
    for (const char c : std::string("Paint porch"))
        QTest::keyClick(desc, c);
    QTest::keyClick(desc, Qt::Key_Tab);

    office("jobs.dbf", [](db::Table& t) {
        ASSERT_TRUE(t.locate("JID", db::Value(901.0)));
        t.deleteRecord();
    });
    office("customers.dbf", [](db::Table& t) {
        ASSERT_TRUE(t.locate("CID", db::Value(900.0)));
        t.deleteRecord();
    });
    std::vector<QString> asked;
    const ChoiceHandler before = SetChoiceHandler([&](const ChoiceRequest& r) {
        asked.push_back(r.Box.Text);
        return r.First == "Yes";
    });
    auto* done = editor->findChild<controls::TFcBitBtn*>("AddTaskManual");
    testing::PressButton(done);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].contains("The customer \"Hartley\" was deleted on another workstation"))
        << asked[0].toStdString();
    ASSERT_TRUE(editor->isVisible()) << "Yes keeps the task in the editor";
    ClickRow(Grid("CustomerGrid"), "Ames");
    ASSERT_EQ(Column(Grid("JobsGrid")), std::vector<std::string>{"Kitchen"});
    testing::PressButton(done);
    SetChoiceHandler(before);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(editor->isVisible());

    const std::string shared = tw::testing::CommandOutput(
        "/usr/bin/python3 -c \"from dbfread import DBF\n"
        "names = {r['CID']: r['NAME'].strip() for r in DBF('" + folder + "/customers.dbf', load=False)}\n"
        "print(sorted(names.values()))\n"
        "print(sorted(r['DESC'].strip() for r in DBF('" + folder + "/jobs.dbf', load=False)))\n"
        "for r in DBF('" + folder + "/ICharts.DBF', load=False):\n"
        "    if r['DESC'].strip() == 'Paint porch': print(names.get(r['CID'], 'none'))\" 2>&1");
    EXPECT_EQ(shared, "['Ames']\n['Kitchen']\nAmes\n");
}

// The Work calendar page with the user's entries not saved yet (Saturday
// ticked, the hours per day overridden and typed a key at a time) when
// another workstation gives each resource a calendar of its own: the poll
// draws nothing over them, the keys go on where they were, and the status
// bar says what changed. Save writes them on the calendar they were made
// on and Escape drops them for the other's mode; either way the page then
// shows a calendar per resource, and calendar.dbf, read on a cursor of its
// own, holds only what the user chose to write. In both locales' forms.
struct ModeElsewhereCase {
    bool Save;
    const char* Locale;
    const char* Point;  // the decimal point typed
};

class CalendarModeElsewhereTest : public SecondWorkstationTest,
                                  public ::testing::WithParamInterface<ModeElsewhereCase> {
protected:
    const char* LocaleName() const override { return GetParam().Locale; }
};

TEST_P(CalendarModeElsewhereTest, EntriesMadeOnThePageOutliveTheOtherDesksModeChange)
{
    const bool save = GetParam().Save;
    const QString half = QString::fromLatin1(GetParam().Point) + QLatin1Char('5');
    examples::AddSampleResource(window, "Ann");
    AppSession& s = window.Session();
    s.State.StartupDone = true;
    ShowOn(TMainScreen::CalendarPage);
    window.Features().Calendar->Refresh();
    Activate(&window);
    auto* saturday = window.findChild<controls::TFcCheckBox*>(QStringLiteral("Saturday"));
    auto* override = window.findChild<controls::TFcCheckBox*>(QStringLiteral("Override"));
    auto* hours = window.findChild<QLineEdit*>(QStringLiteral("WorkingHours"));
    auto* selection = window.findChild<QWidget*>(QStringLiteral("CalendarSelectionPanel"));
    ASSERT_TRUE(saturday && override && hours && selection);
    ASSERT_FALSE(selection->isEnabled());
    ASSERT_FALSE(saturday->Checked());
    QTest::mouseClick(saturday, Qt::LeftButton, {}, saturday->rect().center());
    QTest::mouseClick(override, Qt::LeftButton, {}, override->rect().center());
    ASSERT_TRUE(saturday->Checked());
    ASSERT_TRUE(override->Checked());
    QTest::mouseClick(hours, Qt::LeftButton, {}, hours->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), hours);
    QTest::keyClick(hours, Qt::Key_A, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(QStringLiteral("7")));

    {
        db::Table company;
        company.setFolder(s.State.ScheduleFolder);
        company.setTableName("mycomp");
        company.open();
        company.first();
        company.edit();
        company.fieldByName("PAPERO").setAsInteger(1);
        company.post();
    }
    window.Features().Pages->UpdatePollTimer();
    QApplication::processEvents();
    EXPECT_EQ(s.State.WorkCalendarMode, 1);
    EXPECT_TRUE(saturday->Checked());
    EXPECT_EQ(hours->text(), "7");
    EXPECT_EQ(QApplication::focusWidget(), hours);
    EXPECT_FALSE(selection->isEnabled()) << "the calendar the entries were made on still shown";
    const QString said = QString::fromStdString(s.Interface().StatusText(0));
    EXPECT_TRUE(said.contains(QStringLiteral("changed on another workstation"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("a calendar for each resource"))) << said.toStdString();
    ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(half));
    EXPECT_EQ(hours->text(), QLatin1Char('7') + half);

    if (save) {
        auto* ok = window.findChild<controls::TFcBitBtn*>(QStringLiteral("CalendarOk"));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    QApplication::processEvents();
    EXPECT_TRUE(selection->isEnabled()) << "the other desk's mode shown";

    bool found = false;
    ReadTable(s.State.ScheduleFolder, "calendar", [&](db::Table& t) {
        if (t.fieldByName("CREWID").asInteger() != 0)
            return;
        found = true;
        EXPECT_EQ(t.fieldByName("SATURDAY").asBoolean(), save);
        EXPECT_EQ(t.fieldByName("OVERRIDE").asBoolean(), save);
        if (save) {
            EXPECT_NEAR(t.fieldByName("THOURSDY").asFloat(), 7.5, 1e-6);
        }
    });
    EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(SaveOrEscape, CalendarModeElsewhereTest,
                         ::testing::Values(ModeElsewhereCase{true, "de_DE", ","},
                                           ModeElsewhereCase{false, "en_US", "."}),
                         [](const ::testing::TestParamInfo<ModeElsewhereCase>& info) {
                             return std::string(info.param.Save ? "Save" : "Escape") + "_" + info.param.Locale;
                         });

}  // namespace
}  // namespace tw::app
