// The main window worked from the keyboard alone: the arrow keys that a
// control on a page leaves unused must not turn the page under the user; the
// chart's tasks are opened, moved and stretched with keys, and a screen
// reader hears every bar.
#include "app/features/allfeatures.h"
#include "app/mainpagecontrol.h"
#include "chart/resourceallocationchart.h"
#include "chart/resourceallocationchartaccessible.h"
#include "chartrows.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/status/fcstatusbar.h"
#include "data/datetimetext.h"
#include "controls/choices/fcglyphbutton.h"
#include "platform/datetime/localetexts.h"
#include "query/querypage.h"
#include "reports/pagepreview.h"
#include "reporttext.h"
#include "session/appservices.h"
#include "settings/fixedvolumes.h"
#include "utilitieswidgets.h"
#include "samplewindow.h"
#include "schedule/visualize/visualizepage.h"
#include "schedule/workcalendartab/workcalendarpage.h"
#include "tasks/addtaskform.h"
#include "support/modalanswers.h"
#include "workstation.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTableView>
#include <QTest>

#include <functional>
#include <vector>

namespace tw::app {
namespace {

// How long a window may take to become the active one; a busy machine is slow
// at it, and a window that never does fails the test here instead of later.
constexpr int kActivation = 10000;

class KeyboardTest : public testing::SampleWindowTest {
protected:
    void ShowActive(int page)
    {
        ShowOn(page);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kActivation)) << "the main window made active";
    }
    // Presses Tab, one key at a time, until the focus is on a widget that
    // `wanted` accepts; answers that widget, or null after a full round.
    QWidget* TabTo(const std::function<bool(QWidget*)>& wanted)
    {
        for (int i = 0; i < 80; ++i) {
            // A window with no control in focus takes the key itself, as the system sends it there.
            QWidget* focus = QApplication::focusWidget();
            if (!focus)
                focus = QApplication::activeWindow();
            if (!focus)
                return nullptr;
            QTest::keyClick(focus, Qt::Key_Tab);
            focus = QApplication::focusWidget();
            if (focus && wanted(focus))
                return focus;
        }
        return nullptr;
    }
    QWidget* TabToNamed(const char* name)
    {
        return TabTo([name](QWidget* w) { return w->objectName() == QLatin1String(name); });
    }

    // The Visualize page on Ames's kitchen job with the focus on its chart,
    // reached by Tab alone.
    chart::TResourceAllocationChart* KitchenChart()
    {
        kitchen = AddKitchenJob();
        ShowActive(TMainScreen::SchedulePage);
        page = window.Features().Visualize->Page();
        window.Features().Visualize->BuildChart(true);
        return static_cast<chart::TResourceAllocationChart*>(
            TabTo([](QWidget* w) { return dynamic_cast<chart::TResourceAllocationChart*>(w) != nullptr; }));
    }
    chart::TResourceAllocation* BarOf(std::int32_t task) const
    {
        return testing::BarOf(page->Logic().Chart, task);
    }
    // Arrows down the chart, one key at a time, until the task's bar is the selected one.
    bool ArrowTo(chart::TResourceAllocationChart* rac, std::int32_t task)
    {
        QTest::keyClick(rac, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 10; ++i) {
            if (rac->SelectedAllocationCount() == 1 && rac->SelectedAllocations(0) == BarOf(task))
                return true;
            QTest::keyClick(rac, Qt::Key_Down);
        }
        return false;
    }

    KitchenJob kitchen;
    TVisualizePage* page = nullptr;
};

TEST_F(KeyboardTest, ArrowsOnAControlOfAPageLeaveThePageAndOnTheTabStripTurnIt)
{
    ShowActive(TMainScreen::SchedulePage);
    TMainPageControl* tabs = window.TabControl();
    ClickTab(TMainScreen::SchedulePage);
    ASSERT_EQ(QApplication::focusWidget(), tabs);

    struct Case {
        const char* name;
        int page;
        std::function<bool(QWidget*)> wanted;
    };
    const Case cases[] = {
        {"the chart", TMainScreen::SchedulePage,
         [](QWidget* w) { return dynamic_cast<chart::TResourceAllocationChart*>(w) != nullptr; }},
        {"a push button on Visualize", TMainScreen::SchedulePage,
         [](QWidget* w) {
             return dynamic_cast<controls::TFcBitBtn*>(w) || qobject_cast<QAbstractButton*>(w);
         }},
        {"the empty Jobs grid", TMainScreen::SelectPage,
         [](QWidget* w) { return w->objectName() == "JobsGrid"; }},
        {"a push button on Add / Edit / Query", TMainScreen::SelectPage,
         [](QWidget* w) {
             return dynamic_cast<controls::TFcBitBtn*>(w) || qobject_cast<QAbstractButton*>(w);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickTab(c.page);
        ASSERT_EQ(tabs->currentIndex(), c.page);
        QWidget* control = TabTo(c.wanted);
        ASSERT_NE(control, nullptr);
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            EXPECT_EQ(tabs->currentIndex(), c.page) << "after key " << key;
        }
    }

    // With the tab strip itself in focus the arrows are its own.
    ClickTab(TMainScreen::SchedulePage);
    ASSERT_EQ(QApplication::focusWidget(), tabs);
    QTest::keyClick(tabs, Qt::Key_Right);
    EXPECT_EQ(tabs->currentIndex(), TMainScreen::CalendarPage);
    QTest::keyClick(tabs, Qt::Key_Left);
    QTest::keyClick(tabs, Qt::Key_Left);
    EXPECT_EQ(tabs->currentIndex(), TMainScreen::SelectPage);
    QTest::keyClick(tabs, Qt::Key_Down);
    EXPECT_EQ(tabs->currentIndex(), TMainScreen::SchedulePage);
}

// Ctrl+Tab turns the page "from anywhere on the tab", as the pages' help
// says, and Ctrl+Shift+Tab turns it back: from the date and time fields,
// the combo boxes, the memo, the calendar, the grids, the trees and the
// chart alike, each reached by Tab.
TEST_F(KeyboardTest, CtrlTabTurnsThePageFromEveryKindOfField)
{
    AddKitchenJob();
    ShowActive(TMainScreen::SelectPage);
    TMainPageControl* tabs = window.TabControl();
    struct Case {
        int page;
        const char* field;
        const char* enabledBy;  // the check box that makes the field take the focus, or null
    };
    const Case cases[] = {
        {TMainScreen::SelectPage, "TaskStartDate", "RestrictByDate"},
        {TMainScreen::SelectPage, "TaskEndDate", nullptr},
        {TMainScreen::SelectPage, "RestrictByDate", nullptr},
        {TMainScreen::SelectPage, "TasksGrid", nullptr},
        {TMainScreen::CalendarPage, "StartDayTime", nullptr},
        {TMainScreen::CalendarPage, "EndDayTime", nullptr},
        {TMainScreen::CalendarPage, "StartDownTime1", "SpecifyDownTime1"},
        {TMainScreen::CalendarPage, "EndDownTime1", nullptr},
        {TMainScreen::CalendarPage, "HolidayCalendar", nullptr},
        {TMainScreen::CustomerTabPage, "Notes", nullptr},
        {TMainScreen::CustomerTabPage, "DBEdit1", nullptr},
        {TMainScreen::MyCompanyPage, "CompanyName", nullptr},
        {TMainScreen::UtilitiesPage, "DriveComboBox", nullptr},
        {TMainScreen::UtilitiesPage, "DirectoryListBox", nullptr},
        {TMainScreen::SchedulePage, "RAC", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ClickTab(c.page);
        ASSERT_EQ(tabs->currentIndex(), c.page);
        if (c.enabledBy) {
            auto* box = window.findChild<controls::TFcCheckBox*>(QLatin1String(c.enabledBy));
            ASSERT_NE(box, nullptr) << c.enabledBy;
            if (!box->Checked()) {
                ASSERT_EQ(TabToNamed(c.enabledBy), box);
                QTest::keyClick(box, Qt::Key_Space);
                ASSERT_TRUE(box->Checked()) << c.enabledBy;
            }
        }
        QWidget* field = TabToNamed(c.field);
        ASSERT_NE(field, nullptr) << "Tab never reached the field";
        QTest::keyClick(field, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(tabs->currentIndex(), (c.page + 1) % tabs->count()) << "Ctrl+Tab";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(tabs->currentIndex(), c.page) << "Ctrl+Shift+Tab";
        if (tabs->currentIndex() != c.page)
            ClickTab(c.page);
        // And back from the field again the other way.
        field = TabToNamed(c.field);
        ASSERT_NE(field, nullptr) << "Tab never reached the field again";
        QTest::keyClick(field, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(tabs->currentIndex(), (c.page + tabs->count() - 1) % tabs->count()) << "Ctrl+Shift+Tab";
    }
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// Ctrl+Tab and Ctrl+Shift+Tab from a page's first field leave the keys in
// the first field of the page turned to (the field Tab reaches first on
// it), never on the tab strip: the pages are filled by their units after
// the window is made, their fields at the end of its tab order.
TEST_F(KeyboardTest, CtrlTabBothWaysLeavesTheKeysInTheTurnedPagesFirstField)
{
    AddKitchenJob();
    ShowActive(TMainScreen::SelectPage);
    TMainPageControl* tabs = window.TabControl();
    // Each page's first field, as Tab from its tab reaches it.
    std::vector<QPointer<QWidget>> firsts;
    for (int page = 0; page < tabs->count(); ++page) {
        ClickTab(page);
        QWidget* shown = tabs->widget(page);
        firsts.emplace_back(TabTo([shown](QWidget* w) { return shown->isAncestorOf(w); }));
        ASSERT_NE(firsts.back(), nullptr) << "Tab never reached a field of page " << page;
    }
    for (int page = 0; page < tabs->count(); ++page) {
        for (const bool back : {false, true}) {
            const int turned = (page + (back ? tabs->count() - 1 : 1)) % tabs->count();
            SCOPED_TRACE(firsts[page]->objectName().toStdString() + (back ? " Ctrl+Shift+Tab" : " Ctrl+Tab"));
            ClickTab(page);
            ASSERT_EQ(TabTo([&](QWidget* w) { return w == firsts[page]; }), firsts[page]);
            QTest::keyClick(firsts[page], back ? Qt::Key_Backtab : Qt::Key_Tab,
                            back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
            ASSERT_EQ(tabs->currentIndex(), turned);
            QWidget* focus = QApplication::focusWidget();
            EXPECT_EQ(focus, firsts[turned])
                << "the keys are on " << (focus ? focus->objectName().toStdString() : std::string("nothing"));
        }
    }
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// A date being typed when Ctrl+Tab turns the page is taken, as on leaving
// the field by Tab: the page turned back shows it. (The window is made in
// en_US; the editor's tests type dates in de_DE into a window made so.)
TEST_F(KeyboardTest, CtrlTabTakesTheDateBeingTyped)
{
    AddKitchenJob();
    ShowActive(TMainScreen::SelectPage);
    TMainPageControl* tabs = window.TabControl();
    auto* restrict = window.findChild<controls::TFcCheckBox*>("RestrictByDate");
    if (!restrict->Checked()) {
        ASSERT_EQ(TabToNamed("RestrictByDate"), restrict);
        QTest::keyClick(restrict, Qt::Key_Space);
    }
    auto* start = window.findChild<QDateTimeEdit*>("TaskStartDate");
    QLineEdit* line = start->findChild<QLineEdit*>();
    QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), start);
    QTest::keyClick(start, Qt::Key_A, Qt::ControlModifier);
    for (const char key : std::string("1/5/2027"))
        QTest::keyClick(QApplication::focusWidget(), key);
    ASSERT_EQ(line->text(), "1/5/2027");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), TMainScreen::SchedulePage);
    EXPECT_EQ(start->date(), QDate(2027, 1, 5));
    ClickTab(TMainScreen::SelectPage);
    EXPECT_EQ(start->text(), "1/5/2027");
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

TEST_F(KeyboardTest, EnterOnTheChartsCurrentTaskOpensItInTheEditor)
{
    chart::TResourceAllocationChart* rac = KitchenChart();
    ASSERT_NE(rac, nullptr);
    ASSERT_TRUE(ArrowTo(rac, kitchen.PaintWalls));
    tasks::TAddTask* editor = window.Features().Editor->Editor();
    QTest::keyClick(rac, Qt::Key_Return);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), "Edit task");
    EXPECT_EQ(editor->findChild<QLineEdit*>("TaskDesc")->text(), "Paint walls");
    editor->close();
}

// The repeats of a key still held once it opened a window of its own.
void RepeatStillHeld(Qt::Key key, const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        return;  // the window the key opened went away under it
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text, true);
    QApplication::sendEvent(target, &release);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, true);
    QApplication::sendEvent(target, &press);
}

// Return held where it opens a task in the editor (a bar of the chart, a
// task of the tasks grid): the editor takes the keys, and the key's repeats
// do not press its Done (which closed it again at once, writing the task
// back); a key pressed afresh is the user's.
TEST_F(KeyboardTest, ReturnHeldWhereItOpensATaskLeavesItOpenInTheEditor)
{
    chart::TResourceAllocationChart* rac = KitchenChart();
    ASSERT_NE(rac, nullptr);
    tasks::TAddTask* editor = window.Features().Editor->Editor();
    struct Case {
        const char* name;
        std::function<QWidget*()> reach;  // where Return is then pressed
    };
    const Case cases[] = {
        {"a bar of the chart",
         [&]() -> QWidget* {
             return ArrowTo(rac, kitchen.PaintWalls) ? rac : nullptr;
         }},
        {"a task of the tasks grid",
         [&]() -> QWidget* {
             testing::ClickTab(window, TMainScreen::SelectPage);
             QTableView* grid = window.Features().Query->Page()->TasksGrid();
             for (int row = 0; row < grid->model()->rowCount(); ++row) {
                 const QModelIndex cell = grid->model()->index(row, 0);
                 if (cell.data().toString() == QLatin1String("Paint walls")) {
                     QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
                     return grid;
                 }
             }
             return nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* at = c.reach();
        ASSERT_NE(at, nullptr) << "not reached";
        QTest::keyPress(at, Qt::Key_Return);
        ASSERT_TRUE(editor->isVisible()) << "Return did not open the editor";
        EXPECT_EQ(editor->findChild<QLineEdit*>("TaskDesc")->text(), "Paint walls");
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == editor; }, kActivation))
            << "the editor made active";
        for (int i = 0; i < 5; ++i)
            RepeatStillHeld(Qt::Key_Return, QStringLiteral("\r"));
        const bool open = editor->isVisible();
        EXPECT_TRUE(open) << "the held key closed the editor";
        if (open) {
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_FALSE(editor->isVisible()) << "Escape pressed afresh closes it";
        }
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, kActivation));
    }
}

// The editor opened from the chart by Return gives the focus back to the bar
// it was opened from when it closes, by Escape or by Done: the bar is the
// current one, framed, and a screen reader hears it (and no cell of a grid
// behind another page); Return opens the same task again.
TEST_F(KeyboardTest, ClosingTheEditorGivesTheFocusBackToItsBar)
{
    chart::TResourceAllocationChart* rac = KitchenChart();
    ASSERT_NE(rac, nullptr);
    ASSERT_TRUE(ArrowTo(rac, kitchen.PaintWalls));
    static std::vector<QString> heard;
    heard.clear();
    chart::SetAnnouncementSink([](QAccessibleEvent* event) {
        if (event->type() == QAccessible::Focus && event->accessibleInterface())
            heard.push_back(event->accessibleInterface()->text(QAccessible::Name));
    });
    const auto unsink = qScopeGuard([] { chart::SetAnnouncementSink(nullptr); });
    tasks::TAddTask* editor = window.Features().Editor->Editor();
    for (const Qt::Key closing : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(closing == Qt::Key_Escape ? "Escape" : "Return (Done)");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(editor->isVisible()) << "Return did not open the editor";
        EXPECT_EQ(editor->findChild<QLineEdit*>("TaskDesc")->text(), "Paint walls");
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == editor; }, kActivation))
            << "the editor made active";
        heard.clear();
        QTest::keyClick(QApplication::focusWidget(), closing);
        ASSERT_FALSE(editor->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, kActivation))
            << "the main window active again";
        EXPECT_EQ(QApplication::focusWidget(), rac)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "no focus");
        EXPECT_EQ(rac->CurrentAllocation(), BarOf(kitchen.PaintWalls));
        ASSERT_EQ(rac->SelectedAllocationCount(), 1);
        EXPECT_EQ(rac->SelectedAllocations(0), BarOf(kitchen.PaintWalls));
        // Told once Qt has told of the chart's own focus, so that the reader ends on it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.empty(); }, kActivation)) << "the bar told";
        EXPECT_EQ(heard,
                  std::vector<QString>{"Paint walls, Ames, Kitchen, 12/7/2026 1:00 PM to 12/7/2026 2:00 PM"})
            << "the bar, once";
    }
}

TEST_F(KeyboardTest, TheNudgeButtonsAreTabbedToAndMoveAndStretchTheTaskTheKeysChose)
{
    // Another workstation sees what the page pushes.
    schedule::test::TempFolder otherProgram;
    schedule::test::CreateProgramFolder(otherProgram.path());
    schedule::test::Workstation other(otherProgram.path(), window.Session().State.ScheduleFolder);
    other.sync.PullChartUpdates(true);

    chart::TResourceAllocationChart* rac = KitchenChart();
    ASSERT_NE(rac, nullptr);
    ASSERT_TRUE(ArrowTo(rac, kitchen.ClearSite));
    // Two working hours from 8 December 10:00; the calendar's lunch from
    // 12:00 to 12:30 is passed over once the task reaches it.
    struct Case {
        const char* button;
        double start, end;
    };
    const Case cases[] = {
        {"MoveTaskRight", fixtures::Day(8, 10, 15), fixtures::Day(8, 12, 45)},
        {"IncreSchedule", fixtures::Day(8, 10, 15), fixtures::Day(8, 13, 0)},
        {"DecreSchedule", fixtures::Day(8, 10, 15), fixtures::Day(8, 12, 45)},
        {"MoveTaskLeft", fixtures::Day(8, 10), fixtures::Day(8, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        QWidget* button = TabToNamed(c.button);
        ASSERT_NE(button, nullptr) << "not in the Tab order";
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_NEAR(BarOf(kitchen.ClearSite)->StartAt(), c.start, 1e-6);
        EXPECT_NEAR(BarOf(kitchen.ClearSite)->EndAt(), c.end, 1e-6);
        // A reader hears the new times through the status bar's notice.
        auto* status = window.findChild<controls::TFcStatusBar*>();
        ASSERT_NE(status, nullptr);
        const QString start = QString::fromStdString(data::DateTimeText(c.start));
        const QString end = QString::fromStdString(data::DateTimeText(c.end));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return status->Notice().contains(start + " to " + end); }, kActivation))
            << "the notice says " << status->Notice().toStdString() << ", not " << start.toStdString();
        // The nudge goes to the shared tables once the button rests.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->MicroAdjust()->isActive(); }, kActivation))
            << "the nudge at rest";
        EXPECT_TRUE(other.sync.PullChartUpdates(false));
        other.ChartsTable5.refresh();
        ASSERT_TRUE(other.ChartsTable5.locate("CHARTSID", db::Value(double(kitchen.ClearSite))));
        EXPECT_NEAR(other.ChartsTable5.fieldByName("SD").asFloat(), c.start, 1e-6);
        EXPECT_NEAR(other.ChartsTable5.fieldByName("ED").asFloat(), c.end, 1e-6);
        // Back to the chart by Tab: the task is still the one the keys chose.
        ASSERT_EQ(TabTo([rac](QWidget* w) { return w == rac; }), rac);
        ASSERT_EQ(rac->SelectedAllocationCount(), 1);
        EXPECT_EQ(rac->SelectedAllocations(0), BarOf(kitchen.ClearSite));
    }
}

// A bar lengthened past the working day's end: the new end is said, and
// it is what the shared schedule holds after the page is turned away and
// back and a poll has taken another workstation's change in; the chart
// shows it still.
TEST_F(KeyboardTest, ALengthenPastTheDaysEndStaysAsSaidAcrossAPageChangeAndAPoll)
{
    const std::string shared = window.Session().State.ScheduleFolder;
    schedule::test::TempFolder otherProgram;
    schedule::test::CreateProgramFolder(otherProgram.path());
    schedule::test::Workstation other(otherProgram.path(), shared);
    other.sync.PullChartUpdates(true);

    kitchen = AddKitchenJob();
    // Ends with Bob's working day at 6 PM.
    const std::int32_t tidyUp =
        examples::AddSampleTask(window, kitchen.Bob, {"Ames", "Kitchen", "Tidy up", fixtures::Day(8, 17), 1});
    ShowActive(TMainScreen::SchedulePage);
    page = window.Features().Visualize->Page();
    window.Features().Visualize->BuildChart(true);
    auto* rac = static_cast<chart::TResourceAllocationChart*>(
        TabTo([](QWidget* w) { return dynamic_cast<chart::TResourceAllocationChart*>(w) != nullptr; }));
    ASSERT_NE(rac, nullptr);
    ASSERT_TRUE(ArrowTo(rac, tidyUp));
    ASSERT_NEAR(BarOf(tidyUp)->EndAt(), fixtures::Day(8, 18), 1e-6);

    QWidget* lengthen = TabToNamed("IncreSchedule");
    ASSERT_NE(lengthen, nullptr) << "not in the Tab order";
    QTest::keyClick(lengthen, Qt::Key_Space);
    const TDateTime saidEnd = fixtures::Day(8, 18, 15);
    const QString said = QString::fromStdString(data::DateTimeText(saidEnd));
    auto* status = window.findChild<controls::TFcStatusBar*>();
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->Notice().contains(" to " + said); }, kActivation))
        << "the notice says " << status->Notice().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->MicroAdjust()->isActive(); }, kActivation))
        << "the nudge at rest";

    // What the shared schedule and the working copy hold of the task's end.
    const auto sharedEnd = [&] {
        db::Table icharts;
        icharts.setFolder(shared);
        icharts.setTableName("ICharts.DBF");
        icharts.open();
        return icharts.locate("CHARTSID", db::Value(double(tidyUp))) ? icharts.fieldByName("ED").asFloat() : 0.0;
    };
    const auto workingEnd = [&] {
        db::Table& charts = window.Session().Data().ChartsTable2;
        charts.refresh();
        return charts.locate("CHARTSID", db::Value(double(tidyUp))) ? charts.fieldByName("ED").asFloat() : 0.0;
    };
    EXPECT_NEAR(sharedEnd(), saidEnd, 1e-6) << "pushed once the nudge rested";

    // The page turned away and back by keys.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_NE(window.TabControl()->currentIndex(), TMainScreen::SchedulePage);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(window.TabControl()->currentIndex(), TMainScreen::SchedulePage);
    EXPECT_NEAR(workingEnd(), saidEnd, 1e-6) << "after the page change";
    EXPECT_NEAR(sharedEnd(), saidEnd, 1e-6) << "after the page change";

    // Another workstation's change comes in with the poll.
    testing::MoveSharedTask(shared, kitchen.FitUnits, 1);
    window.Features().Pages->UpdatePollTimer();
    EXPECT_NEAR(workingEnd(), saidEnd, 1e-6) << "after the poll";
    EXPECT_NEAR(sharedEnd(), saidEnd, 1e-6) << "after the poll";
    ASSERT_NE(BarOf(tidyUp), nullptr);
    EXPECT_NEAR(BarOf(tidyUp)->EndAt(), saidEnd, 1e-6) << "the chart shows what was said";
}

// "Remove all holidays" pressed by a key asks first: No keeps every
// holiday in the table, Yes removes them, and the status bar says which.
TEST_F(KeyboardTest, RemovingEveryHolidayAsksFirstAndNoKeepsThem)
{
    db::Table& holidays = window.Session().Data().HolidaysTable;
    for (const int day : {24, 31}) {
        holidays.append();
        holidays.fieldByName("HOLIID").setAsInteger(day);
        holidays.fieldByName("DATE").setAsDate(fixtures::Day(day));
        holidays.post();
    }
    window.Features().Calendar->Page()->LoadHolidays();
    const std::string file = holidays.path();
    const auto stored = [&] { return testing::DbfRecords(file, {QStringLiteral("DATE")}); };
    ASSERT_EQ(stored(), "2026-12-24\n2026-12-31\n");

    ShowActive(TMainScreen::CalendarPage);
    const MessageBoxHandler recording = SetMessageBoxHandler({});  // the real box
    const auto restore = qScopeGuard([&] { SetMessageBoxHandler(recording); });
    QWidget* button = TabToNamed("ClearAllHolidays");
    ASSERT_NE(button, nullptr) << "not in the Tab order";
    for (const QString& answer : {QStringLiteral("No"), QStringLiteral("Yes")}) {
        SCOPED_TRACE(answer.toStdString());
        QString asked;
        tw::testing::ModalAnswers answers("the question before every holiday goes", [&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                asked = box->text();
            // Tab to the answer, then Space, as a user at the keyboard.
            for (int i = 0; i < 4; ++i) {
                auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
                if (focused && focused->window() == modal && focused->text() == answer)
                    break;
                QTest::keyClick(tw::testing::ModalAnswers::KeyTarget(modal), Qt::Key_Tab);
            }
            QTest::keyClick(tw::testing::ModalAnswers::KeyTarget(modal), Qt::Key_Space);
        });
        QTest::keyClick(button, Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.Answers() == 1 && !QApplication::activeModalWidget(); },
                                    kActivation))
            << "waited for the question and its answer";
        EXPECT_TRUE(asked.contains("Remove all 2 holidays?")) << asked.toStdString();
        if (answer == QLatin1String("No")) {
            EXPECT_EQ(stored(), "2026-12-24\n2026-12-31\n");
            EXPECT_EQ(window.StatusText(0), "No holiday removed");
        } else {
            EXPECT_EQ(stored(), "");
            EXPECT_EQ(window.StatusText(0), "All holidays removed");
        }
    }
}

TEST_F(KeyboardTest, AScreenReaderReadsTheChartsTasksAndFollowsTheKeys)
{
    chart::TResourceAllocationChart* rac = KitchenChart();
    ASSERT_NE(rac, nullptr);
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(rac);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->role(), QAccessible::Tree);
    EXPECT_EQ(tree->text(QAccessible::Name), "Resource allocation chart");

    // Every row by its caption, each with its bars.
    const auto rows = [&] {
        std::vector<std::string> found;
        for (int i = 0; i < tree->childCount(); ++i) {
            QAccessibleInterface* row = tree->child(i);
            if (row->role() != QAccessible::TreeItem)
                continue;
            std::string line = row->text(QAccessible::Name).toStdString();
            for (int j = 0; j < row->childCount(); ++j)
                line += " | " + row->child(j)->text(QAccessible::Name).toStdString();
            found.push_back(line);
        }
        return found;
    };
    struct Case {
        const char* locale;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"en_US",
         {"Ames : Kitchen", "Fit units | Fit units, Ames, Kitchen, 12/7/2026 10:00 AM to 12/7/2026 11:00 AM",
          "Paint walls | Paint walls, Ames, Kitchen, 12/7/2026 1:00 PM to 12/7/2026 2:00 PM",
          "Clear site | Clear site, Ames, Kitchen, 12/8/2026 10:00 AM to 12/8/2026 12:00 PM"}},
        {"de_DE",
         {"Ames : Kitchen", "Fit units | Fit units, Ames, Kitchen, 07.12.2026 10:00 to 07.12.2026 11:00",
          "Paint walls | Paint walls, Ames, Kitchen, 07.12.2026 13:00 to 07.12.2026 14:00",
          "Clear site | Clear site, Ames, Kitchen, 08.12.2026 10:00 to 08.12.2026 12:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        locale::PinLocale(c.locale);
        EXPECT_EQ(rows(), c.rows);
    }
    locale::PinLocale("en_US");

    // The bar the keys are on is the focused one, and the only one.
    ASSERT_TRUE(ArrowTo(rac, kitchen.PaintWalls));
    QAccessibleInterface* focused = tree->focusChild();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->text(QAccessible::Name),
              "Paint walls, Ames, Kitchen, 12/7/2026 1:00 PM to 12/7/2026 2:00 PM");
    EXPECT_TRUE(focused->state().focused);
    EXPECT_TRUE(focused->state().selected);
    int focusedBars = 0;
    for (int i = 0; i < tree->childCount(); ++i)
        for (int j = 0; j < tree->child(i)->childCount(); ++j)
            focusedBars += tree->child(i)->child(j)->state().focused ? 1 : 0;
    EXPECT_EQ(focusedBars, 1);

    // The bar the keys are on, framed, for the documentation.
    const QString folder = qEnvironmentVariable("TARNWICK_SCREENSHOTS");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(window.grab().save(folder + "/visualize-keyboard.png"));
    }
}

// A day's work from the keyboard alone, each key to the focused widget: a
// customer, a resource, a job and a task added, the task opened again and
// moved to the next day on the chart, the schedule printed from the preview
// to a PDF file and a backup made.
TEST_F(KeyboardTest, ADaysWorkWithoutAMouse)
{
    // Where the user's backups go, on volumes of the test's own.
    QTemporaryDir backups, prints;
    ASSERT_TRUE(backups.isValid() && prints.isValid());
    window.Session().State.BackupFolder = backups.path().toStdString();
    settings::test::FixedVolumes volumes;
    const std::string dataVolume =
        QFileInfo(QString::fromStdString(window.Session().State.ScheduleFolder)).absolutePath().toStdString();
    volumes.list = {{"/", "root", 1ull << 36, 1ull << 34}, {dataVolume, "Data", 1ull << 33, 1ull << 31}};
    window.Features().Utilities->Page()->UseVolumes(volumes);

    const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            focus = QApplication::activeWindow();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, k, mods);
    };
    const auto type = [](const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); };
    // Tab to the tab strip, then its arrows.
    const auto turnTo = [&](int page) {
        TMainPageControl* tabs = window.TabControl();
        if (!TabTo([tabs](QWidget* w) { return w == tabs; }))
            return false;
        for (int i = 0; i < 6 && tabs->currentIndex() != page; ++i)
            key(tabs->currentIndex() < page ? Qt::Key_Right : Qt::Key_Left);
        return tabs->currentIndex() == page;
    };
    ShowActive(TMainScreen::CustomerTabPage);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    data::TEstimateData& data = window.Session().Data();

    // The desktop gives the main window back its activation when a dialog
    // closes; the offscreen platform leaves that to the program.
    const auto backTo = [](QWidget* w) {
        w->activateWindow();
        return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, kActivation);
    };
    const auto backToWindow = [&] { return backTo(&window); };

    // The customer: Insert, the names typed over the proposed ones.
    key(Qt::Key_Insert);
    type("Ames");
    key(Qt::Key_Tab);
    type("Dana");
    key(Qt::Key_Tab);
    ASSERT_TRUE(turnTo(TMainScreen::SelectPage));
    EXPECT_EQ(testing::DbfRecords(data.CustomersTable2.path(), {"NAME"}), "Ames, Dana\n");

    // No job yet: Insert in the tasks grid opens no editor and says why.
    ASSERT_NE(TabTo([](QWidget* w) { return w->objectName() == "TasksGrid"; }), nullptr);
    key(Qt::Key_Insert);
    EXPECT_EQ(window.StatusText(0), "A task is added to a job: add a job first");
    EXPECT_FALSE(window.Features().Editor->Editor()->isVisible());

    // A resource and a job, each by Insert in its grid; the resource named and
    // priced in the grid, each key to the focused cell, and kept by Return.
    ASSERT_NE(TabTo([](QWidget* w) { return w->objectName() == "CrewsGrid"; }), nullptr);
    key(Qt::Key_Insert);
    const auto typeKeys = [&](const char* text) {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
    };
    typeKeys("Hall Painters");
    key(Qt::Key_Tab);
    typeKeys("42.50");
    key(Qt::Key_Return);
    const std::string crews = data.CrewsTable.path();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return testing::DbfRecords(crews, {"DESC", "RATE"}).find("Hall Painters|42.50") != std::string::npos; },
        2000))
        << "crews.dbf holds " << testing::DbfRecords(crews, {"DESC", "RATE"});
    ASSERT_NE(TabTo([](QWidget* w) { return w->objectName() == "JobsGrid"; }), nullptr);
    key(Qt::Key_Insert);
    EXPECT_EQ(testing::DbfRecords(data.JobsTable.path(), {"DESC"}), "Ames, Dana job 1\n");

    // The task: Insert in the tasks grid opens the editor; Return is Done.
    QWidget* tasksGrid = TabTo([](QWidget* w) { return w->objectName() == "TasksGrid"; });
    ASSERT_NE(tasksGrid, nullptr);
    key(Qt::Key_Insert);
    tasks::TAddTask* editor = window.Features().Editor->Editor();
    ASSERT_TRUE(editor->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor, kActivation)) << "the task editor made active";
    ASSERT_NE(TabToNamed("TaskDesc"), nullptr);
    key(Qt::Key_A, Qt::ControlModifier);
    type("Fit units");
    key(Qt::Key_Return);
    ASSERT_FALSE(editor->isVisible());
    ASSERT_TRUE(backToWindow()) << "the main window active again";
    const std::string charts = data.ChartsTable5.path();
    const QStringList fields{"DESC", "CUSTNAME", "JOBNAME"};
    EXPECT_EQ(testing::DbfRecords(charts, fields), "Fit units|Ames, Dana|Ames, Dana job 1\n");

    // Opened again with Return on its row, and left with Escape.
    ASSERT_NE(TabTo([](QWidget* w) { return w->objectName() == "TasksGrid"; }), nullptr);
    key(Qt::Key_Return);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->findChild<QLineEdit*>("TaskDesc")->text(), "Fit units");
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor, kActivation)) << "the task editor made active";
    key(Qt::Key_Escape);
    ASSERT_FALSE(editor->isVisible());
    ASSERT_TRUE(backToWindow()) << "the main window active again";

    // On the chart: Ctrl+Tab from the tasks grid turns to it, Tab to the
    // chart, an arrow to the task, Tab to Move right, and Space held (the
    // keyboard repeats it) until the task starts a whole day later, the chart
    // following it all the way.
    ASSERT_EQ(TabTo([tasksGrid](QWidget* w) { return w == tasksGrid; }), tasksGrid);
    key(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(window.TabControl()->currentIndex(), TMainScreen::SchedulePage) << "Ctrl+Tab in the grid";
    page = window.Features().Visualize->Page();
    auto* rac = static_cast<chart::TResourceAllocationChart*>(
        TabTo([](QWidget* w) { return dynamic_cast<chart::TResourceAllocationChart*>(w) != nullptr; }));
    ASSERT_NE(rac, nullptr);
    key(Qt::Key_Right);
    ASSERT_EQ(rac->SelectedAllocationCount(), 1);
    const TDateTime start = rac->SelectedAllocations(0)->StartAt();
    QWidget* move = TabToNamed("MoveTaskRight");
    ASSERT_NE(move, nullptr);
    for (int i = 0; i < 400 && rac->SelectedAllocations(0)->StartAt() < start + 1 - 1e-6; ++i) {
        QTest::keyPress(move, Qt::Key_Space, {}, -1), QCoreApplication::processEvents();
        const chart::TResourceAllocation* bar = rac->SelectedAllocations(0);
        // The moving edge stays in sight (a bar longer than the chart cannot
        // stand whole in it).
        ASSERT_TRUE(bar->EndAt() > rac->StartAt() && bar->EndAt() <= rac->EndAt())
            << "the task's end left the chart after " << i + 1 << " steps";
    }
    QTest::keyRelease(move, Qt::Key_Space);
    EXPECT_NEAR(rac->SelectedAllocations(0)->StartAt(), start + 1, 1e-6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->MicroAdjust()->isActive(); }, kActivation))
        << "the nudge at rest";
    // The schedule's table holds the new day (SD is days since 30 December 1899).
    const std::string moved = testing::DbfRecords(charts, {"SD"});
    EXPECT_EQ(moved.substr(0, moved.find('.')), std::to_string(int(start) + 1)) << moved;
    const QDir scheduleFolder(QString::fromStdString(window.Session().State.ScheduleFolder));
    const QStringList sharedFile = scheduleFolder.entryList({"icharts.dbf"}, QDir::Files);
    ASSERT_EQ(sharedFile.size(), 1);
    const std::string sharedPath = scheduleFolder.filePath(sharedFile[0]).toStdString();
    const std::string shared = testing::DbfRecords(sharedPath, {"SD"});
    EXPECT_EQ(shared, moved) << "every workstation's schedule has it";

    // Printed: Print on the page, Preview in the print window, the preview's
    // Print, and the file's name typed where the printer is asked for. The
    // dialogs run modally; what the user does in each is answered as it
    // opens, into the window's own focused control: the answer does not wait
    // for the window to be made active, which a busy machine may never do.
    const QString pdf = QDir(prints.path()).filePath("schedule.pdf");
    using tw::testing::ModalAnswers;
    const auto keyIn = [](QWidget* modal, Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(ModalAnswers::KeyTarget(modal), k, mods);
    };
    const auto typeIn = [](QWidget* modal, const QString& text) {
        QTest::keyClicks(ModalAnswers::KeyTarget(modal), text);
    };
    ModalAnswers answers("the preview, the print dialog and its file name", [&](QWidget* modal) {
        if (qobject_cast<reports::TPagePreview*>(modal)) {
            if (QFile::exists(pdf))
                return keyIn(modal, Qt::Key_Escape);
            auto* focus = qobject_cast<QToolButton*>(modal->focusWidget());
            const bool onPrint = focus && focus->defaultAction() && focus->defaultAction()->text() == "Print";
            return keyIn(modal, onPrint ? Qt::Key_Space : Qt::Key_Tab);
        }
        if (qobject_cast<QFileDialog*>(modal)) {
            keyIn(modal, Qt::Key_A, Qt::ControlModifier);
            typeIn(modal, pdf);
            return keyIn(modal, Qt::Key_Return);
        }
        if (qobject_cast<QPrintDialog*>(modal)) {
            // Printed to a file: its name typed into the dialog's output file.
            auto* file = modal->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (!file || !file->isVisible() || !file->isEnabled()) {
                ADD_FAILURE() << "the print dialog offers no file to print to";
                return keyIn(modal, Qt::Key_Escape);
            }
            if (modal->focusWidget() != file)
                return keyIn(modal, Qt::Key_Tab);
            keyIn(modal, Qt::Key_A, Qt::ControlModifier);
            typeIn(modal, pdf);
            return keyIn(modal, Qt::Key_Return);
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        ADD_FAILURE() << "unexpected " << modal->metaObject()->className() << " "
                      << modal->windowTitle().toStdString() << ": " << (box ? box->text().toStdString() : "");
        keyIn(modal, Qt::Key_Escape);
    });
    QWidget* printButton = TabToNamed("PrintPreviewButton");
    ASSERT_NE(printButton, nullptr);
    key(Qt::Key_Space);
    reports::TPrintPreview* printWindow = window.Features().Printing->Dialog();
    ASSERT_NE(printWindow, nullptr);
    ASSERT_TRUE(printWindow->isVisible());
    // The keys go to the window once the application has taken its activation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == printWindow; }, kActivation))
        << "the print window made active";
    ASSERT_NE(TabToNamed("PreviewEstimate"), nullptr);
    key(Qt::Key_Space);
    answers.Stop();
    ASSERT_TRUE(QFile::exists(pdf)) << "nothing was printed";
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const reports::testing::PdfFacts facts = reports::testing::ReadPdf(file.readAll());
        EXPECT_GE(facts.Pages, 1);
        EXPECT_TRUE(facts.Text.contains("Fit units")) << facts.Text.toStdString();
    }
    // The print window closes with Escape once it has the keys again.
    ASSERT_TRUE(backTo(printWindow)) << "the print window active again";
    key(Qt::Key_Escape);
    ASSERT_FALSE(printWindow->isVisible());
    ASSERT_TRUE(backToWindow()) << "the main window active again";

    // The backup: Backup all data on the Utilities page.
    ASSERT_TRUE(turnTo(TMainScreen::UtilitiesPage));
    ASSERT_NE(TabToNamed("BackupAll"), nullptr);
    key(Qt::Key_Space);
    const QStringList written = QDir(backups.path()).entryList(QDir::Files);
    const auto boxes = [&] {
        std::string all;
        for (const MessageBoxRequest& box : recorder.Boxes)
            all += " [" + box.Text.toStdString() + "]";
        return all;
    };
    ASSERT_EQ(written.size(), 1) << written.join(", ").toStdString() << "; status \""
                                 << window.StatusText(0).toStdString() << "\"" << boxes();
    EXPECT_TRUE(written[0].endsWith(".zip"));
    EXPECT_EQ(window.StatusText(0), "Backup completed");
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

}  // namespace
}  // namespace tw::app
