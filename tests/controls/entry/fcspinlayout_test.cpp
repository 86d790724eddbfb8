/*
 * Checks the spin controls' geometry helpers with no widgets: SpinButtonsRect places a 17-pixel
 * pair in an 80×21 edit by text direction, frame and theme, and SpinnerPartAt splits an 80×18
 * spinner into 18-pixel Minus and Plus strips with None elsewhere.
 */
#include "controls/entry/fcspinlayout.h"

#include <gtest/gtest.h>

namespace tw::controls {
namespace {

TEST(SpinLayout, PairPlacementBySideFrameAndStyle)
{
    struct Case {
        bool rtl, framed, themed;
        TRect expected;
    };
    const Case cases[] = {
        {false, true, false, {59, 0, 76, 18}},
        {false, true, true, {60, -1, 77, 19}},
        {false, false, false, {62, 1, 79, 19}},
        {true, true, false, {0, 0, 17, 18}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpinButtonsRect(80, 21, 17, c.rtl, c.framed, c.themed), c.expected)
            << c.rtl << c.framed << c.themed;
}

TEST(SpinLayout, SpinnerPartsAreFullHeightStrips)
{
    struct Case {
        int x, y;
        TFcSpinnerPart part;
    };
    const Case cases[] = {
        {0, 0, TFcSpinnerPart::Minus}, {17, 17, TFcSpinnerPart::Minus}, {18, 5, TFcSpinnerPart::None},
        {61, 5, TFcSpinnerPart::None}, {62, 5, TFcSpinnerPart::Plus}, {79, 0, TFcSpinnerPart::Plus},
        {80, 5, TFcSpinnerPart::None}, {5, 18, TFcSpinnerPart::None}, {5, -1, TFcSpinnerPart::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpinnerPartAt(c.x, c.y, 80, 18, 18), c.part) << c.x << "," << c.y;
    // The value area is the span between the two strips.
    EXPECT_EQ(SpinnerValueRect(80, 18, 18), (TRect{17, 0, 63, 18}));
}

}  // namespace
}  // namespace tw::controls
