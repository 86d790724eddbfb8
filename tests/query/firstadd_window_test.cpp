// The first task added on the Add / Edit / Query page after the Visualize
// page was left costs what the next ones do: the chart behind the page keeps
// its rows when the page is left and takes the new task's row in place,
// where it used to be cleared and built whole again by that first add. What
// the user sees stays as it was: the grids' rows in their order, and the
// chart's rows, behind the page and once the Visualize page is shown again.
// The same holds for the first add after a start, whatever the schedule.
#include "app/features/allfeatures.h"
#include "app/mainpagecontrol.h"
#include "app/mainscreen.h"
#include "chart/resourceallocationchart.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/data/fcdbnav.h"
#include "platform/datetime/localetexts.h"
#include "platform/db/table.h"
#include "data/updatecount.h"
#include "session/appsession.h"
#include "query/querypage.h"
#include "schedule/visualize/visualizepage.h"
#include "tasks/addtaskform.h"
#include "chartrows.h"
#include "pressbutton.h"
#include "samplestart.h"
#include "samplewindow.h"
#include "testapplication.h"

#include <QAbstractItemModel>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace tw::app {
namespace {

class FirstAddTest : public testing::SampleStartWindow {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Start(TMainScreen::SchedulePage));
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 2000));
        query = window->Features().Query->Page();
        chart = window->Features().Visualize->Page();
    }

    // A click on the page's tab, as the user turns the page.
    void ClickTab(int page)
    {
        testing::ClickTab(*window, page);
        ASSERT_EQ(window->TabControl()->currentIndex(), page);
    }
    // Insert on the tasks navigator, then Done on the editor: the task the
    // editor proposes, added.
    void AddProposedTask()
    {
        auto* navigator = query->findChild<controls::TFcDBNavigator*>(QStringLiteral("TasksNavigator"));
        ASSERT_NE(navigator, nullptr);
        QWidget* insert = navigator->Button(controls::nbInsert);
        ASSERT_TRUE(insert->isVisible());
        QTest::mouseClick(insert, Qt::LeftButton, Qt::NoModifier, insert->rect().center());
        ASSERT_TRUE(editor->isVisible());
        testing::PressButton(editor->findChild<controls::TFcBitBtn*>(QStringLiteral("AddTaskManual")));
        ASSERT_FALSE(editor->isVisible());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 2000));
    }
    // Every grid of the Add / Edit / Query page, by name: its rows top to
    // bottom, each row's cells joined.
    std::map<std::string, std::vector<std::string>> Grids() const
    {
        std::map<std::string, std::vector<std::string>> grids;
        for (const QTableView* grid : query->findChildren<QTableView*>()) {
            const QAbstractItemModel* model = grid->model();
            std::vector<std::string>& rows = grids[grid->objectName().toStdString()];
            for (int row = 0; model && row < model->rowCount(); ++row) {
                QString line;
                for (int column = 0; column < model->columnCount(); ++column)
                    line += model->index(row, column).data().toString() + QLatin1Char('|');
                rows.push_back(line.toStdString());
            }
        }
        return grids;
    }
    std::vector<std::string> ChartRows() const { return testing::ChartRowNames(*chart->RAC()); }

    TQueryPage* query = nullptr;
    TVisualizePage* chart = nullptr;
};

TEST_F(FirstAddTest, TheFirstAddAfterLeavingTheChartJoinsItAsTheNextOnesDo)
{
    const std::vector<std::string> shown = ChartRows();
    ASSERT_FALSE(shown.empty());
    const int builds = chart->WholeChartBuilds();

    // Left for Add / Edit / Query: the chart behind the page keeps its rows.
    ClickTab(TMainScreen::SelectPage);
    EXPECT_EQ(ChartRows(), shown);
    EXPECT_EQ(chart->WholeChartBuilds(), builds);

    // Two adds, one after the other: neither builds the whole chart.
    const auto before = Grids();
    AddProposedTask();
    EXPECT_EQ(chart->WholeChartBuilds(), builds) << "the first add built the whole chart";
    AddProposedTask();
    EXPECT_EQ(chart->WholeChartBuilds(), builds) << "the second add built the whole chart";
    const auto grids = Grids();
    const std::vector<std::string> rows = ChartRows();
    EXPECT_EQ(rows.size(), shown.size() + 2);
    EXPECT_NE(grids, before);
    EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();

    // What a whole build makes of the same records, as the Visualize page
    // shows it: the same rows; the grids, seen again, in the same order.
    ClickTab(TMainScreen::SchedulePage);
    EXPECT_EQ(chart->WholeChartBuilds(), builds + 1);
    EXPECT_EQ(ChartRows(), rows);
    ClickTab(TMainScreen::SelectPage);
    EXPECT_EQ(Grids(), grids);
}

// The first add after a start finds ready the look-ups by key it makes in
// the working copy and, for its push, in the shared tables. They are walked
// once the user asks for a new task, after the editor's first picture, not
// by the start (which may never see an add) nor while the user waits for
// Done.
TEST_F(FirstAddTest, TheLookUpsOfAnAddAreReadyOnceTheNewTasksEditorIsDrawn)
{
    data::TEstimateData& d = window->Session().Data();
    ClickTab(TMainScreen::SelectPage);
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.ChartsTable5.locateReady("TID")) << "walked by the start, which no add asked for";

    struct ExposureWatch final : QObject {
        QWidget* editor = nullptr;
        db::Table* table = nullptr;
        std::vector<bool> readyAtExposure;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Expose && watched == editor->windowHandle())
                readyAtExposure.push_back(table->locateReady("TID"));
            return false;
        }
    } watch;
    watch.editor = editor;
    watch.table = &d.ChartsTable5;
    QCoreApplication::instance()->installEventFilter(&watch);
    auto* navigator = query->findChild<controls::TFcDBNavigator*>(QStringLiteral("TasksNavigator"));
    ASSERT_NE(navigator, nullptr);
    QWidget* insert = navigator->Button(controls::nbInsert);
    QTest::mouseClick(insert, Qt::LeftButton, Qt::NoModifier, insert->rect().center());
    ASSERT_TRUE(editor->isVisible());
    const bool ready = QTest::qWaitFor([&] { return d.ChartsTable5.locateReady("TID"); }, 5000);
    QCoreApplication::instance()->removeEventFilter(&watch);
    ASSERT_TRUE(ready) << "the look-ups of an add were not walked while its editor was open";
    ASSERT_FALSE(watch.readyAtExposure.empty()) << "the editor was never exposed";
    EXPECT_FALSE(watch.readyAtExposure.front()) << "walked before the editor's first picture";

    const std::vector<std::pair<db::Table*, const char*>> working = {{&d.ChartsTable5, "TID"},
                                                                     {&d.TasksTable2, "TID"},
                                                                     {&d.TasksTable3, "CHARTSID"},
                                                                     {&d.CustomersTable3, "CID"},
                                                                     {&d.CustomersTable3, "NAME"},
                                                                     {&d.JobsTable2, "JID"},
                                                                     {&d.JobsTable2, "DESC;CID"}};
    for (const auto& [table, fields] : working)
        EXPECT_TRUE(table->locateReady(fields)) << table->tableName() << " " << fields;
    // The shared tables are opened for each push: an open finds them ready.
    const std::vector<std::pair<const char*, const char*>> shared = {{"ICharts.DBF", "CHARTSID"},
                                                                     {"ITasks.dbf", "CHARTSID"},
                                                                     {"ICrews.DBF", "CHARTSID;CREWID"},
                                                                     {"ICrews.DBF", "ICREWID"}};
    for (const auto& [file, fields] : shared) {
        db::Table table;
        table.setFolder((user.ProgramFolder() + QStringLiteral("/Database")).toStdString());
        table.setTableName(file);
        table.open();
        EXPECT_TRUE(table.locateReady(fields)) << file << " " << fields;
    }
    EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();
}

// Key -> description, start and end of every schedule item of a table file,
// read as another program reads it.
using ItemTimes = std::map<std::int32_t, std::tuple<std::string, double, double>>;
ItemTimes ReadItems(const std::string& folder, const char* file)
{
    db::Table t;
    t.setFolder(folder);
    t.setTableName(file);
    t.open();
    ItemTimes items;
    for (t.first(); !t.eof(); t.next())
        items[t.fieldByName("CHARTSID").asInteger()] = {t.fieldByName("DESC").asString(),
                                                        t.fieldByName("SD").asFloat(), t.fieldByName("ED").asFloat()};
    t.close();
    return items;
}

// Changes every record of a table file as another program would, in one write.
void EditEvery(const std::string& folder, const char* file, const std::function<void(db::Table&, int)>& change)
{
    db::Table t;
    t.setFolder(folder);
    t.setTableName(file);
    t.open();
    db::WriteBatch batch;
    int i = 0;
    for (t.first(); !t.eof(); t.next(), ++i) {
        t.edit();
        change(t, i);
        t.post();
    }
    batch.commit();
    t.close();
}

// Four tasks added in a row after a task was clicked in the tasks grid: the
// editor proposes each new task's start at the end of the task added just
// before it (as the working copy holds it), never at the end of another
// task, also when the update poll between two adds takes in another
// workstation's change (and puts the working copy in the chart's order).
TEST_F(FirstAddTest, EachOfFourAddsInARowStartsWhereTheTaskAddedBeforeEnds)
{
    const std::string shared = window->Session().State.ScheduleFolder;
    // Another workstation renames a task of the shared schedule, and this
    // one's poll takes it in.
    const auto changedElsewhereAndPolled = [&] {
        db::Table t;
        t.setFolder(shared);
        t.setTableName("ICharts.DBF");
        t.open();
        t.first();
        t.edit();
        t.fieldByName("DESC").setAsString("Renamed elsewhere");
        t.fieldByName("UPDATE").setAsFloat(
            data::NextUpdateCount(static_cast<float>(t.fieldByName("UPDATE").asFloat())));
        const std::int32_t key = t.fieldByName("CHARTSID").asInteger();
        t.post();
        t.close();
        QTimer* poll = window->PollClock();
        const int interval = poll->interval();
        poll->start(10);
        const bool taken = QTest::qWaitFor([&] {
            return std::get<0>(ReadItems(window->Session().State.ProgramFolder, "Charts.DBF")[key])
                == "Renamed elsewhere";
        }, 10000);
        poll->start(interval);
        return taken;
    };
    ClickTab(TMainScreen::SelectPage);
    auto* grid = query->findChild<QTableView*>(QStringLiteral("TasksGrid"));
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->model()->rowCount(), 2);
    const QModelIndex clicked = grid->model()->index(1, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(clicked).center());
    ASSERT_EQ(grid->currentIndex().row(), 1);
    const std::string program = window->Session().State.ProgramFolder;
    const auto atMinute = [](double days) { return std::llround(days * 24 * 60); };
    auto* navigator = query->findChild<controls::TFcDBNavigator*>(QStringLiteral("TasksNavigator"));
    ASSERT_NE(navigator, nullptr);
    QWidget* insert = navigator->Button(controls::nbInsert);
    std::optional<double> lastEnd;
    for (int add = 1; add <= 4; ++add) {
        SCOPED_TRACE("add " + std::to_string(add));
        if (add == 3) {
            ASSERT_TRUE(changedElsewhereAndPolled()) << "waited for the poll to take in the other's change";
        }
        const ItemTimes before = ReadItems(program, "Charts.DBF");
        QTest::mouseClick(insert, Qt::LeftButton, Qt::NoModifier, insert->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }, 5000)) << "waited for the editor";
        const QDate day = editor->findChild<QDateTimeEdit*>(QStringLiteral("TaskStartDate"))->date();
        const QTime time = editor->findChild<QDateTimeEdit*>(QStringLiteral("TaskStartTime"))->time();
        const double proposed =
            static_cast<double>(QDate(1899, 12, 30).daysTo(day)) + time.msecsSinceStartOfDay() / 86400000.0;
        if (lastEnd) {
            EXPECT_EQ(atMinute(proposed), atMinute(*lastEnd))
                << "proposed " << day.toString(Qt::ISODate).toStdString() << " " << time.toString().toStdString();
        }
        testing::PressButton(editor->findChild<controls::TFcBitBtn*>(QStringLiteral("AddTaskManual")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }, 5000)) << "waited for the editor to close";
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 2000));
        const ItemTimes after = ReadItems(program, "Charts.DBF");
        std::vector<double> ends;
        for (const auto& [key, item] : after)
            if (before.count(key) == 0)
                ends.push_back(std::get<2>(item));
        ASSERT_EQ(ends.size(), 1u) << "items added by one Done";
        lastEnd = ends.front();
    }
    EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();
}

// The first task added after a start, in each case a schedule is found in,
// does the small work of the adds after it: the working copy and the shared
// table are level before it (its push compares and writes its own records
// only, not every shared record), it writes no working record but its own
// (the chart behind the page was built while the user filled in the task's
// editor, and the add joins it), it grows no table's journal (readied while
// the user filled in the editor, even where a large write cut them to a
// sector, crews.dbf's too, which the add writes when it gives its resource
// the task's rate), and the tables read back hold every item in
// both copies alike, the new one and the times a made schedule had put right
// among them.
TEST(FirstAddAfterAStart, DoesTheSmallWorkOfALaterAdd)
{
    struct Case {
        const char* name;
        // Run on the schedule after the run that made it closed: the
        // program folder and the shared schedule folder.
        std::function<void(const std::string&, const std::string&)> between;
        int startPage;
        // Whether the add gives its resource the task's rate.
        bool ratesTheResource;
    };
    const auto nothing = [](const std::string&, const std::string&) {};
    // Another workstation renamed two items (their counters raised as its
    // push raises them) and deleted one.
    const auto editedElsewhere = [](const std::string&, const std::string& schedule) {
        db::Table t;
        t.setFolder(schedule);
        t.setTableName("ICharts.DBF");
        t.open();
        db::WriteBatch batch;
        t.first();
        for (int i = 0; i < 2 && !t.eof(); ++i, t.next()) {
            t.edit();
            t.fieldByName("DESC").setAsString(t.fieldByName("DESC").asString() + " (edited)");
            t.fieldByName("UPDATE").setAsFloat(
                data::NextUpdateCount(static_cast<float>(t.fieldByName("UPDATE").asFloat())));
            t.post();
        }
        t.deleteRecord();
        batch.commit();
        t.close();
    };
    // As a generator writes a schedule: straight into both copies, each end
    // a quarter of an hour past where the working time puts it, which the
    // program puts right.
    const auto made = [](const std::string& program, const std::string& schedule) {
        const auto later = [](db::Table& t, int) {
            t.fieldByName("ED").setAsFloat(t.fieldByName("ED").asFloat() + 0.25 / 24);
        };
        EditEvery(program, "Charts.DBF", later);
        EditEvery(schedule, "ICharts.DBF", later);
    };
    // The journals of the tables an add writes as a large write of the last
    // session leaves them: cut to a sector.
    const auto journalsCut = [](const std::string& program, const std::string& schedule) {
        for (const std::string& journal : {program + "/Charts.twr", program + "/Tasks.twr",
                                           schedule + "/ICharts.twr", schedule + "/ITasks.twr",
                                           schedule + "/crews.twr"})
            if (std::filesystem::exists(journal))
                std::filesystem::resize_file(journal, 512);
    };
    // Resources without a rate, as a generator leaves them: the first add
    // gives the current one the task's.
    const auto noRates = [](const std::string&, const std::string& schedule) {
        EditEvery(schedule, "crews.dbf", [](db::Table& t, int) { t.fieldByName("RATE").clear(); });
    };
    const Case cases[] = {
        {"used before, left on the chart", nothing, TMainScreen::SchedulePage, false},
        {"used before, its resources without a rate", noRates, TMainScreen::SelectPage, true},
        {"used before, its journals cut to a sector", journalsCut, TMainScreen::SelectPage, false},
        {"used before, left on Add / Edit / Query", nothing, TMainScreen::SelectPage, false},
        {"after another workstation's edits", editedElsewhere, TMainScreen::SchedulePage, false},
        {"first start on a made schedule, on the chart", made, TMainScreen::SchedulePage, false},
        {"first start on a made schedule, on Add / Edit / Query", made, TMainScreen::SelectPage, false},
    };
    locale::PinLocale("en_US");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ApplicationInUse application;
        testing::FreshUser user;
        testing::Recorder recorder;
        const std::string program = user.ProgramFolder().toStdString();
        const std::string schedule = program + "/Database";
        {
            TMainScreen first;
            first.StartTimer();
            ASSERT_TRUE(first.Session().State.TablesOpen);
            examples::FillSampleSchedule(first, testing::SampleMonday());
            first.Session().Flags.NoAutoBackup = true;
            first.close();
        }
        c.between(program, schedule);

        TMainScreen window;
        window.StartTimer();
        ASSERT_TRUE(window.Session().State.TablesOpen);
        window.resize(1180, 760);
        window.TabControl()->setCurrentIndex(c.startPage);
        window.show();
        window.StartClock()->stop();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 2000)) << "the started window did not become active";
        db::Table& working = window.Session().Data().ChartsTable5;
        if (c.startPage != TMainScreen::SelectPage)
            testing::ClickTab(window, TMainScreen::SelectPage);
        ASSERT_EQ(window.TabControl()->currentIndex(), TMainScreen::SelectPage);
        QCoreApplication::processEvents();  // the page drawn, as the user sees it before a click

        // Nobody asked for a task yet: a start on this page leaves the chart
        // behind it unbuilt (one that is never shown or added to costs nothing).
        TVisualizePage* chart = window.Features().Visualize->Page();
        if (c.startPage == TMainScreen::SelectPage) {
            EXPECT_EQ(chart->RAC()->Count(), 0) << "the start built the chart behind the page";
        }

        TQueryPage* query = window.Features().Query->Page();
        auto* navigator = query->findChild<controls::TFcDBNavigator*>(QStringLiteral("TasksNavigator"));
        ASSERT_NE(navigator, nullptr);
        QWidget* insert = navigator->Button(controls::nbInsert);
        QTest::mouseClick(insert, Qt::LeftButton, Qt::NoModifier, insert->rect().center());
        tasks::TAddTask* editor = window.Features().Editor->Editor();
        ASSERT_TRUE(editor->isVisible());
        // While the user fills in the new task, the chart behind the page is
        // built and the look-ups of an add are walked.
        const auto prepared = [&] { return chart->RAC()->Count() > 0 && working.locateReady("TID"); };
        ASSERT_TRUE(QTest::qWaitFor(prepared, 5000))
            << "the work for the first add was not done while its editor was open";

        const int builds = chart->WholeChartBuilds();
        EXPECT_TRUE(window.Session().Sync().LevelBeforeChange().Charts.has_value())
            << "the first add compares every shared record";
        const std::set<std::int32_t> keysBefore = [&] {
            std::set<std::int32_t> keys;
            for (const auto& [key, item] : ReadItems(program, "Charts.DBF"))
                keys.insert(key);
            return keys;
        }();
        // Nor does it grow a table's journal, whose flushes would then write
        // the file's new length as well.
        const auto journalLengths = [&] {
            std::map<std::string, std::uintmax_t> lengths;
            for (const std::string& journal : {program + "/Charts.twr", program + "/Tasks.twr",
                                               schedule + "/ICharts.twr", schedule + "/ITasks.twr",
                                               schedule + "/crews.twr"})
                lengths[journal] = std::filesystem::exists(journal) ? std::filesystem::file_size(journal) : 0;
            return lengths;
        };
        const auto journalsBefore = journalLengths();
        const db::Table::ChangeMark mark = working.changeMark();
        testing::PressButton(editor->findChild<controls::TFcBitBtn*>(QStringLiteral("AddTaskManual")));
        ASSERT_FALSE(editor->isVisible()) << "the task was not added";
        EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();

        EXPECT_EQ(chart->WholeChartBuilds(), builds) << "the first add built the whole chart";
        for (const auto& [journal, length] : journalLengths())
            EXPECT_EQ(length, journalsBefore.at(journal)) << "the first add grew " << journal;
        const auto written = working.writtenSince(mark);
        EXPECT_TRUE(written.has_value()) << "the first add rewrote the working copy";
        if (written) {
            EXPECT_EQ(std::set<std::uint32_t>(written->begin(), written->end()).size(), 1u)
                << "working records written by the first add";
        }

        // Read back: the new item in both copies, both copies alike.
        const ItemTimes here = ReadItems(program, "Charts.DBF");
        EXPECT_EQ(here.size(), keysBefore.size() + 1);
        EXPECT_EQ(ReadItems(schedule, "ICharts.DBF"), here);
        std::set<std::int32_t> added;
        for (const auto& [key, item] : here)
            if (keysBefore.count(key) == 0)
                added.insert(key);
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(ReadItems(schedule, "ITasks.dbf").count(*added.begin()), 1u);
        if (c.ratesTheResource) {
            db::Table crews;
            crews.setFolder(schedule);
            crews.setTableName("crews.dbf");
            crews.open();
            int rated = 0;
            for (crews.first(); !crews.eof(); crews.next())
                rated += crews.fieldByName("RATE").isNull() ? 0 : 1;
            crews.close();
            EXPECT_EQ(rated, 1) << "resources given the task's rate";
        }

        // The chart behind the page holds what the Visualize page's own build shows.
        const std::vector<std::string> behind = testing::ChartRowNames(*chart->RAC());
        testing::ClickTab(window, TMainScreen::SchedulePage);
        EXPECT_EQ(testing::ChartRowNames(*chart->RAC()), behind);
        window.Session().Flags.NoAutoBackup = true;
        window.close();
    }
}

}  // namespace
}  // namespace tw::app
