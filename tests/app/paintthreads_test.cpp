// The program's application object keeps Qt's painting on one helper
// thread: a paint that Qt would split over a thread for every core runs its
// pieces one after another instead of waking them all. Once the paint is
// over, that thread sleeps until the next one: a program at rest wakes it
// for nothing.

#include "app/application.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>

namespace {

// The ids of the threads of this process that Qt's shared pool started.
QStringList PooledThreadIds()
{
    QStringList ids;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Thread (pooled)")
            ids << task;
    }
    return ids;
}

int PooledThreads()
{
    return static_cast<int>(PooledThreadIds().size());
}

// Whether thread id waits on a futex with no deadline: "<call> <uaddr> <op>
// <val> <timeout> ..." in its syscall file, futex being 202 on x86-64.
bool SleepsWithoutDeadline(const QString& id)
{
    QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(id));
    if (!call.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> fields = call.readAll().trimmed().split(' ');
    return fields.size() > 4 && fields[0] == "202" && fields[4] == "0x0";
}

// Large fills, blends and a conversion: the work Qt splits by rows.
void PaintLikeAWindow()
{
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, 0, 600);
    gradient.setColorAt(0, Qt::lightGray);
    gradient.setColorAt(1, Qt::darkGray);
    for (int i = 0; i < 20; ++i) {
        p.fillRect(QRect(0, 0, 800, 600), gradient);
        p.fillRect(QRect(10, 10, 400, 500), QColor(0, 0, 255, 128));
    }
    p.end();
    const QImage converted = image.convertToFormat(QImage::Format_RGB888);
    if (converted.isNull())
        std::exit(2);
}

// The program's start: its application object, then a window's painting;
// exits with 0 when no more than one pooled thread ran it.
void StartAndPaint()
{
    static int argc = 1;
    static char name[] = "app_windows_test";
    static char* argv[] = {name, nullptr};
    tw::app::TApplication application(argc, argv);
    PaintLikeAWindow();
    const int pooled = PooledThreads();
    std::exit(pooled <= 1 ? 0 : 10 + pooled);
}

// The program's start and a window's painting, then rest: exits with 0 when
// the pool's thread, once idle, waits without a deadline (a pool thread's
// idle deadline ends it after half a minute, a wake-up of a program at rest).
void PaintThenRest()
{
    static int argc = 1;
    static char name[] = "app_windows_test";
    static char* argv[] = {name, nullptr};
    tw::app::TApplication application(argc, argv);
    PaintLikeAWindow();
    const QStringList pooled = PooledThreadIds();
    if (pooled.size() != 1)
        std::exit(3);  // the paint was not split: nothing shown here
    QElapsedTimer waited;
    waited.start();
    while (!SleepsWithoutDeadline(pooled.front())) {
        if (waited.elapsed() > 10000)
            std::exit(4);  // waited ten seconds for the thread to sleep for good
        QThread::msleep(20);
    }
    std::exit(0);
}

}  // namespace

TEST(PaintThreads, TheApplicationPaintsWithOneHelperThread)
{
    // A process of its own: the pool of this test program may have started
    // its threads already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartAndPaint(), ::testing::ExitedWithCode(0), "");
}

#if defined(__x86_64__)
TEST(PaintThreads, TheHelperThreadSleepsUntilTheNextPaint)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PaintThenRest(), ::testing::ExitedWithCode(0), "");
}
#endif
