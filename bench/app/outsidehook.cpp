// Steps a user takes in the real program, for measuring it from outside
// (bench/app/memory-outside.sh): loaded into tarnwick with LD_PRELOAD, so the
// program itself is the one users run, not a tool built around its windows.
//
//   TARNWICK_OUTSIDE_STEPS="page:Add / Edit / Query|tick:RestrictToActive|page:Visualize|paint|quit"
//
// Steps are separated by '|' and run once the main window is shown and its
// start-up has finished, each after the event loop has settled:
//   page:<caption>   presses the main window's tab of that caption, as a
//                    screen reader does (the tab's own press action);
//   tick:<name>      ticks the check box of that object name, as a click does;
//   paint            paints the main window once more, synchronously;
//   quit             closes the main window, the program's own way out.
// After each step the process's peak and current resident set go to standard
// error ("outside: <step>: peak <kB> kB, now <kB> kB"); a step that finds no
// control says so and closes the program.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kPollMs = 50;
// Quiet turns of the event loop before the next step: timers of 0 ms that a
// step starts (the chart's build, the query's refresh) run first.
constexpr int kSettleTurns = 3;

QWidget* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("tw::app::TMainScreen"))
            return w;
    return nullptr;
}

QString ProcessStatus(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return QString::fromLatin1(line.mid(prefix.size()).trimmed());
    return QStringLiteral("?");
}

void Report(const QString& step)
{
    std::fprintf(stderr, "outside: %s: peak %s, now %s\n", qPrintable(step), qPrintable(ProcessStatus("VmHWM")),
                 qPrintable(ProcessStatus("VmRSS")));
    std::fflush(stderr);
}

bool PressTab(QWidget& window, const QString& caption)
{
    QWidget* tabs = window.findChild<QWidget*>(QStringLiteral("TabControl"));
    QAccessibleInterface* control = tabs ? QAccessible::queryAccessibleInterface(tabs) : nullptr;
    for (int i = 0; control && i < control->childCount(); ++i) {
        QAccessibleInterface* tab = control->child(i);
        if (!tab || tab->text(QAccessible::Name) != caption)
            continue;
        if (QAccessibleActionInterface* actions = tab->actionInterface()) {
            actions->doAction(QAccessibleActionInterface::pressAction());
            return true;
        }
    }
    return false;
}

bool Tick(QWidget& window, const QString& name)
{
    QWidget* box = window.findChild<QWidget*>(name);
    if (!box || box->metaObject()->indexOfProperty("checked") < 0)
        return false;
    if (!box->property("checked").toBool())
        box->setProperty("checked", true);
    return box->property("checked").toBool();
}

class OutsideSteps : public QObject {
public:
    explicit OutsideSteps(QStringList steps) : QObject(QCoreApplication::instance()), steps_(std::move(steps))
    {
        poll_.setInterval(kPollMs);
        connect(&poll_, &QTimer::timeout, this, &OutsideSteps::Poll);
        poll_.start();
    }

private:
    // The start-up runs from the main window's Start timer once the window
    // is shown; it is over when that timer has stopped and no dialog of it
    // waits for an answer.
    static bool StartupOver(QWidget& window)
    {
        auto* start = window.findChild<QTimer*>(QStringLiteral("Start"));
        return window.isVisible() && start && !start->isActive() && !QApplication::activeModalWidget();
    }

    void Poll()
    {
        QWidget* window = MainWindow();
        if (!window || !StartupOver(*window)) {
            quiet_ = 0;
            return;
        }
        if (!started_) {
            started_ = true;
            Report(QStringLiteral("started"));
        }
        if (++quiet_ < kSettleTurns)
            return;
        quiet_ = 0;
        if (steps_.isEmpty()) {
            poll_.stop();
            return;
        }
        const QString step = steps_.takeFirst();
        bool done = true;
        if (step.startsWith(QLatin1String("page:"))) {
            done = PressTab(*window, step.mid(5));
        } else if (step.startsWith(QLatin1String("tick:"))) {
            done = Tick(*window, step.mid(5));
        } else if (step == QLatin1String("paint")) {
            window->repaint();
        } else if (step == QLatin1String("quit")) {
            poll_.stop();
            Report(step);
            window->close();
            return;
        } else {
            done = false;
        }
        if (!done) {
            std::fprintf(stderr, "outside: %s: no such control or step; closing\n", qPrintable(step));
            steps_ = QStringList{QStringLiteral("quit")};
            return;
        }
        Report(step);
    }

    QStringList steps_;
    QTimer poll_;
    bool started_ = false;
    int quiet_ = 0;
};

void StartOutsideSteps()
{
    const char* steps = std::getenv("TARNWICK_OUTSIDE_STEPS");
    if (!steps || !*steps)
        return;
    new OutsideSteps(QString::fromUtf8(steps).split(QLatin1Char('|'), Qt::SkipEmptyParts));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartOutsideSteps)
