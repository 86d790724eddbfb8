#pragma once
// The shell dialog components: objects that keep a dialog's settings while
// no window exists, and on Execute make the library's own window, copy the
// settings in, run it modally, copy the results, the size and the window
// state back, and free it.
//
//   TFcSelectFolderDialog dialog;
//   dialog.SelectedFolder()->SetPathName(backupDir);
//   dialog.ReadStateFromRegistry(settings, "Dialogs/Backup", "State");
//   if (dialog.Execute()) use(dialog.SelectedPathName());
//   dialog.WriteStateToRegistry(settings, "Dialogs/Backup", "State");
//
// TFcShellDialog is the base of the folder dialog here and of the open and
// save dialogs (fcopendialogs.h). ShowModal runs the window; it is the
// window's exec() unless a caller (a test, a program driving the dialog)
// puts its own in.

#include "controls/shell/fcdialogstate.h"
#include "controls/shell/fcidlist.h"
#include "controls/shell/fcshelllocator.h"
#include "controls/shellctrls/fcselectfolder.h"
#include "controls/shellctrls/fcshelltree.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QDialog;
class QIODevice;
class QSettings;
class QWidget;

namespace tw::controls::shell {

class TFcShellDialog : public QObject {
    Q_OBJECT
public:
    explicit TFcShellDialog(QObject* parent = nullptr);
    ~TFcShellDialog() override;

    // Applied to the window only when above 0.
    int FormWidth() const { return state_.FormWidth; }
    void SetFormWidth(int value) { state_.FormWidth = value; }
    int FormHeight() const { return state_.FormHeight; }
    void SetFormHeight(int value) { state_.FormHeight = value; }
    TWindowState FormWindowState() const { return state_.FormWindowState; }
    void SetFormWindowState(TWindowState value) { state_.FormWindowState = value; }
    // Empty gives the dialog kind's own caption.
    QString Title() const { return title_; }
    void SetTitle(const QString& value) { title_ = value; }

    // True when the window closed with OK. While one runs, a second call
    // throws std::runtime_error "<class> already executing".
    bool Execute();
    bool Executing() const { return executing_; }

    // The 9-byte state (fcdialogstate.h); the file dialogs add 5 bytes.
    virtual void ReadStateFromStream(QIODevice& stream);
    virtual void WriteStateToStream(QIODevice& stream);
    // The state as one binary value under keyPath of settings. Reading
    // answers false and changes nothing when no state is stored; a damaged
    // one throws std::runtime_error.
    bool ReadStateFromRegistry(QSettings& settings, const QString& keyPath, const QString& valueName);
    void WriteStateToRegistry(QSettings& settings, const QString& keyPath, const QString& valueName);

    // After the window is set up, before it is shown.
    std::function<void(QObject* sender)> OnInitialized;
    // Passed to the window.
    std::function<void(QObject* sender)> OnFormShow;
    std::function<void(QObject* sender)> OnFormClose;
    // Runs the window modally and gives its result (QDialog::Accepted for
    // OK); exec() when empty.
    std::function<int(QDialog& form)> ShowModal;

protected:
    virtual void DoInitialized();
    virtual bool DoExecute() = 0;
    int RunModal(QDialog& form);
    // Size and state onto a new window, and back from a closed one: the
    // restored size even when the window closed maximised.
    void ApplyFormPlacement(QWidget& form) const;
    void SaveFormPlacement(const QWidget& form);
    // The class's name without its namespace, as messages name it.
    QString ClassName() const;

private:
    TFcDialogState state_;
    QString title_;
    bool executing_ = false;
};

// Sender, and the absolute list of the newly selected folder.
using TFcFolderBrowseSelChangeEvent = std::function<void(QObject* sender, const IdList* newSel)>;

class TFcCustomSelectFolderDialog : public TFcShellDialog {
    Q_OBJECT
public:
    explicit TFcCustomSelectFolderDialog(QObject* parent = nullptr);
    ~TFcCustomSelectFolderDialog() override;

    // The root the tree offers; the Desktop by default.
    TFcShellLocator* BaseFolder() { return &baseFolder_; }
    TFcShellLocator* SelectedFolder() { return &selectedFolder_; }
    QString SelectedPathName() { return selectedFolder_.GetPathName(); }
    void SetSelectedPathName(const QString& path) { selectedFolder_.SetPathName(path); }
    TFcSelectFolderDialogOptions Options() const { return options_; }
    void SetOptions(TFcSelectFolderDialogOptions value) { options_ = value; }
    QString Status() const { return status_; }
    // Shown in the window's status bar, at once when the window is there.
    void SetStatus(const QString& value);
    // The OK button; only while the window exists, else std::runtime_error
    // "TFcSelectFolderDialog form not active".
    bool OkEnabled() const;
    void SetOkEnabled(bool value);
    // The window while Execute runs, else null.
    TFcSelectFolderForm* Form() const { return form_; }

    TFcShAddItemEvent OnAddItem;
    TFcFolderBrowseSelChangeEvent OnSelChange;

protected:
    bool DoExecute() override;
    virtual TFcSelectFolderForm* CreateForm();
    virtual void InitForm(TFcSelectFolderForm& form);
    virtual void SaveFormSettings(TFcSelectFolderForm& form, bool accepted);

private:
    TFcShellLocator baseFolder_;
    TFcShellLocator selectedFolder_;
    TFcSelectFolderDialogOptions options_ = kDefaultSelectFolderDialogOptions;
    QString status_;
    QPointer<TFcSelectFolderForm> form_;
};

class TFcSelectFolderDialog : public TFcCustomSelectFolderDialog {
    Q_OBJECT
public:
    explicit TFcSelectFolderDialog(QObject* parent = nullptr) : TFcCustomSelectFolderDialog(parent) {}
};

}  // namespace tw::controls::shell
