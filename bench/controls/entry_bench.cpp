// The entry controls' costs: the lenient date and time readers and the number
// formatting per call; a spin edit's and a spinner's repaint beside Qt's own
// spin boxes of the same size in the same run; and the date edit's calendar
// drop-down from the press to the calendar on screen (closed at once).

#include "controls/calendar/fccalendar.h"
#include "controls/entry/fcdateparse.h"
#include "controls/entry/fcdatetimeedit.h"
#include "controls/entry/fcspinedit.h"
#include "platform/datetime/localenumbers.h"
#include "platform/datetime/localetexts.h"
#include "benchapplication.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QImage>
#include <QSpinBox>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace tw::controls;

QApplication& App()
{
    static QApplication& app = []() -> QApplication& {
        QApplication& a = bench::FixedFontApp();
        tw::locale::PinLocale("en_US");
        return a;
    }();
    return app;
}

const char* const kDates[] = {"12/25/99", "Dec 5", "5 december 2027", "051299", "2/31/2005", "7/4"};
const char* const kTimes[] = {"930", "1230 a", "7p", "25:70", "12:15:30 PM", "noon"};

void BM_StrToDateEx(benchmark::State& state)
{
    App();
    const tw::locale::LocaleFormats f = tw::locale::Formats();
    const tw::TDateTime today = tw::EncodeDate(2026, 12, 8);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToDateEx(kDates[i++ % std::size(kDates)], f, today));
}
BENCHMARK(BM_StrToDateEx);

void BM_StrToTimeEx(benchmark::State& state)
{
    App();
    const tw::locale::LocaleFormats f = tw::locale::Formats();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToTimeEx(kTimes[i++ % std::size(kTimes)], f));
}
BENCHMARK(BM_StrToTimeEx);

void BM_FormatFloat(benchmark::State& state)
{
    App();
    const double values[] = {1234.5, -1234567.25, 0, 0.004, 99.95};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tw::locale::FormatFloat(",0.00;(,0.00)", values[i++ % std::size(values)]));
}
BENCHMARK(BM_FormatFloat);

void Repaint(benchmark::State& state, QWidget& widget, int w, int h)
{
    widget.resize(w, h);
    widget.show();
    QApplication::processEvents();
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        widget.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_Repaint_QDoubleSpinBox(benchmark::State& state)
{
    App();
    QDoubleSpinBox spin;
    spin.setDecimals(2);
    spin.setValue(42.5);
    Repaint(state, spin, 80, 21);
}
BENCHMARK(BM_Repaint_QDoubleSpinBox);

void BM_Repaint_TFcSpinEdit(benchmark::State& state)
{
    App();
    TFcSpinEdit spin;
    spin.SetIntegersOnly(false);
    spin.SetDecimals(2);
    spin.SetValue(42.5);
    Repaint(state, spin, 80, 21);
}
BENCHMARK(BM_Repaint_TFcSpinEdit);

void BM_Repaint_QSpinBox(benchmark::State& state)
{
    App();
    QSpinBox spin;
    spin.setValue(42);
    Repaint(state, spin, 80, 18);
}
BENCHMARK(BM_Repaint_QSpinBox);

void BM_Repaint_TFcSpinner(benchmark::State& state)
{
    App();
    TFcSpinner spinner;
    spinner.SetValue(42);
    Repaint(state, spinner, 80, 18);
}
BENCHMARK(BM_Repaint_TFcSpinner);

// The drop-down as Alt+Down runs it: popup panel and calendar made and set
// up, the calendar shown under the edit; it closes as soon as it shows.
void BM_CalendarDropDown(benchmark::State& state)
{
    App();
    QWidget window;
    window.resize(400, 300);
    auto* edit = new TFcDateTimeEdit(&window);
    edit->setGeometry(20, 20, 150, 22);
    edit->SetDate(tw::EncodeDate(2027, 1, 20));
    window.show();
    QApplication::processEvents();
    edit->OnDropDown = [edit](TFcCustomEdit*) {
        QTimer::singleShot(0, edit, [edit] {
            if (auto* calendar = qobject_cast<TFcCalendar*>(edit->Core().DroppedContent()))
                calendar->OnClick(calendar);
        });
    };
    for (auto _ : state)
        edit->DoDropDown();
}
BENCHMARK(BM_CalendarDropDown)->Unit(benchmark::kMicrosecond);

}  // namespace
