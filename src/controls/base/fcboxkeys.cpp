#include "controls/base/fcboxkeys.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <limits>
#include <vector>

namespace tw::controls {

namespace {

bool IsKeyEvent(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

// A key held down goes on repeating into whatever comes up under it: held
// from before a box opened, its repeats answered the box (Return, Escape)
// before its words were read and, once it was closed, went on into the
// window (another nudge of the bar, another failed write, another box). Once
// armed, its repeats are dropped until a key is pressed afresh: the user is
// then at the keys again. Every window that takes the keyboard for
// itself arms it as it opens and as it closes, whoever opened it: a box of
// the program's services, a window's own box or question, a modal dialog,
// and a window that is no modal one but takes the keys all the same (the
// task editor: Return held on a chart's bar opened it, and the repeats
// pressed its Done). Hints, menus and drop-down lists take no keys from the
// window under them: a key held there repeats on.
bool TakesTheKeyboard(const QWidget* window)
{
    if (!window->isWindow())
        return false;
    if (window->isModal())
        return true;
    const Qt::WindowType kind = window->windowType();
    return (kind == Qt::Window || kind == Qt::Dialog) && !window->testAttribute(Qt::WA_ShowWithoutActivating);
}

// Set on a dialog run through AskInBox: it asks, as a message box does.
constexpr char kAsksTheUser[] = "twAsksTheUser";

// A window whose first key is taken as its answer: a modal message box, or
// a dialog run as a box.
bool AsksForAnAnswer(const QWidget* window)
{
    if (!window->isWindow())
        return false;
    return (qobject_cast<const QMessageBox*>(window) && window->isModal())
        || window->property(kAsksTheUser).toBool();
}

// When a key was typed, in milliseconds of the program's own steady clock.
// The X server stamps each key with its own time as it is typed: a key typed
// while the program was busy (a slow write, a box being laid out) comes late
// but says when it was typed. The server's clock runs beside ours; no key is
// delivered before it is typed, so the largest difference seen between a
// stamp and its delivery is the one nearest the truth, and a key is never
// taken for typed later than it truly was by more than the quickest
// delivery. Keys with no stamp (made by the program itself), and keys of
// other platforms, whose stamps are no display's clock, count as typed when
// delivered.
class KeyClock {
public:
    KeyClock() { clock_.start(); }

    qint64 Now() const { return clock_.elapsed(); }

    qint64 TypedAt(const QKeyEvent& key)
    {
        const qint64 now = Now();
        const auto stamp = static_cast<qint64>(key.timestamp());
        if (stamp == 0 || !FromDisplay())
            return now;
        const qint64 difference = stamp - now;
        // A server clock that went round (its 32 bits of milliseconds) starts afresh.
        if (!known_ || difference > difference_ || difference < difference_ - kWentRoundMs) {
            difference_ = difference;
            known_ = true;
        }
        return std::min(now, stamp - difference_);
    }

private:
    static constexpr qint64 kWentRoundMs = qint64(1) << 31;

    bool FromDisplay()
    {
        if (fromDisplay_ < 0)
            fromDisplay_ = QGuiApplication::platformName() == QLatin1String("xcb") ? 1 : 0;
        return fromDisplay_ == 1;
    }

    QElapsedTimer clock_;
    qint64 difference_ = 0;
    bool known_ = false;
    int fromDisplay_ = -1;
};

constexpr qint64 kNever = std::numeric_limits<qint64>::min() / 2;

// A box being shown, and what it refuses.
struct Guard {
    QPointer<QWidget> box;
    qint64 shownAt = 0;
    qint64 lastPressBefore = kNever;  // the last key pressed afresh before it came up
    std::vector<int> refusedPresses;  // their releases are refused too

    bool CameUpUnderTyping() const { return lastPressBefore >= shownAt - kTypingBeforeBoxMs; }
    bool Refuses(qint64 typedAt) const
    {
        return typedAt < shownAt || (CameUpUnderTyping() && typedAt < shownAt + kBoxGuardMs);
    }
};

// Sees every key and every window that takes the keys. Never waits and runs
// no event loop: each key is judged as it comes, by when it was typed.
class KeyWatch : public QObject {
public:
    bool HeldArmed = false;
    KeyClock Clock;

    // Keys typed until now and still on their way are dropped as they come.
    void DropTypedUntilNow() { typedForNoOne_ = std::max(typedForNoOne_, Clock.Now()); }

    bool RefusesNow(const QWidget* box)
    {
        const Guard* guard = GuardOf(box);
        return guard && guard->CameUpUnderTyping() && Clock.Now() < guard->shownAt + kBoxGuardMs;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Hide) {
            if (watched->isWidgetType())
                WindowShownOrHidden(static_cast<QWidget*>(watched), type == QEvent::Show);
            return false;
        }
        if (!IsKeyEvent(type))
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool repeat = key->isAutoRepeat();
        if (HeldArmed) {
            if (repeat)
                return Refuse(event);
            // Only a key pressed afresh: letting go of the key that closed a box
            // says nothing of a key still held under it.
            if (type == QEvent::KeyPress)
                HeldArmed = false;
        }
        const qint64 typedAt = Clock.TypedAt(*key);
        // Typed into a box that has closed since, or while a refusal was
        // being said: not for the window under it, nor for the refused field.
        if (typedAt < typedForNoOne_)
            return Refuse(event);
        if (type == QEvent::KeyPress && !repeat)
            lastPress_ = std::max(lastPress_, typedAt);
        if (!watched->isWidgetType())
            return false;
        Guard* guard = GuardOf(static_cast<QWidget*>(watched)->window());
        if (!guard)
            return false;
        if (type == QEvent::KeyPress && !repeat && typedAt < guard->shownAt)
            guard->lastPressBefore = std::max(guard->lastPressBefore, typedAt);
        const auto& refused = guard->refusedPresses;
        bool refuse = guard->Refuses(typedAt);
        if (type == QEvent::KeyRelease)
            refuse = refuse || std::find(refused.begin(), refused.end(), key->key()) != refused.end();
        else if (type == QEvent::KeyPress && refuse)
            guard->refusedPresses.push_back(key->key());
        return refuse ? Refuse(event) : false;
    }

private:
    static bool Refuse(QEvent* event)
    {
        // Taken, so that no shortcut of the key fires either.
        event->accept();
        return true;
    }

    void WindowShownOrHidden(QWidget* window, bool shown)
    {
        if (TakesTheKeyboard(window))
            HeldArmed = true;
        if (!AsksForAnAnswer(window))
            return;
        Forget(window);
        if (shown)
            guards_.push_back(Guard{window, Clock.Now(), lastPress_, {}});
        else
            DropTypedUntilNow();
    }

    Guard* GuardOf(const QWidget* box)
    {
        guards_.erase(std::remove_if(guards_.begin(), guards_.end(), [](const Guard& g) { return !g.box; }),
                      guards_.end());
        for (Guard& guard : guards_)
            if (guard.box == box)
                return &guard;
        return nullptr;
    }

    void Forget(const QWidget* box)
    {
        guards_.erase(std::remove_if(guards_.begin(), guards_.end(),
                                     [box](const Guard& g) { return !g.box || g.box == box; }),
                      guards_.end());
    }

    std::vector<Guard> guards_;
    qint64 lastPress_ = kNever;
    qint64 typedForNoOne_ = kNever;  // keys typed before this are dropped as they come
};

// Installed once on the running application, never while it dispatches an
// event (a filter added then would see that event again). Never destroyed:
// it may still be watching when the statics go.
KeyWatch* watchInstalled = nullptr;

KeyWatch& WatchedKeys()
{
    static auto* const watch = watchInstalled = new KeyWatch;
    static QPointer<QCoreApplication> watching;
    if (QCoreApplication* app = QCoreApplication::instance(); app && watching != app) {
        app->installEventFilter(watch);
        watching = app;
    }
    return *watch;
}

}  // namespace

void DropHeldRepeatsAsWindowsOpen()
{
    WatchedKeys();
}

void DropRepeatsOfHeldKeys()
{
    WatchedKeys().HeldArmed = true;
}

// Keys typed while a refusal was said were meant for the fields the user
// thought they had reached: a blank typed on into the box's button closed it,
// and the rest of an address went into the refused field and every field
// after it one place too early. Whatever keys wait to be delivered once the
// refusal has been said are dropped; the user types again into the field in
// front of them. No event loop runs here to deliver them: it would run
// whatever else waits too (the poll's timer, a click's write, a deferred
// call) in the middle of the handler that refused. The watch drops them as
// they come, by when they were typed, as after a box.
void DropKeysTypedMeanwhile()
{
    KeyWatch& watch = WatchedKeys();
    QCoreApplication::removePostedEvents(nullptr, QEvent::KeyPress);
    QCoreApplication::removePostedEvents(nullptr, QEvent::KeyRelease);
    watch.DropTypedUntilNow();
    watch.HeldArmed = true;
}

bool BoxRefusesKeysNow(const QWidget* box)
{
    return watchInstalled && box && box->isVisible() && watchInstalled->RefusesNow(box);
}

int AskInBox(QDialog& box)
{
    KeyWatch& watch = WatchedKeys();
    const QPointer<QWidget> back = QApplication::focusWidget();
    if (!qobject_cast<QMessageBox*>(&box))
        box.setProperty(kAsksTheUser, true);
    const int result = box.exec();
    // Hidden at once: keys typed while it was open, still on their way, are
    // dropped by the watch as they come (they were typed before it closed),
    // without an event loop here that would run the poll's timer.
    box.hide();
    QCoreApplication::removePostedEvents(nullptr, QEvent::KeyPress);
    QCoreApplication::removePostedEvents(nullptr, QEvent::KeyRelease);
    watch.HeldArmed = true;
    // The keys go back to the control the user was in, not to whichever the
    // window manager's choice of window left them with.
    const QWidget* modal = back ? QApplication::activeModalWidget() : nullptr;
    if (back && back->isVisible() && back->isEnabled() && QApplication::focusWidget() != back
        && (!modal || modal == back->window())) {
        if (QApplication::activeWindow() != back->window())
            back->window()->activateWindow();
        back->setFocus(Qt::ActiveWindowFocusReason);
    }
    return result;
}

QMessageBox::StandardButton ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    AskInBox(box);
    return box.clickedButton() ? box.standardButton(box.clickedButton()) : QMessageBox::NoButton;
}

}  // namespace tw::controls
