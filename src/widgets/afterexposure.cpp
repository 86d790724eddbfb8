/*
 * Runs work after a shown window's first expose: a filter on its QWindow waits for the Expose
 * event, then posts the work with a zero-delay timer. A hidden or already exposed window gets the
 * work posted at once.
 */
#include "widgets/afterexposure.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace tw::widgets {

namespace {

class AfterFirstExposure final : public QObject {
public:
    AfterFirstExposure(QWidget& window, std::function<void()> work)
        : QObject(&window),
          work_(std::move(work))
    {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            // The filter is removed at once, so only the first expose counts.
            watched->removeEventFilter(this);
            // The window is the timer's context, so the work is dropped if the window is gone.
            QTimer::singleShot(0, parent(), std::move(work_));
            deleteLater();
        }
        // Returning false lets the expose still reach the window and paint it.
        return false;
    }

private:
    std::function<void()> work_;
};

}  // namespace

void PostAfterFirstExposure(QWidget& window, std::function<void()> work)
{
    QWindow* handle = window.isVisible() ? window.windowHandle() : nullptr;
    if (handle == nullptr || handle->isExposed()) {
        QTimer::singleShot(0, &window, std::move(work));
        return;
    }
    handle->installEventFilter(new AfterFirstExposure(window, std::move(work)));
}

}  // namespace tw::widgets
