/*
 * Runs one background thread that owns an inotify instance and an eventfd, and waits on both with
 * poll. Callers on the control's side hand it a command in three steps: they store the command
 * under the mutex, bump the eventfd, then wait on a condition variable until the thread sets
 * done_. After construction only the thread changes slots_. Inotify events are matched to slots by
 * watch descriptor and filtered by whether the entry is a file or a directory. Each slot that
 * changed is posted to the window as a TChangeNotifyEvent once per ReadChanges pass.
 */
#include "controls/shell/fcchangethread.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>

namespace tw::controls::shell {

QEvent::Type ChangeNotifyEventType()
{
    // A function-local static, so the type is registered once even when it is first asked for from
    // several threads.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

namespace {

// The name changes a watch asks the kernel for; what reaches the control is
// sorted by the filter afterwards (files against directories).
constexpr std::uint32_t kWatchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;

void CloseFd(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        // Resetting to -1 makes a second close of the same member do nothing.
        fd = -1;
    }
}

}  // namespace

TChangeHandlerThread::TChangeHandlerThread(QObject* window, QEvent::Type message)
    : window_(window), message_(message), slots_(kSlotCount)
{
    // Either call may fail and leave -1. Without an inotify instance AddChangeHandle refuses every
    // path, and the thread polls the command channel alone.
    commandFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    inotifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    thread_ = std::thread([this] { Execute(); });
}

TChangeHandlerThread::~TChangeHandlerThread()
{
    bool ended = true;
    {
        std::unique_lock lock(mutex_);
        command_ = cmdStop;
        done_ = false;
    }
    const std::uint64_t one = 1;
    // Without a working command channel the thread cannot be told to stop, so it is detached below
    // instead of joined.
    if (commandFd_ < 0 || ::write(commandFd_, &one, sizeof one) != sizeof one)
        ended = false;
    {
        std::unique_lock lock(mutex_);
        // Waits up to 30 seconds for the thread to acknowledge. The join happens only after that
        // answer, so a hung thread cannot block the destructor for longer.
        if (ended)
            ended = doneCv_.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [this] { return done_; });
    }
    if (ended) {
        thread_.join();
        // Closing the instance closes every watch still in a slot or pending.
        CloseFd(inotifyFd_);
        CloseFd(commandFd_);
    } else {
        thread_.detach();  // it never answered; its descriptors stay with it
    }
}

bool TChangeHandlerThread::Issue(Command command, int waitMs)
{
    {
        std::unique_lock lock(mutex_);
        command_ = command;
        done_ = false;
    }
    const std::uint64_t one = 1;
    if (::write(commandFd_, &one, sizeof one) != sizeof one)
        return false;
    std::unique_lock lock(mutex_);
    return doneCv_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return done_; });
}

bool TChangeHandlerThread::AddChangeHandle(const QString& path, std::uint32_t filter, bool watchSubtree,
                                           int& index)
{
    (void)watchSubtree;  // inotify watches one folder
    index = -1;
    if (path.isEmpty() || inotifyFd_ < 0)
        return false;
    // Adding a watch on an inode that is already watched returns the same descriptor, which is how
    // two slots come to share one.
    const int wd = ::inotify_add_watch(inotifyFd_, QFile::encodeName(path).constData(), kWatchMask);
    if (wd < 0)
        return false;
    {
        std::unique_lock lock(mutex_);
        pending_.wd = wd;
        pending_.filter = filter;
    }
    if (!Issue(cmdAdd, kCommandWaitMs))
        return false;
    std::unique_lock lock(mutex_);
    index = addedIndex_;
    return index != -1;
}

void TChangeHandlerThread::RemoveChangeHandle(int index)
{
    if (index < 0 || index >= kSlotCount)
        return;
    {
        std::unique_lock lock(mutex_);
        removeIndex_ = index;
    }
    Issue(cmdRemove, kCommandWaitMs);
}

void TChangeHandlerThread::RemoveAllChangeHandles()
{
    Issue(cmdRemoveAll, kCommandWaitMs);
}

int TChangeHandlerThread::UsedSlots() const
{
    std::unique_lock lock(mutex_);
    int used = 0;
    for (const Slot& slot : slots_)
        used += slot.wd >= 0 ? 1 : 0;
    return used;
}

void TChangeHandlerThread::ReleaseWatch(int wd)
{
    if (wd < 0)
        return;
    // Called with the mutex held. Only the last slot holding a shared descriptor removes it from
    // the kernel.
    for (const Slot& slot : slots_) {
        if (slot.wd == wd)
            return;
    }
    ::inotify_rm_watch(inotifyFd_, wd);
}

void TChangeHandlerThread::FreeSlot(int slot)
{
    const int wd = slots_[static_cast<std::size_t>(slot)].wd;
    // Cleared before ReleaseWatch looks, so the slot being freed does not count as another holder
    // of its own descriptor.
    slots_[static_cast<std::size_t>(slot)].wd = -1;
    ReleaseWatch(wd);
}

void TChangeHandlerThread::RunCommand()
{
    std::unique_lock lock(mutex_);
    switch (command_) {
    case cmdAdd: {
        addedIndex_ = -1;
        // First fit: with slots 0 and 2 used and slot 1 free, the watch lands in slot 1.
        for (int i = 0; i < kSlotCount; ++i) {
            if (slots_[static_cast<std::size_t>(i)].wd < 0) {
                slots_[static_cast<std::size_t>(i)] = pending_;
                addedIndex_ = i;
                break;
            }
        }
        if (addedIndex_ == -1)
            ReleaseWatch(pending_.wd);  // no room: the refused watch goes at once
        pending_ = {};
        break;
    }
    case cmdRemove:
        if (removeIndex_ >= 0 && removeIndex_ < kSlotCount)
            FreeSlot(removeIndex_);
        break;
    case cmdRemoveAll:
        for (int i = 0; i < kSlotCount; ++i)
            FreeSlot(i);
        break;
    case cmdStop:
        break;
    }
    done_ = true;
    doneCv_.notify_all();
}

void TChangeHandlerThread::ReadChanges()
{
    alignas(inotify_event) char buffer[16384];
    std::vector<int> changed;
    for (;;) {
        // The descriptor is non-blocking, so the loop drains every queued event and ends when read
        // fails with EAGAIN or returns nothing.
        const ssize_t n = ::read(inotifyFd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        std::unique_lock lock(mutex_);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Each record is the fixed header followed by len bytes of name, so the next record
            // starts there.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const bool gone = event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT);
            const bool isDir = event->mask & IN_ISDIR;
            for (int i = 0; i < kSlotCount; ++i) {
                Slot& slot = slots_[static_cast<std::size_t>(i)];
                if (slot.wd != event->wd)
                    continue;
                // IN_IGNORED (sent after any removal of a watch), IN_DELETE_SELF and IN_UNMOUNT
                // free every slot on the descriptor. They also drop any change already gathered
                // for those slots in this pass.
                if (gone) {
                    // The folder went away: the slot is free, and no one hears of it.
                    slot.wd = -1;
                    std::erase(changed, i);
                    continue;
                }
                // Example: a slot with only FILE_NOTIFY_CHANGE_DIR_NAME hears of a created
                // subfolder (IN_ISDIR set) but not of a created file.
                if ((isDir && (slot.filter & FILE_NOTIFY_CHANGE_DIR_NAME)) ||
                    (!isDir && (slot.filter & FILE_NOTIFY_CHANGE_FILE_NAME))) {
                    if (std::find(changed.begin(), changed.end(), i) == changed.end())
                        changed.push_back(i);
                }
            }
            if (event->mask & (IN_DELETE_SELF | IN_UNMOUNT))
                ::inotify_rm_watch(inotifyFd_, event->wd);
        }
    }
    if (!window_)
        return;
    // Posted outside the mutex. postEvent takes ownership of each event and delivers it on the
    // window's thread.
    for (int slot : changed)
        QCoreApplication::postEvent(window_, new TChangeNotifyEvent(message_, slot));
}

void TChangeHandlerThread::Execute()
{
    for (;;) {
        pollfd fds[2] = {{commandFd_, POLLIN, 0}, {inotifyFd_, POLLIN, 0}};
        const int ready = ::poll(fds, inotifyFd_ >= 0 ? 2 : 1, -1);
        if (ready < 0)
            continue;
        if (fds[0].revents & POLLIN) {
            std::uint64_t count = 0;
            // Drains the eventfd counter so poll stops reporting it. Several writes collapse into
            // one wake-up that runs the command stored last.
            while (::read(commandFd_, &count, sizeof count) > 0) {
            }
            bool stop;
            {
                std::unique_lock lock(mutex_);
                // Read before RunCommand sets done_, because after that the destructor may join
                // and close the descriptors.
                stop = command_ == cmdStop;
            }
            RunCommand();
            if (stop)
                return;
        }
        if (fds[1].revents & POLLIN)
            ReadChanges();
    }
}

}  // namespace tw::controls::shell
