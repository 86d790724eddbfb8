#pragma once
// A strip of custom glyphs: cells of one width side by side, unchecked,
// checked, ... as the control that uses it orders them. While it is in use
// the control draws its cells in place of the built-in 13 by 13 marks.

#include <QImage>
#include <QSize>

namespace tw::controls {

class TFcGlyphStrip {
public:
    static constexpr int kBuiltInSize = 13;

    const QImage& Image() const { return image_; }
    bool InUse() const { return inUse_; }
    // The strip's cell size while in use, the built-in marks' otherwise.
    QSize CellSize() const { return cellSize_; }
    int CellWidth() const { return cellSize_.width(); }
    int CellHeight() const { return cellSize_.height(); }

    // Keeps the strip and uses it when it is not empty, cut in cells of
    // equal width. True when that turned its use on or off.
    bool SetImage(const QImage& strip, int cells);
    // Uses the strip (never an empty one) cut in cells of equal width, or
    // the built-in marks. True when that turned its use on or off.
    bool Use(bool value, int cells);
    // The index'th cell of the strip.
    QImage Cell(int index) const;

private:
    QImage image_;
    bool inUse_ = false;
    QSize cellSize_{kBuiltInSize, kBuiltInSize};
};

}  // namespace tw::controls
