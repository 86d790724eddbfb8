/*
 * Implements the status pane. Each setter stores its value and then repaints or re-sizes,
 * depending on whether StoreChanged reports a change. Painting draws the box through DrawPaneBox
 * and then the caption, which is cut with an ellipsis when it overflows; width, hint and cursor
 * follow the caption and the bar. The constructor adds every pane to the shared blinking list and
 * the destructor removes it. A frame controller, when one is set, overwrites the frame and colour
 * fields through CustomFramingChanged. A press or move in the strip at the bar's right edge is
 * handed to the bar's grip.
 */
#include "controls/status/fcstatuspane.h"

#include <QFontMetrics>

#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcthemesrv.h"
#include "controls/foundation/fctextmetrics.h"
#include "controls/status/fcstatusaccessible.h"
#include "controls/status/fcstatusbar.h"
#include "controls/status/fcstatusdraw.h"
#include "controls/status/fcstatusgeometry.h"

#include <QMouseEvent>

namespace tw::controls {

TFcCustomStatusPane::TFcCustomStatusPane(QWidget* parent) : TFcControl(parent)
{
    RegisterStatusAccessible();
    setFont(DefaultControlFont());
    setFocusPolicy(Qt::NoFocus);
    // Mouse tracking delivers moves with no button held, so mouseMoveEvent can show the resize
    // cursor over the grip strip; NoFocus keeps a click on a pane from taking the keys.
    setMouseTracking(true);
    resize(100, 20);
    // Added whether or not it blinks; the list's own blinking state is refreshed later through
    // SetBlinking.
    EnsureBlinkingControls().Add(this);
}

TFcCustomStatusPane::~TFcCustomStatusPane()
{
    // frameController_ is a QPointer, so a controller that has already been destroyed reads as
    // null here and is not called.
    if (frameController_)
        frameController_->RemoveControl(this);
    if (TFcBlinkingControlsList* list = BlinkingControls())
        list->Remove(this);
    // Runs after this pane's removal, so the pane no longer counts in the list being checked.
    FreeBlinkingControlsListIfEmpty();
}

void TFcCustomStatusPane::SetAlignment(TAlignment value)
{
    if (StoreChanged(alignment_, value))
        update();
}
void TFcCustomStatusPane::SetCaptionOffset(int value)
{
    // The offset moves the caption and also enters GetMinWidth, so a change needs both a repaint
    // and, with AutoSize, a new width.
    if (!StoreChanged(captionOffset_, value))
        return;
    update();
    AdjustBounds();
}
void TFcCustomStatusPane::SetAutoSize(bool value)
{
    if (StoreChanged(autoSize_, value))
        AdjustBounds();
}
void TFcCustomStatusPane::SetDefaultWidth(int value)
{
    if (StoreChanged(defaultWidth_, value))
        AdjustBounds();
}
void TFcCustomStatusPane::SetBorderWidth(int value)
{
    // Negative widths are stored as 0. For example, -3 stores 0, and a later -5 then finds 0
    // already stored, so it triggers no repaint.
    if (StoreChanged(borderWidth_, std::max(0, value)))
        update();
}
void TFcCustomStatusPane::SetFrameStyle(TFrameStyle value)
{
    if (StoreChanged(frameStyle_, value))
        update();
}
void TFcCustomStatusPane::SetFlatColor(TColor value)
{
    if (StoreChanged(flatColor_, value))
        update();
}
void TFcCustomStatusPane::SetFlatColorAdjustment(int value)
{
    if (StoreChanged(flatColorAdjustment_, value))
        update();
}
void TFcCustomStatusPane::SetFillColor(TColor value)
{
    if (StoreChanged(fillColor_, value))
        update();
}
void TFcCustomStatusPane::SetParentColor(bool value)
{
    if (StoreChanged(parentColor_, value))
        update();
}

void TFcCustomStatusPane::SetFrameController(TFcFrameController* controller)
{
    // Returns early on the same controller, so the pane is never added to it twice; the old
    // controller loses the pane before the new one gains it.
    if (frameController_ == controller)
        return;
    if (frameController_)
        frameController_->RemoveControl(this);
    frameController_ = controller;
    if (frameController_)
        frameController_->AddControl(this);
}

void TFcCustomStatusPane::CustomFramingChanged()
{
    // Nothing is copied while the controller has no visible frame, so the pane's own settings stay
    // in force.
    if (!frameController_ || !frameController_->FrameVisible())
        return;
    // The fields are written directly, skipping the setters and their change checks, with one
    // update at the end. The adjustment is zeroed, so the pane's default of 30 is no longer
    // applied to the controller's colour.
    frameStyle_ = frameController_->FrameStyle();
    flatColor_ = frameController_->FrameColor();
    flatColorAdjustment_ = 0;
    fillColor_ = frameController_->Color();
    parentColor_ = frameController_->ParentColor();
    update();
}

void TFcCustomStatusPane::SetBlinking(bool value)
{
    if (!StoreChanged(blinking_, value))
        return;
    // The shared list is told of every real change, so its timer can follow which controls blink.
    EnsureBlinkingControls().BlinkingChanged();
    if (!blinking_) {
        // Whatever phase it stopped in, the caption goes back to its own colour.
        blinkOff_ = false;
        // Repaint is the same call TextChanged uses to show a caption at once, so a stopped blink
        // does not leave the blink colour on screen.
        Repaint();
    }
}

void TFcCustomStatusPane::SetBlinkColor(TColor value)
{
    if (StoreChanged(blinkColor_, value))
        update();
}

std::uint16_t TFcCustomStatusPane::BlinkIntervalOn()
{
    return EnsureBlinkingControls().IntervalOn();
}
void TFcCustomStatusPane::SetBlinkIntervalOn(std::uint16_t ms)
{
    EnsureBlinkingControls().SetIntervalOn(ms);
}
std::uint16_t TFcCustomStatusPane::BlinkIntervalOff()
{
    return EnsureBlinkingControls().IntervalOff();
}
void TFcCustomStatusPane::SetBlinkIntervalOff(std::uint16_t ms)
{
    EnsureBlinkingControls().SetIntervalOff(ms);
}

void TFcCustomStatusPane::Blink(TBlinkState state)
{
    // Only bsOff selects blinkColor_ in CaptionColor; any other state draws the caption in the
    // font colour.
    blinkOff_ = state == bsOff;
    Repaint();
}

int TFcCustomStatusPane::GetMinWidth() const
{
    const QString text = Caption();
    // A caption is measured only when there is one. PaneMinWidth receives the text width, whether
    // there is text, the border width, the offset and the default width.
    const int w = text.isEmpty() ? 0 : TextMeasure().TextWidth(font(), text);
    return PaneMinWidth(w, !text.isEmpty(), borderWidth_, captionOffset_, defaultWidth_);
}

TRect TFcCustomStatusPane::GetCaptionRect() const
{
    // The caption rectangle comes from the pane's full size, its border width and its frame style.
    return PaneCaptionRect({0, 0, width(), height()}, borderWidth_, frameStyle_);
}

bool TFcCustomStatusPane::CaptionCut() const
{
    const QString text = Caption();
    if (text.isEmpty())
        return false;
    // The room matches DrawCaption's left start of r.Left + captionOffset_ + 1. For example, a
    // 100-pixel caption rectangle with offset 2 leaves 97: a 97-pixel text fits and a 98-pixel
    // text is cut.
    const int room = GetCaptionRect().Width() - captionOffset_ - 1;
    return TextMeasure().TextWidth(font(), text) > room;
}

QString TFcCustomStatusPane::ShownCaption() const
{
    const QString text = Caption();
    if (!CaptionCut())
        return text;
    // Measured as CaptionCut measures, so that what is drawn fits by the
    // same count.
    const int room = GetCaptionRect().Width() - captionOffset_ - 1;
    const QString ellipsis(QChar(0x2026));
    QString shown = text;
    // Characters are dropped from the end one at a time, and the text is measured again with the
    // ellipsis each time, until it fits. If even the ellipsis alone is too wide, the loop empties
    // the text and only the ellipsis is returned.
    while (!shown.isEmpty() && TextMeasure().TextWidth(font(), shown + ellipsis) > room)
        shown.chop(1);
    // Trimming keeps a cut that ends at a space from showing a blank before the ellipsis.
    return shown.trimmed() + ellipsis;
}

void TFcCustomStatusPane::UpdateCutHint()
{
    // The pane changes the hint only while it still holds what the pane itself last put there; any
    // other hint is left alone.
    if (toolTip() != cutHint_)
        return;  // the window's own hint stays
    // A caption that fits again clears the pane's own hint along with the tooltip.
    cutHint_ = CaptionCut() ? Caption() : QString();
    setToolTip(cutHint_);
}

void TFcCustomStatusPane::resizeEvent(QResizeEvent* event)
{
    TFcControl::resizeEvent(event);
    // A new width changes the room, so whether the caption is cut is worked out again.
    UpdateCutHint();
}

TFcStatusBar* TFcCustomStatusPane::StatusBar() const
{
    return qobject_cast<TFcStatusBar*>(parentWidget());
}

bool TFcCustomStatusPane::UnderSizeGrip(const TRect& r) const
{
    const TFcStatusBar* bar = StatusBar();
    if (!bar)
        return false;
    // Only the right edge is mapped into bar coordinates; a pane ending at or past the bar's
    // client right edge counts as under the grip.
    const int rightInBar = mapTo(bar, QPoint(r.Right, 0)).x();
    return rightInBar >= bar->ClientAreaForChildren().Right;
}

bool TFcCustomStatusPane::InGripStrip(const QPoint& p) const
{
    const TFcStatusBar* bar = StatusBar();
    if (!bar || !UnderSizeGrip({0, 0, width(), height()}))
        return false;
    // The bar's client right edge is mapped into pane coordinates. For example, with that edge at
    // pane x 120, the strip covers x from 120 - kGripStrip up to 119 over the pane's full height.
    const int right = mapFrom(bar, QPoint(bar->ClientAreaForChildren().Right, 0)).x();
    return p.x() >= right - kGripStrip && p.x() < right && p.y() >= 0 && p.y() < height();
}

void TFcCustomStatusPane::AdjustBounds()
{
    if (autoSize_)
        resize(GetMinWidth(), height());
}

bool TFcCustomStatusPane::UseThemes() const
{
    const TFcStatusBar* bar = StatusBar();
    // A pane without a bar parent is never themed, even when themes are enabled.
    return bar && bar->ThemeAware() && ThemeServices()->GetThemesEnabled();
}

TColor TFcCustomStatusPane::MarginColor() const
{
    // The parent's colour is used only when parentColor_ is set and the parent is a TFcControl;
    // otherwise the pane's own Color is used.
    if (parentColor_) {
        if (const auto* parent = qobject_cast<const TFcControl*>(parentWidget()))
            return parent->Color();
    }
    return Color();
}

void TFcCustomStatusPane::Paint(TFcCanvas& canvas)
{
    DrawStatusBorder(canvas);
    DrawCaption(canvas, ShownCaption());
}

void TFcCustomStatusPane::DrawStatusBorder(TFcCanvas& canvas)
{
    // A flat frame leaves its corner pixels out, which rounds it off.
    const TRect whole{0, 0, width(), height()};
    // The frame sits inside the margin by borderWidth_. For example, on a 100x20 pane with border
    // 1, the fill covers {0,0,100,20} and the frame {1,1,99,19}.
    DrawPaneBox(canvas, UseThemes(), whole, MarginColor(), whole.Inflated(-borderWidth_, -borderWidth_),
                frameStyle_, AdjustColor(flatColor_, flatColorAdjustment_));
}

void TFcCustomStatusPane::DrawCaption(TFcCanvas& canvas, const QString& text)
{
    canvas.Font = font();
    canvas.FontColor = CaptionColor();
    const TRect r = GetCaptionRect();
    int x = 0;
    // Left and right alignment keep captionOffset_ + 1 pixels from their edge; centre alignment
    // ignores the offset and uses the rectangle's midpoint.
    switch (alignment_) {
    case taLeftJustify:
        canvas.TextAlign = TA_LEFT;
        x = r.Left + captionOffset_ + 1;
        break;
    case taRightJustify:
        canvas.TextAlign = TA_RIGHT;
        x = r.Right - captionOffset_ - 1;
        break;
    case taCenter:
        canvas.TextAlign = TA_CENTER;
        x = r.Left + r.Width() / 2;
        break;
    }
    // Centres the height of a sample with ascender and descender. For example, with r.Top 2,
    // height 16 and text height 13, y = 2 + 3/2 = 3.
    const int y = r.Top + (r.Height() - canvas.TextHeight(QStringLiteral("Pp"))) / 2;
    canvas.BkMode = TBkMode::Opaque;
    canvas.Brush.Style = TBrushStyle::Solid;
    if (UseThemes()) {
        // The bar's own background behind the caption, so that the text sits
        // on the style's gradient rather than on a flat fill.
        const TFcStatusBar* bar = StatusBar();
        // The whole bar is rendered at its own size, so the gradient under this pane matches its
        // place in the bar.
        QImage back = MakeBitmap(bar->width(), bar->height(), Color());
        {
            TFcCanvas backCanvas(back);
            ThemeServices()->DrawElement(backCanvas, GetElementDetails(tsStatusRoot),
                                         {0, 0, bar->width(), bar->height()});
        }
        const QPoint at = mapTo(bar, QPoint(0, 0));
        // The source is the caption rectangle shifted by the pane's position in the bar.
        canvas.CopyRect(r, back, r.Moved(at.x(), at.y()));
        // Transparent from here on, so the text does not paint an opaque box over the copied
        // background.
        canvas.BkMode = TBkMode::Transparent;
        canvas.Brush.Style = TBrushStyle::Clear;
    } else {
        // Unthemed, the text is drawn opaque on fillColor_.
        canvas.Brush.Color = fillColor_;
    }
    // Disabled text is embossed: a highlight copy at +1,+1, then the shadow colour drawn
    // transparently on top, so the highlight shows only along the lower-right.
    if (!isEnabled()) {
        canvas.FontColor = clBtnHighlight;
        canvas.TextRect(r, x + 1, y + 1, text);
        canvas.FontColor = clBtnShadow;
        canvas.BkMode = TBkMode::Transparent;
        canvas.Brush.Style = TBrushStyle::Clear;
    }
    canvas.TextRect(r, x, y, text);
}

void TFcCustomStatusPane::TextChanged()
{
    // The caption goes on screen first; AdjustBounds then sets the auto width, and the cut hint is
    // worked out for that final width.
    Repaint();
    AdjustBounds();
    UpdateCutHint();
}

void TFcCustomStatusPane::FontChanged()
{
    // Same order as TextChanged, but a font change only schedules its repaint.
    update();
    AdjustBounds();
    UpdateCutHint();
}

void TFcCustomStatusPane::Loaded()
{
    AdjustBounds();
}

void TFcCustomStatusPane::mousePressEvent(QMouseEvent* event)
{
    // Only a left press inside the strip, and only while the bar's grip is usable, starts a
    // resize; any other press gets the control's normal handling.
    if (event->button() == Qt::LeftButton && InGripStrip(event->position().toPoint())) {
        // The bar's grip works through the pane that covers it.
        if (TFcStatusBar* bar = StatusBar(); bar && bar->GripUsable()) {
            bar->StartGripResize();
            event->accept();
            return;
        }
    }
    TFcControl::mousePressEvent(event);
}

void TFcCustomStatusPane::mouseMoveEvent(QMouseEvent* event)
{
    const TFcStatusBar* bar = StatusBar();
    // Checked on every move, so the cursor goes back to normal as soon as the pointer leaves the
    // strip or the grip stops being usable.
    if (bar && bar->GripUsable() && InGripStrip(event->position().toPoint()))
        setCursor(Qt::SizeFDiagCursor);
    else
        unsetCursor();
    TFcControl::mouseMoveEvent(event);
}

}  // namespace tw::controls
