// The first task added on the Add / Edit / Query page after the Visualize
// page was left costs what the next ones do: the chart behind the page keeps
// its rows when the page is left and takes the new task's row in place,
// where it used to be cleared and built whole again by that first add. What
// the user sees stays as it was: the grids' rows in their order, and the
// chart's rows, behind the page and once the Visualize page is shown again.
#include "app/features/allfeatures.h"
#include "app/mainpagecontrol.h"
#include "app/mainscreen.h"
#include "chart/resourceallocationchart.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/data/fcdbnav.h"
#include "platform/datetime/localetexts.h"
#include "query/querypage.h"
#include "schedule/visualize/visualizepage.h"
#include "tasks/addtaskform.h"
#include "chartrows.h"
#include "pressbutton.h"
#include "samplestart.h"
#include "samplewindow.h"
#include "testapplication.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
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

}  // namespace
}  // namespace tw::app
