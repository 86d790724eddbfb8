// The canvas's own pixel rules, on which every drawing routine counts.

#include "drawfixture.h"

#include "controls/foundation/fctextmetrics.h"
#include "support/mappedbytes.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tw::controls {
namespace {

using testing::DrawFixture;
using testing::kBack;
using testing::Rows;

using Canvas = DrawFixture;

TEST_F(Canvas, LinesLeaveOutTheirEndPoint)
{
    Make(6, 5);
    canvas->Pen.Color = clBlack;
    canvas->MoveTo(0, 0);
    canvas->LineTo(5, 0);  // x 0..4
    canvas->MoveTo(0, 1);
    canvas->LineTo(0, 4);  // y 1..3
    canvas->MoveTo(1, 1);
    canvas->LineTo(4, 4);  // (1,1) (2,2) (3,3)
    EXPECT_EQ(canvas->PenPos(), (TPoint{4, 4}));
    EXPECT_EQ(Art({{'#', clBlack}}), (Rows{"#####.", "##....", "#.#...", "#..#..", "......"}));
}

TEST_F(Canvas, StraightLinesOutsideTheImageDrawNothing)
{
    // Lines that start beyond either edge (a scrolled display cuts its cells
    // this way) once wrote past the end of the row.
    Make(6, 3);
    canvas->Pen.Color = clBlack;
    const struct { int x0, y0, x1, y1; } lines[] = {
        {9, 1, 20, 1},   // wholly right, left to right
        {20, 1, 9, 1},   // wholly right, right to left
        {-9, 1, -2, 1},  // wholly left
        {4, 1, 40, 1},   // into the right edge
        {7, 0, 7, 3},    // a column right of the image
    };
    for (const auto& l : lines) {
        canvas->MoveTo(l.x0, l.y0);
        canvas->LineTo(l.x1, l.y1);
    }
    EXPECT_EQ(Art({{'#', clBlack}}), (Rows{"......", "....##", "......"}));
}

TEST_F(Canvas, RectangleWithAndWithoutPen)
{
    Make(7, 6);
    canvas->Pen.Color = clBlack;
    canvas->Brush.Color = clWhite;
    canvas->Rectangle(0, 0, 4, 4);
    canvas->Pen.Style = TPenStyle::Clear;
    canvas->Brush.Color = RGB(0, 0, 255);
    canvas->Rectangle(4, 2, 7, 6);  // a clear pen fills one less each way
    EXPECT_EQ(Art({{'#', clBlack}, {'w', clWhite}, {'b', RGB(0, 0, 255)}}),
              (Rows{"####...", "#ww#...", "#ww#bb.", "####bb.", "....bb.", "......."}));
}

TEST_F(Canvas, PolygonFillLeavesOutRightAndBottomEdges)
{
    Make(6, 6);
    canvas->Pen.Style = TPenStyle::Clear;
    canvas->Brush.Color = clBlack;
    canvas->Polygon({{1, 1}, {5, 1}, {5, 5}, {1, 5}});
    EXPECT_EQ(Art({{'#', clBlack}}), (Rows{"......", ".####.", ".####.", ".####.", ".####.", "......"}));
    // With a pen the outline passes through every vertex.
    Make(6, 6);
    canvas->Brush.Style = TBrushStyle::Clear;
    canvas->Pen.Color = clBlack;
    canvas->Polygon({{0, 0}, {4, 0}, {4, 4}});
    EXPECT_EQ(Art({{'#', clBlack}}), (Rows{"#####.", ".#..#.", "..#.#.", "...##.", "....#.", "......"}));
}

TEST_F(Canvas, PatternBrushAndBackgroundMode)
{
    Make(8, 2);
    canvas->Brush.Style = TBrushStyle::Pattern;
    canvas->Brush.Color = clBlack;
    canvas->Brush.PatternBackground = clWhite;
    for (int i = 0; i < 8; ++i)
        canvas->Brush.Pattern[i] = i % 2 ? 0x55 : 0xAA;
    canvas->FillRect({0, 0, 8, 1});
    canvas->BkMode = TBkMode::Transparent;
    canvas->FillRect({0, 1, 8, 2});
    EXPECT_EQ(Art({{'#', clBlack}, {'w', clWhite}}), (Rows{"#w#w#w#w", ".#.#.#.#"}));
}

TEST_F(Canvas, PixelsClipAndState)
{
    Make(5, 3);
    canvas->SetPixel(0, 0, RGB(1, 2, 3));
    EXPECT_EQ(At(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(canvas->Pixel(9, 9), clNone);
    canvas->SetPixel(9, 9, clBlack);  // outside: ignored

    canvas->Pen.Color = clBlack;
    canvas->SaveState();
    canvas->IntersectClipRect({1, 0, 4, 3});
    canvas->ExcludeClipRect({2, 1, 3, 2});
    canvas->Pen.Color = clWhite;
    canvas->Brush.Color = clWhite;
    canvas->FillRect({0, 0, 5, 3});
    canvas->RestoreState();
    EXPECT_EQ(canvas->Pen.Color, clBlack);
    EXPECT_FALSE(canvas->ClipRegion().has_value());
    canvas->MoveTo(0, 2);
    canvas->LineTo(5, 2);
    EXPECT_EQ(Art({{'#', clBlack}, {'w', clWhite}}), (Rows{"?www.", ".w.w.", "#####"}));
}

TEST_F(Canvas, WideSpansFillExactlyTheirPixels)
{
    // Spans of every width up to past a control's row, from inside and from
    // beyond either edge, plain, under a clip with holes and under one of a
    // band for each row (a tab's shape): each pixel is filled exactly when it
    // lies in the span, the image and the clip.
    constexpr int kWidth = 150;
    const QRegion holes = QRegion(3, 0, 140, 4) - QRegion(17, 0, 5, 4) - QRegion(40, 1, 33, 2) - QRegion(100, 0, 1, 4);
    QRegion stairs;
    for (int row = 0; row < 4; ++row)
        stairs += QRegion(2 + 3 * row, row, 120 - 7 * row, 1) + QRegion(130 + row, row, 5, 1);
    const struct { int left, right; } spans[] = {
        {0, 1}, {5, 6}, {0, 16}, {0, 17}, {3, 35}, {1, 64}, {7, 100}, {0, kWidth}, {-20, 40}, {120, 400}, {-5, 999},
    };
    const QRegion* const clips[] = {nullptr, &holes, &stairs};
    for (const QRegion* clip : clips) {
        const bool clipped = clip != nullptr;
        for (const TBrushStyle style : {TBrushStyle::Solid, TBrushStyle::Pattern}) {
            for (const auto& span : spans) {
                Make(kWidth, 4);
                canvas->Brush.Style = style;
                canvas->Brush.Color = clBlack;
                for (int row = 0; row < 8; ++row)
                    canvas->Brush.Pattern[row] = static_cast<std::uint8_t>(0x5A >> (row & 1));
                canvas->BkMode = TBkMode::Transparent;
                if (clipped)
                    canvas->SetClipRegion(*clip);
                canvas->FillRect({span.left, 0, span.right, 4});
                for (int y = 0; y < 4; ++y) {
                    for (int x = 0; x < kWidth; ++x) {
                        const bool inside = x >= span.left && x < span.right && (!clipped || clip->contains(QPoint(x, y)));
                        const bool inked = style == TBrushStyle::Solid || (canvas->Brush.Pattern[y & 7] & (0x80 >> (x & 7)));
                        ASSERT_EQ(At(x, y), inside && inked ? clBlack : kBack)
                            << "span " << span.left << ".." << span.right << " at " << x << "," << y
                            << (clipped ? " clipped" : "") << (style == TBrushStyle::Solid ? " solid" : " pattern");
                    }
                }
            }
        }
    }
}

TEST_F(Canvas, RasterOperations)
{
    Make(4, 1);
    canvas->Pen.Mode = TPenMode::Xor;
    canvas->Pen.Color = RGB(255, 255, 0);
    canvas->MoveTo(0, 0);
    canvas->LineTo(2, 0);
    EXPECT_EQ(At(0, 0), RGB(0, 255, 255));
    canvas->MoveTo(0, 0);
    canvas->LineTo(2, 0);  // xor twice: back as it was
    EXPECT_EQ(At(0, 0), kBack);

    QImage mask = MakeBitmap(4, 1, clBlack);
    mask.setPixel(1, 0, 0xFFFFFFFF);
    QImage paint = MakeBitmap(4, 1, clBlack);
    paint.setPixel(0, 0, ToRgb32(RGB(0, 128, 0)));
    canvas->CopyMode = TCopyMode::SrcAnd;
    canvas->Draw(0, 0, mask);
    canvas->CopyMode = TCopyMode::SrcPaint;
    canvas->Draw(0, 0, paint);
    EXPECT_EQ(At(0, 0), RGB(0, 128, 0));
    EXPECT_EQ(At(1, 0), kBack);
    EXPECT_EQ(At(2, 0), clBlack);
}

TEST_F(Canvas, TextLayoutWithFixedMetrics)
{
    const TFcFixedMeasure fixed(6, 13, 10);
    SetTextMeasure(&fixed);
    Make(10, 10);
    TRect r{10, 20, 70, 100};
    EXPECT_EQ(canvas->DrawText(QStringLiteral("Save && &close"), r, DT_CALCRECT | DT_SINGLELINE), 13);
    EXPECT_EQ(r, (TRect{10, 20, 10 + 6 * 12, 33}));  // "Save & close"
    r = {0, 0, 60, 100};
    // "one two" / "three four": ten characters fill the 60 pixels exactly.
    EXPECT_EQ(canvas->DrawText(QStringLiteral("one two three four"), r, DT_CALCRECT | DT_WORDBREAK), 26);
    EXPECT_EQ(r, (TRect{0, 0, 60, 26}));
    EXPECT_EQ(GetMinFontHeight(canvas->Font), 15);
    EXPECT_EQ(GetAvgCharWidth(canvas->Font), 6);
    SetTextMeasure(nullptr);
}

// Where the ink of a text lies.
TRect InkBox(const TFcCanvas& canvas, TColor ink)
{
    TRect box{1 << 20, 1 << 20, -1, -1};
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            if (canvas.Pixel(x, y) == ink) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
        }
    }
    return box;
}

TEST_F(Canvas, TextAlignmentFlagsPlaceTheInk)
{
    Make(200, 40);
    canvas->BkMode = TBkMode::Transparent;
    canvas->FontColor = clBlack;
    struct Case {
        unsigned flags;
        int minLeft, maxRight;
    };
    const Case cases[] = {
        {DT_LEFT, 10, 100},
        {DT_RIGHT, 100, 190},
        {DT_CENTER, 50, 150},
    };
    for (const Case& c : cases) {
        canvas->Brush.Color = kBack;
        canvas->FillRect({0, 0, 200, 40});
        TRect r{10, 0, 190, 40};
        canvas->DrawText(QStringLiteral("Mm"), r, c.flags | DT_SINGLELINE | DT_VCENTER);
        const TRect ink = InkBox(*canvas, clBlack);
        EXPECT_GE(ink.Left, c.minLeft) << c.flags;
        EXPECT_LE(ink.Right, c.maxRight) << c.flags;
        EXPECT_GT(ink.Top, 5) << "vertically centred";
        EXPECT_LT(ink.Bottom, 35);
    }
    // Clipped to its rectangle.
    canvas->Brush.Color = kBack;
    canvas->FillRect({0, 0, 200, 40});
    TRect narrow{0, 0, 4, 40};
    canvas->DrawText(QStringLiteral("WWWW"), narrow, DT_SINGLELINE);
    EXPECT_LE(InkBox(*canvas, clBlack).Right, 4);
}

TEST_F(Canvas, AccessKeyIsUnderlined)
{
    const TFcFixedMeasure fixed(6, 13, 10);
    SetTextMeasure(&fixed);
    Make(60, 20);
    canvas->BkMode = TBkMode::Transparent;
    canvas->FontColor = RGB(0, 0, 200);
    TRect r{0, 0, 60, 20};
    canvas->DrawText(QStringLiteral("Save && &close"), r, DT_SINGLELINE);  // "Save & close", c at 7
    SetTextMeasure(nullptr);
    // The line under the "c" only: one pixel below the baseline, six wide.
    for (int x = 40; x < 50; ++x)
        EXPECT_EQ(At(x, 11) == RGB(0, 0, 200), x >= 42 && x < 48) << x;
    Make(60, 20);
    canvas->FontColor = RGB(0, 0, 200);
    r = {0, 0, 60, 20};
    canvas->DrawText(QStringLiteral("&close"), r, DT_SINGLELINE | DT_NOPREFIX);  // shown as it stands
    const TRect ink = InkBox(*canvas, RGB(0, 0, 200));
    EXPECT_GT(ink.Right - ink.Left, 24);
}

TEST_F(Canvas, ClassicFacesMapToInstalledOnesAndTextTurns)
{
    EXPECT_EQ(MapFontFamily(QStringLiteral("MS Sans Serif")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(MapFontFamily(QStringLiteral("arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(MapFontFamily(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(MapFontFamily(QStringLiteral("DejaVu Serif")), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(MakeFont(QStringLiteral("MS Sans Serif"), 8).pixelSize(), 11);  // 8 points at 96 dpi
    EXPECT_TRUE(MakeFont(QStringLiteral("Arial"), 10, true).bold());

    Make(120, 120);
    canvas->BkMode = TBkMode::Transparent;
    canvas->FontColor = clBlack;
    const TRotatedFont turned = RotateFont(canvas->Font, 90);
    canvas->Font = turned.font;
    canvas->FontAngle = turned.angle;
    canvas->TextOut(60, 110, QStringLiteral("Turned caption"));
    const TRect ink = InkBox(*canvas, clBlack);
    EXPECT_GT(ink.Height(), 3 * ink.Width()) << "read bottom to top";
    EXPECT_LE(ink.Bottom, 111);
}

// Widths are kept once measured: each font and text still gets its own, for
// fonts that differ in anything that changes a width (fonts sized in points
// among them, and one made for a printer's resolution), asked in turns.
TEST(TextMeasureTest, KeptWidthsAreEachFontsAndTextsOwn)
{
    testing::TestApplication();
    const QFont plain = MakeFont(QStringLiteral("MS Sans Serif"), 8);
    QFont spaced = plain;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    QFont smallCaps = plain;
    smallCaps.setCapitalization(QFont::SmallCaps);
    QFont pointSized = plain;
    pointSized.setPointSize(14);
    QFont points(QStringLiteral("DejaVu Sans"));
    points.setPointSize(9);
    QFont boldPoints = points;
    boldPoints.setBold(true);
    // The same font made for a printer's resolution: the same points, more pixels.
    QImage printer(10, 10, QImage::Format_RGB32);
    printer.setDotsPerMeterX(qRound(300 / 0.0254));
    printer.setDotsPerMeterY(qRound(300 / 0.0254));
    const QFont printed(points, &printer);
    const QFont fonts[] = {plain,
                           MakeFont(QStringLiteral("MS Sans Serif"), 8, true),
                           MakeFont(QStringLiteral("MS Sans Serif"), 10),
                           MakeFont(QStringLiteral("Courier New"), 8),
                           MakeFont(QStringLiteral("Times New Roman"), 8),
                           spaced,
                           smallCaps,
                           pointSized,
                           points,
                           boldPoints,
                           printed};
    const QString texts[] = {QStringLiteral("Done"), QStringLiteral("Done."), QStringLiteral("done"),
                             QStringLiteral("Wochentag größer"), QString()};
    const TFcTextMeasure& measure = TextMeasure();
    for (int round = 0; round < 3; ++round) {
        for (const QString& text : texts) {
            for (const QFont& font : fonts)
                EXPECT_EQ(measure.TextWidth(font, text), QFontMetrics(font).horizontalAdvance(text))
                    << qPrintable(font.toString()) << " " << qPrintable(text) << " round " << round;
        }
    }
    // The fonts above do measure differently, so a width kept for another
    // font would show.
    for (std::size_t i = 1; i < std::size(fonts); ++i)
        EXPECT_NE(QFontMetrics(fonts[i]).horizontalAdvance(texts[0]), QFontMetrics(plain).horizontalAdvance(texts[0]))
            << qPrintable(fonts[i].toString());
}

// A line drawn from its kept glyphs has drawText's own pixels, drawn once
// and again, in either layout direction, on pictures of either format and
// scale or of a printer's resolution, with a clip; fonts with lines through
// or under the text and turned text are drawn straight.
TEST(TextMeasureTest, KeptLinesDrawTheSamePixelsAsDrawText)
{
    testing::TestApplication();
    const QString texts[] = {QStringLiteral("Done"),
                             QStringLiteral("Add / Edit / Query"),
                             QStringLiteral("Größe über Straße"),
                             QStringLiteral("fi ffl AV To"),
                             QStringLiteral(" a\tb "),
                             QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d abc"),
                             QString::fromUtf8("abc \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 12")};
    std::vector<QFont> fonts = {MakeFont(QStringLiteral("MS Sans Serif"), 8),
                                MakeFont(QStringLiteral("MS Sans Serif"), 8, true),
                                MakeFont(QStringLiteral("Times New Roman"), 10, false, true),
                                MakeFont(QStringLiteral("Courier New"), 9),
                                MakeFont(QStringLiteral("MS Sans Serif"), 8, false, false, true),
                                MakeFont(QStringLiteral("Arial"), 8, false, false, false, true)};
    QFont smooth(QStringLiteral("DejaVu Sans"));
    smooth.setPixelSize(13);
    fonts.push_back(smooth);
    smooth.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    fonts.push_back(smooth);
    QFont points(QStringLiteral("DejaVu Sans"));
    points.setPointSize(9);
    fonts.push_back(points);
    struct Picture {
        QImage::Format format;
        qreal scale;
        int dpi;  // 0: the screen's
    };
    const Picture pictures[] = {{QImage::Format_ARGB32_Premultiplied, 1, 0},
                                {QImage::Format_RGB32, 1, 0},
                                {QImage::Format_ARGB32_Premultiplied, 2, 0},
                                {QImage::Format_RGB32, 1, 192}};
    const auto draw = [](const Picture& picture, Qt::LayoutDirection direction, const QFont& font,
                         const QString& text, bool kept) {
        QImage image(QSize(160, 30) * picture.scale, picture.format);
        image.setDevicePixelRatio(picture.scale);
        if (picture.dpi != 0) {
            image.setDotsPerMeterX(qRound(picture.dpi / 0.0254));
            image.setDotsPerMeterY(qRound(picture.dpi / 0.0254));
        }
        image.fill(QColor(224, 224, 200));
        QPainter p(&image);
        p.setLayoutDirection(direction);
        p.setClipRect(QRect(4, 2, 150, 18));
        p.setPen(QColor(10, 20, 200));
        if (kept) {
            DrawTextLine(p, QPointF(6, 15), font, text);
        } else {
            p.setFont(font);
            p.drawText(QPointF(6, 15), text);
        }
        return image;
    };
    for (const Picture& picture : pictures) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            for (const QFont& font : fonts) {
                for (const QString& text : texts) {
                    const QImage straight = draw(picture, direction, font, text, false);
                    for (int round = 0; round < 2; ++round)
                        EXPECT_TRUE(draw(picture, direction, font, text, true) == straight)
                            << qPrintable(font.toString()) << " [" << qPrintable(text) << "] direction "
                            << direction << " scale " << picture.scale << " format " << picture.format
                            << " round " << round;
                }
            }
        }
    }

    // Through the canvas, in the canvas's font and colour, straight and turned.
    using testing::kBack;
    for (const int angle : {0, 90}) {
        QImage drawn = MakeBitmap(120, 120, kBack);
        {
            TFcCanvas canvas(drawn);
            canvas.BkMode = TBkMode::Transparent;
            canvas.FontColor = RGB(0, 0, 200);
            canvas.Font = RotateFont(MakeFont(QStringLiteral("MS Sans Serif"), 8, true), angle).font;
            canvas.FontAngle = angle;
            canvas.TextOut(20, 100, QStringLiteral("Caption drawn twice"));
            canvas.TextOut(20, 100, QStringLiteral("Caption drawn twice"));
        }
        QImage expected = MakeBitmap(120, 120, kBack);
        {
            QPainter p(&expected);
            p.translate(20, 100);
            p.rotate(-angle);
            p.translate(-20, -100);
            p.setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8, true));
            p.setPen(QColor(0, 0, 200));
            const int ascent = QFontMetrics(p.font()).ascent();
            p.drawText(QPoint(20, 100 + ascent), QStringLiteral("Caption drawn twice"));
            p.drawText(QPoint(20, 100 + ascent), QStringLiteral("Caption drawn twice"));
        }
        EXPECT_TRUE(drawn == expected) << "angle " << angle;
    }
}

// Paints nest (a control drawing its parent behind it): every borrower has a
// picture of its own, of its own size and colour, and a picture given back
// serves the next paint.
TEST(PaintBufferTest, NestedPaintsGetPicturesOfTheirOwn)
{
    constexpr TColor clRed = RGB(255, 0, 0), clBlue = RGB(0, 0, 255), clGreen = RGB(0, 128, 0);
    const uchar* outerBits = nullptr;
    {
        TFcPaintBuffer outer(30, 20, clRed);
        outerBits = outer.Image().constBits();
        {
            TFcPaintBuffer inner(8, 4, clBlue);
            ASSERT_NE(inner.Image().constBits(), outerBits);
            EXPECT_EQ(inner.Image().size(), QSize(8, 4));
            EXPECT_EQ(FromRgb32(inner.Image().pixel(7, 3)), clBlue);
            inner.Image().fill(ToRgb32(clGreen));
        }
        EXPECT_EQ(outer.Image().size(), QSize(30, 20));
        EXPECT_EQ(FromRgb32(outer.Image().pixel(0, 0)), clRed);
        EXPECT_EQ(FromRgb32(outer.Image().pixel(29, 19)), clRed);
    }
    TFcPaintBuffer next(10, 10, clWhite);
    EXPECT_EQ(next.Image().constBits(), outerBits);
    EXPECT_EQ(FromRgb32(next.Image().pixel(9, 9)), clWhite);
    // Drawing on it draws into the lent picture, not into a copy.
    {
        TFcCanvas canvas(next.Image());
        canvas.SetPixel(1, 1, clBlack);
    }
    EXPECT_EQ(next.Image().constBits(), outerBits);
    EXPECT_EQ(FromRgb32(next.Image().pixel(1, 1)), clBlack);
}


// A band of a page's paint is kept for the next paint, as a small control's
// picture is: the trim of the heap at the end of the start leaves its pages
// in place, and the first page painted after it takes no fault for them.
TEST(PaintBufferTest, APagesBandIsKeptForTheNextPaint)
{
    const int width = 911, rows = PaintBandRows(911, 707);
    ASSERT_LT(rows, 707) << "painted in bands";
    const uchar* bits = nullptr;
    {
        TFcPaintBuffer band(width, rows, clWhite);
        bits = band.Image().constBits();
    }
#if defined(__GLIBC__) && defined(__linux__)
    malloc_trim(0);
    EXPECT_EQ(tw::testing::PagesNotInPlace(bits, std::size_t(width) * rows * 4), 0u);
#endif
    TFcPaintBuffer next(width, rows, clBlack);
    EXPECT_EQ(next.Image().constBits(), bits);
}

// The bands of one paint share one picture: each next band has its own rows
// and colour in the same pixels, and a taller one than the first still fits.
TEST(PaintBufferTest, TheBandsOfAPaintShareOnePicture)
{
    constexpr TColor clRed = RGB(255, 0, 0), clBlue = RGB(0, 0, 255);
    TFcPaintBuffer band(700, 120, clRed);
    const uchar* bits = band.Image().constBits();
    band.Image().setPixel(699, 119, qRgb(1, 2, 3));
    band.NextBand(45, clBlue);
    EXPECT_EQ(band.Image().size(), QSize(700, 45));
    EXPECT_EQ(band.Image().constBits(), bits);
    EXPECT_EQ(FromRgb32(band.Image().pixel(0, 0)), clBlue);
    EXPECT_EQ(FromRgb32(band.Image().pixel(699, 44)), clBlue);
    band.NextBand(300, clRed);
    ASSERT_EQ(band.Image().size(), QSize(700, 300));
    EXPECT_EQ(FromRgb32(band.Image().pixel(699, 299)), clRed);
    {
        TFcCanvas canvas(band.Image());
        canvas.SetPixel(5, 250, clBlue);
    }
    EXPECT_EQ(FromRgb32(band.Image().pixel(5, 250)), clBlue);
}

// The painters' colours: TColor keeps red in its low byte, QColor high; a
// system colour resolves through the table in use; what comes back is opaque
// and loses nothing.
TEST(ColourConversionTest, TColorAndQColorRoundTrip)
{
    const TColor shadow = ColorToRGB(clBtnShadow);
    const struct {
        TColor colour;
        QColor expected;
    } cases[] = {
        {RGB(255, 0, 0), QColor(255, 0, 0)},
        {RGB(0, 0, 255), QColor(0, 0, 255)},
        {RGB(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56)},
        {clBtnShadow, QColor(GetRValue(shadow), GetGValue(shadow), GetBValue(shadow))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        const QColor shown = ToQColor(c.colour);
        EXPECT_EQ(shown, c.expected);
        EXPECT_EQ(shown.alpha(), 255);
        EXPECT_EQ(FromQColor(shown), ColorToRGB(c.colour));
    }
    EXPECT_EQ(FromQColor(QColor(0x12, 0x34, 0x56, 0x80)), RGB(0x12, 0x34, 0x56));
}

}  // namespace
}  // namespace tw::controls
