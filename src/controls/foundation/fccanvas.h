#pragma once
// TFcCanvas: the drawing surface every control of the library paints on, a
// QPainter over a QImage with the pixel rules the drawing routines count on:
//  - integer coordinates, no antialiasing;
//  - LineTo leaves out the end point of the line;
//  - FillRect fills Left..Right-1, Top..Bottom-1; Rectangle with a pen
//    outlines those same pixels and fills inside; with a clear pen it fills
//    one pixel less on the right and bottom;
//  - Polygon fills the pixels whose centres lie inside (so the right and
//    bottom edges stay out) and, with a pen, outlines it through every vertex;
//  - pixels can be read and written; pens carry a raster operation; brushes may
//    be an 8 by 8 pattern; clipping, text with the text-drawing flags, state
//    saving.
// Colours are TColor values (system colours go through the table in use).

#include "controls/foundation/fccolor.h"
#include "controls/foundation/fctypes.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

namespace tw::controls {

enum class TPenStyle { Solid, Dash, Dot, DashDot, Clear };
// Raster operations of the pen: copy, xor with the pen colour, invert the
// destination, AND, OR.
enum class TPenMode { Copy, Xor, Not, Mask, Merge };
enum class TBrushStyle { Solid, Clear, Pattern };
// Block-transfer operations.
enum class TCopyMode { SrcCopy, SrcAnd, SrcPaint, SrcInvert };
enum class TBkMode { Transparent, Opaque };

struct TFcPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = TPenStyle::Solid;
    TPenMode Mode = TPenMode::Copy;
};

struct TFcBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::Solid;
    // 8 by 8, one bit per pixel: 1 draws the brush colour, 0 the background
    // colour (or leaves the pixel when the background mode is transparent).
    std::uint8_t Pattern[8] = {};
    TColor PatternBackground = clWhite;
};

class TFcCanvas {
public:
    // Paints on image, which must stay alive while the canvas lives; it is
    // converted to 32-bit RGB when it has another format.
    explicit TFcCanvas(QImage& image);
    // Paints on image as the band of rows from top of a taller surface,
    // surfaceHeight rows high and as wide as the image: drawing takes the
    // surface's coordinates and what falls outside the band is left out, so
    // that the bands painted one after the other make the whole surface.
    TFcCanvas(QImage& image, int top, int surfaceHeight);
    ~TFcCanvas();
    TFcCanvas(const TFcCanvas&) = delete;
    TFcCanvas& operator=(const TFcCanvas&) = delete;

    // The picture painted on: the band's rows only when painting in bands.
    QImage& Image() { return *image_; }
    int Width() const { return image_->width(); }
    int Height() const { return surfaceHeight_; }
    // The part of the surface the image holds: all of it but when painting in bands.
    QRect BandRect() const { return QRect(0, bandTop_, image_->width(), image_->height()); }

    TFcPen Pen;
    TFcBrush Brush;
    QFont Font;
    TColor FontColor = clBlack;
    // Degrees counter-clockwise, for rotated captions.
    int FontAngle = 0;
    TBkMode BkMode = TBkMode::Opaque;
    unsigned TextAlign = TA_LEFT | TA_TOP;
    TCopyMode CopyMode = TCopyMode::SrcCopy;

    TPoint PenPos() const { return penPos_; }
    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    void LineTo(int x, int y);
    void Polyline(const std::vector<TPoint>& points);
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void FillRect(const TRect& r);
    // A one-pixel ring in the brush colour.
    void FrameRect(const TRect& r);
    void Polygon(const std::vector<TPoint>& points);
    void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    void Ellipse(int left, int top, int right, int bottom);

    TColor Pixel(int x, int y) const;  // clNone outside the image (or the band)
    void SetPixel(int x, int y, TColor color);

    // Text at (x, y) by TextAlign, in FontColor, on the brush colour when the
    // background mode is opaque.
    void TextOut(int x, int y, const QString& text);
    // TextOut clipped to r.
    void TextRect(const TRect& r, int x, int y, const QString& text);
    // Text laid out in r by the DT_ flags; returns the text's height. With
    // DT_CALCRECT nothing is drawn and r becomes the text's rectangle.
    int DrawText(const QString& text, TRect& r, unsigned flags);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

    // Copies source's srcRect, stretched, into destRect by CopyMode.
    void CopyRect(const TRect& destRect, const QImage& source, const TRect& srcRect);
    void Draw(int x, int y, const QImage& source);
    void StretchDraw(const TRect& destRect, const QImage& source);

    // Intersects the clip with r (device coordinates); the region in use.
    void IntersectClipRect(const TRect& r);
    void ExcludeClipRect(const TRect& r);
    void SetClipRegion(const std::optional<QRegion>& region);
    const std::optional<QRegion>& ClipRegion() const { return clip_; }

    // Pen, brush, font, modes, pen position and clip.
    void SaveState();
    void RestoreState();

    // The painter set up for the canvas's clip, for drawing the canvas does
    // not offer itself (style elements). Use within a Begin/EndPainter pair.
    QPainter& BeginPainter();
    void EndPainter();

private:
    struct State;
    void Plot(int x, int y, std::uint32_t rgb);
    bool Visible(int x, int y) const;
    // Rows of the surface the image holds: bandTop_ up to BandEnd().
    bool InBand(int y) const { return y >= bandTop_ && y < BandEnd(); }
    int BandEnd() const { return bandTop_ + image_->height(); }
    std::uint32_t* Row(int y) { return reinterpret_cast<std::uint32_t*>(image_->scanLine(y - bandTop_)); }
    bool PenDraws() const { return Pen.Style != TPenStyle::Clear; }
    void DrawLine(int x0, int y0, int x1, int y1);
    void FillSpan(int x0, int x1, int y);
    QPainter& Painter();
    QBrush MakeBrush() const;
    QPen MakePen() const;
    void ApplyClip(QPainter& painter) const;

    QImage* image_;
    int bandTop_ = 0;
    int surfaceHeight_ = 0;
    std::unique_ptr<QPainter> painter_;
    TPoint penPos_;
    std::optional<QRegion> clip_;
    std::vector<State> saved_;
    int dashPhase_ = 0;
};

// RGB32 pixel value of a colour and back.
std::uint32_t ToRgb32(TColor color);
TColor FromRgb32(std::uint32_t pixel);
// The same for a QPainter's colours; system colours resolve through the table
// in use, and what comes back is opaque.
inline QColor ToQColor(TColor color)
{
    return QColor::fromRgb(ToRgb32(color));
}
inline TColor FromQColor(const QColor& color)
{
    return FromRgb32(color.rgb());
}
// A 32-bit RGB image of the size, filled with a colour.
QImage MakeBitmap(int width, int height, TColor fill = clWhite);

// Rows of the bands a control of that size is painted in (TFcCanvas's band
// constructor): all of them when it is no larger than a picture kept between
// paints; else as many as make a picture of about that size, so that the
// largest control of a window (its page control, a page) does not take a
// picture of the window's size on top of the window's own.
int PaintBandRows(int width, int height);

// A picture to paint in for the length of one paint, filled with a colour.
// The pictures are lent from a few kept for the whole program and given back
// when this goes, so that the controls of a window share them instead of
// each keeping one of its own size (on a full window that added up to tens
// of megabytes). Paints may nest (a control drawing its parent behind it):
// each borrower gets a picture of its own. The image is only good while
// this lives; copy it to keep it.
class TFcPaintBuffer {
public:
    TFcPaintBuffer(int width, int height, TColor fill);
    ~TFcPaintBuffer();
    TFcPaintBuffer(const TFcPaintBuffer&) = delete;
    TFcPaintBuffer& operator=(const TFcPaintBuffer&) = delete;

    QImage& Image() { return image_; }
    // The same picture for the next band of the paint: Height rows of the
    // same width, filled anew. The bands of one paint share one picture
    // rather than each taking one from the heap and giving it back.
    void NextBand(int height, TColor fill);

private:
    void Lend(int width, int height, TColor fill);

    std::size_t slot_ = 0;
    QImage image_;
};

}  // namespace tw::controls
