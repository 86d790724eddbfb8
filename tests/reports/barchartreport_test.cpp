// The annotated bar chart on small schedules: where its columns and bars
// land on Letter portrait and landscape, its footers and group lines, the
// date-range text and the resource lines under each task.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "pdftools.h"
#include "reportfixture.h"
#include "reports/barchartreport.h"
#include "reports/reportcommon.h"
#include "reports/reportpdf.h"

using namespace tw;
using namespace tw::reports;
using namespace tw::reports::testing;

namespace {

// Fixture for the bar chart tests, built on ReportFixture's tables, services, selection and
// options. Before each test it sets up two resources and a seven-day period; each test then adds
// its own tasks and customers.
class BarChartReport : public ::testing::Test, public ReportFixture {
protected:
    // Runs before every test, so each test starts with both resources and the one-week period, and
    // may overwrite period before calling Report.
    BarChartReport()
    {
        // Resource 1 is the one whose printed line later reads "40 hours per week" in the resource
        // tests.
        AddResource(1, "Alder crew", 40);
        AddResource(2, "Birch crew", 50);
        // One week from Monday 0:00.
        period = {At(0, 0), At(7, 0), 7, 1, 7};
    }
    // Builds a new report from the fixture's current tables, selection, options and period on each
    // call. A test that changes any of these between calls sees the change in the next report. The
    // cases below name code 0 Letter portrait, 1 Letter landscape and 4 A4 portrait.
    TPrintAltChartReport Report(int code = 0)
    {
        TPrintAltChartReport report(tables, services, selection, options);
        report.PaperCode = code;
        report.Company = QStringLiteral("Acme");
        report.Period = period;
        return report;
    }
    // Read both by Report and by the ReportRequests the PDF tests build, so both paths chart the
    // same span.
    ChartPeriod period;
};

TEST_F(BarChartReport, ColumnsAndBarsFollowThePrintableWidth)
{
    AddTask({.Id = 1, .Description = "Tiles", .Crew = 1, .Start = At(1, 8), .End = At(1, 12), .Hours = 4});
    struct Case {
        const char* name;
        int code;
        double labelWidth, barLeft, barWidth;
    } cases[] = {{"Letter portrait", 0, 180, 190, 432}, {"Letter landscape", 1, 240, 250, 576}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPrintAltChartReport report = Report(c.code);
        const auto pages = Pages(report);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_DOUBLE_EQ(report.BarAreaLeft(), c.barLeft);
        EXPECT_DOUBLE_EQ(report.BarAreaWidth(), c.barWidth);
        const PageItem* label = pages[0].Find("CustomerJobLabel");
        ASSERT_NE(label, nullptr);
        EXPECT_DOUBLE_EQ(label->Rect.width(), c.labelWidth);
        EXPECT_EQ(label->Text, "Customer : Job");
        // A day and 8 hours into a 7-day axis.
        const PageItem* bar = pages[0].Find("Bar");
        ASSERT_NE(bar, nullptr);
        // Page items stand 48 right of the bar-area coordinates the report returns, so this offset
        // is subtracted before comparing.
        const double margin = 48;
        EXPECT_DOUBLE_EQ(bar->Rect.left() - margin,
                         c.barLeft + std::trunc(c.barWidth * (32.0 * 60) / (7 * 1440)));
        // Four hours are 240 minutes: trunc(432 × 240 / 10080) = 10 on portrait and trunc(13.71) =
        // 13 on landscape.
        EXPECT_DOUBLE_EQ(bar->Rect.width(), std::trunc(c.barWidth * 4 * 60 / (7 * 1440)));
        EXPECT_DOUBLE_EQ(bar->Rect.height(), 6);
        const PageItem* end = pages[0].Find("TE");
        ASSERT_NE(end, nullptr);
        // The TE item marks the axis end, which stands exactly at barLeft + barWidth once the
        // margin is taken off.
        EXPECT_DOUBLE_EQ(end->Rect.left() - margin, c.barLeft + c.barWidth);
    }
}

// A contact line wider than the page is broken between its parts, each line
// whole on the page, and the address lines move down below it; a short one
// stays one line where it always stood.
TEST_F(BarChartReport, AContactLineWiderThanThePageIsBrokenNotCut)
{
    AddTask({.Id = 1, .Description = "Tiles", .Crew = 1, .Start = At(1, 8), .End = At(1, 12), .Hours = 4});
    struct Case {
        const char* name;
        std::map<std::string, std::string> fields;
        int lines;
    } cases[] = {
        {"short", {{"CONTACT1", "Ann Baker"}, {"PHONE1", "555-0101"}, {"ADDR1", "1 Main St"}}, 1},
        {"longer than the page",
         {{"CONTACT1", "Diane Hale, accounts and the site office"},
          {"PHONE1", "(802) 555-0142 x2201"},
          {"FAX", "(802) 555-0143"},
          {"EMAIL1", "diane.hale.accounts@hale-builders.example.com"},
          {"ADDR1", "1 Main St"}},
         2},
    };
    // Measures each broken line in the item's own style, to check that no line runs past the
    // item's width.
    const TextMeasure m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the customer table before each case, so the customer the report heads with is
        // the case's own.
        customers.first();
        while (!customers.isEmpty()) {
            customers.deleteRecord();
            customers.first();
        }
        AddCustomer(c.fields);
        customers.first();
        TPrintAltChartReport report = Report();
        const auto pages = Pages(report);
        ASSERT_FALSE(pages.empty());
        const PageItem* contact = pages[0].Find("CustomerAddr1");
        const PageItem* street = pages[0].Find("CustomerAddr2");
        ASSERT_TRUE(contact && street);
        const QStringList lines = contact->Text.split(QLatin1Char('\n'));
        // The short case keeps one line; the long one, with contact, phone, fax and email
        // together, must break into exactly two.
        EXPECT_EQ(lines.size(), c.lines) << contact->Text.toStdString();
        for (const QString& line : lines)
            EXPECT_LE(m.Width(line, contact->Style), contact->Rect.width()) << line.toStdString();
        // Every field but the address must appear somewhere in the contact text, so breaking the
        // line drops no part of it.
        for (const auto& [field, value] : c.fields)
            if (field != "ADDR1")
                EXPECT_TRUE(contact->Text.contains(QString::fromStdString(value))) << value;
        // The one-unit slack lets the street's top meet the contact's bottom edge exactly.
        EXPECT_GE(street->Rect.top() + 1, contact->Rect.bottom()) << "the street below the contact";
        // The rule moved down with the lines above it; the column headings
        // below it move with it, not struck through.
        const PageItem* rule = pages[0].Find("TopLine1");
        const PageItem* heading = pages[0].Find("CustomerJobLabel");
        ASSERT_TRUE(rule && heading);
        EXPECT_GE(heading->Rect.top(), rule->Rect.bottom()) << "the column headings below the rule";
    }
}

TEST_F(BarChartReport, BarsAreCutToTheAxisAndNeverThinnerThanFive)
{
    TPrintAltChartReport report = Report();
    // Prepares the report directly with the same start, end and spacing values as period, so BarX
    // and BarWidth can be called without printing pages.
    report.PrepareBarChartReport(0, "Acme", period.Start, period.End, 7, 1, 7, 0);
    // Twelve hours of a 168-hour axis 432 wide give static_cast<int>(30.86) = 30, the width
    // expected for a task cut by either end of the period to 12 hours inside it. Spans with no
    // time inside the period, and a zero-hour task, get the least width of 5.
    struct Case {
        const char* name;
        TDateTime start, end;
        int x, width;
    } cases[] = {
        {"a task of 0 hours", At(2, 8), At(2, 8), report.BarX(At(2, 8)), 5},
        {"starting before the period", At(-1, 8), At(0, 12), 0, static_cast<int>(432 * 12.0 / (7 * 24))},
        {"ending after the period", At(6, 12), At(9, 8), report.BarX(At(6, 12)),
         static_cast<int>(432 * 12.0 / (7 * 24))},
        {"wholly before the period", At(-3, 8), At(-2, 8), 0, 5},
        {"starting after the period", At(8, 8), At(8, 9), report.BarX(At(8, 8)), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A start before the period is clamped to x 0.
        EXPECT_EQ(report.BarX(c.start), c.x);
        EXPECT_EQ(report.BarWidth(c.start, c.end), c.width);
    }
    // BarX clamps only at the left: a start a day past the period's end lands beyond the axis
    // width of 432.
    EXPECT_GT(report.BarX(At(8, 8)), 432) << "no clamp at the right end";
}

// Every bar stays on the time axis, its least width too: a task wholly after
// the period (a query changed since the period was chosen) was drawn past
// the axis end into the status column, and a task at the very end of the
// period stuck out by its least width. The page as poppler draws it shows
// no bar right of the axis.
TEST_F(BarChartReport, EveryBarStaysOnTheAxis)
{
    // Four tasks: one cut by the period end, one of no length exactly at the end, one wholly after
    // the period and one wholly before it, the last two on crew 2.
    AddTask({.Id = 1,
             .Description = "Cut by the end",
             .Crew = 1,
             .Start = At(6, 20),
             .End = At(9, 8),
             .Hours = 20});
    AddTask({.Id = 2, .Description = "At the very end", .Crew = 1, .Start = At(7, 0), .End = At(7, 0)});
    AddTask({.Id = 3,
             .Description = "After the period",
             .Crew = 2,
             .Start = At(8, 8),
             .End = At(8, 16),
             .Hours = 8});
    AddTask({.Id = 4,
             .Description = "Before the period",
             .Crew = 2,
             .Start = At(-2, 8),
             .End = At(-2, 9),
             .Hours = 1});
    TPrintAltChartReport report = Report();
    const auto pages = Pages(report);
    ASSERT_EQ(pages.size(), 1u);
    const PageItem* axisEnd = pages[0].Find("TE");
    ASSERT_NE(axisEnd, nullptr);
    const double margin = 48;
    // left and right bound the axis on the page; right is taken from the TE item and must equal
    // left plus the bar-area width.
    const double left = margin + report.BarAreaLeft(), right = axisEnd->Rect.left();
    ASSERT_DOUBLE_EQ(right, left + report.BarAreaWidth());
    const std::vector<const PageItem*> bars = pages[0].FindAll("Bar");
    // All four tasks draw a bar, even the two lying outside the period.
    ASSERT_EQ(bars.size(), 4u);
    for (const PageItem* bar : bars) {
        EXPECT_GE(bar->Rect.left(), left);
        EXPECT_LE(bar->Rect.right(), right);
        EXPECT_GE(bar->Rect.width(), 5);
    }

    ReportRequest request;
    request.Type = AnnotatedBarChart;
    request.Options = options;
    request.Period = period;
    // Renders the same schedule through SchedulePdf, so the drawn page is checked as well as the
    // item list.
    const PdfResult pdf = SchedulePdf(tables, services, selection, nullptr, request);
    ASSERT_TRUE(pdf.Ok()) << pdf.Message.toStdString();
    const QImage page = RenderPage(pdf.Pdf, 1, 96);  // one pixel a unit of the page
    ASSERT_FALSE(page.isNull());
    const QColor barColour = selection.PlainBar;
    for (const PageItem* bar : bars) {
        const int y = static_cast<int>(bar->Rect.center().y());
        int past = 0;
        // Scans one pixel row through each bar's centre, from two pixels past the axis end to the
        // page edge, so pixels at the axis end itself are not counted.
        for (int x = static_cast<int>(right) + 2; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // A pixel counts as bar colour when its red, green and blue differences from the plain
            // bar colour sum to under 24; the comparison's bool result adds 0 or 1 to past.
            past += std::abs(c.red() - barColour.red()) + std::abs(c.green() - barColour.green())
                    + std::abs(c.blue() - barColour.blue())
                < 24;
        }
        EXPECT_EQ(past, 0) << "bar pixels right of the axis at y " << y;
    }
}

TEST_F(BarChartReport, DateRangeNeverStandsOverTheDescription)
{
    // Descriptions of two lines beside short bars along the period, and a
    // long bar that reaches the axis end.
    const std::string twoLines = "Remove the old tiles and check the screed";
    // Seven one-hour tasks on crew 1, one each day at 8:00, all with the same two-line
    // description.
    for (int day = 0; day < 7; ++day)
        AddTask({.Id = day + 1,
                 .Description = twoLines,
                 .Crew = 1,
                 .Start = At(day, 8),
                 .End = At(day, 9),
                 .Hours = 1});
    // Task 8 on crew 2 runs from the first day to the last, so its bar reaches the axis end.
    AddTask({.Id = 8, .Description = twoLines, .Crew = 2, .Start = At(0, 8), .End = At(6, 16), .Hours = 56});
    const Paper papers[] = {{"Letter portrait", 0}, {"Letter landscape", 1}, {"A4 portrait", 4}};
    for (const Paper& paper : papers) {
        SCOPED_TRACE(paper.name);
        for (const char* name : {"en_US", "de_DE"}) {
            SCOPED_TRACE(name);
            // Each paper is checked under both locales, so the date-range text is placed as each
            // locale writes it.
            locale::PinLocale(name);
            ReportRequest request;
            request.Type = AnnotatedBarChart;
            request.Options = options;
            request.Period = period;
            request.PageFormatCode = paper.code;
            const PdfResult pdf = SchedulePdf(tables, services, selection, nullptr, request);
            ASSERT_TRUE(pdf.Ok()) << pdf.Message.toStdString();
            const std::vector<PdfWord> words = ReadWords(pdf.Pdf);
            // CrossingWords gathers the words that overlap on the page; an empty result means no
            // date range stands over description text.
            EXPECT_EQ(CrossingWords(words).toStdString(), "");
            // "screed" ends the description of all eight tasks, so a count of eight means no
            // description was cut or covered.
            EXPECT_EQ(std::count_if(words.begin(), words.end(),
                                    [](const PdfWord& w) { return w.Text == QStringLiteral("screed"); }),
                      8);
        }
    }
    // Restores the en_US locale that the other tests expect.
    locale::PinLocale("en_US");
}

TEST_F(BarChartReport, TaskLineReadsDatesLengthAndStatusWithTwoBlankSeparators)
{
    AddTask({.Id = 1,
             .Description = "Tiles",
             .Crew = 1,
             .Start = At(1, 8),
             .End = At(1, 12),
             .Hours = 4,
             .Status = 2});
    AddTask({.Id = 2,
             .Description = "Grout",
             .Crew = 1,
             .Start = At(2, 8),
             .End = At(2, 8),
             .Hours = 0,
             .Pin = 2});
    TPrintAltChartReport report = Report();
    const auto pages = Pages(report);
    // Two blanks stand on each side of "to" and before the length. The four-hour task gives its
    // length in hours with two decimals; the zero-hour task reads "0.0 days".
    EXPECT_EQ(Texts(pages, "DateRange"),
              (std::vector<QString>{"12/8/2026 8:00 AM  to  12/8/2026 12:00 PM  4.00 hours",
                                    "12/9/2026 8:00 AM  to  12/9/2026 8:00 AM  0.0 days"}));
    // Status 2 reads "In progress"; the task without a status reads "None".
    EXPECT_EQ(Texts(pages, "Status"), (std::vector<QString>{"In progress", "None"}));
    // Both tasks share one customer and job, so a single group line heads them.
    EXPECT_EQ(Texts(pages, "CustomerJob"), std::vector<QString>{"Baker : Kitchen"})
        << "one group line for both";
    EXPECT_EQ(Texts(pages, "Desc"), (std::vector<QString>{"Tiles", "Grout"}));
    const auto bars = pages[0].FindAll("Bar");
    ASSERT_EQ(bars.size(), 2u);
    // The zero-hour task's bar keeps the least width of 5.
    EXPECT_DOUBLE_EQ(bars[1]->Rect.width(), 5) << "a 0-hour task keeps a visible bar";
}

TEST_F(BarChartReport, ModeDecidesBetweenJobRowsAndTaskRows)
{
    // Job_ marks this row as a job row; Shown = false on the third row keeps that task off the
    // chart.
    AddTask({.Id = 10,
             .Description = "Kitchen",
             .Crew = 1,
             .Start = At(1, 8),
             .End = At(3, 16),
             .Hours = 24,
             .Job_ = true});
    AddTask({.Id = 1, .Description = "Tiles", .Crew = 1, .Start = At(1, 8), .End = At(1, 12), .Hours = 4});
    AddTask({.Id = 2,
             .Description = "Hidden",
             .Crew = 1,
             .Start = At(1, 8),
             .End = At(1, 12),
             .Hours = 4,
             .Shown = false});
    {
        // Under the default selection only task rows print: the hidden one is left out, bars are 6
        // high and the column is headed "Task".
        TPrintAltChartReport report = Report();
        const auto pages = Pages(report);
        EXPECT_EQ(Texts(pages, "Desc"), std::vector<QString>{"Tiles"});
        EXPECT_EQ(pages[0].Find("Bar")->Rect.height(), 6);
        EXPECT_EQ(pages[0].Find("DescLabel")->Text, "Task");
    }
    // With JobsOnly set, the single job row prints with an empty description, a bar 12 high and
    // the column headed "Job".
    selection.JobsOnly = true;
    TPrintAltChartReport report = Report();
    const auto pages = Pages(report);
    EXPECT_EQ(Texts(pages, "Desc"), std::vector<QString>{""}) << "a job row prints without description";
    EXPECT_EQ(pages[0].Find("Bar")->Rect.height(), 12);
    EXPECT_EQ(pages[0].Find("DescLabel")->Text, "Job");
}

TEST_F(BarChartReport, FootersNumberEveryPageWithTheTotal)
{
    // Forty tasks, each with its own customer and so its own group line, fill at least three
    // pages.
    for (int i = 1; i <= 40; ++i)
        AddTask({.Id = i,
                 .Customer = "C" + std::to_string(i),
                 .Description = "Task " + std::to_string(i),
                 .Crew = 1,
                 .Start = At(1, 8),
                 .End = At(1, 9),
                 .Hours = 1});
    TPrintAltChartReport report = Report();
    const auto pages = Pages(report);
    ASSERT_GE(pages.size(), 3u);
    // Every footer carries the same total, for example "of  3" for three pages, with two blanks
    // after "of".
    const QString of = QStringLiteral("of  %1").arg(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const PageItem* number = pages[i].Find("PageNumber");
        const PageItem* pageOf = pages[i].Find("PageOf");
        ASSERT_TRUE(number && pageOf);
        EXPECT_EQ(number->Text, QStringLiteral("Page %1").arg(i + 1));
        EXPECT_EQ(pageOf->Text, of);
        // The page number ends 5 left of the "of" text, which itself ends at 48 + 720 = 768.
        EXPECT_NEAR(number->Rect.right(), pageOf->Rect.left() - 5, 0.001);
        EXPECT_NEAR(pageOf->Rect.right(), 48 + 720, 0.001) << "right-aligned to the band";
        // The footer stands at the page bottom: 28 above the bottom margin.
        EXPECT_NEAR(pages[i].Find("BottomLine")->Rect.top(), 1056 - 48 - 28 + 1, 0.001);
    }
    // After printing, the counter stands one past the last page: 4 for a three-page report.
    EXPECT_EQ(report.PageCounter, static_cast<int>(pages.size()) + 1);
}

TEST_F(BarChartReport, ResourceLinesBelongToTheirOwnTaskOnly)
{
    // Resource lines print only while IncludeResources is on.
    options.IncludeResources = true;
    // Task 1 has two resources; task 2 has none; task 3 is a hidden one with
    // a resource; task 4 has its own.
    AddTask({.Id = 1, .Description = "Tiles", .Crew = 2, .Start = At(1, 8), .End = At(1, 12), .Hours = 4});
    Assign(1, 1);
    // The false argument adds task 2 without assignment rows, so no resource line follows it.
    AddTask({.Id = 2, .Description = "Grout", .Crew = 1, .Start = At(2, 8), .End = At(2, 12), .Hours = 4},
            false);
    AddTask({.Id = 3,
             .Description = "Hidden",
             .Crew = 2,
             .Start = At(2, 8),
             .End = At(2, 12),
             .Hours = 4,
             .Shown = false});
    AddTask({.Id = 4, .Description = "Seal", .Crew = 2, .Start = At(3, 8), .End = At(3, 12), .Hours = 4});
    TPrintAltChartReport report = Report();
    const auto pages = Pages(report);
    ASSERT_EQ(pages.size(), 1u);
    // In print order: the lines under each task, none under the task without
    // assignment rows nor for the hidden one.
    std::vector<QString> order;
    // Walks the items in page order, keeping only descriptions and resource names, so the
    // interleaving shows each resource line under its own task.
    for (const PageItem& item : pages[0].Items)
        if (item.Name == "Desc" || item.Name == "ResourceName")
            order.push_back(item.Text);
    EXPECT_EQ(order,
              (std::vector<QString>{"Tiles", "Alder crew", "Birch crew", "Grout", "Seal", "Birch crew"}));

    options.IncludeResourceNotes = true;
    crews2.first();
    crews2.edit();
    // The notes carry blanks at both ends, which are gone in the printed line checked below.
    crews2.fieldByName("NOTES").setAsString(" Tile setter ");
    crews2.post();
    TPrintAltChartReport withNotes = Report();
    // With notes on, the name is followed by a period, two blanks, the notes and the weekly hours.
    EXPECT_EQ(Texts(Pages(withNotes), "ResourceName")[0], "Alder crew.  Tile setter, 40 hours per week");
    // A week of hours that is no whole number is written as the locale writes numbers.
    standard.END1 = EncodeTime(15, 30, 0, 0);
    tw::locale::PinLocale("de_DE");
    TPrintAltChartReport german = Report();
    EXPECT_EQ(Texts(Pages(german), "ResourceName")[0], "Alder crew.  Tile setter, 37,5 hours per week");
    // Back to en_US for the checks and tests that follow.
    tw::locale::PinLocale("en_US");

    options.IncludeResources = false;
    TPrintAltChartReport without = Report();
    // Notes turned on without IncludeResources give no resource line at all.
    EXPECT_TRUE(Texts(Pages(without), "ResourceName").empty()) << "resource notes alone print nothing";
}

TEST_F(BarChartReport, ShortPeriodsLeaveOutTheIntermediateDatesAndTicksStopAtTwentyFour)
{
    // A two-day period asking for 30 ticks: T24 must exist and T25 must not, so the ticks stop at
    // 24.
    period = {At(0, 0), At(2, 0), 2, 1.0 / 15, 30};
    TPrintAltChartReport report = Report();
    const auto pages = Pages(report);
    EXPECT_EQ(pages[0].Find("Date1"), nullptr);
    EXPECT_EQ(pages[0].Find("Date2"), nullptr);
    EXPECT_NE(pages[0].Find("T24"), nullptr);
    EXPECT_EQ(pages[0].Find("T25"), nullptr);
    // Both operands are int, so spacing is 14, and T24 is expected 23 × 14 = 322 right of T1.
    const double spacing = 432 / 30;
    EXPECT_DOUBLE_EQ(pages[0].Find("T24")->Rect.left() - pages[0].Find("T1")->Rect.left(), 23 * spacing);

    // A 21-day period with a step of 7 prints the intermediate dates; Date1 falls one week after
    // the start.
    period = {At(0, 0), At(21, 0), 21, 7, 3};
    TPrintAltChartReport longer = Report();
    const auto more = Pages(longer);
    ASSERT_NE(more[0].Find("Date1"), nullptr);
    EXPECT_EQ(more[0].Find("Date1")->Text, "Mon 12/14/2026");
}

}  // namespace

// A resource without notes prints its name, then a comma and the weekly hours, with no period or
// blanks in between.
TEST_F(BarChartReport, ResourceNotesLineOfAResourceWithoutNotes)
{
    AddTask({.Id = 1, .Description = "Tiles", .Crew = 1, .Start = At(1, 8), .End = At(1, 12), .Hours = 4});
    options.IncludeResources = true;
    options.IncludeResourceNotes = true;
    TPrintAltChartReport report = Report();
    EXPECT_EQ(Texts(Pages(report), "ResourceName"), std::vector<QString>{"Alder crew, 40 hours per week"});
}
