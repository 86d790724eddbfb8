/*
 * Turns a report request into a PDF held in memory. MakeReport picks the report class by chart
 * type and gives it the page format code and the trimmed company line; for the resource summary it
 * filters the resource cursor before the report exists. SchedulePdf runs that report through a
 * QPdfWriter on a byte buffer and returns either the bytes or a message.
 */
#include "reports/reportpdf.h"

#include <QBuffer>
#include <QPdfWriter>

#include "reports/barchartreport.h"
#include "reports/pagerenderer.h"
#include "reports/reportcommon.h"
#include "reports/reportframe.h"
#include "reports/resourcereport.h"
#include "reports/schedulereport.h"

namespace tw::reports {

int EffectivePageFormatCode(int code, int chartType, bool includeOriginal)
{
    // Only the text report with the original columns is changed: an even code from 0 to 5 becomes
    // the next odd one (2 → 3, 4 → 5), while odd codes and codes outside 0 to 5 pass unchanged.
    if (chartType == TextReport && includeOriginal && code >= 0 && code <= 5)
        return code | 1;
    return code;
}

IncludeBoxes IncludeBoxesEnabled(int chartType)
{
    // Five flags per chart type, in the struct's member order; the Gantt chart and any unknown
    // type get the struct's defaults.
    switch (chartType) {
    case AnnotatedBarChart: return {false, false, false, true, true};
    case TextReport: return {true, true, true, true, true};
    case ResourceSummary: return {false, false, true, false, false};
    default: return {};
    }
}

std::unique_ptr<BandedReport> MakeReport(ReportTables& tables, const ReportServices& services,
                                         const SelectionState& selection, ChartPages* chart,
                                         const ReportRequest& request)
{
    const int code =
        EffectivePageFormatCode(request.PageFormatCode, request.Type, request.Options.IncludeOriginal);
    const QString company = CompanyLine(tables.MyCompanyTable).trimmed();
    switch (request.Type) {
    case GanttChart: {
        auto report =
            std::make_unique<TPrintChartReport>(tables, services, selection, request.Options, chart);
        report->PaperCode = code;
        report->Company = company;
        return report;
    }
    case TextReport: {
        auto report = std::make_unique<TPrintScheduleReport>(tables, services, selection, request.Options);
        report->PaperCode = code;
        report->Company = company;
        return report;
    }
    case ResourceSummary: {
        // The summary walks CrewsTable3 as it stands, so the cursor is filtered here, before the
        // report is built.
        SetResourceCursor(tables.CrewsTable3,
                          ResourceSummaryFilter(tables.ChartsTable3, tables.ICrewsTable2, selection,
                                                tables.HeldRows));
        auto report = std::make_unique<TPrintResourceReport>(tables, services, selection, request.Options);
        report->PaperCode = code;
        report->Company = company;
        return report;
    }
    // Covers the annotated bar chart and any type not named above; only this report takes the
    // chart period.
    default: {
        auto report = std::make_unique<TPrintAltChartReport>(tables, services, selection, request.Options);
        report->PaperCode = code;
        report->Company = company;
        report->Period = request.Period;
        return report;
    }
    }
}

PdfResult SchedulePdf(ReportTables& tables, const ReportServices& services, const SelectionState& selection,
                      ChartPages* chart, const ReportRequest& request)
{
    PdfResult result;
    std::unique_ptr<BandedReport> report = MakeReport(tables, services, selection, chart, request);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setCreator(QStringLiteral("Tarnwick"));
    pdf.setTitle(request.Options.Title);
    const TextMeasure measure(&pdf);
    PaintingSink sink(pdf);
    // The callback sets the writer's page layout from the report's page setup. A false result
    // leaves Pdf empty and returns the landscape message instead.
    const bool ready = RunReport(*report, measure, sink,
                                 [&pdf](const PageSetup& setup) { pdf.setPageLayout(setup.Layout()); });
    if (!ready) {
        result.Message = QString::fromLatin1(kUseLandscape);
        return result;
    }
    if (!sink.End()) {
        result.Message = QStringLiteral("The PDF file could not be written");
        return result;
    }
    buffer.close();
    result.Pdf = bytes;
    return result;
}

}  // namespace tw::reports
