#include "widgets/windowshowing.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace tw::widgets {

namespace {

// How long after its showing a window is watched for the window manager's
// frame, and how often.
constexpr int kFrameWaitMs = 3000;
constexpr int kFrameLookMs = 25;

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

void BelongToOpener(QWidget& window)
{
    // Only a dialog is told to the window system as belonging to another.
    if (window.windowType() != Qt::Dialog)
        return;
    QWidget* opener = Opener(window);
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

// Looks at the window until the window manager has framed it, then fits it.
void FitOnceFramed(QWidget& window)
{
    auto* look = new QTimer(&window);
    look->setInterval(kFrameLookMs);
    const int looks = kFrameWaitMs / kFrameLookMs;
    QObject::connect(look, &QTimer::timeout, look,
                     [look, target = QPointer<QWidget>(&window), left = looks]() mutable {
                         QWindow* handle = target ? target->windowHandle() : nullptr;
                         const bool shown = handle && target->isVisible();
                         const QMargins frame = shown ? handle->frameMargins() : QMargins();
                         if (shown && !frame.isNull())
                             FitOnScreen(*target, frame);
                         if (!shown || !frame.isNull() || --left <= 0)
                             look->deleteLater();
                     });
    look->start();
}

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
            FitOnceFramed(*window);
        }
        return false;
    }
};

}  // namespace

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
