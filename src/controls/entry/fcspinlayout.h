#pragma once
// Where the spin edit puts its button pair, and which button of the integer
// spinner a point is over; without windows.

#include "controls/foundation/fctypes.h"

namespace tw::controls {

// The spin edit's pair inside an edit of the given outer size, in the edit's
// client coordinates (inside its 2-pixel border). pairWidth is the pair's
// width (twice ButtonWidth for a horizontal pair).
TRect SpinButtonsRect(int width, int height, int pairWidth, bool rightToLeft, bool framed, bool themed);

// The spinner: the minus button along the left edge, the plus button along
// the right, each buttonWidth wide and the control's full height.
enum class TFcSpinnerPart { None, Minus, Plus };
TFcSpinnerPart SpinnerPartAt(int x, int y, int width, int height, int buttonWidth);
TRect SpinnerMinusRect(int width, int height, int buttonWidth);
TRect SpinnerPlusRect(int width, int height, int buttonWidth);
// The value box between them (before the 1-pixel inset of its outline).
TRect SpinnerValueRect(int width, int height, int buttonWidth);

}  // namespace tw::controls
