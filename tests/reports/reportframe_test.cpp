// What the reports share: the company line and the customer's address block
// with missing parts, the paper of each page format code, and the one
// page-format rule of preview, print and PDF.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>

#include "reportfixture.h"
#include "reports/reportcommon.h"
#include "reports/barchartreport.h"
#include "reports/reportframe.h"
#include "reports/resourcereport.h"
#include "reports/schedulereport.h"

using namespace tw;
using namespace tw::reports;
using namespace tw::reports::testing;

namespace {

// Each test gets a fresh scratch folder and fresh tables, because the fixture is built anew per
// test.
class ReportFrame : public ::testing::Test, public ReportFixture {};

TEST_F(ReportFrame, CompanyLineKeepsTwoBlanksBetweenEveryPart)
{
    struct Case {
        const char* name;
        const char *addr1, *addr2;
        const char* line;
    } cases[] = {
        {"both address lines", "1 Main St", "Suite 4", "Acme  1 Main St  Suite 4  Springfield  IL  555-0100"},
        {"only the second", "", " Suite 4 ", "Acme  Suite 4  Springfield  IL  555-0100"},
        {"no address", "", "", "Acme    Springfield  IL  555-0100"},
    };
    // SetCompany edits the same single record on each pass, so every case replaces the previous
    // company.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is padded with blanks, and each expected line starts with "Acme" with no
        // leading blank. In the no-address case each empty part keeps its two-blank separators,
        // which gives "Acme" followed by four blanks.
        SetCompany(" Acme ", c.addr1, c.addr2, "Springfield", "IL", "555-0100");
        EXPECT_EQ(CompanyLine(company), c.line);
    }
}

TEST_F(ReportFrame, AddressBlockOfTheCurrentCustomer)
{
    AddCustomer({{"CONTACT1", "Ann Baker"},
                 {"PHONE1", "555-0101"},
                 {"EMAIL1", "ann@example.com"},
                 {"ADDR2", "Unit 3"},
                 {"CITY", "Dayton"},
                 {"POSTAL", "45402"},
                 {"COUNTRY", "USA"},
                 {"CONTACT2", "Bob Baker"},
                 {"ADDR3", "9 Elm St"},
                 {"ADDR4", "Rear"},
                 {"CITY2", "Xenia"},
                 {"STATE2", "OH"}});
    // CustomerAddress reads the current record, so the cursor must stand on the customer first.
    customers.first();
    AddressBlock a = CustomerAddress(customers, selection);
    EXPECT_EQ(a.Contact, "Contact: Ann Baker   Phone: 555-0101   E-Mail: ann@example.com");
    EXPECT_EQ(a.Street, "Unit 3");
    EXPECT_EQ(a.City, "Dayton    45402  USA") << "city without state: four blanks";

    // With USEALT set, the block switches to the second contact, the third and fourth address
    // lines, and CITY2 and STATE2.
    customers.edit();
    customers.fieldByName("USEALT").setAsBoolean(true);
    customers.post();
    a = CustomerAddress(customers, selection);
    EXPECT_EQ(a.Contact, "Contact: Bob Baker");
    EXPECT_EQ(a.Street, "9 Elm St, Rear");
    EXPECT_EQ(a.City, "Xenia,  OH    ");

    // Only restricting by date and customer together selects one customer. In every other case the
    // address street comes back empty.
    struct Case {
        const char* name;
        void (*set)(SelectionState&);
        bool oneCustomer;
    } cases[] = {
        {"show all", [](SelectionState& s) { s.RestrictToActive = true; }, false},
        {"by date", [](SelectionState& s) { s.RestrictByDate = true; }, false},
        {"by date and customer", [](SelectionState& s) { s.RestrictByDate = s.RestrictToCustomer = true; },
         true},
        {"a task search", [](SelectionState& s) { s.TaskSearchActive = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh SelectionState per case keeps flags from one case out of the next.
        SelectionState s;
        c.set(s);
        EXPECT_EQ(ForOneCustomer(s), c.oneCustomer);
        EXPECT_EQ(CustomerAddress(customers, s).Street.isEmpty(), !c.oneCustomer);
    }
}

TEST_F(ReportFrame, PageFormatCodesChoosePaperAndOrientation)
{
    struct Case {
        int code;
        double width, height;
    } cases[] = {{0, 816, 1056},
                 {1, 1056, 816},
                 {2, 816, 1344},
                 {3, 1344, 816},
                 {4, 210 / 25.4 * 96, 297 / 25.4 * 96},
                 {5, 297 / 25.4 * 96, 210 / 25.4 * 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        PageSetup setup;
        setup.ApplyPageFormatCode(c.code);
        EXPECT_NEAR(setup.Width(), c.width, 0.5);
        EXPECT_NEAR(setup.Height(), c.height, 0.5);
    }
    PageSetup legalLandscape;
    legalLandscape.ApplyPageFormatCode(3);
    // Code 7 matches no format, so the legal landscape page set by code 3 stays.
    legalLandscape.ApplyPageFormatCode(7);
    EXPECT_EQ(legalLandscape.Size, QPageSize::Legal) << "an unknown code leaves the page as it was";
    EXPECT_EQ(legalLandscape.Orientation, QPageLayout::Landscape);
}

TEST_F(ReportFrame, LandscapeOnlyForTheTextReportWithOriginalInformation)
{
    struct Case {
        int code, type;
        bool original;
        int effective;
    } cases[] = {
        {2, TextReport, true, 3}, {5, TextReport, true, 5},        {0, TextReport, false, 0},
        {0, GanttChart, true, 0}, {2, AnnotatedBarChart, true, 2}, {4, ResourceSummary, true, 4},
        {7, TextReport, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " type " << c.type);
        EXPECT_EQ(EffectivePageFormatCode(c.code, c.type, c.original), c.effective);
    }
}

// Where a text's letters stand: its lines as laid out in its label.
QRectF InkOf(const PageItem& item)
{
    // A one-pixel image at 1200 dots per inch, about 47244 dots per meter, used only as the font
    // device for measuring.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(1200 / 0.0254));
        image.setDotsPerMeterY(qRound(1200 / 0.0254));
        return image;
    }();
    const QFontMetricsF metrics(TextMeasure::FontFor(item.Style, device.logicalDpiY()), &device);
    // The word wrap flag follows the item, and the result is cut to the label. Letters that the
    // label clips therefore never count as overlapping.
    return metrics.boundingRect(item.Rect, item.Align | (item.Wrap ? Qt::TextWordWrap : 0), item.Text)
        .intersected(item.Rect);
}

// Two texts of one page whose letters meet (lines that only touch, less than
// a quarter of a line, do not count): the later printed over the earlier.
std::vector<std::string> TextsPrintedOverOthers(const std::vector<ReportPage>& pages)
{
    std::vector<std::string> found;
    for (const ReportPage& page : pages) {
        std::vector<const PageItem*> texts;
        // Blank texts are skipped because they put no letters on the page.
        for (const PageItem& item : page.Items)
            if (item.Kind == ItemKind::Text && !item.Text.trimmed().isEmpty())
                texts.push_back(&item);
        // Each pair is checked once with i before j, so each overlap is reported once with the
        // earlier item first.
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const QRectF both = InkOf(*texts[i]).intersected(InkOf(*texts[j]));
                // Overlaps of 1 unit wide or 4 units high or less are ignored, so lines that only
                // touch are not reported.
                if (both.width() > 1 && both.height() > 4)
                    found.push_back("page " + std::to_string(page.Number) + ": "
                                    + texts[i]->Name.toStdString() + " \"" + texts[i]->Text.toStdString()
                                    + "\" and " + texts[j]->Name.toStdString() + " \""
                                    + texts[j]->Text.toStdString() + "\"");
            }
    }
    return found;
}

TEST_F(ReportFrame, NoReportPrintsOneTextOverAnother)
{
    // A letterhead as long as a real one: the page number stands beside it.
    SetCompany("Hartley & Daughters Landscaping and Grounds Care", "The Old Forge, 14 Orchard Way",
               "Unit 3, Riverside Trading Estate", "Little Wittenham", "Oxfordshire", "+44 1865 555 0199");
    // Built once from the long letterhead and handed to every report below.
    const QString line = CompanyLine(company);
    AddResource(1, "Crew 1", 30);
    // Forty two-hour tasks, from 8:00 to 10:00, on days 1 to 5 (Tuesday to Saturday). That puts
    // eight tasks on each day, spread over seven customers.
    for (int i = 0; i < 40; ++i)
        AddTask({.Id = i + 1,
                 .Customer = "Customer " + std::to_string(i % 7),
                 .Job = "Job " + std::to_string(i),
                 .Description = "Task " + std::to_string(i),
                 .Crew = 1,
                 .Start = At(1 + i % 5, 8),
                 .End = At(1 + i % 5, 10),
                 .Hours = 2});
    options.IncludeResources = options.IncludeTotals = true;
    // Letter and A4, each in portrait and in landscape.
    for (int code : {0, 1, 4, 5}) {
        SCOPED_TRACE(::testing::Message() << "code " << code);
        TPrintAltChartReport bars(tables, services, selection, options);
        bars.PaperCode = code;
        bars.Company = line;
        bars.Period = {At(1, 0), At(6, 0), 5, 1, 5};
        TPrintScheduleReport text(tables, services, selection, options);
        text.PaperCode = code;
        text.Company = line;
        TPrintResourceReport resources(tables, services, selection, options);
        resources.PaperCode = code;
        resources.Company = line;
        // Each report runs on its own, and every overlap found is reported as a separate failure.
        for (BandedReport* report : std::initializer_list<BandedReport*>{&bars, &text, &resources}) {
            const std::vector<ReportPage> pages = Pages(*report);
            ASSERT_FALSE(pages.empty());
            for (const std::string& overlap : TextsPrintedOverOthers(pages))
                ADD_FAILURE() << overlap;
        }
    }
}

}  // namespace
