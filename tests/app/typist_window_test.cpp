// A typist who does not pause: a number the tables cannot hold typed into a
// window's field, Return or Tab straight after and the next keys at once, in
// en_US and in de_DE. The number is refused in words where the window says
// things (its status bar), never in a box the next key would answer; the
// keys typed on land in the refused field, and what is finally stored is
// what the field showed. An hourly rate, a work calendar's hours per day and
// an Insert time length of millions took the window's checks and failed the
// write in a box naming the table's file, or threw through the event loop.
#include "app/features/allfeatures.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/data/fcdbedit.h"
#include "controls/data/fcdbgridmodel.h"
#include "controls/data/fcdbnav.h"
#include "controls/status/fcstatusbar.h"
#include "customers/customerpage.h"
#include "schedule/workcalendartab/unit/workcalendarfeature.h"
#include "schedule/workcalendartab/workcalendarpage.h"
#include "support/modalanswers.h"
#include "support/typedletters.h"
#include "tasks/addtaskform.h"
#include "tasks/unit/timeblocksfeature.h"
#include "pressbutton.h"
#include "querypagefixture.h"
#include "reporttext.h"
#include "samplewindow.h"

#include <QAbstractSpinBox>
#include <QDateTimeEdit>
#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

#include <functional>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace tw::app {
namespace {

class TypistTest : public QueryPageTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* LocaleName() const override { return GetParam(); }
    bool German() const { return std::string(GetParam()) == "de_DE"; }

    void ActivateMainWindow()
    {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "waited for the main window to be active";
    }
    // A click into the field and its text selected, as a user starts to type over it.
    static void ClickInto(QLineEdit* field)
    {
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        ASSERT_TRUE(field->hasFocus()) << field->objectName().toStdString() << " took the click";
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    }
    // Each key to whatever holds the focus as it comes: "\t" is Tab, "\r" Return.
    static void Keys(const std::string& keys)
    {
        for (const char key : keys) {
            QWidget* to = QApplication::focusWidget();
            ASSERT_NE(to, nullptr) << "a key with nowhere to go";
            if (key == '\t')
                QTest::keyClick(to, Qt::Key_Tab);
            else if (key == '\r')
                QTest::keyClick(to, Qt::Key_Return);
            else
                tw::testing::TypeLetters(to, QString(QLatin1Char(key)));
        }
    }
    // A number as the desk writes it: the point of the case becomes a comma in de_DE.
    std::string Desk(std::string number) const
    {
        if (German())
            for (char& c : number)
                if (c == '.')
                    c = ',';
        return number;
    }
    void ExpectNoBox()
    {
        for (const MessageBoxRequest& box : recorder.Boxes)
            ADD_FAILURE() << "a box the next key would answer: " << box.Text.toStdString();
        recorder.Boxes.clear();
    }
    std::string Shared(const char* file) { return window.Session().State.ScheduleFolder + "/" + file; }
};

// The hourly rate typed, Return at once (Done), then the keys of a mended
// rate and Return again: the rate and the total it comes to are stored in
// fields of eleven places before the point.
TEST_P(TypistTest, TheTaskEditorRefusesARateItsTablesCannotHoldAndTakesTheMendedOne)
{
    const std::string tooManyDigits = "The hourly rate cannot be kept: '123456789012' has more than 11 digits "
                                      "before the decimal point";
    const std::string totalTooLarge = "The hourly rate cannot be kept: over the task's hours it comes to a total "
                                      "cost with more than 11 digits before the decimal point";
    const struct {
        const char* name;
        const char* resource;  // each its own: the second at the first's time would clash
        std::string length;  // in hours: one, not to run into Ann's next task
        std::string typed;
        std::string refusal;
        std::string stored;  // the mended rate 47.50 and its total
    } cases[] = {
        {"twelve digits", "Ann", "1", "123456789012", tooManyDigits, "|47.50|47.50\n"},
        {"eleven digits, the total twelve over two hours", "Bob", "2", "99999999999", totalTooLarge,
         "|47.50|95.00\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tasks::TAddTask* editor = OpenEditorOnKitchen(c.resource);
        ASSERT_FALSE(HasFatalFailure());
        const auto guard = ClosedWhenLeft(editor);
        const std::string before = testing::DbfRecords(Shared("ICharts.DBF"), {"DESC", "COST", "TCOST"});
        auto* length = editor->findChild<QLineEdit*>("TaskLength");
        auto* rate = editor->findChild<QLineEdit*>("HourlyRate");
        ClickInto(length);
        Keys(c.length + "\t");
        ClickInto(rate);
        Keys(c.typed + "\r");
        ExpectNoBox();
        ASSERT_TRUE(editor->isVisible()) << "Done took a rate its tables cannot hold";
        EXPECT_EQ(editor->findChild<controls::TFcStatusBar*>("StatusBar")->PanelText(0).toStdString(), c.refusal);
        EXPECT_EQ(rate->text().toStdString(), c.typed) << "the refused rate stays whole to be mended";
        EXPECT_TRUE(controls::MarkedUnsaved(rate));
        EXPECT_EQ(testing::DbfRecords(Shared("ICharts.DBF"), {"DESC", "COST", "TCOST"}), before)
            << "nothing written";
        // Typed on at once: the keys go to the refused rate, over its text.
        Keys(Desk("47.5") + "\r");
        ExpectNoBox();
        EXPECT_FALSE(editor->isVisible()) << "the mended rate was refused: "
                                          << editor->findChild<controls::TFcStatusBar*>("StatusBar")
                                                 ->PanelText(0)
                                                 .toStdString();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return testing::DbfRecords(Shared("ICharts.DBF"), {"DESC", "COST", "TCOST"}).find(c.stored)
                    != std::string::npos;
            },
            5000))
            << "waited for the mended rate and its total in the shared schedule:\n"
            << testing::DbfRecords(Shared("ICharts.DBF"), {"DESC", "COST", "TCOST"});
    }
}

// Hours per day typed over the calculated ones, Tab at once and Save: hours
// the calendar's table cannot hold are refused in the status bar and stay
// typed in their field, which has the keys; mended, they are saved.
TEST_P(TypistTest, TheWorkCalendarRefusesHoursItsTableCannotHoldAndTakesTheMendedOnes)
{
    ActivateMainWindow();
    testing::ClickTab(window, TMainScreen::CalendarPage);
    TWorkCalendarPage* page = window.Features().Calendar->Page();
    auto* override = page->findChild<controls::TFcCheckBox*>("Override");
    QTest::mouseClick(override, Qt::LeftButton, {}, override->rect().center());
    auto* hours = page->findChild<QLineEdit*>("WorkingHours");
    ASSERT_FALSE(hours->isReadOnly());
    const std::string calendar = window.Session().State.ScheduleFolder + "/calendar.DBF";
    const std::string before = testing::DbfRecords(calendar, {"CREWID", "OVERRIDE", "THOURSDY"});
    ClickInto(hours);
    Keys("123456789012345\t");
    testing::PressButton(page->findChild<controls::TFcBitBtn*>("CalendarOk"));
    ExpectNoBox();
    EXPECT_EQ(window.StatusText(0).toStdString(),
              "The working hours per day cannot be kept: '123456789012345' has more than 11 digits before the "
              "decimal point");
    EXPECT_EQ(hours->text().toStdString(), "123456789012345");
    EXPECT_TRUE(hours->hasFocus()) << "the refused hours have the keys";
    EXPECT_EQ(testing::DbfRecords(calendar, {"CREWID", "OVERRIDE", "THOURSDY"}), before) << "nothing written";
    Keys(Desk("7.5") + "\t");
    testing::PressButton(page->findChild<controls::TFcBitBtn*>("CalendarOk"));
    ExpectNoBox();
    EXPECT_EQ(window.StatusText(1).toStdString(), "Work calendar saved");
    EXPECT_NE(testing::DbfRecords(calendar, {"CREWID", "OVERRIDE", "THOURSDY"}).find("0.00|1.00|7.50\n"),
              std::string::npos)
        << testing::DbfRecords(calendar, {"CREWID", "OVERRIDE", "THOURSDY"});
}

// Insert time and Remove time with a length that ends past every date a
// task can take, Return at once: refused in the dialog's status bar, the
// dialog open, no task moved (a length of millions of months counted for
// seconds and threw through the event loop); a length typed on at once goes
// to the refused field and is the one taken.
TEST_P(TypistTest, TheTimeBlockDialogsRefuseABlockEndingPastTheLastTaskDate)
{
    ActivateMainWindow();
    testing::ClickTab(window, TMainScreen::SchedulePage);
    auto* visualize = window.Features().Visualize->Page();
    const struct {
        const char* name;
        controls::TFcBitBtn* button;
        QDialog* dialog;
        const char* unit;
        const char* typed;
    } cases[] = {
        {"Insert time, months", visualize->InsertSpace(), window.Features().TimeBlocks->InsertSlot(),
         "PeriodMonths", "99999999"},
        {"Insert time, hours", visualize->InsertSpace(), window.Features().TimeBlocks->InsertSlot(), "PeriodHours",
         "2000000"},
        {"Remove time, weeks", visualize->RemoveSpace(), window.Features().TimeBlocks->RemoveSlot(), "PeriodWeeks",
         "5000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = testing::DbfRecords(Shared("ICharts.DBF"), {"DESC", "SD", "ED"});
        std::string refused, lengthAfter, tasksAfter;
        bool stayed = false;
        tw::testing::ModalAnswers answer(c.name, [&](QWidget* modal) {
            if (modal != c.dialog)
                return;
            auto* unit = c.dialog->findChild<controls::TFcRadioButton*>(QLatin1String(c.unit));
            QTest::mouseClick(unit, Qt::LeftButton, {}, unit->rect().center());
            auto* length = c.dialog->findChild<QLineEdit*>("SlotLength");
            ClickInto(length);
            Keys(std::string(c.typed) + "\r");
            stayed = c.dialog->isVisible();
            refused = c.dialog->findChild<controls::TFcStatusBar*>()->PanelText(0).toStdString();
            lengthAfter = length->text().toStdString();
            tasksAfter = testing::DbfRecords(Shared("ICharts.DBF"), {"DESC", "SD", "ED"});
            if (stayed)
                Keys("1\r");
        });
        testing::PressButton(c.button);
        EXPECT_EQ(answer.Answers(), 1);
        ExpectNoBox();
        EXPECT_TRUE(stayed) << "the dialog closed on the refused length";
        EXPECT_EQ(refused, "'" + std::string(c.typed) + "' is too long: the block of time must end by "
                               + (German() ? "31.12.2099" : "12/31/2099") + ", the last date a task can take");
        EXPECT_EQ(lengthAfter, c.typed);
        EXPECT_EQ(tasksAfter, before) << "a task moved";
        EXPECT_FALSE(c.dialog->isVisible()) << "the length typed on at once was refused: "
                                            << c.dialog->findChild<controls::TFcStatusBar*>()->PanelText(0).toStdString();
        if (c.dialog == window.Features().TimeBlocks->InsertSlot()) {
            // A block from the dialog's start, after every task of the schedule.
            EXPECT_EQ(
                window.StatusText(0).toStdString().rfind("Nothing was pushed back: no task of Ann runs at or after", 0),
                0u)
                << window.StatusText(0).toStdString();
        }
    }
}

// A rate typed into the resources grid's cell, Return at once, then the
// keys of a mended rate and Return: the refused rate is said in the status
// bar and stays in the cell's editor, which has the keys.
TEST_P(TypistTest, TheResourcesGridRefusesARateItsFieldCannotHoldAndTakesTheMendedOne)
{
    ActivateMainWindow();
    QTableView* crews = Find<QTableView>("CrewsGrid");
    ClickRow(crews, "Ann");
    const QModelIndex cell = crews->model()->index(crews->currentIndex().row(), 1);
    QTest::mouseClick(crews->viewport(), Qt::LeftButton, {}, crews->visualRect(cell).center());
    QTest::keyClick(crews, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(crews->indexWidget(cell));
    ASSERT_NE(editor, nullptr) << "F2 opened the rate's editor";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    const QStringList nameAndRate{QStringLiteral("DESC"), QStringLiteral("RATE")};
    const std::string before = testing::DbfRecords(window.Session().Data().CrewsTable.path(), nameAndRate);
    Keys("123456789012\r");
    QCoreApplication::processEvents();  // the editor hands its text over once the key is done
    ExpectNoBox();
    EXPECT_EQ(window.StatusText(0).toStdString(),
              "Not saved: The resource's hourly rate cannot be kept: '123456789012' has more than 11 digits before "
              "the decimal point. Esc shows the saved text.");
    EXPECT_EQ(testing::DbfRecords(window.Session().Data().CrewsTable.path(), nameAndRate), before)
        << "nothing written";
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the refused rate's editor has the keys";
    EXPECT_EQ(editor->text().toStdString(), "123456789012");
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    Keys(Desk("47.5") + "\r");
    QCoreApplication::processEvents();
    ExpectNoBox();
    const std::string stored = testing::DbfRecords(window.Session().Data().CrewsTable.path(), nameAndRate);
    EXPECT_NE(stored.find("Ann|47.50\n"), std::string::npos) << stored;
}

// A rate typed as the desk groups a number ("1.234,5" in de_DE, "1,234.5"
// in en_US): both read as no number and were refused, so a rate could not be
// typed as an invoice writes it. Grouped the other way it is still refused
// in words, nothing is written and the keys typed on go to the refused rate;
// the desk's grouping typed on at once is the rate stored.
TEST_P(TypistTest, ARateGroupedAsTheDeskGroupsNumbersIsTheRateStored)
{
    const std::string desk = German() ? "1.234,5" : "1,234.5";
    const std::string otherWay = German() ? "1,234.5" : "1.234,5";
    QTableView* crews = Find<QTableView>("CrewsGrid");
    tasks::TAddTask* editor = nullptr;
    const struct {
        const char* name;
        std::function<QLineEdit*()> open;  // the rate's field, its text selected
        std::function<std::string()> said;
        std::string refusal;
        std::string table;
        QStringList fields;
        std::string stored;
    } cases[] = {
        {"the task editor's rate",
         [&]() -> QLineEdit* {
             editor = OpenEditorOnKitchen("Ann");
             auto* length = editor->findChild<QLineEdit*>("TaskLength");
             ClickInto(length);
             Keys("1\t");
             auto* rate = editor->findChild<QLineEdit*>("HourlyRate");
             ClickInto(rate);
             return rate;
         },
         [&] { return editor->findChild<controls::TFcStatusBar*>("StatusBar")->PanelText(0).toStdString(); },
         "Enter task hourly rate", Shared("ICharts.DBF"), {"DESC", "COST", "TCOST"}, "|1234.50|1234.50\n"},
        {"the resources grid's rate",
         [&]() -> QLineEdit* {
             ActivateMainWindow();
             ClickRow(crews, "Ann");
             const QModelIndex cell = crews->model()->index(crews->currentIndex().row(), 1);
             QTest::mouseClick(crews->viewport(), Qt::LeftButton, {}, crews->visualRect(cell).center());
             QTest::keyClick(crews, Qt::Key_F2);
             auto* rate = qobject_cast<QLineEdit*>(crews->indexWidget(cell));
             if (rate)
                 QTest::keyClick(rate, Qt::Key_A, Qt::ControlModifier);
             return rate;
         },
         [&] { return window.StatusText(0).toStdString(); },
         "Not saved: Enter resource hourly rate. Esc shows the saved text.",
         window.Session().Data().CrewsTable.path(), {"DESC", "RATE"}, "Ann|1234.50\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = testing::DbfRecords(c.table, c.fields);
        QLineEdit* rate = c.open();
        ASSERT_NE(rate, nullptr) << "the rate's field opened";
        const auto guard = qScopeGuard([&] {
            if (editor && editor->isVisible())
                static_cast<QDialog*>(editor)->reject();
        });
        Keys(otherWay + "\r");
        QCoreApplication::processEvents();  // a grid's editor hands its text over once the key is done
        ExpectNoBox();
        EXPECT_EQ(c.said(), c.refusal);
        EXPECT_EQ(testing::DbfRecords(c.table, c.fields), before) << "nothing written";
        rate = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(rate, nullptr) << "the refused rate has the keys";
        EXPECT_EQ(rate->text().toStdString(), otherWay);
        QTest::keyClick(rate, Qt::Key_A, Qt::ControlModifier);
        Keys(desk + "\r");
        QCoreApplication::processEvents();
        ExpectNoBox();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return testing::DbfRecords(c.table, c.fields).find(c.stored) != std::string::npos; }, 5000))
            << "waited for " << desk << " stored:\n" << testing::DbfRecords(c.table, c.fields) << c.said();
    }
}

// A length in hours past the most a task lasts, typed without a pause: it
// became "1" as the fifth key came, the sixth made it "10", and Done stored
// ten hours without a word. It stays as typed, is said at once and refused at
// Done; the keys typed on go to it and the mended length is the one stored.
TEST_P(TypistTest, ALengthPastTheMostATaskLastsStaysTypedAndIsRefusedInWords)
{
    tasks::TAddTask* editor = OpenEditorOnKitchen("Bob");
    ASSERT_FALSE(HasFatalFailure());
    const auto guard = ClosedWhenLeft(editor);
    const std::string refusal = "A task lasts at most 19200 working hours: enter a shorter length";
    auto* bar = editor->findChild<controls::TFcStatusBar*>("StatusBar");
    auto* hoursButton = editor->findChild<controls::TFcRadioButton*>("PeriodPanel0");
    QTest::mouseClick(hoursButton, Qt::LeftButton, {}, hoursButton->rect().center());
    auto* length = editor->findChild<QLineEdit*>("TaskLength");
    const std::string before = testing::DbfRecords(Shared("ICharts.DBF"), {"DESC", "HOURS"});
    ClickInto(length);
    Keys("200000\t");
    EXPECT_EQ(length->text().toStdString(), "200000") << "the length typed is the length shown";
    EXPECT_EQ(bar->PanelText(0).toStdString(), refusal) << "said as it was typed";
    ClickInto(length);
    Keys("200000\r");
    ExpectNoBox();
    ASSERT_TRUE(editor->isVisible()) << "Done took a length past the most a task lasts";
    EXPECT_EQ(bar->PanelText(0).toStdString(), refusal);
    EXPECT_TRUE(controls::MarkedUnsaved(length));
    EXPECT_EQ(testing::DbfRecords(Shared("ICharts.DBF"), {"DESC", "HOURS"}), before) << "nothing written";
    Keys(Desk("1.5") + "\r");
    ExpectNoBox();
    EXPECT_FALSE(editor->isVisible()) << bar->PanelText(0).toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return testing::DbfRecords(Shared("ICharts.DBF"), {"DESC", "HOURS"}).find("Kitchen task 4|1.50\n")
                != std::string::npos;
        },
        5000))
        << "waited for the mended length in the shared schedule:\n"
        << testing::DbfRecords(Shared("ICharts.DBF"), {"DESC", "HOURS"});
}

// A weekly series' count typed over the proposed one, Return at once: a
// letter in it was read as 0 and two occurrences were made without a word;
// a count past what the table holds failed the write in a box naming its
// file. Both are refused in the status bar before the series' question, and
// the count typed on at once is the number of occurrences made.
TEST_P(TypistTest, ARepeatCountThatIsNoCountIsRefusedInWordsAndTheOneTypedOnIsMade)
{
    const struct {
        const char* name;
        const char* resource;
        const char* typed;
    } cases[] = {
        {"a letter in the count", "Ann", "5x"},
        {"more weeks than a weekly series has", "Bob", "99999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tasks::TAddTask* editor = OpenEditorOnKitchen(c.resource);
        ASSERT_FALSE(HasFatalFailure());
        const auto guard = ClosedWhenLeft(editor);
        auto* weekly = editor->findChild<QWidget*>(QStringLiteral("RepeatPeriod2"));
        QTest::mouseClick(weekly, Qt::LeftButton, {}, QPoint(6, weekly->height() / 2));
        auto* count = editor->findChild<QLineEdit*>("RepeatRep");
        const std::string before = testing::DbfRecords(Shared("ICharts.DBF"), {"DESC"});
        int questions = 0;
        tw::testing::ModalAnswers answers("the series' question", [&](QWidget* modal) {
            ++questions;
            static_cast<QDialog*>(modal)->reject();
        });
        ClickInto(count);
        Keys(std::string(c.typed) + "\r");
        ExpectNoBox();
        EXPECT_EQ(questions, 0) << "asked about the series before the refusal";
        ASSERT_TRUE(editor->isVisible()) << "Done made a series of a count nobody typed";
        EXPECT_EQ(editor->findChild<controls::TFcStatusBar*>("StatusBar")->PanelText(0).toStdString(),
                  "'" + std::string(c.typed)
                      + "' is not a number of occurrences this repeat can make: enter a whole number up to 52");
        EXPECT_EQ(count->text().toStdString(), c.typed);
        EXPECT_TRUE(controls::MarkedUnsaved(count));
        EXPECT_EQ(testing::DbfRecords(Shared("ICharts.DBF"), {"DESC"}), before) << "nothing written";
        Keys("3\r");
        answers.Stop();
        ExpectNoBox();
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(questions, 1) << "the series' question, once the count was taken";
        const std::string made = testing::DbfRecords(Shared("ICharts.DBF"), {"DESC"});
        EXPECT_NE(made.find(" 3\n"), std::string::npos) << "three occurrences:\n" << made;
        EXPECT_EQ(made.find(" 4\n"), std::string::npos) << "three occurrences:\n" << made;
    }
}

// "Łukasz" typed into First name on Customer details (the table's code page
// has no "Ł") and at once whatever leaves the customer: a new customer, the
// next one, another page. Nothing is left and nothing is added: the page stays
// on its customer, the name in its field marked "Not saved", the reason said
// in the status bar without a box, and the keys typed next mend it there. (A
// page turn read the record anew and put the stored name back over the typed
// one without a word.)
TEST_P(TypistTest, ARefusedNameHoldsOffANewCustomerTheNextOneAndAnotherPage)
{
    examples::AddSampleTask(window, bob, {"Brook", "Garage", "Lay floor", Day(9, 10), 1});
    ActivateMainWindow();
    testing::ClickTab(window, TMainScreen::CustomerTabPage);
    TCustomerPage* details = window.Features().Customers->Page();
    auto* navigator = details->findChild<controls::TFcDBNavigator*>("CustomerNavigator2");
    ASSERT_NE(navigator, nullptr);
    QLineEdit* first = details->Edit("DBEdit31");
    const std::string table = window.Session().Data().CustomersTable.path();
    const QStringList names{QStringLiteral("LAST"), QStringLiteral("FIRST")};
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
    const auto focusKey = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        return [key, modifiers] { QTest::keyClick(QApplication::focusWidget(), key, modifiers); };
    };
    const struct {
        const char* name;
        std::function<void()> leave;
    } cases[] = {
        {"Ctrl+N", focusKey(Qt::Key_N, Qt::ControlModifier)},
        {"the navigator's +", [&] { click(navigator->Button(controls::nbInsert)); }},
        {"the navigator's Next",
         [&] {
             ASSERT_TRUE(navigator->Button(controls::nbNext)->isEnabled()) << "Next leads to another customer";
             click(navigator->Button(controls::nbNext));
         }},
        {"Page Down", focusKey(Qt::Key_PageDown, Qt::NoModifier)},
        {"Ctrl+Tab", focusKey(Qt::Key_Tab, Qt::ControlModifier)},
        {"Tab, then Ctrl+Tab from the next field",
         [&] {
             focusKey(Qt::Key_Tab, Qt::NoModifier)();
             focusKey(Qt::Key_Tab, Qt::ControlModifier)();
         }},
        {"Ctrl+Shift+Tab", focusKey(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier)},
        {"the Add / Edit / Query tab clicked", [&] { testing::ClickTab(window, TMainScreen::SelectPage); }},
    };
    // From the first customer, so that Next has one to go to.
    click(navigator->Button(controls::nbFirst));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Boxes.clear();
        const std::string before = testing::DbfRecords(table, names);
        const QString last = details->Edit("DBEdit1")->text();
        const QString stored = first->text();
        ClickInto(first);
        tw::testing::TypeLetters(first, QStringLiteral("Łukasz"));
        window.SetStatusText(0, QString());
        c.leave();
        ExpectNoBox();
        EXPECT_EQ(window.TabControl()->currentIndex(), static_cast<int>(TMainScreen::CustomerTabPage))
            << "the page turned";
        EXPECT_EQ(details->Edit("DBEdit1")->text(), last) << "another customer shown";
        EXPECT_EQ(QApplication::focusWidget(), first) << "the refused name has the keys";
        EXPECT_EQ(first->text(), QStringLiteral("Łukasz"));
        EXPECT_TRUE(controls::MarkedUnsaved(first));
        EXPECT_TRUE(window.StatusText(0).startsWith(QStringLiteral("Not saved: "))
                    && window.StatusText(0).contains(QStringLiteral("\"First name\"")))
            << window.StatusText(0).toStdString();
        EXPECT_EQ(testing::DbfRecords(table, names), before) << "written, or a customer added";
        // Typed on at once: the mended name is the customer's own.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        Keys("Lukasz\t");
        details->FlushEdits();
        ExpectNoBox();
        EXPECT_FALSE(controls::MarkedUnsaved(first));
        const std::string after = testing::DbfRecords(table, names);
        EXPECT_NE(after.find(last.toStdString() + "|Lukasz\n"), std::string::npos) << after;
        // The stored name back for the next case.
        ClickInto(first);
        if (stored.isEmpty())
            QTest::keyClick(first, Qt::Key_Delete);
        Keys(stored.toStdString() + "\t");
        details->FlushEdits();
        ASSERT_EQ(testing::DbfRecords(table, names), before);
    }
}

// The company's name refused on My company ("Ł" again) and another page
// asked for at once, from the name or from the field the Tab went on to: the
// page stays, the name in its field marked "Not saved" with the keys, the
// reason said without a box; the name typed on is the one stored.
TEST_P(TypistTest, ARefusedCompanyNameHoldsOffAnotherPage)
{
    ActivateMainWindow();
    testing::ClickTab(window, TMainScreen::MyCompanyPage);
    auto* name = window.findChild<QLineEdit*>(QStringLiteral("CompanyName"));
    ASSERT_NE(name, nullptr);
    const std::string path = window.Session().Data().MyCompanyTable.path();
    const QStringList fields{QStringLiteral("MYCOMPY")};
    const struct {
        const char* name;
        const char* before;  // typed between the name and Ctrl+Tab
        const char* mended;
    } cases[] = {
        {"Ctrl+Tab from the name", "", "Lodz Tiling"},
        {"Ctrl+Tab from the next field", "\t", "Lodz Paving"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Boxes.clear();
        const std::string before = testing::DbfRecords(path, fields);
        ClickInto(name);
        tw::testing::TypeLetters(name, QStringLiteral("Łódź Tiling"));
        Keys(c.before);
        window.SetStatusText(0, QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        ExpectNoBox();
        EXPECT_EQ(window.TabControl()->currentIndex(), static_cast<int>(TMainScreen::MyCompanyPage))
            << "the page turned";
        EXPECT_EQ(QApplication::focusWidget(), name) << "the refused name has the keys";
        EXPECT_EQ(name->text(), QStringLiteral("Łódź Tiling"));
        EXPECT_TRUE(controls::MarkedUnsaved(name));
        EXPECT_TRUE(window.StatusText(0).startsWith(QStringLiteral("Not saved: ")))
            << window.StatusText(0).toStdString();
        EXPECT_EQ(testing::DbfRecords(path, fields), before) << "written";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        Keys(std::string(c.mended) + "\t");
        ExpectNoBox();
        EXPECT_FALSE(controls::MarkedUnsaved(name));
        EXPECT_EQ(testing::DbfRecords(path, fields), std::string(c.mended) + "\n");
    }
}

// A name refused as the user tabbed on ("Ł", which the table's code page
// lacks), then at once: a click back into it, the name mended, and whatever
// leaves the record without leaving the field first (a navigator button, a
// key, another page). The mended name is the one written and the move is
// made: the refusal was said for the text the user has since typed over, and
// counted still as shown, it held the page with the old reason or without a
// word, and the mended name was never written.
TEST_P(TypistTest, ANameMendedAfterItsRefusalIsWrittenByWhatLeavesTheRecord)
{
    examples::AddSampleTask(window, bob, {"Brook", "Garage", "Lay floor", Day(9, 10), 1});
    ActivateMainWindow();
    TCustomerPage* details = window.Features().Customers->Page();
    auto* navigator = details->findChild<controls::TFcDBNavigator*>("CustomerNavigator2");
    ASSERT_NE(navigator, nullptr);
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers) {
        return [k, modifiers] { QTest::keyClick(QApplication::focusWidget(), k, modifiers); };
    };
    const QStringList customerNames{QStringLiteral("LAST"), QStringLiteral("FIRST")};
    const struct {
        const char* name;
        int page;
        const char* field;  // made with its page
        db::Table* table;
        QStringList fields;
        QString refused;
        const char* mended;
        std::function<void()> leave;
        int pageAfter;  // the page shown once the record is left
        bool moves;     // to another customer
    } cases[] = {
        {"a customer's first name, the navigator's Next", TMainScreen::CustomerTabPage, "DBEdit31",
         &window.Session().Data().CustomersTable, customerNames, QStringLiteral("Łukasz"), "Lukasz",
         [&] { click(navigator->Button(controls::nbNext)); }, TMainScreen::CustomerTabPage, true},
        {"a customer's first name, Page Down", TMainScreen::CustomerTabPage, "DBEdit31",
         &window.Session().Data().CustomersTable, customerNames, QStringLiteral("Łukasz"), "Lukas",
         key(Qt::Key_PageDown, Qt::NoModifier), TMainScreen::CustomerTabPage, true},
        {"a customer's first name, Ctrl+Tab", TMainScreen::CustomerTabPage, "DBEdit31",
         &window.Session().Data().CustomersTable, customerNames, QStringLiteral("Łukasz"), "Luke",
         key(Qt::Key_Tab, Qt::ControlModifier), TMainScreen::CustomerTabPage + 1, false},
        {"the company's name, Ctrl+Tab", TMainScreen::MyCompanyPage, "CompanyName",
         &window.Session().Data().MyCompanyTable, {QStringLiteral("MYCOMPY")},
         QStringLiteral("Łódź Tiling"),
         "Lodz Tiling", key(Qt::Key_Tab, Qt::ControlModifier), TMainScreen::MyCompanyPage + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Boxes.clear();
        testing::ClickTab(window, c.page);
        if (c.page == TMainScreen::CustomerTabPage)
            click(navigator->Button(controls::nbFirst));
        auto* field = window.findChild<QLineEdit*>(QLatin1String(c.field));
        ASSERT_NE(field, nullptr);
        const std::string path = c.table->path();
        db::Table& customers = window.Session().Data().CustomersTable;
        const std::uint32_t customer = customers.recNo();
        const std::string lastName = details->Edit("DBEdit1")->text().toStdString();
        ClickInto(field);
        tw::testing::TypeLetters(field, c.refused);
        Keys("\t");
        ASSERT_TRUE(controls::MarkedUnsaved(field)) << "the name was refused as the Tab left it";
        ASSERT_TRUE(window.StatusText(0).startsWith(QStringLiteral("Not saved: ")))
            << window.StatusText(0).toStdString();
        ClickInto(field);
        Keys(c.mended);
        c.leave();
        ExpectNoBox();
        EXPECT_FALSE(window.StatusText(0).startsWith(QStringLiteral("Not saved: ")))
            << "an old refusal said of the mended name: " << window.StatusText(0).toStdString();
        EXPECT_FALSE(controls::MarkedUnsaved(field));
        EXPECT_EQ(window.TabControl()->currentIndex(), c.pageAfter) << "held where the name was mended";
        if (c.page == TMainScreen::CustomerTabPage) {
            const std::string stored = testing::DbfRecords(path, c.fields);
            EXPECT_NE(stored.find(lastName + "|" + c.mended + "\n"), std::string::npos) << stored;
            EXPECT_EQ(customers.recNo() != customer, c.moves)
                << "the move was not made, or one made that was not asked for";
        } else {
            EXPECT_EQ(testing::DbfRecords(path, c.fields), std::string(c.mended) + "\n");
        }
    }
}

// A text the jobs or resources grid refuses (a job's name with "Ł", a rate
// of twelve digits) typed into a cell and at once a key that leaves its row:
// Ctrl+N (a new row) or Down (the next one). The text is written into no row,
// and stays typed in its cell marked "Not saved" with the reason on the
// status bar. Down is held off: the refused cell's editor has the keys again.
// Ctrl+N adds the row, and the name typed on is the new row's own (the page
// called the user back to the refused cell, the grid was not read again, and
// the name went into the refused row).
TEST_P(TypistTest, ATextAGridRefusesIsWrittenIntoNoOtherRow)
{
    // A table's lines, sorted.
    const auto sorted = [](const std::string& lines) {
        std::vector<std::string> all;
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        std::sort(all.begin(), all.end());
        return all;
    };
    ActivateMainWindow();
    ClickRow(Find<QTableView>("CustomerGrid"), "Ames");
    const struct {
        const char* name;
        const char* grid;
        const char* row;       // the refused row, by its name
        int column;
        QString typed;
        const char* refusal;   // the status bar's words begin so
        db::Table* table;
        QStringList fields;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool held;             // the refused cell's editor has the keys again
        const char* typedOn;   // into whatever has the keys then
        std::string added;     // the record the keys typed on add ("": none)
    } cases[] = {
        {"a rate, Ctrl+N", "CrewsGrid", "Ann", 1, QStringLiteral("123456789012"),
         "Not saved: The resource's hourly rate", &window.Session().Data().CrewsTable, {"DESC", "RATE"},
         Qt::Key_N, Qt::ControlModifier, false, "Cyd\r", "Cyd|0.00\n"},
        {"a rate, Down", "CrewsGrid", "Ann", 1, QStringLiteral("123456789012"),
         "Not saved: The resource's hourly rate", &window.Session().Data().CrewsTable, {"DESC", "RATE"},
         Qt::Key_Down, Qt::NoModifier, true, "", ""},
        {"a job's name, Ctrl+N", "JobsGrid", "Kitchen", 0, QStringLiteral("Łukasz yard"),
         "Not saved: The job's name", &window.Session().Data().JobsTable, {"DESC", "CUSTNAME"},
         Qt::Key_N, Qt::ControlModifier, false, "Yard lights\r", "Yard lights|Ames\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Boxes.clear();
        QTableView* grid = Find<QTableView>(c.grid);
        const std::string path = c.table->path();
        const std::string before = testing::DbfRecords(path, c.fields);
        ClickRow(grid, c.row);
        auto* rows = qobject_cast<controls::TFcDBGridModel*>(grid->model());
        ASSERT_NE(rows, nullptr);
        // The refused row by its record: a new row may come before it.
        const std::uint32_t record = rows->RecNoOf(grid->currentIndex().row());
        const auto refusedCell = [&] { return rows->index(rows->RowOf(record), c.column); };
        const QModelIndex cell = refusedCell();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
        ASSERT_NE(editor, nullptr) << "F2 opened the cell's editor";
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        tw::testing::TypeLetters(editor, c.typed);
        QTest::keyClick(editor, c.key, c.modifiers);
        // What the event loop runs before the next key comes: the closed editor let go.
        QTest::qWait(0);
        ExpectNoBox();
        EXPECT_TRUE(window.StatusText(0).startsWith(QLatin1String(c.refusal))) << window.StatusText(0).toStdString();
        const std::string meanwhile = testing::DbfRecords(path, c.fields);
        EXPECT_EQ(meanwhile.find(c.typed.toStdString()), std::string::npos) << "written:\n" << meanwhile;
        const std::vector<std::string> now = sorted(meanwhile), was = sorted(before);
        EXPECT_TRUE(std::includes(now.begin(), now.end(), was.begin(), was.end()))
            << "another row changed:\n" << meanwhile;
        const QModelIndex refused = refusedCell();
        EXPECT_TRUE(refused.data(controls::kCellUnsavedRole).toBool()) << "the typed text kept, marked";
        EXPECT_EQ(refused.data(Qt::EditRole).toString(), c.typed);
        QWidget* cellEditor = grid->indexWidget(refused);
        EXPECT_EQ(cellEditor != nullptr && QApplication::focusWidget() == cellEditor, c.held)
            << "the keys with " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                 : "nothing");
        Keys(c.typedOn);
        QTest::qWait(0);
        ExpectNoBox();
        const std::string after = testing::DbfRecords(path, c.fields);
        const std::string expected = before + c.added;
        EXPECT_EQ(sorted(after), sorted(expected)) << "only the row typed on added, no other row changed";
        // Escape on the refused cell shows the stored text again for the next case.
        if (!c.held) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(refused).center());
            ASSERT_EQ(grid->currentIndex(), refused);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::qWait(0);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, TypistTest, ::testing::Values("en_US", "de_DE"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 2);
                         });

}  // namespace
}  // namespace tw::app
