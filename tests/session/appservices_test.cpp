// The message box service: one box at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "session/appservices.h"

using namespace tw::app;

// A poll that fails again while its box waits for OK (a share gone), and an
// error of another event delivered meanwhile, ask for boxes from inside the
// open one's wait: each waits its turn instead of opening over it, and a text
// already open or waiting comes once.
TEST(MessageBoxService, ABoxAskedForWhileOneIsOpenComesAfterItAndOnce)
{
    std::vector<std::string> shown;
    int open = 0, mostOpen = 0;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        ++open;
        mostOpen = std::max(mostOpen, open);
        shown.push_back(r.Caption.toStdString() + ": " + r.Text.toStdString());
        if (shown.size() == 1) {
            for (int tick = 0; tick < 3; ++tick)
                ShowMessageBox(nullptr, "The share is gone", "Schedule update", MessageIcon::Stop,
                               MessageModality::Window);
            ShowMessageBox(nullptr, "Cannot reach ICharts.DBF", "Error", MessageIcon::Stop,
                           MessageModality::Window);
            ShowMessageBox(nullptr, "Cannot reach ICharts.DBF", "Error", MessageIcon::Stop,
                           MessageModality::Window);
            EXPECT_EQ(shown.size(), 1u) << "a box opened over the open one";
        }
        --open;
    });
    ShowMessageBox(nullptr, "The share is gone", "Schedule update", MessageIcon::Stop, MessageModality::Window);
    // The next box after the queue emptied opens as any other.
    ShowMessageBox(nullptr, "The share is gone", "Schedule update", MessageIcon::Stop, MessageModality::Window);
    SetMessageBoxHandler(previous);
    EXPECT_EQ(mostOpen, 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"Schedule update: The share is gone", "Error: Cannot reach ICharts.DBF",
                                               "Schedule update: The share is gone"}));
}

// The steps of one user action that each meet the same failure tell it once,
// a step inside a step too; a different text still comes, and the next
// action tells the same failure again.
TEST(MessageBoxService, OneUserActionTellsTheSameFailureOnce)
{
    std::vector<std::string> shown;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        shown.push_back(r.Caption.toStdString() + ": " + r.Text.toStdString());
    });
    const auto lost = [] {
        ShowMessageBox(nullptr, "The folder is gone", "Error", MessageIcon::Stop, MessageModality::Window);
    };
    for (int action = 0; action < 2; ++action) {
        const OneUserAction one;
        lost();
        {
            const OneUserAction step;
            lost();
            ShowMessageBox(nullptr, "Cannot reach ICharts.DBF", "Error", MessageIcon::Stop,
                           MessageModality::Window);
        }
        lost();
        ShowMessageBox(nullptr, "The folder is gone", "Schedule update", MessageIcon::Stop,
                       MessageModality::Window);
    }
    SetMessageBoxHandler(previous);
    const std::vector<std::string> once{"Error: The folder is gone", "Error: Cannot reach ICharts.DBF",
                                        "Schedule update: The folder is gone"};
    std::vector<std::string> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(shown, expected);
}
