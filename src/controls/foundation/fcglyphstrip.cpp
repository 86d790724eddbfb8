/*
 * Holds an optional glyph strip: Use decides whether it is drawn and sets the cell size that Cell
 * cuts by.
 */
#include "controls/foundation/fcglyphstrip.h"

namespace tw::controls {

bool TFcGlyphStrip::SetImage(const QImage& strip, int cells)
{
    image_ = strip;
    return Use(true, cells);
}

bool TFcGlyphStrip::Use(bool value, int cells)
{
    const bool use = value && !image_.isNull() && cells > 0;
    const bool changed = use != inUse_;
    inUse_ = use;
    // A 54-pixel strip in 4 cells gives 13-wide cells, with the last 2 columns unused.
    cellSize_ = use ? QSize(image_.width() / cells, image_.height()) : QSize(kBuiltInSize, kBuiltInSize);
    return changed;
}

QImage TFcGlyphStrip::Cell(int index) const
{
    return image_.copy(index * CellWidth(), 0, CellWidth(), CellHeight());
}

}  // namespace tw::controls
