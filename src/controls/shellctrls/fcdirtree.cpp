/*
 * Builds a folder tree that is read lazily: one top node per listed drive, with every node keeping
 * its full path and a "children read" flag in item data roles. A node that has not been read holds
 * a single placeholder child so the view shows an expand button; expanding it replaces the
 * placeholder with real folder nodes, each checked for subfolders of its own. busy_ keeps Change
 * silent while nodes are rebuilt or removed, and renaming_ makes the itemChanged handler ignore
 * text set by code. Change runs on every selection change and device notification: it rereads a
 * drive whose volume serial changed, reports drive changes, and feeds the folder to the file list
 * and the label.
 */
#include "controls/shellctrls/fcdirtree.h"

#include "controls/base/fcboxkeys.h"
#include "controls/foundation/fcwaitcursor.h"
#include "controls/shell/fcdevicechange.h"
#include "controls/shell/fcfilepickers.h"
#include "controls/shell/fcrenamerule.h"
#include "controls/shell/fcsystemimagelist.h"
#include "controls/shellctrls/fcdirlistbox.h"
#include "controls/shellctrls/fcfilelistbox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTimer>

#include <stdexcept>

namespace tw::controls::shell {

namespace {

// Column 0 data roles: kPathRole holds the folder's full path and kProcessedRole marks a node
// whose children were read; placeholder children have neither.
constexpr int kPathRole = Qt::UserRole + 40;
constexpr int kProcessedRole = Qt::UserRole + 41;

// The tree's image list: the folder images, then one per kind of drive.
enum TreeImage { kClosedImage, kOpenImage, kFixedImage, kRemoteImage, kCdImage, kRemovableImage };

QIcon DriveNodeIcon(DriveType type);

// The add calls must follow the TreeImage order, because DriveImage and AddFolderNode use those
// values as image list indexes.
void FillImages(TFcImageList& images)
{
    const auto add = [&](const QPixmap& pixmap) {
        // Kept with its alpha; no pixel is pure magenta.
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.drawPixmap(0, 0, pixmap);
        painter.end();
        images.AddMasked(image, RGB(255, 0, 255));
    };
    add(FolderPixmap(FolderImage::Closed));
    add(FolderPixmap(FolderImage::Open));
    for (DriveType type : {DriveType::Fixed, DriveType::Remote, DriveType::CdRom, DriveType::Removable})
        add(DriveNodeIcon(type).pixmap(16, 16));
}

// Any type other than Remote, CdRom or Removable uses the fixed drive image.
int DriveImage(DriveType type)
{
    return type == DriveType::Remote   ? kRemoteImage
        : type == DriveType::CdRom     ? kCdImage
        : type == DriveType::Removable ? kRemovableImage
                                       : kFixedImage;
}

// Tries the icon theme first and uses the style's standard icon when the theme lacks the name; a
// removable drive then gets the hard disk icon.
QIcon DriveNodeIcon(DriveType type)
{
    const char* name = type == DriveType::Removable ? "drive-removable-media"
        : type == DriveType::Remote                 ? "folder-remote"
        : type == DriveType::CdRom                  ? "drive-optical"
                                                    : "drive-harddisk";
    shell::FollowInstalledIconTheme();
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(type == DriveType::Remote      ? QStyle::SP_DriveNetIcon
                                                       : type == DriveType::CdRom ? QStyle::SP_DriveCDIcon
                                                                                  : QStyle::SP_DriveHDIcon);
    return icon;
}

// "/" holds every absolute path. Any other root holds only itself and paths under root plus a
// slash, so "/mnt/ab" is not below "/mnt/a".
bool IsBelow(const QString& root, const QString& path)
{
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

}  // namespace

// The image list is filled before it is handed to the view. The message box defaults for ShowError
// and Confirm can be replaced by the caller.
TFcDirectoryTree::TFcDirectoryTree(QWidget* parent) : TFcCustomTreeView(parent)
{
    FillImages(images_);
    SetImages(&images_);
    DriveSource = [] { return CurrentDriveTable(); };
    ShowError = [this](const QString& text) {
        ShowBox(this, QMessageBox::Warning, QApplication::applicationName(), text);
    };
    Confirm = [this](const QString& question) {
        return ShowBox(this, QMessageBox::Question, QApplication::applicationName(), question,
                       QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };
    setEditTriggers(EditKeyPressed);
    SetReadOnly(true);
    SetHideSelection(false);
    setHeaderHidden(true);
    setAccessibleName(QStringLiteral("Folders"));
    resize(250, 150);
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { Expanding(TFcTreeNode(item)); });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // The end of editing a name in place.
        if (renaming_ || busy_ || !item->parent() || !NodeHasData(TFcTreeNode(item)))
            return;
        const QString path = GetPathFromNode(TFcTreeNode(item));
        const QString oldName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        const QString typed = item->text(0);
        if (typed == oldName)
            return;
        // The old name stays until the user said yes, asked once the
        // editor has closed: a question inside the commit takes the focus
        // from an editor the view still closes.
        {
            // Putting the old text back fires itemChanged again, and renaming_ makes that second
            // call return at once.
            const QScopedValueRollback guard(renaming_, true);
            item->setText(0, oldName);
        }
        // Path and typed name are captured by value, and the node is looked up again by path,
        // because the tree may have changed before the timer fires.
        QTimer::singleShot(0, this, [this, path, typed] {
            if (!Confirm || !Confirm(RenameQuestion(path, typed)))
                return;
            if (const TFcTreeNode node = GetNodeFromPath(path))
                RenameNode(node, typed);
        });
    });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem*, QTreeWidgetItem*) { Change(); });
    // The subscription id is kept so that the destructor can remove it.
    deviceSubscription_ = FcDeviceChangeHandler().Add([this](TFcDeviceChangeHandler*, DeviceChangeMessage&) {
        FlushDriveInfoCache();
        UpdateActiveDrives();
        Change();
    });
    InitView();
    // Selects the folder that GetCurrentRootDir gives for the working directory.
    SetDirectory(GetCurrentRootDir(*Table(), QDir::currentPath()));
}

// The callback is removed first so no device notification reaches a tree being destroyed, and
// busy_ makes any Change reached while the items go away return at once.
TFcDirectoryTree::~TFcDirectoryTree()
{
    FcDeviceChangeHandler().Remove(deviceSubscription_);
    busy_ = true;
    if (fileList_)
        fileList_->SetDirTree(nullptr);
}

// Never null: a missing table becomes an empty one, so callers can dereference it without
// checking.
std::shared_ptr<const DriveTable> TFcDirectoryTree::Table() const
{
    std::shared_ptr<const DriveTable> table = DriveSource ? DriveSource() : CurrentDriveTable();
    return table ? table : std::make_shared<const DriveTable>();
}

bool TFcDirectoryTree::Listed(const DriveTable& table, const DriveInfo& drive) const
{
    const TDriveType type = DriveTypeOf(table, drive.letter);
    // Drives without a root are never left out.
    return type == dtNoDrive || (driveTypes_ & DriveTypeBit(type));
}

// Updates are off while all nodes are rebuilt. serials_ is cleared because AddDriveNode records
// each drive's serial anew; drives are added in table order.
void TFcDirectoryTree::InitView()
{
    busy_ = true;
    setUpdatesEnabled(false);
    clear();
    serials_.clear();
    const std::shared_ptr<const DriveTable> table = Table();
    for (const DriveInfo& drive : table->Drives())
        if (Listed(*table, drive))
            AddDriveNode(*table, drive, topLevelItemCount());
    setUpdatesEnabled(true);
    busy_ = false;
}

// The serial starts at 0xFFFFFFFF, GetVolumeInfo may replace it, and the result is recorded for
// Change to compare later. Drive nodes cannot be edited, and a node uses the same image whether
// selected or not.
TFcTreeNode TFcDirectoryTree::AddDriveNode(const DriveTable& table, const DriveInfo& drive, int position)
{
    QString name;
    std::uint32_t serial = 0xFFFFFFFFu;
    GetVolumeInfo(table, drive.letter, volumeFormat_, name, serial);
    serials_[drive.letter] = serial;
    auto* item = new QTreeWidgetItem;
    insertTopLevelItem(position, item);
    TFcTreeNode node(item);
    item->setText(0, name);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setData(0, kPathRole, drive.mountPoint);
    item->setData(0, kProcessedRole, false);
    node.SetImageIndex(DriveImage(drive.type));
    node.SetSelectedIndex(DriveImage(drive.type));
    // A removable medium is not touched until the user opens it.
    if (drive.type == DriveType::Removable || drive.type == DriveType::CdRom)
        AddChild(node, QString::fromLatin1(kPlaceholder));
    else
        AddTempNodeIfHasChildren(node);
    return node;
}

// Shows a closed folder image normally and the open image when selected; its children are not read
// yet.
TFcTreeNode TFcDirectoryTree::AddFolderNode(TFcTreeNode parent, const QString& name, const QString& path)
{
    TFcTreeNode node = AddChild(parent, name);
    node.Item()->setData(0, kPathRole, path);
    node.Item()->setData(0, kProcessedRole, false);
    node.SetImageIndex(kClosedImage);
    node.SetSelectedIndex(kOpenImage);
    return node;
}

// False for placeholder children, which have no path role.
bool TFcDirectoryTree::NodeHasData(TFcTreeNode node) const
{
    return node && node.Item()->data(0, kPathRole).isValid();
}

bool TFcDirectoryTree::HaveProcessedChildren(TFcTreeNode node) const
{
    return node && node.Item()->data(0, kProcessedRole).toBool();
}

QString TFcDirectoryTree::GetPathFromNode(TFcTreeNode node) const
{
    return node ? node.Item()->data(0, kPathRole).toString() : QString();
}

// A placeholder is added only when the folder has subfolders under the current hidden-folder
// setting, so an empty folder shows no expand button.
void TFcDirectoryTree::AddTempNodeIfHasChildren(TFcTreeNode node)
{
    if (!NodeHasData(node) || HaveProcessedChildren(node))
        return;
    if (HasSubFolders(GetPathFromNode(node), showHiddenDirs_))
        AddChild(node, QString::fromLatin1(kPlaceholder));
}

// The flag is set before reading, so later calls on the same node, for example from
// GetNodeFromPath, do nothing. takeChildren removes the placeholder before the real children are
// added.
void TFcDirectoryTree::ProcessChildren(TFcTreeNode node)
{
    if (!NodeHasData(node) || HaveProcessedChildren(node))
        return;
    node.Item()->setData(0, kProcessedRole, true);
    qDeleteAll(node.Item()->takeChildren());
    const QString path = GetPathFromNode(node);
    const QString prefix = path == QLatin1String("/") ? QString() : path;
    // Each child is probed one level ahead, so that its expand button shows
    // only when it has subfolders.
    for (const QString& name : SubFolders(path, showHiddenDirs_))
        AddTempNodeIfHasChildren(AddFolderNode(node, name, prefix + QLatin1Char('/') + name));
}

// A wait cursor shows while the disk is read.
void TFcDirectoryTree::Expanding(TFcTreeNode node)
{
    const TFcWaitCursor wait;
    ProcessChildren(node);
}

// With the flag cleared, the next expand or path walk reads the folder again.
void TFcDirectoryTree::ResetNode(TFcTreeNode node)
{
    if (!node)
        return;
    qDeleteAll(node.Item()->takeChildren());
    node.Item()->setData(0, kProcessedRole, false);
    AddTempNodeIfHasChildren(node);
}

// The longest matching root wins, so with roots "/" and "/media/usb" the path "/media/usb/docs"
// picks "/media/usb" (length 10 over 1). A null node when no root holds the path.
TFcTreeNode TFcDirectoryTree::TopNodeOf(const QString& path) const
{
    TFcTreeNode best;
    int bestLength = -1;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QString root = topLevelItem(i)->data(0, kPathRole).toString();
        if (IsBelow(root, path) && root.size() > bestLength) {
            best = TFcTreeNode(topLevelItem(i));
            bestLength = static_cast<int>(root.size());
        }
    }
    return best;
}

QString TFcDirectoryTree::GetDirectory() const
{
    return GetPathFromNode(TFcTreeNode(currentItem()));
}

// Walks up to the top node and looks up the drive by its mount point.
QChar TFcDirectoryTree::Drive() const
{
    TFcTreeNode node(currentItem());
    if (!node)
        return {};
    while (node.Parent())
        node = node.Parent();
    const DriveInfo* drive = Table()->FindByMountPoint(GetPathFromNode(node));
    return drive ? drive->letter : QChar();
}

// levels[0] is the top node's own path, so the walk starts at k = 1. Each level reads its parent's
// children first and then matches a child's path exactly; a missing level leaves node null, which
// ends the loop.
TFcTreeNode TFcDirectoryTree::GetNodeFromPath(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    TFcTreeNode node = TopNodeOf(clean);
    if (!node)
        return {};
    const QStringList levels = PathLevels(GetPathFromNode(node), clean);
    for (int k = 1; k < levels.size() && node; ++k) {
        ProcessChildren(node);
        TFcTreeNode found;
        for (int i = 0; i < node.Count() && !found; ++i)
            if (GetPathFromNode(node.Child(i)) == levels[k])
                found = node.Child(i);
        node = found;
    }
    return node;
}

void TFcDirectoryTree::SetDirectory(const QString& value)
{
    if (value.isEmpty())
        return;
    // A relative value is resolved against the working directory; the folder already selected is
    // left alone.
    const QString full = QDir::cleanPath(QDir::current().absoluteFilePath(value));
    if (full == GetDirectory())
        return;
    TFcTreeNode top = TopNodeOf(full);
    // Only ancestors inside the drive that holds the path are tried; when nothing is left, the
    // documented exception is thrown.
    const QString existing = top ? NearestExistingFolder(full, GetPathFromNode(top)) : QString();
    if (existing.isEmpty())
        throw std::runtime_error(QStringLiteral("The %1 directory does not exist").arg(value).toStdString());
    TFcTreeNode node;
    {
        const TFcWaitCursor wait;
        node = GetNodeFromPath(existing);
    }
    if (!node)
        return;
    setCurrentItem(node.Item());
    // Choosing it may find a new medium in its drive, whose node then drops
    // every folder under it, this one too: what is current now is shown.
    if (QTreeWidgetItem* current = currentItem())
        scrollToItem(current);
}

// Does nothing on a top node.
void TFcDirectoryTree::UpOneLevel()
{
    TFcTreeNode node(currentItem());
    if (node && node.Parent())
        setCurrentItem(node.Parent().Item());
}

// Returns at once while the tree is being rebuilt.
void TFcDirectoryTree::Change()
{
    if (busy_)
        return;
    TFcTreeNode node(currentItem());
    if (NodeHasData(node)) {
        // A new medium in the drive: its node is read afresh.
        TFcTreeNode top = node;
        while (top.Parent())
            top = top.Parent();
        const std::shared_ptr<const DriveTable> table = Table();
        const DriveInfo* drive = table->FindByMountPoint(GetPathFromNode(top));
        if (drive) {
            const std::uint32_t serial = GetDriveSerialNum(*table, drive->letter);
            // The default of value() is the current serial, so a drive with no recorded serial
            // counts as unchanged.
            if (serials_.value(drive->letter, serial) != serial) {
                // busy_ is set because setCurrentItem below fires currentItemChanged, which would
                // call Change again.
                busy_ = true;
                qDeleteAll(top.Item()->takeChildren());
                top.Item()->setData(0, kProcessedRole, false);
                QString name;
                std::uint32_t ignored = 0;
                GetVolumeInfo(*table, drive->letter, volumeFormat_, name, ignored);
                top.SetText(name);
                serials_[drive->letter] = serial;
                // The placeholder is added only when the serial differs from 0xFFFFFFFF, the value
                // a drive node starts with before GetVolumeInfo fills it. Processing then
                // continues with the drive node selected.
                if (serial != 0xFFFFFFFFu)
                    AddChild(top, QString::fromLatin1(kPlaceholder));
                setCurrentItem(top.Item());
                busy_ = false;
            }
        }
    }
    // OnDriveChange fires only when the drive letter differs from the last one reported.
    const QChar drive = Drive();
    if (drive != lastDrive_) {
        lastDrive_ = drive;
        if (OnDriveChange)
            OnDriveChange(this);
    }
    if (fileList_ && !GetDirectory().isEmpty())
        fileList_->SetDirectory(GetDirectory());
    UpdateLabel();
    if (OnChange)
        OnChange(this);
}

void TFcDirectoryTree::UpdateActiveDrives()
{
    // busy_ covers the removals, since deleting the current item changes the selection.
    busy_ = true;
    const QString selected = GetDirectory();
    const std::shared_ptr<const DriveTable> table = Table();
    // Drives gone lose their nodes.
    for (int i = topLevelItemCount() - 1; i >= 0; --i) {
        const DriveInfo* drive = table->FindByMountPoint(topLevelItem(i)->data(0, kPathRole).toString());
        if (!drive || !Listed(*table, *drive))
            delete takeTopLevelItem(i);
    }
    // New ones are placed in path order.
    for (const DriveInfo& drive : table->Drives()) {
        if (!Listed(*table, drive))
            continue;
        int position = topLevelItemCount();
        bool present = false;
        for (int i = 0; i < topLevelItemCount(); ++i) {
            const QString root = topLevelItem(i)->data(0, kPathRole).toString();
            if (root == drive.mountPoint) {
                present = true;
                break;
            }
            // The first existing root greater than the new mount point sets the position; with
            // roots "/" and "/mnt/b", a new "/mnt/a" goes in at 1. The loop keeps scanning for a
            // match after that.
            if (root > drive.mountPoint && position == topLevelItemCount())
                position = i;
        }
        if (!present)
            AddDriveNode(*table, drive, position);
    }
    busy_ = false;
    // A selection whose drive went away moves to a surviving one.
    if (!currentItem() && topLevelItemCount() > 0) {
        TFcTreeNode top = TopNodeOf(selected);
        setCurrentItem((top ? top : TFcTreeNode(topLevelItem(0))).Item());
    }
    viewport()->update();
}

// After InitView nothing is selected, so SetDirectory does not stop early. When it throws because
// the folder's drive is gone, the first drive is selected.
void TFcDirectoryTree::RefreshTree()
{
    const QString dir = GetDirectory();
    busy_ = true;
    InitView();
    busy_ = false;
    if (!dir.isEmpty()) {
        try {
            SetDirectory(dir);
        } catch (const std::runtime_error&) {
            if (topLevelItemCount() > 0)
                setCurrentItem(topLevelItem(0));
        }
    }
}

// A drive type mask only adds or removes drive nodes; the volume format and hidden folders change
// the names and children, so those setters rebuild the whole tree.
void TFcDirectoryTree::SetDriveTypes(TDriveTypes types)
{
    if (types == driveTypes_)
        return;
    driveTypes_ = types;
    UpdateActiveDrives();
}

void TFcDirectoryTree::SetNetworkVolumeFormat(TNetworkVolumeFormat format)
{
    if (format == volumeFormat_)
        return;
    volumeFormat_ = format;
    RefreshTree();
}

void TFcDirectoryTree::SetShowHiddenDirs(bool value)
{
    if (value == showHiddenDirs_)
        return;
    showHiddenDirs_ = value;
    RefreshTree();
}

TFcFileListBox* TFcDirectoryTree::FileList() const
{
    return fileList_;
}

QLabel* TFcDirectoryTree::DirLabel() const
{
    return dirLabel_;
}

// Works like the list box's version, but pushes the folder only when something is selected.
void TFcDirectoryTree::SetFileList(TFcFileListBox* list)
{
    if (fileList_ == list)
        return;
    if (fileList_)
        fileList_->SetDirTree(nullptr);
    fileList_ = list;
    if (fileList_) {
        fileList_->SetDirTree(this);
        if (!GetDirectory().isEmpty())
            fileList_->SetDirectory(GetDirectory());
    }
}

void TFcDirectoryTree::SetDirLabel(QLabel* label)
{
    dirLabel_ = label;
    UpdateLabel();
}

// Uses the list's width when the label has none of its own yet, and shortens the path to fit.
void TFcDirectoryTree::UpdateLabel()
{
    if (!dirLabel_)
        return;
    const int width = dirLabel_->width() > 0 && dirLabel_->isVisible() ? dirLabel_->width() : this->width();
    const QFontMetrics metrics(dirLabel_->font());
    dirLabel_->setText(MinimizeName(GetDirectory(), width,
                                    [&](const QString& text) { return metrics.horizontalAdvance(text); }));
}

// An empty name lets NewFolderName choose one that does not exist yet; a given name that is not
// valid returns false before anything is made.
bool TFcDirectoryTree::CreateNewDir(const QString& name, bool startEditing)
{
    TFcTreeNode parent(currentItem());
    if (!NodeHasData(parent))
        return false;
    if (!name.isEmpty() && !IsValidFolderName(name))
        return false;
    const QDir dir(GetPathFromNode(parent));
    const QString chosen =
        NewFolderName(name, [&](const QString& n) { return QFileInfo::exists(dir.filePath(n)); });
    if (!dir.mkdir(chosen))
        return false;
    // When the parent was already read, ProcessChildren does nothing and the walk may miss the new
    // folder, so it is then added by hand.
    ProcessChildren(parent);
    TFcTreeNode node = GetNodeFromPath(dir.filePath(chosen));
    if (!node)
        node = AddFolderNode(parent, chosen, dir.filePath(chosen));
    setCurrentItem(node.Item());
    // Focus is set first so the editor opens in this view.
    if (startEditing && !ReadOnly()) {
        setFocus();
        editItem(node.Item(), 0);
    }
    return true;
}

// Top nodes have no parent and are refused. The forbidden-character check comes first so it gives
// its own message.
bool TFcDirectoryTree::RenameNode(TFcTreeNode node, const QString& newName)
{
    if (!NodeHasData(node) || !node.Parent())
        return false;
    const QString oldPath = GetPathFromNode(node);
    const QString parentPath = GetPathFromNode(node.Parent());
    const QString prefix = parentPath == QLatin1String("/") ? QString() : parentPath;
    const QString newPath = prefix + QLatin1Char('/') + newName;
    const QString oldName = oldPath.mid(oldPath.lastIndexOf(QLatin1Char('/')) + 1);
    QString failure;
    if (HasForbiddenFolderChar(newName))
        failure = InvalidFolderNameText();
    else if (!IsValidFolderName(newName))
        failure = QStringLiteral("The folder name is not valid.");
    else if (QFileInfo::exists(newPath))
        // Never replace what is there.
        failure = QStringLiteral("Cannot rename %1: a file or folder named %2 already exists.")
                      .arg(oldName, newName);
    else if (!QDir().rename(oldPath, newPath))
        failure = QStringLiteral("Cannot rename %1.").arg(oldName);
    if (!failure.isEmpty()) {
        // The old text is restored under the guard so itemChanged ignores it.
        const QScopedValueRollback guard(renaming_, true);
        node.SetText(oldName);
        if (ShowError)
            ShowError(failure);
        return false;
    }
    {
        const QScopedValueRollback guard(renaming_, true);
        node.SetText(newName);
        node.Item()->setData(0, kPathRole, newPath);
    }
    // Its read subfolders carry the old path: read them again.
    const bool wasExpanded = node.Expanded();
    ResetNode(node);
    if (wasExpanded) {
        Expanding(node);
        node.Item()->setExpanded(true);
    }
    // The file list and the label are told the new path when the renamed folder is selected.
    if (currentItem() == node.Item())
        Change();
    return true;
}

bool TFcDirectoryTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A name opens for editing by a key, never by a click.
    if (trigger == SelectedClicked || trigger == DoubleClicked || trigger == AnyKeyPressed)
        return false;
    // Drives are never renamed.
    if (index.isValid() && !index.parent().isValid() && trigger != QAbstractItemView::NoEditTriggers)
        return false;
    const bool started = TFcCustomTreeView::edit(index, trigger, event);
    return started;
}

void TFcDirectoryTree::keyPressEvent(QKeyEvent* event)
{
    // F2 is consumed even when nothing is edited. A drive node does nothing, and a folder that
    // ShellRenameRefusal gives text for shows that text instead of an editor.
    if (event->key() == Qt::Key_F2 && !ReadOnly() && currentItem()) {
        if (currentItem()->parent()) {
            const QString why = ShellRenameRefusal(GetPathFromNode(TFcTreeNode(currentItem())));
            if (!why.isEmpty()) {
                if (ShowError)
                    ShowError(why);
            } else {
                editItem(currentItem(), 0);
            }
        }
        event->accept();
        return;
    }
    TFcCustomTreeView::keyPressEvent(event);
}

// The label can take the tree's width, so it is fitted again after a resize.
void TFcDirectoryTree::resizeEvent(QResizeEvent* event)
{
    TFcCustomTreeView::resizeEvent(event);
    UpdateLabel();
}

}  // namespace tw::controls::shell
