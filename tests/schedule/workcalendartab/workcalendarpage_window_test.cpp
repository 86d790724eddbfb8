#include "support/countedbeeps.h"
#include "schedule/workcalendartab/workcalendarpage.h"
#include "support/retypepicker.h"
#include "support/unsavedmarks.h"

#include "pressbutton.h"
#include "../schedule/workcalendartab/calendartables.h"
#include "session/appservices.h"
#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "controls/calendar/fccalendar.h"
#include "controls/combos/fccombobox.h"
#include "controls/data/fcdbedit.h"
#include "controls/edits/fcentrybeep.h"
#include "platform/datetime/localetexts.h"
#include "testapplication.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <cmath>
#include <utility>
#include <QFile>
#include "controls/choices/fcglyphbutton.h"
#include "controls/panels/fcgroupbox.h"
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTextCharFormat>

#include <QStyle>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

#include "captionsfit.h"
#include "support/calendarink.h"
#include "support/recordinguserinterface.h"

namespace tw::app {
namespace {

using schedule::testing::CalendarTables;

constexpr const char* kChooseADay = "Click a day on the calendar first, then press the button again";

class WorkCalendarPageTest : public ::testing::Test, public schedule::CalendarSchedule {
protected:
    // A page of its own on fresh tables, read, shown and made active, for a
    // case that pins a locale of its own before it.
    struct OwnPage {
        explicit OwnPage(WorkCalendarPageTest& test)
        {
            page.Attach(tables.Cursors(), test.state, test.holidays, ui, test);
            page.RefreshWorkCalendar();
            page.show();
            page.activateWindow();
        }
        CalendarTables tables;
        data::RecordingUserInterface ui;
        TWorkCalendarPage page;
    };

    void SetUp() override
    {
        locale::PinLocale("en_US");
        state.StartupDone = true;
    }

    void Attach(TWorkCalendarPage& p) { p.Attach(tables.Cursors(), state, holidays, recorded, *this); }
    template <typename T>
    T* Find(const char* name)
    {
        T* widget = page.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    std::optional<std::string> SaveCalendar(std::int32_t, const schedule::CalendarRecord&,
                                            const std::function<bool()>& save) override
    {
        if (save())
            ++recomputations;
        return std::nullopt;
    }
    void Click(const char* button) { testing::PressButton(Find<controls::TFcBitBtn>(button)); }
    // A check box as the user changes it: its handler runs.
    void Toggle(const char* box) { Find<controls::TFcCheckBox>(box)->ChangeState(); }
    QString Text(const char* edit) { return Find<QLineEdit>(edit)->text(); }
    // The calendar asks for the bold days of a month as it paints it.
    bool ShownBold(QDate date)
    {
        auto* calendar = Find<controls::TFcCalendar>("HolidayCalendar");
        std::uint32_t mask = 0;
        calendar->OnGetBoldDays(calendar, date.year(), date.month(), mask);
        return (mask >> (date.day() - 1)) & 1u;
    }
    static TDateTime DateOf(QDate date) { return EncodeDate(date.year(), date.month(), date.day()); }

    testing::ApplicationInUse application;
    CalendarTables tables;
    data::MainScreenState state;
    schedule::HolidayList holidays;
    data::RecordingUserInterface recorded;
    int recomputations = 0;
    TWorkCalendarPage page;
};

TEST_F(WorkCalendarPageTest, ComponentsCarryTheirCaptions)
{
    const struct {
        const char* name;
        const char* caption;
    } captions[] = {
        {"WorkingDaysPanel", "Working days"},
        {"HoursPanel", "Working hours"},
        {"StartDayPanel", "Start working day at"},
        {"EndDayPanel", "End working day at"},
        {"StartDownPanel2", "Start daily down time"},
        {"EndDownPanel3", "End daily down time"},
        {"WorkingHoursPanel", "Working hours"},
        {"CalendarSelectionPanel", "Select resource"},
        {"HolidaysPanel", "Holidays for all"},
        {"CalendarOk", "Save"},
        {"Create247", "Create 24 / 7 calendar"},
        {"SetHoliday", "Specify a holiday"},
        {"ClearHoliday", "Remove a holiday"},
        {"ClearAllHolidays", "Remove all holidays"},
        {"Saturday", "Saturday"},
        {"SpecifyWorkingDay", "Specify working day"},
        {"SpecifyDownTime3", "Specify down time 3"},
        {"Override", "Override calculated hours per day"},
    };
    for (const auto& c : captions) {
        EXPECT_EQ(Find<controls::TFcControl>(c.name)->Caption(), c.caption) << c.name;
    }
    EXPECT_EQ(Find<controls::TFcBitBtn>("Create247")->toolTip(), "Set calendar for seven day, 24 hour working week.");
    EXPECT_EQ(Find<QWidget>("HolidayCalendar")->toolTip(), "Holidays are in boldface");
    EXPECT_TRUE(Find<QLineEdit>("WorkingHours")->isReadOnly());
    EXPECT_TRUE(Find<QLineEdit>("WorkingHoursPerWeek")->isReadOnly());
}

TEST_F(WorkCalendarPageTest, OneCalendarForAllShowsTheDefaultWithTheListDisabled)
{
    Attach(page);
    page.RefreshWorkCalendar();
    auto* list = Find<controls::TFcComboBox>("ResourceList");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentText(), "Default for all resources");
    EXPECT_FALSE(Find<controls::TFcGroupBox>("CalendarSelectionPanel")->isEnabled());
    EXPECT_EQ(Find<controls::TFcGroupBox>("HoursPanel")->Caption(), "Working hours for all");
    EXPECT_EQ(Find<controls::TFcGroupBox>("WorkingDaysPanel")->Caption(), "Working days for all");
    EXPECT_TRUE(Find<controls::TFcCheckBox>("Monday")->Checked());
    EXPECT_FALSE(Find<controls::TFcCheckBox>("Sunday")->Checked());
    EXPECT_EQ(Find<QDateTimeEdit>("EndDayTime")->time(), QTime(18, 0));
    EXPECT_EQ(Find<QDateTimeEdit>("StartDownTime3")->time(), QTime(14, 0));
    EXPECT_EQ(Text("WorkingHours"), "8.5");
    EXPECT_EQ(Text("WorkingHoursPerWeek"), "42.5");
}

TEST_F(WorkCalendarPageTest, TheResourceChoiceShowsItsWholeText)
{
    Attach(page);
    page.RefreshWorkCalendar();
    page.resize(page.sizeHint());
    page.show();
    auto* list = Find<controls::TFcComboBox>("ResourceList");
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QRect text =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    EXPECT_GE(text.width(), list->fontMetrics().horizontalAdvance(list->currentText()))
        << list->currentText().toStdString();
    // The documentation's picture, written only on request.
    const QString folder = qEnvironmentVariable("TARNWICK_SCREENSHOTS");
    if (!folder.isEmpty()) {
        page.resize(980, 700);
        EXPECT_TRUE(page.grab().save(folder + "/work-calendar.png"));
    }
}

// The page shown at its default size, then another resource chosen in the
// list: the group captions that name the resource are whole.
TEST_F(WorkCalendarPageTest, TheCaptionsNamingAResourceAreWhole)
{
    state.WorkCalendarMode = 1;
    state.CurrentResourceId = 7;
    tables.AddResource(7, "Al");
    tables.AddResource(3, "Bob");
    Attach(page);
    page.RefreshWorkCalendar();
    page.resize(page.sizeHint());
    page.show();
    QApplication::processEvents();
    auto* list = Find<controls::TFcComboBox>("ResourceList");
    ASSERT_EQ(list->currentText(), "Al");
    QTest::keyClick(list, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(Find<controls::TFcGroupBox>("WorkingDaysPanel")->Caption(), "Working days for Bob");
    testing::ExpectCaptionsWhole(&page);
    for (const char* name : {"WorkingDaysPanel", "HoursPanel"}) {
        auto* group = Find<controls::TFcGroupBox>(name);
        EXPECT_LE(group->fontMetrics().horizontalAdvance(group->Caption()) + 16, group->width())
            << group->Caption().toStdString();
    }
    const QString folder = qEnvironmentVariable("TARNWICK_SCREENSHOTS");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(page.grab().save(folder + "/work-calendar-bob.png"));
    }
}

TEST_F(WorkCalendarPageTest, ChoosingAResourceShowsItsCalendarUnlessTablesAreBusy)
{
    state.WorkCalendarMode = 1;
    state.CurrentResourceId = 3;
    tables.AddResource(7, "Anna");
    tables.AddResource(3, "Ben");
    Attach(page);
    page.RefreshWorkCalendar();
    auto* list = Find<controls::TFcComboBox>("ResourceList");
    EXPECT_TRUE(Find<controls::TFcGroupBox>("CalendarSelectionPanel")->isEnabled());
    EXPECT_EQ(list->currentText(), "Ben");
    EXPECT_EQ(Find<controls::TFcGroupBox>("HoursPanel")->Caption(), "Working hours for Ben");

    // The program's own choice shows nothing; the user's does.
    list->SetItemIndex(0);
    EXPECT_EQ(Find<controls::TFcGroupBox>("HoursPanel")->Caption(), "Working hours for Ben");
    list->SetItemIndex(1);
    state.TablesBusy = true;
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(Find<controls::TFcGroupBox>("HoursPanel")->Caption(), "Working hours for Ben");
    state.TablesBusy = false;
    list->SetItemIndex(1);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(Find<controls::TFcGroupBox>("HoursPanel")->Caption(), "Working hours for Anna");
    EXPECT_EQ(Find<controls::TFcGroupBox>("WorkingDaysPanel")->Caption(), "Working days for Anna");
}

TEST_F(WorkCalendarPageTest, TheBoxesSwitchThePanelsAndTheFiguresFollow)
{
    Attach(page);
    page.RefreshWorkCalendar();
    Toggle("SpecifyDownTime2");
    EXPECT_FALSE(Find<controls::TFcGroupBox>("StartDownPanel2")->isEnabled());
    EXPECT_EQ(Text("WorkingHours"), "9");
    Toggle("Friday");
    EXPECT_EQ(Text("WorkingHoursPerWeek"), "36");

    Toggle("SpecifyWorkingDay");
    for (const char* box : {"SpecifyDownTime1", "SpecifyDownTime2", "SpecifyDownTime3"}) {
        EXPECT_FALSE(Find<controls::TFcCheckBox>(box)->Checked()) << box;
        EXPECT_FALSE(Find<controls::TFcCheckBox>(box)->isEnabled()) << box;
    }
    EXPECT_FALSE(Find<controls::TFcGroupBox>("StartDayPanel")->isEnabled());
    EXPECT_FALSE(Find<controls::TFcGroupBox>("EndDownPanel1")->isEnabled());
    EXPECT_EQ(Text("WorkingHours"), "24");
    EXPECT_EQ(Text("WorkingHoursPerWeek"), "96");

    Toggle("SpecifyWorkingDay");
    EXPECT_TRUE(Find<controls::TFcCheckBox>("SpecifyDownTime1")->isEnabled());
    EXPECT_EQ(Text("WorkingHours"), "10");

    Find<QDateTimeEdit>("EndDayTime")->setTime(QTime(17, 0));
    EXPECT_EQ(Text("WorkingHours"), "9");
}

TEST_F(WorkCalendarPageTest, OverriddenHoursThatAreNoNumberAreRefusedOnSave)
{
    Attach(page);
    page.RefreshWorkCalendar();
    auto* hours = Find<QLineEdit>("WorkingHours");
    Toggle("Override");
    EXPECT_FALSE(hours->isReadOnly());
    hours->clear();
    QTest::keyClicks(hours, "6");
    EXPECT_EQ(Text("WorkingHoursPerWeek"), "30");
    QTest::keyClicks(hours, "x");
    EXPECT_EQ(Text("WorkingHoursPerWeek"), "0");

    Click("CalendarOk");
    // Said in the status bar, not in a box the keys typed on would answer.
    EXPECT_TRUE(recorded.Messages.empty()) << recorded.Messages.front().text;
    EXPECT_EQ(recorded.Status[0], "Work calendar has no working hours");
    EXPECT_EQ(recorded.Status[1], "Work calendar not saved");
    EXPECT_EQ(Text("WorkingHours"), "6x") << "the hours stay as typed";
    EXPECT_EQ(recomputations, 0);

    Toggle("Override");
    EXPECT_TRUE(hours->isReadOnly());
    EXPECT_EQ(Text("WorkingHours"), "8.5");
}

// Overridden hours are read as every typed number is: in the desk's form and in the C form alike,
// "7,5" and "7.5" seven and a half hours on an English, a German and a French desk.
TEST_F(WorkCalendarPageTest, OverriddenHoursAreReadInTheDesksFormAndTheCForm)
{
    for (const char* desk : {"en_US", "de_DE", "fr_FR"}) {
        locale::PinLocale(desk);
        const std::string week = std::string(desk) == "en_US" ? "37.5" : "37,5";
        for (const char* typed : {"7,5", "7.5"}) {
            SCOPED_TRACE(std::string(desk) + " " + typed);
            Attach(page);
            page.RefreshWorkCalendar();
            auto* hours = Find<QLineEdit>("WorkingHours");
            Toggle("Override");
            ASSERT_FALSE(hours->isReadOnly());
            QTest::mouseClick(hours, Qt::LeftButton, {}, hours->rect().center());
            QTest::keyClick(hours, Qt::Key_A, Qt::ControlModifier);
            for (const char* key = typed; *key != 0; ++key)
                QTest::keyClick(hours, *key);
            EXPECT_EQ(Text("WorkingHoursPerWeek").toStdString(), week);
            Toggle("Override");
        }
    }
    locale::PinLocale("en_US");
}

TEST_F(WorkCalendarPageTest, SaveWritesTheCalendarRecomputesTasksAndSaysSo)
{
    Attach(page);
    page.RefreshWorkCalendar();
    Toggle("Saturday");
    Find<QDateTimeEdit>("EndDayTime")->setTime(QTime(18, 40));
    Click("CalendarOk");
    EXPECT_TRUE(recorded.Messages.empty());
    EXPECT_EQ(recomputations, 1);
    EXPECT_EQ(recorded.Status[0], "Schedule tasks updated");
    EXPECT_EQ(recorded.Status[1], "Work calendar saved");
    EXPECT_TRUE(state.ChartRefreshNeeded);
    EXPECT_EQ(Find<QDateTimeEdit>("EndDayTime")->time(), QTime(18, 45));

    ASSERT_TRUE(tables.CalendarTable.locate("CREWID", 0.0));
    EXPECT_TRUE(tables.CalendarTable.fieldByName("SATURDAY").asBoolean());
    EXPECT_EQ(tables.CalendarTable.fieldByName("THOURSDY").asFloat(), 9.25);
}

// The working day's times are shown as the locale writes times and typed
// back in that form, key by key over the whole text; Tab takes them, the
// figures follow and Save stores them. A time that does not exist is
// refused with a beep and kept as typed; Save then stores nothing and says
// the refusal again. The page is made after the locale is chosen.
TEST_F(WorkCalendarPageTest, TypedTimesFollowTheLocaleAndAreSaved)
{
    tw::testing::CountedBeeps beeps;
    const struct {
        const char* Locale;
        const char* Before;
        const char* Typed;
        const char* After;
        QTime Stored;
        const char* Hours;
        bool Beep;
    } cases[] = {
        {"en_US", "6:00 PM", "5:00 PM", "5:00 PM", QTime(17, 0), "7.5", false},
        {"en_US", "6:00 PM", "4:30 pm", "4:30 PM", QTime(16, 30), "7", false},
        {"en_US", "6:00 PM", "16:30", "4:30 PM", QTime(16, 30), "7", false},
        {"en_US", "6:00 PM", "5:75 PM", "5:75 PM", QTime(18, 0), "8.5", true},
        {"de_DE", "18:00", "17:00", "17:00", QTime(17, 0), "7,5", false},
        {"de_DE", "18:00", "16:30", "16:30", QTime(16, 30), "7", false},
        {"de_DE", "18:00", "25:00", "25:00", QTime(18, 0), "8,5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Typed);
        locale::PinLocale(c.Locale);
        OwnPage own(*this);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&own.page)) << "the page made active";
        CalendarTables& calendarTables = own.tables;
        data::RecordingUserInterface& ui = own.ui;
        TWorkCalendarPage& localPage = own.page;
        auto* end = localPage.findChild<QDateTimeEdit*>("EndDayTime");
        QLineEdit* line = end->findChild<QLineEdit*>();
        EXPECT_EQ(line->text().toStdString(), c.Before);
        beeps.count = 0;
        tw::testing::RetypePicker(end, c.Typed);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(line->text().toStdString(), c.After);
        EXPECT_EQ(beeps.count > 0, c.Beep);
        // A time that cannot be taken is said, not only put back: in the
        // status bar, never in a box the next typed key would answer.
        EXPECT_TRUE(ui.Messages.empty()) << ui.Messages.front().text;
        EXPECT_EQ(ui.Status[0], c.Beep ? "'" + std::string(c.Typed) + "' is not a valid time" : std::string());
        EXPECT_EQ(localPage.findChild<QLineEdit*>("WorkingHours")->text().toStdString(), c.Hours);

        testing::PressButton(localPage.findChild<controls::TFcBitBtn*>("CalendarOk"));
        EXPECT_EQ(ui.Status[1] == "Work calendar saved", !c.Beep);
        if (c.Beep) {
            EXPECT_EQ(ui.Status[0], "'" + std::string(c.Typed) + "' is not a valid time");
        }
        ASSERT_TRUE(calendarTables.CalendarTable.locate("CREWID", 0.0));
        // Stored as an instant on the day of saving; the time is what counts.
        EXPECT_NEAR(TimePart(calendarTables.CalendarTable.fieldByName("END1").asFloat()),
                    c.Stored.msecsSinceStartOfDay() / 86400000.0, 1e-6);
    }
}

// The start of the working day typed as no time ("7:" over the hour the
// Tab selected), Tab, and the end typed straight on as a typist types: the
// start stays as typed, marked "Not saved", the refusal in the status bar
// and no box; the end lands in the end's field. Save stores nothing while
// the start stands refused, says so again and puts the keys back in the
// start; mended, Save stores both as typed. The Tab once went into the
// start's minutes: the end was typed there and lost, and Save stored the
// old start and end as if nothing had been typed.
TEST_F(WorkCalendarPageTest, ARefusedTimeStaysMarkedAndTheNextTimeTypedLandsInItsField)
{
    tw::testing::CountedBeeps beeps;
    const struct {
        const char* Locale;
        const char* Start;  // refused
        const char* End;
        const char* Mended;
        QTime StoredStart, StoredEnd;
    } cases[] = {
        {"en_US", "7:", "5:00 PM", "7:00 AM", QTime(7, 0), QTime(17, 0)},
        {"en_US", "7:75 AM", "4:30 pm", "7:15 am", QTime(7, 15), QTime(16, 30)},
        {"de_DE", "7:", "17:00", "7:00", QTime(7, 0), QTime(17, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Start);
        locale::PinLocale(c.Locale);
        OwnPage own(*this);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&own.page)) << "the page made active";
        CalendarTables& calendarTables = own.tables;
        data::RecordingUserInterface& ui = own.ui;
        TWorkCalendarPage& localPage = own.page;
        db::Table& calendar = calendarTables.CalendarTable;
        const auto stored = [&calendar](const char* field) {
            calendar.refresh();
            EXPECT_TRUE(calendar.locate("CREWID", 0.0));
            return QTime(0, 0).addSecs(
                static_cast<int>(std::lround(TimePart(calendar.fieldByName(field).asFloat()) * 86400.0)));
        };
        const QTime startBefore = stored("START1"), endBefore = stored("END1");
        auto* start = localPage.findChild<QDateTimeEdit*>("StartDayTime");
        auto* end = localPage.findChild<QDateTimeEdit*>("EndDayTime");
        QLineEdit* startLine = start->findChild<QLineEdit*>();

        // Into the start by Tab, as from the field before it.
        QTest::mouseClick(startLine, Qt::LeftButton, {}, startLine->rect().center());
        for (int i = 0; i < 4 && QApplication::focusWidget() == start; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        ASSERT_NE(QApplication::focusWidget(), start);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), start);
        beeps.count = 0;
        for (const char* key = c.Start; *key; ++key)
            QTest::keyClick(QApplication::focusWidget(), *key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), end) << "the Tab after a refused time goes on";
        for (const char* key = c.End; *key; ++key)
            QTest::keyClick(QApplication::focusWidget(), *key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();

        const std::string refusal = "'" + std::string(c.Start) + "' is not a valid time";
        EXPECT_EQ(end->time(), c.StoredEnd);
        EXPECT_EQ(startLine->text().toStdString(), c.Start);
        EXPECT_EQ(start->time(), startBefore);
        EXPECT_TRUE(controls::MarkedUnsaved(start));
        EXPECT_GT(beeps.count, 0);
        EXPECT_EQ(ui.Status[0], refusal);
        EXPECT_TRUE(ui.Messages.empty()) << ui.Messages.front().text;

        // Save: nothing stored, the refusal said again, the keys in the start.
        auto* save = localPage.findChild<controls::TFcBitBtn*>("CalendarOk");
        ui.Status[0].clear();
        QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
        EXPECT_EQ(ui.Status[0], refusal);
        EXPECT_NE(ui.Status[1], "Work calendar saved");
        EXPECT_EQ(stored("START1"), startBefore);
        EXPECT_EQ(stored("END1"), endBefore);
        EXPECT_EQ(QApplication::focusWidget(), start);
        EXPECT_TRUE(ui.Messages.empty()) << ui.Messages.front().text;

        // Mended over the refused text, which the Save left selected.
        for (const char* key = c.Mended; *key; ++key)
            QTest::keyClick(QApplication::focusWidget(), *key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_FALSE(controls::MarkedUnsaved(start));
        QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
        EXPECT_EQ(ui.Status[1], "Work calendar saved");
        EXPECT_EQ(stored("START1"), c.StoredStart);
        EXPECT_EQ(stored("END1"), c.StoredEnd);
    }
}

// A Save its checks refuse names the control to mend: that control is
// marked "Not saved" and has the keys, so that what is typed straight on
// after the refusal mends it; the next Save stores what was typed. Once
// the refusal was said in words alone, and the keys typed on went to the
// Save button. Typed in each desk's own form of times and hours.
TEST_F(WorkCalendarPageTest, ARefusedSaveMarksTheControlItNamesAndGivesItTheKeys)
{
    const struct {
        const char* Name;
        const char* Locale;
        const char* Refused;    // the control typed into, then named by the refusal
        const char* Typed;      // "" for a check box clicked off
        const char* Refusal;
        const char* Mended;     // typed straight on; " " is the Space of a check box
        const char* Field;      // read back from the table
        double Stored;          // hours for times, the number otherwise
    } cases[] = {
        {"end before start", "en_US", "EndDayTime", "7:00 AM", "End day time is incorrect", "5:00 PM", "END1", 17},
        {"end before start", "de_DE", "EndDayTime", "07:00", "End day time is incorrect", "17:30", "END1", 17.5},
        {"down time before the day", "en_US", "StartDownTime1", "7:30 AM", "Start down time 1 is incorrect",
         "9:15 AM", "START2", 9.25},
        {"down time ending at its start", "de_DE", "EndDownTime2", "12:00", "End down time 2 is incorrect",
         "12:45", "END3", 12.75},
        {"hours that are no number", "de_DE", "WorkingHours", "6x", "Work calendar has no working hours", "7,5",
         "THOURSDY", 7.5},
        {"no weekday", "en_US", "WorkingDaysPanel", "", "No working days are checked", " ", "SUNDAY", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Name);
        locale::PinLocale(c.Locale);
        OwnPage own(*this);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&own.page)) << "the page made active";
        TWorkCalendarPage& localPage = own.page;
        data::RecordingUserInterface& ui = own.ui;
        db::Table& calendar = own.tables.CalendarTable;
        const auto click = [&localPage](const char* name) {
            auto* control = localPage.findChild<QWidget*>(QLatin1String(name));
            QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        };
        auto* refused = localPage.findChild<QWidget*>(QLatin1String(c.Refused));
        ASSERT_NE(refused, nullptr);
        auto* picker = qobject_cast<QDateTimeEdit*>(refused);
        if (picker) {
            tw::testing::RetypePicker(picker, c.Typed);
            ASSERT_FALSE(HasFatalFailure());
        } else if (std::string(c.Refused) == "WorkingHours") {
            click("Override");
            QTest::mouseClick(refused, Qt::LeftButton, {}, refused->rect().center());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            for (const char* key = c.Typed; *key; ++key)
                QTest::keyClick(QApplication::focusWidget(), *key);
        } else {
            for (const char* day : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"})
                click(day);
        }
        const auto read = [&calendar, &c] {
            calendar.refresh();
            EXPECT_TRUE(calendar.locate("CREWID", 0.0));
            const db::Field& field = calendar.fieldByName(c.Field);
            return std::string(c.Field) == "SUNDAY" ? (field.asBoolean() ? 1.0 : 0.0) : field.asFloat();
        };
        const double before = read();

        click("CalendarOk");
        EXPECT_EQ(ui.Status[0], c.Refusal);
        EXPECT_EQ(ui.Status[1], "Work calendar not saved");
        EXPECT_TRUE(ui.Messages.empty()) << ui.Messages.front().text;
        EXPECT_EQ(tw::testing::UnsavedMarks(refused), tw::testing::kAllUnsavedMarks);
        QWidget* keys = picker || std::string(c.Refused) == "WorkingHours"
            ? refused
            : localPage.findChild<QWidget*>(QStringLiteral("Sunday"));
        EXPECT_EQ(QApplication::focusWidget(), keys) << "the keys go back to what is to be mended";

        for (const char* key = c.Mended; *key; ++key)
            if (*key == ' ')
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            else
                QTest::keyClick(QApplication::focusWidget(), *key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(tw::testing::UnsavedMarks(refused), "") << "mended, the mark goes";
        EXPECT_EQ(read(), before) << "nothing stored while refused";

        click("CalendarOk");
        EXPECT_EQ(ui.Status[1], "Work calendar saved");
        const double stored = read();
        if (picker)
            EXPECT_NEAR(TimePart(stored) * 24, c.Stored, 1e-6);
        else
            EXPECT_EQ(stored, c.Stored);
    }
}

// Two workstations on one schedule, each with the page: the other saves
// the end of the working day while this one types its own. Save here says
// on the status bar that the calendar was saved there, with no box the next
// key would answer; the typed time stays shown, marked "Not saved", and the
// file keeps theirs. A second Save writes the typed time over theirs;
// Escape shows theirs instead. The box once took the typed time away.
TEST_F(WorkCalendarPageTest, ASaveOverAnotherDesksSaveKeepsTheTypedTimeUntilSavedOrEscaped)
{
    const struct {
        const char* Locale;
        const char* Theirs;  // typed on the other workstation
        const char* Mine;
        const char* MineShown;
        const char* TheirsShown;
        bool SaveAgain;  // else Escape
    } cases[] = {
        {"en_US", "5:00 PM", "13:30", "1:30 PM", "5:00 PM", true},
        {"en_US", "5:00 PM", "13:30", "1:30 PM", "5:00 PM", false},
        {"de_DE", "17:00", "13:30", "13:30", "17:00", true},
        {"de_DE", "17:00", "13:30", "13:30", "17:00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + (c.SaveAgain ? " Save again" : " Escape"));
        locale::PinLocale(c.Locale);
        OwnPage mine(*this);
        // The other workstation: its own cursors on the same files, its own page.
        struct OtherDesk {
            explicit OtherDesk(const std::string& folder)
            {
                for (auto [table, name] : {std::pair{&calendar, "calendar.DBF"}, {&calendar2, "calendar.DBF"},
                                           {&holidays, "holidays.dbf"}, {&holidays2, "holidays.dbf"},
                                           {&crews2, "crews.dbf"}}) {
                    table->setFolder(folder);
                    table->setTableName(name);
                    table->open();
                }
            }
            db::Table calendar, calendar2, holidays, holidays2, crews2;
            data::RecordingUserInterface ui;
            TWorkCalendarPage page;
        } other(mine.tables.Folder());
        other.page.Attach({other.calendar, other.calendar2, other.holidays, other.holidays2, other.crews2},
                          state, holidays, other.ui, *this);
        other.page.RefreshWorkCalendar();
        other.page.show();
        other.page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other.page)) << "the other workstation's page made active";
        tw::testing::RetypePicker(other.page.findChild<QDateTimeEdit*>("EndDayTime"), c.Theirs);
        ASSERT_FALSE(HasFatalFailure());
        testing::PressButton(other.page.findChild<controls::TFcBitBtn*>("CalendarOk"));
        ASSERT_EQ(other.ui.Status[1], "Work calendar saved");
        const auto storedEnd = [&] {
            mine.tables.CalendarTable.refresh();
            EXPECT_TRUE(mine.tables.CalendarTable.locate("CREWID", 0.0));
            return std::lround(TimePart(mine.tables.CalendarTable.fieldByName("END1").asFloat()) * 1440);
        };
        ASSERT_EQ(storedEnd(), 17 * 60);
        other.page.hide();

        mine.page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mine.page)) << "this workstation's page made active";
        auto* end = mine.page.findChild<QDateTimeEdit*>("EndDayTime");
        QLineEdit* line = end->findChild<QLineEdit*>();
        tw::testing::RetypePicker(end, c.Mine);
        ASSERT_FALSE(HasFatalFailure());
        auto* save = mine.page.findChild<controls::TFcBitBtn*>("CalendarOk");
        testing::PressButton(save);

        EXPECT_TRUE(mine.ui.Messages.empty()) << mine.ui.Messages.front().text;
        EXPECT_EQ(mine.ui.Status[0],
                  "The work calendar of all resources was saved on another workstation since it was shown "
                  "here: Save writes yours over it; Esc shows theirs.");
        EXPECT_EQ(mine.ui.Status[1], "Work calendar not saved");
        EXPECT_EQ(line->text().toStdString(), c.MineShown);
        EXPECT_EQ(tw::testing::UnsavedMarks(end), tw::testing::kAllUnsavedMarks);
        EXPECT_EQ(storedEnd(), 17 * 60);
        EXPECT_EQ(recomputations, 1);  // theirs only

        if (c.SaveAgain) {
            testing::PressButton(save);
            EXPECT_TRUE(mine.ui.Messages.empty());
            EXPECT_EQ(mine.ui.Status[1], "Work calendar saved");
            EXPECT_EQ(storedEnd(), 13 * 60 + 30);
            EXPECT_EQ(line->text().toStdString(), c.MineShown);
            EXPECT_EQ(tw::testing::UnsavedMarks(end), "");
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_EQ(line->text().toStdString(), c.TheirsShown);
            EXPECT_EQ(tw::testing::UnsavedMarks(end), "");
            EXPECT_EQ(storedEnd(), 17 * 60);
            EXPECT_FALSE(mine.page.HoldsUnsavedEntries());
        }
        recomputations = 0;
    }
}

TEST_F(WorkCalendarPageTest, HolidaysShowInBoldAsTheyAreSpecifiedAndRemoved)
{
    Attach(page);
    page.LoadHolidays();
    auto* calendar = Find<controls::TFcCalendar>("HolidayCalendar");
    calendar->SetDate(DateOf(QDate(2026, 12, 25)));
    EXPECT_FALSE(ShownBold(QDate(2026, 12, 25)));

    Click("SetHoliday");
    EXPECT_EQ(recorded.Status[0], "12/25/2026 added as holiday");
    EXPECT_TRUE(ShownBold(QDate(2026, 12, 25)));
    calendar->SetDate(DateOf(QDate(2026, 12, 31)));
    Click("SetHoliday");
    EXPECT_TRUE(ShownBold(QDate(2026, 12, 31)));

    Click("ClearHoliday");
    EXPECT_EQ(recorded.Status[0], "12/31/2026 removed as holiday");
    EXPECT_FALSE(ShownBold(QDate(2026, 12, 31)));
    EXPECT_TRUE(ShownBold(QDate(2026, 12, 25)));

    Click("ClearAllHolidays");
    EXPECT_EQ(recorded.Status[0], "All holidays removed");
    EXPECT_FALSE(ShownBold(QDate(2026, 12, 25)));
}

// The day the user clicks is the day "Specify a holiday" takes; Clear leaves
// nothing to take, and the buttons say so.
TEST_F(WorkCalendarPageTest, AClickedDayIsTheHolidaySpecified)
{
    Attach(page);
    page.LoadHolidays();
    page.show();
    auto* calendar = Find<controls::TFcCalendar>("HolidayCalendar");
    EXPECT_EQ(calendar->Date(), Today()) << "a new calendar selects today";
    calendar->SetViewDate(EncodeDate(2027, 3, 1));
    QTest::mouseClick(calendar, Qt::LeftButton, {}, tw::testing::CellOfDay(*calendar, 17).center());
    EXPECT_EQ(calendar->Date(), EncodeDate(2027, 3, 17));
    Click("SetHoliday");
    EXPECT_EQ(recorded.Status[0], "3/17/2027 added as holiday");
    EXPECT_TRUE(ShownBold(QDate(2027, 3, 17)));

    QTest::mouseClick(calendar, Qt::LeftButton, {},
                      [&] {
                          const controls::TRect r = calendar->CalcAreas()[controls::caClearButton];
                          return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
                      }());
    EXPECT_TRUE(calendar->IsClear());
    Click("ClearHoliday");
    EXPECT_EQ(recorded.Status[0], kChooseADay) << "no date, nothing removed";
    EXPECT_TRUE(ShownBold(QDate(2027, 3, 17)));
}

// A page just opened has today selected, so "Specify a holiday" works at the
// first press; with no day selected both buttons say what to do instead of
// doing nothing.
TEST_F(WorkCalendarPageTest, TheHolidayCalendarStartsOnTodayAndAPressWithNoDaySaysWhatToDo)
{
    Attach(page);
    page.LoadHolidays();
    page.show();
    auto* calendar = Find<controls::TFcCalendar>("HolidayCalendar");
    Click("SetHoliday");
    EXPECT_EQ(recorded.Status[0], locale::DateToStr(Today()) + " added as holiday");
    EXPECT_EQ(holidays.Days(), std::vector<std::int64_t>{static_cast<std::int64_t>(Today())});

    QTest::mouseClick(calendar, Qt::LeftButton, {},
                      [&] {
                          const controls::TRect r = calendar->CalcAreas()[controls::caClearButton];
                          return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
                      }());
    ASSERT_TRUE(calendar->IsClear());
    for (const char* button : {"SetHoliday", "ClearHoliday"}) {
        recorded.Status[0].clear();
        Click(button);
        EXPECT_EQ(recorded.Status[0], kChooseADay) << button;
    }
    EXPECT_EQ(holidays.Days(), std::vector<std::int64_t>{static_cast<std::int64_t>(Today())});
}

// Drawn, not only formatted: the holiday's digits take more ink, under the
// locale the process runs in (see the LocaleRuns tests in CMakeLists.txt).
TEST_F(WorkCalendarPageTest, LocaleRunsAHolidayIsDrawnBold)
{
    locale::PinLocale("");
    Attach(page);
    page.LoadHolidays();
    page.resize(900, 600);
    auto* calendar = Find<controls::TFcCalendar>("HolidayCalendar");
    calendar->SetDate(DateOf(QDate(2026, 12, 10)));
    const int plain = tw::testing::InkOfDay(*calendar, 25);
    calendar->SetDate(DateOf(QDate(2026, 12, 25)));
    Click("SetHoliday");
    calendar->SetDate(DateOf(QDate(2026, 12, 10)));
    const int bold = tw::testing::InkOfDay(*calendar, 25);
    ASSERT_GT(plain, 0);
    EXPECT_GT(bold, plain);
    EXPECT_EQ(holidays.Days(),
              std::vector<std::int64_t>{static_cast<std::int64_t>(EncodeDate(2026, 12, 25))});
    locale::PinLocale("en_US");
}

TEST_F(WorkCalendarPageTest, TwentyFourSevenChecksEveryDayAndTakesTheHolidays)
{
    tables.AddHoliday(1, EncodeDate(2026, 12, 24));
    Attach(page);
    page.RefreshWorkCalendar();
    page.LoadHolidays();
    Find<controls::TFcCalendar>("HolidayCalendar")->SetViewDate(EncodeDate(2026, 12, 1));
    EXPECT_TRUE(ShownBold(QDate(2026, 12, 24)));

    Click("Create247");
    for (const char* day : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
        EXPECT_TRUE(Find<controls::TFcCheckBox>(day)->Checked()) << day;
    EXPECT_FALSE(Find<controls::TFcCheckBox>("SpecifyWorkingDay")->Checked());
    EXPECT_EQ(Text("WorkingHours"), "24");
    EXPECT_EQ(Text("WorkingHoursPerWeek"), "168");
    EXPECT_FALSE(ShownBold(QDate(2026, 12, 24)));
    EXPECT_TRUE(holidays.Texts().empty());
    EXPECT_EQ(recomputations, 0);
}

TEST_F(WorkCalendarPageTest, TheMainWindowCarriesThePageOnItsWorkCalendarTab)
{
    testing::FreshUser user;
    testing::Recorder recorder;
    TMainScreen window;
    TWorkCalendarPage* inWindow = window.Features().Calendar->Page();
    ASSERT_NE(inWindow, nullptr);
    EXPECT_TRUE(window.TabControl()->widget(TMainScreen::CalendarPage)->isAncestorOf(inWindow));

    // Before the tables are attached the calendar members do nothing.
    window.Features().Calendar->ShowWorkCalendar(0);
    EXPECT_EQ(tables.CalendarTable.recordCount(), 0);

    Attach(*inWindow);
    window.Features().Calendar->FillCalendarResourceList(true);
    window.Features().Calendar->SelectCalendarResource(0);
    window.Features().Calendar->ShowWorkCalendar(0);
    EXPECT_EQ(tables.CalendarTable.recordCount(), 1);
    EXPECT_EQ(inWindow->findChild<controls::TFcGroupBox*>("HoursPanel")->Caption(), "Working hours for all");
    tables.AddHoliday(1, EncodeDate(2026, 12, 24));
    window.Features().Calendar->LoadHolidays();
    EXPECT_EQ(holidays.Texts(), std::vector<std::string>{"12/24/2026"});
}

// What the tab change, the chart's refresh and the poll call: shown per
// resource, the list can be chosen from, and a resource it does not hold
// (none chosen yet on this workstation, or one deleted) leaves the first
// resource's calendar shown and named, not one no resource uses; shown for
// all, the list is the default calendar and cannot be chosen from.
TEST_F(WorkCalendarPageTest, ShownPerResourceTheListCanBeChosenFromAndNamesTheCalendarShown)
{
    testing::FreshUser user;
    testing::Recorder recorder;
    TMainScreen window;
    TWorkCalendarPage* inWindow = window.Features().Calendar->Page();
    ASSERT_NE(inWindow, nullptr);
    Attach(*inWindow);
    tables.AddResource(4, "Keane crew");
    tables.AddResource(6, "Okafor crew");
    auto* list = inWindow->findChild<controls::TFcComboBox*>("ResourceList");
    auto* selection = inWindow->findChild<controls::TFcGroupBox*>("CalendarSelectionPanel");
    auto* hours = inWindow->findChild<controls::TFcGroupBox*>("HoursPanel");
    ASSERT_TRUE(list && selection && hours);

    const struct {
        bool allResources;
        std::int32_t resource;
        const char* chosen;
        const char* caption;
    } cases[] = {
        {true, 0, "Default for all resources", "Working hours for all"},
        {false, 0, "Keane crew", "Working hours for Keane crew"},
        {false, 6, "Okafor crew", "Working hours for Okafor crew"},
        {false, 9, "Keane crew", "Working hours for Keane crew"},
        {true, 0, "Default for all resources", "Working hours for all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        state.WorkCalendarMode = c.allResources ? 0 : 1;
        window.Features().Calendar->ShowCalendarOf(c.allResources, c.resource);
        EXPECT_EQ(list->currentText(), c.chosen);
        EXPECT_EQ(hours->Caption(), c.caption);
        EXPECT_EQ(selection->isEnabled(), !c.allResources);
    }
}

TEST_F(WorkCalendarPageTest, ItsHelpPageGoesIntoTheProgramFolderAndTheContentsLinkToIt)
{
    testing::FreshUser user;
    ASSERT_TRUE(InstallHelpPages(user.ProgramFolder()).isEmpty());
    QFile page(user.ProgramFolder() + "/Work_calendar_tab.htm");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("Create 24 / 7 calendar"));
    QFile contents(user.ProgramFolder() + "/Table_of_contents.htm");
    ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
    EXPECT_TRUE(contents.readAll().contains("href=\"Work_calendar_tab.htm\""));
}

}  // namespace
}  // namespace tw::app
