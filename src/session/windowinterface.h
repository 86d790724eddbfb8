#pragma once
// The data services' view of the main window: its message boxes, its
// three-panel status bar, the hourglass and the pause between two tries of
// the network lock. The window itself is seen only as its owner of the boxes
// and its status panels (StatusPanels), which it implements.

#include "data/services/userinterface.h"

#include <QString>

#include <functional>

class QWidget;

namespace tw::app {

// The three panels of a window's status bar: 0 the action or its result, 1
// the table, description or mode, 2 a length or a second text.
class StatusPanels {
public:
    virtual ~StatusPanels() = default;
    virtual void SetStatusText(int panel, const QString& text) = 0;
    virtual QString StatusText(int panel) const = 0;
    // Draws the bar at once, while the work that changed it goes on.
    virtual void RepaintStatus() = 0;
};

class WindowInterface : public data::UserInterface {
public:
    // window: the owner of the boxes.
    WindowInterface(QWidget& window, StatusPanels& panels) : window_(window), panels_(panels) {}

    void ShowMessage(const std::string& text, const std::string& caption, data::MessageIcon icon) override;
    bool Choose(const std::string& text, const std::string& caption, const std::string& first,
                const std::string& second) override;
    void SetStatusText(int panel, const std::string& text) override;
    std::string StatusText(int panel) const override;
    void RepaintStatus() override;
    void SetBusyCursor(bool busy) override;
    // The window stays blocked, as every wait for the lock does; only the
    // status bar is painted again between short naps, so that "Waiting for
    // network access" stays readable if the screen under it changes.
    void Sleep(int milliseconds) override;
    // The same, looking between the naps whether the wait is over.
    void SleepUntil(int milliseconds, const std::function<bool()>& freed) override;

private:
    QWidget& window_;
    StatusPanels& panels_;
    int busyDepth_ = 0;
};

// Replaces the pause of the lock wait (tests let "the other workstation" act
// there instead of sleeping); an empty function restores the real pause.
using SleepHandler = std::function<void(int milliseconds)>;
SleepHandler SetSleepHandler(SleepHandler handler);

}  // namespace tw::app
