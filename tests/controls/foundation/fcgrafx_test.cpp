// Pixel tests of the bitmap, gradient and trapezoid routines.

#include "drawfixture.h"

#include "controls/foundation/fcgrafx.h"

namespace tw::controls {
namespace {

using testing::DrawFixture;
using testing::kBack;
using testing::Rows;

using Bitmaps = DrawFixture;

// A bitmap from rows of characters: legend colours, '.' = kBack.
QImage FromArt(const Rows& rows, const std::map<char, TColor>& legend)
{
    // The canvas starts as kBack, with the width of the first row and the count of rows. Every row
    // must be as long as the first. A character missing from the legend makes legend.at throw
    // std::out_of_range.
    QImage image = MakeBitmap(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), kBack);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (rows[y][x] != '.')
                image.setPixel(x, y, ToRgb32(legend.at(rows[y][x])));
    return image;
}

// 't' is the teal that most tests pass as the transparent colour. The other letters are plain
// colours to look for.
const std::map<char, TColor> kLegend = {
    {'r', RGB(255, 0, 0)}, {'g', RGB(0, 255, 0)}, {'k', clBlack}, {'w', clWhite}, {'t', RGB(0, 128, 128)}};

TEST_F(Bitmaps, TransparentColourLeavesTheCanvas)
{
    const QImage glyph = FromArt({"tr", "gt"}, kLegend);
    Make(4, 2);
    canvas->Brush.Color = clWhite;
    canvas->FillRect({0, 0, 4, 2});
    // Both routines leave the teal places showing the white fill, so each 2 by 2 half reads
    // "wr"/"gw".
    DrawTransparentBitmap(*canvas, glyph, {0, 0, 2, 2}, {0, 0, 2, 2}, RGB(0, 128, 128));
    DrawFullTransparentBitmap(*canvas, glyph, {2, 0, 4, 2}, {0, 0, 2, 2}, RGB(0, 128, 128));
    EXPECT_EQ(Art(kLegend), (Rows{"wrwr", "gwgw"}));

    // Black as the transparent colour: black pixels' places stay as they were.
    const QImage dark = FromArt({"kr", "gk"}, kLegend);
    Make(2, 2);
    canvas->Brush.Color = clWhite;
    canvas->FillRect({0, 0, 2, 2});
    // With black as the key, the two black corners keep the white beneath, just as teal did above.
    DrawTransparentBitmap(*canvas, dark, {0, 0, 2, 2}, {0, 0, 2, 2}, clBlack);
    EXPECT_EQ(Art(kLegend), (Rows{"wr", "gw"}));
}

TEST_F(Bitmaps, StretchedTransparentDrawing)
{
    const QImage glyph = FromArt({"tr"}, kLegend);
    Make(4, 2);
    // The 2 by 1 glyph grows to 4 by 2, so each source pixel covers a 2 by 2 block. The teal block
    // leaves kBack.
    StretchTransparentBitmap(*canvas, glyph, {0, 0, 4, 2}, RGB(0, 128, 128));
    EXPECT_EQ(Art(kLegend), (Rows{"..rr", "..rr"}));
}

TEST_F(Bitmaps, TilesAreCutAtTheRectangle)
{
    const QImage tile = FromArt({"rg", "kw"}, kLegend);
    Make(5, 3);
    // Tiles start at the rectangle's corner and repeat. Column 4 and row 2 take the first column
    // and row of a new tile, which is cut at 5 and 3.
    TileBitmap(*canvas, tile, {0, 0, 5, 3});
    EXPECT_EQ(Art(kLegend), (Rows{"rgrgr", "kwkwk", "rgrgr"}));
    Make(3, 3);
    // The rectangle is 2 by 1 at (1, 1), so only "rg" from the first tile row fits. The 'k' column
    // and the other rows are cut away.
    TileBitmap(*canvas, FromArt({"rgk", "rgk", "rgk"}, kLegend), {1, 1, 3, 2});  // one cut tile
    EXPECT_EQ(Art(kLegend), (Rows{"...", ".rg", "..."}));
    Make(4, 3);
    // The rectangle ends at x = 3, so column 3 stays kBack. The teal half of each tile leaves the
    // canvas too.
    TileTransparentBitmap(*canvas, FromArt({"rt"}, kLegend), {0, 0, 3, 2}, RGB(0, 128, 128));
    EXPECT_EQ(Art(kLegend), (Rows{"r.r.", "r.r.", "...."}));
}

TEST_F(Bitmaps, RealizedTilesLineUpWithTheOrigin)
{
    const QImage tile = FromArt({"rg", "kw"}, kLegend);
    Make(5, 3);
    // Tiles line up with the canvas origin and not with each rectangle. The last rectangle starts
    // at (3, 1), so x = 3 takes tile column 1 ('w', 'g') and x = 4 takes column 0 ('k', 'r').
    // Column 2 below row 0 is never painted.
    TileRealizedBitmap(*canvas, tile, {0, 0, 2, 3});
    TileRealizedBitmap(*canvas, tile, {2, 0, 5, 1});
    TileRealizedBitmap(*canvas, tile, {3, 1, 5, 3});  // starts inside a tile
    EXPECT_EQ(Art(kLegend), (Rows{"rgrgr", "kw.wk", "rg.gr"}));
}

TEST_F(Bitmaps, CentreStretchAndFlip)
{
    Make(5, 5);
    // The offset is (5 - 2) / 2 = 1 on each axis, so the 2 by 2 glyph lands at (1, 1).
    CenterBitmap(*canvas, FromArt({"rg", "kw"}, kLegend), {0, 0, 5, 5});
    EXPECT_EQ(Art(kLegend), (Rows{".....", ".rg..", ".kw..", ".....", "....."}));
    Make(3, 3);
    // A 5 by 5 source centred in a 1 by 1 rectangle gets offset (1 - 5) / 2 = -2. Source pixel (2,
    // 2), the 'k' column, lands at (1, 1), and nothing outside the rectangle is drawn.
    CenterBitmap(*canvas, FromArt({"rgkrg", "rgkrg", "rgkrg", "rgkrg", "rgkrg"}, kLegend), {1, 1, 2, 2});
    EXPECT_EQ(Art(kLegend), (Rows{"...", ".k.", "..."}));
    Make(4, 2);
    StretchBitmap(*canvas, FromArt({"rg"}, kLegend), {0, 0, 4, 2});
    EXPECT_EQ(Art(kLegend), (Rows{"rrgg", "rrgg"}));

    QImage bitmap = FromArt({"rg", "kw", "tt"}, kLegend);
    const QImage original = bitmap;
    // The rows are reversed in place, and flipping a second time gives back the image unchanged.
    FlipBitmap(bitmap);
    EXPECT_EQ(bitmap, FromArt({"tt", "kw", "rg"}, kLegend));
    FlipBitmap(bitmap);
    EXPECT_EQ(bitmap, original);
}

// One colour of a glyph swapped for another, or made see-through: the key
// matches whatever alpha a pixel or the key carries; the rest stays.
TEST(ReplacePixelsTest, KeyColourSwappedOrClearedAlphaAside)
{
    // Olive is the key and red is the colour that must survive. The cases differ in image format
    // and in whether the key carries alpha.
    const QRgb red = qRgb(255, 0, 0), olive = qRgb(128, 128, 0), white = qRgb(255, 255, 255);
    const struct {
        const char* what;
        QImage::Format format;
        QRgb key;
        QRgb pixel;
        QRgb keyed;  // what the olive pixels become
    } cases[] = {
        {"swapped", QImage::Format_RGB32, olive, white, white},
        {"key without alpha", QImage::Format_RGB32, olive & 0x00FFFFFF, white, white},
        {"see-through", QImage::Format_ARGB32, olive, 0, 0},
        {"see-through, premultiplied", QImage::Format_ARGB32_Premultiplied, olive, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new image for each case lets the RGB32, ARGB32 and premultiplied formats each be
        // checked from the same start.
        QImage image(3, 2, c.format);
        image.fill(red);
        image.setPixel(1, 0, olive);
        image.setPixel(2, 1, olive);
        ReplacePixels(image, c.key, c.pixel);
        EXPECT_EQ(image.pixel(1, 0), c.keyed);
        EXPECT_EQ(image.pixel(2, 1), c.keyed);
        EXPECT_EQ(image.pixel(0, 0), red);
        EXPECT_EQ(image.pixel(2, 0), red);
        EXPECT_EQ(image.pixel(0, 1), red);
    }
}

using Gradients = DrawFixture;

TEST_F(Gradients, BandsMergeBySmoothness)
{
    // Smoothness 0 gives each of the 256 positions its own colour, rising from black to red.
    const auto fine = GradientBands(RGB(0, 0, 0), RGB(255, 0, 0), 256, 0);
    EXPECT_EQ(fine.front(), RGB(0, 0, 0));
    // 255/256 in 16.16 is 65280 per step, so position 128 is 128 × 65280 >> 16 = 127.5, cut down
    // to 127.
    EXPECT_EQ(fine[128], RGB(127, 0, 0));  // 16.16 steps of 255/256
    for (size_t i = 1; i < fine.size(); ++i)
        EXPECT_GE(GetRValue(fine[i]), GetRValue(fine[i - 1]));
    // Smoothness 7 merges positions into bands. At each change the new colour must equal the fine
    // colour at that same index, so a band keeps the colour of its first position.
    const auto coarse = GradientBands(RGB(0, 0, 0), RGB(255, 0, 0), 256, 7);
    // Bands of at least eight positions, each in the colour it started with.
    int run = 1;
    for (size_t i = 1; i < coarse.size(); ++i) {
        if (coarse[i] == coarse[i - 1]) {
            ++run;
        } else {
            // Only runs that ended are checked. The last band, which may be shorter, never reaches
            // this branch.
            EXPECT_GE(run, 8) << i;
            EXPECT_EQ(coarse[i], fine[i]);
            run = 1;
        }
    }
}

TEST_F(Gradients, DirectionsPutTheColoursWhereTheyBelong)
{
    const TColor start = RGB(0, 0, 255), stop = RGB(255, 255, 255);
    const auto blue = [](TColor c) { return GetRValue(c); };  // 0 at start, 255 at stop
    Make(40, 20);
    // The colour changes along x only: column 0 is the start colour, and each column is one colour
    // from top to bottom.
    PaintGradient(*canvas, {0, 0, 40, 20}, gdVerticalEnd, start, stop, 1);
    EXPECT_EQ(At(0, 10), start);
    EXPECT_GT(blue(At(39, 10)), 240);
    EXPECT_EQ(At(20, 0), At(20, 19));  // vertical bands
    EXPECT_LT(blue(At(10, 5)), blue(At(30, 5)));

    PaintGradient(*canvas, {0, 0, 40, 20}, gdHorizontalEnd, start, stop, 1);
    EXPECT_LT(blue(At(5, 0)), 15);  // the pass runs from the bottom row up ...
    EXPECT_EQ(At(5, 19), stop);     // ... starting with the stop colour
    // The horizontal direction paints whole rows, so both ends of row 7 match.
    EXPECT_EQ(At(0, 7), At(39, 7));

    // The centre directions mirror the gradient: start at both edges and the stop colour toward
    // the middle. With 20 rows, row 4 mirrors row 19 - 4 = 15.
    PaintGradient(*canvas, {0, 0, 40, 20}, gdHorizontalCenter, start, stop, 1);
    EXPECT_EQ(At(3, 0), start);
    EXPECT_EQ(At(3, 19), start);
    EXPECT_EQ(At(3, 4), At(3, 15));
    EXPECT_GT(blue(At(3, 10)), blue(At(3, 2)));

    PaintGradient(*canvas, {0, 0, 40, 20}, gdVerticalCenter, start, stop, 1);
    EXPECT_EQ(At(0, 3), start);
    EXPECT_EQ(At(39, 3), start);
    // With 40 columns, column 5 mirrors column 39 - 5 = 34.
    EXPECT_EQ(At(5, 3), At(34, 3));

    // Each box direction puts the start colour in the corners and mirrors one quarter into the
    // others. (5, 3) maps to (39 - 5, 19 - 3) = (34, 16), and the colour moves toward stop near
    // the centre.
    for (TGradientDirection d : {gdHorizontalBox, gdVerticalBox, gdSquareBox, gdBigSquareBox}) {
        PaintGradient(*canvas, {0, 0, 40, 20}, d, start, stop, 1);
        EXPECT_EQ(At(0, 0), start) << d;
        EXPECT_EQ(At(39, 19), At(0, 0)) << d;
        EXPECT_EQ(At(5, 3), At(34, 16)) << d;  // mirrored into every quarter
        EXPECT_GT(blue(At(19, 9)), blue(At(2, 2))) << d;
    }

    PaintGradient(*canvas, {0, 0, 40, 20}, gdDiagonalDown, start, stop, 1);
    EXPECT_EQ(At(0, 0), start);
    // The downward diagonal gives points the same colour at equal x + y, so (10, 5) and (5, 10)
    // match.
    EXPECT_EQ(At(10, 5), At(5, 10));
    PaintGradient(*canvas, {0, 0, 40, 20}, gdDiagonalUp, start, stop, 1);
    EXPECT_EQ(At(0, 19), start);
    EXPECT_GT(blue(At(39, 0)), 240);
    // With start and stop equal, every band has that one colour.
    PaintGradient(*canvas, {0, 0, 40, 20}, gdDiagonalUp, start, start, 1);
    EXPECT_EQ(At(20, 10), start);
}

TEST_F(Gradients, PaintedAtTheRectangleOnly)
{
    Make(10, 10);
    // Right and bottom are exclusive, so column 6 and row 8 stay kBack, while the corner (2, 3)
    // takes the start colour.
    PaintGradient(*canvas, {2, 3, 6, 8}, gdVerticalEnd, clBlack, clWhite, 1);
    EXPECT_EQ(At(1, 5), kBack);
    EXPECT_EQ(At(6, 5), kBack);
    EXPECT_EQ(At(2, 3), clBlack);
    EXPECT_EQ(At(2, 8), kBack);
}

using Trapezoids = DrawFixture;

TEST_F(Trapezoids, CornersByShapeAndDirection)
{
    // A 40 by 10 rectangle with a short edge of 20. tsCenter puts that edge at x 20..40, leaving
    // 10 on each side. tsLeft puts it flush left at 10..30, and tsRight flush right at 30..50.
    // dirDown with tdSmallToLarge gives the same corners as dirUp with tdLargeToSmall, with the
    // short edge at the top.
    const TRect r{10, 20, 50, 30};
    struct Case {
        TTrapShape shape;
        TDirection dir;
        TTrapDirect td;
        TTrap expected;
    };
    const Case cases[] = {
        {tsCenter, dirUp, tdLargeToSmall, {{{20, 20}, {40, 20}, {50, 30}, {10, 30}}}},
        {tsLeft, dirUp, tdLargeToSmall, {{{10, 20}, {30, 20}, {50, 30}, {10, 30}}}},
        {tsRight, dirDown, tdLargeToSmall, {{{10, 20}, {50, 20}, {50, 30}, {30, 30}}}},
        {tsCenter, dirDown, tdSmallToLarge, {{{20, 20}, {40, 20}, {50, 30}, {10, 30}}}},
    };
    for (const Case& c : cases) {
        TTrap t;
        SetTrapezoid(t, r, 20, c.shape, c.dir, c.td);
        EXPECT_EQ(t, c.expected) << c.shape << "/" << c.dir << "/" << c.td;
    }
    const TRect side{0, 0, 10, 40};
    TTrap t;
    // For a left direction the short edge stands on x = 0. With a height of 40 and a short length
    // of 20, it runs from y 10 to 30.
    SetTrapezoid(t, side, 20, tsCenter, dirLeft, tdLargeToSmall);  // short edge on the left
    EXPECT_EQ(t, (TTrap{{{0, 10}, {10, 0}, {10, 40}, {0, 30}}}));
    SetTrapezoid(t, side, 20, tsCenter, dirLeft, tdSmallToLarge);
    EXPECT_EQ(t, (TTrap{{{0, 0}, {10, 10}, {10, 30}, {0, 40}}}));
    // A short length over the rectangle's is the whole rectangle.
    SetTrapezoid(t, r, 500, tsCenter, dirUp, tdLargeToSmall);
    // The 500 is clamped to the 40 available, which gives the plain rectangle.
    EXPECT_EQ(t, (TTrap{{{10, 20}, {50, 20}, {50, 30}, {10, 30}}}));
}

TEST_F(Trapezoids, InflateAndAdjust)
{
    TTrap t{{{20, 20}, {40, 20}, {50, 30}, {10, 30}}};
    // Each corner moves 2 inward on both axes. Inflating by +2 afterwards returns the exact
    // starting corners.
    InflateTrapezoid(t, -2);
    EXPECT_EQ(t, (TTrap{{{22, 22}, {38, 22}, {48, 28}, {12, 28}}}));
    InflateTrapezoid(t, 2);
    EXPECT_EQ(t, (TTrap{{{20, 20}, {40, 20}, {50, 30}, {10, 30}}}));
    // Moving the corners along the slanted edges onto other edge lines.
    TTrap adjusted;
    // The left edge runs from (20, 20) to (10, 30), one x per y, so at y = 25 it meets x = 15; the
    // right edge gives 45. The bottom corners already lie on y = 30 and stay where they are.
    AdjustTrapezoid(t, {0, 25, 100, 30}, dirUp, adjusted);
    EXPECT_EQ(adjusted, (TTrap{{{15, 25}, {45, 25}, {50, 30}, {10, 30}}}));
}

TEST_F(Trapezoids, BorderRings)
{
    Make(8, 5);
    const TTrap t{{{0, 0}, {8, 0}, {8, 5}, {0, 5}}};
    // Raised puts the highlight on the top and left and the shadow on the right and bottom. The
    // top-right corner goes to the shadow and the bottom-left to the highlight.
    DrawTrapezoidBorder(*canvas, t, bsRaised, 1);
    EXPECT_EQ(Art({{'S', clBtnShadow}, {'H', clBtnHighlight}}),
              (Rows{"HHHHHHHS", "H......S", "H......S", "H......S", "HSSSSSSS"}));
    Make(8, 5);
    // A width of 0 paints nothing, and the canvas pen is left black afterwards.
    DrawTrapezoidBorder(*canvas, t, bsLowered, 0);
    EXPECT_EQ(Art({}), Rows(5, "........"));
    EXPECT_EQ(canvas->Pen.Color, clBlack);
}

}  // namespace
}  // namespace tw::controls
