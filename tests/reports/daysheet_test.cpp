// A crew's day sheet from the text report and the resource summary: under
// each customer's heading the address and phone of the site, the tasks of a
// crew in time order within each customer and job, the task notes without
// the lines Insert time and Remove time wrote, no name cut where the page
// has room for it, and money in the company's currency with the desk's
// numbers.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "data/services/companycurrency.h"
#include "data/slotnotes.h"
#include "reportfixture.h"
#include "reports/barchartreport.h"
#include "reports/reportcommon.h"
#include "reports/resourcereport.h"
#include "reports/schedulereport.h"

using namespace tw;
using namespace tw::reports;
using namespace tw::reports::testing;

namespace {

using NamedLines = std::vector<std::pair<std::string, std::string>>;

// The two customers' headings as the sheet prints them, each with its site's
// address block.
const NamedLines kMoorsideRemoval = {
    {"CustomerJob", "Moorside Care Home : Removal"},
    {"CustomerAddress", "Contact: Mrs Kaur   Phone: 01904 555123"},
    {"CustomerAddress", "12 Moor Lane"},
    {"CustomerAddress", "Haxby,  York  YO32 3PT"},
};
const NamedLines kBakerKitchen = {
    {"CustomerJob", "Baker : Kitchen"},
    {"CustomerAddress", "Phone: 01904 555987"},
    {"CustomerAddress", "3 Mill Row"},
    {"CustomerAddress", "Strensall"},
};

NamedLines Joined(std::initializer_list<NamedLines> parts)
{
    NamedLines all;
    for (const NamedLines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class DaySheet : public ::testing::Test, public ReportFixture {
protected:
    DaySheet()
    {
        records.setFolder(Folder().string());
        records.setTableName("customers.dbf");
        records.open();
        tables.CustomerRecords = &records;
        AddResource(1, "Alder crew", 40);
        AddResource(2, "Birch crew", 37.5);
        AddCustomer({{"CID", "7"},
                     {"NAME", "Moorside Care Home"},
                     {"CONTACT1", "Mrs Kaur"},
                     {"PHONE1", "01904 555123"},
                     {"ADDR1", "12 Moor Lane"},
                     {"CITY", "Haxby"},
                     {"STATE", "York"},
                     {"POSTAL", "YO32 3PT"}});
        AddCustomer({{"CID", "8"},
                     {"NAME", "Baker"},
                     {"PHONE1", "01904 555987"},
                     {"ADDR1", "3 Mill Row"},
                     {"CITY", "Strensall"}});
        records.refresh();
    }
    ~DaySheet() override { records.close(); }

    std::vector<ReportPage> TextReport()
    {
        TPrintScheduleReport report(tables, services, selection, options);
        report.Company = QStringLiteral("Acme");
        return Pages(report);
    }
    // The texts of the named items in page order, each with the name of the
    // item it came from.
    static std::vector<std::pair<std::string, std::string>> Lines(const std::vector<ReportPage>& pages,
                                                                 const std::vector<QString>& names)
    {
        std::vector<std::pair<std::string, std::string>> lines;
        for (const ReportPage& page : pages)
            for (const PageItem& item : page.Items)
                for (const QString& name : names)
                    if (item.Name == name)
                        lines.emplace_back(name.toStdString(), item.Text.toStdString());
        return lines;
    }
    // The texts as a failed comparison can show them.
    static std::vector<std::string> Plain(const std::vector<QString>& texts)
    {
        std::vector<std::string> plain;
        for (const QString& text : texts)
            plain.push_back(text.toStdString());
        return plain;
    }

    db::Table records;  // every customer, as the report looks them up
};

TEST_F(DaySheet, EachCustomersHeadingHasTheSitesAddressAndPhone)
{
    // The crew's day as the chart lists it by start: Baker between two
    // visits to the care home, whose heading and address come again.
    AddTask({.Id = 1, .Customer = "Moorside Care Home", .Job = "Removal", .Description = "Lift carpets",
             .Crew = 1, .Start = At(1, 8), .End = At(1, 9), .Hours = 1, .CustomerId = 7});
    AddTask({.Id = 2, .Customer = "Baker", .Job = "Kitchen", .Description = "Tiles", .Crew = 1,
             .Start = At(1, 10), .End = At(1, 11), .Hours = 1, .CustomerId = 8});
    AddTask({.Id = 3, .Customer = "Moorside Care Home", .Job = "Removal", .Description = "Move beds",
             .Crew = 1, .Start = At(1, 13), .End = At(1, 14), .Hours = 1, .CustomerId = 7});
    AddTask({.Id = 4, .Customer = "Moorside Care Home", .Job = "Storage", .Description = "Crate books",
             .Crew = 1, .Start = At(1, 14), .End = At(1, 15), .Hours = 1, .CustomerId = 7});
    // A crew and a day restricted: no single customer heads the pages.
    selection.RestrictTasksToCrew = selection.RestrictByDate = true;
    const auto pages = TextReport();
    const auto expected = Joined({
        kMoorsideRemoval,
        {{"Desc", "Lift carpets"}},
        kBakerKitchen,
        {{"Desc", "Tiles"}},
        kMoorsideRemoval,
        {
            {"Desc", "Move beds"},
            // Another job of the same customer: the address stands above already.
            {"CustomerJob", "Moorside Care Home : Storage"},
            {"Desc", "Crate books"},
        },
    });
    EXPECT_EQ(Lines(pages, {"CustomerJob", "CustomerAddress", "Desc"}), expected);
    // The page header names no customer.
    EXPECT_EQ(Texts(pages, "CustomerAddr2"), std::vector<QString>{""});
}

// The annotated bar chart heads its customers the same way.
TEST_F(DaySheet, TheBarChartGivesTheSitesAddressUnderItsHeadingToo)
{
    AddTask({.Id = 1, .Customer = "Moorside Care Home", .Job = "Removal", .Description = "Lift carpets",
             .Crew = 1, .Start = At(1, 8), .End = At(1, 9), .Hours = 1, .CustomerId = 7});
    AddTask({.Id = 2, .Customer = "Baker", .Job = "Kitchen", .Description = "Tiles", .Crew = 1,
             .Start = At(1, 10), .End = At(1, 11), .Hours = 1, .CustomerId = 8});
    TPrintAltChartReport report(tables, services, selection, options);
    report.Period = {At(0, 0), At(7, 0), 7, 1, 7};
    const auto expected = Joined({
        kMoorsideRemoval,
        {{"Desc", "Lift carpets"}},
        kBakerKitchen,
        {{"Desc", "Tiles"}},
    });
    EXPECT_EQ(Lines(Pages(report), {"CustomerJob", "CustomerAddress", "Desc"}), expected);
}

// On a crew's sheet the tasks of one customer and job follow the clock
// whatever order the chart lists them in (here by description); another
// sheet keeps the chart's order.
TEST_F(DaySheet, ACrewsTasksRunInTimeOrderWithinEachCustomerAndJob)
{
    AddTask({.Id = 1, .Customer = "Moorside Care Home", .Job = "Removal", .Description = "Move beds",
             .Crew = 1, .Start = At(1, 11), .End = At(1, 12), .Hours = 1, .CustomerId = 7});
    AddTask({.Id = 2, .Customer = "Moorside Care Home", .Job = "Removal", .Description = "Move wardrobes",
             .Crew = 1, .Start = At(1, 9), .End = At(1, 10), .Hours = 1, .CustomerId = 7});
    AddTask({.Id = 3, .Customer = "Baker", .Job = "Kitchen", .Description = "Paint skirting", .Crew = 1,
             .Start = At(1, 8), .End = At(1, 9), .Hours = 1, .CustomerId = 8});
    AddTask({.Id = 4, .Customer = "Moorside Care Home", .Job = "Removal", .Description = "Strip beds",
             .Crew = 1, .Start = At(1, 10), .End = At(1, 11), .Hours = 1, .CustomerId = 7});
    charts.close();
    charts.setIndexName("DESC");
    charts.open();
    struct Case {
        const char* name;
        bool crew;
        std::vector<std::string> order;
    } cases[] = {
        // Strip beds comes after Baker's task in the chart: under a heading
        // of its own, where it stays.
        {"a crew's sheet", true, {"Move wardrobes", "Move beds", "Paint skirting", "Strip beds"}},
        {"every crew", false, {"Move beds", "Move wardrobes", "Paint skirting", "Strip beds"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selection.RestrictTasksToCrew = c.crew;
        EXPECT_EQ(Plain(Texts(TextReport(), "Desc")), c.order);
    }
}

TEST_F(DaySheet, TheNotesLeaveOutTheLinesOfInsertedAndRemovedTime)
{
    const std::string now = "12/8/2026 10:15 AM";
    EXPECT_EQ(data::SlotNoteLine(At(1, 10, 15), "This task has been delayed 2 hours to accomodate an inserted slot"),
              now + ":  This task has been delayed 2 hours to accomodate an inserted slot");
    const std::string typed = "Ring the warden on arrival\r\nLift is out of order";
    const std::string moveLines[] = {
        now + ":  This task has been delayed 2 hours to accomodate an inserted slot",
        now + ":  This task has been pushed back 1.5 hours to accomodate an inserted slot",
        now + ":  This task has been split to accomodate an inserted slot",
        now + ":  This task has been split off from Move beds",
        now + ":  This task has been moved up 2 hours.",
    };
    std::string notes = typed;
    for (const std::string& line : moveLines)
        notes += "\r\n" + line;
    AddTask({.Id = 1, .Description = "Move beds", .Crew = 1, .Start = At(1, 8), .End = At(1, 9), .Hours = 1,
             .Notes = notes});
    AddTask({.Id = 2, .Description = "Split piece", .Crew = 1, .Start = At(1, 9), .End = At(1, 10), .Hours = 1,
             .Notes = moveLines[3] + "\n"});
    // A line the user typed that only looks a little like one of them stays.
    AddTask({.Id = 3, .Description = "Crate books", .Crew = 1, .Start = At(1, 10), .End = At(1, 11),
             .Hours = 1, .Notes = "Note:  This task has been paid for"});
    options.IncludeNotes = true;
    const std::vector<std::string> expected = {"Ring the warden on arrival\r\nLift is out of order",
                                               "Note:  This task has been paid for"};
    EXPECT_EQ(Plain(Texts(TextReport(), "NotesSpace")), expected);
}

// No report cuts a name its page has room for: a text that is wider than its
// place goes on over another line. Every item that does not wrap holds its
// whole text.
TEST_F(DaySheet, NoNameIsCutShortOfItsPlace)
{
    AddResource(3, "Moorside removals and storage crew with the long wheelbase van and trailer", 30,
                "Two porters, one driver, blankets and straps");
    AddTask({.Id = 1, .Customer = "Moorside Care Home", .Job = "Removal of the east wing's furniture to store",
             .Description = "Lift carpets in the lounge, the dining room and both corridors", .Crew = 3,
             .Start = At(1, 8), .End = At(1, 9), .Hours = 1, .CustomerId = 7});
    Assign(1, 2);
    options.IncludeResources = options.IncludeResourceNotes = options.IncludeTotals = true;
    const TextMeasure measure;
    auto check = [&](BandedReport& report) {
        const auto pages = Pages(report);
        QStringList seen;
        for (const ReportPage& page : pages)
            for (const PageItem& item : page.Items) {
                if (item.Kind != ItemKind::Text || item.Text.isEmpty())
                    continue;
                seen << item.Text;
                if (!item.Wrap)
                    EXPECT_LE(measure.Width(item.Text, item.Style), item.Rect.width() + 0.5)
                        << item.Name.toStdString() << ": \"" << item.Text.toStdString() << "\"";
            }
        return seen.join(QLatin1Char('\n'));
    };
    {
        SCOPED_TRACE("text report");
        TPrintScheduleReport report(tables, services, selection, options);
        check(report);
    }
    {
        SCOPED_TRACE("resource summary");
        SetResourceCursor(crews3, ResourceSummaryFilter(charts, icrews2, selection));
        TPrintResourceReport report(tables, services, selection, options);
        const QString text = check(report);
        EXPECT_TRUE(text.contains("Moorside Care Home")) << text.toStdString();
    }
    {
        SCOPED_TRACE("bar chart");
        TPrintAltChartReport report(tables, services, selection, options);
        report.Period = {At(0, 0), At(7, 0), 7, 1, 7};
        check(report);
    }
}

// The company's currency symbol, kept with its details, with the numbers as
// each desk writes them: the same report on a British and a French desk.
TEST_F(DaySheet, MoneyIsInTheCompanysCurrencyWithTheDesksNumbers)
{
    AddTask({.Id = 1, .Description = "Move beds", .Crew = 1, .Start = At(1, 8), .End = At(1, 12), .Hours = 4});
    options.IncludeTotals = true;
    SetCompany("Hartley Removals", "1 Quay St", "", "York", "", "01904 555000");
    // The British desk made the database: its symbol is the company's.
    locale::PinLocale("en_GB");
    ASSERT_TRUE(data::KeepCompanyCurrency(company));
    EXPECT_EQ(data::CompanyCurrencySymbol(company), "£");
    EXPECT_EQ(Texts(TextReport(), "GrandTotal"), std::vector<QString>{"£160.00"});
    // The French desk opens it: the symbol stays, the numbers are French.
    locale::PinLocale("fr_FR");
    EXPECT_FALSE(data::KeepCompanyCurrency(company));
    EXPECT_EQ(data::CompanyCurrencySymbol(company), "£");
    const std::vector<QString> french = Texts(TextReport(), "GrandTotal");
    ASSERT_EQ(french.size(), 1u);
    EXPECT_TRUE(french[0].contains("160,00")) << french[0].toStdString();
    EXPECT_TRUE(french[0].contains("£")) << french[0].toStdString();
    EXPECT_FALSE(french[0].contains("€")) << french[0].toStdString();
    // The resource summary too.
    SetResourceCursor(crews3, ResourceSummaryFilter(charts, icrews2, selection));
    TPrintResourceReport summary(tables, services, selection, options);
    const std::vector<QString> charges = Texts(Pages(summary), "Value");
    ASSERT_EQ(charges.size(), 1u);
    EXPECT_TRUE(charges[0].contains("160,00") && charges[0].contains("£")) << charges[0].toStdString();
    locale::PinLocale("en_US");
}

}  // namespace
