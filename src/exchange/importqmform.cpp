/*
 * Runs the window for importing from a Quillmark database. Two grids show the company and bid
 * tables through a data set and data source each. Clicks and box changes go to browser_, and the
 * import goes to quillmark::ImportFromQM over services_. Each grid's current row is copied onto
 * its table's cursor, so the browser and the import read the row the user sees: the company cursor
 * follows every row change, and the bid cursor is set through SyncBidCursor. The browser calls
 * back to reload the grids, set captions and status panels and untick the boxes, and every resize
 * re-runs LayOut from ImportQMLayoutFor.
 */
#include "exchange/importqmform.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>

#include "controls/data/fcdbgridmodel.h"
#include "controls/data/fctabledataset.h"
#include "controls/data/fcgridtextdelegate.h"
#include "data/textroutines.h"
#include "platform/datetime/localetexts.h"
#include "ui_importqmform.h"
#include "widgets/columntexts.h"

namespace tw::exchange {

namespace {

using Column = controls::TFcDBGridColumn;

// A data source over a data set of the cursor, for a grid to bind to.
std::unique_ptr<controls::TDataSource> SourceOver(std::unique_ptr<controls::TTableDataSet>& data, db::Table& cursor)
{
    // The new data set replaces whatever the caller's pointer held. The returned source holds only
    // a raw pointer to it, so the caller must keep that unique_ptr alive as long as the source.
    data = std::make_unique<controls::TTableDataSet>(cursor);
    auto source = std::make_unique<controls::TDataSource>();
    source->SetDataSet(data.get());
    return source;
}

// Pixel widths of bid columns 1 to 3. ShowWindow also subtracts them to size the description
// column.
constexpr int kDateColumnWidth = 64;
constexpr int kNumberColumnWidth = 60;
constexpr int kApprovedColumnWidth = 72;

// A strip of two square cells, normal and disabled, each drawn by paint
// (painter, enabled) in its own coordinates.
template <class Paint>
QImage TwoStateStrip(int cell, Paint&& paint)
{
    // The strip is two cells wide, so a cell of 32 gives a 64×32 image. Index 0 is drawn enabled
    // and index 1 disabled.
    QImage strip(2 * cell, cell, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int index = 0; index < 2; ++index) {
        // save and restore undo each cell's translate, so the second cell is offset from the
        // origin rather than from the first cell.
        p.save();
        p.translate(index * cell, 0);
        paint(p, index == 0);
        p.restore();
    }
    return strip;
}

// A sheet with an arrow into it.
QImage ImportGlyph()
{
    // Coordinates are inside one 32×32 cell: a sheet on the right and an arrow entering it from
    // the left.
    return TwoStateStrip(32, [](QPainter& p, bool enabled) {
        p.setPen(QPen(enabled ? QColor(40, 60, 110) : QColor(150, 150, 150), 1.5));
        p.setBrush(enabled ? QColor(250, 248, 235) : QColor(225, 225, 225));
        p.drawRect(QRectF(12.5, 4.5, 16, 23));
        p.setBrush(enabled ? QColor(30, 130, 60) : QColor(160, 160, 160));
        QPainterPath arrow;
        arrow.moveTo(2, 13);
        arrow.lineTo(12, 13);
        arrow.lineTo(12, 8);
        arrow.lineTo(21, 16);
        arrow.lineTo(12, 24);
        arrow.lineTo(12, 19);
        arrow.lineTo(2, 19);
        arrow.closeSubpath();
        p.drawPath(arrow);
    });
}

// A check mark.
QImage DoneGlyph()
{
    return TwoStateStrip(16, [](QPainter& p, bool enabled) {
        p.setPen(QPen(enabled ? QColor(30, 130, 60) : QColor(150, 150, 150), 2.5, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(6.5, 12), QPointF(13, 4)}));
    });
}

QString Trimmed(db::Table& t, const char* field)
{
    // The named field's string value, with blanks trimmed by TrimBlanks.
    return QString::fromStdString(data::TrimBlanks(t.fieldByName(field).asString()));
}

}  // namespace

TImportQM::TImportQM(quillmark::QuillmarkTables& tables, quillmark::ScheduleCursors schedule,
                     quillmark::BidImportHost& host, ExchangeMessages& messages, ExchangeBusyHooks& busy,
                     data::RecordKeys& keys, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      ui_(std::make_unique<Ui::TImportQM>()),
      tables_(tables),
      services_{tables, schedule, host, *this, messages, busy, keys},
      browser_(tables, *this, busy)
{
    ui_->setupUi(this);
    setMinimumSize(quillmark::kImportQMMinimumSize);
    ui_->ImportFromQM->SetGlyph(ImportGlyph());
    ui_->ImportFromQM->SetLayout(controls::blGlyphTop);
    ui_->Done->SetGlyph(DoneGlyph());
    ui_->RestrictToActive->SetTransparent(true);
    ui_->RestrictToApproved->SetTransparent(true);
    // The bid's state, then the section's; their width follows the window.
    for (int i = 0; i < 2; ++i) {
        // Two panes of 200 pixels: panel 0 for ShowBidStatus and panel 1 for ShowSectionStatus.
        panels_[i] = ui_->StatusBar->AddPane(200);
        panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    }

    companySource_ = SourceOver(companyData_, tables.CompanyTable);
    bidSource_ = SourceOver(bidData_, tables.BidTable);
    companyModel_ = new controls::TFcDBGridModel(*companySource_,
                                                 {Column::OfField(QStringLiteral("Customer"), "NAME")}, this);
    // Column order Description, Date, No., Approved gives the indexes 0 to 3 used by
    // setColumnWidth and FitDateColumn.
    bidModel_ = new controls::TFcDBGridModel(
        *bidSource_,
        {Column::OfField(QStringLiteral("Description"), "DESC"),
         Column{QStringLiteral("Date"),
                [](db::Table& t) {
                    const double day = t.fieldByName("DATE").asDate();
                    // A stored date of 0 shows as blank rather than as a date.
                    return day == 0 ? QString() : QString::fromStdString(tw::locale::DateToStr(day));
                },
                false, QString()},
         Column{QStringLiteral("No."), [](db::Table& t) { return Trimmed(t, "BIDNO"); }, false,
                QString()},
         Column{QStringLiteral("Approved"),
                [](db::Table& t) {
                    // The S3 field, read as a boolean, shows as "True" or "False".
                    return t.fieldByName("S3").asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
                },
                false, QString()}},
        this);
    ui_->CustomerGrid->setModel(companyModel_);
    ui_->BidGrid->setModel(bidModel_);
    for (QTableView* grid : {ui_->CustomerGrid, ui_->BidGrid}) {
        grid->setItemDelegate(new controls::TFcGridTextDelegate(grid));
        grid->verticalHeader()->hide();
        // Row numbers are hidden and every row is 18 pixels tall.
        grid->verticalHeader()->setDefaultSectionSize(18);
    }
    ui_->CustomerGrid->setColumnWidth(0, 353);
    ui_->BidGrid->setColumnWidth(1, kDateColumnWidth);
    ui_->BidGrid->setColumnWidth(2, kNumberColumnWidth);
    ui_->BidGrid->setColumnWidth(3, kApprovedColumnWidth);

    // Any move in the company grid moves the company cursor; only a click
    // re-filters the bids.
    connect(ui_->CustomerGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // An invalid current index leaves the company cursor where it is.
                if (current.isValid())
                    tables_.CompanyTable.goTo(companyModel_->RecNoOf(current.row()));
            });
    connect(ui_->CustomerGrid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // Clicking the row that is already current raises no currentRowChanged, so the cursor is
        // set here again before the bids are filtered.
        tables_.CompanyTable.goTo(companyModel_->RecNoOf(index.row()));
        browser_.CustomerGridCellClick();
    });
    connect(ui_->BidGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { SyncBidCursor(); });
    ui_->RestrictToActive->OnClick = [this](controls::TFcControl*) {
        // clicksEnabled_ is false while UntickRestrictions sets the boxes, so those changes reach
        // no handler.
        if (clicksEnabled_)
            browser_.RestrictToActiveClick();
    };
    ui_->RestrictToApproved->OnClick = [this](controls::TFcControl*) {
        if (clicksEnabled_)
            browser_.RestrictToApprovedClick();
    };
    ui_->ImportFromQM->OnClick = [this](controls::TFcControl*) { ImportFromQMClick(); };
    ui_->Done->OnClick = [this](controls::TFcControl*) { DoneClick(); };
}

TImportQM::~TImportQM() = default;

void TImportQM::Open(int helpLevel)
{
    // An invalid colour leaves both grids' palettes unchanged.
    if (plotColour_.isValid()) {
        for (QTableView* grid : {ui_->CustomerGrid, ui_->BidGrid}) {
            QPalette palette = grid->palette();
            palette.setColor(QPalette::Base, plotColour_);
            grid->setPalette(palette);
        }
    }
    browser_.Open(helpLevel);
    // Without an estimating database both lists are empty, which reads as a
    // fault; the status bar says what is missing and where it is chosen.
    if (services_.host.QMAliasInUse().empty() || !tables_.IsOpen()) {
        ShowBidStatus(QStringLiteral("No Quillmark database is chosen"));
        ShowSectionStatus(QStringLiteral("Choose one with Find Quillmark database on the Utilities tab"));
    }
}

QList<QWidget*> TImportQM::HintedControls() const
{
    return {ui_->CustomerGrid, ui_->BidGrid, ui_->ImportFromQM, ui_->Done};
}

void TImportQM::ImportFromQMClick()
{
    // The bid cursor is moved to the grid's current row first, so the import reads the bid the
    // user sees.
    SyncBidCursor();
    quillmark::ImportFromQM(services_);
}

void TImportQM::SyncBidCursor()
{
    const QModelIndex current = ui_->BidGrid->currentIndex();
    // Nothing moves when there is no current row or the bid table is not active.
    if (current.isValid() && tables_.BidTable.active())
        tables_.BidTable.goTo(bidModel_->RecNoOf(current.row()));
}

bool TImportQM::RestrictToActiveChecked() const
{
    return ui_->RestrictToActive->Checked();
}

bool TImportQM::RestrictToApprovedChecked() const
{
    return ui_->RestrictToApproved->Checked();
}

void TImportQM::UntickRestrictions()
{
    // Setting a box from code raises its click; the browser runs the
    // handlers itself once both are unticked.
    clicksEnabled_ = false;
    ui_->RestrictToActive->SetChecked(false);
    ui_->RestrictToApproved->SetChecked(false);
    // Clicks are re-enabled only after both boxes are set.
    clicksEnabled_ = true;
}

void TImportQM::SetCompanyCaption(const QString& text)
{
    ui_->Label1->setText(text);
}

void TImportQM::SetBidCaption(const QString& text)
{
    ui_->Label2->setText(text);
}

void TImportQM::SetHintsShown(bool shown)
{
    // The hint texts stay with the window; switched off, the controls show none.
    if (hints_.isEmpty()) {
        for (QWidget* w : HintedControls())
            hints_.insert(w, w->toolTip());
    }
    for (QWidget* w : HintedControls())
        w->setToolTip(shown ? hints_.value(w) : QString());
}

void TImportQM::ReloadCompanies()
{
    companyModel_->Reload();
    const int row = companyModel_->CurrentRow();
    // With no current company, the grid's selection is left as it is.
    if (row >= 0)
        ui_->CustomerGrid->setCurrentIndex(companyModel_->index(row, 0));
}

void TImportQM::ReloadBids()
{
    bidModel_->Reload();
    int row = bidModel_->CurrentRow();
    // With no current bid but some rows, the first row is chosen. Five rows and a CurrentRow of -1
    // give row 0.
    if (row < 0 && bidModel_->rowCount() > 0)
        row = 0;
    if (row >= 0)
        ui_->BidGrid->setCurrentIndex(bidModel_->index(row, 0));
    FitDateColumn();
    // The cursor is synced last, so the bid table sits on the row just selected.
    SyncBidCursor();
}

void TImportQM::FitDateColumn()
{
    // A bid's date of the desk's locale shows whole ("01.03.2027" was cut);
    // the description gives up the room.
    widgets::WidenColumnsToTheirTexts(*ui_->BidGrid, {1}, 0);
}

void TImportQM::LayOut()
{
    const quillmark::ImportQMLayout l = quillmark::ImportQMLayoutFor(size());
    ui_->CustomerGrid->setGeometry(l.CustomerGrid);
    ui_->ImportFromQM->setGeometry(l.ImportFromQM);
    ui_->BidGrid->setGeometry(l.BidGrid);
    ui_->StatusBar->setGeometry(l.StatusBar);
    ui_->Done->setGeometry(l.Done);
    ui_->RestrictToActive->setGeometry(l.RestrictToActive);
    ui_->RestrictToApproved->setGeometry(l.RestrictToApproved);
    // Column 0 comes from the layout. Column 1 is reset to 64 before FitDateColumn widens it to
    // fit the dates.
    ui_->BidGrid->setColumnWidth(0, l.FirstBidColumn);
    ui_->BidGrid->setColumnWidth(1, kDateColumnWidth);
    FitDateColumn();
    // Only panel 0 takes its width from the layout; Realign then places the panes.
    panels_[0]->resize(l.StatusPanel, panels_[0]->height());
    ui_->StatusBar->Realign();
}

void TImportQM::ShowWindow()
{
    LayOut();
    // The first column fills what the other three leave of the grid.
    ui_->BidGrid->setColumnWidth(0, ui_->BidGrid->width() - kDateColumnWidth - kNumberColumnWidth
                                        - kApprovedColumnWidth - 37);
    ui_->BidGrid->setColumnWidth(1, kDateColumnWidth);
    FitDateColumn();
    show();
}

void TImportQM::RestoreWindow()
{
    // Only the minimized bit is cleared, so other window states stay as they were.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

void TImportQM::ShowBidStatus(const QString& text)
{
    ui_->StatusBar->SetPanelText(0, text);
}

void TImportQM::ShowSectionStatus(const QString& text)
{
    ui_->StatusBar->SetPanelText(1, text);
    // A task moved past its resource's booking is said with both times.
    ui_->StatusBar->WidenWindowForLastPane();
}

void TImportQM::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Every size change lays out the controls again.
    LayOut();
}

void TImportQM::closeEvent(QCloseEvent* event)
{
    // The browser is told before Qt's own close handling runs.
    browser_.Closed();
    QWidget::closeEvent(event);
}

}  // namespace tw::exchange
