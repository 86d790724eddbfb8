#pragma once
// What the framed list view decides without drawing: the order of two items
// for a column, the ascending-descending cycle of header clicks, the width
// that makes the last column fill the view, and where a painted header puts
// its caption and sort arrow.
//
//   TFcSortClicks clicks;
//   clicks.Click(2);   // {2, sdAscending}
//   clicks.Click(2);   // {2, sdDescending}
//   clicks.Click(2);   // {2, sdAscending} again; another column always starts ascending

#include "controls/foundation/fctypes.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tw::controls {

enum TFcLVSortDirection { sdAscending, sdDescending };
enum TFcLVHeaderSortDisplayMode { hsdmNone, hsdmLeftAlign, hsdmRightOfText, hsdmRightAlign };

// The two captions compared without regard to letter case, an empty text
// after every other: negative, zero or positive.
int CompareListTexts(const QString& a, const QString& b);

class TFcSortClicks {
public:
    struct Step {
        int column;
        TFcLVSortDirection direction;
        bool operator==(const Step&) const = default;
    };
    // A click on column: sorts it ascending unless it was the column last
    // sorted ascending, which turns descending.
    Step Click(int column);
    // The column last sorted ascending; -1 after a descending sort.
    int LastSorted() const { return lastSorted_; }

private:
    int lastSorted_ = -1;
};

// The last column's new width, or nothing when it stays: the room the other
// columns leave in the client width (less a vertical scroll bar's width while
// the list is empty, since one comes with the first items), never below 5;
// nothing when the other columns fill the width already.
std::optional<int> FilledLastColumnWidth(const std::vector<int>& columnWidths, int clientWidth, bool listEmpty,
                                         int scrollBarWidth);

// The painted sort arrow. The box of a header rectangle is a square of half
// its height (top plus bottom over two) at its left, centred vertically.
TRect HeaderArrowBox(const TRect& r);

// An arrow inside a box: the back rectangle it clears and its triangle.
struct TArrowShape {
    TRect Back;
    std::array<TPoint, 3> Triangle;
};
TArrowShape DownArrowShape(const TRect& box);
TArrowShape UpArrowShape(const TRect& box);

enum class THeaderJustify { Left, Right, Center };

// Where a painted header item puts its caption and arrow. The item's
// rectangle, already inset; captionWidth measures the caption as drawn.
struct THeaderItemLayout {
    TRect Caption;
    std::optional<TRect> Arrow;  // only the sort column, and only when the column is wide enough
};
THeaderItemLayout LayOutHeaderItem(const TRect& item, TFcLVHeaderSortDisplayMode mode, THeaderJustify justify,
                                   bool sortColumn, int columnWidth, int captionWidth);

}  // namespace tw::controls
