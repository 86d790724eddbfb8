// Inserting and removing time through the Visualize page's buttons and
// dialogs, read back from the table files: every assignment row of ICrews.DBF
// names a schedule item that ICharts.DBF holds once the operation is over,
// and job summary rows are only where the chart's "Overall jobs only" builds
// them, one per job.
#include "support/commandoutput.h"
#include "app/features/allfeatures.h"
#include "app/mainpagecontrol.h"
#include "app/mainscreen.h"
#include "chart/resourceallocationchart.h"
#include "chartrows.h"
#include "data/quartergrid.h"
#include "data/textroutines.h"
#include "query/querypage.h"
#include "reports/printpreview.h"
#include "reports/reportpdf.h"
#include "pdftools.h"
#include "schedule/sync/calendarrecordio.h"
#include "schedule/visualize/visualizepage.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/data/fcdbnav.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/status/fcstatusbar.h"
#include "platform/datetime/localetexts.h"
#include "pressbutton.h"
#include "sampleschedule.h"
#include "samplewindow.h"
#include "support/december.h"
#include "support/modalanswers.h"
#include "tasks/addtaskform.h"
#include "tasks/slots/slotdialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tw::app {
namespace {

using fixtures::Day;

struct AssignmentRow {
    std::int32_t Item = 0;
    std::int32_t Resource = 0;
    bool JobRow = false;
};

class TimeBlocksSharedTest : public testing::SampleWindowTest {
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // Nine jobs of four tasks on five resources, from Monday 7 December.
        examples::FillSampleSchedule(window, Day(7));
        ShowOn(TMainScreen::SchedulePage);
        window.Features().Visualize->BuildChart(true);
    }

    TVisualizePage* Page() { return window.Features().Visualize->Page(); }

    void ShowJobsOnly(bool jobs)
    {
        auto* mode = Page()->findChild<controls::TFcRadioButton*>(jobs ? QStringLiteral("ShowJobsOnlyJobs")
                                                                       : QStringLiteral("ShowJobsOnlyTasks"));
        ASSERT_NE(mode, nullptr);
        mode->SetChecked(true);
    }

    // "Insert time" for every resource: a block of `days` days from `start`,
    // typed into the dialog as a user does.
    void InsertTime(TDateTime start, int days)
    {
        tasks::TInsertSlot* dialog = window.Features().TimeBlocks->InsertSlot();
        QTimer::singleShot(0, [&] {
            Fill(dialog->Controls, start, days);
            dialog->findChild<controls::TFcBitBtn*>("Ok")->Click();
        });
        Page()->InsertSpace()->Click();
        ASSERT_FALSE(dialog->isVisible());
    }
    // "Remove time" likewise; the dialog's status when it stayed open.
    std::string RemoveTime(TDateTime start, int days)
    {
        tasks::TRemoveSlot* dialog = window.Features().TimeBlocks->RemoveSlot();
        std::string refusal;
        QTimer::singleShot(0, [&] {
            Fill(dialog->Controls, start, days);
            dialog->findChild<controls::TFcBitBtn*>("Ok")->Click();
            if (dialog->isVisible()) {
                refusal = dialog->Controls.StatusBar->PanelText(0).toStdString();
                dialog->findChild<controls::TFcBitBtn*>("Cancel")->Click();
            }
        });
        Page()->RemoveSpace()->Click();
        return refusal;
    }
    static void Fill(tasks::SlotFormControls& c, TDateTime start, int days)
    {
        c.Units[timeblocks::kSlotDays]->SetChecked(true);
        c.UpDown2->setValue(days);
        c.AllResources->SetChecked(true);
        const TDateTime date = DatePart(start);
        c.SlotStartDate->setDate(QDate(2026, 12, 1).addDays(static_cast<int>(date - Day(1))));
        const int minutes = static_cast<int>((start - date) * 24 * 60 + 0.5);
        c.SlotStartTime->setTime(QTime(minutes / 60, minutes % 60));
    }
    // The timer that makes a pending insert final.
    void InsertTimerRunsOut()
    {
        ASSERT_TRUE(window.Features().TimeBlocks->RemoveSpaceTimer()->isActive());
        window.Features().TimeBlocks->RemoveSpaceTimer()->stop();
        window.Features().TimeBlocks->RemoveSpaceTimerTimer();
    }

    std::map<std::int32_t, bool> Items(const std::string& folder, const char* table)
    {
        std::map<std::int32_t, bool> items;  // key, job summary row
        ReadTable(folder, table, [&](db::Table& t) {
            items[t.fieldByName("CHARTSID").asInteger()] = t.fieldByName("JOB").asBoolean();
        });
        return items;
    }
    std::map<std::int32_t, bool> Shared()
    {
        return Items(window.Session().State.ScheduleFolder, "ICharts.DBF");
    }
    std::map<std::int32_t, bool> Working()
    {
        return Items(window.Session().State.ProgramFolder, "Charts.DBF");
    }
    std::vector<AssignmentRow> Assignments()
    {
        std::vector<AssignmentRow> rows;
        ReadTable(window.Session().State.ScheduleFolder, "ICrews.DBF", [&](db::Table& t) {
            rows.push_back({t.fieldByName("CHARTSID").asInteger(), t.fieldByName("CREWID").asInteger(),
                            t.fieldByName("JOB").asBoolean()});
        });
        return rows;
    }
    // Assignment rows naming an item the shared table does not hold.
    std::vector<std::int32_t> Orphans()
    {
        const std::map<std::int32_t, bool> shared = Shared();
        std::vector<std::int32_t> orphans;
        for (const AssignmentRow& row : Assignments())
            if (shared.count(row.Item) == 0)
                orphans.push_back(row.Item);
        return orphans;
    }
    static int JobRows(const std::map<std::int32_t, bool>& items)
    {
        int n = 0;
        for (const auto& [key, job] : items)
            n += job;
        return n;
    }
    // One job row per resource and job, naming that job's summary row.
    void ExpectJobAssignmentsOfSummaries()
    {
        const std::map<std::int32_t, bool> shared = Shared();
        for (const AssignmentRow& row : Assignments()) {
            if (!row.JobRow)
                continue;
            const auto it = shared.find(row.Item);
            EXPECT_TRUE(it != shared.end() && it->second) << "job assignment of item " << row.Item;
        }
    }
};

TEST_F(TimeBlocksSharedTest, InsertingADayInTaskDisplayMakesNoJobRowsAndLeavesNoOrphans)
{
    ASSERT_EQ(JobRows(Working()), 0);
    ASSERT_TRUE(Orphans().empty());
    const std::size_t rowsBefore = Assignments().size();

    // Tuesday 8:00: some tasks are split, others delayed, the rest pushed back.
    InsertTime(Day(8, 8), 1);
    ASSERT_TRUE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);
    EXPECT_EQ(JobRows(Working()), 0) << "the task display builds no job summaries";
    EXPECT_EQ(JobRows(Shared()), 0);
    // The split-off pieces are shared at once, each with its assignment rows.
    EXPECT_TRUE(Orphans().empty());
    for (const AssignmentRow& row : Assignments())
        EXPECT_FALSE(row.JobRow) << "job assignment of item " << row.Item;

    InsertTimerRunsOut();
    EXPECT_TRUE(Orphans().empty());
    EXPECT_EQ(JobRows(Shared()), 0);
    EXPECT_GE(Assignments().size(), rowsBefore);
}

TEST_F(TimeBlocksSharedTest, AnInsertTakenBackTakesItsPiecesAssignmentsWithIt)
{
    const std::size_t rowsBefore = Assignments().size();
    const std::map<std::int32_t, bool> sharedBefore = Shared();
    InsertTime(Day(8, 8), 1);
    ASSERT_TRUE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);
    ASSERT_GT(Working().size(), sharedBefore.size()) << "the insert split a task";
    // The block is shared at once: the job display shown while its undo
    // waits makes its summaries as it would after the timer.
    ShowJobsOnly(true);
    EXPECT_EQ(JobRows(Working()), 9);

    // "Remove time" while the insert is pending takes it back.
    Page()->RemoveSpace()->Click();
    EXPECT_FALSE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);
    std::map<std::int32_t, bool> tasks = Working();
    std::erase_if(tasks, [](const auto& item) { return item.second; });
    EXPECT_EQ(tasks, sharedBefore);
    EXPECT_EQ(JobRows(Working()), 9);
    EXPECT_EQ(JobRows(Shared()), 9);
    EXPECT_TRUE(Orphans().empty());
    ExpectJobAssignmentsOfSummaries();
    std::size_t taskRows = 0;
    for (const AssignmentRow& row : Assignments())
        taskRows += !row.JobRow;
    EXPECT_EQ(taskRows, rowsBefore);
}

TEST_F(TimeBlocksSharedTest, InJobDisplayEachJobKeepsOneSummaryThroughInsertAndRemoval)
{
    ShowJobsOnly(true);
    constexpr int kJobs = 9;
    ASSERT_EQ(JobRows(Working()), kJobs);
    EXPECT_EQ(JobRows(Shared()), kJobs);
    EXPECT_TRUE(Orphans().empty());
    ExpectJobAssignmentsOfSummaries();
    const std::map<std::int32_t, bool> summariesBefore = [&] {
        std::map<std::int32_t, bool> jobs;
        for (const auto& [key, job] : Working())
            if (job)
                jobs[key] = true;
        return jobs;
    }();

    InsertTime(Day(8, 8), 1);
    ASSERT_TRUE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);
    EXPECT_EQ(JobRows(Working()), kJobs);
    InsertTimerRunsOut();
    EXPECT_EQ(JobRows(Working()), kJobs);
    EXPECT_EQ(JobRows(Shared()), kJobs);
    EXPECT_TRUE(Orphans().empty());
    ExpectJobAssignmentsOfSummaries();
    for (const auto& [key, job] : summariesBefore)
        EXPECT_EQ(Working().count(key), 1u) << "summary " << key << " kept its key";

    // The weekend before the schedule taken out: every task and summary moves up.
    EXPECT_EQ(RemoveTime(Day(5), 2), "");
    EXPECT_EQ(JobRows(Working()), kJobs);
    EXPECT_EQ(JobRows(Shared()), kJobs);
    EXPECT_TRUE(Orphans().empty());
    ExpectJobAssignmentsOfSummaries();
}

TEST_F(TimeBlocksSharedTest, RemovingTimeInTaskDisplayMakesNoJobRowsAndLeavesNoOrphans)
{
    // Saturday and Sunday 5 and 6 December lie before the schedule: every task moves up.
    EXPECT_EQ(RemoveTime(Day(5), 2), "");
    EXPECT_EQ(JobRows(Working()), 0);
    EXPECT_EQ(JobRows(Shared()), 0);
    EXPECT_TRUE(Orphans().empty());
}

// While an insert of time waits for its timer its split-off pieces are on
// this workstation only, and so are their assignment rows: the pages built
// again meanwhile still find each piece's resource, as they do once the
// timer pushed the pieces.
class TimeBlocksPendingTest : public TimeBlocksSharedTest {
protected:
    struct Item {
        std::int32_t Key = 0, Resource = 0;
        TDateTime Start = 0, End = 0;
        double Group = 0;
        std::string Customer, Description;
    };
    std::vector<Item> WorkingTasks()
    {
        std::vector<Item> items;
        ReadTable(window.Session().State.ProgramFolder, "Charts.DBF", [&](db::Table& t) {
            if (!t.fieldByName("JOB").asBoolean())
                items.push_back({t.fieldByName("CHARTSID").asInteger(), t.fieldByName("CREWID").asInteger(),
                                 t.fieldByName("SD").asFloat(), t.fieldByName("ED").asFloat(),
                                 t.fieldByName("DG").asFloat(),
                                 data::TrimBlanks(t.fieldByName("CUSTNAME").asString()),
                                 data::TrimBlanks(t.fieldByName("DESC").asString())});
        });
        return items;
    }
    // Inserts a day on Tuesday 8:00 and finds a piece it split off together
    // with the task it was split from (same resource, before it).
    void InsertAndFindPiece()
    {
        const std::map<std::int32_t, bool> sharedBefore = Shared();
        InsertTime(Day(8, 8), 1);
        ASSERT_TRUE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);
        const std::vector<Item> tasks = WorkingTasks();
        for (const Item& p : tasks) {
            if (sharedBefore.count(p.Key) != 0)
                continue;
            for (const Item& t : tasks)
                if (t.Key != p.Key && sharedBefore.count(t.Key) != 0 && t.Resource == p.Resource
                    && t.Customer == p.Customer && t.Description == p.Description && t.End <= p.Start) {
                    piece = p;
                    original = t;
                    return;
                }
        }
        FAIL() << "the insert split no task";
    }

    QWidget* Query() { return window.Features().Query->Page(); }
    // A click on a page's tab, as a user changes pages.
    void ClickTab(int page)
    {
        TMainPageControl* tabs = window.TabControl();
        const controls::TRect tab = tabs->TabRect(page);
        QTest::mouseClick(tabs, Qt::LeftButton, {},
                          QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
        ASSERT_EQ(window.TabControl()->currentIndex(), page);
    }
    // A click on the grid's row whose first column reads `text`.
    void ClickRow(QTableView* grid, const std::string& text)
    {
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QModelIndex cell = grid->model()->index(row, 0);
            if (data::TrimBlanks(cell.data().toString().toStdString()) != text)
                continue;
            grid->scrollTo(cell);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            ASSERT_EQ(grid->currentIndex().row(), row) << text;
            return;
        }
        FAIL() << text << " is not in the grid";
    }
    // The Add / Edit / Query page, by its tab, on the piece's customer.
    void ClickPiecesCustomer()
    {
        ClickTab(TMainScreen::SelectPage);
        ClickRow(Query()->findChild<QTableView*>(QStringLiteral("CustomerGrid")), piece.Customer);
    }
    // A click on the piece's row of the tasks grid: it reads as the task it
    // was split from, so the row clicked is the one that makes it current.
    QModelIndex ClickPieceRow()
    {
        auto* tasks = Query()->findChild<QTableView*>(QStringLiteral("TasksGrid"));
        db::Table& current = window.Session().Data().ChartsTable;
        for (int row = 0; row < tasks->model()->rowCount(); ++row) {
            const QModelIndex cell = tasks->model()->index(row, 0);
            if (data::TrimBlanks(cell.data().toString().toStdString()) != piece.Description)
                continue;
            QTest::mouseClick(tasks->viewport(), Qt::LeftButton, {}, tasks->visualRect(cell).center());
            if (current.fieldByName("CHARTSID").asInteger() == piece.Key)
                return cell;
        }
        return {};
    }
    std::string ResourceName(std::int32_t key)
    {
        std::string name;
        ReadTable(window.Session().State.ScheduleFolder, "crews.dbf", [&](db::Table& t) {
            if (t.fieldByName("CREWID").asInteger() == key)
                name = data::TrimBlanks(t.fieldByName("DESC").asString());
        });
        return name;
    }

    chart::TResourceAllocation* BarOf(std::int32_t key)
    {
        return testing::BarOf(Page()->Logic().Chart, key);
    }
    // Where a bar's row shows an instant.
    QPoint At(std::int32_t key, TDateTime when)
    {
        const chart::TRect row = BarOf(key)->DisplayRect();
        return QPoint(Page()->RAC()->DateTimeToX(when), (row.Top + row.Bottom) / 2);
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QWidget* rac = Page()->RAC();
        QMouseEvent event(type, at, rac->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(rac, &event);
    }
    // A press on the bar at `from`, a move to `to` and a release most of a
    // second later, as a hand drags (a quicker release counts as a click).
    void Drag(std::int32_t key, TDateTime from, TDateTime to)
    {
        Page()->SetClock([this] { return clockMs; });
        Mouse(QEvent::MouseButtonPress, At(key, from), Qt::LeftButton);
        Mouse(QEvent::MouseMove, (At(key, from) + At(key, to)) / 2, Qt::LeftButton);
        Mouse(QEvent::MouseMove, At(key, to), Qt::LeftButton);
        clockMs += 800;
        Mouse(QEvent::MouseButtonRelease, At(key, to), Qt::NoButton);
    }
    TDateTime WorkingStart(std::int32_t key)
    {
        for (const Item& t : WorkingTasks())
            if (t.Key == key)
                return t.Start;
        ADD_FAILURE() << "no item " << key;
        return 0;
    }

    Item piece, original;
    std::int64_t clockMs = 0;
};

TEST_F(TimeBlocksPendingTest, ATaskDraggedOntoAWaitingPieceOfItsResourceIsRefused)
{
    InsertAndFindPiece();
    ASSERT_NE(piece.Key, 0);
    // The piece's customer chosen on the Add / Edit / Query page, and back:
    // the chart is built again, the insert still waits.
    ClickPiecesCustomer();
    ClickTab(TMainScreen::SchedulePage);
    ASSERT_TRUE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);
    ASSERT_NE(BarOf(piece.Key), nullptr);
    ASSERT_NE(BarOf(original.Key), nullptr);

    // The task it was split from dragged on, to start an hour into the piece.
    const TDateTime grip = original.Start + (original.End - original.Start) / 2;
    Drag(original.Key, grip, grip + (piece.Start - original.Start) + 1.0 / 24);
    EXPECT_EQ(window.StatusText(2).toStdString(), "Resource conflict");
    EXPECT_NEAR(WorkingStart(original.Key), original.Start, 1e-6) << "the dragged task stays where it was";
    EXPECT_NEAR(BarOf(original.Key)->StartAt(), data::RoundUpToQuarterHour(original.Start), 1e-6);
}

TEST_F(TimeBlocksPendingTest, AWaitingPieceIsAmongTheTasksOfItsResource)
{
    InsertAndFindPiece();
    ASSERT_NE(piece.Key, 0);
    ClickTab(TMainScreen::SelectPage);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 1000));
    ClickRow(Query()->findChild<QTableView*>(QStringLiteral("CrewsGrid")), ResourceName(piece.Resource));
    auto* restrict = Query()->findChild<controls::TFcCheckBox*>(QStringLiteral("RestrictTasksToCrew"));
    ASSERT_NE(restrict, nullptr);
    QTest::mouseClick(restrict, Qt::LeftButton, {}, restrict->rect().center());
    ASSERT_TRUE(restrict->Checked());

    // The tasks grid lists the piece beside the task it was split from.
    auto* tasks = Query()->findChild<QTableView*>(QStringLiteral("TasksGrid"));
    ASSERT_NE(tasks, nullptr);
    int named = 0;
    for (int row = 0; row < tasks->model()->rowCount(); ++row)
        named += data::TrimBlanks(tasks->model()->index(row, 0).data().toString().toStdString())
            == piece.Description;
    EXPECT_EQ(named, 2) << piece.Description;

    // The chart built for the restriction shows it too.
    ClickTab(TMainScreen::SchedulePage);
    ASSERT_TRUE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);
    EXPECT_NE(BarOf(original.Key), nullptr);
    EXPECT_NE(BarOf(piece.Key), nullptr);
}

TEST_F(TimeBlocksPendingTest, AWaitingPieceShowsItsResourceWhenResourcesAreShownByTask)
{
    InsertAndFindPiece();
    ASSERT_NE(piece.Key, 0);
    ClickTab(TMainScreen::SelectPage);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 1000));
    ClickRow(Query()->findChild<QTableView*>(QStringLiteral("CustomerGrid")), piece.Customer);
    auto* byTask = Query()->findChild<controls::TFcRadioButton*>(QStringLiteral("ResourceDisplayByTask"));
    ASSERT_NE(byTask, nullptr);
    QTest::mouseClick(byTask, Qt::LeftButton, {}, byTask->rect().center());
    ASSERT_TRUE(byTask->Checked());

    ASSERT_TRUE(ClickPieceRow().isValid());

    auto* crews = Query()->findChild<QTableView*>(QStringLiteral("CrewsGrid"));
    std::vector<std::string> shown;
    for (int row = 0; row < crews->model()->rowCount(); ++row)
        shown.push_back(data::TrimBlanks(crews->model()->index(row, 0).data().toString().toStdString()));
    EXPECT_EQ(shown, std::vector<std::string>{ResourceName(piece.Resource)});
    EXPECT_EQ(Query()->findChild<QLabel*>(QStringLiteral("CrewsLabel"))->text().toStdString(),
              "Resources assigned to " + piece.Description);
}

TEST_F(TimeBlocksPendingTest, TheResourceSummaryListsAWaitingPieceUnderItsResource)
{
    InsertAndFindPiece();
    ASSERT_NE(piece.Key, 0);
    ClickPiecesCustomer();
    ClickTab(TMainScreen::SchedulePage);
    ASSERT_TRUE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);

    testing::PressButton(Page()->PrintPreviewButton());
    reports::TPrintPreview* dialog = window.Features().Printing->Dialog();
    ASSERT_NE(dialog, nullptr);
    auto* summary = dialog->findChild<controls::TFcRadioButton*>(QStringLiteral("ResourceSummaryItem"));
    ASSERT_NE(summary, nullptr);
    if (summary->window()->isActiveWindow()) {
        QTest::mouseClick(summary, Qt::LeftButton, {}, summary->rect().center());
    } else {
        summary->SetChecked(true);
        summary->Click();
    }
    ASSERT_EQ(dialog->ChartTypeIndex(), reports::ResourceSummary);
    const reports::PdfResult pdf = dialog->ChosenReportPdf();
    dialog->close();
    ASSERT_TRUE(pdf.Ok()) << pdf.Message.toStdString();
    // The piece reads as the task it was split from: both are listed.
    const QString text = reports::testing::ReadPdf(pdf.Pdf).Text;
    EXPECT_EQ(text.count(QString::fromStdString(piece.Description)), 2) << text.toStdString();
}

TEST_F(TimeBlocksPendingTest, AWaitingPieceGivenAnotherResourceReachesTheSharedFolderWithIt)
{
    InsertAndFindPiece();
    ASSERT_NE(piece.Key, 0);
    // A resource with no task that the piece's span would overlap.
    std::set<std::int32_t> busy{piece.Resource};
    for (const Item& t : WorkingTasks())
        if (t.Start < piece.End && piece.Start < t.End)
            busy.insert(t.Resource);
    std::int32_t other = 0;
    ReadTable(window.Session().State.ScheduleFolder, "crews.dbf", [&](db::Table& t) {
        if (other == 0 && busy.count(t.fieldByName("CREWID").asInteger()) == 0)
            other = t.fieldByName("CREWID").asInteger();
    });
    ASSERT_NE(other, 0);

    ClickPiecesCustomer();
    ASSERT_TRUE(ClickPieceRow().isValid());

    // A double click on the other resource makes it the piece's resource.
    auto* crews = Query()->findChild<QTableView*>(QStringLiteral("CrewsGrid"));
    ClickRow(crews, ResourceName(other));
    const QPoint at = crews->visualRect(crews->currentIndex()).center();
    QTest::mouseDClick(crews->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(window.StatusText(1).toStdString(), ResourceName(other) + " assigned to " + piece.Description);

    InsertTimerRunsOut();
    std::vector<std::int32_t> resources;
    for (const AssignmentRow& row : Assignments())
        if (row.Item == piece.Key)
            resources.push_back(row.Resource);
    EXPECT_EQ(resources, std::vector<std::int32_t>{other});
    std::int32_t primary = 0;
    ReadTable(window.Session().State.ScheduleFolder, "ICharts.DBF", [&](db::Table& t) {
        if (t.fieldByName("CHARTSID").asInteger() == piece.Key)
            primary = t.fieldByName("CREWID").asInteger();
    });
    EXPECT_EQ(primary, other);
}

TEST_F(TimeBlocksPendingTest, ResetRateOfAWaitingPieceTakesItsResourcesRate)
{
    // Every resource at 45.00 an hour.
    const double rate = 45;
    db::Table& resources = window.Session().Data().CrewsTable2;
    resources.refresh();
    for (resources.first(); !resources.eof(); resources.next()) {
        resources.edit();
        resources.fieldByName("RATE").setAsFloat(rate);
        resources.post();
    }
    InsertAndFindPiece();
    ASSERT_NE(piece.Key, 0);

    ClickPiecesCustomer();
    const QModelIndex pieceRow = ClickPieceRow();
    ASSERT_TRUE(pieceRow.isValid());
    auto* tasks = Query()->findChild<QTableView*>(QStringLiteral("TasksGrid"));
    // The piece opened in the task editor, its rate reset from its resources.
    QTest::mouseDClick(tasks->viewport(), Qt::LeftButton, {}, tasks->visualRect(pieceRow).center());
    QWidget* editor = window.Features().Editor->Editor();
    ASSERT_TRUE(editor->isVisible());
    testing::PressButton(editor->findChild<controls::TFcBitBtn*>(QStringLiteral("ResetRate")));
    auto* field = editor->findChild<QLineEdit*>(QStringLiteral("HourlyRate"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text().toStdString(), QString::number(rate, 'f', 2).toStdString());
    editor->close();
}

// Remove time on the block still waiting takes the insert back: the pieces
// go, and so do their waiting rows; a task may then move where a piece was.
TEST_F(TimeBlocksPendingTest, AnInsertTakenBackLeavesNoWaitingRowBehind)
{
    InsertAndFindPiece();
    ASSERT_NE(piece.Key, 0);
    testing::PressButton(Page()->RemoveSpace());
    EXPECT_FALSE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);
    EXPECT_TRUE(window.Session().Data().HeldAssignmentRows.Empty());
    for (const Item& t : WorkingTasks())
        EXPECT_NE(t.Key, piece.Key) << "the piece is gone";
    EXPECT_TRUE(Orphans().empty());
    for (const AssignmentRow& row : Assignments())
        EXPECT_NE(row.Item, piece.Key);
}

// The insert worked through its window as a user works it, in the forms each
// locale shows, with the tables read by another program (python3-dbfread)
// while the insert waits for its timer and after: every assignment row
// names an item the shared schedule holds at every moment.
struct TypedInsert {
    const char* Locale;
    const char* Date;  // Tuesday 8 December 2026
    const char* Time;  // 8:00
};

class TimeBlocksTypedTest : public TimeBlocksSharedTest, public ::testing::WithParamInterface<TypedInsert> {
protected:
    template <typename T>
    static T* Child(QWidget* dialog, const char* name)
    {
        T* widget = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // A click on the choice's own rectangle; it takes the press though the
    // offscreen platform leaves the main window active behind the dialog.
    static void Click(controls::TFcRadioButton* choice)
    {
        QTest::mouseClick(choice, Qt::LeftButton, {}, choice->rect().center());
        EXPECT_TRUE(choice->Checked()) << choice->objectName().toStdString();
    }
    // Clicks into the field, selects what it holds, types over it and leaves it.
    static void TypeInto(QWidget* field, const char* text)
    {
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::fromUtf8(text));
        QTest::keyClick(field, Qt::Key_Tab);
    }

    // "Insert time" pressed on the page, one day from the typed start, every
    // resource (or the one the choice whose names); what the main window's
    // status bar says afterwards.
    std::string InsertTypedAt(const char* date, const char* time, const char* whose = "AllResources")
    {
        tasks::TInsertSlot* dialog = window.Features().TimeBlocks->InsertSlot();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 10000)) << "the main window made active";
        tw::testing::ModalAnswers answer("the insert time dialog", [&](QWidget* modal) {
            if (modal != dialog)
                return;
            Click(Child<controls::TFcRadioButton>(dialog, "PeriodDays"));
            TypeInto(Child<QLineEdit>(dialog, "SlotLength"), "1");
            TypeInto(Child<QDateEdit>(dialog, "SlotStartDate"), date);
            TypeInto(Child<QTimeEdit>(dialog, "SlotStartTime"), time);
            Click(Child<controls::TFcRadioButton>(dialog, whose));
            auto* ok = Child<controls::TFcBitBtn>(dialog, "Ok");
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        });
        testing::PressButton(Page()->InsertSpace());
        EXPECT_EQ(answer.Answers(), 1);
        EXPECT_FALSE(dialog->isVisible());
        return window.StatusText(0).toStdString();
    }
    // The starts of the working copy's tasks, by key.
    std::map<std::int32_t, double> Starts()
    {
        std::map<std::int32_t, double> starts;
        ReadTable(window.Session().State.ProgramFolder, "Charts.DBF", [&](db::Table& t) {
            if (!t.fieldByName("JOB").asBoolean())
                starts[t.fieldByName("CHARTSID").asInteger()] = t.fieldByName("SD").asFloat();
        });
        return starts;
    }

    // "Insert time" pressed on the page, one day from the typed start, every resource.
    void InsertTyped(const TypedInsert& typed)
    {
        tasks::TInsertSlot* dialog = window.Features().TimeBlocks->InsertSlot();
        bool worked = false;
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 1000));
        QTimer::singleShot(0, [&] {
            if (!dialog->isVisible())
                return;
            Click(Child<controls::TFcRadioButton>(dialog, "PeriodDays"));
            TypeInto(Child<QLineEdit>(dialog, "SlotLength"), "1");
            TypeInto(Child<QDateEdit>(dialog, "SlotStartDate"), typed.Date);
            TypeInto(Child<QTimeEdit>(dialog, "SlotStartTime"), typed.Time);
            Click(Child<controls::TFcRadioButton>(dialog, "AllResources"));
            EXPECT_EQ(dialog->Controls.Start(), Day(8, 8)) << "typed " << typed.Date << " " << typed.Time;
            worked = true;
            auto* ok = Child<controls::TFcBitBtn>(dialog, "Ok");
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        });
        testing::PressButton(Page()->InsertSpace());
        ASSERT_TRUE(worked);
        ASSERT_FALSE(dialog->isVisible());
    }

    // Assignment rows whose item ICharts.DBF lacks, as python3-dbfread finds them.
    std::string OrphansByDbfRead()
    {
        const std::string folder = window.Session().State.ScheduleFolder;
        QTemporaryDir scripts;
        const std::string script = scripts.filePath("orphans.py").toStdString();
        std::ofstream(script) << R"(
import sys, os
from dbfread import DBF
f = sys.argv[1]
def table(name):
    return os.path.join(f, [n for n in os.listdir(f) if n.lower() == name][0])
items = set(int(r['CHARTSID']) for r in DBF(table('icharts.dbf')))
rows = [int(r['CHARTSID']) for r in DBF(table('icrews.dbf'))]
print('rows %d' % len(rows))
for k in rows:
    if k not in items:
        print('orphan %d' % k)
)";
        const std::string cmd = "/usr/bin/python3 " + script + " " + folder + " 2>&1";
        return tw::testing::CommandOutput(cmd);
    }
    static std::string RowsOnly(std::size_t rows) { return "rows " + std::to_string(rows) + "\n"; }
};

TEST_P(TimeBlocksTypedTest, AssignmentRowsOfSplitPiecesReachTheSharedFolderWithTheirItems)
{
    locale::PinLocale(GetParam().Locale);
    const std::size_t rowsBefore = Assignments().size();
    ASSERT_EQ(OrphansByDbfRead(), RowsOnly(rowsBefore));
    const std::map<std::int32_t, bool> sharedBefore = Shared();

    InsertTyped(GetParam());
    ASSERT_TRUE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);
    ASSERT_GT(Working().size(), sharedBefore.size()) << "the insert split a task";
    // The pieces reach the shared folder at once, each with its row; the
    // timer only ends the undo and writes nothing.
    const std::size_t piecesRows = Working().size() - sharedBefore.size();
    EXPECT_EQ(Shared().size(), Working().size());
    EXPECT_EQ(OrphansByDbfRead(), RowsOnly(rowsBefore + piecesRows));

    InsertTimerRunsOut();
    EXPECT_EQ(Shared().size(), Working().size());
    EXPECT_EQ(OrphansByDbfRead(), RowsOnly(rowsBefore + piecesRows));
}

// The note of the blocks this desk inserted, by which Remove time takes one
// back exactly after a restart, is kept beside the working copy. The working
// copy is named by its database, and the note went to whatever folder the
// program was started from: a user's home, or one the program cannot write.
TEST_P(TimeBlocksTypedTest, TheNoteOfAnInsertIsKeptBesideTheWorkingCopy)
{
    locale::PinLocale(GetParam().Locale);
    QTemporaryDir startedIn;
    struct StartedIn {
        explicit StartedIn(const QString& folder) : was(QDir::currentPath()) { QDir::setCurrent(folder); }
        ~StartedIn() { QDir::setCurrent(was); }
        QString was;
    } started(startedIn.path());
    ASSERT_EQ(QDir::currentPath(), QDir(startedIn.path()).canonicalPath());

    InsertTyped(GetParam());
    InsertTimerRunsOut();
    const QString programFolder = QString::fromStdString(window.Session().State.ProgramFolder);
    EXPECT_TRUE(QFile::exists(programFolder + "/Inserted.txt")) << programFolder.toStdString();
    EXPECT_EQ(QDir(startedIn.path()).entryList(QDir::Files).join(", ").toStdString(), "")
        << "in the folder it was started from";
}

// On a narrow main window the reason an insert for one crew pushed nothing
// back still stands whole in the first status pane: the pane beside it gives
// up what its own text does not need.
TEST_P(TimeBlocksTypedTest, TheReasonOfAnInsertStandsWholeOnANarrowWindow)
{
    locale::PinLocale(GetParam().Locale);
    const bool german = std::string(GetParam().Locale) == "de_DE";
    window.resize(800, 600);  // as narrow as the window goes
    QTest::qWait(20);
    const char* sunday = german ? "13.12.2026" : "12/13/2026";
    InsertTypedAt(sunday, GetParam().Time, "SelectedResourceOnly");
    const std::string said = InsertTypedAt(sunday, GetParam().Time, "SelectedResourceOnly");
    EXPECT_EQ(said.rfind("Nothing was pushed back: no task of ", 0), 0u) << said;
    EXPECT_FALSE(window.StatusBar()->Pane(0)->CaptionCut())
        << "\"" << said << "\" cut in a pane " << window.StatusBar()->Pane(0)->width() << " px wide";
    EXPECT_FALSE(window.StatusBar()->Pane(1)->CaptionCut())
        << "\"" << window.StatusText(1).toStdString() << "\" cut";
}

// After an insert of time the next new task starts in the inserted block,
// in its unit, as long as the working time the block holds (a day inserted
// is one working day, not 24 working hours): that one only. The tasks after
// it start as any new task does, an hour long, in Hours.
TEST_P(TimeBlocksTypedTest, OnlyTheNextNewTaskStartsInTheInsertedBlock)
{
    locale::PinLocale(GetParam().Locale);
    InsertTyped(GetParam());
    ClickTab(TMainScreen::SelectPage);
    tasks::TAddTask* editor = window.Features().Editor->Editor();
    struct Shown {
        QDate Date;
        QTime Time;
        QString Length;
        bool InDays = false;
    };
    // "+" under Tasks; what the editor shows; its Cancel.
    const auto openNewTask = [&] {
        auto* navigator =
            window.Features().Query->Page()->findChild<controls::TFcDBNavigator*>(QStringLiteral("TasksNavigator"));
        QWidget* insert = navigator->Button(controls::nbInsert);
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 2000)) << "the main window made active";
        QTest::mouseClick(insert, Qt::LeftButton, {}, insert->rect().center());
        EXPECT_TRUE(editor->isVisible());
        Shown shown{Child<QDateEdit>(editor, "TaskStartDate")->date(),
                    Child<QTimeEdit>(editor, "TaskStartTime")->time(), Child<QLineEdit>(editor, "TaskLength")->text(),
                    Child<controls::TFcRadioButton>(editor, "PeriodPanel1")->Checked()};
        testing::PressButton(Child<controls::TFcBitBtn>(editor, "Cancel"));
        EXPECT_FALSE(editor->isVisible());
        return shown;
    };
    const Shown first = openNewTask();
    EXPECT_EQ(first.Date, QDate(2026, 12, 8));
    EXPECT_EQ(first.Time, QTime(8, 0));
    EXPECT_TRUE(first.InDays);
    EXPECT_EQ(first.Length.toStdString(), std::string(GetParam().Locale) == "de_DE" ? "1,0" : "1.0");
    for (int opening = 2; opening <= 3; ++opening) {
        SCOPED_TRACE("new task " + std::to_string(opening));
        const Shown later = openNewTask();
        EXPECT_FALSE(later.Date == first.Date && later.Time == first.Time) << "again at the block's start";
        EXPECT_FALSE(later.InDays);
        EXPECT_EQ(later.Length.toStdString(), "1");
    }
}

// What "Insert time" shows as it opens: the start time in the locale's
// short form, as every other window writes times, and the status naming the
// resource whose time is pushed back.
TEST_P(TimeBlocksTypedTest, InsertTimeShowsTheLocalesTimeAndTheResourcesName)
{
    locale::PinLocale(GetParam().Locale);
    tasks::TInsertSlot* dialog = window.Features().TimeBlocks->InsertSlot();
    QString shownTime, status, allStatus;
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 1000));
    QTimer::singleShot(0, [&] {
        if (!dialog->isVisible())
            return;
        shownTime = Child<QTimeEdit>(dialog, "SlotStartTime")->findChild<QLineEdit*>()->text();
        status = dialog->Controls.StatusBar->PanelText(0);
        if (const char* folder = std::getenv("TARNWICK_SCREENSHOTS"))
            dialog->grab().save(QString::fromLocal8Bit(folder) + "/insert-time-" + GetParam().Locale + ".png");
        Click(Child<controls::TFcRadioButton>(dialog, "AllResources"));
        allStatus = dialog->Controls.StatusBar->PanelText(0);
        auto* cancel = Child<controls::TFcBitBtn>(dialog, "Cancel");
        QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    });
    testing::PressButton(Page()->InsertSpace());
    EXPECT_EQ(shownTime.toStdString(), GetParam().Time);
    EXPECT_EQ(status, "Push back the tasks of Ann's crew");
    EXPECT_EQ(allStatus, "Push back all resources");
}

// Time inserted after the last task of the resource moves nothing; the
// main window's status bar says so instead of the dialog just closing.
TEST_P(TimeBlocksTypedTest, AnInsertThatMovesNothingSaysWhy)
{
    locale::PinLocale(GetParam().Locale);
    const bool german = std::string(GetParam().Locale) == "de_DE";
    tasks::TInsertSlot* dialog = window.Features().TimeBlocks->InsertSlot();
    const std::map<std::int32_t, bool> before = Working();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 1000));
    bool worked = false;
    QTimer::singleShot(0, [&] {
        if (!dialog->isVisible())
            return;
        TypeInto(Child<QDateEdit>(dialog, "SlotStartDate"), german ? "30.12.2030" : "12/30/2030");
        TypeInto(Child<QTimeEdit>(dialog, "SlotStartTime"), GetParam().Time);
        worked = true;
        auto* ok = Child<controls::TFcBitBtn>(dialog, "Ok");
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    });
    testing::PressButton(Page()->InsertSpace());
    ASSERT_TRUE(worked);
    EXPECT_EQ(Working(), before);
    EXPECT_FALSE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);
    const std::string when = german ? "30.12.2030 08:00" : "12/30/2030 8:00 AM";
    EXPECT_EQ(window.StatusText(0).toStdString(),
              "Nothing was pushed back: no task of Ann's crew runs at or after " + when);
}

// An insert that pushes nothing back says why, truly: a block that no task
// meets moves nothing after it, however many tasks follow; a block without
// working time, such as a Sunday, costs the later tasks nothing.
TEST_P(TimeBlocksTypedTest, AnInsertThatPushesNothingBackSaysTheTrueReason)
{
    locale::PinLocale(GetParam().Locale);
    const bool german = std::string(GetParam().Locale) == "de_DE";
    struct Case {
        const char* what;
        const char* date;
        const char* time;
        std::string status;  // the main window's status afterwards
        bool laterMove;      // the tasks after the block start later
    };
    const std::string sunday = german ? "13.12.2026 08:00 to 14.12.2026 08:00"
                                      : "12/13/2026 8:00 AM to 12/14/2026 8:00 AM";
    const std::string saturday = german ? "12.12.2026 08:00 to 13.12.2026 08:00"
                                        : "12/12/2026 8:00 AM to 12/13/2026 8:00 AM";
    const Case cases[] = {
        {"a Sunday the weekend's tasks run over", german ? "13.12.2026" : "12/13/2026", GetParam().Time,
         "Nothing was pushed back: " + sunday + " holds no working time", false},
        {"the same Sunday again: no task meets it", german ? "13.12.2026" : "12/13/2026", GetParam().Time,
         "Nothing was pushed back: no task runs from " + sunday, false},
        {"the Saturday before: the weekend's first pieces split again", german ? "12.12.2026" : "12/12/2026",
         GetParam().Time, "Nothing was pushed back: " + saturday + " holds no working time", false},
        // The reason of the insert before is gone.
        {"a working day before every task", GetParam().Date, GetParam().Time, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::map<std::int32_t, double> before = Starts();
        const double blockEnd = Day(14, 8);
        EXPECT_EQ(InsertTypedAt(c.date, c.time), c.status);
        EXPECT_FALSE(window.StatusBar()->Pane(0)->CaptionCut()) << "the status cut at its panel's edge";
        const std::map<std::int32_t, double> after = Starts();
        int later = 0, moved = 0;
        for (const auto& [key, start] : before) {
            if (start < blockEnd || !after.count(key))
                continue;
            ++later;
            moved += after.at(key) > start + 1e-6 ? 1 : 0;
        }
        EXPECT_GT(later, 0) << "tasks follow the block";
        EXPECT_EQ(moved > 0, c.laterMove) << moved << " of " << later << " later tasks moved";
    }
}

// One crew's Tuesday on a day of 8:00 to 5:00 with lunch from 12:00: two hours inserted at 10:00, where
// the flue check starts, push the radiator move over the night to Wednesday 8:00 and the tank swap
// after it; once the insert is final, two hours removed at the same place put every task back where
// it was, as python3-dbfread reads the shared schedule, and no task of the crew ever lies on another.
class InsertThenRemoveTypedTest : public TimeBlocksTypedTest {
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        LunchCalendar();
        crew = examples::AddSampleResource(window, "Hearth crew");
        for (const examples::SampleTask& task : {
                 examples::SampleTask{"Dunmore", "Heating", "Boiler service", Day(8, 8), 2},
                 examples::SampleTask{"Dunmore", "Heating", "Flue check", Day(8, 10), 1},
                 examples::SampleTask{"Dunmore", "Heating", "Heat pump install", Day(8, 13), 2},
                 examples::SampleTask{"Dunmore", "Heating", "Radiator move", Day(8, 15), 1},
                 examples::SampleTask{"Dunmore", "Heating", "Tank swap", Day(9, 8), 4},
             })
            ASSERT_NE(examples::AddSampleTask(window, crew, task), 0) << task.Description;
        ShowOn(TMainScreen::SchedulePage);
        window.Features().Visualize->BuildChart(true);
    }
    std::int32_t crew = 0;  // the hearth crew
    std::int32_t flue = 0;  // the flue crew, once it is added

    // Every resource works 8:00 to 5:00 with lunch from 12:00 to 1:00.
    void LunchCalendar()
    {
        db::Table& calendars = window.Session().Data().CalendarTable;
        schedule::CalendarRecord day;
        day.START1 = EncodeTime(8, 0, 0, 0);
        day.END1 = EncodeTime(17, 0, 0, 0);
        day.DAY2 = true;
        day.START2 = EncodeTime(12, 0, 0, 0);
        day.END2 = EncodeTime(13, 0, 0, 0);
        if (calendars.locate("CREWID", db::Value(0.0))) {
            day.WORKID = calendars.fieldByName("WORKID").asFloat();
            calendars.edit();
        } else {
            day.WORKID = 1;
            calendars.append();
        }
        schedule::SaveWorkCalendar(calendars, day);
        calendars.post();
    }

    // "Insert time" or "Remove time" pressed on the page: two hours from Tuesday 10:00, typed in
    // the locale's forms, for the selected resource.
    // With a refusal expected, the dialog's status after OK, read while it stays open, and Cancel.
    enum class Refusal { None, Expected };
    std::string TwoHoursAtTen(controls::TFcBitBtn* button, QWidget* dialog, Refusal refusal = Refusal::None)
    {
        return TypedBlock(button, dialog, "2", GetParam().Time, "SelectedResourceOnly", refusal);
    }
    // The same with the block's length in hours, its start time on Tuesday and the choice of resources.
    // `shown` takes the dialog's status as it stands before OK.
    std::string TypedBlock(controls::TFcBitBtn* button, QWidget* dialog, const char* hours, const char* time,
                           const char* resources, Refusal refusal, std::string* shown = nullptr)
    {
        std::string refused;
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 10000)) << "the main window made active";
        tw::testing::ModalAnswers answer("the time block dialog", [&](QWidget* modal) {
            if (modal != dialog)
                return;
            Click(Child<controls::TFcRadioButton>(dialog, "PeriodHours"));
            TypeInto(Child<QLineEdit>(dialog, "SlotLength"), hours);
            TypeInto(Child<QDateEdit>(dialog, "SlotStartDate"), GetParam().Date);
            TypeInto(Child<QTimeEdit>(dialog, "SlotStartTime"), time);
            Click(Child<controls::TFcRadioButton>(dialog, resources));
            if (shown != nullptr)
                *shown = dialog->findChild<controls::TFcStatusBar*>()->PanelText(0).toStdString();
            auto* ok = Child<controls::TFcBitBtn>(dialog, "Ok");
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
            if (refusal == Refusal::None)
                return;
            ASSERT_TRUE(dialog->isVisible()) << "the refusal keeps the dialog open";
            const auto* bar = dialog->findChild<controls::TFcStatusBar*>();
            refused = bar->PanelText(0).toStdString();
            EXPECT_LT(bar->fontMetrics().horizontalAdvance(bar->PanelText(0)), bar->width())
                << "the refusal is shown whole";
            auto* cancel = Child<controls::TFcBitBtn>(dialog, "Cancel");
            QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
        });
        testing::PressButton(button);
        EXPECT_EQ(answer.Answers(), 1);
        const auto* status = dialog->findChild<controls::TFcStatusBar*>();
        EXPECT_FALSE(dialog->isVisible()) << (status ? status->PanelText(0).toStdString() : std::string());
        return refused;
    }

    // The flue crew sweeps the chimney for an hour from `at`, with the hearth crew assigned to help;
    // the user then picks the hearth crew in the resources grid of Add / Edit / Query.
    void HearthCrewHelpsSweepAt(TDateTime at)
    {
        flue = examples::AddSampleResource(window, "Flue crew");
        const std::int32_t sweep =
            examples::AddSampleTask(window, flue, {"Dunmore", "Heating", "Chimney sweep", at, 1});
        ASSERT_NE(sweep, 0);
        ASSERT_TRUE(AssignFurtherResource(sweep, crew));
        PickCrew("Hearth crew");
    }
    // The user picks the crew in the resources grid of Add / Edit / Query.
    void PickCrew(const char* name)
    {
        ClickTab(TMainScreen::SelectPage);
        QTableView* crews = window.Features().Query->Page()->CrewsGrid();
        int row = 0;
        while (row < crews->model()->rowCount() && crews->model()->index(row, 0).data().toString() != name)
            ++row;
        ASSERT_LT(row, crews->model()->rowCount());
        const QRect cell = crews->visualRect(crews->model()->index(row, 0));
        QTest::mouseClick(crews->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_EQ(crews->currentIndex().row(), row);
        ClickTab(TMainScreen::SchedulePage);
    }

    // The shared schedule's tasks as python3-dbfread reads them: one line each,
    // the description and its start and end on the quarter-hour grid, sorted.
    std::string SharedTasksByDbfRead()
    {
        return TasksByDbfRead(window.Session().State.ScheduleFolder, "icharts.dbf");
    }
    // The same of a schedule table in `folder`; then, from the assignment rows of the shared folder, a
    // line for every two tasks that one crew, primary or further, would work on at the same time.
    std::string TasksByDbfRead(const std::string& folder, const char* table)
    {
        QTemporaryDir scripts;
        const std::string script = scripts.filePath("tasks.py").toStdString();
        std::ofstream(script) << R"(
import sys, os, datetime
from dbfread import DBF
def table(f, name):
    return os.path.join(f, [n for n in os.listdir(f) if n.lower() == name][0])
f, name, shared = sys.argv[1], sys.argv[2], sys.argv[3]
base = datetime.datetime(1899, 12, 30)
def grid(days):
    return -(-round(days * 1440) // 15)
def at(days):
    return (base + datetime.timedelta(minutes=grid(days) * 15)).strftime('%a %H:%M')
tasks = [r for r in DBF(table(f, name)) if not r['JOB']]
for line in sorted('%s %s-%s' % (r['DESC'].strip(), at(r['SD']), at(r['ED'])) for r in tasks):
    print(line)
crews = {int(r['CREWID']): r['DESC'].strip() for r in DBF(table(shared, 'crews.dbf'))}
works = {int(r['CHARTSID']): {int(r['CREWID'])} for r in tasks}
for row in DBF(table(shared, 'icrews.dbf')):
    if not row['JOB'] and int(row['CHARTSID']) in works:
        works[int(row['CHARTSID'])].add(int(row['CREWID']))
for x in tasks:
    for y in tasks:
        if x['DESC'] < y['DESC'] and grid(x['SD']) < grid(y['ED']) and grid(y['SD']) < grid(x['ED']):
            for c in sorted(works[int(x['CHARTSID'])] & works[int(y['CHARTSID'])]):
                print('%s on %s and %s at once' % (crews.get(c, c), x['DESC'].strip(), y['DESC'].strip()))
)";
        return tw::testing::CommandOutput("/usr/bin/python3 " + script + " " + folder + " " + table + " "
                                          + window.Session().State.ScheduleFolder + " 2>&1");
    }
};

TEST_P(InsertThenRemoveTypedTest, RemovingTheInsertedHoursPutsEveryTaskBack)
{
    locale::PinLocale(GetParam().Locale);
    const std::string before = SharedTasksByDbfRead();
    ASSERT_EQ(before,
              "Boiler service Tue 08:00-Tue 10:00\n"
              "Flue check Tue 10:00-Tue 11:00\n"
              "Heat pump install Tue 13:00-Tue 15:00\n"
              "Radiator move Tue 15:00-Tue 16:00\n"
              "Tank swap Wed 08:00-Wed 12:00\n");

    ASSERT_NO_FATAL_FAILURE(TwoHoursAtTen(Page()->InsertSpace(), window.Features().TimeBlocks->InsertSlot()));
    ASSERT_TRUE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);
    InsertTimerRunsOut();
    EXPECT_EQ(SharedTasksByDbfRead(),
              "Boiler service Tue 08:00-Tue 10:00\n"
              "Flue check Tue 13:00-Tue 14:00\n"
              "Heat pump install Tue 15:00-Tue 17:00\n"
              "Radiator move Wed 08:00-Wed 09:00\n"
              "Tank swap Wed 10:00-Wed 15:00\n");

    ASSERT_NO_FATAL_FAILURE(TwoHoursAtTen(Page()->RemoveSpace(), window.Features().TimeBlocks->RemoveSlot()));
    EXPECT_EQ(SharedTasksByDbfRead(), before);
}

// The flue crew sweeps the chimney on Tuesday from 11:00, with the hearth crew assigned to help. The
// hearth crew's own tasks leave 11:00 to 12:00 free, but the sweep it helps on is its time too: removing
// that hour would move its heat pump install onto the sweep, so the dialog stays open and says the crew
// is assigned then, whole, and nothing moves.
TEST_P(InsertThenRemoveTypedTest, RemovingTimeNeverPutsACrewOnTwoTasksAtOnce)
{
    locale::PinLocale(GetParam().Locale);
    ASSERT_NO_FATAL_FAILURE(HearthCrewHelpsSweepAt(Day(8, 11)));
    const std::string before = SharedTasksByDbfRead();

    tasks::TRemoveSlot* dialog = window.Features().TimeBlocks->RemoveSlot();
    const bool german = std::string(GetParam().Locale) == "de_DE";
    std::string status;
    int shown = 0, room = 0;
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000)) << "the main window made active";
    tw::testing::ModalAnswers answer("the remove time dialog", [&](QWidget* modal) {
        if (modal != dialog)
            return;
        Click(Child<controls::TFcRadioButton>(dialog, "PeriodHours"));
        TypeInto(Child<QLineEdit>(dialog, "SlotLength"), "1");
        TypeInto(Child<QDateEdit>(dialog, "SlotStartDate"), GetParam().Date);
        TypeInto(Child<QTimeEdit>(dialog, "SlotStartTime"), german ? "11:00" : "11:00 AM");
        Click(Child<controls::TFcRadioButton>(dialog, "SelectedResourceOnly"));
        auto* ok = Child<controls::TFcBitBtn>(dialog, "Ok");
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        ASSERT_TRUE(dialog->isVisible()) << "the refusal keeps the dialog open";
        status = dialog->Controls.StatusBar->PanelText(0).toStdString();
        shown = dialog->Controls.StatusBar->fontMetrics().horizontalAdvance(QString::fromStdString(status));
        room = dialog->Controls.StatusBar->width();
        if (const char* folder = std::getenv("TARNWICK_SCREENSHOTS"))
            dialog->grab().save(QString::fromLocal8Bit(folder) + "/remove-time-refused-" + GetParam().Locale
                                + ".png");
        auto* cancel = Child<controls::TFcBitBtn>(dialog, "Cancel");
        QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    });
    testing::PressButton(Page()->RemoveSpace());
    EXPECT_EQ(answer.Answers(), 1);
    EXPECT_EQ(status, "Hearth crew is assigned during this period");
    EXPECT_LT(shown, room) << "the status is shown whole";
    EXPECT_EQ(SharedTasksByDbfRead(), before);
}

// "Apply to selected resource only" works on the crew the user last pointed at: with no bar picked, the
// crew picked in the resources grid of Add / Edit / Query, and the tasks it only helps with move with its
// own; with a bar picked on the chart (a click on it), that bar's crew, and the dialog says so before OK.
// The working copy read back by python3-dbfread.
TEST_P(InsertThenRemoveTypedTest, InsertTimeForOneResourceTakesThePickedCrewAndWhatItHelpsWith)
{
    locale::PinLocale(GetParam().Locale);
    const bool german = std::string(GetParam().Locale) == "de_DE";
    ASSERT_NO_FATAL_FAILURE(HearthCrewHelpsSweepAt(Day(8, 11)));  // the hearth crew picked in the grid
    const std::int32_t liner =
        examples::AddSampleTask(window, flue, {"Dunmore", "Heating", "Flue liner", Day(9, 13), 1});
    ASSERT_NE(liner, 0);
    window.Features().Visualize->BuildChart(true);
    const auto working = [this] { return TasksByDbfRead(window.Session().State.ProgramFolder, "charts.dbf"); };
    const auto lineOf = [](const std::string& tasks, const std::string& task) {
        const std::size_t at = tasks.find(task + " ");
        return at == std::string::npos ? std::string() : tasks.substr(at, tasks.find('\n', at) - at);
    };

    // An hour from 11:00 for the hearth crew: the sweep it helps with starts the block, and moves its hour
    // (over lunch), ahead of the crew's own tasks.
    std::string shown;
    TypedBlock(Page()->InsertSpace(), window.Features().TimeBlocks->InsertSlot(), "1", german ? "11:00" : "11:00 AM",
               "SelectedResourceOnly", Refusal::None, &shown);
    EXPECT_EQ(shown, "Push back the tasks of Hearth crew");
    ASSERT_TRUE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);
    std::string tasks = working();
    EXPECT_EQ(lineOf(tasks, "Chimney sweep"), "Chimney sweep Tue 13:00-Tue 14:00") << tasks;
    EXPECT_EQ(lineOf(tasks, "Heat pump install"), "Heat pump install Tue 14:00-Tue 16:00") << tasks;
    EXPECT_EQ(lineOf(tasks, "Flue liner"), "Flue liner Wed 13:00-Wed 14:00") << tasks;
    EXPECT_EQ(tasks.find(" at once"), std::string::npos) << tasks;
    testing::PressButton(Page()->RemoveSpace());  // the waiting insert taken back
    ASSERT_FALSE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);

    // The flue liner's bar clicked on the chart: an hour from Wednesday 13:00 for its crew.
    chart::TResourceAllocation* bar = testing::BarOf(Page()->Logic().Chart, liner);
    ASSERT_NE(bar, nullptr);
    const chart::TRect row = bar->DisplayRect();
    QTest::mouseClick(Page()->RAC(), Qt::LeftButton, {},
                      QPoint(Page()->RAC()->DateTimeToX(Day(9, 13, 30)), (row.Top + row.Bottom) / 2));
    ASSERT_EQ(Page()->Logic().Chart.SelectedBar, bar);
    tasks::TInsertSlot* dialog = window.Features().TimeBlocks->InsertSlot();
    tw::testing::ModalAnswers answer("the insert time dialog", [&](QWidget* modal) {
        if (modal != dialog)
            return;
        Click(Child<controls::TFcRadioButton>(dialog, "PeriodHours"));
        TypeInto(Child<QLineEdit>(dialog, "SlotLength"), "1");
        TypeInto(Child<QDateEdit>(dialog, "SlotStartDate"), german ? "09.12.2026" : "12/9/2026");
        TypeInto(Child<QTimeEdit>(dialog, "SlotStartTime"), german ? "13:00" : "1:00 PM");
        Click(Child<controls::TFcRadioButton>(dialog, "SelectedResourceOnly"));
        shown = dialog->findChild<controls::TFcStatusBar*>()->PanelText(0).toStdString();
        auto* ok = Child<controls::TFcBitBtn>(dialog, "Ok");
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    });
    testing::PressButton(Page()->InsertSpace());
    EXPECT_EQ(answer.Answers(), 1);
    EXPECT_EQ(shown, "Push back the tasks of Flue crew");
    tasks = working();
    EXPECT_EQ(lineOf(tasks, "Flue liner"), "Flue liner Wed 14:00-Wed 15:00") << tasks;
    EXPECT_EQ(lineOf(tasks, "Tank swap"), "Tank swap Wed 08:00-Wed 12:00") << tasks;
}

// The crew a block for one resource is for is the one the user picked last, on the chart or in the
// resources list, whichever came last; the dialog names it, and its list lets the user take another
// before OK. The working copy read back by python3-dbfread.
TEST_P(InsertThenRemoveTypedTest, TheLastPickDecidesTheCrewAndTheDialogLetsTheUserChangeIt)
{
    locale::PinLocale(GetParam().Locale);
    const bool german = std::string(GetParam().Locale) == "de_DE";
    ASSERT_NO_FATAL_FAILURE(HearthCrewHelpsSweepAt(Day(8, 11)));
    const std::int32_t liner =
        examples::AddSampleTask(window, flue, {"Dunmore", "Heating", "Flue liner", Day(9, 13), 1});
    ASSERT_NE(liner, 0);
    window.Features().Visualize->BuildChart(true);
    const auto working = [this] { return TasksByDbfRead(window.Session().State.ProgramFolder, "charts.dbf"); };
    const auto lineOf = [](const std::string& tasks, const std::string& task) {
        const std::size_t at = tasks.find(task + " ");
        return at == std::string::npos ? std::string() : tasks.substr(at, tasks.find('\n', at) - at);
    };
    const auto clickLiner = [&] {
        chart::TResourceAllocation* bar = testing::BarOf(Page()->Logic().Chart, liner);
        ASSERT_NE(bar, nullptr);
        const chart::TRect row = bar->DisplayRect();
        QTest::mouseClick(Page()->RAC(), Qt::LeftButton, {},
                          QPoint(Page()->RAC()->DateTimeToX(Day(9, 13, 30)), (row.Top + row.Bottom) / 2));
        ASSERT_EQ(Page()->Logic().Chart.SelectedBar, bar);
    };

    // The flue liner's bar, then the hearth crew in the resources list: the hearth crew's hour from 11:00.
    ASSERT_NO_FATAL_FAILURE(clickLiner());
    ASSERT_NO_FATAL_FAILURE(PickCrew("Hearth crew"));
    std::string shown;
    TypedBlock(Page()->InsertSpace(), window.Features().TimeBlocks->InsertSlot(), "1", german ? "11:00" : "11:00 AM",
               "SelectedResourceOnly", Refusal::None, &shown);
    EXPECT_EQ(shown, "Push back the tasks of Hearth crew");
    std::string tasks = working();
    EXPECT_EQ(lineOf(tasks, "Chimney sweep"), "Chimney sweep Tue 13:00-Tue 14:00") << tasks;
    EXPECT_EQ(lineOf(tasks, "Flue liner"), "Flue liner Wed 13:00-Wed 14:00") << tasks;
    ASSERT_TRUE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);
    testing::PressButton(Page()->RemoveSpace());
    ASSERT_FALSE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);

    // The hearth crew in the list, then the liner's bar: the flue crew's, unless the user takes
    // the hearth crew in the dialog's list, by its name typed there.
    ASSERT_NO_FATAL_FAILURE(PickCrew("Hearth crew"));
    ClickTab(TMainScreen::SchedulePage);
    ASSERT_NO_FATAL_FAILURE(clickLiner());
    tasks::TInsertSlot* dialog = window.Features().TimeBlocks->InsertSlot();
    std::string named, changed;
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000)) << "the main window made active";
    tw::testing::ModalAnswers answer("the insert time dialog", [&](QWidget* modal) {
        if (modal != dialog)
            return;
        Click(Child<controls::TFcRadioButton>(dialog, "PeriodHours"));
        TypeInto(Child<QLineEdit>(dialog, "SlotLength"), "1");
        TypeInto(Child<QDateEdit>(dialog, "SlotStartDate"), GetParam().Date);
        TypeInto(Child<QTimeEdit>(dialog, "SlotStartTime"), german ? "11:00" : "11:00 AM");
        named = dialog->findChild<controls::TFcStatusBar*>()->PanelText(0).toStdString();
        auto* list = Child<QComboBox>(dialog, "SlotResource");
        if (list == nullptr) {
            auto* cancel = Child<controls::TFcBitBtn>(dialog, "Cancel");
            QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
            return;
        }
        QTest::mouseClick(list, Qt::LeftButton, {}, list->rect().center());
        if (QWidget* popup = list->view()->window(); popup->isVisible())
            QTest::keyClick(popup, Qt::Key_Escape);
        QTest::keyClicks(list, "Hearth");
        changed = dialog->findChild<controls::TFcStatusBar*>()->PanelText(0).toStdString();
        auto* ok = Child<controls::TFcBitBtn>(dialog, "Ok");
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    });
    testing::PressButton(Page()->InsertSpace());
    EXPECT_EQ(answer.Answers(), 1);
    EXPECT_EQ(named, "Push back the tasks of Flue crew");
    EXPECT_EQ(changed, "Push back the tasks of Hearth crew");
    tasks = working();
    EXPECT_EQ(lineOf(tasks, "Chimney sweep"), "Chimney sweep Tue 13:00-Tue 14:00") << tasks;
    EXPECT_EQ(lineOf(tasks, "Heat pump install"), "Heat pump install Tue 14:00-Tue 16:00") << tasks;
    EXPECT_EQ(lineOf(tasks, "Flue liner"), "Flue liner Wed 13:00-Wed 14:00") << tasks;
    EXPECT_EQ(tasks.find(" at once"), std::string::npos) << tasks;
}

// An hour and a half typed as the desk writes numbers ("1,5" on a German or French desk) or in the C
// form ("1.5") is an hour and a half, in Insert time and in Remove time, which takes the same block back;
// a length that is no number is refused in words naming what was typed, and nothing moves.
class TypedLengthTest : public InsertThenRemoveTypedTest {};

TEST_P(TypedLengthTest, ALengthIsReadAsTheDeskWritesItOrRefusedInWords)
{
    locale::PinLocale(GetParam().Locale);
    const bool english = std::string(GetParam().Locale) == "en_US";
    const std::string before = SharedTasksByDbfRead();
    const auto lineOf = [](const std::string& tasks, const std::string& task) {
        const std::size_t at = tasks.find(task + " ");
        return at == std::string::npos ? std::string() : tasks.substr(at, tasks.find('\n', at) - at);
    };
    for (const char* typed : {english ? "1.5" : "1,5", "1.5"}) {
        SCOPED_TRACE(typed);
        TypedBlock(Page()->InsertSpace(), window.Features().TimeBlocks->InsertSlot(), typed, GetParam().Time,
                   "SelectedResourceOnly", Refusal::None);
        ASSERT_TRUE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);
        InsertTimerRunsOut();
        const std::string moved = SharedTasksByDbfRead();
        EXPECT_EQ(lineOf(moved, "Flue check"), "Flue check Tue 11:30-Tue 13:30") << moved;
        TypedBlock(Page()->RemoveSpace(), window.Features().TimeBlocks->RemoveSlot(), typed, GetParam().Time,
                   "SelectedResourceOnly", Refusal::None);
        EXPECT_EQ(SharedTasksByDbfRead(), before);
    }
    const std::string example = english ? "1.5" : "1,5";
    for (QWidget* dialog : std::initializer_list<QWidget*>{window.Features().TimeBlocks->InsertSlot(),
                                                            window.Features().TimeBlocks->RemoveSlot()}) {
        controls::TFcBitBtn* button = dialog == window.Features().TimeBlocks->InsertSlot() ? Page()->InsertSpace()
                                                                                           : Page()->RemoveSpace();
        EXPECT_EQ(TypedBlock(button, dialog, "1x5", GetParam().Time, "SelectedResourceOnly", Refusal::Expected),
                  "'1x5' is not a length: enter a number above 0, such as " + example);
        EXPECT_EQ(SharedTasksByDbfRead(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, TypedLengthTest,
                         ::testing::Values(TypedInsert{"en_US", "12/8/2026", "10:00 AM"},
                                           TypedInsert{"de_DE", "08.12.2026", "10:00"},
                                           TypedInsert{"fr_FR", "08/12/2026", "10:00"}),
                         [](const ::testing::TestParamInfo<TypedInsert>& info) {
                             return std::string(info.param.Locale);
                         });

// Tuesday on a day of 8:00 to 5:00 with lunch from 12:00: the gutter crew clears the gutters from 11:00;
// the roof crew surveys from 9:00 to 11:00, repairs the ridge until 12:00 and fits the flashing from
// 1:00; the flue crew sweeps the chimney from 2:00 with the roof crew's help. Blocks of time typed into
// "Insert time" as a user does: each insert lays every crew's moved tasks one after another in their
// old order, the primary crew's and the helping crew's alike, in the working copy and, once the timer
// has run out, in the shared schedule, as python3-dbfread reads them; a crew chosen alone takes the
// tasks it helps with along.
class InsertTimeLaysCrewsTest : public InsertThenRemoveTypedTest {
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        LunchCalendar();
        const std::int32_t gutter = examples::AddSampleResource(window, "Gutter crew");
        const std::int32_t roof = examples::AddSampleResource(window, "Roof crew");
        const std::int32_t flue = examples::AddSampleResource(window, "Flue crew");
        const struct {
            std::int32_t crew;
            examples::SampleTask task;
        } tasks[] = {
            {gutter, {"Dunmore", "Roof", "Gutter clear", Day(8, 11), 1}},
            {roof, {"Dunmore", "Roof", "Roof survey", Day(8, 9), 2}},
            {roof, {"Dunmore", "Roof", "Ridge repair", Day(8, 11), 1}},
            {roof, {"Dunmore", "Roof", "Flashing", Day(8, 13), 1}},
            {flue, {"Dunmore", "Roof", "Chimney sweep", Day(8, 14), 1}},
        };
        for (const auto& [crew, task] : tasks) {
            const std::int32_t key = examples::AddSampleTask(window, crew, task);
            ASSERT_NE(key, 0) << task.Description;
            if (task.Description == "Chimney sweep") {
                ASSERT_TRUE(AssignFurtherResource(key, roof));
            }
        }
        ShowOn(TMainScreen::SchedulePage);
        window.Features().Visualize->BuildChart(true);
    }
    std::string WorkingTasksByDbfRead()
    {
        return TasksByDbfRead(window.Session().State.ProgramFolder, "charts.dbf");
    }
};

TEST_P(InsertTimeLaysCrewsTest, NoCrewIsBookedTwiceByAnInsert)
{
    locale::PinLocale(GetParam().Locale);
    const bool german = std::string(GetParam().Locale) == "de_DE";
    const std::string before = WorkingTasksByDbfRead();
    ASSERT_EQ(before,
              "Chimney sweep Tue 14:00-Tue 15:00\n"
              "Flashing Tue 13:00-Tue 14:00\n"
              "Gutter clear Tue 11:00-Tue 12:00\n"
              "Ridge repair Tue 11:00-Tue 12:00\n"
              "Roof survey Tue 09:00-Tue 11:00\n");
    ASSERT_EQ(SharedTasksByDbfRead(), before);
    struct Case {
        const char* what;
        const char* hours;
        const char* time;
        const char* crew;        // the crew picked for "Apply to selected resource only"; none for all
        const char* refusal;     // what the dialog says when it refuses
        const char* laid;        // the tasks afterwards; none when refused
        bool final;              // the timer runs out and the shared schedule holds the insert
    } cases[] = {
        {"the block ends where the survey ends and the gutters start", "1", german ? "10:00" : "10:00 AM",
         nullptr, nullptr,
         "Chimney sweep Tue 15:00-Tue 16:00\n"
         "Flashing Tue 14:00-Tue 15:00\n"
         "Gutter clear Tue 13:00-Tue 14:00\n"
         "Ridge repair Tue 13:00-Tue 14:00\n"
         "Roof survey Tue 09:00-Tue 10:00\n"
         "Roof survey Tue 11:00-Tue 12:00\n",
         false},
        {"the block starts where the survey ends: the gutters and the ridge are the block", "1",
         german ? "11:00" : "11:00 AM", nullptr, nullptr,
         "Chimney sweep Tue 15:00-Tue 16:00\n"
         "Flashing Tue 14:00-Tue 15:00\n"
         "Gutter clear Tue 13:00-Tue 14:00\n"
         "Ridge repair Tue 13:00-Tue 14:00\n"
         "Roof survey Tue 09:00-Tue 11:00\n",
         false},
        // The sweep the roof crew helps with moves with the crew's own tasks; the gutters stay.
        {"the roof crew alone takes the sweep it helps with along", "2", german ? "10:00" : "10:00 AM",
         "Roof crew", nullptr,
         "Chimney sweep Tue 16:00-Tue 17:00\n"
         "Flashing Tue 15:00-Tue 16:00\n"
         "Gutter clear Tue 11:00-Tue 12:00\n"
         "Ridge repair Tue 14:00-Tue 15:00\n"
         "Roof survey Tue 09:00-Tue 10:00\n"
         "Roof survey Tue 13:00-Tue 14:00\n",
         false},
        // Every task at or after the block's start moves its two working hours, over lunch: the gutters
        // keep their hour after the block's start, the ridge follows the survey's rest, and the flashing
        // and the sweep the crew helps with follow the ridge.
        {"the survey split, the gutters starting inside the block, every crew", "2",
         german ? "10:00" : "10:00 AM", nullptr, nullptr,
         "Chimney sweep Tue 16:00-Tue 17:00\n"
         "Flashing Tue 15:00-Tue 16:00\n"
         "Gutter clear Tue 14:00-Tue 15:00\n"
         "Ridge repair Tue 14:00-Tue 15:00\n"
         "Roof survey Tue 09:00-Tue 10:00\n"
         "Roof survey Tue 13:00-Tue 14:00\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.crew != nullptr) {
            ASSERT_NO_FATAL_FAILURE(PickCrew(c.crew));
        }
        const std::string refused =
            TypedBlock(Page()->InsertSpace(), window.Features().TimeBlocks->InsertSlot(), c.hours, c.time,
                       c.crew != nullptr ? "SelectedResourceOnly" : "AllResources",
                       c.refusal != nullptr ? Refusal::Expected : Refusal::None);
        const bool pending = window.Features().TimeBlocks->Operations().Pending.PendingInsert;
        if (c.refusal != nullptr) {
            EXPECT_EQ(refused, c.refusal);
            EXPECT_FALSE(pending);
            EXPECT_EQ(WorkingTasksByDbfRead(), before) << "nothing moved";
            EXPECT_EQ(SharedTasksByDbfRead(), before);
        } else {
            ASSERT_TRUE(pending);
            EXPECT_EQ(WorkingTasksByDbfRead(), c.laid);
        }
        if (c.final) {
            InsertTimerRunsOut();
            EXPECT_EQ(SharedTasksByDbfRead(), c.laid);
        } else if (pending) {
            // "Remove time" takes the waiting insert back for the next case.
            testing::PressButton(Page()->RemoveSpace());
            ASSERT_EQ(WorkingTasksByDbfRead(), before);
        }
    }
}

// The flue crew caps the chimney from 3:00, after the sweep the roof crew helps with. Two hours
// for the roof crew alone from 10:00 move the sweep to 4:00: the cap follows it to Wednesday morning
// rather than the insert being refused, no crew is booked twice in the shared schedule as
// python3-dbfread reads it, and the main window's status bar names the flue crew as also moved.
TEST_P(InsertTimeLaysCrewsTest, AHelpersInsertMovesTheOtherCrewsLaterTasksToo)
{
    locale::PinLocale(GetParam().Locale);
    const bool german = std::string(GetParam().Locale) == "de_DE";
    std::int32_t flue = 0;
    db::Table& crews = window.Session().Data().CrewsTable4;
    for (crews.first(); !crews.eof(); crews.next())
        if (data::TrimBlanks(crews.fieldByName("DESC").asString()) == "Flue crew")
            flue = crews.fieldByName("CREWID").asInteger();
    ASSERT_NE(flue, 0);
    ASSERT_NE(examples::AddSampleTask(window, flue, {"Dunmore", "Roof", "Chimney cap", Day(8, 15), 1}), 0);
    window.Features().Visualize->BuildChart(true);
    ASSERT_NO_FATAL_FAILURE(PickCrew("Roof crew"));
    TypedBlock(Page()->InsertSpace(), window.Features().TimeBlocks->InsertSlot(), "2", german ? "10:00" : "10:00 AM",
               "SelectedResourceOnly", Refusal::None);
    ASSERT_TRUE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);
    EXPECT_EQ(window.StatusText(0).toStdString(),
              "Also moved: later tasks of Flue crew, to follow the tasks shared with Roof crew");
    InsertTimerRunsOut();
    EXPECT_EQ(SharedTasksByDbfRead(),
              "Chimney cap Wed 08:00-Wed 09:00\n"
              "Chimney sweep Tue 16:00-Tue 17:00\n"
              "Flashing Tue 15:00-Tue 16:00\n"
              "Gutter clear Tue 11:00-Tue 12:00\n"
              "Ridge repair Tue 14:00-Tue 15:00\n"
              "Roof survey Tue 09:00-Tue 10:00\n"
              "Roof survey Tue 13:00-Tue 14:00\n");
}

INSTANTIATE_TEST_SUITE_P(Locales, InsertTimeLaysCrewsTest,
                         ::testing::Values(TypedInsert{"en_US", "12/8/2026", "10:00 AM"},
                                           TypedInsert{"de_DE", "08.12.2026", "10:00"}),
                         [](const ::testing::TestParamInfo<TypedInsert>& info) {
                             return std::string(info.param.Locale);
                         });

INSTANTIATE_TEST_SUITE_P(Locales, InsertThenRemoveTypedTest,
                         ::testing::Values(TypedInsert{"en_US", "12/8/2026", "10:00 AM"},
                                           TypedInsert{"de_DE", "08.12.2026", "10:00"}),
                         [](const ::testing::TestParamInfo<TypedInsert>& info) {
                             return std::string(info.param.Locale);
                         });

INSTANTIATE_TEST_SUITE_P(Locales, TimeBlocksTypedTest,
                         ::testing::Values(TypedInsert{"en_US", "12/8/2026", "8:00 AM"},
                                           TypedInsert{"de_DE", "08.12.2026", "08:00"}),
                         [](const ::testing::TestParamInfo<TypedInsert>& info) {
                             return std::string(info.param.Locale);
                         });

}  // namespace
}  // namespace tw::app
