/*
 * Draws the box behind a status pane or the bar's simple-mode text. Themed, it is the visual
 * style's pane element over the whole rectangle; otherwise it is a solid fill of the whole
 * rectangle, with a flat or styled frame on the inner one.
 */
#include "controls/status/fcstatusdraw.h"

#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcthemesrv.h"

namespace tw::controls {

void DrawPaneBox(TFcCanvas& canvas, bool themed, const TRect& whole, TColor fill, const TRect& frame,
                 TFrameStyle style, TColor flat)
{
    if (themed) {
        ThemeServices()->DrawElement(canvas, GetElementDetails(tsPane), whole);
        return;
    }
    canvas.Brush.Style = TBrushStyle::Solid;
    canvas.Brush.Color = fill;
    canvas.FillRect(whole);
    canvas.Pen.Width = 1;
    canvas.Pen.Style = TPenStyle::Solid;
    if (style == fsFlat)
        DrawOpenCornerFrame(canvas, frame, flat);
    else
        DrawBorder(canvas, frame, style);
}

}  // namespace tw::controls
