/*
 * A list view built from two Qt views in a stacked layout: a table for the report style and a list
 * view for the icon, small-icon and list styles. Both views sit over one TFcListItems model, one
 * selection model and one delegate, so the selection and the current item carry across a style
 * switch. The header paints its own sort arrows from the fclistsort layouts, and a header click
 * sorts the model through the click cycle. An event filter on both views and their viewports acts
 * only on the view on show: it frames focus, opens right-click and keyboard menus, scrolls by
 * wheel and refills the last column. The destructor detaches the delegate before the views are
 * deleted.
 */
#include "controls/views/fclistview.h"

#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fccolor.h"
#include "controls/foundation/fcplacement.h"
#include "controls/views/fccaptiondelegate.h"
#include "controls/views/fccomctlversion.h"
#include "controls/views/fcviewaccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace tw::controls {

namespace {

THeaderJustify JustifyOf(Qt::Alignment a)
{
    // Right is checked before centre, so an alignment with both bits counts as right, and one with
    // neither counts as left.
    if (a & Qt::AlignRight)
        return THeaderJustify::Right;
    if (a & Qt::AlignHCenter)
        return THeaderJustify::Center;
    return THeaderJustify::Left;
}


}  // namespace

// --- the views -----------------------------------------------------------------

// The report view: Qt's table with the caption-edit guard.
class TFcReportView : public QTableView {
public:
    explicit TFcReportView(TFcCustomListView* owner) : QTableView(owner), owner_(owner) {}
    bool Editing() const { return state() == EditingState; }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        // The one-argument QAbstractItemView::edit passes AllEditTriggers, so an edit started from
        // code skips the owner's check; clicks and the edit key must pass MayEdit.
        if (trigger != QAbstractItemView::AllEditTriggers && !owner_->MayEdit(index, event))
            return false;
        return QTableView::edit(index, trigger, event);
    }

private:
    TFcCustomListView* owner_;
};

// The icon, small-icon and list views.
class TFcIconView : public QListView {
public:
    explicit TFcIconView(QWidget* parent) : QListView(parent) {}
    bool Editing() const { return state() == EditingState; }
};

// Images from the library's image lists; the selection only on the caption
// without row select, and none while unfocused with HideSelection on.
class TFcListDelegate : public TFcCaptionDelegate {
public:
    explicit TFcListDelegate(TFcCustomListView* owner) : TFcCaptionDelegate(owner), owner_(owner) {}
    // The list view is going: what is drawn or laid out from here on (an
    // open caption editor, as the views go) is plain.
    void Detach() { owner_ = nullptr; }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // After Detach only the model's own text and state are used.
        if (!owner_)
            return;
        const bool report = owner_->ViewStyle() == vsReport;
        // The large images serve only the icon style; the small ones serve the small-icon, list
        // and report styles.
        TFcImageList* images = owner_->ViewStyle() == vsIcon ? owner_->LargeImages() : owner_->SmallImages();
        const int image = index.data(TFcListItems::ImageIndexRole).toInt();
        // Only the first column gets an image, and only for an index inside the image list, so a
        // negative index shows none.
        if (images && index.column() == 0 && image >= 0 && image < images->Count()) {
            option->icon = QIcon(QPixmap::fromImage(images->Image(image)));
            option->decorationSize = QSize(images->Width(), images->Height());
            option->features |= QStyleOptionViewItem::HasDecoration;
        }
        const bool focused = owner_->CurrentView()->hasFocus();
        if ((report && !owner_->RowSelect() && index.column() > 0) || (!focused && owner_->HideSelection()))
            option->state &= ~QStyle::State_Selected;
    }

private:
    TFcCustomListView* owner_;
};

// --- TFcListHeader ---------------------------------------------------------------

TFcListHeader::TFcListHeader(TFcCustomListView* owner) : QHeaderView(Qt::Horizontal, owner), owner_(owner)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    // The last column is widened by ResizeLastColumn instead, which follows the fill option and
    // allows for the scroll bar.
    setStretchLastSection(false);
    // Zero lets the user drag a column down to nothing.
    setMinimumSectionSize(0);
    // A double click on a section edge sizes that column to its contents; the last column then
    // takes the room left over.
    connect(this, &QHeaderView::sectionHandleDoubleClicked, owner, [owner](int) { owner->ResizeLastColumn(); });
}

THeaderItemLayout TFcListHeader::SectionLayout(int logicalIndex, const QRect& rect) const
{
    TRect inset = ToTRect(rect);
    // The inset of 2 here and the 4 more in LayOutHeaderItem start the caption 6 pixels inside the
    // section.
    inset.Left += 2;
    inset.Top += 2;
    inset.Right -= 2;
    inset.Bottom -= 2;
    const QString caption = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    const Qt::Alignment alignment =
        model() ? Qt::Alignment(model()->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole).toInt())
                : Qt::AlignLeft;
    // The full section width decides whether the arrow fits, and the caption is measured in the
    // header's own font.
    return LayOutHeaderItem(inset, owner_->HeaderSortDisplayMode(), JustifyOf(alignment),
                            logicalIndex == owner_->HeaderSortColumn(), rect.width(),
                            fontMetrics().horizontalAdvance(caption));
}

void TFcListHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // Without painted arrows Qt draws the whole section, its native sort indicator included.
    if (!owner_->HeaderPaintsArrows()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The section's own background and edges, then the caption and arrow.
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    // The text and the indicator are cleared so that the style draws only the background and
    // edges.
    option.text.clear();
    option.sortIndicator = QStyleOptionHeader::None;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    if (!owner_->HeaderDefaultDrawing())
        return;
    const THeaderItemLayout layout = SectionLayout(logicalIndex, rect);
    if (layout.Arrow) {
        // The arrow is drawn through TFcCanvas into a transparent image the size of the section,
        // so the box is first moved into section-local coordinates.
        QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            TFcCanvas canvas(image);
            TRect box = *layout.Arrow;
            box.Left -= rect.left();
            box.Right -= rect.left();
            box.Top -= rect.top();
            box.Bottom -= rect.top();
            // Ascending shows the downward triangle and descending the upward one.
            const TArrowShape shape =
                owner_->HeaderSortDirection() == sdAscending ? DownArrowShape(box) : UpArrowShape(box);
            canvas.Brush.Color = clBtnFace;
            canvas.FillRect(shape.Back);
            canvas.Brush.Color = clBtnShadow;
            canvas.Pen.Color = clBtnShadow;
            canvas.Polygon({shape.Triangle.begin(), shape.Triangle.end()});
        }
        painter->drawImage(rect.topLeft(), image);
    }
    const QString caption = model()->headerData(logicalIndex, Qt::Horizontal).toString();
    const Qt::Alignment alignment =
        Qt::Alignment(model()->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole).toInt())
        & Qt::AlignHorizontal_Mask;
    const QRect text = ToQRect(layout.Caption);
    painter->save();
    painter->setClipRect(rect);
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(text, alignment | Qt::AlignVCenter | Qt::TextSingleLine,
                      fontMetrics().elidedText(caption, Qt::ElideRight, std::max(0, text.width())));
    painter->restore();
}

void TFcListHeader::mouseReleaseEvent(QMouseEvent* event)
{
    // The cursor is read before the base class handles the release. A split cursor marks the end
    // of a section resize, after which the last column refills the room.
    const bool resizing = cursor().shape() == Qt::SplitHCursor;
    QHeaderView::mouseReleaseEvent(event);
    if (resizing)
        owner_->ResizeLastColumn();
}

// --- TFcCustomListView -------------------------------------------------------------

TFcCustomListView::TFcCustomListView(QWidget* parent)
    : QWidget(parent), TFcFramed(this), items_(new TFcListItems(this)), stack_(new QStackedLayout),
      report_(new TFcReportView(this)), icons_(new TFcIconView(this)), header_(new TFcListHeader(this))
{
    RegisterViewAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    stack_->setContentsMargins(0, 0, 0, 0);
    setLayout(stack_);
    // One delegate serves both views.
    auto* delegate = new TFcListDelegate(this);
    report_->setHorizontalHeader(header_);
    report_->setModel(items_);
    report_->setItemDelegate(delegate);
    report_->verticalHeader()->hide();
    // Rows keep a fixed height of one line of the font plus one pixel; the event filter resets it
    // when the font or the style changes.
    report_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    report_->verticalHeader()->setMinimumSectionSize(0);
    report_->verticalHeader()->setDefaultSectionSize(report_->fontMetrics().height() + 1);
    report_->setShowGrid(false);
    report_->setWordWrap(false);
    report_->setSelectionBehavior(QAbstractItemView::SelectRows);
    report_->setSelectionMode(QAbstractItemView::SingleSelection);
    report_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    report_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Editing starts from a click on an item that is already selected, or from the edit key; in
    // the report, MayEdit narrows the clicks further.
    report_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    report_->setTabKeyNavigation(false);
    icons_->setModel(items_);
    // The icon view shares the report's selection model, so every selection and current-item query
    // below goes through report_->selectionModel(), whichever view is on show.
    icons_->setSelectionModel(report_->selectionModel());
    icons_->setItemDelegate(delegate);
    icons_->setSelectionMode(QAbstractItemView::SingleSelection);
    icons_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    icons_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    stack_->addWidget(icons_);
    stack_->addWidget(report_);
    // Both views and their viewports are filtered, and eventFilter drops the events of the hidden
    // one.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_)}) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        view->setContextMenuPolicy(Qt::DefaultContextMenu);
    }
    connect(header_, &QHeaderView::sectionClicked, this, [this](int column) { ColClick(column); });
    // The model asks here before a check box changes and reports here after it has changed.
    items_->CheckStateChanging = [this](TFcListItem& item, bool toBeChecked) {
        return CanCheckStateChange(&item, toBeChecked);
    };
    items_->CheckStateChanged = [this](TFcListItem& item) { CheckStateChange(&item); };
    Framing().SetAskWindowForFocus(true);
    // A custom frame draws its own border in a 2-pixel margin, so the views then drop theirs.
    Framing().ApplyFrameMode = [this](bool custom) {
        report_->setFrameShape(custom ? QFrame::NoFrame : QFrame::StyledPanel);
        icons_->setFrameShape(custom ? QFrame::NoFrame : QFrame::StyledPanel);
        const int inset = custom ? 2 : 0;
        stack_->setContentsMargins(inset, inset, inset, inset);
    };
    Framing().ApplyFraming();
    // Starting in the icon style also sets the focus policies and the focus proxy.
    SetViewStyle(vsIcon);
}

// The views and their delegate are children that QWidget deletes after this
// list view's own part is gone, and a view going with a caption editor open
// lays the editor out again through the delegate, which asked this list view
// for its style, images and current view: a call on a plain widget then.
TFcCustomListView::~TFcCustomListView()
{
    // The same delegate sits on both views, so one Detach covers both. The cast yields null if
    // another delegate has been put on the report.
    if (auto* delegate = dynamic_cast<TFcListDelegate*>(report_->itemDelegate()))
        delegate->Detach();
}

QAbstractItemView* TFcCustomListView::CurrentView() const
{
    return viewStyle_ == vsReport ? static_cast<QAbstractItemView*>(report_) : icons_;
}

void TFcCustomListView::SetColumns(const std::vector<TFcListViewColumn>& columns)
{
    std::vector<TFcListColumn> modelColumns;
    for (const TFcListViewColumn& c : columns)
        modelColumns.push_back({c.Caption, c.Alignment});
    items_->SetColumns(std::move(modelColumns));
    // Widths are applied only after the model has its columns, one section per given column.
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        header_->resizeSection(i, columns[static_cast<std::size_t>(i)].Width);
    ApplyHeaderStyle();
    ResizeLastColumn();
}

int TFcCustomListView::ColumnCount() const
{
    return static_cast<int>(items_->Columns().size());
}

int TFcCustomListView::ColumnWidth(int column) const
{
    return header_->sectionSize(column);
}

void TFcCustomListView::SetColumnWidth(int column, int width)
{
    header_->resizeSection(column, width);
}

void TFcCustomListView::SetViewStyle(TFcViewStyle value)
{
    viewStyle_ = value;
    // The report style leaves the list view's own settings as they were.
    switch (value) {
    case vsIcon:
        icons_->setViewMode(QListView::IconMode);
        icons_->setFlow(QListView::LeftToRight);
        icons_->setWrapping(true);
        break;
    case vsSmallIcon:
        icons_->setViewMode(QListView::ListMode);
        icons_->setFlow(QListView::LeftToRight);
        icons_->setWrapping(true);
        break;
    case vsList:
        icons_->setViewMode(QListView::ListMode);
        icons_->setFlow(QListView::TopToBottom);
        icons_->setWrapping(true);
        break;
    case vsReport: break;
    }
    QAbstractItemView* view = CurrentView();
    // The focus is read before the policies and the proxy change, so it can be handed on to the
    // view now on show.
    const bool hadFocus = hasFocus();
    // Only the view on show takes the focus (and is a field to screen readers).
    report_->setFocusPolicy(value == vsReport ? Qt::StrongFocus : Qt::NoFocus);
    icons_->setFocusPolicy(value == vsReport ? Qt::NoFocus : Qt::StrongFocus);
    stack_->setCurrentWidget(view);
    // The proxy makes focus given to this widget land in the view on show.
    setFocusProxy(view);
    if (hadFocus)
        view->setFocus();
    // Coming back to the report reapplies the sort indicator and the model's sort marks.
    if (value == vsReport)
        ApplyHeaderStyle();
}

void TFcCustomListView::SetFillLastColumn(bool value)
{
    if (value == fillLastColumn_)
        return;
    fillLastColumn_ = value;
    ResizeLastColumn();
}

void TFcCustomListView::SetRowSelect(bool value)
{
    rowSelect_ = value;
    // The delegate reads rowSelect_ while painting, so a repaint is all that is needed;
    // hideSelection_ below works the same way.
    report_->viewport()->update();
}

bool TFcCustomListView::GridLines() const
{
    return report_->showGrid();
}

void TFcCustomListView::SetGridLines(bool value)
{
    report_->setShowGrid(value);
}

void TFcCustomListView::SetHideSelection(bool value)
{
    hideSelection_ = value;
    CurrentView()->viewport()->update();
}

bool TFcCustomListView::MultiSelect() const
{
    // Both views always get the same mode, so the report's mode stands for both.
    return report_->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TFcCustomListView::SetMultiSelect(bool value)
{
    const auto mode = value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    report_->setSelectionMode(mode);
    icons_->setSelectionMode(mode);
}

// --- sorting and the header ---------------------------------------------------------

bool TFcCustomListView::HeaderPaintsArrows() const
{
    // Arrows are painted in every mode but hsdmNone, except that hsdmRightOfText is left to the
    // header's own indicator when ComCtlAtLeast(6, 0) holds.
    return headerSortDisplayMode_ != hsdmNone
           && (!ComCtlAtLeast(6, 0) || headerSortDisplayMode_ != hsdmRightOfText);
}

void TFcCustomListView::ApplyHeaderStyle()
{
    // The native indicator shows only in that case and only while a column is sorted; a column of
    // -1 hides it.
    const bool native = headerSortDisplayMode_ == hsdmRightOfText && !HeaderPaintsArrows();
    header_->setSortIndicatorShown(native && headerSortColumn_ >= 0);
    if (native && headerSortColumn_ >= 0)
        header_->setSortIndicator(headerSortColumn_,
                                  headerSortDirection_ == sdAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // The model hears the sorted column and the direction in every mode.
    items_->SetSortedColumn(headerSortColumn_, headerSortDirection_ == sdDescending);
    header_->viewport()->update();
}

void TFcCustomListView::SetHeaderSortColumn(int value)
{
    if (value == headerSortColumn_)
        return;
    headerSortColumn_ = value;
    ApplyHeaderStyle();
}

void TFcCustomListView::SetHeaderSortDirection(TFcLVSortDirection value)
{
    if (value == headerSortDirection_)
        return;
    headerSortDirection_ = value;
    ApplyHeaderStyle();
}

void TFcCustomListView::SetHeaderSortDisplayMode(TFcLVHeaderSortDisplayMode value)
{
    if (value == headerSortDisplayMode_)
        return;
    // Where ComCtlAtLeast(4, 70) fails, every mode falls back to hsdmNone.
    headerSortDisplayMode_ = ComCtlAtLeast(4, 70) ? value : hsdmNone;
    ApplyHeaderStyle();
}

void TFcCustomListView::SetHeaderDefaultDrawing(bool value)
{
    headerDefaultDrawing_ = value;
    header_->viewport()->update();
}

void TFcCustomListView::SortByColumn(int column)
{
    // This goes through the same click cycle as the header, so two calls on one column sort it
    // ascending and then descending.
    ColClick(column);
}

void TFcCustomListView::ColClick(int column)
{
    // The list sorts itself only with alphaSortAll_ set; OnColumnClick is called either way, after
    // any sort.
    if (alphaSortAll_) {
        const TFcSortClicks::Step step = clicks_.Click(column);
        SetHeaderSortColumn(step.column);
        SetHeaderSortDirection(step.direction);
        CustomSort(step.column, step.direction);
    }
    if (OnColumnClick)
        OnColumnClick(this, column);
}

void TFcCustomListView::CustomSort(int column, TFcLVSortDirection direction)
{
    if (column < 0)
        return;
    // Example: "apple" against "Banana" compares negative. Descending multiplies it by -1, so
    // Banana comes first, and empty texts, which are last when ascending, come first.
    const int sign = direction == sdAscending ? 1 : -1;
    items_->Sort([this, column, sign](const TFcListItem& a, const TFcListItem& b) {
        return sign * CompareItems(a, b, column);
    });
}

int TFcCustomListView::CompareItems(const TFcListItem& a, const TFcListItem& b, int column) const
{
    return CompareListTexts(a.ColumnText(column), b.ColumnText(column));
}

void TFcCustomListView::ResizeLastColumn()
{
    // Only a report with the fill option on and at least one column is adjusted.
    if (!fillLastColumn_ || viewStyle_ != vsReport || ColumnCount() == 0)
        return;
    std::vector<int> widths;
    for (int i = 0; i < ColumnCount(); ++i)
        widths.push_back(header_->sectionSize(i));
    // The style's scroll bar thickness for the report is subtracted only while the list is empty;
    // the viewport width already leaves out a scroll bar on show. Example: columns of 120, 80 and
    // 60 in a 400-pixel viewport with items give the last column 200.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, report_);
    if (const std::optional<int> width =
            FilledLastColumnWidth(widths, report_->viewport()->width(), items_->Count() == 0, scrollBar))
        header_->resizeSection(ColumnCount() - 1, *width);
}

// --- items ------------------------------------------------------------------------

TFcListItem* TFcCustomListView::ItemOf(const QModelIndex& index) const
{
    // The column is ignored, so every cell of a row maps to the same item.
    return index.isValid() ? items_->Item(index.row()) : nullptr;
}

// The icon, small-icon and list views select an item by its first column
// only, the report view by its whole row: a row counts as selected when any
// of its cells is, whichever view the user clicked in.
std::vector<int> TFcCustomListView::SelectedRowNumbers() const
{
    std::vector<int> rows;
    // One index comes back for each selected cell, so the rows are sorted and made unique: row 3
    // selected across four columns gives 3, 3, 3, 3 and then just 3.
    for (const QModelIndex& index : report_->selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

TFcListItem* TFcCustomListView::Selected() const
{
    const std::vector<int> rows = SelectedRowNumbers();
    // This is the lowest selected row, not the focused item.
    return rows.empty() ? nullptr : items_->Item(rows.front());
}

void TFcCustomListView::SetSelected(TFcListItem* item)
{
    const int row = items_->IndexOf(item);
    // An item not found in the list clears the selection.
    if (row < 0) {
        report_->selectionModel()->clearSelection();
        return;
    }
    // The item's whole row is selected and made current, replacing any other selection, and then
    // scrolled into view.
    report_->selectionModel()->setCurrentIndex(items_->index(row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    CurrentView()->scrollTo(items_->index(row, 0));
}

std::vector<TFcListItem*> TFcCustomListView::SelectedItems() const
{
    std::vector<TFcListItem*> out;
    for (const int row : SelectedRowNumbers())
        out.push_back(items_->Item(row));
    return out;
}

TFcListItem* TFcCustomListView::ItemFocused() const
{
    return ItemOf(report_->selectionModel()->currentIndex());
}

void TFcCustomListView::SetItemFocused(TFcListItem* item)
{
    const int row = items_->IndexOf(item);
    // NoUpdate moves the current item without touching the selection; an item not found leaves
    // none current.
    report_->selectionModel()->setCurrentIndex(row < 0 ? QModelIndex() : items_->index(row, 0),
                                               QItemSelectionModel::NoUpdate);
}

TFcListItem* TFcCustomListView::ItemAt(const QPoint& pos) const
{
    // pos is in the coordinates of the current view's viewport.
    return ItemOf(CurrentView()->indexAt(pos));
}

QRect TFcCustomListView::DisplayRect(TFcListItem* item, TFcDisplayCode code) const
{
    const int row = items_->IndexOf(item);
    if (row < 0)
        return {};
    QAbstractItemView* view = CurrentView();
    const QRect cell = view->visualRect(items_->index(row, 0));
    // drBounds is the first column's cell as the view places it.
    if (code == drBounds)
        return cell;
    // The other codes rebuild the option the delegate would use and ask the style where it puts
    // the image and the text within that cell.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = cell;
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.decorationAlignment = Qt::AlignCenter;
    // Images sit above the caption in the icon style and to its left in the others.
    option.decorationPosition = viewStyle_ == vsIcon ? QStyleOptionViewItem::Top : QStyleOptionViewItem::Left;
    option.text = item->Caption;
    option.features = QStyleOptionViewItem::HasDisplay;
    TFcImageList* images = viewStyle_ == vsIcon ? largeImages_ : smallImages_;
    option.decorationSize = images ? QSize(images->Width(), images->Height()) : QSize(0, 0);
    if (images)
        option.features |= QStyleOptionViewItem::HasDecoration;
    if (Checkboxes())
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
    QStyle* s = view->style();
    if (code == drIcon) {
        const QRect icon = s->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, view);
        // Without an image list the icon is a zero-width rectangle at the left edge of the text.
        if (images)
            return icon;
        const QRect text = s->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
        return QRect(text.left(), text.top(), 0, text.height());
    }
    QRect text = s->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
    // The label shrinks to the caption's width plus a focus margin on each side, never past the
    // style's text area. A margin metric of 2 and a 50-pixel caption give at most 56.
    const int margin = s->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    text.setWidth(std::min(text.width(), view->fontMetrics().horizontalAdvance(item->Caption) + 2 * margin));
    return text;
}

TFcListItem* TFcCustomListView::TopItem() const
{
    // This is the item under a point 1 pixel in from the viewport's top-left corner.
    return ItemOf(CurrentView()->indexAt(QPoint(1, 1)));
}

void TFcCustomListView::SetTopIndex(int index)
{
    TFcListItem* top = TopItem();
    // An empty view has no top item, so nothing scrolls.
    if (!top)
        return;
    const int topIndex = items_->IndexOf(top);
    if (index == topIndex)
        return;
    const int height = DisplayRect(top, drBounds).height();
    QScrollBar* bar = CurrentView()->verticalScrollBar();
    // Scroll bars count pixels here, so the move is rows times the top row's height: going from
    // top 2 to index 7 with 17-pixel rows scrolls 85 pixels down.
    bar->setValue(bar->value() + (index - topIndex) * height);
}

bool TFcCustomListView::EditItemCaption(TFcListItem* item)
{
    const int row = items_->IndexOf(item);
    if (row < 0)
        return false;
    // The flag lets MayEdit pass while this call opens the editor, and the guard below clears it
    // on every way out.
    editingByCode_ = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{editingByCode_};
    QAbstractItemView* view = CurrentView();
    const QModelIndex index = items_->index(row, 0);
    view->setCurrentIndex(index);
    // Whether an editor really opened is read back afterwards.
    view->edit(index);
    return IsEditing();
}

bool TFcCustomListView::IsEditing() const
{
    // The casts hold because report_ and icons_ are created as these types in the constructor.
    return viewStyle_ == vsReport ? static_cast<TFcReportView*>(report_)->Editing()
                                  : static_cast<TFcIconView*>(icons_)->Editing();
}

bool TFcCustomListView::CanEdit(TFcListItem* item)
{
    // A read-only list refuses before OnEditing is asked; only then may the handler set allow to
    // false.
    bool allow = !ReadOnly();
    if (allow && OnEditing)
        OnEditing(this, item, allow);
    return allow;
}

bool TFcCustomListView::MayEdit(const QModelIndex& index, QEvent* event) const
{
    // A click anywhere on an item may edit, except in a row-select report without editOnRowClick_,
    // where only the first column's label counts.
    if (editingByCode_ || !rowSelect_ || viewStyle_ != vsReport || editOnRowClick_)
        return true;
    TFcListItem* item = ItemOf(index);
    if (!item)
        return false;
    QPoint pos;
    // A mouse event brings its own position; the edit key falls back to where the pointer is now,
    // mapped into the viewport.
    if (event && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                  || event->type() == QEvent::MouseButtonDblClick))
        pos = static_cast<QMouseEvent*>(event)->position().toPoint();
    else
        pos = report_->viewport()->mapFromGlobal(QCursor::pos());
    // CanEdit comes last, so OnEditing is asked only after a hit on the label.
    return index.column() == 0 && DisplayRect(item, drLabel).contains(pos)
           && const_cast<TFcCustomListView*>(this)->CanEdit(item);
}

void TFcCustomListView::SetSmallImages(TFcImageList* images)
{
    smallImages_ = images;
    // The small images set the report's icon size and the large ones the icon view's; a null list
    // keeps the old size.
    if (images)
        report_->setIconSize(QSize(images->Width(), images->Height()));
    CurrentView()->viewport()->update();
}

void TFcCustomListView::SetLargeImages(TFcImageList* images)
{
    largeImages_ = images;
    if (images)
        icons_->setIconSize(QSize(images->Width(), images->Height()));
    CurrentView()->viewport()->update();
}

void TFcCustomListView::Loaded()
{
    Framing().Loaded();
    if (fillLastColumn_)
        ResizeLastColumn();
}

// --- events ---------------------------------------------------------------------------

bool TFcCustomListView::CanCheckStateChange(TFcListItem* item, bool toBeChecked)
{
    bool allow = true;
    // The change is allowed unless OnCheckStateChanging sets allow to false.
    if (OnCheckStateChanging)
        OnCheckStateChanging(this, item, toBeChecked, allow);
    return allow;
}

void TFcCustomListView::CheckStateChange(TFcListItem* item)
{
    if (OnCheckStateChange)
        OnCheckStateChange(this, item);
}

void TFcCustomListView::ItemContextMenu(TFcListItem* item, QPoint& pos, QMenu*& menu)
{
    // menu and pos are passed by reference, so the handler may swap the menu or move where it
    // opens.
    if (OnItemContextMenu)
        OnItemContextMenu(this, item, pos, menu);
}

void TFcCustomListView::PopUp(QMenu* menu, QPoint pos)
{
    if (!menu)
        return;
    // The menu is tagged with this list view under tw_popupComponent before it opens; pos is in
    // viewport coordinates.
    menu->setProperty("tw_popupComponent", QVariant::fromValue<QObject*>(this));
    menu->popup(CurrentView()->viewport()->mapToGlobal(pos));
}

void TFcCustomListView::DoPreItemContextMenu(QPoint pos)
{
    if (TFcListItem* focused = ItemFocused()) {
        TFcListItem* at = nullptr;
        // A focused item that is in the selection gets the menu, and otherwise the first selected
        // item does. With neither, or with no focused item, the list's own menu opens at pos.
        if (report_->selectionModel()->rowIntersectsSelection(items_->IndexOf(focused), {}))
            at = focused;
        else if (!SelectedItems().empty())
            at = Selected();
        if (at) {
            // The item menu opens at the centre of the item's image rectangle.
            DoItemContextMenu(DisplayRect(at, drIcon).center());
            return;
        }
    }
    PopUp(popupMenu_, pos);
}

void TFcCustomListView::DoItemContextMenu(QPoint pos)
{
    QMenu* menu = popupMenu_;
    ItemContextMenu(ItemFocused(), pos, menu);
    // Setting the flag keeps the ContextMenu event of the same click from opening a second menu.
    itemMenuShown_ = true;
    PopUp(menu, pos);
}

int TFcCustomListView::WheelPixels() const
{
    // Example: three wheel lines scroll 96 pixels in the icon style and 48 in the others.
    return QApplication::wheelScrollLines() * (viewStyle_ == vsIcon ? 32 : 16);
}

void TFcCustomListView::DoMouseWheelDown()
{
    QScrollBar* bar = CurrentView()->verticalScrollBar();
    bar->setValue(bar->value() + WheelPixels());
}

void TFcCustomListView::DoMouseWheelUp()
{
    QScrollBar* bar = CurrentView()->verticalScrollBar();
    bar->setValue(bar->value() - WheelPixels());
}

// A list that takes one item at a time and gets the keys with none selected
// selects the item the keys are on (the view makes one current as it takes
// the focus), as the arrows would: a user who hears the item and acts on
// the selection acts on that item, not on none.
void TFcCustomListView::SelectItemOfTheKeys(QAbstractItemView* view)
{
    // The call is queued so it runs after the view has made an item current on taking the focus;
    // the QPointer drops it if the view is gone.
    QMetaObject::invokeMethod(
        this,
        [view = QPointer<QAbstractItemView>(view)] {
            QItemSelectionModel* selection = view ? view->selectionModel() : nullptr;
            // It acts only while the view still has the focus, takes one item at a time, has
            // nothing selected and has a current item.
            if (!selection || !view->hasFocus() || view->selectionMode() != QAbstractItemView::SingleSelection
                || selection->hasSelection() || !view->currentIndex().isValid())
                return;
            selection->select(view->currentIndex(),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        },
        Qt::QueuedConnection);
}

// Space on the item the keys are on selects it; when it is selected already
// the view changes nothing and tells a reader nothing, and the user who
// pressed Space to choose it hears no answer. The item's selection is told
// again, as the view tells a selection it makes, once the key is handled.
void TFcCustomListView::SaySelectedAfterSpace(QAbstractItemView* view)
{
    QItemSelectionModel* selection = view->selectionModel();
    const QModelIndex current = view->currentIndex();
    // Only an item that is already selected needs telling; otherwise the view's own selection
    // sends the event.
    if (!selection || !current.isValid() || !selection->isSelected(current))
        return;
    QMetaObject::invokeMethod(
        this,
        [view = QPointer<QAbstractItemView>(view), current = QPersistentModelIndex(current)] {
            // Everything is checked again after the key: the view, its focus, the same current
            // item still selected, and active accessibility.
            if (!view || !view->hasFocus() || !current.isValid() || view->currentIndex() != current
                || !view->selectionModel()->isSelected(current) || !QAccessible::isActive())
                return;
            // Numbered as the view numbers its items in the events it sends.
            int child = current.row();
            // Example for a table: row 2, column 0 with four columns gives (2 + 1) * (4 + 1) + 0 +
            // 1 = 16. A list uses the row itself.
            if (const auto* table = qobject_cast<QTableView*>(view.data()))
                child = (current.row() + 1) * (table->model()->columnCount(table->rootIndex()) + 1)
                        + current.column() + 1;
            QAccessibleEvent selected(view.data(), QAccessible::SelectionAdd);
            selected.setChild(child);
            QAccessible::updateAccessibility(&selected);
        },
        Qt::QueuedConnection);
}

bool TFcCustomListView::eventFilter(QObject* watched, QEvent* event)
{
    QAbstractItemView* view = CurrentView();
    // Both views are filtered, but only the one on show, or its viewport, is handled.
    if (watched != view && watched != view->viewport())
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == view) {
            Framing().UpdateFrame(false, true);
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Only keyboard focus selects the current item here, since a mouse click makes its own
            // selection.
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                || reason == Qt::ShortcutFocusReason)
                SelectItemOfTheKeys(view);
        }
        return false;
    case QEvent::FocusOut:
        if (watched == view)
            Framing().UpdateFrame(false, false);
        return false;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched != view->viewport() || mouse->button() != Qt::RightButton)
            return false;
        // The view selects the item under the pointer first, as a click does;
        // a press on empty space lets go of the selection, so that the menu
        // offered there is the list's own and not that of an item the
        // pointer is not on.
        itemMenuShown_ = false;
        const QModelIndex index = view->indexAt(mouse->position().toPoint());
        if (index.isValid())
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                               | QItemSelectionModel::Rows);
        else
            view->selectionModel()->clearSelection();
        // The view takes the focus as a click would give it.
        view->setFocus(Qt::MouseFocusReason);
        DoPreItemContextMenu(mouse->position().toPoint());
        itemMenuShown_ = true;
        // The press is consumed, so the view never sees a right press. The flag now set stops the
        // ContextMenu event that follows from opening a second menu.
        return true;
    }
    case QEvent::MouseButtonRelease:
        // The release of a consumed right press is consumed too.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && watched == view->viewport())
            return true;
        return false;
    case QEvent::ContextMenu: {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        const bool shown = itemMenuShown_;
        // A mouse context menu resets the flag, so the next right click starts afresh.
        if (menuEvent->reason() == QContextMenuEvent::Mouse)
            itemMenuShown_ = false;  // one right click, one menu
        // Other requests, such as one from the keyboard, open an item menu only with a selection
        // and a focused item; the event is consumed either way.
        if (!shown && !SelectedItems().empty() && ItemFocused()) {
            if (menuEvent->reason() == QContextMenuEvent::Keyboard)
                DoPreItemContextMenu(QPoint(0, 0));
            else
                DoItemContextMenu(view->viewport()->mapFromGlobal(menuEvent->globalPos()));
        }
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Space is only noted here and still reaches the view.
        if (watched == view && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier
            && !key->isAutoRepeat())
            SaySelectedAfterSpace(view);
        const bool menuKey = key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier;
        const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
        if (!menuKey && !shiftF10)
            return false;
        // The Menu key and Shift+F10 open the menu here, at the viewport's origin, and go no
        // further.
        DoPreItemContextMenu(QPoint(0, 0));
        return true;
    }
    case QEvent::Wheel: {
        if (watched != view->viewport())
            return false;
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        // The wheel counts whole notches of the default step, at least one, so a small touchpad
        // delta still moves one step. A delta of -240 scrolls down twice, and a delta of 0 scrolls
        // nothing.
        const int notches = std::max(1, std::abs(delta) / QWheelEvent::DefaultDeltasPerStep);
        for (int i = 0; delta != 0 && i < notches; ++i) {
            if (delta < 0)
                DoMouseWheelDown();
            else
                DoMouseWheelUp();
        }
        return true;
    }
    case QEvent::Resize:
        // A new viewport width in the report refills the last column.
        if (watched == view->viewport() && viewStyle_ == vsReport)
            ResizeLastColumn();
        return false;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        // Rows as high as the text, as a report list has them.
        if (watched == report_)
            report_->verticalHeader()->setDefaultSectionSize(report_->fontMetrics().height() + 1);
        return false;
    default: return false;
    }
}

void TFcCustomListView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The views fill with the control's colour even under a style sheet.
    if (event->type() == QEvent::PaletteChange)
        for (QWidget* w : {static_cast<QWidget*>(report_), report_->viewport(), static_cast<QWidget*>(icons_),
                           icons_->viewport()}) {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, palette().color(QPalette::Base));
            w->setPalette(p);
        }
}

void TFcCustomListView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A change in the widget's own size refills the last column as well.
    ResizeLastColumn();
}

TFcListView::TFcListView(QWidget* parent) : TFcCustomListView(parent) {}

}  // namespace tw::controls
