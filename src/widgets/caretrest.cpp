#include "widgets/caretrest.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace tw::widgets {

CaretRest::CaretRest()
{
    countdown_.setSingleShot(true);
    countdown_.setInterval(kBlinkSeconds * 1000);
    connect(&countdown_, &QTimer::timeout, this, &CaretRest::Rest);
    QCoreApplication::instance()->installEventFilter(this);
    countdown_.start();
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
        Wake();
        countdown_.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tw::widgets
