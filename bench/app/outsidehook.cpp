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
//                    screen reader does (the tab's own press action; a
//                    click on the tab when watched, see below);
//   tab:<caption>    clicks the main window's tab of that caption with the
//                    mouse: the pointer is moved onto the tab (where it stays
//                    after the click, as a user's does), then pressed and
//                    released there;
//   tick:<name>      ticks the check box of that object name, as a click does;
//   click:<name>     clicks the middle of the enabled control of that object
//                    name (a button: "AddResource" after pick steps chose
//                    the task and the resource); over when the event loop
//                    has run what the click left;
//   paint            paints the main window once more;
//   add:<yyyy-mm-dd> adds a task as a user does on Add / Edit / Query: a
//                    click on the tasks navigator's Insert opens the task
//                    editor, its start is set to that day at 08:00 and its
//                    length to 4 hours, then a click on Done (not within
//                    3 s of the program's update poll, whose write is no
//                    part of the add); timed from
//                    the click on Done to the last write to a file and the
//                    window repainted with the Visualize page drawn (see
//                    ContinueAdd below). When tw_outside_watch started the
//                    program (see below), Insert and Done are clicked by it
//                    through the X server instead and timed from outside,
//                    and the start and the length typed by it (a click
//                    into the field, Ctrl+A, the text in the form the
//                    field shows, Tab);
//   series:<yyyy-mm-dd>:<count>
//                    the same task as add's, repeated weekly: a click on the
//                    editor's "Weekly" repeat and the count typed into it;
//                    over when the editor has closed;
//   drag             on the Visualize page (in front): the mouse finds a bar
//                    by its hint, presses on the bar's rectangle, moves 60
//                    pixels to the right (or, where the chart refuses the
//                    bar, to another place along the row) and releases it a
//                    second later; over when the chart has taken the release;
//   hold:<seconds>   the same drag, but the bar held that long, the mouse
//                    moving a pixel to and fro at every turn of the hook's
//                    poll (a hand never holds still), then released where
//                    the drag put it; over when the chart has taken the
//                    release. Its line "outside: hold:<seconds>: begins"
//                    goes out at the press, so that a script can make a
//                    change on another workstation while the bar is held;
//   hold:<path>      the same, the bar held until a file of that path is
//                    there (another program's change made, given by the
//                    script) and the program's update poll has ticked
//                    after it;
//   nudge:<button>   on the Visualize page (in front): the mouse finds a bar
//                    by its hint as drag does and clicks it, then clicks the
//                    button of that object name (MoveTaskLeft, MoveTaskRight,
//                    IncreSchedule, DecreSchedule) once; over when the nudge
//                    has been written, the page's MicroAdjust timer run out;
//   wait:<path>      waits until a file of that path is there (another
//                    program's sign, given by the script that runs both);
//   insert:<yyyy-mm-dd>[:sent]
//                    Insert time on the Visualize page (in front): one day
//                    from that day at 08:00 for all resources, OK; over when
//                    the dialog has closed and the inserted time waits for
//                    its timer. The calls that change files from OK until
//                    then are named in the step's result, and with
//                    TARNWICK_OUTSIDE_KILL_AT_WRITE=<n> the process is
//                    killed before the n-th of them; with "sent"
//                    (insert:<yyyy-mm-dd>:sent) the timer's minutes are cut
//                    short, and it is over when it has sent the inserted time;
//   remove:<yyyy-mm-dd>
//                    Remove time the same way: one day from that day at
//                    08:00 for all resources, OK; over when the dialog has
//                    closed; its writes named and killed at as insert's;
//   backup           Backup all data on the Utilities page (in front); over
//                    when the status text says "Backup completed";
//   restore          Smart restore of the first backup file the page lists,
//                    both questions answered Yes; over when the status text
//                    says "Completed database update";
//   importall        Import from QuickBooks on Add / Edit / Query (in
//                    front), the customer jobs listed, Import all; over when
//                    the import window's status tells the result;
//   edit:<text>      a task's description changed on Add / Edit / Query (in
//                    front): a double click on the first task row of the
//                    tasks grid opens the task editor, the text is typed
//                    into its description, then a click on Done; over when
//                    the editor has closed;
//   pick:<grid>:<prefix>
//                    the row of the grid of that object name whose first
//                    cell begins with prefix clicked; over when it is the
//                    grid's current row. Its line "outside: pick:...: the
//                    row at <x> <y> of the screen, the poll due in <ms> ms"
//                    tells a script driving the X server where to click;
//   rename:<grid>:<prefix>:<name>[:<ms>[:poll]]
//                    a name typed into a grid's cell as the user renames
//                    a resource or a job on Add / Edit / Query (in front):
//                    the row clicked as pick does, F2, Ctrl+A, the name a
//                    key every <ms> (at every turn of the hook's poll
//                    without), then Return, the keys going where the
//                    keyboard is; with "poll" the typing begins when the
//                    program's update poll is due halfway through it. The
//                    calls that change files while Return is handled are
//                    named at the end of the step's "shows" line, after
//                    the status bar's texts then, and with
//                    TARNWICK_OUTSIDE_KILL_AT_WRITE=<n> the process is
//                    killed (SIGKILL) before the n-th of them;
//                    with TARNWICK_OUTSIDE_FAIL_AT_WRITE=<n> the n-th call
//                    that changes a file from Return on (from the click
//                    on Done of an add, on OK of an insert) fails with
//                    EIO instead, each call named on a line "outside:
//                    write <k> <file>[ failed]", and with
//                    TARNWICK_OUTSIDE_FAIL_READS=.twr the journals' reads
//                    after it fail too;
//   dblrename:<grid>:<prefix>:<name>[:<ms>]
//                    the same, begun as many users begin it: a double click
//                    on the row (which makes a resource the current task's
//                    primary one) instead of F2, then Ctrl+A and the name
//                    typed where the keyboard is;
//   lastname:<name>[:<ms>[:poll]]
//                    the same for the customer's last name on Customer
//                    details (in front): a click into the field, Ctrl+A,
//                    the name key by key, Return, then the page Add / Edit /
//                    Query pressed (where the customer's name is built
//                    from its parts), the writes counted through both;
//   editor           the task editor opened and closed as a user does on
//                    Add / Edit / Query (in front): a click on the tasks
//                    navigator's Insert, and once the editor is shown, a
//                    click on its Cancel; over when the editor has closed;
//   setup            the setup dialog opened from its button on Utilities
//                    (in front) and, once shown, closed with Escape; over
//                    when the dialog has closed;
//   rest:<seconds>   leaves the program alone that long (the hook's own poll
//                    stopped too) and reports what it did meanwhile: the
//                    wake-ups of its event loop, the context switches of the
//                    whole process and its CPU time. It begins with the line
//                    "outside: rest:<seconds>: resting, pid <pid>, X fd <fd>"
//                    (-1 offscreen), so that a script can watch the process
//                    and its X connection from outside meanwhile;
//   quit             closes the main window, the program's own way out; a
//                    box or a task editor that a failed step left open is
//                    closed unanswered first (said on a line of its own),
//                    so that a failure ends the run at once.
// Each step but quit runs what it leaves in the event loop and then paints
// the main window, so that what it did is on screen when it is timed.
// When the start-up is over the window is painted too. Then, and after each
// step, a line goes to standard error:
//   outside: <step>: took <ms> ms, at <ms> ms, peak <kB> kB, now <kB> kB
// "took" is the step's own time, "at" the time since the process started
// (to the system clock's tick, 10 ms), peak and now the process's peak and
// current resident set. A step that finds no control says so and closes the
// program. The steps after add wait on what the windows show, never on a
// fixed time: "outside: <step>: begins" goes out when the user's first
// click of it is made, and a step whose window does not show its result
// within TARNWICK_OUTSIDE_TIMEOUT seconds (120 by default) says what it
// waited for and what box, if any, was asking, and closes the program.
// When bench/app's tw_outside_watch (outsidewatch.cpp) started the program,
// which it says in TARNWICK_OUTSIDE_WATCH, the steps that the outside
// scripts take (page, tab, tick, editor, setup and add) press through the X
// server: the hook finds where the control is on the screen and asks the
// watcher, which moves the pointer there and clicks through XTest (or
// presses the key where the keyboard is: the setup's Escape; or types into
// a field as the user does: the add's start and length); the hook only
// sees what the press did and reports it. The hook forces no repaint of its
// own then (the watcher would see it drawn). Each press is timed from the
// press the X server was given to the last rectangle drawn (X DAMAGE: into
// the main window for page, tab and tick, into every window for the
// editor's and the setup's presses and the add's Insert, which open
// windows) and the last file change (inotify), once the program has been
// quiet for the watcher's quiet time:
//   watched: <step>[ (<control>)]: repaint <ms> ms, write <ms> ms, <n> file changes, <n> rectangles drawn,
//     <n> blinks; from the press: reached <ms> ms, busy <ms> ms
// ("none" where nothing came; "reached" when the press reached the
// program, "busy" the program's own time for it: from there to its event
// loop's first wait after the last paint the last rectangle came from). A
// step's "took" is then that busy time, the sum of its presses' for a step
// of several. After the start, and after a step with nothing to press (a
// box ticked already, paint), the hook asks for the repaint and the writes
// with no press (from the program started, or from the step's action) and
// prints the same line without the press's part. The steps the scripts do
// not take (drag, hold, nudge, insert, backup, restore, importall, edit,
// series) click inside the process as offscreen. The add's line gives the
// wait seen from outside (the later of the last file change and the last
// rectangle drawn into the main window, from Done's press) and, as its
// breakdown on the same clock, what the program's events show: the press
// reaching the program, its handling over, the editor hidden, the last
// paint before the last rectangle, the last write and the flushes
// (FinishWatchedAdd below); the editor's opening is from Insert's press:
// to the editor shown ("opened") and to its last rectangle seen outside
// ("drawn"). A press that misses its control, an add with no change or no
// repaint seen from outside, or a page not brought to the front, fails the
// step. Offscreen there is no X server: every step clicks inside the
// process, as the list above says.
// Under callgrind started with --collect-atstart=no, an offscreen add is
// counted from its click on Done to the window and the chart painted, and
// each add is dumped on its own (named after its step): the instructions of
// a first add and of a later one, apart from everything else the run does,
// whatever the machine's load.
// Every message box the program shows is named as it comes up:
//   outside: box: <title>: <text>
// The display has no window manager: the hook gives the keyboard as one
// does, to each window and dialog as it is shown and, when one closes, to the
// dialog or main window left in front, so that the program's windows are
// active as on a user's desktop (where a caret blinks in the field that has
// the keyboard).

#include "outsidewrites.h"
#include "xconnection.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDateEdit>
#include <QFile>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QTimeEdit>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(what)
#endif

namespace {

constexpr int kPollMs = 50;
// Escape as the X server names it.
constexpr int kEscapeKeysym = 0xff1b;
// Quiet turns of the event loop before the next step: timers of 0 ms that a
// step starts (the chart's build, the query's refresh) run first.
constexpr int kSettleTurns = 3;
// Polls at quit that close a window a failed step left open, before the run
// is ended without its close.
constexpr int kLeftOpenTries = 20;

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
    // The CPU time so far, the kernel's share apart: a start that waits on
    // system calls shows there. The page faults so far: on a virtual machine
    // each costs several microseconds of that share, and their count, unlike
    // a time, is the same from one run to the next.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; };
    std::fprintf(stderr, "outside: %s: took %.1f ms, at %.0f ms, peak %s, now %s, user %.0f ms, system %.0f ms, faults %ld\n",
                 qPrintable(step), tookMs, SinceProcessStart(), qPrintable(ProcessStatus("VmHWM")),
                 qPrintable(ProcessStatus("VmRSS")), ms(usage.ru_utime), ms(usage.ru_stime),
                 usage.ru_minflt + usage.ru_majflt);
    std::fflush(stderr);
}

// The main window's tab of that caption as a screen reader finds it.
QAccessibleInterface* TabNamed(QWidget& window, const QString& caption)
{
    QWidget* tabs = window.findChild<QWidget*>(QStringLiteral("TabControl"));
    QAccessibleInterface* control = tabs ? QAccessible::queryAccessibleInterface(tabs) : nullptr;
    for (int i = 0; control && i < control->childCount(); ++i)
        if (QAccessibleInterface* tab = control->child(i); tab && tab->text(QAccessible::Name) == caption)
            return tab;
    return nullptr;
}

bool PressTab(QWidget& window, const QString& caption)
{
    QAccessibleInterface* tab = TabNamed(window, caption);
    QAccessibleActionInterface* actions = tab ? tab->actionInterface() : nullptr;
    if (!actions)
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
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

// The mouse as the user moves it over the control: one event at that point.
void Mouse(QWidget& control, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(control.mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&control, &event);
}

// The keyboard where a press of the mouse on the control puts it: the
// application does so for a press that comes from the window system (the
// first widget up from the control that takes focus by a click), and the
// presses sent here do not come from there.
void FocusAsAPressGives(QWidget& control)
{
    // A press on a window behind another brings it to the front first.
    if (!control.window()->isActiveWindow())
        control.window()->activateWindow();
    for (QWidget* w = &control; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
    }
}

// A click that may open a window of its own (a dialog, a question): made
// from the event loop, so that the poll goes on answering while it waits.
void PostClick(QWidget& control)
{
    QTimer::singleShot(0, &control, [c = QPointer<QWidget>(&control)] {
        if (c)
            Click(*c);
    });
}

void Key(QWidget& control, int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&control, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&control, &release);
}

// Into the field as the user types: a click into it, all it holds selected,
// the text key by key, then Tab to leave it.
void TypeInto(QWidget& field, const QString& text)
{
    Click(field);
    field.setFocus(Qt::MouseFocusReason);
    Key(field, Qt::Key_A, {}, Qt::ControlModifier);
    for (const QChar c : text) {
        const QChar upper = c.toUpper();
        const int key = upper.unicode() < 0x80 ? int(upper.unicode()) : int(Qt::Key_unknown);
        Key(field, key, QString(c));
    }
    Key(field, Qt::Key_Tab);
}

// The texts of every pane of the window's status bars.
QStringList StatusTexts(QWidget& window)
{
    QStringList texts;
    for (QWidget* pane : window.findChildren<QWidget*>())
        if (pane->inherits("tw::controls::TFcCustomStatusPane"))
            texts << pane->property("caption").toString();
    return texts;
}

bool StatusSays(QWidget& window, const QString& text)
{
    const QStringList texts = StatusTexts(window);
    return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(text); });
}

QMessageBox* AskingBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

QWidget* ShownWindow(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits(className) && w->isVisible())
            return w;
    return nullptr;
}

// How long a step waits for its window to show its result: long enough for
// a machine that many builds share, and then it says what it waited for.
double StepTimeoutMs()
{
    const char* seconds = std::getenv("TARNWICK_OUTSIDE_TIMEOUT");
    const double value = seconds ? std::atof(seconds) : 0;
    return (value > 0 ? value : 120) * 1000.0;
}

// Names every message box as it comes up, so that a script can tell a
// clean run from one that asked or complained.
class BoxWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                std::fprintf(stderr, "outside: box: %s: %s\n", qPrintable(box->windowTitle()),
                             qPrintable(box->text().simplified()));
                std::fflush(stderr);
            }
        return false;
    }
};

// Gives the keyboard to a window as a window manager does: each window as it
// is shown, and when one is hidden the one left in front (the dialog that
// waits, or the main window).
class WindowManagerFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow())
            return false;
        const Qt::WindowType type = window->windowType();
        if (type != Qt::Window && type != Qt::Dialog)
            return false;
        // Once the window is mapped (or gone), as the manager answers.
        const bool shown = event->type() == QEvent::Show;
        QTimer::singleShot(0, this, [shown, window = QPointer<QWidget>(window)] {
            QWidget* front = shown ? window.data() : QApplication::activeModalWidget();
            if (!front)
                front = MainWindowShown();
            if (front && front->isVisible() && !front->isActiveWindow())
                front->activateWindow();
        });
        return false;
    }

private:
    static QWidget* MainWindowShown()
    {
        QWidget* window = MainWindow();
        return window && window->isVisible() ? window : nullptr;
    }
};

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

bool ClickTab(QWidget& window, const QString& caption)
{
    QAccessibleInterface* tab = TabNamed(window, caption);
    QWidget* tabs = window.findChild<QWidget*>(QStringLiteral("TabControl"));
    if (!tab || !tabs)
        return false;
    // The pointer itself moves there: the display tells the program.
    const QPoint global = tab->rect().center();
    QCursor::setPos(global);
    RunWaitingEvents();
    const QPoint at = tabs->mapFromGlobal(global);
    Mouse(*tabs, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Mouse(*tabs, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(*tabs, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    return true;
}

// The events the program's objects were sent while it rested, by kind and
// receiver ("Timer QTimer in TMainScreen(MainScreen) x8"): what woke it,
// named. The rest step's own timer ends it, counted once.
class RestEvents : public QObject {
public:
    using QObject::QObject;

    QString Said() const
    {
        QStringList lines;
        for (auto it = counts_.cbegin(); it != counts_.cend(); ++it)
            lines << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
        return lines.isEmpty() ? QStringLiteral("none") : lines.join(QStringLiteral(", "));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer || event->type() == QEvent::MetaCall
            || event->spontaneous() || event->type() >= QEvent::User) {
            QString name = Named(watched);
            // A QTimer is named by its interval and what it belongs to.
            if (const auto* timer = qobject_cast<QTimer*>(watched)) {
                name += QStringLiteral(" of %1 ms%2").arg(timer->interval()).arg(timer->isSingleShot() ? " once" : "");
                if (timer->parent())
                    name += QStringLiteral(" in ") + Named(timer->parent());
            }
            const QString kind = event->type() == QEvent::Timer ? QStringLiteral("Timer")
                                 : event->type() == QEvent::MetaCall ? QStringLiteral("MetaCall")
                                                                      : QString::number(event->type());
            ++counts_[kind + QLatin1Char(' ') + name];
        }
        return false;
    }

private:
    static QString Named(const QObject* object)
    {
        if (!object)
            return QStringLiteral("nothing");
        const QString name = object->objectName();
        return QString::fromLatin1(object->metaObject()->className())
               + (name.isEmpty() ? QString() : QLatin1Char('(') + name + QLatin1Char(')'));
    }

    QMap<QString, int> counts_;
};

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

// The watcher outside (outsidewatch.cpp), when it started the program: the
// hook asks it on one pipe and reads its answers on the other, whose
// descriptors TARNWICK_OUTSIDE_WATCH names ("<read fd>,<write fd>").
class OutsideWatcher {
public:
    struct Answer {
        QString kind;  // clicked, settled
        QString tag;
        long long fromNs = 0;  // the watch's zero on the steady clock: the press, or the settle's from
        bool timedOut = false;
        double writeMs = -1;    // the last file change after the zero; -1: none
        double repaintMs = -1;  // the last rectangle drawn into the window; -1: none
        int changes = 0;
        int damages = 0;
        int blinks = 0;
    };

    static OutsideWatcher& Instance()
    {
        static OutsideWatcher watcher;
        return watcher;
    }

    bool On() const { return read_ >= 0 && write_ >= 0; }

    void Ask(const QString& line)
    {
        const QByteArray bytes = line.toUtf8() + '\n';
        if (::write(write_, bytes.constData(), std::size_t(bytes.size())) != bytes.size())
            std::fprintf(stderr, "outside: the watcher took no request: %s\n", qPrintable(line));
    }

    // The watcher's answer once it has come; nothing meanwhile.
    std::optional<Answer> Answered()
    {
        char buffer[1024];
        for (;;) {
            const ssize_t n = ::read(read_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            pending_.append(buffer, int(n));
        }
        const int end = pending_.indexOf('\n');
        if (end < 0)
            return std::nullopt;
        const QStringList words = QString::fromUtf8(pending_.left(end)).split(QLatin1Char(' '));
        pending_.remove(0, end + 1);
        Answer answer;
        if (words.size() != 8) {
            answer.kind = QStringLiteral("unknown");
            return answer;
        }
        answer.kind = words[0];
        answer.tag = words[1];
        answer.fromNs = words[2].toLongLong();
        answer.timedOut = words[3] == QLatin1String("timeout");
        answer.writeMs = words[3].toDouble();
        answer.repaintMs = words[4].toDouble();
        answer.changes = words[5].toInt();
        answer.damages = words[6].toInt();
        answer.blinks = words[7].toInt();
        return answer;
    }

private:
    OutsideWatcher()
    {
        const QByteArray fds = qgetenv("TARNWICK_OUTSIDE_WATCH");
        const int comma = fds.indexOf(',');
        if (comma <= 0)
            return;
        read_ = fds.left(comma).toInt();
        write_ = fds.mid(comma + 1).toInt();
        ::fcntl(read_, F_SETFL, O_NONBLOCK);
        ::fcntl(read_, F_SETFD, FD_CLOEXEC);
        ::fcntl(write_, F_SETFD, FD_CLOEXEC);
    }

    int read_ = -1;
    int write_ = -1;
    QByteArray pending_;
};

// A word for the watcher's tag: the step without its spaces.
QString WatchTag(const QString& step)
{
    return QString(step).replace(QLatin1Char(' '), QLatin1Char('_'));
}

// The middle of the control as the X server's screen has it: where a
// pointer moved there from outside presses it.
QPoint ScreenMiddle(const QWidget& control, std::optional<QRect> global = std::nullopt)
{
    const QRect rect = global ? *global : QRect(control.mapToGlobal(QPoint(0, 0)), control.size());
    return (QRectF(rect).center() * control.devicePixelRatioF()).toPoint();
}

long long SteadyNs(Clock::time_point at)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// What the program did with a press made through the X server (a click, or
// a key where the keyboard is), as its events show it: times on the steady
// clock.
class ClickSeen : public QObject {
public:
    // The press is to reach the target or a widget in it (any widget when
    // there is none); window_ is the window the press is to hide, main_ the
    // window whose paints are counted (every window's when there is none).
    // With writes, the program's writes are watched from the press.
    ClickSeen(QWidget* target, QWidget* window, QWidget* main, bool writes = false)
        : target_(target), window_(window), main_(main), writes_(writes)
    {
        qApp->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (pressed)
                idles.push_back(Clock::now());
        });
    }

    std::optional<Clock::time_point> pressed, handled, hidden, opened;
    std::vector<Clock::time_point> paints;  // paints of the counted widgets after the press, as they began
    std::vector<Clock::time_point> idles;   // the event loop about to wait, after the press
    QString pressedOn;  // what the press reached, when not the target

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            if (!pressed && watched->isWidgetType()) {
                pressed = Clock::now();
                auto* widget = static_cast<QWidget*>(watched);
                if (target_ && widget != target_ && !target_->isAncestorOf(widget))
                    pressedOn = QString::fromLatin1(watched->metaObject()->className()) + QLatin1Char(' ')
                                + watched->objectName();
                if (writes_)
                    outside::StartWatch(*pressed);
            }
            break;
        case QEvent::MouseButtonRelease:
            // Over when the event loop next turns: the release's handling
            // (the add) is done by then, unless it turns a loop of its own
            // (a box asking), whose first turn this then is.
            if (watched == target_ && !handled)
                QTimer::singleShot(0, this, [this] { handled = Clock::now(); });
            break;
        case QEvent::Hide:
            if (watched == window_ && !hidden)
                hidden = Clock::now();
            break;
        case QEvent::Show:
            if (auto* widget = qobject_cast<QWidget*>(watched);
                widget && pressed && !opened && widget->isWindow()
                && (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog))
                opened = Clock::now();
            break;
        case QEvent::Paint:
            if (auto* widget = qobject_cast<QWidget*>(watched);
                widget && pressed && (main_ ? widget->window() == main_ : true))
                paints.push_back(Clock::now());
            break;
        default:
            break;
        }
        return false;
    }

    // Milliseconds from the press the X server was given (at the steady
    // clock's fromNs) to `at`; -1 for a time that never came.
    static double Since(const std::optional<Clock::time_point>& at, long long fromNs)
    {
        return at ? double(SteadyNs(*at) - fromNs) / 1e6 : -1.0;
    }

    // The last paint that began by `repaintMs` after the press (the one the
    // last rectangle seen outside came from; a caret's blink later is none
    // of the press's), ms from the press; -1 where none did.
    double LastPaint(long long fromNs, double repaintMs) const
    {
        double painted = -1;
        for (const Clock::time_point at : paints)
            if (Since(at, fromNs) <= repaintMs)
                painted = std::max(painted, Since(at, fromNs));
        return painted;
    }

    // The program's own time for the press: from the press reaching it to
    // its event loop's first wait after that last paint (after the press,
    // where nothing was painted).
    double BusyMs(long long fromNs, double repaintMs) const
    {
        if (!pressed)
            return 0;
        const double painted = LastPaint(fromNs, repaintMs);
        const double from = Since(pressed, fromNs);
        for (const Clock::time_point at : idles)
            if (Since(at, fromNs) >= std::max(painted, from))
                return Since(at, fromNs) - from;
        return std::max(painted, from) - from;
    }

private:
    QPointer<QWidget> target_, window_, main_;
    bool writes_ = false;
};

// One add of the step "add:<day>", in the phases the poll runs it in.
struct AddTask {
    // Closing: Done clicked, the editor not yet closed. Clicking: Done
    // clicked by the watcher outside, its answer not yet come.
    enum class Phase { Fill, Closing, Written, Clicking };
    Phase phase = Phase::Fill;
    QString step;
    QDate day;
    int series = 0;  // the weekly repeat's count; 0: no repeat
    double openMs = 0;    // Insert's click to the editor shown
    bool openSeen = false;
    double drawnMs = -1;  // and painted whole (-1: not shown at once)
    int typed = 0;  // the editor's fields typed into through the X server so far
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
    std::shared_ptr<ClickSeen> seen;  // the click from outside, as the program took it
    // Set once Done's posted click has returned: between two of its boxes
    // the program runs the waiting events, this poll among them, inside it.
    std::shared_ptr<bool> clickReturned;
};

// How long the add waits after the last write before it counts as over.
constexpr double kWritesOverMs = 1000;
// How far ahead of the program's update poll Done is pressed at the
// latest: the add and the quiet second after it.
constexpr int kPollClearMs = 3000;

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
        if (busy_) {
            // An add running the event loop: a box its click opened is
            // named, and closed when nobody answers it in time.
            WatchBoxInClick();
            return;
        }
        if (settling_) {
            ContinueSettle();
            return;
        }
        if (pressing_) {
            ContinuePressing();
            return;
        }
        QWidget* window = MainWindow();
        if (window && !sized_) {
            // TARNWICK_OUTSIDE_SIZE=<width>x<height>: the window at the size
            // the programs it is measured beside are given, set once as the
            // hook first finds it.
            sized_ = true;
            const QStringList size = QString::fromLocal8Bit(qgetenv("TARNWICK_OUTSIDE_SIZE")).split(QLatin1Char('x'));
            if (size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0)
                window->resize(size[0].toInt(), size[1].toInt());
        }
        if (add_ && window && add_->phase != AddTask::Phase::Fill) {
            ContinueAdd(*window);
            return;
        }
        if (staged_ && window) {
            ContinueStaged(*window);
            return;
        }
        // A box a failed step left open holds the steps as the start-up's do; the quit closes it.
        if (window && started_ && !add_ && !staged_ && steps_.value(0) == QLatin1String("quit")
            && CloseLeftOpen())
            return;
        if (!window || !StartupOver(*window)) {
            quiet_ = 0;
            return;
        }
        if (!started_) {
            // What the start-up shows, painted: by the program itself when
            // the watcher outside sees the window (a repaint forced here
            // would be drawn as well), else forced.
            started_ = true;
            const Clock::time_point from = Clock::now();
            if (!OutsideWatcher::Instance().On())
                window->repaint();
            Report(QStringLiteral("started"), MsBetween(from, Clock::now()));
            if (OutsideWatcher::Instance().On()) {
                Settle(*window, QStringLiteral("started"), std::nullopt);
                return;
            }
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
            outside::StopFaults();
            if (CloseLeftOpen()) {
                steps_.prepend(step);
                return;
            }
            poll_.stop();
            Report(step, 0);
            window->close();
            return;
        }
        if (OutsideWatcher::Instance().On() && PressOutside(*window, step))
            return;  // reported once the watcher has answered
        const Clock::time_point from = Clock::now();
        bool done = true;
        busy_ = true;
        if (step.startsWith(QLatin1String("page:"))) {
            done = PressTab(*window, step.mid(5));
        } else if (step.startsWith(QLatin1String("tab:"))) {
            done = ClickTab(*window, step.mid(4));
        } else if (step.startsWith(QLatin1String("tick:"))) {
            done = Tick(*window, step.mid(5));
        } else if (step.startsWith(QLatin1String("click:"))) {
            QWidget* control = window->findChild<QWidget*>(step.mid(6));
            done = control != nullptr && control->isVisible() && control->isEnabled();
            if (done)
                Click(*control);
        } else if (step.startsWith(QLatin1String("add:")) || step.startsWith(QLatin1String("series:"))) {
            done = StartAdd(*window, step);
            busy_ = false;
            if (done)
                return;  // reported when it is over
        } else if (IsStaged(step)) {
            done = StartStaged(*window, step);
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
        const bool watched = OutsideWatcher::Instance().On();
        if (done) {
            RunWaitingEvents();
            if (!watched)
                window->repaint();
        }
        busy_ = false;
        if (!done) {
            std::fprintf(stderr, "outside: %s: no such control or step; closing\n", qPrintable(step));
            steps_ = QStringList{QStringLiteral("quit")};
            return;
        }
        Report(step, MsBetween(from, Clock::now()));
        if (watched)
            Settle(*window, step, from);
    }

    // The watcher outside asked for the window's repaint and the writes
    // since `from` (the process's start without one); the steps wait for
    // its answer, which goes out as the line
    //   watched: <step>: repaint <ms> ms, write <ms> ms, <n> file changes, <n> rectangles drawn, <n> blinks
    // with "none" for a time when nothing came.
    void Settle(QWidget& window, const QString& step, std::optional<Clock::time_point> from)
    {
        settling_ = step;
        OutsideWatcher::Instance().Ask(QStringLiteral("settle %1 %2 %3")
                                           .arg(WatchTag(step))
                                           .arg(window.winId())
                                           .arg(from ? SteadyNs(*from) : 0));
    }

    void ContinueSettle()
    {
        const std::optional<OutsideWatcher::Answer> answer = OutsideWatcher::Instance().Answered();
        if (!answer)
            return;
        const QString step = *settling_;
        settling_.reset();
        if (answer->kind != QLatin1String("settled") || answer->timedOut) {
            std::fprintf(stderr, "outside: %s: the watcher outside saw no end to the repaint; closing\n",
                         qPrintable(step));
            steps_ = QStringList{QStringLiteral("quit")};
            return;
        }
        const auto time = [](double ms) {
            return ms < 0 ? QStringLiteral("none") : QString::number(ms, 'f', 1) + QStringLiteral(" ms");
        };
        std::fprintf(stderr, "watched: %s: repaint %s, write %s, %d file changes, %d rectangles drawn, %d blinks\n",
                     qPrintable(step), qPrintable(time(answer->repaintMs)), qPrintable(time(answer->writeMs)),
                     answer->changes, answer->damages, answer->blinks);
        std::fflush(stderr);
    }

    using Then = std::function<void(const OutsideWatcher::Answer&, const ClickSeen&)>;

    // A press the watcher outside makes through the X server: the left
    // button clicked at `at` on the screen, or without it the key of that
    // keysym pressed where the keyboard is. The press is to reach the
    // target (any widget without one); the repaint seen from outside is the
    // window `watched`'s (every window's without one). The steps wait for
    // the answer, then go on with `then`. With a text, the click goes into
    // a field, which is then typed into as the user types (the watcher's
    // "type").
    void AskPress(std::optional<QPoint> at, int keysym, QWidget* target, QWidget* watched, const QString& step,
                  const QString& what, Then then, const QString& text = {})
    {
        const QString tag = WatchTag(what.isEmpty() ? step : step + QLatin1Char('/') + what);
        const QString window = QString::number(watched ? qulonglong(watched->winId()) : 0);
        auto seen = std::make_shared<ClickSeen>(target, nullptr, watched);
        pressing_ = Pressing{step, what, std::move(seen), std::move(then)};
        const QString point = at ? QStringLiteral("%1 %2").arg(at->x()).arg(at->y()) : QString();
        if (!at)
            OutsideWatcher::Instance().Ask(QStringLiteral("key %1 %2 %3").arg(keysym).arg(window, tag));
        else if (!text.isEmpty())
            OutsideWatcher::Instance().Ask(QStringLiteral("type %1 %2 %3 %4").arg(point, window, tag, text));
        else
            OutsideWatcher::Instance().Ask(QStringLiteral("click %1 %2 %3").arg(point, window, tag));
    }

    // The watcher's answer to a press: its line
    //   watched: <step>[ (<control>)]: repaint <ms> ms, write <ms> ms, <n> file changes, <n> rectangles drawn,
    //     <n> blinks; from the press: reached <ms> ms, busy <ms> ms
    // ("busy": the program's own time for it, ClickSeen::BusyMs), then
    // what the press was for. A press that reached no control of the
    // program, or another than its own, fails the step.
    void ContinuePressing()
    {
        const std::optional<OutsideWatcher::Answer> answer = OutsideWatcher::Instance().Answered();
        if (!answer)
            return;
        const Pressing pressing = std::move(*pressing_);
        pressing_.reset();
        const ClickSeen& seen = *pressing.seen;
        const QString name = pressing.what.isEmpty()
                                 ? pressing.step
                                 : pressing.step + QStringLiteral(" (") + pressing.what + QLatin1Char(')');
        const char* fault = nullptr;
        if (answer->kind != QLatin1String("clicked") && answer->kind != QLatin1String("keyed")
            && answer->kind != QLatin1String("typed"))
            fault = "the watcher outside did not press";
        else if (answer->timedOut)
            fault = "the watcher outside saw no end to the repaint";
        else if (!seen.pressed)
            fault = "the press through the X server reached no window of the program";
        else if (!seen.pressedOn.isEmpty()) {
            std::fprintf(stderr, "outside: %s: the press reached %s\n", qPrintable(name),
                         qPrintable(seen.pressedOn));
            fault = "the press through the X server missed its control";
        }
        if (fault) {
            Fail(pressing.step, fault);
            return;
        }
        const auto time = [](double ms) {
            return ms < 0 ? QStringLiteral("none") : QString::number(ms, 'f', 1) + QStringLiteral(" ms");
        };
        std::fprintf(stderr,
                     "watched: %s: repaint %s, write %s, %d file changes, %d rectangles drawn, %d blinks; "
                     "from the press: reached %.1f ms, busy %.1f ms\n",
                     qPrintable(name), qPrintable(time(answer->repaintMs)), qPrintable(time(answer->writeMs)),
                     answer->changes, answer->damages, answer->blinks,
                     ClickSeen::Since(seen.pressed, answer->fromNs), seen.BusyMs(answer->fromNs, answer->repaintMs));
        std::fflush(stderr);
        if (pressing.then)
            pressing.then(*answer, seen);
    }

    // The steps page, tab and tick taken through the X server: the tab's or
    // the box's middle clicked by the watcher outside, the step timed from
    // the press to the main window's last repaint seen from outside, and
    // over when the page is in front or the box ticked. False where there is
    // nothing to press (no such control, or the box ticked already): the
    // step then goes the way it goes offscreen.
    bool PressOutside(QWidget& window, const QString& step)
    {
        QPointer<QWidget> main(&window);
        if (step.startsWith(QLatin1String("page:")) || step.startsWith(QLatin1String("tab:"))) {
            const QString caption = step.section(QLatin1Char(':'), 1);
            QAccessibleInterface* tab = TabNamed(window, caption);
            QWidget* tabs = window.findChild<QWidget*>(QStringLiteral("TabControl"));
            if (!tab || !tabs)
                return false;
            AskPress(ScreenMiddle(*tabs, tab->rect()), 0, tabs, &window, step, {},
                     [this, main, step, caption](const OutsideWatcher::Answer& answer, const ClickSeen& seen) {
                         QWidget* page = main ? Page(*main, caption) : nullptr;
                         if (!page || !page->isVisible()) {
                             Fail(step, "the tab pressed through the X server did not bring its page to the "
                                        "front");
                             return;
                         }
                         Report(step, seen.BusyMs(answer.fromNs, answer.repaintMs));
                     });
            return true;
        }
        if (step.startsWith(QLatin1String("tick:"))) {
            QWidget* box = window.findChild<QWidget*>(step.mid(5));
            if (!box || box->metaObject()->indexOfProperty("checked") < 0 || box->property("checked").toBool())
                return false;
            AskPress(ScreenMiddle(*box), 0, box, &window, step, {},
                     [this, step, box = QPointer<QWidget>(box)](const OutsideWatcher::Answer& answer,
                                                                const ClickSeen& seen) {
                         if (!box || !box->property("checked").toBool()) {
                             Fail(step, "the box clicked through the X server is not ticked");
                             return;
                         }
                         Report(step, seen.BusyMs(answer.fromNs, answer.repaintMs));
                     });
            return true;
        }
        return false;
    }

    // A click of a staged step on the control, as the user makes it: when
    // the watcher outside started the program, through the X server (the
    // stages wait for its answer; its busy time is the step's), else from
    // the event loop in the process.
    void UserClick(QWidget& control)
    {
        if (!OutsideWatcher::Instance().On()) {
            PostClick(control);
            return;
        }
        AskPress(ScreenMiddle(control), 0, &control, nullptr, staged_->step, control.objectName(),
                 StagedPress());
    }

    // A key of a staged step pressed where the keyboard is: through the X
    // server (the keysym's key) as UserClick's click, else sent to the
    // widget that has the keyboard.
    void UserKey(QWidget& focus, int key, int keysym, const QString& what)
    {
        if (!OutsideWatcher::Instance().On()) {
            Key(focus, key);
            return;
        }
        AskPress(std::nullopt, keysym, nullptr, nullptr, staged_->step, what, StagedPress());
    }

    Then StagedPress()
    {
        return [this](const OutsideWatcher::Answer& answer, const ClickSeen& seen) {
            if (!staged_)
                return;
            staged_->busyMs += seen.BusyMs(answer.fromNs, answer.repaintMs);
            ++staged_->presses;
        };
    }

    void Rest(const QString& step, int seconds)
    {
        poll_.stop();
        wakeUps_ = 0;
        const Effort before = EffortSoFar();
        const Clock::time_point from = Clock::now();
        auto* counting = new RestEvents(this);
        qApp->installEventFilter(counting);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, counting,
                [this] { ++wakeUps_; });
        std::fprintf(stderr, "outside: %s: resting, pid %ld, X fd %d\n", qPrintable(step), static_cast<long>(getpid()),
                     outside::XConnectionFd());
        // Where the keyboard is while the program rests.
        QWidget* focus = QApplication::focusWidget();
        std::fprintf(stderr, "outside: %s: the keyboard in %s %s of %s\n", qPrintable(step),
                     focus ? focus->metaObject()->className() : "nothing",
                     focus ? qPrintable(focus->objectName()) : "",
                     QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className()
                                                  : "no active window");
        std::fflush(stderr);
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, this, [this, step, before, from, counting] {
            const QString events = counting->Said();
            delete counting;
            const Effort after = EffortSoFar();
            std::fprintf(stderr, "outside: %s: at rest %.1f s: %ld wake-ups, %ld context switches, %.1f ms CPU\n",
                         qPrintable(step), MsBetween(from, Clock::now()) / 1000.0, wakeUps_,
                         after.switches - before.switches, after.cpuMs - before.cpuMs);
            std::fprintf(stderr, "outside: %s: events at rest: %s\n", qPrintable(step), qPrintable(events));
            Report(step, MsBetween(from, Clock::now()));
            poll_.start();
        });
    }

    void WatchBoxInClick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            boxSeen_.reset();
            return;
        }
        if (!boxSeen_)
            boxSeen_ = Clock::now();
        // With a fault injected the box is the user's to read, then OK.
        else if (MsBetween(*boxSeen_, Clock::now()) > (outside::FaultArmed() ? 200 : StepTimeoutMs())) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            std::fprintf(stderr, "outside: a window nobody answers after %.0f s: %s%s%s; closing it\n",
                         StepTimeoutMs() / 1000, qPrintable(modal->windowTitle()), box ? ": " : "",
                         box ? qPrintable(box->text().simplified()) : "");
            boxSeen_.reset();
            QMetaObject::invokeMethod(modal, "reject");
            modal->close();
        }
    }

    // The steps that wait on what the windows show: each stage runs at
    // every poll until it is over (Over), or cannot go on (Stuck, with
    // stuck_ saying why).
    enum class Stage { Waiting, Over, Stuck };
    struct Staged {
        QString step;
        std::vector<std::pair<QString, std::function<Stage(QWidget&)>>> stages;  // what each waits for
        std::size_t at = 0;
        Clock::time_point from;
        Clock::time_point stageFrom;
        Clock::time_point begun;  // the user's first click of it
        QString result;  // what the window showed at the end
        int presses = 0;     // made through the X server
        double busyMs = 0;   // and the program's own time for them
    };

    static bool IsStaged(const QString& step)
    {
        const QString name = step.section(QLatin1Char(':'), 0, 0);
        return name == QLatin1String("drag") || name == QLatin1String("hold") || name == QLatin1String("nudge")
               || name == QLatin1String("wait") || name == QLatin1String("insert")
               || name == QLatin1String("remove")
               || name == QLatin1String("backup")
               || name == QLatin1String("restore") || name == QLatin1String("importall")
               || name == QLatin1String("editor") || name == QLatin1String("setup")
               || name == QLatin1String("edit") || name == QLatin1String("rename")
               || name == QLatin1String("dblrename")
               || name == QLatin1String("lastname") || name == QLatin1String("pick");
    }

    // The user's first click of the step: what a kill from outside is timed from.
    static void Begins(const QString& step)
    {
        std::fprintf(stderr, "outside: %s: begins, at %.0f ms\n", qPrintable(step), SinceProcessStart());
        std::fflush(stderr);
        // An add's and an Insert time's writes are counted from the click
        // that makes them to the quit (Insert time's push follows from its
        // timer, which "sent" cuts short).
        if (step.startsWith(QLatin1String("add:")) || step.startsWith(QLatin1String("insert:")))
            ArmFaultFromEnvironment();
    }

    // With TARNWICK_OUTSIDE_FAIL_AT_WRITE=<n> the n-th call that changes a
    // file from here on fails with EIO, and with
    // TARNWICK_OUTSIDE_FAIL_READS=<end> every read after it of a file whose
    // name ends so (".twr") fails too (outside::ArmFault). False without.
    static bool ArmFaultFromEnvironment()
    {
        const char* at = std::getenv("TARNWICK_OUTSIDE_FAIL_AT_WRITE");
        if (!at || outside::FaultArmed())
            return at != nullptr;
        const char* reads = std::getenv("TARNWICK_OUTSIDE_FAIL_READS");
        outside::ArmFault(std::atoi(at), reads ? reads : "");
        return true;
    }

    void Begin()
    {
        staged_->begun = Clock::now();
        Begins(staged_->step);
    }

    Stage Stuck(const QString& why)
    {
        stuck_ = why;
        return Stage::Stuck;
    }

    bool StartStaged(QWidget& window, const QString& step)
    {
        Staged staged;
        staged.step = step;
        const QString name = step.section(QLatin1Char(':'), 0, 0);
        if (name == QLatin1String("drag"))
            StageDrag(staged, 1000);
        else if (name == QLatin1String("hold")) {
            // A number of seconds, or the file whose coming ends the hold.
            bool seconds = false;
            const int held = step.section(QLatin1Char(':'), 1).toInt(&seconds);
            if (seconds)
                StageDrag(staged, held * 1000);
            else
                StageDrag(staged, 1000, step.section(QLatin1Char(':'), 1));
        }
        else if (name == QLatin1String("nudge"))
            StageNudge(staged, step.section(QLatin1Char(':'), 1));
        else if (name == QLatin1String("wait"))
            staged.stages.emplace_back(QStringLiteral("the file ") + step.section(QLatin1Char(':'), 1),
                                       [path = step.section(QLatin1Char(':'), 1)](QWidget&) {
                                           return QFile::exists(path) ? Stage::Over : Stage::Waiting;
                                       });
        else if (name == QLatin1String("insert"))
            StageSlot(staged, QDate::fromString(step.section(QLatin1Char(':'), 1, 1), Qt::ISODate), false,
                      step.section(QLatin1Char(':'), 2, 2) == QLatin1String("sent"));
        else if (name == QLatin1String("remove"))
            StageSlot(staged, QDate::fromString(step.section(QLatin1Char(':'), 1, 1), Qt::ISODate), true, false);
        else if (name == QLatin1String("backup"))
            StageBackup(staged);
        else if (name == QLatin1String("restore"))
            StageRestore(staged);
        else if (name == QLatin1String("editor"))
            StageEditor(staged);
        else if (name == QLatin1String("setup"))
            StageSetup(staged);
        else if (name == QLatin1String("edit"))
            StageEdit(staged, step.section(QLatin1Char(':'), 1, 1), step.section(QLatin1Char(':'), 2));
        else if (name == QLatin1String("rename"))
            StageRename(staged, step.section(QLatin1Char(':'), 1, 1), step.section(QLatin1Char(':'), 2, 2),
                        step.section(QLatin1Char(':'), 3, 3), step.section(QLatin1Char(':'), 4, 4).toInt(),
                        step.section(QLatin1Char(':'), 5, 5) == QLatin1String("poll"));
        else if (name == QLatin1String("dblrename"))
            StageDoubleClickRename(staged, step.section(QLatin1Char(':'), 1, 1),
                                   step.section(QLatin1Char(':'), 2, 2), step.section(QLatin1Char(':'), 3, 3),
                                   step.section(QLatin1Char(':'), 4, 4).toInt());
        else if (name == QLatin1String("lastname"))
            StageLastName(staged, step.section(QLatin1Char(':'), 1, 1), step.section(QLatin1Char(':'), 2, 2).toInt(),
                          step.section(QLatin1Char(':'), 3, 3) == QLatin1String("poll"));
        else if (name == QLatin1String("pick"))
            StagePickRow(staged, step.section(QLatin1Char(':'), 1, 1), step.section(QLatin1Char(':'), 2, 2));
        else
            StageImportAll(staged);
        if (staged.stages.empty())
            return false;
        staged.from = staged.stageFrom = staged.begun = Clock::now();
        staged_ = std::move(staged);
        ContinueStaged(window);
        return true;
    }

    void ContinueStaged(QWidget& window)
    {
        busy_ = true;
        Staged& staged = *staged_;
        Stage stage = Stage::Over;
        while (staged.at < staged.stages.size()) {
            stage = staged.stages[staged.at].second(window);
            if (stage != Stage::Over)
                break;
            ++staged.at;
            staged.stageFrom = Clock::now();
            if (pressing_) {
                // The next stages once the watcher outside has answered.
                busy_ = false;
                return;
            }
        }
        busy_ = false;
        const QString step = staged.step;
        if (stage == Stage::Stuck || (stage == Stage::Waiting && MsBetween(staged.stageFrom, Clock::now()) > StepTimeoutMs())) {
            const QString waited = staged.stages[staged.at].first;
            QMessageBox* box = AskingBox();
            if (stage == Stage::Stuck)
                std::fprintf(stderr, "outside: %s: %s (waiting for %s)", qPrintable(step), qPrintable(stuck_),
                             qPrintable(waited));
            else
                std::fprintf(stderr, "outside: %s: no %s after %.0f s", qPrintable(step), qPrintable(waited),
                             StepTimeoutMs() / 1000);
            if (box)
                std::fprintf(stderr, ", a box asking: %s: %s", qPrintable(box->windowTitle()),
                             qPrintable(box->text().simplified()));
            std::fprintf(stderr, "; status: %s; closing\n", qPrintable(StatusTexts(window).join(QLatin1String(" | "))));
            // Whatever waits for an answer is refused, so that the program can close.
            if (QWidget* modal = QApplication::activeModalWidget())
                QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            staged_.reset();
            steps_ = QStringList{QStringLiteral("quit")};
            return;
        }
        if (stage == Stage::Waiting)
            return;
        RunWaitingEvents();
        // Watched from outside, the program draws on its own (a repaint
        // forced here would be seen drawn).
        if (!OutsideWatcher::Instance().On())
            window.repaint();
        if (!staged.result.isEmpty()) {
            std::fprintf(stderr, "outside: %s: shows %s\n", qPrintable(step), qPrintable(staged.result));
        }
        // From the user's first click of it: what a kill from outside can
        // land in; for presses through the X server, the program's own time
        // for them (the watcher's quiet second after each is not the step's).
        const double took = staged.presses ? staged.busyMs : MsBetween(staged.begun, Clock::now());
        staged_.reset();
        Report(step, took);
    }

    // The box that tells of a write failed by the fault injected, read and
    // answered (OK) as the user answers it; false when none asks.
    static bool AnswerFaultsBox()
    {
        QMessageBox* box = AskingBox();
        if (!box)
            return false;
        if (!Answer(QMessageBox::Ok) && !Answer(QMessageBox::Yes) && !Answer(QMessageBox::Close))
            QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
        return true;
    }

    // A question of the step answered as the user answers it: a click on
    // its button.
    static bool Answer(QMessageBox::StandardButton which)
    {
        QMessageBox* box = AskingBox();
        QAbstractButton* button = box ? box->button(which) : nullptr;
        if (!button)
            return false;
        Click(*button);
        return true;
    }

    static QWidget* Chart(QWidget& window)
    {
        // The chart has no meta-object of its own: it is known by its name.
        QWidget* page = Page(window, QStringLiteral("Visualize"));
        QWidget* chart = page ? page->findChild<QWidget*>(QStringLiteral("RAC")) : nullptr;
        return chart && chart->isVisible() ? chart : nullptr;
    }

    // The hint up now: the program shows one tool-tip window at a time, named
    // by its text for a screen reader.
    static QString HintShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() == Qt::ToolTip && !w->accessibleName().isEmpty())
                return w->accessibleName();
        return {};
    }
    static void HideHint()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() == Qt::ToolTip)
                w->hide();
    }

    // The first bar the mouse finds on the chart by its hint, row by row from
    // the top, a quarter of the way in and room to its right: the middle of
    // it, well inside its edges, with the mouse left there and its hint up.
    static std::optional<QPoint> FindBar(QWidget& chart, int room)
    {
        const QRect area = chart.rect();
        for (int y = area.top() + 2; y < area.bottom(); y += 5) {
            for (int x = area.left() + area.width() / 4; x < area.right() - room - 8; x += 9) {
                HideHint();
                Mouse(chart, QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::NoButton);
                if (HintShown().isEmpty() || chart.cursor().shape() == Qt::SizeHorCursor)
                    continue;
                Mouse(chart, QEvent::MouseMove, QPoint(x + 8, y), Qt::NoButton, Qt::NoButton);
                if (HintShown().isEmpty() || chart.cursor().shape() == Qt::SizeHorCursor)
                    continue;
                return QPoint(x + 8, y);
            }
        }
        return std::nullopt;
    }

    // A bar clicked (the chart selects it), then a nudge button clicked once;
    // over when the page's MicroAdjust timer has run out, which writes the
    // nudged task to the shared tables.
    void StageNudge(Staged& staged, const QString& button)
    {
        staged.stages.emplace_back(QStringLiteral("a bar on the chart"), [this](QWidget& window) {
            QWidget* chart = Chart(window);
            if (!chart)
                return Stuck(QStringLiteral("no chart in front"));
            const std::optional<QPoint> at = FindBar(*chart, 0);
            if (!at)
                return Stuck(QStringLiteral("no bar has a hint"));
            staged_->result = QStringLiteral("bar ") + HintShown().simplified();
            HideHint();
            Begin();
            Mouse(*chart, QEvent::MouseButtonPress, *at, Qt::LeftButton, Qt::LeftButton);
            Mouse(*chart, QEvent::MouseButtonRelease, *at, Qt::LeftButton, Qt::NoButton);
            return Stage::Over;
        });
        staged.stages.emplace_back(QStringLiteral("the button ") + button + QStringLiteral(" enabled"),
                                   [button](QWidget& window) {
            QWidget* page = Page(window, QStringLiteral("Visualize"));
            QWidget* control = page ? page->findChild<QWidget*>(button) : nullptr;
            if (!control || !control->isVisible() || !control->isEnabled())
                return Stage::Waiting;
            Click(*control);
            return Stage::Over;
        });
        staged.stages.emplace_back(QStringLiteral("the nudge written"), [this](QWidget& window) {
            QWidget* page = Page(window, QStringLiteral("Visualize"));
            auto* timer = page ? page->findChild<QTimer*>(QStringLiteral("MicroAdjust")) : nullptr;
            if (!timer)
                return Stuck(QStringLiteral("the page has no MicroAdjust timer"));
            if (AskingBox()) {
                Answer(QMessageBox::Yes) || Answer(QMessageBox::Ok);
                return Stage::Waiting;
            }
            if (timer->isActive())
                return Stage::Waiting;
            staged_->result += QStringLiteral("; the status now: ") + StatusTexts(window).join(QLatin1String(" | "));
            return Stage::Over;
        });
    }

    // A bar the mouse finds on the chart by its hint, pressed, moved to the
    // right and released holdMs later: the chart tells a drag from a click
    // by the time between the press and the release. A hold longer than a
    // second moves the mouse a pixel to and fro meanwhile.
    void StageDrag(Staged& staged, int holdMs, const QString& untilFile = QString())
    {
        struct Drag {
            QPointer<QWidget> chart;
            QPoint at;
            QPoint to;  // where it is dropped
            Clock::time_point pressed;
            int turns = 0;
            // Held until the file comes and then the update poll ticks.
            bool fileSeen = false;
            std::shared_ptr<int> ticks = std::make_shared<int>(0);
            QMetaObject::Connection counting;
        };
        if (holdMs < 1000)
            return;
        auto drag = std::make_shared<Drag>();
        constexpr int kMove = 60;
        staged.stages.emplace_back(QStringLiteral("a bar on the chart"), [this, drag](QWidget& window) {
            QWidget* chart = Chart(window);
            if (!chart)
                return Stuck(QStringLiteral("no chart in front"));
            const std::optional<QPoint> at = FindBar(*chart, kMove);
            if (!at)
                return Stuck(QStringLiteral("no bar has a hint"));
            drag->chart = chart;
            drag->at = *at;
            staged_->result = QStringLiteral("bar ") + HintShown().simplified();
            Begin();
            Mouse(*chart, QEvent::MouseButtonPress, drag->at, Qt::LeftButton, Qt::LeftButton);
            for (int step = 1; step <= 3; ++step)
                Mouse(*chart, QEvent::MouseMove, drag->at + QPoint(kMove * step / 3, 0), Qt::NoButton,
                      Qt::LeftButton);
            drag->to = drag->at + QPoint(kMove, 0);
            const Qt::CursorShape shape = chart->cursor().shape();
            if (shape != Qt::DragMoveCursor && shape != Qt::ForbiddenCursor) {
                Mouse(*chart, QEvent::MouseButtonRelease, drag->to, Qt::LeftButton, Qt::NoButton);
                return Stuck(QStringLiteral("the press did not take the bar"));
            }
            // Where the chart refuses the bar (another task there), the
            // user looks for a free place along the row.
            for (const int dx : {-kMove, 2 * kMove, -2 * kMove, kMove / 2, -kMove / 2, 3 * kMove, -3 * kMove}) {
                if (chart->cursor().shape() != Qt::ForbiddenCursor)
                    break;
                const QPoint to(std::clamp(drag->at.x() + dx, 1, chart->width() - 2), drag->at.y());
                Mouse(*chart, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
                drag->to = to;
            }
            drag->pressed = Clock::now();
            return Stage::Over;
        });
        staged.stages.emplace_back(untilFile.isEmpty() ? QStringLiteral("the bar held")
                                                       : QStringLiteral("the bar held until the file ") + untilFile
                                                             + QStringLiteral(" and a tick of the update poll"),
                                   [this, drag, holdMs, untilFile](QWidget& window) {
            if (!drag->chart)
                return Stage::Stuck;
            bool holding = MsBetween(drag->pressed, Clock::now()) < holdMs;
            if (!untilFile.isEmpty()) {
                if (!drag->fileSeen && QFile::exists(untilFile)) {
                    auto* poll = window.findChild<QTimer*>(QStringLiteral("UpdatePoll"));
                    if (!poll || !poll->isActive())
                        return Stuck(QStringLiteral("the update poll is not running"));
                    drag->fileSeen = true;
                    drag->counting = QObject::connect(poll, &QTimer::timeout, poll, [ticks = drag->ticks] { ++*ticks; });
                    std::fprintf(stderr, "outside: %s: the file came, the poll due in %d ms\n",
                                 qPrintable(staged_->step), poll->remainingTime());
                    std::fflush(stderr);
                }
                holding = holding || !drag->fileSeen || *drag->ticks == 0;
            }
            if (holding) {
                if (holdMs > 1000 || !untilFile.isEmpty())
                    Mouse(*drag->chart, QEvent::MouseMove, drag->to + QPoint(++drag->turns % 2, 0), Qt::NoButton,
                          Qt::LeftButton);
                return Stage::Waiting;
            }
            QObject::disconnect(drag->counting);
            Mouse(*drag->chart, QEvent::MouseMove, drag->to, Qt::NoButton, Qt::LeftButton);
            // The drop may ask; the poll answers from the event loop.
            QTimer::singleShot(0, drag->chart, [drag] {
                if (drag->chart)
                    Mouse(*drag->chart, QEvent::MouseButtonRelease, drag->to, Qt::LeftButton, Qt::NoButton);
            });
            drag->pressed = Clock::now();
            return Stage::Over;
        });
        staged.stages.emplace_back(QStringLiteral("the chart taking the drop"), [this, drag](QWidget& window) {
            if (!drag->chart)
                return Stage::Stuck;
            if (AskingBox()) {
                Answer(QMessageBox::Yes) || Answer(QMessageBox::Ok);
                return Stage::Waiting;
            }
            const Qt::CursorShape shape = drag->chart->cursor().shape();
            if (shape == Qt::DragMoveCursor || shape == Qt::ForbiddenCursor || MsBetween(drag->pressed, Clock::now()) < 100)
                return Stage::Waiting;
            HideHint();
            staged_->result += QStringLiteral("; the status now: ") + StatusTexts(window).join(QLatin1String(" | "));
            return Stage::Over;
        });
    }

    // Insert time (or Remove time) on the Visualize page: a day from the day
    // given at 08:00 for all resources, typed and clicked into the dialog.
    // The writes from OK until the dialog has closed are counted, and killed
    // at as the rename's are (StageTyped); with sent, Insert time's wait is
    // cut short and the inserted time sent.
    void StageSlot(Staged& staged, QDate day, bool remove, bool sent)
    {
        if (!day.isValid())
            return;
        const QString button = remove ? QStringLiteral("RemoveSpace") : QStringLiteral("InsertSpace");
        const char* dialogClass = remove ? "tw::tasks::TRemoveSlot" : "tw::tasks::TInsertSlot";
        const QString what = remove ? QStringLiteral("Remove time") : QStringLiteral("Insert time");
        staged.stages.emplace_back(QStringLiteral("the ") + what + QStringLiteral(" button"),
                                   [button](QWidget& window) {
            QWidget* found = Page(window, QStringLiteral("Visualize"));
            found = found ? found->findChild<QWidget*>(button) : nullptr;
            if (!found || !found->isVisible() || !found->isEnabled())
                return Stage::Waiting;
            PostClick(*found);
            return Stage::Over;
        });
        staged.stages.emplace_back(QStringLiteral("the ") + what + QStringLiteral(" dialog"),
                                   [this, day, dialogClass](QWidget&) {
            QWidget* dialog = ShownWindow(dialogClass);
            if (!dialog)
                return Stage::Waiting;
            auto* days = dialog->findChild<QWidget*>(QStringLiteral("PeriodDays"));
            auto* all = dialog->findChild<QWidget*>(QStringLiteral("AllResources"));
            auto* length = dialog->findChild<QWidget*>(QStringLiteral("SlotLength"));
            auto* date = dialog->findChild<QDateEdit*>(QStringLiteral("SlotStartDate"));
            auto* time = dialog->findChild<QTimeEdit*>(QStringLiteral("SlotStartTime"));
            auto* ok = dialog->findChild<QWidget*>(QStringLiteral("Ok"));
            if (!days || !all || !length || !date || !time || !ok)
                return Stuck(QStringLiteral("the dialog lacks a control"));
            Click(*days);
            TypeInto(*length, QStringLiteral("1"));
            // The start set as the add sets the editor's: the date fields'
            // sections take typed text by their own rules.
            date->setDate(day);
            time->setTime(QTime(8, 0));
            Click(*all);
            if (date->date() != day || time->time() != QTime(8, 0))
                return Stuck(QStringLiteral("the typed start was not taken: ") + date->text() + QLatin1Char(' ')
                             + time->text());
            Begin();
            const char* killAt = std::getenv("TARNWICK_OUTSIDE_KILL_AT_WRITE");
            outside::Arm(killAt ? std::atoi(killAt) : 0);
            PostClick(*ok);
            return Stage::Over;
        });
        staged.stages.emplace_back(QStringLiteral("the dialog closed"), [this, dialogClass](QWidget& window) {
            if (outside::Faulted() && AnswerFaultsBox())
                return Stage::Waiting;
            if (ShownWindow(dialogClass) && outside::Faulted())
                return Stuck(QStringLiteral("the dialog stays open after the failed write"));
            if (ShownWindow(dialogClass))
                return Stage::Waiting;
            if (AskingBox()) {
                Answer(QMessageBox::Yes) || Answer(QMessageBox::Ok);
                return Stage::Waiting;
            }
            auto* timer = window.findChild<QTimer*>(QStringLiteral("RemoveSpaceTimer"));
            staged_->result = timer && timer->isActive() ? QStringLiteral("the inserted time waiting")
                                                       : QStringLiteral("nothing waiting");
            const std::vector<std::string> calls = outside::Disarm();
            QString names;
            for (const std::string& name : calls)
                names += QLatin1Char(' ') + QString::fromStdString(name);
            staged_->result += QStringLiteral("; %1 writes:%2").arg(calls.size()).arg(names);
            return Stage::Over;
        });
        if (!sent)
            return;
        // The wait for the timer cut short, as if the user had left the
        // insert alone for its minutes: sent, and every box it brought
        // answered.
        staged.stages.emplace_back(QStringLiteral("the inserted time sent"),
                                   [this, cut = std::make_shared<bool>(false)](QWidget& window) {
            auto* timer = window.findChild<QTimer*>(QStringLiteral("RemoveSpaceTimer"));
            if (!timer)
                return Stuck(QStringLiteral("no RemoveSpaceTimer"));
            if (AskingBox()) {
                Answer(QMessageBox::Ok) || Answer(QMessageBox::Yes);
                return Stage::Waiting;
            }
            if (!*cut) {
                *cut = true;
                if (timer->isActive())
                    timer->start(0);
                return Stage::Waiting;
            }
            if (timer->isActive())
                return Stage::Waiting;
            staged_->result += QStringLiteral(", sent");
            return Stage::Over;
        });
    }

    // Backup all data on the Utilities page.
    void StageBackup(Staged& staged)
    {
        staged.stages.emplace_back(QStringLiteral("the Backup all data button"), [this](QWidget& window) {
            QWidget* page = Page(window, QStringLiteral("Utilities"));
            QWidget* button = page ? page->findChild<QWidget*>(QStringLiteral("BackupAll")) : nullptr;
            if (!button || !button->isVisible() || !button->isEnabled())
                return Stage::Waiting;
            Begin();
            PostClick(*button);
            return Stage::Over;
        });
        staged.stages.emplace_back(QStringLiteral("\"Backup completed\""), [this](QWidget& window) {
            if (StatusSays(window, QStringLiteral("Backup failed")) || AskingBox())
                return Stuck(QStringLiteral("the backup failed"));
            if (!StatusSays(window, QStringLiteral("Backup completed")))
                return Stage::Waiting;
            staged_->result = QStringLiteral("\"Backup completed\"");
            return Stage::Over;
        });
    }

    // The task editor opened from Insert on the tasks navigator and left with
    // Cancel, as a user who looked and changed nothing.
    void StageEditor(Staged& staged)
    {
        StageOpen(staged, QStringLiteral("the tasks navigator's Insert"), QStringLiteral("Add / Edit / Query"),
                  [](QWidget& window) {
                      QWidget* navigator = window.findChild<QWidget*>(QStringLiteral("TasksNavigator"));
                      return navigator ? navigator->findChild<QWidget*>(QStringLiteral("Insert")) : nullptr;
                  });
        staged.stages.emplace_back(QStringLiteral("the task editor"), [this](QWidget&) {
            if (AskingBox())
                return Stuck(QStringLiteral("a box instead of the editor"));
            QWidget* editor = TaskEditor();
            QWidget* cancel = editor ? editor->findChild<QWidget*>(QStringLiteral("Cancel")) : nullptr;
            if (!cancel || !cancel->isVisible())
                return Stage::Waiting;
            UserClick(*cancel);
            return Stage::Over;
        });
        StageClosed(staged, QStringLiteral("the editor"), "tw::tasks::TAddTask");
    }

    // A task's description changed as a user changes it: the task opened
    // from the tasks grid with a double click on its row (rows of jobs do
    // not open: the next row is tried), the text typed, Done. With a path,
    // Done waits until that file is there (another program's sign), the
    // editor open meanwhile; the task opened is named on the line
    //   outside: edit:...: opened <description>
    void StageEdit(Staged& staged, const QString& text, const QString& waitFor = {})
    {
        if (text.isEmpty())
            return;
        auto row = std::make_shared<int>(0);
        staged.stages.emplace_back(QStringLiteral("a task row opening the editor"), [this, row](QWidget& window) {
            if (TaskEditor())
                return Stage::Over;
            auto* grid = window.findChild<QAbstractItemView*>(QStringLiteral("TasksGrid"));
            if (!grid || !grid->isVisible() || !grid->model())
                return Stuck(QStringLiteral("Add / Edit / Query is not in front"));
            if (*row >= grid->model()->rowCount())
                return Stuck(QStringLiteral("no task row opens the editor"));
            const QRect cell = grid->visualRect(grid->model()->index((*row)++, 1));
            if (cell.isEmpty())
                return Stuck(QStringLiteral("the task row is not shown"));
            if (*row == 1)
                Begin();
            QWidget& viewport = *grid->viewport();
            Mouse(viewport, QEvent::MouseButtonPress, cell.center(), Qt::LeftButton, Qt::LeftButton);
            Mouse(viewport, QEvent::MouseButtonRelease, cell.center(), Qt::LeftButton, Qt::NoButton);
            Mouse(viewport, QEvent::MouseButtonDblClick, cell.center(), Qt::LeftButton, Qt::LeftButton);
            Mouse(viewport, QEvent::MouseButtonRelease, cell.center(), Qt::LeftButton, Qt::NoButton);
            return TaskEditor() ? Stage::Over : Stage::Waiting;
        });
        staged.stages.emplace_back(QStringLiteral("the description typed"), [this, text](QWidget&) {
            if (AskingBox())
                return Stuck(QStringLiteral("a box instead of the editor"));
            QWidget* editor = TaskEditor();
            QWidget* description = editor ? editor->findChild<QWidget*>(QStringLiteral("TaskDesc")) : nullptr;
            QWidget* done = editor ? editor->findChild<QWidget*>(QStringLiteral("AddTaskManual")) : nullptr;
            if (!description || !done || !description->isVisible())
                return Stage::Waiting;
            std::fprintf(stderr, "outside: %s: opened %s\n", qPrintable(staged_->step),
                         qPrintable(description->property("text").toString()));
            std::fflush(stderr);
            TypeInto(*description, text);
            staged_->result = QStringLiteral("description ") + description->property("text").toString();
            return Stage::Over;
        });
        staged.stages.emplace_back(QStringLiteral("Done"), [this, waitFor](QWidget&) {
            if (!waitFor.isEmpty() && !QFile::exists(waitFor))
                return Stage::Waiting;
            QWidget* editor = TaskEditor();
            QWidget* done = editor ? editor->findChild<QWidget*>(QStringLiteral("AddTaskManual")) : nullptr;
            if (!done)
                return Stuck(QStringLiteral("the editor closed before Done"));
            if (!done->isEnabled())
                return Stuck(QStringLiteral("Done is not enabled"));
            PostClick(*done);
            return Stage::Over;
        });
        staged.stages.emplace_back(QStringLiteral("the editor closed"), [](QWidget&) {
            if (AskingBox()) {
                Answer(QMessageBox::Yes) || Answer(QMessageBox::Ok);
                return Stage::Waiting;
            }
            return TaskEditor() ? Stage::Waiting : Stage::Over;
        });
    }

    // The row of the grid (an object name) whose first cell begins with
    // prefix, clicked on its first cell's rectangle; over when it is the
    // grid's current row.
    void StagePickRow(Staged& staged, const QString& gridName, const QString& prefix)
    {
        auto row = std::make_shared<int>(-1);
        staged.stages.emplace_back(QStringLiteral("the row ") + prefix + QStringLiteral(" in ") + gridName,
                                   [this, gridName, prefix, row](QWidget& window) {
            auto* grid = window.findChild<QAbstractItemView*>(gridName);
            if (!grid || !grid->isVisible() || !grid->model())
                return Stuck(gridName + QStringLiteral(" is not in front"));
            if (*row < 0) {
                for (int r = 0; r < grid->model()->rowCount() && *row < 0; ++r)
                    if (grid->model()->index(r, 0).data().toString().startsWith(prefix))
                        *row = r;
                if (*row < 0)
                    return Stuck(QStringLiteral("no row begins with ") + prefix);
                const QRect cell = grid->visualRect(grid->model()->index(*row, 0));
                if (cell.isEmpty())
                    return Stuck(QStringLiteral("the row is not shown"));
                Begin();
                QWidget& viewport = *grid->viewport();
                FocusAsAPressGives(viewport);
                Mouse(viewport, QEvent::MouseButtonPress, cell.center(), Qt::LeftButton, Qt::LeftButton);
                Mouse(viewport, QEvent::MouseButtonRelease, cell.center(), Qt::LeftButton, Qt::NoButton);
                // Where a script's hand (xdotool) finds the row, and when the
                // program's update poll is due (-1: not running).
                const QPoint at = viewport.mapToGlobal(cell.center());
                auto* poll = window.findChild<QTimer*>(QStringLiteral("UpdatePoll"));
                std::fprintf(stderr, "outside: %s: the row at %d %d of the screen, the poll due in %d ms\n",
                             qPrintable(staged_->step), at.x(), at.y(),
                             poll && poll->isActive() ? poll->remainingTime() : -1);
                std::fflush(stderr);
            }
            return grid->currentIndex().row() == *row ? Stage::Over : Stage::Waiting;
        });
    }

    // A grid cell renamed as the user renames it: the row clicked, F2 (the
    // grid's own edit key), all the cell holds selected, the name typed a
    // key at a time, Return (see StageTyped).
    void StageRename(Staged& staged, const QString& gridName, const QString& prefix, const QString& text,
                     int keyMs, bool acrossPoll)
    {
        if (text.isEmpty())
            return;
        StagePickRow(staged, gridName, prefix);
        staged.stages.emplace_back(QStringLiteral("the cell editor of ") + gridName, [this, gridName](QWidget& window) {
            auto* grid = window.findChild<QAbstractItemView*>(gridName);
            QWidget* focus = QApplication::focusWidget();
            if (!grid)
                return Stuck(gridName + QStringLiteral(" is gone"));
            if (!focus)
                return Stage::Waiting;  // the window being brought to the front
            if (focus == grid) {
                Key(*focus, Qt::Key_F2);
                return Stage::Waiting;
            }
            if (!grid->isAncestorOf(focus) || !qobject_cast<QLineEdit*>(focus))
                return Stuck(QStringLiteral("F2 opened no editor in the cell: the keyboard is in %1 %2")
                                 .arg(QString::fromLatin1(focus->metaObject()->className()), focus->objectName()));
            Key(*focus, Qt::Key_A, {}, Qt::ControlModifier);
            return Stage::Over;
        });
        StageTyped(staged, text, keyMs, acrossPoll, {});
    }

    // A grid cell renamed as many users begin it: the row clicked, then a
    // double click on it as the desktop delivers one (a press and release,
    // the second press with its double-click event, its release), Ctrl+A
    // and the name typed a key at a time where the keyboard is, Return.
    void StageDoubleClickRename(Staged& staged, const QString& gridName, const QString& prefix, const QString& text,
                                int keyMs)
    {
        if (text.isEmpty())
            return;
        StagePickRow(staged, gridName, prefix);
        staged.stages.emplace_back(QStringLiteral("a double click in ") + gridName, [this, gridName](QWidget& window) {
            auto* grid = window.findChild<QAbstractItemView*>(gridName);
            if (!grid || !grid->isVisible())
                return Stuck(gridName + QStringLiteral(" is gone"));
            const QRect cell = grid->visualRect(grid->currentIndex());
            if (cell.isEmpty())
                return Stuck(QStringLiteral("the row is not shown"));
            QWidget& viewport = *grid->viewport();
            const QPoint at = cell.center();
            Mouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            Mouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            Mouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            Mouse(viewport, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
            Mouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            if (QWidget* focus = QApplication::focusWidget())
                Key(*focus, Qt::Key_A, {}, Qt::ControlModifier);
            return Stage::Over;
        });
        StageTyped(staged, text, keyMs, false, {});
    }

    // The customer's last name on Customer details (in front) typed as the
    // user types it: a click into the field, all it holds selected, the
    // name a key at a time, Return, then back to Add / Edit / Query, where
    // the customer's name is built from its parts (see StageTyped).
    void StageLastName(Staged& staged, const QString& text, int keyMs, bool acrossPoll)
    {
        if (text.isEmpty())
            return;
        staged.stages.emplace_back(QStringLiteral("the last name field"), [this](QWidget& window) {
            QWidget* page = Page(window, QStringLiteral("Customer details"));
            QWidget* field = page ? page->findChild<QLineEdit*>(QStringLiteral("DBEdit1")) : nullptr;
            if (!field || !field->isVisible())
                return Stuck(QStringLiteral("Customer details is not in front"));
            Begin();
            FocusAsAPressGives(*field);
            Click(*field);
            if (QApplication::focusWidget() != field)
                return Stuck(QStringLiteral("the click left the keyboard elsewhere"));
            Key(*field, Qt::Key_A, {}, Qt::ControlModifier);
            return Stage::Over;
        });
        StageTyped(staged, text, keyMs, acrossPoll, QStringLiteral("Add / Edit / Query"));
    }

    // The text typed where the keyboard is, a key every keyMs (at every
    // turn of the hook's poll with 0), then Return. acrossPoll starts the
    // typing once the program's update poll is due in the middle of it, so
    // that its tick comes while the keys do. Return (and the page of the
    // caption thenPage pressed after it, where there is one) is the write:
    // the calls that change files while they are handled are counted and
    // named in the step's result, and with TARNWICK_OUTSIDE_KILL_AT_WRITE=<n>
    // the process is killed before the n-th of them.
    void StageTyped(Staged& staged, const QString& text, int keyMs, bool acrossPoll, const QString& thenPage)
    {
        struct Typing {
            int typed = 0;
            Clock::time_point next;
            QPointer<QWidget> returned;  // where Return went
            int turnsAfter = 0;
        };
        auto typing = std::make_shared<Typing>();
        staged.stages.emplace_back(QStringLiteral("the keys typed"), [this, text, keyMs, acrossPoll,
                                                                       typing](QWidget& window) {
            if (AskingBox())
                return Stuck(QStringLiteral("a box came up while the keys were typed"));
            if (typing->typed == 0 && acrossPoll) {
                auto* poll = window.findChild<QTimer*>(QStringLiteral("UpdatePoll"));
                if (!poll || !poll->isActive())
                    return Stuck(QStringLiteral("the update poll is not running"));
                const int halfway = static_cast<int>(text.size()) * std::max(keyMs, kPollMs) / 2;
                if (poll->remainingTime() > halfway || poll->remainingTime() < halfway / 2)
                    return Stage::Waiting;
                std::fprintf(stderr, "outside: %s: typing, the poll due in %d ms\n", qPrintable(staged_->step),
                             poll->remainingTime());
                std::fflush(stderr);
            }
            if (Clock::now() < typing->next)
                return Stage::Waiting;
            QWidget* focus = QApplication::focusWidget();
            if (!focus)
                return Stuck(QStringLiteral("the keyboard is nowhere"));
            const QChar c = text.at(typing->typed);
            const QChar upper = c.toUpper();
            Key(*focus, upper.unicode() < 0x80 ? int(upper.unicode()) : int(Qt::Key_unknown), QString(c));
            typing->next = Clock::now() + std::chrono::milliseconds(keyMs);
            return ++typing->typed == text.size() ? Stage::Over : Stage::Waiting;
        });
        staged.stages.emplace_back(QStringLiteral("Return"), [this, typing, thenPage](QWidget& window) {
            if (Clock::now() < typing->next)
                return Stage::Waiting;
            QWidget* focus = QApplication::focusWidget();
            if (!focus)
                return Stuck(QStringLiteral("the keyboard is nowhere"));
            staged_->result = QStringLiteral("Return in %1 %2 holding \"%3\"")
                                  .arg(QString::fromLatin1(focus->metaObject()->className()), focus->objectName(),
                                       focus->property("text").toString());
            const char* killAt = std::getenv("TARNWICK_OUTSIDE_KILL_AT_WRITE");
            if (!ArmFaultFromEnvironment())
                outside::Arm(killAt ? std::atoi(killAt) : 0);
            typing->returned = QPointer<QWidget>(focus);
            Key(*focus, Qt::Key_Return);
            if (!thenPage.isEmpty() && !PressTab(window, thenPage))
                return Stuck(QStringLiteral("no page ") + thenPage);
            return Stage::Over;
        });
        // A cell's editor commits from the event loop after Return; the
        // writes are counted until the field has let the keyboard go and two
        // more turns of the hook's poll have passed.
        staged.stages.emplace_back(QStringLiteral("the name written"), [this, typing](QWidget& window) {
            if ((typing->returned && typing->returned->hasFocus()) || typing->turnsAfter++ < 2)
                return Stage::Waiting;
            const std::vector<std::string> calls = outside::Disarm();
            QString names;
            for (const std::string& name : calls)
                names += QLatin1Char(' ') + QString::fromStdString(name);
            // The writes last: scripts read the rest of the line as their names.
            staged_->result += QStringLiteral("; the status now: ") + StatusTexts(window).join(QLatin1String(" | "));
            staged_->result += QStringLiteral("; %1 writes:%2").arg(calls.size()).arg(names);
            return Stage::Over;
        });
    }

    // The user's first click of the step: the button that opens a window, on
    // the page in front, once it is enabled. The window may run its own event
    // loop: the click is made from the event loop, so that the poll goes on.
    void StageOpen(Staged& staged, const QString& what, const QString& page, std::function<QWidget*(QWidget&)> find)
    {
        staged.stages.emplace_back(what, [this, page, find](QWidget& window) {
            QWidget* button = find(window);
            if (!button || !button->isVisible())
                return Stuck(page + QStringLiteral(" is not in front"));
            if (!button->isEnabled())
                return Stage::Waiting;
            Begin();
            UserClick(*button);
            return Stage::Over;
        });
    }

    // Over when the window of that class has closed without a box asking.
    void StageClosed(Staged& staged, const QString& what, const char* className)
    {
        staged.stages.emplace_back(what + QStringLiteral(" closed"), [this, what, className](QWidget&) {
            if (AskingBox())
                return Stuck(QStringLiteral("closing asked or complained"));
            if (ShownWindow(className))
                return Stage::Waiting;
            staged_->result = what + QStringLiteral(" opened and closed");
            return Stage::Over;
        });
    }

    // The setup dialog from its button on Utilities, closed with Escape as
    // a user who only looked.
    void StageSetup(Staged& staged)
    {
        StageOpen(staged, QStringLiteral("the Setup button"), QStringLiteral("Utilities"), [](QWidget& window) {
            QWidget* page = Page(window, QStringLiteral("Utilities"));
            return page ? page->findChild<QWidget*>(QStringLiteral("SetupQM")) : nullptr;
        });
        staged.stages.emplace_back(QStringLiteral("the setup dialog"), [this](QWidget&) {
            if (AskingBox())
                return Stuck(QStringLiteral("a box instead of the dialog"));
            QWidget* dialog = ShownWindow("tw::settings::TQMSetup");
            if (!dialog || QApplication::activeModalWidget() != dialog)
                return Stage::Waiting;
            // Escape where the keyboard is, as the user presses it.
            QWidget* focus = dialog->focusWidget();
            UserKey(focus && focus->isVisible() ? *focus : *dialog, Qt::Key_Escape, kEscapeKeysym,
                    QStringLiteral("Escape"));
            return Stage::Over;
        });
        StageClosed(staged, QStringLiteral("the setup dialog"), "tw::settings::TQMSetup");
    }

    // Smart restore of the first backup file listed, both questions
    // answered Yes.
    void StageRestore(Staged& staged)
    {
        staged.stages.emplace_back(QStringLiteral("a backup file listed"), [this](QWidget& window) {
            QWidget* page = Page(window, QStringLiteral("Utilities"));
            QWidget* files = page ? page->findChild<QWidget*>(QStringLiteral("FileListBox")) : nullptr;
            QWidget* button = page ? page->findChild<QWidget*>(QStringLiteral("Restore")) : nullptr;
            if (!files || !button || !button->isVisible() || !button->isEnabled())
                return Stage::Waiting;
            // A click on the first file's own rectangle in the list.
            auto* view = files->findChild<QAbstractItemView*>();
            if (!view || !view->model() || view->model()->rowCount() == 0)
                return Stage::Waiting;
            const QRect item = view->visualRect(view->model()->index(0, 0));
            Mouse(*view->viewport(), QEvent::MouseButtonPress, item.center(), Qt::LeftButton, Qt::LeftButton);
            Mouse(*view->viewport(), QEvent::MouseButtonRelease, item.center(), Qt::LeftButton, Qt::NoButton);
            staged_->result = QStringLiteral("of ") + view->model()->index(0, 0).data().toString() + QStringLiteral(": ");
            Begin();
            PostClick(*button);
            return Stage::Over;
        });
        staged.stages.emplace_back(QStringLiteral("the question \"Restore ...\""), [this](QWidget&) {
            QMessageBox* box = AskingBox();
            if (!box)
                return Stage::Waiting;
            if (!box->text().startsWith(QLatin1String("Restore ")))
                return Stuck(QStringLiteral("another box"));
            Answer(QMessageBox::Yes);
            return Stage::Over;
        });
        staged.stages.emplace_back(QStringLiteral("the question of other copies"), [this](QWidget&) {
            QMessageBox* box = AskingBox();
            if (!box)
                return Stage::Waiting;
            if (!box->text().contains(QLatin1String("other Tarnwick copies")))
                return Stuck(QStringLiteral("another box"));
            Answer(QMessageBox::Yes);
            return Stage::Over;
        });
        staged.stages.emplace_back(QStringLiteral("\"Completed database update\""), [this](QWidget& window) {
            if (AskingBox())
                return Stuck(QStringLiteral("the restore asked or complained"));
            if (!StatusSays(window, QStringLiteral("Completed database update")))
                return Stage::Waiting;
            staged_->result += QStringLiteral("\"Completed database update\"");
            return Stage::Over;
        });
    }

    // "Import from QuickBooks" on Add / Edit / Query, the jobs listed, and
    // "Import all"; an editor that a job without dates opens is closed with
    // Escape, as a user who adds only the dated jobs does.
    void StageImportAll(Staged& staged)
    {
        staged.stages.emplace_back(QStringLiteral("the Import from QuickBooks button"), [](QWidget& window) {
            QWidget* button = window.findChild<QWidget*>(QStringLiteral("ImportFromQB"));
            if (!button || !button->isVisible() || !button->isEnabled())
                return Stage::Waiting;
            PostClick(*button);
            return Stage::Over;
        });
        staged.stages.emplace_back(QStringLiteral("the import window"), [this](QWidget&) {
            if (AskingBox())
                return Stuck(QStringLiteral("a box instead of the window"));
            QWidget* import = ShownWindow("tw::exchange::TImportQB");
            QWidget* show = import ? import->findChild<QWidget*>(QStringLiteral("ShowQBCustomers")) : nullptr;
            if (!show || !show->isEnabled())
                return Stage::Waiting;
            PostClick(*show);
            return Stage::Over;
        });
        staged.stages.emplace_back(QStringLiteral("the customer jobs listed"), [this](QWidget&) {
            if (AskingBox())
                return Stuck(QStringLiteral("a box instead of the list"));
            QWidget* import = ShownWindow("tw::exchange::TImportQB");
            QWidget* all = import ? import->findChild<QWidget*>(QStringLiteral("ImportAllQBJobs")) : nullptr;
            if (!all)
                return Stuck(QStringLiteral("the import window closed"));
            if (!StatusSays(*import, QStringLiteral("customers found")) || !all->isEnabled())
                return Stage::Waiting;
            Begin();
            PostClick(*all);
            return Stage::Over;
        });
        staged.stages.emplace_back(QStringLiteral("\"Jobs imported\""), [this](QWidget&) {
            if (QWidget* editor = TaskEditor()) {
                Key(*editor, Qt::Key_Escape);
                return Stage::Waiting;
            }
            if (AskingBox())
                return Stuck(QStringLiteral("the import asked or complained"));
            QWidget* import = ShownWindow("tw::exchange::TImportQB");
            if (!import)
                return Stuck(QStringLiteral("the import window closed"));
            for (const QString& text : StatusTexts(*import))
                if (text.contains(QLatin1String("Jobs imported"))) {
                    staged_->result = QLatin1Char('"') + text + QLatin1Char('"');
                    import->close();
                    return Stage::Over;
                }
            return Stage::Waiting;
        });
    }

    // A step that failed may have left a box, or a task editor with what the
    // run typed: nobody answers the box, nor the editor's "is not saved. Save
    // it?" that the main window's close would ask, and the run would wait
    // for the script's timeout. At quit each is refused or discarded, in a
    // turn of its own, and said. True while one was found.
    bool CloseLeftOpen()
    {
        QWidget* left = QApplication::activeModalWidget();
        if (!left)
            left = TaskEditor();
        if (!left)
            return false;
        auto* box = qobject_cast<QMessageBox*>(left);
        std::fprintf(stderr, "outside: quit: %s left open, closed unanswered%s%s\n",
                     box ? "a box" : qPrintable(left->windowTitle()), box ? ": " : "",
                     box ? qPrintable(box->text().simplified()) : "");
        std::fflush(stderr);
        if (++leftOpen_ > kLeftOpenTries) {
            std::fprintf(stderr, "outside: quit: the window does not close; ending the program\n");
            std::fflush(stderr);
            std::_Exit(3);
        }
        QMetaObject::invokeMethod(left, "reject", Qt::QueuedConnection);
        return true;
    }

    void Fail(const QString& step, const char* why)
    {
        std::fprintf(stderr, "outside: %s: %s; closing\n", qPrintable(step), why);
        add_.reset();
        if (staged_) {
            // Whatever waits for an answer is refused, so that the program can close.
            if (QWidget* modal = QApplication::activeModalWidget())
                QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            staged_.reset();
        }
        steps_ = QStringList{QStringLiteral("quit")};
    }

    // Insert on the tasks navigator of Add / Edit / Query (the page in front).
    bool StartAdd(QWidget& window, const QString& step)
    {
        AddTask add;
        add.step = step;
        const QStringList parts = step.split(QLatin1Char(':'));
        add.day = QDate::fromString(parts.value(1), Qt::ISODate);
        if (parts.first() == QLatin1String("series")) {
            add.series = parts.value(2).toInt();
            if (add.series < 2)
                return false;
        }
        QWidget* navigator = window.findChild<QWidget*>(QStringLiteral("TasksNavigator"));
        QWidget* insert = navigator ? navigator->findChild<QWidget*>(QStringLiteral("Insert")) : nullptr;
        if (!add.day.isValid() || !insert || !insert->isVisible() || !insert->isEnabled())
            return false;
        if (OutsideWatcher::Instance().On()) {
            // Insert clicked through the X server: the editor opened from
            // the press, as the program shows it (opened) and as the screen
            // has it drawn (every window's last rectangle seen outside).
            insertClicked_ = Clock::now();
            add_ = add;
            AskPress(ScreenMiddle(*insert), 0, insert, nullptr, step, QStringLiteral("Insert"),
                     [this](const OutsideWatcher::Answer& answer, const ClickSeen& seen) {
                         if (!add_)
                             return;
                         add_->openMs = ClickSeen::Since(seen.opened, answer.fromNs);
                         add_->openSeen = true;
                         add_->drawnMs = answer.repaintMs;
                         insertClicked_ = Clock::now();
                     });
            return true;
        }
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
            const bool outside = OutsideWatcher::Instance().On() && add.series == 0;
            if (outside && add.typed < 3) {
                // The start and the length typed by the user through the
                // X server, a field at a time: the pickers in the form they
                // show (the locale's short date and time), but a month the
                // date shows by name typed as its number: the program reads
                // a typed date by its numbers alone.
                QWidget* fields[] = {date, time, length};
                const QString dateForm = QString(date->displayFormat())
                                             .replace(QLatin1String("MMMM"), QLatin1String("M"))
                                             .replace(QLatin1String("MMM"), QLatin1String("M"));
                const QString texts[] = {date->locale().toString(add.day, dateForm),
                                         time->locale().toString(QTime(8, 0), time->displayFormat()),
                                         QStringLiteral("4")};
                QWidget& field = *fields[add.typed];
                const QString text = texts[add.typed++];
                AskPress(ScreenMiddle(field), 0, &field, editor, add.step, field.objectName(), nullptr, text);
                return;
            }
            if (outside) {
                if (date->date() != add.day || time->time() != QTime(8, 0)
                    || length->text() != QLatin1String("4")) {
                    std::fprintf(stderr, "outside: %s: the editor shows %s %s, length %s\n",
                                 qPrintable(add.step), qPrintable(date->text()), qPrintable(time->text()),
                                 qPrintable(length->text()));
                    Fail(add.step, "the start or the length typed through the X server was not taken");
                    return;
                }
            } else {
                date->setDate(add.day);
                time->setTime(QTime(8, 0));
                length->setText(QStringLiteral("4"));
                emit length->textEdited(length->text());
            }
            // Done pressed out of the update poll's way: every 15 s it looks
            // for other workstations' changes and writes the shared tables,
            // which is no time of the add's, but a watch it falls into
            // counts it (once the typing paced the adds, every third add's).
            auto* updatePoll = window.findChild<QTimer*>(QStringLiteral("UpdatePoll"));
            if (updatePoll && updatePoll->isActive() && updatePoll->remainingTime() < kPollClearMs)
                return;  // the poll's next turn fills the same again
            if (add.series > 0) {
                // "Weekly", then the count, as the user clicks and types them.
                QWidget* weekly = editor->findChild<QWidget*>(QStringLiteral("RepeatPeriod2"));
                QWidget* count = editor->findChild<QWidget*>(QStringLiteral("RepeatRep"));
                if (!weekly || !count) {
                    Fail(add.step, "the task editor lacks its repeat");
                    return;
                }
                Click(*weekly);
                TypeInto(*count, QString::number(add.series));
                if (count->property("text").toString() != QString::number(add.series)) {
                    Fail(add.step, "the repeat's count was not taken");
                    return;
                }
            }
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
            // The form as the user leaves it for Done: what the typing changed
            // is drawn while the user moves to the button, not after the
            // click. (Left waiting, the fields were drawn by the button's
            // repaint as it took the focus, inside the timed click.)
            RunWaitingEvents();
            if (OutsideWatcher::Instance().On() && add.series == 0) {
                // The watcher outside clicks Done through the X server, in
                // the middle of the button as the screen shows it.
                const QPoint middle = ScreenMiddle(*doneButton);
                add.seen = std::make_shared<ClickSeen>(doneButton, editor, &window, true);
                add.phase = AddTask::Phase::Clicking;
                Begins(add.step);
                OutsideWatcher::Instance().Ask(QStringLiteral("click %1 %2 %3 %4")
                                                   .arg(middle.x())
                                                   .arg(middle.y())
                                                   .arg(window.winId())
                                                   .arg(WatchTag(add.step)));
                return;
            }
            busy_ = true;
            add.done = Clock::now();
            CALLGRIND_TOGGLE_COLLECT;  // counted under callgrind (see above)
            outside::StartWatch(add.done);
            Begins(add.step);
            if (add.series > 0 || outside::FaultArmed()) {
                // The series asks how its tasks are to repeat, a failed
                // write tells of it: the click is made from the event loop,
                // so that the poll answers (a timer is never run again
                // inside its own call).
                add.clickReturned = std::make_shared<bool>(false);
                QTimer::singleShot(0, doneButton,
                                   [button = QPointer<QWidget>(doneButton), returned = add.clickReturned] {
                                       if (button)
                                           Click(*button);
                                       *returned = true;
                                   });
            } else {
                Click(*doneButton);
                add.returnedMs = MsBetween(add.done, Clock::now());
                RunWaitingEvents();
                add.settledMs = MsBetween(add.done, Clock::now());
            }
            busy_ = false;
            add.phase = AddTask::Phase::Closing;
            // An editor the click has closed is painted over at once: the
            // next poll would add up to its whole interval to the wait.
            if (add.series == 0 && !TaskEditor())
                ContinueAdd(window);
            return;
        }
        if (add.phase == AddTask::Phase::Clicking) {
            if (const std::optional<OutsideWatcher::Answer> answer = OutsideWatcher::Instance().Answered())
                FinishWatchedAdd(window, *answer);
            return;
        }
        if (add.phase == AddTask::Phase::Closing) {
            // A loaded machine closes the editor later than the events the
            // click left: the add is over when the editor has gone.
            if (QWidget* repeat = ShownWindow("tw::tasks::TRepeatTask")) {
                // Its choice as it stands: OK.
                if (QWidget* ok = repeat->findChild<QWidget*>(QStringLiteral("Ok")))
                    Click(*ok);
                return;
            }
            if (outside::Faulted() && AnswerFaultsBox())
                return;
            if (TaskEditor() && outside::Faulted()) {
                // While Done's click has not returned, a box was answered and
                // the next not shown yet (the poll runs in a box's loop, or in
                // the events the program runs as a box closes): the editor
                // may still close once they have all gone.
                const bool returned = !add.clickReturned || *add.clickReturned;
                if (!returned && MsBetween(add.done, Clock::now()) < StepTimeoutMs())
                    return;
                if (!returned) {
                    std::fprintf(stderr, "outside: %s: waited %.0f s for Done's click to return\n",
                                 qPrintable(add.step), StepTimeoutMs() / 1000);
                    Fail(add.step, "Done's click never returned after the failed write");
                    return;
                }
                Fail(add.step, "the editor stays open after the failed write");
                return;
            }
            if (TaskEditor()) {
                if (MsBetween(add.done, Clock::now()) < StepTimeoutMs())
                    return;
                QWidget* modal = QApplication::activeModalWidget();
                auto* box = qobject_cast<QMessageBox*>(modal);
                std::fprintf(stderr, "outside: %s: the editor is still open after %.0f s%s%s%s%s\n",
                             qPrintable(add.step), StepTimeoutMs() / 1000, modal ? ", asking: " : "",
                             modal ? qPrintable(modal->windowTitle()) : "", box ? ": " : "",
                             box ? qPrintable(box->text().simplified()) : "");
                outside::StopWatch();
                Fail(add.step, "the task was not added");
                return;
            }
            busy_ = true;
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
            CALLGRIND_TOGGLE_COLLECT;
            CALLGRIND_DUMP_STATS_AT(qPrintable(add.step));
            busy_ = false;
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

    // The add whose Done the watcher outside clicked, once it has answered:
    // the outside figures (from the press the X server was given: the last
    // file change seen by inotify, the last rectangle drawn into the main
    // window seen by X DAMAGE) and, as their breakdown, what the program did
    // meanwhile as its events show it, on the same clock.
    void FinishWatchedAdd(QWidget& window, const OutsideWatcher::Answer& answer)
    {
        AddTask& add = *add_;
        const auto written = outside::StopWatch();
        const std::shared_ptr<ClickSeen> seen = std::move(add.seen);
        const char* fault = nullptr;
        if (answer.kind != QLatin1String("clicked"))
            fault = "the watcher outside did not click";
        else if (answer.timedOut)
            fault = "the watcher outside saw no end to the writes and the repaint";
        else if (!seen->pressed)
            fault = "the click through the X server reached no window of the program";
        else if (!seen->pressedOn.isEmpty()) {
            std::fprintf(stderr, "outside: %s: the click reached %s\n", qPrintable(add.step),
                         qPrintable(seen->pressedOn));
            fault = "the click through the X server missed Done";
        } else if (TaskEditor())
            fault = "the editor is still open after the click; the task was not added";
        else if (answer.writeMs < 0)
            fault = "no file change was seen from outside";
        else if (answer.repaintMs < 0)
            fault = "no repaint of the main window was seen from outside";
        if (fault) {
            Fail(add.step, fault);
            return;
        }
        // The chart as the Visualize page shows it, drawn now that the
        // watch is over: what a user who goes there next waits for.
        busy_ = true;
        const Clock::time_point from = Clock::now();
        window.repaint();
        if (QWidget* chart = Page(window, QStringLiteral("Visualize"))) {
            if (add.drawn.size() != chart->size())
                add.drawn = QImage(chart->size(), QImage::Format_ARGB32_Premultiplied);
            chart->render(&add.drawn);
        }
        const double chartMs = MsBetween(from, Clock::now());
        busy_ = false;
        const auto since = [&](const std::optional<Clock::time_point>& at) {
            return ClickSeen::Since(at, answer.fromNs);
        };
        const double reached = since(seen->pressed);
        const double painted = seen->LastPaint(answer.fromNs, answer.repaintMs);
        double last = 0;
        int syncs = 0;
        double syncMs = 0;
        std::vector<std::pair<double, std::string>> files;
        for (const auto& [name, file] : written) {
            last = std::max(last, file.lastMs);
            syncs += file.syncs;
            syncMs += file.syncMs;
            files.emplace_back(file.lastMs, name + " " + std::to_string(file.calls));
        }
        std::sort(files.begin(), files.end());
        std::string list;
        for (const auto& [ms, text] : files) {
            char at[32];
            std::snprintf(at, sizeof at, " @%.1f", reached + ms);
            list += (list.empty() ? "" : ", ") + text + at;
        }
        const double waited = std::max(answer.writeMs, answer.repaintMs);
        std::fprintf(stderr,
                     "outside: %s: waited %.1f ms (outside: last write %.1f ms, repaint %.1f ms, %d file changes, "
                     "%d rectangles drawn, %d blinks; inside from the press: reached %.1f ms, handled %.1f ms, "
                     "editor hidden %.1f ms, its last paint began %.1f ms, last write %.1f ms), %d flushes to disk %.1f ms, "
                     "editor opened in %.1f ms, drawn in %.1f ms, chart drawn after in %.1f ms; task %s; writes: %s\n",
                     qPrintable(add.step), waited, answer.writeMs, answer.repaintMs, answer.changes, answer.damages,
                     answer.blinks, reached, since(seen->handled), since(seen->hidden), painted,
                     written.empty() ? -1.0 : reached + last, syncs, syncMs, add.openMs, add.drawnMs, chartMs,
                     qPrintable(add.task), list.c_str());
        const QString step = add.step;
        add_.reset();
        Report(step, waited);
    }

    QStringList steps_;
    std::optional<AddTask> add_;
    std::optional<Staged> staged_;
    std::optional<QString> settling_;  // the step whose repaint the watcher outside watches
    // A press through the X server that the watcher outside has not yet answered.
    struct Pressing {
        QString step;
        QString what;  // the control, where the step presses several
        std::shared_ptr<ClickSeen> seen;
        Then then;
    };
    std::optional<Pressing> pressing_;
    QString stuck_;
    std::optional<Clock::time_point> boxSeen_;
    Clock::time_point insertClicked_;
    bool busy_ = false;
    long wakeUps_ = 0;
    QTimer poll_;
    bool started_ = false;
    bool sized_ = false;
    int quiet_ = 0;
    int leftOpen_ = 0;  // windows closed unanswered at quit
};

void StartOutsideSteps()
{
    const char* steps = std::getenv("TARNWICK_OUTSIDE_STEPS");
    if (!steps || !*steps)
        return;
    qApp->installEventFilter(new BoxWatch(qApp));
    qApp->installEventFilter(new WindowManagerFocus(qApp));
    new OutsideSteps(QString::fromUtf8(steps).split(QLatin1Char('|'), Qt::SkipEmptyParts));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartOutsideSteps)
