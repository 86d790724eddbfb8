#include "controls/foundation/fcplacement.h"

#include "controls/foundation/fctextmetrics.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace tw::controls {

TRect ToTRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QRect ToQRect(const TRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

TRect GetDesktopClientRect()
{
    // The window system already leaves its panels out of the available area.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? ToTRect(screen->availableVirtualGeometry()) : TRect{0, 0, 1024, 768};
}

namespace {

const QScreen* NearestScreen(const QWidget* control)
{
    if (control) {
        const QWidget* window = control->window();
        const QPoint centre = window->mapToGlobal(window->rect().center());
        if (QScreen* s = QGuiApplication::screenAt(centre))
            return s;
        if (window->screen())
            return window->screen();
    }
    return QGuiApplication::primaryScreen();
}

TRect ScreenBounds(const QWidget* w)
{
    if (w->isWindow())
        return ToTRect(w->frameGeometry());
    const QPoint topLeft = w->mapToGlobal(QPoint(0, 0));
    return {topLeft.x(), topLeft.y(), topLeft.x() + w->width(), topLeft.y() + w->height()};
}

void Centre(const QWidget* control, const TRect& reference, const TRect& work, int& left, int& top)
{
    const TPlacement p = CenterInWorkArea(reference, control->width(), control->height(), work);
    left = p.Left;
    top = p.Top;
}

}  // namespace

QPoint OnWorkArea(QPoint at, QSize size)
{
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return at;
    const QRect area = screen->availableGeometry();
    const int x = std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    const int y = std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    return {x, y};
}

namespace {

constexpr const char* kFrameProperty = "twKeptFrame";
constexpr const char* kPlacingName = "twPlaceOnceFramed";
// How long a window's events are let settle before its place is judged.
constexpr int kSettleMs = 50;
// Requests for the place a window manager may answer late before the
// window is left where it stands.
constexpr int kMostRequests = 3;

// The last frame a window manager put around one of the program's windows:
// the first guess for a window not yet framed in this run.
QMargins lastFrameSeen;

// The frame the window manager put around window: read while it shows, and
// remembered for the time it is hidden. Null while never seen.
QMargins KnownFrame(QWidget& window)
{
    if (window.isVisible()) {
        const QWindow* handle = window.windowHandle();
        const QMargins now = handle ? handle->frameMargins() : QMargins();
        if (!now.isNull()) {
            window.setProperty(kFrameProperty, QVariant::fromValue(now));
            lastFrameSeen = now;
            return now;
        }
    }
    return window.property(kFrameProperty).value<QMargins>();
}

// Brings a window placed before its showing to the place meant for its
// frame once the window manager has framed it, and stays until the window
// stands there as the window system reports it. Nothing of the framing is
// timed: the frame, the window manager's placing and the reports of both
// come when a busy machine gets to them, in between the window's place as
// Qt holds it may be a moment old (the client area's place before the frame
// came, the frame's before the client was moved into it), and a place
// judged then and set once was a title bar off. So the place is judged only
// once the window's events have settled, from the frame Qt reads from the
// window system at that moment; each request is the whole place, so one
// made on an old report is still right; and a report that answers neither
// the request nor the place left before it is someone else's choice (the
// user's, or a window manager that will not have it) and is left alone.
class PlaceOnceFramed : public QObject {
public:
    PlaceOnceFramed(QWidget& window, QPoint place) : QObject(&window), window_(&window), place_(place)
    {
        setObjectName(QLatin1String(kPlacingName));
        window.installEventFilter(this);
        settle_.setSingleShot(true);
        settle_.callOnTimeout(this, [this] { Judge(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // Only the window system's report says where the window is; a
            // request of the program's own moves Qt's copy at once.
            if (event->spontaneous())
                answered_ = true;
            settle_.start(kSettleMs);
            break;
        case QEvent::Show:
        case QEvent::WindowActivate:
        case QEvent::WindowStateChange: settle_.start(kSettleMs); break;
        // A window that keeps painting is judged all the same.
        case QEvent::Paint:
            if (!settle_.isActive())
                settle_.start(kSettleMs);
            break;
        case QEvent::Hide: Stop(); break;
        default: break;
        }
        return false;
    }

private:
    void Judge()
    {
        if (!window_ || !window_->isVisible()
            || (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            return Stop();
        QWindow* handle = window_->windowHandle();
        // Read afresh from the window system: not yet framed, or not answered.
        const QMargins frame = handle ? handle->frameMargins() : QMargins();
        if (frame.isNull() || !answered_)
            return;
        KnownFrame(*window_);
        const QPoint corner(frame.left(), frame.top());
        const QPoint stands = window_->geometry().topLeft() - corner;
        const QSize whole = window_->size().grownBy(frame);
        // Whole on the screen, as a window fitted there before is.
        const QPoint at = OnWorkArea(place_, whole);
        if (stands == at)
            return Stop();
        if (requests_ > 0 && (stands != left_ || requests_ >= kMostRequests))
            return Stop();
        left_ = stands;
        ++requests_;
        answered_ = false;
        // The client area's place with the frame just read: Qt's own idea
        // of the frame (x(), move()) may still be the one before it.
        window_->setGeometry(QRect(at + corner, window_->size()));
    }

    void Stop()
    {
        settle_.stop();
        if (window_)
            window_->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> window_;
    QPoint place_;
    QTimer settle_;
    QPoint left_;
    int requests_ = 0;
    bool answered_ = true;
};

}  // namespace

QPoint KeptPlace(QWidget& window)
{
    const QMargins frame = KnownFrame(window);
    const QWindow* handle = window.windowHandle();
    if (window.isVisible() && handle && !handle->frameMargins().isNull())
        return window.frameGeometry().topLeft();
    return window.geometry().topLeft() - QPoint(frame.left(), frame.top());
}

void PlaceWindow(QWidget& window, QPoint place)
{
    for (QObject* earlier : window.findChildren<QObject*>(QLatin1String(kPlacingName), Qt::FindDirectChildrenOnly))
        delete earlier;
    QMargins frame = KnownFrame(window);
    // Whole on the screen from the start: a place kept on a larger screen or
    // a second monitor now gone, or one ruled beside a window at the screen's
    // edge, would open the window where the user cannot reach it. A place on
    // the screen stays as it is. A window not yet sized takes its layout's
    // size when it shows.
    const QSize size = window.isVisible() || window.testAttribute(Qt::WA_Resized)
        ? window.size()
        : window.sizeHint().expandedTo(window.minimumSize()).expandedTo(QSize(0, 0));
    // Once framed the place is judged again from the place asked for, with
    // the frame and size it then has: a guess of either made now is no
    // reason to move a window from a place where it stands whole.
    const QPoint asked = place;
    place = OnWorkArea(place, size.grownBy(frame.isNull() ? lastFrameSeen : frame));
    if (window.isVisible() && window.windowHandle() && !window.windowHandle()->frameMargins().isNull()) {
        window.move(place);
        return;
    }
    // However it is put there now, the window manager has the last word on
    // the frame's place when it frames the window.
    new PlaceOnceFramed(window, asked);
    if (frame.isNull()) {
        // Not made yet: Qt asks the window manager to put the frame there.
        if (!window.testAttribute(Qt::WA_WState_Created)) {
            window.move(place);
            return;
        }
        frame = lastFrameSeen;
    }
    // The client area's place: what Qt gives the window system for a window
    // whose frame it does not know.
    // Sized thus, a window not yet shown would keep its size rather than
    // take its layout's.
    const bool sized = window.testAttribute(Qt::WA_Resized);
    window.setGeometry(QRect(place + QPoint(frame.left(), frame.top()), window.size()));
    if (!sized)
        window.setAttribute(Qt::WA_Resized, false);
}

TRect GetMonitorWorkArea(const QScreen* monitor)
{
    return monitor ? ToTRect(monitor->availableGeometry()) : GetDesktopClientRect();
}

TRect GetMonitorBoundsRect(const QScreen* monitor)
{
    return monitor ? ToTRect(monitor->geometry()) : GetDesktopClientRect();
}

TRect GetActiveWorkArea(const QWidget* control)
{
    return GetMonitorWorkArea(NearestScreen(control));
}
int GetActiveWorkAreaWidth(const QWidget* control)
{
    return GetActiveWorkArea(control).Width();
}
int GetActiveWorkAreaHeight(const QWidget* control)
{
    return GetActiveWorkArea(control).Height();
}

void CenterToWindow(const QWidget* control, const QWidget* window, int& left, int& top)
{
    Centre(control, ScreenBounds(window), GetActiveWorkArea(window), left, top);
}

void CenterToForm(const QWidget* control, const QWidget* form, int& left, int& top)
{
    Centre(control, ToTRect(form->frameGeometry()), GetActiveWorkArea(form), left, top);
}

void CenterToMDIChild(const QWidget* control, const QWidget* mdiChild, int& left, int& top)
{
    Centre(control, ScreenBounds(mdiChild), GetDesktopClientRect(), left, top);
}

TFcDialogComponent::TFcDialogComponent(QObject* owner) : QObject(owner)
{
    auto* form = qobject_cast<QWidget*>(owner);
    Font = form ? form->font() : DefaultControlFont();
}

void TFcDialogComponent::SetCenterToParent(bool value)
{
    if (value == centerToParent_)
        return;
    centerToParent_ = value;
    Position = value ? poOwnerFormCenter : poScreenCenter;
}

void TFcDialogComponent::CenterForm(QWidget* form) const
{
    if (!form)
        return;
    int left = form->x(), top = form->y();
    switch (Position) {
    case poDesigned:
        left = OriginLeft;
        top = OriginTop;
        break;
    case poOwnerFormCenter:
    case poMainFormCenter:
        if (const QWidget* owner = form->parentWidget() ? form->parentWidget()->window() : nullptr) {
            CenterToForm(form, owner, left, top);
            break;
        }
        [[fallthrough]];
    case poScreenCenter:
    case poDesktopCenter: {
        const TRect work = GetActiveWorkArea(form);
        const TPlacement p = CenterInWorkArea(work, form->width(), form->height(), work);
        left = p.Left;
        top = p.Top;
        break;
    }
    default: return;
    }
    // A designed place may lie off a smaller screen.
    form->move(OnWorkArea(QPoint(left, top), form->frameGeometry().size()));
}

}  // namespace tw::controls
