/*
 * Replaces the application's tool tips with balloon hints. TFcBalloonHints filters every event,
 * catches tool tip requests for widgets that have a tool tip, waits out a pause and then shows the
 * hint through hint::ShowHint. It also registers as the hint presenter, and Present drives a
 * single TFcCustomHintWindow. The presenter and window are linked both ways: MakeConnection copies
 * the presenter's settings into the window and sets connection_, BreakConnection undoes this, and
 * either destructor cuts the link. The window measures the text, places itself on screen, and
 * paints a rounded balloon with a tail, a corner bitmap or a plain frame, then masks itself to the
 * drawn shape. TFcBalloonBitmaps holds one optional image per corner and signals OnChange so the
 * window redraws.
 */
#include "controls/foundation/fcbhints.h"

#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcgrafx.h"
#include "controls/foundation/fctextmetrics.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>

namespace tw::controls {

// Emits OnChange on every call, even when the image is unchanged.
void TFcBalloonBitmaps::SetBitmap(TFcHintCorner corner, const QImage& image)
{
    switch (corner) {
    case hcLowerRight: LowerRight = image; break;
    case hcLowerLeft: LowerLeft = image; break;
    case hcUpperLeft: UpperLeft = image; break;
    case hcUpperRight: UpperRight = image; break;
    }
    emit OnChange();
}

const QImage& TFcBalloonBitmaps::Bitmap(TFcHintCorner corner) const
{
    switch (corner) {
    case hcLowerRight: return LowerRight;
    case hcLowerLeft: return LowerLeft;
    case hcUpperLeft: return UpperLeft;
    // Any value outside the three named corners yields UpperRight.
    default: return UpperRight;
    }
}

bool TFcBalloonBitmaps::AnyImage() const
{
    // A single non-null image switches the window to bitmap drawing for every corner.
    return !LowerRight.isNull() || !LowerLeft.isNull() || !UpperLeft.isNull() || !UpperRight.isNull();
}

// ---------------------------------------------------------------------------

TFcBalloonHints::TFcBalloonHints(QObject* owner) : QObject(owner), font_(DefaultControlFont())
{
    // Every tool tip of the application passes through us from now on.
    if (qApp)
        qApp->installEventFilter(this);
    // Single shot: each tool tip event starts one pause, and any later event restarts it with a
    // new widget and position.
    pauseTimer_.setSingleShot(true);
    connect(&pauseTimer_, &QTimer::timeout, this, &TFcBalloonHints::ShowPendingHint);
    // The window has no parent; the destructor deletes it, and the window's own destructor then
    // calls BreakConnection.
    auto* window = new TFcCustomHintWindow;
    MakeConnection(window);
    // The destructor clears this registration only while this object is still the current
    // presenter.
    hint::SetHintPresenter(this);
}

TFcBalloonHints::~TFcBalloonHints()
{
    if (hint::CurrentHintPresenter() == this)
        hint::SetHintPresenter(nullptr);
    if (qApp)
        qApp->removeEventFilter(this);
    // Deleting the window runs its destructor, which calls BreakConnection and clears window_.
    delete window_.data();
}

void TFcBalloonHints::MakeConnection(TFcCustomHintWindow* window)
{
    // A null window leaves any existing connection in place.
    if (!window)
        return;
    window_ = window;
    window->connection_ = this;
    window->CaptionWidth = captionWidth_;
    window->Color = color_;
    window->Corner = corner_;
    window->Alignment = alignment_;
    // Callbacks are copied as they are now; assigning them later on the presenter does not reach
    // an already connected window.
    window->OnSetHintWinSize = OnSetHintWinSize;
    window->OnSetHintRect = OnSetHintRect;
    window->Font = font_;
    // A change of any corner bitmap redraws the window, reshaping its mask if a hint is showing.
    connect(&bitmaps_, &TFcBalloonBitmaps::OnChange, window, [window] { window->Redraw(); });
}

void TFcBalloonHints::BreakConnection(TFcCustomHintWindow* window)
{
    // Ignores a window that is not the one currently connected.
    if (window && window_ == window) {
        disconnect(&bitmaps_, nullptr, window, nullptr);
        window->connection_ = nullptr;
        window_ = nullptr;
    }
}

template <typename T>
void TFcBalloonHints::Keep(T& own, const T& value, T TFcCustomHintWindow::*shown)
{
    own = value;
    // Mirrors the value straight into the window's member through the member pointer, without a
    // repaint; the next hint uses it.
    if (window_)
        window_.data()->*shown = value;
}

void TFcBalloonHints::Keep(bool& own, bool value)
{
    own = value;
    // Shadow and balloon flags are not copied: the window reads them from the presenter when it
    // draws, so only a redraw is needed.
    if (window_)
        window_->Redraw();
}

void TFcBalloonHints::SetAlignment(TAlignment value)
{
    Keep(alignment_, value, &TFcCustomHintWindow::Alignment);
}

void TFcBalloonHints::SetCaptionWidth(int value)
{
    Keep(captionWidth_, value, &TFcCustomHintWindow::CaptionWidth);
}

void TFcBalloonHints::SetColor(TColor value)
{
    Keep(color_, value, &TFcCustomHintWindow::Color);
}

void TFcBalloonHints::SetCorner(TFcHintCorner value)
{
    Keep(corner_, value, &TFcCustomHintWindow::Corner);
}

void TFcBalloonHints::SetFont(const QFont& font)
{
    Keep(font_, font, &TFcCustomHintWindow::Font);
}

void TFcBalloonHints::SetShadow(bool value)
{
    Keep(shadow_, value);
}

void TFcBalloonHints::SetShowBalloon(bool value)
{
    Keep(showBalloon_, value);
}

bool TFcBalloonHints::eventFilter(QObject* watched, QEvent* event)
{
    // Cancellation is checked on every event of every object before the tool tip test, so a key
    // press anywhere drops a pending hint.
    if (pauseTimer_.isActive() && CancelsPendingHint(watched, *event)) {
        pauseTimer_.stop();
        pendingControl_ = nullptr;
    }
    if (event->type() != QEvent::ToolTip || !window_ || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->toolTip().isEmpty())
        return false;  // let it go up to the parent, as standard tips do
    const QPoint at = static_cast<QHelpEvent*>(event)->pos();
    pendingControl_ = widget;
    pendingPos_ = {at.x(), at.y()};
    // A hint shown or hidden less than hintPause_ ms ago uses the short pause; with hintPause_ 500
    // and the last hint hidden 200 ms ago, hintShortPause_ applies.
    const int pause = window_->ShownWithin(hintPause_) ? hintShortPause_ : hintPause_;
    // A pause of zero or less shows the hint immediately.
    if (pause > 0)
        pauseTimer_.start(pause);
    else
        ShowPendingHint();
    return true;  // the standard tool tip stays away
}

// What the user does before the pause is over means the hint is not wanted:
// a key, a click, the wheel, or the mouse leaving the control.
bool TFcBalloonHints::CancelsPendingHint(QObject* watched, const QEvent& event) const
{
    // Any input or activation event cancels the pending hint, whatever object receives it.
    if (TFcCustomHintWindow::IsHintMsg(event))
        return true;
    return watched == pendingControl_ && (event.type() == QEvent::Leave || event.type() == QEvent::Hide);
}

void TFcBalloonHints::ShowPendingHint()
{
    QWidget* widget = pendingControl_;
    // Cleared before use so a late timeout or a cancellation cannot show the same request twice.
    pendingControl_ = nullptr;
    if (!widget || !window_)
        return;
    hint::HintRequest request;
    request.owner = widget;
    // The position was kept in widget coordinates and is mapped to global only now, so it follows
    // the widget if it moved during the pause.
    request.at = widget->mapToGlobal(QPoint(pendingPos_.x, pendingPos_.y));
    request.text = widget->toolTip();
    request.hover = true;
    request.showMs = hintHidePause_;
    hint::ShowHint(request);
}

QWidget* TFcBalloonHints::Present(const hint::HintRequest& request)
{
    if (!window_ || !request.owner)
        return nullptr;
    QString hint = request.text;
    THintInfo info;
    info.HintControl = request.owner;
    // Converts the requested global point back to owner coordinates, which ActivateHint maps to
    // global again.
    const QPoint at = request.owner->mapFromGlobal(request.at);
    info.CursorPos = {at.x(), at.y()};
    bool canShow = true;
    // DoShowHint lets OnShowHint rewrite the text or veto the hint; vetoed or empty text shows
    // nothing and returns null.
    window_->DoShowHint(hint, canShow, info);
    if (!canShow || hint.isEmpty())
        return nullptr;
    window_->info_ = info;
    window_->ActivateHint(window_->CalcHintRect(info.HintMaxWidth, hint), hint);
    return window_;
}

void TFcBalloonHints::Withdraw()
{
    if (window_)
        window_->ReleaseHint();
}

// ---------------------------------------------------------------------------

TFcCustomHintWindow::TFcCustomHintWindow(QWidget* parent)
    : QWidget(parent), Font(DefaultControlFont())
{
    hint::MakeHintWindow(*this);
    setObjectName(QStringLiteral("BalloonHintWindow"));
}

TFcCustomHintWindow::~TFcCustomHintWindow()
{
    if (connection_)
        connection_->BreakConnection(this);
}

bool TFcCustomHintWindow::Balloon() const
{
    return connection_ && connection_->ShowBalloon();
}
bool TFcCustomHintWindow::HasShadow() const
{
    return connection_ && connection_->Shadow();
}

void TFcCustomHintWindow::DoShowHint(QString& hint, bool& canShow, THintInfo& info)
{
    // Without a presenter, canShow and info stay as the caller set them.
    if (!connection_)
        return;
    info.HintColor = connection_->Color();
    canShow = true;
    info.HintMaxWidth = connection_->CaptionWidth();
    if (connection_->OnShowHint)
        connection_->OnShowHint(hint, canShow, info);
    info_ = info;
}

TRect TFcCustomHintWindow::CalcHintRect(int maxWidth, const QString& hint)
{
    // Measuring needs a canvas but no real output, so a 1x1 scratch image serves.
    QImage scratch = MakeBitmap(1, 1);
    TFcCanvas canvas(scratch);
    canvas.Font = Font;
    // A maxWidth of zero or less falls back to CaptionWidth as the wrap width; DT_CALCRECT fills
    // in the height.
    TRect r{0, 0, maxWidth > 0 ? maxWidth : CaptionWidth, 0};
    canvas.DrawText(hint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    // Adds a margin: text measuring 120x15 yields a rect of 126x17.
    r.Right += 6;
    r.Bottom += 2;
    if (OnSetHintRect)
        OnSetHintRect(this, canvas, r, hint, cornerInUse_);
    return r;
}

void TFcCustomHintWindow::ActivateHint(TRect rect, const QString& hint)
{
    Caption = hint;
    QImage scratch = MakeBitmap(1, 1);
    TFcCanvas canvas(scratch);
    canvas.Font = Font;
    if (OnSetHintRect)
        OnSetHintRect(this, canvas, rect, hint, Corner);
    const bool balloon = Balloon();
    if (!balloon)
        Corner = hcLowerRight;
    // Converts the body rect into the window rect for the corner, balloon mode and shadow.
    rect = BalloonWindowRect(rect, Corner, balloon, HasShadow());

    TPoint p{0, 0};
    // The window anchors at the cursor point of the hint control in global coordinates, or stays
    // where it is without one.
    if (info_.HintControl) {
        const QPoint global = info_.HintControl->mapToGlobal(QPoint(info_.CursorPos.x, info_.CursorPos.y));
        p = {global.x(), global.y()};
    } else {
        p = {x(), y()};
    }
    int w = std::max(rect.Width(), kMinHintWidth);
    int h = rect.Height();
    if (OnSetHintWinSize) {
        OnSetHintWinSize(this, canvas, w, h, hint, Corner);
        // The minimum width is applied again after OnSetHintWinSize, so the callback cannot go
        // below it.
        w = std::max(w, kMinHintWidth);
    }
    QScreen* screen = QGuiApplication::screenAt(QPoint(p.x, p.y));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen, a 65536-pixel square stands in as the placement bounds.
    const QRect g = screen ? screen->geometry() : QRect(0, 0, 1 << 16, 1 << 16);
    const THintPlacement place =
        PlaceHint(p, w, h, Corner, {g.left(), g.top(), g.right() + 1, g.bottom() + 1});
    // PlaceHint may choose another corner to stay on screen; painting uses cornerInUse_, not
    // Corner.
    cornerInUse_ = place.corner;
    active_ = true;
    setGeometry(place.x, place.y, w, h);
    // The mask depends on the size, so it is rebuilt after setGeometry and before show.
    Reshape();
    show();
    raise();
    update();
}

void TFcCustomHintWindow::Redraw()
{
    // Only a showing window needs its mask rebuilt; a hidden one just repaints.
    if (active_)
        Reshape();
    update();
}

void TFcCustomHintWindow::Reshape()
{
    const QImage picture = Render();
    // Pixels left transparent by Render are cut out of the window; with no mask image, the window
    // stays rectangular.
    const QImage clear = picture.createAlphaMask(Qt::ThresholdAlphaDither);
    if (clear.isNull())
        clearMask();
    else
        setMask(QBitmap::fromImage(clear));
}

bool TFcCustomHintWindow::ShownWithin(int ms) const
{
    // True while a hint shows, or for ms milliseconds after the last one was hidden; a window
    // never shown returns false.
    return active_ || (released_.isValid() && released_.elapsed() < ms);
}

void TFcCustomHintWindow::ReleaseHint()
{
    // The release time starts only when an active hint is hidden, so repeated hide calls do not
    // push it forward.
    if (active_)
        released_.start();
    active_ = false;
    hide();
}

bool TFcCustomHintWindow::IsHintMsg(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ApplicationActivate:
    case QEvent::ApplicationDeactivate:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: return true;
    default: return false;  // mouse moves keep the hint open
    }
}

void TFcCustomHintWindow::DrawBitmapBalloon(TFcCanvas& canvas)
{
    // Called only after DrawBalloon has checked connection_ and AnyImage.
    const TFcBalloonBitmaps& b = connection_->Bitmaps();
    QImage image = b.Bitmap(cornerInUse_);
    if (image.isNull()) {
        // The first picture there is, mirrored to the corner in use.
        static constexpr TFcHintCorner order[] = {hcLowerRight, hcLowerLeft, hcUpperLeft, hcUpperRight};
        for (TFcHintCorner c : order) {
            if (b.Bitmap(c).isNull())
                continue;
            const bool leftOf = [](TFcHintCorner k) { return k == hcLowerLeft || k == hcUpperLeft; }(c);
            const bool wantLeft = cornerInUse_ == hcLowerLeft || cornerInUse_ == hcUpperLeft;
            // Mirrors left to right when the two corners lie on different sides, top to bottom
            // when one is upper and one lower; only LowerRight with UpperLeft in use is mirrored
            // both ways.
            image = b.Bitmap(c).mirrored(leftOf != wantLeft, IsLowerCorner(c) != IsLowerCorner(cornerInUse_));
            break;
        }
    }
    // The image is stretched to the whole window, with TransparentColor left undrawn.
    DrawTransparentBitmap(canvas, image, {0, 0, width(), height()}, {0, 0, image.width(), image.height()},
                          b.TransparentColor);
}

void TFcCustomHintWindow::DrawBalloon(TFcCanvas& canvas, TRect r)
{
    // The callback may adjust the body rect for the corner actually in use.
    if (OnSetHintRect)
        OnSetHintRect(this, canvas, r, Caption, cornerInUse_);
    if (connection_ && connection_->Bitmaps().AnyImage()) {
        DrawBitmapBalloon(canvas);
        return;
    }
    const TRect cr{0, 0, width(), height()};
    const bool shadow = HasShadow();
    if (Balloon()) {
        // Two shadow copies offset by 2 and 1 pixels go down before the body, which then covers
        // all but their lower right edges.
        if (shadow) {
            canvas.Pen.Style = TPenStyle::Clear;
            canvas.Brush.Color = clBtnShadow;
            const TRect s2 = r.Moved(2, 2), s1 = r.Moved(1, 1);
            canvas.RoundRect(s2.Left, s2.Top, s2.Right, s2.Bottom, 10, 10);
            canvas.Brush.Color = cl3DDkShadow;
            canvas.RoundRect(s1.Left, s1.Top, s1.Right, s1.Bottom, 10, 10);
            canvas.Pen.Style = TPenStyle::Solid;
        }
        canvas.Pen.Color = clInfoText;
        canvas.Brush.Color = Color;
        canvas.RoundRect(r.Left, r.Top, r.Right, r.Bottom, 10, 10);

        std::vector<TPoint> tail;
        TRect join;
        // Upper corners put the tail under the body, reaching to 2 pixels above the window bottom;
        // lower corners put it above, from 1 pixel below the top. Right corners place it near the
        // left end, left corners near the right end.
        switch (cornerInUse_) {
        case hcUpperRight:
            tail = {{r.Left + 10, r.Bottom - 2}, {r.Left + 10, cr.Bottom - 2}, {r.Left + 30, r.Bottom - 2}};
            join = {r.Left + 10, r.Bottom - 2, r.Left + 31, r.Bottom};
            break;
        case hcUpperLeft:
            tail = {
                {r.Right - 10, r.Bottom - 2}, {r.Right - 10, cr.Bottom - 2}, {r.Right - 30, r.Bottom - 2}};
            join = {r.Right - 30, r.Bottom - 2, r.Right - 9, r.Bottom};
            break;
        case hcLowerRight:
            tail = {{r.Left + 10, r.Top + 1}, {r.Left + 10, cr.Top + 1}, {r.Left + 30, r.Top + 1}};
            join = {r.Left + 10, r.Top, r.Left + 31, r.Top + 2};
            break;
        case hcLowerLeft:
            tail = {{r.Right - 10, r.Top + 1}, {r.Right - 10, cr.Top + 1}, {r.Right - 30, r.Top + 1}};
            join = {r.Right - 30, r.Top, r.Right - 9, r.Top + 2};
            break;
        }
        if (shadow) {
            canvas.Pen.Style = TPenStyle::Clear;
            for (int d : {2, 1}) {
                std::vector<TPoint> moved = tail;
                for (TPoint& pt : moved)
                    pt = {pt.x + d, pt.y + d};
                canvas.Brush.Color = d == 2 ? clBtnShadow : cl3DDkShadow;
                canvas.Polygon(moved);
            }
            canvas.Pen.Style = TPenStyle::Solid;
        }
        canvas.Pen.Color = clInfoText;
        canvas.Brush.Color = clInfoBk;
        canvas.Polygon(tail);
        // The join rectangle covers the body's outline where the tail meets it, so tail and body
        // read as one shape; both use clInfoBk rather than Color.
        canvas.FillRect(join);
    } else {
        canvas.Rectangle(r);
        if (connection_ && shadow) {
            // The shadow option gives a raised two-step 3D frame; otherwise a single frame in the
            // text colour.
            const TRect inner = DrawSides(canvas, r, clBtnHighlight, clBlack, kAllSides);
            DrawSides(canvas, inner, Color, clBtnShadow, kAllSides);
        } else {
            DrawSides(canvas, r, clInfoText, clInfoText, kAllSides);
        }
    }

    TRect text = r;
    // A balloon insets the text 4 pixels on every side; otherwise the text moves 2 down and 2 away
    // from the side it is aligned to.
    if (Balloon())
        text = r.Inflated(-4, -4);
    else if (Alignment == taLeftJustify)
        text = r.Moved(2, 2);
    else if (Alignment == taRightJustify)
        text = r.Moved(-2, 2);
    else
        text = r.Moved(0, 2);
    canvas.BkMode = TBkMode::Transparent;
    canvas.Font = Font;
    canvas.FontColor = clInfoText;
    canvas.DrawText(Caption, text, DrawTextAlignments[Alignment] | DT_NOPREFIX | DT_WORDBREAK);
}

QImage TFcCustomHintWindow::Render()
{
    // At least 1x1, so a window without a size still gives a valid image; the transparent fill is
    // what Reshape masks away.
    QImage image(std::max(width(), 1), std::max(height(), 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    TFcCanvas canvas(image);
    // The body rect leaves room in the window for the tail and shadow of the corner in use.
    const TRect r = BalloonBodyRect({0, 0, width(), height()}, cornerInUse_, Balloon(), HasShadow());
    canvas.Brush.Color = Color;
    canvas.Pen.Color = clBlack;
    canvas.Pen.Width = 1;
    canvas.Font = Font;
    DrawBalloon(canvas, r);
    return image;
}

// Painted whole on the hint colour: the mask hides what lies outside the
// shape, and nothing inside is left to an alpha the display may not have.
void TFcCustomHintWindow::paintEvent(QPaintEvent*)
{
    const QImage image = Render();
    QPainter p(this);
    p.fillRect(rect(), ToQColor(Color));
    p.drawImage(0, 0, image);
}

}  // namespace tw::controls
