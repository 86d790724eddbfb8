#include "controls/base/fcformkeys.h"

#include "controls/base/fccontrol.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tw::controls {

namespace {

constexpr char kRoutingProperty[] = "tw_fcFormKeys";

Qt::KeyboardModifiers ShiftState(Qt::KeyboardModifiers modifiers)
{
    // The keypad bit says where the key is, not what is held.
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// Where Ctrl+Tab goes on from: the parent of the field the focus is in. A
// grid's cell editor, a spin box's or a combo box's text part is part of its
// field; the outermost item view holds the field as a whole.
QWidget* FieldOf(QWidget* widget)
{
    QWidget* field = widget;
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(w))
            field = w;
    }
    while (!field->isWindow() && field->parentWidget() && field->parentWidget()->focusProxy() == field)
        field = field->parentWidget();
    return field;
}

// The application-wide half of the routing: Alt+character, and Ctrl+Tab from
// any field, before the focused widget sees them. A separate object, because
// an application filter is also called for the window itself and the
// window's own filter must not see a key twice.
class AltCharacterWatcher : public QObject {
public:
    explicit AltCharacterWatcher(TFcFormKeys* routing) : QObject(routing), routing_(routing)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!routing_->Covers(widget))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = ShiftState(key->modifiers());
        // Ctrl+Tab is the window's from anywhere in it (a page control turns
        // its page). Fields take it for themselves: a grid to its next cell
        // (a cell's editor ends the typing with it), a date or time picker
        // to its next section, a combo box as a letter to search for. The
        // key goes on from the field's parent, as a key the field left would.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (modifiers & Qt::ControlModifier)) {
            QWidget* field = FieldOf(widget);
            if (field->parentWidget() && !field->isWindow()) {
                QKeyEvent onward(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                                 key->count());
                QCoreApplication::sendEvent(field->parentWidget(), &onward);
                return true;
            }
        }
        // F1 is the window's help key whatever the focused field would make of it.
        if (key->key() == Qt::Key_F1 && modifiers == Qt::NoModifier)
            return routing_->Help();
        if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) && !key->text().isEmpty()
            && key->text().at(0).isPrint())
            return routing_->BroadcastDialogChar(key->text().at(0), modifiers);
        return false;
    }

private:
    TFcFormKeys* routing_;
};

// A read-only text field shows what it holds: keys typed into it are lost.
bool ReadOnlyText(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->isReadOnly();
    return false;
}

bool TakesTab(const QWidget* widget, const QWidget* window)
{
    return widget->window() == window && widget != window && widget->isVisibleTo(window) && widget->isEnabled()
        && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

// A window that shows with the focus (its own, or the first field Tab
// reaches) in a read-only field gives it to the next field Tab reaches that
// takes keys: the user types straight away, and a read-only field first in
// the window (the task editor's customer) took and lost what was typed.
void FocusWhereTheUserTypes(QWidget* window)
{
    QWidget* focus = window->focusWidget();
    if (!focus) {
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
            if (TakesTab(w, window)) {
                focus = w;
                break;
            }
        }
    }
    if (!focus || !ReadOnlyText(focus))
        return;
    for (QWidget* w = focus->nextInFocusChain(); w && w != focus; w = w->nextInFocusChain()) {
        if (TakesTab(w, window) && !ReadOnlyText(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

}  // namespace

TFcFormKeys::TFcFormKeys(QWidget* form) : QObject(form), form_(form)
{
    form->installEventFilter(this);
    new AltCharacterWatcher(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (Covers(now))
            BroadcastFocusChanged(now);
    });
}

TFcFormKeys* TFcFormKeys::Install(QWidget* form)
{
    if (!form)
        return nullptr;
    QWidget* window = form->window();
    if (TFcFormKeys* existing = Of(window))
        return existing;
    auto* routing = new TFcFormKeys(window);
    window->setProperty(kRoutingProperty, QVariant::fromValue<QObject*>(routing));
    return routing;
}

TFcFormKeys* TFcFormKeys::Of(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    // A page that installed the routing while it was a window of its own keeps
    // it after it has been placed in another window.
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (auto* routing = qobject_cast<TFcFormKeys*>(w->property(kRoutingProperty).value<QObject*>()))
            return routing;
    }
    return nullptr;
}

QList<TFcControl*> TFcFormKeys::Controls() const
{
    QList<TFcControl*> result;
    if (!form_)
        return result;
    const auto all = form_->findChildren<TFcControl*>();
    for (TFcControl* control : all) {
        if (Covers(control))
            result.append(control);
    }
    return result;
}

bool TFcFormKeys::Covers(const QWidget* widget) const
{
    if (!widget || !form_)
        return false;
    // Inside the form, and not inside another window the form parents.
    return (widget == form_ || form_->isAncestorOf(widget)) && widget->window() == form_->window();
}

bool TFcFormKeys::BroadcastDialogKey(int key, Qt::KeyboardModifiers modifiers)
{
    const auto controls = Controls();
    for (const QPointer<TFcControl> control : controls) {
        if (control && control->DialogKey(key, modifiers))
            return true;
    }
    return false;
}

bool TFcFormKeys::BroadcastDialogChar(QChar character, Qt::KeyboardModifiers modifiers)
{
    const auto controls = Controls();
    for (const QPointer<TFcControl> control : controls) {
        if (control && control->DialogChar(character, modifiers))
            return true;
    }
    return false;
}

bool TFcFormKeys::Help()
{
    if (BroadcastDialogKey(Qt::Key_F1, Qt::NoModifier))
        return true;
    for (QWidget* owner = form_ ? form_->window()->parentWidget() : nullptr; owner;
         owner = owner->window()->parentWidget()) {
        if (TFcFormKeys* routing = Of(owner->window()))
            return routing->BroadcastDialogKey(Qt::Key_F1, Qt::NoModifier);
    }
    return false;
}

void TFcFormKeys::BroadcastFocusChanged(QWidget* focused)
{
    const auto controls = Controls();
    for (const QPointer<TFcControl> control : controls) {
        if (control)
            control->FocusChanged(focused);
    }
}

bool TFcFormKeys::eventFilter(QObject* watched, QEvent* event)
{
    // A window kept and shown again opens where it first opened, not on the
    // control last used: the task editor left by a click on Done opened next
    // time on Done, and the description the user began to type pressed it
    // at the first blank. The focus is let go as the window shows, before it
    // is active, so the control it leaves hears of no leaving (a data field
    // would take it for the user's and write); a focus the program gave
    // while the window was hidden stays. A window minimized and restored is
    // not hidden.
    if (watched == form_ && form_->isWindow() && !event->spontaneous()) {
        if (event->type() == QEvent::Hide)
            leftOn_ = form_->focusWidget();
        if (event->type() == QEvent::Show) {
            if (leftOn_ && form_->focusWidget() == leftOn_ && !leftOn_->hasFocus())
                leftOn_->clearFocus();
            leftOn_ = nullptr;
        }
    }
    if (event->type() == QEvent::Show && watched == form_ && form_->isWindow())
        FocusWhereTheUserTypes(form_);
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = ShiftState(key->modifiers());

    if (watched != form_)
        return false;
    // What reached the window was left by the focused widget.
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return BroadcastDialogKey(key->key(), modifiers);
    case Qt::Key_F1: return modifiers == Qt::NoModifier && Help();
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!(modifiers & Qt::ControlModifier))
            return false;
        return BroadcastDialogKey(Qt::Key_Tab,
                                  key->key() == Qt::Key_Backtab ? modifiers | Qt::ShiftModifier : modifiers);
    default: break;
    }
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !key->text().isEmpty()
        && key->text().at(0).isPrint())
        return BroadcastDialogChar(key->text().at(0), modifiers);
    return false;
}

QWidget* ActiveControlOf(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    QWidget* window = widget->window();
    if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == window)
        return focus;
    return window->focusWidget();
}

}  // namespace tw::controls
