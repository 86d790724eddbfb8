#include "widgets/quietviewactivation.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QPalette>

namespace tw::widgets {

namespace {

bool SameWhenInactive(const QWidget& widget)
{
    return widget.palette().isEqual(QPalette::Active, QPalette::Inactive);
}

}  // namespace

QuietViewActivation::QuietViewActivation()
{
    QCoreApplication::instance()->installEventFilter(this);
}

QuietViewActivation::~QuietViewActivation()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool QuietViewActivation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::WindowActivate && event->type() != QEvent::WindowDeactivate)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    // The view repaints when it hears the change, and again when its
    // viewport does (the view watches the viewport's events).
    auto* view = qobject_cast<QAbstractItemView*>(widget);
    if (!view) {
        view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
        if (!view || view->viewport() != widget)
            return false;
    }
    if (!SameWhenInactive(*view) || !SameWhenInactive(*view->viewport()))
        return false;
    // What QWidget does with the event past the repaint: every shown child
    // hears it (the viewport and the headers come back here).
    const QObjectList children = widget->children();
    for (QObject* child : children) {
        auto* shown = qobject_cast<QWidget*>(child);
        if (shown && shown->isVisible() && !shown->isWindow())
            QCoreApplication::sendEvent(shown, event);
    }
    return true;
}

}  // namespace tw::widgets
