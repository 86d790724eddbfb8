// Tasks added through the task editor as the user adds them, on the Add /
// Edit / Query page. For customers whose "Last, First" name is 40 to 80
// characters long each task goes to the customer and the job it was added
// to, by itself, in a series and taken from the task list, and no second
// customer or job appears; the customer, now with a task, cannot be
// deleted. A series keeps every word of its description. The tables are
// read back by our engine and by python3-dbfread.
#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "app/pressbutton.h"
#include "app/samplewindow.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/data/fcdbedit.h"
#include "controls/data/fcdbnav.h"
#include "controls/status/fcstatusbar.h"
#include "data/services/recordservices.h"
#include "platform/db/table.h"
#include "customers/customerpage.h"
#include "query/querypage.h"
#include "sampleschedule.h"
#include "schedule/sync/addtask.h"
#include "support/commandoutput.h"
#include "support/retypepicker.h"
#include "data/datetimetext.h"
#include "controls/status/fcstatusbar.h"
#include "platform/datetime/localetexts.h"
#include "support/firmnames.h"
#include "support/typedletters.h"
#include "tasks/addtaskform.h"
#include "tasks/editor/lengthrules.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QTimeEdit>
#include <QLineEdit>
#include <QTableView>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tw::tasks {
namespace {

using fixtures::Day;

using tw::testing::FirmName;
using tw::testing::FirmOfLength;

// A firm's customer and job (and the resource that works for it), or the
// customer and job a schedule item names.
struct Owner {
    std::int32_t Customer = 0, Job = 0;
    std::string CustomerName, JobName, Crew;
};

class AddOnQueryPageTest : public app::testing::SampleWindowTest {
protected:
    // A task of Ames's kitchen job on 1 December, 8:00 to 9:00, on Ann's
    // crew, kept in the task list for "Reuse a task".
    void AddEarlierTask(const std::string& description)
    {
        window.Session().State.CurrentResourceId = examples::AddSampleResource(window, "Ann");
        schedule::NewScheduleItem earlier;
        earlier.Key =
            data::UniqueKeyValue(window.Session().State.Keys, window.Session().Data().ChartsTable5, "CHARTSID");
        earlier.CustomerName = "Ames";
        earlier.JobName = "Kitchen";
        earlier.Description = description;
        earlier.Start = Day(1, 8);
        earlier.End = Day(1, 9);
        earlier.Hours = 1;
        earlier.AddToTaskList = true;
        ASSERT_TRUE(window.Session().Adder().AddTaskToSchedule(earlier));
        window.Features().Query->ApplyCustomerQuery();
    }
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // Each firm with a job and no task yet, as the customer tab and the
        // jobs grid leave them, and a crew of its own, free whenever its
        // task is proposed.
        for (int length : tw::testing::kFirmNameLengths) {
            const FirmName name = FirmOfLength(length);
            ASSERT_EQ(name.Whole.size(), static_cast<std::size_t>(length));
            firms.push_back(AddFirm(name));
            firms.back().Crew = "Crew " + std::to_string(length);
            examples::AddSampleResource(window, firms.back().Crew);
        }
        window.Features().Query->ApplyCustomerQuery();
        ShowOn(app::TMainScreen::SelectPage, 1180, 760);
        page = window.Features().Query->Page();
        editor = window.Features().Editor->Editor();
    }
    void TearDown() override
    {
        if (editor && editor->isVisible())
            editor->close();
    }

    Owner AddFirm(const FirmName& name)
    {
        data::TEstimateData& d = window.Session().Data();
        Owner firm;
        firm.CustomerName = name.Whole;
        firm.JobName = "Boiler service";
        firm.Customer = data::UniqueKeyValue(window.Session().State.Keys, d.CustomersTable3, "CID");
        db::Table& customers = d.CustomersTable3;
        customers.append();
        customers.fieldByName("CID").setAsInteger(firm.Customer);
        customers.fieldByName("NAME").setAsString(name.Whole);
        customers.fieldByName("LAST").setAsString(name.Last);
        customers.fieldByName("FIRST").setAsString(name.First);
        for (const char* mark : {"S1", "S3", "USEALT", "PHOTO"})
            customers.fieldByName(mark).setAsBoolean(false);
        customers.post();
        firm.Job = data::UniqueKeyValue(window.Session().State.Keys, d.JobsTable3, "JID");
        db::Table& jobs = d.JobsTable3;
        jobs.append();
        jobs.fieldByName("JID").setAsInteger(firm.Job);
        jobs.fieldByName("CID").setAsInteger(firm.Customer);
        jobs.fieldByName("BIDID").setAsInteger(0);
        jobs.fieldByName("DESC").setAsString(firm.JobName);
        jobs.fieldByName("CUSTNAME").setAsString(name.Whole);
        jobs.post();
        for (db::Table* t : {&d.CustomersTable, &d.CustomersTable2, &d.JobsTable, &d.JobsTable2})
            t->refresh();
        return firm;
    }

    template <typename T>
    T* InEditor(const char* name)
    {
        T* widget = editor->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    template <typename T>
    T* OnPage(const char* name)
    {
        T* widget = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void ClickOn(QWidget* widget) { app::testing::ClickInItsWindow(widget, widget->rect().center()); }
    // A click on the grid's row whose first column reads text, on its own rectangle.
    void ClickRow(const char* gridName, const std::string& text)
    {
        auto* grid = OnPage<QTableView>(gridName);
        ASSERT_NE(grid, nullptr);
        const QAbstractItemModel* model = grid->model();
        int row = 0;
        while (row < model->rowCount() && model->index(row, 0).data().toString().toStdString() != text)
            ++row;
        ASSERT_LT(row, model->rowCount()) << "no row " << text << " in " << gridName;
        const QModelIndex index = model->index(row, 0);
        grid->scrollTo(index);
        app::testing::ClickInItsWindow(grid->viewport(), grid->visualRect(index).center());
        ASSERT_EQ(grid->currentIndex().row(), row) << text;
    }
    // The firm picked in the customers grid, its job in the jobs grid and
    // its crew in the resources grid, then Insert on the tasks navigator:
    // the editor opens for a new task.
    void OpenEditorFor(const Owner& firm)
    {
        ClickRow("CustomerGrid", firm.CustomerName);
        ClickRow("JobsGrid", firm.JobName);
        ClickRow("CrewsGrid", firm.Crew);
        QWidget* insert = OnPage<controls::TFcDBNavigator>("TasksNavigator")->Button(controls::nbInsert);
        ClickOn(insert);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }, 5000))
            << "waited for the task editor to open";
    }
    // Done, with the dialogs it opens answered by `answer` (run once the
    // first of them is shown); the editor closes.
    void PressDone(const std::function<void(QWidget*)>& answer = {})
    {
        if (answer)
            QTimer::singleShot(0, [answer] {
                QWidget* dialog = nullptr;
                (void)QTest::qWaitFor([&] { return (dialog = QApplication::activeModalWidget()) != nullptr; }, 5000);
                ASSERT_NE(dialog, nullptr) << "waited for the dialog Done opens";
                answer(dialog);
            });
        app::testing::PressButton(InEditor<controls::TFcBitBtn>("AddTaskManual"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }, 5000))
            << "waited for the task editor to close";
    }

    // The tables as the files hold them, opened afresh.
    std::unique_ptr<db::Table> Opened(const char* file)
    {
        auto t = std::make_unique<db::Table>();
        t->setFolder(window.Session().State.ScheduleFolder);
        t->setTableName(file);
        t->open();
        return t;
    }
    // Every schedule item of the shared schedule whose description starts
    // with `prefix`: customer and job keys and names, in key order.
    std::vector<Owner> SharedItems(const std::string& prefix)
    {
        const std::unique_ptr<db::Table> charts = Opened("ICharts.DBF");
        std::vector<Owner> items;
        for (charts->first(); !charts->eof(); charts->next()) {
            const std::string desc = charts->fieldByName("DESC").asString();
            if (desc.rfind(prefix, 0) != 0 || charts->fieldByName("JOB").asBoolean())
                continue;
            items.push_back({charts->fieldByName("CID").asInteger(), charts->fieldByName("JID").asInteger(),
                             charts->fieldByName("CUSTNAME").asString(),
                             charts->fieldByName("JOBNAME").asString(), {}});
        }
        return items;
    }
    // "NAME" lines of customers.dbf and "CID|DESC|CUSTNAME" lines of
    // jobs.dbf as python3-dbfread reads them.
    std::string ReadByDbfread()
    {
        const std::string folder = window.Session().State.ScheduleFolder;
        const std::string script =
            "import sys\n"
            "from dbfread import DBF\n"
            "for r in DBF(sys.argv[1] + '/customers.dbf', char_decode_errors='strict'):\n"
            "    print('customer|%d|%s' % (r['CID'], r['NAME'].strip()))\n"
            "for r in DBF(sys.argv[1] + '/jobs.dbf', char_decode_errors='strict'):\n"
            "    print('job|%d|%d|%s|%s' % (r['JID'], r['CID'], r['DESC'].strip(), r['CUSTNAME'].strip()))\n";
        return tw::testing::CommandOutput("/usr/bin/python3 -c \"" + script + "\" '" + folder + "' 2>&1");
    }
    std::string ExpectedByDbfread() const
    {
        std::string lines;
        for (const Owner& firm : firms)
            lines += "customer|" + std::to_string(firm.Customer) + "|" + firm.CustomerName + "\n";
        for (const Owner& firm : firms)
            lines += "job|" + std::to_string(firm.Job) + "|" + std::to_string(firm.Customer) + "|"
                + firm.JobName + "|" + firm.CustomerName + "\n";
        return lines;
    }

    // Adds through `add` one firm's task(s) with descriptions starting with
    // `prefix`, for every length; then each firm holds `perFirm` of them,
    // no customer or job was added, and none of the firms can be deleted.
    void ForEveryLength(const std::string& prefix, std::size_t perFirm,
                        const std::function<void(const Owner&)>& add)
    {
        const std::int64_t customersBefore = Opened("customers.dbf")->recordCount();
        const std::int64_t jobsBefore = Opened("jobs.dbf")->recordCount();
        const std::size_t itemsBefore = SharedItems(prefix).size();
        for (const Owner& firm : firms) {
            SCOPED_TRACE(firm.CustomerName.size());
            add(firm);
            if (HasFatalFailure())
                return;
        }
        EXPECT_EQ(Opened("customers.dbf")->recordCount(), customersBefore) << "a customer was added";
        EXPECT_EQ(Opened("jobs.dbf")->recordCount(), jobsBefore) << "a job was added";
        const std::vector<Owner> items = SharedItems(prefix);
        EXPECT_EQ(items.size(), itemsBefore + firms.size() * perFirm);
        for (const Owner& firm : firms) {
            SCOPED_TRACE(firm.CustomerName.size());
            EXPECT_EQ(std::count_if(items.begin(), items.end(),
                                    [&](const Owner& item) {
                                        return item.Customer == firm.Customer && item.Job == firm.Job
                                            && item.CustomerName == firm.CustomerName
                                            && item.JobName == firm.JobName;
                                    }),
                      static_cast<std::ptrdiff_t>(perFirm));
        }
        if (customersBefore == static_cast<std::int64_t>(firms.size())) {
            EXPECT_EQ(ReadByDbfread(), ExpectedByDbfread());
        }

        // The firm now has a task: its removal is refused.
        const Owner& longest = firms.back();
        ClickRow("CustomerGrid", longest.CustomerName);
        recorder.Boxes.clear();
        ClickOn(OnPage<controls::TFcDBNavigator>("CustomerNavigator")->Button(controls::nbDelete));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.Boxes.empty(); }, 5000))
            << "waited for the refusal of the removal";
        EXPECT_EQ(recorder.Boxes.back().Text, "Cannot delete a customer with a scheduled task");
        // Nor on the customer tab, which shows the same customer.
        ClickTab(app::TMainScreen::CustomerTabPage);
        ASSERT_EQ(window.TabControl()->currentIndex(), app::TMainScreen::CustomerTabPage);
        recorder.Boxes.clear();
        QWidget* customerTab = window.Features().Customers->Page();
        auto* navigator = customerTab->findChild<controls::TFcDBNavigator*>(QStringLiteral("CustomerNavigator2"));
        ASSERT_NE(navigator, nullptr);
        ClickOn(navigator->Button(controls::nbDelete));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.Boxes.empty(); }, 5000))
            << "waited for the refusal of the removal on the customer tab";
        EXPECT_EQ(recorder.Boxes.back().Text, "Cannot delete a customer with a scheduled task");
        EXPECT_EQ(Opened("customers.dbf")->recordCount(), customersBefore);
        ClickTab(app::TMainScreen::SelectPage);
    }

    std::vector<Owner> firms;
    app::TQueryPage* page = nullptr;
    TAddTask* editor = nullptr;
};

TEST_F(AddOnQueryPageTest, ATaskAddedInTheEditorGoesToTheCustomerAndJobItWasAddedTo)
{
    ForEveryLength("Boiler service task", 1, [&](const Owner& firm) {
        OpenEditorFor(firm);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(InEditor<QLineEdit>("Customer")->text().toStdString(), firm.CustomerName);
        PressDone();
    });
}

TEST_F(AddOnQueryPageTest, ASeriesGoesToTheCustomerAndJobItWasAddedTo)
{
    ForEveryLength("Boiler service task", 2, [&](const Owner& firm) {
        OpenEditorFor(firm);
        ASSERT_FALSE(HasFatalFailure());
        ClickOn(InEditor<controls::TFcRadioButton>("RepeatPeriod2"));  // weekly, twice
        ASSERT_EQ(InEditor<QLineEdit>("RepeatRep")->text(), "2");
        PressDone([](QWidget* question) {
            EXPECT_EQ(question->windowTitle(), "Specify how repeat works");
            app::testing::PressButton(question->findChild<controls::TFcBitBtn*>("Ok"));
        });
    });
}

TEST_F(AddOnQueryPageTest, ATaskTakenFromTheTaskListGoesToTheCustomerAndJobItWasAddedTo)
{
    // An earlier task in the task list, of another customer.
    AddEarlierTask("Boiler service earlier");
    ASSERT_FALSE(HasFatalFailure());
    ForEveryLength("Boiler service earlier", 1, [&](const Owner& firm) {
        OpenEditorFor(firm);
        ASSERT_FALSE(HasFatalFailure());
        QTimer::singleShot(0, [] {
            QWidget* dialog = nullptr;
            (void)QTest::qWaitFor([&] { return (dialog = QApplication::activeModalWidget()) != nullptr; }, 5000);
            ASSERT_NE(dialog, nullptr) << "waited for \"Reuse a task\"";
            app::testing::PressButton(dialog->findChild<controls::TFcBitBtn*>("ReuseTask"));
        });
        app::testing::PressButton(InEditor<controls::TFcBitBtn>("ReuseTaskButton"));
        EXPECT_EQ(InEditor<QLineEdit>("TaskDesc")->text(), "Boiler service earlier");
        EXPECT_EQ(InEditor<QLineEdit>("Customer")->text().toStdString(), firm.CustomerName);
        PressDone();
    });
}

// A description typed key by key for a task of each firm (names of 40 to 80
// characters), by itself, as a series and over a task taken from the task
// list: one the 41 characters of a description hold, its letters included
// ("ó" is one the tables have), is stored whole, a series' numbers after it;
// one with a letter the tables cannot hold ("Ł") is refused in the user's
// words at Done, before anything is written: no item, no task-list entry,
// the editor still open with the description as typed.
TEST_F(AddOnQueryPageTest, ADescriptionIsStoredWholeOrRefusedBeforeAnythingIsWritten)
{
    // An earlier task in the task list, for "Reuse a task".
    AddEarlierTask("Flue check earlier");
    ASSERT_FALSE(HasFatalFailure());

    const std::string refused = "Łódź flue check";
    const std::string fits41 = "Flue check, Wójcik annual gas safety reco";
    ASSERT_EQ(QString::fromStdString(fits41).size(), 41);
    enum class Way { Single, Series, Reused };
    struct Case {
        Way way;
        std::string typed;
        std::vector<std::string> stored;  // none: refused
    };
    const Case cases[] = {
        {Way::Single, "Flue check Wójcik", {"Flue check Wójcik"}},
        {Way::Series, fits41, {fits41 + " 1", fits41 + " 2"}},
        {Way::Reused, "Flue check reused", {"Flue check reused"}},
        {Way::Single, refused, {}},
        {Way::Series, refused, {}},
        {Way::Reused, refused, {}},
    };
    const auto items = [&] {
        std::vector<std::string> all;
        data::TEstimateData& d = window.Session().Data();
        const std::string shared = window.Session().State.ScheduleFolder;
        for (const auto& [label, path] :
             {std::pair{"ICharts", shared + "/ICharts.DBF"}, std::pair{"ITasks", shared + "/ITasks.dbf"},
              std::pair{"Charts", d.ChartsTable.path()}, std::pair{"Tasks", d.TasksTable.path()}}) {
            const std::filesystem::path file(path);
            db::Table t;
            t.setFolder(file.parent_path().string());
            t.setTableName(file.filename().string());
            t.setReadOnly(true);
            t.open();
            for (t.first(); !t.eof(); t.next())
                all.push_back(std::string(label) + "|" + t.fieldByName("DESC").asString() + "|"
                              + t.fieldByName("CUSTNAME").asString());
        }
        std::sort(all.begin(), all.end());
        return all;
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Owner& firm = firms[(i * 3 + 5) % firms.size()];
        SCOPED_TRACE(c.typed + " for a name of " + std::to_string(firm.CustomerName.size()));
        const std::vector<std::string> before = items();
        recorder.Boxes.clear();
        OpenEditorFor(firm);
        ASSERT_FALSE(HasFatalFailure());
        if (c.way == Way::Reused) {
            QTimer::singleShot(0, [] {
                QWidget* dialog = nullptr;
                (void)QTest::qWaitFor([&] { return (dialog = QApplication::activeModalWidget()) != nullptr; },
                                5000);
                ASSERT_NE(dialog, nullptr) << "waited for \"Reuse a task\"";
                app::testing::PressButton(dialog->findChild<controls::TFcBitBtn*>("ReuseTask"));
            });
            app::testing::PressButton(InEditor<controls::TFcBitBtn>("ReuseTaskButton"));
            ASSERT_EQ(InEditor<QLineEdit>("TaskDesc")->text(), "Flue check earlier");
        }
        auto* description = InEditor<QLineEdit>("TaskDesc");
        ClickOn(description);
        QTest::keyClick(description, Qt::Key_A, Qt::ControlModifier);
        tw::testing::TypeLetters(description, QString::fromStdString(c.typed));
        QTest::keyClick(description, Qt::Key_Tab);
        ASSERT_EQ(description->text().toStdString(), c.typed);
        if (c.way == Way::Series)
            ClickOn(InEditor<controls::TFcRadioButton>("RepeatPeriod2"));  // weekly, twice
        if (c.stored.empty()) {
            app::testing::PressButton(InEditor<controls::TFcBitBtn>("AddTaskManual"));
            // Said in the editor's status bar, the description marked with
            // the keys back in it: a box took the keys typed on as its answer.
            EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();
            EXPECT_EQ(InEditor<controls::TFcStatusBar>("StatusBar")->PanelText(0).toStdString(),
                      "The task's description \"" + refused
                          + "\" cannot be kept: Tarnwick's tables have no place for \"Łź\"");
            EXPECT_TRUE(controls::MarkedUnsaved(description));
            EXPECT_EQ(QApplication::focusWidget(), description);
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(description->text().toStdString(), c.typed);
            EXPECT_EQ(items(), before) << "nothing written";
            app::testing::PressButton(InEditor<controls::TFcBitBtn>("Cancel"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }, 5000))
                << "waited for Cancel to close the editor";
            EXPECT_EQ(items(), before) << "nothing written";
            continue;
        }
        if (c.way == Way::Series)
            PressDone([](QWidget* question) {
                app::testing::PressButton(question->findChild<controls::TFcBitBtn*>("Ok"));
            });
        else
            PressDone();
        ASSERT_FALSE(HasFatalFailure());
        for (const app::MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << box.Text.toStdString();
        std::vector<std::string> expected = before;
        for (const std::string& stored : c.stored) {
            expected.push_back("ICharts|" + stored + "|" + firm.CustomerName);
            expected.push_back("Charts|" + stored + "|" + firm.CustomerName);
        }
        if (c.way != Way::Reused) {
            expected.push_back("ITasks|" + c.stored.front() + "|" + firm.CustomerName);
            expected.push_back("Tasks|" + c.stored.front() + "|" + firm.CustomerName);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_TRUE(QTest::qWaitFor([&] { return items() == expected; }, 2000))
            << "waited for the tables to hold the task";
        std::vector<std::string> read;
        for (const char* file : {"ICharts", "ITasks"}) {
            std::istringstream lines(tw::testing::CommandOutput(
                "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\n"
                "[print(sys.argv[2] + '|' + r['DESC'].strip() + '|' + r['CUSTNAME'].strip()) "
                "for r in DBF(sys.argv[1], char_decode_errors='strict')]\" '"
                + window.Session().State.ScheduleFolder + "/" + file
                + (std::string(file) == "ICharts" ? ".DBF' " : ".dbf' ") + file + " 2>&1"));
            for (std::string line; std::getline(lines, line);)
                read.push_back(line);
        }
        std::sort(read.begin(), read.end());
        std::vector<std::string> shared;
        for (const std::string& item : items())
            if (item.rfind("ICharts|", 0) == 0 || item.rfind("ITasks|", 0) == 0)
                shared.push_back(item);
        EXPECT_EQ(read, shared) << "as python3-dbfread reads them";
    }
}

// A series whose last numbered description has no room, typed key by key:
// Done refuses it before the repeat question, in the editor's status bar and
// not in a box (the keys typed on answered it), the description kept and
// marked with the keys back in it; the shorter description typed straight on
// is the series stored, each occurrence on its own record.
TEST_F(AddOnQueryPageTest, ASeriesDescriptionWithoutRoomIsRefusedAndTheKeysGoBackToIt)
{
    const Owner& firm = firms.front();
    OpenEditorFor(firm);
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = tw::testing::CommandOutput(
        "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\n"
        "print(sorted(r['DESC'].strip() for r in DBF(sys.argv[1])))\" '"
        + window.Session().State.ScheduleFolder + "/ICharts.DBF' 2>&1");
    auto* description = InEditor<QLineEdit>("TaskDesc");
    ClickOn(description);
    QTest::keyClick(description, Qt::Key_A, Qt::ControlModifier);
    // One character short of the field: a single task fits, "… 2" does not.
    const std::string full =
        "Boiler check " + std::string(static_cast<std::size_t>(DescriptionWidth() - 14), 'x');
    QTest::keyClicks(description, QString::fromStdString(full));
    ASSERT_EQ(description->text().toStdString(), full);
    QTest::keyClick(description, Qt::Key_Tab);
    ClickOn(InEditor<controls::TFcRadioButton>("RepeatPeriod2"));  // weekly, twice
    ASSERT_EQ(InEditor<QLineEdit>("RepeatRep")->text(), "2");
    app::testing::PressButton(InEditor<controls::TFcBitBtn>("AddTaskManual"));
    EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();
    EXPECT_EQ(InEditor<controls::TFcStatusBar>("StatusBar")->PanelText(0).toStdString(),
              SeriesDescriptionRefusal(full, 2));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(controls::MarkedUnsaved(description));
    ASSERT_EQ(QApplication::focusWidget(), description) << "the keys go back to the description";
    EXPECT_EQ(description->selectedText().toStdString(), full);

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Boiler check"));
    EXPECT_FALSE(controls::MarkedUnsaved(description));
    PressDone([](QWidget* question) {
        app::testing::PressButton(question->findChild<controls::TFcBitBtn*>("Ok"));
    });
    ASSERT_FALSE(HasFatalFailure());
    const std::string after = tw::testing::CommandOutput(
        "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\n"
        "print(sorted(r['DESC'].strip() for r in DBF(sys.argv[1])))\" '"
        + window.Session().State.ScheduleFolder + "/ICharts.DBF' 2>&1");
    EXPECT_NE(after.find("'Boiler check 1', 'Boiler check 2'"), std::string::npos) << after;
    EXPECT_EQ(after.find("xxxx"), std::string::npos) << after;
    EXPECT_NE(before, after);
}

// Notes typed key by key with a letter the tables cannot hold ("Ł", "ő"):
// Done refuses them in the editor's status bar naming the letters, the notes
// kept as typed, marked "Not saved" with the keys back in them, nothing
// written; mended, Done stores them, read back with dbfread. Once the write
// failed in a box the next typed key answered, naming the table's file.
TEST_F(AddOnQueryPageTest, NotesTheTablesCannotHoldAreRefusedInWordsAndKept)
{
    const Owner& firm = firms.front();
    OpenEditorFor(firm);
    ASSERT_FALSE(HasFatalFailure());
    const auto stored = [this] {
        return tw::testing::CommandOutput(
            "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\n"
            "print(sorted(r['DESC'].strip() + '|' + (r['NOTES'] or '').strip() for r in DBF(sys.argv[1])))\" '"
            + window.Session().State.ScheduleFolder + "/ICharts.DBF' 2>&1");
    };
    const std::string before = stored();
    auto* description = InEditor<QLineEdit>("TaskDesc");
    ClickOn(description);
    QTest::keyClick(description, Qt::Key_A, Qt::ControlModifier);
    tw::testing::TypeLetters(description, QStringLiteral("Gate check"));
    auto* notes = InEditor<QPlainTextEdit>("Notes");
    ClickOn(notes);
    QTest::keyClick(notes, Qt::Key_A, Qt::ControlModifier);
    tw::testing::TypeLetters(notes, QStringLiteral("Łódź side, Kő yard"));
    ASSERT_EQ(notes->toPlainText(), QStringLiteral("Łódź side, Kő yard"));
    recorder.Boxes.clear();
    app::testing::PressButton(InEditor<controls::TFcBitBtn>("AddTaskManual"));
    EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();
    EXPECT_EQ(InEditor<controls::TFcStatusBar>("StatusBar")->PanelText(0).toStdString(),
              "The task's notes cannot be kept: Tarnwick's tables have no place for \"Łźő\"");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Łódź side, Kő yard"));
    EXPECT_TRUE(controls::MarkedUnsaved(notes));
    ASSERT_EQ(QApplication::focusWidget(), notes) << "the keys go back to the notes";
    EXPECT_EQ(stored(), before) << "nothing written";

    tw::testing::TypeLetters(notes, QStringLiteral("Lodz side, Ko yard"));
    EXPECT_FALSE(controls::MarkedUnsaved(notes));
    PressDone();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(stored().find("'Gate check|Lodz side, Ko yard'"), std::string::npos) << stored();
}

// A weekly series of four numbers the user's whole description: no word of
// it gives way to the number.
TEST_F(AddOnQueryPageTest, AWeeklySeriesKeepsEveryWordOfItsDescription)
{
    const Owner& firm = firms.front();
    OpenEditorFor(firm);
    ASSERT_FALSE(HasFatalFailure());
    auto* description = InEditor<QLineEdit>("TaskDesc");
    ClickOn(description);
    QTest::keyClick(description, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(description, "Weekly boiler check");
    QTest::keyClick(description, Qt::Key_Tab);
    ClickOn(InEditor<controls::TFcRadioButton>("RepeatPeriod2"));  // weekly
    for (int i = 0; i < 2; ++i)
        ClickOn(InEditor<QToolButton>("UpDown1Up"));
    ASSERT_EQ(InEditor<QLineEdit>("RepeatRep")->text(), "4");
    PressDone([](QWidget* question) {
        EXPECT_EQ(question->windowTitle(), "Specify how repeat works");
        app::testing::PressButton(question->findChild<controls::TFcBitBtn*>("Ok"));
    });
    ASSERT_FALSE(HasFatalFailure());

    // The occurrences in the order their links give, a week apart.
    const std::unique_ptr<db::Table> charts = Opened("ICharts.DBF");
    std::vector<std::string> descriptions;
    std::vector<double> starts;
    std::int32_t key = editor->Editor().TaskKey();
    while (key != 0 && descriptions.size() < 5) {
        ASSERT_TRUE(charts->locate("CHARTSID", db::Value(double(key))));
        descriptions.push_back(charts->fieldByName("DESC").asString());
        starts.push_back(charts->fieldByName("SD").asFloat());
        EXPECT_EQ(charts->fieldByName("CID").asInteger(), firm.Customer);
        key = charts->fieldByName("LINK").asInteger();
    }
    EXPECT_EQ(descriptions, (std::vector<std::string>{"Weekly boiler check 1", "Weekly boiler check 2",
                                                      "Weekly boiler check 3", "Weekly boiler check 4"}));
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], 7.0, 1e-6);
    // The task list keeps the series once, by its first occurrence.
    const std::unique_ptr<db::Table> taskList = Opened("ITasks.dbf");
    ASSERT_TRUE(taskList->locate("CHARTSID", db::Value(double(editor->Editor().TaskKey()))));
    EXPECT_EQ(taskList->fieldByName("DESC").asString(), "Weekly boiler check 1");

    const std::string read = tw::testing::CommandOutput(
        "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\n"
        "print(sorted(r['DESC'].strip() for r in DBF(sys.argv[1], char_decode_errors='strict')))\" '"
        + window.Session().State.ScheduleFolder + "/ICharts.DBF' 2>&1");
    EXPECT_EQ(read, "['Weekly boiler check 1', 'Weekly boiler check 2', 'Weekly boiler check 3', "
                    "'Weekly boiler check 4']\n");
}

// A start typed before the resource's working day (7:45 with the day from
// 8:00) is laid onto working time; the user is told in words, in the status
// bar a screen reader hears, that the task starts at 8:00, and every place
// that shows the task shows the start that is stored.
class EarlyStartTest : public AddOnQueryPageTest {
protected:
    void AddAtQuarterToEight(const char* typedDate, const char* typedTime)
    {
        const Owner& firm = firms.front();
        OpenEditorFor(firm);
        ASSERT_FALSE(HasFatalFailure());
        auto* description = InEditor<QLineEdit>("TaskDesc");
        ClickOn(description);
        QTest::keyClick(description, Qt::Key_A, Qt::ControlModifier);
        for (const char key : std::string("Early visit"))
            QTest::keyClick(description, key);
        QTest::keyClick(description, Qt::Key_Tab);
        tw::testing::RetypePicker(InEditor<QDateEdit>("TaskStartDate"), typedDate);
        ASSERT_FALSE(HasFatalFailure());
        tw::testing::RetypePicker(InEditor<QTimeEdit>("TaskStartTime"), typedTime);
        ASSERT_FALSE(HasFatalFailure());
        // Before Done the field reads what was typed.
        EXPECT_EQ(InEditor<QTimeEdit>("TaskStartTime")->time(), QTime(7, 45));
        PressDone();
        ASSERT_FALSE(HasFatalFailure());

        const std::unique_ptr<db::Table> charts = Opened("ICharts.DBF");
        TDateTime stored = 0;
        for (charts->first(); !charts->eof(); charts->next())
            if (charts->fieldByName("DESC").asString() == "Early visit")
                stored = charts->fieldByName("SD").asFloat();
        ASSERT_NE(stored, 0) << "the task is not in the shared schedule";
        const TDateTime eight = EncodeDate(2026, 12, 7) + EncodeTime(8, 0, 0, 0);
        EXPECT_NEAR(stored, eight, 1e-6) << data::DateTimeText(stored);

        // Said where the user looks after Done, in the program's own words.
        const std::string said = window.StatusText(1).toStdString();
        const TDateTime typed = eight - EncodeTime(0, 15, 0, 0);
        EXPECT_EQ(said, "Early visit starts at " + data::DateTimeText(eight) + " (" + firm.Crew
                            + " does not work at " + data::DateTimeText(typed) + ")");
        // The editor, opened again on the task, and the tasks grid show the stored start.
        auto* tasks = OnPage<QTableView>("TasksGrid");
        ASSERT_NE(tasks, nullptr);
        bool inGrid = false;
        for (int row = 0; row < tasks->model()->rowCount(); ++row)
            for (int column = 0; column < tasks->model()->columnCount(); ++column) {
                const std::string text = tasks->model()->index(row, column).data().toString().toStdString();
                EXPECT_EQ(text.find(locale::FormatDateTime(locale::Formats().shortTimeFormat,
                                                           EncodeTime(7, 45, 0, 0))),
                          std::string::npos)
                    << "the grid shows the typed start: " << text;
                inGrid = inGrid || text.find("Early visit") != std::string::npos;
            }
        EXPECT_TRUE(inGrid) << "the task is not in the tasks grid";
    }
};

TEST_F(EarlyStartTest, AStartBeforeTheWorkingDayIsSaidAsTheStartStored)
{
    AddAtQuarterToEight("12/7/2026", "7:45 AM");
}

class EarlyStartGermanTest : public EarlyStartTest {
protected:
    const char* LocaleName() const override { return "de_DE"; }
};

TEST_F(EarlyStartGermanTest, AStartBeforeTheWorkingDayIsSaidAsTheStartStored)
{
    AddAtQuarterToEight("07.12.2026", "07:45");
}

}  // namespace
}  // namespace tw::tasks
