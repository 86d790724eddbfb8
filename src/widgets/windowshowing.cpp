#include "widgets/windowshowing.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace tw::widgets {

namespace {

bool Framed(Qt::WindowType type)
{
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

// The window the user works in when window shows: the top of the modal
// stack, else the active window.
QWidget* Opener(const QWidget& window)
{
    QWidget* opener = QApplication::activeModalWidget();
    if (!opener)
        opener = QApplication::activeWindow();
    if (!opener || opener == &window || window.isAncestorOf(opener))
        return nullptr;
    return opener;
}

bool StaysOnTop(const QWidget* window)
{
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// The window window belongs to: its parent's, else the one the window
// system was told of.
QWidget* OwnerOf(const QWidget* window)
{
    if (QWidget* parent = window->parentWidget())
        return parent->window();
    const QWindow* handle = window->windowHandle();
    const QWindow* owner = handle ? handle->transientParent() : nullptr;
    if (!owner)
        return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == owner)
            return top;
    }
    return nullptr;
}

// window stays on top, or belongs to a window that does (directly or
// through others): the window manager keeps it in the layer on top.
bool InTopLayer(const QWidget* window)
{
    // A chain of owners is short; a loop in it ends here too.
    for (int depth = 0; window && depth < 16; ++depth, window = OwnerOf(window)) {
        if (StaysOnTop(window))
            return true;
    }
    return false;
}

bool BelongsTo(const QWidget* window, const QWidget* owner)
{
    for (int depth = 0; window && depth < 16; ++depth) {
        window = OwnerOf(window);
        if (window == owner)
            return true;
    }
    return false;
}

void BelongToOpener(QWidget& window)
{
    // Only a dialog is told to the window system as belonging to another.
    if (window.windowType() != Qt::Dialog)
        return;
    QWidget* opener = Opener(window);
    if (!StaysOnTop(&window)) {
        QWidget* owner = opener ? opener : OwnerOf(&window);
        QWidget* top = OwnerOnTop(owner, &window);
        if (top != owner)
            opener = top;
    }
    QWindow* handle = window.windowHandle();
    QWindow* owner = opener ? opener->windowHandle() : nullptr;
    if (!handle || !owner || handle->transientParent() == owner)
        return;
    handle->setTransientParent(owner);
    if (opener->windowModality() != Qt::NonModal && window.windowModality() == Qt::NonModal)
        window.setWindowModality(Qt::WindowModal);
}

// Fits the window, its frame included, on its screen's usable area.
void FitOnScreen(QWidget& window, const QMargins& frame)
{
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize room(area.width() - frame.left() - frame.right(),
                     area.height() - frame.top() - frame.bottom());
    const QSize size = window.size().boundedTo(room).expandedTo(window.minimumSize());
    if (size != window.size())
        window.resize(size);
    // A window's place is its frame's.
    const QSize whole(size.width() + frame.left() + frame.right(),
                      size.height() + frame.top() + frame.bottom());
    const QPoint at = window.pos();
    const QPoint fitted(
        std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - whole.width())),
        std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - whole.height())));
    if (fitted != at)
        window.move(fitted);
}

// Watches a window from its showing until the window manager has framed it,
// then fits it. The frame comes with events of the window (it is mapped,
// placed, exposed, activated), so the window is looked at once they have
// settled: in the midst of them the frame can be known while the window's
// place is not yet the window manager's, and a fit then pinned a window the
// window manager had centred to the screen's corner. A timer looking every
// few milliseconds woke the program some hundred times for each window
// shown, all in vain without a window manager. One more look after the
// wait catches a frame that came with no event of its own; a window still
// not framed then is watched on (a busy machine frames it later, with the
// window's events), so that no deadline leaves it unfitted.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget& window, int waitMs, FrameOf frameOf)
        : QObject(&window), window_(&window), frameOf_(std::move(frameOf))
    {
        window.installEventFilter(this);
        if (QWindow* handle = window.windowHandle())
            handle->installEventFilter(this);
        settle_.setSingleShot(true);
        settle_.callOnTimeout(this, [this] { Look(); });
        last_.setSingleShot(true);
        last_.callOnTimeout(this, [this] { Look(); });
        last_.start(waitMs);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
        case QEvent::WindowActivate:
        case QEvent::WindowStateChange:
            if (!done_)
                settle_.start(kFrameSettleMs);
            break;
        case QEvent::Hide:
            Stop();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Look()
    {
        if (done_ || !window_)
            return;
        if (!window_->isVisible()) {
            Stop();
            return;
        }
        const QMargins frame = frameOf_(*window_);
        if (!frame.isNull()) {
            done_ = true;  // the fit's own moves come back here
            FitOnScreen(*window_, frame);
            Stop();
        }
    }

    void Stop()
    {
        done_ = true;
        settle_.stop();
        last_.stop();
        if (window_) {
            window_->removeEventFilter(this);
            if (QWindow* handle = window_->windowHandle())
                handle->removeEventFilter(this);
        }
        deleteLater();
    }

    QPointer<QWidget> window_;
    FrameOf frameOf_;
    QTimer settle_;
    QTimer last_;
    bool done_ = false;
};

class WindowShowing : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        // The show event comes before the window system is told.
        if (window->isWindow() && Framed(window->windowType())) {
            BelongToOpener(*window);
            FitOnceFramed(*window, kFrameWaitMs, WindowFrame);
        }
        return false;
    }
};

}  // namespace

QWidget* OwnerOnTop(QWidget* owner, const QWidget* shown)
{
    if (owner && InTopLayer(owner))
        return owner;
    QWidget* top = nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = candidate->windowType();
        if (candidate == shown || (type != Qt::Window && type != Qt::Dialog) || !candidate->isVisible()
            || candidate->isMinimized() || !StaysOnTop(candidate))
            continue;
        if (shown && BelongsTo(candidate, shown))
            continue;
        if (!top || BelongsTo(candidate, top))
            top = candidate;
    }
    return top ? top : owner;
}

QMargins WindowFrame(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

void FitOnceFramed(QWidget& window, int waitMs, FrameOf frameOf)
{
    new FrameWatch(window, waitMs, std::move(frameOf));
}

void InstallWindowShowing()
{
    static QPointer<WindowShowing> installed;
    if (installed || !qApp)
        return;
    // Without a window system (offscreen, as the tests run) no window
    // manager stacks the windows and no user sees the screen.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    installed = new WindowShowing(qApp);
    qApp->installEventFilter(installed);
}

}  // namespace tw::widgets
