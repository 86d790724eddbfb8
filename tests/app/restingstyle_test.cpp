// What a paint leaves behind for a program at rest: the style's pictures of
// the program's buttons, fields, boxes and tabs set no timer going, so that
// a program left alone after a paint is not woken for them later.

#include "app/application.h"

#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fcthemesrv.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QImage>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace tw::controls;

// The main thread's event dispatcher of a process that paints and never
// waits: it delivers what was posted when asked, and counts every timer set
// while `counting` is on.
class TimerCountingDispatcher : public QAbstractEventDispatcher {
public:
    bool processEvents(QEventLoop::ProcessEventsFlags) override
    {
        QCoreApplication::sendPostedEvents();
        return false;
    }
    void registerSocketNotifier(QSocketNotifier*) override {}
    void unregisterSocketNotifier(QSocketNotifier*) override {}
    void registerTimer(int id, qint64 interval, Qt::TimerType type, QObject* object) override
    {
        timers.append({object, TimerInfo(id, static_cast<int>(interval), type)});
        if (counting)
            ++set;
    }
    bool unregisterTimer(int id) override
    {
        return timers.removeIf([id](const auto& timer) { return timer.second.timerId == id; }) > 0;
    }
    bool unregisterTimers(QObject* object) override
    {
        return timers.removeIf([object](const auto& timer) { return timer.first == object; }) > 0;
    }
    QList<TimerInfo> registeredTimers(QObject* object) const override
    {
        QList<TimerInfo> found;
        for (const auto& timer : timers) {
            if (timer.first == object)
                found.append(timer.second);
        }
        return found;
    }
    int remainingTime(int) override { return -1; }
    void wakeUp() override {}
    void interrupt() override {}

    bool counting = false;
    int set = 0;

private:
    QList<std::pair<QObject*, TimerInfo>> timers;
};

// The program's start, then the styled parts of its controls painted, each
// at two sizes and twice; exits with the number of timers the paints set.
void StartAndPaintStyledControls()
{
    static int argc = 1;
    static char name[] = "app_windows_test";
    static char* argv[] = {name, nullptr};
    auto* dispatcher = new TimerCountingDispatcher;
    QCoreApplication::setEventDispatcher(dispatcher);
    tw::app::TApplication application(argc, argv);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ThemeServices()->SetStyle(fusion.get());
    SetVisualStylesEnabled(true);
    const TThemedElementDetails parts[] = {
        GetElementDetails(tbPushButtonNormal),    GetElementDetails(tbPushButtonDefaulted),
        GetElementDetails(tbCheckBoxCheckedNormal), GetElementDetails(tbRadioButtonCheckedNormal),
        GetElementDetails(tcDropDownButtonNormal), GetElementDetails(teEditTextNormal),
        GetElementDetails(tpBar),                 GetElementDetails(ttbButtonHot),
        GetElementDetails(tsUpNormal),            GetElementDetails(tsDownNormal),
        GetElementDetails(ttTabItemSelected),     GetElementDetails(ttPane),
        GetElementDetails(tsPane),                GetElementDetails(tbGroupBoxNormal),
    };
    QImage picture(200, 60, QImage::Format_RGB32);
    dispatcher->counting = true;
    for (int paint = 0; paint < 2; ++paint) {
        for (const TThemedElementDetails& part : parts) {
            for (const int width : {75, 160}) {
                TFcCanvas canvas(picture);
                if (!ThemeServices()->DrawElement(canvas, part, {0, 0, width, 23}))
                    std::exit(100);  // a part the style did not draw: nothing shown here
            }
        }
    }
    QCoreApplication::sendPostedEvents();
    dispatcher->counting = false;
    SetVisualStylesEnabled(false);
    ThemeServices()->SetStyle(nullptr);
    std::exit(std::min(dispatcher->set, 99));
}

}  // namespace

TEST(RestingStyle, PaintingTheControlsSetsNoTimer)
{
    // A process of its own: the event dispatcher is set before the
    // application object, once.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartAndPaintStyledControls(), ::testing::ExitedWithCode(0), "");
}
