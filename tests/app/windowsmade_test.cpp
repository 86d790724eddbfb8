// The windows a user may never open are made at their first opening: made
// at the start, or with the window they are opened from, each held a few
// hundred kilobytes for the whole run, opened or not.
#include "app/features/allfeatures.h"
#include "customers/customerpage.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/data/fcdbnav.h"
#include "query/querypage.h"
#include "reports/email/sendemailform.h"
#include "sampleschedule.h"
#include "samplewindow.h"
#include "schedule/visualize/visualizepage.h"
#include "support/december.h"
#include "support/modalanswers.h"
#include "pressbutton.h"

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

namespace tw::app {
namespace {

using fixtures::Day;

class WindowsMadeTest : public testing::SampleWindowTest {
protected:
    // The windows of that class, wherever they hang (the main window's
    // children or windows of their own).
    int Made(const char* className)
    {
        int count = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->inherits(className))
                ++count;
        }
        return count;
    }
    // A button of one of the program's windows pressed as a user does;
    // the modal window it opens is answered by closing it, once its class
    // has been read.
    std::string PressAndReadModal(controls::TFcBitBtn* button, const char* awaited)
    {
        std::string shown;
        tw::testing::ModalAnswers answers(awaited, [&](QWidget* modal) {
            shown = modal->metaObject()->className();
            modal->close();
        });
        testing::PressButton(button);
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers.Answers() > 0; }, 10000)) << "waited for " << awaited;
        return shown;
    }
};

TEST_F(WindowsMadeTest, ADialogIsMadeWhenTheUserFirstOpensIt)
{
    examples::FillSampleSchedule(window, Day(7));
    ShowOn(TMainScreen::SchedulePage);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (int page : {TMainScreen::CustomerTabPage, TMainScreen::SelectPage, TMainScreen::SchedulePage})
        ClickTab(page);

    // The task editor opened from the tasks' Insert, as a user adds a task.
    ClickTab(TMainScreen::SelectPage);
    auto* tasks = window.Features().Query->Page()->findChild<controls::TFcDBNavigator*>(
        QStringLiteral("TasksNavigator"));
    ASSERT_NE(tasks, nullptr);
    QWidget* insert = tasks->Button(controls::nbInsert);
    QTest::mouseClick(insert, Qt::LeftButton, {}, insert->rect().center());
    tasks::TAddTask* editor = window.Features().Editor->Editor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }, 10000)) << "waited for the task editor";

    const char* const neverOpened[] = {"tw::tasks::TInsertSlot", "tw::tasks::TRemoveSlot", "tw::tasks::TReuseTasks",
                                       "tw::email::TSendEmail"};
    for (const char* name : neverOpened)
        EXPECT_EQ(Made(name), 0) << name << " made before the user opened it";

    testing::PressButton(editor->findChild<controls::TFcBitBtn*>(QStringLiteral("Cancel")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }, 10000)) << "waited for the editor to close";

    // Each as the user opens it: made then, and shown ("Reuse a task" from
    // the editor's button: the task editor's own tests).
    ClickTab(TMainScreen::SchedulePage);
    window.Features().Visualize->BuildChart(true);
    EXPECT_EQ(PressAndReadModal(window.Features().Visualize->Page()->InsertSpace(), "Insert time"),
              "tw::tasks::TInsertSlot");

    EXPECT_EQ(Made("tw::tasks::TRemoveSlot"), 0) << "made with the other dialogs";

    // The e-mail window from the customer tab's button, clicked.
    window.Session().Settings.Email.UseMailProgram = true;
    window.Session().Settings.Email.MailProgram = QStringLiteral("/nonexistent/xdg-email");
    ClickTab(TMainScreen::CustomerTabPage);
    auto* send = window.Features().Customers->Page()->findChild<controls::TFcBitBtn*>(
        QStringLiteral("SendEmailToClient"));
    ASSERT_NE(send, nullptr);
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    ASSERT_EQ(Made("tw::email::TSendEmail"), 1) << "the e-mail window made once, as the user opened it";
    QWidget* mail = window.Features().Email->Window();
    EXPECT_TRUE(QTest::qWaitFor([&] { return mail->isVisible(); }, 10000)) << "waited for the e-mail window";
    EXPECT_EQ(Made("tw::email::TSendEmail"), 1) << "made again";
    mail->close();
}

}  // namespace
}  // namespace tw::app
