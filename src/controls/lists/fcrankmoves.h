#pragma once
// Where the rank list box moves an item, apart from any window.

#include <Qt>

namespace tw::controls {

// Shift with End, Home, Up or Down on item index of count items: the place it
// moves to, or -1 when the key moves nothing (already there, or another key).
inline int RankKeyTarget(int key, int index, int count)
{
    if (index < 0 || index >= count)
        return -1;
    switch (key) {
    case Qt::Key_End: return index < count - 1 ? count - 1 : -1;
    case Qt::Key_Home: return index > 0 ? 0 : -1;
    case Qt::Key_Up: return index > 0 ? index - 1 : -1;
    case Qt::Key_Down: return index < count - 1 ? index + 1 : -1;
    default: return -1;
    }
}

// The target while dragging: the item under the (kept inside) pointer, or,
// over no item, the first when the pointer went above the top, else the last.
inline int RankDragTarget(int itemAtPoint, bool aboveTop, int count)
{
    if (itemAtPoint >= 0)
        return itemAtPoint;
    return aboveTop ? 0 : count - 1;
}

// The target at the release: the item under the point, or, over no item,
// the last when the point is at or below the top, else the first.
inline int RankReleaseTarget(int itemAtPoint, bool atOrBelowTop, int count)
{
    if (itemAtPoint >= 0)
        return itemAtPoint;
    return atOrBelowTop ? count - 1 : 0;
}

}  // namespace tw::controls
