// The "Export to QuickBooks" window as a user meets it: opened on a task
// with its settings, the summary when a selection is in force, the count's
// arrows kept within 1 to 20, a send against the local company with its
// status text, and the buttons that reach the main window. With
// TARNWICK_SCREENSHOTS set to a folder, the window leaves its picture there
// (docs/screenshots holds it).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

#include "controls/testapplication.h"
#include "exchange/exportjobform.h"
#include "exportfixture.h"
#include "platform/datetime/localetexts.h"
#include "ui_exportjobform.h"

namespace tw::exchange::qbexport::test {
namespace {

// One customer, job and resource, plus task 100 of 4 hours from 8:00 to 12:00, with MATCHC stored
// as 19 and EXPORT as false. Both world_.logic and the real form are built over the same views and
// services.
class ExportJobFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pins the locale so that dates read as "3/2/2026 8:00 AM" on any machine.
        tw::locale::PinLocale("en_US");
        world_.AddRows({
            {"customers.dbf", {{"CID", "1"}, {"NAME", "Marsh, Lena"}, {"CITY", "Portlow"}}},
            {"jobs.dbf", {{"JID", "10"}, {"CID", "1"}, {"DESC", "Kitchen refit"}}},
            {"crews.dbf", {{"CREWID", "1"}, {"DESC", "Dana Reed"}, {"RATE", "12.5"}}},
            {"ICrews.DBF", {{"CREWID", "1"}, {"CHARTSID", "100"}}},
            {"Charts.DBF",
             {{"CHARTSID", "100"},
              {"CID", "1"},
              {"JID", "10"},
              {"DESC", "Tile splashback"},
              {"HOURS", "4"},
              {"BIDID", "2"}}},
            {"params.dbf", {{"MATCHC", "19"}, {"EXPORT", "F"}}},
        });
        // The times are set after AddRows as the text of their day numbers.
        world_.SetField("Charts.DBF", "CHARTSID", 100, "SD", std::to_string(At(2026, 3, 2, 8)));
        world_.SetField("Charts.DBF", "CHARTSID", 100, "ED", std::to_string(At(2026, 3, 2, 12)));
        world_.Start(1, 100);
        window_ = std::make_unique<TExportJobToQB>(world_.Tables(), world_.Services(world_.host));
    }

    void TearDown() override { window_.reset(); }
    // Precondition: the widget must be a controls::TFcControl.
    void Click(QWidget* w) { static_cast<controls::TFcControl*>(w)->Click(); }

    // Declared first so the application outlives both the world and the window.
    controls::testing::ApplicationInUse application_;
    ExportWorld world_;
    std::unique_ptr<TExportJobToQB> window_;
};

TEST_F(ExportJobFormTest, OpensOnTheTaskAndSendsItToTheCompany)
{
    window_->Open(0, false);
    Ui::TExportJobToQB& ui = window_->Controls();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->windowTitle(), "Export to QuickBooks");
    EXPECT_EQ(ui.CustomerToExport->text(), "Marsh, Lena");
    EXPECT_EQ(ui.JobToExport->text(), "Kitchen refit");
    EXPECT_EQ(ui.TaskToExport->text(), "Tile splashback");
    EXPECT_EQ(ui.StartDateTime->text(), "3/2/2026 8:00 AM");
    EXPECT_EQ(ui.EndDateTime->text(), "3/2/2026 12:00 PM");
    EXPECT_EQ(ui.MatchingCharCount->text(), "19");
    EXPECT_EQ(ui.ItemName->text(), "Tile splashback");
    EXPECT_FALSE(ui.ExportCost->Checked());
    // The match label stays disabled until the cost box is checked.
    EXPECT_FALSE(ui.Label17->isEnabled());
    EXPECT_EQ(ui.ExportType->ItemIndex(), kSingleTask);

    // The arrows stop at 20 and each step is saved.
    ui.ExportCost->ChangeState();
    ASSERT_TRUE(ui.Label17->isEnabled());
    QToolButton* up = ui.MatchCountUpDown->findChild<QToolButton*>("Up");
    QToolButton* down = ui.MatchCountUpDown->findChild<QToolButton*>("Down");
    // Starting from 19, the first click reaches 20 and the other two leave it there.
    for (int i = 0; i < 3; ++i)
        up->click();
    EXPECT_EQ(ui.MatchingCharCount->text(), "20");
    EXPECT_EQ(world_.Param("MATCHC"), "20");
    // Going down from 20, 17 clicks give 3, and the item name follows as the task text's first 3
    // characters.
    for (int i = 0; i < 17; ++i)
        down->click();
    EXPECT_EQ(ui.MatchingCharCount->text(), "3");
    EXPECT_EQ(ui.ItemName->text(), "Til");
    // Unchecked again, so the send below updates no item.
    ui.ExportCost->ChangeState();

    Click(ui.ExportJob);
    EXPECT_TRUE(world_.recorder.boxes.isEmpty()) << world_.recorder.boxes.join("\n").toStdString();
    EXPECT_EQ(window_->Controls().StatusBar->PanelText(0), "Tile splashback exported");
    // A JLID that is no longer empty shows the task's identity was written back.
    EXPECT_NE(world_.Field("Charts.DBF", "CHARTSID", 100, "JLID"), "");

    // The status text is painted: dark pixels in the status bar.
    const QImage image = window_->grab().toImage();
    // Insets the bar by 4 pixels and scans 151 columns from its left edge. More than 20 pixels
    // with a gray value under 100 count as painted text.
    const QRect bar = ui.StatusBar->geometry().adjusted(4, 4, -4, -4);
    int dark = 0;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        for (int x = bar.left(); x <= bar.left() + 150; ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
    if (const char* folder = std::getenv("TARNWICK_SCREENSHOTS"))
        window_->grab().save(QString::fromLocal8Bit(folder) + "/export-to-quickbooks.png");

    Click(ui.Done);
    EXPECT_FALSE(window_->isVisible());
    // Done hides the window and saves the cost box as EXPORT, which reads back as "False".
    EXPECT_EQ(world_.Param("EXPORT"), "False");
}

TEST_F(ExportJobFormTest, ASelectionInForceShowsTheSummary)
{
    // With a selection in force, the dialog switches to the summary, locks the type and job panel,
    // checks the cost, and shows a disabled count of 7 with the item name "Summary".
    world_.host.selectionInForce = true;
    window_->Open(1, true);
    Ui::TExportJobToQB& ui = window_->Controls();
    EXPECT_EQ(ui.ExportType->ItemIndex(), kResourceSummary);
    EXPECT_FALSE(ui.ExportType->isEnabled());
    EXPECT_FALSE(ui.JobPanel->isEnabled());
    EXPECT_TRUE(ui.ExportCost->Checked());
    EXPECT_EQ(ui.MatchingCharCount->text(), "7");
    EXPECT_FALSE(ui.MatchingCharCount->isEnabled());
    EXPECT_EQ(ui.ItemName->text(), "Summary");
    // Balloon help off: no hints.
    EXPECT_TRUE(ui.ExportJob->toolTip().isEmpty());
    EXPECT_TRUE(ui.MatchCountUpDown->toolTip().isEmpty());

    Click(ui.CallQBSetup);
    Click(ui.ExportCostHelp);
    // The host records both buttons in the order they were clicked.
    EXPECT_EQ(world_.host.calls, QStringList({"setup restricted", "help Exporting.htm"}));
    window_->close();
    // Closing saves the checked cost box as "True".
    EXPECT_EQ(world_.Param("EXPORT"), "True");
}

// F1 from a field opens the window's help page, as its Help button does.
TEST_F(ExportJobFormTest, F1FromAFieldOpensTheHelpPage)
{
    // A real activation and mouse click are used so that F1 reaches the field that has keyboard
    // focus.
    window_->Open(1, true);
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get())) << "the export window made active";
    auto* name = window_->findChild<QLineEdit*>("ItemName");
    ASSERT_NE(name, nullptr);
    QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), name);
    QTest::keyClick(name, Qt::Key_F1);
    // Exactly one help call means F1 was handled once.
    EXPECT_EQ(world_.host.calls, QStringList({"help Exporting.htm"}));
    window_->close();
}

}  // namespace
}  // namespace tw::exchange::qbexport::test
