#include "widgets/caretrest.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>

namespace tw::widgets {

CaretRest::CaretRest()
{
    countdown_.setSingleShot(true);
    // Named for what a program at rest is seen woken by.
    countdown_.setObjectName(QStringLiteral("CaretBlinking"));
    countdown_.setInterval(kBlinkSeconds * 1000);
    connect(&countdown_, &QTimer::timeout, this, &CaretRest::Rest);
    QCoreApplication::instance()->installEventFilter(this);
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(application, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
    countdown_.start();
}

namespace {

// The widgets that show a caret are those that take typed text.
bool ShowsCaret(const QWidget* widget)
{
    return widget != nullptr && widget->testAttribute(Qt::WA_InputMethodEnabled);
}

}  // namespace

void CaretRest::FocusMoved(QWidget* now)
{
    if (ShowsCaret(now)) {
        if (resting_) {
            Wake();
            countdown_.start();
        }
        return;
    }
    countdown_.stop();
    Rest();
}

CaretRest::~CaretRest()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
    Wake();
}

void CaretRest::Rest()
{
    if (resting_)
        return;
    QStyleHints* hints = QGuiApplication::styleHints();
    flashTime_ = hints->cursorFlashTime();
    if (flashTime_ <= 0)
        return;  // the desktop does not blink the caret at all
    resting_ = true;
    // Every edit that shows a caret stops its blink timer and draws the caret.
    hints->setCursorFlashTime(0);
}

void CaretRest::Wake()
{
    if (!resting_)
        return;
    resting_ = false;
    QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
}

bool CaretRest::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::InputMethod:
        // A click has moved the keys already (a key's Tab moves them after):
        // where they are now shows no caret, FocusMoved rested it and a
        // field they move to wakes it.
        if (ShowsCaret(QApplication::focusWidget())) {
            Wake();
            countdown_.start();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tw::widgets
