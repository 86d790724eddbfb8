/*
 * The print dialog gathers a report request from its chart-type radio buttons, include boxes and
 * title, and makes reports through the host it is given. Without a host, preview, print and
 * sending do nothing or refuse. Preview and print both start with Choose, which takes the host's
 * tables, selection and the request, and builds the report. The report is then run once against a
 * measure made from a printer: preview collects the pages for a TPagePreview, while print paints
 * straight to the default printer. While either runs, a Working guard minimises the dialog and
 * holds the hourglass; Open and FormClose keep the open_ flag and the remembered position.
 */
#include "reports/printpreview.h"

#include "controls/base/fcboxkeys.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPrinter>
#include <QScreen>
#include <QGuiApplication>
#include <QPrinterInfo>

#include "controls/base/fcformkeys.h"
#include "controls/foundation/fcplacement.h"
#include "controls/edits/fconeline.h"
#include "data/services/busyscopes.h"
#include "reports/pageformat.h"
#include "reports/pagepreview.h"
#include "reports/pagerenderer.h"
#include "ui_printpreview.h"

namespace tw::reports {

namespace {

// The hourglass while a report is made, and the dialog minimised meanwhile.
class Working {
public:
    // Taking the busy scope and minimising at construction lets a click handler cover its whole
    // body with one local.
    Working(QWidget* dialog, data::UserInterface& ui) : dialog_(dialog), hourglass_(ui)
    {
        dialog_->showMinimized();
    }
    // Runs on every way out of a handler, including the early returns after a refused page, so the
    // dialog is always shown again.
    ~Working()
    {
        hourglass_.Release();
        dialog_->showNormal();
    }
    // Not copyable, so the hourglass is released and the dialog restored exactly once.
    Working(const Working&) = delete;
    Working& operator=(const Working&) = delete;

private:
    QWidget* dialog_;
    data::BusyScope hourglass_;
};

}  // namespace

// Report is declared last, so it is destroyed before the tables, selection and request it was made
// from.
struct TPrintPreview::Chosen {
    Chosen(ReportTables tables, SelectionState selection, ReportRequest request)
        : Tables(tables),
          Selection(std::move(selection)),
          Request(std::move(request))
    {}
    ReportTables Tables;
    SelectionState Selection;
    ReportRequest Request;
    std::unique_ptr<BandedReport> Report;
};

std::unique_ptr<TPrintPreview::Chosen> TPrintPreview::Choose()
{
    // The request is read once here; the preview later takes its page format from this same copy,
    // so both agree even if the dialog changes meanwhile.
    auto chosen = std::make_unique<Chosen>(host_->Tables(), host_->Selection(), Request());
    // Only the Gantt chart report sets a status before it is made.
    if (chosen->Request.Type == GanttChart)
        SetStatus(QStringLiteral("Creating print image"));
    chosen->Report =
        MakeReport(chosen->Tables, host_->Services(), chosen->Selection, host_->Chart(), chosen->Request);
    return chosen;
}


TPrintPreview::TPrintPreview(QWidget* parent) : QDialog(parent), ui(new Ui::TPrintPreview)
{
    ui->setupUi(this);
    controls::KeepOneLineEdits(this);
    controls::TFcFormKeys::Install(this);
    controls::NotifyLoaded(this);
    ui->StatusBar->AddPane(0);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);
    chartTypes_[GanttChart] = ui->GanttChartItem;
    chartTypes_[AnnotatedBarChart] = ui->AnnotatedBarChartItem;
    chartTypes_[TextReport] = ui->TextReportItem;
    chartTypes_[ResourceSummary] = ui->ResourceSummaryItem;
    // Every chart-type button re-enables the include boxes for the newly chosen type.
    for (controls::TFcRadioButton* item : chartTypes_)
        connect(item, &controls::TFcControl::clicked, this, [this] { SelectionClick(); });
    // Both include boxes run the same rule, so ticking resource notes while resources are off is
    // undone at once.
    connect(ui->IncludeResources, &controls::TFcControl::clicked, this, &TPrintPreview::EnforceResourceNotes);
    connect(ui->IncludeResourceNotes, &controls::TFcControl::clicked, this, &TPrintPreview::EnforceResourceNotes);
    connect(ui->PageFormatButton, &controls::TFcControl::clicked, this, &TPrintPreview::PageFormatButtonClick);
    connect(ui->PreviewEstimate, &controls::TFcControl::clicked, this, &TPrintPreview::PreviewEstimateClick);
    connect(ui->PrintEstimate, &controls::TFcControl::clicked, this, &TPrintPreview::PrintEstimateClick);
    connect(ui->CallSendEMail, &controls::TFcControl::clicked, this, &TPrintPreview::CallSendEMailClick);
    // Modal by default; the caller may replace it before a preview is opened.
    ShowPreview = [](TPagePreview& preview) { preview.exec(); };
    // Also runs SelectionClick, so the include boxes start out matching the annotated bar chart.
    SetChartTypeIndex(AnnotatedBarChart);
}

TPrintPreview::~TPrintPreview()
{
    delete ui;
}

// The first checked button wins; -1 when none of the four is checked.
int TPrintPreview::ChartTypeIndex() const
{
    for (int i = 0; i < 4; ++i)
        if (chartTypes_[i]->Checked())
            return i;
    return -1;
}

// An index outside 0 to 3 changes no button, but the include boxes are still refreshed.
void TPrintPreview::SetChartTypeIndex(int index)
{
    if (index >= 0 && index < 4) {
        // The button's signals are held back while it is checked, and SelectionClick runs once
        // below instead.
        const QSignalBlocker quiet(chartTypes_[index]);
        chartTypes_[index]->SetChecked(true);
    }
    SelectionClick();
}

ReportOptions TPrintPreview::Options() const
{
    // A title the user left as it was opened follows the query, as the
    // period does: the caption names the crew or customer the query shows.
    if (host_ && open_ && ui->Title->text() == openedTitle_) {
        const QString now = host_->Caption();
        if (now != openedTitle_) {
            ui->Title->setText(now);
            openedTitle_ = now;
        }
    }
    ReportOptions o;
    o.Title = ui->Title->text();
    o.IncludeOriginal = ui->IncludeOriginal->Checked();
    o.IncludeNotes = ui->IncludeNotes->Checked();
    o.IncludeTotals = ui->IncludeTotals->Checked();
    o.IncludeResources = ui->IncludeResources->Checked();
    o.IncludeResourceNotes = ui->IncludeResourceNotes->Checked();
    return o;
}

ReportRequest TPrintPreview::Request() const
{
    ReportRequest request;
    // May be -1 when no chart type is checked.
    request.Type = ChartTypeIndex();
    request.Options = Options();
    request.Period = CurrentPeriod();
    // Without a host the page format code is 0.
    request.PageFormatCode = host_ ? host_->PageFormatCode() : 0;
    return request;
}

ChartPeriod TPrintPreview::CurrentPeriod() const
{
    // The host's current period wins; period_ from Open is used only when the host gives none.
    if (host_)
        if (const std::optional<ChartPeriod> now = host_->Period())
            return *now;
    return period_;
}

// Reads the host's tables and selection afresh on every call, as the e-mail needs them at the
// moment of sending.
PdfResult TPrintPreview::ChosenReportPdf() const
{
    if (!host_)
        return {QByteArray(), QStringLiteral("The schedule tables are not open")};
    ReportTables tables = host_->Tables();
    const SelectionState selection = host_->Selection();
    ChartPages* chart = host_->Chart();
    return SchedulePdf(tables, host_->Services(), selection, chart, Request());
}

QString TPrintPreview::StatusText() const
{
    return ui->StatusBar->PanelText(0);
}

void TPrintPreview::SetStatus(const QString& text)
{
    // Drawn at once: building the report keeps the event loop waiting.
    ui->StatusBar->SetPanelText(0, text);
}

void TPrintPreview::Refuse(const QString& text)
{
    // Without a host the refusal falls back to a critical message box of the dialog's own.
    if (host_)
        host_->ShowError(text);
    else
        controls::ShowBox(this, QMessageBox::Critical, QStringLiteral("Tarnwick"), text);
}

void TPrintPreview::Open(int helpLevel, double spanDays, double gridInterval, double gridCount,
                         TDateTime chartStart, TDateTime chartEnd)
{
    // A second Open while the dialog is open only brings it forward: title, period and help level
    // stay as they were.
    if (open_) {
        showNormal();
        raise();
        return;
    }
    if (host_) {
        controls::PlaceWindow(*this, host_->Position());
        ui->Title->setText(host_->Caption());
        openedTitle_ = ui->Title->text();
    }
    open_ = true;
    helpLevel_ = helpLevel;
    period_ = {chartStart, chartEnd, spanDays, gridInterval, gridCount};
    // Tool tips are shown only at help level 0.
    const bool hints = helpLevel == 0;
    ui->CallSendEMail->setToolTip(hints ? QStringLiteral("Send schedule via E-Mail") : QString());
    ui->PreviewEstimate->setToolTip(hints ? QStringLiteral("Preview schedule") : QString());
    ui->PrintEstimate->setToolTip(hints ? QStringLiteral("Print schedule") : QString());
    // Sending needs the host, so it is disabled without one.
    ui->CallSendEMail->setEnabled(host_ != nullptr);
    SetStatus(QString());
    show();
}

void TPrintPreview::SelectionClick()
{
    const IncludeBoxes enabled = IncludeBoxesEnabled(ChartTypeIndex());
    ui->IncludeOriginal->setEnabled(enabled.Original);
    ui->IncludeNotes->setEnabled(enabled.Notes);
    ui->IncludeTotals->setEnabled(enabled.Totals);
    ui->IncludeResources->setEnabled(enabled.Resources);
    ui->IncludeResourceNotes->setEnabled(enabled.ResourceNotes);
}

void TPrintPreview::EnforceResourceNotes()
{
    if (!ui->IncludeResources->Checked())
        ui->IncludeResourceNotes->SetChecked(false);
}

void TPrintPreview::PageFormatButtonClick()
{
    // Without a page format dialog the button does nothing.
    if (!pageFormat_)
        return;
    // The stay-on-top hint is dropped while the page format dialog runs so that dialog can stand
    // above this one. Changing a window flag hides a Qt window, hence show() after each change.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    show();
    pageFormat_->Execute();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
}

void TPrintPreview::PreviewEstimateClick()
{
    // Nothing to preview without a host.
    if (!host_)
        return;
    Working working(this, host_->Interface());
    const std::unique_ptr<Chosen> chosen = Choose();
    const ReportRequest& request = chosen->Request;
    BandedReport* report = chosen->Report.get();

    QPrinter printer(QPrinter::HighResolution);
    // The layout comes from the effective page format code, which also weighs the chart type and
    // whether the original is included.
    printer.setFullPage(true);
    PageSetup setup;
    setup.ApplyPageFormatCode(
        EffectivePageFormatCode(request.PageFormatCode, request.Type, request.Options.IncludeOriginal));
    printer.setPageLayout(setup.Layout());
    // Laid out once: the preview paints a page when it is scrolled to, and
    // its Print paints the same pages without another layout pass.
    CollectingSink pages;
    bool refused = false;
    {
        // The measure lives only in this block and is gone before the preview takes the printer.
        const TextMeasure measure(&printer);
        // Only the text report refuses a page; it is asked before the
        // preview opens.
        refused = !RunReport(*report, measure, pages,
                             [&printer](const PageSetup& page) { printer.setPageLayout(page.Layout()); });
    }
    // The status gives the landscape advice and no preview opens; Working restores the dialog on
    // return.
    if (refused) {
        SetStatus(QString::fromLatin1(kUseLandscape));
        return;
    }
    // Not a child of this dialog, which stays minimised meanwhile.
    TPagePreview preview(&printer, parentWidget());
    preview.setWindowTitle(QString::fromLatin1(ReportTitle(static_cast<ChartType>(request.Type))));
    // Maximised where a window manager does it; without one the window keeps
    // its own size, which is then the screen's rather than a dialog's least.
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        preview.setGeometry(screen->availableGeometry());
    preview.setWindowState(Qt::WindowMaximized);
    // The collected pages move into the preview with the report's own page setup.
    preview.SetPages(std::move(pages.Pages), report->Page);
    preview.ShowFailure = [this](const QString& text) { Refuse(text); };
    ShowPreview(preview);
    // With the default modal ShowPreview this runs after the preview has closed, so it reports
    // what the preview printed.
    SetStatus(preview.Printed());
}

void TPrintPreview::PrintEstimateClick()
{
    if (!host_)
        return;
    // Without a default printer the message is shown before the hourglass is taken, and nothing is
    // built.
    const QPrinterInfo standard = QPrinterInfo::defaultPrinter();
    if (standard.isNull()) {
        // Advice, not a failure: the preview prints to a PDF file.
        host_->Interface().ShowMessage("No printer is set up on this computer. Set one up, or preview the "
                                       "schedule and print it to a PDF file from the preview.",
                                       "Tarnwick", data::MessageIcon::Information);
        return;
    }
    Working working(this, host_->Interface());
    const std::unique_ptr<Chosen> chosen = Choose();
    QPrinter printer(standard, QPrinter::HighResolution);
    printer.setFullPage(true);
    // The print job is named after the report title.
    printer.setDocName(chosen->Request.Options.Title);
    const TextMeasure measure(&printer);
    PaintingSink sink(printer);
    if (!RunReport(*chosen->Report, measure, sink,
                   [&printer](const PageSetup& page) { printer.setPageLayout(page.Layout()); })) {
        SetStatus(QString::fromLatin1(kUseLandscape));
        return;
    }
    // When the printer does not accept the pages, the status is cleared and the refusal names the
    // printer.
    if (!sink.End()) {
        SetStatus(QString());
        Refuse(QStringLiteral("The printer ") + standard.printerName()
               + QStringLiteral(" did not accept the schedule."));
        return;
    }
    SetStatus(PrintedText(printer));
}

void TPrintPreview::CallSendEMailClick()
{
    // The status is shown before SendEmail and cleared after it; without a host only the SMTP text
    // appears and is cleared.
    const bool client = host_ && host_->MailThroughClient();
    SetStatus(client ? QStringLiteral("Accessing the mail program")
                     : QStringLiteral("Connecting to SMTP server"));
    if (host_)
        host_->SendEmail(helpLevel_, CurrentPeriod(), QStringLiteral("schedule.pdf is attached"));
    SetStatus(QString());
}

// Guarded by open_, so a reject followed by a close event stores the position only once.
void TPrintPreview::FormClose()
{
    if (!open_)
        return;
    open_ = false;
    if (host_)
        host_->StorePosition(controls::KeptPlace(*this));
}

void TPrintPreview::reject()
{
    FormClose();
    QDialog::reject();
}

void TPrintPreview::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

}  // namespace tw::reports
