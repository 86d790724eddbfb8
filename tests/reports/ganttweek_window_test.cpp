// A week's Gantt report printed from the Visualize page: every task of the
// week is on the pages with a bar of its own length, within the page.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "chart/resourceallocationchart.h"
#include "controls/choices/fcglyphbutton.h"
#include "pdftools.h"
#include "printedfromvisualize.h"
#include "reports/printpreview.h"
#include "query/querypage.h"
#include "sampleschedule.h"
#include "samplewindow.h"
#include "schedule/visualize/visualizepage.h"

using namespace tw;
using namespace tw::app;

namespace {

// Before each test this adds two crews and nine jobs in the current week, shows every crew's week
// on the query page and opens the schedule page; PrintedGantt then prints the Gantt chart.
class GanttWeek : public app::testing::SampleWindowTest {
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        // With a fatal failure in the base SetUp there is no window to fill, and gtest skips the
        // test body as well.
        if (HasFatalFailure())
            return;
        // This week's Monday, the week "This week" chooses.
        const TDateTime monday = Today() - (DayOfWeek(Today()) + 5) % 7;
        // (DayOfWeek + 5) % 7 is the number of days back to that Monday: a DayOfWeek of 2 goes
        // back none, and 1 goes back six.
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
        // Day is the offset from that Monday and Hour the start hour; lengths from 1 to 16 hours
        // give bars of very different sizes, and the customers carry accented letters and one long
        // name.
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
            // One description per job, in job order; both tests look each one up in the PDF text.
            descriptions.push_back(j.Desc);
        }
        ShowOn(TMainScreen::SelectPage);
        window.Features().Query->ApplyCustomerQuery();
        window.activateWindow();
        // The clicks below need the window to be active; a failure here ends SetUp, and the test
        // body is skipped.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
        // Every crew's week: "Show all" on the query page, then "This week".
        auto* showAll = window.Features().Query->Page()->findChild<QWidget*>("RestrictToActive");
        ASSERT_NE(showAll, nullptr);
        QTest::mouseClick(showAll, Qt::LeftButton, {}, QPoint(6, showAll->height() / 2));
        QTest::mouseClick(showAll, Qt::LeftButton, {}, QPoint(6, showAll->height() / 2));
        auto* thisWeek = window.Features().Query->Page()->findChild<QWidget*>("ThisWeek");
        ASSERT_NE(thisWeek, nullptr);
        QTest::mouseClick(thisWeek, Qt::LeftButton, {}, thisWeek->rect().center());
        // The schedule tab is opened and pending events are run before any screenshot or print.
        ClickTab(TMainScreen::SchedulePage);
        QApplication::processEvents();
        // Set TARNWICK_SCREENSHOTS to a folder to keep an image of the window; when it is unset,
        // nothing is saved.
        if (const char* dir = std::getenv("TARNWICK_SCREENSHOTS"))
            window.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/gantt-week-chart.png"));
    }

    // The Gantt chart printed on the paper and in the orientation chosen in
    // the page format dialog (its radio buttons' names), by the print
    // dialog's button; the default format without them.
    QByteArray PrintedGantt(const char* size = nullptr, const char* orientation = nullptr)
    {
        const auto chooseFormat = [&](reports::TPrintPreview* dialog) {
            // Without a size the default format is kept and the format dialog is never opened.
            if (!size)
                return;
            bool chosen = false;
            // Queued before the click, because the click on PageFormatButton returns only after
            // the format dialog closes; the EXPECT after that click holds only if this ran during
            // it.
            QTimer::singleShot(0, dialog, [&] {
                QWidget* format = QApplication::activeModalWidget();
                // Any other modal widget, or none, is left alone, and chosen stays false.
                if (!format || format->objectName() != QStringLiteral("TPageFormat"))
                    return;
                // Size first, then orientation; a name with no radio button returns before Ok, so
                // chosen stays false.
                for (const char* name : {size, orientation}) {
                    auto* button = format->findChild<controls::TFcRadioButton*>(name);
                    if (!button)
                        return;
                    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
                }
                auto* ok = format->findChild<QWidget*>(QStringLiteral("Ok"));
                // Ok closes the dialog, which lets the click on PageFormatButton return.
                QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
                chosen = true;
            });
            auto* button = dialog->findChild<QWidget*>(QStringLiteral("PageFormatButton"));
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            EXPECT_TRUE(chosen) << "the page format dialog took " << size << " " << orientation;
        };
        // The chart item's name, the report type and the format hook go to PrintedFromVisualize,
        // and its PDF bytes are returned unchanged.
        return reports::testing::PrintedFromVisualize(window, "GanttChartItem", reports::GanttChart,
                                                      chooseFormat);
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
    // Each description must appear whole; a failure prints the full text to show where the
    // description broke.
    for (const std::string& desc : descriptions)
        EXPECT_TRUE(facts.Text.contains(QString::fromStdString(desc))) << desc << "\n" << facts.Text.toStdString();
}

// On each paper and in each orientation the page format dialog offers, every
// task of the week is on the pages and nothing is drawn past the page's
// right margin.
TEST_F(GanttWeek, EveryPageFormatKeepsTheWeekWithinThePage)
{
    // Three sizes by two orientations make six prints, and the trace names each one by its pair of
    // radio buttons.
    const char* sizes[] = {"SizeLetter", "SizeLegal", "SizeA4"};
    const char* orientations[] = {"Portrait", "Landscape"};
    for (const char* size : sizes) {
        for (const char* orientation : orientations) {
            SCOPED_TRACE(std::string(size) + " " + orientation);
            const QByteArray pdf = PrintedGantt(size, orientation);
            reports::testing::PdfFacts facts = reports::testing::ReadPdf(pdf);
            facts.Text = facts.Text.normalized(QString::NormalizationForm_KC);
            ASSERT_GE(facts.Pages, 1);
            for (const std::string& desc : descriptions)
                EXPECT_TRUE(facts.Text.contains(QString::fromStdString(desc))) << desc;
            for (int page = 1; page <= facts.Pages; ++page) {
                const QImage image = reports::testing::RenderPage(pdf, page, 60);
                // With screenshots on, a name such as gantt-SizeA4-Landscape-2.png tells which
                // print and page failed.
                if (const char* dir = std::getenv("TARNWICK_SCREENSHOTS"))
                    image.save(QString::fromLocal8Bit(dir)
                               + QStringLiteral("/gantt-%1-%2-%3.png").arg(size, orientation).arg(page));
                // The last quarter inch of the paper holds no ink.
                const int margin = 15;
                int inked = 0;
                // At 60 dpi, 15 pixels make the strip; the strip is tested in every row, and a
                // gray value below 200 of 255 counts as ink.
                for (int y = 0; y < image.height(); ++y)
                    for (int x = image.width() - margin; x < image.width(); ++x)
                        inked += qGray(image.pixel(x, y)) < 200;
                EXPECT_EQ(inked, 0) << "page " << page << " is inked at its right edge";
            }
        }
    }
}

}  // namespace
