#pragma once
// The preview of a laid-out report: its pages one below the other, each
// painted only when it is scrolled into view, and Print, which paints the
// same pages onto a printer or a PDF file without laying the report out
// again. A Gantt report of thousands of rows has a hundred pages and more;
// drawing them all before the first showed kept the user waiting seconds.
// Its tool bar zooms, steps from page to page and closes it, for a page
// that opened too small to read.

#include <functional>
#include <vector>

#include <QDialog>
#include <QPrinter>

#include "reports/pagemodel.h"

class QAction;
class QScrollArea;
class QVBoxLayout;

namespace tw::reports {

// Where a print that went through sent the schedule, for the window that
// asked for it to say: a PDF file is written without a window of its own,
// and a user left with none asks where it went, or whether it printed at all.
QString PrintedText(const QPrinter& printer);

class TPagePreview : public QDialog {
    Q_OBJECT
public:
    // printer: where Print sends the pages; its page layout is the pages'.
    TPagePreview(QPrinter* printer, QWidget* parent = nullptr);
    ~TPagePreview() override;

    QPrinter* printer() const { return printer_; }
    // The pages and their paper; painted when shown.
    void SetPages(std::vector<ReportPage> pages, const PageSetup& setup);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    QAction* PrintAction() const { return print_; }
    // The pages' scale, in dots per inch of the screen.
    int Dpi() const { return dpi_; }
    // The page at the top of the view, from 0.
    int CurrentPage() const;

    // Asks where to print (a printer or a PDF file), paints the chosen
    // pages there and closes the preview. A printer or file that fails is
    // said through ShowFailure and the preview stays open to try again.
    void Print();
    // Tells the user a print failed; a "Tarnwick" box unless set.
    std::function<void(const QString& text)> ShowFailure;
    // What the last Print that went through says of where the pages went
    // (PrintedText), empty while none did.
    QString Printed() const { return printed_; }

private:
    class PageView;
    // False when the printer or the file did not take the pages.
    bool PrintTo(QPrinter& target);
    void Zoom(int dpi);
    void ShowPage(int index);
    // The view is what a reader's Tab lands on: it is named after the page
    // at its top and describes it with the page's texts.
    void TellPage();
    std::vector<PageView*> Views() const;

    QPrinter* printer_;
    QString printed_;
    QString fileFailure_;  // what failed the last print to a file
    std::vector<ReportPage> pages_;
    PageSetup setup_;
    QAction* print_ = nullptr;
    int dpi_ = 48;
    QScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
};

}  // namespace tw::reports
