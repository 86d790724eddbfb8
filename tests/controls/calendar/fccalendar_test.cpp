// The month calendar as a widget: its pixels (bold and fill days, the
// selected cell, today's frame, week numbers, a pressed button), its
// behaviour under the mouse, keys and the held-arrow timer, and what screen
// readers learn of it.

#include "calendarfixture.h"

#include "controls/calendar/fccalendar.h"
#include "controls/foundation/fcroutines.h"

#include "platform/datetime/localetexts.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

#include <cmath>

namespace tw::controls {
namespace {

using namespace testing;

QPoint Center(const TRect& r)
{
    // The centre uses integer halves of the edges, for example Left 10 and Right 21 give 15.
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

QRect ToQRect(const TRect& r)
{
    return {r.Left, r.Top, r.Width(), r.Height()};
}

struct CalendarTest : CalendarFixture {
    TFcCalendar* calendar = nullptr;
    std::vector<int> asked;
    // The map key joins year and month, for example 202612 for December 2026.
    std::map<int, std::uint32_t> masks;  // year * 100 + month
    int changes = 0;
    int clicks = 0;

    CalendarTest()
    {
        calendar = new TFcCalendar(&host);
        calendar->setFont(FixedTestFont());
        calendar->move(5, 5);
        calendar->TimerFactory = Timers();
        calendar->SetFirstDayOfWeek(fdowMonday);
        // Each month the calendar asks about is recorded in order. The mask is filled only for
        // months in masks and otherwise left as handed in.
        calendar->OnGetBoldDays = [this](QObject*, int year, int month, std::uint32_t& mask) {
            asked.push_back(year * 100 + month);
            if (auto it = masks.find(year * 100 + month); it != masks.end())
                mask = it->second;
        };
        calendar->OnChange = [this](TFcCalendar*) { ++changes; };
        calendar->OnClick = [this](TFcControl*) { ++clicks; };
    }
    TRect Cell(int row, int column) const
    {
        // The layout is computed on each call, so cells follow the current elements and size.
        const TFcCalendarLayout l = calendar->CalcAreas();
        return CalendarDayCell(l[caDays], l.CellWidth, l.CellHeight, row, column);
    }
    // The cell showing date in the current view.
    TRect CellOf(TDateTime date) const
    {
        // The index counts days from the first date shown. Example: with the view starting on 28
        // December 2026, 13 January 2027 has index 16, which is row 2, column 2.
        const int index = static_cast<int>(date - calendar->FirstViewDate());
        return Cell(index / 7, index % 7);
    }
    QImage Image() { return calendar->RenderImage(); }
    int Ink(const QImage& image, const TRect& r, TColor colour) { return Count(image, colour, ToQRect(r)); }
};

// ---------------------------------------------------------------- pixels

TEST_F(CalendarTest, BoldDaysOfTheViewedMonthAndOfTheFillMonthsTakeTheirOwnMasks)
{
    // January 2027 with weeks from Monday: the grid runs from 28 December
    // to 7 February.
    calendar->SetDate(EncodeDate(2027, 1, 20));
    // Cells are taken before the masks are set; bold days do not move them.
    const TRect dec31 = CellOf(EncodeDate(2026, 12, 31));
    const TRect jan13 = CellOf(EncodeDate(2027, 1, 13));
    const TRect feb3 = CellOf(EncodeDate(2027, 2, 3));
    const QImage plain = Image();
    // Bit n marks day n + 1: bit 30 is the 31st, bit 12 the 13th, and bit 2 the 3rd, matching the
    // three cells above.
    masks[202612] = 1u << 30;
    masks[202701] = 1u << 12;
    masks[202702] = 1u << 2;
    asked.clear();
    const QImage bold = Image();
    // The viewed month is asked about first, then the fill months before and after it.
    EXPECT_EQ(asked, (std::vector<int>{202701, 202612, 202702}));
    EXPECT_GT(Ink(bold, jan13, clWindowText), Ink(plain, jan13, clWindowText));
    // Fill days are drawn in the button shadow colour, and bold adds ink in that colour.
    EXPECT_GT(Ink(bold, dec31, clBtnShadow), Ink(plain, dec31, clBtnShadow));
    EXPECT_GT(Ink(bold, feb3, clBtnShadow), Ink(plain, feb3, clBtnShadow));
    // A day of the viewed month whose bit is in another month's mask stays plain.
    const TRect jan31 = CellOf(EncodeDate(2027, 1, 31));
    // Bit 30 is set only in December's mask, so 31 January must not pick it up.
    EXPECT_EQ(Ink(bold, jan31, clWindowText), Ink(plain, jan31, clWindowText));
}

TEST_F(CalendarTest, FillDaysShowOnlyWithTheirElement)
{
    calendar->SetDate(EncodeDate(2027, 1, 20));
    const TRect dec28 = CellOf(EncodeDate(2026, 12, 28));
    EXPECT_GT(Ink(Image(), dec28, clBtnShadow), 0);
    calendar->SetElements(static_cast<TFcCalendarElements>(kDefaultCalendarElements & ~ElementBit(ceFillDays)));
    EXPECT_EQ(Ink(Image(), CellOf(EncodeDate(2026, 12, 28)), clBtnShadow), 0);
    asked.clear();
    Image();
    EXPECT_EQ(asked, std::vector<int>{202701}) << "no masks for months not drawn";
}

TEST_F(CalendarTest, TheSelectedCellIsFilledAndTodayIsFramed)
{
    const TDateTime today = tw::Today();
    // Moving 3 days toward the middle of the month keeps the chosen day and today in the same
    // month, so both cells are in view.
    const TDateTime other = today + (DecodeDate(today).day > 15 ? -3 : 3);
    calendar->SetDate(other);
    const QImage image = Image();
    const TRect selected = CellOf(other);
    // The highlight fill covers exactly the selected cell.
    EXPECT_EQ(Extent(image, clHighlight), ToQRect(selected));
    EXPECT_GT(Ink(image, selected, clHighlightText), 0) << "the day number in the selected colours";
    // The frame colour covers exactly today's cell, so today is framed, not filled.
    EXPECT_EQ(Extent(image, 0x000080), ToQRect(CellOf(today)));
}

TEST_F(CalendarTest, WeekNumbersStandBesideEachRow)
{
    // Week numbers are drawn in the DaysOfWeek colour. Setting it to red lets their ink be told
    // apart from everything else.
    calendar->SetElements(kAllCalendarElements);
    calendar->CalendarColors().SetColor(TFcCalendarColors::DaysOfWeek, clRed);
    calendar->SetDate(EncodeDate(2027, 1, 20));
    const QImage image = Image();
    const TFcCalendarLayout l = calendar->CalcAreas();
    const TRect column = l[caWeekNumbers];
    for (int row = 0; row < 6; ++row) {
        // Each row's strip starts one pixel below the column's top and leaves out the column's
        // rightmost five pixels.
        const TRect cell{column.Left, column.Top + 1 + row * l.CellHeight, column.Right - 5,
                         column.Top + 1 + (row + 1) * l.CellHeight};
        EXPECT_GT(Ink(image, cell, clRed), 0) << "row " << row;
    }
    // Week 53 of 2026 takes two digits, week 1 one.
    const auto width = [&](int row) {
        const QRect r = Extent(image.copy(column.Left, column.Top + 1 + row * l.CellHeight, column.Width() - 5,
                                          l.CellHeight),
                               clRed);
        return r.width();
    };
    // Two digits are wider than one, so row 0 must be wider than row 1.
    EXPECT_GT(width(0), width(1));
    calendar->SetElements(kDefaultCalendarElements);
    // The default elements have no week numbers, so their area is empty.
    EXPECT_EQ(calendar->CalcAreas()[caWeekNumbers], TRect{});
}

TEST_F(CalendarTest, APressedButtonSinksAndItsTextMoves)
{
    ShowHost();
    calendar->show();
    const TRect today = calendar->CalcAreas()[caTodayButton];
    const QImage up = Image();
    EXPECT_EQ(up.pixel(today.Left, today.Top), ToRgb32(clBtnFace));
    QTest::mousePress(calendar, Qt::LeftButton, {}, Center(today));
    const QImage down = Image();
    // Pressed, the corner that was the face colour turns to the shadow colour.
    EXPECT_EQ(down.pixel(today.Left, today.Top), ToRgb32(clBtnShadow));
    // Inside the 2-pixel borders, whose darkest ring is the text's black.
    const QRect face = ToQRect(today.Inflated(-2, -2));
    const QRect textUp = Extent(up.copy(face), clBtnText);
    const QRect textDown = Extent(down.copy(face), clBtnText);
    ASSERT_FALSE(textUp.isEmpty());
    // The pressed text moves two pixels right and two down.
    EXPECT_EQ(textDown.topLeft(), textUp.topLeft() + QPoint(2, 2));
    // Moving off the button shows it up again while the press lasts.
    QTest::mouseMove(calendar, Center(CellOf(calendar->FirstViewDate() + 10)));
    // The press still lasts, but off the button the face is drawn up again.
    EXPECT_EQ(Image().pixel(today.Left, today.Top), ToRgb32(clBtnFace));
    QTest::mouseRelease(calendar, Qt::LeftButton, {}, Center(CellOf(calendar->FirstViewDate() + 10)));
    EXPECT_EQ(clicks, 0) << "released elsewhere: no click";
}

// ---------------------------------------------------------------- values

TEST_F(CalendarTest, SetDateComparesTheWholeDayWithTheStoredValue)
{
    const TDateTime day = EncodeDate(2027, 3, 4);
    calendar->SetDate(day);
    changes = 0;
    // Half a day past a stored whole day counts as the same day: the stored value keeps its zero
    // time and OnChange does not fire.
    calendar->SetDate(day + 0.5);
    EXPECT_EQ(calendar->Date(), day) << "a later time of a stored whole day changes nothing";
    EXPECT_EQ(changes, 0);
    calendar->SetDate(day + 1.25);
    EXPECT_EQ(calendar->Date(), day + 1.25);
    // Once the stored value has a time part, even the same value counts as a change, so the count
    // reaches 2.
    calendar->SetDate(day + 1.25);
    EXPECT_EQ(changes, 2) << "a stored time part always counts as a change";
    // ViewDate holds only the whole day of the selection.
    EXPECT_EQ(calendar->ViewDate(), day + 1);
}

TEST_F(CalendarTest, TodayKeepsTheTimeAndClearEmpties)
{
    calendar->SetDate(EncodeDate(2027, 3, 4) + 0.75);
    // Today() moves to the current day but keeps the stored time of 0.75.
    calendar->Today();
    EXPECT_EQ(calendar->Date(), tw::Today() + 0.75);
    calendar->Clear();
    EXPECT_TRUE(calendar->IsClear());
    // Clear stores 0 and moves the view to today.
    EXPECT_EQ(calendar->Date(), 0);
    EXPECT_EQ(calendar->ViewDate(), tw::Today());
}

TEST_F(CalendarTest, TheLocalesFirstWeekdayIsReadWhenShown)
{
    struct Case {
        const char* locale;
        int firstWeekday;
    };
    ShowHost();
    for (const Case c : {Case{"en_US", 6}, Case{"de_DE", 0}}) {
        tw::locale::PinLocale(c.locale);
        auto* local = new TFcCalendar(&host);
        EXPECT_EQ(local->FirstDayOfWeek(), fdowLocale);
        local->show();
        // The locale is read only once the calendar is shown. Weekdays are numbered 0 for Monday
        // to 6 for Sunday.
        EXPECT_EQ(local->EffectiveFirstWeekday(), c.firstWeekday) << c.locale;
        // DayOfWeek gives 1 for Sunday. Example: a Sunday gives (1 + 5) % 7 = 6, and a Monday
        // gives (2 + 5) % 7 = 0.
        EXPECT_EQ((DayOfWeek(local->FirstViewDate()) + 5) % 7, c.firstWeekday);
        delete local;
    }
    // The pinned locale is reset for the tests that follow.
    tw::locale::PinLocale("en_US");
}

// ---------------------------------------------------------------- mouse

TEST_F(CalendarTest, DraggingWithTheButtonHeldMovesTheSelectionAndKeepsTheTime)
{
    ShowHost();
    calendar->show();
    calendar->SetDate(EncodeDate(2027, 1, 20) + 0.5);
    changes = 0;
    QTest::mousePress(calendar, Qt::LeftButton, {}, Center(CellOf(EncodeDate(2027, 1, 12))));
    // The press itself selects the day and keeps the stored time of 0.5.
    EXPECT_EQ(calendar->Date(), EncodeDate(2027, 1, 12) + 0.5);
    QTest::mouseMove(calendar, Center(CellOf(EncodeDate(2027, 1, 14))));
    EXPECT_EQ(calendar->Date(), EncodeDate(2027, 1, 14) + 0.5);
    QTest::mouseMove(calendar, Center(calendar->CalcAreas()[caMonthYear]));
    EXPECT_EQ(calendar->Date(), EncodeDate(2027, 1, 14) + 0.5) << "off the grid nothing changes";
    QTest::mouseRelease(calendar, Qt::LeftButton, {}, Center(CellOf(EncodeDate(2027, 1, 22))));
    EXPECT_EQ(calendar->Date(), EncodeDate(2027, 1, 14) + 0.5) << "the release does not select";
    // The press and the move each changed the date. The single click comes from the release.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(CalendarTest, AClickOnAFillDaySelectsItAndShowsItsMonthOnRelease)
{
    ShowHost();
    calendar->show();
    calendar->SetDate(EncodeDate(2027, 1, 20));
    const QPoint feb2 = Center(CellOf(EncodeDate(2027, 2, 2)));
    QTest::mousePress(calendar, Qt::LeftButton, {}, feb2);
    // A fill day is selected on the press, but the view stays on January until the release.
    EXPECT_EQ(calendar->Date(), EncodeDate(2027, 2, 2));
    EXPECT_EQ(DecodeDate(calendar->ViewDate()).month, 1) << "the month changes on release";
    QTest::mouseRelease(calendar, Qt::LeftButton, {}, feb2);
    EXPECT_EQ(DecodeDate(calendar->ViewDate()).month, 2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(CalendarTest, TheTodayButtonKeepsTheTimeAndClicksOnlyWhenReleasedOnIt)
{
    ShowHost();
    calendar->show();
    calendar->SetDate(EncodeDate(2027, 1, 20) + 0.25);
    const QPoint today = Center(calendar->CalcAreas()[caTodayButton]);
    // The Today button keeps the stored time of 0.25.
    QTest::mouseClick(calendar, Qt::LeftButton, {}, today);
    EXPECT_EQ(calendar->Date(), tw::Today() + 0.25);
    EXPECT_EQ(clicks, 1);
    const QPoint clear = Center(calendar->CalcAreas()[caClearButton]);
    QTest::mousePress(calendar, Qt::LeftButton, {}, clear);
    // The press on Clear is released over Today. Neither button acts, and there is no click.
    QTest::mouseRelease(calendar, Qt::LeftButton, {}, today);
    EXPECT_FALSE(calendar->IsClear()) << "pressed on Clear, released on Today";
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(calendar, Qt::LeftButton, {}, clear);
    EXPECT_TRUE(calendar->IsClear());
    EXPECT_EQ(clicks, 2);
}

TEST_F(CalendarTest, APressTakesTheFocusUnlessTheCalendarIsInAPopup)
{
    ShowHost();
    auto* other = new QWidget(&host);
    other->setFocusPolicy(Qt::StrongFocus);
    other->show();
    calendar->show();
    for (const bool popup : {true, false}) {
        FocusOn(other);
        calendar->SetIsPopup(popup);
        // Ten days after the first shown date is a cell inside the grid, away from its edges.
        QTest::mouseClick(calendar, Qt::LeftButton, {}, Center(CellOf(calendar->FirstViewDate() + 10)));
        EXPECT_EQ(calendar->hasFocus(), !popup) << "IsPopup " << popup;
    }
}

TEST_F(CalendarTest, AHeldArrowStepsOnTheScheduleWhileThePointerStaysOnIt)
{
    ShowHost();
    calendar->show();
    calendar->SetDate(EncodeDate(2027, 6, 15));
    const QPoint next = Center(calendar->CalcAreas()[caNextMonth]);
    const auto month = [&] {
        const DateFields f = DecodeDate(calendar->ViewDate());
        // month() counts months since June 2027; for example, August 2027 gives 2.
        return f.year * 12 + f.month - (2027 * 12 + 6);
    };
    // The press steps one month at once and starts the timer. Later steps come from its ticks.
    QTest::mousePress(calendar, Qt::LeftButton, {}, next);
    EXPECT_EQ(month(), 1) << "one step at once";
    ASSERT_EQ(timers.size(), 1u);
    ManualTimer* timer = timers[0];
    // The timer ticks every 50 ms. While the pointer stays on the arrow a step comes every 250 ms,
    // that is every fifth tick.
    EXPECT_EQ(timer->Interval(), 50);
    timer->Advance(200);
    EXPECT_EQ(month(), 1);
    timer->Advance(50);
    EXPECT_EQ(month(), 2) << "250 ms";
    timer->Advance(750);
    EXPECT_EQ(month(), 5) << "500, 750 and 1000 ms";
    QTest::mouseMove(calendar, Center(CellOf(calendar->FirstViewDate() + 10)));
    timer->Advance(500);
    // Off the arrow the ticks go on but do not step.
    EXPECT_EQ(month(), 5) << "off the arrow it does not step";
    QTest::mouseMove(calendar, next);
    timer->Advance(100);
    EXPECT_EQ(month(), 6) << "back on it every 100 ms";
    QTest::mouseRelease(calendar, Qt::LeftButton, {}, next);
    // The release stops the timer. Arrow steps never call OnClick.
    EXPECT_FALSE(timer->Active());
    EXPECT_EQ(clicks, 0);
}

TEST_F(CalendarTest, HoldingTheCaptionShowsTheMonthListAndReleasingOnAMonthShowsIt)
{
    ShowHost();
    calendar->show();
    calendar->SetDate(EncodeDate(2027, 6, 15));
    const QPoint caption = Center(calendar->CalcAreas()[caMonthYear]);
    // Holding the press on the caption opens the month list, centred on the viewed date.
    QTest::mousePress(calendar, Qt::LeftButton, {}, caption);
    TFcMonthList* list = calendar->MonthList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->CenterDate(), EncodeDate(2027, 6, 15));
    // The pointer over the second item: April, two months before.
    const QPoint onApril = calendar->mapFromGlobal(list->mapToGlobal(QPoint(10, list->ItemHeight() + 2)));
    QTest::mouseMove(calendar, onApril);
    EXPECT_EQ(DecodeDate(list->HighlightDate()).month, 4);
    // Above the list it scrolls back a month on a tick.
    const QPoint above = calendar->mapFromGlobal(list->mapToGlobal(QPoint(10, -3)));
    QTest::mouseMove(calendar, above);
    // With the pointer outside the list no item is highlighted, and the highlight date is 0.
    EXPECT_EQ(list->HighlightDate(), 0);
    // The press was on the list, which asked for five ticks' wait.
    timers[0]->Advance(200);
    // 200 ms is only four ticks, so the list has not scrolled yet.
    EXPECT_EQ(DecodeDate(list->CenterDate()).month, 6);
    timers[0]->Advance(50);
    EXPECT_EQ(DecodeDate(list->CenterDate()).month, 5);
    QTest::mouseMove(calendar, onApril);
    QTest::mouseRelease(calendar, Qt::LeftButton, {}, onApril);
    // The release closes the list and discards it.
    EXPECT_EQ(calendar->MonthList(), nullptr);
    // After the one-month scroll, the item under the pointer is March, and that month is shown.
    EXPECT_EQ(DecodeDate(calendar->ViewDate()).month, 3) << "the list had scrolled one month back";
    EXPECT_EQ(calendar->Date(), EncodeDate(2027, 6, 15)) << "the selection stays";
}

// ---------------------------------------------------------------- keys

TEST_F(CalendarTest, KeysMoveTheSelectionOnlyWithoutShiftKeys)
{
    ShowHost();
    calendar->show();
    FocusOn(calendar);
    calendar->SetDate(EncodeDate(2027, 1, 31) + 0.5);
    QTest::keyClick(calendar, Qt::Key_PageDown);
    // PageDown from 31 January lands on 28 February, the last day there, and keeps the time.
    EXPECT_EQ(calendar->Date(), EncodeDate(2027, 2, 28) + 0.5);
    // With Shift held the arrow key is ignored.
    QTest::keyClick(calendar, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(calendar->Date(), EncodeDate(2027, 2, 28) + 0.5);
    // Home goes to the first day of the month, and the stored time of 0.5 is dropped.
    QTest::keyClick(calendar, Qt::Key_Home);
    EXPECT_EQ(calendar->Date(), EncodeDate(2027, 2, 1));
    calendar->SetElements(static_cast<TFcCalendarElements>(kDefaultCalendarElements & ~ElementBit(ceMonth)));
    QTest::keyClick(calendar, Qt::Key_PageDown);
    EXPECT_EQ(calendar->Date(), EncodeDate(2027, 2, 1)) << "no month shown, no page keys";
    // Return calls OnClick.
    QTest::keyClick(calendar, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

TEST_F(CalendarTest, TheButtonsAcceleratorsWorkWhetherOrNotTheButtonsShow)
{
    // The ampersands make N and B the accelerators.
    calendar->SetCaptionTodayBtn(QStringLiteral("&Now"));
    calendar->SetCaptionClearBtn(QStringLiteral("&Blank"));
    calendar->SetElements(static_cast<TFcCalendarElements>(
        kDefaultCalendarElements & ~ElementBit(ceTodayButton) & ~ElementBit(ceClearButton)));
    calendar->SetDate(EncodeDate(2027, 1, 20));
    // The lower-case letter matches the accelerator. It acts even though both buttons are hidden.
    EXPECT_TRUE(calendar->DialogChar(QChar('n'), {}));
    EXPECT_EQ(calendar->Date(), tw::Today());
    EXPECT_TRUE(calendar->DialogChar(QChar('b'), {}));
    EXPECT_TRUE(calendar->IsClear());
    // A letter with no accelerator is not handled, and DialogChar returns false.
    EXPECT_FALSE(calendar->DialogChar(QChar('x'), {}));
}

TEST_F(CalendarTest, EmptyCaptionsShowTheDefaultTextsAndSizeTheControl)
{
    // Empty captions fall back to the default texts.
    EXPECT_EQ(calendar->TodayText(), "Today");
    EXPECT_EQ(calendar->ClearText(), "Clear");
    const QSize before = calendar->minimumSize();
    // A longer caption widens the minimum size but leaves its height alone.
    calendar->SetCaptionTodayBtn(QStringLiteral("Today, right now, this instant"));
    EXPECT_GT(calendar->minimumSize().width(), before.width());
    EXPECT_EQ(calendar->minimumSize().height(), before.height());
}

// ---------------------------------------------------------------- accessibility

TEST_F(CalendarTest, ScreenReadersSeeButtonsAndATableOfDays)
{
    ShowHost();
    calendar->show();
    calendar->SetDate(EncodeDate(2027, 1, 20));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(calendar);
    ASSERT_NE(a, nullptr);
    // The first four children are the arrows and the buttons, in that order. The fifth is the day
    // table.
    ASSERT_EQ(a->childCount(), 5);
    const QStringList names = {"Previous month", "Next month", "Today", "Clear"};
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface* b = a->child(i);
        EXPECT_EQ(b->role(), QAccessible::Button);
        EXPECT_EQ(b->text(QAccessible::Name), names[i]);
        ASSERT_NE(b->actionInterface(), nullptr);
        EXPECT_TRUE(b->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    QAccessibleInterface* table = a->child(4);
    EXPECT_EQ(table->role(), QAccessible::Table);
    // The table's value is the selected date in the locale's long form.
    EXPECT_EQ(table->text(QAccessible::Value), "Wednesday, January 20, 2027");
    // Six rows of seven days give 42 cells.
    EXPECT_EQ(table->childCount(), 42);
    int selected = 0;
    for (int i = 0; i < 42; ++i)
        selected += table->child(i)->state().selected;
    EXPECT_EQ(selected, 1);
    // From 28 December, four December days plus 19 give index 23, which is 3 × 7 + 2.
    EXPECT_TRUE(table->child(23)->state().selected) << "20 January, fourth row, third column";

    // The press on Next month is queued, so it takes effect only once processEvents runs.
    a->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_EQ(DecodeDate(calendar->ViewDate()).month, 2);

    // With only the month element left, the arrows and both buttons leave the tree.
    calendar->SetElements(ElementBit(ceMonth));
    EXPECT_EQ(a->childCount(), 1) << "only the day table without arrows and buttons";
}

// With the keyboard on the calendar its selected day has the focus, named
// with its date in the locale's form and, on a bold day, what bold means:
// Right moves the focus to the next day, and a reader says where it is.
TEST_F(CalendarTest, TheDayTheKeysAreOnHasTheFocusAndSaysWhetherItIsBold)
{
    calendar->BoldDayName = QStringLiteral("holiday");
    // The mask marks 16 December 2026 as bold.
    masks[202612] = DaysToBitmask(std::vector<std::uint8_t>{16});
    ShowHost();
    calendar->show();
    calendar->SetDate(EncodeDate(2026, 12, 14));
    FocusOn(calendar);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(calendar);
    ASSERT_NE(a, nullptr);
    const struct {
        const char* locale;
        const char* monday;
        const char* wednesday;
    } cases[] = {{"en_US", "Monday, December 14, 2026", "Wednesday, December 16, 2026, holiday"},
                 {"de_DE", "Montag, 14. Dezember 2026", "Mittwoch, 16. Dezember 2026, holiday"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        tw::locale::PinLocale(c.locale);
        // The date is set again for each locale, because the previous case moved the selection on
        // by two days.
        calendar->SetDate(EncodeDate(2026, 12, 14));
        QAccessibleInterface* day = a->focusChild();
        ASSERT_NE(day, nullptr) << "no day has the focus";
        EXPECT_EQ(day->text(QAccessible::Name).toStdString(), c.monday);
        EXPECT_TRUE(day->state().focused);
        EXPECT_FALSE(a->state().focused) << "the calendar and its day both say they have the focus";
        QTest::keyClick(calendar, Qt::Key_Right);
        // Two steps go from Monday the 14th to Wednesday the 16th, the bold day, whose name gets
        // BoldDayName added.
        QTest::keyClick(calendar, Qt::Key_Right);
        ASSERT_NE(a->focusChild(), nullptr);
        EXPECT_EQ(a->focusChild()->text(QAccessible::Name).toStdString(), c.wednesday);
    }
    tw::locale::PinLocale("en_US");
    calendar->clearFocus();
    // Once the calendar loses the focus, no day has it.
    EXPECT_EQ(a->focusChild(), nullptr);
}

}  // namespace
}  // namespace tw::controls
