// A day of the chart and of the annotated bar chart, chosen as a user chooses
// it ("Today", a resource and "Restrict to selected resource"): the axis and
// the printed sheet span the working days of the resources they show, not
// the day of whichever resource's calendar was looked at last.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "chart/resourceallocationchart.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcglyphbutton.h"
#include "data/services/estimatedata.h"
#include "data/slotnotes.h"
#include "platform/db/table.h"
#include "pdftools.h"
#include "printedfromvisualize.h"
#include "query/querypage.h"
#include "reports/printpreview.h"
#include "sampleschedule.h"
#include "samplewindow.h"
#include "schedule/sync/calendarrecordio.h"
#include "schedule/visualize/visualizepage.h"

using namespace tw;
using namespace tw::app;

namespace {

TDateTime At(TDateTime day, int hour, int minute)
{
    return day + EncodeTime(hour, minute, 0, 0);
}

class CrewDay : public app::testing::SampleWindowTest {
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // One calendar per resource, each working every day of the week, so
        // that today is a working day whatever day the test runs on.
        window.Session().State.WorkCalendarMode = 1;
        crewB = examples::AddSampleResource(window, "Crew B");
        crewC = examples::AddSampleResource(window, "Crew C");
        GiveCalendar(crewB, EncodeTime(8, 0, 0, 0), EncodeTime(16, 30, 0, 0));
        GiveCalendar(crewC, EncodeTime(6, 30, 0, 0), EncodeTime(15, 0, 0, 0));
        today = Today();
        examples::AddSampleTask(window, crewC, {"Owens", "Boiler", "Power flush", At(today, 6, 30), 4});
        examples::AddSampleTask(window, crewB, {"Price", "Heating", "Radiator swap", At(today, 14, 30), 2});
        ShowOn(TMainScreen::SelectPage);
        window.Features().Query->ApplyCustomerQuery();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
        query = window.Features().Query->Page();
    }

    void GiveCalendar(std::int32_t crew, TDateTime start, TDateTime end)
    {
        db::Table& calendars = window.Session().Data().CalendarTable;
        schedule::CalendarRecord r;
        r.WORKID = crew + 1;
        r.CREWID = crew;
        r.SUNDAY = r.SATURDAY = true;
        r.START1 = start;
        r.END1 = end;
        calendars.append();
        schedule::SaveWorkCalendar(calendars, r);
        calendars.post();
    }

    template <class T>
    T* Find(QWidget* parent, const char* name)
    {
        T* widget = parent->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    void ClickRow(QTableView* grid, const std::string& text)
    {
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QModelIndex index = grid->model()->index(row, 0);
            if (index.data().toString().toStdString() != text)
                continue;
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
            ASSERT_EQ(grid->currentIndex().row(), row) << text;
            return;
        }
        FAIL() << text << " is not in the grid";
    }
    chart::TResourceAllocationChart* RAC() { return window.Features().Visualize->Page()->RAC(); }

    // The annotated bar chart the Print button's dialog makes of what the
    // chart shows.
    QByteArray PrintedBarChart()
    {
        return reports::testing::PrintedFromVisualize(window, "AnnotatedBarChartItem",
                                                      reports::AnnotatedBarChart);
    }

    reports::testing::PdfFacts ShowAndPrint(const char* screenshot)
    {
        ClickTab(TMainScreen::SchedulePage);
        QApplication::processEvents();
        if (const char* dir = std::getenv("TARNWICK_SCREENSHOTS"))
            window.grab().save(QString::fromLocal8Bit(dir) + "/" + screenshot + ".png");
        const QByteArray pdf = PrintedBarChart();
        if (const char* dir = std::getenv("TARNWICK_SCREENSHOTS"))
            reports::testing::RenderPage(pdf, 1, 60).save(QString::fromLocal8Bit(dir) + "/" + screenshot
                                                          + "-sheet.png");
        return reports::testing::ReadPdf(pdf);
    }

    // The sheet's time axis: the period's first and last time on one line,
    // nothing between them.
    static bool AxisReads(const reports::testing::PdfFacts& sheet, const char* from, const char* to)
    {
        return sheet.Text.contains(
            QRegularExpression(QRegularExpression::escape(from) + "\\s+" + QRegularExpression::escape(to)));
    }

    std::int32_t crewB = 0, crewC = 0;
    TDateTime today = 0;
    TQueryPage* query = nullptr;
};

TEST_F(CrewDay, TodaysChartAndSheetSpanTheWorkingDaysOfTheCrewsShown)
{
    // Crew B looked at last: its calendar is the one loaded.
    ClickRow(query->CrewsGrid(), "Crew B");
    Click(Find<QWidget>(query, "Today"));
    ASSERT_TRUE(Find<controls::TFcCheckBox>(query, "RestrictByDate")->Checked());

    // Both crews: from Crew C's 6:30 to Crew B's 4:30 PM.
    reports::testing::PdfFacts sheet = ShowAndPrint("crewday-all-crews");
    EXPECT_NEAR(RAC()->StartAt(), At(today, 6, 30), 1e-6);
    EXPECT_NEAR(RAC()->EndAt(), At(today, 16, 30), 1e-6);
    EXPECT_TRUE(AxisReads(sheet, "6:30 AM", "4:30 PM")) << sheet.Text.toStdString();
    EXPECT_TRUE(sheet.Text.contains("Radiator swap")) << sheet.Text.toStdString();

    // Crew C alone, chosen after Crew B: Crew C's own day, 6:30 to 3 PM.
    ClickTab(TMainScreen::SelectPage);
    ClickRow(query->CrewsGrid(), "Crew B");
    ClickRow(query->CrewsGrid(), "Crew C");
    Click(Find<QWidget>(query, "RestrictTasksToCrew"));
    ASSERT_TRUE(Find<controls::TFcCheckBox>(query, "RestrictTasksToCrew")->Checked());
    sheet = ShowAndPrint("crewday-crew-c");
    EXPECT_NEAR(RAC()->StartAt(), At(today, 6, 30), 1e-6);
    EXPECT_NEAR(RAC()->EndAt(), At(today, 15, 0), 1e-6);
    EXPECT_TRUE(AxisReads(sheet, "6:30 AM", "3:00 PM")) << sheet.Text.toStdString();
    EXPECT_TRUE(sheet.Text.contains("Power flush")) << sheet.Text.toStdString();
    EXPECT_FALSE(sheet.Text.contains("Radiator swap")) << sheet.Text.toStdString();
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// The print dialog left open while the user chooses another crew prints the
// crew chosen last, over its own day: a report is made from the query and the
// chart as they stand when it is printed, not as they stood when the dialog
// opened.
TEST_F(CrewDay, ThePrintDialogLeftOpenPrintsTheQueryAsItStandsWhenPrinted)
{
    ClickRow(query->CrewsGrid(), "Crew B");
    Click(Find<QWidget>(query, "Today"));
    Click(Find<QWidget>(query, "RestrictTasksToCrew"));
    ClickTab(TMainScreen::SchedulePage);
    ASSERT_NEAR(RAC()->StartAt(), At(today, 8, 0), 1e-6) << "Crew B's day";
    QWidget* print = window.Features().Visualize->Page()->PrintPreviewButton();
    QTest::mouseClick(print, Qt::LeftButton, {}, print->rect().center());
    reports::TPrintPreview* dialog = window.Features().Printing->Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());

    // Crew C chosen with the dialog still open, and its day looked at.
    ClickTab(TMainScreen::SelectPage);
    ClickRow(query->CrewsGrid(), "Crew C");
    ClickTab(TMainScreen::SchedulePage);
    ASSERT_NEAR(RAC()->StartAt(), At(today, 6, 30), 1e-6) << "the chart shows Crew C's day";
    ASSERT_TRUE(dialog->isVisible());

    auto* radio = dialog->findChild<controls::TFcRadioButton*>("AnnotatedBarChartItem");
    ASSERT_NE(radio, nullptr);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    const reports::PdfResult pdf = dialog->ChosenReportPdf();
    ASSERT_TRUE(pdf.Ok()) << pdf.Message.toStdString();
    dialog->close();
    if (const char* dir = std::getenv("TARNWICK_SCREENSHOTS"))
        reports::testing::RenderPage(pdf.Pdf, 1, 60).save(QString::fromLocal8Bit(dir)
                                                          + "/crewday-dialog-left-open-sheet.png");
    const reports::testing::PdfFacts sheet = reports::testing::ReadPdf(pdf.Pdf);
    EXPECT_TRUE(AxisReads(sheet, "6:30 AM", "3:00 PM")) << sheet.Text.toStdString();
    EXPECT_TRUE(sheet.Text.contains("Power flush")) << sheet.Text.toStdString();
    EXPECT_FALSE(sheet.Text.contains("Radiator swap")) << sheet.Text.toStdString();
    // The title the dialog gave itself names the crew printed.
    EXPECT_TRUE(sheet.Text.contains("Crew C")) << sheet.Text.toStdString();
    EXPECT_FALSE(sheet.Text.contains("Crew B")) << sheet.Text.toStdString();
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// A crew's day as a text report in Britain: the crew's tasks in the order the
// chart shows them (the order the user chose), the letterhead whole and clear
// of the page number, on the country's A4 paper; no word printed over another.
class CrewDaySheet : public CrewDay {
protected:
    const char* LocaleName() const override { return "en_GB"; }
};

TEST_F(CrewDaySheet, TheTextReportOfACrewsDayCanBeWorkedFrom)
{
    db::Table& company = window.Session().Data().MyCompanyTable;
    if (company.isEmpty())
        company.append();
    else
        company.edit();
    company.fieldByName("MYCOMPY").setAsString("Hartley & Daughters Landscaping and Grounds Care");
    company.fieldByName("MYADDR1").setAsString("The Old Forge, 14 Orchard Way");
    company.fieldByName("MYADDR2").setAsString("Unit 3, Riverside Trading Estate");
    company.fieldByName("MYCITY").setAsString("Little Wittenham");
    company.fieldByName("MYSTATE").setAsString("Oxfordshire");
    company.fieldByName("MYPHONE").setAsString("01865 555019");
    company.post();
    examples::AddSampleTask(window, crewC, {"Ashby", "Hedges", "Hedge trim", At(today, 12, 30), 1});
    examples::AddSampleTask(window, crewC, {"Baker", "Lawn", "Lawn cut", At(today, 10, 45), 1});

    ClickRow(query->CrewsGrid(), "Crew C");
    Click(Find<QWidget>(query, "Today"));
    Click(Find<QWidget>(query, "RestrictTasksToCrew"));
    struct Case {
        const char* sortItem;
        std::vector<QString> order;
    } cases[] = {
        {"ChartSortBy2", {"Power flush", "Lawn cut", "Hedge trim"}},  // "Start date / time"
        {"ChartSortBy5", {"Hedge trim", "Lawn cut", "Power flush"}},  // "Customer / job"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sortItem);
        ClickTab(TMainScreen::SchedulePage);
        Click(Find<QWidget>(window.Features().Visualize->Page(), c.sortItem));
        const QByteArray pdf =
            reports::testing::PrintedFromVisualize(window, "TextReportItem", reports::TextReport);
        if (const char* dir = std::getenv("TARNWICK_SCREENSHOTS"))
            reports::testing::RenderPage(pdf, 1, 60).save(QString::fromLocal8Bit(dir) + "/crewday-text-"
                                                          + c.sortItem + ".png");
        const reports::testing::PdfFacts sheet = reports::testing::ReadPdf(pdf);
        EXPECT_TRUE(sheet.PageSize.contains("A4")) << sheet.PageSize.toStdString();
        qsizetype at = -1;
        for (const QString& task : c.order) {
            const qsizetype found = sheet.Text.indexOf(task);
            EXPECT_GT(found, at) << task.toStdString() << "\n" << sheet.Text.toStdString();
            at = found;
        }
        EXPECT_TRUE(sheet.Text.contains("01865 555019")) << sheet.Text.toStdString();
        const std::vector<reports::testing::PdfWord> words = reports::testing::ReadWords(pdf);
        ASSERT_FALSE(words.empty());
        for (std::size_t i = 0; i < words.size(); ++i)
            for (std::size_t j = i + 1; j < words.size(); ++j) {
                const QRectF both = words[i].Box.intersected(words[j].Box);
                if (words[i].Page == words[j].Page && both.width() > 0.5 && both.height() > 2)
                    ADD_FAILURE() << "\"" << words[i].Text.toStdString() << "\" printed over \""
                                  << words[j].Text.toStdString() << "\"";
            }
    }
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// A removals crew's day as the text report gives it in Britain, read from
// its PDF: under each customer's heading the site's address and phone, the
// tasks of each customer and job in time order whatever the chart's order,
// names printed whole, and the notes without the lines Insert time wrote.
TEST_F(CrewDaySheet, ADaySheetGivesEachSitesAddressAndPhoneAndTheCrewsTimes)
{
    examples::AddSampleTask(window, crewC, {"Moorside Care Home", "Removal", "Move wardrobes", At(today, 10, 45), 1});
    examples::AddSampleTask(window, crewC, {"Moorside Care Home", "Removal", "Move beds", At(today, 12, 0), 1});
    examples::AddSampleTask(window, crewC, {"Ashby", "Hedges", "Hedge trim", At(today, 13, 15), 1});
    struct Site {
        const char* name;
        const char* street;
        const char* city;
        const char* phone;
    } sites[] = {{"Moorside Care Home", "12 Moor Lane", "Haxby", "01904 555123"},
                 {"Owens", "7 Kiln Road", "Strensall", "01904 555201"},
                 {"Ashby", "The Lodge, Church Street", "Wigginton", "01904 555310"}};
    data::TEstimateData& d = window.Session().Data();
    for (const Site& site : sites) {
        db::Table& customers = d.CustomersTable3;
        ASSERT_TRUE(customers.locate("NAME", db::Value(std::string(site.name)))) << site.name;
        customers.edit();
        customers.fieldByName("ADDR1").setAsString(site.street);
        customers.fieldByName("CITY").setAsString(site.city);
        customers.fieldByName("PHONE1").setAsString(site.phone);
        customers.post();
    }
    // Insert time moved the beds an hour on; its note is no note for the crew.
    db::Table& charts = d.ChartsTable5;
    charts.refresh();
    ASSERT_TRUE(charts.locate("DESC", db::Value(std::string("Move beds"))));
    charts.edit();
    charts.fieldByName("NOTES").setAsString(
        "Residents' lift only\r\n"
        + data::SlotNoteLine(At(today, 9, 0), "This task has been delayed 1 hours to accomodate an inserted slot"));
    charts.post();

    ClickRow(query->CrewsGrid(), "Crew C");
    Click(Find<QWidget>(query, "Today"));
    Click(Find<QWidget>(query, "RestrictTasksToCrew"));
    struct Case {
        const char* sortItem;
        std::vector<QString> order;
    } cases[] = {
        {"ChartSortBy2", {"Power flush", "Move wardrobes", "Move beds", "Hedge trim"}},  // "Start date / time"
        // "Description": the care home's two tasks are next to each other,
        // the wardrobes first as the crew does them.
        {"ChartSortBy0", {"Hedge trim", "Move wardrobes", "Move beds", "Power flush"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sortItem);
        ClickTab(TMainScreen::SchedulePage);
        Click(Find<QWidget>(window.Features().Visualize->Page(), c.sortItem));
        const QByteArray pdf = reports::testing::PrintedFromVisualize(
            window, "TextReportItem", reports::TextReport, {}, [](reports::TPrintPreview* dialog) {
                auto* notes = dialog->findChild<controls::TFcCheckBox*>("IncludeNotes");
                ASSERT_NE(notes, nullptr);
                if (!notes->Checked())
                    QTest::mouseClick(notes, Qt::LeftButton, {}, QPoint(6, notes->height() / 2));
                ASSERT_TRUE(notes->Checked());
            });
        if (const char* dir = std::getenv("TARNWICK_SCREENSHOTS"))
            reports::testing::RenderPage(pdf, 1, 60).save(QString::fromLocal8Bit(dir) + "/crewday-sheet-"
                                                          + c.sortItem + ".png");
        const QString text = reports::testing::ReadPdf(pdf).Text;
        // Each task's line, in order, with its start time.
        qsizetype at = -1;
        QStringList starts;
        for (const QString& task : c.order) {
            const qsizetype found = text.indexOf(task);
            EXPECT_GT(found, at) << task.toStdString() << "\n" << text.toStdString();
            at = found;
            // The start's date and time stand over two lines of its column;
            // the first time after the task's name is its start.
            starts << QRegularExpression(QStringLiteral("\\d{1,2}:\\d\\d")).match(text, found).captured(0);
        }
        if (std::string(c.sortItem) == "ChartSortBy2")
            EXPECT_EQ(starts, (QStringList{"06:30", "10:45", "12:00", "13:15"})) << text.toStdString();
        else
            EXPECT_EQ(starts, (QStringList{"13:15", "10:45", "12:00", "06:30"})) << text.toStdString();
        // Under each customer's heading its address and phone, before its tasks.
        for (const Site& site : sites) {
            const qsizetype heading = text.indexOf(QString::fromLatin1(site.name) + " : ");
            ASSERT_GE(heading, 0) << site.name << "\n" << text.toStdString();
            const QString below = text.mid(heading, 400);
            for (const char* part : {site.street, site.city, site.phone})
                EXPECT_TRUE(below.contains(QString::fromLatin1(part))) << site.name << ": " << part << "\n"
                                                                       << text.toStdString();
        }
        EXPECT_TRUE(text.contains("Residents' lift only")) << text.toStdString();
        EXPECT_FALSE(text.contains("accomodate")) << text.toStdString();
    }

    // The resource summary names the care home in full, over two lines of
    // its column.
    ClickTab(TMainScreen::SchedulePage);
    const QByteArray summary =
        reports::testing::PrintedFromVisualize(window, "ResourceSummaryItem", reports::ResourceSummary);
    if (const char* dir = std::getenv("TARNWICK_SCREENSHOTS"))
        reports::testing::RenderPage(summary, 1, 60).save(QString::fromLocal8Bit(dir) + "/crewday-summary.png");
    const QString text = reports::testing::ReadPdf(summary).Text;
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Moorside Care\\s.*\\n\\s*Home\\n"))))
        << text.toStdString();
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// The schedule's money is the company's: the database made on a British desk
// prints pounds on a French desk too, in the French desk's numbers.
TEST_F(CrewDaySheet, AFrenchDeskPrintsTheCompanysCurrency)
{
    db::Table& crews = window.Session().Data().CrewsTable2;
    ASSERT_TRUE(crews.locate("CREWID", db::Value(static_cast<double>(crewC))));
    crews.edit();
    crews.fieldByName("RATE").setAsFloat(40);
    crews.post();
    ClickRow(query->CrewsGrid(), "Crew C");
    Click(Find<QWidget>(query, "Today"));
    Click(Find<QWidget>(query, "RestrictTasksToCrew"));
    struct Case {
        const char* locale;
        QRegularExpression total;
    } cases[] = {
        {"en_GB", QRegularExpression(QStringLiteral("£160\\.00"))},
        // The French desk's blank before the symbol is a no-break one.
        {"fr_FR", QRegularExpression(QStringLiteral("160,00.?£"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        locale::PinLocale(c.locale);
        ClickTab(TMainScreen::SchedulePage);
        const QByteArray pdf = reports::testing::PrintedFromVisualize(
            window, "TextReportItem", reports::TextReport, {}, [](reports::TPrintPreview* dialog) {
                auto* totals = dialog->findChild<controls::TFcCheckBox*>("IncludeTotals");
                ASSERT_NE(totals, nullptr);
                if (!totals->Checked())
                    QTest::mouseClick(totals, Qt::LeftButton, {}, QPoint(6, totals->height() / 2));
                ASSERT_TRUE(totals->Checked());
            });
        const QString text = reports::testing::ReadPdf(pdf).Text;
        EXPECT_TRUE(text.contains(c.total)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("€"))) << text.toStdString();
    }
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

}  // namespace
