/*
 * Routes the three exchange requests of the Add / Edit / Query page to their windows. Each window
 * is built on its first request and kept, so later requests reopen the same window with its state.
 * The Quillmark import gets its own cursor set and a host whose page-side steps come back to this
 * object through its private QuillmarkImportWindow base, which hands them on to the other units.
 * The QuickBooks export and import each get a host over the session and the units. Every request
 * then opens the window at the session's help level.
 */
#include "exchange/unit/exchangefeature.h"

#include "exchange/unit/importqbhost.h"
#include "exchange/unit/qbexporthost.h"
#include "session/units/queryunit.h"
#include "session/units/utilitiesunit.h"
#include "exchange/exportjobform.h"
#include "exchange/importqbform.h"
#include "exchange/importqmform.h"
#include "exchange/qb/sessionfactory.h"
#include "exchange/quillmark/quillmarktables.h"
#include "platform/registry/registry.h"
#include "session/appservices.h"

#include <QShortcut>

namespace tw::app {

namespace {

// F1 in an import window, which has no help page of its own, opens the page
// of the Add / Edit / Query tab its button is on, as the print dialog's F1
// opens its tab's: the key did nothing there.
void HelpByF1(QWidget& window, const data::SessionSettings& run)
{
    // Parented to the window, so the shortcut goes when the window does; the window context lets
    // F1 fire from any control inside it.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    f1->setContext(Qt::WindowShortcut);
    // The lambda keeps a reference to the session settings, so they must outlive the window, and
    // the program folder is read at each key press rather than once.
    QObject::connect(f1, &QShortcut::activated, &window, [&window, &run] {
        ShowHelpPage(&window, QString::fromStdString(run.ProgramFolder),
                     QStringLiteral("Add_select_tasks_tab.htm"));
    });
}

}  // namespace

ExchangeFeature::ExchangeFeature(const FeatureContext& context, const ExchangeUnits& units,
                                 QueryRequests& requests, ExchangeWindow& window)
    : context_(context),
      units_(units),
      window_(window)
{
    // The switch has no default: a value not listed here does nothing.
    requests.OnExchange([this](QueryRequests::Exchange wanted) {
        switch (wanted) {
        case QueryRequests::Exchange::ImportFromQM: ImportFromQMClick(); break;
        case QueryRequests::Exchange::ExportToQB: ExportToQBClick(); break;
        case QueryRequests::Exchange::ImportFromQB: ImportFromQBClick(); break;
        }
    });
}

// Defined here, where the forward-declared window types are complete for their unique_ptr. Members
// go in reverse order of declaration, so each window is destroyed before the host and tables it
// holds references to.
ExchangeFeature::~ExchangeFeature() = default;

void ExchangeFeature::ImportFromQMClick()
{
    AppSession& s = context_.Session;
    if (!importQM_) {
        data::TEstimateData& d = s.Data();
        quillmarkTables_ = std::make_unique<exchange::quillmark::QuillmarkTables>();
        // The private base seen as the interface the host calls back through.
        QuillmarkImportWindow& window = *this;
        quillmarkHost_ = std::make_unique<QuillmarkHost>(s, window);
        // The one host serves as three of the import's interfaces.
        importQM_ = std::make_unique<exchange::TImportQM>(
            *quillmarkTables_,
            exchange::quillmark::ScheduleCursors{d.CustomersTable2, d.CustomersTable3, d.JobsTable2,
                                                 d.JobsTable3},
            *quillmarkHost_, *quillmarkHost_, *quillmarkHost_, s.State.Keys);
        HelpByF1(*importQM_, s.State);
    }
    // Without a Quillmark database the window opens on empty lists, and its
    // import button says what is missing.
    const data::SessionSettings& run = s.State;
    // Checked at every request: when Open throws it closes everything first, so IsOpen stays false
    // and the next request tries again.
    if (!quillmarkTables_->IsOpen() && !run.EstimatorAlias.empty() && !run.EstimatorFolder.empty())
        ShowingErrors(context_.UI, [this, &run] { quillmarkTables_->Open(run.EstimatorFolder); });
    // Set at every opening, so a field colour changed since the last one is used.
    importQM_->SetPlotColour(window_.FieldColour());
    importQM_->Open(run.HelpLevel);
}

void ExchangeFeature::ExportToQBClick()
{
    AppSession& s = context_.Session;
    if (!exportJobToQB_) {
        data::TEstimateData& d = s.Data();
        SetupDialogSource& setup = units_.Setup;
        // Built before the export window, which keeps references to the host and the setup source.
        exportHost_ = std::make_unique<QbExportHost>(s, units_.Screens.Logic(), setup);
        QbExportHost& host = *exportHost_;
        exportJobToQB_ = std::make_unique<exchange::TExportJobToQB>(
            exchange::qbexport::ExportJobTables{d.CustomersTable, d.ChartsTable, d.ChartsTable3, d.JobsTable2,
                                                d.CrewsTable2, d.ICrewsTable2, d.ParamsTable},
            exchange::qbexport::ExportJobServices{host, host, setup.AccountingSettings(), setup.EditionView(),
                                                  host, [] {
                                                      // A new registry and session manager each time the
                                                      // export asks for one.
                                                      registry::TRegistry registry;
                                                      return qb::CreateSessionManager(registry);
                                                  }});
    }
    // Unlike the two imports, the export's own opening is wrapped so that its error is shown.
    ShowingErrors(context_.UI, [this, &s] { exportJobToQB_->Open(s.State.HelpLevel, false); });
}

void ExchangeFeature::ImportFromQBClick()
{
    AppSession& s = context_.Session;
    if (!importQB_) {
        importQBHost_ = std::make_unique<QuickBooksImportHost>(context_, units_);
        importQB_ = std::make_unique<exchange::TImportQB>(s.Data(), s.State.Keys, importQBHost_->Hosts());
        HelpByF1(*importQB_, s.State);
    }
    // Set at every opening, as for the Quillmark import.
    importQB_->SetPlotColour(window_.FieldColour());
    importQB_->Open(s.State.HelpLevel);
}

std::int32_t ExchangeFeature::CurrentResource()
{
    // The QuillmarkImportWindow part: each of these four hands the host's step to the unit that
    // owns that part of the page.
    return units_.Query.CurrentResource();
}

void ExchangeFeature::RefreshCustomerViews()
{
    units_.Screens.RefreshCustomerViews();
}

void ExchangeFeature::SetCustomersLabel(const QString& caption)
{
    units_.Filters.SetCustomersLabel(caption.toStdString());
}

void ExchangeFeature::EnableJobsNavigator()
{
    units_.Screens.EnableJobsNavigator();
}

}  // namespace tw::app
