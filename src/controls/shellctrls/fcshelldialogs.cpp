/*
 * Implements the dialog components. Execute blocks re-entry with a flag cleared on any exit, then
 * the folder dialog's DoExecute creates its form under a wait cursor, copies settings and events
 * in, and exposes the form through form_ while it runs. It runs the form through ShowModal or
 * exec, then copies the size, window state and, on OK, the chosen folder back. The saved state
 * travels as bytes through a QBuffer, either to a caller's stream or to one settings value.
 */
#include "controls/shellctrls/fcshelldialogs.h"

#include "controls/foundation/fcwaitcursor.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QMetaObject>
#include <QSettings>

#include <memory>
#include <stdexcept>

namespace tw::controls::shell {

namespace {

// Clears a flag on every way out, an exception too.
class FlagScope {
public:
    // Sets the flag on construction and clears it in the destructor, which also runs during stack
    // unwinding.
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

// --- TFcShellDialog -------------------------------------------------------------

TFcShellDialog::TFcShellDialog(QObject* parent) : QObject(parent) {}

TFcShellDialog::~TFcShellDialog() = default;

QString TFcShellDialog::ClassName() const
{
    const QString name = QString::fromLatin1(metaObject()->className());
    // Example: "tw::controls::shell::TFcSelectFolderDialog" gives "TFcSelectFolderDialog"; a name
    // without ':' gives index -1, plus 1 is 0, so the whole name.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

bool TFcShellDialog::Execute()
{
    // The modal run spins an event loop, so code it triggers can call Execute again; that call
    // throws before touching the form.
    if (executing_)
        throw std::runtime_error((ClassName() + QStringLiteral(" already executing")).toStdString());
    FlagScope running(executing_);
    return DoExecute();
}

void TFcShellDialog::DoInitialized()
{
    if (OnInitialized)
        OnInitialized(this);
}

int TFcShellDialog::RunModal(QDialog& form)
{
    return ShowModal ? ShowModal(form) : form.exec();
}

void TFcShellDialog::ApplyFormPlacement(QWidget& form) const
{
    // Width and height are applied separately, so a stored 0 keeps the form's own size in that
    // direction.
    if (state_.FormWidth > 0)
        form.resize(state_.FormWidth, form.height());
    if (state_.FormHeight > 0)
        form.resize(form.width(), state_.FormHeight);
    switch (state_.FormWindowState) {
    case wsMaximized: form.setWindowState(Qt::WindowMaximized); break;
    case wsMinimized: form.setWindowState(Qt::WindowMinimized); break;
    case wsNormal: form.setWindowState(Qt::WindowNoState); break;
    }
}

// While maximised, minimised or full screen, geometry() is the current size, so the valid normal
// geometry is saved instead. Full screen alone is saved as wsNormal, and minimised wins over
// maximised.
void TFcShellDialog::SaveFormPlacement(const QWidget& form)
{
    const Qt::WindowStates states = form.windowState();
    QRect restored = form.geometry();
    if (states & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
        if (form.normalGeometry().isValid())
            restored = form.normalGeometry();
    }
    state_.FormWidth = restored.width();
    state_.FormHeight = restored.height();
    state_.FormWindowState = (states & Qt::WindowMinimized) ? wsMinimized
        : (states & Qt::WindowMaximized)                    ? wsMaximized
                                                            : wsNormal;
}

void TFcShellDialog::ReadStateFromStream(QIODevice& stream)
{
    ReadDialogState(stream, state_);
}

void TFcShellDialog::WriteStateToStream(QIODevice& stream)
{
    WriteDialogState(stream, state_);
}

// With no stored value it returns false before anything is read.
bool TFcShellDialog::ReadStateFromRegistry(QSettings& settings, const QString& keyPath,
                                           const QString& valueName)
{
    QByteArray data;
    if (!ReadStateValue(settings, keyPath, valueName, data))
        return false;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    ReadStateFromStream(buffer);
    return true;
}

void TFcShellDialog::WriteStateToRegistry(QSettings& settings, const QString& keyPath,
                                          const QString& valueName)
{
    // The state is serialised in memory first so that settings receives a single value.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    WriteStateToStream(buffer);
    WriteStateValue(settings, keyPath, valueName, data);
}

// --- TFcCustomSelectFolderDialog --------------------------------------------------

TFcCustomSelectFolderDialog::TFcCustomSelectFolderDialog(QObject* parent) : TFcShellDialog(parent) {}

TFcCustomSelectFolderDialog::~TFcCustomSelectFolderDialog() = default;

// status_ is kept so a form created later receives it in InitForm.
void TFcCustomSelectFolderDialog::SetStatus(const QString& value)
{
    status_ = value;
    if (form_)
        form_->SetStatus(value);
}

bool TFcCustomSelectFolderDialog::OkEnabled() const
{
    if (!form_)
        throw std::runtime_error("TFcSelectFolderDialog form not active");
    return form_->GetOkEnabled();
}

void TFcCustomSelectFolderDialog::SetOkEnabled(bool value)
{
    if (!form_)
        throw std::runtime_error("TFcSelectFolderDialog form not active");
    form_->SetOkEnabled(value);
}

TFcSelectFolderForm* TFcCustomSelectFolderDialog::CreateForm()
{
    return new TFcSelectFolderForm(QApplication::activeWindow());
}

bool TFcCustomSelectFolderDialog::DoExecute()
{
    if (form_)
        throw std::runtime_error("TFcSelectFolderDialog form already active");
    std::unique_ptr<TFcSelectFolderForm> form;
    {
        // The wait cursor covers only creation and setup and ends before the modal run.
        TFcWaitCursor wait;
        form.reset(CreateForm());
        InitForm(*form);
        // form_ is set before DoInitialized so OnInitialized can use Form() and OkEnabled.
        form_ = form.get();
        DoInitialized();
    }
    // Declared after form, so it is destroyed first: form_ is null before the form is deleted, on
    // every exit.
    struct Forget {
        QPointer<TFcSelectFolderForm>& form;
        ~Forget() { form = nullptr; }
    } forget{form_};
    const bool accepted = RunModal(*form) == QDialog::Accepted;
    // The placement is saved even on Cancel; the folder only on OK.
    SaveFormSettings(*form, accepted);
    return accepted;
}

void TFcCustomSelectFolderDialog::InitForm(TFcSelectFolderForm& form)
{
    // The handlers are copied now, so later changes to the dialog's members do not reach this
    // form.
    form.ShellTree()->OnAddItem = OnAddItem;
    form.OnSelChange = OnSelChange;
    form.OnFormShow = OnFormShow;
    form.OnFormClose = OnFormClose;
    if (!status_.isEmpty())
        form.SetStatus(status_);
    ApplyFormPlacement(form);
    form.SetOptions(Options());
    form.setWindowTitle(Title().isEmpty() ? QStringLiteral("Browse for Folder") : Title());
    // The tree points at the dialog's own locators, which outlive the form because DoExecute
    // deletes it.
    form.ShellTree()->SetBaseFolder(&baseFolder_);
    form.ShellTree()->SetSelectedFolder(&selectedFolder_);
}

void TFcCustomSelectFolderDialog::SaveFormSettings(TFcSelectFolderForm& form, bool accepted)
{
    SaveFormPlacement(form);
    if (accepted)
        selectedFolder_.Assign(form.ShellTree()->SelectedFolder());
}

}  // namespace tw::controls::shell
