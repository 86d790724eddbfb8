/*
 * Builds one export test's world in two temporary folders, with every table created empty from its
 * layout and filled through AddRows. Start must come after the rows are in. It opens the seven
 * views the export reads, positions the customer and task views, and builds the ExportJobToQB
 * logic over the recording view and host. Send resets the per-run records and then clicks export.
 * Each send opens a new local session through the factory in Services, and that factory reads
 * mode, faults and throwOn as they stand at that moment. The read and write helpers open a fresh
 * table on each call, so they see only what reached disk.
 */
#pragma once
// The export's world in one test: a schedule folder (customers, jobs,
// resources and their assignments) and a program folder (the working
// schedule and the settings) made with the table engine, the data module's
// views over them, a recording dialog and main window, and a local company
// whose every request set is kept as the product's XML text.

#include <QTemporaryDir>

#include <filesystem>

#include "data/layouts/layouts.h"
#include "exchange/qb/libraryerror.h"
#include "exchange/qb/localsessionmanager.h"
#include "exchange/qb/xmlcodec.h"
#include "exchange/qbexport/exportjob.h"
#include "exchange/qbtestcompany.h"
#include "platform/db/tableops.h"
#include "quillmarkfixture.h"
#include "support/exchangerecorder.h"

namespace tw::exchange::qbexport::test {

// The dialog's controls as plain values, and what was shown in order.
class RecordingExportView : public ExportJobView {
public:
    // Defaults stand for a dialog that has not been loaded yet; the logic overwrites them through
    // the setters when it opens.
    bool hints = true;
    TaskTexts texts;
    int exportType = kSingleTask;
    bool typeEnabled = true;
    bool jobPanelEnabled = true;
    bool costChecked = false;
    bool labelEnabled = true;
    bool countEnabled = true;
    int count = 4;
    QString countText = QStringLiteral("4");
    QString itemName;
    QStringList statuses;
    // Count how many times the logic asked to show or restore the window.
    int shown = 0;
    int restored = 0;

    void ShowStatus(const QString& text) override { statuses << text; }
    // Returns the latest status shown, or an empty string before any status.
    QString StatusText() const override { return statuses.isEmpty() ? QString() : statuses.last(); }
    void SetHintsShown(bool on) override { hints = on; }
    void ShowTask(const TaskTexts& t) override { texts = t; }
    int ExportTypeIndex() const override { return exportType; }
    void SetExportTypeIndex(int index) override { exportType = index; }
    void SetExportTypeEnabled(bool on) override { typeEnabled = on; }
    void SetJobPanelEnabled(bool on) override { jobPanelEnabled = on; }
    bool ExportCostChecked() const override { return costChecked; }
    void SetExportCostChecked(bool on) override { costChecked = on; }
    void SetMatchLabelEnabled(bool on) override { labelEnabled = on; }
    void SetMatchCountEnabled(bool on) override { countEnabled = on; }
    // Keeps the number and its text in step, because MatchCountText returns only the text. A test
    // can set countText alone to give the logic text that differs from count.
    void ShowMatchCount(int c) override
    {
        count = c;
        countText = QString::number(c);
    }
    QString MatchCountText() const override { return countText; }
    void SetItemName(const QString& text) override { itemName = text; }
    void ShowWindow() override { ++shown; }
    void RestoreWindow() override { ++restored; }
};

// Answers the main window's questions from plain fields that tests set before Start or Send. It
// records setup and help requests in calls as text lines, in the order they came.
class RecordingExportHost : public ExportJobHost {
public:
    bool selectionInForce = false;
    bool searchActive = false;
    std::string searchFilter;
    bool restrictToCrew = false;
    std::int32_t currentCrew = 0;
    // Working hours: the span's length in hours, as if every hour were worked.
    QStringList calls;

    bool SelectionInForce() const override { return selectionInForce; }
    bool ResourceSearchActive() const override { return searchActive; }
    std::string ResourceSearchFilter() const override { return searchFilter; }
    bool RestrictTasksToCrew() const override { return restrictToCrew; }
    std::int32_t CurrentResourceId() const override { return currentCrew; }
    // Ignores the resource and multiplies the span in days by 24. For example, 9:00 to 10:30 on
    // one day is 0.0625 days, which gives 1.5 hours.
    float WorkingHoursBetween(std::int32_t, TDateTime start, TDateTime end) override
    {
        return static_cast<float>((end - start) * 24.0);
    }
    void ShowQuickBooksSetup(bool restricted) override
    {
        // Records "setup restricted" or "setup full", the texts that tests compare against.
        calls << QStringLiteral("setup %1").arg(restricted ? "restricted" : "full");
    }
    void OpenHelpPage(const QString& page) override { calls << "help " + page; }
};

// The local company's session manager, keeping each request set's text.
class RecordingManager : public qb::SessionManager {
public:
    // Owns the local session manager it wraps. The sets list is shared with ExportWorld, so the
    // recorded texts outlive the manager after a run.
    RecordingManager(std::unique_ptr<qb::SessionManager> inner, std::shared_ptr<QStringList> sets)
        : inner_(std::move(inner)),
          sets_(std::move(sets))
    {}
    // Every call except DoRequests passes straight to the wrapped manager.
    std::uint32_t OpenConnection(const QString& id, const QString& name) override
    {
        return inner_->OpenConnection(id, name);
    }
    std::uint32_t BeginSession(const QString& file, int mode) override
    {
        return inner_->BeginSession(file, mode);
    }
    std::uint32_t QBXMLVersionsForSession(QStringList& v) override
    {
        return inner_->QBXMLVersionsForSession(v);
    }
    std::optional<qb::MsgSetRequest> CreateMsgSetRequest(const QString& c, int major, int minor) override
    {
        return inner_->CreateMsgSetRequest(c, major, minor);
    }
    std::optional<qb::ResponseSet> DoRequests(const qb::MsgSetRequest& set) override
    {
        // Records only sets that carry a request. The text is kept before any throw, so the set
        // that raised the error still appears in sets, while the wrapped company never receives
        // it.
        if (set.Request()) {
            *sets_ << qb::EncodeRequestSet(set);
            // The library's error for one kind of request, where the fault script would hit the first set.
            if (!throwOn.isEmpty() && qb::RequestName(*set.Request()) == throwOn)
                throw qb::LibraryError(QStringLiteral("DoRequests"), 0x80040400, QStringLiteral("Timed out"));
        }
        return inner_->DoRequests(set);
    }
    // Empty means no set ever throws; otherwise it is compared with the request kind of each
    // recorded set.
    QString throwOn;
    std::uint32_t EndSession() override { return inner_->EndSession(); }
    std::uint32_t CloseConnection() override { return inner_->CloseConnection(); }
    QString FailureText() const override { return inner_->FailureText(); }

private:
    std::unique_ptr<qb::SessionManager> inner_;
    std::shared_ptr<QStringList> sets_;
};

// Adds the date and the time of day with seconds at zero. At(2026, 3, 2, 8) is that day plus 8/24
// of a day.
inline TDateTime At(int y, int m, int d, int h, int min = 0)
{
    return EncodeDate(y, m, d) + EncodeTime(h, min, 0, 0);
}

class ExportWorld {
public:
    // Copies the company and creates the empty scheduler tables in schedule_ and the parameter
    // tables in program_. It points the recorder at the company file, which sits in its own
    // folder.
    explicit ExportWorld(const qb::CompanyData& company = qb::test::SampleCompany()) : company_(company)
    {
        using tw::test::CreateFromLayouts;
        CreateFromLayouts(schedule_, data::Database::Scheduler,
                          {"customers.dbf", "jobs.dbf", "crews.dbf", "ICrews.DBF"});
        CreateFromLayouts(program_, data::Database::Parameters, {"Charts.DBF", "params.dbf"});
        recorder.companyFile = company_.Path();
    }
    // Releases the logic first so it no longer uses the views, closes every view, and only then
    // removes both folders.
    ~ExportWorld()
    {
        logic.reset();
        for (db::Table* t : {&CustomersTable, &ChartsTable, &ChartsTable3, &JobsTable2, &CrewsTable2,
                             &ICrewsTable2, &ParamsTable})
            t->close();
        std::filesystem::remove_all(schedule_);
        std::filesystem::remove_all(program_);
    }

    // Sends rows to program_ when the exact, case-sensitive name is Charts.DBF or params.dbf, and
    // to schedule_ otherwise. AddRows can be called again to append more rows.
    void AddRows(const std::vector<tw::test::FixtureRow>& rows)
    {
        std::vector<tw::test::FixtureRow> schedule, program;
        for (const auto& r : rows)
            (std::string(r.table) == "Charts.DBF" || std::string(r.table) == "params.dbf" ? program
                                                                                          : schedule)
                .push_back(r);
        tw::test::AppendRows(schedule_, schedule);
        tw::test::AppendRows(program_, program);
    }

    // Opens the views, stands the main window on that customer and item, and makes the dialog.
    void Start(std::int32_t customerId, std::int32_t chartsId)
    {
        // The index name defaults to empty, and every view here is opened without one.
        const auto open = [](db::Table& t, const std::string& folder, const char* name,
                             const char* index = "") {
            t.setFolder(folder);
            t.setTableName(name);
            t.setIndexName(index);
            t.open();
        };
        open(CustomersTable, schedule_, "customers.dbf");
        open(JobsTable2, schedule_, "jobs.dbf");
        open(CrewsTable2, schedule_, "crews.dbf");
        open(ICrewsTable2, schedule_, "ICrews.DBF");
        open(ChartsTable, program_, "Charts.DBF");
        open(ChartsTable3, program_, "Charts.DBF");
        open(ParamsTable, program_, "params.dbf");
        // Keys are compared as doubles, so each id is wrapped as a double value. These two
        // positions decide which customer and task the export starts on.
        CustomersTable.locate("CID", db::Value(double(customerId)));
        ChartsTable.locate("CHARTSID", db::Value(double(chartsId)));
        // Built last, once every view is open, and given the fixture's own host and view.
        logic = std::make_unique<ExportJobToQB>(Tables(), Services(host), view);
    }

    // The views as the main window hands them over (after Start).
    ExportJobTables Tables()
    {
        return {CustomersTable, ChartsTable,  ChartsTable3, JobsTable2,
                CrewsTable2,    ICrewsTable2, ParamsTable};
    }
    // The recorder's services, the given main window and the local company.
    ExportJobServices Services(ExportJobHost& mainWindow)
    {
        // The recorder serves all four recorder slots. The factory runs at each session, so
        // changes to mode, faults or throwOn after Start still apply. It shares calls with the
        // local session, which lets tests look for entries such as "EndSession".
        return {recorder,
                recorder,
                recorder,
                recorder,
                mainWindow,
                [this]() -> std::unique_ptr<qb::SessionManager> {
                    qb::LocalSessionManager::Options o;
                    o.mode = mode;
                    o.openCompany = company_.Path();
                    o.faults = faults;
                    o.calls = calls;
                    auto m = std::make_unique<RecordingManager>(
                        std::make_unique<qb::LocalSessionManager>(std::move(o)), sets);
                    m->throwOn = throwOn;
                    return m;
                }};
    }

    // "Send to QuickBooks", with what the run sent and said kept apart from earlier runs.
    void Send(qb::FaultScript script = {})
    {
        // An empty script means no faults. The four lists cleared here make sets, calls, statuses
        // and boxes hold only this run's entries.
        faults = std::move(script);
        sets->clear();
        calls->clear();
        view.statuses.clear();
        recorder.boxes.clear();
        logic->ExportJobClick();
    }

    // A field of the record of that key, read afresh.
    std::string Field(const char* table, const char* key, std::int32_t id, const char* field) const
    {
        db::Table t;
        const std::string name = table;
        t.setFolder(name == "Charts.DBF" || name == "params.dbf" ? program_ : schedule_);
        t.setTableName(name);
        t.open();
        if (!t.locate(key, db::Value(double(id))))
            return "<none>";
        return t.fieldByName(field).asString();
    }
    // Writes the value as text, so a date goes in as the text of its day number. A failed locate
    // fails the test and returns before any edit.
    void SetField(const char* table, const char* key, std::int32_t id, const char* field,
                  const std::string& v)
    {
        db::Table t;
        const std::string name = table;
        t.setFolder(name == "Charts.DBF" || name == "params.dbf" ? program_ : schedule_);
        t.setTableName(name);
        t.open();
        ASSERT_TRUE(t.locate(key, db::Value(double(id))));
        t.edit();
        tw::test::SetByText(t.fieldByName(field), v);
        t.post();
    }
    // params.dbf's one record.
    void SetParam(const char* field, const std::string& v)
    {
        db::Table t;
        t.setFolder(program_);
        t.setTableName("params.dbf");
        t.open();
        t.first();
        t.edit();
        tw::test::SetByText(t.fieldByName(field), v);
        t.post();
    }
    // Reads back from disk, so it shows what the dialog saved. A stored "F" comes back as "False".
    std::string Param(const char* field) const
    {
        db::Table t;
        t.setFolder(program_);
        t.setTableName("params.dbf");
        t.open();
        t.first();
        return t.fieldByName(field).asString();
    }
    // Removes the located record, failing the test and returning without deleting if the key is
    // absent.
    void Delete(const char* table, const char* key, std::int32_t id)
    {
        db::Table t;
        const std::string name = table;
        t.setFolder(name == "Charts.DBF" ? program_ : schedule_);
        t.setTableName(name);
        t.open();
        ASSERT_TRUE(t.locate(key, db::Value(double(id))));
        t.deleteRecord();
    }

    // The company as the product keeps it now.
    qb::CompanyData Company() const
    {
        // Reopens the company file on every call, so it reflects what the sessions wrote. If
        // opening fails, the test fails with the error text and an empty CompanyData is returned.
        QString error;
        auto c = qb::LocalCompany::Open(company_.Path(), &error);
        EXPECT_TRUE(c) << error.toStdString();
        return c ? c->Data() : qb::CompanyData{};
    }
    // Finds the first customer with exactly that name by linear search; jobs and tasks are found
    // here too as sub-jobs. The pointer points into d, so d must outlive it, and it is null when
    // nothing matches.
    const qb::CustomerRet* CompanyCustomer(const qb::CompanyData& d, const QString& name) const
    {
        for (const qb::CustomerRet& c : d.customers)
            if (c.Name == name)
                return &c;
        return nullptr;
    }
    const qb::ItemRet* CompanyItem(const qb::CompanyData& d, const QString& name) const
    {
        for (const qb::ItemRet& i : d.items)
            if (i.Name == name)
                return &i;
        return nullptr;
    }

    // ChartsTable and ChartsTable3 are two separate views over the same Charts.DBF file.
    db::Table CustomersTable, ChartsTable, ChartsTable3, JobsTable2, CrewsTable2, ICrewsTable2, ParamsTable;
    tw::test::ExchangeRecorder recorder;
    RecordingExportView view;
    RecordingExportHost host;
    // Typed by default; the tests that compare the request texts as the product reads them set
    // Xml.
    qb::LinkMode mode = qb::LinkMode::Typed;
    qb::FaultScript faults;
    QString throwOn;  // a request kind whose send raises the library's error
    // Shared with every RecordingManager the factory builds, and cleared by Send before each run.
    std::shared_ptr<QStringList> sets = std::make_shared<QStringList>();
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
    // Null until Start; the destructor resets it before the tables close.
    std::unique_ptr<ExportJobToQB> logic;

private:
    // Declared before the folders, so the company is initialised first.
    qb::test::CompanyFolder company_;
    std::string schedule_ = tw::test::MakeTempFolder("twexps");
    std::string program_ = tw::test::MakeTempFolder("twexpp");
};

}  // namespace tw::exchange::qbexport::test
