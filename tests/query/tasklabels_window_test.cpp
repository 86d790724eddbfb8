// The texts that describe the task list and the current task on the Add /
// Edit / Query page follow every change the user makes to that list while the
// page shows: the caption above the tasks grid (which a screen reader hears
// with the grid), the window's title and the status bar's description of the
// task the grid has current. A new user starts on an empty database, adds a
// customer, a job and tasks, and reads them without turning the page.
#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/data/fcdbnav.h"
#include "customers/customerpage.h"
#include "query/querypage.h"
#include "tasks/addtaskform.h"
#include "pressbutton.h"
#include "samplewindow.h"
#include "support/modalanswers.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace tw::app {
namespace {

class TaskLabelsTest : public testing::SampleWindowTest {
protected:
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
    std::string Label() const
    {
        return page->findChild<QLabel*>(QStringLiteral("TasksLabel"))->text().toStdString();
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

}  // namespace
}  // namespace tw::app
