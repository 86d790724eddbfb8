/*
 * Runs the open/save dialog as a fresh TFcShellOpenSaveForm for each DoExecute and carries its
 * settings between runs. While no form exists, the settings live in the dialog's fields. InitForm
 * copies them in, the modal run follows, and SaveFormSettings copies options, files, placement,
 * filter index and splitter position back. form_ is set only during a run, so during a run setters
 * forward to the live form and getters prefer its values.
 */
#include "controls/shellctrls/fcopendialogs.h"

#include "controls/foundation/fcwaitcursor.h"
#include "controls/shellctrls/fcshellopensave.h"

#include <QLabel>
#include <QPushButton>

#include <QIODevice>

#include <memory>
#include <stdexcept>
#include <string>

namespace tw::controls::shell {

TFcFileDialog::TFcFileDialog(QObject* owner) : TFcShellDialog(owner) {}

TFcFileDialog::~TFcFileDialog() = default;

bool TFcFileDialog::DoExecute()
{
    // A form_ that is still set means a run is in progress, so a nested call throws rather than
    // open a second form.
    if (form_)
        throw std::runtime_error(QStringLiteral("%1 already executing").arg(objectName()).toStdString());
    std::unique_ptr<TFcShellOpenSaveForm> form;
    {
        // The wait cursor covers building and initialising the form, not the modal run.
        const TFcWaitCursor hourglass;
        form = std::make_unique<TFcShellOpenSaveForm>(ParentWindow());
        InitForm(*form);
        form_ = form.get();
        DoInitialized();
    }
    // Forget clears form_ on every exit, including exceptions from RunModal or SaveFormSettings.
    // It is declared after form, so it is destroyed first and form_ is null before the form is
    // deleted.
    struct Forget {
        QPointer<TFcShellOpenSaveForm>& form;
        ~Forget() { form = nullptr; }
    } forget{form_};
    const int result = RunModal(*form);
    // Settings are taken back whether the user accepted or cancelled.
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
    // These handlers are copied once per run; unlike the add-item handlers, changing them during a
    // run does not reach the form.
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
    ApplyFormPlacement(form);
    form.SetFilter(filter_);
    form.SetFilterIndex(filterIndex_);
    form.SetFormSplitterPos(formSplitterPos_);
    form.SetLookInCaption(QStringLiteral("Look &in:"));
    form.SetFilesOfTypeCaption(QStringLiteral("Files of &type:"));
    form.SetHelpContext(HelpContext);
    // An empty Title uses DefaultTitle.
    form.setWindowTitle(Title().isEmpty() ? DefaultTitle() : Title());
    form.OpenBtn()->setText(OkCaption());
}

void TFcFileDialog::SaveFormSettings(TFcShellOpenSaveForm& form)
{
    options_ = form.Options();
    files_ = form.GetFiles();
    SaveFormPlacement(form);
    filterIndex_ = form.GetFilterIndex();
    formSplitterPos_ = form.GetFormSplitterPos();
}

void TFcFileDialog::ReadStateFromStream(QIODevice& stream)
{
    // All 14 bytes or nothing: a short stream leaves every setting as it was.
    if (stream.bytesAvailable() < kFileDialogStateSize)
        throw std::runtime_error("The open dialog's state needs " + std::to_string(kFileDialogStateSize)
                                 + " bytes");
    // The size check comes before the base class reads anything. Of the options, only osoShowTree
    // is replaced from the stream, and the rest are kept.
    TFcShellDialog::ReadStateFromStream(stream);
    TFcFileDialogState state;
    ReadFileDialogState(stream, state);
    if (state.ShowTree)
        options_ |= osoShowTree;
    else
        options_ &= ~osoShowTree;
    formSplitterPos_ = state.FormSplitterPos;
}

void TFcFileDialog::WriteStateToStream(QIODevice& stream)
{
    // Writes in the order ReadStateFromStream reads: the base state first, then the file-dialog
    // state.
    TFcShellDialog::WriteStateToStream(stream);
    TFcFileDialogState state;
    state.ShowTree = options_ & osoShowTree;
    state.FormSplitterPos = formSplitterPos_;
    WriteFileDialogState(stream, state);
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
    // With no form, this is the first of the last run's files, or empty when there were none.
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
