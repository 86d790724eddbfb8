// The insert-time and remove-time dialogs: their defaults, their status
// texts, an OK that inserts or moves, a refused removal that keeps the dialog
// open, and a Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTest>
#include <QTimer>

#include <memory>

#include "controls/buttons/fcbitbtn.h"
#include "support/retypepicker.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/data/fcdbedit.h"
#include "platform/datetime/localetexts.h"
#include "platform/hint/hint.h"
#include "schedule/workingtime.h"
#include "tasks/slots/slotdialogs.h"
#include "onecalendar.h"
#include "workstation.h"

using namespace tw;
using namespace tw::tasks;
using namespace tw::timeblocks;
using namespace tw::schedule::test;

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "tw_slotdialogs_test";
    static char* argv[] = {name, nullptr};
    static auto* application = new QApplication(argc, argv);
    return *application;
}

// The dialogs are opened by the tests themselves; no button or timer around them.
class NoTimeBlocksWindow : public TimeBlocksView {
public:
    void RestartRemoveSpaceTimer() override {}
    void StopRemoveSpaceTimer() override {}
    void SetInsertSpaceEnabled(bool) override {}
    void SetRemoveSpaceEnabled(bool) override {}
    void OpenInsertDialog() override {}
    void OpenRemoveDialog() override {}
    void RefreshChartsView() override {}
    void RecordsMovedUnderChart() override {}
    void TellUndoRefused(const std::string&) override {}
};

TDateTime At(int day, int h, int m = 0)
{
    return EncodeDate(2026, 12, day) + EncodeTime(h, m, 0, 0);
}

class SlotDialogs : public ::testing::Test,
                    protected OneWorkstation,
                    public NoTimeBlocksWindow,
                    public timeblocks::test::OneCalendar,
                    public SlotDialogHost {
protected:
    SlotDialogs()
    {
        App();
        locale::PinLocale("en_US");
        schedule::CalendarRecord r;
        r.START1 = EncodeTime(8, 0, 0, 0);
        r.END1 = EncodeTime(17, 0, 0, 0);
        calendar.Load(r);
        adder = std::make_unique<schedule::ScheduleAdder>(ws->tables, ws->state, ws->ui, ws->sync);
        ops = std::make_unique<SlotOperations>(ws->sync, ws->state, *this);
    }

    SlotDialogContext Context()
    {
        return SlotDialogContext{.State = ws->state, .Operations = *ops, .Host = *this, .UI = ws->ui};
    }

    // The program around the dialogs: one resource, "Crew 1", working 8:00 to 17:00.
    SlotServices Services() override
    {
        return SlotServices{
            .Tables = ws->tables,
            .State = ws->state,
            .Adder = *adder,
            .Time = *this,
        };
    }
    std::int32_t CurrentResource(std::string& description) override
    {
        description = "Crew 1";
        return 1;
    }
    std::vector<Resource> Resources() override { return {{1, "Crew 1"}}; }
    TDateTime LoadWorkCalendar(std::int32_t) override { return EncodeTime(8, 0, 0, 0); }
    void PushChartUpdates() override { ++pushes; }
    void AfterInsert() override { ++afterInsert; }
    void AfterRemove() override { ++afterRemove; }

    void AddTask(std::int32_t key, TDateTime start, TDateTime end, float hours)
    {
        db::Table& c = ws->ChartsTable;
        c.append();
        c.fieldByName("CHARTSID").setAsInteger(key);
        c.fieldByName("CREWID").setAsInteger(1);
        c.fieldByName("SD").setAsFloat(start);
        c.fieldByName("ED").setAsFloat(end);
        c.fieldByName("HOURS").setAsFloat(hours);
        c.fieldByName("UPDATE").setAsFloat(1.1);
        c.post();
        // Shared, as every added task is: the operations pull before they plan.
        ws->sync.PushChartUpdates();
    }

    TDateTime StartOf(std::int32_t key)
    {
        ws->ChartsTable3.refresh();
        EXPECT_TRUE(ws->ChartsTable3.locate("CHARTSID", db::Value(static_cast<double>(key))));
        return ws->ChartsTable3.fieldByName("SD").asFloat();
    }

    // Runs `inside` while the modal dialog shows.
    template <class Dialog>
    void WhileOpen(Dialog& dialog, std::function<void()> inside)
    {
        QTimer::singleShot(0, [&, inside] {
            inside();
            if (dialog.isVisible())
                dialog.template findChild<controls::TFcBitBtn*>("Cancel")->Click();
        });
        dialog.Open();
    }

    std::unique_ptr<schedule::ScheduleAdder> adder;
    std::unique_ptr<SlotOperations> ops;
    int pushes = 0, afterInsert = 0, afterRemove = 0;
};

TEST_F(SlotDialogs, InsertDialogDefaultsStatusAndOk)
{
    AddTask(1, At(8, 9), At(8, 11), 2);
    TInsertSlot dialog(Context());
    EXPECT_EQ(dialog.windowTitle(), "Insert blank space in schedule");
    ops->InsertSpaceClick();
    WhileOpen(dialog, [&] {
        EXPECT_EQ(dialog.Controls.SlotLength->text(), "1");
        EXPECT_TRUE(dialog.Controls.Units[kSlotDays]->Checked());
        EXPECT_FALSE(dialog.Controls.ForAllResources());
        EXPECT_EQ(dialog.Controls.SlotStartDate->date(), QDate::currentDate());
        EXPECT_EQ(dialog.Controls.SlotStartTime->time(), QTime(8, 0));
        EXPECT_EQ(dialog.Controls.StatusBar->PanelText(0), "Push back the tasks of Crew 1");
        dialog.Controls.AllResources->SetChecked(true);
        EXPECT_EQ(dialog.Controls.StatusBar->PanelText(0), "Push back all resources");

        dialog.Controls.UpDown2->setValue(2);
        EXPECT_EQ(dialog.Controls.SlotLength->text(), "2");
        dialog.Controls.Units[kSlotHours]->SetChecked(true);
        dialog.Controls.SlotStartDate->setDate(QDate(2026, 12, 8));
        dialog.Controls.SlotStartTime->setTime(QTime(8, 0));
        dialog.findChild<controls::TFcBitBtn*>("Ok")->Click();
    });
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.IsOpen);
    EXPECT_EQ(afterInsert, 1);
    EXPECT_EQ(pushes, 1);  // at opening, with nothing pending
    EXPECT_TRUE(ops->Pending.PendingInsert);
    EXPECT_NEAR(StartOf(1), At(8, 11), 1e-6);  // the block's two hours later

    // Opened again while the block can still be taken back: Cancel keeps
    // that, and the poll runs again once the dialog is closed.
    ops->InsertSpaceClick();
    WhileOpen(dialog, [&] {
        EXPECT_EQ(dialog.Controls.SlotLength->text(), "2");
        EXPECT_TRUE(ws->state.InsertTimePending);
    });
    EXPECT_EQ(pushes, 2);
    EXPECT_TRUE(ops->Pending.PendingInsert);
    EXPECT_FALSE(ws->state.InsertTimePending);
}

// The length's up-down clicked, then a count typed into it key by key: a
// key past its range is said at the caret (a fourth digit was dropped
// without a word, and the length became 100); a count emptied is refused at
// OK, said, the dialog open and nothing moved, and the count typed on is
// the length taken.
TEST_F(SlotDialogs, ACountTypedIntoTheUpDownIsHeldToItsRangeInWords)
{
    AddTask(1, At(8, 9), At(8, 11), 2);
    TInsertSlot dialog(Context());
    ops->InsertSpaceClick();
    const QString range = QStringLiteral("This field takes a whole number from 1 to 999");
    QString fourth, lengthAfterFourth, emptied, lengthAfter;
    bool stayed = false;
    WhileOpen(dialog, [&] {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog)) << "waited for the dialog to be active";
        QSpinBox* updown = dialog.Controls.UpDown2;
        QTest::mouseClick(updown, Qt::LeftButton, {}, QPoint(updown->width() / 2, 3));
        ASSERT_TRUE(updown->hasFocus()) << "the up-down took the click";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        hint::HideHint();
        for (const char key : std::string("1000"))
            QTest::keyClick(QApplication::focusWidget(), key);
        fourth = hint::HintText();
        lengthAfterFourth = dialog.Controls.SlotLength->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        dialog.Controls.Units[kSlotHours]->SetChecked(true);
        dialog.Controls.SlotStartDate->setDate(QDate(2026, 12, 8));
        dialog.Controls.SlotStartTime->setTime(QTime(8, 0));
        auto* ok = dialog.findChild<controls::TFcBitBtn*>("Ok");
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        stayed = dialog.isVisible();
        emptied = hint::HintText();
        if (stayed) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
            lengthAfter = dialog.Controls.SlotLength->text();
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        }
    });
    EXPECT_EQ(fourth.toStdString(), range.toStdString()) << "the fourth digit refused in words";
    EXPECT_EQ(lengthAfterFourth.toStdString(), "100");
    EXPECT_TRUE(stayed) << "OK took an emptied count";
    EXPECT_EQ(emptied.toStdString(), range.toStdString());
    EXPECT_EQ(lengthAfter.toStdString(), "3");
    EXPECT_EQ(afterInsert, 1) << "one block inserted, of the count typed on";
    EXPECT_NEAR(StartOf(1), At(8, 12), 1e-6);  // three hours later
}

// The block's start is typed as the locale shows dates and times, key by
// key over the whole text after a click into the field; Tab takes it and the
// status names the instant the tasks move up to. The dialog is made after
// the locale is chosen, as a user's program makes it.
TEST_F(SlotDialogs, ATypedStartIsReadInTheLocalesForm)
{
    const struct {
        const char* Locale;
        const char* Date;
        const char* Time;
        const char* DateShown;
        const char* TimeShown;
        TDateTime Start;
    } cases[] = {
        {"en_US", "12/8/2026", "10:15 AM", "12/8/2026", "10:15 AM", At(8, 10, 15)},
        {"en_US", "12/9/26", "2:30 pm", "12/9/2026", "2:30 PM", At(9, 14, 30)},
        {"de_DE", "8.12.2026", "10:15", "08.12.2026", "10:15", At(8, 10, 15)},
        {"de_DE", "9.12.26", "14:30", "09.12.2026", "14:30", At(9, 14, 30)},
        {"C", "9 Dec 26", "14:30", "9 Dec 2026", "14:30:00", At(9, 14, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Date + " " + c.Time);
        locale::PinLocale(c.Locale);
        TRemoveSlot dialog(Context());
        WhileOpen(dialog, [&] {
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            for (const auto& [picker, typed] :
                 {std::pair<QDateTimeEdit*, const char*>{dialog.Controls.SlotStartDate, c.Date},
                  std::pair<QDateTimeEdit*, const char*>{dialog.Controls.SlotStartTime, c.Time}}) {
                tw::testing::RetypePicker(picker, typed);
                ASSERT_FALSE(HasFatalFailure());
            }
            EXPECT_EQ(dialog.Controls.SlotStartDate->text().toStdString(), c.DateShown);
            EXPECT_EQ(dialog.Controls.SlotStartTime->text().toStdString(), c.TimeShown);
            // The start as the pickers show it, as Insert time words its status.
            EXPECT_EQ(dialog.Controls.StatusBar->PanelText(0).toStdString(),
                      std::string("Push up the tasks of Crew 1 to ") + c.DateShown + " " + c.TimeShown);
        });
    }
    locale::PinLocale("en_US");
}

// A start date no task can take, typed and left by Tab: kept as typed and
// marked, the start unchanged, and said in the dialog's status bar, not in a
// box the next typed key would answer. OK works from no start while it
// stands: the dialog stays, says it again and puts the keys back in it.
TEST_F(SlotDialogs, ADateNoTaskCanTakeIsSaidInTheStatusBarNotInABox)
{
    TRemoveSlot dialog(Context());
    WhileOpen(dialog, [&] {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        const QDate before = dialog.Controls.SlotStartDate->date();
        tw::testing::RetypePicker(dialog.Controls.SlotStartDate, "1/1/2100");
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(dialog.Controls.SlotStartDate->date(), before);
        EXPECT_TRUE(ws->ui.Messages.empty()) << ws->ui.Messages.front().text;
        const std::string refusal =
            "1/1/2100 is not a date a task can take: enter a date from 1/1/1900 to 12/31/2099.";
        EXPECT_EQ(dialog.Controls.StatusBar->PanelText(0).toStdString(), refusal);
        EXPECT_EQ(dialog.Controls.SlotStartDate->findChild<QLineEdit*>()->text(), "1/1/2100");
        EXPECT_TRUE(controls::MarkedUnsaved(dialog.Controls.SlotStartDate));
        dialog.Controls.StatusBar->SetPanelText(0, QString());
        auto* ok = dialog.findChild<controls::TFcBitBtn*>("Ok");
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.Controls.StatusBar->PanelText(0).toStdString(), refusal);
        EXPECT_EQ(QApplication::focusWidget(), dialog.Controls.SlotStartDate);
        EXPECT_TRUE(ws->ui.Messages.empty()) << ws->ui.Messages.front().text;
    });
}

// A refused start stays said while the date still shows it marked: choosing
// "All resources" next wrote the dialog's own line over the reason before it
// was read.
TEST_F(SlotDialogs, ARefusedStartStaysSaidWhileTheResourceChoiceChanges)
{
    TInsertSlot dialog(Context());
    WhileOpen(dialog, [&] {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        tw::testing::RetypePicker(dialog.Controls.SlotStartDate, "1/1/2100");
        ASSERT_FALSE(HasFatalFailure());
        const QString refusal = dialog.Controls.StatusBar->PanelText(0);
        ASSERT_TRUE(refusal.startsWith("1/1/2100 is not a date a task can take")) << refusal.toStdString();
        for (controls::TFcRadioButton* choice : {dialog.Controls.AllResources, dialog.Controls.SelectedResourceOnly}) {
            QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, choice->height() / 2));
            EXPECT_TRUE(controls::MarkedUnsaved(dialog.Controls.SlotStartDate));
            EXPECT_EQ(dialog.Controls.StatusBar->PanelText(0), refusal) << choice->objectName().toStdString();
        }
    });
}

TEST_F(SlotDialogs, RemoveDialogRefusesABusyPeriodAndStaysOpen)
{
    AddTask(1, At(8, 11), At(8, 12), 1);
    AddTask(2, At(8, 14), At(8, 15), 1);
    TRemoveSlot dialog(Context());
    EXPECT_EQ(dialog.windowTitle(), "Remove a blank space in schedule");
    WhileOpen(dialog, [&] {
        dialog.Controls.Units[kSlotHours]->SetChecked(true);
        dialog.Controls.UpDown2->setValue(2);
        dialog.Controls.SlotStartDate->setDate(QDate(2026, 12, 8));
        dialog.Controls.SlotStartTime->setTime(QTime(10, 0));
        EXPECT_EQ(dialog.Controls.StatusBar->PanelText(0), "Push up the tasks of Crew 1 to 12/8/2026 10:00 AM");
        dialog.findChild<controls::TFcBitBtn*>("Ok")->Click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.Controls.StatusBar->PanelText(0), "Crew 1 is assigned during this period");
        // A free period after the busy task: task 2 moves up to 12:00.
        dialog.Controls.SlotStartTime->setTime(QTime(12, 0));
        dialog.findChild<controls::TFcBitBtn*>("Ok")->Click();
    });
    EXPECT_EQ(afterRemove, 1);
    EXPECT_NEAR(StartOf(1), At(8, 11), 1e-6);
    EXPECT_NEAR(StartOf(2), At(8, 12), 1e-6);
    // The move went to the shared tables at once.
    ws->IChartsTable.refresh();
    EXPECT_TRUE(ws->IChartsTable.locate("CHARTSID", db::Value(2.0)));
    EXPECT_NEAR(ws->IChartsTable.fieldByName("SD").asFloat(), At(8, 12), 1e-6);
}

}  // namespace

namespace {

// A start no task can take, typed into either dialog, is refused in a box
// that says which dialog it came from, not "Task date" as the task editor's.
TEST_F(SlotDialogs, ARefusedStartIsSaidInEachDialogsOwnStatusBarNeverAsATaskDate)
{
    const auto typeCentury = [this](TSlotDialog& dialog, const char* caption) {
        SCOPED_TRACE(caption);
        ws->ui.Messages.clear();
        WhileOpen(dialog, [&] {
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            tw::testing::RetypePicker(dialog.Controls.SlotStartDate, "1/5/2200");
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_TRUE(ws->ui.Messages.empty()) << ws->ui.Messages.front().caption;
            const std::string said = dialog.Controls.StatusBar->PanelText(0).toStdString();
            EXPECT_NE(said.find("1/5/2200"), std::string::npos) << said;
        });
    };
    TInsertSlot insert(Context());
    typeCentury(insert, "Insert time");
    TRemoveSlot remove(Context());
    typeCentury(remove, "Remove time");
}

}  // namespace
