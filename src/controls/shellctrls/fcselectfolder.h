#pragma once
// TFcSelectFolderForm: the "Browse for Folder" window the folder dialog
// (fcshelldialogs.h) runs: a shell tree of folders, buttons that create and
// delete a folder, a status bar with the selected path shortened to fit
// (fcselectfolderpath.h), OK and Cancel.
//
//   TFcSelectFolderForm form;
//   form.SetOptions(sfdoCreateDeleteButtons | sfdoCreateFolderIcon | sfdoDeleteFolderIcon);
//   form.ShellTree()->SelectedFolder()->SetPathName(start);
//   if (form.exec() == QDialog::Accepted) use(form.GetSelectedPathname());
//
// The folder buttons answer only for file-system folders, and Delete never
// for the tree's first folder. A delete asks first and goes to the trash
// through the tree's command hooks.

#include "controls/foundation/fcimagelist.h"
#include "controls/shell/fcidlist.h"

#include <QDialog>

#include <cstdint>
#include <functional>

namespace tw::controls {
class TFcButton;
class TFcStatusBar;
class TFcToolButton;
}  // namespace tw::controls

namespace tw::controls::shell {

class TFcShellTree;

enum TFcSelectFolderDialogOption : std::uint16_t {
    sfdoCreateDeleteButtons = 1 << 0,
    sfdoContextMenus = 1 << 1,
    sfdoReadOnly = 1 << 2,
    sfdoIncludeNonFolders = 1 << 3,
    sfdoOleDrag = 1 << 4,
    sfdoOleDrop = 1 << 5,
    sfdoCreateFolderIcon = 1 << 6,
    sfdoDeleteFolderIcon = 1 << 7,
    sfdoVirtualFolders = 1 << 8,
    sfdoShowHidden = 1 << 9,
};
using TFcSelectFolderDialogOptions = std::uint16_t;
constexpr TFcSelectFolderDialogOptions kDefaultSelectFolderDialogOptions =
    sfdoContextMenus | sfdoCreateFolderIcon | sfdoDeleteFolderIcon | sfdoShowHidden;

class TFcSelectFolderForm : public QDialog {
    Q_OBJECT
public:
    explicit TFcSelectFolderForm(QWidget* parent = nullptr);
    ~TFcSelectFolderForm() override;

    TFcSelectFolderDialogOptions Options() const { return options_; }
    void SetOptions(TFcSelectFolderDialogOptions value);
    QString GetSelectedPathname() const;
    void SetSelectedPathname(const QString& path);
    QString GetStatus() const;
    void SetStatus(const QString& value);
    bool GetOkEnabled() const;
    void SetOkEnabled(bool value);

    TFcShellTree* ShellTree() const { return shellTree_; }
    TFcToolButton* BtnNewFolder() const { return btnNewFolder_; }
    TFcToolButton* BtnDeleteFolder() const { return btnDeleteFolder_; }
    TFcButton* OkBtn() const { return okBtn_; }
    TFcButton* CancelBtn() const { return cancelBtn_; }
    TFcStatusBar* StatusBar() const { return statusBar_; }
    QWidget* ButtonPanel() const { return buttonPanel_; }
    const TFcImageList& ImageList1() const { return imageList1_; }

    // The buttons' work: a new folder under the selected one, named in
    // place; the selected folder deleted (after the tree's question).
    void CreateBtnClick();
    void DeleteBtnClick();

    std::function<void(QObject* sender)> OnFormShow;
    std::function<void(QObject* sender)> OnFormClose;
    std::function<void(QObject* sender, const IdList* newSel)> OnSelChange;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The captions of the buttons and, when none is set, of the window.
    virtual void DoTranslation();

private:
    void ShellTreeChange();
    void FormResize();
    void UpdateStatus();
    QString ShortenedStatus(const QString& path) const;

    TFcSelectFolderDialogOptions options_ = 0;
    TFcImageList imageList1_{16, 16};
    TFcToolButton* btnNewFolder_ = nullptr;
    TFcToolButton* btnDeleteFolder_ = nullptr;
    TFcShellTree* shellTree_ = nullptr;
    QWidget* buttonPanel_ = nullptr;
    TFcButton* okBtn_ = nullptr;
    TFcButton* cancelBtn_ = nullptr;
    TFcStatusBar* statusBar_ = nullptr;
};

}  // namespace tw::controls::shell
