#pragma once
// What is left running on a widget: the timers of the widget and of
// everything inside it.

#include <QAbstractEventDispatcher>
#include <QObject>

namespace tw::widgets::testing {

inline int TimersIn(QObject& widget)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    int count = static_cast<int>(dispatcher->registeredTimers(&widget).size());
    for (QObject* child : widget.findChildren<QObject*>())
        count += static_cast<int>(dispatcher->registeredTimers(child).size());
    return count;
}

}  // namespace tw::widgets::testing
