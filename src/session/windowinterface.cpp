/*
 * Turns the data services' requests into work on the main window: message boxes owned by the
 * window, text on the status panels, a counted busy cursor, and pauses that keep the status bar
 * painted. Status calls reach the StatusPanels given at construction, and only panels 0 to 2 are
 * passed on. A sleep handler set through SetSleepHandler takes the place of every pause; while it
 * is empty the pauses really sleep.
 */
#include "session/windowinterface.h"

#include "session/appservices.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>

namespace tw::app {

namespace {

// A function-local static, so the handler exists from its first use; it starts empty, which
// selects the real pause.
SleepHandler& CurrentSleepHandler()
{
    static SleepHandler handler;
    return handler;
}

constexpr int kNapMs = 100;

}  // namespace

SleepHandler SetSleepHandler(SleepHandler handler)
{
    // The previous handler is handed back so that a test can put it in place again when it is
    // done.
    SleepHandler previous = std::move(CurrentSleepHandler());
    CurrentSleepHandler() = std::move(handler);
    return previous;
}

void WindowInterface::ShowMessage(const std::string& text, const std::string& caption, data::MessageIcon icon)
{
    // Any icon other than Stop or Warning is shown as Information.
    MessageIcon shown = MessageIcon::Information;
    if (icon == data::MessageIcon::Stop)
        shown = MessageIcon::Stop;
    else if (icon == data::MessageIcon::Warning)
        shown = MessageIcon::Warning;
    // Errors block the whole program, as the start-up's fatal boxes do.
    const MessageModality modality =
        shown == MessageIcon::Stop ? MessageModality::Application : MessageModality::Window;
    ShowMessageBox(&window_, QString::fromStdString(text), QString::fromStdString(caption), shown, modality);
}

bool WindowInterface::Choose(const std::string& text, const std::string& caption, const std::string& first,
                             const std::string& second)
{
    return AskChoice(&window_, QString::fromStdString(text), QString::fromStdString(caption),
                     QString::fromStdString(first), QString::fromStdString(second));
}

void WindowInterface::SetStatusText(int panel, const std::string& text)
{
    // A panel outside 0 to 2 is ignored here, and StatusText gives an empty string for it.
    if (panel >= 0 && panel < 3)
        panels_.SetStatusText(panel, QString::fromStdString(text));
}

std::string WindowInterface::StatusText(int panel) const
{
    return panel >= 0 && panel < 3 ? panels_.StatusText(panel).toStdString() : std::string();
}

void WindowInterface::RepaintStatus()
{
    panels_.RepaintStatus();
}

void WindowInterface::SetBusyCursor(bool busy)
{
    if (busy) {
        // busyDepth_ counts the nested busy calls: each true pushes one override cursor and each
        // false pops one, and a false at depth 0 does nothing.
        ++busyDepth_;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busyDepth_ > 0) {
        --busyDepth_;
        QGuiApplication::restoreOverrideCursor();
    }
}

void WindowInterface::Sleep(int milliseconds)
{
    SleepUntil(milliseconds, nullptr);
}

// The pause in naps, the status bar painted again at least every kNapMs;
// when `freed` is given it is asked after every nap of kFreedLookMs.
void WindowInterface::SleepUntil(int milliseconds, const std::function<bool()>& freed)
{
    // A handler, when set, replaces the whole wait, including the checks of freed.
    if (const SleepHandler& handler = CurrentSleepHandler()) {
        handler(milliseconds);
        return;
    }
    const int napMs = freed ? kFreedLookMs : kNapMs;
    // Starting at kNapMs makes the first pass paint the bar before the first nap. For example, a
    // 250 ms sleep with no freed naps 100, 100 and 50 ms and paints before each nap; a sleep of 0
    // or less returns at once without painting.
    int sincePaint = kNapMs;
    for (int left = milliseconds; left > 0; left -= napMs) {
        if (sincePaint >= kNapMs) {
            RepaintStatus();
            sincePaint = 0;
        }
        const int nap = std::min(left, napMs);
        QThread::msleep(static_cast<unsigned long>(nap));
        sincePaint += nap;
        if (freed && freed())
            return;
    }
}

}  // namespace tw::app
