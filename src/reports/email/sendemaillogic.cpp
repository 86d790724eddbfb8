/*
 * Drives the e-mail window through the SendEmailControls interface: Open reads the settings, fills
 * the fields and recipients, and either probes the user's mail program or attaches and connects an
 * SMTP engine. Sending first builds the schedule PDF in ScheduleReport mode, checks every address,
 * then hands the message to SMTP or to the mail program. Each slow step goes through
 * RunInBackground onto one worker thread, and its result comes back on this object's thread. There
 * it updates the connection flags and the status texts. FormClose releases the SMTP engine and
 * hides the window, so the next Open starts over.
 */
#include "reports/email/sendemaillogic.h"

#include <QFile>
#include <QMetaObject>

#include <exception>

#include "controls/mail/fcdesktopmail.h"
#include "controls/mail/fcsendmessage.h"
#include "platform/mail/mailtexts.h"

namespace tw::email {

namespace {

// Used when the settings leave the port at 0.
constexpr int kDefaultSmtpPort = 25;

QString Enclosed(const QString& address)
{
    return u'<' + address.trimmed() + u'>';
}

}  // namespace

// The whole text is one element, not split into lines.
QStringList MessageList(const QString& messageText)
{
    return QStringList{messageText};
}

// Both recipient checks start unchecked, before any Open.
SendEmailLogic::SendEmailLogic(SendEmailControls& controls, std::function<MailSettings()> settings,
                               EngineFactory engines)
    : controls_(controls),
      readSettings_(std::move(settings)),
      engines_(std::move(engines))
{
    // One worker, so that connect, send and release keep their order.
    worker_.setMaxThreadCount(1);
    // The single thread never expires, so every step runs on the same thread for this object's
    // life.
    worker_.setExpiryTimeout(-1);
    controls_.SetRecipientChecks(false, false);
}

SendEmailLogic::~SendEmailLogic()
{
    // The worker's tasks use this object to post their results back, so none may outlive it.
    worker_.waitForDone();
}

void SendEmailLogic::WaitForWorker()
{
    worker_.waitForDone();
}

QString SendEmailLogic::AttachmentPath() const
{
    // Empty until SetAttachmentName has made the private folder.
    return folder_ ? folder_->FilePath(kAttachmentName) : QString();
}

void SendEmailLogic::RunInBackground(std::function<QString()> work, std::function<void(const QString&)> done)
{
    // pending_ counts steps not yet finished: busy goes on only at 0 to 1 and off only at 1 to 0.
    // Attach then connect gives 1, 2, and the window stays busy until the connect's result is in.
    if (++pending_ == 1)
        controls_.SetBusy(true);
    worker_.start([this, work = std::move(work), done = std::move(done)] {
        // Runs on the worker thread. An empty result means success, anything else is the text to
        // show, and done then gets it on this object's thread through the queued call.
        QString result = work();
        QMetaObject::invokeMethod(
            this,
            [this, done, result] {
                if (done)
                    done(result);
                if (--pending_ == 0)
                    controls_.SetBusy(false);
                emit stepFinished();
            },
            Qt::QueuedConnection);
    });
}

void SendEmailLogic::Open(int helpLevel, Mode mode, const ReportPeriod& period, const QString& messageText)
{
    // A second Open while open only brings the window back; the mode, period and message passed
    // are ignored.
    if (open_) {
        controls_.RestoreWindow();
        return;
    }
    // Settings are read again at every opening, so changes made in Setup apply to the next one.
    settings_ = readSettings_ ? readSettings_() : MailSettings{};
    if (settings_.SmtpPort == 0)
        settings_.SmtpPort = kDefaultSmtpPort;
    open_ = true;
    mode_ = mode;
    period_ = period;
    // Tooltips show only at help level 0.
    controls_.SetHintsShown(helpLevel == 0);

    if (mode_ == CustomerMessage) {
        controls_.SetAttachmentEnabled(false);
        controls_.SetSubject(messageText);
    } else {
        controls_.SetAttachmentEnabled(true);
        controls_.SetSubject(report_ ? report_->Title : QString());
    }

    const CustomerContacts customer = contacts_ ? contacts_() : CustomerContacts{};
    controls_.ShowContacts(customer);
    // A report of every customer's tasks ("All active tasks") sent to the
    // customer who happened to be current would give them the others'
    // schedule: the user picks its recipients.
    const bool proposed = mode_ == CustomerMessage || !report_ || report_->OfCurrentCustomerOnly;
    // At most one check is set, and UseAlt picks the second contact. When no recipients are
    // proposed, both stay off and the list starts empty.
    controls_.SetRecipientChecks(proposed && !customer.UseAlt, proposed && customer.UseAlt);

    controls_.SetMemo(messageText);
    messageList_.clear();

    if (settings_.UseMailProgram) {
        // The desktop starts the user's mail program itself when the message
        // is handed over; what can be checked now is that the hand-off
        // program is there.
        controls::TFcDesktopMailProvider desktop(settings_.MailProgram);
        controls::TFcSendMessage sender(desktop);
        sender.Review = false;
        SetEmailStatus(QString(),
                       desktop.ResolvedProgram().isEmpty() ? QStringLiteral("Mail program not found")
                                                           : QStringLiteral("Mail program found"));
        // The probe is made once per run; when it succeeded, later openings skip it, and a failure
        // is tried again at the next opening.
        if (!mailProgramReady_) {
            try {
                sender.ClearLists();
                mailProgramReady_ = true;
            } catch (const controls::EMapiError&) {
                SetEmailStatus(QString(), QStringLiteral("Mail program interface failed"));
            }
        }
    } else {
        // The attach is queued before the connect below, and the single worker keeps that order.
        if (!attached_) {
            engine_ = engines_();
            attached_ = true;
            std::shared_ptr<mail::SmtpEngine> engine = engine_;
            RunInBackground([engine] { return engine->Attach() < 0 ? QStringLiteral("-") : QString(); }, {});
        }
        // A connection kept from before is reused; FormClose clears the flag.
        if (!connected_)
            SmtpConnect();
    }

    if (mode_ == CustomerMessage)
        controls_.SetAttachmentList(QString());
    else
        SetAttachmentName();
    // Last, because it reads the checks set above.
    FillRecipients();
    controls_.ShowWindow();
}

void SendEmailLogic::SmtpConnect()
{
    const QString sender = Enclosed(settings_.From);
    // A copy for the worker, which must not read members that the window's thread may change.
    const MailSettings s = settings_;
    // With no host, no step is queued and the status tells the user where to set one.
    if (s.Host.trimmed().isEmpty()) {
        connected_ = false;
        SetEmailStatus(QString::fromLatin1(kNoServerLabel), QString::fromLatin1(kNoServerText));
        return;
    }
    std::shared_ptr<mail::SmtpEngine> engine = engine_;
    SetEmailStatus(QStringLiteral("Connecting to server"), QString());
    RunInBackground(
        [engine, s, sender]() -> QString {
            // Each call runs only if the one before returned non-negative; without authentication,
            // rc starts at 0.
            int rc = s.UseAuthentication ? engine->SetAuthentication(s.UserId, s.Password) : 0;
            if (rc >= 0)
                rc = engine->SetPort(s.SmtpPort);
            if (rc >= 0)
                rc = engine->Connect(s.Host, sender, sender);
            return rc >= 0 ? QString() : engine->ErrorText(rc);
        },
        [this, host = s.Host](const QString& error) {
            // connected_ changes only here, on this object's thread, once the worker has answered.
            connected_ = error.isEmpty();
            if (connected_)
                SetEmailStatus(QStringLiteral("Connected to "), host);
            else
                SetEmailStatus(QStringLiteral("Connect failed "), error);
        });
}

// Rebuilds the list from the checks alone, so names added by hand are dropped; with both unchecked
// the list is emptied.
void SendEmailLogic::FillRecipients()
{
    if (!open_)
        return;
    const CustomerContacts customer = contacts_ ? contacts_() : CustomerContacts{};
    QStringList list;
    if (controls_.FirstRecipientChecked())
        list << customer.Email1;
    if (controls_.SecondRecipientChecked())
        list << customer.Email2;
    controls_.SetToList(list);
}

void SendEmailLogic::AddNameClick()
{
    // A placeholder is appended for the user to overwrite.
    controls_.SetToList(controls_.ToList() << kPlaceholderAddress);
}

void SendEmailLogic::ClearRecipsClick()
{
    controls_.SetToList({});
}

void SendEmailLogic::SetAttachmentName()
{
    if (!folder_)
        folder_ = std::make_unique<mail::PrivateFolder>();
    controls_.SetAttachmentList(AttachmentPath());
}

bool SendEmailLogic::MakeSchedulePdf()
{
    if (!report_ || !report_->Make) {
        SetEmailStatus(QStringLiteral("Send mail failed "), QStringLiteral("No report to attach"));
        return false;
    }
    // Only the Gantt image gets this status, before Make runs.
    if (report_->ChartType == 0)
        SetEmailStatus(QStringLiteral("Creating chart image"), QString());
    PdfOutcome pdf;
    try {
        pdf = report_->Make(period_);
    } catch (const std::exception& e) {
        SetEmailStatus(QStringLiteral("Send mail failed "), QString::fromLocal8Bit(e.what()));
        return false;
    }
    // An empty PDF means the report refused; without its own reason the status asks for landscape.
    if (pdf.Pdf.isEmpty()) {
        SetEmailStatus(pdf.Message.isEmpty() ? QStringLiteral("Use Landscape page format") : pdf.Message,
                       QString());
        return false;
    }
    // Makes sure the folder exists before the write.
    SetAttachmentName();
    QString error;
    if (!folder_->Write(kAttachmentName, pdf.Pdf, &error)) {
        SetEmailStatus(QStringLiteral("Send mail failed "), error);
        return false;
    }
    return true;
}

void SendEmailLogic::SendEMailAttachmentClick()
{
    // Ignores clicks while any step is still pending.
    if (IsBusy())
        return;
    // A customer message has no attachment, so no PDF is made.
    if (mode_ == ScheduleReport && !MakeSchedulePdf())
        return;
    const QString messageText = mail::MessageText(controls_.MemoLines());
    const QStringList recipients = controls_.ToList();
    if (!recipients.isEmpty())
        SmtpSend(messageText, recipients);
    else
        SetEmailStatus(QString(), QStringLiteral("No mailing address"));
}

void SendEmailLogic::SmtpSend(const QString& messageText, const QStringList& recipients)
{
    QStringList addresses;
    for (const QString& r : recipients) {
        // The first bad address stops the whole send with its error; nothing is queued.
        const mail::AddressCheck check = mail::CheckAddress(r);
        if (!check.Ok()) {
            SetEmailStatus(QStringLiteral("Send mail failed "), check.Error);
            return;
        }
        addresses << check.Address;
    }
    const QString to = mail::RecipientText(addresses);
    SetEmailStatus(QStringLiteral("Sending mail to "), to);
    if (settings_.UseMailProgram) {
        MailProgramSend(messageText, addresses);
        return;
    }
    if (!engine_) {
        SetEmailStatus(QStringLiteral("Send mail failed "), QStringLiteral("Mail engine not attached"));
        return;
    }
    std::shared_ptr<mail::SmtpEngine> engine = engine_;
    const QString subject = controls_.Subject().trimmed();
    const QString attachment = controls_.AttachmentList().trimmed();
    // Only the schedule PDF is removed, after the SMTP send, whether it succeeded or failed; the
    // mail program path keeps it.
    const bool removeAfterwards = mode_ == ScheduleReport;
    RunInBackground(
        [engine, to, subject, messageText, attachment]() -> QString {
            const int rc = engine->Send(to, QString(), QString(), subject, messageText, attachment);
            const QString error = rc >= 0 ? QString() : engine->ErrorText(rc);
            return error;
        },
        [this, attachment, removeAfterwards](const QString& error) {
            if (removeAfterwards && !attachment.isEmpty())
                QFile::remove(attachment);
            if (error.isEmpty())
                SetEmailStatus(QString(), QStringLiteral("Mail sent"));
            else
                SetEmailStatus(QStringLiteral("Send mail failed "), error);
        });
}

namespace {

// What the background send answers when the user cancelled.
// Two literals: a hex escape runs on through every hex digit, "ca" too.
constexpr const char* kUserCancelled = "\x01" "cancelled";

}  // namespace

void SendEmailLogic::MailProgramSend(const QString& messageText, const QStringList& recipients)
{
    if (!mailProgramReady_) {
        SetEmailStatus(QStringLiteral("Send mail failed "), QStringLiteral("Mail program interface failed"));
        return;
    }
    // Kept in the member too; it is cleared at every opening and closing.
    messageList_ = MessageList(messageText);
    const QString program = settings_.MailProgram;
    const QString subject = controls_.Subject().trimmed();
    const QStringList message = messageList_;
    QStringList attachments;
    // The mail program reads the file after the hand-off, so it stays until
    // the next PDF replaces it or the program ends.
    if (!controls_.AttachmentList().trimmed().isEmpty())
        attachments << controls_.AttachmentList().trimmed();
    RunInBackground(
        [program, subject, message, recipients, attachments]() -> QString {
            // Made on the worker, so the hand-off to the mail program never blocks the window.
            controls::TFcDesktopMailProvider desktop(program);
            try {
                controls::TFcSendMessage sender(desktop);
                sender.Review = false;
                sender.ClearLists();
                sender.Subject = subject;
                sender.SetMailMessage(message);
                sender.SetToRecipients(recipients);
                sender.SetBccRecipients({});
                sender.SetAttachments(attachments);
                sender.Send();
                return QString();
            } catch (const controls::EMapiUserAbort&) {
                // The marker tells the done callback to show nothing.
                return QString(kUserCancelled);
            } catch (const controls::EMapiError& e) {
                // With what the mail program itself said, when it said anything.
                const QString said = desktop.LastError();
                return said.isEmpty() ? e.Text() : e.Text() + QStringLiteral(": ") + said;
            }
        },
        [this](const QString& error) {
            // The user cancelled in the mail program: nothing to show.
            if (error == QLatin1String(kUserCancelled))
                return;
            if (error.isEmpty())
                SetEmailStatus(QString(), QStringLiteral("Mail sent"));
            else
                SetEmailStatus(QStringLiteral("Send mail failed "), error);
        });
}

void SendEmailLogic::FormClose()
{
    if (!open_)
        return;
    open_ = false;
    // Only the SMTP path has an engine to release. engine_ is moved out, so the next Open makes a
    // new one, and the release is queued after any send still pending.
    if (!settings_.UseMailProgram && attached_) {
        std::shared_ptr<mail::SmtpEngine> engine = std::move(engine_);
        attached_ = false;
        RunInBackground(
            [engine] {
                engine->Release();
                return QString();
            },
            {});
    }
    messageList_.clear();
    // The next Open connects again.
    connected_ = false;
    controls_.HideWindow();
}

}  // namespace tw::email
