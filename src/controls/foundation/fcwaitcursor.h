#pragma once
// The hourglass over the whole application while a control does long work,
// given back on every way out of the scope, an exception too.

#include <QGuiApplication>

namespace tw::controls {

class TFcWaitCursor {
public:
    TFcWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TFcWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TFcWaitCursor(const TFcWaitCursor&) = delete;
    TFcWaitCursor& operator=(const TFcWaitCursor&) = delete;
};

}  // namespace tw::controls
