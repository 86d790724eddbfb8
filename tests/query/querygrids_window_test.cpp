// The grids of the Add / Edit / Query page under the mouse and the keyboard:
// double clicks reach each grid's command, and names and rates typed into
// the jobs and resources grids are written where the reports and the other
// workstations read them.
#include "app/features/allfeatures.h"
#include "support/countedbeeps.h"
#include "support/typedletters.h"
#include "support/unsavedmarks.h"
#include "support/retypepicker.h"
#include "controls/data/fcdbedit.h"
#include "customers/customerpage.h"
#include "customers/customfieldsform.h"
#include "controls/data/fcdbgridmodel.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/data/fcdbnav.h"
#include "controls/status/fcstatusbar.h"
#include "tasks/addtaskform.h"
#include "reporttext.h"
#include "pressbutton.h"
#include "querypagefixture.h"
#include "samplewindow.h"
#include "data/textroutines.h"
#include "schedule/sync/namecopies.h"
#include "workstation.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace tw::app {
namespace {

// A double click as the desktop delivers it: a press and release, then the
// second press as a double-click event and its release. Between the two the
// first click's handlers run, as they do for a user.
void DoubleClickRow(QTableView* grid, int row)
{
    QWidget* viewport = grid->viewport();
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

int RowOf(QTableView* grid, const std::string& text)
{
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (grid->model()->index(row, 0).data().toString().toStdString() == text)
            return row;
    ADD_FAILURE() << text << " is not in the grid";
    return -1;
}

// A second workstation's own program folder, made before the workstation
// opens it and removed after it is gone.
struct OtherProgramFolder {
    OtherProgramFolder() { schedule::test::CreateProgramFolder(programFolder.path()); }
    schedule::test::TempFolder programFolder;
};

// A second workstation on this window's schedule folder, its chart caught
// up with the shared tables, ready to change them between two keys typed here.
class OtherWorkstation : private OtherProgramFolder, public schedule::test::Workstation {
public:
    explicit OtherWorkstation(const std::string& scheduleFolder)
        : Workstation(programFolder.path(), scheduleFolder)
    {
        sync.PullChartUpdates(true);
    }
};

// Ames's porch and roof jobs beside the kitchen, each with one task of
// Ann's, shown by the customer query.
void AddPorchAndRoofJobs(TMainScreen& window, std::int32_t ann)
{
    examples::AddSampleTask(window, ann, {"Ames", "Porch", "Sand deck", Day(9, 10), 1});
    examples::AddSampleTask(window, ann, {"Ames", "Roof", "Check flashing", Day(9, 13), 1});
    window.Features().Query->ApplyCustomerQuery();
}

// Types into the cell's editor and leaves it with the key given.
void TypeInto(QTableView* grid, int row, int column, const QString& text, Qt::Key leave)
{
    const QModelIndex cell = grid->model()->index(row, column);
    // Tab out of the cell before opens this one's editor already.
    if (!grid->indexWidget(cell)) {
        grid->setCurrentIndex(cell);
        grid->edit(cell);
    }
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    ASSERT_NE(editor, nullptr) << column;
    editor->setText(text);
    QTest::keyClick(editor, leave);
    QCoreApplication::processEvents();  // the editor hands its text over once the key is done
}

TEST_F(QueryPageTest, ADoubleClickOnEachGridRunsItsCommand)
{
    // Tasks: the task opens in the editor, also when the click moved to it.
    QTableView* tasks = page->TasksGrid();
    DoubleClickRow(tasks, RowOf(tasks, "Paint walls"));
    tasks::TAddTask* editor = window.Features().Editor->Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->findChild<QLineEdit*>("TaskDesc")->text(), "Paint walls");
    editor->close();

    // Resources: the double-clicked one becomes the current task's primary resource.
    SelectRow(tasks, "Fit units");
    QTableView* crews = page->CrewsGrid();
    DoubleClickRow(crews, RowOf(crews, "Bob"));
    db::Table& charts = window.Session().Data().ChartsTable2;
    charts.refresh();
    ASSERT_TRUE(charts.locate("CHARTSID", db::Value(double(fitUnits))));
    EXPECT_EQ(charts.fieldByName("CREWID").asInteger(), bob);
    EXPECT_EQ(window.StatusText(1), "Bob assigned to Fit units");

    // Customers: the customer tab shows.
    QTableView* customers = Find<QTableView>("CustomerGrid");
    DoubleClickRow(customers, RowOf(customers, "Ames"));
    EXPECT_EQ(window.TabControl()->currentIndex(), CustomerTabPage);
}

// Clicks on the resource already selected, then a double click on it, as a
// user makes it the task's primary resource: no name editor opens in
// between to take the double click, not even once the double-click time is
// over; F2 starts the edit as in every other cell.
TEST_F(QueryPageTest, ClicksOnTheSelectedResourceDoNotRenameIt)
{
    SelectRow(page->TasksGrid(), "Fit units");
    QTableView* crews = page->CrewsGrid();
    const int row = RowOf(crews, "Bob");
    // Through the window system, as the desktop delivers a user's clicks.
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPoint at = crews->viewport()->mapTo(&window, crews->visualRect(crews->model()->index(row, 0)).center());
    const auto pause = [] { QTest::qWait(QApplication::doubleClickInterval() + 100); };
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    pause();
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    pause();
    EXPECT_EQ(crews->indexWidget(crews->model()->index(row, 0)), nullptr) << "a click opened the name editor";
    QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    pause();
    EXPECT_EQ(crews->indexWidget(crews->model()->index(row, 0)), nullptr) << "the double click opened it";
    db::Table& charts = window.Session().Data().ChartsTable2;
    charts.refresh();
    ASSERT_TRUE(charts.locate("CHARTSID", db::Value(double(fitUnits))));
    EXPECT_EQ(charts.fieldByName("CREWID").asInteger(), bob);
    EXPECT_EQ(window.StatusText(1), "Bob assigned to Fit units");

    crews->setFocus();
    QTest::keyClick(crews, Qt::Key_F2);
    QWidget* nameEditor = crews->indexWidget(crews->currentIndex());
    ASSERT_NE(nameEditor, nullptr);
    QTest::keyClick(nameEditor, Qt::Key_Escape);
    EXPECT_EQ(RowOf(crews, "Bob"), row);
}

// A new resource named and priced in the grid: the shared table holds it,
// and a report of its task prints its name.
TEST_F(QueryPageTest, ATypedResourceNameReachesTheSharedTableAndTheReport)
{
    QTableView* crews = page->CrewsGrid();
    Find<controls::TFcDBNavigator>("CrewsNavigator")->Button(controls::nbInsert)->Click();
    window.TabControl()->setCurrentIndex(TMainScreen::SelectPage);
    const int row = RowOf(crews, "New resource");
    ASSERT_GE(row, 0);
    TypeInto(crews, row, 0, QStringLiteral("Hall Painters"), Qt::Key_Tab);
    // The poll's query leaves the row as typed while the user is still in it.
    const std::size_t boxes = recorder.Boxes.size();
    page->ApplyQueryFilters();
    EXPECT_EQ(recorder.Boxes.size(), boxes);
    EXPECT_EQ(crews->model()->index(row, 0).data().toString(), "Hall Painters");
    // Return posts the row: the name goes in, the rate that is no number is refused.
    TypeInto(crews, row, 1, QStringLiteral("ten"), Qt::Key_Return);
    EXPECT_EQ(recorder.Boxes.size(), boxes) << "said in the status bar, not in a box";
    EXPECT_EQ(window.StatusText(0), "Not saved: Enter resource hourly rate. Esc shows the saved text.");
    EXPECT_EQ(testing::DbfRecords(window.Session().Data().CrewsTable.path(), {QStringLiteral("DESC")}),
              "Ann\nBob\nNew resource\n")
        << "a refused row writes nothing";
    // The row stays typed, the refused rate in front of the user, not saved.
    EXPECT_EQ(crews->model()->index(row, 0).data().toString(), "Hall Painters");
    auto* rate = qobject_cast<QLineEdit*>(crews->indexWidget(crews->model()->index(row, 1)));
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->text(), "ten");
    EXPECT_TRUE(rate->toolTip().startsWith(QStringLiteral("Not saved: Enter resource hourly rate.")));

    TypeInto(crews, row, 0, QStringLiteral("Hall Painters"), Qt::Key_Tab);
    TypeInto(crews, row, 1, QStringLiteral("42.50"), Qt::Key_Return);
    SelectRow(crews, "Ann");
    EXPECT_EQ(recorder.Boxes.size(), boxes);
    EXPECT_EQ(RowOf(crews, "Hall Painters"), row);
    EXPECT_EQ(crews->model()->index(row, 1).data().toString(), "42.50");
    const QStringList nameAndRate{QStringLiteral("DESC"), QStringLiteral("RATE")};
    const std::string shared = testing::DbfRecords(window.Session().Data().CrewsTable.path(), nameAndRate);
    EXPECT_NE(shared.find("Hall Painters|42.50"), std::string::npos) << shared;
    EXPECT_EQ(shared.find("New resource"), std::string::npos) << shared;

    // Made the primary resource of a task, it is named in the resource summary.
    SelectRow(page->TasksGrid(), "Clear site");
    DoubleClickRow(crews, RowOf(crews, "Hall Painters"));
    const QString text = testing::ChosenReportText(window, reports::ResourceSummary);
    EXPECT_TRUE(text.contains(QStringLiteral("Hall Painters"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("New resource"))) << text.toStdString();
}

// The custom-fields window opens from the tab for tasks and for resources.
TEST_F(QueryPageTest, TheCustomFieldsButtonsOpenTheWindowForTasksAndResources)
{
    SelectRow(page->TasksGrid(), "Paint walls");
    SelectRow(page->CrewsGrid(), "Bob");
    const std::pair<const char*, const char*> buttons[] = {{"TasksCustomFields", "Paint walls"},
                                                           {"CrewsCustomFields", "Bob"}};
    for (const auto& [name, owner] : buttons) {
        auto* button = Find<controls::TFcBitBtn>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Caption(), "Custom fields");
        EXPECT_TRUE(button->isEnabled());
        testing::PressButton(button);
        QWidget* fields = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle().startsWith(QStringLiteral("Custom fields")))
                fields = top;
        ASSERT_NE(fields, nullptr) << name;
        EXPECT_EQ(fields->windowTitle(), QStringLiteral("Custom fields for ") + owner) << name;
        fields->close();
    }
}

// A custom value of a task or a resource typed a key at a time in the custom
// fields window while the poll takes in another workstation's changes (a
// task moved, the other resource's notes): the value keeps what was typed,
// the keys and the focus, and Done stores it whole on its own record, as
// python3-dbfread reads the shared table back.
TEST_F(QueryPageTest, ACustomValueTypedAcrossThePollIsStoredWholeOnItsOwner)
{
    auto* customersPage = window.Features().Customers->Page();
    customersPage->CustomFieldsLogic().Rules.DefineCustomField(customers::kTaskFields, "", "PERMIT");
    customersPage->CustomFieldsLogic().Rules.DefineCustomField(customers::kResourceFields, "", "BADGE");
    const data::MainScreenState& state = window.Session().State;
    struct Case {
        const char* name;
        const char* grid;
        const char* row;
        const char* button;
        std::string table;  // the shared table the value is read back from
        const char* typed;
        const char* rest;
    };
    const Case cases[] = {
        {"a task's", "TasksGrid", "Paint walls", "TasksCustomFields", state.ScheduleFolder + "/ICharts.DBF",
         "P-", "1147"},
        {"a resource's", "CrewsGrid", "Ann", "CrewsCustomFields", window.Session().Data().CrewsTable.path(),
         "B", "adge 12"},
    };
    double moved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ClickRow(Find<QTableView>(c.grid), c.row);
        testing::PressButton(Find<controls::TFcBitBtn>(c.button));
        customers::TCustomFields* fields = customersPage->CustomFieldsWindow();
        ASSERT_NE(fields, nullptr);
        ASSERT_TRUE(fields->isVisible());
        fields->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fields));
        controls::TFcEdit* value = fields->ValueEdit(0);
        QTest::mouseClick(value, Qt::LeftButton, {}, value->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == value; }, 5000))
            << "waited for the clicked value to have the keys";
        QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
        ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(QString::fromLatin1(c.typed)));

        // Elsewhere: a task moved and Bob's notes changed.
        testing::MoveSharedTask(state.ScheduleFolder, clearSite, moved += 1);
        ASSERT_FALSE(HasFatalFailure());
        {
            db::Table crews;
            crews.setFolder(state.ScheduleFolder);
            crews.setTableName("crews");
            crews.open();
            ASSERT_TRUE(crews.locate("CREWID", db::Value(double(bob))));
            crews.edit();
            crews.fieldByName("NOTES").setAsString(std::string("moved ") + std::to_string(int(moved)));
            crews.post();
        }
        window.Features().Pages->UpdatePollTimer();
        QApplication::processEvents();
        EXPECT_EQ(fields->windowTitle(), QStringLiteral("Custom fields for ") + c.row) << "still its owner's";
        EXPECT_EQ(QApplication::focusWidget(), value);
        EXPECT_EQ(value->text().toStdString(), c.typed);
        ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(QString::fromLatin1(c.rest)));
        auto* done = fields->findChild<controls::TFcBitBtn*>("DoneEdit");
        QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
        EXPECT_FALSE(fields->isVisible());
        const std::string whole = std::string(c.typed) + c.rest;
        const std::string stored =
            testing::DbfRecords(c.table, {QStringLiteral("DESC"), QStringLiteral("CFV1")});
        EXPECT_NE(stored.find(std::string(c.row) + "|" + whole + "\n"), std::string::npos) << stored;
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << "a box: " << box.Text.toStdString();
        recorder.Boxes.clear();
    }
}

// A resource renamed in its grid, key by key after F2, while the custom
// fields window shows it: the window's caption names it as stored at once,
// not only once another resource is chosen.
TEST_F(QueryPageTest, TheCustomFieldsCaptionFollowsAResourceRenamedInItsGrid)
{
    QTableView* crews = page->CrewsGrid();
    SelectRow(crews, "Bob");
    testing::PressButton(Find<controls::TFcBitBtn>("CrewsCustomFields"));
    QWidget* fields = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle().startsWith(QStringLiteral("Custom fields")))
            fields = top;
    ASSERT_NE(fields, nullptr);
    ASSERT_EQ(fields->windowTitle(), QStringLiteral("Custom fields for Bob"));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    const QModelIndex cell = crews->model()->index(RowOf(crews, "Bob"), 0);
    QTest::mouseClick(crews->viewport(), Qt::LeftButton, {}, crews->visualRect(cell).center());
    QTest::keyClick(crews, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor)) << "F2 opened the cell's editor";
    QTest::keyClick(editor, Qt::Key_End);
    tw::testing::TypeLetters(editor, QStringLiteral(" Carter"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(testing::DbfRecords(window.Session().Data().CrewsTable.path(), {QStringLiteral("DESC")}),
              "Ann\nBob Carter\n");
    EXPECT_EQ(fields->windowTitle(), QStringLiteral("Custom fields for Bob Carter"));
    fields->close();
}

// A click on a resources title sizes its columns to the grid; Enter on a
// grid with the focus reads its records afresh.
TEST_F(QueryPageTest, ResourcesTitleClickAndEnterOnAGrid)
{
    QTableView* crews = page->CrewsGrid();
    crews->resize(300, crews->height());
    emit crews->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(crews->horizontalHeader()->sectionSize(0), 150 - 64);

    // Another cursor renames a task under the grid.
    db::Table& other = window.Session().Data().ChartsTable5;
    other.refresh();
    ASSERT_TRUE(other.locate("CHARTSID", db::Value(double(clearSite))));
    other.edit();
    other.fieldByName("DESC").setAsString("Clear the site");
    other.post();
    QTableView* tasks = page->TasksGrid();
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(tasks, &focusIn);
    ASSERT_TRUE(page->Logic().TasksGridFocused());
    QTest::keyClick(tasks, Qt::Key_Return);
    EXPECT_EQ(Column(tasks), (std::vector<std::string>{"Fit units", "Paint walls", "Clear the site"}));
}

// Tab from wherever the focus is until it reaches target, as a user without a
// mouse gets there; false when a round of the window never reaches it.
bool TabTo(QWidget* target)
{
    for (int i = 0; i < 200 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

// Without a mouse: Insert in a grid does what its navigator's Insert does. A
// new job of the customer goes into jobs.dbf; in the tasks grid the task
// editor opens on the next task of that job; a new resource goes into
// crews.dbf; the customers grid's navigator has no Insert, so nothing is
// added there.
TEST_F(QueryPageTest, InsertInAGridAddsAsItsNavigatorsInsertDoes)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const std::string jobs = window.Session().Data().JobsTable.path();
    const QStringList jobFields{QStringLiteral("DESC")};
    ASSERT_EQ(testing::DbfRecords(jobs, jobFields), "Kitchen\n");

    QTableView* jobsGrid = page->findChild<QTableView*>(QStringLiteral("JobsGrid"));
    ASSERT_TRUE(TabTo(jobsGrid));
    QTest::keyClick(jobsGrid, Qt::Key_Insert);
    EXPECT_EQ(testing::DbfRecords(jobs, jobFields), "Kitchen\nAmes job 2\n");
    EXPECT_EQ(Column(jobsGrid), (std::vector<std::string>{"Ames job 2", "Kitchen"}));

    QTableView* tasks = page->TasksGrid();
    ASSERT_TRUE(TabTo(tasks));
    QTest::keyClick(tasks, Qt::Key_Insert);
    tasks::TAddTask* editor = window.Features().Editor->Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->findChild<QLineEdit*>("TaskDesc")->text(), "Ames job 2 task 1");
    editor->close();

    const std::string crews = window.Session().Data().CrewsTable.path();
    ASSERT_TRUE(TabTo(page->CrewsGrid()));
    QTest::keyClick(page->CrewsGrid(), Qt::Key_Insert);
    EXPECT_EQ(testing::DbfRecords(crews, jobFields), "Ann\nBob\nNew resource\n");

    QTableView* customers = page->findChild<QTableView*>(QStringLiteral("CustomerGrid"));
    ASSERT_TRUE(TabTo(customers));
    QTest::keyClick(customers, Qt::Key_Insert);
    EXPECT_EQ(Column(customers).size(), 1u);
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// Without a mouse: Return or Enter in the customers grid shows the customer
// tab, as a double click on a customer does.
TEST_F(QueryPageTest, EnterInTheCustomersGridShowsTheCustomerTab)
{
    QTableView* customers = Find<QTableView>("CustomerGrid");
    for (const Qt::KeyboardModifiers pad : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
        SCOPED_TRACE(pad ? "Enter" : "Return");
        window.TabControl()->setCurrentIndex(TMainScreen::SelectPage);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(TabTo(customers));
        QTest::keyClick(customers, pad ? Qt::Key_Enter : Qt::Key_Return, pad);
        EXPECT_EQ(window.TabControl()->currentIndex(), CustomerTabPage);
    }
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// Without a mouse and without Insert (a screen reader keeps it): Tab reaches
// every button shown under a grid, each named by what it does to which
// records, and Space on "Add new job" adds a job with the keys in its new row.
TEST_F(QueryPageTest, TabReachesTheButtonsUnderEachGridNamedApart)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTableView* customers = Find<QTableView>("CustomerGrid");
    ASSERT_TRUE(TabTo(customers));
    std::vector<std::string> heard;
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (focus == customers)
            break;
        if (qobject_cast<controls::TFcNavButton*>(focus))
            heard.push_back(QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name).toStdString());
    }
    for (const char* name : {"CustomerNavigator", "JobsNavigator", "TasksNavigator", "CrewsNavigator"}) {
        SCOPED_TRACE(name);
        auto* navigator = Find<controls::TFcDBNavigator>(name);
        for (int b = controls::nbFirst; b <= controls::nbRefresh; ++b) {
            QWidget* button = navigator->Button(static_cast<controls::TNavigateBtn>(b));
            if (!button->isVisible() || !button->isEnabled())
                continue;
            const std::string said =
                QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).toStdString();
            EXPECT_EQ(std::count(heard.begin(), heard.end(), said), 1) << said << ": tabbed to once, told apart";
        }
    }
    // "Add resource" is the button that gives the task a resource: the + is told apart.
    for (const char* name : {"Add new job", "Add new resource", "Delete customer", "Delete job"})
        EXPECT_EQ(std::count(heard.begin(), heard.end(), name), 1) << name;

    const std::string jobs = window.Session().Data().JobsTable.path();
    const QStringList jobFields{QStringLiteral("DESC")};
    ASSERT_EQ(testing::DbfRecords(jobs, jobFields), "Kitchen\n");
    QWidget* addJob = Find<controls::TFcDBNavigator>("JobsNavigator")->Button(controls::nbInsert);
    ASSERT_TRUE(TabTo(addJob));
    QTest::keyClick(addJob, Qt::Key_Space);
    EXPECT_EQ(testing::DbfRecords(jobs, jobFields), "Kitchen\nAmes job 2\n");
    EXPECT_EQ(QApplication::focusWidget(), Find<QTableView>("JobsGrid")) << "the keys in the new row";
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// The tasks grid lists the tasks in the order chosen for the chart: a task
// another workstation moved comes in with the poll at its place in that
// order, not where the working copy held it before.
TEST_F(QueryPageTest, AChangeThePollTakesInStandsInTheChosenOrder)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* byStart = Find<controls::TFcRadioButton>("ChartSortBy2_2");
    ASSERT_NE(byStart, nullptr);
    QTest::mouseClick(byStart, Qt::LeftButton, {}, byStart->rect().center());
    ASSERT_TRUE(byStart->Checked());
    ASSERT_EQ(Column(page->TasksGrid()), (std::vector<std::string>{"Fit units", "Paint walls", "Clear site"}));
    testing::MoveSharedTask(window.Session().State.ScheduleFolder, fitUnits, 2);
    ASSERT_FALSE(HasFatalFailure());
    window.Session().State.StartupDone = true;
    window.Features().Pages->UpdatePollTimer();
    EXPECT_EQ(Column(page->TasksGrid()), (std::vector<std::string>{"Paint walls", "Clear site", "Fit units"}));
}

// Each key to whatever has the focus, as the keyboard sends it.
void TypeKeys(const char* text)
{
    for (const char* c = text; *c; ++c)
        QTest::keyClick(QApplication::focusWidget(), *c);
}

// A resource named and priced key by key in its grid is written to crews.dbf
// as soon as Return ends the typing of each cell, the rate as the locale
// writes it: no move to another row or other action is needed.
TEST_F(QueryPageTest, AResourceTypedInTheGridIsWrittenOnReturn)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const std::string crews = window.Session().Data().CrewsTable.path();
    const QStringList fields{QStringLiteral("DESC"), QStringLiteral("RATE")};
    const auto written = [&](const std::string& row) {
        return QTest::qWaitFor([&] { return testing::DbfRecords(crews, fields).find(row) != std::string::npos; },
                               2000);
    };
    struct Case {
        const char* locale;
        const char* name;
        const char* rate;
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {"en_US", "Hall Painters", "42.5", "Hall Painters|42.50", "42.50"},
        {"de_DE", "Dach Decker", "38,75", "Dach Decker|38.75", "38,75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        locale::PinLocale(c.locale);
        QTableView* grid = page->CrewsGrid();
        ASSERT_TRUE(TabTo(grid));
        QTest::keyClick(grid, Qt::Key_Insert);
        ASSERT_EQ(grid->currentIndex().data().toString(), "New resource");
        TypeKeys(c.name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(written(std::string(c.name) + "|")) << "the name, after Return: "
                                                         << testing::DbfRecords(crews, fields);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }, 2000))
            << "the focus back on the grid";
        // The save is said: the grid shows no other sign of it.
        const QString saved = QString::fromLatin1(c.name) + " saved";
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.StatusBar()->Notice().startsWith(saved); }, 2000))
            << "the notice says " << window.StatusBar()->Notice().toStdString();
        QTest::keyClick(grid, Qt::Key_Right);
        TypeKeys(c.rate);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(written(c.stored)) << "the rate, after Return: " << testing::DbfRecords(crews, fields);
        // Shown back as the locale writes an amount, as the task editor shows it.
        EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), 1).data().toString(), c.shown);
        QTest::keyClick(grid, Qt::Key_Left);
    }
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// The other workstation renames a resource while this one types a new name
// into another resource's cell, a key at a time: the poll takes the rename
// in between two keys, and the typed name is written whole, on its own
// record; the other's rename stands on its own.
TEST_F(QueryPageTest, ANameTypedWhileThePollTakesInARenameIsWrittenWholeOnItsRecord)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    OtherWorkstation other(window.Session().State.ScheduleFolder);

    QTableView* crews = page->CrewsGrid();
    std::vector<std::string> rows = Column(crews);
    for (std::string& row : rows)
        row = row == "Ann" ? "Ann Y0" : row == "Bob" ? "Roofers" : row;
    // As the user renames it: a double click on the resource (which makes it
    // the current task's), Ctrl+A, and the new name typed over it.
    SelectRow(page->TasksGrid(), "Fit units");
    ClickRow(crews, "Ann");
    DoubleClickRow(crews, RowOf(crews, "Ann"));
    ASSERT_EQ(QApplication::focusWidget(), crews);
    QTest::keyClick(crews, Qt::Key_A, Qt::ControlModifier);
    for (const char c : std::string("Ann ")) {
        QTest::keyClick(QApplication::focusWidget(), c);
        QTest::qWait(20);
    }
    ASSERT_NE(crews->indexWidget(crews->currentIndex()), nullptr) << "the first key opens the cell's editor";

    // Bob renamed elsewhere, and this workstation's poll takes it in.
    ASSERT_TRUE(schedule::RenameWithCopies(other.tables, other.sync, data::NamedRecord::Resource, bob, [&] {
        db::Table& table = other.CrewsTable2;
        table.refresh();
        table.locate("CREWID", db::Value(double(bob)));
        table.edit();
        table.fieldByName("DESC").setAsString("Roofers");
        table.post();
        return std::string("Roofers");
    }));
    window.Features().Pages->UpdatePollTimer();
    db::Table& charts = window.Session().Data().ChartsTable2;
    charts.refresh();
    ASSERT_TRUE(charts.locate("CHARTSID", db::Value(double(clearSite))));
    ASSERT_EQ(data::TrimBlanks(charts.fieldByName("TDESC").asString()), "Roofers") << "the poll took the rename in";

    for (const char c : std::string("Y0")) {
        QTest::keyClick(QApplication::focusWidget(), c);
        QTest::qWait(20);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const std::string crewsFile = window.Session().Data().CrewsTable.path();
    // The editor hands its text over once the key is done.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return testing::DbfRecords(crewsFile, {QStringLiteral("DESC")}).find("Y0") != std::string::npos; }, 2000))
        << "waited for crews.dbf to hold \"Y0\"";
    const std::string names = testing::DbfRecords(crewsFile, {QStringLiteral("DESC")});
    EXPECT_NE(names.find("Ann Y0\n"), std::string::npos) << names;
    EXPECT_NE(names.find("Roofers\n"), std::string::npos) << names;
    EXPECT_EQ(names.find("\nY0\n"), std::string::npos) << names;
    EXPECT_EQ(names.rfind("Y0\n", 0), std::string::npos) << names;
    charts.refresh();
    ASSERT_TRUE(charts.locate("CHARTSID", db::Value(double(fitUnits))));
    EXPECT_EQ(data::TrimBlanks(charts.fieldByName("TDESC").asString()), "Ann Y0");
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> shown = Column(crews);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, rows);
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// The same as two desks do it at once: the other workstation double clicks
// its own resource for the same current task (which it makes that task's
// primary resource) and renames it, while this one double clicks Ann, which
// makes Ann the task's, and types her new name slowly. The poll pulls the
// other's change of the very task the double click changed, with the
// rename, between two keys; the name typed is written whole on Ann's record
// and its copies, and the cell's editor is the one the first key opened.
TEST_F(QueryPageTest, ANameTypedWhileThePollPullsTheCurrentTasksChangeIsWrittenWhole)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    OtherWorkstation other(window.Session().State.ScheduleFolder);

    QTableView* crews = page->CrewsGrid();
    SelectRow(page->TasksGrid(), "Fit units");
    ClickRow(crews, "Ann");
    DoubleClickRow(crews, RowOf(crews, "Ann"));
    ASSERT_EQ(QApplication::focusWidget(), crews);
    QTest::keyClick(crews, Qt::Key_A, Qt::ControlModifier);
    for (const char c : std::string("Ann D1 ")) {
        QTest::keyClick(QApplication::focusWidget(), c);
        QTest::qWait(20);
    }
    QWidget* editor = crews->indexWidget(crews->currentIndex());
    ASSERT_NE(editor, nullptr) << "the first key opens the cell's editor";
    const QPointer<QWidget> firstEditor(editor);

    // Elsewhere Fit units goes to Bob, and Bob is renamed.
    db::Table& shared = other.IChartsTable;
    shared.refresh();
    ASSERT_TRUE(shared.locate("CHARTSID", db::Value(double(fitUnits))));
    shared.edit();
    shared.fieldByName("CREWID").setAsInteger(bob);
    shared.fieldByName("TDESC").setAsString("Bob");
    shared.fieldByName("UPDATE").setAsFloat(shared.fieldByName("UPDATE").asFloat() + 10);
    shared.post();
    ASSERT_TRUE(schedule::RenameWithCopies(other.tables, other.sync, data::NamedRecord::Resource, bob, [&] {
        db::Table& table = other.CrewsTable2;
        table.refresh();
        table.locate("CREWID", db::Value(double(bob)));
        table.edit();
        table.fieldByName("DESC").setAsString("Roofers D1");
        table.post();
        return std::string("Roofers D1");
    }));
    window.Features().Pages->UpdatePollTimer();
    QCoreApplication::processEvents();
    db::Table& charts = window.Session().Data().ChartsTable2;
    charts.refresh();
    ASSERT_TRUE(charts.locate("CHARTSID", db::Value(double(clearSite))));
    ASSERT_EQ(data::TrimBlanks(charts.fieldByName("TDESC").asString()), "Roofers D1") << "the poll took the rename in";
    EXPECT_EQ(firstEditor.data(), crews->indexWidget(crews->currentIndex())) << "the cell's edit was restarted";

    for (const char c : std::string("A")) {
        QTest::keyClick(QApplication::focusWidget(), c);
        QTest::qWait(20);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const std::string crewsFile = window.Session().Data().CrewsTable.path();
    // The editor hands its text over once the key is done.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return testing::DbfRecords(crewsFile, {QStringLiteral("DESC")}).find("D1 A") != std::string::npos; }, 2000))
        << "waited for crews.dbf to hold \"D1 A\"";
    const std::string names = testing::DbfRecords(crewsFile, {QStringLiteral("DESC")});
    EXPECT_NE(names.find("Ann D1 A\n"), std::string::npos) << names;
    EXPECT_NE(names.find("Roofers D1\n"), std::string::npos) << names;
    charts.refresh();
    ASSERT_TRUE(charts.locate("CHARTSID", db::Value(double(paintWalls))));
    EXPECT_EQ(data::TrimBlanks(charts.fieldByName("TDESC").asString()), "Ann D1 A");
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// Another workstation changes the very resource or job whose name is being
// typed here, a key at a time, or deletes it, or adds a row above it; the
// poll takes it in between two keys. The cell's editor stays with what was
// typed and the keys after it, and Return: over a rename, writes nothing
// and says so in the status bar with the other's name, the typed name kept
// marked "Not saved", so that the user chooses (Return again writes the
// typed name over theirs, Escape shows theirs); over a delete, revives nothing, says so and
// keeps the typed name; under a new row above, writes it on its own record,
// which stays the current one. No box, and the tables read back so.
TEST_F(QueryPageTest, ANameTypedWhileAnotherDeskChangesItsRecordIsKeptAndTold)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const char* name : {"Cid", "Dee", "Eve"})
        examples::AddSampleResource(window, name);
    AddPorchAndRoofJobs(window, ann);
    OtherWorkstation other(window.Session().State.ScheduleFolder);

    enum class There { Renamed, Deleted, AddedAbove };
    enum class Then { ReturnAgain, Escape, Nothing };
    struct Case {
        const char* name;
        bool jobs;
        const char* row;
        There there;
        const char* theirs;  // the other's new name, or the row it adds
        const char* typed;
        Then then;
    };
    const Case cases[] = {
        {"a resource renamed there, kept here", false, "Cid", There::Renamed, "Cid Freight", "Cid Hauling",
         Then::ReturnAgain},
        {"a job renamed there, theirs shown", true, "Porch", There::Renamed, "Front porch", "Porch deck",
         Then::Escape},
        {"a resource deleted there", false, "Dee", There::Deleted, "", "Dee Movers", Then::Escape},
        {"a job deleted there", true, "Roof", There::Deleted, "", "Roof tiles", Then::Escape},
        {"a resource added above", false, "Eve", There::AddedAbove, "Ada", "Eve Tiling", Then::Nothing},
        {"a job added above", true, "Kitchen", There::AddedAbove, "Attic", "Kitchen units", Then::Nothing},
    };
    const std::string crewsFile = window.Session().Data().CrewsTable.path();
    const std::string jobsFile = window.Session().Data().JobsTable.path();
    std::int32_t added = 9000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickRow(Find<QTableView>("CustomerGrid"), "Ames");
        QTableView* grid = c.jobs ? Find<QTableView>("JobsGrid") : page->CrewsGrid();
        const std::string file = c.jobs ? jobsFile : crewsFile;
        const auto names = [&] { return "\n" + testing::DbfRecords(file, {QStringLiteral("DESC")}); };
        ClickRow(grid, c.row);
        const std::uint32_t recNo =
            static_cast<controls::TFcDBGridModel*>(grid->model())->RecNoOf(grid->currentIndex().row());
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "F2 opens the cell's editor";
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        const std::string typed = c.typed;
        const std::string first = typed.substr(0, typed.size() / 2);
        TypeKeys(first.c_str());

        // Elsewhere, between two keys.
        db::Table& table = c.jobs ? other.JobsTable2 : other.CrewsTable2;
        const char* key = c.jobs ? "JID" : "CREWID";
        table.refresh();
        ASSERT_TRUE(table.locate("DESC", db::Value(std::string(c.row))));
        const std::int32_t id = table.fieldByName(key).asInteger();
        if (c.there == There::Renamed) {
            ASSERT_TRUE(schedule::RenameWithCopies(
                other.tables, other.sync, c.jobs ? data::NamedRecord::Job : data::NamedRecord::Resource, id,
                [&] {
                    table.refresh();
                    table.locate(key, db::Value(double(id)));
                    table.edit();
                    table.fieldByName("DESC").setAsString(c.theirs);
                    table.post();
                    return std::string(c.theirs);
                }));
        } else if (c.there == There::Deleted) {
            table.deleteRecord();
        } else {
            const double customer = c.jobs ? table.fieldByName("CID").asFloat() : 0;
            table.append();
            table.fieldByName(key).setAsInteger(++added);
            if (c.jobs)
                table.fieldByName("CID").setAsFloat(customer);
            table.fieldByName("DESC").setAsString(c.theirs);
            table.post();
        }
        window.Features().Pages->UpdatePollTimer();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), editor) << "the poll left the typing where it was";
        EXPECT_EQ(editor->text().toStdString(), first);

        TypeKeys(typed.substr(first.size()).c_str());
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << "a box: " << box.Text.toStdString();
        recorder.Boxes.clear();
        auto* rows = static_cast<controls::TFcDBGridModel*>(grid->model());
        const QString notice = window.StatusText(0);
        if (c.there == There::AddedAbove) {
            EXPECT_NE(names().find("\n" + typed + "\n"), std::string::npos) << names();
            EXPECT_NE(names().find(std::string("\n") + c.theirs + "\n"), std::string::npos) << names();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    const std::vector<std::string> shown = Column(grid);
                    return std::find(shown.begin(), shown.end(), c.theirs) != shown.end();
                },
                2000))
                << "waited for the other's row to show";
            EXPECT_EQ(grid->currentIndex().data().toString().toStdString(), typed)
                << "the typed row stays the current one";
            EXPECT_EQ(rows->RecNoOf(grid->currentIndex().row()), recNo);
            EXPECT_TRUE(QApplication::focusWidget() == grid
                        || grid->isAncestorOf(QApplication::focusWidget()));
            continue;
        }
        // Nothing written over theirs, nothing brought back.
        EXPECT_EQ(names().find("\n" + typed + "\n"), std::string::npos) << names();
        if (c.there == There::Renamed) {
            EXPECT_NE(names().find(std::string("\n") + c.theirs + "\n"), std::string::npos) << names();
        } else {
            EXPECT_EQ(names().find(std::string("\n") + c.row + "\n"), std::string::npos) << names();
        }
        EXPECT_TRUE(notice.startsWith(QStringLiteral("Not saved: "))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QStringLiteral("another workstation"))) << notice.toStdString();
        if (c.there == There::Renamed) {
            EXPECT_TRUE(notice.contains(QString::fromLatin1(c.theirs))) << notice.toStdString();
        }
        // The typed name is kept in the cell's editor, marked not saved.
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "the cell's editor holds the typed name";
        EXPECT_EQ(grid->indexWidget(grid->currentIndex()), editor);
        EXPECT_EQ(editor->text().toStdString(), typed);
        EXPECT_EQ(tw::testing::UnsavedMarks(editor), tw::testing::kAllUnsavedMarks);
        EXPECT_EQ(rows->RecNoOf(grid->currentIndex().row()), recNo);

        QTest::keyClick(editor, c.then == Then::ReturnAgain ? Qt::Key_Return : Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (c.then == Then::ReturnAgain) {
            // Chosen: the typed name over theirs.
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return names().find("\n" + typed + "\n") != std::string::npos; }, 2000))
                << names();
            EXPECT_EQ(names().find(std::string("\n") + c.theirs + "\n"), std::string::npos) << names();
        } else if (c.there == There::Renamed) {
            EXPECT_EQ(grid->currentIndex().data().toString().toStdString(), c.theirs);
            EXPECT_FALSE(grid->currentIndex().data(controls::kCellUnsavedRole).toBool());
            EXPECT_NE(names().find(std::string("\n") + c.theirs + "\n"), std::string::npos) << names();
        } else {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    const std::vector<std::string> shown = Column(grid);
                    return std::find(shown.begin(), shown.end(), typed) == shown.end()
                        && std::find(shown.begin(), shown.end(), c.row) == shown.end();
                },
                2000))
                << "waited for the deleted row to go";
        }
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << "a box: " << box.Text.toStdString();
        recorder.Boxes.clear();
    }
}
// A row typed while another workstation deletes its record, left without
// Return or Escape (a click on another row or another grid, Tab on past the
// row, the page turned): the row goes, as a new row left with its name
// refused does, the typed name goes into no other record, and the user is
// told on the status bar, without a box, that it was not saved and why,
// naming what they typed; the keys stay where the user sent them. (A box
// "Record n not available" came up, an editor over the gone row called the
// user back, and Tab past its rate posted an empty rate.)
TEST_F(QueryPageTest, ARowDeletedElsewhereAndLeftTellsItsTypedNameAndWritesItNowhere)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const char* name : {"Cid", "Dee", "Eve", "Fay"})
        examples::AddSampleResource(window, name);
    AddPorchAndRoofJobs(window, ann);
    OtherWorkstation other(window.Session().State.ScheduleFolder);
    TMainPageControl* tabs = window.TabControl();
    const std::string crewsFile = window.Session().Data().CrewsTable.path();
    const std::string jobsFile = window.Session().Data().JobsTable.path();

    enum class Leave { ClickAnotherRow, ClickAnotherGrid, TabOn, TurnThePage };
    struct Case {
        const char* name;
        bool jobs;
        Leave leave;
        const char* row;
        const char* typed;
    };
    const Case cases[] = {
        {"a resource, a click on another row", false, Leave::ClickAnotherRow, "Cid", "Cid Hauling"},
        {"a resource, a click on another grid", false, Leave::ClickAnotherGrid, "Dee", "Dee Movers"},
        {"a resource, Tab on past the row", false, Leave::TabOn, "Eve", "Eve Tiling"},
        {"a resource, the page turned", false, Leave::TurnThePage, "Fay", "Fay Glazing"},
        {"a job, a click on another row", true, Leave::ClickAnotherRow, "Porch", "Porch deck"},
        {"a job, a click on another grid", true, Leave::ClickAnotherGrid, "Roof", "Roof tiles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Boxes.clear();
        if (tabs->currentIndex() != TMainScreen::SelectPage) {
            tabs->setCurrentIndex(TMainScreen::SelectPage);
            QCoreApplication::processEvents();
        }
        ClickRow(Find<QTableView>("CustomerGrid"), "Ames");
        QTableView* grid = c.jobs ? Find<QTableView>("JobsGrid") : page->CrewsGrid();
        const std::string file = c.jobs ? jobsFile : crewsFile;
        const auto names = [&] { return "\n" + testing::DbfRecords(file, {QStringLiteral("DESC")}); };
        ClickRow(grid, c.row);
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "F2 opens the cell's editor";
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        const std::string typed = c.typed;
        TypeKeys(typed.substr(0, 3).c_str());
        // Deleted elsewhere between two keys, and the poll takes it in.
        db::Table& table = c.jobs ? other.JobsTable2 : other.CrewsTable2;
        table.refresh();
        ASSERT_TRUE(table.locate("DESC", db::Value(std::string(c.row))));
        table.deleteRecord();
        window.Features().Pages->UpdatePollTimer();
        QCoreApplication::processEvents();
        TypeKeys(typed.substr(3).c_str());
        const std::string before = names();

        switch (c.leave) {
        case Leave::ClickAnotherRow: {
            const int row = RowOf(grid, c.jobs ? "Kitchen" : "Ann");
            const QRect at = grid->visualRect(grid->model()->index(row, 0));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at.center());
            break;
        }
        case Leave::ClickAnotherGrid: {
            QTableView* tasks = Find<QTableView>("TasksGrid");
            const QRect at = tasks->visualRect(tasks->model()->index(0, 0));
            QTest::mouseClick(tasks->viewport(), Qt::LeftButton, {}, at.center());
            break;
        }
        case Leave::TabOn:
            // To the rate, then past it to the next row.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            break;
        case Leave::TurnThePage:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            break;
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << "a box: " << box.Text.toStdString();
        // Written nowhere: the other records stand as they were.
        EXPECT_EQ(names(), before);
        EXPECT_EQ(names().find("\n" + typed + "\n"), std::string::npos) << names();
        // The row goes with its typed text; no other row shows it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const std::vector<std::string> shown = Column(grid);
                return std::find(shown.begin(), shown.end(), c.row) == shown.end()
                    && std::find(shown.begin(), shown.end(), typed) == shown.end()
                    && std::find(shown.begin(), shown.end(), std::string()) == shown.end();
            },
            2000))
            << "waited for the deleted row to go: " << ::testing::PrintToString(Column(grid));
        EXPECT_EQ(window.StatusText(0).toStdString(),
                  std::string("Not saved: ") + (c.jobs ? "This job" : "This resource")
                      + " was deleted on another workstation while you typed \"" + typed + "\".");
        if (c.leave == Leave::TurnThePage) {
            EXPECT_EQ(tabs->currentIndex(), TMainScreen::SchedulePage);
            continue;
        }
        EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr)
            << "no editor called the user back to a row that is gone";
        if (c.leave == Leave::ClickAnotherGrid) {
            EXPECT_EQ(QApplication::focusWidget(), Find<QTableView>("TasksGrid"));
        } else {
            EXPECT_EQ(QApplication::focusWidget(), grid);
        }
        if (c.leave == Leave::ClickAnotherRow) {
            EXPECT_EQ(grid->currentIndex().data().toString(), QLatin1String(c.jobs ? "Kitchen" : "Ann"));
        }
    }
}

// Ctrl+Tab turns to the next tab from any grid, and from a cell being typed
// in, whose row is then written as on leaving it; Ctrl+Shift+Tab turns back.
TEST_F(QueryPageTest, CtrlTabTurnsThePageFromAGrid)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TMainPageControl* tabs = window.TabControl();
    for (const char* name : {"CustomerGrid", "JobsGrid", "TasksGrid", "CrewsGrid"}) {
        SCOPED_TRACE(name);
        auto* grid = page->findChild<QTableView*>(QLatin1String(name));
        ASSERT_TRUE(TabTo(grid));
        QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(tabs->currentIndex(), TMainScreen::SchedulePage);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(tabs->currentIndex(), TMainScreen::SelectPage);
    }

    QTableView* crews = page->CrewsGrid();
    ASSERT_TRUE(TabTo(crews));
    while (crews->currentIndex().data().toString() != "Bob" && crews->currentIndex().row() < 5)
        QTest::keyClick(crews, Qt::Key_Down);
    TypeKeys("Bobby");
    ASSERT_NE(QApplication::focusWidget(), crews) << "typing in the cell";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), TMainScreen::SchedulePage);
    const std::string stored = testing::DbfRecords(window.Session().Data().CrewsTable.path(), {"DESC"});
    EXPECT_NE(stored.find("Bobby"), std::string::npos) << stored;
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// Return on a task opens it in the editor, as a double click does; on the
// job row it says the job cannot be edited there.
TEST_F(QueryPageTest, ReturnOnATaskOpensItInTheEditor)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTableView* tasks = page->TasksGrid();
    ASSERT_TRUE(TabTo(tasks));
    const int first = tasks->currentIndex().row();
    ASSERT_LT(first, RowOf(tasks, "Paint walls"));
    while (tasks->currentIndex().row() < RowOf(tasks, "Paint walls"))
        QTest::keyClick(tasks, Qt::Key_Down);
    QTest::keyClick(tasks, Qt::Key_Return);
    tasks::TAddTask* editor = window.Features().Editor->Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->findChild<QLineEdit*>("TaskDesc")->text(), "Paint walls");
    editor->close();
}

// Dates typed into the Query pickers restrict the tasks once typed in full.
TEST_F(QueryPageTest, TypedDatesRestrictTheTasks)
{
    Find<controls::TFcCheckBox>("RestrictByDate")->ChangeState();
    for (const char* name : {"TaskStartDate", "TaskEndDate"}) {
        auto* picker = Find<QDateEdit>(name);
        picker->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(picker, QStringLiteral("12/8/2026"));
        QTest::keyClick(picker, Qt::Key_Tab);
        EXPECT_EQ(picker->date(), QDate(2026, 12, 8)) << name;
    }
    EXPECT_EQ(Column(page->TasksGrid()), std::vector<std::string>{"Clear site"});
}

// A date no task can take finds no task: typed into the range it is refused
// with the message that names the dates taken, and the range stays; the
// date stays as typed, marked "Not saved", until typed over or let go.
TEST_F(QueryPageTest, ARangeDateNoTaskCanTakeIsRefused)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    auto* byDate = Find<controls::TFcCheckBox>("RestrictByDate");
    QTest::mouseClick(byDate, Qt::LeftButton, {}, byDate->rect().center());
    ASSERT_TRUE(byDate->Checked());
    for (const char* name : {"TaskStartDate", "TaskEndDate"}) {
        auto* picker = Find<QDateEdit>(name);
        const QDate before = picker->date();
        recorder.Boxes.clear();
        tw::testing::RetypePicker(picker, "1/1/2100");
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(picker->date(), before) << name;
        EXPECT_TRUE(recorder.Boxes.empty()) << name << ": said in the status bar, not in a box";
        EXPECT_EQ(window.StatusText(0).toStdString(),
                  "1/1/2100 is not a date a task can take: enter a date from 1/1/1900 to 12/31/2099.");
        // Another workstation's change comes in with the poll while the
        // date is still held: the refusal stays said.
        testing::MoveSharedTask(window.Session().State.ScheduleFolder, fitUnits, 1);
        ASSERT_FALSE(HasFatalFailure());
        window.Features().Pages->UpdatePollTimer();
        EXPECT_EQ(window.StatusText(0).toStdString(),
                  "1/1/2100 is not a date a task can take: "
                  "enter a date from 1/1/1900 to 12/31/2099.")
            << name << ", after the poll";
        QCoreApplication::processEvents();
        EXPECT_EQ(picker->findChild<QLineEdit*>()->text(), "1/1/2100") << name;
        EXPECT_TRUE(controls::MarkedUnsaved(picker)) << name;
    }
}

// A date typed so that it reads as none (a click into the middle of the
// date and a whole date typed there) is refused aloud, not put back without
// a word; the range stays.
TEST_F(QueryPageTest, ARangeDateThatReadsAsNoDateIsRefusedAloud)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    auto* byDate = Find<controls::TFcCheckBox>("RestrictByDate");
    QTest::mouseClick(byDate, Qt::LeftButton, {}, byDate->rect().center());
    ASSERT_TRUE(byDate->Checked());
    auto* picker = Find<QDateEdit>("TaskStartDate");
    const QDate before = picker->date();
    recorder.Boxes.clear();
    tw::testing::RetypePicker(picker, "15/1612/2026");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(picker->date(), before);
    EXPECT_TRUE(recorder.Boxes.empty()) << "said in the status bar, not in a box";
    EXPECT_EQ(window.StatusText(0).toStdString(), "'15/1612/2026' is not a valid date");
    QCoreApplication::processEvents();
    EXPECT_EQ(picker->findChild<QLineEdit*>()->text(), "15/1612/2026");
    EXPECT_TRUE(controls::MarkedUnsaved(picker));
}

// The restriction's dates are typed in the form the locale shows them, key
// by key over the whole text after a click into the picker; Tab takes them.
// The window is made after the locale is chosen, as a user's program is.
TEST(QueryTypedDates, DatesTypedInTheLocalesFormRestrictTheTasks)
{
    testing::ApplicationInUse application;
    const auto restore = qScopeGuard([] { locale::PinLocale("en_US"); });
    const struct {
        const char* Locale;
        const char* Start;
        const char* End;
        const char* StartShown;
        std::vector<std::string> Tasks;
    } cases[] = {
        {"en_US", "12/8/2026", "12/8/2026", "12/8/2026", {"Clear site"}},
        {"en_US", "12/7/26", "12/7/26", "12/7/2026", {"Fit units", "Paint walls"}},
        {"de_DE", "8.12.2026", "8.12.2026", "08.12.2026", {"Clear site"}},
        {"de_DE", "7.12.26", "7.12.26", "07.12.2026", {"Fit units", "Paint walls"}},
        // The C locale names the month; the restriction goes to the tables
        // in that form too, and is read back from it.
        {"C", "8 Dec 2026", "8 Dec 2026", "8 Dec 2026", {"Clear site"}},
        {"C", "7 dec 26", "7/12/26", "7 Dec 2026", {"Fit units", "Paint walls"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Start);
        locale::PinLocale(c.Locale);
        testing::FreshUser user;
        testing::Recorder recorder;
        TMainScreen window;
        window.StartTimer();
        ASSERT_TRUE(window.Session().State.TablesOpen);
        const std::int32_t ann = examples::AddSampleResource(window, "Ann");
        const std::int32_t bob = examples::AddSampleResource(window, "Bob");
        examples::AddSampleTask(window, ann, {"Ames", "Kitchen", "Fit units", Day(7, 10), 1});
        examples::AddSampleTask(window, ann, {"Ames", "Kitchen", "Paint walls", Day(7, 13), 1});
        examples::AddSampleTask(window, bob, {"Ames", "Kitchen", "Clear site", Day(8, 10), 2});
        window.resize(1180, 760);
        window.TabControl()->setCurrentIndex(TMainScreen::SelectPage);
        window.show();
        window.StartClock()->stop();
        window.Features().Query->ApplyCustomerQuery();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        TQueryPage* page = window.Features().Query->Page();

        auto* byDate = page->findChild<controls::TFcCheckBox*>("RestrictByDate");
        QTest::mouseClick(byDate, Qt::LeftButton, {}, byDate->rect().center());
        ASSERT_TRUE(byDate->Checked());
        for (const auto& [name, typed] :
             {std::pair{"TaskStartDate", c.Start}, std::pair{"TaskEndDate", c.End}}) {
            tw::testing::RetypePicker(page->findChild<QDateEdit*>(QLatin1String(name)), typed);
            ASSERT_FALSE(HasFatalFailure());
        }
        EXPECT_EQ(page->findChild<QDateEdit*>("TaskStartDate")->text().toStdString(), c.StartShown);
        QTableView* tasks = page->TasksGrid();
        std::vector<std::string> shown;
        for (int row = 0; row < tasks->model()->rowCount(); ++row)
            shown.push_back(tasks->model()->index(row, 0).data().toString().toStdString());
        EXPECT_EQ(shown, c.Tasks);
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << box.Text.toStdString();
    }
}

// A restriction's date typed key by key while the poll takes in another
// workstation's change between two keys, and left at once by Tab, by a click
// on the tasks grid, or by another window taking the focus. The poll shows
// the page's controls again, and the picker's text was set back to its value
// under the keys: the rest of the date went in after it and was refused, or
// taken as another date. The date typed is the date taken, in the locale's form.
TEST(QueryTypedDates, ADateTypedAcrossThePollIsTheDateTaken)
{
    testing::ApplicationInUse application;
    const auto restore = qScopeGuard([] { locale::PinLocale("en_US"); });
    enum class Leave { Tab, ClickOnTheTasks, OtherWindow };
    const struct {
        const char* Locale;
        const char* Picker;
        const char* Typed[2];  // before and after the poll
        QDate Taken;
        Leave How;
    } cases[] = {
        {"en_US", "TaskStartDate", {"12/7/", "2026"}, QDate(2026, 12, 7), Leave::Tab},
        {"en_US", "TaskEndDate", {"12/", "7/2026"}, QDate(2026, 12, 7), Leave::ClickOnTheTasks},
        {"en_US", "TaskStartDate", {"12/8", "/2026"}, QDate(2026, 12, 8), Leave::OtherWindow},
        {"de_DE", "TaskStartDate", {"7.12.", "2026"}, QDate(2026, 12, 7), Leave::Tab},
        {"de_DE", "TaskEndDate", {"7.", "12.2026"}, QDate(2026, 12, 7), Leave::ClickOnTheTasks},
        {"de_DE", "TaskStartDate", {"8.12", ".2026"}, QDate(2026, 12, 8), Leave::OtherWindow},
    };
    const char* shownLocale = "";
    std::unique_ptr<testing::FreshUser> user;
    std::unique_ptr<testing::Recorder> recorder;
    std::unique_ptr<TMainScreen> window;
    std::int32_t fitUnits = 0;
    int moved = 0;
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("Another program"));
    elsewhere.resize(200, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Picker + " " + c.Typed[0] + c.Typed[1]);
        if (std::string(shownLocale) != c.Locale) {
            // The window is made after the locale is chosen, as a user's program is.
            window.reset();
            recorder.reset();
            user.reset();
            locale::PinLocale(c.Locale);
            shownLocale = c.Locale;
            user = std::make_unique<testing::FreshUser>();
            recorder = std::make_unique<testing::Recorder>();
            window = std::make_unique<TMainScreen>();
            window->StartTimer();
            ASSERT_TRUE(window->Session().State.TablesOpen);
            const std::int32_t ann = examples::AddSampleResource(*window, "Ann");
            const std::int32_t bob = examples::AddSampleResource(*window, "Bob");
            fitUnits = examples::AddSampleTask(*window, ann, {"Ames", "Kitchen", "Fit units", Day(7, 10), 1});
            examples::AddSampleTask(*window, ann, {"Ames", "Kitchen", "Paint walls", Day(7, 13), 1});
            examples::AddSampleTask(*window, bob, {"Ames", "Kitchen", "Clear site", Day(8, 10), 2});
            window->resize(1180, 760);
            window->TabControl()->setCurrentIndex(TMainScreen::SelectPage);
            window->show();
            window->StartClock()->stop();
            window->Features().Query->ApplyCustomerQuery();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
            auto* byDate = window->Features().Query->Page()->findChild<controls::TFcCheckBox*>("RestrictByDate");
            QTest::mouseClick(byDate, Qt::LeftButton, {}, byDate->rect().center());
            ASSERT_TRUE(byDate->Checked());
        }
        TQueryPage* page = window->Features().Query->Page();
        auto* picker = page->findChild<QDateEdit*>(QLatin1String(c.Picker));
        QLineEdit* line = picker->findChild<QLineEdit*>();
        QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), picker);
        QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
        ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(QString::fromLatin1(c.Typed[0])));
        // Another workstation moves a task; this one's poll takes it in.
        testing::MoveSharedTask(window->Session().State.ScheduleFolder, fitUnits, (++moved % 2) ? 0.25 : -0.25);
        ASSERT_FALSE(HasFatalFailure());
        window->Features().Pages->UpdatePollTimer();
        QCoreApplication::processEvents();
        EXPECT_EQ(line->text(), QString::fromLatin1(c.Typed[0])) << "the typed text, under the poll";
        ASSERT_EQ(QApplication::focusWidget(), picker) << "the keys stay in the date";
        ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(QString::fromLatin1(c.Typed[1])));
        switch (c.How) {
        case Leave::Tab:
            QTest::keyClick(picker, Qt::Key_Tab);
            break;
        case Leave::ClickOnTheTasks: {
            QTableView* tasks = page->TasksGrid();
            QTest::mouseClick(tasks->viewport(), Qt::LeftButton, {},
                              tasks->visualRect(tasks->model()->index(0, 0)).center());
            break;
        }
        case Leave::OtherWindow:
            elsewhere.show();
            elsewhere.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere)) << "another window made active";
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << "the main window made active again";
            break;
        }
        EXPECT_EQ(picker->date(), c.Taken);
        EXPECT_FALSE(controls::MarkedUnsaved(picker));
        EXPECT_EQ(window->StatusText(0), QString()) << "nothing refused";
        for (const MessageBoxRequest& box : recorder->Boxes)
            ADD_FAILURE() << box.Text.toStdString();
        recorder->Boxes.clear();
    }
}

// A new job has no task yet, but the tasks grid goes on listing what the
// checked restrictions select: the caption above it names those tasks, and
// says "No tasks" only above an empty grid.
TEST_F(QueryPageTest, ANewJobLeavesTheTasksCaptionTrueToTheGrid)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000)) << "the main window made active";
    auto* grid = Find<QTableView>("TasksGrid");
    auto* label = Find<QLabel>("TasksLabel");
    auto* navigator = Find<controls::TFcDBNavigator>("JobsNavigator");
    ASSERT_TRUE(grid && label && navigator);
    struct Case {
        const char* what;
        bool showAll;
        const char* caption;
    };
    const Case cases[] = {
        {"the new job's own tasks", false, "No tasks"},
        {"every active task", true, "All active tasks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* showAll = Find<controls::TFcCheckBox>("RestrictToActive");
        if (showAll->Checked() != c.showAll)
            QTest::mouseClick(showAll, Qt::LeftButton, {}, showAll->rect().center());
        ASSERT_EQ(showAll->Checked(), c.showAll);
        QWidget* insert = navigator->Button(controls::nbInsert);
        QTest::mouseClick(insert, Qt::LeftButton, {}, insert->rect().center());
        EXPECT_EQ(label->text().toStdString(), c.caption);
        EXPECT_EQ(grid->model()->rowCount() == 0, std::string(c.caption) == "No tasks")
            << grid->model()->rowCount() << " rows under \"" << label->text().toStdString() << "\"";
    }
}

// At the last job or resource (the navigator's Last), the user renames the
// current row in its grid, one key at a time, and ends with Enter: the row
// is written, the view stays on it at its end (the navigator offers no Next
// or Last), and a renamed resource is the current resource with its new
// name and rate.
TEST_F(QueryPageTest, ARowTypedAtTheEndLeavesTheViewAtItsEnd)
{
    examples::AddSampleTask(window, ann, {"Ames", "Porch", "Sand deck", Day(9, 10), 1});
    window.Features().Query->ApplyCustomerQuery();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    struct Case {
        const char* grid;
        const char* navigator;
        std::vector<const char*> typed;  // cell by cell, Tab between them
        db::Table* view;
    };
    data::TEstimateData& data = window.Session().Data();
    const Case cases[] = {
        {"JobsGrid", "JobsNavigator", {"Porch and steps"}, &data.JobsTable},
        {"CrewsGrid", "CrewsNavigator", {"Bob Hale", "55"}, &data.CrewsTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        auto* grid = Find<QTableView>(c.grid);
        auto* navigator = Find<controls::TFcDBNavigator>(c.navigator);
        ASSERT_TRUE(grid && navigator);
        QWidget* last = navigator->Button(controls::nbLast);
        QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
        ASSERT_TRUE(c.view->eof());
        const std::uint32_t lastRecord = c.view->recNo();
        // The grid shows the last record as the current one.
        const int row = grid->model()->rowCount() - 1;
        ASSERT_EQ(grid->currentIndex().row(), row);
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        for (std::size_t i = 0; i < c.typed.size(); ++i) {
            if (i > 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // The first key opens the cell's editor; the others go to it.
            for (const QChar ch : QString::fromUtf8(c.typed[i]))
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key_Return);

        EXPECT_EQ(grid->model()->index(row, 0).data().toString(), QString::fromUtf8(c.typed[0]));
        EXPECT_EQ(c.view->recNo(), lastRecord);
        EXPECT_TRUE(c.view->eof());
        EXPECT_FALSE(navigator->Button(controls::nbNext)->isEnabled());
        EXPECT_FALSE(navigator->Button(controls::nbLast)->isEnabled());
        EXPECT_TRUE(navigator->Button(controls::nbPrior)->isEnabled());
    }
    EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();
    EXPECT_EQ(page->Logic().CurrentResourceName(), "Bob Hale");
    EXPECT_EQ(page->Logic().CurrentResourceRate(), 55.0);
    const std::string jobs = testing::DbfRecords(data.JobsTable.path(), {QStringLiteral("DESC")});
    EXPECT_NE(jobs.find("Porch and steps"), std::string::npos) << jobs;
    const std::string crews =
        testing::DbfRecords(data.CrewsTable.path(), {QStringLiteral("DESC"), QStringLiteral("RATE")});
    EXPECT_NE(crews.find("Bob Hale|55.00"), std::string::npos) << crews;
}

// The user turns to the page by its tab and clicks + under the jobs or the
// resources grid: the new row's first cell takes what is typed next, key by
// key, as after Insert in the grid, and Return writes it. Nothing else
// (the page's tab, a help page) takes the keys.
TEST_F(QueryPageTest, PlusUnderAGridLeavesTheNewRowsFirstCellTakingTheKeys)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    data::TEstimateData& data = window.Session().Data();
    struct Case {
        const char* grid;
        const char* navigator;
        const char* typed;
        std::string table;
    };
    const Case cases[] = {
        {"CrewsGrid", "CrewsNavigator", "Crew Dale", data.CrewsTable.path()},
        {"JobsGrid", "JobsNavigator", "Boiler room", data.JobsTable.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        auto* grid = Find<QTableView>(c.grid);
        auto* navigator = Find<controls::TFcDBNavigator>(c.navigator);
        ASSERT_TRUE(grid && navigator);
        // On the rate first: the new row is still named from its first cell.
        const QModelIndex second = grid->model()->index(0, 1);
        if (second.isValid())
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(second).center());
        testing::ClickTab(window, TMainScreen::SelectPage);
        const std::vector<std::string> before = Column(grid);
        QWidget* insert = navigator->Button(controls::nbInsert);
        QTest::mouseClick(insert, Qt::LeftButton, {}, insert->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), grid)
            << "the focus is on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                   : QStringLiteral("nothing")).toStdString();
        EXPECT_EQ(grid->currentIndex().column(), 0);
        const std::string current = grid->currentIndex().data().toString().toStdString();
        EXPECT_EQ(std::count(before.begin(), before.end(), current), 0) << current << ": not the new row";
        TypeKeys(c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return testing::DbfRecords(c.table, {QStringLiteral("DESC")}).find(c.typed) != std::string::npos;
            },
            2000))
            << "the typed name, after Return: " << testing::DbfRecords(c.table, {QStringLiteral("DESC")});
    }
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// + under the tasks grid opens the editor for a new task with the focus where
// the user types, the description: keys typed straight after the click land
// there, not in the read-only customer field.
TEST_F(QueryPageTest, PlusUnderTheTasksGridLeavesTheDescriptionTakingTheKeys)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    testing::ClickTab(window, TMainScreen::SelectPage);
    tasks::TAddTask* editor = window.Features().Editor->Editor();
    auto* customer = editor->findChild<QLineEdit*>(QStringLiteral("Customer"));
    auto* desc = editor->findChild<QLineEdit*>(QStringLiteral("TaskDesc"));
    const auto guard = qScopeGuard([&] {
        if (editor->isVisible())
            static_cast<QDialog*>(editor)->reject();
    });
    for (const char* typed : {"Fit worktop", "Seal tiles"}) {
        SCOPED_TRACE(typed);
        QWidget* insert = Find<controls::TFcDBNavigator>("TasksNavigator")->Button(controls::nbInsert);
        QTest::mouseClick(insert, Qt::LeftButton, {}, insert->rect().center());
        ASSERT_TRUE(editor->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor)) << "waited for the editor to be active";
        const QString shownCustomer = customer->text();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        TypeKeys(typed);
        EXPECT_EQ(desc->text().toStdString(), typed)
            << "the keys went to " << QApplication::focusWidget()->objectName().toStdString();
        EXPECT_EQ(customer->text(), shownCustomer);
        // Left as Escape leaves it: what was typed goes without a question.
        static_cast<QDialog*>(editor)->reject();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active again";
    }
}

// A name cell of the jobs and resources grids keeps the rule of every one-line
// field: five pasted lines go in as one, and a paste or a key the name has no
// room for is refused with a beep, never cut without a word. A name is kept
// with the 41 characters QuickBooks takes, and that is the room it has.
TEST_F(QueryPageTest, AGridCellTakesPastedLinesAsOneAndRefusesWhatHasNoRoomAloud)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    tw::testing::CountedBeeps beeps;
    data::TEstimateData& data = window.Session().Data();
    const QString joined = QStringLiteral("Hedge trim Rear lawn Gate 2");
    const QString full = QString(QStringLiteral("Terrasse Müller-Lüdenscheidt ")).repeated(2).left(41);
    struct Case {
        QString pasted;  // by Ctrl+V, or else
        QString typed;   // key by key after what the cell holds
        QString stored;
        int beeps;
    };
    const Case cases[] = {
        {QStringLiteral("Hedge trim\nRear lawn \r\n Gate 2\n"), {}, joined, 0},
        // 42 characters as one line: the cell keeps what it held.
        {full + QStringLiteral("\nX"), {}, joined, 1},
        // Letters copied as a base and a mark are the letters the tables
        // keep; their marks alone had no place and the name was refused.
        {QStringLiteral("Terrasse Mu\u0308ller-Lu\u0308denscheidt"), {},
         QStringLiteral("Terrasse M\u00fcller-L\u00fcdenscheidt"), 0},
        {QStringLiteral("Hedge trim\nRear lawn \r\n Gate 2\n"), {}, joined, 0},
        // The name filled key by key, then three keys more: each of them beeps.
        {{}, full.mid(joined.size()) + QStringLiteral("abc"), joined + full.mid(joined.size()), 3},
    };
    for (const auto& shown : {std::pair{"JobsGrid", data.JobsTable.path()},
                              std::pair{"CrewsGrid", data.CrewsTable.path()}}) {
        // Plain names, not a structured binding: the waits below capture them.
        const char* const gridName = shown.first;
        const std::string& table = shown.second;
        SCOPED_TRACE(gridName);
        auto* grid = Find<QTableView>(gridName);
        ASSERT_NE(grid, nullptr);
        testing::ClickTab(window, TMainScreen::SelectPage);
        // The row named first, wherever the grid's order puts it after each rename.
        std::string name = grid->model()->index(0, 0).data().toString().toStdString();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.stored.toStdString());
            beeps.count = 0;
            const std::string before = testing::DbfRecords(table, {QStringLiteral("DESC")});
            const QModelIndex cell = grid->model()->index(RowOf(grid, name), 0);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            QTest::keyClick(grid, Qt::Key_F2);
            QWidget* editor = QApplication::focusWidget();
            ASSERT_TRUE(qobject_cast<QLineEdit*>(editor)) << "F2 opened the cell's editor";
            if (!c.pasted.isEmpty()) {
                QApplication::clipboard()->setText(c.pasted);
                QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClick(editor, Qt::Key_End);
                tw::testing::TypeLetters(editor, c.typed);
            }
            QTest::keyClick(editor, Qt::Key_Return);
            EXPECT_EQ(beeps.count, c.beeps);
            std::string expected = before;
            const std::string stored = c.stored.toStdString();
            expected.replace(expected.find(name + "\n"), name.size(), stored);
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return testing::DbfRecords(table, {QStringLiteral("DESC")}) == expected; }, 2000))
                << "after Return: " << testing::DbfRecords(table, {QStringLiteral("DESC")});
            name = stored;
        }
    }
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// A name typed key by key over a job's or a resource's in its grid, then
// Return: a name the cell holds whole reaches the record and every copy of
// it (the tasks' JOBNAME and TDESC); keys past the 41 characters a name
// keeps beep and go nowhere. A letter the tables cannot hold ("Ł"; "ó" they
// can) is refused in the user's words in the status bar (no box the next
// key would answer) before anything is written, and the
// cell goes on showing it as a data-aware field does: its editor open over
// it, the focus in it, marked "Not saved" on screen, in its tip and for a
// reader, and keys typed on while the refusal is said reach no field. Esc
// shows the saved name.
TEST_F(QueryPageTest, ANameTypedIntoAGridCellIsWrittenWithItsCopiesOrRefusedAndMarkedUnsaved)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    tw::testing::CountedBeeps beeps;
    data::TEstimateData& data = window.Session().Data();
    // The tasks' copies of a name in every table that keeps one, the working
    // copy's and the shared schedule's, as python3-dbfread reads them:
    // "table|name" lines.
    const QStringList copyTables{
        QString::fromStdString(window.Session().State.ProgramFolder + "/Charts.DBF"),
        QString::fromStdString(window.Session().State.ProgramFolder + "/Tasks.DBF"),
        QString::fromStdString(window.Session().State.ScheduleFolder + "/ICharts.DBF"),
        QString::fromStdString(window.Session().State.ScheduleFolder + "/ITasks.dbf")};
    const auto copiesOf = [&](const char* field) {
        QProcess reader;
        reader.start(
            QStringLiteral("/usr/bin/python3"),
            QStringList{
                QStringLiteral("-c"),
                QStringLiteral("import sys, os, dbfread\n"
                               "for path in sys.argv[2:]:\n"
                               "    for r in dbfread.DBF(path, char_decode_errors='strict'):\n"
                               "        print(os.path.basename(path) + '|' + r[sys.argv[1]].strip())\n"),
                QLatin1String(field)}
                + copyTables);
        reader.waitForFinished(60000);
        return reader.readAllStandardOutput().toStdString() + reader.readAllStandardError().toStdString();
    };
    // The lines naming `from` name `to`.
    const auto renamed = [](std::string lines, const std::string& from, const std::string& to) {
        for (std::size_t at = 0; (at = lines.find("|" + from + "\n", at)) != std::string::npos;
             at += to.size())
            lines.replace(at + 1, from.size(), to);
        return lines;
    };
    const std::string letters = "Fitzgerald-Worthington-Smythe Property Holdings Partners";
    const std::string longer = "Hollingsworth-Abernathy Building Services and Eastern Counties";
    struct Case {
        std::string typed;
        std::string stored;  // empty: refused
        int beeps;
    };
    const Case cases[] = {
        {"Wójcik Roofing", "Wójcik Roofing", 0},
        {letters.substr(0, 40), letters.substr(0, 40), 0},
        {letters.substr(0, 41), letters.substr(0, 41), 0},
        {longer.substr(0, 56), longer.substr(0, 41), 15},
        {"Łukasz Roofing", "", 1},
    };
    struct Grid {
        const char* name;
        std::string table;
        const char* copy;  // the field of the tasks that holds the name
        const char* what;
        std::string start;
    };
    const Grid grids[] = {
        {"JobsGrid", data.JobsTable.path(), "JOBNAME", "The job's name", "Kitchen"},
        {"CrewsGrid", data.CrewsTable.path(), "TDESC", "The resource's name", "Bob"},
    };
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.name);
        auto* grid = Find<QTableView>(g.name);
        ASSERT_NE(grid, nullptr);
        std::string name = g.start;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            beeps.count = 0;
            recorder.Boxes.clear();
            const std::string before = testing::DbfRecords(g.table, {QStringLiteral("DESC")});
            const std::string copiesBefore = copiesOf(g.copy);
            ClickRow(grid, name);
            const int row = grid->currentIndex().row();
            QTest::keyClick(grid, Qt::Key_F2);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr) << "F2 opened the cell's editor";
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            tw::testing::TypeLetters(editor, QString::fromStdString(c.typed));
            // Keys typed on while the refusal is said, for the next cell.
            const auto previous = SetMessageBoxHandler([&](const MessageBoxRequest& box) {
                recorder.Boxes.push_back(box);
                for (QWidget* to : {QApplication::focusWidget(), static_cast<QWidget*>(grid)})
                    for (const QChar ch : QStringLiteral("12")) {
                        QCoreApplication::postEvent(to,
                                                    new QKeyEvent(QEvent::KeyPress, ch.unicode(), {}, ch));
                        QCoreApplication::postEvent(to,
                                                    new QKeyEvent(QEvent::KeyRelease, ch.unicode(), {}, ch));
                    }
            });
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            SetMessageBoxHandler(previous);
            if (!c.stored.empty()) {
                for (const MessageBoxRequest& box : recorder.Boxes)
                    ADD_FAILURE() << box.Text.toStdString();
                EXPECT_EQ(beeps.count, c.beeps);
                std::string expected = before;
                expected.replace(expected.find(name + "\n"), name.size(), c.stored);
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return testing::DbfRecords(g.table, {QStringLiteral("DESC")}) == expected; }, 2000))
                    << "waited for the name after Return: "
                    << testing::DbfRecords(g.table, {QStringLiteral("DESC")});
                const std::string copies = renamed(copiesBefore, name, c.stored);
                for (const char* table : {"Charts.DBF|", "ICharts.DBF|"})
                    EXPECT_NE(copies.find(table + c.stored + "\n"), std::string::npos)
                        << "the tasks name it in " << table << "\n"
                        << copies;
                EXPECT_TRUE(QTest::qWaitFor([&] { return copiesOf(g.copy) == copies; }, 2000))
                    << "waited for the tasks' copies: " << copiesOf(g.copy);
                const std::vector<std::string> shown = Column(grid);
                EXPECT_EQ(std::count(shown.begin(), shown.end(), c.stored), 1) << "the grid shows it";
                name = c.stored;
                continue;
            }
            // Refused in words in the status bar, not in a box the next key
            // would answer, before anything was written.
            const QString why = QString::fromStdString(
                std::string(g.what) + " \"" + c.typed
                + "\" cannot be kept: Tarnwick's tables have no place for \"Ł\"");
            EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();
            // Another workstation's change comes in with the poll while the
            // refused name is still in the cell: the refusal stays said (the
            // refresh put the current task's customer over it).
            testing::MoveSharedTask(window.Session().State.ScheduleFolder, fitUnits, 1);
            ASSERT_FALSE(HasFatalFailure());
            window.Features().Pages->UpdatePollTimer();
            EXPECT_EQ(window.StatusText(0), QStringLiteral("Not saved: ") + why
                                                + QStringLiteral(". Esc shows the saved text."));
            EXPECT_EQ(testing::DbfRecords(g.table, {QStringLiteral("DESC")}), before);
            EXPECT_EQ(copiesOf(g.copy), copiesBefore);
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr) << "the cell's editor holds the refused name";
            EXPECT_EQ(grid->indexWidget(grid->currentIndex()), editor);
            EXPECT_EQ(grid->currentIndex().row(), row);
            EXPECT_EQ(editor->text().toStdString(), c.typed) << "no key typed meanwhile reached it";
            EXPECT_EQ(tw::testing::UnsavedMarks(editor), tw::testing::kAllUnsavedMarks);
            EXPECT_TRUE(editor->toolTip().startsWith(QStringLiteral("Not saved: ") + why));
            EXPECT_TRUE(editor->toolTip().endsWith(QStringLiteral("Esc shows the saved text.")));
            EXPECT_EQ(beeps.count, 1) << "the mark's beep";
            const QPersistentModelIndex refusedCell = grid->currentIndex();
            const QString tip = editor->toolTip();
            if (grid->model()->columnCount() > 1) {
                // Tab on to the rate: the name's cell goes on showing the
                // refused name, marked on screen, in its tip and for a reader.
                QTest::keyClick(editor, Qt::Key_Tab);
                QCoreApplication::processEvents();
                ASSERT_NE(grid->currentIndex(), QModelIndex(refusedCell));
                EXPECT_EQ(refusedCell.data().toString().toStdString(), c.typed);
                EXPECT_EQ(refusedCell.data(Qt::ToolTipRole).toString(), tip);
                EXPECT_EQ(refusedCell.data(Qt::AccessibleDescriptionRole).toString(), tip);
                const QImage shown = grid->viewport()->grab().toImage();
                const QRect at = grid->visualRect(refusedCell);
                const QColor edge = shown.pixelColor(at.left() + 1, at.center().y());
                EXPECT_TRUE(edge.red() > 150 && edge.green() < 80 && edge.blue() < 80)
                    << "the cell's red band";
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // the rate's editor
                QTest::keyClick(grid, Qt::Key_Left);
                ASSERT_EQ(grid->currentIndex(), QModelIndex(refusedCell));
                QTest::keyClick(grid, Qt::Key_Escape);
            } else {
                QTest::keyClick(editor, Qt::Key_Escape);
            }
            QCoreApplication::processEvents();
            EXPECT_TRUE(refusedCell.data(Qt::ToolTipRole).isNull()) << "the saved text, unmarked";
            EXPECT_FALSE(window.StatusText(0).startsWith(QStringLiteral("Not saved")))
                << "the refusal is still said over the saved text: " << window.StatusText(0).toStdString();
            EXPECT_EQ(grid->indexWidget(grid->currentIndex()), nullptr);
            EXPECT_EQ(QApplication::focusWidget(), grid);
            EXPECT_EQ(Column(grid)[static_cast<std::size_t>(grid->currentIndex().row())], name);
            // Nothing is posted on the way out either.
            ClickRow(grid, name);
            EXPECT_EQ(testing::DbfRecords(g.table, {QStringLiteral("DESC")}), before);
            EXPECT_TRUE(recorder.Boxes.empty());
        }
    }
}

// + under Jobs for one customer, a name the tables cannot hold ("Ł") typed
// and Return: refused in the status bar, not in a box; then a click on
// another customer, + under Jobs for them and a name typed at once. The
// second name goes to the second customer's new job; the first customer's
// jobs keep their names, and the new row whose name was refused is not
// kept under the name the program proposed ("Ames job 2"). (The refusal
// took the focus back into the first customer's row at each click, and the
// name typed for the second customer renamed the first one's job.)
TEST_F(QueryPageTest, ARefusedNameUnderOneCustomerLeavesTheNextCustomersNewJobItsOwnName)
{
    examples::AddSampleTask(window, bob, {"Brook", "Porch", "Sand boards", Day(9, 10), 1});
    window.Features().Query->ApplyCustomerQuery();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    data::TEstimateData& data = window.Session().Data();
    auto* customers = Find<QTableView>("CustomerGrid");
    auto* jobs = Find<QTableView>("JobsGrid");
    QWidget* plus = Find<controls::TFcDBNavigator>("JobsNavigator")->Button(controls::nbInsert);
    const std::string table = data.JobsTable.path();
    const QStringList fields{QStringLiteral("CUSTNAME"), QStringLiteral("DESC")};
    const std::string before = testing::DbfRecords(table, fields);

    ClickRow(customers, "Ames");
    QTest::mouseClick(plus, Qt::LeftButton, {}, plus->rect().center());
    tw::testing::TypeToFocus(QStringLiteral("Łukasz yard\r"));
    EXPECT_TRUE(window.StatusText(0).startsWith(
        QStringLiteral("Not saved: The job's name \"Łukasz yard\" cannot be kept")))
        << window.StatusText(0).toStdString();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the new row stays open for a name";
    EXPECT_EQ(editor->text(), QStringLiteral("Łukasz yard"));
    EXPECT_EQ(tw::testing::UnsavedMarks(editor), tw::testing::kAllUnsavedMarks);

    ClickRow(customers, "Brook");
    QTest::mouseClick(plus, Qt::LeftButton, {}, plus->rect().center());
    tw::testing::TypeToFocus(QStringLiteral("Yard lights\r"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return testing::DbfRecords(table, fields) == before + "Brook|Yard lights\n"; }, 2000))
        << "waited for Brook's new job alone: " << testing::DbfRecords(table, fields);
    EXPECT_EQ(Column(jobs), (std::vector<std::string>{"Porch", "Yard lights"}));
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << "a box: " << box.Text.toStdString();
}

// + under Jobs or Resources and a name the tables cannot hold ("Ł") typed
// and Return: the row stays open with the refused name while the poll
// ticks over another desk's new customer and moved task. The tick leaves
// the row alone (no box, nothing written, the name in its editor); once the
// user leaves the row by Escape or mends the name, the next tick takes the
// other desk's changes in.
TEST_F(QueryPageTest, ThePollLeavesARefusedNewRowAloneAndCatchesUpAfterwards)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    data::TEstimateData& data = window.Session().Data();
    struct Case {
        const char* grid;
        const char* navigator;
        QString ending;      // typed over the refused name (none: Escape)
        std::string table;
        std::string kept;    // the DESC the ending stores ("": none)
        const char* newcomer;  // the customer the other desk adds meanwhile
    };
    const Case cases[] = {
        {"JobsGrid", "JobsNavigator", {}, data.JobsTable.path(), "", "Cole"},
        {"CrewsGrid", "CrewsNavigator", QStringLiteral("Lukasz\r"), data.CrewsTable.path(), "Lukasz", "Dunn"},
    };
    std::int32_t cid = 900;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        recorder.Boxes.clear();
        auto* grid = Find<QTableView>(c.grid);
        const QStringList desc{QStringLiteral("DESC")};
        const std::string before = testing::DbfRecords(c.table, desc);
        QWidget* plus = Find<controls::TFcDBNavigator>(c.navigator)->Button(controls::nbInsert);
        QTest::mouseClick(plus, Qt::LeftButton, {}, plus->rect().center());
        tw::testing::TypeToFocus(QStringLiteral("Łukasz\r"));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "the new row stays open for a name";
        const std::string meanwhile = testing::DbfRecords(c.table, desc);

        {
            db::Table other;
            other.setFolder(db::FolderOf(data.CustomersTable.path()));
            other.setTableName("customers");
            other.open();
            other.append();
            other.fieldByName("CID").setAsInteger(++cid);
            other.fieldByName("LAST").setAsString(c.newcomer);
            other.fieldByName("FIRST").setAsString("Kim");
            other.fieldByName("NAME").setAsString(std::string(c.newcomer) + ", Kim");
            other.post();
        }
        testing::MoveSharedTask(window.Session().State.ScheduleFolder, fitUnits, 1);
        ASSERT_FALSE(HasFatalFailure());
        window.Features().Pages->UpdatePollTimer();
        QApplication::processEvents();
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << "a box: " << box.Text.toStdString();
        ASSERT_EQ(QApplication::focusWidget(), editor) << "the refused row's editor, still open";
        EXPECT_EQ(editor->text(), QStringLiteral("Łukasz"));
        EXPECT_EQ(tw::testing::UnsavedMarks(editor), tw::testing::kAllUnsavedMarks);
        EXPECT_EQ(testing::DbfRecords(c.table, desc), meanwhile) << "nothing written by the tick";

        if (c.ending.isEmpty()) {
            QTest::keyClick(editor, Qt::Key_Escape);
        } else {
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            tw::testing::TypeToFocus(c.ending);
        }
        window.Features().Pages->UpdatePollTimer();
        QApplication::processEvents();
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << "a box: " << box.Text.toStdString();
        const std::string stored = testing::DbfRecords(c.table, desc);
        EXPECT_EQ(stored.find("Ł"), std::string::npos) << stored;
        if (!c.kept.empty()) {
            EXPECT_NE(stored.find(c.kept + "\n"), std::string::npos) << stored;
        }
        const std::vector<std::string> customers = Column(Find<QTableView>("CustomerGrid"));
        EXPECT_TRUE(std::any_of(customers.begin(), customers.end(),
                                [&](const std::string& name) { return name.find(c.newcomer) == 0; }))
            << "the other desk's customer, taken in";
        if (c.kept.empty()) {
            EXPECT_EQ(stored, before) << "the row left by Escape is not kept";
        }
        EXPECT_EQ(QApplication::focusWidget(), grid);
    }
}

// + under Jobs or Resources, then Escape, at once or after typing: the user
// left the new row, and no name nobody typed ("Ames job 2", "New resource")
// is stored.
TEST_F(QueryPageTest, ANewRowLeftByEscapeIsNotKept)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    data::TEstimateData& data = window.Session().Data();
    struct Case {
        const char* grid;
        const char* navigator;
        QString typed;  // before Escape (an editor's Escape shows the saved text and closes it)
        std::string table;
    };
    const Case cases[] = {
        {"JobsGrid", "JobsNavigator", {}, data.JobsTable.path()},
        {"JobsGrid", "JobsNavigator", QStringLiteral("Shed"), data.JobsTable.path()},
        {"CrewsGrid", "CrewsNavigator", {}, data.CrewsTable.path()},
        {"CrewsGrid", "CrewsNavigator", QStringLiteral("Łukasz\r"), data.CrewsTable.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grid) + " " + c.typed.toStdString());
        auto* grid = Find<QTableView>(c.grid);
        const std::string before = testing::DbfRecords(c.table, {QStringLiteral("DESC")});
        const std::vector<std::string> shown = Column(grid);
        QWidget* plus = Find<controls::TFcDBNavigator>(c.navigator)->Button(controls::nbInsert);
        QTest::mouseClick(plus, Qt::LeftButton, {}, plus->rect().center());
        ASSERT_EQ(Column(grid).size(), shown.size() + 1) << "the new row";
        tw::testing::TypeToFocus(c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Column(grid) == shown; }, 2000))
            << "waited for the grid without the new row: " << Column(grid).size() << " rows";
        EXPECT_EQ(testing::DbfRecords(c.table, {QStringLiteral("DESC")}), before);
        EXPECT_EQ(QApplication::focusWidget(), grid);
    }
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << "a box: " << box.Text.toStdString();
}

// The page's columns keep their places whatever the captions above the grids
// say: a customer with a long name made the jobs caption wider than its
// column, which pushed the grids and their buttons sideways under the mouse
// (a click meant for + landed on the navigator's Prior). A long caption
// takes a second line instead.
TEST_F(QueryPageTest, ALongCaptionAboveAGridMovesNoColumn)
{
    examples::AddSampleTask(window, ann, {"Lindqvist-Öberg Grounds & Estate Management, Åsa",
                                          "Spring lawn renovation – east garden", "Scarify", Day(9, 8), 2});
    window.Features().Query->ApplyCustomerQuery();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    // Each grid's left edge and width, and the jobs' + button where it is.
    const auto places = [&] {
        std::vector<QRect> rects;
        for (const char* name : {"CustomerGrid", "JobsGrid", "TasksGrid", "CrewsGrid"}) {
            const QRect grid = Find<QWidget>(name)->geometry();
            rects.emplace_back(grid.x(), 0, grid.width(), 0);
        }
        QWidget* insert = Find<controls::TFcDBNavigator>("JobsNavigator")->Button(controls::nbInsert);
        rects.emplace_back(insert->mapTo(&window, QPoint(0, 0)), insert->size());
        return rects;
    };
    QTableView* customers = Find<QTableView>("CustomerGrid");
    ClickRow(customers, "Ames");
    QCoreApplication::processEvents();
    const std::vector<QRect> before = places();
    ClickRow(customers, "Lindqvist-Öberg Grounds & Estate Management, Åsa");
    QCoreApplication::processEvents();
    ASSERT_TRUE(Find<QLabel>("JobsLabel")->text().startsWith("Lindqvist-Öberg Grounds"))
        << Find<QLabel>("JobsLabel")->text().toStdString();
    const std::vector<QRect> after = places();
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i], before[i]) << "column " << i << ": " << before[i].x() << "," << before[i].width()
                                       << " became " << after[i].x() << "," << after[i].width();
    }
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// The task the editor proposes for a job of a long name keeps its number: the
// job's name gives way to " task 2" within the 41 characters a description
// keeps. "… east garden task 2" was stored as "… east garden task", every task
// of the job under one name.
TEST_F(QueryPageTest, AProposedTaskOfALongNamedJobKeepsItsNumber)
{
    const std::string job = "Spring lawn renovation – east garden";
    examples::AddSampleTask(window, ann, {"Lindqvist-Öberg, Åsa", job, "Scarify", Day(9, 8), 2});
    window.Features().Query->ApplyCustomerQuery();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    ClickRow(Find<QTableView>("CustomerGrid"), "Lindqvist-Öberg, Åsa");
    ClickRow(Find<QTableView>("JobsGrid"), job);
    QWidget* insert = Find<controls::TFcDBNavigator>("TasksNavigator")->Button(controls::nbInsert);
    QTest::mouseClick(insert, Qt::LeftButton, {}, insert->rect().center());
    tasks::TAddTask* editor = window.Features().Editor->Editor();
    ASSERT_TRUE(editor && editor->isVisible()) << "+ opened the task editor";
    const std::string expected = "Spring lawn renovation – east gard task 2";
    EXPECT_EQ(editor->findChild<QLineEdit*>("TaskDesc")->text().toStdString(), expected);
    testing::PressButton(editor->findChild<controls::TFcBitBtn*>(QStringLiteral("AddTaskManual")));
    ASSERT_FALSE(editor->isVisible()) << "Done added the task";
    const std::string shared = window.Session().Data().ChartsTable.path();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return testing::DbfRecords(shared, {QStringLiteral("DESC")}).find(expected + "\n")
                != std::string::npos;
        },
        2000))
        << testing::DbfRecords(shared, {QStringLiteral("DESC")});
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// "+" under Jobs for a customer whose "Last, First" is 79 characters: the
// customer's name and " job 2" did not fit the job's 80, a box named the
// table's path, the new row stayed open and the grids followed no click;
// Quill's job was filed under the long customer. The new job keeps its
// number, the grids follow the clicks, and a task added to the new job
// through "+" under Tasks and the editor is filed under its own customer
// and job in every table.
TEST_F(QueryPageTest, ANewJobOfALongNamedCustomerFitsAndTheGridsFollow)
{
    const std::string customer = "Hollingsworth-Abernathy Building Service, Eastern Counties Property Maintenance";
    ASSERT_EQ(customer.size(), 79u);
    examples::AddSampleTask(window, ann, {customer, "Roof survey", "Survey", Day(9, 8), 2});
    examples::AddSampleTask(window, ann, {"Quill, Ada", "Porch light", "Fit lamp", Day(10, 8), 2});
    window.Features().Query->ApplyCustomerQuery();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    auto* customers = Find<QTableView>("CustomerGrid");
    auto* jobs = Find<QTableView>("JobsGrid");
    ClickRow(customers, customer);
    QWidget* insert = Find<controls::TFcDBNavigator>("JobsNavigator")->Button(controls::nbInsert);
    QTest::mouseClick(insert, Qt::LeftButton, {}, insert->rect().center());
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
    const std::string newJob = customer.substr(0, 74) + " job 2";
    const std::string jobsFile = window.Session().Data().JobsTable.path();
    EXPECT_NE(testing::DbfRecords(jobsFile, {QStringLiteral("DESC"), QStringLiteral("CUSTNAME")})
                  .find(newJob + "|" + customer + "\n"),
              std::string::npos)
        << testing::DbfRecords(jobsFile, {QStringLiteral("DESC"), QStringLiteral("CUSTNAME")});
    EXPECT_EQ(testing::DbfRecords(jobsFile, {QStringLiteral("DESC")}).find("\n\n"), std::string::npos)
        << "a job without a name";
    EXPECT_EQ(jobs->model()->rowCount(), 2);

    // The grids follow the clicks: Quill has Quill's job only, and back.
    ClickRow(customers, "Quill, Ada");
    ASSERT_EQ(jobs->model()->rowCount(), 1);
    EXPECT_EQ(jobs->model()->index(0, 0).data().toString().toStdString(), "Porch light");
    ClickRow(customers, customer);
    EXPECT_EQ(jobs->model()->rowCount(), 2);

    ClickRow(jobs, newJob);
    QWidget* addTask = Find<controls::TFcDBNavigator>("TasksNavigator")->Button(controls::nbInsert);
    QTest::mouseClick(addTask, Qt::LeftButton, {}, addTask->rect().center());
    tasks::TAddTask* editor = window.Features().Editor->Editor();
    ASSERT_TRUE(editor && editor->isVisible()) << "+ opened the task editor";
    testing::PressButton(editor->findChild<controls::TFcBitBtn*>(QStringLiteral("AddTaskManual")));
    ASSERT_FALSE(editor->isVisible()) << "Done added the task";
    const std::string shared = window.Session().State.ScheduleFolder + "/ICharts.DBF";
    const QStringList names{QStringLiteral("CUSTNAME"), QStringLiteral("JOBNAME")};
    const std::string filed = customer + "|" + newJob + "\n";
    EXPECT_TRUE(QTest::qWaitFor([&] { return testing::DbfRecords(shared, names).find(filed) != std::string::npos; },
                                2000))
        << "waited 2 s for the shared schedule: " << testing::DbfRecords(shared, names);
    EXPECT_NE(testing::DbfRecords(shared, names).find("Quill, Ada|Porch light\n"), std::string::npos);
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

}  // namespace
}  // namespace tw::app
