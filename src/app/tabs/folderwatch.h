#pragma once
// What lets the update poll sleep while nothing changes: a watch (inotify)
// on the folders of the tables the poll stamps. A tick that finds nothing
// changed may stop the poll's timer while every one of those folders is
// watched; a change of any file in them starts it again, and the tick
// after it looks at the stamps as every tick does.
//
// Only a file system whose every write goes through this machine's kernel
// tells of every change: a folder on a network or cluster file system (or
// one not known here) is never watched, and its poll goes on ticking every
// 15 seconds, as it must to see another machine's writes. A watch that
// ends (the folder removed or its file system unmounted) or events lost
// leave the folders unwatched until the next arming.
//
//   FolderWatch watch;
//   watch.Changed = [&] { poll.Wake(); };
//   if (watch.Arm({"/shared/schedule", "/home/me/program"})) ... // may sleep

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QSocketNotifier;

namespace tw::app {

class FolderWatch : public QObject {
public:
    FolderWatch();
    ~FolderWatch() override;
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Takes in every change seen so far and watches the folders from now on
    // (those watched already stay so): true when every one of them is
    // watched, so that a change of a file in one after this call reaches
    // Changed.
    bool Arm(const std::vector<std::string>& folders);

    // Called from the event loop after a file in a watched folder changed,
    // or a watch ended.
    std::function<void()> Changed;

    // True for a file system (statfs's f_type) on which every write is seen
    // by this machine's kernel, as a watch needs.
    static bool SeesEveryWrite(long fileSystemType);

private:
    // Reads the events waiting; false when a watch ended or events were lost.
    bool Drain();
    void Forget();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    // The folders watched and their watch descriptors, side by side.
    std::vector<std::string> folders_;
    std::vector<int> watches_;
    bool whole_ = false;
};

}  // namespace tw::app
