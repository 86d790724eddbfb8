#pragma once
// What the data services need of the windows: message boxes, the main
// window's status bar, the hourglass and the 2-second wait for the network
// lock. The main window implements it; tests record what was shown
// (tests/support/recordinguserinterface.h).

#include <functional>
#include <string>

namespace tw::data {

enum class MessageIcon { None, Stop, Warning, Information, Question };

class UserInterface {
public:
    virtual ~UserInterface() = default;

    // A modal message box (the stop icon marks errors).
    virtual void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
    // A modal question with two answers: true for the first. Escape gives
    // the second.
    virtual bool Choose(const std::string& text, const std::string& caption, const std::string& first,
                        const std::string& second) = 0;
    // Panels 0 to 2 of the main window's status bar.
    virtual void SetStatusText(int panel, const std::string& text) = 0;
    virtual std::string StatusText(int panel) const = 0;
    // Work runs on the GUI thread without returning to the event loop, so a
    // status text is painted at once when asked.
    virtual void RepaintStatus() {}
    virtual void SetBusyCursor(bool /*busy*/) {}
    // The pause between two tries of the network lock.
    virtual void Sleep(int milliseconds) = 0;
    // The same pause, over as soon as `freed` answers true: the windows ask
    // it between naps of kFreedLookMs, so that a lock another workstation
    // held for a moment is taken a moment later, not at the end of the
    // pause. An interface that cannot wait so (a test's record of the
    // pauses) takes the whole pause.
    virtual void SleepUntil(int milliseconds, const std::function<bool()>& freed)
    {
        (void)freed;
        Sleep(milliseconds);
    }
    static constexpr int kFreedLookMs = 20;
};

// The outcome of work the user asked for, in panels 0 and 1, painted at once.
// Panel 2 is emptied: the length of the task the bar showed before read as
// the outcome's own ("Work calendar saved  6.00 hours").
inline void ShowOutcome(UserInterface& ui, const std::string& panel0, const std::string& panel1)
{
    ui.SetStatusText(0, panel0);
    ui.SetStatusText(1, panel1);
    ui.SetStatusText(2, "");
    ui.RepaintStatus();
}

// Why the user's action was refused, in panel 2, painted at once. The same
// action refused again is answered again: a text the bar shows already is
// no change, and a reader heard nothing at the second press.
inline void SayRefusal(UserInterface& ui, const std::string& why)
{
    ui.SetStatusText(2, "");
    ui.SetStatusText(2, why);
    ui.RepaintStatus();
}

}  // namespace tw::data
