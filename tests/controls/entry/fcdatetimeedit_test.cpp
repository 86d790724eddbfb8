/*
 * Exercises the date/time entry edit and the clock time picker through real key presses, mouse
 * clicks and focus moves on a shown host window. Each edit test builds a focused edit, types or
 * steps, then moves focus to a second line edit and checks the text and value the edit settled on;
 * beeps counts refused keys. Drop-down tests queue their work on a zero-delay timer before
 * Alt+Down, so it runs while the calendar or clock is open, and check the edit once that key click
 * has returned. The picker tests hit points on the face computed from the picker's own layout.
 */
#include "entryfixture.h"

#include "controls/calendar/fccalendargeometry.h"
#include "controls/entry/fcdatetimeedit.h"
#include "controls/entry/fctimepicker.h"

#include <QClipboard>
#include <QTimer>

#include <gtest/gtest.h>

namespace tw::controls::testing {
namespace {

struct DateTimeEdit : EntryFixture {
    // The type defaults to date; the edit is 120 by 21 and has focus when returned.
    TFcDateTimeEdit* MakeFocused(TFcDTEditType type = etDate)
    {
        ShowHost();
        auto* edit = Make<TFcDateTimeEdit>(120, 21);
        edit->SetEditType(type);
        FocusOn(edit);
        return edit;
    }
    // Leaving is when the edit reads and rewrites its text, so tests call this before checking the
    // result; the second line edit is made on the first call and reused after.
    void LeaveEdit()
    {
        if (!other) {
            other = new QLineEdit(&host);
            other->show();
        }
        FocusOn(other);
    }
    // Sends the whole UTF-8 text as key clicks, unlike the fixture's Type, which goes one Latin-1
    // character at a time.
    static void TypeText(QWidget* w, const char* text)
    {
        QTest::keyClicks(w, QString::fromUtf8(text));
    }
    QLineEdit* other = nullptr;
};

TEST_F(DateTimeEdit, TypedDatesAreReadAndRewrittenOnLeaving)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"12/25/99", "12/25/1999"},
        {"25/12/2005", "12/25/2005"},
        {"3 mar 2027", "3/3/2027"},
        {"2/31/2005", ""},  // no such day: the value is 0
        {"", ""},
    };
    // A fresh edit for each case: the date is set, then select-all and Backspace empty it before
    // the typed text, and the edit is deleted so the next case starts clean.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* edit = MakeFocused();
        edit->SetDate(EncodeDate(2020, 1, 1));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        TypeText(edit, c.typed);
        LeaveEdit();
        // en_US shows month/day/year with a four-digit year, so 25/12/2005 comes back as
        // 12/25/2005.
        EXPECT_EQ(edit->text().toStdString(), c.shown);
        delete edit;
    }
}

TEST_F(DateTimeEdit, ADigitRunTooLongKeepsThePreviousDate)
{
    auto* edit = MakeFocused();
    edit->SetDate(EncodeDate(2026, 7, 4));
    // Pasted at once: typed digit by digit, the shorter runs are read first.
    QApplication::clipboard()->setText(QStringLiteral("99999999999"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    LeaveEdit();
    EXPECT_EQ(edit->text(), QStringLiteral("7/4/2026"));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2026, 7, 4));
}

// Typed key by key the text is read at every key: "9" is a month, "99" no
// date, and only the tenth 9 overflows. The overflow gives back the date the
// edit showed before the typing, not what the run read a key earlier.
TEST_F(DateTimeEdit, ADigitRunTypedTooLongKeyByKeyGivesBackTheShownDate)
{
    auto* edit = MakeFocused();
    // Leaving first means the date is set while the edit is unfocused, so typing begins from the
    // shown date; Ctrl+A then selects all of it.
    LeaveEdit();
    edit->SetDate(EncodeDate(2005, 12, 25));
    FocusOn(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    for (int i = 0; i < 11; ++i)
        QTest::keyClick(edit, Qt::Key_9);
    // The refused run still stands in the text until focus leaves; the beep marks the overflow.
    EXPECT_EQ(edit->text(), QStringLiteral("99999999999"));
    EXPECT_GT(beeps, 0);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("12/25/2005"));
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2005, 12, 25));
}

// Typed key by key over the whole text in the form the locale shows, then
// Tab: the date is read in the locale's order and written back in its form.
TEST_F(DateTimeEdit, DatesTypedInTheLocalesFormAreReadOnTab)
{
    const struct {
        const char* Locale;
        const char* Typed;
        const char* Shown;
        TDateTime Date;
    } cases[] = {
        {"en_US", "1/5/2027", "1/5/2027", EncodeDate(2027, 1, 5)},
        {"en_US", "12/9/26", "12/9/2026", EncodeDate(2026, 12, 9)},
        {"de_DE", "5.1.2027", "05.01.2027", EncodeDate(2027, 1, 5)},
        {"de_DE", "9.12.26", "09.12.2026", EncodeDate(2026, 12, 9)},
        {"de_DE", "31.2.2027", "", 0},  // no such day: no date
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Typed);
        // The locale stays pinned for the edit made next; the fixture's destructor pins en_US
        // again.
        tw::locale::PinLocale(c.Locale);
        auto* edit = MakeFocused();
        LeaveEdit();
        edit->SetDate(EncodeDate(2005, 12, 25));
        FocusOn(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        Type(edit, QString::fromLatin1(c.Typed));
        EXPECT_EQ(edit->text().toStdString(), c.Typed);
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_FALSE(edit->hasFocus());
        // de_DE writes day and month with two digits, so 5.1.2027 comes back as 05.01.2027.
        EXPECT_EQ(edit->text().toStdString(), c.Shown);
        EXPECT_DOUBLE_EQ(edit->Date(), c.Date);
        delete edit;
    }
}

TEST_F(DateTimeEdit, DateKeysStepAndSignsAreConsumed)
{
    struct Case {
        const char* name;
        std::function<void(QWidget*)> keys;
        TDateTime expected;
    };
    const TDateTime start = EncodeDate(2026, 1, 31);
    // From 31 January: page up lands on 28 February, that month's last day; Shift with page down
    // steps a whole year; = steps up like +, while - and _ each step down, so =-_ ends one day
    // back.
    const Case cases[] = {
        {"up", [](QWidget* e) { QTest::keyClick(e, Qt::Key_Up); }, EncodeDate(2026, 2, 1)},
        {"down", [](QWidget* e) { QTest::keyClick(e, Qt::Key_Down); }, EncodeDate(2026, 1, 30)},
        {"page up", [](QWidget* e) { QTest::keyClick(e, Qt::Key_PageUp); }, EncodeDate(2026, 2, 28)},
        {"shift page down", [](QWidget* e) { QTest::keyClick(e, Qt::Key_PageDown, Qt::ShiftModifier); },
         EncodeDate(2025, 1, 31)},
        {"three pluses", [](QWidget* e) { QTest::keyClicks(e, QStringLiteral("+++")); }, EncodeDate(2026, 2, 3)},
        {"equals and minus", [](QWidget* e) { QTest::keyClicks(e, QStringLiteral("=-_")); }, EncodeDate(2026, 1, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* edit = MakeFocused();
        edit->SetDate(start);
        c.keys(edit);
        EXPECT_DOUBLE_EQ(edit->Date(), c.expected);
        EXPECT_FALSE(edit->text().contains(u'+'));
        delete edit;
    }
    // From empty, the first step starts at today.
    auto* edit = MakeFocused();
    QTest::keyClick(edit, Qt::Key_Up);
    // With no date, Up counts from Today(), giving tomorrow.
    EXPECT_DOUBLE_EQ(edit->Date(), Today() + 1);
}

TEST_F(DateTimeEdit, TimesShowMidnightOnlyOnceGiven)
{
    auto* edit = MakeFocused(etTime);
    EXPECT_EQ(edit->text(), QString());
    LeaveEdit();
    // An unset time and midnight share the value 0, so the edit tells them apart: 0 shows empty
    // until SetTime gives it.
    EXPECT_EQ(edit->text(), QString());  // never given: 0 shows nothing
    edit->SetTime(0);
    EXPECT_EQ(edit->text(), QStringLiteral("12:00 AM"));
    FocusOn(edit);
    edit->selectAll();
    TypeText(edit, "730p");
    LeaveEdit();
    EXPECT_EQ(edit->text(), QStringLiteral("7:30 PM"));
    FocusOn(edit);
    edit->selectAll();
    // A marker with no digits reads as hour 0, shown as 12:00 AM.
    TypeText(edit, "am");  // no digits: midnight
    LeaveEdit();
    EXPECT_EQ(edit->text(), QStringLiteral("12:00 AM"));
}

TEST_F(DateTimeEdit, TimeModeRefusesLettersOtherThanAmPm)
{
    auto* edit = MakeFocused(etTime);
    TypeText(edit, "9x:3q0 pM");
    // x and q are refused with one beep each; the digits, the colon, the space and the marker
    // letters p and M go in as typed.
    EXPECT_EQ(edit->text(), QStringLiteral("9:30 pM"));
    EXPECT_EQ(beeps, 2);
    edit->SetTime(EncodeTime(9, 0, 0, 0));
    QTest::keyClick(edit, Qt::Key_Up);
    // Up and the pluses step the time rather than enter text, so the text is a formatted time
    // again.
    QTest::keyClicks(edit, QStringLiteral("++"));
    EXPECT_EQ(edit->text(), QStringLiteral("11:01 AM"));
}

TEST_F(DateTimeEdit, CalendarDropDownTakesOnlyAPickedDay)
{
    auto* edit = MakeFocused();
    edit->SetDate(EncodeDate(2026, 12, 8));
    int changes = 0;
    edit->OnChange = [&](TFcDateTimeEdit*) { ++changes; };
    // Dismissed: nothing changes.
    QTimer::singleShot(0, [&] {
        auto* calendar = qobject_cast<TFcCalendar*>(edit->Core().DroppedContent());
        ASSERT_NE(calendar, nullptr);
        EXPECT_DOUBLE_EQ(calendar->Date(), EncodeDate(2026, 12, 8));
        QTest::keyClick(calendar, Qt::Key_Escape);
    });
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(edit->Date(), EncodeDate(2026, 12, 8));
    EXPECT_EQ(changes, 0);
    // A click on a day closes with it.
    TDateTime picked = 0;
    QTimer::singleShot(0, [&] {
        auto* calendar = qobject_cast<TFcCalendar*>(edit->Core().DroppedContent());
        ASSERT_NE(calendar, nullptr);
        const TFcCalendarLayout l = calendar->CalcAreas();
        // Cell (2, 3) of the days grid; its date is read before the click, and the click lands 4
        // pixels inside the cell's top-left corner.
        const TRect cell = CalendarDayCell(l[caDays], l.CellWidth, l.CellHeight, 2, 3);
        picked = calendar->CellDate(2, 3);
        QTest::mouseClick(calendar, Qt::LeftButton, {}, QPoint(cell.Left + 4, cell.Top + 4));
    });
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(edit->Date(), picked);
    EXPECT_EQ(edit->text().toStdString(), tw::locale::DateToStr(picked));
    EXPECT_EQ(changes, 1);
    // A picked day closes the calendar and fires OnChange exactly once.
    EXPECT_EQ(edit->Core().DroppedContent(), nullptr);
}

TEST_F(DateTimeEdit, ClockDropDownSetsTheTimeOnSet)
{
    auto* edit = MakeFocused(etTime);
    edit->SetTime(EncodeTime(9, 0, 0, 0));
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<TFcTimePicker*>(edit->Core().DroppedContent());
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->ShowSetButton());
        // PageUp changes the picker's time, but Escape discards it, so the edit keeps 9:00 AM.
        QTest::keyClick(picker, Qt::Key_PageUp);
        QTest::keyClick(picker, Qt::Key_Escape);
    });
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("9:00 AM"));
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<TFcTimePicker*>(edit->Core().DroppedContent());
        ASSERT_NE(picker, nullptr);
        picker->ChangeToPM();
        QTest::keyClick(picker, Qt::Key_Return);
    });
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("9:00 PM"));
    // Midnight picked from the clock is a time, not an empty field.
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<TFcTimePicker*>(edit->Core().DroppedContent());
        ASSERT_NE(picker, nullptr);
        // Midnight is 0, the same value an empty edit holds, and the edit still has to show it.
        picker->SetTime(0);
        QTest::keyClick(picker, Qt::Key_Return);
    });
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12:00 AM"));
}

TEST(DateTimeEditMask, DaysToBitmask)
{
    const std::uint8_t days[] = {1, 15, 31, 0, 32};
    // Days 1, 15 and 31 set bits 0, 14 and 30, giving 0x1 + 0x4000 + 0x40000000; 0 and 32 fall
    // outside 1..31 and add nothing, and an empty list gives 0.
    EXPECT_EQ(TFcDateTimeEdit::DaysToBitmask(days), 0x40004001u);
    EXPECT_EQ(TFcDateTimeEdit::DaysToBitmask({}), 0u);
}

struct TimePicker : EntryFixture {
    TFcTimePicker* MakePicker()
    {
        ShowHost();
        auto* p = new TFcTimePicker(&host);
        p->move(10, 10);
        p->show();
        return p;
    }
    // The point where the given hour lies on the face, at half the radius, taken from the picker's
    // own layout so it follows the picker's size.
    static QPoint At(const TFcTimePicker* p, int hour)
    {
        const TFcClockLayout l = p->CalcRects();
        const TPoint pt = ClockHourPoint(l.center, hour, l.radius / 2);
        return {pt.x, pt.y};
    }
    static QPoint Center(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
};

TEST_F(TimePicker, LeftSetsTheHourRightTheMinutes)
{
    auto* p = MakePicker();
    int setTimes = 0;
    p->OnSetTime = [&](TFcTimePicker*) { ++setTimes; };
    QTest::mouseClick(p, Qt::LeftButton, {}, At(p, 3));
    EXPECT_DOUBLE_EQ(p->Time(), EncodeTime(3, 0, 0, 0));
    // Hour 9's position is 270 degrees clockwise from up, which on the minute scale is 45.
    QTest::mouseClick(p, Qt::RightButton, {}, At(p, 9));  // minute 45
    EXPECT_DOUBLE_EQ(p->Time(), EncodeTime(3, 45, 0, 0));
    const TFcClockLayout l = p->CalcRects();
    const TPoint m17 = ClockMinutePoint(l.center, 17, l.radius / 2);
    // With Ctrl the minutes snap to fives, so the point at 17 sets 15; each of the three clicks
    // fires OnSetTime.
    QTest::mouseClick(p, Qt::RightButton, Qt::ControlModifier, QPoint(m17.x, m17.y));
    EXPECT_DOUBLE_EQ(p->Time(), EncodeTime(3, 15, 0, 0));
    EXPECT_EQ(setTimes, 3);
    QTest::mouseClick(p, Qt::LeftButton, {}, Center(l.pm));
    EXPECT_DOUBLE_EQ(p->Time(), EncodeTime(15, 15, 0, 0));
    // A face hour keeps the PM half: 12 here means noon, and AM then turns it into 0:15.
    QTest::mouseClick(p, Qt::LeftButton, {}, At(p, 12));
    EXPECT_DOUBLE_EQ(p->Time(), EncodeTime(12, 15, 0, 0));
    QTest::mouseClick(p, Qt::LeftButton, {}, Center(l.am));
    EXPECT_DOUBLE_EQ(p->Time(), EncodeTime(0, 15, 0, 0));
}

TEST_F(TimePicker, KeysStepAndEnterSetsOnlyWhenShown)
{
    auto* p = MakePicker();
    int sets = 0;
    p->OnSetBtnClick = [&](TFcTimePicker*) { ++sets; };
    FocusOn(p);
    p->SetTime(EncodeTime(23, 59, 0, 0));
    QTest::keyClick(p, Qt::Key_Up);
    // Up steps one minute past 23:59 to midnight, and PageDown steps one hour back from there to
    // 23:00.
    EXPECT_DOUBLE_EQ(p->Time(), 0);
    QTest::keyClick(p, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(p->Time(), EncodeTime(23, 0, 0, 0));
    QTest::keyClick(p, Qt::Key_Return);
    // A hidden Set button ignores presses too.
    QTest::mouseClick(p, Qt::LeftButton, {}, Center(p->CalcRects().set));
    EXPECT_EQ(sets, 0);
    p->SetShowSetButton(true);
    QTest::keyClick(p, Qt::Key_Return);
    QTest::mouseClick(p, Qt::LeftButton, {}, Center(p->CalcRects().set));
    // Once the button is shown, Return and a click on Set each fire OnSetBtnClick.
    EXPECT_EQ(sets, 2);
}

TEST_F(TimePicker, APressInAPopupLeavesTheFocus)
{
    auto* p = MakePicker();
    auto* edit = new QLineEdit(&host);
    edit->show();
    FocusOn(edit);
    p->SetIsPopup(true);
    // As a popup the picker takes clicks without taking focus, so the line edit keeps the focus.
    QTest::mouseClick(p, Qt::LeftButton, {}, At(p, 5));
    EXPECT_TRUE(edit->hasFocus());
    p->SetIsPopup(false);
    QTest::mouseClick(p, Qt::LeftButton, {}, At(p, 5));
    EXPECT_TRUE(p->hasFocus());
}

TEST_F(TimePicker, HowToHintWhileOverTheFace)
{
    auto* p = MakePicker();
    // Two carriage returns, so the how-to text has three lines.
    EXPECT_EQ(p->HowToUseText().count(u'\r'), 2);
    QTest::mouseMove(p, At(p, 2));
    EXPECT_TRUE(p->HintShowing());
    EXPECT_TRUE(p->HintTimer()->isActive());
    EXPECT_EQ(p->HintTimer()->interval(), 1000);
    // The bottom-left corner lies off the face, so the hint hides and its timer stops.
    QTest::mouseMove(p, QPoint(2, p->height() - 3));
    EXPECT_FALSE(p->HintShowing());
    EXPECT_FALSE(p->HintTimer()->isActive());
    p->SetShowHowToUseHint(false);
    QTest::mouseMove(p, At(p, 2));
    EXPECT_FALSE(p->HintShowing());
}

}  // namespace
}  // namespace tw::controls::testing
