/*
 * Pure geometry for the two controls. It places the spin edit's button pair for each framing case
 * and splits the spinner into minus button, value box and plus button, with hit testing for the
 * buttons. TRect holds left, top, right and bottom, and Bounds turns a position and size into one.
 */
#include "controls/entry/fcspinlayout.h"

namespace tw::controls {

namespace {

TRect Bounds(int x, int y, int w, int h)
{
    return {x, y, x + w, y + h};
}

}  // namespace

TRect SpinButtonsRect(int width, int height, int pairWidth, bool rightToLeft, bool framed, bool themed)
{
    // Right-to-left puts the pair at the left edge whatever the framing. For 47×21, a 17-wide
    // pair, framed and unthemed gives {26, 0, 43, 18}.
    if (rightToLeft)
        return Bounds(0, 0, pairWidth, height - 3);
    if (framed) {
        if (themed)
            return Bounds(width - pairWidth - 3, -1, pairWidth, height - 1);
        return Bounds(width - pairWidth - 4, 0, pairWidth, height - 3);
    }
    return Bounds(width - pairWidth - 1, 1, pairWidth, height - 3);
}

TRect SpinnerMinusRect(int /*width*/, int height, int buttonWidth)
{
    return {0, 0, buttonWidth, height};
}

TRect SpinnerPlusRect(int width, int height, int buttonWidth)
{
    return {width - buttonWidth, 0, width, height};
}

TRect SpinnerValueRect(int width, int height, int buttonWidth)
{
    return {buttonWidth - 1, 0, width - buttonWidth + 1, height};
}

TFcSpinnerPart SpinnerPartAt(int x, int y, int width, int height, int buttonWidth)
{
    if (y < 0 || y >= height)
        return TFcSpinnerPart::None;
    // Minus is tested first, so on a control narrower than two buttons the overlap counts as
    // minus: width 30, buttonWidth 18, x = 15 gives Minus.
    if (x >= 0 && x < buttonWidth)
        return TFcSpinnerPart::Minus;
    if (x >= width - buttonWidth && x < width)
        return TFcSpinnerPart::Plus;
    return TFcSpinnerPart::None;
}

}  // namespace tw::controls
