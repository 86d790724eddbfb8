/*
 * Runs a QuickBooks operation inside one connection and one company-file session, then closes both
 * and shows at most one box. Run checks permission, applies the operation's hourglass and status
 * line, takes a session manager from the factory, opens the connection, begins the session,
 * verifies the edition, and hands the work a QbSession for Canada or the US. QbSession::Send
 * builds one request set through a fill callback, sends it, and sorts the first response by its
 * status code. Library and standard exceptions thrown during the work are turned into the closing
 * box.
 */
#include "exchange/qbsessionframe.h"

#include <exception>
#include <optional>

#include "data/services/busyscopes.h"
#include "exchange/qb/errortext.h"
#include "exchange/qb/libraryerror.h"
#include "exchange/qbeditioncheck.h"

namespace tw::exchange {
namespace {

const QString kAdvisory = QStringLiteral("QuickBooks advisory");
const QString kQuickBooksError = QStringLiteral("QuickBooks error");

}  // namespace

QString QbLibraryFailureText(const QString& call, const QString& text)
{
    return QStringLiteral("The QuickBooks call %1 failed: %2").arg(call, text);
}

// Only Customers shows no status text, and only FieldDefinitions runs without an hourglass. A
// value outside the cases falls back to the accessing text with an hourglass.
QbOperationStyle StyleOf(QbOperation operation)
{
    const QString accessing = QStringLiteral("Accessing QuickBooks");
    switch (operation) {
    case QbOperation::CustomerJobList: return {QStringLiteral("Accessing QuickBooks customer list"), true};
    case QbOperation::EmployeeImport: return {accessing, true};
    case QbOperation::Customers: return {QString(), true};
    case QbOperation::FieldDefinitions: return {accessing, false};
    case QbOperation::ExportRun: return {accessing, true};
    case QbOperation::AccessTest: return {accessing, true};
    }
    return {accessing, true};
}

// The outcomes are checked in order: NoSet, NoRequest, Thrown, NoResponse, then the status code. A
// zero onError keeps the set's default OnError.
QbSession::Sent QbSession::Send(const std::function<bool(qb::MsgSetRequest&)>& fill, const Rules& rules)
{
    Sent sent;
    std::optional<qb::MsgSetRequest> set = manager_.CreateMsgSetRequest(country_, kQBXMLMajorVersion, 0);
    if (!set) {
        sent.outcome = Outcome::NoSet;
        return sent;
    }
    if (rules.onError)
        set->OnError = rules.onError;
    // If fill returns false or adds no request, nothing is sent.
    if (!fill(*set) || !set->Request()) {
        sent.outcome = Outcome::NoRequest;
        return sent;
    }
    std::optional<qb::ResponseSet> responses;
    try {
        responses = manager_.DoRequests(*set);
    } catch (const qb::LibraryError&) {
        // Without catchThrow the library error propagates, and Run's handler turns it into the
        // closing box.
        if (!rules.catchThrow)
            throw;
        sent.outcome = Outcome::Thrown;
        return sent;
    }
    if (!responses || responses->ResponseList.empty()) {
        sent.outcome = Outcome::NoResponse;
        return sent;
    }
    // Only the first response is read, so each request set carries one request.
    sent.response = responses->ResponseList.front();
    const int code = sent.response->StatusCode;
    if (code == 0) {
        sent.outcome = Outcome::Found;
    } else if (code == 1) {
        sent.outcome = Outcome::NothingFound;
        if (!rules.nothingFoundText.isEmpty())
            services_.messages.ShowStopMessage(rules.nothingFoundText, kAdvisory);
    } else {
        sent.outcome = Outcome::Error;
        services_.messages.ShowStopMessage(sent.response->StatusMessage.value_or(QString()),
                                           kQuickBooksError);
    }
    return sent;
}

// Returns true only when the work ran to its end without throwing.
bool QbSessionFrame::Run(QbOperation operation, const std::function<void(QbSession&)>& work)
{
    if (!services_.settings.QBAccessPermitted())
        return false;
    const QbOperationStyle style = StyleOf(operation);
    // Given back before any box of the frame's own, so that the box is read
    // under the normal cursor; the destructor gives it back on every other way
    // out. The busy flag is the work's: its steps hold it in scopes of their own.
    std::optional<data::BusyScope> hourglass;
    if (style.hourglass)
        hourglass.emplace(services_.busy.Interface());
    if (!style.statusText.isEmpty())
        services_.status.ShowStatus(style.statusText);
    // However the run ends, a status line still saying QuickBooks is being
    // accessed would claim so after the session is closed and its boxes read.
    struct StatusAfter {
        ExchangeStatus& status;
        const QString& accessing;
        ~StatusAfter()
        {
            if (!accessing.isEmpty() && status.StatusText() == accessing)
                status.ShowStatus(QString());
        }
    } statusAfter{services_.status, style.statusText};

    // A missing factory and a factory returning null are both reported as a missing interface.
    std::unique_ptr<qb::SessionManager> manager = factory_ ? factory_() : nullptr;
    if (!manager) {
        hourglass.reset();
        services_.messages.ShowStopMessage(QStringLiteral("The QuickBooks interface is not installed"),
                                           kAdvisory);
        return false;
    }
    // What the user reads after the session is closed: at most one box.
    QString boxText, boxCaption;
    bool completed = false;
    bool connected = false;
    bool begun = false;
    try {
        // A nonzero code means failure. No session was begun, so nothing is closed here.
        const std::uint32_t opened = manager->OpenConnection(QString::fromLatin1(kQBApplicationId),
                                                             QString::fromLatin1(kQBApplicationName));
        if (opened != 0) {
            hourglass.reset();
            services_.messages.ShowStopMessage(qb::QuickBooksErrorText(opened),
                                               QStringLiteral("Unable to connect to QuickBooks"));
            return false;
        }
        connected = true;
        const std::uint32_t began =
            manager->BeginSession(services_.settings.QBCompanyFile(), qb::kOpenModeAny);
        if (began != 0) {
            hourglass.reset();
            // The code's own text would ask for a company file when one is set but cannot be read.
            const QString known = manager->FailureText();
            services_.messages.ShowStopMessage(known.isEmpty() ? qb::QuickBooksErrorText(began) : known,
                                               QStringLiteral("Unable to establish QuickBooks session"));
            // The connection is closed here because this return skips the closing calls below.
            manager->CloseConnection();
            return false;
        }
        begun = true;
        if (VerifyQBEdition(services_, *manager)) {
            const int edition = services_.settings.QBEdition();
            // Edition 0 opens the session as "CA" and 1 as "US". Other values leave completed
            // false and show an advisory box.
            if (edition == 0 || edition == 1) {
                QbSession session(*manager, edition == 0 ? QStringLiteral("CA") : QStringLiteral("US"),
                                  services_);
                work(session);
                completed = true;
            } else {
                boxText = QStringLiteral("Only US and Canadian QuickBooks are supported by Tarnwick");
                boxCaption = kAdvisory;
            }
        }
    } catch (const qb::LibraryError& e) {
        boxText = QbLibraryFailureText(e.Call(), e.Text());
        boxCaption = kQuickBooksError;
    } catch (const std::exception& e) {
        boxText = QString::fromLocal8Bit(e.what());
        boxCaption = QStringLiteral("Tarnwick");
    }
    // The session is ended only if it was begun, and the connection is closed only if it was
    // opened. Errors from either call are swallowed.
    if (begun) {
        // Each closing call is made even when the one before it fails.
        try {
            manager->EndSession();
        } catch (...) {
        }
    }
    if (connected) {
        try {
            manager->CloseConnection();
        } catch (...) {
        }
    }
    // The manager and hourglass are released before the box is shown, so the box appears after the
    // session is closed.
    manager.reset();
    hourglass.reset();
    if (!boxCaption.isEmpty())
        services_.messages.ShowStopMessage(boxText, boxCaption);
    return completed;
}

}  // namespace tw::exchange
