// A resource's calendar saved on the Work calendar page, or the setup
// dialog's choice of one calendar for all, lays every task on the calendars
// again. Where that would put a resource on two tasks at once (one laid onto
// a task its helper works on), the change is refused whole: the message
// names the resource and both tasks, and the calendars, the choice and the
// tasks read back as they were.
#include "app/features/allfeatures.h"
#include "app/mainpagecontrol.h"
#include "app/mainscreen.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcchoicegroup.h"
#include "controls/combos/fccombobox.h"
#include "controls/tabs/fcpagecontrol.h"
#include "platform/datetime/localetexts.h"
#include "platform/db/table.h"
#include "schedule/workcalendartab/workcalendarpage.h"
#include "settings/setupdialog.h"
#include "settings/unit/utilitiesfeature.h"
#include "settings/utilitiespage.h"
#include "pressbutton.h"
#include "support/modalanswers.h"
#include "sampleschedule.h"
#include "samplewindow.h"
#include "support/december.h"
#include "support/retypepicker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTimeEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace tw::app {
namespace {

using fixtures::Day;

struct TypedStart {
    const char* Locale;
    const char* Clash;  // 10:45: fitting the units runs into the site clearing
    const char* Fits;   // 10:30: it ends as the clearing starts
};

// The tasks and the calendars as the files hold them, and the setup
// dialog's calendar choice clicked as a user does.
class CalendarTablesTest : public testing::SampleWindowTest {
protected:
    // Each task's start and end in whole minutes, from the working copy.
    std::map<std::int32_t, std::pair<long, long>> Tasks()
    {
        std::map<std::int32_t, std::pair<long, long>> tasks;
        ReadTable(window.Session().State.ProgramFolder, "Charts.DBF", [&](db::Table& t) {
            const auto minutes = [&t](const char* field) {
                return std::lround(t.fieldByName(field).asFloat() * 1440);
            };
            if (!t.fieldByName("JOB").asBoolean())
                tasks[t.fieldByName("CHARTSID").asInteger()] = {minutes("SD"), minutes("ED")};
        });
        return tasks;
    }
    // The resources with a calendar record of their own (0: the common one), and their working days' starts.
    std::map<std::int32_t, long> CalendarStarts()
    {
        std::map<std::int32_t, long> starts;
        ReadTable(window.Session().State.ScheduleFolder, "calendar.DBF", [&](db::Table& t) {
            starts[t.fieldByName("CREWID").asInteger()] =
                std::lround(std::fmod(t.fieldByName("START1").asFloat(), 1.0) * 1440);
        });
        return starts;
    }
    int StoredCalendarChoice()
    {
        db::Table& company = window.Session().Data().MyCompanyTable;
        company.refresh();
        company.first();
        return company.fieldByName("PAPERO").asInteger();
    }
    // Clicks the choice (0: one calendar for all, 1: one for each resource)
    // on the setup dialog's General page, opened from Utilities; the choice
    // shown then, before the dialog is left.
    int ClickCalendarChoice(int choice)
    {
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 10000)) << "the main window made active";
        ClickTab(TMainScreen::UtilitiesPage);
        int shownChoice = -1;
        tw::testing::ModalAnswers answer("the setup dialog", [&](QWidget* modal) {
            auto* dialog = qobject_cast<settings::TQMSetup*>(modal);
            if (dialog == nullptr)
                return;
            auto* pages = dialog->findChild<controls::TFcPageControl*>("GeneralSetupTabs");
            const controls::TRect tab = pages->TabRect(dialog->GeneralSetupTab()->PageIndex());
            QTest::mouseClick(pages, Qt::LeftButton, {},
                              QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
            EXPECT_EQ(pages->ActivePage(), dialog->GeneralSetupTab()) << "the click on the tab turned the page";
            auto* group = dialog->findChild<controls::TFcRadioGroup*>("WorkCalendar");
            EXPECT_EQ(group->ItemIndex(), 1 - choice);
            controls::TFcGroupButton* button = group->Button(choice);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            shownChoice = group->ItemIndex();
            dialog->reject();
        });
        testing::PressButton(window.Features().Utilities->Page()->findChild<controls::TFcBitBtn*>("SetupQM"));
        EXPECT_EQ(answer.Answers(), 1);
        return shownChoice;
    }
    // Ann primes the walls on Monday from 6:00 with Bob helping; Bob unloads
    // the van from 8:00. The key of the priming.
    void PrimeWithBobHelping(std::int32_t ann, std::int32_t bob, std::int32_t& prime)
    {
        prime = examples::AddSampleTask(window, ann, {"Ames", "Kitchen", "Prime walls", Day(7, 6), 1});
        ASSERT_NE(prime, 0);
        ASSERT_NE(examples::AddSampleTask(window, bob, {"Ames", "Kitchen", "Unload van", Day(7, 8), 1}), 0);
        ASSERT_TRUE(AssignFurtherResource(prime, bob));
    }
    // The one box that refused the calendar choice, naming Bob's two tasks.
    void ExpectTheChoiceRefusedForBob()
    {
        EXPECT_EQ(recorder.Boxes.size(), 1u);
        if (!recorder.Boxes.empty()) {
            EXPECT_EQ(recorder.Boxes[0].Text.toStdString(),
                      "Bob would have Prime walls and Unload van at the same time\n"
                      "The work calendar choice is not changed.");
            EXPECT_EQ(recorder.Boxes[0].Caption.toStdString(), "Tarnwick setup");
        }
    }
};

// Ann and Bob work 8:00 to 5:00, each by a calendar of their own. Ann fits
// the units on Monday at 10:00 for an hour, with Bob assigned to help; Bob
// clears the site from 11:30.
class CalendarClashTest : public CalendarTablesTest, public ::testing::WithParamInterface<TypedStart> {
protected:
    void SetUp() override
    {
        CalendarTablesTest::SetUp();
        if (HasFatalFailure())
            return;
        UseACalendarPerResource();
        ann = examples::AddSampleResource(window, "Ann");
        bob = examples::AddSampleResource(window, "Bob");
        AddResourceCalendar(1, ann, 8, 0, 17, 0);
        AddResourceCalendar(2, bob, 8, 0, 17, 0);
        fit = examples::AddSampleTask(window, ann, {"Ames", "Kitchen", "Fit units", Day(7, 10), 1});
        clear = examples::AddSampleTask(window, bob, {"Ames", "Kitchen", "Clear site", Day(7, 11, 30), 1});
        ASSERT_NE(fit, 0);
        ASSERT_NE(clear, 0);
        ASSERT_TRUE(AssignFurtherResource(fit, bob));
        // The page as the start-up leaves it with a calendar for each resource.
        window.Features().Calendar->Refresh();
        ShowOn(TMainScreen::SchedulePage);
    }
    // The start of Ann's working day as her calendar record stores it, in minutes.
    long AnnsStart()
    {
        long start = -1;
        ReadTable(window.Session().State.ScheduleFolder, "calendar.DBF", [&](db::Table& t) {
            if (t.fieldByName("CREWID").asInteger() == ann)
                start = std::lround(std::fmod(t.fieldByName("START1").asFloat(), 1.0) * 1440);
        });
        return start;
    }

    // Ann's calendar chosen in the list, as a user picks it.
    void ChooseAnn()
    {
        auto* list = Page()->findChild<controls::TFcComboBox*>("ResourceList");
        ASSERT_NE(list, nullptr);
        const int row = list->findText(QStringLiteral("Ann"));
        ASSERT_GE(row, 0);
        QTest::mouseClick(list, Qt::LeftButton, {}, list->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->view()->isVisible(); }, 2000)) << "the list's popup";
        QAbstractItemView* view = list->view();
        const QRect item = view->visualRect(view->model()->index(row, 0));
        // The popup takes no click in its first moments, which a user's hand never hits.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QTest::mouseMove(view->viewport(), item.center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        ASSERT_EQ(list->currentText(), "Ann");
    }
    // The start of the working day typed over and the calendar saved.
    void SaveStart(const char* typed)
    {
        tw::testing::RetypePicker(Page()->findChild<QDateTimeEdit*>("StartDayTime"), typed);
        ASSERT_FALSE(HasFatalFailure());
        auto* ok = Page()->findChild<controls::TFcBitBtn*>("CalendarOk");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    }
    TWorkCalendarPage* Page() { return window.Features().Calendar->Page(); }

    std::int32_t ann = 0, bob = 0, fit = 0, clear = 0;
};

TEST_P(CalendarClashTest, ACalendarThatWouldBookAHelperTwiceIsRefusedWhole)
{
    locale::PinLocale(GetParam().Locale);
    const auto before = Tasks();
    ASSERT_EQ(AnnsStart(), 8 * 60);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000)) << "the main window made active";
    ClickTab(TMainScreen::CalendarPage);
    ASSERT_NO_FATAL_FAILURE(ChooseAnn());

    ASSERT_NO_FATAL_FAILURE(SaveStart(GetParam().Clash));
    EXPECT_EQ(recorder.Boxes.size(), 1u);
    if (!recorder.Boxes.empty()) {
        EXPECT_EQ(recorder.Boxes[0].Text.toStdString(),
                  "Bob would have Fit units and Clear site at the same time\n"
                  "The work calendar is not saved.");
        EXPECT_EQ(recorder.Boxes[0].Caption.toStdString(), "Work calendar error");
    }
    EXPECT_EQ(AnnsStart(), 8 * 60) << "the calendar is not saved";
    EXPECT_EQ(Tasks(), before) << "no task moved";
    EXPECT_NE(window.StatusText(1).toStdString(), "Work calendar saved");

    // Half an hour later is fine: the fitting ends as the clearing starts.
    ASSERT_NO_FATAL_FAILURE(SaveStart(GetParam().Fits));
    EXPECT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(window.StatusText(1).toStdString(), "Work calendar saved");
    EXPECT_EQ(AnnsStart(), 10 * 60 + 30);
    auto after = before;
    const long monday = std::lround(Day(7) * 1440);
    after[fit] = {monday + 10 * 60 + 30, monday + 11 * 60 + 30};
    EXPECT_EQ(Tasks(), after);
}

// One calendar for all resources chosen in the setup dialog lays every task on the common calendar
// (8:00 to 6:00). Ann starts at 6:00 by her own and primes the walls on Monday from 6:00, Bob helping;
// Bob unloads the van from 8:00. The common calendar would start the priming at 8:00, over the
// unloading: the choice is refused whole, the stored choice and the tasks stay, and the choice shown
// goes back.
TEST_P(CalendarClashTest, OneCalendarForAllThatWouldBookAHelperTwiceIsRefusedWhole)
{
    locale::PinLocale(GetParam().Locale);
    AppSession& s = window.Session();
    db::Table& calendars = s.Data().CalendarTable;
    ASSERT_TRUE(calendars.locate("CREWID", db::Value(0.0))) << "the common calendar of the start-up";
    ASSERT_TRUE(calendars.locate("CREWID", db::Value(double(ann))));
    calendars.edit();
    calendars.fieldByName("START1").setAsFloat(EncodeTime(6, 0, 0, 0));
    calendars.post();
    std::int32_t prime = 0;
    ASSERT_NO_FATAL_FAILURE(PrimeWithBobHelping(ann, bob, prime));
    const auto before = Tasks();
    ASSERT_EQ(before.at(prime).first, std::lround(Day(7, 6) * 1440));

    EXPECT_EQ(ClickCalendarChoice(0), 1) << "the choice shown goes back";
    ExpectTheChoiceRefusedForBob();
    EXPECT_EQ(s.State.WorkCalendarMode, 1);
    EXPECT_EQ(StoredCalendarChoice(), 1);
    EXPECT_EQ(Tasks(), before) << "no task moved";
}

// One calendar for all (from 6:00, the others as the defaults) is the
// choice; Ann primes the walls on Monday from 6:00, Bob helping, and Bob
// unloads the van from 8:00. One calendar for each resource would give each
// the default calendar (from 8:00), which starts the priming over the
// unloading: the choice is refused before anything is written. The calendar
// table keeps its one record, the stored choice and the tasks stay, and the
// choice shown goes back.
TEST_F(CalendarTablesTest, ACalendarForEachResourceThatWouldBookAHelperTwiceLeavesNoCalendarBehind)
{
    AppSession& s = window.Session();
    ASSERT_EQ(s.State.WorkCalendarMode, 0);
    db::Table& calendars = s.Data().CalendarTable;
    ASSERT_TRUE(calendars.locate("CREWID", db::Value(0.0))) << "the common calendar of the start-up";
    calendars.edit();
    calendars.fieldByName("START1").setAsFloat(EncodeTime(6, 0, 0, 0));
    calendars.post();
    const std::int32_t ann = examples::AddSampleResource(window, "Ann");
    const std::int32_t bob = examples::AddSampleResource(window, "Bob");
    std::int32_t prime = 0;
    ASSERT_NO_FATAL_FAILURE(PrimeWithBobHelping(ann, bob, prime));
    const auto before = Tasks();
    ASSERT_EQ(before.at(prime).first, std::lround(Day(7, 6) * 1440));
    const std::map<std::int32_t, long> calendarsBefore{{0, 6 * 60}};
    ASSERT_EQ(CalendarStarts(), calendarsBefore);
    ShowOn(TMainScreen::SchedulePage);

    EXPECT_EQ(ClickCalendarChoice(1), 0) << "the choice shown goes back";
    ExpectTheChoiceRefusedForBob();
    EXPECT_EQ(CalendarStarts(), calendarsBefore) << "no calendar record is left behind";
    EXPECT_EQ(s.State.WorkCalendarMode, 0);
    EXPECT_EQ(StoredCalendarChoice(), 0);
    EXPECT_EQ(Tasks(), before) << "no task moved";
}

INSTANTIATE_TEST_SUITE_P(Locales, CalendarClashTest,
                         ::testing::Values(TypedStart{"en_US", "10:45 AM", "10:30 AM"},
                                           TypedStart{"de_DE", "10:45", "10:30"}),
                         [](const ::testing::TestParamInfo<TypedStart>& info) {
                             return std::string(info.param.Locale);
                         });

}  // namespace
}  // namespace tw::app
