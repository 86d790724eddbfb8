// A program that ends unasked (killed, the power cut) while a new customer,
// job or resource made by "+" waits for its name leaves no record under the
// name the program proposed ("Customer, New", "… job n", "New resource"):
// the next start takes it away, unless it was named first. What the run
// leaves is what the folders hold at the moment of the kill: they are put
// back as they were then, after the window is gone, and the program starts
// on them again.
#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/data/fcdbnav.h"
#include "customers/customerpage.h"
#include "query/querypage.h"
#include "session/appsession.h"
#include "support/typedletters.h"
#include "reporttext.h"
#include "samplestart.h"
#include "samplewindow.h"
#include "pressbutton.h"
#include "tasks/addtaskform.h"
#include "testapplication.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tw::app {
namespace {

class NewRowKillTest : public testing::SampleStartWindow {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start(TMainScreen::SelectPage)); }

    // The run ends here: its folders as they are now are what a kill leaves.
    // The window is then closed (which writes what a closing run writes) and
    // the folders put back as they were at the kill; the program starts again.
    void KillAndStartAgain()
    {
        namespace fs = std::filesystem;
        const fs::path folder = user.ProgramFolder().toStdString();
        const fs::path atKill = folder.string() + ".at-kill";
        fs::remove_all(atKill);
        fs::copy(folder, atKill, fs::copy_options::recursive);
        window->Session().Flags.NoAutoBackup = true;
        window->close();
        window.reset();
        editor = nullptr;
        fs::remove_all(folder);
        fs::rename(atKill, folder);
        StartAgain();
    }

    // The window closed as the user closes it, and the program started again.
    void CloseAndStartAgain()
    {
        window->Session().Flags.NoAutoBackup = true;
        window->close();
        window.reset();
        editor = nullptr;
        StartAgain();
    }

    void StartAgain()
    {
        window = std::make_unique<TMainScreen>();
        window->StartTimer();
        ASSERT_TRUE(window->Session().State.TablesOpen);
        window->resize(1180, 760);
        window->TabControl()->setCurrentIndex(TMainScreen::SelectPage);
        window->show();
        window->StartClock()->stop();
        window->activateWindow();
        editor = window->Features().Editor->Editor();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 2000)) << "the started window made active";
    }

    void ClickPlus(QWidget* page, const char* navigator)
    {
        auto* nav = page->findChild<controls::TFcDBNavigator*>(QLatin1String(navigator));
        ASSERT_NE(nav, nullptr) << navigator;
        QWidget* plus = nav->Button(controls::nbInsert);
        ASSERT_TRUE(plus->isVisible()) << navigator;
        QTest::mouseClick(plus, Qt::LeftButton, {}, plus->rect().center());
    }

    // A new row and what is typed into it, the table it lands in and the
    // fields read back with dbfread; `added` is the line the table gains
    // ("" for none, "*" for what it held when the run ended).
    struct Case {
        int page;
        const char* navigator;
        QString typed;
        const char* table;
        QStringList fields;
        std::string added;
        bool addTask = false;  // a task added to the new row before the run ends
    };

    // A new job, a new resource left as proposed and one named, a new
    // customer, and a new job a task was added to.
    static std::vector<Case> EachKindOfRow()
    {
        return {
            {TMainScreen::SelectPage, "JobsNavigator", {}, "jobs.dbf", {QStringLiteral("DESC")}, ""},
            {TMainScreen::SelectPage, "CrewsNavigator", {}, "crews.dbf", {QStringLiteral("DESC")}, ""},
            {TMainScreen::SelectPage,
             "CrewsNavigator",
             QStringLiteral("Roofers\r"),
             "crews.dbf",
             {QStringLiteral("DESC")},
             "Roofers\n"},
            {TMainScreen::CustomerTabPage,
             "CustomerNavigator2",
             {},
             "customers.dbf",
             {QStringLiteral("LAST"), QStringLiteral("FIRST")},
             ""},
            {TMainScreen::SelectPage, "JobsNavigator", {}, "jobs.dbf", {QStringLiteral("DESC")}, "*", true},
        };
    }

    // "+" clicked, the keys typed, a task added where asked, the run ended by
    // `end`; then the table as read back after the next start.
    void RunEachEndingWith(const std::vector<Case>& cases, const std::function<void()>& end)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.navigator) + " " + c.typed.toStdString());
            const std::string table = window->Session().State.ScheduleFolder + "/" + c.table;
            const std::string before = testing::DbfRecords(table, c.fields);
            ASSERT_FALSE(before.empty()) << table;
            testing::ClickTab(*window, c.page);
            QWidget* page = c.page == TMainScreen::SelectPage
                ? static_cast<QWidget*>(window->Features().Query->Page())
                : static_cast<QWidget*>(window->findChild<TCustomerPage*>());
            ASSERT_NO_FATAL_FAILURE(ClickPlus(page, c.navigator));
            ASSERT_NE(testing::DbfRecords(table, c.fields), before) << "the new row is stored at once";
            ASSERT_NO_FATAL_FAILURE(tw::testing::TypeToFocus(c.typed));
            const std::string stored = testing::DbfRecords(table, c.fields);
            if (c.addTask) {
                ASSERT_NO_FATAL_FAILURE(ClickPlus(page, "TasksNavigator"));
                ASSERT_TRUE(editor->isVisible());
                testing::PressButton(
                    editor->findChild<controls::TFcBitBtn*>(QStringLiteral("AddTaskManual")));
                ASSERT_FALSE(editor->isVisible()) << "the proposed task added";
            }

            ASSERT_NO_FATAL_FAILURE(end());
            EXPECT_EQ(testing::DbfRecords(table, c.fields), c.added == "*" ? stored : before + c.added);
        }
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << "a box: " << box.Text.toStdString();
    }
};

// "+" under each grid and on Customer details, nothing typed, a name begun
// and not yet entered, or a name entered: killed then. The table read back
// after the next start holds what it held before "+", or the entered name.
// A new job a task was added to stays: the task names it.
TEST_F(NewRowKillTest, ANewRowOpenAtAKillIsGoneAfterTheNextStartUnlessNamed)
{
    std::vector<Case> cases = EachKindOfRow();
    cases.insert(cases.begin() + 1,
                 {TMainScreen::SelectPage,
                  "JobsNavigator",
                  QStringLiteral("She"),
                  "jobs.dbf",
                  {QStringLiteral("DESC")},
                  ""});
    RunEachEndingWith(cases, [this] { KillAndStartAgain(); });
}

// "+" under each grid and on Customer details, then the program closed as a
// user closes it: a new row left as the program proposed it is gone from the
// table read back after the next start, as it goes after a kill; one named,
// or one a task was added to, stays. A close once kept it for good under the
// proposed name ("New resource"), only a kill's leftover being taken away.
TEST_F(NewRowKillTest, ANewRowLeftAsProposedIsGoneAfterANormalClose)
{
    RunEachEndingWith(EachKindOfRow(), [this] { CloseAndStartAgain(); });
}

}  // namespace
}  // namespace tw::app
