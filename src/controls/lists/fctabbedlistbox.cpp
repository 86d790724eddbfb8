/*
 * Draws and measures list items whose cells are split by tabs. Every change to the tab-stop list
 * reaches UpdateTabStops through its Changed hook, which refits the horizontal extent when the
 * scroll bar is on and repaints the box. Drawing converts the stops to pixels with the average
 * character width, which is kept up to date on font changes. Each item is then laid out with a
 * QTextOption carrying those tabs, and ExtentWidth measures text with the same stops. Cells are
 * read and written by splitting and rejoining the item text, and UpdateFromHeader rewrites the
 * stops from a QHeaderView's section widths.
 */
#include "controls/lists/fctabbedlistbox.h"

#include "controls/foundation/fctextmetrics.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QTextOption>

#include <cstdlib>

namespace tw::controls {

TFcTabbedListBox::TFcTabbedListBox(QWidget* parent, std::unique_ptr<TFcSearchTimer> searchTimer)
    : TFcCustomListBox(parent, std::move(searchTimer))
{
    tabStops_.Changed = [this] { UpdateTabStops(); };
    SetShowItemHints(false);
}

TFcTabbedListBox::~TFcTabbedListBox()
{
    // The hook captures this, so it is cleared here; any later change to the stop list then no
    // longer calls back into the box.
    tabStops_.Changed = nullptr;
}

void TFcTabbedListBox::SetTabStops(const TFcIntegerList& value)
{
    tabStops_.Assign(value);
    UpdateTabStops();
}

void TFcTabbedListBox::UpdateTabStops()
{
    if (HorzScrollBar())
        AdjustHorzExtent();
    viewport()->update();
}

QString TFcTabbedListBox::GetCellText(int row, int col) const
{
    // The row is checked here, and the column is checked inside CellText and WithCellText.
    if (row < 0 || row >= GetItems().Count())
        throw EListError(sRowOutOfRange);
    return CellText(GetItems().Get(row), col);
}

void TFcTabbedListBox::SetCellText(int row, int col, const QString& value)
{
    if (row < 0 || row >= GetItems().Count())
        throw EListError(sRowOutOfRange);
    // The whole row is rebuilt and written back through Put, so the other cells and whatever the
    // item carries are kept.
    GetItems().Put(row, WithCellText(GetItems().Get(row), col, value));
}

void TFcTabbedListBox::UpdateFromHeader(QObject* header)
{
    auto* view = qobject_cast<QHeaderView*>(header);
    if (!view)
        throw EHeaderError(sHeaderOnly);
    std::vector<int> widths;
    // Widths are gathered in visual order, so a section the user moved gives its width to the
    // column shown at that place.
    for (int visual = 0; visual < view->count(); ++visual)
        widths.push_back(view->sectionSize(view->logicalIndex(visual)));
    // A QHeaderView counts as the header control, so a right-aligned last stop ends at this box's
    // width. Each stop is set through SetItem, which fires Changed and re-applies the stops once
    // per stop.
    for (const auto& [index, value] :
         HeaderTabStops(THeaderKind::HeaderControl, widths, tabStops_, avgCharWidth_, width()))
        tabStops_.SetItem(index, value);
}

QTextOption TFcTabbedListBox::TabOption(int shift) const
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    const std::vector<int> tabs = TabPixels(tabStops_, avgCharWidth_);
    // With no stops, tabs fall every eight average characters; for example, a width of 6 gives 48
    // px.
    if (tabs.empty()) {
        option.setTabStopDistance(8.0 * avgCharWidth_);
        return option;
    }
    QList<QTextOption::Tab> stops;
    stops.reserve(qsizetype(tabs.size()));
    // A negative stop becomes a right tab at its absolute value. The shift turns a position
    // measured from the box's left edge into one measured from the text start: stop 12 at width 6
    // is 72 px, or 68 px when the text starts 4 px in.
    for (int t : tabs)
        stops << QTextOption::Tab(std::abs(t) - shift, t < 0 ? QTextOption::RightTab : QTextOption::LeftTab);
    option.setTabs(stops);
    return option;
}

void TFcTabbedListBox::DrawTabbedText(QPainter& painter, int index, const QString& text, const QRect& rect)
{
    painter.save();
    painter.setClipRect(rect);
    const int offset = (rect.height() - painter.fontMetrics().height()) / 2;
    // Right-to-left text is drawn right-aligned, 2 px from the edge, without tab stops.
    if (layoutDirection() == Qt::RightToLeft) {
        painter.drawText(QRect(rect.left(), rect.top() + offset, rect.width() - 2, rect.height()),
                         Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, text);
    } else {
        // Stops count from the list box's left edge, not from the text.
        const int origin = ItemRect(index).left();
        const int textLeft = rect.left() + 2;
        QTextOption option = TabOption(textLeft - origin);
        // The layout width is huge so that no tab position is cut off; the clip rectangle keeps
        // the painting inside the item.
        painter.drawText(QRectF(textLeft, rect.top() + offset, 1e6, rect.height()), text, option);
    }
    painter.restore();
}

void TFcTabbedListBox::DrawListItem(QPainter& painter, int index, const QRect& rect, QStyle::State state)
{
    // PrepareItem returns false for a row past the last item, and that row stays blank.
    if (PrepareItem(painter, index, rect, state))
        DrawTabbedText(painter, index, GetItems().Get(index), rect);
}

int TFcTabbedListBox::ExtentWidth(const QString& text) const
{
    const std::vector<int> tabs = TabPixels(tabStops_, avgCharWidth_);
    std::vector<int> positions;
    positions.reserve(tabs.size() + 1);
    for (int t : tabs)
        positions.push_back(std::abs(t));
    positions.push_back(0);
    // The 0 ends the tab array passed to QFontMetrics::size. With no stops a fixed distance of
    // eight average characters is used; otherwise the distance is 0, so the array decides.
    const int stop = tabs.empty() ? 8 * avgCharWidth_ : 0;
    return fontMetrics().size(Qt::TextSingleLine | Qt::TextExpandTabs, text, stop, positions.data()).width();
}

void TFcTabbedListBox::changeEvent(QEvent* event)
{
    // The width is at least 1, so the pixel stops never all collapse to 0.
    if (event->type() == QEvent::FontChange)
        avgCharWidth_ = std::max(1, GetAvgCharWidth(font()));
    TFcCustomListBox::changeEvent(event);
}

}  // namespace tw::controls
