#include "widgets/windowrelease.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>

#include <utility>

namespace tw::widgets {

namespace {

// QWidget::destroy is what Qt itself uses to give a window back; it is
// reached through a member pointer taken in a derived class.
struct WindowDestroy : QWidget {
    static void Destroy(QWidget& window)
    {
        void (QWidget::*destroy)(bool, bool) = &WindowDestroy::destroy;
        (window.*destroy)(true, true);
    }
};

}  // namespace

HiddenWindowRelease::HiddenWindowRelease()
{
    QCoreApplication::instance()->installEventFilter(this);
}

HiddenWindowRelease::~HiddenWindowRelease()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool HiddenWindowRelease::Releases(const QWidget& window)
{
    if (!window.isWindow() || qobject_cast<const QMainWindow*>(&window))
        return false;
    switch (window.windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop: return false;
    default: return true;
    }
}

void HiddenWindowRelease::Release(QWidget& window)
{
    if (window.isVisible() || !window.windowHandle() || !Releases(window))
        return;
    WindowDestroy::Destroy(window);
}

bool HiddenWindowRelease::eventFilter(QObject* watched, QEvent* event)
{
    // A window closed by the program or the user; a window the desktop
    // minimised is hidden spontaneously and stays as it is.
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (Releases(*window)) {
            hidden_.emplace_back(window);
            // Not from inside the hiding: the code that hid the window (a
            // dialog's done(), its caller reading the result) runs on first.
            if (!std::exchange(posted_, true))
                QMetaObject::invokeMethod(this, &HiddenWindowRelease::ReleaseHidden, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void HiddenWindowRelease::ReleaseHidden()
{
    posted_ = false;
    std::vector<QPointer<QWidget>> hidden;
    hidden.swap(hidden_);
    for (const QPointer<QWidget>& window : hidden) {
        if (window)
            Release(*window);
    }
}

}  // namespace tw::widgets
