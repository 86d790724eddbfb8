// Makes the report samples of the documentation: the sample schedule in a
// fresh program folder, the four reports of it as PDF files, and a picture
// of the print preview.
//
//   QT_QPA_PLATFORM=offscreen reportsamples_tool docs/samples docs/screenshots/print-preview.png

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "controls/choices/fcglyphbutton.h"
#include "platform/datetime/localetexts.h"
#include "reports/pagepreview.h"
#include "reports/printpreview.h"
#include "sampleschedule.h"

using namespace tw;

int main(int argc, char* argv[])
{
    // Both the PDF folder and the picture path are needed; the tool exits with status 2 otherwise.
    if (argc < 3) {
        std::fprintf(stderr, "usage: reportsamples_tool <pdf folder> <preview picture>\n");
        return 2;
    }
    // The XDG variables point into a temporary folder before QApplication starts. Settings and
    // data then land there and are deleted when main returns.
    QTemporaryDir user;
    ::setenv("XDG_CONFIG_HOME", (user.path() + "/config").toLocal8Bit().constData(), 1);
    ::setenv("XDG_DATA_HOME", (user.path() + "/data").toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    locale::PinLocale("en_US");

    app::TMainScreen window;
    window.StartTimer();
    // Without open tables there is no schedule to fill, so the tool stops with status 1.
    if (!window.Session().State.TablesOpen) {
        std::fprintf(stderr, "The schedule database did not open.\n");
        return 1;
    }
    const TDateTime monday = EncodeDate(2026, 12, 7);
    examples::FillSampleSchedule(window, monday);
    data::TEstimateData& d = window.Session().Data();
    // Rates and a letterhead, so that the charges and the footer read as real.
    double rate = 38;
    // Rates rise by 4.5 in table order: 38, 42.5, 47 and so on.
    for (d.CrewsTable2.first(); !d.CrewsTable2.eof(); d.CrewsTable2.next()) {
        d.CrewsTable2.edit();
        d.CrewsTable2.fieldByName("RATE").setAsFloat(rate);
        d.CrewsTable2.fieldByName("NOTES").setAsString("Full-time");
        d.CrewsTable2.post();
        rate += 4.5;
    }
    db::Table& company = d.MyCompanyTable;
    company.first();
    // Reuses the first company record when there is one, and appends one otherwise.
    if (company.eof())
        company.append();
    else
        company.edit();
    company.fieldByName("MYCOMPY").setAsString("Fernhollow Home Services");
    company.fieldByName("MYADDR1").setAsString("14 Mill Road");
    company.fieldByName("MYCITY").setAsString("Springfield");
    company.fieldByName("MYSTATE").setAsString("IL");
    company.fieldByName("MYPHONE").setAsString("(217) 555-0142");
    company.post();
    // Every customer's tasks, as "Show all" on the Add / Edit / Query page
    // gives them: the samples show the reports of a whole schedule.
    if (auto* showAll = window.findChild<controls::TFcCheckBox*>("RestrictToActive"); showAll && !showAll->Checked()) {
        const QPointF at = QRectF(showAll->rect()).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, at, showAll->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
            QApplication::sendEvent(showAll, &click);
        }
    }
    // A fourteen-day range starting on the sample Monday.
    window.Features().Visualize->SetChartDateRange(true, monday, monday + 14);
    window.Features().Visualize->BuildChart(false);
    window.resize(1100, 760);

    // The print button, with the chart's period as the chart shows it.
    window.Features().Printing->PrintPreviewButtonClick();
    reports::TPrintPreview* dialog = window.Features().Printing->Dialog();
    if (!dialog) {
        std::fprintf(stderr, "The print button opened no dialog.\n");
        return 1;
    }
    // names is indexed by the type number, so its order must follow the loop from GanttChart to
    // ResourceSummary.
    const QString names[] = {"gantt-chart.pdf", "bar-chart.pdf", "text-schedule.pdf", "resource-summary.pdf"};
    QDir().mkpath(argv[1]);
    for (int type = reports::GanttChart; type <= reports::ResourceSummary; ++type) {
        dialog->SetChartTypeIndex(type);
        // The same boxes are ticked for every type, and a box the dialog lacks is skipped.
        for (const char* box :
             {"IncludeTotals", "IncludeResources", "IncludeResourceNotes", "IncludeOriginal"})
            if (auto* check = dialog->findChild<controls::TFcCheckBox*>(box))
                check->SetChecked(true);
        const reports::PdfResult pdf = dialog->ChosenReportPdf();
        if (!pdf.Ok()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(names[type]), qPrintable(pdf.Message));
            return 1;
        }
        QFile file(QDir(argv[1]).filePath(names[type]));
        // A short write counts as a failure, just like a file that cannot be opened.
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf.Pdf) != pdf.Pdf.size()) {
            std::fprintf(stderr, "%s could not be written\n", qPrintable(file.fileName()));
            return 1;
        }
    }

    dialog->SetChartTypeIndex(reports::AnnotatedBarChart);
    bool saved = false;
    // The hook sizes and shows the preview, runs five rounds of events so it can paint, saves a
    // grab of it to the picture path and closes it. saved records whether the save worked.
    dialog->ShowPreview = [&](reports::TPagePreview& preview) {
        preview.setWindowState(Qt::WindowNoState);
        preview.resize(900, 1000);
        preview.show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        saved = preview.grab().save(QString::fromLocal8Bit(argv[2]));
        preview.close();
    };
    dialog->PreviewEstimateClick();
    // The window is torn down before the result is checked, so it is torn down on failure too.
    window.FormDestroy();
    if (!saved) {
        std::fprintf(stderr, "The preview picture could not be saved.\n");
        return 1;
    }
    std::printf("Report samples written.\n");
    return 0;
}
