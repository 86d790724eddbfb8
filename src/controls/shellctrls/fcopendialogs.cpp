#include "controls/shellctrls/fcopendialogs.h"

#include "controls/foundation/fcreginifile.h"
#include "controls/foundation/fcwaitcursor.h"
#include "controls/shellctrls/fcshellopensave.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

namespace tw::controls::shell {

TFcFileDialog::TFcFileDialog(QObject* owner) : QObject(owner) {}

TFcFileDialog::~TFcFileDialog() = default;

bool TFcFileDialog::Execute()
{
    if (executing_)
        throw EFcError((ClassName() + QStringLiteral(" already executing")).toStdString());
    executing_ = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{executing_};
    return DoExecute();
}

bool TFcFileDialog::DoExecute()
{
    if (form_)
        throw EFcError(QStringLiteral("%1 already executing").arg(objectName()).toStdString());
    std::unique_ptr<TFcShellOpenSaveForm> form;
    {
        const TFcWaitCursor hourglass;
        form = std::make_unique<TFcShellOpenSaveForm>(ParentWindow());
        InitForm(*form);
        form_ = form.get();
        if (OnInitialized)
            OnInitialized(this);
    }
    struct Forget {
        QPointer<TFcShellOpenSaveForm>& form;
        ~Forget() { form = nullptr; }
    } forget{form_};
    const int result = RunModal ? RunModal(*form) : form->exec();
    SaveFormSettings(*form);
    return result == QDialog::Accepted;
}

QWidget* TFcFileDialog::ParentWindow() const
{
    auto* widget = qobject_cast<QWidget*>(parent());
    return widget ? widget->window() : nullptr;
}

void TFcFileDialog::InitForm(TFcShellOpenSaveForm& form)
{
    form.SetOnAddListItem(onAddListItem_);
    form.SetOnAddTreeItem(onAddTreeItem_);
    form.OnFormShow = OnFormShow;
    form.OnFormClose = OnFormClose;
    form.OnTypeChanged = OnTypeChanged;
    form.OnFolderChanged = OnFolderChanged;
    form.OnSelectionChanged = OnSelectionChanged;
    form.OnHelp = OnHelp;
    form.SetInitialDir(InitialDir);
    form.SetFilename(GetFilename());
    form.SetDefaultExt(DefaultExt);
    form.SetOptions(options_);
    if (FormWidth > 0 || FormHeight > 0)
        form.resize(FormWidth > 0 ? FormWidth : form.width(), FormHeight > 0 ? FormHeight : form.height());
    if (FormWindowState == wsMaximized)
        form.setWindowState(Qt::WindowMaximized);
    else if (FormWindowState == wsMinimized)
        form.setWindowState(Qt::WindowMinimized);
    form.SetFilter(filter_);
    form.SetFilterIndex(filterIndex_);
    form.SetFormSplitterPos(formSplitterPos_);
    form.SetLookInCaption(QStringLiteral("Look &in:"));
    form.SetFilesOfTypeCaption(QStringLiteral("Files of &type:"));
    form.SetHelpContext(HelpContext);
    form.setWindowTitle(Title.isEmpty() ? DefaultTitle() : Title);
    form.OpenBtn()->setText(OkCaption());
}

void TFcFileDialog::SaveFormSettings(TFcShellOpenSaveForm& form)
{
    options_ = form.Options();
    files_ = form.GetFiles();
    // The restored size, even when the window was closed maximised.
    const QRect normal = form.normalGeometry().isValid() ? form.normalGeometry() : form.geometry();
    FormWidth = normal.width();
    FormHeight = normal.height();
    const Qt::WindowStates state = form.windowState();
    FormWindowState = (state & Qt::WindowMaximized) ? wsMaximized
                      : (state & Qt::WindowMinimized) ? wsMinimized
                                                      : wsNormal;
    filterIndex_ = form.GetFilterIndex();
    formSplitterPos_ = form.GetFormSplitterPos();
}

void TFcFileDialog::ReadStateFromStream(const QByteArray& bytes)
{
    FileDialogState state;
    ReadDialogState(bytes, state);
    FormWidth = state.FormWidth;
    FormHeight = state.FormHeight;
    FormWindowState = state.FormWindowState;
    if (state.ShowTree)
        options_ |= osoShowTree;
    else
        options_ &= ~osoShowTree;
    formSplitterPos_ = state.FormSplitterPos;
}

QByteArray TFcFileDialog::WriteStateToStream() const
{
    FileDialogState state;
    state.FormWidth = FormWidth;
    state.FormHeight = FormHeight;
    state.FormWindowState = FormWindowState;
    state.ShowTree = options_ & osoShowTree;
    state.FormSplitterPos = formSplitterPos_;
    return WriteDialogState(state);
}

void TFcFileDialog::ReadStateFromRegistry(QSettings& settings, const QString& keyPath, const QString& valueName)
{
    QByteArray bytes;
    if (ReadDialogStateFromSettings(settings, keyPath, valueName, bytes))
        ReadStateFromStream(bytes);
}

void TFcFileDialog::WriteStateToRegistry(QSettings& settings, const QString& keyPath,
                                         const QString& valueName) const
{
    WriteDialogStateToSettings(settings, keyPath, valueName, WriteStateToStream());
}

void TFcFileDialog::SetOptions(TFcOpenSaveOptions value)
{
    options_ = value;
    if (form_)
        form_->SetOptions(value);
}

void TFcFileDialog::SetFilter(const QString& value)
{
    filter_ = value;
    if (form_)
        form_->SetFilter(value);
}

int TFcFileDialog::GetFilterIndex() const
{
    return form_ ? form_->GetFilterIndex() : filterIndex_;
}

void TFcFileDialog::SetFilterIndex(int value)
{
    filterIndex_ = value;
    if (form_)
        form_->SetFilterIndex(value);
}

int TFcFileDialog::FormSplitterPos() const
{
    return form_ ? form_->GetFormSplitterPos() : formSplitterPos_;
}

void TFcFileDialog::SetFormSplitterPos(int value)
{
    formSplitterPos_ = value;
    if (form_)
        form_->SetFormSplitterPos(value);
}

void TFcFileDialog::SetOnAddListItem(TFcShAddItemEvent handler)
{
    onAddListItem_ = std::move(handler);
    if (form_)
        form_->SetOnAddListItem(onAddListItem_);
}

void TFcFileDialog::SetOnAddTreeItem(TFcShAddItemEvent handler)
{
    onAddTreeItem_ = std::move(handler);
    if (form_)
        form_->SetOnAddTreeItem(onAddTreeItem_);
}

QString TFcFileDialog::GetFilename() const
{
    if (form_)
        return form_->GetFilename();
    return files_.isEmpty() ? QString() : files_.front();
}

void TFcFileDialog::SetFilename(const QString& value)
{
    files_.clear();
    files_ << value;
    if (form_)
        form_->SetFilename(value);
}

}  // namespace tw::controls::shell
