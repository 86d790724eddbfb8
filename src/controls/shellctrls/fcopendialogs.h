#pragma once
// TFcOpenDialog and TFcSaveDialog: components that keep the settings of the
// open and save window while none exists, make the window on Execute, copy
// the settings in, run it modally, copy the results, size and state back and
// free it. Files is filled only by an accepted OK.
//
//   TFcOpenDialog* dialog = new TFcOpenDialog(this);
//   dialog->setObjectName("OpenDialog1");
//   dialog->SetFilter("qbw|*.qbw");
//   dialog->SetInitialDir(folder);
//   if (dialog->Execute()) use(dialog->GetFilename());
//
// The size, state, tree and splitter position travel as bytes (see
// fcdialogstate.h) that a caller may keep in its settings; the dialogs store
// nothing by themselves.

#include "controls/shell/fcdialogstate.h"
#include "controls/shell/fcopensavelogic.h"
#include "controls/shellctrls/fcshellopensave.h"
#include "controls/shellctrls/fcshelltree.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QSettings;
class QWidget;

namespace tw::controls::shell {

class TFcFileDialog : public QObject {
    Q_OBJECT
public:
    explicit TFcFileDialog(QObject* owner = nullptr);
    ~TFcFileDialog() override;

    // The window's restored size (applied when above 0) and state.
    int FormWidth = -1;
    int FormHeight = -1;
    TWindowState FormWindowState = wsNormal;
    // The caption; empty gives "Open" or "Save As".
    QString Title;
    std::function<void(QObject*)> OnInitialized;
    std::function<void(QObject*)> OnFormShow;
    std::function<void(QObject*)> OnFormClose;

    // True when the window closed with OK. A second Execute while one runs
    // throws EFcError "<class> already executing".
    bool Execute();
    bool Executing() const { return executing_; }

    // The state as bytes: 14 of them; a shorter stream throws and changes nothing.
    void ReadStateFromStream(const QByteArray& bytes);
    QByteArray WriteStateToStream() const;
    // The same bytes as one value of a settings file; a missing value changes nothing.
    void ReadStateFromRegistry(QSettings& settings, const QString& keyPath, const QString& valueName);
    void WriteStateToRegistry(QSettings& settings, const QString& keyPath, const QString& valueName) const;

    QStringList HistoryList;
    TFcOpenSaveOptions Options() const { return options_; }
    void SetOptions(TFcOpenSaveOptions value);
    QString DefaultExt;
    const QStringList& Files() const { return files_; }
    QString Filter() const { return filter_; }
    void SetFilter(const QString& value);
    int GetFilterIndex() const;
    void SetFilterIndex(int value);
    int HelpContext = 0;
    QString InitialDir;
    int FormSplitterPos() const;
    void SetFormSplitterPos(int value);
    TFcShAddItemEvent OnAddListItem() const { return onAddListItem_; }
    void SetOnAddListItem(TFcShAddItemEvent handler);
    TFcShAddItemEvent OnAddTreeItem() const { return onAddTreeItem_; }
    void SetOnAddTreeItem(TFcShAddItemEvent handler);
    // Kept for the look-in box's items; not passed to the window.
    TFcShAddItemEvent OnAddComboItem;
    std::function<void(QObject*)> OnFolderChanged;
    std::function<void(QObject*)> OnSelectionChanged;
    std::function<void(QObject*)> OnTypeChanged;
    std::function<void(int helpContext)> OnHelp;

    // While the window runs, its current file name; otherwise the first file.
    QString GetFilename() const;
    void SetFilename(const QString& value);

    // The window while Execute runs, else null.
    TFcShellOpenSaveForm* Form() const { return form_; }
    // Runs the window and returns its result; exec() unless a caller (a test)
    // drives the window itself.
    std::function<int(TFcShellOpenSaveForm&)> RunModal;

protected:
    virtual QString DefaultTitle() const = 0;
    virtual QString OkCaption() const = 0;
    virtual QString ClassName() const = 0;

private:
    bool DoExecute();
    void InitForm(TFcShellOpenSaveForm& form);
    void SaveFormSettings(TFcShellOpenSaveForm& form);
    QWidget* ParentWindow() const;

    bool executing_ = false;
    TFcOpenSaveOptions options_ = kDefaultOpenSaveOptions;
    QStringList files_;
    QString filter_;
    int filterIndex_ = 1;
    int formSplitterPos_ = -1;
    TFcShAddItemEvent onAddListItem_;
    TFcShAddItemEvent onAddTreeItem_;
    QPointer<TFcShellOpenSaveForm> form_;
};

class TFcOpenDialog : public TFcFileDialog {
    Q_OBJECT
public:
    explicit TFcOpenDialog(QObject* owner = nullptr) : TFcFileDialog(owner) {}

protected:
    QString DefaultTitle() const override { return QStringLiteral("Open"); }
    QString OkCaption() const override { return QStringLiteral("&Open"); }
    QString ClassName() const override { return QStringLiteral("TFcOpenDialog"); }
};

class TFcSaveDialog : public TFcFileDialog {
    Q_OBJECT
public:
    explicit TFcSaveDialog(QObject* owner = nullptr) : TFcFileDialog(owner) {}

protected:
    QString DefaultTitle() const override { return QStringLiteral("Save As"); }
    QString OkCaption() const override { return QStringLiteral("&Save"); }
    QString ClassName() const override { return QStringLiteral("TFcSaveDialog"); }
};

}  // namespace tw::controls::shell
