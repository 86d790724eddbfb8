/*
 * A stay-on-top password dialog that accepts when the typed entry matches the password from the
 * source given to SetStoredPasswordSource. When no source is set, the entry is compared with an
 * empty string. Each showing the program makes clears the entry, focuses it and resets the try
 * count. Ok and Return both check the entry, and Cancel rejects.
 */
#include "app/password.h"

#include "controls/base/fccontrol.h"
#include "controls/base/fcformkeys.h"
#include "controls/edits/fconeline.h"
#include "data/layouts/namefit.h"
#include "session/appservices.h"
#include "settings/setuppassword.h"
#include "ui_password.h"

#include <QLineEdit>
#include <QShowEvent>


namespace tw::app {

namespace {

// The number of wrong tries allowed in one showing. Tries one to three each show an error box. The
// fourth wrong try rejects the dialog with no box.
constexpr int kTriesPerShowing = 4;

}  // namespace

TPassword::TPassword(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint
                  | Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TPassword>())
{
    ui->setupUi(this);
    controls::KeepOneLineEdits(this);
    // A password longer than the stored one matches none.
    controls::HoldStoredWidth(ui->PasswordEntry, data::CharFieldWidth("params.dbf", "PASSWORD"));
    controls::TFcFormKeys::Install(this);
    controls::NotifyLoaded(this);
    connect(ui->Ok, &controls::TFcControl::clicked, this, &TPassword::OkClick);
    connect(ui->Cancel, &controls::TFcControl::clicked, this, &TPassword::CancelClick);
    connect(ui->PasswordEntry, &QLineEdit::returnPressed, this, &TPassword::PasswordEntryKeyPress);
}

TPassword::~TPassword() = default;

void TPassword::SetStoredPasswordSource(std::function<std::string()> source)
{
    storedPassword_ = std::move(source);
}

QLineEdit* TPassword::PasswordEntry() const
{
    return ui->PasswordEntry;
}

void TPassword::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as a restore from minimised, keeps the typed text and the try count
    // already used.
    if (!event->spontaneous())
        FormShow();
}

void TPassword::FormShow()
{
    ui->PasswordEntry->clear();
    ui->PasswordEntry->setFocus();
    tryCount_ = 0;
}

void TPassword::PasswordEntryKeyPress()
{
    // Return in the entry runs the same check as Ok.
    OkClick();
}

void TPassword::OkClick()
{
    // Compared in stored form: the letter swap is not its own inverse for
    // every character, so swapping the field back could never match those.
    if (settings::PasswordMatches(ui->PasswordEntry->text(), storedPassword_ ? storedPassword_() : "")) {
        accept();
        return;
    }
    if (++tryCount_ >= kTriesPerShowing) {
        reject();
        return;
    }
    ShowMessageBox(this, QStringLiteral("Invalid password-- try again"), QStringLiteral("Error"),
                   MessageIcon::Stop, MessageModality::Window);
}

void TPassword::CancelClick()
{
    reject();
}

}  // namespace tw::app
