/*
 * Draws a panel as a group box: a frame starting half a text line down, with the caption cut into
 * its top edge, in themed, standard, top-line, rounded or custom form. Paint takes the theme path
 * first, then the custom style (plain panel painting), and otherwise draws frame and caption
 * itself, with CaptionRect placing the caption. The caption is also the accelerator that focuses
 * the first child. It also names the single unnamed field inside, which event and TextChanged keep
 * current.
 */
#include "controls/panels/fcgroupbox.h"

#include "controls/base/fcaccessible.h"

#include "controls/foundation/fccommon.h"
#include "controls/panels/fcpanelaccessible.h"
#include "controls/foundation/fcgrafx.h"
#include "controls/foundation/fctextmetrics.h"
#include "controls/foundation/fcthemesrv.h"

namespace tw::controls {

TFcCustomGroupBox::TFcCustomGroupBox(QWidget* parent) : TFcCustomPanel(parent)
{
    // The panel's borders and alignment are reset after its own setup, so only the group box frame
    // shows; the height starts at 105 and the width is kept.
    RegisterGroupBoxAccessible();
    SetBorderOuter(fsNone);
    SetBorderInner(fsNone);
    SetAlignment(taLeftJustify);
    SetAlignmentVertical(avTop);
    resize(width(), 105);
}

TFcCustomGroupBox::~TFcCustomGroupBox() = default;

void TFcCustomGroupBox::SetGroupBoxStyle(TFcGroupBoxStyle style)
{
    if (groupStyle_ == style)
        return;
    groupStyle_ = style;
    // Styles other than standard and flat turn theming off, so Paint takes the style's own path
    // rather than the themed box.
    if (style != gsStandard && style != gsFlat)
        SetThemeAware(false);
    update();
}

TRect TFcCustomGroupBox::ClientAreaForChildren() const
{
    // The text height determines how far the caption pushes the children down.
    const int th = TextMeasure().TextHeight(font());
    return GroupBoxClientRect(TFcCustomPanel::ClientAreaForChildren(), groupStyle_, th, BorderWidth());
}

TRect TFcCustomGroupBox::CaptionRect(TFcCanvas& canvas) const
{
    // No caption, or the custom style, gives an empty rect, which Paint treats as nothing to cut
    // out or draw.
    if (Caption().isEmpty() || groupStyle_ == gsCustom)
        return {};
    const QString shown = StripAccelerator(Caption());
    const int cx = canvas.TextWidth(shown);
    const int cy = canvas.TextHeight(shown);
    // Example: an 80-pixel caption in a 200-wide box spans 8 to 88, or 112 to 192 right to left;
    // the top-line style starts at the edge.
    const int margin = groupStyle_ == gsTopLine ? 0 : 8;
    if (layoutDirection() == Qt::RightToLeft)
        return {width() - margin - cx, 0, width() - margin, cy};
    return {margin, 0, margin + cx, cy};
}

QSize TFcCustomGroupBox::minimumSizeHint() const
{
    QSize size = TFcCustomPanel::minimumSizeHint();
    if (Caption().isEmpty() || groupStyle_ == gsCustom)
        return size;
    const int margin = groupStyle_ == gsTopLine ? 0 : 8;
    // The caption's width plus its margin on each side; the caption adds nothing to the height.
    const int caption = TextMeasure().TextWidth(font(), StripAccelerator(Caption())) + 2 * margin;
    return {std::max(size.width(), caption), std::max(size.height(), 0)};
}

QSize TFcCustomGroupBox::sizeHint() const
{
    const QSize size = TFcCustomPanel::sizeHint();
    // An invalid hint from the panel is passed on unchanged instead of being grown.
    if (!size.isValid())
        return size;
    return size.expandedTo(minimumSizeHint());
}

void TFcCustomGroupBox::Paint(TFcCanvas& canvas)
{
    canvas.Font = font();
    // The frame's top sits one pixel above half a line's height, so it runs through the middle of
    // the caption.
    const int h = canvas.TextHeight(QStringLiteral("Pp"));
    const TRect c = CaptionRect(canvas);
    const TRect f{0, h / 2 - 1, width(), height()};
    const unsigned captionFlags = DT_SINGLELINE;

    if (ThemeAware() && ThemeServices()->GetThemesEnabled()) {
        if (!Transparent())
            PaintParentImage(canvas);
        // The clip is saved and the caption excluded, so the themed frame is not drawn under the
        // text; the clip is restored before the text is drawn.
        const std::optional<QRegion> clip = canvas.ClipRegion();
        if (!c.IsEmpty())
            canvas.ExcludeClipRect(c);
        const TThemedElementDetails details =
            GetElementDetails(isEnabled() ? tbGroupBoxNormal : tbGroupBoxDisabled);
        ThemeServices()->DrawElement(canvas, details, f);
        canvas.SetClipRegion(clip);
        if (!c.IsEmpty())
            ThemeServices()->DrawText(canvas, details, Caption(), c, 0);
        return;
    }
    if (groupStyle_ == gsCustom) {
        TFcCustomPanel::Paint(canvas);
        return;
    }

    const std::optional<QRegion> clip = canvas.ClipRegion();
    // An opaque box fills its whole rect here and repaints the caption's background later, so only
    // a transparent box needs the caption excluded from the clip.
    if (Transparent()) {
        // The parent's image is already the background.
        if (!c.IsEmpty())
            canvas.ExcludeClipRect(c);
    } else {
        canvas.Brush.Color = Color();
        canvas.Brush.Style = TBrushStyle::Solid;
        canvas.FillRect(GetControlRect());
    }
    // The adjusted flat colour serves as both the pen for lines and the colour for flat bevels.
    const TColor k = AdjustColor(FlatColor(), FlatColorAdjustment());
    canvas.Pen.Color = k;
    canvas.Pen.Style = TPenStyle::Solid;
    switch (groupStyle_) {
    case gsStandard:
        // With no outer border set, the standard style draws a groove around all sides; a flat
        // border becomes a one or two pixel bevel.
        if (BorderOuter() == fsNone)
            DrawBorderSides(canvas, f, fsGroove, kAllSides);
        else if (BorderOuter() == fsFlat || BorderOuter() == fsFlatBold)
            DrawBevel(canvas, f, k, k, BorderOuter() == fsFlat ? 1 : 2, kAllSides);
        else
            DrawBorderSides(canvas, f, BorderOuter(), kAllSides);
        break;
    case gsTopLine:
        if (BorderOuter() == fsNone) {
            DrawBorderSides(canvas, f, fsGroove, SideBit(sdTop));
        } else if (BorderOuter() == fsFlat || BorderOuter() == fsFlatBold) {
            // Flat top lines stop two pixels short of each end, and bold adds a second line just
            // below.
            canvas.MoveTo(f.Left + 2, f.Top);
            canvas.LineTo(f.Right - 2, f.Top);
            if (BorderOuter() == fsFlatBold) {
                canvas.MoveTo(f.Left + 2, f.Top + 1);
                canvas.LineTo(f.Right - 2, f.Top + 1);
            }
        } else {
            DrawBorderSides(canvas, f, BorderOuter(), SideBit(sdTop));
        }
        break;
    default:
        // The default covers the rounded style: corners are cut by 2 and one pixel is set
        // diagonally inside each, which rounds them off.
        DrawOpenCornerFrame(canvas, f, k, 2);
        canvas.SetPixel(f.Left + 1, f.Top + 1, k);
        canvas.SetPixel(f.Right - 2, f.Top + 1, k);
        canvas.SetPixel(f.Right - 2, f.Bottom - 2, k);
        canvas.SetPixel(f.Left + 1, f.Bottom - 2, k);
        break;
    }
    if (c.IsEmpty()) {
        canvas.SetClipRegion(clip);
        return;
    }
    if (!Transparent()) {
        canvas.Brush.Color = Color();
        canvas.FillRect(c);
    }
    canvas.BkMode = TBkMode::Transparent;
    canvas.Brush.Style = TBrushStyle::Clear;
    canvas.FontColor = FontColor();
    // A disabled caption is drawn twice: in highlight shifted one pixel right and down, then in
    // shadow at its own place.
    if (!isEnabled()) {
        canvas.FontColor = clBtnHighlight;
        TRect shifted = c.Moved(1, 1);
        canvas.DrawText(Caption(), shifted, captionFlags);
        canvas.FontColor = clBtnShadow;
    }
    // A transparent box had the caption's rect excluded, so the clip must be restored before the
    // text can show.
    canvas.SetClipRegion(clip);
    TRect text = c;
    canvas.DrawText(Caption(), text, captionFlags);
    canvas.Brush.Style = TBrushStyle::Solid;
}

QWidget* TFcCustomGroupBox::FirstChildInTabOrder() const
{
    // Follows the focus chain from this box until it comes back round, returning the first
    // descendant that takes tab focus, is enabled and would show with the box.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this))
            return w;
    }
    return nullptr;
}

bool TFcCustomGroupBox::DialogChar(QChar character, Qt::KeyboardModifiers)
{
    // Only the caption's accelerator, on an enabled and visible box, is handled; false leaves the
    // key to others.
    if (!IsAccel(character, Caption()) || !isEnabled() || !isVisible())
        return false;
    QWidget* first = FirstChildInTabOrder();
    if (!first)
        return false;
    first->setFocus(Qt::ShortcutFocusReason);
    return true;
}

namespace {

bool IsField(QObject* child)
{
    auto* w = qobject_cast<QWidget*>(child);
    // A field is a child widget that is not a window and can take focus.
    return w && !w->isWindow() && w->focusPolicy() != Qt::NoFocus;
}

}  // namespace

bool TFcCustomGroupBox::event(QEvent* event)
{
    // Polished: the window has set up the field, its own name among the rest.
    if (event->type() == QEvent::ChildPolished && IsField(static_cast<QChildEvent*>(event)->child()))
        NameLoneField();
    return TFcCustomPanel::event(event);
}

void TFcCustomGroupBox::TextChanged()
{
    TFcCustomPanel::TextChanged();
    NameLoneField();
    // The caption's width is part of the size hint: a longer caption set on
    // a shown window ("Working days for Bob") makes its layout give room.
    updateGeometry();
}

// The caption names the one field inside that has no name of its own; for
// several such fields it would name them all alike, which tells a reader
// nothing (those have labels or names of their own).
void TFcCustomGroupBox::NameLoneField()
{
    QWidget* lone = nullptr;
    // A second unnamed field ends the search without naming any.
    for (QObject* child : children()) {
        if (!IsField(child) || !NeedsName(static_cast<QWidget*>(child)))
            continue;
        if (lone)
            return;
        lone = static_cast<QWidget*>(child);
    }
    NameField(lone, Caption());
}

void TFcCustomGroupBox::FontChanged()
{
    // The caption's height, and with it ClientAreaForChildren, depends on the font, so the
    // children are realigned before the repaint.
    Realign();
    update();
}

}  // namespace tw::controls
