#include "controls/base/fcboxkeys.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>

namespace tw::controls {

namespace {

// Keys typed while a refusal was said were meant for the fields the user
// thought they had reached: a blank typed on into the box's button closed it,
// and the rest of an address went into the refused field and every field
// after it one place too early. Whatever keys wait to be delivered once the
// refusal has been said are dropped; the user types again into the field in
// front of them.
class DropWaitingKeys : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
    }
};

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

// A window that asks the user something and takes the first key as the
// answer: a modal message box, or a dialog run as a box.
bool AsksForAnAnswer(const QObject* watched)
{
    if (!watched->isWidgetType())
        return false;
    const auto* window = static_cast<const QWidget*>(watched);
    if (!window->isWindow())
        return false;
    return (qobject_cast<const QMessageBox*>(window) && window->isModal())
        || window->property(kAsksTheUser).toBool();
}

bool IsKeyEvent(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

// Sees every key and every window that takes the keys. A box that comes up
// while the user types (a refusal as they tab on, another desk's change on
// the poll, a failed write between two nudges) has its default button under
// the keys the user goes on typing: a blank or Return answered it unread.
// The keys typed on into it, each within a typing pause of the one before,
// starting from the last key before it came up, are dropped with their
// releases; the first key after a pause answers it.
class KeyWatch : public QObject {
public:
    bool HeldArmed = false;

    bool TypingOnIntoBox() const { return typedOnInto_ && typedOnInto_->isVisible() && TypingOn(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Hide) {
            if (watched->isWidgetType() && TakesTheKeyboard(static_cast<const QWidget*>(watched)))
                HeldArmed = true;
            if (type == QEvent::Show && AsksForAnAnswer(watched) && TypingOn()) {
                typedOnInto_ = static_cast<QWidget*>(watched);
                droppedPress_ = false;
            }
            return false;
        }
        if (!IsKeyEvent(type))
            return false;
        const bool repeat = static_cast<const QKeyEvent*>(event)->isAutoRepeat();
        if (HeldArmed) {
            if (repeat) {
                // Taken, so that no shortcut of the key fires either.
                event->accept();
                return true;
            }
            // Only a key pressed afresh: letting go of the key that closed a box
            // says nothing of a key still held under it.
            if (type == QEvent::KeyPress)
                HeldArmed = false;
        }
        if (TypedOn(watched, type)) {
            event->accept();
            return true;
        }
        if (type == QEvent::KeyPress && !repeat)
            sincePress_.start();
        return false;
    }

private:
    bool TypingOn() const { return sincePress_.isValid() && sincePress_.elapsed() < kTypingPauseMs; }

    bool TypedOn(QObject* watched, QEvent::Type type)
    {
        if (!typedOnInto_ || !typedOnInto_->isVisible()) {
            typedOnInto_ = nullptr;
            return false;
        }
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != typedOnInto_)
            return false;
        if (type == QEvent::KeyRelease)
            return droppedPress_;
        if (!TypingOn()) {
            // The user paused: the box has been seen, and this key answers it.
            typedOnInto_ = nullptr;
            droppedPress_ = false;
            return false;
        }
        if (type == QEvent::KeyPress) {
            droppedPress_ = true;
            sincePress_.start();
        }
        return true;
    }

    QElapsedTimer sincePress_;  // since the last key pressed afresh
    QPointer<QWidget> typedOnInto_;
    bool droppedPress_ = false;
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

void DropKeysTypedMeanwhile()
{
    DropWaitingKeys drop;
    QCoreApplication::instance()->installEventFilter(&drop);
    QCoreApplication::removePostedEvents(nullptr, QEvent::KeyPress);
    QCoreApplication::removePostedEvents(nullptr, QEvent::KeyRelease);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    QCoreApplication::instance()->removeEventFilter(&drop);
    DropRepeatsOfHeldKeys();
}

bool DroppingKeysTypedOn()
{
    return watchInstalled && watchInstalled->TypingOnIntoBox();
}

int AskInBox(QDialog& box)
{
    WatchedKeys();
    const QPointer<QWidget> back = QApplication::focusWidget();
    if (!qobject_cast<QMessageBox*>(&box))
        box.setProperty(kAsksTheUser, true);
    const int result = box.exec();
    // Hidden before the keys are dropped: those still waiting then go to the
    // window under it, and no further.
    box.hide();
    DropKeysTypedMeanwhile();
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
