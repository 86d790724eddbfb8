// The month calendar's and the popup's costs, beside Qt's own calendar in the
// same run: repainting a calendar with week numbers, fill days and both
// buttons (against a QCalendarWidget of the same size), laying it out with
// auto-size, and opening a popup of it (children moved, placed, shown).

#include "controls/calendar/fccalendar.h"
#include "controls/calendar/fcpopup.h"
#include "platform/datetime/localetexts.h"
#include "benchapplication.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QImage>
#include <QLineEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace tw::controls;
using tw::EncodeDate;

QApplication& App()
{
    static QApplication& app = []() -> QApplication& {
        QApplication& a = bench::FixedFontApp();
        tw::locale::PinLocale("en_US");
        return a;
    }();
    return app;
}

constexpr int kWidth = 220;
constexpr int kHeight = 190;

void Repaint(benchmark::State& state, QWidget& widget)
{
    widget.resize(kWidth, kHeight);
    widget.show();
    QApplication::processEvents();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        widget.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_Repaint_QCalendarWidget(benchmark::State& state)
{
    App();
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2027, 1, 20));
    Repaint(state, calendar);
}
BENCHMARK(BM_Repaint_QCalendarWidget);

// Week numbers, fill days, both buttons and a bold mask for every month asked.
void BM_Repaint_TFcCalendar(benchmark::State& state)
{
    App();
    TFcCalendar calendar;
    calendar.setFont(QApplication::font());
    calendar.SetElements(kAllCalendarElements);
    calendar.OnGetBoldDays = [](QObject*, int, int month, std::uint32_t& mask) { mask = 0x01010101u << (month % 4); };
    calendar.SetDate(EncodeDate(2027, 1, 20));
    Repaint(state, calendar);
}
BENCHMARK(BM_Repaint_TFcCalendar);

void BM_CalcAreasWithAutoSize(benchmark::State& state)
{
    App();
    TFcCalendar calendar;
    calendar.SetElements(kAllCalendarElements);
    for (auto _ : state) {
        const TFcCalendarMeasures m = calendar.Measures();
        const TFcCalendarSize size = CalendarAutoSize(calendar.Elements(), m);
        const TFcCalendarLayout l = CalcCalendarAreas({2, 2, size.Width - 2, size.Height - 2}, calendar.Elements(), m);
        benchmark::DoNotOptimize(l);
    }
}
BENCHMARK(BM_CalcAreasWithAutoSize);

// The measuring as a font change does it, then the layout.
void BM_CalcAreasWithAutoSize_FontChange(benchmark::State& state)
{
    App();
    TFcCalendar calendar;
    calendar.SetElements(kAllCalendarElements);
    QFont a = QApplication::font();
    QFont b = a;
    b.setPixelSize(12);
    bool flip = false;
    for (auto _ : state) {
        calendar.setFont((flip = !flip) ? b : a);
        benchmark::DoNotOptimize(calendar.CalcAreas());
    }
}
BENCHMARK(BM_CalcAreasWithAutoSize_FontChange);

// Popup of a calendar under an edit: children moved, placed and shown, then
// closed from inside at once.
void BM_PopupOpen(benchmark::State& state)
{
    App();
    QWidget window;
    window.resize(400, 300);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(20, 20, 150, 22);
    window.show();
    QApplication::processEvents();
    TFcPopupPanel panel(&window);
    auto* calendar = new TFcCalendar(&panel);
    calendar->setFont(QApplication::font());
    calendar->SetIsPopup(true);
    calendar->move(2, 2);
    panel.resize(calendar->width() + 4, calendar->height() + 4);
    panel.OnPopup = [](TFcPopupPanel* p) { QTimer::singleShot(0, p, [p] { p->Close(); }); };
    for (auto _ : state)
        benchmark::DoNotOptimize(panel.Popup(edit));
}
BENCHMARK(BM_PopupOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

