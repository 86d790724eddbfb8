/*
 * Builds a scratch database for report tests. The constructor makes a temporary folder, creates
 * empty tables from the program's layouts and opens each one under its member. It also wires the
 * report services to the fixture's own calendars and key counter. Tests fill rows through the Add
 * and Set helpers, adjust selection and options, and hand tables, services, selection and options
 * to a report. Pages runs that report and Texts picks out one control's texts. The destructor
 * closes every table before it deletes the folder.
 */
#pragma once
// The tables the reports read, in a scratch folder: the working copy, the
// assignment rows, the resources, the customers, the company record and the
// page-image table, made empty from the program's layouts and filled by each
// test. Every resource works 8:00 to 16:00 on weekdays unless a test gives it
// a calendar of its own.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <QGuiApplication>

#include "data/jobstatus.h"
#include "data/layouts/layouts.h"
#include "platform/datetime/localetexts.h"
#include "platform/db/tableops.h"
#include "reports/bandedreport.h"
#include "reports/reportinputs.h"
#include "schedule/holidaylist.h"
#include "schedule/workcalendar.h"
#include "schedule/workingtime.h"

namespace tw::reports::testing {

// Fonts need an application; a window test has made its own already.
inline void ReportApplication()
{
    // Returns early when any Qt application already exists, so at most one is made per process
    // however many fixtures run.
    if (QCoreApplication::instance())
        return;
    // These are static because Qt keeps argc and argv for the application's whole life, and this
    // application lives until the process exits.
    static int argc = 1;
    static char name[] = "reports_test";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);  // never destroyed: Qt's statics may be gone by then
}

// One row of the task table as AddTask writes it. The defaults give a shown row of customer
// Baker's Kitchen job with Pin 1 and Status 3, so a test sets only the fields it checks.
struct TaskRow {
    std::int32_t Id = 0;
    std::string Customer = "Baker";
    std::string Job = "Kitchen";
    std::string Description = {};
    std::int32_t Crew = 0;
    TDateTime Start = 0, End = 0;
    float Hours = 0;
    int Pin = 1;
    // True writes a job row. AddTask never gives such a row an assignment, whatever assignPrimary
    // says.
    bool Job_ = false;
    bool Shown = true;
    // Stored in the BIDID field; services.JobStatusName turns it into text.
    int Status = 3;
    int Group = 0;
    std::string Notes = {};
    TDateTime OriginalStart = 0, OriginalEnd = 0;  // 0: the current ones
    std::int32_t CustomerId = 0;                     // CID
};

class ReportFixture {
public:
    // The tables are created before any is opened. The service lambdas capture this, so the
    // fixture must not move after construction.
    ReportFixture()
    {
        ReportApplication();
        tw::locale::PinLocale("en_US");
        char pattern[] = "/tmp/twreportXXXXXX";
        // mkdtemp fills in the XXXXXX of pattern in place; folder_ copies the result before
        // pattern goes out of scope.
        folder_ = ::mkdtemp(pattern);
        Create(data::Database::Parameters, "Charts.DBF");
        Create(data::Database::Parameters, "printer.dbf");
        for (const char* name : {"customers.dbf", "crews.dbf", "ICrews.DBF", "mycomp.dbf"})
            Create(data::Database::Scheduler, name);
        Open(charts, "Charts.DBF");
        Open(icrews2, "ICrews.DBF");
        // crews2 and crews3 are two handles on the one crews table, both in DESC index order.
        // AddResource writes through crews2 and refreshes crews3 so that it sees the new row.
        Open(crews2, "crews.dbf", "DESC");
        Open(crews3, "crews.dbf", "DESC");
        Open(customers, "customers.dbf");
        Open(company, "mycomp.dbf");
        // Two handles on printer.dbf; tables receives both as pointers.
        Open(printer, "printer.dbf");
        Open(printer2, "printer.dbf");
        // The only shift of the default calendar, 8:00 to 16:00, which CalendarOf returns for
        // every crew without an entry in calendars.
        standard.START1 = EncodeTime(8, 0, 0, 0);
        standard.END1 = EncodeTime(16, 0, 0, 0);
        // Counts hours with the crew's calendar and the shared holidays, using loaded as the work
        // calendar it fills.
        services.WorkingHoursBetween = [this](std::int32_t crew, TDateTime from, TDateTime to) {
            return schedule::WorkingHoursBetween(loaded, &CalendarOf(crew), holidays, from, to);
        };
        // Leaves the last requested crew's calendar in loaded, so a later call for another crew
        // replaces it.
        services.LoadWorkCalendar = [this](std::int32_t crew) {
            loaded.Load(CalendarOf(crew));
            return loaded.Hours();
        };
        services.JobStatusName = [](int status) { return data::JobStatusTexts().JobStatusName(status); };
        // Ignores the table and field and returns 1, 2, 3 and so on from one counter shared by all
        // tables.
        services.UniqueKeyValue = [this](db::Table&, const char*) { return ++keys_; };
    }
    ~ReportFixture()
    {
        // Every handle is closed before remove_all, so no table file is still open when the folder
        // is deleted.
        for (db::Table* t : {&charts, &icrews2, &crews2, &crews3, &customers, &company, &printer, &printer2})
            t->close();
        std::filesystem::remove_all(folder_);
    }
    // Copying is barred because services captures this and tables refers to this object's members;
    // a copy would still point at the original.
    ReportFixture(const ReportFixture&) = delete;
    ReportFixture& operator=(const ReportFixture&) = delete;

    // The reference points into calendars or at standard, so it stays valid only while that map
    // entry is kept.
    const schedule::CalendarRecord& CalendarOf(std::int32_t crew) const
    {
        const auto found = calendars.find(crew);
        return found == calendars.end() ? standard : found->second;
    }

    void AddResource(std::int32_t id, const std::string& name, double rate, const std::string& notes = {})
    {
        crews2.append();
        crews2.fieldByName("CREWID").setAsFloat(id);
        crews2.fieldByName("DESC").setAsString(name);
        crews2.fieldByName("RATE").setAsFloat(rate);
        crews2.fieldByName("NOTES").setAsString(notes);
        crews2.post();
        // Without this refresh, crews3 would not show the row just posted through crews2.
        crews3.refresh();
    }
    // Numbers assignment rows 1, 2, 3 and so on with their own counter, apart from keys_.
    void Assign(std::int32_t task, std::int32_t crew)
    {
        icrews2.append();
        icrews2.fieldByName("ICREWID").setAsFloat(++assignments_);
        icrews2.fieldByName("CHARTSID").setAsFloat(task);
        icrews2.fieldByName("CREWID").setAsFloat(crew);
        icrews2.post();
    }
    // The task, and its primary resource's assignment row unless noRow.
    void AddTask(const TaskRow& t, bool assignPrimary = true)
    {
        charts.append();
        charts.fieldByName("CHARTSID").setAsFloat(t.Id);
        charts.fieldByName("CUSTNAME").setAsString(t.Customer);
        charts.fieldByName("JOBNAME").setAsString(t.Job);
        charts.fieldByName("DESC").setAsString(t.Description);
        charts.fieldByName("CREWID").setAsFloat(t.Crew);
        charts.fieldByName("SD").setAsFloat(t.Start);
        charts.fieldByName("ED").setAsFloat(t.End);
        // An original of 0 stores the current value. For example, Start At(1, 8) with
        // OriginalStart 0 writes the same time to SD and OSD, so the task reads as unmoved.
        charts.fieldByName("OSD").setAsFloat(t.OriginalStart ? t.OriginalStart : t.Start);
        charts.fieldByName("OED").setAsFloat(t.OriginalEnd ? t.OriginalEnd : t.End);
        charts.fieldByName("HOURS").setAsFloat(t.Hours);
        charts.fieldByName("PIN").setAsFloat(t.Pin);
        charts.fieldByName("JOB").setAsBoolean(t.Job_);
        charts.fieldByName("SHOWIT").setAsBoolean(t.Shown);
        charts.fieldByName("BIDID").setAsFloat(t.Status);
        charts.fieldByName("DGN").setAsFloat(t.Group);
        charts.fieldByName("NOTES").setAsString(t.Notes);
        charts.fieldByName("CID").setAsFloat(t.CustomerId);
        charts.post();
        if (assignPrimary && !t.Job_)
            Assign(t.Id, t.Crew);
    }
    void SetCompany(const std::string& name, const std::string& addr1, const std::string& addr2,
                    const std::string& city, const std::string& state, const std::string& phone)
    {
        // Keeps the company table to one record: the first call appends it, and later calls edit
        // the first record again.
        if (company.isEmpty())
            company.append();
        else {
            company.first();
            company.edit();
        }
        company.fieldByName("MYCOMPY").setAsString(name);
        company.fieldByName("MYADDR1").setAsString(addr1);
        company.fieldByName("MYADDR2").setAsString(addr2);
        company.fieldByName("MYCITY").setAsString(city);
        company.fieldByName("MYSTATE").setAsString(state);
        company.fieldByName("MYPHONE").setAsString(phone);
        company.post();
    }
    void AddCustomer(const std::map<std::string, std::string>& fields, bool useAlt = false)
    {
        customers.append();
        for (const auto& [name, value] : fields)
            customers.fieldByName(name).setAsString(value);
        // USEALT is written on every call, so each customer states whether its alternate address
        // is used.
        customers.fieldByName("USEALT").setAsBoolean(useAlt);
        customers.post();
    }

    // A weekday at a time of day: Monday 7 December 2026 is day 0.
    static TDateTime At(int day, int hour, int minute = 0)
    {
        // The date plus whole days plus the time of day. At(1, 8) is Tuesday 8 December 2026 at
        // 8:00, and At(6, 0) is the following Sunday at midnight.
        return EncodeDate(2026, 12, 7) + day + EncodeTime(hour, minute, 0, 0);
    }

    std::filesystem::path Folder() const { return folder_; }

    // The Gantt report's page records: the INDEX of each, in page order.
    std::vector<std::int32_t> ImageIndexes()
    {
        std::vector<std::int32_t> indexes;
        // Refreshes first so the handle sees rows posted since it was last read; the indexes come
        // in the table's order.
        printer.refresh();
        for (printer.first(); !printer.eof(); printer.next())
            indexes.push_back(printer.fieldByName("INDEX").asInteger());
        return indexes;
    }

    db::Table charts, icrews2, crews2, crews3, customers, company, printer, printer2;
    // Declared after the eight tables because it is built from them, and members are initialised
    // in declaration order.
    ReportTables tables{charts, icrews2, crews2, crews3, customers, company, &printer, &printer2};
    ReportServices services;
    SelectionState selection;
    ReportOptions options;
    schedule::CalendarRecord standard;
    // Per-crew calendars set by a test; a crew missing from this map works the standard hours.
    std::map<std::int32_t, schedule::CalendarRecord> calendars;
    schedule::HolidayList holidays;
    schedule::WorkCalendar loaded;

private:
    void Create(data::Database database, const char* name)
    {
        // Looks up the layout by database and name, and creates the file under the layout's own
        // fileName.
        const data::TableLayout* layout = data::FindLayout(database, name);
        db::CreateTable(folder_, layout->fileName, layout->fields, layout->indexes);
    }
    void Open(db::Table& t, const std::string& name, const std::string& index = {})
    {
        t.setFolder(folder_);
        t.setTableName(name);
        // An empty index leaves the table in its natural record order.
        if (!index.empty())
            t.setIndexName(index);
        t.open();
    }

    std::string folder_;
    int assignments_ = 0;
    // Feeds UniqueKeyValue; it starts at 0, so the first key handed out is 1.
    std::int32_t keys_ = 0;
};

// Runs the report through both passes and keeps its pages, measured for an
// ideal device.
inline std::vector<ReportPage> Pages(BandedReport& report, bool* ready = nullptr)
{
    // One measure shared by every run, so all reports are laid out with the same metrics.
    static const TextMeasure measure;
    CollectingSink sink;
    const bool ok = RunReport(report, measure, sink);
    // ready receives whether both passes succeeded; the collected pages are returned either way.
    if (ready)
        *ready = ok;
    return sink.Pages;
}

// Every text of the named control, page after page.
inline std::vector<QString> Texts(const std::vector<ReportPage>& pages, const QString& name)
{
    std::vector<QString> texts;
    // Texts come page by page, and within a page in the order FindAll gives them.
    for (const ReportPage& page : pages)
        for (const PageItem* item : page.FindAll(name))
            texts.push_back(item->Text);
    return texts;
}

}  // namespace tw::reports::testing
