#pragma once
// TFcDirectoryListBox: the current folder's path as an indented chain of open
// folders, from the drive's mount point down, followed by the folder's
// subfolders; double click or Enter opens a folder. A drive box, a file list
// and a label follow it:
//
//   auto* dirs = new TFcDirectoryListBox(parent);
//   drives->SetDirList(dirs);          // choosing a drive shows its root
//   dirs->SetFileList(files);          // the files of the chosen folder
//   dirs->SetDirLabel(pathLabel);      // the path, shortened to fit
//
// A folder that vanishes gives way to its nearest existing ancestor.

#include "controls/shellctrls/fcopeninglistbox.h"
#include "controls/shell/fcdrivetable.h"

#include <QPointer>

#include <functional>
#include <memory>

class QLabel;

namespace tw::controls::shell {

class TFcFileListBox;

// The library's 16 × 16 folder images.
enum class FolderImage { Closed, Open, Current };
QPixmap FolderPixmap(FolderImage kind);

class TFcDirectoryListBox : public TFcOpeningListBox {
    Q_OBJECT
public:
    explicit TFcDirectoryListBox(QWidget* parent = nullptr);
    ~TFcDirectoryListBox() override;

    QString Directory() const { return directory_; }
    // Shows path, or its nearest existing ancestor.
    void SetDirectory(const QString& path);
    // The letter of the drive the chain starts at.
    QChar Drive() const;
    // Shows the root of that drive; nothing for a letter not in the table.
    void SetDrive(QChar letter);
    // The mount point the chain starts at.
    QString Root() const { return root_; }

    // The full path an item stands for.
    QString GetItemPath(int index) const;
    bool IsSubfolderItem(int index) const;
    // The directory's long form (the same here).
    QString GetLongDirName() const;

    bool ShowLongNames() const { return showLongNames_; }
    void SetShowLongNames(bool value);

    TFcFileListBox* FileList() const;
    void SetFileList(TFcFileListBox* list);
    QLabel* DirLabel() const;
    void SetDirLabel(QLabel* label);
    void UpdateDirLabel();

    // Reads the folder again (a vanished one falls back).
    void BuildList();
    // Opens the item's folder.
    void OpenItem(int index) override;

    // Where the drives come from; the process's drive table by default.
    std::function<std::shared_ptr<const DriveTable>()> DriveSource;

    void DrawItem(QPainter& painter, int index, const QRect& rect, QStyle::State state) override;
    QSize ItemSize(int index) const override;

protected:
    void Change() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<const DriveTable> Table() const;
    QString RootOf(const QString& path) const;

    QString root_ = QStringLiteral("/");
    QString directory_;
    bool showLongNames_ = true;
    QPointer<TFcFileListBox> fileList_;
    QPointer<QLabel> dirLabel_;
};

}  // namespace tw::controls::shell
