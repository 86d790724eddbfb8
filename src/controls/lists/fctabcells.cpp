/*
 * Does the window-free work behind the tabbed list box: a stop list that calls Changed after each
 * change, the conversion of stops to dialog units and then to pixels, finding the span of a cell
 * between tab characters, and deriving stops from header section widths. The list box calls these
 * functions and then applies the results to its own stop list.
 */
#include "controls/lists/fctabcells.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tw::controls {

TFcTabStopList::TFcTabStopList()
{
    // The lower bound leaves out the most negative int, so every stop has an absolute value that
    // std::abs can represent.
    SetMin(-2147483647);
    SetMax(2147483647);
}

void TFcTabStopList::SetItem(int index, int value)
{
    // The base sets the value first, so Changed sees the new stops; if the base throws, no notice
    // is sent.
    TFcIntegerList::SetItem(index, value);
    Notify();
}

int TFcTabStopList::Add(int value)
{
    const int index = TFcIntegerList::Add(value);
    Notify();
    return index;
}

void TFcTabStopList::Insert(int index, int value)
{
    TFcIntegerList::Insert(index, value);
    Notify();
}

void TFcTabStopList::Delete(int index)
{
    TFcIntegerList::Delete(index);
    Notify();
}

std::vector<int> TabArray(const TFcIntegerList& stops)
{
    // Only the first kMaxTabStops stops are used, at 4 dialog units per character; for example,
    // stop 12 becomes 48.
    const int count = std::min(stops.GetCount(), kMaxTabStops);
    std::vector<int> tabs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        tabs[static_cast<size_t>(i)] = stops.GetItem(i) * 4;
    return tabs;
}

std::vector<int> TabPixels(const TFcIntegerList& stops, int avgCharWidth)
{
    std::vector<int> tabs = TabArray(stops);
    for (int& t : tabs)
        t = static_cast<int>(std::lround(double(t) * avgCharWidth / 4.0));
    return tabs;
}

namespace {

[[noreturn]] void ColumnError()
{
    throw EListError(sColumnOutOfRange);
}

// Start and length of cell col in item.
std::pair<qsizetype, qsizetype> CellSpan(const QString& item, int col)
{
    // Each earlier column skips one tab. In "Ann\tSmith\t42", column 1 starts after the tab at 3,
    // so start is 4. Column 3 would need a third tab, so it throws.
    if (col < 0)
        ColumnError();
    qsizetype start = 0;
    for (int c = 0; c < col; ++c) {
        const qsizetype tab = item.indexOf(u'\t', start);
        if (tab < 0)
            ColumnError();
        start = tab + 1;
    }
    const qsizetype end = item.indexOf(u'\t', start);
    // The last cell has no tab after it and runs to the end of the item. For the example, end is
    // 9, giving span (4, 5), which is "Smith".
    return {start, (end < 0 ? item.size() : end) - start};
}

}  // namespace

QString CellText(const QString& item, int col)
{
    const auto [start, length] = CellSpan(item, col);
    return item.mid(start, length);
}

QString WithCellText(const QString& item, int col, const QString& value)
{
    const auto [start, length] = CellSpan(item, col);
    QString text = item;
    text.replace(start, length, value);
    return text;
}

std::vector<std::pair<int, int>> HeaderTabStops(THeaderKind kind, const std::vector<int>& sectionWidths,
                                                const TFcIntegerList& stops, int avgCharWidth, int listWidth)
{
    std::vector<std::pair<int, int>> result;
    // The width is clamped to at least 1 so that the divisions below can never divide by zero.
    const int w = std::max(1, avgCharWidth);
    const int sections = static_cast<int>(sectionWidths.size());
    // Only existing stops are rewritten, never added. The older header stops one section earlier
    // because its right-aligned stop reads the next section's width.
    const int last =
        std::min(kind == THeaderKind::Header ? sections - 2 : sections - 1, stops.GetCount() - 1);
    int sum = 0;
    for (int i = 0; i <= last; ++i) {
        sum += sectionWidths[static_cast<size_t>(i)];
        int value;
        if (stops.GetItem(i) >= 0) {
            // A left stop lies one character past the widths summed so far. With widths 100 and 80
            // at width 6, this gives 100/6+1 = 17, then 180/6+1 = 31.
            value = sum / w + 1;
        } else if (i + 1 < sections) {
            // For a right stop, the end of the next section is negated; with the same widths, stop
            // 0 becomes 1-180/6 = -29.
            value = 1 - (sum + sectionWidths[static_cast<size_t>(i + 1)]) / w;
        } else {
            // When there is no next section, the stop is right-aligned at the list box's own
            // width.
            value = 1 - listWidth / w;
        }
        result.emplace_back(i, value);
    }
    return result;
}

}  // namespace tw::controls
