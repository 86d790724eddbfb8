// The month calendar, the drop-down popup, the rapid-fire button and the spin
// pair on one page: calendars with their element sets, bold and fill days,
// week numbers and the buttons; a field that drops a calendar down; held
// buttons that count while held; spin pairs in both orientations.
//
//   controls_calendar_example                      the page in a window
//   controls_calendar_example --screenshot FILE    writes the page to FILE and quits

#include "controls/calendar/fccalendar.h"
#include "controls/calendar/fcpopup.h"
#include "controls/foundation/fcroutines.h"
#include "controls/foundation/fcthemesrv.h"
#include "controls/spin/fcspin.h"
#include "examplepage.h"
#include "platform/datetime/localetexts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

using namespace tw::controls;
using tw::EncodeDate;
using tw::TDateTime;

using tw::examples::Heading;
using tw::examples::Note;

namespace {

// Holidays of the example: the 1st and the 25th of every month, and the 4th
// of July.
void ExampleHolidays(QObject*, int, int month, std::uint32_t& mask)
{
    // For month 7 the list becomes {1, 25, 4}; every other month keeps {1, 25}. The year and the
    // sender are not read, so each year gets the same days.
    std::vector<std::uint8_t> days{1, 25};
    if (month == 7)
        days.push_back(4);
    // The mask is assigned outright, so whatever value the caller passed in is replaced, not added
    // to.
    mask = TFcCalendar::DaysToBitmask(days);
}

// Makes a calendar owned by the page, with Monday first, the given element set, the example
// holidays in bold and 14 July 2027 selected. It returns the calendar so callers can restyle it.
TFcCalendar* Calendar(QWidget* page, int x, int y, TFcCalendarElements elements)
{
    auto* c = new TFcCalendar(page);
    c->SetFirstDayOfWeek(fdowMonday);
    c->SetElements(elements);
    c->OnGetBoldDays = ExampleHolidays;
    // A fixed date keeps the page the same on every run instead of following the clock.
    c->SetDate(EncodeDate(2027, 7, 14));
    c->move(x, y);
    return c;
}

// The constructor builds every child widget. The four pointer members at the end are what the
// click handlers read and write later.
struct CalendarPage : QWidget {
    CalendarPage()
    {
        tw::examples::PrepareClassicPage(*this, QStringLiteral("Calendar, popup and spin buttons"));
        resize(780, 520);

        Heading(this, 10, 10, "Month calendar");
        Calendar(this, 10, 32, kDefaultCalendarElements);
        Note(this, 10, 200, "Fill days, Today, Clear");
        TFcCalendar* weeks = Calendar(this, 190, 32, kAllCalendarElements);
        weeks->SetCaptionTodayBtn(QStringLiteral("&Now"));
        Note(this, 190, 200, "Week numbers, own caption");
        // The OR of the three element bits is cast back to the element set type that Calendar
        // takes.
        TFcCalendar* plain = Calendar(
            this, 390, 32,
            static_cast<TFcCalendarElements>(ElementBit(ceMonth) | ElementBit(ceArrows) | ElementBit(ceDaysOfWeek)));
        plain->SetBorderOuter(fsFlat);
        Note(this, 390, 200, "Month only, flat");
        TFcCalendar* coloured = Calendar(this, 560, 32, kDefaultCalendarElements);
        // The colours are changed on the calendar's colour set after it is made, so the helper's
        // defaults are kept for everything else.
        coloured->CalendarColors().SetColor(TFcCalendarColors::SelectedDateBack, RGB(0, 128, 0));
        coloured->CalendarColors().SetColor(TFcCalendarColors::FillDays, RGB(160, 160, 220));
        Note(this, 560, 200, "Own colours");

        Heading(this, 10, 230, "Drop-down popup");
        field_ = new QLineEdit(this);
        field_->setGeometry(10, 252, 150, 22);
        // The field starts with the same date the calendars show, written by the locale's date
        // format that main pins before the page is built.
        field_->setText(QString::fromStdString(tw::locale::DateToStr(EncodeDate(2027, 7, 14))));
        auto* drop = new TFcRapidFireButton(this);
        // Clears every rapid-fire style bit, unlike the Zoom in button below, which sets
        // rfAllowTimer.
        drop->SetRapidFireStyles(0);
        drop->SetScrollStyle(scsDown);
        drop->setGeometry(160, 252, 18, 22);
        drop->SetHint(QStringLiteral("Drop the calendar down"));
        // The panel holds the dropped calendar at a 2 pixel inset, which is why it is sized to the
        // calendar plus 4 in each direction.
        panel_ = new TFcPopupPanel(this);
        auto* dropped = new TFcCalendar(panel_);
        dropped->SetIsPopup(true);
        dropped->SetFirstDayOfWeek(fdowMonday);
        dropped->OnGetBoldDays = ExampleHolidays;
        dropped->move(2, 2);
        // Closing the panel here ends the Popup call in the drop button's handler, whose result
        // decides whether the field is rewritten.
        dropped->OnClick = [this](TFcControl*) { panel_->Close(); };
        panel_->resize(dropped->width() + 4, dropped->height() + 4);
        // The field's text is parsed first, so the calendar opens on the typed date. If parsing
        // fails, the calendar keeps its last date. When Popup returns false, the field is left as
        // it was. When it returns true, the field becomes empty for a cleared calendar, or the
        // chosen date otherwise.
        drop->OnClick = [this, dropped](TFcControl*) {
            TDateTime date = 0;
            if (tw::locale::TryStrToDate(field_->text().toStdString(), date))
                dropped->SetDate(date);
            if (panel_->Popup(field_))
                field_->setText(dropped->IsClear() ? QString()
                                                   : QString::fromStdString(tw::locale::DateToStr(dropped->Date())));
        };
        Note(this, 190, 255, "a day, Today or Clear closes it; Escape or a click outside cancels");

        Heading(this, 10, 300, "Rapid-fire buttons");
        count_ = new QLabel(QStringLiteral("0"), this);
        count_->setGeometry(10, 326, 60, 22);
        // Each arrow adds its step to the counter: left -1, right +1, up +10, down -10.
        const std::pair<TFcScrollStyle, int> arrows[] = {{scsLeft, -1}, {scsRight, 1}, {scsUp, 10}, {scsDown, -10}};
        int x = 70;
        // x starts at 70 and grows by 28 per button (70, 98, 126, 154). It ends at 182, so Zoom in
        // sits at 192 and its note at 282.
        for (const auto& [style, step] : arrows) {
            auto* b = new TFcRapidFireButton(this);
            b->SetScrollStyle(style);
            b->setGeometry(x, 324, 24, 24);
            // The init-capture copies the step, since a structured binding cannot be captured by
            // name before C++20.
            b->OnClick = [this, step = step](TFcControl*) { Count(step); };
            x += 28;
        }
        auto* fast = new TFcRapidFireButton(this);
        fast->SetCaption(QStringLiteral("Zoom in"));
        fast->SetDelay(25);
        fast->SetRapidFireStyles(RapidFireBit(rfAllowTimer) | RapidFireBit(rfFocusRect));
        fast->setGeometry(x + 10, 324, 80, 24);
        fast->OnClick = [this](TFcControl*) { Count(1); };
        Note(this, x + 100, 328, "Delay 25, focus rectangle");

        Heading(this, 10, 370, "Spin button pairs");
        spinValue_ = new QLineEdit(QStringLiteral("5"), this);
        spinValue_->setGeometry(10, 394, 60, 25);
        auto* spin = new TFcSpinButtons(this);
        spin->move(70, 394);
        spin->SetFocusControl(spinValue_);
        spin->OnUpRightClick = [this](TFcSpinButtons*) { Step(1); };
        spin->OnDownLeftClick = [this](TFcSpinButtons*) { Step(-1); };
        Note(this, 92, 398, "16 x 25, vertical");
        auto* across = new TFcSpinButtons(this);
        across->SetDirection(sdLeftRight);
        across->SetOrientation(orHorizontal);
        across->move(220, 394);
        across->OnUpRightClick = [this](TFcSpinButtons*) { Step(1); };
        across->OnDownLeftClick = [this](TFcSpinButtons*) { Step(-1); };
        Note(this, 258, 398, "left / right, horizontal");
        // No click handlers are set on this pair, so its clicks never call Step.
        auto* flat = new TFcSpinButtons(this);
        flat->SetFlat(true);
        flat->move(420, 394);
        Note(this, 442, 398, "flat");
    }

    // The label's text is the only store of the count. For example, "10" with step -1 becomes "9".
    void Count(int step)
    {
        count_->setText(QString::number(count_->text().toInt() + step));
    }
    // Works like Count, but on an edit the user can type into. Text that is not a number reads as
    // 0 through toInt, so "abc" followed by the up button becomes "1".
    void Step(int step)
    {
        spinValue_->setText(QString::number(spinValue_->text().toInt() + step));
    }

    QLineEdit* field_ = nullptr;
    TFcPopupPanel* panel_ = nullptr;
    QLabel* count_ = nullptr;
    QLineEdit* spinValue_ = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetVisualStylesEnabled(false);
    // Pinned before the page is made, because the constructor already formats a date, and the drop
    // handler parses and writes dates in the same format.
    tw::locale::PinLocale("en_US");
    CalendarPage page;
    return tw::examples::ShowOrSaveScreenshot(app, page);
}
