/*
 * Each call hands itself whole to the attached window's interface when there is one; the fallbacks
 * below run only while none is. Status text then lives in status_ for panels 0 to 2, and
 * repainting and the busy cursor do nothing.
 */
#include "session/sessioninterface.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

namespace tw::app {

void SessionInterface::ShowMessage(const std::string& text, const std::string& caption,
                                   data::MessageIcon icon)
{
    if (target_) {
        target_->ShowMessage(text, caption, icon);
        return;
    }
    std::cerr << caption << ": " << text << '\n';
}

bool SessionInterface::Choose(const std::string& text, const std::string& caption, const std::string& first,
                              const std::string& second)
{
    if (target_)
        return target_->Choose(text, caption, first, second);
    // Only the first answer is printed, and true stands for taking it.
    std::cerr << caption << ": " << text << " (" << first << ")\n";
    return true;
}

void SessionInterface::SetStatusText(int panel, const std::string& text)
{
    if (target_)
        target_->SetStatusText(panel, text);
    else if (panel >= 0 && panel < 3)
        status_[panel] = text;
}

std::string SessionInterface::StatusText(int panel) const
{
    if (target_)
        return target_->StatusText(panel);
    return panel >= 0 && panel < 3 ? status_[panel] : std::string();
}

void SessionInterface::RepaintStatus()
{
    if (target_)
        target_->RepaintStatus();
}

void SessionInterface::SetBusyCursor(bool busy)
{
    if (target_)
        target_->SetBusyCursor(busy);
}

void SessionInterface::Sleep(int milliseconds)
{
    if (target_)
        target_->Sleep(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SessionInterface::SleepUntil(int milliseconds, const std::function<bool()>& freed)
{
    if (target_) {
        target_->SleepUntil(milliseconds, freed);
        return;
    }
    // Sleeps in steps of kFreedLookMs and asks freed after each; the last step is cut to what is
    // left (with 100 ms steps, 250 ms sleeps 100, 100, 50). Zero or less sleeps nothing and never
    // asks freed.
    for (int left = milliseconds; left > 0; left -= kFreedLookMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, kFreedLookMs)));
        if (freed())
            return;
    }
}

}  // namespace tw::app
