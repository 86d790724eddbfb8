// The task editor window in the main window: opened by a double click on a
// chart bar, it saves a new length that the chart shows and that another
// workstation pulls.
#include "support/commandoutput.h"
#include "support/countedbeeps.h"
#include "tasks/addtaskform.h"
#include "support/retypepicker.h"
#include "support/typedletters.h"
#include "data/datetimetext.h"
#include "controls/choices/fcchoicegroup.h"
#include "controls/choices/fcglyphbutton.h"

#include "controls/buttons/fcbitbtn.h"
#include "controls/edits/fcedit.h"
#include "controls/edits/fcmemo.h"
#include "controls/spin/fcspin.h"
#include "controls/status/fcstatusbar.h"
#include "controls/data/fcdbedit.h"
#include "controls/data/fcdbnav.h"
#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "app/pressbutton.h"
#include "app/reporttext.h"
#include "app/samplewindow.h"
#include "schedule/visualize/visualizepage.h"
#include "chart/resourceallocationchart.h"
#include "data/services/recordservices.h"
#include "platform/datetime/localetexts.h"
#include "app/chartrows.h"
#include "sampleschedule.h"
#include "schedule/sync/workstation.h"
#include "tasks/editchart/editchartform.h"
#include "tasks/editor/taskeditor.h"
#include "support/december.h"
#include "tasks/editor/lengthrules.h"
#include "platform/db/failing_fs.h"
#include "platform/db/table.h"
#include "support/framedfields.h"
#include "support/modalanswers.h"
#include "support/nobrowser.h"
#include "controls/edits/fcentrybeep.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDesktopServices>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tw::tasks {
namespace {

using chart::TResourceAllocation;

using fixtures::Day;

// A double click on a bar as the system delivers it: press, release,
// double-click press, release.
void DoubleClickBar(chart::TResourceAllocationChart* rac, const TResourceAllocation* bar, TDateTime when)
{
    const chart::TRect row = bar->DisplayRect();
    const QPoint at(rac->DateTimeToX(when), (row.Top + row.Bottom) / 2);
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, rac->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(rac, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

class TaskEditorWindowTest : public app::testing::SampleWindowTest {
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        page = window.Features().Visualize->Page();
        rac = page->RAC();
        const std::int32_t ann = examples::AddSampleResource(window, "Ann");
        fitUnits = examples::AddSampleTask(window, ann, {"Ames", "Kitchen", "Fit units", Day(7, 10), 2});
        paintWalls = examples::AddSampleTask(window, ann, {"Ames", "Kitchen", "Paint walls", Day(8, 13), 1});
        ShowOn(app::TMainScreen::SchedulePage);
        window.Features().Visualize->BuildChart(true);
        editor = window.Features().Editor->Editor();
    }
    void TearDown() override
    {
        // Left as Escape leaves it: what a test typed goes without a question.
        if (editor && editor->isVisible())
            static_cast<QDialog*>(editor)->reject();
    }

    // The editor opened for a new task starting at start, as the tasks' Insert opens it.
    void ShowNewTaskEditor(TDateTime start)
    {
        editor->ShowTaskEditor(window.Session().Data().ChartsTable, true, false, 0, "", start, false, "", "", "",
                               "", "", true, 3, false);
    }
    TResourceAllocation* BarOf(std::int32_t key) { return app::testing::BarOf(page->Logic().Chart, key); }
    void DoubleClick(std::int32_t key, TDateTime when) { DoubleClickBar(rac, BarOf(key), when); }
    // A task of Ames's garden job (or another) at 30 an hour, also entered in the task list.
    std::int32_t AddTaskListEntry(const char* description, TDateTime start, float hours,
                                  const char* job = "Garden")
    {
        schedule::NewScheduleItem item;
        item.Key = data::UniqueKeyValue(window.Session().State.Keys, window.Session().Data().ChartsTable5,
                                        "CHARTSID");
        item.CustomerName = "Ames";
        item.JobName = job;
        item.Description = description;
        item.Hours = hours;
        item.End = page->Logic().Context.Time.ComputeTaskEnd(window.Session().State.CurrentResourceId,
                                                             item.Start, start, hours);
        item.HourlyRate = 30;
        item.AddToTaskList = true;
        EXPECT_TRUE(window.Session().Adder().AddTaskToSchedule(item));
        return item.Key;
    }
    template <typename T>
    T* Find(const char* name)
    {
        T* widget = editor->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Saved for the documentation when TARNWICK_SCREENSHOTS names a folder.
    static void SaveScreenshot(QWidget* widget, const char* name)
    {
        const QImage shot = widget->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        const QString folder = qEnvironmentVariable("TARNWICK_SCREENSHOTS");
        if (!folder.isEmpty()) {
            EXPECT_TRUE(shot.save(QDir(folder).filePath(name)));
        }
    }
    // Types into the length as a user does.
    void TypeLength(const QString& text)
    {
        auto* length = Find<QLineEdit>("TaskLength");
        length->selectAll();
        QTest::keyClicks(length, text);
    }

    app::TVisualizePage* page = nullptr;
    chart::TResourceAllocationChart* rac = nullptr;
    TAddTask* editor = nullptr;
    std::int32_t fitUnits = 0;
    std::int32_t paintWalls = 0;
};

TEST_F(TaskEditorWindowTest, ADoubleClickedBarIsEditedAndEveryWorkstationSeesTheNewEnd)
{
    // Another workstation on the same schedule, in step before the change.
    schedule::test::TempFolder otherProgram;
    schedule::test::CreateProgramFolder(otherProgram.path());
    schedule::test::Workstation other(otherProgram.path(), window.Session().State.ScheduleFolder);
    other.sync.PullChartUpdates(true);

    const TDateTime oldEnd = BarOf(fitUnits)->EndAt();
    DoubleClick(fitUnits, Day(7, 11));
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), "Edit task");
    EXPECT_EQ(Find<QLineEdit>("TaskDesc")->text(), "Fit units");
    EXPECT_EQ(Find<QLineEdit>("TaskLength")->text(), "2.00");
    EXPECT_EQ(Find<QLineEdit>("Resource")->text(), "Ann");
    EXPECT_TRUE(Find<controls::TFcRadioButton>("PeriodPanel0")->Checked());
    EXPECT_FALSE(Find<QWidget>("TaskEndDate")->isEnabled());
    // The status is one radio group whose items keep the buttons' names.
    auto* status = Find<controls::TFcRadioGroup>("TaskStatus");
    EXPECT_EQ(status->Columns(), 6);
    EXPECT_EQ(status->ItemIndex(), 2);
    EXPECT_TRUE(Find<controls::TFcRadioButton>("TaskStatus2")->Checked());
    EXPECT_EQ(Find<controls::TFcRadioButton>("TaskStatus2")->Caption(), "In progress");

    TypeLength("5");
    // The end the calendar gives five hours from 10:00.
    const QTime endTime = Find<QWidget>("TaskEndTime")->property("time").toTime();
    const TDateTime newEnd = Day(7) + endTime.msecsSinceStartOfDay() / double(kMSecsPerDay);
    EXPECT_GT(newEnd, oldEnd + 3.0 / 24 - 1e-9);
    Find<controls::TFcBitBtn>("AddTaskManual")->Click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(editor->Result());

    // The chart was rebuilt with the new end.
    ASSERT_NE(BarOf(fitUnits), nullptr);
    EXPECT_NEAR(BarOf(fitUnits)->EndAt(), newEnd, 1e-6);
    QImage image(rac->size(), QImage::Format_RGB32);
    rac->render(&image);
    const chart::TRect row = BarOf(fitUnits)->DisplayRect();
    const int y = (row.Top + row.Bottom) / 2;
    const QColor start = image.pixelColor(rac->DateTimeToX(Day(7, 10, 30)), y);
    EXPECT_EQ(image.pixelColor(rac->DateTimeToX(newEnd - 1.0 / 48), y), start)
        << "the bar reaches its new end";
    EXPECT_NE(image.pixelColor(rac->DateTimeToX(newEnd + 1.0 / 48), y), start) << "and stops there";

    // The other workstation's poll pulls it.
    EXPECT_TRUE(other.sync.PullChartUpdates(false));
    other.ChartsTable5.refresh();
    ASSERT_TRUE(other.ChartsTable5.locate("CHARTSID", db::Value(double(fitUnits))));
    EXPECT_NEAR(other.ChartsTable5.fieldByName("ED").asFloat(), newEnd, 1e-6);
    EXPECT_FLOAT_EQ(static_cast<float>(other.ChartsTable5.fieldByName("HOURS").asFloat()), 5.0f);
}

// Another workstation saves the description of the task open in the
// editor here; the user types a description of their own and presses Done.
// A box names the task and the part both changed, and the button the user
// clicks decides which description the shared table, this copy and the
// other workstation's copy after its next pull all hold.
TEST_F(TaskEditorWindowTest, DoneOverADescriptionSavedElsewhereAsksWhichToKeep)
{
    schedule::test::TempFolder otherProgram;
    schedule::test::CreateProgramFolder(otherProgram.path());
    const std::string sharedFolder = window.Session().State.ScheduleFolder;
    schedule::test::Workstation other(otherProgram.path(), sharedFolder);
    other.sync.PullChartUpdates(true);

    struct Case {
        std::int32_t key;
        TDateTime clickAt;
        const char* button;
        const char* kept;
    };
    const Case cases[] = {
        {fitUnits, Day(7, 11), "KeepMine", "Fit wall units"},
        {paintWalls, Day(8, 13, 30), "KeepTheirs", "Saved elsewhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        DoubleClick(c.key, c.clickAt);
        ASSERT_TRUE(editor->isVisible());
        auto* desc = Find<QLineEdit>("TaskDesc");
        const std::string opened = desc->text().toStdString();

        // The other workstation's Done, as its editor writes it.
        ASSERT_TRUE(data::LocateScheduleItem(other.ChartsTable5, c.key));
        other.ChartsTable5.edit();
        other.ChartsTable5.fieldByName("DESC").setAsString("Saved elsewhere");
        other.ChartsTable5.fieldByName("UPDATE").setAsFloat(
            other.ChartsTable5.fieldByName("UPDATE").asFloat() + 1);
        other.ChartsTable5.post();
        ASSERT_TRUE(other.sync.PushChartUpdates());

        QTest::mouseClick(desc, Qt::LeftButton, Qt::NoModifier, desc->rect().center());
        QTest::keyClick(desc, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(desc, "Fit wall units");
        QTest::keyClick(desc, Qt::Key_Tab);

        // The question is answered once it is shown, whether or not it ever
        // becomes the active window.
        std::string asked;
        bool answered = false;
        QTimer watch;
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || box->objectName() != QLatin1String("SavedElsewhere"))
                    continue;
                watch.stop();
                asked = box->text().toStdString();
                if (c.key == fitUnits)
                    SaveScreenshot(box, "taskeditor-saved-elsewhere.png");
                auto* button = box->findChild<QPushButton*>(QLatin1String(c.button));
                if (!button) {
                    box->close();
                    return;
                }
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
                answered = true;
                return;
            }
            if (waited.elapsed() > 20000) {
                watch.stop();
                ADD_FAILURE() << "waited 20 s for the question about the task saved elsewhere";
                if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != editor)
                    modal->close();
            }
        });
        watch.start(10);
        auto* done = Find<controls::TFcBitBtn>("AddTaskManual");
        QTest::mouseClick(done, Qt::LeftButton, Qt::NoModifier, done->rect().center());
        watch.stop();
        ASSERT_TRUE(answered) << "the box with its " << c.button << " button";
        EXPECT_NE(asked.find("The task \"" + opened + "\" was saved on another workstation"), std::string::npos)
            << asked;
        EXPECT_NE(asked.find("Both of you changed its description."), std::string::npos) << asked;
        EXPECT_FALSE(editor->isVisible());

        const std::string key = std::to_string(c.key);
        EXPECT_EQ(schedule::test::DescOf(other.IChartsTable, c.key), c.kept);
        EXPECT_EQ(tw::testing::CommandOutput("/usr/bin/python3 -c \"from dbfread import DBF\n"
                                             "for r in DBF('" + sharedFolder + "/ICharts.DBF', load=False):\n"
                                             "    if r['CHARTSID'] == " + key + ": print(r['DESC'])\" 2>&1"),
                  std::string(c.kept) + "\n");
        EXPECT_EQ(schedule::test::DescOf(window.Session().Data().ChartsTable5, c.key), c.kept);
        EXPECT_TRUE(other.sync.PullChartUpdates(false));
        EXPECT_EQ(schedule::test::DescOf(other.ChartsTable5, c.key), c.kept);
    }
}

// Another workstation deletes a task of three crews (Yes to its "Are you
// sure") while the editor is open on it here. The user lengthens it, presses
// Done and keeps the edit as a new task: it is shared with all three crews,
// as our reader and python3-dbfread read the assignment rows back. Where a
// crew (the task's own or a further one) is busy at the new times, the save
// is refused with the overlap named, nothing is shared, and the editor stays
// open with the edit, saying how to save it: the length typed again to fit,
// Done keeps it as a new task, without asking twice.
TEST_F(TaskEditorWindowTest, AnEditKeptAsANewTaskKeepsEveryCrewOfTheTask)
{
    auto& s = window.Session();
    const std::int32_t bob = examples::AddSampleResource(window, "Bob");
    const std::int32_t cy = examples::AddSampleResource(window, "Cy");
    // Bob hangs doors on Monday from 2:00 PM; Ann sands the floor on
    // Wednesday from 10:00 AM and oils it from 1:00 PM.
    ASSERT_NE(examples::AddSampleTask(window, bob, {"Ames", "Kitchen", "Hang doors", Day(7, 14), 1}), 0);
    ASSERT_TRUE(data::LocateScheduleItem(s.Data().ChartsTable5, fitUnits));
    const std::int32_t ann = s.Data().ChartsTable5.fieldByName("CREWID").asInteger();
    const std::int32_t sandFloor =
        examples::AddSampleTask(window, ann, {"Ames", "Kitchen", "Sand floor", Day(9, 10), 2});
    ASSERT_NE(examples::AddSampleTask(window, ann, {"Ames", "Kitchen", "Oil floor", Day(9, 13), 1}), 0);
    struct Case {
        const char* name;
        std::int32_t key;
        TDateTime clickAt;
        const char* length;
        const char* overlap;  // the box that refuses it, if any
        const char* fits;     // the length typed then, which fits
    };
    const Case cases[] = {
        {"Paint walls on Tuesday, until 4:00 PM", paintWalls, Day(8, 13, 30), "3", nullptr, nullptr},
        {"Fit units on Monday, until 4:00 PM, over a further crew's task", fitUnits, Day(7, 11), "5",
         "Task dates overlap customer Ames\nTask:  Hang doors\nResource:  Bob", "3"},
        {"Sand floor on Wednesday, until 2:00 PM, over its own crew's task", sandFloor, Day(9, 11), "4",
         "Task dates overlap customer Ames\nTask:  Oil floor\nResource:  Ann", "2.5"},
    };
    std::map<std::int32_t, std::int32_t> primaries;
    for (const Case& c : cases) {
        db::Table& charts = s.Data().ChartsTable5;
        ASSERT_TRUE(data::LocateScheduleItem(charts, c.key));
        primaries[c.key] = charts.fieldByName("CREWID").asInteger();
        const std::int32_t job = charts.fieldByName("JID").asInteger();
        for (std::int32_t crew : {bob, cy})
            ASSERT_TRUE(s.Adder().AddCrewIndexRow(c.key, crew, job));
    }
    window.Features().Visualize->BuildChart(true);
    schedule::test::TempFolder otherProgram;
    schedule::test::CreateProgramFolder(otherProgram.path());
    const std::string sharedFolder = s.State.ScheduleFolder;
    schedule::test::Workstation other(otherProgram.path(), sharedFolder);
    other.sync.PullChartUpdates(true);

    // What the shared tables hold of the task: key, hours and crews, as python3-dbfread reads them.
    const auto sharedTask = [&](const std::string& desc) {
        return tw::testing::CommandOutput(
            "/usr/bin/python3 -c \"from dbfread import DBF\n"
            "folder = '" + sharedFolder + "/'\n"
            "for t in DBF(folder + 'ICharts.DBF', load=False):\n"
            "    if t['DESC'].strip() == '" + desc + "':\n"
            "        crews = sorted(int(r['CREWID']) for r in DBF(folder + 'ICrews.DBF', load=False)\n"
            "                       if r['CHARTSID'] == t['CHARTSID'])\n"
            "        print('%d|%g|%s' % (t['CHARTSID'], t['HOURS'], crews))\" 2>&1");
    };
    // The length typed key by key over the old one and the field left, then Done,
    // with Yes to keeping the edit as a new task whenever that is asked.
    const auto typeLengthAndDone = [&](const char* typed, std::vector<std::string>& asked) {
        auto* length = Find<QLineEdit>("TaskLength");
        QTest::mouseClick(length, Qt::LeftButton, Qt::NoModifier, length->rect().center());
        QTest::keyClick(length, Qt::Key_A, Qt::ControlModifier);
        for (const char* key = typed; *key; ++key)
            QTest::keyClick(length, *key);
        QTest::keyClick(length, Qt::Key_Tab);
        tw::testing::ModalAnswers answers("the question whether to keep the edit", [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return;
            asked.push_back(box->text().toStdString());
            for (QPushButton* button : box->findChildren<QPushButton*>())
                if (button->text() == "Yes")
                    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        });
        recorder.Boxes.clear();
        auto* done = Find<controls::TFcBitBtn>("AddTaskManual");
        QTest::mouseClick(done, Qt::LeftButton, Qt::NoModifier, done->rect().center());
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DoubleClick(c.key, c.clickAt);
        ASSERT_TRUE(editor->isVisible());
        ASSERT_EQ(Find<QLineEdit>("Resource")->text(), "Ann, Bob, Cy");
        const std::string desc = Find<QLineEdit>("TaskDesc")->text().toStdString();
        // The other workstation's delete: its copy, the shared record and its assignment rows.
        ASSERT_TRUE(data::LocateScheduleItem(other.ChartsTable5, c.key));
        other.ChartsTable5.deleteRecord();
        ASSERT_TRUE(data::LocateScheduleItem(other.IChartsTable, c.key));
        other.IChartsTable.deleteRecord();
        other.ICrewsTable3.refresh();
        while (other.ICrewsTable3.locate("CHARTSID", db::Value(double(c.key))))
            other.ICrewsTable3.deleteRecord();

        std::vector<std::string> asked;
        typeLengthAndDone(c.length, asked);
        if (c.overlap) {
            // Refused: the overlap named, then what to do; nothing shared, the edit still in the editor.
            ASSERT_EQ(recorder.Boxes.size(), 2u);
            EXPECT_EQ(recorder.Boxes[0].Text.toStdString(), c.overlap);
            EXPECT_EQ(recorder.Boxes[0].Caption.toStdString(), "Choose a different resource or time");
            const std::string told = recorder.Boxes[1].Text.toStdString();
            EXPECT_NE(told.find("\"" + desc + "\" was deleted on another workstation"), std::string::npos)
                << told;
            EXPECT_NE(told.find("press Done to keep it as a new task"), std::string::npos) << told;
            EXPECT_EQ(sharedTask(desc), "");
            ASSERT_TRUE(editor->isVisible()) << "the editor keeps the edit";
            EXPECT_EQ(Find<QLineEdit>("TaskLength")->text().toStdString(), c.length);
            EXPECT_EQ(Find<QLineEdit>("TaskDesc")->text().toStdString(), desc);
            typeLengthAndDone(c.fits, asked);
            EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes[0].Text.toStdString();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }, 5000))
            << "waited for the task editor to close";
        ASSERT_EQ(asked.size(), 1u) << "asked once whether to keep the edit";
        EXPECT_NE(asked[0].find("\"" + desc + "\" was deleted on another workstation"), std::string::npos)
            << asked[0];

        const std::string shared = sharedTask(desc);
        EXPECT_TRUE(recorder.Boxes.empty());
        const std::size_t bar = shared.find('|');
        ASSERT_NE(bar, std::string::npos) << "the shared table holds no task \"" << desc << "\": " << shared;
        const std::int32_t added = std::stoi(shared.substr(0, bar));
        EXPECT_NE(added, c.key);
        const std::set<std::int32_t> crews{primaries[c.key], bob, cy};
        std::string listed;
        for (std::int32_t crew : crews)
            listed += (listed.empty() ? "" : ", ") + std::to_string(crew);
        const char* length = c.fits ? c.fits : c.length;
        EXPECT_EQ(shared.substr(bar), std::string("|") + length + "|[" + listed + "]\n");
        // Our reader finds the same rows.
        std::set<std::int32_t> rows;
        other.ICrewsTable3.refresh();
        for (other.ICrewsTable3.first(); !other.ICrewsTable3.eof(); other.ICrewsTable3.next())
            if (other.ICrewsTable3.fieldByName("CHARTSID").asInteger() == added)
                rows.insert(other.ICrewsTable3.fieldByName("CREWID").asInteger());
        EXPECT_EQ(rows, crews);
    }
}

// A new task typed over one of its resource's tasks is refused; the
// resource had no rate, and the rate typed for the task is not written to
// it either: a refused add leaves the tables as they were, as python3-dbfread
// reads them, and the next add with a rate does give the resource its rate.
TEST_F(TaskEditorWindowTest, ARefusedAddLeavesTheResourcesRateAsItWas)
{
    const std::string crews = window.Session().Data().CrewsTable.path();
    ASSERT_EQ(app::testing::DbfRecords(crews, {"DESC", "RATE"}), "Ann|0.00\n");
    struct Case {
        TDateTime start;
        const char* overlap;  // the box that refuses it, if any
        const char* rate;     // crews.dbf's then
    };
    const Case cases[] = {
        {Day(7, 10), "Task dates overlap customer Ames\nTask:  Fit units\nResource:  Ann", "0.00"},
        {Day(11, 8), nullptr, "30.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overlap ? "over Fit units" : "on a free day");
        ShowNewTaskEditor(c.start);
        ASSERT_TRUE(editor->isVisible());
        const std::pair<const char*, const char*> typing[] = {{"TaskDesc", "Tile floor"},
                                                              {"HourlyRate", "30.50"}};
        for (const auto& [field, typed] : typing) {
            auto* edit = Find<QLineEdit>(field);
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            for (const char* key = typed; *key; ++key)
                QTest::keyClick(edit, *key);
            QTest::keyClick(edit, Qt::Key_Tab);
        }
        recorder.Boxes.clear();
        auto* done = Find<controls::TFcBitBtn>("AddTaskManual");
        QTest::mouseClick(done, Qt::LeftButton, Qt::NoModifier, done->rect().center());
        if (c.overlap) {
            ASSERT_EQ(recorder.Boxes.size(), 1u);
            EXPECT_EQ(recorder.Boxes[0].Text.toStdString(), c.overlap);
            // The refused task stays in the editor; the user lets it go.
            auto* cancel = Find<controls::TFcBitBtn>("Cancel");
            QTest::mouseClick(cancel, Qt::LeftButton, Qt::NoModifier, cancel->rect().center());
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }, 5000))
            << "waited for the task editor to close";
        if (!c.overlap) {
            EXPECT_TRUE(recorder.Boxes.empty());
        }
        EXPECT_EQ(app::testing::DbfRecords(crews, {"DESC", "RATE"}), std::string("Ann|") + c.rate + "\n");
    }
}

// A Done refused because the crew is busy keeps the editor open with what
// was typed, so that the user can change the times and press Done again or
// Cancel: an edit typed over the crew's next task, and a new task typed over
// one. The refusal says why and the main window's status says what was not
// saved; nothing reaches the shared schedule until a Done that fits.
TEST_F(TaskEditorWindowTest, ADoneRefusedForABusyCrewKeepsWhatWasTyped)
{
    const std::string shared = window.Session().State.ScheduleFolder + "/ICharts.DBF";
    const auto typeInto = [&](const char* field, const char* typed) {
        auto* edit = Find<QLineEdit>(field);
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        for (const char* key = typed; *key; ++key)
            QTest::keyClick(edit, *key);
        QTest::keyClick(edit, Qt::Key_Tab);
    };
    const auto click = [&](const char* button) {
        auto* b = Find<controls::TFcBitBtn>(button);
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    };
    struct Case {
        const char* name;
        bool edit;
        std::vector<std::pair<const char*, const char*>> typed;
        const char* overlap;
        const char* status;
        const char* then;  // the button pressed after the refusal
        std::vector<std::pair<const char*, const char*>> retyped;
        const char* sharedAfter;
    };
    const Case cases[] = {
        {"Fit units stretched over Paint walls, then shortened", true, {{"TaskLength", "20"}},
         "Task dates overlap customer Ames\nTask:  Paint walls\nResource:  Ann", "Fit units NOT updated",
         "AddTaskManual", {{"TaskLength", "3"}}, "Fit units|3.00\nPaint walls|1.00\n"},
        {"A new task over Fit units, then cancelled", false,
         {{"TaskDesc", "Tile floor"}, {"TaskLength", "2"}},
         "Task dates overlap customer Ames\nTask:  Fit units\nResource:  Ann", "Tile floor NOT added",
         "Cancel", {}, "Fit units|3.00\nPaint walls|1.00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.edit)
            DoubleClick(fitUnits, Day(7, 10, 30));
        else
            ShowNewTaskEditor(Day(7, 10));
        ASSERT_TRUE(editor->isVisible());
        const std::string before = app::testing::DbfRecords(shared, {"DESC", "HOURS"});
        for (const auto& [field, typed] : c.typed)
            typeInto(field, typed);
        recorder.Boxes.clear();
        click("AddTaskManual");
        ASSERT_EQ(recorder.Boxes.size(), 1u);
        EXPECT_EQ(recorder.Boxes[0].Text.toStdString(), c.overlap);
        EXPECT_EQ(window.StatusText(1).toStdString(), c.status);
        ASSERT_TRUE(editor->isVisible()) << "the editor keeps what was typed";
        for (const auto& [field, typed] : c.typed)
            EXPECT_EQ(Find<QLineEdit>(field)->text().toStdString(), typed) << field;
        EXPECT_EQ(app::testing::DbfRecords(shared, {"DESC", "HOURS"}), before);

        for (const auto& [field, typed] : c.retyped)
            typeInto(field, typed);
        recorder.Boxes.clear();
        click(c.then);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }, 5000))
            << "waited for the task editor to close";
        EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes[0].Text.toStdString();
        EXPECT_EQ(app::testing::DbfRecords(shared, {"DESC", "HOURS"}), c.sharedAfter);
    }
}

// A disk in front of every table the window opens, put there before the
// window opens any (so that it can fail a write of any of them) and taken
// away after the window closed them.
struct DiskInFront {
    DiskInFront() { db::SetFileSystem(&disk); }
    ~DiskInFront() { db::SetFileSystem(nullptr); }
    DiskInFront(const DiskInFront&) = delete;
    DiskInFront& operator=(const DiskInFront&) = delete;
    db::test::FailingFs disk;
};

class TaskEditorOnAFailingDiskTest : public DiskInFront, public TaskEditorWindowTest {
protected:
    // A task's description as a fresh reader of the table finds it.
    static std::string DescriptionIn(const std::string& folder, const char* table, std::int32_t key)
    {
        db::Table t;
        t.setFolder(folder);
        t.setTableName(table);
        t.setReadOnly(true);
        t.open();
        if (!t.locate("CHARTSID", db::Value(double(key))))
            return "<missing>";
        return t.fieldByName("DESC").asString();
    }
    // The working copy and its task-list twin on this workstation, the
    // shared ones every other workstation pulls from.
    std::vector<std::string> DescriptionsOf(std::int32_t key)
    {
        const std::string program = window.Session().State.ProgramFolder;
        const std::string shared = window.Session().State.ScheduleFolder;
        return {DescriptionIn(program, "Charts.DBF", key), DescriptionIn(program, "Tasks.DBF", key),
                DescriptionIn(shared, "ICharts.dbf", key), DescriptionIn(shared, "ITasks.dbf", key)};
    }
    void ClickDone()
    {
        auto* done = Find<controls::TFcBitBtn>("AddTaskManual");
        QTest::mouseClick(done, Qt::LeftButton, Qt::NoModifier, done->rect().center());
    }
};

// An edited task is saved into the working copy and into its twin in the
// task list. When the twin's write fails (a full disk) neither is changed,
// here or in the shared tables, and the user is told; Done again, with room,
// saves both and pushes both, so that the record and its twin never differ
// for this workstation's next start nor for another workstation's pull.
TEST_F(TaskEditorOnAFailingDiskTest, ATwinThatCannotBeWrittenLeavesTheTaskAndItsTwinAlike)
{
    const std::int32_t key = AddTaskListEntry("Hang doors", Day(8, 10), 2, "Kitchen");
    window.Features().Visualize->BuildChart(true);
    ASSERT_NE(BarOf(key), nullptr);
    const std::vector<std::string> before(4, "Hang doors");
    ASSERT_EQ(DescriptionsOf(key), before);

    DoubleClick(key, Day(8, 11));
    ASSERT_TRUE(editor->isVisible());
    auto* desc = Find<QLineEdit>("TaskDesc");
    QTest::mouseClick(desc, Qt::LeftButton, Qt::NoModifier, desc->rect().center());
    QTest::keyClick(desc, Qt::Key_End);
    QTest::keyClicks(desc, " twice");
    QTest::keyClick(desc, Qt::Key_Tab);

    // The first write into the twin's table fails, as a full disk fails it.
    bool failed = false;
    disk.diskFullFor = [&](const std::string& path) {
        if (failed || db::FileNameOf(path) != "Tasks.DBF")
            return false;
        return failed = true;
    };
    ClickDone();
    disk.diskFullFor = nullptr;
    ASSERT_TRUE(failed);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    const std::string told = recorder.Boxes[0].Text.toStdString();
    EXPECT_NE(told.find("No space left on device"), std::string::npos) << told;
    EXPECT_NE(told.find("Nothing of the change was written"), std::string::npos) << told;
    EXPECT_EQ(DescriptionsOf(key), before) << "the record and its twin, here and shared, as they were";

    ASSERT_TRUE(editor->isVisible()) << "the editor stays open for Done again";
    ClickDone();
    for (std::size_t i = 1; i < recorder.Boxes.size(); ++i)
        ADD_FAILURE() << recorder.Boxes[i].Text.toStdString();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(DescriptionsOf(key), std::vector<std::string>(4, "Hang doors twice"));
}

// The editor window is made when the user first opens it, not at start;
// the poll's watch on it (it stands aside while the editor is open) is set on
// the window made then.
class LateEditorTest : public app::testing::SampleWindowTest {};

TEST_F(LateEditorTest, TheEditorIsMadeAtItsFirstOpeningAndThePollWatchesIt)
{
    const auto editors = [] {
        int count = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            count += qobject_cast<TAddTask*>(top) != nullptr;
        return count;
    };
    EXPECT_EQ(editors(), 0);
    const std::int32_t ann = examples::AddSampleResource(window, "Ann");
    const std::int32_t key = examples::AddSampleTask(window, ann, {"Ames", "Kitchen", "Fit units", Day(7, 10), 2});
    ShowOn(app::TMainScreen::SchedulePage);
    window.Features().Visualize->BuildChart(true);
    auto* rac = window.Features().Visualize->Page()->RAC();
    const bool& open = window.Session().Query.TaskEditorOpen;

    DoubleClickBar(rac, app::testing::BarOf(window.Features().Visualize->Page()->Logic().Chart, key), Day(7, 11));
    ASSERT_EQ(editors(), 1);
    TAddTask* editor = window.Features().Editor->Editor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_TRUE(open);
    auto* cancel = editor->findChild<controls::TFcBitBtn*>(QStringLiteral("Cancel"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton, Qt::NoModifier, cancel->rect().center());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(open);

    // Opened again, the same window comes up.
    DoubleClickBar(rac, app::testing::BarOf(window.Features().Visualize->Page()->Logic().Chart, key), Day(7, 11));
    EXPECT_EQ(editors(), 1);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(open);
    editor->close();
}

TEST_F(TaskEditorWindowTest, CancelBringsTheChartBackUnchangedAndTheEditorKeepsItsPlace)
{
    DoubleClick(paintWalls, Day(8, 13, 30));
    ASSERT_TRUE(editor->isVisible());
    editor->move(40, 30);
    TypeLength("3");
    Find<controls::TFcBitBtn>("Cancel")->Click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(window.Layout().AddTaskLeft, editor->x());
    EXPECT_EQ(window.Layout().AddTaskTop, editor->y());
    ASSERT_NE(BarOf(paintWalls), nullptr);
    EXPECT_NEAR(BarOf(paintWalls)->EndAt(), Day(8, 14), 1e-6);
}

// The editor opens at its kept place, but whole on the screen when it was
// kept on a larger screen or a second monitor now gone.
TEST_F(TaskEditorWindowTest, TheEditorOpensAtItsKeptPlaceWholeOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint kept;
    };
    const Case cases[] = {
        {"kept near the screen's left", area.topLeft() + QPoint(10, 30)},
        {"kept off to the right", QPoint(area.right() + 400, area.top() + 30)},
        {"kept below the bottom", QPoint(area.left() + 10, area.bottom() + 200)},
        {"kept on a monitor left of this one", QPoint(area.left() - 1600, area.top() - 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.Layout().AddTaskLeft = c.kept.x();
        window.Layout().AddTaskTop = c.kept.y();
        DoubleClick(paintWalls, Day(8, 13, 30));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor, 5000)) << "waited for the task editor to show";
        const QRect frame = editor->frameGeometry();
        const int x =
            std::clamp(c.kept.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
        const int y =
            std::clamp(c.kept.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
        // Within the frame's border, which is not known before it shows.
        EXPECT_NEAR(frame.left(), x, 3);
        EXPECT_NEAR(frame.top(), y, 3);
        auto* cancel = Find<controls::TFcBitBtn>("Cancel");
        QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
        ASSERT_FALSE(editor->isVisible());
    }
}

// Closing the main window while the editor is open: the editor goes first,
// once the user has said what becomes of the typed length (here: dropped,
// as Cancel would leave it), and the shutdown then runs through and stores
// the run's settings; no exception leaves the close.
TEST_F(TaskEditorWindowTest, ClosingTheMainWindowClosesTheOpenEditorFirstAndShutsDownNormally)
{
    DoubleClick(paintWalls, Day(8, 13, 30));
    ASSERT_TRUE(editor->isVisible());
    TypeLength("3");
    int asked = 0;
    {
        // The backup at exit has a window of its own that closes by itself.
        tw::testing::ModalAnswers discard("the question about the typed length", [&asked](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box || box->objectName() != QLatin1String("UnsavedTask"))
                return;
            ++asked;
            QAbstractButton* button = box->button(QMessageBox::Discard);
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        });
        EXPECT_NO_THROW(window.close());
    }
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(window.Session().State.StartupDone) << "the shutdown ran";
    EXPECT_FALSE(window.Session().State.TablesOpen);
    for (const app::MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
}

// Done is the editor's default button: Enter in a one-line field presses it
// and saves what was typed; Escape answers Cancel, which leaves the task as
// it was.
TEST_F(TaskEditorWindowTest, EnterPressesDoneAndEscapeCancels)
{
    const TDateTime saved = BarOf(fitUnits)->EndAt();
    DoubleClick(fitUnits, Day(7, 11));
    ASSERT_TRUE(editor->isVisible());
    TypeLength("3");
    QTest::keyClick(Find<QLineEdit>("TaskDesc"), Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    ASSERT_NE(BarOf(fitUnits), nullptr);
    EXPECT_NEAR(BarOf(fitUnits)->EndAt(), saved, 1e-6);

    DoubleClick(fitUnits, Day(7, 11));
    ASSERT_TRUE(editor->isVisible());
    TypeLength("3");
    const QTime endTime = Find<QWidget>("TaskEndTime")->property("time").toTime();
    QTest::keyClick(Find<QLineEdit>("TaskDesc"), Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(editor->Result());
    ASSERT_NE(BarOf(fitUnits), nullptr);
    EXPECT_NEAR(BarOf(fitUnits)->EndAt(), Day(7) + endTime.msecsSinceStartOfDay() / double(kMSecsPerDay), 1e-6);
    EXPECT_GT(BarOf(fitUnits)->EndAt(), saved);
}

// The editor is kept between tasks: each opening starts in the description,
// its text selected to type over, whichever button closed it last time.
// Left on Done, it took the next description's first blank for a press.
TEST_F(TaskEditorWindowTest, EachOpeningStartsInTheDescriptionWhateverClosedItLast)
{
    const std::string shared = window.Session().State.ScheduleFolder + "/ICharts.DBF";
    const auto openAndType = [&](TDateTime start, const char* description) {
        ShowNewTaskEditor(start);
        EXPECT_TRUE(editor->isVisible());
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor)) << "waited for the task editor to be active";
        auto* desc = Find<QLineEdit>("TaskDesc");
        EXPECT_EQ(QApplication::focusWidget(), desc);
        EXPECT_EQ(desc->selectedText(), desc->text());
        for (const char* key = description; *key; ++key)
            QTest::keyClick(QApplication::focusWidget(), *key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(editor->isVisible()) << "typing " << description << " pressed no button";
    };
    const auto click = [&](const char* button) {
        auto* b = Find<controls::TFcBitBtn>(button);
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }, 5000))
            << "waited for " << button << " to close the task editor; "
            << (recorder.Boxes.empty() ? window.StatusText(1) : recorder.Boxes[0].Text).toStdString();
    };
    const struct {
        TDateTime start;
        const char* description;
        const char* closing;
    } openings[] = {{Day(14, 8), "Tile the splashback", "AddTaskManual"},
                    {Day(15, 8), "Seal the worktop", "Cancel"},
                    {Day(15, 8), "Grout the tiles", "AddTaskManual"}};
    for (const auto& o : openings) {
        SCOPED_TRACE(o.description);
        openAndType(o.start, o.description);
        click(o.closing);
    }
    openAndType(Day(16, 8), "Hang the doors");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(app::testing::DbfRecords(shared, {"DESC"}),
              "Fit units\nPaint walls\nTile the splashback\nGrout the tiles\n");
}

// The editor's six text fields and its notes are framed: the focus colour
// shows in the field that has the focus, the repeat count that "None"
// disables wears the disabled colour. Enter moves no focus: the notes take
// it as a new line, a one-line field gives it to Done.
TEST_F(TaskEditorWindowTest, TheTextFieldsAreFramedAndEnterMovesNoFocus)
{
    DoubleClick(fitUnits, Day(7, 11));
    ASSERT_TRUE(editor->isVisible());
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    std::vector<QWidget*> fields;
    for (const char* name : {"Customer", "Resource", "TaskDesc", "TaskLength", "HourlyRate", "RepeatRep"}) {
        auto* edit = Find<controls::TFcEdit>(name);
        ASSERT_NE(edit, nullptr);
        EXPECT_FALSE(edit->TabOnEnter()) << name;
        fields.push_back(edit);
    }
    auto* notes = Find<controls::TFcMemo>("Notes");
    ASSERT_NE(notes, nullptr);
    fields.push_back(notes);
    EXPECT_TRUE(Find<QLineEdit>("Customer")->isReadOnly());
    EXPECT_TRUE(Find<QLineEdit>("Resource")->isReadOnly());
    EXPECT_FALSE(Find<QWidget>("RepeatRep")->isEnabled()) << "no repeat chosen";
    tw::testing::ExpectColoursFollowTheFocus(fields, Find<QWidget>("TaskStartTime"));

    notes->setPlainText("Bring the long ladder");
    notes->setFocus();
    notes->moveCursor(QTextCursor::End);
    QTest::keyClick(notes, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), notes);
    EXPECT_EQ(notes->toPlainText(), "Bring the long ladder\n");
    EXPECT_EQ(notes->GetLine(), 2);
    EXPECT_TRUE(editor->isVisible());
    auto* desc = Find<QLineEdit>("TaskDesc");
    desc->setFocus();
    QTest::keyClick(desc, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible()) << "Done was not pressed";
}

TEST_F(TaskEditorWindowTest, APickedEndLetsTheLengthFollow)
{
    DoubleClick(fitUnits, Day(7, 11));
    Find<controls::TFcCheckBox>("AutoEndDate")->ChangeState();
    EXPECT_FALSE(Find<QWidget>("TaskLength")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("TaskEndTime")->isEnabled());
    EXPECT_EQ(Find<QWidget>("Label7")->property("text").toString(), "Choose end time:");
    // 10:00 to 16:00 with the calendar's hour off at noon.
    Find<QWidget>("TaskEndTime")->setProperty("time", QTime(16, 0));
    EXPECT_EQ(Find<QLineEdit>("TaskLength")->text(), "5.00");
}

// Ticking Auto end again keeps the end the length stands for. A length in
// days is shown to a tenth: the end was once worked out again from "3.8"
// days read back from the field, and moved. By the mouse on the box and by
// Space; the task is saved with the end picked and its hours.
TEST_F(TaskEditorWindowTest, TickingAutoEndAgainKeepsTheEndOfTheLength)
{
    DoubleClick(fitUnits, Day(7, 11));
    ASSERT_TRUE(editor->isVisible());
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor)) << "the editor never became active";
    auto* autoEnd = Find<controls::TFcCheckBox>("AutoEndDate");
    auto* days = Find<controls::TFcRadioButton>("PeriodPanel1");
    auto* length = Find<QLineEdit>("TaskLength");
    auto* endDate = Find<QDateEdit>("TaskEndDate");
    auto* endTime = Find<QTimeEdit>("TaskEndTime");
    const auto endText = [&] { return (endDate->text() + " " + endTime->text()).toStdString(); };
    QTest::mouseClick(days, Qt::LeftButton, {}, days->rect().center());
    ASSERT_TRUE(days->Checked());

    const struct {
        bool BySpace;
        const char* Field;  // retyped while Auto end is off
        const char* Typed;
        const char* End;
    } cases[] = {
        {false, "TaskEndDate", "12/8/2026", "12/8/2026 12:00 PM"},
        {true, "TaskEndTime", "10:15 AM", "12/8/2026 10:15 AM"},
        {false, "TaskEndTime", "11:45 AM", "12/8/2026 11:45 AM"},
    };
    const auto toggle = [&](bool bySpace) {
        if (!bySpace) {
            QTest::mouseClick(autoEnd, Qt::LeftButton, {}, autoEnd->rect().center());
            return;
        }
        for (int tabs = 0; QApplication::focusWidget() != autoEnd && tabs < 12; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), autoEnd) << "Tab never reached Auto end";
        QTest::keyClick(autoEnd, Qt::Key_Space);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        toggle(c.BySpace);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(autoEnd->Checked());
        tw::testing::RetypePicker(Find<QDateTimeEdit>(c.Field), c.Typed);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(endText(), c.End);
        const QString picked = length->text();
        toggle(c.BySpace);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(autoEnd->Checked());
        EXPECT_EQ(endText(), c.End) << "the end moved when Auto end was ticked again";
        EXPECT_EQ(length->text(), picked);
    }
    const float hours = window.Session().Calendars().WorkingHoursBetween(
        window.Session().State.CurrentResourceId, Day(7, 10), Day(8, 11, 45));
    auto* done = Find<controls::TFcBitBtn>("AddTaskManual");
    QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
    EXPECT_FALSE(editor->isVisible());
    db::Table& charts = window.Session().Data().ChartsTable5;
    charts.refresh();
    ASSERT_TRUE(charts.locate("CHARTSID", db::Value(double(fitUnits))));
    EXPECT_NEAR(charts.fieldByName("ED").asFloat(), Day(8, 11, 45), 1e-6);
    EXPECT_FLOAT_EQ(static_cast<float>(charts.fieldByName("HOURS").asFloat()), hours);
}

// The length's spin pair steps the length and, pressed, puts the focus in it.
TEST_F(TaskEditorWindowTest, TheLengthsSpinPairStepsItAndFocusesIt)
{
    DoubleClick(fitUnits, Day(7, 11));
    ASSERT_TRUE(editor->isVisible());
    auto* spin = Find<controls::TFcSpinButtons>("UpDown2");
    EXPECT_EQ(spin->size(), QSize(16, 25));
    EXPECT_EQ(spin->FocusControl(), Find<QWidget>("TaskLength"));
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    Find<QWidget>("TaskDesc")->setFocus();

    auto* up = spin->UpRightButton();
    QTest::mouseClick(up, Qt::LeftButton, {}, up->rect().center());
    EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>("TaskLength"));
    const QString longer = Find<QLineEdit>("TaskLength")->text();
    EXPECT_NE(longer, "2.00");
    auto* down = spin->DownLeftButton();
    QTest::mouseClick(down, Qt::LeftButton, {}, down->rect().center());
    EXPECT_EQ(Find<QLineEdit>("TaskLength")->text(), "2.00");
}

// A time typed over a time field's text is the time the editor takes, and
// the end follows it; text that is no time gives the field its time back.
TEST_F(TaskEditorWindowTest, ATypedTimeIsTaken)
{
    DoubleClick(fitUnits, Day(7, 11));
    ASSERT_TRUE(editor->isVisible());
    auto* start = Find<QTimeEdit>("TaskStartTime");
    auto* end = Find<QTimeEdit>("TaskEndTime");
    QLineEdit* line = start->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(end->time(), QTime(12, 0));
    const struct {
        const char* Typed;
        QTime Taken;
        bool Refused;  // the start as it was, the text as typed
    } cases[] = {
        {"7:00 AM", QTime(7, 0), false}, {"1:15 pm", QTime(13, 15), false}, {"9:30", QTime(9, 30), false},
        {"25:00", QTime(9, 30), true},   {"noon", QTime(9, 30), true},      {"10:00 AM", QTime(10, 0), false},
    };
    for (const auto& c : cases) {
        line->selectAll();
        QTest::keyClicks(start, QString::fromLatin1(c.Typed));
        EXPECT_EQ(line->text().toUpper(), QString::fromLatin1(c.Typed).toUpper()) << "shown as typed";
        QTest::keyClick(start, Qt::Key_Tab);
        EXPECT_EQ(start->time(), c.Taken) << c.Typed << " shows " << line->text().toStdString();
        EXPECT_EQ(line->text(),
                  c.Refused ? QString::fromLatin1(c.Typed) : QLocale().toString(c.Taken, start->displayFormat()))
            << c.Typed;
    }
    // The end follows a typed start as it follows a start set by the arrows.
    EXPECT_EQ(end->time(), QTime(12, 0));
    line->selectAll();
    QTest::keyClicks(start, QStringLiteral("2:00 PM"));
    QTest::keyClick(start, Qt::Key_Tab);
    const QTime typedEnd = end->time();
    EXPECT_GT(typedEnd, QTime(15, 0));
    start->setTime(QTime(10, 0));
    EXPECT_EQ(end->time(), QTime(12, 0));
    start->setTime(QTime(14, 0));
    EXPECT_EQ(end->time(), typedEnd);
}

// A typist goes from the length to the start by Tab and types the whole date
// and time over the section the Tab selected: each is taken as typed, and the
// Tab after the date goes on to the time. The date once stood as
// "1/5/2027/7/2026" and was refused, and the time went into its day.
TEST_F(TaskEditorWindowTest, AStartTypedByTabFromTheLengthIsTakenWhole)
{
    DoubleClick(fitUnits, Day(7, 11));
    ASSERT_TRUE(editor->isVisible());
    auto* length = Find<QLineEdit>("TaskLength");
    auto* date = Find<QDateEdit>("TaskStartDate");
    auto* time = Find<QTimeEdit>("TaskStartTime");
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor)) << "waited for the task editor to be active";
    QTest::mouseClick(length, Qt::LeftButton, {}, length->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), length);
    QTest::keyClick(length, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(length, Qt::Key_3);
    ASSERT_EQ(QApplication::focusWidget(), length);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), date);
    for (const char key : std::string("1/5/2027"))
        QTest::keyClick(QApplication::focusWidget(), key);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(date->date(), QDate(2027, 1, 5)) << date->findChild<QLineEdit*>()->text().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), time);
    for (const char key : std::string("9:15 AM"))
        QTest::keyClick(QApplication::focusWidget(), key);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(time->time(), QTime(9, 15)) << time->findChild<QLineEdit*>()->text().toStdString();
    EXPECT_EQ(date->date(), QDate(2027, 1, 5));
    EXPECT_NE(QApplication::focusWidget(), time);
}

// A refused date stays said while the date field still shows it marked: the
// refresh of the fields after the next field's change (the length typed)
// wrote the editor's own status line over the reason before it was read.
TEST_F(TaskEditorWindowTest, ARefusedDateStaysSaidWhileTheNextFieldIsTyped)
{
    DoubleClick(fitUnits, Day(7, 11));
    ASSERT_TRUE(editor->isVisible());
    auto* date = Find<QDateEdit>("TaskStartDate");
    auto* length = Find<QLineEdit>("TaskLength");
    auto* bar = Find<controls::TFcStatusBar>("StatusBar");
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor)) << "waited for the task editor to be active";
    QLineEdit* dateLine = date->findChild<QLineEdit*>();
    QTest::mouseClick(dateLine, Qt::LeftButton, {}, dateLine->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), date);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    for (const char key : std::string("2/31/2027"))
        QTest::keyClick(QApplication::focusWidget(), key);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const QString refusal = bar->PanelText(0);
    ASSERT_FALSE(refusal.isEmpty());
    ASSERT_TRUE(controls::MarkedUnsaved(date));
    QTest::mouseClick(length, Qt::LeftButton, {}, length->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), length);
    QTest::keyClick(length, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(length, Qt::Key_3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(length->text(), "3");
    EXPECT_TRUE(controls::MarkedUnsaved(date));
    EXPECT_EQ(bar->PanelText(0), refusal);
    // Mended, the date holds the bar no longer.
    QTest::mouseClick(dateLine, Qt::LeftButton, {}, dateLine->rect().center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_FALSE(controls::MarkedUnsaved(date));
    QTest::mouseClick(length, Qt::LeftButton, {}, length->rect().center());
    QTest::keyClick(length, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(length, Qt::Key_4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(bar->PanelText(0), refusal);
}

// Ctrl+A selects a time field's whole text, so that what is typed next
// replaces it and Enter takes it.
TEST_F(TaskEditorWindowTest, CtrlASelectsTheTimeToTypeOver)
{
    DoubleClick(fitUnits, Day(7, 11));
    ASSERT_TRUE(editor->isVisible());
    auto* start = Find<QTimeEdit>("TaskStartTime");
    QLineEdit* line = start->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    start->setFocus();
    for (const char* typed : {"8:00 AM", "9:15 AM"}) {
        QTest::keyClick(start, Qt::Key_End);
        QTest::keyClick(start, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(line->selectedText(), line->text());
        QTest::keyClicks(start, QString::fromLatin1(typed));
        EXPECT_EQ(line->text(), QString::fromLatin1(typed));
        QTest::keyClick(start, Qt::Key_Return);
        EXPECT_EQ(start->time().toString("h:mm AP"), QString::fromLatin1(typed));
    }
}

TEST_F(TaskEditorWindowTest, HelpOpensThePageOfTheModeAndTheHelpLevelSilencesHints)
{
    window.Session().State.HelpLevel = 1;
    DoubleClick(fitUnits, Day(7, 11));
    EXPECT_TRUE(Find<QWidget>("TaskLength")->toolTip().isEmpty());
    EXPECT_FALSE(Find<QWidget>("TaskDesc")->toolTip().isEmpty()) << "not among the hints the level switches";

    app::testing::UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    Find<controls::TFcBitBtn>("Help")->Click();
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.Opened.size(), 1);
    const QString page = catcher.Opened[0].toLocalFile();
    EXPECT_TRUE(page.endsWith("/Edit_a_task.htm"));
    EXPECT_TRUE(QFile::exists(page)) << page.toStdString();
    editor->close();

    window.Session().State.HelpLevel = 2;  // leaves the hints as they were
    DoubleClick(fitUnits, Day(7, 11));
    EXPECT_TRUE(Find<QWidget>("TaskLength")->toolTip().isEmpty());
    editor->close();
    window.Session().State.HelpLevel = 0;
    DoubleClick(fitUnits, Day(7, 11));
    EXPECT_FALSE(Find<QWidget>("TaskLength")->toolTip().isEmpty());
}

// F1 opens the editor's own page wherever the focus is in it, as its Help
// does; without a browser both say where the page lies and how to read it.
TEST_F(TaskEditorWindowTest, F1OpensTheEditorsPageAndWithoutABrowserSaysWhereItLies)
{
    DoubleClick(fitUnits, Day(7, 11));
    ASSERT_TRUE(editor->isVisible());
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor)) << "the editor never became active";
    auto* desc = Find<QLineEdit>("TaskDesc");
    QTest::mouseClick(desc, Qt::LeftButton, {}, desc->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), desc);

    {
        app::testing::UrlCatcher catcher;
        QDesktopServices::setUrlHandler("file", &catcher, "Open");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QDesktopServices::unsetUrlHandler("file");
        ASSERT_EQ(catcher.Opened.size(), 2u);
        for (const QUrl& url : catcher.Opened)
            EXPECT_TRUE(url.toLocalFile().endsWith("/Edit_a_task.htm")) << url.toString().toStdString();
    }

    const QString page = QDir(QString::fromStdString(window.Session().State.ProgramFolder))
                             .absoluteFilePath(QStringLiteral("Edit_a_task.htm"));
    {
        tw::testing::NoBrowser noBrowser;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        auto* help = Find<controls::TFcBitBtn>("Help");
        QTest::mouseClick(help, Qt::LeftButton, {}, help->rect().center());
    }
    ASSERT_EQ(recorder.Boxes.size(), 2u);
    for (const app::MessageBoxRequest& box : recorder.Boxes) {
        EXPECT_TRUE(box.Text.contains(QDir::toNativeSeparators(page))) << box.Text.toStdString();
        EXPECT_EQ(box.Caption, "Help");
        EXPECT_EQ(box.Parent, editor) << "shown over the editor";
    }
    editor->close();
}

TEST_F(TaskEditorWindowTest, TheRepeatCountFollowsThePeriodChosen)
{
    editor->ShowTaskEditor(window.Session().Data().ChartsTable, true, false, 0, "Mow front lawn",
                           Day(9, 8), false, "", "", "", "", "", true, 3, false);
    ASSERT_TRUE(editor->isVisible());
    auto* count = Find<QLineEdit>("RepeatRep");
    auto* up = Find<QToolButton>("UpDown1Up");
    EXPECT_FALSE(count->isEnabled());
    EXPECT_EQ(count->text(), "1");
    EXPECT_TRUE(Find<controls::TFcRadioButton>("RepeatPeriod2")->isEnabled());

    Find<controls::TFcRadioButton>("RepeatPeriod4")->ChangeState();  // quarterly: four a year
    EXPECT_TRUE(count->isEnabled());
    EXPECT_EQ(count->text(), "2");
    up->click();
    up->click();
    EXPECT_EQ(count->text(), "4");
    EXPECT_FALSE(up->isEnabled());

    Find<controls::TFcRadioButton>("RepeatPeriod2")->ChangeState();  // weekly
    EXPECT_TRUE(up->isEnabled());
    up->click();
    EXPECT_EQ(count->text(), "5");

    Find<controls::TFcRadioButton>("RepeatPeriod0")->ChangeState();
    EXPECT_EQ(count->text(), "1");
    EXPECT_FALSE(count->isEnabled());

    Find<controls::TFcRadioButton>("RepeatPeriod2")->ChangeState();
    up->click();
    up->click();
    Find<QLineEdit>("TaskDesc")->setText("Mow front lawn");
    editor->resize(880, 660);
    SaveScreenshot(editor, "repeat-controls.png");
}

TEST_F(TaskEditorWindowTest, FindAPreviousTaskCopiesTheChosenEntryIntoTheEditor)
{
    // Two earlier tasks in the task list.
    AddTaskListEntry("Trim hedge", Day(9, 8), 3);
    AddTaskListEntry("Clear gutters", Day(10, 8), 2);
    ShowNewTaskEditor(Day(11, 8));
    auto* find = Find<controls::TFcBitBtn>("ReuseTaskButton");
    ASSERT_TRUE(find->isEnabled());
    QString shown;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Reuse a task");
        // Sorted by description: "Clear gutters" before "Trim hedge".
        shown = dialog->findChild<QLineEdit*>("TaskDesc")->text();
        dialog->findChild<controls::TFcDBNavigator*>("ReuseTasksNavigator")->Button(controls::nbNext)->Click();
        dialog->resize(760, 560);
        SaveScreenshot(dialog, "reuse-task.png");
        dialog->findChild<controls::TFcBitBtn*>("ReuseTask")->Click();
    });
    find->Click();
    EXPECT_EQ(shown, "Clear gutters");
    EXPECT_EQ(Find<QLineEdit>("TaskDesc")->text(), "Trim hedge");
    EXPECT_EQ(Find<QLineEdit>("TaskLength")->text(), "3.00");
    EXPECT_EQ(Find<QLineEdit>("HourlyRate")->text(), "30.00");
    EXPECT_EQ(Find<QWidget>("TaskStartDate")->property("date").toDate(), QDate(2026, 12, 9));
}

// "Reuse a task" opens beside the editor, and whole on the screen when the
// editor stands at the screen's right edge or was kept on a larger screen:
// there it opened out of the user's reach.
TEST_F(TaskEditorWindowTest, TheReuseDialogOpensBesideTheEditorAndWholeOnTheScreen)
{
    AddTaskListEntry("Trim hedge", Day(9, 8), 3);
    ShowNewTaskEditor(Day(11, 8));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint editorAt;
    };
    const Case cases[] = {
        {"an editor at the screen's left", area.topLeft() + QPoint(0, 20)},
        {"an editor at the screen's right edge", QPoint(area.right() - 200, area.top() + 20)},
        {"an editor kept on a larger screen", QPoint(area.right() + 600, area.bottom() + 300)},
    };
    auto* find = Find<controls::TFcBitBtn>("ReuseTaskButton");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->move(c.editorAt);
        QApplication::processEvents();
        const QPoint editorFrame = editor->frameGeometry().topLeft();
        QRect opened;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            if (QTest::qWaitForWindowExposed(dialog, 5000))
                opened = dialog->frameGeometry();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::mouseClick(find, Qt::LeftButton, {}, find->rect().center());
        ASSERT_TRUE(opened.isValid()) << "waited for \"Reuse a task\" to show";
        const int x = std::clamp(editorFrame.x() + 50, area.left(),
                                 std::max(area.left(), area.right() + 1 - opened.width()));
        const int y = std::clamp(editorFrame.y(), area.top(),
                                 std::max(area.top(), area.bottom() + 1 - opened.height()));
        // Within the frame's border, which is not known before it shows.
        EXPECT_NEAR(opened.left(), x, 3);
        EXPECT_NEAR(opened.top(), y, 3);
    }
}

// On a schedule whose task list is still empty "Find a previous task" has
// nothing to open; it says so in the editor's status bar instead of nothing.
TEST_F(TaskEditorWindowTest, FindAPreviousTaskWithAnEmptyTaskListSaysWhy)
{
    ShowNewTaskEditor(Day(11, 8));
    auto* find = Find<controls::TFcBitBtn>("ReuseTaskButton");
    ASSERT_TRUE(find->isEnabled());
    QWidget* opened = nullptr;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != editor)
            (opened = modal)->close();
    });
    app::testing::PressButton(find);
    QApplication::processEvents();
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(Find<controls::TFcStatusBar>("StatusBar")->PanelText(0),
              "No earlier task to reuse: the task list keeps the tasks added from now on");
    SaveScreenshot(editor, "taskeditor-nothing-to-reuse.png");
}

// The start typed into "Reuse a task" key by key after a click into the
// field is the start the editor takes; a date that does not exist is refused
// with a beep and stays as typed until typed over.
TEST_F(TaskEditorWindowTest, AStartTypedInTheReuseDialogReachesTheEditor)
{
    AddTaskListEntry("Trim hedge", Day(9, 8), 3);
    ShowNewTaskEditor(Day(11, 8));
    tw::testing::CountedBeeps beeps;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        const struct {
            const char* Field;
            const char* Typed;
            const char* Shown;
            bool Beep;
        } cases[] = {
            {"TaskStartDate", "2/31/2027", "2/31/2027", true},
            {"TaskStartDate", "1/5/27", "1/5/2027", false},
            {"TaskStartTime", "3:15 pm", "3:15 PM", false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Typed);
            auto* picker = dialog->findChild<QDateTimeEdit*>(QLatin1String(c.Field));
            beeps.count = 0;
            tw::testing::RetypePicker(picker, c.Typed);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(picker->text().toStdString(), c.Shown);
            EXPECT_EQ(beeps.count > 0, c.Beep);
        }
        auto* reuse = dialog->findChild<controls::TFcBitBtn*>("ReuseTask");
        QTest::mouseClick(reuse, Qt::LeftButton, {}, reuse->rect().center());
        if (dialog->isVisible())
            dialog->findChild<controls::TFcBitBtn*>("Cancel")->Click();
    });
    Find<controls::TFcBitBtn>("ReuseTaskButton")->Click();
    EXPECT_EQ(Find<QLineEdit>("TaskDesc")->text(), "Trim hedge");
    EXPECT_EQ(Find<QWidget>("TaskStartDate")->property("date").toDate(), QDate(2027, 1, 5));
    EXPECT_EQ(Find<QWidget>("TaskStartTime")->property("time").toTime(), QTime(15, 15));
}

// What "Reuse a task" copies is checked as the editor's Done checks it,
// before the editor takes it: a length past the most a task lasts, a rate
// its field cannot hold, a description its tables cannot keep, each typed
// key by key and "Reuse this task" pressed at once. The refusal is said in
// the dialog's status bar, the field keeps the text marked with the keys
// back in it, and the editor keeps what it showed; the text typed over it
// is copied.
TEST_F(TaskEditorWindowTest, WhatTheReuseDialogCannotCopyIsRefusedInItsStatusBar)
{
    AddTaskListEntry("Trim hedge", Day(9, 8), 3);
    ShowNewTaskEditor(Day(11, 8));
    const struct {
        const char* Field;
        QString Typed;
        const char* Said;
        QString Mended;
    } cases[] = {
        {"TaskLength", QStringLiteral("99999999"), tasks::kHourLimitRefusal, QStringLiteral("4")},
        {"HourlyRate", QStringLiteral("123456789012"), "more than 11 digits", QStringLiteral("12")},
        {"TaskDesc", QStringLiteral("Trim hedge \u2713"), "cannot be kept", QStringLiteral("Trim hedges")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Field);
        recorder.Boxes.clear();
        const QString editorLength = Find<QLineEdit>("TaskLength")->text();
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            auto* field = dialog->findChild<QLineEdit*>(QLatin1String(c.Field));
            ASSERT_NE(field, nullptr);
            QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            tw::testing::TypeLetters(field, c.Typed);
            auto* reuse = dialog->findChild<controls::TFcBitBtn*>("ReuseTask");
            QTest::mouseClick(reuse, Qt::LeftButton, {}, reuse->rect().center());
            EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open to mend the field";
            const QString said = dialog->findChild<controls::TFcStatusBar*>("StatusBar")->PanelText(0);
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.Said))) << said.toStdString();
            EXPECT_EQ(field->text(), c.Typed);
            EXPECT_TRUE(controls::MarkedUnsaved(field));
            ASSERT_EQ(QApplication::focusWidget(), field) << "the keys go back to the refused field";
            EXPECT_EQ(Find<QLineEdit>("TaskLength")->text(), editorLength) << "the editor took nothing";
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            tw::testing::TypeLetters(QApplication::focusWidget(), c.Mended);
            QTest::mouseClick(reuse, Qt::LeftButton, {}, reuse->rect().center());
            EXPECT_FALSE(dialog->isVisible());
            if (dialog->isVisible())
                dialog->findChild<controls::TFcBitBtn*>("Cancel")->Click();
        });
        Find<controls::TFcBitBtn>("ReuseTaskButton")->Click();
        EXPECT_TRUE(ran);
        EXPECT_EQ(Find<QLineEdit>(c.Field)->text().trimmed(), c.Mended);
        EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes[0].Text.toStdString();
    }
}

// A start date "Reuse a task" refuses, typed key by key with the start time
// typed straight after the Tab: the date stays as typed, marked "Not
// saved", the refusal is in the dialog's status bar (a box there took the
// time typed on as its answer), and the time lands in the time field.
// "Reuse this task" copies nothing while the date stands refused and says so
// again; Escape on the date shows the entry's date again, and the task
// reaches the editor with it and the time typed.
TEST_F(TaskEditorWindowTest, ADateTheReuseDialogRefusesIsKeptAndSaidInItsStatusBar)
{
    AddTaskListEntry("Trim hedge", Day(9, 8), 3);
    ShowNewTaskEditor(Day(11, 8));
    tw::testing::CountedBeeps beeps;
    bool reached = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        const auto closeDialog = qScopeGuard([dialog] {
            if (dialog->isVisible())
                qobject_cast<QDialog*>(dialog)->reject();
        });
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        auto* date = dialog->findChild<QDateTimeEdit*>("TaskStartDate");
        auto* time = dialog->findChild<QDateTimeEdit*>("TaskStartTime");
        auto* bar = dialog->findChild<controls::TFcStatusBar*>("StatusBar");
        ASSERT_NE(bar, nullptr) << "the dialog says a refusal in a status bar of its own";
        QLineEdit* dateLine = date->findChild<QLineEdit*>();
        QTest::mouseClick(dateLine, Qt::LeftButton, {}, dateLine->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), date);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // As a typist types: the time straight after the Tab that left the date.
        for (const char* key = "2/31/2027\t3:15 pm\t"; *key; ++key) {
            if (*key == '\t')
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            else
                QTest::keyClick(QApplication::focusWidget(), *key);
        }
        QCoreApplication::processEvents();
        const QString refusal = QStringLiteral("'2/31/2027' is not a valid date");
        EXPECT_EQ(dateLine->text(), "2/31/2027");
        EXPECT_TRUE(controls::MarkedUnsaved(date));
        EXPECT_GT(beeps.count, 0);
        EXPECT_EQ(bar->PanelText(0), refusal);
        EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Text.toStdString();
        EXPECT_EQ(time->time(), QTime(15, 15));

        auto* reuse = dialog->findChild<controls::TFcBitBtn*>("ReuseTask");
        bar->SetPanelText(0, QString());
        QTest::mouseClick(reuse, Qt::LeftButton, {}, reuse->rect().center());
        EXPECT_TRUE(dialog->isVisible()) << "a refused date is no start to copy";
        EXPECT_EQ(bar->PanelText(0), refusal);
        ASSERT_EQ(QApplication::focusWidget(), date);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible()) << "Escape on the refused date shows the date, and no more";
        EXPECT_EQ(dateLine->text(), "12/9/2026");
        EXPECT_FALSE(controls::MarkedUnsaved(date));
        QTest::mouseClick(reuse, Qt::LeftButton, {}, reuse->rect().center());
        EXPECT_FALSE(dialog->isVisible());
        reached = true;
    });
    Find<controls::TFcBitBtn>("ReuseTaskButton")->Click();
    EXPECT_TRUE(reached);
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(Find<QLineEdit>("TaskDesc")->text(), "Trim hedge");
    EXPECT_EQ(Find<QWidget>("TaskStartDate")->property("date").toDate(), QDate(2026, 12, 9));
    EXPECT_EQ(Find<QWidget>("TaskStartTime")->property("time").toTime(), QTime(15, 15));
}

// In "Reuse a task" Escape answers Cancel and leaves the editor as it was;
// Enter answers "Reuse this task".
TEST_F(TaskEditorWindowTest, EscapeAndEnterInTheReuseDialog)
{
    AddTaskListEntry("Trim hedge", Day(9, 8), 3);
    ShowNewTaskEditor(Day(11, 8));
    const QString before = Find<QLineEdit>("TaskDesc")->text();
    const auto pressIn = [](Qt::Key key) {
        QTimer::singleShot(0, [key] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            QTest::keyClick(dialog->findChild<QLineEdit*>("HourlyRate"), key);
            EXPECT_FALSE(dialog->isVisible());
            if (dialog->isVisible())
                qobject_cast<QDialog*>(dialog)->reject();  // the key did nothing; do not hang
        });
    };
    pressIn(Qt::Key_Escape);
    Find<controls::TFcBitBtn>("ReuseTaskButton")->Click();
    EXPECT_EQ(Find<QLineEdit>("TaskDesc")->text(), before);
    pressIn(Qt::Key_Return);
    Find<controls::TFcBitBtn>("ReuseTaskButton")->Click();
    EXPECT_EQ(Find<QLineEdit>("TaskDesc")->text(), "Trim hedge");
}

// F1 in "Reuse a task" opens its help page, as its Help button does, from
// its fields; the dialog stays open.
TEST_F(TaskEditorWindowTest, F1InTheReuseDialogOpensItsHelp)
{
    AddTaskListEntry("Trim hedge", Day(9, 8), 3);
    ShowNewTaskEditor(Day(11, 8));
    app::testing::UrlCatcher catcher;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        const auto closeDialog = qScopeGuard([dialog] {
            if (dialog->isVisible())
                qobject_cast<QDialog*>(dialog)->reject();
        });
        auto* rate = dialog->findChild<QLineEdit*>("HourlyRate");
        QTest::mouseClick(rate, Qt::LeftButton, {}, rate->rect().center());
        QTest::keyClick(rate, Qt::Key_F1);
        EXPECT_TRUE(dialog->isVisible());
    });
    Find<controls::TFcBitBtn>("ReuseTaskButton")->Click();
    ASSERT_EQ(catcher.Opened.size(), 1);
    EXPECT_TRUE(catcher.Opened[0].toLocalFile().endsWith("/Reusing_tasks.htm"))
        << catcher.Opened[0].toString().toStdString();
}

// The reuse dialog's five text fields and its notes are framed, with the
// focus colour in the one that has the focus; Enter in a field is no Tab:
// it answers "Reuse this task".
TEST_F(TaskEditorWindowTest, TheReuseDialogsTextFieldsAreFramed)
{
    AddTaskListEntry("Trim hedge", Day(9, 8), 3);
    ShowNewTaskEditor(Day(11, 8));
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        const auto closeDialog = qScopeGuard([dialog] {
            if (dialog->isVisible())
                qobject_cast<QDialog*>(dialog)->reject();
        });
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        std::vector<QWidget*> fields;
        for (const char* name : {"Customer", "TaskDesc", "TaskLength", "HourlyRate", "RepeatRep"}) {
            auto* edit = dialog->findChild<controls::TFcEdit*>(name);
            ASSERT_NE(edit, nullptr) << name;
            EXPECT_FALSE(edit->TabOnEnter()) << name;
            fields.push_back(edit);
        }
        auto* notes = dialog->findChild<controls::TFcMemo*>("Notes");
        ASSERT_NE(notes, nullptr);
        EXPECT_TRUE(notes->isReadOnly());
        fields.push_back(notes);
        tw::testing::ExpectColoursFollowTheFocus(fields, dialog->findChild<QWidget*>("TaskStartDate"));
        auto* desc = dialog->findChild<QLineEdit*>("TaskDesc");
        desc->setFocus();
        QTest::keyClick(desc, Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible()) << "Enter answered Reuse this task";
        checked = true;
    });
    Find<controls::TFcBitBtn>("ReuseTaskButton")->Click();
    EXPECT_TRUE(checked);
    EXPECT_EQ(Find<QLineEdit>("TaskDesc")->text(), "Trim hedge");
}

TEST_F(TaskEditorWindowTest, TheTaskListButtonOpensTheJobTaskListAndClosingRebuildsTheChart)
{
    // "Paint walls" follows the end of "Fit units".
    db::Table& charts = window.Session().Data().ChartsTable5;
    const auto link = [&](std::int32_t key, std::int32_t pid, std::int32_t child, bool head, int dgn) {
        charts.refresh();
        ASSERT_TRUE(charts.locate("CHARTSID", db::Value(double(key))));
        charts.edit();
        charts.fieldByName("PID").setAsInteger(pid);
        charts.fieldByName("CHILD").setAsInteger(child);
        charts.fieldByName("PARENT").setAsBoolean(head);
        charts.fieldByName("DGN").setAsInteger(dgn);
        charts.post();
    };
    link(fitUnits, 0, paintWalls, true, 1);
    link(paintWalls, fitUnits, 0, false, 2);

    page->findChild<controls::TFcBitBtn*>("EditChartButton")->Click();
    TEditChart* list = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<TEditChart*>(w); found && found->isVisible())
            list = found;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Task editor");
    auto* grid = list->findChild<QTableView*>("TaskGrid");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    QStringList dependsOn;
    for (int row = 0; row < 2; ++row)
        dependsOn << grid->model()->index(row, 3).data().toString();
    dependsOn.sort();
    EXPECT_EQ(dependsOn, (QStringList{"Fit units", "Is parent"}));

    // A click on the dependent row enables its choice of edge.
    const int dependent = grid->model()->index(0, 3).data().toString() == "Fit units" ? 0 : 1;
    grid->selectRow(dependent);
    emit grid->clicked(grid->model()->index(dependent, 0));
    EXPECT_TRUE(list->findChild<QWidget*>("DependentFollowing")->isEnabled());
    EXPECT_TRUE(list->findChild<controls::TFcRadioButton*>("DependentFollowing1")->Checked());
    EXPECT_TRUE(list->findChild<controls::TFcBitBtn*>("RemoveDependency")->isEnabled());

    list->resize(1000, 450);
    SaveScreenshot(list, "job-task-list.png");

    list->move(25, 35);
    list->findChild<controls::TFcBitBtn*>("Done")->Click();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(window.Layout().EditChartLeft, list->x());
    // The chart was rebuilt: both bars are there again.
    EXPECT_NE(BarOf(fitUnits), nullptr);
    EXPECT_NE(BarOf(paintWalls), nullptr);

    // Opened again it comes back where it was closed, frame and all, as far
    // as the screen lets it.
    page->findChild<controls::TFcBitBtn*>("EditChartButton")->Click();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->y(), 35);
    const QRect area = list->screen()->availableGeometry();
    EXPECT_EQ(list->x(), std::max(area.left(), std::min(25, area.right() + 1 - list->width())));
    list->findChild<controls::TFcBitBtn*>("Done")->Click();
}

// A task of the job task list opens in the task editor by a double click on
// its row, and without a mouse by Return or Enter on the row clicked or
// reached by the arrows.
TEST_F(TaskEditorWindowTest, TheTaskListOpensATaskByDoubleClickOrEnter)
{
    const struct {
        const char* how;
        std::function<void(QTableView*, QRect)> open;
    } cases[] = {
        {"double click", [](QTableView* grid, QRect row) {
             // The first press and release, then the second press as a double click.
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
             QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row.center());
         }},
        {"click, then Return", [](QTableView* grid, QRect row) {
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
             QTest::keyClick(grid, Qt::Key_Return);
         }},
        {"click, then Enter", [](QTableView* grid, QRect row) {
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
             QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
         }},
        {"Home, arrows, then Return", [](QTableView* grid, QRect row) {
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
             QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
             for (int i = 0; i < 10 && grid->visualRect(grid->currentIndex()).center().y() != row.center().y(); ++i)
                 QTest::keyClick(grid, Qt::Key_Down);
             QTest::keyClick(grid, Qt::Key_Return);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto* button = page->findChild<QWidget*>("EditChartButton");
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        TEditChart* list = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<TEditChart*>(w); found && found->isVisible())
                list = found;
        ASSERT_NE(list, nullptr) << "the task list opened";
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list)) << "the task list made active";
        auto* grid = list->findChild<QTableView*>("TaskGrid");
        const QModelIndexList found =
            grid->model()->match(grid->model()->index(0, TaskGridModel::Task), Qt::DisplayRole, "Paint walls", 1,
                                 Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << "Paint walls listed";
        // The editor is modal over the list: it is read and left while it is open.
        QString edited;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, editor, [&] {
            if (!editor->isVisible())
                return;
            watch.stop();
            edited = Find<QLineEdit>("TaskDesc")->text();
            static_cast<QDialog*>(editor)->reject();
        });
        watch.start(20);
        c.open(grid, grid->visualRect(found[0]));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !edited.isEmpty(); }, 5000)) << "waited for the task editor";
        watch.stop();
        EXPECT_EQ(edited, "Paint walls");
        ASSERT_FALSE(editor->isVisible());
        EXPECT_TRUE(list->isVisible()) << "opening the task closed the list";
        if (list->isVisible())
            list->findChild<controls::TFcBitBtn*>("Done")->Click();
    }
}

// The job task list opened on the sample schedule for the first time, as a
// newcomer opens it: centred on the main window, every caption and cell of
// its text columns whole at the size it opens with.
class TaskListOnTheSampleTest : public app::testing::SampleWindowTest {
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        examples::FillSampleSchedule(window, Day(7));
        // The main window as far within the offscreen screen as it goes.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        ShowOn(app::TMainScreen::SchedulePage, screen.width(), screen.height() - 40);
        window.move(screen.topLeft());
        window.Features().Visualize->BuildChart(true);
    }
};

TEST_F(TaskListOnTheSampleTest, OpensCentredOnTheMainWindowWithItsTextWhole)
{
    app::TVisualizePage* page = window.Features().Visualize->Page();
    app::testing::PressButton(page->findChild<controls::TFcBitBtn*>("EditChartButton"));
    TEditChart* list = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<TEditChart*>(w); found && found->isVisible())
            list = found;
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    const QPoint offset = list->frameGeometry().center() - window.frameGeometry().center();
    // The offscreen screen is narrower than the main window's least width;
    // the list stays whole on it, off centre by what the main window overhangs.
    const int overhang = std::max(0, window.width() - list->screen()->availableGeometry().width()) / 2;
    EXPECT_LE(std::abs(offset.x()), overhang + 2) << offset.x();
    EXPECT_LE(std::abs(offset.y()), 2) << offset.y();

    auto* grid = list->findChild<QTableView*>("TaskGrid");
    ASSERT_GT(grid->model()->rowCount(), 0);
    const QFontMetrics cells(grid->font());
    const QFontMetrics titles(grid->horizontalHeader()->font());
    for (int c = 0; c < 4; ++c) {
        const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_LE(titles.horizontalAdvance(title) + 8, grid->columnWidth(c)) << title.toStdString();
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QString text = grid->model()->index(row, c).data().toString();
            EXPECT_LE(cells.horizontalAdvance(text) + 6, grid->columnWidth(c))
                << title.toStdString() << ": " << text.toStdString();
        }
    }
    const QString folder = qEnvironmentVariable("TARNWICK_SCREENSHOTS");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(list->grab().save(QDir(folder).filePath("job-task-list-sample.png")));
    }
    list->findChild<controls::TFcBitBtn*>("Done")->Click();
}

// Names that need more room widen the list as far as the window it opens
// over and the screen allow, never beyond the window: a list of 1,366 px
// over a main window of 925 stood out on both sides and hid the screen.
TEST(TaskListWidth, WidenedNoFurtherThanItsWindowAndTheScreen)
{
    const QRect screen(0, 0, 1366, 768);
    const struct {
        const char* what;
        int kept, needed;
        QRect over, area;
        int expected;
    } cases[] = {
        {"names that fit keep the kept width", 900, 850, {100, 50, 925, 700}, screen, 900},
        {"the least width stays", 500, 700, {100, 50, 925, 700}, screen, 800},
        {"widened up to the window", 800, 1366, {100, 50, 925, 700}, screen, 925},
        {"a window wider than the screen", 800, 2000, {0, 0, 1600, 900}, screen, 1366},
        {"never below the least width", 800, 1200, {0, 0, 640, 480}, screen, 800},
        {"no window to open over", 800, 1200, {}, screen, 1200},
        {"no screen known", 800, 1200, {}, {}, 1200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TEditChart::OpeningWidth(c.kept, c.needed, c.over, c.area), c.expected) << c.what;
}

// A kept place off the screen (another monitor's, a smaller screen's) opens
// the window whole on the screen instead.
TEST_F(TaskEditorWindowTest, AKeptTaskListPlaceOffTheScreenOpensWhollyOnIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(area.width() / 2, area.height() / 2);
    const struct {
        QPoint at;
        QPoint expected;
    } cases[] = {
        {area.topLeft() + QPoint(25, 35), area.topLeft() + QPoint(25, 35)},
        {area.topLeft() + QPoint(-300, -40), area.topLeft()},
        {area.bottomRight() + QPoint(100, 100),
         area.bottomRight() + QPoint(1, 1) - QPoint(size.width(), size.height())},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TEditChart::OnScreen(c.at, size), c.expected) << c.at.x() << "," << c.at.y();
}

// Taken for the documentation: the editor on a task, as a user sees it.
// The Help buttons of "Reuse a task" and "Specify how repeat works" open pages that the program installs.
TEST_F(TaskEditorWindowTest, TheRepeatAndReuseDialogsHelpPagesAreShipped)
{
    AddTaskListEntry("Trim hedge", Day(9, 8), 3);
    ShowNewTaskEditor(Day(14, 8));

    app::testing::UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    // The dialog named by each step, and the button that closes it.
    const auto inModalDialog = [](const char* title, const char* close) {
        QTimer::singleShot(0, [=] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), title);
            dialog->findChild<controls::TFcBitBtn*>("Help")->Click();
            dialog->findChild<controls::TFcBitBtn*>(close)->Click();
        });
    };
    inModalDialog("Reuse a task", "Cancel");
    Find<controls::TFcBitBtn>("ReuseTaskButton")->Click();

    Find<QLineEdit>("TaskDesc")->setText("Water plants");
    Find<controls::TFcRadioButton>("RepeatPeriod2")->ChangeState();
    inModalDialog("Specify how repeat works", "Ok");
    Find<controls::TFcBitBtn>("AddTaskManual")->Click();
    QDesktopServices::unsetUrlHandler("file");

    ASSERT_EQ(catcher.Opened.size(), 2);
    for (const QUrl& url : catcher.Opened) {
        const QString page = url.toLocalFile();
        EXPECT_TRUE(QFile::exists(page)) << page.toStdString();
        QFile contents(QDir(window.Session().State.ProgramFolder.c_str()).filePath("Table_of_contents.htm"));
        ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
        EXPECT_TRUE(contents.readAll().contains(("href=\"" + url.fileName() + "\"").toUtf8()))
            << url.fileName().toStdString();
    }
}

// Answers the next `count` modal dialogs with their default (OK), trying a
// bounded number of times.
void AnswerModalDialogs(int count, int tries = 200)
{
    if (count <= 0 || tries <= 0)
        return;
    QTimer::singleShot(0, [=] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->accept();
            AnswerModalDialogs(count - 1, tries - 1);
        } else {
            AnswerModalDialogs(count, tries - 1);
        }
    });
}

// Once the repeat question is answered the editor is not drawn again before
// the save closes it, whether the series is saved or refused; opened again,
// it is drawn.
TEST_F(TaskEditorWindowTest, AfterTheRepeatQuestionTheEditorIsDrawnWhereverItIsShown)
{
    struct Case {
        const char* name;
        TDateTime start;
        int dialogs;  // the repeat question, and the refusal's message
        bool saved;
    } cases[] = {
        {"refused: the first occurrence meets Fit units", Day(7, 10), 2, false},
        {"saved", Day(21, 8), 1, true},
    };
    const auto records = [&] {
        db::Table& charts = window.Session().Data().ChartsTable5;
        charts.refresh();
        return charts.recordCount();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (editor->isVisible())
            editor->close();
        const auto before = records();
        editor->ShowTaskEditor(window.Session().Data().ChartsTable, true, false, 0, "Water plants", c.start,
                               false, "", "", "", "", "", true, 3, false);
        ASSERT_TRUE(editor->isVisible());
        EXPECT_TRUE(editor->updatesEnabled());
        Find<controls::TFcRadioButton>("RepeatPeriod2")->ChangeState();
        Find<QLineEdit>("RepeatRep")->setText("3");
        AnswerModalDialogs(c.dialogs);
        Find<controls::TFcBitBtn>("AddTaskManual")->Click();
        QCoreApplication::processEvents();
        // A refused series stays in the editor to be put right.
        EXPECT_EQ(editor->isVisible(), !c.saved);
        EXPECT_TRUE(editor->updatesEnabled());
        EXPECT_EQ(records(), before + (c.saved ? 3 : 0));
        if (!c.saved)
            Find<controls::TFcBitBtn>("Cancel")->Click();
    }
    editor->ShowTaskEditor(window.Session().Data().ChartsTable, true, false, 0, "Weed beds", Day(28, 8), false,
                           "", "", "", "", "", true, 3, false);
    EXPECT_TRUE(editor->updatesEnabled());
    const QImage drawn = editor->grab().toImage();
    EXPECT_NE(drawn.pixel(drawn.width() / 2, drawn.height() / 2), 0u);
}

// The main window made after the locale is chosen, as a user's program is,
// with Ann's "Fit units" (the 7th, 10:00, two hours) opened in the editor by
// a double click on its bar.
class EditorInLocale {
public:
    explicit EditorInLocale(const char* localeName) { locale::PinLocale(localeName); }

    void Open()
    {
        window.StartTimer();
        ASSERT_TRUE(window.Session().State.TablesOpen);
        const std::int32_t ann = examples::AddSampleResource(window, "Ann");
        task = examples::AddSampleTask(window, ann, {"Ames", "Kitchen", "Fit units", Day(7, 10), 2});
        window.TabControl()->setCurrentIndex(app::TMainScreen::SchedulePage);
        window.resize(1100, 760);
        window.show();
        window.StartClock()->stop();
        auto* page = window.Features().Visualize->Page();
        page->BuildChart(true);
        editor = window.Features().Editor->Editor();
        DoubleClickBar(page->RAC(), app::testing::BarOf(page->Logic().Chart, task), Day(7, 11));
        ASSERT_TRUE(editor->isVisible());
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor)) << "the editor never became active";
    }
    // Done while picker shows a refused text: nothing saved, the refusal
    // said again, the keys back in picker; Escape there shows its value.
    void ExpectDoneRefused(QDateTimeEdit* picker, const std::string& refusal)
    {
        db::Table& charts = window.Session().Data().ChartsTable5;
        const std::string before = app::testing::DbfRecords(charts.path(), {"CHARTSID", "DESC", "SD", "ED"});
        auto* bar = editor->findChild<controls::TFcStatusBar*>("StatusBar");
        bar->SetPanelText(0, QString());
        auto* done = editor->findChild<controls::TFcBitBtn*>("AddTaskManual");
        QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
        EXPECT_TRUE(editor->isVisible()) << "Done saved a task under a refused date";
        EXPECT_EQ(bar->PanelText(0).toStdString(), refusal);
        EXPECT_EQ(app::testing::DbfRecords(charts.path(), {"CHARTSID", "DESC", "SD", "ED"}), before);
        ASSERT_EQ(QApplication::focusWidget(), picker);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(editor->isVisible()) << "Escape on the refused date shows the date, and no more";
        EXPECT_FALSE(controls::MarkedUnsaved(picker));
    }
    // Done, and the task's start and end as the schedule holds them.
    std::pair<TDateTime, TDateTime> Save()
    {
        auto* done = editor->findChild<controls::TFcBitBtn*>("AddTaskManual");
        QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
        EXPECT_FALSE(editor->isVisible());
        db::Table& charts = window.Session().Data().ChartsTable5;
        charts.refresh();
        EXPECT_TRUE(charts.locate("CHARTSID", db::Value(double(task))));
        return {charts.fieldByName("SD").asFloat(), charts.fieldByName("ED").asFloat()};
    }
    ~EditorInLocale()
    {
        for (const app::MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << box.Text.toStdString();
        // Left as Escape leaves it: what a test typed goes without a question.
        if (editor && editor->isVisible())
            static_cast<QDialog*>(editor)->reject();
    }

    app::testing::FreshUser user;
    app::testing::Recorder recorder;
    app::TMainScreen window;
    std::int32_t task = 0;
    TAddTask* editor = nullptr;
};

// Dates and times are typed in the form the locale shows them, key by key
// over the whole text, and Tab takes them: the start the task is saved with
// is the one typed. A date that does not exist is refused with a beep and a
// word and stays as typed; it is never moved to a day that exists, and Done
// saves nothing while it stands (the task was saved with the date before
// it, unseen). Escape on it shows the date the task has.
// The window is made after the locale is chosen, as a user's program is.
TEST(TaskEditorTypedDates, ADateTypedInTheLocalesFormIsTheStartSaved)
{
    app::testing::ApplicationInUse application;
    tw::testing::CountedBeeps beeps;
    const struct {
        const char* Locale;
        const char* Typed;
        const char* Shown;  // after Tab, or after Escape on a refused date
        QDate Taken;        // the start's date after Tab and once saved
        bool Beep;
    } cases[] = {
        {"en_US", "1/5/2027", "1/5/2027", QDate(2027, 1, 5), false},
        {"en_US", "12/9/26", "12/9/2026", QDate(2026, 12, 9), false},
        {"en_US", "2/31/2027", "12/7/2026", QDate(2026, 12, 7), true},
        {"en_US", "13/1/2027", "12/7/2026", QDate(2026, 12, 7), true},
        {"de_DE", "5.1.2027", "05.01.2027", QDate(2027, 1, 5), false},
        {"de_DE", "9.12.26", "09.12.2026", QDate(2026, 12, 9), false},
        {"de_DE", "31.2.2027", "07.12.2026", QDate(2026, 12, 7), true},
        // The C locale shows the month by its name: that form, and the
        // numbers in the same order, are both read.
        {"C", "5 Jan 2027", "5 Jan 2027", QDate(2027, 1, 5), false},
        {"C", "9 dec 26", "9 Dec 2026", QDate(2026, 12, 9), false},
        {"C", "5/1/2027", "5 Jan 2027", QDate(2027, 1, 5), false},
        {"C", "31 Feb 2027", "7 Dec 2026", QDate(2026, 12, 7), true},
        {"C", "5 Jna 2027", "7 Dec 2026", QDate(2026, 12, 7), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Typed);
        EditorInLocale opened(c.Locale);
        opened.Open();
        ASSERT_FALSE(HasFatalFailure());
        TAddTask* editor = opened.editor;

        auto* date = editor->findChild<QDateEdit*>("TaskStartDate");
        auto* time = editor->findChild<QTimeEdit*>("TaskStartTime");
        ASSERT_NE(date, nullptr);
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->text().toStdString(), locale::FormatDateTime(locale::Formats().shortTimeFormat,
                                                                     EncodeTime(10, 0, 0, 0)))
            << "the time beside the date is written as the locale writes times";
        beeps.count = 0;
        tw::testing::RetypePicker(date, c.Typed);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(date->text().toStdString(), c.Beep ? c.Typed : c.Shown);
        EXPECT_EQ(date->date(), c.Taken);
        EXPECT_EQ(beeps.count > 0, c.Beep);
        // A refused date is said, with what was typed: in the editor's
        // status bar, not in a box the next typed key would answer.
        EXPECT_TRUE(opened.recorder.Boxes.empty()) << opened.recorder.Boxes.front().Text.toStdString();
        auto* bar = editor->findChild<controls::TFcStatusBar*>("StatusBar");
        if (c.Beep) {
            const std::string refusal = "'" + std::string(c.Typed) + "' is not a valid date";
            EXPECT_EQ(bar->PanelText(0).toStdString(), refusal);
            opened.ExpectDoneRefused(date, refusal);
            EXPECT_EQ(date->text().toStdString(), c.Shown);
        }

        const TDateTime start = opened.Save().first;
        EXPECT_EQ(DecodeDate(start).year, c.Taken.year());
        EXPECT_EQ(DecodeDate(start).month, c.Taken.month());
        EXPECT_EQ(DecodeDate(start).day, c.Taken.day());
        EXPECT_EQ(DecodeTime(start).hour, 10);
    }
}

// An edited task's start typed before the working day (7:45 with the day
// from 8:00) is stored as typed, or the user is told in words, in the main
// window's status bar, what is stored instead: never a start changed in
// silence. Opened again, the editor shows the start that is stored.
TEST(TaskEditorEarlyStart, AnEditedStartBeforeTheWorkingDayIsStoredOrSaid)
{
    app::testing::ApplicationInUse application;
    const struct {
        const char* Locale;
        const char* Typed;
    } cases[] = {{"en_US", "7:45 AM"}, {"de_DE", "07:45"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Locale);
        EditorInLocale opened(c.Locale);
        opened.Open();
        ASSERT_FALSE(HasFatalFailure());
        tw::testing::RetypePicker(opened.editor->findChild<QTimeEdit*>("TaskStartTime"), c.Typed);
        ASSERT_FALSE(HasFatalFailure());
        const TDateTime stored = opened.Save().first;
        const std::string said = opened.window.StatusText(1).toStdString();
        if (!SameInstant(stored, Day(7, 7) + EncodeTime(0, 45, 0, 0))) {
            EXPECT_NE(said.find("Fit units starts at " + data::DateTimeText(stored)), std::string::npos)
                << "stored " << data::DateTimeText(stored) << " in silence; the status bar says " << said;
        }
        auto* page = opened.window.Features().Visualize->Page();
        DoubleClickBar(page->RAC(), app::testing::BarOf(page->Logic().Chart, opened.task), Day(7, 9));
        ASSERT_TRUE(opened.editor->isVisible());
        const TimeFields shown = DecodeTime(stored);
        auto* time = opened.editor->findChild<QTimeEdit*>("TaskStartTime");
        EXPECT_EQ(time->time(), QTime(shown.hour, shown.minute));
    }
}

// The hourly rate is shown as the locale writes numbers, beside the length
// it writes so ("45,00" in de_DE, not "45.00"); a rate typed over it in the
// same form, key by key, is the one stored, with the point the table files
// always have.
TEST(TaskEditorRates, TheRateIsShownAndTypedAsTheLocaleWritesNumbers)
{
    app::testing::ApplicationInUse application;
    const struct {
        const char* Locale;
        const char* Shown;
        const char* Typed;
        const char* Stored;
    } cases[] = {
        {"en_US", "45.00", "47.50", "47.50"},
        {"de_DE", "45,00", "38,25", "38.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Locale);
        EditorInLocale opened(c.Locale);
        opened.Open();
        ASSERT_FALSE(HasFatalFailure());
        auto* rate = opened.editor->findChild<QLineEdit*>("HourlyRate");
        ASSERT_NE(rate, nullptr);
        EXPECT_EQ(rate->text().toStdString(), c.Shown);
        QTest::mouseClick(rate, Qt::LeftButton, {}, rate->rect().center());
        ASSERT_TRUE(rate->hasFocus());
        QTest::keyClick(rate, Qt::Key_A, Qt::ControlModifier);
        for (const char* key = c.Typed; *key; ++key)
            QTest::keyClick(QApplication::focusWidget(), *key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        opened.Save();
        EXPECT_EQ(app::testing::DbfRecords(opened.window.Session().Data().ChartsTable5.path(), {"DESC", "COST"}),
                  std::string("Fit units|") + c.Stored + "\n");
    }
}

// Hours chosen, and the length typed key by key over what its field held, as
// a user does it; the field, with the keys still in it (none without one).
QLineEdit* TypeLengthInHours(EditorInLocale& opened, const char* typed)
{
    auto* hours = opened.editor->findChild<controls::TFcRadioButton*>("PeriodPanel0");
    auto* length = opened.editor->findChild<QLineEdit*>("TaskLength");
    if (!hours || !length) {
        ADD_FAILURE() << "the editor has no Hours button or no length field";
        return nullptr;
    }
    QTest::mouseClick(hours, Qt::LeftButton, {}, hours->rect().center());
    QTest::mouseClick(length, Qt::LeftButton, {}, length->rect().center());
    EXPECT_TRUE(length->hasFocus());
    QTest::keyClick(length, Qt::Key_A, Qt::ControlModifier);
    for (const char* key = typed; *key; ++key)
        QTest::keyClick(QApplication::focusWidget(), *key);
    return length;
}

// The length typed key by key as the desk writes numbers, or in the C form, is the length saved: the
// task editor's reading, which Insert time, Remove time and the work calendar's hours share.
TEST(TaskEditorLengths, ALengthTypedAsTheDeskWritesItIsTheLengthSaved)
{
    app::testing::ApplicationInUse application;
    const struct {
        const char* Locale;
        const char* Typed;
    } cases[] = {
        {"en_US", "1.5"}, {"de_DE", "1,5"}, {"de_DE", "1.5"}, {"fr_FR", "1,5"}, {"fr_FR", "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Typed);
        EditorInLocale opened(c.Locale);
        opened.Open();
        ASSERT_FALSE(HasFatalFailure());
        QLineEdit* length = TypeLengthInHours(opened, c.Typed);
        ASSERT_NE(length, nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        opened.Save();
        EXPECT_EQ(app::testing::DbfRecords(opened.window.Session().Data().ChartsTable5.path(), {"DESC", "HOURS"}),
                  "Fit units|1.50\n");
    }
}

// The length's spin pair writes the stepped length as the desk writes numbers: "1,5" typed in
// de_DE and stepped up read "1.75", a point amid the desk's commas.
TEST(TaskEditorLengths, TheSpunLengthIsWrittenAsTheDeskWritesNumbers)
{
    app::testing::ApplicationInUse application;
    const struct {
        const char* Locale;
        const char* Typed;
        const char* Spun;
    } cases[] = {
        {"en_US", "1.5", "1.75"}, {"de_DE", "1,5", "1,75"}, {"de_DE", "1.5", "1,75"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Typed);
        EditorInLocale opened(c.Locale);
        opened.Open();
        ASSERT_FALSE(HasFatalFailure());
        QLineEdit* length = TypeLengthInHours(opened, c.Typed);
        ASSERT_NE(length, nullptr);
        auto* up = opened.editor->findChild<controls::TFcSpinButtons*>("UpDown2")->UpRightButton();
        QTest::mouseClick(up, Qt::LeftButton, {}, up->rect().center());
        EXPECT_EQ(length->text().toStdString(), c.Spun);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        opened.Save();
        EXPECT_EQ(app::testing::DbfRecords(opened.window.Session().Data().ChartsTable5.path(), {"DESC", "HOURS"}),
                  "Fit units|1.75\n");
    }
}

// A date no task can take, typed key by key into the editor's start or end
// date, is refused with a beep and a message that names the dates it takes,
// in the locale's form; the field keeps its date and Done saves the task
// where it was. 6/15/1899 was stored as 6/19/1899 3:00 PM to 6/20 8:30 AM,
// and a year like 2100 stretched Show all until every bar was a hairline.
TEST(TaskEditorTypedDates, ADateNoTaskCanTakeIsRefusedNamingTheDatesTaken)
{
    app::testing::ApplicationInUse application;
    tw::testing::CountedBeeps beeps;
    const struct {
        const char* Locale;
        const char* Field;
        const char* Typed;
        const char* Shown;    // after Tab when taken, after Escape when refused
        const char* Refusal;  // empty: taken
        QDate Start;          // saved
    } cases[] = {
        {"en_US", "TaskStartDate", "6/15/1899", "12/7/2026",
         "6/15/1899 is not a date a task can take: enter a date from 1/1/1900 to 12/31/2099.", QDate(2026, 12, 7)},
        {"en_US", "TaskStartDate", "12/29/1899", "12/7/2026",
         "12/29/1899 is not a date a task can take: enter a date from 1/1/1900 to 12/31/2099.",
         QDate(2026, 12, 7)},
        {"en_US", "TaskStartDate", "1/1/2100", "12/7/2026",
         "1/1/2100 is not a date a task can take: enter a date from 1/1/1900 to 12/31/2099.", QDate(2026, 12, 7)},
        {"en_US", "TaskEndDate", "1/1/2100", "12/7/2026",
         "1/1/2100 is not a date a task can take: enter a date from 1/1/1900 to 12/31/2099.", QDate(2026, 12, 7)},
        {"en_US", "TaskStartDate", "1/2/1900", "1/2/1900", "", QDate(1900, 1, 2)},
        {"en_US", "TaskStartDate", "12/30/2099", "12/30/2099", "", QDate(2099, 12, 30)},
        {"de_DE", "TaskStartDate", "15.6.1899", "07.12.2026",
         "15.06.1899 is not a date a task can take: enter a date from 01.01.1900 to 31.12.2099.",
         QDate(2026, 12, 7)},
        {"de_DE", "TaskStartDate", "1.1.2100", "07.12.2026",
         "01.01.2100 is not a date a task can take: enter a date from 01.01.1900 to 31.12.2099.",
         QDate(2026, 12, 7)},
        {"de_DE", "TaskStartDate", "30.12.2099", "30.12.2099", "", QDate(2099, 12, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Field + " " + c.Typed);
        EditorInLocale opened(c.Locale);
        opened.Open();
        ASSERT_FALSE(HasFatalFailure());
        auto* date = opened.editor->findChild<QDateEdit*>(c.Field);
        ASSERT_NE(date, nullptr);
        if (!date->isEnabled()) {
            // The end is picked by hand once the end no longer follows the length.
            auto* autoEnd = opened.editor->findChild<QWidget*>("AutoEndDate");
            QTest::mouseClick(autoEnd, Qt::LeftButton, {}, QPoint(6, autoEnd->height() / 2));
            ASSERT_TRUE(date->isEnabled());
        }
        beeps.count = 0;
        tw::testing::RetypePicker(date, c.Typed);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(date->text().toStdString(), *c.Refusal ? c.Typed : c.Shown);
        EXPECT_EQ(beeps.count > 0, *c.Refusal != 0);
        EXPECT_TRUE(opened.recorder.Boxes.empty()) << opened.recorder.Boxes.front().Text.toStdString();
        if (*c.Refusal) {
            EXPECT_EQ(opened.editor->findChild<controls::TFcStatusBar*>("StatusBar")->PanelText(0).toStdString(),
                      c.Refusal);
            if (const char* dir = std::getenv("TARNWICK_SCREENSHOTS"))
                opened.editor->grab().save(QString::fromLocal8Bit(dir) + "/task-date-refused-" + c.Locale + ".png");
            opened.ExpectDoneRefused(date, c.Refusal);
            EXPECT_EQ(date->text().toStdString(), c.Shown);
        }
        const auto [start, end] = opened.Save();
        const DateFields saved = DecodeDate(start);
        EXPECT_EQ(QDate(saved.year, saved.month, saved.day), c.Start);
        EXPECT_EQ(DecodeTime(start).hour, 10);
        EXPECT_GT(end, start);
        EXPECT_LT(end - start, 1.0) << "two hours of an 8:00 to 18:00 calendar end the same day";
    }
}

// An hour typed with its leading zero is the hour taken in each of the
// editor's time fields, in the locale's 12- or 24-hour form and in the other
// one, typed over the hour that Tab selects or over the whole text. The end
// worked out from a typed start steps over the calendar's half hours off at
// 9:00, 12:00 and 14:00; an end picked by hand is saved as typed.
TEST(TaskEditorTypedDates, AnHourTypedWithItsLeadingZeroIsTaken)
{
    app::testing::ApplicationInUse application;
    struct Typing {
        const char* Field;
        bool WholeText;  // Ctrl+A first, else Tab in from the date beside it
        const char* Typed;
        QTime Start, End;
    };
    const struct {
        const char* Locale;
        std::vector<Typing> Steps;
    } cases[] = {
        {"en_US",
         {{"TaskStartTime", false, "08", QTime(8, 0), QTime(10, 30)},
          {"TaskStartTime", false, "11", QTime(11, 0), QTime(13, 30)},
          {"TaskStartTime", true, "08:15 AM", QTime(8, 15), QTime(10, 45)},
          {"TaskEndTime", true, "04:30 PM", QTime(8, 15), QTime(16, 30)},
          {"TaskEndTime", false, "03", QTime(8, 15), QTime(15, 30)},
          {"TaskEndTime", true, "13:45", QTime(8, 15), QTime(13, 45)}}},
        {"de_DE",
         {{"TaskStartTime", false, "08", QTime(8, 0), QTime(10, 30)},
          {"TaskStartTime", true, "09:30", QTime(9, 30), QTime(11, 30)},
          {"TaskStartTime", true, "08:15 AM", QTime(8, 15), QTime(10, 45)},
          {"TaskEndTime", false, "09", QTime(8, 15), QTime(9, 45)},
          {"TaskEndTime", true, "04:30 PM", QTime(8, 15), QTime(16, 30)},
          {"TaskEndTime", true, "07:45 PM", QTime(8, 15), QTime(19, 45)},
          {"TaskEndTime", true, "14:45", QTime(8, 15), QTime(14, 45)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Locale);
        EditorInLocale opened(c.Locale);
        opened.Open();
        ASSERT_FALSE(HasFatalFailure());
        TAddTask* editor = opened.editor;
        auto* start = editor->findChild<QTimeEdit*>("TaskStartTime");
        auto* end = editor->findChild<QTimeEdit*>("TaskEndTime");
        ASSERT_EQ(end->time(), QTime(12, 0));
        for (const Typing& step : c.Steps) {
            SCOPED_TRACE(std::string(step.Field) + " " + step.Typed);
            auto* field = editor->findChild<QTimeEdit*>(step.Field);
            if (field == end && !end->isEnabled()) {
                // The end is picked by hand once Auto end is off.
                auto* autoEnd = editor->findChild<controls::TFcCheckBox*>("AutoEndDate");
                QTest::mouseClick(autoEnd, Qt::LeftButton, {}, autoEnd->rect().center());
                ASSERT_TRUE(end->isEnabled());
            }
            if (step.WholeText) {
                QLineEdit* line = field->findChild<QLineEdit*>();
                QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            } else {
                auto* date = editor->findChild<QDateEdit*>(field == start ? "TaskStartDate" : "TaskEndDate");
                QLineEdit* line = date->findChild<QLineEdit*>();
                QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            ASSERT_EQ(QApplication::focusWidget(), field);
            for (const char* key = step.Typed; *key; ++key)
                QTest::keyClick(QApplication::focusWidget(), *key);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(start->time().toString("HH:mm").toStdString(),
                      step.Start.toString("HH:mm").toStdString());
            EXPECT_EQ(end->time().toString("HH:mm").toStdString(), step.End.toString("HH:mm").toStdString());
            EXPECT_EQ(field->text().toStdString(),
                      locale::FormatDateTime(locale::Formats().shortTimeFormat,
                                             EncodeTime(field->time().hour(), field->time().minute(), 0, 0)))
                << "shown again in the locale's form";
        }
        const auto [savedStart, savedEnd] = opened.Save();
        const Typing& last = c.Steps.back();
        EXPECT_EQ(DecodeTime(savedStart).hour, last.Start.hour());
        EXPECT_EQ(DecodeTime(savedStart).minute, last.Start.minute());
        EXPECT_EQ(DecodeTime(savedEnd).hour, last.End.hour());
        EXPECT_EQ(DecodeTime(savedEnd).minute, last.End.minute());
    }
}

TEST_F(TaskEditorWindowTest, Screenshot)
{
    DoubleClick(fitUnits, Day(7, 11));
    ASSERT_TRUE(editor->isVisible());
    editor->resize(880, 660);
    SaveScreenshot(editor, "taskeditor.png");
}

}  // namespace
}  // namespace tw::tasks
