#include "reports/email/sendemailform.h"

#include "controls/base/fccontrol.h"
#include "controls/base/fcformkeys.h"
#include "controls/data/fcdbedit.h"
#include "controls/data/fctabledataset.h"
#include "controls/edits/fconeline.h"
#include "controls/foundation/fcplacement.h"
#include "ui_sendemailform.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>

#include <utility>

namespace tw::email {

namespace {

// The hints the help level switches on and off, as designed.
const char* const kHintProperty = "designedHint";

}  // namespace

TSendEmail::TSendEmail(std::function<MailSettings()> settings, SendEmailLogic::EngineFactory engines,
                       QWidget* parent)
    // A window of the main window's own: above it, but under every window
    // opened later (the setup dialog, the questions of the Utilities tab),
    // which staying on top of everything hid. A dialog to the window system:
    // only a dialog is told to an X server as belonging to another window.
    : QWidget(parent, Qt::Dialog),
      ui(std::make_unique<Ui::TSendEmail>())
{
    ui->setupUi(this);
    controls::KeepOneLineEdits(this);
    controls::TFcFormKeys::Install(this);
    controls::NotifyLoaded(this);
    ui->ToList->installEventFilter(this);
    // The state in a right-aligned panel, the server or result beside it.
    auto* label = ui->StatusBar->AddPane(150);
    label->setObjectName(QStringLiteral("StatusPanel0"));
    label->SetAlignment(controls::taRightJustify);
    ui->StatusBar->AddPane(0)->setObjectName(QStringLiteral("StatusPanel1"));
    ui->StatusBar->SetShowSizeGrip(false);
    for (QWidget* w : {static_cast<QWidget*>(ui->RecipientsPanel), static_cast<QWidget*>(ui->AddName),
                       static_cast<QWidget*>(ui->ToList), static_cast<QWidget*>(ui->Subject),
                       static_cast<QWidget*>(ui->Memo), static_cast<QWidget*>(ui->ClearRecips)})
        w->setProperty(kHintProperty, w->toolTip());

    logic_ = std::make_unique<SendEmailLogic>(*this, std::move(settings), std::move(engines));
    connect(ui->SendEMailAttachment, &controls::TFcControl::clicked, this,
            [this] { logic_->SendEMailAttachmentClick(); });
    // A change of state by any means (mouse, key, screen reader) fills the list.
    connect(ui->FirstRecipient, &controls::TFcControl::clicked, this, [this] { logic_->FillRecipients(); });
    connect(ui->SecondRecipient, &controls::TFcControl::clicked, this, [this] { logic_->FillRecipients(); });
    connect(ui->AddName, &controls::TFcControl::clicked, this, [this] {
        logic_->AddNameClick();
        ui->ToList->SetItemIndex(ui->ToList->Count() - 1);
    });
    connect(ui->ClearRecips, &controls::TFcControl::clicked, this, [this] { logic_->ClearRecipsClick(); });
    connect(ui->Help, &controls::TFcControl::clicked, this, [this] {
        if (help_)
            help_();
    });
}

TSendEmail::~TSendEmail()
{
    // The owner may be half gone by now: nothing is handed back to it.
    keepPosition_ = nullptr;
    help_ = nullptr;
    logic_->FormClose();
    logic_->WaitForWorker();
}

void TSendEmail::SetContactsSource(std::function<CustomerContacts()> source)
{
    logic_->SetContactsSource(std::move(source));
}

void TSendEmail::BindContacts(db::Table& customers)
{
    customers_ = std::make_unique<controls::TTableDataSet>(customers);
    customerSource_ = std::make_unique<controls::TDataSource>();
    customerSource_->SetDataSet(customers_.get());
    const std::pair<controls::TFcDBEdit*, const char*> edits[] = {{ui->FirstName, "CONTACT1"},
                                                                   {ui->FirstEMail, "EMAIL1"},
                                                                   {ui->SecondName, "CONTACT2"},
                                                                   {ui->SecondEMail, "EMAIL2"}};
    for (const auto& [edit, field] : edits) {
        edit->SetDataSource(customerSource_.get());
        edit->SetDataField(QLatin1String(field));
        edit->SetReadOnly(true);
    }
}

void TSendEmail::SetScheduleReport(ScheduleReportSource source)
{
    logic_->SetScheduleReport(std::move(source));
}

void TSendEmail::Open(int helpLevel, SendEmailLogic::Mode mode, double spanDays, double gridInterval,
                      double gridCount, double chartStart, double chartEnd, const QString& messageText)
{
    if (!logic_->IsOpen())
        controls::PlaceWindow(*this, QPoint(left_, top_));
    logic_->Open(helpLevel, mode, ReportPeriod{spanDays, gridInterval, gridCount, chartStart, chartEnd},
                 messageText);
}

QStringList TSendEmail::ToList() const
{
    return ui->ToList->GetItems().Strings();
}

void TSendEmail::SetToList(const QStringList& addresses)
{
    ui->ToList->clear();
    for (const QString& a : addresses)
        ui->ToList->Add(a);
}

bool TSendEmail::FirstRecipientChecked() const
{
    return ui->FirstRecipient->Checked();
}
bool TSendEmail::SecondRecipientChecked() const
{
    return ui->SecondRecipient->Checked();
}

void TSendEmail::SetRecipientChecks(bool first, bool second)
{
    // The logic sets them while it fills the list: no click of their own.
    ui->FirstRecipient->InitState(first ? controls::cbChecked : controls::cbUnchecked);
    ui->SecondRecipient->InitState(second ? controls::cbChecked : controls::cbUnchecked);
}

void TSendEmail::ShowContacts(const CustomerContacts& customer)
{
    // Bound edits follow the customers table themselves.
    if (customerSource_)
        return;
    ui->FirstName->setText(customer.Contact1);
    ui->FirstEMail->setText(customer.Email1);
    ui->SecondName->setText(customer.Contact2);
    ui->SecondEMail->setText(customer.Email2);
}

QString TSendEmail::Subject() const
{
    return ui->Subject->text();
}
void TSendEmail::SetSubject(const QString& text)
{
    ui->Subject->setText(text);
}

QStringList TSendEmail::MemoLines() const
{
    return ui->Memo->toPlainText().split(u'\n');
}

void TSendEmail::SetMemo(const QString& text)
{
    ui->Memo->setPlainText(text);
}
QString TSendEmail::AttachmentList() const
{
    return ui->AttachmentList->text();
}
void TSendEmail::SetAttachmentList(const QString& path)
{
    ui->AttachmentList->setText(path);
}

void TSendEmail::SetAttachmentEnabled(bool enabled)
{
    ui->Label1->setEnabled(enabled);
    ui->AttachmentList->setEnabled(enabled);
}

void TSendEmail::SetHintsShown(bool shown)
{
    for (QWidget* w : findChildren<QWidget*>()) {
        const QVariant hint = w->property(kHintProperty);
        if (hint.isValid())
            w->setToolTip(shown ? hint.toString() : QString());
    }
}

void TSendEmail::SetEmailStatus(const QString& label, const QString& value)
{
    ui->StatusBar->SetPanelText(0, label);
    ui->StatusBar->SetPanelText(1, value);
    ui->StatusBar->Pane(1)->setToolTip(value);
    ui->StatusBar->WidenWindowForLastPane();
}

QString TSendEmail::StatusLabel() const
{
    return ui->StatusBar->PanelText(0);
}
QString TSendEmail::StatusValue() const
{
    return ui->StatusBar->PanelText(1);
}

void TSendEmail::SetBusy(bool busy)
{
    // Qt hands the keys of a field turned off to the next one on, and Help
    // is the only one left on: the next Return or Space would open it. The
    // wait over, the keys go back where they were, or to the window's first
    // field when the window opened during the wait.
    if (busy && !busy_)
        focusBeforeBusy_ = focusWidget();
    busy_ = busy;
    for (QWidget* w : {static_cast<QWidget*>(ui->SendEMailAttachment), static_cast<QWidget*>(ui->AddName),
                       static_cast<QWidget*>(ui->ClearRecips), static_cast<QWidget*>(ui->RecipientsPanel),
                       static_cast<QWidget*>(ui->ToList), static_cast<QWidget*>(ui->Subject),
                       static_cast<QWidget*>(ui->Memo)})
        w->setEnabled(!busy);
    if (busy) {
        setCursor(Qt::BusyCursor);
        return;
    }
    unsetCursor();
    QWidget* back = std::exchange(focusBeforeBusy_, nullptr);
    if (focusWidget() != nullptr && focusWidget() != ui->Help)
        return;
    if (back && back != ui->Help && back->isEnabled() && back->isVisibleTo(this))
        back->setFocus(Qt::OtherFocusReason);
    else
        focusNextChild();  // Help is the last in the tab order: the next one is the first field
}

// A window manager keeps a window over the one it belongs to, in that one's
// layer: opened from the print dialog, which stays on top, the e-mail window
// belonging to the main window would come up under the dialog. It belongs to
// the window it is opened from for as long as it shows. That is told to the
// desktop as the window appears, so a window already showing for another
// appears again.
void TSendEmail::ShowAboveOpener()
{
    QWidget* opener = opener_ ? opener_->window() : parentWidget() ? parentWidget()->window() : nullptr;
    QWindow* owner = opener ? opener->windowHandle() : nullptr;
    winId();
    if (owner && windowHandle()->transientParent() != owner) {
        if (isVisible())
            hide();
        windowHandle()->setTransientParent(owner);
    }
    show();
    // Where it was left, but whole on the screen, at the size it is shown
    // at: from (400, 300) a laptop's screen cut off its Send E-Mail button.
    move(controls::OnWorkArea(pos(), frameGeometry().size()));
    raise();
}

void TSendEmail::ShowWindow()
{
    ShowAboveOpener();
}

void TSendEmail::RestoreWindow()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    ShowAboveOpener();
}

void TSendEmail::HideWindow()
{
    const QPoint kept = controls::KeptPlace(*this);
    left_ = kept.x();
    top_ = kept.y();
    if (keepPosition_)
        keepPosition_(left_, top_);
    if (!hidingFromLogic_) {
        hidingFromLogic_ = true;
        hide();
        hidingFromLogic_ = false;
    }
}

void TSendEmail::keyPressEvent(QKeyEvent* event)
{
    // The window has no Close button of its own; Escape that no field took closes it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TSendEmail::eventFilter(QObject* watched, QEvent* event)
{
    // The recipient list would take Escape to clear its selection, and the
    // window could not be left from there (its in-place editor keeps Escape).
    if (watched == ui->ToList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TSendEmail::closeEvent(QCloseEvent* event)
{
    hidingFromLogic_ = true;
    logic_->FormClose();
    hidingFromLogic_ = false;
    event->accept();
}

}  // namespace tw::email
