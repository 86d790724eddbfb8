/*
 * Shows a folder's path as a flat list: one item per level from the drive's mount point down to
 * the current folder, then one item per subfolder. Each item keeps its full path and its folder
 * image kind in custom item data roles, and DrawItem reads the kind back to choose the image and
 * the indent. SetDirectory and SetDrive settle root_ and directory_ and then call BuildList, which
 * rebuilds every item. Only a real change of the shown folder calls Change, which passes the
 * folder on to a linked file list and updates the path label.
 */
#include "controls/shellctrls/fcdirlistbox.h"

#include "controls/shell/fcfilepickers.h"
#include "controls/shell/fclfname.h"
#include "controls/shellctrls/fcfilelistbox.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tw::controls::shell {

namespace {

constexpr int kPathRole = Qt::UserRole + 30;
constexpr int kKindRole = Qt::UserRole + 31;
constexpr int kImageSize = 16;

// Returns the text after the last slash, so "/usr/lib" gives "lib"; "/" is returned whole because
// mid(1) of it would be empty.
QString LastName(const QString& path)
{
    if (path == QLatin1String("/"))
        return path;
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

// Draws the 16 × 16 folder images in code on a transparent pixmap; antialiasing is off so the
// one-pixel outlines stay sharp. Closed gets a plain rectangle front, Open and Current get a
// slanted front, and Current also gets a brighter face and a blue line.
QPixmap FolderPixmap(FolderImage kind)
{
    QPixmap pixmap(kImageSize, kImageSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor edge(128, 96, 0);
    const QColor face = kind == FolderImage::Current ? QColor(255, 230, 120) : QColor(240, 200, 80);
    p.setPen(edge);
    // The tab and the back.
    p.setBrush(face.darker(115));
    p.drawRect(1, 3, 5, 2);
    p.drawRect(1, 4, 13, 9);
    p.setBrush(face);
    if (kind == FolderImage::Closed) {
        p.drawRect(1, 5, 13, 8);
    } else {
        // The open front leans forward.
        QPainterPath front;
        front.moveTo(3, 7);
        front.lineTo(15, 7);
        front.lineTo(13, 13);
        front.lineTo(1, 13);
        front.closeSubpath();
        p.drawPath(front);
    }
    if (kind == FolderImage::Current) {
        p.setPen(QColor(0, 0, 128));
        p.drawLine(5, 10, 11, 10);
    }
    return pixmap;
}

// DriveSource is set before SetDirectory, which reaches it through RootOf and Table; the list
// starts at the process's working directory.
TFcDirectoryListBox::TFcDirectoryListBox(QWidget* parent) : TFcOpeningListBox(parent)
{
    DriveSource = [] { return CurrentDriveTable(); };
    setAccessibleName(QStringLiteral("Folders"));
    SetDirectory(QDir::currentPath());
}

TFcDirectoryListBox::~TFcDirectoryListBox() = default;

// Falls back to the process table when DriveSource has been cleared.
std::shared_ptr<const DriveTable> TFcDirectoryListBox::Table() const
{
    return DriveSource ? DriveSource() : CurrentDriveTable();
}

// Gives the mount point of the drive holding path, or "/" when there is no table or no drive
// matches.
QString TFcDirectoryListBox::RootOf(const QString& path) const
{
    const std::shared_ptr<const DriveTable> table = Table();
    const DriveInfo* drive = table ? table->DriveOfPath(path) : nullptr;
    return drive ? drive->mountPoint : QStringLiteral("/");
}

// An empty path means "/"; when PathLevels does not start at the current root, the root is looked
// up again for the new path.
void TFcDirectoryListBox::SetDirectory(const QString& path)
{
    const QString clean = LongPathFromShort(path.isEmpty() ? QStringLiteral("/") : path);
    const QStringList levels = PathLevels(root_, clean);
    if (levels.first() != root_)
        root_ = RootOf(clean);
    // The old value is kept because BuildList can move directory_ to an ancestor, and Change fires
    // only when the folder finally shown differs.
    const QString old = directory_;
    directory_ = clean;
    BuildList();
    if (directory_ != old)
        Change();
}

// A null QChar when root_ is not a known mount point.
QChar TFcDirectoryListBox::Drive() const
{
    const std::shared_ptr<const DriveTable> table = Table();
    const DriveInfo* drive = table ? table->FindByMountPoint(root_) : nullptr;
    return drive ? drive->letter : QChar();
}

// Picking the drive that is already shown does nothing, so the current folder stays.
void TFcDirectoryListBox::SetDrive(QChar letter)
{
    const std::shared_ptr<const DriveTable> table = Table();
    const DriveInfo* drive = table ? table->FindByLetter(letter.toUpper()) : nullptr;
    if (!drive || drive->mountPoint == root_)
        return;
    root_ = drive->mountPoint;
    SetDirectory(root_);
}

void TFcDirectoryListBox::BuildList()
{
    // A vanished folder gives way to its nearest existing ancestor; a root
    // that is gone too (an unmounted drive) to the nearest folder from "/".
    QString dir = NearestExistingFolder(directory_, root_);
    if (dir.isEmpty()) {
        root_ = QStringLiteral("/");
        dir = NearestExistingFolder(directory_, root_);
    }
    // Example: root "/" and directory "/usr/lib" give levels "/", "/usr" and "/usr/lib", so level
    // is 2 and the subfolders are placed at level 3.
    directory_ = dir;
    const QStringList levels = PathLevels(root_, directory_);
    const QStringList subs = SubFolders(directory_, false);
    const int level = static_cast<int>(levels.size()) - 1;
    // BeginUpdate and EndUpdate bracket the rebuild of the items.
    GetItems().BeginUpdate();
    clear();
    const auto add = [&](const QString& text, const QString& path, FolderImage kind, int itemLevel) {
        auto* item = new QListWidgetItem(text, this);
        item->setData(kPathRole, path);
        item->setData(kKindRole, static_cast<int>(kind));
        item->setData(Qt::AccessibleDescriptionRole, QStringLiteral("Level %1").arg(itemLevel + 1));
    };
    for (int i = 0; i < levels.size(); ++i)
        add(i == 0 ? levels[i] : LastName(levels[i]), levels[i],
            i == level ? FolderImage::Current : FolderImage::Open, i);
    // At the root the prefix is empty, so a subfolder path becomes "/name" and not "//name".
    const QString prefix = directory_ == QLatin1String("/") ? QString() : directory_;
    for (const QString& name : subs)
        add(name, prefix + QLatin1Char('/') + name, FolderImage::Closed, level + 1);
    GetItems().EndUpdate();
    // The current folder is the last of the chain items, at row level.
    setCurrentRow(level);
}

QString TFcDirectoryListBox::GetItemPath(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->data(kPathRole).toString() : QString();
}

// Only subfolder items carry the Closed kind; chain items are Open or Current.
bool TFcDirectoryListBox::IsSubfolderItem(int index) const
{
    const QListWidgetItem* it = item(index);
    return it && it->data(kKindRole).toInt() == static_cast<int>(FolderImage::Closed);
}

QString TFcDirectoryListBox::GetLongDirName() const
{
    return LongPathFromShort(directory_);
}

// The names shown and the label both depend on the flag, so both are rebuilt.
void TFcDirectoryListBox::SetShowLongNames(bool value)
{
    if (value == showLongNames_)
        return;
    showLongNames_ = value;
    BuildList();
    UpdateDirLabel();
}

TFcFileListBox* TFcDirectoryListBox::FileList() const
{
    return fileList_;
}

QLabel* TFcDirectoryListBox::DirLabel() const
{
    return dirLabel_;
}

// The old list is detached first so that it no longer points back at this box; the new one is
// linked and shown the current folder at once.
void TFcDirectoryListBox::SetFileList(TFcFileListBox* list)
{
    if (fileList_ == list)
        return;
    if (fileList_)
        fileList_->SetDirList(nullptr);
    fileList_ = list;
    if (fileList_) {
        fileList_->SetDirList(this);
        fileList_->SetDirectory(directory_);
    }
}

void TFcDirectoryListBox::SetDirLabel(QLabel* label)
{
    dirLabel_ = label;
    UpdateDirLabel();
}

// MinimizeName shortens the path to fit the width, measured with the label's own font.
void TFcDirectoryListBox::UpdateDirLabel()
{
    if (!dirLabel_)
        return;
    // A label without a width of its own yet takes the list's.
    const int width = dirLabel_->width() > 0 && dirLabel_->isVisible() ? dirLabel_->width() : this->width();
    const QFontMetrics metrics(dirLabel_->font());
    const QString path = showLongNames_ ? GetLongDirName() : directory_;
    dirLabel_->setText(
        MinimizeName(path, width, [&](const QString& text) { return metrics.horizontalAdvance(text); }));
}

// The file list and the label are updated before the base class handles the change.
void TFcDirectoryListBox::Change()
{
    if (fileList_)
        fileList_->SetDirectory(directory_);
    UpdateDirLabel();
    TFcOpeningListBox::Change();
}

// An out-of-range index is ignored. A chain item moves up and a subfolder item moves down;
// reopening the current folder calls no Change.
void TFcDirectoryListBox::OpenItem(int index)
{
    if (index < 0 || index >= count())
        return;
    SetDirectory(GetItemPath(index));
}

// At least 18 pixels high, so a 16-pixel image keeps a pixel above and below.
QSize TFcDirectoryListBox::ItemSize(int index) const
{
    QSize size = TFcCustomListBox::ItemSize(index);
    size.setHeight(std::max(size.height(), kImageSize + 2));
    return size;
}

// A set OnDrawItem replaces all of this drawing, and a false result from PrepareItem stops it.
void TFcDirectoryListBox::DrawItem(QPainter& painter, int index, const QRect& rect, QStyle::State state)
{
    if (OnDrawItem) {
        OnDrawItem(this, painter, index, rect, state);
        return;
    }
    if (!PrepareItem(painter, index, rect, state))
        return;
    const auto kind = static_cast<FolderImage>(item(index)->data(kKindRole).toInt());
    // The indent depends on the row, on whether it is a subfolder, and on how deep the directory
    // sits below the root.
    const int indent =
        DirItemIndent(index, kind == FolderImage::Closed, DirLevel(directory_) - DirLevel(root_));
    const QPixmap image = FolderPixmap(kind);
    painter.drawPixmap(rect.left() + indent, rect.top() + (rect.height() - kImageSize) / 2, image);
    QString text = item(index)->text();
    // The root item keeps its full text; other items show the last part of their long path.
    if (showLongNames_ && index > 0)
        text = LastName(LongPathFromShort(GetItemPath(index)));
    const QRect textRect(rect.left() + kImageSize + indent + 4, rect.top(), rect.width(), rect.height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
}

// The label's width can follow the list's, so it is fitted again.
void TFcDirectoryListBox::resizeEvent(QResizeEvent* event)
{
    TFcOpeningListBox::resizeEvent(event);
    UpdateDirLabel();
}

}  // namespace tw::controls::shell
