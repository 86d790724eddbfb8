/*
 * Ordering and geometry for the list view, with no widgets and no drawing. It compares two texts
 * for sorting, runs the two-state cycle of header clicks, finds the width that lets the last
 * column fill the view, and places a painted header's caption and sort-arrow triangle. The list
 * view passes in sizes and flags and paints what comes back.
 */
#include "controls/views/fclistsort.h"

#include <algorithm>

namespace tw::controls {

int CompareListTexts(const QString& a, const QString& b)
{
    const int result = QString::compare(a, b, Qt::CaseInsensitive);
    // An empty text loses every comparison it would otherwise win. "x" against "" compares
    // positive and is turned into -1, so the empty text sorts after; two empty texts stay 0.
    if (result > 0 && b.isEmpty())
        return -1;
    if (result < 0 && a.isEmpty())
        return 1;
    return result;
}

TFcSortClicks::Step TFcSortClicks::Click(int column)
{
    // A second click on the same column turns it descending and forgets it, so a third click
    // starts ascending again.
    if (column != lastSorted_) {
        lastSorted_ = column;
        return {column, sdAscending};
    }
    lastSorted_ = -1;
    return {column, sdDescending};
}

std::optional<int> FilledLastColumnWidth(const std::vector<int>& columnWidths, int clientWidth, bool listEmpty,
                                         int scrollBarWidth)
{
    if (columnWidths.empty())
        return std::nullopt;
    int others = 0;
    for (std::size_t i = 0; i + 1 < columnWidths.size(); ++i)
        others += columnWidths[i];
    // Example: widths {100, 50, 80}, client width 300, an empty list and a scroll bar of 17 give
    // 283 available and 150 for the others, so the last column becomes 133.
    const int available = clientWidth - (listEmpty ? scrollBarWidth : 0);
    if (available <= others)
        return std::nullopt;
    return std::max(available - others, 5);
}

TRect HeaderArrowBox(const TRect& r)
{
    // Example: Top 2 and Bottom 18 give side 10, a box Top of (20 - 9) / 2 - 1 = 4 and a Bottom of
    // 13.
    const int side = (r.Top + r.Bottom) / 2;
    TRect box;
    box.Left = r.Left;
    box.Right = r.Left + side;
    box.Top = (r.Top + r.Bottom - (side - 1)) / 2 - 1;
    box.Bottom = box.Top + side - 1;
    return box;
}

namespace {

struct ArrowFrame {
    int size, width, top;
};

ArrowFrame FrameOf(const TRect& r)
{
    // A box 9 high gives an arrow of size 6 and width 11, resting on the box's bottom.
    const int size = (r.Bottom - r.Top) * 3 / 4;
    return {size, 2 * size - 1, r.Bottom - size};
}

TRect BackOf(const TRect& r, const ArrowFrame& f)
{
    return {r.Left, f.top, r.Left + f.width, f.top + f.size};
}

}  // namespace

TArrowShape DownArrowShape(const TRect& r)
{
    const ArrowFrame f = FrameOf(r);
    return {BackOf(r, f),
            {TPoint{r.Left + f.width / 2, f.top + f.size - 1}, TPoint{r.Left, f.top},
             TPoint{r.Left + f.width - 1, f.top}}};
}

TArrowShape UpArrowShape(const TRect& r)
{
    const ArrowFrame f = FrameOf(r);
    return {BackOf(r, f),
            {TPoint{r.Left + f.width / 2, f.top}, TPoint{r.Left, f.top + f.size - 1},
             TPoint{r.Left + f.width - 1, f.top + f.size - 1}}};
}

THeaderItemLayout LayOutHeaderItem(const TRect& item, TFcLVHeaderSortDisplayMode mode, THeaderJustify justify,
                                   bool sortColumn, int columnWidth, int captionWidth)
{
    TRect r = item;
    r.Left += 4;
    r.Right -= 4;
    THeaderItemLayout out;
    // The arrow shows only in a column wider than twice its box.
    const auto arrowIn = [&](const TRect& box) {
        if (sortColumn && columnWidth > 2 * box.Width())
            out.Arrow = box;
    };
    const auto movedRight = [](TRect box, int by) {
        box.Left += by;
        box.Right += by;
        return box;
    };
    switch (mode) {
    case hsdmNone: break;
    case hsdmLeftAlign:
        if (sortColumn && columnWidth > 15) {
            const TRect box = HeaderArrowBox(r);
            arrowIn(box);
            r.Left = box.Right + 5;
        }
        break;
    case hsdmRightOfText:
        if (justify == THeaderJustify::Right) {
            if (sortColumn) {
                TRect box = HeaderArrowBox(r);
                // The shift is the room to the box's right less 5, so the arrow goes to the
                // caption rectangle's right end and the caption stops 4 pixels before it.
                box = movedRight(box, r.Width() - box.Width() - 5);
                arrowIn(box);
                r.Right = box.Left - 4;
            }
        } else if (sortColumn) {
            TRect after = r;
            after.Left += captionWidth + 5;
            after.Right += captionWidth + 5;
            arrowIn(HeaderArrowBox(after));
        }
        break;
    case hsdmRightAlign:
        if (sortColumn) {
            TRect box = HeaderArrowBox(r);
            box = movedRight(box, r.Width() - box.Width() - 5);
            arrowIn(box);
            r.Right = box.Left - 4;
        }
        break;
    }
    out.Caption = r;
    return out;
}

}  // namespace tw::controls
