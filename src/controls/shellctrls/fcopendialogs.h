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
// The size, state, tree and splitter position travel as 14 bytes (see
// fcdialogstate.h) that a caller may keep in its settings; the dialogs store
// nothing by themselves. Execute, the size and the settings value come from
// TFcShellDialog.

#include "controls/shell/fcopensavelogic.h"
#include "controls/shellctrls/fcshelldialogs.h"
#include "controls/shellctrls/fcshellopensave.h"
#include "controls/shellctrls/fcshelltree.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QIODevice;
class QWidget;

namespace tw::controls::shell {

class TFcFileDialog : public TFcShellDialog {
    Q_OBJECT
public:
    explicit TFcFileDialog(QObject* owner = nullptr);
    ~TFcFileDialog() override;

    // The base's 9 bytes, then the tree byte and the splitter position: 14
    // in all. A stream shorter than that throws and changes nothing.
    void ReadStateFromStream(QIODevice& stream) override;
    void WriteStateToStream(QIODevice& stream) override;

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

protected:
    bool DoExecute() override;
    virtual QString DefaultTitle() const = 0;
    virtual QString OkCaption() const = 0;
    virtual void InitForm(TFcShellOpenSaveForm& form);
    virtual void SaveFormSettings(TFcShellOpenSaveForm& form);

private:
    QWidget* ParentWindow() const;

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
};

class TFcSaveDialog : public TFcFileDialog {
    Q_OBJECT
public:
    explicit TFcSaveDialog(QObject* owner = nullptr) : TFcFileDialog(owner) {}

protected:
    QString DefaultTitle() const override { return QStringLiteral("Save As"); }
    QString OkCaption() const override { return QStringLiteral("&Save"); }
};

}  // namespace tw::controls::shell
