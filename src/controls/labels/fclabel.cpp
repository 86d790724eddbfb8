/*
 * Labels that draw their caption with optional frames, raised, recessed or shadowed text, and
 * rotation either flat or along an arc. Each setter stores the value and then repaints, and
 * resizes too where auto-size depends on it. Paint draws the frames, fills the background unless
 * transparent, and hands the text to DrawArcText for roCurve or to Draw3DText otherwise. The
 * colour actually drawn is textColor_, which Blink swaps between normalColor_ and blinkColor_, and
 * which fly-by and font colour changes reach only through FontColorChanged. TFcURLLabel adds an
 * underlined, pointing-hand look and passes a click to the replaceable URL opener, which marks the
 * label visited.
 */
#include "controls/labels/fclabel.h"

#include "controls/base/fcaccessible.h"

#include "controls/foundation/fccommon.h"
#include "controls/labels/fclabelaccessible.h"
#include "controls/foundation/fcgrafx.h"
#include "controls/foundation/fctextmetrics.h"

#include <QDesktopServices>
#include <QMouseEvent>

#include <cmath>

namespace tw::controls {

namespace {

// A function-local static, so the default opener is built on first use and one instance serves
// every URL label until SetUrlOpener replaces it.
TUrlOpener& Opener()
{
    static TUrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

}  // namespace

// The base setter is called directly, so FontColorChanged must follow it to start normalColor_ and
// textColor_ at clWindowText. Joining the list from EnsureBlinkingControls lets that shared list
// reach this label.
TFcLabel::TFcLabel(QWidget* parent) : TFcControl(parent)
{
    RegisterLabelAccessible();
    setFont(DefaultControlFont());
    setFocusPolicy(Qt::NoFocus);
    TFcControl::SetFontColor(clWindowText);
    FontColorChanged();
    EnsureBlinkingControls().Add(this);
    resize(65, 17);
}

// Leaving the shared blinking list first keeps it from holding a pointer to a destroyed label; the
// list itself is freed once no label is left in it.
TFcLabel::~TFcLabel()
{
    if (TFcBlinkingControlsList* list = BlinkingControls())
        list->Remove(this);
    FreeBlinkingControlsListIfEmpty();
}

// Besides resizing and repainting, the focus control is re-named from the new caption, as
// SetFocusControl does.
void TFcLabel::TextChanged()
{
    AdjustBounds();
    Repaint();
    NameField(focusControl_, Caption());
}

void TFcLabel::SetAlignment(TAlignment value)
{
    if (StoreChanged(alignment_, value))
        update();
}
void TFcLabel::SetAutoSize(bool value)
{
    if (StoreChanged(autoSize_, value))
        AdjustBounds();
}
void TFcLabel::SetLayout(TTextLayout value)
{
    if (StoreChanged(layout_, value))
        update();
}
void TFcLabel::SetWordWrap(bool value)
{
    if (!StoreChanged(wordWrap_, value))
        return;
    AdjustBounds();
    update();
}
void TFcLabel::SetShowAccelChar(bool value)
{
    if (!StoreChanged(showAccelChar_, value))
        return;
    AdjustBounds();
    update();
}
void TFcLabel::SetFocusControl(QWidget* control)
{
    focusControl_ = control;
    // As a buddy label does, the label names the field it leads to.
    NameField(control, Caption());
}
// Skipping an equal colour avoids a needless FontColorChanged; the base stores the value and
// FontColorChanged then decides whether the drawn colours follow it.
void TFcLabel::SetFontColor(TColor value)
{
    if (value == FontColor())
        return;
    TFcControl::SetFontColor(value);
    FontColorChanged();
}

// While blinking, normalColor_ and textColor_ are left as they are, so a colour change does not
// break the current blink phase.
void TFcLabel::FontColorChanged()
{
    if (!blinking_) {
        normalColor_ = FontColor();
        textColor_ = FontColor();
    }
}

void TFcLabel::EnsureTrueTypeFont()
{
    // Only outline fonts turn.
    if (IsTrueTypeFont(font()))
        return;
    // Only the family changes; size, weight and the rest of the current font are kept.
    QFont f = font();
    f.setFamily(MapFontFamily(QStringLiteral("Verdana")));
    setFont(f);
}

// A non-zero angle with rotation roNone switches to roFlat so the angle is drawn; setting the
// angle back to 0 leaves the rotation as it is. repaint draws at once instead of queuing.
void TFcLabel::SetAngle(int value)
{
    const int angle = NormalizeAngle(value);
    if (angle == angle_)
        return;
    angle_ = angle;
    if (angle_ != 0)
        EnsureTrueTypeFont();
    if (angle_ != 0 && rotation_ == roNone)
        rotation_ = roFlat;
    AdjustBounds();
    repaint();
}

// The font is made an outline font before rotation_ changes. roNone and roFlat both reset the
// angle to 0, and roFlat also moves the centre point back to cpCenter.
void TFcLabel::SetRotation(TRotation value)
{
    if (rotation_ == value)
        return;
    if (value != roNone)
        EnsureTrueTypeFont();
    rotation_ = value;
    if (value == roNone) {
        angle_ = 0;
    } else if (value == roFlat) {
        angle_ = 0;
        centerPoint_ = cpCenter;
    }
    update();
}

void TFcLabel::SetCenterPoint(TCenterPoint value)
{
    if (StoreChanged(centerPoint_, value))
        update();
}

// The shared list is told a label's blinking changed. On stopping, the label returns to its normal
// phase and colour and repaints at once, so it is not left showing blinkColor_.
void TFcLabel::SetBlinking(bool value)
{
    if (!StoreChanged(blinking_, value))
        return;
    EnsureBlinkingControls().BlinkingChanged();
    if (!blinking_) {
        normalPhase_ = true;
        textColor_ = normalColor_;
        repaint();
    }
}

void TFcLabel::SetBlinkColor(TColor value)
{
    if (StoreChanged(blinkColor_, value))
        update();
}

// The blink intervals live in the shared list, not in the label, so setting them on one label sets
// them for every label in that list.
std::uint16_t TFcLabel::BlinkIntervalOn()
{
    return EnsureBlinkingControls().IntervalOn();
}
void TFcLabel::SetBlinkIntervalOn(std::uint16_t ms)
{
    EnsureBlinkingControls().SetIntervalOn(ms);
}
std::uint16_t TFcLabel::BlinkIntervalOff()
{
    return EnsureBlinkingControls().IntervalOff();
}
void TFcLabel::SetBlinkIntervalOff(std::uint16_t ms)
{
    EnsureBlinkingControls().SetIntervalOff(ms);
}

// bsOff shows blinkColor_ and any other state shows normalColor_; normalPhase_ records which of
// the two is showing.
void TFcLabel::Blink(TBlinkState state)
{
    if (state == bsOff) {
        normalPhase_ = false;
        textColor_ = blinkColor_;
    } else {
        normalPhase_ = true;
        textColor_ = normalColor_;
    }
    repaint();
}

// The frame settings only repaint; auto-size is not re-run for them.
void TFcLabel::SetBevelWidth(int value)
{
    if (StoreChanged(frames_.BevelWidth, value))
        update();
}
void TFcLabel::SetBorderInner(TFrameStyle value)
{
    if (StoreChanged(frames_.Inner, value))
        update();
}
void TFcLabel::SetBorderOuter(TFrameStyle value)
{
    if (StoreChanged(frames_.Outer, value))
        update();
}
void TFcLabel::SetBorderSides(TSides value)
{
    // Bits outside kAllSides are masked off before the comparison, so stray bits neither get
    // stored nor cause a repaint.
    if (StoreChanged(frames_.Sides, static_cast<TSides>(value & kAllSides)))
        update();
}
void TFcLabel::SetBorderWidth(int value)
{
    if (StoreChanged(frames_.BorderWidth, value))
        update();
}
void TFcLabel::SetBorderColor(TColor value)
{
    if (StoreChanged(borderColor_, value))
        update();
}
void TFcLabel::SetBorderHighlight(TColor value)
{
    if (StoreChanged(borderHighlight_, value))
        update();
}
void TFcLabel::SetBorderShadow(TColor value)
{
    if (StoreChanged(borderShadow_, value))
        update();
}
void TFcLabel::SetFlatColor(TColor value)
{
    if (StoreChanged(flatColor_, value))
        update();
}
void TFcLabel::SetFlyByColor(TColor value)
{
    if (StoreChanged(flyByColor_, value))
        update();
}
void TFcLabel::SetFlyByEnabled(bool value)
{
    if (!StoreChanged(flyByEnabled_, value))
        return;
    // With fly-by now off, MouseLeave will no longer restore the colour, so the saved colour is
    // put back here if the mouse is over the label.
    if (!flyByEnabled_ && MouseInControl())
        SetFontColor(savedFontColor_);
    update();
}
void TFcLabel::SetLightTextStyle(bool value)
{
    if (StoreChanged(lightTextStyle_, value))
        update();
}
void TFcLabel::SetTextStyle(TTextStyle value)
{
    if (StoreChanged(textStyle_, value))
        update();
}
void TFcLabel::SetHighlightColor(TColor value)
{
    if (StoreChanged(highlightColor_, value))
        update();
}
void TFcLabel::SetShadowColor(TColor value)
{
    if (StoreChanged(shadowColor_, value))
        update();
}
void TFcLabel::SetShadowDepth(int value)
{
    if (StoreChanged(shadowDepth_, value))
        update();
}

// Right-to-left layout clears any centre or right bit and sets DT_RIGHT, so a centred label, for
// example, draws right-aligned there.
unsigned TFcLabel::TextFlags() const
{
    unsigned flags = DrawTextAlignments[alignment_] | DT_EXPANDTABS;
    if (layoutDirection() == Qt::RightToLeft)
        flags = (flags & ~(DT_CENTER | DT_RIGHT)) | DT_RIGHT;
    if (wordWrap_)
        flags |= DT_WORDBREAK;
    if (!showAccelChar_)
        flags |= DT_NOPREFIX;
    return flags;
}

void TFcLabel::AdjustBounds()
{
    if (!autoSize_)
        return;
    const QSize extent = AutoSizeExtent();
    int x = this->x();
    // Only right alignment moves x, so the right edge stays put: x 10, width 100 and extent 60
    // give x 50, right edge still 110. Left and centred labels keep their left edge.
    const bool right = (TextFlags() & DT_RIGHT) != 0 && (TextFlags() & DT_CENTER) == 0;
    if (right)
        x += width() - extent.width();
    setGeometry(x, y(), extent.width(), extent.height());
    updateGeometry();
}

QSize TFcLabel::sizeHint() const
{
    return autoSize_ ? AutoSizeExtent() : TFcControl::sizeHint();
}

QSize TFcLabel::minimumSizeHint() const
{
    return autoSize_ ? AutoSizeExtent() : TFcControl::minimumSizeHint();
}

// Measured with DT_CALCRECT on a 1x1 scratch image. Without word wrap the 100000 width keeps the
// text on one line. An empty caption is measured as a space so the label keeps one line's height.
// AdjustForBorders then adds frames, rotation and shadow, and the bottom-right corner becomes the
// size.
QSize TFcLabel::AutoSizeExtent() const
{
    QImage scratch = MakeBitmap(1, 1);
    TFcCanvas canvas(scratch);
    canvas.Font = font();
    TRect r{0, 0, wordWrap_ ? width() : 100000, height()};
    unsigned flags = DT_CALCRECT | DT_EXPANDTABS;
    if (wordWrap_)
        flags |= DT_WORDBREAK;
    if (!showAccelChar_)
        flags |= DT_NOPREFIX;
    const QString text = Caption().isEmpty() ? QStringLiteral(" ") : Caption();
    canvas.DrawText(text, r, flags);
    r = AdjustForBorders({0, 0, r.Width(), r.Height()}, frames_, {rotation_, angle_, textStyle_, shadowDepth_});
    return {r.Right, r.Bottom};
}

// Non-top layouts measure the wrapped text and shift it into the room left: height 40, border 2
// and measured bottom 20 give room 18, so tlCenter moves down 9 and tlBottom 18. A shadow moves
// right-aligned text left, and bottom-laid text up, by its depth so the shadow stays inside.
TRect TFcLabel::AdjustForLayout(TFcCanvas& canvas, const QString& text, unsigned flags, TRect r) const
{
    if (layout_ != tlTop) {
        TRect measured = r;
        canvas.DrawText(text, measured, flags | DT_CALCRECT);
        const int room = height() - frames_.BorderWidth - measured.Bottom;
        r = r.Moved(0, layout_ == tlCenter ? room / 2 : room);
    }
    if (textStyle_ == tsShadow) {
        if ((flags & DT_RIGHT) && !(flags & DT_CENTER))
            r = r.Moved(-shadowDepth_, 0);
        if (layout_ == tlBottom)
            r = r.Moved(0, -shadowDepth_);
    }
    return r;
}

// Passes are drawn back to front. A disabled label draws only the etched highlight and shadow
// passes and returns. For raised text the shadow goes at +1 and the highlight at -1, recessed the
// reverse; lightTextStyle_ keeps only the highlight pass in both. Flat shadow splits the depth:
// depth 4 gives the shadow at +2 and the text at -2.
void TFcLabel::Draw3DText(TFcCanvas& canvas)
{
    const TRect r = LabelTextRect({0, 0, width(), height()}, frames_, true);
    const unsigned flags = TextFlags();
    canvas.Font = font();
    canvas.BkMode = TBkMode::Transparent;
    TPoint p = LabelCenterPoint(centerPoint_, rotation_, width(), height(), frames_.BorderWidth);
    const bool flat = rotation_ == roFlat;
    const int s = textStyle_ == tsShadow ? shadowDepth_ / 2 : 0;
    const QString caption = Caption();
    // The flat path draws this text with the accelerator marker removed; the other path gives the
    // full caption to DrawText, whose flags decide prefix handling.
    const QString text = showAccelChar_ ? StripAccelerator(caption) : caption;
    if (flat) {
        const TFcTextAnchor anchor = FlatTextAnchor(angle_, flags, r, p, canvas.TextWidth(text),
                                                    canvas.TextHeight(QStringLiteral("Pp")), s);
        p = anchor.Point;
        if (anchor.AlignChanged)
            canvas.TextAlign = anchor.TextAlign;
        const TRotatedFont rotated = RotateFont(font(), angle_);
        canvas.Font = rotated.font;
        canvas.FontAngle = rotated.angle;
    }
    const auto pass = [&](TColor colour, int dx, int dy) {
        canvas.FontColor = colour;
        if (flat) {
            canvas.TextRect(r, p.x + dx, p.y + dy, text);
        } else {
            // Layout offsets are worked out afresh for each pass, then the pass offset is added.
            TRect moved = AdjustForLayout(canvas, caption, flags, r).Moved(dx, dy);
            canvas.DrawText(caption, moved, flags);
        }
    };
    if (!isEnabled()) {
        pass(clBtnHighlight, 1, 1);
        pass(clBtnShadow, 0, 0);
        return;
    }
    if (textStyle_ == tsRaised || textStyle_ == tsRecessed) {
        const bool raised = textStyle_ == tsRaised;
        const TColor first = raised ? shadowColor_ : highlightColor_;
        const TColor second = raised ? highlightColor_ : shadowColor_;
        if (!raised || !lightTextStyle_)
            pass(first, 1, 1);
        if (raised || !lightTextStyle_)
            pass(second, -1, -1);
    } else if (textStyle_ == tsShadow) {
        const int d = flat ? s : shadowDepth_;
        pass(shadowColor_, d, d);
    }
    if (flat && textStyle_ == tsShadow)
        pass(textColor_, -s, -s);
    else
        pass(textColor_, 0, 0);
}

// Each character is placed separately at the position and escapement ArcGlyphs gives it. Unlike
// Draw3DText, the disabled passes come after the style passes instead of replacing them.
void TFcLabel::DrawArcText(TFcCanvas& canvas)
{
    const QString caption = Caption();
    if (caption.isEmpty())
        return;
    canvas.Font = font();
    canvas.BkMode = TBkMode::Transparent;
    canvas.TextAlign = TA_CENTER | TA_BASELINE;
    const TPoint c = LabelCenterPoint(centerPoint_, rotation_, width(), height(), frames_.BorderWidth);
    const TPoint radius = LabelArcRadius(centerPoint_, width(), height(), frames_.BorderWidth);
    const std::vector<TFcArcGlyph> glyphs =
        ArcGlyphs(static_cast<int>(caption.size()), angle_, c, radius, canvas.TextHeight(QStringLiteral("Yy")),
                  canvas.TextWidth(QStringLiteral("w")) + 2);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const TFcArcGlyph& g = glyphs[i];
        const QString ch(caption[static_cast<qsizetype>(i)]);
        // Escapement is divided by ten and rounded half away from zero: 455 gives 46.
        canvas.FontAngle = static_cast<int>(std::lround(g.Escapement / 10.0));
        const auto pass = [&](TColor colour, int dx, int dy) {
            canvas.FontColor = colour;
            canvas.TextOut(g.X + dx, g.Y + dy, ch);
        };
        if (textStyle_ == tsRaised || textStyle_ == tsRecessed) {
            const bool raised = textStyle_ == tsRaised;
            if (!raised || !lightTextStyle_)
                pass(raised ? shadowColor_ : highlightColor_, 1, 1);
            if (raised || !lightTextStyle_)
                pass(raised ? highlightColor_ : shadowColor_, -1, -1);
        } else if (textStyle_ == tsShadow) {
            pass(shadowColor_, shadowDepth_, shadowDepth_);
        }
        if (!isEnabled()) {
            pass(clBtnHighlight, 1, 1);
            pass(clBtnShadow, 0, 0);
        } else {
            pass(textColor_, 0, 0);
        }
    }
    // Reset so later drawing on this canvas is not turned.
    canvas.FontAngle = 0;
}

// DrawFrames returns the inner rectangle, which the fill and text use. The brush is cleared for
// the text passes and set back to solid afterwards.
void TFcLabel::Paint(TFcCanvas& canvas)
{
    // The background (the colour, or the parent's image) is already there.
    // The plain flat colour: a label does not adjust it.
    const TRect r = DrawFrames(canvas, {0, 0, width(), height()}, frames_,
                               {flatColor_, borderColor_, borderHighlight_, borderShadow_, false});
    canvas.Brush.Color = Color();
    canvas.Brush.Style = TBrushStyle::Solid;
    if (!Transparent())
        canvas.FillRect(r);
    canvas.Brush.Style = TBrushStyle::Clear;
    if (rotation_ == roCurve)
        DrawArcText(canvas);
    else
        Draw3DText(canvas);
    canvas.Brush.Style = TBrushStyle::Solid;
}

// The current colour is saved before switching so MouseLeave can put it back. Going through
// SetFontColor lets a non-blinking label show the fly-by colour at once.
void TFcLabel::MouseEnter()
{
    if (flyByEnabled_) {
        savedFontColor_ = FontColor();
        SetFontColor(flyByColor_);
    }
    TFcControl::MouseEnter();
}

void TFcLabel::MouseLeave()
{
    if (flyByEnabled_)
        SetFontColor(savedFontColor_);
    TFcControl::MouseLeave();
}

void TFcLabel::mousePressEvent(QMouseEvent* event)
{
    TFcControl::mousePressEvent(event);
    click_.Press(event);
}

void TFcLabel::mouseReleaseEvent(QMouseEvent* event)
{
    TFcControl::mouseReleaseEvent(event);
    // The press and release are handed to click_, and only a release it accepts counts as a click.
    if (click_.Release(event, this))
        Click();
}

void TFcLabel::FontChanged()
{
    FontColorChanged();
    // A font that cannot turn drops the angle to 0 but leaves rotation_ unchanged.
    if (angle_ != 0 && !IsTrueTypeFont(font()))
        angle_ = 0;
    AdjustBounds();
    update();
}

// Brings loaded properties into line: an angle without rotation becomes flat, rotation needs an
// outline font, and the drawn colours restart from the font colour.
void TFcLabel::Loaded()
{
    if (rotation_ == roNone && angle_ != 0)
        rotation_ = roFlat;
    if (rotation_ != roNone)
        EnsureTrueTypeFont();
    normalColor_ = FontColor();
    textColor_ = FontColor();
}

bool TFcLabel::DialogChar(QChar character, Qt::KeyboardModifiers)
{
    // Returns false, leaving the key to others, when accelerators are off, the character is not
    // the caption's accelerator, or there is no enabled focus control.
    if (!showAccelChar_ || !IsAccel(character, Caption()) || !focusControl_ || !focusControl_->isEnabled())
        return false;
    focusControl_->setFocus(Qt::ShortcutFocusReason);
    return true;
}

// ---- URL label ----

void SetUrlOpener(TUrlOpener opener)
{
    // An empty opener brings back the default instead of being stored, so UrlOpener always returns
    // something callable.
    Opener() = opener ? std::move(opener) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

const TUrlOpener& UrlOpener()
{
    return Opener();
}

// The label starts in clHighlight; the visited and unvisited colours take over only when one of
// their setters, or SetVisited, calls UpdateFontColor.
TFcURLLabel::TFcURLLabel(QWidget* parent) : TFcLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    SetFontColor(clHighlight);
}

void TFcURLLabel::UpdateFontColor()
{
    SetFontColor(visited_ ? visitedColor_ : unvisitedColor_);
}

void TFcURLLabel::SetVisited(bool value)
{
    if (!StoreChanged(visited_, value))
        return;
    UpdateFontColor();
    update();
}

void TFcURLLabel::SetUnvisitedColor(TColor value)
{
    if (!StoreChanged(unvisitedColor_, value))
        return;
    UpdateFontColor();
    update();
}

void TFcURLLabel::SetVisitedColor(TColor value)
{
    if (!StoreChanged(visitedColor_, value))
        return;
    UpdateFontColor();
    update();
}

void TFcURLLabel::Click()
{
    TFcLabel::Click();
    // url_ wins when it holds more than spaces, otherwise the trimmed caption is used; if both are
    // blank nothing is opened. The label is marked visited only when the opener reports success.
    const QString target = url_.trimmed().isEmpty() ? Caption().trimmed() : url_.trimmed();
    if (target.isEmpty())
        return;
    // Handed to the desktop as a URL, never run as a command.
    if (UrlOpener()(QUrl::fromUserInput(target)))
        SetVisited(true);
}

}  // namespace tw::controls
