#pragma once
// The main window's place and size: the layout the registry keeps between
// runs (session/windowlayout.h), read for the first showing and written back
// by the shutdown, and the smallest size the pages fit in.

#include "session/windowlayout.h"

#include <optional>

class QWidget;

namespace tw::app {

struct RunFlags;

class WindowPlace {
public:
    WindowPlace(QWidget& window, RunFlags& flags) : window_(window), flags_(flags) {}

    // Window and dialog places as read at start-up; dialogs update theirs and
    // the shutdown writes them back.
    WindowLayout& Layout() { return layout_; }
    // Puts the window where the registry keeps it; false when nothing is kept.
    bool Restore();
    // Writes the window's place back; a settings file that cannot be written
    // is said in an "Error" box.
    void Save();
    // Grows the window to its smallest size; otherwise, with scalePeriod, the
    // ratio of a changed width to the last one, by which the chart's period
    // grows so that a wider window shows more time at the same scale.
    std::optional<double> Fit(bool scalePeriod);

private:
    QWidget& window_;
    RunFlags& flags_;
    WindowLayout layout_;
};

}  // namespace tw::app
