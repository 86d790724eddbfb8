/*
 * Lists one folder's entries in an owner-drawn list and finds each entry's icon. ReadFileNames
 * reads the entries for the current directory, mask and file type, and rebuilds entries_, icons_
 * and the items together, so DrawItem and Entry index all three by the same row. FileIconCache
 * keeps folder and type icons across reads. ApplyFilePath moves the directory through a linked
 * tree or directory list when one is set, and OpenItem enters folders through it.
 */
#include "controls/shellctrls/fcfilelistbox.h"

#include "controls/base/fcboxkeys.h"
#include "controls/shellctrls/fcdirlistbox.h"
#include "controls/shellctrls/fcdirtree.h"
#include "controls/shell/fcsystemimagelist.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPainter>
#include <QStyle>
#include <QUrl>

#include <stdexcept>

namespace tw::controls::shell {

namespace {

constexpr int kIconSize = 16;

// The Icon= entry of a desktop launcher.
QString LauncherIconName(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Only lines inside the [Desktop Entry] section count, and the first Icon= line wins:
        // "Icon=accessories-text-editor" gives "accessories-text-editor".
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Icon=")))
            return line.mid(5).trimmed();
    }
    return {};
}

}  // namespace

bool FileIconCache::HasOwnIcon(const QString& name)
{
    return name.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive);
}

QIcon FileIconCache::Icon(const QString& dir, const FileListEntry& entry)
{
    QIcon icon = Lookup(dir, entry);
    // A null theme icon, whether cached or newly made, gives way to the style's standard file or
    // folder icon, which is made on first need and then kept.
    if (!icon.isNull())
        return icon;
    // Without an icon theme the style's plain file and folder icons, made once.
    QIcon& fallback = entry.isDirectory ? dirFallback_ : fileFallback_;
    if (fallback.isNull())
        fallback =
            QApplication::style()->standardIcon(entry.isDirectory ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    return fallback;
}

QIcon FileIconCache::Lookup(const QString& dir, const FileListEntry& entry)
{
    shell::FollowInstalledIconTheme();
    const QString path = QDir(dir).filePath(entry.name);
    if (entry.isDirectory) {
        // All folders share one cache key; a null theme result is cached too, and Icon then
        // supplies the fallback.
        auto found = byType_.constFind(QStringLiteral("inode/directory"));
        if (found != byType_.constEnd())
            return *found;
        return byType_.insert(QStringLiteral("inode/directory"), QIcon::fromTheme(QStringLiteral("folder")))
            .value();
    }
    // Icon files and launchers are read per file and are not cached. A launcher's absolute icon
    // path loads as a file, and a theme name falls back to the executable icon. A launcher without
    // an Icon= line falls through to the suffix look-up.
    if (HasOwnIcon(entry.name)) {
        if (entry.name.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive))
            return QIcon(path);
        const QString name = LauncherIconName(path);
        if (name.startsWith(QLatin1Char('/')))
            return QIcon(name);
        if (!name.isEmpty())
            return QIcon::fromTheme(name, QIcon::fromTheme(QStringLiteral("application-x-executable")));
    }
    // Files of one suffix share a type, so the look-up is by name only.
    const QString suffix = QFileInfo(entry.name).suffix().toLower();
    auto type = typeBySuffix_.constFind(suffix);
    if (type == typeBySuffix_.constEnd()) {
        static const QMimeDatabase db;
        type = typeBySuffix_.insert(suffix,
                                    db.mimeTypeForFile(entry.name, QMimeDatabase::MatchExtension).name());
    }
    // Icons are kept per MIME type, so suffixes of one type share one icon.
    auto icon = byType_.constFind(*type);
    if (icon != byType_.constEnd())
        return *icon;
    static const QMimeDatabase db;
    const QMimeType mime = db.mimeTypeForName(*type);
    QIcon made = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
    return byType_.insert(*type, made).value();
}

TFcFileListBox::TFcFileListBox(QWidget* parent) : TFcOpeningListBox(parent)
{
    setAccessibleName(QStringLiteral("Files"));
    OpenDocument = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    ShowMessage = [this](const QString& text) {
        ShowBox(this, QMessageBox::Information, QApplication::applicationName(), text);
    };
    // reading_ mutes Change while ReadFileNames empties and refills the list; the refill ends with
    // one Change call of its own.
    connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        if (!reading_)
            Change();
    });
    SetDirectory(QDir::currentPath());
}

TFcFileListBox::~TFcFileListBox()
{
    // tree_ is a QPointer, so a tree that is already destroyed is skipped.
    if (tree_)
        tree_->SetFileList(nullptr);
}

TFcDirectoryTree* TFcFileListBox::DirTree() const
{
    return tree_;
}

void TFcFileListBox::SetDirTree(TFcDirectoryTree* tree)
{
    tree_ = tree;
}

TFcDirectoryListBox* TFcFileListBox::DirList() const
{
    return dirList_;
}

void TFcFileListBox::SetDirList(TFcDirectoryListBox* list)
{
    dirList_ = list;
}

void TFcFileListBox::SetDirectory(const QString& dir)
{
    // Relative paths resolve against the process's current folder and are cleaned, so
    // "docs/../docs" equals "docs". The same folder, or a path that is not a folder, leaves the
    // list unread.
    const QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(dir));
    if (clean == directory_ || !QFileInfo(clean).isDir())
        return;
    directory_ = clean;
    ReadFileNames();
}

void TFcFileListBox::SetMask(const QString& mask)
{
    if (mask == mask_)
        return;
    mask_ = mask;
    ReadFileNames();
}

void TFcFileListBox::SetFileType(TFileType types)
{
    if (types == fileType_)
        return;
    fileType_ = types;
    ReadFileNames();
}

void TFcFileListBox::SetShowGlyphs(bool value)
{
    if (value == showGlyphs_)
        return;
    showGlyphs_ = value;
    ReadFileNames();
}

void TFcFileListBox::SetShowLongNames(bool value)
{
    if (value == showLongNames_)
        return;
    showLongNames_ = value;
    ReadFileNames();
}

void TFcFileListBox::ReadFileNames()
{
    reading_ = true;
    entries_ = ReadFileList(directory_, mask_, fileType_);
    icons_.clear();
    GetItems().BeginUpdate();
    clear();
    icons_.reserve(entries_.size());
    for (const FileListEntry& entry : entries_) {
        icons_.push_back(showGlyphs_ ? iconCache_.Icon(directory_, entry) : QIcon());
        new QListWidgetItem(entry.name, this);
    }
    GetItems().EndUpdate();
    reading_ = false;
    Change();
}

QString TFcFileListBox::FileName() const
{
    const int row = currentRow();
    // A current row that is not selected counts as no choice and gives an empty path.
    if (row < 0 || !item(row)->isSelected())
        return {};
    return QDir(directory_).filePath(item(row)->text());
}

void TFcFileListBox::SelectName(const QString& name)
{
    // The match is exact and case-sensitive on the shown text; with no match, the current row is
    // cleared.
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text() == name) {
            setCurrentRow(i);
            return;
        }
    }
    setCurrentRow(-1);
}

void TFcFileListBox::ApplyFilePath(const QString& path)
{
    if (path.isEmpty() || path == FileName())
        return;
    const TypedPath typed = ParseTypedPath(path, directory_);
    if (typed.kind == TypedPath::Nothing)
        return;
    // A missing file throws before the directory or mask changes, so the list stays as it was.
    if (typed.kind == TypedPath::MissingFile)
        throw std::runtime_error(QStringLiteral("The %1 file does not exist").arg(typed.name).toStdString());
    if (tree_)
        tree_->SetDirectory(typed.directory);
    else if (dirList_)
        dirList_->SetDirectory(typed.directory);
    else
        SetDirectory(typed.directory);
    if (typed.kind == TypedPath::Mask) {
        SetMask(typed.name);
    } else if (typed.kind == TypedPath::File) {
        SelectName(typed.name);
        // Example: with mask "*.txt" and an existing "notes.md" typed, the first search fails. The
        // mask then becomes "notes.md", the folder is re-read and the file is selected.
        if (currentRow() < 0) {
            // A file the filter hides becomes the mask, so that it shows.
            SetMask(typed.name);
            SelectName(typed.name);
        }
    }
}

void TFcFileListBox::OpenItem(int index)
{
    if (index < 0 || index >= count())
        return;
    const FileListEntry& entry = Entry(index);
    const QString path = QDir(directory_).filePath(entry.name);
    // The folder is checked on disk again, since the entry comes from the last read; one that has
    // gone since then is handled as a file.
    if (entry.isDirectory && QFileInfo(path).isDir()) {
        ApplyFilePath(entry.name);
        return;
    }
    if (!allowOpen_)
        return;
    // The desktop decides what opening means; nothing is run from here.
    if (!(OpenDocument && OpenDocument(path)) && ShowMessage)
        ShowMessage(QStringLiteral("Could not open file."));
}

QSize TFcFileListBox::ItemSize(int index) const
{
    QSize size = TFcCustomListBox::ItemSize(index);
    // With glyphs, each row is at least 18 pixels high, which leaves room for the 16-pixel icon
    // with a pixel above and below.
    if (showGlyphs_)
        size.setHeight(std::max(size.height(), 18));
    return size;
}

void TFcFileListBox::DrawItem(QPainter& painter, int index, const QRect& rect, QStyle::State state)
{
    if (OnDrawItem) {
        OnDrawItem(this, painter, index, rect, state);
        return;
    }
    if (!PrepareItem(painter, index, rect, state))
        return;
    QRect textRect = rect;
    if (showGlyphs_) {
        // The text starts 24 pixels in, and the icon sits at rect.left() + 4, centred vertically;
        // in an 18-pixel row its top is 1 pixel down.
        textRect.setLeft(rect.left() + 24);
        const QIcon& icon = icons_.at(static_cast<std::size_t>(index));
        const QIcon::Mode mode = state & QStyle::State_Selected ? QIcon::Selected : QIcon::Normal;
        icon.paint(
            &painter,
            QRect(textRect.left() - 20, rect.top() + (rect.height() - kIconSize) / 2, kIconSize, kIconSize),
            Qt::AlignCenter, mode);
    }
    painter.drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     item(index)->text());
}

}  // namespace tw::controls::shell
