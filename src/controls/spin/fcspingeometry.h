#pragma once
// The window-free geometry of the spin button pair and the rapid-fire
// button's arrow glyphs.

#include "controls/foundation/fctypes.h"

namespace tw::controls {

enum TSpinDirection { sdUpDown, sdLeftRight };

// Where the two parts of a width by height pair lie: stacked (vertical: the
// up part on top) or side by side (horizontal: the down/left part on the
// left). The last pixel row stays uncovered.
struct TFcSpinParts {
    TRect UpRight;
    TRect DownLeft;
    friend bool operator==(const TFcSpinParts&, const TFcSpinParts&) = default;
};
TFcSpinParts SpinPartRects(int width, int height, TOrientation orientation);

// The size of a rapid-fire button's arrow glyph and where it is cut from the
// 17 x 17 picture of a scroll arrow.
struct TFcArrowCut {
    int Width = 0;
    int Height = 0;
    TPoint From;
    friend bool operator==(const TFcArrowCut&, const TFcArrowCut&) = default;
};
TFcArrowCut ScrollArrowCut(TFcScrollStyle style);

}  // namespace tw::controls
