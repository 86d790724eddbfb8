// A shown window waits for the window manager's frame asleep: it is fitted on
// its screen, frame included, at the window's own events that come with the
// frame, or at one last look when none came; nothing wakes the program
// meanwhile (there is no window manager here: the frame is the fixture's).
#include "widgets/windowshowing.h"

#include "../controls/testapplication.h"
#include "widgettimers.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace tw::widgets {
namespace {

const QMargins kFrame(5, 25, 5, 5);

using tw::widgets::testing::TimersIn;

// How often the event loop woke over ms of rest.
int WakeUpsOver(int ms)
{
    QCoreApplication::processEvents();
    QEventLoop rest;
    int wakeUps = 0;
    QObject counting;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &counting,
                     [&wakeUps] { ++wakeUps; });
    QTimer::singleShot(ms, &rest, &QEventLoop::quit);
    rest.exec();
    return wakeUps;
}

class WindowShowingTest : public ::testing::Test {
protected:
    WindowShowingTest()
    {
        area = QGuiApplication::primaryScreen()->availableGeometry();
        // Larger than the screen: it is fitted once its frame is known.
        window.resize(area.width() + 200, area.height() + 100);
        window.move(area.topLeft());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The frame as the fixture's window manager has put it (none yet).
    FrameOf Frame()
    {
        return [this](const QWidget&) { return framed ? kFrame : QMargins(); };
    }

    bool FitsWithItsFrame() const
    {
        const QRect whole = window.geometry().marginsAdded(kFrame);
        return area.contains(window.geometry().topLeft()) && whole.width() <= area.width()
               && whole.height() <= area.height();
    }

    controls::testing::ApplicationInUse app;
    QWidget window;
    QRect area;
    bool framed = false;
};

TEST_F(WindowShowingTest, AWindowWaitingForItsFrameWakesNothing)
{
    FitOnceFramed(window, kFrameWaitMs, Frame());
    // The loop's own timer ends the rest: one wake-up, two with a late event.
    EXPECT_LE(WakeUpsOver(1000), 2);
    EXPECT_FALSE(FitsWithItsFrame());
}

TEST_F(WindowShowingTest, AWindowIsFittedOnceFramedAndThenLeftAlone)
{
    struct Case {
        const char* framing;
        bool placed;  // the window manager moved it, or the frame came silently
    };
    for (const Case& c : {Case{"placed by the window manager", true}, Case{"framed silently", false}}) {
        SCOPED_TRACE(c.framing);
        window.resize(area.width() + 200, area.height() + 100);
        window.move(area.topLeft());
        QCoreApplication::processEvents();
        framed = false;
        FitOnceFramed(window, c.placed ? kFrameWaitMs : 200, Frame());
        QCoreApplication::processEvents();
        ASSERT_FALSE(FitsWithItsFrame());
        framed = true;
        if (c.placed)
            window.move(area.topLeft() + QPoint(10, 10));
        const QDeadlineTimer deadline(5000);
        while (!FitsWithItsFrame() && !deadline.hasExpired())
            QTest::qWait(20);
        ASSERT_TRUE(FitsWithItsFrame()) << "waited 5 s for the window to be fitted on its screen";
        // Nothing is left to wake the program.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(TimersIn(window), 0);
    }
}

TEST_F(WindowShowingTest, AWindowHiddenBeforeItsFrameIsLeftAlone)
{
    FitOnceFramed(window, kFrameWaitMs, Frame());
    window.hide();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TimersIn(window), 0);
}

}  // namespace
}  // namespace tw::widgets
