#include "app/tabs/folderwatch.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace tw::app {

namespace {

// Every way a table file changes: written in place, its times or size set,
// written and closed, made, removed, or put in place by a rename.
constexpr std::uint32_t kChanges = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM
                                   | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// A watch that says no more: its folder gone or moved, its file system
// unmounted, or the kernel's queue overflowed and changes were lost.
constexpr std::uint32_t kWatchEnded = IN_IGNORED | IN_UNMOUNT | IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

FolderWatch::FolderWatch() = default;

FolderWatch::~FolderWatch()
{
    Forget();
}

bool FolderWatch::SeesEveryWrite(long fileSystemType)
{
    // Disks and memory of this machine only. A network or cluster file
    // system (NFS, SMB, FUSE, 9P, Ceph, GFS2, ...) takes other machines'
    // writes without this kernel's knowing, and one not listed here is
    // taken for such.
    switch (static_cast<std::uint32_t>(fileSystemType)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
    case 0x794C7630:  // overlayfs
    case 0xF2F52010:  // f2fs
    case 0x52654973:  // reiserfs
    case 0x3153464A:  // jfs
    case 0x2FC12FC1:  // zfs
    case 0xCA451A4E:  // bcachefs
    case 0x4D44:      // vfat, msdos
    case 0x2011BAB0:  // exfat
    case 0x5346544E:  // ntfs
    case 0x7366746E:  // ntfs3
    case 0x482B:      // hfsplus
        return true;
    default:
        return false;
    }
}

bool FolderWatch::Arm(const std::vector<std::string>& folders)
{
    if (fd_ >= 0 && !Drain())
        Forget();
    whole_ = true;
    for (const std::string& folder : folders) {
        if (folder.empty()) {
            whole_ = false;
            continue;
        }
        if (std::find(folders_.begin(), folders_.end(), folder) != folders_.end())
            continue;
        struct statfs fileSystem {};
        if (::statfs(folder.c_str(), &fileSystem) != 0 || !SeesEveryWrite(static_cast<long>(fileSystem.f_type))) {
            whole_ = false;
            continue;
        }
        if (fd_ < 0) {
            fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (fd_ < 0) {
                whole_ = false;
                return false;
            }
            notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
            connect(notifier_, &QSocketNotifier::activated, this, [this] {
                if (!Drain())
                    Forget();
                if (Changed)
                    Changed();
            });
        }
        const int watch = ::inotify_add_watch(fd_, folder.c_str(), kChanges);
        if (watch < 0) {
            whole_ = false;
            continue;
        }
        folders_.push_back(folder);
        watches_.push_back(watch);
    }
    return whole_;
}

bool FolderWatch::Drain()
{
    if (fd_ < 0)
        return false;
    bool kept = true;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(got);) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & kWatchEnded)
                kept = false;
            at += sizeof(inotify_event) + event->len;
        }
    }
    return kept;
}

void FolderWatch::Forget()
{
    if (notifier_) {
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    folders_.clear();
    watches_.clear();
    whole_ = false;
}

}  // namespace tw::app
