// Typing into a date or time picker: the text typed over the picker's text
// is read as the program reads dates and times once Enter or the focus ends
// the typing; the steps of the arrow keys count at once.
#include "support/countedbeeps.h"
#include "widgets/typedpicker.h"
#include "support/retypepicker.h"

#include "controls/data/fcdbedit.h"
#include "controls/edits/fcentrybeep.h"
#include "platform/datetime/localetexts.h"
#include "../controls/testapplication.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <cstring>

namespace tw::widgets {
namespace {

class TypedPickerTest : public ::testing::Test {
protected:
    TypedPickerTest() { locale::PinLocale("en_US"); }

    template <typename Picker>
    void Type(Picker& picker, const char* text, Qt::Key end)
    {
        picker.template findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(&picker, QString::fromLatin1(text));
        if (end == Qt::Key_unknown) {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(&picker, &out);
        } else {
            QTest::keyClick(&picker, end);
        }
    }

    controls::testing::ApplicationInUse application;
    int changes = 0;
};

TEST_F(TypedPickerTest, ATypedTimeCountsOnceTypedInFull)
{
    QTimeEdit picker;
    picker.setDisplayFormat(QStringLiteral("h:mm AP"));
    picker.setTime(QTime(10, 0));
    TypedPicker::Watch(&picker, [this] { ++changes; });
    const struct {
        const char* Typed;
        Qt::Key End;  // Qt::Key_unknown: the focus leaves
        QTime Time;
        int Changes;
        bool Kept;  // refused: the text stays as typed
    } cases[] = {
        {"7:00 AM", Qt::Key_Return, QTime(7, 0), 1, false},
        {"7:00 AM", Qt::Key_Tab, QTime(7, 0), 0, false},
        {"4:45 pm", Qt::Key_unknown, QTime(16, 45), 1, false},
        {"18:30", Qt::Key_Return, QTime(18, 30), 1, false},
        {"7:75", Qt::Key_Return, QTime(18, 30), 0, true},
        {"half past", Qt::Key_Tab, QTime(18, 30), 0, true},
        {"8:00 AM", Qt::Key_Escape, QTime(18, 30), 0, false},
    };
    for (const auto& c : cases) {
        changes = 0;
        Type(picker, c.Typed, c.End);
        EXPECT_EQ(picker.time(), c.Time) << c.Typed;
        EXPECT_EQ(changes, c.Changes) << c.Typed;
        EXPECT_EQ(picker.findChild<QLineEdit*>()->text(),
                  c.Kept ? QString::fromLatin1(c.Typed) : QLocale().toString(c.Time, picker.displayFormat()))
            << c.Typed;
    }

    // A step of the arrows counts at once: the hour, where the cursor stands.
    changes = 0;
    picker.findChild<QLineEdit*>()->setCursorPosition(0);
    picker.stepUp();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picker.time(), QTime(19, 30));
}

TEST_F(TypedPickerTest, ATypedDateIsReadInTheShortDateOrder)
{
    QDateEdit picker;
    picker.setDisplayFormat(QString::fromStdString(locale::QtShortDatePattern()));
    picker.setDate(QDate(2026, 12, 7));
    TypedPicker::Watch(&picker, [this] { ++changes; });
    Type(picker, "12/24/2026", Qt::Key_Return);
    EXPECT_EQ(picker.date(), QDate(2026, 12, 24));
    EXPECT_EQ(changes, 1);
    Type(picker, "24/12/2026", Qt::Key_Return);
    EXPECT_EQ(picker.date(), QDate(2026, 12, 24));
    EXPECT_EQ(changes, 1);
}

// A picker watched shows dates and times as the locale writes them, whatever
// form its window was designed with, and reads them back typed in that form
// key by key over the whole text, or pasted there (Ctrl+V or the field's
// menu); a date that does
// not exist is refused as a whole with a beep and a word, never moved to a
// day that does. A pasted date was the spin box's alone, dropped without a
// word or taken in part.
TEST_F(TypedPickerTest, DatesAndTimesAreTypedInTheFormTheLocaleShows)
{
    tw::testing::CountedBeeps beeps;
    const struct {
        const char* Locale;
        bool Time;           // the time picker, else the date picker
        const char* Before;  // the text shown before typing
        const char* Typed;
        const char* After;  // the text shown after Tab
        bool Beep;
        tw::testing::Entry Entry = tw::testing::Entry::Typed;
    } cases[] = {
        {"en_US", false, "12/24/2026", "1/5/2027", "1/5/2027", false},
        {"en_US", false, "12/24/2026", "2/31/2027", "2/31/2027", true},
        {"en_US", false, "12/24/2026", "12/9/26", "12/9/2026", false},
        {"en_US", true, "4:30 PM", "7:15 am", "7:15 AM", false},
        {"en_US", true, "4:30 PM", "7:75", "7:75", true},
        {"de_DE", false, "24.12.2026", "5.1.2027", "05.01.2027", false},
        {"de_DE", false, "24.12.2026", "31.2.2027", "31.2.2027", true},
        {"de_DE", false, "24.12.2026", "1/5/2027", "01.05.2027", false},
        {"de_DE", true, "16:30", "7:15", "07:15", false},
        {"de_DE", true, "16:30", "19:05", "19:05", false},
        {"en_US", false, "12/24/2026", "1/5/2027", "1/5/2027", false, tw::testing::Entry::Pasted},
        {"en_US", false, "12/24/2026", "2/31/2027", "2/31/2027", true, tw::testing::Entry::Pasted},
        {"en_US", true, "4:30 PM", "7:15 am", "7:15 AM", false, tw::testing::Entry::Pasted},
        {"de_DE", false, "24.12.2026", "5.1.2027", "05.01.2027", false, tw::testing::Entry::Pasted},
        {"de_DE", false, "24.12.2026", "31.2.2027", "31.2.2027", true, tw::testing::Entry::Pasted},
        {"de_DE", true, "16:30", "7:15", "07:15", false, tw::testing::Entry::Pasted},
        {"en_US", false, "12/24/2026", "1/5/2027", "1/5/2027", false, tw::testing::Entry::Menu},
        {"de_DE", false, "24.12.2026", "31.2.2027", "31.2.2027", true, tw::testing::Entry::Menu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Typed
                     + (c.Entry == tw::testing::Entry::Pasted ? " pasted"
                        : c.Entry == tw::testing::Entry::Menu ? " pasted by the menu"
                                                               : ""));
        locale::PinLocale(c.Locale);
        QWidget window;
        auto* date = new QDateEdit(&window);
        auto* time = new QTimeEdit(&window);
        new QLineEdit(&window);  // where Tab goes
        // As a form designs them.
        date->setDisplayFormat(QStringLiteral("M/d/yyyy"));
        time->setDisplayFormat(QStringLiteral("h:mm AP"));
        date->setDate(QDate(2026, 12, 24));
        time->setTime(QTime(16, 30));
        std::vector<std::string> said;
        const auto say = [&said](const std::string& why) { said.push_back(why); };
        TypedPicker::Watch(date, nullptr)->SayRefusals(say);
        TypedPicker::Watch(time, nullptr)->SayRefusals(say);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QDateTimeEdit* picker = c.Time ? static_cast<QDateTimeEdit*>(time) : date;
        QLineEdit* line = picker->findChild<QLineEdit*>();
        EXPECT_EQ(line->text().toStdString(), c.Before);
        beeps.count = 0;
        tw::testing::RetypePicker(picker, c.Typed, c.Entry);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_NE(QApplication::focusWidget(), picker);
        EXPECT_EQ(line->text().toStdString(), c.After);
        EXPECT_EQ(beeps.count > 0, c.Beep);
        // What is put back is said, with what was typed.
        const std::string refusal = "'" + std::string(c.Typed) + "' is not a valid " + (c.Time ? "time" : "date");
        EXPECT_EQ(said, c.Beep ? std::vector<std::string>{refusal} : std::vector<std::string>{});
    }
}

// A value set from code between two keys (a page that shows its controls
// again as the poll takes another workstation's change in), the value the
// picker has or another: its text was written over the keys typed so far,
// and the keys after it made another date or none. What the user typed
// stays shown with the caret where it was, and the whole of it is the value
// taken at the Tab.
TEST_F(TypedPickerTest, AValueSetFromCodeWhileTheUserTypesLeavesTheTyping)
{
    const struct {
        const char* Locale;
        bool Time;  // the time picker, else the date picker
        const char* Typed[2];  // before and after the value set from code
        QDateTime Set;         // invalid: the value the picker has, set again
        const char* After;     // the text shown after Tab
        bool CutEnd = false;   // the first keys' last two cut by Ctrl+X
    } cases[] = {
        {"en_US", false, {"12/", "9/2026"}, {}, "12/9/2026"},
        {"en_US", false, {"12/9/19", "2026"}, {}, "12/9/2026", true},
        {"en_US", false, {"1/5", "/2027"}, QDateTime(QDate(2026, 12, 25), QTime(0, 0)), "1/5/2027"},
        {"en_US", true, {"1:3", "0 pm"}, {}, "1:30 PM"},
        {"de_DE", false, {"17.12.", "2026"}, QDateTime(QDate(2026, 12, 25), QTime(0, 0)), "17.12.2026"},
        {"de_DE", false, {"17.", "12.2026"}, {}, "17.12.2026"},
        {"de_DE", true, {"13:", "30"}, QDateTime(QDate(2000, 1, 1), QTime(9, 15)), "13:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Typed[0] + (c.CutEnd ? " two cut, " : "")
                     + c.Typed[1] + (c.Set.isValid() ? ", another value set" : ", the same value set"));
        locale::PinLocale(c.Locale);
        QWidget window;
        auto* date = new QDateEdit(&window);
        auto* time = new QTimeEdit(&window);
        new QLineEdit(&window);  // where Tab goes
        date->setDate(QDate(2026, 12, 24));
        time->setTime(QTime(16, 30));
        TypedPicker::Watch(date, nullptr);
        TypedPicker::Watch(time, nullptr);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QDateTimeEdit* picker = c.Time ? static_cast<QDateTimeEdit*>(time) : date;
        QLineEdit* line = picker->findChild<QLineEdit*>();
        QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), picker);
        QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(picker, QString::fromLatin1(c.Typed[0]));
        if (c.CutEnd) {
            // The user's own change of the line by the text field's keys
            // (the last two characters selected and cut): kept so.
            QTest::keyClick(picker, Qt::Key_Left, Qt::ShiftModifier);
            QTest::keyClick(picker, Qt::Key_Left, Qt::ShiftModifier);
            QTest::keyClick(picker, Qt::Key_X, Qt::ControlModifier);
            QCoreApplication::processEvents();
        }
        picker->setDateTime(c.Set.isValid() ? c.Set : picker->dateTime());
        QCoreApplication::processEvents();
        const std::string kept = c.CutEnd ? std::string(c.Typed[0]).substr(0, std::strlen(c.Typed[0]) - 2)
                                               : std::string(c.Typed[0]);
        EXPECT_EQ(line->text().toStdString(), kept);
        EXPECT_EQ(line->cursorPosition(), static_cast<int>(kept.size()));
        QTest::keyClicks(picker, QString::fromLatin1(c.Typed[1]));
        QTest::keyClick(picker, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), picker);
        EXPECT_EQ(line->text().toStdString(), c.After);
        EXPECT_FALSE(controls::MarkedUnsaved(picker));
    }
}

// An hour typed with its leading zero is the hour typed, in either locale and
// in either form of the day: over the hour the Tab into the field selects,
// or over the whole text. The picker once read the text between the keys
// and put "0" back as midnight before the "8" came.
TEST_F(TypedPickerTest, TwoDigitHoursAreTakenAsTyped)
{
    const struct {
        const char* Locale;
        bool WholeText;  // Ctrl+A first, else over the hour Tab selected
        const char* Typed;
        const char* After;
    } cases[] = {
        {"en_US", false, "08", "8:30 AM"},
        {"en_US", false, "11", "11:30 AM"},
        {"en_US", true, "08:15 AM", "8:15 AM"},
        {"en_US", true, "08:15 pm", "8:15 PM"},
        {"en_US", true, "08:15", "8:15 AM"},
        {"en_US", true, "20:15", "8:15 PM"},
        {"en_US", true, "00:45", "12:45 AM"},
        {"de_DE", false, "08", "08:30"},
        {"de_DE", false, "20", "20:30"},
        {"de_DE", true, "08:15", "08:15"},
        {"de_DE", true, "8:15", "08:15"},
        {"de_DE", true, "20:05", "20:05"},
        {"de_DE", true, "08:15 PM", "20:15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Typed);
        locale::PinLocale(c.Locale);
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* time = new QTimeEdit(&window);
        new QLineEdit(&window);  // where Tab goes
        time->setTime(QTime(10, 30));
        TypedPicker::Watch(time, [this] { ++changes; });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), time);
        if (c.WholeText)
            QTest::keyClick(time, Qt::Key_A, Qt::ControlModifier);
        for (const char* key = c.Typed; *key; ++key)
            QTest::keyClick(QApplication::focusWidget(), *key);
        changes = 0;
        // Tab takes the typed text, whether it goes on to the minutes or out.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(time->findChild<QLineEdit*>()->text().toStdString(), c.After);
        EXPECT_EQ(changes, 1);
    }
}

// A whole date or time typed straight after the Tab into the picker is the
// value typed. The Tab selects the first section only, and "21/12/2026"
// typed over the day of "16/12/2026" once stood as "21/12/2026/12/2026" and
// was refused; typed over the hour, "19:05" became "19:05:30".
TEST_F(TypedPickerTest, AWholeValueTypedAfterTheTabIsTheValueTypedAndTabLeaves)
{
    tw::testing::CountedBeeps beeps;
    const struct {
        const char* Locale;
        bool Time;
        const char* Typed;
        QDate Date;  // the value after Tab
        QTime At;
    } cases[] = {
        {"en_US", false, "1/5/2027", QDate(2027, 1, 5), {}},
        {"en_US", false, "12/9/26", QDate(2026, 12, 9), {}},
        {"en_GB", false, "21/12/2026", QDate(2026, 12, 21), {}},
        {"de_DE", false, "5.1.2027", QDate(2027, 1, 5), {}},
        {"de_DE", false, "21.12.2026", QDate(2026, 12, 21), {}},
        {"en_US", true, "7:15 AM", {}, QTime(7, 15)},
        {"en_GB", true, "08:00", {}, QTime(8, 0)},
        {"de_DE", true, "19:05", {}, QTime(19, 5)},
        {"de_DE", true, "7:45", {}, QTime(7, 45)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Typed);
        locale::PinLocale(c.Locale);
        QWidget window;
        auto* before = new QLineEdit(&window);
        QDateTimeEdit* picker = c.Time ? static_cast<QDateTimeEdit*>(new QTimeEdit(&window))
                                       : new QDateEdit(&window);
        new QLineEdit(&window);  // where Tab goes
        picker->setDateTime(QDateTime(QDate(2026, 12, 16), QTime(16, 30)));
        std::vector<std::string> said;
        TypedPicker::Watch(picker, [this] { ++changes; })->SayRefusals([&said](const std::string& why) {
            said.push_back(why);
        });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), picker);
        changes = 0;
        beeps.count = 0;
        for (const char* key = c.Typed; *key; ++key)
            QTest::keyClick(QApplication::focusWidget(), *key);
        // The Tab after a whole value goes on to the next field, as from a
        // text field: the time typed next once went into the date's month.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), picker);
        if (c.Time)
            EXPECT_EQ(picker->time(), c.At) << picker->time().toString().toStdString();
        else
            EXPECT_EQ(picker->date(), c.Date) << picker->date().toString().toStdString();
        EXPECT_EQ(said, std::vector<std::string>{});
        EXPECT_EQ(beeps.count, 0);
        EXPECT_EQ(changes, 1);
    }
}

// A text the picker refuses stays as typed and marked "Not saved", the
// picker keeping its value and nothing reported; the Tab that refused it
// goes on to the next field, where the keys typed straight after land. The
// picker put its old value back, and the Tab went into its next section:
// "5:00 PM" typed for the next field was typed over the refused time's
// minutes. The text stays through the focus coming back and the same value
// set again from code; Escape on it, or another value, shows the value.
// A save that asks finds it, says it again and puts the focus in it.
TEST_F(TypedPickerTest, ARefusedTextStaysMarkedAndTheTabGoesOnToTheNextField)
{
    tw::testing::CountedBeeps beeps;
    const struct {
        const char* Locale;
        bool Time;
        const char* Typed;  // over the section the Tab selected: kept, and named
        const char* Shown;  // the value's text
    } cases[] = {
        {"en_US", true, "7:75 AM", "10:30 AM"},
        {"en_US", true, "7::00", "10:30 AM"},
        {"en_US", false, "2/31/2027", "12/16/2026"},
        {"de_DE", true, "25:00", "10:30"},
        {"de_DE", false, "31.2.2027", "16.12.2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Typed);
        const std::string why = "'" + std::string(c.Typed) + "' is not a valid " + (c.Time ? "time" : "date");
        const QString typed = QString::fromLatin1(c.Typed);
        locale::PinLocale(c.Locale);
        QWidget window;
        auto* before = new QLineEdit(&window);
        QDateTimeEdit* picker = c.Time ? static_cast<QDateTimeEdit*>(new QTimeEdit(&window))
                                       : new QDateEdit(&window);
        auto* next = new QLineEdit(&window);
        picker->setDateTime(QDateTime(QDate(2026, 12, 16), QTime(10, 30)));
        std::vector<std::string> said;
        TypedPicker::Watch(picker, [this] { ++changes; })->SayRefusals([&said](const std::string& why) {
            said.push_back(why);
        });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QLineEdit* line = picker->findChild<QLineEdit*>();
        const QDateTime value = picker->dateTime();
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), picker);
        changes = 0;
        beeps.count = 0;
        for (const char* key = c.Typed; *key; ++key)
            QTest::keyClick(QApplication::focusWidget(), *key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        for (const char* key = "Ames"; *key; ++key)
            QTest::keyClick(QApplication::focusWidget(), *key);
        EXPECT_EQ(next->text(), "Ames") << "the next field's text went where the Tab went";
        EXPECT_EQ(said, std::vector<std::string>{why});
        EXPECT_GT(beeps.count, 0);
        EXPECT_EQ(picker->dateTime(), value);
        EXPECT_EQ(changes, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(line->text(), typed);
        EXPECT_TRUE(controls::MarkedUnsaved(picker));
        EXPECT_TRUE(picker->toolTip().startsWith("Not saved: " + QString::fromStdString(why)))
            << picker->toolTip().toStdString();

        // Back by Shift+Tab, and the same value set again from code: still
        // the refused text, selected whole to be mended.
        QTest::keyClick(next, Qt::Key_Backtab);
        ASSERT_EQ(QApplication::focusWidget(), picker);
        picker->setDateTime(value);
        picker->repaint();
        EXPECT_EQ(line->text(), typed);
        EXPECT_EQ(line->selectedText(), typed);
        EXPECT_TRUE(controls::MarkedUnsaved(picker));

        // A save asks, from elsewhere: the refusal is said again where it stands.
        next->setFocus();
        said.clear();
        EXPECT_TRUE(TypedPicker::HeldRefusal(&window));
        EXPECT_EQ(QApplication::focusWidget(), picker);
        EXPECT_EQ(said, std::vector<std::string>{why});

        QTest::keyClick(picker, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(line->text().toStdString(), c.Shown);
        EXPECT_FALSE(controls::MarkedUnsaved(picker));
        EXPECT_FALSE(TypedPicker::HeldRefusal(&window));
        EXPECT_EQ(changes, 0);

        // Refused again, then turned off (the editor's end once it follows
        // the length): a save finds nothing to hold it, the value stands.
        QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
        for (const char* key = c.Typed; *key; ++key)
            QTest::keyClick(QApplication::focusWidget(), *key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(controls::MarkedUnsaved(picker));
        picker->setEnabled(false);
        EXPECT_FALSE(TypedPicker::HeldRefusal(&window));
        QCoreApplication::processEvents();
        EXPECT_EQ(line->text().toStdString(), c.Shown);
        EXPECT_FALSE(controls::MarkedUnsaved(picker));
    }
}

}  // namespace
}  // namespace tw::widgets
