// The toolkit's own floor on this machine: a minimal Qt Widgets window of six
// tabs, each with a label, a line edit and a button, started and painted the
// way the program starts (planner-outside.sh runs it beside every start).
// Once the window's first paint is done and the event loop has gone round
// once more, it prints what the process has used and ends:
//
//   floor: user <ms> ms, system <ms> ms, faults <n>, peak <kB> kB
//
// What the program's start costs above these figures is the program's own.
// The peak is the kernel's high-water mark or the resident set read then,
// the larger: the mark is updated only as memory is given back, from counts
// each processor keeps behind, and the program's peak is taken the same way.
//
// With "rest:<seconds>" after the size, it stays that long after the line,
// left alone, and first says so as the program's hook does, so that
// memory-outside.sh watches the toolkit's own rest from outside as it
// watches the program's:
//
//   floor: rest:<seconds>: resting, pid <pid>, X fd <fd>

#include "floorfigures.h"
#include "xconnection.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QtGui/qguiapplication_platform.h>
#include <QTimer>
#include <QVBoxLayout>

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using tw::bench::floorfigures::Ms;
using tw::bench::floorfigures::ResidentNowKb;

// Reports once, after the window's first paint has gone to the display;
// then ends, or rests restSeconds first.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(int restSeconds) : restSeconds_(restSeconds) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, this, [this] {
                rusage used{};
                ::getrusage(RUSAGE_SELF, &used);
                std::printf("floor: user %ld ms, system %ld ms, faults %ld, peak %ld kB\n", Ms(used.ru_utime),
                            Ms(used.ru_stime), used.ru_minflt + used.ru_majflt,
                            std::max(used.ru_maxrss, ResidentNowKb()));
                if (restSeconds_ <= 0) {
                    std::fflush(stdout);
                    QApplication::quit();
                    return;
                }
                std::printf("floor: rest:%d: resting, pid %ld, X fd %d\n", restSeconds_,
                            static_cast<long>(::getpid()), outside::XConnectionFd());
                std::fflush(stdout);
                QTimer::singleShot(restSeconds_ * 1000, Qt::PreciseTimer, qApp, &QApplication::quit);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int restSeconds_ = 0;
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTabWidget window;
    for (int i = 1; i <= 6; ++i) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(new QLabel(QStringLiteral("Page %1").arg(i)));
        layout->addWidget(new QLineEdit);
        layout->addWidget(new QPushButton(QStringLiteral("Button %1").arg(i)));
        layout->addStretch();
        window.addTab(page, QStringLiteral("Tab %1").arg(i));
    }
    // The size the programs it stands beside are given: "<width>x<height>"
    // as the first argument, else 1024 x 700; "rest:<seconds>" after it.
    const QStringList size = argc > 1 ? QString::fromLocal8Bit(argv[1]).split(QLatin1Char('x')) : QStringList();
    const QString rest = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    FirstPaint watch(rest.startsWith(QLatin1String("rest:")) ? rest.mid(5).toInt() : 0);
    window.installEventFilter(&watch);
    if (size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0)
        window.resize(size[0].toInt(), size[1].toInt());
    else
        window.resize(1024, 700);
    window.show();
    return application.exec();
}
