/*
 * Connects the chart's print button to a print and preview dialog, and answers that dialog's calls
 * back through the PrintPreviewHost interface. A press builds a PrintRequest from the session
 * state and the chart. When there is one, Open makes the page format dialog and the preview dialog
 * on first use (Create) and opens the preview on the request's period and grid; when there is
 * none, a message explains that printing waits for the dependency set-up. Create also fills
 * services_ with lambdas over the session's calendars, settings and key store, which the dialog
 * reaches through Services(). Each host method reads the session, query, chart or layout at the
 * moment it is called, so the dialog always sees their current state.
 */
#include "reports/unit/printingfeature.h"

#include <array>

#include "session/units/emailunit.h"
#include "session/units/queryunit.h"
#include "session/units/visualizeunit.h"
#include "chart/resourceallocationchart.h"
#include "data/jobstatus.h"
#include "data/services/recordservices.h"
#include "reports/pageformat.h"
#include "reports/printpreview.h"
#include "reports/racchartpages.h"

namespace tw::app {

PrintingFeature::PrintingFeature(const FeatureContext& context, ChartButtons& buttons, ChartSelection& chart,
                                 QuerySelection& query, ScheduleEmail& email)
    : context_(context),
      chart_(chart),
      query_(query),
      email_(email)
{
    // The callback captures this, so the buttons may call it only while this feature lives.
    buttons.OnPrint([this] { PrintPreviewButtonClick(); });
}

PrintingFeature::~PrintingFeature() = default;

void PrintingFeature::PrintPreviewButtonClick()
{
    const AppSession& s = context_.Session;
    if (const std::optional<PrintRequest> request = ChartPrintRequest(s.State, s.Chart)) {
        ShowingErrors(context_.UI, [&] { Open(*request); });
        return;
    }
    // The chart is in the middle of a set-up; a press that opens nothing says why.
    context_.UI.ShowMessage("Printing waits until the task dependencies are set: press \"End setup of task "
                            "dependencies\" first.",
                            "Tarnwick", data::MessageIcon::Information);
}

void PrintingFeature::Open(const PrintRequest& r)
{
    // The dialogs are made on the first Open only; every later opening reuses them and whatever
    // state they kept.
    if (!printPreview_)
        Create();
    printPreview_->Open(r.HelpLevel, r.SpanDays, r.GridInterval, r.GridCount, r.Start, r.End);
}

void PrintingFeature::Create()
{
    AppSession& s = context_.Session;
    data::TEstimateData& d = s.Data();
    RunSettings& settings = s.Settings;
    pageFormat_ = new reports::TPageFormat(&context_.Window);
    // The page format dialog reads and writes the session's paper size, orientation and code
    // through these pointers, so a choice made in it lands in the settings. The params table is
    // offered only while it is active; otherwise the dialog gets null.
    pageFormat_->SetHost({&settings.PaperSize, &settings.PaperOrientation, &settings.PaperCode,
                          [&d]() -> db::Table* { return d.ParamsTable.active() ? &d.ParamsTable : nullptr; }});
    printPreview_ = new reports::TPrintPreview(&context_.Window);
    printPreview_->SetPageFormatDialog(pageFormat_);
    // The lambdas capture the session and its settings by reference, so each call sees the
    // calendars and status texts as they stand at that moment, not as they were when the dialog
    // was made.
    services_.WorkingHoursBetween = [&s](std::int32_t id, TDateTime start, TDateTime end) {
        return s.Calendars().WorkingHoursBetween(id, start, end);
    };
    services_.LoadWorkCalendar = [&s](std::int32_t id) {
        // The calendar is loaded first because Loaded() answers for the calendar loaded last.
        s.Calendars().LoadWorkCalendar(true, id);
        return s.Calendars().Loaded().Hours();
    };
    services_.JobStatusName = [&settings](int status) {
        // At most kStatusCount texts are copied: extra texts in the settings are ignored, and
        // slots without a text stay empty strings.
        std::array<std::string, data::JobStatusTexts::kStatusCount> texts;
        for (std::size_t i = 0; i < texts.size() && static_cast<int>(i) < settings.JobStatusTexts.size(); ++i)
            texts[i] = settings.JobStatusTexts[static_cast<int>(i)].toStdString();
        return data::JobStatusTexts(texts).JobStatusName(status);
    };
    services_.UniqueKeyValue = [&s](db::Table& table, const char* field) {
        return data::UniqueKeyValue(s.State.Keys, table, field);
    };
    // From here on the dialog asks this host for its tables, services, selection and pages.
    printPreview_->SetHost(this);
}

reports::ReportTables PrintingFeature::Tables()
{
    data::TEstimateData& d = context_.Session.Data();
    // A fresh set of references to the session's cursors is built on each call.
    return reports::ReportTables{d.ChartsTable3,   d.ICrewsTable2,   d.CrewsTable2,   d.CrewsTable3,
                                 d.CustomersTable, d.MyCompanyTable, &d.PrinterTable, &d.PrinterTable2,
                                 &d.HeldAssignmentRows, &d.CustomersTable3};
}

reports::SelectionState PrintingFeature::Selection()
{
    const AppSession& s = context_.Session;
    // The selection follows the chart's sort order and the current resource at the moment the
    // report asks.
    return query_.ReportSelection(s.Chart.ChartSortBy, s.State.CurrentResourceId);
}

reports::ChartPages* PrintingFeature::Chart()
{
    // Each call replaces the previous pages with new ones over the chart's current printed chart.
    // The returned pointer is kept alive by chartPages_ at least until the next call.
    chartPages_ = std::make_shared<reports::RacChartPages>(chart_.PrintedChart());
    return chartPages_.get();
}

int PrintingFeature::PageFormatCode() const
{
    return context_.Session.Settings.PaperCode;
}

std::optional<reports::ChartPeriod> PrintingFeature::Period() const
{
    const AppSession& s = context_.Session;
    // This is the same request the print button builds, so the period is empty whenever a press
    // would open nothing.
    const std::optional<PrintRequest> now = ChartPrintRequest(s.State, s.Chart);
    if (!now)
        return std::nullopt;
    return reports::ChartPeriod{now->Start, now->End, now->SpanDays, now->GridInterval, now->GridCount};
}

QString PrintingFeature::Caption() const
{
    return query_.ReportTitle(context_.Window.windowTitle());
}

bool PrintingFeature::MailThroughClient() const
{
    return context_.Session.Settings.Email.UseMailProgram;
}

void PrintingFeature::SendEmail(int helpLevel, const reports::ChartPeriod& period, const QString& message)
{
    // The e-mail unit receives the dialog itself, along with the help level, period and message.
    email_.OpenScheduleEmail(printPreview_, helpLevel, period, message);
}

QPoint PrintingFeature::Position() const
{
    return QPoint(context_.Layout.PrintLeft, context_.Layout.PrintTop);
}

void PrintingFeature::StorePosition(const QPoint& topLeft)
{
    // The position is stored in the layout, so Position returns it at the next opening.
    context_.Layout.PrintLeft = topLeft.x();
    context_.Layout.PrintTop = topLeft.y();
}

void PrintingFeature::ShowError(const QString& text)
{
    context_.UI.ShowMessage(text.toStdString(), "Tarnwick", data::MessageIcon::Stop);
}

}  // namespace tw::app
