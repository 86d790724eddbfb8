// The texts that describe the task list and the current task on the Add /
// Edit / Query page follow every change the user makes to that list while the
// page shows: the caption above the tasks grid (which a screen reader hears
// with the grid), the window's title and the status bar's description of the
// task the grid has current. A new user starts on an empty database, adds a
// customer, a job and tasks, and reads them without turning the page.
#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/data/fcdbnav.h"
#include "customers/customerpage.h"
#include "query/querypage.h"
#include "tasks/addtaskform.h"
#include "pressbutton.h"
#include "samplewindow.h"
#include "utilitieswidgets.h"

#include <QAccessible>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace tw::app {
namespace {

class TaskLabelsTest : public testing::SampleWindowTest {
public:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        page = window.Features().Query->Page();
        editor = window.Features().Editor->Editor();
    }
    void TearDown() override
    {
        if (editor && editor->isVisible())
            static_cast<QDialog*>(editor)->reject();
        window.Session().Flags.NoAutoBackup = true;
    }

    void Activate(QWidget* w)
    {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }, 2000))
            << "waited for " << w->objectName().toStdString() << " to become the active window";
    }
    void ClickNavigator(QWidget* owner, const char* name, controls::TNavigateBtn button)
    {
        auto* navigator = owner->findChild<controls::TFcDBNavigator*>(QLatin1String(name));
        ASSERT_NE(navigator, nullptr) << name;
        QWidget* b = navigator->Button(button);
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    }
    // A new user's first customer (+ on the customer details page) and job
    // (+ under Jobs), the Add / Edit / Query page in front.
    void AddCustomerAndJob()
    {
        ShowOn(TMainScreen::CustomerTabPage);
        ASSERT_NO_FATAL_FAILURE(Activate(&window));
        ASSERT_NO_FATAL_FAILURE(
            ClickNavigator(window.Features().Customers->Page(), "CustomerNavigator2", controls::nbInsert));
        ClickTab(TMainScreen::SelectPage);
        ASSERT_EQ(window.TabControl()->currentIndex(), TMainScreen::SelectPage);
        ASSERT_NO_FATAL_FAILURE(ClickNavigator(page, "JobsNavigator", controls::nbInsert));
        ASSERT_EQ(window.windowTitle(), "Enter new job description");
        ASSERT_EQ(Label(), "No tasks");
        EXPECT_EQ(Label("JobsLabel"), "Customer, New jobs");
    }
    // + under the tasks, then Done in the editor.
    void AddTask()
    {
        ASSERT_NO_FATAL_FAILURE(ClickNavigator(page, "TasksNavigator", controls::nbInsert));
        ASSERT_TRUE(editor->isVisible());
        testing::PressButton(editor->findChild<controls::TFcBitBtn*>(QStringLiteral("AddTaskManual")));
        ASSERT_FALSE(editor->isVisible());
        ASSERT_NO_FATAL_FAILURE(Activate(&window));
    }
    void ClickRow(int row)
    {
        QTableView* grid = Grid();
        const QModelIndex cell = grid->model()->index(row, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        ASSERT_EQ(grid->currentIndex().row(), row);
    }

    QTableView* Grid() const { return page->TasksGrid(); }
    std::string Label(const char* name = "TasksLabel") const
    {
        return page->findChild<QLabel*>(QLatin1String(name))->text().toStdString();
    }
    std::string CurrentRowText() const
    {
        return Grid()->currentIndex().isValid()
            ? Grid()->model()->index(Grid()->currentIndex().row(), 0).data().toString().toStdString()
            : std::string();
    }
    // What a screen reader says of the tasks grid: its name and description.
    std::string Heard() const
    {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Grid());
        return a ? (a->text(QAccessible::Name) + QLatin1Char('|') + a->text(QAccessible::Description)).toStdString()
                 : std::string();
    }
    // The caption above the grid, the title and the status bar as the page
    // tells them of the tasks it lists.
    void ExpectTextsFollowTheGrid(const std::string& caption)
    {
        const int rows = Grid()->model()->rowCount();
        EXPECT_EQ(Label(), rows == 0 ? "No tasks" : caption) << rows << " rows";
        EXPECT_EQ(window.windowTitle().toStdString(), caption);
        EXPECT_NE(Heard().find(Label()), std::string::npos) << Heard();
        if (rows > 0) {
            EXPECT_EQ(window.StatusText(1).toStdString(), CurrentRowText());
            EXPECT_NE(window.StatusText(2), QString());
        } else {
            EXPECT_EQ(window.StatusText(1), QString());
        }
        for (const auto& box : recorder.Boxes)
            ADD_FAILURE() << box.Text.toStdString();
    }

    // Done in the editor; answer: what the dialog Done opens is to do.
    void PressDone(const std::function<void(QWidget*)>& answer = {})
    {
        if (answer)
            AnswerNextDialog(answer);
        testing::PressButton(editor->findChild<controls::TFcBitBtn*>(QStringLiteral("AddTaskManual")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }, 5000))
            << "waited for the task editor to close";
        ASSERT_NO_FATAL_FAILURE(Activate(&window));
    }
    static void AnswerNextDialog(const std::function<void(QWidget*)>& answer)
    {
        QTimer::singleShot(0, [answer] {
            QWidget* dialog = nullptr;
            (void)QTest::qWaitFor([&] { return (dialog = QApplication::activeModalWidget()) != nullptr; }, 5000);
            ASSERT_NE(dialog, nullptr) << "waited for a dialog to answer";
            answer(dialog);
        });
    }
    void TurnTo(int page)
    {
        ClickTab(page);
        ASSERT_EQ(window.TabControl()->currentIndex(), page);
    }
    void ClickOn(QWidget* w) { testing::ClickInItsWindow(w, w->rect().center()); }
    template <typename T>
    T* InEditor(const char* name)
    {
        T* w = editor->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A click on a restriction box of the page, as the user ticks it.
    void ClickBox(const char* name)
    {
        auto* box = page->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        ClickOn(box);
    }

    static constexpr const char* kCaption = "Customer, New : Customer, New job 1 tasks";
    TQueryPage* page = nullptr;
    tasks::TAddTask* editor = nullptr;
};

// The lead's two findings: after the first task the caption still said "No
// tasks" and the title "Enter new job description"; after the second the
// status bar still described the first task.
TEST_F(TaskLabelsTest, TasksAddedToANewJobAreCaptionedAndTheNewOneDescribed)
{
    ASSERT_NO_FATAL_FAILURE(AddCustomerAndJob());
    ASSERT_NO_FATAL_FAILURE(AddTask());
    ASSERT_EQ(Grid()->model()->rowCount(), 1);
    ExpectTextsFollowTheGrid(kCaption);
    EXPECT_EQ(CurrentRowText(), "Customer, New job 1 task 1");

    ASSERT_NO_FATAL_FAILURE(AddTask());
    ASSERT_EQ(Grid()->model()->rowCount(), 2);
    EXPECT_EQ(CurrentRowText(), "Customer, New job 1 task 2");
    ExpectTextsFollowTheGrid(kCaption);
}

// A new user's first customer named key by key, the poll coming meanwhile:
// the window's title follows the name as it is stored, never the half of it
// typed so far.
TEST_F(TaskLabelsTest, TheTitleFollowsTheStoredNameNotEachKeyOfIt)
{
    ShowOn(TMainScreen::CustomerTabPage);
    ASSERT_NO_FATAL_FAILURE(Activate(&window));
    auto* details = window.Features().Customers->Page();
    ASSERT_NO_FATAL_FAILURE(ClickNavigator(details, "CustomerNavigator2", controls::nbInsert));
    QLineEdit* last = details->Edit("DBEdit1");
    ASSERT_EQ(QApplication::focusWidget(), last);
    const QString before = window.windowTitle();
    std::string typed;
    for (const char key : std::string("Whitfield")) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
        typed += key;
        SCOPED_TRACE(typed);
        // The poll comes while the name is half typed.
        if (typed == "Whitfi")
            window.Features().Pages->UpdatePollTimer();
        EXPECT_EQ(last->text().toStdString(), typed);
        EXPECT_EQ(window.windowTitle(), before);
    }
    // Left, the name is stored whole, and the next poll names it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    window.Features().Pages->UpdatePollTimer();
    EXPECT_EQ(window.windowTitle().toStdString(), "Whitfield tasks");  // the proposed first name dropped
}

// Every way the user changes the task list or its current task while the
// page shows, each on a program of its own: a new job with two tasks, its
// captions told by the query (a box ticked and unticked), then the change.
struct ListChange {
    const char* name;
    std::function<void(TaskLabelsTest&)> change;
    const char* caption;  // the title and the caption above a grid with rows
};

void PrintTo(const ListChange& change, std::ostream* out)
{
    *out << change.name;
}

class TaskListChangeTest : public TaskLabelsTest, public ::testing::WithParamInterface<ListChange> {};

TEST_P(TaskListChangeTest, TheCaptionTitleAndStatusBarTellOfTheListAsItStands)
{
    ASSERT_NO_FATAL_FAILURE(AddCustomerAndJob());
    ASSERT_NO_FATAL_FAILURE(AddTask());
    ASSERT_NO_FATAL_FAILURE(AddTask());
    ASSERT_NO_FATAL_FAILURE(ClickBox("RestrictToCustomer"));
    ASSERT_NO_FATAL_FAILURE(ClickBox("RestrictToCustomer"));
    ASSERT_EQ(Label(), kCaption);
    // The last task current: a new one proposed after it meets none.
    ASSERT_NO_FATAL_FAILURE(ClickRow(1));

    GetParam().change(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(editor->isVisible());
    ExpectTextsFollowTheGrid(GetParam().caption);
}

void Add(TaskLabelsTest& t)
{
    t.AddTask();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, TaskListChangeTest,
    ::testing::Values(
        ListChange{"Added", Add, TaskLabelsTest::kCaption},
        ListChange{"Edited",
                   [](TaskLabelsTest& t) {
                       QTableView* grid = t.Grid();
                       const QRect row = grid->visualRect(grid->model()->index(1, 0));
                       QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
                       QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row.center());
                       ASSERT_TRUE(t.editor->isVisible()) << "a double click opens the task";
                       auto* desc = t.InEditor<QLineEdit>("TaskDesc");
                       t.ClickOn(desc);
                       QTest::keyClick(desc, Qt::Key_A, Qt::ControlModifier);
                       QTest::keyClicks(desc, "Tiling");
                       QTest::keyClick(desc, Qt::Key_Tab);
                       t.PressDone();
                       EXPECT_EQ(t.CurrentRowText(), "Tiling");
                   },
                   TaskLabelsTest::kCaption},
        ListChange{"Reused",
                   [](TaskLabelsTest& t) {
                       ASSERT_NO_FATAL_FAILURE(t.ClickNavigator(t.page, "TasksNavigator", controls::nbInsert));
                       // The task taken again a month on, clear of the two.
                       TaskLabelsTest::AnswerNextDialog([](QWidget* dialog) {
                           auto* start = dialog->findChild<QDateEdit*>("TaskStartDate");
                           ASSERT_NE(start, nullptr);
                           testing::ClickInItsWindow(start, start->rect().center());
                           QTest::keyClick(start, Qt::Key_A, Qt::ControlModifier);
                           QTest::keyClicks(start, QDate::currentDate().addDays(30).toString("M/d/yyyy"));
                           QTest::keyClick(start, Qt::Key_Tab);
                           testing::PressButton(dialog->findChild<controls::TFcBitBtn*>("ReuseTask"));
                       });
                       testing::PressButton(t.InEditor<controls::TFcBitBtn>("ReuseTaskButton"));
                       t.PressDone();
                   },
                   TaskLabelsTest::kCaption},
        ListChange{"Repeated",
                   [](TaskLabelsTest& t) {
                       ASSERT_NO_FATAL_FAILURE(t.ClickNavigator(t.page, "TasksNavigator", controls::nbInsert));
                       t.ClickOn(t.InEditor<controls::TFcRadioButton>("RepeatPeriod2"));  // weekly, twice
                       t.PressDone([](QWidget* question) {
                           testing::PressButton(question->findChild<controls::TFcBitBtn*>("Ok"));
                       });
                       EXPECT_EQ(t.Grid()->model()->rowCount(), 4);
                   },
                   TaskLabelsTest::kCaption},
        ListChange{"Removed",
                   [](TaskLabelsTest& t) {
                       testing::YesToEveryQuestion yes;
                       ASSERT_NO_FATAL_FAILURE(t.ClickNavigator(t.page, "TasksNavigator", controls::nbDelete));
                       EXPECT_EQ(yes.Answered, 1);
                   },
                   TaskLabelsTest::kCaption},
        // Turning the pages runs the query, which puts the views on their
        // first task; the task the user left is current again.
        ListChange{"PagesTurned",
                   [](TaskLabelsTest& t) {
                       t.TurnTo(TMainScreen::SchedulePage);
                       t.TurnTo(TMainScreen::SelectPage);
                       EXPECT_EQ(t.CurrentRowText(), "Customer, New job 1 task 2");
                   },
                   TaskLabelsTest::kCaption},
        ListChange{"EveryTaskRemoved",
                   [](TaskLabelsTest& t) {
                       testing::YesToEveryQuestion yes;
                       for (int i = 0; i < 2; ++i) {
                           ASSERT_NO_FATAL_FAILURE(t.ClickRow(0));
                           ASSERT_NO_FATAL_FAILURE(
                               t.ClickNavigator(t.page, "TasksNavigator", controls::nbDelete));
                       }
                       EXPECT_EQ(yes.Answered, 2);
                   },
                   TaskLabelsTest::kCaption}),
    [](const ::testing::TestParamInfo<ListChange>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw::app
