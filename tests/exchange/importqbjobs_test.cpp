// Jobs from the customer-job list onto the schedule: dated rows at once,
// undated ones through the task editor, every listed row with progress and
// Stop, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <QTemporaryDir>

#include <cstdio>

#include "data/datetimetext.h"
#include "data/nametexts.h"
#include "importqbfixture.h"
#include "support/commandoutput.h"
#include "workstation.h"
#include "platform/datetime/datetime.h"
#include "support/firmnames.h"
#include "support/qbfaults.h"
#include "support/storednames.h"

namespace tw::exchange {
namespace {

// The list's row indexes of the named jobs, in the order named.
std::vector<int> RowsOf(const std::vector<QBJobRow>& rows, const std::vector<const char*>& jobs)
{
    std::vector<int> order;
    for (const char* job : jobs)
        for (const QBJobRow& r : rows)
            if (r.FullName == QString::fromUtf8(job))
                order.push_back(r.Index);
    return order;
}

// One row: "Import selected job" on it; more: "Import all" over them, in
// their order.
void ImportRows(test::ImportQBFixture& f, const std::vector<int>& order)
{
    if (order.size() == 1) {
        f.view.selected = order.front();
        f.logic->ImportQBJobClick();
    } else {
        f.view.shownOrder = order;
        f.logic->ImportAllQBJobsClick();
    }
}

using qb::test::Customer;
using qb::test::Id;

// What a job import tells the pages, once, at its end (never on the way,
// when it refreshes each job's customer from QuickBooks).
const std::vector<data::ScheduleChanges> kOneJobNotice{data::ScheduleChange::Customers
                                                       | data::ScheduleChange::Jobs
                                                       | data::ScheduleChange::Tasks};

// The sample company with a job for each way a date can be missing.
qb::CompanyData JobsCompany()
{
    qb::CompanyData d = qb::test::SampleCompany();
    qb::CustomerRet porch = Customer(40, "Porch", 5);  // a job of brook lane
    porch.JobStatus = qb::ENJobStatus::InProgress;
    porch.JobStartDate = QDate(2026, 4, 6);
    porch.Notes = QStringLiteral("Front steps");
    qb::CustomerRet shed = Customer(41, "Shed", 5);
    shed.JobStatus = qb::ENJobStatus::Closed;
    shed.JobProjectedEndDate = QDate(2026, 4, 10);
    qb::CustomerRet same = Customer(42, "Same day", 5);  // on one working day
    same.JobStatus = qb::ENJobStatus::NotAwarded;
    same.JobStartDate = QDate(2026, 4, 8);
    same.JobProjectedEndDate = QDate(2026, 4, 8);
    qb::CustomerRet swapped = Customer(43, "Swapped", 5);  // projected end before start
    swapped.JobStatus = qb::ENJobStatus::Awarded;
    swapped.JobStartDate = QDate(2026, 4, 17);
    swapped.JobProjectedEndDate = QDate(2026, 4, 13);
    qb::CustomerRet coleJob = Customer(44, "Yard", 6);  // an active job of the inactive Cole & Sons
    coleJob.JobStatus = qb::ENJobStatus::Awarded;
    coleJob.JobStartDate = QDate(2026, 5, 4);
    coleJob.JobProjectedEndDate = QDate(2026, 5, 5);
    d.customers.insert(d.customers.end(), {porch, shed, same, swapped, coleJob});
    return d;
}

class ImportQBJobsTest : public ::testing::Test, public test::ImportQBFixture {
protected:
    ImportQBJobsTest() : ImportQBFixture(JobsCompany()) {}

    int IndexOf(const char* fullName)
    {
        for (const QBJobRow& r : logic->Rows())
            if (r.FullName == QString::fromUtf8(fullName))
                return r.Index;
        ADD_FAILURE() << "no row " << fullName;
        return -1;
    }
    void ShowList()
    {
        logic->Open(0);
        logic->ShowQBCustomersClick();
    }
    bool LocateTask(const QString& listId)
    {
        D().ChartsTable2.refresh();
        return D().ChartsTable2.locate("LISTID", db::Value(listId.toStdString()));
    }
    double TaskNumber(const char* field) { return D().ChartsTable2.fieldByName(field).asFloat(); }
    // The user fills the editor in and presses Done: the task is saved as the
    // editor saves it, on the customer and job it opened on.
    void SaveInEditor()
    {
        host->editorSave = [this](const tasks::EditorArguments& a) {
            schedule::NewScheduleItem item;
            item.Key = host->NewScheduleKey();
            item.CustomerName = D().CustomersTable.fieldByName("NAME").asString();
            item.JobName = D().JobsTable.fieldByName("DESC").asString();
            item.Description = a.Description;
            item.Start = a.Start.value_or(EncodeDate(2026, 4, 6)) + 8.0 / 24;
            item.End = item.Start + 1.0 / 24;
            item.Hours = 1;
            item.Active = true;
            item.CustomerListId = a.CustomerListId;
            item.ItemListId = a.ListId;
            item.JobListId = a.JobListId;
            item.FullName = a.FullName;
            item.RepeatCount = 1;
            item.SingleAdd = true;
            item.FindOrCreate = true;
            item.AddToTaskList = true;
            return host->AddTaskToSchedule(item);
        };
    }
};

TEST(ImportQBCost, HoursAtFourDecimalsTimesTheRateTruncated)
{
    struct Case {
        float hours;
        std::int64_t rate;  // ten-thousandths
        std::int64_t cost;
    };
    const Case cases[] = {
        {7.5f, 250000, 1875000},         // 7.5 h at 25.00
        {1.0f / 3, 30000, 9999},         // 0.3333 h at 3.00: truncated, not rounded up to 1.00
        {8.0f, 123457, 987656},          // 8 h at 12.3457
        {0.00005f, 1000000000, 0},       // half a ten-thousandth of an hour goes to the even count 0
        {0.00015f, 1000000000, 200000},  // and one and a half to 2
        {40.0f, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JobCost(c.hours, Currency::FromRaw(c.rate)).Raw(), c.cost) << c.hours << " at " << c.rate;
}

TEST_F(ImportQBJobsTest, ADatedJobGoesOnTheScheduleOnceWithItsHoursRateAndCost)
{
    ShowList();
    view.rate = "25";
    view.selected = IndexOf("Ashdown Farms:Barn roof");
    logic->ImportQBJobClick();
    EXPECT_EQ(view.status.contains("Ashdown Farms:Barn roof imported" + test::FirstResourceMadeSaid()), true)
        << view.status.join("|").toStdString();
    // The installation listed no resource: the one made for the task is said.
    EXPECT_EQ(
        host->mainStatus,
        QStringList({"Ashdown Farms:Barn roof imported" + test::FirstResourceMadeSaid(), "1 task added"}));
    EXPECT_EQ(host->notices, kOneJobNotice);
    ASSERT_TRUE(LocateTask(Id(2)));
    db::Table& t = D().ChartsTable2;
    // 2 March to 20 March 2026 at midnight: fourteen working days.
    const double hours = TaskNumber("HOURS");
    EXPECT_GT(hours, 14 * 7.0);
    EXPECT_DOUBLE_EQ(TaskNumber("COST"), 25.0);
    EXPECT_DOUBLE_EQ(TaskNumber("TCOST"),
                     JobCost(static_cast<float>(hours), Currency::FromRaw(250000)).ToDouble());
    EXPECT_EQ(t.fieldByName("JLID").asString().substr(0, 10), "1100000001");
    EXPECT_EQ(t.fieldByName("BIDID").asInteger(), 0);  // Awarded
    EXPECT_EQ(static_cast<int>(t.fieldByName("SD").asDateTime()), static_cast<int>(EncodeDate(2026, 3, 2)));
    EXPECT_NE(t.fieldByName("NOTES").asString().find("Scaffold first"), std::string::npos);
    EXPECT_DOUBLE_EQ(state_.AverageRate, 25.0);  // the typed rate stays the rate for new work
    // The shared tables have it, and the customer was refreshed from QuickBooks.
    db::Table shared;
    shared.setFolder(schedule_);
    shared.setTableName("ICharts.DBF");
    shared.open();
    EXPECT_TRUE(shared.locate("LISTID", db::Value(Id(2).toStdString())));
    EXPECT_EQ(Text(D().CustomersTable2, "LISTID", db::Value(Id(1).toStdString()), "PHONE1"), "555-0101");
    EXPECT_EQ(Count(D().CustomersTable2), 1);
    EXPECT_EQ(Count(D().JobsTable2), 1);

    const std::int64_t tasks = Count(D().ChartsTable2);
    logic->ImportQBJobClick();
    EXPECT_EQ(view.status.last(), "Ashdown Farms:Barn roof has already been imported");
    EXPECT_EQ(Count(D().ChartsTable2), tasks);
    EXPECT_EQ(Count(D().CustomersTable2), 1);
    EXPECT_EQ(Count(D().JobsTable2), 1);
}

// A rate typed in the other mark than the desk's ("25.5" on a German desk)
// is the rate typed; one that reads as no amount imports nothing, rather
// than costing the job at the average rate without a word, and says why.
TEST_F(ImportQBJobsTest, ARateIsReadAsTypedOrTheImportIsRefusedInWords)
{
    ShowList();
    locale::PinLocale("de_DE");
    const auto counts = [&] {
        return std::vector<std::int64_t>{Count(D().ChartsTable2), Count(D().CustomersTable2),
                                         Count(D().JobsTable2), Count(D().CrewsTable2)};
    };
    const std::vector<std::int64_t> before = counts();
    for (const char* unreadable : {"25 Euro", "-3", "25.50.1"}) {
        SCOPED_TRACE(unreadable);
        view.rate = QString::fromUtf8(unreadable);
        view.rateRefusals.clear();
        view.selected = IndexOf("Ashdown Farms:Barn roof");
        logic->ImportQBJobClick();
        logic->ImportAllQBJobsClick();
        EXPECT_EQ(
            view.rateRefusals,
            QStringList(2,
                        QStringLiteral("No job was imported: the hourly rate \"%1\" is not an amount of "
                                       "money (for example 45,5)")
                            .arg(QString::fromUtf8(unreadable))));
        EXPECT_EQ(counts(), before) << "nothing written, no resource made";
    }
    view.rate = QStringLiteral("25.5");
    logic->ImportQBJobClick();
    locale::PinLocale("en_US");
    ASSERT_TRUE(LocateTask(Id(2)));
    EXPECT_DOUBLE_EQ(TaskNumber("COST"), 25.5);
    EXPECT_DOUBLE_EQ(state_.AverageRate, 25.5);
}

TEST_F(ImportQBJobsTest, DatesAreSwappedAndOneDayGetsThatDaysHours)
{
    ShowList();
    view.rate = "not a rate";  // the resource's rate is used
    std::int32_t key = 0;
    QString customer;
    ASSERT_TRUE(logic->ImportQBJob(IndexOf("brook lane:Same day"), key, customer));
    EXPECT_EQ(customer, Id(5));
    ASSERT_TRUE(LocateTask(Id(42)));
    EXPECT_EQ(D().ChartsTable2.fieldByName("CHARTSID").asInteger(), key);
    const double oneDay = TaskNumber("HOURS");
    EXPECT_GT(oneDay, 0);
    EXPECT_EQ(D().ChartsTable2.fieldByName("BIDID").asInteger(), 4);  // Not awarded
    EXPECT_DOUBLE_EQ(TaskNumber("COST"), 0.0);

    ASSERT_TRUE(logic->ImportQBJob(IndexOf("brook lane:Swapped"), key, customer));
    ASSERT_TRUE(LocateTask(Id(43)));
    EXPECT_EQ(static_cast<int>(D().ChartsTable2.fieldByName("SD").asDateTime()),
              static_cast<int>(EncodeDate(2026, 4, 13)));
    EXPECT_DOUBLE_EQ(TaskNumber("HOURS"), 4 * oneDay);  // 13 to 17 April at midnight: four days
}

TEST_F(ImportQBJobsTest, TheStatusComesFromTheEntryNotFromTheShownText)
{
    host->statusTexts = {"Open", "Open", "", "", "", "Open"};  // three statuses share one text
    view.boxes[1] = false;                                     // and Awarded's box is unticked
    ShowList();
    std::int32_t key = 0;
    QString customer;
    ASSERT_TRUE(logic->ImportQBJob(IndexOf("Ashdown Farms:Barn roof"), key, customer));
    ASSERT_TRUE(LocateTask(Id(2)));
    EXPECT_EQ(D().ChartsTable2.fieldByName("BIDID").asInteger(), 0);
    ASSERT_TRUE(logic->ImportQBJob(IndexOf("brook lane:Swapped"), key, customer));
    ASSERT_TRUE(LocateTask(Id(43)));
    EXPECT_EQ(D().ChartsTable2.fieldByName("BIDID").asInteger(), 0);
}

TEST_F(ImportQBJobsTest, UndatedRowsWriteCustomerAndJobAndOpenTheEditor)
{
    ShowList();
    struct Case {
        const char* fullName;
        const char* job;
        const char* task;
        std::optional<TDateTime> start;
        int status;
        bool saves;
    };
    const Case cases[] = {
        {"Ashdown Farms:Barn roof:Gutters", "Barn roof", "Gutters", std::nullopt, 5, true},
        {"brook lane:Porch", "Porch", "Porch", EncodeDate(2026, 4, 6), 2, false},
        // Shed has a projected end only: the day before it.
        {"brook lane:Shed", "Shed", "Shed", EncodeDate(2026, 4, 9), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullName);
        host->editorCalls.clear();
        host->editorSaves = c.saves;
        std::int32_t key = -7;
        QString customer;
        EXPECT_EQ(logic->ImportQBJob(IndexOf(c.fullName), key, customer), c.saves);
        EXPECT_EQ(key, -7);
        ASSERT_EQ(host->editorCalls.size(), 1u);
        const tasks::EditorArguments& a = host->editorCalls.front();
        EXPECT_EQ(a.Table, &D().ChartsTable);
        EXPECT_TRUE(a.IsMainView);
        EXPECT_FALSE(a.Edit);
        EXPECT_TRUE(a.AddMissingData);
        EXPECT_TRUE(a.Modal);
        EXPECT_FALSE(a.RebuildOnClose);
        EXPECT_EQ(a.Description, c.job);
        EXPECT_EQ(a.Start, c.start);
        EXPECT_EQ(a.Status, c.status);
        EXPECT_EQ(a.FullName, c.fullName);
        EXPECT_EQ(QString::fromStdString(a.CustomerListId), customer);
        // Customer and job are written before the editor opens, and stand on the main window's views.
        EXPECT_TRUE(D().JobsTable.locate("DESC", db::Value(std::string(c.job))));
        EXPECT_EQ(D().JobsTable.fieldByName("JID").asInteger(), D().JobsTable.fieldByName("JID").asInteger());
        EXPECT_EQ(D().CustomersTable.fieldByName("CID").asInteger(),
                  D().JobsTable.fieldByName("CID").asInteger());
    }
    EXPECT_EQ(Text(D().CustomersTable2, "LAST", db::Value(std::string("brook lane")), "S3"), "True");
    EXPECT_EQ(Count(D().CustomersTable2), 2);  // brook lane written once for its two jobs
    EXPECT_EQ(Text(D().JobsTable2, "DESC", db::Value(std::string("Shed")), "LISTID"), Id(41).toStdString());
}

// Saved, the editor's task stands on the schedule with the job's ListID under
// the job's name, not the row's task text (a sub-job's differs): a second
// import of the row is refused before it writes a record or asks the user to
// fill in a task that its save would refuse.
TEST_F(ImportQBJobsTest, AnUndatedJobSavedOnceIsNeitherAskedForNorWrittenAgain)
{
    ShowList();
    SaveInEditor();
    view.shownOrder = {IndexOf("Ashdown Farms:Barn roof:Gutters"), IndexOf("brook lane:Porch")};
    logic->ImportAllQBJobsClick();
    EXPECT_EQ(view.status.last(), "2 Jobs imported");
    ASSERT_EQ(host->editorCalls.size(), 2u);
    const std::int64_t tasks = Count(D().ChartsTable2);
    const std::int64_t jobs = Count(D().JobsTable2);
    const std::int64_t customers = Count(D().CustomersTable2);

    logic->ImportAllQBJobsClick();
    EXPECT_EQ(view.status.last(), "0 Jobs imported");
    EXPECT_EQ(host->editorCalls.size(), 2u);
    EXPECT_EQ(Count(D().ChartsTable2), tasks);
    EXPECT_EQ(Count(D().JobsTable2), jobs);
    EXPECT_EQ(Count(D().CustomersTable2), customers);
}

// A customer keeps its own QuickBooks full name whatever job of it is
// imported: the export names it as the parent of a new job, and QuickBooks
// refuses a parent whose ListID and full name are two different records.
TEST_F(ImportQBJobsTest, ACustomerKeepsItsOwnFullNameUnderItsImportedJobs)
{
    ShowList();
    const auto fullNameOf = [this](const char* customer) {
        return Text(D().CustomersTable2, "NAME", db::Value(std::string(customer)), "FULLNAME");
    };
    // A job left without its task in the editor is followed by no refresh at all.
    host->editorSaves = false;
    std::int32_t key = 0;
    QString customer;
    EXPECT_FALSE(logic->ImportQBJob(IndexOf("Ashdown Farms:Barn roof:Gutters"), key, customer));
    EXPECT_EQ(fullNameOf("Ashdown Farms"), "Ashdown Farms");

    // Two jobs of one customer: its refresh from QuickBooks runs once, after the first.
    SaveInEditor();
    view.shownOrder = {IndexOf("Ashdown Farms:Barn roof:Gutters"), IndexOf("brook lane:Porch"),
                       IndexOf("brook lane:Shed")};
    logic->ImportAllQBJobsClick();
    EXPECT_EQ(view.status.last(), "3 Jobs imported");
    EXPECT_EQ(fullNameOf("Ashdown Farms"), "Ashdown Farms");
    EXPECT_EQ(fullNameOf("brook lane"), "brook lane");
}

// A job import that finds its customer by ListID under another name, and its
// job under another case, renames both, and every copy of their names
// follows: the task in the working copy, the shared schedule and both task
// lists, and the customer's jobs; as our reader and python3-dbfread read them.
TEST_F(ImportQBJobsTest, ACustomerAndJobTheImportRenamesAreRenamedInEveryCopy)
{
    db::Table& customers = D().CustomersTable2;
    customers.append();
    customers.fieldByName("CID").setAsInteger(700);
    customers.fieldByName("LAST").setAsString("Brook Lane (old)");
    customers.fieldByName("NAME").setAsString("Brook Lane (old)");
    customers.fieldByName("LISTID").setAsString(Id(5).toStdString());
    customers.post();
    db::Table& jobs = D().JobsTable2;
    jobs.append();
    jobs.fieldByName("JID").setAsInteger(800);
    jobs.fieldByName("CID").setAsInteger(700);
    jobs.fieldByName("DESC").setAsString("porch");
    jobs.fieldByName("CUSTNAME").setAsString("Brook Lane (old)");
    jobs.post();
    schedule::NewScheduleItem item;
    item.Key = host->NewScheduleKey();
    item.CustomerKey = 700;
    item.JobKey = 800;
    item.CustomerName = "Brook Lane (old)";
    item.JobName = "porch";
    item.Description = "Steps";
    item.Start = EncodeDate(2026, 4, 1) + 9.0 / 24;
    item.End = EncodeDate(2026, 4, 1) + 11.0 / 24;
    item.Hours = 2;
    item.ResourceId = host->GetCurrentResource();
    item.ResourceName = "New resource";
    item.AddToTaskList = true;
    ASSERT_TRUE(host->AddTaskToSchedule(item));

    ShowList();
    host->editorSaves = false;
    std::int32_t key = 0;
    QString customer;
    logic->ImportQBJob(IndexOf("brook lane:Porch"), key, customer);

    const std::string names = "New resource|brook lane|Porch\n";
    for (const auto& [folder, table] : {std::pair{program_, "Charts.DBF"}, std::pair{schedule_, "ICharts.DBF"},
                                        std::pair{program_, "Tasks.DBF"}, std::pair{schedule_, "ITasks.dbf"}}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(tw::testing::StoredNames(folder, table, item.Key), names);
        EXPECT_EQ(tw::testing::DbfreadNames(folder, table, item.Key), names);
    }
    EXPECT_EQ(Text(D().JobsTable2, "JID", db::Value(800.0), "CUSTNAME"), "brook lane");
}

TEST_F(ImportQBJobsTest, AnOpenEditRefusesUndatedRowsBeforeWritingAnything)
{
    ShowList();
    host->editorOpen = true;
    std::int32_t key = 0;
    QString customer;
    EXPECT_FALSE(logic->ImportQBJob(IndexOf("brook lane:Porch"), key, customer));
    // Said in the window's status bar, as its other refusals are.
    EXPECT_EQ(host->recorder.boxes, QStringList());
    EXPECT_EQ(view.status.last(), "Close the task editor before importing jobs");
    EXPECT_TRUE(host->editorCalls.empty());
    EXPECT_EQ(Count(D().CustomersTable2), 0);
    EXPECT_EQ(Count(D().JobsTable2), 0);
    EXPECT_EQ(Count(D().CrewsTable2), 0) << "no first resource made for a refused job";

    // "Import all" stops at the first such row; the rows before it stay imported,
    // the first of them making the first resource.
    view.shownOrder = {IndexOf("Ashdown Farms:Barn roof"), IndexOf("brook lane:Porch"),
                       IndexOf("brook lane:Same day")};
    logic->ImportAllQBJobsClick();
    // The closing line says why the run stopped: the row's own line is gone by then.
    EXPECT_EQ(view.status.last(), "1 Jobs imported" + test::FirstResourceMadeSaid()
                                      + "; Close the task editor before importing jobs");
    EXPECT_EQ(host->recorder.boxes, QStringList());
    EXPECT_TRUE(LocateTask(Id(2)));
    EXPECT_FALSE(LocateTask(Id(42)));
}

TEST_F(ImportQBJobsTest, ImportAllGoesInListOrderAndStopsBetweenRows)
{
    ShowList();
    host->editorSaves = false;  // undated rows are cancelled in the editor and not counted
    view.shownOrder = {IndexOf("brook lane:Swapped"), IndexOf("brook lane:Shed"),
                       IndexOf("Ashdown Farms:Barn roof"), IndexOf("brook lane:Same day")};
    view.stopAt = 3;
    logic->ImportAllQBJobsClick();
    EXPECT_EQ(view.progressTotal, 4);
    EXPECT_FALSE(view.progressOpen);
    EXPECT_EQ(view.status.last(), "2 Jobs imported" + test::FirstResourceMadeSaid());
    EXPECT_TRUE(LocateTask(Id(43)));
    EXPECT_TRUE(LocateTask(Id(2)));
    EXPECT_FALSE(LocateTask(Id(42)));  // after Stop
    EXPECT_EQ(host->editorCalls.size(), 1u);
    EXPECT_EQ(host->notices, kOneJobNotice);  // three customers refreshed on the way
    // The dated rows' pushes keep the shared tables open; never while the
    // editor waits on the user, nor after the import.
    EXPECT_EQ(host->sharedOpenAtEditor, std::vector<bool>{false});
    EXPECT_FALSE(D().IChartsTable.active());
    EXPECT_FALSE(D().ITasksTable2.active());

    view.stopAt = -1;
    view.shownOrder.clear();
    logic->FormClose();
    logic->Open(0);  // an empty list imports nothing
    logic->ImportAllQBJobsClick();
    EXPECT_EQ(view.status.last(), "0 Jobs imported");
}

// A run of dated rows is written in one batch and pushed once; a Stop in the
// middle keeps, and shares, the rows before it.
TEST_F(ImportQBJobsTest, ADatedRunIsPushedOnceAndAStopSharesWhatWasImported)
{
    ShowList();
    view.shownOrder = {IndexOf("Ashdown Farms:Barn roof"), IndexOf("brook lane:Same day"),
                       IndexOf("brook lane:Swapped"), IndexOf("Cole & Sons:Yard")};
    view.stopAt = 3;
    logic->ImportAllQBJobsClick();
    EXPECT_EQ(view.status.last(), "3 Jobs imported" + test::FirstResourceMadeSaid());
    EXPECT_EQ(host->addWhereFreeCalls, 1);
    EXPECT_FALSE(D().IChartsTable.active());

    // What another workstation finds in the shared tables.
    for (db::Table* shared : {&D().IChartsTable, &D().ITasksTable2}) {
        shared->open();
        for (int id : {2, 42, 43})
            EXPECT_TRUE(shared->locate("LISTID", db::Value(Id(id).toStdString())))
                << shared->tableName() << " lacks " << id;
        EXPECT_FALSE(shared->locate("LISTID", db::Value(Id(44).toStdString()))) << "after Stop";
        shared->close();
    }
    EXPECT_TRUE(LocateTask(Id(43)));
    EXPECT_FALSE(LocateTask(Id(44)));
}

// The table files of an installation by name (program folder, then
// schedule folder), with the bytes that tell when and how often a table was
// written blanked: the date of the last change (header bytes 1-3) and the
// change counter (16-19). Record journals are left out; they hold nothing
// between writes.
std::map<std::string, std::string> TableBytes(const test::ImportQBFixture& f)
{
    std::map<std::string, std::string> files;
    for (const auto& [label, folder] : {std::pair{"program/", f.program_}, std::pair{"schedule/", f.schedule_}})
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            std::string ext = entry.path().extension().string();
            for (char& c : ext)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (ext != ".dbf" && ext != ".dbt")
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (ext == ".dbf" && bytes.size() >= 32)
                for (int i : {1, 2, 3, 16, 17, 18, 19})
                    bytes[static_cast<std::size_t>(i)] = '\0';
            files[label + name] = bytes;
        }
    return files;
}

// The same dated jobs imported by "Import all" in one batch and one push, and
// one by one as "Import selected job" does it (each its own writes and push),
// leave the same tables, byte for byte.
TEST(ImportQBJobsBatch, ImportAllWritesWhatImportingJobByJobWrites)
{
    const char* const jobs[] = {"Ashdown Farms:Barn roof", "brook lane:Same day", "brook lane:Swapped",
                                "Cole & Sons:Yard"};
    const auto importWith = [&](test::ImportQBFixture& f, bool all) {
        // Keys from a clock that stands still: both runs draw the same ones.
        f.state_.Keys = data::RecordKeys([] { return EncodeDate(2026, 3, 1) + 0.5; });
        f.logic->Open(0);
        f.logic->ShowQBCustomersClick();
        f.view.rate = "25";
        std::vector<int> order;
        for (const char* job : jobs)
            for (const QBJobRow& r : f.logic->Rows())
                if (r.FullName == QString::fromUtf8(job))
                    order.push_back(r.Index);
        ASSERT_EQ(order.size(), std::size(jobs));
        if (all) {
            f.view.shownOrder = order;
            f.logic->ImportAllQBJobsClick();
            EXPECT_EQ(f.view.status.last(), "4 Jobs imported" + test::FirstResourceMadeSaid());
        } else {
            for (int index : order) {
                f.view.selected = index;
                f.logic->ImportQBJobClick();
            }
        }
        f.logic->FormClose();
    };
    // One installation at a time: the database names resolve through one alias table per process.
    // The files the import wrote, as it left them.
    const auto bytesAfter = [&](bool all) {
        test::ImportQBFixture f(JobsCompany());
        const std::map<std::string, std::string> before = TableBytes(f);
        importWith(f, all);
        std::map<std::string, std::string> written = TableBytes(f);
        std::erase_if(written, [&](const auto& file) {
            const auto old = before.find(file.first);
            return old != before.end() && old->second == file.second;
        });
        return written;
    };
    const std::map<std::string, std::string> a = bytesAfter(true), b = bytesAfter(false);
    std::set<std::string> names;
    for (const auto& [name, bytes] : a)
        names.insert(name);
    for (const auto& [name, bytes] : b)
        names.insert(name);
    for (const std::string& name : names) {
        ASSERT_TRUE(a.count(name) && b.count(name)) << name << " is written by one way only";
        EXPECT_TRUE(a.at(name) == b.at(name)) << name << " differs";
    }
    // Everything an import writes was compared.
    for (const char* name : {"program/Charts.DBF", "program/Tasks.DBF", "schedule/ICharts.DBF",
                             "schedule/ITasks.dbf", "schedule/ICrews.DBF", "schedule/customers.dbf",
                             "schedule/jobs.dbf"})
        EXPECT_TRUE(a.count(name)) << name;
}

// Stop at any row of a dated run keeps the rows before it whole in every
// table (working copy, task list, assignments, shared tables, customers and
// jobs) and nothing of the rows after it; no write is left half done.
TEST(ImportQBJobsBatch, AStopAnywhereLeavesEveryTableWhole)
{
    const char* const jobs[] = {"Ashdown Farms:Barn roof", "brook lane:Same day", "brook lane:Swapped",
                                "Cole & Sons:Yard"};
    for (int stopAt = 0; stopAt <= 4; ++stopAt) {
        SCOPED_TRACE("Stop at row " + std::to_string(stopAt));
        test::ImportQBFixture f(JobsCompany());
        f.logic->Open(0);
        f.logic->ShowQBCustomersClick();
        std::vector<int> order;
        std::vector<std::string> listIds, customers;
        for (const char* job : jobs)
            for (const QBJobRow& r : f.logic->Rows())
                if (r.FullName == QString::fromUtf8(job)) {
                    order.push_back(r.Index);
                    listIds.push_back(r.ListID.toStdString());
                    customers.push_back(r.ParentListID.toStdString());
                }
        ASSERT_EQ(order.size(), std::size(jobs));
        f.view.shownOrder = order;
        f.view.stopAt = stopAt;
        f.logic->ImportAllQBJobsClick();
        EXPECT_EQ(f.view.status.last(),
                  QStringLiteral("%1 Jobs imported").arg(stopAt)
                      + (stopAt > 0 ? test::FirstResourceMadeSaid() : QString()));

        data::TEstimateData& d = f.D();
        // Every table read afresh, as another workstation would open it.
        const auto keysIn = [&](const std::string& folder, const char* table, const char* field) {
            db::Table t;
            t.setFolder(folder);
            t.setTableName(table);
            t.setReadOnly(true);
            t.open();
            std::multiset<std::string> keys;
            for (t.first(); !t.eof(); t.next()) {
                std::string key = t.fieldByName(field).asString();
                while (!key.empty() && key.back() == ' ')
                    key.pop_back();
                keys.insert(key);
            }
            return keys;
        };
        const std::multiset<std::string> imported(listIds.begin(), listIds.begin() + stopAt);
        for (const auto& [folder, table] :
             {std::pair{f.program_, "Charts.DBF"}, std::pair{f.program_, "Tasks.DBF"},
              std::pair{f.schedule_, "ICharts.DBF"}, std::pair{f.schedule_, "ITasks.DBF"}})
            EXPECT_EQ(keysIn(folder, table, "LISTID"), imported) << table;
        // Each imported task has its assignment, its job and its customer, refreshed from QuickBooks.
        const std::multiset<std::string> chartIds = keysIn(f.schedule_, "ICharts.DBF", "CHARTSID");
        EXPECT_EQ(keysIn(f.schedule_, "ICrews.DBF", "CHARTSID"), chartIds);
        EXPECT_EQ(keysIn(f.schedule_, "Jobs.DBF", "LISTID"), imported);
        const std::set<std::string> wanted(customers.begin(), customers.begin() + stopAt);
        const std::multiset<std::string> customerIds = keysIn(f.schedule_, "Customers.DBF", "LISTID");
        EXPECT_EQ(std::set<std::string>(customerIds.begin(), customerIds.end()), wanted);
        EXPECT_EQ(customerIds.size(), wanted.size());
        // An add leaves S3 off; the refresh from QuickBooks sets it, for the
        // active customers that QuickBooks lists (Cole & Sons is inactive).
        for (const std::string& id : wanted)
            EXPECT_EQ(f.Text(d.CustomersTable2, "LISTID", db::Value(id), "S3"),
                      id == qb::test::Id(6).toStdString() ? "False" : "True")
                << "customer " << id;
        // No write was left for the next opener to finish.
        for (const std::string& folder : {f.program_, f.schedule_})
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                const std::string ext = entry.path().extension().string();
                EXPECT_NE(ext, ".twb") << entry.path();
                if (ext == ".twr" && entry.file_size() >= 8) {
                    std::ifstream in(entry.path(), std::ios::binary);
                    char magic[8] = {};
                    in.read(magic, 8);
                    EXPECT_EQ(std::string(magic, 8), std::string(8, '\0')) << entry.path() << " armed";
                }
            }
    }
}

// The schedule folder's files as kills would leave them, copied as they are,
// and the live customers each copy holds as "LISTID|NAME|PHONE1|CITY|S3".
class KilledCopies {
public:
    // Read by our engine, whose open finishes or drops what a kill cut off,
    // as a restart does; a second copy is kept for python3-dbfread.
    QStringList Take(const std::string& folder)
    {
        const std::filesystem::path ours = Copy(folder), theirs = Copy(folder);
        dbfread_ += " '" + (theirs / "Customers.DBF").string() + "'";
        QStringList records;
        db::Table t;
        t.setFolder(ours.string());
        t.setTableName("Customers.DBF");
        t.open();
        const auto text = [&t](const char* field) {
            return QString::fromStdString(t.fieldByName(field).asString()).trimmed();
        };
        for (t.first(); !t.eof(); t.next())
            records << QStringList{text("LISTID"), text("NAME"), text("PHONE1"), text("CITY"),
                                   t.fieldByName("S3").asBoolean() ? "True" : "False"}
                           .join(u'|');
        read_ << records.join(u'\n');
        return records;
    }
    // What python3-dbfread reads in each copy, and what our engine read, in the order taken.
    std::pair<QStringList, QStringList> Compare() const
    {
        std::string out;
        const std::string command =
            std::string("/usr/bin/python3 ") + TW_EXCHANGE_TEST_DIR + "/customers_dump.py" + dbfread_ + " 2>&1";
        if (FILE* p = ::popen(command.c_str(), "r")) {
            char buf[512];
            while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
                out.append(buf, n);
            ::pclose(p);
        }
        QStringList theirs = QString::fromStdString(out).split(QStringLiteral("--\n"));
        if (!theirs.isEmpty() && theirs.last().isEmpty())
            theirs.removeLast();
        for (QString& table : theirs)
            table = table.trimmed();
        return {theirs, read_};
    }

private:
    std::filesystem::path Copy(const std::string& folder)
    {
        const std::filesystem::path to = copies_.emplace_back(std::make_unique<QTemporaryDir>())->path().toStdString();
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            std::filesystem::copy_file(entry.path(), to / entry.path().filename());
        return to;
    }

    std::vector<std::unique_ptr<QTemporaryDir>> copies_;
    std::string dbfread_;
    QStringList read_;
};

// The job import writes a customer, a job and a task, and refreshes the
// customer from QuickBooks; a kill may land between any two of its writes
// (each write is whole by itself: the journal sees to that). Wherever it
// lands, a customer QuickBooks lists is on disk whole, never with its name
// alone; and a QuickBooks that cannot give the customers gets nothing written.
TEST(ImportQBJobsKill, ACustomerIsWrittenWholeOrNotAtAll)
{
    qb::CompanyData company = JobsCompany();
    for (qb::CustomerRet& c : company.customers)
        if (c.ListID == Id(5)) {
            c.Phone = QStringLiteral("555-0105");
            c.BillAddress = qb::Address{};
            c.BillAddress->City = QStringLiteral("Eastfield");
        }
    // What QuickBooks holds for its active customers; Cole & Sons is
    // inactive and is written as its job names it.
    const std::map<QString, QString> whole{
        {Id(1), Id(1) + "|Ashdown Farms|555-0101|Northby|True"},
        {Id(5), Id(5) + "|brook lane|555-0105|Eastfield|True"},
    };
    const std::vector<const char*> all{"Ashdown Farms:Barn roof:Gutters", "Ashdown Farms:Barn roof",
                                       "brook lane:Porch", "brook lane:Same day", "Cole & Sons:Yard"};
    struct Step {
        const char* name;
        std::vector<const char*> jobs;  // one: "Import selected job"; more: "Import all"
        bool quickBooksRefuses;
        int customers;  // on disk after the step
    };
    // Each run on an installation of its own.
    const std::vector<std::vector<Step>> runs{
        {{"a dated job", {"brook lane:Same day"}, false, 1},
         {"an undated job", {"Ashdown Farms:Barn roof:Gutters"}, false, 2}},
        {{"QuickBooks refuses the customers", all, true, 0}, {"Import all", all, false, 3}},
    };
    for (const std::vector<Step>& run : runs) {
        test::ImportQBFixture f(company);
        f.logic->Open(0);
        f.logic->ShowQBCustomersClick();
        for (const Step& step : run) {
            SCOPED_TRACE(step.name);
            const std::vector<int> order = RowsOf(f.logic->Rows(), step.jobs);
            ASSERT_EQ(order.size(), step.jobs.size());
            int kills = 0;
            KilledCopies copies;
            const auto check = [&] {
                ++kills;
                const QStringList ours = copies.Take(f.schedule_);
                for (const QString& record : ours) {
                    const QString id = record.section(u'|', 0, 0);
                    if (whole.count(id)) {
                        EXPECT_EQ(record.toStdString(), whole.at(id).toStdString()) << "at kill " << kills;
                    }
                }
                return ours.size();
            };
            f.host->betweenWrites = check;
            f.host->recorder.boxes.clear();
            if (step.quickBooksRefuses)
                f.host->faults = tw::test::QbFaults().Status("CustomerQueryRq", 500, "The list is locked").Build();
            ImportRows(f, order);
            f.host->betweenWrites = nullptr;
            EXPECT_EQ(kills > 0, !step.quickBooksRefuses);
            EXPECT_EQ(check(), step.customers);
            const auto [theirs, ours] = copies.Compare();
            EXPECT_EQ(theirs.join(" / ").toStdString(), ours.join(" / ").toStdString()) << "dbfread reads otherwise";
            if (step.quickBooksRefuses) {
                EXPECT_EQ(f.Count(f.D().JobsTable2), 0);
                EXPECT_EQ(f.Count(f.D().ChartsTable2), 0);
                EXPECT_EQ(f.view.status.last(), "");
                EXPECT_EQ(f.host->recorder.boxes.size(), 1) << f.host->recorder.boxes.join(" | ").toStdString();
            }
        }
        f.logic->FormClose();
    }
}

TEST_F(ImportQBJobsTest, AJobGoesToItsOwnCustomerWhenThatCustomerIsNotListed)
{
    view.boxes[5] = false;  // Cole & Sons is inactive: its active job is listed right after brook lane
    ShowList();
    const int yard = IndexOf("Cole & Sons:Yard");
    EXPECT_EQ(logic->Rows()[static_cast<std::size_t>(yard)].ParentListID, Id(6));
    view.selected = yard;
    logic->ImportQBJobClick();
    ASSERT_TRUE(LocateTask(Id(44)));
    EXPECT_EQ(Count(D().CustomersTable2), 1);
    EXPECT_EQ(Text(D().CustomersTable2, "LISTID", db::Value(Id(6).toStdString()), "NAME"), "Cole & Sons");
    EXPECT_FALSE(Text(D().CustomersTable2, "LISTID", db::Value(Id(5).toStdString()), "NAME"));
    EXPECT_EQ(D().ChartsTable2.fieldByName("CUSTNAME").asString().substr(0, 11), "Cole & Sons");
}

// A customer query that QuickBooks leaves unanswered says nothing of which
// customers it holds: no job is imported on it, and the box says why.
TEST_F(ImportQBJobsTest, CustomersLeftUnansweredImportNoJob)
{
    struct Case {
        const char* name;
        qb::FaultScript faults;
        std::vector<const char*> jobs;  // one: "Import selected job"; more: "Import all"
    };
    const Case cases[] = {
        {"selected, no response", tw::test::QbFaults().NoResponse().Build(), {"brook lane:Same day"}},
        {"all, no request set",
         tw::test::QbFaults().NoSet().Build(),
         {"brook lane:Same day", "brook lane:Porch"}},
        {"all, no query",
         tw::test::QbFaults().NoAppend().Build(),
         {"brook lane:Porch", "brook lane:Same day"}},
    };
    ShowList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> order = RowsOf(logic->Rows(), c.jobs);
        ASSERT_EQ(order.size(), c.jobs.size());
        host->recorder.boxes.clear();
        host->faults = c.faults;
        ImportRows(*this, order);
        EXPECT_EQ(host->recorder.boxes,
                  QStringList{"Tarnwick: QuickBooks gave no answer. Nothing was imported"});
        EXPECT_EQ(Count(D().CustomersTable2), 0);
        EXPECT_EQ(Count(D().JobsTable2), 0);
        EXPECT_EQ(Count(D().ChartsTable2), 0);
        EXPECT_FALSE(host->recorder.hourglass);
    }
}

// Another workstation books the import's crew on 8 April from 8:00 to 12:00
// and pushes it; this one has not pulled it. A dated job imported alone, and
// two jobs of that day in one "Import all" run, go to the crew's first free
// working time after it (12:30, past the calendar's break), one after
// another; the shared table (read by
// python3-dbfread) never holds two tasks of the crew over each other, and the
// import's status says which task moved and to when.
TEST(ImportQBJobsTwoStations, DatedJobsGoWhereTheCrewIsFreeAndTheMoveIsSaid)
{
    struct Case {
        const char* name;
        std::vector<const char*> jobs;  // more than one: "Import all"
        std::vector<std::pair<int, const char*>> starts;  // by job id
        const char* status;
    };
    const Case cases[] = {
        {"one job",
         {"brook lane:Same day"},
         {{42, "4/8/2026 12:30 PM"}},
         "brook lane:Same day imported; Same day moved to 4/8/2026 12:30 PM "
         "(New resource is not free at 4/8/2026 8:00 AM)"},
        {"Import all",
         {"brook lane:Same day", "brook lane:Same day too"},
         {{42, "4/8/2026 12:30 PM"}, {45, "4/9/2026 12:30 PM"}},
         "2 Jobs imported; Same day moved to 4/8/2026 12:30 PM (New resource is not free at 4/8/2026 8:00 AM); "
         "Same day too moved to 4/9/2026 12:30 PM (New resource is not free at 4/8/2026 8:00 AM)"},
        // A Saturday holds no working time: both tasks are of no length, and
        // two of them at one instant meet as well; the second goes to the
        // next working time.
        {"Import all on a Saturday",
         {"brook lane:Saturday", "brook lane:Saturday too"},
         {{46, "4/11/2026 8:00 AM"}, {47, "4/13/2026 8:00 AM"}},
         "2 Jobs imported; Saturday too moved to 4/13/2026 8:00 AM (New resource is not free at 4/11/2026 8:00 AM)"},
    };
    qb::CompanyData company = JobsCompany();
    qb::CustomerRet sameToo = Customer(45, "Same day too", 5);
    sameToo.JobStatus = qb::ENJobStatus::Awarded;
    sameToo.JobStartDate = sameToo.JobProjectedEndDate = QDate(2026, 4, 8);
    company.customers.push_back(sameToo);
    for (auto [id, name] : {std::pair{46, "Saturday"}, std::pair{47, "Saturday too"}}) {
        qb::CustomerRet saturday = Customer(id, name, 5);
        saturday.JobStatus = qb::ENJobStatus::Awarded;
        saturday.JobStartDate = saturday.JobProjectedEndDate = QDate(2026, 4, 11);
        company.customers.push_back(saturday);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ImportQBFixture f(company);
        f.logic->Open(0);
        f.logic->ShowQBCustomersClick();
        const std::int32_t crew = f.host->GetCurrentResource();

        // The other workstation, on the same schedule folder.
        schedule::test::TempFolder progB;
        schedule::test::CreateProgramFolder(progB.path());
        schedule::test::Workstation b(progB.path(), f.schedule_);
        b.state.CurrentResourceId = crew;
        ASSERT_TRUE(schedule::test::AddTaskOn(b, "Survey", "Site survey", EncodeDate(2026, 4, 8) + 8.0 / 24, 4));

        const std::vector<int> order = RowsOf(f.logic->Rows(), c.jobs);
        ASSERT_EQ(order.size(), c.jobs.size());
        ImportRows(f, order);
        EXPECT_TRUE(f.view.status.contains(QString::fromUtf8(c.status))) << f.view.status.join("\n").toStdString();
        for (const auto& [id, start] : c.starts) {
            ASSERT_TRUE(f.Text(f.D().ChartsTable2, "LISTID", db::Value(Id(id).toStdString()), "SD")) << id;
            EXPECT_EQ(data::DateTimeText(f.D().ChartsTable2.fieldByName("SD").asFloat()), start) << id;
        }
        const std::string read = tw::testing::CommandOutput(std::string("/usr/bin/python3 ")
                                                            + TW_DOUBLE_BOOKINGS_SCRIPT + " '" + f.schedule_ + "' 2>&1");
        EXPECT_NE(read.find("Site survey"), std::string::npos) << read;
        EXPECT_EQ(read.find("twice:"), std::string::npos) << read;
        f.logic->FormClose();
    }
}

TEST_F(ImportQBJobsTest, WithoutASelectionTheUserIsAskedToChooseOne)
{
    ShowList();
    view.selected.reset();
    logic->ImportQBJobClick();
    EXPECT_EQ(host->recorder.boxes, QStringList{"Tarnwick: Please select a client"});
    EXPECT_EQ(Count(D().ChartsTable2), 0);
    EXPECT_EQ(host->notices, kOneJobNotice);  // the views are brought up to date all the same
}

// Firms whose "Last, First" is 40 to 80 characters long, known to QuickBooks
// by their id under the first 41 characters of their name, each with two
// jobs on the schedule that QuickBooks lists, one dated and one not. Imported
// as the user imports them, each job finds its firm and its own job: no
// customer or job is added, the firm keeps its whole name, the dated task is
// filed under both, and the editor opens on them for the undated one.
TEST(ImportQBJobsLongNames, EachJobFindsItsCustomerAndJobWhateverTheNameLength)
{
    struct Firm {
        testing::FirmName name;
        std::int32_t customer = 0, dated = 0, undated = 0;
        int id = 0;
    };
    std::vector<Firm> firms;
    qb::CompanyData company = qb::test::SampleCompany();
    for (int length : testing::kFirmNameLengths) {
        Firm firm;
        firm.name = testing::FirmOfLength(length);
        firm.id = 100 + 10 * static_cast<int>(firms.size());
        const std::string held = data::CutToQuickBooksName(firm.name.Whole);
        qb::CustomerRet customer = Customer(firm.id, held.c_str());
        qb::CustomerRet service = Customer(firm.id + 1, "Boiler service", firm.id);
        service.JobStatus = qb::ENJobStatus::Awarded;
        service.JobStartDate = QDate(2026, 3, 2);
        service.JobProjectedEndDate = QDate(2026, 3, 3);
        qb::CustomerRet flue = Customer(firm.id + 2, "Flue check", firm.id);
        flue.JobStatus = qb::ENJobStatus::Pending;
        company.customers.insert(company.customers.end(), {customer, service, flue});
        firms.push_back(firm);
    }
    test::ImportQBFixture f(company);
    data::TEstimateData& d = f.D();
    // The firms and their jobs as this program holds them, the firms
    // exported to QuickBooks before.
    for (Firm& firm : firms) {
        firm.customer = data::UniqueKeyValue(f.state_.Keys, d.CustomersTable3, "CID");
        d.CustomersTable3.append();
        d.CustomersTable3.fieldByName("CID").setAsInteger(firm.customer);
        d.CustomersTable3.fieldByName("NAME").setAsString(firm.name.Whole);
        d.CustomersTable3.fieldByName("LAST").setAsString(firm.name.Last);
        d.CustomersTable3.fieldByName("FIRST").setAsString(firm.name.First);
        d.CustomersTable3.fieldByName("LISTID").setAsString(Id(firm.id).toStdString());
        d.CustomersTable3.post();
        for (auto [job, key] : {std::pair{"Boiler service", &firm.dated}, std::pair{"Flue check", &firm.undated}}) {
            *key = data::UniqueKeyValue(f.state_.Keys, d.JobsTable3, "JID");
            d.JobsTable3.append();
            d.JobsTable3.fieldByName("JID").setAsInteger(*key);
            d.JobsTable3.fieldByName("CID").setAsInteger(firm.customer);
            d.JobsTable3.fieldByName("DESC").setAsString(job);
            d.JobsTable3.fieldByName("CUSTNAME").setAsString(firm.name.Whole);
            d.JobsTable3.post();
        }
    }
    const std::int64_t customers = f.Count(d.CustomersTable2), jobs = f.Count(d.JobsTable2);
    f.logic->Open(0);
    f.logic->ShowQBCustomersClick();
    // By the job's id: the firms of 60 and 80 characters share their first 41.
    const auto rowOf = [&](int id) {
        for (const QBJobRow& r : f.logic->Rows())
            if (r.ListID == Id(id))
                return std::optional<int>(r.Index);
        ADD_FAILURE() << "no row " << id;
        return std::optional<int>();
    };
    for (const Firm& firm : firms) {
        SCOPED_TRACE(firm.name.Whole.size());
        f.view.selected = rowOf(firm.id + 1);
        f.logic->ImportQBJobClick();
        d.ChartsTable2.refresh();
        ASSERT_TRUE(d.ChartsTable2.locate("LISTID", db::Value(Id(firm.id + 1).toStdString())));
        EXPECT_EQ(d.ChartsTable2.fieldByName("CID").asInteger(), firm.customer);
        EXPECT_EQ(d.ChartsTable2.fieldByName("JID").asInteger(), firm.dated);
        EXPECT_EQ(d.ChartsTable2.fieldByName("CUSTNAME").asString(), firm.name.Whole);

        f.host->editorCalls.clear();
        f.host->editorSaves = false;
        f.view.selected = rowOf(firm.id + 2);
        f.logic->ImportQBJobClick();
        ASSERT_EQ(f.host->editorCalls.size(), 1u);
        EXPECT_EQ(d.CustomersTable.fieldByName("CID").asInteger(), firm.customer);
        EXPECT_EQ(d.JobsTable.fieldByName("JID").asInteger(), firm.undated);

        for (const char* field : {"NAME", "LAST", "FIRST"})
            EXPECT_EQ(f.Text(d.CustomersTable2, "CID", db::Value(double(firm.customer)), field),
                      std::string(field == std::string("NAME")  ? firm.name.Whole
                                  : field == std::string("LAST") ? firm.name.Last
                                                                 : firm.name.First))
                << field;
    }
    EXPECT_EQ(f.Count(d.CustomersTable2), customers) << "a customer was added";
    EXPECT_EQ(f.Count(d.JobsTable2), jobs) << "a job was added";
}

// A new customer whose name is QuickBooks' longest, 41 characters without a
// comma: LAST holds 40 of them, and the rebuild of NAME from LAST when the
// user moved on stored the name cut to 40 in the customer, its job and its
// task. NAME and its copies keep all 41, LAST the first 40, and the import
// says so; a move off the customer changes none of it.
TEST(ImportQBJobsLongNames, ANameLongerThanItsLastNameIsKeptWholeAndSaidSo)
{
    const std::string whole = "Northumbria Community Housing Association";  // 41
    ASSERT_EQ(whole.size(), 41u);
    qb::CompanyData company = qb::test::SampleCompany();
    qb::CustomerRet customer = Customer(300, whole.c_str());
    qb::CustomerRet job = Customer(301, "Boiler service", 300);
    job.JobStatus = qb::ENJobStatus::Awarded;
    job.JobStartDate = QDate(2026, 3, 2);
    job.JobProjectedEndDate = QDate(2026, 3, 3);
    company.customers.insert(company.customers.end(), {customer, job});
    test::ImportQBFixture f(company);
    data::TEstimateData& d = f.D();
    f.logic->Open(0);
    f.logic->ShowQBCustomersClick();
    for (const QBJobRow& r : f.logic->Rows())
        if (r.ListID == Id(301))
            f.view.selected = r.Index;
    f.logic->ImportQBJobClick();
    EXPECT_TRUE(f.view.status.join(u'\n').contains(u"keep their first 40 characters"))
        << f.view.status.join(u'\n').toStdString();
    d.ChartsTable2.refresh();
    ASSERT_TRUE(d.ChartsTable2.locate("LISTID", db::Value(Id(301).toStdString())));
    const std::int32_t task = d.ChartsTable2.fieldByName("CHARTSID").asInteger();
    const std::string cut = whole.substr(0, 40);

    // The user moves off the customer: its name is rebuilt from LAST and FIRST.
    d.CustomersTable.refresh();
    ASSERT_TRUE(d.CustomersTable.locate("LISTID", db::Value(Id(300).toStdString())));
    d.CustomersTableBeforeScroll();

    const db::Value key(Id(300).toStdString());
    EXPECT_EQ(f.Text(d.CustomersTable2, "LISTID", key, "NAME"), whole);
    EXPECT_EQ(f.Text(d.CustomersTable2, "LISTID", key, "LAST"), cut);
    EXPECT_EQ(f.Text(d.JobsTable2, "LISTID", db::Value(Id(301).toStdString()), "CUSTNAME"), whole);
    for (const char* table : {"Charts.DBF", "Tasks.DBF"}) {
        const std::string names = testing::StoredNames(f.program_, table, task);
        EXPECT_NE(names.find("|" + whole + "|Boiler service"), std::string::npos) << table << ": " << names;
    }
    for (const char* table : {"ICharts.DBF", "ITasks.dbf"}) {
        const std::string names = testing::DbfreadNames(f.schedule_, table, task);
        EXPECT_NE(names.find("|" + whole + "|Boiler service"), std::string::npos) << table << ": " << names;
    }
}

}  // namespace
}  // namespace tw::exchange
