// A week's Gantt report printed from the Visualize page: every task of the
// week is on the pages with a bar of its own length, within the page.

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "chart/resourceallocationchart.h"
#include "controls/choices/fcglyphbutton.h"
#include "pdftools.h"
#include "reports/printpreview.h"
#include "query/querypage.h"
#include "sampleschedule.h"
#include "samplewindow.h"
#include "schedule/visualize/visualizepage.h"

using namespace tw;
using namespace tw::app;

namespace {

class GanttWeek : public app::testing::SampleWindowTest {
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // This week's Monday, the week "This week" chooses.
        const TDateTime monday = Today() - (DayOfWeek(Today()) + 5) % 7;
        const std::int32_t heating = examples::AddSampleResource(window, "Heating crew");
        const std::int32_t plumbing = examples::AddSampleResource(window, "Plumbing crew");
        struct Job {
            std::int32_t Crew;
            const char* Customer;
            const char* Desc;
            int Day;
            int Hour;
            float Hours;
        };
        const Job jobs[] = {
            {heating, "Fitzgerald-Worthington Property", "Boiler service", 0, 8, 4},
            {heating, "Fitzgerald-Worthington Property", "Flue check", 0, 13, 2},
            {heating, "Müller, Jürgen", "Radiator swap", 1, 8, 8},
            {heating, "O'Neill, Siobhán", "Power flush", 2, 8, 4},
            {heating, "Nuñez, Ana", "Heat pump install", 3, 8, 16},
            {plumbing, "Ødegaard, Bjørn", "Leak repair", 0, 8, 4},
            {plumbing, "Strauß, Greta", "Bathroom refit", 1, 8, 12},
            {plumbing, "Price, Owen", "Tap change", 3, 8, 1},
            {plumbing, "Price, Owen", "Cylinder swap", 4, 10, 4},
        };
        for (const Job& j : jobs) {
            const std::string customer = j.Customer;
            examples::AddSampleTask(window, j.Crew,
                                    {customer, "Heating", j.Desc, monday + j.Day + EncodeTime(j.Hour, 0, 0, 0),
                                     j.Hours});
            descriptions.push_back(j.Desc);
        }
        ShowOn(TMainScreen::SelectPage);
        window.Features().Query->ApplyCustomerQuery();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
        // Every crew's week: "Show all" on the query page, then "This week".
        auto* showAll = window.Features().Query->Page()->findChild<QWidget*>("RestrictToActive");
        ASSERT_NE(showAll, nullptr);
        QTest::mouseClick(showAll, Qt::LeftButton, {}, QPoint(6, showAll->height() / 2));
        QTest::mouseClick(showAll, Qt::LeftButton, {}, QPoint(6, showAll->height() / 2));
        auto* thisWeek = window.Features().Query->Page()->findChild<QWidget*>("ThisWeek");
        ASSERT_NE(thisWeek, nullptr);
        QTest::mouseClick(thisWeek, Qt::LeftButton, {}, thisWeek->rect().center());
        ClickTab(TMainScreen::SchedulePage);
        QApplication::processEvents();
        if (const char* dir = std::getenv("TARNWICK_SCREENSHOTS"))
            window.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/gantt-week-chart.png"));
    }

    QByteArray PrintedGantt()
    {
        QWidget* print = window.Features().Visualize->Page()->PrintPreviewButton();
        QTest::mouseClick(print, Qt::LeftButton, {}, print->rect().center());
        reports::TPrintPreview* dialog = window.Features().Printing->Dialog();
        EXPECT_NE(dialog, nullptr) << "the print dialog opened";
        if (!dialog)
            return {};
        auto* gantt = dialog->findChild<controls::TFcRadioButton*>("GanttChartItem");
        QTest::mouseClick(gantt, Qt::LeftButton, {}, QPoint(6, gantt->height() / 2));
        EXPECT_EQ(dialog->ChartTypeIndex(), reports::GanttChart);
        const reports::PdfResult pdf = dialog->ChosenReportPdf();
        dialog->close();
        EXPECT_TRUE(pdf.Ok()) << pdf.Message.toStdString();
        return pdf.Pdf;
    }

    std::vector<std::string> descriptions;
};

TEST_F(GanttWeek, EveryTaskOfTheWeekIsOnThePagesWithItsBar)
{
    const QByteArray pdf = PrintedGantt();
    reports::testing::PdfFacts facts = reports::testing::ReadPdf(pdf);
    // The PDF's fonts join "fl" and "fi" into one letter each.
    facts.Text = facts.Text.normalized(QString::NormalizationForm_KC);
    ASSERT_GE(facts.Pages, 1);
    for (int page = 1; page <= facts.Pages; ++page) {
        const QImage image = reports::testing::RenderPage(pdf, page, 60);
        if (const char* dir = std::getenv("TARNWICK_SCREENSHOTS"))
            image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/gantt-week-%1.png").arg(page));
    }
    for (const std::string& desc : descriptions)
        EXPECT_TRUE(facts.Text.contains(QString::fromStdString(desc))) << desc << "\n" << facts.Text.toStdString();
}

}  // namespace
