#pragma once
// TChangeHandlerThread: watches folders for a shell tree or list and tells
// the control when one changes. The control adds and removes watches from
// its own thread; the watcher answers each command within a bounded wait and
// reports a change only by posting an event to the control, so the control
// refreshes on its own thread.
//
//   TChangeHandlerThread watcher(control, ChangeNotifyEventType());
//   int slot = -1;
//   if (watcher.AddChangeHandle(path, FILE_NOTIFY_CHANGE_DIR_NAME, false, slot)) ...
//   // control->event() receives TChangeNotifyEvent{slot} after a change
//
// A watch is an inotify watch descriptor of the thread's one inotify
// instance (two slots on one folder share the descriptor, which goes with
// the last of them); the command channel is an eventfd; the thread waits on
// both with poll. There are 63 slots. inotify does not watch a subtree: WatchSubtree is accepted
// and has no effect, so a control watches each folder it shows. A folder
// that goes away (deleted, its file system unmounted) frees its slot without
// an event.

#include <QEvent>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class QObject;

namespace tw::controls::shell {

// What a watch reports.
enum : std::uint32_t {
    FILE_NOTIFY_CHANGE_FILE_NAME = 0x1,
    FILE_NOTIFY_CHANGE_DIR_NAME = 0x2,
};

// The event the shell controls receive; registered once per process.
QEvent::Type ChangeNotifyEventType();

class TChangeNotifyEvent : public QEvent {
public:
    TChangeNotifyEvent(QEvent::Type type, int slot) : QEvent(type), slot_(slot) {}
    int Slot() const { return slot_; }

private:
    int slot_;
};

class TChangeHandlerThread {
public:
    static constexpr int kSlotCount = 63;
    static constexpr int kCommandWaitMs = 2000;
    static constexpr int kStopWaitMs = 30000;

    // window may be null: the thread then watches without telling anyone.
    TChangeHandlerThread(QObject* window, QEvent::Type message);
    ~TChangeHandlerThread();
    TChangeHandlerThread(const TChangeHandlerThread&) = delete;
    TChangeHandlerThread& operator=(const TChangeHandlerThread&) = delete;

    // False for an empty path, a folder that cannot be watched, no free slot
    // (index -1; the refused watch is closed) or no answer in time.
    bool AddChangeHandle(const QString& path, std::uint32_t filter, bool watchSubtree, int& index);
    void RemoveChangeHandle(int index);
    void RemoveAllChangeHandles();

    // Number of slots in use; read on the control's side between commands.
    int UsedSlots() const;

private:
    enum Command : std::uint8_t { cmdAdd = 0, cmdRemove = 1, cmdRemoveAll = 2, cmdStop = 3 };
    struct Slot {
        int wd = -1;
        std::uint32_t filter = 0;
    };
    bool Issue(Command command, int waitMs);
    void Execute();
    void RunCommand();
    void ReadChanges();
    // Drops the watch descriptor unless another slot holds it too.
    void ReleaseWatch(int wd);
    void FreeSlot(int slot);

    QObject* window_;
    QEvent::Type message_;
    int commandFd_ = -1;
    int inotifyFd_ = -1;

    mutable std::mutex mutex_;
    std::condition_variable doneCv_;
    bool done_ = false;
    Command command_ = cmdAdd;
    Slot pending_;
    int removeIndex_ = -1;
    int addedIndex_ = -1;
    std::vector<Slot> slots_;

    std::thread thread_;
};

}  // namespace tw::controls::shell
