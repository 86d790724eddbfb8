// The reports print what the chart shows: the main window's print dialog and
// the PDF it hands to the e-mail window take the query's rows, title and
// header and the chart's display mode.
#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "query/querypage.h"
#include "schedule/visualize/visualizepage.h"
#include "controls/choices/fcglyphbutton.h"
#include "platform/datetime/localetexts.h"
#include "reporttext.h"
#include "sampleschedule.h"
#include "testapplication.h"
#include "support/december.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tw::app {
namespace {

using fixtures::Day;

class ReportSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        locale::PinLocale("en_US");
        window.StartTimer();
        ASSERT_TRUE(window.Session().State.TablesOpen);
        const std::int32_t ann = examples::AddSampleResource(window, "Ann");
        examples::AddSampleTask(window, ann, {"Ames", "Kitchen", "Fit units", Day(7, 10), 2});
        examples::AddSampleTask(window, ann, {"Brook", "Porch", "Sand floor", Day(8, 10), 2});
        // Each customer has a contact the header would print.
        db::Table& customers = window.Session().Data().CustomersTable3;
        customers.refresh();
        for (customers.first(); !customers.eof(); customers.next()) {
            customers.edit();
            const std::string name = customers.fieldByName("NAME").asString();
            customers.fieldByName("CONTACT1").setAsString(name.substr(0, name.find(' ')) + " Contact");
            customers.post();
        }
        window.resize(1180, 760);
        window.TabControl()->setCurrentIndex(TMainScreen::SelectPage);
        window.show();
        window.StartClock()->stop();
        db::Table& current = window.Session().Data().CustomersTable;
        current.refresh();
        ASSERT_TRUE(current.locate("NAME", db::Value(std::string("Ames"))));
        window.Features().Query->ApplyCustomerQuery();
    }

    QString ReportText(int type) { return testing::ChosenReportText(window, type, &title); }

    void ShowJobsOnly(bool jobs)
    {
        window.TabControl()->setCurrentIndex(TMainScreen::SchedulePage);
        auto* mode = window.Features().Visualize->Page()->findChild<controls::TFcRadioButton*>(
            jobs ? QStringLiteral("ShowJobsOnlyJobs") : QStringLiteral("ShowJobsOnlyTasks"));
        ASSERT_NE(mode, nullptr);
        mode->SetChecked(true);
    }

    // "Overall jobs only" clicked on the Visualize page.
    void ClickJobsOnly()
    {
        window.TabControl()->setCurrentIndex(TMainScreen::SchedulePage);
        auto* mode = window.Features().Visualize->Page()->findChild<controls::TFcRadioButton*>(
            QStringLiteral("ShowJobsOnlyJobs"));
        ASSERT_NE(mode, nullptr);
        // The button takes a press once it can take the focus: in an active window.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 1000));
        QTest::mouseClick(mode, Qt::LeftButton, Qt::NoModifier, QPoint(6, mode->height() / 2));
        ASSERT_TRUE(mode->Checked());
    }

    testing::ApplicationInUse application;
    testing::FreshUser user;
    testing::Recorder recorder;
    TMainScreen window;
    QString title;
};

TEST_F(ReportSelectionTest, ShowAllPrintsEveryCustomerUnderNoCustomerHeader)
{
    // For one customer: its tasks under its contact.
    for (int type : {reports::TextReport, reports::AnnotatedBarChart}) {
        const QString text = ReportText(type);
        EXPECT_TRUE(text.contains(QStringLiteral("Ames Contact"))) << type << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Fit units"))) << type;
        EXPECT_FALSE(text.contains(QStringLiteral("Sand floor"))) << type;
    }

    window.Features()
        .Query->Page()
        ->findChild<controls::TFcCheckBox*>(QStringLiteral("RestrictToActive"))
        ->ChangeState();
    for (int type : {reports::TextReport, reports::AnnotatedBarChart, reports::ResourceSummary}) {
        const QString text = ReportText(type);
        EXPECT_EQ(title, window.windowTitle()) << type;
        EXPECT_FALSE(title.contains(QStringLiteral("Ames"))) << title.toStdString();
        // No one customer's header above the rows (each customer's heading
        // gives its own contact and address under it).
        const QString aboveFirstCustomer = text.left(text.indexOf(QStringLiteral("Ames")));
        EXPECT_FALSE(aboveFirstCustomer.contains(QStringLiteral("Contact"))) << type << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Fit units"))) << type << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Sand floor"))) << type << text.toStdString();
    }
}

TEST_F(ReportSelectionTest, OverallJobsOnlyPrintsTheJobRowsUnderAJobColumn)
{
    ShowJobsOnly(true);
    for (int type : {reports::TextReport, reports::AnnotatedBarChart}) {
        const QString text = ReportText(type);
        // The column is headed "Job" and the job's row is printed with its length.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\n\\s*Job\\s"))))
            << type << text.toStdString();
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\n\\s*Task\\s"))))
            << type << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("2.00 hours"))) << type << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Fit units"))) << type << text.toStdString();
    }
    ShowJobsOnly(false);
    const QString tasks = ReportText(reports::TextReport);
    EXPECT_TRUE(tasks.contains(QStringLiteral("Fit units"))) << tasks.toStdString();
}

// A customer stored with the name its tasks carry and the last and first
// name apart: the page shows the name made of the two parts, and the job
// display sums the tasks for that customer, who is the one the report prints
// them for; no customer is made on the way.
TEST_F(ReportSelectionTest, OverallJobsOnlySumsTheTasksForTheirOwnCustomer)
{
    const std::int32_t cy = examples::AddSampleResource(window, "Cy");
    examples::AddSampleTask(window, cy, {"Smith", "Garage", "Lay floor", Day(9, 10), 3});
    db::Table& customers = window.Session().Data().CustomersTable3;
    customers.refresh();
    ASSERT_TRUE(customers.locate("NAME", db::Value(std::string("Smith"))));
    const std::string smith = std::to_string(customers.fieldByName("CID").asInteger()) + ".00";
    customers.edit();
    customers.fieldByName("LAST").setAsString("Smith");
    customers.fieldByName("FIRST").setAsString("John");
    customers.post();
    const std::string customersFile = window.Session().Data().CustomersTable.path();
    const std::string before = testing::DbfRecords(customersFile, {"CID"});

    // The page where the set-up left it, on Ames; the user picks Smith in the grid.
    db::Table& current = window.Session().Data().CustomersTable;
    current.refresh();
    ASSERT_TRUE(current.locate("NAME", db::Value(std::string("Ames"))));
    window.Features().Query->ApplyCustomerQuery();
    QTableView* grid = window.Features().Query->Page()->findChild<QTableView*>(QStringLiteral("CustomerGrid"));
    ASSERT_NE(grid, nullptr);
    int row = -1;
    for (int i = 0; i < grid->model()->rowCount(); ++i)
        if (grid->model()->index(i, 0).data().toString() == QStringLiteral("Smith"))
            row = i;
    ASSERT_GE(row, 0);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 1000));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(grid->model()->index(row, 0)).center());
    QApplication::processEvents();
    QStringList names;
    for (int i = 0; i < grid->model()->rowCount(); ++i)
        names << grid->model()->index(i, 0).data().toString();
    EXPECT_EQ(names.filter(QStringLiteral("Smith")), QStringList{QStringLiteral("Smith, John")});

    ClickJobsOnly();
    EXPECT_EQ(testing::DbfRecords(customersFile, {"CID"}), before) << "no customer is added";
    const std::string summaries =
        testing::DbfRecords(window.Session().Data().ChartsTable.path(), {"JOB", "JOBNAME", "CID"});
    EXPECT_NE(summaries.find("1.00|Garage|" + smith), std::string::npos) << summaries;
    EXPECT_EQ(summaries.find("1.00|Garage|", summaries.find("1.00|Garage|") + 1), std::string::npos)
        << summaries;

    // The reports of the job, and of the customer's jobs.
    for (const bool byCustomer : {false, true}) {
        if (byCustomer) {
            window.TabControl()->setCurrentIndex(TMainScreen::SelectPage);
            auto* box = window.Features().Query->Page()->findChild<controls::TFcCheckBox*>(
                QStringLiteral("RestrictToCustomer"));
            ASSERT_NE(box, nullptr);
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
            ASSERT_TRUE(box->Checked());
        }
        for (int type : {reports::TextReport, reports::AnnotatedBarChart}) {
            const QString text = ReportText(type);
            // The task took its customer's new name with the rename.
            EXPECT_TRUE(text.contains(QStringLiteral("Smith, John : Garage"))) << type << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("3.00 hours"))) << type << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("Lay floor"))) << type << text.toStdString();
        }
    }
}

// Before the start-up has attached the query page no restriction is in force:
// the reports take the chart's sort order and the current resource as given,
// and the window's caption for their title.
TEST(ReportSelectionBeforeStartTest, NothingIsRestrictedUnderTheWindowsCaption)
{
    testing::ApplicationInUse application;
    testing::FreshUser user;
    testing::Recorder recorder;
    TMainScreen window;
    ASSERT_FALSE(window.Features().Query->Page()->Attached());
    const QuerySelection& query = *window.Features().Query;

    const reports::SelectionState s = query.ReportSelection(3, 42);
    EXPECT_EQ(s.ChartSortBy, 3);
    EXPECT_EQ(s.CurrentResourceId, 42);
    EXPECT_FALSE(s.JobsOnly);
    for (bool restricted : {s.RestrictToActive, s.RestrictTasksToCrew, s.RestrictByDate,
                            s.RestrictToSelectedStatus, s.RestrictToCustomer, s.CustomerSearchActive,
                            s.ResourceSearchActive, s.TaskSearchActive})
        EXPECT_FALSE(restricted);
    EXPECT_TRUE(s.ResourceSearchFilter.empty());
    EXPECT_EQ(query.ReportTitle(QStringLiteral("Tarnwick - Caption")), QStringLiteral("Tarnwick - Caption"));
}

}  // namespace
}  // namespace tw::app
