// The program's application object keeps Qt's painting on one helper
// thread: a paint that Qt would split over a thread for every core runs its
// pieces one after another instead of waking them all.

#include "app/application.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The threads of this process that Qt's shared pool started.
int PooledThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Thread (pooled)")
            ++count;
    }
    return count;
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

}  // namespace

TEST(PaintThreads, TheApplicationPaintsWithOneHelperThread)
{
    // A process of its own: the pool of this test program may have started
    // its threads already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartAndPaint(), ::testing::ExitedWithCode(0), "");
}
