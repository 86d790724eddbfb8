#pragma once
// TFcFileListBox: the files and subfolders of one folder that match a mask
// and a set of attribute types, folders first, each sorted by name, with the
// icon of its kind. Double click or Enter enters a folder or, with
// AllowOpen, has the desktop open the file. A typed path (ApplyFilePath)
// picks a file, a folder or a new mask:
//
//   auto* files = new TFcFileListBox(parent);
//   files->SetMask(QStringLiteral("*.csv;*.txt"));
//   files->SetDirectory(QDir::homePath());
//   files->OnChange = [&](QWidget*) { preview(files->FileName()); };

#include "controls/shellctrls/fcopeninglistbox.h"
#include "controls/shell/fcfilepickers.h"

#include <QIcon>
#include <QPointer>

#include <functional>
#include <vector>

namespace tw::controls::shell {

class TFcDirectoryListBox;
class TFcDirectoryTree;

// The icon of a listed entry: folders the theme's folder, files the icon of
// their MIME type (kept per type), launchers and icon files their own.
class FileIconCache {
public:
    QIcon Icon(const QString& dir, const FileListEntry& entry);
    // Whether a file carries an icon of its own, read per file.
    static bool HasOwnIcon(const QString& name);

private:
    QIcon Lookup(const QString& dir, const FileListEntry& entry);
    QHash<QString, QIcon> byType_;
    QHash<QString, QString> typeBySuffix_;
    QIcon fileFallback_;
    QIcon dirFallback_;
};

class TFcFileListBox : public TFcOpeningListBox {
    Q_OBJECT
public:
    explicit TFcFileListBox(QWidget* parent = nullptr);
    ~TFcFileListBox() override;

    QString Directory() const { return directory_; }
    // Shows that folder's entries; nothing for a folder that does not exist.
    void SetDirectory(const QString& dir);
    QString Mask() const { return mask_; }
    void SetMask(const QString& mask);
    TFileType FileType() const { return fileType_; }
    void SetFileType(TFileType types);
    bool ShowGlyphs() const { return showGlyphs_; }
    void SetShowGlyphs(bool value);
    bool ShowLongNames() const { return showLongNames_; }
    void SetShowLongNames(bool value);
    bool AllowOpen() const { return allowOpen_; }
    void SetAllowOpen(bool value) { allowOpen_ = value; }

    // The selected entry's full path; empty when none is selected.
    QString FileName() const;
    // Applies a typed path: a folder becomes the directory, a name with "*"
    // or "?" the mask, a file name is selected. A missing file throws
    // std::runtime_error "The <name> file does not exist".
    void ApplyFilePath(const QString& path);
    void SetFileName(const QString& path) { ApplyFilePath(path); }
    void UpOneLevel() { ApplyFilePath(QStringLiteral("..")); }
    // The entry of an item.
    const FileListEntry& Entry(int index) const { return entries_.at(static_cast<std::size_t>(index)); }
    // Enters the item's folder or opens its file (with AllowOpen).
    void OpenItem(int index) override;

    // Reads the folder again.
    void ReadFileNames();

    TFcDirectoryTree* DirTree() const;
    // Set by the tree that drives this list.
    void SetDirTree(TFcDirectoryTree* tree);
    TFcDirectoryListBox* DirList() const;
    // Set by the directory list that drives this list.
    void SetDirList(TFcDirectoryListBox* list);

    // Hands a file to the desktop; false when it could not.
    std::function<bool(const QString& path)> OpenDocument;
    std::function<void(const QString& text)> ShowMessage;

    void DrawItem(QPainter& painter, int index, const QRect& rect, QStyle::State state) override;
    QSize ItemSize(int index) const override;

protected:

private:
    void SelectName(const QString& name);

    QString directory_;
    QString mask_ = QStringLiteral("*.*");
    TFileType fileType_ = kDefaultFileType;
    bool showGlyphs_ = true;
    bool showLongNames_ = true;
    bool allowOpen_ = false;
    bool reading_ = false;
    std::vector<FileListEntry> entries_;
    std::vector<QIcon> icons_;
    FileIconCache iconCache_;
    QPointer<TFcDirectoryTree> tree_;
    QPointer<TFcDirectoryListBox> dirList_;
};

}  // namespace tw::controls::shell
