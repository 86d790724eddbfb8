/*
 * Connects the e-mail window to the application. The constructor registers SendEmailToClientClick
 * as the customer dialogs' send-e-mail handler. Both that handler and OpenScheduleEmail reach the
 * one window through Window, which builds it on first use and gives it its settings getter, SMTP
 * engine maker, contacts source, help handler and position keeper. The customer path builds a
 * message from the current customer's contacts and the chart's found tasks. The schedule path
 * gives the window the print dialog's PDF and proposes the customer only when every task is
 * theirs.
 */
#include "reports/email/unit/emailfeature.h"

#include <QDialog>

#include "session/appservices.h"
#include "session/units/customerunit.h"
#include "controls/buttons/fcbitbtn.h"
#include "data/records/scheduleitemrecord.h"
#include "platform/mail/curlsmtpengine.h"
#include "reports/email/customercontacts.h"
#include "reports/email/sendemailform.h"
#include "reports/printpreview.h"

namespace tw::app {

EmailFeature::EmailFeature(const FeatureContext& context, CustomerDialogs& customers)
    : context_(context)
{
    // The lambda captures this, so the handler may only run while this feature exists.
    customers.OnSendEmail([this] { SendEmailToClientClick(); });
}

email::TSendEmail* EmailFeature::Window()
{
    // Made when first opened: most runs never open it, and its widgets and
    // their pictures stayed resident from the start to the close.
    if (sendEmail_)
        return sendEmail_;
    AppSession& s = context_.Session;
    WindowLayout& layout = context_.Layout;
    // The window gets a getter rather than a copy of the settings, so it reads s.Settings.Email as
    // it stands when it asks. Each call of the second lambda makes a new CurlSmtpEngine.
    sendEmail_ = new email::TSendEmail([&s] { return s.Settings.Email; },
                                       [] { return std::make_unique<mail::CurlSmtpEngine>(); }, &context_.Window);
    sendEmail_->setObjectName(QStringLiteral("SendEmail"));
    // A throwing read of the customers table gives empty contacts, so the exception stops here and
    // never reaches the window.
    sendEmail_->SetContactsSource([&s] {
        try {
            return email::ReadCustomerContacts(s.Data().CustomersTable);
        } catch (const std::exception&) {
            return email::CustomerContacts{};
        }
    });
    sendEmail_->BindContacts(s.Data().CustomersTable);
    sendEmail_->SetHelpHandler([this, &s] {
        ShowHelpPage(sendEmail_, QString::fromStdString(s.State.ProgramFolder),
                     QStringLiteral("email_config.htm"));
    });
    // Each reported move is stored in the layout, so SetPosition restores it on the next open.
    sendEmail_->SetPositionKeeper([&layout](int left, int top) {
        layout.EmailLeft = left;
        layout.EmailTop = top;
    });
    return sendEmail_;
}

void EmailFeature::SendEmailToClientClick()
{
    AppSession& s = context_.Session;
    // The status text stays up while the message is built and the window opens, and is cleared at
    // the end.
    context_.UI.SetStatusText(0, email::MailAccessStatusText(s.Settings.Email.UseMailProgram).toStdString());
    email::CustomerContacts customer;
    // customer is assigned only if ReadCustomerContacts returns; otherwise it keeps its empty
    // value.
    ShowingErrors(context_.UI, [&] { customer = email::ReadCustomerContacts(s.Data().CustomersTable); });
    const QString message =
        email::CustomerMessageText(customer, s.Chart.TasksFound, s.Chart.CurrentTaskStart);
    email::TSendEmail* window = Window();
    window->SetPosition(context_.Layout.EmailLeft, context_.Layout.EmailTop);
    // No opener: unlike the schedule path, this window is tied to no print dialog.
    window->SetOpener(nullptr);
    // The five period values are zero because a customer message carries no report period.
    window->Open(s.State.HelpLevel, email::SendEmailLogic::CustomerMessage, 0, 0, 0, 0, 0, message);
    context_.UI.SetStatusText(0, std::string());
}

namespace {

// Whether every task the reports read (the working copy as the query
// presents it) is the current customer's.
bool TasksOfCurrentCustomerOnly(data::TEstimateData& d)
{
    db::Table& customers = d.CustomersTable;
    db::Table& tasks = d.ChartsTable3;
    // No current customer, or a closed tasks table, counts as "not only this customer's".
    if (!customers.active() || customers.eof() || !tasks.active())
        return false;
    const std::int32_t customer = customers.fieldByName("CID").asInteger();
    // The scan moves the cursor, so it is saved here and restored afterwards to leave the caller's
    // current task row unchanged.
    const db::Table::Position at = tasks.position();
    bool only = true;
    // Stops at the first task of another customer. An empty tasks table leaves only true.
    for (tasks.first(); only && !tasks.eof(); tasks.next())
        only = data::ScheduleItemField(tasks, &data::ScheduleItemRecord::CID).asInteger() == customer;
    tasks.setPosition(at);
    return only;
}

}  // namespace

void EmailFeature::OpenScheduleEmail(reports::TPrintPreview* dialog, int helpLevel,
                                     const reports::ChartPeriod& period, const QString& message)
{
    bool ofCustomer = false;
    try {
        ofCustomer = TasksOfCurrentCustomerOnly(context_.Session.Data());
    } catch (const std::exception&) {
        ofCustomer = false;  // no recipient proposed: the user adds them
    }
    email::TSendEmail* window = Window();
    // The PDF callback ignores the period it is given and returns whatever the dialog currently
    // offers.
    window->SetScheduleReport(
        {dialog->ChartTypeIndex(), dialog->Options().Title,
         [dialog](const email::ReportPeriod&) {
             // The dialog made its report for the period it was opened with.
             const reports::PdfResult pdf = dialog->ChosenReportPdf();
             return email::PdfOutcome{pdf.Pdf, pdf.Message};
         },
         ofCustomer});
    // The e-mail window goes when the print dialog closes.
    QObject::connect(dialog, &QDialog::finished, window, &QWidget::close, Qt::UniqueConnection);
    window->SetPosition(context_.Layout.EmailLeft, context_.Layout.EmailTop);
    window->SetOpener(dialog);
    window->Open(helpLevel, email::SendEmailLogic::ScheduleReport, period.SpanDays, period.GridInterval,
                 period.GridCount, period.Start, period.End, message);
}

void EmailFeature::Close()
{
    if (sendEmail_)
        sendEmail_->close();
}

}  // namespace tw::app
