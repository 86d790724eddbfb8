/*
 * Works out, without any widget, where the two parts of a spin button pair lie for a given size
 * and orientation, and where each scroll style's arrow glyph is cut from the arrow picture.
 */
#include "controls/spin/fcspingeometry.h"

namespace tw::controls {

TFcSpinParts SpinPartRects(int width, int height, TOrientation orientation)
{
    if (orientation == orVertical) {
        const int half = height / 2;
        // For example, height 19 gives half 9: the up part spans rows 0 to 9 and the down part 9
        // to 18.
        return {{0, 0, width, half}, {0, half, width, half + (height - half - 1)}};
    }
    const int half = width / 2;
    return {{half, 0, half + (width - half), height - 1}, {0, 0, half, height - 1}};
}

TFcArrowCut ScrollArrowCut(TFcScrollStyle style)
{
    switch (style) {
    case scsLeft: return {9, 9, {4, 4}};
    case scsUp: return {9, 6, {4, 5}};
    case scsRight: return {9, 9, {6, 4}};
    case scsDown: return {9, 6, {4, 6}};
    case scsNone: break;
    }
    return {9, 6, {0, 0}};
}

}  // namespace tw::controls
