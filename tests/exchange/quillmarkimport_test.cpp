// The Quillmark bid import without its window: the section summaries read
// back by another program (python3-dbfread), a failed write that leaves the
// old summaries whole, and the import run against a recording host.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string_view>

#include "support/commandoutput.h"
#include "data/services/mainstate.h"
#include "platform/db/tableops.h"
#include "data/layouts/layouts.h"
#include "exchange/quillmark/bidimport.h"
#include "exchange/quillmark/bidsummaries.h"
#include "exchange/quillmarkfixture.h"
#include "platform/db/failing_fs.h"
#include "platform/db/fileio.h"
#include "support/exchangerecorder.h"
#include "support/firmnames.h"
#include "data/textroutines.h"
#include "platform/datetime/localetexts.h"
#include "workstationhost.h"

namespace tw::exchange::quillmark {
namespace {

using test::ExchangeRecorder;

class RecordingHost : public BidImportHost, public ImportStatusView {
public:
    std::string alias = "VAZOdiz";
    bool accept = true;
    std::vector<schedule::NewScheduleItem> items;
    QStringList panel0, panel1, mainStatus, labels;
    int pushes = 0;
    std::int32_t shownCustomer = 0, shownJob = 0;

    std::string QMAliasInUse() const override { return alias; }
    // Asking makes a resource where none is listed.
    int resourceAsks = 0;
    std::int32_t GetCurrentResource() override
    {
        ++resourceAsks;
        return 7;
    }
    bool ResourceWasMade() const override { return resourceMade; }
    bool AnyResourceListed() override { return !resourceMade; }
    bool resourceMade = false;
    TDateTime WorkDayStart() const override { return EncodeTime(8, 0, 0, 0); }
    TDateTime ComputeTaskEnd(std::int32_t, TDateTime& start, TDateTime startValue, float hours) override
    {
        start = startValue;
        return startValue + hours / 24.0;
    }
    std::vector<schedule::PlacedTask> AddWhereFree(std::vector<schedule::NewScheduleItem>& added,
                                                   const schedule::LayTaskFunction&) override
    {
        std::vector<schedule::PlacedTask> placed;
        for (const schedule::NewScheduleItem& item : added) {
            if (accept)
                items.push_back(item);
            schedule::PlacedTask& p = placed.emplace_back();
            p.Added = accept;
            p.AskedStart = p.Start = item.Start;
            p.End = item.End;
        }
        return placed;
    }
    void PushChartUpdates() override { ++pushes; }
    void RefreshCustomers() override {}
    void SetCustomersLabel(const QString& caption) override { labels << caption; }
    void EnableJobsNavigator() override {}
    void ShowCustomerAndJob(std::int32_t customerId, std::int32_t jobId) override
    {
        shownCustomer = customerId;
        shownJob = jobId;
    }
    void ShowMainStatus(const QString& text) override { mainStatus << text; }
    void ShowBidStatus(const QString& text) override { panel0 << text; }
    void ShowSectionStatus(const QString& text) override { panel1 << text; }
};

std::string RunPython(const std::string& folder, const std::string& program)
{
    const std::string script = folder + "/read.py";
    std::ofstream(script) << program;
    const std::string cmd = "/usr/bin/python3 " + script + " " + folder + " 2>&1";
    return tw::testing::CommandOutput(cmd);
}

// The summary rows as another program reads them, one line per row.
std::set<std::string> SummaryRows(const std::string& folder)
{
    const std::string out = RunPython(folder, R"(
import sys, os
from dbfread import DBF
f = sys.argv[1]
for r in DBF(os.path.join(f, 'hourssum.DBF')):
    print('hours|%d|%.4f|%.4f|%s' % (r['BIDID'], r['RATE'], r['HOURSSUM'], r['RATEDESC']))
for r in DBF(os.path.join(f, 'matssum.DBF')):
    print('mats|%d|%s|%d|%.4f|%.4f|%.4f' % (r['BIDID'], r['MATSDESC'], r['MATSID'], r['MATSSUM'] or 0,
          r['LABORSUM'] or 0, r['HOURS'] or 0))
wo2 = [n for n in os.listdir(f) if n.lower() == 'wo2.dbf'][0]
for r in DBF(os.path.join(f, wo2)):
    print('wo2|%d|%s|%s' % (r['PID'], r['LOCATION'], r['SECTION']))
)");
    std::set<std::string> rows;
    size_t start = 0;
    while (start < out.size()) {
        const size_t end = out.find('\n', start);
        rows.insert(out.substr(start, end - start));
        start = end == std::string::npos ? out.size() : end + 1;
    }
    return rows;
}

class QuillmarkImportTest : public ::testing::Test {
protected:
    void TearDown() override { db::SetFileSystem(nullptr); }

    void Import(std::int32_t bidId)
    {
        ASSERT_TRUE(tables.BidTable.locate("BIDID", static_cast<double>(bidId)));
        BidImportServices services{tables, folders.Cursors(), host, host, recorder, recorder, keys};
        ImportFromQM(services);
    }

    std::int64_t Count(db::Table& t)
    {
        t.refresh();
        return t.recordCount();
    }

    test::QuillmarkFolders folders;
    const std::string& qm = folders.qm;
    QuillmarkTables& tables = folders.tables;
    db::Table& customers2 = folders.customers2;
    db::Table& jobs2 = folders.jobs2;
    RecordingHost host;
    ExchangeRecorder recorder;
    data::RecordKeys keys;
};

const std::set<std::string> kOtherBidRows = {
    "hours|777|30.0000|12.0000|",
    "mats|777|Other|777|6.0000|0.0000|0.0000",
};

TEST_F(QuillmarkImportTest, SummariesRebuiltAndReadByAnotherProgram)
{
    SummariseBidSections(tables, recorder, keys, 500);
    std::set<std::string> expected = {
        // Labour by rate over both projects; 47.3, without an exact binary form,
        // finds the row it wrote in the first project.
        "hours|500|40.0000|160.0000|Journeyman",
        "hours|500|55.0000|165.0000|Foreman",
        "hours|500|47.3000|94.6000|",
        // Sections by case and blanks; MATSID is the bid plus the line's place.
        "mats|500|Gutters|500|0.0000|94.6000|2.0000",
        "mats|500|ROOF|501|30.0000|0.0000|0.0000",
        "mats|500|Roof|502|35.5000|325.0000|7.0000",
        "mats|500|Trim|506|23.0000|0.0000|0.0000",
        "mats|500|Paint|501|0.0000|0.0000|0.0000",
        "wo2|11|North|Roof",
    };
    expected.insert(kOtherBidRows.begin(), kOtherBidRows.end());
    EXPECT_EQ(SummaryRows(qm), expected);
    EXPECT_FALSE(recorder.busy);
}

TEST_F(QuillmarkImportTest, FindBidProjectNarrowsProjects)
{
    EXPECT_EQ(FindBidProject(tables, recorder, 500), 2);
    EXPECT_EQ(tables.ProjectsTable3.filter(), "(PID = 11) OR (PID = 12)");
    EXPECT_EQ(FindBidProject(tables, recorder, 501), 0);
    EXPECT_EQ(tables.ProjectsTable3.filter(), "PID = 9999999999");
    EXPECT_FALSE(recorder.busy);
}

TEST_F(QuillmarkImportTest, BidWithoutProjectsLosesItsOldRowsOnly)
{
    SummariseBidSections(tables, recorder, keys, 500);
    SummariseBidSections(tables, recorder, keys, 777);
    EXPECT_EQ(SummaryRows(qm).count("mats|777|Other|777|6.0000|0.0000|0.0000"), 0u);
    EXPECT_EQ(SummaryRows(qm).count("hours|500|55.0000|165.0000|Foreman"), 1u);
}

TEST_F(QuillmarkImportTest, FailedWriteMidRebuildLeavesOldSummaries)
{
    const std::set<std::string> before = SummaryRows(qm);
    db::test::FailingFs fs;
    fs.diskFullFor = [](const std::string& path) { return path.find("matssum") != std::string::npos; };
    // Files are opened through the file system in place when a table opens.
    tables.Close();
    db::SetFileSystem(&fs);
    tables.Open(qm);
    Import(500);
    tables.Close();
    db::SetFileSystem(nullptr);
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_TRUE(recorder.boxes[0].startsWith("Dbi error: ")) << recorder.boxes[0].toStdString();
    EXPECT_EQ(SummaryRows(qm), before);
    // The cursor and the busy flag come back; what was posted before stays.
    EXPECT_FALSE(recorder.hourglass);
    EXPECT_FALSE(recorder.busy);
    EXPECT_TRUE(host.items.empty());
    EXPECT_TRUE(jobs2.locate("DESC;CUSTNAME", {std::string("Roof renewal"), std::string("Alder Roofing")}));
}

TEST_F(QuillmarkImportTest, LineArithmeticIsFixedPoint)
{
    struct Case {
        const char* name;
        PartLine line;
        const char* amount;
    };
    const Case cases[] = {
        {"type 2 by length", {2, 2, 3, 6, 0, 0, 4}, "28.0000"},
        {"type 3 by length and weight", {3, 2, 1, 0, 0, 1.5f, 10}, "30.0000"},
        {"type 5 by metres", {5, 2, 0, 0, 1.25f, 0, 8}, "20.0000"},
        {"type 6 by metres and weight", {6, 1, 0, 0, 2, 0.5f, 3}, "3.0000"},
        {"type 7 has no rule", {7, 3, 9, 9, 9, 9, 2.5f}, "7.5000"},
        {"single-precision price", {1, 3, 0, 0, 0, 0, 19.99f}, "59.9700"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaterialsAmount(c.line).ToText(), c.amount) << c.name;
    // The amount is a truncated product: 1.3333 h at 40.01 is 53.345333.
    EXPECT_EQ(LabourOfLine(1, 1.3333f, 40.01f).Amount.ToText(), "53.3453");
    EXPECT_EQ(LabourOfLine(-1, 1.3333f, 40.01f).Amount.ToText(), "-53.3453");
    EXPECT_EQ(LabourOfLine(2, 1.5f, 47.3f).Hours.ToText(), "3.0000");
}

TEST_F(QuillmarkImportTest, HourlyRateOfASection)
{
    struct Case {
        double labour;
        float hours;
        const char* rate;
    };
    const Case cases[] = {
        {300, 8, "37.5000"},
        {325, 7, "46.4285"},  // truncated, not rounded
        {70.95, 1.5f, "47.3000"},
        {40, 0.00004f, "0.0000"},  // hours that are 0 at four decimals: no division by zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(SectionHourlyRate(Currency::FromDouble(c.labour), c.hours).ToText(), c.rate) << c.hours;
}

TEST_F(QuillmarkImportTest, ImportMakesOneTaskPerSectionWithLabourHours)
{
    Import(500);
    ASSERT_EQ(host.items.size(), 2u);
    const schedule::NewScheduleItem& gutters = host.items[0];
    const schedule::NewScheduleItem& roof = host.items[1];
    EXPECT_EQ(gutters.Description, "Gutters");
    EXPECT_FLOAT_EQ(gutters.Hours, 2);
    EXPECT_DOUBLE_EQ(gutters.HourlyRate, 47.3);
    EXPECT_DOUBLE_EQ(gutters.TotalCost, 94.6);
    EXPECT_EQ(roof.Description, "Roof");
    EXPECT_FLOAT_EQ(roof.Hours, 7);
    EXPECT_DOUBLE_EQ(roof.HourlyRate, 46.4285);
    EXPECT_DOUBLE_EQ(roof.TotalCost, 325);
    EXPECT_EQ(*roof.Notes, (std::vector<std::string>{"Strip old shingles", "Check flashing"}));
    EXPECT_TRUE(gutters.Notes->empty());
    for (const auto& item : host.items) {
        EXPECT_EQ(item.CustomerName, "Alder Roofing");
        EXPECT_EQ(item.JobName, "Roof renewal");
        EXPECT_DOUBLE_EQ(item.Start, EncodeDate(2026, 3, 5) + EncodeTime(8, 0, 0, 0));
        EXPECT_EQ(item.JobStatus, 3);
        EXPECT_EQ(item.LengthUnit, -1);
        EXPECT_TRUE(item.AddToTaskList);
        EXPECT_TRUE(item.FindOrCreate);
        EXPECT_FALSE(item.SingleAdd);
    }
    EXPECT_NEAR(roof.End - roof.Start, 7 / 24.0, 1e-9);
    EXPECT_EQ(host.panel1, (QStringList{"", "ROOF has no labor hours", "Trim has no labor hours",
                                        "Paint has no labor hours"}));
    EXPECT_EQ(host.panel0, (QStringList{"", "Roof renewal imported"}));
    EXPECT_EQ(host.mainStatus, QStringList{"2 tasks added"});
    EXPECT_EQ(host.pushes, 1);
    // The customer is matched by its exact name and nothing is copied.
    EXPECT_EQ(Count(customers2), 3);
    ASSERT_TRUE(jobs2.locate("BIDID", 500.0));
    EXPECT_EQ(jobs2.fieldByName("CID").asInteger(), 70);
    EXPECT_EQ(jobs2.fieldByName("CUSTNAME").asString(), "Alder Roofing");
    EXPECT_EQ(host.shownCustomer, 70);
    EXPECT_EQ(host.shownJob, jobs2.fieldByName("JID").asInteger());
    EXPECT_FALSE(recorder.hourglass);
    EXPECT_FALSE(recorder.busy);
    EXPECT_TRUE(recorder.boxes.isEmpty());

    // A second import adds the tasks to the same job again.
    Import(500);
    EXPECT_EQ(host.items.size(), 4u);
    EXPECT_EQ(Count(jobs2), 2);
}

// Run inside a step that holds the busy flag already (the setup dialog's, or
// the main window's while another step runs), the import and the summaries
// leave it held: clearing it would wake the grids' handlers mid-step.
TEST_F(QuillmarkImportTest, AnOuterBusyStepStaysBusy)
{
    recorder.busy = true;
    SummariseBidSections(tables, recorder, keys, 500);
    EXPECT_TRUE(recorder.busy) << "summaries";
    Import(500);
    EXPECT_EQ(host.items.size(), 2u);
    EXPECT_TRUE(recorder.busy) << "import";
    EXPECT_FALSE(recorder.hourglass);
}

TEST_F(QuillmarkImportTest, RefusedTasksAreReported)
{
    host.accept = false;
    Import(500);
    // The sections are read first, then added together: the refusals follow.
    EXPECT_EQ(host.panel1, (QStringList{"", "ROOF has no labor hours", "Trim has no labor hours",
                                        "Paint has no labor hours", "Gutters has already been imported",
                                        "Roof has already been imported"}));
    EXPECT_EQ(host.panel0.last(), "Roof renewal has already been imported");
    EXPECT_EQ(host.mainStatus, QStringList{"Roof renewal has already been imported"});
}

TEST_F(QuillmarkImportTest, NewCustomerFromCompanyAndNoValidTasks)
{
    Import(501);  // "Birch, Anna", a long description, no projects
    ASSERT_TRUE(customers2.locate("NAME", std::string("Birch, Anna")));
    EXPECT_EQ(customers2.fieldByName("CID").asInteger(), 2);
    EXPECT_EQ(customers2.fieldByName("FIRST").asString(), "Anna");
    EXPECT_EQ(customers2.fieldByName("LAST").asString(), "Birch");
    EXPECT_EQ(host.labels, QStringList{"All customers"});
    EXPECT_EQ(host.panel0.last(), "No valid tasks found");
    EXPECT_EQ(host.mainStatus, QStringList{"No valid tasks found"});
    // The job made in this run goes again.
    EXPECT_EQ(Count(jobs2), 1);
}

TEST_F(QuillmarkImportTest, JobNameIsCutTo41Characters)
{
    test::AppendRows(qm, {{"iproj.dbf", {{"IPID", "5"}, {"BIDID", "501"}, {"PID", "13"}}}});
    Import(501);
    EXPECT_EQ(host.panel0.last(), "Kitchen extension with a rear garden room imported");
    EXPECT_TRUE(jobs2.locate("BIDID", 501.0));
    EXPECT_EQ(jobs2.fieldByName("DESC").asString(), "Kitchen extension with a rear garden room");
}

// A bid imported where no resource was listed goes to the one made for it
// ("New resource"), and the import says so rather than storing a name
// nobody typed without a word.
TEST_F(QuillmarkImportTest, TheResourceMadeForTheTasksIsSaid)
{
    test::AppendRows(qm, {{"iproj.dbf", {{"IPID", "5"}, {"BIDID", "501"}, {"PID", "13"}}}});
    host.resourceMade = true;
    Import(501);
    EXPECT_EQ(host.panel0.last(), "Kitchen extension with a rear garden room imported");
    ASSERT_FALSE(host.panel1.isEmpty());
    EXPECT_TRUE(host.panel1.last().contains(QString::fromUtf8(data::kFirstResourceMade)))
        << host.panel1.last().toStdString();
}

// A customers table of an older layout, narrower than the company's field:
// the company's phone would be left out of the copy without a word. The bid
// is not imported, the field and the text named; nothing is written.
TEST_F(QuillmarkImportTest, ACompanyTextTheCustomerCannotHoldWholeRefusesTheBid)
{
    for (db::Table* t : {&folders.customers2, &folders.customers3})
        t->close();
    std::vector<db::FieldDef> fields = data::FindLayout("customers.dbf")->fields;
    for (db::FieldDef& f : fields)
        if (f.name == "PHONE1")
            f.width = 6;
    db::CreateTable(folders.sched, "customers.dbf", fields, {}, true);
    for (const test::FixtureRow& row : test::ScheduleRows())
        if (std::string_view(row.table) == "customers.dbf")
            test::AppendRows(folders.sched, {row});
    for (db::Table* t : {&folders.customers2, &folders.customers3})
        t->open();
    const std::int64_t customers = Count(customers2), jobs = Count(jobs2);

    Import(504);  // Dunmore, Pat, whose PHONE1 is "555-0104"
    const QString said =
        QStringLiteral("Porch was not imported: the customer's PHONE1 holds 6 characters, not the 8 of \"555-0104\"");
    EXPECT_EQ(host.panel0.last(), said);
    EXPECT_EQ(host.mainStatus.last(), said);
    EXPECT_EQ(Count(customers2), customers);
    EXPECT_EQ(Count(jobs2), jobs);
    EXPECT_TRUE(host.items.empty());
    EXPECT_EQ(host.resourceAsks, 0);
}

// A bid whose sums a Float field cannot hold (eleven places before the point):
// the rebuild of its summaries failed half-way in a box after its customer
// and job were written. It is refused before anything is written, in words.
TEST_F(QuillmarkImportTest, ASumTheTablesCannotHoldRefusesTheBidBeforeAnyWrite)
{
    locale::PinLocale("en_US");
    const auto labour = [](const char* qty, const char* hours, const char* rate, const char* section) {
        return test::FixtureRow{"estimate.dbf",
                                {{"PID", "13"},
                                 {"ISPART", "F"},
                                 {"QTY", qty},
                                 {"HOURS", hours},
                                 {"RATE", rate},
                                 {"LABORID", "1"},
                                 {"SECTION", section}}};
    };
    const auto part = [](const char* qty, const char* price, const char* section) {
        return test::FixtureRow{"estimate.dbf",
                                {{"PID", "13"},
                                 {"ISPART", "T"},
                                 {"TYPE", "1"},
                                 {"QTY", qty},
                                 {"PRICE", price},
                                 {"SECTION", section}}};
    };
    struct Case {
        const char* name;
        std::vector<test::FixtureRow> lines;
        const char* said;
    };
    const Case cases[] = {
        {"one line's labor",
         {labour("1000", "1000", "100000", "Deck")},
         "the labor at the rate 100000.00 cannot be kept: '100000000000.00' has more than 11 digits "
         "before the decimal point"},
        {"two lines' materials together",
         {part("1", "68719476736", "Deck"), part("1", "68719476736", "Deck")},
         "the materials of section Deck cannot be kept: '137438953472.00' has more than 11 digits before "
         "the decimal point"},
        {"the hours of a section",
         {labour("1000000", "1000000", "0", "Deck")},
         "the labor hours of section Deck cannot be kept: '1000000000000.00' has more than 11 digits before "
         "the decimal point"},
        {"the hourly rate of a section's task",
         {labour("1", "1", "68719476736", "Deck"), labour("-1", "0.999", "0", "Deck")},
         "the hourly rate of section Deck cannot be kept: '68719476736000.00' has more than 11 digits "
         "before the decimal point"},
    };
    const std::set<std::string> summaries = SummaryRows(qm);
    const std::int64_t customers = Count(customers2), jobs = Count(jobs2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::QuillmarkFolders other;
        test::AppendRows(other.qm, c.lines);
        RecordingHost seen;
        ExchangeRecorder told;
        ASSERT_TRUE(other.tables.BidTable.locate("BIDID", 504.0));  // Porch, of a company no customer is
        BidImportServices services{other.tables, other.Cursors(), seen, seen, told, told, keys};
        const std::set<std::string> before = SummaryRows(other.qm);
        ImportFromQM(services);
        const std::string said = std::string("Porch was not imported: ") + c.said;
        EXPECT_EQ(seen.panel0.join(u'|').toStdString(), "|" + said);
        EXPECT_EQ(seen.mainStatus.join(u'|').toStdString(), said);
        EXPECT_TRUE(told.boxes.isEmpty()) << told.boxes.join(u'|').toStdString();
        EXPECT_FALSE(told.hourglass);
        EXPECT_FALSE(told.busy);
        EXPECT_TRUE(seen.items.empty());
        EXPECT_EQ(seen.resourceAsks, 0) << "no resource made for a bid not imported";
        other.customers2.refresh();
        other.jobs2.refresh();
        EXPECT_EQ(other.customers2.recordCount(), customers);
        EXPECT_EQ(other.jobs2.recordCount(), jobs);
        EXPECT_EQ(SummaryRows(other.qm), before);
    }
    EXPECT_EQ(SummaryRows(qm), summaries);
}

TEST_F(QuillmarkImportTest, InvalidCustomerOrBidWritesNothing)
{
    for (std::int32_t bid : {502, 503}) {  // company 0, company missing from company.dbf
        host.panel0.clear();
        Import(bid);
        EXPECT_EQ(host.panel0.last(), "Invalid customer or bid") << bid;
        EXPECT_EQ(Count(customers2), 3) << bid;
        EXPECT_EQ(Count(jobs2), 1) << bid;
        EXPECT_TRUE(host.items.empty());
        EXPECT_FALSE(recorder.hourglass);
        EXPECT_EQ(host.resourceAsks, 0) << bid;
    }
}

TEST_F(QuillmarkImportTest, TakenCompanyKeyDrawsANewCustomerKey)
{
    Import(504);
    ASSERT_TRUE(customers2.locate("NAME", std::string("Dunmore, Pat")));
    const std::int32_t key = customers2.fieldByName("CID").asInteger();
    EXPECT_NE(key, 4);
    EXPECT_GT(key, 0);
    EXPECT_EQ(customers2.fieldByName("PHONE1").asString(), "555-0104");
    ASSERT_TRUE(customers2.locate("CID", 4.0));
    EXPECT_EQ(customers2.fieldByName("NAME").asString(), "Holder of four");
    ASSERT_TRUE(jobs2.locate("BIDID", 504.0));
    EXPECT_EQ(jobs2.fieldByName("CID").asInteger(), key);
    EXPECT_EQ(host.shownCustomer, key);
    ASSERT_EQ(host.items.size(), 1u);
    EXPECT_EQ(host.items[0].CustomerName, "Dunmore, Pat");
}

TEST_F(QuillmarkImportTest, NoValidTasksKeepsAnOlderJobOfTheSameBid)
{
    Import(505);  // parts only; job 900 came from this bid earlier
    EXPECT_EQ(host.panel0.last(), "No valid tasks found");
    EXPECT_TRUE(jobs2.locate("JID", 900.0));
    EXPECT_EQ(Count(jobs2), 1);
    // "cedar works" differs from "Cedar Works" in case: a customer of its own.
    EXPECT_EQ(Count(customers2), 4);
}

TEST_F(QuillmarkImportTest, WithoutAQuillmarkDatabaseNothingHappens)
{
    host.alias.clear();
    const std::set<std::string> before = SummaryRows(qm);
    Import(500);
    EXPECT_EQ(recorder.boxes, QStringList{"Tarnwick: The Quillmark database must be selected before import"});
    EXPECT_EQ(SummaryRows(qm), before);
    EXPECT_EQ(Count(jobs2), 1);
}

// The bid import on a real workstation: its Quillmark folder, the crew the
// tasks go to (7, "Roof crew"), the host and the window's two status panels.
struct WorkstationImport {
    explicit WorkstationImport(schedule::test::OneWorkstation& one) : qm(test::MakeTempFolder("qmws")), host(*one.ws)
    {
        locale::PinLocale("en_US");
        test::CreateFromLayouts(qm, data::Database::Estimator, test::QuillmarkFiles());
        test::AppendRows(qm, test::QuillmarkRows());
        test::AppendRows(one.shared.path(), test::ScheduleRows());
        test::AppendRows(one.shared.path(), {{"crews.dbf", {{"CREWID", "7"}, {"DESC", "Roof crew"}}}});
        tables.Open(qm);
    }
    ~WorkstationImport()
    {
        tables.Close();
        std::filesystem::remove_all(qm);
        locale::PinLocale("");
    }
    void Import(std::int32_t bidId)
    {
        ASSERT_TRUE(tables.BidTable.locate("BIDID", static_cast<double>(bidId)));
        BidImportServices services{tables, host.Cursors(), host, status, recorder, recorder, host.keys};
        ImportFromQM(services);
        EXPECT_TRUE(recorder.boxes.isEmpty()) << recorder.boxes.join('\n').toStdString();
    }

    std::string qm;
    test::WorkstationHost host;
    QuillmarkTables tables;
    RecordingHost status;
    ExchangeRecorder recorder;
};

// A section whose labor hours the summaries hold but whose task would end past
// the last date a task can take (a billion hours): the task's write failed in
// a box after the bid's summaries, customer and job were written. The bid is
// refused in its status line and nothing of it is written, not even the
// first resource a schedule without one gets for an imported bid.
TEST(QuillmarkImportScheduleTest, ASectionEndingPastTheLastTaskDateRefusesTheBid)
{
    schedule::test::OneWorkstation one;
    WorkstationImport run(one);
    run.host.resourceListed = false;
    test::AppendRows(run.qm,
                     {{"estimate.dbf",
                       {{"PID", "13"},
                        {"ISPART", "F"},
                        {"QTY", "1"},
                        {"HOURS", "1000000000"},
                        {"RATE", "0"},
                        {"LABORID", "1"},
                        {"SECTION", "Deck"}}}});
    const std::set<std::string> summaries = SummaryRows(run.qm);
    run.Import(504);
    const std::string said =
        "Porch was not imported: section Deck would end after 12/31/2099, the last date a task can take";
    EXPECT_EQ(run.status.panel0.join(u'|').toStdString(), "|" + said);
    EXPECT_EQ(run.host.mainStatus.toStdString(), said);
    EXPECT_EQ(SummaryRows(run.qm), summaries);
    db::Table& jobs = run.host.Cursors().JobsTable2;
    jobs.refresh();
    EXPECT_FALSE(jobs.locate("BIDID", 504.0)) << "no job made for the bid";
    EXPECT_FALSE(run.host.resourceMade) << "no resource made for the bid";
}

// What python3-dbfread reads of the shared schedule: "task: KEY START END
// DESC" for each task, "twice: ..." for two tasks of one crew over each other.
std::string SharedBookings(const std::string& folder)
{
    return tw::testing::CommandOutput(std::string("/usr/bin/python3 ") + TW_DOUBLE_BOOKINGS_SCRIPT + " '" + folder
                                      + "' 2>&1");
}

// The whole way: a real working copy, the customer matched in the shared
// customers.dbf, tasks on the calendar, and a second workstation that sees
// them. The bid's two sections both ask for its day at 8:00 on the one crew:
// they run one after the other, and the status says which moved and to when.
TEST(QuillmarkImportScheduleTest, ImportedTasksReachTheSharedSchedule)
{
    schedule::test::OneWorkstation one;
    WorkstationImport run(one);
    run.Import(500);
    EXPECT_EQ(run.host.mainStatus, "2 tasks added");
    EXPECT_EQ(run.status.panel1.last(), "Roof moved to 3/5/2026 10:00 AM (Roof crew is not free at 3/5/2026 8:00 AM)");

    schedule::test::TempFolder otherProgram;
    schedule::test::CreateProgramFolder(otherProgram.path());
    schedule::test::Workstation second(otherProgram.path(), one.shared.path());
    db::Table& shared = second.IChartsTable;
    shared.refresh();
    std::map<std::string, std::vector<double>> seen;
    std::string roofNotes;
    for (shared.first(); !shared.eof(); shared.next()) {
        const std::string desc = shared.fieldByName("DESC").asString();
        seen[desc] = {shared.fieldByName("SD").asFloat(), shared.fieldByName("ED").asFloat(),
                      shared.fieldByName("HOURS").asFloat(), shared.fieldByName("COST").asFloat(),
                      shared.fieldByName("TCOST").asFloat(), shared.fieldByName("CID").asFloat()};
        if (desc == "Roof")
            roofNotes = shared.fieldByName("NOTES").asMemo();
    }
    const TDateTime day = EncodeDate(2026, 3, 5);
    ASSERT_EQ(seen.count("Roof"), 1u);
    ASSERT_EQ(seen.count("Gutters"), 1u);
    EXPECT_NEAR(seen["Roof"][0], day + 10.0 / 24, 1e-6);
    EXPECT_NEAR(seen["Roof"][1], day + 17.0 / 24, 1e-6);
    EXPECT_NEAR(seen["Gutters"][1], day + 10.0 / 24, 1e-6);
    EXPECT_EQ(seen["Roof"][2], 7);
    EXPECT_DOUBLE_EQ(seen["Roof"][3], 46.4285);
    EXPECT_DOUBLE_EQ(seen["Roof"][4], 325);
    EXPECT_DOUBLE_EQ(seen["Gutters"][3], 47.3);
    EXPECT_EQ(seen["Roof"][5], 70);  // the customer matched by its exact name
    EXPECT_NE(roofNotes.find("Strip old shingles"), std::string::npos);
    EXPECT_NE(roofNotes.find("Check flashing"), std::string::npos);
    // Another program turning the stored days into clock times finds the
    // quarter hours themselves, not the millisecond before 8:00 (7:59).
    EXPECT_EQ(RunPython(one.shared.path(), R"(
import sys, os, datetime
from dbfread import DBF
f = sys.argv[1]
name = [n for n in os.listdir(f) if n.lower() == 'icharts.dbf'][0]
day = datetime.datetime(1899, 12, 30)
for r in sorted(DBF(os.path.join(f, name)), key=lambda r: r['DESC']):
    print('%s %s to %s' % (r['DESC'], (day + datetime.timedelta(days=r['SD'])).strftime('%Y-%m-%d %H:%M:%S'),
                           (day + datetime.timedelta(days=r['ED'])).strftime('%Y-%m-%d %H:%M:%S')))
)"),
              "Gutters 2026-03-05 08:00:00 to 2026-03-05 10:00:00\n"
              "Roof 2026-03-05 10:00:00 to 2026-03-05 17:00:00\n");
    const std::string read = SharedBookings(one.shared.path());
    EXPECT_EQ(read.find("twice:"), std::string::npos) << read;
}

// Another workstation books the crew on the bid's day from 8:00 to 12:00 and
// pushes it; this one has not pulled it. The bid's sections go after that
// booking, one after the other, and the status names both and their times.
TEST(QuillmarkImportScheduleTest, SectionsGoAfterABookingPushedElsewhereAndNotPulled)
{
    schedule::test::OneWorkstation one;
    WorkstationImport run(one);
    schedule::test::OneWorkstation other(one.shared.path());
    other.ws->state.CurrentResourceId = 7;
    ASSERT_TRUE(schedule::test::AddTaskOn(*other.ws, "Survey", "Site survey", EncodeDate(2026, 3, 5) + 8.0 / 24, 4));

    run.Import(500);
    EXPECT_EQ(run.host.mainStatus, "2 tasks added");
    EXPECT_EQ(run.status.panel1.last(),
              "Gutters moved to 3/5/2026 12:00 PM (Roof crew is not free at 3/5/2026 8:00 AM); "
              "Roof moved to 3/5/2026 2:00 PM (Roof crew is not free at 3/5/2026 8:00 AM)");
    const std::string read = SharedBookings(one.shared.path());
    EXPECT_EQ(read.find("twice:"), std::string::npos) << read;
    for (const char* task : {"Site survey", "Gutters", "Roof"})
        EXPECT_NE(read.find(task), std::string::npos) << task << "\n" << read;
}

// Bids of firms whose "Last, First" is 40 to 80 characters long, each firm
// and its job already on the schedule: every bid finds its firm and its job,
// and hands their keys to the schedule with its tasks; no customer or job is
// added, and the names go whole.
TEST_F(QuillmarkImportTest, EachBidFindsItsCustomerAndJobWhateverTheNameLength)
{
    struct Firm {
        std::string name;
        int company = 0, bid = 0, customer = 0, job = 0;
    };
    std::vector<Firm> firms;
    std::vector<test::FixtureRow> qmRows, scheduleRows;
    for (int length : tw::testing::kFirmNameLengths) {
        const int i = static_cast<int>(firms.size());
        Firm firm{tw::testing::FirmOfLength(length).Whole, 20 + i, 600 + i, 80 + i, 950 + i};
        const std::string company = std::to_string(firm.company), bid = std::to_string(firm.bid),
                          project = std::to_string(30 + i);
        qmRows.push_back({"company.dbf", {{"CID", company}, {"NAME", firm.name}}});
        qmRows.push_back({"bid.dbf", {{"BIDID", bid}, {"CID", company}, {"DESC", "Boiler service"},
                                      {"DATE", "2026-03-11"}, {"S3", "T"}}});
        qmRows.push_back({"iproj.dbf", {{"IPID", std::to_string(10 + i)}, {"BIDID", bid}, {"PID", project}}});
        qmRows.push_back({"projects.DBF", {{"PID", project}, {"CID", company}}});
        qmRows.push_back({"estimate.dbf", {{"PID", project}, {"ISPART", "F"}, {"QTY", "1"}, {"HOURS", "2"},
                                           {"RATE", "50"}, {"LABORID", "1"}, {"SECTION", "Boiler"}}});
        scheduleRows.push_back({"customers.dbf", {{"CID", std::to_string(firm.customer)}, {"NAME", firm.name}}});
        scheduleRows.push_back({"jobs.dbf", {{"JID", std::to_string(firm.job)}, {"CID", std::to_string(firm.customer)},
                                             {"BIDID", bid}, {"DESC", "Boiler service"}, {"CUSTNAME", firm.name}}});
        firms.push_back(firm);
    }
    tables.Close();
    test::AppendRows(qm, qmRows);
    test::AppendRows(folders.sched, scheduleRows);
    tables.Open(qm);
    const std::int64_t customers = Count(customers2), jobs = Count(jobs2);
    for (const Firm& firm : firms) {
        SCOPED_TRACE(firm.name.size());
        host.items.clear();
        Import(firm.bid);
        ASSERT_EQ(host.items.size(), 1u);
        const schedule::NewScheduleItem& item = host.items.front();
        EXPECT_EQ(item.CustomerName, firm.name);
        EXPECT_EQ(item.JobName, "Boiler service");
        EXPECT_EQ(item.CustomerKey, firm.customer);
        EXPECT_EQ(item.JobKey, firm.job);
        EXPECT_EQ(host.shownCustomer, firm.customer);
        EXPECT_EQ(host.shownJob, firm.job);
    }
    EXPECT_EQ(Count(customers2), customers) << "a customer was added";
    EXPECT_EQ(Count(jobs2), jobs) << "a job was added";
}

// New companies whose names are 40 to 80 characters long, with and without a
// comma: an 80-character company stopped the first import with "Dbi error:
// Value does not fit field LAST", and the second stored it with blank last
// and first names. Each is imported at the first try: NAME and the job's
// CUSTNAME keep the whole name, LAST and FIRST their first 40 characters, and
// the run says so; a second import adds nothing.
TEST_F(QuillmarkImportTest, LongCompanyNamesAreImportedWholeAtTheFirstTry)
{
    const std::string words =
        "Northumbria Community Housing Association Maintenance and Repairs Services Trust";
    const auto plain = [&](int n) { return data::TrimBlanks(words.substr(0, static_cast<size_t>(n))); };
    struct Case {
        std::string name, last, first;
    };
    const std::string comma = "Hollingsworth-Abernathy Building Services, Eastern Counties Property Maintenance";
    const std::vector<Case> cases = {
        {plain(40), plain(40), ""},
        {plain(41), plain(40), ""},
        {plain(60), plain(40), ""},
        {plain(80), plain(40), ""},
        {tw::testing::FirmOfLength(80).Whole, tw::testing::FirmOfLength(80).Last, tw::testing::FirmOfLength(80).First},
        {comma, "Hollingsworth-Abernathy Building Service", "Eastern Counties Property Maintenance"},
    };
    const std::string bidName = "Replacement of all windows and doors at the Elmfield estate";  // 59
    std::vector<test::FixtureRow> qmRows;
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string company = std::to_string(40 + i), bid = std::to_string(700 + i),
                          project = std::to_string(60 + i);
        qmRows.push_back({"company.dbf", {{"CID", company}, {"NAME", cases[i].name}}});
        qmRows.push_back({"bid.dbf", {{"BIDID", bid}, {"CID", company}, {"DESC", bidName},
                                      {"DATE", "2026-03-11"}, {"S3", "T"}}});
        qmRows.push_back({"iproj.dbf", {{"IPID", std::to_string(40 + i)}, {"BIDID", bid}, {"PID", project}}});
        qmRows.push_back({"projects.DBF", {{"PID", project}, {"CID", company}}});
        qmRows.push_back({"estimate.dbf", {{"PID", project}, {"ISPART", "F"}, {"QTY", "1"}, {"HOURS", "2"},
                                           {"RATE", "50"}, {"LABORID", "1"}, {"SECTION", "Windows"}}});
    }
    tables.Close();
    test::AppendRows(qm, qmRows);
    tables.Open(qm);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        host.panel1.clear();
        const std::int64_t customers = Count(customers2), jobs = Count(jobs2);
        Import(static_cast<std::int32_t>(700 + i));
        EXPECT_TRUE(recorder.boxes.isEmpty()) << recorder.boxes.join(u'\n').toStdString();
        EXPECT_EQ(Count(customers2), customers + 1);
        EXPECT_EQ(Count(jobs2), jobs + 1);
        const bool cut = c.last != c.name && c.last + ", " + c.first != c.name;
        EXPECT_EQ(host.panel1.join(u'\n').contains(u"keep their first 40 characters"), cut)
            << host.panel1.join(u'\n').toStdString();
        EXPECT_TRUE(host.panel1.join(u'\n').contains(u"first 41 characters of the bid's name"));
        ASSERT_FALSE(host.items.empty());
        EXPECT_EQ(host.items.back().CustomerName, c.name);

        // The identical second import finds the customer and the job.
        Import(static_cast<std::int32_t>(700 + i));
        EXPECT_TRUE(recorder.boxes.isEmpty());
        EXPECT_EQ(Count(customers2), customers + 1) << "a second customer";
        EXPECT_EQ(Count(jobs2), jobs + 1) << "a second job";
    }
    // As another dBase reader reads them.
    const std::string out = RunPython(folders.sched, R"(
import sys, os
from dbfread import DBF
f = sys.argv[1]
for r in DBF(os.path.join(f, 'customers.dbf')):
    print('customer|%s|%s|%s' % (r['NAME'], r['LAST'], r['FIRST']))
for r in DBF(os.path.join(f, 'jobs.dbf')):
    print('job|%s|%s' % (r['DESC'], r['CUSTNAME']))
)");
    for (const Case& c : cases) {
        EXPECT_NE(out.find("customer|" + c.name + "|" + c.last + "|" + c.first + "\n"), std::string::npos)
            << c.name << "\n" << out;
        EXPECT_NE(out.find("job|" + bidName.substr(0, 41) + "|" + c.name + "\n"), std::string::npos)
            << c.name << "\n" << out;
    }
}

}  // namespace
}  // namespace tw::exchange::quillmark
