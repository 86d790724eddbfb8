#pragma once
// The tabbed list box's window-free half: the tab-stop list that tells its
// list box of every change, the tab array the drawing uses, cells of an item
// split at its tabs, and tab stops taken from a header's section widths.
//
// A tab stop counts average character widths from the list box's left edge;
// a negative one is right-aligned at its absolute position.

#include "controls/lists/fcintegerlist.h"

#include <QString>

#include <functional>
#include <vector>

namespace tw::controls {

class EHeaderError : public EFcError {
public:
    using EFcError::EFcError;
};

inline constexpr const char* sRowOutOfRange = "Row parameter out of range";
inline constexpr const char* sColumnOutOfRange = "Column parameter out of range";
inline constexpr const char* sHeaderOnly =
    "Only THeader and THeaderControl components can be passed to TFcTabbedListBox.UpdateFromHeader";

// Accepts every value but the most negative integer; Changed (the owning
// list box's re-apply) runs after each change made through it.
class TFcTabStopList : public TFcIntegerList {
public:
    TFcTabStopList();
    void SetItem(int index, int value) override;
    int Add(int value) override;
    void Insert(int index, int value) override;
    void Delete(int index) override;

    std::function<void()> Changed;

private:
    void Notify()
    {
        if (Changed)
            Changed();
    }
};

inline constexpr int kMaxTabStops = 1000;

// The first 1000 tab stops in dialog units (4 to an average character width).
std::vector<int> TabArray(const TFcIntegerList& stops);
// The same in pixels: entry times the average character width / 4, rounded.
std::vector<int> TabPixels(const TFcIntegerList& stops, int avgCharWidth);

// Cell col (from 0) of an item; throws EListError "Column parameter out of
// range" for a negative column or one past the item's tabs.
QString CellText(const QString& item, int col);
// The item with cell col replaced by value, its other cells kept.
QString WithCellText(const QString& item, int col, const QString& value);

enum class THeaderKind {
    Header,         // the older header: section i's stop ends at section i + 1
    HeaderControl,  // the header control: the last right-aligned stop ends at the list box's width
};

// The tab stops after taking a header's section widths, as they are set one
// by one (each through TabStops so the list box re-applies it).
std::vector<std::pair<int, int>> HeaderTabStops(THeaderKind kind, const std::vector<int>& sectionWidths,
                                                const TFcIntegerList& stops, int avgCharWidth, int listWidth);

}  // namespace tw::controls
