#pragma once
// Bitmap routines of the library: drawing with one colour transparent (once,
// tiled or stretched), tiling, centring, stretching and flipping plain bitmaps,
// two-colour gradients in ten directions, the trapezoid shapes of tabs, and
// the parent's image behind a transparent control. Bitmaps are QImages.

#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fctypes.h"

#include <QImage>

#include <array>
#include <cstdint>

class QPainter;
class QRect;
class QWidget;

namespace tw::controls {

enum TGradientDirection {
    gdDiagonalUp,
    gdDiagonalDown,
    gdHorizontalEnd,
    gdHorizontalCenter,
    gdHorizontalBox,
    gdVerticalEnd,
    gdVerticalCenter,
    gdVerticalBox,
    gdSquareBox,
    gdBigSquareBox
};
using TSmoothFactor = int;  // 1..8

enum TTrapShape { tsLeft, tsCenter, tsRight };
enum TTrapDirect { tdLargeToSmall, tdSmallToLarge };
enum TTrapBevelStyle { bsNone, bsLowered, bsRaised };

// Four corners: for a tab opening up or down the first and second on one
// horizontal edge, the fourth and third on the other; for a tab on the left
// or right they pair up on the vertical edges. Right and bottom corners lie on
// the rectangle's exclusive edges.
using TTrap = std::array<TPoint, 4>;

void DrawTransparentBitmap(TFcCanvas& canvas, const QImage& bitmap, const TRect& dest, const TRect& source,
                           TColor transparent);
void DrawFullTransparentBitmap(TFcCanvas& canvas, const QImage& bitmap, const TRect& dest,
                               const TRect& source, TColor transparent);
void TileTransparentBitmap(TFcCanvas& canvas, const QImage& bitmap, const TRect& r, TColor transparent);
void StretchTransparentBitmap(TFcCanvas& canvas, const QImage& bitmap, const TRect& r, TColor transparent);
void TileBitmap(TFcCanvas& canvas, const QImage& bitmap, const TRect& r);
// Tiles as if the tiling began at the canvas origin, so areas painted apart
// line up.
void TileRealizedBitmap(TFcCanvas& canvas, const QImage& bitmap, const TRect& r);
void CenterBitmap(TFcCanvas& canvas, const QImage& bitmap, const TRect& r);
void StretchBitmap(TFcCanvas& canvas, const QImage& bitmap, const TRect& r);
// Upside down, in place.
void FlipBitmap(QImage& bitmap);
// Every pixel of a 32-bit image whose colour is key's (alpha aside) set to
// pixel, in place; a pixel of 0 makes them see-through in an image with alpha.
void ReplacePixels(QImage& image, QRgb key, QRgb pixel);

void PaintGradient(TFcCanvas& canvas, const TRect& r, TGradientDirection direction, TColor start, TColor stop,
                   std::uint8_t smoothness);
// The colours of a linear pass over n positions, merged into bands of at
// least bandRule + 1 positions (window-free, for the box and line passes).
std::vector<TColor> GradientBands(TColor from, TColor to, int n, int bandRule);

void SetTrapezoid(TTrap& trap, const TRect& r, int shortLength, TTrapShape shape, TDirection direction,
                  TTrapDirect trapDirect);
void AdjustTrapezoid(const TTrap& trap, const TRect& r, TDirection direction, TTrap& adjusted);
void InflateTrapezoid(TTrap& trap, int amount);
void DrawTrapezoidBorder(TFcCanvas& canvas, const TTrap& trap, TTrapBevelStyle style, int width);

// A parent that paints part of its own image straight through a painter, so
// that DrawParentImage need not go through QWidget::render, whose preparation
// walks the window's widgets at every call (most of the cost of a small
// transparent control's paint in a full window).
class TFcParentImageSource {
public:
    // Paints area (the parent's coordinates) as its paint event would through
    // painter, which maps those coordinates onto the child's canvas and clips
    // to area. Returns false, having painted nothing, when only a paint event
    // paints it as it is.
    virtual bool PaintParentArea(QPainter& painter, const QRect& area) = 0;

protected:
    ~TFcParentImageSource() = default;
};

// Paints what the control's parent shows behind the control onto canvas
// (whose origin is the control's top-left corner); with invalidateParent the
// parent repaints too. A parent that is a TFcParentImageSource paints itself
// when QWidget::render would add nothing to its paint event; any other goes
// through render.
void DrawParentImage(QWidget* control, TFcCanvas& canvas, bool invalidateParent);
// Sends every parent through QWidget::render: for the tests and benchmarks
// that set the two ways side by side.
void SetParentImageThroughRender(bool throughRender);
// True while DrawParentImage has a parent paint what lies behind a child: the
// parent need paint only the rows its paint event asks for.
bool PaintingParentImage();

}  // namespace tw::controls
