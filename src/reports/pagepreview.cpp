#include "reports/pagepreview.h"

#include "controls/base/fcboxkeys.h"
#include <algorithm>

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/db/fileio.h"
#include "reports/pagerenderer.h"

namespace tw::reports {

namespace {

constexpr int kGap = 12;  // between pages and around them, in pixels

// Return on the focused Print button presses it, as on the dialogs' buttons.
class ReturnPresses : public QObject {
public:
    ReturnPresses(QWidget* button, QAction* action) : QObject(button), action_(action)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && action_->isEnabled()) {
                action_->trigger();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAction* action_;
};

}  // namespace

// One page at the preview's scale. Qt paints only what lies in the scroll
// area's view, so a page is drawn when it is scrolled to and not before.
class TPagePreview::PageView : public QWidget {
public:
    PageView(const ReportPage& page, QWidget* parent) : QWidget(parent), page_(page)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void SetDpi(int dpi, QSize size)
    {
        dpi_ = dpi;
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Painted as onto a device of the screen's own resolution and scaled
        // to the preview's: the report's fonts are sized for the device they
        // are drawn on, and at the preview's scale they would come out too
        // big for the texts' places.
        const int screenDpi = logicalDpiY();
        painter.scale(static_cast<double>(dpi_) / screenDpi, static_cast<double>(dpi_) / screenDpi);
        PaintPage(painter, page_, screenDpi);
    }

private:
    const ReportPage& page_;
    int dpi_ = 48;
};

TPagePreview::TPagePreview(QPrinter* printer, QWidget* parent) : QDialog(parent), printer_(printer)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QToolBar(this);
    // Qt's own caption, so that the preview reads as Qt's preview did.
    print_ = bar->addAction(QCoreApplication::translate("QPrintPreviewDialog", "Print"));
    print_->setShortcut(QKeySequence::Print);
    print_->setShortcutContext(Qt::WindowShortcut);
    if (QWidget* button = bar->widgetForAction(print_)) {
        // In the Tab order and pressed by Return, for users without a mouse.
        button->setFocusPolicy(Qt::StrongFocus);
        new ReturnPresses(button, print_);
    }
    // The print starts once the press has returned: a screen reader's press
    // gets its answer at once and the print dialog does not run inside it.
    connect(print_, &QAction::triggered, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { Print(); }, Qt::QueuedConnection);
    });
    // A tool button for each, in the Tab order, with a name a reader says.
    const auto add = [this, bar](const QString& text, QKeySequence keys, auto slot) {
        QAction* action = bar->addAction(text);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        if (QWidget* button = bar->widgetForAction(action)) {
            button->setFocusPolicy(Qt::StrongFocus);
            button->setAccessibleName(text);
        }
        return action;
    };
    bar->addSeparator();
    add(QStringLiteral("Zoom in"), QKeySequence::ZoomIn, [this] { Zoom(dpi_ * 5 / 4); });
    add(QStringLiteral("Zoom out"), QKeySequence::ZoomOut, [this] { Zoom(dpi_ * 4 / 5); });
    bar->addSeparator();
    // Page Up and Page Down stay the view's own, a screen at a time.
    add(QStringLiteral("Previous page"), QKeySequence(), [this] { ShowPage(CurrentPage() - 1); });
    add(QStringLiteral("Next page"), QKeySequence(), [this] { ShowPage(CurrentPage() + 1); });
    bar->addSeparator();
    add(QStringLiteral("Close"), QKeySequence(), [this] { reject(); });
    outer->addWidget(bar);
    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column_ = new QWidget(scroll_);
    layout_ = new QVBoxLayout(column_);
    layout_->setContentsMargins(kGap, kGap, kGap, kGap);
    layout_->setSpacing(kGap);
    layout_->setAlignment(Qt::AlignHCenter);
    scroll_->setWidget(column_);
    scroll_->setWidgetResizable(true);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { TellPage(); });
    outer->addWidget(scroll_);
}

TPagePreview::~TPagePreview() = default;

void TPagePreview::SetPages(std::vector<ReportPage> pages, const PageSetup& setup)
{
    for (PageView* view : column_->findChildren<PageView*>(Qt::FindDirectChildrenOnly))
        delete view;
    pages_ = std::move(pages);
    setup_ = setup;
    // The pages fit the width the window opens with; the scroll bar shows
    // the rest. The window is not shown yet: its layout is settled first,
    // or the view's width is that of a widget never laid out.
    layout()->activate();
    const int width = std::max({scroll_->viewport()->width(), this->width() - 2 * scroll_->frameWidth(), 400})
        - 2 * kGap - scroll_->verticalScrollBar()->sizeHint().width();
    dpi_ = std::clamp(static_cast<int>(width * kDesignDpi / setup_.Width()), 24, 96);
    for (const ReportPage& page : pages_)
        layout_->addWidget(new PageView(page, column_));
    Zoom(dpi_);
    TellPage();
}

void TPagePreview::TellPage()
{
    if (pages_.empty()) {
        scroll_->setAccessibleName(QStringLiteral("No pages"));
        scroll_->setAccessibleDescription(QString());
        return;
    }
    const int page = std::clamp(CurrentPage(), 0, PageCount() - 1);
    const QString name = QStringLiteral("Page %1 of %2").arg(page + 1).arg(PageCount());
    if (scroll_->accessibleName() == name)
        return;
    scroll_->setAccessibleDescription(ReadingText(pages_[static_cast<std::size_t>(page)]));
    scroll_->setAccessibleName(name);
}

std::vector<TPagePreview::PageView*> TPagePreview::Views() const
{
    std::vector<PageView*> views;
    for (int i = 0; i < layout_->count(); ++i)
        if (auto* view = dynamic_cast<PageView*>(layout_->itemAt(i)->widget()))
            views.push_back(view);
    return views;
}

void TPagePreview::Zoom(int dpi)
{
    const int page = CurrentPage();
    // From a page too small to read to one larger than most screens.
    dpi_ = std::clamp(dpi, 24, 300);
    const QSize size(static_cast<int>(setup_.Width() * dpi_ / kDesignDpi),
                     static_cast<int>(setup_.Height() * dpi_ / kDesignDpi));
    for (PageView* view : Views())
        view->SetDpi(dpi_, size);
    column_->adjustSize();
    ShowPage(page);
}

int TPagePreview::CurrentPage() const
{
    const std::vector<PageView*> views = Views();
    const int top = scroll_->verticalScrollBar()->value();
    int current = 0;
    for (int i = 0; i < static_cast<int>(views.size()); ++i)
        if (views[i]->y() <= top + kGap)
            current = i;
    return current;
}

void TPagePreview::ShowPage(int index)
{
    const std::vector<PageView*> views = Views();
    if (views.empty())
        return;
    index = std::clamp(index, 0, static_cast<int>(views.size()) - 1);
    // The column takes its new size now, and the scroll bar its range with
    // it, not once the event loop comes round to it: a zoom and a step at
    // once would step within the old range.
    column_->layout()->activate();
    column_->resize(column_->sizeHint().expandedTo(scroll_->viewport()->size()));
    scroll_->verticalScrollBar()->setValue(views[index]->y() - kGap);
}

void TPagePreview::Print()
{
    // The print dialog offers the printers and a PDF file alike.
    // The pages to print can be typed ("1,3" or "2-3") among the preview's.
    QPrintDialog dialog(printer_, this);
    printer_->setPrintRange(QPrinter::AllPages);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, std::max(1, PageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!PrintTo(*printer_)) {
        const QString file = printer_->outputFileName();
        const QString text = file.isEmpty() ? QStringLiteral("The printer ") + printer_->printerName()
                                                  + QStringLiteral(" did not accept the schedule.")
                                            : QStringLiteral("The schedule could not be written to ") + file
                                                  + QStringLiteral(". ") + fileFailure_;
        if (ShowFailure)
            ShowFailure(text);
        else
            controls::ShowBox(this, QMessageBox::Critical, QStringLiteral("Tarnwick"), text);
        return;
    }
    printed_ = PrintedText(*printer_);
    accept();
}

QString PrintedText(const QPrinter& printer)
{
    const QString file = printer.outputFileName();
    if (!file.isEmpty())
        return QStringLiteral("The schedule was printed to ") + QDir::toNativeSeparators(file) + QStringLiteral(".");
    return QStringLiteral("The schedule was sent to the printer ") + printer.printerName() + QStringLiteral(".");
}

bool TPagePreview::PrintTo(QPrinter& target)
{
    target.setPageLayout(setup_.Layout());
    // The printer leaves the pages chosen in its dialog to the program.
    const QPageRanges chosen = target.printRange() == QPrinter::PageRange ? target.pageRanges() : QPageRanges();
    const auto paint = [&](QPagedPaintDevice& device) {
        PaintingSink sink(device);
        int sent = 0;
        for (std::size_t i = 0; i < pages_.size(); ++i)
            if (chosen.isEmpty() || chosen.contains(static_cast<int>(i) + 1)) {
                sink.PageDone(pages_[i]);
                ++sent;
            }
        // No page chosen is nothing to print, not a failure.
        return sink.End() || sent == 0;
    };
    const QString file = target.outputFormat() == QPrinter::PdfFormat ? target.outputFileName() : QString();
    if (file.isEmpty())
        return paint(target);
    // A PDF file is made in memory and written whole beside its name, then put
    // in its place: the printer's own file would be cut to nothing before the
    // first page, left half written by a full disk, and written through a link
    // planted at its name.
    fileFailure_.clear();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(target.resolution());
        pdf.setPageLayout(setup_.Layout());
        pdf.setCreator(QStringLiteral("Tarnwick"));
        pdf.setTitle(target.docName());
        if (!paint(pdf)) {
            fileFailure_ = QStringLiteral("Its pages could not be made.");
            return false;
        }
    }
    buffer.close();
    if (bytes.isEmpty())
        return true;
    try {
        db::WriteFileWhole(QFile::encodeName(file).toStdString(), bytes.toStdString());
    } catch (const db::DbError& e) {
        fileFailure_ = QString::fromLocal8Bit(e.what()) + QStringLiteral(".");
        return false;
    }
    return true;
}

}  // namespace tw::reports
