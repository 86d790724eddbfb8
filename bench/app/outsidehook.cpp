// Steps a user takes in the real program, for measuring it from outside
// (bench/app/memory-outside.sh, bench/app/add-outside.sh): loaded into
// tarnwick with LD_PRELOAD, so the program itself is the one users run, not a
// tool built around its windows.
//
//   TARNWICK_OUTSIDE_STEPS="page:Add / Edit / Query|tick:RestrictToActive|page:Visualize|quit"
//
// Steps are separated by '|' and run once the main window is shown and its
// start-up has finished, each after the event loop has settled:
//   page:<caption>   presses the main window's tab of that caption, as a
//                    screen reader does (the tab's own press action);
//   tick:<name>      ticks the check box of that object name, as a click does;
//   paint            paints the main window once more;
//   add:<yyyy-mm-dd> adds a task as a user does on Add / Edit / Query: a
//                    click on the tasks navigator's Insert opens the task
//                    editor, its start is set to that day at 08:00 and its
//                    length to 4 hours, then a click on Done; timed from
//                    the click on Done to the last write to a file and the
//                    window repainted with the Visualize page drawn (see
//                    ContinueAdd below);
//   rest:<seconds>   leaves the program alone that long (the hook's own poll
//                    stopped too) and reports what it did meanwhile: the
//                    wake-ups of its event loop, the context switches of the
//                    whole process and its CPU time;
//   quit             closes the main window, the program's own way out.
// Each step but quit runs what it leaves in the event loop and then paints
// the main window, so that what it did is on screen when it is timed.
// When the start-up is over the window is painted too. Then, and after each
// step, a line goes to standard error:
//   outside: <step>: took <ms> ms, at <ms> ms, peak <kB> kB, now <kB> kB
// "took" is the step's own time, "at" the time since the process started
// (to the system clock's tick, 10 ms), peak and now the process's peak and
// current resident set. A step that finds no control says so and closes the
// program.

#include "outsidewrites.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStringList>
#include <QTimeEdit>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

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

// Milliseconds since the process started: the kernel keeps its start in
// clock ticks since the boot.
double SinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis, the state first:
    // the start time is the 22nd field of the line, the 20th of these.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return 0;
    const double started = fields[19].toDouble() * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6 - started;
}

void Report(const QString& step, double tookMs)
{
    std::fprintf(stderr, "outside: %s: took %.1f ms, at %.0f ms, peak %s, now %s\n", qPrintable(step), tookMs,
                 SinceProcessStart(), qPrintable(ProcessStatus("VmHWM")), qPrintable(ProcessStatus("VmRSS")));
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

// A click of the left button in the middle of the control, as the mouse
// makes it: press and release, handled before this returns.
void Click(QWidget& control)
{
    const QPointF middle = QRectF(control.rect()).center();
    const QPointF global = control.mapToGlobal(middle);
    QMouseEvent press(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &release);
}

QWidget* TaskEditor()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("tw::tasks::TAddTask") && w->isVisible())
            return w;
    return nullptr;
}

// The page of the main window's tabs with that caption.
QWidget* Page(QWidget& window, const QString& caption)
{
    QWidget* tabs = window.findChild<QWidget*>(QStringLiteral("TabControl"));
    if (!tabs)
        return nullptr;
    for (QWidget* page : tabs->findChildren<QWidget*>())
        if (page->inherits("tw::controls::TFcTabSheet")
            && page->property("caption").toString().remove(QLatin1Char('&')) == caption)
            return page;
    return nullptr;
}

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Runs what is waiting in the event loop (posted events, timers that are
// due) until a turn finds nothing to do; at most for ten seconds.
void RunWaitingEvents()
{
    const Clock::time_point until = Clock::now() + std::chrono::seconds(10);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    while (Clock::now() < until) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

// What the process has done so far: its CPU time and its context switches
// (every thread's).
struct Effort {
    double cpuMs = 0;
    long switches = 0;
};

Effort EffortSoFar()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; };
    return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_nvcsw + usage.ru_nivcsw};
}

// One add of the step "add:<day>", in the phases the poll runs it in.
struct AddTask {
    enum class Phase { Fill, Written };
    Phase phase = Phase::Fill;
    QString step;
    QDate day;
    double openMs = 0;    // Insert's click to the editor shown
    bool openSeen = false;
    double drawnMs = -1;  // and painted whole (-1: not shown at once)
    double returnedMs = 0;  // Done's click handled
    double settledMs = 0;   // and what it left in the event loop
    double paintedMs = 0;   // and the window and the Visualize page painted
    Clock::time_point done;
    QString task;  // the editor's start and end at Done
    // What the Visualize page is drawn into. A shown window paints into a
    // backing store it already has, so this is made and touched before Done:
    // the system's first touch of 2.5 MB of fresh pages (7 ms on a virtual
    // machine) is the measurement's own, not the program's.
    QImage drawn;
};

// How long the add waits after the last write before it counts as over.
constexpr double kWritesOverMs = 1000;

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
        if (busy_)
            return;  // an add running the event loop
        QWidget* window = MainWindow();
        if (add_ && window && add_->phase == AddTask::Phase::Written) {
            ContinueAdd(*window);
            return;
        }
        if (!window || !StartupOver(*window)) {
            quiet_ = 0;
            return;
        }
        if (!started_) {
            // What the start-up shows, painted.
            started_ = true;
            const Clock::time_point from = Clock::now();
            window->repaint();
            Report(QStringLiteral("started"), MsBetween(from, Clock::now()));
        }
        if (++quiet_ < kSettleTurns)
            return;
        quiet_ = 0;
        if (add_) {
            ContinueAdd(*window);
            return;
        }
        if (steps_.isEmpty()) {
            poll_.stop();
            return;
        }
        const QString step = steps_.takeFirst();
        if (step == QLatin1String("quit")) {
            poll_.stop();
            Report(step, 0);
            window->close();
            return;
        }
        const Clock::time_point from = Clock::now();
        bool done = true;
        busy_ = true;
        if (step.startsWith(QLatin1String("page:"))) {
            done = PressTab(*window, step.mid(5));
        } else if (step.startsWith(QLatin1String("tick:"))) {
            done = Tick(*window, step.mid(5));
        } else if (step.startsWith(QLatin1String("add:"))) {
            done = StartAdd(*window, step);
            busy_ = false;
            if (done)
                return;  // reported when it is over
        } else if (step.startsWith(QLatin1String("rest:"))) {
            busy_ = false;
            bool number = false;
            const int seconds = step.mid(5).toInt(&number);
            if (number && seconds > 0) {
                Rest(step, seconds);
                return;  // reported when it is over
            }
            done = false;
        } else if (step != QLatin1String("paint")) {
            done = false;
        }
        if (done) {
            RunWaitingEvents();
            window->repaint();
        }
        busy_ = false;
        if (!done) {
            std::fprintf(stderr, "outside: %s: no such control or step; closing\n", qPrintable(step));
            steps_ = QStringList{QStringLiteral("quit")};
            return;
        }
        Report(step, MsBetween(from, Clock::now()));
    }

    void Rest(const QString& step, int seconds)
    {
        poll_.stop();
        wakeUps_ = 0;
        const Effort before = EffortSoFar();
        const Clock::time_point from = Clock::now();
        auto* counting = new QObject(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, counting,
                [this] { ++wakeUps_; });
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, this, [this, step, before, from, counting] {
            delete counting;
            const Effort after = EffortSoFar();
            std::fprintf(stderr, "outside: %s: at rest %.1f s: %ld wake-ups, %ld context switches, %.1f ms CPU\n",
                         qPrintable(step), MsBetween(from, Clock::now()) / 1000.0, wakeUps_,
                         after.switches - before.switches, after.cpuMs - before.cpuMs);
            Report(step, MsBetween(from, Clock::now()));
            poll_.start();
        });
    }

    void Fail(const QString& step, const char* why)
    {
        std::fprintf(stderr, "outside: %s: %s; closing\n", qPrintable(step), why);
        add_.reset();
        steps_ = QStringList{QStringLiteral("quit")};
    }

    // Insert on the tasks navigator of Add / Edit / Query (the page in front).
    bool StartAdd(QWidget& window, const QString& step)
    {
        AddTask add;
        add.step = step;
        add.day = QDate::fromString(step.mid(4), Qt::ISODate);
        QWidget* navigator = window.findChild<QWidget*>(QStringLiteral("TasksNavigator"));
        QWidget* insert = navigator ? navigator->findChild<QWidget*>(QStringLiteral("Insert")) : nullptr;
        if (!add.day.isValid() || !insert || !insert->isVisible() || !insert->isEnabled())
            return false;
        const Clock::time_point clicked = Clock::now();
        Click(*insert);
        if (QWidget* editor = TaskEditor()) {
            add.openMs = MsBetween(clicked, Clock::now());
            add.openSeen = true;
            // What the user waits for before typing: the editor drawn, once
            // the event loop has shown and painted it.
            RunWaitingEvents();
            add.drawnMs = TaskEditor() == editor ? MsBetween(clicked, Clock::now()) : -1;
        }
        insertClicked_ = clicked;
        add_ = add;
        return true;
    }

    void ContinueAdd(QWidget& window)
    {
        AddTask& add = *add_;
        if (add.phase == AddTask::Phase::Fill) {
            QWidget* editor = TaskEditor();
            if (!editor) {
                if (MsBetween(insertClicked_, Clock::now()) > 10000)
                    Fail(add.step, "no task editor after Insert");
                return;
            }
            if (!add.openSeen)
                add.openMs = MsBetween(insertClicked_, Clock::now());  // seen at a poll: at most this
            auto* date = editor->findChild<QDateEdit*>(QStringLiteral("TaskStartDate"));
            auto* time = editor->findChild<QTimeEdit*>(QStringLiteral("TaskStartTime"));
            auto* length = editor->findChild<QLineEdit*>(QStringLiteral("TaskLength"));
            QWidget* doneButton = editor->findChild<QWidget*>(QStringLiteral("AddTaskManual"));
            if (!date || !time || !length || !doneButton) {
                Fail(add.step, "the task editor lacks a control");
                return;
            }
            date->setDate(add.day);
            time->setTime(QTime(8, 0));
            length->setText(QStringLiteral("4"));
            emit length->textEdited(length->text());
            auto* endDate = editor->findChild<QDateEdit*>(QStringLiteral("TaskEndDate"));
            auto* endTime = editor->findChild<QTimeEdit*>(QStringLiteral("TaskEndTime"));
            add.task = date->date().toString(Qt::ISODate) + QLatin1Char(' ') + time->time().toString(QStringLiteral("HH:mm"))
                       + QStringLiteral(" to ")
                       + (endDate ? endDate->date().toString(Qt::ISODate) : QStringLiteral("?")) + QLatin1Char(' ')
                       + (endTime ? endTime->time().toString(QStringLiteral("HH:mm")) : QStringLiteral("?"));
            if (QWidget* chart = Page(window, QStringLiteral("Visualize"))) {
                add.drawn = QImage(chart->size(), QImage::Format_ARGB32_Premultiplied);
                add.drawn.fill(Qt::transparent);
            }
            busy_ = true;
            add.done = Clock::now();
            outside::StartWatch(add.done);
            Click(*doneButton);
            add.returnedMs = MsBetween(add.done, Clock::now());
            RunWaitingEvents();
            add.settledMs = MsBetween(add.done, Clock::now());
            // The page in front repainted, and the chart as the Visualize
            // page shows it (the user who added the task goes there to see
            // it; a page behind draws its chart when it is next shown).
            window.repaint();
            if (QWidget* chart = Page(window, QStringLiteral("Visualize"))) {
                if (add.drawn.size() != chart->size())
                    add.drawn = QImage(chart->size(), QImage::Format_ARGB32_Premultiplied);
                chart->render(&add.drawn);
            }
            add.paintedMs = MsBetween(add.done, Clock::now());
            busy_ = false;
            if (TaskEditor()) {
                QWidget* modal = QApplication::activeModalWidget();
                std::fprintf(stderr, "outside: %s: the editor is still open%s%s\n", qPrintable(add.step),
                             modal ? ", asking: " : "", modal ? qPrintable(modal->windowTitle()) : "");
                outside::StopWatch();
                Fail(add.step, "the task was not added");
                return;
            }
            add.phase = AddTask::Phase::Written;
            return;
        }
        // Written: over once no file has been written for a while.
        const auto written = outside::Written();
        double last = 0;
        for (const auto& [name, file] : written)
            last = std::max(last, file.lastMs);
        if (MsBetween(add.done, Clock::now()) - last < kWritesOverMs)
            return;
        outside::StopWatch();
        // The files by the time of their last write; the flushes to disk.
        std::vector<std::pair<double, std::string>> files;
        int syncs = 0;
        double syncMs = 0;
        for (const auto& [name, file] : written) {
            files.emplace_back(file.lastMs, name + " " + std::to_string(file.calls));
            syncs += file.syncs;
            syncMs += file.syncMs;
        }
        std::sort(files.begin(), files.end());
        std::string list;
        for (const auto& [ms, text] : files) {
            char at[32];
            std::snprintf(at, sizeof at, " @%.1f", ms);
            list += (list.empty() ? "" : ", ") + text + at;
        }
        std::fprintf(stderr,
                     "outside: %s: waited %.1f ms (last write %.1f ms, painted %.1f ms; click handled %.1f ms, "
                     "events run %.1f ms), %d flushes to disk %.1f ms, editor opened in %.1f ms, drawn in %.1f ms; task %s; "
                     "writes: %s\n",
                     qPrintable(add.step), std::max(last, add.paintedMs), last, add.paintedMs, add.returnedMs,
                     add.settledMs, syncs, syncMs, add.openMs, add.drawnMs, qPrintable(add.task), list.c_str());
        const QString step = add.step;
        const double waited = std::max(last, add.paintedMs);
        add_.reset();
        Report(step, waited);
    }

    QStringList steps_;
    std::optional<AddTask> add_;
    Clock::time_point insertClicked_;
    bool busy_ = false;
    long wakeUps_ = 0;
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
