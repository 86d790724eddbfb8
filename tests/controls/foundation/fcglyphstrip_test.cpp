// The custom glyph strip the choice controls and the check list share.

#include "controls/foundation/fcglyphstrip.h"

#include <gtest/gtest.h>

#include <functional>

namespace tw::controls {
namespace {

// Fills the strip with one colour, because the first test looks only at its width and height,
// which decide the cell size.
QImage Strip(int width, int height)
{
    QImage strip(width, height, QImage::Format_RGB32);
    strip.fill(Qt::red);
    return strip;
}

TEST(GlyphStripTest, CellSizeFollowsTheStripInUse)
{
    // Each step on the same strip: what it sets, then whether use turned, is
    // on, and the cell size.
    TFcGlyphStrip glyphs;
    // A fresh object has no strip, and its cells fall back to 13 by 13.
    EXPECT_FALSE(glyphs.InUse());
    EXPECT_EQ(glyphs.CellSize(), QSize(13, 13));
    const struct {
        const char* step;
        std::function<bool()> apply;
        bool turned;
        bool inUse;
        QSize cell;
    } steps[] = {
        {"use without a strip", [&] { return glyphs.Use(true, 6); }, false, false, {13, 13}},
        {"a strip of six", [&] { return glyphs.SetImage(Strip(78, 14), 6); }, true, true, {13, 14}},
        {"another strip", [&] { return glyphs.SetImage(Strip(54, 9), 6); }, false, true, {9, 9}},
        {"the same cut in nine", [&] { return glyphs.Use(true, 9); }, false, true, {6, 9}},
        {"off", [&] { return glyphs.Use(false, 9); }, true, false, {13, 13}},
        {"on again", [&] { return glyphs.Use(true, 6); }, true, true, {9, 9}},
        {"an empty strip", [&] { return glyphs.SetImage(QImage(), 6); }, true, false, {13, 13}},
        {"use an empty strip", [&] { return glyphs.Use(true, 6); }, false, false, {13, 13}},
    };
    // Each apply returns whether InUse flipped, as the table's turned column shows. Cells are the
    // strip's width divided by the count, at the strip's height: 78/6 gives 13 by 14, 54/6 gives 9
    // by 9, and 54/9 gives 6 by 9. Switching off leaves the strip held, so "on again" brings back
    // 9 by 9. An empty image can never be put in use.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        EXPECT_EQ(s.apply(), s.turned);
        EXPECT_EQ(glyphs.InUse(), s.inUse);
        EXPECT_EQ(glyphs.CellSize(), s.cell);
    }
}

TEST(GlyphStripTest, CellsAreCutLeftToRight)
{
    // Makes three 4-pixel-wide bands across a 12 by 5 strip, so pixel x takes colour x / 4.
    QImage strip(3 * 4, 5, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 128, 0)};
    for (int x = 0; x < strip.width(); ++x) {
        for (int y = 0; y < strip.height(); ++y)
            strip.setPixel(x, y, colours[x / 4]);
    }
    TFcGlyphStrip glyphs;
    glyphs.SetImage(strip, 3);
    for (int i = 0; i < 3; ++i) {
        const QImage cell = glyphs.Cell(i);
        EXPECT_EQ(cell.size(), QSize(4, 5));
        // The top-left and bottom-right corners of cell i must both show band i, which puts cell 0
        // at the left.
        EXPECT_EQ(cell.pixel(0, 0), colours[i]);
        EXPECT_EQ(cell.pixel(3, 4), colours[i]);
    }
}

}  // namespace
}  // namespace tw::controls
