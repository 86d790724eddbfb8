#pragma once
// TFcShellOpenSaveForm: the library's own window for choosing files to open
// or a name to save under. A "Look in" box over the folder chain, a shell tree
// (F12) beside a shell list, jump buttons to the special folders, the view
// buttons, the name box and the type box. OK goes through OpenSaveLogic: a
// pattern filters the list, a folder is entered, names are checked with the
// usual questions; only an accepted OK fills the chosen files.
//
// The window only reads and names files; what is written is the program's
// business. TFcOpenDialog and TFcSaveDialog run it; use those.
//
// Keys: F4 opens the "Look in" box or, when it is open, takes its highlighted
// folder; F5 refreshes the views that do not have the focus; F12 shows or
// hides the tree.

#include "controls/shell/fcopensavelogic.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSizeGrip;

namespace tw::controls {
class TFcComboBox;
class TFcCustomPanel;
class TFcEdit;
class TFcImageList;
class TFcPanel;
class TFcSpeedButton;
class TFcSplitter;
class TFcToolButton;
}  // namespace tw::controls

namespace tw::controls::shell {

class TFcShellCombo;

class TFcShellOpenSaveForm : public QDialog, private OpenSaveView {
    Q_OBJECT
public:
    explicit TFcShellOpenSaveForm(QWidget* parent = nullptr);
    ~TFcShellOpenSaveForm() override;

    TFcOpenSaveOptions Options() const { return logic_.Options; }
    void SetOptions(TFcOpenSaveOptions value);
    QString DefaultExt() const { return logic_.DefaultExt; }
    void SetDefaultExt(const QString& value) { logic_.DefaultExt = value; }
    QString Filter() const { return filter_; }
    // Appends one type per description|mask pair.
    void SetFilter(const QString& value);
    // 1-based; out of range selects the first type (and applies its mask, so
    // the list and the box agree).
    void SetFilterIndex(int index);
    int GetFilterIndex() const;
    QString InitialDir() const { return initialDir_; }
    void SetInitialDir(const QString& value);
    void SetFilename(const QString& value);
    // While shown, the first chosen file; otherwise the name box's text.
    QString GetFilename() const;
    QStringList GetFiles() const { return logic_.Files(); }
    int GetFormSplitterPos() const;
    void SetFormSplitterPos(int value);
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int value) { helpContext_ = value; }
    void SetOnAddListItem(TFcShAddItemEvent handler);
    void SetOnAddTreeItem(TFcShAddItemEvent handler);
    TFcShAddItemEvent OnAddListItem() const;
    TFcShAddItemEvent OnAddTreeItem() const;

    void ApplyUserFilter(const QString& pattern) override;
    void ShowTree(bool show);
    // The view style by the tags of the view buttons and menu items (0 large
    // icons, 1 small icons, 2 list, 3 details).
    void SetViewByTag(int tag);

    std::function<void(QObject*)> OnTypeChanged;
    std::function<void(QObject*)> OnFolderChanged;
    std::function<void(QObject*)> OnSelectionChanged;
    std::function<void(QObject*)> OnFormShow;
    std::function<void(QObject*)> OnFormClose;
    // The help asked for, with the window's help context.
    std::function<void(int helpContext)> OnHelp;

    // Where the checks' messages go; message boxes by default.
    std::function<void(const QString& text)> WarnBox;
    std::function<bool(const QString& text, bool confirmation)> AskBox;
    // Where an accepted OK moves the process's current folder.
    std::function<void(const QString& path)> SetCurrentFolder;

    // The parts, by their names.
    TFcShellCombo* ShellCombo() const { return combo_; }
    TFcShellTree* ShellTreeView() const { return shellTree_; }
    TFcShellList* ShellListView() const { return shellList_; }
    TFcSplitter* Splitter() const { return splitter_; }
    QLineEdit* FileNameEdt() const;
    TFcComboBox* FileTypesCbx() const { return fileTypesCbx_; }
    QCheckBox* ReadOnlyChk() const { return readOnlyChk_; }
    QPushButton* OpenBtn() const { return openBtn_; }
    QPushButton* CancelBtn() const { return cancelBtn_; }
    QPushButton* HelpBtn() const { return helpBtn_; }
    QLabel* LookInTxt() const { return lookInTxt_; }
    QLabel* FilesOfTypeTxt() const { return filesOfTypeTxt_; }
    QMenu* LvPopup() const { return lvPopup_; }
    TFcSpeedButton* ListBtn() const { return listBtn_; }
    TFcSpeedButton* DetailsBtn() const { return detailsBtn_; }
    TFcSpeedButton* ShowTreeBtn() const { return showTreeBtn_; }
    bool ListSelectionFlag() const { return logic_.ListSelection; }

    // The file dialogs set these two captions as they run the window.
    void SetLookInCaption(const QString& text);
    void SetFilesOfTypeCaption(const QString& text);

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // OpenSaveView.
    QString ListFolder() const override;
    void MoveToFolder(const QString& path) override;
    void SetNameText(const QString& text) override;
    void SelectNameText() override;
    QString SelectedItemPath() const override;
    QStringList ItemCaptions() const override;
    QString ItemPath(int index) const override;
    void SelectAndFocusItem(int index) override;
    QString SelectedMask() const override;
    void Warn(const QString& text) override;
    bool Ask(const QString& text, bool confirmation) override;
    void ChangeCurrentDirectory(const QString& path) override;

    void CreateControls();
    void DoTranslation();
    void JumpTo(int tag);
    void CreateNewFolderClick();
    void FileTypesSelEndOk();
    void ShellListChange();
    bool HandleKey(QObject* watched, QKeyEvent* event);
    void RefreshUnfocused();
    void LayOut();
    void ComboLinkTo(bool tree);

    OpenSaveLogic logic_{*this};
    QString filter_;
    QString initialDir_;
    QString userFilter_;
    bool shown_ = false;
    bool treeLinked_ = false;
    int helpContext_ = 0;
    int formSplitterPos_ = -1;

    std::unique_ptr<TFcImageList> imageList1_;
    QWidget* pnlJumps_ = nullptr;
    TFcToolButton* jumps_[5] = {};
    QLabel* lookInTxt_ = nullptr;
    QWidget* pnlWork_ = nullptr;
    QComboBox* shellCombo_ = nullptr;
    TFcShellCombo* combo_ = nullptr;
    TFcSpeedButton* upOneLevelBtn_ = nullptr;
    TFcSpeedButton* createNewFolderBtn_ = nullptr;
    TFcSpeedButton* showDesktopBtn_ = nullptr;
    TFcSpeedButton* listBtn_ = nullptr;
    TFcSpeedButton* detailsBtn_ = nullptr;
    TFcSpeedButton* showTreeBtn_ = nullptr;
    TFcSplitter* splitter_ = nullptr;
    TFcShellTree* shellTree_ = nullptr;
    TFcShellList* shellList_ = nullptr;
    QWidget* pnlEdits_ = nullptr;
    QLabel* fileNameTxt_ = nullptr;
    QLabel* filesOfTypeTxt_ = nullptr;
    TFcEdit* fileNameEdt_ = nullptr;
    QComboBox* fileNameCbx_ = nullptr;
    TFcComboBox* fileTypesCbx_ = nullptr;
    QPushButton* openBtn_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
    QCheckBox* readOnlyChk_ = nullptr;
    QPushButton* helpBtn_ = nullptr;
    QMenu* lvPopup_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QAction* viewItems_[4] = {};
    QMenu* newMenu_ = nullptr;
    QAction* pasteItem_ = nullptr;
    QAction* folderItem_ = nullptr;
    QAction* propertiesItem_ = nullptr;
    QSizeGrip* sizeGrip_ = nullptr;
};

}  // namespace tw::controls::shell
