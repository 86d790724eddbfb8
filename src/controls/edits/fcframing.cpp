/*
 * Implements the framing shared by the edit and list controls: a TFcFraming per host keeps the
 * frame settings and state colours, and a TFcFrameOverlay child paints the library frame over the
 * host. The first ApplyFraming call attaches the overlay, event filter and colour. After that the
 * filter turns focus, mouse, enabling, resize and show events into UpdateFrame, UpdateColors and
 * overlay changes. TFcFramed forwards its settings to the framing and range-checks the integer
 * property values.
 */
#include "controls/edits/fcframing.h"

#include "controls/edits/fceditaccessible.h"
#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcframecontroller.h"
#include "controls/foundation/fcthemesrv.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace tw::controls {
TFcFrameOverlay::TFcFrameOverlay(TFcFraming* framing, QWidget* host) : QWidget(host), framing_(framing)
{
    setObjectName(QStringLiteral("tw_frame_overlay"));
    // The overlay covers the whole host, so clicks must pass through to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    RegisterEditAccessibility();
}

void TFcFrameOverlay::paintEvent(QPaintEvent*)
{
    // Only the outer two pixels carry the frame; the middle stays clear.
    QImage image(width(), height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        TFcCanvas canvas(image);
        framing_->PaintFrame(canvas, width(), height());
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

// The framing is built while its control is: the control's own part does not
// exist yet, so nothing here may send the host an event (a palette change or
// a new child would run the control's handlers on members not yet built).
// The first ApplyFraming, at the end of the control's constructor, attaches.
TFcFraming::TFcFraming(QWidget* host) : QObject(nullptr), host_(host), overlay_(nullptr) {}

void TFcFraming::Attach()
{
    // Later ApplyFraming calls find the overlay and skip building a second one or installing a
    // second filter.
    if (overlay_)
        return;
    overlay_ = new TFcFrameOverlay(this, host_);
    overlay_->hide();
    host_->installEventFilter(this);
    ApplyColor();
}

TFcFraming::~TFcFraming()
{
    if (controller_)
        controller_->RemoveControl(host_);
}

bool TFcFraming::Focused() const
{
    // With askWindowForFocus_ set, the widget's real focus counts; otherwise the flag that FocusIn
    // and FocusOut keep through UpdateFrame.
    return askWindowForFocus_ ? host_->hasFocus() : focused_;
}

bool TFcFraming::UseThemes() const
{
    return frame_.FramingPreference == fpXPThemes && ThemeServices()->GetThemesEnabled();
}

void TFcFraming::ApplyColor()
{
    QPalette palette = host_->palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(ToRgb32(frame_.Color)));
    host_->setPalette(palette);
}

void TFcFraming::SetColor(TColor value)
{
    if (value == frame_.Color)
        return;
    frame_.Color = value;
    ApplyColor();
    // Only a change from outside UpdateColors becomes the new normal colour. Example: normal and
    // focus both clWindow, the user sets red, so focus becomes red too; had focus been yellow it
    // stays yellow. ColorToRGB makes two names of one RGB value count as equal.
    if (!updatingColors_) {
        // A colour the user sets keeps one colour in both states unless a
        // focus colour of its own was chosen.
        if (ColorToRGB(frame_.FocusColor) == ColorToRGB(normalColor_))
            frame_.FocusColor = value;
        normalColor_ = value;
    }
    if (CustomFrame())
        RepaintFrame();
}

void TFcFraming::UpdateColors()
{
    updatingColors_ = true;
    // The guard clears the flag on every exit from this function, including a throw out of
    // SetColor.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{updatingColors_};
    // Disabled outranks focus: a disabled host that still holds focus shows DisabledColor.
    if (!host_->isEnabled())
        SetColor(frame_.DisabledColor);
    else if (host_->hasFocus())
        SetColor(frame_.FocusColor);
    else
        SetColor(normalColor_);
}

void TFcFraming::SetDisabledColor(TColor value)
{
    frame_.DisabledColor = value;
    // Only the current state's colour is reapplied; a disabled colour set on an enabled host waits
    // for the next EnabledChange.
    if (!host_->isEnabled())
        UpdateColors();
}

void TFcFraming::SetFocusColor(TColor value)
{
    frame_.FocusColor = value;
    if (host_->hasFocus())
        UpdateColors();
}

void TFcFraming::SetFrameColor(TColor value)
{
    if (value == frame_.FrameColor)
        return;
    frame_.FrameColor = value;
    RepaintFrame();
}

void TFcFraming::SetFrameHotColor(TColor value)
{
    if (value == frame_.FrameHotColor)
        return;
    frame_.FrameHotColor = value;
    RepaintFrame();
}

void TFcFraming::SetFrameHotTrack(bool value)
{
    frame_.FrameHotTrack = value;
    // Hot tracking needs a frame to light, so turning it on forces the frame visible on all four
    // sides.
    if (value) {
        SetFrameVisible(true);
        frame_.FrameSides = kAllSides;
    }
    RepaintFrame();
    host_->update();
}

void TFcFraming::SetFrameHotStyle(TFrameStyle value)
{
    if (value == frame_.FrameHotStyle)
        return;
    frame_.FrameHotStyle = value;
    RepaintFrame();
}

void TFcFraming::SetFrameSides(TSides value)
{
    // Bits outside the four sides are dropped before comparing, so they never cause a change.
    value &= kAllSides;
    if (value == frame_.FrameSides)
        return;
    frame_.FrameSides = value;
    RepaintFrame();
}

void TFcFraming::SetFrameStyle(TFrameStyle value)
{
    if (value == frame_.FrameStyle)
        return;
    frame_.FrameStyle = value;
    RepaintFrame();
}

void TFcFraming::SetFrameVisible(bool value)
{
    if (value == frame_.FrameVisible)
        return;
    frame_.FrameVisible = value;
    // Visibility decides whether the overlay shows and the host's own frame is on, so the full
    // ApplyFraming runs, not just a repaint.
    ApplyFraming();
}

void TFcFraming::SetFramingPreference(TFramingPreference value)
{
    if (value == frame_.FramingPreference)
        return;
    frame_.FramingPreference = value;
    ApplyFraming();
}

void TFcFraming::SetFrameController(TFcFrameController* value)
{
    if (controller_ == value)
        return;
    if (controller_)
        controller_->RemoveControl(host_);
    controller_ = value;
    // The controller pushes its settings at once; the pointer clears itself
    // when the controller goes.
    if (controller_)
        controller_->AddControl(host_);
}

void TFcFraming::ApplyFraming()
{
    Attach();
    const bool custom = CustomFrame();
    if (ApplyFrameMode)
        ApplyFrameMode(custom);
    overlay_->setGeometry(host_->rect());
    overlay_->setVisible(custom);
    if (custom)
        overlay_->raise();
    host_->update();
}

void TFcFraming::RepaintFrame()
{
    if (overlay_ && overlay_->isVisible())
        overlay_->update();
}

void TFcFraming::UpdateFrame(bool viaMouse, bool inControl)
{
    if (viaMouse)
        mouseOver_ = inControl;
    else
        focused_ = inControl;
    // A control's FrameUpdated hook takes over the repaint; without one, only a hot-tracking frame
    // is repainted, since only it looks different when hot.
    if (FrameUpdated)
        FrameUpdated();
    else if (frame_.FrameHotTrack)
        RepaintFrame();
    UpdateColors();
}

void TFcFraming::Loaded()
{
    // Colours follow the host's current state, then the focused flag is cleared and the frame
    // updated through UpdateFrame.
    UpdateColors();
    UpdateFrame(false, false);
}

void TFcFraming::PaintFrame(TFcCanvas& canvas, int width, int height) const
{
    if (!CustomFrame())
        return;
    // Example: FrameHotTrack on and the mouse over the host picks FrameHotStyle and FrameHotColor;
    // otherwise FrameStyle and FrameColor.
    const bool hot = Hot();
    DrawFrame(canvas, width, height, hot ? frame_.FrameHotStyle : frame_.FrameStyle, frame_.Color,
              hot ? frame_.FrameHotColor : frame_.FrameColor, frame_.FrameSides, false);
}

bool TFcFraming::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != host_)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        UpdateFrame(false, true);
        break;
    case QEvent::FocusOut:
        UpdateFrame(false, false);
        break;
    case QEvent::Enter:
        UpdateFrame(true, true);
        if (MouseEntered)
            MouseEntered();
        break;
    case QEvent::Leave:
        UpdateFrame(true, false);
        if (MouseLeft)
            MouseLeft();
        break;
    case QEvent::EnabledChange:
        if (EnabledChanged)
            EnabledChanged();
        UpdateColors();
        break;
    case QEvent::Resize:
        overlay_->setGeometry(host_->rect());
        if (Resized)
            Resized();
        RepaintFrame();
        break;
    case QEvent::Show:
        // Visual styles may have been switched since the frame was chosen.
        if (overlay_->isVisible() != CustomFrame())
            ApplyFraming();
        overlay_->raise();
        break;
    case QEvent::ChildAdded:
        // A new child would otherwise sit above the overlay and cover the frame.
        if (overlay_->isVisible())
            overlay_->raise();
        break;
    case QEvent::PaletteChange:
    case QEvent::ParentChange:
        RepaintFrame();
        break;
    default:
        break;
    }
    // The filter only observes: every event still reaches the host.
    return false;
}

TFcFramed::TFcFramed(QWidget* host) : framing_(std::make_unique<TFcFraming>(host))
{
    // The hooks route the framing's mouse entry and exit into the virtual MouseEnter and
    // MouseLeave, which descendants can override.
    framing_->MouseEntered = [this] { MouseEnter(); };
    framing_->MouseLeft = [this] { MouseLeave(); };
}

TFcFramed::~TFcFramed() = default;

void TFcFramed::MouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(framing_->Host());
}

void TFcFramed::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(framing_->Host());
}

void TFcFramed::SetFrameHotStyleValue(int value)
{
    // Out-of-range numbers from the property system are ignored, leaving the style unchanged.
    if (value >= 0 && value < kFrameStyleCount)
        SetFrameHotStyle(static_cast<TFrameStyle>(value));
}

void TFcFramed::SetFrameStyleValue(int value)
{
    if (value >= 0 && value < kFrameStyleCount)
        SetFrameStyle(static_cast<TFrameStyle>(value));
}

void TFcFramed::SetFramingPreferenceValue(int value)
{
    // Any number other than fpCustomFraming selects fpXPThemes.
    SetFramingPreference(value == fpCustomFraming ? fpCustomFraming : fpXPThemes);
}

}  // namespace tw::controls
