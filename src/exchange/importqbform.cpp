/*
 * Runs the QuickBooks import window. The constructor sets captions, hints, the job list and a
 * progress dialog, and wires each import button through Run, which passes the click to
 * ImportQBLogic; if a std::exception escapes, Run hides the progress window and shows the
 * exception text. The logic calls back through the ImportQBView methods to read the status boxes
 * and hourly rate, write the status bar, rebuild the list from its Rows() and drive the progress
 * window. A run must call BeginProgress before StepProgress, or the clock is invalid and the
 * window never appears, and EndProgress when it finishes. Every resize goes through LayOut, and
 * closing tells the logic before the list is emptied.
 */
#include "exchange/importqbform.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QCloseEvent>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

#include <exception>

#include "controls/base/fcaccessible.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/data/fcdbedit.h"
#include "controls/edits/fconeline.h"
#include "controls/foundation/fcplacement.h"
#include "controls/status/fcprogressbar.h"
#include "exchange/jobrowlist.h"
#include "platform/datetime/localetexts.h"
#include "ui_importqbform.h"
#include "widgets/columntexts.h"

namespace tw::exchange {
namespace {

using Column = TJobRowList::Column;
using enum TJobRowList::Column;

// The title bar and frame the designed window's heights include: its status
// bar ends 4 pixels above the client area's bottom.
constexpr int kImportQBFrame = 38;

// An empty optional reads "No date". A set date goes through EncodeDate and is shown as the
// locale's date text.
QString DateText(const std::optional<QDate>& date)
{
    if (!date)
        return QStringLiteral("No date");
    return QString::fromStdString(locale::DateToStr(EncodeDate(date->year(), date->month(), date->day())));
}

}  // namespace

// A top-level window kept above other windows, with a title bar and no other frame buttons. ui_
// and logic_ both exist before the body runs setupUi, and the logic is handed this form as its
// view.
TImportQB::TImportQB(data::TEstimateData& data, data::RecordKeys& keys, const ImportQBHosts& hosts,
                     QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      ui_(std::make_unique<Ui::TImportQB>()),
      logic_(std::make_unique<ImportQBLogic>(data, keys, hosts, *this)),
      exchange_(hosts.Exchange)
{
    ui_->setupUi(this);
    controls::KeepOneLineEdits(this);
    Ui::TImportQB& u = *ui_;
    struct Caption {
        controls::TFcControl* control;
        const char* caption;
        const char* hint;
    };
    // Pairs each control with its caption and hint. The loop below applies them, so a new
    // captioned control needs only a row here.
    const Caption captions[] = {
        {u.JobImportPanel, "Import jobs", ""},
        {u.ShowQBCustomers, "Show QB customer jobs",
         "Show QuickBooks customers and jobs depending on job status"},
        {u.ListOptions, "Show customer jobs of job status type",
         "Select types of jobs you would like to see"},
        {u.ImportQBJobPanel, "", ""},
        {u.ImportQBJob, "Import selected job", "Import the job selected below"},
        {u.Done, "Done", "Close this window"},
        {u.ImportAllQBJobs, "Import all jobs listed", "Import all jobs listed above"},
        {u.OtherImportsPanel, "Other imports ", ""},
        {u.ImportEmployees, "Import employee list", "Import QuickBooks employee list to Tarnwick resources"},
        {u.ImportCustomers, "Import customers", "Import QuickBooks customer list into Tarnwick customers"},
        {u.ImportCustomerFields, "Import customer\ncustom fields",
         "Import QuickBooks customer custom fields"},
        {u.ImportEmployeeFields, "Import employee\ncustom fields",
         "Import QuickBooks employee custom fields"},
    };
    for (const Caption& c : captions) {
        c.control->SetCaption(QString::fromUtf8(c.caption));
        c.control->SetHint(QString::fromUtf8(c.hint));
    }
    // HourlyRate is a QLineEdit rather than a TFcControl, so its hint goes in as a plain tool tip.
    u.HourlyRate->setToolTip(QStringLiteral("Select the average hourly rate"));
    // The mark of a rate that could not be read goes once the user mends it.
    connect(u.HourlyRate, &QLineEdit::textEdited, u.HourlyRate,
            [rate = u.HourlyRate] { controls::ClearUnsaved(rate); });
    u.CustomerList->setToolTip(QStringLiteral("Click on column heading to sort"));
    u.ListOptions->SetColumns(4);
    u.ListOptions->SetTransparent(true);
    // The seven status items are indexed 0 to 6, and ListOptionChecked and SetListOptionCaption
    // use these indexes.
    u.ListOptions->SetItems({QStringLiteral("Pending"), QStringLiteral("Awarded"),
                             QStringLiteral("In progress"), QStringLiteral("Closed"),
                             QStringLiteral("Not awarded"), QStringLiteral("Inactive"),
                             QStringLiteral("None")});
    // All seven statuses start ticked. The count must match the items set above.
    for (int i = 0; i < 7; ++i)
        u.ListOptions->SetItemChecked(i, true);
    // This is the only pane, so ShowStatus and StatusText both use panel 0.
    u.StatusBar->AddPane(0);
    // The buttons lie on the form over the group box that frames them.
    u.ImportAllQBJobs->raise();
    u.Done->raise();

    TJobRowList* list = u.CustomerList;
    list->SetViewStyle(controls::vsReport);
    list->SetAlphaSortAll(true);
    list->SetGridLines(true);
    list->SetRowSelect(true);
    list->SetReadOnly(true);
    list->SetHideSelection(false);
    // The form's small dialog font, so that every heading fits its column,
    // and a selection that looks the same while another window is active.
    list->setStyleSheet(QStringLiteral("QTableView { font-size: 11px; }"
                                       "QHeaderView::section { font-size: 10px; padding: 1px 1px; }"
                                       "QTableView::item:selected { background: #3171c4; color: white; }"));
    // Widths are in pixels. The Index caption comes first, then seven sub-columns in the order
    // ReloadRows fills them.
    list->SetColumns({{QStringLiteral("Index"), 40},
                      {QStringLiteral("Customer name"), 100},
                      {QStringLiteral("Job"), 125},
                      {QStringLiteral("Task desc"), 215},
                      {QStringLiteral("Job status"), 75},
                      {QStringLiteral("Start"), 70},
                      {QStringLiteral("Projected end"), 60},
                      {QStringLiteral("Level"), 23}});
    list->SortByColumn(kIndex);

    // This runs after every tool tip above has been set, so SetHintsShown(true) can put back the
    // texts captured here.
    for (QWidget* w : HintedControls())
        hints_.insert(w, w->toolTip());

    // Turns a member-function pointer into an OnClick handler. The inner lambda copies the
    // pointer, so it stays valid after run returns.
    const auto run = [this](void (ImportQBLogic::*handler)()) {
        return [this, handler](controls::TFcControl*) { Run([&] { (logic_.get()->*handler)(); }); };
    };
    u.ShowQBCustomers->OnClick = run(&ImportQBLogic::ShowQBCustomersClick);
    u.ImportQBJob->OnClick = run(&ImportQBLogic::ImportQBJobClick);
    u.ImportAllQBJobs->OnClick = run(&ImportQBLogic::ImportAllQBJobsClick);
    u.ImportEmployees->OnClick = run(&ImportQBLogic::ImportEmployeesClick);
    u.ImportCustomers->OnClick = run(&ImportQBLogic::ImportCustomersClick);
    u.ImportCustomerFields->OnClick = run(&ImportQBLogic::ImportCustomerFieldsClick);
    u.ImportEmployeeFields->OnClick = run(&ImportQBLogic::ImportEmployeeFieldsClick);
    // Done only closes the window; closeEvent does the tidying.
    u.Done->OnClick = [this](controls::TFcControl*) { close(); };

    // The dialog is owned by this form as its Qt parent. It is application modal, so while it
    // shows, only it takes input and Stop can still be pressed.
    progress_ = new QDialog(
        this, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    progress_->setObjectName(QStringLiteral("ImportProgress"));
    progress_->setWindowTitle(QStringLiteral("Import from QuickBooks"));
    progress_->setWindowModality(Qt::ApplicationModal);
    progress_->setFixedSize(320, 96);
    progressBar_ = new controls::TFcProgressBar(progress_);
    progressBar_->setGeometry(16, 16, 288, 20);
    progressText_ = new QLabel(progress_);
    progressText_->setGeometry(16, 48, 180, 25);
    stop_ = new controls::TFcBitBtn(progress_);
    stop_->setObjectName(QStringLiteral("Stop"));
    stop_->SetCaption(QStringLiteral("Stop"));
    stop_->setGeometry(229, 48, 75, 25);
    // Stop only sets a flag. The run sees it when StepProgress returns false.
    stop_->OnClick = [this](controls::TFcControl*) { stopPressed_ = true; };
}

TImportQB::~TImportQB() = default;

template <typename Work>
void TImportQB::Run(Work&& work)
{
    // Only std::exception is caught, and any other exception passes through. EndProgress runs
    // first, so the modal progress window is gone before the message opens.
    try {
        work();
    } catch (const std::exception& e) {
        EndProgress();
        exchange_.Messages().ShowStopMessage(QString::fromLocal8Bit(e.what()), QStringLiteral("Tarnwick"));
    }
}

void TImportQB::Open(int helpLevel)
{
    // An invalid colour leaves the list's colour unchanged. SetPlotColour must be called before
    // Open for the colour to apply.
    if (plotColour_.isValid())
        ui_->CustomerList->SetColor(controls::RGB(plotColour_.red(), plotColour_.green(), plotColour_.blue()));
    logic_->Open(helpLevel);
}

QList<QWidget*> TImportQB::HintedControls() const
{
    const Ui::TImportQB& u = *ui_;
    // The controls whose tool tips the constructor stores in hints_.
    return {
        u.ImportEmployees, u.ImportCustomers, u.ImportCustomerFields, u.ImportEmployeeFields, u.CustomerList,
        u.ShowQBCustomers, u.HourlyRate,      u.ImportQBJob,          u.ListOptions,          u.Done,
        u.ImportAllQBJobs};
}

void TImportQB::ShowStatus(const QString& text)
{
    ui_->StatusBar->SetPanelText(0, text);
}

QString TImportQB::StatusText() const
{
    return ui_->StatusBar->PanelText(0);
}

void TImportQB::BeginProgress(int total)
{
    // Clearing the flag keeps a Stop from an earlier run from ending this one. Clearing
    // progressShown_ makes the window wait out the delay again.
    progressTotal_ = total;
    stopPressed_ = false;
    progressShown_ = false;
    progressClock_.start();
    // The bar's total is at least 1, so a run of zero items never gives the bar a zero total.
    progressBar_->SetTotalParts(static_cast<std::uint32_t>(std::max(total, 1)));
    progressBar_->SetPartsComplete(0);
}

bool TImportQB::StepProgress(int done)
{
    // The window appears only once progressDelay_ milliseconds have passed since BeginProgress.
    // With the default 500, a run that finishes in 300 ms never shows it.
    if (!progressShown_ && progressClock_.isValid() && progressClock_.elapsed() >= progressDelay_) {
        progressShown_ = true;
        // Centres the dialog on the form. A form centred at (400,300) puts the 320×96 dialog's
        // top-left at (240,252).
        progress_->move(geometry().center() - QPoint(progress_->width() / 2, progress_->height() / 2));
        progress_->show();
    }
    if (progressShown_) {
        // A negative count is shown on the bar as 0.
        progressBar_->SetPartsComplete(static_cast<std::uint32_t>(std::max(done, 0)));
        progressText_->setText(QStringLiteral("%1 of %2").arg(done).arg(progressTotal_));
        // Stop can only be pressed while the run lets the window's events through.
        QApplication::processEvents();
    }
    // Before the window shows, Stop cannot be pressed, so this returns true. It returns false once
    // Stop has been pressed.
    return !stopPressed_;
}

void TImportQB::EndProgress()
{
    progressShown_ = false;
    // An invalid clock keeps StepProgress from showing the window again until the next
    // BeginProgress.
    progressClock_.invalidate();
    progress_->hide();
}

bool TImportQB::ListOptionChecked(int item) const
{
    return ui_->ListOptions->ItemChecked(item);
}

void TImportQB::SetListOptionCaption(int item, const QString& caption)
{
    QStringList items = ui_->ListOptions->Items();
    // An index out of range, or a caption that has not changed, leaves the boxes untouched.
    if (item < 0 || item >= items.size() || items[item] == caption)
        return;
    // New items come unticked: the boxes keep what the user chose.
    std::vector<bool> checked;
    for (int i = 0; i < items.size(); ++i)
        checked.push_back(ui_->ListOptions->ItemChecked(i));
    // Every tick state is recorded before SetItems and restored after it, item by item.
    items[item] = caption;
    ui_->ListOptions->SetItems(items);
    for (int i = 0; i < items.size(); ++i)
        ui_->ListOptions->SetItemChecked(i, checked[static_cast<std::size_t>(i)]);
}

QString TImportQB::HourlyRateText() const
{
    return ui_->HourlyRate->text();
}

void TImportQB::SetHourlyRateText(const QString& text)
{
    // The refusal mark is cleared before the new text goes in.
    controls::ClearUnsaved(ui_->HourlyRate);
    ui_->HourlyRate->setText(text);
}

void TImportQB::RefuseHourlyRate(const QString& why)
{
    // Said whether the click came by mouse or by a key that only moved.
    const controls::RefusalBeingSaid said;
    // The status bar, the field's mark, its tool tip and its accessible description all carry the
    // reason. A reason of "Rate must be a number" becomes "Not saved: Rate must be a number".
    ShowStatus(why);
    controls::MarkUnsaved(ui_->HourlyRate, why);
    // The rate is no table's field: there is no saved text for Esc to show.
    const QString mark = QStringLiteral("Not saved: ") + why;
    ui_->HourlyRate->setToolTip(mark);
    ui_->HourlyRate->setAccessibleDescription(mark);
}

void TImportQB::SetEmployeesEnabled(bool enabled)
{
    ui_->ImportEmployees->setEnabled(enabled);
}

void TImportQB::SetHintsShown(bool shown)
{
    // Switched off, every stored control gets an empty tool tip. Switched on, each gets back the
    // text captured in the constructor.
    for (auto it = hints_.constBegin(); it != hints_.constEnd(); ++it)
        it.key()->setToolTip(shown ? it.value() : QString());
}

void TImportQB::ReloadRows()
{
    TJobRowList* list = ui_->CustomerList;
    std::vector<controls::TFcListItem> items;
    items.reserve(logic_->Rows().size());
    // Each QBJobRow becomes one item, with its Index as the caption and seven sub-items in column
    // order.
    for (const QBJobRow& row : logic_->Rows()) {
        controls::TFcListItem item;
        item.Caption = QString::number(row.Index);
        item.SubItems = {row.Customer, row.Job, row.Task, row.StatusText, DateText(row.Start),
                         DateText(row.ProjectedEnd), QString::number(row.Level)};
        // The key holds the index and both dates, with an invalid QDate where a date is missing.
        // SelectedIndex and ShownIndexes read the index back from this key rather than from the
        // shown text.
        item.Data = QVariant::fromValue(JobRowKey{row.Index, row.Start.value_or(QDate()),
                                                  row.ProjectedEnd.value_or(QDate())});
        items.push_back(std::move(item));
    }
    // Clearing before adding keeps a reload from doubling the rows.
    list->Items().Clear();
    list->Items().AddAll(std::move(items));
    // The new rows keep the order the user chose; the last column takes the
    // room a scroll bar would have needed.
    list->CustomSort(list->HeaderSortColumn(), list->HeaderSortDirection());
    // The dates are fitted before the last column is resized, so the last column takes whatever
    // width is left.
    FitDateColumns();
    list->ResizeLastColumn();
}

std::optional<int> TImportQB::SelectedIndex() const
{
    const controls::TFcListItem* selected = ui_->CustomerList->Selected();
    // With no selection the result is nullopt.
    if (!selected)
        return std::nullopt;
    return TJobRowList::KeyOf(*selected).Index;
}

std::vector<int> TImportQB::ShownIndexes() const
{
    std::vector<int> indexes;
    const controls::TFcListItems& items = ui_->CustomerList->Items();
    // Indexes come in the list's current display order, so they follow the user's sort.
    for (int i = 0; i < items.Count(); ++i)
        indexes.push_back(TJobRowList::KeyOf(*items.Item(i)).Index);
    return indexes;
}

void TImportQB::PlaceWindow(std::optional<int> left)
{
    LayOut();  // the size it opens with, to centre
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, the window is centred on a rectangle of its own size at the origin.
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(), size());
    QRect frame(QPoint(), size());
    frame.moveCenter(area.center());
    QPoint place = controls::OnWorkArea(frame.topLeft(), frame.size());
    // A given left edge replaces only x; the window stays centred vertically.
    if (left)
        place.setX(*left);
    controls::PlaceWindow(*this, place);
}

void TImportQB::LayOut()
{
    Ui::TImportQB& u = *ui_;
    // The window's heights of the layout rule count its title bar and frame
    // (kImportQBFrame): measured on the client area alone, it left a band of
    // that height empty under the status bar.
    const ImportQBLayout l =
        FormResize(width(), height() + kImportQBFrame, u.CustomerList->ColumnWidth(kIndex));
    // If FormResize asks for another size, the window resizes and returns. resizeEvent then calls
    // LayOut again, where the sizes match and the children get placed. For example, a 500-pixel
    // client height is passed in as 538; a result of 538 matches, while 600 resizes the client to
    // 562.
    if (l.windowWidth != width() || l.windowHeight - kImportQBFrame != height()) {
        resize(l.windowWidth, l.windowHeight - kImportQBFrame);  // comes back through resizeEvent
        return;
    }
    u.JobImportPanel->resize(l.jobPanelWidth, l.jobPanelHeight);
    u.CustomerList->resize(l.listWidth, l.listHeight);
    u.ImportAllQBJobs->move(u.ImportAllQBJobs->x(), l.importAllTop);
    u.OtherImportsPanel->move(u.OtherImportsPanel->x(), l.otherPanelTop);
    u.Done->move(u.Done->x(), l.doneTop);
    u.StatusBar->move(u.StatusBar->x(), l.statusBarTop);
    // The Index column keeps its current width, which FormResize was given. Only kCustomer through
    // kLevel take widths from the layout.
    for (int c = kCustomer; c <= kLevel; ++c)
        u.CustomerList->SetColumnWidth(c, l.columns[static_cast<std::size_t>(c)]);
    // The widths fill the list's outer width, but its frame and scroll bar
    // take part of it, and the last column, filled to what is left, read
    // "Leve": the job column gives up that part instead.
    QTableView* view = u.CustomerList->ReportView();
    // The chrome is two frame widths plus the scroll bar's width. A frame of 1 and a 16-pixel
    // scroll bar give 18, so a 125-pixel job column becomes 107.
    const int chrome = 2 * view->frameWidth()
        + u.CustomerList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    u.CustomerList->SetColumnWidth(kJob, l.columns[kJob] - chrome);
    FitDateColumns();
    u.CustomerList->ResizeLastColumn();
}

void TImportQB::FitDateColumns()
{
    // A date of the desk's locale shows whole ("02.03.2026" was cut in the
    // start column); the task description gives up the room.
    widgets::WidenColumnsToTheirTexts(*ui_->CustomerList->ReportView(), {kStart, kEnd}, kTask);
}

void TImportQB::ShowWindow()
{
    show();
    raise();
}

void TImportQB::RestoreWindow()
{
    // Only the minimized bit is cleared, so a maximized window stays maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
}

void TImportQB::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Every size change, including the one LayOut itself requests, comes back here to lay out the
    // controls.
    LayOut();
}

void TImportQB::closeEvent(QCloseEvent* event)
{
    // The logic is told while the rows are still listed. The rows are then cleared, and ReloadRows
    // fills the list again.
    logic_->FormClose();
    ui_->CustomerList->Items().Clear();
    QWidget::closeEvent(event);
}

}  // namespace tw::exchange
