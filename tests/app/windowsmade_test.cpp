// The windows a user may never open are made at their first opening: made
// at the start, or with the window they are opened from, each held a few
// hundred kilobytes for the whole run, opened or not.
#include "app/features/allfeatures.h"
#include "company/mycompanypage.h"
#include "customers/customerpage.h"
#include "customers/importgraphicform.h"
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
#include <QLineEdit>
#include <QScrollArea>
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
                                       "tw::email::TSendEmail", "tw::customers::TGraphicImport"};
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

    // The picture import from the customer's photo, double-clicked.
    TCustomerPage* customer = window.Features().Customers->Page();
    QWidget* photo = customer->findChild<QScrollArea*>(QStringLiteral("ScrollBox1"))->viewport();
    QTest::mouseDClick(photo, Qt::LeftButton, {}, photo->rect().center());
    ASSERT_EQ(Made("tw::customers::TGraphicImport"), 1) << "the picture import made once, as the user opened it";
    EXPECT_TRUE(customer->GraphicImport()->IsOpen());
    customer->GraphicImport()->close();
}

// A page of the main window the user has not turned to holds no widgets;
// turned to, it is built and shows the record as a page built with the
// window did, and it is built once.
TEST_F(WindowsMadeTest, APageIsBuiltWhenTheUserFirstTurnsToIt)
{
    ShowOn(TMainScreen::SchedulePage);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << "waited for the main window";
    auto* area = window.findChild<QWidget*>(QStringLiteral("MyCompanyArea"));
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->findChildren<QWidget*>().isEmpty()) << "the My company page built before it was shown";

    // Another desk names the company meanwhile.
    db::Table& company = window.Session().Data().MyCompanyTable;
    if (company.isEmpty())
        company.append();
    else
        company.edit();
    company.fieldByName("MYCOMPY").setAsString("Fernhollow Painting");
    company.post();

    ClickTab(TMainScreen::MyCompanyPage);
    auto* page = area->findChild<company::TMyCompanyPage*>();
    ASSERT_NE(page, nullptr) << "the page was not built as it was shown";
    auto* name = page->findChild<QLineEdit*>(QStringLiteral("CompanyName"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->text(), "Fernhollow Painting");

    ClickTab(TMainScreen::SchedulePage);
    ClickTab(TMainScreen::MyCompanyPage);
    EXPECT_EQ(area->findChildren<company::TMyCompanyPage*>().size(), 1) << "built again";
    EXPECT_TRUE(page->isVisible());
}

}  // namespace
}  // namespace tw::app
