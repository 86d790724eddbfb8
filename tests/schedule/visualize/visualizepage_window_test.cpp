// The Visualize page in the main window, on a schedule in a freshly started
// program folder: what it draws, and what its buttons and mouse gestures do
// to the working copy and the shared tables.
#include "schedule/visualize/visualizepage.h"
#include "controls/choices/fcglyphbutton.h"

#include "controls/buttons/fcbitbtn.h"
#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "schedule/workcalendartab/workcalendarpage.h"
#include "chart/resourceallocationchart.h"
#include "data/datetimetext.h"
#include "data/quartergrid.h"
#include "data/textroutines.h"
#include "reports/pagepreview.h"
#include "reports/printpreview.h"
#include "platform/datetime/localetexts.h"
#include "platform/hint/hint.h"
#include "schedule/axislabels.h"
#include "chartrows.h"
#include "sampleschedule.h"
#include "tasks/addtaskform.h"
#include "tasks/editchart/editchartform.h"
#include "tasks/slots/slotdialogs.h"
#include "samplewindow.h"
#include "support/december.h"
#include "schedule/visualize/pagesupport.h"
#include "platform/db/failing_fs.h"
#include "support/synccountingfs.h"
#include "workstation.h"

#include "controls/spin/fcspin.h"
#include "controls/choices/fcchoicegroup.h"
#include "controls/status/fcstatusbar.h"
#include "controls/status/fcstatuspane.h"
#include "captionsfit.h"
#include "pressbutton.h"

#include <filesystem>
#include <map>

#include <QAccessible>
#include <QApplication>
#include <QDateEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tw::app {
namespace {

using chart::TResourceAllocation;

using fixtures::Day;

class VisualizePageTest : public testing::SampleWindowTest {
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        page = window.Features().Visualize->Page();
        ASSERT_TRUE(page->Attached());
        rac = page->RAC();
        page->SetClock([this] { return clockMs; });

        const KitchenJob job = AddKitchenJob();
        ann = job.Ann;
        fitUnits = job.FitUnits;
        paintWalls = job.PaintWalls;
        clearSite = job.ClearSite;
        ShowOn(TMainScreen::SchedulePage);
        window.Features().Visualize->BuildChart(true);
    }

    template <typename T>
    T* Find(const char* name)
    {
        T* widget = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Click(const char* button) { Find<controls::TFcControl>(button)->Click(); }

    TResourceAllocation* BarOf(std::int32_t key) { return app::testing::BarOf(page->Logic().Chart, key); }
    // Where on the chart a bar's row shows an instant.
    QPoint At(std::int32_t key, TDateTime when)
    {
        const chart::TRect row = BarOf(key)->DisplayRect();
        return QPoint(rac->DateTimeToX(when), (row.Top + row.Bottom) / 2);
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, rac->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(rac, &event);
    }
    // A press on the bar at `from`, a move to `to` and a release `ms` later.
    void Drag(std::int32_t key, TDateTime from, TDateTime to, std::int64_t ms)
    {
        Mouse(QEvent::MouseButtonPress, At(key, from), Qt::LeftButton);
        Mouse(QEvent::MouseMove, (At(key, from) + At(key, to)) / 2, Qt::LeftButton);
        Mouse(QEvent::MouseMove, At(key, to), Qt::LeftButton);
        clockMs += ms;
        Mouse(QEvent::MouseButtonRelease, At(key, to), Qt::NoButton);
    }

    // A record's field in this workstation's working copy and in the shared table.
    double Working(std::int32_t key, const char* field)
    {
        db::Table& t = window.Session().Data().ChartsTable5;
        t.refresh();
        EXPECT_TRUE(t.locate("CHARTSID", db::Value(double(key))));
        return t.fieldByName(field).asFloat();
    }
    double Shared(std::int32_t key, const char* field)
    {
        db::Table t;
        t.setFolder(window.Session().State.ScheduleFolder);
        t.setTableName("ICharts.DBF");
        t.open();
        EXPECT_TRUE(t.locate("CHARTSID", db::Value(double(key))));
        const double value = t.fieldByName(field).asFloat();
        t.close();
        return value;
    }
    std::vector<std::string> Rows() { return testing::ChartRowNames(*rac); }
    // A click on "Task list": the list it opened, or null.
    tasks::TEditChart* OpenTaskList()
    {
        QWidget* button = Find<QWidget>("EditChartButton");
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<tasks::TEditChart*>(w); found && found->isVisible())
                return found;
        return nullptr;
    }

    TVisualizePage* page = nullptr;
    chart::TResourceAllocationChart* rac = nullptr;
    std::int64_t clockMs = 0;
    std::int32_t ann = 0;
    std::int32_t fitUnits = 0;
    std::int32_t paintWalls = 0;
    std::int32_t clearSite = 0;
};

TEST_F(VisualizePageTest, ControlsCarryTheirCaptionsAndHints)
{
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } controls[] = {
        {"DecreSchedule", nullptr, "Click and hold to compress task"},
        {"IncreSchedule", nullptr, "Click and hold to lengthen task"},
        {"MoveTaskLeft", nullptr, "Click and hold to move task left"},
        {"MoveTaskRight", nullptr, "Click and hold to move task right"},
        {"ZoomForward", "Zoom forward", nullptr},
        {"ZoomBackward", "Zoom back", nullptr},
        {"RefreshChart", "Refresh", "Refresh screen"},
        {"PrintPreviewButton", nullptr, "Print, Preview or E-Mail this schedule"},
        {"SetDependencies", "Set dependencies", "Lock tasks together"},
        {"StopButton", "End setup of task dependencies", nullptr},
        {"ShowJobsOnlyJobs", "Overall jobs only", nullptr},
        {"ShowJobsOnlyTasks", "Individual tasks", nullptr},
        {"ChartSortBy2", "Start date / time    ", nullptr},
        {"ChartSortBy6", "Dependent group    ", nullptr},
    };
    for (const auto& c : controls) {
        auto* button = Find<controls::TFcControl>(c.name);
        if (c.caption) {
            EXPECT_EQ(button->Caption(), c.caption) << c.name;
        }
        if (c.hint) {
            EXPECT_EQ(button->toolTip(), c.hint) << c.name;
        }
    }
    EXPECT_EQ(Find<controls::TFcGroupBox>("TaskControls")->Caption(), "Fine task adjustment");
    EXPECT_EQ(Find<controls::TFcRadioGroup>("ChartSortBy")->Caption(), "Sort by");
    EXPECT_EQ(Find<QWidget>("ChartSortBy")->toolTip(), "Task / job display order");
    EXPECT_EQ(Find<controls::TFcRadioGroup>("ChartSortBy")->Columns(), 7);
    // The nudge and zoom buttons repeat while held: after 400 ms, then every
    // 100 ms, Zoom in every 25 ms.
    for (const char* held : {"DecreSchedule", "IncreSchedule", "MoveTaskLeft", "MoveTaskRight", "ZoomOut", "ZoomIn",
                             "AlignLeft", "AlignRight"}) {
        auto* button = page->findChild<controls::TFcRapidFireButton*>(QLatin1String(held));
        ASSERT_NE(button, nullptr) << held;
        EXPECT_EQ(button->InitialDelay(), 400) << held;
        EXPECT_EQ(button->Delay(), std::string(held) == "ZoomIn" ? 25 : 100) << held;
        EXPECT_TRUE(button->RapidFireStyles() & controls::RapidFireBit(controls::rfAllowTimer)) << held;
    }
    EXPECT_EQ(page->findChild<controls::TFcRapidFireButton*>(QStringLiteral("RefreshChart")), nullptr);
    EXPECT_EQ(Find<controls::TFcControl>("ZoomIn")->Caption(), "Zoom in");
    EXPECT_EQ(Find<controls::TFcControl>("AlignRight")->Caption(), "Align right");
    EXPECT_EQ(page->MicroAdjust()->interval(), 1000);
    EXPECT_TRUE(page->MicroAdjust()->isSingleShot());
}

TEST_F(VisualizePageTest, EveryTaskIsDrawnAsABarOnItsRow)
{
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Fit units", "Paint walls", "Clear site"}));
    QImage image(page->size(), QImage::Format_RGB32);
    page->render(&image);
    const QColor rowColour(0xCC, 0xFF, 0xCC);
    const auto pixel = [&](std::int32_t key, TDateTime when) {
        return image.pixelColor(rac->mapTo(page, At(key, when)));
    };
    // Inside each bar, its row's colour; beside it, the plot.
    EXPECT_EQ(pixel(fitUnits, Day(7, 10, 30)), rowColour);
    EXPECT_EQ(pixel(paintWalls, Day(7, 13, 30)), rowColour);
    EXPECT_EQ(pixel(clearSite, Day(8, 11)), rowColour);
    EXPECT_NE(pixel(fitUnits, Day(7, 13, 30)), rowColour);
    EXPECT_NE(pixel(clearSite, Day(7, 10, 30)), rowColour);
    // The period fits the bars and its captions say so.
    EXPECT_NEAR(rac->StartAt(), Day(7, 10), 1e-6);
    EXPECT_NEAR(rac->EndAt(), Day(8, 12), 1e-6);
    EXPECT_EQ(Find<controls::TFcStatusPane>("ChartStartDate")->Caption().toStdString(),
              data::DateTimeText(Day(7, 10)));
    EXPECT_EQ(Find<controls::TFcStatusPane>("ChartStartDate")->width(), 130);
}

TEST_F(VisualizePageTest, ABurstOfNudgesWritesTheTaskOnceWhenTheTimerRunsOut)
{
    Mouse(QEvent::MouseButtonPress, At(fitUnits, Day(7, 10, 30)), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, At(fitUnits, Day(7, 10, 30)), Qt::NoButton);
    ASSERT_EQ(page->Logic().Chart.SelectedBar, BarOf(fitUnits));
    EXPECT_TRUE(Find<QWidget>("TaskControls")->isEnabled());
    const double sharedUpdate = Shared(fitUnits, "UPDATE");

    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(Find<controls::TFcRapidFireButton>("MoveTaskRight"), Qt::LeftButton);
    EXPECT_NEAR(Working(fitUnits, "SD"), Day(7, 10, 45), 1e-6);
    EXPECT_NEAR(Working(fitUnits, "ED"), Day(7, 11, 45), 1e-6);
    EXPECT_TRUE(page->MicroAdjust()->isActive());
    EXPECT_NEAR(Shared(fitUnits, "SD"), Day(7, 10), 1e-6);

    // What the timer's running out does.
    page->MicroAdjustTimer();
    EXPECT_FALSE(page->MicroAdjust()->isActive());
    EXPECT_NEAR(Shared(fitUnits, "SD"), Day(7, 10, 45), 1e-6);
    EXPECT_NEAR(Shared(fitUnits, "ED"), Day(7, 11, 45), 1e-6);
    const double written = Shared(fitUnits, "UPDATE");
    EXPECT_NE(written, sharedUpdate);
    // A second run-out without a nudge writes nothing more.
    page->MicroAdjustTimer();
    EXPECT_EQ(Shared(fitUnits, "UPDATE"), written);
    EXPECT_EQ(QString::fromStdString(window.Session().Interface().StatusText(2)), "1.00 hours");
}

// Held down, a nudge button clicks on each tick of its repeat and once more
// on release; the release stops the repeat.
TEST_F(VisualizePageTest, AHeldNudgeButtonRepeatsItsClick)
{
    Mouse(QEvent::MouseButtonPress, At(fitUnits, Day(7, 10, 30)), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, At(fitUnits, Day(7, 10, 30)), Qt::NoButton);
    ASSERT_EQ(page->Logic().Chart.SelectedBar, BarOf(fitUnits));
    auto* right = Find<controls::TFcRapidFireButton>("MoveTaskRight");
    // A timer the test ticks by hand.
    struct HandTimer : controls::TFcRepeatTimer {
        void Start(int interval) override { intervals.push_back(interval), active = true; }
        void SetInterval(int interval) override { intervals.push_back(interval); }
        void Stop() override { active = false; }
        bool Active() const override { return active; }
        bool active = false;
        std::vector<int> intervals;
    };
    HandTimer* timer = nullptr;
    right->TimerFactory = [&] {
        auto made = std::make_unique<HandTimer>();
        timer = made.get();
        return made;
    };

    QTest::mousePress(right, Qt::LeftButton);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->Active());
    EXPECT_NEAR(Working(fitUnits, "SD"), Day(7, 10), 1e-6) << "nothing before the first tick";
    timer->OnTick();
    timer->OnTick();
    EXPECT_EQ(timer->intervals, (std::vector<int>{400, 100, 100}));
    EXPECT_NEAR(Working(fitUnits, "SD"), Day(7, 10, 30), 1e-6);
    QTest::mouseRelease(right, Qt::LeftButton);
    EXPECT_FALSE(timer->Active());
    EXPECT_NEAR(Working(fitUnits, "SD"), Day(7, 10, 45), 1e-6);
}

// At the main window's default size every caption of the page is whole.
TEST_F(VisualizePageTest, AtTheDefaultSizeNoCaptionIsCut)
{
    window.resize(window.minimumSize().expandedTo(QSize(927, 758)));
    QApplication::processEvents();
    testing::ExpectCaptionsWhole(page);
    const QString folder = qEnvironmentVariable("TARNWICK_SCREENSHOTS");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(window.grab().save(folder + "/visualize.png"));
    }
}

// Where a task clicked on the chart runs stands whole on the main window's
// status bar, the AM and PM of both times with it ("12:00 PI" read as
// nonsense).
TEST_F(VisualizePageTest, TheTimesOfAClickedTaskStandWholeOnTheStatusBar)
{
    Mouse(QEvent::MouseButtonPress, At(fitUnits, Day(7, 10, 30)), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, At(fitUnits, Day(7, 10, 30)), Qt::NoButton);
    ASSERT_EQ(page->Logic().Chart.SelectedBar, BarOf(fitUnits));
    controls::TFcCustomStatusPane* pane = window.StatusBar()->Pane(1);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->Caption().toStdString(), "12/7/2026 10:00 AM  to  12/7/2026 11:00 AM");
    EXPECT_FALSE(pane->CaptionCut()) << pane->width() << " px";
    const QString folder = qEnvironmentVariable("TARNWICK_SCREENSHOTS");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(window.grab().save(folder + "/visualize-task-times.png"));
    }
}

// WCAG's contrast ratio of two colours, 1 (the same) to 21 (black on white).
double Contrast(QColor a, QColor b)
{
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// "End setup of task dependencies", enabled once "Set dependencies" is
// pressed, is read on its own face: the caption's pixels stand out from
// the face's most common colour as text needs to.
TEST_F(VisualizePageTest, TheEndOfDependencySetupIsReadableWhileEnabled)
{
    auto* stop = Find<controls::TFcBitBtn>("StopButton");
    EXPECT_FALSE(stop->isEnabled());
    testing::PressButton(Find<controls::TFcBitBtn>("SetDependencies"));
    ASSERT_TRUE(stop->isEnabled());
    const QImage face = stop->grab().toImage();
    const QRect inner = QRect(QPoint(0, 0), face.size()).adjusted(4, 4, -4, -4);
    std::map<QRgb, int> counts;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            ++counts[face.pixel(x, y)];
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    int textPixels = 0;
    for (const auto& [colour, count] : counts)
        if (Contrast(QColor(colour), QColor(background)) >= 4.5)
            textPixels += count;
    EXPECT_GT(textPixels, 40) << "caption on " << QColor(background).name().toStdString();
    // The status bar says "Click red button to end dependency setup" once a
    // task is picked: the face is red while the set-up runs, and the button
    // goes back to the plain turned-off face once it has ended.
    EXPECT_EQ(QColor(background), QColor(255, 0, 0));
    const QString folder = qEnvironmentVariable("TARNWICK_SCREENSHOTS");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(window.grab().save(folder + "/visualize-dependencies.png"));
    }
    Click("StopButton");
    ASSERT_FALSE(stop->isEnabled());
    const QImage after = stop->grab().toImage();
    int red = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            red += after.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_EQ(red, 0);
}

// What an action writes on the status bar is not written over by the chart's
// rebuild that follows it: "End setup of task dependencies" sorts the chart
// by dependent group, and the bar picked last is picked again on the new
// chart without its times hiding "Completed dependency task setup".
TEST_F(VisualizePageTest, TheEndOfADependencySetupSaysSoAfterTheChartIsSorted)
{
    const auto clickOn = [](QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, {}, at); };
    const auto clickButton = [&](const char* name) {
        auto* button = Find<controls::TFcBitBtn>(name);
        clickOn(button, button->rect().center());
    };
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    clickButton("SetDependencies");
    ASSERT_TRUE(window.Session().State.DependencySetupMode);
    clickOn(rac, At(fitUnits, Day(7, 10, 30)));
    clickOn(rac, At(paintWalls, Day(7, 13, 30)));
    EXPECT_EQ(window.StatusText(1).toStdString(), "Click red button to end dependency setup");
    clickButton("StopButton");
    EXPECT_FALSE(window.Session().State.DependencySetupMode);
    EXPECT_EQ(window.StatusText(0).toStdString(), "");
    EXPECT_EQ(window.StatusText(1).toStdString(), "Completed dependency task setup");
    EXPECT_EQ(Find<controls::TFcRadioGroup>("ChartSortBy")->ItemIndex(), 6) << "sorted by dependent group";
    // The pick is back on the new chart; a click on a bar shows its times again.
    clickOn(rac, At(clearSite, Day(8, 10, 30)));
    EXPECT_EQ(window.StatusText(1).toStdString(), "12/8/2026 10:00 AM  to  12/8/2026 12:00 PM");
    // "Reset dependencies" on the group's first task refreshes the chart, then
    // says what it reset: the picking after the refresh leaves that standing.
    clickOn(rac, At(fitUnits, Day(7, 10, 30)));
    clickButton("ResetDependencies");
    EXPECT_EQ(window.StatusText(0).toStdString(), "Dependencies reset for task: Fit units");
    EXPECT_EQ(window.StatusText(1).toStdString(), "Dependent tasks: Paint walls");
}

// A group's first task moved on the chart takes the tasks linked after it
// along, and the shared schedule gets them too, with their counters raised:
// another workstation's poll brings them in, and the next start's pull does
// not put them back where they were.
TEST_F(VisualizePageTest, TheTasksLinkedAfterAMovedTaskAreSharedWithIt)
{
    struct Gesture {
        const char* name;
        std::function<void()> move;
    };
    const Gesture gestures[] = {
        {"dragged an hour later", [&] { Drag(fitUnits, Day(7, 10, 30), Day(7, 11, 30), 800); }},
        {"nudged right twice, the timer run out",
         [&] {
             auto* right = Find<controls::TFcRapidFireButton>("MoveTaskRight");
             QTest::mouseClick(right, Qt::LeftButton, {}, right->rect().center());
             QTest::mouseClick(right, Qt::LeftButton, {}, right->rect().center());
             page->MicroAdjustTimer();
         }},
    };
    const auto clickOn = [](QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, {}, at); };
    const auto clickButton = [&](const char* name) {
        auto* button = Find<controls::TFcBitBtn>(name);
        clickOn(button, button->rect().center());
    };
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    clickButton("SetDependencies");
    clickOn(rac, At(fitUnits, Day(7, 10, 30)));
    clickOn(rac, At(paintWalls, Day(7, 13, 30)));
    clickButton("StopButton");
    ASSERT_FALSE(window.Session().State.DependencySetupMode);
    for (const Gesture& g : gestures) {
        const double before = Shared(paintWalls, "SD");
        const double update = Shared(paintWalls, "UPDATE");
        clickOn(rac, At(fitUnits, (BarOf(fitUnits)->StartAt() + BarOf(fitUnits)->EndAt()) / 2));
        ASSERT_EQ(page->Logic().Chart.SelectedBar, BarOf(fitUnits)) << g.name;
        g.move();
        ASSERT_GT(Shared(fitUnits, "SD"), Day(7, 10)) << g.name << ": the first task moved";
        EXPECT_GT(Working(paintWalls, "SD"), before) << g.name << ": the linked task followed";
        EXPECT_NEAR(Shared(paintWalls, "SD"), Working(paintWalls, "SD"), 1e-6) << g.name;
        EXPECT_NEAR(Shared(paintWalls, "ED"), Working(paintWalls, "ED"), 1e-6) << g.name;
        EXPECT_GT(Shared(paintWalls, "UPDATE"), update) << g.name << ": the other workstations' polls see it";
    }
}

TEST_F(VisualizePageTest, ZoomButtonsChangeThePeriod)
{
    const double span = Day(8, 12) - Day(7, 10);
    struct Step {
        const char* button;
        TDateTime start;
        TDateTime end;
    };
    const double margin = 0.01 * span;
    // Each step's period; every instant the chart shows is on the quarter hour.
    const Step steps[] = {
        {"ZoomIn", Day(7, 10) + margin, Day(8, 12) - margin},
        {"ZoomForward", Day(7, 10), Day(7, 12)},   // the first task, its length twice
        {"ZoomForward", Day(7, 13), Day(7, 15)},   // the next one
        {"ZoomBackward", Day(7, 10), Day(7, 12)},  // back to the first
    };
    const auto quarter = [](TDateTime t) { return data::RoundUpToQuarterHour(t); };
    for (const Step& s : steps) {
        Click(s.button);
        EXPECT_NEAR(rac->StartAt(), quarter(s.start), 1e-6) << s.button;
        EXPECT_NEAR(rac->EndAt(), quarter(s.end), 1e-6) << s.button;
    }
    const double before = rac->EndAt() - rac->StartAt();
    Click("ZoomOut");
    EXPECT_GT(rac->EndAt() - rac->StartAt(), before);
    EXPECT_EQ(Find<controls::TFcStatusPane>("ChartEndDate")->Caption().toStdString(),
              data::DateTimeText(window.Session().Chart.ShownEnd()));
}

TEST_F(VisualizePageTest, AMoveOntoAnotherTaskOfTheResourceIsRefused)
{
    // Paint walls dragged onto the morning, where Ann fits units.
    Drag(paintWalls, Day(7, 13, 30), Day(7, 11), 800);
    EXPECT_NEAR(BarOf(paintWalls)->StartAt(), Day(7, 13), 1e-6);
    EXPECT_NEAR(Working(paintWalls, "SD"), Day(7, 13), 1e-6);
    EXPECT_EQ(window.StatusText(2), "Resource conflict");

    // The same move for Bob's task, whose resource is free then, is taken.
    Drag(clearSite, Day(8, 11), Day(8, 15), 800);
    EXPECT_NEAR(Working(clearSite, "SD"), Day(8, 14, 30), 1e-6);
    EXPECT_NEAR(Shared(clearSite, "SD"), Day(8, 14, 30), 1e-6);
}

// The bar's hint while it is dragged gives the times the task would get
// where the outline stands, not the times the bar had when it was pressed; at
// the drop it goes, and the next hover tells the task's times.
TEST_F(VisualizePageTest, ADraggedBarsHintGivesTheTimesWhereItIsDropped)
{
    window.Session().State.HintMode = 2;
    const TDateTime start = BarOf(clearSite)->StartAt();
    // The start's time, as the hint has it before " to ".
    const std::string was = " " + schedule::TimeTextWithoutSeconds(start) + " to ";
    Mouse(QEvent::MouseMove, At(clearSite, Day(8, 11)), Qt::NoButton);
    EXPECT_NE(hint::HintText().toStdString().find(was), std::string::npos) << hint::HintText().toStdString();

    Mouse(QEvent::MouseButtonPress, At(clearSite, Day(8, 11)), Qt::LeftButton);
    Mouse(QEvent::MouseMove, At(clearSite, Day(8, 13)), Qt::LeftButton);
    Mouse(QEvent::MouseMove, At(clearSite, Day(8, 15)), Qt::LeftButton);
    const std::string dragged = hint::HintText().toStdString();
    EXPECT_NE(dragged.find("Clear site:  "), std::string::npos) << dragged;
    EXPECT_EQ(dragged.find(was), std::string::npos) << dragged;
    clockMs += 800;
    Mouse(QEvent::MouseButtonRelease, At(clearSite, Day(8, 15)), Qt::NoButton);
    // Laid on Bob's working time from where it was dropped (past the period
    // shown): the gesture's hint goes with it, for where the task now lies
    // is not where the outline stood.
    ASSERT_GT(Working(clearSite, "SD"), start + 3.0 / 24);
    EXPECT_EQ(hint::HintText().toStdString(), "");
    const std::string later = " " + schedule::TimeTextWithoutSeconds(Working(clearSite, "SD")) + " to ";
    EXPECT_NE(dragged.find(later), std::string::npos) << dragged;
}

// The dragged bar's hint gives the times the task gets at the drop: its
// hours laid on the crew's working time from where the outline starts. The
// outline's own times ran on into the evening, a wall-clock end the task
// never had.
TEST_F(VisualizePageTest, ADraggedBarsHintGivesTheTimesTheTaskGetsAtTheDrop)
{
    window.Session().State.HintMode = 2;
    const TDateTime length = BarOf(clearSite)->EndAt() - BarOf(clearSite)->StartAt();
    Mouse(QEvent::MouseButtonPress, At(clearSite, Day(8, 11)), Qt::LeftButton);
    Mouse(QEvent::MouseMove, At(clearSite, Day(8, 14)), Qt::LeftButton);
    Mouse(QEvent::MouseMove, At(clearSite, Day(8, 19)), Qt::LeftButton);
    const std::string hinted = hint::HintText().toStdString();
    const std::string dragged = hinted.substr(0, hinted.find('\n'));  // the times' line
    clockMs += 800;
    Mouse(QEvent::MouseButtonRelease, At(clearSite, Day(8, 19)), Qt::NoButton);
    const TDateTime start = Working(clearSite, "SD");
    const TDateTime end = Working(clearSite, "ED");
    // The outline's end, on the wall clock, is not the task's.
    ASSERT_NE(schedule::TimeTextWithoutSeconds(start + length), schedule::TimeTextWithoutSeconds(end))
        << data::DateTimeText(start) << " to " << data::DateTimeText(end);
    EXPECT_NE(dragged.find(" " + schedule::TimeTextWithoutSeconds(start) + " to "), std::string::npos)
        << dragged << " starts as " << data::DateTimeText(start);
    const std::string endTime = " " + schedule::TimeTextWithoutSeconds(end);
    EXPECT_TRUE(dragged.size() > endTime.size()
                && dragged.compare(dragged.size() - endTime.size(), endTime.size(), endTime) == 0)
        << dragged << " ends as " << data::DateTimeText(end);
}

// The hint that names a bar's resources gives each one's hours per week
// with the desk's decimal mark: Ann works 8:00 to 15:30, 37.5 hours a week,
// which a German desk writes "37,5".
class ChartOnTheDeskTest : public VisualizePageTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* LocaleName() const override { return GetParam(); }
};

TEST_P(ChartOnTheDeskTest, TheResourcesHoursPerWeekShowTheDesksDecimalMark)
{
    UseACalendarPerResource();
    AddResourceCalendar(90, ann, 8, 0, 15, 30);
    window.Session().State.HintMode = 3;
    window.Session().State.HintDetail = true;
    window.Features().Visualize->BuildChart(true);
    Mouse(QEvent::MouseMove, At(paintWalls, Day(7, 13, 30)), Qt::NoButton);
    const std::string hours = std::string(GetParam()) == "de_DE" ? "37,5" : "37.5";
    EXPECT_EQ(hint::HintText().toStdString(), "Assigned to:\n  Ann;  " + hours + " Hours per week");
}

INSTANTIATE_TEST_SUITE_P(Desks, ChartOnTheDeskTest, ::testing::Values("en_US", "de_DE"));

// A keyboard user nudges Ann's last task of the schedule, which ends with her
// working day on the last date a task can take, past that date: refused in words on the status bar and in
// its notice, once and without a box; the keys stay on Move right, the
// chart's keys on the task, and the next arrow on the chart goes on from it.
TEST_P(ChartOnTheDeskTest, ANudgePastTheLastTaskDateIsSaidAndTheKeysStayWhereTheyWere)
{
    UseACalendarPerResource();
    AddResourceCalendar(91, ann, 8, 0, 17, 0);
    const TDateTime lastDay = data::LastTaskDate();
    TDateTime end = 0;
    const std::int32_t last = examples::AddSampleTask(
        window, ann, {"Ames", "Kitchen", "Last coat", lastDay + EncodeTime(16, 15, 0, 0), 0.75}, &end);
    ASSERT_NE(last, 0);
    ASSERT_LT(end, lastDay + 1);
    window.Features().Visualize->BuildChart(true);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000)) << "waited for the main window to be active";
    QTest::mouseClick(rac, Qt::LeftButton, {}, At(fitUnits, Day(7, 10, 30)));
    // Each task has a row of its own: Down to the last coat's.
    for (int downs = 0; downs < 5 && rac->CurrentAllocation() != BarOf(last); ++downs)
        QTest::keyClick(rac, Qt::Key_Down);
    ASSERT_EQ(rac->CurrentAllocation(), BarOf(last)) << "Down reached the last coat";
    auto* right = Find<controls::TFcRapidFireButton>("MoveTaskRight");
    for (int tabs = 0; tabs < 30 && QApplication::focusWidget() != right; ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), right) << "Tab reached Move right";
    const TDateTime start = Working(last, "SD");
    QTest::keyClick(right, Qt::Key_Space);
    const std::string refusal = "The task would end after " + locale::DateToStr(lastDay)
        + ", the last date a task can take";
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.StatusText(2).toStdString() == refusal; }, 5000))
        << "waited for the status bar to say " << refusal << "; it says " << window.StatusText(2).toStdString();
    // What a reader hears of it, once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.StatusBar()->Notice().contains(QString::fromStdString(refusal)); },
                                5000))
        << "waited for the notice to say it; it says " << window.StatusBar()->Notice().toStdString();
    EXPECT_EQ(window.StatusBar()->Notice().count(QString::fromStdString(refusal)), 1)
        << window.StatusBar()->Notice().toStdString();
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << "a box the next key would answer: " << box.Text.toStdString();
    // Space again: refused again, in the same words, said once.
    QTest::keyClick(right, Qt::Key_Space);
    EXPECT_EQ(window.StatusText(2).toStdString(), refusal);
    EXPECT_EQ(window.StatusBar()->Notice().count(QString::fromStdString(refusal)), 1)
        << window.StatusBar()->Notice().toStdString();
    page->MicroAdjustTimer();
    EXPECT_NEAR(Working(last, "SD"), start, 1e-6);
    EXPECT_NEAR(Shared(last, "SD"), start, 1e-6);
    EXPECT_EQ(QApplication::focusWidget(), right) << "the keys went to " << QApplication::focusWidget();
    EXPECT_EQ(rac->CurrentAllocation(), BarOf(last));
    for (int tabs = 0; tabs < 30 && QApplication::focusWidget() != rac; ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), rac) << "Shift+Tab reached the chart";
    EXPECT_EQ(rac->CurrentAllocation(), BarOf(last)) << "the chart's keys on the nudged task";
    QTest::keyClick(rac, Qt::Key_Up);
    EXPECT_EQ(rac->CurrentAllocation(), BarOf(fitUnits)) << "Up went on from the nudged task";
}

// Ann sands the floor from Monday 17:00 for two hours, over the night to
// Tuesday 9:00, and tiles on Tuesday from 15:00. Her floor bar dragged seven
// hours later is drawn from midnight over the tiling; laid on her working
// time it would start Tuesday 8:00, a place the user did not draw. The drop is
// refused with "Resource conflict": the bar goes back, and neither the working
// copy nor the shared table moves.
TEST_F(VisualizePageTest, ADropDrawnOverAnotherTaskOfTheCrewIsRefused)
{
    const std::int32_t ann = static_cast<std::int32_t>(Working(fitUnits, "CREWID"));
    const std::int32_t floor = examples::AddSampleTask(window, ann, {"Ames", "Kitchen", "Sand floor", Day(7, 17), 2});
    const std::int32_t tiles = examples::AddSampleTask(window, ann, {"Ames", "Kitchen", "Tile splashback", Day(8, 15), 1});
    ASSERT_NE(floor, 0);
    ASSERT_NE(tiles, 0);
    window.Features().Visualize->BuildChart(true);
    ASSERT_NEAR(Working(floor, "ED"), Day(8, 9), 1e-6);
    ASSERT_LE(rac->StartAt(), Day(7, 17) + 1e-6);
    ASSERT_GE(rac->EndAt(), Day(8, 16) - 1e-6);

    Drag(floor, Day(7, 17, 30), Day(8, 0, 30), 800);
    EXPECT_EQ(window.StatusText(2), "Resource conflict");
    EXPECT_NEAR(Working(floor, "SD"), Day(7, 17), 1e-6) << data::DateTimeText(Working(floor, "SD"));
    EXPECT_NEAR(Working(floor, "ED"), Day(8, 9), 1e-6);
    EXPECT_NEAR(Shared(floor, "SD"), Day(7, 17), 1e-6);
    EXPECT_NEAR(BarOf(floor)->StartAt(), Day(7, 17), 1e-6);
}

// A task that lies outside its crew's working time (the calendar changed
// under it) cannot be stretched: no working hours would be left to it. The
// key that does nothing says so, as a refused move says "Resource conflict".
TEST_F(VisualizePageTest, AStretchIntoTimeWithoutWorkingHoursSaysWhyItIsRefused)
{
    UseACalendarPerResource();
    AddResourceCalendar(901, static_cast<std::int32_t>(Working(fitUnits, "CREWID")), 13, 0, 17, 0);
    QTest::mouseClick(rac, Qt::LeftButton, {}, At(fitUnits, Day(7, 10, 30)));
    ASSERT_EQ(page->Logic().Chart.SelectedBar, BarOf(fitUnits));

    auto* longer = Find<QWidget>("IncreSchedule");
    longer->setFocus(Qt::TabFocusReason);
    QTest::keyClick(longer, Qt::Key_Space);
    EXPECT_NEAR(BarOf(fitUnits)->EndAt(), Day(7, 11), 1e-6);
    EXPECT_NEAR(Working(fitUnits, "ED"), Day(7, 11), 1e-6);
    EXPECT_FLOAT_EQ(static_cast<float>(Working(fitUnits, "HOURS")), 1);
    EXPECT_EQ(window.StatusText(2), "No working hours in that time");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.StatusBar()->Notice().contains("No working hours in that time"); }, 5000))
        << "the refusal announced; the notice says " << window.StatusBar()->Notice().toStdString();
}

// A key on the chart that finds no task to go to or to open says so, on the
// status bar and to a reader, as a refused move does: Right at the end of a
// row, Return and Space before any task is picked.
// "Set dependencies" and "End setup of task dependencies" turn themselves
// off: the keys must not go on to the next button in the tab order (Task
// list, Print), which the next Space or Return would press, but to where
// the next step is taken: the chart, whose bars the keys pick, and then
// "Set dependencies" again.
TEST_F(VisualizePageTest, TheKeysGoWhereTheDependencySetupGoesOn)
{
    const auto clickButton = [&](const char* name) {
        auto* button = Find<controls::TFcBitBtn>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };
    const auto focused = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                           : std::string("nothing");
    };
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the main window made active";
    clickButton("SetDependencies");
    ASSERT_TRUE(window.Session().State.DependencySetupMode);
    EXPECT_EQ(QApplication::focusWidget(), rac) << "the keys went to " << focused();
    // The parent and its dependent picked by keys alone, where the keys are.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(window.StatusText(1).toStdString(), "Click red button to end dependency setup");
    clickButton("StopButton");
    EXPECT_FALSE(window.Session().State.DependencySetupMode);
    EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>("SetDependencies")) << "the keys went to " << focused();
}

TEST_F(VisualizePageTest, AKeyThatFindsNoTaskSaysSo)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000)) << "the main window made active";
    const auto heard = [&](const char* text) {
        return QTest::qWaitFor([&] { return window.StatusBar()->Notice().contains(QLatin1String(text)); }, 5000);
    };
    rac->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(rac->hasFocus());
    ASSERT_EQ(rac->CurrentAllocation(), nullptr);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        window.SetStatusText(2, "");
        QTest::keyClick(rac, key);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.StatusText(2) == "No task selected"; }, 5000))
            << "waited for the status bar to say so; it says " << window.StatusText(2).toStdString();
        EXPECT_TRUE(heard("No task selected")) << "the notice says " << window.StatusBar()->Notice().toStdString();
        EXPECT_EQ(rac->CurrentAllocation(), nullptr);
    }

    // The keys on a task: its row ends with it.
    QTest::mouseClick(rac, Qt::LeftButton, {}, At(fitUnits, Day(7, 10, 30)));
    ASSERT_EQ(rac->CurrentAllocation(), BarOf(fitUnits));
    QTest::keyClick(rac, Qt::Key_End);
    TResourceAllocation* last = rac->CurrentAllocation();
    ASSERT_NE(last, nullptr);
    QTest::keyClick(rac, Qt::Key_Right);
    EXPECT_EQ(rac->CurrentAllocation(), last) << "the keys stay on the row's last task";
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.StatusText(2) == "No later task in this row"; }, 5000))
        << "waited for the status bar to say so; it says " << window.StatusText(2).toStdString();
    EXPECT_TRUE(heard("No later task in this row")) << "the notice says "
                                                     << window.StatusBar()->Notice().toStdString();
}

// A window opened over the chart that builds it again when it closes leaves
// the keyboard user where they were: the bar picked before it opened is
// picked again, and the focus is on it.
TEST_F(VisualizePageTest, AWindowThatBuildsTheChartAgainLeavesThePickedBarPicked)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000)) << "the main window made active";
    // Two hours from 12:00 on Monday, for every resource.
    const auto twoHoursAtNoon = [](tasks::TInsertSlot* dialog) {
        dialog->Controls.Units[timeblocks::kSlotHours]->SetChecked(true);
        dialog->Controls.UpDown2->setValue(2);
        dialog->Controls.AllResources->SetChecked(true);
        dialog->Controls.SlotStartDate->setDate(QDate(2026, 12, 7));
        dialog->Controls.SlotStartTime->setTime(QTime(12, 0));
        dialog->findChild<controls::TFcBitBtn*>("Ok")->Click();
    };
    struct Case {
        const char* name;
        std::function<void()> open;  // opens the window over the chart and closes it
    };
    const Case cases[] = {
        {"the task list, closed by Done",
         [&] {
             tasks::TEditChart* list = OpenTaskList();
             ASSERT_NE(list, nullptr) << "the task list opened";
             QWidget* done = list->findChild<QWidget*>("Done");
             QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
         }},
        {"Insert time",
         [&] {
             QTimer::singleShot(0, [&] { twoHoursAtNoon(window.Features().TimeBlocks->InsertSlot()); });
             QWidget* button = Find<QWidget>("InsertSpace");
             QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
         }},
        {"Remove time, taking the inserted time back",
         [&] {
             QWidget* button = Find<QWidget>("RemoveSpace");
             QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(rac, Qt::LeftButton, {}, At(paintWalls, BarOf(paintWalls)->StartAt() + 0.01));
        ASSERT_EQ(page->Logic().Chart.SelectedBar, BarOf(paintWalls));
        c.open();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(BarOf(paintWalls), nullptr);
        EXPECT_EQ(page->Logic().Chart.SelectedBar, BarOf(paintWalls));
        EXPECT_EQ(page->Logic().Chart.HighlightedBar, BarOf(paintWalls));
        EXPECT_TRUE(QTest::qWaitFor([&] { return rac->hasFocus(); }, 5000))
            << "the focus back on the chart, not on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    }
}

TEST_F(VisualizePageTest, TheSortChoiceReordersTheRows)
{
    Find<controls::TFcRadioButton>("ChartSortBy1")->SetChecked(true);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Clear site", "Fit units", "Paint walls"}));
    EXPECT_EQ(window.Session().Chart.ChartSortBy, 1);
    // The Add / Edit / Query page shows the same order.
    auto* queryOrder = window.findChild<controls::TFcRadioButton*>(QStringLiteral("ChartSortBy2_1"));
    ASSERT_NE(queryOrder, nullptr);
    EXPECT_TRUE(queryOrder->Checked());
    Find<controls::TFcRadioButton>("ChartSortBy0")->SetChecked(true);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Fit units", "Paint walls", "Clear site"}));
}

// A screen reader's toggle of a choice acts as a click: the display turns
// to jobs and back, the chart following, and each item reports its state.
TEST_F(VisualizePageTest, AChoiceToggledByAScreenReaderActsAsAClick)
{
    const auto toggle = [this](const char* name) {
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(Find<QWidget>(name));
        EXPECT_EQ(item->role(), QAccessible::RadioButton) << name;
        item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCoreApplication::processEvents();
        return item->state().checked;
    };
    const std::vector<std::string> tasks = Rows();
    EXPECT_TRUE(toggle("ShowJobsOnlyJobs"));
    EXPECT_EQ(page->DisplayChoice(), 0);
    EXPECT_EQ(page->Logic().Controls.ShowJobsOnly, 0);
    EXPECT_NE(Rows(), tasks);
    EXPECT_TRUE(toggle("ShowJobsOnlyTasks"));
    EXPECT_EQ(page->Logic().Controls.ShowJobsOnly, 1);
    EXPECT_EQ(Rows(), tasks);

    EXPECT_TRUE(toggle("ChartSortBy1"));
    EXPECT_EQ(window.Session().Chart.ChartSortBy, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Clear site", "Fit units", "Paint walls"}));
}

TEST_F(VisualizePageTest, AReadOnlyCopyShowsTasksThatCannotBeMoved)
{
    window.Features().Startup->ApplyReadOnlyAccess(true);
    EXPECT_EQ(rac->Options(),
              (chart::TResourceAllocationChartOptions{chart::racAllowDragScroll, chart::racAutoHint,
                                                      chart::racDateAxisAtTop,
                                                      chart::racScrollBarOnlyIfNecessary}));
    for (const char* name : {"ShowJobsOnly", "TaskControls", "InsertSpace", "RemoveSpace", "SetDependencies"})
        EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
    EXPECT_TRUE(Find<controls::TFcRadioButton>("ShowJobsOnlyTasks")->Checked());
    window.Features().Startup->ApplyReadOnlyAccess(false);
    EXPECT_TRUE(rac->Options().Contains(chart::racAllowDragAllocation));
}

// Neither a drag, nor a stretch at the bar's edge, nor a nudge moves a bar of
// a read-only copy, and nothing reaches the working copy or the shared table.
TEST_F(VisualizePageTest, AReadOnlyCopysBarsDoNotMove)
{
    window.Session().State.ReadOnlyCopy = true;
    window.Features().Startup->ApplyReadOnlyAccess(true);
    window.Features().Visualize->BuildChart(false);
    ASSERT_NE(BarOf(clearSite), nullptr);
    const TDateTime start = BarOf(clearSite)->StartAt();
    const TDateTime end = BarOf(clearSite)->EndAt();
    const double working = Working(clearSite, "SD");
    const double shared = Shared(clearSite, "SD");
    const double update = Shared(clearSite, "UPDATE");

    Drag(clearSite, Day(8, 11), Day(8, 15), 800);  // the middle of the bar
    Drag(clearSite, end, end + 2.0 / 24, 800);     // its right edge
    Mouse(QEvent::MouseButtonPress, At(clearSite, Day(8, 11)), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, At(clearSite, Day(8, 11)), Qt::NoButton);
    for (const char* nudge : {"MoveTaskRight", "MoveTaskLeft", "IncreSchedule", "DecreSchedule"})
        Find<controls::TFcControl>(nudge)->Click();
    page->MicroAdjustTimer();

    EXPECT_NEAR(BarOf(clearSite)->StartAt(), start, 1e-9);
    EXPECT_NEAR(BarOf(clearSite)->EndAt(), end, 1e-9);
    EXPECT_EQ(Working(clearSite, "SD"), working);
    EXPECT_EQ(Shared(clearSite, "SD"), shared);
    EXPECT_EQ(Shared(clearSite, "UPDATE"), update);
}

// Move left from the first working quarter hour after down time (the day's
// start, a weekend) goes on to the last working quarter hour before it: the
// moved task starts on working time, and one step back into down time used to
// lay it where it stood, the button doing nothing at every such edge.
TEST_F(VisualizePageTest, MoveLeftStepsBackOverDownTimeToTheLastWorkingQuarterHour)
{
    struct Case {
        const char* name;
        TDateTime from;
        TDateTime start;
        TDateTime end;
    };
    const Case cases[] = {
        {"the day's start", Day(10, 8), Day(9, 17, 45), Day(10, 8, 45)},
        {"within working time", Day(11, 10), Day(11, 9, 45), Day(11, 10, 45)},
        {"a Monday's start", Day(14, 8), Day(11, 17, 45), Day(14, 8, 45)},
    };
    std::vector<std::int32_t> keys;
    for (const Case& c : cases)
        keys.push_back(examples::AddSampleTask(window, ann, {"Ames", "Kitchen", c.name, c.from, 1}));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        window.Features().Visualize->BuildChart(true);
        ASSERT_NE(BarOf(keys[i]), nullptr);
        ASSERT_NEAR(Working(keys[i], "SD"), c.from, 1e-6);
        QTest::mouseClick(rac, Qt::LeftButton, Qt::NoModifier, At(keys[i], c.from + 0.5 / 24));
        ASSERT_EQ(page->Logic().Chart.SelectedBar, BarOf(keys[i]));
        QTest::mouseClick(Find<controls::TFcRapidFireButton>("MoveTaskLeft"), Qt::LeftButton);
        EXPECT_NEAR(Working(keys[i], "SD"), c.start, 1e-6);
        EXPECT_NEAR(Working(keys[i], "ED"), c.end, 1e-6);
        EXPECT_FLOAT_EQ(static_cast<float>(Working(keys[i], "HOURS")), 1.0f);
        page->MicroAdjustTimer();
        EXPECT_NEAR(Shared(keys[i], "SD"), c.start, 1e-6);
    }
}

TEST_F(VisualizePageTest, AChartWhoseRowsFitShowsNoScrollBar)
{
    rac->grab();  // laid out and painted as on screen
    auto* scrollBar = rac->findChild<QScrollBar*>();
    ASSERT_NE(scrollBar, nullptr);
    EXPECT_FALSE(scrollBar->isVisible());
    window.Features().Visualize->SaveAndClearAllocations(false);
    rac->grab();
    EXPECT_FALSE(scrollBar->isVisible()) << "an empty chart has nothing to scroll";
}

TEST_F(VisualizePageTest, ItsHelpPageIsInTheContents)
{
    ASSERT_TRUE(InstallHelpPages(user.ProgramFolder()).isEmpty());
    QFile help(user.ProgramFolder() + "/Show_tasks_and_schedule_tab.htm");
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    EXPECT_TRUE(help.readAll().contains("Fine task adjustment"));
    QFile contents(user.ProgramFolder() + "/Table_of_contents.htm");
    ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
    EXPECT_TRUE(contents.readAll().contains("href=\"Show_tasks_and_schedule_tab.htm\""));
}

// Another workstation moved a task in the shared table; the window's next
// poll brings it onto this chart and leaves the poll running.
TEST_F(VisualizePageTest, ThePollShowsAChangeMadeOnAnotherWorkstation)
{
    testing::MoveSharedTask(window.Session().State.ScheduleFolder, fitUnits, 1);
    ASSERT_FALSE(HasFatalFailure());
    window.Session().State.StartupDone = true;
    window.Features().Pages->UpdatePollTimer();
    ASSERT_NE(BarOf(fitUnits), nullptr);
    EXPECT_NEAR(BarOf(fitUnits)->StartAt(), Day(8, 10), 1e-6);
    EXPECT_TRUE(window.PollClock()->isActive());
    EXPECT_TRUE(page->RefreshChart()->isEnabled());
}

// Another workstation's change comes in while the user holds a gesture on
// the chart: the poll's rebuild would free the bars under it. Each gesture
// ends as it would have with nothing changed elsewhere, and the first tick
// after it takes the change in; the shared table holds both.
class GestureUnderPollTest : public VisualizePageTest {
protected:
    void SetUp() override
    {
        VisualizePageTest::SetUp();
        if (HasFatalFailure())
            return;
        schedule::test::CreateProgramFolder(otherProgram.path());
        other = std::make_unique<schedule::test::Workstation>(otherProgram.path(),
                                                              window.Session().State.ScheduleFolder);
        other->sync.PullChartUpdates(true);
        window.Session().State.StartupDone = true;
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000)) << "the main window made active";
    }
    // The other workstation's Done on the task editor of Fit units.
    void DescribeElsewhere(const std::string& text)
    {
        db::Table& t = other->ChartsTable5;
        t.refresh();
        ASSERT_TRUE(t.locate("CHARTSID", db::Value(double(fitUnits))));
        t.edit();
        t.fieldByName("DESC").setAsString(text);
        t.fieldByName("UPDATE").setAsFloat(t.fieldByName("UPDATE").asFloat() + 1);
        t.post();
        ASSERT_TRUE(other->sync.PushChartUpdates());
    }
    // The 15-second timer's tick, as it fires between two events of a gesture.
    void Tick() { ASSERT_TRUE(QMetaObject::invokeMethod(window.PollClock(), "timeout")); }
    std::string WorkingDesc(std::int32_t key)
    {
        db::Table& t = window.Session().Data().ChartsTable5;
        t.refresh();
        EXPECT_TRUE(t.locate("CHARTSID", db::Value(double(key))));
        return t.fieldByName("DESC").asString();
    }
    std::string SharedDesc(std::int32_t key)
    {
        db::Table t;
        t.setFolder(window.Session().State.ScheduleFolder);
        t.setTableName("ICharts.DBF");
        t.open();
        EXPECT_TRUE(t.locate("CHARTSID", db::Value(double(key))));
        return t.fieldByName("DESC").asString();
    }
    // The middle of a bar's own rectangle.
    QPoint Middle(std::int32_t key)
    {
        const chart::TRect r = BarOf(key)->DisplayRect();
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    QWidget* Button(const char* name) { return Find<QWidget>(name); }

    schedule::test::TempFolder otherProgram;
    std::unique_ptr<schedule::test::Workstation> other;
};

// The window's tables (and the other workstation's) open through a disk
// whose writes can fail.
class NudgeTimerFailureTest : public GestureUnderPollTest {
protected:
    static db::test::FailingFs& Disk()
    {
        static db::test::FailingFs fs;
        return fs;
    }
    static void SetUpTestSuite() { db::SetFileSystem(&Disk()); }
    static void TearDownTestSuite() { db::SetFileSystem(nullptr); }
    void TearDown() override
    {
        Disk().failOp = nullptr;
        GestureUnderPollTest::TearDown();
    }
};

// The timer finds the burst refused (the other workstation moved Paint walls
// of the same resource over it meanwhile) and the write that puts the task
// back fails: its box says so, the timer stands still while it is up, and
// once it is closed the timer runs again, checks again and puts the task
// and its bar back; the refused times are never sent.
TEST_F(NudgeTimerFailureTest, AFailedPutBackIsTriedAgainOnceItsBoxIsClosed)
{
    QTest::mouseClick(rac, Qt::LeftButton, Qt::NoModifier, Middle(fitUnits));
    ASSERT_EQ(page->Logic().Chart.SelectedBar, BarOf(fitUnits));
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(Find<controls::TFcRapidFireButton>("MoveTaskRight"), Qt::LeftButton);
    ASSERT_NEAR(Working(fitUnits, "SD"), Day(7, 10, 45), 1e-6);
    {
        db::Table& t = other->ChartsTable5;
        t.refresh();
        ASSERT_TRUE(t.locate("CHARTSID", db::Value(double(paintWalls))));
        t.edit();
        visualize::WriteTaskPeriod(t, Day(7, 11, 30), Day(7, 12, 30));
        t.fieldByName("UPDATE").setAsFloat(t.fieldByName("UPDATE").asFloat() + 1);
        t.post();
        ASSERT_TRUE(other->sync.PushChartUpdates());
    }

    db::test::NthWriteFault fault;
    fault.Arm(Disk(), 1, false, [](const std::string& name) { return name == "charts.dbf"; });
    // The box, as the user sees it: the timer stands still while it is up.
    std::string told;
    bool activeUnderTheBox = true;
    const MessageBoxHandler recording = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        told = r.Text.toStdString();
        activeUnderTheBox = page->MicroAdjust()->isActive();
        Disk().failOp = nullptr;
    });
    page->MicroAdjustTimer();
    SetMessageBoxHandler(recording);
    ASSERT_TRUE(fault.failed);
    EXPECT_NE(told.find("Nothing of the change was written"), std::string::npos) << told;
    EXPECT_FALSE(activeUnderTheBox) << "no try from inside the box";
    EXPECT_TRUE(page->MicroAdjust()->isActive()) << "tried again once the box is closed";
    EXPECT_NEAR(Shared(fitUnits, "SD"), Day(7, 10), 1e-6);
    EXPECT_NEAR(Working(fitUnits, "SD"), Day(7, 10, 45), 1e-6) << "nothing written";

    // What the timer's running out does: the refused times go nowhere.
    page->MicroAdjustTimer();
    EXPECT_FALSE(page->MicroAdjust()->isActive());
    EXPECT_FALSE(window.Session().State.NudgePending);
    EXPECT_NEAR(Working(fitUnits, "SD"), Day(7, 10), 1e-6);
    EXPECT_NEAR(Shared(fitUnits, "SD"), Day(7, 10), 1e-6);
    EXPECT_NEAR(BarOf(fitUnits)->StartAt(), Day(7, 10), 1e-6);
    EXPECT_EQ(window.Session().Interface().StatusText(2), "Resource conflict");
}

TEST_F(GestureUnderPollTest, EachGestureEndsAsItWouldHaveAndTheChangeComesInAfterIt)
{
    const double quarter = data::kQuarterHour;
    struct Case {
        const char* name;
        // The gesture on Clear site, with the poll's tick in the middle of it.
        std::function<void()> gesture;
        // How far it moves Clear site's start.
        double moves;
    };
    const Case cases[] = {
        {"a bar held in a drag",
         [&] {
             const QPoint from = Middle(clearSite);
             const int hour = rac->DateTimeToX(Day(8, 12)) - rac->DateTimeToX(Day(8, 11));
             QTest::mousePress(rac, Qt::LeftButton, {}, from);
             for (int step = 1; step <= 4; ++step)
                 QTest::mouseMove(rac, from + QPoint(hour * step / 8, 0));
             Tick();
             for (int step = 5; step <= 8; ++step)
                 QTest::mouseMove(rac, from + QPoint(hour * step / 8, 0));
             clockMs += 1000;
             QTest::mouseRelease(rac, Qt::LeftButton, {}, from + QPoint(hour, 0));
         },
         1.0 / 24},
        {"a nudge button held",
         [&] {
             QTest::mouseClick(rac, Qt::LeftButton, {}, Middle(clearSite));
             QWidget* right = Button("MoveTaskRight");
             QTest::mousePress(right, Qt::LeftButton, {}, right->rect().center());
             Tick();
             QTest::mouseRelease(right, Qt::LeftButton, {}, right->rect().center());
         },
         quarter},
        {"Space held on a nudge button",
         [&] {
             QTest::mouseClick(rac, Qt::LeftButton, {}, Middle(clearSite));
             QWidget* right = Button("MoveTaskRight");
             right->setFocus(Qt::TabFocusReason);
             QTest::keyPress(right, Qt::Key_Space);
             Tick();
             QTest::keyRelease(right, Qt::Key_Space);
         },
         quarter},
        {"the task editor opened from the bar",
         [&] {
             const QPoint at = Middle(clearSite);
             QTest::mouseClick(rac, Qt::LeftButton, {}, at);
             QTest::mouseDClick(rac, Qt::LeftButton, {}, at);
             QTest::mouseRelease(rac, Qt::LeftButton, {}, at);
             QWidget* editor = window.Features().Editor->Editor();
             ASSERT_TRUE(editor->isVisible()) << "the double click opened no editor";
             Tick();
             editor->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(editor, 10000)) << "the editor made active";
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
             ASSERT_FALSE(editor->isVisible());
         },
         0},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string described = "Described elsewhere " + std::to_string(++round);
        ASSERT_NE(BarOf(clearSite), nullptr);
        const TDateTime start = BarOf(clearSite)->StartAt();
        DescribeElsewhere(described);

        c.gesture();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(BarOf(clearSite), nullptr) << "Clear site is off the chart";
        EXPECT_NEAR(BarOf(clearSite)->StartAt(), start + c.moves, 1e-6);
        // A nudge goes to the shared table when its button rests.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->MicroAdjust()->isActive(); }, 10000))
            << "the nudge at rest";
        EXPECT_NEAR(Working(clearSite, "SD"), start + c.moves, 1e-6);
        EXPECT_NEAR(Shared(clearSite, "SD"), start + c.moves, 1e-6);

        // The first tick after the gesture takes the other's change in.
        Tick();
        EXPECT_EQ(WorkingDesc(fitUnits), described);
        EXPECT_EQ(SharedDesc(fitUnits), described);
        ASSERT_NE(BarOf(clearSite), nullptr);
        EXPECT_NEAR(BarOf(clearSite)->StartAt(), start + c.moves, 1e-6);
        EXPECT_NEAR(Shared(clearSite, "SD"), start + c.moves, 1e-6);
    }
}

// A rebuild that does not wait for the gesture (another unit's: the chart
// built again from its records, as an inserted block of time has it) comes
// while a bar is held: the drag ends there, cleanly, and its release moves
// nothing.
TEST_F(GestureUnderPollTest, ARebuildFromElsewhereEndsAHeldDragCleanly)
{
    const TDateTime start = BarOf(clearSite)->StartAt();
    const QPoint from = Middle(clearSite);
    const int hour = rac->DateTimeToX(Day(8, 12)) - rac->DateTimeToX(Day(8, 11));
    QTest::mousePress(rac, Qt::LeftButton, {}, from);
    QTest::mouseMove(rac, from + QPoint(hour / 2, 0));
    window.Features().Visualize->RebuildFromRecords();
    QTest::mouseMove(rac, from + QPoint(hour, 0));
    clockMs += 1000;
    QTest::mouseRelease(rac, Qt::LeftButton, {}, from + QPoint(hour, 0));
    ASSERT_NE(BarOf(clearSite), nullptr);
    EXPECT_NEAR(BarOf(clearSite)->StartAt(), start, 1e-6);
    EXPECT_NEAR(Working(clearSite, "SD"), start, 1e-6);
    EXPECT_NEAR(Shared(clearSite, "SD"), start, 1e-6);
    EXPECT_EQ(rac->cursor().shape(), Qt::ArrowCursor);
}

// The other workstation deletes a task while this one still shows its bar
// (its poll has not come round yet). A drag or a nudge of that bar moves
// nothing: the bar goes back where the task stood, the status bar says why
// rather than show the new times as if they were kept, the working copy
// keeps the task where it was and the shared table never takes it back. The
// next tick takes the bar off the chart. The status bar shows the times the
// task keeps, as a click on its bar shows them, not the refused ones.
TEST_F(GestureUnderPollTest, ATaskDeletedElsewhereIsNotMovedAndTheStatusBarSaysWhy)
{
    struct Case {
        const char* name;
        std::int32_t key;
        std::function<void(std::int32_t)> gesture;
    };
    const Case cases[] = {
        {"dragged an hour later", clearSite,
         [&](std::int32_t key) {
             const QPoint from = Middle(key);
             const int hour = rac->DateTimeToX(Day(8, 12)) - rac->DateTimeToX(Day(8, 11));
             QTest::mousePress(rac, Qt::LeftButton, {}, from);
             for (int step = 1; step <= 4; ++step)
                 QTest::mouseMove(rac, from + QPoint(hour * step / 4, 0));
             clockMs += 1000;
             QTest::mouseRelease(rac, Qt::LeftButton, {}, from + QPoint(hour, 0));
         }},
        {"Move right clicked twice", fitUnits,
         [&](std::int32_t key) {
             QTest::mouseClick(rac, Qt::LeftButton, {}, Middle(key));
             QWidget* right = Button("MoveTaskRight");
             QTest::mouseClick(right, Qt::LeftButton, {}, right->rect().center());
             QTest::mouseClick(right, Qt::LeftButton, {}, right->rect().center());
             ASSERT_TRUE(QTest::qWaitFor([&] { return !page->MicroAdjust()->isActive(); }, 10000))
                 << "waited for the nudge's timer to run out";
         }},
    };
    const auto shared = [&](std::int32_t key) {
        db::Table t;
        t.setFolder(window.Session().State.ScheduleFolder);
        t.setTableName("ICharts.DBF");
        t.open();
        return t.locate("CHARTSID", db::Value(double(key)));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(BarOf(c.key), nullptr);
        const TDateTime start = BarOf(c.key)->StartAt();
        QTest::mouseClick(rac, Qt::LeftButton, {}, Middle(c.key));
        const std::string times = window.Session().Interface().StatusText(1);
        ASSERT_NE(times, "");
        ASSERT_TRUE(other->sync.DeleteItems({c.key}));
        ASSERT_FALSE(shared(c.key));

        c.gesture(c.key);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(BarOf(c.key), nullptr);
        EXPECT_NEAR(BarOf(c.key)->StartAt(), start, 1e-6) << "the bar back where the task stood";
        EXPECT_EQ(window.Session().Interface().StatusText(2), visualize::kDeletedElsewhere);
        EXPECT_EQ(window.Session().Interface().StatusText(1), times);
        EXPECT_NEAR(Working(c.key, "SD"), start, 1e-6);
        EXPECT_FALSE(shared(c.key)) << "the deleted task written again";

        Tick();
        EXPECT_EQ(BarOf(c.key), nullptr) << "the tick after it takes the bar off";
        EXPECT_FALSE(shared(c.key));
    }
}

// The task list stands open over the chart while another workstation deletes
// a task: the poll's tick takes the delete in and builds the chart behind the
// list, and the list's Done builds it again as it closes. Each task left has
// one row, the deleted one none (every row was shown twice).
TEST_F(GestureUnderPollTest, ATickUnderTheTaskListLeavesEachTaskOneRow)
{
    std::vector<std::string> rows = Rows();
    ASSERT_EQ(std::count(rows.begin(), rows.end(), "Clear site"), 1);
    tasks::TEditChart* list = OpenTaskList();
    ASSERT_NE(list, nullptr) << "the task list opened";

    ASSERT_TRUE(other->sync.DeleteItems({clearSite}));
    Tick();
    QWidget* done = list->findChild<QWidget*>("Done");
    QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
    ASSERT_FALSE(list->isVisible());

    rows.erase(std::find(rows.begin(), rows.end(), "Clear site"));
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(BarOf(clearSite), nullptr);
}

// A rebuild no window of the user's started keeps the user's place: the bar
// picked before it is picked again on the new chart, and the focus stays
// where it was (on the chart, for the poll). A keyboard or screen-reader user
// does not lose the task each time another workstation saves.
TEST_F(GestureUnderPollTest, ThePickedBarStaysPickedThroughARebuild)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        bool focusStays;  // no click elsewhere
    };
    const Case cases[] = {
        {"the poll's pull of another workstation's save", [&] {
             DescribeElsewhere("Fit wall units");
             Tick();
         }, true},
        {"Refresh", [&] {
             QWidget* refresh = Button("RefreshChart");
             QTest::mouseClick(refresh, Qt::LeftButton, {}, refresh->rect().center());
         }, false},
        {"a sort order chosen", [&] {
             QWidget* byStart = Button("ChartSortBy2");
             QTest::mouseClick(byStart, Qt::LeftButton, {}, byStart->rect().center());
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(rac, Qt::LeftButton, {}, Middle(paintWalls));
        ASSERT_EQ(rac->CurrentAllocation(), BarOf(paintWalls));
        ASSERT_TRUE(QTest::qWaitFor([&] { return rac->hasFocus(); }, 5000)) << "waited for the chart's focus";
        const std::size_t builds = page->Logic().Builder.WholeBuilds();
        c.act();
        ASSERT_GT(page->Logic().Builder.WholeBuilds(), builds) << "the chart was built again";
        ASSERT_NE(BarOf(paintWalls), nullptr);
        EXPECT_EQ(rac->CurrentAllocation(), BarOf(paintWalls));
        EXPECT_EQ(page->Logic().Chart.SelectedBar, BarOf(paintWalls));
        EXPECT_EQ(page->Logic().Chart.HighlightedBar, BarOf(paintWalls));
        if (c.focusStays) {
            EXPECT_TRUE(rac->hasFocus()) << "the focus left on "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                : "nothing");
        }
    }
}

// Refresh reopens the tables, writes a customer's new name into every one of
// its schedule items and pushes them; leaving the page and coming back builds
// the chart again.
TEST_F(VisualizePageTest, RefreshCarriesACustomersNewNameAndTheChartComesBack)
{
    {
        db::Table customers;
        customers.setFolder(window.Session().State.ScheduleFolder);
        customers.setTableName("customers.dbf");
        customers.open();
        ASSERT_TRUE(customers.locate("NAME", db::Value(std::string("Ames"))));
        customers.edit();
        customers.fieldByName("NAME").setAsString("Ames and Sons");
        customers.post();
    }
    Find<controls::TFcBitBtn>("RefreshChart")->Click();
    const auto customerName = [this](const std::string& folder, const char* table) {
        db::Table t;
        t.setFolder(folder);
        t.setTableName(table);
        t.open();
        EXPECT_TRUE(t.locate("CHARTSID", db::Value(double(paintWalls))));
        return t.fieldByName("CUSTNAME").asString();
    };
    EXPECT_EQ(customerName(window.Session().State.ProgramFolder, "Charts.DBF"), "Ames and Sons");
    EXPECT_EQ(customerName(window.Session().State.ScheduleFolder, "ICharts.DBF"), "Ames and Sons");
    EXPECT_NE(BarOf(paintWalls), nullptr);

    window.Session().State.StartupDone = window.Session().State.SelectionReady = true;
    window.TabControl()->setCurrentIndex(TMainScreen::CalendarPage);
    EXPECT_TRUE(page->Logic().Chart.ChartBars.empty());
    window.TabControl()->setCurrentIndex(TMainScreen::SchedulePage);
    EXPECT_EQ(page->Logic().Chart.ChartBars.size(), 3u);
}

// The date lines of a day start at the working day's start that the Work
// calendar page shows.
TEST_F(VisualizePageTest, TheChartReadsTheWorkingDayOfTheWorkCalendarPage)
{
    schedule::CalendarControls calendar = window.Features().Calendar->Page()->Controls();
    calendar.SpecifyWorkingDay = true;
    calendar.StartDayTime = Day(7, 7, 30);
    window.Features().Calendar->Page()->SetControls(calendar);
    window.Features().Visualize->BuildChart(false);
    EXPECT_TRUE(page->Logic().Controls.SpecifyWorkingDay);
    EXPECT_NEAR(TimePart(page->Logic().Controls.StartDayTime), EncodeTime(7, 30, 0, 0), 1e-6);

    calendar.SpecifyWorkingDay = false;
    window.Features().Calendar->Page()->SetControls(calendar);
    window.Features().Visualize->BuildChart(false);
    EXPECT_FALSE(page->Logic().Controls.SpecifyWorkingDay);
}

// The chart follows the restrictions ticked on the Add / Edit / Query page as
// they stand when it reads its controls, whichever page is in front.
TEST_F(VisualizePageTest, TheChartReadsTheRestrictionsOfTheQueryPage)
{
    TQueryPage* query = window.Features().Query->Page();
    auto* active = query->findChild<controls::TFcCheckBox*>(QStringLiteral("RestrictToActive"));
    ASSERT_NE(active, nullptr);
    const bool before = page->Logic().Controls.RestrictToActive;
    active->ChangeState();
    window.Features().Visualize->BuildChart(false);
    EXPECT_EQ(page->Logic().Controls.RestrictToActive, !before);
    EXPECT_EQ(page->Logic().Controls.AnyQueryRestriction(), !before);
    active->ChangeState();
    window.Features().Visualize->BuildChart(false);
    EXPECT_EQ(page->Logic().Controls.RestrictToActive, before);
}

// A double click and the Task list button clear the chart for their editors,
// which rebuild it when they close; until the task list editor exists the
// chart must not be left empty.
TEST_F(VisualizePageTest, TheChartIsNotLeftEmptyByTheEditorsButtons)
{
    Find<controls::TFcBitBtn>("EditChartButton")->Click();
    // The job task list is open over the chart; closing it rebuilds the chart.
    tasks::TEditChart* list = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<tasks::TEditChart*>(w); found && found->isVisible())
            list = found;
    ASSERT_NE(list, nullptr);
    list->findChild<controls::TFcBitBtn*>("Done")->Click();
    EXPECT_EQ(page->Logic().Chart.ChartBars.size(), 3u);
    page->Logic().Handlers.RACAllocationDblClick(BarOf(fitUnits));
    ASSERT_TRUE(window.Features().Editor->Editor()->isVisible());
    window.Features().Editor->Editor()->close();
    EXPECT_EQ(page->Logic().Chart.ChartBars.size(), 3u);
}

// The inserted block is shared at once; the timer only ends the time in
// which "Remove time" takes it back.
TEST_F(VisualizePageTest, InsertTimeMovesAndSharesTasksAtOnce)
{
    EXPECT_EQ(Find<controls::TFcBitBtn>("InsertSpace")->Caption(), "Insert time");
    EXPECT_EQ(Find<controls::TFcBitBtn>("RemoveSpace")->Caption(), "Remove time");
    tasks::TInsertSlot* dialog = window.Features().TimeBlocks->InsertSlot();
    QTimer::singleShot(0, [&] {
        dialog->Controls.Units[timeblocks::kSlotHours]->SetChecked(true);
        dialog->Controls.UpDown2->setValue(2);
        dialog->Controls.AllResources->SetChecked(true);
        dialog->Controls.SlotStartDate->setDate(QDate(2026, 12, 7));
        dialog->Controls.SlotStartTime->setTime(QTime(10, 0));
        dialog->findChild<controls::TFcBitBtn*>("Ok")->Click();
    });
    Click("InsertSpace");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);
    EXPECT_TRUE(window.Features().TimeBlocks->RemoveSpaceTimer()->isActive());
    EXPECT_TRUE(Find<controls::TFcBitBtn>("RemoveSpace")->isEnabled());
    EXPECT_GE(Working(fitUnits, "SD"), Day(7, 12) - 1e-6);
    EXPECT_NEAR(Shared(fitUnits, "SD"), Working(fitUnits, "SD"), 1e-6);
    // The bar follows the working copy at once.
    EXPECT_NEAR(BarOf(fitUnits)->StartAt(), Working(fitUnits, "SD"), 1e-6);

    window.Features().TimeBlocks->RemoveSpaceTimer()->stop();
    window.Features().TimeBlocks->RemoveSpaceTimerTimer();
    EXPECT_FALSE(window.Features().TimeBlocks->Operations().Pending.PendingInsert);
    EXPECT_FALSE(window.Session().State.InsertTimePending);
    EXPECT_NEAR(Shared(fitUnits, "SD"), Working(fitUnits, "SD"), 1e-6);
}

// What the shutdown writes to params.dbf is the period the chart control shows:
// a period off the quarter-hour grid is shown on it, and so saved rounded; one
// the chart was left showing off the grid (a drag of the plot does that) is
// saved as it stands.
class ChartPeriodSavedTest : public VisualizePageTest {
protected:
    std::pair<double, double> SavedPeriod()
    {
        const std::string folder = window.Session().State.ProgramFolder;
        window.close();
        db::Table params;
        params.setFolder(folder);
        params.setTableName("params.dbf");
        params.open();
        params.first();
        const std::pair<double, double> period{params.fieldByName("CHARTSD").asFloat(),
                                               params.fieldByName("CHARTED").asFloat()};
        params.close();
        return period;
    }
};

TEST_F(ChartPeriodSavedTest, APeriodOffTheGridIsShownAndSavedOnIt)
{
    const TDateTime start = Day(7, 8, 7);
    const TDateTime end = Day(21, 17, 52);
    window.Features().Visualize->SetChartDateRange(true, start, end);
    EXPECT_EQ(rac->StartAt(), data::RoundUpToQuarterHour(start));
    const auto [savedStart, savedEnd] = SavedPeriod();
    EXPECT_EQ(savedStart, data::RoundUpToQuarterHour(start));
    EXPECT_EQ(savedEnd, data::RoundUpToQuarterHour(end));
    EXPECT_EQ(savedEnd, Day(21, 18));
}

TEST_F(ChartPeriodSavedTest, APeriodTheChartShowsOffTheGridIsSavedAsItStands)
{
    rac->SetDateTime(Day(7, 8, 7) + 0.3 / 86400, Day(9, 16, 52) + 0.3 / 86400);
    const TDateTime start = rac->StartAt();
    const TDateTime end = rac->EndAt();
    ASSERT_NE(start, data::RoundUpToQuarterHour(start));
    const auto [savedStart, savedEnd] = SavedPeriod();
    // The stored number keeps about a millisecond.
    EXPECT_NEAR(savedStart, start, 1e-8);
    EXPECT_NEAR(savedEnd, end, 1e-8);
    EXPECT_NE(savedStart, data::RoundUpToQuarterHour(start));
}

// A zoom asks for a period off the grid and the chart shows it on the grid;
// a drag of the plot leaves the chart off the grid. Either way the print
// dialog opens on the grid, and the shutdown saves what the chart shows,
// whether or not the print dialog was opened before.
TEST_F(ChartPeriodSavedTest, AfterAZoomOrADragAndThePrintDialogTheChartsPeriodIsSaved)
{
    const auto openAndClosePrintDialog = [this] {
        page->PrintPreviewButton()->Click();
        reports::TPrintPreview* dialog = window.Features().Printing->Dialog();
        EXPECT_NE(dialog, nullptr);
        std::pair<TDateTime, TDateTime> shown{0, 0};
        if (dialog) {
            shown = {dialog->Request().Period.Start, dialog->Request().Period.End};
            dialog->close();
        }
        return shown;
    };
    window.Features().Visualize->SetChartDateRange(true, Day(1, 8, 7), Day(28, 17, 52));
    Click("ZoomIn");  // a margin of about 6h30 off each end
    const TDateTime zoomedStart = rac->StartAt();
    ASSERT_EQ(zoomedStart, data::RoundUpToQuarterHour(Day(1, 8, 15) + 0.01 * (Day(28, 18) - Day(1, 8, 15))));
    EXPECT_EQ(openAndClosePrintDialog(), std::make_pair(rac->StartAt(), rac->EndAt()));
    EXPECT_EQ(window.Session().Chart.ChartStartAt, zoomedStart);

    // Dragged on an empty part of the plot, past the bars.
    const chart::TRACResource* row = rac->Resources(0);
    const QPoint from(rac->width() * 3 / 4, (row->DisplayTop() + row->DisplayBottom()) / 2);
    QTest::mousePress(rac, Qt::LeftButton, {}, from);
    QTest::mouseMove(rac, from - QPoint(20, 0));
    QTest::mouseMove(rac, from - QPoint(37, 0));
    QTest::mouseRelease(rac, Qt::LeftButton, {}, from - QPoint(37, 0));
    const TDateTime start = rac->StartAt();
    const TDateTime end = rac->EndAt();
    ASSERT_GT(start, zoomedStart) << "the plot was dragged";
    ASSERT_NE(start, data::RoundUpToQuarterHour(start));
    EXPECT_EQ(Find<controls::TFcStatusPane>("ChartStartDate")->Caption().toStdString(),
              data::DateTimeText(data::RoundUpToQuarterHour(start)));
    EXPECT_EQ(openAndClosePrintDialog(),
              std::make_pair(data::RoundUpToQuarterHour(start), data::RoundUpToQuarterHour(end)));

    const auto [savedStart, savedEnd] = SavedPeriod();
    EXPECT_NEAR(savedStart, start, 1e-8);
    EXPECT_NEAR(savedEnd, end, 1e-8);
}

// The first tick after the start finds what the start read: with nothing
// changed anywhere it takes no lock, writes no file and leaves Refresh alone.
class FirstTickTest : public testing::SampleWindowTest {};

TEST_F(FirstTickTest, AfterTheStartWithNothingChangedItWritesNothing)
{
    ShowOn(TMainScreen::SchedulePage);
    TVisualizePage* page = window.Features().Visualize->Page();
    namespace fs = std::filesystem;
    const auto files = [&] {
        std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> seen;
        for (const std::string& folder : {window.Session().State.ScheduleFolder, window.Session().State.ProgramFolder})
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                if (entry.is_regular_file())
                    seen[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
        return seen;
    };
    window.Session().State.StartupDone = true;
    const auto before = files();
    int refreshChanges = 0;
    struct EnabledWatch : QObject {
        int* changes;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::EnabledChange)
                ++*changes;
            return false;
        }
    } watch;
    watch.changes = &refreshChanges;
    page->RefreshChart()->installEventFilter(&watch);

    window.Features().Pages->UpdatePollTimer();
    window.Features().Pages->UpdatePollTimer();
    for (const auto& [name, stamp] : files())
        EXPECT_TRUE(before.count(name) != 0 && before.at(name) == stamp) << "a tick at rest wrote " << name;
    EXPECT_EQ(refreshChanges, 0) << "a tick at rest turned Refresh off and on";
    page->RefreshChart()->removeEventFilter(&watch);
}

// Every fifteen seconds of a workstation at rest: the tables' headers are
// read, and nothing else. The shared tables are closed between the work on
// them, yet finding their files reads no folder, and no table is opened.
TEST_F(FirstTickTest, WithNothingChangedItReadsTheHeadersAlone)
{
    ShowOn(TMainScreen::SchedulePage);
    window.Session().State.StartupDone = true;
    ASSERT_FALSE(window.Session().Data().IChartsTable.active());
    std::map<std::string, int> listings, opens, reads;
    {
        tw::testing::CountSyncs counting;
        window.Features().Pages->UpdatePollTimer();
        window.Features().Pages->UpdatePollTimer();
        listings = counting.Counted().Listings;
        opens = counting.Counted().Opens;
        for (const auto& [file, count] : opens)
            reads[file] = counting.Counted().ReadsOf(file);
    }
    for (const auto& [folder, count] : listings)
        ADD_FAILURE() << "two ticks at rest read the folder " << folder << " " << count << " times";
    // A stamp opens the table's file to read its header, once a tick: one
    // read an open, and no memo or index file touched.
    for (const auto& [file, count] : opens) {
        EXPECT_TRUE(file.size() > 4 && QString::fromStdString(file).endsWith(".dbf", Qt::CaseInsensitive))
            << "two ticks at rest opened " << file;
        EXPECT_LE(count, 2) << "two ticks at rest opened " << file << " " << count << " times";
        EXPECT_LE(reads[file], count) << "two ticks at rest read " << file << " " << reads[file] << " times";
    }
}

}  // namespace
}  // namespace tw::app
