/*
 * Turns the drive table into Volume values and answers questions about them. These cover which
 * volume holds a path, whether a root can be listed, a root's size through statvfs, the start
 * drive, and the space and text the tab shows. SystemVolumes flushes the cache and reads the
 * process's drive table again on each Volumes call. DriveTableOf turns any other list back into a
 * lettered table. VolumeOf, StartDriveOf and ChooseDrive work only through Volumes and
 * RootReadable, so test lists can stand in.
 */
#include "settings/volumes.h"

#include "controls/shell/fcdrivetable.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>

namespace tw::settings {

std::optional<Volume> VolumeList::VolumeOf(const std::string& path) const
{
    std::optional<Volume> best;
    for (const Volume& v : Volumes()) {
        const std::string& root = v.rootPath;
        // Root "/" holds every path. Otherwise the path must equal the root or continue it at a
        // separator. For example, with root /media/x, the path /media/x/b matches, but /media/xy
        // does not, because its next character is 'y'.
        const bool above = root == "/" || path == root
            || (path.size() > root.size() && path.compare(0, root.size(), root) == 0
                && (root.back() == '/' || path[root.size()] == '/'));
        // The longest matching root wins; on a tie the first one listed is kept.
        if (above && (!best || root.size() > best->rootPath.size()))
            best = v;
    }
    return best;
}

bool VolumeList::RootReadable(const std::string& rootPath) const
{
    // Listing a directory needs both read and search permission.
    return !rootPath.empty() && ::access(rootPath.c_str(), R_OK | X_OK) == 0;
}

std::optional<VolumeSpace> SystemSpace(const std::string& rootPath)
{
    struct statvfs space {};
    if (rootPath.empty() || ::statvfs(rootPath.c_str(), &space) != 0)
        return std::nullopt;
    // Block counts are in f_frsize units. They are widened to 64 bits before multiplying so that
    // large drives do not overflow. f_bavail counts only the blocks an unprivileged user may use.
    return VolumeSpace{static_cast<std::uint64_t>(space.f_blocks) * space.f_frsize,
                       static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize};
}

std::vector<Volume> VolumesOfDrives(const controls::shell::DriveTable& drives, const SpaceReader& space)
{
    std::vector<Volume> volumes;
    volumes.reserve(drives.Drives().size());
    for (const controls::shell::DriveInfo& drive : drives.Drives()) {
        Volume v;
        v.rootPath = drive.mountPoint.toStdString();
        v.displayName = drive.label.toStdString();
        // A null reader, or a root it cannot read, leaves both sizes at zero.
        if (const std::optional<VolumeSpace> s = space ? space(v.rootPath) : std::nullopt) {
            v.bytesTotal = s->bytesTotal;
            v.bytesAvailable = s->bytesAvailable;
        }
        volumes.push_back(std::move(v));
    }
    return volumes;
}

std::shared_ptr<const controls::shell::DriveTable> CurrentDrives()
{
    controls::shell::FlushDriveInfoCache();
    return controls::shell::CurrentDriveTable();
}

std::shared_ptr<const controls::shell::DriveTable> DriveTableOf(const VolumeList& volumes)
{
    if (dynamic_cast<const SystemVolumes*>(&volumes))
        return CurrentDrives();
    std::vector<controls::shell::DriveInfo> drives;
    // Volumes are lettered C, D, and so on in list order.
    QChar letter = QLatin1Char('C');
    for (const Volume& volume : volumes.Volumes()) {
        controls::shell::DriveInfo drive;
        drive.letter = letter;
        drive.mountPoint = QString::fromStdString(volume.rootPath);
        drive.label = QString::fromStdString(volume.displayName);
        drives.push_back(drive);
        letter = QChar(letter.unicode() + 1);
    }
    return std::make_shared<const controls::shell::DriveTable>(
        controls::shell::DriveTable::FromDrives(std::move(drives)));
}

std::vector<Volume> SystemVolumes::Volumes() const
{
    return VolumesOfDrives(*CurrentDrives(), SystemSpace);
}

std::string StartDriveOf(const VolumeList& volumes, const std::string& dataFolder)
{
    namespace fs = std::filesystem;
    if (dataFolder.empty())
        return "/";
    std::error_code error;
    // Mount points are real paths: the folder's links and "." or ".." parts go first.
    fs::path folder = fs::weakly_canonical(fs::absolute(dataFolder, error), error);
    if (error)
        folder = fs::absolute(dataFolder, error).lexically_normal();
    std::string path = folder.string();
    // Trailing slashes go so that VolumeOf's exact match works: /data/ becomes /data, while /
    // stays /.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::optional<Volume> volume = volumes.VolumeOf(path);
    return volume && !volume->rootPath.empty() ? volume->rootPath : std::string("/");
}

DriveSpace SpaceOf(const Volume& volume)
{
    const std::uint64_t total = volume.bytesTotal / 1024;
    const std::uint64_t free = volume.bytesAvailable / 1024;
    // Both sizes are cut to whole kilobytes first. For example, 10000 bytes in total with 3000
    // free gives 9 KB and 2 KB, so used is 7168 bytes and free is 2048. If free exceeds total,
    // used is 0.
    return {(total > free ? total - free : 0) * 1024, free * 1024};
}

std::string FreeSpaceText(std::uint64_t bytesAvailable)
{
    // For example, 1572864 bytes gives 1536 KB, then 1 MB, so the text is "1 free MBs".
    return std::to_string(bytesAvailable / 1024 / 1024) + " free MBs";
}

DriveChoice ChooseDrive(const VolumeList& volumes, const std::string& chosenRoot,
                        const std::string& startDrive)
{
    // A readable root becomes the backup folder itself, with no status text.
    if (volumes.RootReadable(chosenRoot))
        return {chosenRoot, false, {}};
    return {startDrive, true, "drive may be empty or not available"};
}

}  // namespace tw::settings
