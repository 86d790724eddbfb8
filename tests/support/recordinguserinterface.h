#pragma once
// A UserInterface for tests: records every message and status text instead
// of showing it; sleeping returns at once.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/services/networklock.h"
#include "data/services/userinterface.h"

namespace tw::data {

// Records everything instead of showing it; sleeping returns at once.
class RecordingUserInterface : public UserInterface {
public:
    struct Message {
        std::string text;
        std::string caption;
        MessageIcon icon;
    };

    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override
    {
        if (NetworkLock::BoxRefused(caption, text)) {
            RefusedUnderLock.push_back({text, caption, icon});
            return;
        }
        Messages.push_back({text, caption, icon});
        if (OnMessage)
            OnMessage(Messages.back());
    }
    // A question is recorded as a message with the question icon; the
    // answer is ChooseFirst, or what OnChoose gives.
    bool Choose(const std::string& text, const std::string& caption, const std::string& first,
                const std::string& second) override
    {
        if (NetworkLock::BoxRefused(caption, text)) {
            RefusedUnderLock.push_back({text, caption, MessageIcon::Question});
            return false;
        }
        Messages.push_back({text, caption, MessageIcon::Question});
        return OnChoose ? OnChoose(text, first, second) : ChooseFirst;
    }
    void SetStatusText(int panel, const std::string& text) override
    {
        if (panel >= 0 && panel < 3) {
            Status[panel] = text;
            StatusHistory.emplace_back(panel, text);
        }
    }
    std::string StatusText(int panel) const override
    {
        return panel >= 0 && panel < 3 ? Status[panel] : std::string();
    }
    void Sleep(int milliseconds) override
    {
        Sleeps.push_back(milliseconds);
        if (OnSleep)
            OnSleep();
    }

    std::vector<Message> Messages;
    // Boxes asked for while the network lock was held: refused, as every
    // box of the program is then (NetworkLock::BoxRefused), never shown.
    std::vector<Message> RefusedUnderLock;
    // The messages as a failed check shows them, one a line.
    std::string MessagesText() const
    {
        std::string text = std::to_string(Messages.size()) + " message(s)";
        for (const Message& m : Messages)
            text += "\n  \"" + m.caption + "\": " + m.text;
        return text;
    }
    std::string Status[3];
    std::vector<std::pair<int, std::string>> StatusHistory;
    std::vector<int> Sleeps;
    // Runs at each sleep: a test lets "the other workstation" act there.
    std::function<void()> OnSleep;
    // Runs as each message shows, while its box would be open.
    std::function<void(const Message&)> OnMessage;
    bool ChooseFirst = true;
    std::function<bool(const std::string& text, const std::string& first, const std::string& second)> OnChoose;
};

}  // namespace tw::data
