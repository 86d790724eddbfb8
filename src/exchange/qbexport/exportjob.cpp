/*
 * Drives the QuickBooks export dialog and its run. Open resets `state_`, loads the keys and texts
 * of the current customer, job and schedule item, opens private cursors and sets up the view; the
 * click handlers then keep the view and the params record in step, and FormClose saves the cost
 * box and closes the cursors. ExportJobClick checks that the loaded records still exist, then runs
 * Run inside a QbSessionFrame. RunSteps resolves the customer, job and task ListIDs, chooses adds
 * or an update from which of them are set, and, when the cost box is on, finds the matching item
 * and sends it the cost.
 */
#include "exchange/qbexport/exportjob.h"

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "data/datetimetext.h"
#include "data/quartergrid.h"
#include "data/services/busyscopes.h"
#include "exchange/qb/libraryerror.h"
#include "exchange/qbexport/exportrecords.h"

namespace tw::exchange::qbexport {
using namespace records;

namespace {

// Caption of the stop boxes this export shows.
const QString kTarnwick = QStringLiteral("Tarnwick");
// Task text and item name in summary mode; kSummaryMatchCount is its length, 7.
const QString kSummaryText = QStringLiteral("Summary");

// Another cursor on the model's file, with an order of its own.
void OpenLike(db::Table& own, const db::Table& model, const std::string& index = {})
{
    // An active cursor is closed before its file and index are set again; Open calls this on every
    // opening, so cursors left from an earlier one are reopened.
    if (own.active())
        own.close();
    own.setDatabaseName(model.databaseName());
    own.setFolder(model.folder());
    own.setTableName(model.tableName());
    // Only the crews cursor passes an index, "DESC"; the others pass an empty name.
    own.setIndexName(index);
    own.open();
}

// Trimmed of blanks and control characters at both ends; a to z upper-cased.
QString MatchForm(const QString& text)
{
    // Every character at or below U+0020 counts as a blank, tab and line breaks included. Example
    // "  ab\t": size 5, b moves past two spaces to 2, e drops the tab to 4, mid gives "ab", which
    // becomes "AB"; letters outside a to z are left as they are.
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= u' ')
        ++b;
    while (e > b && text[e - 1].unicode() <= u' ')
        --e;
    QString s = text.mid(b, e - b);
    for (QChar& c : s)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return s;
}

// The schedule keeps notes as lines each ended by a line break; QuickBooks
// keeps the text, which a sent break after the last line would change.
QString NotesForQuickBooks(QString notes)
{
    // Only one trailing break is removed: "a\r\nb\r\n" gives "a\r\nb", and "a\n\n" gives "a\n".
    if (notes.endsWith(u'\n'))
        notes.chop(notes.endsWith(QStringLiteral("\r\n")) ? 2 : 1);
    return notes;
}

}  // namespace

bool MatchesLeadingChars(const QString& a, const QString& b, int count)
{
    const QString x = MatchForm(a);
    const QString y = MatchForm(b);
    if (x.isEmpty() || y.isEmpty())
        return false;
    // A negative count is read as 0, so two non-empty texts then always match. Example with count
    // 4: "  tree work" and "Tree" become "TREE WORK" and "TREE"; n = min(4, 9, 4) = 4, and both
    // give "TREE".
    const qsizetype n = std::min<qsizetype>({static_cast<qsizetype>(std::max(count, 0)), x.size(), y.size()});
    return QStringView(x).left(n) == QStringView(y).left(n);
}

ExportJobToQB::ExportJobToQB(ExportJobTables tables, ExportJobServices services, ExportJobView& view)
    : tables_(tables),
      services_(std::move(services)),
      view_(view),
      cursors_(std::make_unique<ExportCursors>())
{}

ExportJobToQB::~ExportJobToQB() = default;

// Finding by key moves these cursors, not the data module's tables, so the rows those tables stand
// on stay where they are.
void ExportJobToQB::OpenCursors()
{
    OpenLike(cursors_->customers, tables_.CustomersTable);
    OpenLike(cursors_->jobs, tables_.JobsTable2);
    OpenLike(cursors_->charts, tables_.ChartsTable);
    OpenLike(cursors_->crews, tables_.CrewsTable2, "DESC");
    OpenLike(cursors_->icrews, tables_.ICrewsTable2);
}

bool ExportJobToQB::Summary() const
{
    return view_.ExportTypeIndex() == kResourceSummary;
}

void ExportJobToQB::Open(int helpLevel, bool restricted)
{
    // A second Open while the dialog is open only brings the window back and keeps the state it
    // has.
    if (state_.IsOpen) {
        view_.RestoreWindow();
        return;
    }
    // Resetting clears the previous opening's keys and ListIDs; if no job is found below, JobID
    // stays 0 and the job texts stay empty.
    state_ = ExportState{};
    state_.IsOpen = true;
    state_.SetupRestricted = restricted;
    view_.ShowStatus(QString());
    if (helpLevel == 1)
        view_.SetHintsShown(false);
    else if (helpLevel == 0)
        view_.SetHintsShown(true);
    OpenCursors();

    db::Table& customer = tables_.CustomersTable;
    db::Table& item = tables_.ChartsTable;
    state_.CustomerListID = Text(customer, "LISTID");
    state_.CustomerFullName = Text(customer, "FULLNAME");
    state_.CustomerLookupName = Text(customer, "NAME");
    state_.CustomerID = Integer(customer, "CID");
    // The item's job, else the customer's first job in record order.
    db::Table& jobs = cursors_->jobs;
    // With JobID left at 0, LoadedRecordsExist skips the job check and the run neither looks a job
    // up nor needs one.
    if (LocateKey(jobs, "JID", Integer(item, ItemField(&Item::JID)))
        || LocateKey(jobs, "CID", state_.CustomerID)) {
        state_.JobID = jobs.fieldByName("JID").asInteger();
        state_.JobListID = Text(jobs, "LISTID");
        state_.JobFullName = Text(jobs, "FULLNAME");
        state_.JobDescription = Text(jobs, "DESC");
    }
    state_.TaskChartsID = Integer(item, ItemField(&Item::CHARTSID));
    state_.TaskListID = Text(item, ItemField(&Item::LISTID));
    state_.TaskEditSequence = Text(item, ItemField(&Item::JLID));
    state_.CustomerName = state_.CustomerLookupName;
    state_.TaskText = Text(item, ItemField(&Item::DESC));
    // The text as opened: the fallback when the item can no longer be found by its key.
    loadedTaskText_ = state_.TaskText;
    state_.TaskNotes = NotesForQuickBooks(Text(item, ItemField(&Item::NOTES)));
    TaskTexts shown{state_.CustomerName, state_.JobDescription, state_.TaskText, {}, {}};
    if (HasRecord(item)) {
        const TDateTime start = item.fieldByName(ItemField(&Item::SD)).asDateTime();
        const TDateTime end = item.fieldByName(ItemField(&Item::ED)).asDateTime();
        shown.start = QString::fromStdString(data::DateTimeText(data::RoundUpToQuarterHour(start)));
        shown.end = QString::fromStdString(data::DateTimeText(data::RoundUpToQuarterHour(end)));
    }
    view_.ShowTask(shown);

    // A count below 1 would match every item; it is read as one never set.
    const int stored = Integer(tables_.ParamsTable, "MATCHC");
    // Example: a stored 0 or -3 gives 4, and a stored 6 stays 6.
    state_.MatchCount = stored < 1 ? 4 : stored;
    view_.ShowMatchCount(state_.MatchCount);
    // With a count of 4, "Fence repair" shows as "Fenc".
    view_.SetItemName(state_.TaskText.left(state_.MatchCount));

    view_.SetExportCostChecked(HasRecord(tables_.ParamsTable)
                               && tables_.ParamsTable.fieldByName("EXPORT").asBoolean());
    // Setting the box does not run its handler, so the handler is called here to bring the
    // match-count controls in line; ExportTypeClick below is called for the same reason.
    ExportCostClick();
    // While the main window's task list is narrowed, only the summary is offered: the type is
    // forced to it and locked.
    if (services_.host.SelectionInForce()) {
        view_.SetExportTypeIndex(kResourceSummary);
        view_.SetExportTypeEnabled(false);
    } else {
        view_.SetExportTypeEnabled(true);
    }
    ExportTypeClick();
    view_.ShowWindow();
}

void ExportJobToQB::ExportTypeClick()
{
    if (!state_.IsOpen)
        return;
    if (!Summary()) {
        view_.SetJobPanelEnabled(true);
        view_.SetMatchCountEnabled(true);
        // The loaded task's text as it stands now, found by its key.
        state_.TaskText = LocateKey(cursors_->charts, ItemField(&Item::CHARTSID), state_.TaskChartsID)
            ? Text(cursors_->charts, ItemField(&Item::DESC))
            : loadedTaskText_;
        view_.SetItemName(state_.TaskText.left(state_.MatchCount));
        view_.ShowMatchCount(state_.MatchCount);
        return;
    }
    view_.SetJobPanelEnabled(false);
    // RunSteps skips the customer, job and task steps for a summary, so a summary sends only the
    // item cost; the cost box is forced on and its handler run.
    if (!view_.ExportCostChecked()) {
        view_.SetExportCostChecked(true);
        ExportCostClick();
    }
    view_.SetItemName(kSummaryText);
    // The user's MatchCount in `state_` is left alone, so switching back to a single task shows it
    // again.
    view_.ShowMatchCount(kSummaryMatchCount);
    view_.SetMatchCountEnabled(false);
    state_.TaskText = kSummaryText;
}

void ExportJobToQB::ExportCostClick()
{
    // ExportTypeClick may disable the count again afterwards in summary mode.
    const bool on = view_.ExportCostChecked();
    view_.SetMatchCountEnabled(on);
    view_.SetMatchLabelEnabled(on);
}

void ExportJobToQB::MatchCountUpDownClick()
{
    // A text that is not a number gives 0, which is saved as is; the next Open reads any value
    // below 1 as 4.
    state_.MatchCount = view_.MatchCountText().trimmed().toInt();
    QString desc = loadedTaskText_;
    if (LocateKey(cursors_->charts, ItemField(&Item::CHARTSID), state_.TaskChartsID))
        desc = Text(cursors_->charts, ItemField(&Item::DESC));
    view_.SetItemName(desc.left(state_.MatchCount));
    // Saved on every click, so the count is kept even when the dialog closes without an export.
    SaveMatchCount();
}

void ExportJobToQB::SaveMatchCount()
{
    db::Table& params = tables_.ParamsTable;
    // Writes the params table's current record and refreshes it, as FormClose does for EXPORT.
    params.edit();
    params.fieldByName("MATCHC").setAsInteger(state_.MatchCount);
    params.post();
    params.refresh();
}

void ExportJobToQB::CallQBSetupClick()
{
    services_.host.ShowQuickBooksSetup(state_.SetupRestricted);
}

void ExportJobToQB::ExportCostHelpClick()
{
    services_.host.OpenHelpPage(QStringLiteral("Exporting.htm"));
}

void ExportJobToQB::FormClose()
{
    // A second close does nothing, so the box is saved and the cursors closed once per opening.
    if (!state_.IsOpen)
        return;
    state_.IsOpen = false;
    db::Table& params = tables_.ParamsTable;
    params.edit();
    params.fieldByName("EXPORT").setAsBoolean(view_.ExportCostChecked());
    params.post();
    params.refresh();
    for (db::Table* t :
         {&cursors_->customers, &cursors_->jobs, &cursors_->charts, &cursors_->crews, &cursors_->icrews})
        t->close();
}

bool ExportJobToQB::LoadedRecordsExist()
{
    struct Check {
        db::Table& table;
        const char* key;
        std::int32_t id;
        // The name shown in the box when the record is missing; for the schedule item it is
        // TaskText.
        const QString& name;
    };
    const Check checks[] = {
        {cursors_->customers, "CID", state_.CustomerID, state_.CustomerLookupName},
        {cursors_->jobs, "JID", state_.JobID, state_.JobDescription},
        {cursors_->charts, ItemField(&Item::CHARTSID), state_.TaskChartsID, state_.TaskText},
    };
    // Checked in order customer, job, item; the first missing one shows "<name> no longer exists"
    // and the export stops before any session opens.
    for (const Check& c : checks) {
        if (c.id == 0 && &c.table == &cursors_->jobs)
            continue;  // no job was loaded: the run neither looks one up nor adds one
        // Refreshed first so that the lookup reads the file as it is now, not as it was when the
        // dialog opened.
        c.table.refresh();
        if (!LocateKey(c.table, c.key, c.id)) {
            services_.messages.ShowStopMessage(c.name + QStringLiteral(" no longer exists"), kTarnwick);
            return false;
        }
    }
    return true;
}

void ExportJobToQB::ExportJobClick()
{
    if (!state_.IsOpen)
        return;
    // A summary does not use the loaded records, so it skips this check.
    if (!Summary() && !LoadedRecordsExist())
        return;
    ExchangeServices services{services_.messages, view_, services_.busy, services_.settings, services_.setup};
    QbSessionFrame frame(services, services_.factory);
    frame.Run(QbOperation::ExportRun, [this](QbSession& session) { Run(session); });
}

void ExportJobToQB::Run(QbSession& session)
{
    // Cleared at each start so a text from an earlier run is never attached to this one.
    lastTaken_.clear();
    try {
        RunSteps(session);
    } catch (const qb::LibraryError&) {
        throw;
    } catch (const std::exception& e) {
        // The schedule failed to keep what QuickBooks had already taken: the
        // user is told what was sent, that nothing after it was, and that the
        // next export picks the record up again by its name.
        if (lastTaken_.isEmpty())
            throw;
        const QString text = QString::fromLocal8Bit(e.what()) + u'\n' + lastTaken_
            + QStringLiteral(" but is not marked as exported here; nothing more was sent."
                             " The next export finds it in QuickBooks by its name.");
        throw std::runtime_error(text.toLocal8Bit().toStdString());
    }
}

void ExportJobToQB::RunSteps(QbSession& session)
{
    ExportState& s = state_;
    // Becomes false once an add branch has run; the sub-job update further down runs only when all
    // three ListIDs were set without any add in this run.
    bool nothingAdded = true;
    bool taskSent = false;  // the task's add or update reached QuickBooks
    if (!Summary()) {
        // A look-up without an answer tells nothing of whether the record is
        // there: adding it then could send it twice, so the run ends unsent.
        const auto find = [&](QString& listId, const QString& known, const QString& fullName) {
            // Nothing stored and nothing known: no lookup is made, and this counts as success.
            // Otherwise the found ListID replaces the stored one, and an empty one means
            // QuickBooks has no such record.
            if (listId.isEmpty() && known.isEmpty())
                return true;
            const std::optional<QString> found = FindQBCustomer(session, listId, fullName);
            if (!found)
                return false;
            listId = *found;
            return true;
        };
        // Full names are joined with colons, for example "Cust:Job" and "Cust:Job:Task".
        const QString jobName = s.CustomerLookupName + u':' + s.JobDescription;
        if (!find(s.CustomerListID, s.CustomerLookupName, s.CustomerLookupName)
            || !find(s.JobListID, s.JobDescription, jobName)
            || !find(s.TaskListID, s.TaskText, jobName + u':' + s.TaskText)) {
            view_.ShowStatus(s.TaskText + QStringLiteral(" not exported"));
            return;
        }

        const auto set = [](const QString& id) { return !id.isEmpty(); };
        const auto addTask = [&] {
            if (AddQBTaskJob(session)) {
                taskSent = true;
                view_.ShowStatus(s.TaskText + QStringLiteral(" added to QB"));
            }
        };
        bool toCost = false;
        // If the customer add leaves CustomerListID set, the branch at 477 then adds the job and
        // the task in this same run.
        if (!set(s.CustomerListID) && !set(s.JobListID) && !set(s.TaskListID)) {
            nothingAdded = false;
            if (AddQBCustomer(session))
                view_.ShowStatus(s.CustomerName + QStringLiteral(" added to QB"));
        }
        const bool c = set(s.CustomerListID), j = set(s.JobListID), t = set(s.TaskListID);
        if (!c && (j || t)) {
            // "Error 1" means only the task ListID is set, "Error 2" only the job's, "Error 3"
            // both; toCost then skips every add.
            const char* caption = !j ? "Error 1" : (!t ? "Error 2" : "Error 3");
            services_.messages.ShowStopMessage(QStringLiteral("Should not happen"),
                                               QString::fromLatin1(caption));
            toCost = true;
        }
        if (!toCost && c && !j && !t) {
            nothingAdded = false;
            // Without a job there is nothing to add; the task add then refuses to go without a parent.
            if (!s.JobDescription.isEmpty() && AddQBJob(session))
                view_.ShowStatus(s.JobDescription + QStringLiteral(" added to QB"));
            addTask();
        }
        // Each of these branches sets toCost so that no later branch also acts on the same IDs.
        if (!toCost && set(s.CustomerListID) && !set(s.JobListID) && set(s.TaskListID)) {
            addTask();
            toCost = true;
        }
        if (!toCost && set(s.CustomerListID) && set(s.JobListID) && !set(s.TaskListID)) {
            addTask();
            toCost = true;
        }
        // After the branch at 477 has run, nothingAdded is false, so a task added in this run is
        // not updated in it as well.
        if (!toCost && set(s.CustomerListID) && set(s.JobListID) && set(s.TaskListID) && nothingAdded) {
            if (UpdateQBTaskJob(session)) {
                taskSent = true;
                view_.ShowStatus(s.TaskText + QStringLiteral(" updated in QB"));
            }
        }
    }

    if (!view_.ExportCostChecked()) {
        // A summary counts as exported; a single task counts only when its add or update reached
        // QuickBooks.
        const bool done = Summary() || taskSent;
        view_.ShowStatus(s.TaskText + (done ? QStringLiteral(" exported") : QStringLiteral(" not exported")));
        return;
    }
    // The frame holds the hourglass until the session is closed; its boxes
    // are read under the normal cursor.
    if (!FindQBItem(session, s.TaskText)) {
        const data::NormalCursor normal(services_.busy.Interface());
        services_.messages.ShowStopMessage(QStringLiteral("Unable to find matching QuickBooks item"),
                                           kTarnwick);
        return;
    }
    // The cost goes into the QBItem fields of `state_` read by UpdateQBItem; nullopt shows the
    // largest amount, printed with 4 decimals.
    const std::optional<Currency> cost = Summary() ? SummaryCost() : TaskCost();
    if (!cost) {
        // What was added above stays; the item keeps its price.
        view_.ShowStatus(s.TaskText + (Summary() ? QStringLiteral(": ") : QStringLiteral(" exported; "))
                         + QStringLiteral("QB item ") + s.QBItemName
                         + QStringLiteral(" was not updated: its cost is more than the largest amount, ")
                         + QString::fromStdString(
                             ShownAmount(Currency::FromRaw(std::numeric_limits<std::int64_t>::max()), 4)));
        return;
    }
    if (!UpdateQBItem(session, s.QBItemKind, s.QBItemListID, s.QBItemEditSequence, *cost, s.QBItemPriceForm,
                      s.TaskText)) {
        const data::NormalCursor normal(services_.busy.Interface());
        services_.messages.ShowStopMessage(QStringLiteral("Unable to update QuickBooks item"), kTarnwick);
        return;
    }
    view_.ShowStatus(s.TaskText + QStringLiteral(" exported, QB item ") + s.QBItemName
                     + QStringLiteral(" updated"));
}

std::optional<QbSession::Sent> ExportJobToQB::SendGuarded(QbSession& session,
                                                          const std::function<bool(qb::MsgSetRequest&)>& fill,
                                                          const QbSession::Rules& rules)
{
    // Only library errors are caught and turned into a box; other exceptions pass on to Run.
    try {
        return session.Send(fill, rules);
    } catch (const qb::LibraryError& e) {
        services_.messages.ShowStopMessage(QbLibraryFailureText(e.Call(), e.Text()),
                                           QStringLiteral("QuickBooks error"));
        return std::nullopt;
    }
}

std::optional<QString> ExportJobToQB::FindQBCustomer(QbSession& session, const QString& listId,
                                                     const QString& fullName)
{
    // Not guarded: a library error here ends the run through the session frame.
    const QbSession::Sent sent = session.Send(
        [](qb::MsgSetRequest& set) {
            // Queries every customer, active or not, so that inactive ones are also matched.
            qb::CustomerQueryRq* q = set.AppendCustomerQueryRq();
            if (!q)
                return false;
            q->ActiveStatus = qb::ENActiveStatus::All;
            return true;
        },
        RequestRules(1));
    if (sent.outcome == QbSession::Outcome::Error)
        return std::nullopt;  // its box has said why
    // Neither an error nor an answer: the user is told nothing was sent, and the caller ends the
    // run.
    if (sent.outcome != QbSession::Outcome::Found && sent.outcome != QbSession::Outcome::NothingFound) {
        const data::NormalCursor normal(services_.busy.Interface());
        services_.messages.ShowStopMessage(QStringLiteral("QuickBooks gave no answer. Nothing was sent; ")
                                               + state_.TaskText + QStringLiteral(" is not exported"),
                                           kTarnwick);
        return std::nullopt;
    }
    // A response without a customer list counts as "not found" and gives an empty ListID.
    const auto* list = sent.response->DetailAs<qb::CustomerRet>();
    if (!list)
        return QString();
    // Entries are read in the order returned; the first whose ListID equals listId, or whose
    // FullName equals fullName, wins. Every match overwrites TaskEditSequence, so after RunSteps'
    // three look-ups it holds the edit sequence of the last record matched.
    for (const qb::CustomerRet& entry : *list) {
        if (!entry.ListID)
            continue;
        if (*entry.ListID == listId) {
            if (entry.EditSequence)
                state_.TaskEditSequence = *entry.EditSequence;
            return listId;
        }
        if (entry.FullName && *entry.FullName == fullName) {
            if (entry.EditSequence)
                state_.TaskEditSequence = *entry.EditSequence;
            return *entry.ListID;
        }
    }
    return QString();
}

bool ExportJobToQB::MatchesLeadingChars(const QString& a, const QString& b) const
{
    // Summary mode compares the 7 characters of "Summary"; otherwise the user's count is used.
    return qbexport::MatchesLeadingChars(a, b, Summary() ? kSummaryMatchCount : state_.MatchCount);
}

}  // namespace tw::exchange::qbexport
