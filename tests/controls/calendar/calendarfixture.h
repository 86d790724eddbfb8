#pragma once
// Shared set-up of the calendar, popup and spin tests: the button tests'
// fixture (visual styles off, classic colours, fixed font, a shown host), en_US
// dates, and a repeat timer on a clock the test moves by hand.

#include "../buttons/buttonfixture.h"

#include "controls/buttons/fcrepeattimer.h"
#include "platform/datetime/localetexts.h"

#include <QLocale>

#include <memory>
#include <vector>

namespace tw::controls::testing {

inline constexpr TColor clRed = 0x0000FF;

inline TColor PixelOf(const QImage& image, int x, int y)
{
    return FromRgb32(image.pixel(x, y));
}

class ManualTimer : public TFcRepeatTimer {
public:
    explicit ManualTimer(qint64* clock) : clock_(clock) {}
    void Start(int interval) override
    {
        interval_ = interval;
        due_ = *clock_ + interval;
        active_ = true;
        ++starts;
    }
    void SetInterval(int interval) override { interval_ = interval; }
    void Stop() override { active_ = false; }
    bool Active() const override { return active_; }
    int Interval() const { return interval_; }
    // Moves the clock on, ticking whenever a tick falls due.
    void Advance(qint64 ms)
    {
        const qint64 until = *clock_ + ms;
        while (active_ && due_ <= until) {
            *clock_ = due_;
            OnTick();
            due_ = *clock_ + interval_;
        }
        *clock_ = until;
    }
    int starts = 0;

private:
    qint64* clock_;
    int interval_ = 0;
    qint64 due_ = 0;
    bool active_ = false;
};

struct CalendarFixture : ButtonFixture {
    CalendarFixture()
    {
        tw::locale::PinLocale("en_US");
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }
    ~CalendarFixture() override
    {
        QLocale::setDefault(QLocale::system());
    }
    // A factory handing out manual timers on the fixture's clock.
    TFcRepeatTimerFactory Timers()
    {
        return [this] {
            auto timer = std::make_unique<ManualTimer>(&clock);
            timers.push_back(timer.get());
            return timer;
        };
    }
    qint64 clock = 0;
    std::vector<ManualTimer*> timers;
};

}  // namespace tw::controls::testing
