// The Add / Edit / Query page of a program started on the sample schedule:
// whichever way the task editor opened from the tasks navigator is left, the
// tasks grid lists the current job's tasks and no other customer's, so that
// a removal from the grid reaches only them. The editor also works from the
// keyboard alone.
#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/data/fcdbnav.h"
#include "customers/customerpage.h"
#include "data/records/scheduleitemrecord.h"
#include "data/datetimetext.h"
#include "data/textroutines.h"
#include "platform/datetime/localetexts.h"
#include "query/querypage.h"
#include "tasks/addtaskform.h"
#include "pressbutton.h"
#include "reporttext.h"
#include "support/modalanswers.h"
#include "samplestart.h"
#include "testapplication.h"
#include "utilitieswidgets.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace tw::app {
namespace {

class SampleStartTest : public testing::SampleStartWindow {
public:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Start(TMainScreen::SelectPage));
        (void)QTest::qWaitForWindowActive(window.get(), 200);
        page = window->Features().Query->Page();
    }

    QTableView* Tasks() { return page->TasksGrid(); }
    // The tasks grid's descriptions, top to bottom.
    std::vector<std::string> GridTasks()
    {
        std::vector<std::string> texts;
        for (int row = 0; row < Tasks()->model()->rowCount(); ++row)
            texts.push_back(Tasks()->model()->index(row, 0).data().toString().toStdString());
        return texts;
    }
    // The descriptions of the job's tasks in the working copy, read apart
    // from every view the page filters.
    // (With ofJob false: every other job's tasks, as job key and description.)
    std::multiset<std::string> TasksOfJob(std::int32_t jobId, bool ofJob = true)
    {
        using Item = data::ScheduleItemRecord;
        db::Table& all = window->Session().Data().ChartsTable2;
        all.refresh();
        std::multiset<std::string> found;
        for (all.first(); !all.eof(); all.next()) {
            const std::int32_t itemJob = data::ScheduleItemField(all, &Item::JID).asInteger();
            if (data::ScheduleItemField(all, &Item::JOB).asBoolean() || (itemJob == jobId) != ofJob)
                continue;
            const std::string desc = data::TrimBlanks(data::ScheduleItemField(all, &Item::DESC).asString());
            found.insert(ofJob ? desc : std::to_string(itemJob) + ":" + desc);
        }
        return found;
    }
    std::int32_t CurrentJob() { return window->Session().Data().JobsTable.fieldByName("JID").asInteger(); }
    void ClickInsert()
    {
        auto* navigator = page->findChild<controls::TFcDBNavigator*>(QStringLiteral("TasksNavigator"));
        ASSERT_NE(navigator, nullptr);
        QWidget* insert = navigator->Button(controls::nbInsert);
        ASSERT_TRUE(insert->isVisible());
        QTest::mouseClick(insert, Qt::LeftButton, Qt::NoModifier, insert->rect().center());
    }
    controls::TFcBitBtn* EditorButton(const char* name)
    {
        return editor->findChild<controls::TFcBitBtn*>(QLatin1String(name));
    }

    TQueryPage* page = nullptr;
};

// The ways out of the editor, each on a program of its own.
struct WayOut {
    const char* name;
    std::function<void(SampleStartTest&)> leave;
    bool adds;  // the task proposed is added
};

void PrintTo(const WayOut& way, std::ostream* out)
{
    *out << way.name;
}

class TaskEditorExitTest : public SampleStartTest, public ::testing::WithParamInterface<WayOut> {};

// The grid shows the tasks it showed before, Done adds the new one to them.
TEST_P(TaskEditorExitTest, TheGridListsTheCurrentJobsTasksAfterTheEditorCloses)
{
    const std::int32_t job = CurrentJob();
    const std::vector<std::string> before = GridTasks();
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(std::multiset<std::string>(before.begin(), before.end()), TasksOfJob(job));
    const QString title = page->findChild<QLabel*>(QStringLiteral("TasksLabel"))->text();

    ClickInsert();
    ASSERT_TRUE(editor->isVisible());
    const std::string added = editor->findChild<QLineEdit*>(QStringLiteral("TaskDesc"))->text().toStdString();
    GetParam().leave(*this);
    ASSERT_FALSE(editor->isVisible());

    EXPECT_EQ(CurrentJob(), job);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("TasksLabel"))->text(), title);
    std::multiset<std::string> expected(before.begin(), before.end());
    if (GetParam().adds)
        expected.insert(added);
    const std::vector<std::string> after = GridTasks();
    EXPECT_EQ(std::multiset<std::string>(after.begin(), after.end()), expected);
    EXPECT_EQ(TasksOfJob(job), expected);
    // The row shown current is the task a removal would take.
    db::Table& current = window->Session().Data().ChartsTable;
    ASSERT_TRUE(Tasks()->currentIndex().isValid());
    EXPECT_EQ(Tasks()->currentIndex().data().toString().toStdString(),
              data::TrimBlanks(data::ScheduleItemField(current, &data::ScheduleItemRecord::DESC).asString()));
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, TaskEditorExitTest,
    ::testing::Values(
        WayOut{"Cancel", [](SampleStartTest& t) { testing::PressButton(t.EditorButton("Cancel")); }, false},
        WayOut{"Done", [](SampleStartTest& t) { testing::PressButton(t.EditorButton("AddTaskManual")); }, true},
        WayOut{"Close", [](SampleStartTest& t) { t.editor->close(); }, false},
        // Return in a one-line field presses the default button, Done.
        WayOut{"Return",
               [](SampleStartTest& t) {
                   auto* desc = t.editor->findChild<QLineEdit*>(QStringLiteral("TaskDesc"));
                   QTest::mouseClick(desc, Qt::LeftButton, {}, desc->rect().center());
                   QTest::keyClick(desc, Qt::Key_End);
                   QTest::keyClick(desc, Qt::Key_Return);
               },
               true},
        WayOut{"Escape",
               [](SampleStartTest& t) {
                   QTest::keyClick(t.editor->findChild<QLineEdit*>(QStringLiteral("TaskDesc")), Qt::Key_Escape);
               },
               false}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

// A customer without a job: the first task added through the editor goes
// into a job made for it, without a description. The grid lists the task
// under a caption that names the customer, not "No tasks", and the title
// reads the same, without an empty job name in it.
TEST_F(SampleStartTest, TheFirstTaskOfANewCustomerIsCaptionedWithItsJob)
{
    window->TabControl()->setCurrentIndex(TMainScreen::CustomerTabPage);
    auto* customers = window->Features().Customers->Page();
    auto* navigator = customers->findChild<controls::TFcDBNavigator*>(QStringLiteral("CustomerNavigator2"));
    ASSERT_NE(navigator, nullptr);
    QWidget* insert = navigator->Button(controls::nbInsert);
    QTest::mouseClick(insert, Qt::LeftButton, Qt::NoModifier, insert->rect().center());
    QLineEdit* last = customers->Edit("DBEdit1");
    QTest::keyClick(last, Qt::Key_End);
    for (int i = last->text().size(); i > 0; --i)
        QTest::keyClick(last, Qt::Key_Backspace);
    QTest::keyClicks(last, "Smith");
    QTest::keyClick(last, Qt::Key_Tab);
    QLineEdit* first = customers->Edit("DBEdit31");
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    QTest::keyClick(first, Qt::Key_End);
    for (int i = first->text().size(); i > 0; --i)
        QTest::keyClick(first, Qt::Key_Backspace);
    QTest::keyClicks(first, "Anna");
    QTest::keyClick(first, Qt::Key_Tab);
    window->TabControl()->setCurrentIndex(TMainScreen::SelectPage);
    auto* label = page->findChild<QLabel*>(QStringLiteral("TasksLabel"));
    ASSERT_EQ(label->text(), "No tasks");

    ClickInsert();
    ASSERT_TRUE(editor->isVisible());
    testing::PressButton(EditorButton("AddTaskManual"));
    ASSERT_FALSE(editor->isVisible());

    for (const auto& box : recorder.Boxes)
        ADD_FAILURE() << box.Text.toStdString();
    ASSERT_EQ(Tasks()->model()->rowCount(), 1)
        << label->text().toStdString() << " / " << window->windowTitle().toStdString();
    EXPECT_EQ(label->text().toStdString(), "Smith, Anna tasks");
    EXPECT_EQ(window->windowTitle().toStdString(), "Smith, Anna tasks");
}

// After Cancel a task clicked in the grid and removed with the navigator is
// the current job's; every other customer's task stays.
TEST_F(SampleStartTest, ARemovalAfterCancelReachesOnlyTheCurrentJobsTask)
{
    const std::int32_t job = CurrentJob();
    const std::multiset<std::string> tasks = TasksOfJob(job);
    const std::multiset<std::string> others = TasksOfJob(job, false);
    ClickInsert();
    ASSERT_TRUE(editor->isVisible());
    testing::PressButton(EditorButton("Cancel"));
    ASSERT_FALSE(editor->isVisible());

    ASSERT_GT(Tasks()->model()->rowCount(), 1);
    const QModelIndex second = Tasks()->model()->index(1, 0);
    const std::string clicked = second.data().toString().toStdString();
    QTest::mouseClick(Tasks()->viewport(), Qt::LeftButton, Qt::NoModifier, Tasks()->visualRect(second).center());
    auto* navigator = page->findChild<controls::TFcDBNavigator*>(QStringLiteral("TasksNavigator"));
    QWidget* remove = navigator->Button(controls::nbDelete);
    {
        testing::YesToEveryQuestion yes;
        QTest::mouseClick(remove, Qt::LeftButton, Qt::NoModifier, remove->rect().center());
        EXPECT_EQ(yes.Answered, 1);
    }
    std::multiset<std::string> left = tasks;
    ASSERT_NE(left.find(clicked), left.end()) << clicked << " is not a task of the job";
    left.erase(left.find(clicked));
    EXPECT_EQ(TasksOfJob(job), left);
    EXPECT_EQ(TasksOfJob(job, false), others) << "no other job's task went";
}

// The editor worked from the keyboard alone: a forward walk with Tab meets
// every field and group in the order they stand and comes round to the first
// field; the notes take lines but let Tab go on.
TEST_F(SampleStartTest, TabWalksForwardThroughEveryGroupToDoneAndRound)
{
    ClickInsert();
    ASSERT_TRUE(editor->isVisible());
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor, 500));
    auto* first = editor->findChild<QLineEdit*>(QStringLiteral("Customer"));
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), first);

    // Each stop once, by the name of the field or of the group that holds it.
    std::vector<std::string> stops;
    for (int i = 0; i < 80; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (focus == first)
            break;
        QWidget* named = qobject_cast<controls::TFcRadioButton*>(focus) ? focus->parentWidget() : focus;
        if (stops.empty() || stops.back() != named->objectName().toStdString())
            stops.push_back(named->objectName().toStdString());
    }
    ASSERT_EQ(QApplication::focusWidget(), first) << "Tab never came round to the first field";
    const auto at = [&](const char* name) {
        return static_cast<int>(std::find(stops.begin(), stops.end(), name) - stops.begin());
    };
    const char* order[] = {"Resource",   "TaskDesc",     "TaskLength", "PeriodPanel", "TaskStartDate",
                           "TaskStatus", "RepeatPeriod", "Notes",      "AddTaskManual", "Cancel"};
    for (size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_LT(at(order[i]), static_cast<int>(stops.size())) << "never reached";
        if (i > 0) {
            EXPECT_LT(at(order[i - 1]), at(order[i]));
        }
    }
    EXPECT_TRUE(editor->findChild<QPlainTextEdit*>(QStringLiteral("Notes"))->toPlainText().isEmpty());
}

TEST_F(SampleStartTest, NotesTakeNewLinesAndLetTabAndCtrlTabGoOn)
{
    ClickInsert();
    ASSERT_TRUE(editor->isVisible());
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor, 500));
    auto* notes = editor->findChild<QPlainTextEdit*>(QStringLiteral("Notes"));
    QTest::mouseClick(notes->viewport(), Qt::LeftButton, {}, notes->viewport()->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), notes);
    QTest::keyClicks(notes, QStringLiteral("Gate code"));
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, QStringLiteral("4711"));
    EXPECT_TRUE(editor->isVisible()) << "Return in the notes pressed a button";
    QTest::keyClick(notes, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Gate code\n4711"));
    if (QApplication::focusWidget() != notes)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), notes);
    QTest::keyClick(notes, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), notes);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Gate code\n4711"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), notes);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Gate code\n4711"));
}


// A task typed into the editor is never dropped by a close without a
// question: the editor's own close and the main window's ask to save it,
// drop it or stay. Staying keeps the windows open with what was typed;
// Save from the main window's close writes the task before the program ends.
TEST_F(SampleStartTest, AClosingWindowAsksBeforeItDropsATypedTask)
{
    const std::int32_t job = CurrentJob();
    const std::string typed = "Flue check";
    const std::string charts = window->Session().Data().ChartsTable2.path();
    window->Session().Flags.NoAutoBackup = true;
    const auto typeTask = [&] {
        ClickInsert();
        ASSERT_TRUE(editor->isVisible());
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor, 2000)) << "the editor made active";
        auto* desc = editor->findChild<QLineEdit*>(QStringLiteral("TaskDesc"));
        QTest::mouseClick(desc, Qt::LeftButton, {}, desc->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), desc);
        QTest::keyClick(desc, Qt::Key_A, Qt::ControlModifier);
        for (const char c : typed)
            QTest::keyClick(desc, c);
        QTest::keyClick(desc, Qt::Key_Tab);
        ASSERT_EQ(desc->text().toStdString(), typed);
    };
    struct Step {
        const char* what;
        bool mainWindow;  // the main window closed, else the editor
        QMessageBox::StandardButton answer;
        bool editorOpen, programOpen, stored;
    };
    const Step steps[] = {
        {"the editor closed, Cancel", false, QMessageBox::Cancel, true, true, false},
        {"the editor closed, Discard", false, QMessageBox::Discard, false, true, false},
        {"the program closed, Cancel", true, QMessageBox::Cancel, true, true, false},
        {"the program closed, Save", true, QMessageBox::Save, false, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (!editor->isVisible()) {
            ASSERT_NO_FATAL_FAILURE(typeTask());
        }
        QString asked;
        {
            tw::testing::ModalAnswers answers("the question about the typed task", [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr) << modal->metaObject()->className();
                asked = box->text();
                QAbstractButton* button = box->button(step.answer);
                ASSERT_NE(button, nullptr);
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            });
            if (step.mainWindow)
                window->close();
            else
                editor->close();
            EXPECT_EQ(answers.Answers(), 1);
        }
        EXPECT_TRUE(asked.contains(QString::fromStdString(typed))) << asked.toStdString();
        EXPECT_EQ(editor->isVisible(), step.editorOpen);
        EXPECT_EQ(window->isVisible(), step.programOpen);
        if (step.editorOpen) {
            EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("TaskDesc"))->text().toStdString(), typed);
        }
        const std::string stored = testing::DbfRecords(charts, {QStringLiteral("DESC")});
        EXPECT_EQ(stored.find(typed) != std::string::npos, step.stored) << stored;
        if (step.programOpen) {
            EXPECT_EQ(TasksOfJob(job).count(typed), 0u);
        }
    }
}

// On a start after a run that filled the tasks grid with its first column,
// the grid shows each task's start and end whole ("12/25/2026 10:00 AM",
// not "12/25/2026 10:00 ..."): the widths of the columns after the first
// are the grid's own, not values the registry never held.
TEST_F(SampleStartTest, TheTasksGridShowsStartsAndEndsWhole)
{
    ASSERT_GT(Tasks()->model()->rowCount(), 0);
    const QFontMetrics metrics(Tasks()->font());
    // The text's margins inside a cell, as the style lays a cell out.
    const int margins = 2 * (Tasks()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Tasks()) + 1);
    for (const int column : {2, 3}) {
        SCOPED_TRACE(Tasks()->model()->headerData(column, Qt::Horizontal).toString().toStdString());
        for (int row = 0; row < Tasks()->model()->rowCount(); ++row) {
            const QString text = Tasks()->model()->index(row, column).data().toString();
            EXPECT_LE(metrics.horizontalAdvance(text) + margins, Tasks()->columnWidth(column)) << text.toStdString();
        }
    }
    // The start the office met cut, too.
    const QString christmas =
        QString::fromStdString(data::DateTimeText(EncodeDate(2026, 12, 25) + EncodeTime(10, 0, 0, 0)));
    EXPECT_LE(metrics.horizontalAdvance(christmas) + margins, Tasks()->columnWidth(2)) << christmas.toStdString();
}

}  // namespace
}  // namespace tw::app
