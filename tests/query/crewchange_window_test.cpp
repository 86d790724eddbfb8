// A task handed from one crew to another on the Add / Edit / Query page, as a
// user does it: the new crew added to the task, "By task", the old crew
// removed. The task then runs on the new crew's calendar, which puts it
// elsewhere (Crew C's day ends at 3:00 PM): where that crew is busy the
// change is refused with the overlap message and nothing changes; where it
// is free, the task moves there, and the stored record, the task list and
// the chart all name Crew C. The tables are read back. Every way the page
// changes a task's primary crew stores the new crew with the task's twin in
// both task lists too.
#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "chartrows.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/status/fcstatusbar.h"
#include "data/datetimetext.h"
#include "data/quartergrid.h"
#include "data/services/recordservices.h"
#include "data/textroutines.h"
#include "platform/datetime/localetexts.h"
#include "pressbutton.h"
#include "query/querypage.h"
#include "sampleschedule.h"
#include "samplewindow.h"
#include "schedule/sync/addtask.h"
#include "schedule/sync/calendarrecordio.h"
#include "schedule/visualize/visualizepage.h"
#include "support/commandoutput.h"
#include "support/december.h"
#include "support/storednames.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tw::app {
namespace {

using fixtures::Day;

class CrewChangeTest : public testing::SampleWindowTest {
protected:
    // Crew B works 8:00 to 4:30, Crew C 6:30 to 3:00, each by its own
    // calendar. Crew B bleeds the radiators on Thursday at 3:30 PM; Crew C
    // flushes the system on Friday from `flushAt`, four hours.
    void Start(TDateTime flushAt)
    {
        UseACalendarPerResource();

        crewA = examples::AddSampleResource(window, "Crew A");
        crewB = examples::AddSampleResource(window, "Crew B");
        crewC = examples::AddSampleResource(window, "Crew C");
        AddResourceCalendar(1, crewB, 8, 0, 16, 30);
        AddResourceCalendar(2, crewC, 6, 30, 15, 0);
        bleed = examples::AddSampleTask(window, crewB,
                                        {"Okafor", "Heating", "Radiator bleed", Day(10, 15, 30), 1});
        flush = examples::AddSampleTask(window, crewC, {"Okafor", "Heating", "Power flush", flushAt, 4});
        ASSERT_NE(bleed, 0);
        ASSERT_NE(flush, 0);
        ShowOn(TMainScreen::SelectPage, 1180, 760);
        window.Features().Query->ApplyCustomerQuery();
        page = window.Features().Query->Page();
    }

    template <typename T>
    T* Find(const char* name)
    {
        T* widget = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static std::vector<std::string> Column(QTableView* grid, int column = 0)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            texts.push_back(grid->model()->index(row, column).data().toString().toStdString());
        return texts;
    }
    // A click on the row whose first column reads `text`, on the cell's own rectangle.
    static void ClickRow(QTableView* grid, const std::string& text)
    {
        const std::vector<std::string> texts = Column(grid);
        const auto it = std::find(texts.begin(), texts.end(), text);
        ASSERT_NE(it, texts.end()) << text;
        const QModelIndex index = grid->model()->index(int(it - texts.begin()), 0);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        ASSERT_EQ(grid->currentIndex().row(), index.row()) << text;
    }
    // The task's "Pri. Resource" in the task list.
    std::string TaskListResource(const std::string& task)
    {
        QTableView* grid = page->TasksGrid();
        const std::vector<std::string> names = Column(grid);
        const auto it = std::find(names.begin(), names.end(), task);
        return it == names.end() ? std::string() : Column(grid, 1)[std::size_t(it - names.begin())];
    }

    // Crew C joins the radiator bleed, then Crew B leaves it.
    void HandTheBleedToCrewC()
    {
        ClickRow(page->TasksGrid(), "Radiator bleed");
        ClickRow(page->CrewsGrid(), "Crew C");
        testing::PressButton(Find<controls::TFcBitBtn>("AddResource"));
        // Crew C's day is over at 3:30 PM, where the bleed stands until Crew
        // B leaves it: the status says so.
        ASSERT_EQ(window.StatusText(1).toStdString(),
                  "Crew C assigned to Radiator bleed; Crew C works 0 of its 1 hours");
        auto* byTask = Find<controls::TFcRadioButton>("ResourceDisplayByTask");
        testing::ClickInItsWindow(byTask, byTask->rect().center());
        ASSERT_TRUE(byTask->Checked());
        ASSERT_EQ(Column(page->CrewsGrid()), (std::vector<std::string>{"Crew B", "Crew C"}));
        ClickRow(page->CrewsGrid(), "Crew B");
        testing::PressButton(Find<controls::TFcBitBtn>("RemoveResource"));
    }

    struct Stored {
        std::int32_t crew = 0;
        std::string crewName;
        TDateTime start = 0, end = 0;
    };
    // The task's record as a table file holds it, read on a cursor of its own.
    static Stored Read(const std::string& folder, const char* table, std::int32_t key)
    {
        db::Table t;
        t.setFolder(folder);
        t.setTableName(table);
        t.open();
        Stored stored;
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName("CHARTSID").asInteger() == key)
                stored = {t.fieldByName("CREWID").asInteger(),
                          data::TrimBlanks(t.fieldByName("TDESC").asString()),
                          data::RoundUpToQuarterHour(t.fieldByName("SD").asFloat()),
                          data::RoundUpToQuarterHour(t.fieldByName("ED").asFloat())};
        t.close();
        return stored;
    }
    Stored Working(std::int32_t key)
    {
        return Read(window.Session().State.ProgramFolder, "Charts.DBF", key);
    }
    Stored Shared(std::int32_t key)
    {
        return Read(window.Session().State.ScheduleFolder, "ICharts.DBF", key);
    }
    std::set<std::int32_t> Crews(std::int32_t key)
    {
        db::Table t;
        t.setFolder(window.Session().State.ScheduleFolder);
        t.setTableName("ICrews.DBF");
        t.open();
        std::set<std::int32_t> crews;
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName("CHARTSID").asInteger() == key)
                crews.insert(t.fieldByName("CREWID").asInteger());
        t.close();
        return crews;
    }
    // The Visualize page as the user turns to it, rows captioned with their resource.
    std::vector<std::string> ChartRowsWithResources()
    {
        window.Features().Visualize->ShowResourceCaptionMode(1);
        ClickTab(TMainScreen::SchedulePage);
        EXPECT_EQ(window.TabControl()->currentIndex(), TMainScreen::SchedulePage);
        return testing::ChartRowNames(*window.Features().Visualize->Page()->RAC());
    }
    TDateTime BarStart(std::int32_t key)
    {
        const visualize::ChartState& chart = window.Features().Visualize->Page()->Logic().Chart;
        const chart::TResourceAllocation* bar = testing::BarOf(chart, key);
        return bar != nullptr ? data::RoundUpToQuarterHour(bar->StartAt()) : 0;
    }

    // A task of `crew` as the task editor adds it: with its twin in the task list.
    std::int32_t AddListedTask(std::int32_t crew, const std::string& description, TDateTime start)
    {
        AppSession& s = window.Session();
        schedule::NewScheduleItem item;
        item.Key = data::UniqueKeyValue(s.State.Keys, s.Data().ChartsTable5, "CHARTSID");
        item.CustomerName = "Okafor";
        item.JobName = "Heating";
        item.Description = description;
        item.Hours = 1;
        item.End = s.Calendars().ComputeTaskEnd(crew, item.Start, start, 1);
        item.HourlyRate = 45;
        item.TotalCost = 45;
        item.LengthUnit = 1;
        item.AddToTaskList = true;
        if (crew == 0)
            item.ResourceId = 0;  // as an import leaves a task it found no crew for
        s.State.CurrentResourceId = crew;
        return s.Adder().AddTaskToSchedule(item) ? item.Key : 0;
    }
    void DoubleClickRow(QTableView* grid, const std::string& text)
    {
        ASSERT_NO_FATAL_FAILURE(ClickRow(grid, text));
        const QPoint at = grid->visualRect(grid->currentIndex()).center();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
    void ShowResources(const char* choice)
    {
        auto* radio = Find<controls::TFcRadioButton>(choice);
        testing::ClickInItsWindow(radio, radio->rect().center());
        ASSERT_TRUE(radio->Checked()) << choice;
    }
    // CREWID|TDESC of the task's twin in a task list, as python3-dbfread reads the file.
    static std::string DbfreadCrew(const std::string& folder, const char* table, std::int32_t key)
    {
        return tw::testing::CommandOutput(
            "/usr/bin/python3 -c \"from dbfread import DBF\n"
            "for r in DBF('" + folder + "/" + table + "', load=False):\n"
            "    if r['CHARTSID'] == " + std::to_string(key)
            + ": print('%d|%s' % (r['CREWID'], r['TDESC']))\" 2>&1");
    }
    // The task's crew key and name in a table, as our engine and python3-dbfread read them.
    static void ExpectCrewIn(const std::string& folder, const char* table, std::int32_t key, std::int32_t crew,
                             const std::string& name)
    {
        SCOPED_TRACE(table);
        const Stored stored = Read(folder, table, key);
        EXPECT_EQ(stored.crew, crew);
        EXPECT_EQ(stored.crewName, name);
        EXPECT_EQ(DbfreadCrew(folder, table, key), std::to_string(crew) + "|" + name + "\n");
    }

    TQueryPage* page = nullptr;
    std::int32_t crewA = 0, crewB = 0, crewC = 0, bleed = 0, flush = 0;
};

// Crew C flushes on Friday from 6:30: the bleed would land on it there.
TEST_F(CrewChangeTest, ACrewBusyWhereTheTaskWouldLandIsRefusedWithTheOverlapMessage)
{
    ASSERT_NO_FATAL_FAILURE(Start(Day(11, 6, 30)));
    recorder.Boxes.clear();
    ASSERT_NO_FATAL_FAILURE(HandTheBleedToCrewC());

    EXPECT_EQ(recorder.Boxes.size(), 1u);
    if (!recorder.Boxes.empty()) {
        EXPECT_EQ(recorder.Boxes[0].Text.toStdString(),
                  "Task dates overlap customer Okafor\nTask:  Power flush\nResource:  Crew C");
        EXPECT_EQ(recorder.Boxes[0].Caption.toStdString(), "Choose a different resource or time");
    }
    // Nothing changed: both crews on the task, Crew B doing it on Thursday.
    EXPECT_EQ(Crews(bleed), (std::set<std::int32_t>{crewB, crewC}));
    for (const Stored& stored : {Working(bleed), Shared(bleed)}) {
        EXPECT_EQ(stored.crew, crewB);
        EXPECT_EQ(stored.crewName, "Crew B");
        EXPECT_EQ(data::DateTimeText(stored.start), "12/10/2026 3:30 PM");
    }
    EXPECT_EQ(TaskListResource("Radiator bleed"), "Crew B");
    const std::vector<std::string> rows = ChartRowsWithResources();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Crew B : Radiator bleed"), rows.end());
    EXPECT_EQ(data::DateTimeText(BarStart(bleed)), "12/10/2026 3:30 PM");
    EXPECT_EQ(data::DateTimeText(BarStart(flush)), "12/11/2026 6:30 AM");
}

// Crew C flushes on Friday from 7:30: the bleed moves to 6:30, ahead of it,
// and every view names Crew C.
TEST_F(CrewChangeTest, ACrewFreeWhereTheTaskLandsTakesItAndEveryViewNamesIt)
{
    ASSERT_NO_FATAL_FAILURE(Start(Day(11, 7, 30)));
    recorder.Boxes.clear();
    ASSERT_NO_FATAL_FAILURE(HandTheBleedToCrewC());

    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(window.StatusText(1).toStdString(), "Crew C is primary resource for Radiator bleed");
    EXPECT_EQ(window.StatusText(2).toStdString(), "Radiator bleed now starts 12/11/2026 6:30 AM");
    if (const char* folder = std::getenv("TARNWICK_SCREENSHOTS"))
        window.grab().save(QString::fromLocal8Bit(folder) + "/crew-handed-over.png");
    EXPECT_EQ(Crews(bleed), std::set<std::int32_t>{crewC});
    for (const Stored& stored : {Working(bleed), Shared(bleed)}) {
        EXPECT_EQ(stored.crew, crewC);
        EXPECT_EQ(stored.crewName, "Crew C");
        EXPECT_EQ(data::DateTimeText(stored.start), "12/11/2026 6:30 AM");
        EXPECT_EQ(data::DateTimeText(stored.end), "12/11/2026 7:30 AM");
    }
    EXPECT_EQ(TaskListResource("Radiator bleed"), "Crew C");
    const std::vector<std::string> rows = ChartRowsWithResources();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Crew C : Radiator bleed"), rows.end());
    EXPECT_EQ(data::DateTimeText(BarStart(bleed)), "12/11/2026 6:30 AM");
    EXPECT_EQ(data::DateTimeText(BarStart(flush)), "12/11/2026 7:30 AM");
}

// What the page says of a crew added to a task stands whole in the middle
// status pane while the bar beside it has room: it was cut to "Crew C
// assigned to Radiator bleed; Crew C w…" beside an empty last pane, and
// nothing but a hover gave the rest. The panes beside it keep their own
// texts whole too.
TEST_F(CrewChangeTest, WhatAnAddedCrewSaysStandsWholeWhileTheBarHasRoom)
{
    ASSERT_NO_FATAL_FAILURE(Start(Day(11, 7, 30)));
    ClickRow(page->TasksGrid(), "Radiator bleed");
    ClickRow(page->CrewsGrid(), "Crew C");
    testing::PressButton(Find<controls::TFcBitBtn>("AddResource"));
    ASSERT_EQ(window.StatusText(1).toStdString(),
              "Crew C assigned to Radiator bleed; Crew C works 0 of its 1 hours");
    controls::TFcStatusBar* bar = window.StatusBar();
    for (int panel = 0; panel < 3; ++panel) {
        controls::TFcCustomStatusPane* pane = bar->Pane(panel);
        EXPECT_FALSE(pane->CaptionCut()) << "panel " << panel << " \"" << pane->Caption().toStdString()
                                         << "\" cut in " << pane->width() << " px";
        EXPECT_LE(pane->geometry().right(), bar->width()) << "panel " << panel << " past the bar's edge";
    }
}

// Every way the page changes a task's primary crew stores the new crew, key
// and name, with the task in both task lists (this workstation's Tasks.DBF
// and the shared ITasks.dbf, which "Reuse a task" browses), as our reader
// and python3-dbfread read them back.
TEST_F(CrewChangeTest, EveryChangeOfThePrimaryCrewReachesBothTaskLists)
{
    ASSERT_NO_FATAL_FAILURE(Start(Day(11, 7, 30)));
    struct Case {
        const char* name;
        const char* task;
        int day;
        bool crewless;  // the task starts without a crew, else with Crew B
        std::function<void(const std::string& task)> work;
    };
    const auto addCrewA = [&](const std::string& task) {
        ASSERT_NO_FATAL_FAILURE(ShowResources("ResourceDisplayAll"));
        ASSERT_NO_FATAL_FAILURE(ClickRow(page->TasksGrid(), task));
        ASSERT_NO_FATAL_FAILURE(ClickRow(page->CrewsGrid(), "Crew A"));
        testing::PressButton(Find<controls::TFcBitBtn>("AddResource"));
        // Beside Crew B, whose day runs longer, it may add how much Crew A works.
        const std::string said = window.StatusText(1).toStdString();
        ASSERT_EQ(said.rfind("Crew A assigned to " + task, 0), 0u) << said;
    };
    const Case cases[] = {
        {"Crew A added, then Crew B removed", "Vent radiators", 7, false,
         [&](const std::string& task) {
             ASSERT_NO_FATAL_FAILURE(addCrewA(task));
             ASSERT_NO_FATAL_FAILURE(ShowResources("ResourceDisplayByTask"));
             ASSERT_NO_FATAL_FAILURE(ClickRow(page->CrewsGrid(), "Crew B"));
             testing::PressButton(Find<controls::TFcBitBtn>("RemoveResource"));
         }},
        {"a double click on Crew A for a task of Crew B alone", "Check valves", 8, false,
         [&](const std::string& task) {
             ASSERT_NO_FATAL_FAILURE(ShowResources("ResourceDisplayAll"));
             ASSERT_NO_FATAL_FAILURE(ClickRow(page->TasksGrid(), task));
             ASSERT_NO_FATAL_FAILURE(DoubleClickRow(page->CrewsGrid(), "Crew A"));
         }},
        {"a double click on Crew A, added to the task of Crew B", "Top up pressure", 9, false,
         [&](const std::string& task) {
             ASSERT_NO_FATAL_FAILURE(addCrewA(task));
             ASSERT_NO_FATAL_FAILURE(ShowResources("ResourceDisplayByTask"));
             ASSERT_NO_FATAL_FAILURE(DoubleClickRow(page->CrewsGrid(), "Crew A"));
         }},
        {"Enter on Crew A for a task of Crew B alone", "Bleed towel rail", 10, false,
         [&](const std::string& task) {
             ASSERT_NO_FATAL_FAILURE(ShowResources("ResourceDisplayAll"));
             ASSERT_NO_FATAL_FAILURE(ClickRow(page->TasksGrid(), task));
             ASSERT_NO_FATAL_FAILURE(ClickRow(page->CrewsGrid(), "Crew A"));
             QTest::keyClick(page->CrewsGrid(), Qt::Key_Return);
         }},
        {"Crew A added to a task without a crew", "Fill system", 7, true, addCrewA},
    };
    const AppSession& s = window.Session();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t key =
            AddListedTask(c.crewless ? 0 : crewB, c.task, Day(c.day, c.crewless ? 13 : 9));
        ASSERT_NE(key, 0);
        window.Features().Query->ApplyCustomerQuery();
        ASSERT_EQ(Read(s.State.ProgramFolder, "Tasks.DBF", key).crewName, c.crewless ? "" : "Crew B");
        ASSERT_NO_FATAL_FAILURE(c.work(c.task));
        ASSERT_EQ(Working(key).crew, crewA) << window.StatusText(1).toStdString();
        for (const auto& [folder, table] : {std::pair{s.State.ProgramFolder, "Tasks.DBF"},
                                            std::pair{s.State.ScheduleFolder, "ITasks.dbf"}})
            ExpectCrewIn(folder, table, key, crewA, "Crew A");
    }
}

// A crew renamed in the resources grid, or a job in the jobs grid, as a user
// does it (its cell clicked, the new name typed key by key, Return), is named
// by its tasks everywhere they are stored: the schedule record and its shared
// twin, and the task in both task lists ("Reuse a task" shows and stores the
// names it finds there), as our reader and python3-dbfread read them back.
TEST_F(CrewChangeTest, ARecordRenamedInItsGridIsNamedByItsTasksInEveryTable)
{
    struct Case {
        const char* grid;
        const char* row;
        const char* typed;
        const char* names;  // TDESC|CUSTNAME|JOBNAME of the task afterwards
    };
    const Case cases[] = {
        {"CrewsGrid", "Crew B", "Crew Z", "Crew Z|Okafor|Heating\n"},
        {"JobsGrid", "Heating", "Heat pump", "Crew Z|Okafor|Heat pump\n"},
    };
    ASSERT_NO_FATAL_FAILURE(Start(Day(11, 7, 30)));
    const std::int32_t key = AddListedTask(crewB, "Vent radiators", Day(7, 9));
    ASSERT_NE(key, 0);
    window.Features().Query->ApplyCustomerQuery();
    ASSERT_NO_FATAL_FAILURE(ShowResources("ResourceDisplayAll"));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window active";
    const AppSession& s = window.Session();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        QTableView* grid = Find<QTableView>(c.grid);
        ASSERT_NO_FATAL_FAILURE(ClickRow(grid, c.row));
        grid->setFocus();
        for (const char ch : std::string(c.typed))
            QTest::keyClick(QApplication::focusWidget(), ch);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }, 2000))
            << "the focus back on the grid after Return";
        ASSERT_NE(std::find(Column(grid).begin(), Column(grid).end(), c.typed), Column(grid).end());
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << box.Text.toStdString();
        for (const auto& [folder, table] : {std::pair{s.State.ProgramFolder, "Charts.DBF"},
                                            std::pair{s.State.ScheduleFolder, "ICharts.DBF"},
                                            std::pair{s.State.ProgramFolder, "Tasks.DBF"},
                                            std::pair{s.State.ScheduleFolder, "ITasks.dbf"}}) {
            SCOPED_TRACE(table);
            EXPECT_EQ(tw::testing::StoredNames(folder, table, key), c.names);
            EXPECT_EQ(tw::testing::DbfreadNames(folder, table, key), c.names);
        }
    }
}

}  // namespace
}  // namespace tw::app
