#pragma once
// What the status bar's simple-mode text area and its panes share in drawing
// their box; the flat frame that leaves its corner pixels out comes from the
// panels (DrawOpenCornerFrame, which the progress bar's inner frame uses too).

#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fctypes.h"
#include "controls/panels/fcframes.h"  // StoreChanged, DrawOpenCornerFrame

namespace tw::controls {

// A pane's box over whole: the visual style's pane when themed; else whole
// filled in fill and the frame of style drawn on frame (flat: one pixel in
// flat without the corner pixels).
void DrawPaneBox(TFcCanvas& canvas, bool themed, const TRect& whole, TColor fill, const TRect& frame,
                 TFrameStyle style, TColor flat);

}  // namespace tw::controls
