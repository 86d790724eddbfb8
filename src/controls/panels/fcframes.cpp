/*
 * Drawing and bookkeeping helpers shared by framed controls. DrawFrames stacks the outer frame, an
 * optional solid band and the inner frame, and each one narrows the rectangle the next draws in.
 * SwitchFrameController moves a control between shared controllers, and TFcClickTracker pairs a
 * left press with a release inside the widget.
 */
#include "controls/panels/fcframes.h"

#include "controls/foundation/fccommon.h"

#include <QMouseEvent>
#include <QWidget>

namespace tw::controls {

TRect DrawFrameStyle(TFcCanvas& canvas, const TRect& r, TFrameStyle style, const TFcFrameSet& frames,
                     const TFcFrameColors& colors)
{
    // Flat styles use the flat colour on both edges. Popup draws highlight first and status draws
    // shadow first, both at the frame set's bevel width; all other styles go to DrawBorderSides.
    switch (style) {
    case fsFlat: return DrawBevel(canvas, r, colors.Flat, colors.Flat, 1, frames.Sides);
    case fsFlatBold:
        if (colors.BoldFlatIsBevel)
            return DrawBevel(canvas, r, colors.Flat, colors.Flat, 2, frames.Sides);
        return DrawBorderSides(canvas, r, style, frames.Sides);
    case fsPopup: return DrawBevel(canvas, r, colors.Highlight, colors.Shadow, frames.BevelWidth, frames.Sides);
    case fsStatus: return DrawBevel(canvas, r, colors.Shadow, colors.Highlight, frames.BevelWidth, frames.Sides);
    default: return DrawBorderSides(canvas, r, style, frames.Sides);
    }
}

TRect DrawFrames(TFcCanvas& canvas, const TRect& r, const TFcFrameSet& frames, const TFcFrameColors& colors)
{
    TRect inside = DrawFrameStyle(canvas, r, frames.Outer, frames, colors);
    // A zero or negative BorderWidth draws no band and keeps the rectangle the outer frame
    // returned.
    if (frames.BorderWidth > 0)
        inside = DrawBevel(canvas, inside, colors.Band, colors.Band, frames.BorderWidth, frames.Sides);
    return DrawFrameStyle(canvas, inside, frames.Inner, frames, colors);
}

void DrawOpenCornerFrame(TFcCanvas& canvas, const TRect& r, TColor colour, int cut)
{
    canvas.Pen.Width = 1;
    canvas.Pen.Style = TPenStyle::Solid;
    canvas.Pen.Color = colour;
    // Right and Bottom lie outside the frame, so the right and bottom lines sit at Right - 1 and
    // Bottom - 1.
    canvas.MoveTo(r.Left, r.Top + cut);
    canvas.LineTo(r.Left, r.Bottom - cut);
    canvas.MoveTo(r.Left + cut, r.Top);
    canvas.LineTo(r.Right - cut, r.Top);
    canvas.MoveTo(r.Right - 1, r.Top + cut);
    canvas.LineTo(r.Right - 1, r.Bottom - cut);
    canvas.MoveTo(r.Left + cut, r.Bottom - 1);
    canvas.LineTo(r.Right - cut, r.Bottom - 1);
}

void SwitchFrameController(QPointer<TFcFrameController>& slot, TFcFrameController* next, QObject* control)
{
    // For the same controller nothing is removed or added, so the control is never registered
    // twice.
    if (slot == next)
        return;
    if (slot)
        slot->RemoveControl(control);
    slot = next;
    if (slot)
        slot->AddControl(control);
}

void TFcClickTracker::Press(const QMouseEvent* event)
{
    // A press of any other button clears a pending press.
    pressed_ = event->button() == Qt::LeftButton;
}

bool TFcClickTracker::Release(const QMouseEvent* event, const QWidget* widget)
{
    // The release position must fall inside the widget's own rect, and the press is forgotten
    // either way.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && widget->rect().contains(event->position().toPoint());
    pressed_ = false;
    return click;
}

}  // namespace tw::controls
